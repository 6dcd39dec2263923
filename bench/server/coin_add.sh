#!/usr/bin/env bash
# Coin adds over HTTP as the game sends them (a fresh Idempotency-Key on
# each) and without keys, on SQLite with synchronous=full, with wrk at
# CONNECTIONS keep-alive connections over 64 devices; then the bare
# insert+update loop of bench_server with as many SQLite connections, one
# thread each, with the same durability. Totals are checked after each HTTP
# run. Bounded by DURATION seconds per run; loopback only.
#
#   bench/server/coin_add.sh [BUILD_DIR]          (default: build)
#   DURATION=10 CONNECTIONS=8 THREADS=8 bench/server/coin_add.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/bench/common.sh"
build="${1:-build}"
server_bin="$root/$build/bin/verbora-server"
bench_bin="$root/$build/bin/bench_server"
duration="${DURATION:-10}"
threads="${THREADS:-8}"
connections="${CONNECTIONS:-8}"
wrk_threads="${WRK_THREADS:-4}"
devices=64
here="$root/bench/server"
[ -x "$server_bin" ] && [ -x "$bench_bin" ] || { echo "build $server_bin and $bench_bin first" >&2; exit 1; }
command -v wrk >/dev/null || { echo "wrk is needed (scripts/install-deps)" >&2; exit 1; }
[ "$wrk_threads" -gt "$connections" ] && wrk_threads="$connections"

work="$(mktemp -d)"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "cores=$(nproc) server_threads=$threads connections=$connections duration=${duration}s load=$(cut -d' ' -f1 /proc/loadavg)"
for mode in keys plain; do
  rm -rf "$work/data"
  "$server_bin" --port 0 --host 127.0.0.1 --threads "$threads" --db-pool "$threads" --access-log 0 \
    --data "$work/data" --content "$work/none" --allow-empty-content --sqlite-sync full \
    --registrations-per-minute 0 --writes-per-second 0 > "$work/server.out" 2> "$work/server.err" &
  server_pid=$!
  base="http://127.0.0.1:$(listening_port "$work/server.out" 300)"
  for i in $(seq 0 $((devices - 1))); do
    curl -s -X POST "$base/updatecoins.php" -d "{\"device_id\":\"bench-$i\",\"total_stars\":\"1000\"}" >/dev/null
  done
  out="$(wrk -t"$wrk_threads" -c"$connections" -d"${duration}s" --latency "$base" -s "$here/wrk/coins.lua" -- \
    "$devices" "$mode")"
  echo "== coin add over HTTP ($([ "$mode" = keys ] && echo "Idempotency-Key on each" || echo "no key"))"
  echo "$out" | grep -E 'Requests/sec|^ +(50|99)%|requests in|Non-2xx'
  counted="$(echo "$out" | awk '/requests in/ {print $1}')"
  total=0
  for i in $(seq 0 $((devices - 1))); do
    stars="$(curl -s "$base/getmultiplayerrecord.php?game_id=ntoft_vb_1&device_id=bench-$i" \
      | sed -n 's/.*"total_stars":"\([0-9]*\)".*/\1/p')"
    total=$(( total + stars - 1000 ))
  done
  echo "applied=$total counted_by_wrk=$counted (up to $connections in flight when wrk stopped)"
  kill -TERM "$server_pid"; wait "$server_pid" || true; server_pid=""
done

echo "== bare insert+update loop, $connections SQLite connections, synchronous=full"
"$bench_bin" --benchmark_filter="BM_SqliteBareLoopConcurrent/real_time/threads:$connections\$" \
  --benchmark_min_time="$duration" 2>&1 | grep -E '^BM_' || echo "(no bare loop with $connections threads; bench_server has 8 and 64)"
