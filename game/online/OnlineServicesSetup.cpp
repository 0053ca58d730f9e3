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
    online::setWarningPopupFactory([](online::WarningKind kind, const std::string& text) -> gx::Node* {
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
        // The creation left one pending autorelease: the caller adds the node
        // to the scene before the frame ends.
        return popup.get();
    });
    online::setLocalPerfectHuntSource([] { return GameCenterHelper::getInstance()->getPerfectHunts(); });

    // The shell's launch, menu and scene-change steps.
    ShellOnlineHooks& shell = shellOnlineHooks();
    shell.startAnalyticsSession = [](const std::string&, int playerLevel) {
        startAnalytics();
        analyticsSetLevel(playerLevel);
    };
    shell.reportQueuedAchievements = [] { GameCenterHelper::getInstance()->reportPendingAchievements(); };
    shell.restartInterstitialSession = [] { ChartboostHelper::getInstance()->restartSession(); };
    // The menu's account button and its notice step: each creation leaves one
    // pending autorelease, and the menu adds the popup before the frame ends.
    shell.createAccountPopup = []() -> gx::Node* {
        auto popup = ProfilePopupBind::create();
        return popup ? popup.get() : nullptr;
    };
    shell.createNoticePopup = []() -> gx::Node* {
        auto popup = Popupannouncement::create();
        return popup ? popup.get() : nullptr;
    };
    shell.accountEmail = [] { return QMStorageCloud::getInstance()->accountEmail; };
    shell.startMenuServices = [] {
        IAPHelper::getInstance();
        ChartboostHelper::getInstance()->startSession();
        FyberHelper::getInstance()->initSDK();
    };
}
