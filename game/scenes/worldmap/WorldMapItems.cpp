/*
 * Builds two map widgets whose factories return null when the node cannot be set up, although most
 * child graphics inside them may be missing without harm. The closed-area marker is fixed once its
 * unlock level has been formatted into its text. The droid shop element is built once and laid out
 * again on each refresh, which reads counts and player level from the game data. Its coordinates
 * run left and down from its own corner, so its parts sit at negative positions.
 */
#include "game/scenes/worldmap/WorldMapItems.h"
#include "game/scenes/worldmap/HudButtonBox.h"

#include "engine/text/Label.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/ui/widgets/NumberBackground.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/catalogues/worldmap/DroidInfo.h"

// The level is stored before init() because init() formats it into the text; set later, the marker
// would show the default 0. A failed init() gives the caller null.
std::shared_ptr<LockedWorldItem> LockedWorldItem::create(int unlockLevel) {
    auto* object = new (std::nothrow) qm_node_allocator<LockedWorldItem>();
    if (!object) return nullptr;
    std::shared_ptr<LockedWorldItem> item = qm_node_allocator<LockedWorldItem>::wrap(object);
    object->retain();
    object->autorelease();
    item->_unlockLevel = unlockLevel;
    if (!item->init()) return nullptr;
    return item;
}

// Only a failing base node makes this fail. Plate, padlock and text are each added if they could
// be created, in back-to-front order, so the text ends up over the plate.
bool LockedWorldItem::init() {
    if (!gx::Node::init()) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    // Solid, so that the closed island does not show through its words.
    _box = ButtonGraphics::createSolidPlate(260, 140, gx::Color3B(0, 0, 0), 0.3f);
    if (_box) addChild(_box.get());
    _lock = QMUtils::createSpriteFromFrame("general_hud_lock.png");
    if (_lock) {
        _lock->setPosition(gx::Vec2(0, 84));
        addChild(_lock.get());
    }
    // The translated text serves as the format string, so every language must keep one integer
    // placeholder for the level.
    const std::string text = formatString(
        TextManager::getInstance()->getText("TEXT_WORLD_MAP_THEME_LOCKED_TILL_LEVEL").c_str(), _unlockLevel);
    _text = TextContainer::createWithMode(false, text, 0, true, 1, 1, "", 0.5f, 228);
    if (_text) addChild(_text.get());
    return true;
}

// The element is itself a sprite with an empty frame and serves as the parent for the rows and the
// button. A null button is allowed: build() and refresh() then fall back to a size of 100.
std::shared_ptr<DroidShopElement> DroidShopElement::create(const std::shared_ptr<ButtonGraphics>& button) {
    auto* object = new (std::nothrow) qm_node_allocator<DroidShopElement>();
    if (!object) return nullptr;
    std::shared_ptr<DroidShopElement> element = qm_node_allocator<DroidShopElement>::wrap(object);
    object->retain();
    object->autorelease();
    if (!element->initWithSpriteFrameName("world_map_empty.png")) return nullptr;
    if (!element->build(button)) return nullptr;
    return element;
}

bool DroidShopElement::build(const std::shared_ptr<ButtonGraphics>& button) {
    setAnchorPoint(gx::Vec2(0, 0));
    _button = button;
    const float width = button ? button->touchRect.size.width : 100;
    // Fills the four members of one row through references, so both kinds are built alike. The
    // background's first width (96 when there is no button) is provisional, since refresh() fits
    // it to the label.
    auto row = [this, width](int kind, std::shared_ptr<NumberBackground>& background, std::shared_ptr<gx::Sprite>& icon,
                             std::shared_ptr<gx::Label>& label) {
        background = NumberBackground::create(9, 1, width - 4);
        if (background) addChild(background.get());
        icon = QMUtils::createSpriteFromFrame(DroidInfo::iconForDroid(kind));
        // An empty sprite stands in for a missing icon because refresh() positions both icons
        // without a null check.
        if (!icon) icon = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
        icon->setScale(0.6f);
        addChild(icon.get());
        label = qm_node_allocator<gx::Label>::hold(gx::Label::createWithBMFont("double_font.fnt", ""));
        if (label) {
            label->setAnchorPoint(gx::Vec2(0.5f, 0.4f));
            label->setScale(0.4f);
            addChild(label.get());
        }
    };
    row(_normalKind, _normalBackground, _normalIcon, _normalCountLabel);
    if (_button) {
        // The button may arrive with another parent and a node can have only one. Detaching it
        // without cleanup keeps its running actions and callbacks.
        if (_button->getParent()) _button->removeFromParentAndCleanup(false);
        addChild(_button.get());
    }
    row(_bossKind, _bossBackground, _bossIcon, _bossCountLabel);
    refresh();
    return true;
}

// With a drawn button of 120 by 80, the button is centred at (-60, -40), the normal row lies at y
// = -20 and the boss row at y = -60. Call it again after any change of the counts or the player
// level.
void DroidShopElement::refresh() {
    const auto data = GameData::getInstance();
    const int a = data->getDroidCount(_normalKind), b = data->maxDroidCount(_normalKind);
    const int c = data->getDroidCount(_bossKind), d = data->maxDroidCount(_bossKind);
    if (_normalCountLabel) _normalCountLabel->setString(formatString("%d/%d", a, b));
    if (_bossCountLabel) _bossCountLabel->setString(formatString("%d/%d", c, d));
    float w = 100, h = 100;
    if (_button) {
        // The box the button draws, a few points beyond its touch
        // rectangle, ends at the element's corner (the HUD's margin).
        const gx::Rect drawn = hudButtonDrawnRect(*_button);
        w = drawn.size.width;
        h = drawn.size.height;
        _button->setVisible(true);
        _button->setPosition(gx::Vec2(-w / 2, -h / 2));
    }
    const float y0 = -h / 2;
    float x0 = 0;
    // The button shows only while at least one kind is below its maximum and the player has
    // reached level 7. The rows then start left of it; otherwise x0 stays 0 and they move into its
    // place.
    if ((a < b || c < d) && data->getPlayerLevel() >= 7) {
        x0 = -w;
    } else if (_button) {
        _button->setVisible(false);
    }
    const float q = h / 4;
    auto place = [x0](const std::shared_ptr<gx::Sprite>& icon, const std::shared_ptr<NumberBackground>& background,
                      const std::shared_ptr<gx::Label>& label, float y) {
        icon->setPosition(gx::Vec2(x0 - 60, y));
        if (!background) return;
        // The content size ignores the label's scale, hence the multiplication. A scaled width of
        // 40 gives a background 90 wide; with x0 = 0 the icon is at -60, the background at -105
        // and the label at -120.
        const float labelWidth = label ? label->getContentSize().width * label->getScale() : 0;
        const float width = labelWidth + 50;
        background->setWidth(width);
        background->setPosition(gx::Vec2(icon->getPositionX() - width / 2, y));
        if (label) label->setPosition(background->getPosition() - gx::Vec2(15, 0));
    };
    place(_normalIcon, _normalBackground, _normalCountLabel, y0 + q);
    place(_bossIcon, _bossBackground, _bossCountLabel, y0 - q);
}
