// The boss tick and the boss skills: timers, events, waking up, chasing,
// reach and boss 4's healing.

#include "game/level/play/ZombieFixture.h"

#include "game/ui/widgets/DataNode.h"
#include "game/world/objects/LevelObjects.h"

#include <box2d/box2d.h>

namespace gx::test {
namespace {

// Drives single bosses through hand-set state and checks the exact frame on which each skill
// effect starts or ends. Some tests call useBossSkill and rechargeBossSkill directly, so that only
// these steps advance the timers; others let frame() or tick() run the game and watch events and
// fields. Events caught through listen() are read back with count(), which goes on adding up until
// events is cleared. Times are given in seconds and turned into frames at 60 per second.
class ZombieBossTest : public ZombieFixture {
protected:
    // The player is let go before the base class tears its stage down, so this class holds no
    // zombie beyond that point.
    void TearDown() override {
        target.reset();
        ZombieFixture::TearDown();
    }
    // A boss of the gameplay kind at x with the player `distance` to its
    // right.
    std::shared_ptr<Zombie> boss(int kind, float x = 0, float distance = 900) {
        auto z = makeZombie(kind, x);
        // Each call replaces target, so a test that moves the player through it moves the one made
        // for the latest boss.
        target = makeTarget(x + distance);
        z->_target = target;
        return z;
    }
    std::shared_ptr<Zombie> target;
};

TEST_F(ZombieBossTest, SkillTimersFollowTheKindRecord) {
    const struct {
        int kind, id;
        // Both values are seconds. Kind 42 has length 2 and recharge 6, so its skill is ready
        // again after (2 + 6) × 60 = 480 steps.
        float length, recharge;
    } cases[] = {{42, 501, 2, 6}, {43, 521, 10, 8}, {47, 600, 0, 10}, {59, 840, 1, 1}, {72, 881, 0.9f, 3}};
    for (const auto& c : cases) {
        auto z = makeZombie(c.kind, 0);
        ASSERT_EQ(z->zombieId(), c.id);
        z->useBossSkill();
        EXPECT_EQ(z->_reaction, 4);
        EXPECT_TRUE(z->_skillActive);
        EXPECT_FALSE(z->_skillReady);
        if (c.id == 521 || c.id == 600) {
            EXPECT_FLOAT_EQ(z->_reactionTimer, c.length * 60) << c.id;
        }
        EXPECT_FLOAT_EQ(z->_skillRecharge, (c.length + c.recharge) * 60) << c.id;
        // A second start meanwhile does nothing.
        const float recharge = z->_skillRecharge;
        z->useBossSkill();
        EXPECT_EQ(z->_skillRecharge, recharge);
        // Ready again after (length + recharge) × 60 recharge steps.
        const int frames = int(std::lround((c.length + c.recharge) * 60));
        for (int i = 0; i < frames - 1; ++i) z->rechargeBossSkill();
        EXPECT_FALSE(z->_skillReady) << c.id;
        z->rechargeBossSkill();
        EXPECT_TRUE(z->_skillReady) << c.id;
        EXPECT_FALSE(z->_skillActive) << c.id;
        zombies.clear();
    }
}

TEST_F(ZombieBossTest, ThreatAndSealLastTheirLengthAndEndWithTheirEvents) {
    auto two = makeZombie(43, 0);
    listen("THREAT_PLAYER" + std::to_string(two->_actorId), "THREAT_PLAYER");
    listen("THREAT_OVER" + std::to_string(two->_actorId), "THREAT_OVER");
    two->useBossSkill();
    EXPECT_EQ(count("THREAT_PLAYER"), 1);
    two->_reactionPending = true;
    // rechargeBossSkill counts the reaction timer down as well as the recharge. The threat lasts
    // 10 s, or 600 steps, so one step must still be left after 599.
    for (int i = 0; i < 599; ++i) two->rechargeBossSkill();
    EXPECT_GT(two->_reactionTimer, 0) << "600 frames of threat";
    EXPECT_EQ(count("THREAT_OVER"), 0);
    two->rechargeBossSkill();
    ASSERT_LE(two->_reactionTimer, 0);
    // The timer ran out: the tick's end check ends the skill.
    two->skillReactionRanOut();
    EXPECT_EQ(count("THREAT_OVER"), 1);
    EXPECT_FALSE(two->_skillActive);
    EXPECT_FLOAT_EQ(two->_skillPause, 1.5f * 60);

    // Boss 12 seals from fleeing mode; its seal ends after 300 frames.
    auto twelve = makeZombie(53, 600);
    ASSERT_EQ(twelve->zombieId(), 720);
    ASSERT_FALSE(twelve->isSkillCapable());
    listen("SEAL_PLAYER" + std::to_string(twelve->_actorId), "SEAL_PLAYER");
    listen("SEAL_OVER" + std::to_string(twelve->_actorId), "SEAL_OVER");
    twelve->_skillReady = true;
    int frames = 0;
    while (count("SEAL_OVER") == 0 && frames < 400) {
        // The recharge step comes before the call that starts the seal, so the starting pass uses
        // up none of the seal's time: 1 + 300 passes give the 301 expected below.
        twelve->rechargeBossSkill();
        twelve->skillWhileFleeing();
        ++frames;
    }
    EXPECT_EQ(count("SEAL_PLAYER"), 1);
    EXPECT_EQ(count("SEAL_OVER"), 1);
    EXPECT_EQ(frames, 301);
}

TEST_F(ZombieBossTest, BossTwentySplitsWhileItHasFewerThanTwoPieces) {
    auto twenty = makeZombie(61, 0);
    ASSERT_EQ(twenty->zombieId(), 880);
    for (int pieces = 0; pieces <= 2; ++pieces) {
        events.clear();
        twenty->_splitPieces.clear();
        for (int i = 0; i < pieces; ++i) twenty->_splitPieces.push_back(makeZombie(72, 300 + 100 * float(i)));
        // The skill is never recharged here, and a start is ignored while one is active. Clearing
        // the state by hand lets every round start the skill anew.
        twenty->_skillActive = false;
        twenty->_reaction = 0;
        twenty->useBossSkill();
        // Four ticks are about 0.067 s, short of the 0.1 s delay; the next four bring it to about
        // 0.133 s, past it.
        for (int i = 0; i < 4; ++i) tick(1 / 60.f);
        EXPECT_EQ(count("BOSS_SPLIT"), 0) << "not before 0.1 s";
        for (int i = 0; i < 4; ++i) tick(1 / 60.f);
        EXPECT_EQ(count("BOSS_SPLIT"), pieces < 2 ? 1 : 0) << pieces;
    }
    twenty->_splitPieces.clear();
}

TEST_F(ZombieBossTest, VolleysAndHarpoonsComeOnTime) {
    // Boss 17: requests at 0, 0.2 and 0.4 s; the one at 0.2 s meets a throw
    // still under way and is dropped.
    auto singer = makeZombie(58, 0);
    int waves = 0;
    auto listener =
        QMUtils::addCustomEventListenerCallWithEventCustom(singer->eventName("THROW_WEAPON"), [&waves](EventCustom* e) {
            if (static_cast<ZombieThrowRecord*>(e->getUserData())->data->integer == 10) ++waves;
        });
    singer->useBossSkill();
    EXPECT_FLOAT_EQ(singer->_reactionTimer, 150);
    // 70 ticks are about 1.17 s, well past the last request at 0.4 s, so a third wave would have
    // shown up by now.
    for (int i = 0; i < 70; ++i) tick(1 / 60.f);
    EXPECT_EQ(waves, 2);
    // Boss 14: two wolf harpoons a second apart.
    auto wolfBoss = makeZombie(55, 600);
    int wolves = 0;
    auto wolfListener = QMUtils::addCustomEventListenerCallWithEventCustom("EVENT_ZOMBIE_WOLF_HARPOOON",
                                                                           [&wolves](EventCustom*) { ++wolves; });
    wolfBoss->useBossSkill();
    for (int i = 0; i < 3; ++i) tick(1 / 60.f);
    EXPECT_EQ(wolves, 1);
    // 58 ticks in all, about 0.97 s, just short of the second harpoon; six more make about 1.07 s.
    for (int i = 0; i < 55; ++i) tick(1 / 60.f);
    EXPECT_EQ(wolves, 1);
    for (int i = 0; i < 6; ++i) tick(1 / 60.f);
    EXPECT_EQ(wolves, 2);
}

TEST_F(ZombieBossTest, ATranquilizedBossWakesWarLike) {
    const struct {
        int kind;
        int frames;
    } cases[] = {{42, 180}, {50, 120}, {45, 180}};
    for (const auto& c : cases) {
        // The index of the case spaces the bosses 1000 apart, at -1500, -500 and 500, each with
        // its own player 900 to the right.
        auto z = boss(c.kind, -1500 + 1000 * float(&c - cases), 900);
        z->_dartCount = 1;
        // So little wakefulness is left that a single dart puts the boss to sleep within the next
        // frame.
        z->_wakefulness = 0.001f;
        frame();
        ASSERT_TRUE(z->_isAsleep) << c.kind;
        ASSERT_TRUE(z->_immobilized);
        // The frame it falls asleep already counts.
        EXPECT_EQ(z->_stunFrames, c.frames - 1) << c.kind;
        // Starts at 1 because the frame in which the boss fell asleep has already been counted off
        // the stun.
        int frames = 1;
        while (z->_isAsleep && frames < 400) {
            frame();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << c.kind;
        EXPECT_FALSE(z->_immobilized);
        EXPECT_EQ(z->_wakefulness, 1.0f);
        EXPECT_EQ(z->_dartCount, 0);
        EXPECT_EQ(z->_awareness, 3) << "war-like whatever its skill " << c.kind;
        EXPECT_EQ(z->_mainBody->GetType(), b2_dynamicBody);
    }
    // Without hit points a boss stays down.
    auto spent = boss(42, 1600, 900);
    spent->_immobilized = true;
    spent->_hitPoints = 0;
    spent->_stunFrames = 2;
    // Ten frames would be more than enough to run out a stun of 2; the unchanged count shows that
    // it does not run at all without hit points.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_TRUE(spent->_immobilized);
    EXPECT_EQ(spent->_stunFrames, 2);
}

TEST_F(ZombieBossTest, ASkillCapableBossChasesWhatItNotices) {
    auto chaser = boss(42, 0, 300);
    chaser->_seesTarget = true;
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_EQ(chaser->_awareness, 3);
    EXPECT_EQ(chaser->_moveMode, 6);
    EXPECT_TRUE(chaser->_hasNoticed);
    EXPECT_FALSE(chaser->_isFleeing);
    // Boss 4 has no skill to fight with: it gets scared like any zombie.
    auto four = boss(45, 1200, 300);
    four->_seesTarget = true;
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_EQ(four->_awareness, 2);
}

TEST_F(ZombieBossTest, ABossReachesAsFarAsItIsBig) {
    const struct {
        float dx, dy;
        // Reach grows with the size factor of 1.5: 67.5 is 45 × 1.5 across and 75 is 50 × 1.5 up.
        // A target behind the boss, or level with it at dx 0, is not swung at.
        bool swings;
    } cases[] = {{67.5f, 0, true}, {68, 0, false}, {30, 75, true}, {30, 76, false}, {-30, 0, false}, {0, 0, false}};
    for (const auto& c : cases) {
        auto z = boss(42, 0, 900);
        ASSERT_FLOAT_EQ(z->_sizeFactor, 1.5f);
        z->setFacingImmediately(true);
        // Set directly and asked about without a frame in between, so the player standing 900 away
        // plays no part.
        z->_targetPosition = z->getPosition() + Vec2(c.dx, c.dy);
        EXPECT_EQ(z->targetInMeleeReach(), c.swings) << c.dx << " " << c.dy;
        zombies.clear();
    }
}

TEST_F(ZombieBossTest, BossFourHealsTwoAboutEverySecondUntilThePlayerComesNear) {
    auto four = boss(45, 0, 900);
    ASSERT_EQ(four->zombieId(), 560);
    auto bait = Bait::create(world.get(), Vec2(0, 60), true, 15, 1, false, 0);
    ASSERT_NE(bait, nullptr);
    level->addChild(bait.get());
    keep.push_back(bait);
    four->_eatenBait = bait;
    // Four heals of 2 take the boss from 30 to 38, so the maximum of 40 never cuts one short.
    four->_maxHitPoints = 40;
    four->_hitPoints = 30;
    four->_isEatingCarriedBait = true;
    four->_healTimer = 1.0f;
    // About a second between heals, 2 hit points each.
    for (int heal = 1; heal <= 4; ++heal) {
        int frames = 0;
        // The count runs on over all heals, so each round waits for one more event; the limit of
        // 100 keeps a missing heal from hanging the test.
        while (count("BOSS_GET_HIT") < heal && frames < 100) {
            frame();
            ++frames;
        }
        EXPECT_GE(frames, 60) << heal;
        EXPECT_LE(frames, 62) << heal;
        EXPECT_EQ(four->_hitPoints, 30 + 2 * heal);
    }
    EXPECT_TRUE(four->_isEatingCarriedBait);
    // The player comes within 400: it stops eating.
    target->setPositionWithBodies(four->getPosition() + Vec2(300, 0));
    frame();
    frame();
    EXPECT_FALSE(four->_isEatingCarriedBait);
    four->_eatenBait.reset();
}

TEST_F(ZombieBossTest, ABossBelowTheLevelKeepsWalking) {
    auto z = boss(42, 0, 900);
    z->_isWaiting = false;
    z->_awarenessLevel = 0;
    z->_moveTarget = Vec2(400, 0);
    z->_moveMode = 4;
    // Placed last, below height 0, with the walk towards x = 400 already set up; the frame must
    // keep that intent.
    z->setPositionWithBodies(Vec2(0, -20));
    frame();
    EXPECT_TRUE(z->_moveIntent);
}

} // namespace
} // namespace gx::test
