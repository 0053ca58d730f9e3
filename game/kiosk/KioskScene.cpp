/*
 * Builds the stand, the machines below it and the pipes between them, and carries products from
 * machine to money. A machine's ready event makes a capsule that follows a list of points to the
 * counter, where a delayed customer turns products into cash. Scrolling moves one content node
 * between page offsets, and machines are told the current page each frame. A tap can open the shop
 * or a machine's popup, one at a time. Leaving the scene sells whatever is still in the pipes or
 * on the counter before it is marked as left.
 */
#include "game/kiosk/KioskScene.h"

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
#include "game/app/Clock.h"
#include "game/app/Device.h"
#include "game/app/GameUtils.h"
#include "game/app/QMUtils.h"
#include "game/app/SoundPlayer.h"
#include "game/app/TextContainer.h"
#include "game/data/GameData.h"
#include "game/data/GameDataRecords.h"
#include "game/kiosk/MachineInfo.h"
#include "game/kiosk/ZombieMachine.h"
#include "game/popups/PopupNotEnoughResources.h"
#include "game/shop/PopupMachine.h"
#include "game/shop/ShopScreen.h"
#include "game/ui/ButtonData.h"
#include "game/ui/ButtonGraphics.h"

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

// Ties the node's own reference count to a shared pointer: one retain here, one release when the
// last shared copy goes. A null node gives a null pointer.
std::shared_ptr<gx::Node> holdNode(gx::Node* node) {
    if (!node) return nullptr;
    node->retain();
    return std::shared_ptr<gx::Node>(node, [](gx::Node* n) { n->release(); });
}

} // namespace

KioskScene* KioskScene::create() {
    auto* scene = new (std::nothrow) KioskScene();
    return gx::autoreleasedOrNull(scene, scene && scene->init());
}

KioskScene::~KioskScene() {
    // The callbacks hold a bare pointer to this scene, so their handles go first.
    _eventListeners.clear();
    // A scene built but never shown still has its machines' endless tweens
    // holding them; let go of them with the scene.
    if (_rootNode) _rootNode->cleanup();
}

void KioskScene::onEnter() {
    gx::Scene::onEnter();
    scheduleUpdate();
}

// Three machines share a floor: 1 to 3 are on floor 1, 17 gives 16 / 3 + 1 = 6, and 36 is on floor
// 12. Any other id, 37, 38 and 40 included, answers 13.
int KioskScene::floorForMachine(int machineId) {
    if (machineId >= 1 && machineId <= 36) return (machineId - 1) / 3 + 1;
    return 13;
}

// The plain rule (id - 1) % 3 would put 16 left and 17 in the centre; the first two cases swap
// them. Machine 40 takes the right column beside 37 and 38. Unknown ids answer the left column.
int KioskScene::columnForMachine(int machineId) {
    if (machineId == 17) return 0;
    if (machineId == 16) return 1;
    if (machineId == 40) return 2;
    if (machineId < 1 || machineId > 38) return 0;
    return (machineId - 1) % 3;
}

// Ids run without a gap although there is no machine 39: 2 to 38 give 20 to 56, and 40 gives 57.
// Machine 1 and unknown ids share 19.
int KioskScene::buildButtonIdForMachine(int machineId) {
    if (machineId >= 2 && machineId <= 38) return 18 + machineId;
    if (machineId == 40) return 57;
    return 19;
}

// Columns 0, 1 and 2 become one side slot left, the centre and one side slot right. Machine 5 is
// on floor 2, column 1, so its x is 0 and its y is one floor step from the first floor's slot.
gx::Vec2 KioskScene::slotPosition(int machineId) const {
    int floor = floorForMachine(machineId), column = columnForMachine(machineId);
    // Without this, 39 would land in the slot of 37, since both answer floor 13, column 0. Unknown
    // ids get the first slot instead.
    if (machineId < 1 || machineId == 39 || machineId > 40) {
        floor = 1;
        column = 0;
    }
    return gx::Vec2((column - 1) * _sideSlot, _firstFloorY + (floor - 1) * _floorStep - 100);
}

bool KioskScene::init() {
    if (!gx::Scene::init()) return false;
    const gx::Size screen = getScreenSize();
    // Must be known before machines and pipes are made, as slotPosition() spreads the columns by
    // it.
    _sideSlot = screen.width >= 1024 ? 270 : 244;
    const bool phone = getDeviceType() == 2;
    // Entry 0 is the surface and entry j is floor j, so page numbers and floor numbers agree. With
    // the first set of values the list runs 920, 1544, 2140, and so on in steps of 596.
    _pageOffsets.push_back(phone ? 920.0f : 950.0f);
    const float base = phone ? 1544.0f : 1610.0f;
    for (int j = 1; j <= kFloorCount; ++j) _pageOffsets.push_back(base + 596.0f * (j - 1));
    _surfaceOffset = _pageOffsets.front();

    _rootNode = holdNode(gx::Node::create());
    _contentNode = holdNode(gx::Node::create());
    _kioskLayer = holdNode(gx::Node::create());
    if (!_rootNode || !_contentNode || !_kioskLayer) return false;
    // Puts x = 0 in the middle of the screen for everything under the root. The HUD and the popups
    // are added to the scene itself, so they neither scroll nor take this scale.
    _rootNode->setPosition(screen.width / 2, 0);
    _rootNode->setScale(getUIScale());
    addChild(_rootNode.get());
    _rootNode->addChild(_contentNode.get());
    _contentNode->setPosition(0, _pageOffsets[_currentPage]);
    _contentNode->addChild(_kioskLayer.get());
    _kioskLayer->setPosition(0, -768);
    // Has to come before the machines: a machine already bought lays its pipes while it is created
    // and needs the pipe layer for them.
    buildWorld();
    for (int id : kCreationOrder) createMachineWithId(id);
    for (int i = 0; i < 3; ++i)
        addSprite(_kioskLayer.get(), "road_slice.png", gx::Vec2(-633.0f + 633 * i, 10), gx::Vec2(0.5f, 0.5f));
    // The counter of the stand, where products wait for customers.
    _counter = addSprite(_kioskLayer.get(), "empty_kiosk.png", gx::Vec2(52, 40), gx::Vec2(0.5f, 0.5f), 5);
    // Reads the build levels of the machines, so it follows their creation.
    updateScrollBarPages();
    buildShopButton();
    return true;
}

// ---- Shop and machine popups ----

void KioskScene::buildShopButton() {
    const gx::Size screen = getScreenSize();
    _hudLayer = holdNode(gx::Node::create());
    // Starts transparent and hidden. Its z of 799 puts it over the HUD at 100 and just under a
    // popup at 800.
    _dimLayer = holdNode(gx::LayerColor::create(gx::Color4B(0, 0, 0, 0)));
    if (!_hudLayer) return;
    addChild(_hudLayer.get(), 100);
    if (_dimLayer) {
        _dimLayer->setVisible(false);
        addChild(_dimLayer.get(), 799);
    }
    _shopButtonGraphics = ButtonGraphics::create(32);
    _shopButton = ButtonData::create();
    if (!_shopButtonGraphics || !_shopButton) return;
    const gx::Size size = _shopButtonGraphics->touchRect.size;
    // Leaves 10 points to the right and bottom edges: a button 100 wide on a screen 1024 wide gets
    // x = 1024 - 50 - 10 = 964.
    _shopButtonGraphics->setPosition(gx::Vec2(screen.width - size.width / 2 - 10, size.height / 2 + 10));
    _hudLayer->addChild(_shopButtonGraphics.get());
    _shopButton->setupWithRect(_shopButtonGraphics->touchRect, _shopButtonGraphics, _shopButtonGraphics->root,
                               kShopButtonId);
    auto* listener = gx::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](gx::Touch* touch, gx::Event*) {
        // Refusing the touch here means that its end does not reach tapAt() either.
        if (_openPopup) return false;
        _touchStart = gx::Director::getInstance()->convertToGL(touch->getLocationInView());
        return true;
    };
    listener->onTouchEnded = [this](gx::Touch* touch, gx::Event*) {
        const gx::Vec2 end = gx::Director::getInstance()->convertToGL(touch->getLocationInView());
        // A drag scrolls; only a short touch is a tap.
        if (end.distance(_touchStart) < 30) tapAt(end);
    };
    _touchListener = QMUtils::addEventListenerWithSceneGraphPriority(listener, this);
    _eventListeners.push_back(
        QMUtils::addCustomEventListenerCallWithEventCustom("MACHINE_BOOSTED_0", [this](gx::EventCustom* event) {
            // The event carries a pointer to the machine's id, read while the event is being
            // handled; a null pointer is ignored.
            if (auto* id = static_cast<int*>(event->getUserData())) machineBoosted(*id);
        }));
    _eventListeners.push_back(
        QMUtils::addCustomEventListenerCallWithEventCustom("MACHINE_BOUGHT_0", [this](gx::EventCustom* event) {
            // Machines bought while the scene exists get their pipes here; those bought earlier
            // got them in createMachineWithId().
            if (auto* id = static_cast<int*>(event->getUserData())) buildPipesForMachine(*id);
        }));
}

// The shop button is tested first, so it wins over a machine scrolled beneath it. Among the
// machines, only a bought one that is producing and not yet boosted can take the tap.
void KioskScene::tapAt(const gx::Vec2& point) {
    if (_openPopup) return;
    if (_shopButton && _shopButton->containsWorldPoint(point)) {
        SoundPlayer::getInstance()->playEffect("menu_select.aifc", 0.8f);
        openShop(ShopViews::Menu);
        return;
    }
    for (const auto& machine : _machines) {
        auto record = machine->getMachineData();
        if (!record || !record->bought || !machine->isProducing() || record->boosted) continue;
        // The touch rectangle is in the machine's own coordinates, so the point is converted for
        // each machine.
        if (!machine->getTouchRect().containsPoint(machine->convertToNodeSpace(point))) continue;
        auto info = MachineInfo::infoForMachineWithLevel(record->machineId, record->level, record->productUpgradeLevel);
        // Run time minus the time since the start. With a run of 600 s started 580 s ago, 20 s are
        // left; if the minimum for a boost is 30 s, no popup opens, but the tap is still used up.
        const double left = info->runSeconds - (getCurrentTime() - record->productionStart);
        if (left > info->boostMinSeconds) openMachinePopup(record->machineId);
        return;
    }
}

void KioskScene::openShop(int view) {
    openPopupWithPopupController(ShopScreen::createWithShopViewId(view, nullptr));
}

void KioskScene::openMachinePopup(int machineId) {
    openPopupWithPopupController(PopupMachine::create(machineId, nullptr));
}

// Makes the popup the open one, which blocks further taps until it reports that it has closed. The
// listeners are attached before animateIn(), so that no event of the popup is missed. They are
// kept in the popup's own list.
void KioskScene::openPopupWithPopupController(const std::shared_ptr<PopupController>& popup) {
    if (!popup) {
        gx::logAt(gx::LogLevel::Warning, "kiosk: the popup could not be built");
        return;
    }
    const gx::Size screen = getScreenSize();
    popup->setPosition(gx::Vec2(screen.width / 2, screen.height / 2));
    popup->setDimLayer(_dimLayer);
    addChild(popup.get(), 800);
    _openPopup = popup;
    // The popup owns the listeners, so a shared pointer captured in them would keep it alive for
    // ever.
    std::weak_ptr<PopupController> weak = popup;
    // The popup shrinks when the player lacks money; the offer to get it
    // opens over it, and the popup comes back when the offer closes.
    popup->openerListeners().push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        formatString("%s_%d", "NOT_ENOUGH_RESOURCES", popup->getPopupType()), [this, weak](gx::EventCustom* event) {
            auto owner = weak.lock();
            auto* shortfall = static_cast<ResourcesShortfall*>(event->getUserData());
            // Only the popup that is open now may ask for an offer, and only with a shortfall to
            // show.
            if (!owner || owner != _openPopup || !shortfall) return;
            auto offer = PopupNotEnoughResources::create(shortfall->amount, shortfall->kind, true);
            if (!offer) {
                // With no offer to close, nothing else would bring the shrunken popup back.
                owner->maximizePopup();
                return;
            }
            const gx::Size screen = getScreenSize();
            offer->setPosition(gx::Vec2(screen.width / 2, screen.height / 2));
            // Above the popup at 800, which stays in the scene below the offer.
            addChild(offer.get(), 900);
            std::weak_ptr<PopupController> offerWeak = offer;
            offer->openerListeners().push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
                formatString("%s_%d", "ANIMATED_OUT", offer->getPopupType()), [weak, offerWeak](gx::EventCustom* e) {
                    auto closed = offerWeak.lock();
                    // The event name holds only the popup's type, so the sender is compared as
                    // well; another popup of the same type must not count as this one.
                    if (!closed || e->getUserData() != closed.get()) return;
                    closed->openerListeners().clear();
                    if (auto shopOrMachine = weak.lock()) shopOrMachine->maximizePopup();
                }));
            offer->openerListeners().push_back(QMUtils::addCustomEventListenerCallWithVoid(
                formatString("%s_%d", "OPEN_SHOP_TO_BUY_RESOURCES", offer->getPopupType()), [weak] {
                    // Only the shop has a view to change to; for a machine popup the cast gives
                    // null and nothing happens.
                    if (auto shop = std::dynamic_pointer_cast<ShopScreen>(weak.lock()))
                        shop->changeView(ShopViews::Plutonium);
                }));
            offer->animateIn();
        }));
    popup->openerListeners().push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        formatString("%s_%d", "ANIMATED_OUT", popup->getPopupType()), [this, weak](gx::EventCustom* event) {
            // The local shared pointer keeps the popup alive to the end of this callback, even
            // after the scene drops its own.
            const std::shared_ptr<PopupController> closed = weak.lock();
            if (!closed || event->getUserData() != closed.get()) return;
            closed->openerListeners().clear();
            // Frees the scene for taps again. The comparison keeps a late report of an older popup
            // from clearing a newer one.
            if (closed == _openPopup) _openPopup.reset();
        }));
    popup->animateIn();
}

// May answer null when the picture is missing, so callers test before using the result. With a
// null parent the sprite comes back unplaced and unattached, which lets pieces be asked for on a
// layer that could not be made.
std::shared_ptr<gx::Sprite> KioskScene::addSprite(gx::Node* parent, const std::string& frame, const gx::Vec2& position,
                                                  const gx::Vec2& anchor, int z) {
    auto sprite = QMUtils::createSpriteFromFrame(frame);
    if (!sprite || !parent) return sprite;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    parent->addChild(sprite.get(), z);
    return sprite;
}

void KioskScene::buildWorld() {
    gx::Node* world = _kioskLayer.get();
    _undergroundLayer = addSprite(world, "empty_kiosk.png", gx::Vec2::ZERO, gx::Vec2::ZERO);
    // Each tile hangs from its top edge. The columns stand at x -600, -200, 200 and 600, and the
    // 23 rows have their tops from 0 down to -8800.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 23; ++j) {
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
    if (auto ground = addSprite(world, "ground_color.png", gx::Vec2(-750, 0), gx::Vec2::ZERO)) ground->setScale(30, 4);
    if (auto ground = addSprite(_skyLayer.get(), "ground_color_upper.png", gx::Vec2(-750, 100), gx::Vec2::ZERO))
        ground->setScale(30, 4);
    addSprite(_skyLayer.get(), "kiosk_mountains.png", gx::Vec2(0, 340), gx::Vec2(0.5f, 0.5f));
    _treesLayer = addSprite(world, "empty_kiosk.png", gx::Vec2::ZERO, gx::Vec2::ZERO);
    if (auto trees = addSprite(_treesLayer.get(), "kiosk_trees.png", gx::Vec2(0, 200), gx::Vec2(0.5f, 0.5f)))
        trees->setScale(1.5f);
    if (auto gradient = addSprite(world, "underground_gradient.png", gx::Vec2(-750, -20), gx::Vec2(0, 1)))
        gradient->setScale(30, 0.2f);
    // Runs from 0 to kFloorCount inclusive, so there is one laboratory picture more than there are
    // floors.
    for (int k = 0; k <= kFloorCount; ++k) {
        const gx::Vec2 at(0, _firstFloorY + k * _floorStep);
        addSprite(_undergroundLayer.get(), "underground_laboratory.png", at, gx::Vec2(0.5f, 0.5f));
    }
    _pipeLayer = addSprite(world, "empty_kiosk.png", gx::Vec2::ZERO, gx::Vec2(0.5f, 0.5f));
    // At z 1 the capsules pass between the back of a pipe at z 0 and its front at z 2, and so
    // appear inside it. The bends at z 3 cover them.
    _tubeLayer = addSprite(_pipeLayer.get(), "empty_kiosk.png", gx::Vec2::ZERO, gx::Vec2(0.5f, 0.5f), 1);
}

void KioskScene::createMachineWithId(int machineId) {
    const gx::Vec2 slot = slotPosition(machineId);
    // The captions are children of the content node but the machine is a child of the kiosk layer,
    // so the layer's own position is added for them. Changing the parent of either needs a change
    // here.
    const gx::Vec2 at = _kioskLayer->getPosition() + slot;
    auto countdown = TextContainer::create("", 0, false, 1, 1, 0.4f, 160);
    auto products = TextContainer::createWithScale("", 0, false, 0.4f);
    auto coins = TextContainer::createWithScale("0", 0, false, 0.4f);
    auto icon = QMUtils::createSpriteFromFrame("cash_amount_icon_currency.png");
    if (countdown) countdown->setPosition(at + gx::Vec2(0, -60));
    if (products) products->setPosition(at + gx::Vec2(0, 200));
    if (coins) {
        coins->setPosition(at + gx::Vec2(0, 288));
        coins->setAnchorPoint(gx::Vec2(1, 0.4f));
    }
    if (icon) {
        icon->setPosition(at + gx::Vec2(0, -110));
        icon->setScale(0.7f);
    }
    auto machine = ZombieMachine::create(machineId, products, coins, icon, countdown);
    if (!machine) {
        gx::logAt(gx::LogLevel::Warning, "kiosk: machine %d could not be made", machineId);
        return;
    }
    for (gx::Node* node : {static_cast<gx::Node*>(countdown.get()), static_cast<gx::Node*>(products.get()),
                           static_cast<gx::Node*>(coins.get()), static_cast<gx::Node*>(icon.get())})
        if (node) {
            _contentNode->addChild(node, 10);
            // The scene keeps its own hold on the captions and the icon, apart from the node tree.
            _machineNodes.push_back(holdNode(node));
        }
    // Floors and pages count alike, with page 0 for the surface, so this number is on the same
    // scale as the page that update() passes on.
    machine->setSlotIndex(floorForMachine(machineId));
    machine->setPosition(slot);
    _kioskLayer->addChild(machine.get(), 2);
    _machines.push_back(machine);
    // The id is part of the event name, "PRODUCT_READY12" for machine 12, so each listener hears
    // one machine; the event's data is the machine itself.
    _eventListeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        "PRODUCT_READY" + std::to_string(machineId),
        [this](gx::EventCustom* event) { productReady(static_cast<ZombieMachine*>(event->getUserData())); }));
    if (machine->getMachineData()->bought) buildPipesForMachine(machineId);
}

ZombieMachine* KioskScene::machineWithId(int machineId) const {
    for (const auto& machine : _machines)
        if (machine->getMachineId() == machineId) return machine.get();
    return nullptr;
}

void KioskScene::machineBoosted(int machineId) {
    for (const auto& machine : _machines)
        if (machine->getMachineId() == machineId) machine->setBoosted();
}

// ---- Pages ----

void KioskScene::updateScrollBarPages() {
    // Finds the deepest floor with a machine that the player's level allows and adds one page for
    // the surface. If machine 16 is the last one allowed, its floor 6 gives 7 pages.
    int deepest = 1;
    const int level = GameData::getInstance()->getPlayerLevel();
    // The last match wins, not the highest id. Machine 16 is created after 17, but both are on
    // floor 6, so the count is the same.
    for (const auto& machine : _machines)
        if (machine->getMachineId() <= 38 && machine->getBuildPlayerLevel() <= level) deepest = machine->getMachineId();
    _pageCount = floorForMachine(deepest) + 1;
}

// A page outside the list is moved to its nearest end, so the lookup below stays in range.
void KioskScene::tweenBgToOffset(int page, bool) {
    _currentPage = std::clamp(page, 0, static_cast<int>(_pageOffsets.size()) - 1);
    // Ends a scroll still under way; two moves at once would pull the node to different targets.
    _contentNode->stopAllActions();
    const float target = _pageOffsets[_currentPage];
    const float distance = std::fabs(target - _contentNode->getPositionY());
    // Short ways take proportionally less time: 100 points take 0.25 s, and 200 or more take 0.5
    // s.
    const float duration = distance >= 200 ? 0.5f : distance / 200 * 0.5f;
    _contentNode->runAction(
        gx::EaseSineOut::create(gx::MoveTo::create(duration, gx::Vec2(_contentNode->getPositionX(), target))));
}

// Turns a scroll position back into a page number with a fraction. Between the offsets 920 and
// 1544, a y of 1232 is half way and gives 0.5. Positions outside the list answer the first or the
// last page.
float KioskScene::pageIndexForOffset(float y) const {
    if (_pageOffsets.empty() || y <= _pageOffsets.front()) return 0;
    float result = 0;
    const int last = static_cast<int>(_pageOffsets.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        // Later offsets overwrite earlier results, so the last one below y decides. When y equals
        // an offset, the page before it gives a fraction of 1, which is the same whole number.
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

void KioskScene::addPipeSegment(const gx::Vec2& from, const gx::Vec2& to) {
    const float length = from.distance(to);
    // The pictures point upwards at rotation 0. A segment going straight up has atan2 = -90
    // degrees, which gives 90 - 90 = 0; one going right has 180, which gives -270, the same as 90.
    const float angle = std::atan2(from.y - to.y, from.x - to.x) * -kRadiansToDegrees - 90;
    // Back and front are separate sprites so that capsules can be drawn between them; the pair
    // counts as one segment.
    for (const auto& [frame, z] : {std::pair<const char*, int>{"pipe_bg.png", 0}, {"pipe_front.png", 2}}) {
        auto piece = addSprite(_pipeLayer.get(), frame, from, gx::Vec2(0.5f, 0), z);
        if (!piece) continue;
        // One pipe image is 30 points long.
        piece->setScaleY(length / 30);
        piece->setRotation(angle);
    }
    ++_pipeSegments;
}

// Lays the machine's own pipe up to the floor's collector, then, with the first machine of a
// floor, the collector itself. The machine's own pieces are not guarded against repetition, so
// this is to be called once for each machine.
void KioskScene::buildPipesForMachine(int machineId) {
    if (machineId == 39 || machineId < 1 || machineId > 40) return;
    const gx::Vec2 m = slotPosition(machineId);
    const int k = floorForMachine(machineId);
    const float x = m.x + _pipeOffsetX, t = _pipeBendSize;
    addPipePiece("pipe_hole.png", gx::Vec2(x, floorBase(k) + _pipeHoleOffsetY), 0, 0);
    addPipeSegment(gx::Vec2(x, m.y + _pipeMachineTopY), gx::Vec2(x, collectorY(k) - t));
    // The left column is the end of the collector and gets a plain bend; the others join a pipe
    // that passes by.
    addPipePiece(columnForMachine(machineId) == 0 ? "pipe_turn.png" : "pipe_t_turn.png", gx::Vec2(x, collectorY(k)), 0,
                 3);
    // The collector is shared by the floor, so later machines stop here.
    if (_floorPipesBuilt[k - 1]) return;
    _floorPipesBuilt[k - 1] = true;
    // The collector starts at the leftmost machine: floor 4 gives 3 * 3 + 1 = 10. Floor 6 needs
    // its own case because 17 stands left of 16.
    const gx::Vec2 left = slotPosition(k == 6 ? 17 : k == 13 ? 37 : (k - 1) * 3 + 1);
    const float r = _returnPipeX;
    addPipeSegment(gx::Vec2(left.x + _pipeOffsetX + t, collectorY(k)), gx::Vec2(r - t, collectorY(k)));
    // Floor 1 also carries the riser to the surface and the long return pipe down the side; deeper
    // floors just add a junction to that pipe.
    if (k == 1) {
        addPipeSegment(gx::Vec2(_riserX, collectorY(1)), gx::Vec2(_riserX, 0));
        addPipePiece("pipe_t_turn.png", gx::Vec2(_riserX, collectorY(1)), 180, 3);
        addPipePiece("pipe_turn.png", gx::Vec2(r, collectorY(1)), 90, 3);
        addPipeSegment(gx::Vec2(r, collectorY(1) - t), gx::Vec2(r, -8000));
    } else {
        addPipePiece("pipe_t_turn.png", gx::Vec2(r, collectorY(k)), 90, 3);
    }
}

// Gives the corner points for one capsule, in the coordinates of the pipe layer. From deeper
// floors it goes along the collector to the return pipe, up that to floor 1 and back to the riser.
// Points lie one bend size before and after most corners, so the capsule cuts them diagonally.
// Floor 1 gives 5 points, other floors 9.
std::vector<gx::Vec2> KioskScene::productPathForMachine(int machineId) const {
    const gx::Vec2 m = slotPosition(machineId);
    const int k = floorForMachine(machineId);
    const float x = m.x + _pipeOffsetX, t = _pipeBendSize, r = _returnPipeX;
    std::vector<gx::Vec2> path{gx::Vec2(x, m.y + _pipeMachineTopY)};
    if (k == 1) {
        // Machine 3 sends its capsule left along the collector; 1 and 2 send theirs right.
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
    path.emplace_back(_riserX, -15);
    return path;
}

// ---- Sales ----

void KioskScene::productReady(ZombieMachine* machine) {
    if (!machine) return;
    // Counted before the check for a left scene, so the machine's total includes products made
    // after leaving.
    machine->addProducedProducts(1);
    const auto record = GameData::getInstance()->getMachineData(machine->getMachineId());
    const int productId = MachineInfo::productIdForMachine(machine->getMachineId(), record->level);
    if (_leftScene) {
        // Made after the kiosk settled: paid at once so that it is not lost.
        const int price = ProductsInfo::createWithProductId(productId)->salePrice;
        GameData::getInstance()->addCash(price, true);
        machine->saveMachineData();
        return;
    }
    auto capsule = std::make_shared<Capsule>();
    capsule->productId = productId;
    // The capsule gets its own copy of the path, which is used up step by step.
    capsule->path = productPathForMachine(machine->getMachineId());
    capsule->sprite = QMUtils::createSpriteFromFrame(ProductsInfo::createWithProductId(productId)->tubeIcon);
    if (capsule->sprite) _tubeLayer->addChild(capsule->sprite.get());
    _tubeProducts.push_back(capsule);
    startProductAnimationStep(capsule);
    const float r = randomUnit();
    SoundPlayer::getInstance()->playEffect(r < 0.33f   ? "item_ready_01.aifc"
                                           : r < 0.66f ? "item_ready_02.aifc"
                                                       : "item_ready_03.aifc",
                                           0.8f);
}

// Moves the capsule from its first point to the second and calls itself again when it gets there.
// Each step drops one point, so a path of 5 points takes 4 moves; with one point left the capsule
// has arrived.
void KioskScene::startProductAnimationStep(const std::shared_ptr<Capsule>& capsule) {
    if (capsule->path.size() < 2) {
        const auto it = std::find(_tubeProducts.begin(), _tubeProducts.end(), capsule);
        if (it != _tubeProducts.end()) _tubeProducts.erase(it);
        addProductToCounter(capsule->productId, true);
        if (capsule->sprite) capsule->sprite->removeFromParent();
        return;
    }
    const gx::Vec2 a = capsule->path[0], b = capsule->path[1];
    // Done before the move starts, so that the next call finds the point just reached in front.
    capsule->path.erase(capsule->path.begin());
    if (!capsule->sprite) {
        // Without a picture the capsule still takes its time through the pipes.
        runAction(gx::Sequence::create(gx::DelayTime::create(a.distance(b) / kProductSpeed),
                                       gx::CallFunc::create([this, capsule] { startProductAnimationStep(capsule); }),
                                       nullptr));
        return;
    }
    capsule->sprite->setPosition(a);
    capsule->sprite->setRotation(std::atan2(a.y - b.y, a.x - b.x) * -kRadiansToDegrees - 90);
    capsule->sprite->runAction(
        gx::Sequence::create(gx::MoveTo::create(a.distance(b) / kProductSpeed, b),
                             gx::CallFunc::create([this, capsule] { startProductAnimationStep(capsule); }), nullptr));
}

// A product without a picture is still listed and sold. The scene's settling calls this too,
// without the sound.
void KioskScene::addProductToCounter(int productId, bool playSound) {
    CounterProduct product;
    product.productId = productId;
    product.sprite = QMUtils::createSpriteFromFrame(ProductsInfo::createWithProductId(productId)->icon);
    if (product.sprite && _counter) {
        // Eight places, 12 points apart, are used in turn: the third product stands at -40 + 24 =
        // -16, and the ninth is back at -40. The size is read before the product is added.
        product.sprite->setPosition(-40.0f + 12 * (_counterProducts.size() % 8), 0);
        product.sprite->setScale(0.5f);
        _counter->addChild(product.sprite.get());
    }
    _counterProducts.push_back(product);
    // One customer at a time: while one is due, new products just wait in the list.
    if (!_carAtKiosk) callCustomer();
    if (playSound) SoundPlayer::getInstance()->playEffect("item_arrive_01.aifc", 1);
}

void KioskScene::callCustomer() {
    // Set before the delay, so that products arriving meanwhile do not call a second customer.
    _carAtKiosk = true;
    runAction(gx::Sequence::create(gx::DelayTime::create(kCustomerBuyDelay),
                                   gx::CallFunc::create([this] { sellProductsFromCounter(false); }), nullptr));
}

void KioskScene::sellProductsFromCounter(bool sellAll) {
    if (_leftScene) return;
    if (!sellAll) {
        _carAtKiosk = false;
        // The till sounds fainter once the view is more than half a page below the surface.
        const float x = pageIndexForOffset(_contentNode->getPositionY());
        SoundPlayer::getInstance()->playEffect("cashreg_counter_lever.aifc", x > 0.5f ? 0.15f : 0.5f);
    }
    const int n = static_cast<int>(_counterProducts.size());
    // A customer takes one product while 10 or fewer wait; beyond that, enough to leave 10. With
    // 14 waiting, 4 are sold.
    const int k = sellAll ? n : n == 0 ? 0 : n <= 10 ? 1 : n - 10;
    int total = 0;
    for (int i = 0; i < k && !_counterProducts.empty(); ++i) {
        // The oldest product goes first, and the whole sale is paid in one sum after the loop.
        CounterProduct product = _counterProducts.front();
        _counterProducts.erase(_counterProducts.begin());
        total += ProductsInfo::createWithProductId(product.productId)->salePrice;
        if (product.sprite) product.sprite->removeFromParent();
    }
    if (total > 0) GameData::getInstance()->addCash(total, true);
    // Customers keep coming until the counter is empty; a full sell-out calls none.
    if (!_counterProducts.empty() && !_carAtKiosk && !sellAll) callCustomer();
}

void KioskScene::settleSalesBeforeLeaving() {
    // A second call does nothing, so leaving after an earlier settling repeats neither the sale
    // nor the saving.
    if (_settled) return;
    _settled = true;
    for (const auto& capsule : _tubeProducts) {
        if (capsule->sprite) {
            // The running action's callback holds the capsule and would put the product on the
            // counter a second time.
            capsule->sprite->stopAllActions();
            capsule->sprite->removeFromParent();
        }
        addProductToCounter(capsule->productId, false);
    }
    _tubeProducts.clear();
    // Must follow the loop: adding to the counter may have called a customer, and that delayed
    // sale is cancelled here together with the capsules that have no sprite.
    stopAllActions();
    sellProductsFromCounter(true);
    for (const auto& machine : _machines) machine->saveMachineData();
}

// ---- Frame ----

void KioskScene::update(float) {
    // The fraction lets machines follow a scroll between two floors.
    const float page = pageIndexForOffset(_contentNode->getPositionY());
    for (const auto& machine : _machines) machine->setScrollPosition(page);
}

void KioskScene::updateTweenAction(float, const std::string&) {}

void KioskScene::onExit() {
    // The popup may outlive the scene's pointer to it, and its listeners call back into the scene.
    if (_openPopup) _openPopup->openerListeners().clear();
    _openPopup.reset();
    // Comes before the flag below, because sellProductsFromCounter() returns at once when the
    // scene is marked as left. From then on productReady() pays for products directly.
    settleSalesBeforeLeaving();
    _leftScene = true;
    gx::Scene::onExit();
}
