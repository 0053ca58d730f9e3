// The HTTP client end to end: requests sent on the main thread, performed on
// the worker against a local server, answered through the director's
// scheduler, which the test ticks itself.

#include "engine/scene/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/files/FileUtils.h"
#include "engine/files/FileUtilsLinux.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpCookie.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "support/LocalHttpServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using gx::network::HttpClient;
using gx::network::HttpRequest;
using gx::network::HttpResponse;
using gx::test::HttpReply;
using gx::test::LocalHttpServer;
using gx::test::RecordedRequest;

namespace {

// What a callback saw, copied out while the response was still valid.
struct Seen {
    bool called = false;
    // Position of this callback among those run by one fixture, counted from 0. It stays -1 while
    // the callback has not run.
    int order = -1;
    bool onMainThread = false;
    // Copy of the fixture's flag at the moment of the callback. True would mean that the client
    // answered from within send() instead of from a later scheduler tick.
    bool insideSend = false;
    bool succeed = false;
    // Holds the HTTP status when a reply came. The tests expect -1 when the transfer itself
    // failed.
    int64_t code = 0;
    std::string header;
    std::string body;
    std::string error;
    std::string tag;
};

// Built from the iterator range, so zero bytes inside a body are kept and no terminator is needed.
std::string text(const std::vector<char>& v) {
    return std::string(v.begin(), v.end());
}

class HttpClientTest : public ::testing::Test {
protected:
    // The client is one instance shared by all tests, so both time-outs are set again here. A test
    // that changes one, such as the silent server's, does not have to restore it. The thread
    // running SetUp is also the one that pumps the scheduler, so its id is what callbacks are
    // compared with.
    void SetUp() override {
        ASSERT_TRUE(server.start());
        client = HttpClient::getInstance();
        ASSERT_NE(client, nullptr);
        client->setTimeoutForConnect(10);
        client->setTimeoutForRead(10);
        mainThread = std::this_thread::get_id();
    }

    // Pumping comes before the release because each recording callback captures this fixture: one
    // that ran after the fixture was gone would write into freed memory. The release then gives
    // back the reference that makeRequest() got from new.
    void TearDown() override {
        // Nothing may be left for the next test.
        EXPECT_TRUE(pumpUntil([this] { return client->getPendingResponseCount() == 0; }));
        for (HttpRequest* r : requests) r->release();
    }

    // A request whose callback records into seen[index].
    HttpRequest* makeRequest(HttpRequest::Type type, const std::string& path, size_t index) {
        // Growing the vector may move its elements, so the callback keeps the index and looks its
        // entry up when it runs. Callbacks run during a scheduler tick on the test's own thread,
        // so a resize does not race with an earlier request still in flight.
        if (seen.size() <= index) seen.resize(index + 1);
        auto* request = new HttpRequest();
        // The creation reference stays here until TearDown, which lets a test look at the
        // reference count after the answer has arrived.
        requests.push_back(request);
        request->setRequestType(type);
        // A path such as "/hello" is put on the fixture's server, while anything containing "://"
        // is taken as a complete address. The TLS, closed port and localhost cases rely on the
        // second form.
        request->setUrl(path.find("://") == std::string::npos ? server.url(path) : path);
        request->setTag(std::to_string(index));
        request->setResponseCallback([this, index](HttpClient* c, HttpResponse* response) {
            Seen& s = seen[index];
            s.called = true;
            s.order = callbackCount++;
            s.onMainThread = std::this_thread::get_id() == mainThread;
            s.insideSend = insideSend;
            s.succeed = response->isSucceed();
            s.code = response->getResponseCode();
            s.header = text(*response->getResponseHeader());
            s.body = text(*response->getResponseData());
            s.error = response->getErrorBuffer();
            s.tag = response->getHttpRequest()->getTag();
            EXPECT_EQ(c, client);
        });
        return request;
    }

    // The flag is up for just the duration of the client's send(), so a callback that finds it set
    // was run synchronously.
    void send(HttpRequest* request) {
        insideSend = true;
        client->send(request);
        insideSend = false;
    }

    // Ticks the director's scheduler, as the frame loop does, until done()
    // holds or ten seconds have passed.
    template <class Pred>
    bool pumpUntil(Pred done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        // The condition is tested before the clock, so one that already holds returns true without
        // a tick. The deadline is real time, whatever the fixed 1/60 s step handed to the
        // scheduler adds up to. The short sleep leaves the worker and the server room to run.
        gx::Scheduler* scheduler = gx::Director::getInstance()->getScheduler();
        auto end = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            scheduler->update(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // True means that the callback ran, not that the request succeeded: a refused connection also
    // returns true. Tests therefore check succeed and code separately. The index must be the one
    // given to makeRequest().
    bool runOne(HttpRequest* request, size_t index) {
        send(request);
        return pumpUntil([&] { return seen[index].called; });
    }

    LocalHttpServer server{std::chrono::seconds(60)};
    HttpClient* client = nullptr;
    std::thread::id mainThread;
    std::vector<Seen> seen;
    std::vector<HttpRequest*> requests;
    int callbackCount = 0;
    bool insideSend = false;
};

TEST_F(HttpClientTest, OkReplyIsDeliveredByteExactOnTheMainThread) {
    HttpReply reply;
    reply.reason = "All Good";
    reply.headers = {{"Content-Type", "text/plain; charset=utf-8"}, {"X-Test", "abc"}};
    // The explicit length 6 keeps the zero byte and what follows it. Built from the literal alone,
    // the string would end after "hel".
    reply.body = std::string("hel\0lo", 6);
    server.enqueue(reply);
    HttpRequest* request = makeRequest(HttpRequest::Type::GET, "/hello", 0);
    send(request);
    // The reply can be handed over only by a scheduler tick, and none has run since send().
    EXPECT_FALSE(seen[0].called);
    ASSERT_TRUE(pumpUntil([&] { return seen[0].called; }));
    EXPECT_TRUE(seen[0].onMainThread);
    EXPECT_FALSE(seen[0].insideSend);
    EXPECT_TRUE(seen[0].succeed);
    EXPECT_EQ(seen[0].code, 200);
    // The server was told to say "All Good", yet the header starts with "200 OK": the reason text
    // follows from the code, not from the wire. Lines are joined by a single newline, with none
    // after the last.
    EXPECT_EQ(seen[0].header,
              "HTTP/1.1 200 OK\nContent-Type: text/plain; charset=utf-8\nX-Test: abc\nContent-Length: 6");
    EXPECT_EQ(seen[0].body, std::string("hel\0lo", 6));
    EXPECT_EQ(seen[0].error, "");
    EXPECT_EQ(seen[0].tag, "0");
    // The client has given back every reference it took.
    EXPECT_EQ(request->getReferenceCount(), 1u);
}

struct ErrorStatusCase {
    int code;
    const char* statusLine;
};

// Lets GoogleTest print the status code of a failing case instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const ErrorStatusCase& k) {
    return os << k.code;
}

class HttpClientStatusTest : public HttpClientTest, public ::testing::WithParamInterface<ErrorStatusCase> {};

// An HTTP error status is still a completed transfer. Success means that a reply arrived, so
// callers must look at the code to tell a 404 from a 200.
TEST_P(HttpClientStatusTest, ErrorStatusStillSucceedsWithBodyAndNoErrorText) {
    const ErrorStatusCase& k = GetParam();
    server.enqueue(HttpReply::text(k.code, "Whatever", "error page"));
    ASSERT_TRUE(runOne(makeRequest(HttpRequest::Type::GET, "/missing", 0), 0));
    EXPECT_TRUE(seen[0].succeed);
    EXPECT_EQ(seen[0].code, k.code);
    EXPECT_EQ(seen[0].error, "");
    EXPECT_EQ(seen[0].body, "error page");
    // rfind with position 0 can match only at the start, so this is a prefix test. The expected
    // line carries the standard reason, although the server sent "Whatever".
    EXPECT_EQ(seen[0].header.rfind(k.statusLine, 0), 0u) << seen[0].header;
}

INSTANTIATE_TEST_SUITE_P(Codes, HttpClientStatusTest,
                         ::testing::Values(ErrorStatusCase{404, "HTTP/1.1 404 Not Found\n"},
                                           ErrorStatusCase{500, "HTTP/1.1 500 Internal Server Error\n"}),
                         [](const ::testing::TestParamInfo<ErrorStatusCase>& i) {
                             return "Status" + std::to_string(i.param.code);
                         });

TEST_F(HttpClientTest, ClosedPortFailsWithCodeAndText) {
    ASSERT_TRUE(runOne(
        makeRequest(HttpRequest::Type::GET, "http://127.0.0.1:" + std::to_string(gx::test::closedPort()) + "/", 0), 0));
    EXPECT_FALSE(seen[0].succeed);
    EXPECT_EQ(seen[0].code, -1);
    EXPECT_NE(seen[0].error.find("connect"), std::string::npos) << seen[0].error;
    EXPECT_LE(seen[0].error.size(), 255u);
    EXPECT_EQ(seen[0].body, "");
    EXPECT_TRUE(seen[0].onMainThread);
}

TEST_F(HttpClientTest, SilentServerTimesOutAfterTheConnectTimeOut) {
    // The reply would come far later than any time-out under load; the
    // server drops it when the test ends.
    HttpReply reply = HttpReply::text(200, "OK", "too late");
    reply.delay = std::chrono::milliseconds(20000);
    server.enqueue(reply);
    // Lowers the connect limit alone; the read limit remains SetUp's ten seconds. The failure has
    // to arrive before runOne() gives up after ten seconds, long before the reply that is due
    // after twenty.
    client->setTimeoutForConnect(1);
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(runOne(makeRequest(HttpRequest::Type::GET, "/slow", 0), 0));
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_FALSE(seen[0].succeed);
    EXPECT_EQ(seen[0].code, -1);
    EXPECT_FALSE(seen[0].error.empty());
    EXPECT_LT(elapsed, 12.0);
}

TEST_F(HttpClientTest, RequestsOfOneFrameRunOneAfterAnotherAndAnswerInOrder) {
    // Atomic because handlers for different requests could overlap, which is exactly what the test
    // wants to detect.
    std::atomic<int> active{0}, maxActive{0};
    server.setHandler([&](const RecordedRequest& req) {
        int now = ++active;
        int prev = maxActive.load();
        // Raises the maximum without a lock. A failed exchange reloads prev, so the loop ends
        // either when now is stored or when another handler has already recorded a value at least
        // as large. With now 2 and prev 1, it stores 2 and the check for 1 below fails.
        while (now > prev && !maxActive.compare_exchange_weak(prev, now)) {}
        // The first request is the slowest: a parallel client would finish the others first.
        std::this_thread::sleep_for(std::chrono::milliseconds(req.target == "/r0" ? 300 : 50));
        --active;
        return HttpReply::text(200, "OK", "body of " + req.target);
    });
    const int n = 4;
    // All four are queued without a tick in between, as a single frame would do, so none can have
    // been answered by the next line.
    for (int i = 0; i < n; ++i) send(makeRequest(HttpRequest::Type::GET, "/r" + std::to_string(i), i));
    for (int i = 0; i < n; ++i) EXPECT_FALSE(seen[i].called);
    // Waiting for the last one is enough because answers come in sending order. The loop below
    // confirms that for each request through its order value.
    ASSERT_TRUE(pumpUntil([&] { return seen[n - 1].called; }));
    std::vector<RecordedRequest> got = server.requests();
    ASSERT_EQ(got.size(), static_cast<size_t>(n));
    EXPECT_EQ(maxActive.load(), 1);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(got[i].target, "/r" + std::to_string(i));
        EXPECT_EQ(seen[i].order, i);
        EXPECT_TRUE(seen[i].onMainThread);
        EXPECT_FALSE(seen[i].insideSend);
        EXPECT_EQ(seen[i].body, "body of /r" + std::to_string(i));
    }
}

// One method with the body and headers a caller sets, and what the server should receive.
// contentTypeSent is compared only when bodySent is true, so it is left blank in the other rows.
struct BodyMethodCase {
    HttpRequest::Type type;
    const char* callerContentType;
    const char* method;
    bool bodySent;
    const char* contentTypeSent;
};

std::ostream& operator<<(std::ostream& os, const BodyMethodCase& k) {
    return os << static_cast<int>(k.type);
}

// Gives each parameter row a distinct, purely alphanumeric name, as GoogleTest requires of test
// name suffixes.
std::string methodName(HttpRequest::Type type) {
    switch (type) {
    case HttpRequest::Type::GET:
        return "Get";
    case HttpRequest::Type::POST:
        return "Post";
    case HttpRequest::Type::PUT:
        return "Put";
    case HttpRequest::Type::DELETE:
        return "Delete";
    default:
        return "None";
    }
}

class HttpClientMethodTest : public HttpClientTest, public ::testing::WithParamInterface<BodyMethodCase> {};

TEST_P(HttpClientMethodTest, MethodsBodiesAndContentTypes) {
    const BodyMethodCase& k = GetParam();
    server.setHandler([](const RecordedRequest&) { return HttpReply::text(200, "OK", "ok"); });
    HttpRequest* request = makeRequest(k.type, "/m", 0);
    std::string body = "{\"score\":42}";
    // The body is set for every method, including those expected to leave it out, so the GET and
    // DELETE rows prove that it is dropped.
    request->setRequestData(body.data(), body.size());
    std::vector<std::string> headers = {"X-Game: zombie", std::string("Content-Type: ") + k.callerContentType};
    request->setHeaders(headers);
    ASSERT_TRUE(runOne(request, 0));
    ASSERT_EQ(server.requestCount(), 1u);
    RecordedRequest got = server.requests()[0];
    EXPECT_EQ(got.method, k.method);
    EXPECT_EQ(got.header("X-Game"), "zombie");
    EXPECT_EQ(got.body, k.bodySent ? body : "");
    if (k.bodySent) {
        EXPECT_EQ(got.header("Content-Type"), k.contentTypeSent);
    }
}

// NONE travels as a GET. POST keeps the caller's Content-Type, while PUT replaces it with the form
// type even though the caller asked for JSON. DELETE goes out without its body.
INSTANTIATE_TEST_SUITE_P(
    Methods, HttpClientMethodTest,
    ::testing::Values(BodyMethodCase{HttpRequest::Type::GET, "application/json", "GET", false, ""},
                      BodyMethodCase{HttpRequest::Type::NONE, "application/json", "GET", false, ""},
                      BodyMethodCase{HttpRequest::Type::POST, "application/json", "POST", true, "application/json"},
                      BodyMethodCase{HttpRequest::Type::PUT, "application/json", "PUT", true,
                                     "application/x-www-form-urlencoded"},
                      BodyMethodCase{HttpRequest::Type::DELETE, "application/json", "DELETE", false, ""}),
    [](const ::testing::TestParamInfo<BodyMethodCase>& i) { return methodName(i.param.type); });

TEST_F(HttpClientTest, MultiMegabyteBodiesArriveIntact) {
    // 6,291,473 bytes, which is no multiple of the 100,000 byte chunks: the reply takes 62 full
    // chunks and a last one of 91,473 bytes.
    std::string big(6 * 1024 * 1024 + 17, '\0');
    // The i / 7 term keeps the pattern from repeating every 256 bytes; it repeats after 1,792. As
    // 100,000 is not a multiple of that, swapped chunks would show up as different content and not
    // just pass on size.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    server.setHandler([](const RecordedRequest& req) {
        HttpReply r;
        // Sending the body back reversed checks both directions at once, and a client that
        // returned its own upload would fail.
        r.body = std::string(req.body.rbegin(), req.body.rend());
        r.chunked = true;
        r.chunkSize = 100000;
        return r;
    });
    HttpRequest* request = makeRequest(HttpRequest::Type::POST, "/echo", 0);
    request->setRequestData(big.data(), big.size());
    // Over the default limit of what a reply may hold: this request allows it.
    request->setMaxResponseSize(8 * 1024 * 1024);
    ASSERT_TRUE(runOne(request, 0));
    EXPECT_TRUE(seen[0].succeed);
    ASSERT_EQ(seen[0].body.size(), big.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of binary data.
    EXPECT_TRUE(seen[0].body == std::string(big.rbegin(), big.rend()));
}

// Derives from Ref because a request holds a reference to its callback target. Created with new,
// it starts with a count of one, owned by the test.
class Receiver : public gx::Ref {
public:
    void onResponse(HttpClient*, HttpResponse* response) {
        ++calls;
        code = response->getResponseCode();
    }
    int calls = 0;
    int64_t code = 0;
};

TEST_F(HttpClientTest, CallbackWinsOverSelectorAndUnansweredRequestsAreDropped) {
    server.setHandler([](const RecordedRequest&) { return HttpReply::text(200, "OK", "x"); });
    auto* receiver = new Receiver();

    HttpRequest* both = makeRequest(HttpRequest::Type::GET, "/both", 0);
    // makeRequest() has already set a function callback, so this request now has both kinds. The
    // count of two below is the test's own reference plus the one this request took.
    both->setResponseCallback(receiver, GX_HTTPRESPONSE_SELECTOR(Receiver::onResponse));
    EXPECT_EQ(receiver->getReferenceCount(), 2u);
    ASSERT_TRUE(runOne(both, 0));
    EXPECT_EQ(receiver->calls, 0);

    auto* selectorOnly = new HttpRequest();
    selectorOnly->setUrl(server.url("/selector"));
    selectorOnly->setRequestType(HttpRequest::Type::GET);
    selectorOnly->setResponseCallback(receiver, GX_HTTPRESPONSE_SELECTOR(Receiver::onResponse));
    client->send(selectorOnly);
    selectorOnly->release(); // the client keeps it alive until its callback has run
    ASSERT_TRUE(pumpUntil([&] { return receiver->calls == 1; }));
    EXPECT_EQ(receiver->code, 200);

    auto* silent = new HttpRequest();
    silent->setUrl(server.url("/silent"));
    silent->setRequestType(HttpRequest::Type::GET);
    client->send(silent);
    // With no callback there is nothing to signal completion. The test first waits until the
    // server has seen the third request, after /both and /selector, and then until the client has
    // nothing pending.
    ASSERT_TRUE(server.waitForRequests(3, std::chrono::seconds(10)));
    ASSERT_TRUE(pumpUntil([&] { return client->getPendingResponseCount() == 0; }));
    EXPECT_EQ(silent->getReferenceCount(), 1u);
    silent->release();

    // Both requests that named the receiver have let it go, except the one the test still holds.
    EXPECT_EQ(receiver->getReferenceCount(), 2u);
    // The remaining reference belongs to the request for /both, which the fixture releases in
    // TearDown.
    receiver->release();
}

TEST_F(HttpClientTest, NullRequestQueuesNothing) {
    client->send(nullptr);
    EXPECT_EQ(client->getPendingResponseCount(), 0u);
    gx::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpClientTest, SelfSignedServerIsRefused) {
    std::string certPem, keyPem;
    ASSERT_TRUE(gx::test::makeSelfSignedCertificate(certPem, keyPem));
    LocalHttpServer tls(std::chrono::seconds(30));
    ASSERT_TRUE(tls.enableTls(certPem, keyPem));
    ASSERT_TRUE(tls.start());
    tls.setHandler([](const RecordedRequest&) { return HttpReply::text(200, "OK", "secret"); });
    ASSERT_TRUE(runOne(makeRequest(HttpRequest::Type::GET, tls.url("/"), 0), 0));
    EXPECT_FALSE(seen[0].succeed);
    EXPECT_EQ(seen[0].code, -1);
    EXPECT_FALSE(seen[0].error.empty());
    EXPECT_EQ(seen[0].body, "");
    // The refusal falls in the TLS handshake, before any HTTP request is sent, so the server
    // records none.
    EXPECT_EQ(tls.requestCount(), 0u);
}

TEST_F(HttpClientTest, UnreadablePinFailsInsteadOfGoingUnpinned) {
    server.setHandler([](const RecordedRequest&) { return HttpReply::text(200, "OK", "x"); });
    // The server speaks plain http, where no certificate would be compared, and the request must
    // fail all the same. The zero request count below shows that the pin is checked before
    // anything is sent.
    client->setSSLVerification("/nonexistent/folder/server.der");
    EXPECT_EQ(client->getSSLVerification(), "/nonexistent/folder/server.der");
    ASSERT_TRUE(runOne(makeRequest(HttpRequest::Type::GET, "/pinned", 0), 0));
    // The shared client would otherwise carry the pin into later tests, and the second request
    // here needs it gone too.
    client->setSSLVerification("");
    EXPECT_FALSE(seen[0].succeed);
    EXPECT_EQ(seen[0].code, -1);
    // The pin is the named certificate: its name without the extension, plus ".der".
    EXPECT_NE(seen[0].error.find("/nonexistent/folder/server.der"), std::string::npos) << seen[0].error;
    EXPECT_EQ(server.requestCount(), 0u);

    ASSERT_TRUE(runOne(makeRequest(HttpRequest::Type::GET, "/unpinned", 1), 1));
    EXPECT_TRUE(seen[1].succeed);
}

TEST_F(HttpClientTest, PinnedCertificateByBareNameIsTheResourceRootsAndTheAnchor) {
    std::string certPem, keyPem, certDer;
    ASSERT_TRUE(gx::test::makeSelfSignedCertificate(certPem, keyPem, &certDer));
    LocalHttpServer tls(std::chrono::seconds(30));
    ASSERT_TRUE(tls.enableTls(certPem, keyPem));
    ASSERT_TRUE(tls.start());
    tls.setHandler([](const RecordedRequest&) { return HttpReply::text(200, "OK", "pinned"); });

    // The returned path ends in a slash, so file names are appended to it directly here and in the
    // error check below.
    const std::string root = gx::test::makeTempDir("client_pin");
    ASSERT_FALSE(root.empty());
    const std::string previousRoot = gx::FileUtilsLinux::getResourceRoot();
    gx::FileUtilsLinux::setResourceRoot(root);
    // The temporary stream closes at the end of this statement, so the certificate is complete on
    // disk before the first request reads it.
    std::ofstream(root + "server.der", std::ios::binary) << certDer;

    // Found in the resource root, not in the working folder; the self-signed
    // server is trusted because its own certificate is pinned.
    client->setSSLVerification("server.der");
    ASSERT_TRUE(runOne(makeRequest(HttpRequest::Type::GET, tls.url("/a"), 0), 0));
    client->setSSLVerification("absent.der");
    ASSERT_TRUE(runOne(makeRequest(HttpRequest::Type::GET, tls.url("/b"), 1), 1));
    client->setSSLVerification("");
    ASSERT_TRUE(runOne(makeRequest(HttpRequest::Type::GET, tls.url("/c"), 2), 2));
    // The root is shared by the whole process, so it is put back. This has to wait until the
    // requests have finished, because bare pin names are looked up in it.
    gx::FileUtilsLinux::setResourceRoot(previousRoot);
    gx::test::removeTree(root);

    EXPECT_TRUE(seen[0].succeed) << seen[0].error;
    EXPECT_EQ(seen[0].code, 200);
    EXPECT_EQ(seen[0].body, "pinned");
    EXPECT_FALSE(seen[1].succeed);
    EXPECT_NE(seen[1].error.find(root + "absent.der"), std::string::npos) << seen[1].error;
    EXPECT_FALSE(seen[2].succeed) << "without the pin the self-signed server is refused again";
    // Only /a got through. The missing pin stopped /b, and the refused certificate stopped /c.
    EXPECT_EQ(tls.requestCount(), 1u);
}

TEST_F(HttpClientTest, CookiesComeBackOnlyWhereTheyBelong) {
    const std::string dir = gx::test::makeTempDir("client_cookies");
    ASSERT_FALSE(dir.empty());
    const std::string file = dir + "cookies.txt";
    client->enableCookies(file.c_str());

    server.setHandler([](const RecordedRequest& req) {
        // The reply echoes the Cookie header, so each recorded body shows what the client sent
        // with that request.
        HttpReply r = HttpReply::text(200, "OK", req.header("Cookie"));
        if (req.target == "/login") {
            // Each cookie tests one rule. The first is limited to /api, the second has no path and
            // so gets "/" from the address /login, the third may not be used over plain http, and
            // the fourth names a domain this host does not belong to.
            r.headers.emplace_back("Set-Cookie", "sid=s3cr3t; Path=/api; HttpOnly");
            r.headers.emplace_back("Set-Cookie", "lang=en");
            r.headers.emplace_back("Set-Cookie", "secure=1; Secure");
            r.headers.emplace_back("Set-Cookie", "foreign=1; Domain=example.com");
        }
        return r;
    });
    // /apiary begins with the letters of /api but is not below it, so the path cookie must stay
    // away: a match has to end at a slash or at the end of the path.
    const char* paths[] = {"/login", "/api/scores", "/apiary", "/"};
    for (size_t i = 0; i < 4; ++i) ASSERT_TRUE(runOne(makeRequest(HttpRequest::Type::GET, paths[i], i), i));
    // The same host by another name is another site.
    std::string byName = "http://localhost:" + std::to_string(server.port()) + "/api/scores";
    ASSERT_TRUE(runOne(makeRequest(HttpRequest::Type::GET, byName, 4), 4));

    EXPECT_EQ(seen[0].body, "");
    EXPECT_EQ(seen[1].body, "sid=s3cr3t; lang=en");
    EXPECT_EQ(seen[2].body, "lang=en");
    EXPECT_EQ(seen[3].body, "lang=en");
    EXPECT_TRUE(seen[4].succeed) << seen[4].error;
    EXPECT_EQ(seen[4].body, "");

    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    // Tab-separated fields of the Netscape cookie file: domain, whether subdomains match, path,
    // whether it is secure, expiry, name and value. The expiry is 0 because the cookie was given
    // no lifetime. Searching for a substring also accepts a marker in front of the domain.
    EXPECT_NE(ss.str().find("127.0.0.1\tFALSE\t/api\tFALSE\t0\tsid\ts3cr3t\n"), std::string::npos) << ss.str();
    EXPECT_EQ(ss.str().find("secure"), std::string::npos);
    EXPECT_EQ(ss.str().find("foreign"), std::string::npos);

    // A fresh store reads the file back.
    client->enableCookies(file.c_str());
    ASSERT_NE(client->getCookie(), nullptr);
    // The two are sid and lang; the secure and foreign cookies were not stored.
    EXPECT_EQ(client->getCookie()->getCookies().size(), 2u);

    client->enableCookies("");
    EXPECT_EQ(client->getCookie(), nullptr);
    EXPECT_EQ(client->getCookieFilename(), "");
    // A bare name lives in the writable folder.
    client->enableCookies("gx_cookies_test.txt");
    EXPECT_EQ(client->getCookieFilename(), gx::FileUtils::getInstance()->getWritablePath() + "gx_cookies_test.txt");
    // Cookies are switched off again so that the shared client does not take this store into the
    // next test.
    client->enableCookies("");
    gx::test::removeTree(dir);
}

} // namespace
