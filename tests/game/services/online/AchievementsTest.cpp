// Achievements, play statistics and the leaderboard: the recording rule, the
// save records and their keys, profile export and restore, the Game Center
// gate, and score submission to the in-process game server, whose digest
// check is real.

#include "engine/base/EventCustom.h"
#include "engine/base/Scheduler.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/PauseManager.h"
#include "game/services/online/ConnectionHandler.h"
#include "game/services/online/GameCenterHelper.h"
#include "game/services/online/GameCenterManager.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineSettings.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/Rules.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace gx::test {
namespace {

// Game Center with an authenticated player that records what it is told.
class RecordingGameCenter : public GameCenterService {
public:
    // One line of text for each call, in the order of arrival, so a test can compare the whole
    // exchange at once.
    std::vector<std::string> calls;
    bool isAvailable() override { return true; }
    bool isAuthenticated() override { return true; }
    // Public so that a test can turn the same service into another player between two runs.
    std::string id = "G:77";
    std::string playerId() override { return id; }
    void authenticate(std::function<void(int, const std::string&)>) override {}
    // Completes inside the call, so tests need not wait for Game Center itself.
    void reportScore(const std::string& board, int64_t value, Completion done) override {
        calls.push_back("score " + board + " " + std::to_string(value));
        done("");
    }
    void reportAchievement(const std::string& id, double percent, Completion done) override {
        // The percentage is cut to a whole number to keep the text easy to compare.
        calls.push_back("ach " + id + " " + std::to_string(static_cast<int>(percent)));
        done("");
    }
    // The three load calls never answer. Tests supply the results themselves through
    // onAchievementsLoaded() and onLeaderboardScoreLoaded().
    void loadAchievements(std::function<void(const std::string&, const std::map<std::string, double>&)>) override {}
    void loadLeaderboards(std::function<void(const std::string&, const std::vector<std::string>&)>) override {}
    void loadPlayerScores(const std::string&,
                          std::function<void(const std::string&, const std::vector<int64_t>&)>) override {}
    void resetAchievements(Completion done) override {
        calls.push_back("reset");
        done("");
    }
    // The callback is dropped, so a test that opens a view has to end the pause itself.
    void presentView(int state, std::function<void()>) override { calls.push_back("view " + std::to_string(state)); }
};

// Gives each test its own folder for the records and the Game Center queue. The objects behind the
// tests are process-wide singletons, so SetUp() begins with a restart and TearDown() puts back the
// switches, the service and the settings a test may have changed.
class AchievementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeTempDir("achievements");
        ASSERT_FALSE(folder.empty());
        // Both paths have to be set before restart() creates a helper, or records of another
        // folder could be read.
        FileUtils::getInstance()->setWritablePath(folder);
        GCManager::setQueueFilePath(folder + "GCQuillmoor.plist");
        Director::getInstance()->getEventDispatcher()->setEnabled(true);
        restart();
    }
    void TearDown() override {
        // The tests start with Game Center switched off; those that need it clear this switch
        // themselves.
        DebugVariables::getInstance()->gameCenterDisabled = true;
        DebugVariables::getInstance()->gameCenterScoreUpdates = true;
        GameCenterHelper::destroyInstance();
        GCManager::destroyInstance();
        GameCenterDelegate::destroyInstance();
        GCManager::setService(nullptr);
        GCManager::setQueueFilePath("");
        OnlineSettings::set(OnlineSettings());
        // Drops the objects while the folder still exists, and only then removes their files.
        restartData();
        removeTree(folder);
    }
    // Forgets the copies in memory without touching the stored records, so the next access has to
    // load them again.
    void restartData() {
        GameData::destroyInstance();
        QMNSUD::unload();
        UserDefault::destroyInstance();
    }
    // A new run: the records stay, the objects start again.
    std::shared_ptr<GameCenterHelper> restart() {
        // The helper goes first and is created again only once the old data is gone. A pointer
        // from before the call still refers to the old helper, so callers go on with the returned
        // one.
        GameCenterHelper::destroyInstance();
        restartData();
        return GameCenterHelper::getInstance();
    }
    void setPlayerLevel(int level) { GameData::getInstance()->getGeneralInfo()->playerLevel = level; }
    // Gives -1 when the helper has no object for that achievement, which differs from an existing
    // one at 0.
    int progress(uint32_t n) {
        auto a = GameCenterHelper::getInstance()->findAchievement(n);
        return a ? a->progress : -1;
    }
    // Loads the stored record instead of asking the helper, so it shows what has really been
    // saved.
    ValueMap record(const char* key) { return qm::SaveLoadWrapper::loadDictionary(key); }

    std::string folder;
};

TEST_F(AchievementsTest, TableKeysAndNumbersAreInverse) {
    for (uint32_t n = 1; n <= 38; ++n) {
        const std::string key = GameCenterHelper::saveKeyForAchievement(n);
        EXPECT_EQ(GameCenterHelper::achievementNumberForSaveKey(key), n) << key;
        AchievementData a;
        ASSERT_TRUE(a.initWithNumber(n));
        EXPECT_GT(a.target, 0);
    }
    // The number in a key is not always the achievement's number: "asd34" belongs to 33, while
    // "asd33" belongs to none. Number 9 has the bare key "9", so "asd9" is unknown. Unknown keys
    // give 0, which is never a valid number.
    struct Case {
        const char* key;
        uint32_t number;
    } cases[] = {{"9", 9},           {"asd9", 0}, {"asd33", 0}, {"asd34", 33}, {"perfect_hunts_2", 35},
                 {"share_card", 38}, {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(GameCenterHelper::achievementNumberForSaveKey(c.key), c.number) << c.key;
    AchievementData bad;
    // The valid range is 1 to 38; these are its two neighbours.
    EXPECT_FALSE(bad.initWithNumber(0));
    EXPECT_FALSE(bad.initWithNumber(39));
    EXPECT_EQ(GameCenterHelper::buttonIconName(), "button_icon_trophy_golden.png");
}

TEST_F(AchievementsTest, RecordingRuleAcrossRuns) {
    struct Case {
        const char* name;
        uint32_t number;
        int saved; // progress saved by an earlier run
        std::vector<int> values;
        std::vector<int> after; // progress after each value
        // Counts achievements waiting for the report pass, not changes: the third case records two
        // new values and still leaves 1.
        size_t pending;
    } cases[] = {
        {"equal first value reported once", 2, 1, {1, 1}, {1, 1}, 1},
        {"complete stays reportable", 24, 1, {1}, {1}, 1},
        {"above target may go down once", 8, 30, {12, 11, 13}, {12, 12, 13}, 1},
        {"lower first value below target", 10, 8, {5}, {8}, 0},
        {"zero never recorded over zero", 13, 0, {0, -1}, {0, 0}, 0},
    };
    // Each case first saves a value as an earlier run would, then restarts and applies the new
    // values. The first value of a run has more freedom than later ones: with 30 saved, 12 is
    // taken although it is lower, then 11 is refused and 13 accepted. Below the target even a
    // first value may not go down, so 8 stays when 5 arrives.
    for (const auto& c : cases) {
        auto helper = GameCenterHelper::getInstance();
        helper->setAchievementProgress(static_cast<int>(c.number), c.saved);
        // Only the report pass writes the progress record; without it the restart would lose the
        // saved value.
        helper->reportPendingAchievements();
        helper = restart();
        EXPECT_EQ(progress(c.number), c.saved) << c.name << ": read back";
        for (size_t i = 0; i < c.values.size(); ++i) {
            helper->setAchievementProgress(static_cast<int>(c.number), c.values[i]);
            EXPECT_EQ(progress(c.number), c.after[i]) << c.name << " step " << i;
        }
        EXPECT_EQ(helper->pendingCount(), c.pending) << c.name;
        // Empties the queue, so nothing is left waiting when the next case begins.
        helper->reportPendingAchievements();
        EXPECT_EQ(helper->pendingCount(), 0u);
        restart();
    }
}

TEST_F(AchievementsTest, ToolsAndStatisticsRaiseTheirAchievementsAndSave) {
    auto helper = GameCenterHelper::getInstance();
    helper->markToolUsed(3); // not a catching tool
    EXPECT_EQ(progress(6), 0);
    EXPECT_TRUE(record("jfjdhn3gmpxm").empty()) << "nothing changed, nothing saved";
    // Four uses but three different tools: the repeated 1 counts once, because each catching tool
    // has a flag and the progress is the number of flags set.
    for (int id : {1, 1, 18, 8}) helper->markToolUsed(id);
    EXPECT_EQ(progress(6), 3);
    helper->addBrokenArmor();
    helper->addWildAnimal();
    helper->addWildAnimal();
    helper->addHeadshot();
    // Zero and negative amounts are ignored, so the total is 240 + 15 = 255; counting the -5 would
    // give 250. The same total feeds achievements 19, 20 and 21.
    helper->addProducts(0);
    helper->addProducts(-5);
    helper->addProducts(240);
    helper->addProducts(15);
    EXPECT_EQ(progress(30), 1);
    EXPECT_EQ(progress(28), 2);
    EXPECT_EQ(progress(37), 1);
    for (uint32_t n : {19u, 20u, 21u}) EXPECT_EQ(progress(n), 255) << n;

    ValueMap stats = record("jfjdhn3gmpxm");
    // The full content of the statistics record. The size check below also catches an added or
    // missing key. The three flags that are true match the three tools used above.
    struct Key {
        const char* key;
        Value value;
    } keys[] = {{"sda1", Value(false)}, {"sda2", Value(true)},   {"sda3", Value(false)}, {"sda4", Value(false)},
                {"sda15", Value(true)}, {"sda13", Value(false)}, {"sda5", Value(true)},  {"sda6", Value(255)},
                {"sda7", Value(2)},     {"sda8", Value(1)},      {"sda12", Value(1)},    {"sda9", Value(0)},
                {"sda14", Value(0)}};
    EXPECT_EQ(stats.size(), std::size(keys));
    for (const auto& k : keys) EXPECT_EQ(stats[k.key], k.value) << k.key;

    // The progress record is written by the report pass only.
    EXPECT_TRUE(record("jfjdhn3gmpxo").empty());
    helper->reportPendingAchievements();
    ValueMap saved = record("jfjdhn3gmpxo");
    EXPECT_EQ(saved["asd6"].asInt(), 3);
    EXPECT_EQ(saved["asd19"].asInt(), 255);

    // A new run reads both back.
    helper = restart();
    // A fourth tool raises the count from 3 to 4 and one more product raises 255 to 256, which
    // works only if the flags and the total were loaded from the record.
    helper->markToolUsed(4);
    EXPECT_EQ(progress(6), 4);
    helper->addProducts(1);
    EXPECT_EQ(progress(21), 256);
}

TEST_F(AchievementsTest, PerfectHuntsNeedLevelSixAndOlderTotalsMergeOnAGameCenterScore) {
    auto helper = GameCenterHelper::getInstance();
    setPlayerLevel(5);
    // Below level 6 the call does nothing at all: the total stays 0 and no achievement object is
    // created, hence -1 and not 0.
    helper->addPerfectHunts(3);
    EXPECT_EQ(helper->getPerfectHunts(), 0);
    EXPECT_EQ(progress(34), -1) << "achievements 34-36 untouched";
    setPlayerLevel(6);
    helper->addPerfectHunts(3);
    EXPECT_EQ(helper->getPerfectHunts(), 3);
    EXPECT_EQ(progress(34), 3);
    EXPECT_EQ(record("jfjdhn3gmpxm")["sda14"].asInt(), 3);

    // An older total ("sda9") without a current one.
    qm::SaveLoadWrapper::saveDictionary(ValueMap{{"sda9", Value(40)}}, "jfjdhn3gmpxm");
    helper = restart();
    EXPECT_EQ(helper->olderPerfectHunts(), 40);
    // The older 40 and the loaded 25 are not added up: the result is 40. The older total is then
    // cleared so that it cannot be merged twice, and the result is saved under the current key.
    helper->onLeaderboardScoreLoaded(25);
    EXPECT_EQ(helper->getPerfectHunts(), 40);
    EXPECT_EQ(helper->olderPerfectHunts(), 0);
    EXPECT_TRUE(helper->isSubmissionPending()) << "no version check yet";
    EXPECT_EQ(record("jfjdhn3gmpxm")["sda14"].asInt(), 40);

    // "sda9" is ignored while "sda14" holds an integer; scores may be ignored.
    qm::SaveLoadWrapper::saveDictionary(ValueMap{{"sda9", Value(40)}, {"sda14", Value(0)}}, "jfjdhn3gmpxm");
    helper = restart();
    EXPECT_EQ(helper->olderPerfectHunts(), 0);
    // With this switch off, a loaded score of 99 leaves the total at 0. TearDown() switches it on
    // again.
    DebugVariables::getInstance()->gameCenterScoreUpdates = false;
    helper->onLeaderboardScoreLoaded(99);
    EXPECT_EQ(helper->getPerfectHunts(), 0);
}

TEST_F(AchievementsTest, ProfileExportAndRestoreCarryBothRecords) {
    auto helper = GameCenterHelper::getInstance();
    setPlayerLevel(10);
    helper->addPerfectHunts(21);
    helper->markToolUsed(0);
    helper->setAchievementProgress(9, 42);
    // A copy of the progress and statistics records as they are now; the changes below do not
    // reach it.
    ValueMap exported = helper->exportToProfile();
    ASSERT_EQ(exported.size(), 2u);
    EXPECT_EQ(exported["jfjdhn3gmpxo"].asValueMap()["9"].asInt(), 42);
    EXPECT_EQ(exported["jfjdhn3gmpxm"].asValueMap()["sda14"].asInt(), 21);

    // Moves the local state past the export, to 60 and to 21 + 5 = 26, so that a restore shows as
    // a step back.
    helper->setAchievementProgress(9, 60);
    helper->addPerfectHunts(5);
    // The exported pair is wrapped under the profile's own key. Restored values replace the local
    // ones even when they are lower, and they are not queued for reporting.
    helper->restoreFromProfile(ValueMap{{"jfjdhn3gmpxc", Value(exported)}});
    EXPECT_EQ(progress(9), 42);
    EXPECT_EQ(helper->getPerfectHunts(), 21);
    EXPECT_EQ(helper->pendingCount(), 0u);
    for (uint32_t n : {19u, 20u, 21u, 16u, 17u, 18u, 30u, 28u, 13u, 14u, 15u})
        EXPECT_NE(helper->findAchievement(n), nullptr) << n;

    // A profile without the entry leaves the local data read from the records.
    helper->restoreFromProfile(ValueMap{{"jfjdhn3gmpxc", Value("not a dictionary")}});
    EXPECT_EQ(helper->getPerfectHunts(), 26) << "the statistics record as last saved";
}

TEST_F(AchievementsTest, GameCenterIsUsedOnlyWhileTheSwitchIsClear) {
    auto gc = std::make_shared<RecordingGameCenter>();
    GCManager::setService(gc);
    OnlineSettings::get().leaderboardServer = "http://127.0.0.1:9"; // nothing may be sent there
    auto helper = GameCenterHelper::getInstance();
    setPlayerLevel(10);
    // With the switch set, progress is still recorded and saved, but no call reaches the service
    // and no request is started.
    helper->setAchievementProgress(24, 1);
    helper->addPerfectHunts(2);
    helper->reportPendingAchievements();
    helper->openGameCenterForAchievements();
    helper->onAchievementsLoaded();
    EXPECT_TRUE(gc->calls.empty());
    EXPECT_EQ(ConnectionHandler::getInstance()->pendingCount(), 0u);
    EXPECT_EQ(record("jfjdhn3gmpxo")["asd24"].asInt(), 1) << "records still written";
    EXPECT_FALSE(PauseManager::getInstance()->isPaused());

    DebugVariables::getInstance()->gameCenterDisabled = false;
    OnlineSettings::get().leaderboardServer = "";
    // The records of the first half remain: achievement 24 at 1 and two perfect hunts.
    helper = restart();
    setPlayerLevel(10);
    // A completed achievement can be reported again by the first value of a run, giving "ach
    // jetpack 100". Achievement 1 is halfway at 1 and gives "ach drone 50".
    helper->setAchievementProgress(24, 1);
    helper->setAchievementProgress(1, 1);
    helper->reportPendingAchievements();
    // One more on top of the two saved ones, so the score sent is 3.
    helper->addPerfectHunts(1);
    helper->openGameCenterForLeaderboard();
    EXPECT_TRUE(PauseManager::getInstance()->isPaused());
    // The pause manager is not reset by TearDown(), so a pause left on here would reach later
    // tests.
    PauseManager::getInstance()->resumeFromExternalView();
    EXPECT_EQ(gc->calls,
              (std::vector<std::string>{"ach jetpack 100", "ach drone 50", "score leaderboard1 3", "view 0"}));
}

// Adds a real game server inside the test process and clears the Game Center switch, so a score
// goes the whole way from the helper over HTTP to the server and back.
class LeaderboardTest : public AchievementsTest {
protected:
    void SetUp() override {
        AchievementsTest::SetUp();
        gameserver::ServerOptions options;
        server = std::make_unique<gameserver::GameServer>(options);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
        // Read after start(), when the server is up and its address is known.
        OnlineSettings::get().leaderboardServer = server->baseUrl();
        GCManager::setService(std::make_shared<RecordingGameCenter>());
        DebugVariables::getInstance()->gameCenterDisabled = false;
    }
    void TearDown() override {
        // Lets open requests finish before their server goes away. The result is ignored, so a
        // request that hangs costs at most the ten seconds of pumpUntil().
        pumpUntil([] { return ConnectionHandler::getInstance()->pendingCount() == 0; });
        server->stop();
        AchievementsTest::TearDown();
    }
    // Waits for a condition by running the scheduler from this thread, since replies are handed
    // over while the game loop turns. Each pass advances the scheduler by a sixtieth of a second
    // and sleeps for two milliseconds, so scheduled time runs faster than real time. Returns false
    // after ten seconds of real time; a condition that already holds returns at once.
    template <class Pred>
    bool pumpUntil(Pred done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    std::unique_ptr<gameserver::GameServer> server;
};

TEST_F(LeaderboardTest, VersionThenSignedScoreStoresRankAndTotal) {
    auto helper = GameCenterHelper::getInstance();
    setPlayerLevel(10);
    helper->onLeaderboardScoreLoaded(7); // before the version check: held
    EXPECT_TRUE(helper->isSubmissionPending());
    helper->onAchievementsLoaded(); // starts the version check
    ASSERT_TRUE(pumpUntil([&] { return helper->isVersionChecked(); }));
    EXPECT_TRUE(helper->isVersionAccepted());
    // The accepted version submitted the held score.
    ASSERT_TRUE(helper->isLeaderboardRequestInFlight());
    // The request counts as in flight until its reply has been handled, so the rank can be read
    // right after this wait.
    ASSERT_TRUE(pumpUntil([&] { return !helper->isLeaderboardRequestInFlight(); }));
    EXPECT_FALSE(helper->areSubmissionsBlocked());
    auto competition = GameData::getInstance()->getCompetitionInfo();
    EXPECT_EQ(competition->rank, 1);
    EXPECT_EQ(competition->rankTotal, 1);

    // The version is accepted by now, so this score is sent at once. The competition object is
    // filled in place, which is why the pointer taken above shows the new rank.
    helper->addPerfectHunts(5);
    ASSERT_TRUE(pumpUntil([&] { return !helper->isLeaderboardRequestInFlight(); }));
    EXPECT_EQ(competition->rank, 1);
    EXPECT_EQ(competition->shownRank, 1) << "the previous pair is kept";
    EXPECT_FALSE(helper->areSubmissionsBlocked());
}

TEST_F(LeaderboardTest, WrongSaltIsRefusedAndBlocksFurtherSubmissions) {
    // Only the signed score depends on the salt. The version check still passes, and the refusal
    // comes with the first score.
    OnlineSettings::get().leaderboardSalt = "not-the-servers-salt-000000000000";
    auto helper = GameCenterHelper::getInstance();
    setPlayerLevel(10);
    helper->checkServerVersion();
    ASSERT_TRUE(pumpUntil([&] { return helper->isVersionChecked(); }));
    helper->addPerfectHunts(1);
    ASSERT_TRUE(helper->isLeaderboardRequestInFlight());
    ASSERT_TRUE(pumpUntil([&] { return !helper->isLeaderboardRequestInFlight(); }));
    EXPECT_TRUE(helper->areSubmissionsBlocked());
    // The block outlasts the refused request: further hunts start no new one, and the rank keeps
    // its initial 0.
    helper->addPerfectHunts(1);
    EXPECT_FALSE(helper->isLeaderboardRequestInFlight()) << "no second submission in this run";
    EXPECT_EQ(GameData::getInstance()->getCompetitionInfo()->rank, 0);
}

TEST_F(LeaderboardTest, VersionCheckWithoutAServerIsRefused) {
    // Nothing listens on this port, so the request fails. The check then counts as done but not as
    // accepted, and a helper in that state sends no scores.
    OnlineSettings::get().leaderboardServer = "http://127.0.0.1:" + std::to_string(closedPort());
    auto helper = GameCenterHelper::getInstance();
    setPlayerLevel(10);
    helper->checkServerVersion();
    ASSERT_TRUE(pumpUntil([&] { return helper->isVersionChecked(); }));
    EXPECT_FALSE(helper->isVersionAccepted());
    helper->addPerfectHunts(1);
    EXPECT_FALSE(helper->isLeaderboardRequestInFlight());
}

// A leaderboard with no room for another name refuses a new player's score
// with 403 and code 61: submissions stop for the run, nothing is shown on
// screen, and the log gives the game's own text for that code. (Submissions
// run only with Game Center, which the program never has here, so this is
// as far up as the refusal can be reached.)
TEST_F(LeaderboardTest, AFullLeaderboardRefusesANewNameAndTheLogGivesTheGamesText) {
    // SetUp() has already started a server with the default rules. Its replacement goes into the
    // same member, so that TearDown() stops the right one.
    server->stop();
    gameserver::ServerOptions options;
    options.rulesFile = folder + "rules.json";
    {
        // Starts from the default rules and lowers one limit, so the other rules stay as they are.
        nlohmann::json rules = nlohmann::json::parse(gameserver::defaultRulesText());
        rules["limits"]["leaderboardEntries"] = 1;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the server starts and reads it.
        std::ofstream(options.rulesFile) << rules.dump();
    }
    server = std::make_unique<gameserver::GameServer>(options);
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
    OnlineSettings::get().leaderboardServer = server->baseUrl();
    // The game's error table, as the program finds it among its resources.
    const auto searchPaths = FileUtils::getInstance()->getSearchPaths();
    const char* resources = std::getenv("GX_RESOURCES");
    // Has to stop the test here, because building a string from a null pointer below is undefined.
    ASSERT_NE(resources, nullptr);
    auto paths = searchPaths;
    paths.push_back(std::string(resources) + "/values/");
    FileUtils::getInstance()->setSearchPaths(paths);
    NetDataMgr::resetForTests();
    auto gc = std::make_shared<RecordingGameCenter>();
    GCManager::setService(gc);

    // One complete run for the current player: a restart, the version check, one perfect hunt and
    // the wait for the reply. It uses EXPECT throughout, since a failing ASSERT cannot return from
    // a function that gives back a value.
    auto submit = [&] {
        auto helper = restart();
        setPlayerLevel(10);
        helper->checkServerVersion();
        EXPECT_TRUE(pumpUntil([&] { return helper->isVersionChecked(); }));
        helper->addPerfectHunts(1);
        EXPECT_TRUE(helper->isLeaderboardRequestInFlight());
        EXPECT_TRUE(pumpUntil([&] { return !helper->isLeaderboardRequestInFlight(); }));
        return helper;
    };
    // Begins before both runs, so the counts below also show that the accepted score logged no
    // refusal.
    LogCapture log;
    auto first = submit(); // the one name the board has room for
    EXPECT_FALSE(first->areSubmissionsBlocked());
    EXPECT_EQ(GameData::getInstance()->getCompetitionInfo()->rank, 1);
    // The board knows players by name, and a new id makes this a second one. The restart in
    // submit() begins a new run with the same records.
    gc->id = "G:78";
    auto second = submit();
    EXPECT_TRUE(second->areSubmissionsBlocked());
    EXPECT_EQ(log.count("leaderboard: the server refused the score (code 61): 排行榜暂时不接受新的玩家，请稍后再试"),
              1u);
    // The looser text must match once too, which rules out a second refusal line with another code
    // or wording.
    EXPECT_EQ(log.count("refused the score"), 1u);
    second->addPerfectHunts(1);
    EXPECT_FALSE(second->isLeaderboardRequestInFlight()) << "no second submission in this run";

    // The checks since the paths were changed do not end the test, so this is reached even when
    // one of them fails. The reset keeps the manager from carrying this test's state into later
    // ones.
    FileUtils::getInstance()->setSearchPaths(searchPaths);
    NetDataMgr::resetForTests();
}

// Takes only the waiting helper and the cleanup from the base; the replies come from a plain
// server of its own, where each path has a fixed answer.
class ConnectionHandlerTest : public LeaderboardTest {};

TEST_F(ConnectionHandlerTest, RepliesBecomeValuesOrFailures) {
    LocalHttpServer plain{std::chrono::seconds(30)};
    plain.setHandler([](const RecordedRequest& req) {
        if (req.target == "/empty") return HttpReply::text(200, "OK", "{}");
        if (req.target == "/array") return HttpReply::text(200, "OK", "[1,2]");
        if (req.target == "/mixed")
            return HttpReply::text(200, "OK", R"({"a": 1, "b": -2, "s": "x", "f": 1.5, "t": true, "big": 4000000000})");
        if (req.target == "/missing") return HttpReply::text(404, "Not Found", "{\"a\": 1}");
        // The answer for "/text" and any other path not named above.
        return HttpReply::text(200, "OK", "plain text");
    });
    ASSERT_TRUE(plain.start());
    struct Case {
        const char* path;
        bool json;
        bool failed;
        size_t members;
        // The body of a 404 is kept even when it is valid JSON, but its members are not turned
        // into values.
        const char* errorBody; // a refusal's body is kept for its caller
    } cases[] = {{"/empty", true, true, 0, ""},
                 {"/array", true, true, 0, ""},
                 {"/mixed", true, false, 6, ""},
                 {"/text", true, true, 0, ""},
                 {"/text", false, false, 0, ""},
                 {"/missing", false, true, 0, "{\"a\": 1}"},
                 {"/missing", true, true, 0, "{\"a\": 1}"}};
    std::vector<int> finished;
    auto listener =
        QMUtils::addCustomEventListenerCallWithEventCustom(ConnectionHandler::kFinishedEvent, [&](EventCustom* e) {
            finished.push_back(static_cast<ConnectionResult*>(e->getUserData())->requestId);
        });
    for (const auto& c : cases) {
        // The result object is returned at once and filled in later, so its members mean nothing
        // before the finished event with its id.
        auto result = ConnectionHandler::getInstance()->send(plain.url(c.path), false, "", c.json);
        // Waits for this request's own id, so an event from another request cannot end the wait.
        ASSERT_TRUE(pumpUntil([&] { return !finished.empty() && finished.back() == result->requestId; })) << c.path;
        EXPECT_EQ(result->failed, c.failed) << c.path << " json " << c.json;
        EXPECT_EQ(result->values.size(), c.members) << c.path;
        EXPECT_EQ(result->errorBody, c.errorBody) << c.path;
    }
    ValueMap v;
    ASSERT_TRUE(
        ConnectionHandler::convertJson(R"({"a": 1, "b": -2, "s": "x", "f": 1.5, "t": true, "big": 4000000000})", v));
    EXPECT_EQ(v["a"], Value(1));
    EXPECT_EQ(v["b"], Value(-2));
    EXPECT_EQ(v["s"], Value("x"));
    // Fractions, booleans and integers beyond the signed 32-bit range keep their key but get no
    // value. That is why "/mixed" counts 6 members although only three are usable.
    for (const char* k : {"f", "t", "big"}) EXPECT_EQ(v[k].getType(), Value::Type::NONE) << k;

    // A form POST carries its body and the form content type.
    finished.clear();
    auto result = ConnectionHandler::getInstance()->send(plain.url("/mixed"), true, "a=1&b=2", true);
    ASSERT_TRUE(pumpUntil([&] { return !finished.empty(); }));
    const auto requests = plain.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().method, "POST");
    EXPECT_EQ(requests.back().body, "a=1&b=2");
    EXPECT_EQ(requests.back().header("Content-Type"), "application/x-www-form-urlencoded");
    plain.stop();
}

} // namespace
} // namespace gx::test
