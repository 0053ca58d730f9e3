/*
 * Makes the record that describes a level and answers small lookups about level numbers. A request
 * is first matched against the records installed by number; otherwise a new one passes through
 * three stages whose order matters, since the last one derives counts, asset groups and heights
 * from what the entry has set. The add and set helpers are how an entry fills the record in the
 * middle stage. Installed records and the boss map live in function-local statics shared by all
 * callers.
 */
#include "game/catalogues/levels/LevelInfo.h"

#include "engine/base/Log.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/DebugVariables.h"
#include "game/catalogues/levels/LevelCatalogue.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <algorithm>
#include <cstdlib>
#include <set>

// ---- spawn positions

int SpawnPositionInfo::defaultCapacityForId(int id) {
    switch (id) {
    case kOnePit:
        return 1;
    case kTwoPit:
        return 2;
    case kThreePit:
        return 3;
    case kFourPit:
        return 4;
    case kCityHatch:
        return 3;
    default:
        return -1;
    }
}

std::shared_ptr<SpawnPositionInfo> SpawnPositionInfo::create(int id, const gx::Vec2& position, int flags, int capacity,
                                                             const std::vector<int>& assignedZombies) {
    auto info = qm_node_allocator<SpawnPositionInfo>::create();
    if (!info || !info->init(id, position, flags, capacity, assignedZombies)) return nullptr;
    return info;
}

bool SpawnPositionInfo::init(int newId, const gx::Vec2& point, int newFlags, int newCapacity,
                             const std::vector<int>& assigned) {
    // The point is kept twice, as this field and as the node's own position; code that moves the
    // record later has to change both.
    position = point;
    setPosition(point);
    id = newId;
    flags = newFlags;
    disabled = false;
    assignedZombies = assigned;
    // Only -1 asks for the id's own number; zero or any other value is kept as given. Id 5702 with
    // -1 gets 3 and with 5 keeps 5, while 5706 with -1 stays at -1, which the counting in
    // applyCommonSteps passes over.
    capacity = newCapacity == -1 ? defaultCapacityForId(newId) : newCapacity;
    return true;
}

std::shared_ptr<InitialZombieInfo> InitialZombieInfo::create(std::shared_ptr<ZombieInfoForGameplay> zombie,
                                                             const gx::Vec2& point) {
    auto info = qm_managed_allocator<InitialZombieInfo>::make();
    info->zombie = std::move(zombie);
    info->point = point;
    return info;
}

// ---- the record

namespace {

// Built on the first call, so it is ready whenever it is first needed, whatever the order in which
// other statics are set up.
std::map<int, std::shared_ptr<LevelInfo>>& installedInfos() {
    static std::map<int, std::shared_ptr<LevelInfo>> infos;
    return infos;
}

std::map<int, int>& bossLevels() {
    static std::map<int, int> levels;
    return levels;
}

struct ThemeLook {
    const char* word;
    gx::Color3B tint;
    float groundStep;
};

// The theme number is the row index, so the rows must stay in theme order, and a new row needs the
// upper limit of 4 raised with it. Any other number gives null.
const ThemeLook* themeLook(int theme) {
    static const ThemeLook kLooks[] = {
        {"swamp", {75, 108, 125}, 125}, {"beach", {219, 210, 131}, 100}, {"snow", {75, 108, 125}, 100},
        {"city", {100, 75, 125}, 80},   {"lagoon", {60, 90, 140}, 100},
    };
    return theme >= 0 && theme <= 4 ? &kLooks[theme] : nullptr;
}

} // namespace

std::shared_ptr<LevelInfo> LevelInfo::create() {
    return qm_node_allocator<LevelInfo>::create();
}

std::shared_ptr<LevelInfo> LevelInfo::levelInfoForLevel(int levelNumber) {
    auto installed = installedInfos().find(levelNumber);
    // The installed pointer itself is handed out, so a change made through it is seen by everyone
    // who asks for this number later.
    if (installed != installedInfos().end()) return installed->second;
    return build(levelNumber, getDeviceType(), DebugVariables::getInstance()->recordingArmed);
}

std::shared_ptr<LevelInfo> LevelInfo::build(int levelNumber, int deviceType, bool recordingArmed) {
    auto info = create();
    if (!info) return nullptr;
    // The defaults empty the lists and must come before the entry; the common steps read the spawn
    // positions, theme and one-time key and must come after it.
    info->applyDefaults(levelNumber, deviceType, recordingArmed);
    info->applyEntry(levelNumber);
    info->applyCommonSteps();
    return info;
}

void LevelInfo::setLevelInfo(int levelNumber, std::shared_ptr<LevelInfo> info) {
    if (info)
        installedInfos()[levelNumber] = std::move(info);
    else
        installedInfos().erase(levelNumber);
}

void LevelInfo::applyDefaults(int number, int deviceType, bool recordingArmed) {
    levelNumber = number;
    leftBound = -2000;
    bottomBound = deviceType == 2 ? -280.0f : -300.0f;
    rightBound = 2000;
    topBound = 600;
    showsHud = true;
    theme = 0;
    startConversationId = 0;
    endConversationId = 0;
    taskListId = 0;
    isTutorialLevel = false;
    givesUnlimitedBait = true;
    shipHoverHeight = recordingArmed ? 380.0f : 420.0f;
    // Copied once: changing the hover height afterwards does not move the entry height. Two themes
    // replace or raise it in applyCommonSteps.
    shipEntryHeight = shipHoverHeight;
    initialZombies.clear();
    zombies.clear();
    spawnPositions.clear();
    randomZombieAreas.clear();
    leftEdgeHeight = 0;
    rightEdgeHeight = 0;
    // Zero in either count means "not given": for an ordinary level applyCommonSteps then works it
    // out from the pits.
    minZombies = 0;
    maxZombies = 0;
    delayedLevelEnd = false;
}

bool LevelInfo::hasOwnEntry(int number) {
    return level_catalogue::hasEntry(number);
}

void LevelInfo::applyEntry(int number) {
    if (!level_catalogue::applyEntry(*this, number)) {
        // Once per number: every actor of a level asks for its record.
        static std::set<int> reported;
        // A gap inside 2..219 falls back without a message. For numbers outside, insert reports
        // true only the first time, which keeps the log to one line per number.
        if ((number < 2 || number > 219) && reported.insert(number).second)
            gx::logAt(gx::LogLevel::Warning,
                      "level catalogue: level %d is out of range; it plays as the first tutorial level", number);
        level_catalogue::applyFallbackEntry(*this);
    }
}

void LevelInfo::applyCommonSteps() {
    // Kind and counts.
    if (levelKind != 3) {
        // Kind 3 skips this whole block and keeps its kind and counts. A one-time level keeps its
        // counts too, even zeros; only ordinary levels have them derived below.
        if (!oneTimeFlagKey.empty()) {
            levelKind = 2;
        } else {
            levelKind = 0;
            // Without areas to release them, these zombies must not be added to the maximum below.
            if (randomZombieAreas.empty()) maxRandomAreaZombies = 0;
            // Positions without a capacity of their own (breakable places,
            // which the catch level fills later) add nothing, and whole
            // numbers keep the rounding exact.
            int capacity = 0;
            for (const auto& position : spawnPositions)
                if (position && position->capacity > 0) capacity += position->capacity;
            // Half the capacity and four fifths of it, both rounded up. Pits of 3 and 4 give
            // capacity 7: minimum 8 / 2 = 4, maximum 32 / 5 = 6 plus the area zombies. Capacity 0
            // gives 0 for both, and a maximum set by the entry gets no area zombies added.
            if (minZombies == 0) minZombies = (capacity + 1) / 2;
            if (maxZombies == 0) maxZombies = (4 * capacity + 4) / 5 + maxRandomAreaZombies;
        }
    }

    const ThemeLook* look = themeLook(theme);
    groundStep = look ? look->groundStep : 0.0f;
    // An unknown theme leaves the asset groups, tint, heights and water as they were.
    if (!look) return;
    const std::string word = look->word;
    backgroundAssetGroup = "bg_assets_" + word;
    levelAssetGroup = "level_assets_" + word;
    zombieAssetGroup = "zombie_assets_" + word;
    bossZombieAssetGroup = "boss_zombie_assets_" + word;
    tintColor = look->tint;
    if (theme == 3) {
        // Keeps the ship at least 350 above the left edge: an edge of 100 lifts the default 420 to
        // 450, an edge of 0 leaves it at 420.
        shipEntryHeight = std::max(shipEntryHeight, leftEdgeHeight + 350.0f);
        // This adds to the bound, so the common steps may run only once per record; the default
        // 600 becomes 940 here and 1140 for theme 4.
        topBound += 340;
    } else if (theme == 4) {
        shipEntryHeight = 950;
        topBound += 540;
        waterLevel = 560;
        hasWater = true;
    }
}

void LevelInfo::addPit(int id, float x, float y, int flags, int capacity, const std::vector<int>& assigned) {
    if (auto position = SpawnPositionInfo::create(id, gx::Vec2(x, y), flags, capacity, assigned))
        spawnPositions.push_back(position);
}

void LevelInfo::addZombie(int kind, int skill, int evade, int armor) {
    // Call order sets the roster index that assignedZombies refers to, so putting a zombie in the
    // middle of an entry shifts those after it.
    if (auto zombie = ZombieInfoForGameplay::createWithTraits(kind, skill, evade, armor)) zombies.push_back(zombie);
}

void LevelInfo::setBounds(float left, float right) {
    leftBound = left;
    rightBound = right;
}

void LevelInfo::setEdges(float left, float right) {
    leftEdgeHeight = left;
    rightEdgeHeight = right;
}

void LevelInfo::setCounts(int minimum, int maximum) {
    minZombies = minimum;
    maxZombies = maximum;
}

// ---- lookups

void LevelInfo::buildBossLevelMap() {
    static const int kPairs[20][2] = {
        {501, 2},   {521, 3},   {541, 4},   {560, 5},   {580, 6},   {600, 38},  {620, 40},
        {640, 44},  {660, 38},  {680, 56},  {700, 118}, {720, 119}, {740, 120}, {760, 121},
        {780, 122}, {800, 164}, {820, 165}, {840, 166}, {860, 167}, {880, 168},
    };
    auto& map = bossLevels();
    // Bosses are the keys and levels may repeat: 600 and 660 both lead to level 38, so the map
    // cannot be read backwards.
    map.clear();
    for (const auto& pair : kPairs) map[pair[0]] = pair[1];
}

const std::map<int, int>& LevelInfo::bossLevelMap() {
    // Does not fill the map: it is empty until buildBossLevelMap or levelForBossId has run.
    return bossLevels();
}

int LevelInfo::levelForBossId(int bossId) {
    if (bossLevels().empty()) buildBossLevelMap();
    auto it = bossLevels().find(bossId);
    if (it == bossLevels().end()) {
        gx::logAt(gx::LogLevel::Warning, "level catalogue: %d is not a boss with a level; answering 0", bossId);
        return 0;
    }
    return it->second;
}

LevelInfo::Range LevelInfo::huntRangeForTheme(int theme) {
    switch (theme) {
    case 1:
        return {34, 64};
    case 2:
        return {93, 123};
    case 3:
        return {125, 150};
    case 4:
        return {66, 91};
    default:
        return {2, 25};
    }
}

int LevelInfo::randomLevelForTheme(int theme) {
    const Range range = huntRangeForTheme(theme);
    const int count = range.high - range.low;
    // The upper end is excluded, so a draw of 95 for theme 1 gives 95 % 30 = 5 and level 39. The
    // check on count keeps the remainder from dividing by zero.
    const int index = count > 1 ? std::abs(std::rand()) % count : 0;
    return range.low + index;
}
