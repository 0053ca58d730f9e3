// Jellyfish and sharks in a lagoon: the waypoints their rays find (blocked,
// inside the level, under the surface), the shark's frenzy, the jellyfish's
// pulse, stranding on land; and scripted runs of a wolf chase, a shark's
// route and a flyer's patrol that replay bit for bit.

#include "game/world/objects/LevelHazardFixture.h"

#include "game/core/shell/GameUtils.h"

#include <cmath>

namespace gx::test {
namespace {

constexpr float kWater = 560;

// Puts every test in a lagoon whose ends, -1000 and 1000, lie well inside the ground box that runs
// from -2000 to 2000. The swimmers therefore meet the level's bounds in open water, with no wall
// there to stop their rays first.
class LevelHazardSwimmersTest : public LevelHazardFixture {
protected:
    void SetUp() override {
        LevelHazardFixture::SetUp();
        useLagoon(kWater, -1000, 1000);
    }
    // Makes either swimmer for the current water surface and places it in the level. The result is
    // null when the creator refuses, so callers check it before use.
    std::shared_ptr<LevelHazard> make(bool shark, Vec2 at) {
        return place(shark ? LevelHazard::createShark(world.get(), at, kWater)
                           : LevelHazard::createJellyFish(world.get(), at, kWater));
    }
};

// The swimmer stays put if the wall is too near to be worth a move, and the shark needs more room
// than the jellyfish: a wall at 120 still holds the shark, while one at 100 lets the jellyfish go.
TEST_F(LevelHazardSwimmersTest, RaysBlockedWithinTheStopMarginLeaveTheSwimmerWhereItIsAndTurnIt) {
    const struct {
        const char* name;
        bool shark;
        float wallAt;
        bool stays;
    } rows[] = {
        {"jellyfish, wall at 40", false, 40, true},
        {"jellyfish, wall at 100", false, 100, false},
        {"shark, wall at 120", true, 120, true},
        {"shark, wall at 200", true, 200, false},
    };
    float x = -700;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        x += 350;
        // The box is 20 wide and centred 10 beyond wallAt, so its near face is exactly wallAt
        // points from the swimmer. It reaches from the ground to 800, above the water, so no ray
        // passes over it. Later rows start further right and look right, away from the walls left
        // behind.
        wall(Vec2(x + row.wallAt + 10, 400), Vec2(10, 400));
        auto swimmer = make(row.shark, Vec2(x, 300));
        ASSERT_NE(swimmer, nullptr);
        const Vec2 from(x, 300);
        const bool before = swimmer->_pathRight;
        // A returned point equal to `from` means that no way was found. The call has a side effect
        // then: it flips _pathRight, so that the next search looks the other way.
        const Vec2 waypoint = swimmer->findWaterWaypoint(from, true);
        if (row.stays) {
            EXPECT_EQ(waypoint, from);
            EXPECT_NE(swimmer->_pathRight, before) << "blocked, it turns about";
        } else {
            EXPECT_GE(waypoint.x - from.x, 20) << "it gets as far as the wall lets it";
            EXPECT_LT(waypoint.x, x + row.wallAt) << "and stops short of it";
        }
        swimmer->removeFromWorld();
    }
}

TEST_F(LevelHazardSwimmersTest, WaypointsStayInsideTheLevelAndUnderTheSurface) {
    for (const bool shark : {false, true}) {
        SCOPED_TRACE(shark ? "shark" : "jellyfish");
        const float depth = shark ? 40 : 60;
        auto swimmer = make(shark, Vec2(0, 300));
        ASSERT_NE(swimmer, nullptr);
        // Forty random starts for each kind, all within the allowed stretch of -800 to 800 and
        // under the surface, so a waypoint outside the limits comes from the search and not from
        // its start.
        for (int i = 0; i < 40; ++i) {
            const Vec2 from(randomFloatBetween(-800, 800), randomFloatBetween(80, 450));
            const bool right = randomUnit() < 0.5f;
            const Vec2 to = swimmer->findWaterWaypoint(from, right);
            // No move was found from this start, so there is no new waypoint to check.
            if (to == from) continue;
            EXPECT_GE(to.x, -1000 + 200 - 1e-3) << from.x << " " << right;
            EXPECT_LE(to.x, 1000 - 200 + 1e-3) << from.x << " " << right;
            // The surface is at 560, so a jellyfish's waypoint lies at 500 or lower and a shark's
            // at 520 or lower.
            EXPECT_LE(to.y, kWater - depth + 1e-3) << from.y;
            EXPECT_GE(to.y, 0) << "above the ground";
        }
        // A planned route starts below the surface and leads on.
        swimmer->planWaterPath(false);
        EXPECT_LE(swimmer->_pathStart.y, kWater - 61);
        EXPECT_TRUE(swimmer->_hasPath);
        EXPECT_FLOAT_EQ(swimmer->_bestWaypointDistance, 10000);
        swimmer->removeFromWorld();
    }
}

// Each refused row breaks one condition and keeps the others, so a failure names the condition
// that broke. The two rows near the surface line put the target at 535 and 545, on either side of
// the line at 540.
TEST_F(LevelHazardSwimmersTest, ASharkFrenziesOnlyAtAPlayerInTheWaterAheadOfIt) {
    const struct {
        const char* name;
        Vec2 target; // from the shark
        bool attacks;
    } rows[] = {
        {"ahead in the water", Vec2(200, 0), true},
        {"ahead just under the surface line", Vec2(200, 115), true},
        {"above the surface line", Vec2(200, 125), false},
        {"behind", Vec2(-200, 0), false},
        {"too far", Vec2(450, 0), false},
        {"too close", Vec2(40, 0), false},
        {"far below", Vec2(200, -160), false},
    };
    // 420 deep: the surface line (20 under the water) lies 120 above.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto shark = make(true, Vec2(0, 420));
        ASSERT_NE(shark, nullptr);
        // Set by hand, because "ahead" and "behind" in the rows assume a shark that swims right.
        shark->_pathRight = true;
        shark->setTargetPoint(Vec2(0, 420) + row.target);
        // Clears earlier sounds, so that a frenzy sound found below belongs to the calls that
        // follow.
        played.clear();
        EXPECT_EQ(shark->sharkCanAttack(), row.attacks);
        const Vec2 waypoint = shark->findWaterWaypoint(Vec2(0, 420), true);
        EXPECT_EQ(playedSound("shark_frenzy.aifc"), row.attacks);
        EXPECT_FLOAT_EQ(shark->_biteTimer, row.attacks ? 2 : 0);
        EXPECT_EQ(shark->_mouthClosed, !row.attacks) << "the jaws open in a frenzy";
        if (row.attacks) {
            // In a frenzy the waypoint is drawn toward the player's height, but only loosely: up
            // to 200 points above or below still counts.
            EXPECT_LE(std::fabs(waypoint.y - (420 + row.target.y)), 200);
        }
        // A bite needs open jaws.
        played.clear();
        // biteIfOpen() returns true with closed jaws as well, so its result does not tell whether
        // the shark bit. Only the sound does.
        EXPECT_TRUE(shark->biteIfOpen());
        EXPECT_EQ(playedSound("shark_bite.aifc"), row.attacks);
        shark->removeFromWorld();
    }
}

// _swayClosing is nonzero during the rise and zero during the sink. A rise of about 0.5 s and a
// sink of about 1.5 s make a cycle of some 2 s, so 600 frames hold about five cycles, enough for
// the two of each asked for below.
TEST_F(LevelHazardSwimmersTest, AJellyfishPulsesAShortRiseAndALongSinkAroundItsRoute) {
    auto jelly = make(false, Vec2(0, 300));
    ASSERT_NE(jelly, nullptr);
    std::vector<float> rises, sinks;
    float phase = jelly->_swayClosing;
    int since = 0;
    float low = 0, high = 0;
    for (int i = 0; i < 600; ++i) {
        frame();
        ++since;
        if (jelly->_swayClosing != phase) {
            // The phase that just ended lasted `since - 1` frames.
            if (i > 0) (phase != 0 ? rises : sinks).push_back(float(since - 1) / 60);
            phase = jelly->_swayClosing;
            // The current frame already belongs to the new phase, so the count starts at 1 and not
            // 0.
            since = 1;
        }
        EXPECT_GE(jelly->_swayValue, -20 - 1e-3);
        EXPECT_LE(jelly->_swayValue, 20 + 1e-3);
        low = std::min(low, jelly->_swayValue);
        high = std::max(high, jelly->_swayValue);
    }
    ASSERT_GE(rises.size(), 2u);
    ASSERT_GE(sinks.size(), 2u);
    for (float s : rises) {
        EXPECT_GE(s, 0.45f - 1e-3);
        // A phase can end only on a frame, so it may run up to one frame, 1/60 s, past its drawn
        // length.
        EXPECT_LE(s, 0.55f + 1.0f / 60 + 1e-3);
    }
    for (float s : sinks) {
        EXPECT_GE(s, 1.4f - 1e-3);
        EXPECT_LE(s, 1.6f + 1.0f / 60 + 1e-3);
    }
    // The limits inside the loop would also hold for a sway that stayed near zero. These two ask
    // for nearly the whole range from -20 to 20.
    EXPECT_GT(high, 19.5f);
    EXPECT_LT(low, -19.5f);
    EXPECT_LT(jelly->getPositionY(), kWater) << "it stays in the water";
}

TEST_F(LevelHazardSwimmersTest, AStrandedSwimmerIsFinishedWithAFlashAfterTenStillFrames) {
    // Puts the surface 100 points below the ground's top, so a jellyfish placed at height 40 is on
    // dry land from its first frame.
    useLagoon(-100, -1000, 1000);
    for (const bool owned : {false, true}) {
        SCOPED_TRACE(owned ? "carrying a rider" : "alone");
        auto jelly = place(LevelHazard::createJellyFish(world.get(), Vec2(owned ? 300 : 0, 40), -100));
        ASSERT_NE(jelly, nullptr);
        // An owner of nullptr still counts as owned: the call itself sets the state that
        // hasOwner() reports.
        if (owned) jelly->setOwner(nullptr);
        // The recorder keeps its count from the row before, so flashes are compared with the
        // number at this row's start.
        const size_t flashes = effects->countOf("hazardHit");
        int finishedAt = -1;
        for (int i = 0; i < 40 && finishedAt < 0; ++i) {
            frame();
            if (jelly->_finished) finishedAt = i + 1;
        }
        if (owned) {
            EXPECT_EQ(finishedAt, -1) << "its rider keeps it";
            EXPECT_EQ(effects->countOf("hazardHit"), flashes);
        } else {
            // Ten still frames are the least. The jellyfish's lowest point starts 8 points above
            // the ground, so it first has to drop and settle, which the limit of 25 leaves room
            // for.
            EXPECT_GE(finishedAt, 10);
            EXPECT_LE(finishedAt, 25);
            EXPECT_EQ(effects->countOf("hazardHit"), flashes + 1);
            frames(5);
            EXPECT_EQ(effects->countOf("hazardHit"), flashes + 1) << "one flash";
        }
        EXPECT_FLOAT_EQ(jelly->_body->GetGravityScale(), 1) << "full gravity out of the water";
        jelly->removeFromWorld();
    }
}

// A wolf chasing a moving player over a wall, a shark on its route and a bat
// on patrol, in a world of their own, stepped 240 frames from rand seeded with
// 1; every body's state hashed.
class LevelHazardReplayTest : public LevelHazardSwimmersTest {
protected:
    // Bit i of the mask lets hazard i update: 1 for the wolf, 2 for the shark, 4 for the flyer, 7
    // for all. A hazard left out still has its body in the world, where it is stepped and hashed
    // with the rest.
    std::vector<uint32_t> scriptedRun(int mask = 7) {
        // Random draws and the frame counter are shared by the whole process, so both go back to
        // the same start before anything is created; otherwise a second run would begin where the
        // first ended.
        std::srand(1);
        GameState::getInstance()->resetFrameCounter();
        // A fresh world for each run, since contacts and bodies left in a used one would change
        // the order and result of the solver's work.
        b2World own(b2Vec2(0, -25));
        ActorPhysics::installWorldHooks(&own);
        auto ground = Level::create(&own);
        ground->addBoxGround(Vec2(0, -64), Vec2(2000, 64), 1);
        // A block 40 points high from x = 390 to 410. The player passes its far side at frame 70,
        // as 200 + 3 * 70 = 410, and so draws the wolf over it.
        ground->addBoxGround(Vec2(400, 20), Vec2(10, 20), 1);
        std::vector<std::shared_ptr<LevelHazard>> hazards = {
            LevelHazard::createWolf(&own, Vec2(0, 40), 2, {}, false),
            LevelHazard::createShark(&own, Vec2(-600, 300), kWater),
            LevelHazard::createPatrollingFlyer(&own, Rect(-1200, 300, 400, 0), 0),
        };
        std::vector<uint32_t> bits;
        for (int i = 0; i < 240; ++i) {
            GameState::getInstance()->advanceFrameCounter();
            // Three points a frame at 60 frames a second are 180 points a second, which matches
            // the target velocity given below. The height swings between -20 and 100.
            const Vec2 player(200 + 3.0f * i, 40 + 60 * std::sin(i * 0.05f));
            for (const auto& hazard : hazards) {
                if (!hazard) continue;
                // The distance from the first element is the hazard's index, which works only
                // because the loop takes the elements by reference. A null entry keeps its place,
                // so the bits keep their meaning.
                if (!(mask & (1 << (&hazard - &hazards[0])))) continue;
                hazard->setTargetPoint(player);
                hazard->setTargetVelocity(Vec2(180, 0));
                hazard->update(1 / 60.f);
            }
            own.Step(1 / 60.f, 8, 3);
            ActorPhysics::flushAfterStep(&own);
        }
        // Hashed before the removals below, which destroy the bodies.
        hashBodies(&own, bits);
        for (const auto& hazard : hazards) {
            if (!hazard) continue;
            // Facing and picture index are kept outside the Box2D bodies, so the hash cannot cover
            // them and they are added one by one.
            bits.push_back(hazard->_facingRight ? 1 : 0);
            bits.push_back(uint32_t(hazard->_lastFrameIndex));
            hazard->removeFromWorld();
        }
        hazards.clear();
        ground.reset();
        // The level and the hazards go while their world still stands.
        drainPool();
        // The world is a local variable that ends with this function, so its registration is
        // dropped last, once nothing needs the world any more.
        ActorPhysics::forgetWorld(&own);
        return bits;
    }
};

TEST_F(LevelHazardReplayTest, ScriptedChasePatrolAndRouteReplayBitForBit) {
    // Runs with a single animal updating come first, so that a difference points to the animal
    // that caused it before all three are compared together.
    for (int m : {1, 2, 4}) EXPECT_EQ(scriptedRun(m), scriptedRun(m)) << "mask " << m;
    const auto first = scriptedRun();
    const auto second = scriptedRun();
    // The three hazards add at most six values between them, so more than ten shows that the
    // bodies were hashed too and that two nearly empty lists are not being compared.
    ASSERT_GT(first.size(), 10u);
    EXPECT_EQ(first, second);
}

} // namespace
} // namespace gx::test
