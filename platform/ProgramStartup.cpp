#include "platform/ProgramStartup.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtilsLinux.h"
#include "game/scenes/shell/AppDelegate.h"
#include "game/scenes/shell/OnlineServicesSetup.h"
#include "game/scenes/shell/OnlineSession.h"
#include "game/services/online/OnlineSettings.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/scenes/popups/PopupOpenActivity.h"
#include "platform/bridges/RatingPrompt.h"
#include "platform/bridges/SharingBridge.h"
#include "platform/bridges/StoreBridge.h"

void connectProgram(AppDelegate& app, const gx::LaunchOptions& options, const std::string& gameServerOverride) {
    // A sheet is decoded into a buffer of several MB that goes once it is
    // uploaded, and the driver holds each texture in one more: mapped apart,
    // a freed sheet's memory goes back to the system.
    gx::mapLargeBlocksApart();
    app.applyLaunchOptions(options);
    gx::logAt(gx::LogLevel::Debug, "game: resources in %s, saved data in %s",
              gx::FileUtilsLinux::getResourceRoot().c_str(), gx::FileUtilsLinux::getDefaultWritablePath().c_str());
    // The platform store's answer, before the game data is first used.
    initStoreBridge();
    AppDelegate::connectServices();
    OnlineSettings::setGameServerOverride(gameServerOverride);
    online::connectShellHooks();
    installOnlineServices();
    KioskScene::setRatingPrompt(showRatingPrompt);
    PopupOpenActivity_NET::setSharing({qm::WeChatWrapper::shareImage, qm::WeChatWrapper::setShareCallback});
}
