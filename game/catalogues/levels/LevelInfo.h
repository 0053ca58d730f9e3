#pragma once

// The definition of a catch level, known everywhere by its number: its area,
// the extent of its play area, its spawn positions and roster, the zombies
// standing in it at the start, the tutorial it runs, the cage ship's heights
// and the asset groups it needs. levelInfoForLevel builds a fresh record on
// every call: defaults, then the number's catalogue entry, then the steps
// every level shares.

#include "engine/base/Types.h"
#include "engine/math/Vec2.h"
#include "game/core/shell/Allocators.h"
#include "game/catalogues/levels/RandomPlacementArea.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct ZombieInfoForGameplay;

// One place where zombies come out of the ground (or where a breakable
// hiding place stands): ids 5700..5703 are pits of one to four holes, 5704 a
// city hatch, 5706 a breakable place the level gives its theme's id
// (5707..5712), others as the level decides.
class SpawnPositionInfo : public QMBase<gx::Node> {
public:
    static constexpr int kOnePit = 5700;
    static constexpr int kTwoPit = 5701;
    static constexpr int kThreePit = 5702;
    static constexpr int kFourPit = 5703;
    static constexpr int kCityHatch = 5704;
    static constexpr int kBreakablePlace = 5706;
    static constexpr int kBeachBreakable = 5707;

    // Capacity -1 means "by the id": pits 5700..5704 take their own number of
    // holes, every other id keeps -1. Flags bit 0: the pit's spawn points are
    // made with their jump flag off; bit 1: handed on to the breakable object.
    static std::shared_ptr<SpawnPositionInfo> create(int id, const gx::Vec2& position, int flags = 0, int capacity = -1,
                                                     const std::vector<int>& assignedZombies = {});
    // 1..4 for the pits, 3 for the hatch, -1 for every other id.
    static int defaultCapacityForId(int id);

    using QMBase<gx::Node>::init;
    bool init(int id, const gx::Vec2& position, int flags, int capacity, const std::vector<int>& assignedZombies);

    gx::Vec2 position;
    int id = 0;
    int flags = 0;
    // Set by the catch level for pits its zombie count does not need.
    bool disabled = false;
    // Listed without a point of its own: its y is a stand-in until the catch
    // level, once its layout is built, stands it on the ground at its x.
    bool onGround = false;
    int capacity = 0;
    // Indices into the level's roster (`LevelInfo::zombies`) of the zombies
    // this position may release; empty: any.
    std::vector<int> assignedZombies;
};

// A zombie standing in the level when it starts.
struct InitialZombieInfo {
    std::shared_ptr<ZombieInfoForGameplay> zombie;
    gx::Vec2 point;

    static std::shared_ptr<InitialZombieInfo> create(std::shared_ptr<ZombieInfoForGameplay> zombie,
                                                     const gx::Vec2& point);
};

class LevelInfo : public QMBase<gx::Node> {
public:
    // The swamp's hunt range and friends, half open.
    struct Range {
        int low;
        int high;
    };

    // A record with every member zero, false or empty; the tint black.
    static std::shared_ptr<LevelInfo> create();

    // The definition of a level number. Numbers without an entry (and every
    // number below 2 or above 219) get the first tutorial level's definition
    // with their own number kept. A record installed with setLevelInfo is
    // returned as installed.
    static std::shared_ptr<LevelInfo> levelInfoForLevel(int levelNumber);
    // Installs (or with null removes) the record returned for a level number
    // (tests stage levels of their own with it).
    static void setLevelInfo(int levelNumber, std::shared_ptr<LevelInfo> info);
    // The building itself, for a given device class (2: iPhone) and state of
    // the debug recording switch; levelInfoForLevel passes the current ones.
    static std::shared_ptr<LevelInfo> build(int levelNumber, int deviceType, bool recordingArmed);

    // The boss-to-level map: cleared and filled with its 20 pairs.
    static void buildBossLevelMap();
    // test-only: the whole map; the game asks levelForBossId
    static const std::map<int, int>& bossLevelMap();
    // The level on which a boss (its ZombieIds value) is fought; the map is
    // built first when empty. An id the map lacks is logged and answers 0.
    static int levelForBossId(int bossId);
    // A level number drawn uniformly from the theme's hunt range: 1 beach
    // 34..63, 2 snow 93..122, 3 city 125..149, 4 lagoon 66..90, any other
    // value 2..24. Draws from the game's one generator.
    static int randomLevelForTheme(int theme);
    static Range huntRangeForTheme(int theme);
    // Whether the number has an entry of its own (else it falls back).
    static bool hasOwnEntry(int levelNumber);
    // The number whose entry stands for numbers without one.
    static constexpr int kFallbackLevel = 197;

    float leftBound = 0;
    float bottomBound = 0;
    float rightBound = 0;
    float topBound = 0;
    std::string backgroundAssetGroup;
    std::string levelAssetGroup;
    std::string zombieAssetGroup;
    std::string bossZombieAssetGroup;
    std::vector<std::shared_ptr<InitialZombieInfo>> initialZombies;
    // The roster: spawn positions refer to it by index.
    std::vector<std::shared_ptr<ZombieInfoForGameplay>> zombies;
    std::vector<std::shared_ptr<SpawnPositionInfo>> spawnPositions;
    std::vector<std::shared_ptr<RandomAreaInfo>> randomZombieAreas;
    int levelNumber = 0;
    // 0 swamp, 1 beach, 2 snow, 3 city, 4 lagoon.
    int theme = 0;
    // 0 ordinary, 2 one-time (has a oneTimeFlagKey), 3 special.
    int levelKind = 0;
    int startConversationId = 0;
    int endConversationId = 0;
    int taskListId = 0;
    bool isTutorialLevel = false;
    bool isFirstTutorialLevel = false;
    bool fixedSwampTreeSpacing = false;
    int minZombies = 0;
    int maxZombies = 0;
    int maxRandomAreaZombies = 0;
    float shipHoverHeight = 0;
    float shipEntryHeight = 0;
    // 0: the catch level chooses.
    float shipEntryX = 0;
    float groundStep = 0;
    float waterLevel = 0;
    bool hasWater = false;
    float leftEdgeHeight = 0;
    float rightEdgeHeight = 0;
    gx::Color3B tintColor{0, 0, 0};
    bool lowFloor = false;
    bool givesUnlimitedBait = false;
    bool showsHud = false;
    bool delayedLevelEnd = false;
    std::string oneTimeFlagKey;

    // The building steps, public for the catalogue's sources.
    void applyDefaults(int levelNumber, int deviceType, bool recordingArmed);
    void applyEntry(int levelNumber);
    void applyCommonSteps();

    // Appending helpers the entries use.
    void addPit(int id, float x, float y = 0, int flags = 0, int capacity = -1, const std::vector<int>& assigned = {});
    void addZombie(int kind, int skill = 0, int evade = 0, int armor = 0);
    void setBounds(float left, float right);
    void setEdges(float left, float right);
    void setCounts(int minimum, int maximum);
};
