#pragma once

// The HUD layer that steers a player: buttons or touch input become a
// horizontal movement, jump and fire requests, an aim angle, a weapon cycle
// of two slots with their ammunition counts, and the inventory's throw
// requests. The player reads it once per frame; input fields are public so
// that input handlers (and tests) can set them.

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "game/world/actors/PlayerControls.h"
#include "game/core/shell/Allocators.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace gx {
class Event;
class EventCustom;
class EventListener;
class EventListenerCustom;
class Touch;
} // namespace gx
class ChallengeIndicator;
class CoinCollectIndicator;
class InventoryItem;
class PickableItemsInfo;
class TouchPointInfo;
namespace gx {
class Label;
}
class TutorialLayer;
class ButtonGraphics;
class CurrencyIndicator;
class GameplayProgressBar;
class PlayerInventoryItem;
class HudZombieIcon;
class RankProgressBar;
class TextContainer;
class Zombie;
struct GameDataForChallengeItem;

class Controls : public QMBase<gx::Node>, public PlayerControls {
public:
    // The HUD for a screen of `visibleSize` points (with recordingArmed the
    // height becomes 0.5625 x the width); create() takes the director's
    // visible size.
    static std::shared_ptr<Controls> create(const gx::Size& visibleSize);
    static std::shared_ptr<Controls> create();
    // The HUD behind a player's controls, or null.
    static std::shared_ptr<Controls> of(const std::shared_ptr<PlayerControls>& controls) {
        return std::dynamic_pointer_cast<Controls>(controls);
    }
    Controls() = default;
    explicit Controls(const gx::Size& visibleSize) : _visibleSize(visibleSize) {}
    bool init() override;
    ~Controls() override;

    // The touch areas, as lower-left corner and size in HUD points.
    enum Area {
        kAreaMoveLeft,
        kAreaMoveRight,
        kAreaJump,
        kAreaSecondSlot,
        kAreaBaitSlot,
        kAreaShoot,
        kAreaRankPanel,
        kAreaPickUp,
        kAreaPause,
        kAreaDebug,
        kAreaChallengePanel,
        kAreaWeaponChange,
        kAreaCount
    };
    const gx::Rect& getTouchArea(Area area) const { return _touchAreas[area]; }
    // not called in play: the HUD lays its touch areas out itself
    void setTouchArea(Area area, const gx::Rect& rect) { _touchAreas[area] = rect; }
    // Where a finger goes to press a control: the middle of the part of its
    // area that is on the screen (touch locations, design points); false
    // when the control is away (moved off the screen or shrunk to nothing).
    bool pressPoint(Area area, gx::Vec2& point) const;
    float getHudScale() const { return _hudScale; }
    const gx::Size& getVisibleSize() const { return _visibleSize; }
    // The inventory slot positions: first slot, second slot, single slot.
    gx::Vec2 getInventorySlotPosition(int index) const { return _inventorySlotPositions[index]; }
    gx::Vec2 getShootButtonPosition() const { return _shootButtonPosition; }
    gx::Node* getRankPanel() const { return _rankPanel.get(); }
    // The screen boxes (Controls' points) of what the HUD shows along the
    // screen's top: the pause button, the zombie counter and the challenge
    // bar, the coins and diamonds, and a lesson's task line on its plate. The level's
    // camera keeps the idle cage ship out from under them.
    std::vector<gx::Rect> topRowBoxes() const;
    // The top (Controls' points) of the buttons along the screen's bottom
    // (walk, jump, item slots, weapon change, shoot) where they stand now:
    // as they slide in or out it moves with them. 0 when none is shown.
    float bottomControlsTop() const;
    // Their shown pictures' boxes (Controls' points).
    std::vector<gx::Rect> bottomControlsBoxes() const;
    // The shown picture's box of the pause button at the top (Controls'
    // points); none while it is away.
    std::vector<gx::Rect> topControlsBoxes() const;
    gx::Node* getControlsBar() const { return _controlsBar.get(); }
    gx::Node* getHudLayer() const { return _hudLayer.get(); }
    // The rank panel's y when shown, open and hidden (H + the offsets).
    float getPanelShownY() const { return _visibleSize.height + _panelShownY; }
    float getPanelOpenY() const { return _visibleSize.height + _panelOpenY; }
    float getPanelHiddenY() const { return _visibleSize.height + _panelHiddenY; }

    // Touch handlers of the all-at-once touch listener.
    void onTouchesBegan(const std::vector<gx::Touch*>& touches, gx::Event* event);
    void onTouchesMoved(const std::vector<gx::Touch*>& touches, gx::Event* event);
    void onTouchesEnded(const std::vector<gx::Touch*>& touches, gx::Event* event);
    void onTouchesCancelled(const std::vector<gx::Touch*>& touches, gx::Event* event);
    // Per frame: the shot angle, then the touches that are down become this
    // frame's button flags and pressed looks.
    void update(float dt) override;

    // The player sets it every frame: pause and debug still work, but no
    // move, jump, slot or shoot flag is set.
    // test-only: tests freeze the input
    void setInputFrozen(bool frozen) { _inputFrozen = frozen; }
    bool isInputFrozen() const { return _inputFrozen; }
    bool isInputBlocked() const { return _inputBlocked; }
    bool areControlsEnabled() const { return _controlsEnabled; }
    // A touch lies on the shoot area this frame, even when shooting is off.
    bool isShootAreaTouched() const { return _shootAreaTouched; }
    // The newest touch of the alternative layout, or none.
    std::shared_ptr<TouchPointInfo> getLatestFreeTouch() const;
    gx::Vec2 getAimOffset() const { return gx::Vec2::ZERO; }
    // test-only: tests switch shooting off
    void setShootingDisabled(bool disabled) { _shootingDisabled = disabled; }
    // The weapon whose default angle a held shoot button aims at.
    // test-only: tests choose the weapon shown
    void setShownWeapon(int weapon) { _shownWeapon = weapon; }

    // The move buttons: the normal layout, and the one with the two move
    // buttons exchanged (a boss's threat confuses the player).
    void createMoveButtons(const gx::Vec2& origin);
    void createSwappedMoveButtons(const gx::Vec2& origin);
    bool areMoveButtonsSwapped() const { return _moveButtonsSwapped; }
    // A boss threatens the player (true) or stops; the move buttons swap
    // and swap back.
    void bossThreatChanged(bool threatening);
    // A boss seals the player's gun (true) or releases it.
    void bossSealChanged(bool sealed);

    // Showing and hiding the bars.
    void slideControlsOut(bool immediately, bool withCurrency);
    void hideControlsAndBlockInput();
    void showControls();
    void unblockInputAndShowControls();
    void stopControlInput();
    void hidePauseButton();
    void slideControlsOutForCutscene(bool immediately, bool withBlackBars);

    // The state it shares with the player (touchControlsMode, the throw and
    // pick-up requests ...) is PlayerControls'.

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

    // The pending movement touch as a new touch record, clearing it; empty
    // when none.
    std::shared_ptr<ControlsTouch> takeMovementTouch() override;
    // test-only: tests put a tap in place without a finger
    void setPendingTap(const gx::Vec2& position);
    // The most recent active touch, or empty.
    std::shared_ptr<ControlsTouch> getLatestTouch() const override { return _latestTouch; }
    // test-only: tests put a touch in place without a finger
    void setLatestTouch(std::shared_ptr<ControlsTouch> touch) { _latestTouch = std::move(touch); }

    void updateHorizontalMovement(float touchValue) override;
    float getHorizontalMovement() const override { return _horizontalMovement; }
    float getMovementRamp() const { return _moveRamp; }

    bool isJumpHeld() const override;
    // True when the jump is held and the report is armed; a true answer
    // disarms it until 0.1 s later.
    bool isJumping() override;
    bool isShooting() override;
    bool isFireHeld() const override { return fireButtonDown || _shootHeld; }
    // Degrees; -1 while the shoot button is not held.
    float getShootAngle() const override { return _shootHeld || _shotCooldown >= 1 ? _shootAngle : aimAngle; }

    // The weapon cycle: every weapon the player brought, in the order added;
    // a harpoon (ids 0 to 2) is the primary weapon, a higher id the secondary.
    // Adding a harpoon makes its catalogue values at the player's upgrade
    // levels the live shot values.
    int getCurrentWeaponId() const override;
    bool hasWeapon(int weapon) const override;
    void addWeapon(int weapon) override;
    void selectWeapon(int weapon);
    void setPrimaryWeapon(int weapon);
    // To the other weapon when it has ammunition; animated, a secondary
    // weapon without ammunition pops the shoot badge instead.
    void switchWeapon(bool animated);
    // not called in play: the controls' own steps call switchWeapon(false)
    void switchWeaponQuietly() { switchWeapon(false); }
    // The weapon the shoot button shows (-2: none, shooting off).
    void showWeaponOnShootButton(int weapon);
    int getShownWeapon() const { return _shownWeapon; }
    int getPrimaryWeapon() const { return _primaryWeapon; }
    int getSecondaryWeapon() const { return _secondaryWeapon; }
    bool isPrimaryCurrent() const { return _primaryIsCurrent; }
    const std::vector<int>& getWeaponCycle() const { return _weaponCycle; }
    // Counts of carried items (a weapon's count is its ammunition). An id the
    // player does not carry changes nothing and is logged.
    void setItemCount(int count, int id);
    void addItemCount(int amount, int id);
    void refreshWeaponButtons();

    // The player's older names for the calls above.
    void selectWeaponButton(int weapon) override { showWeaponOnShootButton(weapon); }
    int getSelectedWeaponButton() const { return _shownWeapon; }
    void switchToOtherLoadedWeapon() override { switchWeapon(false); }
    void setAmmoCount(int count, int weapon) override { setItemCount(count, weapon); }
    void addAmmoCount(int amount, int weapon) override { addItemCount(amount, weapon); }
    int getAmmoCount(int weapon) const;

    // Inventory items and the two slots (bait slot, second slot).
    void addInventoryItems(const std::vector<std::shared_ptr<PlayerInventoryItem>>& records);
    void addInventoryItem(int id, int count);
    std::shared_ptr<InventoryItem> findItem(int id) const;
    // -1 unlimited; else the limit less the uses of the item (or its group).
    int remainingUses(int id) const;
    void selectItem(const std::shared_ptr<InventoryItem>& item);
    void layoutItemSlots();
    void refreshBaitSlot();
    void refreshSecondSlot();
    void refreshSecondSlotMarker();
    void disableItemThrowing();
    void enableItemThrowing();
    void returnItemUse(int id);
    void returnItem(int id, int count);
    void showPickUpSign(int id) override;
    void hidePickUpSign() override;
    void itemPickedUp(int id);
    int getSelectedBait() const { return _selectedBait; }
    int getSelectedSecondItem() const { return _selectedSecondItem; }
    bool isBaitSlotExhausted() const { return _baitSlotExhausted; }
    // A press on the bait button (a tap or B), whether or not a bait could
    // fly from here: the bait lesson's first step asks for just that. Taking
    // it clears it.
    bool takeBaitSlotPress();
    // The bait lesson's arrow over the bait button, while it waits for it.
    void pointAtBaitSlot();
    void stopPointingAtBaitSlot();
    bool isPointingAtBaitSlot() const { return _pointingAtBaitSlot; }
    bool isSecondSlotExhausted() const { return _secondSlotExhausted; }
    bool isPickUpSignShown() const { return _pickUpSignShown; }
    bool isPickUpDisabled() const { return _pickUpDisabled; }
    float getBaitCooldown() const { return _baitCooldown; }
    float getSecondSlotCooldown() const { return _secondSlotCooldown; }
    // The throw requests: the player throws the selected item and clears them.
    bool isBaitThrowRequested() const { return _baitThrowRequested; }
    bool isSecondThrowRequested() const { return _secondThrowRequested; }
    gx::Node* getBaitSlotButton() const { return _baitSlotButton.get(); }
    gx::Node* getSecondSlotButton() const { return _secondSlotButton.get(); }
    gx::Node* getShootButton() const { return _shootButton.get(); }
    gx::Node* getWeaponChangeButton() const { return _weaponChangeButton.get(); }
    // test-only: read by tests that tell what the thumbs' buttons cover
    gx::Node* getMoveLeftButton() const { return _moveLeftButton.get(); }
    gx::Node* getMoveRightButton() const { return _moveRightButton.get(); }
    gx::Node* getJumpButton() const { return _jumpButton.get(); }
    gx::Node* getShootBadge() const { return _shootBadge.get(); }
    gx::Node* getSecondSlotBadge() const { return _secondSlotBadge.get(); }
    gx::Label* getShootBadgeLabel() const { return _shootBadgeLabel.get(); }
    gx::Label* getSecondSlotBadgeLabel() const { return _secondSlotBadgeLabel.get(); }
    // The shoot button's pictures: harpoon, net, tranquilizer, freezer,
    // tesla, second harpoon.
    gx::Node* getShootPicture(int index) const { return _shootPictures[index].get(); }
    gx::Node* getBaitPicture() const { return _baitPicture.get(); }
    gx::Node* getPickUpSign() const { return _pickUpSign.get(); }

    // The player's own stock bookkeeping (counts and thrown items in play).
    // test-only: tests set an item's count
    void setInventoryCount(int item, int count) { _inventoryStock[item] = count; }
    int getInventoryCount(int item) const;
    int getThrownInPlay(int item) const;
    // not called in play: the design gives it no caller; the item slots count the throws
    void itemThrown(int item);
    // An item picked up again: its stock grows and, when the HUD carries it,
    // the use returns to its slot.
    void addInventoryItem(int item) override;
    void thrownItemEnded(int item) override;

    void coinsCollected(const std::shared_ptr<CoinCollectIndicator>& indicator) override;
    void machinePartCollectedAtPosition(const gx::Vec2& worldPosition, int partId, int count) override;
    void resourceCollected(const gx::Vec2& worldPosition, const std::shared_ptr<PickableItemsInfo>& item,
                           const std::shared_ptr<gx::Node>& itemNode) override;
    int getCoinDeliveries() const { return _coinDeliveries; }
    int getMachinePartsCollected() const { return _machinePartsCollected; }
    int getResourcesCollected() const { return _resourcesCollected; }

    // The tutorial overlay the level's lessons use (conversations, task
    // lists, black bars), above the HUD at z 100.
    std::shared_ptr<TutorialLayer> getTutorialLayer();
    // Task 1 (the first harpoon task) also brings the shoot button back.
    void completeTutorialTask(int taskId);
    void startTutorialConversation(int conversation);
    // Hides the bars, then starts the conversation the level's catalogue
    // entry closes with (its end leads on: the next level or the ending).
    void startLevelEndConversation();
    // Hides the bars first, except for conversation 28 (the post-level
    // hint keeps the HUD on screen).
    void startTutorialConversationHidingControls(int conversation);
    void showTutorialTaskList(int taskList);
    void enableShootButton();
    void pulseShootButton();
    void pulseJumpButton();
    bool isShootEnabled() const { return _shootEnabled; }
    bool isBaitTutorialLevel() const { return _baitTutorialLevel; }
    // The bars slide in and take input once the slide is over; the black
    // bars go.
    void showAndEnableControls();
    // No touch reaches the HUD any more (final for the level).
    void disableTouchInput();
    bool areTouchesAlwaysAccepted() const { return _touchesAlwaysAccepted; }
    // The bars slide out and the counters move to the HUD's parent (z 10),
    // so that they stay over the ending popup.
    void detachCurrencyIndicator();

    // ---- panels, counters and collect flights
    void openRankInfoPanel(bool slow);
    void closeRankInfoPanel();
    void hideRankPanel(bool slow);
    void openChallengeInfoPanel();
    void closeChallengeInfoPanel();
    void hideChallengePanel();
    void updateRankInfo(int mode);
    void updateRankPanelArea();
    int getRankPanelState() const { return _rankPanelState; }
    int getChallengePanelState() const { return _challengePanelState; }
    gx::Node* getChallengePanel() const { return _challengePanel.get(); }
    GameplayProgressBar* getObjectivesBar() const { return _objectivesBar.get(); }
    GameplayProgressBar* getChallengeProgressBar() const { return _challengeProgressBar.get(); }
    CurrencyIndicator* getCurrencyIndicator() const { return _currencyIndicator.get(); }
    // The level's counts: caught of total, with the missed ones out.
    void setCatchProgress(int total, int caught, int missed) override;
    // The tip that a zombie escaped, with what is left to catch now.
    void tellEscape();
    // not called in play: the level reports its progress through setCatchProgress
    void setObjectiveProgress(int current, int target);
    void releaseObjectiveIndicator();
    void startBossTimer();
    void pauseBossTimer() override;
    void resumeBossTimer();
    void stopBossTimer();
    void recordBossTime(int bossId) override;
    bool isTimeUp() const;
    int getMissedCount() const { return _missedCount; }
    // Currency pass-throughs.
    gx::Vec2 getPremiumIconWorldPosition() const;
    void addPendingCash(int amount);
    void collectPremium(int amount);
    // Flights into the counters.
    void plutoniumCollected(const std::shared_ptr<gx::Node>& node) override;
    void collectPlutoniumAfterDelay(const std::shared_ptr<gx::Node>& node);
    void collectResourceAfterDelay(const gx::Vec2& position, const std::shared_ptr<PickableItemsInfo>& item,
                                   const std::shared_ptr<gx::Node>& node);
    void tweenIndicatorToProgressBar(const std::shared_ptr<ChallengeIndicator>& indicator);
    float getPlutoniumDelay() const { return _plutoniumDelay; }
    // The power tip (charging the harpoon longer).
    void countWeakShot();
    void countStrongShot();
    void showPowerTip();
    void hidePossiblePowerTip();
    bool isPowerTipShown() const { return _powerTipShown; }
    gx::Node* getPowerTipHolder() const { return _powerTipHolder.get(); }
    // The arrow under the challenge bar, while the challenge hint shows.
    gx::Node* getChallengeArrow() const { return _challengeArrow.get(); }
    bool isPowerTipEnabled() const { return _powerTipEnabled; }
    static int powerTipCounter;
    static int powerTipShowCount;
    // Edge markers of off-screen zombies and of the next spawn point.
    void addZombieMarker(const std::shared_ptr<Zombie>& zombie);
    void updateZombieMarker(const std::shared_ptr<Zombie>& zombie);
    void removeZombieMarker(const std::shared_ptr<Zombie>& zombie) override;
    void markZombieCaught(const std::shared_ptr<Zombie>& zombie);
    void markZombieScared(const std::shared_ptr<Zombie>& zombie);
    void markZombieWarLike(const std::shared_ptr<Zombie>& zombie);
    void markZombieNormal(const std::shared_ptr<Zombie>& zombie);
    std::shared_ptr<HudZombieIcon> getZombieMarker(const Zombie* zombie) const;
    void updateSpawnPointMarker(const gx::Vec2& worldPosition) override;
    void showSpawnPointMarker() override { _spawnIconHidden = false; }
    void hideSpawnPointMarker() override { _spawnIconHidden = true; }
    bool isSpawnPointMarkerHidden() const { return _spawnIconHidden; }
    // The level's boss counter: its hit points of its maximum, cleared when
    // the boss is beaten (the beaten boss's zombie id is kept).
    void setBossHealth(int value, int maximum) override;
    void clearBossHealth() override;
    void markBossBeaten(int zombieId) override;
    int getBossHealth() const { return _bossHealth; }
    int getBossHealthMax() const { return _bossHealthMax; }
    int getBeatenBossId() const { return _beatenBossId; }
    // Once per level, the shoot button starts pulsing to show the aim.
    void startAimHintPulse() override;
    bool isAimHintPulsing() const { return _aimHintPulsing; }
    gx::Node* getLeftIconColumn() const { return _leftIconColumn.get(); }
    gx::Node* getRightIconColumn() const { return _rightIconColumn.get(); }
    // The catch progress bar shows from now on.
    void showProgressBar();
    bool progressBarShown = false;
    // The level's opening text and the perfect hunt.
    void showCatchAllZombiesText();
    void catchTextsAnimatingOut();
    void showPerfectHuntAnimation();
    void startPerfectHuntAnimation();
    bool shouldKeepRankPanelForEnding() const;
    bool arePanelsLocked() const { return _panelsLocked; }

    // ---- the level's end (ControlsLevelEnd.cpp, ControlsPlutonium.cpp)
    // The hunt was perfect: the progress bar shines.
    void markPerfectHunt();
    bool isPerfectHuntMarked() const { return _perfectHuntMarked; }
    // n (> 0) plutonium waits to be counted in the HUD counter.
    void addPlutoniumToIndicator(int n) override;

    // The player's harpoon shots: a strong one hides the power tip, a run of
    // weak ones shows it.
    void noteStrongShot() override {
        ++_strongShots;
        countStrongShot();
    }
    void noteWeakShot() override {
        ++_weakShots;
        countWeakShot();
    }
    int getStrongShots() const { return _strongShots; }
    int getWeakShots() const { return _weakShots; }
    void hideControls() override;

private:
    // Tag of the bar slides that replace each other.
    static constexpr int kSlideTag = 784;
    enum Flag {
        kFlagJump,
        kFlagPickUp,
        kFlagLeft,
        kFlagRight,
        kFlagSecondSlot,
        kFlagBaitSlot,
        kFlagShoot,
        kFlagRankPanel,
        kFlagChallengePanel,
        kFlagPrimaryWeapon,
        kFlagSecondaryWeapon,
        kFlagWeaponChange,
        kFlagPause,
        kFlagDebug,
        kFlagCount
    };
    void createPauseButton(const gx::Vec2& corner);
    void createDebugButton(const gx::Vec2& corner);
    void createSpawnPointIcon();
    // The move buttons' holders and images at the three areas' places.
    void placeMoveButtons(const gx::Vec2& leftAt, const gx::Vec2& rightAt, const gx::Vec2& jumpAt);
    // Sends the waiting challenge pointers to the challenge panel.
    void flyChallengeIndicators();
    std::shared_ptr<gx::Node> createHolder(gx::Node* parent, const gx::Vec2& position);
    std::shared_ptr<gx::Node> createHudButton(const gx::Vec2& position, int kind);
    void createPanels();
    void createPowerTip();
    // The hint at the challenge bar shown until the panel is first opened.
    void createChallengeHint();
    void updatePanelsAndCounters(float dt);
    void placeMarker(const std::shared_ptr<HudZombieIcon>& marker, const gx::Vec2& worldPosition);
    void layoutIconColumns();
    void flyIntoCounter(const std::shared_ptr<gx::Node>& node, const gx::Vec2& end, float seconds,
                        std::function<void()> arrival);
    void createCountBadges();
    void weaponChanged();
    void throwFromSlots(const gx::Vec2& end);
    void updateItemCooldowns();
    void setSecondSlotIcon(int id, int count);
    void bumpShootBadgeLabel();
    void popShootBadge();
    gx::Rect slotArea(const gx::Vec2& position) const;
    gx::Rect weaponChangeArea() const;
    gx::Vec2 toGL(gx::Touch* touch) const;
    bool inArea(Area area, const gx::Vec2& point) const { return _touchAreas[area].containsPoint(point); }
    void updateShootAngle();
    void updateInputFlags();
    void setPressedLook(gx::Node* button, bool pressed, float pressedScale, float releasedScale,
                        gx::Node* normalImage = nullptr, gx::Node* pressedImage = nullptr);

    gx::Size _visibleSize;
    float _hudScale = 1.0f;
    gx::Rect _touchAreas[kAreaCount];
    gx::Vec2 _inventorySlotPositions[3];
    gx::Vec2 _shootButtonPosition;
    std::shared_ptr<gx::Node> _hudLayer;
    std::shared_ptr<gx::Node> _controlsBar;
    std::shared_ptr<gx::Node> _pauseButton, _pauseImage, _pausePressedImage;
    std::shared_ptr<gx::Node> _debugButton, _debugImage;
    std::shared_ptr<gx::Node> _moveLeftButton, _moveRightButton, _jumpButton;
    std::shared_ptr<gx::Node> _moveLeftImage, _moveLeftPressedImage, _moveRightImage, _moveRightPressedImage;
    std::shared_ptr<gx::Node> _jumpImage, _jumpPressedImage;
    std::shared_ptr<gx::Node> _baitSlotButton, _secondSlotButton, _shootButton;
    std::shared_ptr<gx::Node> _rankPanel;
    std::shared_ptr<gx::EventListener> _touchListener;
    // Weapon and item buttons.
    std::shared_ptr<gx::Node> _weaponButtonPrimary, _weaponButtonSecondary, _weaponChangeButton;
    std::shared_ptr<gx::Node> _weaponChangeInner, _weaponChangeHint;
    std::shared_ptr<gx::Node> _primaryPictures[2], _secondaryPictures[2];
    // Placeholders: primary for ids 0, 1 (also 3), 2; secondary for 4, 5, 8, 7 and a spare.
    std::shared_ptr<gx::Node> _primaryPlaceholders[3], _secondaryPlaceholders[5];
    std::shared_ptr<gx::Node> _shootPictures[6];
    std::shared_ptr<gx::Node> _baitSlotBackground, _baitPicture, _secondSlotBackground;
    std::shared_ptr<ChallengeIndicator> _secondSlotMarker, _weaponChallengeMarker;
    std::shared_ptr<gx::Node> _pickUpSign, _pickUpSignItemIcon;
    std::shared_ptr<gx::Node> _secondSlotIcon, _secondSlotIconFaded;
    std::shared_ptr<gx::Node> _secondSlotBadge, _secondSlotBadgeBg, _secondSlotBadgeNoAmmo;
    std::shared_ptr<gx::Node> _shootBadge, _shootBadgeBg, _shootBadgeNoAmmo;
    std::shared_ptr<gx::Label> _secondSlotBadgeLabel, _shootBadgeLabel;
    gx::Vec2 _secondSlotBadgeRest, _shootBadgeRest;
    float _shootBadgeLabelScale = 0.7f;
    // Panels, counters, markers.
    std::shared_ptr<ButtonGraphics> _rankPanelFrame, _challengePanelFrame;
    std::shared_ptr<RankProgressBar> _rankProgressBar;
    std::shared_ptr<GameplayProgressBar> _objectivesBar, _challengeProgressBar;
    std::shared_ptr<gx::Node> _challengePanel, _challengeArrow;
    std::shared_ptr<TextContainer> _challengeDescription;
    std::shared_ptr<GameDataForChallengeItem> _challenge;
    bool _hasChallenge = false, _challengeDone = false, _panelsLocked = false;
    float _challengePanelExtraWidth = 80;
    std::shared_ptr<CurrencyIndicator> _currencyIndicator;
    std::shared_ptr<gx::Node> _catchTextHolder, _catchText1, _catchText2;
    bool _catchTextShown = false;
    std::shared_ptr<gx::Node> _powerTipHolder, _powerTip;
    bool _powerTipEnabled = false, _powerTipShown = false;
    bool _challengeTutorial = false;
    float _plutoniumDelay = 0, _resourceDelay = 0;
    std::shared_ptr<gx::Node> _leftIconColumn, _rightIconColumn;
    std::shared_ptr<HudZombieIcon> _spawnPointIcon;
    bool _spawnIconHidden = true, _edgeIconsDirty = false;
    int _bossHealth = -1, _bossHealthMax = 0, _beatenBossId = -1;
    bool _aimHintPulsing = false;
    std::vector<std::shared_ptr<HudZombieIcon>> _edgeIcons, _leftEdgeIcons, _rightEdgeIcons;
    std::map<const HudZombieIcon*, gx::Vec2> _lastWorldPositions;
    // Each zombie's marker, held by a weak reference to its zombie: a zombie
    // freed without its marker being removed takes it along on the next
    // frame, and a new zombie made at the same address never finds it.
    struct ZombieMarker {
        std::weak_ptr<Zombie> zombie;
        std::shared_ptr<HudZombieIcon> icon;
    };
    std::vector<ZombieMarker> _zombieMarkers;
    // Removes the markers whose zombie is gone.
    void dropMarkersOfFreedZombies();
    // Takes the marker out of the edge lists and lets it shrink away.
    void retireMarker(const std::shared_ptr<HudZombieIcon>& marker);
    // The zombie no longer refers to a marker.
    void forgetMarkerOf(const Zombie* zombie);
    int _missedCount = 0;

    std::vector<std::shared_ptr<TouchPointInfo>> _activeTouches;
    std::vector<std::shared_ptr<TouchPointInfo>> _freeTouches;
    std::shared_ptr<TouchPointInfo> _movementTouch;
    bool _touchFlags[kFlagCount] = {};
    bool _pressedLooks[kFlagCount] = {};
    bool _lastFrameFlags[kFlagCount] = {};
    bool _shootHeld = false;
    float _shootHeldBefore = 0;
    bool _shotFired = false;
    bool _shootPressedShown = false;
    bool _shootAreaTouched = false;
    float _shootThreshold = 0.3f;
    float _shotCooldown = 0;
    float _shootAngle = 0;
    int _releaseLatch = 0;
    int _releaseLatchValue = 3;
    bool _inputFrozen = false;
    bool _inputBlocked = false;
    bool _touchesAlwaysAccepted = false;
    bool _controlsEnabled = true;
    bool _shootingDisabled = false;
    bool _shootEnabled = true;
    int _shownWeapon = -2;
    float _defaultShotAngles[3] = {};
    int _rankPanelState = 0;
    int _challengePanelState = 0;
    float _panelHiddenY = 20, _panelShownY = -120, _panelOpenY = -260;
    bool _crosshairAimMode = false;

    std::shared_ptr<ControlsTouch> _pendingTap;
    std::shared_ptr<ControlsTouch> _latestTouch;
    float _moveRamp = 0.0f;
    float _horizontalMovement = 0.0f;
    bool _jumpAllowed = true;
    std::vector<int> _weaponCycle;
    int _weaponIndex = 0;
    int _previousWeapon = -2;
    int _primaryWeapon = -3, _secondaryWeapon = -3;
    bool _primaryIsCurrent = true;
    int _selectedBait = -3, _selectedSecondItem = -3;
    std::vector<std::shared_ptr<InventoryItem>> _items, _secondSlotItems, _baitItems;
    // Zombies left to catch, as the objectives bar last counted them; an
    // escape tip waits for the tip before it.
    int _leftToCatch = 0;
    bool _escapeTipWaiting = false;
    bool _throwingEnabled = true;
    bool _baitSlotExhausted = false, _secondSlotExhausted = false;
    bool _pickUpDisabled = true;
    float _baitCooldown = 0, _secondSlotCooldown = 0;
    bool _baitGrace = false;
    bool _pickUpSignShown = false;
    int _pickUpSignItemId = -3;
    bool _weaponChangeTutorial = false;
    bool _baitTutorialLevel = false;
    bool _baitSlotPressed = false, _pointingAtBaitSlot = false;
    std::map<int, int> _inventoryStock;
    std::map<int, int> _thrownInPlay;
    int _coinDeliveries = 0;
    int _machinePartsCollected = 0;
    int _resourcesCollected = 0;
    int _strongShots = 0;
    int _weakShots = 0;
    std::shared_ptr<TutorialLayer> _tutorialLayer;
    bool _perfectHuntMarked = false;
    std::vector<std::shared_ptr<gx::EventListenerCustom>> _listeners;
    bool _shootPulsing = false;
    bool _moveButtonsSwapped = false;
    // The tutorial layer, its listeners and the level's special starts.
    void setUpTutorial();
    void onTutorialBubbleHidden(gx::EventCustom* event);
};
