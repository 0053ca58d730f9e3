#include "game/ui/widgets/ShownBox.h"
#include "game/ui/widgets/DroidSearchButton.h"
#include "game/scenes/homeland/HomeLand.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/text/Label.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/ui/widgets/NumberBackground.h"
#include "game/scenes/kiosk/KioskScrollBar.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/catalogues/worldmap/DroidInfo.h"
#include "game/scenes/homeland/PlantLevelUp.h"
#include "game/scenes/homeland/PlantView.h"
#include "game/scenes/homeland/PlantWorker.h"
#include "game/scenes/homeland/Plantflicker.h"
#include "game/scenes/homeland/SmeltingPlantView.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/scenes/popups/PopupNotEnoughResources.h"
#include "game/ui/popups/UIHintBubble.h"
#include "game/scenes/popups/ZombieListDialog.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "engine/scene/Layer.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/MaskedContainer.h"
#include "game/ui/widgets/TouchPointInfo.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>

namespace {

std::shared_ptr<gx::Node> holdNode(gx::Node* node) {
    return qm_node_allocator<gx::Node>::hold(node);
}

const char* const kAmbienceKey = "homeland_plant_ambience";
const char* const kAmbienceRepeatKey = "homeland_plant_ambience_repeat";

// What is left of `piece` outside `hole`: up to four rectangles, the bands
// above and below the hole across the whole piece, then the parts left and
// right of it between them.
std::vector<gx::Rect> cutOut(const gx::Rect& piece, const gx::Rect& hole) {
    const float left = std::max(piece.getMinX(), hole.getMinX()), right = std::min(piece.getMaxX(), hole.getMaxX());
    const float bottom = std::max(piece.getMinY(), hole.getMinY()), top = std::min(piece.getMaxY(), hole.getMaxY());
    if (left >= right || bottom >= top) return {piece};
    std::vector<gx::Rect> rest;
    auto keep = [&rest](float x0, float y0, float x1, float y1) {
        if (x1 > x0 && y1 > y0) rest.emplace_back(x0, y0, x1 - x0, y1 - y0);
    };
    keep(piece.getMinX(), top, piece.getMaxX(), piece.getMaxY());
    keep(piece.getMinX(), piece.getMinY(), piece.getMaxX(), bottom);
    keep(piece.getMinX(), bottom, left, top);
    keep(right, bottom, piece.getMaxX(), top);
    return rest;
}

} // namespace

std::vector<gx::Rect> HomeLand::hallRects(float firstPlantHeight) {
    // The halls are drawn without blending over their whole frame, so
    // nothing under them shows.
    gx::SpriteFrame* hall = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(kHallFrame);
    if (!hall) return {};
    const gx::Size size = hall->getOriginalSize();
    std::vector<gx::Rect> halls;
    for (int i = 0; i < kPlantCount; ++i)
        halls.emplace_back(-size.width / 2, firstPlantHeight - kPlantSpacing * i - size.height / 2, size.width,
                           size.height);
    return halls;
}

void HomeLand::layEarth(gx::Node* container) {
    // The rock tiles the strip, 4 by 12 tiles of 400 points around the
    // halls. The halls hide most of it, and the software renderer pays for
    // every pixel drawn: only the rock outside the halls is laid.
    const std::vector<gx::Rect> halls = hallRects(_firstPlantHeight);
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 12; ++row)
            layRock(container, gx::Vec2(-600 + 400 * column - kRockTile / 2, -400 * row - kRockTile), halls);
}

void HomeLand::layRock(gx::Node* container, const gx::Vec2& corner, const std::vector<gx::Rect>& holes,
                       const gx::Rect& within) {
    // One tile of rock with its bottom-left corner at `corner`, less the
    // holes: each piece shows the part of the tile that stood there.
    const char* const tileFrame = "underground_pattern_homeland.png";
    auto tile = QMUtils::createSpriteFromFrame(tileFrame);
    if (!tile) return;
    const gx::Size size = tile->getContentSize();
    const gx::Rect whole(corner.x, corner.y, size.width, size.height);
    std::vector<gx::Rect> pieces{whole};
    if (within.size.width > 0 && within.size.height > 0) {
        const float x0 = std::max(whole.getMinX(), within.getMinX()), x1 = std::min(whole.getMaxX(), within.getMaxX());
        const float y0 = std::max(whole.getMinY(), within.getMinY()), y1 = std::min(whole.getMaxY(), within.getMaxY());
        if (x0 >= x1 || y0 >= y1) return;
        pieces = {gx::Rect(x0, y0, x1 - x0, y1 - y0)};
    }
    for (const gx::Rect& hole : holes) {
        std::vector<gx::Rect> rest;
        for (const gx::Rect& piece : pieces)
            for (const gx::Rect& part : cutOut(piece, hole)) rest.push_back(part);
        pieces.swap(rest);
    }
    gx::SpriteFrame* frame = tile->getSpriteFrame();
    // A frame stored turned or trimmed is laid whole.
    const bool cuttable = frame && !frame->isRotated() && frame->getRect().size.equals(size);
    if (!cuttable) pieces = {whole};
    for (const gx::Rect& piece : pieces) {
        std::shared_ptr<gx::Sprite> sprite = tile;
        if (!piece.equals(whole)) {
            sprite = QMUtils::createSpriteFromFrame(tileFrame);
            if (!sprite) continue;
            // The texture's rows run downward from the tile's top.
            const gx::Rect rect = frame->getRect();
            sprite->setTextureRect(gx::Rect(rect.getMinX() + piece.getMinX() - whole.getMinX(),
                                            rect.getMinY() + whole.getMaxY() - piece.getMaxY(), piece.size.width,
                                            piece.size.height));
        }
        sprite->setAnchorPoint(gx::Vec2(0, 0));
        sprite->setPosition(piece.origin);
        // The rock is opaque: no blending needed to draw it.
        sprite->setBlendFunc(gx::BlendFunc::DISABLE);
        container->addChild(sprite.get());
    }
}

const char* const HomeLand::kAmbienceSounds[HomeLand::kPlantCount] = {
    "wpn_tesla_shock_1.mp3", "mud_gulb_01.aifc", "kiosk_customer_leave_01.aifc", "amb_juice_lab.mp3",
    "_slotmachine_power_on.aifc"};

HomeLand* HomeLand::create() {
    auto* scene = new (std::nothrow) HomeLand();
    return gx::autoreleasedOrNull(scene, scene && scene->init());
}

PopupController* HomeLand::getWorkerDialog() const {
    return _workerDialog.get();
}
PopupController* HomeLand::getNotEnoughPopup() const {
    return _notEnoughPopup.get();
}
PopupController* HomeLand::getShopPopup() const {
    return _shopPopup.get();
}
PopupController* HomeLand::getLevelUpPopup() const {
    return _levelUpPopup.get();
}

HomeLand::~HomeLand() {
    _touchPoints.clear();
    _dragTouch.reset();
    _buttons.clear();
    // The game data must not call into a scene that is gone.
    GameData::getInstance()->setHomeChangedCallback([](int) {});
    // A scene that went without leaving (replaced directly) still lets go of
    // the pictures in its strip; views built since for another scene stay.
    for (int type = 0; type < kPlantCount && type < static_cast<int>(_plantHolders.size()); ++type) {
        PlantView* view = PlantView::forType(type);
        if (view && view->getRoot() && view->getRoot()->getParent() == _plantHolders[type].get())
            view->releasePlantView();
    }
    _listeners.clear();
    // A scene that never ran still stops what its nodes were set to do.
    for (gx::Node* child : getChildren()) child->cleanup();
    if (_rootNode && !_rootNode->getParent()) _rootNode->cleanup();
}

namespace {

// The screen box of what a node and its shown children draw (the nodes
// with a size); empty when nothing shows.
gx::Rect shownBox(const gx::Node* node) {
    return node && node->isVisible() ? shownPicturesBox(node) : gx::Rect();
}

} // namespace

float HomeLand::offsetForPlant(int plant) {
    return kFirstOffset + kPlantSpacing * static_cast<float>(std::clamp(plant, 0, kPlantCount - 1));
}

bool HomeLand::init() {
    if (!gx::Scene::init()) return false;

    auto* touch = gx::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](gx::Touch* t, gx::Event* e) { return onTouchBegan(t, e); };
    touch->onTouchMoved = [this](gx::Touch* t, gx::Event* e) { onTouchMoved(t, e); };
    touch->onTouchEnded = [this](gx::Touch* t, gx::Event* e) { onTouchEnded(t, e); };
    touch->onTouchCancelled = [this](gx::Touch* t, gx::Event* e) { onTouchCancelled(t, e); };
    _listeners.push_back(QMUtils::addEventListenerWithSceneGraphPriority(touch, this));

    const gx::Size screen = getScreenSize();
    const bool phone = getDeviceType() == 2;
    _margin = phone ? 4.0f : 10.0f;
    _buttons.clear();
    _buttons.reserve(20);
    _touchEnabled = true;
    _dragEnabled = true;
    _firstPlantHeight = phone ? -504.0f : -440.0f;
    _currentPlant = 0;
    _pageOffsets.clear();
    for (int i = 0; i < kPlantCount; ++i) _pageOffsets.push_back(offsetForPlant(i));

    _rootNode = holdNode(gx::Node::create());
    _backgroundNode = holdNode(gx::Node::create());
    _stripNode = holdNode(gx::Node::create());
    _uiLayer = holdNode(gx::Node::create());
    if (!_rootNode || !_backgroundNode || !_stripNode || !_uiLayer) return false;
    _rootNode->setPosition(screen.width / 2, 0);
    _rootNode->setScale(getUIScale());
    addChild(_rootNode.get());
    _rootNode->addChild(_backgroundNode.get());
    _backgroundNode->setPosition(0, _pageOffsets[_currentPlant]);
    _backgroundNode->addChild(_stripNode.get());
    _stripNode->setPosition(0, -768);

    _plantContainer = QMUtils::createSpriteFromFrame("empty_homeland.png");
    if (!_plantContainer) {
        // Without its frame the base is still laid out on a bare node.
        gx::logAt(gx::LogLevel::Warning, "homeland: no plant container frame, a bare node stands in");
        _plantContainer = holdNode(gx::Node::create());
        if (!_plantContainer) return false;
    }
    _plantContainer->setAnchorPoint(gx::Vec2(0, 0));
    _plantContainer->setPosition(0, 0);
    _stripNode->addChild(_plantContainer.get());
    layEarth(_plantContainer.get());
    _uiLayer->setAnchorPoint(gx::Vec2(0, 0));
    _uiLayer->setPosition(0, 0);
    addChild(_uiLayer.get());

    layoutInterface();
    for (int i = 0; i < kPlantCount; ++i) addPlant(i, gx::Vec2(0, _firstPlantHeight - kPlantSpacing * i));
    addInfoButtons();

    _pageBar = KioskScrollBar::create();
    if (_pageBar) {
        if (auto button = _pageBar->createTouchButton(kPageBarButtonId)) _buttons.push_back(button);
        _uiLayer->addChild(_pageBar.get());
        _pageBarPosition = gx::Vec2(screen.width - 33, screen.height / 2);
        _pageBar->setPosition(_pageBarPosition);
        layoutScrollBar();
    }
    createProductionPanel();
    fitRooms();
    fitRoomHeaders();

    _tutorialLayer = TutorialLayer::create();
    if (_tutorialLayer) {
        addChild(_tutorialLayer.get(), 2000);
        _tutorialLayer->setVisible(false);
    }
    _listeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("TUTORIAL_BUBBLE_HIDDEN", [this] { onTutorialBubbleHidden(); }));
    _listeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("EVENT_profileLastTS_different", [this] { openAccountPopup(); }));
    _dimLayer = qm_node_allocator<gx::LayerColor>::hold(gx::LayerColor::create(gx::Color4B(0, 0, 0, 0)));
    if (_dimLayer) {
        _dimLayer->setVisible(false);
        addChild(_dimLayer.get(), 700);
    }
    scheduleUpdate();
    checkOpenLevelUp();
    runTutorialStartChecks();
    return true;
}

void HomeLand::createProductionPanel() {
    const gx::Size screen = getScreenSize();
    // The panel stands between the bottom bar's buttons (upgrade at its
    // left, the droid's at its right), its bottom edge the margin above the
    // screen's: its box is centred on its place. Where the one row does not
    // fit between them, the output goes above the countdown in a box as
    // wide as the longer of the two.
    const float m = _margin;
    float left = 0, right = screen.width;
    if (_upgradeButton) left = _upgradeHome.x + _upgradeButton->touchRect.size.width / 2;
    if (_droidButton) right = _droidHome.x - _droidButton->touchRect.size.width / 2;
    _panelFolded = right - left < kPanelWidth + 2 * m;
    const float width = _panelFolded ? kFoldedPanelWidth : kPanelWidth;
    _panel = ScalableBgSprite::createWithOverlay("tab_button_color", "", width, kPanelHeight, 50, 0);
    if (!_panel) return;
    _uiLayer->addChild(_panel.get());
    _panel->setAnchorPoint(gx::Vec2(0, 0));
    // Solid: part-clear, the machines of the room below (and, on a narrow
    // window where the rooms shrink, the next room) showed through its words.
    _panel->setOpacityRatio(1.0f);
    _panel->setColor(gx::Color3B(65, 65, 63));
    const float lowest = left + m + width / 2, highest = right - m - width / 2;
    const float x = lowest <= highest ? std::clamp(screen.width / 2 + 70, lowest, highest) : (left + right) / 2;
    _panel->setPosition(x, m + kPanelHeight / 2);
    _panelHome = _panel->getPosition();
    auto text = [this](const std::string& value, const gx::Vec2& position) {
        auto label = TextContainer::createWithScale(value, 3, false, 0.4f);
        if (!label) return label;
        label->setPosition(position);
        label->setAnchorPoint(gx::Vec2(0, 0));
        _panel->addChild(label.get());
        return label;
    };
    const auto texts = TextManager::getInstance();
    // Folded, each row is moved to be centred in the box: the output
    // (caption, amount, icon: -235 to -40 in one row) up, the countdown
    // (its caption from about 100, and the time after it) down.
    const gx::Vec2 output = _panelFolded ? gx::Vec2(137, 25) : gx::Vec2::ZERO;
    const gx::Vec2 countdown = _panelFolded ? gx::Vec2(-177, -15) : gx::Vec2::ZERO;
    text(texts->getText("TEXT_PLANT_PRODUCTION_1_MIN"), gx::Vec2(-195, 0) + output);
    _panelAmount = text("", gx::Vec2(-115, 0) + output);
    _panelIcon = QMUtils::createSpriteFromFrame("resPowerIcon.png");
    if (_panelIcon) {
        _panelIcon->setScale(0.5f);
        _panelIcon->setPosition(gx::Vec2(-55, 0) + output);
        _panel->addChild(_panelIcon.get());
    }
    _panelCaption = text(texts->getText("TEXT_PLANT_COUNTDOWN"), gx::Vec2(125, 0) + countdown);
    _panelTime = text("", gx::Vec2(175, 0) + countdown);
    if (_panelTime) _panelTime->setTextColor(gx::Color3B(255, 228, 0));
}

gx::Node* HomeLand::getProductionPanel() const {
    return _panel.get();
}

void HomeLand::updateProductionPanel() {
    if (!_panel) return;
    const auto home = GameData::getInstance()->getHomeData();
    if (!home || _currentPlant >= static_cast<int>(home->factories.size())) return;
    const FactoryDataObject& plant = *home->factories[_currentPlant];
    const int64_t now = static_cast<int64_t>(getDeviceTime());
    const int64_t remaining = plant.tekeTimes - now > 0 ? plant.tekeTimes - now : -1;
    _panel->setVisible(remaining != -1);
    if (remaining == -1) return;
    static const char* const kIcons[4] = {"resPowerIcon.png", "resSmeltingIcon.png", "reslaboratoryIcon.png",
                                          "resWaterIcon.png"};
    std::string icon;
    if (_currentPlant < 4) {
        if (_panelAmount) _panelAmount->setText(formatString("%d", plant.efficiency));
        icon = kIcons[_currentPlant];
    } else if (plant.ptype >= 0 && plant.ptype < static_cast<int>(ArsenalProductionTable.size())) {
        const ArsenalProductionRow& row = ArsenalProductionTable[plant.ptype];
        if (_panelAmount)
            _panelAmount->setText(formatString("%d", row.grade + static_cast<int>(plant.statIncreaseEfficiency)));
        if (auto info = ItemsInfo::itemsInfoWithId(row.product)) icon = info->equipmentIcon;
    }
    if (_panelIcon && !icon.empty() && icon != _panelIconFrame) {
        if (gx::SpriteFrame* frame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(icon))
            _panelIcon->setSpriteFrame(frame);
        _panelIconFrame = icon;
    }
    if (_panelIcon) _panelIcon->setScale(_currentPlant < 4 ? 0.45f : 0.35f);
    if (_panelCaption)
        _panelCaption->setText(
            TextManager::getInstance()->getText(remaining < 3601 ? "TEXT_PLANT_COUNTDOWN" : "TEXT_PLANT_COUNTDOWN2"));
    // The time reads as a clock ("00:02:00") and follows its caption, which
    // is wider in some languages than in others.
    if (_panelTime) {
        _panelTime->setText(formatTimeWithStyle(static_cast<int>(remaining), 7));
        const gx::Label* caption = _panelCaption ? _panelCaption->getLabel() : nullptr;
        const gx::Label* time = _panelTime->getLabel();
        if (caption && time) {
            // Both are centred on their places: the time's left edge goes
            // a gap after the caption's right edge.
            const float captionRight =
                _panelCaption->getPositionX() + caption->getBoundingBox().getMaxX() * _panelCaption->getScaleX();
            _panelTime->setPositionX(captionRight + kPanelCaptionGap -
                                     time->getBoundingBox().getMinX() * _panelTime->getScaleX());
        }
    }
}

void HomeLand::addPlant(int type, const gx::Vec2& position) {
    // Each plant stands in a holder at its place: its hall, then its view.
    auto holder = holdNode(gx::Node::create());
    if (!holder) return;
    holder->setPosition(position);
    _plantContainer->addChild(holder.get(), 1);
    _plantHolders.push_back(holder);
    if (auto picture = QMUtils::createSpriteFromFrame(kHallFrame)) {
        picture->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
        picture->setTag(type);
        // The plant's hall is opaque as well.
        picture->setBlendFunc(gx::BlendFunc::DISABLE);
        holder->addChild(picture.get(), -1);
    }
    const auto home = GameData::getInstance()->getHomeData();
    PlantView* view = PlantView::forType(type);
    if (!view || !home || type >= static_cast<int>(home->factories.size())) {
        gx::logAt(gx::LogLevel::Warning, "homeland: plant %d has no view", type);
        return;
    }
    if (gx::Node* root = view->createPlantView(home->factories[type]->level)) holder->addChild(root);
    view->setCurrencyIndicator(type == 4 ? _cashIndicator : _resourceIndicator);
}

gx::Vec2 HomeLand::infoButtonPosition(int type) {
    return type == 4 ? gx::Vec2(-150, 186) : gx::Vec2(-185, 186);
}

void HomeLand::addInfoButtons() {
    for (int type = 0; type < kPlantCount; ++type) {
        auto graphics = createButton(9 + type, 36);
        if (!graphics) continue;
        PlantView* view = PlantView::forType(type);
        graphics->removeFromParent();
        if (!view || !view->getRoot()) continue;
        view->getRoot()->addChild(graphics.get(), 1000);
        graphics->setPosition(infoButtonPlace(type));
        if (type == 0) _powerInfoButton = graphics;
    }
}

gx::Vec2 HomeLand::infoButtonPlace(int type) const {
    const PlantView* view = PlantView::forType(type);
    return infoButtonPosition(type) + (view ? view->getHeaderShift() : gx::Vec2::ZERO);
}

std::vector<gx::Rect> HomeLand::interfaceBoxes() const {
    std::vector<gx::Rect> taken;
    auto take = [&taken](const gx::Node* node) {
        const gx::Rect box = shownBox(node);
        if (box.size.width > 0 && box.size.height > 0) taken.push_back(box);
    };
    for (const auto& button : _buttons)
        if (button->buttonId < 9 || button->buttonId >= 9 + kPlantCount) take(button->graphics.get());
    take(_cashIndicator.get());
    take(_resourceIndicator.get());
    take(_pageBar.get());
    take(_panel.get());
    return taken;
}

bool HomeLand::isRoomFurniture(const gx::Node* node, int type) const {
    const PlantView* view = PlantView::forType(type);
    if (!node || !view || !node->isVisible()) return false;
    // The header has a place of its own (fitRoomHeaders); the glow, the
    // waiting output and the workers stand on what the room holds.
    const auto info = getButtonWithId(9 + type);
    if (node == view->getTitle() || node == view->getLevelPlate() || node == view->getLevelLabel() ||
        (info && node == info->graphics.get()))
        return false;
    if (node == view->getFlicker() || node->getTag() == PlantView::kOutputTag) return false;
    return dynamic_cast<const PlantZombie*>(node) == nullptr;
}

void HomeLand::fitRooms() {
    if (!_rootNode || !_backgroundNode || _plantHolders.empty()) return;
    const gx::Size screen = getScreenSize();
    const float m = _margin;
    const float restY = _backgroundNode->getPositionY();
    // The rooms' halls and what stands in them, in the root's points, each
    // as it stands while the strip rests on its room.
    std::vector<gx::Rect> halls, furniture;
    for (int type = 0; type < kPlantCount && type < static_cast<int>(_plantHolders.size()); ++type) {
        const float lift = _pageOffsets[type] - restY;
        auto keep = [&](std::vector<gx::Rect>& into, const gx::Node* node) {
            gx::Rect box = shownPicturesBox(node, _rootNode.get());
            if (box.size.width <= 0 || box.size.height <= 0) return;
            box.origin.y += lift;
            into.push_back(box);
        };
        keep(halls, _plantHolders[type]->getChildByTag(type));
        const PlantView* view = PlantView::forType(type);
        if (!view || !view->getRoot()) continue;
        for (const gx::Node* child : view->getRoot()->getChildren())
            if (isRoomFurniture(child, type)) keep(furniture, child);
    }
    if (furniture.empty() && halls.empty()) return;
    const std::vector<gx::Rect> taken = interfaceBoxes();
    const gx::Vec2 home = _rootNode->getPosition();
    auto placed = [&home](const gx::Rect& box, float scale, float y) {
        return gx::Rect(home.x + box.origin.x * scale, y + box.origin.y * scale, box.size.width * scale,
                        box.size.height * scale);
    };
    auto onScreen = [&screen](const gx::Rect& box) {
        constexpr float slack = 0.5f;
        return box.getMinX() >= -slack && box.getMinY() >= -slack && box.getMaxX() <= screen.width + slack &&
               box.getMaxY() <= screen.height + slack;
    };
    auto overlaps = [](const gx::Rect& a, const gx::Rect& b) {
        return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
               b.getMinY() < a.getMaxY();
    };
    // Each room lies whole on the screen, and nothing it holds lies under
    // one of the boxes to avoid.
    auto fits = [&](float scale, float y, const std::vector<gx::Rect>& avoid) {
        for (const gx::Rect& hall : halls)
            if (!onScreen(placed(hall, scale, y))) return false;
        for (const gx::Rect& piece : furniture) {
            const gx::Rect at = placed(piece, scale, y);
            if (!onScreen(at)) return false;
            for (const gx::Rect& box : avoid)
                if (overlaps(at, box)) return false;
        }
        return true;
    };
    // The rooms as laid out suit a window on which they lie whole with
    // nothing under the top corners' buttons (there, the machines' feet
    // reach behind the bottom row's buttons and the counters' edges by a
    // few points, as drawn).
    std::vector<gx::Rect> corners;
    for (const gx::Node* node : {_backButton.get(), _currencyButton.get()})
        if (const gx::Rect box = shownBox(node); box.size.width > 0 && box.size.height > 0) corners.push_back(box);
    const float designed = _rootNode->getScale();
    if (fits(designed, home.y, corners)) return;

    // Too narrow or too low a window: the rooms shrink to lie between the
    // top bar (back and add-currency buttons, counters) and the bottom bar
    // (shop, upgrade and droid buttons, production panel), left of the page
    // bar, what they hold centred in that band and clear of every button,
    // counter and panel.
    float top = screen.height, bottom = 0, left = m, right = screen.width - m;
    for (const gx::Node* node :
         {static_cast<const gx::Node*>(_backButton.get()), static_cast<const gx::Node*>(_currencyButton.get()),
          static_cast<const gx::Node*>(_cashIndicator.get()), static_cast<const gx::Node*>(_resourceIndicator.get())}) {
        const gx::Rect box = shownBox(node);
        if (box.size.height > 0) top = std::min(top, box.getMinY());
    }
    for (const gx::Node* node :
         {static_cast<const gx::Node*>(_shopButton.get()), static_cast<const gx::Node*>(_upgradeButton.get()),
          static_cast<const gx::Node*>(_droidButton.get()), static_cast<const gx::Node*>(_panel.get())}) {
        const gx::Rect box = shownBox(node);
        if (box.size.height > 0) bottom = std::max(bottom, box.getMaxY());
    }
    if (const gx::Rect bar = shownBox(_pageBar.get()); bar.size.width > 0) right = std::min(right, bar.getMinX() - m);
    gx::Rect held = furniture.empty() ? halls.front() : furniture.front();
    for (const gx::Rect& piece : furniture) held = held.unionWithRect(piece);
    float scale = designed;
    if (held.size.height > 0) scale = std::min(scale, (top - bottom - 2 * m) / held.size.height);
    if (held.getMinX() < 0) scale = std::min(scale, (home.x - left) / -held.getMinX());
    if (held.getMaxX() > 0) scale = std::min(scale, (right - home.x) / held.getMaxX());
    for (const gx::Rect& hall : halls) {
        scale = std::min(scale, screen.width / hall.size.width);
        scale = std::min(scale, screen.height / hall.size.height);
    }
    auto centred = [&](float s) { return (top + bottom) / 2 - held.getMidY() * s; };
    // Pieces that reach into a corner (the speed-up button's, the page
    // bar's) take the rooms down a little more.
    const float smallest = designed * 0.3f;
    while (scale > smallest && !fits(scale, centred(scale), taken)) scale -= designed * 0.01f;
    scale = std::max(scale, smallest);
    _rootNode->setScale(scale);
    _rootNode->setPositionY(centred(scale));
    if (!halls.empty()) frameRooms(placed(halls.front(), scale, centred(scale)));
}

void HomeLand::frameRooms(const gx::Rect& hall) {
    if (!_rootNode || _roomClip) return;
    const gx::Size screen = getScreenSize();
    // Whole points inside the hall, which is opaque across its frame: the
    // window shows nothing but the halls at rest.
    const float x0 = std::ceil(std::max(hall.getMinX(), 0.0f)), x1 = std::floor(std::min(hall.getMaxX(), screen.width));
    const float y0 = std::ceil(std::max(hall.getMinY(), 0.0f)),
                y1 = std::floor(std::min(hall.getMaxY(), screen.height));
    if (x1 <= x0 || y1 <= y0) return;
    auto clip = MaskedContainer::create();
    _surround = holdNode(gx::Node::create());
    if (!clip || !_surround) return;
    _roomClip = clip;
    // A scissor box keeps the strip to the window (no picture of its own
    // to draw into); the root moves into it as it was, under the interface.
    _rootNode->removeFromParentAndCleanup(false);
    addChild(_roomClip.get(), -1);
    _roomClip->addChild(_rootNode.get());
    _roomClip->setMaskRect(gx::Rect(x0, y0, x1 - x0, y1 - y0));

    // The rock around the window stands still, in the rooms' size, as the
    // strip's rock stands at rest on the first room. It reaches a point into
    // the window, under the halls, so that no pixel at the scissor box's
    // edges is left out.
    const float scale = _rootNode->getScale();
    const gx::Vec2 origin = _rootNode->getPosition();
    _surround->setPosition(origin);
    _surround->setScale(scale);
    addChild(_surround.get(), -2);
    _flightLayer = holdNode(gx::Node::create());
    if (_flightLayer) {
        _flightLayer->setPosition(origin);
        _flightLayer->setScale(scale);
        addChild(_flightLayer.get(), -1);
        for (int type = 0; type < kPlantCount; ++type)
            if (PlantView* view = PlantView::forType(type)) view->setFlightLayer(_flightLayer);
    }
    auto local = [&](float x, float y) { return gx::Vec2((x - origin.x) / scale, (y - origin.y) / scale); };
    const gx::Vec2 low = local(0, 0), high = local(screen.width, screen.height);
    const gx::Rect shown(low.x, low.y, high.x - low.x, high.y - low.y);
    const gx::Vec2 holeLow = local(x0 + 1, y0 + 1), holeHigh = local(x1 - 1, y1 - 1);
    const std::vector<gx::Rect> hole{gx::Rect(holeLow.x, holeLow.y, holeHigh.x - holeLow.x, holeHigh.y - holeLow.y)};
    const float phaseX = -600 - kRockTile / 2;
    const float phaseY = kFirstOffset - 768 - kRockTile;
    const int firstColumn = static_cast<int>(std::floor((shown.getMinX() - phaseX) / kRockTile));
    const int lastColumn = static_cast<int>(std::floor((shown.getMaxX() - phaseX) / kRockTile));
    const int firstRow = static_cast<int>(std::floor((shown.getMinY() - phaseY) / kRockTile));
    const int lastRow = static_cast<int>(std::floor((shown.getMaxY() - phaseY) / kRockTile));
    for (int column = firstColumn; column <= lastColumn; ++column)
        for (int row = firstRow; row <= lastRow; ++row)
            layRock(_surround.get(), gx::Vec2(phaseX + kRockTile * column, phaseY + kRockTile * row), hole, shown);
}

void HomeLand::fitRoomHeaders() {
    if (!_rootNode || !_backgroundNode) return;
    const gx::Size screen = getScreenSize();
    const float m = _margin;
    // What the interface draws around the rooms, on the screen.
    const std::vector<gx::Rect> taken = interfaceBoxes();
    const float scale = _rootNode->getScale();
    for (int type = 0; type < kPlantCount; ++type) {
        PlantView* view = PlantView::forType(type);
        if (!view || !view->getRoot()) continue;
        const auto info = getButtonWithId(9 + type);
        gx::Rect header;
        bool any = false;
        for (const gx::Node* node :
             {view->getTitle(), static_cast<gx::Node*>(view->getLevelPlate()),
              static_cast<gx::Node*>(view->getLevelLabel()), info ? info->graphics.get() : nullptr}) {
            const gx::Rect box = shownBox(node);
            if (box.size.width <= 0 || box.size.height <= 0) continue;
            header = any ? header.unionWithRect(box) : box;
            any = true;
        }
        if (!any) continue;
        // Where it shows while the strip rests on this room.
        header.origin.y += (_pageOffsets[type] - _backgroundNode->getPositionY()) * scale;
        gx::Vec2 by;
        if (header.getMinX() < m) by.x = m - header.getMinX();
        if (header.getMaxY() > screen.height - m) by.y = screen.height - m - header.getMaxY();
        for (int pass = 0; pass < 8; ++pass) {
            const gx::Rect at(header.origin + by, header.size);
            bool clear = true;
            for (const gx::Rect& box : taken) {
                if (!at.intersectsRect(box)) continue;
                by.y = std::min(by.y, box.getMinY() - m - header.getMaxY());
                clear = false;
                break;
            }
            if (clear) break;
        }
        if (by == gx::Vec2::ZERO) continue;
        view->setHeaderShift(view->getHeaderShift() + by * (1 / scale));
        if (info && info->graphics) info->graphics->setPosition(info->graphics->getPosition() + by * (1 / scale));
    }
}

void HomeLand::layoutInterface() {
    createButton(1, 0);
    createButton(5, 32);
    createButton(3, 63);
    createButton(2, 5);
    createButton(7, 156);
    createButton(6, 153);

    // The counters stand beside the add-currency button (cash) and the back
    // button (resources), 2m apart.
    const gx::Size screen = getScreenSize();
    const float m = _margin;
    if (_currencyButton) {
        const gx::Vec2 p = _currencyButton->getPosition();
        const gx::Size s = _currencyButton->touchRect.size;
        _cashIndicator =
            CurrencyIndicator::create(gx::Vec2(p.x - s.width / 2 - 6, p.y + s.height / 2 - 23),
                                      gx::Vec2(p.x - s.width / 2 - 6, p.y - s.height / 2 + 23),
                                      gx::Vec2(screen.width - 2 * m, p.y + s.height / 2 - 23), false, 2 * m);
        if (_cashIndicator) _uiLayer->addChild(_cashIndicator.get());
    }
    if (_backButton) {
        const gx::Vec2 p = _backButton->getPosition();
        const gx::Size s = _backButton->touchRect.size;
        const gx::Vec2 first(p.x + s.width / 2 + 6, p.y + s.height / 2 - 23);
        _resourceIndicator =
            CurrencyIndicator::create(first, first, gx::Vec2(2 * m, p.y + s.height / 2 - 23), true, 2 * m);
        if (_resourceIndicator) _uiLayer->addChild(_resourceIndicator.get());
    }
    // The counters' plates hang over the strip, whose ceilings carry rows of
    // bolts: at the plates' usual faint shade those bolts show through as
    // dots beside the numbers, so here the plates are nearly solid.
    for (CurrencyIndicator* indicator : {_cashIndicator.get(), _resourceIndicator.get()})
        if (indicator)
            for (int counter = 0; counter < 6; ++counter)
                if (NumberBackground* plate = indicator->getBackground(counter))
                    plate->setOpacityRatio(kCounterPlateOpacity);
}

std::shared_ptr<ButtonGraphics> HomeLand::createButton(int id, int graphicsType) {
    auto graphics = ButtonGraphics::create(graphicsType);
    auto data = ButtonData::create();
    if (!graphics || !data) {
        gx::logAt(gx::LogLevel::Warning, "homeland: button %d (type %d) could not be made", id, graphicsType);
        return graphics;
    }
    _uiLayer->addChild(graphics.get());
    data->setup(graphics->touchRect, graphics, graphics->root, id, 0);
    _buttons.push_back(data);
    const gx::Size screen = getScreenSize();
    const float m = _margin;
    const float w = graphics->touchRect.size.width, h = graphics->touchRect.size.height;
    gx::Vec2 home;
    switch (id) {
    case 1:
        _droidButton = graphics;
        home = _droidHome = gx::Vec2(screen.width - m - w / 2, m + h / 2);
        break;
    case 2:
        _currencyButton = graphics;
        home = _currencyHome = gx::Vec2(screen.width - m - w / 2, screen.height - m - h / 2);
        break;
    case 3:
        _backButton = graphics;
        home = _backHome = gx::Vec2(m + w / 2, screen.height - m - h / 2);
        break;
    case 5:
        _shopButton = graphics;
        home = _shopHome = gx::Vec2(m + w / 2, m + h / 2);
        break;
    case 6:
        _upgradeButton = graphics;
        home = _upgradeHome = gx::Vec2(m + _shopHome.x + w, m + h / 2);
        break;
    case 7:
        _speedUpButton = graphics;
        home = _speedUpHome = gx::Vec2(screen.width - m - w / 2, _currencyHome.y - m - h);
        break;
    default:
        break;
    }
    graphics->setPosition(home);
    if (id == 1) {
        createDroidProgress(graphics->root ? graphics->root.get() : graphics.get());
        _droidTimeLabel = TextContainer::create("", 0, false, 1, 1, 0.3f, w - 20);
        if (_droidTimeLabel && _droidProgressHolder) {
            _droidTimeLabel->setPosition(droid_search_button::kTimePosition);
            _droidProgressHolder->addChild(_droidTimeLabel.get());
        }
        if (GameData::getInstance()->needsDroidAttention())
            showZombiesFound(false);
        else
            updateDroidProgress();
    } else if (id == 6) {
        GameData::getInstance()->setHomeChangedCallback([this](int value) { onHomeChanged(value); });
        setUpgradeAvailable(GameData::getInstance()->canUpgradeFactory(_currentPlant));
    } else if (id == 7) {
        _speedUpPrice = TextContainer::create("999", 11, true, 0, 1, 0.35f, 200);
        if (_speedUpPrice && graphics->root) {
            _speedUpPrice->setPosition(-30, 10);
            graphics->root->addChild(_speedUpPrice.get());
        }
    }
    return graphics;
}

std::shared_ptr<ButtonData> HomeLand::getButtonWithId(int id) const {
    for (const auto& button : _buttons)
        if (button->buttonId == id) return button;
    return nullptr;
}

gx::Vec2 HomeLand::buttonHome(int id) const {
    switch (id) {
    case 1:
        return _droidHome;
    case 2:
        return _currencyHome;
    case 3:
        return _backHome;
    case 5:
        return _shopHome;
    case 6:
        return _upgradeHome;
    case 7:
        return _speedUpHome;
    default:
        return gx::Vec2::ZERO;
    }
}

void HomeLand::updateTweenAction(float, const std::string&) {}

gx::Node* HomeLand::plantHolder(int plant) const {
    if (plant < 0 || plant >= static_cast<int>(_plantHolders.size())) return nullptr;
    return _plantHolders[plant].get();
}

void HomeLand::tweenBgToOffset(int plant, bool) {
    _currentPlant = std::clamp(plant, 0, static_cast<int>(_pageOffsets.size()) - 1);
    _backgroundNode->stopAllActions();
    const float target = _pageOffsets[_currentPlant];
    const float distance = std::fabs(target - _backgroundNode->getPositionY());
    const float duration = distance >= 200 ? 0.5f : distance / 200 * 0.5f;
    // Each scroll's end (even one to the plant already shown) starts the
    // plant's sound anew a second later.
    _backgroundNode->runAction(gx::Sequence::create(
        gx::EaseSineOut::create(gx::MoveTo::create(duration, gx::Vec2(_backgroundNode->getPositionX(), target))),
        gx::CallFunc::create([this] {
            unschedule(kAmbienceKey);
            unschedule(kAmbienceRepeatKey);
            scheduleOnce(
                [this](float) {
                    playPlantAmbience();
                    schedule([this](float) { playPlantAmbience(); }, 2.0f, kAmbienceRepeatKey);
                },
                1.0f, kAmbienceKey);
        }),
        nullptr));
    // The speed-up has no use on the arsenal: it leaves the screen there.
    // While the interface is hidden (a popup open over the room) it stays
    // out with the other buttons; showUI brings it back.
    if (_speedUpButton && !_uiHidden)
        moveUiNode(_speedUpButton.get(), _currentPlant == 4 ? _speedUpHome + gx::Vec2(200, 0) : _speedUpHome);
    setUpgradeAvailable(GameData::getInstance()->canUpgradeFactory(_currentPlant));
}

float HomeLand::pageIndexForOffset(float y) const {
    if (_pageOffsets.empty() || y <= _pageOffsets.front()) return 0;
    const int last = static_cast<int>(_pageOffsets.size()) - 1;
    if (y >= _pageOffsets.back()) return static_cast<float>(last);
    for (int i = 0; i < last; ++i)
        if (y < _pageOffsets[i + 1]) return i + (y - _pageOffsets[i]) / (_pageOffsets[i + 1] - _pageOffsets[i]);
    return static_cast<float>(last);
}

void HomeLand::moveUiNode(gx::Node* node, const gx::Vec2& target) {
    if (!node) return;
    node->stopActionByTag(kUiMoveTag);
    gx::Action* move = gx::EaseSineOut::create(gx::MoveTo::create(0.2f, target));
    move->setTag(kUiMoveTag);
    node->runAction(move);
}

void HomeLand::hideUI() {
    _uiHidden = true;
    moveUiNode(_currencyButton.get(), _currencyHome + gx::Vec2(200, 0));
    moveUiNode(_speedUpButton.get(), _speedUpHome + gx::Vec2(200, 0));
    moveUiNode(_shopButton.get(), _shopHome - gx::Vec2(0, 200));
    moveUiNode(_upgradeButton.get(), _upgradeHome - gx::Vec2(0, 200));
    moveUiNode(_panel.get(), _panelHome - gx::Vec2(0, 200));
    if (_cashIndicator) _cashIndicator->slideIn();
    if (_backButton) {
        _backButton->stopActionByTag(kUiHideTag);
        gx::Action* move = gx::EaseSineIn::create(gx::MoveTo::create(0.2f, _backHome + gx::Vec2(0, 250)));
        move->setTag(kUiHideTag);
        _backButton->runAction(move);
    }
    if (_droidButton) {
        _droidButton->stopAllActions();
        _droidButton->runAction(gx::EaseSineIn::create(gx::MoveTo::create(0.2f, _droidHome - gx::Vec2(0, 250))));
    }
}

void HomeLand::showUI() {
    auto& store = QMNSUD::getInstance();
    if (QMNSUD::getBool(store, "noTouch")) return;
    if (QMNSUD::getBool(store, "allHide")) {
        QMNSUD::setBool(store, "allHide", false);
        return;
    }
    if (_tutorialLayer) _tutorialLayer->removeChildWithTag(2001);
    _uiHidden = false;
    moveUiNode(_currencyButton.get(), _currencyHome);
    if (_currentPlant <= 3) moveUiNode(_speedUpButton.get(), _speedUpHome);
    moveUiNode(_panel.get(), _panelHome);
    if (_cashIndicator) _cashIndicator->slideOut();
    moveUiNode(_shopButton.get(), _shopHome);
    moveUiNode(_upgradeButton.get(), _upgradeHome);
    if (_backButton) {
        _backButton->stopActionByTag(kUiHideTag);
        gx::Action* move = gx::EaseSineOut::create(gx::MoveTo::create(0.2f, _backHome));
        move->setTag(kUiHideTag);
        _backButton->runAction(move);
    }
    if (_droidButton) {
        _droidButton->stopAllActions();
        _droidButton->runAction(gx::EaseSineOut::create(gx::MoveTo::create(0.2f, _droidHome)));
    }
}

void HomeLand::update(float dt) {
    gx::Scene::update(dt);
    auto& store = QMNSUD::getInstance();
    if (QMNSUD::getBool(store, "ACTIVITY_UPDATE_CURRENCY")) {
        if (_cashIndicator) _cashIndicator->updateAmounts();
        QMNSUD::setBool(store, "ACTIVITY_UPDATE_CURRENCY", false);
    }
    // Steps put off to the fifth frame, when the strip's scroll is under way.
    if (_deferredLevelUp && _deferredLevelUpFrames++ >= 4) {
        _deferredLevelUp = false;
        _deferredLevelUpFrames = 0;
        openArsenalLevelUp();
    }
    if (_deferredConversation && _deferredConversationFrames++ >= 4) {
        _deferredConversation = false;
        _deferredConversationFrames = 0;
        if (_tutorialLayer) _tutorialLayer->startConversation(75);
    }
    if (!_kioskTimerStarted) {
        _kioskTimerStarted = true;
        schedule([this](float) { collectKioskIncome(); }, 5.0f, "kiosk_state_update");
        // The smelting works' pots step every half second while the scene runs.
        schedule(
            [](float) {
                if (auto* smelter = dynamic_cast<Homeland_SmelterPlant*>(PlantView::forType(1))) {
                    smelter->actupdete();
                    smelter->actupdete2();
                    smelter->actupdete3();
                }
            },
            0.5f, "homeland_smelter_steps");
    }
    updateDroidProgress();
    updateProductionPanel();
    if (_speedUpPrice)
        _speedUpPrice->setText(formatString("%d", GameData::getInstance()->getFactorySpeedUpPrice(_currentPlant)));
    updatePageBar();
}

void HomeLand::playPlantAmbience() {
    if (_currentPlant >= 0 && _currentPlant < kPlantCount)
        SoundPlayer::getInstance()->playEffect(kAmbienceSounds[_currentPlant], 2.0f);
}

// ---- the droid button

void HomeLand::createDroidProgress(gx::Node* holder) {
    _droidProgressHolder = QMUtils::createSpriteFromFrame("empty_general_hud.png");
    if (!_droidProgressHolder || !holder) return;
    _droidProgressHolder->setAnchorPoint(gx::Vec2(0, 0));
    _droidProgressHolder->setPosition(droid_search_button::kBarPosition);
    holder->addChild(_droidProgressHolder.get(), 10);
    if (_droidButton) droid_search_button::makeRoomForTheBar(*_droidButton);
    // While the search runs the button tells of the probe droid out
    // searching, not of a catch: the droid takes the net's place, its body
    // (a little over a third of its picture's width) about as wide as the net.
    if (_droidButton && _droidButton->icon) {
        gx::Sprite* icon = _droidButton->icon.get();
        const float netWidth = icon->getContentSize().width * icon->getScaleX();
        if (gx::SpriteFrame* droid = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(kDroidIcon)) {
            icon->setSpriteFrame(droid);
            if (icon->getContentSize().width > 0) icon->setScale(1.5f * netWidth / icon->getContentSize().width);
        }
    }
    if (auto back = QMUtils::createSpriteFromFrame("button_droid_progress_bg.png")) {
        back->setScale(0.75f);
        _droidProgressHolder->addChild(back.get());
    }
    droid_search_button::addLeadOfTheFill(*_droidProgressHolder, 0.75f, 0.75f);
    auto full = QMUtils::createSpriteFromFrame("button_droid_progress_full.png");
    if (!full) return;
    full->setScale(0.75f);
    _droidTimer = qm_node_allocator<gx::ProgressTimer>::hold(gx::ProgressTimer::create(full.get()));
    if (!_droidTimer) return;
    _droidTimer->setType(gx::ProgressTimer::Type::BAR);
    _droidTimer->setMidpoint(gx::Vec2(0, 0.5f));
    _droidTimer->setBarChangeRate(gx::Vec2(1, 0));
    _droidTimer->setPercentage(50);
    _droidTimer->setScale(0.75f);
    _droidProgressHolder->addChild(_droidTimer.get());
}

void HomeLand::updateDroidProgress() {
    if (_droidFound) return;
    const auto search = GameData::getInstance()->getNextDroidSearch();
    if (!search || search->zombiesFound) {
        showZombiesFound(true);
        return;
    }
    if (_droidTimeLabel) _droidTimeLabel->setText(formatTime(search->secondsLeft));
    if (_droidTimer) {
        const float done =
            search->duration > 0 ? 1.0f - static_cast<float>(search->secondsLeft) / search->duration : 1.0f;
        _droidTimer->setPercentage(std::clamp(std::floor(done * 100.0f), 0.0f, 100.0f));
    }
}

void HomeLand::showZombiesFound(bool playSound) {
    if (_droidFound) return;
    _droidFound = true;
    auto button = getButtonWithId(1);
    if (_droidButton) {
        _droidButton->showDisabledIcon();
        _droidButton->setButtonColor(ButtonGraphics::getGreenTextColor());
        _droidButton->setOpacityRatio(1);
        _droidButton->setText(TextManager::getInstance()->getText("TEXT_UI_BUTTON_ZOMBIES_FOUND"));
    }
    if (button) button->startPulsing();
    if (_droidProgressHolder) _droidProgressHolder->setVisible(false);
    if (playSound) SoundPlayer::getInstance()->playEffect("zombies_found_01.aifc", 1.0f);
}

// ---- the page bar

void HomeLand::layoutScrollBar() {
    if (!_pageBar) return;
    const gx::Size screen = getScreenSize();
    auto droid = getButtonWithId(1);
    auto currency = getButtonWithId(2);
    const float h1 = droid ? droid->touchRect.size.height : 0;
    float d = 0;
    if (droid && currency) d = std::round((h1 - 2 * currency->touchRect.size.height) / 2);
    _pageBar->setPageCount(kPlantCount, screen.height - (_margin + 40 + 1.6f * h1));
    _pageBarPosition = gx::Vec2(screen.width - 33, std::round(screen.height / 2 + _pageBar->scrollRange() / 2) + d);
    _pageBar->setPosition(_pageBarPosition);
    // Each page is a plant: its dot carries the plant's product, so the bar
    // reads as the column of plants with the handle on the one shown, first
    // plant on top as the strip runs.
    static const char* const kPlantMarks[kPlantCount] = {"resPowerIcon.png", "resSmeltingIcon.png",
                                                         "reslaboratoryIcon.png", "resWaterIcon.png", "resweapons.png"};
    const auto& dots = _pageBar->getDots();
    for (int plant = 0; plant < kPlantCount && plant < static_cast<int>(dots.size()); ++plant) {
        gx::Sprite* dot = dots[plant].get();
        std::shared_ptr<gx::Sprite> mark = QMUtils::createSpriteFromFrame(kPlantMarks[plant]);
        if (!mark || mark->getContentSize().width <= 0) continue;
        const gx::Size size = dot->getContentSize();
        mark->setPosition(size.width / 2, size.height / 2);
        mark->setScale(kPageMarkSize / mark->getContentSize().width / std::max(0.01f, dot->getScale()));
        dot->addChild(mark.get(), 1, kPageMarkTag);
    }
}

void HomeLand::updatePageBar() {
    if (!_pageBar || !_backgroundNode) return;
    const int n = std::min(kPlantCount, static_cast<int>(_pageOffsets.size()));
    const float first = n >= 2 ? _pageOffsets[0] : 1;
    const float last = n >= 2 ? _pageOffsets[n - 1] : 1;
    const float y = _backgroundNode->getPositionY();
    if (_pageBar->isDragging()) {
        // The strip closes 40 % of the way to the handle each frame.
        const float target = first + (last - first) * _pageBar->scrollRatio();
        _backgroundNode->setPosition(_backgroundNode->getPositionX(), y + (target - y) * 0.4f);
        return;
    }
    const float t = n < 2 ? 1.0f : 1.0f / static_cast<float>(n - 1);
    int i = 0;
    float f = 0;
    if (n >= 2 && y > _pageOffsets[0]) {
        if (y > _pageOffsets[n - 1]) {
            i = n - 2;
            f = 1;
        } else {
            for (int k = 0; k < n - 1; ++k) {
                if (y > _pageOffsets[k + 1]) continue;
                i = k;
                f = (y - _pageOffsets[k]) / (_pageOffsets[k + 1] - _pageOffsets[k]);
                break;
            }
        }
    }
    _pageBar->setScrollRatio(t * static_cast<float>(i) + t * std::clamp(f, 0.0f, 1.0f));
}

void HomeLand::collectKioskIncome() {
    const auto data = GameData::getInstance();
    const int before = data->getCash();
    data->collectOfflineMachineIncome();
    const int after = data->getCash();
    if (after > before && _cashIndicator) _cashIndicator->addCash(after - before, 0.5f);
}

void HomeLand::prepareToLeave() {
    for (int type = 0; type < kPlantCount; ++type)
        if (PlantView* view = PlantView::forType(type)) view->releasePlantView();
    _buttons.clear();
    if (auto cloud = QMStorageCloud::getInstance()) cloud->update();
    QMUtils::setEventListenersEnabled(this, false);
    _touchEnabled = false;
    _dragEnabled = false;
    _left = true;
}

void HomeLand::onEnterTransitionDidFinish() {
    gx::Scene::onEnterTransitionDidFinish();
    QMUtils::setEventListenersEnabled(this, true);
}

void HomeLand::onExit() {
    const auto children = getChildren();
    for (gx::Node* child : children) {
        child->removeAllChildrenWithCleanup(true);
        child->removeFromParentAndCleanup(true);
    }
    removeAllChildrenWithCleanup(true);
    gx::Scene::onExit();
}
