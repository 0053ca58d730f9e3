#pragma once

// The Game Center side of achievements and the leaderboard: `GCManager`
// authenticates the local player, reports scores and achievements, keeps the
// best known values and a queue of failed reports in an encrypted file, and
// copies the player's values from Game Center once per player;
// `GameCenterDelegate` turns its notifications into the game's callbacks; the
// plain `gameCenter...` functions are what the achievements keeper calls.
//
// Game Center itself is a `GameCenterService`. This platform has none: the
// manager then answers "not available", `localPlayerId` is "unknownPlayer",
// reports and views have no effect and no queue file is written. Tests drive
// the manager through a service of their own.

#include "engine/base/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// What Game Center provides. Completions are called on the main thread, at
// once or later; an empty error text means success.
class GameCenterService {
public:
    using Completion = std::function<void(const std::string& error)>;

    virtual ~GameCenterService() = default;
    // Whether Game Center exists on this device (system version included).
    virtual bool isAvailable() = 0;
    virtual bool isAuthenticated() = 0;
    virtual std::string playerId() = 0;
    // Starts authentication; the handler runs after every authentication
    // change with the error code (0 none) and its text.
    virtual void authenticate(std::function<void(int errorCode, const std::string& error)> handler) = 0;
    virtual void reportScore(const std::string& leaderboard, int64_t value, Completion done) = 0;
    virtual void reportAchievement(const std::string& identifier, double percent, Completion done) = 0;
    // The player's achievements: identifier to percentage.
    virtual void loadAchievements(
        std::function<void(const std::string& error, const std::map<std::string, double>& percentages)> done) = 0;
    // The game's leaderboards, by category.
    virtual void loadLeaderboards(
        std::function<void(const std::string& error, const std::vector<std::string>& categories)> done) = 0;
    // The local player's scores on one leaderboard (none, or the player's one).
    virtual void
    loadPlayerScores(const std::string& category,
                     std::function<void(const std::string& error, const std::vector<int64_t>& scores)> done) = 0;
    virtual void resetAchievements(Completion done) = 0;
    // Shows the Game Center view (0 leaderboards, 1 achievements); `dismissed`
    // runs when the player closes it.
    virtual void presentView(int viewState, std::function<void()> dismissed) = 0;
};

class GCManager {
public:
    static GCManager* sharedManager();
    // The Game Center of this process (none by default); set before the first
    // sharedManager. Tests set one and drop the manager between cases.
    // test-only: tests install the service
    static void setService(std::shared_ptr<GameCenterService> service);
    static void destroyInstance();
    // "GCQuillmoor.plist" in the user's cache folder unless set.
    // test-only: tests choose where the queue is kept
    static void setQueueFilePath(const std::string& path);
    static std::string getQueueFilePath();

    void initGameCenter();
    void syncGameCenter();
    void syncLeadeboardScore();
    void saveAndReportScore(int score, const std::string& leaderboard);
    void saveAndReportAchievement(const std::string& identifier, double percentComplete);
    // A score entry is {"category": leaderboard, "value": score}.
    void saveScoreToReportLater(const gx::ValueMap& score);
    void saveAchievementToReportLater(const std::string& identifier, double percentComplete);
    // test-only: read by tests to check the stored scores
    int64_t highScoreForLeaderboard(const std::string& leaderboard);
    // test-only: read by tests to check the stored scores
    gx::ValueMap highScoreForLeaderboards(const std::vector<std::string>& leaderboards);
    // test-only: read by tests to check the stored progress
    double progressForAchievement(const std::string& identifier);
    // test-only: read by tests to check the stored progress
    gx::ValueMap progressForAchievements(const std::vector<std::string>& identifiers);
    void reportSavedScoresAndAchievements();
    void resetAchievements();
    std::string localPlayerId();
    bool gameCenterFullyFunctional();
    bool isGameCenterAvailable() const { return _isGameCenterAvailable; }

    // Notifications ("GCManagerAvailabilityNotification", ...): observers run
    // at once, in registration order.
    using Observer = std::function<void(const gx::ValueMap& userInfo)>;
    void addObserver(const std::string& name, Observer observer);
    void postNotification(const std::string& name, const gx::ValueMap& userInfo);

    // The whole queue file: empty when missing or unreadable.
    gx::ValueMap readQueueFile() const;
    bool writeQueueFile(const gx::ValueMap& root) const;

private:
    GCManager() = default;
    bool authenticated();
    void storeBest(const std::string& key, const gx::Value& value, bool integer);

    std::shared_ptr<GameCenterService> _service;
    bool _isGameCenterAvailable = false;
    bool _leaderboardsLoaded = false;
    std::vector<std::string> _leaderboards;
    std::multimap<std::string, Observer> _observers;
};

class GameCenterDelegate {
public:
    static GameCenterDelegate* getInstance();
    // Presents a Game Center view (0 leaderboards, 1 achievements) and keeps
    // `dismissed` until it closes.
    static void presentViewController(int viewState, std::function<void()> dismissed);
    void gameCenterViewControllerDidFinish();
    void setNotificationHandlers(std::function<void()> availability, std::function<void(int)> leaderboardScore);

    void availabilityHandler(const gx::ValueMap& userInfo);
    void checkRealLeaderboardScore(const gx::ValueMap& userInfo);
    void reportedScoreHandler(const gx::ValueMap& userInfo);
    void reportedAchievementHandler(const gx::ValueMap& userInfo);
    void achievementsResetHandler(const gx::ValueMap& userInfo);

    // Drops the callbacks (tests, with the manager).
    static void destroyInstance();

private:
    std::function<void()> _achievementsLoadedCallback;
    std::function<void(int)> _leaderboardScoreLoadedCallback;
};

// The achievements keeper's way in.
void gameCenterSetHandlers(std::function<void(int score)> leaderboardScore, std::function<void()> availability);
void gameCenterReportScore(int score, const std::string& leaderboard);
void gameCenterReportAchievement(const std::string& identifier, double percent);
void gameCenterResetAchievements();
bool gameCenterIsFullyFunctional();
void gameCenterShowAchievements(std::function<void()> dismissed);
void gameCenterShowLeaderboards(std::function<void()> dismissed);
std::string gameCenterLocalPlayerId();
// SHA-256 of the text as 64 lower-case hexadecimal digits.
std::string sha256HexLower(const std::string& text);

// The queue file's cipher: AES-256 in ECB mode with PKCS#7 padding under the
// key text's bytes padded with zero bytes to 32 (longer keys are cut).
std::string queueFileEncrypt(const std::string& plain, const std::string& keyText);
// False when the bytes do not decrypt under the key.
bool queueFileDecrypt(const std::string& cipher, const std::string& keyText, std::string& plain);
