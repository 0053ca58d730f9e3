/*
 * Gives a humanoid actor a gun to hold, aim, fire, switch and reload, and tests what stands in
 * front of its barrel. aim() turns an angle into a hold position and rotation, eases the weapon
 * towards them and hands its grips to the arm IK. The ray casts run from update() read that hold
 * pose and leave barrelBlockedDepth, which the following aim() uses to pull the gun back from an
 * obstacle. Weapon events are heard from init() until death or destruction.
 */
#include "game/world/actors/HumanoidWithGuns.h"

#include "engine/base/EventCustom.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/scene/ActionManager.h"
#include "game/world/actors/AnimationPoint.h"
#include "game/world/actors/Weapon.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/level/CustomObstacle.h"
#include "game/world/level/LevelGround.h"
#include "game/world/actors/ActorBodyPart.h"
#include "game/world/objects/LevelObjects.h"
#include "game/catalogues/equipment/WeaponStateInfo.h"
#include "game/world/zombies/IKSystem.h"

#include <cmath>

namespace {
constexpr float kDeg = float(M_PI / 180.0);

// The pointer must have been stored as a gx::Node*, as init() does, because reinterpret_cast
// adjusts no address between base and derived types.
gx::Node* humanoidWithGunsBodyNode(b2Fixture* fixture) {
    return reinterpret_cast<gx::Node*>(fixture->GetBody()->GetUserData().pointer);
}
} // namespace

// Box2D calls this for fixtures along the ray, in no promised order. Returning the fraction
// shortens the ray to this hit, while returning 1 carries on without recording the fixture. An
// accepted hit overwrites the one before it, and fixture is what callers test to learn whether
// anything was hit.
float RayCastCallback::ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) {
    gx::Node* u = humanoidWithGunsBodyNode(f);
    if (!u) return 1;
    auto count = [&] {
        fixture = f;
        point = p;
        normal = n;
        fraction = fr;
        return fr;
    };
    if (auto* part = dynamic_cast<ActorBodyPart*>(u)) {
        const auto a = part->getActor();
        // A part whose actor is gone does not count.
        if (!a) return 1;
        // With a living owner object, the shooter, actors of its kind and the dead let the ray
        // through. Once the owner has expired there is no kind to compare, so kind 1 is passed
        // over instead and the dead flag is not consulted.
        if (const auto o = owner.lock()) {
            if (a == o || a->_actorKind == o->_actorKind) return 1;
            return a->_dead ? 1 : count();
        }
        return a->_actorKind == 1 ? 1 : count();
    }
    if (dynamic_cast<GraphicItem*>(u)) return 1;
    if (dynamic_cast<SceneryItem*>(u)) return count();
    if (dynamic_cast<Bullet*>(u)) return 1;
    if (dynamic_cast<CustomObstacle*>(u) || dynamic_cast<LevelGround*>(u)) return count();
    return 1;
}

// The listeners go before the weapon because their handlers hold a raw this and some of them use
// the weapon.
HumanoidWithGuns::~HumanoidWithGuns() {
    while (!weaponEventListeners.empty()) weaponEventListeners.pop_back();
    weapon.reset();
}

// Needs the actor to be owned by a shared_ptr already, since the body parts take
// shared_from_this(). A false return can leave the setup half done, for example with listeners
// registered but no hand points.
bool HumanoidWithGuns::init() {
    if (!Humanoid::init()) return false;
    currentWeaponKickBackAmount = 0;
    barrelBlockedDepth = 0;
    // Differs from the holster id -2, so a first switchWeapon(-2) is not dismissed as a switch to
    // the weapon already held.
    currentWeaponId = -3;
    laserRangeMax = laserLength = 60;
    weapon = Weapon::create();
    if (!weapon) return false;
    weapon->setPosition(16, 15);
    if (_frontLayer) _frontLayer->addChild(weapon.get(), 3);
    // The events carry no sender: every gun holder hears every weapon. The
    // handlers capture this object; the handles go with it.
    weaponEventListeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("EVENT_LAST_BULLET_FIRED", [this] { lastBulletFired(); }));
    weaponEventListeners.push_back(QMUtils::addCustomEventListenerCallWithVoid("EVENT_ONE_BULLET_ADDED_TO_WEAPON",
                                                                               [this] { oneBulletAddedToWeapon(); }));
    weaponEventListeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("EVENT_WEAPON_LOADED", [this] { weaponLoaded(); }));
    weaponEventListeners.push_back(
        QMUtils::addCustomEventListenerCallWithEventCustom("EVENT_WEAPON_FIRED", [this](gx::EventCustom* e) {
            auto* value = static_cast<gx::Value*>(e->getUserData());
            // An event without user data is passed on as -1.
            onWeaponFired(value ? value->asInt() : -1);
        }));
    for (int i = 0; i < 2; ++i) {
        auto point = AnimationPoint::create(gx::Vec2(0, 0), false, i == 0 ? 0.0f : 0.5f);
        if (!point) return false;
        // Positions, key times and flags are parallel lists with one entry per key. The first and
        // last positions match, so the path ends where it began.
        point->setPositions({gx::Vec2(16, 12), gx::Vec2(0, -5), gx::Vec2(16, 12)});
        point->setKeyTimes({0, 0.5f, 1});
        point->setKeyFlags({false, false, false});
        addChild(point.get());
        point->setPosition(0, -5);
        (i == 0 ? _handPoint1 : _handPoint2) = point;
    }
    if (_mainBody && _upperBody) {
        auto self = std::static_pointer_cast<Actor>(shared_from_this());
        // The main body's sprite is the actor itself, which the part reaches
        // through its weak actor link: holding it strongly here would make the
        // actor own itself through its parts and never be freed.
        auto main = ActorBodyPart::create(self, _mainBody, nullptr);
        auto upper =
            ActorBodyPart::createWithPartId(self, _upperBody, _mainBody, _frontLayer, ActorBodyPart::kUpperBody);
        for (const auto& part : {main, upper}) {
            if (!part) continue;
            _bodyParts.push_back(part);
            // This raw pointer keeps nothing alive; _bodyParts owns the part. The cast to
            // gx::Node* comes first so that the address is the one humanoidWithGunsBodyNode()
            // reads back.
            part->_body->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(part.get()));
        }
    }
    aimChecksEnabled = true;
    return true;
}

void HumanoidWithGuns::update(float dt) {
    Humanoid::update(dt);
    if (aimChecksEnabled) runAimChecks();
}

// Works from gunHoldPosition and gunHoldRotation, the pose being aimed for, not from the eased
// position of the drawn weapon. An early return leaves the previous results in place.
void HumanoidWithGuns::runAimChecks() {
    if (!_world || !weapon || _world->IsLocked()) return;
    const gx::Vec2 pos = getPosition();
    const float r = _frontLayer ? _frontLayer->getRotation() : 0;
    const float upperHeight = _bodyBaseY;
    const gx::Vec2 o = _facingRight ? gx::Vec2(pos.x + gunHoldPosition.x, pos.y + gunHoldPosition.y + upperHeight)
                                    : gx::Vec2(pos.x - gunHoldPosition.x, pos.y + gunHoldPosition.y + upperHeight);
    // Node rotation runs clockwise and cos/sin counterclockwise, hence the minus sign; facing left
    // mirrors the angle. A hold rotation of 330 with r at 0 gives 30 degrees facing right and 150
    // facing left, both pointing upwards.
    const float beta = _facingRight ? -(gunHoldRotation + r) * kDeg : -(180 - gunHoldRotation - r) * kDeg;
    const gx::Vec2 d(std::cos(beta), std::sin(beta));
    const float length = weapon->getMuzzlePosition().x + 8;
    const gx::Vec2 m = o + d * length;
    // The ray starts up to 15 units behind the hold point, back towards the body, so an obstacle
    // already between body and gun is still met. A hold point 20 ahead of the actor gives 15; one
    // behind it gives 0.
    float b = 0;
    if (_facingRight && o.x > pos.x) b = std::min(o.x - pos.x, 15.0f);
    if (!_facingRight && o.x < pos.x) b = std::min(pos.x - o.x, 15.0f);
    const gx::Vec2 s = o - d * b;
    barrelHitKind = 0;
    bool blocked = false;
    // Box2D asserts on a ray of zero length.
    if ((m - s).lengthSquared() > 0) {
        RayCastCallback barrel(weak_from_this());
        // The physics world uses one metre for 32 scene units.
        _world->RayCast(&barrel, b2Vec2(s.x / 32, s.y / 32), b2Vec2(m.x / 32, m.y / 32));
        if (barrel.fixture) {
            barrelHitKind = targetKindForFixture(barrel.fixture);
            blocked = barrelHitKind == 1 || barrelHitKind == 3 || barrelHitKind == 4;
            // The depth is the part of the ray beyond the hit: a 60 unit ray stopped at fraction
            // 0.75 leaves 15.
            if (blocked) barrelBlockedDepth = (m - s).length() * (1 - barrel.fraction);
        }
    }
    if (!blocked) barrelBlockedDepth = 0;
    weapon->laserShown = !blocked;

    if (!laserSightOn || blocked) {
        weapon->laserShown = false;
        laserLength = barrelHitKind == 4 ? 60 : laserRangeMax;
        return;
    }
    const gx::Vec2 muzzle = weapon->getMuzzlePositionInNode(this);
    const gx::Vec2 p =
        _facingRight ? gx::Vec2(pos.x + muzzle.x, pos.y + muzzle.y) : gx::Vec2(pos.x - muzzle.x, pos.y + muzzle.y);
    // Unlike the barrel test, the laser follows the weapon's current eased rotation, so it starts
    // and points where the gun is drawn.
    const float sDeg = _facingRight ? weapon->getRotation() + r : 180 - weapon->getRotation() - r;
    const gx::Vec2 e = p + gx::Vec2(std::cos(sDeg * kDeg), -std::sin(sDeg * kDeg)) * 600.0f;
    RayCastCallback laser(weak_from_this());
    _world->RayCast(&laser, b2Vec2(p.x / 32, p.y / 32), b2Vec2(e.x / 32, e.y / 32));
    if (laser.fixture) {
        const float distance = (gx::Vec2(laser.point.x * 32, laser.point.y * 32) - p).length();
        // laserLength is kept between 60 and laserRangeMax, with 60 winning if the maximum is
        // lower. The drawn beam takes the unclamped distance in steps of 50, so 300 units give 6
        // and a miss over the full 600 gives 12.
        laserLength = std::max(60.0f, std::min(distance, laserRangeMax));
        weapon->setLaserLength(distance / 50);
        weapon->showLaserDot();
    } else {
        laserLength = laserRangeMax;
        weapon->setLaserLength(12);
        weapon->hideLaserDot();
    }
    // Overrides the measured length only; the beam drawn above keeps its own.
    if ((gunHoldRotation > 120 && gunHoldRotation < 270) || weapon->isLoading()) laserLength = 60;
}

// Stores the hold pose and returns its rotation. The angle is counterclockwise, so 30 facing right
// and 150 facing left both give 330 when r is 0. Facing left, 200 gives 380 and wraps to 20.
float HumanoidWithGuns::aimArm(float angle) {
    const float r = _frontLayer ? _frontLayer->getRotation() : 0;
    float rho;
    if (_facingRight) {
        rho = 360 - angle - r;
    } else {
        rho = angle + 180 - r;
        if (rho > 360) rho -= 360;
    }
    // The aim as a fraction of a full counterclockwise turn: 330 gives 30/360, about 0.083.
    const float q = (360 - rho) / 360;
    const gx::Vec2 sh = frontShoulderRestPosition;
    const float twoPi = float(2 * M_PI);
    gx::Vec2 h;
    // The hand moves on an ellipse, set back a tenth of a turn and narrower behind the shoulder
    // and below it. A q of 0.05 becomes -0.05, wraps to 0.95 and picks radii 18 and 36.
    if (_bodyType == 10) {
        float p = q - 0.1f;
        if (p < 0) p += 1;
        const float rx = (p > 0.25f && p < 0.75f) ? 10.8f : 18.0f;
        const float ry = p > 0.5f ? 36.0f : 60.0f;
        h = sh + gx::Vec2(rx * std::cos(twoPi * p), ry * std::sin(twoPi * p));
    } else if (_bodyType == 9) {
        // The set-back grows with the tilt of the front layer and stops growing at 10 degrees: a
        // tilt of 5 gives 0.1375.
        const float u = std::fabs(r) / 10;
        const float shift = u > 1 ? 0.175f : 0.1f + 0.075f * u;
        float p = q - shift;
        if (p < 0) p += 1;
        const float fx = (p > 0.25f && p < 0.75f) ? 0.6f : 1.0f;
        const float fy = p > 0.5f ? 0.6f : 1.0f;
        const bool tesla = weapon && weapon->currentKind == 7;
        const float rx = (tesla ? 28.0f : 20.0f) * fx;
        // The negative radius for kind 7 flips the vertical motion, so the hand drops where it
        // would otherwise rise.
        const float ry = (tesla ? -10.0f : 16.0f) * fy;
        h = sh + gx::Vec2(rx * std::cos(twoPi * p), ry * std::sin(twoPi * p));
    } else {
        h = sh + gx::Vec2(std::cos(twoPi * q), std::sin(twoPi * q)) * 20.0f;
    }
    gunHoldPosition = h;
    gunHoldRotation = rho;
    return rho;
}

// An angle of -1 means no aim. Each branch picks a target, a rotation and an easing mode, and the
// code after them moves the weapon one step that way, so this has to be called repeatedly to reach
// the pose.
void HumanoidWithGuns::aim(float angle) {
    if (!weapon) return;
    const float o = _spriteOffsetYFromRunning;
    const float k = currentWeaponKickBackAmount;
    const float d = barrelBlockedDepth;
    laserSightOn = false;
    _rotationOffsetF *= 0.8f;
    gx::Vec2 target;
    float h;
    gx::Vec2 offset;
    bool smoothed;
    const gx::Vec2 rest = weapon->holdOffset;
    const float restRotation = weapon->holdRotation;
    // Loading leaves the stored hold pose untouched, so the barrel test goes on using the last
    // one.
    if (weapon->isLoading()) {
        target = rest;
        h = restRotation;
        smoothed = false;
    } else if (_meleeAttacking) {
        if (angle != -1) {
            aimArm(angle);
        } else {
            gunHoldPosition = gx::Vec2(rest.x, rest.y + 0.5f * o);
            gunHoldRotation = restRotation - 2 * o;
        }
        target = gx::Vec2(10, 0.5f * o + (_bodyType == 9 ? 5 : 10));
        h = -2 * o - 60;
        smoothed = true;
    } else if (angle != -1) {
        const float rho = aimArm(angle);
        target = gunHoldPosition;
        h = rho;
        // Points backwards along the barrel. With k at 4, d at 10 and rho at 330, the push is 9
        // units, about (-7.8, -4.5).
        offset = gx::Vec2(-std::cos(rho * kDeg) * (k + 0.5f * d), std::sin(rho * kDeg) * (k + 0.5f * d));
        _rotationOffsetF = 10 * std::sin(rho * kDeg);
        laserSightOn = true;
        smoothed = false;
    } else {
        if (_bodyType == 9) {
            gunHoldPosition = gx::Vec2(rest.x, rest.y + 0.5f * o);
            gunHoldRotation = restRotation - 2 * o;
        } else {
            gunHoldPosition = gx::Vec2(14, 0.5f * o + 15);
            gunHoldRotation = -2 * o - 58;
        }
        target = gunHoldPosition;
        h = gunHoldRotation;
        offset = gx::Vec2(-0.18f * std::cos(h * kDeg) * d, 0.18f * std::sin(h * kDeg) * d);
        smoothed = true;
    }
    // Keeps nearby directions numerically close, so easing takes the short way round. From 350
    // towards 10 the goal becomes 370 and the gun turns through 360 instead of spinning back.
    if (h <= 90) h += 360;
    // The smoothed factor rises with the frame multiplier: 0.2 at 1, about 0.45 at 2. Unsmoothed
    // poses close half the gap per call.
    const float factor = smoothed ? std::pow(0.2f, 1.0f / FPSManager::getInstance()->getFrameMultiplier()) : 0.5f;
    gunRotation += factor * (h - gunRotation);
    const gx::Vec2 g = weapon->getPosition();
    // The offset is added to a position that already contains earlier offsets, so a constant one
    // settles at offset divided by factor. A blocked depth of 10 gives 5 per call at factor 0.5
    // and ends 10 units back.
    weapon->setPosition(offset.x + g.x + factor * (target.x - g.x), offset.y + g.y + factor * (target.y - g.y));
    weapon->setPosition(weapon->getPosition() +
                        gx::Vec2(-0.1f * o, 0.1f * _spriteOffsetYFromJumpingAndLanding - 5 * _upperBodyScaleOffset));
    weapon->setRotation(gunRotation);
    // Grip points are read after the weapon has its final position and rotation, otherwise the
    // hands would trail it by a call.
    if (_frontLayer) {
        if (_armIK1) _armIK1->_target = weapon->getFrontGripPoint(_frontLayer.get());
        if (_armIK2) _armIK2->_target = weapon->getRearGripPoint(_frontLayer.get());
    }
}

// False means nothing changed: no weapon, the same id, or a weapon that refuses to switch. An
// unknown id still returns true and is remembered, so asking for it again returns false.
bool HumanoidWithGuns::switchWeapon(int id) {
    if (!weapon || id == currentWeaponId || !weapon->canSwitch()) return false;
    weapon->breakOffLoading();
    currentWeaponId = id;
    weapon->setVisible(true);
    // Holstering returns before setWeapon(), so the weapon object is only hidden and not given a
    // new kind.
    if (id == -2) {
        isHolstered = true;
        laserRangeMax = 60;
        if (_frontLayer && weapon->getParent() == _frontLayer.get()) _frontLayer->reorderChild(weapon.get(), 3);
        weapon->setVisible(false);
        return true;
    }
    isHolstered = false;
    if (!weapon->setWeapon(id)) {
        // An unknown kind shows nothing to fire with.
        weapon->setVisible(false);
        return true;
    }
    laserRangeMax = weapon->laserMaxDistance;
    if (_frontLayer && weapon->getParent() == _frontLayer.get()) _frontLayer->reorderChild(weapon.get(), 3);
    // Both values are set because aim() eases gunRotation and writes it over the weapon's own
    // rotation. From this low, tilted start the new gun swings up into its hold.
    weapon->setRotation(370);
    gunRotation = 370;
    weapon->setPosition(5, 0);
    return true;
}

void HumanoidWithGuns::shoot() {
    if (!weapon || isHolstered || _meleeAttacking || weapon->isCurrentKindUnavailable()) return;
    // Results of 0 and above count as a pull; -2 takes the same path as EVENT_LAST_BULLET_FIRED;
    // other negative results do nothing.
    const int r = weapon->pullTrigger(quickShot);
    if (r >= 0)
        triggerPulled();
    else if (r == -2)
        lastBulletFired();
}

void HumanoidWithGuns::addAmmo(int id, int amount) {
    if (weapon) weapon->addAmmo(id, amount);
}

void HumanoidWithGuns::setAmmo(int id, int amount) {
    if (weapon) weapon->setAmmo(id, amount);
}

void HumanoidWithGuns::weaponLoaded() {
    if (weapon) weapon->finishLoading();
}

void HumanoidWithGuns::showNextProjectile() {
    if (weapon) weapon->showNextProjectile();
}

void HumanoidWithGuns::restartWeaponReload() {
    if (weapon) weapon->restartReload();
}

// The kind check ignores a call that arrives after the actor has changed to another weapon.
void HumanoidWithGuns::reloadHarpoon(int kind) {
    if (weapon && weapon->currentKind == kind) weapon->restartReload();
}

void HumanoidWithGuns::harpoonReturned(int kind) {
    if (weapon && weapon->currentKind == kind && weapon->shotPending) weapon->showNextProjectile();
}

void HumanoidWithGuns::completeHarpoonReload() {
    if (weapon && weapon->currentState) weapon->currentState->cooldownRemaining = 0;
}

// Both results are in the parent's coordinates; without a weapon the actor's own position stands
// in.
gx::Vec2 HumanoidWithGuns::getGunPointInParent() const {
    return weapon ? weapon->getForwardPointInNode(const_cast<gx::Node*>(getParent())) : getPosition();
}

float HumanoidWithGuns::getWeaponRangeFactor() const {
    return weapon ? weapon->aimGuideHorizontalFactor : 1;
}
float HumanoidWithGuns::getWeaponRangeThreshold() const {
    return weapon ? weapon->aimGuideVerticalFactor : 1;
}

// Tags are single bits, so one mask can name several. Tag 16 is looked up on the upper arm sprite
// and the others on the actor: a mask of 20 clears 4 here and 16 on the arm.
void HumanoidWithGuns::stopActionsWithTags(int mask) {
    Humanoid::stopActionsWithTags(mask);
    gx::ActionManager* manager = getActionManager();
    if (!manager) return;
    for (int tag : {4, 8, 16}) {
        if (!(mask & tag)) continue;
        if (tag == 16) {
            if (_upperArmSprite1) manager->removeAllActionsByTag(tag, _upperArmSprite1.get());
        } else {
            manager->removeAllActionsByTag(tag, this);
        }
    }
}

// The mask names what survives: 4 keeps tag 4 and removes 8 and 16.
void HumanoidWithGuns::stopActionsExceptTags(int mask) {
    Humanoid::stopActionsExceptTags(mask);
    gx::ActionManager* manager = getActionManager();
    if (!manager) return;
    for (int tag : {4, 8, 16}) {
        if (mask & tag) continue;
        if (tag == 16) {
            if (_upperArmSprite1) manager->removeAllActionsByTag(tag, _upperArmSprite1.get());
        } else {
            manager->removeAllActionsByTag(tag, this);
        }
    }
}

void HumanoidWithGuns::meleeAttackFinished() {
    if (weapon) weapon->shootingPauseForTime(0.15f);
    Humanoid::meleeAttackFinished();
}

// Tweens deliver their values by key. The kick-back amount stored here is what the next aim()
// turns into a backward push.
void HumanoidWithGuns::updateTweenAction(float value, const std::string& key) {
    Humanoid::updateTweenAction(value, key);
    if (key == "upperBodyRotationFromShooting")
        _rotationOffsetG = value;
    else if (key == "currentWeaponKickBackAmount")
        currentWeaponKickBackAmount = value;
}

// The _dead check makes a repeated call harmless and has to precede the base call. Dropping the
// listeners stops a dead actor reacting to weapon events.
void HumanoidWithGuns::actorDied() {
    if (_dead) return;
    aimChecksEnabled = false;
    stopActionByTag(16384);
    while (!weaponEventListeners.empty()) weaponEventListeners.pop_back();
    Humanoid::actorDied();
}

void HumanoidWithGuns::jointDestroyed(b2Joint* joint) {
    Humanoid::jointDestroyed(joint);
    // Box2D frees the joint after this notice, so a kept pointer would dangle.
    if (joint && joint == ropeJoint) ropeJoint = nullptr;
}
