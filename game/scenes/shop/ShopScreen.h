#pragma once

// The shop popup. The kiosk, the world map, the homeland and the main menu
// open it on one of its views (ShopViews: the menu, equipment, consumables,
// accessories, squeezers, droids, currency, zombie cards, strengthening,
// summoning). A view fills the frame with a strip of tabs and, under it, the
// item list of the selected tab or a grid of cards; two corner buttons lead
// back to the menu or to the settings. Coin and resource purchases run
// through the popup base; premium purchases go to the game server as orders
// of type 21 whose items arrive through deliverOrder; store packs go to the
// platform's store and the shop waits for its answer.
//
// Popup type 0: the base's events end in "_0" ("ANIMATED_OUT_0",
// "CASH_AMOUNT_UPDATED_0", ...), and the shop adds "CHANGED_VIEW_0",
// "MACHINE_BOUGHT_0", "MACHINE_PRODUCT_UPGRADED_0", "EVENT_ProfilePopupBind_0"
// and the plain "SQUEEZER_VIEW_OPENED", "SQUEEZER_VIEW_CLOSED",
// "ACCESSORY_BOUGHT", "DROID_BOUGHT".

#include "engine/scene/Sprite.h"
#include "game/catalogues/shop/ShopIds.h"
#include "game/ui/widgets/PopupController.h"

#include <memory>
#include <string>
#include <vector>

class CurrencyShopItem;
class FeedZombieButton;
class MachinePartsProgress;
class MaskedContainer;
class ScrollController;
class SettingsPopup;
class ShopTabButton;
class TextContainer;
class TutorialLayer;
class UpgradeZombieButton;
class ZombieListDialog;
struct MachinePartsInfo;
struct StoredZombiesDataObject;

class ShopScreen : public PopupController {
public:
    static constexpr int kPopupType = 0;
    // Buttons.
    static constexpr int kBuyButtonId = 5050;
    static constexpr int kBuyBossDroidId = 5051;
    static constexpr int kSummonOnceId = 5053;
    static constexpr int kSummonTenId = 5054;
    static constexpr int kUpgrade1Id = 5056;
    static constexpr int kUpgrade2Id = 5057;
    static constexpr int kHatInfoId = 5059;
    static constexpr int kStrengthenInfoId = 5060;
    static constexpr int kEquipmentInfoId = 5061;
    static constexpr int kBackButtonId = 5062;
    static constexpr int kSettingsButtonId = 5063;
    static constexpr int kEquipmentMenuId = 5064;
    static constexpr int kSummonMenuId = 5068;
    static constexpr int kConsumablesMenuId = 5069;
    static constexpr int kAccessoriesMenuId = 5071;
    static constexpr int kSqueezersMenuId = 5072;
    static constexpr int kStrengthenMenuId = 5073;
    static constexpr int kAutoSelectId = 5074;
    static constexpr int kChooseZombieId = 5075;
    static constexpr int kStrengthenId = 5076;
    static constexpr int kExtra20Id = 5077;
    static constexpr int kExtra25Id = 5078;
    // A touch that travels this far is a drag, not a tap.
    static constexpr float kTapSlop = 30;

    static std::shared_ptr<ShopScreen> createWithShopViewId(int view, const std::shared_ptr<TutorialLayer>& tutorial);
    static std::shared_ptr<ShopScreen>
    createWithShopViewIdAndTab(int view, const std::shared_ptr<TutorialLayer>& tutorial, int tab);
    ~ShopScreen() override;

    bool init() override;
    bool initWithShopViewId(int view, const std::shared_ptr<TutorialLayer>& tutorial, int tab);
    void update(float dt) override;
    void updateTweenAction(float value, const std::string& key) override;
    void purchaseCompleted(int buttonId) override;
    std::shared_ptr<ProductOrderData> createOrderForButton(int buttonId) override;
    void touchPointEnded(const std::shared_ptr<TouchPointInfo>& touch) override;
    void buttonClicked(int buttonId) override;
    void buttonClicked(int buttonId, const std::shared_ptr<TouchPointInfo>& touch,
                       const std::shared_ptr<ButtonData>& button) override;
    void animatedIn() override;
    void animateOut() override;
    void animatedOut() override;
    // A popup opened over the shop covers it: its arrow, drawn by the scene's
    // overlay above every popup, waits hidden until the shop is back.
    void minimizePopup() override;
    void maximizedPopup() override;

    // Operations other scenes call on a live shop.
    void changeView(int view);
    void openEquipmentView(int equipmentId);
    void scrollGridToEnd();
    bool pulseBuyButtonOnOpen = false;

    // Grants an item the game server reports as paid (order type 21); needs
    // no shop on screen.
    static void deliverOrder(const std::shared_ptr<ProductOrderData>& order);

    // Steps the item lists and the tutorials use.
    void selectTab(int tab, bool scrollToTab);
    void buildItemList(int subView);
    void clearItemList();
    void clearTabs();
    void clearGridItems();
    void clearFeedSlots();
    void clearStrengthenSelection();
    void addTab(int tab);
    void addMachineTab(int tab);
    void addCurrencyItem(int tab);
    void addZombieCardItem(int productInfoId);
    std::shared_ptr<ShopTabButton> findTabByTabId(int tab) const;
    std::shared_ptr<ShopTabButton> findTabByEquipmentId(int equipmentId) const;
    std::shared_ptr<ShopTabButton> findTabByMachineId(int machineId) const;
    std::shared_ptr<ShopTabButton> findTabByAccessoryId(int accessoryId) const;
    std::shared_ptr<ShopTabButton> tabAtPosition(const gx::Vec2& stripPoint) const;
    void markEquipmentMission(int equipmentId);
    void markMachineMission(int machineId);
    void markAccessoryMission(int accessoryId);
    std::shared_ptr<gx::Sprite> addMissionPointer(const gx::Vec2& position, bool onDecorationNode);
    void buildMenu();
    void beginStoreWait();
    void endStoreWait();
    void openPopupWithPopupController(const std::shared_ptr<PopupController>& popup);
    void openSettingsPopupController(const std::shared_ptr<SettingsPopup>& popup);
    void refreshExtraCheckMark(int buttonId);
    void updatePartsProgress();

    // State, for the opener and the tests.
    int getCurrentView() const { return _currentView; }
    int getCurrentTab() const { return _currentTab; }
    int getCurrentSubView() const { return _currentSubView; }
    int getPresetTab() const { return _presetTab; }
    // The tab the next view change opens on, when that view shows it.
    void setPresetTab(int tab) { _presetTab = tab; }
    int getMachineBoughtId() const { return _machineBoughtId; }
    bool isStoreUnavailable() const { return _storeUnavailable; }
    bool isWaitingForStore() const { return _waitingForStore; }
    // test-only: read by tests to see the pointer's state
    bool pointsAtCloseOnTabChange() const { return _pointAtCloseOnTabChange; }
    const std::vector<std::shared_ptr<ShopTabButton>>& getTabs() const { return _tabs; }
    const std::vector<std::shared_ptr<gx::Node>>& getGridItems() const { return _gridItems; }
    gx::Node* getContentNode() const;
    gx::Node* getDecorationNode() const { return _tabDecorationNode.get(); }
    gx::Node* getBackButton() const;
    gx::Node* getSettingsButton() const;
    ScrollController* getTabStripScroll() const { return _tabStripScroll.get(); }
    ScrollController* getListScroll() const { return _listScroll.get(); }
    gx::Node* getTabStripContent() const { return _tabStripContent.get(); }
    gx::Node* getListContent() const { return _listContent.get(); }
    const std::vector<std::shared_ptr<MachinePartsProgress>>& getPartsProgress() const { return _partsProgress; }
    gx::Node* getFreeSummonMarker() const { return _freeSummonMarker.get(); }
    const std::shared_ptr<TutorialLayer>& getTutorialLayer() const { return _tutorialLayer; }
    const std::shared_ptr<StoredZombiesDataObject>& getSelectedZombie() const { return _selectedZombie; }
    const std::vector<std::shared_ptr<StoredZombiesDataObject>>& getFeedZombies() const { return _feedZombies; }
    const std::vector<std::shared_ptr<FeedZombieButton>>& getFeedSlots() const { return _feedSlots; }
    int getExpGain() const { return _expGain; }
    int getLevelUps() const { return _levelUps; }
    const TextContainer* getExpLabel() const { return _expLabel.get(); }
    const TextContainer* getLevelUpLabel() const { return _levelUpLabel.get(); }
    // The texts the item list put on the content node, in order.
    // test-only: read by tests to read the shop's texts
    std::vector<std::string> contentTexts() const;

protected:
    ShopScreen() = default;

private:
    // Item lists (one per list kind).
    void buildEquipmentList();
    void buildConsumableList();
    void buildAccessoryList();
    void buildMachineList();
    void buildPackList();
    void buildDroidList();
    void buildSummonList();
    void buildStrengthenView();
    void addItemBox(const gx::Vec2& position, float width, float height);
    std::shared_ptr<gx::Node> addStatPanel(const gx::Vec2& position, float width, float height);
    void addSlowGlow(const gx::Vec2& position, float scale);
    void addLockPanel(const gx::Vec2& position, const std::shared_ptr<TextContainer>& text);
    std::shared_ptr<TextContainer> addContentText(const std::string& text, const gx::Vec2& position, int fontKind,
                                                  bool upper, float scale, float maxWidth);
    void addBuyCaption(const std::shared_ptr<BuyButton>& button, float gap, const std::string& key);
    void pointMissions(int kind, int itemId, const std::shared_ptr<BuyButton>& button, int balance, float xOffset);
    void disableButton(int buttonId);
    void showFloatingHint(const std::string& text, const gx::Vec2& position, bool* flag);
    void buildMachinePreview(const std::shared_ptr<gx::Node>& parent, int machineId);
    void refreshTabMissionPointers();

    // Purchases.
    void startPackPurchase(int buttonId);
    void storeAnswered(bool success);
    void grantSummon(int buttonId);

    // Tutorials.
    bool tutorialStepPending() const;
    void pointArrowAtButton(int buttonId, int direction, float distance);
    void pointArrowDownAtMenuTile(int buttonId);
    void pointArrowDownAtBottomMenuTile(int buttonId, int aboveId);
    void pointArrowAt(gx::Node* node, const gx::Vec2& position, int direction, float distance);
    void hideArrow();
    void childPopupClosed(PopupController* child);

    // Strengthening.
    void chooseZombie();
    void chooseFood();
    void zombieChosen(ZombieListDialog* dialog);
    void foodChosen(ZombieListDialog* dialog);
    void autoSelectFood();
    void strengthen();
    void showFood();
    void updateStrengthenLabels();
    void addFeedSlot();
    int feedSlotAtPosition(const gx::Vec2& stripPoint) const;

    void skewTAM();
    // The preset tab, used once, when the view has it; else `fallback`.
    int takePresetTab(int fallback);

    std::shared_ptr<gx::Node> _tabDecorationNode;
    std::shared_ptr<MachinePartsInfo> _machinePartsInfo;
    gx::Vec2 _partsCounterWorldPos;
    std::shared_ptr<ButtonGraphics> _backButton;
    std::shared_ptr<ButtonGraphics> _settingsButton;
    std::shared_ptr<gx::Node> _characterSprite;
    std::shared_ptr<gx::Node> _glowSprite, _secondGlowSprite;
    float _glowRotationSlow = 0, _glowRotationNormal = 0;
    std::shared_ptr<MaskedContainer> _characterMask;
    bool _pulseEquipmentMenuButton = false;
    std::shared_ptr<MaskedContainer> _tabStripContainer, _listContainer;
    std::shared_ptr<gx::Sprite> _tabStripContent, _listContent;
    gx::Vec2 _tabStripHome, _listHome;
    gx::Vec2 _strengthenMenuButtonPos, _summonMenuButtonPos, _summonTabButtonPos, _feedCardPos;
    bool _machineUpgradedFlag = false;
    int _presetTab = 0;
    int _pendingPackButton = 0;
    std::vector<std::shared_ptr<ShopTabButton>> _tabs;
    std::vector<std::shared_ptr<gx::Node>> _gridItems;
    int _currentView = 0;
    int _currentSubView = 11;
    int _currentTab = 0;
    int _machineBoughtId = 0;
    bool _changedViewSent = false;
    bool _lockedMachineTabShown = false;
    bool _skewToNegative = false;
    float _tamSkewAmount = 0;
    std::shared_ptr<gx::Sprite> _contentNode;
    std::shared_ptr<gx::Node> _freeSummonMarker;
    bool _useSlowGlow = false;
    bool _storeUnavailable = false;
    bool _pointAtCloseOnTabChange = false;
    bool _waitingForStore = false;
    std::shared_ptr<ScrollController> _tabStripScroll, _listScroll;
    std::shared_ptr<TutorialLayer> _tutorialLayer;
    // The arrow hidden while the shop is minimised; shown again on its
    // return unless the overlay has let it go meanwhile.
    std::weak_ptr<gx::Sprite> _arrowSetAside;
    int _preselectedEquipment = -3;
    std::shared_ptr<PopupController> _notEnoughResourcesPopup;
    bool _feedSlotsTappable = true;
    std::shared_ptr<StoredZombiesDataObject> _selectedZombie;
    std::vector<std::shared_ptr<StoredZombiesDataObject>> _feedZombies;
    std::vector<std::shared_ptr<FeedZombieButton>> _feedSlots;
    std::shared_ptr<UpgradeZombieButton> _upgradeCard;
    int _expGain = 0, _levelUps = 0;
    std::shared_ptr<TextContainer> _expLabel, _levelUpLabel;
    int _partsTarget = 0;
    std::vector<int> _partsNeed;
    std::vector<std::shared_ptr<MachinePartsProgress>> _partsProgress;
    // Popups open over the shop; a popup lives on its shared owners.
    std::vector<std::shared_ptr<PopupController>> _childPopups;
};
