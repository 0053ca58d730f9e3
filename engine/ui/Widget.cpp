/*
 * Carries a control from touch to callback and keeps its size and position in step with its
 * parent. A touch that passes the visibility, enabled, hit and clipping tests in onTouchBegan sets
 * the highlight, is offered to the parent widget and is then delivered to the listeners; the
 * highlight at release decides between a click and a cancel. A new content size flows down through
 * onSizeChanged, which makes the child widgets recompute their own size and position. Focus is
 * shared by all widgets through one static pointer.
 */
#include "engine/ui/Widget.h"

#include <new>

#include "engine/renderer/GLProgramState.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventFocus.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/scene/events/Touch.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutComponent.h"

namespace gx {
namespace ui {

// This pointer holds no reference, so the destructor clears it when the focused widget dies;
// otherwise getCurrentFocusedWidget would hand out a dangling pointer.
Widget* Widget::_focusedWidget = nullptr;

namespace {
// A callback may take the last reference of the widget away (by removing it
// from the scene): the widget lives until the delivery is over.
struct KeepAlive {
    explicit KeepAlive(Ref* ref) : _ref(ref) { _ref->retain(); }
    ~KeepAlive() { _ref->release(); }
    Ref* _ref;
};

// Gives a zero size for a widget without a parent. Code that divides by the result has to check
// for that, and stores a percent of 0 instead.
Size parentSizeOf(Widget* widget) {
    if (Widget* parent = widget->getWidgetParent()) return parent->getContentSize();
    if (Node* parent = widget->getParent()) return parent->getContentSize();
    return Size::ZERO;
}
} // namespace

Widget::Widget() = default;

Widget::~Widget() {
    // The touch listener's lambdas capture a plain this, so the listener must leave the dispatcher
    // before the widget is gone.
    setTouchEnabled(false);
    cleanupFocusedWidget(this);
}

Widget* Widget::create() {
    Widget* widget = new (std::nothrow) Widget();
    return autoreleasedOrNull(widget, widget && widget->init());
}

bool Widget::init() {
    if (!ProtectedNode::init()) return false;
    // Renderers come before setBright, because setBright calls the press-state hooks and a
    // subclass that draws its looks there needs its renderers to exist.
    initRenderer();
    setBright(true);
    // dispatchFocusEvent reaches onFocusChange only through this function object, so a widget
    // given another handler no longer updates the focus state itself unless that handler calls
    // onFocusChange.
    onFocusChanged = [this](Widget* lost, Widget* gained) { onFocusChange(lost, gained); };
    onNextFocusedWidget = nullptr;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    ignoreContentAdaptWithSize(true);
    return true;
}

std::string Widget::getDescription() const {
    return "Widget";
}

void Widget::cleanupFocusedWidget(Widget* widget) {
    if (_focusedWidget == widget) _focusedWidget = nullptr;
}

void Widget::onEnter() {
    // Outside a running scene setContentSize and setPosition leave the percents alone, so points
    // and percents are brought in line with the actual parent here. With a layout component the
    // widget leaves this work out.
    if (!_usingLayoutComponent) updateSizeAndPosition();
    ProtectedNode::onEnter();
}

void Widget::onExit() {
    unscheduleUpdate();
    ProtectedNode::onExit();
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    // The hook runs before the base visit, so renderer changes that a subclass has put off are in
    // place when drawing starts. An invisible widget skips both.
    adaptRenderers();
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

Widget* Widget::getWidgetParent() {
    return dynamic_cast<Widget*>(getParent());
}

// Passes over plain nodes on the way up, unlike getWidgetParent, which looks at the direct parent
// only. The search starts above the given node.
Widget* Widget::getAncestorWidget(Node* node) {
    if (!node) return nullptr;
    for (Node* parent = node->getParent(); parent; parent = parent->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(parent)) return widget;
    }
    return nullptr;
}

// ---- size -------------------------------------------------------------------

void Widget::setContentSize(const Size& contentSize) {
    ProtectedNode::setContentSize(contentSize);
    // The requested size is kept apart from the content size, which the next step may replace with
    // the renderer's size. It is the size that ignoreContentAdaptWithSize(false) applies later.
    _customSize = contentSize;
    if (!_unifySize && _ignoreSize) _contentSize = getVirtualRendererSize();
    if (!_usingLayoutComponent && _running) {
        const Size parentSize = parentSizeOf(this);
        // The percent is a fraction of the parent taken from the requested size: a width of 50 in
        // a parent 200 wide gives 0.25, and a parent without width gives 0.
        _sizePercent.x = parentSize.width > 0 ? _customSize.width / parentSize.width : 0.f;
        _sizePercent.y = parentSize.height > 0 ? _customSize.height / parentSize.height : 0.f;
    }
    onSizeChanged();
}

void Widget::setSize(const Size& size) {
    setContentSize(size);
}

const Size& Widget::getSize() const {
    return getContentSize();
}

void Widget::setSizePercent(const Vec2& percent) {
    if (_usingLayoutComponent) {
        LayoutComponent* component = LayoutComponent::bindLayoutComponent(this);
        if (component) {
            component->setPercentContentSizeEnabled(true);
            component->setPercentContentSize(percent);
            component->refreshLayout();
        }
        return;
    }
    _sizePercent = percent;
    // Before the widget runs, only the percent is recorded and the custom size is reapplied. On
    // entering the scene the percent is used if the size type is PERCENT; with ABSOLUTE it is
    // derived anew from _customSize.
    Size size = _customSize;
    if (_running) {
        const Size parentSize = parentSizeOf(this);
        size = Size(parentSize.width * percent.x, parentSize.height * percent.y);
    }
    if (_ignoreSize)
        setContentSize(getVirtualRendererSize());
    else
        setContentSize(size);
    // setContentSize has just stored its own argument in _customSize, which may be the renderer's
    // size, so the wanted size is written back.
    _customSize = size;
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    // With a unified size the _ignoreSize flag stays as it is and the custom size is applied
    // again.
    if (_unifySize) {
        setContentSize(_customSize);
        return;
    }
    if (_ignoreSize == ignore) return;
    _ignoreSize = ignore;
    if (_ignoreSize) {
        const Size size = getVirtualRendererSize();
        setContentSize(size);
    } else {
        setContentSize(_customSize);
    }
}

// The texture size counts only when the size is unified or ignored. Otherwise the custom size is
// applied again, which still runs onSizeChanged and so lays out the child widgets.
void Widget::updateContentSizeWithTextureSize(const Size& size) {
    if (_unifySize || _ignoreSize)
        setContentSize(size);
    else
        setContentSize(_customSize);
}

void Widget::updateSizeAndPosition() {
    updateSizeAndPosition(parentSizeOf(this));
}

// ABSOLUTE keeps the points and derives the percent; PERCENT keeps the percent and derives the
// points. In a parent of 400 by 200, a size percent of 0.5 and 0.25 gives 200 by 50, and an
// absolute position of 100, 50 gives a position percent of 0.25 and 0.25.
void Widget::updateSizeAndPosition(const Size& parentSize) {
    switch (_sizeType) {
    case SizeType::ABSOLUTE:
        if (_ignoreSize)
            setContentSize(getVirtualRendererSize());
        else
            setContentSize(_customSize);
        _sizePercent.x = parentSize.width > 0 ? _customSize.width / parentSize.width : 0.f;
        _sizePercent.y = parentSize.height > 0 ? _customSize.height / parentSize.height : 0.f;
        break;
    case SizeType::PERCENT: {
        // The size is worked out before setContentSize is called, because that call may rewrite
        // _sizePercent while the widget is running.
        const Size size(parentSize.width * _sizePercent.x, parentSize.height * _sizePercent.y);
        if (_ignoreSize)
            setContentSize(getVirtualRendererSize());
        else
            setContentSize(size);
        _customSize = size;
        break;
    }
    }
    Vec2 position = getPosition();
    switch (_positionType) {
    case PositionType::ABSOLUTE:
        if (parentSize.width <= 0 || parentSize.height <= 0)
            _positionPercent = Vec2::ZERO;
        else
            _positionPercent = Vec2(position.x / parentSize.width, position.y / parentSize.height);
        break;
    case PositionType::PERCENT:
        position = Vec2(parentSize.width * _positionPercent.x, parentSize.height * _positionPercent.y);
        break;
    }
    setPosition(position);
}

void Widget::onSizeChanged() {
    if (_usingLayoutComponent) return;
    // A child that updates its size calls setContentSize and thereby its own onSizeChanged, so a
    // resize runs down through directly nested widgets. A plain node in between ends that branch.
    for (Node* child : getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) widget->updateSizeAndPosition(_contentSize);
    }
}

void Widget::setPosition(const Vec2& position) {
    // The percent follows the position only while the widget is running directly under another
    // widget; in other cases the stored percent stays as it was.
    if (!_usingLayoutComponent && _running) {
        if (Widget* parent = getWidgetParent()) {
            const Size parentSize = parent->getContentSize();
            if (parentSize.width <= 0 || parentSize.height <= 0)
                _positionPercent = Vec2::ZERO;
            else
                _positionPercent = Vec2(position.x / parentSize.width, position.y / parentSize.height);
        }
    }
    ProtectedNode::setPosition(position);
}

void Widget::setPositionPercent(const Vec2& percent) {
    _positionPercent = percent;
    if (_running) {
        const Size parentSize = parentSizeOf(this);
        // The base setter is called directly, so the percent just stored is kept exactly and not
        // derived back from the rounded points.
        ProtectedNode::setPosition(Vec2(parentSize.width * percent.x, parentSize.height * percent.y));
    }
}

Node* Widget::getVirtualRenderer() {
    return this;
}

// A plain widget reports its own content size, so setContentSize keeps the size it was given even
// with _ignoreSize set. Subclasses with a real renderer override this.
Size Widget::getVirtualRendererSize() const {
    return _contentSize;
}

// The boundaries are in the parent's space and leave scale and rotation out: position 100, anchor
// 0.5 and width 40 give a left edge of 80 and a right edge of 120.
float Widget::getLeftBoundary() const {
    return getPosition().x - getAnchorPoint().x * _contentSize.width;
}
float Widget::getBottomBoundary() const {
    return getPosition().y - getAnchorPoint().y * _contentSize.height;
}
float Widget::getRightBoundary() const {
    return getLeftBoundary() + _contentSize.width;
}
float Widget::getTopBoundary() const {
    return getBottomBoundary() + _contentSize.height;
}

// ---- state ------------------------------------------------------------------

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    _bright = enabled;
    if (enabled) {
        // The style is set directly and the hook called by hand, because setBrightStyle would
        // return early if the style were already NORMAL and the disabled look would stay.
        _brightStyle = BrightStyle::NORMAL;
        onPressStateChangedToNormal();
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBright(bool bright) {
    _bright = bright;
    if (_bright) {
        // NONE differs from NORMAL, which gets the next call past the equality check in
        // setBrightStyle and forces the normal look to be applied.
        _brightStyle = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style) {
    if (_brightStyle == style) return;
    _brightStyle = style;
    switch (_brightStyle) {
    case BrightStyle::NORMAL:
        onPressStateChangedToNormal();
        break;
    case BrightStyle::HIGHLIGHT:
        onPressStateChangedToPressed();
        break;
    default:
        break;
    }
}

void Widget::setHighlighted(bool highlighted) {
    // The flag is recorded even when the widget is not bright and shows its disabled look, since
    // onTouchEnded reads the flag and not the look.
    _highlight = highlighted;
    if (!_bright) {
        onPressStateChangedToDisabled();
    } else if (highlighted) {
        setBrightStyle(BrightStyle::HIGHLIGHT);
    } else {
        setBrightStyle(BrightStyle::NORMAL);
    }
}

void Widget::onPressStateChangedToNormal() {}
void Widget::onPressStateChangedToPressed() {}
void Widget::onPressStateChangedToDisabled() {}
void Widget::initRenderer() {}
void Widget::adaptRenderers() {}

// ---- touch ------------------------------------------------------------------

void Widget::setTouchEnabled(bool enabled) {
    // Without this check a second call with true would register another listener and drop the
    // pointer to the first one, which could then no longer be removed.
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (_touchEnabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        // Each new listener starts out swallowing touches, so a setting made through
        // setSwallowTouches lasts only until touch is switched off.
        _touchListener->setSwallowTouches(true);
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else if (_touchListener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener);
        _touchListener.reset();
    }
}

bool Widget::isSwallowTouches() const {
    return _touchListener && _touchListener->isSwallowTouches();
}

void Widget::setSwallowTouches(bool swallow) {
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vec2& point, const Camera* camera, Vec3* hitPoint) const {
    // The rectangle lies in the widget's own space with its corner at 0, 0; the world-to-node
    // transform accounts for position, scale and rotation.
    const Rect rect(0, 0, _contentSize.width, _contentSize.height);
    return isScreenPointInRect(point, camera, getWorldToNodeTransform(), rect, hitPoint);
}

// Climbs from one clipping layout to the next and requires the point to be inside every one;
// without such a layout the answer is true. On the way it rewrites _affectByClipping for this
// widget and for each layout it reaches. The climb follows direct widget parents, so a plain node
// ends it.
bool Widget::isClippingParentContainsPoint(const Vec2& point) {
    Widget* current = this;
    while (true) {
        current->_affectByClipping = false;
        Layout* clippingParent = nullptr;
        for (Widget* parent = current->getWidgetParent(); parent; parent = parent->getWidgetParent()) {
            auto* layout = dynamic_cast<Layout*>(parent);
            if (layout && layout->isClippingEnabled()) {
                clippingParent = layout;
                break;
            }
        }
        if (!clippingParent) return true;
        current->_affectByClipping = true;
        const Camera* camera = Camera::getVisitingCamera();
        // When no camera is visiting, the one remembered from the hit, or lent by
        // propagateTouchEvent, takes its place.
        if (!camera) camera = current->_hittedByCamera;
        if (!clippingParent->hitTest(point, camera, nullptr)) return false;
        current = clippingParent;
    }
}

bool Widget::onTouchBegan(Touch* touch, Event* /*event*/) {
    _hitted = false;
    bool considered = isVisible() && isEnabled();
    // The enabled state is checked on ancestor widgets, even across plain nodes, while the loop
    // below checks visibility on every ancestor node. One disabled or hidden ancestor is enough to
    // refuse the touch.
    for (Widget* w = getAncestorWidget(this); considered && w; w = getAncestorWidget(w)) {
        if (!w->isEnabled()) considered = false;
    }
    for (Node* n = getParent(); considered && n; n = n->getParent()) {
        if (!n->isVisible()) considered = false;
    }
    if (considered) {
        _touchBeganPosition = touch->getLocation();
        const Camera* camera = Camera::getVisitingCamera();
        if (hitTest(_touchBeganPosition, camera, nullptr) && isClippingParentContainsPoint(_touchBeganPosition)) {
            // The camera is remembered because onTouchMoved tests later positions under it, so
            // that a touch is judged by one view from start to end.
            _hittedByCamera = camera;
            _hitted = true;
        }
    }
    if (!_hitted) return false;
    setHighlighted(true);
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    // The callbacks come last: the reference taken in pushDownEvent ends with that call, so the
    // widget may be gone afterwards and no member is read after it.
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* /*event*/) {
    _touchMovePosition = touch->getLocation();
    // Sliding off the widget removes the highlight and sliding back restores it. Only the widget's
    // own rectangle counts here, not the clipping layouts above.
    setHighlighted(hitTest(_touchMovePosition, _hittedByCamera, nullptr));
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::MOVED, this, touch);
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event* /*event*/) {
    _touchEndPosition = touch->getLocation();
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // The flag is read after the parents have seen the event, so a parent that cleared it turns
    // the click into a cancel, and before the next line clears it anyway.
    const bool highlighted = _highlight;
    setHighlighted(false);
    if (highlighted)
        releaseUpEvent();
    else
        cancelUpEvent();
}

// Ends like a release outside the widget, but without offering the event to the parents.
void Widget::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) {
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    Widget* parent = getWidgetParent();
    if (!parent) return;
    // The camera is lent to the parent for this one call, so that tests made while intercepting
    // use the same view as the touched widget, and is cleared afterwards.
    parent->_hittedByCamera = _hittedByCamera;
    parent->interceptTouchEvent(event, sender, touch);
    parent->_hittedByCamera = nullptr;
}

// The base version only relays the event one widget further up, with the sender unchanged. A
// subclass that overrides it without calling the base stops the climb at its own level.
void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    Widget* parent = getWidgetParent();
    if (!parent) return;
    parent->_hittedByCamera = _hittedByCamera;
    parent->interceptTouchEvent(event, sender, touch);
    parent->_hittedByCamera = nullptr;
}

namespace {
void deliver(Widget* widget, Widget::TouchEventType type, const Widget::WidgetTouchCallback& callback, Ref* target,
             Widget::SEL_TouchEvent selector) {
    if (callback) callback(widget, type);
    if (target && selector) (target->*selector)(widget, static_cast<int>(type));
}
} // namespace

void Widget::pushDownEvent() {
    KeepAlive keep(this);
    deliver(this, TouchEventType::BEGAN, _touchEventCallback, _touchEventListener, _touchEventSelector);
}

void Widget::moveEvent() {
    KeepAlive keep(this);
    deliver(this, TouchEventType::MOVED, _touchEventCallback, _touchEventListener, _touchEventSelector);
}

void Widget::releaseUpEvent() {
    KeepAlive keep(this);
    deliver(this, TouchEventType::ENDED, _touchEventCallback, _touchEventListener, _touchEventSelector);
    // The click follows the ENDED delivery. The reference held above is essential here, because
    // the first callback may have dropped the last one and this line still reads a member.
    if (_clickEventListener) _clickEventListener(this);
}

void Widget::cancelUpEvent() {
    KeepAlive keep(this);
    deliver(this, TouchEventType::CANCELED, _touchEventCallback, _touchEventListener, _touchEventSelector);
}

void Widget::addTouchEventListener(const WidgetTouchCallback& callback) {
    _touchEventCallback = callback;
}
void Widget::addClickEventListener(const WidgetClickCallback& callback) {
    _clickEventListener = callback;
}
void Widget::addGenericEventListener(const WidgetEventCallback& callback) {
    _genericEventCallback = callback;
}

// ---- flip and scale ---------------------------------------------------------

void Widget::setScaleX(float scaleX) {
    // The mirror is stored as the sign of the node's scale and hidden by the getter: on a flipped
    // widget setScaleX(2) stores -2 and getScaleX returns 2.
    ProtectedNode::setScaleX(_flippedX ? -scaleX : scaleX);
}
float Widget::getScaleX() const {
    return _flippedX ? -ProtectedNode::getScaleX() : ProtectedNode::getScaleX();
}
void Widget::setScaleY(float scaleY) {
    ProtectedNode::setScaleY(_flippedY ? -scaleY : scaleY);
}
float Widget::getScaleY() const {
    return _flippedY ? -ProtectedNode::getScaleY() : ProtectedNode::getScaleY();
}
float Widget::getScale() const {
    // Reports the horizontal scale, even if the vertical one differs.
    return getScaleX();
}

void Widget::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
    setScaleZ(scale);
}

void Widget::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Widget::setFlippedX(bool flippedX) {
    // The scale has to be read under the old flag and written under the new one: 1.5 is read, the
    // flag turns on, and -1.5 is stored. With the flag changed first, both signs would cancel and
    // nothing would be mirrored.
    const float scale = getScaleX();
    _flippedX = flippedX;
    setScaleX(scale);
}

void Widget::setFlippedY(bool flippedY) {
    const float scale = getScaleY();
    _flippedY = flippedY;
    setScaleY(scale);
}

// ---- layout parameters ------------------------------------------------------

void Widget::setLayoutParameter(LayoutParameter* parameter) {
    if (!parameter) return;
    // One parameter is kept per layout type, so a second one of the same type replaces the first.
    // The type set last becomes the one that getLayoutParameter() looks up.
    _layoutParameterDictionary[static_cast<int>(parameter->getLayoutType())] = parameter;
    _layoutParameterType = parameter->getLayoutType();
}

LayoutParameter* Widget::getLayoutParameter() const {
    return getLayoutParameter(_layoutParameterType);
}

LayoutParameter* Widget::getLayoutParameter(LayoutParameter::Type type) const {
    auto it = _layoutParameterDictionary.find(static_cast<int>(type));
    return it == _layoutParameterDictionary.end() ? nullptr : it->second.get();
}

// ---- cloning ----------------------------------------------------------------

Widget* Widget::createCloneInstance() {
    return Widget::create();
}

Widget* Widget::clone() {
    // The virtual call lets a subclass supply an object of its own type; a null result ends the
    // cloning with null.
    Widget* copy = createCloneInstance();
    if (!copy) return nullptr;
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

void Widget::copyClonedWidgetChildren(Widget* model) {
    for (Node* child : model->getChildren()) {
        // Only children that are widgets are cloned; plain nodes under the model do not appear in
        // the copy.
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            if (Widget* copy = widget->clone()) addChild(copy);
        }
    }
}

void Widget::copySpecialProperties(Widget* /*model*/) {}

void Widget::copyProperties(Widget* widget) {
    setEnabled(widget->isEnabled());
    setVisible(widget->isVisible());
    // setEnabled has just set _bright to the enabled state, so the model's own value is copied
    // afterwards. This keeps a widget that is enabled but dimmed.
    _bright = widget->_bright;
    if (_bright) {
        _brightStyle = BrightStyle::NORMAL;
        onPressStateChangedToNormal();
    } else {
        onPressStateChangedToDisabled();
    }
    setTouchEnabled(widget->isTouchEnabled());
    setLocalZOrder(widget->getLocalZOrder());
    setTag(widget->getTag());
    setName(widget->getName());
    _actionTag = widget->_actionTag;
    _ignoreSize = widget->_ignoreSize;
    setContentSize(widget->getContentSize());
    // setContentSize has overwritten the custom size with the model's content size, so the model's
    // requested size is restored after it.
    _customSize = widget->_customSize;
    _sizeType = widget->_sizeType;
    _sizePercent = widget->_sizePercent;
    _positionType = widget->_positionType;
    _positionPercent = widget->_positionPercent;
    setPosition(widget->getPosition());
    setAnchorPoint(widget->getAnchorPoint());
    // The getters give the scale without the mirror sign, and the flips further down add it: a
    // flipped model storing -2 passes on 2, which setFlippedX turns back into -2.
    setScaleX(widget->getScaleX());
    setScaleY(widget->getScaleY());
    setRotation(widget->getRotation());
    setRotationSkewX(widget->getRotationSkewX());
    setRotationSkewY(widget->getRotationSkewY());
    setFlippedX(widget->isFlippedX());
    setFlippedY(widget->isFlippedY());
    setColor(widget->getColor());
    setOpacity(widget->getOpacity());
    _touchEventCallback = widget->_touchEventCallback;
    // The clone calls the same target object as its model, but passes itself as the sender.
    _touchEventListener = widget->_touchEventListener;
    _touchEventSelector = widget->_touchEventSelector;
    _clickEventListener = widget->_clickEventListener;
    _focused = widget->_focused;
    _focusEnabled = widget->_focusEnabled;
    _propagateTouchEvents = widget->_propagateTouchEvents;
    // Subclass fields are copied once the shared state above is in place, but before the layout
    // parameters.
    copySpecialProperties(widget);
    for (const auto& entry : widget->_layoutParameterDictionary) {
        // Parameters are cloned rather than shared between the two widgets.
        if (entry.second) setLayoutParameter(entry.second->clone());
    }
}

// ---- drawing helpers --------------------------------------------------------

void Widget::updateChildrenDisplayedRGBA() {
    setColor(getColor());
    setOpacity(getOpacity());
}

GLProgramState* Widget::getNormalGLProgramState() const {
    return GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
}

GLProgramState* Widget::getGrayGLProgramState() const {
    return GLProgramState::getOrCreateWithGLProgramName("ShaderUIGrayScale");
}

// ---- focus ------------------------------------------------------------------

void Widget::setFocused(bool focused) {
    // Changes the flag of this widget only; an exchange between two widgets goes through
    // dispatchFocusEvent.
    _focused = focused;
    if (focused) _focusedWidget = this;
}

Widget* Widget::getCurrentFocusedWidget() {
    return _focusedWidget;
}

void Widget::onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus) {
    if (widgetLostFocus) widgetLostFocus->_focused = false;
    if (widgetGetFocus) {
        widgetGetFocus->_focused = true;
        _focusedWidget = widgetGetFocus;
    }
}

void Widget::dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus) {
    // If the widget named as the loser does not hold the focus, the current holder takes its
    // place, which may be null. If loser and winner then turn out to be the same, nothing is sent.
    if (widgetLoseFocus && !widgetLoseFocus->isFocused()) widgetLoseFocus = _focusedWidget;
    if (widgetGetFocus == widgetLoseFocus) return;
    // The gaining widget's handler runs first. With the default handlers each call sets both
    // flags, so the second one repeats the first with the same result.
    if (widgetGetFocus && widgetGetFocus->onFocusChanged)
        widgetGetFocus->onFocusChanged(widgetLoseFocus, widgetGetFocus);
    if (widgetLoseFocus && widgetLoseFocus->onFocusChanged)
        widgetLoseFocus->onFocusChanged(widgetLoseFocus, widgetGetFocus);
    EventFocus event(widgetLoseFocus, widgetGetFocus);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

Widget* Widget::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    // A widget's own function goes first and its non-null answer is final; only on this path is
    // the focus event sent from here. Null falls through to the search by layouts.
    if (onNextFocusedWidget) {
        if (Widget* next = onNextFocusedWidget(direction)) {
            dispatchFocusEvent(this, next);
            return next;
        }
    }
    const bool currentIsLayout = dynamic_cast<Layout*>(current) != nullptr;
    if (!isFocused() && !currentIsLayout) return current;
    // A parent layout decides among its children. Without one, a current widget that is a layout
    // is asked to search itself, and otherwise the focus stays where it is.
    if (auto* parentLayout = dynamic_cast<Layout*>(getParent()))
        return parentLayout->findNextFocusedWidget(direction, current);
    if (currentIsLayout) return current->findNextFocusedWidget(direction, current);
    return current;
}

} // namespace ui
} // namespace gx
