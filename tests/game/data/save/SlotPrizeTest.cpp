/*
 * Checks slot prizes from the draw to the credit: how often each type comes up, which amounts
 * follow from player and plant levels, and what a granted prize changes in the saved game. The
 * fixture gives each test a new saved state and seeds two random sources, rand() and the shuffle
 * source, so the statistical checks can be repeated. Tests first set levels or stocks through the
 * GameData singleton, then draw with SlotPrizeInfo::createRandom or drawSlotPrizes and compare the
 * outcome. The last test passes hand-made prizes to grantSlotPrize and restarts the game to see
 * that the credits were stored.
 */
#include "support/game/data/RewardFixtures.h"

#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/SlotPrizeInfo.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace gx::test {
namespace {

// The saved state of a new player, with rand() and the shuffles seeded.
class SlotPrizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        _state = std::make_unique<SavedStateScope>();
        // The game data seeds rand() from the clock on its first draw and
        // draws once as it starts: both happen before the test's own seed.
        (void)GameData::randomInt();
        (void)GameData::getInstance();
        seed(1);
    }
    void TearDown() override {
        // The shuffle source outlives the test object, so it is cleared here to keep this test's
        // engine out of later tests.
        setShuffleSource(nullptr);
        _state.reset();
    }

    // Restarts both random sources from one value. The engine sits behind a shared_ptr, so copies
    // of the lambda advance a single sequence, and the engine lives as long as the last copy.
    void seed(unsigned value) {
        std::srand(value);
        auto engine = std::make_shared<std::mt19937>(value);
        setShuffleSource([engine] { return static_cast<uint32_t>((*engine)()); });
    }

    // Writes the levels straight into the home record with no range check, which lets a test store
    // damaged values such as 99 or -3. Index 2 is skipped and keeps its level. A failed ASSERT
    // returns from this helper only; the calling test goes on.
    static void setPlantLevels(int power, int smelting, int water) {
        auto home = GameData::getInstance()->getHomeData();
        home->factories[0]->level = power;
        home->factories[1]->level = smelting;
        home->factories[3]->level = water;
        ASSERT_TRUE(GameData::getInstance()->saveHomeData());
    }

    std::unique_ptr<SavedStateScope> _state;
};

// The tolerance is one percentage point, not one percent of the share: of 100000 draws, an
// expected 25% may be 24000 to 26000. Chance alone moves a share by about 0.16 points at most (one
// standard deviation), so a failure points to changed weights.
void expectShare(int count, int total, double percent, const char* what) {
    EXPECT_NEAR(100.0 * count / total, percent, 1.0) << what;
}

TEST_F(SlotPrizeTest, RandomPrizeWeightsOverManyDraws) {
    constexpr int kDraws = 100000;
    std::map<int, int> types;
    for (int i = 0; i < kDraws; ++i) ++types[SlotPrizeInfo::createRandom(false)->type];
    // The size has to be checked before the lookups below, because operator[] adds a zero entry
    // for a type that never came up.
    EXPECT_EQ(types.size(), 3u) << "no-win, zombies and coins only without parts";
    expectShare(types[SlotPrizeInfo::kNoWin], kDraws, 20, "no win");
    expectShare(types[SlotPrizeInfo::kZombies], kDraws, 25, "zombies");
    expectShare(types[SlotPrizeInfo::kCoins], kDraws, 55, "coins");
}

TEST_F(SlotPrizeTest, PartAttemptsAndFullFirstOverManyDraws) {
    constexpr int kDraws = 100000;
    std::map<int, int> attempts;
    int fullFirst = 0;
    for (int i = 0; i < kDraws; ++i) {
        const SlotPrizeDraw draw = drawSlotPrizes();
        ++attempts[draw.partAttempts];
        fullFirst += draw.fullFirst;
        int noWins = 0;
        for (const auto& prize : draw.prizes) noWins += prize->type == SlotPrizeInfo::kNoWin;
        // ASSERT rather than EXPECT, so that a broken rule ends the test at the first bad draw
        // instead of reporting up to 100000 failures.
        ASSERT_LE(noWins, 1) << "never two no-wins";
    }
    // The four shares add up to 100, which leaves no room for a fourth attempt. The full-first
    // share is taken over all draws, including those without an attempt.
    expectShare(attempts[1], kDraws, 30, "one attempt");
    expectShare(attempts[2], kDraws, 40, "two attempts");
    expectShare(attempts[3], kDraws, 20, "three attempts");
    expectShare(attempts[0], kDraws, 10, "no attempt");
    expectShare(fullFirst, kDraws, 30, "full first");
}

TEST_F(SlotPrizeTest, SameSeedSamePrizes) {
    // Reseeds, then flattens four fields of each prize from 200 draws into one list. The order of
    // the prizes counts too, so a changed shuffle shows up as well as a changed draw.
    auto run = [this](unsigned value) {
        seed(value);
        std::vector<int> fields;
        for (int i = 0; i < 200; ++i)
            for (const auto& p : drawSlotPrizes().prizes)
                fields.insert(fields.end(), {p->type, p->amount, p->zombieId, p->partKind});
        return fields;
    };
    EXPECT_EQ(run(7), run(7));
    // A seed that was ignored in favour of constant prizes would pass the check above; this one
    // catches it.
    EXPECT_NE(run(7), run(8));
}

TEST_F(SlotPrizeTest, CoinBandsByPlayerLevel) {
    struct Case {
        int level;
        std::set<int> amounts;
    };
    // Each band is tested at both ends, 1 to 18, 19 to 32 and 33 to 46; the last one is tested at
    // 47 and 69.
    const Case cases[] = {
        {1, {100, 250, 500, 750}},     {18, {100, 250, 500, 750}},    {19, {250, 500, 1000, 2000}},
        {32, {250, 500, 1000, 2000}},  {33, {400, 750, 1500, 3000}},  {46, {400, 750, 1500, 3000}},
        {47, {500, 1000, 2000, 5000}}, {69, {500, 1000, 2000, 5000}},
    };
    auto data = GameData::getInstance();
    for (const Case& c : cases) {
        data->setPlayerLevel(c.level);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const auto prize = SlotPrizeInfo::createRandom(false);
            if (prize->type == SlotPrizeInfo::kCoins) seen.insert(prize->amount);
        }
        // Equal sets mean that all four amounts came up and no other did. Some 55% of the 2000
        // draws are coins, about 1100, which is plenty to meet each amount.
        EXPECT_EQ(seen, c.amounts) << "level " << c.level;
    }
}

TEST_F(SlotPrizeTest, ZombiePrizesAreUnlockedKindsInSmallNumbers) {
    auto data = GameData::getInstance();
    data->setPlayerLevel(1);
    std::set<int> unlocked;
    for (const auto& info : data->getAllUnlockedProductInfos()) unlocked.insert(info->zombieId);
    ASSERT_FALSE(unlocked.empty());
    int zombies = 0;
    for (int i = 0; i < 3000; ++i) {
        const auto prize = SlotPrizeInfo::createRandom(false);
        if (prize->type != SlotPrizeInfo::kZombies) continue;
        ++zombies;
        EXPECT_EQ(unlocked.count(prize->zombieId), 1u) << prize->zombieId;
        EXPECT_GE(prize->amount, 1);
        EXPECT_LE(prize->amount, 4);
    }
    // Without this the test would also pass when no zombie prize came up and the checks in the
    // loop never ran.
    EXPECT_GT(zombies, 0);
}

TEST_F(SlotPrizeTest, PartPrizesScaleWithLevelAndPlants) {
    auto data = GameData::getInstance();
    data->setPlayerLevel(20);
    setPlantLevels(3, 1, 1);
    // A first part prize is 10 x 3 x 20 (halved without fullFirst); a later
    // one uses the smelting works or the water plant and is always halved.
    std::set<int> firstAmounts;
    for (unsigned s = 1; s < 400; ++s) {
        seed(s);
        const SlotPrizeDraw draw = drawSlotPrizes();
        // A multiset keeps equal amounts apart, so two prizes of 100 count as two against
        // partAttempts.
        std::multiset<int> parts;
        for (const auto& p : draw.prizes)
            if (p->type == SlotPrizeInfo::kMachineParts) parts.insert(p->amount);
        for (int amount : parts) {
            // A later prize at plant level 1 is 10 x 1 x 20 = 200, halved to 100. The power plant
            // gives 600 or 300 here, so 100 cannot be a first prize.
            if (amount == 100) continue;
            EXPECT_EQ(amount, draw.fullFirst ? 600 : 300);
            firstAmounts.insert(amount);
        }
        EXPECT_LE(static_cast<int>(parts.size()), draw.partAttempts);
    }
    // Both amounts must turn up over the seeds, which proves that draws with and without fullFirst
    // were checked.
    EXPECT_EQ(firstAmounts, (std::set<int>{300, 600}));
}

TEST_F(SlotPrizeTest, DamagedPlantLevelsReadTheNearestRow) {
    // The factor is 10 per level within 1 to 9. Levels below read as 1 and levels above as 9, even
    // one as large as 1 << 30.
    EXPECT_EQ(slotPlantPartFactor(1), 10);
    EXPECT_EQ(slotPlantPartFactor(9), 90);
    EXPECT_EQ(slotPlantPartFactor(0), 10);
    EXPECT_EQ(slotPlantPartFactor(-5), 10);
    EXPECT_EQ(slotPlantPartFactor(10), 90);
    EXPECT_EQ(slotPlantPartFactor(1 << 30), 90);
    auto data = GameData::getInstance();
    data->setPlayerLevel(10);
    // The same clamping is now tested through the saved home record and a whole draw. At player
    // level 10, smelting 99 uses the factor 90, and 90 x 10 halved is 450.
    setPlantLevels(0, 99, -3);
    std::set<int> amounts;
    for (unsigned s = 1; s < 200; ++s) {
        seed(s);
        for (const auto& p : drawSlotPrizes().prizes)
            if (p->type == SlotPrizeInfo::kMachineParts) amounts.insert(p->amount);
    }
    // Power 0 reads as 1 (100 full, 50 half), smelting 99 as 9 (450), water -3 as 1 (50).
    for (int amount : amounts) EXPECT_TRUE(amount == 100 || amount == 50 || amount == 450) << amount;
    EXPECT_FALSE(amounts.empty());
}

TEST_F(SlotPrizeTest, NothingShortMeansNoPartPrizes) {
    auto data = GameData::getInstance();
    data->setPowerAmount(100000000);
    data->setLaboratoryAmount(100000000);
    data->setWaterAmount(100000000);
    // Part prizes go to a kind that is running short. With all three stocks this high none is, and
    // -1 stands for no kind.
    EXPECT_EQ(data->chooseRewardPartKind(), -1);
    for (unsigned s = 1; s < 300; ++s) {
        seed(s);
        for (const auto& p : drawSlotPrizes().prizes) EXPECT_NE(p->type, SlotPrizeInfo::kMachineParts);
        EXPECT_NE(SlotPrizeInfo::createRandom(true)->type, SlotPrizeInfo::kMachineParts);
    }
}

TEST_F(SlotPrizeTest, TeaserPrizesMayBePartsOfAShortKind) {
    int parts = 0;
    for (int i = 0; i < 2000; ++i) {
        const auto prize = SlotPrizeInfo::createRandom(true);
        if (prize->type != SlotPrizeInfo::kMachineParts) continue;
        ++parts;
        EXPECT_EQ(prize->amount, 100);
        EXPECT_TRUE(prize->partKind == 0 || prize->partKind == 2 || prize->partKind == 3);
    }
    // The range is 240 to 360 part prizes in 2000 draws, nearly four standard deviations each way.
    EXPECT_NEAR(parts / 2000.0, 0.15, 0.03);
}

TEST_F(SlotPrizeTest, ShuffleUsesItsSourceInFourPasses) {
    std::vector<std::shared_ptr<int>> list;
    for (int i = 0; i < 3; ++i) list.push_back(std::make_shared<int>(i));
    int calls = 0;
    // The lambda refers to a local variable, so it must not be called once this test body ends;
    // TearDown removes it.
    setShuffleSource([&calls] {
        ++calls;
        return 1u; // every element swaps with the middle one
    });
    shufflePrizes(list);
    // One call per element and pass: 3 x 4 = 12.
    EXPECT_EQ(calls, 12);
    // Each pass swaps (0,1), (1,1), (2,1): [0,1,2] -> [1,2,0], a cycle of three; four passes end at [1,2,0].
    std::vector<int> values;
    for (const auto& v : list) values.push_back(*v);
    EXPECT_EQ(values, (std::vector<int>{1, 2, 0}));
}

TEST_F(SlotPrizeTest, CreditingTable) {
    auto data = GameData::getInstance();
    struct Pending {
        int cash = 0;
        std::vector<std::pair<int, int>> parts;
    } pending;
    SlotPrizeCounters counters;
    counters.addPendingCash = [&pending](int amount) { pending.cash += amount; };
    counters.addPendingMachineParts = [&pending](int amount, int kind) { pending.parts.push_back({amount, kind}); };

    // The starting balances are read first, and later checks compare against them, so the test
    // does not depend on what a new player owns.
    const int cash = data->getCash();
    const int64_t earned = data->getGeneralInfo()->earnedCoins;
    SlotPrizeInfo coins;
    coins.type = SlotPrizeInfo::kCoins;
    coins.amount = 750;
    grantSlotPrize(coins, counters);
    EXPECT_EQ(data->getCash(), cash + 750);
    EXPECT_EQ(data->getGeneralInfo()->earnedCoins, earned) << "not counted as earned";
    EXPECT_EQ(pending.cash, 750);

    const int power = data->getPowerAmount();
    const int water = data->getWaterAmount();
    SlotPrizeInfo parts;
    parts.type = SlotPrizeInfo::kMachineParts;
    parts.amount = 300;
    parts.partKind = 0;
    grantSlotPrize(parts, counters);
    parts.partKind = 3;
    parts.amount = 100;
    grantSlotPrize(parts, counters);
    EXPECT_EQ(data->getPowerAmount(), power + 300);
    EXPECT_EQ(data->getWaterAmount(), water + 100);
    EXPECT_EQ(pending.parts, (std::vector<std::pair<int, int>>{{300, 0}, {100, 3}}));

    const int kind = data->getAllUnlockedProductInfos().front()->zombieId;
    const int before = data->countZombiesOfKind(kind);
    SlotPrizeInfo zombies;
    zombies.type = SlotPrizeInfo::kZombies;
    zombies.zombieId = kind;
    zombies.amount = 3;
    grantSlotPrize(zombies, counters);
    EXPECT_EQ(data->countZombiesOfKind(kind), before + 3);

    SlotPrizeInfo none;
    // The amount of a no-win prize must be ignored, and the counters are left without callbacks
    // because this type has to work without calling them.
    none.type = SlotPrizeInfo::kNoWin;
    none.amount = 999;
    grantSlotPrize(none, SlotPrizeCounters{});
    EXPECT_EQ(data->getCash(), cash + 750);
    EXPECT_EQ(pending.cash, 750);

    // The credits are saved: a restart reads them back.
    SavedStateScope::restartGame();
    // The instance is fetched again because the old pointer belongs to the game before the
    // restart.
    data = GameData::getInstance();
    EXPECT_EQ(data->getCash(), cash + 750);
    EXPECT_EQ(data->getPowerAmount(), power + 300);
    EXPECT_EQ(data->countZombiesOfKind(kind), before + 3);
}

} // namespace
} // namespace gx::test
