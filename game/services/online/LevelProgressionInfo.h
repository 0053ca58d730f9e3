#pragma once

// The missions of the current player level: built from the catalogue of
// player levels 1 to 81 (level 82 and beyond: one empty mission that never
// completes), counted from the sales and plant levels the kiosk and the home
// land report, checked against the player's items, kept in the saved
// general-info record and announced through two events.
//
// Saved per slot (a mission's place in the list; slot 4 and above share the
// fifth value): progress in missionValues ("gndjeud14".."gndjeud18"), start
// values in missionValues2 ("gndjeud22".."gndjeud26"); the goals of factor
// missions in extraCounters: [0] any product ("gndjeud27"), [1..3] a product
// for slots 0, 1 and 2 and above ("gndjeud41".."gndjeud43").

#include <memory>
#include <vector>

class MissionData;

class LevelProgressionInfo {
public:
    static constexpr const char* kChangedEvent = "LEVEL_PROGRESSION_CHANGED";
    static constexpr const char* kMissionCompletedEvent = "LEVEL_PROGRESSION_MISSION_COMPLETED";
    static constexpr int kLastLevelWithMissions = 81;

    // The shared instance; the first call builds the list.
    static std::shared_ptr<LevelProgressionInfo> getInstance();
    // Drops the instance and its records (tests; the saved values stay).
    static void destroyInstance();

    const std::vector<std::shared_ptr<MissionData>>& getMissions() const { return _missions; }

    // Rebuilds the list for the current player level.
    void buildMissions();
    // What the shop, the squeezer popup, purchases and the server sync call
    // after a change; each rebuilds the list.
    void refreshMissions() { buildMissions(); }
    void squeezerBought(int) { buildMissions(); }
    void squeezerUpgraded(int) { buildMissions(); }
    void droidBought() { buildMissions(); }
    void equipmentBought(int) { buildMissions(); }
    void equipmentUpgraded(int) { buildMissions(); }

    // Products sold at the kiosk (a product id and how many).
    void productsSold(int productId, int count);
    // The plant level the home land reports (0: nothing to report).
    void plantLevelReached(int level);
    // One catch: every zombie-catching mission counts one.
    void zombiesCaught();

    // Every mission done or at its goal; true for an empty list. The empty
    // mission of the last player level never counts as done.
    bool areAllMissionsCompleted() const;
    // After the player level was raised: zero the counted progress and the
    // stored goals, build, record the start values, save.
    void startNewLevel();

    // Progress and start values of a slot (ignored above level 81 and for a
    // slot below 0; nothing is written to disk).
    void setMissionProgress(int slot, int value);
    int savedMissionProgress(int slot) const;
    void setMissionStartValue(int slot, int value);
    int savedMissionStartValue(int slot) const;
    void recordStartValues();
    void loadStartValues();

    // A squeezer's capacity at its saved level, and at a given level.
    static int machineCapacity(int machineId);
    static int machineCapacityAtLevel(int machineId, int level);
    // Goals of the factor missions, from the player's squeezers.
    static int anyProductGoal(float factor);
    static int productGoal(int productType, float factor);
    // The formulas themselves: 10 x N(f x c / 10); and for the three largest
    // capacities, n = N(f x sum) to steps of 10 (50 above 500). Never below 10.
    static int productGoalForCapacity(float factor, int capacity);
    static int anyProductGoalForCapacities(float factor, std::vector<int> capacities);

private:
    void post(const char* event);
    void appendMissionsOfLevel(int playerLevel);
    // Counts `amount` into the slot of a counted mission (sales, catches).
    bool countInto(std::size_t slot, long long progress);

    std::vector<std::shared_ptr<MissionData>> _missions;
};
