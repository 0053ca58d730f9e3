/*
 * Creates zombies for the player's collection, levels them up by feeding, and returns sorted or
 * filtered views of the list. A new zombie gets its number, quality, level and type first, then
 * goes through rollZombieStats and assignQualitySkills, which read those fields. The finished
 * object is appended to _zombies, which loadZombieCollection must have set up beforehand. Sorted
 * lists hold pointers to the same zombies as the collection, so a change made through one shows in
 * the other. createSummonedZombie and createZombieFromTier leave saving to summonZombies and
 * summonZombiesFromList, which write once after the whole batch.
 */
#include "game/data/save/GameState.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/catalogues/zombies/ZombieIds.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

using Zombie = StoredZombiesDataObject;
using ZombiePtr = std::shared_ptr<StoredZombiesDataObject>;

// Base experience a food zombie is worth, indexed by its level minus 1; foodShare adds part of its
// own experience on top.
const float kFeedValue[10] = {10, 26, 104, 338, 923, 2385, 5310, 11160, 22860, 46260};
// Experience needed to leave a level, indexed by level minus 1. The levelling loops stop at level
// 10, so only zombieExperienceToNextLevel reads the last entry.
const float kExperienceToNext[10] = {40, 120, 360, 900, 2250, 4500, 9000, 18000, 36000, 40000};

// Fixed data of a super kind: its starting stats in the index order of stat(), its two skill
// numbers, and the stat that grows by 2 instead of 1 per level.
struct SuperKind {
    int stats[5];
    int skills[2];
    int growStat;
};
// Indexed by kind minus 2001, so the row order must follow the kind numbers. Rows 2 and 3 hold
// skills 16/20 and 15/19 because plant 2 is the laboratory and plant 3 water, while the skill
// numbers run the other way round.
const SuperKind kSuperKinds[4] = {{{2, 1, 1, 1, 1}, {13, 17}, 0},
                                  {{1, 2, 1, 1, 1}, {14, 18}, 1},
                                  {{1, 1, 2, 1, 1}, {16, 20}, 2},
                                  {{1, 1, 1, 2, 1}, {15, 19}, 3}};

// Guards each kSuperKinds lookup in this file that indexes by a zombie's type; the range has to
// match the number of rows in that table.
bool isSuper(int kind) {
    return kind >= 2001 && kind <= 2004;
}

// a + floor((b - a + 1) * rand() / 2^31).
int uniformBetween(int a, int b) {
    // Equal bounds return without using up a random draw. Otherwise both ends can come up: for 2
    // and 4 a fraction of 0.5 gives 2 + floor(1.5) = 3.
    if (a == b) return a;
    return a + static_cast<int>(std::floor((b - a + 1) * GameData::randomFraction()));
}

// Picks an index from 0 to n - 1. n must not be 0, since it is the divisor; callers return early
// on an empty list.
int gameDataZombieCreationUniformIndex(size_t n) {
    return static_cast<int>(std::abs(GameData::randomInt()) % static_cast<int>(n));
}

// Gives out n points one at a time, a stat taking one while it is below the
// level; stops early when every stat has reached the level.
void distributePoints(Zombie& z, int n) {
    while (n > 0) {
        // Tells a pass in which each coin toss failed, which is worth repeating, from one in which
        // no stat has room left. Without it the loop would never end once all stats are at the
        // level.
        bool canTake = false;
        for (int s = 0; s < 5 && n > 0; ++s) {
            if (z.stat(s) >= z.level) continue;
            canTake = true;
            if (static_cast<float>(GameData::randomFraction()) <= 0.5f) {
                ++z.stat(s);
                --n;
            }
        }
        // Points still left at this point are dropped. With five stats at 1 and level 3, for
        // instance, at most 10 points can be placed, even if n was 12.
        if (!canTake) break;
    }
}

// Plant numbers follow the stat order used by plantKey: 0 power, 1 smelting, 2 laboratory,
// anything else water.
float plantEfficiency(const Zombie& z, int plant) {
    switch (plant) {
    case 0:
        return z.powerEfficiencyBonus;
    case 1:
        return z.smeltingEfficiencyBonus;
    case 2:
        return z.laboratoryEfficiencyBonus;
    default:
        return z.waterEfficiencyBonus;
    }
}

// Maps an arsenal row to the bonus that helps it. Rows 0 to 6 name the seven bonuses once, rows 7
// to 12 repeat the first six and rows 13 to 16 the first four. An unknown row counts as no bonus,
// so ranking then rests on the other terms of arsenalKey.
float arsenalBonus(const Zombie& z, int row) {
    switch (row) {
    case 0:
    case 7:
    case 13:
        return z.netAmmoBonus;
    case 1:
    case 8:
    case 14:
        return z.tranquilizerAmmoBonus;
    case 2:
    case 9:
    case 15:
        return z.tranquilizerBaitBonus;
    case 3:
    case 10:
    case 16:
        return z.trapBonus;
    case 4:
    case 11:
        return z.superBaitBonus;
    case 5:
    case 12:
        return z.teslaAmmoBonus;
    case 6:
        return z.flyingTrapBonus;
    default:
        return 0.0f;
    }
}

// Sort key as one weighted sum: strength 5, quality 2, bonus 0.1, level 3 and type 101 for plant 0
// give 50000 + 2000 + 10 + 30 - 101 = 51939. A bonus of 0.1 weighs as much as one level, and the
// type is subtracted whole, so a gap of 20 between types cancels two levels. It takes a non-const
// zombie because stat() returns a writable reference.
float plantKey(Zombie& z, int plant) {
    return 10000.0f * z.stat(plant) + 1000.0f * z.quality + 100.0f * plantEfficiency(z, plant) + 10.0f * z.level -
           static_cast<float>(z.type);
}

// Same weighting as plantKey, but master is the leading stat for each row and only the bonus term
// depends on the row. Ammo and trap bonuses come in steps of 1, so one skill is worth 100 points
// here, against 10 or 20 for a plant skill.
float arsenalKey(const Zombie& z, int row) {
    return 10000.0f * z.master + 1000.0f * z.quality + 100.0f * arsenalBonus(z, row) + 10.0f * z.level -
           static_cast<float>(z.type);
}

// Filters without reordering, so the result keeps the sort order of its input.
GameData::ZombieList keepKinds(const GameData::ZombieList& sorted, const std::vector<int>& kinds) {
    GameData::ZombieList kept;
    for (const auto& z : sorted)
        if (std::find(kinds.begin(), kinds.end(), z->type) != kinds.end()) kept.push_back(z);
    return kept;
}

} // namespace

// Theme 7 stands for the five ordinary themes together. Super kinds are not in those lists, so
// random creation does not draw them from here.
GameData::ProductInfoList GameData::getAllUnlockedProductInfos() {
    const int level = getPlayerLevel();
    ProductInfoList unlocked;
    for (const auto& info : getProductInfosForTheme(7))
        if (zombieUnlockLevel(info->zombieId) <= level) unlocked.push_back(info);
    return unlocked;
}

GameData::ProductInfoList GameData::getUnlockedProductInfosOfTier(int tier) {
    // Inclusive unlock level bounds of tiers 1 to 4, without gaps between them.
    static const int kBounds[4][2] = {{0, 17}, {18, 31}, {32, 45}, {46, 67}};
    ProductInfoList list;
    for (const auto& info : getAllUnlockedProductInfos()) {
        const int unlock = zombieUnlockLevel(info->zombieId);
        // A tier outside 1 to 4 switches the filter off. The list has already been cut to the
        // player's level, so a tier can be empty: at level 20, tier 3 starts at 32 and yields
        // nothing.
        if (tier < 1 || tier > 4 || (unlock >= kBounds[tier - 1][0] && unlock <= kBounds[tier - 1][1]))
            list.push_back(info);
    }
    return list;
}

// Rolls quality, level and kind at random, then stats and skills. Returns null when no kind is
// unlocked yet; guaranteed skips the quality roll and gives 4.
std::shared_ptr<StoredZombiesDataObject> GameData::createSummonedZombie(bool guaranteed) {
    loadZombieCollection();
    auto z = std::make_shared<Zombie>();
    assignZombieNumber(*z);
    if (guaranteed) {
        z->quality = 4;
    } else {
        const int d = gameDataZombieCreationUniformIndex(100);
        // d runs from 0 to 99, so the chances are 1% for quality 4, 5% for 3, 24% for 2 and 70%
        // for 1.
        z->quality = d == 0 ? 4 : d <= 5 ? 3 : d <= 29 ? 2 : 1;
    }
    const int d = gameDataZombieCreationUniformIndex(100);
    // Chances for levels 1 to 5 are 30, 40, 20, 5 and 5 percent; d = 72, for example, gives level
    // 3.
    z->level = d <= 29 ? 1 : d <= 69 ? 2 : d <= 89 ? 3 : d <= 94 ? 4 : 5;
    const ProductInfoList kinds = getAllUnlockedProductInfos();
    if (kinds.empty()) return nullptr;
    z->type = kinds[kinds.size() == 1 ? 0 : gameDataZombieCreationUniformIndex(kinds.size())]->zombieId;
    // While this flag is set, the rolled values are replaced, even the guaranteed quality. It must
    // happen before the stats are rolled, since those depend on quality and level.
    if (QMNSUD::getBool(QMNSUD::getInstance(), "LEVEL_7_TUTORIALS_START_2")) {
        z->quality = 3;
        z->level = 1;
        z->type = kinds.front()->zombieId;
    }
    rollZombieStats(*z);
    assignQualitySkills(*z);
    _zombies->zombies.push_back(z);
    return z;
}

// Like createSummonedZombie, but with the level and quality chosen by the caller. The level is
// clamped to 1..10; the quality is taken as given, and one without a table row gets no stat
// points.
std::shared_ptr<StoredZombiesDataObject> GameData::createZombie(int level, int quality) {
    loadZombieCollection();
    const ProductInfoList kinds = getAllUnlockedProductInfos();
    if (kinds.empty()) return nullptr;
    auto z = std::make_shared<Zombie>();
    assignZombieNumber(*z);
    z->quality = quality;
    z->level = std::clamp(level, 1, 10);
    z->type = kinds[kinds.size() == 1 ? 0 : gameDataZombieCreationUniformIndex(kinds.size())]->zombieId;
    rollZombieStats(*z);
    assignQualitySkills(*z);
    _zombies->zombies.push_back(z);
    return z;
}

// index selects a kind by its position in the tier's unlocked list, and -1 picks one at random.
// The position depends on the player's level and on the order in zombieKindsForTheme.
std::shared_ptr<StoredZombiesDataObject> GameData::createZombieFromTier(int level, int quality, int index, int tier) {
    loadZombieCollection();
    const ProductInfoList kinds = getUnlockedProductInfosOfTier(tier);
    // An empty tier or an index outside it gives no zombie.
    if (kinds.empty() || index < -1 || index >= static_cast<int>(kinds.size())) return nullptr;
    auto z = std::make_shared<Zombie>();
    assignZombieNumber(*z);
    z->quality = quality;
    z->level = std::clamp(level, 1, 10);
    z->type = kinds[index == -1 ? gameDataZombieCreationUniformIndex(kinds.size()) : index]->zombieId;
    rollZombieStats(*z);
    assignQualitySkills(*z);
    _zombies->zombies.push_back(z);
    return z;
}

// Super kinds have their stats set outright. For others the rolled points are added to the stats
// already there, so calling it again on the same zombie would add a second helping.
void GameData::rollZombieStats(StoredZombiesDataObject& z) {
    if (isSuper(z.type)) {
        const SuperKind& s = kSuperKinds[z.type - 2001];
        for (int i = 0; i < 5; ++i) z.stat(i) = s.stats[i];
        return;
    }
    // No table row (a quality outside 1..4 or a level outside 1..11): no points.
    if (z.quality < 1 || z.quality > 4 || z.level < 1 || z.level > 11) return;
    const Range range = rangeTableA()[z.level - 1][z.quality - 1];
    distributePoints(z, uniformBetween(range.first, range.second));
}

// Only quality 5 super kinds and quality 4 zombies receive skills; lower qualities keep the list
// they have. Clearing the list does not take back bonuses already applied, so this belongs on a
// fresh zombie and should run once.
void GameData::assignQualitySkills(StoredZombiesDataObject& z) {
    if (z.quality == 5) {
        z.skills.clear();
        if (!isSuper(z.type)) return;
        for (int skill : kSuperKinds[z.type - 2001].skills) {
            z.skills.push_back(skill);
            applyZombieSkill(z, skill);
        }
    } else if (z.quality == 4) {
        z.skills.clear();
        // One of the twelve ordinary skills, 1 to 12; numbers 13 to 20 are reached only through
        // kSuperKinds or a saved list.
        z.skills.push_back(gameDataZombieCreationUniformIndex(12) + 1);
        applyZombieSkill(z, z.skills.back());
    }
}

// Adds a skill's effect to the bonus fields without recording the number, so callers also push it
// into skills. Effects add up when a skill is applied twice. Skills 13 to 16 double the efficiency
// gain of 1 to 4, and an unknown number changes nothing.
void GameData::applyZombieSkill(StoredZombiesDataObject& z, int skill) {
    switch (skill) {
    case 1:
        z.powerEfficiencyBonus += 0.1f;
        break;
    case 2:
        z.smeltingEfficiencyBonus += 0.1f;
        break;
    case 3:
        z.waterEfficiencyBonus += 0.1f;
        break;
    case 4:
        z.laboratoryEfficiencyBonus += 0.1f;
        break;
    case 5:
        z.timeReductionBonus += 0.05f;
        break;
    case 6:
        z.netAmmoBonus += 1.0f;
        break;
    case 7:
        z.tranquilizerAmmoBonus += 1.0f;
        break;
    case 8:
        z.tranquilizerBaitBonus += 1.0f;
        break;
    case 9:
        z.trapBonus += 1.0f;
        break;
    case 10:
        z.superBaitBonus += 1.0f;
        break;
    case 11:
        z.teslaAmmoBonus += 1.0f;
        break;
    case 12:
        z.flyingTrapBonus += 1.0f;
        break;
    case 13:
        z.powerEfficiencyBonus += 0.2f;
        break;
    case 14:
        z.smeltingEfficiencyBonus += 0.2f;
        break;
    case 15:
        z.waterEfficiencyBonus += 0.2f;
        break;
    case 16:
        z.laboratoryEfficiencyBonus += 0.2f;
        break;
    case 17:
        z.powerTimeReduction += 0.15f;
        break;
    case 18:
        z.smeltingTimeReduction += 0.15f;
        break;
    case 19:
        z.waterTimeReduction += 0.15f;
        break;
    case 20:
        z.laboratoryTimeReduction += 0.15f;
        break;
    default:
        break;
    }
}

int GameData::zombieExperienceToNextLevel(int level) {
    // Levels outside 1 to 10 give 0, so callers need no range check of their own.
    return level >= 1 && level <= 10 ? static_cast<int>(kExperienceToNext[level - 1]) : 0;
}

namespace {
// A level 3 food with 100 experience gives 65 + 104 = 169, or 253.5 when its type matches the
// target's. A null target only loses that 1.5 factor, but food itself must not be null.
float foodShare(const ZombiePtr& target, const ZombiePtr& food) {
    const int level = std::clamp(food->level, 1, 10);
    float share = 0.65f * static_cast<float>(food->exp) + kFeedValue[level - 1];
    if (target && food->type == target->type) share *= 1.5f;
    return share;
}
} // namespace

// Turns the foods into experience, raises the target's level and stats, then removes the foods
// from the collection. A null target leaves everything untouched, foods included.
void GameData::feedZombie(const std::shared_ptr<StoredZombiesDataObject>& target, const ZombieList& foods) {
    if (!target) return;
    loadZombieCollection();
    float x = static_cast<float>(target->exp);
    for (const auto& food : foods) x += foodShare(target, food);
    const int oldLevel = std::clamp(target->level, 1, 10);
    target->level = oldLevel;
    // Each level reached uses up its cost: level 1 with 169 experience pays 40, then 120, and ends
    // at level 3 with 9 left.
    while (target->level <= 9 && x >= kExperienceToNext[target->level - 1]) {
        x -= kExperienceToNext[target->level - 1];
        ++target->level;
    }
    // A zombie at the top level keeps no experience; whatever is left over is dropped.
    target->exp = target->level == 10 ? 0 : static_cast<int>(x);
    const int gained = target->level - oldLevel;
    if (isSuper(target->type)) {
        const int grow = kSuperKinds[target->type - 2001].growStat;
        // Super kinds grow by fixed steps with no cap at the level. Kind 2001 going from level 1
        // to 3 has strength 2 + 4 = 6 and the other stats 1 + 2 = 3.
        for (int g = 0; g < gained; ++g)
            for (int s = 0; s < 5; ++s) target->stat(s) += s == grow ? 2 : 1;
    } else if (gained > 0 && target->quality >= 1 && target->quality <= 4) {
        const Range range = rangeTableB()[target->quality - 1];
        int n = 0;
        // Each gained level gets its own roll. The points are handed out after the level has been
        // raised, so the new level is the cap in distributePoints.
        for (int g = 0; g < gained; ++g) n += uniformBetween(range.first, range.second);
        distributePoints(*target, n);
    }
    auto& list = _zombies->zombies;
    for (const auto& food : foods) {
        // Matches by pointer, so foods must be the very objects from the collection; one that is
        // not found is skipped here although its experience has counted.
        const auto it = std::find(list.begin(), list.end(), food);
        if (it != list.end()) list.erase(it);
    }
    // A stronger worker changes its plant's output.
    if (target->job >= 0 && target->job <= 4) recomputeFactory(target->job, true);
}

// Preview of what the foods are worth, without the target's own experience. Pass the result to
// levelsGainedWithExperience, which adds that itself.
int GameData::feedExperience(const std::shared_ptr<StoredZombiesDataObject>& target, const ZombieList& foods) {
    float x = 0.0f;
    for (const auto& food : foods) x += foodShare(target, food);
    return static_cast<int>(x);
}

// Runs the same loop as feedZombie on local copies, so the target stays unchanged. Level costs are
// whole numbers, so the fraction cut off by feedExperience cannot decide a level.
int GameData::levelsGainedWithExperience(const std::shared_ptr<StoredZombiesDataObject>& target, int experience) {
    if (!target) return 0;
    float x = static_cast<float>(experience) + static_cast<float>(target->exp);
    int level = std::clamp(target->level, 1, 10);
    int gained = 0;
    while (level <= 9 && x >= kExperienceToNext[level - 1]) {
        x -= kExperienceToNext[level - 1];
        ++level;
        ++gained;
    }
    return gained;
}

// Numbers are handed out anew when the collection is loaded and are not written to the save, so
// one is valid only for the current load. Returns false if no zombie carries it.
bool GameData::removeZombieByNumber(int number) {
    loadZombieCollection();
    auto& list = _zombies->zombies;
    const auto it = std::find_if(list.begin(), list.end(), [number](const auto& z) { return z->number == number; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Returns a copy of the list, which callers may reorder or shorten without touching the
// collection.
GameData::ZombieList GameData::getZombieCollection() {
    loadZombieCollection();
    return _zombies->zombies;
}

namespace {
GameData::ZombieList sorted(GameData::ZombieList list,
                            const std::function<bool(const ZombiePtr&, const ZombiePtr&)>& less) {
    // Stable, so zombies that compare equal stay in collection order and a list does not shuffle
    // between calls.
    std::stable_sort(list.begin(), list.end(), less);
    return list;
}
} // namespace

GameData::ZombieList GameData::getZombiesByLevelDescending() {
    return sorted(getZombieCollection(), [](const ZombiePtr& a, const ZombiePtr& b) {
        if (a->level != b->level) return a->level > b->level;
        if (a->quality != b->quality) return a->quality > b->quality;
        // Type ascends in both level orders, so the ascending list is not simply this one
        // reversed.
        return a->type < b->type;
    });
}

GameData::ZombieList GameData::getZombiesByLevelAscending() {
    return sorted(getZombieCollection(), [](const ZombiePtr& a, const ZombiePtr& b) {
        if (a->level != b->level) return a->level < b->level;
        if (a->quality != b->quality) return a->quality < b->quality;
        return a->type < b->type;
    });
}

GameData::ZombieList GameData::getZombiesByQualityDescending() {
    return sorted(getZombieCollection(), [](const ZombiePtr& a, const ZombiePtr& b) {
        if (a->quality != b->quality) return a->quality > b->quality;
        if (a->level != b->level) return a->level > b->level;
        return a->type < b->type;
    });
}

GameData::ZombieList GameData::getZombiesByQualityAscending() {
    return sorted(getZombieCollection(), [](const ZombiePtr& a, const ZombiePtr& b) {
        if (a->quality != b->quality) return a->quality < b->quality;
        // Type comes before level here, unlike in the descending version.
        if (a->type != b->type) return a->type < b->type;
        return a->level < b->level;
    });
}

GameData::ZombieList GameData::getZombiesForPlant(int plant, bool ascending) {
    // Clamped to the four plants, so plantKey never ranks by stat 4, which is master.
    const int p = std::clamp(plant, 0, 3);
    return sorted(getZombieCollection(), [p, ascending](const ZombiePtr& a, const ZombiePtr& b) {
        const float ka = plantKey(*a, p);
        const float kb = plantKey(*b, p);
        return ascending ? ka < kb : ka > kb;
    });
}

GameData::ZombieList GameData::getZombiesForArsenal(int row, bool ascending) {
    return sorted(getZombieCollection(), [row, ascending](const ZombiePtr& a, const ZombiePtr& b) {
        const float ka = arsenalKey(*a, row);
        const float kb = arsenalKey(*b, row);
        return ascending ? ka < kb : ka > kb;
    });
}

// Zombies of the given kind lead. Within each group higher levels come first, but among equal
// levels the lower quality does, which lets pickFoodZombies use up lesser ones first.
GameData::ZombieList GameData::getZombiesWithKindFirst(int kind) {
    return sorted(getZombieCollection(), [kind](const ZombiePtr& a, const ZombiePtr& b) {
        const bool fa = a->type == kind;
        const bool fb = b->type == kind;
        if (fa != fb) return fa;
        if (a->level != b->level) return a->level > b->level;
        if (a->quality != b->quality) return a->quality < b->quality;
        return a->type < b->type;
    });
}

GameData::ZombieList GameData::getZombiesOfKindsByLevel(const std::vector<int>& kinds, bool ascending) {
    return keepKinds(ascending ? getZombiesByLevelAscending() : getZombiesByLevelDescending(), kinds);
}

GameData::ZombieList GameData::getZombiesOfKindsByQuality(const std::vector<int>& kinds, bool ascending) {
    return keepKinds(ascending ? getZombiesByQualityAscending() : getZombiesByQualityDescending(), kinds);
}

GameData::ZombieList GameData::getZombiesOfKindsForPlant(const std::vector<int>& kinds, int plant, bool ascending) {
    return keepKinds(getZombiesForPlant(plant, ascending), kinds);
}

GameData::ZombieList GameData::getZombiesOfKindsForArsenal(const std::vector<int>& kinds, int row, bool ascending) {
    return keepKinds(getZombiesForArsenal(row, ascending), kinds);
}

// Suggests up to ten foods for the target, with the given kind in front because matching types
// feed for more. Quality 3 and above is never offered, and neither is a zombie whose job is other
// than -1 or 11.
GameData::ZombieList GameData::pickFoodZombies(int kind, const std::shared_ptr<StoredZombiesDataObject>& target) {
    ZombieList food;
    for (const auto& z : getZombiesWithKindFirst(kind)) {
        if (food.size() >= 10) break;
        if (z == target) continue;
        if ((z->job == -1 || z->job == 11) && z->quality <= 2) food.push_back(z);
    }
    return food;
}

int GameData::getUpgradeTargetKind() {
    // The first flagged zombie in collection order decides; 0 means none is flagged.
    for (const auto& z : getZombieCollection())
        if (z->upgradeTarget) return z->type;
    return 0;
}

void GameData::deliverPendingSuperZombies() {
    for (int kind = 2001; kind <= 2004; ++kind) {
        const auto& pending = getGeneralInfo()->pendingSuperZombies;
        const auto it = pending.find(kind);
        // Copied out of the map before the calls below, so both get the same count.
        // addSuperZombies ignores 0.
        const int c = it == pending.end() ? 0 : it->second;
        // Adding comes first and tries to save the collection, so the zombies are in place before
        // the pending count goes down.
        addSuperZombies(kind, c);
        removePendingSuperZombies(kind, c);
    }
}

int GameData::chooseSuperZombiePiece() {
    if (!GameState::getInstance()->bossRun) return -1;
    const int favourite = getMiscData()->superZombieKind;
    std::vector<int> candidates;
    // Weighted draw by repetition: the favourite is entered once and the other three kinds three
    // times each, 10 entries in all, so 10% against 30% each. A favourite outside 2001 to 2004
    // leaves four equal chances. Subtracting 1996 maps the kinds to results 5 to 8.
    for (int kind = 2001; kind <= 2004; ++kind)
        for (int i = 0; i < (kind == favourite ? 1 : 3); ++i) candidates.push_back(kind - 1996);
    return candidates[gameDataZombieCreationUniformIndex(candidates.size())];
}

// Health lost for a cause: 1 or 2, and 0 for an unknown one. Only cause 1 also looks at the
// current level.
int GameData::knockOutHealthLoss(int cause) {
    switch (cause) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 7:
    case 9:
        return 1;
    case 1: {
        const int n = GameState::getInstance()->currentLevel;
        // Inclusive level bands that cost 1; level 30 falls between two of them and costs 2.
        return (n >= 2 && n <= 24) || (n >= 34 && n <= 63) || (n >= 93 && n <= 122) ? 1 : 2;
    }
    case 5:
    case 6:
    case 8:
    case 10:
    case 11:
    case 12:
        return 2;
    default:
        return 0;
    }
}

// ---- kind lists

std::vector<int> GameData::zombieKindsForTheme(int theme) {
    // The order inside a row carries meaning: it passes through getProductInfosForTheme into the
    // unlocked lists, where the first entry and positions are used to pick a kind.
    static const std::vector<int> kThemes[5] = {{101, 121, 141, 160, 180},
                                                {200, 220, 240, 260, 280},
                                                {300, 340, 320, 360, 380},
                                                {400, 420, 440, 460, 480},
                                                {1000, 1020, 1040, 1060, 1080}};
    if (theme >= 0 && theme <= 4) return kThemes[theme];
    if (theme != 7) return {};
    // Theme 7 joins the five rows in order, 25 kinds in all. Other numbers outside 0 to 4 gave an
    // empty list above.
    std::vector<int> all;
    for (const auto& row : kThemes) all.insert(all.end(), row.begin(), row.end());
    return all;
}

GameData::ProductInfoList GameData::getProductInfosForTheme(int theme) {
    ProductInfoList list;
    for (int kind : zombieKindsForTheme(theme)) list.push_back(ZombieInfoForProducts::create(kind));
    return list;
}
