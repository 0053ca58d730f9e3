#include "gameserver/GameServerSupport.h"

#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace gx::test {
namespace {

using gx::test::HttpReply;
using gx::test::LocalHttpServer;

// What a long-running server needs of the scripted local HTTP server beyond
// what the tests script: a fixed port, a body limit, no recording and no
// lifetime.
TEST(LocalHttpLibraryTest, ListensOnAGivenPortAndRefusesBodiesAboveTheLimit) {
    const uint16_t port = gx::test::closedPort();
    LocalHttpServer server;
    server.setMaxBodySize(100);
    server.setHandler([](const gx::test::RecordedRequest& r) { return HttpReply::text(200, "OK", r.body); });
    ASSERT_TRUE(server.start(port));
    EXPECT_EQ(server.port(), port);

    struct Case {
        size_t size;
        long status;
    };
    for (const Case& c : std::vector<Case>{{0, 200}, {100, 200}, {101, 413}, {100000, 413}}) {
        HttpResult r = httpRequest("POST", server.url("/echo"), std::string(c.size, 'x'), "text/plain");
        EXPECT_EQ(r.status, c.status) << c.size;
        if (c.status == 200) {
            EXPECT_EQ(r.body.size(), c.size);
        }
    }
    EXPECT_EQ(server.requestCount(), 2u); // the refused ones never reached the handler
}

TEST(LocalHttpLibraryTest, WithoutRecordingKeepsNoRequestAndWithoutLifetimeKeepsServing) {
    LocalHttpServer server(LocalHttpServer::kUnlimited);
    server.setRecording(false);
    server.setHandler([](const gx::test::RecordedRequest&) { return HttpReply::text(200, "OK", "fine"); });
    ASSERT_TRUE(server.start());
    // Many short connections: each one's thread ends and is joined.
    for (int i = 0; i < 40; ++i) ASSERT_EQ(httpRequest("GET", server.url("/"), "", "").body, "fine") << i;
    EXPECT_EQ(server.requestCount(), 0u);
    server.stop();
    EXPECT_EQ(httpRequest("GET", server.url("/"), "", "").status, 0);
}

} // namespace
} // namespace gx::test
