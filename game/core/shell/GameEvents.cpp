/*
 * Wraps the registration of an event listener in a shared handle, so that the handle's lifetime
 * decides how long the callback stays registered.
 */
#include "game/core/shell/GameEvents.h"

#include "engine/base/EventCustom.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerCustom.h"

namespace QMUtils {

std::shared_ptr<void> addCustomEventListenerCallWithVoid(const std::string& eventName, std::function<void()> callback) {
    gx::EventDispatcher* dispatcher = gx::Director::getInstance()->getEventDispatcher();
    if (dispatcher == nullptr) return nullptr;
    gx::EventListenerCustom* listener =
        dispatcher->addCustomEventListener(eventName, [callback](gx::EventCustom*) { callback(); });
    if (listener == nullptr) return nullptr;
    // The deleter unregisters the listener rather than deleting it, and does nothing once the
    // director is gone, so a handle may outlive the director.
    return std::shared_ptr<void>(listener, [](void* l) {
        if (!gx::Director::hasInstance()) return;
        if (gx::EventDispatcher* d = gx::Director::getInstance()->getEventDispatcher())
            d->removeEventListener(static_cast<gx::EventListenerCustom*>(l));
    });
}

} // namespace QMUtils
