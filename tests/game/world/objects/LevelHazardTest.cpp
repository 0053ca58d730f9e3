// The level's animals: what each creator makes (kind, body, filters, speeds,
// hit rectangle), where an entering flyer starts, refused input, the owner's
// and the level's operations, the hit sounds and the removal with the count
// for the wild-animals challenge.

#include "game/world/objects/LevelHazardFixture.h"

#include "engine/scene/Director.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/world/objects/Bait.h"
#include "support/LogCapture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace gx::test {
namespace {

using Circles = std::vector<std::pair<Vec2, float>>;

// The circles of a body in the order they were made (Box2D lists the last
// first).
Circles circlesOf(b2Body* body) {
    // The results stay in Box2D's metres, at 32 points each, so a radius of 0.625 is 20 points.
    Circles found;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        // The cast is unchecked: the function may be used only on bodies made wholly of circles,
        // as the animals' bodies are expected to be.
        const auto* circle = static_cast<const b2CircleShape*>(f->GetShape());
        // Inserting at the front turns the list round, which puts the circle made first at index
        // 0, as the tables expect.
        found.insert(found.begin(), {Vec2(circle->m_p.x, circle->m_p.y), circle->m_radius});
    }
    return found;
}

// Adds the wild-animals challenge to the shared hazard world. Tests that leave it unstarted see
// animals without a pointer.
class LevelHazardTest : public LevelHazardFixture {
protected:
    // Turns the current challenge into the wild-animals one and starts it. The ASSERT lines leave
    // only this helper, not the calling test, so a failure here is reported while the test goes
    // on.
    void startAnimalsChallenge() {
        auto data = GameData::getInstance();
        auto challenge = data->getCurrentChallenge();
        ASSERT_NE(challenge, nullptr);
        challenge->type = 2;
        challenge->subType = 0;
        // A target of 5 is above the single counted hit in these tests, so the challenge is not
        // completed half way through.
        challenge->target = 5;
        data->startChallenge(challenge);
        ASSERT_TRUE(data->isAnimalsChallengeRunning());
    }
};

TEST_F(LevelHazardTest, EachCreatorMakesItsAnimalOnItsOwnBody) {
    // The swimmers plan a route as they are made, so a level with water and bounds has to be
    // current before the rows run.
    useLagoon(560);
    b2World* w = world.get();
    const Vec2 at(100, 300);
    // Each row holds a function and not a finished animal, so that the animal is made inside its
    // own pass and the body count before and after it can be compared. Circles are in metres from
    // the body's centre; the hit rectangle and half height are in points.
    const struct Row {
        const char* name;
        std::function<std::shared_ptr<LevelHazard>()> make;
        int kind, behaviour;
        Circles circles;
        float friction, density, gravity;
        Rect hit;
        float halfHeight, minSpeed, maxSpeed, acceleration;
        bool flyer, path;
    } rows[] = {
        {"swamp ground", [&] { return LevelHazard::createGroundHazard(w, at, 0, {}); }, 1, 2,
         Circles{{Vec2(0, 0), 0.625f}, {Vec2(0, 0.5f), 0.4375f}}, 0.1f, 1, 1, Rect(-15, -15, 30, 30), 0, 2, 2.5f, 1,
         false, false},
        {"beach ground", [&] { return LevelHazard::createGroundHazard(w, at, 1, {}); }, 3, 2,
         Circles{{Vec2(0, 0), 0.625f}, {Vec2(0, 0.5f), 0.4375f}}, 0.1f, 1, 1, Rect(-15, -15, 30, 30), 0, 2, 2.5f, 1,
         false, false},
        {"city ground", [&] { return LevelHazard::createGroundHazard(w, at, 3, {}); }, 3, 2,
         Circles{{Vec2(0, 0), 0.625f}, {Vec2(0, 0.5f), 0.4375f}}, 0.1f, 1, 1, Rect(-15, -15, 30, 30), 0, 2, 2.5f, 1,
         false, false},
        {"jellyfish", [&] { return LevelHazard::createJellyFish(w, at, 560); }, 7, 5,
         Circles{{Vec2(0, 0.375f), 0.625f}, {Vec2(0, -0.375f), 0.625f}}, 0.02f, 0.5f, 1, Rect(-16, -33, 32, 66), 32,
         0.8f, 1.1f, 0.02f, false, true},
        {"shark", [&] { return LevelHazard::createShark(w, at, 560); }, 8, 6,
         Circles{{Vec2(-1.40625f, 0), 0.625f},
                 {Vec2(-0.46875f, 0), 0.625f},
                 {Vec2(0.46875f, 0), 0.625f},
                 {Vec2(1.40625f, 0), 0.625f}},
         0, 0.5f, 0, Rect(-55, -15, 110, 30), 20, 3, 3.5f, 0.3f, false, true},
        {"wolf", [&] { return LevelHazard::createWolf(w, at, 2, {}, false); }, 4, 3, Circles{{Vec2(0, 0), 0.9375f}},
         0.05f, 1, 1.5f, Rect(-40, -25, 80, 50), 30, 10, 10, 0.5f, false, false},
        {"mount wolf", [&] { return LevelHazard::createMountWolf(w, at, 2, {}); }, 4, 4, Circles{{Vec2(0, 0), 1.875f}},
         0.05f, 1, 1.5f, Rect(-80, -50, 160, 100), 60, 10, 10, 0.5f, false, false},
        {"swamp patrol", [&] { return LevelHazard::createPatrollingFlyer(w, Rect(at.x, at.y, 200, 0), 0); }, 0, 0,
         Circles{{Vec2(0, 0), 0.625f}}, 0, 0.5f, 0, Rect(-15, -15, 30, 30), 0, 3.5f, 4.5f, 0.05f, true, false},
        {"beach patrol", [&] { return LevelHazard::createPatrollingFlyer(w, Rect(at.x, at.y, 200, 0), 1); }, 2, 0,
         Circles{{Vec2(0, 0), 0.625f}}, 0, 0.5f, 0, Rect(-15, -15, 30, 30), 0, 3.5f, 4.5f, 0.05f, true, false},
        {"snow passing", [&] { return LevelHazard::createPassingFlyer(w, at, Vec2(900, 300), 2, true); }, 5, 1,
         Circles{{Vec2(0, 0), 0.625f}}, 0, 0.5f, 0, Rect(-15, -15, 30, 30), 0, 3.5f, 4.5f, 0.05f, true, false},
        {"city passing", [&] { return LevelHazard::createPassingFlyer(w, at, Vec2(900, 300), 3, false); }, 6, 1,
         Circles{{Vec2(0, 0), 0.625f}}, 0, 0.5f, 0, Rect(-15, -15, 30, 30), 0, 3.5f, 4.5f, 0.05f, true, false},
        {"lagoon patrol is a pigeon",
         [&] { return LevelHazard::createPatrollingFlyer(w, Rect(at.x, at.y, 200, 0), 4); }, 6, 0,
         Circles{{Vec2(0, 0), 0.625f}}, 0, 0.5f, 0, Rect(-15, -15, 30, 30), 0, 3.5f, 4.5f, 0.05f, true, false},
    };
    // Every row uses the same point, so each animal is removed at the end of its pass and the next
    // one starts in a clear spot.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Taken before the creator runs, as the count after it shows whether a kind made one body
        // or two.
        const int bodiesBefore = world->GetBodyCount();
        auto hazard = place(row.make());
        ASSERT_NE(hazard, nullptr);
        EXPECT_EQ(hazard->_kind, row.kind);
        EXPECT_EQ(hazard->_behaviour, row.behaviour);
        EXPECT_TRUE(hazard->isActive());
        EXPECT_EQ(hazard->getPosition(), at);
        ASSERT_NE(hazard->_body, nullptr);
        b2Body* body = hazard->_body;
        EXPECT_EQ(body->GetType(), b2_dynamicBody);
        EXPECT_TRUE(body->IsFixedRotation());
        EXPECT_FLOAT_EQ(body->GetGravityScale(), row.gravity);
        // The body's user data holds the address as a Node pointer. Contact code has to read it
        // back as that same type, since a pointer to a derived class can differ in value from one
        // to its base; hence the cast to Node before comparing.
        EXPECT_EQ(reinterpret_cast<Node*>(body->GetUserData().pointer), static_cast<Node*>(hazard.get()));
        // Box2D keeps metres, so the position is scaled by 32 back to points; the tolerance covers
        // the rounding on the way there and back.
        EXPECT_NEAR(body->GetPosition().x * 32, at.x, 1e-3);
        EXPECT_NEAR(body->GetPosition().y * 32, at.y, 1e-3);
        const Circles circles = circlesOf(body);
        ASSERT_EQ(circles.size(), row.circles.size());
        for (size_t i = 0; i < circles.size(); ++i) {
            EXPECT_EQ(circles[i].first, row.circles[i].first) << i;
            EXPECT_FLOAT_EQ(circles[i].second, row.circles[i].second) << i;
        }
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            EXPECT_EQ(f->GetFilterData().categoryBits, 0x1000);
            // The mask 0x2240 does not contain the animals' own category 0x1000, so two animals
            // pass through each other. With group index 0, Box2D decides by category and mask
            // alone.
            EXPECT_EQ(f->GetFilterData().maskBits, 0x2240);
            EXPECT_EQ(f->GetFilterData().groupIndex, 0);
            EXPECT_FALSE(f->IsSensor());
            EXPECT_FLOAT_EQ(f->GetFriction(), row.friction);
            EXPECT_FLOAT_EQ(f->GetDensity(), row.density);
        }
        EXPECT_EQ(hazard->_hitRect, row.hit);
        EXPECT_FLOAT_EQ(hazard->_halfHeight, row.halfHeight);
        // Most kinds draw their top speed from a range, so only its limits can be checked. The
        // wolves have 10 at both ends, which makes their speed exact.
        EXPECT_GE(hazard->_maxSpeed, row.minSpeed);
        EXPECT_LE(hazard->_maxSpeed, row.maxSpeed);
        EXPECT_FLOAT_EQ(hazard->_acceleration, row.acceleration);
        EXPECT_EQ(hazard->_hasPath, row.path) << "only swimmers plan a route when made";
        // Flyers carry a second body of the same circle, twice as dense.
        EXPECT_EQ(hazard->_shadowBody != nullptr, row.flyer);
        // Flyers add two bodies to the world and the other kinds one. Code that removes an animal
        // has to take the shadow body too.
        EXPECT_EQ(world->GetBodyCount(), bodiesBefore + (row.flyer ? 2 : 1));
        if (row.flyer) {
            b2Fixture* shadow = hazard->_shadowBody->GetFixtureList();
            EXPECT_FLOAT_EQ(shadow->GetDensity(), 1);
            EXPECT_EQ(shadow->GetFilterData().categoryBits, 0x1000);
            EXPECT_EQ(shadow->GetFilterData().maskBits, 0x2240);
            EXPECT_FLOAT_EQ(hazard->_shadowBody->GetGravityScale(), 0);
        }
        ASSERT_NE(hazard->_bodySprite, nullptr) << "every animal shows a picture";
        EXPECT_EQ(hazard->_bodySprite->getParent(), hazard.get());
        hazard->removeFromWorld();
    }
}

// Covers the values that come from creator arguments or that set one kind apart, which the table
// above leaves out.
TEST_F(LevelHazardTest, TheKindsKeepWhatTheirCreatorsGive) {
    const auto cliffs = std::vector<std::shared_ptr<LevelActionArea>>{cliff(Rect(0, 0, 40, 40), true)};
    auto wolf = place(LevelHazard::createWolf(world.get(), Vec2(0, 40), 2, cliffs, true));
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(wolf->_cliffs, cliffs);
    EXPECT_TRUE(wolf->_summoned);
    // The wolf leaves with the bounds and the mount wolf below does not, although the two share
    // kind 4.
    EXPECT_TRUE(wolf->_leavesWithBounds);
    // Until someone gives it a target, the wolf has one far to the left, which fits the way it
    // faces at the start.
    EXPECT_EQ(wolf->_targetPoint, Vec2(-10000, 0));
    EXPECT_FALSE(wolf->_facingRight) << "wolves face left at the start";
    EXPECT_LT(wolf->getScaleX(), 0);
    EXPECT_FLOAT_EQ(wolf->_footOffset, 23);
    EXPECT_EQ(wolf->_bodySpriteOffset, Vec2(0, 7));
    EXPECT_TRUE(wolf->_wolfVariant >= 4 && wolf->_wolfVariant <= 6);

    auto mount = place(LevelHazard::createMountWolf(world.get(), Vec2(300, 80), 2, cliffs));
    ASSERT_NE(mount, nullptr);
    EXPECT_FALSE(mount->_leavesWithBounds);
    EXPECT_FALSE(mount->_summoned);
    // Twice the wolf's 23, in step with a body circle of twice the radius. Seating a rider depends
    // on this value.
    EXPECT_FLOAT_EQ(mount->_footOffset, 46);

    auto crawler = place(LevelHazard::createGroundHazard(world.get(), Vec2(-300, 30), 0, cliffs));
    ASSERT_NE(crawler, nullptr);
    EXPECT_EQ(crawler->_cliffs, cliffs);
    // The last recorded x starts at the crawler's own place and not at zero, so its first frame
    // compares with a real position.
    EXPECT_FLOAT_EQ(crawler->_lastMoveX, -300);

    auto patrol = place(LevelHazard::createPatrollingFlyer(world.get(), Rect(50, 400, 300, 20), 0));
    ASSERT_NE(patrol, nullptr);
    EXPECT_EQ(patrol->_patrolStart, Vec2(50, 400));
    // The end lies at the rectangle's x plus its width, 50 + 300 = 350, at the height of its y.
    // The rectangle's height of 20 plays no part, so the patrol line is level.
    EXPECT_EQ(patrol->_patrolEnd, Vec2(350, 400));
    // A patrol sets out for its end first, having been made at its start.
    EXPECT_EQ(patrol->_flightTarget, Vec2(350, 400));

    auto passing = place(LevelHazard::createPassingFlyer(world.get(), Vec2(-70, 500), Vec2(900, 500), 1, true));
    ASSERT_NE(passing, nullptr);
    EXPECT_TRUE(passing->_followsFlock);
    EXPECT_EQ(passing->_flightTarget, Vec2(900, 500));
}

// A flyer heading left comes in from the right, at x + width - 30, and one heading right comes
// from the left, at x - width. Near the ends of the range a fixed place is used: at 1600 a flyer
// heading left starts at 1500, and at -3500 one heading right starts at -3400. The rows at 1599
// and -3499 show that the plain rule still holds one point further in.
TEST_F(LevelHazardTest, AnEnteringFlyerStartsJustOutsideTheViewOnTheSideItComesFrom) {
    // The expected places depend on the view's width, so the table is built from the director's
    // value and holds for any screen size.
    const float width = Director::getInstance()->getVisibleSize().width;
    ASSERT_GT(width, 0);
    const struct {
        float x;
        float startFlyingLeft, startFlyingRight;
    } rows[] = {
        {1600, 1500, 1600 - width},
        {1599, 1599 + width - 30, 1599 - width},
        {-3500, -3500 + width - 30, -3400},
        {-3499, -3499 + width - 30, -3499 - width},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.x);
        bool seenLeft = false, seenRight = false;
        // The side is drawn at random, so flyers are made until both have been seen, with at most
        // 40 tries. The check after the loop reports a side that did not come up.
        for (int i = 0; i < 40 && !(seenLeft && seenRight); ++i) {
            auto flyer = LevelHazard::createEnteringFlyer(world.get(), Vec2(row.x, 700), 0, {}, true);
            ASSERT_NE(flyer, nullptr);
            EXPECT_TRUE(flyer->_summoned);
            EXPECT_EQ(flyer->_behaviour, 0);
            EXPECT_FALSE(flyer->_facingRight) << "faces left at the start";
            // The far target at -10000 or 10000 is what tells the flyer's direction here.
            // _facingRight cannot, as it is false at the start for both.
            const bool left = flyer->_flightTarget.x == -10000;
            EXPECT_TRUE(left || flyer->_flightTarget.x == 10000);
            EXPECT_FLOAT_EQ(flyer->getPositionX(), left ? row.startFlyingLeft : row.startFlyingRight);
            EXPECT_FLOAT_EQ(flyer->getPositionY(), 700);
            (left ? seenLeft : seenRight) = true;
            // The flyer was not placed in the level, so this call is what takes its two bodies out
            // of the world before the next try.
            flyer->removeFromWorld();
        }
        EXPECT_TRUE(seenLeft && seenRight) << "both sides are drawn";
    }
}

// Each creator gets one bad argument, and the rows mix both kinds of refusal: a null world, and a
// point with NaN in one or both coordinates.
TEST_F(LevelHazardTest, NoWorldOrAPointThatIsNotFiniteMakesNothingWithOneLogLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        std::function<std::shared_ptr<LevelHazard>()> make;
    } rows[] = {
        {"crawler without world", [] { return LevelHazard::createGroundHazard(nullptr, Vec2(0, 0), 0, {}); }},
        {"shark at no point", [&] { return LevelHazard::createShark(world.get(), Vec2(nan, 0), 560); }},
        {"jellyfish without world", [] { return LevelHazard::createJellyFish(nullptr, Vec2(0, 0), 560); }},
        {"wolf at no point", [&] { return LevelHazard::createWolf(world.get(), Vec2(0, nan), 2, {}, false); }},
        {"mount without world", [] { return LevelHazard::createMountWolf(nullptr, Vec2(0, 0), 2, {}); }},
        {"patrol without world", [] { return LevelHazard::createPatrollingFlyer(nullptr, Rect(0, 0, 10, 0), 0); }},
        {"entering flyer at no point",
         [&] { return LevelHazard::createEnteringFlyer(world.get(), Vec2(nan, nan), 0, {}, false); }},
        {"passing without world",
         [] { return LevelHazard::createPassingFlyer(nullptr, Vec2(0, 0), Vec2(10, 0), 0, false); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int bodies = world->GetBodyCount();
        // A new capture for each row, so the count of one is this row's own and no earlier line is
        // included.
        LogCapture log;
        EXPECT_EQ(row.make(), nullptr);
        EXPECT_EQ(log.count("level hazard"), 1u);
        // A refusal has to come before the body is made, or a body without an owner would stay in
        // the world.
        EXPECT_EQ(world->GetBodyCount(), bodies);
    }
}

TEST_F(LevelHazardTest, TheChallengePointerShowsOnlyWhileTheAnimalsChallengeRuns) {
    // Made before the challenge starts, so it shows that the pointer is decided when an animal is
    // created.
    auto plain = place(LevelHazard::createGroundHazard(world.get(), Vec2(0, 30), 0, {}));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->_challengeIndicator, nullptr);
    startAnimalsChallenge();
    auto marked = place(LevelHazard::createGroundHazard(world.get(), Vec2(200, 30), 0, {}));
    ASSERT_NE(marked, nullptr);
    ASSERT_NE(marked->_challengeIndicator, nullptr);
    EXPECT_TRUE(marked->_challengeIndicator->isVisible());
    EXPECT_TRUE(marked->_challengeIndicator->isActive());
    // The pointer hangs in the effects' indicator layer and not under the animal, so it does not
    // follow by itself; the animal's update has to move it, which is why one frame runs before the
    // position is checked.
    EXPECT_EQ(marked->_challengeIndicator->getParent(), effects->getIndicatorLayer());
    frame();
    EXPECT_EQ(marked->_challengeIndicator->getPosition(), marked->getPosition() + Vec2(0, 54))
        << "it hovers over the animal";
}

// The rows separate the two conditions for the count: a hit with the challenge running counts,
// while a hit without it, or an animal that merely finished, does not. How the animal leaves and
// what becomes of its bait depend on the hit alone.
TEST_F(LevelHazardTest, RemovalRunsOnceAndCountsOnlyAHitAnimal) {
    auto data = GameData::getInstance();
    startAnimalsChallenge();
    struct Row {
        const char* name;
        bool hit;
        bool challenge;
    };
    for (const Row row :
         {Row{"hit", true, true}, Row{"hit without the challenge", true, false}, Row{"finished", false, true}}) {
        SCOPED_TRACE(row.name);
        auto hazard = place(LevelHazard::createPatrollingFlyer(world.get(), Rect(0, 400, 100, 0), 0));
        ASSERT_NE(hazard, nullptr);
        auto bait = Bait::create(world.get(), Vec2(0, 420), true, 15, 1, false, 0);
        ASSERT_NE(bait, nullptr);
        keep.push_back(bait);
        // The bait is put into the flyer's hold by hand and marked as taken, which gives the state
        // after a pick-up without flying one.
        hazard->_carriedBait = bait;
        bait->markTaken();
        // State 3 stops the challenge from counting for this row only. The end of the loop sets
        // state 4, so that the last row runs with it counting again.
        if (!row.challenge) data->getRunningChallenge()->state = 3;
        const int before = data->getCurrentChallenge()->progress;
        const int bodies = world->GetBodyCount();
        hazard->_hitByPlayer = row.hit;
        hazard->removeFromWorld();
        // The second call must change nothing. If it repeated the work, the progress would rise by
        // two for a hit animal.
        hazard->removeFromWorld();
        // A flyer has its own body and its shadow body, hence two fewer. They go at once, even
        // while a hit animal's picture is still shrinking.
        EXPECT_EQ(world->GetBodyCount(), bodies - 2) << "both bodies go, once";
        EXPECT_EQ(hazard->_body, nullptr);
        EXPECT_EQ(hazard->_shadowBody, nullptr);
        EXPECT_FALSE(hazard->isActive());
        EXPECT_EQ(hazard->_carriedBait, nullptr);
        EXPECT_EQ(data->getCurrentChallenge()->progress - before, row.hit && row.challenge ? 1 : 0);
        if (row.hit) {
            // Shrinks away in 0.1 s, then leaves.
            EXPECT_EQ(hazard->getParent(), level.get());
            EXPECT_FALSE(bait->isFinished()) << "a hit animal lets its bait drop";
            EXPECT_FALSE(bait->isTaken());
            // An action's first frame starts its clock.
            tick(1 / 60.f);
            // Half of the 0.1 s has passed, so the scale is about 0.5. The next 0.06 s brings the
            // total to 0.11 s, past the end, and one more tick lets the removal take place.
            tick(0.05f);
            EXPECT_NEAR(hazard->getScaleY(), 0.5f, 0.05f);
            tick(0.06f);
            tick(1 / 60.f);
            EXPECT_EQ(hazard->getParent(), nullptr);
        } else {
            EXPECT_EQ(hazard->getParent(), nullptr) << "gone at once";
            EXPECT_TRUE(bait->isFinished()) << "the bait it carried is gone too";
        }
        // Puts the challenge back for the next row, which expects it to be running.
        if (!row.challenge) data->getCurrentChallenge()->state = 4;
    }
}

// The whole list of played names is compared, so an additional sound or a changed order fails too.
// A wolf adds a cry of its own after the impact sound; the snake has a different impact sound and
// no cry.
TEST_F(LevelHazardTest, AHitSoundsByKindAndAShockedAnimalStaysSilent) {
    auto wolf = place(LevelHazard::createWolf(world.get(), Vec2(0, 40), 2, {}, false));
    auto snake = place(LevelHazard::createGroundHazard(world.get(), Vec2(200, 30), 0, {}));
    ASSERT_TRUE(wolf && snake);
    const struct {
        // A plain pointer is enough, as wolf and snake are held by the shared pointers above for
        // the whole test.
        LevelHazard* hazard;
        bool shocked;
        std::vector<std::string> sounds;
    } rows[] = {
        {wolf.get(), false, {"wpn_harpoon_hit_zombie_01.aifc", "wolf_hurt_002.aifc"}},
        {snake.get(), false, {"wpn_harpoon_hit_zombie_02.aifc"}},
        {wolf.get(), true, {}},
        {snake.get(), true, {}},
    };
    for (const auto& row : rows) {
        played.clear();
        row.hazard->_shocked = row.shocked;
        row.hazard->playHitSound();
        EXPECT_EQ(played, row.sounds);
    }
}

// One wolf goes through the operations in turn and each step builds on the state left by the one
// before, so their order matters: alert() acts differently while the wolf is owned, and the facing
// after freeFromOwner() depends on the target set at the start.
TEST_F(LevelHazardTest, TheOwnersOperationsSeatMoveFreeAndAlertTheAnimal) {
    auto wolf = place(LevelHazard::createWolf(world.get(), Vec2(0, 40), 2, {}, false));
    ASSERT_NE(wolf, nullptr);
    wolf->setTargetPoint(Vec2(500, 40));
    // Passing nullptr still makes the wolf owned, so no rider has to be built for this test.
    wolf->setOwner(nullptr);
    EXPECT_TRUE(wolf->hasOwner());
    // The delay is drawn in frames: 300 to 1000 are about 5 to 17 seconds at 60 frames a second.
    EXPECT_GE(wolf->_reactionDelay, 300);
    EXPECT_LE(wolf->_reactionDelay, 1000);
    EXPECT_EQ(wolf->_reactionDelay, std::floor(wolf->_reactionDelay)) << "a whole number of frames";

    // Seated under its owner: feet at the point, body still.
    wolf->_body->SetLinearVelocity(b2Vec2(3, 4));
    wolf->setBodyPosition(Vec2(100, 200));
    EXPECT_TRUE(wolf->_seated);
    // The given point is for the feet, so the foot offset is taken off: 200 - 23 = 177.
    // getRiderPosition() adds it back and returns the point that was passed in.
    EXPECT_EQ(wolf->getPosition(), Vec2(100, 177));
    EXPECT_NEAR(wolf->_body->GetPosition().y * 32, 177, 1e-3);
    EXPECT_EQ(velocityOf(*wolf), Vec2(0, 0));
    EXPECT_EQ(wolf->getRiderPosition(), Vec2(100, 200));
    wolf->stand();
    EXPECT_FALSE(wolf->_seated);

    wolf->placeAt(Vec2(150, 90));
    EXPECT_EQ(wolf->_placePoint, Vec2(150, 90));
    EXPECT_NEAR(wolf->_body->GetPosition().x * 32, 150, 1e-3);
    wolf->setFacing(true);
    EXPECT_TRUE(wolf->_facingForOwner);
    EXPECT_FLOAT_EQ(wolf->getScaleX(), 1);

    // Owned, it turns away from the player when alerted; freed, it turns on
    // him after a short delay.
    wolf->alert();
    EXPECT_TRUE(wolf->_alerted);
    EXPECT_FALSE(wolf->_facingRight) << "the player is to the right: it runs left";
    EXPECT_TRUE(wolf->_turning);
    // Cleared by hand, since no frame runs between these calls to finish the turn.
    wolf->_turning = false;
    wolf->freeFromOwner();
    EXPECT_FALSE(wolf->hasOwner());
    // The long delay drawn for an owned wolf is replaced by 60 frames, one second, before it goes
    // for the player.
    EXPECT_FLOAT_EQ(wolf->_reactionDelay, 60);
    EXPECT_TRUE(wolf->_facingRight);

    wolf->scare();
    EXPECT_TRUE(wolf->_hurried);
    wolf->setWarLike();
    EXPECT_TRUE(wolf->_warLike);

    // Thrown: free flight at the velocity, growing back from 0.6.
    wolf->knockAway(4, 6);
    EXPECT_TRUE(wolf->_knockedAway);
    // The arguments go to the body unchanged, in Box2D's metres per second and not in points.
    EXPECT_EQ(velocityOf(*wolf), Vec2(4, 6));
    EXPECT_FLOAT_EQ(wolf->getScaleY(), 0.6f);
    // The first tick only starts the clock of the growing action; the 0.25 s after it then carries
    // the scale all the way back to 1.
    tick(1 / 60.f);
    tick(0.25f);
    EXPECT_FLOAT_EQ(wolf->getScaleY(), 1);
}

TEST_F(LevelHazardTest, ABaitIsFetchedOnlyWhileFreeAndDroppedOnRelease) {
    auto wolf = place(LevelHazard::createWolf(world.get(), Vec2(0, 40), 2, {}, false));
    auto bait = Bait::create(world.get(), Vec2(30, 20), true, 15, 1, false, 0);
    auto taken = Bait::create(world.get(), Vec2(60, 20), true, 15, 2, false, 0);
    ASSERT_TRUE(wolf && bait && taken);
    keep.push_back(bait);
    keep.push_back(taken);
    // Marked before it is offered, so the refusal below rests on this mark alone: the two baits
    // are otherwise made almost alike.
    taken->markTaken();
    wolf->setBaitTarget(taken);
    EXPECT_FALSE(wolf->_goingForBait);
    wolf->setBaitTarget(bait);
    EXPECT_TRUE(wolf->_goingForBait);
    // Sets up the moment after the pick-up by hand, as no frame runs here to take the wolf to the
    // bait.
    wolf->_carriedBait = bait;
    bait->markTaken();
    wolf->dropBait();
    EXPECT_FALSE(bait->isTaken()) << "released";
    EXPECT_EQ(wolf->_carriedBait, nullptr);
    // Dropping clears the target along with the carried bait. Otherwise the wolf would still be
    // bound for the bait it has just let go.
    EXPECT_EQ(wolf->_baitTarget, nullptr);
    EXPECT_FALSE(wolf->_goingForBait);
}

TEST_F(LevelHazardTest, AFreedSharkLevelWithItsTargetKeepsItsDirection) {
    useLagoon(560);
    // A target to the right, one to the left, and one straight below at the same x. Only the first
    // two give a direction to turn to.
    for (const float dx : {300.0f, -300.0f, 0.0f}) {
        SCOPED_TRACE(dx);
        auto shark = place(LevelHazard::createShark(world.get(), Vec2(0, 300), 560));
        ASSERT_NE(shark, nullptr);
        shark->setOwner(nullptr);
        // Read before freeing, because in the row with dx = 0 the expected direction is whatever
        // the shark had.
        const bool before = shark->_pathRight;
        // The shark is at x = 0, so dx is also the target's distance from it. The height of 100 is
        // the same in all rows and differs from the shark's 300, so "level" here is about x alone.
        shark->setTargetPoint(Vec2(dx, 100));
        shark->freeFromOwner();
        EXPECT_EQ(shark->_pathRight, dx > 0 ? true : dx < 0 ? false : before);
        // A freed shark must have a route to follow, whichever way it turned.
        EXPECT_TRUE(shark->_hasPath);
        shark->removeFromWorld();
    }
}

} // namespace
} // namespace gx::test
