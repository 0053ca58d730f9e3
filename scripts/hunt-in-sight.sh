#!/usr/bin/env bash
# Looks at every level a droid's hunt opens, in the four window sizes, and
# prints for each world and size how many looks found a hole, a zombie or the
# ground they stand on under a control.
#
# The program-level test HuntInSightEveryLevel opens each world's levels in
# turn (as --level opens them, each from the same seed) and looks at what is
# drawn every few frames while the controls come in, the hunter walks along
# the level, stands and turns back. CI runs each size on every fourth level
# of a world (the four sizes between them on all of its levels); this runs
# every level at every size:
#   scripts/hunt-in-sight.sh
# PARALLEL (default 3) runs that many of ctest's entries at once. Uses the
# test build (BUILD_DIR, default build/test), built here.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
BUILD="${BUILD_DIR:-$ROOT/build/test}"
PARALLEL="${PARALLEL:-3}"
configure "$BUILD" Test > /dev/null
cmake --build "$BUILD" -j"${GX_JOBS:-3}" --target test_game_program > /dev/null
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
status=0
GX_CASE_TIMEOUT=7200 GX_HUNT_SIGHT_EVERY_SIZE=1 ctest --test-dir "$BUILD" -R 'HuntInSightEveryLevel' \
  -j"$PARALLEL" --timeout 7200 -V > "$out/log" 2>&1 || status=$?
# (a case that fails is run once more on its own: its lines are given once)
grep -hoE '(level [0-9]+: [0-9]+ of [0-9]+ looks.*|[A-Za-z]+ at [0-9]+x[0-9]+:)$' "$out/log" | awk '!seen[$0]++'
if [ "$status" -ne 0 ]; then
  echo "something lay under a control (or a case failed): the lines above say where"
  exit 1
fi
echo "nothing hunted lay under a control"
