// The boss's side of the tick: chasing, waking from a stun, the skill
// reaction, speeds, and boss 4 healing on the bait it carries.

#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/zombies/IKSystem.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

// Timers lowered by this value follow the frame multiplier, while rechargeBossSkill and the
// recharge in hazardSkill drop by 1 a call, so the two kinds drift apart when it is not 1.
float frameMultiplier() {
    return FPSManager::getInstance()->getFrameMultiplier();
}

} // namespace

void Zombie::chaseTarget() {
    _moveIntent = !_isEatingCarriedBait;
    _moveTarget = _targetPosition;
    _moveMode = 6;
}

// These ids have _moveIntent forced on during the skill. Of the others, runBossReaction stops 541
// and leaves the rest as they were.
bool Zombie::chargesDuringSkill() const {
    const int id = zombieId();
    return id == 501 || id == 521 || id == 700 || id == 701 || id == 881;
}

void Zombie::fetchBaitForBoss() {
    if (!_targetBait) {
        // The event carries a pointer, so the number is static and stays valid after this function
        // returns.
        static int kBaitForBossFour = 25;
        QMUtils::dispatchCustomEvent("EVENT_PLAYER_THROW_BAIT", &kBaitForBossFour);
    }
    // The level may have handed one over during the post.
    if (_targetBait) {
        _isEatingBait = true;
        _eatenBait = _targetBait;
        _eatenBait->markTaken();
    }
}

void Zombie::wakeUpBoss() {
    if (zombieId() == 560 && !_eatenBait) fetchBaitForBoss();
    _immobilized = false;
    _captureHandled = false;
    _isAsleep = false;
    _wakefulness = 1.0f;
    _dartCount = 0;
    // Whatever held the boss lets go.
    _carrier.reset();
    _carrierBody = nullptr;
    if (_mainBody && _world) {
        // Box2D does not allow a body's type to change during a step. The change then waits until
        // the step is over, when the boss or its body may be gone, hence the weak pointer and the
        // second test.
        if (_world->IsLocked()) {
            std::weak_ptr<Actor> weak = shared_from_this();
            ActorPhysics::runAfterStep(_world, [weak] {
                auto self = weak.lock();
                if (self && self->_mainBody) self->_mainBody->SetType(b2_dynamicBody);
            });
        } else {
            _mainBody->SetType(b2_dynamicBody);
        }
    }
    if (isSkillCapable()) {
        becomeWarLike();
        chaseTarget();
    } else {
        becomeScared();
    }
    becomeWarLike();
    if (_linkedHazard) _linkedHazard->_halted = false;
}

// A skill-capable boss gets true in every case. For the others the result is true until the timer
// runs out in reactions 0 to 4, and from then on the opposite of what endReaction returns.
bool Zombie::runBossReaction() {
    const float m = frameMultiplier();
    const bool skilled = isSkillCapable();
    switch (_reaction) {
    case 0:
    case 2:
        _moveIntent = !_isEatingCarriedBait;
        _reactionTimer -= m;
        break;
    case 1:
        _reactionTimer -= m;
        break;
    case 3:
        _reactionTimer -= m;
        if (_isFlying || _isGliding) addVelocity(0, 0.3f);
        break;
    case 4:
        // This case does not lower the timer itself. rechargeBossSkill or hazardSkill has to do
        // it, or the skill would not end.
        if (_reactionTimer > 0) {
            if (chargesDuringSkill())
                _moveIntent = true;
            else if (zombieId() == 541)
                _moveIntent = false;
            return true;
        }
        if (!skilled) return !endReaction();
        // Called again on each tick of the pause: the first call ends the skill, the later ones
        // count _skillPause down.
        skillReactionRanOut();
        return true;
    default:
        return true;
    }
    if (_reactionTimer > 0) return true;
    if (!skilled) return !endReaction();
    if (_skillReady) {
        useBossSkill();
    } else {
        becomeWarLike();
        chaseTarget();
    }
    return true;
}

void Zombie::hazardSkill() {
    const float m = frameMultiplier();
    // The recharge runs at any distance, but the skill becomes ready only while fleeing.
    _skillRecharge -= 1;
    if (_skillRecharge <= 0 && _isFleeing) {
        _skillReady = true;
        _skillActive = false;
    }
    // Out of range this returns before the timers below, so a running skill is frozen until the
    // target is within 356 again.
    if (!_isFleeing || getPosition().distance(_targetPosition) >= 356) return;
    if (_skillReady) useBossSkill();
    if (!_skillActive) return;
    _reactionTimer -= m;
    if (_reactionTimer <= 0) {
        _skillActive = false;
        _skillPause = (_info ? _info->bossCooldown : 0) * 60;
        return;
    }
    _skillPause -= m;
    if (_skillPause <= 0) {
        _reactionPending = false;
        _reaction = 0;
    }
}

void Zombie::bossRunSpeed() {
    const float m = frameMultiplier();
    const int id = zombieId();
    const float d = getPosition().distance(_targetPosition);
    _speedBonus = _jetpackThrust * 10 + _flightSpeedBoost;
    float base, nearBoost, nearDistance;
    if (_isFlying) {
        base = 0.9f + 0.1f * _randomPhase;
        nearBoost = 0.75f + 0.1f * _randomPhase;
        nearDistance = 250;
    } else {
        base = id == 560 ? 1.1f : id == 600 ? 1.5f : id == 700 ? 1.1f : id == 701 ? 1.2f : 1.0f;
        // The skill changes the pace on the ground only: 521 slows to 0.7 and 501 speeds up to
        // 1.5.
        if (_reaction == 4 && _reactionTimer > 0) {
            if (id == 521) base = 0.7f;
            if (id == 501) base = 1.5f;
        }
        nearBoost = 0.5f;
        nearDistance = 300;
        // This shrinks the stored _runSpeed itself, so the loss adds up from call to call. The
        // power keeps it even across frame rates: two calls at 1 and one call at 2 both leave
        // 0.9025 of it.
        if (_isGliding) _runSpeed *= std::pow(0.95f, m);
    }
    float speed = (_jetpackThrust + 1) * base * _runSpeed;
    // A boss without a skill runs faster as the target gets near. On the ground the factor is 1.5
    // at distance 0, 1.25 at 150 and 1 at 300, so there is no jump at the edge.
    if (!isSkillCapable() && d < nearDistance) speed *= (nearBoost + 1) - nearBoost * d / nearDistance;
    const ZombieRunParameters p = zombieRunParameters(_info ? _info->grade : 0, id, _inWater, _armoured);
    if (p.strength > 0 && d > p.farDistance) {
        float strength = p.strength;
        if (_isFlying || _isGliding) strength *= 0.5f;
        // The slowdown grows from nothing at farDistance to full strength one span further. With
        // strength 0.4, farDistance 500 and span 200, a distance of 600 gives s = 0.5 and 0.8 of
        // the speed. Under _mustRunAway s stops at 0.25, so 0.9 is left.
        float s = std::max(0.0f, std::min(1.0f, (d - p.farDistance) / p.span));
        if (_mustRunAway) s = std::min(s, 0.25f);
        speed *= 1 - strength * s;
    }
    _speedFactor = speed;
    _isRunning = true;
}

void Zombie::startEatingCarriedBait() {
    if (zombieId() != 560 || _isEatingCarriedBait || !_eatenBait || _linkedHazard || _moveMode != 4) return;
    // Eating starts beyond 440 but stops below 400; the gap keeps the boss from switching back and
    // forth at one distance.
    if (getPosition().distance(_targetPosition) <= 440 || _hitPoints >= _maxHitPoints) return;
    if (_immobilized || _electrocuted || _harpooned || _dead || _isLeaving || _isAsleep) return;
    _eatenBait->setLocalZOrder(100);
    _isEatingAtBait = true;
    _isEatingCarriedBait = true;
    _moveIntent = false;
    _healTimer = 1.0f;
}

void Zombie::holdCarriedBaitInHand() {
    if (!_eatenBait || !_eatenBait->_body || !getParent()) return;
    std::shared_ptr<gx::Sprite> hand = _forearmSprite1;
    if (!hand) return;
    const gx::Vec2 at = QMUtils::convertBetween(hand.get(), gx::Vec2(15, 20), getParent());
    b2Body* body = _eatenBait->_body;
    // Box2D also forbids moving a body during a step, so that call is skipped then. The division
    // by 32 turns points into physics units, 320 points being 10 units.
    if (!body->GetWorld()->IsLocked()) body->SetTransform(b2Vec2(at.x / 32, at.y / 32), body->GetAngle());
    // Clearing the speed keeps the bait from falling out of the hand between calls.
    body->SetLinearVelocity(b2Vec2(0, 0));
}

void Zombie::stopEatingCarriedBait() {
    _isEatingCarriedBait = false;
    _moveIntent = true;
    _isEatingAtBait = false;
    _healTimer = 0;
    // The bait goes back just behind the boss and stays in _eatenBait, so a later meal can use it
    // again.
    if (_eatenBait) _eatenBait->setLocalZOrder(getLocalZOrder() - 1);
}

void Zombie::eatCarriedBait(float dt) {
    const float m = frameMultiplier();
    makeFace(FaceTypes(3));
    // Despite its name, this timer only renews the arm pose, about every 40 ticks.
    if (_eatingVoiceTimer <= 0) {
        _eatingVoiceTimer = 40;
        setArmPose(3);
    } else {
        _eatingVoiceTimer -= m;
    }
    if (_healTimer <= 0) {
        _healTimer = 1.0f;
        // From 39 of 40 this gives 41, which the test below brings back to 40 before it ends the
        // meal.
        _hitPoints += 2;
        QMUtils::dispatchCustomEvent(eventName("BOSS_GET_HIT"), this);
        if (_hitPoints >= _maxHitPoints) {
            _hitPoints = _maxHitPoints;
            stopEatingCarriedBait();
            return;
        }
    } else {
        _healTimer -= m * dt;
    }
    if (getPosition().distance(_targetPosition) < 400) stopEatingCarriedBait();
}
