// The game-server client against a local HTTP server: what every request
// sends, and what the client does with each kind of reply.

#include "support/game/services/OnlineTestSupport.h"

#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "game/core/shell/Device.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineHooks.h"
#include "game/services/online/OnlineJson.h"
#include "game/services/online/OnlineSettings.h"
#include "game/services/online/QMStorageCloud.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace gx::test {
namespace {

using json = nlohmann::json;

// Drives the game-server client against a scripted local HTTP server. A test enqueues replies,
// which are used before the handler's, calls a NetDataMgr request and ticks the scheduler until
// the client is idle. The outcome shows in the recorded callbacks, in the account and session
// singletons, and in the server's list of requests. Callback types met here are 0 for success, 1
// for an error from the server, 2 for a failed transfer, 3 for an unusable reply and 4 for a
// request given up without network or in the queue. Queue timeouts follow the clock set by setNow,
// while waiting for replies takes real time.
HttpReply jsonReply(const std::string& body) {
    HttpReply r = HttpReply::text(200, "OK", body);
    r.headers = {{"Content-Type", "application/json"}};
    return r;
}

// Ends the connection without an answer, which the client reports as type 2; a reply that arrives
// but cannot be used is type 3.
HttpReply dropped() {
    HttpReply r;
    r.dropConnection = true;
    return r;
}

// Starts each test with a valid session and a synced account. Tests about starting up clear the
// token and the cloud status first.
class ServerClientTest : public OnlineTest {
protected:
    // The server starts before its address is asked for, and the settings name it before any
    // request is made.
    void SetUp() override {
        setUpOnline();
        ASSERT_TRUE(server.start());
        OnlineSettings settings;
        settings.gameServer = server.url("/");
        OnlineSettings::set(settings);
        // Replaces the check for a network, so that requests go out whatever the machine's own
        // connection is.
        online::setNetworkTest([] { return true; });
        auto cloud = QMStorageCloud::getInstance();
        cloud->sessionToken = "tok";
        cloud->mineuserid = "u1";
        cloud->accessToken = "acc";
        // 1 stands for a session in place; the tests on new sessions set it to 0 and see it return
        // to 1 after a usable reply.
        cloud->userCloudStatus = 1;
        auto account = GameDataNew::getInstance()->accountData;
        account->hasSync = true;
        account->accountInfoLoaded = true;
        mgr = NetDataMgr::getInstance();
        // In seconds, and shorter than the ten that pumpUntil waits, so a hanging transfer ends
        // while the test is still ticking.
        mgr->setTransferTimeout(5);
    }

    // A reply still under way could otherwise arrive during the next test, so the transfer is
    // waited for and reported if it does not end.
    void TearDown() override {
        EXPECT_TRUE(pumpUntil([this] { return !mgr->getInFlight(); })) << "a reply is still due";
        tearDownOnline();
    }

    // A restart deletes the client: `mgr` is taken again, or it would point
    // at freed memory, whose contents decide whether a reply looks due.
    void restartGame() {
        OnlineEnvironment::restartGame();
        mgr = NetDataMgr::getInstance();
    }

    // Ticks the scheduler (which hands HTTP replies to the main thread) until
    // done() holds or ten seconds pass.
    bool pumpUntil(const std::function<bool()>& done) {
        gx::Scheduler* scheduler = gx::Director::getInstance()->getScheduler();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the first tick, so a state that already holds returns
        // without running anything.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            scheduler->update(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Both conditions are needed: between two transfers none is in flight though requests may
    // still wait. Tests that expect a request to be held look at getInFlight() alone.
    bool idle() {
        return pumpUntil([this] { return !mgr->getInFlight() && mgr->getQueue().empty(); });
    }

    // Appends in the order in which the callbacks run, which need not be the order of the calls.
    // It captures the fixture, so it must not be called after the test.
    NetCallback recorder() {
        return [this](const ErrorNetMsg& m) { results.push_back(m); };
    }

    // Targets keep their leading slash and stand in order of arrival, so retries and renewals can
    // be read off the list.
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& r : server.requests()) out.push_back(r.target);
        return out;
    }

    LocalHttpServer server{std::chrono::seconds(120)};
    // Not owned; restartGame replaces the client and must be followed by fetching it again.
    NetDataMgr* mgr = nullptr;
    std::vector<ErrorNetMsg> results;
};

// Sends each kind of request once and compares the body as text, so key order, spacing and
// explicit nulls are part of what is checked.
TEST_F(ServerClientTest, EveryRequestPostsItsCompactSortedBody) {
    // Every reply refuses, so each telegram is sent exactly once.
    server.setHandler([](const RecordedRequest&) { return jsonReply(R"({"error":{"code":"99"}})"); });
    const std::string udid = getDeviceUniqueId();
    // Two keys that the bodies share. The keys come out in alphabetical order, so this piece is
    // spliced in wherever it sorts: after "eventId", but before "udid".
    const std::string base = R"("gameId":"0001","sessionToken":"tok")";
    // The account/new body reports the jewels held, so the expected text is built from the game's
    // own number.
    const int jewels = GameData::getInstance()->getJewels();
    const NetCallback none = [](const ErrorNetMsg&) {};
    struct Case {
        std::string path;
        std::function<void()> send;
        std::string body;
    };
    // Indexes count from 0 but names from 1: designation 2 is sent as designation0003 and boss map
    // 1 as map2. The bind password leaves as 32 hex digits, not as typed.
    const std::vector<Case> cases = {
        {"newSession", [&] { mgr->requestNewSession(); },
         R"({"accessToken":"acc","facebookToken":null,"sessionToken":"tok","userData":{"clientPlatform":2,"deviceId":")" +
             udid +
             R"(","deviceModel":"ios9","deviceName":"ios9","deviceOS":"ios","gameId":"0001","parseInstallationId":null,"versionString":"4.4.0"}})"},
        {"bind", [&] { mgr->requestBind("a@b.c", "pw", none, true); },
         R"({"bindId":"a@b.c","bindPassword":"8FE4C11451281C094A6578E6DDBF5EED",)" + base + R"(,"udid":")" + udid +
             R"(","userId":"u1"})"},
        {"profile/upload", [&] { mgr->requestProfileUpload(none); },
         R"({"gameId":"0001","profile":"<packed>","sessionToken":"tok","udid":")" + udid + R"("})"},
        {"profile/download", [&] { mgr->requestProfileDownload(none); },
         R"({"device_udid":")" + udid + R"(",)" + base + "}"},
        {"profile/lastTS", [&] { mgr->requestProfileLastTs(none); }, "{" + base + "}"},
        {"sysTime", [&] { mgr->requestSysTime(); }, "{" + base + "}"},
        {"account/new", [&] { mgr->requestAccountNew(); },
         R"({"cum_charge":0,"cum_consume":0,"designation_ids":[],"event_ids":[],"gameId":"0001","jewel_nums":)" +
             std::to_string(jewels) +
             R"(,"monthly_card":{"buy_dt":"","buy_ts":"000000000","last_accept_dt":"","status":"00"},"perfect_nums":0,"sessionToken":"tok"})"},
        {"account/info", [&] { mgr->requestAccountInfo(); }, "{" + base + "}"},
        {"account/perfect", [&] { mgr->requestAccountPerfect(none); }, "{" + base + "}"},
        {"account/tenAward", [&] { mgr->requestTenAward("award-1", none); },
         R"({"gameId":"0001","order_id":"award-1","sessionToken":"tok"})"},
        {"event/list", [&] { mgr->requestEventList(); }, "{" + base + "}"},
        {"event/finish", [&] { mgr->requestEventFinish("event0019", 20, none); },
         R"({"eventId":"event0019",)" + base + "}"},
        {"designation/finish", [&] { mgr->requestDesignationFinish(2, none); },
         R"({"designation_id":"designation0003",)" + base + "}"},
        {"monthly/info", [&] { mgr->requestMonthlyInfo(none); }, "{" + base + "}"},
        {"monthly/accept", [&] { mgr->requestMonthlyAccept(none); }, "{" + base + "}"},
        {"piece/info", [&] { mgr->requestPieceInfo(); }, "{" + base + "}"},
        {"piece/get", [&] { mgr->requestPieceGetForMachinePart(7, 5, none); },
         R"({"gameId":"0001","piece_id":"piece0003","piece_nums":5,"sessionToken":"tok"})"},
        {"piece/exchange", [&] { mgr->requestPieceExchange("piece0002", none); },
         R"({"gameId":"0001","piece_id":"piece0002","sessionToken":"tok"})"},
        {"product/buy", [&] { mgr->requestProductBuy("p1", "o1", none); },
         R"({"gameId":"0001","order_id":"o1","product_id":"p1","sessionToken":"tok"})"},
        {"account/jewelConsume", [&] { mgr->requestJewelConsume(30, "o2", none); },
         R"({"gameId":"0001","jewel_nums":30,"order_id":"o2","sessionToken":"tok"})"},
        {"product/orderQuery", [&] { mgr->requestOrderQuery("o3", none); },
         R"({"gameId":"0001","order_id":"o3","sessionToken":"tok"})"},
        {"boss/XChallenge", [&] { mgr->requestBossChallenge(1, none); },
         R"({"gameId":"0001","map":"map2","sessionToken":"tok"})"},
        {"gift/list", [&] { mgr->requestGiftList(); }, "{" + base + "}"},
        {"notice/fetch", [&] { mgr->requestNotice(); }, "{" + base + R"(,"version":"4.4.0"})"},
        {"titan/hades", [&] { mgr->requestTitanHades(); }, "{" + base + "}"},
    };
    // Keeps a row from being dropped unnoticed.
    ASSERT_EQ(cases.size(), 25u);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.path);
        c.send();
        // Each request finishes before the next is made, so the last one recorded belongs to this
        // row.
        ASSERT_TRUE(idle());
        const auto requests = server.requests();
        // One request per row so far; a retry or an extra request of the client's own would raise
        // the count.
        ASSERT_EQ(requests.size(), i + 1);
        const RecordedRequest& r = requests.back();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.target, "/" + c.path);
        EXPECT_EQ(r.header("Content-Type"), "application/json; charset=utf-8");
        std::string body = r.body;
        if (c.path == "profile/upload") {
            // The packed profile itself is checked by unpacking it.
            const json sent = json::parse(body);
            // The packed text cannot be written down in the table, so it only has to unpack to
            // something that is not empty.
            EXPECT_FALSE(qm::SaveLoadWrapper::unpackProfile(sent["profile"].get<std::string>()).empty());
            // 11 is the length of "profile":" with its quotes and colon, so `start` is the first
            // character of the value. The next quote ends it, and what lies between is swapped for
            // the table's placeholder.
            const size_t start = body.find(R"("profile":")") + 11;
            body.replace(start, body.find('"', start) - start, "<packed>");
        }
        EXPECT_EQ(body, c.body);
    }
}

// Two requests wait behind a slow one. The later of them is sent first, and both carry the token
// that was set after they were queued.
TEST_F(ServerClientTest, TokenIsTakenAtTransferAndNewerRequestsGoFirst) {
    HttpReply slow = jsonReply(R"({"jewel_nums":1})");
    // The delay keeps the first request on the wire, so that the next two have to queue.
    slow.delay = std::chrono::milliseconds(300);
    server.enqueue(slow);
    server.setHandler([](const RecordedRequest&) { return jsonReply(R"({"jewel_nums":2})"); });
    mgr->requestTitanHades();
    // Waits until the server has the first request; otherwise a newer one might overtake it and
    // take the slow reply.
    ASSERT_TRUE(pumpUntil([this] { return server.requestCount() == 1; }));
    mgr->requestDesignationFinish(2, recorder());
    mgr->requestDesignationFinish(5, recorder());
    // Changed while both requests wait: a token written into the body at queuing time would still
    // be "tok".
    QMStorageCloud::getInstance()->sessionToken = "renewed";
    ASSERT_TRUE(idle());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    // Index 5 was asked for last and goes first as designation0006; index 2 follows as
    // designation0003.
    EXPECT_NE(requests[1].body.find("designation0006"), std::string::npos);
    EXPECT_NE(requests[2].body.find("designation0003"), std::string::npos);
    EXPECT_NE(requests[1].body.find(R"("sessionToken":"renewed")"), std::string::npos);
    // The ids are added as the replies come in, so they stand in sending order too.
    EXPECT_EQ(GameDataNew::getInstance()->accountData->designation_ids,
              (std::vector<std::string>{"designation0006", "designation0003"}));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].type, 0);
}

// An error code is read from a string by its leading digits, so "77x" gives 77, while the bare
// number 50 gives 0. A null error counts as success. A reply that is not a JSON object is type 3
// and carries the HTTP status 200 as its code.
TEST_F(ServerClientTest, ErrorRepliesCarryTheirCodeAndText) {
    struct Case {
        const char* reply;
        int type;
        int code;
        const char* message;
        // An order is closed by success and by a refusal alike. After an unusable reply the
        // outcome is unknown, so the order has to stay for a later query.
        bool orderStaysPending;
    };
    const Case cases[] = {
        {R"({"error":{"code":"50"}})", 1, 50, "钻石不足", false},
        {R"({"error":{"code":"77x"}})", 1, 77, "", false},
        {R"({"error":{"code":50}})", 1, 0, "", false},
        {R"({"error":null,"jewel_nums":12,"cum_consume":3})", 0, 0, "", false},
        {"not json at all", 3, 200, "", true},
        {"[1,2]", 3, 200, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        results.clear();
        auto order = std::make_shared<ProductOrderData>();
        order->orderId = "order-1";
        order->productId = "p1";
        GameData::getInstance()->addPendingOrder(order);
        // A known start value: success must bring the reply's 12, and the other rows must leave
        // the 5.
        GameDataNew::getInstance()->setJewelCount(5);
        server.enqueue(jsonReply(c.reply));
        mgr->requestProductBuy("p1", "order-1", recorder());
        ASSERT_TRUE(idle());
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].type, c.type);
        EXPECT_EQ(results[0].code, c.code);
        EXPECT_EQ(results[0].message, c.message);
        EXPECT_EQ(GameData::getInstance()->findPendingOrderById("order-1") != nullptr, c.orderStaysPending);
        EXPECT_EQ(GameDataNew::getInstance()->getJewelCount(), c.type == 0 ? 12 : 5);
        // The type 3 rows leave their order behind; removed here, it cannot satisfy the next row's
        // check.
        GameData::getInstance()->removePendingOrder("order-1");
    }
}

// Code 40 makes the client fetch a new session and send the same request again. The caller hears
// nothing of the first refusal and gets one callback, for the second answer.
TEST_F(ServerClientTest, ExpiredSessionIsRenewedAndTheRequestSentAgainOnce) {
    server.enqueue(jsonReply(R"({"error":{"code":"40"}})"));
    server.enqueue(jsonReply(R"({"user":"u1","sessionToken":"fresh","accessToken":"acc2"})"));
    server.enqueue(jsonReply(R"({"perfect_nums":9})"));
    mgr->requestAccountPerfect(recorder());
    ASSERT_TRUE(idle());
    EXPECT_EQ(paths(), (std::vector<std::string>{"/account/perfect", "/newSession", "/account/perfect"}));
    // The body is filled in anew for the second sending and takes the token the session reply
    // brought.
    EXPECT_NE(server.requests()[2].body.find(R"("sessionToken":"fresh")"), std::string::npos);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, 0);
    EXPECT_EQ(GameDataNew::getInstance()->getPerfectCount(), 9);
    EXPECT_EQ(QMStorageCloud::getInstance()->accessToken, "acc2");
}

// Code 21 leads to account/new and then to the same request again. The jewels go to 40 with the
// new account and to 38 with the repeated spending, so the final 38 shows that the last reply was
// applied.
TEST_F(ServerClientTest, MissingAccountIsCreatedAndTheRequestSentAgain) {
    server.enqueue(jsonReply(R"({"error":{"code":"21"}})"));
    server.enqueue(jsonReply(R"({"jewel_nums":40,"perfect_nums":2,"hasSync":true,"designation_ids":[]})"));
    server.enqueue(jsonReply(R"({"jewel_nums":38,"cum_consume":2})"));
    mgr->requestJewelConsume(2, "o9", recorder());
    ASSERT_TRUE(idle());
    EXPECT_EQ(paths(), (std::vector<std::string>{"/account/jewelConsume", "/account/new", "/account/jewelConsume"}));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, 0);
    EXPECT_EQ(GameDataNew::getInstance()->getJewelCount(), 38);
}

// The caller is given the code of the failed renewal, 41, and not the 40 that started it. Its
// request is not sent a second time.
TEST_F(ServerClientTest, RenewalThatFailsFailsTheWaitingRequest) {
    server.enqueue(jsonReply(R"({"error":{"code":"40"}})"));
    server.enqueue(jsonReply(R"({"error":{"code":"41"}})"));
    mgr->requestMonthlyInfo(recorder());
    ASSERT_TRUE(idle());
    EXPECT_EQ(paths(), (std::vector<std::string>{"/monthly/info", "/newSession"}));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, 1);
    EXPECT_EQ(results[0].code, 41);
}

// Counts the sendings when each transfer fails: the standard policy tries twice, a purchase four
// times, and the ten award once. The callback runs a single time, after the last try.
TEST_F(ServerClientTest, TransferFailuresAreRetriedByPolicy) {
    struct Case {
        const char* name;
        std::function<void(NetCallback)> send;
        size_t sends;
    };
    const Case cases[] = {
        {"standard", [this](NetCallback cb) { mgr->requestMonthlyAccept(cb); }, 2},
        {"three re-sends", [this](NetCallback cb) { mgr->requestProductBuy("p", "o", cb); }, 4},
        {"renew only", [this](NetCallback cb) { mgr->requestTenAward("award-1", cb); }, 1},
    };
    server.setHandler([](const RecordedRequest&) { return dropped(); });
    // The server counts over the whole test, so each row subtracts what was sent before it.
    size_t before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        c.send(recorder());
        ASSERT_TRUE(idle());
        EXPECT_EQ(server.requestCount() - before, c.sends);
        before = server.requestCount();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].type, 2);
        // Told in the game's words: no library text, no address.
        EXPECT_EQ(results[0].message, NetDataMgr::kNoNetworkText);
    }
}

// A session reply is taken whole or not at all: the first one names a user but brings no tokens,
// so the user id stays "u1" and the status stays 0.
TEST_F(ServerClientTest, UnusableRepliesNeverWipeTheSession) {
    auto cloud = QMStorageCloud::getInstance();
    cloud->sessionToken.clear();
    cloud->userCloudStatus = 0;
    // A reply without the tokens, then one that is not JSON.
    server.enqueue(jsonReply(R"({"user":"someone"})"));
    mgr->requestNewSession();
    ASSERT_TRUE(idle());
    server.enqueue(jsonReply("<html>"));
    mgr->requestNewSession();
    ASSERT_TRUE(idle());
    EXPECT_EQ(cloud->mineuserid, "u1");
    EXPECT_EQ(cloud->userCloudStatus, 0);
    server.enqueue(jsonReply(R"({"user":"u2","sessionToken":"s2","accessToken":"a2"})"));
    mgr->requestNewSession();
    ASSERT_TRUE(idle());
    EXPECT_EQ(cloud->mineuserid, "u2");
    EXPECT_EQ(cloud->sessionToken, "s2");
    EXPECT_EQ(cloud->userCloudStatus, 1);
    // The token must have been saved, not just held in memory, so it is read again after the
    // singletons were dropped.
    restartGame();
    EXPECT_EQ(QMStorageCloud::getInstance()->sessionToken, "s2");
}

// Exactly 16 s in the queue is still allowed and 17 s is too long. The two waiting requests fail
// with type 4 and are never sent, while the one already on the wire ends normally.
TEST_F(ServerClientTest, QueuedRequestsTimeOutAfterSixteenSeconds) {
    HttpReply slow = jsonReply(R"({"jewel_nums":1})");
    slow.delay = std::chrono::milliseconds(400);
    server.enqueue(slow);
    server.setHandler([](const RecordedRequest&) { return jsonReply(R"({"jewel_nums":2})"); });
    mgr->requestBossChallenge(0, recorder()); // on the wire
    mgr->requestBossChallenge(1, recorder()); // queued
    mgr->requestBossChallenge(2, recorder()); // queued
    setNow(now() + 16);
    // Called by hand and without a tick since the requests were made, so the slow reply cannot be
    // handled in between.
    mgr->checkTimeouts();
    EXPECT_TRUE(results.empty());
    setNow(now() + 1);
    mgr->checkTimeouts();
    ASSERT_EQ(results.size(), 2u);
    for (const auto& r : results) {
        EXPECT_EQ(r.type, 4);
        EXPECT_EQ(r.message, "网络超时，请稍后再试");
    }
    ASSERT_TRUE(idle());
    // The late reply adds the third result, after the two timeouts.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[2].type, 0); // the one on the wire was left to the transfer
    EXPECT_EQ(server.requestCount(), 1u);
}

// Takes a queue time at .9 of a second, where dropping the fraction would make the wait look
// almost a second longer than it was.
TEST_F(ServerClientTest, TheQueueTimeKeepsItsFractionSoNoRequestTimesOutEarly) {
    HttpReply slow = jsonReply(R"({"jewel_nums":1})");
    slow.delay = std::chrono::milliseconds(400);
    server.enqueue(slow);
    server.setHandler([](const RecordedRequest&) { return jsonReply(R"({"jewel_nums":2})"); });
    const double start = std::floor(now()) + 0.9;
    setNow(start);
    mgr->requestBossChallenge(0, recorder()); // on the wire
    mgr->requestBossChallenge(1, recorder()); // queued at .9 of a second
    // The request on the wire stays in the queue until it is done, so both are counted here.
    ASSERT_EQ(mgr->getQueue().size(), 2u);
    for (const auto& t : mgr->getQueue()) EXPECT_DOUBLE_EQ(t->queuedAt, start);
    // 16.1 s after it was queued the clock has passed 17 whole seconds of the
    // queuing second: still waiting. 16.99 s: still waiting. 17 s: timed out.
    for (double waited : {16.1, 16.99}) {
        // At 16.1 s the clock shows 17 s more than the whole second in which the request was
        // queued. Measured from that second it would time out here; measured from .9 it has 0.9 s
        // left.
        setNow(start + waited);
        mgr->checkTimeouts();
        EXPECT_TRUE(results.empty()) << "after " << waited << " s";
    }
    setNow(start + 17);
    mgr->checkTimeouts();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, 4);
    ASSERT_TRUE(idle());
}

// With no network there is nothing to wait for: the results are checked right after each call,
// without a tick. A caller must therefore be ready for its callback before the request returns.
TEST_F(ServerClientTest, WithoutNetworkTheCallbackRunsInsideTheCall) {
    online::setNetworkTest([] { return false; });
    mgr->requestMonthlyInfo(recorder());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, 4);
    EXPECT_EQ(results[0].message, "网络连接错误，请检查网络");
    mgr->requestProfileUpload(recorder());
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].type, 4);
    // Spending 0 jewels succeeds even offline, since no server is needed for it.
    mgr->requestJewelConsume(0, "o", recorder()); // nothing to spend: success at once
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[2].type, 0);
    // Nothing is kept to be sent when the network returns; the caller has to ask again.
    EXPECT_TRUE(mgr->getQueue().empty());
    EXPECT_EQ(server.requestCount(), 0u);
}

// A startup session whose transfer fails is tried again after a growing pause, and other requests
// wait until it succeeds. Two connections are dropped, and the handler then answers the third try.
TEST_F(ServerClientTest, StartupSessionBacksOffAndHoldsTheQueue) {
    auto cloud = QMStorageCloud::getInstance();
    cloud->sessionToken.clear();
    cloud->userCloudStatus = 0;
    server.enqueue(dropped());
    server.enqueue(dropped());
    server.setHandler([](const RecordedRequest& r) {
        if (r.target == "/newSession") return jsonReply(R"({"user":"u5","sessionToken":"s5","accessToken":"a5"})");
        return jsonReply(R"({"jewel_nums":3})");
    });
    mgr->requestNewSession();
    // Waits for the transfer alone and not for idle(), because the session is still due and the
    // queue would not empty.
    ASSERT_TRUE(pumpUntil([this] { return server.requestCount() == 1 && !mgr->getInFlight(); }));
    mgr->requestTitanHades(); // held behind the session
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server.requestCount(), 1u);
    // `step` is added to the clock and `sent` is the running total. After the first failure 0.5 s
    // is too early and 1.1 s is enough; after the second 1.5 s is too early and 2.1 s is enough.
    // That last step sends the session, the gift list and the held request, which brings the total
    // from 2 to 5.
    const struct {
        double step;
        size_t sent;
    } steps[] = {{0.5, 1}, {0.6, 2}, {1.5, 2}, {0.6, 5}};
    for (const auto& s : steps) {
        setNow(now() + s.step);
        // The retry is due by the set clock, so this call is what starts it once the pause is
        // over.
        mgr->checkTimeouts();
        ASSERT_TRUE(pumpUntil([this] { return !mgr->getInFlight(); }));
        EXPECT_EQ(server.requestCount(), s.sent) << "after " << s.step;
    }
    ASSERT_TRUE(idle());
    // The new session asks at once for the gift packs on sale, which the
    // catalogue could not ask for without one.
    EXPECT_EQ(paths(),
              (std::vector<std::string>{"/newSession", "/newSession", "/newSession", "/gift/list", "/titan/hades"}));
    EXPECT_NE(server.requests()[3].body.find(R"("sessionToken":"s5")"), std::string::npos);
    EXPECT_NE(server.requests()[4].body.find(R"("sessionToken":"s5")"), std::string::npos);
}

// A refusal is final, unlike the dropped connections above: the session is not tried again, and
// the request behind it fails with the same code 41 without being sent.
TEST_F(ServerClientTest, FailedStartupSessionFailsTheRequestWaitingForIt) {
    auto cloud = QMStorageCloud::getInstance();
    cloud->sessionToken.clear();
    cloud->userCloudStatus = 0;
    HttpReply refused = jsonReply(R"({"error":{"code":"41"}})");
    // Keeps the session on the wire long enough for the second request to queue behind it.
    refused.delay = std::chrono::milliseconds(200);
    server.enqueue(refused);
    mgr->requestNewSession();
    mgr->requestMonthlyInfo(recorder());
    ASSERT_TRUE(idle());
    EXPECT_EQ(paths(), std::vector<std::string>{"/newSession"});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, 1);
    EXPECT_EQ(results[0].code, 41);
}

// Masking reaches into nested objects and keeps what helps in reading a log: an empty token stays
// "", so a missing one can be seen, a profile becomes its length, here 10 bytes, and a mail
// address keeps its domain. Plain numbers pass unchanged.
TEST_F(ServerClientTest, LogsMaskSecretsAndProfiles) {
    const json body = {{"sessionToken", "tok-123"},       {"bindPassword", "ABC"}, {"profile", "0123456789"},
                       {"userData", {{"deviceId", "d"}}}, {"accessToken", ""},     {"jewel_nums", 4},
                       {"bindId", "a.b@example.com"},     {"udid", "u-1"},         {"device_udid", "u-2"}};
    const std::string logged = NetDataMgr::maskedForLog(body);
    EXPECT_EQ(logged, R"({"accessToken":"","bindId":"***@example.com","bindPassword":"***","device_udid":"***",)"
                      R"("jewel_nums":4,"profile":"<10 bytes>","sessionToken":"***","udid":"***",)"
                      R"("userData":{"deviceId":"***"}})");
}

} // namespace
} // namespace gx::test
