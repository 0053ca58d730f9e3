// Zombies fight back: a melee swing at a target in front of them and a throw
// of the weapon they hold (or a boss's own projectile) at the player. Both
// are short poses of tweened values; the hit and the release come from a
// callback in the middle of the pose. The level launches the projectile
// from the "THROW_WEAPON" event.

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTween.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/ui/widgets/DataNode.h"
#include "game/world/zombies/IKSystem.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <cstdlib>

namespace {

// Tags of the melee and throw poses and the mask a new pose stops.
constexpr int kPoseTag = 8192;
// The mask contains the 8192 bit of kPoseTag, so a new pose also stops one still running. A
// stopped sequence never reaches its remaining callbacks.
constexpr int kPoseStopMask = 0x2E40;

// The key is matched as text at run time, so a misspelt one still compiles.
gx::ActionTween* tween(float seconds, const char* key, float from, float to) {
    return gx::ActionTween::create(seconds, key, from, to);
}

// One arm value of a pose: to the first target, a pause, to the second,
// then to the third (an optional callback between the second and third).
gx::Sequence* armTrack(const char* key, float start, float first, float second, float third,
                       gx::FiniteTimeAction* between = nullptr) {
    // The null pointer ends the argument list, so a null callback cannot be passed here: it would
    // cut off the last tween. Both forms last 0.1 + 0.05 + 0.1 + 0.4 = 0.65 s, and the callback
    // fires at 0.25 s.
    if (between)
        return gx::Sequence::create(tween(0.1f, key, start, first), gx::DelayTime::create(0.05f),
                                    tween(0.1f, key, first, second), between, tween(0.4f, key, second, third), nullptr);
    return gx::Sequence::create(tween(0.1f, key, start, first), gx::DelayTime::create(0.05f),
                                tween(0.1f, key, first, second), tween(0.4f, key, second, third), nullptr);
}

// Kinds that stay in hand after a throw. releaseThrow asks twice: with the stored kind for the arm
// frame, then with the kind actually thrown for the weapon sprite.
bool reusableWeapon(int kind) {
    return kind == 2 || kind == 4 || kind == 6 || kind == 7;
}

} // namespace

// Gives the arm tweens their starting values, so a pose begins where the arms are now instead of
// jumping from old numbers. An arm without IK keeps its previous values.
void Zombie::copyArmTargetsToAttackValues() {
    if (_armIK1) {
        _arm1AttackTargetX = _armIK1->_target.x;
        _arm1AttackTargetY = _armIK1->_target.y;
    }
    if (_armIK2) {
        _arm2AttackTargetX = _armIK2->_target.x;
        _arm2AttackTargetY = _armIK2->_target.y;
    }
}

// A swing is refused during another swing or before a throw's release. The arm targets must be
// copied before the tracks are built, because armTrack takes its start values by value.
void Zombie::performMeleeAttack(int damage) {
    if (_meleeAttacking || _isThrowing) return;
    _meleeAttacking = true;
    stopActionsWithTags(kPoseStopMask);
    copyArmTargetsToAttackValues();
    struct Targets {
        float x1[3], y1[3], x2[3], y2[3];
    };
    // Rows are x1, y1, x2, y2 and columns are the three successive targets. Here arm 1 goes to
    // (50, 40), then (40, -20), and settles at (10, 10).
    static const Targets kKindFive{{50, 40, 10}, {40, -20, 10}, {10, -8, 10}, {15, 8, 10}};
    static const Targets kBoss{{-16, 60, 20}, {60, 16, 20}, {-16, 60, 20}, {60, 16, 20}};
    static const Targets kOthers{{-8, 30, 10}, {30, 8, 10}, {-8, 30, 10}, {30, 8, 10}};
    // Body type 5 is tested first, so a boss with that body uses kKindFive.
    const Targets& t = _bodyType == 5 ? kKindFive : isBoss() ? kBoss : kOthers;
    // The pose holds the zombie: it lives until the pose's last callback.
    std::weak_ptr<Actor> weak = shared_from_this();
    // The hit test runs at 0.25 s, when the body reaches 25, and the finish at 0.65 s. The
    // callbacks hold weak pointers and do nothing once the zombie is gone.
    auto* body = gx::Sequence::create(
        tween(0.1f, "upperBodyRotationFromMeleeAttack", 0, -10), gx::DelayTime::create(0.05f),
        tween(0.1f, "upperBodyRotationFromMeleeAttack", -10, 25), gx::CallFunc::create([weak, damage] {
            if (auto self = weak.lock()) static_cast<Zombie*>(self.get())->meleeHitTest(damage);
        }),
        tween(0.4f, "upperBodyRotationFromMeleeAttack", 25, 0), gx::CallFunc::create([weak] {
            if (auto self = weak.lock()) static_cast<Zombie*>(self.get())->meleeAttackFinished();
        }),
        nullptr);
    auto* pose =
        gx::Spawn::create(body, armTrack("_arm1AttackTargetX", _arm1AttackTargetX, t.x1[0], t.x1[1], t.x1[2]),
                          armTrack("_arm1AttackTargetY", _arm1AttackTargetY, t.y1[0], t.y1[1], t.y1[2]),
                          armTrack("_arm2AttackTargetX", _arm2AttackTargetX, t.x2[0], t.x2[1], t.x2[2]),
                          armTrack("_arm2AttackTargetY", _arm2AttackTargetY, t.y2[0], t.y2[1], t.y2[2]), nullptr);
    pose->setTag(kPoseTag);
    runAction(pose);
}

// Stopping the pose also drops its final callback, so the rotation is reset and the finish called
// by hand; otherwise the body could stay bent at up to 25.
void Zombie::meleeAttackInterrupted() {
    stopActionsWithTags(1024 | kPoseTag);
    _upperBodyRotationFromMeleeAttack = 0;
    meleeAttackFinished();
}

// Unlike the melee, this checks only _isThrowing, so a throw can cut a swing short; its pose ends
// in the same meleeAttackFinished. Kind 7 has no pose and releases at once.
void Zombie::throwWeaponToPlayer() {
    if (_isThrowing) return;
    _isThrowing = true;
    if (_throwWeaponKind == 7) {
        releaseThrow();
        meleeAttackFinished();
        return;
    }
    stopActionsWithTags(kPoseStopMask);
    copyArmTargetsToAttackValues();
    std::weak_ptr<Actor> weak = shared_from_this();
    auto* body =
        gx::Sequence::create(tween(0.1f, "upperBodyRotationFromMeleeAttack", 0, -10), gx::DelayTime::create(0.05f),
                             tween(0.1f, "upperBodyRotationFromMeleeAttack", -10, 25),
                             tween(0.4f, "upperBodyRotationFromMeleeAttack", 25, 0), gx::CallFunc::create([weak] {
                                 if (auto self = weak.lock()) static_cast<Zombie*>(self.get())->meleeAttackFinished();
                             }),
                             nullptr);
    // Only one of the four arm tracks gets this callback, so the weapon is released once, at 0.25
    // s, with arm 1 at (30, 10).
    auto* release = gx::CallFunc::create([weak] {
        if (auto self = weak.lock()) static_cast<Zombie*>(self.get())->releaseThrow();
    });
    auto* pose = gx::Spawn::create(body, armTrack("_arm1AttackTargetX", _arm1AttackTargetX, -8, 30, 10, release),
                                   armTrack("_arm1AttackTargetY", _arm1AttackTargetY, 40, 10, 10),
                                   armTrack("_arm2AttackTargetX", _arm2AttackTargetX, 10, -8, 10),
                                   armTrack("_arm2AttackTargetY", _arm2AttackTargetY, 15, 8, 10), nullptr);
    pose->setTag(kPoseTag);
    runAction(pose);
}

gx::Vec2 Zombie::torsoThrowPoint() const {
    if (!_torsoSprite) return getPosition();
    return QMUtils::convertBetween(_torsoSprite.get(), gx::Vec2(-20, 0), getParent());
}

// The record is a local passed by address, so a listener must copy whatever it keeps. The image
// may be null, as for kind 7.
void Zombie::postThrow(const std::shared_ptr<gx::Sprite>& image, const gx::Vec2& start, int kind) {
    auto data = DataNode::create();
    if (!data) return;
    data->point = start;
    data->integer = kind;
    ZombieThrowRecord record{image, data, std::static_pointer_cast<Zombie>(shared_from_this())};
    QMUtils::dispatchCustomEvent(eventName("THROW_WEAPON"), &record);
}

// Clears _isThrowing on every path, so a new attack may start during the last 0.4 s of the pose.
// Ids 760, 780 and 860 send their own event and return with the weapon untouched.
void Zombie::releaseThrow() {
    // A listener may let go of the zombie: it stays alive through the release.
    auto self = shared_from_this();
    const int id = zombieId();
    switch (id) {
    case 760: {
        _isThrowing = false;
        gx::Vec2 at = getPosition();
        QMUtils::dispatchCustomEvent("EVENT_ZOMBIE_WOLF_HARPOOON", &at);
        return;
    }
    case 780: {
        static int kBossFifteenBait = 26;
        QMUtils::dispatchCustomEvent("EVENT_PLAYER_THROW_BAIT", &kBossFifteenBait);
        _isThrowing = false;
        return;
    }
    case 860: {
        gx::Vec2 at = getPosition();
        QMUtils::dispatchCustomEvent("EVENT_ZOMBIE_OWL_HARPOOON", &at);
        _isThrowing = false;
        return;
    }
    case 800:
    case 820:
        _isThrowing = false;
        _throwWeaponKind = id == 800 ? 9 : 10;
        postThrow(nullptr, torsoThrowPoint(), _throwWeaponKind);
        if (id == 820) SoundPlayer::getInstance()->playEffectAtPosition("droid_scanner_01.aifc", getPosition(), 0.5f);
        break;
    default:
        break;
    }
    // Runs before the weapon check, so the arm frame and flag change even when no weapon sprite
    // exists.
    if (!reusableWeapon(_throwWeaponKind) && !isBoss()) {
        if (!_normalArmFrameName.empty()) setSpriteFrameByName(_forearmSprite1, _normalArmFrameName);
        _hasThrowable = false;
    }
    _isThrowing = false;
    if (!_weapon) return;
    // A local copy: the switch below changes what is thrown now without altering the stored kind.
    int kind = _throwWeaponKind, throws = 1;
    switch (id) {
    case 660:
        kind = 5;
        throws = 2;
        break;
    case 680:
        throws = 4;
        break;
    case 740:
        kind = 2;
        // Gives 2 to 5 throws.
        throws = 2 + std::rand() % 4;
        break;
    case 840:
    case 881:
        kind = 4;
        break;
    default:
        break;
    }
    // The weapon is tested each round because the loop body can remove it: a non-boss with a kind
    // that is not reusable throws once, even when throws is 4.
    for (int i = 0; i < throws && _weapon; ++i) {
        if (kind == 7) {
            if (_airBubble) _airBubble->setVisible(false);
            postThrow(nullptr, torsoThrowPoint(), kind);
        } else {
            const gx::Vec2 start = QMUtils::convertBetween(_weapon.get(), gx::Vec2(0, 0), getParent());
            std::shared_ptr<gx::Sprite> image;
            // The projectile gets its own sprite with the same frame, so removing the weapon below
            // does not affect it.
            if (auto* frame = _weapon->getSpriteFrame())
                image = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::createWithSpriteFrame(frame));
            postThrow(image, start, kind);
            // The weapon is tested again because a listener may have dropped it during postThrow.
            if (kind == 4 && _weapon) setSpriteFrameByName(_weapon, silverFrameName());
        }
        if (kind == 6) SoundPlayer::getInstance()->playEffectAtPosition("jelly_fish_throw.aifc", getPosition(), 1.0f);
        // Reusable kinds keep the weapon and set both flags. Otherwise a non-boss loses it,
        // detached from its parent before the pointer is cleared, while a boss keeps it with the
        // flags unchanged.
        if (reusableWeapon(kind)) {
            _holdsFire = true;
            _throwsAfterRetreat = true;
        } else if (!isBoss() && _weapon) {
            _weapon->removeFromParent();
            _weapon.reset();
        }
    }
}
