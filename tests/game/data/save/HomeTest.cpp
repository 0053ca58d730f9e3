/*
 * Exercises the home plants held by GameData: assigning workers, running a cycle against the test
 * clock, finishing it in homeTick, and collecting the result as resources or equipment stock. The
 * order matters, since a cycle needs workers and no waiting products, and gathered products must
 * be released before the next cycle starts. Plants are addressed by their index in factories, with
 * 4 being the arsenal. Workers come from plantWorker and are put into the zombie collection before
 * they are assigned.
 */
#include "support/game/data/DataTestSupport.h"

#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "support/game/PlantWorkers.h"

namespace gx::test {
namespace {

using HomeTest = DataTest;

TEST_F(HomeTest, AFreshHomeHasFiveIdlePlants) {
    auto data = GameData::getInstance();
    auto home = data->getHomeData();
    ASSERT_EQ(home->factories.size(), 5u);
    // The arsenal has no product chosen yet, hence -1, while another plant's ptype is fixed from
    // the start.
    EXPECT_EQ(home->factories[4]->ptype, -1);
    EXPECT_EQ(home->factories[2]->ptype, 2);
    for (const auto& p : home->factories) {
        // -1 means that nobody works there, which differs from an output of 0.
        EXPECT_EQ(p->efficiency, -1);
        EXPECT_EQ(p->level, 1);
    }
    EXPECT_TRUE(fileExists("ifhomeghnf"));
    const gx::ValueMap saved = qm::SaveLoadWrapper::loadDictionary("ifhomeghnf");
    EXPECT_EQ(saved.size(), 6u);
    EXPECT_EQ(saved.at("FPower").asValueMap().size(), 12u);
    EXPECT_EQ(data->getMaxEquipmentStock(18), 5) << "the arsenal at level 1";
}

TEST_F(HomeTest, OutputCycleAndCollection) {
    auto data = GameData::getInstance();
    auto a = plantWorker(10, 4);
    auto b = plantWorker(10, 4);
    data->setZombieCollection({a, b});
    data->assignFactoryWorkers(0, {a, b}, -1);
    auto plant = data->getHomeData()->factories[0];
    EXPECT_EQ(plant->efficiency, 70);
    // A worker's job is the index of its plant, and -1 while it has none.
    EXPECT_EQ(a->job, 0);
    data->startFactoryCycle(0, false);
    // tekeTimes is the moment the cycle ends, in seconds, not its length; 7200 s are the 120
    // minutes of an unshortened cycle.
    EXPECT_EQ(plant->tekeTimes, static_cast<int64_t>(now()) + 7200);
    // A faster worker while the cycle runs moves its end 1080 s earlier.
    auto c = plantWorker(0, 0, 0, 0.15f);
    data->addStoredZombiesToCollection({c});
    data->assignFactoryWorkers(0, {a, b, c}, -1);
    EXPECT_EQ(plant->tekeTimes, static_cast<int64_t>(now()) + 6120);
    // The clock going back accumulates nothing negative.
    setNow(now() + 600);
    data->accumulateFactoryOutput(*plant);
    const float before = plant->lastRes;
    setNow(now() - 300);
    data->accumulateFactoryOutput(*plant);
    EXPECT_GE(plant->lastRes, before);
    // Counted from the start of the cycle the clock now stands at 600 - 300 + 6000 = 6300 s, past
    // the shortened end at 6120 s, so the next tick finishes it.
    setNow(now() + 6000);
    data->homeTick();
    EXPECT_EQ(plant->product, 1);
    EXPECT_GT(plant->result[0], 0);
    EXPECT_TRUE(data->hasUncollectedFactoryProducts());
    data->startFactoryCycle(0, false);
    EXPECT_EQ(plant->tekeTimes, 0) << "waiting products block a new cycle";
    const int amount = plant->result[0];
    // The first call pays the amount out at once and puts the plant into a gathering state. Until
    // endFactoryGathering is called, a further call returns the status code 1, not an amount, so
    // callers can't simply add up the results.
    EXPECT_EQ(data->collectFactoryProducts(0), amount);
    EXPECT_EQ(data->getPowerAmount(), amount);
    EXPECT_EQ(data->collectFactoryProducts(0), 1) << "gathering";
    data->endFactoryGathering(0);
    data->startFactoryCycle(0, false);
    EXPECT_GT(plant->tekeTimes, 0);
    // An empty list takes everyone off the plant, which also cancels the running cycle.
    data->assignFactoryWorkers(0, {}, -1);
    EXPECT_EQ(plant->efficiency, -1);
    EXPECT_EQ(plant->tekeTimes, 0);
}

TEST_F(HomeTest, SpeedUpsUpgradesAndResources) {
    auto data = GameData::getInstance();
    auto z = plantWorker(10, 4);
    data->setZombieCollection({z});
    data->assignFactoryWorkers(1, {z}, -1);
    data->startFactoryCycle(1, false);
    auto plant = data->getHomeData()->factories[1];
    // The price follows the time left: 6 after 3600 s, down to 1 after 7100 s, and 0 for a plant
    // with no cycle.
    setNow(now() + 3600);
    EXPECT_EQ(data->getFactorySpeedUpPrice(1), 6);
    setNow(now() + 3500);
    EXPECT_EQ(data->getFactorySpeedUpPrice(1), 1);
    EXPECT_EQ(data->getFactorySpeedUpPrice(4), 0);
    EXPECT_TRUE(data->requestFactorySpeedUp(1));
    EXPECT_FALSE(data->requestFactorySpeedUp(1)) << "one pending at a time";
    // Settles the pending request as successful: the cycle ends at once and its products wait to
    // be collected.
    data->applyFactorySpeedUp(1, true);
    EXPECT_EQ(plant->speedUpTimes, 1);
    EXPECT_EQ(plant->product, 1);
    EXPECT_FALSE(data->requestFactorySpeedUp(1)) << "products wait";

    data->setPlayerLevel(8);
    EXPECT_TRUE(data->canUpgradeFactory(0));
    // The player's level limits the plant's: at player level 8 a plant of level 1 may go up, one
    // of level 9 may not.
    data->getHomeData()->factories[0]->level = 9;
    EXPECT_FALSE(data->canUpgradeFactory(0));
    data->setPlayerLevel(12);
    data->getHomeData()->factories[2]->level = 2;
    // The player's level is high enough now, so what holds this plant back is the price; 60
    // laboratory and 60 water lift the refusal.
    EXPECT_FALSE(data->canUpgradeFactory(2));
    data->addLaboratoryAmount(60);
    data->addWaterAmount(60);
    EXPECT_TRUE(data->canUpgradeFactory(2));

    // Negative amounts are accepted as a deduction, but the stock stops at zero.
    data->addSmeltingAmount(-500);
    EXPECT_GE(data->getSmeltingAmount(), 0);
    data->addToAllHomeResources(-1000);
    EXPECT_EQ(data->getWaterAmount(), 0);
    data->addPowerAmount(0);
    // Part 4 is booked as firecrackers in the general info. Part 6 below goes to the piece sender
    // instead, where 6 x 2 = 12 confirms both the id and the count.
    data->addMachinePartWithId(4, 3);
    EXPECT_EQ(data->getGeneralInfo()->firecrackers, 3);
    int sent = 0;
    data->setPieceSender([&](int part, int n) { sent += part * n; });
    data->addMachinePartWithId(6, 2);
    EXPECT_EQ(sent, 12);
    data->payResourcePrice({0, 0, 0, 0});
    data->addToAllHomeResources(10);
    // The price is in the order power, laboratory, water, smelting. From 10 of each this leaves 7,
    // 6 and 5; the last costs 20, more than is there, and ends at 0 without the payment being
    // refused.
    data->payResourcePrice({3, 4, 5, 20});
    EXPECT_EQ(data->getPowerAmount(), 7);
    EXPECT_EQ(data->getLaboratoryAmount(), 6);
    EXPECT_EQ(data->getWaterAmount(), 5);
    EXPECT_EQ(data->getSmeltingAmount(), 0);
    restartGame();
    EXPECT_EQ(GameData::getInstance()->getPowerAmount(), 7);
    // The level was set straight on the record, and reached the file with the later changes to the
    // home.
    EXPECT_EQ(GameData::getInstance()->getHomeData()->factories[2]->level, 2);
}

TEST_F(HomeTest, PreviewShowsTheFiguresAndChangesNothing) {
    auto data = GameData::getInstance();
    auto a = plantWorker(10, 4);
    auto b = plantWorker(10, 4);
    auto fast = plantWorker(0, 0, 0, 0.15f);
    data->setZombieCollection({a, b, fast});
    auto plant = data->getHomeData()->factories[0];

    GameData::FactoryPreview two = data->previewFactoryOutput(0, {a, b}, -1);
    // The same 70 that assigning these two workers produces in the cycle test, so preview and
    // assignment must keep the same formula.
    EXPECT_EQ(two.output, 70) << "the output assigning them gives";
    EXPECT_EQ(two.cycleMinutes, 120);
    // The sum of the 10 that each of the two workers brings.
    EXPECT_FLOAT_EQ(two.matchStat, 20);
    EXPECT_FLOAT_EQ(two.otherStats, 32);
    EXPECT_FLOAT_EQ(two.reductionPercent, 0);
    // Neither the worker nor the plant may be altered by a preview.
    EXPECT_EQ(a->job, -1);
    EXPECT_EQ(plant->efficiency, -1);

    EXPECT_EQ(data->previewFactoryOutput(0, {a, b, fast}, -1).cycleMinutes, 102) << "(1 - 0.15) x 120";
    EXPECT_FLOAT_EQ(data->previewFactoryOutput(0, {a, b, fast}, -1).reductionPercent, 15);
    const GameData::FactoryPreview none = data->previewFactoryOutput(0, {}, -1);
    // With no workers the output is 0 and not the idle mark -1, and the cycle keeps its full
    // length.
    EXPECT_EQ(none.output, 0);
    EXPECT_EQ(none.cycleMinutes, 120);

    // Arsenal, traps row (120 minutes): saved = 120 x (1.25 x Q + 0.5 x S_master) / 100.
    auto smith = plantWorker(3, 20);
    const GameData::FactoryPreview arsenal = data->previewFactoryOutput(4, {smith}, 3);
    EXPECT_EQ(arsenal.cycleMinutes, 120);
    EXPECT_FLOAT_EQ(arsenal.matchStat, 20);
    // 120 x (1.25 x 1 + 0.5 x 20) / 100 = 13.5, cut to 13. The saving is reported on its own;
    // cycleMinutes above remains the row's 120.
    EXPECT_EQ(arsenal.minutesSaved, static_cast<int>(120 * (1.25f * 1 + 0.5f * 20) / 100.0f));
    EXPECT_EQ(data->getHomeData()->factories[4]->efficiency, -1);
}

TEST_F(HomeTest, TheArsenalMakesStock) {
    auto data = GameData::getInstance();
    auto z = plantWorker(3, 3);
    data->setZombieCollection({z});
    data->assignFactoryWorkers(4, {z}, 3);
    data->setArsenalProduct(4, 3); // traps, 120 minutes
    data->startFactoryCycle(4, false);
    auto arsenal = data->getHomeData()->factories[4];
    EXPECT_GT(arsenal->tekeTimes, 0);
    // 2 is a status code, not an amount, and nothing is paid out.
    EXPECT_EQ(data->collectFactoryProducts(4), 2) << "still running";
    setNow(now() + 7200);
    data->homeTick();
    // The finished arsenal is back at the idle mark, unlike the power plant, whose products simply
    // wait.
    EXPECT_EQ(arsenal->efficiency, -1);
    EXPECT_EQ(arsenal->result[0], 1);
    // A finished arsenal is left out of this query although result[0] holds an item, so a caller
    // can't use it to find waiting equipment.
    EXPECT_FALSE(data->hasUncollectedFactoryProducts());
    EXPECT_EQ(data->collectFactoryProducts(4), 1);
    // Product 3 ends up as stock of equipment 18, the trap, and not as a home resource.
    EXPECT_EQ(data->getEquipmentData(18)->stock, 1);
}

} // namespace
} // namespace gx::test
