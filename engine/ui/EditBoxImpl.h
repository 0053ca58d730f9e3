/*
 * Defines the boundary between an edit box and the platform's text field, in two steps. The
 * abstract interface is what the box calls; the common class implements most of it with stored
 * settings and two labels, and leaves the actual field to a set of native hooks. Calls therefore
 * run from the box through the common class to the hooks, while editing events run back from the
 * platform class through the three event methods to the box's delegate. A platform class derives
 * from the common one and fills in what is still pure.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"

namespace gx {

class Label;
class Renderer;

namespace ui {

class EditBox;
class EditBoxDelegate;

/** The edit box's platform part: the seam where a platform plugs its text field in. */
class EditBoxImpl {
public:
    // Virtual because the edit box deletes its platform part through a pointer to this interface.
    virtual ~EditBoxImpl() = default;

    // EditBox calls this straight after construction, before it forwards any setting, so the
    // native control may be created here.
    [[nodiscard]] virtual bool initWithSize(const Size& size) = 0;
    virtual void setFont(const char* fontName, int fontSize) = 0;
    virtual void setFontColor(const Color4B& color) = 0;
    virtual void setPlaceholderFont(const char* fontName, int fontSize) = 0;
    virtual void setPlaceholderFontColor(const Color4B& color) = 0;
    virtual void setInputMode(int inputMode) = 0;
    virtual void setInputFlag(int inputFlag) = 0;
    virtual void setMaxLength(int maxLength) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(int returnType) = 0;
    // EditBoxImplCommon implements neither this nor doAnimationWhenKeyboardMove, so a platform
    // class has to supply both besides the hooks.
    virtual bool isEditing() = 0;
    virtual void setText(const char* text) = 0;
    // May return null: EditBox::getText turns that into an empty string.
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* placeHolder) = 0;
    // The box passes the distance as positive when the keyboard covers the field and negated when
    // it hides, so one implementation serves both directions.
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const Vec2& position) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const Size& size) = 0;
    virtual void setAnchorPoint(const Vec2& anchorPoint) = 0;
    virtual void updatePosition(float dt) = 0;
    // The box passes only the transform-dirty bit in flags; zero means the node has not moved.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) = 0;
    virtual void onEnter() = 0;
    virtual void setDelegate(EditBoxDelegate* delegate) = 0;
    virtual EditBoxDelegate* getDelegate() = 0;
};

/**
 * What every platform shares: the stored settings and text, password masking and the forwarding of
 * the native field's editing events to the edit box's delegate. The native hooks are the platform's.
 */
class EditBoxImplCommon : public EditBoxImpl {
public:
    explicit EditBoxImplCommon(EditBox* editBox);
    ~EditBoxImplCommon() override;

    [[nodiscard]] bool initWithSize(const Size& size) override;
    void setFont(const char* fontName, int fontSize) override;
    void setFontColor(const Color4B& color) override;
    void setPlaceholderFont(const char* fontName, int fontSize) override;
    void setPlaceholderFontColor(const Color4B& color) override;
    void setInputMode(int inputMode) override;
    void setInputFlag(int inputFlag) override;
    void setMaxLength(int maxLength) override;
    int getMaxLength() override { return _maxLength; }
    void setReturnType(int returnType) override;
    void setText(const char* text) override;
    // Points into _text, so the result is valid only until the text changes again.
    const char* getText() override { return _text.c_str(); }
    void setPlaceHolder(const char* placeHolder) override;
    void openKeyboard() override;
    void closeKeyboard() override;
    // Empty, like setAnchorPoint: the native field is placed from the box's screen rectangle,
    // which draw hands to updateNativeFrame.
    void setPosition(const Vec2& /*position*/) override {}
    void setVisible(bool visible) override;
    void setContentSize(const Size& size) override;
    void setAnchorPoint(const Vec2& /*anchorPoint*/) override {}
    // The box calls this from its timer; a platform whose field must follow the box between draws
    // can override it.
    void updatePosition(float /*dt*/) override {}
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void onEnter() override;
    // Only getDelegate reads this copy. Events go to the delegate stored in the edit box, so
    // setting one here alone does not redirect them.
    void setDelegate(EditBoxDelegate* delegate) override { _delegate = delegate; }
    EditBoxDelegate* getDelegate() override { return _delegate; }

    virtual void refreshInactiveText();
    // Runs last when editing ends, after the delegate's calls. An override that skips this version
    // must itself hide the native field and show the right line.
    virtual void onEndEditing(const std::string& text);

    // ---- native hooks ----------------------------------------------------
    virtual void createNativeControl(const Rect& frame) = 0;
    // Has to cope with a null or empty name and a size of 0 or less, since setFont passes its
    // arguments on before checking them.
    virtual void setNativeFont(const char* fontName, int fontSize) = 0;
    virtual void setNativeFontColor(const Color4B& color) = 0;
    virtual void setNativePlaceholderFont(const char* fontName, int fontSize) = 0;
    virtual void setNativePlaceholderFontColor(const Color4B& color) = 0;
    virtual void setNativeInputMode(int inputMode) = 0;
    virtual void setNativeInputFlag(int inputFlag) = 0;
    virtual void setNativeReturnType(int returnType) = 0;
    // Receives an empty string, not null, when setText is given null.
    virtual void setNativeText(const char* text) = 0;
    virtual void setNativePlaceHolder(const char* placeHolder) = 0;
    // Called with false at the end of editing too, not only when the box itself is hidden.
    virtual void setNativeVisible(bool visible) = 0;
    // The rectangle is in screen coordinates and arrives only from a draw with nonzero flags.
    virtual void updateNativeFrame(const Rect& rect) = 0;
    virtual void setNativeContentSize(const Size& size) = 0;
    // Asked for during initWithSize, after createNativeControl. A null or empty result leaves the
    // labels with the font they already have.
    virtual const char* getNativeDefaultFontName() = 0;
    virtual void nativeOpenKeyboard() = 0;
    virtual void nativeCloseKeyboard() = 0;
    // Not pure, unlike the other hooks: a platform without a length limit can leave it out.
    virtual void setNativeMaxLength(int /*maxLength*/) {}

    // ---- events from the native side -------------------------------------
    void editBoxEditingDidBegin();
    // Expects the complete final text, which replaces _text; it is not added to what was there.
    void editBoxEditingDidEnd(const std::string& text);
    // Also takes the whole text after the change, not just the typed characters.
    void editBoxEditingChanged(const std::string& text);

    /** What the inactive field shows for text: one "●" per character for a password, else the text. */
    std::string inactiveDisplayText(const std::string& text) const;
    /** One "●" per character (UTF-8 code point) of text. */
    static std::string passwordMask(const std::string& text);

    const std::string& getPlaceHolderText() const { return _placeHolder; }
    int getInputMode() const { return _editBoxInputMode; }
    int getInputFlag() const { return _editBoxInputFlag; }
    int getReturnType() const { return _keyboardReturnType; }
    const Size& getContentSize() const { return _contentSize; }
    Label* getTextLabel() const { return _label; }
    Label* getPlaceholderLabel() const { return _labelPlaceHolder; }
    /** What the text line holds (masked for a password). */
    const std::string& getInactiveText() const { return _inactiveText; }
    // Reports the last state requested through showInactiveLines; a hidden edit box does not alter
    // it.
    bool isInactiveTextVisible() const { return _inactiveTextVisible; }
    bool isPlaceholderVisible() const { return _placeholderVisible; }

protected:
    void initInactiveLabels(const Size& size);
    void setInactiveText(const char* text);
    void showInactiveLines(bool text, bool placeholder);

    // High enough to keep the lines in front of children with ordinary z-orders, the background
    // among them.
    static constexpr int kLabelZOrder = 9999;
    // Gap between the box's left edge and the start of both lines.
    static constexpr float kLabelMargin = 5.f;

    EditBoxDelegate* _delegate = nullptr;
    EditBox* _editBox = nullptr;
    // 6 is EditBox::InputMode::SINGLE_LINE. The box replaces it with 0, ANY, while it is being
    // created.
    int _editBoxInputMode = 6;
    int _editBoxInputFlag = 4;
    int _keyboardReturnType = 0;
    std::string _text;
    std::string _placeHolder;
    Color4B _colText = Color4B::WHITE;
    Color4B _colPlaceHolder{166, 166, 166, 255};
    int _maxLength = -1;
    Size _contentSize;

    // The two inactive lines: the text (dots for a password) and the placeholder, children of the
    // edit box.
    Label* _label = nullptr;
    Label* _labelPlaceHolder = nullptr;
    // The displayed form, which is dots for a password; read _text when the real content is
    // needed.
    std::string _inactiveText;
    // This pair starts as for an empty field, with the placeholder shown, matching what
    // initInactiveLabels sets on the labels.
    bool _inactiveTextVisible = false;
    bool _placeholderVisible = true;
    std::string _fontName;
    // Stays -1 until a positive size is set, as setFont stores no other.
    int _fontSize = -1;
    std::string _placeholderFontName;
    int _placeholderFontSize = -1;
};

} // namespace ui
} // namespace gx
