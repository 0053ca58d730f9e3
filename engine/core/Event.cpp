/*
 * Constructors for the event base and its kinds. Every subclass constructor here hands its own
 * fixed Type to Event and then stores its payload, so the tag always matches the class that was
 * built.
 */
#include "engine/core/Event.h"

#include "engine/core/EventAcceleration.h"
#include "engine/core/EventCustom.h"
#include "engine/core/EventFocus.h"
#include "engine/core/EventKeyboard.h"
#include "engine/core/EventTouch.h"

namespace gx {

Event::Event(Type type) : _type(type) {}

Event::~Event() = default;

EventCustom::EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}

// Room for MAX_TOUCHES entries is set aside up front, so filling the list to that count does not
// reallocate.
EventTouch::EventTouch() : Event(Type::TOUCH) { _touches.reserve(MAX_TOUCHES); }

EventKeyboard::EventKeyboard(KeyCode keyCode, bool isPressed)
    : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed) {}

EventAcceleration::EventAcceleration(const Acceleration& acc) : Event(Type::ACCELERATION) {
    _acc.x = acc.x;
    _acc.y = acc.y;
    _acc.z = acc.z;
    _acc.timestamp = acc.timestamp;
}

EventFocus::EventFocus(ui::Widget* widgetLoseFocus, ui::Widget* widgetGetFocus)
    : Event(Type::FOCUS), _widgetGetFocus(widgetGetFocus), _widgetLoseFocus(widgetLoseFocus) {}

} // namespace gx
