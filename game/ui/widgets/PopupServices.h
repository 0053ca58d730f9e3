#pragma once

// What the popup base needs of screens built elsewhere, as small interfaces:
// the scene's currency and machine-parts counters, and the hint bubbles shown
// over a popup. The counters implement the interfaces; the hint bubble's
// owner installs a factory. Without them the popup's forwarders do nothing.

#include "engine/math/Vec2.h"

#include <functional>
#include <memory>
#include <string>

namespace gx {
class Node;
}

// The scene's coin counter: a pending amount that it does not show yet.
class PopupCurrencyCounter {
public:
    virtual ~PopupCurrencyCounter() = default;
    virtual gx::Vec2 cashIconWorldPosition() const = 0;
    // Raises the pending cash; the counter is not redrawn.
    virtual void addPendingCash(int amount) = 0;
    // Lowers it (not below 0), redraws the counters and bounces the cash icon.
    virtual void releasePendingCash(int amount) = 0;
};

// The scene's machine-parts counter: three counters, each with an icon.
class PopupPartsCounter {
public:
    virtual ~PopupPartsCounter() = default;
    // index 0, 1 or 2.
    virtual gx::Vec2 partIconWorldPosition(int index) const = 0;
    virtual void addPending(int index, int amount) = 0;
    virtual void releasePending(int index, int amount) = 0;
};

// One hint bubble: its node and its two animations.
struct PopupHintBubble {
    std::shared_ptr<gx::Node> node;
    std::function<void()> animateIn;
    // Closes the bubble and removes it at the end.
    std::function<void()> animateOut;
};

struct ProductOrderData;

// Plutonium is spent through the game server. The server client implements
// this; without it the balance is 0 and plutonium purchases are refused.
// Every request answers once, on the main thread, with the server's error
// code (0 success) and message.
class PlutoniumPurchases {
public:
    using Answer = std::function<void(int errorCode, const std::string& message)>;
    virtual ~PlutoniumPurchases() = default;
    virtual int getJewelCount() const = 0;
    virtual void requestJewelConsume(int amount, const std::shared_ptr<ProductOrderData>& order, Answer answer) = 0;
    virtual void requestOrderQuery(const std::shared_ptr<ProductOrderData>& order, Answer answer) = 0;
    virtual void requestProductBuy(const std::string& productId, const std::shared_ptr<ProductOrderData>& order,
                                   Answer answer) = 0;
};

using PopupHintBubbleFactory = std::function<std::shared_ptr<PopupHintBubble>(const std::string& text, int kind)>;
