#pragma once

#include "engine/base/Ref.h"

namespace gx {

class Node;

// One occurrence travelling through the event dispatcher. Events are short-lived:
// usually built on the stack by the code that dispatches them.
class Event : public Ref {
public:
    enum class Type : int {
        TOUCH = 0,
        KEYBOARD = 1,
        ACCELERATION = 2,
        MOUSE = 3,
        FOCUS = 4,
        GAME_CONTROLLER = 5,
        CUSTOM = 6,
    };

    explicit Event(Type type);
    virtual ~Event();

    Type getType() const { return _type; }

    // Stops the delivery: no further listener is offered this event.
    void stopPropagation() { _isStopped = true; }
    bool isStopped() const { return _isStopped; }

    // Node of the listener being called now (null for listeners without a node).
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* target) { _currentTarget = target; }

protected:
    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr;
};

} // namespace gx
