#pragma once

#include <cstdint>
#include <map>
#include <utility>

union SDL_Event;

namespace gx {

class GLView;
class GLViewImpl;

// Turns SDL input into engine input: the mouse's left button and every
// touch-screen finger become touches through the GL view's touch entry,
// typed text goes to the IME dispatcher, controller hot-plugging to the
// controller notices. The SDL window hands every event to handleEvent.
class InputLinux {
public:
    // Platform identity of the mouse pointer when it acts as a finger.
    static const intptr_t kMouseTouchId = -1;

    static InputLinux* getInstance();

    // Plugs into the view's SDL event and text-input hooks; detach unplugs.
    void attach(GLViewImpl* view);
    void detach(GLViewImpl* view);

    // Answers true when the event was input consumed here.
    bool handleEvent(const SDL_Event& event, GLView* view);

    // Window size in points and drawable size in pixels; SDL reports mouse
    // positions in points and finger positions normalised to the window.
    void setWindowMetrics(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    // Shows or hides the "keyboard": starts or stops SDL text input and sends
    // the keyboard notifications (a desktop keyboard has no frame, so it is empty).
    void setKeyboardVisible(bool visible);
    bool isKeyboardVisible() const { return _keyboardVisible; }

    // Forgets every pointer and finger that is down (after their touches were cancelled).
    void reset();

private:
    InputLinux() = default;

    void refreshMetrics();
    void toDrawable(float windowX, float windowY, float& x, float& y) const;
    intptr_t identityForFinger(int64_t touchId, int64_t fingerId, bool create);

    bool handleMouse(const SDL_Event& event, GLView* view);
    bool handleFinger(const SDL_Event& event, GLView* view);
    bool handleText(const SDL_Event& event);

    void* _window = nullptr; // SDL_Window* of the attached view, if it has one
    int _windowWidth = 0;
    int _windowHeight = 0;
    int _drawableWidth = 0;
    int _drawableHeight = 0;
    bool _mouseDown = false;
    bool _keyboardVisible = false;
    intptr_t _nextFingerIdentity = 1;
    std::map<std::pair<int64_t, int64_t>, intptr_t> _fingers;
};

} // namespace gx
