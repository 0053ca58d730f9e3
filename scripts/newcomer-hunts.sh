#!/usr/bin/env bash
# Plays a newcomer's first five hunts with each of ten seeds and prints the
# zombies caught in each hunt, seed by seed.
#
# The program-level test NewcomerHunts starts the game from a first launch
# (headless, 1136x640), plays the lessons as their hints lead and then the
# first five hunts the world map gives, by the README's "How to play" and by
# what the screen shows alone. Each seed (GX_SEED, the game's one seeded
# generator) gives other levels and other zombies; the test holds when the
# five hunts of a seed catch 3 zombies or more.
#   scripts/newcomer-hunts.sh [SEED ...]
# The seeds default to 1 to 10; PARALLEL (default 2) runs that many at once.
# Uses the test build (BUILD_DIR, default build/test), built here. Prints a
# line a hunt (its level, catches, the counter's text, baits, shots, jumps,
# time) and a line a seed, then the seeds that failed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
BUILD="${BUILD_DIR:-$ROOT/build/test}"
PARALLEL="${PARALLEL:-2}"
configure "$BUILD" Test > /dev/null
cmake --build "$BUILD" -j"${GX_JOBS:-3}" --target test_game_program > /dev/null
# ctest lists a new build's test cases on its first run: done once here, or
# the runs side by side write the list together and read it half written.
ctest --test-dir "$BUILD" -N > /dev/null
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3 4 5 6 7 8 9 10)
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
run() { # run SEED
  # Each seed in a ctest folder of its own, so that runs side by side do
  # not share ctest's logs.
  mkdir -p "$out/$1"
  if GX_SEED="$1" ctest --test-dir "$BUILD" -R '^test_game_program:NewcomerHunts$' --output-on-failure \
    --timeout 1800 -V > "$out/$1/log" 2>&1; then
    echo pass > "$out/$1/result"
  else
    echo FAIL > "$out/$1/result"
  fi
}
running=0
for seed in "${seeds[@]}"; do
  run "$seed" &
  running=$((running + 1))
  if [ "$running" -ge "$PARALLEL" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
failed=()
for seed in "${seeds[@]}"; do
  # (a case that fails is run once more on its own: its lines are given once)
  grep -ho 'newcomer hunts: seed .*' "$out/$seed/log" | awk '!seen[$0]++' ||
    echo "newcomer hunts: seed $seed: no hunt reported"
  if [ "$(cat "$out/$seed/result" 2> /dev/null)" != pass ]; then
    failed+=("$seed")
    # (a seed that failed before any check, as with a crash, has none)
    grep -h -A4 ': Failure$' "$out/$seed/log" | head -40 || true
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "seeds below 3 catches or failed: ${failed[*]}"
  exit 1
fi
echo "every seed caught 3 zombies or more"
