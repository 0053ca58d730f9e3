// Melee swings and throws: their timing, the arm tables, the throw record
// the level receives, and boss 17's sound wave.

#include "game/world/zombies/ZombieFigureFixture.h"

#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "game/core/shell/QMUtils.h"
#include "game/ui/widgets/DataNode.h"
#include "game/world/zombies/ZombieSoundWave.h"

#include <box2d/box2d.h>

#include <vector>

namespace gx::test {
namespace {

class ZombieAttacksTest : public ZombieFigureFixture {
protected:
    void TearDown() override {
        _listeners.clear();
        throws.clear();
        ZombieFigureFixture::TearDown();
    }
    // Records every "THROW_WEAPON" + id of the zombie: kind, start and
    // whether a picture came along.
    struct Throw {
        int kind;
        Vec2 start;
        bool image;
        Zombie* thrower;
    };
    void listenForThrows(const std::shared_ptr<Zombie>& z) {
        _listeners.push_back(
            QMUtils::addCustomEventListenerCallWithEventCustom(z->eventName("THROW_WEAPON"), [this](EventCustom* e) {
                auto* record = static_cast<ZombieThrowRecord*>(e->getUserData());
                throws.push_back(
                    {record->data->integer, record->data->point, record->image != nullptr, record->thrower.get()});
            }));
    }
    // Runs the zombie's actions for `seconds` in steps of 1/60 s.
    void run(float seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) tick(1 / 60.f);
    }
    // A pose started before the first of these frames has run `seconds`
    // once they are over (an action's first frame is its start).
    void runPose(float seconds) { run(seconds + 1 / 60.f); }
    std::vector<Throw> throws;
    std::vector<std::shared_ptr<EventListenerCustom>> _listeners;
};

TEST_F(ZombieAttacksTest, MeleeSwingsHitAtAQuarterSecondAndEndAtPointSixFive) {
    const struct {
        int kind;
        Vec2 first1, second1, first2, second2;
    } cases[] = {{5, Vec2(50, 40), Vec2(40, -20), Vec2(10, 15), Vec2(-8, 8)},
                 {42, Vec2(-16, 60), Vec2(60, 16), Vec2(-16, 60), Vec2(60, 16)},
                 {20, Vec2(-8, 30), Vec2(30, 8), Vec2(-8, 30), Vec2(30, 8)}};
    for (const auto& c : cases) {
        auto z = make(c.kind, 0, 0, 0, Vec2(0, 40));
        z->setFacingImmediately(true);
        // A character of another kind right in front of it.
        auto victim = make(20, 0, 0, 0, Vec2(20, 40));
        victim->_actorKind = z->_actorKind + 1;
        victim->_mainBody->SetLinearVelocity(b2Vec2(0, 0));
        z->performMeleeAttack(1);
        ASSERT_TRUE(z->_meleeAttacking) << c.kind;
        runPose(0.1f);
        EXPECT_NEAR(z->_arm1AttackTargetX, c.first1.x, 1e-3f) << c.kind;
        EXPECT_NEAR(z->_arm1AttackTargetY, c.first1.y, 1e-3f) << c.kind;
        EXPECT_NEAR(z->_arm2AttackTargetX, c.first2.x, 1e-3f) << c.kind;
        EXPECT_NEAR(z->_arm2AttackTargetY, c.first2.y, 1e-3f) << c.kind;
        EXPECT_NEAR(z->_upperBodyRotationFromMeleeAttack, -10, 1e-3f);
        run(8 / 60.f);
        EXPECT_EQ(victim->_mainBody->GetLinearVelocity().x, 0) << "no hit before 0.25 s";
        // One frame past the hit: the arms just left their second targets.
        run(2 / 60.f);
        EXPECT_NEAR(z->_arm1AttackTargetX, c.second1.x, 2.0f) << c.kind;
        EXPECT_NEAR(z->_arm1AttackTargetY, c.second1.y, 2.0f) << c.kind;
        EXPECT_NEAR(z->_arm2AttackTargetX, c.second2.x, 2.0f) << c.kind;
        EXPECT_NEAR(z->_arm2AttackTargetY, c.second2.y, 2.0f) << c.kind;
        EXPECT_GT(victim->_mainBody->GetLinearVelocity().x, 5) << "hit and pushed away " << c.kind;
        // A second swing meanwhile is ignored.
        z->performMeleeAttack(1);
        run(22 / 60.f);
        EXPECT_TRUE(z->_meleeAttacking) << c.kind;
        run(3 / 60.f);
        EXPECT_FALSE(z->_meleeAttacking) << c.kind;
        EXPECT_NEAR(z->_upperBodyRotationFromMeleeAttack, 0, 1e-3f);
    }
}

TEST_F(ZombieAttacksTest, AThrowReleasesOnceAtAQuarterSecondAndAConsumedWeaponIsGone) {
    auto z = make(12, 2, 0, 0, Vec2(0, 40));
    ASSERT_TRUE(z->_hasThrowable);
    ASSERT_NE(z->_weapon, nullptr);
    ASSERT_EQ(z->_throwWeaponKind, 0);
    listenForThrows(z);
    z->throwWeaponToPlayer();
    runPose(0.2f);
    // A second request before the release is dropped.
    z->throwWeaponToPlayer();
    EXPECT_TRUE(throws.empty());
    run(2 / 60.f);
    EXPECT_TRUE(throws.empty()) << "not before 0.25 s";
    run(2 / 60.f);
    ASSERT_EQ(throws.size(), 1u);
    EXPECT_EQ(throws[0].kind, 0);
    EXPECT_TRUE(throws[0].image);
    EXPECT_EQ(throws[0].thrower, z.get());
    EXPECT_FALSE(z->_isThrowing);
    EXPECT_FALSE(z->_hasThrowable);
    EXPECT_EQ(z->_weapon, nullptr);
    EXPECT_TRUE(shows(z->_forearmSprite1, z->_normalArmFrameName)) << "the open hand is back";
    run(1.0f);
    EXPECT_EQ(throws.size(), 1u);

    // A reusable weapon stays in the hand and makes the zombie hold fire.
    auto keeper = make(12, 5, 0, 0, Vec2(300, 40));
    ASSERT_EQ(keeper->_throwWeaponKind, 2);
    listenForThrows(keeper);
    keeper->_holdsFire = keeper->_throwsAfterRetreat = false;
    keeper->throwWeaponToPlayer();
    run(0.3f);
    EXPECT_EQ(throws.size(), 2u);
    EXPECT_NE(keeper->_weapon, nullptr);
    EXPECT_TRUE(keeper->_hasThrowable);
    EXPECT_TRUE(keeper->_holdsFire);
    EXPECT_TRUE(keeper->_throwsAfterRetreat);
}

TEST_F(ZombieAttacksTest, BossReleasesByKind) {
    // Boss 13 throws two to five of kind 2 in one release.
    for (int i = 0; i < 12; ++i) {
        throws.clear();
        auto boss = make(54);
        ASSERT_EQ(boss->zombieId(), 740);
        ASSERT_NE(boss->_weapon, nullptr);
        listenForThrows(boss);
        boss->releaseThrow();
        EXPECT_GE(throws.size(), 2u);
        EXPECT_LE(throws.size(), 5u);
        for (const auto& t : throws) EXPECT_EQ(t.kind, 2);
        EXPECT_NE(boss->_weapon, nullptr) << "a boss keeps its weapon";
    }
    // Boss 18's weapon turns silver after each throw.
    throws.clear();
    auto silver = make(59);
    ASSERT_NE(silver->_weapon, nullptr);
    listenForThrows(silver);
    silver->releaseThrow();
    ASSERT_EQ(throws.size(), 1u);
    EXPECT_EQ(throws[0].kind, 4);
    bool isSilver = false;
    for (int n = 1; n <= 4; ++n)
        isSilver = isSilver || shows(silver->_weapon, "boss_18_silver_" + std::to_string(n) + ".png");
    EXPECT_TRUE(isSilver);
    // Boss 17 sends its sound wave, without a picture, and keeps throwing.
    throws.clear();
    auto singer = make(58);
    ASSERT_EQ(singer->zombieId(), 820);
    listenForThrows(singer);
    singer->releaseThrow();
    ASSERT_GE(throws.size(), 1u);
    EXPECT_EQ(throws[0].kind, 10);
    EXPECT_FALSE(throws[0].image);
    EXPECT_TRUE(playedSound("droid_scanner_01.aifc"));
    // Boss 15 asks the level for its bait (26), boss 14 for the wolves.
    int baits = 0, wolves = 0;
    _listeners.push_back(
        QMUtils::addCustomEventListenerCallWithEventCustom("EVENT_PLAYER_THROW_BAIT", [&baits](EventCustom* e) {
            if (*static_cast<int*>(e->getUserData()) == 26) ++baits;
        }));
    _listeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom("EVENT_ZOMBIE_WOLF_HARPOOON",
                                                                            [&wolves](EventCustom*) { ++wolves; }));
    auto fifteen = make(56);
    ASSERT_EQ(fifteen->zombieId(), 780);
    fifteen->_isThrowing = true;
    fifteen->releaseThrow();
    EXPECT_EQ(baits, 1);
    EXPECT_FALSE(fifteen->_isThrowing);
    auto fourteen = make(55);
    ASSERT_EQ(fourteen->zombieId(), 760);
    fourteen->releaseThrow();
    EXPECT_EQ(wolves, 1);
}

// ----------------------------------------------------------- sound wave

TEST_F(ZombieAttacksTest, TheSoundWaveFliesLevelForFiveSeconds) {
    for (bool right : {false, true}) {
        auto wave = ZombieSoundWave::create(world.get(), Vec2(0, 200), right);
        ASSERT_NE(wave, nullptr);
        level->addChild(wave.get());
        keep.push_back(wave);
        wave->_body->SetGravityScale(0);
        const b2Filter filter = wave->_body->GetFixtureList()->GetFilterData();
        EXPECT_EQ(filter.categoryBits, 0x2000);
        EXPECT_EQ(filter.maskBits, 3);
        EXPECT_TRUE(wave->_body->IsFixedRotation());
        for (int i = 0; i < 298; ++i) {
            step();
            wave->update(1 / 60.f);
            ASSERT_FLOAT_EQ(wave->_body->GetLinearVelocity().x, right ? 15.0f : -15.0f) << i;
            ASSERT_FALSE(wave->_readyForRemoval) << i;
        }
        // Age 5.0 at about the three-hundredth frame (a float sum of the
        // frame times): the item's own count of 300 frames removes nothing.
        for (int i = 0; i < 3; ++i) wave->update(1 / 60.f);
        EXPECT_TRUE(wave->_readyForRemoval);
        EXPECT_NEAR(wave->_age, 5.0f, 0.02f);
    }
    // At 30 frames a second the same five seconds are 150 frames.
    FPSManager::getInstance()->setFrameMultiplier(2.0f);
    auto slow = ZombieSoundWave::create(world.get(), Vec2(0, 300), true);
    ASSERT_NE(slow, nullptr);
    level->addChild(slow.get());
    keep.push_back(slow);
    for (int i = 0; i < 148; ++i) slow->update(1 / 60.f);
    EXPECT_FALSE(slow->_readyForRemoval);
    for (int i = 0; i < 3; ++i) slow->update(1 / 60.f);
    EXPECT_TRUE(slow->_readyForRemoval);
    FPSManager::getInstance()->setFrameMultiplier(1.0f);
}

TEST_F(ZombieAttacksTest, ATouchedWavePassesThroughUntilItIsDone) {
    auto wave = ZombieSoundWave::create(world.get(), Vec2(0, 200), true);
    ASSERT_NE(wave, nullptr);
    level->addChild(wave.get());
    keep.push_back(wave);
    wave->startPassThrough();
    auto mask = [&] { return wave->_body->GetFixtureList()->GetFilterData().maskBits; };
    EXPECT_EQ(mask(), 0);
    EXPECT_EQ(wave->_body->GetFixtureList()->GetFilterData().categoryBits, 0x2000);
    // Flying on, it stays without collisions.
    for (int i = 0; i < 60; ++i) wave->update(1 / 60.f);
    EXPECT_EQ(mask(), 0);
    EXPECT_EQ(wave->_passThroughLeft, 0.2f);
    // Once it asks for removal the pass-through runs out and the mask is back.
    wave->_age = 5.0f;
    wave->update(1 / 60.f);
    EXPECT_TRUE(wave->_readyForRemoval);
    for (int i = 0; i < 12; ++i) wave->update(1 / 60.f);
    EXPECT_EQ(mask(), 3);
}

} // namespace
} // namespace gx::test
