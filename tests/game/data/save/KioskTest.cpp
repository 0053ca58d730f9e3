/*
 * Takes the machine and kiosk records of GameData through first start, loading, production and
 * offline income, with a clock that the tests set themselves. Records are written to disk before
 * GameData loads them, and results are read either from the live objects or straight from the
 * files through SaveLoadWrapper. Loaded records stay in memory, so restartGame is needed to prove
 * that a change was saved, and machine pointers have to be fetched again after it.
 */
#include "support/game/data/DataTestSupport.h"

#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/catalogues/kiosk/MachineInfo.h"

#include <functional>

namespace gx::test {
namespace {

using qm::SaveLoadWrapper;
using KioskTest = DataTest;

TEST_F(KioskTest, FirstStartWritesEveryMachineAndTheKiosk) {
    auto data = GameData::getInstance();
    const auto machines = data->getAllMachineData();
    ASSERT_EQ(machines.size(), 38u);
    int files = 0;
    for (int id = 1; id <= 38; ++id) {
        const auto m = data->getMachineData(id);
        // Machine 1 is the only one owned from the start.
        EXPECT_EQ(m->bought, id == 1);
        EXPECT_EQ(m->level, 0);
        files += fileExists(data->keyForMachineId(id));
    }
    EXPECT_EQ(files, 38);
    // Ids do not end cleanly at 38: 39 has no key, while 40 has one.
    EXPECT_EQ(data->keyForMachineId(39), "");
    EXPECT_EQ(data->machineIdForKey("x_plfmasollwm"), 40);
    auto kiosk = data->getKioskData();
    EXPECT_TRUE(kiosk->freeBoostPending);
    EXPECT_EQ(kiosk->spareCounter, 3);
    // Exact equality works because now() is the test's own clock and does not run on between the
    // calls.
    EXPECT_EQ(kiosk->lastSaveTime, now());
    EXPECT_EQ(kiosk->freeBoostTime, now());
    EXPECT_TRUE(fileExists("ujfhvndjnjn"));
    const gx::ValueMap saved = SaveLoadWrapper::loadDictionary("x_fjgrkkkjfjm");
    EXPECT_EQ(saved.size(), 13u);
    EXPECT_EQ(saved.at("hjdu13"), gx::Value("x_fjgrkkkjfjm"));
    EXPECT_EQ(data->exportMachineData().size(), 38u);
}

TEST_F(KioskTest, StoredValuesAreCheckedAndClamped) {
    // The save time lies an hour ahead and the counter above its top, so loading cuts them to the
    // current time and to 3. Product 552 is accepted as it is.
    writeRecord("ujfhvndjnjn",
                {{"gngjjgde1", gx::Value(552)}, {"gngjjgde4", gx::Value(now() + 3600.0)}, {"gngjjgde5", gx::Value(7)}});
    gx::ValueMap machine4 = {{"hjdu1", gx::Value(true)}, {"hjdu2", gx::Value(9)}, {"hjdu11", gx::Value(now() + 50.0)}};
    writeRecord("x_jfwuaakfmbu", machine4);
    // A level stored as text is read as well, and 9 ends up as 5, the top for this machine.
    writeRecord("x_ikfmdyrhaqw", {{"hjdu2", gx::Value("LONG9")}});
    writeRecord("x_plfmasollwm", {{"hjdu1", gx::Value(true)}});
    auto data = GameData::getInstance();
    auto kiosk = data->getKioskData();
    EXPECT_EQ(kiosk->lastProductId, 552);
    EXPECT_EQ(kiosk->lastSaveTime, now());
    EXPECT_EQ(kiosk->spareCounter, 3);
    // The record lacks this key, and an existing record gets 0 for it, whereas a first start sets
    // the current time.
    EXPECT_EQ(kiosk->freeBoostTime, 0.0);
    EXPECT_TRUE(kiosk->freeBoostPending);
    const auto m4 = data->getMachineData(4);
    EXPECT_EQ(m4->level, 3) << "single-product machines stop at 3";
    EXPECT_EQ(m4->productionStart, now());
    EXPECT_EQ(data->getMachineData(5)->level, 5);
    // The file marks machine 40 as bought, yet it loads as not bought.
    EXPECT_FALSE(data->getMachineData(40)->bought);
    // The machine record gained its missing keys on disk.
    EXPECT_EQ(SaveLoadWrapper::loadDictionary("x_jfwuaakfmbu").size(), 13u);
    // Both ids are turned into 0, and a counter of -2 is raised to 0, the lower end of the range
    // whose top is 3. The restart comes first because the new record must be on disk before
    // GameData loads.
    for (int id : {3501, 504}) {
        restartGame();
        writeRecord("ujfhvndjnjn", {{"gngjjgde1", gx::Value(id)}, {"gngjjgde5", gx::Value(-2)}});
        EXPECT_EQ(GameData::getInstance()->getKioskData()->lastProductId, 0) << id;
        EXPECT_EQ(GameData::getInstance()->getKioskData()->spareCounter, 0);
    }
}

TEST_F(KioskTest, AnOldKioskRecordHandsOverItsZombiesOnce) {
    gx::ValueVector zombies{gx::Value(gx::ValueMap{{"properties", gx::Value("121,1,1,1,1,1,1,1,-1,0")}}),
                            gx::Value(gx::ValueMap{{"properties", gx::Value("141,1,1,1,1,1,1,1,-1,0")}})};
    writeRecord("ujfhvndjnjn", {{"gngjjgde1", gx::Value(500)}, {"zombies", gx::Value(zombies)}});
    auto data = GameData::getInstance();
    // The result is not used; the call makes sure the kiosk record has been loaded before the
    // zombies are counted.
    data->getKioskData();
    EXPECT_EQ(data->getZombieCollection().size(), 2u);
    // Removing the list from the kiosk record is what keeps a later start from moving it again.
    EXPECT_EQ(SaveLoadWrapper::loadDictionary("ujfhvndjnjn").count("zombies"), 0u);
    EXPECT_EQ(SaveLoadWrapper::loadDictionary("vkzbdata").at("vkzbdata").asValueVector().size(), 2u);
    data->addZombiesWithLevel(101, 1, 1, 1);
    restartGame();
    // Two moved zombies plus the one added make 3. A second move on top would give 5, and one that
    // replaced the collection would give 2.
    EXPECT_EQ(GameData::getInstance()->getZombieCollection().size(), 3u) << "no second move";
}

TEST_F(KioskTest, MachineStatesAndProduction) {
    auto data = GameData::getInstance();
    auto m = data->getMachineData(2);
    // Finishing a machine that is not running is allowed and leaves it stopped.
    data->finishMachineProduction(*m);
    EXPECT_FALSE(m->producing);
    data->setMachineBought(*m);
    // Seven upgrades from level 0 stop at 5, so extra calls are harmless to the level.
    for (int i = 0; i < 7; ++i) data->upgradeMachine(*m);
    EXPECT_EQ(m->level, 5);
    m->fedZombies1.push_back(std::make_shared<ZombieDataObject>());
    data->boostMachine(*m);
    data->startMachineProduction(*m);
    EXPECT_TRUE(m->producing);
    EXPECT_EQ(m->productionStart, 0.0) << "a boosted batch starts at time 0";
    // Finishing uses up both the boost and the fed zombies, so the next batch starts without them.
    data->finishMachineProduction(*m);
    EXPECT_FALSE(m->boosted);
    EXPECT_TRUE(m->fedZombies1.empty());
    int achievements = 0;
    // The comparison adds 1 only for achievement 33 with value 1; other reports add nothing. Ten
    // machines are started, yet it must arrive once.
    data->setAchievementReporter([&](int number, int value) { achievements += number == 33 && value == 1; });
    for (int id = 1; id <= 10; ++id) data->startMachineProduction(*data->getMachineData(id));
    EXPECT_EQ(achievements, 1);
    const gx::ValueMap before = SaveLoadWrapper::loadDictionary("x_fjgrkkkjfjm");
    data->startMachineProduction(*data->getMachineData(1));
    EXPECT_EQ(SaveLoadWrapper::loadDictionary("x_fjgrkkkjfjm"), before) << "already producing: nothing saved";
}

// Buying and upgrading a machine spends machine parts from the home record;
// both operations save the machine and the home record, also at the top
// level where the upgrade changes nothing.
TEST_F(KioskTest, BuyingAndUpgradingSaveTheMachineAndTheHome) {
    auto data = GameData::getInstance();
    data->addPowerAmount(100);
    auto m = data->getMachineData(2);
    const struct {
        const char* what;
        // The actions capture data and m by reference, because both are replaced after each
        // restart and the next step must act on the new objects.
        std::function<void()> act;
    } steps[] = {
        {"buy", [&] { data->setMachineBought(*m); }},
        {"upgrade", [&] { data->upgradeMachine(*m); }},
        {"upgrade at the top",
         [&] {
             // Setting the level directly puts the machine at its top, where the upgrade has
             // nothing left to raise but must still save.
             m->level = MachineInfo::infoForMachine(2)->maxLevel;
             data->upgradeMachine(*m);
         }},
    };
    int power = 100;
    for (const auto& step : steps) {
        power -= 10;
        // Power goes 90, 80, 70 over the three steps. The change is made only in memory, so it
        // survives the restart only if the action saves the home record.
        data->getHomeData()->homeres[0] = power; // the parts paid, not saved yet
        step.act();
        restartGame();
        data = GameData::getInstance();
        EXPECT_EQ(data->getHomeData()->homeres[0], power) << step.what;
        m = data->getMachineData(2);
        EXPECT_TRUE(m->bought) << step.what;
    }
    EXPECT_EQ(m->level, MachineInfo::infoForMachine(2)->maxLevel);
}

// Offline income: 240 s a batch, 10 a batch: 4 after 100 s, 10 and finished after 300 s.
TEST_F(KioskTest, OfflineIncomeFollowsTheClock) {
    auto data = GameData::getInstance();
    auto m = data->getMachineData(5); // level 0: 240 s, 10 products, product 801 sells for 20
    data->setMachineBought(*m);
    data->startMachineProduction(*m);
    data->getKioskData();
    // The kiosk's save time is the reference for time away, so it is written before the clock
    // moves.
    data->saveKioskData();
    const int coins = data->getCash();
    const struct {
        double advance;
        int made;
        bool producing;
        // Advances add up while the expected values are totals. After 100 s, 100 * 10 / 240 = 4.17
        // gives 4 products and 80 coins; advancing by 0 pays nothing twice; at 300 s the batch is
        // full with 10 products and 200 coins, and a further 500 s adds nothing.
        int coins;
    } steps[] = {{100, 4, true, 80}, {0, 4, true, 80}, {200, 10, false, 200}, {500, 10, false, 200}};
    for (const auto& s : steps) {
        setNow(now() + s.advance);
        data->collectOfflineMachineIncome();
        EXPECT_EQ(m->productsMade, s.made) << s.advance;
        EXPECT_EQ(m->producing, s.producing);
        EXPECT_EQ(data->getCash() - coins, s.coins);
    }
    // Sales add up over the calls: 4 in the first and 6 in the third.
    EXPECT_EQ(m->soldWhileAway, 10);

    // A boosted machine makes its whole batch at once.
    auto fast = data->getMachineData(3);
    data->setMachineBought(*fast);
    data->boostMachine(*fast);
    data->startMachineProduction(*fast);
    // One second is enough, because a boosted batch has its start at time 0 and so counts as long
    // finished.
    setNow(now() + 1);
    data->collectOfflineMachineIncome();
    EXPECT_EQ(fast->productsMade, 10);
    EXPECT_FALSE(fast->producing);

    // The clock set back before the last kiosk save: nothing credited, the
    // kiosk record still saved with the earlier time.
    data->startMachineProduction(*m);
    const int before = data->getCash();
    setNow(now() - 1000);
    data->collectOfflineMachineIncome();
    EXPECT_EQ(data->getCash(), before);
    // The new batch counts from 0, not from the 10 products of the finished one.
    EXPECT_EQ(m->productsMade, 0);
    EXPECT_EQ(SaveLoadWrapper::loadDictionary("ujfhvndjnjn").at("gngjjgde4").asDouble(), now());
}

} // namespace
} // namespace gx::test
