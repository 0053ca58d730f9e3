// The records of what a pickable item gives.

#include "game/catalogues/equipment/PickableItemsInfo.h"

#include <gtest/gtest.h>

namespace {

// Checks the plain records that describe a pickup: first the values of an empty one, then what
// each factory fills in, then that two calls share no record. A field that a factory does not set
// must keep its value from create.
TEST(PickableItemsInfoTest, AFreshRecordHasItsNoneValues) {
    auto info = PickableItemsInfo::create();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->kind, 0);
    EXPECT_EQ(info->category, -3);
    EXPECT_EQ(info->itemId, -1);
    EXPECT_EQ(info->equipmentId, -3);
    EXPECT_EQ(info->amount, 0);
    EXPECT_EQ(info->value, 0);
    EXPECT_EQ(info->displayAmount, 0);
    EXPECT_TRUE(info->name.empty());
    EXPECT_TRUE(info->imageName.empty());
}

// One table serves all the factories, so fields a factory leaves alone are checked too: a coin of
// 25 must set value and leave itemId at -1, while machine part (6, 3) sets itemId 6 and
// displayAmount 3.
TEST(PickableItemsInfoTest, FactoriesSetKindImageAndTheirFields) {
    struct Case {
        std::shared_ptr<PickableItemsInfo> info;
        int kind;
        const char* image;
        int value, itemId, displayAmount;
    };
    const Case cases[] = {
        {PickableItemsInfo::createNet(), 7, "net_compressed.png", 0, -1, 0},
        {PickableItemsInfo::createCoin(25), 9, "empty.png", 25, -1, 0},
        {PickableItemsInfo::createTranquilizerArrow(), 11, "empty.png", 0, -1, 0},
        {PickableItemsInfo::createTeslaAmmo(), 12, "empty.png", 0, -1, 0},
        {PickableItemsInfo::createMachinePart(6, 3), 13, "empty.png", 0, 6, 3},
        {PickableItemsInfo::createFreezerAmmo(), 14, "empty.png", 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_NE(c.info, nullptr);
        EXPECT_EQ(c.info->kind, c.kind);
        EXPECT_EQ(c.info->imageName, c.image);
        EXPECT_EQ(c.info->value, c.value);
        EXPECT_EQ(c.info->itemId, c.itemId);
        EXPECT_EQ(c.info->displayAmount, c.displayAmount);
        EXPECT_EQ(c.info->category, -3);
        EXPECT_EQ(c.info->equipmentId, -3);
    }
}

TEST(PickableItemsInfoTest, EachDropGetsItsOwnRecord) {
    auto first = PickableItemsInfo::createCoin(5);
    auto second = PickableItemsInfo::createCoin(5);
    ASSERT_NE(first, second);
    // Changing one record must leave the other at 5, so equal arguments may not lead to a shared
    // or cached object.
    second->value = 40;
    EXPECT_EQ(first->value, 5);
}

} // namespace
