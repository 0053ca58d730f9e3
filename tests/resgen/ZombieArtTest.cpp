// The zombies and bosses as the levels and the collection show them, read
// from the resource tree the build made: every head, body and limb a level
// puts together, and every card of the collection, is drawn lit and shaded
// as the scenery and the animals are, never a cut-out filled with one flat
// colour.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// The frames of a zombie's or a boss's figure: the parts the levels lay
// together (heads with each face, torsos, limbs) and the collection's cards.
std::vector<GameFrame> figureFrames() {
    std::vector<GameFrame> out;
    for (const GameFrame& g : gameFrames()) {
        const bool part = (startsWith(g.group, "zombie_assets_") || startsWith(g.group, "boss_zombie_assets_")) &&
                          (g.subject == "head" || g.subject == "torso" || g.subject == "limb");
        const bool card = g.group == "popup_assets_2" && startsWith(g.name, "zombie_graphics_");
        if (part || card) out.push_back(g);
    }
    return out;
}

// No one exact colour may cover a quarter of a figure's solid pixels (its
// dark ink aside): a flat skin, coat or sleeve is one colour edge to edge,
// skin and cloth lit from above change from pixel to pixel. Parts too small
// to shade (a finger's stub) are left to the eye.
TEST(ZombieArt, EveryZombiePartAndCardIsShadedNotFilledFlat) {
    const std::vector<GameFrame> frames = figureFrames();
    int heads = 0, torsos = 0, limbs = 0, cards = 0;
    for (const GameFrame& g : frames) {
        SCOPED_TRACE(g.group + ": " + g.name);
        const SheetFrame f = sheetFrame(g.group, g.name);
        ASSERT_TRUE(f.ok);
        const ColourSpread spread = colourSpread(f, 200, 50);
        const int solid = spread.solid;
        if (solid < 150) continue;
        heads += g.subject == "head";
        torsos += g.subject == "torso";
        limbs += g.subject == "limb";
        cards += g.group == "popup_assets_2";
        const int commonest = spread.commonest;
        EXPECT_LT(commonest * 4, solid) << "one flat colour covers " << commonest << " of " << solid << " solid pixels";
    }
    // every kind and boss is among them: 25 kinds and 20 bosses, each with
    // its faces, its body, its limbs and its card
    EXPECT_GE(heads, 45 * 5);
    EXPECT_GE(torsos, 45);
    EXPECT_GE(limbs, 45);
    EXPECT_GE(cards, 45);
}

} // namespace
} // namespace gx::test
