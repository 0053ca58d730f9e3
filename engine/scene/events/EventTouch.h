#pragma once

#include <vector>

#include "engine/base/Event.h"

namespace gx {

class Touch;

// Every touch that changed phase in one platform callback (at most 15).
class EventTouch : public Event {
public:
    static const int MAX_TOUCHES = 15;

    enum class EventCode : int {
        BEGAN = 0,
        MOVED = 1,
        ENDED = 2,
        CANCELLED = 3,
    };

    EventTouch();

    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode code) { _eventCode = code; }

    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    // Set by the creator before dispatching.
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

} // namespace gx
