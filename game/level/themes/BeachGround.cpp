// The beach's ground: sloping blocks by id, sand strips and cliffs, built
// with the ground both sandy and snowy areas share.

#include "game/level/themes/Catch_beach.h"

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
