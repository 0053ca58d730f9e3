/*
 * Builds random zombie line-ups for an area, picks a boss, draws the number of wild animals and
 * rates difficulty. A line-up starts from the kinds unlocked at the player's level, gets a count
 * per kind, is shuffled and then passes through one shared step that hands out armour, skills and
 * evade behaviour. The running challenge is read to force or raise some counts, and the shared
 * step reports back what the line-up contains. Building a line-up therefore changes challenge
 * progress and is not a pure query.
 */
#include "game/core/shell/ShellServices.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/DebugVariables.h"
#include "game/catalogues/zombies/ZombieIds.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using Record = std::shared_ptr<ZombieInfoForGameplay>;

// Needs n above zero, as the remainder by zero is undefined; callers return early on an empty
// list.
int uniformIndex(size_t n) {
    return static_cast<int>(std::abs(GameData::randomInt()) % static_cast<int>(n));
}

template <class T>
void shuffle(std::vector<T>& list) {
    // Fisher-Yates with the game's draws (seeded once per run).
    for (size_t i = list.size(); i > 1; --i) std::swap(list[i - 1], list[uniformIndex(i)]);
}

int lineUpWholeBetween(int a, int b) {
    return static_cast<int>(randomIntBetween(a, b));
}

// Used for the counts in challenge type 7. The traits step goes by the record's isSmallZombie flag
// instead, so a new small kind has to be known in both places.
bool isSmall(int kind) {
    for (int k : {160, 260, 360, 460, 1060})
        if (k == kind) return true;
    return false;
}

bool isBig(int kind) {
    for (int k : {180, 280, 380, 480, 1080})
        if (k == kind) return true;
    return false;
}

} // namespace

GameData::ProductInfoList GameData::getUnlockedProductInfos(int area) {
    const int p = getPlayerLevel();
    ProductInfoList list;
    for (int kind : zombieKindsForTheme(area))
        if (zombieUnlockLevel(kind) <= p) list.push_back(ZombieInfoForProducts::create(kind));
    return list;
}

std::pair<int, int> GameData::zombieCountRangeForTheme(int area) {
    const int p = getPlayerLevel();
    auto at = [p](int kind) { return p >= zombieUnlockLevel(kind); };
    std::pair<int, int> r{4, 5};
    // The ladders test the widest range first and stop at the first match. In area 0, with 160
    // unlocked but not 180, the range is 5 to 8, even though 141 and 121 may be unlocked too.
    switch (area) {
    case 0:
        r = at(180)   ? std::make_pair(5, 9)
            : at(160) ? std::make_pair(5, 8)
            : at(141) ? std::make_pair(5, 7)
            : at(121) ? std::make_pair(5, 6)
                      : r;
        break;
    case 1:
        r = at(280)   ? std::make_pair(5, 10)
            : at(260) ? std::make_pair(5, 9)
            : at(240) ? std::make_pair(5, 7)
            : at(220) ? std::make_pair(5, 6)
                      : r;
        break;
    case 2:
        r = at(360) || at(380) ? std::make_pair(6, 10)
            : at(320)          ? std::make_pair(6, 9)
            : at(340)          ? std::make_pair(5, 6)
                               : r;
        break;
    case 3:
        r = at(460) || at(480) ? std::make_pair(6, 10)
            : at(440)          ? std::make_pair(6, 9)
            : at(420)          ? std::make_pair(5, 6)
                               : r;
        break;
    default:
        r = at(1060) || at(1080) ? std::make_pair(6, 10)
            : at(1040)           ? std::make_pair(6, 9)
            : at(1020)           ? std::make_pair(5, 6)
                                 : r;
        break;
    }
    const int bonus = getAccessoryZombieBonus();
    // One draw moves both ends, so the width stays the same: 5 to 8 with a draw of 1 becomes 6 to
    // 9.
    const int extra = bonus > 0 ? lineUpWholeBetween(0, bonus) : 0;
    return {r.first + extra, r.second + extra};
}

namespace {

// Behind on a small- or big-zombie challenge.
bool challengeBehind(const GameDataForChallengeItem& c) {
    // Expects one target after one or two levels, two after three and three from the fourth on.
    // Three levels with one target is behind; before the first level nobody is.
    const int l = c.levelsPlayed;
    const int o = c.targetsSpawned;
    return (l >= 4 && o < 3) || (l == 3 && o < 2) || ((l == 1 || l == 2) && o < 1);
}

// Armour, special skills and evade behaviour of a line-up, and what it
// offers reported to the running challenge.
void applyLineUpTraits(GameData& data, GameData::GameplayList& list, int area) {
    const int p = data.getPlayerLevel();
    // Upper limit on counted armour: 2 in areas 3 and 4, elsewhere 1 up to level 4, 2 at level 5
    // and 3 from level 6.
    const int cap = area == 3 || area == 4 ? 2 : p <= 4 ? 1 : p == 5 ? 2 : 3;
    const bool armourRun = data.runningChallengeMatches(4, 0);
    int minimum = 0;
    if (armourRun) {
        const auto c = data.getRunningChallenge();
        // The higher draw applies after the first level when fewer than two armoured targets per
        // level have come up: 3 levels with 5 targets is short of 6. The limit above is tested
        // first, so it wins over a larger minimum.
        minimum = c->levelsPlayed > 1 && c->targetsSpawned < 2 * c->levelsPlayed ? lineUpWholeBetween(2, 3)
                                                                                 : lineUpWholeBetween(1, 3);
    }
    int armour = 0;
    for (const auto& z : list) {
        if (z->isSmallZombie) data.addChallengeTargetsSpawned(1, 7, 0);
        if (z->isBigZombie) data.addChallengeTargetsSpawned(1, 8, 0);
        int skill = 0;
        switch (z->zombieId) {
        case 141:
            skill = p >= 9 ? (GameData::randomFraction() < 0.25 ? 2 : 3) : 2;
            break;
        case 220:
        case 320:
            skill = 8;
            break;
        case 240:
            skill = 4;
            break;
        case 340:
            skill = 5;
            break;
        case 440:
            skill = 6;
            break;
        case 1020:
            skill = 11;
            break;
        case 1040:
            skill = 10;
            break;
        default:
            break;
        }
        const int evade = area >= 0 && area <= 2 && p >= 9 && GameData::randomFraction() < 0.025 ? 1 : 0;
        int type = 0;
        if (armour < cap) {
            const double chance = area == 3 || area == 4 ? 0.3 : 0.25;
            // While the line-up is short of the minimum, armour no longer depends on the chance,
            // so the front of the list is served first. The order of the list therefore matters
            // here.
            if (GameData::randomFraction() < chance || armour < minimum) {
                switch (area) {
                case 1:
                    type = GameData::randomFraction() < 0.65 ? 3 : 4;
                    break;
                case 2:
                    type = GameData::randomFraction() < 0.65 ? 5 : 6;
                    break;
                case 3:
                    // Other kinds in this area keep type 0, which leaves the armour count and the
                    // limit untouched.
                    if (z->zombieId == 400 || z->zombieId == 440) type = GameData::randomFraction() < 0.65 ? 7 : 8;
                    break;
                case 4:
                    if (z->zombieId == 1000 || z->zombieId == 1020 || z->zombieId == 1040)
                        type = GameData::randomFraction() < 0.65 ? 9 : 10;
                    break;
                case 0:
                    if (p >= 4) type = p < 9 ? 1 : (GameData::randomFraction() < 0.5 ? 1 : 2);
                    break;
                default:
                    break;
                }
            }
        }
        // During the armour challenge a zombie counts just when armour is allowed on it, so the
        // minimum and the reported total aren't met by zombies that can't serve the challenge.
        if (type != 0) armour += armourRun ? (z->armorAllowed ? 1 : 0) : 1;
        z->setArmorType(type);
        z->setSpecialSkill(skill);
        z->setEvadeBehaviour(evade);
    }
    data.addChallengeTargetsSpawned(armour, 4, 0);
}

} // namespace

GameData::GameplayList GameData::arrayOfRandomZombiesWithTheme(int area) {
    ProductInfoList kinds = getUnlockedProductInfos(area);
    if (kinds.empty()) return {};
    shuffle(kinds);
    const std::pair<int, int> range = zombieCountRangeForTheme(area);
    const auto running = getRunningChallenge();
    // Changes small kinds in challenge 7 and big kinds in challenge 8, both with subtype 0. When
    // behind, the count becomes exactly 1, even if it was higher; otherwise a count of zero has an
    // even chance of becoming 1.
    auto adjust = [&](int kind, int count) {
        if (!running) return count;
        const bool smallRun = running->type == 7 && running->subType == 0 && isSmall(kind);
        const bool bigRun = running->type == 8 && running->subType == 0 && isBig(kind);
        if (!smallRun && !bigRun) return count;
        if (challengeBehind(*running)) return 1;
        return count <= 0 && randomFraction() < 0.5 ? 1 : count;
    };
    GameplayList list;
    // Draws whole line-ups until the size fits the range. After 501 tries the last one is kept as
    // it is, so callers can't rely on the range.
    for (int build = 1; build <= 501; ++build) {
        list.clear();
        for (const auto& info : kinds) {
            const int owned = countZombiesOfKind(info->zombieId);
            // The first match wins. With stockLow 3 and stockHigh 10, owning 0 gives mode 5,
            // owning 2 gives 0, owning 5 gives 3 and owning 10 gives 4.
            const int mode = owned >= info->stockHigh                 ? 4
                             : (owned < info->stockLow && owned == 0) ? 5
                             : owned < info->stockLow                 ? 0
                                                                      : 3;
            int count = ZombieInfoForGameplay::lineUpCountForKind(info->zombieId, static_cast<int>(kinds.size()), mode,
                                                                  getAccessoryZombieBonus());
            count = adjust(info->zombieId, count);
            for (int i = 0; i < count; ++i) list.push_back(ZombieInfoForGameplay::create(info->gameplayKind));
        }
        const int n = static_cast<int>(list.size());
        if (n >= range.first && n <= range.second) break;
    }
    // Zombies of one kind were added side by side; mixing them first keeps forced armour from
    // settling on whichever kind was added first.
    shuffle(list);
    applyLineUpTraits(*this, list, area);
    return list;
}

GameData::GameplayList GameData::randomZombiesForLevel(int count, int area) {
    GameplayList list = arrayOfRandomZombiesWithTheme(area);
    shuffle(list);
    // A negative count means no limit. The list is cut but not padded, so resize can't add null
    // records.
    if (count >= 0 && static_cast<int>(list.size()) > count) list.resize(count);
    return list;
}

GameData::GameplayList GameData::zombiesForDroidSearch(int area, int n) {
    ProductInfoList kinds = getUnlockedProductInfos(area);
    if (kinds.empty() || n <= 0) return {};
    shuffle(kinds);
    const int p = getPlayerLevel();
    const auto running = getRunningChallenge();
    GameplayList list;
    double weightSum = 0.0;
    const int plutoniumKind = area >= 0 && area <= 3 ? 66 + area : 70;
    for (const auto& info : kinds) {
        if (static_cast<int>(list.size()) >= n) break;
        const int kind = info->zombieId;
        const float w = ZombieInfoForGameplay::searchWeightForKind(kind);
        const int owned = countZombiesOfKind(kind);
        float f = w;
        if (isSmall(kind) || isBig(kind)) f = owned < 5 ? 0.125f : owned <= 9 ? 0.1f : owned == 10 ? w : 0.05f;
        // The share is rounded down, and the draws further on fill the gap. With n = 10, weights
        // 0.5 and 0.25 give 5 and 2, leaving 3 places. The fixed 0.125 needs n of at least 8 to
        // give one zombie.
        int count = static_cast<int>(n * std::max(0.0f, f));
        if (running && ((running->type == 7 && running->subType == 0 && isSmall(kind)) ||
                        (running->type == 8 && running->subType == 0 && isBig(kind)))) {
            if (challengeBehind(*running))
                count = 1;
            else if (count <= 0 && randomFraction() < 0.5)
                count = 1;
        }
        // A count forced to 1 could otherwise take the list past n.
        count = std::min(count, n - static_cast<int>(list.size()));
        for (int i = 0; i < count; ++i) {
            const bool plutonium = p >= 16 && std::abs(randomInt()) % 100 < 5;
            list.push_back(ZombieInfoForGameplay::create(plutonium ? plutoniumKind : info->gameplayKind));
        }
        // Sums the catalogue weight w and not the adjusted f, because the draws below subtract w.
        // If the loop stops early the sum is incomplete, but then the list is full and no draw
        // uses it.
        weightSum += w;
    }
    const int shortBy = n - static_cast<int>(list.size());
    for (int i = 0; i < shortBy; ++i) {
        // Picks a kind in proportion to its weight by subtracting until the value drops below
        // zero. With weights 0.5 and 0.25, a value of 0.6 leaves 0.1 and then -0.15, so the second
        // is taken. If all weights are zero nothing is added and the list stays short.
        double x = weightSum * randomFraction();
        for (const auto& info : kinds) {
            x -= ZombieInfoForGameplay::searchWeightForKind(info->zombieId);
            if (x < 0) {
                list.push_back(ZombieInfoForGameplay::create(info->gameplayKind));
                break;
            }
        }
    }
    shuffle(list);
    applyLineUpTraits(*this, list, area);
    return list;
}

GameData::GameplayList GameData::randomBossForTheme(int area) {
    _bossHuntKinds.clear();
    // The first number is the boss to create, the second the ordinary kind whose unlock level
    // opens it and which goes into _bossHuntKinds.
    static const int kPairs[4][5][2] = {{{42, 101}, {43, 121}, {44, 141}, {45, 160}, {46, 180}},
                                        {{47, 200}, {48, 220}, {49, 240}, {50, 260}, {51, 280}},
                                        {{52, 300}, {53, 320}, {54, 340}, {55, 360}, {56, 380}},
                                        {{57, 400}, {58, 420}, {59, 440}, {60, 460}, {61, 480}}};
    const int row = area >= 0 && area <= 2 ? area : 3;
    const int p = getPlayerLevel();
    std::vector<int> bosses;
    for (int i = 0; i < 5; ++i) {
        const bool always = i == 0 && row <= 2;
        // Stops at the first locked pair, so the pairs in a row have to stand in unlock order. The
        // first boss of areas 0 to 2 needs no unlock.
        if (!always && p < zombieUnlockLevel(kPairs[row][i][1])) break;
        bosses.push_back(kPairs[row][i][0]);
        _bossHuntKinds.push_back(kPairs[row][i][1]);
    }
    // No boss unlocked in this area yet: no boss hunt.
    if (bosses.empty()) return {};
    return {ZombieInfoForGameplay::create(bosses[uniformIndex(bosses.size())])};
}

int GameData::wildAnimalCount() {
    if (DebugVariables::getInstance()->fixedChallengeTarget) return 10;
    const auto running = getRunningChallenge();
    if (running && running->type == 2) {
        int x = lineUpWholeBetween(0, 3);
        const int l = running->levelsPlayed;
        if (l > 0) {
            if (x == 0 && running->targetsSpawnedLastLevel == 0) x = lineUpWholeBetween(1, 3);
            // Comes last so that it overrides the draws above: after 4 levels with 6 targets, 6 is
            // below 8 and the count is drawn again from the higher range.
            if (l > 1 && running->targetsSpawned < 2 * l) x = lineUpWholeBetween(2, 3);
        }
        return x;
    }
    const int p = getPlayerLevel();
    if (p < 5) return p >= 4 && randomFraction() < 0.5 ? 1 : 0;
    return randomFraction() < 0.7 ? lineUpWholeBetween(1, 3) : 0;
}

int GameData::defaultZombieDifficulty(const ZombieInfoForGameplay& record) {
    // One draw serves whichever case is chosen. For kind 25, 0.1 gives 3, 0.3 gives 4 and 0.9
    // gives 5.
    const double r = randomFraction();
    int d;
    switch (record.kind) {
    case 12:
    case 21:
        d = 2;
        break;
    case 15:
        d = r < 0.4 ? 2 : 3;
        break;
    case 18:
    case 26:
        d = 3;
        break;
    case 20:
        d = r < 0.5 ? 3 : 4;
        break;
    case 22:
        d = r < 0.7 ? 3 : 4;
        break;
    case 23:
    case 24:
    case 28:
        d = r < 0.4 ? 3 : 4;
        break;
    case 25:
        d = r < 0.25 ? 3 : r < 0.5 ? 4 : 5;
        break;
    case 27:
        d = r < 0.2 ? 3 : 4;
        break;
    case 29:
    case 30:
        d = r < 0.3 ? 3 : 4;
        break;
    default:
        d = record.kind >= 31 && record.kind <= 41 ? 4 : 6;
        break;
    }
    // Below player level 4 the rating drops by one, so results run from 1 to 6.
    return getPlayerLevel() < 4 ? d - 1 : d;
}

void GameData::countLevelStarted() {
    auto info = getGeneralInfo();
    ++info->levelsPlayed;
    ++info->levelsPlayedLifetime;
    noteSaveFailure(saveGeneralInfo(), "general info");
}

void GameData::describeRandomZombies(int area) {
    for (const auto& z : arrayOfRandomZombiesWithTheme(area)) (void)z->describeTraits();
}
