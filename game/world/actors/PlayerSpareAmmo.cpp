// Ammunition for a gun the player does not carry yet.

#include "game/world/actors/Player.h"
#include "game/world/actors/PlayerControls.h"

void Player::addSpareAmmo(int weaponId, int amount) {
    auto controls = getControls();
    if (controls && !controls->hasWeapon(weaponId)) controls->addWeapon(weaponId);
    addAmmo(weaponId, amount);
}
