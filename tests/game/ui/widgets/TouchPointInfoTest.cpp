// One finger's record: start, current position, bounded history and the
// recent movement that lists turn into swipe speeds.

#include "game/ui/widgets/TouchPointInfo.h"

#include "game/core/shell/UiTestSupport.h"

#include "game/core/shell/Clock.h"

namespace gx::test {
namespace {

class TouchPointInfoTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        setDeviceClock([this] { return now; });
    }
    void TearDown() override {
        setDeviceClock(nullptr);
        UiTest::TearDown();
    }
    // Moves the finger as the popups do: record, then store the new position.
    static void moveTo(TouchPointInfo& info, Vec2 p) {
        info.recordCurrentPosition();
        info.currentPosition = p;
    }
    double now = 1000;
};

TEST_F(TouchPointInfoTest, NewRecordStartsAtItsPoint) {
    auto info = TouchPointInfo::create(Vec2(10, 20));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->startPosition, Vec2(10, 20));
    EXPECT_EQ(info->currentPosition, Vec2(10, 20));
    ASSERT_EQ(info->history.size(), 1u);
    EXPECT_DOUBLE_EQ(info->lastRecordTime, getCurrentTime());
    EXPECT_EQ(info->touchId, -1);
    EXPECT_EQ(info->touchState, 0);
    EXPECT_FALSE(info->handled);
    EXPECT_EQ(info->getRecentMovement(3), Vec2(0, 0));
    EXPECT_EQ(info->getRecentMovement(1), Vec2(10, 20));
    EXPECT_EQ(info->getRecentMovement(0), Vec2(10, 20));
}

TEST_F(TouchPointInfoTest, HistoryKeepsTheFourteenNewestEntries) {
    auto info = TouchPointInfo::create(Vec2(0, 0));
    for (int i = 1; i <= 20; ++i) {
        now += 0.01;
        moveTo(*info, Vec2(float(i), 0));
    }
    ASSERT_EQ(info->history.size(), TouchPointInfo::kHistoryLimit);
    // Entries hold the positions 6..19 (each record stores the position before the move).
    EXPECT_EQ(info->history.front(), Vec2(6, 0));
    EXPECT_EQ(info->history.back(), Vec2(19, 0));
    EXPECT_DOUBLE_EQ(info->lastRecordTime, now);
    // Current 20 minus the entry two from the end (index 12, holding 18).
    EXPECT_EQ(info->getRecentMovement(3), Vec2(2, 0));
    EXPECT_EQ(info->getRecentMovement(2), Vec2(1, 0));
}

TEST_F(TouchPointInfoTest, ShortHistoriesMeasureAsFarBackAsTheyReach) {
    auto info = TouchPointInfo::create(Vec2(0, 0));
    // Two entries: count 3 reaches the oldest, a longer count stops at the
    // second (the newest) entry.
    info->history = {Vec2(1, 1), Vec2(5, 1)};
    info->currentPosition = Vec2(9, 3);
    struct Case {
        int count;
        Vec2 expected;
    };
    for (const Case& c : {Case{2, Vec2(4, 2)}, Case{3, Vec2(8, 2)}, Case{5, Vec2(4, 2)}, Case{1, Vec2(9, 3)}}) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(info->getRecentMovement(c.count), c.expected);
    }
    // The first record repeats the start: the finger has not moved yet.
    auto fresh = TouchPointInfo::create(Vec2(3, 3));
    fresh->recordCurrentPosition();
    EXPECT_EQ(fresh->history.size(), 2u);
    EXPECT_EQ(fresh->getRecentMovement(3), Vec2(0, 0));
}

} // namespace
} // namespace gx::test
