/*
 * Checks which accessories a profile owns, how that is saved and which bonuses follow from it. The
 * tests change ownership through GameData and read the result back from its sums, from the saved
 * record or from the machine figures that MachineInfo works out. A test that starts from a saved
 * record writes it before it asks for GameData, so that the record is there to be loaded.
 */
#include "support/game/data/DataTestSupport.h"

#include "game/catalogues/equipment/AccessoryInfo.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/catalogues/kiosk/MachineInfo.h"

namespace gx::test {
namespace {

using qm::SaveLoadWrapper;
using AccessoryTest = DataTest;

TEST_F(AccessoryTest, AFreshProfileListsAllTwentyEightByDisplayOrder) {
    auto data = GameData::getInstance();
    const auto list = data->getAccessoryList();
    ASSERT_EQ(list.size(), 28u);
    // Starting at -1 lets a display order of 0 pass; the strict comparison also rules out two
    // accessories sharing a place.
    int last = -1;
    for (const auto& r : list) {
        EXPECT_FALSE(r->owned);
        const int order = ItemsInfo::accessoryInfoWithId(r->accessoryId)->displayOrder;
        EXPECT_GT(order, last);
        last = order;
    }
    EXPECT_EQ(data->getAccessoryData(0), nullptr);
    EXPECT_EQ(data->getAccessoryLevelDropBonus(), 0.0f);
    EXPECT_EQ(data->getSuggestedAccessory(), 11);
    EXPECT_EQ(data->countOwnedAccessories(), 0);
    EXPECT_EQ(data->countListedAccessories(), 21) << "28 less the seven rewards";
}

// The second argument of setAccessoryOwned() is true for accessories that were not bought, which
// leaves out the purchase event.
TEST_F(AccessoryTest, OwnershipBonusesAndTheSavedForm) {
    auto data = GameData::getInstance();
    data->setAccessoryOwned(1, false);  // level drop 0.05
    data->setAccessoryOwned(12, true);  // level drop 0.15, a reward: no report
    data->setAccessoryOwned(22, false); // droid search 0.2
    data->setAccessoryOwned(20, true);  // a ship accessory
    // 0.05 from accessory 1 plus 0.15 from accessory 12.
    EXPECT_FLOAT_EQ(data->getAccessoryLevelDropBonus(), 0.2f);
    EXPECT_FLOAT_EQ(data->getAccessoryDroidSearchBonus(), 0.2f);
    // Four are owned, but the ship accessory 20 is not counted.
    EXPECT_EQ(data->countOwnedAccessories(), 3);
    int buys = 0;
    for (const std::string& name : eventNames()) buys += name.find("Buy") != std::string::npos;
    // One event each for 1 and 22, the two set with false.
    EXPECT_EQ(buys, 2);
    const gx::ValueVector saved = SaveLoadWrapper::loadDictionary("gdmmbdyrjfk").at("gdmmbdyrjfk").asValueVector();
    // The whole list is saved, with two keys per entry, not just the owned ones.
    ASSERT_EQ(saved.size(), 28u);
    EXPECT_EQ(saved[0].asValueMap().size(), 2u);
    // Looked up by id alone: 26 is not owned at this point, and ids out of range give 0.
    EXPECT_EQ(GameData::getAccessoryHealthBonus(26), 8);
    EXPECT_EQ(GameData::getAccessoryHealthBonus(29), 0);
    EXPECT_EQ(GameData::getAccessoryHealthBonus(-1), 0);
    for (int id = 1; id <= 28; ++id) data->setAccessoryOwned(id, true);
    EXPECT_EQ(data->getSuggestedAccessory(), 2);
}

TEST_F(AccessoryTest, ParsingKeepsKnownKeysOnly) {
    gx::ValueVector array;
    array.push_back(gx::Value(gx::ValueMap{{"ndjejd1", gx::Value("hdjvnngj23")}, {"ndjejd2", gx::Value(true)}}));
    array.push_back(gx::Value(gx::ValueMap{{"ndjejd1", gx::Value("hdjvnngj0")}, {"ndjejd2", gx::Value(true)}}));
    array.push_back(gx::Value(gx::ValueMap{{"ndjejd1", gx::Value("nothing")}}));
    array.push_back(gx::Value(gx::ValueMap{{"ndjejd1", gx::Value("hdjvnngj10")}, {"ndjejd2", gx::Value("yes")}}));
    writeRecord("gdmmbdyrjfk", {{"gdmmbdyrjfk", gx::Value(array)}});
    auto data = GameData::getInstance();
    // Accessories absent from the record are filled in, and the unknown name "nothing" adds no
    // entry.
    EXPECT_EQ(data->getAccessoryList().size(), 28u);
    // The saved name ending in 23 belongs to accessory 25: the number in a name is not the id.
    EXPECT_TRUE(data->getAccessoryData(25)->owned);
    EXPECT_FALSE(data->getAccessoryData(10)->owned) << "a wrong-typed flag reads as not owned";
    EXPECT_EQ(data->getAccessoryData(0), nullptr);
}

// The machine bonus (the business hat, 5) counts for every kiosk machine;
// a group bonus (the wolf helmet, 5 for group 2) only for the machines of its
// area, a machine of several areas taking its largest group.
TEST_F(AccessoryTest, MachineBonusesReachEveryMachineAndGroupBonusesTheirArea) {
    auto data = GameData::getInstance();
    // The call with true leaves the accessory bonuses out, so the difference is the bonus alone.
    auto extra = [](int machine) {
        return MachineInfo::infoForMachineWithLevel(machine, 0, 0)->productsPerRun -
               MachineInfo::infoForMachineWithLevelAndBoost(machine, 0, 0, true)->productsPerRun;
    };
    // With both owned, machine 15 gets 5 + 5 = 10. Machine 29 also reaches 10 because snow is the
    // largest of its groups, while 30, without snow, stays at 5.
    const struct {
        int machine;
        int withHat;
        int withHatAndHelmet;
    } cases[] = {
        {1, 5, 5},   // swamp
        {8, 5, 5},   // beach
        {15, 5, 10}, // snow: group 2
        {22, 5, 5},  // city
        {32, 5, 5},  // lagoon
        {29, 5, 10}, // swamp, beach and snow
        {31, 5, 10}, // snow and city
        {30, 5, 5},  // swamp and beach
    };
    // Without accessories the difference must be 0, or the later figures would include something
    // else.
    for (const auto& c : cases) EXPECT_EQ(extra(c.machine), 0) << c.machine;
    data->setAccessoryOwned(4, true);
    for (const auto& c : cases) EXPECT_EQ(extra(c.machine), c.withHat) << c.machine;
    // The helmet comes on top of the hat, which stays owned.
    data->setAccessoryOwned(10, true);
    for (const auto& c : cases) EXPECT_EQ(extra(c.machine), c.withHatAndHelmet) << c.machine;
}

} // namespace
} // namespace gx::test
