/*
 * Loads and saves the zombie collection, adds batches of zombies to it and rolls quality, level
 * and kind. The adding methods call loadZombieCollection first, which fills _zombies once and
 * afterwards returns immediately. Most batches then take one path: count a catch and save the
 * general info, build and append the zombies, and save the collection once at the end. A saved
 * zombie is a string of ten numbers plus its skill numbers; its bonuses are left out and rebuilt
 * through applyZombieSkill on loading.
 */
#include "engine/base/StringUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OldData.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/catalogues/zombies/ZombieIds.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace {

const char kZombieKey[] = "vkzbdata";

// Never fails: text without leading digits gives 0, and a value too large for int is pinned to the
// limit, so 3000000000 becomes 2147483647.
int parseInt(const std::string& text) {
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Zombie levels run from 1 to 10; anything else in a file is clamped, so
// no later loop runs on a level the tables do not know.
int clampLevel(int level) {
    return std::clamp(level, 1, 10);
}

} // namespace

// Gives loops an index over the five stats; any index outside 0 to 3 lands on master. The result
// is a reference, so callers can write through it. Strength comes before power here, the reverse
// of their order in the saved string.
int& StoredZombiesDataObject::stat(int index) {
    switch (index) {
    case 0:
        return strength;
    case 1:
        return power;
    case 2:
        return intelligence;
    case 3:
        return agile;
    default:
        return master;
    }
}

// Looks in the current save first and then in the older one. If neither has usable data, the
// collection stays empty but not null.
void GameData::loadZombieCollection() {
    if (_zombies) return;
    _zombies = std::make_shared<GameDataForZombie>();
    const gx::ValueMap dict = qm::SaveLoadWrapper::loadDictionary(kZombieKey);
    // Returns a pointer into the map it is given, so dict and old are named locals that outlive
    // its use. An empty array counts as absent, like a missing key or a wrong type.
    auto arrayIn = [](const gx::ValueMap& d) -> const gx::ValueVector* {
        const auto it = d.find(kZombieKey);
        if (it == d.end() || it->second.getType() != gx::Value::Type::VECTOR || it->second.asValueVector().empty())
            return nullptr;
        return &it->second.asValueVector();
    };
    if (const gx::ValueVector* array = arrayIn(dict)) {
        parseZombieCollection(*array);
        return;
    }
    const gx::ValueMap old = getOldSavedValue(kZombieKey);
    if (const gx::ValueVector* array = arrayIn(old)) parseZombieCollection(*array);
}

// Replaces the whole collection. Elements that are not maps are skipped, and each zombie gets a
// fresh number, because none is stored.
void GameData::parseZombieCollection(const gx::ValueVector& array) {
    _zombies = std::make_shared<GameDataForZombie>();
    for (const gx::Value& element : array) {
        if (element.getType() != gx::Value::Type::MAP) continue;
        auto zombie = std::make_shared<StoredZombiesDataObject>();
        parseStoredZombie(*zombie, element.asValueMap());
        assignZombieNumber(*zombie);
        _zombies->zombies.push_back(zombie);
    }
}

// Reads both saved forms: separate keys, and the combined properties string, which overrides them
// when it is complete. Expects a new object, since applying skills adds to its bonuses.
void GameData::parseStoredZombie(StoredZombiesDataObject& z, const gx::ValueMap& d) {
    // A missing key leaves the field at its default.
    auto single = [&](const char* key, int& field) {
        const auto it = d.find(key);
        if (it != d.end())
            field = QMUtils::isIntegerValue(it->second) ? QMUtils::getIntegerValue(it->second) : it->second.asInt();
    };
    single("type", z.type);
    single("power", z.power);
    single("strength", z.strength);
    single("intelligence", z.intelligence);
    single("agile", z.agile);
    single("master", z.master);
    single("quality", z.quality);
    single("level", z.level);
    single("job", z.job);
    single("exp", z.exp);
    const auto properties = d.find("properties");
    if (properties != d.end() && properties->second.getType() == gx::Value::Type::STRING) {
        std::vector<std::string> parts;
        std::stringstream text(properties->second.asString());
        std::string part;
        while (std::getline(text, part, ',')) parts.push_back(part);
        // getline yields no final empty piece after a trailing comma, so it is added by hand. Nine
        // numbers and a comma thus make ten parts, the last read as 0, while ten numbers and a
        // comma make eleven and are ignored.
        if (!properties->second.asString().empty() && properties->second.asString().back() == ',') parts.push_back("");
        if (parts.size() == 10) {
            // This order must match the format string in zombieCollectionArray, or saved fields
            // would be read into the wrong members.
            int* fields[10] = {&z.type,   &z.power,   &z.strength, &z.intelligence, &z.agile,
                               &z.master, &z.quality, &z.level,    &z.job,          &z.exp};
            for (int i = 0; i < 10; ++i) *fields[i] = parseInt(parts[i]);
        }
    }
    // Jobs from 10 up do not survive a reload; the zombie comes back with job -1.
    if (z.job >= 10) z.job = -1;
    z.level = clampLevel(z.level);
    z.skills.clear();
    const auto skill = d.find("skill");
    const auto skills = d.find("skills");
    // A single skill key wins over the skills list. Each number is both recorded and applied,
    // because only the numbers are saved.
    if (skill != d.end()) {
        z.skills.push_back(skill->second.asInt());
        applyZombieSkill(z, z.skills.back());
    } else if (skills != d.end() && skills->second.getType() == gx::Value::Type::VECTOR &&
               !skills->second.asValueVector().empty()) {
        for (const gx::Value& s : skills->second.asValueVector()) {
            z.skills.push_back(s.asInt());
            applyZombieSkill(z, z.skills.back());
        }
    } else {
        // With no saved skill, a quality 4 zombie draws a random one now and a quality 5 super
        // kind gets its fixed pair. Qualities 1 to 3 stay without.
        assignQualitySkills(z);
    }
}

gx::ValueVector GameData::zombieCollectionArray() {
    // Makes sure the object exists before the loop. If it exists but is empty, the load returns at
    // once and the result is an empty array.
    if (!_zombies || _zombies->zombies.empty()) loadZombieCollection();
    gx::ValueVector array;
    for (const auto& z : _zombies->zombies) {
        gx::ValueVector skills;
        for (int s : z->skills) skills.push_back(gx::Value(s));
        // Must stay at ten values in the order parseStoredZombie expects, because a string with
        // any other number of parts is ignored there.
        const std::string properties =
            gx::StringUtils::format("%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", z->type, z->power, z->strength, z->intelligence,
                                    z->agile, z->master, z->quality, z->level, z->job, z->exp);
        array.push_back(gx::Value(gx::ValueMap{{"properties", gx::Value(properties)}, {"skills", gx::Value(skills)}}));
    }
    return array;
}

bool GameData::saveZombieCollection() {
    gx::ValueMap dict;
    // The same key names the save and the entry inside it, which is how loadZombieCollection finds
    // the array again.
    dict[kZombieKey] = gx::Value(zombieCollectionArray());
    return qm::SaveLoadWrapper::saveDictionary(dict, kZombieKey);
}

void GameData::assignZombieNumber(StoredZombiesDataObject& zombie) {
    // The counter only goes up, so zombies numbered in this session differ even after some have
    // been removed.
    zombie.number = ++_zombieCounter;
}

// Returns the first match in collection order, or null; the object is shared with the collection,
// so changes to it stick.
std::shared_ptr<StoredZombiesDataObject> GameData::findZombieOfKind(int kind) {
    loadZombieCollection();
    for (const auto& z : _zombies->zombies)
        if (z->type == kind) return z;
    return nullptr;
}

int GameData::countZombiesOfKind(int kind) {
    loadZombieCollection();
    return static_cast<int>(std::count_if(_zombies->zombies.begin(), _zombies->zombies.end(),
                                          [kind](const auto& z) { return z->type == kind; }));
}

void GameData::setZombieCollection(const ZombieList& zombies) {
    // Loading first guarantees an object to assign into, and a later load will not overwrite the
    // new list.
    loadZombieCollection();
    _zombies->zombies = zombies;
    noteSaveFailure(saveZombieCollection(), "zombies");
}

// Adds the zombie only if the collection has none of its kind. Null and kinds whose ordinary
// number is 0 are ignored.
void GameData::addFirstZombieOfKind(const std::shared_ptr<StoredZombiesDataObject>& zombie) {
    loadZombieCollection();
    if (!zombie || ordinaryZombieNumber(zombie->type) == 0) return;
    if (const auto existing = findZombieOfKind(zombie->type)) {
        // No save follows, because count is not among the saved values.
        existing->count = 1;
        return;
    }
    _zombies->zombies.push_back(zombie);
    noteSaveFailure(saveZombieCollection(), "zombies");
}

namespace {
void countCatch(GameDataForGeneralInfo& info) {
    // Saturating, so a full counter stays at its maximum instead of wrapping round.
    info.zombiesCaught = QMUtils::saturatingAdd(info.zombiesCaught, 1);
    info.zombiesCaughtLifetime = QMUtils::saturatingAdd(info.zombiesCaughtLifetime, 1);
}
} // namespace

// Draws count random zombies and returns those created, possibly fewer than asked if no kind is
// unlocked. The whole call counts as one catch.
GameData::ZombieList GameData::summonZombies(int count) {
    if (count <= 0) return {};
    loadZombieCollection();
    countCatch(*getGeneralInfo());
    noteSaveFailure(saveGeneralInfo(), "general info");
    int guaranteed = 0;
    // From ten draws on, one random draw is sure to give quality 4: with count 10 and a fraction
    // of 0.37 it is 1 + 3 = draw 4. Draws are numbered from 1, so the initial 0 matches none.
    if (count >= 10) guaranteed = 1 + static_cast<int>(count * randomFraction());
    ZombieList made;
    for (int draw = 1; draw <= count; ++draw)
        if (auto z = createSummonedZombie(draw == guaranteed)) made.push_back(z);
    noteSaveFailure(saveZombieCollection(), "zombies");
    return made;
}

// A fixed index makes each zombie the same kind, while -1 lets each draw its own from the tier.
GameData::ZombieList GameData::summonZombiesFromList(int count, int level, int quality, int index, int tier) {
    if (count <= 0) return {};
    loadZombieCollection();
    countCatch(*getGeneralInfo());
    noteSaveFailure(saveGeneralInfo(), "general info");
    ZombieList made;
    for (int i = 0; i < count; ++i)
        if (auto z = createZombieFromTier(level, quality, index, tier)) made.push_back(z);
    noteSaveFailure(saveZombieCollection(), "zombies");
    return made;
}

namespace {
std::shared_ptr<StoredZombiesDataObject> newZombie(int kind) {
    auto z = std::make_shared<StoredZombiesDataObject>();
    z->type = kind;
    return z;
}
} // namespace

// Adds zombies of one kind with rolled values and returns the quality and level of the last one,
// or a pair of zeros when count is not positive.
std::pair<int, int> GameData::addZombiesToCollection(int kind, int count) {
    if (count <= 0) return {0, 0};
    loadZombieCollection();
    countCatch(*getGeneralInfo());
    noteSaveFailure(saveGeneralInfo(), "general info");
    std::pair<int, int> last{0, 0};
    for (int i = 0; i < count; ++i) {
        auto z = newZombie(kind);
        assignZombieNumber(*z);
        // Quality and level must be set before the stats, which are looked up by both, and the
        // quality before the skills.
        rollZombieQuality(*z);
        rollZombieLevel(*z);
        rollZombieStats(*z);
        assignQualitySkills(*z);
        _zombies->zombies.push_back(z);
        last = {z->quality, z->level};
    }
    gx::ValueMap& store = QMNSUD::getInstance();
    QMNSUD::setInteger(store, "zombies", QMUtils::saturatingAdd(QMNSUD::getInteger(store, "zombies"), 1));
    noteSaveFailure(saveZombieCollection(), "zombies");
    return last;
}

// Takes finished zombies as they are, with no new rolls and no new number. Here each accepted
// zombie counts as a catch of its own, unlike in the batch methods.
void GameData::addStoredZombiesToCollection(const ZombieList& zombies) {
    loadZombieCollection();
    const int playerLevel = getPlayerLevel();
    for (const auto& z : zombies) {
        // Leaves out null entries and kinds the player's level has not unlocked.
        if (!z || zombieUnlockLevel(z->type) > playerLevel) continue;
        countCatch(*getGeneralInfo());
        noteSaveFailure(saveGeneralInfo(), "general info");
        _zombies->zombies.push_back(z);
    }
    gx::ValueMap& store = QMNSUD::getInstance();
    QMNSUD::setInteger(
        store, "zombies",
        QMUtils::saturatingAdd(QMNSUD::getInteger(store, "zombies"), static_cast<int64_t>(zombies.size())));
    noteSaveFailure(saveZombieCollection(), "zombies");
}

// Quality and level are given by the caller, so only the stats and a possible skill are random.
void GameData::addZombiesWithLevel(int kind, int quality, int level, int count) {
    if (count <= 0) return;
    loadZombieCollection();
    countCatch(*getGeneralInfo());
    noteSaveFailure(saveGeneralInfo(), "general info");
    for (int i = 0; i < count; ++i) {
        auto z = newZombie(kind);
        assignZombieNumber(*z);
        z->quality = quality;
        z->level = clampLevel(level);
        rollZombieStats(*z);
        assignQualitySkills(*z);
        _zombies->zombies.push_back(z);
    }
    noteSaveFailure(saveZombieCollection(), "zombies");
}

// Between addZombiesToCollection and addZombiesWithLevel: the quality is given, the level rolled
// from the player's level.
void GameData::addZombiesOfKind(int kind, int quality, int count) {
    if (count <= 0) return;
    loadZombieCollection();
    countCatch(*getGeneralInfo());
    noteSaveFailure(saveGeneralInfo(), "general info");
    for (int i = 0; i < count; ++i) {
        auto z = newZombie(kind);
        assignZombieNumber(*z);
        z->quality = quality;
        rollZombieLevel(*z);
        rollZombieStats(*z);
        assignQualitySkills(*z);
        _zombies->zombies.push_back(z);
    }
    noteSaveFailure(saveZombieCollection(), "zombies");
}

void GameData::addSuperZombies(int kind, int count) {
    // Other kinds are turned away before anything is counted or saved. deliverPendingSuperZombies
    // relies on a count of 0 doing nothing here.
    if (kind < 2001 || kind > 2004 || count <= 0) return;
    loadZombieCollection();
    countCatch(*getGeneralInfo());
    noteSaveFailure(saveGeneralInfo(), "general info");
    for (int i = 0; i < count; ++i) {
        auto z = newZombie(kind);
        assignZombieNumber(*z);
        // assignQualitySkills hands out the two fixed skills only at quality 5, so any other value
        // would leave the zombie without them.
        z->quality = 5;
        z->level = 1;
        rollZombieStats(*z);
        assignQualitySkills(*z);
        _zombies->zombies.push_back(z);
    }
    noteSaveFailure(saveZombieCollection(), "zombies");
}

void GameData::rollZombieQuality(StoredZombiesDataObject& z) {
    // One in ten gets quality 2; higher qualities do not come from this roll.
    z.quality = randomFraction() < 0.1 ? 2 : 1;
}

// Higher levels open up with the player's level: only 1 below 19, then 80/20 percent for levels 1
// and 2 up to 32, 60/30/10 for 1 to 3 up to 46, and 40/30/20/10 for 1 to 4 beyond.
void GameData::rollZombieLevel(StoredZombiesDataObject& z) {
    const int p = getPlayerLevel();
    const double r = randomFraction();
    if (p < 19)
        z.level = 1;
    else if (p <= 32)
        z.level = r <= 0.8 ? 1 : 2;
    else if (p <= 46)
        z.level = r <= 0.6 ? 1 : r <= 0.9 ? 2 : 3;
    else
        z.level = r <= 0.4 ? 1 : r <= 0.7 ? 2 : r <= 0.9 ? 3 : 4;
}

void GameData::rollCaughtZombieQuality(StoredZombiesDataObject& z) {
    const double b = getAccessoryZombieQualityBonus();
    const double r = randomFraction();
    // The bonus lowers both limits alike, so it moves chance from quality 1 to 3 while 2 keeps its
    // 24%. Without a bonus the split is 75/24/1, with 0.1 it is 65/24/11.
    z.quality = r < 0.75 - b ? 1 : r < 0.99 - b ? 2 : 3;
}

void GameData::rollCaughtZombieLevel(StoredZombiesDataObject& z) {
    const double r = randomFraction();
    // Levels 1, 2 and 3 come up in 75, 20 and 5 percent of cases, whatever the player's level.
    z.level = r < 0.75 ? 1 : r < 0.95 ? 2 : 3;
}

// Weighted draw from _bossHuntKinds, whose order sets the chances: the earlier entries are at
// least as likely as the later ones. Returns 0 when the list is empty.
int GameData::pickBossHuntZombieKind() {
    const size_t n = _bossHuntKinds.size();
    if (n == 0) return 0;
    static const double kWeights[5][5] = {
        {1.0}, {0.5, 0.5}, {0.34, 0.33, 0.33}, {0.3, 0.3, 0.3, 0.1}, {0.3, 0.3, 0.3, 0.05, 0.05}};
    // The row is chosen by the number of kinds, at most five, which keeps the index i within both
    // the table and the list.
    const size_t row = std::min<size_t>(n, 5) - 1;
    const double r = randomFraction();
    double cumulative = 0.0;
    for (size_t i = 0; i <= row; ++i) {
        // With four kinds the sums run 0.3, 0.6, 0.9, 1.0, so r = 0.95 picks the fourth.
        cumulative += kWeights[row][i];
        if (r < cumulative) return _bossHuntKinds[i];
    }
    // Rounding left r above the sum: the last weighted kind.
    return _bossHuntKinds[row];
}
