/*
 * Draws a check control from five sprites: the plain and pressed backgrounds, the cross, and
 * disabled forms of background and cross. AbstractCheckButton loads, fits and switches them, while
 * CheckBox adds the toggle at the end of a touch and the notices to listeners. Loading an image or
 * changing the size only marks sprites dirty, and adaptRenderers does the fitting. The scale found
 * for the plain background is stored, and the press handlers use it as the common baseline for
 * background and cross.
 */
#include "engine/ui/CheckBox.h"

#include <new>

#include "engine/base/ObjectFactory.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace gx {
namespace ui {

Ref* CheckBox::createInstance() {
    return CheckBox::create();
}

namespace {
// Makes the class known to the object factory by its name.
const ObjectFactory::TInfo kCheckBoxType("CheckBox", &CheckBox::createInstance);
} // namespace

namespace {
// Both setters take a string, so the type alone decides whether the name is used as a texture file
// or as a sprite frame.
void loadCheckBoxPart(Sprite* sprite, const std::string& name, Widget::TextureResType type) {
    switch (type) {
    case Widget::TextureResType::IMAGE_FILE:
        sprite->setTexture(name);
        break;
    case Widget::TextureResType::SPRITE_FRAME:
        sprite->setSpriteFrame(name);
        break;
    }
}
} // namespace

AbstractCheckButton::AbstractCheckButton() = default;
AbstractCheckButton::~AbstractCheckButton() = default;

bool AbstractCheckButton::init() {
    if (!Widget::init()) return false;
    setSelected(false);
    return true;
}

bool AbstractCheckButton::init(const std::string& background, const std::string& backgroundSelected,
                               const std::string& cross, const std::string& backgroundDisabled,
                               const std::string& frontCrossDisabled, TextureResType texType) {
    // A virtual call, so a subclass that overrides the plain init() has its version run before any
    // image is loaded.
    if (!init()) return false;
    loadTextures(background, backgroundSelected, cross, backgroundDisabled, frontCrossDisabled, texType);
    return true;
}

// Makes all five sprites up front, with or without images for them. The loaders and state handlers
// use the pointers unchecked, so this must run first.
void AbstractCheckButton::initRenderer() {
    _backgroundBoxRenderer = Sprite::create();
    _backgroundSelectedBoxRenderer = Sprite::create();
    _frontCrossRenderer = Sprite::create();
    _backgroundBoxDisabledRenderer = Sprite::create();
    _frontCrossDisabledRenderer = Sprite::create();
    // The sprites share one z-order, so the order of adding decides what lies on top: each cross
    // is added after its background.
    addProtectedChild(_backgroundBoxRenderer, -1, -1);
    addProtectedChild(_backgroundSelectedBoxRenderer, -1, -1);
    addProtectedChild(_frontCrossRenderer, -1, -1);
    addProtectedChild(_backgroundBoxDisabledRenderer, -1, -1);
    addProtectedChild(_frontCrossDisabledRenderer, -1, -1);
}

// Empty names are skipped, so images can be left out. Without a pressed background the press zooms
// instead, and without the full disabled pair the disabled state uses the grey shader.
void AbstractCheckButton::loadTextures(const std::string& background, const std::string& backgroundSelected,
                                       const std::string& cross, const std::string& backgroundDisabled,
                                       const std::string& frontCrossDisabled, TextureResType texType) {
    loadTextureBackground(background, texType);
    loadTextureBackgroundSelected(backgroundSelected, texType);
    loadTextureFrontCross(cross, texType);
    loadTextureBackgroundDisabled(backgroundDisabled, texType);
    loadTextureFrontCrossDisabled(frontCrossDisabled, texType);
}

void AbstractCheckButton::loadTextureBackground(const std::string& background, TextureResType type) {
    if (background.empty()) return;
    _backgroundTexType = type;
    loadCheckBoxPart(_backgroundBoxRenderer, background, type);
    updateChildrenDisplayedRGBA();
    // The plain background is the one image that offers its size to the widget; the others are
    // fitted to whatever size results.
    updateContentSizeWithTextureSize(_backgroundBoxRenderer->getContentSize());
    _backgroundBoxRendererAdaptDirty = true;
}

void AbstractCheckButton::loadTextureBackground(SpriteFrame* frame) {
    if (!frame) return;
    _backgroundBoxRenderer->setSpriteFrame(frame);
    updateChildrenDisplayedRGBA();
    updateContentSizeWithTextureSize(_backgroundBoxRenderer->getContentSize());
    _backgroundBoxRendererAdaptDirty = true;
}

void AbstractCheckButton::loadTextureBackgroundSelected(const std::string& name, TextureResType type) {
    if (name.empty()) return;
    _backgroundSelectedTexType = type;
    // Makes a press swap to this sprite instead of enlarging the plain background and cross.
    _isBackgroundSelectedTextureLoaded = true;
    loadCheckBoxPart(_backgroundSelectedBoxRenderer, name, type);
    updateChildrenDisplayedRGBA();
    _backgroundSelectedBoxRendererAdaptDirty = true;
}

// There is no loaded flag for the cross, because no handler chooses a fallback by its absence.
void AbstractCheckButton::loadTextureFrontCross(const std::string& name, TextureResType type) {
    if (name.empty()) return;
    _frontCrossTexType = type;
    loadCheckBoxPart(_frontCrossRenderer, name, type);
    updateChildrenDisplayedRGBA();
    _frontCrossRendererAdaptDirty = true;
}

void AbstractCheckButton::loadTextureBackgroundDisabled(const std::string& name, TextureResType type) {
    if (name.empty()) return;
    _backgroundDisabledTexType = type;
    // Has an effect only together with _isFrontCrossDisabledTextureLoaded: the disabled handler
    // needs both images before it gives up the grey look.
    _isBackgroundDisabledTextureLoaded = true;
    loadCheckBoxPart(_backgroundBoxDisabledRenderer, name, type);
    updateChildrenDisplayedRGBA();
    _backgroundBoxDisabledRendererAdaptDirty = true;
}

void AbstractCheckButton::loadTextureFrontCrossDisabled(const std::string& name, TextureResType type) {
    if (name.empty()) return;
    _frontCrossDisabledTexType = type;
    _isFrontCrossDisabledTextureLoaded = true;
    loadCheckBoxPart(_frontCrossDisabledRenderer, name, type);
    updateChildrenDisplayedRGBA();
    _frontCrossDisabledRendererAdaptDirty = true;
}

// Changes the state without telling anyone. Listeners are called from onTouchEnded, so code can
// set the box, even from within a callback, without setting off another event.
void AbstractCheckButton::setSelected(bool selected) {
    if (selected == _isSelected) return;
    _isSelected = selected;
    _frontCrossRenderer->setVisible(_isSelected);
}

void AbstractCheckButton::onPressStateChangedToNormal() {
    _backgroundBoxRenderer->setVisible(true);
    _backgroundSelectedBoxRenderer->setVisible(false);
    _backgroundBoxDisabledRenderer->setVisible(false);
    _frontCrossDisabledRenderer->setVisible(false);
    // The disabled state may have left the grey shader on these two sprites, so the normal one is
    // put back.
    _backgroundBoxRenderer->setGLProgramState(getNormalGLProgramState());
    _frontCrossRenderer->setGLProgramState(getNormalGLProgramState());
    // Undoes the zoom of a press. The cross takes the background's scale here because the press
    // handler zooms both from that value.
    _backgroundBoxRenderer->setScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
    _frontCrossRenderer->setScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
    if (_isSelected) {
        _frontCrossRenderer->setVisible(true);
        // The cross has just been given the background's scale, which suits it only if both images
        // are the same size. In a box 80 wide, a background 40 wide has scale 2 but a cross 20
        // wide needs 4, so it is marked to be fitted by its own size.
        _frontCrossRendererAdaptDirty = true;
    }
}

void AbstractCheckButton::onPressStateChangedToPressed() {
    _backgroundBoxRenderer->setGLProgramState(getNormalGLProgramState());
    _frontCrossRenderer->setGLProgramState(getNormalGLProgramState());
    // Without a pressed background both sprites grow by the same added amount, so the cross keeps
    // pace with the box. With one, only the background is swapped and no scale changes.
    if (!_isBackgroundSelectedTextureLoaded) {
        _backgroundBoxRenderer->setScale(_backgroundTextureScaleX + _zoomScale, _backgroundTextureScaleY + _zoomScale);
        _frontCrossRenderer->setScale(_backgroundTextureScaleX + _zoomScale, _backgroundTextureScaleY + _zoomScale);
    } else {
        _backgroundBoxRenderer->setVisible(false);
        _backgroundSelectedBoxRenderer->setVisible(true);
        _backgroundBoxDisabledRenderer->setVisible(false);
        _frontCrossDisabledRenderer->setVisible(false);
    }
}

void AbstractCheckButton::onPressStateChangedToDisabled() {
    // Both disabled images are needed. If only one is loaded, the plain sprites still get the grey
    // shader, so the background does not switch without a matching cross.
    if (!_isBackgroundDisabledTextureLoaded || !_isFrontCrossDisabledTextureLoaded) {
        _backgroundBoxRenderer->setGLProgramState(getGrayGLProgramState());
        _frontCrossRenderer->setGLProgramState(getGrayGLProgramState());
    } else {
        _backgroundBoxRenderer->setVisible(false);
        _backgroundBoxDisabledRenderer->setVisible(true);
    }
    _backgroundSelectedBoxRenderer->setVisible(false);
    _frontCrossRenderer->setVisible(false);
    // Disabling can come in mid-press, so any zoom is taken off here.
    _backgroundBoxRenderer->setScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
    _frontCrossRenderer->setScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
    if (_isSelected) {
        // The disabled cross stands for the checked state, so it appears only when the box is
        // selected, and it is marked for a fresh fit.
        _frontCrossDisabledRenderer->setVisible(true);
        _frontCrossDisabledRendererAdaptDirty = true;
    }
}

// Every fit depends on the content size, so all five go stale together.
void AbstractCheckButton::onSizeChanged() {
    Widget::onSizeChanged();
    _backgroundBoxRendererAdaptDirty = true;
    _backgroundSelectedBoxRendererAdaptDirty = true;
    _frontCrossRendererAdaptDirty = true;
    _backgroundBoxDisabledRendererAdaptDirty = true;
    _frontCrossDisabledRendererAdaptDirty = true;
}

// Fits one sprite to the box and centres it. When the widget follows its image size, the scale is
// 1; otherwise each axis is stretched on its own, so a 40x30 image in a 60x60 box gets 1.5 and
// 2.0. Pass store as true only for the plain background, whose scale is the baseline of the press
// handlers.
void AbstractCheckButton::fitSprite(Sprite* sprite, bool store) {
    if (_ignoreSize) {
        sprite->setScale(1.0f);
        if (store) _backgroundTextureScaleX = _backgroundTextureScaleY = 1.0f;
    } else {
        const Size textureSize = sprite->getContentSize();
        // A sprite that has no image yet would cause a division by zero. It gets scale 1 and keeps
        // its present position.
        if (textureSize.width <= 0 || textureSize.height <= 0) {
            sprite->setScale(1.0f);
            if (store) _backgroundTextureScaleX = _backgroundTextureScaleY = 1.0f;
            return;
        }
        const float scaleX = _contentSize.width / textureSize.width;
        const float scaleY = _contentSize.height / textureSize.height;
        if (store) {
            _backgroundTextureScaleX = scaleX;
            _backgroundTextureScaleY = scaleY;
        }
        sprite->setScaleX(scaleX);
        sprite->setScaleY(scaleY);
    }
    sprite->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
}

// A flag is cleared once its sprite is fitted, so each change costs one fit however often this is
// called.
void AbstractCheckButton::adaptRenderers() {
    if (_backgroundBoxRendererAdaptDirty) {
        fitSprite(_backgroundBoxRenderer, true);
        _backgroundBoxRendererAdaptDirty = false;
    }
    if (_backgroundSelectedBoxRendererAdaptDirty) {
        fitSprite(_backgroundSelectedBoxRenderer, false);
        _backgroundSelectedBoxRendererAdaptDirty = false;
    }
    if (_frontCrossRendererAdaptDirty) {
        fitSprite(_frontCrossRenderer, false);
        _frontCrossRendererAdaptDirty = false;
    }
    if (_backgroundBoxDisabledRendererAdaptDirty) {
        fitSprite(_backgroundBoxDisabledRenderer, false);
        _backgroundBoxDisabledRendererAdaptDirty = false;
    }
    if (_frontCrossDisabledRendererAdaptDirty) {
        fitSprite(_frontCrossDisabledRenderer, false);
        _frontCrossDisabledRendererAdaptDirty = false;
    }
}

// Measured from the plain background, unscaled, so the reported size does not change with the
// pressed or disabled state.
Size AbstractCheckButton::getVirtualRendererSize() const {
    return _backgroundBoxRenderer->getContentSize();
}

// Returns the plain background in every state, even while another sprite is the one being shown.
Node* AbstractCheckButton::getVirtualRenderer() {
    return _backgroundBoxRenderer;
}

// The argument is the source; one of another type leaves this object unchanged. Only the plain
// background goes through its loader, because it alone affects the widget's size.
void AbstractCheckButton::copySpecialProperties(Widget* widget) {
    auto* button = dynamic_cast<AbstractCheckButton*>(widget);
    if (!button) return;
    loadTextureBackground(button->_backgroundBoxRenderer->getSpriteFrame());
    // Sets the frame and the dirty mark but no loaded flag, which is why the three flags are
    // copied by hand further down.
    auto copyFrame = [this](Sprite* into, Sprite* from, bool& dirty) {
        into->setSpriteFrame(from->getSpriteFrame());
        updateChildrenDisplayedRGBA();
        dirty = true;
    };
    copyFrame(_backgroundSelectedBoxRenderer, button->_backgroundSelectedBoxRenderer,
              _backgroundSelectedBoxRendererAdaptDirty);
    copyFrame(_frontCrossRenderer, button->_frontCrossRenderer, _frontCrossRendererAdaptDirty);
    copyFrame(_backgroundBoxDisabledRenderer, button->_backgroundBoxDisabledRenderer,
              _backgroundBoxDisabledRendererAdaptDirty);
    copyFrame(_frontCrossDisabledRenderer, button->_frontCrossDisabledRenderer, _frontCrossDisabledRendererAdaptDirty);
    setSelected(button->_isSelected);
    _zoomScale = button->_zoomScale;
    // Copied so that a state change arriving before the next fit already has a usable baseline.
    _backgroundTextureScaleX = button->_backgroundTextureScaleX;
    _backgroundTextureScaleY = button->_backgroundTextureScaleY;
    _isBackgroundSelectedTextureLoaded = button->_isBackgroundSelectedTextureLoaded;
    _isBackgroundDisabledTextureLoaded = button->_isBackgroundDisabledTextureLoaded;
    _isFrontCrossDisabledTextureLoaded = button->_isFrontCrossDisabledTextureLoaded;
}

// ---- CheckBox ---------------------------------------------------------------

CheckBox::CheckBox() {
    // Set in the constructor, so each create() overload yields a box that takes touches.
    setTouchEnabled(true);
}
CheckBox::~CheckBox() = default;

CheckBox* CheckBox::create() {
    CheckBox* box = new (std::nothrow) CheckBox();
    // The qualified name picks the base version outright, without virtual dispatch; the && skips
    // it when the allocation gave null.
    return autoreleasedOrNull(box, box && box->AbstractCheckButton::init());
}

// The two-image form. The empty names are skipped by the loaders, so this box zooms when pressed
// and turns grey when disabled.
CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType texType) {
    return create(background, "", cross, "", "", texType);
}

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& frontCrossDisabled, TextureResType texType) {
    CheckBox* box = new (std::nothrow) CheckBox();
    return autoreleasedOrNull(
        box, box && box->init(background, backgroundSelected, cross, backgroundDisabled, frontCrossDisabled, texType));
}

std::string CheckBox::getDescription() const {
    return "CheckBox";
}

void CheckBox::onTouchEnded(Touch* touch, Event* event) {
    // The state is flipped before the base handler runs, so whatever that handler sets off sees
    // the new value. The selection event follows last, with the value then in force.
    setSelected(!_isSelected);
    AbstractCheckButton::onTouchEnded(touch, event);
    dispatchSelectChangedEvent(_isSelected);
}

// Tells each registered receiver in turn, first the typed callback, then the generic one, then the
// listener and selector pair. They do not exclude one another, so a box with all three set reports
// the same change three times.
void CheckBox::dispatchSelectChangedEvent(bool selected) {
    const EventType event = selected ? EventType::SELECTED : EventType::UNSELECTED;
    // A callback may drop the last reference to this box, for instance by removing it from its
    // parent. The extra reference keeps the object alive for the checks that follow, and release()
    // must stay last because it may destroy it.
    retain();
    if (_checkBoxEventCallback) _checkBoxEventCallback(this, event);
    if (_genericEventCallback) _genericEventCallback(this, static_cast<int>(event));
    // Calling through the member pointer needs both an object and a method, so a half-set pair is
    // skipped.
    if (_checkBoxEventListener && _checkBoxEventSelector)
        (_checkBoxEventListener->*_checkBoxEventSelector)(this, static_cast<int>(event));
    release();
}

Widget* CheckBox::createCloneInstance() {
    return CheckBox::create();
}

void CheckBox::copySpecialProperties(Widget* widget) {
    AbstractCheckButton::copySpecialProperties(widget);
    // Checked again because the base part accepts any AbstractCheckButton, while the callbacks
    // exist only in a CheckBox.
    auto* box = dynamic_cast<CheckBox*>(widget);
    if (!box) return;
    // The copy reports to the same receivers as its source; they can tell the two apart by the
    // sender argument.
    _checkBoxEventListener = box->_checkBoxEventListener;
    _checkBoxEventSelector = box->_checkBoxEventSelector;
    _checkBoxEventCallback = box->_checkBoxEventCallback;
    _genericEventCallback = box->_genericEventCallback;
}

} // namespace ui
} // namespace gx
