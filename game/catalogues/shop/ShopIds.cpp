/*
 * Translates between the shop's numberings: tab to item, item back to tab, and view to its tabs,
 * title and back button. shopTabInfo is the central table; shopListSellsItem has no list of its
 * own but walks the tabs of three views through it. The item-to-tab tables are written out
 * separately, so a tab that changes its item has to be changed in both directions. Everything is
 * computed from constants, and no state is kept between calls.
 */
#include "game/catalogues/shop/ShopIds.h"

namespace {

// Accessory of tabs 37..64, in tab order.
constexpr int kAccessoryOfTab[28] = {2,  1,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                     15, 22, 23, 24, 26, 16, 17, 18, 19, 20, 21, 25, 27, 28};

} // namespace

ShopTabInfo shopTabInfo(int tab) {
    ShopTabInfo info;
    auto equipment = [&info](int subView, int id) {
        info.subView = subView;
        info.equipmentId = id;
    };
    switch (tab) {
    case 1:
        // Item 0 is a real item, so zero cannot stand for "no equipment"; tabs without any keep
        // the default -3.
        equipment(1, 0);
        break;
    case 2:
        equipment(1, 1);
        break;
    case 3:
        equipment(1, 2);
        break;
    case 4:
        equipment(2, 4);
        break;
    case 5:
        equipment(2, 5);
        break;
    case 6:
        equipment(2, 7);
        break;
    case 7:
        equipment(2, 8);
        break;
    case 8:
        equipment(3, 18);
        break;
    case 9:
        equipment(3, 19);
        break;
    case 13:
        equipment(3, 17);
        break;
    case 14:
        equipment(3, 16);
        break;
    case 18:
        equipment(3, 22);
        break;
    case 10:
        equipment(5, 9);
        break;
    case 11:
        equipment(5, 10);
        break;
    case 12:
        equipment(5, 12);
        break;
    case 15:
        equipment(5, 13);
        break;
    case 16:
        equipment(6, 20);
        break;
    case 17:
        equipment(6, 21);
        break;
    default:
        if (tab >= 24 && tab <= 33) {
            info.subView = 9;
            // Needed beside the item id, because pack item 0 is valid: tab 29 gives 29 - 29 = 0,
            // the same value a tab that is no pack carries.
            info.isPack = true;
            info.packItemId = storeItemForPackButton(tab);
        } else if (tab >= TabButtons::FirstAccessory && tab <= TabButtons::LastAccessory) {
            info.subView = 7;
            // Tab 37 reads slot 0 and tab 64 slot 27, the last of the 28; widening the tab range
            // needs a longer table.
            info.accessoryId = kAccessoryOfTab[tab - TabButtons::FirstAccessory];
        } else if (tab >= TabButtons::FirstMachine && tab <= TabButtons::LastMachine) {
            info.subView = 8;
            // Tabs 67..104 become machines 1..38; shopTabIdForMachine adds the same 66 back.
            info.machineId = tab - 66;
        }
        break;
    }
    return info;
}

bool shopListSellsItem(int subView, int itemId) {
    // Machine and pack tabs belong to none of these views, so asking for their lists answers
    // false.
    for (int view : {ShopViews::Equipment, ShopViews::Consumables, ShopViews::Accessories})
        for (int tab : shopTabsForView(view)) {
            const ShopTabInfo info = shopTabInfo(tab);
            if (info.subView != subView) continue;
            // Accessories and equipment are numbered separately, so the list decides which id is
            // compared. List 5 with item 9 is found at tab 10, the first tab of the consumables.
            if (subView == ShopSubViews::Accessories ? info.accessoryId == itemId : info.equipmentId == itemId)
                return true;
        }
    return false;
}

int storeItemForPackButton(int id) {
    if (id >= 24 && id <= 28) return id - 19;
    if (id >= 29 && id <= 33) return id - 29;
    return 0;
}

int shopTabIdForMachine(int machineId) {
    // Machine 1 needs no case of its own, since the fallback 67 is its tab.
    return machineId >= 2 && machineId <= 38 ? machineId + 66 : 67;
}

int shopTabIdForEquipment(int equipmentId) {
    static const int kTabs[22] = {2, 3, 1, 4, 5, 1, 6, 7, 1, 1, 1, 1, 1, 1, 1, 1, 1, 8, 9, 1, 1, 18};
    // Slot n holds the tab of item n + 1: item 18 reads slot 17 and opens tab 8. Item 0 falls
    // outside the table and gets tab 1, which is its own.
    return equipmentId >= 1 && equipmentId <= 22 ? kTabs[equipmentId - 1] : 1;
}

int shopTabIdForAccessory(int accessoryId) {
    static const int kTabs[25] = {37, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50,
                                  51, 56, 57, 58, 59, 60, 61, 52, 53, 54, 38, 55};
    // The table starts at accessory 2, so 22 reads slot 20 and opens tab 52; accessory 1 gets its
    // tab 38 from the fallback.
    return accessoryId >= 2 && accessoryId <= 26 ? kTabs[accessoryId - 2] : 38;
}

std::vector<int> shopTabsForView(int view) {
    switch (view) {
    case ShopViews::Menu:
        return {TabButtons::Menu};
    case ShopViews::Accessories:
        return {37, 38, 45, 39, 42, 43, 48, 40, 49, 46, 51, 64, 41, 44,
                47, 63, 50, 53, 52, 54, 55, 56, 57, 58, 59, 60, 61, 62};
    case ShopViews::Consumables:
        return {10, 11, 18, 14, 8, 13, 12, 9, 15};
    case ShopViews::Droids:
        return {TabButtons::Droids};
    case ShopViews::Currency:
    case ShopViews::Coins:
    case ShopViews::Plutonium:
        return {};
    case ShopViews::Squeezers: {
        // The pieces together list each tab from 67 to 104 once, 1 + 14 + 2 + 21 = 38 machines.
        std::vector<int> tabs{67};
        for (int tab = 68; tab <= 81; ++tab) tabs.push_back(tab);
        // The two machines of this pair are sold in the other order.
        tabs.push_back(83);
        tabs.push_back(82);
        for (int tab = 84; tab <= 104; ++tab) tabs.push_back(tab);
        return tabs;
    }
    case ShopViews::ZombieCards:
        return {};
    case ShopViews::Strengthen:
        return {};
    case ShopViews::Summon:
        return {TabButtons::Summon};
    default:
        // Serves the equipment view, 9, and any view number not listed above.
        return {1, 16, 4, 5, 2, 6, 17, 3, 7};
    }
}

int shopTitleForView(int view) {
    // Title types are numbered apart from views: view 2 has title 7, and view 9 gets its 9 through
    // the default.
    switch (view) {
    case 0:
        return 10;
    case 1:
        return 1;
    case 2:
        return 7;
    case 3:
        return 11;
    case 4:
        return 3;
    case 5:
        return 5;
    case 6:
        return 4;
    case 7:
        return 12;
    case 8:
        return 13;
    case 10:
        return 15;
    case 11:
        return 16;
    default:
        return 9;
    }
}

bool shopBackButtonVisible(int view) {
    // Names the views without the button, so a newly added view shows it unless listed here.
    return !(view == 0 || view == 3 || view == 4 || view == 6 || view == 8);
}
