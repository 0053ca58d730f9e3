// Levels 184 to 219: the snow special levels (184-196), the second tutorial
// level (198) and the special levels (199-219), all reached only through the
// debug level override except the tutorial; and the fallback entry, the first
// tutorial level 197, which every number without an entry of its own plays.

#include "game/catalogues/levels/LevelCatalogue.h"

#include "game/core/shell/DebugVariables.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <map>

namespace level_catalogue {
namespace {

// Builds the rows and their index on the first call and keeps both until the program ends. In a
// row, a bare number among the pits becomes a Pit without a point, and a Member with only a kind
// has level -1. Numbers 188 and 197 have no row here.
const EntryTable& table() {
    static const std::vector<Entry> kEntries = {
        // Snow special levels; 184, 191 and 193 put a pit beyond a bound.
        {184, kSnow, -800, 800, 0, 0, 0, 0, {Pit(5703, -1000)}, {{12}}, kNone, 0, 0},
        {185, kSnow, -1000, 1000, 0, 0, 0, 0, {5702}, {{31}}, kNone, 0, 0},
        {186,
         kSnow,
         -2000,
         2000,
         0,
         0,
         0,
         0,
         {Pit(5701).releasing({0}), Pit(5701).releasing({1}), Pit(5701).releasing({2}), Pit(5701).releasing({3})},
         {{30}, {30}, {30}, {30}},
         kNone,
         0,
         0},
        {187, kSnow, -2000, 500, 0, 0, 0, 0, {5702}, {{27}}, kLowFloor, 0, 0},
        {189, kSnow, -800, 1100, 0, 0, 0, 0, {5703}, {{27}, {27}, {27}, {30}}, kNone, 0, 0},
        {190, kSnow, -1860, 1960, 0, 0, 0, 100, {}, {}, kLowFloor, 0, 0},
        {191, kSnow, -2490, 2130, 0, 0, 100, 100, {Pit(5702, -3000)}, {}, kLowFloor, 100, 0},
        {192, kSnow, -1270, 2500, 0, 0, 200, 100, {5702}, {{30}}, kLowFloor, 100, 0},
        {193, kSnow, -1230, 1900, 0, 0, 100, 100, {Pit(5701, -2000), Pit(5701, 500).holding(0)}, {}, kLowFloor, 100, 0},
        {194,
         kSnow,
         -1150,
         2200,
         0,
         0,
         0,
         0,
         {Pit(5703).with(1)},
         {{27}, {28, 8, 0, 0}, {29, 0, 0, 6}},
         kLowFloor,
         0,
         0},
        {195, kSnow, -650, 2090, 0, 0, 100, 0, {5702}, {{27}, {27}, {28, 8, 0, 0}}, kNone, 100, 0},
        {196, kSnow, -1110, 1510, 0, 0, 100, 100, {5701}, {{30}}, kNone, 100, 0},

        // The second tutorial level: three zombies of zombie level 1.
        {198,
         kSwamp,
         -1600,
         2300,
         0,
         0,
         0,
         0,
         {Pit(5701, 0).releasing({0}), Pit(5702, 1200).releasing({1, 2})},
         {{12, 0, 2, 0, 1}, {12, 0, 3, 0, 1}, {12, 0, 3, 0, 1}},
         kNone,
         0,
         0},

        // Special levels; 201, 203 and 205 put their pit beyond a bound.
        {199, kBeach, -2000, 2000, 0, 0, 0, 0, {5702, 5701, 5702}, {{12}}, kNone, 0, 0},
        {200, kBeach, -2000, 400, 0, 0, 0, 0, {5702}, {{12}}, kLowFloor, 0, 0},
        {201, kBeach, -800, 800, 0, 0, 0, 0, {Pit(5702, 1000)}, {{12}}, kNone, 0, 0},
        {202, kSwamp, -1200, 1200, 0, 0, 0, 0, {Pit(5702, -300)}, {{70}, {70}, {70}, {70}, {70}, {70}}, kNone, 0, 0},
        {203, kSwamp, -2000, 2000, 0, 0, 0, 0, {Pit(5702, 2200)}, {{12}}, kNone, 150, 0},
        {204, kSwamp, -1200, 1200, 0, 0, 0, 0, {5702}, {{12}, {12}}, kNone, 0, 0},
        {205, kSwamp, -1000, 1000, 0, 0, 0, 0, {Pit(5702, -10000)}, {{1}}, kNone, 0, 0},
        {206, kSwamp, -800, 1600, 0, 0, 0, 0, {5701}, {{24}}, kNone, 0, 0},
        {207, kSwamp, -800, 800, 0, 0, 0, 0, {5701}, {{1}}, kNone, 0, 0},
        {208, kSwamp, -800, 1200, 0, 0, 0, 0, {5701}, {{1, 0, 0, 0, 1}}, kNone, 0, 0},
        {209, kSwamp, -700, 700, 0, 0, 0, 0, {5702}, {{12}}, kNone, 0, 0},
        {210, kSwamp, -1300, 1300, 0, 0, 0, 0, {5702}, {{1, 0, 0, 0, 4}}, kNone, 0, 0},
        {211, kSwamp, -1200, 1800, 0, 0, 0, 0, {5701}, {{15}}, kNone, 0, 0},
        {212, kSwamp, -1000, 1000, 0, 0, 0, 0, {5702}, {{23, 0, 0, 2}}, kNone, 0, 0},
        {213, kBeach, -1200, 1200, 0, 0, 0, 0, {5702}, {{25, 9, 0, 0}}, kNone, 0, 0},
        {214, kBeach, -800, 1600, 0, 0, 0, 0, {Pit(5701).holding(2).releasing({0})}, {{23}}, kNone, 0, 0},
        {215, kSwamp, -1650, 1700, 0, 0, 0, 0, {5701}, {{12}}, kNone, 0, 0},
        {216, kBeach, -1800, 2000, 0, 0, 0, 0, {5702, 5701, 5701, 5700}, {}, kNone, 0, 0},
        {217, kSwamp, -1600, 1600, 0, 0, 0, 0, {5701}, {{11}}, kNone, 0, 0},
        // Three beach breakable objects placed as such, whatever the theme.
        {218, kBeach, -2000, 500, 0, 0, 0, 0, {5707, 5707, 5707, 5702}, {{12}}, kLowFloor, 0, 0},
        {219, kSwamp, -1200, 1000, 0, 0, 0, 0, {5701}, {{11}}, kNone, 0, 0},
    };
    // Must come after kEntries, since it copies from it. The map is const, so pointers handed out
    // by specialEntry stay valid.
    static const EntryTable kByLevel = indexByLevel(kEntries);
    return kByLevel;
}

} // namespace

const Entry* specialEntry(int level) {
    return findEntry(table(), level);
}

// Copies each entry under its level number. emplace does not overwrite, so if a number appears
// twice the first row wins.
EntryTable indexByLevel(const std::vector<Entry>& entries) {
    EntryTable byLevel;
    for (const Entry& entry : entries) byLevel.emplace(entry.level, entry);
    return byLevel;
}

// The pointer refers to the entry inside the map, so the table has to outlive it; a temporary
// table would leave it dangling.
const Entry* findEntry(const EntryTable& table, int level) {
    auto it = table.find(level);
    return it == table.end() ? nullptr : &it->second;
}

// Sets what Entry has no column for. It is called for every level that has an entry, and numbers
// without a case are left as the table wrote them.
void applySpecialExtras(LevelInfo& info, int level) {
    switch (level) {
    case 185:
    case 186:
    case 189:
    case 213:
        info.levelKind = 3;
        break;
    case 212:
        info.levelKind = 3;
        // Places a zombie at the origin from the start, with the same traits as the one in this
        // level's roster row, so the level has both. If none can be made, the level goes on
        // without it.
        if (auto zombie = ZombieInfoForGameplay::createWithTraits(23, 0, 0, 2))
            info.initialZombies.push_back(InitialZombieInfo::create(zombie, gx::Vec2(0, 0)));
        break;
    case 198:
        info.startConversationId = 4;
        info.endConversationId = 5;
        info.taskListId = 2;
        info.isTutorialLevel = true;
        // Differs from the key in applyFallbackEntry, which keeps the flags of the two tutorial
        // levels apart.
        info.oneTimeFlagKey = "jjdibdsf1";
        break;
    case 204:
        // Stays on for the rest of the run, as the debug screen would leave it.
        DebugVariables::getInstance()->fixedChallengeTarget = true;
        break;
    default:
        break;
    }
}

// Writes its fields directly instead of going through applyTableEntry, so counts, edges, roster
// and pits are not touched and keep what the record already held. applyEntry does not call this:
// it returns false and leaves the choice to its caller.
void applyFallbackEntry(LevelInfo& info) {
    info.setBounds(-1600, 700);
    info.theme = kSwamp;
    info.delayedLevelEnd = true;
    if (auto zombie = ZombieInfoForGameplay::create(8))
        info.initialZombies.push_back(InitialZombieInfo::create(zombie, gx::Vec2(250, 0)));
    info.isTutorialLevel = true;
    info.startConversationId = 2;
    info.endConversationId = 3;
    info.taskListId = 1;
    info.oneTimeFlagKey = "jjdibdsf0";
    info.givesUnlimitedBait = false;
    info.showsHud = false;
    info.isFirstTutorialLevel = true;
}

void applyTableEntry(LevelInfo& info, const Entry& entry) {
    info.setCounts(entry.minZombies, entry.maxZombies);
    info.theme = entry.theme;
    info.setBounds(entry.left, entry.right);
    info.setEdges(entry.leftEdge, entry.rightEdge);
    // Added to the height already in the record, unlike the fields around it, so applying an entry
    // twice would raise it twice.
    info.shipEntryHeight += entry.shipEntryAdd;
    // A 0 in the table means no change, so a row can't ask for an entry at exactly x 0.
    if (entry.shipEntryX != 0) info.shipEntryX = entry.shipEntryX;
    // The switches are only ever turned on; a row without the bit leaves the record's value alone.
    if (entry.extras & kLowFloor) info.lowFloor = true;
    if (entry.extras & kFixedTrees) info.fixedSwampTreeSpacing = true;
    // Keeps the row's order, which matters because pits name their zombies by index: in level 198
    // the first pit has index 0 and the second has 1 and 2. A negative level selects the factory
    // that takes no zombie level.
    for (const Member& m : entry.roster) {
        auto zombie = m.level < 0
                          ? ZombieInfoForGameplay::createWithTraits(m.kind, m.skill, m.evade, m.armor)
                          : ZombieInfoForGameplay::createWithTraitsAndGrade(m.kind, m.skill, m.evade, m.armor, m.level);
        if (zombie) info.zombies.push_back(zombie);
    }
    // Positions without a point are spread evenly from left to right inside
    // the bounds; the catch level finds the ground under each (the catalogue
    // does not know the layout's heights).
    const float slots = static_cast<float>(entry.pits.size() + 1);
    // With n pits the width is cut into n + 1 parts, so none lands on a bound. Level 199 spans
    // -2000 to 2000 with three pits and gets -1000, 0 and 1000. The index counts placed pits too,
    // so in a mixed list they use up a share of the spacing. The cast to int drops any fraction.
    for (std::size_t i = 0; i < entry.pits.size(); ++i) {
        const Pit& pit = entry.pits[i];
        const float x = pit.placed ? pit.x
                                   : static_cast<float>(static_cast<int>(
                                         entry.left + (entry.right - entry.left) * static_cast<float>(i + 1) / slots));
        // The size shows whether addPit really added a spawn position. Without the check, back()
        // could mark an earlier pit, or be called on an empty list. onGround is set just for pits
        // whose x was worked out here; a pit with its own point keeps its y.
        const std::size_t before = info.spawnPositions.size();
        info.addPit(pit.id, x, pit.placed ? pit.y : 0.0f, pit.flags, pit.capacity, pit.roster);
        if (info.spawnPositions.size() > before) info.spawnPositions.back()->onGround = !pit.placed;
    }
}

// Asks the same three tables as applyEntry, so a range added to one has to be added to the other.
bool hasEntry(int level) {
    return swampToSnowEntry(level) || cityAndLagoonEntry(level) || specialEntry(level);
}

// The first table that knows the number wins. The extras run after the row, so they have the last
// word on any field both write. When it returns false the record is unchanged, and the caller can
// still apply the fallback.
bool applyEntry(LevelInfo& info, int level) {
    const Entry* entry = swampToSnowEntry(level);
    if (!entry) entry = cityAndLagoonEntry(level);
    if (!entry) entry = specialEntry(level);
    if (!entry) return false;
    applyTableEntry(info, *entry);
    applySpecialExtras(info, level);
    return true;
}

} // namespace level_catalogue
