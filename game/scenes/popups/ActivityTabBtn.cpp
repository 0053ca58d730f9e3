/*
 * Builds a tab from stacked boxes, an icon and a name, and switches its selected look on and off.
 * The id is stored first and init then uses it to look up the activity, so the parts are filled in
 * one pass and are not refreshed later here. Selection has no field of its own: the visibility of
 * the shine box is the state, which toggleSelected flips and isSelected reads back.
 */
#include "game/scenes/popups/ActivityTabBtn.h"

#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/services/online/Activities.h"
#include "game/services/online/GameDataNew.h"
#include "game/ui/widgets/ScalableBgSprite.h"

#include <new>

namespace {

const char* const kEmptyFrame = "empty_popup.png";
const gx::Color3B kPlainColor(65, 65, 63);
const gx::Color3B kSelectedColor(64, 71, 117);

} // namespace

std::shared_ptr<ActivityTabBtn> ActivityTabBtn::create(int activityId) {
    auto* object = new (std::nothrow) qm_node_allocator<ActivityTabBtn>();
    if (!object) return nullptr;
    std::shared_ptr<ActivityTabBtn> held = qm_node_allocator<ActivityTabBtn>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithActivityId(activityId)) return nullptr;
    return held;
}

bool ActivityTabBtn::initWithActivityId(int activityId) {
    _activityId = activityId;
    return init();
}

bool ActivityTabBtn::init() {
    if (!initWithSpriteFrameName(kEmptyFrame)) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _container = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    _colorBox = ScalableBgSprite::create("tab_button_color", 178, 164, 50, 0);
    _borderBox = ScalableBgSprite::create("tab_button_border", 178, 164, 50, 0);
    _pressedBorderBox = ScalableBgSprite::create("tab_button_pressed_border", 178, 164, 50, 0);
    _shineBox = ScalableBgSprite::create("tab_button_shine", 142, 128, 24, 0);
    _content = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    // The container, the content node and the four boxes are required, and a missing one fails the
    // whole tab. The icon, name label and placeholder below are optional and are skipped when
    // null.
    if (!_container || !_colorBox || !_borderBox || !_pressedBorderBox || !_shineBox || !_content) return false;
    _container->setAnchorPoint(gx::Vec2(0, 0));
    addChild(_container);
    _colorBox->setOpacityRatio(1);
    _colorBox->setColor(kPlainColor);
    _container->addChild(_colorBox.get());
    _container->addChild(_borderBox.get());
    _container->addChild(_pressedBorderBox.get());
    _shineBox->setSize(154, 74);
    _shinePosition = gx::Vec2(0, 33);
    _shineBox->setPosition(_shinePosition);
    _shineBox->setOpacityRatio(0.25f);
    // Order 1 draws the content above the boxes, which sit in the container added without an
    // order.
    addChild(_content, 1);
    _content->addChild(_shineBox.get());

    // An unknown id still gives a tab: it gets the empty frame as icon and an empty name. A known
    // activity with an empty icon string gets the same frame.
    const auto activity = GameDataNew::getInstance()->getActivityById(_activityId);
    const std::string iconFrame = activity && !activity->icon.empty() ? activity->icon : kEmptyFrame;
    _icon = QMUtils::createSpriteAtPosition(iconFrame, gx::Vec2(0, 18));
    if (_icon) _content->addChild(_icon.get());
    const std::string name = activity ? TextManager::getInstance()->getText(activity->name) : "";
    _nameLabel = TextContainer::createWithScale(name, 11, false, 0.45f);
    if (_nameLabel) {
        _nameLabel->setPosition(gx::Vec2(0, -40));
        _content->addChild(_nameLabel.get());
    }
    _placeholderPosition = gx::Vec2(0, 20);
    _placeholder = QMUtils::createSpriteWithAnchor(kEmptyFrame, _placeholderPosition, gx::Vec2(0, 0), 1);
    if (_placeholder) addChild(_placeholder);
    return true;
}

void ActivityTabBtn::toggleSelected() {
    if (!_shineBox) return;
    _shineBox->setVisible(!_shineBox->isVisible());
    // The visibility is read after the flip, so hiding the shine gives the selected colour (64,
    // 71, 117).
    if (_colorBox) _colorBox->setColor(_shineBox->isVisible() ? kPlainColor : kSelectedColor);
}

bool ActivityTabBtn::isSelected() const {
    return _shineBox && !_shineBox->isVisible();
}
