#pragma once
// What the online core needs from services that other parts of the game own
// (the network test, the warning popup, the store's orders and catalogue, the
// local Game Center count). Each owner registers its function here at start;
// until it does, the default described beside each hook applies.

#include <functional>
#include <memory>
#include <string>

namespace gx {
class Node;
}
struct ProductOrderData;

namespace online {

// Whether the device has a network connection. Default: a game server is
// configured (this platform reports Wi-Fi exactly then).
void setNetworkTest(std::function<bool()> test);
bool hasNetwork();

// The blocking warnings on the running scene: the server clock (tag 1001,
// online text), the device clock turned back (tag 1001, local text) and the
// blocked account (tag 1002, user id). The factory returns the popup built
// but not shown; its caller owns it. Default: a plain node that swallows
// nothing and shows nothing, so that the tags and the pause still work
// without the popup.
enum class WarningKind { OnlineTime, LocalTime, CannotLogin };
using WarningPopupFactory = std::function<std::shared_ptr<gx::Node>(WarningKind kind, const std::string& text)>;
void setWarningPopupFactory(WarningPopupFactory factory);
std::shared_ptr<gx::Node> createWarningPopup(WarningKind kind, const std::string& text);
// Opens a warning once it stands on the scene (the popup base scales it in).
// Default: nothing, it shows as built.
void setWarningOpenHandler(std::function<void(gx::Node* popup)> handler);
void openWarningPopup(gx::Node* popup);

// The local perfect-hunt total (Game Center's count). Default 0.
void setLocalPerfectHuntSource(std::function<int()> source);
int localPerfectHunts();

// The store: grant what a server order bought (a null order grants
// nothing); mark a catalogue pack on sale until an end time
// ("%Y%m%d%H%M%S", server time). Defaults log.
void setServerOrderDelivery(std::function<void(const std::shared_ptr<ProductOrderData>& order)> deliver);
void deliverServerOrder(const std::shared_ptr<ProductOrderData>& order);
void setPackSaleEndTimeHandler(std::function<void(const std::string& productId, const std::string& endTime)> handler);
void setPackSaleEndTime(const std::string& productId, const std::string& endTime);
// Empties the pending server orders and saves them.
void clearPendingServerOrders();

} // namespace online
