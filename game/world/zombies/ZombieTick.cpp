// The per-frame behaviour of every zombie that is not a boss.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/math/MathUtil.h"
#include "game/world/actors/AnimationPoint.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/world/stage/CatchIndicator.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/stage/HealthBar.h"
#include "game/world/objects/LevelObjects.h"
#include "game/services/online/GameCenterHelper.h"
#include "game/world/zombies/IKSystem.h"
#include "game/world/zombies/Zombie.h"
#include "game/world/zombies/ZombieHead.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

// Scales per-frame amounts to the real frame length. The life clock adds m * 0.016667, so a
// multiplier of 1 stands for one sixtieth of a second; counters that leave it out run in calls
// instead.
float multiplier() {
    return FPSManager::getInstance()->getFrameMultiplier();
}

float clamp01(float v) {
    return std::max(0.0f, std::min(1.0f, v));
}

// Unit vector for a sprite rotation in degrees. Sprite rotations grow clockwise while the sine
// grows counter-clockwise, so y is negated: 90 degrees gives (0, -1), straight down.
gx::Vec2 directionOf(float degrees) {
    const float a = degrees * float(M_PI) / 180.0f;
    return gx::Vec2(std::cos(a), -std::sin(a));
}

// Scales how fast the awareness meter fills for a target at 150 points or more. Level 1 and a
// missing record, which the caller passes as 0, both land on the slow default of 0.3.
float levelMeterFactor(int level) {
    switch (level) {
    case 2:
        return 0.5f;
    case 3:
        return 0.65f;
    case 4:
        return 1.5f;
    case 5:
    case 6:
        return 2.0f;
    default:
        return 0.3f;
    }
}

// The boss table holds the same values as levelMeterFactor() for levels 1 to 6, but a level
// outside that range gives a neutral 1.0 here, not 0.3.
float bossMeterFactor(int level) {
    static const float kFactors[6] = {0.3f, 0.5f, 0.65f, 1.5f, 2.0f, 2.0f};
    return level >= 1 && level <= 6 ? kFactors[level - 1] : 1.0f;
}

float bossWalkFactor(int level) {
    static const float kFactors[6] = {0.6f, 0.7f, 0.9f, 1.1f, 1.2f, 1.3f};
    return level >= 1 && level <= 6 ? kFactors[level - 1] : 1.0f;
}

} // namespace

// Multiplies the walking speed in walk(). It agrees with bossWalkFactor() for levels 1 to 6;
// outside them an ordinary zombie drops to 0.6 where a boss gets 1.0.
float zombieWalkFactor(int level) {
    static const float kFactors[5] = {0.7f, 0.9f, 1.1f, 1.2f, 1.3f};
    return level >= 2 && level <= 6 ? kFactors[level - 2] : 0.6f;
}

// Collects the numbers runSpeed() works with. The level picks a row first, then a listed id
// replaces the whole set, so the row survives just for ids without a case. A level outside 2 to 6
// with an unlisted id returns the struct's own defaults.
ZombieRunParameters zombieRunParameters(int level, int zombieId, bool underWater, bool armoured) {
    ZombieRunParameters p;
    static const ZombieRunParameters kLevels[5] = {
        {0.8f, 250, 0.6f, 0, 150, 0},      {0.85f, 250, 0.7f, 550, 150, 0.35f}, {1.0f, 300, 0.5f, 550, 150, 0.4f},
        {1.0f, 350, 1.2f, 600, 150, 0.6f}, {1.0f, 400, 1.4f, 600, 150, 0.6f},
    };
    if (level >= 2 && level <= 6) p = kLevels[level - 2];
    switch (zombieId) {
    case 1000:
        p = {0.95f, 400, 1.5f, underWater ? 550.0f : 350.0f, 200, 0.35f};
        break;
    case 1020:
    case 1040:
        p = {0.9f, 400, 1.3f, underWater ? 500.0f : 400.0f, 200, 0.35f};
        break;
    case 1060:
        p = {1.05f, 400, 1.5f, underWater ? 550.0f : 400.0f, 200, 0.35f};
        break;
    case 1080: {
        // For this id the level still matters in one place: outside levels 3 to 6 the last value
        // is zero, which removes the slowdown at long range. Armour lowers the first and third
        // values.
        const bool slows = level >= 3 && level <= 6;
        p = {armoured ? 0.85f : 1.05f,     400, armoured ? 1.0f : 1.5f,
             underWater ? 500.0f : 400.0f, 150, slows ? (underWater ? 0.6f : 0.35f) : 0.0f};
        break;
    }
    default:
        break;
    }
    return p;
}

// ------------------------------------------------------------- the tick

void Zombie::zombieTick(float dt) {
    runTick(dt);
}

// Both entry points run the same routine. The boss branches are chosen by isBoss(), not by which
// of the two was called.
void Zombie::bossTick(float dt) {
    runTick(dt);
}

// The ordinary tick and its twin for bosses (the record's boss flag), step
// by step; the boss's differences are marked where they are.
void Zombie::runTick(float dt) {
    const bool boss = isBoss();
    auto data = GameData::getInstance();
    auto state = GameState::getInstance();
    auto debug = DebugVariables::getInstance();

    // 1. The challenge pointer.
    if (_challengeIndicator) {
        if (!data->isChallengeRunning())
            removeChallengeIndicator();
        else if (state->isFrameInterval(5))
            refreshChallengeIndicator();
        // The pointer is tested again because the lines above may just have removed it. A triple
        // catch challenge keeps it on a zombie that is down; a nail challenge keeps it on a
        // harpooned zombie, but not on an immobilized one.
        if (_challengeIndicator && !data->isTripleCatchChallengeRunning()) {
            if (_immobilized)
                removeChallengeIndicator();
            else if (_harpooned && !data->isNailChallengeRunning())
                removeChallengeIndicator();
        }
    }
    // Runs before the finished test, so the tail, tentacles and prop still follow the body of a
    // finished zombie.
    tickDecorations(dt);
    // 5. Finished.
    if (_isFinished) return;
    const float m = multiplier();
    // 6. The plutonium glow.
    if (_isPlutonium && !_spawning) {
        // Counted in calls, not scaled by the multiplier: a new particle appears after 4 to 8
        // ticks, somewhere within 15 points of the centre line and the lower 80 percent of the
        // body.
        _glowCountdown -= 1;
        if (_glowCountdown <= 0) {
            _glowCountdown = int(randomIntBetween(4, 8));
            if (auto front = FrontGraphicsHolder::getInstance()) {
                const gx::Vec2 at =
                    getPosition() + gx::Vec2(randomFloatBetween(-15, 15), randomFloatBetween(0, 0.8f * _bodyHeight));
                front->addPlutoniumParticle(90, at, gx::Vec2(0, 0));
            }
        }
    }
    // 7. Wetness.
    if (!_isSwimmingAway) {
        // Wetness loses a fifth of its value per tick out of the swim, and in it gains 0.6 per
        // tick up to 15, so a dry zombie is fully wet after 25 swimming ticks.
        _wetness *= 0.8f;
    } else {
        if (_bodyType == 41 && _armoured) {
            _airBubbleTimer -= dt;
            if (_airBubbleTimer <= 0) {
                auto holder = FrontGraphicsHolder::getInstance();
                if (holder && _frontLayer && getParent()) {
                    const gx::Vec2 world = _frontLayer->convertToWorldSpace(gx::Vec2(-27, -6));
                    const b2Vec2 v = _mainBody ? _mainBody->GetLinearVelocity() : b2Vec2(0, 0);
                    // The burst moves along with the swimmer. The body's velocity is in physics
                    // units, so it is multiplied by 32 to get points and by the frame's length to
                    // get the distance covered in this frame. The burst position goes through
                    // world space because the front layer and the parent have different
                    // coordinates.
                    holder->addAirBubbleBurst(getParent()->convertToNodeSpace(world), 1,
                                              gx::Vec2(v.x * 32 * 0.016667f * m, v.y * 32 * 0.016667f * m),
                                              _frontLayer->getRotation() - 90);
                }
                _airBubbleTimer = 0.04f + 0.01f * randomUnit();
            }
        }
        _wetness = std::min(15.0f, _wetness + 0.6f);
    }
    // 8. The umbrella.
    updateUmbrella();
    // 9. Companions.
    ensureBoard();
    ensureBalloon();
    // 10. Clocks.
    _lifeTime += m * 0.016667f;
    // This timer runs in sixtieths of a second, while the life time above is in seconds. The arm
    // pose in step 34 waits for it to run out.
    _armPoseTimer -= m;
    _frameCounter = _frameCounter >= 10000 ? 0 : _frameCounter + 1;
    updateOverheadWidgets();
    // The way-keeping flag holds only while the zombie stays near its
    // target point.
    if (_area7666Flag && !boss && getPosition().distance(_targetPosition) >= 350) _area7666Flag = false;
    // 15a. Boss 19 keeps its jetpack boosting.
    if (boss && _bodyType == 60) startJetpackBoost();
    // 16. Tranquilizer drowsiness.
    if (_dartCount > 0 && !_harpooned && !_immobilized && !_dead && !_isLeaving && !_isAsleep) {
        // The darts add up: two darts with a factor of 1 take 0.008 per tick, so a wakefulness of
        // 1 lasts 125 ticks. The drain stops once the zombie is harpooned, immobilized, dead,
        // leaving or asleep, which also keeps the falling-asleep code below from running twice for
        // one sleep.
        _wakefulness -= float(_dartCount) * _tranquilizerFactor * 0.004f;
        if (_wakefulness <= 0 && boss) {
            // Every boss sleeps it off for its sleep time.
            _disablingEquipment = 5;
            _isDown = _immobilized = true;
            _wakefulness = 0;
            _sleepClock = 0;
            _reactionTimer = 0;
            _reaction = 0;
            _isAsleep = true;
            // The record gives the sleep in seconds and the countdown below runs in ticks, so 2.5
            // becomes 150. Without a record it is zero and the countdown is over at its first
            // step.
            _stunFrames = int(std::floor((_info ? _info->bossInterval : 0) * 60));
            makeFace(FaceTypes(13));
            showHeadForFace(FaceTypes(13));
        } else if (_wakefulness <= 0) {
            _disablingEquipment = 5;
            // A plutonium zombie does not fall asleep: it is flagged and taken out of the level.
            // The tick must end here, since the steps below would go on moving it.
            if (_isPlutonium) {
                _plutoniumStunned = true;
                removeFromLevel();
                return;
            }
            _isDown = _immobilized = _isAsleep = true;
            _wakefulness = 0;
        }
    }
    // 17. Sleep.
    if (_isAsleep) updateSleep();
    // 18. The awareness meter.
    if (_awareness != 2 && !_isAsleep && !_immobilized && !_harpooned && !debug->zombieAwarenessFrozen && !_isDummy &&
        !_inSpawnHole)
        updateAwarenessMeter();
    // 19. A worn ring and the per-frame resets.
    if (_linkedHazard && _linkedHazard->_behaviour == SharkSwimmer) updateLinkedHazard();
    // The slow default for the arms. Step 34 raises it to 1 during an attack or a throw, so
    // without this reset the arms would stay fast afterwards.
    _armIKSpeed = 0.1f;
    // Walking has to be asked for again in each tick. A decision branch that leaves this flag
    // alone makes the zombie stand still in step 26.
    _moveIntent = false;
    // 19a. The boss skill recharges.
    if (boss) rechargeBossSkill();
    // 20. A stolen bait rides over the head (boss 4 eats it from its hand).
    if (_isEatingCarriedBait)
        holdCarriedBaitInHand();
    else
        carryStolenBait();

    // Set by a decision or by walk() when it has already aimed the arms, so that step 34 does not
    // overwrite them with the default pose.
    bool posed = false;
    // 21. and 22. What to do.
    if (_stunned || (boss && _electrocuted)) {
        dropCarriedBait();
    } else if (boss && _immobilized) {
        // A boss with less than 1 hit point is beaten and no longer wakes here; its helpless time
        // just adds up. With health left it counts the stun down, one per call, and then gets up.
        if (_hitPoints < 1) {
            _helplessFrames += m;
        } else {
            _stunFrames -= 1;
            if (_stunFrames <= 0) wakeUpBoss();
        }
        dropCarriedBait();
        if (_bodyType == 60) _jetpackBoosting = false;
    } else if (_immobilized || _harpooned) {
        // The helpless time is scaled by the multiplier, so it grows by about 60 a second at
        // different frame rates. The decision step is skipped, which leaves the walking intent
        // false.
        _helplessFrames += m;
        dropCarriedBait();
    } else if (!behaviourDecision(posed)) {
        return;
    }
    // 23. Waiting for the target.
    if ((_waitsForTarget || _waitsForTargetSpawned) && _awareness == 0 && !_waitEnded) {
        // A waiting zombie stands until its target is less than 1100 points away horizontally.
        // `_waitEnded` then latches, so a target that backs off again does not send it back to
        // waiting.
        if (std::fabs(getPositionX() - _targetPosition.x) >= 1100) {
            _moveIntent = false;
        } else {
            _waitEnded = true;
            chooseIdleAction();
        }
    }
    // 24. Early exits.
    if (_isDummy) {
        // A dummy goes through the clocks, overhead widgets and decision step, but not through
        // walking, arm poses, balloon or jetpack.
        _moveIntent = false;
        return;
    }
    if (_readyForRemoval) return;
    if (getPositionY() < -5 && !boss) _moveIntent = false;

    // Becomes -1, 0 or 1. moveTowardTarget() fills it through the reference, and it drives both
    // the walking force and the facing.
    float direction = 0;
    if (_linkedHazard && _linkedHazard->_behaviour != SharkSwimmer) {
        // 25. Riding a hazard.
        if (!_inSpawnHole) {
            // The hazard leads and the zombie is placed on it, with its own horizontal motion
            // stopped so that the two don't pull apart. While the zombie still rises from its hole
            // the roles are swapped and the hazard follows it.
            setPositionWithBodies(_linkedHazard->getRiderPosition());
            stopHorizontalMotion();
            _linkedHazard->clearCarried();
        } else {
            _linkedHazard->setBodyPosition(getPosition());
        }
    } else if (!_moveIntent || (boss && (_isEatingCarriedBait || debug->zombieWalkForceDisabled))) {
        // 26. Standing.
        const float x = getPositionX();
        // Standing still is not being stuck. Both stuck tests of walk() are restarted from the
        // present x, otherwise a rest would count against the zombie and set off a jump or a new
        // escape point as soon as it moves.
        _stuckFrames = 0;
        _facingChangeX = x;
        _fleeStuckFrames = 0;
        _fleeProgressX = x;
        // A full ramp fades in ten ticks, so a short stop does not cost the zombie its whole
        // run-up.
        _walkRamp = std::max(0.0f, _walkRamp - 0.1f);
        updateFootFriction(0);
        _isRunning = false;
    } else {
        // 27. to 31.
        if (!moveTowardTarget(posed, direction)) return;
        // 32. The walking force.
        const float f = 1.0f - std::cos(_walkRamp * float(M_PI) / 2);
        // The ramp is eased before use: half a ramp gives a factor of about 0.29 and a full one
        // gives 1, so the zombie starts softly. The same factor scales the added velocity and the
        // force.
        if (!debug->zombieWalkForceDisabled) {
            addVelocity(direction * 0.050000012f * 6 * f, 0);
            applyForce(direction * 0.95f * 32 * f, 0);
        }
        // A direction of 0 leaves the facing as it is. On other hazards step 36 decides the
        // facing, so it is left alone here.
        if (!_linkedHazard || _linkedHazard->_behaviour == SharkSwimmer) {
            if (direction > 0)
                setFacingDirection(true);
            else if (direction < 0)
                setFacingDirection(false);
        }
        updateFootFriction(1.0f);
    }
    // 33. Fallen out of the level.
    if (getPositionY() < -50 && !_inSpawnHole) laughAtTarget(0.7f);
    // 34. Arm poses.
    if (!_linkedHazard) {
        if (!_meleeAttacking && !_isThrowing) {
            // The eating pose holds only while the meter is at zero. As soon as the zombie starts
            // to notice something it falls back to pose 1, even though it is still at the bait.
            if (!_isEatingAtBait || _awarenessLevel != 0) {
                if (!posed && _armPoseTimer <= 0 && !_isLeaving) setArmPose(1);
            } else {
                // Eating restarts the pose about every 40 frames. The timer is tested again after
                // the subtraction so that the pose starts in the same tick in which the time runs
                // out.
                if (_eatingVoiceTimer > 0) _eatingVoiceTimer -= m;
                if (_eatingVoiceTimer <= 0) {
                    _eatingVoiceTimer = 40;
                    setArmPose(2);
                }
            }
        } else {
            // An attack or throw moves the arms at full speed to targets stored beforehand, and
            // the feet lose their grip for as long as it lasts.
            _armIKSpeed = 1.0f;
            if (_armIK1) _armIK1->_target = gx::Vec2(_arm1AttackTargetX, _arm1AttackTargetY);
            if (_armIK2) _armIK2->_target = gx::Vec2(_arm2AttackTargetX, _arm2AttackTargetY);
            updateFootFriction(0);
        }
    } else {
        auto aim = [](const std::shared_ptr<IKSystem>& ik, gx::Vec2 target) {
            if (ik) ik->_target = target;
        };
        // The arms hold on to the hazard. A swimmer out of the water has them high; in the water
        // they reach forward and the legs get targets too. On other hazards a boss with an active
        // skill keeps the targets it already has.
        if (_linkedHazard->_behaviour == SharkSwimmer) {
            if (!_inWater) {
                aim(_armIK1, gx::Vec2(15, 35));
                aim(_armIK2, gx::Vec2(5, 35));
            } else {
                aim(_armIK1, gx::Vec2(25, 5));
                aim(_armIK2, gx::Vec2(25, 5));
                aim(_legIK1, gx::Vec2(2, -16));
                aim(_legIK2, gx::Vec2(2, -16));
            }
        } else if (!boss || !_skillActive) {
            aim(_armIK1, gx::Vec2(25, 5));
            aim(_armIK2, gx::Vec2(25, 5));
            aim(_legIK1, gx::Vec2(2, -9));
            aim(_legIK2, gx::Vec2(2, -9));
        }
        if (boss) hazardSkill();
    }
    // 35. A thrower turns back.
    if (_hasThrowable && !_isThrowing && _awareness == 2 && !_holdsFire && canSeeTarget()) {
        // This is how a retreating thrower comes back. With `_isFleeing` cleared and `_hasNoticed`
        // set, the next behaviourDecision() goes on to runReactions(), where a visible target and
        // an open fire flag let chooseReaction() pick the throw.
        _hasNoticed = true;
        _isFleeing = false;
        if (_throwWeaponKind != 7 && (!_linkedHazard || _linkedHazard->_behaviour == SharkSwimmer))
            setFacingDirection(getPositionX() < _targetPosition.x);
    }
    // 36. Facing on a hazard.
    if (_linkedHazard && _linkedHazard->_behaviour != SharkSwimmer) {
        // The sign of the x scale is the facing, positive for right. The hazard's flag wins, and
        // setFacingDirection() is called just when the two disagree.
        if (!_linkedHazard->_facingForOwner && getScaleX() > 0)
            setFacingDirection(false);
        else if (_linkedHazard->_facingForOwner && getScaleX() < 0)
            setFacingDirection(true);
    }
    // 37. The balloon.
    updateBalloon();
    // 38. The jetpack, or the board.
    if (!_surfboard) {
        if (_hasJetpack) updateJetpack();
    } else {
        updateBoard();
    }
    // 39. Boss 4 eats the bait it carries.
    if (boss && _isEatingCarriedBait) eatCarriedBait(dt);
}

// Steps 2 to 4 and 11 to 15: the parts that follow the body.
void Zombie::tickDecorations(float) {
    // 2. Zombie 21's tail.
    if (_tailParts[0] && _tailParts[1] && _tailParts[2] && _thighSprite1 && _shinSprite1) {
        const gx::Vec2 a = _thighSprite1->getPosition(), b = _shinSprite1->getPosition();
        const float base = -(std::atan2(b.y - a.y, b.x - a.x) * 180.0f / float(M_PI)) - 90;
        // The difference is wrapped to between -180 and 180 so that the tail bends the short way
        // round. With the thigh at 170 and the shin at -170 the raw -340 becomes 20, and the first
        // two pieces take 6.6 and 13.2 of it.
        float diff = _shinSprite1->getRotation() - _thighSprite1->getRotation();
        while (diff > 180) diff -= 360;
        while (diff < -180) diff += 360;
        const float ra = _thighSprite1->getRotation();
        _tailParts[0]->setRotation(base + ra + 0.33f * diff);
        _tailParts[1]->setRotation(base + ra + 0.66f * diff);
        _tailParts[2]->setRotation(_shinSprite1->getRotation());
        // The pieces form a chain, each placed at the end of the one before, 7, 9 and 2 points on.
        // The rotations above and this order matter, because a later piece reads the fresh
        // position of the earlier one.
        _tailParts[0]->setPosition(a + directionOf(ra) * 7);
        _tailParts[1]->setPosition(_tailParts[0]->getPosition() + directionOf(_tailParts[0]->getRotation()) * 9);
        _tailParts[2]->setPosition(_tailParts[1]->getPosition() + directionOf(_tailParts[1]->getRotation()) * 2);
    }
    // 3. The tentacle spring of the lagoon's plutonium zombie.
    if (_tentacles[0]) {
        const float m = multiplier();
        // Spring constants adjusted to the frame length: k1 is the pull toward the goal and k2 the
        // share of speed that is kept. At a multiplier of 1 they are plainly 0.15 and 0.88.
        const float k1 = std::pow(0.15f, 1 / m), k2 = std::pow(0.88f, 1 / m);
        const float s = _facingRight ? 1.0f : -1.0f;
        const b2Vec2 v = _mainBody ? _mainBody->GetLinearVelocity() : b2Vec2(0, 0);
        const float phase = _footPoint1 ? _footPoint1->phase : 0;
        // The sway in step with the feet. The sine moves it between one and two times the
        // horizontal speed, so it vanishes when the zombie stands.
        const float w = std::fabs(v.x) * 1.5f + std::fabs(v.x) * std::sin(phase * -4 * float(M_PI)) * 0.5f;
        // The goal is half the body's motion turned backwards, which makes the tentacles trail.
        // The horizontal speed is mirrored by facing; the speed, not the offset, carries the
        // spring from tick to tick.
        _tentacleVelocity.x = k2 * _tentacleVelocity.x + k1 * ((v.x * s + w) * -0.5f - _tentacleOffset.x);
        _tentacleVelocity.y = k2 * _tentacleVelocity.y + k1 * ((v.y + w) * -0.5f - _tentacleOffset.y);
        _tentacleOffset += _tentacleVelocity;
        const float y = _tentacleOffset.y;
        // Only the vertical offset turns the tentacles. The first four and the last four have
        // opposite signs, so an offset of 3 turns number 0 by -6 degrees and number 4 by 6, and
        // the two groups fan apart.
        static const float kFactors[8] = {-2, -1.5f, -1, -0.5f, 2, 1.5f, 1, 0.5f};
        for (int i = 0; i < 8; ++i)
            if (_tentacles[i]) _tentacles[i]->setRotation(kFactors[i] * y);
    }
    // 4. The plutonium prop.
    if (_plutoniumProp && _frontLayer) {
        // One body type keeps the prop in line with the front layer. The other two swing it
        // against the lean and half as far again: a lean of 10 degrees turns the prop by -15.
        if (_bodyType == 67)
            _plutoniumProp->setRotation(_frontLayer->getRotation());
        else if (_bodyType == 68 || _bodyType == 69)
            _plutoniumProp->setRotation(-1.5f * _frontLayer->getRotation());
    }
}

// Steps 11 to 15.
void Zombie::updateOverheadWidgets() {
    const float x = getPositionX(), y = getPositionY();
    // Height of the physics body in points, or of the node when there is no body. The widgets hang
    // from this height rather than from the node's own.
    const float bodyY = _mainBody ? _mainBody->GetPosition().y * 32 : y;
    // 11. The catch letters.
    if (_sign) {
        _signPosition = gx::Vec2(x, bodyY + _signOffsetY);
        // Covers a tenth of the remaining gap per tick, so the sign trails behind the zombie: 100
        // points become 90, then 81. The health bar does the same with 30 percent and follows more
        // closely.
        _sign->setPosition(_sign->getPosition() + (_signPosition - _sign->getPosition()) * 0.1f);
        if (_sign->_animationFinished) {
            _sign->removeFromParent();
            _sign.reset();
        }
    }
    // 12. The jetpack flame goes out when the zombie is down.
    const bool down = _harpooned || _immobilized || _dead;
    if (_jetpackFlame && down) _jetpackFlame->setVisible(false);
    // 13. The health bar.
    if (_healthBar) {
        const gx::Vec2 goal(x, bodyY + _healthBarOffsetY);
        _healthBar->setPosition(_healthBar->getPosition() + (goal - _healthBar->getPosition()) * 0.3f);
        // A downed zombie gives up its bar for good as far as this tick is concerned: the pointer
        // is cleared, so the block is skipped from then on.
        if (down) {
            _healthBar->removeBar();
            _healthBar.reset();
        }
    }
    // 14. The overhead marks.
    const float off = y - bodyY;
    // Subtracting the offset cancels the node's height, which leaves body height plus 38 above the
    // physics body. With y 100, body at 90 and a height of 60 this gives 188, the same as 90 + 60
    // + 38.
    const float top = y + _bodyHeight + 38 - off;
    if (_noticeMark) _noticeMark->setPosition(x, top + _noticeMarkOffset);
    if (_awarenessMeterHolder) _awarenessMeterHolder->setPosition(x, top + _noticeMarkOffset);
    if (_challengeIndicator) _challengeIndicator->setPosition(x, top + _challengeIndicatorOffsetY);
    // 15. Boss 15's head hint: its own crosshair while enabled.
    if (zombieId() == 780 && _hintCrosshairEnabled && _bossHintCrosshair && _frontLayer && getParent()) {
        // The point 4 below the top of the head is taken in the front layer's space, so the
        // crosshair follows the head when the body leans. It goes through world space into the
        // parent's, then gets the same height correction as the other marks.
        const gx::Vec2 world = _frontLayer->convertToWorldSpace(gx::Vec2(0, _bodyHeight - 4));
        _bossHintCrosshair->setVisible(true);
        _bossHintCrosshair->setPosition(getParent()->convertToNodeSpace(world) - gx::Vec2(0, off));
    }
    // 15. Zombie 15's head hint.
    if (zombieId() == 380) {
        // Once the counter reaches 3 the hint is switched on, and this code does not switch it off
        // again if the counter drops.
        if (_miscData && _miscData->zombieCounter >= 3) _hintCrosshairEnabled = true;
        if (_hintCrosshairEnabled && _hintCrosshair && _frontLayer && getParent()) {
            const gx::Vec2 world = _frontLayer->convertToWorldSpace(gx::Vec2(0, _bodyHeight - 4));
            _hintCrosshair->setVisible(true);
            _hintCrosshair->setPosition(getParent()->convertToNodeSpace(world) - gx::Vec2(0, off));
        }
    }
}

// ---------------------------------------------------------------- sleep

void Zombie::updateSleep() {
    _sleepClock += multiplier();
    // Three snores at most: near the start, after 120 frames and after 240. Tying each time to the
    // number already played makes each one fire once, even though the clock stays beyond its mark.
    const bool due = (_sleepClock >= 1 && _snoresPlayed == 0) || (_sleepClock >= 120 && _snoresPlayed == 1) ||
                     (_sleepClock >= 240 && _snoresPlayed == 2);
    if (due) snore();
}

void Zombie::snore() {
    // Counted before the sprites are made. If they could not be created and the count came later,
    // updateSleep() would find the snore still due and play the sound in each tick.
    _snoresPlayed += 1;
    SoundPlayer::getInstance()->playEffectAtPosition("vo_zombie_snore_01.aifc", getPosition(), 0.4f);
    auto holder = QMUtils::createSpriteFromFrame("empty.png");
    auto z = QMUtils::createSpriteFromFrame("sleep_z.png");
    if (!holder || !z) return;
    // The holder is placed one body height along the body's own upward axis. A body turned by 90
    // degrees lies on its side, so the sprite then starts to its left instead of above it.
    const float angle = _mainBody ? _mainBody->GetAngle() : 0.0f;
    holder->setAnchorPoint(gx::Vec2(0, 0));
    holder->setPosition(getPositionX() + _bodyHeight * std::cos(angle + float(M_PI) / 2),
                        getPositionY() + _bodyHeight * std::sin(angle + float(M_PI) / 2));
    // The holder rises and removes itself after 3 seconds, taking its child along. Rise and sway
    // sit on two nodes so that the two eased movements don't disturb each other.
    holder->runAction(gx::Sequence::create(gx::EaseSineIn::create(gx::MoveBy::create(3.0f, gx::Vec2(0, 150))),
                                           gx::RemoveSelf::create(), nullptr));
    z->setScale(0);
    // The first step goes 20 to the right, and the following ones of 40 swing between 20 and -20
    // around the holder. The sway would last 3.6 seconds, longer than the holder lives, but the
    // sprite has faded out after 2.3.
    std::vector<gx::FiniteTimeAction*> sway{gx::EaseSineOut::create(gx::MoveBy::create(0.6f, gx::Vec2(20, 0)))};
    for (float dx : {-40.0f, 40.0f, -40.0f, 40.0f, -40.0f})
        sway.push_back(gx::EaseSineInOut::create(gx::MoveBy::create(0.6f, gx::Vec2(dx, 0))));
    z->runAction(gx::Spawn::create(gx::Sequence::create(sway),
                                   gx::Sequence::create(gx::ScaleTo::create(0.8f, 1.0f), gx::DelayTime::create(1.3f),
                                                        gx::FadeTo::create(0.2f, 0), nullptr),
                                   nullptr));
    holder->addChild(z.get());
    if (auto front = FrontGraphicsHolder::getInstance()) front->addIndicatorChild(holder);
}

// -------------------------------------------------------------- meter

void Zombie::updateAwarenessMeter() {
    auto debug = DebugVariables::getInstance();
    const float m = multiplier();
    const float x = getPositionX();
    // The strongest signal wins. At a multiplier of 1 a noticed target fills an empty meter in
    // about five frames and a scared zombie in about forty, while a target out of sight drains a
    // full one in about a hundred.
    if (_seesTarget) {
        _awarenessLevel += 0.2f * m;
    } else if (_seesScaredZombie) {
        _awarenessLevel += 0.025f * m;
    } else if (!canSeeTarget()) {
        _awarenessLevel -= 0.01f * m;
    } else {
        const float d = getPosition().distance(_targetPosition);
        float f = 1.0f;
        if (isBoss()) {
            // A boss sees as far as its record says.
            const float range = _info->sightRange > 150 ? _info->sightRange : 600.0f;
            if (d >= 150) f = std::max(0.15f, 1.0f - (d - 150) / (range - 150)) * bossMeterFactor(_info->grade);
        } else if (d >= 150) {
            // Closer than 150 the factor stays 1 and the level plays no part. At 375 the distance
            // gives 0.5, and level 3 makes that 0.325. The floor of 0.15 applies before the level
            // factor, so a far target still fills the meter slowly.
            f = std::max(0.15f, 1.0f - (d - 150) / 450) * levelMeterFactor(_info ? _info->grade : 0);
        }
        // First contact: the zombie turns to the target, unless it rides something other than a
        // swimmer, and the meter jumps by a quarter at once. Distance matters only for what is
        // left to fill.
        if (_awarenessLevel == 0) {
            if (!_linkedHazard || _linkedHazard->_behaviour == SharkSwimmer) {
                if (_targetPosition.x > x && getScaleX() < 0)
                    setFacingDirection(true);
                else if (_targetPosition.x < x && getScaleX() > 0)
                    setFacingDirection(false);
            }
            _awarenessLevel += 0.25f * m;
        } else {
            // Body types from 22 up skip the slow fill: 150 per frame is far beyond the limit of
            // 1, so they notice in the tick after first contact, whatever the distance factor
            // says.
            float rate = _bodyType < 22 ? 0.15f * f : 150.0f;
            if (debug->zombieInstantNotice) rate = 150.0f;
            _awarenessLevel += m * rate;
        }
    }
    // Boss 4 always carries a bait: without one it asks the level.
    if (zombieId() == 560 && !_eatenBait) fetchBaitForBoss();
    // The shown flag keeps the pop-up animation from restarting while the meter stays above zero.
    // It is cleared below when the meter runs empty.
    if (_awarenessLevel > 0 && !_awarenessMeterShown) {
        _awarenessMeterShown = true;
        if (_awarenessMeter) {
            _awarenessMeter->stopAllActions();
            _awarenessMeter->runAction(gx::Spawn::create(gx::EaseBackOut::create(gx::ScaleTo::create(0.15f, 1.0f)),
                                                         gx::FadeTo::create(0.15f, 255), nullptr));
        }
        if (!debug->zombieAwarenessHolderHidden && _awarenessMeterHolder) _awarenessMeterHolder->setVisible(true);
    }
    if (_awarenessLevel > 1) {
        _awarenessLevel = 1;
        // A full meter splits the zombies into fighters and runners. `_hasNoticed` opens the way
        // to runReactions() in behaviourDecision(), which is why it stays off while zombies just
        // wander.
        if (isSkillCapable()) {
            // A boss with a skill fights: war-like, it chases the player.
            becomeWarLike();
            chaseTarget();
            if (!debug->zombiesWanderRandomly) _hasNoticed = true;
            if (!_linkedHazard) setFacingDirection(x <= _targetPosition.x);
        } else {
            becomeScared();
            _moveMode = 0;
            if (!debug->zombiesWanderRandomly) _hasNoticed = true;
            if (!_linkedHazard || _linkedHazard->_behaviour == SharkSwimmer) setFacingDirection(x <= _targetPosition.x);
        }
    }
    // This id empties its meter without the steps below, so the meter stays on screen and its mood
    // is not reset.
    if (_awarenessLevel < 0 && zombieId() == 881) {
        _awarenessLevel = 0;
    } else if (_awarenessLevel < 0) {
        _awarenessLevel = 0;
        // A boss in state 3 that has lost its target for long enough calms down, and move mode 0
        // makes it pick an idle action at its next arrival.
        if (isBoss() && _awareness == 3) {
            becomeNormal();
            _moveMode = 0;
        }
        if (_awarenessMeterShown) {
            _awarenessMeterShown = false;
            if (_awarenessMeter) {
                _awarenessMeter->stopAllActions();
                _awarenessMeter->runAction(gx::Spawn::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.15f, 0.5f)),
                                                             gx::FadeTo::create(0.15f, 0), nullptr));
            }
        }
    }
    // Picks one of 19 frames, 0 to 18. Multiplying by 18.999 instead of 19 keeps a full meter on
    // frame 18; a level of 0.5 gives frame 9.
    if (_awarenessMeter)
        setSpriteFrameByName(_awarenessMeter,
                             "zombie_aware_" + std::to_string(int(std::floor(_awarenessLevel * 18.999f))) + ".png");
}

// ----------------------------------------------------- behaviour decision

void Zombie::flailArms() {
    // New random targets in each tick make the arms shake: 15 to 25 points in front and 15 to 20
    // below the forearm. An arm without its IK or sprite is left out.
    if (_armIK1 && _forearmSprite1)
        _armIK1->_target =
            gx::Vec2(20 + 5 * (2 * randomUnit() - 1), _forearmSprite1->getPositionY() - 15 - 5 * randomUnit());
    if (_armIK2 && _forearmSprite2)
        _armIK2->_target =
            gx::Vec2(20 + 5 * (2 * randomUnit() - 1), _forearmSprite2->getPositionY() - 15 - 5 * randomUnit());
}

// Step 21 (and 22 for a zombie that noticed its target); false ends the
// tick.
bool Zombie::behaviourDecision(bool& posed) {
    const float x = getPositionX();
    const bool boss = isBoss();
    if (_isFleeing) {
        updateVoice();
        // Flight has its own order of precedence: rising from the hole comes first, then sinking
        // into one, and the moods follow. A zombie in the hole doesn't get a walking intent from
        // this branch.
        if (_inSpawnHole) {
            flailArms();
            updateRising(0.02f);
            updateFootFriction(0);
            posed = true;
        } else if (_isLeaving) {
            updateSinking(0.025f);
            updateFootFriction(0);
        } else if (boss && _awareness == 4) {
            // In state 4 a boss stands still unless its skill is one that charges; move mode 3
            // then keeps arrive() from choosing an idle action.
            if (chargesDuringSkill()) {
                _moveIntent = true;
                _moveMode = 3;
            }
        } else if (boss && _awareness == 3) {
            chaseTarget();
        } else if (_awareness == 2) {
            _moveIntent = !_isEatingCarriedBait;
            if (!_isGliding && !_fleesPastTarget) {
                // Checks whether the target stands between the zombie and its escape point. At x
                // 100 with the target at 200 and the goal at 500 the way leads through the target,
                // so another goal is chosen. Gliders and zombies meant to run past the target skip
                // this.
                const float t = _targetPosition.x, goal = _moveTarget.x;
                if ((x < t && t < goal) || (goal < t && t < x)) chooseEscapeTarget(false);
            }
            if (boss) skillWhileFleeing();
        } else if (!_seesScaredZombie && !canSeeTarget() && !_isEatingCarriedBait) {
            _moveIntent = true;
        }
        return true;
    }
    if (!_hasNoticed) {
        if (_inSpawnHole) {
            flailArms();
            // A linked hazard has to come up together with the zombie; the swimming kind has its
            // own placing rule in updateLinkedHazard().
            if (_linkedHazard) {
                if (_linkedHazard->_behaviour == SharkSwimmer)
                    updateLinkedHazard();
                else
                    _linkedHazard->setBodyPosition(getPosition());
            }
            updateRising(zombieId() < 281 ? 0.015f : 0.022f);
            updateFootFriction(0);
            posed = true;
        } else if (!_isEatingAtBait) {
            if (_isWaiting) {
                // A resting boss counts its rest in calls.
                _idleTimer -= boss ? 1.0f : multiplier();
                if (_idleTimer <= 0) chooseIdleAction();
            } else if ((_awarenessLevel == 0 || _awareness == 2) && !_isEatingCarriedBait) {
                // A partly filled meter leaves the intent false, so a zombie that begins to notice
                // something stops and looks until the meter is full or empty again.
                _moveIntent = true;
            }
            updateVoice();
        } else {
            eatAtBait();
        }
        return true;
    }
    // Reached when the zombie has noticed its target and is not fleeing. The result goes straight
    // back to the tick, where false ends it.
    return runReactions();
}

// Step 22; false ends the tick.
bool Zombie::runReactions() {
    const float m = multiplier();
    if (_reactionPending && isBoss()) return runBossReaction();
    if (_reactionPending) {
        // Reactions 1 and 3 run on frame time. Reaction 2 walks, and its timer goes down in
        // arrive() instead. Reaction 0 has nothing to time and leaves through the default.
        switch (_reaction) {
        case 1:
            _reactionTimer -= m;
            break;
        case 3:
            _reactionTimer -= m;
            // A small upward push in each tick keeps a thrower in the air or water from sinking
            // while it waits for the throw to end.
            if (_isFlying || _isGliding || _inWater) addVelocity(0, 0.3f);
            break;
        case 2:
            _moveIntent = true;
            break;
        default:
            return true;
        }
        if (_reactionTimer > 0) return true;
        // endReaction() answers true when it has sent the zombie fleeing, and the tick then has to
        // end, hence the negation. When it answers false the reaction stays pending and the tick
        // goes on.
        return !endReaction();
    }
    chooseReaction();
    return startReaction();
}

// The end of a reaction: with reactions that end in flight the zombie
// flees (true: the tick ends).
bool Zombie::endReaction() {
    if (!DebugVariables::getInstance()->zombieReactionsEndInFlight) return false;
    _reactionPending = false;
    // Three in ten zombies of this evading kind will run past the target instead of away from it.
    if (_info && _info->evadeBehaviour == 1 && randomUnit() < 0.3f) _fleesPastTarget = true;
    // The stricter search goes first; the second call with true is the fallback when it finds no
    // escape point.
    if (!chooseEscapeTarget(false)) chooseEscapeTarget(true);
    return true;
}

void Zombie::chooseReaction() {
    const bool boss = isBoss();
    const float r = randomUnit();
    // The first draw gives 45 percent immediate flight, 45 percent a jump and 10 percent a short
    // retreat. The rules below then change the draw one after another, so their order counts and
    // the throw has the last word.
    int reaction = r < 0.45f ? 0 : r < 0.9f ? 1 : 2;
    if (zombieId() == (boss ? 560 : 160)) reaction = r < 0.7f ? 1 : 0;
    // Flyers keep a drawn jump three times in ten; with the plain draw that leaves 13.5 percent
    // jumps.
    if (_isFlyer && reaction == 1 && randomUnit() > 0.3f) reaction = 0;
    if (_levelHasWater) {
        // In water levels the zombie may hesitate before swimming off; walk() counts this delay in
        // seconds before it calls startSwimAway(). A jump clears the delay, and a short retreat
        // turns into flight.
        _escapeDelay = randomUnit() < 0.7f ? 0.0f : randomFloatBetween(0.1f, 0.5f);
        if (reaction == 1) _escapeDelay = 0;
        if (reaction == 2) reaction = 0;
    }
    const int level = _info ? _info->grade : 0;
    // After these three filters levels 1 and 2 no longer jump, and levels 1, 4, 5 and 6 no longer
    // step back. Level 3 can still do both.
    if (level == 2 && reaction == 1) reaction = 0;
    if (level == 1 && (reaction == 1 || reaction == 2)) reaction = 0;
    if (level >= 4 && level <= 6 && reaction == 2) reaction = 0;
    const bool throws = boss ? _hasThrowable && (zombieId() == 640 || zombieId() == 840) : _hasThrowable;
    if (throws) {
        // A thrower that can't see its target or still holds its fire flees instead. Step 35
        // brings it back later, once both have changed.
        if (!canSeeTarget() || _holdsFire) {
            reaction = 0;
        } else if (_mayJumpFirst && (_isFlyer || (!boss && _levelHasWater))) {
            // The flag is spent at the first chance, so a flyer, or an ordinary zombie in a water
            // level, gets this even draw between fleeing and throwing once, and throws directly
            // afterwards.
            _mayJumpFirst = false;
            reaction = randomUnit() < 0.5f ? 0 : 3;
        } else {
            reaction = 3;
        }
    }
    _reaction = reaction;
}

// Starts `_reaction`; false ends the tick.
bool Zombie::startReaction() {
    const float x = getPositionX();
    const bool boss = isBoss();
    switch (_reaction) {
    case 0:
        if (isSkillCapable()) {
            becomeWarLike();
            chaseTarget();
            break;
        }
        // Flight starts in this same tick. The flag is set first because endReaction() clears it
        // when it starts the flight; if reactions don't end in flight, it stays set and no new
        // reaction is chosen.
        _reactionPending = true;
        return !endReaction();
    case 1: {
        _jumping = true;
        _landed = false;
        // The jump speed is changed for this one jump and restored right after it, so the flyer's
        // value of 8 does not leak into later jumps.
        const float strength = _jumpSpeed;
        if (boss || !_levelHasWater || !_inWater) {
            _reactionTimer = 30;
            if (_isFlyer) _jumpSpeed = 8;
        } else {
            _reactionTimer = 9;
        }
        jump();
        _jumpSpeed = strength;
        break;
    }
    case 2:
        // Gives 2, 3 or 4, which arrive() counts down while the zombie is at its spot.
        _reactionTimer = std::floor(2 + 3 * randomUnit());
        // At most 30 points away from the target. That is less than the arrival radius of 35, so
        // the zombie usually counts as arrived at once and arrive() hands out the next spot.
        _moveTarget = gx::Vec2(_targetPosition.x <= x ? x - 30 * randomUnit() : x + 30 * randomUnit(), getPositionY());
        _moveMode = 3;
        _moveIntent = !_isEatingCarriedBait;
        break;
    case 4:
        useBossSkill();
        break;
    case 3:
        // The timer says how many frames the throw holds the zombie before runReactions() may end
        // the reaction. The time depends on the weapon kind and is set before the throw starts.
        switch (_throwWeaponKind) {
        case 2:
            _reactionTimer = 20;
            break;
        case 3:
        case 7:
            _reactionTimer = 1;
            break;
        case 4:
        case 6:
            _reactionTimer = 24;
            break;
        default:
            _reactionTimer = _throwsAfterRetreat ? 1.0f : 50.0f;
            break;
        }
        throwWeaponToPlayer();
        break;
    default:
        break;
    }
    // Set last for reactions that take time, so the next tick continues this one instead of
    // drawing again. A flight has already returned above.
    _reactionPending = true;
    return true;
}

// ------------------------------------------------------------- moving

// Steps 27 to 31; false ends the tick.
bool Zombie::moveTowardTarget(bool& posed, float& direction) {
    auto debug = DebugVariables::getInstance();
    const float m = multiplier();
    const float x = getPositionX();
    // How close counts as arrived. A walk to a bait needs 15, since the zombie has to stand right
    // at it.
    float radius = 35;
    if (!debug->zombiesWanderRandomly) {
        if (_moveMode == 4 && !_isSilent && std::fabs(x - _moveTarget.x) < 500) laughAtTarget(0.5f);
        if (_moveMode == 1) {
            radius = 15;
            if (_targetBait) {
                const gx::Vec2 bait = _targetBait->getPosition();
                // Follows a bait that has moved by more than 100 points and aims 10 short of it on
                // the zombie's side. From x 0, with the old goal at 290, a bait now at 450 moves
                // the goal to 440. Smaller shifts are ignored.
                if (std::fabs(bait.x - _moveTarget.x) > 100)
                    _moveTarget = gx::Vec2(x <= bait.x ? bait.x - 10 : bait.x + 10, bait.y);
            }
        }
    } else {
        // Wandering zombies forget why they walk, so reaching the goal leads to an idle action.
        _moveMode = 0;
    }
    if (std::fabs(x - _moveTarget.x) >= radius) {
        walk(posed, direction);
    } else {
        arrive(direction);
    }
    // 31. Paths.
    if (_isHopping) {
        // The hop runs at 3 per second and is over after a third of a second. Halfway through, the
        // hazard is told to drop, and at 1 the zombie leaves the level, so the tick ends before
        // more steps touch it.
        _hopProgress += 3 * (m / 60.0f);
        if (_hopProgress >= 0.5f && _linkedHazard) _linkedHazard->dropFlag = true;
        if (_hopProgress >= 1.0f) {
            escapeFromLevel();
            return false;
        }
        const float t = _hopProgress;
        // The control points bend the path: x has its last three at the goal and gets there early,
        // while y has its first three at the start and changes late. The zombie moves sideways
        // first and then up or down.
        setPositionWithBodies(gx::Vec2(cubicBezierValue(_hopStart.x, _hopTarget.x, _hopTarget.x, _hopTarget.x, t),
                                       cubicBezierValue(_hopStart.y, _hopStart.y, _hopStart.y, _hopTarget.y, t)));
    } else if (_isFlying || _isSwimmingAway) {
        followFlightPath(m / 60.0f);
    } else if (_isGliding) {
        glide();
    }
    return true;
}

bool Zombie::targetInMeleeReach() const {
    // A boss reaches as far as it is big.
    const float k = isBoss() ? _sizeFactor : 1.0f;
    const float dx = _targetPosition.x - getPositionX();
    // The target has to be in front, within 45 points sideways and 50 in height. A boss of size 2
    // reaches 90 and 100. A target at exactly the same x counts as out of reach.
    return ((!_facingRight && dx > -45 * k && dx < 0) || (_facingRight && dx > 0 && dx <= 45 * k)) &&
           std::fabs(_targetPosition.y - getPositionY()) <= 50 * k;
}

// Steps 28 and 29.
void Zombie::walk(bool& posed, float& direction) {
    auto debug = DebugVariables::getInstance();
    const float m = multiplier();
    const float x = getPositionX();
    const int id = zombieId();
    // 28.1 The walk ramp.
    const float fast = _randomPhase2 * 0.06f + debug->zombieAwarenessGain * 0.04f;
    const float slow = _randomPhase2 * 0.02f + debug->zombieAwarenessGain * 0.01f;
    const int fastFrom = isBoss() ? 600 : 200;
    // Low ids start slowly until the ramp passes 0.25 and then speed up; higher ids take the fast
    // step from the start.
    _walkRamp += id >= fastFrom || _walkRamp >= 0.25f ? fast : slow;
    // Calm zombies reach full walk within a few ticks, since the ramp is multiplied after the
    // step: with a fast step of 0.05 it goes 0.125, 0.44 and then the limit of 1.
    if (_awareness == 0) _walkRamp *= 2.5f;
    _walkRamp = std::min(1.0f, _walkRamp);
    // 28.2 Noise while scared.
    if (_awareness == 2 && GameState::getInstance()->isFrameInterval(10)) makeNoise(300);
    // 28.3 Melee.
    auto target = getTargetActor();
    if (isBoss()) {
        // A boss swings against its skill.
        if (!_meleeAttacking && targetInMeleeReach()) {
            // During reaction 4 the boss strikes while the timer still runs, and id 501 ends the
            // skill with the blow. Outside it the boss waits until the timer is over.
            if (_reaction == 4) {
                if (_reactionTimer > 0) {
                    performMeleeAttack(1);
                    if (id == 501) _reactionTimer = 0;
                }
            } else if (_reactionTimer <= 0) {
                performMeleeAttack(1);
            }
        }
    } else if (!_reactionPending && !_meleeAttacking && target && !target->_stunned && targetInMeleeReach()) {
        performMeleeAttack(1);
    }
    // 28.4 Direction.
    bool running = false;
    // A zombie stops to strike. With direction 0 there is no walking force and no turning, and the
    // speed below is left as it was.
    if (_meleeAttacking) {
        _moveIntent = false;
        direction = 0;
        _isRunning = false;
    } else {
        running = _awareness == 2 || _mustRunAway || (isBoss() && _awareness == 3);
        if (_linkedHazard && _linkedHazard->_behaviour != SharkSwimmer) {
            direction = 0;
        } else if (_moveTarget.x <= x) {
            setFacingDirection(false);
            direction = -1;
        } else {
            setFacingDirection(true);
            direction = 1;
        }
        const int level = _info ? _info->grade : 0;
        // Carrying a bait forces the run even when the zombie is not scared. The arms are held
        // about 25 above the forearms with a slight shake, and `posed` keeps step 34 from lowering
        // them.
        if (_isEatingBait) {
            // 28.6 A stolen bait is carried high, on the run.
            if (_armIK1 && _forearmSprite1)
                _armIK1->_target =
                    gx::Vec2(3 * (2 * randomUnit() - 1), _forearmSprite1->getPositionY() + 25 - 2 * randomUnit());
            if (_armIK2 && _forearmSprite2)
                _armIK2->_target =
                    gx::Vec2(3 * (2 * randomUnit() - 1), _forearmSprite2->getPositionY() + 25 - 2 * randomUnit());
            posed = true;
            running = true;
        }
        if (!running) {
            _speedFactor = (isBoss() ? bossWalkFactor(level) : zombieWalkFactor(level)) * _walkSpeed;
            _isRunning = false;
        } else {
            runClock();
            if (isBoss()) {
                startEatingCarriedBait();
                bossRunSpeed();
            } else {
                runSpeed(level);
            }
        }
    }
    // 29. Stuck tests and jumps.
    const bool facingLeft = !_facingRight;
    const bool dosedFree = _dartCount > 0 && !isObstacleAhead();
    // More than 5 points of progress the way it faces restarts the test. A drugged zombie with a
    // clear path is just slow, so it is not counted as stuck.
    if ((facingLeft && x - _facingChangeX < -5) || (!facingLeft && x - _facingChangeX > 5) || _meleeAttacking ||
        dosedFree) {
        _stuckFrames = 0;
        _facingChangeX = x;
    } else {
        _stuckFrames += m;
    }
    const bool targetAheadLeft = _moveTarget.x < x;
    const float ahead = facingLeft ? x - _moveTarget.x : _moveTarget.x - x;
    // The ground ahead as the level's action areas report it: a jump area
    // marks an obstacle (its side and the edge to clear), a cliff area a gap.
    const bool obstacleReason = _inJumpArea && (_jumpSide ? _moveTarget.x - x > 10 : x - _moveTarget.x > 10) &&
                                std::fabs(_jumpTarget.x - x) < _jumpTriggerDistance;
    // A gap is worth a jump only if the goal lies more than 200 points beyond the zombie on the
    // cliff's side, so it does not leap off for something close to the edge.
    const bool gapReason =
        _avoidsGaps == 0 && _atCliff && (_cliffSide ? _moveTarget.x - x > 200 : x - _moveTarget.x > 200);
    bool knockedOutTarget = false;
    if (target && target->_stunned && !_jumping) {
        const float tx = _targetPosition.x;
        knockedOutTarget = facingLeft ? (tx < x && x - tx <= 100) : (tx > x && tx - x <= 100);
    }
    // A scared zombie jumps after 5 blocked frames, without waiting for `_reactionFrames` like a
    // calm one.
    const bool scaredStuck = _stuckFrames > 5 && _awareness == 2 && ahead > 0 && isObstacleAhead();
    (void)targetAheadLeft;
    // A second, coarser test for flight: it wants 30 points of progress and allows about 100
    // frames. Hopping on the spot can pass the first test's patience, but not this one.
    if ((facingLeft && x - _fleeProgressX < -30) || (!facingLeft && x - _fleeProgressX > 30) || _meleeAttacking ||
        _reactionPending || dosedFree) {
        _fleeStuckFrames = 0;
        _fleeProgressX = x;
    } else if (_awareness == 2) {
        _fleeStuckFrames = int(float(_fleeStuckFrames) + m);
    }
    // The chosen way is blocked for good, so the zombie switches between running away and running
    // past the target, takes a new escape point and starts counting anew.
    if (_fleeStuckFrames > 100 && ahead > 0 && isObstacleAhead()) {
        _fleesPastTarget = !_fleesPastTarget;
        chooseEscapeTarget(true);
        _fleeStuckFrames = 0;
        _fleeProgressX = x;
    }
    if (_awareness == 2) {
        if (_escapeDelay > 0) {
            _escapeDelay -= 1.0f / 60.0f * m;
        } else if (!_isSwimmingAway) {
            startSwimAway();
        }
    }
    const bool reason = obstacleReason || gapReason || knockedOutTarget || scaredStuck;
    if (!_isSwimmingAway && (reason || _stuckFrames > _reactionFrames || _jumpRequested)) {
        _stuckFrames = 0;
        _facingChangeX = x;
        // With a known reason or a request the zombie jumps for certain. If it was merely slow to
        // get ahead, it jumps seven times in ten and otherwise picks an idle action.
        if (reason || _jumpRequested || randomUnit() < 0.7f) {
            if (!_jumping) {
                _jumping = true;
                _landed = false;
                // A gap needs a jump speed of 15, borrowed for this jump and given back below.
                const float strength = _jumpSpeed;
                if (gapReason) _jumpSpeed = 15;
                if (_canJump || isTouchingGround()) {
                    if (obstacleReason) {
                        tryFlyOverObstacle();
                        drawJumpTriggerDistance();
                    }
                    // The request is dropped only when the zombie may jump or stands on the
                    // ground, so one raised in mid-air stays for later.
                    _jumpRequested = false;
                }
                if (_hasJetpack) startJetpackBoost();
                jump();
                _jumpSpeed = strength;
            }
        } else {
            chooseIdleAction();
        }
    }
}

// The run clock of step 28.7.
void Zombie::runClock() {
    const float m = multiplier();
    if (_sleepDuration <= 60 && _bodyType == 38 && _airBubble) {
        // In the last 60 frames of its clock this body type blows up a bubble, but only deeper
        // than 80 below the surface. It grows by 0.02 per tick, reaching 0.8 after 40, and shrinks
        // five times as fast when the zombie comes up.
        const bool deep = getPositionY() < _waterSurfaceY - 80;
        if (deep) {
            if (!_airBubble->isVisible()) {
                _airBubble->setScale(0);
                _airBubble->setVisible(true);
            }
            _airBubble->setScale(std::min(0.8f, _airBubble->getScale() + 0.02f));
        } else if (_airBubble->isVisible()) {
            const float s = _airBubble->getScale() - 0.1f;
            if (s < 0) {
                _airBubble->setScale(0);
                _airBubble->setVisible(false);
            } else {
                _airBubble->setScale(s);
            }
        }
    }
    if (_sleepDuration <= 0) {
        // When the clock runs out, a thrower that has got 350 points from `_fleeTarget` stops
        // holding its fire, and step 35 can then turn it round. If it is too close, it goes on
        // fleeing and tries again at the next clock.
        const bool hold = _throwsAfterRetreat && _holdsFire && getPosition().distance(_fleeTarget) >= 350;
        const bool deepEnough = _bodyType != 38 || getPositionY() < _waterSurfaceY - 80;
        if (hold && deepEnough) {
            _holdsFire = false;
        } else {
            // Otherwise the end of the clock asks for a jump, which makes a running zombie hop now
            // and then. One body type is left out, another one among bosses.
            if (_bodyType != (isBoss() ? 59 : 34) && !_reactionPending) _jumpRequested = true;
            if (_info && _info->evadeBehaviour == 1 && !_fleesPastTarget) {
                _fleesPastTarget = true;
                chooseEscapeTarget(false);
            }
        }
        // The clock is set again whatever was decided, otherwise it would stay at zero and the
        // decision would be repeated in each tick.
        chooseSleepDuration();
    } else {
        _sleepDuration -= m;
    }
}

// The run speed of step 28.8.
void Zombie::runSpeed(int level) {
    const float m = multiplier();
    const float d = getPosition().distance(_targetPosition);
    ZombieRunParameters p = zombieRunParameters(level, zombieId(), _inWater, _armoured);
    _speedBonus = _jetpackThrust * 10 + _flightSpeedBoost;
    // Flyers get their own base and near values, spread a little by their random phase, but keep
    // the far values of their level or id.
    if (_isFlying) {
        p.base = 0.9f + 0.1f * _randomPhase;
        p.nearBoost = 0.75f + 0.1f * _randomPhase;
        p.nearDistance = 250;
    } else if (_isGliding) {
        // Writes to the stored run speed, not to a copy, so a glider slows by 5 percent per frame
        // for as long as it glides.
        _runSpeed *= std::pow(0.95f, m);
    }
    float speed = (_jetpackThrust + 1) * p.base * _runSpeed;
    // A close target makes the zombie faster, evenly with distance: a boost of 0.6 within 250
    // gives 1.6 at no distance, 1.3 at 125 and 1 at the edge.
    if (d < p.nearDistance) speed *= (p.nearBoost + 1) - p.nearBoost * d / p.nearDistance;
    if (p.strength > 0) {
        float strength = p.strength;
        if (_isFlying || _isGliding) strength *= 0.5f;
        // Far ahead the zombie slows down. With a strength of 0.4 beyond 550 over a span of 150, a
        // distance of 625 gives a factor of 0.8. A zombie that must run away gets at most a
        // quarter of the slowdown, here 0.9.
        if (d > p.farDistance) {
            float s = clamp01((d - p.farDistance) / p.span);
            if (_mustRunAway) s = std::min(s, 0.25f);
            speed *= 1 - strength * s;
        }
    }
    _speedFactor = speed;
    _isRunning = true;
}

// Step 30: the zombie reached `_moveTarget`.
void Zombie::arrive(float& direction) {
    direction = 0;
    const float x = getPositionX(), y = getPositionY();
    switch (_moveMode) {
    case 1:
        // The bait may be gone or taken by now; a failed arrival ends in an idle action so that
        // the zombie does not stay at the spot.
        if (!arriveAtBait()) chooseIdleAction();
        break;
    case 2: {
        _holeProgress = 0;
        if (_noticeMark) {
            _noticeMark->stopAllActions();
            _noticeMark->runAction(gx::Sequence::create(gx::DelayTime::create(0.5f),
                                                        gx::EaseBackIn::create(gx::ScaleTo::create(0.2f, 0)), nullptr));
        }
        for (b2Body* body : {_upperBody, _mainBody}) {
            if (!body) continue;
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
                // The filter is copied, changed and set again, which keeps its group index and
                // lets Box2D check the contacts anew. Both bodies and their fixtures need it, or
                // one part would still collide by the old rules while the zombie sinks.
                b2Filter filter = f->GetFilterData();
                filter.categoryBits = 0x0010;
                filter.maskBits = 0x6040;
                f->SetFilterData(filter);
            }
        }
        // Both flags are needed: behaviourDecision() tests for leaving inside its fleeing branch,
        // and that is where the sinking is done.
        _isFleeing = true;
        _isLeaving = true;
        if (!_isInBackContainer) {
            // The payload is a local, so it is valid just for the length of the dispatch call.
            ActorContainerSwitchEvent payload{shared_from_this(), 0};
            QMUtils::dispatchCustomEvent(eventName("EVENT_SWITCH_CONTAINER"), &payload);
        }
        break;
    }
    case 3:
        if (isBoss() && _reactionPending && _reaction == 4) {
            _reactionTimer -= multiplier();
        } else if (_reactionPending && _reaction == 2) {
            // Each tick at the spot counts the retreat down. With the target 200 or more away the
            // zombie shuffles to a new place up to 100 points to either side; with the target
            // closer the timer is cleared and runReactions() ends the reaction in the next tick.
            _reactionTimer -= multiplier();
            if (getPosition().distance(_targetPosition) >= 200)
                _moveTarget = gx::Vec2(x + 100 * (2 * randomUnit() - 1), y);
            else
                _reactionTimer = 0;
        }
        break;
    case 4:
        break;
    default:
        chooseIdleAction();
        break;
    }
}

// ------------------------------------------------------------- laugh

void Zombie::laughAtTarget(float volume) {
    // The flag makes the laugh a single event, so the tick can call this again and again for a
    // zombie that has fallen out or comes near its goal.
    if (_isSilent) return;
    _isSilent = true;
    makeFace(FaceTypes(12));
    showHeadForFace(FaceTypes(12));
    if (_info && !_info->laughSound.empty())
        SoundPlayer::getInstance()->playEffectAtPosition(_info->laughSound, getPosition(), volume);
}

// ----------------------------------------------------- linked hazards

void Zombie::linkHazard(const std::shared_ptr<LevelHazard>& hazard) {
    _linkedHazard = hazard;
    if (!hazard) return;
    hazard->setOwner(nullptr);
    hidePartsInHazard();
    // Starts at the opposite end from the goal that updateLinkedHazard() sets for the same side of
    // the surface, so the hazard glides into place instead of appearing there.
    _holdFactor = getPositionY() < _waterSurfaceY ? 0.0f : 1.0f;
    updateLinkedHazard();
}

void Zombie::updateLinkedHazard() {
    // Only the swimming kind is placed by its rider. Other hazards carry the zombie in step 25,
    // and moving them here would work against that.
    if (!_linkedHazard || _linkedHazard->_behaviour != SharkSwimmer) return;
    if (_inSpawnHole)
        _linkedHazard->setBodyPosition(getPosition());
    else
        _linkedHazard->clearCarried();
    float goal;
    if (getPositionY() < _waterSurfaceY) {
        hidePartsInHazard();
        goal = 1;
    } else {
        showPartsAfterHazard();
        goal = 0;
    }
    // Covers a quarter of the way per call, from 0 above the surface to 1 below it.
    _holdFactor += (goal - _holdFactor) * 0.25f;
    const float h = _holdFactor;
    // At 0 the hazard is held 50 above the zombie, at 1 it lies 10 below it, and at 0.5 it is 20
    // above, so it passes smoothly from one place to the other when the surface is crossed.
    _linkedHazard->placeAt(gx::Vec2(getPositionX(), getPositionY() + 50 * (1 - h) - 10 * h));
}

void Zombie::hidePartsInHazard() {
    // The flag lets the updates call this in each tick and ties the showing to an earlier hiding,
    // so parts hidden for another reason are not brought back.
    if (_partsHidden) return;
    _partsHidden = true;
    for (const auto& part : {_forearmSprite2, _thighSprite2, _shinSprite2})
        if (part) part->setVisible(false);
}

void Zombie::showPartsAfterHazard() {
    if (!_partsHidden) return;
    _partsHidden = false;
    for (const auto& part : {_forearmSprite2, _thighSprite2, _shinSprite2})
        if (part) part->setVisible(true);
}

void Zombie::linkedHazardReleased(const std::shared_ptr<LevelHazard>& hazard) {
    // A release from a hazard the zombie no longer rides is ignored, otherwise it would lose its
    // present one.
    if (!hazard || hazard != _linkedHazard) return;
    if (hazard->launchesRider) {
        _jumping = true;
        _landed = false;
        // On a hazard the zombie has no ground under it, so the permission to jump is given by
        // hand. The jump comes before the link is dropped.
        _canJump = true;
        jump();
    }
    unlinkHazard();
}

void Zombie::wasCaught() {
    if (_challengeIndicator) removeChallengeIndicator();
}
