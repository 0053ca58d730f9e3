#pragma once

// The popup in which the player picks zombies of the collection for a job:
// the shop's strengthening target (mode 1) and its food (mode 2), a plant's
// workers (mode 3) and a kiosk machine's ingredients (mode 4). It lists the
// zombies the job may use as cards, in level groups behind a column of level
// tabs (modes 1, 2, 4) or in one flat list (mode 3), lets the player select
// up to the job's limit and, on confirm, posts a named event with itself as
// user data; the opener reads `_selection` inside that event and does the
// job. The dialog writes no game data itself, except the zombies the scripted
// tutorials hand out when they open it.

#include "game/ui/widgets/PopupController.h"

#include "game/scenes/popups/ZombieListCards.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

struct StoredZombiesDataObject;
class BuyButton;
class FacWeaponsTabBtn;
class MaskedContainer;
class ScrollController;
class TextContainer;
class TutorialLayer;
class UpgradeZombieCard;
class ZombieMachine;

class ZombieListDialog : public PopupController {
public:
    using ZombieList = std::vector<std::shared_ptr<StoredZombiesDataObject>>;

    static constexpr int kPopupType = 14;
    static constexpr int kStrengthenButtonId = 3;
    static constexpr int kFeedButtonId = 4;
    static constexpr int kProductionButtonId = 5;
    static constexpr int kWorkButtonId = 6;
    static constexpr int kProduceButtonId = 7;
    static constexpr int kCardCount = 16;
    static constexpr float kTapDistance = 30;
    static constexpr float kHoldSeconds = 0.5f;

    // Homeland: (3, layer, plant + 2, plant).
    static std::shared_ptr<ZombieListDialog> create(int mode, const std::shared_ptr<TutorialLayer>& layer, int statKind,
                                                    int plantIndex);
    // Shop: (1, layer, 0, target) chooses the zombie to strengthen, (2, layer,
    // 0, target) its food.
    static std::shared_ptr<ZombieListDialog> create(int mode, const std::shared_ptr<TutorialLayer>& layer, int statKind,
                                                    const std::shared_ptr<StoredZombiesDataObject>& target);
    // Kiosk: (4, layer, machine).
    static std::shared_ptr<ZombieListDialog> create(int mode, const std::shared_ptr<TutorialLayer>& layer,
                                                    const std::shared_ptr<ZombieMachine>& machine);

    bool initWithMode(int mode, int statKind);
    void update(float dt) override;
    void touchPointBegan(const std::shared_ptr<TouchPointInfo>& touch) override;
    void touchPointEnded(const std::shared_ptr<TouchPointInfo>& touch) override;
    void buttonClicked(int buttonId) override;
    void touchPointMoved(const std::shared_ptr<TouchPointInfo>& touch) override;
    void animateOut() override;
    void animatedIn() override;
    void animatedOut() override;

    // The lessons' pointer at the card with the given place in the grid
    // (column by column, two rows). While the list is still growing open it
    // points once the list rests.
    void pointAtCard(int index);

    // Shows a popup (the valuable-zombie warning) over the dialog, which takes
    // no touches until the popup confirms, cancels or closes.
    void openPopupWithPopupController(const std::shared_ptr<PopupController>& popup);

    // What the opener reads inside the confirm event.
    ZombieList _selection;
    // The arsenal's product choice: the chosen row of ArsenalProductionTable.
    // Set by the opener after create; without it produce refuses.
    std::function<void(int)> _productionChoice;

    // The arsenal (plant 4) shows its products first: a strip of product
    // tabs, the chosen product with its cost and the produce button (id 7),
    // which hands the product's row to _productionChoice and turns the
    // dialog into the arsenal's worker choice.
    static constexpr float kStripWidth = 820;
    static constexpr float kStripHeight = 166;
    static constexpr float kStripGap = 18;
    void buildArsenalProductionView();
    void addWeaponTab(int product);
    void selectWeapon(int product);
    std::shared_ptr<FacWeaponsTabBtn> findWeaponTab(int product) const;
    std::shared_ptr<FacWeaponsTabBtn> getWeaponTabAtPosition(const gx::Vec2& worldPoint) const;
    void clearArsenalProductionView();
    const std::vector<std::shared_ptr<FacWeaponsTabBtn>>& getWeaponTabs() const { return _weaponTabs; }
    // The row in force (index into ArsenalProductionTable) for a product, -1 for none.
    int weaponRowFor(int product) const;
    int getSelectedWeapon() const { return _selectedWeapon; }
    int getProductionRow() const { return _productionRow; }
    BuyButton* getProduceButton() const { return _produceButton.get(); }
    TextContainer* getProduceCaption() const { return _produceCaption.get(); }
    ScrollController* getWeaponScroll() const { return _weaponScroll.get(); }
    gx::Vec2 getProduceButtonPosition() const { return _produceButtonPosition; }
    int getMaxStockShown() const { return _maxStockShown; }

    // Read access for the openers and tests.
    int getMode() const { return _mode; }
    int getStatKind() const { return _statKind; }
    int getSelectionLimit() const { return _selectionLimit; }
    int getListJob() const { return _listJob; }
    const ZombieList& getShownList() const { return _shownList; }
    const std::vector<std::shared_ptr<SideScrollButton>>& getLevelTabs() const { return _levelTabs; }
    SideScrollButton* getSelectedTab() const { return _selectedTab.get(); }
    const std::vector<std::shared_ptr<ZombieListScrollButton>>& getCards() const { return _cards; }
    // The card showing the zombie, or null while none does.
    // test-only: read by tests to find a card
    ZombieListScrollButton* cardFor(const StoredZombiesDataObject* zombie) const;
    UpgradeZombieCard* getPreview() const { return _preview.get(); }
    ScrollController* getGridScroll() const { return _gridScroll.get(); }
    ScrollController* getTabScroll() const { return _tabScroll.get(); }
    ScrollController* getPlantScroll() const { return _plantScroll.get(); }
    gx::Node* getContentNode() const { return _contentNode.get(); }
    gx::Node* getFooterNode() const { return _footerNode.get(); }
    TextContainer* getCountLabel() const { return _countLabel.get(); }
    TextContainer* getGainLabel() const { return _gainLabel.get(); }
    TextContainer* getExperienceLabel() const { return _experienceLabel.get(); }
    TextContainer* getConfirmCaption() const { return _confirmCaption.get(); }
    // The line over a greyed start button saying what it waits for; null
    // before the machine's list first showed it.
    TextContainer* getProductionNeed() const { return _productionNeed.get(); }
    TextContainer* getTotalLabel() const { return _totalLabel.get(); }
    TextContainer* getSkillUpLabel() const { return _skillUpLabel.get(); }
    TextContainer* getOtherTotalLabel() const { return _otherTotalLabel.get(); }
    TextContainer* getTimeLabel() const { return _timeLabel.get(); }
    TextContainer* getDurationLabel() const { return _durationLabel.get(); }
    int getPlantIndex() const { return _plantIndex; }
    const std::map<int, std::shared_ptr<TextContainer>>& getKindCounterLabels() const { return _kindCounterLabels; }
    const std::map<int, int>& getRequiredByKind() const { return _requiredByKind; }
    const std::map<int, int>& getSelectedByKind() const { return _selectedByKind; }
    const std::vector<int>& getMachineKinds() const { return _machineKinds; }
    gx::Vec2 getConfirmButtonPosition() const { return _confirmButtonPosition; }
    // Machine mode: the start button, greyed until the picked zombies are
    // all the machine takes.
    ButtonGraphics* getProductionButton() const { return _productionButton.get(); }
    TextContainer* getMaxLevelHint() const { return _maxLevelHint.get(); }
    const ZombieListMarks* marksOf(const StoredZombiesDataObject* zombie) const;

protected:
    ZombieListDialog() = default;

private:
    void buildContent();
    void buildStrengthenView();
    void buildFeedView();
    void buildMachineView();
    void buildPlantWorkView();
    void showPlantWorkList();
    void confirmWork();
    void addFrameBoxes(const gx::Vec2& at, float width, float height);
    std::shared_ptr<ButtonGraphics> addConfirmButton(int buttonId, const char* captionKey, int captionFont);
    std::shared_ptr<TextContainer> addFooterLabel(const std::string& text, int font, float scale, float width,
                                                  const gx::Vec2& at);

    void loadZombies();
    void addZombie(const std::shared_ptr<StoredZombiesDataObject>& zombie, bool busy);
    void buildLevelTabs();
    void highlightTab(const std::shared_ptr<SideScrollButton>& tab);
    void showLevelGroup(int level);
    void makeCards(const std::shared_ptr<gx::Node>& content, const std::shared_ptr<ScrollController>& scroll);
    void showList(const std::shared_ptr<ScrollController>& scroll);
    void configureRow(gx::Node* card);
    void resetContent(const std::shared_ptr<gx::Node>& content, const std::shared_ptr<ScrollController>& scroll,
                      const gx::Vec2& origin);

    std::shared_ptr<ZombieListScrollButton> getRowAtPosition(const gx::Vec2& worldPoint) const;
    std::shared_ptr<SideScrollButton> getLevelTabAtPosition(const gx::Vec2& worldPoint) const;
    void tapCard(const std::shared_ptr<ZombieListScrollButton>& card);
    bool takeInTutorialOrder(int index, std::array<bool, 4>& taken, int steps);
    void select(const std::shared_ptr<ZombieListScrollButton>& card, bool on);
    void refreshLabels();
    // Machine mode: whether every kind the machine takes has its number
    // picked, and the start button's look and answer that follow from it.
    bool isProductionSelectionComplete() const;
    void showProductionReadiness();
    void removePreview();

    bool hasValuableSelection() const;
    void confirmStrengthening();
    void confirmFeeding();
    void confirmProduction();
    void showMaxLevelHint();
    void produceWeapon();

    void openingTutorialChecks();
    void openingTutorialChecksAfterContent();
    void tutorialArrowsAfterTouch();
    void showArrow(const gx::Vec2& position, int direction, float distance);
    gx::Vec2 confirmButtonWorldPosition() const;
    // A card's place in the grid's content, for its index in the shown list.
    static gx::Vec2 cardPlace(int index);
    // The card the pointer waits to show until the list rests, or -1.
    int _pendingCardArrow = -1;

    int _selectionLimit = 1000;
    std::array<bool, 4> _tutorialTaken{};
    std::shared_ptr<TextContainer> _confirmCaption;
    // Over a greyed start button: what the machine still waits for.
    std::shared_ptr<TextContainer> _productionNeed;
    // The cards the list holds, by zombie kind.
    std::map<int, int> _listedByKind;
    std::shared_ptr<ScrollController> _tabScroll;
    std::shared_ptr<ScrollController> _gridScroll;
    std::shared_ptr<ScrollController> _plantScroll;
    std::shared_ptr<MaskedContainer> _tabMask;
    std::shared_ptr<MaskedContainer> _gridMask;
    std::shared_ptr<MaskedContainer> _plantMask;
    std::shared_ptr<gx::Node> _tabContent;
    std::shared_ptr<gx::Node> _gridContent;
    std::shared_ptr<gx::Node> _plantContent;
    gx::Vec2 _tabOrigin;
    gx::Vec2 _gridOrigin;
    gx::Vec2 _plantOrigin;
    gx::Vec2 _confirmButtonPosition;
    std::shared_ptr<ZombieListScrollButton> _touchedRow;
    gx::Vec2 _touchStart;
    float _touchAge = 0;
    bool _touchHeld = false;
    bool _previewShown = false;
    float _pressTime = 0;
    std::shared_ptr<UpgradeZombieCard> _preview;
    int _mode = 0;
    int _statKind = 0;
    std::shared_ptr<gx::Node> _contentNode;
    std::shared_ptr<gx::Node> _footerNode;
    std::vector<std::shared_ptr<SideScrollButton>> _levelTabs;
    std::vector<std::shared_ptr<ZombieListScrollButton>> _cards;
    std::shared_ptr<ScrollController> _cardScroll;
    ZombieList _shownList;
    ZombieList _preselected;
    ZombieList _others;
    std::array<std::pair<ZombieList, ZombieList>, 10> _levelGroups;
    std::shared_ptr<TutorialLayer> _tutorialLayer;
    std::shared_ptr<TextContainer> _countLabel;
    // Over a plant's empty worker list: what to do to fill it.
    std::shared_ptr<TextContainer> _emptyListHint;
    std::shared_ptr<TextContainer> _gainLabel;
    std::shared_ptr<TextContainer> _experienceLabel;
    std::shared_ptr<TextContainer> _totalLabel;
    std::shared_ptr<TextContainer> _skillUpLabel;
    std::shared_ptr<TextContainer> _otherTotalLabel;
    std::shared_ptr<TextContainer> _timeLabel;
    std::shared_ptr<TextContainer> _durationLabel;
    std::vector<int> _machineKinds;
    std::map<int, std::shared_ptr<TextContainer>> _kindCounterLabels;
    int _targetKind = 0;
    int _listJob = -1;
    std::shared_ptr<SideScrollButton> _selectedTab;
    std::map<int, int> _requiredByKind;
    std::map<int, int> _selectedByKind;
    std::shared_ptr<ZombieMachine> _machine;
    std::shared_ptr<StoredZombiesDataObject> _targetZombie;
    int _plantIndex = 0;
    int _selectedWeapon = -3;
    int _productionRow = -1;
    // Per dialog (not class-wide), so that no tab outlives its dialog.
    std::vector<std::shared_ptr<FacWeaponsTabBtn>> _weaponTabs;
    std::map<int, int> _weaponRows;
    std::shared_ptr<MaskedContainer> _weaponMask;
    std::shared_ptr<gx::Node> _weaponContent;
    std::shared_ptr<ScrollController> _weaponScroll;
    std::shared_ptr<ButtonGraphics> _productionButton;
    std::shared_ptr<BuyButton> _produceButton;
    std::shared_ptr<TextContainer> _produceCaption;
    gx::Vec2 _produceButtonPosition;
    int _maxStockShown = 0;
    std::shared_ptr<ZombieListMarkTable> _marks = std::make_shared<ZombieListMarkTable>();
    std::shared_ptr<TextContainer> _maxLevelHint;
    std::shared_ptr<PopupController> _childPopup;
};
