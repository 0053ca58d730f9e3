// The game-server client against a server that answers with hostile replies:
// nesting a million levels deep (as a success and as an error), bodies larger
// than a reply may be, a gzip bomb, a trickle, a redirect to another host,
// bad UTF-8 and a token of megabytes. The game answers each with a failure
// and a clear log line, stays up, and keeps its session and saved files.

#include "support/game/services/OnlineTestSupport.h"

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineHooks.h"
#include "game/services/online/OnlineSettings.h"
#include "game/services/online/QMStorageCloud.h"
#include "support/Deflate.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

namespace gx::test {
namespace {

HttpReply jsonReply(const std::string& body) {
    HttpReply r = HttpReply::text(200, "OK", body);
    r.headers = {{"Content-Type", "application/json"}};
    return r;
}

// The depth counts on each side: nested(2, "1") gives [[1]]. A million levels cost only two
// million bytes, so the reply passes the size limit and fails on its nesting, as type 3 and not
// type 2.
std::string nested(size_t depth, const std::string& inner) {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// A file that cannot be opened yields an empty string, so a caller must check for that before
// comparing two results.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ReplyCase {
    const char* name;
    // Called in the test body, not when the table is built, because the redirect needs the address
    // of the second server once it runs.
    std::function<HttpReply(const LocalHttpServer& other)> reply;
    int type;           // the ErrorNetMsg type the caller gets
    const char* logHas; // a line of the log says this
};

void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << c.name;
}

// Type 2 marks a transfer that was cut off or refused (size, time, redirect), type 3 a reply that
// arrived whole but whose content was turned down.
const ReplyCase kCases[] = {
    {"SuccessNestedAMillionDeep",
     [](const LocalHttpServer&) { return jsonReply(R"({"lastUlTs":"1","x":)" + nested(1000000, "1") + "}"); }, 3,
     "not a usable JSON object"},
    {"ErrorNestedAMillionDeep",
     [](const LocalHttpServer&) { return jsonReply(R"({"error":)" + nested(1000000, "{}") + "}"); }, 3,
     "not a usable JSON object"},
    {"BodyOverTheLimit",
     [](const LocalHttpServer&) { return jsonReply(R"({"lastUlTs":")" + std::string(5 << 20, 'a') + "\"}"); }, 2,
     "larger than allowed"},
    {"GzipBomb",
     [](const LocalHttpServer&) {
         // A run of one repeated byte packs very small, so the limit can only catch this if it
         // counts the unpacked bytes.
         const Bytes bomb = gzipWrap(Bytes(64u << 20, ' '));
         HttpReply r = jsonReply(std::string(bomb.begin(), bomb.end()));
         r.headers.push_back({"Content-Encoding", "gzip"});
         return r;
     },
     2, "larger than allowed"},
    {"TrickleOneByteAtATime",
     [](const LocalHttpServer&) {
         // 16 bytes of JSON and 200 spaces at 250 ms each take 54 seconds. Data keeps arriving all
         // the while, so it is the limit on the whole transfer, set to 2 in SetUp, that ends it.
         HttpReply r = jsonReply(R"({"lastUlTs":"2"})" + std::string(200, ' '));
         r.chunked = true;
         r.chunkSize = 1;
         r.chunkDelay = std::chrono::milliseconds(250);
         return r;
     },
     2, "time limit"},
    {"RedirectToAnotherHost",
     [](const LocalHttpServer& other) { return HttpReply::redirect(307, other.url("/profile/lastTS")); }, 2,
     "Refused a redirect to http://127.0.0.2"},
    {"BadUtf8", [](const LocalHttpServer&) { return jsonReply("{\"lastUlTs\":\"\xff\xfe\xc0\xaf\"}"); }, 3,
     "not a usable JSON object"},
    {"TimeStampOfMegabytes",
     [](const LocalHttpServer&) { return jsonReply(R"({"lastUlTs":")" + std::string(1 << 20, '7') + "\"}"); }, 3,
     "member lastUlTs is over its length limit"},
};

// Serves both TEST_P and TEST_F; GetParam may be called only from the first kind.
class HostileRepliesTest : public OnlineTest, public ::testing::WithParamInterface<ReplyCase> {
protected:
    void SetUp() override {
        setUpOnline();
        other.setAddress("127.0.0.2");
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(other.start());
        // A usable answer on purpose: a followed redirect would store "stolen" and break the
        // checks on severUploadTs.
        other.setHandler([](const RecordedRequest&) { return jsonReply(R"({"lastUlTs":"stolen"})"); });
        OnlineSettings settings;
        settings.gameServer = server.url("/");
        settings.transferTimeLimit = 2;
        OnlineSettings::set(settings);
        online::setNetworkTest([] { return true; });
        auto cloud = QMStorageCloud::getInstance();
        cloud->sessionToken = "tok";
        cloud->mineuserid = "u1";
        cloud->accessToken = "acc";
        cloud->severUploadTs = "20240101";
        cloud->userCloudStatus = 1;
        cloud->save();
        auto account = GameDataNew::getInstance()->accountData;
        account->hasSync = true;
        account->accountInfoLoaded = true;
        // Created last, so that lines logged by the setup cannot satisfy a case.
        log = std::make_unique<LogCapture>();
    }

    void TearDown() override {
        log.reset();
        tearDownOnline();
    }

    // Nothing else ticks the scheduler here, so the loop does it by hand. The limit of 20 seconds
    // is real time; the steps of 1/60 second are not tied to it. False means the time ran out.
    bool pumpUntil(const std::function<bool()>& done) {
        Scheduler* scheduler = Director::getInstance()->getScheduler();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            scheduler->update(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    std::vector<std::string> lines() { return log->lines(); }

    LocalHttpServer server{std::chrono::seconds(60)};
    LocalHttpServer other{std::chrono::seconds(60)};
    std::unique_ptr<LogCapture> log;
};

TEST_P(HostileRepliesTest, RefusedWithALogLineAndNothingSavedChanges) {
    const ReplyCase& c = GetParam();
    server.enqueue(c.reply(other));
    const std::string sessionFile = folder() + "s_userDataFile";
    const std::string savedBefore = fileBytes(sessionFile);
    ASSERT_FALSE(savedBefore.empty());

    NetDataMgr* mgr = NetDataMgr::getInstance();
    std::vector<ErrorNetMsg> results;
    mgr->requestProfileLastTs([&](const ErrorNetMsg& m) { results.push_back(m); });
    // Waits for the idle client as well as the callback, so the second request below does not meet
    // the first one still in flight.
    ASSERT_TRUE(pumpUntil([&] { return !results.empty() && !mgr->getInFlight(); }));

    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, c.type) << results[0].message;
    bool found = false;
    for (const std::string& line : lines()) {
        // The loop runs on after a match because the length check applies to each line.
        found = found || line.find(c.logHas) != std::string::npos;
        // No log line carries a whole hostile body.
        EXPECT_LT(line.size(), 1000u);
    }
    EXPECT_TRUE(found) << "no log line says: " << c.logHas;

    auto cloud = QMStorageCloud::getInstance();
    EXPECT_EQ(cloud->severUploadTs, "20240101");
    EXPECT_EQ(cloud->sessionToken, "tok");
    EXPECT_EQ(fileBytes(sessionFile), savedBefore);
    EXPECT_EQ(other.requestCount(), 0u) << "the other host never saw the request or its token";
    // One request means the failed one was not repeated.
    EXPECT_EQ(server.requestCount(), 1u);

    // And the client still works: the next, sane reply is taken.
    server.enqueue(jsonReply(R"({"lastUlTs":"20250101"})"));
    // Without this, the wait below would be satisfied by the old result.
    results.clear();
    mgr->requestProfileLastTs([&](const ErrorNetMsg& m) { results.push_back(m); });
    ASSERT_TRUE(pumpUntil([&] { return !results.empty() && !mgr->getInFlight(); }));
    EXPECT_EQ(results[0].type, 0);
    EXPECT_EQ(cloud->severUploadTs, "20250101");
}

// A server's token of megabytes is never adopted, and one an earlier version
// saved is not read back (the session is renewed instead of sending it with
// every request).
TEST_F(HostileRepliesTest, OverLongTokensAreNeitherAdoptedNorReadBack) {
    const std::string huge(200000, 'T');
    server.enqueue(jsonReply(R"({"user":"u9","sessionToken":")" + huge + R"(","accessToken":"a9"})"));
    NetDataMgr* mgr = NetDataMgr::getInstance();
    QMStorageCloud::getInstance()->userCloudStatus = 0;
    mgr->requestNewSession();
    // No callback reports the end here, so an empty queue and nothing in flight stand for it.
    ASSERT_TRUE(pumpUntil([&] { return !mgr->getInFlight() && mgr->getQueue().empty(); }));
    auto cloud = QMStorageCloud::getInstance();
    EXPECT_EQ(cloud->sessionToken, "tok");
    // The id in the reply is of normal length, yet it is not taken either: one bad member refuses
    // the whole reply.
    EXPECT_EQ(cloud->mineuserid, "u1");
    EXPECT_EQ(inflatedFile("s_userDataFile").find(huge), std::string::npos);

    writeInflatedFile("s_userDataFile",
                      R"({"sessionToken": ")" + huge + R"(", "mineuserid": "u1", "accessToken": "acc"})");
    ASSERT_TRUE(cloud->load());
    // Loading is more lenient than a reply: only the long token is dropped, and the other members
    // are kept.
    EXPECT_EQ(cloud->sessionToken, "");
    EXPECT_EQ(cloud->mineuserid, "u1");
    EXPECT_EQ(cloud->accessToken, "acc");
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Replies, HostileRepliesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace gx::test
