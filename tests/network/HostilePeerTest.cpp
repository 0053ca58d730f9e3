// The HTTP client against servers that misbehave on purpose: replies larger
// than a request keeps (declared, chunked, or small but inflating to
// gigabytes), a server that trickles its reply, redirects to an address the
// request's rule refuses, and a slow server next to a quick one. Each request
// ends in time with a clear error, and nothing is sent where it must not go.

#include "engine/base/Scheduler.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/scene/Director.h"
#include "support/Deflate.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace gx::test {
namespace {

using gx::network::HttpClient;
using gx::network::HttpRequest;
using gx::network::HttpResponse;
using Clock = std::chrono::steady_clock;

struct Outcome {
    bool called = false;
    bool succeed = false;
    int64_t code = 0;
    std::string error;
    size_t bodySize = 0;
    Clock::time_point at;
};

// Ticks the scheduler that hands replies to the main thread until done()
// holds or the time is up.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    const auto end = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > end) return false;
        scheduler->update(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Sends a request whose outcome lands in `out`; the caller pumps.
void sendRecorded(const std::string& url, HttpRequest::Type type, const std::function<void(HttpRequest*)>& configure,
                  const std::shared_ptr<Outcome>& out) {
    auto* request = new HttpRequest();
    request->setUrl(url);
    request->setRequestType(type);
    if (type == HttpRequest::Type::POST) {
        const std::string body = "{\"sessionToken\":\"secret-token\",\"deviceId\":\"device-1\"}";
        request->setRequestData(body.data(), body.size());
    }
    if (configure) configure(request);
    request->setResponseCallback([out](HttpClient*, HttpResponse* response) {
        out->called = true;
        out->succeed = response->isSucceed();
        out->code = response->getResponseCode();
        out->error = response->getErrorBuffer();
        out->bodySize = response->getResponseDataVector().size();
        out->at = Clock::now();
    });
    HttpClient::getInstance()->send(request);
    request->release();
}

// The rule the game gives its requests, reduced to the one loopback address
// these tests use: plain http to 127.0.0.1 only.
bool onlyFirstLoopback(const std::string& url) {
    return url.rfind("http://127.0.0.1:", 0) == 0 || url.rfind("https://", 0) == 0;
}

struct HostileCase {
    const char* name;
    // Scripts the server (127.0.0.1) and the other host (127.0.0.2).
    std::function<void(LocalHttpServer& server, LocalHttpServer& other)> script;
    std::function<void(HttpRequest*)> configure;
    bool toOther = false;            // the request's own address is the other host
    const char* errorHas = nullptr;  // null: the request succeeds
    std::chrono::seconds within{10}; // the outcome arrives before this
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

std::string zeros(size_t n) {
    return std::string(n, '\0');
}

const HostileCase kCases[] = {
    {"DeclaredBodyOverTheDefaultLimit",
     [](LocalHttpServer& s, LocalHttpServer&) { s.enqueue(HttpReply::text(200, "OK", zeros(5 * 1024 * 1024))); },
     nullptr, false, "larger than allowed"},
    {"ChunkedBodyOverTheRequestsLimit",
     [](LocalHttpServer& s, LocalHttpServer&) {
         HttpReply r = HttpReply::text(200, "OK", zeros(3 * 1024 * 1024));
         r.chunked = true;
         r.chunkSize = 64 * 1024;
         s.enqueue(r);
     },
     [](HttpRequest* r) { r->setMaxResponseSize(1024 * 1024); }, false, "larger than allowed"},
    {"GzipBombInflatesPastTheLimit",
     [](LocalHttpServer& s, LocalHttpServer&) {
         // About 64 KB on the wire, 64 MB once inflated.
         const Bytes bomb = gzipWrap(Bytes(64u * 1024u * 1024u, 0));
         HttpReply r = HttpReply::text(200, "OK", std::string(bomb.begin(), bomb.end()));
         r.headers = {{"Content-Encoding", "gzip"}};
         s.enqueue(r);
     },
     nullptr, false, "larger than allowed"},
    {"TricklingServerRunsIntoTheTotalLimit",
     [](LocalHttpServer& s, LocalHttpServer&) {
         // One byte every 300 ms: never slow enough for the idle limit.
         HttpReply r = HttpReply::text(200, "OK", std::string(100, 'x'));
         r.chunked = true;
         r.chunkSize = 1;
         r.chunkDelay = std::chrono::milliseconds(300);
         s.enqueue(r);
     },
     [](HttpRequest* r) { r->setTotalTimeout(2); }, false, "time limit", std::chrono::seconds(6)},
    {"RedirectToAnotherHostOverPlainHttpIsRefused",
     [](LocalHttpServer& s, LocalHttpServer& other) {
         s.enqueue(HttpReply::redirect(307, other.url("/collect")));
         other.setHandler([](const RecordedRequest&) { return HttpReply::text(200, "OK", "{}"); });
     },
     [](HttpRequest* r) { r->setAddressRule(onlyFirstLoopback); }, false, "Refused a redirect to http://127.0.0.2"},
    {"RedirectWithinTheRuleIsFollowed",
     [](LocalHttpServer& s, LocalHttpServer&) {
         s.enqueue(HttpReply::redirect(307, s.url("/moved")));
         s.enqueue(HttpReply::text(200, "OK", "fine"));
     },
     [](HttpRequest* r) { r->setAddressRule(onlyFirstLoopback); }, false, nullptr},
    {"FirstAddressOutsideTheRuleIsNeverContacted",
     [](LocalHttpServer&, LocalHttpServer& other) {
         other.setHandler([](const RecordedRequest&) { return HttpReply::text(200, "OK", "{}"); });
     },
     [](HttpRequest* r) { r->setAddressRule(onlyFirstLoopback); }, true, "Refused the address http://127.0.0.2"},
};

class HostilePeerTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostilePeerTest, EndsInTimeWithAClearErrorAndSendsNothingWhereItMustNot) {
    const HostileCase& c = GetParam();
    LocalHttpServer server(std::chrono::seconds(60));
    LocalHttpServer other(std::chrono::seconds(60));
    other.setAddress("127.0.0.2");
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(other.start());
    c.script(server, other);
    auto out = std::make_shared<Outcome>();
    const auto started = Clock::now();
    sendRecorded(c.toOther ? other.url("/first") : server.url("/hostile"), HttpRequest::Type::POST, c.configure, out);
    ASSERT_TRUE(pumpUntil([&] { return out->called; }, c.within + std::chrono::seconds(5)));
    EXPECT_LE(out->at - started, c.within);
    if (c.errorHas) {
        EXPECT_FALSE(out->succeed);
        EXPECT_EQ(out->code, -1);
        EXPECT_NE(out->error.find(c.errorHas), std::string::npos) << out->error;
        EXPECT_EQ(out->bodySize, 0u);
    } else {
        EXPECT_TRUE(out->succeed) << out->error;
        EXPECT_EQ(out->code, 200);
    }
    // The other host never saw the request, its body or its token.
    EXPECT_EQ(other.requestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Peers, HostilePeerTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HttpClientLanesTest, ASlowServerHoldsUpOnlyItsOwnRequests) {
    LocalHttpServer slow(std::chrono::seconds(60));
    LocalHttpServer quick(std::chrono::seconds(60));
    quick.setAddress("127.0.0.2");
    ASSERT_TRUE(slow.start());
    ASSERT_TRUE(quick.start());
    slow.setHandler([](const RecordedRequest&) {
        HttpReply r = HttpReply::text(200, "OK", "late");
        r.delay = std::chrono::milliseconds(2500);
        return r;
    });
    quick.setHandler([](const RecordedRequest&) { return HttpReply::text(200, "OK", "now"); });
    auto slowFirst = std::make_shared<Outcome>();
    auto slowSecond = std::make_shared<Outcome>();
    auto fast = std::make_shared<Outcome>();
    sendRecorded(slow.url("/a"), HttpRequest::Type::GET, nullptr, slowFirst);
    sendRecorded(slow.url("/b"), HttpRequest::Type::GET, nullptr, slowSecond);
    sendRecorded(quick.url("/c"), HttpRequest::Type::GET, nullptr, fast);
    ASSERT_TRUE(pumpUntil([&] { return fast->called; }));
    EXPECT_TRUE(fast->succeed);
    EXPECT_FALSE(slowFirst->called) << "the quick server's reply did not wait for the slow one";
    ASSERT_TRUE(pumpUntil([&] { return slowFirst->called && slowSecond->called; }));
    // Requests to one server still go one after another, in order.
    EXPECT_LT(slowFirst->at, slowSecond->at);
    const auto requests = slow.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/a");
    EXPECT_EQ(requests[1].target, "/b");
}

TEST(HttpClientLanesTest, LaneIsSchemeHostAndPort) {
    EXPECT_EQ(HttpClient::laneOf("http://127.0.0.1:8080/a/b?c"), "http://127.0.0.1:8080");
    EXPECT_EQ(HttpClient::laneOf("HTTPS://Example.COM/x"), "https://example.com");
    EXPECT_EQ(HttpClient::laneOf("http://user@host:1#f"), "http://host:1");
    EXPECT_NE(HttpClient::laneOf("http://127.0.0.1:1/"), HttpClient::laneOf("http://127.0.0.2:1/"));
}

} // namespace
} // namespace gx::test
