/*
 * Hands out random rewards: conjureRewards makes one round of draws, and grantBossHuntZombies
 * stores up to ten boss-hunt zombies. A round asks for one basic zombie, then draws extras whose
 * chances, kept in the misc data, rise after a miss and are set back after a hit. The step in
 * valueQ selects rates and amounts from the tables and grows by one per round up to 23, while
 * valueE counts rounds in a row without an extra.
 */
#include "game/data/save/GameState.h"
#include "game/data/save/GameData.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "game/data/save/GameDataRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The chance values by step: c3, c4, coins, resource, better zombie.
const double kStepChances[10][5] = {{0.02, 0.01, 0.02, 0.02, 0.03}, {0.04, 0.02, 0.04, 0.04, 0.06},
                                    {0.06, 0.03, 0.06, 0.06, 0.09}, {0.08, 0.04, 0.08, 0.08, 0.12},
                                    {0.1, 0.05, 0.1, 0.1, 0.15},    {0.12, 0.06, 0.12, 0.12, 0.18},
                                    {0.14, 0.07, 0.14, 0.14, 0.21}, {0.16, 0.08, 0.16, 0.16, 0.24},
                                    {0.18, 0.09, 0.18, 0.18, 0.27}, {0.2, 0.1, 0.2, 0.2, 0.3}};

int stepGroup(int row) {
    if (row <= 5) return 0;
    if (row <= 8) return 1;
    if (row <= 11) return 2;
    if (row <= 13) return 3;
    if (row <= 15) return 4;
    if (row <= 17) return 5;
    if (row == 18) return 6;
    if (row <= 20) return 7;
    if (row <= 22) return 8;
    return 9;
}

// Row 24 is needed because a miss at step 23 asks for the rate of the step after it.
double stepChance(int row, int which) {
    return kStepChances[stepGroup(std::clamp(row, 0, 24))][which];
}

const int kCoinTable[25] = {1,  2,  4,  6,  8,  10, 12, 15, 18, 21, 24, 27, 30,
                            34, 38, 42, 46, 50, 55, 60, 65, 70, 75, 80, 80};

} // namespace

std::vector<std::shared_ptr<ConjureData>> GameData::conjureRewards() {
    loadZombieCollection();
    auto misc = getMiscData();
    double* c = misc->chances; // c3, c4, coins, resource, better zombie
    const int s = std::clamp(misc->valueQ, 0, 23);
    std::vector<std::shared_ptr<ConjureData>> rewards;
    auto addZombie = [&](int level, int quality) {
        if (auto z = createZombie(level, quality)) {
            auto reward = std::make_shared<ConjureData>();
            reward->kind = 4;
            reward->zombie = z;
            rewards.push_back(reward);
        }
    };
    // A miss adds the rate of the next step, a hit resets the chance to the rate of the present
    // one. At step 5 the first chance thus gains 0.04 or returns to 0.02.
    auto miss = [&](int which) { c[which] += stepChance(s + 1, which); };
    auto hit = [&](int which) { c[which] = stepChance(s, which); };
    addZombie(1, -1);
    int extras = 0;
    for (int which = 0; which < 2; ++which) {
        // The first two chances count at half value until they have built up to 1: a stored 0.5
        // wins 25% of the time. The small margin absorbs rounding in the sums.
        const double threshold = c[which] >= 0.999999 ? c[which] : c[which] / 2;
        if (randomFraction() < threshold) {
            addZombie(1, which == 0 ? 3 : 4);
            hit(which);
            ++extras;
        } else {
            miss(which);
        }
    }
    if (randomFraction() < c[2]) {
        const int coins = 100 * kCoinTable[s];
        addCash(coins, false);
        auto reward = std::make_shared<ConjureData>();
        reward->kind = 5;
        reward->amount = coins;
        rewards.push_back(reward);
        hit(2);
        ++extras;
    } else {
        miss(2);
    }
    if (randomFraction() < c[3]) {
        // k, from 0 to 3, serves as resource index and as reward kind, beside 4 for zombies and 5
        // for coins.
        const int k = std::abs(randomInt()) % 4;
        auto home = getHomeData();
        const int level = home->factories.size() > static_cast<size_t>(k) ? home->factories[k]->level : 1;
        // At factory level 3 and step 7 this is 900 * 15 / 120 = 112.5, cut to 112.
        const int amount = static_cast<int>(std::trunc(std::pow(10.0 * level, 2) * kCoinTable[s] / 120.0));
        home->homeres[k] = std::max(0, home->homeres[k] + amount);
        noteSaveFailure(saveHomeData(), "home");
        auto reward = std::make_shared<ConjureData>();
        reward->kind = k;
        reward->amount = amount;
        rewards.push_back(reward);
        hit(3);
        ++extras;
    } else {
        miss(3);
    }
    auto betterLevel = [] {
        const double r = randomFraction();
        return r < 0.5 ? 3 : r < 0.8 ? 4 : 5;
    };
    // Here the four draws above have all hit, so the better zombie is not drawn and its chance
    // stays as it was.
    if (extras > 3) {
        misc->valueE = 0;
    } else {
        if (randomFraction() < c[4]) {
            addZombie(betterLevel(), 1);
            hit(4);
            ++extras;
        } else {
            miss(4);
        }
        if (extras == 0) {
            const int old = misc->valueE++;
            // old is the count before the increment, so the sixth round in a row without an extra
            // brings the better zombie.
            if (old > 4) {
                addZombie(betterLevel(), 1);
                hit(4);
                misc->valueE = 0;
            }
        } else {
            misc->valueE = 0;
        }
    }
    misc->valueQ = std::min(s + 1, 23);
    noteSaveFailure(saveZombieCollection(), "zombies");
    noteSaveFailure(saveMiscData(), "misc");
    return rewards;
}

void GameData::grantBossHuntZombies() {
    loadZombieCollection();
    auto info = getGeneralInfo();
    ++info->zombiesCaught;
    ++info->zombiesCaughtLifetime;
    noteSaveFailure(saveGeneralInfo(), "general info");
    for (int i = 0; i < 10; ++i) {
        const int kind = pickBossHuntZombieKind();
        if (kind == 0) break; // no boss-hunt kinds: nothing to grant
        // A kind that yields no record is passed over but still uses up one of the ten tries.
        if (auto record = ZombieInfoForGameplay::createWithZombieId(kind))
            GameState::getInstance()->storeCaughtZombie(record);
    }
}
