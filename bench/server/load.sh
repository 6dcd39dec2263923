#!/usr/bin/env bash
# Load comparison of verbora-server against its peers, every figure beside
# the peer's from the same run, with the ratio and the CPU each side spent
# per request:
#   account read            against nginx serving a 1 KB file
#   content document        against nginx serving the same file; the real
#                           generated document (verbora-content --seed 7) at
#                           100, 1,000 and 10,000 levels
#   keyed coin add          (a fresh Idempotency-Key per request, as the game
#                           sends it) against bare_coin_loop, a bare
#                           insert+update loop on the same schema with the
#                           same durability over the same number of
#                           connections; SQLite with synchronous=full, and
#                           a PostgreSQL of its own with fsync=on and
#                           synchronous_commit=on (part "pgcoins"; or the
#                           one PG_URL names)
#   leaderboard reads       for random devices over 10k, 100k and 1M players
#                           (how the cost grows; there is no peer)
# Server and nginx get the same worker count and the same cores; the
# script's PostgreSQL and wrk get cores of their own (taskset), and each line
# says how many cores wrk itself used, so a saturated load generator shows.
# Everything on 127.0.0.1; each run is DURATION seconds.
#
#   bench/server/load.sh [BUILD_DIR]                (default: build)
#   DURATION=5 THREADS=7 WRK_THREADS=8 PLAYERS=1000000 bench/server/load.sh build
#   LEVELS="1000" PLAYER_STEPS="1000000" bench/server/load.sh    (fewer sizes)
#   PARTS="coins pgcoins leaderboard" bench/server/load.sh        (some parts only)
#   PIN=0 PG_CORES=2 bench/server/load.sh     (no pinning; PostgreSQL's core count)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/bench/common.sh"
build="${1:-build}"
bin="$root/$build/bin"
duration="${DURATION:-5}"
cores="$(nproc)"
threads="${THREADS:-$(( cores / 2 > 0 ? cores / 2 : 1 ))}"
# Each side is held to cores of its own (PIN=0 turns this off) so that a
# run's figures are not one side stealing the other's cores: the server (or
# the bare loop, its peer) and nginx on the first THREADS cores, a
# PostgreSQL the script starts on the next PG_CORES, wrk on the rest.
pg_cores="${PG_CORES:-$(( cores >= 12 ? 4 : 0 ))}"
pin="${PIN:-1}"
command -v taskset >/dev/null 2>&1 || pin=0
[ $(( threads + pg_cores + 2 )) -le "$cores" ] || pin=0
if [ "$pin" = 1 ]; then
  server_cpus="0-$(( threads - 1 ))"
  pg_cpus=""
  [ "$pg_cores" -gt 0 ] && pg_cpus="$threads-$(( threads + pg_cores - 1 ))"
  wrk_cpus="$(( threads + pg_cores ))-$(( cores - 1 ))"
  wrk_threads="${WRK_THREADS:-$(( cores - threads - pg_cores ))}"
  on_server=(taskset -c "$server_cpus")
  on_wrk=(taskset -c "$wrk_cpus")
  on_pg=()
  [ -n "$pg_cpus" ] && on_pg=(taskset -c "$pg_cpus")
else
  wrk_threads="${WRK_THREADS:-$(( cores - threads > 2 ? cores - threads : 2 ))}"
  on_server=()
  on_wrk=()
  on_pg=()
fi
connections="${CONNECTIONS:-64}"
level_steps="${LEVELS:-100 1000 10000}"
parts=" ${PARTS:-read content coins pgcoins leaderboard} "
part() { [[ "$parts" == *" $1 "* ]]; }
player_steps="${PLAYER_STEPS:-10000 100000 ${PLAYERS:-1000000}}"
here="$root/bench/server"
hz="$(getconf CLK_TCK)"

for tool in wrk nginx; do
  if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "/usr/sbin/$tool" ]; then
    apt-get install -y "$tool" >/dev/null
  fi
done
nginx_bin="$(command -v nginx || echo /usr/sbin/nginx)"
for tool in verbora-server verbora-content bare_coin_loop; do
  [ -x "$bin/$tool" ] || { echo "build $bin/$tool first" >&2; exit 1; }
done

work="$(mktemp -d)"
server_pid=""
nginx_pid=""
source "$root/bench/server/durable_pg.sh"
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  stop_durable_pg
  rm -rf "$work"
}
trap cleanup EXIT

# --- content: the real generated document, and its smaller and larger sizes
mkdir -p "$work/static"
for levels in $level_steps; do
  "$bin/verbora-content" --out "$work/content-$levels" --seed 7 --levels "$levels" --no-pictures >/dev/null
  cp "$work/content-$levels/verbora_json2" "$work/static/content-$levels.json"
done
first_levels="${level_steps%% *}"
head -c 1024 /dev/zero | tr '\0' 'x' > "$work/static/1k.json"
: > "$work/static/empty"
# nginx workers run as an unprivileged user and must read the files.
chmod -R a+rX "$work"

nginx_port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
mkdir -p "$work/nginx-tmp"
cat > "$work/nginx.conf" <<CONF
worker_processes $threads;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 4096; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  keepalive_requests 1000000;
  client_body_temp_path $work/nginx-tmp;
  proxy_temp_path $work/nginx-tmp;
  fastcgi_temp_path $work/nginx-tmp;
  uwsgi_temp_path $work/nginx-tmp;
  scgi_temp_path $work/nginx-tmp;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/static;
  }
}
CONF
"${on_server[@]}" "$nginx_bin" -c "$work/nginx.conf" -g 'daemon off;' &
nginx_pid=$!
nginx="http://127.0.0.1:$nginx_port"

start_server() {  # start_server CONTENT_DIR [server args...]
  local content="$1"
  shift
  # wrk is one address sending far more than any player; the per-address
  # limits are lifted so the benchmark measures the server, not the limiter.
  "${on_server[@]}" "$bin/verbora-server" --port 0 --host 127.0.0.1 --threads "$threads" --access-log 0 --content "$content" \
    --registrations-per-minute 0 --writes-per-second 0 "$@" \
    > "$work/server.out" 2> "$work/server.err" &
  server_pid=$!
  port="$(listening_port "$work/server.out" 600)"
  base="http://127.0.0.1:$port"
}
stop_server() {
  if ! kill -TERM "$server_pid" 2>/dev/null; then
    echo "    verbora-server had already stopped; its last lines:"
    tail -5 "$work/server.err" | sed 's/^/    /'
  fi
  wait "$server_pid" || true
  server_pid=""
}

# The processes of one side (nginx: the master and its workers), for ticks_of.
pids_of() {  # pids_of verbora|nginx
  if [ "$1" = nginx ]; then echo "$nginx_pid $(pgrep -P "$nginx_pid" | tr '\n' ' ')"; else echo "$server_pid"; fi
}

declare -A rate p99 cpu_per count
summary=()
# measure KEY SIDE URL [wrk args...]: one wrk run against SIDE (verbora or
# nginx); keeps req/s, p99 and the side's CPU microseconds per request under KEY.
measure() {
  local key="$1" side="$2" url="$3"
  shift 3
  local pids before after out wrk_cpu
  pids="$(pids_of "$side")"
  before="$(ticks_of $pids)"
  out="$( { TIMEFORMAT='%U %S'; time "${on_wrk[@]}" wrk -t"$wrk_threads" -c"$connections" -d"${duration}s" --latency "$url" "$@"; } 2>&1 )"
  after="$(ticks_of $pids)"
  wrk_cpu="$(echo "$out" | tail -1 | awk '{ print $1 + $2 }')"
  local requests reqs lat99
  requests="$(echo "$out" | awk '/requests in/ { print $1 }')"
  reqs="$(echo "$out" | awk '/Requests\/sec/ { print int($2) }')"
  lat99="$(echo "$out" | awk '$1 == "99%" { print $2 }')"
  rate[$key]="${reqs:-0}"
  count[$key]="${requests:-0}"
  p99[$key]="${lat99:-?}"
  cpu_per[$key]="$(awk -v t=$(( after - before )) -v hz="$hz" -v n="${requests:-0}" \
                   'BEGIN { printf "%.1f", (n > 0 ? t / hz * 1e6 / n : 0) }')"
  local errors
  errors="$(echo "$out" | awk '/Non-2xx|Socket errors/ { $1 = $1; print }' | tr '\n' ' ')"
  printf '%-44s %9s req/s  p99 %-8s  %6s us CPU/req  wrk used %s of %s cores %s\n' "$key" "${rate[$key]}" \
    "${p99[$key]}" "${cpu_per[$key]}" "$(awk -v c="$wrk_cpu" -v d="$duration" 'BEGIN { printf "%.1f", c / d }')" \
    "$wrk_threads" "$errors"
}
# row FIGURE OURS PEER: a summary line with the ratio of the two rates.
row() {
  local figure="$1" ours="$2" peer="${3:-}"
  local ratio="" peer_rate="" peer_cpu=""
  if [ -n "$peer" ]; then
    peer_rate="${rate[$peer]}"
    peer_cpu="${cpu_per[$peer]}"
    ratio="$(awk -v a="${rate[$ours]}" -v b="$peer_rate" 'BEGIN { if (b > 0) printf "%.2f", a / b }')"
  fi
  summary+=("$(printf '%-40s | %9s | %8s | %9s | %8s | %5s' "$figure" "${rate[$ours]}" "${cpu_per[$ours]}" \
               "$peer_rate" "$peer_cpu" "$ratio")")
}

[ "$pin" = 1 ] && echo "cores: server, bare loop and nginx $server_cpus; PostgreSQL ${pg_cpus:-unpinned}; wrk $wrk_cpus"
echo "cores=$cores server_threads=$threads nginx_workers=$threads wrk_threads=$wrk_threads" \
     "connections=$connections duration=${duration}s load_average=$(cut -d' ' -f1-3 /proc/loadavg)"

# --- account read on SQLite vs a 1 KB static file
if part read; then
start_server "$work/content-$first_levels" --data "$work/data"
curl -s -X POST "$base/updatecoins.php" -d '{"game_id":"ntoft_vb_1","device_id":"bench-reader","total_stars":"1000"}' >/dev/null
measure "account read (verbora)" verbora "$base/getmultiplayerrecord.php?game_id=ntoft_vb_1&device_id=bench-reader"
measure "1 KB file (nginx)" nginx "$nginx/1k.json"
row "account read vs 1 KB file" "account read (verbora)" "1 KB file (nginx)"
stop_server
fi

# --- content document at each size: requests/s (x size = bytes/s), and the 304
part content && for levels in $level_steps; do
  start_server "$work/content-$levels" --data "$work/data-content-$levels"
  bytes="$(stat -c %s "$work/static/content-$levels.json")"
  measure "content $levels levels, $bytes B (verbora)" verbora "$base/verbora_json2"
  measure "content $levels levels, $bytes B (nginx)" nginx "$nginx/content-$levels.json"
  row "content document, $levels levels" "content $levels levels, $bytes B (verbora)" \
      "content $levels levels, $bytes B (nginx)"
  if [ "$levels" = "$first_levels" ]; then
    etag="$(curl -sI "$base/verbora_json2" | tr -d '\r' | sed -n 's/^ETag: //Ip')"
    measure "content 304 (verbora)" verbora "$base/verbora_json2" -H "If-None-Match: $etag"
    measure "empty file (nginx)" nginx "$nginx/empty"
    row "content 304 vs empty file" "content 304 (verbora)" "empty file (nginx)"
  fi
  stop_server
done

# --- keyed coin add against the bare loop, same durability and connections
coin_devices=64
seed_devices() {
  for i in $(seq 0 $((coin_devices - 1))); do
    curl -s -X POST "$base/updatecoins.php" -d "{\"device_id\":\"bench-$i\",\"total_stars\":\"1000\"}" >/dev/null
  done
}
check_totals() {  # check_totals KEY: every answered add applied once
  local key="$1" total=0 stars
  for i in $(seq 0 $((coin_devices - 1))); do
    stars="$(curl -s "$base/getmultiplayerrecord.php?game_id=ntoft_vb_1&device_id=bench-$i" |
             sed -n 's/.*"total_stars":"\([0-9]*\)".*/\1/p')"
    total=$(( total + ${stars:-1000} - 1000 ))
  done
  # wrk counts only answers it read before its clock stopped, so up to one
  # add per connection may be applied but uncounted.
  echo "    applied=$total answered=${count[$key]} difference=$(( total - count[$key] )) (0..$connections expected)"
}
bare_run() {  # bare_run KEY ARGS...: the bare loop's line into the table
  local key="$1" out
  shift
  out="$("${on_server[@]}" "$bin/bare_coin_loop" "$@" --connections "$connections" --seconds "$duration")"
  echo "    $out"
  rate[$key]="$(echo "$out" | sed -n 's/.*adds_per_s=\([0-9]*\).*/\1/p')"
  cpu_per[$key]="$(echo "$out" | sed -n 's/.*cpu_us_per_add=\([0-9.]*\).*/\1/p')"
  p99[$key]="-"
  printf '%-44s %9s adds/s  %6s us CPU/add\n' "$key" "${rate[$key]}" "${cpu_per[$key]}"
}

if part coins; then
start_server "$work/content-$first_levels" --data "$work/coins-sqlite"
seed_devices
measure "keyed coin add, SQLite (verbora)" verbora "$base" -s "$here/wrk/coins_keyed.lua" -- "$coin_devices"
check_totals "keyed coin add, SQLite (verbora)"
stop_server
bare_run "bare loop, SQLite" --sqlite "$work/bare.sqlite3"
row "keyed coin add, SQLite synchronous=full" "keyed coin add, SQLite (verbora)" "bare loop, SQLite"

fi

if part pgcoins && { [ -n "${PG_URL:-}" ] || start_durable_pg "$connections"; }; then
  for side in server bare storage; do
    db="verbora_bench_${side}_$$"
    psql -q "$PG_URL" -c "CREATE DATABASE $db" >/dev/null
  done
  pg_base="${PG_URL%/*}"
  pg_settings="fsync=$(psql -tA "$PG_URL" -c 'SHOW fsync') synchronous_commit=$(psql -tA "$PG_URL" -c 'SHOW synchronous_commit')"
  echo "    PostgreSQL $pg_settings"
  start_server "$work/content-$first_levels" --db "$pg_base/verbora_bench_server_$$" --db-pool "$connections" --data "$work/coins-pg"
  seed_devices
  measure "keyed coin add, PostgreSQL (verbora)" verbora "$base" -s "$here/wrk/coins_keyed.lua" -- "$coin_devices"
  check_totals "keyed coin add, PostgreSQL (verbora)"
  stop_server
  bare_run "bare loop, PostgreSQL" --pg "$pg_base/verbora_bench_bare_$$"
  row "keyed coin add, PostgreSQL $pg_settings" "keyed coin add, PostgreSQL (verbora)" "bare loop, PostgreSQL"
  # The storage's share: the same threads adding through Storage::write,
  # without HTTP and the hand-off to the server's workers.
  bare_run "storage path, PostgreSQL" --pg "$pg_base/verbora_bench_storage_$$" --storage 1
  row "storage path alone, PostgreSQL" "storage path, PostgreSQL" "bare loop, PostgreSQL"
  for side in server bare storage; do
    psql -q "$PG_URL" -c "DROP DATABASE verbora_bench_${side}_$$ WITH (FORCE)" >/dev/null
  done
fi

# --- leaderboard reads for random devices as the ranking grows
if part leaderboard; then
loaded=0
start_server "$work/content-$first_levels" --data "$work/ranked"  # creates the schema
stop_server
for players in $player_steps; do
  python3 "$here/load_players.py" "$work/ranked/verbora.sqlite3" $(( players - loaded )) "$loaded"
  loaded="$players"
  start_server "$work/content-$first_levels" --data "$work/ranked"
  grep -o 'players=[0-9]* ranking_load_ms=[0-9]*' "$work/server.err" | sed 's/^/    /' || true
  measure "leaderboard, $players players (verbora)" verbora "$base" -s "$here/wrk/leaderboard.lua" -- "$players"
  row "leaderboard, random device, $players players" "leaderboard, $players players (verbora)"
  stop_server
done
fi

echo
echo "Summary (rates in requests/s, or adds/s for the bare loop; CPU in microseconds per request)"
printf '%-40s | %9s | %8s | %9s | %8s | %5s\n' "figure" "verbora" "CPU/req" "peer" "CPU/req" "ratio"
printf '%s\n' "${summary[@]}"
