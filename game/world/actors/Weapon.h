#pragma once

// The gun a gun-carrying character holds: the graphics of all nine gun kinds
// with the current one shown, each kind's ammunition, the shooting state
// machine (trigger, shooting delay, shot finished, pauses), the muzzle flash,
// the laser sight and the per-kind tuning the holder, the player and the
// level read. It posts "EVENT_WEAPON_FIRED" and "EVENT_LAST_BULLET_FIRED";
// the holder launches the projectiles.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <array>
#include <memory>
#include <vector>

class WeaponStateInfo;
namespace gx {
class Action;
}

class Weapon : public QMBase<gx::Sprite> {
public:
    static constexpr int kKindCount = 9;

    static std::shared_ptr<Weapon> create();
    ~Weapon() override;
    bool init() override;
    void update(float dt) override;

    // Kinds outside 0..8 are ignored (and logged); false then.
    bool setWeapon(int kind);
    // 1 accepted, -1 busy, -2 no ammunition (or no kind chosen).
    int pullTrigger(bool charged);
    void weaponFired(int kind);
    void shotFinished();
    void shootingPauseForTime(float seconds);
    bool addAmmo(int kind, int n);
    bool setAmmo(int kind, int n);
    bool isIdle() const { return !shooting && !shotPending; }
    bool canShoot() const;
    float getCooldownRatio() const;
    void resetCooldown();
    bool isLoaded() const;
    void clearLoaded();
    // not called in play: a developer path (tests); play clears a load through clearLoaded
    void unload();
    // not called in play: no load is ever in progress to cancel
    void cancelLoad() {}
    gx::Vec2 getMuzzlePosition() const { return _muzzlePosition; }
    gx::Vec2 getMuzzlePositionInNode(gx::Node* node) const { return toNode(node, _muzzlePosition); }
    gx::Vec2 getAimPointInNode(gx::Node* node) const { return toNode(node, aimOffset); }
    gx::Vec2 getForwardPointInNode(gx::Node* node) const { return toNode(node, gx::Vec2(16, 0)); }
    gx::Vec2 getLoadPointInNode(gx::Node* node) const { return toNode(node, projectileOffset); }
    void setLaserLength(float scaleX);
    void showLaserDot();
    void hideLaserDot();
    void weaponHook() {}

    // What the gun holder asks besides. The weapon never loads: loading ends
    // at once and a switch is refused only while a shot is in progress.
    bool canSwitch() const { return isIdle(); }
    bool isLoading() const { return false; }
    void breakOffLoading() {}
    void finishLoading() {}
    bool isCurrentKindUnavailable() const;
    void restartReload() { resetCooldown(); }
    // Shows the loaded projectile while there is stock, else reports the
    // last one and pauses 1 s.
    void showNextProjectile() { shotFinished(); }
    // Where the hands hold the gun, in the node's space.
    gx::Vec2 getFrontGripPoint(gx::Node* node) const { return toNode(node, gx::Vec2(12, -6)); }
    gx::Vec2 getRearGripPoint(gx::Node* node) const { return toNode(node, gx::Vec2(-4, -8)); }

    std::vector<std::shared_ptr<WeaponStateInfo>> states;
    int currentKind = -2;
    std::shared_ptr<WeaponStateInfo> currentState;
    int* ammoCount = nullptr;
    bool ready = true;
    bool shooting = false;
    bool shotPending = false;
    bool paused = false;
    float timeFactor = 0.75f;
    int shotsFired = 0;
    bool laserEnabled = false;
    bool laserShown = false;

    float shootingDelay = 0;
    float shotInterval = 0;
    int shotsPerTrigger = 1;
    gx::Vec2 projectileOffset;
    gx::Vec2 aimOffset{0, -6};
    float shootingAngle = 5.0f;
    float pushBack = 0;
    float recoilAngle = 5, recoilDuration = 0.75f, kickBack = 5, kickBackDuration = 0.2f;
    float shotShift = 0;
    // Points the front shoulder is pushed back by a shot (0 for every kind).
    float shoulderPush = 0;
    gx::Vec2 holdOffset;
    float holdRotation = -15;
    float laserMaxDistance = 60.0f;
    int holdFramesToFire = 5;
    float pullStrength = 0;
    float pullStartDistance = 100;
    bool showsAimGuide = false;
    float aimGuideSpeed = 1, aimGuideStepScale = 1, aimGuideGravity = 1, aimGuideHorizontalFactor = 1,
          aimGuideVerticalFactor = 1, aimGuideYOffset = 0;
    bool aimGuideRedDots = false;
    bool alternativeAim = false;

    std::array<std::shared_ptr<gx::Sprite>, kKindCount> gunSprites;
    std::array<std::shared_ptr<gx::Sprite>, kKindCount> onGunSprites;
    std::shared_ptr<gx::Sprite> muzzleFlashHolder;
    std::shared_ptr<gx::Sprite> flameSprite;
    std::shared_ptr<gx::Sprite> laserLine;
    std::shared_ptr<gx::Sprite> laserDot;

private:
    gx::Vec2 toNode(gx::Node* node, const gx::Vec2& local) const;
    bool validKind(int kind, const char* operation) const;
    void showMuzzleFlash();
    void showOnGun(int kind, bool visible);
    gx::Vec2 _muzzlePosition;
    gx::Action* _flameAction = nullptr;
};
