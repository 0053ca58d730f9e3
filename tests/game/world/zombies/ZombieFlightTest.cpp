// Flights over obstacles and away, the path follower, the glide, the gear
// and the swim-away routes under water.

#include "game/world/zombies/ZombieFigureFixture.h"

#include "game/world/actors/AnimationPoint.h"
#include "game/ui/widgets/DataNode.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/ZombieEscapePlaceInfo.h"
#include "game/world/objects/ZombieGear.h"

#include <box2d/box2d.h>

#include <cmath>

namespace gx::test {
namespace {

class ZombieFlightTest : public ZombieFigureFixture {
protected:
    // A zombie of the kind at x = 0 about to jump at an obstacle 60 points to
    // its right, heading for a move target far beyond.
    std::shared_ptr<Zombie> jumper(int kind) {
        auto z = make(kind, 0, 0, 0, Vec2(0, 40));
        z->_moveTarget = Vec2(2000, 40);
        z->_jumpTarget.x = 60;
        z->_flightsLeft = 1;
        return z;
    }
    static ZombieLandingSpan span(float x, float y, float width, bool refill = false) {
        ZombieLandingSpan s;
        s.origin = Vec2(x, y);
        s.width = width;
        s.refill = refill;
        return s;
    }
    int soundsNamed(const std::string& name) const { return int(std::count(played.begin(), played.end(), name)); }
};

TEST_F(ZombieFlightTest, AJumpAtAnObstacleFliesToTheNearestLandingAreaBeyondIt) {
    auto z = jumper(34);
    z->ensureBalloon();
    // Too near the obstacle (within the flight limit of 200), behind the
    // zombie, and one farther away: the nearer qualifying one wins.
    z->_landingSpans = {span(150, 300, 100), span(-900, 300, 100), span(900, 250, 100), span(400, 200, 80)};
    z->tryFlyOverObstacle();
    ASSERT_TRUE(z->_isFlying);
    EXPECT_FALSE(z->_isGliding);
    EXPECT_EQ(z->_flightsLeft, 0);
    EXPECT_TRUE(z->_flightGearActive);
    EXPECT_GE(z->_flightTarget.x, 400);
    EXPECT_LE(z->_flightTarget.x, 480);
    EXPECT_EQ(z->_flightTarget.x, std::round(z->_flightTarget.x));
    EXPECT_EQ(z->_flightTarget.y, 200);
    // The target is higher: the path starts at its height above the zombie.
    EXPECT_EQ(z->_pathStart, Vec2(0, 200));
    EXPECT_EQ(z->_pathEnd, z->_flightTarget);
    EXPECT_GE(z->_pathControl1.y, 300);
    EXPECT_LT(z->_pathControl1.y, 420);
    EXPECT_EQ(z->_pathControl1.y, z->_pathControl2.y);
    EXPECT_TRUE(z->_restartWobble);

    // No flight left: the jump stays a jump.
    auto tired = jumper(34);
    tired->ensureBalloon();
    tired->_flightsLeft = 0;
    tired->_landingSpans = {span(400, 200, 80)};
    tired->tryFlyOverObstacle();
    EXPECT_FALSE(tired->_isFlying);
}

TEST_F(ZombieFlightTest, RefillAreasBossesAndLostBalloons) {
    // The nearest area refills: no flight, but one flight back.
    auto refill = jumper(34);
    refill->ensureBalloon();
    refill->_flightsLeft = 0;
    refill->_landingSpans = {span(100, 200, 80, true), span(500, 200, 80)};
    refill->tryFlyOverObstacle();
    EXPECT_FALSE(refill->_isFlying);
    EXPECT_EQ(refill->_flightsLeft, 1);

    // A boss using its last flight keeps one.
    auto boss = jumper(59);
    boss->ensureBalloon();
    boss->_landingSpans = {span(500, 200, 80)};
    boss->tryFlyOverObstacle();
    EXPECT_TRUE(boss->_isFlying);
    EXPECT_EQ(boss->_flightsLeft, 1);

    // A balloon zombie without its balloon never flies, not even away.
    auto grounded = jumper(34);
    ASSERT_TRUE(grounded->_hasBalloon);
    grounded->_landingSpans = {span(500, 200, 80)};
    grounded->_flyAwayPlaces = {ZombieEscapePlaceInfo::create(0, Vec2(1500, 0))};
    grounded->tryFlyOverObstacle();
    EXPECT_FALSE(grounded->_isFlying);
    EXPECT_EQ(grounded->_flightsLeft, 1);
}

TEST_F(ZombieFlightTest, WithoutALandingAreaItFliesAwayAndGlides) {
    auto z = jumper(32);
    auto exact = ZombieEscapePlaceInfo::create(0, Vec2(1500, 0));
    exact->marked = true;
    // One behind the zombie and one ahead.
    z->_flyAwayPlaces = {ZombieEscapePlaceInfo::create(0, Vec2(-600, 0)), exact};
    z->tryFlyOverObstacle();
    ASSERT_TRUE(z->_isFlying);
    EXPECT_TRUE(z->_isGliding);
    EXPECT_EQ(z->_flightsLeft, 1) << "flying away uses no flight";
    // Exact: no spread, then 100 points back toward the zombie.
    EXPECT_EQ(z->_flightTarget.x, 1400);
    const float top = z->getPositionY();
    EXPECT_GE(z->_flightTarget.y, top + 20);
    EXPECT_LE(z->_flightTarget.y, top + 180);
    EXPECT_EQ(z->_pathStart, Vec2(0, top + 100));
    EXPECT_EQ(z->_pathControl1.y, std::max(z->_flightTarget.y, top + 100));
}

TEST_F(ZombieFlightTest, ThePathFollowerEndsAtTheEndOrBehindTheStart) {
    auto z = make(20, 0, 0, 0, Vec2(0, 40));
    const float y = z->getPositionY();
    // A path to the left from x = 100 to x = -300.
    const struct {
        float x;
        bool flying;
    } cases[] = {{109, true}, {110, false}, {-100, true}, {-300, false}};
    for (const auto& c : cases) {
        z->setPositionWithBodies(Vec2(c.x, y));
        z->_isFlying = true;
        z->_isGliding = false;
        z->_pathStart = Vec2(100, y);
        z->_pathEnd = Vec2(-300, y);
        z->_pathControl1 = z->_pathControl2 = Vec2(0, y + 200);
        z->followFlightPath(1 / 60.f);
        EXPECT_EQ(z->_isFlying, c.flying) << c.x;
    }
    // A glide to a fly-away place goes on past the end of its path.
    z->setPositionWithBodies(Vec2(-300, y));
    z->_isFlying = z->_isGliding = true;
    z->followFlightPath(1 / 60.f);
    EXPECT_FALSE(z->_isFlying);
    EXPECT_TRUE(z->_isGliding);
}

TEST_F(ZombieFlightTest, ClimbSpeedIsBoundedAndWingsWobbleBetweenSixtyAndTen) {
    const struct {
        int kind;
        float limit;
    } cases[] = {{35, 11}, {33, 6}, {20, 4}};
    for (const auto& c : cases) {
        auto z = make(c.kind, 0, 0, 0, Vec2(0, 40));
        z->_isFlying = true;
        z->_restartWobble = true;
        z->_pathStart = Vec2(-10, 40);
        z->_pathEnd = Vec2(1000, 40);
        // Far above and far below the zombie.
        for (float h : {4000.0f, -4000.0f}) {
            z->_pathControl1 = z->_pathControl2 = Vec2(0, h);
            z->_pathStart.y = z->_pathEnd.y = h;
            z->followFlightPath(1 / 60.f);
            EXPECT_LE(std::fabs(z->_mainBody->GetLinearVelocity().y), c.limit + 1e-4f) << c.kind << " " << h;
            EXPECT_NEAR(std::fabs(z->_mainBody->GetLinearVelocity().y), c.limit, 1e-4f) << c.kind << " " << h;
        }
    }
    // Zombie 17's wobble alternates between 60 and 10 points.
    auto winged = make(33, 0, 0, 0, Vec2(0, 40));
    winged->_isFlying = true;
    winged->_restartWobble = true;
    winged->_pathStart = Vec2(-10, 40);
    winged->_pathEnd = Vec2(5000, 40);
    std::vector<float> ends;
    float last = -1;
    for (int i = 0; i < 300; ++i) {
        winged->followFlightPath(1 / 60.f);
        if (winged->_wobbleTo != last) ends.push_back(last = winged->_wobbleTo);
    }
    ASSERT_GE(ends.size(), 4u);
    for (size_t i = 0; i < ends.size(); ++i) EXPECT_EQ(ends[i], i % 2 == 0 ? 60.0f : 10.0f) << i;
}

TEST_F(ZombieFlightTest, TheGlideBrakesTheFallOnceInALifeAndFoldsTheGearAtFifty) {
    auto z = make(32, 0, 0, 0, Vec2(0, 400));
    z->startFlightGear();
    ASSERT_TRUE(z->_flightGearActive);
    z->_isGliding = true;
    // Early in the glide the brake holds nearly all of the fall.
    z->_mainBody->SetLinearVelocity(b2Vec2(0, -6));
    z->glide();
    EXPECT_NEAR(z->_mainBody->GetLinearVelocity().y, -0.1f, 1e-4f);
    for (int i = 2; i <= 49; ++i) z->glide();
    EXPECT_FALSE(z->_flightGearFolded);
    z->_mainBody->SetLinearVelocity(b2Vec2(0, -6));
    z->glide();
    EXPECT_TRUE(z->_flightGearFolded);
    EXPECT_FALSE(z->_flightGearActive) << "the umbrella closes on the fold";
    // At 50 of 60 frames the brake takes a sixth of the fall away.
    EXPECT_NEAR(z->_mainBody->GetLinearVelocity().y, -5.0f, 1e-4f);
    for (int i = 0; i < 20; ++i) z->glide();
    EXPECT_EQ(z->_glideFrames, 60);
    // A later glide: no brake, no second fold.
    z->_mainBody->SetLinearVelocity(b2Vec2(0, -6));
    z->startFlightGear();
    z->glide();
    EXPECT_NEAR(z->_mainBody->GetLinearVelocity().y, -6.0f, 1e-4f);
    EXPECT_TRUE(z->_flightGearActive);
}

TEST_F(ZombieFlightTest, GearStartsAndStopsOnceWithItsSounds) {
    auto jet = make(35);
    ASSERT_EQ(jet->zombieId(), 460);
    jet->startFlightGear();
    jet->startFlightGear();
    EXPECT_EQ(soundsNamed("zombie_jetpack_start.mp3"), 1);
    EXPECT_EQ(soundsNamed("zombie_jetpack_loop.mp3"), 1);
    ASSERT_NE(jet->_engineSound, nullptr);
    jet->stopFlightGear(true, false);
    jet->stopFlightGear(true, false);
    EXPECT_EQ(jet->_engineSound, nullptr);
    EXPECT_EQ(soundsNamed("zombie_jetpack_stop.mp3"), 1);

    // Wings show while flying and shield the body when folded away.
    auto winged = make(33);
    winged->startFlightGear();
    EXPECT_TRUE(winged->_wingRight->isVisible());
    EXPECT_FALSE(winged->_wingsClosed->isVisible());
    EXPECT_FALSE(winged->_bodyArmoured);
    winged->stopFlightGear(false, false);
    EXPECT_FALSE(winged->_wingRight->isVisible());
    EXPECT_TRUE(winged->_wingsClosed->isVisible());
    EXPECT_TRUE(winged->_bodyArmoured);

    // A piece of boss 20 stops its propeller like boss 20.
    auto piece = make(72);
    ASSERT_EQ(piece->zombieId(), 881);
    piece->startFlightGear();
    EXPECT_NE(piece->_propellerSound, nullptr);
    EXPECT_EQ(soundsNamed("propel_hat_01.aifc"), 1);
    piece->stopFlightGear(false, false);
    EXPECT_EQ(piece->_propellerSound, nullptr);

    // The umbrella opens with its sound; stopped quietly it makes none.
    auto umbrella = make(32);
    umbrella->startFlightGear();
    EXPECT_EQ(soundsNamed("umbrella_open_01.aifc"), 1);
    umbrella->stopFlightGear(true, false);
    EXPECT_EQ(soundsNamed("umbrella_open_01.aifc"), 1);
}

// The scene ends while a zombie flies: its clean-up stops the gear's loop,
// which nothing else could stop afterwards.
TEST_F(ZombieFlightTest, AZombieStillFlyingWhenTheSceneEndsStopsItsLoop) {
    for (const int kind : {35, 36}) {
        SCOPED_TRACE(kind);
        auto flyer = make(kind);
        flyer->startFlightGear();
        flyer->_isFlying = true;
        ASSERT_TRUE(flyer->_engineSound || flyer->_propellerSound) << "no loop started";
        flyer->cleanUpBeforeExit();
        EXPECT_EQ(flyer->_engineSound, nullptr);
        EXPECT_EQ(flyer->_propellerSound, nullptr);
    }
}

// A jetpack zombie caught in the air (a net, the cold, a shock, or the
// harpoon's last hit) stops its gear and flies no more: the jetpack's tick
// step does not start the gear and its engine loop again.
TEST_F(ZombieFlightTest, AZombieCaughtInFlightStopsFlyingAndItsEngineStaysOff) {
    const struct {
        const char* how;
        void (*catchIt)(Zombie&);
    } catches[] = {
        {"netted",
         [](Zombie& z) {
             z._disablingEquipment = 4;
             z.captured();
         }},
        {"harpooned",
         [](Zombie& z) {
             z._hitPoints = 0;
             z.harpoonHit(z.getPosition(), nullptr, 0);
         }},
    };
    int loops = 0;
    for (const auto& c : catches) {
        SCOPED_TRACE(c.how);
        auto jet = make(35);
        ASSERT_TRUE(jet->_hasJetpack && jet->_jetpackFlying);
        jet->startFlightGear();
        jet->_isFlying = true;
        jet->updateJetpack();
        ASSERT_NE(jet->_engineSound, nullptr);
        ++loops;
        c.catchIt(*jet);
        EXPECT_FALSE(jet->_isFlying);
        EXPECT_FALSE(jet->_isGliding);
        EXPECT_FALSE(jet->_flightGearActive);
        EXPECT_EQ(jet->_engineSound, nullptr);
        for (int i = 0; i < 3; ++i) jet->updateJetpack();
        EXPECT_FALSE(jet->_flightGearActive) << "the caught zombie's jetpack started again";
        EXPECT_EQ(jet->_engineSound, nullptr);
        EXPECT_EQ(soundsNamed("zombie_jetpack_loop.mp3"), loops);
    }
}

TEST_F(ZombieFlightTest, TheJetpackBoostLiftsAtAJumpFromTheGround) {
    auto jet = make(35, 0, 0, 0, Vec2(0, 40));
    ASSERT_TRUE(jet->_hasJetpack);
    // The jump boost of a jetpack that does not fly paths.
    jet->_jetpackFlying = false;
    for (int i = 0; i < 30; ++i) step();
    jet->startJetpackBoost();
    ASSERT_TRUE(jet->_jetpackBoosting);
    EXPECT_NEAR(jet->_jetpackBoostTargetY, jet->_mainBody->GetPosition().y + 4.6875f, 1e-4f);
    EXPECT_GE(jet->_jetpackBoostDuration, 60);
    EXPECT_LE(jet->_jetpackBoostDuration, 180);
    const float vy = jet->_mainBody->GetLinearVelocity().y;
    jet->updateJetpack();
    EXPECT_GT(jet->_mainBody->GetLinearVelocity().y, vy) << "the boost pushes up";
    EXPECT_GT(jet->_jetpackFlame->getScale(), 0);
    // Landing ends the boost.
    jet->landed(0);
    EXPECT_FALSE(jet->_jetpackBoosting);
    EXPECT_EQ(jet->_airborneFrames, 0);
}

TEST_F(ZombieFlightTest, TheBalloonFollowsAndABurstBalloonIsLetGo) {
    auto z = make(34, 0, 0, 0, Vec2(0, 40));
    z->ensureBalloon();
    ASSERT_NE(z->_balloon, nullptr);
    auto balloon = z->_balloon;
    const Vec2 goal(z->getPositionX() + (z->getScaleX() < 0 ? -30.0f : 30.0f), z->getPositionY() + 90);
    for (int i = 0; i < 60; ++i) z->updateBalloon();
    EXPECT_LT(balloon->getPosition().distance(goal), 1.0f);
    balloon->markShot();
    z->_hitPoints = 0;
    z->updateBalloon();
    EXPECT_EQ(z->_balloon, nullptr);
    EXPECT_FALSE(balloon->_attached);
}

// A zombie that goes down lets go of its umbrella: its hand opens (boss 16
// shows its own open hand, which a boss level has), and the next update
// hands the umbrella itself to the front graphics to fall from where the
// hand held it; the zombie holds nothing any more.
TEST_F(ZombieFlightTest, ADownedZombieLetsItsUmbrellaFallFromItsHand) {
    const struct {
        int kind;
        const char* openHand;
    } rows[] = {{32, "zombie_16_arm_normal.png"}, {57, "boss_16_arm_normal.png"}};
    for (const auto& r : rows) {
        SCOPED_TRACE("kind " + std::to_string(r.kind));
        auto z = make(r.kind, 0, 0, 0, Vec2(0, 40));
        ASSERT_NE(z->_umbrella, nullptr);
        auto umbrella = z->_umbrella;
        for (int i = 0; i < 30; ++i) z->updateUmbrella();
        effects->effects.clear();
        z->_hitPoints = 5;
        z->dropGearWhenDown();
        EXPECT_EQ(z->_umbrella, umbrella) << "a zombie with hit points keeps it";
        EXPECT_TRUE(umbrella->isVisible());
        z->_hitPoints = 0;
        z->dropGearWhenDown();
        EXPECT_TRUE(shows(z->_forearmSprite2, r.openHand));
        const Size size = umbrella->getContentSize();
        const Vec2 held =
            z->getParent()->convertToNodeSpace(umbrella->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        z->updateUmbrella();
        EXPECT_EQ(z->_umbrella, nullptr);
        EXPECT_EQ(umbrella->getParent(), nullptr) << "out of the hand";
        ASSERT_EQ(effects->countOf("fallingItem"), 1u);
        for (const auto& e : effects->effects)
            if (e.kind == "fallingItem") {
                EXPECT_NEAR(e.point.x, held.x, 0.5f);
                EXPECT_NEAR(e.point.y, held.y, 0.5f);
            }
        z->updateUmbrella();
        EXPECT_EQ(effects->countOf("fallingItem"), 1u) << "it falls once";
    }
}

// ------------------------------------------------------------- swimming

class ZombieSwimTest : public ZombieFigureFixture {
protected:
    // A zombie `depth` points under a water line at 600, facing right, in a
    // level whose right bound lies at `rightBound`.
    std::shared_ptr<Zombie> swimmer(float depth, float rightBound = 1000, int kind = 20) {
        auto z = make(kind, 0, 0, 0, Vec2(0, 40));
        z->_levelHasWater = true;
        z->_waterSurfaceY = z->getPositionY() + depth;
        auto info = LevelInfo::create();
        info->leftBound = -3000;
        info->rightBound = rightBound;
        z->_levelInfo = info;
        z->setFacingImmediately(true);
        return z;
    }
    // The route as its points: the current segment's end, then the rest.
    static std::vector<Vec2> routeEnds(const std::shared_ptr<Zombie>& z) {
        std::vector<Vec2> ends{z->_pathEnd};
        for (const auto& s : z->_swimRoute) ends.push_back(s->points[3]);
        return ends;
    }
};

TEST_F(ZombieSwimTest, OnlyADeepEnoughZombieSwimsAway) {
    auto shallow = swimmer(30);
    shallow->startSwimAway();
    EXPECT_FALSE(shallow->_isSwimmingAway);
    EXPECT_TRUE(shallow->_swimRoute.empty());
    auto deep = swimmer(36);
    deep->startSwimAway();
    EXPECT_TRUE(deep->_isSwimmingAway);
    EXPECT_TRUE(deep->_flightGearActive);
    EXPECT_TRUE(deep->_footPathsDirty) << "the feet kick";
}

TEST_F(ZombieSwimTest, OpenWaterStepsLeadOutOverTheLevelsBound) {
    auto z = swimmer(500, 1000);
    z->startSwimAway();
    ASSERT_TRUE(z->_isSwimmingAway);
    const auto ends = routeEnds(z);
    ASSERT_GE(ends.size(), 3u);
    Vec2 from = z->_pathStart;
    for (size_t i = 0; i + 1 < ends.size(); ++i) {
        // Every step ends 10 short of a goal 250 to 350 points ahead.
        const float dx = ends[i].x - from.x;
        EXPECT_GE(dx, 240 - 1e-3f) << i;
        EXPECT_LT(dx, 350) << i;
        EXPECT_LE(ends[i].y, z->_waterSurfaceY - z->_swimDepth) << i;
        from = ends[i];
    }
    // The last point lies 200 beyond the bound, at the height it left from.
    EXPECT_EQ(ends.back().x, 1200);
    EXPECT_EQ(ends.back().y, from.y);
    EXPECT_LT(std::fabs(from.x - 1000), 250);
}

TEST_F(ZombieSwimTest, ALandingAreaWithinReachEndsTheRoute) {
    auto z = swimmer(500, 5000);
    z->_jumpTarget.x = 0;
    ZombieLandingSpan area;
    area.origin = Vec2(150, z->getPositionY() + 20);
    area.width = 100;
    z->_landingSpans = {area};
    z->startSwimAway();
    const auto ends = routeEnds(z);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], area.origin);
}

TEST_F(ZombieSwimTest, BlockedAllRoundItRisesAndARouteNeverPassesThirtyTwoSegments) {
    // A wall right in front of the zombie blocks all twenty directions.
    auto z = swimmer(500, 5000);
    level->addBoxGround(Vec2(40, 0), Vec2(10, 2000), 1);
    auto step = z->planSwimStep(z->getPosition(), true, 300);
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->flag);
    EXPECT_EQ(step->point, z->getPosition() + Vec2(0, 100));
    // Near the depth limit it rises to the limit and the route ends.
    const Vec2 nearTop(0, z->_waterSurfaceY - 80);
    step = z->planSwimStep(nearTop, true, 300);
    EXPECT_FALSE(step->flag);
    EXPECT_EQ(step->point, Vec2(0, z->_waterSurfaceY - (z->_swimDepth - 1)));

    // Past the level's bound, swimming on outward, the planner never ends a
    // route by itself.
    auto outside = swimmer(20000, -8000);
    outside->startSwimAway();
    ASSERT_TRUE(outside->_isSwimmingAway);
    EXPECT_EQ(outside->_swimRoute.size(), 31u) << "one segment taken, 31 waiting";
}

TEST_F(ZombieSwimTest, SegmentsAreTakenInTurnAndTheSwimEndsWithThem) {
    auto z = swimmer(500, 1000);
    z->startSwimAway();
    const auto ends = routeEnds(z);
    for (size_t i = 1; i < ends.size(); ++i) {
        z->advanceSwimRoute();
        EXPECT_EQ(z->_pathEnd, ends[i]);
        EXPECT_TRUE(z->_isSwimmingAway);
    }
    z->advanceSwimRoute();
    EXPECT_FALSE(z->_isSwimmingAway);
    EXPECT_FALSE(z->_flightGearActive);
    EXPECT_FALSE(z->_footPathsDirty) << "the walking paths are back";
    EXPECT_GE(z->_escapeDelay, 1);
    EXPECT_LE(z->_escapeDelay, 2);
}

TEST_F(ZombieSwimTest, SwimmingFeetKickUnlessTheKindCannot) {
    auto z = make(20);
    z->buildSwimmingFootPaths(false);
    ASSERT_TRUE(z->_footPathsDirty);
    // Three kick points on both feet.
    const std::vector<Vec2> kick{Vec2(0, 12), Vec2(-16, 18), Vec2(0, 12)};
    EXPECT_EQ(z->_footPoint1->keyPositions, kick);
    EXPECT_EQ(z->_footPoint2->keyPositions, kick);
    EXPECT_EQ(z->_footPoint1->keyTimes, (std::vector<float>{0, 0.5f, 1.0f}));
    EXPECT_EQ(z->_footPoint1->keyFlags, std::vector<bool>(3, false));
    // Without force a second build changes nothing.
    z->_scaleX = 2;
    z->buildSwimmingFootPaths(false);
    EXPECT_EQ(z->_footPoint1->keyPositions, kick);
    z->buildSwimmingFootPaths(true);
    EXPECT_EQ(z->_footPoint1->keyPositions[1], Vec2(-32, 18));
    // The walking paths come back and clear the mark.
    z->rebuildFootPaths(false);
    EXPECT_FALSE(z->_footPathsDirty);
    // Zombie 21 keeps walking.
    auto tail = make(37);
    tail->buildSwimmingFootPaths(true);
    EXPECT_FALSE(tail->_footPathsDirty);
}

} // namespace
} // namespace gx::test
