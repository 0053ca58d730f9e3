// The beach's ground: sloping blocks by id, sand strips and cliffs, built
// with the ground both sandy and snowy areas share.

#include "game/level/themes/Catch_beach.h"

#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <iterator>

const theme::SlopeGroundLook& Catch_beach::groundLook() const {
    static const theme::SlopeGroundLook kLook = [] {
        using V = gx::Vec2;
        using theme::metres;
        theme::SlopeGroundLook look = theme::slopeGroundLook("beach", 150, 80);
        look.textureFrame = "beach_sand.png";
        // wet sand and surf along the sand's far edge, so the sea behind
        // ends on a beach and not against a cut
        look.shoreFrame = "beach_shore_surf.png";
        look.shoreSunk = 4;
        // sand raised over the beach is a dune, grass on its back
        look.duneFrame = "beach_shore_dune.png";
        theme::addDrawnBlock(look, 1, "beach_ground_1x1_1.png", 100, 100, theme::smallBlockPolygons());
        theme::addDrawnBlock(look, 10, "beach_ground_4x1_1.png", 400, 100,
                             {metres({V(6.40625f, 1.5f), V(6.25f, 1.5625f), V(3.40625f, 1.25f), V(-4.75f, -1.65625f),
                                      V(-4.75f, -2.8125f), V(6.40625f, -2.8125f)}),
                              metres({V(-1.84375f, -1.03125f), V(-6.25f, -1.5625f), V(-6.40625f, -1.625f),
                                      V(-6.40625f, -2.8125f), V(-1.84375f, -2.8125f)})});
        theme::addRisingBlocks(look, {{3, "beach_ground_2x1_1.png", 200, 100, 6, {5}},
                                      {4, "beach_ground_2x1_2.png", 200, 100, 7, {5}},
                                      {5, "beach_ground_2x2_1.png", 200, 200, 6, {5}},
                                      {6, "beach_ground_3x1_4.png", 300, 100, 7, {5}},
                                      {7, "beach_ground_3x1_5.png", 300, 100, 8, {5}},
                                      {8, "beach_ground_3x2_1.png", 300, 200, 7, {5}},
                                      {9, "beach_ground_3x2_2.png", 300, 200, 7, {5}},
                                      {11, "beach_ground_4x1_2.png", 400, 100, 8, {5}},
                                      {12, "beach_ground_4x2_1.png", 400, 200, 7, {5}},
                                      {13, "beach_ground_4x2_2.png", 400, 200, 7, {5}},
                                      {14, "beach_ground_4x2_3.png", 400, 200, 7, {5}}});
        return look;
    }();
    return kLook;
}

namespace {

// The chasm's water pieces: the surface piece (its top on the water's line)
// and the deep colour under it, stretched across the gap and down.
constexpr const char* kChasmSurface = "beach_chasm_water.png";
constexpr const char* kChasmDeep = "beach_chasm_water_deep.png";
constexpr const char* kChasmFoam = "beach_chasm_foam.png";
// The surface piece's height, and the deep piece's side, in points.
constexpr float kChasmSurfaceHeight = 64;
constexpr float kChasmDeepSide = 8;
// How far in from a cliff's position its face's edge stands (points) at a
// depth under its lips: the face bulges out over the gap at its rim and
// leans back into the ground as it goes down, to the slice's width.
struct FaceEdge {
    float depth;
    float inset;
};
constexpr FaceEdge kFaceEdge[] = {{0, 72}, {40, 68}, {85, 60}, {130, 48}, {175, 33}, {205, 24}, {235, 18}};
float faceInsetAt(float depth) {
    if (depth <= kFaceEdge[0].depth) return kFaceEdge[0].inset;
    for (size_t i = 1; i < std::size(kFaceEdge); ++i) {
        const FaceEdge& a = kFaceEdge[i - 1];
        const FaceEdge& b = kFaceEdge[i];
        if (depth <= b.depth) return a.inset + (b.inset - a.inset) * (depth - a.depth) / (b.depth - a.depth);
    }
    return std::end(kFaceEdge)[-1].inset;
}
// The foam's heap reaches this far back over the rock at the face's edge.
constexpr float kFoamOverRock = 6;
// The foam's foot lies this share of its height up from its bottom.
constexpr float kChasmFoamFoot = 0.4f;
// The submerged part of a face is seen through the water: the water in
// front of it, this opaque (of 255), from this far under the line down.
constexpr int kChasmSubmergedOpacity = 190;
constexpr float kChasmSubmergedFrom = 3;

// The sand's texture laid over a face's body stops this far inside its
// edge, where the face's shade shows it is cut, and starts this far under
// the ground's line, under the surface band of the face and of the strip
// beside it. The face's picture and the slice under it reach this deep.
constexpr float kFaceTextureInsideEdge = 5;
constexpr float kFaceTextureUnderLine = 16;
constexpr float kFaceDepth = 596;

} // namespace

void Catch_beach::addFaceTexture(const gx::Vec2& position, bool facing) {
    const std::string& frame = groundLook().textureFrame;
    if (frame.empty() || !_groundLayer) return;
    // The face is the ground's own cut end: its body shows the same sand as
    // the fills beside and under it, on the same grid, so no seam stands
    // where the strip's fill ends and the face's picture begins.
    const float side = facing ? 1.0f : -1.0f;
    const float top = position.y - kFaceTextureUnderLine;
    const float bottom = position.y - kFaceDepth;
    const float reach = faceInsetAt(kFaceTextureUnderLine) - kFaceTextureInsideEdge;
    const float left = facing ? position.x : position.x - reach;
    auto texture = theme::tiledFill(frame, groundLook().emptyFrame, gx::Rect(left, bottom, reach, top - bottom),
                                    gx::Vec2(0, 0), gx::Color3B::WHITE, true);
    auto* outline = gx::DrawNode::create();
    auto* clip = outline ? gx::ClippingNode::create(outline) : nullptr;
    if (!texture || !clip) return;
    // Convex pieces: one band per step down the face, its outer side
    // following the face's edge.
    constexpr float kStep = 10;
    for (float depth = kFaceTextureUnderLine; position.y - depth > bottom; depth += kStep) {
        const float next = std::min(depth + kStep, position.y - bottom);
        const float a = faceInsetAt(depth) - kFaceTextureInsideEdge;
        const float b = faceInsetAt(next) - kFaceTextureInsideEdge;
        const gx::Vec2 band[] = {
            gx::Vec2(position.x, position.y - depth), gx::Vec2(position.x + side * a, position.y - depth),
            gx::Vec2(position.x + side * b, position.y - next), gx::Vec2(position.x, position.y - next)};
        outline->drawSolidPoly(band, 4, gx::Color4F(1, 1, 1, 1));
    }
    clip->setName("cliff face texture");
    clip->addChild(texture.get());
    _groundLayer->addChild(clip);
}

void Catch_beach::addCliff(const gx::Vec2& position, bool facing) {
    BeachSnowLevel::addCliff(position, facing);
    addFaceTexture(position, facing);
    if (facing) {
        _cliffOpen = true;
        _openCliff = position;
        return;
    }
    if (!_cliffOpen || position.x <= _openCliff.x) return;
    _cliffOpen = false;
    Chasm chasm;
    chasm.left = _openCliff.x;
    chasm.right = position.x;
    chasm.lips = std::min(_openCliff.y, position.y);
    _chasms.push_back(chasm);
}

void Catch_beach::addLayoutForLevel(int levelNumber) {
    BeachSnowLevel::addLayoutForLevel(levelNumber);
    layChasmWater();
}

void Catch_beach::layChasmWater() {
    if (!_groundLayer) return;
    const float sea = seaLine();
    const float floor = (_levelInfo ? std::min(_levelInfo->bottomBound, _levelMin.y) : _levelMin.y) - 600;
    for (Chasm& chasm : _chasms) {
        if (chasm.water) continue;
        const float width = chasm.right - chasm.left;
        // The sea seen through the gap lies as low as the beach's own: a
        // little under its lowest sand, and well under the lips.
        const float surface = std::min(sea - kChasmWaterUnderSand, chasm.lips - kChasmWaterUnderLips);
        auto water = theme::holderSprite(groundLook().emptyFrame);
        if (!water) continue;
        theme::nameLayer(water, "chasm water");
        // behind the cliffs' faces, which stand in it...
        auto top = theme::stretchedSprite(kChasmSurface, gx::Vec2(chasm.left, surface), gx::Vec2(0, 1),
                                          width / kChasmSurfaceHeight);
        theme::addTo(water, top);
        const float deepTop = surface - kChasmSurfaceHeight + 1;
        auto deep = theme::stretchedSprite(kChasmDeep, gx::Vec2(chasm.left, deepTop), gx::Vec2(0, 1),
                                           width / kChasmDeepSide, (deepTop - floor) / kChasmDeepSide);
        theme::addTo(water, deep);
        theme::addTo(_groundLayer, water, -1);
        chasm.water = water.get();
        // ...and in front of what of them lies under its line, so the rock
        // runs down into the water instead of standing dry in front of it
        // (each face's foot leans back under its edge at the line)
        const float underTop = surface - kChasmSubmergedFrom;
        const float inset = faceInsetAt(chasm.lips - surface);
        for (const float x : {chasm.left, chasm.right - inset}) {
            auto submerged = theme::stretchedSprite(kChasmDeep, gx::Vec2(x, underTop), gx::Vec2(0, 1),
                                                    inset / kChasmDeepSide, (underTop - floor) / kChasmDeepSide);
            if (!submerged) continue;
            submerged->setOpacity(kChasmSubmergedOpacity);
            theme::nameLayer(submerged, "chasm water over a cliff's foot");
            theme::addTo(_groundLayer, submerged, 20);
        }
        // the wash heaped white where the water meets each face
        for (const bool leftFace : {true, false}) {
            const float x = leftFace ? chasm.left + inset - kFoamOverRock : chasm.right - inset + kFoamOverRock;
            auto foam = theme::frameSprite(kChasmFoam, gx::Vec2(x, surface), gx::Vec2(0, kChasmFoamFoot));
            if (!foam) continue;
            if (!leftFace) foam->setScaleX(-1);
            theme::nameLayer(foam, "chasm foam");
            theme::addTo(_groundLayer, foam, 21);
        }
    }
}
