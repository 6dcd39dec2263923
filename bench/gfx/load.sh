#!/usr/bin/env bash
# The game at rest in a real window, as `./verbora bench load` runs it beside
# the servers' figures: a level open with nothing touched, and Home, each
# against its target (under 10% of a core, under 150 MiB at the peak).
# There is no peer: the figure is the game's own cost while a player looks
# at the screen. One content set (verbora-content --seed 7) serves both runs.
#
#   bench/gfx/load.sh [BUILD_DIR]            (default build)
#   MEASURE=10 bench/gfx/load.sh build
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-build}"
bin="$root/$build/bin"
[ -x "$bin/verbora-content" ] || { echo "build $bin/verbora-content first" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bin/verbora-content" --out "$work/content" --seed 7 >/dev/null

echo "| screen at rest | process CPU | main thread | peak MiB | targets |"
echo "|---|---|---|---|---|"
# value KEY: KEY's figure in window.sh's line.
value() { echo "$line" | sed -n "s/.* $1=\([0-9.]*\).*/\1/p"; }
for screen in level home; do
  line="$(CONTENT="$work/content" MEASURE="${MEASURE:-10}" "$root/bench/gfx/window.sh" "$build" "$screen" |
    grep '^screen=')"
  echo "| $screen | $(value process_cpu)% | $(value main_thread_cpu)% | $(value peak_rss_mib) | < 10%, < 150 MiB |"
done
