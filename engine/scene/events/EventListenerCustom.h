#pragma once

#include "engine/scene/events/EventListener.h"

namespace gx {

class EventCustom;

// Receives the custom events whose name equals the name it was created with.
class EventListenerCustom : public EventListener {
public:
    [[nodiscard]] static EventListenerCustom* create(const std::string& eventName,
                                                     const std::function<void(EventCustom*)>& callback);

    [[nodiscard]] bool init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback);

    bool checkAvailable() override;
    EventListenerCustom* clone() override;

    std::function<void(EventCustom*)> onCustomEvent;
};

} // namespace gx
