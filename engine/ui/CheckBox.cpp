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
void loadInto(Sprite* sprite, const std::string& name, Widget::TextureResType type) {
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

bool AbstractCheckButton::init(const std::string& backGround, const std::string& backGroundSelected,
                               const std::string& cross, const std::string& backGroundDisabled,
                               const std::string& frontCrossDisabled, TextureResType texType) {
    if (!init()) return false;
    loadTextures(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType);
    return true;
}

void AbstractCheckButton::initRenderer() {
    _backGroundBoxRenderer = Sprite::create();
    _backGroundSelectedBoxRenderer = Sprite::create();
    _frontCrossRenderer = Sprite::create();
    _backGroundBoxDisabledRenderer = Sprite::create();
    _frontCrossDisabledRenderer = Sprite::create();
    addProtectedChild(_backGroundBoxRenderer, -1, -1);
    addProtectedChild(_backGroundSelectedBoxRenderer, -1, -1);
    addProtectedChild(_frontCrossRenderer, -1, -1);
    addProtectedChild(_backGroundBoxDisabledRenderer, -1, -1);
    addProtectedChild(_frontCrossDisabledRenderer, -1, -1);
}

void AbstractCheckButton::loadTextures(const std::string& backGround, const std::string& backGroundSelected,
                                       const std::string& cross, const std::string& backGroundDisabled,
                                       const std::string& frontCrossDisabled, TextureResType texType) {
    loadTextureBackGround(backGround, texType);
    loadTextureBackGroundSelected(backGroundSelected, texType);
    loadTextureFrontCross(cross, texType);
    loadTextureBackGroundDisabled(backGroundDisabled, texType);
    loadTextureFrontCrossDisabled(frontCrossDisabled, texType);
}

void AbstractCheckButton::loadTextureBackGround(const std::string& backGround, TextureResType type) {
    if (backGround.empty()) return;
    _backGroundTexType = type;
    loadInto(_backGroundBoxRenderer, backGround, type);
    updateChildrenDisplayedRGBA();
    updateContentSizeWithTextureSize(_backGroundBoxRenderer->getContentSize());
    _backGroundBoxRendererAdaptDirty = true;
}

void AbstractCheckButton::loadTextureBackGround(SpriteFrame* frame) {
    if (!frame) return;
    _backGroundBoxRenderer->setSpriteFrame(frame);
    updateChildrenDisplayedRGBA();
    updateContentSizeWithTextureSize(_backGroundBoxRenderer->getContentSize());
    _backGroundBoxRendererAdaptDirty = true;
}

void AbstractCheckButton::loadTextureBackGroundSelected(const std::string& name, TextureResType type) {
    if (name.empty()) return;
    _backGroundSelectedTexType = type;
    _isBackgroundSelectedTextureLoaded = true;
    loadInto(_backGroundSelectedBoxRenderer, name, type);
    updateChildrenDisplayedRGBA();
    _backGroundSelectedBoxRendererAdaptDirty = true;
}

void AbstractCheckButton::loadTextureFrontCross(const std::string& name, TextureResType type) {
    if (name.empty()) return;
    _frontCrossTexType = type;
    loadInto(_frontCrossRenderer, name, type);
    updateChildrenDisplayedRGBA();
    _frontCrossRendererAdaptDirty = true;
}

void AbstractCheckButton::loadTextureBackGroundDisabled(const std::string& name, TextureResType type) {
    if (name.empty()) return;
    _backGroundDisabledTexType = type;
    _isBackgroundDisabledTextureLoaded = true;
    loadInto(_backGroundBoxDisabledRenderer, name, type);
    updateChildrenDisplayedRGBA();
    _backGroundBoxDisabledRendererAdaptDirty = true;
}

void AbstractCheckButton::loadTextureFrontCrossDisabled(const std::string& name, TextureResType type) {
    if (name.empty()) return;
    _frontCrossDisabledTexType = type;
    _isFrontCrossDisabledTextureLoaded = true;
    loadInto(_frontCrossDisabledRenderer, name, type);
    updateChildrenDisplayedRGBA();
    _frontCrossDisabledRendererAdaptDirty = true;
}

void AbstractCheckButton::setSelected(bool selected) {
    if (selected == _isSelected) return;
    _isSelected = selected;
    _frontCrossRenderer->setVisible(_isSelected);
}

void AbstractCheckButton::onPressStateChangedToNormal() {
    _backGroundBoxRenderer->setVisible(true);
    _backGroundSelectedBoxRenderer->setVisible(false);
    _backGroundBoxDisabledRenderer->setVisible(false);
    _frontCrossDisabledRenderer->setVisible(false);
    _backGroundBoxRenderer->setGLProgramState(getNormalGLProgramState());
    _frontCrossRenderer->setGLProgramState(getNormalGLProgramState());
    _backGroundBoxRenderer->setScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
    _frontCrossRenderer->setScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
    if (_isSelected) {
        _frontCrossRenderer->setVisible(true);
        _frontCrossRendererAdaptDirty = true;
    }
}

void AbstractCheckButton::onPressStateChangedToPressed() {
    _backGroundBoxRenderer->setGLProgramState(getNormalGLProgramState());
    _frontCrossRenderer->setGLProgramState(getNormalGLProgramState());
    if (!_isBackgroundSelectedTextureLoaded) {
        _backGroundBoxRenderer->setScale(_backgroundTextureScaleX + _zoomScale, _backgroundTextureScaleY + _zoomScale);
        _frontCrossRenderer->setScale(_backgroundTextureScaleX + _zoomScale, _backgroundTextureScaleY + _zoomScale);
    } else {
        _backGroundBoxRenderer->setVisible(false);
        _backGroundSelectedBoxRenderer->setVisible(true);
        _backGroundBoxDisabledRenderer->setVisible(false);
        _frontCrossDisabledRenderer->setVisible(false);
    }
}

void AbstractCheckButton::onPressStateChangedToDisabled() {
    if (!_isBackgroundDisabledTextureLoaded || !_isFrontCrossDisabledTextureLoaded) {
        _backGroundBoxRenderer->setGLProgramState(getGrayGLProgramState());
        _frontCrossRenderer->setGLProgramState(getGrayGLProgramState());
    } else {
        _backGroundBoxRenderer->setVisible(false);
        _backGroundBoxDisabledRenderer->setVisible(true);
    }
    _backGroundSelectedBoxRenderer->setVisible(false);
    _frontCrossRenderer->setVisible(false);
    _backGroundBoxRenderer->setScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
    _frontCrossRenderer->setScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
    if (_isSelected) {
        _frontCrossDisabledRenderer->setVisible(true);
        _frontCrossDisabledRendererAdaptDirty = true;
    }
}

void AbstractCheckButton::onSizeChanged() {
    Widget::onSizeChanged();
    _backGroundBoxRendererAdaptDirty = true;
    _backGroundSelectedBoxRendererAdaptDirty = true;
    _frontCrossRendererAdaptDirty = true;
    _backGroundBoxDisabledRendererAdaptDirty = true;
    _frontCrossDisabledRendererAdaptDirty = true;
}

void AbstractCheckButton::fitSprite(Sprite* sprite, bool store) {
    if (_ignoreSize) {
        sprite->setScale(1.0f);
        if (store) _backgroundTextureScaleX = _backgroundTextureScaleY = 1.0f;
    } else {
        const Size textureSize = sprite->getContentSize();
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

void AbstractCheckButton::adaptRenderers() {
    if (_backGroundBoxRendererAdaptDirty) {
        fitSprite(_backGroundBoxRenderer, true);
        _backGroundBoxRendererAdaptDirty = false;
    }
    if (_backGroundSelectedBoxRendererAdaptDirty) {
        fitSprite(_backGroundSelectedBoxRenderer, false);
        _backGroundSelectedBoxRendererAdaptDirty = false;
    }
    if (_frontCrossRendererAdaptDirty) {
        fitSprite(_frontCrossRenderer, false);
        _frontCrossRendererAdaptDirty = false;
    }
    if (_backGroundBoxDisabledRendererAdaptDirty) {
        fitSprite(_backGroundBoxDisabledRenderer, false);
        _backGroundBoxDisabledRendererAdaptDirty = false;
    }
    if (_frontCrossDisabledRendererAdaptDirty) {
        fitSprite(_frontCrossDisabledRenderer, false);
        _frontCrossDisabledRendererAdaptDirty = false;
    }
}

Size AbstractCheckButton::getVirtualRendererSize() const {
    return _backGroundBoxRenderer->getContentSize();
}

Node* AbstractCheckButton::getVirtualRenderer() {
    return _backGroundBoxRenderer;
}

void AbstractCheckButton::copySpecialProperties(Widget* widget) {
    auto* button = dynamic_cast<AbstractCheckButton*>(widget);
    if (!button) return;
    loadTextureBackGround(button->_backGroundBoxRenderer->getSpriteFrame());
    auto copyFrame = [this](Sprite* into, Sprite* from, bool& dirty) {
        into->setSpriteFrame(from->getSpriteFrame());
        updateChildrenDisplayedRGBA();
        dirty = true;
    };
    copyFrame(_backGroundSelectedBoxRenderer, button->_backGroundSelectedBoxRenderer,
              _backGroundSelectedBoxRendererAdaptDirty);
    copyFrame(_frontCrossRenderer, button->_frontCrossRenderer, _frontCrossRendererAdaptDirty);
    copyFrame(_backGroundBoxDisabledRenderer, button->_backGroundBoxDisabledRenderer,
              _backGroundBoxDisabledRendererAdaptDirty);
    copyFrame(_frontCrossDisabledRenderer, button->_frontCrossDisabledRenderer, _frontCrossDisabledRendererAdaptDirty);
    setSelected(button->_isSelected);
    _zoomScale = button->_zoomScale;
    _backgroundTextureScaleX = button->_backgroundTextureScaleX;
    _backgroundTextureScaleY = button->_backgroundTextureScaleY;
    _isBackgroundSelectedTextureLoaded = button->_isBackgroundSelectedTextureLoaded;
    _isBackgroundDisabledTextureLoaded = button->_isBackgroundDisabledTextureLoaded;
    _isFrontCrossDisabledTextureLoaded = button->_isFrontCrossDisabledTextureLoaded;
}

// ---- CheckBox ---------------------------------------------------------------

CheckBox::CheckBox() {
    setTouchEnabled(true);
}
CheckBox::~CheckBox() = default;

CheckBox* CheckBox::create() {
    CheckBox* box = new (std::nothrow) CheckBox();
    return autoreleasedOrNull(box, box && box->AbstractCheckButton::init());
}

CheckBox* CheckBox::create(const std::string& backGround, const std::string& cross, TextureResType texType) {
    return create(backGround, "", cross, "", "", texType);
}

CheckBox* CheckBox::create(const std::string& backGround, const std::string& backGroundSelected,
                           const std::string& cross, const std::string& backGroundDisabled,
                           const std::string& frontCrossDisabled, TextureResType texType) {
    CheckBox* box = new (std::nothrow) CheckBox();
    return autoreleasedOrNull(
        box, box && box->init(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType));
}

std::string CheckBox::getDescription() const {
    return "CheckBox";
}

void CheckBox::onTouchEnded(Touch* touch, Event* event) {
    setSelected(!_isSelected);
    AbstractCheckButton::onTouchEnded(touch, event);
    dispatchSelectChangedEvent(_isSelected);
}

void CheckBox::dispatchSelectChangedEvent(bool selected) {
    const EventType event = selected ? EventType::SELECTED : EventType::UNSELECTED;
    retain();
    if (_checkBoxEventCallback) _checkBoxEventCallback(this, event);
    if (_ccEventCallback) _ccEventCallback(this, static_cast<int>(event));
    if (_checkBoxEventListener && _checkBoxEventSelector)
        (_checkBoxEventListener->*_checkBoxEventSelector)(this, static_cast<int>(event));
    release();
}

Widget* CheckBox::createCloneInstance() {
    return CheckBox::create();
}

void CheckBox::copySpecialProperties(Widget* widget) {
    AbstractCheckButton::copySpecialProperties(widget);
    auto* box = dynamic_cast<CheckBox*>(widget);
    if (!box) return;
    _checkBoxEventListener = box->_checkBoxEventListener;
    _checkBoxEventSelector = box->_checkBoxEventSelector;
    _checkBoxEventCallback = box->_checkBoxEventCallback;
    _ccEventCallback = box->_ccEventCallback;
}

} // namespace ui
} // namespace gx
