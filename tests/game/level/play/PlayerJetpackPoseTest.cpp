// The jetpack on the real player, through the game's frame driver: the
// flight's lean, the damped running sway and the leg lift reach the upper
// body and the legs; the exhaust leaves from the flame, whose depth chooses
// bubbles or sparks; a flight starts with the feet at rest.

#include "game/level/play/PlayerFixture.h"
#include "game/world/actors/AnimationPoint.h"
#include "game/world/zombies/IKSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace gx::test {
namespace {

using PlayerJetpackPoseTest = PlayerFixture;

// The upper body's tilt the humanoid computes from all its terms.
float tiltOf(const Player& p) {
    const float t = p._rotationOffsetA + p._rotationOffsetB + p._upperBodyRotationFromRunning + p._rotationOffsetC +
                    p._rotationOffsetD + p._upperBodyWobble + p._rotationOffsetE + p._rotationOffsetF +
                    p._upperBodyRotationFromMeleeAttack + p._rotationOffsetG;
    return std::max(-25.0f, std::min(25.0f, t));
}

// Running right, the player jumps and flies: the lean grows toward 20 x
// |vx| / 20 and turns the upper body, the running sway fades by 0.7 twice a frame,
// the legs lift by up to 8 points; after the flight all of it goes back.
TEST_F(PlayerJetpackPoseTest, FlightLeanSwayAndLegLiftReachTheFigure) {
    auto p = makePlayer();
    p->_hasJetpack = true;
    play(*p, 60);
    controls->rightButtonDown = true;
    play(*p, 40);
    controls->jumpButtonDown = true;
    int flying = 0;
    float sway = 0;
    for (int i = 0; i < 60 && flying < 25; ++i) {
        if (p->jetpack._isFlying) {
            // The run's sway as the step finds it, then damped by the flight.
            p->_upperBodyRotationFromRunning = sway = 10;
        }
        playFrame(*p);
        if (p->jetpack._isFlying) {
            ++flying;
            // The flight damps it by 0.7, and the frame's movement pass,
            // which stops the run of a character in the air, by 0.7 again.
            if (sway != 0) {
                EXPECT_NEAR(p->_upperBodyRotationFromRunning, 4.9f, 1e-4f) << "damped by 0.7 twice";
            }
        }
        sway = 0;
    }
    ASSERT_GE(flying, 25);
    p->_upperBodyRotationFromRunning = 0;
    playFrame(*p);
    ASSERT_TRUE(p->jetpack._isFlying);
    const float vx = std::fabs(p->_mainBody->GetLinearVelocity().x);
    ASSERT_GT(vx, 4.0f);
    EXPECT_GT(p->_rotationOffsetB, 3.0f) << "the lean";
    EXPECT_LE(p->_rotationOffsetB, 20.0f);
    EXPECT_NEAR(p->_frontLayer->getRotation(), tiltOf(*p), 1e-3f) << "the upper body turns with the lean";
    // The lift: 8 points on the feet targets.
    EXPECT_NEAR(p->_legCrouchOffset, 8, 1e-4f);
    ASSERT_NE(p->_legIK1, nullptr);
    const float bend = p->_legOffsetYFromLanding + p->_legCrouchOffset;
    EXPECT_NEAR(p->_legIK1->_target.y, p->_footPoint1->getPosition().y + bend, 1e-3f);
    EXPECT_NEAR(p->_legIK2->_target.y, p->_footPoint2->getPosition().y + bend, 1e-3f);
    EXPECT_NEAR(p->_legIK1->_target.x, p->_footPoint1->getPosition().x, 1e-3f);

    // Released: the flight ends, the lean and the lift go back to 0.
    controls->jumpButtonDown = false;
    controls->rightButtonDown = false;
    play(*p, 90);
    EXPECT_FALSE(p->jetpack._isFlying);
    EXPECT_FLOAT_EQ(p->_rotationOffsetB, 0);
    EXPECT_LE(p->_legCrouchOffset, 0);
    EXPECT_GT(p->_legCrouchOffset, -1);
}

// The exhaust point is the flame's (0, -5) in the level, some 16 points from
// the player's origin; under water means that point under the surface. With
// the surface between the flame and the origin, the flame's side decides.
TEST_F(PlayerJetpackPoseTest, ExhaustLeavesFromTheFlameWhoseDepthChoosesBubblesOrSparks) {
    auto p = makePlayer();
    p->_hasJetpack = true;
    play(*p, 30);
    const Vec2 hover(p->getPositionX(), 300);
    auto flameStep = [&] {
        p->setPositionWithBodies(hover);
        p->setPosition(hover);
        p->_mainBody->SetLinearVelocity(b2Vec2(0, 0));
        p->_groundedRecently = false;
        controls->jumpButtonDown = true;
        p->jetpack._isFlying = true;
        p->jetpack._jetpackThrustRamp = 6;
        p->jetpack._hasJetpackFuel = true;
        p->jetpack._jetpackFuelUsed = 0;
        const Vec2 flame = level->convertToNodeSpace(p->_jetpackFlame->convertToWorldSpaceAR(Vec2(0, -5)));
        p->controlStep();
        return flame;
    };
    // The flame grows to its full size in ten steps, then stays.
    for (int i = 0; i < 15; ++i) flameStep();
    const Vec2 flame = flameStep();
    EXPECT_LT(flameStep().distance(flame), 1e-3f);
    const float apart = flame.distance(hover);
    EXPECT_GT(apart, 10.0f) << "the flame sits on the back, away from the origin";
    EXPECT_LT(apart, 30.0f);
    ASSERT_GT(std::fabs(flame.y - hover.y), 1.0f) << "the surface fits between them";
    const float between = (flame.y + hover.y) / 2;
    const bool flameBelow = flame.y < hover.y;
    const struct {
        float surface;
        bool bubbles;
    } rows[] = {{between, flameBelow}, {hover.y + 200, true}, {hover.y - 200, false}};
    for (const auto& row : rows) {
        p->_levelHasWater = true;
        p->_waterSurfaceY = row.surface;
        int bubbles = 0, sparks = 0;
        for (int i = 0; i < 40; ++i) {
            effects->effects.clear();
            const Vec2 at = flameStep();
            for (const auto& effect : effects->effects) {
                if (effect.kind != "sparkSquare" && effect.kind != "airBubbleBurst" && effect.kind != "motorCloud")
                    continue;
                EXPECT_LT(effect.point.distance(at), 0.01f) << effect.kind << " leaves from the flame";
                (effect.kind == "airBubbleBurst" ? bubbles : sparks) += 1;
            }
        }
        if (row.bubbles) {
            EXPECT_GT(bubbles, 0) << "surface " << row.surface;
            EXPECT_EQ(sparks, 0) << "surface " << row.surface;
        } else {
            EXPECT_GT(sparks, 0) << "surface " << row.surface;
            EXPECT_EQ(bubbles, 0) << "surface " << row.surface;
        }
    }
}

// A flight starts with the walking feet going back to their origins.
TEST_F(PlayerJetpackPoseTest, StartFlyingReturnsTheFeetToRest) {
    auto p = makePlayer();
    play(*p, 30);
    ASSERT_NE(p->_footPoint1, nullptr);
    p->_footPoint1->setPosition(p->_footPoint1->basePosition + Vec2(12, 9));
    p->_footPoint2->setPosition(p->_footPoint2->basePosition + Vec2(-7, 11));
    p->jetpack.startFlying(*p);
    for (int i = 0; i < 12; ++i) tick(1 / 60.f);
    EXPECT_LT(p->_footPoint1->getPosition().distance(p->_footPoint1->basePosition), 0.01f);
    EXPECT_LT(p->_footPoint2->getPosition().distance(p->_footPoint2->basePosition), 0.01f);
    p->jetpack.stopFlying(*p);
}

} // namespace
} // namespace gx::test
