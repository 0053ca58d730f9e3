// HumanoidWithGuns: what a shot does: the recoil, the muzzle point and launch
// angle, the body push, and the projectile (a bullet in the middle graphics
// layer, or a net for the net gun).

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTween.h"
#include "game/world/actors/CapturingNet.h"
#include "game/world/actors/HumanoidWithGuns.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/world/actors/Weapon.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/objects/LevelObjects.h"

#include <box2d/box2d.h>

#include <cmath>

namespace {
constexpr float kHumanoidWithGunsFiringDeg = float(M_PI / 180.0);

// The harpoon's shot sound: tier by kind and power, variant by a draw.
std::string harpoonSound(int kind, float shotPower) {
    // A kind other than 0 sounds one tier higher, and so does a shot at 0.9 power or more. Kind 0
    // at power 0.5 with a draw of 0.3 gives "wpn_harpoon_shot-2_01.aifc".
    int tier;
    if (kind == 0)
        tier = shotPower < 0.9f ? 2 : 3;
    else
        tier = shotPower < 0.9f ? 3 : 4;
    const int variant = randomUnit() < 0.5f ? 1 : 2;
    return "wpn_harpoon_shot-" + std::to_string(tier) + "_0" + std::to_string(variant) + ".aifc";
}
} // namespace

// Turns one shot into recoil, a projectile and three short animations. Without a weapon nothing
// happens. A kind outside 0 to 8 still pushes and animates the body but launches nothing.
void HumanoidWithGuns::onWeaponFired(int kind) {
    if (!weapon) return;
    // The muzzle is measured with the gun put for a moment into its hold pose, so that the current
    // follow or kick does not shift the launch point. The pose it had is put back right after, and
    // its rotation g0 still drives the recoil below.
    const gx::Vec2 g0Position = weapon->getPosition();
    const float g0 = weapon->getRotation();
    refreshAim(g0);
    weapon->setPosition(gunHoldPosition);
    weapon->setRotation(gunHoldRotation);
    const gx::Vec2 m = weapon->getMuzzlePositionInNode(this);
    weapon->setPosition(g0Position);
    weapon->setRotation(g0);

    const float r = _frontLayer ? _frontLayer->getRotation() : 0;
    // Box2D metres become pixels at 32 to the metre. The muzzle offset m is measured unmirrored,
    // which is why its x is subtracted when facing left.
    const gx::Vec2 b =
        _mainBody ? gx::Vec2(_mainBody->GetPosition().x * 32, _mainBody->GetPosition().y * 32) : getPosition();
    // The launch angle follows the visible gun and upper body in the aimed case, otherwise the
    // weapon's own shootingAngle. With shootingAngle 30, facing right gives alpha -30 and a launch
    // at 30 degrees; facing left gives 210, launched at -210, which is 150 degrees, the mirror
    // image.
    const bool aimed = DebugVariables::getInstance()->keepAimAngle && weapon->alternativeAim;
    gx::Vec2 muzzle;
    float alpha;
    if (_facingRight) {
        muzzle = gx::Vec2(b.x + m.x, b.y + m.y);
        alpha = aimed ? (r + gunHoldRotation) * kHumanoidWithGunsFiringDeg
                      : -weapon->shootingAngle * kHumanoidWithGunsFiringDeg;
    } else {
        muzzle = gx::Vec2(b.x - m.x, b.y + m.y);
        alpha = aimed ? (180 - gunHoldRotation - r) * kHumanoidWithGunsFiringDeg
                      : (weapon->shootingAngle + 180) * kHumanoidWithGunsFiringDeg;
    }
    addVelocity((_facingRight ? -1.0f : 1.0f) * recoilPushSpeed * weapon->pushBack, 0.2f);
    if (kind >= 0 && kind <= 8) fireWeapon(kind, muzzle, -alpha);

    const float c = std::cos(g0 * kHumanoidWithGunsFiringDeg);
    // 28 is 4 + 8 + 16, the tags of the kick, the twitch and the shoulder push started below.
    // Stopping them first keeps a quick second shot from running two tweens on one value.
    stopActionsWithTags(28);
    const float factor = weapon->timeFactor;
    // The twitch shrinks as the gun points more steeply and is cut to whole degrees: a recoilAngle
    // of 8 at 45 degrees gives -5.66, so -5.
    const float a = std::trunc(-weapon->recoilAngle * c);
    const float t1 = weapon->recoilDuration * factor;
    auto* twitch = gx::Sequence::create(
        gx::EaseOut::create(gx::ActionTween::create(0.3f * t1, "upperBodyRotationFromShooting", 0, a), 2),
        gx::EaseInOut::create(gx::ActionTween::create(0.7f * t1, "upperBodyRotationFromShooting", a, 0), 2), nullptr);
    twitch->setTag(8);
    runAction(twitch);
    const float t2 = factor * weapon->kickBackDuration;
    auto* kick = gx::Sequence::create(
        gx::EaseOut::create(gx::ActionTween::create(0.3f * t2, "currentWeaponKickBackAmount", 0, weapon->kickBack), 2),
        gx::EaseIn::create(gx::ActionTween::create(0.7f * t2, "currentWeaponKickBackAmount", weapon->kickBack, 0), 2),
        nullptr);
    kick->setTag(4);
    runAction(kick);
    if (_upperArmSprite1) {
        const gx::Vec2 sh = frontShoulderRestPosition;
        const float push = weapon->shoulderPush;
        // The shoulder is pushed back along the barrel, but not forward of its rest x nor below
        // its rest y. With a push of 4 and the gun at 30 degrees it moves by (-3.46, +2); at -30
        // degrees the y part is dropped.
        gx::Vec2 p(sh.x - push * std::cos(g0 * kHumanoidWithGunsFiringDeg),
                   sh.y + push * std::sin(g0 * kHumanoidWithGunsFiringDeg));
        if (p.x >= sh.x) p = sh;
        if (p.y <= sh.y) p.y = sh.y;
        auto* shoulder = gx::Sequence::create(gx::EaseOut::create(gx::MoveTo::create(1.5f * t2, p), 2),
                                              gx::EaseIn::create(gx::MoveTo::create(1.5f * t2, sh), 2), nullptr);
        shoulder->setTag(16);
        _upperArmSprite1->runAction(shoulder);
    }
}

void HumanoidWithGuns::fireWeapon(int kind, gx::Vec2 point, float angle) {
    // The muzzle decides about water, not the body: a gun dipped below the surface makes bubbles
    // instead of flame.
    const bool underWater = _levelHasWater && point.y < _waterSurfaceY;
    if (auto holder = FrontGraphicsHolder::getInstance()) {
        if (underWater)
            holder->addGunBubbles(point, angle);
        else
            holder->addGunFlameSparks(kind, point, angle);
    }
    auto sound = SoundPlayer::getInstance();
    auto data = GameData::getInstance();
    gx::Node* parent = getParent();
    auto* middle = parent ? dynamic_cast<MiddleGraphicsHolder*>(parent->getParent()) : nullptr;
    // The net leaves the function inside its case. The other kinds set their sound and stock here
    // and share the bullet code below; those in the default case take no equipment stock here.
    switch (kind) {
    case 4: {
        // Without a layer to join, a net would fly unseen and never be
        // cleaned up: none is made.
        if (middle) {
            auto net =
                CapturingNet::create(_world, point, _levelHasWater, angle, underWater ? 25.0f : 20.0f, _waterSurfaceY);
            if (net) middle->addGraphics(net.get(), 12);
        }
        sound->playEffect("wpn_net_shot.aifc", 1.0f);
        data->useEquipmentStock(4);
        return;
    }
    case 5:
        // Spreads the shot evenly by up to 0.02 radians, about 1.1 degrees, to either side.
        angle += (2 * randomUnit() - 1) * 0.02f;
        sound->playEffect("wpn_dartgun_shot_01.aifc", 1.0f);
        data->useEquipmentStock(5);
        break;
    case 7:
        sound->playEffect(shotPower < 0.9f ? "wpn_tesla_shot-1.aifc" : "wpn_tesla_shot-2.aifc", 0.9f);
        data->useEquipmentStock(7);
        break;
    case 8:
        sound->playEffect("freezer_gun_shot.aifc", 1.0f);
        data->useEquipmentStock(8);
        break;
    default:
        sound->playEffect(harpoonSound(kind, shotPower), 1.0f);
        break;
    }
    if (!middle) return;
    auto self = std::static_pointer_cast<Actor>(shared_from_this());
    auto bullet = middle->addBullet(_world, kind, point, self, _levelHasWater, shotPower, angle, _waterSurfaceY);
    if (!bullet) return;
    if (kind < 4) {
        const auto tuning = DebugVariables::getInstance();
        // With both tuning values at 1, half power gives 20 + 10 = 30, and 24 under water.
        float speed = 20 * tuning->harpoonBaseSpeed + 20 * shotPower * tuning->harpoonChargeSpeed;
        if (underWater) speed *= 0.8f;
        // May be null, as when the world is stepping, so ropeJoint has to be tested before use.
        // The world owns the joint; this is only a pointer to it.
        ropeJoint = middle->createRopeForBullet(bullet, _mainBody, _facingRight);
        bullet->setSpeedAndAngle(speed, angle);
    } else if (kind == 7) {
        bullet->setTeslaPower(shotPower);
    }
}
