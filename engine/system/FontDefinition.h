#pragma once

#include <string>

#include "engine/base/Types.h"
#include "engine/math/Geometry.h"

namespace gx {

// Where text sits across its box.
enum class TextHAlignment { LEFT = 0, CENTER = 1, RIGHT = 2 };
// Where text sits down its box.
enum class TextVAlignment { TOP = 0, CENTER = 1, BOTTOM = 2 };

// A drop shadow as a system-font text asks for it (the renderer never draws
// it: labels draw shadows as separate sprites).
struct FontShadow {
    bool _shadowEnabled = false;
    Size _shadowOffset;
    float _shadowBlur = 0.0f;
    float _shadowOpacity = 0.0f;
};

// A stroke drawn around the letters, under the fill.
struct FontStroke {
    bool _strokeEnabled = false;
    Color3B _strokeColor = Color3B::BLACK;
    uint8_t _strokeAlpha = 255;
    float _strokeSize = 0.0f;
};

// How a system-font text is drawn: the font by family or file name (folders
// and extension are ignored), its size in pixels, the alignment inside the
// box, the box itself (0 in a component: unconstrained), the fill colour and
// the optional shadow and stroke.
struct FontDefinition {
    std::string _fontName;
    int _fontSize = 0;
    TextHAlignment _alignment = TextHAlignment::CENTER;
    TextVAlignment _vertAlignment = TextVAlignment::TOP;
    Size _dimensions;
    Color3B _fontFillColor = Color3B::WHITE;
    uint8_t _fontAlpha = 255;
    FontShadow _shadow;
    FontStroke _stroke;
};

} // namespace gx
