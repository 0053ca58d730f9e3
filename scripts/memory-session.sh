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
#    program states. The test process holds the test program and the local
#    game server too: the first line gives its resident memory before the
#    game starts, and the game's share of the peak is the peak less that.
#    (TEST_SESSION=0 skips it.)
# 2. A player's session of the game program itself, in its own window, for
#    MINUTES of play (default 30; WINDOW=0 skips it): see below.
# 3. The game program itself runs headless straight into a level of each
#    area (2, 29, 93, 125, 66) for FRAMES frames (default 900), and from its
#    first start on a new data folder; then the same runs in its window. Each
#    line is that process's own peak (VmHWM), read from /proc while it runs.
#    (PROGRAM_PEAKS=0 skips them.)
# Every peak, the game's share of the test session's and the program's own,
# must stay under LIMIT_MB (default 300): the script fails past it, once
# every figure has been measured.
#   scripts/memory-session.sh [REPORT_FILE]
# REPORT_FILE (default build/test/memory-session.txt) gets the tables, the
# cache's textures at each step and the program's peaks. Uses the test build
# (BUILD_DIR, default build/test) and the release build (RELEASE_DIR, default
# build/release), both built here; GAME names another build's program to
# measure instead.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
BUILD="${BUILD_DIR:-$ROOT/build/test}"
RELEASE="${RELEASE_DIR:-$ROOT/build/release}"
REPORT="${1:-$BUILD/memory-session.txt}"
FRAMES="${FRAMES:-900}"
MINUTES="${MINUTES:-30}"
LIMIT_MB="${LIMIT_MB:-300}"
if [ "${TEST_SESSION:-1}" = "1" ]; then
  configure "$BUILD" Test
  cmake --build "$BUILD" -j"${GX_JOBS:-3}" --target test_game_program
fi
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
[ "${TEST_SESSION:-1}" = "1" ] && session "$REPORT"

# 2. A player's session of the game program itself (the Release build), in
#    its own window on an X server (Xvfb when no display is set; WINDOW=0
#    skips it), one process for MINUTES of play, acted on only as a player
#    acts, through xdotool's keys and clicks, on a new player's data folder.
#    The program starts straight into level FIRST_LEVEL (default 66, the
#    lagoon, the largest sheets); each level is played with the keys (run
#    right, jump, shoot, bait, catch), paused and left for the world map by
#    the pause menu's button; on the map its talk is tapped through, the
#    droid that shows its find (its red ribbon, found in a screenshot of the
#    window by scripts/find-ribbon.py) is tapped and its popup's button
#    starts the next hunt. A level that ends before its pause leads to the
#    kiosk instead: the player closes the window and starts the program
#    again on the same data folder, into the next area's level. Each
#    process's VmHWM is read from /proc while it runs; REPORT_FILE.player
#    logs each step with the resident memory then.
#    Everything the program wrote on its standard output is kept
#    (REPORT_FILE.stdout): the player asked for nothing, so a line there
#    fails the script, as a peak past LIMIT_MB or a session that never got
#    back into a level does.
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
  for tool in xdotool import; do
    command -v "$tool" > /dev/null || { echo "memory-session: no $tool (scripts/setup.sh installs it)" >&2; exit 1; }
  done
fi

# GAME names another build's program (its resources beside it) to measure
# instead of the one built here.
if [ -z "${GAME:-}" ]; then
  configure "$RELEASE" Release
  cmake --build "$RELEASE" -j"${GX_JOBS:-3}" --target game
  GAME="$RELEASE/game"
fi

# Positions in the window at its default 1136x640: the pause menu's "leave
# the level" button, the droid popup's start button, a clear spot of the map
# (its talk is tapped through there), and the droid's body below its ribbon.
LEAVE_AT="433 538"
START_AT="568 550"
CLEAR_AT="568 260"
DROID_BELOW_RIBBON=75

# kB of a /proc/PID/status field.
status_kb() { awk -v f="$2:" '$1 == f {print $2}' "/proc/$1/status" 2> /dev/null || true; }

player_session() { # player_session: the table of steps
  local data pid window start sitting_start sitting=0 hunts=0 longest=0 peak xy first
  local levels=("${FIRST_LEVEL:-66}" 2 29 93 125)
  data="$(mktemp -d)"
  export DISPLAY="$display"
  : > "$REPORT.stdout"
  : > "$REPORT.stderr"
  start=$SECONDS
  step() { printf '%7d  %-34s %9.1f %9.1f\n' $((SECONDS - start)) "$1" "$(echo "0$(status_kb "$pid" VmRSS) / 1024" | bc -l)" \
    "$(echo "0$(status_kb "$pid" VmHWM) / 1024" | bc -l)"; }
  at() { xdotool mousemove --window "$window" $1; }
  printf '%7s  %-34s %9s %9s\n' "second" "step" "RSS MB" "peak MB"
  # A sitting: one process, from its start in a level for as long as the
  # player finds the way from the map back into a level. A level that ended
  # before its pause (its zombies caught or gone) leads to its results and
  # the kiosk instead: the player then closes the window and starts the
  # program again on the same data, in the next area's level.
  while [ $SECONDS -lt $((start + MINUTES * 60)) ]; do
    first="${levels[sitting % ${#levels[@]}]}"
    sitting=$((sitting + 1))
    SDL_VIDEO_X11_FORCE_EGL=1 "$GAME" --data-dir "$data" --level "$first" >> "$REPORT.stdout" 2>> "$REPORT.stderr" &
    pid=$!
    sitting_start=$SECONDS
    (
      while kill -0 "$pid" 2> /dev/null; do
        value="$(status_kb "$pid" VmHWM)"
        [ -n "$value" ] && echo "$value" > "$REPORT.peak.$sitting"
        sleep 0.2
      done
    ) &
    window="$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" 2> /dev/null | head -1 || true)"
    if [ -z "$window" ]; then
      echo "memory-session: the program opened no window" >&2
      kill -TERM "$pid" 2> /dev/null || true
      break
    fi
    step "sitting $sitting: level $first"
    while [ $SECONDS -lt $((start + MINUTES * 60)) ] && kill -0 "$pid" 2> /dev/null; do
      # The level: loaded, played, paused and left for the map. (The keys
      # go where the pointer is: no window manager gives the focus.)
      at "$CLEAR_AT"
      sleep "${LOAD_SECONDS:-12}"
      step "level"
      local until=$((SECONDS + ${PLAY_SECONDS:-30}))
      while [ $SECONDS -lt $until ] && kill -0 "$pid" 2> /dev/null; do
        xdotool keydown d
        sleep 1.2
        xdotool key space
        sleep 0.4
        xdotool keyup d key f
        sleep 0.5
        xdotool key b key j
        sleep 0.5
      done
      step "level played"
      xdotool key p
      sleep 2
      at "$LEAVE_AT" && xdotool click 1
      sleep "${MAP_SECONDS:-10}"
      step "map"
      # Its talk tapped through, then the droid with its find.
      for _ in 1 2 3 4 5 6; do
        at "$CLEAR_AT" && xdotool click 1
        sleep 1.5
      done
      xy=""
      for _ in $(seq 1 10); do
        xy="$(import -display "$display" -window "$window" -depth 8 ppm:- 2> /dev/null |
          python3 "$ROOT/scripts/find-ribbon.py" || true)"
        [ -n "$xy" ] && break
        sleep 2
      done
      if [ -z "$xy" ]; then
        step "no droid with its find: closed"
        break
      fi
      set -- $xy
      at "$1 $(($2 + DROID_BELOW_RIBBON))" && xdotool click 1
      sleep 2
      at "$START_AT" && xdotool click 1
      hunts=$((hunts + 1))
      step "hunt $hunts started"
    done
    kill -TERM "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    sleep 0.5
    [ $((SECONDS - sitting_start)) -gt "$longest" ] && longest=$((SECONDS - sitting_start))
  done
  rm -rf "$data"
  peak="$(cat "$REPORT".peak.* 2> /dev/null | sort -n | tail -1)"
  rm -f "$REPORT".peak.*
  echo "hunts started from the map: $hunts, in $sitting sittings (the longest $longest seconds)"
  [ "$hunts" -gt 0 ] || echo "memory-session: the player never got back into a level" >&2
  printf 'player session peak: %.1f MB over %d seconds\n' "$(echo "0$peak / 1024" | bc -l)" $((SECONDS - start))
}

if [ "${WINDOW:-1}" = "1" ]; then
  echo "a player's session of the game program, in its window (DISPLAY $display), $MINUTES minutes:"
  player_session | tee "$REPORT.player"
  grep -q '^hunts started from the map: [1-9]' "$REPORT.player" || failed=1
  awk -v limit="$LIMIT_MB" '/^player session peak:/ { exit $4 + 0 > limit }' "$REPORT.player" ||
    { echo "memory-session: the player session's peak is over $LIMIT_MB MB" >&2; failed=1; }
  lines=$(wc -l < "$REPORT.stdout")
  echo "lines the program printed on its standard output: $lines"
  if [ "$lines" -gt 0 ]; then
    sed 's/^\[[^]]*\] //' "$REPORT.stdout" | sort | uniq -c | sort -rn | head -20 >&2
    echo "memory-session: the program printed on its standard output what the player did not ask for" >&2
    failed=1
  fi
  { echo; cat "$REPORT.player"; } >> "$REPORT"
fi

# The program's own peak in each kind of scene: VmHWM of the game process,
# polled until it ends.
program_peak() { # program_peak LABEL ARGS... (in a window on $window_display when it is set)
  local label="$1" data pid peak=0 value
  shift
  data="$(mktemp -d)"
  if [ -n "${window_display:-}" ]; then
    DISPLAY="$window_display" SDL_VIDEO_X11_FORCE_EGL=1 "$GAME" --data-dir "$data" --frames "$FRAMES" "$@" \
      > /dev/null 2>&1 &
  else
    GX_HEADLESS=1 "$GAME" --headless --data-dir "$data" --frames "$FRAMES" "$@" > /dev/null 2>&1 &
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
[ "${PROGRAM_PEAKS:-1}" = "1" ] || exit "$failed"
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
