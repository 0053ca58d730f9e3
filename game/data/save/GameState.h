#pragma once

#include <string>

// What the running game needs across scenes but never saves: the level about
// to be played, the run's zombies, a frame counter that thins out periodic
// work, and one-shot flags passed between scenes. Starts afresh every launch.

#include <functional>
#include <memory>
#include <vector>

struct ZombieInfoForGameplay;
struct StoredZombiesDataObject;

class GameState {
public:
    static std::shared_ptr<GameState> getInstance();
    // Drops the singleton (tests).
    static void destroyInstance();

    // Where the forced level number comes from (the debug switches plug in at
    // start-up); -1 means none. Without a source no level is forced.
    static void setLevelOverrideSource(std::function<int()> source);

    // The level, unless a forced level number is set.
    void setCurrentLevel(int level);
    // 1 .. 500, then 1 again.
    void advanceFrameCounter();
    void resetFrameCounter() { frameCounter = 1; }
    // -1: always; 0: never; else whether the counter is a multiple of n.
    bool isFrameInterval(int n) const;
    void clearPowerUpOffer() { powerUpOfferPending = false; }
    void addRunZombie(const std::shared_ptr<ZombieInfoForGameplay>& zombie) { runZombies.push_back(zombie); }
    // Empties the run's lists, keeping room for 30 entries each.
    void clearRunLists();
    // Makes the collection record of a caught zombie (number, quality, level,
    // stats and skills rolled by the game data) and keeps both for the
    // level-end popup: the record in storedZombies, the catch in caughtZombies.
    void storeCaughtZombie(const std::shared_ptr<ZombieInfoForGameplay>& caught);

    // Per-level resets of the gameplay scene: the attempt stamp zombies
    // compare to redo per-level decisions and the shop's target.
    void resetAttemptStamp() { attemptStamp = 1; }
    void clearShopTarget() { shopTarget = 0; }
    int attemptStamp = 0;
    int shopTarget = 0;
    bool cityJetpackSelected = false;
    bool mainMenuNotice = false;
    // A level was lost or ran out of time (its lose or time-out screen set
    // it): the next world map offers the power-ups.
    bool powerUpOfferPending = false;
    // A competition popup waits for the next world map.
    bool competitionPending = false;
    bool bossRun = false;
    // The level ended because the hunter was knocked out with no hit points
    // left (the scene sets it before its end screen; a new level clears it).
    bool hunterKnockedOut = false;
    // The text key of what knocked the hunter out last in this level (empty
    // before any knock-out): the end screen of a hunt lost to a knock-out
    // names it, since the tip that told it may not have shown.
    std::string lastKnockOutCause;
    // The chosen level is of the world map's special kind.
    bool specialLevel = false;
    int worldMapTopOffset = 0;
    int frameCounter = 1;
    int levelZombieCap = 0;
    // Zombies made in this run (each zombie's initialisation raises it).
    int zombieCounter = 0;
    int idleDroidByArea100[5] = {-1, -1, -1, -1, -1};
    int idleDroidByArea1000[5] = {-1, -1, -1, -1, -1};
    bool searchRunningByArea[5] = {};
    bool rebuildGuardA = false;
    bool mainMenuPlayHold = false;
    bool foregroundRebuildBlocked = false;
    bool foregroundRebuildSkipOnce = false;
    bool rewardedVideoFinished = false;
    bool inBackground = false;
    int currentLevel = 197;
    int currentArea = 0;
    std::vector<int> runZombieKinds;
    std::vector<std::shared_ptr<ZombieInfoForGameplay>> runZombies;
    // Zombies the world map chose for the next level (a boss challenge);
    // when set they are the level's whole random roster.
    std::vector<std::shared_ptr<ZombieInfoForGameplay>> presetZombies;
    std::vector<std::shared_ptr<ZombieInfoForGameplay>> caughtZombies;
    std::vector<std::shared_ptr<StoredZombiesDataObject>> storedZombies;
    int currentWeaponId = 0;

protected:
    GameState() = default;
};
