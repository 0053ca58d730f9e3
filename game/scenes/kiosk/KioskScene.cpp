/*
 * Runs a visit to the kiosk: a tall world with the stand on the surface and floors of machines
 * below, the touches that scroll it or press things, and the popups over it. init() builds the
 * pieces in a fixed order, onEnter() starts the visit once, and update() places things by the
 * scroll offset. A product goes from productReady() through the pipes to the counter, where a
 * customer's vehicle triggers its sale. An open popup locks buttons and scrolling.
 * settleSalesBeforeLeaving() turns unfinished deliveries into cash before the scene goes.
 */
#include "game/scenes/kiosk/KioskScene.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/EventCustom.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/events/Touch.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/text/Label.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/DebugVariables.h"
#include "game/level/hud/LevelUpMissionItem.h"
#include "game/level/hud/LevelUpMissions.h"
#include "game/level/hud/MachinePartsIndicator.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/scenes/kiosk/KioskCashAnimation.h"
#include "game/scenes/kiosk/KioskGraphics.h"
#include "game/scenes/kiosk/KioskScrollBar.h"
#include "game/scenes/kiosk/KioskVehicle.h"
#include "game/scenes/kiosk/MachineBuildButton.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/scenes/kiosk/ProductOnCounter.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/level/themes/ThemeParts.h"
#include "game/scenes/kiosk/ZombieMachine.h"
#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/ui/widgets/RankProgressBar.h"
#include "game/services/online/FyberHelper.h"
#include "game/services/online/GameCenterHelper.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/scenes/popups/PopupCompetition.h"
#include "game/scenes/popups/PopupNotEnoughResources.h"
#include "game/scenes/popups/PopupOpenActivity.h"
#include "game/scenes/popups/ZombieListDialog.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/catalogues/shop/ShopIds.h"
#include "game/scenes/shop/PopupMachine.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace {

constexpr float kRadiansToDegrees = 57.29578f;

// The machines in the order the scene creates them: every floor left,
// centre, right (on floor 6 machine 17 stands left of 16).
const int kCreationOrder[39] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 17, 16, 18, 19, 20,
                                21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 40};

// A boost that came right after a video advertisement waits for the next
// build of the scene; the video's return arms the wait.
int s_pendingBoostMachine = 0;
bool s_deferNextBoost = false;

// The scene whose homeland button hears of plant resources ready; a rebuilt
// kiosk may be made before the one it replaces goes, so only the owner lets
// the game data's listener go.
const KioskScene* s_resourcesListenerOwner = nullptr;

// Bridges the engine's reference count and shared_ptr: the retain here is matched by the release
// in the deleter. Each call takes a reference of its own, so wrapping one node several times stays
// balanced. Null gives an empty pointer.
std::shared_ptr<gx::Node> kioskHoldNode(gx::Node* node) {
    if (!node) return nullptr;
    node->retain();
    return std::shared_ptr<gx::Node>(node, [](gx::Node* n) { n->release(); });
}

} // namespace

int KioskScene::pendingBoostMachine() {
    return s_pendingBoostMachine;
}

// A wait covers one boost: the id is stored, the flag is cleared, and the boost after that is
// applied at once. Id and flag are file-level state, so they outlive this scene; the next scene's
// first onEnter() applies the stored boost.
void KioskScene::receiveBoost(int machineId) {
    if (!s_deferNextBoost) {
        machineBoosted(machineId);
        return;
    }
    s_pendingBoostMachine = machineId;
    s_deferNextBoost = false;
}

KioskScene* KioskScene::create() {
    auto* scene = new (std::nothrow) KioskScene();
    // When the allocation failed, the short-circuit keeps init() from being called on a null
    // pointer.
    return gx::autoreleasedOrNull(scene, scene && scene->init());
}

KioskScene::~KioskScene() {
    stopListeningForPlantResources();
    // The callback given to the tutorial layer in init() captures this scene. The layer is also
    // handed to popups, so it may live on for a while, and the callback is taken out first.
    if (_tutorialLayer) _tutorialLayer->setBubbleKeepClear(nullptr);
    _touches.clear();
    _scrollTouch.reset();
    _buttons.clear();
    _eventListeners.clear();
    // A scene built but never shown still has its machines' endless tweens
    // holding them; let go of them with the scene.
    for (gx::Node* child : getChildren()) child->cleanup();
    // The root has no parent when init() stopped before attaching it, or when onExit() has already
    // taken the tree down. The loop over the children does not reach it then.
    if (_rootNode && !_rootNode->getParent()) _rootNode->cleanup();
}

void KioskScene::onEnter() {
    gx::Scene::onEnter();
    scheduleUpdate();
    // The squeezing machines' hum, heard as the world scrolls down.
    if (!_ambientSound) _ambientSound = SoundPlayer::getInstance()->playLoopingEffect("amb_juice_lab.mp3", 0);
    // Started on entering, not when built: an action on the scene holds the
    // scene, so one built but never shown would never go.
    // The visit (a lesson, or the customers' horns) starts then too.
    if (!_honkCheckStarted) {
        // The flag guards this whole block and not just the horns. If the scene is entered a
        // second time, the lesson does not start again, the offers are not shown again and no
        // further video is asked for here.
        _honkCheckStarted = true;
        startVisit();
        // A rewarded video takes a while to arrive: from the level whose
        // machines offer one, it is asked for as the visit starts.
        if (GameData::getInstance()->getPlayerLevel() >= GameData::kioskVideoAdsMinLevel())
            FyberHelper::getInstance()->loadVideo();
        clearLessonKeysAtEntry();
        showEntryOffers();
        // Zero means that no boost is waiting, as machine ids start at 1. The id is used before it
        // is cleared, so a boost is applied to one build of the scene.
        if (s_pendingBoostMachine != 0) {
            machineBoosted(s_pendingBoostMachine);
            s_pendingBoostMachine = 0;
        }
    }
}

// Also true while there are no machines at all.
bool KioskScene::allMachinesIdle() const {
    return std::none_of(_machines.begin(), _machines.end(),
                        [](const auto& machine) { return machine->getMachineData()->producing; });
}

void KioskScene::customersHonkCheck() {
    // The next check is booked before the conditions are tested, so a check that stays silent does
    // not end the chain. With a random value from 0 to 1 the gap is 20 to 30 seconds.
    runAction(gx::Sequence::create(gx::DelayTime::create(randomUnit() * 10 + 20),
                                   gx::CallFunc::create([this] { customersHonkCheck(); }), nullptr));
    if (!allMachinesIdle() || !_counterProducts.empty() || !_tubeProducts.empty()) return;
    const float p = pageIndexForOffset(_contentNode->getPositionY());
    // Horns fade as the player scrolls down: halfway to the first floor (p = 0.5) a random value
    // of 0.5 gives 0.3 * 0.575, about 0.17. From the first floor on the factor stays at 0.15,
    // which is also what the formula gives at p = 1, so there is no jump.
    const float volume = (randomUnit() * 0.4f + 0.1f) * (p < 1 ? 1 - 0.85f * p : 0.15f);
    SoundPlayer::getInstance()->playEffect(randomUnit() < 0.5f ? "vehicle_honk_03.aifc" : "vehicle_honk_01.aifc",
                                           volume);
}

void KioskScene::onEnterTransitionDidFinish() {
    gx::Scene::onEnterTransitionDidFinish();
    // update() carries out a requested reload once this is set, so a scene is not replaced in the
    // middle of its own entry.
    _transitionFinished = true;
    QMUtils::setEventListenersEnabled(this, true);
}

// Going to the background settles the kiosk as if the player had left it, after which this scene
// no longer sells or takes touches. enteredForeground() therefore builds a new one. Both steps are
// skipped when isUiFree() says no, and _inBackground makes a repeated event harmless.
void KioskScene::enteredBackground() {
    if (_inBackground) return;
    _inBackground = true;
    if (isUiFree() && !GameState::getInstance()->rewardedVideoFinished) leftFromScene();
}

void KioskScene::enteredForeground() {
    if (!_inBackground) return;
    _inBackground = false;
    if (!isUiFree()) return;
    const auto state = GameState::getInstance();
    if (state->rewardedVideoFinished) {
        // Back from a video: the boost it earned waits for the next build.
        state->rewardedVideoFinished = false;
        // The scene stays as it is here, without a reload; enteredBackground() did not settle it
        // either if the video had finished by then.
        s_deferNextBoost = true;
        return;
    }
    scheduleReload();
}

// Only asks for the reload; update() changes the scene. The hum is stopped and its handle dropped
// now, so it does not play on into the next build.
void KioskScene::scheduleReload() {
    if (_ambientSound) _ambientSound->stop();
    _ambientSound.reset();
    _reloadPending = true;
}

// Three machines to a floor: 1 to 3 give floor 1, 16 to 18 give (15 to 17) / 3 + 1 = 6, and 36
// gives 12. Machines 37, 38 and 40 share floor 13, where any other id ends up too.
int KioskScene::floorForMachine(int machineId) {
    if (machineId >= 1 && machineId <= 36) return (machineId - 1) / 3 + 1;
    return 13;
}

// 0 is left, 1 the centre, 2 right. Machine 5 gives 4 % 3 = 1. Machines 16 and 17 are exchanged,
// and 40 takes the right-hand place that 39 would have; these must agree with kCreationOrder.
int KioskScene::columnForMachine(int machineId) {
    if (machineId == 17) return 0;
    if (machineId == 16) return 1;
    if (machineId == 40) return 2;
    if (machineId < 1 || machineId > 38) return 0;
    return (machineId - 1) % 3;
}

// Machine 2 has button 20, machine 38 has 56, and 40 closes the gap with 57. Machine 1 and any
// unknown id give 19. runButtonAction() turns the ids back by subtracting 18, so both places have
// to change together.
int KioskScene::buildButtonIdForMachine(int machineId) {
    if (machineId >= 2 && machineId <= 38) return 18 + machineId;
    if (machineId == 40) return 57;
    return 19;
}

// The same scheme as the build buttons with an offset of 60: machine 1 has 61, machine 38 has 98,
// machine 40 has 99. The two kinds are also told apart by subId, 1 for a build button and 2 for a
// touch area.
int KioskScene::touchAreaIdForMachine(int machineId) {
    if (machineId >= 2 && machineId <= 38) return 60 + machineId;
    if (machineId == 40) return 99;
    return 61;
}

void KioskScene::addMachineTouchButton(ZombieMachine* machine) {
    if (!machine || DebugVariables::getInstance()->kioskLayoutMode != 0) return;
    const int id = touchAreaIdForMachine(machine->getMachineId());
    // A machine can come here twice, on creation and again when buildMachine() finishes a
    // purchase; a second entry with the same ids is not added.
    for (const auto& button : _buttons)
        if (button->buttonId == id && button->subId == 2) return;
    auto data = ButtonData::create();
    if (!data || !machine->getBody()) return;
    data->setup(gx::Rect(-80, -80, 120, 120), kioskHoldNode(machine->getBody()), kioskHoldNode(machine->getBody()), id,
                2);
    _buttons.push_back(data);
}

// Machine 5 is on floor 2 in the centre column, so it stands at x = 0, one _floorStep from the
// first floor; machine 3 stands one _sideSlot to the right. An id without a slot of its own gets
// the place of machine 1. Machines, labels, buttons and pipes all take their places from here.
gx::Vec2 KioskScene::slotPosition(int machineId) const {
    int floor = floorForMachine(machineId), column = columnForMachine(machineId);
    if (machineId < 1 || machineId == 39 || machineId > 40) {
        floor = 1;
        column = 0;
    }
    // Layout 2 stands the machines 20 points higher; without the interface
    // (its labels and buttons gone) they stand 16 lower, whatever the layout.
    const auto debug = DebugVariables::getInstance();
    const float drop = debug->hideUserInterface ? -116.0f : debug->kioskLayoutMode == 2 ? -80.0f : -100.0f;
    return gx::Vec2((column - 1) * _sideSlot, _firstFloorY + (floor - 1) * _floorStep + drop);
}

// The order of the steps matters. The page offsets come before the content node is placed,
// buildWorld() before the machines because their pipes and capsules hang on its layers, and the
// stand before customerStopX(), which measures its front. A false result makes create() return
// null.
bool KioskScene::init() {
    if (!gx::Scene::init()) return false;
    const gx::Size screen = getScreenSize();
    _sideSlot = screen.width >= 1024 ? 270 : 244;
    const bool phone = getDeviceType() == 2;
    _hudMargin = phone ? 4.0f : 10.0f;
    _pageOffsets.push_back(phone ? 920.0f : 950.0f);
    // Without the interface (a developer switch) the floors sit 20 points higher.
    const float base = phone ? 1544.0f : DebugVariables::getInstance()->hideUserInterface ? 1590.0f : 1610.0f;
    // Page 0 is the surface and page n is floor n, so a floor number can be used directly as an
    // index into _pageOffsets, as machineBought() does. On a phone floor 3 lies at 1544 + 596 * 2
    // = 2736.
    for (int j = 1; j <= kFloorCount; ++j) _pageOffsets.push_back(base + 596.0f * (j - 1));
    _surfaceOffset = _pageOffsets.front();
    _introTargetOffset = _pageOffsets.front() - (phone ? 20.0f : 0.0f);
    chooseTutorialState();
    reportSalesWhileAway();
    // The missions of the player's level as it is now: the tutorial state
    // chosen above may have raised it.
    LevelProgressionInfo::getInstance()->buildMissions();
    {
        auto data = GameData::getInstance();
        const int level = data->getPlayerLevel();
        _machineFingerHint = data->getKioskData()->freeBoostPending && level >= 3 && level <= 5;
    }

    _rootNode = kioskHoldNode(gx::Node::create());
    _contentNode = kioskHoldNode(gx::Node::create());
    _kioskLayer = kioskHoldNode(gx::Node::create());
    if (!_rootNode || !_contentNode || !_kioskLayer) return false;
    _rootNode->setPosition(screen.width / 2, 0);
    _rootNode->setScale(getUIScale());
    addChild(_rootNode.get());
    _rootNode->addChild(_contentNode.get());
    _contentNode->setPosition(0, _pageOffsets[_currentPage]);
    _contentNode->addChild(_kioskLayer.get());
    _kioskLayer->setPosition(0, -768);
    buildWorld();
    for (int id : kCreationOrder) createMachineWithId(id);
    for (int i = 0; i < 3; ++i)
        addSprite(_kioskLayer.get(), "road_slice.png", gx::Vec2(-633.0f + 633 * i, 10), gx::Vec2(0.5f, 0.5f));
    // The stand, where products wait on the counter for the customers
    // queueing on the road.
    _kioskGraphics = KioskGraphics::create();
    if (_kioskGraphics) {
        _kioskGraphics->setPosition(52, 0);
        _kioskLayer->addChild(_kioskGraphics.get(), 5);
    } else {
        gx::logAt(gx::LogLevel::Warning, "kiosk: the stand could not be drawn (kiosk sheet missing)");
    }
    // At z 6 the vehicles pass in front of the stand, which is at 5.
    _vehicleLayer = addSprite(_kioskLayer.get(), "empty_kiosk.png", gx::Vec2::ZERO, gx::Vec2::ZERO, 6);
    // The queue waits behind the customer at the counter, one vehicle's
    // length further on.
    _vehicleQueueOrigin.x = std::max(_vehicleQueueOrigin.x, customerStopX() + _vehicleSpacing);
    fillVehicleQueue();
    // The flying coins have a layer on the scene itself, above the popups at 800 and below the
    // tutorial at 2500, so they do not scroll with the world.
    _cashLayer = QMUtils::createSpriteFromFrame("empty_kiosk.png");
    if (_cashLayer) {
        _cashLayer->setAnchorPoint(gx::Vec2::ZERO);
        addChild(_cashLayer.get(), 1500);
    }
    _effectsLayer = kioskHoldNode(gx::Node::create());
    if (_effectsLayer) _kioskLayer->addChild(_effectsLayer.get(), 20);
    buildShopButton();
    buildHud();
    {
        // The homeland button turns green when the plants have resources to
        // gather: at once, or the moment a plant finishes (with a sound).
        auto data = GameData::getInstance();
        s_resourcesListenerOwner = this;
        data->setProductsListener([this](bool waiting) {
            if (waiting) markPlantResourcesReady(1);
        });
        if (data->hasUncollectedFactoryProducts()) markPlantResourcesReady(0);
    }
    updateScrollBarPages();
    _tutorialLayer = TutorialLayer::create();
    if (_tutorialLayer) {
        addChild(_tutorialLayer.get(), 2500);
        _tutorialLayer->setVisible(false);
        _tutorialLayer->setBubbleKeepClear([this] { return lessonBubbleKeepClear(); });
    }
    DebugVariables::getInstance()->startRecording();
    return true;
}

// ---- Shop and machine popups ----

void KioskScene::buildShopButton() {
    // Besides the shop button this sets up the heads-up layer, the dimming layer and the scene's
    // own touch and event listeners. The event listeners are kept in _eventListeners, which the
    // destructor empties.
    _hudLayer = kioskHoldNode(gx::Node::create());
    _dimLayer = kioskHoldNode(gx::LayerColor::create(gx::Color4B(0, 0, 0, 0)));
    if (!_hudLayer) return;
    addChild(_hudLayer.get(), 100);
    if (_dimLayer) {
        _dimLayer->setVisible(false);
        // Directly under the popups, which are added at 800, and over the heads-up layer at 100,
        // so it darkens all but the popup.
        addChild(_dimLayer.get(), 799);
    }
    _shopButtonGraphics = ButtonGraphics::create(32);
    _shopButton = ButtonData::create();
    if (!_shopButtonGraphics || !_shopButton) return;
    const gx::Size size = _shopButtonGraphics->touchRect.size;
    _shopButtonPosition = gx::Vec2(_hudMargin + size.width / 2, _hudMargin + size.height / 2);
    _shopButtonGraphics->setPosition(_shopButtonPosition);
    _hudLayer->addChild(_shopButtonGraphics.get());
    _shopButton->setupWithRect(_shopButtonGraphics->touchRect, _shopButtonGraphics, _shopButtonGraphics->root,
                               kShopButtonId);
    _buttons.push_back(_shopButton);
    auto* listener = gx::EventListenerTouchOneByOne::create();
    auto glPoint = [](gx::Touch* touch) {
        return gx::Director::getInstance()->convertToGL(touch->getLocationInView());
    };
    listener->onTouchBegan = [this, glPoint](gx::Touch* touch, gx::Event*) {
        return touchBegan(glPoint(touch), touch);
    };
    listener->onTouchMoved = [this, glPoint](gx::Touch* touch, gx::Event*) { touchMoved(glPoint(touch), touch); };
    listener->onTouchEnded = [this, glPoint](gx::Touch* touch, gx::Event*) { touchEnded(glPoint(touch), touch); };
    listener->onTouchCancelled = [this, glPoint](gx::Touch* touch, gx::Event*) {
        touchCancelled(glPoint(touch), touch);
    };
    _touchListener = QMUtils::addEventListenerWithSceneGraphPriority(listener, this);
    _eventListeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("DID_ENTER_BACKGROUND", [this] { enteredBackground(); }));
    _eventListeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("DID_ENTER_FOREGROUND", [this] { enteredForeground(); }));
    _eventListeners.push_back(
        QMUtils::addCustomEventListenerCallWithEventCustom("MACHINE_BOOSTED_0", [this](gx::EventCustom* event) {
            // The event carries a pointer to the machine id. The value is read during the
            // dispatch, and an event without data is ignored.
            if (auto* id = static_cast<int*>(event->getUserData())) receiveBoost(*id);
        }));
    _eventListeners.push_back(
        QMUtils::addCustomEventListenerCallWithEventCustom("MACHINE_BOUGHT_0", [this](gx::EventCustom* event) {
            if (auto* id = static_cast<int*>(event->getUserData())) machineBought(*id);
        }));
    _eventListeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        "MACHINE_PRODUCT_UPGRADED_0", [this](gx::EventCustom* event) {
            if (auto* id = static_cast<int*>(event->getUserData())) machineProductUpgraded(*id);
        }));
    _eventListeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("CASH_AMOUNT_UPDATED_0", [this] { updateCounters(); }));
    // Plain-named events are the scene's own, heard once per dispatch however
    // many popups are open.
    _eventListeners.push_back(QMUtils::addCustomEventListenerCallWithVoid("ACCESSORY_BOUGHT", [this] {
        // Not tied to one machine: the event names none, so the whole row of machines is
        // refreshed.
        for (const auto& machine : _machines) machine->refreshAfterUpgrade();
        refreshMissionBoards();
    }));
    _eventListeners.push_back(QMUtils::addCustomEventListenerCallWithVoid("RESTART_SCENE_EVENT", [this] {
        if (!_openPopups.empty()) scheduleReload();
    }));
    _eventListeners.push_back(
        QMUtils::addCustomEventListenerCallWithEventCustom("DROID_BOUGHT", [this](gx::EventCustom* event) {
            checkSecondDroidBought(static_cast<PopupController*>(event->getUserData()));
        }));
    _eventListeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("CHALLENGE_REWARD_CLAIMED", [this] { openSlotMachine(); }));
    _eventListeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("CHALLENGE_CHANGE", [this] { openNewChallengeConfirm(); }));
    _eventListeners.push_back(QMUtils::addCustomEventListenerCallWithVoid("SQUEEZER_VIEW_OPENED", [this] {
        if (_machinePartsIndicator) _machinePartsIndicator->animateOut();
    }));
    _eventListeners.push_back(QMUtils::addCustomEventListenerCallWithVoid("SQUEEZER_VIEW_CLOSED", [this] {
        if (_machinePartsIndicator && !_openPopups.empty()) _machinePartsIndicator->animateIn();
    }));
    _eventListeners.push_back(QMUtils::addCustomEventListenerCallWithVoid(LevelProgressionInfo::kMissionCompletedEvent,
                                                                          [this] { updateMissionHints(); }));
    _eventListeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("TUTORIAL_BUBBLE_HIDDEN", [this] { tutorialLayerAnimatedOut(); }));
    // The one-yuan pack was bought: its offer button goes.
    _eventListeners.push_back(QMUtils::addCustomEventListenerCallWithVoid("UPDETE_ONE_RMB_BAG_", [this] {
        if (_giftButtonGraphics && QMNSUD::getBoolWithDefault(QMNSUD::getInstance(), "oneRmbbagRes", false))
            closeGiftButton();
    }));
    _eventListeners.push_back(QMUtils::addCustomEventListenerCallWithVoid("SHOW_MACHINE_PART_TUTORIAL", [this] {
        auto data = GameData::getInstance();
        // The done flag lets the buttons and the scrolling be locked once; when the event comes
        // again nothing happens.
        if (data->hasDoneFlag("jjdibdsf27")) return;
        data->addDoneFlag("jjdibdsf27");
        _buttonsEnabled = false;
        _scrollEnabled = false;
    }));
    // The server holds a newer save of this account than the one played.
    _eventListeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("EVENT_profileLastTS_different", [this] { openProfilePopup(0); }));
}

void KioskScene::openProfilePopup(int mode) {
    // The server event, other popups and the scene itself can ask for the account popup. While one
    // is held, further requests are dropped, so two never lie over each other.
    if (_profilePopup) return;
    auto popup = mode == 1 ? ProfilePopupBind::createWithBindPrompt() : ProfilePopupBind::createForScene();
    if (!popup) {
        gx::logAt(gx::LogLevel::Warning, "kiosk: the account popup could not be built");
        return;
    }
    _profilePopup = popup;
    // A lesson's arrow points at the kiosk behind the popup, not at the
    // popup: it waits, hidden, until the account popup has closed.
    if (_tutorialLayer && _tutorialLayer->isUiArrowShown() && _tutorialLayer->getUiArrowHolder() &&
        _tutorialLayer->getUiArrowHolder()->isVisible()) {
        _tutorialLayer->setChildVisibleWithTag(TutorialLayer::kArrowTag, false);
        // Records that this call hid the arrow. An arrow that was already hidden for another
        // reason does not set the flag, so the two cases can be told apart later.
        _arrowHeldForProfilePopup = true;
    }
    openPopup(popup);
}

// The listeners are stored with the popup and not with the scene, so emptying that list when the
// popup closes ends them all. Event names end in the popup's type: a popup of type 4 reports
// CASH_AMOUNT_UPDATED_4.
void KioskScene::listenToPopupEvents(const std::shared_ptr<PopupController>& popup) {
    // A purchase in the popup changed coins, plutonium or machine parts. Type
    // 0 (the shop, the machine popup) the scene hears once by itself.
    if (popup->getPopupType() != 0)
        popup->openerListeners().push_back(QMUtils::addCustomEventListenerCallWithVoid(
            formatString("%s_%d", "CASH_AMOUNT_UPDATED", popup->getPopupType()), [this] { updateCounters(); }));
    // A shortfall of home resources sends the player to the homeland's plants.
    popup->openerListeners().push_back(QMUtils::addCustomEventListenerCallWithVoid(
        formatString("%s_%d", "ANIMATED_OUT_and_go_to_fac", popup->getPopupType()), [this] {
            // A second report, after the scene has been left, must not settle and change the scene
            // again.
            if (_leftScene) return;
            leftFromScene();
            SceneChanger::getInstance()->changeScene(SceneIds::HomeLand);
        }));
    popup->openerListeners().push_back(QMUtils::addCustomEventListenerCallWithVoid(
        formatString("%s_%d", "EVENT_ProfilePopupBind", popup->getPopupType()), [this] { openProfilePopup(0); }));
}

// Acts on a point without press, drag or release. The machine is tried before the button, the same
// order of precedence as in touchBegan().
void KioskScene::tapAt(const gx::Vec2& point) {
    if (!_openPopups.empty()) return;
    if (auto machine = machineAt(point)) {
        machineTapped(machine);
        return;
    }
    if (auto button = buttonAt(point)) runButtonAction(button);
}

// ---- Touches ----

float KioskScene::KioskTouch::recentMovement(size_t count) const {
    // The signed change in y over the last `count` samples: 100, 104, 110, 118 with a count of 3
    // gives 118 - 104 = 14. With fewer samples than asked for it measures from the oldest, and a
    // single sample counts as no movement.
    if (samples.size() < 2 || count < 2) return 0;
    const size_t first = samples.size() >= count ? samples.size() - count : 0;
    return samples.back() - samples[first];
}

std::shared_ptr<KioskScene::KioskTouch> KioskScene::touchWithId(const void* id) const {
    for (const auto& touch : _touches)
        if (touch->id == id) return touch;
    return nullptr;
}

// The first match in the order of _buttons wins. Hidden and disabled buttons are passed over, so a
// button that is switched off while a finger rests on it is no longer found when the finger lifts
// and does not act.
std::shared_ptr<ButtonData> KioskScene::buttonAt(const gx::Vec2& point) const {
    for (const auto& button : _buttons) {
        const auto& graphics = button->getGraphics();
        if (!graphics || button->isDisabled() || !graphics->isVisible()) continue;
        if (button->containsWorldPoint(point)) return button;
    }
    return nullptr;
}

// A machine that is not bought yet is passed over, which leaves the touch to its build button. The
// point is converted into the machine's own space, so scrolling and scaling of the world need no
// extra handling.
std::shared_ptr<ZombieMachine> KioskScene::machineAt(const gx::Vec2& point) const {
    for (const auto& machine : _machines) {
        if (!machine->isVisible() || !machine->getMachineData()->bought) continue;
        if (machine->getTouchRect().containsPoint(machine->convertToNodeSpace(point))) return machine;
    }
    return nullptr;
}

void KioskScene::startScrollTouch(const std::shared_ptr<KioskTouch>& touch) {
    _scrollDragged = false;
    _scrollTouch = touch;
    // Stops a page tween that is still running, so the finger takes hold of the world where it is
    // and does not work against the tween.
    _contentNode->stopAllActions();
}

bool KioskScene::touchBegan(const gx::Vec2& point, const void* touchId) {
    // Returning false refuses the touch, so its later moves and its end do not arrive here and
    // nothing is recorded for it.
    if (!_buttonsEnabled || !_openPopups.empty()) return false;
    auto touch = std::make_shared<KioskTouch>();
    touch->id = touchId;
    touch->start = touch->current = point;
    touch->samples.push_back(point.y);
    // Both tests are made before the new touch joins the list, so they describe the other fingers
    // alone.
    const bool otherHasTarget =
        std::any_of(_touches.begin(), _touches.end(), [](const auto& t) { return t->button || t->machine; });
    const bool otherHasButton =
        std::any_of(_touches.begin(), _touches.end(), [](const auto& t) { return t->button != nullptr; });
    _touches.push_back(touch);
    const auto machine = machineAt(point);
    const auto button = buttonAt(point);
    // A machine can be pressed while another finger holds a machine, but not while one holds a
    // button; a button needs all other fingers to be off both. Neither is pressed while the world
    // is being scrolled. A finger that gets nothing stays in the list without a target.
    if (machine) {
        if (!otherHasButton && !_scrollTouch) {
            touch->machine = machine;
            machine->pressMachine();
        }
    } else if (button) {
        if (!otherHasTarget && !_scrollTouch) {
            touch->button = button;
            // Button 11 is the page bar: it follows the finger from the first touch and acts by
            // dragging, not by a tap.
            if (button->buttonId == 11 && _scrollBar) _scrollBar->beginDrag();
        }
    } else if (!_scrollTouch && !otherHasTarget && _scrollEnabled) {
        startScrollTouch(touch);
    }
    return true;
}

void KioskScene::touchMoved(const gx::Vec2& point, const void* touchId) {
    const auto touch = touchWithId(touchId);
    if (!touch) return;
    if (touch == _scrollTouch) {
        scrollWithTouch(point);
        return;
    }
    const bool otherHasTarget = std::any_of(
        _touches.begin(), _touches.end(), [&touch](const auto& t) { return t != touch && (t->button || t->machine); });
    // Moving more than 20 points from the start turns a press on a machine into scrolling, unless
    // another finger already scrolls or holds something. The machine is released first, so it does
    // not stay pressed in.
    if (touch->machine) {
        touch->machine->rememberTouchPosition(point);
        if (point.distance(touch->start) > 20) {
            touch->machine->releaseMachine();
            touch->machine.reset();
            if (!_scrollTouch && !otherHasTarget && _scrollEnabled) startScrollTouch(touch);
        }
        touch->current = point;
    } else if (touch->button) {
        // Sub ids 1 and 2 are the build buttons and machine touch areas, which lie in the
        // scrolling world, so a drag beginning on them may become scrolling. Other buttons keep
        // their press however far the finger moves, and touchEnded() decides by where it lifts.
        if (touch->button->buttonId == 11) {
            if (_scrollBar) _scrollBar->dragToPosition(point);
        } else if (point.distance(touch->start) > 20 && (touch->button->subId == 1 || touch->button->subId == 2) &&
                   _scrollEnabled && !_scrollTouch) {
            touch->button.reset();
            startScrollTouch(touch);
        }
        touch->current = point;
    }
}

void KioskScene::scrollWithTouch(const gx::Vec2& point) {
    if (!_scrollTouch || _pageOffsets.empty()) return;
    // Samples are recorded even before the drag counts. When the finger passes 15 points, the
    // world therefore moves by the last step alone and does not jump by the whole distance covered
    // so far.
    _scrollTouch->samples.push_back(point.y);
    _scrollTouch->current = point;
    float dy = _scrollTouch->recentMovement(2);
    if (point.distance(_scrollTouch->start) > 15) _scrollDragged = true;
    if (!_scrollDragged) dy = 0;
    const float top = _pageOffsets.front(), bottom = _pageOffsets.back();
    const float y = _contentNode->getPositionY();
    // Beyond the first or last page a movement further out counts for a fifth, so 10 points move
    // the world by 2. The clamp ends the pull kPageSnapDistance past the end; finishTouch() then
    // tweens back to a page.
    if ((dy < 0 && y < top) || (dy > 0 && y > bottom)) dy *= 0.2f;
    _contentNode->setPositionY(std::clamp(y + dy, top - kPageSnapDistance, bottom + kPageSnapDistance));
}

void KioskScene::finishTouch(const gx::Vec2& point, const void* touchId) {
    const auto touch = touchWithId(touchId);
    if (touch) {
        if (touch->machine) {
            touch->machine->releaseMachine();
            // The list still contains this touch, so a size of 1 means that no other finger is
            // down. With more fingers the machine is let go without a tap.
            if (_touches.size() == 1) machineTapped(touch->machine);
        }
        if (touch->button && touch->button->buttonId == 11 && _scrollBar) {
            _scrollBar->endDrag();
            // The bar can be let go between two pages; the world then settles on the nearer one.
            tweenBgToOffset(static_cast<int>(std::round(pageIndexForOffset(_contentNode->getPositionY()))), false);
        }
        if (touch == _scrollTouch) {
            scrollWithTouch(point);
            const float w = pageIndexForOffset(_contentNode->getPositionY());
            const float v = touch->recentMovement(3);
            // A quick flick goes on to the next page in its direction, a slow release to the
            // nearest. At w = 2.3 a movement of 20 over the last three samples gives page 3, one
            // of -20 gives page 2, and one of 5 also gives page 2.
            const int page = static_cast<int>(v < -15 ? std::floor(w) : v > 15 ? std::ceil(w) : std::round(w));
            tweenBgToOffset(page, false);
            _scrollTouch.reset();
        }
    }
    // Runs for unknown touches as well: touchWithId() gave null then, no entry equals it, and the
    // list stays as it is.
    _touches.erase(std::remove(_touches.begin(), _touches.end(), touch), _touches.end());
}

void KioskScene::touchEnded(const gx::Vec2& point, const void* touchId) {
    const auto touch = touchWithId(touchId);
    // The button acts if the finger lifts over the same button it pressed. This comes before
    // finishTouch(), which takes the touch, and with it the pressed button, out of the list.
    if (touch && touch != _scrollTouch && _buttonsEnabled && touch->button && buttonAt(point) == touch->button)
        runButtonAction(touch->button);
    finishTouch(point, touchId);
}

void KioskScene::touchCancelled(const gx::Vec2& point, const void* touchId) {
    finishTouch(point, touchId);
}

void KioskScene::runButtonAction(const std::shared_ptr<ButtonData>& button) {
    // An open popup blocks the buttons even if a call reaches this by another way than a touch.
    if (!button || !_openPopups.empty()) return;
    const int id = button->buttonId;
    // The placeholder machine after the last one (buttons 57 and 99) sells
    // nothing: its buttons lead nowhere.
    const bool buildButton = button->subId == 1 && id >= 19 && id <= 56;
    const bool touchArea = button->subId == 2 && id >= 61 && id <= 98;
    if (buildButton || touchArea) {
        // Undoes buildButtonIdForMachine() and touchAreaIdForMachine(): build button 22 and touch
        // area 64 both lead to machine 4.
        const int machineId = buildButton ? id - 18 : id - 60;
        openShopForMachine(machineId);
        // The upgrade lesson ends with the first of these buttons pressed, whichever machine it
        // belongs to. Its arrow goes, the done flag is set and the hidden heads-up pieces return.
        if (_machineUpgradeIntro) {
            trackTutorialEnd(6);
            _machineUpgradeIntro = false;
            if (_tutorialLayer) _tutorialLayer->hideUiArrow();
            GameData::getInstance()->addDoneFlag("jjdibdsf8");
            restoreHud();
        }
        return;
    }
    if (button->subId == 3 && id >= kFirstMissionRowId && id <= kFirstMissionRowId + 5) {
        // Six ids are folded onto three rows, so two sets of buttons lead to the same missions:
        // offsets 1 and 4 both give row 2.
        pressMissionRow((id - kFirstMissionRowId) % 3 + 1);
        return;
    }
    switch (id) {
    case kShopButtonId:
        // A developer switch turns the shop button into a perfect hunt.
        if (DebugVariables::getInstance()->kioskReportsHunts) {
            GameCenterHelper::getInstance()->addPerfectHunts(1);
            break;
        }
        SoundPlayer::getInstance()->playEffect("menu_select.aifc", 0.8f);
        openShopMenu();
        break;
    case kSpecialsButtonId:
        openSummonShop();
        break;
    case kGiftButtonId:
        openGiftOffer();
        break;
    case kLevelUpButtonId:
        if (QMNSUD::getBoolWithDefault(QMNSUD::getInstance(), "LEVEL_6_NO_FINISH", false)) break;
        // The arrow at the first mission row has done its work once the level-up button is
        // pressed. Clearing the flag matters, because update() would otherwise go on placing the
        // arrow at the row.
        if (_missionRowArrowActive) {
            _missionRowArrowActive = false;
            if (_tutorialLayer) _tutorialLayer->hideUiArrow();
            if (auto* first = buttonWithId(kFirstMissionRowId)) first->stopPulsing();
        }
        openLevelUpPopup();
        if (_kioskLevelUpButton) _kioskLevelUpButton->setVisible(false);
        if (_kioskGraphics) _kioskGraphics->hideLevelUpHint();
        break;
    case kChallengeButtonId:
        openChallengePopup();
        break;
    case kHomelandButtonId:
        goToHomeland();
        break;
    case kBlackMarketButtonId:
        openBlackMarket();
        break;
    case kCatchButtonId:
        SoundPlayer::getInstance()->playEffect("menu_select.aifc", 0.8f);
        if (_freeCatchingTutorial) {
            _freeCatchingTutorial = false;
            GameData::getInstance()->addDoneFlag("jjdibdsf5");
        }
        // Leaving comes before the change of scene: it sells what is still on its way and saves
        // the kiosk's data, which the next scene may read.
        leftFromScene();
        SceneChanger::getInstance()->changeScene(SceneIds::WorldMap);
        DebugVariables::getInstance()->stopRecording();
        break;
    case kAddCurrencyButtonId:
        trackCurrencyShopOpened(true);
        openShop(ShopViews::Coins);
        break;
    case kActivitiesButtonId:
        openActivities();
        break;
    case kRankButtonId:
        openCompetitionPopup();
        break;
    default:
        break;
    }
}

void KioskScene::openCompetitionPopup() {
    _competitionPopup = PopupCompetition::create(_tutorialLayer);
    // The popup grows out of the rank button, or out of the screen's origin when there is no such
    // button.
    openPopupAt(_competitionPopup,
                _rankProgressButton ? _rankProgressButton->convertToWorldSpace(gx::Vec2::ZERO) : gx::Vec2::ZERO);
    if (_tutorialLayer) _tutorialLayer->hideUiArrow();
}

void KioskScene::openActivities() {
    if (_tutorialLayer) _tutorialLayer->removeChildWithTag(TutorialLayer::kArrowTag);
    removeUpgradeButtonPointer();
    // Without activities yet the popup asks the server again and says so.
    if (auto popup = PopupOpenActivity_NET::createForScene(_tutorialLayer)) openPopup(popup);
    SoundPlayer::getInstance()->playEffect("menu_popup_open-1.aifc", 0.8f);
}

void KioskScene::stopListeningForPlantResources() {
    // Leaving, exit and destructor all call this. The first call gives up the ownership and the
    // later ones do nothing, so a listener set meanwhile by a newer kiosk stays in place.
    if (s_resourcesListenerOwner != this) return;
    s_resourcesListenerOwner = nullptr;
    GameData::getInstance()->setProductsListener([](bool) {});
}

void KioskScene::leftFromScene() {
    stopListeningForPlantResources();
    if (_ambientSound) _ambientSound->stop();
    _ambientSound.reset();
    // Nothing more is taken from the player once the kiosk is on its way out.
    QMUtils::setEventListenersEnabled(this, false);
    _buttonsEnabled = false;
    settleSalesBeforeLeaving();
    // Set after the settling and not before, because sellProductsFromCounter() returns at once
    // when this flag is set and the last products would go unpaid.
    _leftScene = true;
}

void KioskScene::openShopForMachine(int machineId) {
    const int tab = shopTabIdForMachine(machineId);
    // A shop that is already open is turned to the right page and not opened twice. The tab is
    // preset before changeView() so that the view can open on it.
    if (auto shop = std::dynamic_pointer_cast<ShopScreen>(_shopScreen)) {
        shop->setPresetTab(tab);
        shop->changeView(ShopViews::Squeezers);
        return;
    }
    _shopScreen = ShopScreen::createWithShopViewIdAndTab(ShopViews::Squeezers, _tutorialLayer, tab);
    auto machine = machineWithId(machineId);
    openPopupAt(_shopScreen, machine ? machine->convertToWorldSpace(gx::Vec2(0, 60)) : gx::Vec2::ZERO);
    if (_machinePartsIndicator) _machinePartsIndicator->animateOut();
}

void KioskScene::machineTapped(const std::shared_ptr<ZombieMachine>& machine) {
    // A tap on an owned machine has two outcomes: a running machine may open its boost popup, an
    // idle one opens the list of zombies to feed it with.
    if (!machine || !_openPopups.empty() || _machineUpgradeIntro) return;
    auto record = machine->getMachineData();
    if (!record || !record->bought) return;
    if (machine->isProducing()) {
        // A run that has just started takes no taps; a boosted one, or one
        // about to end, has nothing to offer.
        if (machine->getStartLockTime() > 0 || record->boosted) return;
        auto info = MachineInfo::infoForMachineWithLevel(record->machineId, record->level, record->productUpgradeLevel);
        // A machine with a run of 120 seconds, started 100 seconds ago, has 20 left. If
        // boostMinSeconds is 30 the popup stays closed, as too little of the run remains.
        const double left = info->runSeconds - (getCurrentTime() - record->productionStart);
        if (left > info->boostMinSeconds) {
            openMachinePopup(record->machineId, machine->convertToWorldSpace(gx::Vec2(0, 100)));
            _machineFingerHint = false;
        }
        return;
    }
    // Remembered for later: the list reports just the confirmed selection, and feedMachine() puts
    // it into this machine.
    _feedingMachine = machine;
    const auto list = ZombieListDialog::create(4, _tutorialLayer, machine);
    openPopupAt(list, machine->convertToWorldSpace(gx::Vec2(0, 100)));
    auto& store = QMNSUD::getInstance();
    if (QMNSUD::getBoolWithDefault(store, "OnceGame", false)) return;
    // The first feeding ever is guided: three zombies to pick, card by card.
    auto data = GameData::getInstance();
    const int held = static_cast<int>(data->getZombieCollection().size());
    // Tops the collection up to three and no further: a player who holds one zombie gets two, one
    // who holds three or more gets none.
    if (held < 3) data->addZombiesToCollection(101, 3 - held);
    QMNSUD::setBool(store, "OnceBegin", true);
    // The list points at its first card, clear of every card's text.
    if (_tutorialLayer && list) list->pointAtCard(0);
}

void KioskScene::feedMachine(const std::vector<std::shared_ptr<StoredZombiesDataObject>>& selection) {
    const std::shared_ptr<ZombieMachine> machine = _feedingMachine;
    if (!machine || selection.empty()) return;
    // A confirmed feeding counts the machine's run toward the products
    // statistic that the server's events read, once per confirm.
    if (QMNSUD::getBoolWithDefault(QMNSUD::getInstance(), "product", false)) {
        machine->countProductsMade();
        QMNSUD::setBool(QMNSUD::getInstance(), "product", false);
    }
    auto data = GameData::getInstance();
    bool fed = false;
    for (const auto& zombie : selection) {
        if (!zombie) continue;
        // Only a zombie the collection still holds may enter, so that a
        // confirm that comes twice or a zombie listed twice feeds once.
        const auto collection = data->getZombieCollection();
        // The collection is read again for each zombie, because the loop itself removes from it.
        // Zombies are matched by their number, as several may share a type.
        const bool held = std::any_of(collection.begin(), collection.end(),
                                      [&zombie](const auto& z) { return z && z->number == zombie->number; });
        if (!held) {
            gx::logAt(gx::LogLevel::Warning, "kiosk: zombie %d is no longer in the collection, not fed",
                      zombie->number);
            continue;
        }
        // The machine is asked first and the zombie leaves the collection after it was accepted. A
        // full machine that refuses one therefore costs the player nothing.
        if (!machine->addZombie(zombie->type)) continue;
        if (!data->removeZombieByNumber(zombie->number))
            gx::logAt(gx::LogLevel::Warning, "kiosk: zombie %d could not leave the collection", zombie->number);
        fed = true;
    }
    // Nothing went in, so the sound, the message and the mission counts are skipped.
    if (!fed) return;
    updateProductMissionCounts();
    const float r = randomUnit();
    SoundPlayer::getInstance()->playEffect(r < 0.33f   ? "results_zombie_counter_01.aifc"
                                           : r < 0.66f ? "results_zombie_counter_02.aifc"
                                                       : "results_zombie_counter_03.aifc",
                                           1);
    if (machine->isProducing()) showProductionStartedMessageWithMachine(machine.get());
    if (_tutorialLayer) _tutorialLayer->removeChildWithTag(TutorialLayer::kTapHintTag);
}

void KioskScene::showProductionStartedMessageWithMachine(ZombieMachine* machine) {
    if (!machine) return;
    // The lesson part stands before the test for a hidden interface, so the lesson advances even
    // when the message picture is not drawn. productReady() waits for _tutorialProductionStarted
    // before it ends the lesson.
    if (_zombieUsageFeedPending) {
        // The lesson's task is done: the first run has started.
        _tutorialProductionStarted = true;
        if (_tutorialLayer) {
            _tutorialLayer->showBlackBars(false);
            _tutorialLayer->completeTask(12);
            _tutorialLayer->hideUiArrow();
        }
        _buttonsEnabled = false;
        _scrollEnabled = false;
        trackTutorialTask(3, 1);
        QMNSUD::setBool(QMNSUD::getInstance(), "_zombieUsageTutorialPart2True", true);
    }
    if (DebugVariables::getInstance()->hideUserInterface || !_effectsLayer) return;
    // The picture lives in the effects layer, so the point above the machine goes through world
    // space into that layer. There it scrolls along with the world.
    const gx::Vec2 p = _effectsLayer->convertToNodeSpace(machine->convertToWorldSpace(gx::Vec2(0, 50)));
    auto message = QMUtils::createSpriteFromFrame("production_started_2.png");
    if (!message) {
        gx::logAt(gx::LogLevel::Warning, "kiosk: the production-started picture is missing");
        return;
    }
    message->setPosition(p);
    message->setScale(0.5f);
    message->setOpacity(0);
    _effectsLayer->addChild(message.get(), 10);
    // The picture rises 70 points while it pops in, which takes 0.4 seconds, stays for 2 seconds
    // and fades in 0.2. It removes itself, so nothing has to keep a handle on it.
    message->runAction(gx::Sequence::create(
        gx::Spawn::create(gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.2f, 1)),
                                               gx::EaseSineIn::create(gx::ScaleTo::create(0.2f, 1)), nullptr),
                          gx::FadeTo::create(0.1f, 255),
                          gx::EaseSineOut::create(gx::MoveTo::create(0.4f, p + gx::Vec2(0, 70))), nullptr),
        gx::DelayTime::create(2), gx::EaseSineIn::create(gx::FadeTo::create(0.2f, 0)), gx::RemoveSelf::create(),
        nullptr));
}

void KioskScene::openShop(int view, const gx::Vec2& origin) {
    // With a shop already open the view is changed in place and `origin` is not used.
    if (auto shop = std::dynamic_pointer_cast<ShopScreen>(_shopScreen)) {
        shop->changeView(view);
        return;
    }
    _shopScreen = ShopScreen::createWithShopViewId(view, _tutorialLayer);
    openPopupAt(_shopScreen, origin);
}

void KioskScene::openMachinePopup(int machineId, const gx::Vec2& origin) {
    _machinePopup = PopupMachine::create(machineId, _tutorialLayer);
    openPopupAt(_machinePopup, origin);
}

void KioskScene::openPopupWithPopupController(const std::shared_ptr<PopupController>& popup, const gx::Vec2& origin,
                                              bool centred) {
    if (!popup) {
        gx::logAt(gx::LogLevel::Warning, "kiosk: the popup could not be built");
        return;
    }
    // The popup centres its own frame on the screen: placed at the origin it
    // shows in the middle, and one growing out of a point ends there.
    popup->setPosition(centred ? gx::Vec2::ZERO : origin);
    popup->setDimLayer(_dimLayer);
    addChild(popup.get(), 800);
    // From here the popup counts as open: touchBegan(), tapAt() and runButtonAction() test this
    // list and refuse input until the popup's closing event takes it out again.
    _openPopups.push_back(popup);
    _popupOpen = true;
    hideUi();
    _buttonsEnabled = false;
    _scrollEnabled = false;
    // The listeners below are stored in the popup itself. If they captured a shared_ptr to it, the
    // popup would hold itself and never be freed, so they take a weak one and lock it when called.
    std::weak_ptr<PopupController> weak = popup;
    listenToPopupEvents(popup);
    // The popup shrinks when the player lacks money; the offer to get it
    // opens over it, and the popup comes back when the offer closes.
    popup->openerListeners().push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        formatString("%s_%d", "NOT_ENOUGH_RESOURCES", popup->getPopupType()), [this, weak](gx::EventCustom* event) {
            auto owner = weak.lock();
            auto* shortfall = static_cast<ResourcesShortfall*>(event->getUserData());
            // The event's name holds the popup's type and not its identity. The comparison with
            // getOpenPopup() keeps a popup that is not the current one from answering the
            // shortfall.
            if (!owner || owner.get() != getOpenPopup() || !shortfall) return;
            auto offer = PopupNotEnoughResources::create(shortfall->amount, shortfall->kind, true);
            if (!offer) {
                // The popup has already shrunk when the event arrives, so it has to be brought
                // back if there is no offer to show in its place.
                owner->maximizePopup();
                return;
            }
            const gx::Size screen = getScreenSize();
            offer->setPosition(gx::Vec2(screen.width / 2, screen.height / 2));
            // One step above ordinary popups at 800. The offer is not put into _openPopups, so the
            // popup under it stays the current one.
            addChild(offer.get(), 900);
            // Held while open: the popup's own steps (its opening, which
            // unlocks its buttons) reach it only through its holder.
            _firstBuyPopup = offer;
            listenToPopupEvents(offer);
            std::weak_ptr<PopupController> offerWeak = offer;
            offer->openerListeners().push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
                formatString("%s_%d", "ANIMATED_OUT", offer->getPopupType()),
                [this, weak, offerWeak](gx::EventCustom* e) {
                    auto closed = offerWeak.lock();
                    if (!closed || e->getUserData() != closed.get()) return;
                    closed->openerListeners().clear();
                    if (_firstBuyPopup == closed) _firstBuyPopup.reset();
                    // A shop the offer led to stays on top; the popup under it
                    // comes back when the shop closes.
                    if (_shopScreen)
                        _shopScreen->maximizePopup();
                    else if (auto shopOrMachine = weak.lock())
                        shopOrMachine->maximizePopup();
                }));
            offer->openerListeners().push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
                formatString("%s_%d", "OPEN_SHOP_TO_BUY_RESOURCES", offer->getPopupType()), [this](gx::EventCustom* e) {
                    auto* wanted = static_cast<ResourcesShortfall*>(e->getUserData());
                    // Without data the kind is passed on as -1.
                    openShopForShortfall(wanted ? wanted->kind : -1);
                }));
            offer->animateIn();
        }));
    popup->openerListeners().push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        formatString("%s_%d", "CONFIRM_SEQUEEZERZOMBIE", popup->getPopupType()), [this, weak](gx::EventCustom* event) {
            auto owner = weak.lock();
            // The confirm event carries the popup as its data. Comparing it with this popup keeps
            // another one of the same type from feeding the machine.
            if (!owner || event->getUserData() != static_cast<void*>(owner.get())) return;
            if (auto dialog = std::dynamic_pointer_cast<ZombieListDialog>(owner)) feedMachine(dialog->_selection);
            // The first confirm ever belongs to the feeding lesson.
            auto& store = QMNSUD::getInstance();
            if (QMNSUD::getBoolWithDefault(store, "falseP_2", false)) {
                hideHudForTutorial();
                QMNSUD::setBool(store, "falseP_2", false);
            }
        }));
    popup->openerListeners().push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        formatString("%s_%d", "ANIMATED_OUT", popup->getPopupType()), [this, weak](gx::EventCustom* event) {
            const std::shared_ptr<PopupController> closed = weak.lock();
            if (!closed || event->getUserData() != closed.get()) return;
            closed->openerListeners().clear();
            // The popup leaves the list before popupAnimatedOut() runs, so that method sees just
            // the popups that are still open. The local `closed` keeps the object alive until the
            // end.
            _openPopups.erase(std::remove(_openPopups.begin(), _openPopups.end(), closed), _openPopups.end());
            popupAnimatedOut(closed.get());
            // A purchase in the popup may have raised the level: the stand
            // catches up half a second later.
            scheduleOnce(
                [this](float) {
                    if (_kioskGraphics) _kioskGraphics->updateGraphics();
                    if (_currencyIndicator) _currencyIndicator->updateAmounts();
                },
                0.5f, "updateGraphics");
        }));
    if (centred) {
        popup->animateIn();
    } else {
        gx::Vec2 target = gx::Vec2::ZERO;
        popup->animateInFromPosition(origin, target);
    }
}

std::shared_ptr<gx::Sprite> KioskScene::addSprite(gx::Node* parent, const std::string& frame, const gx::Vec2& position,
                                                  const gx::Vec2& anchor, int z) {
    // Returns null when the frame gives no sprite. With a null parent the sprite is returned as
    // made, without position, anchor or z order.
    auto sprite = QMUtils::createSpriteFromFrame(frame);
    if (!sprite || !parent) return sprite;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    parent->addChild(sprite.get(), z);
    return sprite;
}

void KioskScene::buildWorld() {
    gx::Node* world = _kioskLayer.get();
    // Sky, trees and earth get carrier layers of their own, because update() moves sky and trees
    // by different amounts as the world scrolls. Sprites of equal z are drawn in the order they
    // are added, so the order of the steps below is also the order from back to front.
    _undergroundLayer = addSprite(world, "empty_kiosk.png", gx::Vec2::ZERO, gx::Vec2::ZERO);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 23; ++j) {
            // Tiles hang from their top edge: four columns from -600 to 600, and 23 rows with tops
            // from 0 down to -8800.
            auto tile = addSprite(_undergroundLayer.get(), "underground_pattern.png",
                                  gx::Vec2(-600.0f + 400 * i, -400.0f * j), gx::Vec2(0.5f, 1));
            // Opaque tiles need no blending.
            if (tile) tile->setBlendFunc(gx::BlendFunc::DISABLE);
        }
    _skyLayer = addSprite(world, "empty_kiosk.png", gx::Vec2::ZERO, gx::Vec2::ZERO);
    if (auto sky = addSprite(_skyLayer.get(), "sky_slice.png", gx::Vec2(-750, 220), gx::Vec2::ZERO)) {
        sky->setScale(30, 1);
        sky->setBlendFunc(gx::BlendFunc::DISABLE);
    }
    if (auto sky = addSprite(_skyLayer.get(), "sky_color.png", gx::Vec2(-750, 874), gx::Vec2::ZERO)) {
        sky->setScale(150, 50);
        sky->setBlendFunc(gx::BlendFunc::DISABLE);
    }
    // The ground colours, mountains and trees cover most of the surface
    // page: each is drawn as an unblended core inside thin blended rims, so
    // the renderer reads what lies behind only where the picture is
    // rounded off. The cores keep two pixels inside the opaque part, as a
    // stretched picture's edge pixels mix with their neighbours.
    auto addOpaqueCore = [](gx::Node* parent, const std::string& frame, const gx::Vec2& at, const gx::Vec2& anchor,
                            const gx::Rect& core) {
        auto sprite = theme::opaqueCoreSprite(frame, "empty_kiosk.png", at, anchor, 1.0f, core);
        if (sprite && parent) parent->addChild(sprite.get());
        return sprite;
    };
    if (auto ground = addOpaqueCore(world, "ground_color.png", gx::Vec2(-750, 0), gx::Vec2::ZERO, {2, 6, 46, 38}))
        ground->setScale(30, 4);
    if (auto ground = addOpaqueCore(_skyLayer.get(), "ground_color_upper.png", gx::Vec2(-750, 100), gx::Vec2::ZERO,
                                    {2, 6, 46, 38}))
        ground->setScale(30, 4);
    addOpaqueCore(_skyLayer.get(), "kiosk_mountains.png", gx::Vec2(0, 340), gx::Vec2(0.5f, 0.5f), {2, 26, 1196, 248});
    _treesLayer = addSprite(world, "empty_kiosk.png", gx::Vec2::ZERO, gx::Vec2::ZERO);
    // The trees' hill is opaque only below its lowest top; above it the
    // mountains show between the crowns.
    if (auto trees = addOpaqueCore(_treesLayer.get(), "kiosk_trees.png", gx::Vec2(0, 200), gx::Vec2(0.5f, 0.5f),
                                   {2, 18, 796, 56}))
        trees->setScale(1.5f);
    // Stones and roots in the earth between the road and the first floors.
    struct Dirt {
        const char* frame;
        gx::Vec2 at;
        bool mirrored;
    };
    const Dirt dirt[] = {{"dirt_object_4.png", {-480, -500}, false}, {"dirt_object_2.png", {-180, -700}, false},
                         {"dirt_object_2.png", {180, -90}, true},    {"dirt_object_3.png", {-70, -70}, true},
                         {"dirt_object_3.png", {200, -1290}, false}, {"dirt_object_1.png", {-480, -1640}, false}};
    for (const Dirt& d : dirt)
        if (auto prop = addSprite(world, d.frame, d.at, gx::Vec2(0.5f, 0.5f)); prop && d.mirrored) prop->setScaleX(-1);
    if (auto gradient = addSprite(world, "underground_gradient.png", gx::Vec2(-750, -20), gx::Vec2(0, 1)))
        gradient->setScale(30, 0.2f);
    // Laboratory k stands at the height of floor k + 1. The loop includes kFloorCount, so one more
    // laboratory than there are floors is drawn, the last of them below the bottom floor.
    for (int k = 0; k <= kFloorCount; ++k) addLaboratoryDecoration(k, gx::Vec2(0, _firstFloorY + k * _floorStep));
    _pipeLayer = addSprite(world, "empty_kiosk.png", gx::Vec2::ZERO, gx::Vec2(0.5f, 0.5f));
    // The capsules' layer is at 1 inside the pipe layer: over the holes and pipe backs at 0, under
    // the pipe fronts at 2 and the bends at 3. That is what makes a product look as if it travels
    // inside the pipe.
    _tubeLayer = addSprite(_pipeLayer.get(), "empty_kiosk.png", gx::Vec2::ZERO, gx::Vec2(0.5f, 0.5f), 1);
    // A faint second shadow over the pipes where they leave the road.
    if (auto shade = addSprite(world, "underground_gradient.png", gx::Vec2(-750, -20), gx::Vec2(0, 1))) {
        shade->setScaleX(30);
        shade->setOpacity(51);
    }
    // The intro shows only the surface: earth covers the floors until the
    // next visit.
    if (_introPlaying)
        if (auto cover = addSprite(world, "ground_color.png", gx::Vec2(-750, 0), gx::Vec2(0, 1)))
            cover->setScale(30, 12);
}

void KioskScene::addLaboratoryDecoration(int index, const gx::Vec2& at) {
    // The laboratory itself is at z 0 and its prop at 1, so a prop is not covered by a laboratory
    // that is added later.
    gx::Node* underground = _undergroundLayer.get();
    addSprite(underground, "underground_laboratory.png", at, gx::Vec2(0.5f, 0.5f));
    // The top three laboratories get a prop of their own.
    if (index == 0)
        addSprite(underground, "laboratory_darts.png", at + gx::Vec2(390, 40), gx::Vec2(0.5f, 0.5f), 1);
    else if (index == 1)
        addSprite(underground, "laboratory_bottle_1.png", at + gx::Vec2(110, -140), gx::Vec2(0.5f, 0), 1);
    else if (index == 2)
        addSprite(underground, "laboratory_bottle_2.png", at + gx::Vec2(330, -140), gx::Vec2(0.5f, 0), 1);
}

void KioskScene::createMachineWithId(int machineId) {
    const gx::Vec2 slot = slotPosition(machineId);
    // The machine is a child of _kioskLayer, but its labels and coin icon are children of
    // _contentNode. The layer's own offset is added to bring both to the same spot: with the layer
    // at (0, -768), a slot at (244, -1000) becomes (244, -1768).
    const gx::Vec2 at = _kioskLayer->getPosition() + slot;
    auto countdown = TextContainer::create("", 0, false, 1, 1, 0.4f, 160);
    auto products = TextContainer::createWithScale("", 0, false, 0.4f);
    // The coin count ends at its place (right-aligned): the machine puts
    // that place a set distance left of the coin, whatever the count's width.
    auto coins = TextContainer::create("0", 0, false, 2, 1, 0.4f, 0);
    auto icon = QMUtils::createSpriteFromFrame("cash_amount_icon_currency.png");
    if (countdown) countdown->setPosition(at + gx::Vec2(0, -60));
    if (products) {
        products->setPosition(at + gx::Vec2(0, 200));
        products->setAnchorPoint(gx::Vec2(0.5f, 0.4f));
    }
    if (coins) {
        // Layout 1 (the shipped one) puts the coins over the machine.
        const bool over = DebugVariables::getInstance()->kioskLayoutMode == 1;
        coins->setPosition(at + gx::Vec2(0, over ? 288.0f : -110.0f));
        coins->setAnchorPoint(gx::Vec2(1, 0.4f));
    }
    if (icon) {
        icon->setPosition(at + gx::Vec2(0, -110));
        icon->setScale(0.7f);
    }
    // The machine is handed its labels and icon, and they are attached to the content node
    // afterwards. If it cannot be made, they are dropped with the local handles and the slot stays
    // empty.
    auto machine = ZombieMachine::create(machineId, products, coins, icon, countdown);
    if (!machine) {
        gx::logAt(gx::LogLevel::Warning, "kiosk: machine %d could not be made", machineId);
        return;
    }
    for (gx::Node* node : {static_cast<gx::Node*>(countdown.get()), static_cast<gx::Node*>(products.get()),
                           static_cast<gx::Node*>(coins.get()), static_cast<gx::Node*>(icon.get())})
        if (node) {
            _contentNode->addChild(node, 10);
            _machineNodes.push_back(kioskHoldNode(node));
        }
    // Floor and column go to the machine because it cannot work them out from its position;
    // update() later tells it the current page.
    machine->setSlotIndex(floorForMachine(machineId));
    machine->setPointerSide(columnForMachine(machineId));
    machine->setPosition(slot);
    _kioskLayer->addChild(machine.get(), 2);
    _machines.push_back(machine);
    _eventListeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        "PRODUCT_READY" + std::to_string(machineId),
        [this](gx::EventCustom* event) { productReady(static_cast<ZombieMachine*>(event->getUserData())); }));
    const bool owned = machine->getMachineData()->bought;
    if (owned) buildPipesForMachine(machineId);
    // In layout 0 a machine gets one or the other: a build button until it is bought, a touch area
    // afterwards. In the other layouts the button is always there and addMachineTouchButton() adds
    // nothing.
    if (DebugVariables::getInstance()->kioskLayoutMode != 0 || !owned) createBuildButton(machineId);
    if (owned) addMachineTouchButton(machine.get());
}

// ---- Build buttons ----

namespace {

// Whole coordinates for the buttons: (10.4, -99.6) becomes (10, -100).
gx::Vec2 roundedPoint(const gx::Vec2& p) {
    return gx::Vec2(std::round(p.x), std::round(p.y));
}

} // namespace

void KioskScene::createBuildButton(int machineId) {
    ZombieMachine* machine = machineWithId(machineId);
    if (!machine) return;
    auto info = MachineInfo::infoForMachine(machineId);
    auto button = MachineBuildButton::create(12, info->maxLevel);
    auto data = ButtonData::create();
    if (!button || !data) return;
    button->setLevel(machine->getMachineData()->level);
    const gx::Vec2 home = roundedPoint(_kioskLayer->getPosition() + machine->getPosition() + gx::Vec2(0, -170));
    button->setPosition(home);
    button->homePosition = home;
    button->floor = floorForMachine(machineId);
    _contentNode->addChild(button.get(), 11);
    if (DebugVariables::getInstance()->hideUserInterface) button->setVisible(false);
    data->setup(button->touchRect, button, button->root, buildButtonIdForMachine(machineId), 1);
    _buttons.push_back(data);
    _buildButtons.push_back(button);
    // Has to come after the button joined _buttons, because refreshBuildButton() finds it there by
    // its id. It also replaces the provisional place set above by the one that fits the machine's
    // state.
    refreshBuildButton(machineId);
}

ButtonData* KioskScene::buildButtonDataForMachine(int machineId) const {
    const int id = buildButtonIdForMachine(machineId);
    for (const auto& button : _buttons)
        if (button->buttonId == id && button->subId == 1) return button.get();
    return nullptr;
}

MachineBuildButton* KioskScene::buildButtonForMachine(int machineId) const {
    ButtonData* data = buildButtonDataForMachine(machineId);
    // Null when the machine has no build button, as with an owned machine in layout 0, or when the
    // graphics are of another kind.
    return data ? dynamic_cast<MachineBuildButton*>(data->getGraphics().get()) : nullptr;
}

void KioskScene::refreshBuildButton(int machineId) {
    ButtonData* data = buildButtonDataForMachine(machineId);
    MachineBuildButton* button = buildButtonForMachine(machineId);
    ZombieMachine* machine = machineWithId(machineId);
    // Without a build button there is nothing to refresh, so callers need not ask first whether
    // the machine has one.
    if (!data || !button || !machine) return;
    button->setLevel(machine->getLevel());
    const auto info = MachineInfo::infoForMachine(machineId);
    const auto record = GameData::getInstance()->getMachineData(machineId);
    const int level = GameData::getInstance()->getPlayerLevel();
    const gx::Vec2 base = _kioskLayer->getPosition() + machine->getPosition();
    // Three cases: bought, where the button offers upgrades from a certain player level; not yet
    // allowed, where it names the level needed and takes no touches; and buyable. Buying or a new
    // level moves a machine from one to another, so visibility, touch state and place are all set
    // in each case.
    if (record->bought) {
        button->showAsBought();
        const bool shown = level >= info->upgradePlayerLevel;
        button->setVisible(shown);
        if (shown)
            data->enable();
        else
            data->disable();
        const int layout = DebugVariables::getInstance()->kioskLayoutMode;
        // In layout 0 the button of an owned machine is put 3000 points to the left, out of view,
        // because the machine's own touch area opens the shop there.
        button->setPosition(roundedPoint(base + (layout == 1   ? gx::Vec2(0, -112)
                                                 : layout == 2 ? gx::Vec2(0, -166)
                                                               : gx::Vec2(-3000, 0))));
    } else if (level < info->buildPlayerLevel) {
        button->setVisible(true);
        button->showAsLocked(info->buildPlayerLevel);
        data->disable();
        button->setPosition(roundedPoint(base + gx::Vec2(0, -100)));
    } else {
        button->setVisible(true);
        button->showAsBuyable();
        data->enable();
        button->setPosition(roundedPoint(base + gx::Vec2(0, 100)));
    }
    // update() sets the button's position from homePosition while the page moves. A new place that
    // is not recorded here would be lost on the next frame.
    button->homePosition = button->getPosition();
    // The developer's hide-interface switch leaves the machines bare.
    if (DebugVariables::getInstance()->hideUserInterface) {
        button->setVisible(false);
        data->disable();
    }
}

ZombieMachine* KioskScene::machineWithId(int machineId) const {
    for (const auto& machine : _machines)
        if (machine->getMachineId() == machineId) return machine.get();
    return nullptr;
}

void KioskScene::machineBoosted(int machineId) {
    // Without a machine of this id just the sound is played.
    for (const auto& machine : _machines)
        if (machine->getMachineId() == machineId) machine->setBoosted();
    scheduleOnce([](float) { SoundPlayer::getInstance()->playEffect("menu_upgrade-turbo.aifc", 1); }, 0.3f,
                 "playBoostSound");
}

void KioskScene::machineBought(int machineId) {
    ZombieMachine* machine = machineWithId(machineId);
    if (!machine) {
        gx::logAt(gx::LogLevel::Warning, "kiosk: bought machine %d has no slot", machineId);
        return;
    }
    _machinePurchaseInProgress = true;
    const int floor = floorForMachine(machineId);
    // The floor number serves as the page index; the clamp keeps it inside the table.
    const float d = _pageOffsets[std::clamp(floor, 0, static_cast<int>(_pageOffsets.size()) - 1)];
    const float c = _contentNode->getPositionY();
    // The kiosk is locked for the whole ride, so that no touch stops the tween and with it the
    // building at its end. startMachineConversation() unlocks it when no conversation follows.
    _buttonsEnabled = false;
    _scrollEnabled = false;
    if (_tutorialLayer) _tutorialLayer->showBlackBars(false);
    hideHudForTutorial();
    _contentNode->stopAllActions();
    _currentPage = floor;
    // The ride takes a second per 1000 points and 2.5 seconds at most: one floor of 596 points
    // takes about 0.6 seconds, anything from 2500 points on takes 2.5.
    _contentNode->runAction(gx::Sequence::create(
        gx::EaseSineInOut::create(gx::MoveTo::create(std::min(std::fabs(d - c) / 1000, 2.5f), gx::Vec2(0, d))),
        gx::CallFunc::create([this, machineId] { buildMachine(machineId); }), nullptr));
}

void KioskScene::buildMachine(int machineId) {
    _machinePurchaseInProgress = false;
    for (const auto& machine : _machines) {
        if (machine->getMachineId() != machineId) continue;
        // The purchase is already in the game data when this runs. The machine's look, its button,
        // its touch area and its pipes are brought up to that state now that the machine is in
        // view.
        addUpgradeParticleExplosionAtPosition(machine->getPosition() + gx::Vec2(0, 50), 0);
        machine->refreshAfterPurchase();
        refreshBuildButton(machineId);
        addMachineTouchButton(machine.get());
    }
    buildPipesForMachine(machineId);
    const auto info = MachineInfo::infoForMachine(machineId);
    GameData::getInstance()->getKioskData()->lastProductId =
        ProductsInfo::productIdForProductType(info->productType, 0);
    scheduleOnce([](float) { SoundPlayer::getInstance()->playEffect("juice_squeezer_build.aifc", 1); }, 0.1f,
                 "playBuildSound");
    startMachineConversation(machineId);
}

void KioskScene::machineProductUpgraded(int machineId) {
    for (const auto& machine : _machines) {
        if (machine->getMachineId() != machineId) continue;
        if (_effectsLayer)
            addUpgradeParticleExplosionAtPosition(
                _effectsLayer->convertToNodeSpace(machine->convertToWorldSpace(machine->getProductDropPosition())),
                0.2f);
        // The machine takes its new look as the burst reaches it.
        std::weak_ptr<ZombieMachine> weak = machine;
        // The timer belongs to the machine and holds it weakly, so a machine that goes within the
        // 0.2 seconds is not kept alive or touched.
        machine->scheduleOnce(
            [weak](float) {
                if (auto upgraded = weak.lock()) upgraded->refreshAfterUpgrade();
            },
            0.2f, "productUpgraded");
        refreshBuildButton(machineId);
    }
    auto data = GameData::getInstance();
    const auto record = data->getMachineData(machineId);
    data->getKioskData()->lastProductId =
        ProductsInfo::productIdForProductType(MachineInfo::infoForMachine(machineId)->productType, record->level);
    // An upgrade may finish a mission.
    refreshMissionBoards();
    // An upgrade can complete the last mission, and the level-up button appears then without
    // waiting for a sale.
    if (LevelProgressionInfo::getInstance()->areAllMissionsCompleted()) showKioskLevelUpButton(true);
    if (_currencyIndicator) _currencyIndicator->updateAmounts();
    if (_machinePartsIndicator) _machinePartsIndicator->updateAmounts();
}

void KioskScene::addUpgradeParticleExplosionAtPosition(const gx::Vec2& p, float delay) {
    if (!_effectsLayer) return;
    for (int i = 0; i < 30; ++i) {
        auto particle = QMUtils::createSpriteFromFrame("upgrade_effect_particle.png");
        if (!particle) return;
        _effectsLayer->addChild(particle.get());
        particle->setPosition(p + gx::Vec2(6 * (2 * randomUnit() - 1), 6 * (2 * randomUnit() - 1)));
        particle->setRotation(20 * (2 * randomUnit() - 1));
        particle->setScale(0);
        particle->setColor(gx::Color3B(100, 255, 100));
        // The flight lasts `g` seconds. Fading starts 0.2 seconds before its end and takes 0.1,
        // after which the particle removes itself: with g = 0.6 it fades from 0.4 to 0.5 and is
        // gone before it would stop.
        const float g = 0.5f + 0.3f * randomUnit();
        const float distance = 30 + 70 * randomUnit();
        const float angle = 6.2831853f * randomUnit();
        // A direction from the full circle and a distance from 30 to 100 points, so the burst
        // forms a ring around its centre.
        const gx::Vec2 target = p + gx::Vec2(distance * std::cos(angle), distance * std::sin(angle));
        const float scale = 0.7f + 0.3f * randomUnit();
        // The starts are spread by up to 0.05 seconds either way. With a delay of 0 that could be
        // negative, hence the lower bound.
        const float start = std::max(0.0f, delay + 0.05f * (2 * randomUnit() - 1));
        particle->runAction(gx::Sequence::create(
            gx::DelayTime::create(start),
            gx::Spawn::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.1f, scale)),
                              gx::EaseOut::create(gx::MoveTo::create(g, target), 3),
                              gx::Sequence::create(gx::DelayTime::create(g - 0.2f), gx::FadeTo::create(0.1f, 0),
                                                   gx::RemoveSelf::create(), nullptr),
                              nullptr),
            nullptr));
    }
}

void KioskScene::startMachineConversation(int machineId) {
    // Machine 2 has conversation 31 and machine 38 has 67. Machines 1 and 40 have none, and
    // neither is one started while the interface is hidden. In this branch the kiosk stays locked
    // while the conversation runs.
    if (machineId >= 2 && machineId <= 38 && _tutorialLayer && !DebugVariables::getInstance()->hideUserInterface) {
        _tutorialLayer->setVisible(true);
        _tutorialLayer->startConversation(29 + machineId);
        return;
    }
    // No conversation: the kiosk takes touches again at once.
    if (_tutorialLayer) _tutorialLayer->hideBlackBars();
    restoreHud();
    _buttonsEnabled = true;
    _scrollEnabled = true;
}

// ---- Pages ----

void KioskScene::updateScrollBarPages() {
    if (!_scrollBar) return;
    // The machines are in creation order, from the top floor down, so the last one the player's
    // level allows is on the deepest open floor. Bought or not makes no difference.
    int deepest = 1;
    const int level = GameData::getInstance()->getPlayerLevel();
    for (const auto& machine : _machines)
        if (machine->getMachineId() <= 38 && machine->getBuildPlayerLevel() <= level) deepest = machine->getMachineId();
    // One page more than floors, for the surface: if machine 8 is the deepest one allowed, its
    // floor is 3 and the bar has 4 pages.
    _pageCount = floorForMachine(deepest) + 1;
    // The dots fit between the catch button at the bottom and the currency
    // button at the top, centred between the two.
    const ButtonData* catchButton = buttonWithId(kCatchButtonId);
    const ButtonData* currencyButton = buttonWithId(kAddCurrencyButtonId);
    const float catchHeight = catchButton ? catchButton->touchRect.size.height : 0;
    const float offset =
        catchButton && currencyButton ? std::round((catchHeight - currencyButton->touchRect.size.height) * 0.5f) : 0;
    const float screenHeight = getScreenSize().height;
    _scrollBar->setPageCount(_pageCount, screenHeight - (_hudMargin + 40 + 2 * catchHeight));
    _scrollBarPosition.y = std::round(screenHeight * 0.5f + _scrollBar->scrollRange() * 0.5f) + offset;
    _scrollBar->setPosition(_scrollBarPosition);
}

void KioskScene::tweenBgToOffset(int page, bool) {
    // Pages outside the table are clamped, so callers can pass a rounded value as it is.
    _currentPage = std::clamp(page, 0, static_cast<int>(_pageOffsets.size()) - 1);
    _contentNode->stopAllActions();
    const float target = _pageOffsets[_currentPage];
    const float distance = std::fabs(target - _contentNode->getPositionY());
    // Short ways take proportionally less time: 80 points take 0.2 seconds, 200 or more take 0.5.
    const float duration = distance >= 200 ? 0.5f : distance / 200 * 0.5f;
    _contentNode->runAction(
        gx::EaseSineOut::create(gx::MoveTo::create(duration, gx::Vec2(_contentNode->getPositionX(), target))));
}

// Gives the scroll position as a page number with a fraction, the measure used for sound, parallax
// and snapping. With offsets 950 and 1610 a y of 1280 gives 330 / 660 = 0.5. Each further offset
// below y overwrites the result, so the deepest one passed counts, and past the last page the
// result stays at its index.
float KioskScene::pageIndexForOffset(float y) const {
    if (_pageOffsets.empty() || y <= _pageOffsets.front()) return 0;
    float result = 0;
    const int last = static_cast<int>(_pageOffsets.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        if (_pageOffsets[i] >= y) continue;
        if (i == last)
            result = static_cast<float>(i);
        else
            result = i + (y - _pageOffsets[i]) / (_pageOffsets[i + 1] - _pageOffsets[i]);
    }
    return std::min(result, static_cast<float>(last));
}

// ---- Pipes ----

void KioskScene::addPipePiece(const std::string& frame, const gx::Vec2& at, float angle, int z) {
    if (auto piece = addSprite(_pipeLayer.get(), frame, at, gx::Vec2(0.5f, 0.5f), z)) piece->setRotation(angle);
}

// Holes stand behind the pipes, bends over their fronts.
void KioskScene::addPipeHole(const gx::Vec2& at) {
    // At z 0, level with the pipe backs and under the capsules.
    addPipePiece("pipe_hole.png", at, 0, 0);
}

void KioskScene::addPipeTurn(const gx::Vec2& at, float angle) {
    addPipePiece("pipe_turn.png", at, angle, 3);
}

void KioskScene::addPipeTTurn(const gx::Vec2& at, float angle) {
    addPipePiece("pipe_t_turn.png", at, angle, 3);
}

// One picture is stretched from `from` to `to`, anchored at the middle of its lower end. A pipe
// from (0, 0) to (0, -60) is scaled by 2 and turned by -180 degrees, so it points down; one that
// goes up gets an angle of 0. Back and front are separate sprites so that the capsules can pass
// between them.
void KioskScene::addPipeSegment(const gx::Vec2& from, const gx::Vec2& to) {
    const float length = from.distance(to);
    const float angle = std::atan2(from.y - to.y, from.x - to.x) * -kRadiansToDegrees - 90;
    for (const auto& [frame, z] : {std::pair<const char*, int>{"pipe_bg.png", 0}, {"pipe_front.png", 2}}) {
        auto piece = addSprite(_pipeLayer.get(), frame, from, gx::Vec2(0.5f, 0), z);
        if (!piece) continue;
        // One pipe image is 30 points long.
        piece->setScaleY(length / 30);
        piece->setRotation(angle);
    }
    ++_pipeSegments;
}

void KioskScene::buildPipesForMachine(int machineId) {
    // There is no machine 39, and ids outside 1 to 40 have no floor of their own to lay a pipe on.
    if (machineId == 39 || machineId < 1 || machineId > 40) return;
    const gx::Vec2 m = slotPosition(machineId);
    const int k = floorForMachine(machineId);
    const float x = m.x + _pipeOffsetX, t = _pipeBendSize;
    addPipeHole(gx::Vec2(x, floorBase(k) + _pipeHoleOffsetY));
    // The pipe ends one bend short of the collector's line; the bend or joint placed on the line
    // fills the gap.
    addPipeSegment(gx::Vec2(x, m.y + _pipeMachineTopY), gx::Vec2(x, collectorY(k) - t));
    // The left machine's pipe turns into the collector; the others join it.
    if (columnForMachine(machineId) == 0)
        addPipeTurn(gx::Vec2(x, collectorY(k)), 0);
    else
        addPipeTTurn(gx::Vec2(x, collectorY(k)), 0);
    // The collector belongs to the whole floor, so it is laid with the first machine bought there.
    // Later machines on the floor add just their own pipe and joint.
    if (_floorPipesBuilt[k - 1]) return;
    _floorPipesBuilt[k - 1] = true;
    // The collector begins at the floor's leftmost machine, bought or not: floor 4 gives (4 - 1) *
    // 3 + 1 = 10, while on floor 6 it is 17 and not 16.
    const gx::Vec2 left = slotPosition(k == 6 ? 17 : k == 13 ? 37 : (k - 1) * 3 + 1);
    const float r = _returnPipeX;
    addPipeSegment(gx::Vec2(left.x + _pipeOffsetX + t, collectorY(k)), gx::Vec2(r - t, collectorY(k)));
    // Floor 1 also gets the shared parts: the riser up to the road, and the return pipe running
    // down to -8000. The deeper floors join that pipe with a single joint each.
    if (k == 1) {
        addPipeSegment(gx::Vec2(_riserX, collectorY(1)), gx::Vec2(_riserX, 0));
        addPipeTTurn(gx::Vec2(_riserX, collectorY(1)), 180);
        addPipeTurn(gx::Vec2(r, collectorY(1)), 90);
        addPipeSegment(gx::Vec2(r, collectorY(1) - t), gx::Vec2(r, -8000));
    } else {
        addPipeTTurn(gx::Vec2(r, collectorY(k)), 90);
    }
}

// Lists the corners a capsule passes, following the pipes that buildPipesForMachine() lays; the
// two hold the same geometry separately and have to change together. From a deeper floor the way
// leads along the collector, up the return pipe to floor 1, back to the riser and up, nine points
// in all. On floor 1 it goes straight to the riser. Bends are cut by two points set apart by the
// bend size, so the capsule turns on a slant.
std::vector<gx::Vec2> KioskScene::productPathForMachine(int machineId) const {
    const gx::Vec2 m = slotPosition(machineId);
    const int k = floorForMachine(machineId);
    const float x = m.x + _pipeOffsetX, t = _pipeBendSize, r = _returnPipeX;
    std::vector<gx::Vec2> path{gx::Vec2(x, m.y + _pipeMachineTopY)};
    if (k == 1) {
        // Machine 3 reaches the riser by going left along the collector, the other two on this
        // floor by going right.
        if (machineId == 3) {
            path.emplace_back(x, collectorY(1));
            path.emplace_back(x - t, collectorY(1));
        } else {
            path.emplace_back(x, collectorY(1) - t);
            path.emplace_back(x + t, collectorY(1));
        }
    } else {
        path.emplace_back(x, collectorY(k) - t);
        path.emplace_back(x + t, collectorY(k));
        path.emplace_back(r - t, collectorY(k));
        path.emplace_back(r, collectorY(k) + t);
        path.emplace_back(r, collectorY(1) - t);
        path.emplace_back(r - t, collectorY(1));
    }
    path.emplace_back(_riserX, collectorY(1));
    // Ends just below the road's level at y = 0, where the capsule is exchanged for a product on
    // the counter.
    path.emplace_back(_riserX, -15);
    return path;
}

// ---- Sales ----

void KioskScene::productReady(ZombieMachine* machine) {
    if (!machine) return;
    // Counted on the machine first, whichever way the product then goes: paid at once after
    // leaving, put straight on the counter without a capsule, or sent through the pipes.
    machine->addProducedProducts(1);
    const int machineId = machine->getMachineId();
    const auto record = GameData::getInstance()->getMachineData(machineId);
    // The product depends on the machine's level now, at completion.
    const int productId = MachineInfo::productIdForMachine(machineId, record->level);
    if (_leftScene) {
        // Made after the kiosk settled: counted as made, so the catch-up of
        // the next visit skips it; paid at once and told to the missions then,
        // as a sale made while away.
        if (!_introPlaying) {
            GameData::getInstance()->addCash(ProductsInfo::createWithProductId(productId)->salePrice, true);
            record->soldWhileAway = QMUtils::saturatingAdd(record->soldWhileAway, 1);
        }
        machine->saveMachineData();
        return;
    }
    auto capsule = ProductInTube::create(productId);
    if (!capsule) {
        // Without the kiosk sheet there is no capsule: the product still
        // reaches the counter, so that it is sold and paid.
        gx::logAt(gx::LogLevel::Warning, "kiosk: no capsule for product %d", productId);
        addProductToCounter(productId, true);
        return;
    }
    // The way is fixed at the start. startProductAnimationStep() uses it up point by point.
    capsule->path = productPathForMachine(machineId);
    _tubeLayer->addChild(capsule.get());
    // Listed before its first step, so that a capsule delivered at once
    // leaves the list again.
    _tubeProducts.push_back(capsule);
    startProductAnimationStep(capsule, false);
    updateProductMissionCounts();
    const float r = randomUnit();
    if (!_introPlaying)
        SoundPlayer::getInstance()->playEffect(r < 0.33f   ? "item_ready_01.aifc"
                                               : r < 0.66f ? "item_ready_02.aifc"
                                                           : "item_ready_03.aifc",
                                               0.8f);
    // The feeding lesson's first product: back up to the stand to watch it
    // sold, and the lesson is over.
    if (_zombieUsageFeedPending && machineId == 1 && !_tutorialReturnStarted && _tutorialProductionStarted) {
        _tutorialReturnStarted = true;
        _contentNode->stopAllActions();
        _currentPage = 0;
        _contentNode->runAction(
            gx::Sequence::create(gx::DelayTime::create(0.2f),
                                 gx::EaseSineInOut::create(gx::MoveTo::create(1.5f, gx::Vec2(0, _pageOffsets.front()))),
                                 gx::CallFunc::create([this] { finishZombieUsageTutorial(); }), nullptr));
    }
}

void KioskScene::reportSalesWhileAway() {
    auto data = GameData::getInstance();
    bool missionsBuilt = false;
    for (const auto& record : data->getAllMachineData()) {
        // soldWhileAway is a tally for the missions. productReady() has already paid for the sales
        // it counts there, so no cash is added here.
        if (record->soldWhileAway <= 0) continue;
        if (!_introPlaying) {
            // The missions of the player's present level take the count.
            auto progression = LevelProgressionInfo::getInstance();
            if (!missionsBuilt) progression->buildMissions();
            // The missions are built once before the first report and not for each machine, since
            // a rebuild is needed just to have the present level's missions in place.
            missionsBuilt = true;
            progression->productsSold(MachineInfo::productIdForMachine(record->machineId, record->level),
                                      record->soldWhileAway);
        }
        // Cleared during the intro as well, where the count is dropped without being reported.
        record->soldWhileAway = 0;
        // Saved at once, so that a visit cut short does not tell them twice.
        (void)data->saveMachineData(*record);
    }
}

void KioskScene::startProductAnimationStep(const std::shared_ptr<ProductInTube>& capsule, bool) {
    // One leg of the way. A path of A, B, C runs A to B, then B to C; when C alone is left the
    // capsule has arrived. It leaves _tubeProducts before the product is put on the counter, so
    // settleSalesBeforeLeaving() cannot deliver it a second time.
    if (capsule->path.size() < 2) {
        const auto it = std::find(_tubeProducts.begin(), _tubeProducts.end(), capsule);
        if (it != _tubeProducts.end()) _tubeProducts.erase(it);
        addProductToCounter(capsule->getProductId(), true);
        capsule->removeFromParent();
        return;
    }
    const gx::Vec2 a = capsule->path[0], b = capsule->path[1];
    capsule->setPosition(a);
    capsule->setRotation(std::atan2(a.y - b.y, a.x - b.x) * -kRadiansToDegrees - 90);
    // The time follows from the distance, which gives the same speed on long and short legs. The
    // callback holds the capsule, so it stays alive until the leg is over.
    capsule->runAction(gx::Sequence::create(
        gx::MoveTo::create(a.distance(b) / kProductSpeed, b),
        gx::CallFunc::create([this, capsule] { startProductAnimationStep(capsule, false); }), nullptr));
    // Drops the point just left behind. The action has taken its target already, and the next step
    // reads the shortened path.
    capsule->path.erase(capsule->path.begin());
}

void KioskScene::addProductToCounter(int productId, bool playSound) {
    auto product = ProductOnCounter::create(productId);
    if (!product) {
        // Without the kiosk sheet nothing can stand on the counter: the
        // product is sold at once rather than lost.
        gx::logAt(gx::LogLevel::Warning, "kiosk: product %d cannot stand on the counter, sold at once", productId);
        if (!_introPlaying) {
            GameData::getInstance()->addCash(ProductsInfo::createWithProductId(productId)->salePrice, true);
            LevelProgressionInfo::getInstance()->productsSold(productId, 1);
        }
        return;
    }
    // On the list before a vehicle is called, because the sale takes its products from
    // _counterProducts and not from the stand's sprites.
    _counterProducts.push_back(product);
    if (_kioskGraphics) _kioskGraphics->addProductToCounter(product);
    // One vehicle at a time: while one is on its way the product waits for it. During settling
    // driveFirstCarToKiosk() returns at once, as _settled is set by then.
    if (!_carAtKiosk) driveFirstCarToKiosk();
    updateProductMissionCounts();
    if (playSound && !_introPlaying) SoundPlayer::getInstance()->playEffect("item_arrive_01.aifc", 1);
}

void KioskScene::fillVehicleQueue() {
    if (!_vehicleLayer) return;
    while (static_cast<int>(_vehicles.size()) < kQueueLength) {
        // The new customer is told the kind of the one before it, -1 at the head of an empty
        // queue.
        const int previous = _vehicles.empty() ? -1 : _vehicles.back()->getCustomerKind();
        auto vehicle = KioskVehicle::create(previous);
        if (!vehicle) {
            gx::logAt(gx::LogLevel::Warning, "kiosk: a customer vehicle could not be made");
            // Gives up for now, as the loop would not end if the vehicles kept failing. The next
            // departure tries again.
            return;
        }
        _vehicleLayer->addChild(vehicle.get());
        // The place is taken before the vehicle joins the list, so the current size is its index.
        vehicle->setPosition(queueSpotX(static_cast<int>(_vehicles.size())), _vehicleQueueOrigin.y);
        _vehicles.push_back(vehicle);
    }
}

void KioskScene::moveVehicleQueue() {
    for (size_t i = 0; i < _vehicles.size(); ++i) {
        const auto& vehicle = _vehicles[i];
        // A vehicle may still be rolling up from the last departure; that move is stopped and a
        // new one starts from where it is. Each starts 0.2 seconds after the one before, so the
        // third sets off after 0.4.
        vehicle->stopAllActions();
        vehicle->runAction(
            gx::Sequence::create(gx::DelayTime::create(0.2f * static_cast<float>(i)),
                                 gx::EaseSineInOut::create(gx::MoveTo::create(
                                     1.4f, gx::Vec2(queueSpotX(static_cast<int>(i)), _vehicleQueueOrigin.y))),
                                 nullptr));
    }
}

// The queue waits one vehicle's length apart from the origin on. The page
// bar's rail stands opaque over the road at the right edge: customers drive
// behind it on their way in, but one waiting there would stand cut in half
// by it for as long as it waits, so a spot that would reach under the rail
// moves on past the screen's edge, and the spots after it follow on from
// there. The customers waiting off the screen come into view as the queue
// moves up.
float KioskScene::queueSpotX(int place) const {
    const gx::Size screen = getScreenSize();
    const float scale = getUIScale();
    // The world layer's x of the rail's left edge and of the screen's right
    // edge: the world's x = 0 stands at the screen's middle.
    const float railLeft =
        (screen.width / 2 - kScrollBarInset - KioskScrollBar::railWidth() / 2) / (scale > 0 ? scale : 1);
    const float screenRight = screen.width / 2 / (scale > 0 ? scale : 1);
    const float half = _vehicleSpacing / 2 + kVehicleOverhang;
    // Starts one step before the origin so that the first turn of the loop lands on it. Say the
    // spacing is 100, half is 60, the origin 300, the rail 480 and the screen's edge 512: places 0
    // and 1 are at 300 and 400, place 2 would be at 500 and reach under the rail, so it moves to
    // 572, and place 3 follows at 672.
    float x = _vehicleQueueOrigin.x - _vehicleSpacing;
    for (int i = 0; i <= place; ++i) {
        x += _vehicleSpacing;
        if (x + half > railLeft && x - half < screenRight) x = screenRight + half;
    }
    return x;
}

// The counter is wider than a customer's vehicle: a customer stopping nearer
// its middle would stand in front of it and the products on it, so the
// vehicle pulls up at its side.
float KioskScene::customerStopX() const {
    // 52 repeats the x that init() gives the stand, and 130 serves as half the counter's width
    // when there is no front piece to measure. The front is different for different levels, so the
    // stop is worked out anew for each customer.
    const float standX = _kioskGraphics ? _kioskGraphics->getPositionX() : 52;
    const gx::Sprite* counter = _kioskGraphics ? _kioskGraphics->getFrontPiece() : nullptr;
    const float counterHalf = counter ? counter->getContentSize().width * std::fabs(counter->getScaleX()) / 2 : 130;
    return standX + counterHalf + _vehicleSpacing / 2 - kTubOverCounter;
}

void KioskScene::driveFirstCarToKiosk() {
    // No customer sets off once the kiosk is settled; it would arrive at a counter that has been
    // sold out.
    if (_vehicles.empty() || _leftScene || _settled) return;
    const float p = pageIndexForOffset(_contentNode->getPositionY());
    if (p < 1) SoundPlayer::getInstance()->playEffect("kiosk_customer_move_01.aifc", (1 - p) * 0.75f);
    // Set before the drive and cleared by the sale, which keeps a second vehicle from being sent
    // while this one is still coming.
    _carAtKiosk = true;
    auto vehicle = _vehicles.front();
    vehicle->stopAllActions();
    // The sale happens 1.7 seconds after departure: 1.2 for the drive and 0.5 at the counter. Then
    // the vehicle leaves to the left and removes itself.
    vehicle->runAction(gx::Sequence::create(
        gx::EaseSineInOut::create(gx::MoveTo::create(1.2f, gx::Vec2(customerStopX(), vehicle->getPositionY()))),
        gx::DelayTime::create(0.5f), gx::CallFunc::create([this] { sellProductsFromCounter(false); }),
        gx::EaseSineInOut::create(gx::MoveTo::create(4, gx::Vec2(-2000, vehicle->getPositionY()))),
        gx::RemoveSelf::create(), nullptr));
    // Leaves the queue at once but stays a child of the vehicle layer, so it drives on while the
    // others move up and a new one joins at the end.
    _vehicles.erase(_vehicles.begin());
    fillVehicleQueue();
    moveVehicleQueue();
}

void KioskScene::sellProductsFromCounter(bool sellAll) {
    // A vehicle that reaches the counter after the scene was left must not sell again what was
    // settled.
    if (_leftScene) return;
    if (!sellAll) {
        if (_kioskGraphics) _kioskGraphics->pullCashRegisterHandle();
        // Free again before the end of this method, where the next customer may be called.
        _carAtKiosk = false;
        const float x = pageIndexForOffset(_contentNode->getPositionY());
        if (x < 1) SoundPlayer::getInstance()->playEffect("kiosk_customer_leave_01.aifc", (1 - x) * 0.75f);
        SoundPlayer::getInstance()->playEffect("cashreg_counter_lever.aifc", x > 0.5f ? 0.15f : 0.5f);
    }
    const int n = static_cast<int>(_counterProducts.size());
    // A customer buys one product while at most 10 are waiting, and more when they pile up: 7 on
    // the counter sells 1, while 14 sells 4 and leaves 10. Settling sells all of them.
    const int k = sellAll ? n : n == 0 ? 0 : n <= 10 ? 1 : n - 10;
    int total = 0;
    // Collects the sold products by id, so the missions hear each product once with its count and
    // not once for every piece.
    std::vector<std::pair<int, int>> tally;
    for (int i = 0; i < k && !_counterProducts.empty(); ++i) {
        const std::shared_ptr<ProductOnCounter> product = _counterProducts.front();
        _counterProducts.erase(_counterProducts.begin());
        total += ProductsInfo::createWithProductId(product->getProductId())->salePrice;
        // With a customer the product shrinks away on the stand; when all is settled it is just
        // removed, as nobody watches it go.
        if (_kioskGraphics && !sellAll)
            _kioskGraphics->removeProductFromCounter(product);
        else
            product->removeFromParent();
        auto entry = std::find_if(tally.begin(), tally.end(),
                                  [&](const std::pair<int, int>& e) { return e.first == product->getProductId(); });
        if (entry == tally.end())
            tally.emplace_back(product->getProductId(), 1);
        else
            ++entry->second;
    }
    if (!_introPlaying) {
        auto missions = LevelProgressionInfo::getInstance();
        for (const auto& [productId, count] : tally) missions->productsSold(productId, count);
    }
    if (LevelProgressionInfo::getInstance()->areAllMissionsCompleted()) showKioskLevelUpButton(true);
    if (!_introPlaying) {
        // The money is booked at once. The coins flying afterwards merely show it, so a flight
        // that is cut short loses nothing.
        GameData::getInstance()->addCash(total, true);
        if (!sellAll) tweenCoinsToPlayer(total);
    }
    updateProductMissionCounts();
    // Keeps customers coming one after another until the counter is empty; after that
    // addProductToCounter() calls the next one.
    if (!_counterProducts.empty() && !sellAll) driveFirstCarToKiosk();
}

void KioskScene::tweenCoinsToPlayer(int amount) {
    if (!_cashLayer) return;
    auto coins = KioskCashAnimation::create(amount, -1);
    if (!coins) return;
    _cashLayer->addChild(coins.get());
    // From the world's layer through world space into the cash layer, which does not scroll. The
    // coins therefore fly to their goal undisturbed when the player scrolls meanwhile.
    const gx::Vec2 s = _cashLayer->convertToNodeSpace(_kioskLayer->convertToWorldSpace(gx::Vec2(20, 120)));
    coins->setPosition(s);
    const gx::Size screen = getScreenSize();
    // The goal when there is no currency indicator: a point near the upper right corner of the
    // screen.
    gx::Vec2 t(screen.width - 80, screen.height - 30);
    if (_currencyIndicator) {
        t = _cashLayer->convertToNodeSpace(_currencyIndicator->cashIconWorldPosition());
        _currencyIndicator->addCash(amount, 1.0f, 0.5f);
    }
    gx::BezierConfig curve;
    // The first control point lies at the height of the start and close to the goal's x, the
    // second nearly below the goal. The coins thus sweep sideways first and climb at the end.
    curve.endPosition = t;
    curve.controlPoint_1 = gx::Vec2(t.x - 50, s.y);
    curve.controlPoint_2 = gx::Vec2(t.x, s.y + 20);
    coins->runAction(gx::Sequence::create(gx::DelayTime::create(0.2f),
                                          gx::EaseSineIn::create(gx::BezierTo::create(1.0f, curve)),
                                          gx::RemoveSelf::create(), nullptr));
    if (DebugVariables::getInstance()->hideUserInterface) _cashLayer->setVisible(false);
}

void KioskScene::settleSalesBeforeLeaving() {
    if (_settled) return;
    // Set first for two reasons: leaving and onExit() both call this, and the kiosk must be
    // settled once; and it keeps driveFirstCarToKiosk() from sending a customer for the products
    // put on the counter below.
    _settled = true;
    for (const auto& capsule : _tubeProducts) {
        // Stopping the capsule also stops the callback at the end of its leg, which would deliver
        // the same product again.
        capsule->stopAllActions();
        addProductToCounter(capsule->getProductId(), false);
        capsule->removeFromParent();
    }
    _tubeProducts.clear();
    sellProductsFromCounter(true);
    // Saving comes after the sale, so that the stored data already contains the cash it brought.
    for (const auto& machine : _machines) machine->saveMachineData();
    auto data = GameData::getInstance();
    data->saveKioskData();
    data->saveZombieCollection();
    data->saveGeneralInfo();
}

// ---- Frame ----

void KioskScene::update(float) {
    auto state = GameState::getInstance();
    updateGiftCountdown();
    updateLessonHints();
    keepHudClearOfBlackBars();
    keepCustomersFromBehindTheCast();
    keepBoardsFromBehindTheCast();
    if (_reloadPending && _transitionFinished) {
        // Cleared before the change is asked for, so that later frames do not ask again while the
        // change is under way.
        _reloadPending = false;
        SceneChanger::getInstance()->changeSceneWithOptions(SceneIds::Kiosk, true);
        QMUtils::setEventListenersEnabled(this, false);
    }
    if (state->isFrameInterval(10)) updateDroidProgress();
    if (_missionRowArrowActive) keepArrowOnFirstMissionRow();
    updateMachineFingerHint();
    updateButtonHighlights();
    updateScrollBarAndWorld();
    // The sky and the trees lag behind the world as it scrolls; the board
    // beside the stand a little less. The board reads as part of the
    // heads-up interface, not of the world: it slides away to the left with
    // the heads-up pieces while a popup is open, where it would otherwise
    // stand out beside the popup's window like a side menu of the popup.
    const float r = _contentNode->getPositionY() / _surfaceOffset - 1;
    // The ratio r is 0 on the surface. With a surface offset of 950 a position of 1425 gives 0.5,
    // which puts the sky at -80, the trees at -40 and the board at +90.
    if (_skyLayer) _skyLayer->setPosition(0, r * -160);
    if (_treesLayer) _treesLayer->setPosition(0, r * -80);
    const gx::Vec2 boardShift(-_missionBoardSlide * _uiHideRatio, 180 * r);
    if (_missionBoard) _missionBoard->setPosition(_missionBoardPosition + boardShift);
    if (_kioskLevelUpButton) _kioskLevelUpButton->setPosition(_kioskLevelUpButtonPosition + gx::Vec2(0, 180 * r));
    if (_comingSoonText) _comingSoonText->setPosition(_comingSoonPosition + boardShift);
    const float page = pageIndexForOffset(_contentNode->getPositionY());
    float music = std::min(1.0f, std::round((1 - page) * 10) / 10);
    // The slot machine plays its own tune over a quiet kiosk.
    if (music < 0.1f || _slotMachinePopup) music = 0.1f;
    // Both volumes are rounded to tenths, so the sound player is called when a step is crossed and
    // not on each frame of a scroll. Music falls from 1 on the surface to 0.1 on the first floor,
    // while the machines' hum rises from 0 to 1 over the same way.
    if (music != _musicVolumeRatio) {
        _musicVolumeRatio = music;
        SoundPlayer::getInstance()->setMusicVolumeRatio(music);
    }
    const float ambience = std::clamp(std::round(page * 10) / 10, 0.0f, 1.0f);
    if (ambience != _ambientVolume) {
        _ambientVolume = ambience;
        if (_ambientSound) _ambientSound->setVolume(ambience);
    }
    // Build buttons drift with the page, resting on their floor.
    for (const auto& button : _buildButtons)
        button->setPosition(button->homePosition.x,
                            button->homePosition.y + 50 * (page - static_cast<float>(button->floor)));
    for (const auto& machine : _machines) machine->setScrollPosition(page);
    placeHudForScroll(page);
    // Comes last, so that all the interval tests made during this frame saw the same count.
    state->advanceFrameCounter();
}

// A button looks pressed while a finger that began on it still rests on it;
// not while the world is being dragged.
void KioskScene::updateButtonHighlights() {
    // First all marks are cleared, then the buttons under a finger are marked, and the last loop
    // animates each button by its mark. While scrolling is off or under way none is marked, so
    // they all ease back.
    for (const auto& button : _buttons) button->held = false;
    if (_scrollEnabled && !_scrollTouch)
        for (const auto& touch : _touches)
            if (touch->button && buttonAt(touch->current) == touch->button) touch->button->held = true;
    for (const auto& button : _buttons)
        if (button->held)
            button->animatePress();
        else
            button->animateRelease();
}

void KioskScene::keepArrowOnFirstMissionRow() {
    if (!_tutorialLayer || !_missionBoard || _missionBoard->getRows().empty() || !_missionBoard->getRows().front())
        return;
    const auto& row = _missionBoard->getRows().front();
    // The row moves with the board as the world scrolls, so the arrow's place is taken from it
    // again on each frame.
    _tutorialLayer->setUiArrowPosition(row->convertToWorldSpaceAR(gx::Vec2::ZERO));
}

void KioskScene::markPlantResourcesReady(int count) {
    // The button changes once in a scene, whether the plants were ready at the start or finished
    // later. Just the second case passes a count above zero and is heard.
    if (_plantResourcesShown) return;
    _plantResourcesShown = true;
    if (ButtonData* button = buttonWithId(kHomelandButtonId)) {
        button->startPulsing();
        if (auto graphics = std::dynamic_pointer_cast<ButtonGraphics>(button->getGraphics())) {
            graphics->setButtonColor(ButtonGraphics::getGreenTextColor());
            graphics->setOpacityRatio(1);
            graphics->setText(TextManager::getInstance()->getText("TEXT_BUTTON_PLANT_COULD_GETRES"));
        }
    }
    if (count > 0) SoundPlayer::getInstance()->playEffect("zombies_found_01.aifc", 1);
}

void KioskScene::updateLessonHints() {
    auto& store = QMNSUD::getInstance();
    // The stored flags work as messages from elsewhere: this method looks for them on each frame,
    // acts and clears them, so a message is answered once.
    if (QMNSUD::getBoolWithDefault(store, "ACTIVITY_UPDATE_CURRENCY", false)) {
        if (_currencyIndicator) _currencyIndicator->updateAmounts();
        QMNSUD::setBool(store, "ACTIVITY_UPDATE_CURRENCY", false);
    }
    if (!QMNSUD::getBoolWithDefault(store, "LEVEL_6_IS_ONE", false)) return;
    // Once the world is back on the surface, the arrow shows the homeland.
    if (_level6HintFrames++ < 29) return;
    // Reached on the 30th update with the flag set, as the counter holds the method back for the
    // values 0 to 28. It is reset below for the next time.
    _scrollEnabled = false;
    showUi();
    showButtonGraphics(kHomelandButtonId);
    _level6HintFrames = 0;
    QMNSUD::setBool(store, "LEVEL_6_IS_ONE", false);
    if (_tutorialLayer) _tutorialLayer->showUiArrow(_homelandButtonPosition, 0, 80);
}

void KioskScene::updateMachineFingerHint() {
    auto hide = [this] {
        if (!_machineFingerShown) return;
        _machineFingerShown = false;
        if (_tutorialLayer) _tutorialLayer->hideUiFinger();
    };
    ZombieMachine* machine = machineWithId(1);
    // Any reason against the hint takes the finger away on the very next frame, without waiting
    // for the ten-frame check below.
    if (!_machineFingerHint || _popupOpen || !machine || !_tutorialLayer) {
        hide();
        return;
    }
    if (GameState::getInstance()->isFrameInterval(10)) {
        const auto record = machine->getMachineData();
        bool due = false;
        if (record->producing) {
            const auto info = MachineInfo::infoForMachineWithLevel(1, record->level, record->productUpgradeLevel);
            const double run = info->runSeconds;
            const double elapsed = std::clamp(getCurrentTime() - record->productionStart, 0.0, run);
            const int left = static_cast<int>(run - elapsed);
            // Points at the machine while a boost is still worth it: in a run of 60 seconds the
            // finger shows from second 1 to second 44, when 16 seconds are left.
            due = elapsed >= 1 && left >= 16;
        }
        if (due && !_machineFingerShown) {
            _machineFingerShown = true;
            _tutorialLayer->showUiFinger(gx::Vec2::ZERO);
        } else if (!due) {
            hide();
        }
    }
    // The place is refreshed on each frame, although the finger is switched on or off at
    // intervals, so it stays on the machine while the world scrolls.
    if (_machineFingerShown) _tutorialLayer->setUiFingerPosition(machine->convertToWorldSpaceAR(gx::Vec2(0, 50)));
}

void KioskScene::updateScrollBarAndWorld() {
    if (!_scrollBar) return;
    // Only the pages the player has opened count here, whereas pageIndexForOffset() goes through
    // the whole table.
    const int v = std::min(_pageCount, static_cast<int>(_pageOffsets.size()));
    const float top = v >= 2 ? _pageOffsets[0] : 1;
    const float bottom = v >= 2 ? _pageOffsets[v - 1] : 1;
    const float y = _contentNode->getPositionY();
    if (_scrollBar->isDragging()) {
        const float target = top + (bottom - top) * _scrollBar->scrollRatio();
        // While the bar is dragged it leads and the world follows, covering 40 percent of the
        // remaining way on each frame: 100 points shrink to 60, then 36. In the other direction,
        // below, the bar is set from the world.
        _contentNode->setPositionY(y + 0.4f * (target - y));
        return;
    }
    float ratio;
    if (v < 2) {
        ratio = (_pageOffsets.empty() || y <= _pageOffsets.front()) ? 0.0f : 1.0f;
    } else {
        float p = 0;
        if (y > _pageOffsets[0]) {
            for (int i = 0; i < v; ++i) {
                if (_pageOffsets[i] >= y) continue;
                p = i == v - 1 ? static_cast<float>(i)
                               : i + (y - _pageOffsets[i]) / (_pageOffsets[i + 1] - _pageOffsets[i]);
            }
        }
        // The page number becomes a share of the bar: with 4 pages a position of 1.5 gives 1.5 / 3
        // = 0.5. Positions past the last open page leave the bar at its end.
        ratio = std::min(p, static_cast<float>(v - 1)) / static_cast<float>(v - 1);
    }
    _scrollBar->setScrollRatio(ratio);
}

void KioskScene::updateTweenAction(float value, const std::string& key) {
    // A tween by name moves this ratio while the interface slides out or in; update() uses it to
    // shift the mission board. Other keys are ignored.
    if (key == "_uiHideRatio") _uiHideRatio = value;
}

void KioskScene::onExit() {
    if (_ambientSound) _ambientSound->stop();
    _ambientSound.reset();
    // The listeners capture this scene, so they are removed before the popups are let go: a popup
    // that someone else still holds can then no longer call back.
    for (const auto& popup : _openPopups) popup->openerListeners().clear();
    _openPopups.clear();
    // Does nothing when leftFromScene() has already settled the kiosk. It comes before the tree is
    // taken down, because the sale still works with the capsules and products hanging in it, and
    // before _leftScene is set, which would stop the sale.
    settleSalesBeforeLeaving();
    _leftScene = true;
    stopListeningForPlantResources();
    // Leaving the kiosk ends a running recording period.
    DebugVariables::getInstance()->stopRecording();
    // The whole tree comes down as the scene leaves the stage: its actions
    // stop with it, so none of them keeps a node (or the scene) alive.
    const gx::Vector<gx::Node*> children = getChildren();
    // Goes through a copy of the list, since removing a child changes the original during the
    // loop. Each child first loses its own children, with their actions.
    for (gx::Node* child : children) {
        child->removeAllChildrenWithCleanup(true);
        child->removeFromParentAndCleanup(true);
    }
    removeAllChildrenWithCleanup(true);
    gx::Scene::onExit();
}
