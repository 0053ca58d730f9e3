/*
 * Implements the text field as a thin widget around a platform part. Creation builds the platform
 * part first, then the background, then hooks up touch; after that most setters keep a copy in the
 * box and pass the value on. A touch that ends opens the keyboard through the platform part, and
 * typed text stays there, which is why getText asks it. Drawing, entering, leaving and a timer
 * keep the platform part in step with the node, and keyboard notifications are turned into a
 * distance to move the view.
 */
#include "engine/ui/EditBox.h"

#include <new>

#include "engine/math/AffineTransform.h"
#include "engine/ui/EditBoxImplLinux.h"
#include "engine/ui/Scale9Sprite.h"

namespace gx {
namespace ui {

namespace {
// In seconds, so updatePosition runs about ten times a second while the timer is active.
constexpr float kCheckEditBoxPositionInterval = 0.1f;
}

// Constructor and destructor are defined here because the header only forward-declares
// EditBoxImpl, and the unique_ptr member needs the complete type to delete it.
EditBox::EditBox() = default;

// The platform part holds a pointer back to this box, so it is destroyed first, while the box's
// other members still exist.
EditBox::~EditBox() {
    _editBoxImpl.reset();
}

EditBox* EditBox::create(const Size& size, const std::string& backgroundImage, TextureResType type) {
    EditBox* box = new (std::nothrow) EditBox();
    // The box && test keeps a failed allocation from being dereferenced.
    return autoreleasedOrNull(box, box && box->initWithSizeAndBackgroundSprite(size, backgroundImage, type));
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, const std::string& backgroundImage,
                                              TextureResType type) {
    if (!Widget::init()) return false;
    // Must follow Widget::init and precede the size and position calls below: initWithSize adds
    // labels as children of this box, and the setters forward only once the part exists.
    _editBoxImpl = std::make_unique<EditBoxImplLinux>(this);
    _editBoxImpl->initWithSize(size);
    _editBoxImpl->setInputMode(0);

    _backgroundSprite = type == TextureResType::IMAGE_FILE ? Scale9Sprite::create(backgroundImage)
                                                           : Scale9Sprite::createWithSpriteFrameName(backgroundImage);
    // Without a background node there is nothing to draw the field on: creation fails.
    if (!_backgroundSprite) return false;

    // Goes through this class's override, so the platform part gets the size too. It has to come
    // before the background is placed, since that reads _contentSize: a size of 200 by 40 puts it
    // at (100, 20).
    setContentSize(size);
    setPosition(Vec2::ZERO);
    _backgroundSprite->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
    _backgroundSprite->setContentSize(size);
    addProtectedChild(_backgroundSprite, _backgroundSprite->getLocalZOrder(), _backgroundSprite->getTag());

    setTouchEnabled(true);
    addTouchEventListener([this](Ref* sender, TouchEventType type) { touchDownAction(sender, type); });
    return true;
}

std::string EditBox::getDescription() const {
    return "EditBox";
}

void EditBox::touchDownAction(Ref* /*sender*/, TouchEventType type) {
    // Other touch phases are ignored, so pressing or moving on the field does not open the
    // keyboard.
    if (type == TouchEventType::ENDED && _editBoxImpl) _editBoxImpl->openKeyboard();
}

void EditBox::setDelegate(EditBoxDelegate* delegate) {
    // The box's copy is the one EditBoxImplCommon reads when it reports events. The pointer is not
    // owned: pass null before the delegate is destroyed.
    _delegate = delegate;
    if (_editBoxImpl) _editBoxImpl->setDelegate(delegate);
}

const char* EditBox::getText() const {
    // The platform part is asked because _text changes only in setText, not while the user types.
    // The result is never null, but it points into storage that the next text change may
    // invalidate.
    if (_editBoxImpl) {
        if (const char* text = _editBoxImpl->getText()) return text;
    }
    return "";
}

void EditBox::setText(const char* text) {
    // Null leaves the text as it is; pass an empty string to clear it.
    if (!text) return;
    _text = text;
    if (_editBoxImpl) _editBoxImpl->setText(text);
}

void EditBox::setFontColor(const Color4B& color) {
    _colText = color;
    if (_editBoxImpl) _editBoxImpl->setFontColor(color);
}

void EditBox::setPlaceholderFontColor(const Color4B& color) {
    _colPlaceHolder = color;
    if (_editBoxImpl) _editBoxImpl->setPlaceholderFontColor(color);
}

void EditBox::setPlaceHolder(const char* placeholder) {
    if (!placeholder) return;
    _placeHolder = placeholder;
    if (_editBoxImpl) _editBoxImpl->setPlaceHolder(placeholder);
}

void EditBox::setInputMode(int mode) {
    _editBoxInputMode = mode;
    if (_editBoxImpl) _editBoxImpl->setInputMode(mode);
}

void EditBox::setInputFlag(int flag) {
    _editBoxInputFlag = flag;
    if (_editBoxImpl) _editBoxImpl->setInputFlag(flag);
}

void EditBox::setMaxLength(int length) {
    _maxLength = length;
    if (_editBoxImpl) _editBoxImpl->setMaxLength(length);
}

void EditBox::setReturnType(int returnType) {
    _keyboardReturnType = returnType;
    if (_editBoxImpl) _editBoxImpl->setReturnType(returnType);
}

void EditBox::setPosition(const Vec2& position) {
    Widget::setPosition(position);
    if (_editBoxImpl) _editBoxImpl->setPosition(position);
}

void EditBox::setAnchorPoint(const Vec2& anchorPoint) {
    Widget::setAnchorPoint(anchorPoint);
    if (_editBoxImpl) _editBoxImpl->setAnchorPoint(anchorPoint);
}

void EditBox::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (_editBoxImpl) _editBoxImpl->setContentSize(size);
}

void EditBox::setVisible(bool visible) {
    Widget::setVisible(visible);
    if (_editBoxImpl) _editBoxImpl->setVisible(visible);
}

void EditBox::adaptRenderers() {
    // Does nothing unless the size has changed, so the background is not laid out again on each
    // call.
    if (_contentSizeDirty && _backgroundSprite) {
        _backgroundSprite->setContentSize(_contentSize);
        _backgroundSprite->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
    }
}

void EditBox::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Widget::draw(renderer, transform, flags);
    // Masks out all but the transform bit: the platform part sees a nonzero value only when the
    // node has moved, and can skip its work otherwise.
    if (_editBoxImpl) _editBoxImpl->draw(renderer, transform, flags & FLAGS_TRANSFORM_DIRTY);
}

void EditBox::onEnter() {
    Widget::onEnter();
    if (_editBoxImpl) _editBoxImpl->onEnter();
    schedule([this](float dt) { updatePosition(dt); }, kCheckEditBoxPositionInterval, "editbox_position");
}

void EditBox::updatePosition(float dt) {
    if (_editBoxImpl) _editBoxImpl->updatePosition(dt);
}

void EditBox::onExit() {
    Widget::onExit();
    if (_editBoxImpl) _editBoxImpl->closeKeyboard();
}

void EditBox::keyboardWillShow(IMEKeyboardNotificationInfo& info) {
    // A desktop reports no keyboard frame: nothing covers the field.
    if (info.end.size.width <= 0 || info.end.size.height <= 0) return;
    Rect rect =
        RectApplyAffineTransform(Rect(0, 0, _contentSize.width, _contentSize.height), getNodeToWorldAffineTransform());
    // Lowers the field's world rectangle by 4 units, so a keyboard that ends just below the field
    // still counts as covering it.
    rect.origin.y -= 4;
    if (!rect.intersectsRect(info.end)) return;
    // The distance from the field's lowered bottom to the keyboard's top. With the bottom at 50,
    // lowered to 46, and a keyboard reaching up to 200, the view moves by 154.
    _adjustHeight = info.end.getMaxY() - rect.getMinY();
    if (_editBoxImpl) _editBoxImpl->doAnimationWhenKeyboardMove(info.duration, _adjustHeight);
}

void EditBox::keyboardDidShow(IMEKeyboardNotificationInfo& /*info*/) {}

void EditBox::keyboardWillHide(IMEKeyboardNotificationInfo& info) {
    // The same distance negated: a view moved by 154 goes back by 154.
    if (_editBoxImpl) _editBoxImpl->doAnimationWhenKeyboardMove(info.duration, -_adjustHeight);
}

void EditBox::keyboardDidHide(IMEKeyboardNotificationInfo& /*info*/) {}

} // namespace ui
} // namespace gx
