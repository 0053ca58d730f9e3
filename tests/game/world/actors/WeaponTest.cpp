/*
 * Takes one Weapon through shots, empty magazines, ammunition limits, kind changes, the laser and
 * the cooldown. The fixture hangs the weapon in the level and listens for two custom events: the
 * kinds fired go into firedKinds, and the user data of the last-bullet event into lastFrom. A test
 * picks a kind with setWeapon, gives it ammunition, pulls the trigger, lets time pass through
 * tick, and then reads the weapon's fields. Delays and pauses run on those ticks, so a state that
 * depends on time changes only after enough of them.
 */
#include "game/world/actors/ActorWorldFixture.h"

#include "engine/base/EventCustom.h"
#include "engine/base/Value.h"
#include "game/world/actors/Weapon.h"
#include "game/core/shell/QMUtils.h"
#include "game/catalogues/equipment/WeaponStateInfo.h"

namespace gx::test {
namespace {

class WeaponTest : public ActorWorldFixture {
protected:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        weapon = Weapon::create();
        ASSERT_NE(weapon, nullptr);
        level->addChild(weapon.get());
        keep.push_back(weapon);
        // The event's user data points to a Value holding the kind; the number is copied out here,
        // so nothing keeps the pointer after the call.
        fired = QMUtils::addCustomEventListenerCallWithEventCustom("EVENT_WEAPON_FIRED", [this](EventCustom* e) {
            firedKinds.push_back(static_cast<Value*>(e->getUserData())->asInt());
        });
        last = QMUtils::addCustomEventListenerCallWithEventCustom(
            "EVENT_LAST_BULLET_FIRED", [this](EventCustom* e) { lastFrom = e->getUserData(); });
    }
    // The listeners capture this fixture, so they are let go, with the weapon, before the base
    // takes the world down.
    void TearDown() override {
        fired.reset();
        last.reset();
        weapon.reset();
        ActorWorldFixture::TearDown();
    }
    // Rounds to whole ticks of 1/60 s: 0.55 s gives int(33.5), which is 33 ticks.
    void seconds(float s) {
        for (int i = 0; i < int(s * 60 + 0.5f); ++i) tick(1 / 60.f);
    }
    std::shared_ptr<Weapon> weapon;
    std::shared_ptr<EventListenerCustom> fired, last;
    std::vector<int> firedKinds;
    void* lastFrom = nullptr;
};

TEST_F(WeaponTest, HarpoonTriggerWaitsForTheShotToFinish) {
    ASSERT_TRUE(weapon->setWeapon(0));
    weapon->setAmmo(0, 3);
    // pullTrigger answers 1 for a shot, -1 while the weapon is busy and -2 when it is empty.
    EXPECT_EQ(weapon->pullTrigger(false), 1);
    ASSERT_EQ(firedKinds, std::vector<int>{0});
    EXPECT_EQ(*weapon->ammoCount, 2);
    EXPECT_FALSE(weapon->onGunSprites[0]->isVisible());
    EXPECT_TRUE(weapon->muzzleFlashHolder->isVisible());
    EXPECT_EQ(weapon->pullTrigger(false), -1); // shooting
    // 33 ticks pass the 0.5 s delay of kind 0, so ready returns, but isIdle stays false until
    // shotFinished is called.
    seconds(0.55f);
    EXPECT_TRUE(weapon->ready);
    EXPECT_FALSE(weapon->isIdle());
    EXPECT_EQ(weapon->pullTrigger(false), -1); // the harpoon is still out
    weapon->shotFinished();
    EXPECT_TRUE(weapon->onGunSprites[0]->isVisible());
    // A charged trigger shortens the delay to 0.3 s.
    EXPECT_EQ(weapon->pullTrigger(true), 1);
    // 15 ticks are 0.25 s, short of 0.3 s; six more make 0.35 s and pass it.
    seconds(0.25f);
    EXPECT_FALSE(weapon->ready);
    seconds(0.1f);
    EXPECT_TRUE(weapon->ready);
    EXPECT_EQ(firedKinds.size(), 2u);
}

TEST_F(WeaponTest, EmptyAndLastShots) {
    ASSERT_TRUE(weapon->setWeapon(5));
    EXPECT_EQ(weapon->pullTrigger(false), -2);
    EXPECT_TRUE(firedKinds.empty());
    weapon->onGunSprites[5]->setVisible(false); // as after a shot
    weapon->setAmmo(5, 1);
    EXPECT_FALSE(weapon->onGunSprites[5]->isVisible()); // darts are not put back by setAmmo
    EXPECT_EQ(weapon->pullTrigger(false), 1);
    seconds(0.1f); // the gun finishes its own shot at 0.05 s
    EXPECT_EQ(lastFrom, weapon.get());
    EXPECT_TRUE(weapon->paused);
    // The magazine is empty now, yet the answer is -1 and not -2: the pause goes before the
    // ammunition check.
    EXPECT_EQ(weapon->pullTrigger(false), -1);
    seconds(1.0f);
    EXPECT_FALSE(weapon->paused);
    EXPECT_TRUE(weapon->ready);
}

TEST_F(WeaponTest, AmmoLimitsAndPauses) {
    weapon->setWeapon(0);
    weapon->onGunSprites[4]->setVisible(false);
    weapon->setAmmo(4, 3);
    EXPECT_TRUE(weapon->onGunSprites[4]->isVisible());
    weapon->addAmmo(4, 10);
    // Ten added to three still leave three: addAmmo stops at the limit of the kind.
    EXPECT_EQ(weapon->states[4]->ammo, 3);
    EXPECT_TRUE(weapon->paused); // even while a harpoon is current
    // The pause still holds after 27 ticks (0.45 s) and is over after 33 (0.55 s).
    seconds(0.45f);
    EXPECT_TRUE(weapon->paused);
    seconds(0.1f);
    EXPECT_FALSE(weapon->paused);

    // Unknown kinds are refused, not thrown.
    for (int kind : {-2, -1, 9, 1000}) {
        EXPECT_FALSE(weapon->setWeapon(kind)) << kind;
        EXPECT_FALSE(weapon->addAmmo(kind, 1)) << kind;
        EXPECT_FALSE(weapon->setAmmo(kind, 1)) << kind;
    }
    EXPECT_EQ(weapon->currentKind, 0);
}

TEST_F(WeaponTest, TuningByKind) {
    struct Case {
        int kind;
        float delay;
        Vec2 load;
        float pushBack, pull, pullStart;
        int holdFrames;
        float recoil, kick, kickDuration;
        bool guide;
    };
    const Case cases[] = {
        {0, 0.5f, Vec2(16, 0), 1.0f, 60, 110, 5, 5, 5, 0.2f, false},
        {3, 0.5f, Vec2(16, 0), 1.0f, 60, 110, 1, 5, 5, 0.2f, false},
        {4, 1.5f, Vec2(18, -6), 0.3f, 250, 150, 5, 5, 5, 0.2f, true},
        {5, 0.05f, Vec2(10, 4), 0.1f, 60, 150, 5, 5, 5, 0.2f, true},
        {6, 2.0f, Vec2(12, 2), 1.0f, 0, 100, 5, 5, 5, 0.2f, false},
        {7, 0.5f, Vec2(10, 0), 1.5f, 60, 150, 5, 10, 7, 0.3f, false},
        {8, 0.5f, Vec2(10, 4), 0.1f, 60, 150, 5, 5, 5, 0.2f, false},
    };
    for (const Case& c : cases) {
        // Switched on again for every row, so that the check below proves this very change turned
        // it off.
        weapon->laserEnabled = true;
        ASSERT_TRUE(weapon->setWeapon(c.kind));
        EXPECT_FLOAT_EQ(weapon->shootingDelay, c.delay) << c.kind;
        EXPECT_FLOAT_EQ(weapon->shotInterval, c.delay) << c.kind;
        EXPECT_EQ(weapon->projectileOffset, c.load) << c.kind;
        EXPECT_FLOAT_EQ(weapon->pushBack, c.pushBack) << c.kind;
        EXPECT_FLOAT_EQ(weapon->pullStrength, c.pull) << c.kind;
        EXPECT_FLOAT_EQ(weapon->pullStartDistance, c.pullStart) << c.kind;
        EXPECT_EQ(weapon->holdFramesToFire, c.holdFrames) << c.kind;
        EXPECT_FLOAT_EQ(weapon->recoilAngle, c.recoil) << c.kind;
        EXPECT_FLOAT_EQ(weapon->kickBack, c.kick) << c.kind;
        EXPECT_FLOAT_EQ(weapon->kickBackDuration, c.kickDuration) << c.kind;
        EXPECT_EQ(weapon->showsAimGuide, c.guide) << c.kind;
        EXPECT_FALSE(weapon->laserEnabled) << c.kind; // a change switches the laser off
        EXPECT_TRUE(weapon->states[size_t(c.kind)]->container->isVisible());
    }
    // The last row left kind 8 current, whose angle comes from GameData; kind 6 has 5 instead.
    EXPECT_FLOAT_EQ(weapon->shootingAngle, GameData::getInstance()->getWeaponAngle(8));
    weapon->setWeapon(6);
    EXPECT_FLOAT_EQ(weapon->shootingAngle, 5.0f);
    // Red dots stay once the tranquilizer or tesla gun was current.
    weapon->setWeapon(4);
    EXPECT_TRUE(weapon->aimGuideRedDots);
    EXPECT_TRUE(weapon->alternativeAim);
    // Kind 7 has no sprite on the gun, so code that indexes onGunSprites by kind must expect null.
    EXPECT_EQ(weapon->onGunSprites[7], nullptr);
}

TEST_F(WeaponTest, LaserAndCooldown) {
    weapon->setWeapon(0);
    weapon->setLaserLength(2.0f);
    EXPECT_FLOAT_EQ(weapon->laserLine->getScaleX(), 2.0f);
    EXPECT_EQ(weapon->laserDot->getPosition(), weapon->laserLine->getPosition() + Vec2(102, 0));
    weapon->showLaserDot();
    EXPECT_FALSE(weapon->laserDot->isVisible());
    // Both flags are set, and the next tick brings up the line and the dot.
    weapon->laserEnabled = weapon->laserShown = true;
    tick(1 / 60.f);
    EXPECT_TRUE(weapon->laserDot->isVisible());
    EXPECT_TRUE(weapon->laserLine->isVisible());

    EXPECT_FLOAT_EQ(weapon->getCooldownRatio(), 0);
    EXPECT_TRUE(weapon->canShoot());
    // The cooldown counts ticks, not seconds: a total of 10 is used up after ten ticks, a sixth of
    // a second.
    weapon->currentState->cooldownTotal = 10;
    weapon->resetCooldown();
    EXPECT_FLOAT_EQ(weapon->getCooldownRatio(), 1);
    EXPECT_FALSE(weapon->canShoot());
    for (int i = 0; i < 10; ++i) tick(1 / 60.f);
    EXPECT_FLOAT_EQ(weapon->getCooldownRatio(), 0);
    EXPECT_TRUE(weapon->canShoot());
}

} // namespace
} // namespace gx::test
