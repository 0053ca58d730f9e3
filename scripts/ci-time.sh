#!/usr/bin/env bash
# Times CI as a small submitting machine runs it: a fresh clone of this
# checkout's last commit in a temporary folder, `.ci/run` pinned to two cores
# with an empty compiler cache. Prints the build time, the test time, the ten
# slowest CTest entries and test cases, and how many test cases ran.
#
#   scripts/ci-time.sh              # cores 0 and 1
#   CI_TIME_CORES=6,7 scripts/ci-time.sh
#   CI_TIME_KEEP=1 scripts/ci-time.sh   # keeps the clone (its path is printed)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CORES="${CI_TIME_CORES:-0,1}"

work="$(mktemp -d "${TMPDIR:-/tmp}/ci-time.XXXXXX")"
if [ "${CI_TIME_KEEP:-0}" != "1" ]; then
  trap 'rm -rf "$work"' EXIT
fi
commit="$(git -C "$ROOT" rev-parse HEAD)"
git clone -q --no-checkout "$ROOT" "$work/src"
git -C "$work/src" checkout -q "$commit"
mkdir -p "$work/ccache"

echo "ci-time: commit $commit, cores $CORES, clone $work/src"
# nproc inside the pinned run reports the two cores, so the build and CTest
# use two jobs, as on the submitting machine. Each output line gets the
# seconds since the start, to split the build from the tests.
start=$(date +%s)
set +e
(cd "$work/src" && CCACHE_DIR="$work/ccache" taskset -c "$CORES" bash .ci/run 2>&1) |
  while IFS= read -r line; do
    printf '%d %s\n' "$(($(date +%s) - start))" "$line"
  done >"$work/run.log"
status=${PIPESTATUS[0]}
end=$(date +%s)
# The log is kept first: the report below cuts sorted lists short with head,
# and a failure there must not lose the run.
mkdir -p "$ROOT/build" && cp "$work/run.log" "${CI_TIME_LOG:-$ROOT/build/ci-time.log}"
# head closes its pipe early; that is not a failure of the report.
set +o pipefail

tests_at=$(awk '/^[0-9]+ Test project /{print $1; exit}' "$work/run.log")
tests_at=${tests_at:-$((end - start))}
build_s=$tests_at
test_s=$((end - start - tests_at))
fmt() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }

echo "ci-time: exit status $status"
echo "ci-time: last line: $(tail -n 1 "$work/run.log" | cut -d' ' -f2-)"
grep -E '^[0-9]+ [0-9]+% tests passed' "$work/run.log" | cut -d' ' -f2- || true
echo "ci-time: build (setup, configure, compile, link) $(fmt "$build_s")"
echo "ci-time: tests $(fmt "$test_s")"
echo "ci-time: total $(fmt $((end - start)))"

build="$work/src/build/test"
costs="$build/Testing/Temporary/CTestCostData.txt"
if [ -f "$costs" ]; then
  echo "ci-time: ten slowest CTest entries (seconds)"
  sed '/^---/,$d' "$costs" | sort -k3 -g -r | head -n 10 | awk '{printf "  %8.1f  %s\n", $3, $1}'
fi
log="$build/Testing/Temporary/LastTest.log"
if [ -f "$log" ]; then
  echo "ci-time: ten slowest test cases (seconds)"
  sed -nE 's/^\[ +(OK|FAILED) +\] ([^ ]+).* \(([0-9]+) ms\)$/\3 \2/p' "$log" | sort -n -r | head -n 10 |
    awk '{printf "  %8.1f  %s\n", $1 / 1000, $2}'
  echo "ci-time: test cases run: $(grep -cE '^\[ +(OK|FAILED|SKIPPED) +\] .* \([0-9]+ ms\)$' "$log")" \
       "(passed $(grep -cE '^\[ +OK +\] .* \([0-9]+ ms\)$' "$log")," \
       "failed $(grep -cE '^\[ +FAILED +\] .* \([0-9]+ ms\)$' "$log")," \
       "skipped $(grep -cE '^\[ +SKIPPED +\] .* \([0-9]+ ms\)$' "$log"))"
fi
exit "$status"
