/*
 * Keeps one replaceable function for each service the online code borrows from the rest of the
 * game and calls it on demand. The setters store into a single shared record, and the matching
 * calls look there each time, so a function may be registered late, replaced, or removed by
 * passing an empty one. With nothing registered, a call falls back to the settings, a plain node
 * or zero, a log line, or no action. Clearing the pending orders stands apart: it works on the
 * save data directly.
 */
#include "game/services/online/OnlineHooks.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/services/online/OnlineSettings.h"

namespace online {

namespace {

struct Hooks {
    std::function<bool()> network;
    WarningPopupFactory warning;
    std::function<void(gx::Node*)> warningOpening;
    std::function<int()> perfectHunts;
    std::function<void(const std::shared_ptr<ProductOrderData>&)> deliver;
    std::function<void(const std::string&, const std::string&)> saleEnd;
};

// Built on the first call, so a hook can be registered even while other files' statics are still
// being initialised.
Hooks& hooks() {
    static Hooks h;
    return h;
}

} // namespace

void setNetworkTest(std::function<bool()> test) {
    hooks().network = std::move(test);
}

bool hasNetwork() {
    // Calling an empty std::function throws, so each hook is tested before its call.
    if (hooks().network) return hooks().network();
    return !OnlineSettings::get().gameServer.empty();
}

void setWarningPopupFactory(WarningPopupFactory factory) {
    hooks().warning = std::move(factory);
}

std::shared_ptr<gx::Node> createWarningPopup(WarningKind kind, const std::string& text) {
    if (hooks().warning) return hooks().warning(kind, text);
    return qm_node_allocator<gx::Node>::hold(gx::Node::create());
}

void setWarningOpenHandler(std::function<void(gx::Node* popup)> handler) {
    hooks().warningOpening = std::move(handler);
}

void openWarningPopup(gx::Node* popup) {
    if (hooks().warningOpening) hooks().warningOpening(popup);
}

void setLocalPerfectHuntSource(std::function<int()> source) {
    hooks().perfectHunts = std::move(source);
}

int localPerfectHunts() {
    return hooks().perfectHunts ? hooks().perfectHunts() : 0;
}

void setServerOrderDelivery(std::function<void(const std::shared_ptr<ProductOrderData>&)> deliver) {
    hooks().deliver = std::move(deliver);
}

void deliverServerOrder(const std::shared_ptr<ProductOrderData>& order) {
    // Tested ahead of both branches, because the log line below reads order->orderId.
    if (!order) return;
    if (hooks().deliver)
        hooks().deliver(order);
    else
        gx::logAt(gx::LogLevel::Warning, "online: no store to deliver order %s", order->orderId.c_str());
}

void setPackSaleEndTimeHandler(std::function<void(const std::string&, const std::string&)> handler) {
    hooks().saleEnd = std::move(handler);
}

void setPackSaleEndTime(const std::string& productId, const std::string& endTime) {
    if (hooks().saleEnd)
        hooks().saleEnd(productId, endTime);
    else
        gx::logAt(gx::LogLevel::Debug, "online: gift %s on sale until %s (no catalogue)", productId.c_str(),
                  endTime.c_str());
}

void clearPendingServerOrders() {
    auto data = GameData::getInstance();
    data->loadPendingOrders();
    // An empty list is parsed in place of the stored orders and then saved. A failed save is only
    // logged, so the caller cannot tell.
    data->parsePendingOrders(gx::ValueVector());
    if (!data->savePendingOrders()) gx::logAt(gx::LogLevel::Warning, "online: pending orders not saved");
}

} // namespace online
