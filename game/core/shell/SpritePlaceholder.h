#pragma once

// Sprites that are never missing: a name that names no sprite frame (or no
// image file) gives a visible magenta square instead of null, so a screen
// with a gap in its resources still shows where the gap is and nothing reads
// through a null frame. The miss itself is logged by the resource report.

#include <string>

namespace gx {
class Sprite;
}

// The placeholder's fill (a darker outline of the same hue marks its bounds).
constexpr unsigned char kSpritePlaceholderRed = 255;
constexpr unsigned char kSpritePlaceholderGreen = 0;
constexpr unsigned char kSpritePlaceholderBlue = 255;
// Its size in texture pixels (points at content scale 1).
constexpr int kSpritePlaceholderPixels = 32;

// The sprite of the frame `name` (fromFile false) or of the image file `name`
// (fromFile true), autoreleased; when it does not exist, an autoreleased
// placeholder sprite. Null only when no texture can be made at all (no
// director or GL context).
gx::Sprite* createSpriteOrPlaceholder(const std::string& name, bool fromFile);

// Whether the sprite shows the placeholder texture.
bool isSpritePlaceholder(const gx::Sprite* sprite);
