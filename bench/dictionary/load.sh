#!/usr/bin/env bash
# Cached dictionary look-ups over HTTP: verbora-server on 127.0.0.1, wrk with
# CONNECTIONS (16) keep-alive connections cycling through 16 words, latency percentiles
# from wrk. Bounded by DURATION seconds; nothing leaves the loopback.
#
#   bench/dictionary/load.sh [BUILD_DIR]           (default: build)
#   DURATION=10 THREADS=4 bench/dictionary/load.sh build
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-build}"
server_bin="$root/$build/bin/verbora-server"
duration="${DURATION:-10}"
threads="${THREADS:-4}"
wrk_threads="${WRK_THREADS:-4}"
connections="${CONNECTIONS:-16}"
here="$root/bench/dictionary"

command -v wrk >/dev/null 2>&1 || apt-get install -y wrk >/dev/null
[ -x "$server_bin" ] || { echo "build $server_bin first" >&2; exit 1; }

work="$(mktemp -d)"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$server_bin" --host 127.0.0.1 --port 0 --threads "$threads" --access-log 0 \
  --data "$work/data" --content "$work/content" >"$work/out" 2>"$work/err" &
server_pid=$!
port=""
for _ in $(seq 100); do
  port="$(sed -n 's/^listening port=\([0-9]*\)$/\1/p' "$work/out")"
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "server did not start" >&2; cat "$work/err" >&2; exit 1; }

# The first request of each word makes its answer (WordNet and one
# espeak-ng run for the IPA); the measured run then reads the cache.
for word in light goose geese run running house happy tree water stone bright quickly words puzzle letter crown; do
  curl -s -o /dev/null "http://127.0.0.1:$port/dictionary/$word"
done
start_ms=$(date +%s%3N)
curl -s -o /dev/null "http://127.0.0.1:$port/dictionary/audio/letter.wav"
echo "first pronunciation of \"letter\" (one espeak-ng run, written to disk): $(( $(date +%s%3N) - start_ms )) ms"

echo "== cached look-ups, $threads server threads, $connections connections, ${duration}s"
wrk -t "$wrk_threads" -c "$connections" -d "${duration}s" --latency -s "$here/words.lua" "http://127.0.0.1:$port" |
  sed -n '/Latency Distribution/,/Transfer/p'
curl -s "http://127.0.0.1:$port/metrics" | grep "^verbora_dictionary_lookups_total"
