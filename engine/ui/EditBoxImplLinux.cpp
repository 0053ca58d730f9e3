/*
 * Keeps the text of an edit box while it is typed into, and shows it through the box's label and a
 * blinking caret. nativeOpenKeyboard attaches to the input dispatcher and beginEditing sets
 * _editState, without which typed text and deletes are ignored. insertText and deleteBackward both
 * go through replaceRange, which applies the length limit, and then textChanged, which redraws and
 * reports the change. The return key, nativeCloseKeyboard and the loss of the keyboard to another
 * field all end in endEditing, which reports the final text.
 */
#include "engine/ui/EditBoxImplLinux.h"

#include <algorithm>
#include <cctype>

#include "engine/base/StringUtils.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/events/IMEDispatcher.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/LayoutComponent.h"

namespace gx {
namespace ui {

namespace {
// Failed conversion gives an empty string, not a partly converted one; toUtf8 does the same.
std::u16string toUtf16(const std::string& text) {
    std::u16string out;
    if (!StringUtils::UTF8ToUTF16(text, out)) out.clear();
    return out;
}

std::string toUtf8(const std::u16string& text) {
    std::string out;
    if (!StringUtils::UTF16ToUTF8(text, out)) out.clear();
    return out;
}

GLView* glView() {
    return Director::getInstance()->getOpenGLView();
}
} // namespace

// The keyboard is not touched here; attaching waits for nativeOpenKeyboard.
EditBoxImplLinux::EditBoxImplLinux(EditBox* editBox) : EditBoxImplCommon(editBox) {}

EditBoxImplLinux::~EditBoxImplLinux() {
    if (_editState) {
        _editState = false;
        if (GLView* view = glView()) view->setIMEKeyboardState(false);
    }
    // The IMEDelegate base leaves the dispatcher (and its keyboard) on destruction.
}

// The pointer leads into _fieldText, so it is good only until the text next changes.
const char* EditBoxImplLinux::getText() {
    return _fieldText.c_str();
}

void EditBoxImplLinux::createNativeControl(const Rect& frame) {
    _frame = frame;
    _nativeVisible = false;
}

// The text is drawn by the engine's label, so there is no platform control to pass fonts and
// colours to.
void EditBoxImplLinux::setNativeFont(const char* /*fontName*/, int /*fontSize*/) {}
void EditBoxImplLinux::setNativeFontColor(const Color4B& /*color*/) {}
void EditBoxImplLinux::setNativePlaceholderFont(const char* /*fontName*/, int /*fontSize*/) {}
void EditBoxImplLinux::setNativePlaceholderFontColor(const Color4B& /*color*/) {}

void EditBoxImplLinux::setNativeInputMode(int inputMode) {
    switch (inputMode) {
    case 1:
        _keyboardKind = KeyboardKind::EMAIL;
        break;
    // Two input modes share the decimal kind, and a mode outside 1 to 5 falls back to DEFAULT.
    case 2:
    case 5:
        _keyboardKind = KeyboardKind::DECIMAL;
        break;
    case 3:
        _keyboardKind = KeyboardKind::PHONE;
        break;
    case 4:
        _keyboardKind = KeyboardKind::URL;
        break;
    default:
        _keyboardKind = KeyboardKind::DEFAULT;
        break;
    }
}

void EditBoxImplLinux::setNativeInputFlag(int inputFlag) {
    // Each flag is applied on its own: leaving the password flag does not turn secure entry off.
    switch (inputFlag) {
    case 0:
        _secureTextEntry = true;
        break;
    case 1:
        _autocorrectionOff = true;
        break;
    case 2:
        _capitalization = Capitalization::WORDS;
        break;
    case 3:
        _capitalization = Capitalization::SENTENCES;
        break;
    case 4:
        _capitalization = Capitalization::ALL;
        break;
    default:
        break;
    }
}

void EditBoxImplLinux::setNativeReturnType(int returnType) {
    _returnKey = (returnType >= 1 && returnType <= 4) ? static_cast<ReturnKey>(returnType) : ReturnKey::DEFAULT;
}

// Null counts as an empty text. No change event is sent from here; that is left to textChanged.
void EditBoxImplLinux::setNativeText(const char* text) {
    const std::string value = text ? text : "";
    if (value != _fieldText) _fieldText = value;
}

void EditBoxImplLinux::setNativePlaceHolder(const char* placeHolder) {
    _nativePlaceHolder = placeHolder ? placeHolder : "";
}

void EditBoxImplLinux::setNativeVisible(bool visible) {
    _nativeVisible = visible;
}

// The rectangle is remembered even when not editing, because beginEditing hands it to the view
// later.
void EditBoxImplLinux::updateNativeFrame(const Rect& rect) {
    _screenRect = rect;
    if (_editState) {
        if (GLView* view = glView()) view->setIMETextInputRect(rect);
    }
}

void EditBoxImplLinux::setNativeContentSize(const Size& size) {
    _frame.size = size;
}

const char* EditBoxImplLinux::getNativeDefaultFontName() {
    return "";
}

void EditBoxImplLinux::setPosition(const Vec2& position) {
    _position = position;
    // A step of 0 refreshes the screen rectangle without advancing the caret's blink.
    updatePosition(0);
}

void EditBoxImplLinux::setAnchorPoint(const Vec2& anchorPoint) {
    _anchorPoint = anchorPoint;
    setPosition(_position);
}

void EditBoxImplLinux::updatePosition(float dt) {
    if (_editBox) updateNativeFrame(WidgetUtils::convertBoundingBoxToScreen(_editBox));
    if (_editState && _caret) {
        // The caret blinks: half a second on, half a second off.
        _caretClock += dt;
        // Half seconds are counted and the even ones show the caret: at 0.7 s the count is 1 and
        // it is hidden, at 1.1 s it is 2 and it shows.
        _caret->setVisible(static_cast<int>(_caretClock / 0.5f) % 2 == 0);
    }
}

void EditBoxImplLinux::refreshEditingDisplay() {
    if (!_label || !_editState) return;
    const std::string shown = _secureTextEntry ? passwordMask(_fieldText) : _fieldText;
    _label->setString(shown);
    showInactiveLines(!_fieldText.empty(), _fieldText.empty());
    // Built on the first editing and then reused; endEditing only hides it.
    if (!_caret) {
        _caret = LayerColor::create(_colText, 2.f, _fontSize > 0 ? static_cast<float>(_fontSize) : 12.f);
        if (!_caret) return;
        _editBox->addChild(_caret, kLabelZOrder);
    }
    const float textWidth = _fieldText.empty() ? 0.f : _label->getContentSize().width;
    // The caret follows the text but stops 3 units before the right edge: in a box 200 wide it
    // goes no further than 197. The inner max keeps that stop from falling left of the margin in a
    // very narrow box.
    const float x = std::min(kLabelMargin + textWidth + 1.f, std::max(kLabelMargin, _contentSize.width - 3.f));
    _caret->setPosition(Vec2(x, (_contentSize.height - _caret->getContentSize().height) / 2));
    // Each change restarts the blink in its visible half, so the caret does not vanish while
    // typing.
    _caret->setVisible(true);
    _caretClock = 0;
}

void EditBoxImplLinux::doAnimationWhenKeyboardMove(float /*duration*/, float distance) {
    // Only the field being edited moves the view; a negative distance always brings it back.
    if (distance < 0 || _editState) _viewAdjustment = distance > 0 ? distance : 0;
}

// ---- editing ----------------------------------------------------------------

void EditBoxImplLinux::nativeOpenKeyboard() {
    _nativeVisible = true;
    if (_editState) return;
    // Attaching comes first: if it is refused, no editing state is set and no begin event goes
    // out.
    if (!attachToKeyboard()) return;
    beginEditing();
}

void EditBoxImplLinux::beginEditing() {
    _editState = true;
    // Brings _screenRect up to date before it is given to the view as the input area.
    updatePosition(0);
    if (GLView* view = glView()) {
        view->setIMETextInputRect(_screenRect);
        view->setIMEKeyboardState(true);
    }
    refreshEditingDisplay();
    editBoxEditingDidBegin();
}

void EditBoxImplLinux::nativeCloseKeyboard() {
    if (_editState) endEditing();
    detachFromKeyboard();
    _nativeVisible = false;
}

void EditBoxImplLinux::endEditing() {
    if (!_editState) return;
    // Cleared before detaching, because the detach can call didDetachFromKeyboard, which would
    // otherwise end the editing a second time.
    _editState = false;
    if (_caret) _caret->setVisible(false);
    // Another field may have taken the keyboard already; only the owner closes text input.
    IMEDispatcher* ime = IMEDispatcher::getInstance();
    if (ime->getAttachedDelegate() == this) {
        detachFromKeyboard();
        if (GLView* view = glView()) view->setIMEKeyboardState(false);
    }
    editBoxEditingDidEnd(_fieldText);
}

void EditBoxImplLinux::didDetachFromKeyboard() {
    // Another edit box took the keyboard: this one's editing ends.
    if (_editState) endEditing();
}

void EditBoxImplLinux::pressReturn() {
    endEditing();
}

const std::string& EditBoxImplLinux::getContentText() {
    return _fieldText;
}

bool EditBoxImplLinux::shouldChangeCharacters(int maxLength, size_t currentLength, size_t location, size_t length,
                                              size_t replacementLength) {
    if (maxLength < 0) return true;
    // This check must come before the subtraction below, which would wrap around if length
    // exceeded currentLength. With a limit of 5 and 4 units present, replacing 1 unit by 2 gives 5
    // and passes, while appending 2 gives 6 and is refused.
    if (location + length > currentLength) return false;
    return currentLength - length + replacementLength <= static_cast<size_t>(maxLength);
}

bool EditBoxImplLinux::replaceRange(size_t location, size_t length, const std::string& replacement) {
    if (!_editState) return false;
    // Location and length count UTF-16 units, so the edit is made on the converted text and not on
    // the UTF-8 bytes.
    std::u16string field = toUtf16(_fieldText);
    const std::u16string insert = toUtf16(replacement);
    if (!shouldChangeCharacters(_maxLength, field.size(), location, length, insert.size())) return false;
    field.replace(location, length, insert);
    _fieldText = toUtf8(field);
    textChanged();
    return true;
}

void EditBoxImplLinux::textChanged() {
    // A text already longer than the limit is cut after any change.
    std::u16string field = toUtf16(_fieldText);
    if (_maxLength >= 0 && field.size() > static_cast<size_t>(_maxLength)) {
        field.resize(static_cast<size_t>(_maxLength));
        _fieldText = toUtf8(field);
    }
    refreshEditingDisplay();
    editBoxEditingChanged(_fieldText);
}

std::string EditBoxImplLinux::capitalize(const std::string& typed) const {
    if (_capitalization == Capitalization::NONE || _secureTextEntry) return typed;
    std::string out = typed;
    // Grows with each typed byte, so every letter is judged by what precedes it: "big world" typed
    // into an empty field under WORDS becomes "Big World".
    std::string before = _fieldText;
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        bool upper = false;
        switch (_capitalization) {
        case Capitalization::ALL:
            upper = true;
            break;
        case Capitalization::WORDS:
            upper = before.empty() || before.back() == ' ';
            break;
        case Capitalization::SENTENCES: {
            size_t end = before.find_last_not_of(' ');
            upper = end == std::string::npos || before[end] == '.' || before[end] == '!' || before[end] == '?';
            // A sentence mark needs a space after it: after "Hi. " a letter is raised, after "Hi."
            // it is not.
            if (!before.empty() && before.back() != ' ' && end != std::string::npos && end == before.size() - 1)
                upper = false;
            break;
        }
        default:
            break;
        }
        // Bytes from 0x80 up belong to multi-byte UTF-8 characters and must stay as they are.
        if (upper && u < 0x80) c = static_cast<char>(std::toupper(u));
        before += c;
    }
    return out;
}

void EditBoxImplLinux::insertText(const char* text, size_t len) {
    if (!_editState || !text) return;
    const std::string typed(text, len);
    // Only a lone newline counts as the return key; a newline inside a longer text is inserted
    // with it.
    if (typed == "\n") {
        pressReturn();
        return;
    }
    // Typing appends at the end, which is where the caret is drawn.
    const size_t end = toUtf16(_fieldText).size();
    (void)replaceRange(end, 0, capitalize(typed));
}

void EditBoxImplLinux::deleteBackward() {
    if (!_editState) return;
    const std::u16string field = toUtf16(_fieldText);
    // Must return here, since size() - remove would wrap around for an empty field.
    if (field.empty()) return;
    size_t remove = 1;
    // A character outside the basic plane is two UTF-16 units: delete both.
    if (field.size() >= 2 && field.back() >= 0xDC00 && field.back() <= 0xDFFF) remove = 2;
    (void)replaceRange(field.size() - remove, remove, "");
}

} // namespace ui
} // namespace gx
