/*
 * Connects the online core and the shell to the concrete helpers by storing callbacks. The
 * callbacks fetch their helper when they run, not when they are installed, so they read its state
 * at that moment. The hooks have to be in place before the shell or the online core reaches the
 * step that uses them.
 */
#include "game/online/OnlineServicesSetup.h"

#include "game/app/AnalyticsBridge.h"
#include "game/app/OnlineHooks.h"
#include "game/online/AnalyticsEntryPoints.h"
#include "game/online/FyberHelper.h"
#include "game/online/IAPHelper.h"
#include "game/online/ChartboostHelper.h"
#include "game/online/GameCenterHelper.h"
#include "game/online/OnlineHooks.h"
#include "game/online/Popupannouncement.h"
#include "game/online/ProfilePopupBind.h"
#include "game/online/QMStorageCloud.h"
#include "game/online/StandalonePopup.h"

void installOnlineServices() {
    online::setNetworkTest([] { return ChartboostHelper::getInstance()->hasNetwork(); });
    // The return type is spelled out because the two returns, nullptr and the popup, have
    // different types. The kind decides which setter receives the text. A null result makes
    // showWarning give up without pausing the game.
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
    online::setLocalPerfectHuntSource([] { return GameCenterHelper::getInstance()->getPerfectHunts(); });

    // The shell's launch, menu and scene-change steps.
    ShellOnlineHooks& shell = shellOnlineHooks();
    // The first argument is ignored. The level is set after the analytics start.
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
    // Reads the address at each call, so a later change of account shows up.
    shell.accountEmail = [] { return QMStorageCloud::getInstance()->accountEmail; };
    shell.startMenuServices = [] {
        // The returned helper is not used; the call is made only for the effect of fetching the
        // instance.
        IAPHelper::getInstance();
        ChartboostHelper::getInstance()->startSession();
        FyberHelper::getInstance()->initSDK();
    };
}
