/*
 * Checks what GameData keeps in memory against what reaches its record files. A typical test
 * fetches the singleton, changes it through its setters, then either reads a record back with
 * SaveLoadWrapper or calls restartGame and fetches the instance again, so that the values must
 * come from disk. Tests of loading work the other way round: they write an edited record or an old
 * plist first and then create the instance. Time comes from now() and moves with setNow, so search
 * timers, play minutes and ticks can be checked without waiting.
 */
#include "support/game/data/DataTestSupport.h"

#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OldData.h"
#include "game/core/shell/SaveLoadWrapper.h"

#include <climits>
#include <set>

namespace gx::test {
namespace {

using qm::SaveLoadWrapper;
using Kind = gx::Value::Type;

// Drops the values and keeps key and type, so a single EXPECT_EQ on two such maps fails on a
// missing key, an extra key or a changed type. The stored format is pinned without fixing the
// numbers.
std::map<std::string, Kind> kindsOf(const gx::ValueMap& map) {
    std::map<std::string, Kind> kinds;
    for (const auto& e : map) kinds[e.first] = e.second.getType();
    return kinds;
}

// The general-info keys and their stored kinds (the saved form adds the
// currencies, the firecrackers and the pending super zombies).
std::map<std::string, Kind> generalInfoKinds(bool saved) {
    std::map<std::string, Kind> k;
    for (const char* key :
         {"gndjeud35", "gndjeud34", "gndjeud33", "gndjeud32", "gndjeud31", "gndjeud7",  "gndjeud5",  "gndjeud8",
          "gndjeud9",  "gndjeud29", "gndjeud10", "gndjeud11", "gndjeud12", "gndjeud13", "gndjeud14", "gndjeud15",
          "gndjeud16", "gndjeud17", "gndjeud18", "gndjeud22", "gndjeud23", "gndjeud24", "gndjeud25", "gndjeud26",
          "gndjeud27", "gndjeud41", "gndjeud42", "gndjeud43", "gndjeud40", "gndjeud48"})
        k[key] = Kind::INTEGER;
    for (const char* key : {"gndjeud30", "gndjeud6", "gndjeud3", "gndjeud2", "gndjeud28"}) k[key] = Kind::STRING;
    for (const char* key :
         {"gndjeud36",   "gndjeud37",   "gndjeud38",   "gndjeud39",   "gndjeud44",   "gndjeud45",   "gndjeud46",
          "gndjeud47",   "gndjeud50",   "gndjeud51",   "gndjeud36bs", "gndjeud37bs", "gndjeud38bs", "gndjeud39bs",
          "gndjeud44bs", "gndjeud45bs", "gndjeud46bs", "gndjeud47bs", "gndjeud49bs", "gndjeud50bs"})
        k[key] = Kind::DOUBLE;
    // Kept apart from the integer lists because the type counts here: a 0 or 1 written as INTEGER
    // would fail the comparison.
    k["gndjeud49"] = Kind::BOOLEAN;
    // These two are expected whatever the flag says; just the vk keys below depend on saved.
    k["jgeuufjbn1"] = Kind::INTEGER;
    k["jgeuufjbn2"] = Kind::INTEGER;
    if (saved) {
        for (const char* key :
             {"vkjgeuufjbn1", "vkjgeuffspz2001", "vkjgeuffspz2002", "vkjgeuffspz2003", "vkjgeuffspz2004"})
            k[key] = Kind::INTEGER;
    }
    return k;
}

using GameDataCoreTest = DataTest;

TEST_F(GameDataCoreTest, AFreshInstallStartsWithTheNewProfile) {
    auto data = GameData::getInstance();
    EXPECT_EQ(data->getCash(), 50);
    EXPECT_EQ(data->getJewels(), 10);
    EXPECT_EQ(data->getPlayerLevel(), 1);
    EXPECT_EQ(data->getMapZombieCount(), 1);
    auto info = data->getGeneralInfo();
    EXPECT_TRUE(info->partDropRecompute);
    // Both timers of the five areas start at the current time, not at zero, so no search time has
    // built up on a new profile.
    for (int area = 0; area < 5; ++area) {
        EXPECT_EQ(info->searchStart[area], now());
        EXPECT_EQ(info->bossSearchStart[area], now());
    }
    EXPECT_EQ(kindsOf(SaveLoadWrapper::loadDictionary("dkkkvdnhgjtd")), generalInfoKinds(true));
    // The same data has three shapes. The file holds the full set, writeGeneralInfo(true) leaves
    // out the five vk keys, and writeGeneralInfo(false) lacks jgeuufjbn1 as well.
    EXPECT_EQ(kindsOf(data->writeGeneralInfo(true)), generalInfoKinds(false));
    EXPECT_EQ(data->writeGeneralInfo(false).count("jgeuufjbn1"), 0u);
    EXPECT_EQ(dialogsShown(), 0);
    // A first start may report files it did not find, and no other custom event; rfind with
    // position 0 is a prefix test.
    for (const std::string& e : customEvents()) EXPECT_EQ(e.rfind("File is Not Exist : ", 0), 0u) << e;
    // Reloaded from the file, the same values.
    restartGame();
    // The clock moves 100 s before the reload. A start time that now lies 100 s in the past was
    // read from the file; one made afresh would equal now().
    setNow(now() + 100);
    data = GameData::getInstance();
    EXPECT_EQ(data->getCash(), 50);
    EXPECT_EQ(data->getGeneralInfo()->searchStart[3], now() - 100);
}

TEST_F(GameDataCoreTest, GeneralInfoParsesClampsAndMendsItsFields) {
    gx::ValueMap dict = SaveLoadWrapper::loadDictionary("dkkkvdnhgjtd");
    // Creating the instance writes the default record, so the load that follows yields a complete
    // dictionary to edit.
    GameData::getInstance();
    dict = SaveLoadWrapper::loadDictionary("dkkkvdnhgjtd");
    restartGame();
    // Above the level cap: 90 loads as 82.
    dict["gndjeud5"] = gx::Value(90);
    dict["gndjeud2"] = gx::Value(1234);                   // an old integer counter
    dict["gndjeud3"] = gx::Value("LONG9000000000");       // wider than 32 bits
    dict["jgeuufjbn1"] = gx::Value("LONG99999999999999"); // saturates
    dict["gndjeud36"] = gx::Value(now() + 5000.0);        // clock set back
    dict["gndjeud37"] = gx::Value(-4.0);
    dict["gndjeud48"] = gx::Value(-3);
    // An integer where the record normally stores a boolean. A new profile has this flag set, so
    // reading false shows that the 0 was converted and not replaced by the default.
    dict["gndjeud49"] = gx::Value(0);
    // A missing text key must come back with its default, checked below as versionText.
    dict.erase("gndjeud28");
    // Written after the restart and before the next getInstance, so the new instance is the one
    // that parses the edits.
    writeRecord("dkkkvdnhgjtd", dict);
    auto data = GameData::getInstance();
    auto info = data->getGeneralInfo();
    EXPECT_EQ(info->playerLevel, 82);
    EXPECT_EQ(info->earnedCoinsLifetime, 1234);
    EXPECT_EQ(info->earnedCoins, 9000000000LL);
    EXPECT_EQ(info->coins, INT_MAX);
    // A start time 5000 s in the future is pulled back to now(); left alone it would give a
    // negative elapsed time.
    EXPECT_EQ(info->searchStart[0], now());
    // The negative credit of -4.0 and the countdown of -3 are both raised to zero.
    EXPECT_EQ(info->searchCredit[0], 0.0);
    EXPECT_EQ(info->partDropCountdown, 0);
    EXPECT_FALSE(info->partDropRecompute);
    EXPECT_EQ(info->versionText, "4.4.0");
    // The integer counter was saved again in the "LONG" form.
    EXPECT_EQ(SaveLoadWrapper::loadDictionary("dkkkvdnhgjtd").at("gndjeud2"), gx::Value("LONG1234"));
    // The balance already stands at INT_MAX, so adding 10 has to saturate; a plain int addition
    // would overflow.
    data->addCash(10, true);
    EXPECT_EQ(data->getCash(), INT_MAX);
    data->setPlayerLevel(100);
    EXPECT_EQ(data->getPlayerLevel(), 82);
    info->levelsPlayed = 4;
    info->usedCoins = 9;
    // At the cap the level stays at 82, but the per-level counters are still cleared: levelsPlayed
    // goes from 4 to 0 and usedCoins from 9 to 0.
    data->levelUp();
    EXPECT_EQ(data->getPlayerLevel(), 82);
    EXPECT_EQ(info->levelsPlayed, 0);
    EXPECT_EQ(info->usedCoins, 0);
}

TEST_F(GameDataCoreTest, CurrenciesAndCounters) {
    auto data = GameData::getInstance();
    data->setCash(300);
    // Spending more than is held empties the balance, 300 - 500 giving 0, while both used counters
    // take the full 500 asked for and not the 300 that was there.
    data->spendCash(500, true);
    EXPECT_EQ(data->getCash(), 0);
    EXPECT_EQ(data->getGeneralInfo()->usedCoins, 500);
    EXPECT_EQ(data->getGeneralInfo()->usedCoinsLifetime, 500);
    // Neither a zero nor a negative amount may move the balance or push it below zero.
    data->addCash(0, true);
    data->addCash(-5, true);
    EXPECT_EQ(data->getCash(), 0);
    // Reward cash is booked under boughtCoins and leaves earnedCoins alone, so the two totals tell
    // the sources apart.
    data->addRewardCash(70);
    EXPECT_EQ(data->getCash(), 70);
    EXPECT_EQ(data->getGeneralInfo()->boughtCoins, 70);
    EXPECT_EQ(data->getGeneralInfo()->earnedCoins, 0);
    data->addPremiumCurrency(100);
    EXPECT_EQ(data->getJewels(), 10) << "the premium currency is the server's";
    data->addFirecrackers(3);
    // This count has no floor: taking 2 from a kind with none pending gives -2, and the checks
    // after the restart show that the negative value is saved and loaded as it is.
    data->removePendingSuperZombies(2002, 2);
    restartGame();
    data = GameData::getInstance();
    EXPECT_EQ(data->getCash(), 70);
    EXPECT_EQ(data->getGeneralInfo()->firecrackers, 3);
    EXPECT_EQ(data->getGeneralInfo()->pendingSuperZombies.at(2002), -2);
    EXPECT_EQ(data->getGeneralInfo()->usedCoinsLifetime, 500);

    // Each pair is an argument and its expected step size. The arguments are the two ends of every
    // band, 0 to 3 giving 3, 4 to 6 giving 4, and so on up to 31 giving 10, so a boundary off by
    // one shows up.
    const std::pair<int, int> steps[] = {{0, 3},  {3, 3},  {4, 4},  {6, 4},  {7, 5},  {10, 5}, {11, 6}, {14, 6},
                                         {15, 7}, {18, 7}, {19, 8}, {24, 8}, {25, 9}, {30, 9}, {31, 10}};
    for (const auto& s : steps) EXPECT_EQ(data->getPlutoniumStepSize(s.first), s.second) << s.first;
    // With 31 added as level-end rewards, an argument of 0 moves from size 3 to size 10. The
    // amount already held counts too, not just the argument.
    data->addLevelEndRewards(31);
    EXPECT_EQ(data->getPlutoniumStepSize(0), 10);
}

TEST_F(GameDataCoreTest, LevelCoinAmountsAndRangeTables) {
    // Indexed by n. The entry for 8 is 0, so a level may give no coins; from 22 on the row 40, 60,
    // 80, 100, 120 repeats four times and ends at 41.
    const int expected[42] = {10, 20, 20,  20,  20, 20, 10, 20,  0,   10, 10, 10,  20,  10,
                              10, 20, 10,  10,  40, 10, 60, 80,  40,  60, 80, 100, 120, 40,
                              60, 80, 100, 120, 40, 60, 80, 100, 120, 40, 60, 80,  100, 120};
    for (int n = 0; n <= 41; ++n) EXPECT_EQ(GameData::getLevelCoinAmount(n), expected[n]) << n;
    // Past the table the amount falls back to 10. Carrying the repeating row on would have given
    // 40.
    EXPECT_EQ(GameData::getLevelCoinAmount(42), 10);
    EXPECT_EQ(GameData::rangeTableA()[0][0], GameData::Range(1, 2));
    EXPECT_EQ(GameData::rangeTableA()[9][1], GameData::Range(21, 30));
    // Some ranges have equal ends, here 50 and 50, so code that draws from them can't assume the
    // second is the larger.
    EXPECT_EQ(GameData::rangeTableA()[9][3], GameData::Range(50, 50));
    EXPECT_EQ(GameData::rangeTableA()[10][2], GameData::Range(8, 8));
    EXPECT_EQ(GameData::rangeTableB()[3], GameData::Range(5, 5));
}

TEST_F(GameDataCoreTest, PlayMinutesTickOncePerFrameAndReportMilestones) {
    auto data = GameData::getInstance();
    std::vector<int> milestones;
    for (int minute = 1; minute <= 240; ++minute) {
        // Half a second over a minute, so each frame has a minute due and 240 frames leave 240 x
        // 0.5 = 120 s over.
        setNow(now() + 60.5);
        data->update(0);
    }
    std::vector<int> minutes;
    std::vector<int> hours;
    for (const std::string& name : eventNames()) {
        // 20 and 18 are the lengths of the two prefixes; what remains of the name is the number.
        if (name.rfind("GameplayTime:Minutes", 0) == 0) minutes.push_back(std::stoi(name.substr(20)));
        if (name.rfind("GameplayTime:Hours", 0) == 0) hours.push_back(std::stoi(name.substr(18)));
    }
    // Minute events come at each minute up to 5, then every 5 up to 30, then every 15 up to 120.
    // Hours take over from there, so the first two hours appear as 60 and 120 minutes and the hour
    // list begins at 3.
    EXPECT_EQ(minutes, (std::vector<int>{1, 2, 3, 4, 5, 10, 15, 20, 25, 30, 45, 60, 75, 90, 105, 120}));
    EXPECT_EQ(hours, (std::vector<int>{3, 4}));
    // Each frame above brought half a second more than a minute: the
    // backlog is worked off one tick per frame.
    for (int i = 0; i < 10; ++i) data->update(0);
    // The 120 s left over are worth two more minutes. The lower bound of 241 allows for the last
    // one still being just short of due.
    const int played = data->getMiscData()->playMinutes;
    EXPECT_GE(played, 241);
    EXPECT_LE(played, 242);

    // A three-minute gap: one tick on this frame and one on each of the next two.
    setNow(now() + 180.0);
    data->update(0);
    // Counting one minute per update, not the whole gap at once, lets each minute pass through the
    // milestone check on its own.
    EXPECT_EQ(data->getMiscData()->playMinutes, played + 1);
    data->update(0);
    data->update(0);
    EXPECT_EQ(data->getMiscData()->playMinutes, played + 3);

    // In the background nothing is counted, and the time away is not either.
    data->onEnterBackground();
    setNow(now() + 600);
    data->update(0);
    data->update(0);
    EXPECT_EQ(data->getMiscData()->playMinutes, played + 3);
    // The 600 s away would be worth ten minutes. The first update after the return must not add
    // them, so the minute clock has to start again from the present.
    data->onEnterForeground();
    data->update(0);
    EXPECT_EQ(data->getMiscData()->playMinutes, played + 3);
    // The stored count equals the one in memory with no explicit save call, so the minute tick
    // writes the record itself.
    EXPECT_EQ(SaveLoadWrapper::loadDictionary("kfkjbnn44gfkj").at("gkmnff6"), gx::Value(played + 3));
}

// The once-a-second tick (the server requests' time-outs) keeps running in
// the background, one tick a frame; the hourly one follows play minutes.
TEST_F(GameDataCoreTest, TheSecondTickRunsInTheBackground) {
    auto data = GameData::getInstance();
    int seconds = 0;
    int hours = 0;
    // The first hook is the hourly one, the second the once-a-second one. Both capture locals by
    // reference.
    data->setOnlineHooks([&] { ++hours; }, [&] { ++seconds; });
    for (bool background : {false, true, false}) {
        if (background)
            data->onEnterBackground();
        else
            data->onEnterForeground();
        const int before = seconds;
        for (int frame = 0; frame < 5; ++frame) {
            // Every frame brings 1.5 s, yet five frames must give exactly five ticks: a frame
            // never catches up with two.
            setNow(now() + 1.5);
            data->update(0);
        }
        EXPECT_EQ(seconds - before, 5) << (background ? "in the background" : "in the foreground");
    }
    const int played = data->getMiscData()->playMinutes;
    data->onEnterBackground();
    // 130 frames of 61 s make 7930 s, over two hours, so an hourly hook driven by the wall clock
    // would have fired by the end.
    for (int frame = 0; frame < 130; ++frame) {
        setNow(now() + 61.0);
        data->update(0);
    }
    EXPECT_EQ(data->getMiscData()->playMinutes, played) << "no play time in the background";
    EXPECT_EQ(hours, 0);
    // Removes the hooks while the counters they refer to still exist; a later update would
    // otherwise write through dangling references.
    data->setOnlineHooks(nullptr, nullptr);
}

TEST_F(GameDataCoreTest, MiscRecordSelectionsAndStoredForms) {
    auto data = GameData::getInstance();
    auto misc = data->getMiscData();
    EXPECT_EQ(misc->primaryWeapon, 0);
    // -3 marks an empty secondary slot, whereas weapon and accessory start at item 0.
    EXPECT_EQ(misc->secondaryItem1, -3);
    EXPECT_EQ(misc->accessory, 0);
    EXPECT_FALSE(fileExists("kfkjbnn44gfkj")) << "a new record is saved only when it changes";
    EXPECT_EQ(misc->blackMarketRefreshStamp, GameData::dateText(static_cast<time_t>(1699941600))) << "today 06:00";
    // 20 is not taken as a selected accessory: nothing changes, so no file appears. The ship's
    // slot, set next, does take the same id.
    data->setSelectedAccessory(20);
    EXPECT_FALSE(fileExists("kfkjbnn44gfkj"));
    data->setShipAccessory(20);
    data->setSelectedPrimaryEquipment(-3);
    data->setSelectedSecondaryEquipment1(-3);
    data->setSelectedSecondaryEquipment2(7);
    data->setSelectedAccessory(9);
    const gx::ValueMap saved = SaveLoadWrapper::loadDictionary("kfkjbnn44gfkj");
    // Selections are stored as text keys, not as ids: item 7 becomes "gndjguue8". A primary of -3
    // is written as "gndjguue0", the key of weapon 0, and so can't be told from it after a reload.
    EXPECT_EQ(saved.at("gkmnff1"), gx::Value("gndjguue0"));
    EXPECT_EQ(saved.at("gkmnff3"), gx::Value("gndjguue8"));
    EXPECT_EQ(saved.at("gkmnff5"), gx::Value("ACCESSORY_ID_SCARF"));
    EXPECT_EQ(saved.at("gkmnff11"), gx::Value("hdjvnngj21"));
    EXPECT_EQ(saved.at("gkmnff12"), gx::Value("LONG0"));
    const std::map<std::string, Kind> kinds = kindsOf(saved);
    // Counts the whole record, so a field added to or dropped from the saved form fails here even
    // if its key is not named below.
    EXPECT_EQ(kinds.size(), 31u);
    for (const char* key : {"mcrtybn", "mctyusd", "mcyuidf", "mcuiofg", "mcasdgh", "gkmnff14", "gkmnff15"})
        EXPECT_EQ(kinds.at(key), Kind::DOUBLE) << key;
    for (const char* key : {"gkmnff7", "gkmnff8", "gkmnff9"}) EXPECT_EQ(kinds.at(key), Kind::VECTOR);
    EXPECT_EQ(kinds.at("gkmnff18"), Kind::BOOLEAN);
    EXPECT_NEAR(saved.at("mcrtybn").asDouble(), 0.0199999, 1e-7);

    restartGame();
    gx::ValueMap edited = saved;
    // Without gkmnff12 the loader has no stored seconds and must work them out from the minutes.
    edited.erase("gkmnff12");
    edited.erase("mclpspz");
    edited["gkmnff6"] = gx::Value(7);
    // 1.5 and -0.2 lie just outside 0 to 1 on either side, and load as 1.0 and 0.0.
    edited["gkmnff14"] = gx::Value(1.5);
    edited["gkmnff15"] = gx::Value(-0.2);
    edited["gkmnff2"] = gx::Value("gndjguue15"); // ammunition is no selectable key
    writeRecord("kfkjbnn44gfkj", edited);
    misc = GameData::getInstance()->getMiscData();
    EXPECT_EQ(misc->primaryWeapon, 0) << "-3 reads back as the default weapon";
    EXPECT_EQ(misc->secondaryItem1, -3);
    EXPECT_EQ(misc->secondaryItem2, 7);
    EXPECT_EQ(misc->accessory, 9);
    EXPECT_EQ(misc->shipAccessory, 20);
    EXPECT_EQ(misc->playMinutes, 7);
    // Derived from the minutes: 7 x 60 = 420.
    EXPECT_EQ(misc->playSeconds, 420);
    EXPECT_EQ(misc->ratio1, 1.0f);
    EXPECT_EQ(misc->ratio2, 0.0f);
    // No exact value is expected once mclpspz is gone, just one of the four kinds from 2001 to
    // 2004.
    EXPECT_GE(misc->superZombieKind, 2001);
    EXPECT_LE(misc->superZombieKind, 2004);
}

TEST_F(GameDataCoreTest, OldDataFillsMissingRecordsAndForgetsRemovedKeys) {
    gx::UserDefault::destroyInstance();
    gx::ValueMap old;
    // The old file nests whole records under their record names, so the lookups below first find
    // the record and then its fields.
    old["dkkkvdnhgjtd"] = gx::Value(gx::ValueMap{{"jgeuufjbn1", gx::Value(777)}, {"gndjeud5", gx::Value(12)}});
    old["gkdmmbb36ddk"] = gx::Value(gx::ValueMap{{"jjdibdsf3", gx::Value(false)}});
    old["grgbdsserefs"] = gx::Value(gx::ValueVector{gx::Value(1)});
    old["notAMap"] = gx::Value("text");
    ASSERT_TRUE(gx::FileUtils::getInstance()->writeValueMapToFile(old, path("UserDefaults.plist")));
    // A value of the wrong type reads as empty instead of failing: the text is no map here, and
    // two lines below a map is no array.
    EXPECT_EQ(getOldSavedValue("notAMap").size(), 0u);
    EXPECT_EQ(getOldSavedArray("grgbdsserefs").size(), 1u);
    EXPECT_EQ(getOldSavedArray("dkkkvdnhgjtd").size(), 0u);
    EXPECT_EQ(getOldSavedValue("").size(), 4u);
    // The key exists inside the dkkkvdnhgjtd record, not at the top level, and the lookup gives a
    // null value for it.
    EXPECT_TRUE(getOldSecretInteger("jgeuufjbn1").isNull());

    auto data = GameData::getInstance();
    // There is no save file yet, so cash and level come from the old record in place of the new
    // profile's 50 and 1.
    EXPECT_EQ(data->getCash(), 777);
    EXPECT_EQ(data->getPlayerLevel(), 12);
    // The old record holds this flag as false, yet it is reported as done.
    EXPECT_TRUE(data->hasDoneFlag("jjdibdsf3")) << "only the keys count";
    EXPECT_FALSE(fileExists("gkdmmbb36ddk")) << "flags from the old data are not written at once";
    // A key that isn't there is passed over, and records not named in the list stay.
    removeOldSavedKeys({"gkdmmbb36ddk", "absent"});
    EXPECT_TRUE(getOldSavedValue("gkdmmbb36ddk").empty());
    EXPECT_FALSE(getOldSavedValue("dkkkvdnhgjtd").empty());
}

TEST_F(GameDataCoreTest, DoneFlagsAndBosses) {
    auto data = GameData::getInstance();
    EXPECT_FALSE(data->hasDoneFlag("jjdibdsf0"));
    // With no old data to take over, an empty flag record is already on disk before any flag is
    // set.
    EXPECT_TRUE(fileExists("gkdmmbb36ddk"));
    EXPECT_TRUE(SaveLoadWrapper::loadDictionary("gkdmmbb36ddk").empty());
    data->addDoneFlag("jjdibdsf0");
    EXPECT_EQ(SaveLoadWrapper::loadDictionary("gkdmmbb36ddk").at("jjdibdsf0"), gx::Value(true));
    // With the file deleted by hand, any write would bring it back, which makes the silent second
    // add visible.
    std::remove(path("gkdmmbb36ddk").c_str());
    data->addDoneFlag("jjdibdsf0");
    EXPECT_FALSE(fileExists("gkdmmbb36ddk")) << "a flag already set writes nothing";
    // Names need not be known in advance. This add also writes the record anew with every flag
    // held, which is why jjdibdsf0 survives the restart although its file was deleted.
    data->addDoneFlag("anything at all");
    restartGame();
    data = GameData::getInstance();
    EXPECT_TRUE(data->hasDoneFlag("jjdibdsf0"));
    EXPECT_TRUE(data->hasDoneFlag("anything at all"));
    const gx::ValueMap bosses = data->getBossDictionary();
    EXPECT_EQ(bosses.size(), 15u);
    // A boss without progress is present with 0, not absent, so readers can rely on the key.
    for (const auto& e : bosses) EXPECT_EQ(e.second, gx::Value(0)) << e.first;
    ASSERT_TRUE(data->saveBosses());
    EXPECT_EQ(SaveLoadWrapper::loadDictionary("gndjeud48bs").at("BOSS_15"), gx::Value(0));
}

} // namespace
} // namespace gx::test
