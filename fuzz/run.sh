#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan+UBSan) in build-fuzz/ and
# runs them on their seed corpora and dictionaries.
#   fuzz/run.sh [TARGET] [--seconds N] [--strict]
# TARGET is one of json_records, content_document, http_request,
# realtime_frame (default: each in turn). New inputs go to
# build-fuzz/corpus/TARGET, never into the seeds in fuzz/corpus/; a crash is
# saved under build-fuzz/artifacts/ and makes the exit status 1. Without
# clang the run is skipped with a message and exit status 0.
# --strict also stops at out-of-range float-to-int conversions (a separate
# build, build-fuzz-strict/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
targets=(json_records content_document http_request realtime_frame)
selected=()
seconds=60
strict=0
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --seconds=*) seconds="${1#*=}"; shift ;;
    --strict) strict=1; shift ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *)
      if [[ " ${targets[*]} " != *" $1 "* ]]; then
        echo "fuzz: unknown target $1 (one of: ${targets[*]})" >&2
        exit 2
      fi
      selected+=("$1"); shift ;;
  esac
done
[ ${#selected[@]} -eq 0 ] && selected=("${targets[@]}")

if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: SKIPPED, clang is not installed (scripts/install-deps installs it)"
  exit 0
fi

dir="$root/build-fuzz"
options=(-DVERBORA_FUZZ=ON -DVERBORA_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "$strict" = 1 ]; then
  dir="$root/build-fuzz-strict"
  options+=(-DVERBORA_FUZZ_FLOAT_CAST=ON)
fi
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja "${launcher[@]}" "${options[@]}" >/dev/null
fi
cmake --build "$dir" -j "${VERBORA_JOBS:-$(nproc)}" --target "${selected[@]/#/fuzz_}"

status=0
for target in "${selected[@]}"; do
  corpus="$dir/corpus/$target"
  artifacts="$dir/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  echo "== fuzz $target for ${seconds}s"
  # A stuck input is a finding too (-timeout); the overall time is bounded
  # by -max_total_time, and by a kill a little after it.
  if ! ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      timeout --kill-after=10 $((seconds + 30)) \
      "$dir/bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -dict="$root/fuzz/dict/$target.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
      "$corpus" "$root/fuzz/corpus/$target" > "$dir/$target.log" 2>&1; then
    echo "fuzz $target: FAILED, see $dir/$target.log and $artifacts/"
    grep -E "ERROR|runtime error|SUMMARY" "$dir/$target.log" | head -5 || true
    status=1
  else
    grep -E "stat::number_of_executed_units|Done " "$dir/$target.log" | head -2 || true
  fi
done
exit $status
