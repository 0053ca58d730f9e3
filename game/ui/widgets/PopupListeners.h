#pragma once

// The listeners a scene keeps for the events of one popup it opened. A popup
// posts its events under its own type ("CASH_AMOUNT_UPDATED_7"), so every
// name given here is suffixed with "_<type>" unless the listener is for an
// event of the whole game. The handles go into the popup's opener list and
// end with the popup: a closed popup's events reach nobody.

#include <functional>
#include <memory>
#include <string>

namespace gx {
class EventCustom;
}
class PopupController;
struct ResourcesShortfall;

class PopupListeners {
public:
    explicit PopupListeners(const std::shared_ptr<PopupController>& popup);

    // The popup's "ANIMATED_OUT": only the dispatch that carries this popup,
    // while it still lives (several popups of one type may be open).
    PopupListeners& onAnimatedOut(std::function<void(PopupController*)> handler);
    // The popup's event (suffixed), without or with its dispatch.
    PopupListeners& on(const std::string& name, std::function<void()> handler);
    PopupListeners& onEvent(const std::string& name, std::function<void(gx::EventCustom*)> handler);
    // "NOT_ENOUGH_RESOURCES" or "OPEN_SHOP_TO_BUY_RESOURCES" (suffixed) with
    // the shortfall they carry, null when a dispatch carries none.
    PopupListeners& onShortfall(const std::string& name, std::function<void(const ResourcesShortfall*)> handler);
    // An event of the whole game, under its own name.
    PopupListeners& onGameEvent(const std::string& name, std::function<void()> handler);

    // The event name the popup posts: "<name>_<type>".
    std::string suffixed(const std::string& name) const;

private:
    std::weak_ptr<PopupController> _popup;
    int _type = 0;
};
