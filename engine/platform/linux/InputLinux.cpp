/*
 * Translates SDL events into touches, IME text and controller notices. Once attach has hooked a
 * view, its events enter through handleEvent, which sorts them by type and passes them to the
 * mouse, finger or text handler. Mouse points and finger fractions are both converted to drawable
 * pixels, so the view receives one unit. A fixed identity for the mouse and a counted one for each
 * finger tie a press to its moves and release. Losing focus or detaching cancels the touches first
 * and then forgets those identities.
 */
#include "engine/platform/linux/InputLinux.h"

#include <SDL.h>

#include <cstring>

#include "engine/scene/events/Controller.h"
#include "engine/scene/events/IMEDelegate.h"
#include "engine/scene/events/IMEDispatcher.h"
#include "engine/scene/GLView.h"
#include "engine/scene/GLViewTouches.h"
#include "engine/platform/linux/GLViewImpl.h"

namespace gx {

InputLinux* InputLinux::getInstance() {
    static InputLinux instance;
    return &instance;
}

void InputLinux::attach(GLViewImpl* view) {
    if (!view) {
        return;
    }
    _window = view->getEAGLView();
    // Without a window (headless) positions are taken as pixels.
    _windowWidth = _windowHeight = _drawableWidth = _drawableHeight = 0;
    refreshMetrics();
    // The hook keeps the raw view pointer, so detach has to run while the view is still alive.
    view->setEventHook([this, view](const SDL_Event& event) { return handleEvent(event, view); });
    // The view has already switched SDL's text input; this sends the notices.
    view->setTextInputHook([this](bool open) { setKeyboardVisible(open); });
}

void InputLinux::detach(GLViewImpl* view) {
    if (!view) {
        return;
    }
    // Cancel before unhooking and forgetting: once the hooks are gone, no release event can arrive
    // to end these touches.
    touches::cancelAll(view);
    view->setEventHook(nullptr);
    view->setTextInputHook(nullptr);
    _window = nullptr;
    reset();
}

void InputLinux::refreshMetrics() {
    if (!_window) {
        return;
    }
    auto* window = static_cast<SDL_Window*>(_window);
    SDL_GetWindowSize(window, &_windowWidth, &_windowHeight);
    SDL_GL_GetDrawableSize(window, &_drawableWidth, &_drawableHeight);
}

// Overrides the metrics by hand. With a window attached, the next size change measures it again
// and replaces these values.
void InputLinux::setWindowMetrics(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    _windowWidth = windowWidth;
    _windowHeight = windowHeight;
    _drawableWidth = drawableWidth;
    _drawableHeight = drawableHeight;
}

// Scales each axis by drawable size over window size. With an 800-point window and a 1600-pixel
// drawable, sx is 2 and windowX 100 becomes 200.
void InputLinux::toDrawable(float windowX, float windowY, float& x, float& y) const {
    // Without metrics (or on a 1:1 window) points are pixels.
    const float sx = (_windowWidth > 0 && _drawableWidth > 0) ? float(_drawableWidth) / float(_windowWidth) : 1.0f;
    const float sy = (_windowHeight > 0 && _drawableHeight > 0) ? float(_drawableHeight) / float(_windowHeight) : 1.0f;
    x = windowX * sx;
    y = windowY * sy;
}

// Maps SDL's device and finger pair to a small identity for the view. Only a press passes create;
// moves and releases get 0 for a finger that is not known to be down. Counting starts at 1, so an
// identity meets neither that 0 nor the mouse's -1.
intptr_t InputLinux::identityForFinger(int64_t touchId, int64_t fingerId, bool create) {
    const auto key = std::make_pair(touchId, fingerId);
    auto it = _fingers.find(key);
    if (it != _fingers.end()) {
        return it->second;
    }
    if (!create) {
        return 0;
    }
    const intptr_t identity = _nextFingerIdentity++;
    _fingers[key] = identity;
    return identity;
}

// The identity counter is deliberately not rewound here, so fingers pressed after a reset get
// numbers that cancelled touches did not use.
void InputLinux::reset() {
    _mouseDown = false;
    _fingers.clear();
}

bool InputLinux::handleMouse(const SDL_Event& event, GLView* view) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Touch screens also synthesise mouse events; the fingers already count.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            return false;
        }
        intptr_t id = kMouseTouchId;
        float x = 0;
        float y = 0;
        toDrawable(float(event.button.x), float(event.button.y), x, y);
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            _mouseDown = true;
            view->handleTouchesBegin(1, &id, &x, &y);
        } else if (_mouseDown) {
            _mouseDown = false;
            view->handleTouchesEnd(1, &id, &x, &y);
        }
        return true;
    }
    case SDL_MOUSEMOTION: {
        // Motion with the button up is mere hovering, which has no touch equivalent.
        if (event.motion.which == SDL_TOUCH_MOUSEID || !_mouseDown) {
            return false;
        }
        intptr_t id = kMouseTouchId;
        float x = 0;
        float y = 0;
        toDrawable(float(event.motion.x), float(event.motion.y), x, y);
        view->handleTouchesMove(1, &id, &x, &y);
        return true;
    }
    default:
        return false;
    }
}

bool InputLinux::handleFinger(const SDL_Event& event, GLView* view) {
    const SDL_TouchFingerEvent& finger = event.tfinger;
    // Finger positions are normalised to the window; without window metrics
    // the view's frame stands for it.
    const float width = _drawableWidth > 0 ? float(_drawableWidth)
                        : _windowWidth > 0 ? float(_windowWidth)
                                           : view->getFrameSize().width;
    const float height = _drawableHeight > 0 ? float(_drawableHeight)
                         : _windowHeight > 0 ? float(_windowHeight)
                                             : view->getFrameSize().height;
    // A finger.x of 0.25 on a 1600-pixel-wide drawable gives 400. No further scaling through
    // toDrawable is needed, since the fraction is multiplied by pixels directly.
    float x = finger.x * width;
    float y = finger.y * height;
    switch (event.type) {
    case SDL_FINGERDOWN: {
        intptr_t id = identityForFinger(finger.touchId, finger.fingerId, true);
        view->handleTouchesBegin(1, &id, &x, &y);
        return true;
    }
    case SDL_FINGERMOTION: {
        intptr_t id = identityForFinger(finger.touchId, finger.fingerId, false);
        // Zero means the finger went down before a reset or was never seen; its events are
        // swallowed until it is pressed again.
        if (id != 0) {
            view->handleTouchesMove(1, &id, &x, &y);
        }
        return true;
    }
    case SDL_FINGERUP: {
        intptr_t id = identityForFinger(finger.touchId, finger.fingerId, false);
        if (id != 0) {
            // The local id survives the erase, so the end still carries the right identity, while
            // a later press with the same SDL ids starts a fresh touch.
            _fingers.erase(std::make_pair(int64_t(finger.touchId), int64_t(finger.fingerId)));
            view->handleTouchesEnd(1, &id, &x, &y);
        }
        return true;
    }
    default:
        return false;
    }
}

// SDL delivers printable characters as SDL_TEXTINPUT, but Backspace and Enter only as key presses,
// so these are translated here while the keyboard counts as visible. Held keys repeat their
// SDL_KEYDOWN, so holding Backspace keeps deleting.
bool InputLinux::handleText(const SDL_Event& event) {
    IMEDispatcher* ime = IMEDispatcher::getInstance();
    if (event.type == SDL_TEXTINPUT) {
        // The text is NUL-terminated UTF-8, so the length passed is in bytes, not characters.
        ime->dispatchInsertText(event.text.text, std::strlen(event.text.text));
        return true;
    }
    if (event.type == SDL_KEYDOWN && _keyboardVisible) {
        switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
            ime->dispatchDeleteBackward();
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            ime->dispatchInsertText("\n", 1);
            return true;
        default:
            break;
        }
    }
    return false;
}

bool InputLinux::handleEvent(const SDL_Event& event, GLView* view) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        return view && handleMouse(event, view);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return view && handleFinger(event, view);
    case SDL_TEXTINPUT:
    case SDL_KEYDOWN:
        return handleText(event);
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // No end will come for what is down now: cancel it all.
            touches::cancelAll(view);
            reset();
            return true;
        }
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            if (_window) {
                refreshMetrics();
            } else {
                _windowWidth = event.window.data1;
                _windowHeight = event.window.data2;
            }
        }
        // The resize is only noted, not consumed, so the caller still sees it as unhandled.
        return false;
    // SDL fills cdevice.which differently in the two cases: a device index when a controller is
    // added, an instance id when it is removed.
    case SDL_CONTROLLERDEVICEADDED:
        ControllerConnectionHandler::getInstance()->onControllerConnected(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        ControllerConnectionHandler::getInstance()->onControllerDisconnected(event.cdevice.which);
        return true;
    default:
        return false;
    }
}

void InputLinux::setKeyboardVisible(bool visible) {
    if (visible == _keyboardVisible) {
        return;
    }
    // Set before the notices go out, so a listener that asks isKeyboardVisible gets the new state,
    // and one that requests the same state again returns at the check above.
    _keyboardVisible = visible;
    IMEKeyboardNotificationInfo info;
    IMEDispatcher* ime = IMEDispatcher::getInstance();
    if (visible) {
        SDL_StartTextInput();
        ime->dispatchKeyboardWillShow(info);
        ime->dispatchKeyboardDidShow(info);
    } else {
        SDL_StopTextInput();
        ime->dispatchKeyboardWillHide(info);
        ime->dispatchKeyboardDidHide(info);
    }
}

} // namespace gx
