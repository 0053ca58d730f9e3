/*
 * Draws a plate from three child sprites whose images and measures come from a table chosen by
 * kind. create() runs initWithKind, which copies the measures into members, builds the parts and
 * ends in setWidth, the one place that lays them out. Later setWidth calls reuse the stored
 * measures and only move and stretch the parts. Creation fails unless all three parts exist, which
 * is why setWidth and setOpacityRatio use them unchecked.
 */
#include "game/ui/widgets/NumberBackground.h"

#include <algorithm>
#include <cmath>

namespace {

// sliceWidth is the divisor that turns a wanted width into the slice's scale, so it must match the
// slice image's own width. widthIncludesCaps tells whether the width a caller asks for is the
// whole plate or just the stretch between the caps.
struct Kind {
    const char* placeholder;
    const char* cap;
    const char* slice;
    bool widthIncludesCaps;
    float sliceWidth;
    float capWidth;
};

// Images and widths of each kind; any other kind draws as kind 0.
const Kind& kindFor(int kind) {
    static const Kind kHud{
        "empty_hud.png", "number_background_border.png", "number_background_slice.png", false, 5, 17};
    static const Kind kWorldMap{"empty_world_map_hud.png",
                                "number_background_border_world_map.png",
                                "number_background_slice_world_map.png",
                                false,
                                5,
                                17};
    static const Kind kSmall{"empty_general_hud.png",
                             "number_background_border_small.png",
                             "number_background_slice_small.png",
                             false,
                             10,
                             14};
    // Differs from kSmall only in how the asked width is read: 100 gives a slice of 72 and a plate
    // of 100 here, but a slice of 100 and a plate of 128 there.
    static const Kind kSmallWithCaps{"empty_general_hud.png",
                                     "number_background_border_small.png",
                                     "number_background_slice_small.png",
                                     true,
                                     10,
                                     14};
    static const Kind kMedium{"empty_general_hud.png",
                              "number_background_border_medium.png",
                              "number_background_slice_medium.png",
                              true,
                              10,
                              14};
    static const Kind kMachineCapacity{"empty_kiosk.png",
                                       "machine_capacity_background_border.png",
                                       "machine_capacity_background_slice.png",
                                       true,
                                       10,
                                       14};
    static const Kind kSpecialOrder{
        "empty_general_hud.png", "special_order_reward_bg_end.png", "special_order_reward_bg_slice.png", false, 10, 13};
    static const Kind kPopupSmall{"empty_popup.png",
                                  "number_background_border_small_popup.png",
                                  "number_background_slice_small_popup.png",
                                  false,
                                  10,
                                  14};
    static const Kind kPopupSmallWithCaps{"empty_popup.png",
                                          "number_background_border_small_popup.png",
                                          "number_background_slice_small_popup.png",
                                          true,
                                          10,
                                          14};
    static const Kind kMachineSmall{"empty_popup.png",
                                    "number_background_machine_border_small.png",
                                    "number_background_machine_slice_small.png",
                                    true,
                                    10,
                                    14};
    static const Kind kMachineMedium{"empty_popup.png",
                                     "number_background_machine_border_medium.png",
                                     "number_background_machine_slice_medium.png",
                                     true,
                                     10,
                                     14};
    switch (kind) {
    case 2:
        return kWorldMap;
    case 3:
        return kSmall;
    case 4:
        return kSmallWithCaps;
    case 5:
        return kMedium;
    case 6:
    case 10:
    case 11:
        return kMachineCapacity;
    case 7:
        return kSpecialOrder;
    case 8:
        return kPopupSmall;
    case 9:
        return kPopupSmallWithCaps;
    case 12:
        return kMachineSmall;
    case 13:
        return kMachineMedium;
    default:
        return kHud;
    }
}

std::shared_ptr<gx::Sprite> partSprite(const char* frame) {
    return qm_node_allocator<gx::Sprite>::hold(gx::Sprite::createWithSpriteFrameName(frame));
}

} // namespace

std::shared_ptr<NumberBackground> NumberBackground::create(int kind, int alignment, float width) {
    auto* object = new (std::nothrow) qm_node_allocator<NumberBackground>();
    if (!object) return nullptr;
    auto held = qm_node_allocator<NumberBackground>::wrap(object);
    // The retain is balanced by the autorelease, so the pair adds no lasting reference. If the
    // init below fails, returning null lets go of `held` as well.
    object->retain();
    object->autorelease();
    if (!held->initWithKind(kind, alignment, width)) return nullptr;
    return held;
}

bool NumberBackground::initWithKind(int kind, int alignment, float width) {
    const Kind& k = kindFor(kind);
    if (!initWithSpriteFrameName(k.placeholder)) return false;
    // These four members must be set before setWidth runs at the end, because the layout is
    // computed from them.
    _alignment = alignment;
    _widthIncludesCaps = k.widthIncludesCaps;
    _sliceWidth = k.sliceWidth;
    _capWidth = k.capWidth;
    // With the anchor at zero the children's origin falls on the plate's own position, which
    // setWidth's coordinates rely on.
    setAnchorPoint(gx::Vec2::ZERO);
    _leftCap = partSprite(k.cap);
    _rightCap = partSprite(k.cap);
    _slice = partSprite(k.slice);
    if (!_leftCap || !_rightCap || !_slice) return false;
    // Anchored at its right edge, so the cap's position is the seam where it meets the slice.
    _leftCap->setAnchorPoint(gx::Vec2(1, 0.5f));
    // 102 of 255 is 40 percent, the starting look of all three parts until setOpacityRatio
    // replaces it.
    _leftCap->setOpacity(102);
    addChild(_leftCap);
    _rightCap->setAnchorPoint(gx::Vec2(1, 0.5f));
    // The mirroring turns about the anchor, so this cap extends to the right of its position, and
    // that position is again the seam with the slice.
    _rightCap->setScaleX(-1);
    _rightCap->setOpacity(102);
    addChild(_rightCap);
    _slice->setOpacity(102);
    // The slice is anchored on the side that must stay put while it stretches: left for alignment
    // 0, right for 2, the middle otherwise.
    _slice->setAnchorPoint(alignment == 0   ? gx::Vec2(0, 0.5f)
                           : alignment == 2 ? gx::Vec2(1, 0.5f)
                                            : gx::Vec2(0.5f, 0.5f));
    addChild(_slice);
    setWidth(width);
    return true;
}

void NumberBackground::setWidth(float width) {
    // Whole points first, then even ones for centred plates: 33.4 becomes 33 and then 34, giving
    // two halves of 17.
    float w = std::round(width);
    // Centred plates keep both halves on whole points.
    if (_alignment == 1 && w > 0 && std::fmod(w, 2.0f) == 1.0f) w += 1;
    // For these kinds the asked width must exceed both caps together, 28 with caps of 14, for any
    // slice to remain.
    if (_widthIncludesCaps) w -= 2 * _capWidth;
    // Only the slice stretches, the caps keep their shape: 72 points from a slice 10 wide is a
    // scale of 7.2.
    _slice->setScaleX(w / _sliceWidth);
    const float c = _capWidth;
    if (_alignment == 0) {
        // The plate starts at the origin. With caps of 17 and a slice of 60 the seams lie at 17
        // and 77 and the right end at 94.
        _leftCap->setPosition(gx::Vec2(c, 0));
        _rightCap->setPosition(gx::Vec2(c + w, 0));
        _slice->setPosition(gx::Vec2(c, 0));
    } else if (_alignment == 2) {
        // The mirror image of alignment 0: the right cap ends at the origin and the plate reaches
        // back to -(w + 2c).
        _leftCap->setPosition(gx::Vec2(-w - c, 0));
        _rightCap->setPosition(gx::Vec2(-c, 0));
        _slice->setPosition(gx::Vec2(-c, 0));
    } else {
        // The slice needs no position here: its middle anchor already centres it on the origin,
        // and the caps sit at its two ends.
        _leftCap->setPosition(gx::Vec2(-w / 2, 0));
        _rightCap->setPosition(gx::Vec2(w / 2, 0));
    }
    // Kept without the caps, so getTotalWidth can add them back for every kind alike: 72 + 28
    // gives the 100 that was asked for.
    _innerWidth = w;
}

std::pair<float, float> NumberBackground::getTotalWidth() const {
    return {_innerWidth + 2 * _capWidth, 2 * _capWidth};
}

void NumberBackground::setOpacityRatio(float ratio) {
    // The clamp keeps the product within 0 to 255, so the narrowing cast cannot wrap. A ratio of
    // 0.5 gives 127.
    const auto opacity = static_cast<uint8_t>(static_cast<int>(std::clamp(ratio, 0.0f, 1.0f) * 255));
    _leftCap->setOpacity(opacity);
    _rightCap->setOpacity(opacity);
    _slice->setOpacity(opacity);
}
