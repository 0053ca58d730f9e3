// The snow's ground: sloping blocks by id, snow strips and cliffs, built
// with the ground both sandy and snowy areas share, their top pictures
// lifted by the level's ground lift, frozen rock under their soil.

#include "game/level/themes/Catch_snow.h"

#include "game/catalogues/levels/LevelInfo.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "game/level/themes/SceneryMeshes.h"
#include "game/level/themes/ThemeParts.h"

#include <algorithm>
#include <string>
#include <vector>

const theme::SlopeGroundLook& Catch_snow::groundLook() const {
    static const theme::SlopeGroundLook kLook = [] {
        using V = gx::Vec2;
        using theme::metres;
        theme::SlopeGroundLook look = theme::slopeGroundLook("snow", 100, 50);
        look.lift = Catch_snow::kGroundLift;
        // Under the soil, frozen rock.
        look.rockFrame = "snow_ground_deep_rock.png";
        look.rockVariantFrames = {"snow_ground_deep_rock_2.png", "snow_ground_deep_rock_3.png"};
        look.rockDeepFrame = "snow_ground_deep_color.png";
        look.rockLayersFrames = {
            {"snow_ground_deep_layers.png", "snow_ground_deep_layers_2.png", "snow_ground_deep_layers_3.png"},
            {"snow_ground_deep_layers_upper.png", "snow_ground_deep_layers_upper_2.png",
             "snow_ground_deep_layers_upper_3.png"}};
        theme::addDrawnBlock(look, 1, "snow_ground_1x1_1.png", 100, 100, theme::smallBlockPolygons());
        theme::addDrawnBlock(look, 3, "snow_ground_2x1_1.png", 200, 100,
                             {metres({V(3.125f, 1.5625f), V(1.8125f, 1.375f), V(-2.3125f, -1.6875f),
                                      V(-2.3125f, -2.875f), V(3.25f, -2.875f), V(3.25f, 1.5f)}),
                              metres({V(-1.1875f, -1.125f), V(-3.125f, -1.5625f), V(-3.28125f, -1.625f),
                                      V(-3.28125f, -2.875f), V(-1.1875f, -2.875f)})});
        theme::addRisingBlocks(look, {{4, "snow_ground_2x1_2.png", 200, 100, 7, {5}},
                                      {5, "snow_ground_2x2_1.png", 200, 200, 6, {5}},
                                      {6, "snow_ground_3x1_4.png", 300, 100, 7, {5}},
                                      {7, "snow_ground_3x1_5.png", 300, 100, 8, {5}},
                                      {8, "snow_ground_3x2_1.png", 300, 200, 7, {5}},
                                      {9, "snow_ground_3x2_2.png", 300, 200, 7, {5}},
                                      {10, "snow_ground_4x1_1.png", 400, 100, 6, {5}},
                                      {11, "snow_ground_4x1_2.png", 400, 100, 8, {5}},
                                      {12, "snow_ground_4x2_1.png", 400, 200, 7, {5}},
                                      {13, "snow_ground_4x2_2.png", 400, 200, 7, {5}},
                                      {14, "snow_ground_4x2_3.png", 400, 200, 7, {5}},
                                      {15, "snow_ground_3x1_3.png", 300, 100, 7, {5, 5}},
                                      {16, "snow_ground_4x2_4.png", 400, 200, 7, {6, 5}}});
        return look;
    }();
    return kLook;
}

void Catch_snow::layChasmDepth(float left, float right, float lips) {
    // A drop between two cliffs goes down into the dark: the far wall of the
    // cleft stands behind it, its snowy rim a little under the near lips (it
    // is further off), its frozen rock, stones and bands as the ground's own,
    // in shadow that deepens to black within a few hundred points, so the
    // sky never shows under the ground and the wall is no flat void.
    auto* depth = theme::SceneryDrawNode::create();
    if (!depth || !_backLayer) return;
    const float bottom = std::min(_levelInfo ? _levelInfo->bottomBound : _levelMin.y, lips) - 1000;
    const float rim = lips - 10;
    const float w = right - left;
    const gx::Color4B snow(206, 216, 232, 255), snowShade(150, 162, 184, 255);
    const gx::Color4B rock(78, 84, 102, 255), shade(34, 38, 52, 255), dark(10, 11, 18, 255);
    depth->addUprightGradient(gx::Rect(left, rim - 6, w, 6), snowShade, snow);
    depth->addUprightGradient(gx::Rect(left, rim - 70, w, 64), shade, rock);
    depth->addUprightGradient(gx::Rect(left, rim - 240, w, 170), dark, shade);
    depth->addUprightGradient(gx::Rect(left, bottom, w, rim - 240 - bottom), dark, dark);
    depth->setName("chasm depth");
    _backLayer->addChild(depth);

    // The far wall's rock: the ground's rock tiles in rows under the rim,
    // dimmed (it lies in the cleft's shade), each tile's picture chosen by
    // where it lies; the cliffs and the ground in front hide what reaches
    // past the drop's sides.
    const theme::SlopeGroundLook& look = groundLook();
    std::vector<std::string> frames{look.rockFrame};
    frames.insert(frames.end(), look.rockVariantFrames.begin(), look.rockVariantFrames.end());
    const float top = rim - 6;
    const gx::Color3B dim(150, 158, 182);
    // held apart from the ground's own rock, which is laid and joined by
    // the pieces it lies under, and cut to the drop's width: past its sides
    // the cliffs' faces stand, and rock seen through their rims there broke
    // the ground's layers running on into them
    auto* outline = gx::DrawNode::create();
    auto* wall = outline ? gx::ClippingNode::create(outline) : nullptr;
    if (!wall) return;
    const gx::Vec2 span[] = {gx::Vec2(left, top - kChasmWallDepth), gx::Vec2(right, top - kChasmWallDepth),
                             gx::Vec2(right, top), gx::Vec2(left, top)};
    outline->drawSolidPoly(span, 4, gx::Color4F(1, 1, 1, 1));
    wall->setName("chasm wall");
    _backLayer->addChild(wall);
    // A rock tile's top and foot do not join: one row stood on another met
    // its foot's dark rock with the next one's soil in a straight line
    // across the whole drop. Every second row is laid upside down, so each
    // row meets the one over it in the same beds mirrored, foot to foot or
    // wavy top to wavy top.
    bool upsideDown = false;
    for (float y = top; y > top - kChasmWallDepth; y -= kChasmTile, upsideDown = !upsideDown)
        for (float x = left; x < right; x += kChasmTile) {
            const auto pick = static_cast<size_t>(theme::scrambleAt(x + 7 * y, 41) * static_cast<float>(frames.size()));
            auto tile = theme::frameSprite(frames[std::min(pick, frames.size() - 1)], gx::Vec2(x, y - kChasmTile / 2),
                                           gx::Vec2(0, 0.5f));
            if (!tile || !(tile->getContentSize().width > 0)) continue;
            const float scale = kChasmTile / tile->getContentSize().width;
            tile->setScale(scale);
            if (upsideDown) tile->setScaleY(-scale);
            tile->setColor(dim);
            theme::addTo(wall, tile);
        }
    // Its shade: a little under the rim, deepening to the dark of the depth
    // before the tiles end.
    auto* shadow = theme::SceneryDrawNode::create();
    if (!shadow) return;
    // colours premultiplied by their cover
    const auto cover = [](int alpha) {
        return gx::Color4B(static_cast<uint8_t>(10 * alpha / 255), static_cast<uint8_t>(11 * alpha / 255),
                           static_cast<uint8_t>(18 * alpha / 255), static_cast<uint8_t>(alpha));
    };
    shadow->addUprightGradient(gx::Rect(left, top - 60, w, 60), cover(110), cover(60));
    shadow->addUprightGradient(gx::Rect(left, top - kChasmWallDepth + 80, w, kChasmWallDepth - 140), cover(255),
                               cover(110));
    shadow->addUprightGradient(gx::Rect(left, top - kChasmWallDepth - 10, w, 90), cover(255), cover(255));
    shadow->setName("chasm wall shade");
    _backLayer->addChild(shadow);
}
