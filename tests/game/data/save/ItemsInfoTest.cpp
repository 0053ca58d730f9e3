/*
 * Looks up rows of the ItemsInfo catalogues by literal id and compares their fields with fixed
 * values, covering ids and levels that lie outside the tables. Names in those rows are resolved
 * through TextManager, whose table is shared by the whole process, so a test that fills it must
 * empty it again. One test goes through the GameData singleton instead, which takes the upgrade
 * level from the save records; it needs a writable folder first and has to be destroyed before
 * that folder is removed.
 */
#include "engine/files/FileUtils.h"
#include "game/catalogues/equipment/AccessoryInfo.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

TEST(ItemsInfoTest, ItemsWithoutARowTakeHarpoonOnesRow) {
    // These ids, negative or in gaps between rows, still give an object. It carries the id that
    // was asked for, while the key, kind and level come from one shared row, so a caller cannot
    // detect an unknown id from a null or from equipmentId.
    for (int id : {-3, -2, 3, 6, 11, 14, 23}) {
        const auto info = ItemsInfo::itemsInfoWithId(id);
        EXPECT_EQ(info->equipmentId, id);
        EXPECT_EQ(info->keyName, "gndjguue1") << id;
        EXPECT_EQ(info->kind, 1);
        EXPECT_EQ(info->selectionLevel, 4);
        EXPECT_TRUE(info->unlimited);
    }
    EXPECT_EQ(ItemsInfo::itemsInfoWithId(13)->idString, "FreezerGun");
    EXPECT_EQ(ItemsInfo::itemsInfoWithId(8)->idString, "FreezerGun");
    // No texts are loaded at this point, so the lookup gives back the key itself. A table left
    // filled with this key by another test would break the check.
    EXPECT_EQ(ItemsInfo::itemsInfoWithId(13)->name, "TEXT_CONSUMABLE_ICE_BALL");
    for (int id : {4, 20, 21, 0}) EXPECT_EQ(ItemsInfo::itemsInfoWithId(id)->productId, "") << id;
    EXPECT_EQ(ItemsInfo::itemsInfoWithId(12)->missionIcon, "empty_popup.png");
    // The link runs from weapon to ammunition: item 4 names 9, and item 8 names 13, which is why 8
    // and 13 can share one idString above.
    EXPECT_EQ(ItemsInfo::itemsInfoWithId(4)->linkedAmmoId, 9);
    EXPECT_EQ(ItemsInfo::itemsInfoWithId(8)->linkedAmmoId, 13);
    EXPECT_EQ(ItemsInfo::itemsInfoWithId(4)->baseStock, 4);
}

TEST(ItemsInfoTest, NamesComeFromTheTextTable) {
    TextManager::setTexts({{"TEXT_EQUIPMENT_NORMAL_NAME_NET_GUN", "Net gun"},
                           {"TEXT_EQUIPMENT_GAMEPLAY_NAME_NET_GUN", "Net"},
                           {"TEXT_EQUIPMENT_NORMAL_NAME_HARPOON_2", "Harpoon II"}});
    const auto net = ItemsInfo::itemsInfoWithId(4);
    EXPECT_EQ(net->name, "Net gun");
    EXPECT_EQ(net->selectName, "Net gun") << "no select-name key: the name";
    EXPECT_EQ(net->gameplayName, "Net");
    // Item 1 has a select-name key of its own, so it does not fall back to its name as item 4
    // does, even though "Harpoon II" is loaded for that name.
    const auto harpoon = ItemsInfo::itemsInfoWithId(1);
    EXPECT_EQ(harpoon->selectName, "TEXT_EQUIPMENT_SELECT_NAME_HARPOON_2") << "a missing text stays the key";
    // The table outlives the test, and the other tests here expect keys to come back untranslated.
    TextManager::setTexts({});
}

TEST(ItemsInfoTest, UpgradePrices) {
    // The four price functions share one signature, so a function pointer in each row picks the
    // one to call. Levels outside the normal range also yield a price: item 8 at level -1 costs
    // 280, and item 0 at level 7 costs 3500 coins.
    const struct {
        int (*price)(int, int);
        int id, level, expected;
    } cases[] = {
        {ItemsInfo::firstUpgradePrice, 18, 2, 160},      {ItemsInfo::firstUpgradePrice, 18, 3, 580},
        {ItemsInfo::firstUpgradePrice, 8, -1, 280},      {ItemsInfo::firstUpgradePrice, 4, 0, 20},
        {ItemsInfo::secondUpgradePrice, 5, 1, 60000},    {ItemsInfo::secondUpgradePrice, 19, 1, 200000},
        {ItemsInfo::secondUpgradePrice, 7, 5, 400},      {ItemsInfo::secondUpgradePrice, 8, 0, 30000},
        {ItemsInfo::firstUpgradeCoinPrice, 1, 1, 5000},  {ItemsInfo::firstUpgradeCoinPrice, 0, 7, 3500},
        {ItemsInfo::secondUpgradeCoinPrice, 20, 0, 600}, {ItemsInfo::secondUpgradeCoinPrice, 21, 2, 150000},
    };
    for (const auto& c : cases) EXPECT_EQ(c.price(c.id, c.level), c.expected) << c.id << "/" << c.level;
    // Whether an upgrade is premium depends on the level as well as the item: item 5 is not
    // premium at level 1 but is at level 2.
    EXPECT_FALSE(ItemsInfo::isSecondUpgradePremium(5, 1));
    EXPECT_TRUE(ItemsInfo::isSecondUpgradePremium(5, 2));
    EXPECT_TRUE(ItemsInfo::isFirstUpgradePremium(0, 0));
    EXPECT_EQ(ItemsInfo::secondUpgradeProductId(8, 2), "product0223");
    // Past the last step the product id stays the same, so levels 2 and 3 of item 8 agree. A level
    // below zero, as for item 4 below, also yields an id.
    EXPECT_EQ(ItemsInfo::secondUpgradeProductId(8, 3), "product0223");
    EXPECT_EQ(ItemsInfo::secondUpgradeProductId(5, 0), "");
    EXPECT_EQ(ItemsInfo::secondUpgradeProductId(7, 9), "product0218");
    EXPECT_EQ(ItemsInfo::firstUpgradeProductId(5, 0), "product0207");
    EXPECT_EQ(ItemsInfo::firstUpgradeProductId(4, -5), "product0204");
    EXPECT_TRUE(ItemsInfo::isWeaponOrAmmo(13));
    EXPECT_FALSE(ItemsInfo::isWeaponOrAmmo(15));
    EXPECT_TRUE(ItemsInfo::isWeaponOrAmmo(-2));
}

TEST(ItemsInfoTest, HarpoonAndJetpackParameters) {
    const auto h0 = ItemsInfo::harpoonInfoWithLevels(0, 3, 3);
    // Speed and rope length are each split into a base and a bonus, and only the sum is checked
    // here, so moving an amount from one part to the other keeps the test passing.
    EXPECT_FLOAT_EQ(h0->launchSpeed + h0->launchSpeedBonus, 1.6f);
    EXPECT_EQ(h0->ropeSegments + h0->ropeSegmentsBonus, 12);
    EXPECT_EQ(h0->strength, 4);
    EXPECT_TRUE(h0->isHarpoon);
    const auto h2 = ItemsInfo::harpoonInfoWithLevels(2, 0, 3);
    // The first level is 0 here, and the reel bonus stays at exactly zero although the second
    // level is 3.
    EXPECT_EQ(h2->reelStrengthBonus, 0.0f);
    EXPECT_EQ(h2->ropeSegments + h2->ropeSegmentsBonus, 14);
    EXPECT_EQ(h2->tier, 3);
    // Cutting off the fraction would give 2, so this pins the rounding.
    EXPECT_EQ(ItemsInfo::harpoonInfoWithLevels(1, 0, 2)->ropeSegmentsBonus, 3) << "2.67 rounds to 3";
    // Ids that are not harpoons still return an object; callers must look at isHarpoon rather than
    // test for null.
    EXPECT_FALSE(ItemsInfo::harpoonInfoWithLevels(-3, 0, 0)->isHarpoon);
    EXPECT_FALSE(ItemsInfo::harpoonInfoWithLevels(4, 0, 0)->isHarpoon);
    const auto basic = ItemsInfo::basicJetpackInfoWithLevels(3, 3);
    EXPECT_FLOAT_EQ(basic->power, 0.5f);
    EXPECT_FLOAT_EQ(basic->flightTime, 60.0f);
    const auto city = ItemsInfo::jetpackInfoWithLevels(0, 0);
    EXPECT_FLOAT_EQ(city->power, 0.15f);
    EXPECT_FLOAT_EQ(city->flightTime, 180.0f);
    EXPECT_EQ(city->boostFrames, 20);
}

TEST(ItemsInfoTest, WeaponInfoReadsTheSecondUpgradeLevel) {
    const std::string folder = makeTempDir("items");
    // The path is set before the first GameData::getInstance call of this test, so that its
    // records belong to the temporary folder.
    gx::FileUtils::getInstance()->setWritablePath(folder);
    const auto ammo = GameData::getInstance()->weaponInfo(9);
    EXPECT_EQ(ammo->speed, 50.0f);
    EXPECT_EQ(ammo->damage, 1.0f);
    EXPECT_TRUE(ammo->scalesWithSpeed);
    // The level is changed only in memory, without a save, and the next weaponInfo call already
    // uses it.
    GameData::getInstance()->getEquipmentData(5)->upgradeLevel2 = 2;
    const auto tranquilizer = GameData::getInstance()->weaponInfo(5);
    EXPECT_FLOAT_EQ(tranquilizer->speed, 87.0f);
    EXPECT_FLOAT_EQ(tranquilizer->damage, 4.0f);
    EXPECT_EQ(tranquilizer->projectileImage, "tranquilizer_arrow.png");
    // The static lookup takes the level as an argument and so does not depend on the record
    // changed above.
    EXPECT_TRUE(ItemsInfo::weaponInfoWithId(4, 0)->isNet);
    EXPECT_EQ(ItemsInfo::weaponInfoWithId(3, 0)->stuckImage, "harpoon_stuck_v1.png");
    // Destroying the singleton keeps the raised level of item 5 from reaching later tests.
    GameData::destroyInstance();
    removeTree(folder);
}

} // namespace
} // namespace gx::test

namespace gx::test {
namespace {

TEST(AccessoryInfoTest, CatalogueRows) {
    EXPECT_EQ(ItemsInfo::accessoryInfoWithId(9)->keyName, "ACCESSORY_ID_SCARF");
    EXPECT_EQ(ItemsInfo::accessoryInfoWithId(9)->missionIcon, "mission_icon_wintercap.png");
    // The number at the end of a key is not the accessory id: id 16 ends in 17 and id 24 ends in
    // 3. Keys must be looked up, not built from the id.
    EXPECT_EQ(ItemsInfo::accessoryInfoWithId(16)->keyName, "hdjvnngj17");
    EXPECT_EQ(ItemsInfo::accessoryInfoWithId(21)->keyName, "hdjvnngj22");
    EXPECT_EQ(ItemsInfo::accessoryInfoWithId(24)->keyName, "vkjvnngj3");
    // Valid ids run from 1 to 28, so these are the neighbours on both sides. They give an empty
    // row, but one that still shows the character and has an icon.
    for (int id : {0, 29}) {
        const auto none = ItemsInfo::accessoryInfoWithId(id);
        EXPECT_EQ(none->keyName, "");
        EXPECT_EQ(none->price, 0);
        EXPECT_EQ(none->displayOrder, 0);
        EXPECT_TRUE(none->showsCharacter);
        EXPECT_EQ(none->missionIcon, "mission_icon_cowboyhat.png");
    }
    EXPECT_EQ(ItemsInfo::accessoryInfoWithId(5)->images,
              (std::vector<std::string>{"accessories_cook_hat.png", "accessories_cook_moustaches.png"}));
    EXPECT_EQ(ItemsInfo::accessoryInfoWithId(8)->images.size(), 2u);
    int coinPriced = 0;
    for (int id = 1; id <= 28; ++id) {
        const auto a = ItemsInfo::accessoryInfoWithId(id);
        EXPECT_EQ(a->accessoryId, id);
        // Counts accessories that are neither rewards nor premium. The total is exact, so a new
        // row of that sort means changing the expected 2.
        if (!a->rewardAccessory && a->premium == 0) ++coinPriced;
    }
    EXPECT_EQ(coinPriced, 2);
    EXPECT_TRUE(ItemsInfo::accessoryInfoWithId(20)->shipAccessory);
    EXPECT_TRUE(ItemsInfo::accessoryInfoWithId(25)->rewardAccessory);
    EXPECT_FALSE(ItemsInfo::accessoryInfoWithId(21)->showsCharacter);
    // Accessory 21 hides the character without being a ship accessory, so the two flags must be
    // set separately.
    EXPECT_FALSE(ItemsInfo::accessoryInfoWithId(21)->shipAccessory);
    EXPECT_TRUE(ItemsInfo::accessoryInfoWithId(3)->previewMasks.empty());
    // ASSERT ends the test here if the list is empty, before the next line indexes it.
    ASSERT_EQ(ItemsInfo::accessoryInfoWithId(1)->previewMasks.size(), 1u);
    EXPECT_EQ(ItemsInfo::accessoryInfoWithId(1)->previewMasks[0].size.height, 354.0f);
    EXPECT_FLOAT_EQ(ItemsInfo::accessoryInfoWithId(26)->zombieQualityBonus, 0.02f);
    EXPECT_EQ(ItemsInfo::accessoryInfoWithId(10)->machineGroupBonus2, 5);
    EXPECT_EQ(ItemsInfo::accessoryInfoWithId(4)->productId, "product0008");
    TextManager::setTexts({{"TEXT_ACCESSORY_NORMAL_NAME_HUNTING_HAT", "Hunting hat"}});
    EXPECT_EQ(ItemsInfo::accessoryInfoWithId(1)->selectName, "Hunting hat");
    TextManager::setTexts({});
}

} // namespace
} // namespace gx::test
