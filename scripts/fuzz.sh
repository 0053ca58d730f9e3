#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan), writes their seed
# corpora and runs each target for a bounded number of executions.
#   scripts/fuzz.sh                  every target, FUZZ_RUNS executions each
#   scripts/fuzz.sh fuzz_plist ...   just those
# FUZZ_RUNS (default 1000000) bounds each run; FUZZ_ARGS adds libFuzzer flags
# (-max_total_time=600 bounds it in time too). Each target prints its count.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
GX_FUZZ=1 bash "$ROOT/scripts/setup.sh"
BUILD="${FUZZ_BUILD_DIR:-$ROOT/build/fuzz}"
if [ ! -f "$BUILD/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGX_FUZZ=ON -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
fi
# The machine may be shared: FUZZ_JOBS bounds the build (default: all cores).
cmake --build "$BUILD" -j "${FUZZ_JOBS:-$JOBS}" --target fuzz_seeds
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$BUILD"/fuzz/fuzz_*; do targets+=("$(basename "$t")"); done
fi
RUNS="${FUZZ_RUNS:-1000000}"
# Targets that write a file per input (the cookie file) write it to memory
# when they can: written, renamed and removed on a busy disk, that target ran
# 211 inputs a second (80 minutes for a million), in memory 1,580.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
status=0
for t in "${targets[@]}"; do
  name="${t#fuzz_}"
  # Findings go to a folder of their own; the seeds stay as generated.
  work="$BUILD/fuzz-work/$name"
  mkdir -p "$work/corpus" "$work/crashes"
  echo "== $t: $RUNS executions"
  # A target's own flags, when it has any (tests/fuzz/<target>.flags).
  own=""
  [ -f "$ROOT/tests/fuzz/$t.flags" ] && own="$(grep -v '^#' "$ROOT/tests/fuzz/$t.flags" | tr '\n' ' ')"
  if ! "$BUILD/fuzz/$t" -runs="$RUNS" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$work/crashes/" $own ${FUZZ_ARGS:-} "$work/corpus" "$BUILD/fuzz-corpus/$name" \
       2>"$work/log.txt"; then
    echo "$t: FAILED (see $work/log.txt and $work/crashes/)"
    status=1
  fi
  grep -E "^#[0-9]+.*DONE|Done [0-9]+ runs" "$work/log.txt" | tail -2 || true
  # The executions the target made: a run that stopped early shows it here.
  count="$(grep -oE "Done [0-9]+ runs" "$work/log.txt" | tail -1 | grep -oE "[0-9]+" || true)"
  [ -n "$count" ] || count="$(grep -oE "^#[0-9]+" "$work/log.txt" | tail -1 | tr -d '#' || true)"
  echo "$t: ${count:-0} executions"
done
exit $status
