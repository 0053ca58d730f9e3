/*
 * Holds the machine and product catalogues to literal values: prices, part counts, run sizes,
 * product ids and icon names. The static MachineInfo and ProductsInfo calls answer by id, some
 * with a level as well, and ids such as 77 and 9999 fix which fallback record comes back. Owned
 * accessories sit in the GameData singleton and raise the run size that MachineInfo reports. SetUp
 * therefore points the writable path at a fresh folder, and TearDown drops the singleton before
 * that folder is removed.
 */
#include "engine/files/FileUtils.h"
#include "game/data/GameData.h"
#include "game/data/GameDataRecords.h"
#include "game/kiosk/MachineInfo.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

class MachineCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = makeTempDir("machines");
        gx::FileUtils::getInstance()->setWritablePath(_folder);
    }
    void TearDown() override {
        // The singleton outlives a test, so without this the accessories owned in one test would
        // still raise the run sizes read in the next.
        GameData::destroyInstance();
        removeTree(_folder);
    }
    std::string _folder;
};

TEST_F(MachineCatalogueTest, PricesPartsAndRuns) {
    EXPECT_EQ(MachineInfo::buyPriceForMachine(1), 0);
    EXPECT_EQ(MachineInfo::partsNeededForMachine(1, 0, false)->kind0, 0);
    EXPECT_EQ(MachineInfo::upgradePriceForMachine(1, 0), 20);
    EXPECT_EQ(MachineInfo::partsNeededForMachine(1, 0, true)->countForPartId(3), 0);
    const auto three = MachineInfo::infoForMachineWithLevel(4, 3, 0);
    EXPECT_EQ(three->productsPerRun, 60);
    EXPECT_EQ(three->tier, 4);
    EXPECT_EQ(MachineInfo::upgradePriceForMachine(4, 3), 0);
    EXPECT_EQ(MachineInfo::upgradePriceForMachine(5, 7), 40000);
    EXPECT_EQ(MachineInfo::partsNeededForMachine(9, 2, true)->kind1, 2500);
    EXPECT_EQ(MachineInfo::partsNeededForMachine(9, 2, false)->kind2, 500);
    EXPECT_EQ(MachineInfo::upgradePriceForMachine(39, 0), 0);
    const auto top = MachineInfo::infoForMachineWithLevel(1, 9, 0);
    EXPECT_EQ(top->runSeconds, 210);
    EXPECT_EQ(top->productsPerRun, 60);
    // A fallback record keeps the id that was asked for, 77, while its name is that of machine 1,
    // so the name alone does not tell which machine was requested.
    const auto odd = MachineInfo::infoForMachine(77);
    EXPECT_EQ(odd->machineId, 77);
    EXPECT_EQ(odd->name, "Machine1");
    const auto placeholder = MachineInfo::infoForMachine(40);
    EXPECT_EQ(placeholder->name, "Undefined");
    EXPECT_EQ(placeholder->buildPlayerLevel, 83);
    EXPECT_EQ(MachineInfo::infoForMachine(29)->zombiesNeeded[2], 3);
    // Taking 15 of part 1 leaves 25. The removals for id 7 and of zero pieces leave the 40 of part
    // 0 alone, and asking for id 9 gives 0 instead of failing.
    auto parts = MachineInfo::partsNeededForMachine(2, 1, true);
    parts->removePartsWithId(1, 15);
    parts->removePartsWithId(7, 15);
    parts->removePartsWithId(0, 0);
    EXPECT_EQ(parts->countForPartId(1), 25);
    EXPECT_EQ(parts->countForPartId(0), 40);
    EXPECT_EQ(parts->countForPartId(9), 0);
}

// Two owned bonuses of 5 do not add up: machine 29 goes from 10 to 15, not to 20. With the last
// argument true the call gives the bare 10, and machine 1 stays at 10 although both accessories
// are owned.
TEST_F(MachineCatalogueTest, AccessoryCapacityBonusTakesTheLargestArea) {
    auto data = GameData::getInstance();
    data->setAccessoryOwned(13, true); // beach +5
    data->setAccessoryOwned(10, true); // snow +5
    EXPECT_EQ(MachineInfo::infoForMachine(29)->productsPerRun, 15);
    EXPECT_EQ(MachineInfo::infoForMachineWithLevelAndBoost(29, 0, 0, true)->productsPerRun, 10);
    EXPECT_EQ(MachineInfo::infoForMachine(1)->productsPerRun, 10);
    EXPECT_EQ(MachineInfo::infoForMachine(31)->productsPerRun, 15);
    EXPECT_EQ(MachineInfo::machineOrderIndex(300), 21);
    EXPECT_EQ(MachineInfo::machineOrderIndex(105), 0);
}

TEST_F(MachineCatalogueTest, ProductIdsAndProducts) {
    EXPECT_EQ(MachineInfo::productIdForMachine(4, 3), 701);
    EXPECT_EQ(MachineInfo::productIdForMachine(2, 0), 551);
    EXPECT_EQ(MachineInfo::productIdForMachine(38, 5), 4103);
    EXPECT_EQ(MachineInfo::productIdForMachine(1, 3), 501);
    EXPECT_EQ(MachineInfo::productIdForMachine(50, 4), 502);
    const auto p = ProductsInfo::createWithProductId(552);
    EXPECT_EQ(p->salePrice, 18);
    EXPECT_EQ(p->icon, "product_icon_2_2.png");
    EXPECT_EQ(p->tubeIcon, "product_icon_2_2_tube.png");
    EXPECT_EQ(p->missionIcon, "mission_icon_product_2_2.png");
    const auto single = ProductsInfo::createWithProductId(701);
    EXPECT_EQ(single->orderIndex, 6);
    EXPECT_EQ(single->variant, 1);
    EXPECT_EQ(ProductsInfo::createWithProductId(3301)->salePrice, 800);
    EXPECT_EQ(ProductsInfo::createWithProductId(3401)->salePrice, 900);
    // As with machines, an unlisted product still yields a usable record: it keeps the id 9999 and
    // takes default values such as the price of 5.
    const auto unknown = ProductsInfo::createWithProductId(9999);
    EXPECT_EQ(unknown->productId, 9999);
    EXPECT_EQ(unknown->salePrice, 5);
    EXPECT_FLOAT_EQ(unknown->counterAnchorY, 38.0f / 120.0f);
    EXPECT_EQ(ProductsInfo::createWithProductId(2602)->standOffsetY, 9.0f);
    EXPECT_EQ(ProductsInfo::productIdForProductType(130, 5), 701);
    EXPECT_EQ(ProductsInfo::productIdForProductType(100, 5), 502);
    EXPECT_EQ(ProductsInfo::productIdForProductType(105, 3), 500);
}

} // namespace
} // namespace gx::test
