#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

PACKAGES=(
  # build and test tools
  cmake ninja-build pkg-config ccache g++ libgtest-dev libgmock-dev python3 clang-format
  # the linker (CMakeLists.txt falls back to the default one without it)
  lld
  # makes the tests' file syncs no-ops (tests/CMakeLists.txt)
  libeatmydata1
  # the art's contact sheets (scripts/contact-sheets.py)
  python3-pil
  # the memory session's run in a window, played through keys and clicks and
  # read from screenshots of the window (scripts/memory-session.sh)
  xvfb xdotool imagemagick
  # libraries
  libsdl2-dev libegl-dev libgles-dev libegl1-mesa-dev libgles2-mesa-dev libgl1-mesa-dri
  libbox2d-dev libtinyxml2-dev nlohmann-json3-dev
  libpng-dev libjpeg-dev libcairo2-dev libtiff-dev libwebp-dev libfreetype-dev libfontconfig-dev zlib1g-dev
  libminizip-dev libxxhash-dev libcurl4-openssl-dev libssl-dev ca-certificates
  libopenal-dev libsndfile1-dev
  # the game server's databases: SQLite (the default) and PostgreSQL (client library, and the server
  # the tests start a throwaway cluster of)
  libsqlite3-dev libpq-dev postgresql
  # fonts the game draws its texts with
  fonts-wqy-microhei fonts-dejavu-core
)

# The fuzz targets (GX_FUZZ=1 scripts/setup.sh, or scripts/fuzz.sh) need
# clang and its libFuzzer/sanitizer runtimes.
if [ "${GX_FUZZ:-0}" = "1" ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
