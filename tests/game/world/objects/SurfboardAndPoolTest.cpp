// The ridden surfboard and the poison mud pool in a real world (ground
// 0x0200 with its top at y = 0, the actors' contact listener, frames of the
// director so that updates and timers run).

#include "game/world/actors/ActorWorldFixture.h"

#include "engine/base/EventCustom.h"
#include "game/world/actors/ContactListener.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/stage/Box2dParticle.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/objects/Poisons.h"
#include "game/world/objects/Surfboard.h"
#include "support/LogCapture.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace gx::test {
namespace {

// Exercises a surfboard and a poison pool inside a live Box2D world and checks their shapes,
// events, timing and removal. The board and pool helpers create an object, hang it in the level
// and hold on to it, so a test can still read it after it has left the scene. Tests then advance
// it by step for physics alone, by the object's own update for exact frame counts, or by playFrame
// for a whole frame. Shots and landings are awaited with the contact listener that set-up gives to
// the world and tear-down takes away again.
class SurfboardAndPoolTest : public ActorWorldFixture {
protected:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        // The base set-up has to run first, since the listener is built on its level and attached
        // to its world. Box2D keeps only the raw pointer, so the fixture stays the owner.
        listener = std::make_unique<ContactListener>(level);
        world->SetContactListener(listener.get());
    }
    void TearDown() override {
        // The world lets go of the listener before it is freed. Otherwise a contact that ends
        // while the base tear-down destroys bodies could call into a dead object.
        world->SetContactListener(nullptr);
        listener.reset();
        ActorWorldFixture::TearDown();
    }
    // One frame as the game runs it: the step with its queued work, the
    // item pass, then the updates and timers of the frame.
    void playFrame() {
        step();
        // The pass comes before the updates, so a removal flag raised by an update is acted on in
        // the next frame's pass.
        GraphicItem::runScenePass(world.get(), level.get());
        frame(1 / 60.0f);
    }
    std::shared_ptr<Surfboard> board(Vec2 at, int id = 7, int value = 4) {
        auto b =
            Surfboard::create(world.get(), QMUtils::createSpriteFromFrame("zombie_surfboard_1.png"), at, id, value, 0);
        if (b) {
            level->addChild(b.get());
            keep.push_back(b);
        }
        return b;
    }
    std::shared_ptr<Poisons> pool(Vec2 at) {
        auto p = Poisons::create(world.get(), at, 0);
        if (p) {
            level->addChild(p.get());
            keep.push_back(p);
        }
        return p;
    }
    static int fixtureCount(b2Body* body) {
        int n = 0;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ++n;
        return n;
    }
    std::unique_ptr<ContactListener> listener;
};

// ------------------------------------------------------------------ surfboard

TEST_F(SurfboardAndPoolTest, ARiddenBoardIsGroundForThePlayerAndStopsShots) {
    auto b = board(Vec2(300, 200));
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->_body, nullptr);
    // The picture stands 16 x 120 points: a box 16 x 96 points, closed at
    // either end by a circle as wide as the board.
    ASSERT_EQ(fixtureCount(b->_body), 3);
    int circles = 0;
    // Both start at the body's origin, which works because the shapes reach out on either side of
    // it.
    float top = 0, bottom = 0;
    for (b2Fixture* f = b->_body->GetFixtureList(); f; f = f->GetNext()) {
        EXPECT_EQ(f->GetFilterData().categoryBits, 0x0200);
        EXPECT_EQ(f->GetFilterData().maskBits, 0x0043);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.4f);
        b2AABB box;
        // With the identity transform the box comes out in the body's own coordinates, in metres,
        // wherever the board is. Child 0 is the only child a circle or polygon has.
        f->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
        top = std::max(top, box.upperBound.y);
        bottom = std::min(bottom, box.lowerBound.y);
        if (f->GetType() == b2Shape::e_circle) {
            ++circles;
            auto* c = static_cast<b2CircleShape*>(f->GetShape());
            EXPECT_FLOAT_EQ(c->m_radius, 8 / 32.0f);
            EXPECT_EQ(c->m_p.x, 0);
            // 60 / 32 x 0.8 is 1.5 m, or 48 points: the circles are centred on the short edges of
            // the box.
            EXPECT_FLOAT_EQ(std::fabs(c->m_p.y), 60 / 32.0f * 0.8f);
        } else {
            // Box2D widens a polygon's bounds by its small skin radius, so the box is compared
            // with a tolerance and not exactly.
            EXPECT_NEAR(box.upperBound.x, 8 / 32.0f, 0.02f);
            EXPECT_NEAR(box.upperBound.y, 48 / 32.0f, 0.02f);
        }
    }
    // The rounded ends reach out to 56 points from the centre, within the
    // picture's 60.
    EXPECT_NEAR(top, 56 / 32.0f, 0.02f);
    EXPECT_NEAR(bottom, -56 / 32.0f, 0.02f);
    EXPECT_EQ(circles, 2);
    EXPECT_EQ(b->_eventId, 7);
    EXPECT_EQ(b->_eventValue, 4);

    // Nothing is made without a world, inside a step or without a picture.
    LogCapture log;
    EXPECT_EQ(Surfboard::create(nullptr, QMUtils::createSpriteFromFrame("zombie_surfboard_1.png"), Vec2(), 1, 1, 0),
              nullptr);
    EXPECT_EQ(Surfboard::create(world.get(), nullptr, Vec2(), 1, 1, 0), nullptr);
    EXPECT_EQ(log.count("surfboard not made"), 2u);
}

TEST_F(SurfboardAndPoolTest, AShotHitIsReportedAfterTheStepAndTwoHitsReportTwice) {
    auto b = board(Vec2(260, 400), 12, 2);
    ASSERT_NE(b, nullptr);
    // Without gravity the board stays at the height of the shot instead of falling out of its
    // path.
    b->_body->SetGravityScale(0);
    std::vector<int> values;
    int duringStep = 0;
    // The event name ends in the board's id, 12, and the user data points to an int, which is
    // copied out at once. IsLocked is true only during a step, so the sum stays 0 if each report
    // comes after it.
    auto handle = QMUtils::addCustomEventListenerCallWithEventCustom("HIT_SURFBOARD12", [&](EventCustom* e) {
        values.push_back(*static_cast<const int*>(e->getUserData()));
        duringStep += world->IsLocked();
    });
    fire(0, Vec2(200, 400), 25, 0, 4);
    // Stops at the first report. The limit of ten steps turns a miss into a failed assertion
    // instead of an endless loop.
    for (int i = 0; i < 10 && values.empty(); ++i) step();
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], 2);
    EXPECT_EQ(duringStep, 0) << "listeners never run inside the step";
    EXPECT_EQ(b->_hitIntensity, 1);
    // The shake fades by a tenth a frame.
    for (int i = 0; i < 4; ++i) b->update(1 / 60.0f);
    EXPECT_NEAR(b->_hitIntensity, 0.6f, 1e-5f);
    // A direct hit reports immediately and restores the full shake. The one after it finds the
    // shake already full and must still be reported, giving three values with the shot's.
    b->hit();
    EXPECT_EQ(b->_hitIntensity, 1);
    b->hit();
    EXPECT_EQ(values, (std::vector<int>{2, 2, 2}));
    // Ten updates use up a shake of 1, so the two extra ones show that it stops at 0 and does not
    // go on to -0.2.
    for (int i = 0; i < 12; ++i) b->update(1 / 60.0f);
    EXPECT_EQ(b->_hitIntensity, 0);
}

TEST_F(SurfboardAndPoolTest, ABoardLivesWhileRiddenAndLeavesEightyFramesAfterItIsThrownAway) {
    auto b = board(Vec2(300, 300));
    ASSERT_NE(b, nullptr);
    // Far beyond the lifetime rule's 300 frames, still there.
    for (int i = 0; i < 400; ++i) b->update(1 / 60.0f);
    EXPECT_FALSE(b->_readyForRemoval);
    b->throwAway();
    EXPECT_TRUE(b->_isTumbling);
    EXPECT_EQ(b->_tumbleTimer, 80);
    for (b2Fixture* f = b->_body->GetFixtureList(); f; f = f->GetNext()) {
        EXPECT_EQ(f->GetFilterData().categoryBits, 0x0200);
        // The mask drops from 0x0043 to the ground category alone, so the tumbling board no longer
        // meets what it carried or stopped.
        EXPECT_EQ(f->GetFilterData().maskBits, 0x0200);
    }
    const b2Vec2 v = b->_body->GetLinearVelocity();
    EXPECT_TRUE(v.x >= -1 && v.x < 1 && v.y >= -1 && v.y < 1) << v.x << ", " << v.y;
    EXPECT_TRUE(std::fabs(b->_body->GetAngularVelocity()) <= 15);
    // A step does not move a sleeping body, so the throw must leave the board awake.
    EXPECT_TRUE(b->_body->IsAwake());
    for (int i = 1; i <= 80; ++i) {
        b->update(1 / 60.0f);
        // Compared on each update, so the flag must stay down through update 79 and rise exactly
        // at 80.
        ASSERT_EQ(b->_readyForRemoval, i == 80) << "update " << i;
    }
    // The scene's item pass takes its body and shrinks it away.
    GraphicItem::runScenePass(world.get(), level.get());
    EXPECT_EQ(b->_body, nullptr);
    for (int i = 0; i < 10; ++i) frame(1 / 60.0f);
    EXPECT_EQ(b->getParent(), nullptr);

    // A rider that leaves asks for the removal at once.
    auto other = board(Vec2(500, 300));
    other->removeNow();
    EXPECT_TRUE(other->_readyForRemoval);
}

// --------------------------------------------------------------- poison pool

TEST_F(SurfboardAndPoolTest, APoolIsAFlatPurplePuddleThatMeetsGroundAndCharacters) {
    for (int area : {1, 0}) {
        SCOPED_TRACE(area);
        // Set before the pool is made, because its tint is chosen from the current area.
        GameState::getInstance()->currentArea = area;
        auto p = pool(Vec2(300, 100));
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->_body, nullptr);
        EXPECT_EQ(p->_body->GetType(), b2_dynamicBody);
        ASSERT_EQ(fixtureCount(p->_body), 1);
        EXPECT_EQ(p->_body->GetFixtureList()->GetFilterData().categoryBits, 0x4000);
        // The mask contains the ground's 0x0200 but not the pool's own 0x4000, so by these bits
        // two pools do not collide.
        EXPECT_EQ(p->_body->GetFixtureList()->GetFilterData().maskBits, 0x2E3F);
        ASSERT_NE(p->_image, nullptr);
        EXPECT_FLOAT_EQ(p->_image->getScaleX(), 0.6f);
        EXPECT_FLOAT_EQ(p->_image->getScaleY(), 0.15f);
        const Color3B tint = area == 0 ? Color3B(150, 90, 170) : Color3B(190, 130, 200);
        EXPECT_EQ(p->_image->getColor(), tint);
        ASSERT_EQ(p->_image->getChildrenCount(), 1);
        auto* glow = p->_image->getChildren().at(0);
        EXPECT_EQ(glow->getLocalZOrder(), 2);
        EXPECT_GE(glow->getScaleX(), 0.5f);
        EXPECT_LT(glow->getScaleX(), 0.6f);
        // The taller glow makes up for part of the picture's flattening: at 0.5 it is 0.9 high,
        // which under the parent's 0.6 by 0.15 shows as 0.3 by 0.135.
        EXPECT_FLOAT_EQ(glow->getScaleY(), 1.8f * glow->getScaleX());
        EXPECT_FALSE(p->_isActive);
    }
    // The game state is shared and the loop's last pass left area 0 in it.
    GameState::getInstance()->currentArea = 1;
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Poisons::create(nullptr, Vec2(0, 100), 0), nullptr);
    EXPECT_EQ(Poisons::create(world.get(), Vec2(nan, 100), 0), nullptr);
    EXPECT_EQ(Poisons::create(world.get(), Vec2(0, 100), nan), nullptr);
    EXPECT_EQ(log.count("poison pool not made"), 3u);
}

TEST_F(SurfboardAndPoolTest, APoolTurnsHarmfulTwoSecondsAfterLandingForTenSecondsThenDriesUp) {
    auto p = pool(Vec2(300, 40));
    ASSERT_NE(p, nullptr);
    int landed = -1;
    for (int i = 0; i < 120 && landed < 0; ++i) {
        playFrame();
        // The scheduled flag is the sign of the landing; its frame is the zero point for the count
        // below.
        if (p->isActivationScheduled()) landed = i;
    }
    ASSERT_GE(landed, 0) << "the pool never touched the ground";
    // Active 2.2 s (132 frames) after the touch, not earlier.
    int activeAt = -1;
    for (int i = landed + 1; i < landed + 200 && activeAt < 0; ++i) {
        playFrame();
        if (p->_isActive) activeAt = i;
    }
    // 2.2 s x 60 is 132 frames. One frame of slack allows for where in the frame the timer starts.
    EXPECT_NEAR(activeAt - landed, 132, 1);
    EXPECT_EQ(p->_body->GetType(), b2_staticBody);
    EXPECT_FALSE(p->isActivationScheduled());
    // Touching the ground again schedules nothing more.
    p->scheduleActivation();
    EXPECT_FALSE(p->isActivationScheduled());
    // Ten seconds later it is hidden and bodiless, its node still there.
    int goneAt = -1;
    for (int i = 0; i < 700 && goneAt < 0; ++i) {
        playFrame();
        if (!p->isVisible()) goneAt = i;
    }
    EXPECT_NEAR(goneAt, 600, 1);
    EXPECT_EQ(p->_body, nullptr);
    EXPECT_EQ(p->getParent(), level.get());
    // Bodiless, an activation does nothing.
    p->_isActive = false;
    p->activate();
    EXPECT_FALSE(p->_isActive);
}

TEST_F(SurfboardAndPoolTest, APoolThatNeverTouchesTheGroundNeverTurnsHarmful) {
    auto p = pool(Vec2(300, 600));
    ASSERT_NE(p, nullptr);
    p->_body->SetGravityScale(0);
    // 900 frames are 15 s, longer than the 12.2 s from a landing to drying up.
    for (int i = 0; i < 60 * 15; ++i) playFrame();
    EXPECT_FALSE(p->isActivationScheduled());
    EXPECT_FALSE(p->_isActive);
    EXPECT_TRUE(p->isVisible());
    EXPECT_NE(p->_body, nullptr);
    EXPECT_FALSE(p->_readyForRemoval) << "it never expires of age";
}

TEST_F(SurfboardAndPoolTest, APoolGurglesFromItsSecondUpdateWithMudBubbles) {
    auto p = pool(Vec2(300, 600));
    ASSERT_NE(p, nullptr);
    // From here only the direct calls below move the gurgle timer.
    p->unscheduleUpdate();
    auto gurgles = [&] {
        int n = 0;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        for (const auto& s : played) n += s.rfind("mud_gulb_", 0) == 0;
        return n;
    };
    auto bubbles = [&] {
        int n = 0;
        for (auto* child : p->getChildren())
            if (auto* b = dynamic_cast<Box2dParticle*>(child)) n += b->getType() == 8;
        return n;
    };
    p->update(1 / 60.0f);
    EXPECT_EQ(gurgles(), 0);
    EXPECT_EQ(p->_gurgleTimer, -1);
    p->update(1 / 60.0f);
    ASSERT_EQ(gurgles(), 1);
    const std::string& sound = played.back();
    // The prefix is nine characters long. Two more are read, and atoi stops at the first that is
    // no digit, so one-digit numbers work too.
    const int number = std::atoi(sound.substr(9, 2).c_str());
    EXPECT_TRUE(number >= 1 && number <= 10) << sound;
    EXPECT_GE(bubbles(), 4);
    EXPECT_LE(bubbles(), 7);
    // The next wait: 20..39 or 50..79 frames (one already counted down).
    const int wait = p->_gurgleTimer + 1;
    EXPECT_TRUE((wait >= 20 && wait < 40) || (wait >= 50 && wait < 80)) << wait;
    // A wait of 20 leaves the timer at 19; twenty updates bring it to -1 in silence, and the next
    // one finds it negative and gurgles.
    for (int i = 0; i < wait; ++i) p->update(1 / 60.0f);
    EXPECT_EQ(gurgles(), 1);
    p->update(1 / 60.0f);
    EXPECT_EQ(gurgles(), 2);
}

} // namespace
} // namespace gx::test
