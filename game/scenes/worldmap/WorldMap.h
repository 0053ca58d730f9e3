#pragma once

// Scene 4, the world map: five area columns side by side (swamp, beach, snow,
// city, lagoon) that scroll sideways, with mist and a locked marker over the
// areas the player has not reached, the player's probe droids searching the
// open areas on the game clock, one search widget per area, the HUD and the
// popups that open over it. A landed droid is the way into a level: its popup
// chooses the equipment and "go" starts a level of the droid's area.
//
// The class is split by concern over several sources: the scene and its
// geometry (WorldMap.cpp), areas, locks and droids (WorldMapAreas.cpp), the
// HUD (WorldMapHud.cpp), touches and scrolling (WorldMapTouches.cpp), the
// tutorial moments (WorldMapTutorial.cpp), the frame and the ways out
// (WorldMapLifecycle.cpp) and the popups (WorldMapPopups.cpp).

#include "engine/actions/ActionTween.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gx {
class Event;
class EventCustom;
class EventListener;
class Label;
class LayerColor;
class Sprite;
class Touch;
} // namespace gx
class BuyButton;
class ButtonData;
class ButtonGraphics;
class CurrencyIndicator;
class Droid;
class DroidShopElement;
class GameplayProgressBar;
class LockedWorldItem;
class MachinePartsIndicator;
class PopupController;
class PopupDroid;
class TouchPointInfo;
class TutorialLayer;
class UIHintBubble;
class WorldMapSearchProgress;
class ZombiesOnMap;
struct GameDataForDroids;
struct ProductOrderData;

class WorldMap : public gx::Scene, public gx::ActionTweenDelegate {
public:
    // The areas and the level from which each is open.
    static constexpr int kAreaCount = 5;
    static int unlockLevelForArea(int area);
    static const char* unlockFlagForArea(int area);

    static WorldMap* create();
    ~WorldMap() override;
    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void updateTweenAction(float value, const std::string& key) override;

    // The column the next map shows first (7: the highest open area).
    static void resetLastArea();
    static int getLastArea();
    // A video reward kept for the next map (7: none).
    static int getPendingVideoArea();

    // ---- geometry and scrolling
    gx::Rect getAreaRect(int area) const;
    gx::Vec2 getRandomSpotInArea(int area);
    float getMapScale() const;
    float getColumnWidth() const { return _columnWidth; }
    float getColumnOffsetX() const { return _columnOffsetX; }
    int getCurrentArea() const { return _currentArea; }
    int getHighestOpenArea() const { return _highestOpenArea; }
    int getLastScrollColumn() const { return _lastScrollColumn; }
    float getMistOffsetX() const { return _mistOffsetX; }
    gx::Node* getBackgroundNode() const { return _backgroundNode.get(); }
    gx::Node* getMapObjectsHolder() const { return _mapObjectsHolder.get(); }
    // The plants in front of the map along its bottom edge, and the HUD.
    gx::Node* getFrontItemsNode() const { return _frontItemsNode.get(); }
    gx::Node* getUiNode() const { return _uiNode.get(); }
    // The strip of an area's zombie faces along the screen's top, or null.
    gx::Sprite* getAreaPanel(int area) const {
        return area >= 0 && area < static_cast<int>(_areaHuds.size()) ? _areaHuds[area].get() : nullptr;
    }
    void tweenMapTopOffset(int column, bool flag);
    void dragMap(const gx::Vec2& location);
    void endScrollTouch(gx::Touch* touch);

    // ---- areas, locks, droids
    LockedWorldItem* getLockedItem(int area) const;
    bool isUnlockPending(int area) const;
    void unlockWorld(int area);
    void createDroids();
    bool hasDroidOnMap(int number) const;
    void addNewDroids();
    void addUpgradeParticleExplosionAtPosition(const gx::Vec2& position);
    void createSearchProgressBars();
    void createZombiesOnMap();
    void finishSearchWithVideo(int area);
    static bool isBossChallengeUnfinished();
    void addChallengePointer();
    const std::vector<std::shared_ptr<Droid>>& getDroids() const { return _droids; }
    const std::vector<std::shared_ptr<WorldMapSearchProgress>>& getSearchProgressBars() const {
        return _searchProgressBars;
    }
    std::shared_ptr<Droid> droidWithNumber(int number) const;
    Droid* droidAtPoint(const gx::Vec2& worldPoint) const;
    ZombiesOnMap* zombiesOnMapAtPoint(const gx::Vec2& worldPoint) const;
    gx::Sprite* getChallengePointer() const { return _challengePointer.get(); }

    // ---- HUD
    std::shared_ptr<ButtonGraphics> createButton(int id, int type);
    std::shared_ptr<BuyButton> createBuyButton(int type, int id, int currencyKind);
    std::shared_ptr<ButtonData> findButton(int id) const;
    std::shared_ptr<ButtonData> buttonAtPoint(const gx::Vec2& worldPoint) const;
    const std::vector<std::shared_ptr<ButtonData>>& getButtons() const { return _buttons; }
    DroidShopElement* getDroidShopElement() const { return _droidShopElement.get(); }
    CurrencyIndicator* getCurrencyIndicator() const { return _currencyIndicator.get(); }
    void updateKioskCountBadge();
    // The homeland button's look when the plants have products to gather:
    // it pulses, turns green and says so; with a count above 0 (a plant just
    // finished) a sound plays. Once per visit.
    void onHomelandProductsReady(int count);
    bool isHomelandReadyShown() const { return _homelandReadyShown; }
    // The map stops hearing of ready products (when it leaves).
    void stopListeningForHomelandProducts();
    gx::Label* getKioskCountLabel() const { return _kioskCountLabel.get(); }
    gx::Sprite* getKioskCountBadge() const { return _kioskCountBadge.get(); }
    void showUI();
    void hideUI();
    void hideHudForTutorial();
    void showHudAfterTutorial();
    // After a lesson with black bars: the HUD comes back once the bars have
    // slid out, not while they still cover the screen's top and bottom
    // strips, where its corner buttons and counters stand.
    void showHudOnceBarsAreGone();
    float getUiHideRatio() const { return _uiHideRatio; }
    bool isHudHiddenForTutorial() const { return _hudHiddenForTutorial; }
    void openDroidShop();
    void openZombieCards();
    void openShopMenu();

    // ---- touches
    bool touchBegan(gx::Touch* touch, gx::Event* event);
    void touchMoved(gx::Touch* touch, gx::Event* event);
    void touchEnded(gx::Touch* touch, gx::Event* event);
    void touchCancelled(gx::Touch* touch, gx::Event* event);
    bool isTouchEnabled() const { return _touchEnabled; }
    bool isDroidTouchEnabled() const { return _droidTouchEnabled; }
    bool isFirstVisitLock() const { return _firstVisitLock; }
    void tapButton(const std::shared_ptr<ButtonData>& button);
    void instantFinish(const std::shared_ptr<ButtonData>& button, int kind, int area);
    std::shared_ptr<ProductOrderData> createInstantFinishOrder(int kind);
    bool checkPremiumForInstantFinish(const std::shared_ptr<ButtonGraphics>& button);
    bool isPurchasePending() const { return _pendingPurchaseButton != nullptr; }
    bool showMessageAtPosition(const gx::Vec2& position, const std::string& text);
    bool isMessageShown() const { return _messageShown; }

    // ---- tutorial moments
    bool isFirstVisitTutorial() const { return _firstVisitTutorial; }
    bool isSwampSearchTutorial() const { return _swampSearchTutorial; }
    bool isSecondDroneIntro() const { return _showSecondDroneIntro; }
    bool isIwoIntroPending(int which) const { return which == 1 ? _iwoIntro1Pending : _iwoIntro2Pending; }
    bool isBeachIntroPending() const { return _beachIntroPending; }
    bool isSnowIntroPending() const { return _snowIntroPending; }
    TutorialLayer* getTutorialLayer() const { return _tutorialLayer.get(); }
    void tutorialLayerAnimatedOut();
    void showSecondDroneIntro();
    void pointAtFirstDroid();
    void pointAtFirstIdleDroid();
    void pointAtNewestDroid();
    void pointAtSwampSearchButton();
    void keepArrowOnSwampSearchButton();
    void pointAtDroidShopButton();
    void followFirstIdleDroid();
    void openCompetitionPopup();

    // ---- lifecycle
    void onEnterForeground();
    void closeHintBubbles();
    void startLevel(int level);
    void prepareToLeave();
    bool isRestartRequested() const { return _restartRequested; }
    void collectKioskIncome();
    // The video reward waits for the next map while set (a video ran in the
    // background); the watched-video event then keeps the area.
    static void setVideoReturn(bool pending);
    static bool takeVideoReturn();
    static void keepVideoRewardForNextMap(int area);
    static void setLastAreaForLeave(int area);

    // ---- popups
    void openPopupWithPopupController(const std::shared_ptr<PopupController>& popup, const gx::Vec2& point,
                                      bool animated);
    void openPopup(const std::shared_ptr<PopupController>& popup);
    void openPopupFromPoint(const std::shared_ptr<PopupController>& popup, const gx::Vec2& point);
    void openShopForResource(int resourceKind);
    void openDroidPopup(const std::shared_ptr<GameDataForDroids>& droid, const std::shared_ptr<gx::Node>& origin);
    void openWatchVideoPopup(int area);
    void openZombiesOnMapPopup(int area, const std::shared_ptr<gx::Node>& origin);
    void openChallengePopup();
    void startDroidLevel(int droidNumber);
    void swapDroidToArea(int droidNumber, int area);
    bool isPopupOpen() const { return _popupOpen; }
    PopupDroid* getDroidPopup() const;
    PopupController* getShopPopup() const { return _shopPopup.get(); }
    PopupController* getNotEnoughResourcesPopup() const { return _notEnoughResourcesPopup.get(); }
    PopupController* getWatchVideoPopup() const { return _watchVideoPopup.get(); }
    gx::Node* getDimLayer() const;
    // The zombie count of a droid level: a uniform draw between the level's
    // bounds plus the accessory bonus, kept within the upper bound and the
    // player level's cap.
    static int droidLevelZombieCount(int low, int high, int bonus, int playerLevel);
    static int zombieCapForPlayerLevel(int playerLevel);

private:
    struct PopupSlotRef;
    void chooseTutorialMoment();
    void playTutorialMoment();
    void selectAreas();
    void layoutMap();
    void createFrontItems();
    void layoutFrontItems();
    void createMist();
    void createLockedItems();
    void createHud();
    void createAreaPanels();
    std::shared_ptr<gx::Sprite> createAreaPanel(int area);
    static int countNewZombieKinds();
    void createDroidShopElement();
    void keepSearchButtonsBesideHomeland();
    void layoutHud();
    void updatePressedButtons();
    void moveHudNode(const std::shared_ptr<gx::Node>& node, const gx::Vec2& position, bool easeIn, int tag);
    void onDroidFoundZombies(int number);
    void unlockConversationEnded();
    void closingProcedure(PopupController* popup);
    void registerPopupListeners(const std::shared_ptr<PopupController>& popup);
    void droidPopupHandOver(int view, int tab, bool upgrade);
    void powerUpHandOver(int view, int tab, bool withTab);
    void finishPurchase(bool ok, const std::string& message, int kind);
    gx::Vec2 droidArrowPoint(const std::shared_ptr<Droid>& droid) const;
    gx::Vec2 buttonArrowPoint(int id, const gx::Vec2& local) const;
    std::shared_ptr<PopupController> anyCountedPopup() const;
    std::shared_ptr<TouchPointInfo> recordForTouch(gx::Touch* touch) const;

    std::vector<std::shared_ptr<void>> _listeners;
    std::vector<std::shared_ptr<gx::Sprite>> _frontItems;
    std::shared_ptr<gx::Node> _mapNode, _backgroundNode, _frontItemsNode, _mistNode, _effectsNode, _uiNode,
        _currencyLayer, _machinePartsLayer;
    std::shared_ptr<gx::Sprite> _mapObjectsHolder, _lockedItemsHolder;
    std::shared_ptr<gx::LayerColor> _dimLayer;
    std::shared_ptr<gx::Sprite> _mistWhole, _mistBack, _mistCenter, _mistFront;
    std::shared_ptr<LockedWorldItem> _lockedItems[kAreaCount];
    std::vector<std::shared_ptr<gx::Sprite>> _backgrounds;

    std::vector<std::shared_ptr<TouchPointInfo>> _touchPoints;
    // The droid or zombie marker a touch holds (buttons are held by the
    // record's pressedButton).
    std::map<const TouchPointInfo*, std::shared_ptr<gx::Node>> _touchTargets;
    // Replies of the game server may arrive after the map has gone: they hold
    // this weakly and do nothing once it has expired.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::vector<std::shared_ptr<ButtonData>> _buttons;
    std::vector<std::shared_ptr<Droid>> _droids;
    std::vector<std::shared_ptr<ZombiesOnMap>> _zombiesOnMap;
    std::vector<std::shared_ptr<gx::Sprite>> _areaHuds;
    std::vector<std::shared_ptr<WorldMapSearchProgress>> _searchProgressBars;
    std::vector<std::shared_ptr<ButtonGraphics>> _videoButtons;
    std::vector<std::shared_ptr<UIHintBubble>> _hintBubbles;

    bool _touchEnabled = false;
    bool _droidTouchEnabled = false;
    int _highestOpenArea = 0;
    int _currentArea = 0;
    int _lastScrollColumn = 1;
    float _columnWidth = 1024;
    float _columnOffsetX = 0;
    float _frontItemsParallax = 1.25f;
    float _lockedItemsParallax = 1.42f;
    float _mistOffsetX = 0;
    float _mistMargin = -256;
    float _mistBackParallax = 0.85f, _mistCenterParallax = 1.5f, _mistFrontParallax = 2.5f;
    float _uiHideRatio = 0;
    float _uiMargin = 10;
    std::shared_ptr<TouchPointInfo> _scrollTouch;
    bool _scrollDragging = false;
    bool _firstVisitLock = false;
    bool _hudHiddenForTutorial = false;
    bool _hudAfterBarsPending = false;
    bool _firstVisitTutorial = false;
    bool _showSecondDroneIntro = false;
    bool _iwoIntro1Pending = false;
    bool _iwoIntro2Pending = false;
    bool _swampSearchTutorial = false;
    bool _unlockPending[kAreaCount] = {};
    bool _beachIntroPending = false;
    bool _snowIntroPending = false;

    std::shared_ptr<TutorialLayer> _tutorialLayer;
    std::shared_ptr<CurrencyIndicator> _currencyIndicator;
    std::shared_ptr<MachinePartsIndicator> _machinePartsIndicator;
    std::shared_ptr<GameplayProgressBar> _challengeProgressBar;
    std::shared_ptr<ButtonGraphics> _bossChallengeButton;
    gx::Vec2 _bossChallengeButtonHome, _challengeProgressBarHome;
    std::shared_ptr<ButtonData> _pendingPurchaseButton;
    std::shared_ptr<ButtonGraphics> _pendingPurchaseGraphics;
    std::shared_ptr<WorldMapSearchProgress> _pendingSearchWidget, _pendingBossSearchWidget;

    std::shared_ptr<ButtonGraphics> _kioskButton, _currencyShopButton, _shopButton, _eventsButton, _homelandButton;
    gx::Vec2 _kioskButtonHome, _currencyShopButtonHome, _shopButtonHome, _eventsButtonHome, _homelandButtonHome;
    gx::Vec2 _areaHudPosition;
    std::shared_ptr<gx::Sprite> _areaPanelGlows[kAreaCount], _areaPanelBadges[kAreaCount];
    std::shared_ptr<gx::Sprite> _kioskCountBadge;
    std::shared_ptr<gx::Label> _kioskCountLabel;
    std::shared_ptr<DroidShopElement> _droidShopElement;
    gx::Vec2 _droidShopElementHome;

    gx::Vec2 _searchProgressPosition, _searchButtonOffset;
    std::shared_ptr<gx::Sprite> _challengePointer;
    bool _secondDroidHeld = false;
    bool _restartRequested = false;
    bool _enterTransitionDone = false;
    bool _popupOpen = false;
    bool _homelandReadyShown = false;
    bool _worldMapTaskTracked = false;
    bool _messageShown = false;
    bool _left = false;

    // Popup slots.
    std::shared_ptr<PopupController> _shopPopup, _watchVideoPopup, _droidPopup, _notEnoughResourcesPopup,
        _profileBindPopup, _competitionPopup, _challengePopup, _slotMachinePopup, _confirmNewChallengePopup,
        _powerUpPopup, _bossChallengePopup, _zombiesOnMapPopup;
    std::shared_ptr<GameDataForDroids> _droidToReopen;
};
