/*
 * Checks the player's equipment records: the fresh set, the parsing of saved ones, stock limits,
 * upgrades, weapon angles and the lookup of keys. Each record holds the stock and upgrade levels
 * of one item, and ItemsInfo supplies the base stock, the step per upgrade and the maximum levels
 * from which GameData works out the limits. Changes go through GameData methods or straight into
 * the shared record, and are then read back from memory, from the saved dictionary or after a
 * restart. Ammunition has an id of its own but no record; it leads to its gun's.
 */
#include "support/game/data/DataTestSupport.h"

#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/SaveLoadWrapper.h"

namespace gx::test {
namespace {

using qm::SaveLoadWrapper;
using EquipmentTest = DataTest;

TEST_F(EquipmentTest, AFreshProfileHasFifteenRecordsByUnlockLevel) {
    auto data = GameData::getInstance();
    const auto list = data->getEquipmentList();
    ASSERT_EQ(list.size(), 15u);
    int lastUnlock = -1;
    for (const auto& r : list) {
        // The list is ordered by unlock level, so each item's level must be at least that of the
        // one before; starting from -1 lets the first item pass.
        const auto item = ItemsInfo::itemsInfoWithId(r->equipmentId);
        EXPECT_GE(item->unlockLevel, lastUnlock);
        lastUnlock = item->unlockLevel;
        EXPECT_EQ(r->bought, r->equipmentId == 0 || r->equipmentId == 15) << r->equipmentId;
        EXPECT_EQ(r->stock, item->baseStock);
        EXPECT_EQ(r->kind, item->kind);
        EXPECT_EQ(r->stockTime, now());
    }
    EXPECT_EQ(data->getEquipmentData(9), data->getEquipmentData(4)) << "ammunition finds its gun";
    EXPECT_EQ(data->getEquipmentData(8)->keyName, "gndjguue12");
    EXPECT_EQ(data->getEquipmentData(-3), nullptr);
    data->useEquipmentStock(-3); // no record: nothing happens
    data->addEquipmentStock(9, 1);
    EXPECT_EQ(data->getEquipmentData(4)->stock, 4) << "capped by the limit 4";
    // This upgrade raises the limit from 4 to 8 but adds no stock itself, so the two pieces added
    // next give 4 + 2 = 6.
    data->upgradeEquipmentStat1(4);
    data->addEquipmentStock(9, 2);
    EXPECT_EQ(data->getEquipmentData(4)->stock, 6) << "limit now 8";
    const gx::ValueMap saved = SaveLoadWrapper::loadDictionary("grgbdsserefs");
    ASSERT_EQ(saved.size(), 1u);
    const gx::ValueVector& array = saved.at("grgbdsserefs").asValueVector();
    ASSERT_EQ(array.size(), 15u);
    const gx::ValueMap& first = array[0].asValueMap();
    // The key count and the value types pin the saved layout; the stock time has to stay a double
    // to hold a full timestamp.
    EXPECT_EQ(first.size(), 6u);
    EXPECT_EQ(first.at("mffnbf1").getType(), gx::Value::Type::STRING);
    EXPECT_EQ(first.at("mffnbf2").getType(), gx::Value::Type::INTEGER);
    EXPECT_EQ(first.at("mffnbf3").getType(), gx::Value::Type::DOUBLE);
    EXPECT_EQ(first.at("mffnbf4").getType(), gx::Value::Type::BOOLEAN);
}

// Of the four saved elements only the second has a known key. The others are dropped without
// harming it, and items without a saved element get fresh records, so the list still has 15
// entries.
TEST_F(EquipmentTest, ParsingDropsUnknownKeysAndClampsFutureTimes) {
    gx::ValueVector array;
    array.push_back(gx::Value(gx::ValueMap{{"mffnbf1", gx::Value("gndjguue15")}, {"mffnbf2", gx::Value(9)}}));
    array.push_back(gx::Value(gx::ValueMap{{"mffnbf1", gx::Value("gndjguue3")},
                                           {"mffnbf2", gx::Value("LONG7")},
                                           {"mffnbf3", gx::Value(now() + 3600.0)},
                                           {"mffnbf4", gx::Value(1)},
                                           {"mffnbf5", gx::Value(2.5)}}));
    array.push_back(gx::Value(gx::ValueMap{{"mffnbf2", gx::Value(1)}}));
    array.push_back(gx::Value("not a dictionary"));
    writeRecord("grgbdsserefs", {{"grgbdsserefs", gx::Value(array)}});
    auto data = GameData::getInstance();
    EXPECT_EQ(data->getEquipmentList().size(), 15u);
    const auto net = data->getEquipmentData(4);
    // The text form "LONG7" is read as the number 7. It is kept although the limit without
    // upgrades is 4: loading does not cut the stock.
    EXPECT_EQ(net->stock, 7);
    // A stock time an hour ahead is pulled back to the present, so that no time in the future is
    // kept.
    EXPECT_EQ(net->stockTime, now());
    EXPECT_TRUE(net->bought);
    // The saved level is 2.5; it counts as no level at all and is not rounded down to 2.
    EXPECT_EQ(net->upgradeLevel1, 0);
    EXPECT_EQ(net->alternateId, 9);
    EXPECT_EQ(net->introText, "TEXT_EQUIPMENT_NORMAL_NAME_NET_GUN_INTRO");
}

TEST_F(EquipmentTest, StockRulesAndUpgrades) {
    auto data = GameData::getInstance();
    // Arsenal-made items follow the arsenal's level (a new home: 5).
    EXPECT_EQ(data->getMaxEquipmentStock(18), 5);
    // Buying stops at the limit: 20 pieces are asked for and the stock ends at 5.
    data->buyEquipmentStock(18, 20);
    EXPECT_EQ(data->getEquipmentData(18)->stock, 5);
    data->buyEquipmentUpgrade1(18);
    EXPECT_EQ(data->getEquipmentData(18)->stock, 6) << "the trap's step is added above the limit";
    // The net gun's bonuses by new level: 3, 6, 10, 15, capped by the limit.
    auto net = data->getEquipmentData(4);
    net->stock = 0;
    // The limit is 4 plus 4 per level. Level 1 gives 0 + 3 = 3 and level 2 gives 3 + 6 = 9; at
    // level 3, 9 + 10 = 19 is cut to 16, and at level 4, 16 + 15 = 31 is cut to 20.
    const int expected[] = {3, 9, 16, 20};
    for (int step = 0; step < 4; ++step) {
        data->buyEquipmentUpgrade1(4);
        EXPECT_EQ(net->stock, expected[step]) << "level " << net->upgradeLevel1;
    }
    data->buyEquipmentUpgrade1(4);
    EXPECT_EQ(net->upgradeLevel1, 4) << "capped at the track's maximum";
    data->buyEquipmentUpgrade1(5);
    EXPECT_EQ(data->getEquipmentData(5)->stock, 4) << "the tranquilizer gun gains no stock";
    auto bait = data->getEquipmentData(16);
    data->useEquipmentStock(16);
    EXPECT_EQ(bait->stock, 0);
    data->fillEquipmentStock(16);
    EXPECT_EQ(bait->stock, 5);
    data->upgradeEquipmentStat1WithStock(20);
    EXPECT_EQ(data->getEquipmentData(20)->upgradeLevel1, 1);
    data->setEquipmentBought(7);
    // The restart shows that purchases and stocks were saved, including the stock of 6 that lies
    // above its limit.
    restartGame();
    data = GameData::getInstance();
    EXPECT_TRUE(data->getEquipmentData(7)->bought);
    EXPECT_EQ(data->getEquipmentData(4)->stock, 20);
    EXPECT_EQ(data->getEquipmentData(18)->stock, 6);
}

// A restorable profile with out-of-range upgrade levels: the levels are kept
// within the catalogue's range, so the stock limit neither overflows nor
// goes negative.
TEST_F(EquipmentTest, RestoredUpgradeLevelsAreClamped) {
    auto data = GameData::getInstance();
    const int top = data->getEquipmentData(4)->upgradeLevel1;
    ASSERT_EQ(top, 0);
    // The level is 0 here, so this is the limit without upgrades, to which the expected steps are
    // added below.
    const int base = data->getMaxEquipmentStock(4);
    // The cases are the largest int, a number too big for 32 bits in its text form, and the
    // smallest int. The last is written as a subtraction because 2147483648 does not fit an int
    // before the sign is applied.
    const struct {
        const char* what;
        gx::Value level1, level2;
        int expected1;
    } cases[] = {
        {"2^31-1", gx::Value(2147483647), gx::Value(2147483647), 4},
        {"LONG beyond 32 bits", gx::Value("LONG9000000000"), gx::Value(0), 4},
        {"negative", gx::Value(-2147483647 - 1), gx::Value(-5), 0},
    };
    for (const auto& c : cases) {
        gx::ValueMap profile = data->exportProfile();
        // This is a copy of the list, so the changed levels reach the profile only when it is put
        // back after the loop.
        gx::ValueVector equipment = profile.at("grgbdsserefs").asValueVector();
        for (gx::Value& e : equipment) {
            if (e.asValueMap().at("mffnbf1").asString() != "gndjguue3") continue;
            e.asValueMap()["mffnbf5"] = c.level1;
            e.asValueMap()["mffnbf6"] = c.level2;
        }
        profile["grgbdsserefs"] = gx::Value(equipment);
        ASSERT_TRUE(data->restoreAllData(profile)) << c.what;
        // The first pass checks the restored data in memory, the second the same values after a
        // restart.
        for (int pass = 0; pass < 2; ++pass) {
            const auto net = data->getEquipmentData(4);
            const auto item = ItemsInfo::itemsInfoWithId(4);
            EXPECT_EQ(net->upgradeLevel1, c.expected1) << c.what;
            EXPECT_GE(net->upgradeLevel2, 0) << c.what;
            EXPECT_LE(net->upgradeLevel2, item->maxUpgradeLevel2) << c.what;
            // With the level held at 4 this is 4 + 4 * 4 = 20; with a negative level raised to 0
            // it stays at 4.
            EXPECT_EQ(data->getMaxEquipmentStock(4), base + item->stockPerStep * c.expected1) << c.what;
            EXPECT_GT(data->getMaxEquipmentStock(4), 0) << c.what;
            restartGame(); // and from the file the restore wrote
            data = GameData::getInstance();
        }
    }
}

TEST_F(EquipmentTest, AnglesSuggestionsAndOfferKeys) {
    auto data = GameData::getInstance();
    EXPECT_FLOAT_EQ(data->getWeaponAngle(0), 5.0f);
    data->getEquipmentData(0)->upgradeLevel1 = 3;
    // Three upgrades narrow the angle of weapon 0 from 5 to 3 degrees.
    EXPECT_FLOAT_EQ(data->getWeaponAngle(0), 3.0f);
    EXPECT_FLOAT_EQ(data->getWeaponAngle(8), 40.0f);
    // An id without a record still gets an angle, the fallback of 3.
    EXPECT_FLOAT_EQ(data->getWeaponAngle(99), 3.0f);
    EXPECT_EQ(data->getSuggestedUpgradeEquipment(), 0);
    // With both of its levels at 3, weapon 0 is no longer the suggestion and the answer moves on
    // to a slot, given as a negative number.
    data->getEquipmentData(0)->upgradeLevel2 = 3;
    EXPECT_EQ(data->getSuggestedUpgradeEquipment(), -3) << "the first secondary slot";
    data->setSelectedAccessory(21);
    EXPECT_FLOAT_EQ(data->getWeaponAngle(5), 0.0f);
    EXPECT_FLOAT_EQ(data->getWeaponAngle(4), 30.0f);
    EXPECT_EQ(GameData::gunForOfferKey("gndjguue12"), 8);
    EXPECT_EQ(GameData::levelForOfferKey("sdafdsaas4"), 48);
    EXPECT_EQ(GameData::equipmentIdForStockKey("gndjguue12"), 8);
    // The key must match as a whole: this one is the beginning of the key above, yet it finds
    // nothing and gives -3.
    EXPECT_EQ(GameData::equipmentIdForStockKey("gndjguue1"), -3);
}

} // namespace
} // namespace gx::test
