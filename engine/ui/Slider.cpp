/*
 * Runs a slider made of a bar, a progress bar and a ball node that carries three sprites. Loading
 * a bar image or resizing the widget only marks the bars dirty; adaptRenderers later fits them to
 * the content size and records the bar length. A touch is converted to a percent along that
 * length, setPercent moves the ball and trims the progress bar, and percentChangedEvent then tells
 * the listeners. Both layout passes end in setPercent, so the ball and the progress bar follow a
 * change of size as well as a change of value.
 */
#include "engine/ui/Slider.h"

#include <new>

#include "engine/base/ObjectFactory.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/events/Touch.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/Scale9Sprite.h"

namespace gx {
namespace ui {

// Returns the base type Ref so that its address fits the creator stored in kSliderType.
Ref* Slider::createInstance() {
    return Slider::create();
}

namespace {
// Makes the class known to the object factory by its name.
const ObjectFactory::TInfo kSliderType("Slider", &Slider::createInstance);
} // namespace

namespace {
// For the bars, a new image means initialising the whole Scale9Sprite again, so settings such as
// the anchor have to be applied again afterwards.
void loadSliderPart(Scale9Sprite* renderer, const std::string& name, Widget::TextureResType type) {
    switch (type) {
    case Widget::TextureResType::IMAGE_FILE:
        (void)renderer->initWithFile(name);
        break;
    case Widget::TextureResType::SPRITE_FRAME:
        (void)renderer->initWithSpriteFrameName(name);
        break;
    }
}

// The ball sprites keep their identity and merely swap texture or frame. The shared name lets the
// load methods treat bars and balls alike.
void loadSliderPart(Sprite* renderer, const std::string& name, Widget::TextureResType type) {
    switch (type) {
    case Widget::TextureResType::IMAGE_FILE:
        renderer->setTexture(name);
        break;
    case Widget::TextureResType::SPRITE_FRAME:
        renderer->setSpriteFrame(name);
        break;
    }
}
} // namespace

Slider::Slider() {
    setTouchEnabled(true);
}

// The part pointers do not own anything; the parts are held by the node tree they were added to.
Slider::~Slider() = default;

Slider* Slider::create() {
    Slider* slider = new (std::nothrow) Slider();
    // A failed allocation gives null, and the short-circuit keeps init from being called on it.
    // Either failure ends in a null result.
    return autoreleasedOrNull(slider, slider && slider->init());
}

Slider* Slider::create(const std::string& barTextureName, const std::string& normalBallTextureName,
                       TextureResType resType) {
    Slider* slider = new (std::nothrow) Slider();
    // The load calls below use the renderers, so a failed init has to leave before them.
    if (!autoreleasedOrNull(slider, slider && slider->init())) return nullptr;
    slider->loadBarTexture(barTextureName, resType);
    slider->loadBallTextureNormal(normalBallTextureName, resType);
    return slider;
}

bool Slider::init() {
    return Widget::init();
}

std::string Slider::getDescription() const {
    return "Slider";
}

// Creates each part once. Later loads change the images inside these same nodes, so the pointers
// handed out by the getters keep their value.
void Slider::initRenderer() {
    _barRenderer = Scale9Sprite::create();
    _progressBarRenderer = Scale9Sprite::create();
    // A Scale9Sprite starts with slicing on but the slider starts with it off, so both bars are
    // switched to match _scale9Enabled.
    _barRenderer->setScale9Enabled(false);
    _progressBarRenderer->setScale9Enabled(false);
    // Anchored at the middle of its left edge, the progress bar stays fixed at x = 0 and grows to
    // the right.
    _progressBarRenderer->setAnchorPoint(Vec2(0.f, 0.5f));
    // Both bars share order -2, with the progress bar added second. The ball gets -1 further down,
    // so it is drawn over both.
    addProtectedChild(_barRenderer, -2, -1);
    addProtectedChild(_progressBarRenderer, -2, -1);

    _ballNormalRenderer = Sprite::create();
    _ballPressedRenderer = Sprite::create();
    _ballPressedRenderer->setVisible(false);
    _ballDisabledRenderer = Sprite::create();
    _ballDisabledRenderer->setVisible(false);
    // One parent for the three sprites lets setPercent move a single node, whichever image is
    // showing.
    _ballRenderer = Node::create();
    _ballRenderer->addChild(_ballNormalRenderer);
    _ballRenderer->addChild(_ballPressedRenderer);
    _ballRenderer->addChild(_ballDisabledRenderer);
    // Without cascading on this middle node, colour and opacity set on the slider would stop here
    // and not reach the ball sprites.
    _ballRenderer->setCascadeColorEnabled(true);
    _ballRenderer->setCascadeOpacityEnabled(true);
    addProtectedChild(_ballRenderer, -1, -1);
}

void Slider::loadBarTexture(const std::string& fileName, TextureResType resType) {
    // An empty name keeps the current image and its recorded type.
    if (fileName.empty()) return;
    _barTexType = resType;
    loadSliderPart(_barRenderer, fileName, resType);
    // The new image has to take on the colour and opacity the widget already shows.
    updateChildrenDisplayedRGBA();
    _barRendererAdaptDirty = true;
    // The progress bar is fitted to the content size, which a new bar image can change, so it
    // needs a new layout too.
    _progressBarRendererDirty = true;
    updateContentSizeWithTextureSize(_barRenderer->getContentSize());
    // The natural size of the image, used later as the divisor when the unsliced bar is scaled to
    // the widget.
    _barTextureSize = _barRenderer->getContentSize();
}

// Unlike the bar image, the progress image does not influence the size of the widget.
void Slider::loadProgressBarTexture(const std::string& fileName, TextureResType resType) {
    if (fileName.empty()) return;
    _progressBarTexType = resType;
    loadSliderPart(_progressBarRenderer, fileName, resType);
    updateChildrenDisplayedRGBA();
    _progressBarRenderer->setAnchorPoint(Vec2(0.f, 0.5f));
    // The full width has to be recorded now, because setPercent later narrows the sprite's texture
    // rectangle.
    _progressBarTextureSize = _progressBarRenderer->getContentSize();
    _progressBarRendererDirty = true;
}

void Slider::loadBallTextureNormal(const std::string& normal, TextureResType resType) {
    if (normal.empty()) return;
    _ballNTexType = resType;
    loadSliderPart(_ballNormalRenderer, normal, resType);
    updateChildrenDisplayedRGBA();
}

void Slider::loadBallTexturePressed(const std::string& pressed, TextureResType resType) {
    if (pressed.empty()) return;
    _ballPTexType = resType;
    loadSliderPart(_ballPressedRenderer, pressed, resType);
    updateChildrenDisplayedRGBA();
    // From now on the pressed state shows this image; until then it enlarges the normal ball.
    _isSliderBallPressedTextureLoaded = true;
}

void Slider::loadBallTextureDisabled(const std::string& disabled, TextureResType resType) {
    if (disabled.empty()) return;
    _ballDTexType = resType;
    loadSliderPart(_ballDisabledRenderer, disabled, resType);
    updateChildrenDisplayedRGBA();
    // From now on the disabled state shows this image; until then it greys the normal ball.
    _isSliderBallDisabledTexturedLoaded = true;
}

void Slider::setScale9Enabled(bool enabled) {
    if (_scale9Enabled == enabled) return;
    // Must be set before the ignoreContentAdaptWithSize calls below, as that method consults it.
    _scale9Enabled = enabled;
    _barRenderer->setScale9Enabled(enabled);
    _progressBarRenderer->setScale9Enabled(enabled);
    if (_scale9Enabled) {
        // The next call overwrites _prevIgnoreSize with false, so the old setting is saved first
        // and put back for the time slicing is turned off again.
        const bool ignoreBefore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    // The inset setters reach the renderers only while slicing is on, so insets stored earlier are
    // sent again here.
    setCapInsetsBarRenderer(_capInsetsBarRenderer);
    setCapInsetsProgressBarRenderer(_capInsetsProgressBarRenderer);
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
}

void Slider::ignoreContentAdaptWithSize(bool ignore) {
    // Slicing needs a size chosen from outside, so while it is on a request for true is dropped
    // and not remembered. A request for false passes in both modes.
    if (!_scale9Enabled || !ignore) {
        Widget::ignoreContentAdaptWithSize(ignore);
        _prevIgnoreSize = ignore;
    }
}

void Slider::setCapInsetsBarRenderer(const Rect& capInsets) {
    // Insets are stored in restricted form even while slicing is off, ready for setScale9Enabled
    // to send.
    _capInsetsBarRenderer = WidgetUtils::restrictCapInsetRect(capInsets, _barRenderer->getContentSize());
    if (_scale9Enabled) _barRenderer->setCapInsets(_capInsetsBarRenderer);
}

void Slider::setCapInsetsProgressBarRenderer(const Rect& capInsets) {
    _capInsetsProgressBarRenderer =
        WidgetUtils::restrictCapInsetRect(capInsets, _progressBarRenderer->getContentSize());
    if (_scale9Enabled) _progressBarRenderer->setCapInsets(_capInsetsProgressBarRenderer);
}

// Clamps the value to 0.._maxPercent and lays out the ball and progress bar. It does not notify
// listeners; the touch handlers do that themselves.
void Slider::setPercent(int percent) {
    if (percent > _maxPercent) percent = _maxPercent;
    if (percent < 0) percent = 0;
    _percent = percent;
    // Dividing as integers would give 0 for every value below the maximum. setMaxPercent keeps the
    // divisor at 1 or more.
    const float ratio = static_cast<float>(static_cast<double>(percent) / static_cast<double>(_maxPercent));
    // With a bar length of 200, 25 of 100 gives a ratio of 0.25 and puts the ball at x = 50.
    const float distance = _barLength * ratio;
    _ballRenderer->setPosition(Vec2(distance, _contentSize.height / 2.f));
    if (_scale9Enabled) {
        // When sliced, the bar is resized rather than cropped, so its end caps stay whole.
        _progressBarRenderer->setPreferredSize(Size(distance, _contentSize.height));
    } else if (Sprite* sprite = _progressBarRenderer->getSprite()) {
        Rect rect = sprite->getTextureRect();
        // Crops the image instead of squeezing it. A 160 wide texture at 25 of 100 shows its left
        // 40; stretched to a 200 wide widget by a scale of 1.25 that covers 50, the same x as the
        // ball.
        rect.size.width = _progressBarTextureSize.width * ratio;
        sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
    }
}

// Needs a laid out slider, since _barLength is the divisor. The result is not clamped: x = 250 on
// a bar of 200 gives 125, which setPercent then cuts to 100.
float Slider::getPercentAtPoint(const Vec2& worldPoint) const {
    Vec3 hitPoint;
    // The base version is named explicitly because the override below tests the ball alone and
    // does not fill in a hit point.
    Widget::hitTest(worldPoint, _hittedByCamera, &hitPoint);
    return (hitPoint.x / _barLength) * static_cast<float>(_maxPercent);
}

bool Slider::hitTest(const Vec2& point, const Camera* camera, Vec3* /*hitPoint*/) const {
    // The normal ball's size defines the touch area even while the pressed or disabled image is
    // showing. Its own transform is used, so position and zoom count.
    const Rect rect(0, 0, _ballNormalRenderer->getContentSize().width, _ballNormalRenderer->getContentSize().height);
    return isScreenPointInRect(point, camera, _ballNormalRenderer->getWorldToNodeTransform(), rect, nullptr);
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    // The base handler has to run first, because _hitted and the start position are read right
    // after it.
    const bool pass = Widget::onTouchBegan(touch, event);
    if (_hitted) {
        // The cast drops the fraction, so 37.9 becomes 37. The value is set before the event goes
        // out, so a listener already reads the new percent.
        setPercent(static_cast<int>(getPercentAtPoint(_touchBeganPosition)));
        percentChangedEvent(EventType::BALL_PRESSED);
    }
    return pass;
}

// Does not pass the move on to the base class, and sends an event for each move even if the whole
// percent stayed the same.
void Slider::onTouchMoved(Touch* touch, Event* /*event*/) {
    _touchMovePosition = touch->getLocation();
    setPercent(static_cast<int>(getPercentAtPoint(_touchMovePosition)));
    percentChangedEvent(EventType::PERCENT_CHANGED);
}

void Slider::onTouchEnded(Touch* touch, Event* event) {
    // The percent keeps the value of the last move; the release point is not measured.
    Widget::onTouchEnded(touch, event);
    percentChangedEvent(EventType::BALL_RELEASED);
}

void Slider::onTouchCancelled(Touch* touch, Event* event) {
    Widget::onTouchCancelled(touch, event);
    percentChangedEvent(EventType::BALL_CANCELED);
}

void Slider::percentChangedEvent(EventType event) {
    // A callback may drop the last outside reference to the slider. This extra one keeps it alive
    // until the remaining callbacks have run.
    retain();
    // The selector and the generic callback get 0 for every event type; _eventCallback alone
    // learns which event it was.
    if (_sliderEventListener && _sliderEventSelector) (_sliderEventListener->*_sliderEventSelector)(this, 0);
    if (_eventCallback) _eventCallback(this, event);
    if (_genericEventCallback) _genericEventCallback(this, 0);
    release();
}

// Marks the bars only; the fitting itself waits for adaptRenderers.
void Slider::onSizeChanged() {
    Widget::onSizeChanged();
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
}

void Slider::adaptRenderers() {
    // The bar goes first because it sets _barLength, which setPercent needs when the progress bar
    // is laid out.
    if (_barRendererAdaptDirty) {
        barRendererScaleChangedWithSize();
        _barRendererAdaptDirty = false;
    }
    if (_progressBarRendererDirty) {
        progressBarRendererScaleChangedWithSize();
        _progressBarRendererDirty = false;
    }
}

Size Slider::getVirtualRendererSize() const {
    return _barRenderer->getContentSize();
}

Node* Slider::getVirtualRenderer() {
    return _barRenderer;
}

// Fits the bar by resizing it when sliced or unified and by scaling it otherwise. An unsliced 100
// x 20 image in a 200 x 20 widget gets scales 2 and 1.
void Slider::barRendererScaleChangedWithSize() {
    _barLength = _contentSize.width;
    if (_unifySize) {
        _barRenderer->setPreferredSize(_contentSize);
    } else if (_ignoreSize) {
        _barRenderer->setScale(1.0f);
    } else if (_scale9Enabled) {
        _barRenderer->setPreferredSize(_contentSize);
        _barRenderer->setScale(1.0f);
    } else if (_barTextureSize.width <= 0 || _barTextureSize.height <= 0) {
        _barRenderer->setScale(1.0f);
    } else {
        _barRenderer->setScaleX(_contentSize.width / _barTextureSize.width);
        _barRenderer->setScaleY(_contentSize.height / _barTextureSize.height);
    }
    _barRenderer->setPosition(Vec2(_contentSize.width / 2.f, _contentSize.height / 2.f));
    // The ball position depends on the bar length just stored, so the current percent is applied
    // again.
    setPercent(_percent);
}

void Slider::progressBarRendererScaleChangedWithSize() {
    const bool textureMissing = _progressBarTextureSize.width <= 0 || _progressBarTextureSize.height <= 0;
    if (_unifySize) {
        _progressBarRenderer->setPreferredSize(_contentSize);
    } else if (_ignoreSize) {
        // Even when the widget takes its size from the bar image, the progress image may differ in
        // size and is scaled to match.
        if (!_scale9Enabled) {
            if (textureMissing) {
                _progressBarRenderer->setScale(1.0f);
                return;
            }
            _progressBarRenderer->setScaleX(_contentSize.width / _progressBarTextureSize.width);
            _progressBarRenderer->setScaleY(_contentSize.height / _progressBarTextureSize.height);
        }
    } else if (_scale9Enabled) {
        _progressBarRenderer->setPreferredSize(_contentSize);
        _progressBarRenderer->setScale(1.0f);
    } else {
        if (textureMissing) {
            _progressBarRenderer->setScale(1.0f);
            return;
        }
        _progressBarRenderer->setScaleX(_contentSize.width / _progressBarTextureSize.width);
        _progressBarRenderer->setScaleY(_contentSize.height / _progressBarTextureSize.height);
    }
    _progressBarRenderer->setPosition(Vec2(0.f, _contentSize.height / 2.f));
    // The sizes set above are for a full bar; this cuts the progress bar back to the current
    // percent.
    setPercent(_percent);
}

void Slider::onPressStateChangedToNormal() {
    _ballNormalRenderer->setVisible(true);
    _ballPressedRenderer->setVisible(false);
    _ballDisabledRenderer->setVisible(false);
    _ballNormalRenderer->setGLProgramState(getNormalGLProgramState());
    // Undoes the enlargement that a press without its own image leaves on the ball.
    _ballNormalRenderer->setScale(_sliderBallNormalTextureScaleX, _sliderBallNormalTextureScaleY);
}

void Slider::onPressStateChangedToPressed() {
    // Takes off the grey program that the disabled state may have set.
    _ballNormalRenderer->setGLProgramState(getNormalGLProgramState());
    if (!_isSliderBallPressedTextureLoaded) {
        // With the default scale of 1 and zoom of 0.1, the ball grows to 1.1 times its size.
        _ballNormalRenderer->setScale(_sliderBallNormalTextureScaleX + _zoomScale,
                                      _sliderBallNormalTextureScaleY + _zoomScale);
    } else {
        _ballNormalRenderer->setVisible(false);
        _ballPressedRenderer->setVisible(true);
        _ballDisabledRenderer->setVisible(false);
    }
}

void Slider::onPressStateChangedToDisabled() {
    if (!_isSliderBallDisabledTexturedLoaded) {
        _ballNormalRenderer->setGLProgramState(getGrayGLProgramState());
    } else {
        _ballNormalRenderer->setVisible(false);
        _ballDisabledRenderer->setVisible(true);
    }
    _ballNormalRenderer->setScale(_sliderBallNormalTextureScaleX, _sliderBallNormalTextureScaleY);
    _ballPressedRenderer->setVisible(false);
}

Widget* Slider::createCloneInstance() {
    return Slider::create();
}

void Slider::copySpecialProperties(Widget* widget) {
    // A widget of another type gives null here and nothing is copied.
    auto* slider = dynamic_cast<Slider*>(widget);
    if (!slider) return;
    _prevIgnoreSize = slider->_prevIgnoreSize;
    setScale9Enabled(slider->_scale9Enabled);
    // Images are copied through the sprite frames in use, not by loading names again. A bar
    // without a sprite is skipped, and the steps after the copy mirror loadBarTexture.
    if (Sprite* bar = slider->_barRenderer->getSprite()) {
        (void)_barRenderer->initWithSpriteFrame(bar->getSpriteFrame());
        updateChildrenDisplayedRGBA();
        _barRendererAdaptDirty = true;
        _progressBarRendererDirty = true;
        updateContentSizeWithTextureSize(_barRenderer->getContentSize());
        _barTextureSize = _barRenderer->getContentSize();
    }
    if (Sprite* progress = slider->_progressBarRenderer->getSprite()) {
        (void)_progressBarRenderer->initWithSpriteFrame(progress->getSpriteFrame());
        updateChildrenDisplayedRGBA();
        // Initialising the renderer again can change its anchor, so the left edge is fixed once
        // more.
        _progressBarRenderer->setAnchorPoint(Vec2(0.f, 0.5f));
        _progressBarTextureSize = _progressBarRenderer->getContentSize();
        _progressBarRendererDirty = true;
    }
    _ballNormalRenderer->setSpriteFrame(slider->_ballNormalRenderer->getSpriteFrame());
    updateChildrenDisplayedRGBA();
    _ballPressedRenderer->setSpriteFrame(slider->_ballPressedRenderer->getSpriteFrame());
    updateChildrenDisplayedRGBA();
    _ballDisabledRenderer->setSpriteFrame(slider->_ballDisabledRenderer->getSpriteFrame());
    updateChildrenDisplayedRGBA();
    setPercent(slider->getPercent());
    _maxPercent = slider->_maxPercent;
    _isSliderBallPressedTextureLoaded = slider->_isSliderBallPressedTextureLoaded;
    _isSliderBallDisabledTexturedLoaded = slider->_isSliderBallDisabledTexturedLoaded;
    // The copy reports to the same listeners as the model.
    _sliderEventListener = slider->_sliderEventListener;
    _sliderEventSelector = slider->_sliderEventSelector;
    _eventCallback = slider->_eventCallback;
    _genericEventCallback = slider->_genericEventCallback;
}

} // namespace ui
} // namespace gx
