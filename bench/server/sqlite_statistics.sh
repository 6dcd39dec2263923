#!/usr/bin/env bash
# What SQLite's global memory statistics cost the server: the leaderboard
# route for random players out of PLAYERS, with the statistics on (the
# library's default) and off (the server's default), twice each, alternating,
# on one database. Bounded by DURATION seconds per run; loopback only.
#
#   bench/server/sqlite_statistics.sh [BUILD_DIR]      (default: build)
#   PLAYERS=1000000 DURATION=10 THREADS=8 WRK_THREADS=6 bench/server/sqlite_statistics.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/bench/common.sh"
build="${1:-build}"
server_bin="$root/$build/bin/verbora-server"
duration="${DURATION:-10}"
threads="${THREADS:-8}"
players="${PLAYERS:-1000000}"
connections="${CONNECTIONS:-64}"
wrk_threads="${WRK_THREADS:-6}"
here="$root/bench/server"
[ -x "$server_bin" ] || { echo "build $server_bin first" >&2; exit 1; }
command -v wrk >/dev/null || { echo "wrk is needed (scripts/install-deps)" >&2; exit 1; }

work="$(mktemp -d)"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_server() {
  "$server_bin" --port 0 --host 127.0.0.1 --threads "$threads" --access-log 0 --data "$work/data" \
    --content "$work/none" --allow-empty-content --registrations-per-minute 0 --writes-per-second 0 "$@" \
    > "$work/server.out" 2> "$work/server.err" &
  server_pid=$!
  port="$(listening_port "$work/server.out")"
}
stop_server() {
  kill -TERM "$server_pid"
  wait "$server_pid" || true
  server_pid=""
}
cpu_seconds() {  # user+system seconds of the server so far
  awk '{print ($14 + $15) / 100}' "/proc/$server_pid/stat"
}

# The server creates the schema; the players go straight into the file.
start_server
stop_server
python3 "$here/load_players.py" "$work/data/verbora.sqlite3" "$players"

echo "cores=$(nproc) server_threads=$threads connections=$connections wrk_threads=$wrk_threads duration=${duration}s players=$players"
# Twice each, alternating, so drift on a shared machine shows.
for statistics in 1 0 1 0; do
  start_server --sqlite-memory-statistics "$statistics"
  # One short warm-up so both runs start with the pages cached.
  wrk -t"$wrk_threads" -c"$connections" -d2s "http://127.0.0.1:$port" -s "$here/wrk/leaderboard.lua" -- "$players" >/dev/null
  before="$(cpu_seconds)"
  out="$(wrk -t"$wrk_threads" -c"$connections" -d"${duration}s" --latency "http://127.0.0.1:$port" \
    -s "$here/wrk/leaderboard.lua" -- "$players")"
  after="$(cpu_seconds)"
  rate="$(echo "$out" | awk '/Requests\/sec/ {print $2}')"
  echo "== leaderboard, random players, SQLite memory statistics $([ "$statistics" = 1 ] && echo on || echo off)"
  echo "$out" | grep -E 'Requests/sec|^ +(50|99)%|Non-2xx'
  awk -v cpu="$(echo "$after - $before" | bc)" -v rate="$rate" -v d="$duration" \
    'BEGIN { printf "  server CPU %.2f cores, %.1f us CPU per request\n", cpu / d, cpu * 1e6 / (rate * d) }'
  stop_server
done
