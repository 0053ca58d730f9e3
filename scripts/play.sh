#!/usr/bin/env bash
# Builds the game and starts it in a window (or headless with --headless).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
bash "$ROOT/scripts/setup.sh"
BUILD="${BUILD_DIR:-$ROOT/build/release}"
configure "$BUILD" Release
cmake --build "$BUILD" -j "$JOBS" --target game
exec "$BUILD/game" "$@"
