#pragma once

// The keeper of the 38 achievements, the play statistics that feed some of
// them and the perfect-hunt total (the leaderboard score). Progress and
// statistics are counted and saved in two records whatever happens; Game
// Center reports and the leaderboard server are used only while the debug
// switch gameCenterDisabled is clear (it is set in this configuration).

#include "engine/base/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gx {
class EventListenerCustom;
}
struct ConnectionResult;

struct AchievementData {
    std::string identifier;
    std::string saveKey;
    uint32_t number = 0;
    int32_t progress = 0;
    int32_t target = 0;
    bool changed = false;

    // Fills identifier, save key and target of a number 1..38; false otherwise.
    bool initWithNumber(uint32_t achievementNumber);
};

class GameCenterHelper {
public:
    static std::shared_ptr<GameCenterHelper> getInstance();
    // Drops the instance (tests): the next getInstance starts from the records.
    static void destroyInstance();

    void setAchievementProgress(int number, int value);
    void reportPendingAchievements();
    void addPerfectHunts(int count);
    int getPerfectHunts() const { return _perfectHunts; }
    void addBrokenArmor();
    void addWildAnimal();
    void addHeadshot();
    // A harpoon headshot: the headshot achievement's step, reported at once.
    void addHarpoonHeadshot();
    void addProducts(int count);
    void markToolUsed(int equipmentId);
    // The main menu and the level-end popup, the screens that would open these views, have no Game Center
    // button in this edition, and Game Center is off here (`gameCenterDisabled` is set and nothing clears
    // it), so either view would do nothing if opened.
    // not called in play: no screen has a Game Center button (above)
    void openGameCenterForAchievements();
    // not called in play: as above; the level-end popup's leaderboard screen shows the game's own rank meter
    void openGameCenterForLeaderboard();
    gx::ValueMap exportToProfile();
    void restoreFromProfile(const gx::ValueMap& profile);
    // test-only: read by tests to check the button's icon
    static std::string buttonIconName();

    // Save key <-> achievement number over the table (0 / "" outside it).
    static uint32_t achievementNumberForSaveKey(const std::string& key);
    // test-only: read by tests to check the stored keys
    static std::string saveKeyForAchievement(uint32_t number);

    // Read access for callers and tests.
    std::shared_ptr<AchievementData> findAchievement(uint32_t number) const;
    const std::vector<std::shared_ptr<AchievementData>>& achievements() const { return _achievements; }
    size_t pendingCount() const { return _pending.size(); }
    // test-only: read by tests to check the stored hunts
    int olderPerfectHunts() const { return _olderPerfectHunts; }
    bool isVersionChecked() const { return _versionChecked; }
    bool isVersionAccepted() const { return _versionAccepted; }
    bool areSubmissionsBlocked() const { return _submissionsBlocked; }
    bool isSubmissionPending() const { return _submissionPending; }
    bool isLeaderboardRequestInFlight() const { return _leaderboardRequest != nullptr; }

    // Game Center's callbacks (installed only while Game Center is in use).
    void onAchievementsLoaded();
    void onLeaderboardScoreLoaded(int score);
    void checkServerVersion();

    GameCenterHelper();
    ~GameCenterHelper();

private:
    void init();
    void loadSavedData();
    std::shared_ptr<AchievementData> achievementForNumber(uint32_t number);
    void createDefaultAchievements();
    void saveProgress();
    void saveStatistics();
    gx::ValueMap progressDictionary() const;
    gx::ValueMap statisticsDictionary() const;
    void applyProgressDictionary(const gx::ValueMap& dict);
    void applyStatisticsDictionary(const gx::ValueMap& dict);
    void reportAchievement(const AchievementData& achievement);
    bool isGameCenterReady() const;
    void submitLeaderboardScore();
    void onConnectionRequestFinished(const ConnectionResult& result);
    void resetAchievements();
    void clearLocalData();

    std::vector<std::shared_ptr<AchievementData>> _achievements;
    std::vector<std::shared_ptr<AchievementData>> _pending;
    bool _tools[7] = {};
    int32_t _products = 0;
    int32_t _wildAnimals = 0;
    int32_t _brokenArmors = 0;
    int32_t _headHits = 0;
    int32_t _perfectHunts = 0;
    int32_t _olderPerfectHunts = 0;
    bool _versionChecked = false;
    bool _versionAccepted = false;
    bool _submissionsBlocked = false;
    bool _submissionPending = false;
    std::shared_ptr<ConnectionResult> _leaderboardRequest;
    std::shared_ptr<ConnectionResult> _versionRequest;
    std::vector<std::shared_ptr<gx::EventListenerCustom>> _listeners;
};
