#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"

namespace gx {

class Event;
class Node;

// Holds the callbacks for one kind of event plus the bookkeeping the event
// dispatcher needs to order and deliver events to it. The priority, node,
// paused and registered fields are written only by the dispatcher.
class EventListener : public Ref {
public:
    enum class Type : int {
        UNKNOWN = 0,
        TOUCH_ONE_BY_ONE = 1,
        TOUCH_ALL_AT_ONCE = 2,
        KEYBOARD = 3,
        MOUSE = 4,
        ACCELERATION = 5,
        FOCUS = 6,
        GAME_CONTROLLER = 7,
        CUSTOM = 8,
    };

    using ListenerID = std::string;

    EventListener();
    virtual ~EventListener();

    [[nodiscard]] bool init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback);

    // Whether the listener is complete enough to be registered.
    virtual bool checkAvailable();
    // A new autoreleased listener of the same kind with copies of the callbacks.
    virtual EventListener* clone() = 0;

    const ListenerID& getListenerID() const { return _listenerID; }
    Type getType() const { return _type; }

    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    void setPaused(bool paused) { _paused = paused; }
    bool isPaused() const { return _paused; }

    void setRegistered(bool registered) { _isRegistered = registered; }
    bool isRegistered() const { return _isRegistered; }

    void setFixedPriority(int priority) { _fixedPriority = priority; }
    int getFixedPriority() const { return _fixedPriority; }

    void setAssociatedNode(Node* node) { _node = node; }
    Node* getAssociatedNode() const { return _node; }

    // Called by the dispatcher for every event kind except touches.
    const std::function<void(Event*)>& getOnEvent() const { return _onEvent; }

    // Process-wide listener ids of the engine's event kinds.
    static const std::string& touchOneByOneId();
    static const std::string& touchAllAtOnceId();
    static const std::string& keyboardId();
    static const std::string& accelerationId();
    static const std::string& mouseId();
    static const std::string& focusId();
    static const std::string& controllerId();

protected:
    std::function<void(Event*)> _onEvent;
    Type _type = Type::UNKNOWN;
    ListenerID _listenerID;
    bool _isRegistered = false;
    int _fixedPriority = 0;
    Node* _node = nullptr;
    bool _paused = true;
    bool _isEnabled = true;
};

} // namespace gx
