/*
 * Turns input state into answers the player can poll, and keeps the counts of weapons, ammunition,
 * thrown items and pickups. Input fields are set from outside, and touchControlsMode and
 * releaseToFire choose which of them are read. Some queries use up what they report:
 * takeMovementTouch, isJumping and isShooting change state, so a second call in the same frame can
 * answer differently.
 */
#include "game/hud/Controls.h"
#include "game/objects/CoinCollectIndicator.h"

#include <algorithm>

std::shared_ptr<Controls> Controls::create() {
    return qm_node_allocator<Controls>::create();
}

bool Controls::init() {
    if (!QMBase<gx::Node>::init()) return false;
    fireControlAvailable = true;
    return true;
}

std::shared_ptr<ControlsTouch> Controls::takeMovementTouch() {
    std::shared_ptr<ControlsTouch> tap = std::move(_pendingTap);
    _pendingTap.reset();
    return tap;
}

// A new tap replaces one that has not been taken yet.
void Controls::setPendingTap(const gx::Vec2& position) {
    _pendingTap = std::make_shared<ControlsTouch>();
    _pendingTap->currentPosition = position;
}

// The ramp moves by 0.2 per call, so full speed takes five calls. Letting go stops movement at
// once, since the direction is 0, but the ramp only fades: three calls held give 0.6, one released
// gives movement 0 and ramp 0.4, and pressing again resumes at 0.6. Both buttons together cancel
// out.
void Controls::updateHorizontalMovement(float touchValue) {
    float direction = 0.0f;
    if (touchControlsMode)
        direction = touchValue;
    else if (leftButtonDown != rightButtonDown)
        direction = leftButtonDown ? -1.0f : 1.0f;
    if (direction != 0.0f)
        _movementRamp = std::min(1.0f, _movementRamp + 0.2f);
    else
        _movementRamp = std::max(0.0f, _movementRamp - 0.2f);
    _horizontalMovement = std::max(-1.0f, std::min(1.0f, _movementRamp * direction));
}

bool Controls::isJumpHeld() const {
    return touchControlsMode ? touchJump : jumpButtonDown;
}

bool Controls::isJumping() {
    if (!isJumpHeld() || !_jumpReportArmed) return false;
    _jumpReportArmed = false;
    // While the jump stays held, the re-arming makes it report again about every 0.1 s.
    scheduleOnce([this](float) { _jumpReportArmed = true; }, 0.1f, "delayed_jumping_finished");
    return true;
}

bool Controls::isShooting() {
    if (!releaseToFire) return fireButtonDown;
    // A charged release is handed out once and then cleared; in the other mode the answer stays
    // true for as long as the button is down.
    const bool shot = shootReleasedCharged;
    shootReleasedCharged = false;
    return shot;
}

int Controls::getCurrentWeaponId() const {
    // Negative while the current slot is empty, as both slots start at -3.
    return _slots[_currentSlot];
}

bool Controls::hasWeapon(int weapon) const {
    // The sign test keeps -3 from matching an empty slot.
    return weapon >= 0 && (_slots[0] == weapon || _slots[1] == weapon);
}

void Controls::addWeapon(int weapon) {
    if (weapon < 0) return;
    // Ids 0 to 2 share the first slot and higher ids the second, so a new weapon pushes out the
    // one in its slot.
    const int slot = weapon <= 2 ? 0 : 1;
    _slots[slot] = weapon;
    // The current slot changes only if it was empty; picking up a weapon does not take the other
    // one out of hand.
    if (_slots[_currentSlot] < 0) _currentSlot = slot;
    // emplace leaves an existing count alone, so a weapon added again keeps its ammunition.
    _ammo.emplace(weapon, 0);
}

void Controls::selectWeaponButton(int weapon) {
    _selectedWeaponButton = weapon;
}

void Controls::switchToOtherLoadedWeapon() {
    const int other = 1 - _currentSlot;
    // Stays on the current weapon when the other slot is empty or out of ammunition.
    if (_slots[other] >= 0 && getAmmoCount(_slots[other]) > 0) _currentSlot = other;
}

void Controls::setAmmoCount(int count, int weapon) {
    _ammo[weapon] = count;
}

void Controls::addAmmoCount(int amount, int weapon) {
    _ammo[weapon] += amount;
}

int Controls::getAmmoCount(int weapon) const {
    const auto it = _ammo.find(weapon);
    return it == _ammo.end() ? 0 : it->second;
}

int Controls::getInventoryCount(int item) const {
    const auto it = _inventoryStock.find(item);
    return it == _inventoryStock.end() ? 0 : it->second;
}

int Controls::getThrownInPlay(int item) const {
    const auto it = _thrownInPlay.find(item);
    return it == _thrownInPlay.end() ? 0 : it->second;
}

// Moves one item from stock into play. addInventoryItem is the way back, while thrownItemEnded
// takes it out of play without restocking. Counts lowered here stop at 0.
void Controls::itemThrown(int item) {
    ++_thrownInPlay[item];
    _inventoryStock[item] = std::max(0, getInventoryCount(item) - 1);
}

void Controls::addInventoryItem(int item) {
    _thrownInPlay[item] = std::max(0, getThrownInPlay(item) - 1);
    ++_inventoryStock[item];
}

void Controls::thrownItemEnded(int item) {
    _thrownInPlay[item] = std::max(0, getThrownInPlay(item) - 1);
}

void Controls::coinsCollected(const std::shared_ptr<CoinCollectIndicator>& indicator) {
    if (!indicator) return;
    ++_coinDeliveries;
    // The total is in the HUD's counter now; the floating counter goes.
    indicator->removeFromParent();
}

void Controls::machinePartCollectedAtPosition(const gx::Vec2&, int, int count) {
    // Only the count matters here; a negative one adds nothing.
    _machinePartsCollected += std::max(0, count);
}

void Controls::resourceCollected(const gx::Vec2&, const std::shared_ptr<PickableItemsInfo>&,
                                 const std::shared_ptr<gx::Node>&) {
    ++_resourcesCollected;
}

void Controls::hideControls() {
    controlsShown = false;
}
