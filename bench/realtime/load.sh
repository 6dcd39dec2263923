#!/usr/bin/env bash
# verbora-realtime beside the bare Beast broadcast server, in one run with
# the same load client (bench/realtime/BaselineBench.cpp): relayed calls in
# rooms of four, fan-out latency at 2,500 rooms x 4, idle connections.
#   bench/realtime/load.sh [BUILD_DIR]     (default: build)
# About two minutes. Needs about 11,000 descriptors per process.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
cmake --build "$build" --target bench_realtime verbora-realtime bench-realtime-bare >/dev/null
ulimit -n "$(ulimit -Hn)"
if [ "$(ulimit -n)" != unlimited ] && [ "$(ulimit -n)" -lt 12000 ]; then
  echo "load.sh: needs 12000 descriptors, the hard limit is $(ulimit -n)" >&2
  exit 2
fi
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
exec "$build/bin/bench_realtime" --benchmark_filter='BesideBaseline' --benchmark_counters_tabular=true
