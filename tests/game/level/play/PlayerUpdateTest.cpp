// The player's tick: the shot's charge (and the tesla gun's reload sound),
// the aim angle taken from the HUD, the crosshair, the throw trajectory, the
// floating indicators and coins, the hit flash, the health bar and the pauses
// it counts down.

#include "game/level/play/PlayerFixture.h"

#include "game/world/actors/Weapon.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/world/stage/HealthBar.h"
#include "game/world/stage/CoinCollectIndicator.h"
#include "game/world/objects/Crosshair.h"
#include "game/catalogues/equipment/PickableItemsInfo.h"
#include "game/catalogues/equipment/WeaponStateInfo.h"

#include <algorithm>
#include <cmath>

namespace gx::test {
namespace {

// The tests arm a player through the first helper and then advance engine ticks alone. Since the
// world stands still meanwhile, charge, aim, fades and timers can be counted in exact frames
// without the body moving under them.
class PlayerUpdateTest : public PlayerFixture {
protected:
    // A standing player with a gun of `kind` and `ammo` rounds, the HUD's
    // controls shown.
    std::shared_ptr<Player> armedPlayer(int kind, int ammo) {
        // A fresh HUD: its weapon cycle is the one this player picks up.
        controls = Controls::create();
        scene->addChild(controls.get());
        // The member is overwritten by each call, so the list keeps every HUD alive that an
        // earlier player of the same test may still refer to.
        keep.push_back(controls);
        auto p = makePlayer();
        play(*p, 30);
        p->setAmmo(kind, ammo);
        // The ammo is set before the switch, so the gun is loaded when it is taken up. The check
        // is an EXPECT because GoogleTest's ASSERT macros can't be used in a function that returns
        // a value.
        EXPECT_TRUE(p->switchWeapon(kind));
        controls->controlsShown = true;
        return p;
    }
    // Frames of the engine alone: the player's tick runs, the world stands.
    void frames(int n) {
        for (int i = 0; i < n; ++i) tick(1 / 60.f);
    }
    // Counting exact names lets a test tell a sound played once from one started again, which a
    // plain check for its presence could not.
    long playedCount(const std::string& name) const { return std::count(played.begin(), played.end(), name); }
};

TEST_F(PlayerUpdateTest, HeldFireChargesTheShotAndReleaseDrainsItTwiceAsFast) {
    // The harpoon writes its catalogue reload time (1 s): 60 frames of charge.
    auto p = armedPlayer(0, 3);
    ASSERT_FLOAT_EQ(p->chargeTimeMax, 60);
    controls->fireButtonDown = true;
    // The charge grows by one per tick, and the power is taken from the charge of the tick before.
    // After 60 ticks it is therefore 59 / 60, about 0.983, and one more tick brings it to 1.
    frames(60);
    EXPECT_FLOAT_EQ(p->chargeTime, 60);
    EXPECT_LT(p->shotPower, 1) << "the power lags the charge by one tick";
    EXPECT_GT(p->shotPower, 0.96f);
    frames(1);
    EXPECT_FLOAT_EQ(p->shotPower, 1);
    EXPECT_TRUE(p->_crosshair->isPulsing()) << "a full charge pulses the crosshair";
    controls->fireButtonDown = false;
    // Draining takes 2 per tick: 15 ticks bring the charge from 60 to 30 and 15 more to 0. The
    // power again needs one further tick to follow.
    frames(15);
    EXPECT_FLOAT_EQ(p->chargeTime, 30);
    frames(15);
    EXPECT_FLOAT_EQ(p->chargeTime, 0);
    frames(1);
    EXPECT_FLOAT_EQ(p->shotPower, 0);
    EXPECT_FALSE(p->_crosshair->isPulsing());

    // With charged shots off every shot has half power.
    DebugVariables::getInstance()->chargedShots = false;
    // The fire button is up here, yet the charge jumps to its full 60 in one tick. The crosshair
    // shows full power while the shot itself has 0.5.
    frames(1);
    EXPECT_FLOAT_EQ(p->shotPower, 0.5f);
    EXPECT_FLOAT_EQ(p->chargeTime, 60);
    EXPECT_FLOAT_EQ(p->_crosshair->getPower(), 1);
}

TEST_F(PlayerUpdateTest, OnlyHarpoonsWithStockAndTheTeslaGunCharge) {
    // Kind 3 appears twice, with and without ammo, so the pair shows that an empty stock alone
    // keeps the power at 0.
    const struct {
        int kind;
        int ammo;
        bool charges;
    } rows[] = {{0, 2, true},  {2, 2, true},  {3, 2, true}, {3, 0, false},
                {4, 2, false}, {5, 2, false}, {7, 2, true}, {8, 2, false}};
    for (const auto& row : rows) {
        auto p = armedPlayer(row.kind, row.ammo);
        controls->fireButtonDown = true;
        frames(20);
        EXPECT_EQ(p->shotPower > 0, row.charges) << row.kind << " with " << row.ammo;
        // The charge time and the shot power are separate: the time runs for each gun in the table
        // while fire is held, and the power follows it for some of them.
        EXPECT_GT(p->chargeTime, 0) << "the charge itself counts for every kind";
        controls->fireButtonDown = false;
        // The controls are detached before the player is taken down, and his bodies go with him,
        // so the next row starts with one player and a HUD of its own.
        p->setControls(nullptr);
        p->actorDied();
        p->removeFromParent();
        p->destroyBodyPartBodies();
    }
}

TEST_F(PlayerUpdateTest, TeslaReloadSoundOncePerCharge) {
    auto p = armedPlayer(7, 3);
    ASSERT_FLOAT_EQ(p->chargeTimeMax, 45);
    // Arming the player may have played sounds, so the list is emptied before the counting starts.
    played.clear();
    controls->fireButtonDown = true;
    // Nine ticks bring the charge to 9, but the ninth still started from 8. The tenth is the first
    // to start from a charge above 8, and it plays the sound.
    frames(9);
    EXPECT_EQ(playedCount("wpn_tesla_reload_1.aifc"), 0) << "not before the charge passes 8";
    frames(1);
    EXPECT_EQ(playedCount("wpn_tesla_reload_1.aifc"), 1);
    EXPECT_NE(p->_teslaReloadSound, nullptr);
    frames(10);
    EXPECT_EQ(playedCount("wpn_tesla_reload_1.aifc"), 1) << "held on through 9..11: not restarted";
    // This makes 50 ticks in all, five more than a full charge needs, so the charge has stopped at
    // 45 and the player has dropped his sound.
    frames(30);
    EXPECT_FLOAT_EQ(p->chargeTime, 45);
    EXPECT_EQ(p->_teslaReloadSound, nullptr) << "stopped at the full charge";
    controls->fireButtonDown = false;
    // At 2 per tick the charge of 45 is gone after 23 ticks, so 30 leave it empty and the next
    // press begins a new charge.
    frames(30);
    controls->fireButtonDown = true;
    frames(12);
    EXPECT_EQ(playedCount("wpn_tesla_reload_1.aifc"), 2) << "a fresh charge plays it again";
    controls->fireButtonDown = false;
    frames(1);
    EXPECT_EQ(p->_teslaReloadSound, nullptr) << "a release stops it";
}

TEST_F(PlayerUpdateTest, AimAngleFromTheHud) {
    // An angle of -1 stands for no aim, in the HUD's value and the assistant's alike. Mirroring
    // turns 30 into 180 - 30 = 150, but must leave -1 as it is and not make 181 of it.
    const struct {
        const char* name;
        float hud;
        bool facingRight;
        bool mirrored;
        bool knockedOut;
        float assisted;
        int kind;
        float expected;
    } rows[] = {
        {"facing right", 30, true, true, false, -1, 0, 30},
        {"facing left, mirrored", 30, false, true, false, -1, 0, 150},
        {"facing left, not mirrored", 30, false, false, false, -1, 0, 30},
        {"no HUD aim stays none", -1, false, true, false, -1, 0, -1},
        {"knocked out", 30, true, true, true, -1, 0, -1},
        {"aim assistant steers the net gun", 30, true, true, false, 40, 4, 40},
        {"aim assistant does not steer a harpoon", 30, true, true, false, 40, 0, 30},
    };
    for (const auto& row : rows) {
        DebugVariables::getInstance()->mirrorAimAngle = row.mirrored;
        auto p = armedPlayer(row.kind, 2);
        // He is turned at once, because the row gets a single tick and the mirroring depends on
        // the side he faces.
        p->setFacingImmediately(row.facingRight);
        p->assistedAimAngle = row.assisted;
        if (row.knockedOut) p->knockOut(0);
        controls->aimAngle = row.hud;
        p->laserSightOn = true;
        // The angle is saved before the tick, which has to move it into the previous aim before it
        // writes the new one.
        const float before = p->_aimAngle;
        frames(1);
        EXPECT_FLOAT_EQ(p->_aimAngle, row.expected) << row.name;
        EXPECT_FLOAT_EQ(p->_previousAimAngle, before) << row.name;
        // This picks the knocked-out row, where the HUD does give an angle but the player must
        // have none. The laser sight was switched on above, so finding it off shows that the tick
        // did it.
        if (row.expected == -1 && row.hud != -1) {
            EXPECT_FALSE(p->laserSightOn) << row.name;
        }
        p->setControls(nullptr);
        p->actorDied();
        p->removeFromParent();
        p->destroyBodyPartBodies();
    }
}

TEST_F(PlayerUpdateTest, CrosshairFollowsTheAim) {
    auto p = armedPlayer(0, 3);
    Crosshair* crosshair = p->_crosshair.get();
    ASSERT_NE(crosshair, nullptr);
    EXPECT_FLOAT_EQ(crosshair->getOpacityRatio(), 0) << "made faded out";

    // Button mode, aiming with a harpoon: the crosshair fades in at the aim
    // point, 200 points out along the weapon's fixed angle.
    controls->aimAngle = 20;
    p->laserSightOn = true;
    // Ten ticks are enough for the fade from 0 to the full opacity.
    frames(10);
    EXPECT_TRUE(crosshair->isFadingIn());
    EXPECT_FLOAT_EQ(crosshair->getOpacityRatio(), 1);
    // With the buttons the direction comes from the weapon's own shooting angle, turned from
    // degrees into radians, and not from the HUD's 20.
    const float angle = p->weapon->shootingAngle * 0.017453292f;
    EXPECT_FLOAT_EQ(p->_aimAngleRadians, angle);
    const float bodyY = p->_mainBody->GetPosition().y * 32;
    EXPECT_NEAR(crosshair->getPositionX(), p->getPositionX() + std::cos(angle) * 200, 1e-3f);
    // The height is built from the body, the front layer's offset and 6 more points; the 200
    // points along the angle are added to that.
    EXPECT_NEAR(crosshair->getPositionY(), bodyY + p->_frontLayer->getPositionY() + 6 + std::sin(angle) * 200, 1e-3f);

    // Not aiming, the gun ready and the HUD shown: it dims toward 0.4.
    controls->aimAngle = -1;
    frames(40);
    EXPECT_TRUE(crosshair->isDimming());
    EXPECT_NEAR(crosshair->getOpacityRatio(), 0.4f, 0.01f);
    // The HUD's controls hidden: out at once.
    controls->controlsShown = false;
    // One tick is enough here, in contrast to the dimming above: with the controls hidden the
    // opacity drops to 0 without a fade.
    frames(1);
    EXPECT_FLOAT_EQ(crosshair->getOpacityRatio(), 0);

    // Touch controls: aiming puts it on the middle of the aim target and
    // counts the aim time; letting go takes it out at once.
    controls->controlsShown = true;
    controls->touchControlsMode = true;
    p->_aimTargetPosition = Vec2(300, 40);
    p->_aimTargetHeight = 60;
    controls->aimAngle = 25;
    p->laserSightOn = true;
    frames(5);
    // The middle of the target is its position raised by half its height: 40 + 60 / 2 = 70.
    EXPECT_EQ(crosshair->getPosition(), Vec2(300, 70));
    EXPECT_FLOAT_EQ(p->_touchAimTime, 5);
    // Under touch control the angle does come from the HUD: 25 degrees are about 0.436 radians.
    EXPECT_FLOAT_EQ(p->_aimAngleRadians, 25 * 0.017453292f);
    controls->aimAngle = -1;
    frames(1);
    EXPECT_FLOAT_EQ(p->_touchAimTime, 0);
    EXPECT_FLOAT_EQ(crosshair->getOpacityRatio(), 0);
}

TEST_F(PlayerUpdateTest, ThrowTrajectoryOnlyWhileAimingAThrowingWeapon) {
    // The dots are built before the first aiming tick, and their container is the node whose
    // visibility the checks read.
    effects->buildTrajectoryDots(10);
    Node* dots = effects->getTrajectoryContainer();
    auto p = armedPlayer(4, 3);
    ASSERT_TRUE(p->weapon->showsAimGuide);
    controls->aimAngle = 30;
    p->laserSightOn = true;
    frames(2);
    EXPECT_TRUE(dots->isVisible());
    // The phase moves on by 0.05 per tick and starts over at 1, so 0.98 would become 0.03. The
    // expected value wraps in the same way, whatever phase the first two ticks left.
    const float phase = p->_trajectoryPhase;
    frames(1);
    EXPECT_NEAR(p->_trajectoryPhase, std::fmod(phase + 0.05f, 1.0f), 1e-4f);
    controls->aimAngle = -1;
    frames(1);
    EXPECT_FALSE(dots->isVisible());
    // A harpoon never shows it.
    controls->aimAngle = 30;
    // The aim angle and the laser sight are both on again, so the kind of gun is what keeps the
    // dots hidden.
    p->setAmmo(0, 2);
    ASSERT_TRUE(p->switchWeapon(0));
    p->laserSightOn = true;
    frames(2);
    EXPECT_FALSE(dots->isVisible());
}

TEST_F(PlayerUpdateTest, CoinsFloatTogetherAndReachTheHudAfterSixtyFrames) {
    double now = 1000;
    // The clock reads the local variable, so the test sets the time between two coins exactly,
    // without waiting.
    setDeviceClock([&] { return now; });
    auto p = makePlayer();
    play(*p, 10);
    auto coins = std::make_shared<PickableItemsInfo>();
    coins->value = 5;
    played.clear();
    p->coinPickedUp(coins);
    ASSERT_NE(p->_coinCollectIndicator, nullptr);
    // This second pointer keeps the counter alive, so it can still be examined after the player
    // has let go of his own.
    auto counter = p->_coinCollectIndicator;
    now += 0.1;
    p->coinPickedUp(coins);
    EXPECT_EQ(p->_coinCollectIndicator, counter) << "one counter for the series";
    EXPECT_EQ(counter->getTotal(), 10);
    EXPECT_EQ(playedCount("coin_pickup-1.aifc"), 1) << "0.1 s apart: one sound";
    // The third coin comes at 1000.4, which is 0.3 s after the second and 0.4 s after the sound
    // that was played, so it sounds again. The series now stands at 15.
    now += 0.3;
    p->coinPickedUp(coins);
    EXPECT_EQ(playedCount("coin_pickup-1.aifc"), 2) << "0.3 s apart: two";

    // It floats over the player and goes to the HUD 60 frames after the last.
    frames(59);
    EXPECT_EQ(controls->getCoinDeliveries(), 0);
    EXPECT_NEAR(counter->getPositionX(), p->getPositionX(), 1e-3f);
    frames(1);
    EXPECT_EQ(controls->getCoinDeliveries(), 1);
    EXPECT_EQ(p->_coinCollectIndicator, nullptr);
    EXPECT_EQ(counter->getParent(), controls.get()) << "the counter itself flies to the HUD's coin counter";
    EXPECT_EQ(counter->getCoinSprite(), nullptr) << "its coin went to the effects layer";
    // The next coin starts a new series.
    p->coinPickedUp(coins);
    ASSERT_NE(p->_coinCollectIndicator, nullptr);
    EXPECT_NE(p->_coinCollectIndicator, counter);
    // The total is that of the single new coin. A counter carried over from the first series would
    // show 20.
    EXPECT_EQ(p->_coinCollectIndicator->getTotal(), 5);
}

TEST_F(PlayerUpdateTest, MachinePartsAndResources) {
    auto p = makePlayer();
    // The two items differ in their id, and that decides which HUD count they go to: id 5 adds its
    // 2 to the machine parts, id 2 its 1 to the resources. Both play the same sound.
    auto part = std::make_shared<PickableItemsInfo>();
    part->itemId = 5;
    part->displayAmount = 2;
    auto resource = std::make_shared<PickableItemsInfo>();
    resource->itemId = 2;
    resource->displayAmount = 1;
    played.clear();
    p->machinePartPickedUp(part, nullptr);
    p->machinePartPickedUp(resource, nullptr);
    EXPECT_EQ(controls->getMachinePartsCollected(), 2);
    EXPECT_EQ(controls->getResourcesCollected(), 1);
    EXPECT_EQ(playedCount("_squeezer_part_collect.aifc"), 2);
}

TEST_F(PlayerUpdateTest, HitFlashLastsSevenTicks) {
    auto p = makePlayer();
    // The player gets a torso sprite of the test's own, so the red tint can be read directly from
    // it.
    p->_torsoSprite = QMUtils::createSpriteFromFrame("empty.png");
    p->addChild(p->_torsoSprite.get());
    p->_canBeHurt = true;
    // With 3 points a damage of 1 leaves 2, so the hit is survived and shows as a flash instead of
    // a respawn.
    p->setImmortalActorHitpoints(3);
    p->damageDone(1);
    EXPECT_EQ(p->immortalHitPoints, 2);
    EXPECT_EQ(p->_torsoSprite->getColor(), Color3B(255, 0, 0));
    // The colour is checked on both sides of the change: still red after six ticks, white again
    // after the seventh.
    frames(6);
    EXPECT_EQ(p->_torsoSprite->getColor(), Color3B(255, 0, 0));
    frames(1);
    EXPECT_EQ(p->_torsoSprite->getColor(), Color3B(255, 255, 255));
    EXPECT_EQ(p->_hitFlashFrames, 0);
    // A hit that uses the points up does not flash: it respawns.
    p->damageDone(2);
    EXPECT_EQ(p->_hitFlashFrames, 0);
    // The damage of 2 meets the 2 points that were left. The respawn fills them up again, so the
    // count reads 3 and not 0.
    EXPECT_EQ(p->immortalHitPoints, 3);
}

TEST_F(PlayerUpdateTest, HealthBarFollowsAndGoesWithAHarpoonedPlayer) {
    auto p = makePlayer();
    play(*p, 30);
    auto bar = HealthBar::create();
    level->addChild(bar.get());
    keep.push_back(bar);
    p->setHealthBar(bar);
    // The bar is put at the origin so that the first tick's move can be measured. It covers 0.3 of
    // the way: with the body at 19 the target is 19 + 75 = 94, and the bar reaches 28.2.
    bar->setPosition(Vec2(0, 0));
    frames(1);
    const Vec2 target(p->getPositionX(), p->_mainBody->GetPosition().y * 32 + 75);
    EXPECT_EQ(p->healthBarTarget, target);
    EXPECT_NEAR(bar->getPositionY(), target.y * 0.3f, 1e-3f);
    p->_harpooned = true;
    frames(1);
    // The test still holds the bar itself; what has to be gone is the player's pointer to it.
    EXPECT_EQ(p->healthBar, nullptr);
}

TEST_F(PlayerUpdateTest, TouchKnockOutPauseAndKnockedOutFlagRunOnTheTick) {
    auto p = makePlayer();
    play(*p, 30);
    p->setHealthBar(nullptr);
    p->_maxHitPoints = p->_hitPoints = 10;
    p->knockOutOnTouch();
    ASSERT_TRUE(p->_contactKnockOutBlocked);
    ASSERT_TRUE(p->_stunned);
    // With the city jetpack a knocked-out player rises on its flame.
    p->_hasCityJetpack = true;
    // The flame grows by 0.2 per tick, so three ticks give 0.6. Five more would make 1.6, but it
    // stops at 1.
    frames(3);
    EXPECT_TRUE(controls->playerKnockedOut);
    EXPECT_NEAR(p->jetpack._jetpackFlameScale, 0.6f, 1e-5f);
    EXPECT_GT(p->_mainBody->GetLinearVelocity().y, 0);
    frames(5);
    EXPECT_FLOAT_EQ(p->jetpack._jetpackFlameScale, 1);
    p->_hasCityJetpack = false;
    // Together with the 3 and 5 ticks before, this makes 118, just short of the 120 that the pause
    // of 2 s lasts. Three more end at 121, and the block is gone.
    frames(110);
    EXPECT_TRUE(p->_contactKnockOutBlocked);
    frames(3);
    EXPECT_FALSE(p->_contactKnockOutBlocked) << "2 s after the touch";
}

TEST_F(PlayerUpdateTest, TheChallengePointerGoesWithoutAChallenge) {
    auto p = makePlayer();
    ASSERT_NE(p->_challengeIndicator, nullptr);
    // The copy keeps the pointer's object alive after the player has dropped it, so the test can
    // ask it whether it was removed.
    auto pointer = p->_challengeIndicator;
    frames(1);
    EXPECT_EQ(p->_challengeIndicator, nullptr);
    EXPECT_TRUE(pointer->isRemoved());
}

} // namespace
} // namespace gx::test
