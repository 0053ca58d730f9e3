// The level's frame driver with real characters in a real world: the jump
// state it keeps (a landing ends the jump, so the player jumps again; a long
// time in the air is a fall), and the characters' own updates, which the
// engine runs once per frame beside the driver.

#include "game/world/actors/HumanoidFixture.h"
#include "game/level/play/PlayerFixture.h"
#include "game/world/actors/ContactListener.h"
#include "game/core/shell/FPSManager.h"
#include "game/level/play/LevelFrameDriver.h"

#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace gx::test {
namespace {

using LevelFrameDriverTest = PlayerFixture;

// Holding the jump on the ground jumps, lands, and jumps again: every jump of
// the run rises as high as the first, and each landing ends the jump state.
TEST_F(LevelFrameDriverTest, ThePlayerJumpsAgainAfterEveryLanding) {
    auto p = makePlayer();
    ASSERT_NE(p, nullptr);
    play(*p, 90);
    const float standing = bodyHeight(*p);
    ASSERT_NEAR(standing, 19, 0.5f);
    for (int jump = 0; jump < 3; ++jump) {
        controls->jumpButtonDown = true;
        float apex = standing;
        bool started = false;
        for (int i = 0; i < 50; ++i) {
            playFrame(*p);
            started = started || p->_jumping;
            apex = std::max(apex, bodyHeight(*p));
        }
        controls->jumpButtonDown = false;
        ASSERT_TRUE(started) << "jump " << jump;
        EXPECT_NEAR(apex - standing, 67.7f, 2.0f) << "jump " << jump;
        play(*p, 30);
        EXPECT_FALSE(p->_jumping) << "landed after jump " << jump;
        EXPECT_FALSE(p->_inJump) << "landed after jump " << jump;
        EXPECT_FALSE(p->isFalling);
        EXPECT_NEAR(bodyHeight(*p), standing, 1.0f);
    }
}

// More than 0.7 s in the air is a fall; the landing ends it, and the time on
// the ground counts again from there.
TEST_F(LevelFrameDriverTest, ALongDropFallsAndTheLandingEndsTheFall) {
    auto p = makePlayer();
    play(*p, 60);
    ASSERT_FALSE(p->isFalling);
    const float before = p->_jumpTime;
    EXPECT_GT(before, 0.5f) << "the time on the ground counts";
    p->setPositionWithBodies(Vec2(p->getPositionX(), 600));
    // The first frame that finds it falling is the first with more than
    // 0.7 s in the air.
    bool fell = false;
    float airTimeBefore = 0;
    for (int frames = 0; frames < 120 && !(fell && p->_groundedRecently); ++frames) {
        airTimeBefore = p->_airTime;
        playFrame(*p);
        if (!fell && p->isFalling) {
            fell = true;
            EXPECT_LE(airTimeBefore, LevelFrameDriver::kFallingAfter);
            EXPECT_GT(p->_airTime, LevelFrameDriver::kFallingAfter);
        }
    }
    ASSERT_TRUE(fell) << "the drop falls";
    playFrame(*p);
    EXPECT_FALSE(p->isFalling) << "the landing ends the fall";
    EXPECT_FLOAT_EQ(p->_airTime, 0);
    // The fall forbids no later jump: a quarter second on the ground later
    // the held jump goes up.
    play(*p, 30);
    controls->jumpButtonDown = true;
    const float standing = bodyHeight(*p);
    float apex = standing;
    for (int i = 0; i < 40; ++i) {
        playFrame(*p);
        apex = std::max(apex, bodyHeight(*p));
    }
    controls->jumpButtonDown = false;
    EXPECT_NEAR(apex - standing, 67.7f, 2.0f);
}

// The run cycle follows the input on the ground; in a jump or a fall the
// player stops running, the right button held or not, and runs again once it
// has landed.
TEST_F(LevelFrameDriverTest, AJumpOrAFallStopsTheRunCycle) {
    auto p = makePlayer();
    ASSERT_NE(p, nullptr);
    play(*p, 60);
    controls->rightButtonDown = true;
    play(*p, 10);
    EXPECT_FLOAT_EQ(p->_wantedVelocityX, 8.0f) << "running on the ground";

    controls->jumpButtonDown = true;
    bool jumped = false;
    for (int i = 0; i < 20 && !jumped; ++i) {
        playFrame(*p);
        jumped = p->_jumping;
    }
    controls->jumpButtonDown = false;
    ASSERT_TRUE(jumped);
    playFrame(*p);
    ASSERT_TRUE(p->_jumping);
    EXPECT_FLOAT_EQ(p->_wantedVelocityX, 0.0f) << "still running in the jump";
    for (int i = 0; i < 120 && (p->_jumping || !p->_groundedRecently); ++i) playFrame(*p);
    play(*p, 2);
    EXPECT_FLOAT_EQ(p->_wantedVelocityX, 8.0f) << "landed, it runs on";

    // A long drop with the button held: no running while falling.
    p->setPositionWithBodies(Vec2(p->getPositionX(), 900));
    bool fell = false;
    for (int i = 0; i < 120 && !fell; ++i) {
        playFrame(*p);
        fell = p->isFalling;
    }
    ASSERT_TRUE(fell);
    playFrame(*p);
    ASSERT_TRUE(p->isFalling);
    EXPECT_FLOAT_EQ(p->_wantedVelocityX, 0.0f) << "running in the fall";
    controls->rightButtonDown = false;
}

// A forced run goes on in a jump: at the character's own speed the way it
// faces when the run is fixed, else with the input's speed; with no input
// in a fall the forced run has no speed. Without the forced run a fixed run
// changes nothing for the player, and a jump stops it.
TEST_F(LevelFrameDriverTest, AForcedRunGoesOnInTheAir) {
    auto p = makePlayer();
    ASSERT_NE(p, nullptr);
    play(*p, 60);
    struct Case {
        bool forced, fixed, faceRight, rightHeld;
        float expected;
    };
    const Case cases[] = {
        {true, true, true, false, 5.0f}, {true, true, false, false, -5.0f}, {true, false, true, true, 8.0f},
        {true, true, false, true, 5.0f}, {false, true, true, true, 0.0f},   {false, false, true, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "forced " << c.forced << " fixed " << c.fixed << " right " << c.faceRight
                                        << " held " << c.rightHeld);
        p->setFacingDirection(c.faceRight);
        p->_forcedRun = c.forced;
        p->_fixedRun = c.fixed;
        p->_runSpeed = 5.0f;
        controls->rightButtonDown = c.rightHeld;
        controls->jumpButtonDown = true;
        bool jumped = false;
        for (int i = 0; i < 20 && !jumped; ++i) {
            playFrame(*p);
            jumped = p->_jumping;
        }
        controls->jumpButtonDown = false;
        ASSERT_TRUE(jumped);
        playFrame(*p);
        ASSERT_TRUE(p->_jumping);
        EXPECT_FLOAT_EQ(p->_wantedVelocityX, c.expected);
        p->_forcedRun = p->_fixedRun = false;
        controls->rightButtonDown = false;
        for (int i = 0; i < 120 && (p->_jumping || !p->_groundedRecently); ++i) playFrame(*p);
        play(*p, 2);
    }

    // A forced run in a long fall with no input: no speed, though the body
    // still drifts sideways.
    p->_forcedRun = true;
    p->setPositionWithBodies(Vec2(p->getPositionX(), 900));
    bool fell = false;
    for (int i = 0; i < 120 && !fell; ++i) {
        playFrame(*p);
        fell = p->isFalling;
    }
    ASSERT_TRUE(fell);
    p->_mainBody->SetLinearVelocity(b2Vec2(3, p->_mainBody->GetLinearVelocity().y));
    playFrame(*p);
    ASSERT_TRUE(p->isFalling);
    EXPECT_FLOAT_EQ(p->_wantedVelocityX, 0.0f) << "the forced run took the drift in the fall";
    p->_forcedRun = false;
}

// The driver on the engine's scheduler in a running scene: the stun, the
// slow-down and the dizziness of a character count down once per frame.
TEST_F(LevelFrameDriverTest, FrameTimersOfCharactersRunOncePerFrame) {
    auto p = makePlayer();
    addToDriver(*p);
    driver->start(director->getScheduler());
    for (int i = 0; i < 30; ++i) tick(1 / 60.f);
    ASSERT_EQ(driver->frameCount(), 30);
    struct Row {
        const char* timer;
        void (*arm)(Actor&);
        bool (*running)(const Actor&);
    };
    const Row rows[] = {
        {"stun", [](Actor& a) { a._stunned = true, a._stunTimer = 60; }, [](const Actor& a) { return a._stunned; }},
        {"slow-down", [](Actor& a) { a.startSlowdown(60); }, [](const Actor& a) { return a._slowed; }},
        {"dizziness", [](Actor& a) { a._dizzy = true, a._dizzyTimer = 60; }, [](const Actor& a) { return a._dizzy; }},
    };
    for (const auto& row : rows) {
        row.arm(*p);
        int frames = 0;
        while (row.running(*p) && frames < 200) {
            tick(1 / 60.f);
            ++frames;
        }
        EXPECT_EQ(frames, 60) << row.timer;
    }
    driver->stop();
    const int count = driver->frameCount();
    tick(1 / 60.f);
    EXPECT_EQ(driver->frameCount(), count) << "stopped";
}

// The frame's world step grows with the frame factor: its time and both
// solver iteration counts (halves away from zero). A free body that moves at
// a steady speed through one frame shows the time the world was stepped by.
TEST_F(LevelFrameDriverTest, TheWorldStepGrowsWithTheFrameFactor) {
    const struct {
        float k;
        float seconds;
        int velocity, position;
    } cases[] = {
        {1.0f, 0.016666f, 12, 6}, {1.25f, 0.0208325f, 15, 8}, {1.5f, 0.024999f, 18, 9}, {2.0f, 0.033332f, 24, 12}};
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(0, 100);
    def.gravityScale = 0;
    b2Body* body = world->CreateBody(&def);
    b2CircleShape shape;
    shape.m_radius = 0.5f;
    body->CreateFixture(&shape, 1.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        const LevelFrameDriver::PhysicsStep step = LevelFrameDriver::physicsStepFor(c.k);
        EXPECT_NEAR(step.seconds, c.seconds, 1e-6f);
        EXPECT_EQ(step.velocityIterations, c.velocity);
        EXPECT_EQ(step.positionIterations, c.position);

        FPSManager::getInstance()->setFrameMultiplier(c.k);
        body->SetTransform(b2Vec2(0, 100), 0);
        body->SetLinearVelocity(b2Vec2(10, 0));
        driver->frame();
        EXPECT_NEAR(body->GetPosition().x, 10 * c.seconds, 1e-4f);
    }
    FPSManager::getInstance()->releaseFrameMultiplier();
    world->DestroyBody(body);
}

// A zombie-like figure jumps from the ground again once it has landed.
using LevelFrameDriverFigureTest = HumanoidFixture;

TEST_F(LevelFrameDriverFigureTest, AFigureJumpsAgainAfterItsLanding) {
    auto figure = makeHumanoid(Vec2(0, 40), 2, 5);
    // The contact rules tell the figure when its feet touch the ground.
    ContactListener listener(level);
    world->SetContactListener(&listener);
    LevelFrameDriver driver(world.get());
    driver.actors.push_back(figure);
    auto frame = [&] {
        driver.frame();
        tick(1 / 60.f);
    };
    for (int i = 0; i < 60; ++i) frame();
    const float standing = figure->_mainBody->GetPosition().y * 32;
    std::vector<float> rises;
    for (int jump = 0; jump < 2; ++jump) {
        figure->jump();
        ASSERT_TRUE(figure->_jumping) << jump;
        float apex = standing;
        for (int i = 0; i < 90; ++i) {
            frame();
            apex = std::max(apex, figure->_mainBody->GetPosition().y * 32);
        }
        EXPECT_FALSE(figure->_jumping) << "landed " << jump;
        rises.push_back(apex - standing);
    }
    EXPECT_GT(rises[0], 40.0f);
    EXPECT_NEAR(rises[1], rises[0], 2.0f);
    world->SetContactListener(nullptr);
}

} // namespace
} // namespace gx::test
