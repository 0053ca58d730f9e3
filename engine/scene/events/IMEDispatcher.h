#pragma once

#include <cstddef>
#include <list>

namespace gx {

class IMEDelegate;
struct IMEKeyboardNotificationInfo;

// Routes platform text input to the one delegate attached to the keyboard
// and keyboard notifications to every delegate, newest first.
class IMEDispatcher {
public:
    static IMEDispatcher* getInstance();

    void addDelegate(IMEDelegate* delegate);
    void removeDelegate(IMEDelegate* delegate);
    bool attachDelegateToKeyboard(IMEDelegate* delegate);
    bool detachDelegateFromKeyboard(IMEDelegate* delegate);

    void dispatchInsertText(const char* text, size_t len);
    void dispatchDeleteBackward();

    void dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info);

    bool isAnyDelegateAttached() const { return _attached != nullptr; }
    IMEDelegate* getAttachedDelegate() const { return _attached; }

private:
    IMEDispatcher() = default;

    std::list<IMEDelegate*> _delegates;
    IMEDelegate* _attached = nullptr;
};

} // namespace gx
