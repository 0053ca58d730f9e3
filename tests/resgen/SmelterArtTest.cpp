// The smelting works' pictures as the room puts them together: the heat over
// each pot rises out of its mouth instead of hovering over the rim, the load
// on the crane's hooks is a ladle of metal with nothing dripping under it,
// the hooks' chains hang from a rail out of the wall,
// the warning triangle is bolted onto a board rather than floating over a
// fire, the belt is a casting line hung overhead whose moulds take the
// pours, and every pot stands on legs on a stand that reaches the floor,
// whose decks the line hangs from.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

class SmelterArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(builtResourceRoot().empty()) << "GX_RESOURCES is not set"; }
};

// A frame placed in the room: its centre and its size in points. Points of
// the room run up; the frame's rows run down.
struct Placed {
    const char* frame;
    double x, y, w, h;
};

struct PlacedFrame {
    SheetFrame f;
    Placed at;
    double scale() const { return f.w / at.w; }
    double top() const { return at.y + at.h / 2; }
    double bottom() const { return at.y - at.h / 2; }
    double left() const { return at.x - at.w / 2; }
    // The frame's alpha at a point of the room, 0 outside the frame.
    int alphaAt(double x, double y) const {
        const int px = static_cast<int>((x - left()) * scale()), py = static_cast<int>((top() - y) * scale());
        if (px < 0 || py < 0 || px >= f.w || py >= f.h) return 0;
        return f.at(px, py)[3];
    }
};

PlacedFrame place(const Placed& at) {
    return {sheetFrame("homeland_powerplant", at.frame), at};
}

// The middles of the hangers along the casting line's top: the narrow solid
// pieces (under 10 points wide) in the row just over its frame, across its
// 680 points.
std::vector<double> hangersOf(const PlacedFrame& line) {
    std::vector<double> mids;
    double runStart = 0;
    bool inRun = false;
    for (double x = line.left(); x <= line.left() + 680; x += 0.5) {
        const bool solid = x < line.left() + 680 && line.alphaAt(x, line.top() - 0.5) > 200;
        if (solid && !inRun) runStart = x;
        if (!solid && inRun && x - runStart < 10) mids.push_back((runStart + x) / 2);
        inRun = solid;
    }
    return mids;
}

bool molten(const unsigned char* c) {
    return c[3] > 200 && c[0] > 200 && c[1] > 70 && c[2] < 100;
}

TEST_F(SmelterArt, TheHeatOverEachPotRisesFromItsRim) {
    const struct {
        Placed pot, glow;
    } pots[] = {
        {{"smelting_pot_1.png", -187, 7, 150, 170}, {"smelting_pot_magma_1.png", -187, 93, 110, 20}},
        {{"smelting_pot_2.png", 2, 4, 160, 180}, {"smelting_pot_magma_1.png", 2, 90, 110, 20}},
        {{"smelting_pot_3.png", 191, 7, 170, 190}, {"smelting_pot_magma_1.png", 193, 93, 110, 20}},
    };
    for (const auto& p : pots) {
        SCOPED_TRACE(p.pot.frame);
        const PlacedFrame pot = place(p.pot), glow = place(p.glow);
        ASSERT_TRUE(pot.f.ok && glow.f.ok);
        // The rim is the pot's top: its middle column is solid within a few
        // points of the frame's top edge.
        int firstSolid = -1;
        for (int y = 0; y < pot.f.h && firstSolid < 0; ++y)
            if (pot.f.at(pot.f.w / 2, y)[3] > 200) firstSolid = y;
        EXPECT_GE(firstSolid, 0);
        EXPECT_LT(firstSolid / pot.scale(), 5.0) << "the rim sits at the pot's top";
        // Over the rim the heat is light, never a solid disc of metal.
        int solidAbove = 0, strongAbove = 0;
        for (double y = pot.top() + 0.5; y < glow.top(); y += 0.5)
            for (double x = glow.left(); x < glow.left() + p.glow.w; x += 0.5) {
                const int a = glow.alphaAt(x, y);
                solidAbove += a > 200;
                strongAbove += a > 150;
            }
        EXPECT_EQ(solidAbove, 0) << "nothing solid hovers over the rim";
        EXPECT_EQ(strongAbove, 0) << "the heat fades as it rises";
    }
}

TEST_F(SmelterArt, TheCranesLoadIsALadleOfMetalWithNothingUnderIt) {
    const PlacedFrame ladle = place({"smelting_ceiling.png", -359, 80, 150, 120});
    ASSERT_TRUE(ladle.f.ok);
    int metalHigh = 0, metalLow = 0;
    for (int y = 0; y < ladle.f.h; ++y)
        for (int x = 0; x < ladle.f.w; ++x)
            if (molten(ladle.f.at(x, y))) (y < ladle.f.h * 0.5 ? metalHigh : metalLow)++;
    EXPECT_GT(metalHigh, 0) << "metal glows in the ladle's mouth";
    EXPECT_EQ(metalLow, 0) << "no puddle under it: its lower half is iron";
    // The hooks hang down to about 20 points under the frame's top, a little
    // either side of its middle: the ladle's eye is there for them to take.
    const double hookX[] = {-366, -350};
    for (double x : hookX) {
        bool caught = false;
        for (double y = ladle.top() - 12; y > ladle.top() - 28 && !caught; y -= 0.5)
            for (double dx = -6; dx <= 6 && !caught; dx += 0.5) caught = ladle.alphaAt(x + dx, y) > 200;
        EXPECT_TRUE(caught) << "something for the hook at x " << x << " to hold";
    }
}

// The ladle's two chains hang from trolleys on a rail that runs out from the
// room's side wall (its lining ends about 500 points left of the middle),
// under the plant's ribbon (whose lower edge is about 171 points up): from
// the wall to each chain, and from the rail down each chain to its hook,
// the pictures are solid.
TEST_F(SmelterArt, TheLadlesChainsHangFromARailOutOfTheWall) {
    const PlacedFrame rail = place({"smelting_crane_rail.png", -412, 165, 176, 12});
    const PlacedFrame hooks[] = {place({"smelting_ceiling_hook_back.png", -350, 145, 40, 60}),
                                 place({"smelting_ceiling_hook_front.png", -366, 144, 40, 60})};
    ASSERT_TRUE(rail.f.ok) << "no rail for the chains";
    EXPECT_LE(rail.top(), 171) << "the rail hides behind the ribbon";
    EXPECT_LE(rail.left(), -498) << "the rail does not reach the wall";
    auto solid = [&](double x, double y) {
        if (rail.alphaAt(x, y) > 200) return true;
        for (const PlacedFrame& hook : hooks)
            if (hook.alphaAt(x, y) > 200) return true;
        return false;
    };
    for (const PlacedFrame& hook : hooks) {
        SCOPED_TRACE(hook.at.frame);
        ASSERT_TRUE(hook.f.ok);
        const double x = hook.at.x;
        for (double along = rail.left() + 1; along <= x; along += 0.5)
            ASSERT_TRUE(solid(along, rail.at.y)) << "the rail breaks off at x " << along;
        // Down the chain from the rail to the top of the hook's bend.
        for (double y = rail.at.y; y > hook.top() - hook.at.h * 0.55; y -= 0.5) {
            bool held = false;
            for (double dx = -3; dx <= 3 && !held; dx += 0.5) held = solid(x + dx, y);
            ASSERT_TRUE(held) << "the chain is cut at y " << y;
        }
    }
}

TEST_F(SmelterArt, TheWarningIsBoltedOntoTheFireBoard) {
    const PlacedFrame board = place({"smelting_care_fire.png", 102, 27, 80, 60});
    const PlacedFrame warning = place({"smelting_warning.png", 97, 64, 60, 50});
    ASSERT_TRUE(board.f.ok && warning.f.ok);
    int solid = 0;
    for (int y = 0; y < board.f.h; ++y)
        for (int x = 0; x < board.f.w; ++x) solid += board.f.at(x, y)[3] > 200;
    EXPECT_GT(solid, board.f.w * board.f.h * 0.75) << "a board, not a flame in a bowl";
    // Across the warning plate's middle, just under its lowest solid point
    // the board is solid: the plate rests on it.
    for (double x = 97 - 18; x <= 97 + 18; x += 3) {
        SCOPED_TRACE(x);
        double foot = 0;
        for (double y = warning.bottom(); y < warning.top() && foot == 0; y += 0.5)
            if (warning.alphaAt(x, y) > 200) foot = y;
        ASSERT_NE(foot, 0) << "the plate reaches across";
        EXPECT_GT(board.alphaAt(x, foot - 1), 200);
    }
}

// The casting line runs overhead, just over the workers' heads (their feet
// at y -175, the line's bar 30 points tall round y -114): it hangs from
// above, so nothing of its frames stands solid under the rail's foot (about
// 122 points down) where the workers walk, and narrow hangers run up from
// the rail to the bar's top edge, with clear wall between them.
TEST_F(SmelterArt, TheBeltIsAnOverheadLineHungFromAbove) {
    const Placed parts[] = {
        {"smelting_belt.png", -3, -114, 680, 30},       {"smelting_belt_shadow.png", -2, -138, 700, 30},
        {"smelting_belt_track.png", -3, -127, 680, 16}, {"smelting_belt_entry.png", -342, -103, 60, 50},
        {"smelting_belt_entry.png", 335, -104, 60, 50},
    };
    for (const Placed& at : parts) {
        SCOPED_TRACE(at.frame);
        const PlacedFrame part = place(at);
        ASSERT_TRUE(part.f.ok);
        for (double y = -123.5; y > part.bottom(); y -= 0.5)
            for (double x = part.left(); x < part.left() + at.w; x += 0.5)
                ASSERT_LE(part.alphaAt(x, y), 200) << "something stands under the line at " << x << ", " << y;
    }
    const PlacedFrame line = place(parts[0]);
    int hangers = 0;
    for (const double mid : hangersOf(line)) {
        // A hanger holds on down to the rail.
        bool reaches = true;
        for (double y = line.top() - 0.5; y > -112; y -= 0.5) reaches = reaches && line.alphaAt(mid, y) > 200;
        hangers += reaches;
    }
    EXPECT_GE(hangers, 5) << "hangers along the whole line, up to its top";
    // The end wheels hang from struts that run up to their frames' top.
    for (const Placed& at : {parts[3], parts[4]}) {
        const PlacedFrame end = place(at);
        for (double y = end.top() - 0.5; y > -112; y -= 0.5)
            ASSERT_GT(end.alphaAt(at.x, y), 200) << at.x << ": the end's strut is cut at y " << y;
    }
}

// Each pot pours into a mould on the line: where the stream comes down, the
// line (drawn over the stream) is a mould from just under the bar's top to
// below the stream's foot, with hot metal in its mouth and iron either side
// of the stream, and the mould stands apart from its neighbours.
TEST_F(SmelterArt, EachPourFallsIntoAMouldOnTheLine) {
    const PlacedFrame line = place({"smelting_belt.png", -3, -114, 680, 30});
    ASSERT_TRUE(line.f.ok);
    const struct {
        double x, foot; // the stream's middle and its lowest point
    } pours[] = {{-186, -122}, {3, -120}, {193, -117}};
    for (const auto& pour : pours) {
        SCOPED_TRACE(pour.x);
        bool hot = false;
        for (double y = line.top() - 0.5; y > line.top() - 5 && !hot; y -= 0.5) {
            const int px = static_cast<int>((pour.x - line.left()) * line.scale()),
                      py = static_cast<int>((line.top() - y) * line.scale());
            hot = molten(line.f.at(px, py));
        }
        EXPECT_TRUE(hot) << "no metal in the mould's mouth";
        for (double y = line.top() - 2; y > pour.foot; y -= 0.5)
            for (double dx : {-8.0, 0.0, 8.0})
                ASSERT_GT(line.alphaAt(pour.x + dx, y), 200) << "the mould is open at " << dx << ", " << y;
        // Clear wall at the mould's sides, over the rail.
        for (double dx : {-20.0, 20.0}) EXPECT_LT(line.alphaAt(pour.x + dx, line.top() - 3), 100) << dx;
    }
}

// The room's floor: its top edge 170 points under the room's middle.
constexpr double kFloor = -170;

// Each pot stands on two legs, one either side of its tap, on the deck of
// its stand; the stand's legs, under the deck's ends about 60 points either
// side of its middle, run down to the floor. Every pot size at its places,
// and a stand still waiting for its pot under the plain deck.
TEST_F(SmelterArt, EachPotStandsOnLegsOnAStandDownToTheFloor) {
    const struct {
        Placed pot, deck, stand;
    } stands[] = {
        {{"smelting_pot_1.png", -187, 7, 150, 170},
         {"smelting_pot_railing_2.png", -187, -89, 150, 30},
         {"smelting_pot_stand.png", -187, -122, 150, 104}},
        {{"smelting_pot_1.png", 3, 5, 150, 170},
         {"smelting_pot_railing_2.png", 2, -87, 150, 30},
         {"smelting_pot_stand.png", 2, -122, 150, 104}},
        {{"smelting_pot_2.png", 191, 7, 160, 180},
         {"smelting_pot_railing_2.png", 190, -89, 150, 30},
         {"smelting_pot_stand.png", 190, -122, 150, 104}},
        {{"smelting_pot_3.png", -187, 5, 170, 190},
         {"smelting_pot_railing_2.png", -187, -89, 150, 30},
         {"smelting_pot_stand.png", -187, -122, 150, 104}},
        {{"smelting_pot_3.png", 2, 4, 170, 190},
         {"smelting_pot_railing_2.png", 2, -87, 150, 30},
         {"smelting_pot_stand.png", 2, -122, 150, 104}},
        {{nullptr, 0, 0, 0, 0},
         {"smelting_pot_railing_1.png", 191, -83, 150, 30},
         {"smelting_pot_stand.png", 190, -122, 150, 104}},
    };
    for (const auto& s : stands) {
        SCOPED_TRACE(std::string(s.pot.frame ? s.pot.frame : "no pot") + " at x " + std::to_string(s.deck.x));
        const PlacedFrame deck = place(s.deck), stand = place(s.stand);
        ASSERT_TRUE(deck.f.ok);
        if (s.pot.frame) {
            const PlacedFrame pot = place(s.pot);
            ASSERT_TRUE(pot.f.ok);
            // A foot in each half of the pot's lowest row, and from it a leg
            // up into the pot's body, solid all the way.
            for (const bool left : {true, false}) {
                SCOPED_TRACE(left ? "left foot" : "right foot");
                const int row = pot.f.h - 1, from = left ? 0 : pot.f.w / 2, to = left ? pot.f.w / 2 : pot.f.w;
                int first = -1, last = -1;
                for (int x = from; x < to; ++x)
                    if (pot.f.at(x, row)[3] > 200) {
                        if (first < 0) first = x;
                        last = x;
                    }
                ASSERT_GE(first, 0) << "the pot's foot does not reach its frame's bottom";
                const int leg = (first + last) / 2;
                int up = row;
                while (up > 0 && pot.f.at(leg, up)[3] > 200) --up;
                EXPECT_LT(up, pot.f.h * 0.6) << "the leg is cut off from the body at row " << up;
                // The foot rests on the deck.
                const double x = pot.left() + (leg + 0.5) / pot.scale();
                EXPECT_GT(deck.alphaAt(x, pot.bottom() + 0.5), 200) << "the foot at x " << x << " stands on nothing";
            }
        }
        // From the deck's top down to the floor at each of the stand's legs.
        ASSERT_TRUE(stand.f.ok) << "no stand under the deck";
        auto held = [&](double x, double y) { return deck.alphaAt(x, y) > 200 || stand.alphaAt(x, y) > 200; };
        for (const double dx : {-60.0, 60.0}) {
            const double x = s.deck.x + dx;
            double top = deck.top();
            while (top > deck.bottom() && deck.alphaAt(x, top) <= 200) top -= 0.5;
            ASSERT_GT(top, deck.bottom()) << "no deck over the leg at x " << x;
            for (double y = top; y >= kFloor; y -= 0.5)
                ASSERT_TRUE(held(x, y)) << "the leg at x " << x << " breaks off at y " << y;
        }
    }
}

// The casting line hangs from the stands: each of its hangers meets a deck
// just over the line's top, and each end wheel's strut is hung from a
// bracket at its top, a plate bolted to the wall at least twice as wide as
// the strut under it.
TEST_F(SmelterArt, TheLineHangsFromTheStandsAndTheWall) {
    const PlacedFrame line = place({"smelting_belt.png", -3, -114, 680, 30});
    const PlacedFrame decks[] = {place({"smelting_pot_railing_2.png", -187, -89, 150, 30}),
                                 place({"smelting_pot_railing_2.png", 2, -87, 150, 30}),
                                 place({"smelting_pot_railing_2.png", 190, -89, 150, 30})};
    ASSERT_TRUE(line.f.ok);
    const std::vector<double> hangers = hangersOf(line);
    for (const double mid : hangers) {
        bool held = false;
        for (const PlacedFrame& deck : decks) held = held || deck.alphaAt(mid, line.top() + 0.5) > 200;
        EXPECT_TRUE(held) << "the hanger at x " << mid << " hangs from nothing";
    }
    EXPECT_GE(hangers.size(), 3u);
    const PlacedFrame end = place({"smelting_belt_entry.png", 335, -104, 60, 50});
    ASSERT_TRUE(end.f.ok);
    auto width = [&](double y) {
        int solid = 0;
        for (double x = end.left(); x < end.left() + 60; x += 0.5) solid += end.alphaAt(x, y) > 200;
        return solid * 0.5;
    };
    const double strut = width(end.top() - 25), plate = width(end.top() - 1);
    EXPECT_GT(strut, 0);
    EXPECT_GE(plate, 2 * strut) << "the strut ends at its top without a bracket";
}

} // namespace
} // namespace gx::test
