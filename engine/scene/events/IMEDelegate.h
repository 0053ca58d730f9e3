#pragma once

#include <cstddef>
#include <string>

#include "engine/math/Geometry.h"

namespace gx {

// What the platform keyboard reports around its show and hide animations.
struct IMEKeyboardNotificationInfo {
    Rect begin;         // frame before the animation
    Rect end;           // frame after the animation
    float duration = 0; // seconds
};

// Receives typed text (when attached to the keyboard) and the keyboard's
// show/hide notifications (always). Registers itself with the IME dispatcher
// on construction and unregisters on destruction.
class IMEDelegate {
public:
    virtual ~IMEDelegate();

    virtual bool attachToKeyboard();
    virtual bool detachFromKeyboard();

    virtual bool canAttachToKeyboard() { return false; }
    virtual void didAttachToKeyboard() {}
    virtual bool canDetachFromKeyboard() { return false; }
    virtual void didDetachFromKeyboard() {}

    // UTF-8 bytes, length without a terminating zero.
    virtual void insertText(const char* text, size_t len) {}
    virtual void deleteBackward() {}
    virtual const std::string& getContentText();

    virtual void keyboardWillShow(IMEKeyboardNotificationInfo& info) {}
    virtual void keyboardDidShow(IMEKeyboardNotificationInfo& info) {}
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo& info) {}
    virtual void keyboardDidHide(IMEKeyboardNotificationInfo& info) {}

protected:
    IMEDelegate();
};

} // namespace gx
