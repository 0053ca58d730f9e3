#!/usr/bin/env bash
# Renders the game's scenes headless into docs/screenshots/, the pictures the
# README shows. Uses the test build (BUILD_DIR, default build/test): build
# the `game` and `render_bench` targets first. The world map, the homeland and
# the kiosk with every machine come from render_bench's scene modes. Each
# scene runs from a fresh data folder (a first launch opens on the kiosk with
# its introduction), the levels with one seed, so that a retake changes only
# what the code changed. The menu, the shop, the
# zombie collection and a level's end screen are reached only by play: the
# program-level tests that play there take those pictures (build the
# `test_game_program` target too).
#   scripts/gallery.sh [OUT_DIR]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
BUILD="${BUILD_DIR:-$ROOT/build/test}"
OUT="${1:-$ROOT/docs/screenshots}"
GAME="$BUILD/game"
[ -x "$GAME" ] || { echo "gallery: build the game first ($GAME)" >&2; exit 1; }
mkdir -p "$OUT"
DATA="$(mktemp -d)"
trap 'rm -rf "$DATA"' EXIT

shot() { # shot NAME FRAMES [ARGS...]
  local name="$1" frames="$2"
  shift 2
  rm -rf "$DATA/$name"
  GX_SEED=7 "$GAME" --headless --size 1136x640 --data-dir "$DATA/$name" --frames "$frames" \
    --screenshot "$OUT/$name.png" "$@" > "$DATA/$name.log" 2>&1 ||
    { echo "gallery: $name failed:" >&2; tail -5 "$DATA/$name.log" >&2; return 1; }
  echo "gallery: $OUT/$name.png"
}

bench() { # bench NAME ARGS...
  local name="$1"
  shift
  GX_HEADLESS=1 "$BUILD/bench/render_bench" "$@" --frames 30 --warmup 30 --screenshot "$OUT/$name.png" \
    > "$DATA/$name.log" 2>&1 || { echo "gallery: $name failed:" >&2; tail -5 "$DATA/$name.log" >&2; return 1; }
  echo "gallery: $OUT/$name.png"
}

shot kiosk_first_launch 900
shot swamp_2 300 --level 2
shot city_125 300 --level 125
shot lagoon_66 300 --level 66
shot beach_29 300 --level 29
shot snow_96 300 --level 96
bench world_map --worldmap --resources "$BUILD/resources"
bench homeland --homeland --resources "$BUILD/resources"
bench kiosk --kiosk "$BUILD/resources"

# Screens reached by play, from the tests that play to them.
(cd "$BUILD" && GX_GALLERY_DIR="$OUT" ctest -R 'GalleryScenes|NewcomerPlaythrough' --timeout 900 \
  > "$DATA/played.log" 2>&1) || { echo "gallery: the played screens failed:" >&2; tail -20 "$DATA/played.log" >&2; exit 1; }
for name in main_menu shop zombie_collection; do echo "gallery: $OUT/$name.png"; done
end_screen="$(ls "$BUILD"/playthrough/*end-screen*.png | head -1)"
cp "$end_screen" "$OUT/level_end.png"
echo "gallery: $OUT/level_end.png"
