#!/usr/bin/env bash
# Builds everything and runs every test. Used by CI as it stands.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
bash "$ROOT/scripts/setup.sh"
BUILD="${BUILD_DIR:-$ROOT/build/test}"
# Optimised with assertions on (the Test build type): the tests run several
# times faster than at -O0 and still stop at a broken rule.
configure "$BUILD" Test
cmake --build "$BUILD" -j "$JOBS"
cd "$BUILD"
# GL tests share the machine's cores; run a few processes at a time.
ctest --output-on-failure -j "$JOBS" --timeout 900
