#include "game/scenes/shell/OnlineServicesSetup.h"

#include "engine/base/Log.h"
#include "engine/base/StringUtils.h"
#include "engine/scene/Director.h"
#include "game/core/shell/Analytics.h"
#include "game/services/analytics/AnalyticsBridge.h"
#include "game/scenes/shell/OnlineHooks.h"
#include "game/services/analytics/AnalyticsEntryPoints.h"
#include "game/services/online/FyberHelper.h"
#include "game/services/online/IAPHelper.h"
#include "game/services/online/ChartboostHelper.h"
#include "game/services/online/GameCenterHelper.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/services/analytics/AnalyticsService.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineHooks.h"
#include "game/ui/popups/Popupannouncement.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/ui/popups/StandalonePopup.h"
#include "game/scenes/popups/PopupNotEnoughResources.h"
#include "game/ui/widgets/PopupController.h"
#include "game/scenes/popups/PopupZombieConjure.h"
#include "game/scenes/shop/PopupMachine.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/scenes/worldmap/PopupBlackMarket.h"

namespace {

// Grants a server-paid order the game server has confirmed, by who sold it:
// a pending order of an earlier run, or one whose popup closed before the
// reply came. The reply's handler removes it from the pending list.
void deliverConfirmedOrder(const std::shared_ptr<ProductOrderData>& order) {
    if (!order) return;
    const std::string& orderId = order->orderId;
    switch (order->orderType) {
    case 19:
        PopupZombieConjure::deliverConjureOrder(order);
        break;
    case 20:
        PopupZombieConjure::deliverRewardRollOrder();
        break;
    case 21:
        ShopScreen::deliverOrder(order);
        break;
    case 17:
        PopupMachine::deliverBoostOrder(order);
        break;
    case 18:
        PopupNotEnoughResources::deliverExchangeOrder(order);
        break;
    case 13:
        PopupBlackMarket::deliverOrder(order);
        break;
    case 11:
    case 12:
    case 15:
    case 16:
    case 22:
        // Sellers whose purchase grants nothing after the fact.
        break;
    default:
        // Type 14 has no seller.
        gx::logAt(gx::LogLevel::Warning, "store: confirmed order %s (type %d) has no delivery here", orderId.c_str(),
                  order->orderType);
        break;
    }
}

// The analytics events of the game's builders go to the analytics service
// like every other report: the same bridge, the same log file.
void sendToAnalyticsService(const AnalyticsEvent& event) {
    std::map<std::string, std::string> data = event.fields;
    if (event.value != 0.0) data["value"] = gx::StringUtils::format("%g", event.value);
    if (data.empty())
        analyticsServiceEvent(event.name);
    else
        analyticsServiceEvent(event.name, data);
}

} // namespace

void installOnlineServices() {
    online::setNetworkTest([] { return ChartboostHelper::getInstance()->hasNetwork(); });
    online::setWarningPopupFactory([](online::WarningKind kind, const std::string& text) -> std::shared_ptr<gx::Node> {
        auto popup = ProfilePopupWarning::create();
        if (!popup) return nullptr;
        switch (kind) {
        case online::WarningKind::OnlineTime:
            popup->setOnlineTimeText(text);
            break;
        case online::WarningKind::LocalTime:
            popup->setLocalTimeText(text);
            break;
        case online::WarningKind::CannotLogin:
            popup->setCannotLoginText(text);
            break;
        }
        return popup;
    });
    // Opens like every popup: it scales in from the base's start. A paused
    // game runs no actions, so there the opening ends at once.
    online::setWarningOpenHandler([](gx::Node* popup) {
        auto* base = dynamic_cast<PopupController*>(popup);
        if (!base) return;
        base->animateIn();
        if (gx::Director::getInstance()->isPaused()) {
            base->getFrame()->stopAllActions();
            base->getFrame()->setScale(base->getUIScaleValue());
            base->animatedIn();
        }
    });
    online::setLocalPerfectHuntSource([] { return GameCenterHelper::getInstance()->getPerfectHunts(); });
    online::setServerOrderDelivery(&deliverConfirmedOrder);
    setAnalyticsSink(&sendToAnalyticsService);
    // A gift pack bought: the pieces it may carry are asked of the server.
    IAPHelper::services().requestPieceInfo = [] { NetDataMgr::getInstance()->requestPieceInfo(); };

    // The shell's launch, menu and scene-change steps.
    ShellOnlineHooks& shell = shellOnlineHooks();
    shell.startAnalyticsSession = [](const std::string&, int playerLevel) {
        startAnalytics();
        analyticsSetLevel(playerLevel);
    };
    shell.reportQueuedAchievements = [] { GameCenterHelper::getInstance()->reportPendingAchievements(); };
    shell.restartInterstitialSession = [] { ChartboostHelper::getInstance()->restartSession(); };
    // The menu's account button and its notice step: the menu owns the popup
    // and opens it through the popup base.
    shell.createAccountPopup = []() -> std::shared_ptr<PopupController> { return ProfilePopupBind::create(); };
    shell.createNoticePopup = []() -> std::shared_ptr<PopupController> { return Popupannouncement::create(); };
    shell.accountEmail = [] { return QMStorageCloud::getInstance()->accountEmail; };
    shell.startMenuServices = [] {
        IAPHelper::getInstance();
        ChartboostHelper::getInstance()->startSession();
        FyberHelper::getInstance()->initSDK();
    };
}
