# Shared build settings for the scripts; sourced, not run.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# ccache keys on paths relative to the checkout, so a fresh clone reuses the cache.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=true
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Precompiled headers are cached only when ccache may ignore their defines and
# time macros.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
# A miss (every file of a fresh cache) costs no extra preprocessor run: the
# result is keyed on the compiler's own dependency list.
export CCACHE_DEPEND="${CCACHE_DEPEND:-true}"
JOBS="$(nproc 2>/dev/null || echo 2)"

configure() { # configure BUILD_DIR BUILD_TYPE
  local dir="$1" type="$2"
  # A folder made for another build type is configured again for this one.
  if [ ! -f "$dir/build.ninja" ] || ! grep -qx "CMAKE_BUILD_TYPE:STRING=$type" "$dir/CMakeCache.txt"; then
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
      -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
  fi
}
