/*
 * Holds the behaviour that platform text fields share. While nobody edits, two labels inside the
 * edit box stand in for the native field, one for the text and one for the placeholder; opening
 * the keyboard hides both, and the end of editing brings one back. Settings are stored here and
 * passed to the native hooks. In the other direction, the native field reports its events here,
 * which update _text and then reach the delegate held by the edit box.
 */
#include "engine/ui/EditBoxImpl.h"

#include "engine/text/Label.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/LayoutComponent.h"

namespace gx {
namespace ui {

namespace {
// Three bytes in UTF-8, so the mask of a three-letter password is nine bytes long.
const char* const kDot = "\xE2\x97\x8F"; // U+25CF BLACK CIRCLE
}

// The edit box owns this object, so the pointer back to it is kept without ownership.
EditBoxImplCommon::EditBoxImplCommon(EditBox* editBox) : _editBox(editBox) {}

EditBoxImplCommon::~EditBoxImplCommon() = default;

bool EditBoxImplCommon::initWithSize(const Size& size) {
    // The order matters: setting the label fonts also calls the native font hooks, so the control
    // comes first, and setContentSize can place the labels only once they exist.
    createNativeControl(Rect(0, 0, size.width, size.height));
    initInactiveLabels(size);
    setContentSize(size);
    return true;
}

void EditBoxImplCommon::initInactiveLabels(const Size& size) {
    const char* fontName = getNativeDefaultFontName();
    _label = Label::create();
    // Anchored at the left edge and half height, so the position set in setContentSize is the
    // middle of the line's left side.
    _label->setAnchorPoint(Vec2(0, 0.5f));
    _label->setColor(Color3B::WHITE);
    _editBox->addChild(_label, kLabelZOrder);
    _labelPlaceHolder = Label::create();
    _labelPlaceHolder->setAnchorPoint(Vec2(0, 0.5f));
    _labelPlaceHolder->setColor(Color3B(166, 166, 166));
    _editBox->addChild(_labelPlaceHolder, kLabelZOrder);
    showInactiveLines(false, true);
    // Two thirds of the height, cut to a whole number: 40 gives 26. A height of 1 gives 0, which
    // setFont does not store.
    setFont(fontName, static_cast<int>(size.height * 2 / 3));
    setPlaceholderFont(fontName, static_cast<int>(size.height * 2 / 3));
}

void EditBoxImplCommon::setFont(const char* fontName, int fontSize) {
    // The native hook gets both arguments unfiltered. Below, name and size are handled separately:
    // a null or empty name keeps the old name, and a size of 0 or less keeps the old size.
    setNativeFont(fontName, fontSize);
    if (fontName && fontName[0]) {
        _fontName = fontName;
        if (_label) _label->setSystemFontName(fontName);
    }
    if (fontSize > 0) {
        _fontSize = fontSize;
        if (_label) _label->setSystemFontSize(static_cast<float>(fontSize));
    }
}

void EditBoxImplCommon::setPlaceholderFont(const char* fontName, int fontSize) {
    setNativePlaceholderFont(fontName, fontSize);
    if (fontName && fontName[0]) {
        _placeholderFontName = fontName;
        if (_labelPlaceHolder) _labelPlaceHolder->setSystemFontName(fontName);
    }
    if (fontSize > 0) {
        _placeholderFontSize = fontSize;
        if (_labelPlaceHolder) _labelPlaceHolder->setSystemFontSize(static_cast<float>(fontSize));
    }
}

void EditBoxImplCommon::setFontColor(const Color4B& color) {
    setNativeFontColor(color);
    _colText = color;
    if (_label) _label->setTextColor(color);
}

void EditBoxImplCommon::setPlaceholderFontColor(const Color4B& color) {
    setNativePlaceholderFontColor(color);
    _colPlaceHolder = color;
    if (_labelPlaceHolder) _labelPlaceHolder->setTextColor(color);
}

void EditBoxImplCommon::setInputMode(int inputMode) {
    _editBoxInputMode = inputMode;
    setNativeInputMode(inputMode);
}

void EditBoxImplCommon::setInputFlag(int inputFlag) {
    // The text line is not refilled here; masking is applied the next time setInactiveText runs.
    _editBoxInputFlag = inputFlag;
    setNativeInputFlag(inputFlag);
}

void EditBoxImplCommon::setMaxLength(int maxLength) {
    // Text is not shortened here. Enforcing the limit is left to the native hook, whose default
    // does nothing.
    _maxLength = maxLength;
    setNativeMaxLength(maxLength);
}

void EditBoxImplCommon::setReturnType(int returnType) {
    _keyboardReturnType = returnType;
    setNativeReturnType(returnType);
}

std::string EditBoxImplCommon::passwordMask(const std::string& text) {
    // One dot per character: continuation bytes (10xxxxxx) do not start a character.
    std::string dots;
    for (unsigned char c : text) {
        // For "aé" the bytes are 61 C3 A9: the first two start characters and A9 is a
        // continuation, so two dots result.
        if ((c & 0xC0) != 0x80) dots += kDot;
    }
    return dots;
}

std::string EditBoxImplCommon::inactiveDisplayText(const std::string& text) const {
    // Flag 0 is EditBox::InputFlag::PASSWORD.
    return _editBoxInputFlag == 0 ? passwordMask(text) : text;
}

void EditBoxImplCommon::setInactiveText(const char* text) {
    // Changes only what is displayed; _text keeps the real text even when dots are shown.
    _inactiveText = inactiveDisplayText(text ? text : "");
    if (!_label) return;
    _label->setString(_inactiveText);
    // A text larger than the box is cut to it.
    const Size labelSize = _label->getContentSize();
    // Measured after setString, since the label's size depends on its string. In a box 100 wide, a
    // line of 130 is limited to 100 and to the box's height.
    if (_contentSize.width < labelSize.width || _contentSize.height < labelSize.height)
        _label->setDimensions(_contentSize.width, _contentSize.height);
}

void EditBoxImplCommon::showInactiveLines(bool text, bool placeholder) {
    _inactiveTextVisible = text;
    _placeholderVisible = placeholder;
    if (_label) _label->setVisible(text);
    if (_labelPlaceHolder) _labelPlaceHolder->setVisible(placeholder);
}

void EditBoxImplCommon::refreshInactiveText() {
    setInactiveText(_text.c_str());
    // Exactly one line is shown: the text if there is any, otherwise the placeholder.
    showInactiveLines(!_text.empty(), _text.empty());
}

void EditBoxImplCommon::setText(const char* text) {
    // Copied before anything else because the argument may point into _text itself, as the result
    // of getText() does.
    const std::string value = text ? text : "";
    setNativeText(value.c_str());
    _text = value;
    refreshInactiveText();
}

void EditBoxImplCommon::setPlaceHolder(const char* placeHolder) {
    if (!placeHolder) return;
    _placeHolder = placeHolder;
    // The placeholder is turned on only while there is no text; the text line's own visibility is
    // passed through unchanged.
    if (!_placeHolder.empty() && _text.empty()) showInactiveLines(_inactiveTextVisible, true);
    if (_labelPlaceHolder) _labelPlaceHolder->setString(_placeHolder);
    setNativePlaceHolder(placeHolder);
}

void EditBoxImplCommon::setVisible(bool visible) {
    setNativeVisible(visible);
}

void EditBoxImplCommon::setContentSize(const Size& size) {
    _contentSize = size;
    // For a height of 40 both lines sit at (5, 20).
    if (_label) _label->setPosition(Vec2(kLabelMargin, size.height / 2));
    if (_labelPlaceHolder) _labelPlaceHolder->setPosition(Vec2(kLabelMargin, size.height / 2));
    setNativeContentSize(size);
}

void EditBoxImplCommon::draw(Renderer* /*renderer*/, const Mat4& /*transform*/, uint32_t flags) {
    // The screen rectangle is computed only when the caller's flags say that something changed.
    if (flags) updateNativeFrame(WidgetUtils::convertBoundingBoxToScreen(_editBox));
}

void EditBoxImplCommon::onEnter() {
    const char* text = getText();
    if (text) setInactiveText(text);
}

void EditBoxImplCommon::openKeyboard() {
    // Both lines are hidden first, so they do not show behind the native field during editing.
    showInactiveLines(false, false);
    nativeOpenKeyboard();
}

void EditBoxImplCommon::closeKeyboard() {
    nativeCloseKeyboard();
}

void EditBoxImplCommon::onEndEditing(const std::string& text) {
    setNativeVisible(false);
    if (!text.empty()) {
        showInactiveLines(true, false);
        setInactiveText(text.c_str());
    } else {
        showInactiveLines(false, true);
    }
}

void EditBoxImplCommon::editBoxEditingDidBegin() {
    if (EditBoxDelegate* delegate = _editBox->getDelegate()) delegate->editBoxEditingDidBegin(_editBox);
}

void EditBoxImplCommon::editBoxEditingDidEnd(const std::string& text) {
    // Stored before the delegate is called, so a delegate that asks the box for its text gets the
    // final one.
    _text = text;
    refreshInactiveText();
    if (EditBoxDelegate* delegate = _editBox->getDelegate()) {
        delegate->editBoxEditingDidEnd(_editBox);
        delegate->editBoxReturn(_editBox);
    }
    // Uses _text rather than the argument, because the delegate may have called setText in
    // between.
    onEndEditing(_text);
}

void EditBoxImplCommon::editBoxEditingChanged(const std::string& text) {
    // The labels are left alone, as openKeyboard has hidden them. The delegate receives the real
    // text, not the dots.
    _text = text;
    if (EditBoxDelegate* delegate = _editBox->getDelegate()) delegate->editBoxTextChanged(_editBox, text);
}

} // namespace ui
} // namespace gx
