// What the player adds to each gun operation of its gun-carrying base: the
// HUD (weapon buttons, ammunition counts, shooting hints) and the weapon
// indicator follow the gun, the charge time follows the weapon kind, and the
// last bullet moves the HUD to the other loaded weapon.

#include "game/world/actors/Player.h"
#include "game/world/actors/Weapon.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/actors/PlayerControls.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/WeaponChangeIndicator.h"
#include "game/catalogues/equipment/WeaponStateInfo.h"

// The stock is read through the weapon's pointer into the current kind's state, so it is current
// at each call. It is 0 with no gun and also before a kind is chosen.
int Player::weaponStock() const {
    return weapon && weapon->ammoCount ? *weapon->ammoCount : 0;
}

// With no gun this gives -2, the value a weapon itself holds before its first setWeapon, so
// callers test one number for both cases.
int Player::weaponKind() const {
    return weapon ? weapon->currentKind : -2;
}

// The base class makes the switch first; if it refuses, the indicator, the buttons and the charge
// time keep their old state.
bool Player::switchWeapon(int weaponId) {
    if (!HumanoidWithGuns::switchWeapon(weaponId)) return false;
    if (_weaponChangeIndicator) _weaponChangeIndicator->weaponChanged(weaponId);
    auto controls = getControls();
    // With -2 there is no stock to show, so the count and the charge time are left as they were.
    if (currentWeaponId == -2) {
        if (controls) controls->selectWeaponButton(-2);
        return true;
    }
    if (controls) {
        controls->selectWeaponButton(currentWeaponId);
        controls->setAmmoCount(weaponStock(), weaponKind());
    }
    chargeTimeMax = currentWeaponId == 7 ? 45.0f : chargeFramesFromDebugValue();
    return true;
}

void Player::oneBulletAddedToWeapon() {
    if (auto controls = getControls()) controls->setAmmoCount(weaponStock(), weaponKind());
}

void Player::weaponLoaded() {
    HumanoidWithGuns::weaponLoaded();
    if (auto controls = getControls()) controls->setAmmoCount(weaponStock(), weaponKind());
}

void Player::triggerPulled() {
    // Read once before the base call, so the hint and the reset for kind 7 go by the kind the
    // trigger was pulled on.
    const int kind = weaponKind();
    if (kind >= 0 && kind <= 2) {
        if (auto controls = getControls()) {
            // Power from 0.15 to 0.75 gives no hint: 0.8 is noted as strong, 0.1 as weak, 0.5 not
            // at all.
            if (shotPower > 0.75f)
                controls->noteStrongShot();
            else if (shotPower < 0.15f)
                controls->noteWeakShot();
        }
    }
    HumanoidWithGuns::triggerPulled();
    if (kind == 7) {
        shotPower = 0;
        stopTeslaReloadSound();
    }
}

void Player::onWeaponFired(int weaponId) {
    HumanoidWithGuns::onWeaponFired(weaponId);
    makeFace(FACE_RECOIL);
    if (auto controls = getControls()) controls->setAmmoCount(weaponStock(), weaponKind());
}

void Player::addAmmo(int weaponId, int amount) {
    HumanoidWithGuns::addAmmo(weaponId, amount);
    if (auto controls = getControls()) controls->addAmmoCount(amount, weaponId);
}

// Weapon::setAmmo replaces the kind's maximum along with its stock, so this also sets the limit
// for later addAmmo calls.
void Player::setAmmo(int weaponId, int amount) {
    if (weapon) (void)weapon->setAmmo(weaponId, amount);
    if (auto controls = getControls()) controls->addWeapon(weaponId);
}

void Player::lastBulletFired() {
    // The cooldown holds back only the indicator; the event and the HUD switch below run on each
    // call.
    if (_outOfAmmoNoticeCooldown <= 0) {
        if (_weaponChangeIndicator) _weaponChangeIndicator->weaponChanged(-2);
        _outOfAmmoNoticeCooldown = 30;
    }
    if (weaponKind() == 3) QMUtils::dispatchCustomEvent("EVENT_PLAYER_SHOT_LAST_HARPOOON", this);
    if (auto controls = getControls()) controls->switchToOtherLoadedWeapon();
}

void Player::refreshAim(float) {
    if (weapon && weapon->alternativeAim && DebugVariables::getInstance()->keepAimAngle && assistedAimAngle != -1)
        return;
    auto controls = getControls();
    const float a = controls ? controls->getShootAngle() : -1.0f;
    // The controls' angle is mirrored when facing left, so 30 becomes 150. The value -1 means no
    // angle and must pass unchanged, as mirroring would turn it into 181.
    aim(a == -1 || _facingRight ? a : 180 - a);
}
