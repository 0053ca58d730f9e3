#pragma once

#include <string>

#include "engine/scene/events/IMEDelegate.h"
#include "engine/ui/EditBoxImpl.h"

namespace gx {

class LayerColor;

namespace ui {

/**
 * The edit box's text field on Linux: the engine's own field. Typed text arrives through the
 * engine's text-input dispatch (SDL text input, started and stopped with the editing and pointed at
 * the field's rectangle); the field keeps the text as UTF-16 to apply the length limit the way the
 * platform text fields count (UTF-16 units).
 */
class EditBoxImplLinux : public EditBoxImplCommon, public IMEDelegate {
public:
    /** The keyboard an input mode asks for; a desktop keyboard is the same for all of them. */
    enum class KeyboardKind { DEFAULT = 0, EMAIL = 1, DECIMAL = 2, PHONE = 3, URL = 4 };
    enum class Capitalization { NONE = 0, WORDS = 1, SENTENCES = 2, ALL = 3 };
    enum class ReturnKey { DEFAULT = 0, DONE = 1, SEND = 2, SEARCH = 3, GO = 4 };

    explicit EditBoxImplLinux(EditBox* editBox);
    ~EditBoxImplLinux() override;

    bool isEditing() override { return _editState; }
    const char* getText() override;
    void doAnimationWhenKeyboardMove(float duration, float distance) override;
    void setPosition(const Vec2& position) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void updatePosition(float dt) override;

    void createNativeControl(const Rect& frame) override;
    void setNativeFont(const char* fontName, int fontSize) override;
    void setNativeFontColor(const Color4B& color) override;
    void setNativePlaceholderFont(const char* fontName, int fontSize) override;
    void setNativePlaceholderFontColor(const Color4B& color) override;
    void setNativeInputMode(int inputMode) override;
    void setNativeInputFlag(int inputFlag) override;
    void setNativeReturnType(int returnType) override;
    void setNativeText(const char* text) override;
    void setNativePlaceHolder(const char* placeHolder) override;
    void setNativeVisible(bool visible) override;
    void updateNativeFrame(const Rect& rect) override;
    void setNativeContentSize(const Size& size) override;
    const char* getNativeDefaultFontName() override;
    void nativeOpenKeyboard() override;
    void nativeCloseKeyboard() override;

    // ---- text input (IMEDelegate) ---------------------------------------
    bool canAttachToKeyboard() override { return true; }
    bool canDetachFromKeyboard() override { return true; }
    void didDetachFromKeyboard() override;
    void insertText(const char* text, size_t len) override;
    void deleteBackward() override;
    const std::string& getContentText() override;

    /**
     * Replaces `length` UTF-16 units at `location` with `replacement` when the length limit allows
     * it (the whole edit is refused otherwise), then reports the change. False when refused.
     */
    bool replaceRange(size_t location, size_t length, const std::string& replacement);
    /** The return key: ends the editing. */
    void pressReturn();

    /** Whether the length limit lets `length` units at `location` become `replacementLength` units. */
    static bool shouldChangeCharacters(int maxLength, size_t currentLength, size_t location, size_t length,
                                       size_t replacementLength);

    KeyboardKind getKeyboardKind() const { return _keyboardKind; }
    Capitalization getCapitalization() const { return _capitalization; }
    bool isSecureTextEntry() const { return _secureTextEntry; }
    bool isAutocorrectionOff() const { return _autocorrectionOff; }
    ReturnKey getReturnKey() const { return _returnKey; }
    bool isNativeVisible() const { return _nativeVisible; }
    const Rect& getScreenRect() const { return _screenRect; }
    /** The field's text while it is being edited. */
    const std::string& getFieldText() const { return _fieldText; }
    /** The caret drawn after the text while editing (null before the first editing). */
    LayerColor* getCaret() const { return _caret; }
    /** How far this field asked to move the view up (0 when back in place). */
    float getViewAdjustment() const { return _viewAdjustment; }

private:
    void beginEditing();
    void endEditing();
    void textChanged();
    std::string capitalize(const std::string& typed) const;
    void refreshEditingDisplay();

    bool _editState = false;
    bool _nativeVisible = false;
    std::string _fieldText;
    std::string _nativePlaceHolder;
    KeyboardKind _keyboardKind = KeyboardKind::DEFAULT;
    Capitalization _capitalization = Capitalization::NONE;
    bool _secureTextEntry = false;
    bool _autocorrectionOff = false;
    ReturnKey _returnKey = ReturnKey::DEFAULT;
    Rect _frame;
    Rect _screenRect;
    Vec2 _position;
    Vec2 _anchorPoint{0.5f, 0.5f};
    float _viewAdjustment = 0;
    LayerColor* _caret = nullptr;
    float _caretClock = 0;
};

} // namespace ui
} // namespace gx
