/*
 * Constructors of the engine's built-in events, each fixing the type tag that tells receivers
 * which class to cast to.
 */
#include "engine/base/Event.h"

#include "engine/scene/events/EventAcceleration.h"
#include "engine/scene/events/EventFocus.h"
#include "engine/scene/events/EventKeyboard.h"
#include "engine/scene/events/EventTouch.h"

namespace gx {

EventTouch::EventTouch() : Event(Type::TOUCH) {
    // Room for a full batch of 15 is taken up front, so setTouches() can copy into existing
    // storage.
    _touches.reserve(MAX_TOUCHES);
}

EventKeyboard::EventKeyboard(KeyCode keyCode, bool isPressed)
    : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed) {}

EventAcceleration::EventAcceleration(const Acceleration& acc) : Event(Type::ACCELERATION) {
    _acc.x = acc.x;
    _acc.y = acc.y;
    _acc.z = acc.z;
    _acc.timestamp = acc.timestamp;
}

// Both parameters have the same type, the losing widget first, so swapped arguments would still
// compile.
EventFocus::EventFocus(ui::Widget* widgetLoseFocus, ui::Widget* widgetGetFocus)
    : Event(Type::FOCUS), _widgetGetFocus(widgetGetFocus), _widgetLoseFocus(widgetLoseFocus) {}

} // namespace gx
