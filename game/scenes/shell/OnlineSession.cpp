#include "game/scenes/shell/OnlineSession.h"

#include "engine/base/Log.h"
#include "game/scenes/shell/OnlineHooks.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/core/shell/ShellServices.h"
#include "game/data/save/GameData.h"
#include "game/services/online/AwardClaims.h"
#include "game/services/online/GameCenterHelper.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineHooks.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/services/store/IAPInfo.h"

namespace online {

namespace {

bool s_pendingOrdersLoaded = false;

// The error code a shell callback gets: 0 for success, else the server's
// code, or the kind of failure when the server sent none.
int shellErrorCode(const ErrorNetMsg& message) {
    if (message.type == 0) return 0;
    return message.code != 0 ? message.code : message.type;
}

} // namespace

void queryPendingServerOrders() {
    auto data = GameData::getInstance();
    if (!s_pendingOrdersLoaded) {
        s_pendingOrdersLoaded = true;
        data->loadPendingOrders();
    }
    // The ids first: each reply changes the list.
    std::vector<std::string> ids;
    for (const gx::Value& entry : data->pendingOrdersArray()) {
        const std::string line = entry.asString();
        ids.push_back(line.substr(0, line.find(',')));
    }
    for (const std::string& id : ids) NetDataMgr::getInstance()->requestOrderQuery(id, nullptr);
}

void resetPendingOrderQueries() {
    s_pendingOrdersLoaded = false;
}

void startOnlineSession() {
    auto cloud = QMStorageCloud::getInstance();
    auto store = GameDataNew::getInstance();
    NetDataMgr* mgr = NetDataMgr::getInstance();
    GameData::getInstance()->setOnlineHooks(
        [] {
            if (QMStorageCloud::getInstance()->userCloudStatus > 0)
                NetDataMgr::getInstance()->requestProfileLastTs([](const ErrorNetMsg&) {});
        },
        [] { NetDataMgr::getInstance()->checkTimeouts(); });
    // A super-zombie piece picked up in a level is kept by the game server;
    // a refusal is shown as a passing message.
    GameData::getInstance()->setPieceSender([](int part, int n) {
        NetDataMgr::getInstance()->requestPieceGetForMachinePart(part, n, [](const ErrorNetMsg& result) {
            if (result.type != 0 && !result.message.empty()) displayTipsMsg(result.message);
        });
    });
    // A profile carries the Game Center progress; a confirmed restore takes
    // it back, reads again what was built from the records it replaced (the
    // missions of the player level, which the kiosk, the shop's lessons and
    // the level's end read; the gift packs' purchase counts, which decide
    // the offer) and rebuilds every scene from the main menu.
    GameData::getInstance()->setGameCenterProgressHooks(
        [] { return GameCenterHelper::getInstance()->exportToProfile(); },
        [](const gx::ValueMap& profile) { GameCenterHelper::getInstance()->restoreFromProfile(profile); });
    GameData::getInstance()->setProfileRestoredHandler([] {
        LevelProgressionInfo::getInstance()->buildMissions();
        IAPInfo::getInstance()->readPurchaseCounts();
        SceneChanger::getInstance()->changeScene(SceneIds::MainMenu);
    });
    if (!hasNetwork()) {
        gx::logAt(gx::LogLevel::Debug, "online: no game server; playing offline");
        return;
    }
    if (cloud->userCloudStatus < 0) {
        gx::logAt(gx::LogLevel::Warning, "online: cloud status %d unknown; no server session started",
                  cloud->userCloudStatus);
        return;
    }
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
    // Jewels an earlier run earned but the server never paid (no network,
    // a lost reply): queued behind the set-up, which goes first.
    claimUnclaimedAwards();
}

void connectShellHooks() {
    ShellOnlineHooks& hooks = shellOnlineHooks();
    hooks.startServerSession = [] { startOnlineSession(); };
    hooks.checkTimeOnResume = [] { (void)QMStorageCloud::getInstance()->checkTimeOnResume(); };
    hooks.checkTimeForGame = [] { (void)QMStorageCloud::getInstance()->checkTimeForGame(); };
    hooks.requestNotices = [] {
        // A blocked account gets no notices.
        if (GameDataNew::getInstance()->accountData->invalid_flg == "10") return;
        NetDataMgr::getInstance()->requestNotice();
    };
    hooks.cloudStatus = [] { return QMStorageCloud::getInstance()->userCloudStatus; };
    // The play button: the account record a bind switch left to be made, then
    // the store orders whose answer never arrived and the level-end awards
    // not yet paid.
    hooks.beforePlay = [] {
        if (QMStorageCloud::getInstance()->userCloudStatus >= 1 &&
            GameDataNew::getInstance()->accountData->pendingAccountNew)
            NetDataMgr::getInstance()->requestAccountNew();
        queryPendingServerOrders();
        claimUnclaimedAwards();
    };
    hooks.requestProfileLastTs = [](std::function<void(int code, const std::string& message)> done) {
        NetDataMgr::getInstance()->requestProfileLastTs([done](const ErrorNetMsg& message) {
            if (done) done(shellErrorCode(message), message.message);
        });
    };
    hooks.checkProfileDaily = [] { (void)QMStorageCloud::getInstance()->checkProfileDaily(); };
    hooks.requestStoreProducts = [] { IAPInfo::getInstance()->requestProductInfoFromAppStore(); };
}

} // namespace online
