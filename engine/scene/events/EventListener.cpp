/*
 * Builds the engine's event listeners and ties each kind to the id it is filed under. A static
 * create() allocates the listener and runs its init(), which ends in EventListener::init() with
 * the type, the id and the function to call on delivery. Keyboard, acceleration and custom
 * listeners pass a forwarder that casts the event and calls their public callback; touch listeners
 * pass none and are driven through their public callbacks instead. checkAvailable() then tells
 * whether enough callbacks are set for registration.
 */
#include "engine/scene/events/EventListener.h"

#include <algorithm>
#include <new>

#include "engine/scene/events/EventAcceleration.h"
#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventKeyboard.h"
#include "engine/scene/events/EventListenerAcceleration.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/scene/events/EventListenerKeyboard.h"
#include "engine/scene/events/EventListenerTouch.h"

namespace gx {

// ---------------------------------------------------------------------------
// EventListener

EventListener::EventListener() = default;

EventListener::~EventListener() = default;

// Puts the listener in its starting state: unregistered, enabled and paused, so it has to be
// resumed before it counts as active. Priority and node are left as they are. It has no failing
// path, so a derived init() that returns this result succeeds too.
bool EventListener::init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback) {
    _onEvent = callback;
    _type = type;
    _listenerID = listenerID;
    _isRegistered = false;
    _paused = true;
    _isEnabled = true;
    return true;
}

bool EventListener::checkAvailable() {
    return static_cast<bool>(_onEvent);
}

// Each id is a function-local static, built on first use, so it is ready even when asked for
// during static initialization elsewhere. The reference stays valid until the program's statics
// are destroyed, and callers share one string instead of building their own.
const std::string& EventListener::touchOneByOneId() {
    static const std::string id = "__gx_touch_one_by_one";
    return id;
}
const std::string& EventListener::touchAllAtOnceId() {
    static const std::string id = "__gx_touch_all_at_once";
    return id;
}
const std::string& EventListener::keyboardId() {
    static const std::string id = "__gx_keyboard";
    return id;
}
const std::string& EventListener::accelerationId() {
    static const std::string id = "__gx_acceleration";
    return id;
}
const std::string& EventListener::mouseId() {
    static const std::string id = "__gx_mouse";
    return id;
}
const std::string& EventListener::focusId() {
    static const std::string id = "__gx_focus_event";
    return id;
}
const std::string& EventListener::controllerId() {
    static const std::string id = "__gx_controller";
    return id;
}

// ---------------------------------------------------------------------------
// EventListenerCustom

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback) {
    // The `ret &&` test keeps init() from being called on null when the nothrow allocation fails;
    // the second argument is then false.
    auto* ret = new (std::nothrow) EventListenerCustom();
    return autoreleasedOrNull(ret, ret && ret->init(eventName, callback));
}

// The event name doubles as the listener id, which is how an event finds its listeners by name.
bool EventListenerCustom::init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback) {
    onCustomEvent = callback;
    // Captures this listener, not the callback, so onCustomEvent is read at each delivery and may
    // be replaced after creation. The forwarder must not outlive the listener or be handed to
    // another one.
    auto forwarder = [this](Event* event) {
        if (onCustomEvent) {
            onCustomEvent(static_cast<EventCustom*>(event));
        }
    };
    return EventListener::init(Type::CUSTOM, listenerId, forwarder);
}

bool EventListenerCustom::checkAvailable() {
    // Both parts are needed: the forwarder is set even when the user's callback is empty. After
    // create("x", nullptr) the base check passes but onCustomEvent is empty, so the result is
    // false.
    return EventListener::checkAvailable() && onCustomEvent;
}

EventListenerCustom* EventListenerCustom::clone() {
    // Goes through create() so that the copy gets a forwarder bound to itself; copying _onEvent
    // would keep calling into the source listener.
    return create(_listenerID, onCustomEvent);
}

// ---------------------------------------------------------------------------
// EventListenerTouchOneByOne

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* ret = new (std::nothrow) EventListenerTouchOneByOne();
    return autoreleasedOrNull(ret, ret && ret->init());
}

bool EventListenerTouchOneByOne::init() {
    // No generic callback is given, because touches need a phase and a claim, which a plain Event
    // callback cannot express.
    return EventListener::init(Type::TOUCH_ONE_BY_ONE, touchOneByOneId(), nullptr);
}

bool EventListenerTouchOneByOne::checkAvailable() {
    // Skips the base check, which would fail here since _onEvent is empty. Only onTouchBegan is
    // required, because a touch can be claimed only there and the later phases depend on that
    // claim.
    return static_cast<bool>(onTouchBegan);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() {
    // The copy keeps the state init() gives it, so priority, node, and the paused and enabled
    // flags are not carried over from the source.
    auto* ret = create();
    if (ret) {
        ret->onTouchBegan = onTouchBegan;
        ret->onTouchMoved = onTouchMoved;
        ret->onTouchEnded = onTouchEnded;
        ret->onTouchCancelled = onTouchCancelled;
        ret->_claimedTouches = _claimedTouches;
        ret->_needSwallow = _needSwallow;
    }
    return ret;
}

// ---------------------------------------------------------------------------
// EventListenerTouchAllAtOnce

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    auto* ret = new (std::nothrow) EventListenerTouchAllAtOnce();
    return autoreleasedOrNull(ret, ret && ret->init());
}

bool EventListenerTouchAllAtOnce::init() {
    return EventListener::init(Type::TOUCH_ALL_AT_ONCE, touchAllAtOnceId(), nullptr);
}

bool EventListenerTouchAllAtOnce::checkAvailable() {
    // One phase is enough, since this kind claims nothing: a listener with only onTouchesEnded set
    // is accepted.
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() {
    auto* ret = create();
    if (ret) {
        ret->onTouchesBegan = onTouchesBegan;
        ret->onTouchesMoved = onTouchesMoved;
        ret->onTouchesEnded = onTouchesEnded;
        ret->onTouchesCancelled = onTouchesCancelled;
    }
    return ret;
}

// ---------------------------------------------------------------------------
// EventListenerKeyboard

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* ret = new (std::nothrow) EventListenerKeyboard();
    return autoreleasedOrNull(ret, ret && ret->init());
}

bool EventListenerKeyboard::init() {
    auto forwarder = [this](Event* event) {
        // The cast is unchecked and relies on only keyboard events being delivered under the
        // keyboard id.
        auto* keyboardEvent = static_cast<EventKeyboard*>(event);
        // The callback test is nested so that a press without onKeyPressed ends here. Joined into
        // one condition, that press would fall through to the else branch and be reported as a
        // release.
        if (keyboardEvent->isPressed()) {
            if (onKeyPressed) {
                onKeyPressed(keyboardEvent->getKeyCode(), event);
            }
        } else if (onKeyReleased) {
            onKeyReleased(keyboardEvent->getKeyCode(), event);
        }
    };
    return EventListener::init(Type::KEYBOARD, keyboardId(), forwarder);
}

bool EventListenerKeyboard::checkAvailable() {
    // Either callback will do; the forwarder ignores the direction that has none.
    return onKeyPressed || onKeyReleased;
}

EventListenerKeyboard* EventListenerKeyboard::clone() {
    auto* ret = create();
    if (ret) {
        ret->onKeyPressed = onKeyPressed;
        ret->onKeyReleased = onKeyReleased;
    }
    return ret;
}

// ---------------------------------------------------------------------------
// EventListenerAcceleration

EventListenerAcceleration*
EventListenerAcceleration::create(const std::function<void(Acceleration*, Event*)>& callback) {
    auto* ret = new (std::nothrow) EventListenerAcceleration();
    return autoreleasedOrNull(ret, ret && ret->init(callback));
}

bool EventListenerAcceleration::init(const std::function<void(Acceleration*, Event*)>& callback) {
    // Stored before registration and read again at each delivery, so it can be replaced later.
    onAccelerationEvent = callback;
    auto forwarder = [this](Event* event) {
        auto* accEvent = static_cast<EventAcceleration*>(event);
        if (onAccelerationEvent) {
            onAccelerationEvent(accEvent->getAcceleration(), event);
        }
    };
    return EventListener::init(Type::ACCELERATION, accelerationId(), forwarder);
}

bool EventListenerAcceleration::checkAvailable() {
    // An empty callback does not block registration, because the forwarder tests it on each event.
    return true;
}

EventListenerAcceleration* EventListenerAcceleration::clone() {
    return create(onAccelerationEvent);
}

} // namespace gx
