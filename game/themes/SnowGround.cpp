// The snow's ground: sloping blocks by id, snow strips and cliffs, built
// with the ground both sandy and snowy areas share, their top pictures
// lifted by the level's ground lift.

#include "game/themes/Catch_snow.h"

#include "game/themes/BeachSnowGround.h"

namespace {

using theme::metres;
using theme::risingBlockPolygons;
using V = gx::Vec2;

// Built on the first call and then shared read-only by the three ground operations below. The
// table holds ids 1 and 3 to 16; there is no 2.
const theme::SlopeGroundLook& snowGround() {
    static const theme::SlopeGroundLook kLook = [] {
        theme::SlopeGroundLook look;
        look.emptyFrame = "snow_bg_empty.png";
        look.colourFrame = "snow_ground_color.png";
        look.stripFrame = "snow_ground_1x0_1.png";
        look.cliffFrame = "snow_ground_cliff_1.png";
        look.sliceFrame = "snow_ground_cliff_slice.png";
        look.cliffBushFrame = "snow_cliff_bushes.png";
        look.lift = Catch_snow::kGroundLift;
        look.ballSpacing = 100;
        look.deepBallSpacing = 50;
        // Blocks 100 high use the low anchor and blocks 200 high use the high one.
        const float low = 1.0f / 3.0f;
        const float high = 0.25f;
        // Passes one width and height to both the entry and its polygons, so the two cannot
        // disagree. Blocks 1 and 3 bypass it with outlines written out by hand.
        auto block = [&look](int id, const char* frame, float w, float h, float anchor, int top,
                             std::initializer_list<int> lower) {
            look.blocks[id] = {frame, w, h, anchor, risingBlockPolygons(w, h, top, lower)};
        };
        // The two outlines overlap between x -1.125 and -0.46875, so no gap opens in the ground
        // where they join.
        look.blocks[1] = {"snow_ground_1x1_1.png",
                          100,
                          100,
                          low,
                          {metres({V(1.5625f, 1.5625f), V(0.9375f, 1.40625f), V(-1.125f, -1.59375f),
                                   V(-1.125f, -2.78125f), V(1.71875f, -2.78125f), V(1.71875f, 1.5f)}),
                           metres({V(-0.46875f, -2.78125f), V(-0.46875f, -1.0625f), V(-1.5625f, -1.5625f),
                                   V(-1.71875f, -1.6875f), V(-1.71875f, -2.78125f)})}};
        look.blocks[3] = {"snow_ground_2x1_1.png",
                          200,
                          100,
                          low,
                          {metres({V(3.125f, 1.5625f), V(1.8125f, 1.375f), V(-2.3125f, -1.6875f), V(-2.3125f, -2.875f),
                                   V(3.25f, -2.875f), V(3.25f, 1.5f)}),
                           metres({V(-1.1875f, -1.125f), V(-3.125f, -1.5625f), V(-3.28125f, -1.625f),
                                   V(-3.28125f, -2.875f), V(-1.1875f, -2.875f)})}};
        block(4, "snow_ground_2x1_2.png", 200, 100, low, 7, {5});
        block(5, "snow_ground_2x2_1.png", 200, 200, high, 6, {5});
        block(6, "snow_ground_3x1_4.png", 300, 100, low, 7, {5});
        block(7, "snow_ground_3x1_5.png", 300, 100, low, 8, {5});
        block(8, "snow_ground_3x2_1.png", 300, 200, high, 7, {5});
        block(9, "snow_ground_3x2_2.png", 300, 200, high, 7, {5});
        block(10, "snow_ground_4x1_1.png", 400, 100, low, 6, {5});
        block(11, "snow_ground_4x1_2.png", 400, 100, low, 8, {5});
        block(12, "snow_ground_4x2_1.png", 400, 200, high, 7, {5});
        block(13, "snow_ground_4x2_2.png", 400, 200, high, 7, {5});
        block(14, "snow_ground_4x2_3.png", 400, 200, high, 7, {5});
        block(15, "snow_ground_3x1_3.png", 300, 100, low, 7, {5, 5});
        block(16, "snow_ground_4x2_4.png", 400, 200, high, 7, {6, 5});
        return look;
    }();
    return kLook;
}

} // namespace

// Holds plain pointers to the level and its layers and a callback that captures this, so it must
// not outlive them. It is made afresh for each operation and picks up the layers as they are at
// that moment.
theme::SlopeGroundTarget Catch_snow::groundTarget() {
    theme::SlopeGroundTarget target;
    target.level = this;
    target.groundLayer = _groundLayer.get();
    target.backLayer = _backLayer.get();
    target.makeBall = [this] { return createGroundDetailBall(); };
    return target;
}

// The position is the block's left end at its lower surface, mirrored or not. In level 93 block 6
// at (1550, 100) rises to the fill at (1850, 200), and mirrored block 15 at (700, 100) comes down
// from 200 to the fill at (1000, 100). Changing a block's size in the table would break such
// joins.
void Catch_snow::addGroundBlockWithId(int id, const gx::Vec2& position, bool mirrored) {
    CatchLevel::addGroundBlockWithId(id, position, mirrored);
    theme::addSlopeBlock(groundTarget(), snowGround(), id, position, mirrored);
}

void Catch_snow::addGroundFill(const gx::Vec2& position, float width) {
    theme::addSlopeFill(groundTarget(), snowGround(), position, width);
}

// Layouts use cliffs in pairs around a gap: in level 187 the facing one stands at -950, where a
// fill ends, and the other at -650, where the next begins.
void Catch_snow::addCliff(const gx::Vec2& position, bool facing) {
    theme::addSlopeCliff(groundTarget(), snowGround(), position, facing);
}
