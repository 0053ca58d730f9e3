// Session, account and profile requests against the local game server,
// started in-process: the launch, binding an e-mail and the cloud profile.

#include "support/game/services/OnlineTestSupport.h"

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "game/core/shell/Device.h"
#include "game/scenes/shell/OnlineHooks.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/ShellServices.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/services/online/Activities.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineHooks.h"
#include "game/scenes/shell/OnlineSession.h"
#include "game/services/online/OnlineSettings.h"
#include "game/services/online/QMStorageCloud.h"
#include "support/game/LocalGameServer.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace gx::test {
namespace {

// Drives the online client and a local server through whole request round trips. A test queues a
// request on NetDataMgr, pumps the scheduler with idle() until nothing is pending, then reads the
// singletons, the server's log and the answers that recorder() collected. The results and dialogs
// lists are not cleared within a test, so their sizes and indexes count from its start. The
// singletons carry the player's state, so after restartGame() or newDevice() a test fetches them
// again before reading the new session.
class SessionProfileTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
        // Every question of the profile download is answered "overwrite".
        setNativeDialogHandler([this](const std::string& title, const std::string&, const std::string&,
                                      const std::string&, NativeDialogCallback callback) {
            // The answer is given inside the handler itself, so a download goes on without a real
            // dialog. The titles are kept so that a test can count the questions.
            dialogs.push_back(title);
            if (callback) callback(0);
        });
    }

    void TearDown() override {
        // Requests are drained before the server stops, so none is left waiting for it. EXPECT
        // rather than ASSERT lets the stop and the base TearDown run even after a timeout.
        EXPECT_TRUE(idle());
        server.stop();
        OnlineTest::TearDown();
    }

    // Pumps the scheduler until no request is in flight or queued, and returns false after 15 s of
    // real time. Each pass gives the scheduler 1/60 s, about 17 ms, but sleeps only about 2 ms, so
    // scheduler time can run ahead of the clock the limit is measured on.
    bool idle() {
        NetDataMgr* mgr = NetDataMgr::getInstance();
        gx::Scheduler* scheduler = gx::Director::getInstance()->getScheduler();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // Both are read again on each pass, so a request queued by an answer's callback is waited
        // for too.
        while (mgr->getInFlight() || !mgr->getQueue().empty()) {
            if (std::chrono::steady_clock::now() > end) return false;
            scheduler->update(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // A device that starts for the first time: new files, new session.
    void newDevice() {
        // The files go before the restart, so the game finds no earlier save when it loads. A file
        // that is not there is no error here: the result of remove() is ignored. The server keeps
        // running, so accounts made by an earlier device still exist on it.
        for (const char* name : {"s_userDataFile", "savePlayerData.json"}) std::remove((folder() + name).c_str());
        restartGame();
        online::startOnlineSession();
        ASSERT_TRUE(idle());
    }

    // The callback holds the fixture's pointer, so it must not run after the fixture is gone; the
    // idle() in TearDown waits for late answers.
    NetCallback recorder() {
        return [this](const ErrorNetMsg& m) { results.push_back(m); };
    }

    LocalGameServer server;
    std::vector<std::string> dialogs;
    std::vector<ErrorNetMsg> results;
};

TEST_F(SessionProfileTest, LaunchCreatesTheSessionAndAccountThenReadsItBack) {
    online::startOnlineSession();
    ASSERT_TRUE(idle());
    auto cloud = QMStorageCloud::getInstance();
    auto store = GameDataNew::getInstance();
    EXPECT_EQ(cloud->userCloudStatus, 1);
    EXPECT_FALSE(cloud->sessionToken.empty());
    EXPECT_FALSE(cloud->mineuserid.empty());
    EXPECT_TRUE(store->accountData->hasSync);
    EXPECT_TRUE(store->accountData->accountInfoLoaded);
    EXPECT_EQ(store->getJewelCount(), GameData::getInstance()->getJewels());
    EXPECT_FALSE(store->activities.empty());
    // A copy, to compare with the id after the restart.
    const std::string user = cloud->mineuserid;

    // The next launch reads the account instead of making one.
    restartGame();
    // Before any request, hasSync is already true from the saved data, while accountInfoLoaded
    // starts false and is set again by this launch's answer.
    EXPECT_TRUE(GameDataNew::getInstance()->accountData->hasSync);
    EXPECT_FALSE(GameDataNew::getInstance()->accountData->accountInfoLoaded);
    online::startOnlineSession();
    ASSERT_TRUE(idle());
    EXPECT_EQ(QMStorageCloud::getInstance()->mineuserid, user);
    EXPECT_TRUE(GameDataNew::getInstance()->accountData->accountInfoLoaded);
}

TEST_F(SessionProfileTest, ProfileUploadChangeDownloadRestoresTheUploadedState) {
    online::startOnlineSession();
    ASSERT_TRUE(idle());
    auto data = GameData::getInstance();
    data->addRewardCash(1234);
    // The total is read back instead of assuming 1234, since the player may start with cash.
    const int uploadedCash = data->getCash();
    NetDataMgr::getInstance()->requestProfileUpload(recorder());
    ASSERT_TRUE(idle());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, 0);
    auto cloud = QMStorageCloud::getInstance();
    EXPECT_FALSE(cloud->lastUploadTs.empty());
    EXPECT_EQ(cloud->severUploadTs, cloud->lastUploadTs);

    // This change is made only on the device. The download must throw it away and bring back
    // uploadedCash.
    data->addRewardCash(500);
    ASSERT_NE(data->getCash(), uploadedCash);
    NetDataMgr::getInstance()->requestProfileDownload(recorder());
    ASSERT_TRUE(idle());
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].type, 0);
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(GameData::getInstance()->getCash(), uploadedCash);

    // The server's time stamp of the last upload, with its event.
    int announced = 0;
    auto listener = QMUtils::addCustomEventListenerCallWithVoid("EVENT_profileLastTS_different", [&] { ++announced; });
    // Emptied so that the match below can only come from the server's answer.
    cloud->severUploadTs.clear();
    NetDataMgr::getInstance()->requestProfileLastTs(recorder());
    ASSERT_TRUE(idle());
    EXPECT_EQ(cloud->severUploadTs, cloud->lastUploadTs);
    EXPECT_EQ(announced, 1);
}

// The zombie collection has one limit, 50,000 zombies, on the way up and on
// the way down: a collection at the limit goes up and comes back; one beyond
// it is not sent, and the player is told why.
TEST_F(SessionProfileTest, ACollectionAtItsLimitComesBackOneBeyondIsNotSent) {
    online::startOnlineSession();
    ASSERT_TRUE(idle());
    auto data = GameData::getInstance();
    const size_t start = data->getZombieCollection().size();
    // The last argument is how many to add. A save that starts with 3 zombies gets 49,997 more,
    // which makes exactly 50,000.
    data->addZombiesWithLevel(141, 2, 3, static_cast<int>(50000 - start));
    ASSERT_EQ(data->getZombieCollection().size(), 50000u);
    NetDataMgr::getInstance()->requestProfileUpload(recorder());
    ASSERT_TRUE(idle());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, 0);
    auto cloud = QMStorageCloud::getInstance();
    const std::string uploaded = cloud->lastUploadTs;
    ASSERT_FALSE(uploaded.empty());

    data->addZombiesWithLevel(141, 2, 3, 1);
    // Taken before the refused upload: an unchanged log size shows that the refusal happened on
    // the device.
    const size_t requests = server.log().size();
    NetDataMgr::getInstance()->requestProfileUpload(recorder());
    ASSERT_TRUE(idle());
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].type, 4);
    EXPECT_NE(results[1].message.find("50000"), std::string::npos) << results[1].message;
    EXPECT_EQ(server.log().size(), requests) << "nothing was sent";
    EXPECT_EQ(cloud->lastUploadTs, uploaded);

    // The one at the limit comes back whole.
    NetDataMgr::getInstance()->requestProfileDownload(recorder());
    ASSERT_TRUE(idle());
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[2].type, 0);
    EXPECT_EQ(GameData::getInstance()->getZombieCollection().size(), 50000u);
    // The restart checks that the downloaded collection was also saved, and that loading a save
    // accepts 50,000 zombies.
    restartGame();
    EXPECT_EQ(GameData::getInstance()->getZombieCollection().size(), 50000u);
}

TEST_F(SessionProfileTest, BindingOwnAndExistingAccounts) {
    newDevice();
    auto cloud = QMStorageCloud::getInstance();
    const std::string first = cloud->mineuserid;
    // Read before the bind, which is expected to add 60 to it.
    const int power = GameData::getInstance()->getHomeData()->homeres[0];
    NetDataMgr::getInstance()->requestBind("a@example.com", "pw", recorder(), false);
    ASSERT_TRUE(idle());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, 0);
    EXPECT_EQ(cloud->userCloudStatus, 2);
    EXPECT_EQ(cloud->accountEmail, "a@example.com");
    EXPECT_FALSE(cloud->boundToExisting);
    EXPECT_EQ(GameData::getInstance()->getHomeData()->homeres[0], power + 60);
    // The quotes are part of the search, so the letters pw inside a longer word do not count as
    // the password.
    EXPECT_EQ(inflatedFile("s_userDataFile").find("\"pw\""), std::string::npos);

    // A second device binding the same e-mail learns whose it is, then
    // switches to that account.
    newDevice();
    cloud = QMStorageCloud::getInstance();
    ASSERT_NE(cloud->mineuserid, first);
    NetDataMgr::getInstance()->requestBind("a@example.com", "wrong", recorder(), false);
    ASSERT_TRUE(idle());
    ASSERT_EQ(results.size(), 2u);
    // A wrong password gives type 1 with code 24; the message is Chinese for "wrong password".
    EXPECT_EQ(results[1].type, 1);
    EXPECT_EQ(results[1].code, 24);
    EXPECT_EQ(results[1].message, "密码错误");
    NetDataMgr::getInstance()->requestBind("a@example.com", "pw", recorder(), false);
    ASSERT_TRUE(idle());
    // The right password alone does not move the device: the status stays 1 and only bindUserId
    // names the owner. The switch request below changes mineuserid.
    EXPECT_EQ(cloud->userCloudStatus, 1);
    EXPECT_EQ(cloud->bindUserId, first);
    NetDataMgr::getInstance()->requestBindSwitch("a@example.com", "pw", recorder(), false);
    ASSERT_TRUE(idle());
    // Four answers over both devices: the first bind, the wrong password, the right password and
    // the switch.
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[3].type, 0);
    EXPECT_EQ(cloud->userCloudStatus, 2);
    EXPECT_EQ(cloud->mineuserid, first);
    EXPECT_TRUE(cloud->boundToExisting);
    EXPECT_TRUE(GameDataNew::getInstance()->accountData->pendingAccountNew);
    // The launch in newDevice() had set hasSync; the switch to another account clears it.
    EXPECT_FALSE(GameDataNew::getInstance()->accountData->hasSync);
    // The adopted session works.
    NetDataMgr::getInstance()->requestAccountPerfect(recorder());
    ASSERT_TRUE(idle());
    EXPECT_EQ(results.back().type, 0);
    for (const auto& line : server.log()) EXPECT_EQ(line.find(cloud->sessionToken), std::string::npos) << line;
}

TEST_F(SessionProfileTest, RequestLogsHideTokensTheAddressAndTheDeviceId) {
    // The request lines are a maintainer's trace, shown with --verbose.
    ScopedLogLevel verbose(gx::LogLevel::Debug);
    // Capturing starts before newDevice(), so the launch's session and account requests are in the
    // trace as well.
    LogCapture capture;
    newDevice();
    NetDataMgr::getInstance()->requestBind("hunter.one@example.com", "secret-pw", recorder(), false);
    ASSERT_TRUE(idle());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, 0);
    NetDataMgr::getInstance()->requestProfileUpload(recorder());
    ASSERT_TRUE(idle());
    auto cloud = QMStorageCloud::getInstance();
    // An empty string is found in any line, so an empty token or device id would make the search
    // below fail for the wrong reason.
    ASSERT_FALSE(cloud->sessionToken.empty());
    const std::string deviceId = getDeviceUniqueId();
    ASSERT_FALSE(deviceId.empty());
    int sent = 0, bindLines = 0;
    for (const std::string& line : capture.lines()) {
        // Keeps the lines for requests and answers only. The tags must match the log's own
        // spelling, "revce" included.
        if (line.find("send :msg") == std::string::npos && line.find("revce :") == std::string::npos) continue;
        ++sent;
        for (const std::string& secret :
             {std::string("hunter.one"), std::string("secret-pw"), deviceId, cloud->sessionToken, cloud->accessToken})
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in " << line;
        if (line.find("bindId") != std::string::npos) {
            ++bindLines;
            EXPECT_NE(line.find("***@example.com"), std::string::npos) << line;
        }
    }
    // These minimums keep the test from passing on an empty trace, where the loop would check
    // nothing.
    EXPECT_GE(sent, 6) << "session, account, bind and upload lines";
    EXPECT_GE(bindLines, 1);
}

TEST_F(SessionProfileTest, AnUnknownCloudStatusStartsNoRequest) {
    // Set before the launch, which is then expected to queue nothing and leave the status alone.
    QMStorageCloud::getInstance()->userCloudStatus = -1;
    online::startOnlineSession();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(server.log().empty());
    EXPECT_EQ(QMStorageCloud::getInstance()->userCloudStatus, -1);
}

TEST_F(SessionProfileTest, ABlockedAccountAsksForNoNotices) {
    online::startOnlineSession();
    ASSERT_TRUE(idle());
    online::connectShellHooks();
    ASSERT_TRUE(shellOnlineHooks().requestNotices);
    const struct {
        const char* flag;
        // A running total, not a count per case: "10" adds no call, "1" makes it 1 and the empty
        // flag makes it 2. Reordering the cases changes the expected numbers.
        int calls;
    } cases[] = {{"10", 0}, {"1", 1}, {"", 2}};
    for (const auto& c : cases) {
        GameDataNew::getInstance()->accountData->invalid_flg = c.flag;
        shellOnlineHooks().requestNotices();
        ASSERT_TRUE(idle());
        EXPECT_EQ(server.calls("notice/fetch"), c.calls) << "invalid_flg " << c.flag;
    }
    // The hooks are shared beyond this test, so they are put back to empty ones.
    shellOnlineHooks() = ShellOnlineHooks();
}

} // namespace
} // namespace gx::test
