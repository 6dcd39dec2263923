#!/usr/bin/env bash
# The game in a real window at rest: CPU of the main thread and of the whole
# process, and peak resident memory, on Home or with a level open.
#
#   bench/gfx/window.sh [BUILD_DIR] [SCREEN]     SCREEN: level (default) or home
#   CONTENT=DIR MEASURE=10 bench/gfx/window.sh build level
#
# Like scripts/play: the content set (made with `verbora-content --seed 7`
# when CONTENT is not given), verbora-server on a free loopback port, the
# game pointed at it with a fresh data folder. The window runs on its own
# Xvfb display. The scripted player first wins levels 1 and 2 (PLAYED, 2 by
# default), then level 3 is opened by a tap on its map node (xdotool);
# PLAYED=0 opens level 1, whose tutorial hand never rests. After
# the screen has settled, the main thread's and the process's CPU times are
# read from /proc for MEASURE seconds, then VmHWM. SHOT=FILE.png keeps a
# picture of the screen measured; STRACE=1 counts the system calls instead
# of sleeping (strace slows the process: take the CPU figures without it);
# THREADS=1 also prints the CPU of the process's threads by name (Mesa's
# llvmpipe rasteriser threads, SDL's audio thread).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/bench/common.sh"
build="${1:-build}"
screen="${2:-level}"
bin="$root/$build/bin"
seconds="${MEASURE:-10}"

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 || apt-get install -y "$([ "$tool" = Xvfb ] && echo xvfb || echo xdotool)" >/dev/null
done
[ -x "$bin/verbora" ] && [ -x "$bin/verbora-server" ] || { echo "build $bin/verbora and verbora-server first" >&2; exit 1; }

work="$(mktemp -d)"
server_pid="" xvfb_pid="" game_pid=""
cleanup() {
  for pid in $game_pid $server_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || continue
    # Not a child (the game under WRAP): give it up to 10 s to close.
    wait "$pid" 2>/dev/null || for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  done
  rm -rf "$work"
}
trap cleanup EXIT

content="${CONTENT:-}"
if [ -z "$content" ]; then
  content="$work/content"
  "$bin/verbora-content" --out "$content" --seed 7 >/dev/null
fi

port="$(free_port)"
"$bin/verbora-server" --port "$port" --data "$work/server" --content "$content" >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  curl -sf "http://127.0.0.1:$port/verbora_json2" -o /dev/null 2>/dev/null && break
  sleep 0.1
done

# A display number nobody holds.
display=""
for n in $(seq 90 140); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1280x1400x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
sleep 1

mkdir -p "$work/home"
# Levels 1 and 2 show the tutorial hand, which never rests: by default the
# scripted player wins them first (through the server), so the tap opens level 3.
if [ "${PLAYED:-2}" -gt 0 ]; then
  XDG_DATA_HOME="$work/home" VERBORA_CONTENT_DIR="$content" "$bin/verbora" autoplay --levels "${PLAYED:-2}" \
    --server "http://127.0.0.1:$port" --data "$work/home/verbora" >"$work/autoplay.log" 2>&1
fi
DISPLAY="$display" XDG_DATA_HOME="$work/home" VERBORA_SERVER_URL="http://127.0.0.1:$port" \
  VERBORA_CONTENT_DIR="$content" SDL_AUDIODRIVER=dummy ${WRAP:-} "$bin/verbora" play >"$work/game.log" 2>&1 &
game_pid=$!

window="$(DISPLAY="$display" timeout 30 xdotool search --sync --name '^Verbora$' | head -1)"
if [ -n "${WRAP:-}" ]; then
  # The tool's process started the game: measure the game itself (the
  # window's owner); it ends first, so that the tool can write its record.
  game_pid="$(DISPLAY="$display" xdotool getwindowpid "$window") $game_pid"
fi
sleep 6
if [ "$screen" = level ]; then
  if [ "${PLAYED:-2}" -gt 0 ]; then
    # After two won levels Home first asks for a rating: its Later button,
    # then the current level's node (in window points).
    DISPLAY="$display" xdotool mousemove --window "$window" 175 565 click 1
    sleep 2
    DISPLAY="$display" xdotool mousemove --window "$window" 270 635 click 1
  else
    # Level 1's node on the map of a fresh player.
    DISPLAY="$display" xdotool mousemove --window "$window" 270 785 click 1
  fi
  sleep 8
fi
if [ -n "${SHOT:-}" ]; then DISPLAY="$display" xwd -root -silent >"$work/shot.xwd" && /usr/bin/convert "$work/shot.xwd" "$SHOT" || true; fi

game_pid_all="$game_pid"
game_pid="${game_pid%% *}"
ticks="$(getconf CLK_TCK)"
cpu_of() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "$1"; }
# Ticks of each thread, summed by thread name: "name ticks" lines.
threads_of() {
  for stat in /proc/"$1"/task/*/stat; do
    awk '{ name = $0; sub(/^[^(]*\(/, "", name); sub(/\) .*$/, "", name); sub(/[-0-9:]+$/, "", name)
           rest = $0; sub(/^.*\) /, "", rest); split(rest, f, " "); print name, f[12] + f[13] }' "$stat" 2>/dev/null
  done | awk '{ t[$1] += $2 } END { for (n in t) print n, t[n] }'
}
[ -n "${THREADS:-}" ] && threads_of "$game_pid" >"$work/threads_before.txt"
main_before="$(cpu_of "/proc/$game_pid/task/$game_pid/stat")"
all_before="$(cpu_of "/proc/$game_pid/stat")"
start="$(date +%s.%N)"
if [ -n "${STRACE:-}" ]; then
  timeout "$seconds" strace -c -p "$game_pid" -o "$work/strace.txt" 2>/dev/null || true
else
  sleep "$seconds"
fi
end="$(date +%s.%N)"
main_after="$(cpu_of "/proc/$game_pid/task/$game_pid/stat")"
[ -n "${THREADS:-}" ] && threads_of "$game_pid" >"$work/threads_after.txt"
all_after="$(cpu_of "/proc/$game_pid/stat")"
[ -n "${SMAPS:-}" ] && cp "/proc/$game_pid/smaps" "$SMAPS"
hwm="$(awk '/VmHWM/ { print $2 }' "/proc/$game_pid/status")"
rss="$(awk '/VmRSS/ { print $2 }' "/proc/$game_pid/status")"
awk -v s="$screen" -v m0="$main_before" -v m1="$main_after" -v a0="$all_before" -v a1="$all_after" \
    -v t0="$start" -v t1="$end" -v hz="$ticks" -v hwm="$hwm" -v rss="$rss" 'BEGIN {
  wall = t1 - t0
  printf "screen=%s wall_s=%.1f main_thread_cpu=%.1f%% process_cpu=%.1f%% peak_rss_mib=%.1f rss_mib=%.1f\n",
         s, wall, 100 * (m1 - m0) / hz / wall, 100 * (a1 - a0) / hz / wall, hwm / 1024, rss / 1024 }'
[ -n "${STRACE:-}" ] && head -12 "$work/strace.txt"
if [ -n "${THREADS:-}" ]; then
  awk -v hz="$ticks" -v t0="$start" -v t1="$end" 'NR == FNR { before[$1] = $2; next }
    { used = $2 - before[$1]; if (used > 0) printf "  thread %s cpu=%.1f%%\n", $1, 100 * used / hz / (t1 - t0) }' \
    "$work/threads_before.txt" "$work/threads_after.txt" | sort -t= -k2 -rn
fi
game_pid="$game_pid_all"
exit 0
