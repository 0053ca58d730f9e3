// The player's node update (the tick): the HUD flags, the floating
// indicators, the aim angle from the HUD, the head, the shot's charge with
// the tesla gun's reload sound, the crosshair, the throw trajectory, the hit
// flash and the health bar; and the pick-ups.

#include "engine/scene/Sprite.h"
#include "game/world/actors/Player.h"
#include "game/world/actors/PlayerThrowPreview.h"
#include "game/world/actors/Weapon.h"
#include "game/core/shell/Clock.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/world/actors/PlayerControls.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/stage/HealthBar.h"
#include "game/world/stage/WeaponChangeIndicator.h"
#include "game/world/stage/CoinCollectIndicator.h"
#include "game/world/objects/Crosshair.h"
#include "game/world/objects/PickUpIndicator.h"
#include "game/catalogues/equipment/PickableItemsInfo.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPlayerUpdateDegToRad = 0.017453292f;
} // namespace

// _updateEnabled holds back only the tick; the base update and the leg solve run regardless.
void Player::update(float dt) {
    HumanoidWithGuns::update(dt);
    if (_updateEnabled) tick(dt);
    // The feet targets follow the walk and the jetpack's leg lift in the air
    // too, where the run cycle does not move them.
    updateLegIK();
}

void Player::tick(float dt) {
    const float f = FPSManager::getInstance()->getFrameMultiplier();
    // Every HUD step is skipped once the HUD is gone (it goes with its
    // scene); the player's own state still runs.
    const std::shared_ptr<PlayerControls> controls = getControls();
    const auto debug = DebugVariables::getInstance();
    const float x = getPositionX();
    // The body's position is in metres, at 32 points each; without a body the node's own position
    // stands in.
    const float bodyY = _mainBody ? _mainBody->GetPosition().y * 32 : getPositionY();

    // 1. The HUD ignores its buttons while the player is knocked out.
    if (controls) controls->playerKnockedOut = _stunned;

    // 2. Challenge pointer.
    if (_challengeIndicator) {
        _challengeIndicator->setPosition(x, bodyY + _bodyHeight + 82);
        if (!GameData::getInstance()->isChallengeRunning()) removeChallengeIndicator();
    }

    // 3. A knocked-out player with the city jetpack rises on its flame.
    if (_stunned && _hasCityJetpack) {
        // The 0.9 is applied to the velocity read back after the push, so it works as drag on the
        // climb. Both act per tick, without the frame multiplier.
        addVelocity(0, _levelHasWater && _inWater ? 0.22f : 0.5f);
        if (_mainBody) {
            const b2Vec2 v = _mainBody->GetLinearVelocity();
            setVelocity(v.x * 0.9f, v.y * 0.9f);
        }
        // The flame grows from nothing to full in five ticks and is drawn at 0.8 of that scale.
        jetpack._jetpackFlameScale = std::min(jetpack._jetpackFlameScale + 0.2f, 1.0f);
        if (_jetpackFlame) _jetpackFlame->setScale(jetpack._jetpackFlameScale * 0.8f);
    }

    // 4. The trajectory's crawl (a fixed step per tick).
    _trajectoryPhase += 0.05f;
    // Subtracting 1 instead of setting 0 keeps the remainder, so the crawl does not jerk. One
    // round takes about 20 ticks.
    if (_trajectoryPhase > 1) _trajectoryPhase -= 1;

    // 5. Cool-downs.
    if (_ammoPickupSoundCooldown > 0) _ammoPickupSoundCooldown -= f;
    if (_outOfAmmoNoticeCooldown > 0) _outOfAmmoNoticeCooldown -= f;

    // 6. The floating coins go to the HUD 60 frames after the last one.
    if (_coinIndicatorTime > 0) {
        _coinIndicatorTime -= f;
        // Reached once per countdown, as the outer test fails from then on. The coins are detached
        // before the HUD receives the indicator, or it is taken out of the scene if there is no
        // HUD. Clearing the pointer last lets the next coin start a new indicator.
        if (_coinIndicatorTime <= 0) {
            if (_coinCollectIndicator) {
                _coinCollectIndicator->handOverChallengePointer();
                _coinCollectIndicator->detachCoins();
            }
            if (auto holder = FrontGraphicsHolder::getInstance()) holder->removeCoinCounter();
            if (controls)
                controls->coinsCollected(_coinCollectIndicator);
            else if (_coinCollectIndicator)
                _coinCollectIndicator->removeFromParent();
            _coinCollectIndicator.reset();
        }
    }

    // 7. The floating indicators ease toward their places over the player.
    auto follow = [&](gx::Node* node, gx::Vec2& target, float lift) {
        if (!node) return;
        target = gx::Vec2(x, bodyY + lift);
        const gx::Vec2 at = node->getPosition();
        // Covers 0.4 of the remaining gap per tick: 100 points become 60, then 36.
        node->setPosition(at.x + (target.x - at.x) * 0.4f, at.y + (target.y - at.y) * 0.4f);
    };
    follow(_coinCollectIndicator.get(), _coinIndicatorTarget, 70);
    follow(_pickUpIndicator.get(), _pickUpIndicatorTarget, 110);
    follow(_weaponChangeIndicator.get(), _weaponChangeIndicatorTarget, 110);

    // 8. The aim angle from the HUD.
    const bool assistCanSteer = weapon && weapon->alternativeAim && debug->keepAimAngle;
    const bool assistSteers = assistCanSteer && assistedAimAngle != -1;
    float a = controls ? controls->getShootAngle() : -1.0f;
    // An angle of 30 becomes 150 when facing left. The value -1 means no aim and must be left out,
    // or it would turn into 181 and pass for a real angle.
    if (debug->mirrorAimAngle && a != -1 && !_facingRight) a = 180 - a;
    // Replaces the HUD's angle after the mirroring, so the assisted angle is taken as it is for
    // both facings.
    if (assistSteers) a = assistedAimAngle;
    // Comes last so that a knock-out or a weapon cooling down cancels the assisted angle as well.
    if (_stunned || (weapon && weapon->getCooldownRatio() > 0)) {
        laserSightOn = false;
        a = -1;
    }
    _previousAimAngle = _aimAngle;
    _aimAngle = a;

    // 9. The head, every second frame.
    if (GameState::getInstance()->isFrameInterval(2)) {
        // A knock-out wins over aiming, and aiming over running. FACE_HEAD_D3 is left alone unless
        // one of the first two applies.
        if (_stunned) {
            showHeadForFace(FACE_KNOCKED_OUT);
        } else if (laserSightOn && !isHolstered) {
            showHeadForFace(FACE_RECOIL);
        } else if (_faceState1 != FACE_HEAD_D3) {
            const float s = _mainBody ? std::fabs(_mainBody->GetLinearVelocity().x) : 0.0f;
            const bool input = controls && controls->getHorizontalMovement() != 0;
            // Above speed 5 the running face shows even without input; between 2 and 5 it needs
            // input, so a player sliding at 3 keeps the normal face.
            showHeadForFace(s > 2 && (input || s > 5) ? FACE_HEAD_B : FACE_NORMAL);
        }
    }

    // 10. The shot's power from the charge of the earlier ticks.
    const float fullCharge = std::max(chargeTimeMax, 1.0f);
    // A quarter cosine wave: the power builds slowly at first. Half the charge time gives 1 -
    // cos(45°), about 0.29, and the full time gives 1.
    shotPower = std::clamp(1 - std::cos(chargeTime / fullCharge * 1.5707964f), 0.0f, 1.0f);

    // 11. Harpoons with stock and the tesla gun charge; the others do not.
    const int k = weaponKind();
    // Kind 3 without stock counts as uncharged, so its power is set to 0 further down and its
    // crosshair is not faded in.
    const bool charged = k == 0 || k == 1 || k == 2 || (k == 3 && weaponStock() > 0) || k == 7;

    // 12, 13. Charging while the fire control is held.
    if (_teslaReloadSoundCooldown > 0) _teslaReloadSoundCooldown -= f;
    const bool ready = weapon && weapon->canShoot();
    // The assisted angle can stand in for the fire control, but a weapon that cannot shoot never
    // charges.
    const bool held = ready && ((controls && controls->isFireHeld()) || (assistSteers && debug->keptAngleFires));
    if (held) {
        if (chargeTime > 8 && chargeTime < 12 && k == 7 && _teslaReloadSoundCooldown <= 0) {
            // Stopping a sound that is still held clears the cool-down, so the 60 must be set
            // afterwards. That cool-down keeps the sound from starting again on each tick that the
            // charge spends between 8 and 12.
            stopTeslaReloadSound();
            _teslaReloadSound = SoundPlayer::getInstance()->playEffect("wpn_tesla_reload_1.aifc", 1.0f);
            _teslaReloadSoundCooldown = 60;
        }
        chargeTime += f;
        if (chargeTime >= fullCharge) {
            chargeTime = fullCharge;
            stopTeslaReloadSound();
        }
    } else {
        stopTeslaReloadSound();
        // The charge drains twice as fast as it builds: 30 is gone after 15 ticks at a multiplier
        // of 1.
        chargeTime = std::max(0.0f, chargeTime - 2 * f);
    }

    // 14.
    if (!debug->chargedShots) {
        // With charged shots off, the power is fixed and the charge always counts as complete,
        // whatever the steps above worked out.
        shotPower = 0.5f;
        chargeTime = chargeTimeMax;
    }
    // Has to follow the fixed 0.5 above, or uncharged weapons would keep that power.
    if (!charged) shotPower = 0;

    // 15. The aiming state.
    const bool touch = controls && controls->touchControlsMode;
    // Without touch the angle is taken from the weapon on every tick. With touch it changes only
    // while aiming, further down, and otherwise keeps its last value.
    if (controls && !touch && weapon) _aimAngleRadians = weapon->shootingAngle * kPlayerUpdateDegToRad;
    const bool hudReady = controls && controls->controlsShown && controls->fireControlAvailable;
    // True only if ready is, which means that a weapon exists; the trajectory step below relies on
    // this when it reads the weapon without a test.
    const bool aiming = _aimAngle != -1 && ready && hudReady && laserSightOn;
    const float lift = k == 7 ? 12.0f : 6.0f;
    const float upperY = _frontLayer ? _frontLayer->getPositionY() : 0.0f;
    const float reachX = std::cos(_aimAngleRadians) * 200;
    // The angle is measured from the way the player faces, so facing left only flips the
    // horizontal reach. At angle 0 the point lies 200 points ahead.
    const gx::Vec2 aimPoint(_facingRight ? x + reachX : x - reachX,
                            bodyY + upperY + lift + std::sin(_aimAngleRadians) * 200);
    const gx::Vec2 targetMiddle(_aimTargetPosition.x, _aimTargetPosition.y + _aimTargetHeight * 0.5f);
    Crosshair* crosshair = _crosshair.get();

    // 16, 17. The crosshair.
    if (aiming) {
        if (touch) {
            _aimAngleRadians = _aimAngle * kPlayerUpdateDegToRad;
            _touchAimTime += f;
            if (crosshair) {
                crosshair->setPosition(targetMiddle);
                crosshair->fadeIn();
            }
        } else if (crosshair) {
            crosshair->setPosition(assistCanSteer ? targetMiddle : aimPoint);
            if (charged) crosshair->fadeIn();
        }
    } else {
        _touchAimTime = 0;
        if (crosshair) {
            if (!touch && charged && ready && hudReady)
                crosshair->fadeToHalf();
            else
                crosshair->fadeOut(true);
            // The crosshair keeps following the aim while it fades, so it is in the right place
            // when it comes back.
            if (!touch) crosshair->setPosition(aimPoint);
        }
    }

    // 18. Power fill, or the trajectory of a thrown weapon.
    auto holder = FrontGraphicsHolder::getInstance();
    if (charged) {
        // With charged shots off the crosshair shows full, although the shot itself has power 0.5.
        if (crosshair) crosshair->setPower(debug->chargedShots ? shotPower : 1.0f);
        if (holder) PlayerThrowPreview::hideThrowTrajectory(*holder);
    } else if (aiming && weapon->showsAimGuide) {
        // Turns the angle measured from the facing into a world direction: 30 degrees facing left
        // becomes 150, whose cosine is negative. The assisted angle below is already a world
        // direction and is not flipped.
        float angle = _facingRight ? _aimAngleRadians : float(M_PI) - _aimAngleRadians;
        if (weapon->alternativeAim && assistedAimAngle != -1) angle = assistedAimAngle * kPlayerUpdateDegToRad;
        const float speed = weapon->aimGuideSpeed;
        const gx::Vec2 velocity(speed * std::cos(angle), speed * std::sin(angle));
        const gx::Vec2 start = _mainBody ? gx::Vec2(_mainBody->GetPosition().x * 32, bodyY + 8) : getPosition();
        ThrowTrajectoryParameters parameters;
        parameters.launchSpeed = weapon->aimGuideSpeed;
        parameters.stepScale = weapon->aimGuideStepScale;
        parameters.horizontalFactor = weapon->aimGuideHorizontalFactor;
        parameters.verticalFactor = weapon->aimGuideVerticalFactor;
        parameters.gravity = weapon->aimGuideGravity;
        parameters.verticalOffset = weapon->aimGuideYOffset;
        parameters.smallRedDots = weapon->aimGuideRedDots;
        if (holder)
            PlayerThrowPreview::showThrowTrajectory(*holder, _world, parameters, _trajectoryPhase, velocity, start);
    } else if (holder) {
        PlayerThrowPreview::hideThrowTrajectory(*holder);
    }

    // 19. The red tint of a hit lasts seven ticks.
    if (_hitFlashFrames >= 1) {
        // White goes back on during the last counted tick, since a white colour leaves a sprite's
        // texture unchanged.
        if (_hitFlashFrames == 1) tintBody(gx::Color3B(255, 255, 255));
        --_hitFlashFrames;
    }

    // 20. The health bar follows the head and goes with the player.
    if (healthBar) {
        healthBarTarget = gx::Vec2(x, bodyY + healthBarOffsetY);
        const gx::Vec2 at = healthBar->getPosition();
        healthBar->setPosition(at.x + (healthBarTarget.x - at.x) * 0.3f, at.y + (healthBarTarget.y - at.y) * 0.3f);
        // Checked after the move because it drops the pointer; from then on the whole step is
        // skipped.
        if (_harpooned || isDefeated || _dead) {
            healthBar->removeBar();
            healthBar.reset();
        }
    }

    // 21. The pause after a touch knock-out runs in seconds.
    if (_contactKnockOutBlocked) {
        // Uses dt and not the frame multiplier that the other cool-downs use.
        _contactKnockOutCooldown -= dt;
        if (_contactKnockOutCooldown < 0) _contactKnockOutBlocked = false;
    }
}

void Player::stopTeslaReloadSound() {
    // Without a sound nothing happens, so the calls made on every tick without fire held leave a
    // running cool-down alone. Stopping a real sound clears it, and a new charge can then be heard
    // at once.
    if (!_teslaReloadSound) return;
    _teslaReloadSound->stop();
    _teslaReloadSound.reset();
    _teslaReloadSoundCooldown = 0;
}

void Player::tintBody(const gx::Color3B& colour) {
    // Walks over the addresses of the pointers, so no shared pointer is copied; parts that do not
    // exist are skipped.
    for (const auto* sprite : {&_headSprite, &_upperArmSprite2, &_forearmSprite2, &_thighSprite1, &_shinSprite1,
                               &_thighSprite2, &_shinSprite2, &_torsoSprite, &_upperArmSprite1, &_forearmSprite1})
        if (*sprite) (*sprite)->setColor(colour);
}

// ---- pick-ups ----

void Player::coinPickedUp(const std::shared_ptr<PickableItemsInfo>& item) {
    if (!item) return;
    auto holder = FrontGraphicsHolder::getInstance();
    std::shared_ptr<CoinCollectIndicator> fresh = holder ? holder->showCoinCounter(item->value) : nullptr;
    // Only the first coin of a run adopts the indicator and puts it straight at its target, so
    // that it does not glide in from elsewhere. Later coins still pass through showCoinCounter but
    // leave the position to the tick.
    if (!_coinCollectIndicator && fresh) {
        _coinCollectIndicator = fresh;
        const float bodyY = _mainBody ? _mainBody->GetPosition().y * 32 : getPositionY();
        _coinIndicatorTarget = gx::Vec2(getPositionX(), bodyY + 70);
        _coinCollectIndicator->setPosition(_coinIndicatorTarget);
    }
    // Each coin restarts the wait, so a steady stream keeps the counter floating until 60 frames
    // after the last.
    _coinIndicatorTime = 60;
    // Coins that come close together share one sound; their value is counted regardless.
    if (getCurrentTime() - _lastCoinSoundTime > 0.25) {
        SoundPlayer::getInstance()->playEffect("coin_pickup-1.aifc", 0.75f);
        _lastCoinSoundTime = getCurrentTime();
    }
}

void Player::showItemPickUp(int itemId) {
    if (_pickUpIndicator) _pickUpIndicator->addPickedUpItemWithId(itemId);
    // The cool-down is shared by all items shown here, so a burst of pick-ups plays one sound
    // while each is still added to the indicator.
    if (_ammoPickupSoundCooldown <= 0) {
        _ammoPickupSoundCooldown = 25;
        SoundPlayer::getInstance()->playEffect("wpn_pickup_ammo.aifc", 0.7f);
    }
}

void Player::trapPickedUp(int itemId) {
    if (auto controls = getControls()) controls->addInventoryItem(itemId);
    showItemPickUp(itemId);
}

// Unlike a trap, bait goes into the inventory without an indicator entry or a sound.
void Player::baitPickedUp(int itemId) {
    if (auto controls = getControls()) controls->addInventoryItem(itemId);
}

void Player::netAmmoPickedUp() {
    // The same number serves as the weapon id for the ammunition and as the item id for the
    // indicator; the three pick-ups below follow this pattern.
    addAmmo(4, 1);
    showItemPickUp(4);
}

void Player::tranquilizerAmmoPickedUp() {
    addAmmo(5, 1);
    showItemPickUp(5);
}

void Player::freezerAmmoPickedUp() {
    addAmmo(8, 1);
    showItemPickUp(8);
}

void Player::teslaAmmoPickedUp() {
    addAmmo(7, 1);
    showItemPickUp(7);
}

void Player::machinePartPickedUp(const std::shared_ptr<void>& info, const std::shared_ptr<gx::Node>& itemNode) {
    // The cast from void is unchecked, so callers must pass a PickableItemsInfo. Null returns
    // before any progress or part is counted.
    auto item = std::static_pointer_cast<PickableItemsInfo>(info);
    if (!item) return;
    auto data = GameData::getInstance();
    data->addChallengeProgress(1, 12, 0);
    const gx::Vec2 position = convertToWorldSpace(gx::Vec2(0, 0));
    if (auto controls = getControls()) {
        // Ids above 3 are reported as machine parts with an amount; ids up to 3 go as resources,
        // along with the item's node.
        if (item->itemId > 3)
            controls->machinePartCollectedAtPosition(position, item->itemId, item->displayAmount);
        else
            controls->resourceCollected(position, item, itemNode);
    }
    // Stored outside the HUD block, so the part is kept even when there is no HUD to show it.
    data->addMachinePartWithId(item->itemId, item->displayAmount);
    SoundPlayer::getInstance()->playEffect("_squeezer_part_collect.aifc", 1.0f);
}

// Ownership is known only to the HUD controls, so without them the answer is false for every
// weapon.
bool Player::hasWeapon(int weaponId) const {
    auto controls = getControls();
    return controls && controls->hasWeapon(weaponId);
}

void Player::thrownItemEnded(int itemId) {
    if (auto controls = getControls()) controls->thrownItemEnded(itemId);
}
