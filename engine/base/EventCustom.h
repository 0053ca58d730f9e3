#pragma once

#include <string>

#include "engine/base/Event.h"

namespace gx {

// A named occurrence with a borrowed user-data pointer: the message format by
// which the subsystems inform each other.
class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& eventName);

    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    const std::string& getEventName() const { return _eventName; }

protected:
    void* _userData = nullptr;
    std::string _eventName;
};

} // namespace gx
