// The board or skis a zombie holds: its states, where it sits and the hands
// that hold it.

#include "game/world/zombies/ZombieFigureFixture.h"

#include "game/world/objects/ZombieGear.h"
#include "game/world/zombies/IKSystem.h"

#include <box2d/box2d.h>

#include <cmath>

namespace gx::test {
namespace {

class ZombieBoardTest : public ZombieFigureFixture {
protected:
    std::shared_ptr<Zombie> rider(int kind) {
        auto z = make(kind, 0, 0, 0, Vec2(0, 40));
        z->_ridesBoard = true;
        z->ensureBoard();
        EXPECT_NE(z->_surfboard, nullptr);
        return z;
    }
    static float boardAngleDegrees(const std::shared_ptr<Zombie>& z) {
        return z->_surfboard->_body->GetAngle() * 180.0f / float(M_PI);
    }
};

TEST_F(ZombieBoardTest, StatesFollowTheirTimersAndDrawTheirDurations) {
    auto z = rider(20);
    // From carried: raised (120..240) or lowered (90..240).
    int raised = 0;
    for (int i = 0; i < 200; ++i) {
        z->_boardState = 1;
        z->advanceBoardState();
        ASSERT_TRUE(z->_boardState == 2 || z->_boardState == 3);
        if (z->_boardState == 2) {
            ++raised;
            EXPECT_GE(z->_boardStateTimer, 120);
            EXPECT_LE(z->_boardStateTimer, 240);
        } else {
            EXPECT_GE(z->_boardStateTimer, 90);
            EXPECT_LE(z->_boardStateTimer, 240);
        }
        EXPECT_EQ(z->_boardStateTimer, std::floor(z->_boardStateTimer));
    }
    EXPECT_GT(raised, 50);
    EXPECT_LT(raised, 110);
    // Raised and lowered take turns.
    z->_boardState = 2;
    z->advanceBoardState();
    EXPECT_EQ(z->_boardState, 3);
    z->advanceBoardState();
    EXPECT_EQ(z->_boardState, 2);
    // Asleep or helpless: the state stays.
    z->_isAsleep = true;
    z->advanceBoardState();
    EXPECT_EQ(z->_boardState, 2);
    z->_isAsleep = false;
    z->_immobilized = true;
    z->advanceBoardState();
    EXPECT_EQ(z->_boardState, 2);
}

TEST_F(ZombieBoardTest, AScaredZombieTakesItsBoardUpAndZombieSeventeenFollowsItsFlight) {
    auto z = rider(20);
    z->_awareness = 2;
    z->updateBoard();
    ASSERT_NE(z->_boardState, 1);
    if (z->_boardState == 3) {
        EXPECT_LE(z->_boardStateTimer, 100 - 1);
    }

    auto surfer = rider(33);
    ASSERT_EQ(surfer->zombieId(), 420);
    surfer->_boardState = 2;
    for (int i = 0; i < 5; ++i) {
        surfer->updateBoard();
        EXPECT_EQ(surfer->_boardStateTimer, 1000) << "its states never run out";
    }
    EXPECT_EQ(surfer->_boardState, 3) << "lowered on the ground";
    surfer->_isFlying = true;
    surfer->updateBoard();
    EXPECT_EQ(surfer->_boardState, 2) << "raised in flight";
}

TEST_F(ZombieBoardTest, HalfRaisedTheBoardTiltsFortyFiveDegreesAndSitsTwentyHigher) {
    auto z = rider(20);
    // The target on the zombie's left: no mirroring of the offset or angle.
    z->_targetPosition = Vec2(-500, 40);
    z->_boardState = 3;
    z->_boardStateTimer = 100;
    z->_boardRaise = 0;
    z->updateBoard();
    const float loweredY = z->_surfboard->_body->GetPosition().y * 32;
    EXPECT_NEAR(boardAngleDegrees(z), 0, 1e-4f);
    // Raising from 0.45 by 0.05 lands on 0.5.
    z->_boardState = 2;
    z->_boardRaise = 0.45f;
    z->updateBoard();
    ASSERT_NEAR(z->_boardRaise, 0.5f, 1e-6f);
    EXPECT_NEAR(boardAngleDegrees(z), -45, 1e-3f);
    const float scaleY = z->_frontLayer->getScaleY();
    EXPECT_NEAR(z->_surfboard->_body->GetPosition().y * 32 - loweredY, 20 * scaleY, 1e-3f);
    EXPECT_EQ(z->_surfboard->_image->getScaleX(), -1);
    // The target on the right: the tilt turns the other way.
    z->_targetPosition = Vec2(500, 40);
    z->_boardRaise = 0.45f;
    z->updateBoard();
    EXPECT_NEAR(boardAngleDegrees(z), 45, 1e-3f);
    EXPECT_EQ(z->_surfboard->_image->getScaleX(), 1);
}

TEST_F(ZombieBoardTest, TheHandsReachTheGripsAtOnce) {
    auto z = rider(20);
    z->_boardState = 1;
    z->updateBoard();
    EXPECT_EQ(z->_armIKSpeed, 1.0f);
    EXPECT_EQ(z->_armIK1->smoothingRatio, 1.0f);
    EXPECT_EQ(z->_armIK2->smoothingRatio, 1.0f);
    // The near hand's target is the near grip seen from its shoulder.
    auto board = z->_surfboard->_image;
    const Vec2 grip = board->convertToWorldSpace(z->_boardGripNear + board->getAnchorPointInPoints());
    const Vec2 expected = z->_frontLayer->convertToNodeSpace(grip) - z->_upperArmSprite1->getPosition();
    EXPECT_NEAR(z->_armIK1->_target.x, expected.x, 1e-3f);
    EXPECT_NEAR(z->_armIK1->_target.y, expected.y, 1e-3f);
    // Carried: at the zombie's side, 25 points out and up.
    EXPECT_NEAR(z->_surfboard->getPositionX() - z->getPositionX(), z->getScaleX() < 0 ? -25 : 25, 1e-3f);
    EXPECT_NEAR(z->_surfboard->getPositionY() - z->getPositionY(), 25, 1e-3f);
}

} // namespace
} // namespace gx::test
