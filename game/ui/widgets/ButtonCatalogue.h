#pragma once

// The look of every button type: a plain int that screens pass to the button
// factory. Types 0 to 176 are listed; 12, 82, 83 and every number outside the
// list (negative ones too) draw the squeezer look.

#include "engine/base/Types.h"
#include "engine/math/Vec2.h"

#include <string>

enum class ButtonBackground { None, Squeezer, Box, Round, RoundBig };
enum class ButtonCaptionKind { None, TextKey, Literal, Empty };

struct ButtonIconLook {
    std::string name; // empty: no icon
    gx::Vec2 position;
    gx::Vec2 anchor{0.5f, 0.5f};
    float scale = 1;
    uint8_t opacity = 255;
};

struct ButtonLook {
    int type = 12;
    float width = 160;
    float height = 80;
    ButtonBackground background = ButtonBackground::Squeezer;
    gx::Color3B color{0, 0, 0};
    // Box: opacity ratio of the fill; round: of the disc.
    float opacity = 1;
    bool smallBorder = false;
    // Box: opacity ratio of the shine; below 0 no shine.
    float shine = 0.25f;
    float roundScale = 1;
    ButtonIconLook icon;
    // Created hidden, with the main icon's scale.
    ButtonIconLook secondIcon;
    ButtonCaptionKind caption = ButtonCaptionKind::None;
    std::string text;
    int fontKind = 0;
    float captionScale = 1;
    // Below 0: the button width minus 12.
    float captionWidth = -1;
    gx::Vec2 captionPosition;
    bool captionLeft = false;
    gx::Color3B captionColor{255, 255, 255};

    float captionMaxWidth() const { return captionWidth >= 0 ? captionWidth : width - 12; }
};

// Number of listed types (0 .. kButtonTypeCount - 1).
constexpr int kButtonTypeCount = 177;

// The look of a type; the squeezer look for types without one of their own.
const ButtonLook& buttonLookForType(int type);
// Whether the type has a listed look of its own (12, 82 and 83 are listed).
bool isListedButtonType(int type);
