// What the player adds to its gun and how it takes hits: weapon switching
// with the HUD and the charge time, shooting hints, the empty-weapon notice,
// ammunition forwards and pick-ups, the re-aim of a shot, melee knock-outs,
// and tesla and freezer shots reaching it through real world steps.

#include "game/level/play/PlayerFixture.h"

#include "engine/base/EventCustom.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/world/actors/Weapon.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/world/stage/WeaponChangeIndicator.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/objects/PickUpIndicator.h"
#include "game/catalogues/equipment/WeaponStateInfo.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class PlayerWeaponsTest : public PlayerFixture {
protected:
    // A standing player with a gun of `kind` in hand and `ammo` rounds.
    std::shared_ptr<Player> armedPlayer(int kind, int ammo) {
        auto p = makePlayer();
        play(*p, 30);
        p->setAmmo(kind, ammo);
        EXPECT_TRUE(p->switchWeapon(kind));
        return p;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tick(1 / 60.f);
    }
    // Out of the level and deaf to the weapon events of the next player.
    void retire(const std::shared_ptr<Player>& p) {
        p->setControls(nullptr);
        p->actorDied();
        p->removeFromParent();
        p->destroyBodyPartBodies();
    }
};

TEST_F(PlayerWeaponsTest, ChargeTimeFollowsTheDebugValueAndNeverReachesZero) {
    const struct {
        float seconds;
        float frames;
    } rows[] = {{0.8f, 48}, {0.5f, 30}, {0.508f, 30}, {0.509f, 31}, {0.0f, 1}, {0.005f, 1}};
    for (const auto& row : rows) {
        DebugVariables::getInstance()->harpoonReloadTime = row.seconds;
        EXPECT_FLOAT_EQ(Player::chargeFramesFromDebugValue(), row.frames) << row.seconds;
    }
    // A zero charge time gives one frame of charge: the shot power stays a
    // number and is full after one held tick.
    DebugVariables::getInstance()->harpoonReloadTime = 0;
    auto p = makePlayer();
    EXPECT_FLOAT_EQ(p->chargeTimeMax, 1);
    p->setAmmo(0, 3);
    // Adding the harpoon wrote its catalogue reload time; zero it again.
    EXPECT_GT(DebugVariables::getInstance()->harpoonReloadTime, 0);
    DebugVariables::getInstance()->harpoonReloadTime = 0;
    ASSERT_TRUE(p->switchWeapon(0));
    EXPECT_FLOAT_EQ(p->chargeTimeMax, 1);
    controls->fireButtonDown = true;
    frames(2);
    EXPECT_FALSE(std::isnan(p->shotPower));
    EXPECT_FLOAT_EQ(p->shotPower, 1);
}

TEST_F(PlayerWeaponsTest, SwitchingKeepsTheHudAndTheChargeTimeInStep) {
    auto p = makePlayer();
    play(*p, 10);
    for (int kind : {0, 4, 5, 7, 8}) p->setAmmo(kind, 3);
    // Every gun but the tesla charges for the harpoon's catalogue reload time.
    const auto record = GameData::getInstance()->getEquipmentData(0);
    const auto harpoon =
        ItemsInfo::harpoonInfoWithLevels(0, record ? record->upgradeLevel1 : 0, record ? record->upgradeLevel2 : 0);
    ASSERT_NE(harpoon, nullptr);
    const float h = std::round(harpoon->reloadTime * 60);
    EXPECT_FLOAT_EQ(h, 60);
    const struct {
        int id;
        float chargeTimeMax;
    } rows[] = {{7, 45}, {0, h}, {4, h}, {8, h}, {7, 45}, {5, h}};
    played.clear();
    for (const auto& row : rows) {
        ASSERT_TRUE(p->switchWeapon(row.id)) << row.id;
        EXPECT_EQ(p->currentWeaponId, row.id);
        EXPECT_FLOAT_EQ(p->chargeTimeMax, row.chargeTimeMax) << row.id;
        EXPECT_EQ(controls->getSelectedWeaponButton(), row.id);
        EXPECT_EQ(controls->getAmmoCount(row.id), 3);
    }
    // The indicator's flourish sounds for every change but the first.
    EXPECT_EQ(std::count(played.begin(), played.end(), "wpn_change_02.aifc"), 5);
    // The weapon in hand again: refused, nothing changes.
    controls->selectWeaponButton(0);
    EXPECT_FALSE(p->switchWeapon(5));
    EXPECT_EQ(controls->getSelectedWeaponButton(), 0);
    // Holstered: the HUD dims its weapon buttons; the charge time stays.
    ASSERT_TRUE(p->switchWeapon(-2));
    EXPECT_EQ(controls->getSelectedWeaponButton(), -2);
    EXPECT_FLOAT_EQ(p->chargeTimeMax, h);
    EXPECT_TRUE(p->isHolstered);
}

TEST_F(PlayerWeaponsTest, TriggerNotesStrongAndWeakHarpoonShots) {
    const struct {
        int kind;
        float power;
        int strong, weak;
        float powerAfter;
    } rows[] = {{0, 0.8f, 1, 0, 0.8f},
                {1, 0.1f, 0, 1, 0.1f},
                {2, 0.5f, 0, 0, 0.5f},
                {5, 0.9f, 0, 0, 0.9f},
                {7, 0.8f, 0, 0, 0.0f}};
    for (const auto& row : rows) {
        auto p = armedPlayer(row.kind, 2);
        const int strong = controls->getStrongShots(), weak = controls->getWeakShots();
        const int before = p->weapon->states[size_t(row.kind)]->ammo;
        p->shotPower = row.power;
        p->shoot();
        EXPECT_EQ(p->weapon->states[size_t(row.kind)]->ammo, before - 1) << row.kind;
        EXPECT_EQ(controls->getStrongShots() - strong, row.strong) << row.kind;
        EXPECT_EQ(controls->getWeakShots() - weak, row.weak) << row.kind;
        EXPECT_FLOAT_EQ(p->shotPower, row.powerAfter) << row.kind;
        EXPECT_EQ(controls->getAmmoCount(row.kind), before - 1) << "the HUD counts the shot";
        retire(p);
    }
}

TEST_F(PlayerWeaponsTest, TheEmptyWeaponNoticeWaitsThirtyFrames) {
    auto p = armedPlayer(3, 1);
    controls->addWeapon(0);
    controls->setAmmoCount(2, 0);
    ASSERT_EQ(controls->getCurrentWeaponId(), 3);
    int lastHarpoon = 0;
    auto handle =
        QMUtils::addCustomEventListenerCallWithEventCustom("EVENT_PLAYER_SHOT_LAST_HARPOOON", [&](EventCustom* e) {
            ++lastHarpoon;
            EXPECT_EQ(e->getUserData(), static_cast<void*>(p.get()));
        });
    p->shoot();
    // The harpoon came back without stock: the weapon reports its last one.
    played.clear();
    p->showNextProjectile();
    EXPECT_EQ(lastHarpoon, 1);
    EXPECT_EQ(std::count(played.begin(), played.end(), "wpn_change_02.aifc"), 1) << "the empty-weapon notice";
    EXPECT_FLOAT_EQ(p->_outOfAmmoNoticeCooldown, 30);
    EXPECT_EQ(controls->getCurrentWeaponId(), 0) << "the HUD moves to the loaded slot";
    frames(20);
    p->lastBulletFired();
    EXPECT_NEAR(p->_outOfAmmoNoticeCooldown, 10, 1e-3f) << "20 frames later: no second notice";
    EXPECT_EQ(std::count(played.begin(), played.end(), "wpn_change_02.aifc"), 1);
    frames(10);
    p->lastBulletFired();
    EXPECT_FLOAT_EQ(p->_outOfAmmoNoticeCooldown, 30);
    EXPECT_EQ(std::count(played.begin(), played.end(), "wpn_change_02.aifc"), 2);
    EXPECT_EQ(lastHarpoon, 3);
}

TEST_F(PlayerWeaponsTest, AmmunitionForwardsAndPickUps) {
    auto p = makePlayer();
    play(*p, 5);
    p->setAmmo(5, 3);
    EXPECT_TRUE(controls->hasWeapon(5));
    EXPECT_TRUE(p->hasWeapon(5));
    EXPECT_FALSE(p->hasWeapon(8));
    EXPECT_EQ(p->weapon->states[5]->maxAmmo, 3);
    p->weapon->states[5]->maxAmmo = 10;

    // Two pick-ups within 25 frames: two icons, one sound.
    played.clear();
    const size_t icons = p->_pickUpIndicator->getChildrenCount();
    const int hud = controls->getAmmoCount(5);
    p->tranquilizerAmmoPickedUp();
    frames(10);
    p->tranquilizerAmmoPickedUp();
    EXPECT_EQ(p->weapon->states[5]->ammo, 5);
    EXPECT_EQ(controls->getAmmoCount(5), hud + 2);
    EXPECT_EQ(std::count(played.begin(), played.end(), "wpn_pickup_ammo.aifc"), 1);
    EXPECT_EQ(p->_pickUpIndicator->getChildrenCount(), icons + 4) << "an icon and a +1 each";
    frames(20);
    p->teslaAmmoPickedUp();
    EXPECT_EQ(std::count(played.begin(), played.end(), "wpn_pickup_ammo.aifc"), 2);
    frames(60);
    EXPECT_EQ(p->_pickUpIndicator->getChildrenCount(), icons) << "the icons fade and go";

    // Traps go back to the inventory with a notice; baits without one.
    controls->setInventoryCount(18, 0);
    controls->itemThrown(18);
    p->trapPickedUp(18);
    EXPECT_EQ(controls->getInventoryCount(18), 1);
    EXPECT_EQ(controls->getThrownInPlay(18), 0);
    const size_t withTrap = p->_pickUpIndicator->getChildrenCount();
    EXPECT_EQ(withTrap, icons + 2);
    p->baitPickedUp(15);
    EXPECT_EQ(controls->getInventoryCount(15), 1);
    EXPECT_EQ(p->_pickUpIndicator->getChildrenCount(), withTrap);
    controls->itemThrown(15);
    p->thrownItemEnded(15);
    EXPECT_EQ(controls->getThrownInPlay(15), 0);
}

TEST_F(PlayerWeaponsTest, ShotsReAimFromTheHudMirroredWhenFacingLeft) {
    auto p = armedPlayer(0, 3);
    p->_frontLayer->setRotation(0);
    controls->aimAngle = 30;
    p->setFacingImmediately(false);
    p->refreshAim(0);
    // Facing left the HUD's 30 degrees are aimed as 150: hold rotation 330.
    EXPECT_NEAR(p->gunHoldRotation, 330, 1e-3f);
    p->setFacingImmediately(true);
    p->refreshAim(0);
    EXPECT_NEAR(p->gunHoldRotation, 330, 1e-3f) << "facing right 30 degrees: 360 - 30";
    controls->aimAngle = -1;
    p->refreshAim(0);
    EXPECT_FALSE(p->laserSightOn);

    // While the aim assistant steers an assisted kind the aim is left alone.
    p->setAmmo(4, 2);
    ASSERT_TRUE(p->switchWeapon(4));
    p->assistedAimAngle = 40;
    p->gunHoldRotation = 123;
    controls->aimAngle = 10;
    p->refreshAim(0);
    EXPECT_FLOAT_EQ(p->gunHoldRotation, 123);
}

TEST_F(PlayerWeaponsTest, MeleeHitsKnockOutUnlessSwitchedOff) {
    const struct {
        bool knocksOut;
        bool special;
        bool expected;
    } rows[] = {{true, false, true}, {true, true, true}, {false, false, false}};
    for (const auto& row : rows) {
        DebugVariables::getInstance()->playerFollowUpStep = row.knocksOut;
        GameState::getInstance()->specialLevel = row.special;
        auto p = makePlayer();
        play(*p, 30);
        p->setHealthBar(nullptr);
        p->meleeHitReceived(true, 1);
        EXPECT_EQ(p->_stunned, row.expected);
        EXPECT_EQ(p->_hitPoints, row.expected ? 1 : 2) << "melee knock-outs cost one point";
        retire(p);
    }
}

TEST_F(PlayerWeaponsTest, KnockOutsCountForARunningStunChallenge) {
    auto data = GameData::getInstance();
    auto challenge = data->getCurrentChallenge();
    ASSERT_NE(challenge, nullptr);
    challenge->type = 9;
    challenge->subType = 0;
    challenge->target = 10;
    challenge->progress = 0;
    data->startChallenge(challenge);
    data->refreshChallengeFlags();
    ASSERT_TRUE(data->isStunChallengeRunning());

    auto p = makePlayer();
    ASSERT_NE(p->_challengeIndicator, nullptr);
    EXPECT_TRUE(p->_challengeIndicator->isVisible()) << "shown from the start of the run";
    play(*p, 30);
    p->setHealthBar(nullptr);
    p->_maxHitPoints = p->_hitPoints = 10;
    // Kind 0 costs a point but is no stun for the challenge.
    p->knockOut(0);
    ASSERT_TRUE(p->_stunned);
    EXPECT_EQ(p->_hitPoints, 9);
    EXPECT_EQ(challenge->progress, 0);
    EXPECT_TRUE(effects->getChallengeIndicators().empty());
    p->stunEnded();
    p->dizzyEnded();
    p->_stunCooldown = 0;
    // Any other kind adds one and hands a fresh pointer to the front layer.
    p->knockOut(11);
    ASSERT_TRUE(p->_stunned);
    EXPECT_EQ(p->_hitPoints, 7);
    EXPECT_EQ(challenge->progress, 1);
    ASSERT_EQ(effects->getChallengeIndicators().size(), 1u);
    EXPECT_TRUE(effects->getChallengeIndicators()[0]->isActive());
    EXPECT_NE(effects->getChallengeIndicators()[0], p->_challengeIndicator);
}

TEST_F(PlayerWeaponsTest, TeslaAndFreezerShotsCarryTwoPointsAndRespawnThePlayer) {
    for (int kind : {7, 8}) {
        auto p = makePlayer();
        play(*p, 40);
        p->setHealthBar(nullptr);
        p->_canBeHurt = true;
        int respawned = 0;
        auto handle = QMUtils::addCustomEventListenerCallWithEventCustom("EVENT_PLAYER_SPAWNED_AGAIN",
                                                                         [&](EventCustom*) { ++respawned; });
        // The game's filters keep projectiles off the player; the test opens
        // the player's bodies and the shot to each other and a shot flies at it from the left.
        for (b2Body* body : {p->_mainBody, p->getUpperBody()})
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
                b2Filter filter = f->GetFilterData();
                filter.maskBits = 0xFFFF;
                f->SetFilterData(filter);
            }
        const float y = p->_mainBody->GetPosition().y * 32;
        auto shot = Bullet::create(world.get(), kind, Vec2(p->getPositionX() - 70, y), nullptr, false, 0, 0, 0);
        ASSERT_NE(shot, nullptr);
        setBodyFixturesMaskBits(shot->_body, 0xFFFF);
        shot->_power = 1;
        level->addChild(shot.get());
        for (int i = 0; i < 30 && respawned == 0; ++i) playFrame(*p);
        EXPECT_EQ(shot->_power, 2) << kind << ": ceil(1 x 0.333 + 1)";
        EXPECT_EQ(respawned, 1) << kind;
        EXPECT_FALSE(p->_canBeHurt) << "invincible after the respawn";
        EXPECT_EQ(p->immortalHitPoints, 1);
        shot->removeFromParent();
        retire(p);
    }
    // A larger store of immortal points takes a third plus one.
    auto p = makePlayer();
    p->setImmortalActorHitpoints(9);
    auto shot = Bullet::create(world.get(), 7, Vec2(500, 500), nullptr, false, 0, 0, 0);
    p->projectileHit(Vec2(0, 0), shot);
    EXPECT_EQ(shot->_power, 4);
    EXPECT_EQ(p->immortalHitPoints, 9) << "nothing hurts before the first respawn";
}

} // namespace
} // namespace gx::test
