// The shop's numbering: what each tab stands for, the pack buttons' store
// items, the tabs the world map and the kiosk open the shop on, and each
// view's strip, title and corner buttons.

#include "game/catalogues/shop/ShopIds.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gx::test {
namespace {

TEST(ShopIdsTest, EveryTabNamesItsListAndItem) {
    // An equipment id of -3 marks a tab that has no equipment, while tab 1 holds a real 0, so the
    // two must stay distinct. Machine tabs run 66 above their machine, from 67 for machine 1 to
    // 104 for machine 38. Tab 29 sells pack item 0, which only its subView of 9 tells apart from a
    // tab without a pack.
    const struct {
        int tab, subView, equipment, accessory, machine, pack;
    } cases[] = {
        {1, 1, 0, 0, 0, 0},
        {3, 1, 2, 0, 0, 0},
        {4, 2, 4, 0, 0, 0},
        {6, 2, 7, 0, 0, 0},
        {7, 2, 8, 0, 0, 0},
        {8, 3, 18, 0, 0, 0},
        {13, 3, 17, 0, 0, 0},
        {14, 3, 16, 0, 0, 0},
        {18, 3, 22, 0, 0, 0},
        {10, 5, 9, 0, 0, 0},
        {12, 5, 12, 0, 0, 0},
        {15, 5, 13, 0, 0, 0},
        {16, 6, 20, 0, 0, 0},
        {17, 6, 21, 0, 0, 0},
        {24, 9, -3, 0, 0, 5},
        {28, 9, -3, 0, 0, 9},
        {29, 9, -3, 0, 0, 0},
        {33, 9, -3, 0, 0, 4},
        {37, 7, -3, 2, 0, 0},
        {38, 7, -3, 1, 0, 0},
        {51, 7, -3, 15, 0, 0},
        {52, 7, -3, 22, 0, 0},
        {54, 7, -3, 24, 0, 0},
        {55, 7, -3, 26, 0, 0},
        {56, 7, -3, 16, 0, 0},
        {61, 7, -3, 21, 0, 0},
        {62, 7, -3, 25, 0, 0},
        {63, 7, -3, 27, 0, 0},
        {64, 7, -3, 28, 0, 0},
        {67, 8, -3, 0, 1, 0},
        {68, 8, -3, 0, 2, 0},
        {104, 8, -3, 0, 38, 0},
        // Outside the table: no list, no item.
        {0, 0, -3, 0, 0, 0},
        {19, 0, -3, 0, 0, 0},
        {22, 0, -3, 0, 0, 0},
        {105, 0, -3, 0, 0, 0},
        {-1, 0, -3, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const ShopTabInfo info = shopTabInfo(c.tab);
        EXPECT_EQ(info.subView, c.subView) << "tab " << c.tab;
        EXPECT_EQ(info.equipmentId, c.equipment) << "tab " << c.tab;
        EXPECT_EQ(info.accessoryId, c.accessory) << "tab " << c.tab;
        EXPECT_EQ(info.machineId, c.machine) << "tab " << c.tab;
        EXPECT_EQ(info.packItemId, c.pack) << "tab " << c.tab;
    }
}

TEST(ShopIdsTest, PackButtonsAndOpeningTabs) {
    // The numbering wraps inside the strip: 24 gives 5 and 28 gives 9, then 29 starts at 0 and 33
    // ends at 4. Buttons outside it also answer 0, the same value as button 29, so a caller can't
    // detect a wrong button from the result.
    const int packs[][2] = {{24, 5}, {28, 9}, {29, 0}, {30, 1}, {33, 4}, {23, 0}, {34, 0}, {5050, 0}};
    for (const auto& p : packs) EXPECT_EQ(storeItemForPackButton(p[0]), p[1]) << p[0];

    // Machines 1 to 38 open on 66 plus their number, and numbers beyond either end fall back to
    // 67, the tab of machine 1.
    const int machines[][2] = {{1, 67}, {2, 68}, {16, 82}, {17, 83}, {38, 104}, {39, 67}, {40, 67}, {0, 67}};
    for (const auto& m : machines) EXPECT_EQ(shopTabIdForMachine(m[0]), m[1]) << "machine " << m[0];

    // This is not the inverse of shopTabInfo: tab 16 shows equipment 20, yet equipment 20 opens
    // tab 1. Tab 1 is also the answer for ids without an entry, such as 23 and -3.
    const int equipment[][2] = {{1, 2},  {2, 3},  {3, 1},   {4, 4},  {5, 5}, {7, 6},  {8, 7},
                                {18, 8}, {19, 9}, {22, 18}, {20, 1}, {0, 1}, {23, 1}, {-3, 1}};
    for (const auto& e : equipment) EXPECT_EQ(shopTabIdForEquipment(e[0]), e[1]) << "equipment " << e[0];

    // Tab 38 is both the proper tab of accessory 1 and the fallback. Accessories 25 and 27 land
    // there although tabs 62 and 63 show them.
    const int accessories[][2] = {{2, 37},  {3, 39},  {15, 51}, {16, 56}, {21, 61}, {22, 52},
                                  {24, 54}, {25, 38}, {26, 55}, {27, 38}, {1, 38},  {0, 38}};
    for (const auto& a : accessories) EXPECT_EQ(shopTabIdForAccessory(a[0]), a[1]) << "accessory " << a[0];

    // Each accessory the world map opens lands on the tab that shows it.
    for (int accessory = 2; accessory <= 26; ++accessory) {
        // Accessory 25 opens on the fallback tab 38, which shows accessory 1, so the round trip
        // can't hold for it.
        if (accessory == 25) continue;
        EXPECT_EQ(shopTabInfo(shopTabIdForAccessory(accessory)).accessoryId, accessory);
    }
}

TEST(ShopIdsTest, ViewsTitleTheirPopupAndShowTheirCornerButtons) {
    const struct {
        int view, title;
        bool back;
    } cases[] = {{0, 10, false}, {1, 1, true},   {2, 7, true},  {3, 11, false}, {4, 3, false},
                 {5, 5, true},   {6, 4, false},  {7, 12, true}, {8, 13, false}, {9, 9, true},
                 {10, 15, true}, {11, 16, true}, {12, 9, true}, {-1, 9, true}};
    // Views outside the known ones, here 12 and -1, take title 9 and a visible back button, just
    // as view 9 does.
    for (const auto& c : cases) {
        EXPECT_EQ(shopTitleForView(c.view), c.title) << "view " << c.view;
        EXPECT_EQ(shopBackButtonVisible(c.view), c.back) << "view " << c.view;
    }
    const std::vector<int> squeezers = shopTabsForView(ShopViews::Squeezers);
    ASSERT_EQ(squeezers.size(), 38u);
    // The strip is a display order and not a sorted list, so the test compares positions: 83 has
    // to be found before 82.
    const auto at83 = std::find(squeezers.begin(), squeezers.end(), 83);
    const auto at82 = std::find(squeezers.begin(), squeezers.end(), 82);
    EXPECT_LT(at83, at82) << "the pair 82/83 is sold in the other order";
    // Comparing whole vectors fixes the order of the tabs as well as their presence.
    EXPECT_EQ(shopTabsForView(ShopViews::Equipment), (std::vector<int>{1, 16, 4, 5, 2, 6, 17, 3, 7}));
    EXPECT_EQ(shopTabsForView(ShopViews::Consumables), (std::vector<int>{10, 11, 18, 14, 8, 13, 12, 9, 15}));
    EXPECT_EQ(shopTabsForView(ShopViews::Accessories).size(), 28u);
}

} // namespace
} // namespace gx::test
