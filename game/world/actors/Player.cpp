/*
 * Sets up the player and turns the HUD's input into one step of play. init reads the level and the
 * save, configures the jetpack, builds the looks and hangs the indicators and crosshair on the
 * front graphics. controlStep then does the work of a frame: touches become a shot, a direction
 * and a jetpack height, and these drive facing, weapon, forces, throws and jumps. Its steps depend
 * on their order, since later ones read timers and values set by earlier ones. The HUD, the front
 * graphics and the level info may each be missing, and the code goes on without them.
 */
#include "game/world/actors/Player.h"

#include "engine/scene/Sprite.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/world/actors/PlayerControls.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/actors/Weapon.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/HealthBar.h"
#include "game/world/stage/WeaponChangeIndicator.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/Crosshair.h"
#include "game/world/objects/PickUpIndicator.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

std::shared_ptr<Player> Player::create(b2World* world, const gx::Vec2& position, int actorFlags, int bodyType,
                                       int variant) {
    // Allocation and initialisation are separate, so a player whose init fails is dropped here and
    // the caller gets null.
    std::shared_ptr<Player> player = Actor::allocate<Player>();
    if (!player || !player->initWithWorld(world, position, actorFlags, bodyType, variant)) return nullptr;
    return player;
}

Player::~Player() {
    stopTeslaReloadSound();
    // Listeners receive a pointer to an object already being destroyed; it can tell them which
    // player went, but must not be kept.
    QMUtils::dispatchCustomEvent("EVENT_PLAYER_DEALLOCATED", this);
    if (jetpack.jetpackLoopSound) jetpack.jetpackLoopSound->stop();
}

float Player::chargeFramesFromDebugValue() {
    // Turns the setting into a count of 60ths: 1.5 gives 90. A tiny or negative setting still
    // gives 1, so the charge time is not zero.
    const float frames = std::round(DebugVariables::getInstance()->harpoonReloadTime * 60);
    return std::max(1.0f, frames);
}

bool Player::init() {
    healthBarOffsetY = 75.0f;
    if (!HumanoidWithGuns::init()) return false;
    setImmortalActorHitpoints(1);
    _meleeInterruptible = false;
    _footFriction = _bodyType == 10 ? 5.0f : 1.35f;
    jetpack._hoverTime = 1000.0f;
    _aimAngleRadians = 0;

    // Must come before the jetpack is configured, which takes its ceiling from the level's top
    // bound. Without level info the ceiling is 0 and the water fields keep their values.
    _levelInfo = LevelInfo::levelInfoForLevel(GameState::getInstance()->currentLevel);
    if (_levelInfo) {
        _levelHasWater = _levelInfo->hasWater;
        _waterSurfaceY = _levelInfo->waterLevel;
    }
    auto data = GameData::getInstance();
    auto city = data->getEquipmentData(21);
    // The city jetpack has to be both bought and selected.
    _hasCityJetpack = city && city->bought && GameState::getInstance()->cityJetpackSelected;
    targetHeightOffset = -5.0f;
    _aimAngle = -1;
    _ceilingY = _levelInfo ? _levelInfo->topBound : 0.0f;
    jetpack.configure(_hasCityJetpack, nullptr, _ceilingY);
    // Body type 10 goes without an accessory, whatever the save says.
    _accessoryId = _bodyType == 10 ? 0 : data->getMiscData()->accessory;
    chargeTimeMax = chargeFramesFromDebugValue();
    _movementForceSplit = 0.85f;
    _positionHistory.clear();

    std::shared_ptr<FrontGraphicsHolder> effects = FrontGraphicsHolder::getInstance();
    _pickUpIndicator = PickUpIndicator::create();
    _weaponChangeIndicator = WeaponChangeIndicator::create();
    for (const std::shared_ptr<gx::Sprite>& indicator :
         {std::static_pointer_cast<gx::Sprite>(_pickUpIndicator),
          std::static_pointer_cast<gx::Sprite>(_weaponChangeIndicator)}) {
        // An indicator that could not be made is skipped. Without front graphics the others exist
        // but have no parent, so they are not drawn.
        if (!indicator) continue;
        if (effects) effects->addIndicatorChild(indicator);
        indicator->setPosition(getPosition());
    }
    _canBeHurt = false;
    buildLooks();
    _bodyMass = 1.0f;
    runWithVelocity(0);
    _deathRemovalDelay = 2.0f;
    _updateEnabled = true;
    _challengeIndicator = ChallengeIndicator::create(true);
    if (_challengeIndicator) {
        _challengeIndicator->setScale(1);
        _challengeIndicator->setVisible(false);
        if (effects) effects->addIndicatorChild(_challengeIndicator);
        // A stun challenge may already be running when the player is created; its icon is then
        // shown from the start.
        if (data->isStunChallengeRunning()) showChallengeIndicator(true);
    }
    auto debug = DebugVariables::getInstance();
    if (effects) _crosshair = effects->addCrosshair(debug->crosshairDebugOption);
    showHeadForFace(FACE_NORMAL);
    if (debug->hideCrosshair && _crosshair) _crosshair->setVisible(false);
    scheduleUpdate();
    return true;
}

void Player::setJetpackInfo(const JetpackInfo& info) {
    // Equips a jetpack regardless of purchase. It reuses the ceiling found by init, so it belongs
    // after init.
    jetpack.configure(true, &info, _ceilingY);
    _hasCityJetpack = true;
}

void Player::refuelJetpackWithBoost() {
    // The boost counts as a landing even in mid-air: the body's and the jetpack's landing handling
    // run first, then the refuel.
    touchedGround();
    jetpack.refuelWithBoost();
}

void Player::touchedGround() {
    Humanoid::touchedGround();
    jetpack.landed();
}

gx::Vec2 Player::jetpackEmitter() const {
    // Falls back to the player's own position while there is no flame sprite or no parent to
    // convert into.
    if (!_jetpackFlame || !getParent()) return getPosition();
    return getParent()->convertToNodeSpace(_jetpackFlame->convertToWorldSpaceAR(gx::Vec2(0, -5)));
}

void Player::jump() {
    Humanoid::jump();
}

void Player::setSpeedFactor(float factor) {
    Actor::setSpeedFactor(factor);
}

void Player::showChallengeIndicator(bool immediately) {
    if (!_challengeIndicator) return;
    _challengeIndicator->setVisible(true);
    _challengeIndicator->animateIn();
    _challengeIndicator->deactivate(immediately);
}

void Player::removeChallengeIndicator() {
    if (!_challengeIndicator) return;
    _challengeIndicator->hideAndRemoveIcon();
    _challengeIndicator.reset();
}

void Player::showChallengeProgress() {
    if (!_challengeIndicator) return;
    // Puts a second, active icon on the same spot and passes it to the front graphics, while the
    // player's own icon stays and shrinks. Without front graphics the new icon is released on
    // return.
    auto fresh = ChallengeIndicator::create(true);
    if (!fresh) return;
    fresh->setScale(1);
    fresh->setPosition(_challengeIndicator->getPosition());
    if (auto effects = FrontGraphicsHolder::getInstance()) {
        effects->addIndicatorChild(fresh);
        fresh->activate(true);
        effects->registerChallengeIndicator(fresh);
    }
    _challengeIndicator->shrinkIcon();
}

void Player::recordPosition() {
    _positionHistory.push_back(getPosition());
    // Keeps the last 14 positions: the fifteenth pushes out the oldest.
    if (_positionHistory.size() >= 15) _positionHistory.erase(_positionHistory.begin());
}

gx::Vec2 Player::getRecentDisplacement(int n) const {
    if (n < 2) return gx::Vec2(0, 0);
    const int s = static_cast<int>(_positionHistory.size());
    // n counts the current position too, so n = 3 looks two records back: with 14 records that is
    // index 12. A short history limits the reach, and fewer than two records give zero. The signed
    // size keeps s - 1 from wrapping when the history is empty.
    const int k = std::min(n - 1, s - 1);
    if (k <= 0) return gx::Vec2(0, 0);
    return getPosition() - _positionHistory[s - k];
}

namespace {
// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3, so left and right offsets round
// alike.
int roundHalfAway(float value) {
    return static_cast<int>(std::round(value));
}
} // namespace

void Player::controlStep() {
    const float f = FPSManager::getInstance()->getFrameMultiplier();
    // Without the HUD (it went with its scene) the step does no HUD work:
    // no input, no taps, no requests.
    std::shared_ptr<PlayerControls> controls = getControls();
    gx::Node* parent = getParent();

    // 1. A tap near the aim target shoots.
    bool tapShot = false;
    if (controls) {
        if (auto tap = controls->takeMovementTouch()) {
            const gx::Vec2 at = parent ? parent->convertToNodeSpace(tap->currentPosition) : tap->currentPosition;
            // The tap must land within 100 units of the aim target, the weapon must be ready and
            // the aim held long enough. The timer set here also blocks the jump in step 18, so a
            // tap meant as a shot does not make the player hop.
            if (at.distance(_aimTargetPosition) < 100 && weapon && weapon->canShoot() &&
                _touchAimTime >= static_cast<float>(weapon->holdFramesToFire)) {
                _tapShotTimer = 10;
                tapShot = true;
            }
        }
    }
    // 2. The active touch, relative to the body.
    float dx = 0, dy = 0;
    bool hasTouch = false;
    if (controls && _mainBody) {
        if (auto touch = controls->getLatestTouch()) {
            const gx::Vec2 at = parent ? parent->convertToNodeSpace(touch->currentPosition) : touch->currentPosition;
            const b2Vec2 body = _mainBody->GetPosition();
            // Offsets from the body in whole pixels, with the body's metres scaled by 32. Without
            // a touch both stay 0, and dy still goes to the jetpack.
            dx = static_cast<float>(roundHalfAway(at.x - body.x * 32));
            dy = static_cast<float>(roundHalfAway(at.y - body.y * 32));
            hasTouch = true;
        }
    }
    // 3.
    if (_dead) return;

    // 4. Horizontal input.
    float m = controls ? controls->getHorizontalMovement() : 0.0f;
    if (_slowed) m *= 0.1f;
    if (_stunned) m = 0;
    float forceScale = 32, velocityScale = 6;

    // 5. Water.
    if (_levelHasWater) {
        // This depth test, 30 below the surface, governs only the heads and the bubbles. The
        // forces further down depend on _inWater instead.
        if (getPositionY() < _waterSurfaceY - 30) {
            if (_bodyType == 9) {
                setSpriteFrameByName(_headA1, "player_alien_head_a1_2.png");
                setSpriteFrameByName(_headB1, "player_alien_head_b1_2.png");
                setSpriteFrameByName(_headC1, "player_alien_head_c1_2.png");
            }
            _bubbleTimer -= 0.016667f * f;
            if (_bubbleTimer <= 0) {
                // The next bubble comes after 2 to 5 seconds, as the timer loses a sixtieth of a
                // second per unit of f.
                _bubbleTimer = 2 + 3 * randomUnit();
                if (auto effects = FrontGraphicsHolder::getInstance()) {
                    gx::Vec2 at(5, 15);
                    if (_frontLayer && parent)
                        at = parent->convertToNodeSpace(_frontLayer->convertToWorldSpaceAR(gx::Vec2(5, 15)));
                    effects->addAirBubbleParticle(at);
                }
            }
        } else if (_bodyType == 9) {
            setSpriteFrameByName(_headA1, "player_alien_head_a1.png");
            setSpriteFrameByName(_headB1, "player_alien_head_b1.png");
            setSpriteFrameByName(_headC1, "player_alien_head_c1.png");
        }
        if (_inWater) {
            const float t = jetpack.thrustLevel;
            // Thrust restores part of the strength lost in water. At t = 0 the scales are 9.6 and
            // 0.9, at t = 1 they are 24 and 5.4, against 32 and 6 on land.
            forceScale = (0.45f * t + 0.3f) * 32;
            velocityScale = (0.75f * t + 0.15f) * 6;
            if (jetpack.jetpackLoopSound) jetpack.jetpackLoopSound->setVolume(jetpack._jetpackVolume * 0.6f);
        } else if (jetpack.jetpackLoopSound) {
            jetpack.jetpackLoopSound->setVolume(jetpack._jetpackVolume);
        }
    }

    // 6. Touch controls feed the HUD.
    float touchInput = 0;
    if (controls) {
        if (controls->touchControlsMode) {
            // Taking off needs a touch more than 50 above the body, but once flying anything above
            // -5 keeps it going, so small finger movements do not cut the flight.
            controls->_altJumpHeld = hasTouch && (dy > 50 || (jetpack._isFlying && dy > -5));
            if (hasTouch && std::fabs(dx) > 50) {
                if (dx < 0) {
                    _touchHoldTime = _lastTouchDirection < 0.5f ? _touchHoldTime + f : 0;
                    _lastTouchDirection = -1;
                    touchInput = -1;
                } else {
                    _touchHoldTime = _lastTouchDirection > 0.5f ? _touchHoldTime + 1 : 0;
                    _lastTouchDirection = 1;
                    touchInput = 1;
                }
                // After a hold of more than 80 the player runs on for 20 frames' worth of time
                // once the finger leaves the side zone, in the last direction touched.
                if (_touchHoldTime > 80) _coastTime = 20;
                controls->updateHorizontalMovement(touchInput);
            } else {
                _touchHoldTime = 0;
                touchInput = 0;
                if (_coastTime > 0) {
                    // Coasting leaves touchInput at 0, so the stuck check in step 17 does not make
                    // a coasting player jump.
                    controls->updateHorizontalMovement(_lastTouchDirection);
                    _coastTime -= f;
                } else {
                    controls->updateHorizontalMovement(0);
                }
            }
        } else {
            // m was taken in step 4, so clearing the HUD's value does not affect the rest of this
            // step.
            controls->updateHorizontalMovement(0);
        }
    }

    // 7. Facing.
    if (m > 0)
        setFacingDirection(true);
    else if (m < 0)
        setFacingDirection(false);
    // 8. Aim, also while knocked out.
    aim(_previousAimAngle);
    // 9. Weapon and shooting.
    if (!_stunned && controls) {
        // Switching comes before shooting, so a shot in the same step uses the weapon just chosen.
        switchWeapon(controls->getCurrentWeaponId());
        if (controls->touchControlsMode ? tapShot : controls->isShooting()) shoot();
    }
    // 10. Movement values.
    float moveForce = _meleeAttacking ? 0.0f : m;
    isMoving = m != 0;
    // The factors multiply: full input while jumping and falling leaves 0.4 * 0.7 = 0.28. isMoving
    // follows the raw input, so it can be true while a melee attack holds the force at 0.
    if (_jumping) moveForce *= 0.4f;
    if (isFalling) moveForce *= 0.7f;
    // A bush holds the legs back: the push of the input shrinks with its
    // factor, and so does the speed it settles at.
    moveForce *= _bushSpeedFactor;
    if (controls && !controls->touchControlsMode) controls->updateHorizontalMovement(0);
    // 11. Jetpack.
    JetpackPose pose;
    // The jetpack works on a copy of the pose, and three of its values are written back
    // afterwards. The upper body's rotation is not copied back.
    pose.runningSway = _upperBodyRotationFromRunning;
    pose.flightLean = _rotationOffsetB;
    pose.flightLegLift = _legCrouchOffset;
    pose.upperBodyRotation = _frontLayer ? _frontLayer->getRotation() : 0.0f;
    jetpack.step(*this, controls.get(), pose, dy, jetpackEmitter(), _jetpackFlame.get());
    _upperBodyRotationFromRunning = pose.runningSway;
    _rotationOffsetB = pose.flightLean;
    _legCrouchOffset = pose.flightLegLift;
    // 12. Movement: part velocity, part force.
    addVelocity((1 - _movementForceSplit) * moveForce * velocityScale, 0);
    applyForce(_movementForceSplit * moveForce * forceScale, 0);
    // 13. Swimming drag.
    if (_levelHasWater && _inWater && (!isMoving || _stunned) && _mainBody) {
        const b2Vec2 v = _mainBody->GetLinearVelocity();
        // Drains 2% of the sideways speed per step, leaving rise and fall alone.
        setVelocity(v.x * 0.98f, v.y);
    }
    // 14. Antennae and accessory parts follow the motion.
    updateSecondaryMotion();
    // 15. Foot friction.
    updateFootFriction(_meleeAttacking ? 0.0f : std::fabs(m));
    // 16. Throw requests, first slot first.
    if (controls) {
        if (controls->_baitThrowRequested) {
            // The event carries the address of this local, so a listener has to read the id during
            // the dispatch. Clearing the flag afterwards makes one request throw once.
            int32_t item = controls->inventoryItem1;
            QMUtils::dispatchCustomEvent("EVENT_PLAYER_THROW_BAIT", &item);
            controls->_baitThrowRequested = false;
        }
        if (controls->_secondThrowRequested) {
            int32_t item = controls->inventoryItem2;
            QMUtils::dispatchCustomEvent("EVENT_PLAYER_THROW_BAIT", &item);
            controls->_secondThrowRequested = false;
        }
    }
    // 17. Stuck against an obstacle (touch controls).
    bool stuck = false;
    if (std::fabs(touchInput) > 0.5f) {
        // The hold of more than 25 also ensures that the newest records belong to this push, as
        // positions are recorded only while touch input is given.
        if (isObstacleAhead() && _touchHoldTime > 25) {
            const gx::Vec2 d = getRecentDisplacement(3);
            // Moving 5 or less in the pushed direction over two records counts as stuck: pushing
            // right from x 200 to 203 gives 3, and step 18 then jumps over the obstacle without a
            // press.
            stuck = (touchInput > 0.5f && d.x <= 5) || (touchInput < -0.5f && d.x >= -5);
        }
        recordPosition();
    }
    // 18. Jump.
    const bool pressed = controls && controls->isJumping();
    if ((stuck || pressed) && !_stunned && _tapShotTimer <= 0 && !isFalling && !_inJump && !_meleeAttacking &&
        isTouchingGround() && _jumpTime > 0.25f) {
        _inJump = true;
        _jumping = false;
        jump();
    }
    // 19.
    if (_tapShotTimer > 0) _tapShotTimer -= f;
}
