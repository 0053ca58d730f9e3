// The auto aim: the range from the tuning, which zombie the gun points at
// (in front, nearest, seen, not already caught), and the aim angle for a
// harpoon (leading the target, lagging behind a jump of the prediction) and
// for the other guns.

#include "game/level/play/LevelWorldFixture.h"

#include "game/world/level/PhysicsUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gx::test {
namespace {

class LevelAimTest : public LevelWorldFixture {
protected:
    void SetUp() override {
        LevelWorldFixture::SetUp();
        makeLevel(-3000, 3000);
        makePlayer(Vec2(0, 65));
    }

    std::shared_ptr<Zombie> zombieAt(float x) {
        auto zombie = makeZombie(Vec2(x, 65));
        level->addZombie(zombie);
        return zombie;
    }
};

TEST_F(LevelAimTest, TheRangeComesFromTheRopeTuningWithin400And700) {
    auto debug = DebugVariables::getInstance();
    struct Case {
        int steps;
        float stepSize;
        float range;
    };
    const Case cases[] = {{10, 0.5f, 520}, {20, 0.5f, 700}, {0, 0.5f, 400}, {5, 0.5f, 400}, {12, 0.5f, 584}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        debug->harpoonRopeSegments = c.steps;
        debug->ropeSegmentLength = c.stepSize;
        level->updateAutoAimTarget();
        EXPECT_FLOAT_EQ(level->_autoAimRange, c.range);
    }
}

TEST_F(LevelAimTest, TheNearestZombieInFrontThatThePlayerSeesIsChosen) {
    player->setFacingImmediately(true);
    const float x = player->getPositionX();
    auto even = zombieAt(x);         // level with the player: in front of neither side
    auto behind = zombieAt(x - 100); // behind
    auto caught = zombieAt(x + 80);  // harpooned
    auto near = zombieAt(x + 200);   // chosen
    auto tie = zombieAt(x + 200);    // as near, but later in the list
    auto far = zombieAt(x + 519);
    caught->_harpooned = true;
    level->updateAutoAimTarget();
    EXPECT_EQ(level->_autoAimTarget, near);
    EXPECT_EQ(player->_aimTargetPosition, near->getPosition());
    EXPECT_FLOAT_EQ(player->_aimTargetHeight, near->_bodyHeight);
    // Facing the other way only the one behind is in front.
    player->setFacingImmediately(false);
    level->updateAutoAimTarget();
    EXPECT_EQ(level->_autoAimTarget, behind);
    // A wall between hides the zombies to the right; nothing else is in
    // front within the range.
    player->setFacingImmediately(true);
    level->addBoxGround(Vec2(x + 50, 500), Vec2(5, 500), 1);
    level->updateAutoAimTarget();
    EXPECT_EQ(level->_autoAimTarget, nullptr);
    EXPECT_EQ(player->_aimTargetPosition, Vec2(-10000, -10000));
    (void)even;
    (void)tie;
    (void)far;
}

TEST_F(LevelAimTest, OutOfRangeOrImmobilizedOrDeadZombiesAreNotChosen) {
    player->setFacingImmediately(true);
    const float x = player->getPositionX();
    auto far = zombieAt(x + 521);
    auto asleep = zombieAt(x + 100);
    auto dead = zombieAt(x + 150);
    asleep->_immobilized = true;
    dead->_dead = true;
    // 521 and 519 points away along the line between the two.
    const Vec2 p = player->getPosition();
    const float dy = far->getPositionY() - p.y;
    far->setPosition(Vec2(p.x + std::sqrt(521.0f * 521 - dy * dy), far->getPositionY()));
    level->updateAutoAimTarget();
    EXPECT_EQ(level->_autoAimTarget, nullptr);
    far->setPosition(Vec2(p.x + std::sqrt(519.0f * 519 - dy * dy), far->getPositionY()));
    level->updateAutoAimTarget();
    EXPECT_EQ(level->_autoAimTarget, far);
}

TEST_F(LevelAimTest, AHarpoonLeadsItsTargetAndItsAimLagsBehindAJump) {
    player->setFacingImmediately(true);
    controls->addWeapon(0);
    controls->selectWeapon(0);
    ASSERT_EQ(controls->getCurrentWeaponId(), 0);
    player->shotPower = 0;
    auto zombie = zombieAt(player->getPositionX() + 260);
    const Vec2 s = player->getPosition();
    // Standing still: the first aim takes the prediction as it is.
    zombie->_mainBody->SetLinearVelocity(b2Vec2(0, 0));
    level->runAutoAim(player);
    const Vec2 t = metersToPixels(zombie->_mainBody->GetPosition().x, zombie->_mainBody->GetPosition().y);
    EXPECT_EQ(level->_harpoonAimPoint, level->_harpoonAimPrediction);
    EXPECT_NEAR(level->_harpoonAimPrediction.x, t.x, 1e-3f);
    // 260 points at 26 m/s (832 points per second): 0.3125 s of flight,
    // raised (0.3125 - 0.2) x 260 points.
    const float d = zombie->getPosition().distance(s);
    const float flight = d / (1.3f * 20 * 32);
    const float lift = (flight - 0.2f) * 260;
    const float expected = std::atan2(t.y + zombie->_bodyHeight * 0.3f + lift - s.y, t.x - s.x) * 57.29578f;
    EXPECT_NEAR(player->assistedAimAngle, expected, 1e-3f);
    // The target runs off at 10 m/s: the prediction moves by the flight
    // time's run; the aim point goes 0.3 of the way.
    zombie->_mainBody->SetLinearVelocity(b2Vec2(10, 0));
    const Vec2 before = level->_harpoonAimPoint;
    level->runAutoAim(player);
    EXPECT_NEAR(level->_harpoonAimPrediction.x, t.x + flight * 10 * 32, 0.01f);
    EXPECT_NEAR(level->_harpoonAimPoint.x, before.x + (level->_harpoonAimPrediction.x - before.x) * 0.3f, 0.01f);
    // Another gun keeps the harpoon's aim point; losing the target resets it.
    controls->addWeapon(4);
    controls->selectWeapon(4);
    const Vec2 kept = level->_harpoonAimPoint;
    level->runAutoAim(player);
    EXPECT_EQ(level->_harpoonAimPoint, kept);
    zombie->_harpooned = true;
    level->runAutoAim(player);
    EXPECT_FLOAT_EQ(player->assistedAimAngle, -1);
    EXPECT_EQ(level->_harpoonAimPoint, Vec2(-10000, 0));
}

TEST_F(LevelAimTest, TheAimLeadTuningSetsWhenAndHowFastTheHarpoonsAimRises) {
    player->setFacingImmediately(true);
    controls->addWeapon(0);
    controls->selectWeapon(0);
    player->shotPower = 0;
    auto zombie = zombieAt(player->getPositionX() + 260);
    zombie->_mainBody->SetLinearVelocity(b2Vec2(0, 0));
    const Vec2 s = player->getPosition();
    const float flight = zombie->getPosition().distance(s) / (1.3f * 20 * 32); // about 0.31 s
    struct Case {
        float threshold, scale;
    };
    const Case cases[] = {{0.2f, 260}, {0.1f, 260}, {0.2f, 100}, {0.5f, 260}};
    auto debug = DebugVariables::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        SCOPED_TRACE(c.scale);
        debug->aimLeadThreshold = c.threshold;
        debug->aimLeadScale = c.scale;
        level->_harpoonAimPoint = Vec2(-10000, 0);
        level->runAutoAim(player);
        const Vec2 t = level->_harpoonAimPoint;
        const float lift = flight > c.threshold ? (flight - c.threshold) * c.scale : 0.0f;
        const float expected = std::atan2(t.y + zombie->_bodyHeight * 0.3f + lift - s.y, t.x - s.x) * 57.29578f;
        EXPECT_NEAR(player->assistedAimAngle, expected, 1e-3f);
    }
}

TEST_F(LevelAimTest, OtherGunsAimAtTheBodyAndLeadOnlyTargetsWellAhead) {
    player->setFacingImmediately(true);
    controls->addWeapon(4);
    controls->selectWeapon(4);
    ASSERT_EQ(controls->getCurrentWeaponId(), 4);
    const Vec2 s = player->getPosition();
    struct Case {
        float dx;
        float leadFactor;
    };
    // No lead within 100 points ahead, full lead from 200.
    const Case cases[] = {{90, 0}, {150, 0.5f}, {300, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        for (const auto& z : level->_zombies) z->_harpooned = true;
        auto zombie = zombieAt(s.x + c.dx);
        zombie->_mainBody->SetLinearVelocity(b2Vec2(0, 5));
        level->runAutoAim(player);
        const b2Vec2 p = zombie->_mainBody->GetPosition();
        const Vec2 t = metersToPixels(p.x, p.y);
        const float d = zombie->getPosition().distance(s);
        const float liftStart = player->getWeaponRangeThreshold();
        const float lift = d > liftStart
                               ? player->getWeaponRangeFactor() * (d - liftStart) / (level->_autoAimRange - liftStart)
                               : 0.0f;
        const float leadY = c.leadFactor * 5 * 32 * 0.3f;
        const float expected = std::atan2(t.y + leadY + zombie->_bodyHeight * 0.7f + lift - s.y, t.x - s.x) * 57.29578f;
        EXPECT_NEAR(player->assistedAimAngle, expected, 1e-3f);
    }
}

} // namespace
} // namespace gx::test
