#!/usr/bin/env bash
# The cluster beside its peers, in one run, through the balancer that
# `./verbora cluster up` ships (scripts/cluster-haproxy.cfg):
#   account read   a random player's record through HAProxy to two
#                  verbora-server nodes, against one node behind the same
#                  HAProxy (what adding a node buys)
#   coin add       a fresh Idempotency-Key per request (as the game sends it)
#                  through HAProxy to two nodes, against bare_coin_loop (per add
#                  one transaction of INSERT INTO idempotency_keys and UPDATE
#                  accounts) with the same total of database connections;
#                  and the same adds straight to the two nodes (no balancer)
# Both nodes and the bare loop use one durable PostgreSQL (fsync=on,
# synchronous_commit=on) that the script starts on cores of its own, or the
# one PG_URL names (a database of their own each), and Redis when the server
# takes --redis. The bare loop runs on the two nodes' cores, so both sides
# have the same cores and the same database connections. After the keyed run
# the stored totals are checked against wrk's count. Short fixed durations;
# loopback only.
#
#   source scripts/start-services
#   bench/cluster/load.sh [BUILD_DIR]        (default build; ./verbora bench load cluster)
#   DURATION=5 ROUNDS=3 NODE_THREADS=2 BALANCER_THREADS=3 CONNECTIONS=64 CLIENTS=64 bench/cluster/load.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/bench/common.sh"
build="${1:-build}"
bin="$root/$build/bin"
duration="${DURATION:-5}"
node_threads="${NODE_THREADS:-2}"
connections="${CONNECTIONS:-64}"
wrk_threads="${WRK_THREADS:-3}"
# Clients sending coin adds (wrk connections); CLIENTS above CONNECTIONS
# keeps requests waiting at the nodes, as players outnumbering a pool do.
clients="${CLIENTS:-$connections}"
balancer_threads="${BALANCER_THREADS:-3}"
# Coin adds go to a random one of DEVICES players on both sides: 64 makes
# most adds meet another write to the same row (across the two nodes, too);
# DEVICES_APART players (6,400) are the same run with the players apart.
devices="${DEVICES:-64}"
devices_apart="${DEVICES_APART:-6400}"
wrk_dir="$root/bench/server/wrk"

for tool in verbora-server bare_coin_loop; do
  [ -x "$bin/$tool" ] || { echo "build $bin/$tool first" >&2; exit 1; }
done
command -v wrk >/dev/null || { echo "wrk is needed (scripts/install-deps)" >&2; exit 1; }
haproxy_bin="$(command -v haproxy || echo /usr/sbin/haproxy)"
[ -x "$haproxy_bin" ] || { echo "haproxy is needed (scripts/install-deps)" >&2; exit 1; }

needed=$(( 2 * node_threads + balancer_threads + wrk_threads ))
[ "$needed" -le "$(nproc)" ] || { echo "needs $needed cores (NODE_THREADS, BALANCER_THREADS, WRK_THREADS)" >&2; exit 1; }

work="$(mktemp -d)"
pids=()
source "$root/bench/server/durable_pg.sh"
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  for side in cluster bare; do
    [ -n "${PG_URL:-}" ] && psql -q "$PG_URL" -c "DROP DATABASE IF EXISTS verbora_bench_${side}_$$ WITH (FORCE)" \
      >/dev/null 2>&1 || true
  done
  stop_durable_pg
  rm -rf "$work"
}
trap cleanup EXIT

# The database gets the cores left after the nodes, the balancer and wrk.
on_pg=()
[ "$needed" -lt "$(nproc)" ] && on_pg=(taskset -c "$needed-$(( $(nproc) - 1 ))")
if [ -z "${PG_URL:-}" ]; then
  start_durable_pg "$connections" || exit 1
fi

pg_base="${PG_URL%/*}"
for side in cluster bare; do
  psql -q "$PG_URL" -c "CREATE DATABASE verbora_bench_${side}_$$" >/dev/null
done
db="$pg_base/verbora_bench_cluster_$$"
redis_flags=()
if [ -n "${VERBORA_TEST_REDIS_URL:-}" ] && "$bin/verbora-server" --help | grep -q -- '--redis '; then
  redis_flags=(--redis "$VERBORA_TEST_REDIS_URL")
fi

# cores_of N: the CPU list of node N (1, 2), the balancer (3) and wrk (4),
# NODE_THREADS cores for each node and the balancer, WRK_THREADS for wrk.
cores_of() {
  local first=$(( ($1 - 1) * node_threads )) count="$node_threads"
  [ "$1" = 3 ] && count="$balancer_threads"
  [ "$1" = 4 ] && { first=$(( 2 * node_threads + balancer_threads )); count="$wrk_threads"; }
  echo "$first-$(( first + count - 1 ))"
}

# start_node N: node N on its own port, half of the keyed run's database
# connections each; its port in node_port[N].
declare -A node_port node_pid
start_node() {
  local out="$work/node$1.out"
  # wrk is one address sending far more than any player; the per-address
  # limits are lifted so the benchmark measures the nodes, not the limiter.
  # Each node is held to cores of its own (I/O threads and database workers
  # alike), as it would be to its own machine; one node's figure is then what
  # one node can do, not what the whole machine can.
  taskset -c "$(cores_of "$1")" \
  "$bin/verbora-server" --port 0 --host 127.0.0.1 --threads "$node_threads" --access-log 0 \
    --data "$work/node$1" --allow-empty-content --db "$db" --db-pool $((connections / 2)) \
    "${redis_flags[@]}" --trusted-proxies 127.0.0.1 \
    --registrations-per-minute 0 --writes-per-second 0 >"$out" 2>"$work/node$1.err" &
  pids+=($!)
  node_pid[$1]=$!
  node_port[$1]="$(listening_port "$out" 300)"
  [ -n "${node_port[$1]}" ] || { echo "node $1 did not start:"; tail -5 "$work/node$1.err"; exit 1; }
}

# balancer NODES: HAProxy from the cluster's configuration in front of node 1
# (NODES=1) or nodes 1 and 2; its address in $entry.
haproxy_pid=""
balancer() {
  [ -n "$haproxy_pid" ] && { kill "$haproxy_pid"; wait "$haproxy_pid" 2>/dev/null || true; }
  local port
  port="$(free_port)"
  sed -e "s/@HTTP_PORT@/$port/; s/@REALTIME_PORT@/$(free_port)/; s|@STATE@|$work|" \
    -e "s/@SERVER1@/127.0.0.1:${node_port[1]}/; s/@SERVER2@/127.0.0.1:${node_port[2]}/" \
    -e "s/@REALTIME1@/127.0.0.1:$(free_port)/; s/@REALTIME2@/127.0.0.1:$(free_port)/" \
    "$root/scripts/cluster-haproxy.cfg" >"$work/haproxy.cfg"
  [ "$1" = 1 ] && sed -i '/server server2 /d' "$work/haproxy.cfg"
  # The balancer gets threads of its own, as it would get a machine of its
  # own; the same count for one node and for two.
  sed -i "s/^global$/global\n    nbthread $balancer_threads/" "$work/haproxy.cfg"
  taskset -c "$(cores_of 3)" "$haproxy_bin" -db -f "$work/haproxy.cfg" >"$work/haproxy.log" 2>&1 &
  haproxy_pid=$!
  pids+=("$haproxy_pid")
  entry="http://127.0.0.1:$port"
  for _ in $(seq 1 100); do
    curl -fs --max-time 2 -o /dev/null "$entry/healthz" && return 0
    sleep 0.1
  done
  echo "HAProxy did not answer:"; cat "$work/haproxy.log"; exit 1
}

declare -A rate
# measure KEY URL [wrk args...]: one wrk run; also prints the cores each
# node and the balancer used meanwhile, which says which side was the limit.
measure() {
  local key="$1" out n1 n2 hb
  shift
  local database=() db0
  # The database's processes (its backends are the nodes' pooled
  # connections, open for the whole run), when it is the script's own.
  if [ -n "$pg_started" ]; then
    database=("$(head -1 "$work/pg/postmaster.pid")")
    mapfile -t -O 1 database < <(pgrep -P "${database[0]}")
  fi
  n1="$(ticks_of "${node_pid[1]}")"; n2="$(ticks_of "${node_pid[2]}")"; hb="$(ticks_of "$haproxy_pid")"
  db0="$(ticks_of "${database[@]}")"
  out="$(taskset -c "$(cores_of 4)" wrk -t"$wrk_threads" -c"${wrk_connections:-$connections}" -d"${duration}s" --latency "$@")"
  # cores_since TICKS PID...: the cores PID... used on average since TICKS.
  cores_since() {
    awk -v a="$1" -v b="$(ticks_of "${@:2}")" -v d="$duration" 'BEGIN { printf "%.1f", (b - a) / 100 / d }'
  }
  cores="node1 $(cores_since "$n1" "${node_pid[1]}") node2 $(cores_since "$n2" "${node_pid[2]}")"
  cores+=" balancer $(cores_since "$hb" "$haproxy_pid")"
  [ -n "$pg_started" ] && cores+=" database $(cores_since "$db0" "${database[@]}")"
  rate[$key]="$(echo "$out" | awk '/Requests\/sec/ {printf "%d", $2}')"
  local p99
  p99="$(echo "$out" | awk '$1 == "99%" {print $2}')"
  local errors
  errors="$(echo "$out" | grep -E 'Non-2xx|Socket errors' || true)"
  printf '%-40s %9s req/s  p99 %-8s cores: %s %s\n' "$key" "${rate[$key]}" "$p99" "$cores" "$errors"
  last_count="$(echo "$out" | awk '/requests in/ {print $1}')"
}

echo "cores=$(nproc) node_threads=$node_threads balancer_threads=$balancer_threads connections=$connections clients=$clients wrk_threads=$wrk_threads" \
  "duration=${duration}s load=$(cut -d' ' -f1 /proc/loadavg)" \
  "fsync=$(psql -tA "$PG_URL" -c 'SHOW fsync') synchronous_commit=$(psql -tA "$PG_URL" -c 'SHOW synchronous_commit')" \
  "redis=${redis_flags[1]:-none}"
start_node 1
start_node 2
# The players, registered through node 1 (16 at a time).
most=$(( devices > devices_apart ? devices : devices_apart ))
seq 0 $((most - 1)) | xargs -P 16 -I{} curl -s -o /dev/null -X POST \
  "http://127.0.0.1:${node_port[1]}/updatecoins.php" -d '{"device_id":"bench-{}","total_stars":"1000"}'
# Account reads of a random one of the players (one player's reads all go
# to the node the balancer keeps it on).
reads=(-s "$wrk_dir/account.lua" -- "$most")

measure "account read, one node, direct" "http://127.0.0.1:${node_port[1]}" "${reads[@]}"
# read_pair ROUND: one node and two behind the balancer, back to back, the
# order swapped every round; leaves the balancer in front of both nodes.
read_pair() {
  if (( $1 % 2 )); then
    balancer 1; measure "account read, one node" "$entry" "${reads[@]}"
    balancer 2; measure "account read, two nodes" "$entry" "${reads[@]}"
  else
    balancer 2; measure "account read, two nodes" "$entry" "${reads[@]}"
    balancer 1; measure "account read, one node" "$entry" "${reads[@]}"
    balancer 2
  fi
}

# keyed_run KEY DEVICES: keyed coin adds through the balancer, then the
# stored totals against wrk's count (the adds in flight when wrk stopped may
# or may not have landed).
stored() { psql -tA "$db" -c "SELECT COALESCE(SUM(total_stars - 1000), 0) FROM accounts WHERE device_id LIKE 'bench-%'"; }
keyed_run() {
  local before applied
  before="$(stored)"
  wrk_connections="$clients" measure "$1" "$entry" -s "$wrk_dir/coins_keyed.lua" -- "$2"
  applied=$(( $(stored) - before ))
  echo "    applied=$applied answered=$last_count difference=$((applied - last_count)) (0..$clients expected)"
}

# The same adds (players apart) sent straight to the two nodes, half the
# clients and half the players each (each player on one node, as the
# balancer keeps them), without the balancer: what the nodes and the
# database reach on their own, which says how much of the gap to the bare
# loop is the balancer's path.
straight_run() {
  local half total=0 waiting=() share=$(( devices_apart / 2 ))
  for half in 1 2; do
    taskset -c "$(cores_of 4)" wrk -t$(( (wrk_threads + 1) / 2 )) -c$(( clients / 2 )) -d"${duration}s" \
      -s "$wrk_dir/coins_keyed.lua" "http://127.0.0.1:${node_port[$half]}" -- "$share" $(( (half - 1) * share )) \
      >"$work/straight$half.txt" &
    waiting+=($!)
  done
  wait "${waiting[@]}"
  for half in 1 2; do
    total=$(( total + $(awk '/Requests\/sec/ {printf "%d", $2}' "$work/straight$half.txt") ))
  done
  rate[$1]="$total"
  printf '%-40s %9s req/s\n' "$1" "$total"
}

# bare_run KEY DEVICES: the bare loop on the two nodes' cores (idle
# meanwhile: their pools stay open and unused, and the database takes both
# sets of connections), on a fresh database each time.
bare_run() {
  local out
  psql -q "$PG_URL" -c "DROP DATABASE IF EXISTS verbora_bench_bare_$$ WITH (FORCE)" >/dev/null
  psql -q "$PG_URL" -c "CREATE DATABASE verbora_bench_bare_$$" >/dev/null
  out="$(taskset -c "0-$(( 2 * node_threads - 1 ))" "$bin/bare_coin_loop" --pg "$pg_base/verbora_bench_bare_$$" \
    --connections "$connections" --devices "$2" --seconds "$duration")"
  rate[$1]="$(echo "$out" | sed -n 's/.*adds_per_s=\([0-9]*\).*/\1/p')"
  printf '%-40s %9s adds/s  (%s)\n' "$1" "${rate[$1]}" "$(echo "$out" | grep -o 'cpu_us_per_add=.*')"
}

# The shared disk's flush times move the database's ceiling by up to 2x
# within minutes (and the shared machine's load moves the reads), so one run
# of each side, a minute apart, compares two different machines. Instead
# each round measures each figure and its peer back to back, the order
# swapped every round (so a drift favours neither side), and the table gives
# each ratio's median over the rounds with its range.
rounds="${ROUNDS:-3}"
# Per comparison, the cluster's and the peer's rate of each round.
declare -A cluster_rates peer_rates
keep() { cluster_rates[$1]+="${rate[$2]} "; peer_rates[$1]+="${rate[$3]} "; }
for round in $(seq 1 "$rounds"); do
  echo "-- round $round of $rounds"
  read_pair "$round"
  for devices_now in "$devices" "$devices_apart"; do
    suffix=""
    [ "$devices_now" = "$devices_apart" ] && suffix=", apart"
    if (( round % 2 )); then bare_run "bare$suffix" "$devices_now"; fi
    keyed_run "keyed coin add, two nodes$suffix" "$devices_now"
    if [ -n "$suffix" ]; then straight_run "keyed coin add, two nodes, straight"; fi
    if ! (( round % 2 )); then bare_run "bare$suffix" "$devices_now"; fi
  done
  keep reads "account read, two nodes" "account read, one node"
  keep near "keyed coin add, two nodes" bare
  keep apart "keyed coin add, two nodes, apart" "bare, apart"
  keep straight "keyed coin add, two nodes, straight" "bare, apart"
done

# summary KEY: the median of the rounds' ratios and their range, then the
# rates of the round with the median ratio, as one table row's last cells.
summary() {
  paste <(tr ' ' '\n' <<<"${cluster_rates[$1]}") <(tr ' ' '\n' <<<"${peer_rates[$1]}") |
    awk 'NF == 2 && $2 > 0 { print $1 / $2, $1, $2 }' | sort -g |
    awk '{ r[NR] = $1; c[NR] = $2; p[NR] = $3 }
         END { m = int((NR + 1) / 2)
               printf "%d/s | %d/s | **%.2f** (%.2f-%.2f over %d rounds) |", c[m], p[m], r[m], r[1], r[NR], NR }'
}

echo
echo "| figure | cluster | peer | ratio |"
echo "|---|---|---|---|"
echo "| account read through HAProxy, two nodes vs one node | $(summary reads)"
echo "| keyed coin add through HAProxy, two nodes vs bare loop ($connections connections, $devices players) | $(summary near)"
echo "| the same, $devices_apart players | $(summary apart)"
echo "| the same, straight to the two nodes (no balancer) | $(summary straight)"
