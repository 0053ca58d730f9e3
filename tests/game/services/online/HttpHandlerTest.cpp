// The plain HTTP handler against a local server: success and failure by
// transfer and status, JSON conversion, and the finishing event.

#include "support/game/services/OnlineTestSupport.h"

#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "engine/base/EventCustom.h"
#include "game/core/shell/QMUtils.h"
#include "game/services/online/ConnectionHandler.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace gx::test {
namespace {

// Records each finishing event twice over: a copy of the result for its values, and the address it
// came with, which is compared but never dereferenced.
class HttpHandlerTest : public OnlineTest {
protected:
    void SetUp() override {
        setUpOnline();
        ASSERT_TRUE(server.start());
        listener = QMUtils::addCustomEventListenerCallWithEventCustom(
            ConnectionHandler::kFinishedEvent, [this](gx::EventCustom* e) {
                // User data is untyped, so this cast relies on the finishing event being posted
                // with a ConnectionResult and nothing else.
                auto* r = static_cast<ConnectionResult*>(e->getUserData());
                finished.push_back(*r);
                seenPointers.push_back(r);
            });
    }

    // The count is the total since SetUp and not the number still to come, so a test with several
    // requests must pass a running number.
    bool pumpUntil(size_t count) {
        gx::Scheduler* scheduler = gx::Director::getInstance()->getScheduler();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (finished.size() < count) {
            if (std::chrono::steady_clock::now() > end) return false;
            scheduler->update(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    LocalHttpServer server{std::chrono::seconds(60)};
    std::shared_ptr<gx::EventListenerCustom> listener;
    std::vector<ConnectionResult> finished;
    std::vector<const ConnectionResult*> seenPointers;
};

TEST_F(HttpHandlerTest, RequestsFailOnTransferFailureBadStatusOrUnusableJson) {
    struct Case {
        const char* name;
        HttpReply reply;
        bool reachable;
        bool json;
        bool failed;
        size_t members;
    };
    // The server drops the connection without a reply, so the transfer fails although the host is
    // reachable.
    HttpReply dropped;
    dropped.dropConnection = true;
    // Plain requests are judged by transfer and status alone, so any body passes with 200. JSON
    // requests also need an object with at least one member, and a 500 leaves the values empty
    // even though its body would convert.
    const Case cases[] = {
        {"plain 200", HttpReply::text(200, "OK", "anything"), true, false, false, 0},
        {"plain 204", HttpReply::text(204, "No Content", ""), true, false, false, 0},
        {"plain 503", HttpReply::text(503, "Unavailable", "down"), true, false, true, 0},
        {"plain unreachable", {}, false, false, true, 0},
        {"plain dropped", dropped, true, false, true, 0},
        {"json object", HttpReply::text(200, "OK", R"({"rank":3,"total":"40"})"), true, true, false, 2},
        {"json empty object", HttpReply::text(200, "OK", "{}"), true, true, true, 0},
        {"json array", HttpReply::text(200, "OK", "[1]"), true, true, true, 0},
        {"json 500", HttpReply::text(500, "Error", R"({"rank":3})"), true, true, true, 0},
        {"json unreachable", {}, false, true, true, 0},
        // Hostile replies: nested a million deep, bad UTF-8, over the size limit.
        {"json nested a million deep",
         HttpReply::text(200, "OK", "{\"a\":" + std::string(1000000, '[') + std::string(1000000, ']') + "}"), true,
         true, true, 0},
        {"json bad utf-8", HttpReply::text(200, "OK", "{\"a\":\"\xff\xfe\"}"), true, true, true, 0},
        {"json over the size limit", HttpReply::text(200, "OK", "{\"a\":\"" + std::string(5 << 20, 'x') + "\"}"), true,
         true, true, 0},
    };
    size_t done = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Queued only if it will be fetched; a leftover reply would be served to the next case.
        if (c.reachable) server.enqueue(c.reply);
        const std::string url =
            c.reachable ? server.url("/version") : "http://127.0.0.1:" + std::to_string(closedPort()) + "/version";
        // send returns at once with a result that is filled in later, so its fields are read only
        // after the pump.
        auto result = ConnectionHandler::getInstance()->send(url, false, "", c.json);
        ASSERT_TRUE(pumpUntil(++done));
        EXPECT_EQ(finished.back().requestId, result->requestId);
        // The event carries the very object the caller holds, not a copy.
        EXPECT_EQ(seenPointers.back(), result.get());
        EXPECT_EQ(result->failed, c.failed);
        EXPECT_EQ(result->values.size(), c.members);
    }
    // Failed requests leave the pending list too, not just successful ones.
    EXPECT_EQ(ConnectionHandler::getInstance()->pendingCount(), 0u);
}

// A redirect to plain http on another host is refused: the request and its
// form never reach it.
TEST_F(HttpHandlerTest, RedirectToAnotherHostIsRefused) {
    LocalHttpServer other(std::chrono::seconds(60));
    other.setAddress("127.0.0.2");
    ASSERT_TRUE(other.start());
    // The answer is usable, so following the redirect would end in success and show up as failed
    // being false.
    other.setHandler([](const RecordedRequest&) { return HttpReply::text(200, "OK", R"({"rank":1})"); });
    // 307 keeps the method and the body, so a client that followed it would post the form to the
    // other host.
    server.enqueue(HttpReply::redirect(307, other.url("/version")));
    ConnectionHandler::getInstance()->send(server.url("/version"), true, "device=abc", true);
    ASSERT_TRUE(pumpUntil(1));
    EXPECT_TRUE(finished[0].failed);
    EXPECT_EQ(other.requestCount(), 0u);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(HttpHandlerTest, JsonValuesConvertByKind) {
    gx::ValueMap values;
    ASSERT_TRUE(ConnectionHandler::convertJson(
        R"({"a":1,"b":-7,"s":"text","f":1.5,"t":true,"big":9999999999,"n":null,"o":{},"l":[]})", values));
    // A member that cannot be converted keeps its key with an empty value, so all nine are
    // counted.
    ASSERT_EQ(values.size(), 9u);
    EXPECT_EQ(values["a"].asInt(), 1);
    EXPECT_EQ(values["b"].asInt(), -7);
    EXPECT_EQ(values["s"].asString(), "text");
    // Only strings and whole numbers that fit an int convert; 9999999999 is above the 32-bit
    // maximum of 2147483647.
    for (const char* k : {"f", "t", "big", "n", "o", "l"}) EXPECT_EQ(values[k].getType(), gx::Value::Type::NONE) << k;
    for (const char* bad : {"{}", "[]", "3", "not json", ""}) EXPECT_FALSE(ConnectionHandler::convertJson(bad, values));
}

TEST_F(HttpHandlerTest, PostSendsAFormAndRequestsFinishInTheirOwnOrder) {
    HttpReply slow = HttpReply::text(200, "OK", R"({"rank":1})");
    // Holds back the POST so that the later GET can overtake it; each result must still get its
    // own rank, 1 and 2.
    slow.delay = std::chrono::milliseconds(200);
    server.setHandler([slow](const RecordedRequest& r) {
        if (r.method == "POST") return slow;
        return HttpReply::text(200, "OK", R"({"rank":2})");
    });
    auto post = ConnectionHandler::getInstance()->send(server.url("/leaderboard"), true, "player=p&score=5", true);
    // The form text is passed on purpose: a GET must arrive with an empty body.
    auto get = ConnectionHandler::getInstance()->send(server.url("/other"), false, "ignored", true);
    ASSERT_TRUE(pumpUntil(2));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].body, "player=p&score=5");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].body, "");
    EXPECT_NE(post->requestId, get->requestId);
    EXPECT_EQ(post->values["rank"].asInt(), 1);
    EXPECT_EQ(get->values["rank"].asInt(), 2);
}

} // namespace
} // namespace gx::test
