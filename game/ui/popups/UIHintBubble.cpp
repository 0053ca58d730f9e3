/*
 * Builds a small text bubble that springs open from the point it explains. The init methods store
 * the text, the direction and a starting size; init then makes the label, lets the height grow,
 * and only after that adds the box layers and the arrow, which are both sized from it. The bubble
 * node keeps its place while its frame is scaled from 0 to 1 and back, so opening and closing
 * happen around that point. createForPopup wraps the bubble and its two animations for popups.
 */
#include "game/ui/popups/UIHintBubble.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/ui/widgets/ScalableBgSprite.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

const char* const kUIHintBubbleEmptyFrame = "empty_general_hud.png";
const char* const kArrowUp = "hint_bubble_arrow_up.png";
const char* const kArrowDown = "hint_bubble_arrow_down.png";
// Added once to each dimension, not once per side: a 240 x 140 text area gets a 252 x 152 box.
constexpr float kBoxMargin = 12;

std::shared_ptr<gx::Sprite> emptySprite() {
    auto sprite = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::createWithSpriteFrameName(kUIHintBubbleEmptyFrame));
    if (sprite) sprite->setAnchorPoint(gx::Vec2(0, 0));
    return sprite;
}

struct ArrowPlacement {
    gx::Vec2 bodyOffset;
    bool up;
    gx::Vec2 anchor;
    float rotation;
    gx::Vec2 position;
    int z;
};

// The body's offset is measured from the bubble's point and the arrow's position from the body.
// For direction 0 and a 240 x 140 area the body sits at (0, -70) and the arrow at (0, 65) inside
// it, so the arrow starts 5 below the point.
ArrowPlacement placementFor(int direction, float w, float h) {
    switch (direction) {
    case 0:
        return {{0, -h / 2}, true, {0.5f, 0}, 0, {0, h / 2 - 5}, 0};
    case 2:
        // Above the point like direction 1, with the arrow on the left edge.
        return {{0, h / 2}, true, {0.5f, 0}, -90, {-w / 2 + 5, 0}, 0};
    case 3:
        return {{-w / 2, 0}, true, {0.5f, 0}, 90, {w / 2 - 5, 0}, 0};
    // The height cancels out: -h / 2 + 33 plus h / 2 - 35 leaves the arrow 2 below the point
    // however tall the text makes the box. The order -1 puts the arrow under the box layers.
    case 4:
        return {{w / 2, -h / 2 + 33}, true, {0.5f, 0}, -90, {5 - w / 2, h / 2 - 35}, -1};
    case 5:
        return {{-w / 2, -h / 2 + 33}, true, {0.5f, 0}, 90, {w / 2 - 5, h / 2 - 35}, -1};
    default: // 1 and every unknown value
        return {{0, h / 2}, false, {0.5f, 1}, 0, {0, -h / 2 + 3}, 0};
    }
}

} // namespace

std::shared_ptr<UIHintBubble> UIHintBubble::createWithText(const std::string& text, int direction) {
    auto* object = new (std::nothrow) qm_node_allocator<UIHintBubble>();
    if (!object) return nullptr;
    std::shared_ptr<UIHintBubble> held = qm_node_allocator<UIHintBubble>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithText(text, direction)) return nullptr;
    return held;
}

bool UIHintBubble::initWithText(const std::string& text, int direction) {
    _contentKind = 1;
    _direction = direction;
    _text = text;
    _width = 240;
    _height = 140;
    return init();
}

bool UIHintBubble::initWithTextLarge(const std::string& text, int direction) {
    _contentKind = 2;
    _direction = direction;
    _text = text;
    _width = 300;
    _height = 200;
    return init();
}

bool UIHintBubble::init() {
    if (!gx::Sprite::init()) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _frame = emptySprite();
    _body = emptySprite();
    if (!_frame || !_body) return false;
    _frame->addChild(_body.get());
    addChild(_frame);

    if (_contentKind == 1 || _contentKind == 2) {
        // The text wraps 52 short of the area's width, at 188 for the small bubble. A text 130
        // high then needs 170, so the height of 140 becomes 170.
        _label = TextContainer::createMultiline(_text, 0, true, 1, 1, 0.3f, _width - 52);
        // A long text makes the box taller; its width never changes.
        if (_label && _label->getTextHeight() + 40 > _height) _height = std::round(_label->getTextHeight() + 40);
    }
    addLayers();
    placeBodyAndArrow();
    _frame->setScale(0);
    return true;
}

void UIHintBubble::addLayers() {
    const float boxW = _width + kBoxMargin, boxH = _height + kBoxMargin;
    _background = ScalableBgSprite::create("generic_button_bg", 100, 100, 24, 0);
    if (_background) {
        _background->setColor(gx::Color3B(0, 0, 0));
        _background->setOpacityRatio(0.7f);
        _background->setSize(boxW, boxH);
        _body->addChild(_background.get());
    }
    _border = ScalableBgSprite::create("generic_button_s_border", 100, 100, 24, 0);
    if (_border) {
        _border->setSize(boxW, boxH);
        _body->addChild(_border.get());
    }
    _shine = ScalableBgSprite::create("generic_button_shine", 100, 100, 24, 0);
    if (_shine) {
        // A band along the top of the box: even, at most 90 high.
        float s = std::ceil(boxH * 0.4f + 24);
        // For a box 152 high the band comes to 84.8, is rounded up to 85 and made 86, so its half
        // is a whole number.
        if (std::fmod(s, 2.0f) == 1.0f) s += 1;
        s = std::min(s, 90.0f);
        _shine->setOpacityRatio(0.25f);
        _shine->setSize(boxW, s);
        _shine->setPosition(gx::Vec2(0, std::floor(boxH * 0.5f) - s * 0.5f));
        _body->addChild(_shine.get());
    }
}

void UIHintBubble::placeBodyAndArrow() {
    const ArrowPlacement p = placementFor(_direction, _width, _height);
    _body->setPosition(p.bodyOffset);
    if (_label) _body->addChild(_label.get());
    _arrow = QMUtils::createSpriteWithAnchor(p.up ? kArrowUp : kArrowDown, p.position, p.anchor, 1.0f);
    if (_arrow) {
        _arrow->setRotation(p.rotation);
        _body->addChild(_arrow.get(), p.z);
    }
}

void UIHintBubble::animateIn() {
    _frame->runAction(gx::EaseBackOut::create(gx::ScaleTo::create(0.2f, 1.0f)));
}

void UIHintBubble::animateOut() {
    // Stopping first also cancels an earlier closing, so a second call restarts the shrink and the
    // removal still happens once.
    _frame->stopAllActions();
    auto* remove = gx::CallFunc::create([this] {
        // The parent may hold the last reference: keep the bubble alive until
        // the running action has finished with it.
        retain();
        removeFromParent();
        autorelease();
    });
    _frame->runAction(gx::Sequence::create(gx::EaseBackIn::create(gx::ScaleTo::create(0.15f, 0)), remove, nullptr));
}

std::shared_ptr<PopupHintBubble> UIHintBubble::createForPopup(const std::string& text, int kind) {
    auto bubble = createWithText(text, kind);
    if (!bubble) return nullptr;
    auto hint = std::make_shared<PopupHintBubble>();
    hint->node = bubble;
    // The callbacks hold the bubble weakly, so they do nothing once it is gone.
    std::weak_ptr<UIHintBubble> weak = bubble;
    hint->animateIn = [weak] {
        if (auto b = weak.lock()) b->animateIn();
    };
    hint->animateOut = [weak] {
        if (auto b = weak.lock()) b->animateOut();
    };
    return hint;
}
