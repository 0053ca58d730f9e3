// The online settings file: addresses allowed, defaults and the option that
// wins over the file.

#include "support/game/services/OnlineTestSupport.h"

#include "game/services/online/OnlineSettings.h"

#include <gtest/gtest.h>

#include <fstream>

namespace gx::test {
namespace {

class OnlineSettingsTest : public OnlineTest {
protected:
    // Truncation drops the text of an earlier call, so a shorter file keeps no old tail. The
    // stream closes when the function returns, which puts the text on disk before the caller's
    // reload().
    void writeSettings(const std::string& text) {
        std::ofstream out(folder() + OnlineSettings::kFileName, std::ios::binary | std::ios::trunc);
        out << text;
    }
};

TEST_F(OnlineSettingsTest, HttpsAnywhereHttpOnlyToLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://games.example.com/api", true},
        {"HTTPS://Games.Example.com", true},
        {"http://127.0.0.1:8080/", true},
        {"http://localhost/", true},
        {"http://[::1]:99/x", true},
        {"http://example.com/", false},
        {"http://127.0.0.1.evil.com/", false},
        {"http://user@127.0.0.1/", false},
        {"http://127.0.0.2/", false},
        {"ftp://127.0.0.1/", false},
        {"https:///nohost", false},
        {"", false},
        {"file:///etc/passwd", false},
        {"http://localhost.example/", false},
    };
    for (const Case& c : cases) EXPECT_EQ(OnlineSettings::isAllowedAddress(c.url), c.allowed) << c.url;
}

TEST_F(OnlineSettingsTest, FileValuesDefaultsAndTheOptionThatWins) {
    OnlineSettings::reload();
    EXPECT_EQ(OnlineSettings::get().gameServer, "");
    EXPECT_EQ(OnlineSettings::get().leaderboardSalt, OnlineSettings::kDefaultLeaderboardSalt);
    EXPECT_EQ(OnlineSettings::get().queueKey, OnlineSettings::kDefaultQueueKey);

    // Each value is judged by itself: the refused leaderboard address and the unusable key do not
    // stop the other members of the same file from being taken.
    writeSettings(R"({"gameServer": "http://127.0.0.1:9000", "leaderboardServer": "http://example.com/",
                      "downloadServer": "https://dl.example.com/files/", "leaderboardSalt": "pepper",
                      "queueKey": "short", "analyticsLogFile": "events.jsonl"})");
    OnlineSettings::reload();
    const OnlineSettings& s = OnlineSettings::get();
    // A missing final slash is added, while the download address, which already has one, stays as
    // it was.
    EXPECT_EQ(s.gameServer, "http://127.0.0.1:9000/");
    EXPECT_EQ(s.leaderboardServer, ""); // refused
    EXPECT_EQ(s.downloadServer, "https://dl.example.com/files/");
    EXPECT_EQ(s.leaderboardSalt, "pepper");
    EXPECT_EQ(s.queueKey, OnlineSettings::kDefaultQueueKey); // not 16 characters
    EXPECT_EQ(s.analyticsLog, "events.jsonl");

    // The override acts at once, without a reload, and gets the same final slash. It replaces only
    // the game server, so the salt from the file stays.
    OnlineSettings::setGameServerOverride("http://localhost:7000");
    EXPECT_EQ(OnlineSettings::get().gameServer, "http://localhost:7000/");
    EXPECT_EQ(OnlineSettings::get().leaderboardSalt, "pepper");
    // A refused override does not fall back to the address in the file.
    OnlineSettings::setGameServerOverride("http://203.0.113.5/");
    EXPECT_EQ(OnlineSettings::get().gameServer, ""); // refused: the game plays offline
    OnlineSettings::setGameServerOverride("");
    EXPECT_EQ(OnlineSettings::get().gameServer, "http://127.0.0.1:9000/");

    // A file that cannot be parsed does not leave the previously loaded address in force.
    writeSettings("{not json");
    OnlineSettings::reload();
    EXPECT_EQ(OnlineSettings::get().gameServer, "");
    // The settings are static and outlive the fixture, so defaults are put back for tests that run
    // later in this process.
    OnlineSettings::set(OnlineSettings());
}

// Both 5 and 600 are accepted. A number outside the range gives the default instead of the nearest
// bound, so 601 becomes 30, not 600, and a quoted number is not converted.
TEST_F(OnlineSettingsTest, TransferTimeLimitIsASettingWithinItsRange) {
    struct Case {
        const char* text;
        int limit;
    };
    const Case cases[] = {
        {"{}", OnlineSettings::kDefaultTransferTimeLimit},
        {R"({"transferTimeLimit": 5})", 5},
        {R"({"transferTimeLimit": 600})", 600},
        {R"({"transferTimeLimit": 0})", OnlineSettings::kDefaultTransferTimeLimit},
        {R"({"transferTimeLimit": 601})", OnlineSettings::kDefaultTransferTimeLimit},
        {R"({"transferTimeLimit": "9"})", OnlineSettings::kDefaultTransferTimeLimit},
    };
    for (const Case& c : cases) {
        writeSettings(c.text);
        OnlineSettings::reload();
        EXPECT_EQ(OnlineSettings::get().transferTimeLimit, c.limit) << c.text;
    }
    // The cases above compare with the constant and would follow any change to it; this line pins
    // the number itself.
    EXPECT_EQ(OnlineSettings::kDefaultTransferTimeLimit, 30);
    OnlineSettings::set(OnlineSettings());
}

} // namespace
} // namespace gx::test
