#pragma once

// The HUD layer that steers a player: buttons or touch input become a
// horizontal movement, jump and fire requests, an aim angle, a weapon cycle
// of two slots with their ammunition counts, and the inventory's throw
// requests. The player reads it once per frame; input fields are public so
// that input handlers (and tests) can set them.

#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "game/app/Allocators.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CoinCollectIndicator;
class PickableItemsInfo;

// A touch as the HUD keeps it: where it is now.
struct ControlsTouch {
    gx::Vec2 currentPosition;
};

class Controls : public QMBase<gx::Node> {
public:
    static std::shared_ptr<Controls> create();
    bool init() override;

    // State that the HUD and the player share.
    bool touchControlsMode = false;
    bool touchJump = false;
    bool controlsShown = false;
    bool fireControlAvailable = false;
    bool playerKnockedOut = false;
    bool throwRequested1 = false;
    bool throwRequested2 = false;
    int32_t inventoryItem1 = -1;
    int32_t inventoryItem2 = -1;

    // Raw input of button mode.
    bool leftButtonDown = false;
    bool rightButtonDown = false;
    bool jumpButtonDown = false;
    bool fireButtonDown = false;
    // Release-to-fire: a shot is asked for once, when the button is let go
    // after a sufficient charge.
    bool releaseToFire = false;
    bool shootReleasedCharged = false;
    // The aim angle (degrees) the HUD's update computed, -1 for none.
    float aimAngle = -1.0f;

    // The pending tap as a new touch record, clearing it; empty when none.
    std::shared_ptr<ControlsTouch> takeMovementTouch();
    void setPendingTap(const gx::Vec2& position);
    // The most recent active touch, or empty.
    std::shared_ptr<ControlsTouch> getLatestTouch() const { return _latestTouch; }
    void setLatestTouch(std::shared_ptr<ControlsTouch> touch) { _latestTouch = std::move(touch); }

    void updateHorizontalMovement(float touchValue);
    float getHorizontalMovement() const { return _horizontalMovement; }
    float getMovementRamp() const { return _movementRamp; }

    bool isJumpHeld() const;
    // True when the jump is held and the report is armed; a true answer
    // disarms it until 0.1 s later.
    bool isJumping();
    bool isShooting();
    bool isFireHeld() const { return fireButtonDown; }
    float getShootAngle() const { return aimAngle; }

    // The weapon cycle: the harpoon slot (ids up to 2) and the other slot.
    int getCurrentWeaponId() const;
    bool hasWeapon(int weapon) const;
    void addWeapon(int weapon);
    void selectWeaponButton(int weapon);
    int getSelectedWeaponButton() const { return _selectedWeaponButton; }
    void switchToOtherLoadedWeapon();
    int getCurrentSlot() const { return _currentSlot; }

    void setAmmoCount(int count, int weapon);
    void addAmmoCount(int amount, int weapon);
    int getAmmoCount(int weapon) const;

    // Inventory: stock counts and thrown items in play, by item id.
    void setInventoryCount(int item, int count) { _inventoryStock[item] = count; }
    int getInventoryCount(int item) const;
    int getThrownInPlay(int item) const;
    void itemThrown(int item);
    void addInventoryItem(int item);
    void thrownItemEnded(int item);

    void coinsCollected(const std::shared_ptr<CoinCollectIndicator>& indicator);
    void machinePartCollectedAtPosition(const gx::Vec2& worldPosition, int partId, int count);
    void resourceCollected(const gx::Vec2& worldPosition, const std::shared_ptr<PickableItemsInfo>& item,
                           const std::shared_ptr<gx::Node>& itemNode);
    int getCoinDeliveries() const { return _coinDeliveries; }
    int getMachinePartsCollected() const { return _machinePartsCollected; }
    int getResourcesCollected() const { return _resourcesCollected; }

    void noteStrongShot() { ++_strongShots; }
    void noteWeakShot() { ++_weakShots; }
    int getStrongShots() const { return _strongShots; }
    int getWeakShots() const { return _weakShots; }
    void hideControls();

private:
    std::shared_ptr<ControlsTouch> _pendingTap;
    std::shared_ptr<ControlsTouch> _latestTouch;
    float _movementRamp = 0.0f;
    float _horizontalMovement = 0.0f;
    bool _jumpReportArmed = true;
    int _slots[2] = {-3, -3};
    int _currentSlot = 0;
    int _selectedWeaponButton = -2;
    std::map<int, int> _ammo;
    std::map<int, int> _inventoryStock;
    std::map<int, int> _thrownInPlay;
    int _coinDeliveries = 0;
    int _machinePartsCollected = 0;
    int _resourcesCollected = 0;
    int _strongShots = 0;
    int _weakShots = 0;
};
