/*
 * Subscribes a popup's opener to events and stores the handles those subscriptions return in the
 * popup's own opener list. The popup is held weakly: each registering call locks it first, and
 * once it is gone the call registers nothing but still returns the object, so chains keep working.
 * The type used in the suffix is read once at construction, and is 0 when no popup was given.
 */
#include "game/ui/widgets/PopupListeners.h"

#include "engine/base/EventCustom.h"
#include "game/core/shell/QMUtils.h"
#include "game/ui/widgets/PopupController.h"

PopupListeners::PopupListeners(const std::shared_ptr<PopupController>& popup)
    : _popup(popup), _type(popup ? popup->getPopupType() : 0) {}

std::string PopupListeners::suffixed(const std::string& name) const {
    return name + "_" + std::to_string(_type);
}

PopupListeners& PopupListeners::onAnimatedOut(std::function<void(PopupController*)> handler) {
    auto popup = _popup.lock();
    if (!popup) return *this;
    // The popup's own list holds this listener's handle, so the closure takes a weak pointer; a
    // shared one could keep the popup alive through itself.
    std::weak_ptr<PopupController> weak = popup;
    popup->openerListeners().push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        suffixed("ANIMATED_OUT"), [weak, handler = std::move(handler)](gx::EventCustom* event) {
            auto self = weak.lock();
            if (!self || event->getUserData() != self.get()) return;
            handler(self.get());
        }));
    return *this;
}

PopupListeners& PopupListeners::on(const std::string& name, std::function<void()> handler) {
    if (auto popup = _popup.lock())
        popup->openerListeners().push_back(
            QMUtils::addCustomEventListenerCallWithVoid(suffixed(name), std::move(handler)));
    return *this;
}

PopupListeners& PopupListeners::onEvent(const std::string& name, std::function<void(gx::EventCustom*)> handler) {
    if (auto popup = _popup.lock())
        popup->openerListeners().push_back(
            QMUtils::addCustomEventListenerCallWithEventCustom(suffixed(name), std::move(handler)));
    return *this;
}

PopupListeners& PopupListeners::onShortfall(const std::string& name,
                                            std::function<void(const ResourcesShortfall*)> handler) {
    return onEvent(name, [handler = std::move(handler)](gx::EventCustom* event) {
        // The cast is unchecked, so the name must be an event whose user data is a
        // ResourcesShortfall or null. The record may live only for the dispatch, so handlers copy
        // what they need later.
        handler(static_cast<const ResourcesShortfall*>(event->getUserData()));
    });
}

PopupListeners& PopupListeners::onGameEvent(const std::string& name, std::function<void()> handler) {
    if (auto popup = _popup.lock())
        popup->openerListeners().push_back(QMUtils::addCustomEventListenerCallWithVoid(name, std::move(handler)));
    return *this;
}
