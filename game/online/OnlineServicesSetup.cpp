#include "game/online/OnlineServicesSetup.h"

#include "engine/files/FileUtils.h"
#include "game/app/AnalyticsRecorder.h"
#include "game/online/ChartboostHelper.h"
#include "game/online/GameCenterHelper.h"
#include "game/online/OnlineHooks.h"
#include "game/online/OnlineSettings.h"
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
    const std::string& log = OnlineSettings::get().analyticsLog;
    if (!log.empty()) {
        const bool absolute = log[0] == '/';
        AnalyticsRecorder::getInstance().setOutputFile(
            absolute ? log : gx::FileUtils::getInstance()->getWritablePath() + log);
    }
}
