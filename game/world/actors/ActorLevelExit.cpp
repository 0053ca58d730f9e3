/*
 * Stops an actor's callbacks, then drops its listeners; the other hooks default to nothing.
 */
#include "game/world/actors/Actor.h"

#include "engine/scene/events/EventListenerCustom.h"

void Actor::cleanUpBeforeExit() {
    unscheduleAllCallbacks();
    _eventListeners.clear();
}

void Actor::hearNoise(const gx::Vec2&) {}

void Actor::applyDebugSettings() {}
