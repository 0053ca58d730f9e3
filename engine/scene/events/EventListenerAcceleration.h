/*
 * Listener for acceleration events: the callback given at creation sits in a public field that is
 * read at each delivery, so replacing it takes effect immediately.
 */
#pragma once

#include "engine/scene/events/EventListener.h"

namespace gx {

class Acceleration;

class EventListenerAcceleration : public EventListener {
public:
    [[nodiscard]] static EventListenerAcceleration* create(const std::function<void(Acceleration*, Event*)>& callback);

    [[nodiscard]] bool init(const std::function<void(Acceleration*, Event*)>& callback);

    bool checkAvailable() override;
    EventListenerAcceleration* clone() override;

    std::function<void(Acceleration*, Event*)> onAccelerationEvent;
};

} // namespace gx
