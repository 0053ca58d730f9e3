// Hits, damage and capture; escape, removal and clean-up; arm poses.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTween.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/world/actors/AnimationPoint.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/stage/HealthBar.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/zombies/IKSystem.h"
#include "game/world/zombies/Zombie.h"
#include "game/world/zombies/ZombieHead.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

// Tags of the tilt tweens.
constexpr int kHitTiltTag = 1;
// setArmPose starts the eating tilt under this tag, and becomeRagdoll stops it by the tag before
// easing the same value to zero. Without that, two tweens would write one property at once.
constexpr int kEatingTiltTag = 35000;

// Adds to the velocity the body already has, so a hit changes the current motion instead of
// replacing it. Null and static bodies are left alone, which lets callers pass ragdoll parts that
// may not exist.
void addVelocityTo(b2Body* body, const b2Vec2& dv, float spin = 0) {
    if (!body || body->GetType() == b2_staticBody) return;
    const b2Vec2 v = body->GetLinearVelocity() + dv;
    body->SetLinearVelocity(v);
    const float w = body->GetAngularVelocity() + spin;
    body->SetAngularVelocity(w);
    if (v.LengthSquared() > 0 || w != 0) body->SetAwake(true);
}

} // namespace

// ------------------------------------------------------------- armour

void Zombie::armourPointsChanged(int removed) {
    Humanoid::armourPointsChanged(removed);
    // Five score points for each armour point removed: a hit that takes 3 gives 15. Each call
    // overwrites the value, so it holds the latest hit and not a sum.
    _armorScore = int(std::round(float(removed) * 5.0f));
    if (_head) _head->applyPendingHatFrame();
    if (_healthBar) {
        _healthBar->setHitPoints(_armour);
        if (_armour < 1) {
            _healthBar->removeBar();
            _healthBar.reset();
        }
    }
    // From here on the armour is gone. Body type 41 also loses its engine loop, and the handle is
    // dropped with it, so stopFlightLoops finds nothing left to stop.
    if (_armour < 1) {
        _armPoseTimer = 0;
        if (_bodyType == 41 && _engineSound) {
            _engineSound->stop();
            _engineSound.reset();
        }
    }
}

// ------------------------------------------------------------- damage

void Zombie::damageDone(int damage) {
    // A zombie already at zero takes no more damage, so the events below go out for the hit that
    // finishes it but not for later ones.
    if (_hitPoints <= 0) return;
    Humanoid::damageDone(damage);
    keepToughness();
    if (isBoss()) {
        QMUtils::dispatchCustomEvent(eventName("BOSS_GET_HIT"), this);
        // The sum gives the hit points before this hit, and a split comes when the hit crosses a
        // multiple of 40. From 85 a hit of 10 leaves 75: 85 / 40 is 2 and 75 / 40 is 1, so it
        // splits. From 75 down to 65 both give 1 and nothing happens. One hit that crosses several
        // multiples still counts as one split.
        if (zombieId() == 700 && _hitPoints / 40 != (_hitPoints + damage) / 40) {
            ++_splitCount;
            // The event goes out 0.1 s later, when the boss may already be gone; the weak pointer
            // lets the callback skip it then, without keeping the boss alive.
            std::weak_ptr<Actor> weak = shared_from_this();
            runAction(gx::Sequence::create(gx::DelayTime::create(0.1f), gx::CallFunc::create([weak] {
                                               auto self = std::static_pointer_cast<Zombie>(weak.lock());
                                               if (self)
                                                   QMUtils::dispatchCustomEvent(self->eventName("BOSS_SPLIT"),
                                                                                self.get());
                                           }),
                                           nullptr));
        }
        if (zombieId() == 881 && _hitPoints <= 0) {
            auto parent = _parentBoss.lock();
            if (!parent || parent->_splitPieces.empty()) return;
            // Holds this piece until the event has gone out: the parent's list owns it, and
            // erasing it there could otherwise destroy it in the middle of this method.
            auto self = std::static_pointer_cast<Zombie>(shared_from_this());
            parent->removeSplitPiece(this);
            QMUtils::dispatchCustomEvent(eventName("BOSS_VIEW"), self.get());
        }
    }
    // The throw is requested from a scheduled callback and not inside the damage call. Tick and
    // hit points form the key, so two hits in the same tick that leave different hit points get
    // separate requests.
    if (zombieId() == 580) {
        std::weak_ptr<Actor> weak = shared_from_this();
        scheduleOnce(
            [weak](float) {
                if (auto self = std::static_pointer_cast<Zombie>(weak.lock())) self->requestPoisonThrow();
            },
            0, "request_poison_throw_" + std::to_string(_ticks) + "_" + std::to_string(_hitPoints));
    }
}

void Zombie::requestPoisonThrow() {
    // Static because the event carries its address: the pointer stays valid after this method
    // returns.
    static int kPoisonForFirstZombie = 24;
    QMUtils::dispatchCustomEvent("EVENT_PLAYER_THROW_BAIT", &kPoisonForFirstZombie);
}

// ---------------------------------------------------------- knock-back

void Zombie::knockedBackByHit() {
    // The first call plays a short timed face; the second sets the head that stays once that face
    // has run out.
    makeFace(FaceTypes(8));
    showHeadForFace(FaceTypes(9));
    const bool right = _facingRight;
    // Mirrors the horizontal speeds and the spin, so the numbers below read as for a zombie facing
    // right.
    const float s = right ? 1.0f : -1.0f;
    // Kind 0 throws the body backwards while the shins swing forward and the forearms trail;
    // facing right, the body gains -10 across, 2 up and a spin of 10. Kind 1 is the opposite, a
    // push forward with the shins left behind. Other kinds only push the body forward, without
    // spin or limb movement.
    if (_lastHitKind == 0) {
        addVelocityTo(_mainBody, b2Vec2(-10 * s, 2), 10 * s);
        for (b2Body* b : {_ragdollShin1, _ragdollShin2}) addVelocityTo(b, b2Vec2(10 * s, 5));
        for (b2Body* b : {_ragdollForearm1, _ragdollForearm2}) addVelocityTo(b, b2Vec2(-20 * s, 2));
    } else if (_lastHitKind == 1) {
        addVelocityTo(_mainBody, b2Vec2(10 * s, 2), -7 * s);
        for (b2Body* b : {_ragdollShin1, _ragdollShin2}) addVelocityTo(b, b2Vec2(-10 * s, 0));
        for (b2Body* b : {_ragdollForearm1, _ragdollForearm2}) addVelocityTo(b, b2Vec2(10 * s, 10));
    } else {
        addVelocityTo(_mainBody, b2Vec2(10 * s, 2));
    }
}

// ------------------------------------------------------------ going limp

void Zombie::becomeRagdoll() {
    // Body type 37 may have its shin sprite hidden. It is shown just while the base class makes
    // the body limp, then hidden again, so the base class works on a visible shin and the look
    // does not change.
    const bool hiddenFoot = _bodyType == 37 && _shinSprite1 && !_shinSprite1->isVisible();
    if (hiddenFoot) _shinSprite1->setVisible(true);
    Humanoid::becomeRagdoll();
    if (hiddenFoot) _shinSprite1->setVisible(false);
    removeMarks();
    if (_lastHitKind == 0) {
        stopActionByTag(kHitTiltTag);
        // Starts from the present angle, so the upper body eases upright in 0.15 s without a jump,
        // whatever tilt the hit had reached.
        auto* tilt = gx::ActionTween::create(0.15f, "upperBodyRotationFromHit", _upperBodyRotationFromHit, 0);
        tilt->setTag(kHitTiltTag);
        runAction(tilt);
    }
    stopActionByTag(kEatingTiltTag);
    runAction(gx::ActionTween::create(0.15f, "upperBodyRotationFromEating", _upperBodyRotationFromEating, 0));
}

// ---------------------------------------------------------------- catches

void Zombie::harpoonHit(gx::Vec2 point, const std::shared_ptr<Bullet>& bullet, int mode) {
    // The harpoon's own rule takes the hit points; the catch follows when
    // none are left.
    const bool alive = _hitPoints > 0;
    Humanoid::harpoonHit(point, bullet, mode);
    // A zombie that was alive and still has hit points is only wounded, and nothing more happens.
    // One that came in at zero, as from knockOutSplitPieces, goes on to the catch.
    if (alive && _hitPoints > 0) return;
    // The catch runs once: a second harpoon must not report it to the challenges again.
    if (_harpoonCaught) return;
    // Mode 1 is kept as kind 1 and other modes as kind 0; knockedBackByHit and becomeRagdoll read
    // it later to choose the direction and the tilt.
    _lastHitKind = mode == 1 ? 1 : 0;
    if (_linkedHazard) {
        // The hazard is told first, because unlinkHazard drops the pointer.
        _linkedHazard->ownerCaught();
        unlinkHazard();
    }
    if (_airBubble) _airBubble->setVisible(false);
    _isHopping = false;
    // Caught, it flies no more (see captured()).
    stopFlightGear(true, false);
    _isFlying = _isGliding = false;
    dropGearWhenDown();
    foldWings();
    removeMarks();
    makeNoise(300);
    playScaredVoice();
    _harpoonCaught = true;
    reportCatchToChallenges();
}

// There are two outcomes. An ordinary zombie, or a boss without hit points, is finished here: zero
// hit points, immobilized, catch reported. A boss with hit points left is only held and stunned,
// keeps its hazard and reports no catch.
void Zombie::captured() {
    keepToughness();
    if (!isBoss() || _hitPoints < 1) {
        _hitPoints = 0;
        if (_linkedHazard) {
            _linkedHazard->ownerCaught();
            // A sleeping or electrocuted owner does not free the hazard; it is told of the catch
            // and unlinked all the same.
            if (!_isAsleep && !_electrocuted) _linkedHazard->freeFromOwner();
            unlinkHazard();
        }
        _isHopping = false;
        if (_airBubble) _airBubble->setVisible(false);
        // Held, it flies no more: a flight left standing would start a
        // jetpack's gear (and its engine loop) again on the next tick.
        stopFlightGear(true, false);
        _isFlying = _isGliding = false;
        dropGearWhenDown();
        foldWings();
        _immobilized = true;
        if (_isAsleep) {
            makeFace(FaceTypes(13));
            showHeadForFace(FaceTypes(13));
        } else if (_frozen) {
            // A frozen zombie gets the head alone, with no timed face before it.
            showHeadForFace(FaceTypes(8));
        } else {
            makeFace(FaceTypes(8));
            showHeadForFace(FaceTypes(9));
        }
        reportCatchToChallenges();
        return;
    }
    stopFlightGear(true, false);
    dropGearWhenDown();
    if (_groundedRecently && _mainBody && _world) {
        // Box2D cannot change a body's type inside a step.
        std::weak_ptr<Actor> weak = shared_from_this();
        // The change waits until the step is over, and by then the zombie or its body may be gone,
        // so both are checked again. Once static, the body is skipped by addVelocityTo.
        ActorPhysics::runAfterStep(_world, [weak] {
            auto self = std::static_pointer_cast<Zombie>(weak.lock());
            if (self && self->_mainBody) self->_mainBody->SetType(b2_staticBody);
        });
    }
    _awareness = 0;
    makeFace(FaceTypes(_isAsleep ? 13 : 8));
    showHeadForFace(FaceTypes(_isAsleep ? 13 : 9));
    // Recovery time is in seconds and the stun in frames, at 60 a second: 2.5 s gives 150. A stun
    // already running is not extended by another catch.
    if (_stunFrames <= 0 && _info) _stunFrames = int(_info->bossRecoveryTime * 60);
    // The hazard stays linked and is only halted, since this boss will recover.
    if (_linkedHazard) _linkedHazard->_halted = true;
}

void Zombie::dropGearWhenDown() {
    // Does nothing while hit points remain, so captured() can call it for a boss that is merely
    // stunned.
    if (_hitPoints >= 1) return;
    if (_surfboard) {
        _surfboard->throwAway();
        _surfboard.reset();
    }
    if (_balloon) {
        _balloon->releaseFromZombie();
        _balloon.reset();
        // The hand that held the balloon needs its empty picture, and body type 59 has one of its
        // own.
        setSpriteFrameByName(_forearmSprite2, _bodyType == 59 ? "boss_18_arm_normal.png" : "zombie_18_arm_normal.png");
        // Without the balloon there is no flight. harpoonHit and captured() have cleared these
        // flags before they call, so this part matters for a call made while still in the air.
        if (_isFlying || _isGliding) {
            _isFlying = _isGliding = false;
            stopFlightGear(false, false);
        }
    }
    if (_umbrella) {
        _umbrella->stopAllActions();
        // Unlike the surfboard and the balloon, the umbrella is kept and only hidden; the flag
        // tells that it is lost.
        _umbrellaLost = true;
        _umbrella->setVisible(false);
        // Boss 16 opens its own hand: the zombie's picture is not among a
        // boss level's sheets.
        setSpriteFrameByName(_forearmSprite2, _bodyType == 57 ? "boss_16_arm_normal.png" : "zombie_16_arm_normal.png");
    }
}

// The arm sprites come back as the wings are hidden, so the zombie is not left without either.
void Zombie::foldWings() {
    if (!_wingsOpen) return;
    for (const auto& wing : {_wingLeft, _wingRight, _wingsClosed})
        if (wing) wing->setVisible(false);
    for (const auto& part : {_upperArmSprite1, _upperArmSprite2, _forearmSprite1, _forearmSprite2})
        if (part) part->setVisible(true);
    _wingsBroken = true;
}

// Call the hazard's own methods before this, as the pointer is gone afterwards. A zombie without a
// record, or whose record does not allow the skill, then picks an escape target, which may claim a
// hole.
void Zombie::unlinkHazard() {
    _linkedHazard.reset();
    showPartsAfterHazard();
    if (!(_info && _info->skillAllowed)) chooseEscapeTarget(true);
}

// One catch can count for several challenges: by size, by weapon and by the equipment that
// disabled the zombie. Calling the indicator handover twice does no harm, because the first call
// empties the pointer.
void Zombie::reportCatchToChallenges() {
    auto data = GameData::getInstance();
    if (_info && _info->isSmallZombie) {
        if (data->isSmallZombiesChallengeRunning()) handChallengeIndicatorToFront();
        data->addChallengeProgress(1, 7, 0);
    } else if (_info && _info->isBigZombie) {
        if (data->isBigZombiesChallengeRunning()) handChallengeIndicatorToFront();
        data->addChallengeProgress(1, 8, 0);
    }
    if (data->isWeaponChallengeRunning() && _challengeEquipment == _disablingEquipment) handChallengeIndicatorToFront();
    // Equipment ids become challenge subtypes, and the numbers do not match throughout: 7 becomes
    // 6, 8 becomes 9, 18 becomes 7 and 19 becomes 8. Other equipment leaves -1, and no progress is
    // added for it.
    int subType = -1;
    switch (_disablingEquipment) {
    case 4:
        subType = 4;
        break;
    case 5:
        subType = 5;
        break;
    case 7:
        subType = 6;
        break;
    case 8:
        subType = 9;
        break;
    case 18:
        subType = 7;
        break;
    case 19:
        subType = 8;
        break;
    default:
        break;
    }
    if (subType >= 0) data->addChallengeProgress(1, 5, subType);
}

void Zombie::showHeadForFace(FaceTypes face) {
    if (_head) _head->showHeadForFace(int(face));
}

void Zombie::makeFace(FaceTypes face) {
    if (_head) _head->makeFace(int(face));
}

// -------------------------------------------------------- challenge pointer

void Zombie::activateChallengeIndicator(bool instant) {
    if (!_challengeIndicator) return;
    _challengeIndicator->setVisible(true);
    _challengeIndicator->animateIn();
    _challengeIndicator->activate(instant);
}

void Zombie::deactivateChallengeIndicator(bool instant) {
    if (!_challengeIndicator) return;
    _challengeIndicator->setVisible(true);
    _challengeIndicator->animateIn();
    _challengeIndicator->deactivate(instant);
}

// The indicator is active just while the selected weapon is the one this zombie's challenge asks
// for.
void Zombie::refreshChallengeIndicator() {
    if (!_hasChallengeIndicator) return;
    if (GameState::getInstance()->currentWeaponId == _challengeEquipment)
        activateChallengeIndicator(false);
    else
        deactivateChallengeIndicator(false);
}

// After the handover the front layer has the indicator and the zombie has none, so removeFromLevel
// cannot hide it when the zombie goes.
void Zombie::handChallengeIndicatorToFront() {
    if (!_challengeIndicator) return;
    activateChallengeIndicator(false);
    if (auto front = FrontGraphicsHolder::getInstance()) front->registerChallengeIndicator(_challengeIndicator);
    _challengeIndicator.reset();
}

// Gives the indicator to the caller as it is, without the hiding that removeChallengeIndicator
// does.
std::shared_ptr<gx::Node> Zombie::takeChallengeIndicator() {
    auto taken = _challengeIndicator;
    _challengeIndicator.reset();
    return taken;
}

void Zombie::removeChallengeIndicator() {
    if (!_challengeIndicator) return;
    _challengeIndicator->hideAndRemoveIcon();
    _challengeIndicator.reset();
}

void Zombie::linkedEquipmentWasMadeIneffective(int) {
    if (!_challengeIndicator || _indicatorRemovalScheduled) return;
    // Set before the triple catch test, so if that challenge is running at the first call, later
    // calls will not schedule a removal either.
    _indicatorRemovalScheduled = true;
    if (GameData::getInstance()->isTripleCatchChallengeRunning()) return;
    scheduleOnce([this](float) { removeChallengeIndicator(); }, 0.1f, "remove_challenge_indicator");
}

void Zombie::nailedToGround() {
    auto data = GameData::getInstance();
    if (data->isNailChallengeRunning()) handChallengeIndicatorToFront();
    data->addChallengeProgress(1, 10, 0);
}

void Zombie::headshotReceived() {
    auto data = GameData::getInstance();
    if (data->isHeadshotsChallengeRunning()) handChallengeIndicatorToFront();
    data->addChallengeProgress(1, 3, 0);
}

void Zombie::armorKnockedOff() {
    if (GameData::getInstance()->isArmorsChallengeRunning()) handChallengeIndicatorToFront();
    // This changes the gameplay record and not just this zombie, so a head built from the record
    // later has no armour.
    if (_info) _info->armorType = 0;
}

void Zombie::hitAboveHelmet() {
    if (zombieId() != 380) return;
    GameData::getInstance()->addDoneFlag("jjdibdsf23");
    // Together with bodyHitCounted this counts the body hits since the last hit above the helmet:
    // two body hits give 2, then a hit up here sets it back to 0. Both count for zombie 380 only.
    if (_miscData) _miscData->zombieCounter = 0;
}

void Zombie::bodyHitCounted() {
    if (zombieId() != 380) return;
    if (_miscData) _miscData->zombieCounter += 1;
}

// ------------------------------------------------------------ split pieces

void Zombie::addSplitPiece(const std::shared_ptr<Zombie>& piece) {
    if (!piece) return;
    _splitPieces.push_back(piece);
    // The boss owns its pieces through the list, while a piece refers back weakly, so the two do
    // not keep each other alive.
    piece->_parentBoss = std::static_pointer_cast<Zombie>(shared_from_this());
}

// Compares by address and does nothing for a piece not in the list. Erasing may release the last
// owner, so a caller that still needs the piece must hold it.
void Zombie::removeSplitPiece(const Zombie* piece) {
    _splitPieces.erase(std::remove_if(_splitPieces.begin(), _splitPieces.end(),
                                      [piece](const std::shared_ptr<Zombie>& p) { return p.get() == piece; }),
                       _splitPieces.end());
}

void Zombie::knockOutSplitPieces() {
    // A copy: a piece's catch may change the list.
    const auto pieces = _splitPieces;
    for (const auto& piece : pieces) {
        if (!piece || piece->_hitPoints <= 0 || piece->_dead || piece->_readyForRemoval) continue;
        // Zeroed first, so harpoonHit sees a piece that was not alive and goes straight on to the
        // catch instead of treating it as a wound.
        piece->_hitPoints = 0;
        piece->harpoonHit(piece->getPosition(), nullptr, 2);
    }
}

// --------------------------------------------------- escape and removal

void Zombie::escapeFromLevel() {
    // Bosses, sleepers, dummies and zombies that are caught, dead or still in a spawn hole cannot
    // escape. The flag set below makes a second call harmless.
    if (_dead || _harpooned || _immobilized || _isAsleep || _isDummy || _inSpawnHole || _hasEscaped || isBoss()) return;
    _hasEscaped = true;
    finishEatenBait();
    // An escaping zombie may still have hit points, and dropGearWhenDown would then do nothing, so
    // its gear is removed here directly.
    if (_surfboard) {
        _surfboard->removeNow();
        _surfboard.reset();
    }
    if (_balloon) {
        _balloon->removeNow();
        _balloon.reset();
    }
    removeFromLevel();
}

void Zombie::removeFromLevel() {
    // Keeps the zombie alive to the end of the method, even if the base class's removal lets go of
    // its last other owner.
    auto self = shared_from_this();
    if (_isPlutonium) {
        const int theme = _levelInfo ? _levelInfo->theme : 0;
        // A stunned plutonium zombie counts as a catch, and one that is not stunned as an escape.
        // Equipment 7 and 19 are left out of the report here.
        if (_plutoniumStunned) {
            if (_disablingEquipment != 7 && _disablingEquipment != 19) reportCatchToChallenges();
        } else {
            trackPlutoniumZombieEscaped(theme);
        }
    }
    // The rope goes only while the zombie and its joint are still there.
    if (_harpoon && _activeRope && !_dead) {
        destroyRope(_activeRope);
        _activeRope = nullptr;
        _harpoonRoped = false;
    }
    if (_linkedHazard) {
        _linkedHazard->freeFromOwner();
        unlinkHazard();
    }
    removeChallengeIndicator();
    Humanoid::removeFromLevel();
    stopFlightGear(true, false);
    if (_healthBar) {
        _healthBar->removeBar();
        _healthBar.reset();
    }
    removeMarks();
    if (_loopSound) {
        _loopSound->stop();
        _loopSound.reset();
    }
    // Unlinking may have taken a new hole: it is given up last.
    releaseEscapePlace();
}

void Zombie::cleanUp() {
    while (!_actionAreas.empty()) _actionAreas.pop_back();
    while (!_hidingSpots.empty()) _hidingSpots.pop_back();
    while (!_flyAwayPlaces.empty()) _flyAwayPlaces.pop_back();
    while (!_landingAreas.empty()) _landingAreas.pop_back();
    // Delayed work, such as a pending indicator removal, must not run on a zombie whose parts are
    // being taken away.
    unscheduleAllCallbacks();
    removeMarks();
    removeChallengeIndicator();
    Humanoid::cleanUpBeforeExit();
    unschedule("melee_delayed_recovery");
    if (_loopSound) {
        _loopSound->stop();
        _loopSound.reset();
    }
    stopFlightLoops();
}

// A loop nobody holds can never be stopped: a zombie still flying (or
// swimming away) when its scene ends stops its jetpack, torpedo or propeller
// loop itself.
void Zombie::stopFlightLoops() {
    // Goes through the addresses of the members, so that reset empties the members themselves and
    // not copies of them.
    for (auto* loop : {&_engineSound, &_propellerSound}) {
        if (!*loop) continue;
        (*loop)->stop();
        loop->reset();
    }
}

// --------------------------------------------------------------- arm poses

void Zombie::setArmPose(int pose) {
    // With randomUnit between 0 and 1 this gives 60 to 80, so zombies do not change pose in step.
    // It is set before the early returns, so a zombie eating bait in place gets a new wait too.
    _armPoseTimer = std::floor(60 + 20 * randomUnit());
    if (_isEatingBait && !_isEatingCarriedBait) return;
    // A fresh random number from -1 to 1 at each use, so both arms and both axes vary separately.
    auto s = [] { return 2 * randomUnit() - 1; };
    // A swimmer's arms go to its hand points with a high smoothing ratio and no waiting time. Body
    // type 41 is left out while it has its armour and takes the ordinary poses.
    if (_isSwimmingAway && !(_bodyType == 41 && _armoured)) {
        for (const auto& ik : {_armIK1, _armIK2})
            if (ik) ik->smoothingRatio = 0.5f;
        if (_armIK1 && _handPoint1) _armIK1->_target = _handPoint1->getPosition();
        if (_armIK2 && _handPoint2) _armIK2->_target = _handPoint2->getPosition();
        _armPoseTimer = 0;
        return;
    }
    const bool boss = isBoss();
    if (pose == 1) {
        // Scaled by wakefulness, so a drowsy zombie moves its arms more slowly: at 0.5 the range
        // 0.1 to 0.2 becomes 0.05 to 0.1.
        if (_armIK1) _armIK1->smoothingRatio = (0.1f + 0.1f * randomUnit()) * _wakefulness;
        if (_armIK2) _armIK2->smoothingRatio = (0.1f + 0.1f * randomUnit()) * _wakefulness;
        auto y = [](const std::shared_ptr<gx::Sprite>& part) { return part ? part->getPositionY() : 0.0f; };
        const float k = boss ? 2.0f : 1.0f;
        // Running arms trail behind, around x -25; otherwise they reach forward, around 70. A boss
        // doubles both the distances and the random spread, so it reaches 140, give or take 10.
        if (_isRunning) {
            if (_armIK1)
                _armIK1->_target =
                    gx::Vec2(-25 * k + 10 * k * s(), y(_forearmSprite1) + 10 * k * s() - 15 * k * randomUnit());
            if (_armIK2)
                _armIK2->_target =
                    gx::Vec2(-25 * k + 10 * k * s(), y(_forearmSprite2) + 10 * k * s() - 15 * k * randomUnit());
        } else {
            if (_armIK1) _armIK1->_target = gx::Vec2(70 * k + 5 * k * s(), y(_upperArmSprite1) + 10 * k * s());
            if (_armIK2) _armIK2->_target = gx::Vec2(70 * k + 5 * k * s(), y(_upperArmSprite2) + 10 * k * s());
        }
        // Kinds with their own look.
        const int id = zombieId();
        const float reach = boss ? 140.0f : 70.0f;
        auto forward = [&](const std::shared_ptr<IKSystem>& ik, const std::shared_ptr<gx::Sprite>& shoulder, float at) {
            if (ik) ik->_target = gx::Vec2(at + 5 * k * s(), y(shoulder) + 10 * k * s());
        };
        auto back = [&](const std::shared_ptr<IKSystem>& ik, const std::shared_ptr<gx::Sprite>& forearm, float at) {
            if (ik) ik->_target = gx::Vec2(at + 10 * k * s(), y(forearm) + 10 * k * s() - 15 * k * randomUnit());
        };
        // Overrides the targets set above; kinds not listed, and 1080 when it is not running, keep
        // them.
        switch (id) {
        case 380:
        case 460:
        case 480:
            // Arms forward even on the run.
            forward(_armIK1, _upperArmSprite1, 70);
            forward(_armIK2, _upperArmSprite2, 70);
            break;
        case 400:
        case 800:
            // The far hand holds the umbrella up front.
            if (_isRunning) back(_armIK1, _forearmSprite1, -25 * k);
            forward(_armIK2, _upperArmSprite2, reach);
            break;
        case 780:
        case 860:
        case 880: {
            // Kind 880 holds its arms closer when it is not running, at 90; on the run it reaches
            // 140 like the other two.
            const float at = id == 880 && !_isRunning ? 90.0f : 140.0f;
            forward(_armIK1, _upperArmSprite1, at);
            forward(_armIK2, _upperArmSprite2, at);
            break;
        }
        case 1080:
            if (_isRunning) {
                back(_armIK1, _forearmSprite1, -35);
                back(_armIK2, _forearmSprite2, -35);
            }
            break;
        case 3002:
        case 3003:
            // Hands low, below the forearms.
            for (const auto& pair :
                 {std::make_pair(_armIK1, _forearmSprite1), std::make_pair(_armIK2, _forearmSprite2)})
                if (pair.first) pair.first->_target = gx::Vec2(10 + 5 * s(), y(pair.second) - 20 + 5 * s());
            break;
        default:
            break;
        }
        // Comes after the kinds so that it wins over them: an arm with something to throw is drawn
        // in close, to x 5 to 10.
        if (_hasThrowable && _armIK1) _armIK1->_target = gx::Vec2(5 + 5 * randomUnit(), y(_upperArmSprite1) + 10 * s());
        // The arm on the balloon follows its target more slowly than a free arm.
        if ((zombieId() == 440 || zombieId() == 840) && _balloon && _armIK2) _armIK2->smoothingRatio = 0.075f;
        return;
    }
    // Every pose other than 1 is a bite. The old tilt is stopped first, then the upper body leans
    // to 15 in 0.25 s and returns in 0.35 s, starting from its present angle so that quick bites
    // join smoothly.
    stopActionByTag(kEatingTiltTag);
    auto* tilt = gx::Sequence::create(
        gx::EaseSineInOut::create(
            gx::ActionTween::create(0.25f, "upperBodyRotationFromEating", _upperBodyRotationFromEating, 15)),
        gx::EaseSineInOut::create(gx::ActionTween::create(0.35f, "upperBodyRotationFromEating", 15, 0)), nullptr);
    tilt->setTag(kEatingTiltTag);
    runAction(tilt);
    for (const auto& ik : {_armIK1, _armIK2})
        if (ik) ik->smoothingRatio = 0.1f;
    const float reach = _bodyType == 1 ? 25.0f : isBoss() ? 60.0f : 30.0f;
    // The target is measured from where the forearm is now, forward and half as far up: (30, 15)
    // for an ordinary zombie, (60, 30) for a boss.
    if (_armIK1 && _forearmSprite1) _armIK1->_target = _forearmSprite1->getPosition() + gx::Vec2(reach, reach * 0.5f);
    if (_armIK2 && _forearmSprite2)
        _armIK2->_target = pose == 3 ? gx::Vec2(30, _forearmSprite2->getPositionY() + 10)
                                     : _forearmSprite2->getPosition() + gx::Vec2(reach, reach * 0.5f);
    // The flag flips at each bite, so the voice is heard on every second one.
    if (!_skipNextEatVoice) {
        static const char* const kFiles[] = {"vo_zombie_eat_01.aifc",  "vo_zombie_eat_02.aifc", "vo_zombie_eat_03.aifc",
                                             "vo_zombie_eat_04.aifc",  "vo_zombie_eat_05.aifc", "vo_zombie_eat_06.aifc",
                                             "vo_zombie_eat_burb.aifc"};
        const float r = randomUnit();
        // The first six sounds have 15% each and the last one the remaining 10%. For example, 0.5
        // lies between 0.45 and 0.6 and picks index 3.
        const int i = r < 0.15f ? 0 : r < 0.3f ? 1 : r < 0.45f ? 2 : r < 0.6f ? 3 : r < 0.75f ? 4 : r < 0.9f ? 5 : 6;
        SoundPlayer::getInstance()->playPositionalEffect(kFiles[i], getPosition(), 0.5f);
        _skipNextEatVoice = true;
    } else {
        _skipNextEatVoice = false;
    }
}
