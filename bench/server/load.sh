#!/usr/bin/env bash
# Load comparison of verbora-server against nginx serving static files, both
# on 127.0.0.1 with the same worker count, measured with wrk at 64
# keep-alive connections. Every run is bounded by DURATION seconds; nothing
# leaves the loopback interface.
#
#   bench/server/load.sh [BUILD_DIR]       (default: build)
#   DURATION=10 THREADS=8 PLAYERS=1000000 bench/server/load.sh build
# With VERBORA_TEST_PG_URL set (scripts/start-services), the coin-add run is
# repeated on PostgreSQL in a database made for the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-build}"
server_bin="$root/$build/bin/verbora-server"
duration="${DURATION:-10}"
threads="${THREADS:-$(nproc)}"
players="${PLAYERS:-1000000}"
connections=64
wrk_threads="${WRK_THREADS:-4}"
here="$root/bench/server"

for tool in wrk nginx; do
  if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "/usr/sbin/$tool" ]; then
    apt-get install -y "$tool" >/dev/null
  fi
done
nginx_bin="$(command -v nginx || echo /usr/sbin/nginx)"
[ -x "$server_bin" ] || { echo "build $server_bin first" >&2; exit 1; }

work="$(mktemp -d)"
server_pid=""
nginx_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

python3 "$here/make_content.py" "$work/content" 400
mkdir -p "$work/static"
head -c 1024 /dev/zero | tr '\0' 'x' > "$work/static/1k.json"
: > "$work/static/empty"
cp "$work/content/verbora_json2" "$work/static/verbora_json2"
# nginx workers run as an unprivileged user and must read the files.
chmod -R a+rX "$work"

nginx_port=18481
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
mkdir -p "$work/nginx-tmp"
"$nginx_bin" -c "$work/nginx.conf" -g 'daemon off;' &
nginx_pid=$!

start_server() {
  # wrk is one address sending far more than any player; the per-address
  # limits are lifted so the benchmark measures the server, not the limiter.
  "$server_bin" --port 0 --host 127.0.0.1 --threads "$threads" --access-log 0 --content "$work/content" \
    --registrations-per-minute 0 --writes-per-second 0 "$@" \
    > "$work/server.out" 2> "$work/server.err" &
  server_pid=$!
  for _ in $(seq 1 600); do
    grep -q 'listening port=' "$work/server.out" 2>/dev/null && break
    sleep 0.1
  done
  port="$(sed -n 's/^listening port=//p' "$work/server.out")"
  base="http://127.0.0.1:$port"
}
stop_server() {
  kill -TERM "$server_pid"
  wait "$server_pid" || true
  server_pid=""
}

run() {  # run NAME URL [wrk args...]: prints requests/s, transfer/s and the latency percentiles
  local name="$1" url="$2"
  shift 2
  echo "== $name"
  wrk -t"$wrk_threads" -c"$connections" -d"${duration}s" --latency "$url" "$@" \
    | grep -E 'Requests/sec|Transfer/sec|^ +(50|99)%|requests in|Non-2xx'
}
rate_of() {  # rate_of URL [wrk args...]: requests/s only
  local url="$1"
  shift
  wrk -t"$wrk_threads" -c"$connections" -d"${duration}s" "$url" "$@" | awk '/Requests\/sec/ {print int($2)}'
}

echo "cores=$(nproc) threads=$threads connections=$connections wrk_threads=$wrk_threads duration=${duration}s"

# --- account read on SQLite vs a 1 KB static file
start_server --data "$work/data"
curl -s -X POST "$base/updatecoins.php" -d '{"game_id":"ntoft_vb_1","device_id":"bench-reader","total_stars":"1000"}' >/dev/null
account_url="$base/getmultiplayerrecord.php?game_id=ntoft_vb_1&device_id=bench-reader"
run "account read (verbora)" "$account_url"
run "1 KB static file (nginx)" "http://127.0.0.1:$nginx_port/1k.json"
peak="$(rate_of "$account_url")"
half=$(( peak / 2 ))
half_per_connection=$(( half / connections ))
# The pacing counts from each answer, so one trial run measures how far
# below the asked-for rate it lands and the ask is scaled to make up for it.
trial="$(rate_of "$account_url" -s "$here/wrk/get.lua" -- "" "$half_per_connection")"
[ "${trial:-0}" -gt 0 ] && half_per_connection=$(( half_per_connection * half / trial ))
echo "peak=$peak req/s; half = $half req/s; trial at the plain ask reached $trial; asking $half_per_connection per connection"
run "account read at half peak (verbora)" "$account_url" -s "$here/wrk/get.lua" -- "" "$half_per_connection"
run "1 KB static at the same rate (nginx)" "http://127.0.0.1:$nginx_port/1k.json" -s "$here/wrk/get.lua" -- "" "$half_per_connection"

# --- content document: bytes per second, gzip, conditional requests
etag="$(curl -sI "$base/verbora_json2" | tr -d '\r' | sed -n 's/^ETag: //Ip')"
run "content document (verbora)" "$base/verbora_json2"
run "content document (nginx)" "http://127.0.0.1:$nginx_port/verbora_json2"
run "content document gzip (verbora)" "$base/verbora_json2" -H "Accept-Encoding: gzip"
run "content document 304 (verbora)" "$base/verbora_json2" -H "If-None-Match: $etag"
run "empty file (nginx)" "http://127.0.0.1:$nginx_port/empty"

# --- coin add on SQLite; totals checked after the run
coin_run() {  # coin_run LABEL: POST run, then a check that every 2xx was applied once
  local label="$1" devices=64
  for i in $(seq 0 $((devices - 1))); do
    curl -s -X POST "$base/updatecoins.php" -d "{\"device_id\":\"bench-$i\",\"total_stars\":\"1000\"}" >/dev/null
  done
  echo "== coin add ($label)"
  local out
  out="$(wrk -t"$wrk_threads" -c"$connections" -d"${duration}s" --latency "$base" -s "$here/wrk/coins.lua" -- "$devices")"
  echo "$out" | grep -E 'Requests/sec|^ +(50|99)%|requests in|Non-2xx'
  local counted total
  counted="$(echo "$out" | awk '/requests in/ {print $1}')"
  total=0
  for i in $(seq 0 $((devices - 1))); do
    stars="$(curl -s "$base/getmultiplayerrecord.php?game_id=ntoft_vb_1&device_id=bench-$i" | sed -n 's/.*"total_stars":"\([0-9]*\)".*/\1/p')"
    total=$(( total + stars - 1000 ))
  done
  # wrk counts only answers it read before its clock ran out, so up to one
  # request per connection may be applied but uncounted.
  echo "applied=$total counted_by_wrk=$counted difference=$(( total - counted )) (0..$connections expected)"
}
coin_run "SQLite, synchronous=full"
stop_server

if [ -n "${VERBORA_TEST_PG_URL:-}" ]; then
  db="verbora_bench_$$"
  psql -q "$VERBORA_TEST_PG_URL" -c "CREATE DATABASE $db" >/dev/null
  pg_url="${VERBORA_TEST_PG_URL%/*}/$db"
  start_server --db "$pg_url" --db-pool 16 --data "$work/pgdata"
  coin_run "PostgreSQL"
  stop_server
  psql -q "$VERBORA_TEST_PG_URL" -c "DROP DATABASE $db" >/dev/null
fi

# --- leaderboard with many players
python3 "$here/load_players.py" "$work/data/verbora.sqlite3" "$players"
start_server --data "$work/data"
grep -o 'players=[0-9]* ranking_load_ms=[0-9]*' "$work/server.err" || true
run "leaderboard, $players players (verbora)" \
  "$base/getleaderboarddata.php?game_id=ntoft_vb_1&device_id=load-12345&current_league=2"
stop_server
