#!/usr/bin/env bash
# Leaderboard reads through the rankings shared in Redis (`--redis`) at
# 1,000,000 players on PostgreSQL, beside the same server answering from its
# in-memory ranking (no `--redis`) over the same database in the same run:
# wrk asks for the leaderboard of a random player (bench/server/wrk/
# leaderboard.lua), so every answer ranks a different device. CPU per
# request counts verbora-server and, on the Redis side, redis-server too.
# Also prints how long the node took to build Redis from the database.
#
# The "accounts" part measures what `--redis` costs a single SQLite node's
# account reads (one device read again and again): with it the account
# cache stops answering for the file, since other nodes may write it.
#
#   source scripts/start-services && bench/server/shared_leaderboard.sh [BUILD_DIR]
#   PARTS=accounts bench/server/shared_leaderboard.sh       (one part only; default both)
#   DURATION=5 PLAYERS=1000000 THREADS=4 CONNECTIONS="16 64" bench/server/shared_leaderboard.sh
# Each side is measured at every connection count of CONNECTIONS (wrk keeps
# that many requests in flight, so the higher counts saturate the server
# and its p99 is mostly queueing); the server gets as many workers and
# database connections as wrk has connections at most.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/bench/common.sh"
build="${1:-build}"
bin="$root/$build/bin"
here="$root/bench/server"
duration="${DURATION:-5}"
players="${PLAYERS:-1000000}"
cores="$(nproc)"
threads="${THREADS:-$(( cores / 2 > 0 ? cores / 2 : 1 ))}"
wrk_threads="${WRK_THREADS:-$(( cores - threads > 2 ? cores - threads : 2 ))}"
connection_counts="${CONNECTIONS:-16 64}"
most_connections="$(echo $connection_counts | tr ' ' '\n' | sort -n | tail -1)"
hz="$(getconf CLK_TCK)"
parts=" ${PARTS:-accounts leaderboard} "
part() { [[ "$parts" == *" $1 "* ]]; }

! part leaderboard || [ -n "${VERBORA_TEST_PG_URL:-}" ] || { echo "VERBORA_TEST_PG_URL is not set (source scripts/start-services)" >&2; exit 1; }
command -v redis-server >/dev/null || { echo "redis-server is not installed" >&2; exit 1; }
command -v wrk >/dev/null || apt-get install -y wrk >/dev/null
for tool in verbora-server verbora-content; do
  [ -x "$bin/$tool" ] || { echo "build $bin/$tool first" >&2; exit 1; }
done

work="$(mktemp -d)"
db="verbora_bench_shared_$$"
pg_base="${VERBORA_TEST_PG_URL%/*}"
server_pid=""
redis_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -n "$redis_pid" ] && kill "$redis_pid" 2>/dev/null && wait "$redis_pid" 2>/dev/null || true
  part leaderboard && psql -q "$VERBORA_TEST_PG_URL" -c "DROP DATABASE IF EXISTS $db WITH (FORCE)" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

redis_port="$(free_port)"
redis-server --port "$redis_port" --bind 127.0.0.1 --save '' --appendonly no > "$work/redis.log" 2>&1 &
redis_pid=$!
for _ in $(seq 1 100); do
  redis-cli -p "$redis_port" ping 2>/dev/null | grep -q PONG && break
  sleep 0.1
done

"$bin/verbora-content" --out "$work/content" --seed 7 --levels 100 --no-pictures >/dev/null

database=()
start_server() {  # start_server [server args...]
  "$bin/verbora-server" --port 0 --host 127.0.0.1 --threads "$threads" --access-log 0 \
    --content "$work/content" --data "$work/data" "${database[@]}" --db-pool "$most_connections" \
    --registrations-per-minute 0 --writes-per-second 0 "$@" \
    > "$work/server.out" 2> "$work/server.err" &
  server_pid=$!
  port="$(listening_port "$work/server.out")"
  base="http://127.0.0.1:$port"
}
stop_server() {
  kill -TERM "$server_pid" 2>/dev/null || true
  wait "$server_pid" || true
  server_pid=""
}

declare -A rate p99 cpu_per
measure() {  # measure KEY CONNECTIONS PIDS...
  local key="$1" connections="$2"
  shift 2
  local before after out requests
  before="$(ticks_of "$@")"
  if [ -n "${account_url:-}" ]; then
    out="$(wrk -t"$wrk_threads" -c"$connections" -d"${duration}s" --latency "$account_url" 2>&1)"
  else
    out="$(wrk -t"$wrk_threads" -c"$connections" -d"${duration}s" --latency "$base" \
             -s "$here/wrk/leaderboard.lua" -- "$players" 2>&1)"
  fi
  after="$(ticks_of "$@")"
  requests="$(echo "$out" | awk '/requests in/ { print $1 }')"
  rate[$key]="$(echo "$out" | awk '/Requests\/sec/ { print int($2) }')"
  p99[$key]="$(echo "$out" | awk '$1 == "99%" { print $2 }')"
  cpu_per[$key]="$(awk -v t=$(( after - before )) -v hz="$hz" -v n="${requests:-0}" \
                   'BEGIN { printf "%.1f", (n > 0 ? t / hz * 1e6 / n : 0) }')"
  local errors
  errors="$(echo "$out" | awk '/Non-2xx|Socket errors/ { $1 = $1; print }' | tr '\n' ' ')"
  printf '%-34s %9s req/s  p99 %-8s  %6s us CPU/req %s\n' "$key" "${rate[$key]}" "${p99[$key]}" \
    "${cpu_per[$key]}" "$errors"
}

load_players() {
# The schema comes from the server itself; the players from one statement,
# spread like bench/server/load_players.py spreads them (a random league,
# random points in it and in the leagues below).
start_server
stop_server
psql -q -o /dev/null "$pg_base/$db" <<SQL
SELECT setseed(0.11);
INSERT INTO accounts (revision, device_id, public_id, game_id, cust_id, game_title, current_league,
  league_1, league_2, league_3, league_4, total_stars, league_level, sticker_ids, avatar_name,
  current_avatar, avatar_ids, bombs, rockets, hints, diamonds, wins, losses, created_at, updated_at)
SELECT nextval('account_revision'), 'load-' || i, 'p' || substr(md5(i::text), 1, 16), 'ntoft_vb_1',
  'nimbletoft', 'Verbora', l,
  CASE WHEN l >= 1 THEN floor(random() * 5001) ELSE 0 END,
  CASE WHEN l >= 2 THEN floor(random() * 5001) ELSE 0 END,
  CASE WHEN l >= 3 THEN floor(random() * 5001) ELSE 0 END,
  CASE WHEN l >= 4 THEN floor(random() * 5001) ELSE 0 END,
  1000, l * 10, '', 'Player' || (i % 1000), 'avatar_' || (i % 12 + 1), 'avatar_1',
  2, 2, 2, 1, 0, 0, 1700000000, 1700000000
FROM (SELECT i, 1 + floor(random() * 4)::int AS l FROM generate_series(0, $players - 1) AS i) AS s;
ANALYZE accounts;
SQL

}

echo "cores=$cores server_threads=$threads wrk_threads=$wrk_threads connections=\"$connection_counts\"" \
     "duration=${duration}s players=$players load_average=$(cut -d' ' -f1-3 /proc/loadavg)"

if part accounts; then
  start_server
  curl -s -X POST "$base/updatecoins.php" -d '{"game_id":"ntoft_vb_1","device_id":"bench-reader","total_stars":"1000"}' >/dev/null
  account_url="$base/getmultiplayerrecord.php?game_id=ntoft_vb_1&device_id=bench-reader"
  for c in $connection_counts; do measure "account read, SQLite, $c connections" "$c" "$server_pid"; done
  stop_server
  start_server --redis "redis://127.0.0.1:$redis_port"
  account_url="$base/getmultiplayerrecord.php?game_id=ntoft_vb_1&device_id=bench-reader"
  for c in $connection_counts; do measure "account read, SQLite --redis, $c connections" "$c" "$server_pid"; done
  stop_server
  for c in $connection_counts; do
    ours="account read, SQLite --redis, $c connections"
    peer="account read, SQLite, $c connections"
    echo "    account read, one SQLite node, $c conns: --redis ${rate[$ours]} req/s (p99 ${p99[$ours]}," \
         "${cpu_per[$ours]} us CPU/req), without ${rate[$peer]} req/s (p99 ${p99[$peer]}," \
         "${cpu_per[$peer]} us CPU/req), ratio" \
         "$(awk -v a="${rate[$ours]}" -v b="${rate[$peer]}" 'BEGIN { if (b > 0) printf "%.2f", a / b }')"
  done
  account_url=""
  redis-cli -p "$redis_port" flushall >/dev/null
fi

if part leaderboard; then
psql -q "$VERBORA_TEST_PG_URL" -c "CREATE DATABASE $db" >/dev/null
database=(--db "$pg_base/$db")
load_players
start_server
for c in $connection_counts; do measure "in-memory ranking, $c connections" "$c" "$server_pid"; done
stop_server

start_server --redis "redis://127.0.0.1:$redis_port"
grep -o 'msg=ranking_rebuilt players=[0-9]* ms=[0-9]*' "$work/server.err" | sed 's/^/    Redis built from the database: /' || true
redis-cli -p "$redis_port" config resetstat >/dev/null
for c in $connection_counts; do measure "through Redis, $c connections" "$c" "$server_pid" "$redis_pid"; done
stop_server
echo "    Redis memory: $(redis-cli -p "$redis_port" info memory | sed -n 's/^used_memory_human://p' | tr -d '\r')"
stats="$(redis-cli -p "$redis_port" info commandstats | tr -d '\r')"
echo "    Redis time per script call: $(echo "$stats" | sed -n 's/^cmdstat_evalsha:.*usec_per_call=\([0-9.]*\).*/\1 us/p')," \
     "script calls $(echo "$stats" | sed -n 's/^cmdstat_evalsha:calls=\([0-9]*\).*/\1/p')," \
     "top rows fetched (ZRANGE) $(echo "$stats" | sed -n 's/^cmdstat_zrange:calls=\([0-9]*\).*/\1/p') times"

echo
printf '%-58s | %9s | %8s | %8s | %9s | %8s | %8s | %5s\n' "figure" "redis" "p99" "CPU/req" "in-memory" "p99" "CPU/req" "ratio"
for c in $connection_counts; do
  ours="through Redis, $c connections"
  peer="in-memory ranking, $c connections"
  ratio="$(awk -v a="${rate[$ours]}" -v b="${rate[$peer]}" 'BEGIN { if (b > 0) printf "%.2f", a / b }')"
  printf '%-58s | %9s | %8s | %8s | %9s | %8s | %8s | %5s\n' \
    "leaderboard, random device, $players players, $c conns" "${rate[$ours]}" "${p99[$ours]}" \
    "${cpu_per[$ours]}" "${rate[$peer]}" "${p99[$peer]}" "${cpu_per[$peer]}" "$ratio"
done
fi
