#pragma once

// Scene 5, the homeland: an underground base with the player's five plants
// stacked one above the other (power plant on top, arsenal at the bottom).
// The background scrolls vertically from plant to plant; one plant at a time
// is the current plant, and the bottom bar and the production panel speak of
// it.
//
// The class is split by concern: the scene, its layout, scrolling and frame
// (HomeLand.cpp); touches and buttons (HomeLandTouches.cpp); popups, plant
// taps, the speed-up and the hint bubbles (HomeLandPopups.cpp).

#include "engine/actions/ActionTween.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Scene.h"
#include "game/data/save/GameData.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gx {
class Event;
class Label;
class ProgressTimer;
class Sprite;
class Touch;
} // namespace gx
class ButtonData;
class ButtonGraphics;
class CurrencyIndicator;
class PopupController;
class PopupHomeLvUp;
class PopupNotEnoughResources;
class ProfilePopupBind;
class ShopScreen;
class ZombieListDialog;
class ScalableBgSprite;
class TextContainer;
class TouchPointInfo;
class TutorialLayer;
class UIHintBubble;

class KioskScrollBar;
class MaskedContainer;

class HomeLand : public gx::Scene, public gx::ActionTweenDelegate {
public:
    static constexpr int kPlantCount = 5;
    static constexpr float kFirstOffset = 1610;
    static constexpr float kPlantSpacing = 596;
    // The frame of a plant's hall.
    static constexpr const char* kHallFrame = "underground_laboratory_homeland.png";
    // The halls' rectangles in the strip's base, by plant, for the first
    // plant's height; empty without the hall's frame.
    static std::vector<gx::Rect> hallRects(float firstPlantHeight);
    // The side of the rock's square tile, in points.
    static constexpr float kRockTile = 400;
    // Action tags of the interface's slides.
    static constexpr int kUiMoveTag = 980;
    static constexpr int kUiHideTag = 983;
    // The page bar's own button.
    static constexpr int kPageBarButtonId = 8;
    // The droid button's picture while its search runs.
    static constexpr const char* kDroidIcon = "droid_with_zombies_icon.png";
    // The plant's mark on each page dot: its size in points and its tag.
    static constexpr float kPageMarkSize = 24;
    static constexpr int kPageMarkTag = 7701;
    // How solid the counters' plates are over the moving strip.
    static constexpr float kCounterPlateOpacity = 0.9f;
    // Space between the production panel's countdown caption and its time.
    static constexpr float kPanelCaptionGap = 10;
    // The production panel: one row of 550 x 100 points; where the bottom
    // bar's buttons leave it less room, two rows in a narrower box.
    static constexpr float kPanelWidth = 550;
    static constexpr float kPanelHeight = 100;
    static constexpr float kFoldedPanelWidth = 280;
    // The sound each plant makes while it is the one shown, by plant type.
    static const char* const kAmbienceSounds[kPlantCount];

    static HomeLand* create();
    ~HomeLand() override;
    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void updateTweenAction(float value, const std::string& key) override;

    // The background height that shows plant i: 1610 + 596 i.
    static float offsetForPlant(int plant);
    const std::vector<float>& getPageOffsets() const { return _pageOffsets; }
    int getCurrentPlant() const { return _currentPlant; }
    // Scrolls to a plant (clamped to 0..4) and makes it the current plant.
    void tweenBgToOffset(int plant, bool unused);
    // The fractional plant index for a background height, within 0..4.
    float pageIndexForOffset(float y) const;

    gx::Node* getBackgroundNode() const { return _backgroundNode.get(); }
    gx::Node* getUiLayer() const { return _uiLayer.get(); }
    // The holder of plant i inside the plant container, or null outside 0..4.
    // test-only: read by tests to find a plant
    gx::Node* plantHolder(int plant) const;

    // ---- interface
    std::shared_ptr<ButtonGraphics> createButton(int id, int graphicsType);
    std::shared_ptr<ButtonData> getButtonWithId(int id) const;
    const std::vector<std::shared_ptr<ButtonData>>& getButtons() const { return _buttons; }
    // Where the scene puts a button's graphics while the interface is shown.
    // test-only: read by tests to find a button's place
    gx::Vec2 buttonHome(int id) const;
    void moveUiNode(gx::Node* node, const gx::Vec2& target);
    void hideUI();
    void showUI();
    CurrencyIndicator* getCashIndicator() const { return _cashIndicator.get(); }
    CurrencyIndicator* getResourceIndicator() const { return _resourceIndicator.get(); }
    void collectKioskIncome();

    // ---- the droid button: the nearest droid search's progress, or its
    // found look once a droid has found zombies (for the scene's life).
    void updateDroidProgress();
    void showZombiesFound(bool playSound);
    bool isZombiesFoundShown() const { return _droidFound; }
    gx::ProgressTimer* getDroidTimer() const { return _droidTimer.get(); }
    TextContainer* getDroidTimeLabel() const { return _droidTimeLabel.get(); }
    gx::Sprite* getDroidProgressHolder() const { return _droidProgressHolder.get(); }

    // ---- the page bar: follows the strip, or drags it while its handle is held
    KioskScrollBar* getPageBar() const { return _pageBar.get(); }
    void layoutScrollBar();

    // Plays the current plant's sound; it starts 1 s after each scroll ends
    // and repeats every 2 s.
    void playPlantAmbience();
    // Called before the scene is replaced: touches stop for good.
    void prepareToLeave();

    // ---- touches and buttons
    bool onTouchBegan(gx::Touch* touch, gx::Event* event);
    void onTouchMoved(gx::Touch* touch, gx::Event* event);
    void onTouchEnded(gx::Touch* touch, gx::Event* event);
    void onTouchCancelled(gx::Touch* touch, gx::Event* event);
    std::shared_ptr<ButtonData> getButtonAtPoint(const gx::Vec2& point) const;
    void dragBackground(const gx::Vec2& location);
    void runButtonAction(const std::shared_ptr<ButtonData>& button);
    bool isTouchEnabled() const { return _touchEnabled; }

    // ---- popups, plant taps, speed-up
    void openPopupWithPopupController(const std::shared_ptr<PopupController>& popup, const gx::Vec2& from,
                                      bool centred);
    void onPopupAnimatedOut(PopupController* popup);
    void onAnimatedOutGoToFactory();
    void openShop();
    void openShopForResources(int kind);
    void openLevelUpPopup();
    void openArsenalLevelUp();
    void openWorkerDialog(int plant);
    void onNotEnoughResources(int kind, int amount);
    void openAccountPopup();
    void onConfirmWorkers(const GameData::ZombieList& zombies);
    void onPlantLevelUp(int plant);
    void setSelectedProduct(int row) { _selectedProduct = row; }
    int getSelectedProduct() const { return _selectedProduct; }
    void setUpgradeAvailable(bool available);
    void onHomeChanged(int unused);
    // A tap on the current plant: gathers its output, or opens the worker
    // choice when nothing waits; a busy arsenal says so.
    void tapPlant();
    void showArsenalHint();
    bool isArsenalHintShown() const { return _arsenalHintShown; }
    void showHintBubble(const std::string& text, const gx::Vec2& worldPosition);
    void speedUp();
    PopupController* getWorkerDialog() const;
    PopupController* getNotEnoughPopup() const;
    PopupController* getShopPopup() const;
    PopupController* getLevelUpPopup() const;
    UIHintBubble* getHintBubble() const { return _hintBubble.get(); }
    // The production panel of the current plant and its parts.
    gx::Node* getProductionPanel() const;
    TextContainer* getPanelAmount() const { return _panelAmount.get(); }
    TextContainer* getPanelCaption() const { return _panelCaption.get(); }
    TextContainer* getPanelTime() const { return _panelTime.get(); }
    TextContainer* getSpeedUpPriceLabel() const { return _speedUpPrice.get(); }
    bool isDragEnabled() const { return _dragEnabled; }
    // A touch drags the strip.
    bool isDragging() const { return _dragTouch != nullptr; }

    // ---- the homeland's share of the scripted tutorial
    // At the end of building: the level-up popup a level-up elsewhere asked
    // for ("openHomeLvUp"), on the arsenal page at player levels 9, 14 and 20.
    void checkOpenLevelUp();
    // At the end of building: the plant tutorial (conversation 70) at player
    // level 4, the arsenal tutorial (75) at level 6 after the net gun's.
    void runTutorialStartChecks();
    // A conversation's last bubble has gone: what the scene does after it.
    void onTutorialBubbleHidden();
    TutorialLayer* getTutorialLayer() const { return _tutorialLayer.get(); }
    // Steps put off to the fifth frame: the arsenal's level-up popup, and
    // conversation 75.
    bool isLevelUpDeferred() const { return _deferredLevelUp; }
    bool isConversationDeferred() const { return _deferredConversation; }

    // Where a plant's info button stands in its view.
    static gx::Vec2 infoButtonPosition(int type);

private:
    void registerPopupListeners(const std::shared_ptr<PopupController>& popup);
    void createDroidProgress(gx::Node* holder);
    void updatePageBar();
    void openLevelUpPage(int plant);
    void showPlantIntro(const std::shared_ptr<ButtonData>& button);
    void createProductionPanel();
    void updateProductionPanel();
    void addPlant(int type, const gx::Vec2& position);
    // Lays the rock of the strip's base around the plants' halls.
    void layEarth(gx::Node* container);
    // Lays one rock tile, its bottom-left corner at `corner`, in the
    // container's points: the part of it within `within` (the whole tile
    // when empty) less the holes.
    static void layRock(gx::Node* container, const gx::Vec2& corner, const std::vector<gx::Rect>& holes,
                        const gx::Rect& within = gx::Rect());
    // Shows the shrunk rooms through a window the size of one hall (`hall`,
    // on the screen, as it stands at rest) with rock all around it, so that
    // the rooms above and below show only as they slide through it.
    void frameRooms(const gx::Rect& hall);
    void addInfoButtons();
    // What the interface draws around the rooms, on the screen: the
    // buttons (not the rooms' info buttons), the counters, the page bar and
    // the production panel.
    std::vector<gx::Rect> interfaceBoxes() const;
    // Whether a node of a room's picture is part of what the room holds
    // (its machines), not its header, glow, waiting output or workers.
    bool isRoomFurniture(const gx::Node* node, int type) const;
    // Where a window is too narrow or too low for the rooms as laid out
    // (a room off its edges, or its machines under the top corners'
    // buttons), shrinks the strip until each room lies whole on the screen
    // with its machines clear of the interface, centred between the top and
    // the bottom bar; a window they fit keeps them as they are.
    void fitRooms();
    // Moves each room's header (ribbon, level, info button) down and right
    // from its usual place as far as it must go to show whole on the screen
    // clear of the interface's buttons and counters when the strip rests on
    // that room.
    void fitRoomHeaders();
    // Where a plant's info button stands now, its header's shift included.
    gx::Vec2 infoButtonPlace(int type) const;
    std::shared_ptr<TouchPointInfo> pointForTouch(gx::Touch* touch) const;
    void finishTouch(gx::Touch* touch);
    void layoutInterface();

    // geometry
    float _margin = 10;
    float _firstPlantHeight = -440;
    int _currentPlant = 0;
    std::vector<float> _pageOffsets;
    // scene graph
    std::shared_ptr<gx::Node> _rootNode, _backgroundNode, _stripNode, _plantContainer, _uiLayer;
    std::vector<std::shared_ptr<gx::Node>> _plantHolders;
    // Where the rooms were shrunk: the rock around their window, the clip
    // that holds the root, and the layer over it, in the rooms' size, where
    // gathered output flies out of the window to its counter.
    std::shared_ptr<gx::Node> _surround, _flightLayer;
    std::shared_ptr<MaskedContainer> _roomClip;
    // buttons in creation order, and the graphics of ids 1, 2, 3, 5, 6, 7
    std::vector<std::shared_ptr<ButtonData>> _buttons;
    std::shared_ptr<ButtonGraphics> _droidButton, _currencyButton, _backButton, _shopButton, _upgradeButton,
        _speedUpButton;
    std::shared_ptr<ButtonGraphics> _powerInfoButton;
    gx::Vec2 _droidHome, _currencyHome, _backHome, _shopHome, _upgradeHome, _speedUpHome;
    std::shared_ptr<CurrencyIndicator> _cashIndicator, _resourceIndicator;
    std::shared_ptr<KioskScrollBar> _pageBar;
    gx::Vec2 _pageBarPosition;
    // the droid button's parts
    std::shared_ptr<gx::Sprite> _droidProgressHolder;
    std::shared_ptr<gx::ProgressTimer> _droidTimer;
    std::shared_ptr<TextContainer> _droidTimeLabel;
    bool _droidFound = false;
    std::shared_ptr<TutorialLayer> _tutorialLayer;
    // listeners the scene registered; dropping one removes it
    std::vector<std::shared_ptr<void>> _listeners;
    // touches
    std::vector<std::shared_ptr<TouchPointInfo>> _touchPoints;
    std::shared_ptr<TouchPointInfo> _dragTouch;
    bool _moved = false;
    bool _touchEnabled = true;
    bool _dragEnabled = true;
    bool _left = false;
    // popups on show (empty when closed), the hint bubble, the product row
    std::shared_ptr<ShopScreen> _shopPopup;
    std::shared_ptr<PopupHomeLvUp> _levelUpPopup;
    std::shared_ptr<ZombieListDialog> _workerDialog;
    std::shared_ptr<PopupNotEnoughResources> _notEnoughPopup;
    std::shared_ptr<ProfilePopupBind> _accountPopup;
    // The lesson's arrow hidden while the account popup covers what it
    // points at.
    std::weak_ptr<gx::Sprite> _arrowUnderAccountPopup;
    std::shared_ptr<UIHintBubble> _hintBubble;
    std::shared_ptr<gx::Node> _dimLayer;
    int _selectedProduct = 0;
    // The scene's own: a new scene starts with no hint and no known state.
    bool _arsenalHintShown = false;
    std::optional<bool> _upgradeShown;
    // the production panel and the speed-up's price
    std::shared_ptr<ScalableBgSprite> _panel;
    gx::Vec2 _panelHome;
    std::shared_ptr<TextContainer> _panelAmount, _panelCaption, _panelTime, _speedUpPrice;
    std::shared_ptr<gx::Sprite> _panelIcon;
    std::string _panelIconFrame;
    // Whether the panel shows its output above its countdown.
    bool _panelFolded = false;
    // Replies of the game server may arrive after the scene has gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _kioskTimerStarted = false;
    bool _deferredLevelUp = false;
    int _deferredLevelUpFrames = 0;
    bool _deferredConversation = false;
    int _deferredConversationFrames = 0;
    float _uiHideRatio = 0;
    // Between hideUI and showUI (a popup open, a lesson): a scroll of the
    // strip then leaves the speed-up button out of the screen.
    bool _uiHidden = false;
};
