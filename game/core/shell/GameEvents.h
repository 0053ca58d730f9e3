#pragma once

// Named custom events through the director's event dispatcher.

#include <functional>
#include <memory>
#include <string>

namespace QMUtils {

// Listens for the event; releasing the returned handle removes the listener.
std::shared_ptr<void> addCustomEventListenerCallWithVoid(const std::string& eventName, std::function<void()> callback);
// Dispatches the event now; the listeners run before it returns.
void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

} // namespace QMUtils
