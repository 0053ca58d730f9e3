// The fittings on the laboratory's and the arsenal's back walls, which
// nothing under them carries, as a player must read them: held on the wall,
// not floating in front of it. Each instrument board is held by brackets at
// its top and foot, with the wall showing between them, each bracket's arm running into
// the board; the test-tube rack hangs from a hook on a plate at its top.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

class LabWallArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(builtResourceRoot().empty()) << "GX_RESOURCES is not set"; }
};

bool solidAt(const SheetFrame& f, int x, int y) {
    return f.at(x, y)[3] > 200;
}

// The solid runs of a frame's row, as first and last columns.
std::vector<std::pair<int, int>> runs(const SheetFrame& f, int y) {
    std::vector<std::pair<int, int>> found;
    for (int x = 0; x < f.w; ++x) {
        if (!solidAt(f, x, y)) continue;
        if (found.empty() || found.back().second != x - 1) found.push_back({x, x});
        found.back().second = x;
    }
    return found;
}

// The laboratory's instrument board and the arsenal's control wall.
class WallBoardArt : public LabWallArt, public ::testing::WithParamInterface<const char*> {};

TEST_P(WallBoardArt, TheBoardHangsOnBracketsBoltedToTheWall) {
    const SheetFrame board = sheetFrame("home_land_misc_assets", GetParam());
    ASSERT_TRUE(board.ok);
    for (const int edge : {0, board.h - 1}) {
        SCOPED_TRACE(edge == 0 ? "the top edge" : "the foot");
        const auto brackets = runs(board, edge);
        ASSERT_GE(brackets.size(), 2u) << "nothing holds the board there";
        EXPECT_FALSE(solidAt(board, board.w / 2, edge)) << "no wall between the brackets";
        for (const auto& [first, last] : brackets) {
            EXPECT_LT(last - first, board.w / 5) << "a bracket as wide as the board";
            // Its arm runs into the board, solid from the edge to the
            // board's middle height.
            const int x = (first + last) / 2, step = edge == 0 ? 1 : -1;
            for (int y = edge; y != board.h / 2; y += step)
                ASSERT_TRUE(solidAt(board, x, y)) << "the bracket at column " << x << " is cut at row " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, WallBoardArt, ::testing::Values("Laboratoryblac.png", "Weapons_wall.png"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });

TEST_F(LabWallArt, TheTubeRackHangsFromAHookOnTheWall) {
    const SheetFrame rack = sheetFrame("home_land_misc_assets", "Laboratory_testtube.png");
    ASSERT_TRUE(rack.ok);
    // The plate across the top row, over the frame's middle, narrower than
    // the frame.
    const auto plate = runs(rack, 0);
    ASSERT_EQ(plate.size(), 1u) << "no plate on the wall at the rack's top";
    EXPECT_LT(plate[0].first, rack.w / 2);
    EXPECT_GT(plate[0].second, rack.w / 2);
    EXPECT_GT(plate[0].first, 0);
    EXPECT_LT(plate[0].second, rack.w - 1);
    // The hook down the middle from the plate to the rack's bail, a fifth of
    // the way down.
    for (int y = 0; y < rack.h / 5; ++y) ASSERT_TRUE(solidAt(rack, rack.w / 2, y)) << "the hook is cut at row " << y;
}

} // namespace
} // namespace gx::test
