// The libcurl connection against a local server started by each test.

#include "engine/network/HttpConnection.h"
#include "support/LocalHttpServer.h"
#include "support/TempFolder.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

using gx::network::HttpConnection;
using gx::test::HttpReply;
using gx::test::LocalHttpServer;
using gx::test::RecordedRequest;

namespace {

// Runs HttpConnection against real local servers and checks both ends: what the caller reads back
// from the connection and what the server recorded. A test prepares the server first, with a
// queued reply or a handler that answers by request target, then configures a connection and calls
// startRequest(), which has finished by the time it returns. The plain fixture supplies a started
// HTTP server, the TLS fixture adds certificates written to a temporary folder, and the
// parameterised suites reuse the plain one with a table of cases. Failure tests that need no
// server build the connection alone.
std::string bodyOf(const HttpConnection& c) {
    return std::string(c.getResponseData().begin(), c.getResponseData().end());
}

// Fills the string from a linear congruential generator with a fixed seed, so the same size gives
// the same bytes on every run. The unsigned multiplication wraps by definition, and the top byte
// of each state is taken because the low bits of such a generator repeat with short periods. A
// shorter pattern is a prefix of a longer one, so a comparison must check the length as well as
// the bytes.
std::string patternBody(size_t size) {
    std::string s(size, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>(x >> 24);
    }
    return s;
}

class HttpConnectionTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a server
    // that did not start.
    void SetUp() override { ASSERT_TRUE(server.start()); }
    // Sets URL, method and time-out afresh and leaves the body and header fields alone, so one
    // connection can be run several times with the same payload. An empty method counts as unset
    // and goes out as GET.
    void run(HttpConnection& c, const std::string& path, const std::string& method = "") {
        c.setSrcURL(server.url(path));
        c.setMethod(method);
        c.setTimeoutInterval(10);
        c.startRequest();
    }
    LocalHttpServer server{std::chrono::seconds(30)};
};

TEST_F(HttpConnectionTest, OkReplyGivesStatusHeadersAndBody) {
    // The reason phrase differs from the standard one on purpose: were it passed through, the
    // status text check below would see "Fine Thanks".
    HttpReply r = HttpReply::text(200, "Fine Thanks", "hello");
    r.headers.emplace_back("X-Multi", "a");
    r.headers.emplace_back("X-Multi", "b");
    server.enqueue(r);
    HttpConnection c;
    run(c, "/ok");
    EXPECT_TRUE(c.isFinished());
    EXPECT_FALSE(c.hasConnError());
    EXPECT_FALSE(c.hasResponseError());
    EXPECT_EQ(c.getResponseCode(), 200);
    // The status text comes from the code, not from the server's wording.
    EXPECT_EQ(c.getStatusString(), "OK");
    EXPECT_EQ(bodyOf(c), "hello");
    // Four header lines arrive but three fields are expected: the two X-Multi lines are joined
    // with ", " into one field, which keeps the place of the first. The order is that of arrival,
    // so the indexes below depend on it.
    ASSERT_EQ(c.getResponseHeader().size(), 3u);
    EXPECT_EQ(c.getResponseHeader()[0], HttpConnection::HeaderField("Content-Type", "text/plain"));
    EXPECT_EQ(c.getResponseHeader()[1], HttpConnection::HeaderField("X-Multi", "a, b"));
    EXPECT_EQ(c.getResponseHeader()[2], HttpConnection::HeaderField("Content-Length", "5"));
    // Even a reply from the same machine that takes almost no time must report at least 1, not 0.
    EXPECT_GE(c.getDataTime(), 1);
}

// One status code with the text and error flag the connection must derive from it. Codes without a
// text of their own fall back to one for their class: 299 gives "Success" and 418 gives "Client
// Error".
struct StatusCase {
    int code;
    const char* text;
    bool error;
};

// GoogleTest prints a parameter through this operator when a case fails; without it the struct
// would appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const StatusCase& k) {
    return os << k.code;
}

// Joins the server fixture with GetParam(). GoogleTest builds a new fixture object for each
// parameter, so each case has its own server and an empty request log.
class HttpConnectionStatusTest : public HttpConnectionTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(HttpConnectionStatusTest, StatusOutsideSuccessIsAResponseErrorWithBody) {
    const StatusCase& sc = GetParam();
    server.enqueue(HttpReply::text(sc.code, "whatever", "page of " + std::to_string(sc.code)));
    HttpConnection c;
    run(c, "/status");
    EXPECT_TRUE(c.isFinished());
    // A bad status is not a connection error. The two kinds are kept apart, and the body of an
    // error page stays readable.
    EXPECT_FALSE(c.hasConnError());
    EXPECT_EQ(c.getResponseCode(), sc.code);
    EXPECT_EQ(c.getStatusString(), sc.text);
    EXPECT_EQ(bodyOf(c), "page of " + std::to_string(sc.code));
    EXPECT_EQ(c.hasResponseError(), sc.error);
    if (sc.error) {
        EXPECT_EQ(c.getResponseErrorCode(), sc.code);
        EXPECT_EQ(c.getResponseErrorDescription(), "Bad HTTP Response Code");
    } else {
        EXPECT_EQ(c.getResponseErrorDescription(), "");
    }
}

// 299 and 300 sit on either side of the upper limit for success. The 300 and 302 replies carry no
// Location header, so there is nothing to follow and the code itself reaches the caller.
INSTANTIATE_TEST_SUITE_P(Codes, HttpConnectionStatusTest,
                         ::testing::Values(StatusCase{200, "OK", false}, StatusCase{201, "Created", false},
                                           StatusCase{299, "Success", false}, StatusCase{300, "Multiple Choices", true},
                                           StatusCase{302, "Found", true}, StatusCase{404, "Not Found", true},
                                           StatusCase{418, "Client Error", true},
                                           StatusCase{500, "Internal Server Error", true},
                                           StatusCase{503, "Service Unavailable", true}),
                         [](const ::testing::TestParamInfo<StatusCase>& i) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and requires them to be unique, which holds as long as no
                             // code is listed twice.
                             return "Status" + std::to_string(i.param.code);
                         });

TEST(HttpConnectionFailure, ClosedPortIsAConnectionError) {
    HttpConnection c;
    // Needs a port on which nothing listens, so that the attempt is turned down at once instead of
    // running into the time-out.
    c.setSrcURL("http://127.0.0.1:" + std::to_string(gx::test::closedPort()) + "/");
    c.setTimeoutInterval(5);
    c.startRequest();
    EXPECT_TRUE(c.isFinished());
    EXPECT_TRUE(c.hasConnError());
    EXPECT_EQ(c.getConnErrorCode(), CURLE_COULDNT_CONNECT);
    // Looks for one word only, since the full message is worded by the library and can vary.
    EXPECT_NE(c.getConnErrorDescription().find("connect"), std::string::npos) << c.getConnErrorDescription();
    EXPECT_FALSE(c.hasResponseError());
}

TEST(HttpConnectionFailure, UnsupportedSchemeIsRefused) {
    HttpConnection c;
    // libcurl can read file URLs itself when built with that support, so the refusal has to come
    // from limiting the allowed protocols. The empty response data shows that nothing of the file
    // was read.
    c.setSrcURL("file:///etc/passwd");
    c.startRequest();
    EXPECT_TRUE(c.hasConnError());
    EXPECT_EQ(c.getConnErrorCode(), CURLE_UNSUPPORTED_PROTOCOL);
    EXPECT_TRUE(c.getResponseData().empty());
}

TEST_F(HttpConnectionTest, SilentServerTimesOut) {
    // Far later than the time-out even on a loaded machine; the server drops
    // the reply when the test ends.
    HttpReply r = HttpReply::text(200, "OK", "late");
    r.delay = std::chrono::milliseconds(20000);
    server.enqueue(r);
    HttpConnection c;
    c.setSrcURL(server.url("/slow"));
    c.setTimeoutInterval(1);
    // The steady clock does not jump when the system time is adjusted, so the difference is a true
    // duration.
    auto t0 = std::chrono::steady_clock::now();
    c.startRequest();
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_TRUE(c.hasConnError());
    EXPECT_EQ(c.getConnErrorCode(), CURLE_OPERATION_TIMEDOUT);
    EXPECT_FALSE(c.getConnErrorDescription().empty());
    // The lower bound shows that the connection really waited its 1 second, less a little for
    // timer rounding. The upper bound of 12 seconds stays below the 20 second delay, so a request
    // that sat waiting for the late reply would fail.
    EXPECT_GE(elapsed, 0.9);
    EXPECT_LT(elapsed, 12.0);
}

TEST_F(HttpConnectionTest, TheTimeOutIsAnIdleLimitNotATotalOne) {
    struct Case {
        const char* name;
        size_t chunks;
        int chunkDelayMs;
        bool timesOut;
    };
    // A reply that keeps trickling in may take longer than the interval; one
    // that stalls after its headers fails.
    // The margins are wide because CI machines may have two busy cores.
    const Case cases[] = {{"steady", 10, 400, false}, {"stalled", 1, 20000, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        HttpReply r;
        // Ten bytes per chunk, matching chunkSize below, so the body splits into exactly k.chunks
        // pieces: 100 bytes for the steady case and 10 for the stalled one.
        r.body = std::string(k.chunks * 10, 'x');
        r.chunked = true;
        r.chunkSize = 10;
        r.chunkDelay = std::chrono::milliseconds(k.chunkDelayMs);
        server.enqueue(r);
        HttpConnection c;
        c.setSrcURL(server.url("/trickle"));
        c.setTimeoutInterval(2);
        auto t0 = std::chrono::steady_clock::now();
        c.startRequest();
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_EQ(c.hasConnError(), k.timesOut) << c.getConnErrorDescription();
        if (k.timesOut) {
            EXPECT_EQ(c.getConnErrorCode(), CURLE_OPERATION_TIMEDOUT);
            EXPECT_LT(elapsed, 14.0);
        } else {
            // Proves that the transfer outlasted the 2 second interval; without this check a
            // server that sent everything at once would pass too. The 3 second bound leaves room
            // below the expected 4.
            EXPECT_GT(elapsed, 3.0);
            EXPECT_EQ(bodyOf(c), r.body);
        }
    }
}

// bodySent tells whether the request must be framed as one with a body, not whether that body has
// bytes: an empty POST has it set and must still announce a length of 0.
struct MethodCase {
    const char* method; // what the caller sets
    const char* sent;   // what reaches the server
    const char* body;
    bool bodySent;
};

std::ostream& operator<<(std::ostream& os, const MethodCase& k) {
    return os << (*k.method ? k.method : "unset");
}

class HttpConnectionMethodTest : public HttpConnectionTest, public ::testing::WithParamInterface<MethodCase> {};

TEST_P(HttpConnectionMethodTest, MethodAndBodyReachTheServer) {
    const MethodCase& mc = GetParam();
    server.enqueue(HttpReply::text(200, "OK", "done"));
    HttpConnection c;
    std::string body = mc.body;
    // The body is set for every method, GET included, so the GET cases show that a body left on
    // the connection is held back.
    c.setBody(body.data(), body.size());
    c.setHeaderField("Content-Type", "application/json");
    run(c, "/m?x=1", mc.method);
    // Stops the test before requests()[0] would index an empty list.
    ASSERT_TRUE(server.waitForRequests(1, std::chrono::seconds(5)));
    RecordedRequest req = server.requests()[0];
    EXPECT_EQ(req.method, mc.sent);
    EXPECT_EQ(req.target, "/m?x=1");
    if (mc.bodySent) {
        EXPECT_EQ(req.body, body);
        EXPECT_EQ(req.header("Content-Length"), std::to_string(body.size()));
        EXPECT_EQ(req.header("Content-Type"), "application/json");
    } else {
        EXPECT_EQ(req.body, "");
        // Passes if the header is absent or says 0, since both mean that no body follows.
        EXPECT_FALSE(req.hasHeader("Content-Length") && req.header("Content-Length") != "0");
    }
    // libcurl may add "Expect: 100-continue" to an upload by itself and then pause for an interim
    // reply, which costs time with servers that do not answer it.
    EXPECT_FALSE(req.hasHeader("Expect"));
    EXPECT_EQ(bodyOf(c), "done");
}

INSTANTIATE_TEST_SUITE_P(
    Methods, HttpConnectionMethodTest,
    ::testing::Values(MethodCase{"GET", "GET", "ignored", false}, MethodCase{"", "GET", "ignored", false},
                      MethodCase{"POST", "POST", "{\"a\":1}", true}, MethodCase{"POST", "POST", "", true},
                      MethodCase{"PUT", "PUT", "k=v&w=2", true}, MethodCase{"DELETE", "DELETE", "", false}),
    [](const ::testing::TestParamInfo<MethodCase>& i) {
        // The index keeps the names unique, as POST is listed twice: the two become 2_POST and
        // 3_POST. The case without a method is named 1_Unset, since an empty string would add
        // nothing to the name.
        return std::to_string(i.index) + "_" + (*i.param.method ? i.param.method : "Unset");
    });

TEST_F(HttpConnectionTest, HeaderFieldsAreSetReplacedAndGuarded) {
    server.enqueue(HttpReply::text(200, "OK", ""));
    HttpConnection c;
    EXPECT_TRUE(c.setHeaderField("X-Token", " abc"));
    // Field names match without regard to case, so this replaces the value set above instead of
    // adding a second field.
    EXPECT_TRUE(c.setHeaderField("x-token", " replaced"));
    // An empty value needs care with libcurl, where a line of the form "Name:" removes a header
    // instead of sending it empty. The check on X-Empty below covers that.
    EXPECT_TRUE(c.setHeaderField("X-Empty", ""));
    // A line break inside a value would end the field and start another one on the wire, so the
    // setter returns false and stores nothing. A colon in the name is refused in the same way.
    EXPECT_FALSE(c.setHeaderField("X-Evil", "a\r\nX-Injected: 1"));
    EXPECT_FALSE(c.setHeaderField("X-Bad:Name", "v"));
    // X-Token counts once after its replacement, X-Empty is the second, and the two refused fields
    // left no trace.
    EXPECT_EQ(c.getHeaderFields().size(), 2u);
    run(c, "/h");
    ASSERT_EQ(server.requestCount(), 1u);
    RecordedRequest req = server.requests()[0];
    EXPECT_EQ(req.header("X-Token"), "replaced");
    EXPECT_TRUE(req.hasHeader("X-Empty"));
    EXPECT_FALSE(req.hasHeader("X-Injected"));
    EXPECT_FALSE(req.hasHeader("X-Evil"));
}

// size is the length of the reply; the upload length is derived from it. chunked selects chunked
// framing for the reply instead of a declared length.
struct BodyCase {
    size_t size;
    bool chunked;
};

std::ostream& operator<<(std::ostream& os, const BodyCase& k) {
    return os << k.size << (k.chunked ? " chunked" : " sized");
}

class HttpConnectionBodyTest : public HttpConnectionTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(HttpConnectionBodyTest, LargeBodiesArriveIntactBothWays) {
    const BodyCase& bc = GetParam();
    std::string down = patternBody(bc.size);
    // Half the reply size plus 7 gives the two directions different lengths and keeps the upload
    // from being empty. A reply of 0 bytes goes with an upload of 7, one of 5242883 with an upload
    // of 2621448.
    std::string up = patternBody(bc.size / 2 + 7);
    HttpReply r;
    r.headers.emplace_back("Content-Type", "application/octet-stream");
    r.body = down;
    r.chunked = bc.chunked;
    // Not a power of two, so chunk borders drift against buffers of the usual sizes. The chunked
    // reply of 3145729 bytes makes 48 full chunks and a last one of 721 bytes. The setting has no
    // effect on replies that are not chunked.
    r.chunkSize = 65521;
    server.enqueue(r);
    HttpConnection c;
    c.setBody(up.data(), up.size());
    run(c, "/big", "POST");
    EXPECT_FALSE(c.hasConnError()) << c.getConnErrorDescription();
    EXPECT_EQ(c.getResponseCode(), 200);
    ASSERT_EQ(c.getResponseData().size(), down.size());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings on a mismatch, here
    // megabytes of binary data. The length check above already reports a truncated body.
    EXPECT_TRUE(bodyOf(c) == down);
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_TRUE(server.requests()[0].body == up);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HttpConnectionBodyTest,
                         ::testing::Values(BodyCase{0, false}, BodyCase{1, true}, BodyCase{5 * 1024 * 1024 + 3, false},
                                           BodyCase{3 * 1024 * 1024 + 1, true}),
                         [](const ::testing::TestParamInfo<BodyCase>& i) {
                             return "Bytes" + std::to_string(i.param.size) + (i.param.chunked ? "Chunked" : "Sized");
                         });

TEST_F(HttpConnectionTest, RedirectsAreFollowedWithTheBrowsersMethodRules) {
    // Targets act as a small redirect map, and the final answer echoes method and body so the
    // caller can see what the last hop received. "/b" answers with an absolute URL and the others
    // with a path, which covers both forms of Location.
    server.setHandler([this](const RecordedRequest& req) {
        if (req.target == "/a") return HttpReply::redirect(302, "/b");
        if (req.target == "/b") return HttpReply::redirect(301, server.url("/c"));
        if (req.target == "/see") return HttpReply::redirect(303, "/c");
        if (req.target == "/keep") return HttpReply::redirect(307, "/c");
        if (req.target == "/loop") return HttpReply::redirect(302, "/loop");
        return HttpReply::text(200, "OK", req.method + ":" + req.body);
    });
    HttpConnection c;
    std::string body = "payload";
    c.setBody(body.data(), body.size());

    run(c, "/a", "POST");
    EXPECT_EQ(c.getResponseCode(), 200);
    EXPECT_EQ(bodyOf(c), "GET:");
    EXPECT_EQ(c.getEffectiveURL(), server.url("/c"));
    // Three requests: POST /a, then GET /b, then GET /c. The payload is dropped at the first hop
    // and does not come back at the second.
    ASSERT_EQ(server.requestCount(), 3u);

    run(c, "/see", "PUT");
    EXPECT_EQ(bodyOf(c), "GET:");
    // The same connection runs for the third time without a new setBody(). The echo "POST:payload"
    // shows that the body survives earlier runs, even those whose redirects dropped it, and that a
    // 307 sends it again.
    run(c, "/keep", "POST");
    EXPECT_EQ(bodyOf(c), "POST:payload");
    // Only the final reply's headers remain.
    for (const auto& f : c.getResponseHeader()) EXPECT_NE(f.first, "Location");

    // This target redirects to itself, so the request ends only because the connection limits the
    // number of hops.
    run(c, "/loop", "GET");
    EXPECT_TRUE(c.hasConnError());
    EXPECT_EQ(c.getConnErrorCode(), CURLE_TOO_MANY_REDIRECTS);
}

// Each hop's method and body, as the servers saw them: a POST answered by a
// single 302 is sent again as a GET without its body.
TEST_F(HttpConnectionTest, EachRedirectHopUsesTheMethodOfItsCode) {
    struct Case {
        int code;
        const char* method;
        const char* next; // the method of the second hop
        bool keepsBody;
    };
    // A 301 or 302 turns only POST into GET, so PUT keeps its method and body through a 302. A 303
    // turns both POST and PUT into GET, while 307 and 308 change nothing.
    const Case cases[] = {
        {302, "POST", "GET", false}, {301, "POST", "GET", false}, {303, "POST", "GET", false},
        {303, "PUT", "GET", false},  {302, "PUT", "PUT", true},   {307, "POST", "POST", true},
        {308, "PUT", "PUT", true},
    };
    // Captured by reference, so one handler serves all cases. It is set before each run and left
    // alone until that run has finished.
    int current = 0;
    server.setHandler([&current](const RecordedRequest& req) {
        if (req.target == "/moved") return HttpReply::redirect(current, "/here");
        return HttpReply::text(200, "OK", "done");
    });
    const std::string body = "payload=1";
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.code) + " " + k.method);
        current = k.code;
        // The server's log grows across the cases, so each one finds its two requests relative to
        // this count: indexes 0 and 1 in the first case, 2 and 3 in the second.
        const size_t before = server.requestCount();
        HttpConnection c;
        c.setBody(body.data(), body.size());
        ASSERT_TRUE(c.setHeaderField("Content-Type", "application/x-www-form-urlencoded"));
        run(c, "/moved", k.method);
        EXPECT_FALSE(c.hasConnError()) << c.getConnErrorDescription();
        EXPECT_EQ(c.getResponseCode(), 200);
        // A local copy of the log, which the references first and second below point into; it has
        // to outlive them.
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), before + 2);
        const RecordedRequest& first = requests[before];
        const RecordedRequest& second = requests[before + 1];
        EXPECT_EQ(first.method, k.method);
        EXPECT_EQ(second.method, k.next);
        EXPECT_EQ(second.target, "/here");
        if (k.keepsBody) {
            EXPECT_EQ(second.body, body);
        } else {
            EXPECT_EQ(second.body, "");
            EXPECT_FALSE(second.hasHeader("Content-Length") && second.header("Content-Length") != "0");
        }
    }
}

// Credentials the caller set go only to the origin they were meant for: a
// redirect to another host (127.0.0.2 stands for one) or another port drops
// Authorization and Cookie; other fields stay, and same-origin hops keep all.
TEST_F(HttpConnectionTest, RedirectToAnotherOriginDropsCredentials) {
    LocalHttpServer other{std::chrono::seconds(30)};
    other.setAddress("127.0.0.2");
    ASSERT_TRUE(other.start());
    LocalHttpServer otherPort{std::chrono::seconds(30)};
    ASSERT_TRUE(otherPort.start());
    // Echoes both credential fields with a bar between them. A lone "|" therefore means that
    // neither arrived.
    auto answer = [](const RecordedRequest& req) {
        return HttpReply::text(200, "OK", req.header("Authorization") + "|" + req.header("Cookie"));
    };
    otherPort.setHandler(answer);
    server.setHandler([&](const RecordedRequest& req) {
        if (req.target == "/to-host") return HttpReply::redirect(302, other.url("/landing"));
        if (req.target == "/to-port") return HttpReply::redirect(307, otherPort.url("/landing"));
        if (req.target == "/same") return HttpReply::redirect(302, "/landing");
        // Leaves for the other host, whose "/back" target sends the request home to "/landing" on
        // this server.
        if (req.target == "/bounce") return HttpReply::redirect(302, other.url("/back"));
        return answer(req);
    });
    other.setHandler([&](const RecordedRequest& req) {
        if (req.target == "/back") return HttpReply::redirect(302, server.url("/landing"));
        return answer(req);
    });

    struct Case {
        const char* path;
        const char* seen; // what the last hop received
    };
    const Case cases[] = {
        {"/same", "Bearer t0ken|sid=42"},
        {"/to-host", "|"},
        {"/to-port", "|"},
        // Once dropped, credentials stay dropped, also back on the first host.
        {"/bounce", "|"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        // A new connection for each case, so credentials dropped in one cannot influence the next.
        HttpConnection c;
        ASSERT_TRUE(c.setHeaderField("Authorization", "Bearer t0ken"));
        ASSERT_TRUE(c.setHeaderField("Cookie", "sid=42"));
        // The control field: it must reach the other origins, which shows that a redirect drops
        // the credentials and not the caller's whole header list.
        ASSERT_TRUE(c.setHeaderField("X-Client", "zh"));
        run(c, k.path);
        EXPECT_FALSE(c.hasConnError()) << c.getConnErrorDescription();
        EXPECT_EQ(c.getResponseCode(), 200);
        EXPECT_EQ(bodyOf(c), k.seen);
    }
    // The first host saw the credentials on every first hop.
    for (const auto& r : server.requests()) {
        // "/landing" is left out because the results there differ by path: "/same" arrives with
        // credentials, "/bounce" without them.
        if (r.target != "/landing") {
            EXPECT_EQ(r.header("Authorization"), "Bearer t0ken") << r.target;
        }
    }
    // The other hosts never saw them, but did get the caller's other fields.
    for (const auto* s : {&other, &otherPort}) {
        // With an empty log the loop below would check nothing and still pass.
        ASSERT_GT(s->requestCount(), 0u);
        for (const auto& r : s->requests()) {
            EXPECT_FALSE(r.hasHeader("Authorization")) << r.target;
            EXPECT_FALSE(r.hasHeader("Cookie")) << r.target;
            EXPECT_EQ(r.header("X-Client"), "zh") << r.target;
        }
    }
}

TEST_F(HttpConnectionTest, CookieHandlersSeeEveryHopWithItsOwnURL) {
    server.setHandler([](const RecordedRequest& req) {
        if (req.target == "/first") {
            HttpReply r = HttpReply::redirect(302, "/second");
            r.headers.emplace_back("Set-Cookie", "hop=1; Path=/");
            return r;
        }
        HttpReply r = HttpReply::text(200, "OK", "cookie:" + req.header("Cookie"));
        r.headers.emplace_back("Set-Cookie", "a=1");
        r.headers.emplace_back("Set-Cookie", "b=2; Max-Age=10");
        return r;
    });
    std::vector<std::string> asked;
    std::vector<std::pair<std::string, std::vector<std::string>>> stored;
    HttpConnection c;
    // The first handler is asked before each hop and returns the Cookie value for that URL; the
    // second gets the Set-Cookie values of each reply. Both capture local containers by reference,
    // which are declared before the connection and so outlive it.
    c.setCookieHandlers(
        [&](const std::string& url) {
            asked.push_back(url);
            return url == server.url("/second") ? "s=2" : "f=1";
        },
        [&](const std::string& url, const std::vector<std::string>& v) { stored.emplace_back(url, v); });
    run(c, "/first");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], server.url("/first"));
    EXPECT_EQ(asked[1], server.url("/second"));
    EXPECT_EQ(server.requests()[0].header("Cookie"), "f=1");
    // Exactly "s=2": the first hop's "f=1" is not carried over, and "hop=1" is not sent back by
    // itself. What goes out is the handler's answer for the current URL.
    EXPECT_EQ(bodyOf(c), "cookie:s=2");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].first, server.url("/first"));
    EXPECT_EQ(stored[0].second, std::vector<std::string>{"hop=1; Path=/"});
    // Set-Cookie lines stay separate values here and are not joined with commas as X-Multi was,
    // because a cookie may itself contain a comma, for example in an Expires date. The outer
    // parentheses keep the macro from splitting its arguments at the comma in the braces.
    EXPECT_EQ(stored[1].second, (std::vector<std::string>{"a=1", "b=2; Max-Age=10"}));
}

// --- TLS: verification is always on ---

class HttpConnectionTlsTest : public ::testing::Test {
protected:
    // Certificate and key must exist before TLS is enabled, and TLS is enabled before the server
    // starts. Each ofstream is a temporary that closes at the end of its statement, so the files
    // are complete before a connection opens them.
    void SetUp() override {
        ASSERT_TRUE(gx::test::makeSelfSignedCertificate(certPem, keyPem, &certDer));
        ASSERT_TRUE(server.enableTls(certPem, keyPem));
        ASSERT_TRUE(server.start());
        server.setHandler([](const RecordedRequest&) { return HttpReply::text(200, "OK", "secret"); });
        dir = gx::test::makeTempDir("tls");
        ASSERT_FALSE(dir.empty());
        dir.pop_back(); // the names below bring their own "/"
        caFile = dir + "/ca.pem";
        std::ofstream(caFile) << certPem;
        std::ofstream(dir + "/server.der", std::ios::binary) << certDer;
        // A second, unrelated certificate. Only its DER form is written, to serve as a wrong pin;
        // its key is not used.
        std::string otherPem, otherKey, otherDer;
        ASSERT_TRUE(gx::test::makeSelfSignedCertificate(otherPem, otherKey, &otherDer));
        std::ofstream(dir + "/other.der", std::ios::binary) << otherDer;
    }
    void TearDown() override { gx::test::removeTree(dir); }
    void run(HttpConnection& c) {
        c.setSrcURL(server.url("/tls"));
        c.setTimeoutInterval(10);
        c.startRequest();
    }
    std::string certPem, keyPem, certDer, dir, caFile;
    LocalHttpServer server{std::chrono::seconds(30)};
};

TEST_F(HttpConnectionTlsTest, SelfSignedServerIsRefusedByDefault) {
    HttpConnection c;
    run(c);
    EXPECT_TRUE(c.hasConnError());
    EXPECT_EQ(c.getConnErrorCode(), CURLE_PEER_FAILED_VERIFICATION) << c.getConnErrorDescription();
    EXPECT_TRUE(c.getResponseData().empty());
    // Verification fails during the handshake, before an HTTP request is sent, so the server has
    // nothing to record.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpConnectionTlsTest, TrustedCertificateWorksAndPinIsCheckedToo) {
    struct Case {
        const char* pin; // base name in dir, "" for none
        bool caBundle;   // whether the server's certificate is also in a trusted bundle
        int expected;    // CURLcode
    };
    // A pin takes the place of the bundle instead of adding to it, which is why "other" fails even
    // when the bundle holds the server's certificate. A missing pin file is an error of its own
    // and does not fall back to the bundle.
    const Case cases[] = {
        {"", true, CURLE_OK},
        {"", false, CURLE_PEER_FAILED_VERIFICATION},
        // The pinned certificate is the trust anchor: a self-signed server
        // whose certificate is pinned needs nothing else.
        {"server", false, CURLE_OK},
        {"server", true, CURLE_OK},
        // Another certificate pinned: the server leads to no trusted anchor,
        // even where a bundle would have trusted it.
        {"other", false, CURLE_PEER_FAILED_VERIFICATION},
        {"other", true, CURLE_PEER_FAILED_VERIFICATION},
        {"missing", true, CURLE_SSL_CACERT_BADFILE},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.pin) + (k.caBundle ? " with bundle" : " without bundle"));
        HttpConnection c;
        if (k.caBundle) c.setCaBundle(caFile);
        // The path is given without an extension: "server" here stands for server.der in the
        // folder. Without a pin the setter is not called at all.
        if (*k.pin) c.setSslFile(dir + "/" + k.pin);
        run(c);
        EXPECT_EQ(c.getConnErrorCode(), k.expected) << c.getConnErrorDescription();
        if (k.expected == CURLE_OK) {
            EXPECT_EQ(c.getResponseCode(), 200);
            EXPECT_EQ(bodyOf(c), "secret");
        } else {
            EXPECT_TRUE(c.getResponseData().empty());
        }
    }
}

// A pinned HTTPS server answering with a redirect to plain http is not
// followed: nothing, least of all the credentials, goes out in clear text.
TEST_F(HttpConnectionTlsTest, RedirectFromHttpsToHttpIsRefused) {
    LocalHttpServer plain{std::chrono::seconds(30)};
    plain.setAddress("127.0.0.2");
    ASSERT_TRUE(plain.start());
    plain.setHandler([](const RecordedRequest&) { return HttpReply::text(200, "OK", "leaked"); });
    LocalHttpServer plainSameHost{std::chrono::seconds(30)};
    ASSERT_TRUE(plainSameHost.start());
    plainSameHost.setHandler([](const RecordedRequest&) { return HttpReply::text(200, "OK", "leaked"); });
    // Two plain targets, one on another address and one that differs from the TLS server by port
    // and scheme, so the refusal cannot rest on a change of host alone.
    for (LocalHttpServer* target : {&plain, &plainSameHost}) {
        SCOPED_TRACE(target->url());
        server.setHandler([target](const RecordedRequest&) { return HttpReply::redirect(302, target->url("/x")); });
        HttpConnection c;
        c.setSslFile(dir + "/server");
        ASSERT_TRUE(c.setHeaderField("Authorization", "Bearer t0ken"));
        run(c);
        EXPECT_TRUE(c.hasConnError());
        EXPECT_EQ(c.getConnErrorCode(), CURLE_UNSUPPORTED_PROTOCOL) << c.getConnErrorDescription();
        EXPECT_TRUE(c.getResponseData().empty());
        EXPECT_EQ(target->requestCount(), 0u);
        // Stronger than the request count: not even a TCP connection was opened to the plain
        // server.
        EXPECT_EQ(target->connectionCount(), 0u);
    }
    // https to https on the same pinned server is still followed.
    server.setHandler([](const RecordedRequest& req) {
        if (req.target == "/tls") return HttpReply::redirect(301, "/final");
        return HttpReply::text(200, "OK", "auth:" + req.header("Authorization"));
    });
    HttpConnection c;
    // The counterpart to the loop: same pin and same credentials, but the redirect is a path and
    // stays on https. It shows that the scheme is what was refused, not redirects as such, and
    // that Authorization is kept within one origin.
    c.setSslFile(dir + "/server");
    ASSERT_TRUE(c.setHeaderField("Authorization", "Bearer t0ken"));
    run(c);
    EXPECT_FALSE(c.hasConnError()) << c.getConnErrorDescription();
    EXPECT_EQ(bodyOf(c), "auth:Bearer t0ken");
}

TEST_F(HttpConnectionTlsTest, PinnedAnchorStillChecksTheHostName) {
    // The server's own certificate pinned, but reached by a name it was not
    // issued for.
    HttpConnection c;
    // This pin is accepted in the table test above when the URL comes from server.url(). Only the
    // host name in the URL changes here, so trust in the certificate does not replace the check of
    // its name.
    c.setSslFile(dir + "/server");
    c.setSrcURL("https://localhost:" + std::to_string(server.port()) + "/tls");
    c.setTimeoutInterval(10);
    c.startRequest();
    EXPECT_TRUE(c.hasConnError());
    EXPECT_TRUE(c.getResponseData().empty());
    EXPECT_EQ(server.requestCount(), 0u);
}

} // namespace
