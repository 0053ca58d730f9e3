/*
 * Registers the online callbacks of the game data and then queues the first server requests that
 * suit the cloud status. connectShellHooks ties the shell's steps to this code, so the shell
 * starts the session through its startServerSession hook. The callbacks are set before the network
 * and status checks, so they are in place even when the function returns early and no request is
 * made.
 */
#include "game/online/OnlineSession.h"

#include "engine/base/Log.h"
#include "game/app/OnlineHooks.h"
#include "game/app/SceneChanger.h"
#include "game/data/GameData.h"
#include "game/online/GameCenterHelper.h"
#include "game/online/GameDataNew.h"
#include "game/online/NetDataMgr.h"
#include "game/online/OnlineHooks.h"
#include "game/online/QMStorageCloud.h"

namespace online {

void startOnlineSession() {
    auto cloud = QMStorageCloud::getInstance();
    auto store = GameDataNew::getInstance();
    NetDataMgr* mgr = NetDataMgr::getInstance();
    GameData::getInstance()->setOnlineHooks(
        [] {
            // The status is read when the hook runs, not when it is set. The empty callback means
            // that nothing here reacts to the outcome of the request.
            if (QMStorageCloud::getInstance()->userCloudStatus > 0)
                NetDataMgr::getInstance()->requestProfileLastTs([](const ErrorNetMsg&) {});
        },
        [] { NetDataMgr::getInstance()->checkTimeouts(); });
    // A profile carries the Game Center progress; a confirmed restore takes
    // it back and rebuilds every scene from the main menu.
    GameData::getInstance()->setGameCenterProgressHooks(
        [] { return GameCenterHelper::getInstance()->exportToProfile(); },
        [](const gx::ValueMap& profile) { GameCenterHelper::getInstance()->restoreFromProfile(profile); });
    GameData::getInstance()->setProfileRestoredHandler([] { SceneChanger::getInstance()->changeScene(1); });
    if (!hasNetwork()) {
        gx::log("online: no game server; playing offline");
        return;
    }
    if (cloud->userCloudStatus < 0) {
        gx::logAt(gx::LogLevel::Warning, "online: cloud status %d unknown; no server session started",
                  cloud->userCloudStatus);
        return;
    }
    // Status 0 asks for a new session before the new account. A positive status asks for the
    // account info if the account data has synced, otherwise for a new account without a new
    // session. Piece info and the event list follow in all three cases.
    if (cloud->userCloudStatus == 0) {
        mgr->requestNewSession();
        mgr->requestAccountNew();
    } else if (store->accountData->hasSync) {
        mgr->requestAccountInfo();
    } else {
        mgr->requestAccountNew();
    }
    mgr->requestPieceInfo();
    mgr->requestEventList();
}

void connectShellHooks() {
    ShellOnlineHooks& hooks = shellOnlineHooks();
    hooks.startServerSession = [] { startOnlineSession(); };
    // The results of the two time checks are discarded; the hooks run them for their effects.
    hooks.checkTimeOnResume = [] { (void)QMStorageCloud::getInstance()->checkTimeOnResume(); };
    hooks.checkTimeForGame = [] { (void)QMStorageCloud::getInstance()->checkTimeForGame(); };
    hooks.requestNotices = [] {
        // A blocked account gets no notices.
        if (GameDataNew::getInstance()->accountData->invalid_flg == "10") return;
        NetDataMgr::getInstance()->requestNotice();
    };
    hooks.cloudStatus = [] { return QMStorageCloud::getInstance()->userCloudStatus; };
}

} // namespace online
