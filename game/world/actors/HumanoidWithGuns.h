#pragma once

// The humanoid that carries a gun on its upper body: the base of the player.
// It places the gun (hold pose, smoothed follow, the hands' targets), runs the
// barrel check and the laser sight every frame, switches weapons, pulls the
// trigger and answers the weapon's events. The shot itself is in
// HumanoidWithGunsFiring.cpp.

#include "game/world/actors/CharacterQueries.h"
#include "game/world/actors/Humanoid.h"

#include <box2d/box2d.h>

#include <memory>
#include <vector>

class Weapon;
namespace gx {
class EventListenerCustom;
}

// The closest-hit ray of the gun: own body parts, actors of the shooter's
// side, dead actors, loose items and projectiles do not count.
class RayCastCallback : public b2RayCastCallback {
public:
    explicit RayCastCallback(const std::weak_ptr<Actor>& owner) : owner(owner) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;
    b2Fixture* fixture = nullptr;
    b2Vec2 point{0, 0};
    b2Vec2 normal{0, 0};
    float fraction = 0;
    std::weak_ptr<Actor> owner;
};

class HumanoidWithGuns : public Humanoid {
public:
    ~HumanoidWithGuns() override;
    bool init() override;
    void update(float dt) override;
    void actorDied() override;
    void fireWeapon(int kind, gx::Vec2 point, float angle) override;
    void updateTweenAction(float value, const std::string& key) override;
    void stopActionsWithTags(int mask) override;
    void stopActionsExceptTags(int mask) override;
    void meleeAttackFinished() override;

    // not called in play: the scene hands debug settings to actors through applyDebugSettings
    virtual void debugSettingsChanged() {}
    virtual bool switchWeapon(int weaponId);
    virtual void oneBulletAddedToWeapon() {}
    virtual void weaponLoaded();
    virtual void triggerPulled() {}
    virtual void onWeaponFired(int weaponId);
    virtual void addAmmo(int weaponId, int amount);
    virtual void setAmmo(int weaponId, int amount);
    virtual void lastBulletFired() {}
    virtual void refreshAim(float) {}

    void aim(float angle);
    float aimArm(float angle);
    void shoot();
    void showNextProjectile();
    // not called in play: the scene reloads through reloadHarpoon, which names the kind
    void restartWeaponReload();
    // A harpoon of this gun holder has done its work. The gun refuses a
    // trigger while its harpoon is out (the shot stays pending): it is on
    // its way back (`reloadHarpoon`: the reload starts over), back at the
    // gun (`harpoonReturned`: the pending shot ends, the next one may go),
    // or a balloon took its catch off the rope (`completeHarpoonReload`: the
    // reload ends at once). A kind other than the gun's current one is
    // ignored.
    virtual void reloadHarpoon(int kind);
    void harpoonReturned(int kind);
    void completeHarpoonReload();
    gx::Vec2 getGunPointInParent() const;
    float getWeaponRangeFactor() const;
    float getWeaponRangeThreshold() const;
    // The barrel check and the laser sight of this frame.
    void runAimChecks();

    std::vector<std::shared_ptr<gx::EventListenerCustom>> weaponEventListeners;
    bool aimChecksEnabled = false;
    std::shared_ptr<Weapon> weapon;
    float currentWeaponKickBackAmount = 0;
    float barrelBlockedDepth = 0;
    float recoilPushSpeed = 0;
    gx::Vec2 gunHoldPosition;
    float gunHoldRotation = 0;
    int currentWeaponId = -1;
    float chargeTime = 0;
    float chargeTimeMax = 0;
    float shotPower = 0;
    float gunRotation = 0;
    float laserRangeMax = 0;
    float laserLength = 0;
    bool laserSightOn = false;
    bool quickShot = false;
    // The shoulder point of the hold pose, in the upper body's space.
    gx::Vec2 frontShoulderRestPosition;
    bool isHolstered = false;
    // The rope joint of the current harpoon (kept by the firing rules).
    b2Joint* ropeJoint = nullptr;
    // The obstacle kind the barrel ray met this frame (0 none).
    int barrelHitKind = 0;

    void jointDestroyed(b2Joint* joint) override;

protected:
    HumanoidWithGuns() = default;
};
