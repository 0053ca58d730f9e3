#pragma once

#include <memory>
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/events/IMEDelegate.h"
#include "engine/ui/Widget.h"

namespace gx {
namespace ui {

class EditBox;
class EditBoxImpl;
class Scale9Sprite;

/** The owner's side of an edit box: editing began, the text changed, editing ended, return. */
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* /*editBox*/) {}
    virtual void editBoxEditingDidEnd(EditBox* /*editBox*/) {}
    virtual void editBoxTextChanged(EditBox* /*editBox*/, const std::string& /*text*/) {}
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

/**
 * A single-line text field. While nobody edits it, it shows a nine-slice background and its text
 * (or placeholder); a touch that ends on it starts editing through its platform part, which takes
 * the typed text and reports to the delegate. Also hears the keyboard's show and hide
 * notifications, to move the view when the keyboard would cover the field.
 */
class EditBox : public Widget, public IMEDelegate {
public:
    enum class InputMode {
        ANY = 0,
        EMAIL_ADDRESS = 1,
        NUMERIC = 2,
        PHONE_NUMBER = 3,
        URL = 4,
        DECIMAL = 5,
        SINGLE_LINE = 6,
    };
    enum class InputFlag {
        PASSWORD = 0,
        SENSITIVE = 1,
        INITIAL_CAPS_WORD = 2,
        INITIAL_CAPS_SENTENCE = 3,
        INTIAL_CAPS_ALL_CHARACTERS = 4,
    };
    enum class KeyboardReturnType { DEFAULT = 0, DONE = 1, SEND = 2, SEARCH = 3, GO = 4 };

    /** Null when the background frame does not exist (an image file that fails to load is drawn empty). */
    [[nodiscard]] static EditBox* create(const Size& size, const std::string& backgroundImage,
                                         TextureResType type = TextureResType::IMAGE_FILE);
    ~EditBox() override;

    [[nodiscard]] bool initWithSizeAndBackgroundSprite(const Size& size, const std::string& backgroundImage,
                                                       TextureResType type);

    void setDelegate(EditBoxDelegate* delegate);
    EditBoxDelegate* getDelegate() const { return _delegate; }
    const char* getText() const;
    void setText(const char* text);
    void setFontColor(const Color4B& color);
    void setPlaceholderFontColor(const Color4B& color);
    void setPlaceHolder(const char* placeholder);
    const char* getPlaceHolder() const { return _placeHolder.c_str(); }
    void setInputMode(int mode);
    void setInputMode(InputMode mode) { setInputMode(static_cast<int>(mode)); }
    void setInputFlag(int flag);
    void setInputFlag(InputFlag flag) { setInputFlag(static_cast<int>(flag)); }
    void setMaxLength(int length);
    int getMaxLength() const { return _maxLength; }
    void setReturnType(int returnType);
    void setReturnType(KeyboardReturnType type) { setReturnType(static_cast<int>(type)); }

    /** The platform part (for the platform's own code and tests). */
    EditBoxImpl* getImpl() const { return _editBoxImpl.get(); }
    Scale9Sprite* getBackground() const { return _backgroundSprite; }
    float getKeyboardAdjustment() const { return _adjustHeight; }

    // ---- keyboard notifications -----------------------------------------
    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override;
    void keyboardDidShow(IMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(IMEKeyboardNotificationInfo& info) override;
    void keyboardDidHide(IMEKeyboardNotificationInfo& info) override;

    // ---- node and widget overrides --------------------------------------
    std::string getDescription() const override;
    using Widget::setPosition;
    void setPosition(const Vec2& position) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void setContentSize(const Size& size) override;
    void setVisible(bool visible) override;
    using Widget::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void onEnter() override;
    void onExit() override;

    void touchDownAction(Ref* sender, TouchEventType type);

protected:
    EditBox();

    void adaptRenderers() override;
    void updatePosition(float dt);

    std::unique_ptr<EditBoxImpl> _editBoxImpl;
    EditBoxDelegate* _delegate = nullptr;
    int _editBoxInputMode = 6;
    int _editBoxInputFlag = 4;
    int _keyboardReturnType = 0;
    Scale9Sprite* _backgroundSprite = nullptr;
    std::string _text;
    std::string _placeHolder;
    std::string _fontName;
    std::string _placeholderFontName;
    int _fontSize = -1;
    int _placeholderFontSize = -1;
    Color4B _colText = Color4B::WHITE;
    Color4B _colPlaceHolder{166, 166, 166, 255};
    int _maxLength = 0;
    float _adjustHeight = 0;
};

} // namespace ui
} // namespace gx
