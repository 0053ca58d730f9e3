/*
 * Assembles a product tab in one pass from the item catalogue, the saved stock and the arsenal
 * level, then decides whether it reads as locked or unlocked. The parts are first set up in their
 * locked form, and the last step of init rewrites the caption, hides the padlock and reveals the
 * timer holder if the level is high enough. Level, stock and caption are read only during init, so
 * a tab that should show newer values has to be built again. Selection is kept apart from this, in
 * the visibility of the shine holder.
 */
#include "game/scenes/popups/FacWeaponsTabBtn.h"

#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/ui/popups/PopupTexts.h"
#include "game/ui/widgets/ScalableBgSprite.h"

#include <new>

namespace {

const char* const kFacWeaponsTabBtnEmptyFrame = "empty_popup.png";

std::shared_ptr<ScalableBgSprite> tabBox(const char* name) {
    return ScalableBgSprite::create(name, 178, 164, 50, 0);
}

// The row the arsenal works to for a product: its highest grade whose level
// the arsenal reached, else its first grade.
const ArsenalProductionRow* rowInForce(int product, int arsenalLevel) {
    const ArsenalProductionRow* found = nullptr;
    // The last matching row wins, so the rows of a product must stand in ascending grade. With
    // grades 1, 2 and 3 needing levels 2, 5 and 9, level 6 matches the first two and yields grade
    // 2, while level 1 still yields grade 1. A product without rows yields null.
    for (const auto& row : ArsenalProductionTable)
        if (row.product == product && (row.grade == 1 || arsenalLevel >= row.requiredLevel)) found = &row;
    return found;
}

} // namespace

std::shared_ptr<FacWeaponsTabBtn> FacWeaponsTabBtn::create(int product) {
    auto* object = new (std::nothrow) qm_node_allocator<FacWeaponsTabBtn>();
    if (!object) return nullptr;
    std::shared_ptr<FacWeaponsTabBtn> held = qm_node_allocator<FacWeaponsTabBtn>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithEquipmentId(product)) return nullptr;
    return held;
}

bool FacWeaponsTabBtn::initWithEquipmentId(int product) {
    _product = product;
    return init();
}

bool FacWeaponsTabBtn::init() {
    if (!initWithSpriteFrameName(kFacWeaponsTabBtnEmptyFrame)) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _container = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!_container) return false;
    _container->setAnchorPoint(gx::Vec2(0, 0));
    addChild(_container);

    _colorBox = tabBox("tab_button_color");
    _borderBox = tabBox("tab_button_border");
    _pressedBorderBox = tabBox("tab_button_pressed_border");
    if (!_colorBox || !_borderBox || !_pressedBorderBox) return false;
    _colorBox->setOpacityRatio(1);
    _colorBox->setColor(gx::Color3B(65, 65, 63));
    for (const auto& box : {_colorBox, _borderBox, _pressedBorderBox}) _container->addChild(box.get());
    // The shine sits in a holder of its own, so toggleShine can hide it without touching the boxes
    // or their colour.
    _shineHolder = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    _shineBox = ScalableBgSprite::create("tab_button_shine", 142, 128, 24, 0);
    if (!_shineHolder || !_shineBox) return false;
    _shineBox->setSize(154, 73);
    _shineBox->setPosition(gx::Vec2(0, 33));
    _shineBox->setOpacityRatio(0.25f);
    _shineHolder->addChild(_shineBox.get());
    addChild(_shineHolder);

    const auto item = ItemsInfo::itemsInfoWithId(_product);
    // A product missing from the catalogue falls back to the empty frame, so the tab is still
    // built.
    const std::string iconFrame = item ? item->equipmentIcon : kFacWeaponsTabBtnEmptyFrame;
    _iconHolder = QMUtils::createSpriteWithAnchor(kFacWeaponsTabBtnEmptyFrame, gx::Vec2(0, 20), gx::Vec2(0, 0), 1);
    _iconShadow = QMUtils::createSpriteWithScale(iconFrame, gx::Vec2(3, -4), 0.5f);
    _icon = QMUtils::createSpriteWithScale(iconFrame, gx::Vec2(0, 0), 0.5f);
    if (!_iconHolder || !_iconShadow || !_icon) return false;
    // The shadow is the same picture tinted black at opacity 51 of 255, a fifth. It is added
    // before the icon and so lies behind it, shifted by (3, -4).
    _iconShadow->setOpacity(51);
    _iconShadow->setColor(gx::Color3B(0, 0, 0));
    _iconHolder->addChild(_iconShadow.get());
    _iconHolder->addChild(_icon.get());
    addChild(_iconHolder);

    const auto data = GameData::getInstance();
    const auto stock = data->getEquipmentData(_product);
    _timerHolder = QMUtils::createSpriteAtPosition(kFacWeaponsTabBtnEmptyFrame, gx::Vec2(74, 67));
    _timerBackground = QMUtils::createSpriteWithScale("equipment_timer_bg.png", gx::Vec2(0, 0), 0.5f);
    _timerBar = QMUtils::createSpriteWithScale("equipment_timer_progress_bar.png", gx::Vec2(0, 0), 0.5f);
    // A product with no equipment record shows a stock of 0.
    _stockLabel = TextContainer::create(formatString("%d", stock ? stock->stock : 0), 1, true, 1, 1, 0.5f, 50);
    if (!_timerHolder || !_timerBackground || !_timerBar || !_stockLabel) return false;
    _timerHolder->addChild(_timerBackground.get());
    _timerHolder->addChild(_timerBar.get());
    _timerHolder->addChild(_stockLabel.get());
    _timerHolder->setVisible(false);
    // Order 1000 keeps the timer above the three boxes in the same container.
    _container->addChild(_timerHolder.get(), 1000);

    _numberPlate = ScalableBgSprite::create("shop_number_bg", 122, 28, 10, 0);
    _lockIcon = QMUtils::createSpriteWithScale("popup_lock_icon.png", gx::Vec2(51, -34), 0.5f);
    if (!_numberPlate || !_lockIcon) return false;
    _numberPlate->setPosition(gx::Vec2(0, -38));
    _numberPlate->setColor(gx::Color3B(20, 20, 20));
    _numberPlate->setOpacityRatio(1);
    addChild(_numberPlate);
    addChild(_lockIcon);

    const int arsenalLevel = data->getArsenalLevel();
    const ArsenalProductionRow* row = rowInForce(_product, arsenalLevel);
    // Without a row the caption names level 1, yet the tab stays locked because _unlocked also
    // needs a row.
    const int requiredLevel = row ? row->requiredLevel : 1;
    const auto text = TextManager::getInstance();
    _caption = TextContainer::create(text->getText("TEXT_PLANT_5_ARSENAL") +
                                         formatTextKey("TEXT_SHOP_UNLOCKS_AT_LEVEL", {requiredLevel}),
                                     3, true, 2, 1, 0.3f, 86);
    if (!_caption) return false;
    _caption->setPosition(gx::Vec2(31, -38));
    addChild(_caption);
    // Having a row is not enough: rowInForce returns grade 1 even below its level, so the level is
    // compared again here.
    _unlocked = row && arsenalLevel >= requiredLevel;
    if (_unlocked) {
        _timerHolder->setVisible(true);
        _lockIcon->setVisible(false);
        // The row is known to exist here, since _unlocked requires it. The cast drops any fraction
        // of the minutes.
        _caption->setText(formatTextKey("TEXT_ARSENAL_REQUIRED_EFFICIENCY", {static_cast<int>(row->minutes)}) +
                          formatTextKey("TEXT_ARSENAL_REQUIRED_EFFICIENCY_1", {row->grade}));
        _caption->setPosition(gx::Vec2(61, -38));
    }
    return true;
}

void FacWeaponsTabBtn::toggleShine() {
    if (_shineHolder) _shineHolder->setVisible(!_shineHolder->isVisible());
}

bool FacWeaponsTabBtn::isShineVisible() const {
    return _shineHolder && _shineHolder->isVisible();
}
