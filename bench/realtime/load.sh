#!/usr/bin/env bash
# verbora-realtime beside the bare Beast broadcast server, in one run with
# the same load client (bench/realtime/BaselineBench.cpp): relayed calls in
# rooms of four, fan-out latency at 100, 1,000 and 2,500 rooms x 4, idle
# connections.
#   bench/realtime/load.sh [BUILD_DIR] [--pin]     (default: build)
# --pin puts the server under test on cores 0-3 and the load client on the
# next 8 (taskset), so that the two never compete for a core; on a shared
# machine other work still may. About three minutes. Needs about 11,000
# descriptors per process.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build=build
pin=0
for arg in "$@"; do
  case "$arg" in
    --pin) pin=1 ;;
    -*) echo "load.sh: unknown option $arg" >&2; exit 2 ;;
    *) build="$arg" ;;
  esac
done
case "$build" in /*) ;; *) build="$root/$build" ;; esac
cmake --build "$build" --target bench_realtime verbora-realtime bench-realtime-bare >/dev/null
ulimit -n "$(ulimit -Hn)"
if [ "$(ulimit -n)" != unlimited ] && [ "$(ulimit -n)" -lt 12000 ]; then
  echo "load.sh: needs 12000 descriptors, the hard limit is $(ulimit -n)" >&2
  exit 2
fi
threads="${VERBORA_BENCH_CLIENT_THREADS:-8}"
run=("$build/bin/bench_realtime" --benchmark_filter='BesideBaseline' --benchmark_counters_tabular=true)
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); load client threads: $threads"
if [ "$pin" = 1 ]; then
  if [ "$(nproc)" -lt $((4 + threads)) ]; then
    echo "load.sh: --pin needs $((4 + threads)) cores, this machine has $(nproc)" >&2
    exit 2
  fi
  echo "pinned: server on cores 0-3, load client on cores 4-$((3 + threads))"
  export VERBORA_BENCH_SERVER_CPUS=0-3
  exec taskset -c "4-$((3 + threads))" "${run[@]}"
fi
exec "${run[@]}"
