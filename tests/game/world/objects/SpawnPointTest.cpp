// Spawn holes: their markers, the peek cycle driven by the player and baits,
// the awareness mark, the emergence and the bubbles, in the running scene
// (actions and timers tick) with rand seeded and frame factor 1.

#include "game/world/actors/ActorWorldFixture.h"

#include "engine/scene/ActionManager.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/zombies/ZombieHead.h"
#include "game/catalogues/zombies/ZombieIds.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace gx::test {
namespace {

// Takes spawn holes through their whole cycle: a hole is built with its markers, hides a zombie's
// head, is activated, and is then ticked while the head peeks, looks, dives or emerges. The tests
// play the level's part by writing the bait and player fields straight into the hole, and often
// set a timer or a progress value to reach a state quickly. The hole must have its container
// before it gets a zombie, and the zombie before it is activated. Area and debug switches live in
// shared singletons, so each test leaves them at their defaults.
class SpawnPointTest : public ActorWorldFixture {
protected:
    // The base fixture must run first, as level, scene and effects are used right after it. The
    // area is set before any hole exists because a hole picks its ring and colours from it when it
    // is created.
    void SetUp() override {
        ActorWorldFixture::SetUp();
        const char* resources = std::getenv("GX_RESOURCES");
        for (const char* group : {"zombie_assets_swamp", "zombie_items"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(resources) +
                                                                     "/resources-hd/batchnodes/" + group + ".plist");
        GameState::getInstance()->currentArea = 0;
        pit = Node::create();
        level->addChild(pit);
        // The markers in the front layer's indicators run their fades.
        scene->addChild(effects.get());
    }
    // The singletons outlive the test, so a switch left off or another area would leak into the
    // next one. The effects node leaves the scene before the base fixture takes the rest down.
    void TearDown() override {
        GameState::getInstance()->currentArea = 0;
        DebugVariables::getInstance()->spawnPointRangeCheck = true;
        DebugVariables::getInstance()->spawnPointHatch = true;
        effects->removeFromParent();
        ActorWorldFixture::TearDown();
    }

    // The container is set before the hole is returned, because setHiddenZombie() puts the head
    // into it. The hole ends up with three holders: the level, the keep list and the caller.
    std::shared_ptr<SpawnPoint> makeHole(const Vec2& at = Vec2(500, 100), int kind = 0, bool underWater = false) {
        auto hole = SpawnPoint::create(at, kind, underWater);
        if (!hole) return nullptr;
        hole->container = qm_node_allocator<Node>::hold(pit);
        level->addChild(hole.get());
        keep.push_back(hole);
        return hole;
    }

    // A hole with a zombie of the given id hiding in it, active.
    std::shared_ptr<SpawnPoint> occupiedHole(int zombieId = ZombieIds::ZOMBIE_1) {
        auto hole = makeHole();
        if (!hole) return nullptr;
        // The zombie goes in before activation, so the active hole has a head to work with from
        // its first frame.
        hole->setHiddenZombie(ZombieInfoForGameplay::createWithZombieId(zombieId));
        hole->activate();
        return hole;
    }

    // Ticks the whole running scene, so the holes in the level, their actions and their timers all
    // advance together.
    void frames(int n) {
        for (int i = 0; i < n; ++i) tick(1 / 60.0f);
    }

    // A missing sprite counts as not showing the frame, so the check fails without reading through
    // a null pointer.
    bool showsFrame(const std::shared_ptr<Sprite>& sprite, const std::string& frame) const {
        return sprite && sprite->getSpriteFrame() == SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    }

    size_t bubbleSounds() const {
        // Calling rfind with position 0 matches only at the start of the name, so this counts the
        // names that begin with either prefix.
        return size_t(std::count_if(played.begin(), played.end(), [](const std::string& s) {
            return s.rfind("mud_gulb_", 0) == 0 || s.rfind("water_bubbleburst_", 0) == 0;
        }));
    }

    Node* pit = nullptr;
};

TEST_F(SpawnPointTest, ANewHoleBuildsItsMarkers) {
    struct Case {
        int theme;
        int kind;
        const char* ring;
        Color3B indicator;
    };
    // Area 0 has its own ring and colour; areas 1 and 3 share the other pair. The last row also
    // uses kind 1, whose area indicator stays invisible.
    const Case cases[] = {{0, 0, "swamp_spawn_border_swamp.png", Color3B(150, 90, 170)},
                          {1, 0, "swamp_spawn_border_beach.png", Color3B(190, 130, 200)},
                          {3, 1, "swamp_spawn_border_beach.png", Color3B(190, 130, 200)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme);
        GameState::getInstance()->currentArea = c.theme;
        auto hole = makeHole(Vec2(300, 40), c.kind);
        ASSERT_NE(hole, nullptr);
        EXPECT_EQ(hole->getPosition(), Vec2(300, 40));
        EXPECT_EQ(hole->getAnchorPoint(), Vec2(0, 0));
        EXPECT_FALSE(hole->active);
        EXPECT_TRUE(hole->jumpAllowed);
        // A new hole starts at full progress although it has no head. Hiding a zombie is what sets
        // it to 0.
        EXPECT_FLOAT_EQ(hole->peekProgress, 1.0f);
        // -1 means that no awareness picture has been chosen yet, so the first update always
        // counts as a change.
        EXPECT_EQ(hole->lastAwareFrame, -1);
        ASSERT_NE(hole->hiddenZombieInfo, nullptr);
        EXPECT_EQ(hole->hiddenZombieInfo->zombieId, 0);
        EXPECT_EQ(hole->head, nullptr);
        EXPECT_GE(hole->bubbleTimer, 100);
        EXPECT_LT(hole->bubbleTimer, 300);
        // The timer is drawn as a whole number of frames, so cutting off the fraction must change
        // nothing.
        EXPECT_EQ(hole->bubbleTimer, float(int(hole->bubbleTimer)));
        EXPECT_TRUE(showsFrame(hole->mudRing, c.ring));
        EXPECT_FLOAT_EQ(hole->mudRing->getScaleY(), 0);
        EXPECT_EQ(hole->areaIndicator->getColor(), c.indicator);
        EXPECT_EQ(hole->areaIndicator->getOpacity(), 0);
        EXPECT_EQ(hole->areaIndicator->isVisible(), c.kind == 0);
        EXPECT_NEAR(hole->areaIndicator->getScaleY(), 1.8f * hole->areaIndicator->getScaleX(), 1e-5f);
        // The pulse runs from the start even though the indicator is still fully transparent. It
        // is found by its tag.
        EXPECT_NE(
            hole->areaIndicator->getActionManager()->getActionByTag(SpawnPoint::kPulseTag, hole->areaIndicator.get()),
            nullptr);
        // This is an offset from the hole, unlike the icon and awareness holders below, which sit
        // in another layer and need full positions.
        EXPECT_EQ(hole->arrow->getPosition(), Vec2(0, -50));
        EXPECT_FALSE(hole->arrow->isVisible());
        // The icon and the awareness mark live in the front layer's
        // indicators, over the hole.
        EXPECT_EQ(hole->iconHolder->getParent(), effects->getIndicatorLayer());
        // The hole stands at (300, 40): the icon goes 60 points below it, at -20, and the
        // awareness mark 30 points above it, at 70.
        EXPECT_EQ(hole->iconHolder->getPosition(), Vec2(300, -20));
        EXPECT_FLOAT_EQ(hole->icon->getScaleX(), 0);
        EXPECT_EQ(hole->awarenessHolder->getParent(), effects->getIndicatorLayer());
        EXPECT_EQ(hole->awarenessHolder->getPosition(), Vec2(300, 70));
        EXPECT_EQ(hole->awarenessHolder->getOpacity(), 0);
        EXPECT_TRUE(showsFrame(hole->awarenessMark, "zombie_notice_mark.png"));
        EXPECT_EQ(hole->baitIndicatorHolder->getPosition(), Vec2(0, 50));
        EXPECT_FALSE(hole->baitIndicatorHolder->isVisible());
        EXPECT_EQ(hole->baitCheckMark->getPosition(), Vec2(20, -10));
    }
}

TEST_F(SpawnPointTest, DestructionTakesTheMarkersAlong) {
    auto hole = makeHole();
    ASSERT_NE(hole, nullptr);
    hole->setHiddenZombie(ZombieInfoForGameplay::createWithZombieId(ZombieIds::ZOMBIE_1));
    // The counts are taken while the hole still lives, so the later check measures only what its
    // destruction removes.
    const size_t indicators = effects->getIndicatorLayer()->getChildrenCount();
    const size_t heads = pit->getChildrenCount();
    EXPECT_EQ(heads, 1u);
    // Every holder has to let go before the hole is destroyed: the parent, the keep list, the
    // local pointer and, last, the pool drained below.
    hole->removeFromParent();
    keep.clear();
    hole.reset();
    drainPool();
    // The two nodes that go are the icon holder and the awareness holder. They are not children of
    // the hole, so it must remove them itself, and likewise the head in the pit.
    EXPECT_EQ(effects->getIndicatorLayer()->getChildrenCount(), indicators - 2);
    EXPECT_EQ(pit->getChildrenCount(), 0u);
}

TEST_F(SpawnPointTest, HidingAZombieMakesAHiddenHeadAndActivatingShowsTheIndicators) {
    auto hole = makeHole(Vec2(500, 100), 0, true);
    ASSERT_NE(hole, nullptr);
    auto info = ZombieInfoForGameplay::createWithZombieId(ZombieIds::ZOMBIE_1);
    hole->setHiddenZombie(info);
    ASSERT_NE(hole->head, nullptr);
    EXPECT_EQ(hole->head->getParent(), pit);
    EXPECT_FALSE(hole->head->isVisible());
    EXPECT_EQ(hole->head->getPosition(), Vec2(500, 100));
    // The hole was made under water, which gives the head this bluish tint.
    EXPECT_EQ(hole->head->getColor(), Color3B(205, 220, 255));
    EXPECT_FLOAT_EQ(hole->peekProgress, 0);
    // The timers count frames. Each is drawn at random from a half-open range, so the tests check
    // bounds and not exact values.
    EXPECT_GE(hole->idleTimer, 30);
    EXPECT_LT(hole->idleTimer, 60);
    EXPECT_GE(hole->turnTimer, 120);
    EXPECT_LT(hole->turnTimer, 240);
    EXPECT_GE(hole->lookTimer, 10);
    EXPECT_LT(hole->lookTimer, 20);
    // A second zombie replaces the head.
    auto first = hole->head;
    // The old head is still held by a local pointer, so its missing parent can be checked after
    // the new head has taken its place.
    hole->setHiddenZombie(info);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(pit->getChildrenCount(), 1u);

    hole->activate();
    EXPECT_TRUE(hole->active);
    EXPECT_TRUE(hole->baitIndicatorShown);
    EXPECT_TRUE(hole->baitIndicatorHolder->isVisible());
    EXPECT_FLOAT_EQ(hole->icon->getScaleX(), 1);
    EXPECT_EQ(hole->icon->getOpacity(), 255);
    // 40 frames are about 0.67 s, long enough for the fade to end at its final opacity of 158.
    frames(40);
    EXPECT_EQ(hole->areaIndicator->getOpacity(), 158);
    EXPECT_GT(hole->baitIndicator->getScaleX(), 0.85f) << "pulsing";
    hole->deactivate();
    frames(40);
    EXPECT_EQ(hole->areaIndicator->getOpacity(), 0);
}

TEST_F(SpawnPointTest, WithoutABaitInSightTheHeadStaysDown) {
    auto hole = occupiedHole();
    ASSERT_NE(hole, nullptr);
    // The idle timer starts below 60, so 300 frames outlast it several times over. It is the
    // missing bait that keeps the head down, not the wait.
    frames(300);
    EXPECT_FALSE(hole->peeking);
    EXPECT_FALSE(hole->readyToSpawn);
    EXPECT_FALSE(hole->head->isVisible());
    EXPECT_TRUE(hole->baitIndicatorShown);
}

TEST_F(SpawnPointTest, ABaitInSightBringsTheHeadUpUntilThePlayerIsSeen) {
    auto hole = occupiedHole();
    ASSERT_NE(hole, nullptr);
    hole->baitTarget = true;
    hole->baitTargetPosition = Vec2(700, 100);
    // Read before the first frame, because the timer counts down by one a frame from here on.
    const float idle = hole->idleTimer;
    frames(1);
    EXPECT_FALSE(hole->baitIndicatorShown) << "the bait-needed indicator hides";
    int waited = 1;
    while (!hole->peeking && waited < 200) {
        frames(1);
        ++waited;
    }
    // The wait is the drawn idle time plus about a frame for the switch to peeking. The margin
    // allows for one frame either way.
    EXPECT_NEAR(float(waited), idle + 1, 1.01f);
    EXPECT_TRUE(hole->head->isVisible());
    EXPECT_EQ(std::count(played.begin(), played.end(), "zombie_peek_01.aifc"), 1);
    // Up at 0.04 a frame: ready once fully out.
    int rising = 0;
    while (!hole->readyToSpawn && rising < 100) {
        frames(1);
        ++rising;
    }
    // 1 / 0.04 = 25 steps bring the head fully out; rounding in the sum and the switch itself may
    // add up to two frames.
    EXPECT_GE(rising, 25);
    EXPECT_LE(rising, 27);
    EXPECT_FLOAT_EQ(hole->peekProgress, 1);
    EXPECT_NEAR(hole->head->getPositionY(), 100 + hole->head->peekHeight, 1e-3f);
    // The bait disappears: the head looks around, sees nothing, and dives
    // after its look time; the indicator comes back.
    hole->baitTarget = false;
    frames(1);
    EXPECT_TRUE(hole->baitIndicatorShown);
    // The player walks up close: the head sees him and dives, hurrying.
    hole->playerNear = true;
    hole->playerPosition = Vec2(520, 100);
    int looking = 0;
    while (hole->peeking && looking < 100) {
        frames(1);
        ++looking;
    }
    // Look times are drawn below 20 frames, so at 5 a frame one is used up in at most 4, plus one
    // for the switch to diving.
    EXPECT_LE(looking, 5) << "the look time runs five times as fast";
    EXPECT_TRUE(hole->hiding);
    EXPECT_FALSE(hole->readyToSpawn);
    // The idle timer is set far out of reach for the dive. The fresh cycle at the bottom replaces
    // it with a normal value below 60.
    EXPECT_FLOAT_EQ(hole->idleTimer, 1000);
    // Down again at 0.1 a frame, then a fresh cycle and a bubble at once.
    int diving = 0;
    while (hole->hiding && diving < 100) {
        frames(1);
        ++diving;
    }
    // 1 / 0.1 = 10 steps take the head down; the bound leaves a few frames for rounding and the
    // change of state.
    EXPECT_LE(diving, 13);
    EXPECT_FALSE(hole->head->isVisible());
    EXPECT_FLOAT_EQ(hole->peekProgress, 0);
    EXPECT_LT(hole->idleTimer, 60);
}

TEST_F(SpawnPointTest, TheHeadTurnsTowardTheBaitFasterWhileLookingAway) {
    auto hole = occupiedHole();
    ASSERT_NE(hole, nullptr);
    hole->baitTarget = true;
    hole->baitTargetPosition = Vec2(900, 100);
    // With a bait already set, an empty idle timer makes the peek begin on the very next frame.
    hole->idleTimer = 0;
    frames(1);
    ASSERT_TRUE(hole->peeking);
    // Looking left, away from the bait: the turn timer runs five times as
    // fast.
    hole->facingRight = false;
    // The turn state is set by hand, so that the turn timer alone decides when the head turns.
    hole->turning = false;
    hole->turnProgress = 0;
    hole->turnTimer = 100;
    int waited = 0;
    while (!hole->facingRight && waited < 100) {
        frames(1);
        ++waited;
    }
    // The timer loses 5 a frame while the head looks away: 100 / 5 = 20 frames.
    EXPECT_EQ(waited, 20);
    EXPECT_TRUE(hole->turning);
    // The direction flag changes as the turn begins, but the picture is still mirrored. It flips
    // only once the turn has passed its middle.
    EXPECT_LT(hole->head->getScaleX(), 0);
    // The turn takes ten steps of 0.1; the head flips in the middle.
    frames(5);
    EXPECT_GT(hole->head->getScaleX(), 0);
    // With the five before, these make eleven frames, one more than the ten steps the turn needs.
    frames(6);
    EXPECT_FALSE(hole->turning);
    EXPECT_FLOAT_EQ(hole->turnProgress, 1);
    EXPECT_FLOAT_EQ(hole->head->getScaleX(), 1);
    // Looking at the bait, the timer runs at the normal rate.
    const float timer = hole->turnTimer;
    frames(10);
    EXPECT_FLOAT_EQ(hole->turnTimer, timer - 10);
}

TEST_F(SpawnPointTest, AwarenessFramesByDistanceAndTheme) {
    struct Case {
        int theme;
        float distance;
        bool near;
        int frame;
    };
    // In area 0 the picture runs from 19 at 40 points or closer to 1 at 300. Halfway, at 170, it
    // is 1 + 18 / 2 = 10. A player who is not near gives 1 at any distance. Area 2 still shows 7
    // at 300, so its range reaches further than that of area 0.
    const Case cases[] = {{0, 10, true, 19}, {0, 40, true, 19}, {0, 170, true, 10}, {0, 300, true, 1},
                          {0, 299, true, 1}, {0, 40, false, 1}, {2, 300, true, 7},  {3, 450, true, 1},
                          {3, 40, true, 19}, {4, 300, true, 1}, {1, 1000, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.theme) + " " + std::to_string(c.distance));
        GameState::getInstance()->currentArea = c.theme;
        auto hole = occupiedHole();
        ASSERT_NE(hole, nullptr);
        hole->playerNear = c.near;
        hole->playerPosition = hole->getPosition() + Vec2(c.distance, 0);
        // A single direct update is enough, since the picture depends only on the player's
        // distance at that moment.
        hole->update(1 / 60.0f);
        EXPECT_EQ(hole->lastAwareFrame, c.frame);
        char name[32];
        std::snprintf(name, sizeof name, "zombie_aware_%d.png", c.frame);
        EXPECT_TRUE(showsFrame(hole->awarenessMark, name));
    }
    // Switched off, the mark keeps its first picture.
    DebugVariables::getInstance()->spawnPointRangeCheck = false;
    auto quiet = occupiedHole();
    quiet->playerNear = true;
    quiet->playerPosition = quiet->getPosition();
    quiet->update(1 / 60.0f);
    // The frame number was never touched, which shows that the whole awareness step was skipped
    // and not merely its drawing.
    EXPECT_EQ(quiet->lastAwareFrame, -1);
    EXPECT_TRUE(showsFrame(quiet->awarenessMark, "zombie_notice_mark.png"));
}

TEST_F(SpawnPointTest, TheAwarenessMarkShowsWhileTheHeadIsDown) {
    auto hole = occupiedHole();
    ASSERT_NE(hole, nullptr);
    hole->playerNear = true;
    hole->playerPosition = hole->getPosition() + Vec2(100, 0);
    // The player is already in range here, so only the bait-needed indicator can be holding the
    // mark back.
    frames(2);
    // The bait-needed indicator is up: no mark.
    EXPECT_FALSE(hole->noticeShown);
    hole->baitTarget = true;
    // Together with the two frames before, this makes 22, less than the shortest idle time of 30.
    // The head is therefore still down, as the mark requires, and the fade-in has had time to
    // finish.
    frames(20);
    EXPECT_TRUE(hole->noticeShown);
    EXPECT_EQ(hole->awarenessHolder->getOpacity(), 255);
    hole->playerNear = false;
    frames(20);
    EXPECT_FALSE(hole->noticeShown);
    EXPECT_EQ(hole->awarenessHolder->getOpacity(), 0);
}

TEST_F(SpawnPointTest, TheEmergenceRunsOnceAndEndsWithAFreshCycle) {
    struct Case {
        int zombieId;
        float delay;
    };
    // The emergence delay depends on the zombie: the last one comes out after 0.08 s, the others
    // after 0.2 s.
    const Case cases[] = {{ZombieIds::ZOMBIE_1, 0.2f}, {ZombieIds::ZOMBIE_10, 0.2f}, {ZombieIds::ZOMBIE_11, 0.08f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zombieId);
        auto hole = occupiedHole(c.zombieId);
        ASSERT_NE(hole, nullptr);
        ASSERT_NE(hole->head, nullptr);
        EXPECT_FLOAT_EQ(hole->getEmergenceDelay(), c.delay);
        hole->startSpawningZombie();
        // The second call must change nothing. A second action on the head would show up in the
        // count below.
        hole->startSpawningZombie();
        EXPECT_TRUE(hole->spawning);
        // Starting the emergence switches the hole off, so the ordinary peek cycle does not run
        // alongside it.
        EXPECT_FALSE(hole->active);
        EXPECT_EQ(hole->head->getActionManager()->getNumberOfRunningActionsInTarget(hole->head.get()), 1u)
            << "one emergence";
        // Still popping out just before the delay, done just after it.
        const int before = int(c.delay * 60) - 1;
        // A delay of 0.2 s gives 12 - 1 = 11 frames, about 0.18 s. A delay of 0.08 s gives 4 - 1 =
        // 3 frames, or 0.05 s. Three more frames bring these to about 0.23 s and 0.1 s, past the
        // delay in both cases.
        frames(before);
        EXPECT_TRUE(hole->spawning);
        frames(3);
        EXPECT_FALSE(hole->spawning);
        EXPECT_FALSE(hole->head->isVisible());
        EXPECT_FALSE(hole->hiding);
        EXPECT_FLOAT_EQ(hole->peekProgress, 0);
        EXPECT_EQ(hole->head->getPosition(), hole->getPosition() + hole->head->headPosition);
    }
    // Without a zombie the hole reports the slow delay.
    auto empty = makeHole();
    EXPECT_FLOAT_EQ(empty->getEmergenceDelay(), 0.2f);
}

TEST_F(SpawnPointTest, TheHeadOffsetFollowsTheHeadsSide) {
    auto hole = occupiedHole();
    ASSERT_NE(hole, nullptr);
    auto& head = *hole->head;
    head.peekOffset = Vec2(6, -10);
    head.headPosition = Vec2(2, 15);
    head.setScaleX(1);
    // Facing right, x is 2 + 6 = 8. The height is the head position minus the peek offset: 15 -
    // (-10) = 25.
    EXPECT_EQ(hole->getHeadOffset(), Vec2(8, 25));
    // Only the sign of the scale matters: x becomes 2 - 6 = -4, without the factor 0.9.
    head.setScaleX(-0.9f);
    EXPECT_EQ(hole->getHeadOffset(), Vec2(-4, 25));
}

TEST_F(SpawnPointTest, ProgressExactlyZeroWaitsForAReset) {
    auto hole = occupiedHole();
    ASSERT_NE(hole, nullptr);
    // Sets up by hand a dive that stands at exactly 0. The dive ends only when the progress is
    // below 0, so this state lasts through all 30 frames.
    hole->hiding = true;
    hole->peeking = false;
    hole->peekProgress = 0;
    frames(30);
    EXPECT_TRUE(hole->hiding);
    EXPECT_FLOAT_EQ(hole->peekProgress, 0);
    // A hair below zero is enough to end the dive. The next frame clears the flag and sets the
    // progress back to exactly 0.
    hole->peekProgress = -0.01f;
    hole->bubbleTimer = 50;
    // The record is emptied and the bubble timer has 50 frames left, so a bubble in the next frame
    // can come only from the end of the dive.
    played.clear();
    frames(1);
    EXPECT_FALSE(hole->hiding);
    EXPECT_FLOAT_EQ(hole->peekProgress, 0);
    EXPECT_EQ(bubbleSounds(), 1u) << "a bubble comes at once";
}

TEST_F(SpawnPointTest, BubblesOnlyFromActiveFreeOrdinaryHoles) {
    struct Case {
        const char* name;
        int kind;
        bool active, occupied, underWater;
        bool sounds;
    };
    // Each of the last three rows breaks one condition for bubbles: the hole is not active, it is
    // occupied, or its kind is not 0.
    const Case cases[] = {
        {"mud", 0, true, false, false, true},        {"water", 0, true, false, true, true},
        {"inactive", 0, false, false, false, false}, {"occupied", 0, true, true, false, false},
        {"city hole", 1, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sounds and effects recorded for the previous case are dropped, so the counts below
        // belong to this hole.
        played.clear();
        effects->effects.clear();
        auto hole = makeHole(Vec2(500, 100), c.kind, c.underWater);
        ASSERT_NE(hole, nullptr);
        if (c.active) hole->setHiddenZombie(ZombieInfoForGameplay::createWithZombieId(ZombieIds::ZOMBIE_1));
        hole->active = c.active;
        hole->occupied = c.occupied;
        const float timer = hole->bubbleTimer;
        // Half a frame is left, so the timer runs out in the first of the two frames.
        hole->bubbleTimer = 0.5f;
        frames(2);
        if (c.kind != 0) {
            EXPECT_FLOAT_EQ(hole->bubbleTimer, 0.5f) << "the timer never moves";
            hole->bubbleTimer = timer;
        } else {
            // Rearmed: 20..69 frames for two bubbles, 50..99 for one.
            EXPECT_GE(hole->bubbleTimer, 19);
            // The second frame has already taken one off the new timer, so 20..99 becomes 19..98.
            // The inactive and the occupied hole are checked here too: their timers run and rearm
            // as usual, and only the bubbles are held back.
            EXPECT_LT(hole->bubbleTimer, 99);
        }
        EXPECT_EQ(bubbleSounds(), c.sounds ? 1u : 0u);
        EXPECT_EQ(effects->countOf("spawnHoleBubbles"), c.sounds ? 1u : 0u);
        if (c.sounds) {
            const std::string& sound = played.back();
            // The same prefix test as in bubbleSounds(), here making sure that a flooded hole uses
            // the water sound and a dry one the mud sound.
            EXPECT_EQ(sound.rfind(c.underWater ? "water_bubbleburst_" : "mud_gulb_", 0), 0u) << sound;
        }
    }
}

} // namespace
} // namespace gx::test
