// The beach's ground: sloping blocks by id, sand strips and cliffs, built
// with the ground both sandy and snowy areas share.

#include "game/themes/Catch_beach.h"

#include "game/themes/BeachSnowGround.h"

namespace {

using theme::metres;
using theme::risingBlockPolygons;
using V = gx::Vec2;

// The fixed description of the beach's ground, built on first use and passed to the shared block,
// fill and cliff builders. Only data lives here; a level's own layers come from groundTarget.
const theme::SlopeGroundLook& beachGround() {
    static const theme::SlopeGroundLook kLook = [] {
        theme::SlopeGroundLook look;
        look.emptyFrame = "beach_bg_empty.png";
        look.colourFrame = "beach_ground_color.png";
        look.stripFrame = "beach_ground_1x0_1.png";
        look.cliffFrame = "beach_ground_cliff_1.png";
        look.sliceFrame = "beach_ground_cliff_slice.png";
        look.cliffBushFrame = "beach_cliff_bushes.png";
        look.lift = 0;
        look.ballSpacing = 150;
        look.deepBallSpacing = 80;
        // The anchor goes with the block's height: blocks 100 high use 1/3 and blocks 200 high use
        // 1/4. A new block should follow the same pairing.
        const float low = 1.0f / 3.0f;
        const float high = 0.25f;
        auto block = [&look](int id, const char* frame, float w, float h, float anchor, int top) {
            look.blocks[id] = {frame, w, h, anchor, risingBlockPolygons(w, h, top, {5})};
        };
        // This block and block 10 have drawn outlines instead of generated ones. Each is split
        // into two polygons that overlap, here between x -1.125 and -0.46875, so there is no seam
        // along the slope.
        look.blocks[1] = {"beach_ground_1x1_1.png",
                          100,
                          100,
                          low,
                          {metres({V(1.5625f, 1.5625f), V(0.9375f, 1.40625f), V(-1.125f, -1.59375f),
                                   V(-1.125f, -2.78125f), V(1.71875f, -2.78125f), V(1.71875f, 1.5f)}),
                           metres({V(-0.46875f, -2.78125f), V(-0.46875f, -1.0625f), V(-1.5625f, -1.5625f),
                                   V(-1.71875f, -1.6875f), V(-1.71875f, -2.78125f)})}};
        block(3, "beach_ground_2x1_1.png", 200, 100, low, 6);
        block(4, "beach_ground_2x1_2.png", 200, 100, low, 7);
        block(5, "beach_ground_2x2_1.png", 200, 200, high, 6);
        block(6, "beach_ground_3x1_4.png", 300, 100, low, 7);
        block(7, "beach_ground_3x1_5.png", 300, 100, low, 8);
        block(8, "beach_ground_3x2_1.png", 300, 200, high, 7);
        block(9, "beach_ground_3x2_2.png", 300, 200, high, 7);
        look.blocks[10] = {"beach_ground_4x1_1.png",
                           400,
                           100,
                           low,
                           {metres({V(6.40625f, 1.5f), V(6.25f, 1.5625f), V(3.40625f, 1.25f), V(-4.75f, -1.65625f),
                                    V(-4.75f, -2.8125f), V(6.40625f, -2.8125f)}),
                            metres({V(-1.84375f, -1.03125f), V(-6.25f, -1.5625f), V(-6.40625f, -1.625f),
                                    V(-6.40625f, -2.8125f), V(-1.84375f, -2.8125f)})}};
        block(11, "beach_ground_4x1_2.png", 400, 100, low, 8);
        block(12, "beach_ground_4x2_1.png", 400, 200, high, 7);
        block(13, "beach_ground_4x2_2.png", 400, 200, high, 7);
        block(14, "beach_ground_4x2_3.png", 400, 200, high, 7);
        return look;
    }();
    return kLook;
}

} // namespace

// Made anew for each call, so it picks up the current layers. It holds raw pointers and a callback
// on this level, and so must not be kept beyond the level's life.
theme::SlopeGroundTarget Catch_beach::groundTarget() {
    theme::SlopeGroundTarget target;
    target.level = this;
    target.groundLayer = _groundLayer.get();
    target.backLayer = _backLayer.get();
    target.makeBall = [this] { return createGroundDetailBall(); };
    return target;
}

// The position is the block's left, lower end. In level 54 block 10 stands at (-1900, 100) and is
// 400 wide and 100 high, so the next fill starts at (-1500, 200). Mirrored blocks descend but
// still take the lower height: block 4 at (-950, 100) leads from 200 down to 100 at x -750.
void Catch_beach::addGroundBlockWithId(int id, const gx::Vec2& position, bool mirrored) {
    CatchLevel::addGroundBlockWithId(id, position, mirrored);
    theme::addSlopeBlock(groundTarget(), beachGround(), id, position, mirrored);
}

// The position is the left end: a fill at -3000 with width 6000 ends at 3000.
void Catch_beach::addGroundFill(const gx::Vec2& position, float width) {
    theme::addSlopeFill(groundTarget(), beachGround(), position, width);
}

// Layouts use cliffs in pairs around a gap; level 54 ends ground with a true one at x -1250 and
// resumes with a false one at -950.
void Catch_beach::addCliff(const gx::Vec2& position, bool facing) {
    theme::addSlopeCliff(groundTarget(), beachGround(), position, facing);
}
