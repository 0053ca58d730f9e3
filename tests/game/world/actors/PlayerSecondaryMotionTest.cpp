// The springs of the player's antennae and accessory parts: they settle at
// rest, follow the body by their shares (less under water), the robot's
// antenna keeps within its reach, a hidden antenna stops both, the goat's
// skew stays bounded, the swing amounts move per step or per frame time, and
// every accessory part turns, stretches or skews by its rule.

#include "game/world/actors/PlayerLooksFixture.h"
#include "game/world/actors/AnimationPoint.h"
#include "game/core/shell/FPSManager.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// Checks the player's springy parts by giving the body a fixed velocity, running the secondary
// motion a set number of times and comparing sprite positions, turns, stretches and skews with
// values worked out by hand. The tests dress a player by body and accessory number, push it
// through move and then read the player's own fields. Since the world is not stepped, the velocity
// holds and a spring has a constant target to settle on. The frame multiplier lives in a singleton
// that several tests change, so TearDown sets it back to 1 for whatever runs next.
class PlayerSecondaryMotionTest : public PlayerLooksFixture {
protected:
    void TearDown() override {
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        PlayerLooksFixture::TearDown();
    }
    // The body moves at (vx, vy) m/s for `steps` frames of the control step's
    // motion (the world does not step: the velocity stays).
    static void move(Player& p, float vx, float vy, int steps) {
        // The velocity stays on the body after this returns, so a test may go on calling
        // updateSecondaryMotion directly and still be moving at the same speed.
        p._mainBody->SetLinearVelocity(b2Vec2(vx, vy));
        for (int i = 0; i < steps; ++i) p.updateSecondaryMotion();
    }
};

// The tolerance holds for x and y separately, not for the distance between the two points.
void expectNear(const Vec2& actual, const Vec2& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

TEST_F(PlayerSecondaryMotionTest, SpringsSettleAtRest) {
    for (int body : {9, 10}) {
        SCOPED_TRACE(body);
        // Body 9 carries the two antennae and body 10 the robot's single one. Accessory 3 is put
        // on body 9 so that the accessory spring can be checked in the same run.
        auto p = dress(body, body == 9 ? 3 : 0);
        ASSERT_NE(p, nullptr);
        move(*p, 6, 4, 30);
        if (body == 9) {
            // The parts must first be well away from rest; otherwise springs that never moved
            // would pass the checks further down.
            EXPECT_GT(p->_antennaBallFront->getPosition().distance(p->_antennaBallFrontRestPosition), 1.0f);
            EXPECT_GT(p->_accessorySwingOffset.length(), 1.0f);
        } else {
            EXPECT_GT(p->_robotAntennaBall->getPosition().distance(p->_robotAntennaRestPosition), 1.0f);
        }
        // 600 steps are ample. With the factors 0.15 and 0.88 that the last test uses for the
        // robot's antenna, the swing shrinks to about 0.94 of itself per step, which leaves
        // practically nothing.
        move(*p, 0, 0, 600);
        if (body == 9) {
            expectNear(p->_antennaBallFront->getPosition(), p->_antennaBallFrontRestPosition, 1e-3f, "front ball");
            expectNear(p->_antennaBallBack->getPosition(), p->_antennaBallBackRestPosition, 1e-3f, "back ball");
            expectNear(p->_accessorySwingOffset, Vec2(0, 0), 1e-3f, "accessory offset");
        } else {
            expectNear(p->_robotAntennaBall->getPosition(), p->_robotAntennaRestPosition, 1e-3f, "robot ball");
        }
    }
}

TEST_F(PlayerSecondaryMotionTest, RobotAntennaFollowsWithinItsReach) {
    struct Case {
        float vx, vy;
        bool facingRight;
        Vec2 offset; // where it settles from its rest position
    };
    // Worked example: vx 3, vy 1, facing left gives (3, -(1 + 1.5)) = (3, -2.5), about 3.9 long
    // and so within reach. At vx 50 the raw offset (50, -25) is about 55.9 long and is scaled down
    // to roughly (4.92, -2.46). Facing right flips x but not y.
    const Case cases[] = {
        // O = (vx dir, -(vy + |vx / 2|)), dir -1 facing right.
        {3, 1, false, Vec2(3, -2.5f)},
        {3, 1, true, Vec2(-3, -2.5f)},
        {0, -2, true, Vec2(0, 2)},
        // Beyond 5.5 points the offset keeps its direction at 5.5.
        {50, 0, false, Vec2(50, -25).getNormalized() * 5.5f},
        {0, -40, true, Vec2(0, 5.5f)},
        {-9, 9, true, Vec2(9, -13.5f).getNormalized() * 5.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vx) + ", " + std::to_string(c.vy));
        auto p = dress(10, 0);
        ASSERT_NE(p, nullptr);
        // Must be set before moving, because the facing decides the sign of the target's x.
        p->_facingRight = c.facingRight;
        move(*p, c.vx, c.vy, 600);
        const Vec2 ball = p->_robotAntennaBall->getPosition();
        expectNear(ball - p->_robotAntennaRestPosition, c.offset, 1e-3f, "settled offset");
        EXPECT_LE(ball.distance(p->_robotAntennaRestPosition), 5.5f + 1e-3f);
        // The stalk from (1, 39) points at the ball and stretches 1/8 a point.
        const Vec2 line = p->_robotAntennaLine->getPosition();
        // The factor turns radians into degrees with the sign reversed, and the 90 accounts for a
        // stalk that stands upright when not rotated. A ball straight above gives atan2 = -90
        // degrees, so 90 - 90 = 0. The comparison is on the raw number, not modulo 360, so an
        // equal turn written as another angle would fail.
        EXPECT_NEAR(p->_robotAntennaLine->getRotation(), std::atan2(line.y - ball.y, line.x - ball.x) * -57.29578f - 90,
                    1e-3f);
        // A ball 8 points away therefore gives a scale of exactly 1.
        EXPECT_NEAR(p->_robotAntennaLine->getScaleY(), line.distance(ball) * 0.125f, 1e-4f);
    }
}

TEST_F(PlayerSecondaryMotionTest, AlienAntennaeFollowByTheirSharesLessUnderWater) {
    struct Case {
        bool water;
        float k, front, back;
    };
    // Under water the pull k is half as strong again, while both shares drop to 0.4 of their dry
    // values. The back antenna keeps nine tenths of the front one's share in both cases.
    const Case cases[] = {{false, 0.15f, 0.5f, 0.45f}, {true, 0.225f, 0.2f, 0.18f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.water);
        auto p = dress(9, 0);
        ASSERT_NE(p, nullptr);
        // Both flags change together, so the cases are fully dry or fully under water; a mixed
        // state is not covered here.
        p->_levelHasWater = c.water;
        p->_inWater = c.water;
        p->_facingRight = false;
        // Phase 0 of the walk: the bob is 1.5 |vx|.
        p->_footPoint1->phase = 0;
        // With these numbers the bob is 3 and 0.6 vy is -1.8, together 1.2. The dry front ball is
        // thus aimed at (+1, -0.6) from rest, and the one under water at (+0.4, -0.24). The phase
        // has to stay at 0 through all the steps for this target to hold.
        const float vx = 2, vy = -3, bob = 1.5f * vx;
        const Vec2 rest = p->_antennaBallFrontRestPosition;
        const Vec2 target(rest.x + vx * c.front, rest.y - c.front * (0.6f * vy + bob));
        // The first step moves k of the way (no velocity yet).
        move(*p, vx, vy, 1);
        // In the dry case this is 0.15 of (1, -0.6), a move of (0.15, -0.09).
        expectNear(p->_antennaBallFront->getPosition(), rest + (target - rest) * c.k, 1e-4f, "first step");
        // Carries on from the spring state the first step left, without a reset.
        move(*p, vx, vy, 600);
        expectNear(p->_antennaBallFront->getPosition(), target, 1e-3f, "front settles");
        const Vec2 backRest = p->_antennaBallBackRestPosition;
        expectNear(p->_antennaBallBack->getPosition(),
                   Vec2(backRest.x + vx * c.back, backRest.y - c.back * (0.6f * vy + bob)), 1e-3f, "back settles");
        // The stalks point at their balls and stretch by 1/11 a point.
        for (const auto& [stalk, ball] : {std::make_pair(p->_antennaLineFront, p->_antennaBallFront),
                                          std::make_pair(p->_antennaLineBack, p->_antennaBallBack)}) {
            const Vec2 s = stalk->getPosition(), b = ball->getPosition();
            EXPECT_NEAR(stalk->getRotation(), std::atan2(s.y - b.y, s.x - b.x) * -57.29578f - 90, 1e-3f);
            // The stalk has its natural length when the ball is 11 points away, against 8 for the
            // robot's.
            EXPECT_NEAR(stalk->getScaleY(), s.distance(b) / 11, 1e-4f);
        }
    }
}

TEST_F(PlayerSecondaryMotionTest, HiddenFrontAntennaStopsBoth) {
    // With a hat the antennae are hidden: they stay as they were made.
    for (int accessory : {0, 2}) {
        SCOPED_TRACE(accessory);
        auto p = dress(9, accessory);
        ASSERT_NE(p, nullptr);
        // The test hides the front ball itself, so the condition is the same with and without an
        // accessory. The back ball is not touched, which shows that the front one's visibility
        // decides for both.
        p->_antennaBallFront->setVisible(false);
        move(*p, 5, 5, 20);
        // Exact equality is intended: a skipped update leaves the very same floats, while even a
        // tiny spring step would show.
        EXPECT_EQ(p->_antennaBallFront->getPosition(), p->_antennaBallFrontRestPosition);
        EXPECT_EQ(p->_antennaBallBack->getPosition(), p->_antennaBallBackRestPosition);
        EXPECT_FLOAT_EQ(p->_antennaLineBack->getRotation(), 0);
    }
}

TEST_F(PlayerSecondaryMotionTest, GoatSkewStaysBoundedAtAnySpeed) {
    for (float vx : {-200.0f, -30.0f, 0.0f, 4.0f, 60.0f, 200.0f}) {
        SCOPED_TRACE(vx);
        auto p = dress(9, 13);
        ASSERT_NE(p, nullptr);
        // Remembers the largest skew of the run, so that the test also proves the bound is reached
        // and not merely respected.
        float widest = 0;
        p->_mainBody->SetLinearVelocity(b2Vec2(vx, vx / 3));
        for (int i = 0; i < 120; ++i) {
            p->updateSecondaryMotion();
            const float skew = p->_accessoryGoat2->getSkewX();
            EXPECT_GE(skew, -20.0f);
            EXPECT_LE(skew, 20.0f);
            // The skew is taken from the offset of the same step. An offset of 2 gives -14, while
            // 4 would give -28 and is held at -20; the bound starts to act at about 2.86 points.
            EXPECT_FLOAT_EQ(skew, std::max(-20.0f, std::min(20.0f, -7 * p->_accessorySwingOffset.x)));
            widest = std::max(widest, std::fabs(skew));
        }
        if (std::fabs(vx) >= 30) {
            EXPECT_FLOAT_EQ(widest, 20.0f) << "fast enough to reach the bound";
        }
        // The goat's beard keeps upright against the upper body's tilt.
        p->_frontLayer->setRotation(12);
        // The beard's turn is written by the update, so a further step is needed after tilting the
        // layer.
        p->updateSecondaryMotion();
        EXPECT_FLOAT_EQ(p->_accessoryGoat2->getRotation(), -12);
    }
}

TEST_F(PlayerSecondaryMotionTest, SwingAmountsStepPerStepOrPerFrameTime) {
    struct Case {
        int accessory;
        float frameFactor, moving, afterOneStep;
    };
    // The stalker gains 0.03 times the frame factor, so 0.06 at factor 2. The sausage row has a
    // negative speed to show that the size of vx counts, not its sign: 0.025 times 2 gives 0.05.
    const Case cases[] = {
        // The lantern moves by a fixed step whatever the frame rate...
        {23, 1, 3, 0.03f},
        {23, 2, 3, 0.03f},
        // ...the stalker and the sausage by the frame time.
        {16, 1, 3, 0.03f},
        {16, 2, 3, 0.06f},
        {19, 2, -3, 0.05f},
        // Half a metre a second or less is standing.
        {19, 1, 0.4f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.accessory) + " at " + std::to_string(c.frameFactor));
        auto p = dress(9, c.accessory);
        ASSERT_NE(p, nullptr);
        // Has to come before the step, since the frame-timed accessories use the multiplier while
        // updating.
        FPSManager::getInstance()->setFrameMultiplier(c.frameFactor);
        move(*p, c.moving, 0, 1);
        EXPECT_NEAR(p->_accessorySwingAmount, c.afterOneStep, 1e-6f);
        // Even at 0.03 a step the amount would pass 1 after 34 steps, so 100 steps test the cap as
        // well as the growth.
        for (int i = 0; i < 100; ++i) p->updateSecondaryMotion();
        EXPECT_LE(p->_accessorySwingAmount, 1.0f) << "at most 1";
        if (std::fabs(c.moving) > 0.5f) {
            EXPECT_FLOAT_EQ(p->_accessorySwingAmount, 1.0f);
        }
        // Standing, it shrinks from a known value: 0.05 a step (lantern) or
        // 0.05 F (the others), never below 0.
        p->_accessorySwingAmount = 0.06f;
        move(*p, 0, 0, 1);
        // From 0.06 a shrink of 0.05 leaves 0.01, while 0.1 at frame factor 2 would go below zero
        // and must stop at 0. The lantern keeps to 0.05 at either factor.
        const float shrink = c.accessory == 23 ? 0.05f : 0.05f * c.frameFactor;
        EXPECT_NEAR(p->_accessorySwingAmount, std::max(0.0f, 0.06f - shrink), 1e-6f);
        move(*p, 0, 0, 3);
        EXPECT_FLOAT_EQ(p->_accessorySwingAmount, 0.0f);
    }
}

TEST_F(PlayerSecondaryMotionTest, AccessoryPartsMoveByTheirRules) {
    // From a known offset S0 at rest of the spring's velocity, one step with
    // vx = 0 (no bob) and vy gives S = S0 + 0.15 (T - S0), T = (0, -vy / 2).
    const Vec2 s0(4, -6);
    const float vy = 2;
    // Here T is (0, -1), so S = (4, -6) + 0.15 * (-4, 5) = (3.4, -5.25). The expected values below
    // build on these two numbers.
    const Vec2 s = s0 + (Vec2(0, -0.5f * vy) - s0) * 0.15f;
    const float sx = s.x, sy = s.y;
    using Get = std::function<float(const Player&)>;
    // The table is built before any player is dressed, so it stores pointers to members and reads
    // the sprite when the rule is checked, after the step. The pointer is captured by value
    // because the parameter is gone once this returns.
    auto rot = [](std::shared_ptr<Sprite> Player::*f) {
        return Get([f](const Player& p) { return (p.*f)->getRotation(); });
    };
    auto scaleY = [](std::shared_ptr<Sprite> Player::*f) {
        return Get([f](const Player& p) { return (p.*f)->getScaleY(); });
    };
    auto skewX = [](std::shared_ptr<Sprite> Player::*f) {
        return Get([f](const Player& p) { return (p.*f)->getSkewX(); });
    };
    // The expected value is fixed when the table is built; the actual one is a function called
    // later on the dressed player.
    struct Rule {
        const char* what;
        Get actual;
        float expected;
    };
    struct Case {
        int accessory;
        std::vector<Rule> rules;
    };
    using P = Player;
    // Some rules use the swing offset alone and others add the body's vy directly. Hunter hat 2
    // turns by -5 * 3.4 - 1.5 * 2 = -20, and the scarf's stretch is 1 - 0.0525 = 0.9475. The
    // goat's skew would be -23.8 and is cut to -20, so that row covers the bound too.
    const Case cases[] = {
        {1,
         {{"hunter hat 2", rot(&P::_accessoryHunterHat2), -5 * sx - 1.5f * vy},
          {"hunter hat 3", rot(&P::_accessoryHunterHat3), 0.7f * vy - sx}}},
        {3,
         {{"scarf stretch", scaleY(&P::_accessoryScarf2), 1 + 0.01f * sy},
          {"scarf turn", rot(&P::_accessoryScarf2), -5 * sx - 1.5f * vy}}},
        {5, {{"cook 2", rot(&P::_accessoryCook2), 2 * sy}, {"cook 3", rot(&P::_accessoryCook3), -2 * sy}}},
        {6,
         {{"chicken 3", rot(&P::_accessoryChicken3), -2 * sy},
          {"chicken 2", scaleY(&P::_accessoryChicken2), 0.9f + 0.02f * sy}}},
        {7,
         {{"spider 3", rot(&P::_accessorySpider3), 0.7f * vy - sx},
          {"spider 4", rot(&P::_accessorySpider4), -3 * sx - vy},
          {"spider 5", rot(&P::_accessorySpider5), -3.5f * sx - 1.1f * vy},
          {"spider 6", rot(&P::_accessorySpider6), -4 * sx - 1.2f * vy}}},
        {8, {{"goblin 2", rot(&P::_accessoryGoblin2), 2 * sy}, {"goblin 3", rot(&P::_accessoryGoblin3), -2 * sy}}},
        {10, {{"wolf 1", rot(&P::_accessoryWolf1), sx}, {"wolf 2", skewX(&P::_accessoryWolf2), -3 * sx}}},
        {11, {{"devil 3", rot(&P::_accessoryDevil3), 1.4f * sy}}},
        {13,
         {{"goat skew", skewX(&P::_accessoryGoat2), std::max(-20.0f, std::min(20.0f, -7 * sx))},
          {"goat stretch", scaleY(&P::_accessoryGoat2), 1 - 0.07f * sy}}},
        {14, {{"dragon 3", rot(&P::_accessoryDragon3), 2 * sy}, {"dragon 4", rot(&P::_accessoryDragon4), 2.5f * sy}}},
        {15,
         {{"fast food 3", rot(&P::_accessoryFastFood3), 0.7f * vy - 2 * sx},
          {"fast food 6", rot(&P::_accessoryFastFood6), -1.5f * sx - 0.4f * vy},
          {"fast food 4", rot(&P::_accessoryFastFood4), -3 * sx - vy},
          {"fast food 5", rot(&P::_accessoryFastFood5), 1.5f * sy}}},
        {27, {{"sea monster 3", rot(&P::_accessorySeamonster3), -2 * sy}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accessory);
        auto p = dress(9, c.accessory);
        ASSERT_NE(p, nullptr);
        p->_accessorySwingOffset = s0;
        // With no velocity the damping term drops out, and the single step is the plain 0.15 pull
        // towards the target.
        p->_accessorySwingVelocity = Vec2(0, 0);
        move(*p, 0, vy, 1);
        // Checked before the rules, so that a wrong spring can be told from a wrong rule.
        expectNear(p->_accessorySwingOffset, s, 1e-5f, "offset");
        for (const Rule& rule : c.rules) EXPECT_NEAR(rule.actual(*p), rule.expected, 1e-4f) << rule.what;
    }

    // The swinging three mix in the tween's value P with their amount A.
    for (int accessory : {16, 19, 23}) {
        SCOPED_TRACE(accessory);
        auto p = dress(9, accessory);
        ASSERT_NE(p, nullptr);
        p->_accessorySwingOffset = s0;
        p->_accessorySwingVelocity = Vec2(0, 0);
        p->_accessorySwingAmount = 0.5f;
        // Stands in the formulas as the tween's value P; setting it by hand gives a known number
        // without running the tween.
        p->_accessorySwingSpeed = 0.8f;
        move(*p, 0, vy, 1);
        // The body has no sideways speed, so the amount shrinks by 0.05 first and the parts then
        // use 0.45, not 0.5.
        const float a = 0.5f - 0.05f, pp = 0.8f;
        if (accessory == 16) {
            // In numbers: 3.4 - 5 * 0.45 * 0.8 = 1.6 degrees.
            EXPECT_NEAR(p->_accessoryStalker1->getRotation(), sx - 5 * a * pp, 1e-4f);
            EXPECT_FLOAT_EQ(p->_accessoryStalker2->getRotation(), p->_accessoryStalker1->getRotation());
        } else if (accessory == 23) {
            EXPECT_NEAR(p->_accessoryLantern->getRotation(), sx - 5 * a * pp, 1e-4f);
        } else {
            EXPECT_NEAR(p->_accessorySausage1->getRotation(), -sy, 1e-4f);
            EXPECT_NEAR(p->_accessorySausage2->getRotation(), 2 * sx - 20 * a * pp, 1e-4f);
            const Vec2 s2 = p->_accessorySausage2->getPosition(), s3 = p->_accessorySausage3->getPosition();
            // The x comes to 47 + 1.8 + 2.16 = 50.96, while y stays at 18.
            expectNear(s2, Vec2(47 + 4 * a + 6 * a * pp, 18), 1e-4f, "second sausage");
            // The third sausage is aimed at the second one's new position, so the second has to be
            // moved first. Here 90 is added, so the turn is 0 when the second lies straight below
            // the third.
            EXPECT_NEAR(p->_accessorySausage3->getRotation(), std::atan2(s3.y - s2.y, s3.x - s2.x) * -57.29578f + 90,
                        1e-3f);
            EXPECT_NEAR(p->_accessorySausage3->getScaleY(), s3.distance(s2) / 20, 1e-5f);
        }
    }
}

TEST_F(PlayerSecondaryMotionTest, ControlStepMovesThemAndTheFrameFactorSoftensTheSpring) {
    auto p = dress(9, 0);
    ASSERT_NE(p, nullptr);
    p->_mainBody->SetLinearVelocity(b2Vec2(0, -4));
    // The other tests call the update directly; this one shows that the control step reaches it,
    // and so asks just that the ball has left its rest position.
    p->controlStep();
    EXPECT_NE(p->_antennaBallFront->getPosition(), p->_antennaBallFrontRestPosition)
        << "the control step runs the springs";

    // At frame factor 2 the spring factors are k^(1/2) and c^(1/2).
    for (float f : {1.0f, 2.0f}) {
        auto q = dress(10, 0);
        ASSERT_NE(q, nullptr);
        FPSManager::getInstance()->setFrameMultiplier(f);
        q->_facingRight = false;
        move(*q, 2, 0, 1);
        const Vec2 target = q->_robotAntennaRestPosition + Vec2(2, -1);
        // The first step covers 0.15 of the way at factor 1 and about 0.387 at factor 2. The
        // target (2, -1) lies within the antenna's reach, so no cap disturbs the numbers.
        const Vec2 first =
            q->_robotAntennaRestPosition + (target - q->_robotAntennaRestPosition) * std::pow(0.15f, 1 / f);
        expectNear(q->_robotAntennaBall->getPosition(), first, 1e-4f, "first step at f = " + std::to_string(f));
        const Vec2 v1 = first - q->_robotAntennaRestPosition;
        move(*q, 2, 0, 1);
        // The velocity after the first step equals the distance moved, so v1 can be read from the
        // positions. For x at factor 1: 1.7 * 0.15 + 0.3 * 0.88 = 0.519, which takes the ball from
        // 0.3 to 0.819.
        const Vec2 v2 = (target - first) * std::pow(0.15f, 1 / f) + v1 * std::pow(0.88f, 1 / f);
        expectNear(q->_robotAntennaBall->getPosition(), first + v2, 1e-4f, "second step");
    }
}

} // namespace
} // namespace gx::test
