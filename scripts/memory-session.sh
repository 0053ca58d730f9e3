#!/usr/bin/env bash
# Measures the game's resident memory over a long session as a player plays
# it: the program-level test MemorySession starts the game through its own
# start-up (headless, 1136x640) and visits the menu, the world map, a level of
# each of the five areas with the map between them, the kiosk with its shop
# and the homeland, twice round. It prints, after each scene, the resident
# memory (VmRSS), the peak so far (VmHWM), the textures the texture cache
# holds and the GL program states; the last line's peak is the session's.
# The test process holds the test harness and the local game server too, so
# its figures stand a little above the program's own.
#   scripts/memory-session.sh [REPORT_FILE]
# REPORT_FILE (default build/test/memory-session.txt) gets the table and the
# cache's textures at each step. Uses the test build (BUILD_DIR, default
# build/test), built here.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
BUILD="${BUILD_DIR:-$ROOT/build/test}"
REPORT="${1:-$BUILD/memory-session.txt}"
configure "$BUILD" Test
cmake --build "$BUILD" -j"${GX_JOBS:-3}" --target test_game_program
GX_MEMORY_REPORT="$REPORT" ctest --test-dir "$BUILD" -R 'MemorySession\.TwoRounds' --timeout 1200 \
  --output-on-failure > "$REPORT.log" 2>&1 || { tail -40 "$REPORT.log" >&2; exit 1; }
sed -n '/^after/,/^$/p' "$REPORT"
echo "memory-session: $REPORT"
