/*
 * Listener for key events with separate press and release callbacks, assigned after create(); at
 * least one must be set before checkAvailable() passes.
 */
#pragma once

#include "engine/scene/events/EventKeyboard.h"
#include "engine/scene/events/EventListener.h"

namespace gx {

class EventListenerKeyboard : public EventListener {
public:
    [[nodiscard]] static EventListenerKeyboard* create();

    [[nodiscard]] bool init();

    bool checkAvailable() override;
    EventListenerKeyboard* clone() override;

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;
};

} // namespace gx
