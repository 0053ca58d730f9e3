/*
 * Lays out three picture tiles on a popup frame and turns a click on one into a custom event. A
 * number from 1 to 3 ties the parts together: it picks the row of the tile table, the tile's place
 * and tag, and the id its button carries into buttonClicked(). PowerUpButton only draws itself;
 * the popup registers the touch rectangle for it.
 */
#include "game/level/hud/PopupPowerUp.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ScalableBgSprite.h"

namespace {
struct Tile {
    const char* picture;
    gx::Vec2 anchor;
    gx::Vec2 position;
    float scale;
    float shadowScaleX;
    const char* captionKey;
    const char* eventName;
};

// Kinds count from 1 and the table from 0, so kind 3 reads tiles[2]. The range is checked before
// indexing: 0 or 4 gives null.
const Tile* tileFor(int kind) {
    static const Tile tiles[] = {
        {"equipment_icon_harpoon2.png",
         {0.5f, 0.5f},
         {0, 20},
         0.6f,
         0.6f,
         "TEXT_POWER_UP_BUTTON_EQUIPMENT",
         "OPEN_SHOP_TO_BUY_EQUIPMENT"},
        {"equipment_icon_trap.png",
         {0.5f, 0.5f},
         {0, 28},
         0.55f,
         0.5f,
         "TEXT_POWER_UP_BUTTON_ITEMS",
         "OPEN_SHOP_TO_BUY_ITEM"},
        {"accessories_cowboyhat.png",
         {0.548f, 0.64f},
         {0, 20},
         0.75f,
         0.5f,
         "TEXT_POWER_UP_BUTTON_ACCESSORY",
         "OPEN_SHOP_TO_BUY_ACCESSORY"},
    };
    return kind >= 1 && kind <= 3 ? &tiles[kind - 1] : nullptr;
}
} // namespace

std::shared_ptr<PowerUpButton> PowerUpButton::create(int kind) {
    auto* tile = new (std::nothrow) qm_node_allocator<PowerUpButton>();
    if (!tile) return nullptr;
    auto held = qm_node_allocator<PowerUpButton>::wrap(tile);
    // The autorelease gives this retain back later, so the pair leaves no lasting hold on the
    // tile, even when initWithKind() fails.
    tile->retain();
    tile->autorelease();
    if (!held->initWithKind(kind)) return nullptr;
    return held;
}

bool PowerUpButton::initWithKind(int kind) {
    // init() takes no argument and finds its row through _kind, so the kind is stored first; with
    // the default 0 init() fails.
    _kind = kind;
    return init();
}

// Fails on a missing background frame or an unknown kind; a shadow, icon, box or caption that
// cannot be made is just left out.
bool PowerUpButton::init() {
    if (!initWithSpriteFrameName("empty_popup.png")) return false;
    setAnchorPoint(gx::Vec2::ZERO);
    const Tile* tile = tileFor(_kind);
    if (!tile) return false;
    _shadow = QMUtils::createSpriteFromFrame("shop_item_shadow.png");
    if (_shadow) {
        _shadow->setPosition(0, -36);
        _shadow->setScaleX(tile->shadowScaleX);
        _shadow->setScaleY(0.3f);
    }
    _icon = QMUtils::createSpriteWithAnchor(tile->picture, tile->position, tile->anchor, tile->scale);
    const std::string caption = TextManager::getInstance()->getText(tile->captionKey);
    _colorBox = ScalableBgSprite::createWithOverlay("tab_button_color", "", 171, 171, 50, 0);
    if (_colorBox) {
        addChild(_colorBox.get());
        _colorBox->setColor(gx::Color3B(54, 54, 54));
        _colorBox->setOpacityRatio(0);
    }
    _borderBox = ScalableBgSprite::createWithOverlay("tab_button_border", "", 171, 171, 50, 0);
    if (_borderBox) {
        addChild(_borderBox.get());
        _borderBox->setColor(gx::Color3B(54, 54, 54));
        _borderBox->setOpacityRatio(0);
    }
    if (_icon) addChild(_icon.get());
    if (_shadow) addChild(_shadow.get());
    _shineBox = ScalableBgSprite::createWithOverlay("tab_button_shine", "", 135, 135, 24, 0);
    if (_shineBox) {
        addChild(_shineBox.get());
        _shineBox->setSize(147, 62);
        _shineBox->setPosition(0, 43);
        _shineBox->setOpacityRatio(0.15f);
    }
    _caption = TextContainer::create(caption, 3, true, 1, 1, 0.4f, 95);
    if (_caption) {
        _caption->setPosition(0, -40);
        addChild(_caption.get());
    }
    return true;
}

std::shared_ptr<PopupPowerUp> PopupPowerUp::create() {
    return qm_node_allocator<PopupPowerUp>::create();
}

bool PopupPowerUp::init() {
    _popupType = kPopupType;
    _popupSize = gx::Size(622, 327);
    if (getDeviceType() == 2) {
        _uiScale = getUIScale();
        _offset = gx::Vec2(0, 0);
    } else {
        // The layout is scaled against a height of 768: a screen 1536 high gives 2.
        _uiScale = getScreenSize().height / 768.0f;
        _offset = gx::Vec2(0, -20);
    }
    if (!PopupController::init()) return false;
    setTitleWithPopupType(27);
    if (auto picture = QMUtils::createSpriteAtPosition("power_up.png", gx::Vec2(-300, -20)))
        _frame->addChild(picture.get());
    const gx::Vec2 places[] = {{-129, -43}, {38, -43}, {205, -43}};
    // A tile that cannot be made leaves its place empty, and one without a button is shown but
    // takes no click; init() still succeeds.
    for (int kind = 1; kind <= 3; ++kind) {
        auto tile = PowerUpButton::create(kind);
        if (!tile) continue;
        tile->setPosition(places[kind - 1]);
        tile->setTag(kind);
        _frame->addChild(tile.get());
        auto button = ButtonData::create();
        if (!button) continue;
        // The rectangle reaches 71.5 to each side of zero. The tiles stand 167 apart, so
        // neighbouring touch areas keep a gap of 24 and a touch cannot hit two.
        button->setupWithRect(gx::Rect(-71.5f, -71.5f, 143, 143), tile, tile, kind);
        addButtonData(button);
    }
    return true;
}

PowerUpButton* PopupPowerUp::getTile(int kind) const {
    return _frame ? dynamic_cast<PowerUpButton*>(_frame->getChildByTag(kind)) : nullptr;
}

void PopupPowerUp::buttonClicked(int buttonId) {
    SoundPlayer::getInstance()->playEffect("menu_select.aifc", 0.8f);
    // An id outside 1 to 3 has played the click sound by now but posts no event.
    const Tile* tile = tileFor(buttonId);
    if (!tile) return;
    gx::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName(tile->eventName), this);
}

void PopupPowerUp::animateOut() {
    // No more touches reach the tiles while it closes.
    _listeners.clear();
    PopupController::animateOut();
}
