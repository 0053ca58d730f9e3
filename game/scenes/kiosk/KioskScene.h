#pragma once

// Scene 3, the roadside kiosk: a tall world scrolled page by page, the stand
// and its road on the surface and thirteen underground floors with three
// machine slots each, joined by pipes to the stand. Finished products travel
// the pipes to the counter, customers buy them and the coins go into the game
// data at the purchase; leaving the scene sells everything still on its way.

#include "engine/actions/ActionTween.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gx {
class EventListenerCustom;
class Sprite;
} // namespace gx
namespace qm {
class SoundSource;
}
class ButtonData;
class ButtonGraphics;
class CurrencyIndicator;
class GameplayProgressBar;
class LevelUpMissions;
class MachinePartsIndicator;
class MissionData;
class RankProgressButton;
class KioskGraphics;
class KioskScrollBar;
class KioskVehicle;
class MachineBuildButton;
class PopupController;
class ProductInTube;
class ProductOnCounter;
class ZombieMachine;
struct BubbleKeepClear;
class TextContainer;

class KioskScene : public gx::Scene, public gx::ActionTweenDelegate {
public:
    static constexpr int kFloorCount = 13;
    static constexpr float kProductSpeed = 400;
    static constexpr float kCustomerBuyDelay = 1.7f;

    static KioskScene* create();
    // The store's rating prompt, which the platform's bridge shows; set at
    // start-up. The kiosk asks for it when the level-up popup closes at
    // every eleventh player level from 22 on.
    static void setRatingPrompt(std::function<void()> prompt);
    ~KioskScene() override;
    bool init() override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;

    // The application going away and coming back: once per transition (the
    // shell may announce one twice), the kiosk settles and saves when it
    // goes, and is built again when it comes back, so that what the machines
    // made meanwhile shows; after a rewarded video it stays as it is.
    void enteredBackground();
    void enteredForeground();
    void scheduleReload();
    bool isReloadPending() const { return _reloadPending; }
    // No lesson runs: the application's trips away settle and rebuild the
    // kiosk only then.
    bool isUiFree() const {
        return !_introPlaying && !_zombieUsageTutorial && !_zombieUsageScrollPending && !_zombieUsageFeedPending &&
               !_jetpackTutorial && !_freeCatchingTutorial;
    }
    // The music fades to a tenth below the surface while the machines'
    // ambience comes up; quantised to tenths.
    float getMusicVolumeRatio() const { return _musicVolumeRatio; }
    float getAmbientVolume() const { return _ambientVolume; }
    void updateTweenAction(float value, const std::string& key) override;

    // Slots and machines.
    static int floorForMachine(int machineId);
    // 0 left, 1 centre, 2 right.
    static int columnForMachine(int machineId);
    static int buildButtonIdForMachine(int machineId);
    // The id of an owned machine's own touch area (layouts without build
    // buttons under owned machines): 61 to 99.
    static int touchAreaIdForMachine(int machineId);
    void addMachineTouchButton(ZombieMachine* machine);
    gx::Vec2 slotPosition(int machineId) const;
    void createMachineWithId(int machineId);
    ZombieMachine* machineWithId(int machineId) const;
    const std::vector<std::shared_ptr<ZombieMachine>>& getMachines() const { return _machines; }
    void machineBoosted(int machineId);
    // A boost reported by the machine popup: at once, or, right after a
    // video advertisement, when the scene is next built.
    void receiveBoost(int machineId);
    // test-only: read by tests to see the machine that waits for its boost
    static int pendingBoostMachine();
    // A machine bought in the shop: the world scrolls to its floor (1000
    // points a second, at most 2.5 s) and it is built there with a burst,
    // its pipes, its button and its conversation.
    void machineBought(int machineId);
    void buildMachine(int machineId);
    void machineProductUpgraded(int machineId);
    void addUpgradeParticleExplosionAtPosition(const gx::Vec2& point, float delay);
    void startMachineConversation(int machineId);
    // The words "production started" rise from a machine whose run began.
    void showProductionStartedMessageWithMachine(ZombieMachine* machine);
    void tutorialLayerAnimatedOut();

    // The scripted lessons the kiosk plays, chosen at entry from the one-time
    // flags and the player level: the intro (the camera glides down to the
    // stand, horns, the first products, then the first level), feeding a
    // machine, the jetpack, free catching, the missions, machine upgrades.
    enum class Lesson { None, Intro, ZombieUsage, Jetpack, FreeCatching, AfterFirstFreeCatching, MachineUpgrade };
    Lesson getLesson() const;
    bool isIntroPlaying() const { return _introPlaying; }
    void chooseTutorialState();
    void startVisit();
    void showJetpackTutorial();
    void showFreeCatchingTutorial();
    void showMachineUpgradeIntro();
    void startIntroMachineProduction();
    void kioskIntroAnimationPlayHorns();
    void topUpCashForJetpack();
    void finishZombieUsageTutorial();
    // The content offset nearest `offset` at which the machine, with the
    // plates and counts it carries, stands whole between a lesson's bars;
    // `offset` itself when it already does or when the room between the
    // bars is too low for the machine anywhere.
    float offsetShowingMachineBetweenBars(int machineId, float offset);
    void startLevelTutorial(int playerLevel);
    // Lesson keys that a visit ends: the boss-droid lesson's once the player
    // has a boss droid or is past level 10.
    void clearLessonKeysAtEntry();
    void disableMissionRows();
    void startCompetitionTutorial();
    void startChallengeTutorial();
    void endCompetitionTutorial();
    void endChallengeTutorial();
    TextContainer* getIntroTitle() const { return _introTitle.get(); }
    // The name of the dark plate the intro's title stands on.
    static constexpr const char* kIntroTitlePlateName = "introTitlePlate";
    // Whether the entry offers were already handled in this run of the
    // program (tests start runs of their own).
    static bool offersShownThisRun();
    static void setOffersShownThisRun(bool shown);
    // Once a run, above player level 3: the account bind offer while the
    // account is not bound (every visit until it is), else a store offer.
    void showEntryOffers();
    // The account popup over the kiosk, unless one is open: mode 0 the
    // account itself, mode 1 the bind offer first.
    void openProfilePopup(int mode);
    PopupController* getProfilePopup() const { return _profilePopup.get(); }
    // Waiting customers honk now and then (every 20 to 30 s) while nothing is
    // being made or sold, softer as the world scrolls down.
    void customersHonkCheck();
    bool allMachinesIdle() const;
    bool areButtonsEnabled() const { return _buttonsEnabled; }
    class TutorialLayer* getTutorialLayer() const {
        return _tutorialLayer.get();
    }
    gx::Node* getEffectsLayer() const { return _effectsLayer.get(); }

    // Pages and pipes.
    const std::vector<float>& getPageOffsets() const { return _pageOffsets; }
    int getPageCount() const { return _pageCount; }
    int getCurrentPage() const { return _currentPage; }
    void updateScrollBarPages();
    void tweenBgToOffset(int page, bool unused);
    float pageIndexForOffset(float y) const;
    std::vector<gx::Vec2> productPathForMachine(int machineId) const;
    void buildPipesForMachine(int machineId);
    // test-only: read by tests to count the pipe
    int countPipeSegments() const { return _pipeSegments; }
    gx::Node* getContentNode() const { return _contentNode.get(); }
    gx::Node* getKioskLayer() const { return _kioskLayer.get(); }
    gx::Sprite* getUndergroundLayer() const { return _undergroundLayer.get(); }
    gx::Sprite* getPipeLayer() const { return _pipeLayer.get(); }
    float getSideSlotDistance() const { return _sideSlot; }

    // Sales.
    void productReady(ZombieMachine* machine);
    void startProductAnimationStep(const std::shared_ptr<ProductInTube>& capsule, bool unused);
    void addProductToCounter(int productId, bool playSound);
    void sellProductsFromCounter(bool sellAll);
    void tweenCoinsToPlayer(int amount);
    void settleSalesBeforeLeaving();
    // What the machines sold while the player was away (the catch-up, or a
    // product made after the kiosk settled) counts for the missions at entry.
    void reportSalesWhileAway();

    // Customers: five vehicles wait on the road; the first drives to the
    // stand when products wait there and buys 1.7 s after it starts.
    static constexpr int kQueueLength = 5;
    void fillVehicleQueue();
    void moveVehicleQueue();
    void driveFirstCarToKiosk();
    const std::vector<std::shared_ptr<KioskVehicle>>& getVehicles() const { return _vehicles; }
    // Where (x in the world layer) the buying customer stops: beside the
    // counter, the tub's rim at its side.
    float customerStopX() const;
    // Where (x in the world layer) the customer in `place` (0: next to buy)
    // of the queue waits.
    float queueSpotX(int place) const;
    // How far the page bar's middle stands in from the screen's right edge.
    static constexpr float kScrollBarInset = 33;
    KioskGraphics* getKioskGraphics() const { return _kioskGraphics.get(); }
    CurrencyIndicator* getCurrencyIndicator() const { return _currencyIndicator.get(); }
    gx::Sprite* getCashLayer() const { return _cashLayer.get(); }

    // The build button under each machine (ids 19 to 57) and its refresh.
    MachineBuildButton* buildButtonForMachine(int machineId) const;
    ButtonData* buildButtonDataForMachine(int machineId) const;
    void refreshBuildButton(int machineId);
    KioskScrollBar* getScrollBar() const { return _scrollBar.get(); }

    // Heads-up buttons (ids as the scene's button list numbers them).
    static constexpr int kCatchButtonId = 1;
    static constexpr int kAddCurrencyButtonId = 2;
    static constexpr int kSpecialsButtonId = 3;
    static constexpr int kGiftButtonId = 4;
    static constexpr int kActivitiesButtonId = 5;
    static constexpr int kLevelUpButtonId = 6;
    static constexpr int kRankButtonId = 8;
    static constexpr int kChallengeButtonId = 9;
    static constexpr int kHomelandButtonId = 22222;
    static constexpr int kBlackMarketButtonId = 22223;
    ButtonData* buttonWithId(int id) const;
    void openCompetitionPopup();
    void openActivities();
    void openSummonShop();
    void openShopMenu();
    void openChallengePopup();
    void openBlackMarket();
    void openSlotMachine();
    void openNewChallengeConfirm();
    void openGiftOffer();
    void openLevelUpPopup();
    void goToHomeland();
    // Buying the second normal droid early sends the player to the map to
    // use it.
    void checkSecondDroidBought(PopupController* popup);
    void reportPlantLevelMissions();
    // What closing each kind of popup brings back; the last one to close
    // gives the heads-up layer and the touches back.
    void popupAnimatedOut(PopupController* popup);

    // Missions: the board beside the stand and its twin in the heads-up
    // layer; a row's touch area (13 to 15 on the board, 16 to 18 on the
    // heads-up one) leads to what its mission asks for.
    static constexpr int kFirstMissionRowId = 13;
    void linkMissionRowButtons();
    void pressMissionRow(int row);
    void missionPressedWithMissionData(const std::shared_ptr<MissionData>& mission);
    void updateProductMissionCounts();
    void updateMissionHints();
    void updateShopMissionPointer();
    void refreshMissionBoards();
    void showKioskLevelUpButton(bool withSound);
    void markZombiesFound(bool withSound);
    void updateDroidProgress();
    // The homeland button shows that the plants have resources to gather:
    // once a visit, with a sound when `count` is above 0.
    void markPlantResourcesReady(int count);
    bool arePlantResourcesShown() const { return _plantResourcesShown; }
    // While the lesson points at the first mission row, the arrow follows
    // the row as the board moves with the world.
    void keepArrowOnFirstMissionRow();
    bool areZombiesFoundShown() const { return _zombiesFoundShown; }
    LevelUpMissions* getMissionBoard() const { return _missionBoard.get(); }
    LevelUpMissions* getHudMissionBoard() const { return _hudMissionBoard.get(); }
    ButtonGraphics* getKioskLevelUpButton() const { return _kioskLevelUpButton.get(); }
    TextContainer* getComingSoonText() const { return _comingSoonText.get(); }
    gx::Sprite* getMissionPointerIcon() const { return _missionPointerIcon.get(); }
    gx::Sprite* getUpgradeButtonPointerIcon() const { return _upgradeButtonPointerIcon.get(); }
    bool hasGiftButton() const { return _giftButtonGraphics != nullptr; }
    GameplayProgressBar* getChallengeBar() const { return _challengeProgressBar.get(); }
    RankProgressButton* getRankButton() const { return _rankProgressButton.get(); }
    TextContainer* getRankTitleText() const { return _rankTitleText.get(); }
    MachinePartsIndicator* getMachinePartsIndicator() const { return _machinePartsIndicator.get(); }
    gx::Node* getDroidProgressHolder() const { return _droidProgressHolder.get(); }
    float getDroidProgressPercentage() const;
    TextContainer* getDroidTimeText() const { return _droidTimeText.get(); }
    TextContainer* getGiftTimeText() const { return _giftTimeText.get(); }

    // Heads-up states around tutorials and popups.
    void hideHudForTutorial();
    // What a lesson's speech bubble leaves in view (world space): machine 1
    // while the guide talks about feeding it, else the mission board the
    // lessons talk about, whichever of the two shows; empty when nothing is
    // on the screen.
    BubbleKeepClear lessonBubbleKeepClear() const;
    void restoreHud();
    void applyHudLevelGates();
    void showButtonGraphics(int id);
    void hideUi();
    void showUi();
    bool isHudHiddenForTutorial() const { return _hudHiddenForTutorial; }
    // Whether the heads-up layer is wanted on the screen; while a lesson's
    // black bars are on it, it stays out of sight even so (see
    // `keepHudClearOfBlackBars`).
    void setHudLayerShown(bool shown);
    // Leaving for another scene: everything on its way is sold and saved first.
    void leftFromScene();
    // The shop (kiosk button 7) over the kiosk, on one of its views; and the
    // popup of a producing machine (a tap on it). One popup at a time.
    static constexpr int kShopButtonId = 7;
    // Opens the shop on a view, growing out of `origin` (screen points).
    void openShop(int view, const gx::Vec2& origin = gx::Vec2::ZERO);
    // The shop on the coins (kind 0), plutonium (1) or currency view.
    void openShopForShortfall(int kind);
    void openMachinePopup(int machineId, const gx::Vec2& origin = gx::Vec2::ZERO);
    // Every popup over the kiosk opens here: centred with its own animation,
    // or growing out of `origin` (screen points) to the centre.
    void openPopupWithPopupController(const std::shared_ptr<PopupController>& popup,
                                      const gx::Vec2& origin = gx::Vec2::ZERO, bool centred = true);
    void openPopup(const std::shared_ptr<PopupController>& popup) { openPopupWithPopupController(popup); }
    void openPopupAt(const std::shared_ptr<PopupController>& popup, const gx::Vec2& origin) {
        openPopupWithPopupController(popup, origin, false);
    }
    // Re-reads coins, plutonium and machine parts into the heads-up counters.
    void updateCounters();
    // The popup on top, or null.
    PopupController* getOpenPopup() const { return _openPopups.empty() ? nullptr : _openPopups.back().get(); }
    ButtonData* getShopButton() const { return _shopButton.get(); }
    // The full-screen dim the open popups fade in over the kiosk.
    gx::Node* getDimLayer() const { return _dimLayer.get(); }
    // A tap at a screen point (GL coordinates): a button's action, else the
    // tap on a machine.
    // test-only: scene tests tap without a finger
    void tapAt(const gx::Vec2& point);

    // Touches: a button or machine pressed by a touch acts when the touch
    // ends on it; elsewhere the touch drags the world, which snaps to a page
    // (a flick of more than 15 points goes on to the next one).
    static constexpr float kPageSnapDistance = 256;
    bool touchBegan(const gx::Vec2& point, const void* touchId);
    void touchMoved(const gx::Vec2& point, const void* touchId);
    void touchEnded(const gx::Vec2& point, const void* touchId);
    void touchCancelled(const gx::Vec2& point, const void* touchId);
    std::shared_ptr<ButtonData> buttonAt(const gx::Vec2& point) const;
    std::shared_ptr<ZombieMachine> machineAt(const gx::Vec2& point) const;
    void runButtonAction(const std::shared_ptr<ButtonData>& button);
    void machineTapped(const std::shared_ptr<ZombieMachine>& machine);
    void openShopForMachine(int machineId);
    // Feeds the zombies chosen in the zombie list into the machine it was
    // opened for; a zombie enters only when the collection gives it up.
    void feedMachine(const std::vector<std::shared_ptr<struct StoredZombiesDataObject>>& selection);
    bool isScrolling() const { return _scrollTouch != nullptr; }
    const std::vector<std::shared_ptr<ButtonData>>& getButtons() const { return _buttons; }

    int getTubeProductCount() const { return static_cast<int>(_tubeProducts.size()); }
    int getCounterProductCount() const { return static_cast<int>(_counterProducts.size()); }
    bool isCustomerComing() const { return _carAtKiosk; }
    bool isMachineFingerShown() const { return _machineFingerShown; }

private:
    void buildWorld();
    void buildHud();
    std::shared_ptr<ButtonData> createHudButton(int id, int graphicsType, const gx::Vec2& position);
    void updateScrollBarAndWorld();
    void createBuildButton(int machineId);
    std::shared_ptr<gx::Sprite> addSprite(gx::Node* parent, const std::string& frame, const gx::Vec2& position,
                                          const gx::Vec2& anchor, int z = 0);
    void addPipeSegment(const gx::Vec2& from, const gx::Vec2& to);
    void addPipePiece(const std::string& frame, const gx::Vec2& at, float angle, int z);
    void addPipeHole(const gx::Vec2& at);
    void addPipeTurn(const gx::Vec2& at, float angle);
    void addPipeTTurn(const gx::Vec2& at, float angle);
    // A floor's laboratory (index 0 is the one under the road) with its prop.
    void addLaboratoryDecoration(int index, const gx::Vec2& at);
    float floorBase(int floor) const { return _firstFloorY + (floor - 1) * _floorStep; }
    float collectorY(int floor) const { return floorBase(floor) + _collectorOffsetY; }

    void buildShopButton();

    std::shared_ptr<gx::Node> _rootNode, _contentNode, _kioskLayer;
    std::shared_ptr<gx::Node> _hudLayer, _dimLayer;
    std::shared_ptr<ButtonGraphics> _shopButtonGraphics;
    std::shared_ptr<ButtonData> _shopButton;
    // Every popup open over the scene, the top one last.
    std::vector<std::shared_ptr<PopupController>> _openPopups;
    std::shared_ptr<PopupController> _shopScreen, _machinePopup, _levelUpPopup, _competitionPopup, _challengePopup,
        _slotMachinePopup, _newChallengePopup, _blackMarketPopup, _firstBuyPopup, _profilePopup;
    bool _popupOpen = false;
    // The lesson's arrow was hidden while the account popup is open.
    bool _arrowHeldForProfilePopup = false;
    void closeGiftButton();
    void updateGiftCountdown();
    std::shared_ptr<gx::Sprite> addPointerIcon(gx::Node* parent, const std::string& frame, const gx::Vec2& at);
    void addSpecialsButtonPointer();
    void addUpgradeButtonPointer();
    void removeUpgradeButtonPointer();
    void listenToPopupEvents(const std::shared_ptr<PopupController>& popup);
    void slideTo(gx::Node* node, const gx::Vec2& target);
    std::shared_ptr<gx::Node> graphicsOf(int id) const;
    void buildMissionBoards();
    // Fits the board beside the stand on the screen between the heads-up
    // buttons, once they are placed and whenever its rows change.
    void placeMissionBoard();
    void buildDroidProgress();
    void labelRankButton(RankProgressButton* rank);

    std::shared_ptr<LevelUpMissions> _missionBoard, _hudMissionBoard;
    // Each board's own holder, whose visibility only the talk's cast sets:
    // the board's own is the scene's and its lessons' to show and hide.
    std::shared_ptr<gx::Node> _missionBoardHolder, _hudMissionBoardHolder;
    std::vector<std::shared_ptr<ButtonData>> _missionRowButtons;
    std::shared_ptr<ButtonGraphics> _kioskLevelUpButton;
    std::shared_ptr<TextContainer> _comingSoonText, _giftTimeText, _droidTimeText, _rankTitleText;
    std::shared_ptr<gx::Sprite> _missionPointerIcon, _specialsButtonPointerIcon, _upgradeButtonPointerIcon,
        _giftPointerIcon;
    std::shared_ptr<GameplayProgressBar> _challengeProgressBar;
    std::shared_ptr<RankProgressButton> _rankProgressButton;
    std::shared_ptr<MachinePartsIndicator> _machinePartsIndicator;
    std::shared_ptr<gx::Node> _topHudLayer, _droidProgressHolder;
    std::shared_ptr<gx::Node> _droidProgressTimer;
    std::shared_ptr<ButtonGraphics> _giftButtonGraphics, _catchButtonGraphics;
    gx::Vec2 _missionBoardPosition, _hudMissionBoardPosition, _comingSoonPosition, _kioskLevelUpButtonPosition,
        _catchButtonPosition, _addCurrencyButtonPosition, _upgradeButtonPosition, _specialsButtonPosition,
        _homelandButtonPosition, _blackMarketButtonPosition, _rankButtonPosition, _challengeBarPosition,
        _giftButtonPosition, _giftButtonLowPosition, _shopButtonPosition;
    int64_t _giftOfferEndTime = 0;
    float _uiHideRatio = 0;
    // How far left the board beside the stand slides while a popup is open,
    // so that none of it stands out beside the popup's window.
    float _missionBoardSlide = 0;
    // The board's screen point at the first page before it is fitted, and
    // what turns a screen point into the content node's at the first page.
    gx::Vec2 _missionBoardScreenHome, _screenToContentAtFirstPage;
    float _undergroundHudShift = 0, _surfaceHudShift = 0;
    void placeHudForScroll(float page);
    bool _zombiesFoundShown = false;
    bool _hudHiddenForTutorial = false;
    // The heads-up layer's and the counters' own visibility; the black bars
    // of a lesson hold both out of sight on top of it.
    bool _hudLayerShown = true;
    bool _currencyLayerShown = true;
    void keepHudClearOfBlackBars();
    // While a lesson's cast stands in front of the road, a customer's
    // vehicle that a portrait would partly cover waits out of sight.
    void keepCustomersFromBehindTheCast();
    // A mission board that a portrait of the running talk stands over gives
    // way to it until the talk ends (see keepBoardsFromBehindTheCast).
    void keepBoardsFromBehindTheCast();
    bool _missionRowArrowActive = false;
    bool _competitionHintActive = false;
    bool _challengeHintActive = false;
    // The jetpack lesson's shop task is reported the first time the shop opens.
    bool _jetpackTaskTracked = false;
    bool _plantResourcesShown = false;
    void stopListeningForPlantResources();
    // The homeland hint waits 30 frames after a lesson asked for it.
    int _level6HintFrames = 0;
    // Early players who have not boosted yet are shown a finger on machine 1
    // while its run has long enough to go.
    bool _machineFingerHint = false;
    bool _machineFingerShown = false;
    void updateLessonHints();
    void updateButtonHighlights();
    void updateMachineFingerHint();
    struct KioskTouch {
        const void* id = nullptr;
        std::shared_ptr<ButtonData> button;
        std::shared_ptr<ZombieMachine> machine;
        gx::Vec2 start, current;
        std::vector<float> samples;
        float recentMovement(size_t count) const;
    };
    std::shared_ptr<KioskTouch> touchWithId(const void* id) const;
    void scrollWithTouch(const gx::Vec2& point);
    void finishTouch(const gx::Vec2& point, const void* touchId);
    void startScrollTouch(const std::shared_ptr<KioskTouch>& touch);

    std::shared_ptr<void> _touchListener;
    std::vector<std::shared_ptr<KioskTouch>> _touches;
    std::shared_ptr<KioskTouch> _scrollTouch;
    bool _scrollDragged = false;
    bool _buttonsEnabled = true;
    bool _scrollEnabled = true;
    std::shared_ptr<ZombieMachine> _feedingMachine;
    std::shared_ptr<class TutorialLayer> _tutorialLayer;
    std::shared_ptr<gx::Node> _effectsLayer;
    bool _machinePurchaseInProgress = false;
    float _hudMargin = 10;
    bool _inBackground = false;
    bool _reloadPending = false;
    bool _transitionFinished = false;
    float _musicVolumeRatio = -1;
    float _ambientVolume = -1;
    std::shared_ptr<qm::SoundSource> _ambientSound;
    bool _honkCheckStarted = false;
    std::shared_ptr<gx::Sprite> _undergroundLayer, _skyLayer, _treesLayer, _pipeLayer, _tubeLayer;
    std::vector<std::shared_ptr<gx::Node>> _machineNodes;
    std::vector<std::shared_ptr<ZombieMachine>> _machines;
    std::vector<std::shared_ptr<gx::EventListenerCustom>> _eventListeners;
    std::vector<std::shared_ptr<ProductInTube>> _tubeProducts;
    std::vector<std::shared_ptr<ProductOnCounter>> _counterProducts;
    std::shared_ptr<KioskGraphics> _kioskGraphics;
    std::shared_ptr<gx::Sprite> _vehicleLayer, _cashLayer;
    std::vector<std::shared_ptr<KioskVehicle>> _vehicles;
    gx::Vec2 _vehicleQueueOrigin{280, 0};
    float _vehicleSpacing = 150;
    // How far the rim of the buying customer's tub reaches over the side of
    // the counter.
    static constexpr float kTubOverCounter = 20;
    // How far a customer's vehicle is drawn past its length each side: the
    // widest one's shadow, 150 points stretched by 1.15.
    static constexpr float kVehicleOverhang = 12;
    std::shared_ptr<gx::Node> _currencyLayer;
    std::shared_ptr<CurrencyIndicator> _currencyIndicator;
    std::shared_ptr<KioskScrollBar> _scrollBar;
    gx::Vec2 _scrollBarPosition;
    std::vector<std::shared_ptr<ButtonData>> _buttons;
    std::vector<std::shared_ptr<MachineBuildButton>> _buildButtons;
    bool _introPlaying = false;
    bool _tutorialAtStart = false;
    bool _tutorialProductionStarted = false;
    // The feeding lesson's scroll back to the stand after its first product.
    bool _tutorialReturnStarted = false;
    bool _zombieUsageTutorial = false, _zombieUsageScrollPending = false, _zombieUsageFeedPending = false,
         _jetpackTutorial = false, _freeCatchingTutorial = false, _afterFirstFreeCatching = false,
         _machineUpgradeIntro = false, _zombieUsagePart2Done = false;
    float _introTargetOffset = 0;
    std::shared_ptr<TextContainer> _introTitle;
    void startConversation(int id);
    bool _zombiesFoundAtStart = false;
    std::vector<float> _pageOffsets;
    int _pageCount = 2;
    int _currentPage = 0;
    float _surfaceOffset = 0;
    float _firstFloorY = -440, _floorStep = -596;
    float _pipeHoleOffsetY = 223, _pipeOffsetX = -88, _pipeMachineTopY = 224, _pipeBendSize = 30,
          _collectorOffsetY = 300, _returnPipeX = 486, _riserX = 50;
    bool _floorPipesBuilt[kFloorCount] = {};
    int _pipeSegments = 0;
    float _sideSlot = 244;
    bool _carAtKiosk = false;
    bool _leftScene = false;
    bool _settled = false;
};
