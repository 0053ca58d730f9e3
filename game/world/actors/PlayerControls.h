#pragma once

// What the world asks of the input that steers a player and of the display
// that answers its play: movement, jump, fire and aim, the weapon cycle and
// its ammunition, the inventory's throws and pick-ups, the markers of spawn
// points, bosses and zombies, and the collections flying to their counters.
// The player reads it once per frame and the level reports to it. The HUD's
// Controls is the one in play; the world knows it only as this.

#include "engine/math/Vec2.h"

#include <cstdint>
#include <memory>

namespace gx {
class Node;
}
class CoinCollectIndicator;
class PickableItemsInfo;
class Zombie;

// A touch as the input keeps it: where it is now.
struct ControlsTouch {
    gx::Vec2 currentPosition;
};

class PlayerControls {
public:
    // State that the input and the player share.
    bool touchControlsMode = false;
    // The jump flag the player writes in the alternative layout; the input
    // reports it as held there.
    bool _altJumpHeld = false;
    bool controlsShown = false;
    bool fireControlAvailable = false;
    bool playerKnockedOut = false;
    // Throws the input asks for: the player throws the selected bait or the
    // selected second-slot item and clears the request.
    bool _baitThrowRequested = false;
    bool _secondThrowRequested = false;
    int32_t inventoryItem1 = -1;
    int32_t inventoryItem2 = -1;
    // The level tick picks up the item under the sign and clears it.
    bool _pickUpRequested = false;

    // Movement: the pending movement touch as a new touch record, clearing
    // it (empty when none); the most recent active touch (or empty).
    virtual std::shared_ptr<ControlsTouch> takeMovementTouch() = 0;
    virtual std::shared_ptr<ControlsTouch> getLatestTouch() const = 0;
    virtual void updateHorizontalMovement(float touchValue) = 0;
    virtual float getHorizontalMovement() const = 0;

    // Jump and fire. isJumping: true when the jump is held and the report is
    // armed; a true answer disarms it for a moment.
    virtual bool isJumpHeld() const = 0;
    virtual bool isJumping() = 0;
    virtual bool isShooting() = 0;
    virtual bool isFireHeld() const = 0;
    // Degrees; -1 while the shoot button is not held.
    virtual float getShootAngle() const = 0;
    virtual void noteStrongShot() = 0;
    virtual void noteWeakShot() = 0;

    // The weapon cycle and its ammunition.
    virtual int getCurrentWeaponId() const = 0;
    virtual bool hasWeapon(int weapon) const = 0;
    virtual void addWeapon(int weapon) = 0;
    // The weapon the shoot button shows (-2: none, shooting off).
    virtual void selectWeaponButton(int weapon) = 0;
    virtual void switchToOtherLoadedWeapon() = 0;
    virtual void setAmmoCount(int count, int weapon) = 0;
    virtual void addAmmoCount(int amount, int weapon) = 0;

    // The inventory: an item picked up again, a thrown item gone, the sign
    // over an item that can be picked up.
    virtual void addInventoryItem(int item) = 0;
    virtual void thrownItemEnded(int item) = 0;
    virtual void showPickUpSign(int id) = 0;
    virtual void hidePickUpSign() = 0;

    // What the player collects, flying to its counter.
    virtual void coinsCollected(const std::shared_ptr<CoinCollectIndicator>& indicator) = 0;
    virtual void machinePartCollectedAtPosition(const gx::Vec2& worldPosition, int partId, int count) = 0;
    virtual void resourceCollected(const gx::Vec2& worldPosition, const std::shared_ptr<PickableItemsInfo>& item,
                                   const std::shared_ptr<gx::Node>& itemNode) = 0;
    virtual void plutoniumCollected(const std::shared_ptr<gx::Node>& node) = 0;
    virtual void addPlutoniumToIndicator(int n) = 0;

    // The level's progress, its markers and its bosses.
    virtual void hideControls() = 0;
    virtual void setCatchProgress(int total, int caught, int missed) = 0;
    virtual void removeZombieMarker(const std::shared_ptr<Zombie>& zombie) = 0;
    virtual void updateSpawnPointMarker(const gx::Vec2& worldPosition) = 0;
    virtual void showSpawnPointMarker() = 0;
    virtual void hideSpawnPointMarker() = 0;
    virtual void setBossHealth(int value, int maximum) = 0;
    virtual void clearBossHealth() = 0;
    virtual void markBossBeaten(int zombieId) = 0;
    virtual void pauseBossTimer() = 0;
    virtual void recordBossTime(int bossId) = 0;
    virtual void startAimHintPulse() = 0;

protected:
    PlayerControls() = default;
    ~PlayerControls() = default;
};
