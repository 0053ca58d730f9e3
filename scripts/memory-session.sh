#!/usr/bin/env bash
# Measures the game's resident memory over a long session as a player plays
# it, then the game program's own peak in each kind of scene.
#
# 1. The program-level test MemorySession starts the game through its own
#    start-up (headless, 1136x640) and visits the menu, the world map, a level
#    of each of the five areas with the map between them, the kiosk with its
#    shop and the homeland, twice round. It prints, after each scene, the
#    resident memory (VmRSS), the peak so far (VmHWM), what of it the
#    program's files map, the heap in use, the heap's free blocks, the large
#    blocks mapped apart, the textures the texture cache holds and the GL
#    program states; the last line's peak is the session's. The test process
#    holds the test program and the local game server too: the first line
#    gives its resident memory before the game starts.
# 2. The game program itself (the Release build, build/release) runs headless
#    straight into a level of each area (2, 29, 93, 125, 66) for FRAMES frames
#    (default 900), and from its first start on a new data folder; each line is that process's own peak
#    (VmHWM), read from /proc while it runs. With the window session of 3.
#    the same runs follow in the program's own window on its X server: the
#    game's process alone, every frame drawn and shown as a player has it.
# 3. The session of 1. again in the program's own window on an X server
#    (Xvfb when no display is set), every frame drawn, its rounds repeated for
#    MINUTES of play (default 30; WINDOW=0 skips it).
# Every peak, the sessions' and the program's, must stay under LIMIT_MB
# (default 300): the script fails past it.
#   scripts/memory-session.sh [REPORT_FILE]
# REPORT_FILE (default build/test/memory-session.txt) gets the table, the
# cache's textures at each step and the program's peaks. Uses the test build
# (BUILD_DIR, default build/test) and the release build (RELEASE_DIR, default
# build/release), both built here.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
BUILD="${BUILD_DIR:-$ROOT/build/test}"
RELEASE="${RELEASE_DIR:-$ROOT/build/release}"
REPORT="${1:-$BUILD/memory-session.txt}"
FRAMES="${FRAMES:-900}"
MINUTES="${MINUTES:-30}"
LIMIT_MB="${LIMIT_MB:-300}"
configure "$BUILD" Test
cmake --build "$BUILD" -j"${GX_JOBS:-3}" --target test_game_program
session() { # session REPORT [ENV...]: the MemorySession cases, their table in REPORT
  local report="$1"
  shift
  env GX_MEMORY_REPORT="$report" GX_MEMORY_LIMIT_MB="$LIMIT_MB" "$@" \
    python3 "$ROOT/scripts/ctest-entry.py" "$BUILD" test_game_program:MemorySession > "$report.log" 2>&1 || {
    tail -40 "$report.log" >&2
    failed=1
  }
  sed -n '1,/^$/p' "$report" 2> /dev/null || true
}
# A session past the limit (or failing otherwise) fails the script at the
# end, after every figure has been measured.
failed=0
session "$REPORT"

# 3. The same session in a window, as a player has it: the program's own SDL
#    window on an X server (Xvfb when there is no display; WINDOW=0 skips
#    it), every frame drawn and shown.
if [ "${WINDOW:-1}" = "1" ]; then
  display="${DISPLAY:-}"
  xvfb_pid=""
  if [ -z "$display" ]; then
    command -v Xvfb > /dev/null || { echo "memory-session: no display and no Xvfb (apt-get install xvfb)" >&2; exit 1; }
    for n in $(seq 90 140); do
      [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
    done
    Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp > /dev/null 2>&1 &
    xvfb_pid=$!
    trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null' EXIT
    sleep 1
  fi
  echo "in a window (DISPLAY $display):"
  # SDL's window context through EGL, as the test's own (headless EGL)
  # context is: a GLX context made current beside it is refused.
  GX_CASE_TIMEOUT=$((MINUTES * 60 + 1200)) session "$REPORT.window" DISPLAY="$display" SDL_VIDEO_X11_FORCE_EGL=1 \
    GX_TEST_WINDOW=1 GX_TEST_DRAW_EVERY=1 GX_MEMORY_MINUTES="$MINUTES"
  [ -f "$REPORT.window" ] && cat "$REPORT.window" >> "$REPORT"
fi

# The program's own peak: VmHWM of the game process, polled until it ends.
configure "$RELEASE" Release
cmake --build "$RELEASE" -j"${GX_JOBS:-3}" --target game
program_peak() { # program_peak LABEL ARGS... (in a window on $window_display when it is set)
  local label="$1" data pid peak=0 value
  shift
  data="$(mktemp -d)"
  if [ -n "${window_display:-}" ]; then
    DISPLAY="$window_display" SDL_VIDEO_X11_FORCE_EGL=1 "$RELEASE/game" --data-dir "$data" --frames "$FRAMES" "$@" \
      > /dev/null 2>&1 &
  else
    GX_HEADLESS=1 "$RELEASE/game" --headless --data-dir "$data" --frames "$FRAMES" "$@" > /dev/null 2>&1 &
  fi
  pid=$!
  while kill -0 "$pid" 2> /dev/null; do
    value="$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2> /dev/null || true)"
    [ -n "$value" ] && peak="$value"
    sleep 0.2
  done
  wait "$pid" || true
  rm -rf "$data"
  printf '%-22s %9.1f\n' "$label" "$(echo "$peak / 1024" | bc -l)"
}
program_peaks() { # program_peaks TITLE
  echo
  printf '%-22s %9s\n' "$1" "peak MB"
  program_peak "first start"
  for level in 2 29 93 125 66; do program_peak "level $level" --level "$level"; done
}
window_display=""
program_peaks "game program" | tee -a "$REPORT"
if [ -n "${display:-}" ]; then
  window_display="$display"
  program_peaks "game program, window" | tee -a "$REPORT"
fi
echo "memory-session: $REPORT"
# (The sessions' own peaks are held by the test, which fails past LIMIT_MB.)
awk -v limit="$LIMIT_MB" '/^game program/ { on = 1; next } on && NF && $NF + 0 > limit { bad = 1 }
  END { exit bad }' "$REPORT" || { echo "memory-session: a program peak is over $LIMIT_MB MB" >&2; failed=1; }
exit "$failed"
