/*
 * Checks the machine and product tables: prices, parts, run lengths, batch sizes and the mapping
 * between machines, product types and product ids. Lookups given an id and level read fixed rows,
 * and unknown ids fall back to a row instead of failing. Batch size can also depend on the
 * accessories owned in GameData, so each test gets its own save folder and a fresh singleton. The
 * row tests pass true as the last argument of infoForMachineWithLevelAndBoost, which leaves the
 * accessory bonus out.
 */
#include "engine/files/FileUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

// The folder has to be set before a test first asks for GameData. TearDown destroys the singleton
// before deleting the folder, so accessories owned in one test do not change batch sizes in the
// next.
class MachineCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = makeTempDir("machines");
        gx::FileUtils::getInstance()->setWritablePath(_folder);
    }
    void TearDown() override {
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
    // Machine 4 ends at level 3, and there it already has the full batch of 60 and tier 4 that
    // other machines reach at level 5.
    const auto three = MachineInfo::infoForMachineWithLevel(4, 3, 0);
    EXPECT_EQ(three->productsPerRun, 60);
    EXPECT_EQ(three->tier, 4);
    // At the top level of machine 4 there is nothing left to buy, so the price is 0. Machine 5 at
    // level 7, beyond its top, still answers with a price, so 0 is no general test for the last
    // level.
    EXPECT_EQ(MachineInfo::upgradePriceForMachine(4, 3), 0);
    EXPECT_EQ(MachineInfo::upgradePriceForMachine(5, 7), 40000);
    // The last argument picks between two part lists for the same machine and level.
    EXPECT_EQ(MachineInfo::partsNeededForMachine(9, 2, true)->kind1, 2500);
    EXPECT_EQ(MachineInfo::partsNeededForMachine(9, 2, false)->kind2, 500);
    EXPECT_EQ(MachineInfo::upgradePriceForMachine(39, 0), 0);
    // Level 9 is cut to the top level, which gives the 210 s and 60 products of level 5.
    const auto top = MachineInfo::infoForMachineWithLevel(1, 9, 0);
    EXPECT_EQ(top->runSeconds, 210);
    EXPECT_EQ(top->productsPerRun, 60);
    // An unknown id keeps its number but takes the row of machine 1. Id 40, below, has a row of
    // its own instead.
    const auto odd = MachineInfo::infoForMachine(77);
    EXPECT_EQ(odd->machineId, 77);
    EXPECT_EQ(odd->name, "Machine1");
    const auto placeholder = MachineInfo::infoForMachine(40);
    EXPECT_EQ(placeholder->name, "Undefined");
    EXPECT_EQ(placeholder->buildPlayerLevel, 83);
    EXPECT_EQ(MachineInfo::infoForMachine(29)->zombiesNeeded[2], 3);
    auto parts = MachineInfo::partsNeededForMachine(2, 1, true);
    // Part 1 goes from 40 to 25. Removing from part 7, which is not in the list, and removing zero
    // of part 0 change nothing, and asking for the missing part 9 gives 0.
    parts->removePartsWithId(1, 15);
    parts->removePartsWithId(7, 15);
    parts->removePartsWithId(0, 0);
    EXPECT_EQ(parts->countForPartId(1), 25);
    EXPECT_EQ(parts->countForPartId(0), 40);
    EXPECT_EQ(parts->countForPartId(9), 0);
}

TEST_F(MachineCatalogueTest, AccessoryCapacityBonusTakesTheLargestArea) {
    auto data = GameData::getInstance();
    data->setAccessoryOwned(13, true); // beach +5
    data->setAccessoryOwned(10, true); // snow +5
    // With +5 from each of two areas the batch grows from 10 to 15, not to 20: the bonuses are not
    // added together.
    EXPECT_EQ(MachineInfo::infoForMachine(29)->productsPerRun, 15);
    // The same machine without the bonus, by the last argument.
    EXPECT_EQ(MachineInfo::infoForMachineWithLevelAndBoost(29, 0, 0, true)->productsPerRun, 10);
    EXPECT_EQ(MachineInfo::infoForMachine(1)->productsPerRun, 10);
    EXPECT_EQ(MachineInfo::infoForMachine(31)->productsPerRun, 15);
    // Types go up in tens from 100, so 300 is 100 + 10 * 20 and belongs to machine 21. Type 105
    // lies between two machines and gives 0.
    EXPECT_EQ(data->machineIdForProductType(300), 21);
    EXPECT_EQ(data->machineIdForProductType(105), 0);
}

TEST_F(MachineCatalogueTest, ProductIdsAndProducts) {
    // Machine 4 makes one product, so the level does not change its id.
    EXPECT_EQ(MachineInfo::productIdForMachine(4, 3), 701);
    EXPECT_EQ(MachineInfo::productIdForMachine(2, 0), 551);
    EXPECT_EQ(MachineInfo::productIdForMachine(38, 5), 4103);
    // The ids of machine 1 start at 500, not 501, so level 3 gives its second product here.
    // Machine 50 has no row and uses the ids of machine 1.
    EXPECT_EQ(MachineInfo::productIdForMachine(1, 3), 501);
    EXPECT_EQ(MachineInfo::productIdForMachine(50, 4), 502);
    const auto p = ProductsInfo::createWithProductId(552);
    EXPECT_EQ(p->salePrice, 18);
    // The file names are built from the machine number and the variant, here 2 and 2.
    EXPECT_EQ(p->icon, "product_icon_2_2.png");
    EXPECT_EQ(p->tubeIcon, "product_icon_2_2_tube.png");
    EXPECT_EQ(p->missionIcon, "mission_icon_product_2_2.png");
    const auto single = ProductsInfo::createWithProductId(701);
    // Order and machine number differ: this product of machine 4 is sixth.
    EXPECT_EQ(single->orderIndex, 6);
    EXPECT_EQ(single->variant, 1);
    EXPECT_EQ(ProductsInfo::createWithProductId(3301)->salePrice, 800);
    EXPECT_EQ(ProductsInfo::createWithProductId(3401)->salePrice, 900);
    // An unknown product keeps its id but otherwise takes the values of the first product, such as
    // the price of 5.
    const auto unknown = ProductsInfo::createWithProductId(9999);
    EXPECT_EQ(unknown->productId, 9999);
    EXPECT_EQ(unknown->salePrice, 5);
    EXPECT_FLOAT_EQ(unknown->counterAnchorY, 38.0f / 120.0f);
    EXPECT_EQ(ProductsInfo::createWithProductId(2602)->standOffsetY, 9.0f);
    EXPECT_EQ(ProductsInfo::productIdForProductType(130, 5), 701);
    EXPECT_EQ(ProductsInfo::productIdForProductType(100, 5), 502);
    // An unknown type gives 500 whatever the level, although machine 1 itself gives 501 at level
    // 3.
    EXPECT_EQ(ProductsInfo::productIdForProductType(105, 3), 500);
}

TEST_F(MachineCatalogueTest, MachineRowsByIdAndLevel) {
    struct Row {
        int id;
        const char* name;
        int order, productType, maxLevel;
        // Ingredient zombie ids and the number needed of each, by position; unused places hold 0
        // in both arrays.
        int kinds[3], needed[3];
        int buildLevel, upgradeLevel;
        int firstRun, lastRun; // run seconds at level 0 and at the top level
        const char* title;
    };
    // The last two rows cover special ids. Row 40 runs 240 s at every level tested, and row 0 is
    // the fallback to machine 1, so only its id differs from that machine.
    const Row rows[] = {
        {2, "Machine2", 2, 110, 5, {121, 0, 0}, {3, 0, 0}, 4, 6, 90, 240, "product_2_title_graphics.png"},
        {6, "Machine6", 7, 150, 3, {121, 160, 0}, {2, 2, 0}, 14, 15, 3600, 5400, "product_6_title_graphics.png"},
        {7, "Machine7", 5, 160, 5, {180, 0, 0}, {1, 0, 0}, 16, 17, 600, 900, "product_7_title_graphics.png"},
        {16, "Machine16", 16, 250, 5, {320, 0, 0}, {3, 0, 0}, 36, 37, 120, 270, "product_16_title_graphics.png"},
        {17, "Machine17", 17, 260, 5, {340, 0, 0}, {3, 0, 0}, 33, 35, 90, 240, "product_17_title_graphics.png"},
        {29, "Machine29", 29, 380, 3, {240, 340, 141}, {3, 3, 3}, 62, 63, 3600, 5400, "product_29_title_graphics.png"},
        {31, "Machine31", 31, 400, 3, {480, 380, 0}, {2, 2, 0}, 66, 67, 3600, 5400, "product_31_title_graphics.png"},
        {38, "Machine38", 38, 470, 5, {1080, 0, 0}, {1, 0, 0}, 81, 82, 600, 900, "product_38_title_graphics.png"},
        {40, "Undefined", 1, 100, 5, {101, 0, 0}, {1, 0, 0}, 83, 0, 240, 240, "product_1_title_graphics.png"},
        {0, "Machine1", 1, 100, 5, {101, 0, 0}, {3, 0, 0}, 1, 5, 60, 210, "product_1_title_graphics.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // Levels -2 and 99 are cut to the lowest and highest level, so the same two calls serve
        // machines with three levels and with five.
        const auto first = MachineInfo::infoForMachineWithLevelAndBoost(row.id, -2, 0, true);
        const auto top = MachineInfo::infoForMachineWithLevelAndBoost(row.id, 99, 0, true);
        EXPECT_EQ(first->machineId, row.id);
        EXPECT_EQ(first->name, row.name);
        EXPECT_EQ(first->titleImage, row.title);
        EXPECT_EQ(first->orderIndex, row.order);
        EXPECT_EQ(first->productType, row.productType);
        EXPECT_EQ(first->maxLevel, row.maxLevel);
        // Having a single product and stopping at level 3 go together in each of these rows.
        EXPECT_EQ(first->hasSingleProduct != 0, row.maxLevel == 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(first->ingredientZombieIds[i], row.kinds[i]) << i;
            EXPECT_EQ(first->zombiesNeeded[i], row.needed[i]) << i;
        }
        EXPECT_EQ(first->buildPlayerLevel, row.buildLevel);
        EXPECT_EQ(first->upgradePlayerLevel, row.upgradeLevel);
        EXPECT_EQ(first->runSeconds, row.firstRun);
        EXPECT_EQ(top->runSeconds, row.lastRun);
        // These values are the same for each row, so they are written here and not in the table:
        // 10 products at tier 1 to begin with, 60 at tier 4 at the top.
        EXPECT_EQ(first->productsPerRun, 10);
        EXPECT_EQ(first->tier, 1);
        EXPECT_EQ(top->productsPerRun, 60);
        EXPECT_EQ(top->tier, 4);
        EXPECT_EQ(first->maxSecondLevel, 0);
        EXPECT_EQ(first->levelCap, 10);
        EXPECT_EQ(first->boostMinSeconds, 5);
    }
    // Five-level machines stay at 20 and 40 products for two levels each.
    const int fiveLevels[][2] = {{1, 20}, {2, 20}, {3, 40}, {4, 40}};
    for (const auto& [level, products] : fiveLevels)
        EXPECT_EQ(MachineInfo::infoForMachineWithLevelAndBoost(8, level, 0, true)->productsPerRun, products) << level;
    // Machine 11 reaches 40 at level 2, where machine 8 still makes 20.
    EXPECT_EQ(MachineInfo::infoForMachineWithLevelAndBoost(11, 2, 0, true)->productsPerRun, 40);
    // The last flag alone moves the factor from 1.0 to 0.3.
    EXPECT_FLOAT_EQ(MachineInfo::productionTimeFactor(3, 2, 0, true), 0.3f);
    EXPECT_FLOAT_EQ(MachineInfo::productionTimeFactor(3, 2, 0, false), 1.0f);
}

TEST_F(MachineCatalogueTest, ProductRowsByVariant) {
    struct Product {
        int id;
        int order, productType, variant, price;
        float offsetX, offsetY;
        // Kept as a whole number and divided by 120 in the check, so 38 stands for about 0.317.
        int anchor; // counter anchor y in 120ths
        const char* icon;
    };
    const Product products[] = {
        {603, 3, 120, 3, 30, 0, 0, 38, "product_icon_3_3.png"},
        {802, 4, 140, 2, 30, 0, 0, 37, "product_icon_5_2.png"},
        {1703, 14, 230, 3, 160, 0, 0, 28, "product_icon_14_3.png"},
        {2603, 23, 320, 3, 80, 0, 10, 29, "product_icon_23_3.png"},
        {2702, 24, 330, 2, 80, -12, 0, 42, "product_icon_24_2.png"},
        {3201, 29, 380, 1, 300, -8, -6, 34, "product_icon_29_1.png"},
        {3902, 36, 450, 2, 130, -11, -8, 32, "product_icon_36_2.png"},
        {4103, 38, 470, 3, 220, -10, 0, 32, "product_icon_38_3.png"},
        {702, 1, 100, 1, 5, 0, 0, 38, "product_icon_1_1.png"}, // machine 4 makes only 701
    };
    for (const Product& p : products) {
        SCOPED_TRACE(p.id);
        const auto info = ProductsInfo::createWithProductId(p.id);
        // The id asked for is kept even for 702, whose other values are those of the first
        // product.
        EXPECT_EQ(info->productId, p.id);
        EXPECT_EQ(info->orderIndex, p.order);
        EXPECT_EQ(info->productType, p.productType);
        EXPECT_EQ(info->variant, p.variant);
        EXPECT_EQ(info->salePrice, p.price);
        EXPECT_FLOAT_EQ(info->standOffsetX, p.offsetX);
        EXPECT_FLOAT_EQ(info->standOffsetY, p.offsetY);
        EXPECT_FLOAT_EQ(info->counterAnchorX, 0.5f);
        EXPECT_FLOAT_EQ(info->counterAnchorY, p.anchor / 120.0f);
        EXPECT_EQ(info->icon, p.icon);
    }
    // Every machine's products are found from its type at every level.
    for (int machine = 1; machine <= 38; ++machine) {
        // Machine 4 gives 130 and machine 38 gives 470.
        const int type = 100 + 10 * (machine - 1);
        // Levels 4 and 5 lie past the top of machines that end at level 3, and both lookups must
        // still agree on a product there.
        for (int level = 0; level <= 5; ++level) {
            const int id = ProductsInfo::productIdForProductType(type, level);
            EXPECT_EQ(id, MachineInfo::productIdForMachine(machine, level)) << machine << " " << level;
            // Closes the circle: the type led to a product id, and that product must name the same
            // type. An id that fell back to the first product would report type 100 and fail for
            // machines 2 to 38.
            EXPECT_EQ(ProductsInfo::createWithProductId(id)->productType, type) << id;
        }
    }
}

} // namespace
} // namespace gx::test
