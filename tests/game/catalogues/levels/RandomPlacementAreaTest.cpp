// The records of the stretches where a level places things at random: each
// keeps what it was made with, the node standing at its position.

#include "game/catalogues/levels/RandomPlacementArea.h"
#include "support/DirectorTest.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

using RandomPlacementAreaTest = DirectorTest;

TEST_F(RandomPlacementAreaTest, ARecordKeepsItsKindPositionAndWidthAsGiven) {
    const struct {
        int kind;
        Vec2 position;
        float width;
    } rows[] = {
        {RandomAreaInfo::kDecoration, Vec2(-300, 40), 120},
        {RandomAreaInfo::kBreakableDecoration, Vec2(0, 0), 64},
        {RandomAreaInfo::kGroundHazard, Vec2(850, 12.5f), 300},
        {RandomAreaInfo::kFlyingHazard, Vec2(100, 600), 900},
        {RandomAreaInfo::kJellyFish, Vec2(-40, 300), 250},
        {RandomAreaInfo::kShark, Vec2(2000, 200), 400},
        {RandomAreaInfo::kBottomFish, Vec2(10, -20), 80},
        // Nothing checks the values: a record of no width stays so.
        {RandomAreaInfo::kZombieArea, Vec2(5, 5), 0},
        {42, Vec2(1, 2), -10},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        auto area = RandomAreaInfo::create(row.kind, row.position, row.width);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->_kind, row.kind);
        EXPECT_EQ(area->_position, row.position);
        EXPECT_EQ(area->getPosition(), row.position);
        EXPECT_EQ(area->_width, row.width);
    }
    drainPool();
}

} // namespace
} // namespace gx::test
