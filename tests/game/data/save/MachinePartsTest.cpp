/*
 * Tests for the machine parts economy, the conjure draws, the boss hunt grants and the record of
 * caught zombies, all run on the shared DataTest fixture. Each test changes the saved records
 * through the GameData and GameState singletons, calls one operation and reads the same records
 * back. Random results are pinned by setting the chances to 0 or 1, or checked as a range over
 * repeated rolls. The order of calls matters inside a test, because cached results, countdowns and
 * draw counters carry over from one step to the next.
 */
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "support/game/data/DataTestSupport.h"

#include "game/data/save/GameState.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"

#include <map>

namespace gx::test {
namespace {

using MachinePartsTest = DataTest;

TEST_F(MachinePartsTest, NeededAndUsedParts) {
    auto data = GameData::getInstance();
    // Machine 1 at level 1 needs 12 of each part for its next upgrade (300 coins).
    data->upgradeMachine(*data->getMachineData(1));
    // The coins must cover the 300 of the upgrade before the first query. Holding 5 power leaves
    // 12 - 5 = 7 for the first entry, while the other three stay at the full 12.
    data->setCash(1000);
    data->addPowerAmount(5);
    const GameData::PartCounts needed = data->getNeededMachineParts();
    EXPECT_EQ(needed, (GameData::PartCounts{7, 12, 12, 12}));
    // Without coins the upgrade is out of reach, so an equal answer here shows that the first
    // result is reused and not worked out again.
    data->setCash(0);
    EXPECT_EQ(data->getNeededMachineParts(), needed) << "kept for the run";
    const GameData::PartCounts used = data->getOwnedMachinePartsUsed();
    EXPECT_EQ(used, (GameData::PartCounts{0, 0, 0, 0})) << "machine 1's first upgrade takes no parts";
    const GameData::PartCounts all = data->getAllMachinePartsNeeded();
    EXPECT_GT(all[0], 0);
    EXPECT_EQ(all[0], all[3]);
}

TEST_F(MachinePartsTest, PartDropCountdown) {
    auto data = GameData::getInstance();
    data->setPlayerLevel(10);
    data->preparePartDrop(5);
    auto info = data->getGeneralInfo();
    EXPECT_FALSE(info->partDropRecompute);
    EXPECT_EQ(info->partDropCountdown, 0) << "nothing built and no parts: the next level drops (1, then counted)";
    data->addPowerAmount(10);
    // The first call cleared this flag, so it has to be raised again for the new power amount to
    // lead to a fresh countdown.
    info->partDropRecompute = true;
    data->preparePartDrop(5);
    EXPECT_GE(info->partDropCountdown, 7);
    EXPECT_LE(info->partDropCountdown, 8) << "player level up to 14: 8 or 9, less the one counted";
}

TEST_F(MachinePartsTest, RewardPartKindAndAchievements) {
    auto data = GameData::getInstance();
    EXPECT_EQ(data->chooseRewardPartKind(), 0) << "nothing held or used: power";
    data->addPowerAmount(100);
    data->addLaboratoryAmount(100);
    data->addWaterAmount(100);
    // The choice can vary between calls, so it is repeated. Kind 1 is the one left out once the
    // other three amounts are at 100.
    for (int i = 0; i < 50; ++i) {
        const int kind = data->chooseRewardPartKind();
        EXPECT_TRUE(kind == 0 || kind == 2 || kind == 3) << kind;
    }
    std::map<int, int> progress;
    data->setAchievementReporter([&](int number, int value) { progress[number] = value; });
    data->addCash(500, true);
    data->reportAchievementProgress();
    EXPECT_EQ(progress[13], 500);
    EXPECT_EQ(progress[10], 1);
    EXPECT_EQ(progress[31], 1) << "only zombie 1 at level 1";
    EXPECT_EQ(progress[1], 1) << "one droid";
    // Counting the key tells "not reported" from "reported as 0"; progress[24] would insert a 0
    // and hide the difference.
    EXPECT_EQ(progress.count(24), 0u) << "the jetpack is not fully upgraded";
}

} // namespace
} // namespace gx::test

namespace gx::test {
namespace {

using ConjureTest = DataTest;

TEST_F(ConjureTest, DrawsStepsAndTheSixthDryDraw) {
    auto data = GameData::getInstance();
    auto misc = data->getMiscData();
    for (double& c : misc->chances) c = 0.0; // nothing hits
    const size_t before = data->getZombieCollection().size();
    for (int draw = 1; draw <= 5; ++draw) {
        const auto rewards = data->conjureRewards();
        ASSERT_EQ(rewards.size(), 1u) << draw;
        EXPECT_EQ(rewards[0]->kind, 4);
        EXPECT_TRUE(rewards[0]->zombie->skills.empty()) << "the first zombie has no quality grade";
        // The chances are zeroed again after each draw, so that no change the draw makes to them
        // can turn a later one into a hit.
        for (double& c : misc->chances) c = 0.0;
    }
    const auto sixth = data->conjureRewards();
    ASSERT_EQ(sixth.size(), 2u) << "the sixth dry draw adds a better zombie";
    EXPECT_GE(sixth[1]->zombie->level, 3);
    EXPECT_EQ(misc->valueE, 0);
    // Five draws with one zombie each and a sixth with two make 5 + 2 = 7 new entries.
    EXPECT_EQ(data->getZombieCollection().size(), before + 7);
    misc->valueQ = 23;
    (void)data->conjureRewards();
    EXPECT_EQ(misc->valueQ, 23) << "the step stops at 23";
    for (double& c : misc->chances) c = 1.0; // every roll hits, not halved
    // The balance is read just before the draw, so the difference of 8000 belongs to this draw
    // alone.
    const int coins = data->getCash();
    const auto all = data->conjureRewards();
    EXPECT_EQ(all.size(), 5u) << "first zombie, quality 3, quality 4, coins and a resource";
    EXPECT_EQ(data->getCash(), coins + 8000);
}

} // namespace
} // namespace gx::test

namespace gx::test {
namespace {

using BossHuntTest = DataTest;

TEST_F(BossHuntTest, OneKindGivesTenCatchesOfIt) {
    auto data = GameData::getInstance();
    auto state = GameState::getInstance();
    // The list starts empty so that the ten entries counted below all come from the grant.
    state->storedZombies.clear();
    state->bossRun = true;
    // With a single kind to pick from, the type of every zombie is known even though quality and
    // level are rolled.
    data->bossHuntKinds() = {141};
    data->grantBossHuntZombies();
    ASSERT_EQ(state->storedZombies.size(), 10u);
    for (const auto& z : state->storedZombies) {
        EXPECT_EQ(z->type, 141);
        EXPECT_GE(z->quality, 1);
        EXPECT_LE(z->quality, 3);
        EXPECT_LE(z->level, 3);
    }
    data->bossHuntKinds().clear();
    // The ten zombies from the first grant must go too, or the empty check below would fail for
    // the wrong reason.
    state->storedZombies.clear();
    data->grantBossHuntZombies();
    EXPECT_TRUE(state->storedZombies.empty()) << "no kinds, no zombies";
    state->bossRun = false;
    state->caughtZombies.clear();
}

} // namespace
} // namespace gx::test

namespace gx::test {
namespace {

using CatchRecordTest = DataTest;

// The level-end screen reads the caught zombie's gameplay record: it must
// carry the quality and the level its stored record was rolled with.
TEST_F(CatchRecordTest, CaughtRecordsCarryTheStoredQualityAndLevel) {
    auto data = GameData::getInstance();
    auto state = GameState::getInstance();
    data->setPlayerLevel(30); // levels above 1 are possible
    for (const bool bossRun : {false, true}) {
        // Both passes expect exactly 20 entries, so the lists are emptied before the second pass
        // adds its own.
        state->clearRunLists();
        state->bossRun = bossRun;
        // Quality and level are rolled, so one catch could match by luck; twenty make a mismatch
        // show up.
        for (int i = 0; i < 20; ++i) state->storeCaughtZombie(ZombieInfoForGameplay::createWithZombieId(141));
        ASSERT_EQ(state->caughtZombies.size(), 20u);
        ASSERT_EQ(state->storedZombies.size(), 20u);
        // The two lists are filled in step, so entry i of one belongs to entry i of the other. The
        // size assertions above keep the indexing in range.
        for (size_t i = 0; i < 20; ++i) {
            const auto& caught = state->caughtZombies[i];
            const auto& stored = state->storedZombies[i];
            EXPECT_EQ(caught->grade, stored->quality) << i;
            EXPECT_EQ(caught->level, stored->level) << i;
            EXPECT_GE(caught->level, 1) << i;
        }
    }
    state->bossRun = false;
    state->clearRunLists();
}

} // namespace
} // namespace gx::test
