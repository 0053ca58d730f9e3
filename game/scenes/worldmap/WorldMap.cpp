/*
 * Builds the world map scene: a row of five 1024-wide area pictures with mist, plants, locked-area
 * signs, droids and a HUD layered over it. Construction runs in one pass in init, where the
 * player's level and saved done flags first decide which areas are open, and later steps place
 * things from that result and from the column width set by layoutMap. Two file-level values carry
 * the column to show and a pending video reward from one map to the next. Listeners and popups
 * hold callbacks, so the destructor detaches them before the scene goes away.
 */
#include "game/scenes/worldmap/WorldMap.h"
#include "game/scenes/worldmap/HudButtonBox.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/scenes/worldmap/WorldMapSearchProgress.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/EventCustom.h"
#include "engine/base/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraBackgroundBrush.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "game/core/shell/Device.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/core/shell/DebugVariables.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/level/hud/MachinePartsIndicator.h"
#include "game/level/hud/ZombiesOnMap.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/PopupController.h"
#include "game/ui/widgets/TouchPointInfo.h"
#include "game/scenes/worldmap/Droid.h"
#include "game/catalogues/worldmap/DroidInfo.h"
#include "game/scenes/worldmap/WorldMapItems.h"
#include "game/scenes/worldmap/WorldMapSearchProgress.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The column the next map shows first and a video reward kept for it; 7
// means none. Both live for the whole run, across maps.
int s_lastArea = 7;
int s_pendingVideoArea = 7;

// Takes a raw node into shared ownership, so that the map's members keep it alive independently of
// the node tree.
std::shared_ptr<gx::Node> holdNode(gx::Node* node) {
    return qm_node_allocator<gx::Node>::hold(node);
}

// Falls back to a plain sprite when the frame cannot be made, so that callers have a node to hang
// children on even without the picture.
std::shared_ptr<gx::Sprite> emptySprite(const std::string& frame) {
    auto sprite = QMUtils::createSpriteWithAnchor(frame, gx::Vec2(0, 0), gx::Vec2(0, 0), 1.0f);
    if (!sprite) sprite = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
    return sprite;
}

// Position and anchor are in unscaled picture points; the background node's scale and offset turn
// them into screen positions.
struct BackgroundImage {
    const char* file;
    float x;
    gx::Vec2 anchor;
};

// Areas 0 to 4 start at x = area * 1024. The first picture is anchored by its right edge at x 0
// and so fills the space left of area 0, and the last starts at 5120, right of area 4. They are
// what shows beside the outer columns on a screen wider than one column.
const BackgroundImage kBackgrounds[] = {
    {"world_map_home_left.jpg", 0, gx::Vec2(1, 0)},       {"world_map_swamp.jpg", 0, gx::Vec2(0, 0)},
    {"world_map_beach.jpg", 1024, gx::Vec2(0, 0)},        {"world_map_snow.jpg", 2048, gx::Vec2(0, 0)},
    {"world_map_city.jpg", 3072, gx::Vec2(0, 0)},         {"world_map_lagoon.jpg", 4096, gx::Vec2(0, 0)},
    {"world_map_lagoon_right.jpg", 5120, gx::Vec2(0, 0)},
};

} // namespace

// Areas are counted from 0 but the level getters from 1, so area 1 asks for worldUnlockLevel2.
// Area 0 and numbers outside 1 to 4 give level 1.
int WorldMap::unlockLevelForArea(int area) {
    switch (area) {
    case 1:
        return GameData::worldUnlockLevel2();
    case 2:
        return GameData::worldUnlockLevel3();
    case 3:
        return GameData::worldUnlockLevel4();
    case 4:
        return GameData::worldUnlockLevel5();
    default:
        return 1;
    }
}

// These strings must stay the same as those selectAreas tests and adds: area 1 is opened there by
// the flag returned for 1 here, and likewise up to area 4.
const char* WorldMap::unlockFlagForArea(int area) {
    switch (area) {
    case 1:
        return "jjdibdsf13";
    case 2:
        return "jjdibdsf22";
    case 3:
        return "jjdibdsf26";
    case 4:
        return "jjdibdsf36";
    default:
        return "";
    }
}

// With 7 stored, the next map's init picks the highest open area instead of a remembered one.
void WorldMap::resetLastArea() {
    s_lastArea = 7;
}

int WorldMap::getLastArea() {
    return s_lastArea;
}

// The value is stored unchecked. The next init replaces 7 by the highest open area and treats
// other values outside 0 to 4 as column 0.
void WorldMap::setLastAreaForLeave(int area) {
    s_lastArea = area;
}

// The reward is used once: the next map's init hands the area to finishSearchWithVideo and then
// stores 7 again. A second call before that replaces the first area.
void WorldMap::keepVideoRewardForNextMap(int area) {
    s_pendingVideoArea = area;
}

int WorldMap::getPendingVideoArea() {
    return s_pendingVideoArea;
}

WorldMap* WorldMap::create() {
    auto* scene = new (std::nothrow) WorldMap();
    return gx::autoreleasedOrNull(scene, scene && scene->init());
}

// The order of steps matters: areas are selected before the layout, the layout gives the column
// width that mist and locked items are placed by, and the tutorial is played after the nodes
// stand. Returns false when the base scene or one of the two root nodes cannot be made.
bool WorldMap::init() {
    if (!gx::Scene::init()) return false;
    if (gx::Camera* camera = getDefaultCamera())
        camera->setBackgroundBrush(gx::CameraBackgroundBrush::createNoneBrush());
    DebugVariables::getInstance()->startRecording();

    auto* touch = gx::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](gx::Touch* t, gx::Event* e) { return touchBegan(t, e); };
    touch->onTouchMoved = [this](gx::Touch* t, gx::Event* e) { touchMoved(t, e); };
    touch->onTouchEnded = [this](gx::Touch* t, gx::Event* e) { touchEnded(t, e); };
    touch->onTouchCancelled = [this](gx::Touch* t, gx::Event* e) { touchCancelled(t, e); };
    // The touch callbacks capture this map, so the listener is kept in _listeners, which the
    // destructor clears.
    _listeners.push_back(QMUtils::addEventListenerWithSceneGraphPriority(touch, this));

    _listeners.push_back(QMUtils::addCustomEventListenerCallWithVoid("EVENT_profileLastTS_different", [this] {
        // The event may come again; while the map still holds the popup from an earlier one, no
        // second popup is opened.
        if (_profileBindPopup) return;
        _profileBindPopup = ProfilePopupBind::create();
        if (_profileBindPopup) openPopup(_profileBindPopup);
    }));

    // The moment is only chosen here, before the map is built; playTutorialMoment acts near the
    // end of init, once the tutorial layer exists.
    chooseTutorialMoment();
    setContentSize(gx::Size(1, 1));

    _listeners.push_back(
        QMUtils::addCustomEventListenerCallWithEventCustom("DID_ENTER_BACKGROUND", [](gx::EventCustom*) {}));
    _listeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        "DID_ENTER_FOREGROUND", [this](gx::EventCustom*) { onEnterForeground(); }));

    _touchEnabled = true;
    _droidTouchEnabled = true;
    _uiMargin = getDeviceType() == 2 ? 4.0f : 10.0f;

    _mapNode = holdNode(gx::Node::create());
    _backgroundNode = holdNode(gx::Node::create());
    if (!_mapNode || !_backgroundNode) return false;
    addChild(_mapNode.get());
    _mapNode->addChild(_backgroundNode.get());
    // A starting value only: layoutMap replaces it by 1024 times the map's scale before mist,
    // plants or locked items use it.
    _columnWidth = 1024;
    // Both factors must be set before items are placed, because the items' spacing is multiplied
    // by them. A layer with factor 1.25 has its columns 1.25 column widths apart.
    _frontItemsParallax = 1.25f;
    _lockedItemsParallax = 1.42f;

    for (const BackgroundImage& image : kBackgrounds) {
        auto sprite = QMUtils::createSprite(image.file, gx::Vec2(image.x, 0), image.anchor, true, 1);
        // A picture that cannot be made is logged and left out; the others keep their places
        // because each has its own x.
        if (!sprite) {
            gx::logAt(gx::LogLevel::Warning, "world map: background %s could not be made", image.file);
            continue;
        }
        // The pictures are opaque: drawn without blending.
        sprite->setBlendFunc(gx::BlendFunc::DISABLE);
        _backgroundNode->addChild(sprite.get());
        _backgrounds.push_back(sprite);
    }

    selectAreas();
    // The choice is written back to the static value, so getLastArea returns a real column from
    // here on. The range check below then guards _currentArea, which layoutMap multiplies by the
    // column width.
    if (s_lastArea == 7) s_lastArea = _highestOpenArea;
    _currentArea = s_lastArea >= 0 && s_lastArea <= 4 ? s_lastArea : 0;
    layoutMap();

    _mapObjectsHolder = emptySprite("world_map_empty.png");
    _mapNode->addChild(_mapObjectsHolder.get());
    _frontItemsNode = holdNode(gx::Node::create());
    createFrontItems();
    createMist();
    _uiNode = holdNode(gx::Node::create());
    addChild(_uiNode.get());
    createLockedItems();

    createAreaPanels();
    createSearchProgressBars();
    if (_unlockPending[1]) {
        // The swamp's search ends 300 s after the beach opens, so that the
        // beach's first droid step has a droid to move.
        const auto data = GameData::getInstance();
        const auto info = data->getGeneralInfo();
        // The credit counts as time already searched: with a search time of 900 s it becomes 600,
        // which leaves 300. This and the droid change below are made to the data before
        // createDroids runs.
        info->searchCredit[0] = GameData::getInstance()->droidSearchTime(100, 0) - 300;
        // If all normal droids have landed, none is left out searching, so the first droid of
        // group 100 is put back to not landed, with state 0 and no points. With a droid still out,
        // nothing is changed.
        if (data->areAllNormalDroidsLanded()) {
            const auto droids = data->getDroids(100);
            if (!droids.empty()) {
                droids.front()->landed = false;
                droids.front()->state = 0;
                droids.front()->points.clear();
            }
        }
    }
    createDroids();
    createZombiesOnMap();
    createHud();

    _effectsNode = holdNode(gx::Node::create());
    _mapNode->addChild(_effectsNode.get());
    if (isBossChallengeUnfinished()) addChallengePointer();

    const gx::Size screen = getScreenSize();
    _currencyLayer = holdNode(gx::Node::create());
    _currencyLayer->setAnchorPoint(gx::Vec2(0, 0));
    addChild(_currencyLayer.get(), 2000);
    // The currency row is placed from the shop button's position, so without that button no
    // indicator is made and the layer stays empty.
    if (_currencyShopButton) {
        const gx::Vec2 p = _currencyShopButton->getPosition();
        const gx::Size s = _currencyShopButton->touchRect.size;
        // The corner row keeps to the screen's top, where the button's drawn
        // box ends (a popup's close button stands just under it).
        const float top = p.y + hudButtonDrawnRect(*_currencyShopButton).size.height * 0.5f;
        // The first two positions lie 6 points left of the button's touch area, one 23 points
        // under its top edge and the other 23 above its bottom edge. For a button centred at y 700
        // with a height of 80 they are at y 717 and 683.
        _currencyIndicator = CurrencyIndicator::create(gx::Vec2(p.x - s.width * 0.5f - 6, p.y + s.height * 0.5f - 23),
                                                       gx::Vec2(p.x - s.width * 0.5f - 6, p.y - s.height * 0.5f + 23),
                                                       gx::Vec2(screen.width - 2 * _uiMargin, top - 23), false, 0);
        if (_currencyIndicator) _currencyLayer->addChild(_currencyIndicator.get());
    }
    _machinePartsLayer = holdNode(gx::Node::create());
    _machinePartsLayer->setAnchorPoint(gx::Vec2(0, 0));
    addChild(_machinePartsLayer.get(), 3000);
    // The first position is 150 points above the second and so beyond the screen's top: with a
    // margin of 10 it lies 140 points above the edge. The second is the corner position inside the
    // margin.
    _machinePartsIndicator = MachinePartsIndicator::create(gx::Vec2(_uiMargin, screen.height - _uiMargin + 150),
                                                           gx::Vec2(_uiMargin, screen.height - _uiMargin));
    if (_machinePartsIndicator) _machinePartsLayer->addChild(_machinePartsIndicator.get());

    // Starts both fully transparent and hidden. The member stays null if the layer cannot be made,
    // so users of getDimLayer must allow for null.
    _dimLayer = qm_node_allocator<gx::LayerColor>::hold(gx::LayerColor::create(gx::Color4B(0, 0, 0, 0)));
    if (_dimLayer) {
        _dimLayer->setVisible(false);
        addChild(_dimLayer.get());
    }
    SoundPlayer::getInstance()->setMusicVolumeRatio(1);
    scheduleUpdate();
    // Income is collected on a 5 second timer of its own, apart from the per-frame update; the key
    // names the timer in the scheduler.
    schedule([this](float) { collectKioskIncome(); }, 5.0f, "kiosk_state_update");

    _tutorialLayer = TutorialLayer::create();
    if (_tutorialLayer) {
        addChild(_tutorialLayer.get(), 2000);
        _tutorialLayer->setVisible(false);
    }
    // Registered before playTutorialMoment, so that a bubble hidden from the first moment onwards
    // is heard.
    _listeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        "TUTORIAL_BUBBLE_HIDDEN", [this](gx::EventCustom*) { tutorialLayerAnimatedOut(); }));

    playTutorialMoment();
    auto& store = QMNSUD::getInstance();
    // The flag is cleared as soon as one map has been built, so it does not carry over to the next
    // map.
    if (QMNSUD::getBool(store, "LEVEL_10_TUTORIALS_START_3"))
        QMNSUD::setBool(store, "LEVEL_10_TUTORIALS_START_3", false);
    // Left until last, when progress bars, droids and HUD have been created. Storing 7 afterwards
    // keeps the following map from giving the same reward again.
    if (s_pendingVideoArea != 7) {
        finishSearchWithVideo(s_pendingVideoArea);
        s_pendingVideoArea = 7;
    }
    return true;
}

// Works out the open areas from level and flags. A level above a threshold gets that area's flag
// without further steps, so an unlock can be pending only at exactly 18, 32, 46 or 68. Example: at
// level 32 without its flag, area 2 is pending, the highest open area is 1 and the last scroll
// column is 3; at level 33 the flag is added and area 2 is open.
void WorldMap::selectAreas() {
    const auto data = GameData::getInstance();
    const int level = data->getPlayerLevel();
    if (level > 68) data->addDoneFlag("jjdibdsf36");
    if (level > 46) data->addDoneFlag("jjdibdsf26");
    if (level > 32) data->addDoneFlag("jjdibdsf22");
    if (level > 18) {
        data->addDoneFlag("jjdibdsf13");
        // This second flag marks the beach intro as done, so the intro can be pending only at
        // level 18. The snow intro's flag is not added here, so that intro stays pending at levels
        // 32 to 45 until its flag is set.
        data->addDoneFlag("jjdibdsf14");
    }
    _highestOpenArea = 0;
    // The scroll limit follows the level alone, not the flags: one column past the area the level
    // reaches, capped at 4. Below level 18 that is column 1, from 18 column 2, from 32 column 3,
    // and from 46 column 4.
    _lastScrollColumn = 1;
    // Tested from the highest threshold down, so that only the top area the level reaches is
    // examined. The areas below it had their flags added above, since the level is past their
    // thresholds.
    if (level >= 68) {
        if (data->hasDoneFlag("jjdibdsf36")) {
            _highestOpenArea = 4;
        } else {
            _unlockPending[4] = true;
            _highestOpenArea = 3;
        }
        _lastScrollColumn = 4;
    } else if (level >= 46) {
        if (data->hasDoneFlag("jjdibdsf26")) {
            _highestOpenArea = 3;
        } else {
            _unlockPending[3] = true;
            _highestOpenArea = 2;
        }
        _lastScrollColumn = 4;
    } else if (level >= 32) {
        if (data->hasDoneFlag("jjdibdsf22")) {
            _highestOpenArea = 2;
            if (!data->hasDoneFlag("jjdibdsf25")) _snowIntroPending = true;
        } else {
            _unlockPending[2] = true;
            _highestOpenArea = 1;
        }
        _lastScrollColumn = 3;
    } else if (level >= 18) {
        if (data->hasDoneFlag("jjdibdsf13")) {
            _highestOpenArea = 1;
            if (!data->hasDoneFlag("jjdibdsf14")) _beachIntroPending = true;
        } else {
            _unlockPending[1] = true;
            _highestOpenArea = 0;
        }
        _lastScrollColumn = 2;
    }
}

// Gives 1 while the background node does not exist yet, so callers can multiply by it at any time.
float WorldMap::getMapScale() const {
    return _backgroundNode ? _backgroundNode->getScale() : 1.0f;
}

// Computes the map's scale and the offset that centres one column. It reads _currentArea, so that
// must be set first.
void WorldMap::layoutMap() {
    const gx::Size screen = getScreenSize();
    const float u = getUIScale();
    // The scale follows the screen's height only halfway: at UI scale 1, a height of 768 gives 1,
    // 1536 gives 1.5 rather than 2, and 640 gives about 0.917.
    const float s = u * (screen.height / 768.0f + 1) * 0.5f;
    _backgroundNode->setScale(s);
    _columnOffsetX = (screen.width - s * 1024) * 0.5f;
    _columnWidth = 1024 * s;
    // The pictures' top edge is kept at the screen's top. At UI scale 1 and height 640 the picture
    // is 704 high, so y is -64 and the lowest 64 points are cut off. Each area shifts the row left
    // by one column width.
    _backgroundNode->setPosition(gx::Vec2(_columnOffsetX - _columnWidth * _currentArea, screen.height - s * 768));
}

// Makes the plants and starts their sway, but gives them no position or scale. The list's order
// matters: layoutFrontItems finds a plant's column from index / 2 and its place in the pair from
// index % 2.
void WorldMap::createFrontItems() {
    // Two plants a column (the city's has none), placed by layoutFrontItems
    // once the HUD stands.
    const char* const plants[] = {
        "world_map_swamp_front_item_1.png",  "world_map_swamp_front_item_2.png",  "world_map_beach_front_item_1.png",
        "world_map_beach_front_item_2.png",  "world_map_snow_front_item_1.png",   "world_map_snow_front_item_2.png",
        "world_map_lagoon_front_item_1.png", "world_map_lagoon_front_item_2.png",
    };
    _mapNode->addChild(_frontItemsNode.get());
    for (const char* frame : plants) {
        auto sprite = QMUtils::createSpriteFromFrame(frame);
        if (!sprite) continue;
        // Anchored at the foot, so that the skew swings the top while the foot stays put, and so
        // that the layout's x is the middle of the foot.
        sprite->setAnchorPoint(gx::Vec2(0.5f, 0));
        // Swings to 5 degrees and back to -5, 2 seconds each way, without end. Such endless
        // actions are why the destructor cleans up the map node.
        sprite->runAction(gx::RepeatForever::create(gx::Sequence::create(
            std::vector<gx::FiniteTimeAction*>{gx::EaseSineInOut::create(gx::SkewTo::create(2.0f, 5, 0)),
                                               gx::EaseSineInOut::create(gx::SkewTo::create(2.0f, -5, 0))})));
        _frontItemsNode->addChild(sprite.get());
        _frontItems.push_back(sprite);
    }
}

// Needs the progress bars and the kiosk button to exist, since their drawn boxes bound the
// stretch.
void WorldMap::layoutFrontItems() {
    // The bottom corners belong to the shop, homeland and kiosk buttons: a
    // plant behind them showed only as leaves peeking round their boxes. The
    // plants stand instead in the open stretch of the bottom edge between
    // the middle's button and the kiosk button, as large as the stretch
    // holds; a stretch too narrow for the pair (a 4:3 screen) holds the
    // first plant alone. A pair overlaps a little, so that their bushes
    // make one foreground and no strait of sea runs up between them.
    const gx::Size screen = getScreenSize();
    // The middle holds an area's find-instantly button, or its wider
    // more-droids button when no droid searches there.
    float middleHalfWidth = 0;
    // The widest button of all areas counts, so one stretch fits each column and the plants need
    // not be placed again when the area changes.
    for (const auto& widget : _searchProgressBars) {
        if (BuyButton* find = widget->getFindInstantlyButton())
            middleHalfWidth = std::max(middleHalfWidth, hudButtonDrawnRect(*find).size.width / 2);
        if (ButtonGraphics* more = widget->getMoreDroidsButton())
            middleHalfWidth = std::max(middleHalfWidth, hudButtonDrawnRect(*more).size.width / 2);
    }
    // The plant sways by skewing about its foot: kept this far from a box.
    constexpr float kSwayRoom = 24;
    const float from = _searchProgressPosition.x + middleHalfWidth + kSwayRoom;
    // Measured from the button's home position rather than its current one, so that a button that
    // is moved aside does not change the result. Without a kiosk button the stretch runs to the
    // screen's right edge, less the sway room.
    const float to =
        (_kioskButton ? _kioskButtonHome.x + hudButtonDrawnRect(*_kioskButton).getMinX() : screen.width) - kSwayRoom;
    const float room = std::max(to - from, 0.0f);
    constexpr float kFrameWidth = 90, kLargest = 2, kSmallest = 0.6f;
    constexpr float kOverlap = 0.2f;
    // Two plants need at least 108 points of room. A pair overlapping by 0.2 spans 1.8 plant
    // widths, so a room of 200 gives a scale of about 1.23, and from 324 on the limit of 2 holds.
    // With no room at all, one plant still stands at scale 0.6.
    const int shown = room >= 2 * kFrameWidth * kSmallest ? 2 : 1;
    const float span = shown == 2 ? 2 - kOverlap : 1;
    const float scale = std::clamp(room / span / kFrameWidth, kSmallest, kLargest);
    const float width = kFrameWidth * scale;
    // The pair (or the one plant) in the stretch's middle.
    const float start = (from + to - span * width) / 2;
    // The second plant stands 0.8 of a width right of the first: for a width of 100 the feet are
    // 50 and 130 points from the start.
    const float xs[] = {start + width / 2, start + width / 2 + (1 - kOverlap) * width};
    const float c = _columnWidth * _frontItemsParallax;
    // Column of each pair in creation order; 3, the city, is left out. Each column lies c further
    // right, so a pair comes to the positions in xs when the plant layer has been shifted left by
    // its column times c.
    const int columns[] = {0, 1, 2, 4};
    // How deep (at full size) the foot goes under the bottom edge: only the
    // frame's straight bottom edge is hidden, so that the bush's dense heart,
    // which the frame cuts across, fills the screen's edge (sunk deeper, the
    // leaves rose out of the sea).
    constexpr float kSink = 24;
    for (size_t i = 0; i < _frontItems.size() && i < 8; ++i) {
        gx::Sprite* plant = _frontItems[i].get();
        plant->setScale(scale);
        plant->setPosition(gx::Vec2(columns[i / 2] * c + xs[i % 2], -kSink * scale / kLargest));
        plant->setVisible(i % 2 < static_cast<size_t>(shown));
    }
}

// Lays mist from the first closed column onwards. With area 1 as the highest open one and columns
// 1024 wide, it starts at 2048 plus the margin. Needs selectAreas and layoutMap to have run.
void WorldMap::createMist() {
    _mistNode = holdNode(gx::Node::create());
    const int open = std::min(_highestOpenArea, 4);
    _mistOffsetX = (open + 1) * _columnWidth + _mistMargin;
    _mistNode->setPosition(gx::Vec2(_mistOffsetX, 0));
    // One mist layer: where its holder is stored, then its edge picture, its repeated picture and
    // the scale. Positions are in the holder's own points, before that scale is applied.
    struct Strip {
        std::shared_ptr<gx::Sprite>* member;
        const char* border;
        gx::Vec2 borderPosition;
        const char* pattern;
        float patternX, y;
        gx::Vec2 anchor;
        float scaleX, scaleY;
    };
    // The anchor's y goes with the strip's y: 0 for the bottom, 1 for the top at 768, 0.5 for the
    // middle at 384. Changing one without the other would shift the strip by part of its picture's
    // height.
    const Strip strips[] = {
        {&_mistWhole, "mist_whole_border_small.png", gx::Vec2(150, 0), "mist_whole_pattern_small.png", 662, 0,
         gx::Vec2(0, 0), 2, 4},
        {&_mistBack, "mist_back_border_small.png", gx::Vec2(0, 768), "mist_back_pattern_small.png", 512, 768,
         gx::Vec2(0, 1), 2, 2},
        {&_mistCenter, "mist_center_border_small.png", gx::Vec2(0, 384), "mist_center_pattern_small.png", 512, 384,
         gx::Vec2(0, 0.5f), 2, 2},
        {&_mistFront, "mist_front_border_small.png", gx::Vec2(0, 0), "mist_front_pattern_small.png", 512, 0,
         gx::Vec2(0, 0), 2, 2},
    };
    for (const Strip& strip : strips) {
        auto holder = QMUtils::createSpriteFromFrame("mist_empty.png");
        if (!holder) holder = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
        holder->setScaleX(strip.scaleX);
        holder->setScaleY(strip.scaleY);
        if (auto border = QMUtils::createSpriteFromFrame(strip.border)) {
            border->setAnchorPoint(strip.anchor);
            border->setPosition(strip.borderPosition);
            holder->addChild(border.get());
        }
        // Six pictures 1024 points apart, continuing to the right of the border. At the holder's
        // horizontal scale of 2, that is a step of 2048 points in the mist node.
        for (int i = 0; i < 6; ++i) {
            auto pattern = QMUtils::createSpriteFromFrame(strip.pattern);
            if (!pattern) continue;
            pattern->setAnchorPoint(strip.anchor);
            pattern->setPosition(gx::Vec2(1024.0f * i + strip.patternX, strip.y));
            holder->addChild(pattern.get());
        }
        _mistNode->addChild(holder.get());
        *strip.member = holder;
    }
    _mistBackParallax = 0.85f;
    _mistCenterParallax = 1.5f;
    _mistFrontParallax = 2.5f;
    _mapNode->addChild(_mistNode.get());
}

// Places a sign for each area whose unlock level is above the player's. The entries for other
// areas stay null in _lockedItems, as do signs that cannot be made.
void WorldMap::createLockedItems() {
    _lockedItemsHolder = emptySprite("world_map_empty.png");
    _mapNode->addChild(_lockedItemsHolder.get());
    const int level = GameData::getInstance()->getPlayerLevel();
    const float y = std::round(getScreenSize().height / 2.12f);
    for (int area = 1; area <= 4; ++area) {
        const int unlock = unlockLevelForArea(area);
        if (unlock <= level) continue;
        auto item = LockedWorldItem::create(unlock);
        if (!item) continue;
        // This comes to the column offset plus (1.42 * area + 0.5) column widths. For area 2 with
        // columns 1024 wide that is 3420 plus the offset, about 860 right of its column's middle;
        // a layer that shifts 1.42 times as far as the map brings the sign back to the middle when
        // area 2 is shown.
        const float x = _columnOffsetX + _columnWidth * (area + 0.5f) +
                        (_columnWidth * area * _lockedItemsParallax - _columnWidth * area);
        item->setPosition(gx::Vec2(x, y));
        _lockedItemsHolder->addChild(item.get());
        _lockedItems[area] = item;
    }
}

// Null for an area number out of range as well as for an area without a sign, so callers need one
// null test for both.
LockedWorldItem* WorldMap::getLockedItem(int area) const {
    return area >= 0 && area < kAreaCount ? _lockedItems[area].get() : nullptr;
}

bool WorldMap::isUnlockPending(int area) const {
    return area >= 0 && area < kAreaCount && _unlockPending[area];
}

// Receives each step of a running value tween. The key must match the one the tween was started
// with; a value under another key is dropped.
void WorldMap::updateTweenAction(float value, const std::string& key) {
    if (key == "_uiHideRatio")
        _uiHideRatio = value;
    else if (key == "_mistOffsetX")
        _mistOffsetX = value;
}

gx::Node* WorldMap::getDimLayer() const {
    return _dimLayer.get();
}

// Lets go of everything that could call back into the map before the members and the base scene
// are destroyed.
WorldMap::~WorldMap() {
    stopListeningForHomelandProducts();
    while (!_buttons.empty()) _buttons.pop_back();
    while (!_droids.empty()) _droids.pop_back();
    while (!_zombiesOnMap.empty()) _zombiesOnMap.pop_back();
    _listeners.clear();
    // Popups are shared and may outlive the map, so the listener lists on them are emptied here
    // instead of being left to the popups' own destruction. Popups that were not opened are null
    // and skipped.
    if (_droidPopup) _droidPopup->openerListeners().clear();
    if (_zombiesOnMapPopup) _zombiesOnMapPopup->openerListeners().clear();
    for (const auto& popup :
         {_shopPopup, _watchVideoPopup, _notEnoughResourcesPopup, _profileBindPopup, _competitionPopup, _challengePopup,
          _slotMachinePopup, _confirmNewChallengePopup, _powerUpPopup, _bossChallengePopup})
        if (popup) popup->openerListeners().clear();
    // Nodes never shown (a map built and dropped) still run endless actions
    // that hold them.
    if (_mapNode) _mapNode->cleanup();
    if (_uiNode) _uiNode->cleanup();
}
