// The way-keeping flag (the one a level's action area 7666 clears): which
// kinds start with it, and the tick letting it go once the zombie is far
// from its target point.

#include "game/level/play/ZombieFixture.h"

#include <cstdlib>

namespace gx::test {
namespace {

class ZombieWayFlagTest : public ZombieFixture {};

TEST_F(ZombieWayFlagTest, StandingZombiesAlwaysAndAQuarterOfTheOrdinaryKindsStartWithIt) {
    // Kinds that never carry it: a dummy body, a swamp variant, a boss, a
    // super zombie, a plutonium zombie and a boss copy.
    const struct {
        int kind;
        int least;
        int most;
    } rows[] = {
        {11, 40, 40}, {12, 4, 18}, {20, 4, 18}, {33, 4, 18}, {0, 0, 0},
        {1, 0, 0},    {42, 0, 0},  {62, 0, 0},  {66, 0, 0},  {71, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        std::srand(static_cast<unsigned>(7 + row.kind));
        int flagged = 0;
        for (int i = 0; i < 40; ++i) {
            auto zombie = makeZombie(row.kind, -1500.0f + 70.0f * float(i));
            ASSERT_NE(zombie, nullptr);
            flagged += zombie->_area7666Flag;
            zombie->removeFromParent();
        }
        EXPECT_GE(flagged, row.least);
        EXPECT_LE(flagged, row.most);
        zombies.clear();
    }
}

TEST_F(ZombieWayFlagTest, TheTickLetsItGoOnceTheZombieIs350PointsFromItsTarget) {
    auto zombie = makeZombie(11, 0);
    ASSERT_NE(zombie, nullptr);
    ASSERT_TRUE(zombie->_area7666Flag);
    auto target = makeTarget(300);
    zombie->_target = target;
    zombie->_isWaiting = true;
    zombie->_idleTimer = 1e6f;
    for (int i = 0; i < 5; ++i) frame();
    ASSERT_LT(zombie->getPosition().distance(zombie->_targetPosition), 350.0f);
    EXPECT_TRUE(zombie->_area7666Flag) << "near its target it keeps the flag";
    auto far = makeTarget(zombie->getPositionX() + 400);
    zombie->_target = far;
    frame();
    ASSERT_GE(zombie->getPosition().distance(zombie->_targetPosition), 350.0f);
    EXPECT_FALSE(zombie->_area7666Flag);
    // Once gone it stays gone, also back near a target.
    zombie->_target = target;
    frame();
    EXPECT_FALSE(zombie->_area7666Flag);
}

} // namespace
} // namespace gx::test
