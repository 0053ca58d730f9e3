// The Game Center manager against a test Game Center: availability and the
// unknown player, best values in the encrypted queue file, the queue of
// failed reports and its sending order, the first copy from Game Center, and
// the bridge's callbacks.

#include "support/TempFolder.h"
#include "engine/files/Data.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/services/online/GameCenterManager.h"
#include "game/services/online/OnlineSettings.h"

#include <gtest/gtest.h>

#include <deque>

namespace gx::test {
namespace {

// A Game Center whose answers the test gives: completions wait in a list
// until the test answers them, in order.
class TestGameCenter : public GameCenterService {
public:
    bool available = true;
    // Separate from available: the service can exist while no player is signed in, and the manager
    // then stores values but sends none.
    bool authenticatedPlayer = false;
    std::string player = "G:1001";
    // Kept and not called, so a test decides when authentication finishes and can repeat it with
    // other results.
    std::function<void(int, const std::string&)> authHandler;
    std::vector<std::string> reports; // "score cat value" / "ach id percent"
    // Only reports wait here. The load calls below answer at once, so a copy from Game Center is
    // complete when the authentication handler returns.
    std::deque<Completion> pending;
    std::map<std::string, double> gcAchievements;
    std::vector<std::string> gcLeaderboards;
    std::map<std::string, int64_t> gcScores;
    int viewsShown = 0;
    std::function<void()> viewDismissed;

    bool isAvailable() override { return available; }
    bool isAuthenticated() override { return authenticatedPlayer; }
    std::string playerId() override { return player; }
    void authenticate(std::function<void(int, const std::string&)> handler) override { authHandler = handler; }
    void reportScore(const std::string& leaderboard, int64_t value, Completion done) override {
        // Recorded when sent, before the outcome is known, so reports lists failed attempts as
        // well.
        reports.push_back("score " + leaderboard + " " + std::to_string(value));
        pending.push_back(std::move(done));
    }
    void reportAchievement(const std::string& identifier, double percent, Completion done) override {
        // The percentage is cut to a whole number, which keeps the expected strings short: 25.0
        // becomes "ach drone 25".
        reports.push_back("ach " + identifier + " " + std::to_string(static_cast<int>(percent)));
        pending.push_back(std::move(done));
    }
    void loadAchievements(std::function<void(const std::string&, const std::map<std::string, double>&)> done) override {
        done("", gcAchievements);
    }
    void loadLeaderboards(std::function<void(const std::string&, const std::vector<std::string>&)> done) override {
        done("", gcLeaderboards);
    }
    void loadPlayerScores(const std::string& category,
                          std::function<void(const std::string&, const std::vector<int64_t>&)> done) override {
        auto it = gcScores.find(category);
        // An unknown category is an empty list without an error, as for a player who has no score
        // there.
        done("", it == gcScores.end() ? std::vector<int64_t>{} : std::vector<int64_t>{it->second});
    }
    void resetAchievements(Completion done) override { done(""); }
    void presentView(int, std::function<void()> dismissed) override {
        ++viewsShown;
        // Kept so that a test can report the dismissal more than once.
        viewDismissed = std::move(dismissed);
    }

    // Answers the oldest waiting report.
    void answer(const std::string& error) {
        ASSERT_FALSE(pending.empty());
        // Taken out of the list before it is called, because the completion may send the next
        // queued report and so add to the same list. Calling it in place would leave the front
        // entry to be removed afterwards, with the list already changed.
        auto done = std::move(pending.front());
        pending.pop_front();
        done(error);
    }
};

class GameCenterManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir("gcqueue");
        ASSERT_FALSE(dir.empty());
        // Set before the manager exists, since making the manager creates the queue file. The
        // caches folder is not made here.
        GCManager::setQueueFilePath(dir + "caches/GCQuillmoor.plist");
        gc = std::make_shared<TestGameCenter>();
    }
    void TearDown() override {
        // The manager and the delegate go before the service is cleared and the path reset, so the
        // next test starts with new ones.
        GCManager::destroyInstance();
        GameCenterDelegate::destroyInstance();
        GCManager::setService(nullptr);
        GCManager::setQueueFilePath("");
        OnlineSettings::set(OnlineSettings());
        // These flags live in UserDefault and outlast the manager. Left set, they would make the
        // first-copy test skip its copy.
        for (const char* flag : {"scoresSyncedG:1001", "achievementsSyncedG:1001"})
            UserDefault::getInstance()->setBoolForKey(flag, false);
        removeTree(dir);
    }
    GCManager* start(bool authenticated) {
        gc->authenticatedPlayer = authenticated;
        // The service must be in place before sharedManager makes the instance. The sign-in state
        // can still be changed later, as the double is asked each time.
        GCManager::setService(gc);
        return GCManager::sharedManager();
    }
    ValueMap playerMap(const std::string& player) {
        // Goes through the manager's own reader, so the helpers see the decrypted file on disk and
        // not values held in memory.
        ValueMap root = GCManager::sharedManager()->readQueueFile();
        auto it = root.find(player);
        return it == root.end() ? ValueMap() : it->second.asValueMap();
    }
    ValueMap queuedAchievements() {
        ValueMap p = playerMap("G:1001");
        auto it = p.find("SavedAchievements");
        return it == p.end() ? ValueMap() : it->second.asValueMap();
    }
    // Queued scores sit at the root of the file, while queued achievements sit inside the map of
    // their player.
    size_t queuedScores() {
        ValueMap root = GCManager::sharedManager()->readQueueFile();
        auto it = root.find("SavedScores");
        return it == root.end() ? 0 : it->second.asValueVector().size();
    }
    std::string dir;
    std::shared_ptr<TestGameCenter> gc;
};

TEST_F(GameCenterManagerTest, WithoutGameCenterNothingIsStoredSentOrShown) {
    GCManager::setService(nullptr);
    auto* manager = GCManager::sharedManager();
    EXPECT_FALSE(manager->isGameCenterAvailable());
    EXPECT_FALSE(gameCenterIsFullyFunctional());
    EXPECT_EQ(gameCenterLocalPlayerId(), "unknownPlayer");
    gameCenterReportScore(40, "leaderboard1");
    gameCenterReportAchievement("drone", 50.0);
    manager->saveAchievementToReportLater("drone", 50.0);
    // -1 means that there is no Game Center at all; with one present, a board without a score
    // gives 0.
    EXPECT_EQ(manager->highScoreForLeaderboard("leaderboard1"), -1);
    EXPECT_EQ(manager->progressForAchievement("drone"), -1.0);
    EXPECT_TRUE(manager->highScoreForLeaderboards({"leaderboard1"}).empty());
    bool dismissed = false;
    gameCenterShowAchievements([&] { dismissed = true; });
    // Checked after all the calls above, so none of them, the explicit save for later included,
    // may create the file.
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(GCManager::getQueueFilePath())) << "no queue file";
    EXPECT_FALSE(dismissed);
}

TEST_F(GameCenterManagerTest, QueueFileIsAesEcbOfTheDictionaryUnderTheSettingKey) {
    auto* manager = start(true);
    const std::string path = GCManager::getQueueFilePath();
    ASSERT_TRUE(FileUtils::getInstance()->isFileExist(path)) << "made at the first use";
    manager->saveAndReportScore(12, "leaderboard1");

    Data raw = FileUtils::getInstance()->getDataFromFile(path);
    const std::string cipher(reinterpret_cast<const char*>(raw.getBytes()), raw.getSize());
    // The cipher works in blocks of 16 bytes, so padded output has to be a multiple of that.
    EXPECT_EQ(cipher.size() % 16, 0u);
    std::string plain;
    ASSERT_TRUE(queueFileDecrypt(cipher, OnlineSettings::kDefaultQueueKey, plain));
    ValueMap root =
        qm::SaveLoadWrapper::parseDictionary(reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
    // Best values are stored in a map under the player's id, with the leaderboard name as the key.
    EXPECT_EQ(root["G:1001"].asValueMap()["leaderboard1"].asInt(), 12);
    // A wrong key is reported through the return value, which must be checked before the output is
    // used.
    EXPECT_FALSE(queueFileDecrypt(cipher, "AnotherKey123456", plain));

    // Known vector (FIPS-197 key 00..1f, block 00112233..ff): the key text's bytes are the key.
    std::string key;
    // 32 bytes make this AES-256. The values include zero and control bytes, so the key must be
    // handled by length and not as a C string.
    for (int i = 0; i < 32; ++i) key.push_back(static_cast<char>(i));
    std::string block;
    for (int i = 0; i < 16; ++i) block.push_back(static_cast<char>(i * 0x11));
    const std::string out = queueFileEncrypt(block, key);
    ASSERT_EQ(out.size(), 32u) << "a full block of padding follows";
    const unsigned char expected[16] = {0x8e, 0xa2, 0xb7, 0xca, 0x51, 0x67, 0x45, 0xbf,
                                        0xea, 0xfc, 0x49, 0x90, 0x4b, 0x49, 0x60, 0x89};
    EXPECT_EQ(out.substr(0, 16), std::string(reinterpret_cast<const char*>(expected), 16));

    // A short key text is padded with zero bytes; an unreadable file reads as empty.
    std::string padded = OnlineSettings::kDefaultQueueKey;
    padded.resize(32, '\0');
    EXPECT_EQ(queueFileEncrypt("abc", OnlineSettings::kDefaultQueueKey), queueFileEncrypt("abc", padded));
    // The key is read at each use, so the existing file, still under the old key, can no longer be
    // decrypted. The reader gives an empty map and not an error.
    OnlineSettings::get().queueKey = "OtherKeyOtherKey";
    EXPECT_TRUE(manager->readQueueFile().empty());
}

TEST_F(GameCenterManagerTest, BestValuesAreKeptPerPlayerAndUnauthenticatedGoesToUnknownPlayer) {
    auto* manager = start(false);
    manager->saveAndReportScore(30, "leaderboard1");
    manager->saveAndReportAchievement("drone", 40.0);
    EXPECT_TRUE(gc->reports.empty()) << "not authenticated: nothing sent";
    // Storing for the unknown player is separate from queueing: those values are kept locally and
    // are not sent in a later pass.
    EXPECT_EQ(queuedScores(), 0u) << "nor queued";
    EXPECT_EQ(playerMap("unknownPlayer")["leaderboard1"].asInt(), 30);

    gc->authenticatedPlayer = true;
    struct Step {
        int score;
        // The first score of 20 is stored although 30 was saved before, because that 30 belongs to
        // unknownPlayer. Then 50 raises the best value and 45 leaves it.
        int stored;
    } steps[] = {{20, 20}, {50, 50}, {45, 50}};
    for (const auto& s : steps) {
        manager->saveAndReportScore(s.score, "leaderboard1");
        EXPECT_EQ(manager->highScoreForLeaderboard("leaderboard1"), s.stored) << s.score;
        EXPECT_EQ(gc->reports.back(), "score leaderboard1 " + std::to_string(s.score)) << "a lower score is still sent";
        // Success takes the completion off the waiting list and adds nothing to the queue.
        gc->answer("");
    }
    EXPECT_EQ(manager->highScoreForLeaderboard("unknown-board"), 0);
    manager->saveAndReportAchievement("drone", 60.0);
    // The later 10 does not lower the 60, and the 40 from before signing in plays no part, as it
    // was saved under the other player.
    manager->saveAndReportAchievement("drone", 10.0);
    EXPECT_DOUBLE_EQ(manager->progressForAchievement("drone"), 60.0);
    // An achievement with no stored value still gets an entry of 0 when asked for in a list.
    EXPECT_EQ(manager->progressForAchievements({"drone", "jetpack"})["jetpack"].asDouble(), 0.0);
}

TEST_F(GameCenterManagerTest, FailedAchievementsQueueTheLargerPercentage) {
    auto* manager = start(true);
    struct Step {
        // The queue holds one percentage for each achievement and keeps the larger one: after 30
        // and 50 have failed, a failed 20 leaves 50.
        double percent;
        double queued;
    } steps[] = {{30.0, 30.0}, {50.0, 50.0}, {20.0, 50.0}};
    for (const auto& s : steps) {
        manager->saveAndReportAchievement("drone", s.percent);
        gc->answer("network down");
        EXPECT_DOUBLE_EQ(queuedAchievements()["drone"].asDouble(), s.queued) << s.percent;
    }
}

TEST_F(GameCenterManagerTest, QueuedScoresAreSentInOrderAndAFailureStopsThePass) {
    auto* manager = start(true);
    for (int score : {1, 2, 3}) {
        manager->saveAndReportScore(score, "leaderboard1");
        // A failure is what puts a score in the queue. Unlike achievements, all three are kept
        // although they are for the same leaderboard.
        gc->answer("offline");
    }
    manager->saveAndReportAchievement("drone", 25.0);
    gc->answer("offline");
    ASSERT_EQ(queuedScores(), 3u);
    // Forgets the failed first attempts, so the list below shows the pass alone.
    gc->reports.clear();

    // Sends only the first entry; each following one goes out from the completion of the one
    // before, so the answers below drive the pass forward.
    manager->reportSavedScoresAndAchievements();
    gc->answer("");         // 1 sent
    gc->answer("rejected"); // 2 fails: back to the end, the pass stops
    EXPECT_EQ(gc->reports, (std::vector<std::string>{"score leaderboard1 1", "score leaderboard1 2"}));
    // Nothing waits, so after the failure neither score 3 nor the achievement was tried.
    EXPECT_TRUE(gc->pending.empty());
    ValueMap root = manager->readQueueFile();
    const auto& left = root["SavedScores"].asValueVector();
    ASSERT_EQ(left.size(), 2u);
    // From 1, 2, 3 the sent 1 is gone and the failed 2 has moved behind 3, which leaves 3, 2. A
    // score that keeps failing thus cannot hold up the others for good.
    EXPECT_EQ(left[0].asValueMap().at("value").asInt(), 3);
    EXPECT_EQ(left[1].asValueMap().at("value").asInt(), 2);

    // The next pass sends both scores, then the queued achievement.
    gc->reports.clear();
    manager->reportSavedScoresAndAchievements();
    gc->answer("");
    gc->answer("");
    gc->answer("");
    EXPECT_EQ(gc->reports, (std::vector<std::string>{"score leaderboard1 3", "score leaderboard1 2", "ach drone 25"}));
    EXPECT_EQ(queuedScores(), 0u);
    EXPECT_TRUE(queuedAchievements().empty());
}

TEST_F(GameCenterManagerTest, FirstAuthenticationCopiesScoresThenAchievementsOnce) {
    gc->gcLeaderboards = {"leaderboard1", "leaderboard2"};
    gc->gcScores = {{"leaderboard1", 70}, {"leaderboard2", 5}};
    gc->gcAchievements = {{"drone", 100.0}};
    auto* manager = start(true);
    // Local values from before the copy: 10 beats the 5 in Game Center, while 40 percent is below
    // its 100. Both are answered with success so that the queue stays empty.
    manager->saveAndReportScore(10, "leaderboard2");
    gc->answer("");
    manager->saveAndReportAchievement("drone", 40.0);
    gc->answer("");

    int availability = 0;
    std::string lastError = "-";
    // The observer tells a missing error entry, kept as empty text, from a real one. The start
    // value "-" shows whether it ran at all.
    manager->addObserver("GCManagerAvailabilityNotification", [&](const ValueMap& info) {
        ++availability;
        auto it = info.find("error");
        lastError = it == info.end() ? "" : it->second.asString();
    });
    ASSERT_TRUE(gc->authHandler);
    // The test service answers its load calls directly, so the copied values and both flags can be
    // checked as soon as this returns.
    gc->authHandler(0, "");
    EXPECT_EQ(availability, 1);
    EXPECT_EQ(lastError, "");
    EXPECT_EQ(manager->highScoreForLeaderboard("leaderboard1"), 70);
    EXPECT_EQ(manager->highScoreForLeaderboard("leaderboard2"), 10) << "the larger of local and Game Center";
    EXPECT_DOUBLE_EQ(manager->progressForAchievement("drone"), 100.0) << "Game Center's percentage wins";
    // The flags carry the player's id, so each player gets a first copy of their own. They are
    // what sends the second authentication down the other path.
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("scoresSyncedG:1001", false));
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("achievementsSyncedG:1001", false));

    // Later authentications send the queue instead.
    manager->saveAndReportScore(11, "leaderboard2");
    // Puts one score in the queue for the next authentication to send.
    gc->answer("offline");
    gc->reports.clear();
    gc->authHandler(0, "");
    EXPECT_EQ(gc->reports, std::vector<std::string>{"score leaderboard2 11"});
    gc->answer("");

    // Error 16 marks Game Center unavailable for the run.
    gc->authHandler(16, "denied");
    EXPECT_FALSE(manager->isGameCenterAvailable());
    // Observers are told of each of the three authentications, the failed one included. The double
    // still says it is available, so the false above comes from the manager's own record of the
    // error.
    EXPECT_EQ(availability, 3);
    EXPECT_EQ(lastError, "denied");
}

TEST_F(GameCenterManagerTest, BridgeDeliversAvailabilityScoresAndViewDismissal) {
    gc->gcLeaderboards = {"leaderboard1"};
    gc->gcScores = {{"leaderboard1", 33}};
    gc->authenticatedPlayer = true;
    GCManager::setService(gc);
    std::vector<int> scores;
    int availability = 0;
    // Installing the handlers also brings up the manager and starts authentication: no other call
    // comes before authHandler is used on the next line.
    gameCenterSetHandlers([&](int score) { scores.push_back(score); }, [&] { ++availability; });
    gc->authHandler(0, "");
    EXPECT_EQ(availability, 1);
    // The first copy consumed the leaderboard list; the score fetch then has nothing.
    EXPECT_TRUE(scores.empty());
    GCManager::sharedManager()->postNotification("kGCManagerLeaderboardScoreLoaded", ValueMap{{"score", Value(12)}});
    // The same score as text is ignored and not converted, so just one value arrives.
    GCManager::sharedManager()->postNotification("kGCManagerLeaderboardScoreLoaded", ValueMap{{"score", Value("12")}});
    EXPECT_EQ(scores, std::vector<int>{12}) << "a number only";

    EXPECT_TRUE(gameCenterIsFullyFunctional());
    EXPECT_EQ(gameCenterLocalPlayerId(), "G:1001");
    int dismissed = 0;
    gameCenterShowLeaderboards([&] { ++dismissed; });
    ASSERT_EQ(gc->viewsShown, 1);
    // The second call stands for a repeated dismissal from the service and must do nothing.
    gc->viewDismissed();
    gc->viewDismissed();
    EXPECT_EQ(dismissed, 1) << "the dismissal callback is dropped after use";
}

TEST(Sha256HexLower, KnownDigests) {
    struct Case {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    // Covers empty input, which still has a digest, and a short text. The comparison also fixes
    // the form: 64 hex digits in lower case.
    for (const auto& c : cases) EXPECT_EQ(sha256HexLower(c.text), c.digest) << c.text;
}

} // namespace
} // namespace gx::test
