#pragma once

// The numbers the shop is built on: its views (ShopViews), the tabs of its
// strip (TabButtons, also the ids of the store-pack cells 24..33), the kinds
// of item list a tab shows (ShopSubViews) and what item each tab stands for.
// The world map, the kiosk and the homeland open the shop with these.

#include <vector>

namespace ShopViews {
enum : int {
    Menu = 0,
    Accessories = 1,
    Consumables = 2,
    Droids = 3,
    Currency = 4,
    Coins = 5,
    Plutonium = 6,
    Squeezers = 7,
    ZombieCards = 8,
    Equipment = 9,
    Strengthen = 10,
    Summon = 11,
};
}

namespace ShopSubViews {
enum : int {
    None = 0,
    Harpoons = 1,
    Guns = 2,
    Traps = 3,
    Unused = 4,
    Ammunition = 5,
    Jetpacks = 6,
    Accessories = 7,
    Machines = 8,
    StorePack = 9,
    StoreNotLoaded = 10,
    Menu = 11,
    Droids = 12,
    Summon = 13,
};
}

namespace TabButtons {
enum : int {
    None = 0,
    CurrencyGrid = 19,
    ZombieCardGrid = 20,
    Strengthen = 21,
    StoreNotLoaded = 35,
    Menu = 36,
    FirstAccessory = 37,
    LastAccessory = 64,
    Droids = 65,
    Summon = 66,
    FirstMachine = 67,
    LastMachine = 104,
};
}

// What one tab id stands for: the list it shows and its item. Ids outside the
// table give list 0 and no item.
struct ShopTabInfo {
    int subView = 0;
    int equipmentId = -3;
    int accessoryId = 0;
    int machineId = 0;
    int packItemId = 0;
    bool isPack = false;
};
ShopTabInfo shopTabInfo(int tabId);

// Whether an item list (ShopSubViews) sells the item: some tab of the shop
// shows that list with that equipment or accessory id.
bool shopListSellsItem(int subView, int itemId);

// Store item id of a pack button (24..28 plutonium 5..9, 29..33 coins 0..4);
// 0 for any other id.
int storeItemForPackButton(int buttonId);

// The tab the shop opens for a machine, an equipment item or an accessory;
// unknown values give the first tab of their list.
int shopTabIdForMachine(int machineId);
int shopTabIdForEquipment(int equipmentId);
int shopTabIdForAccessory(int accessoryId);

// The tab strip of a view, in display order, before the per-view rules
// (owned-only accessories, locked machines) filter it.
std::vector<int> shopTabsForView(int view);
// Title type of a view's popup title; back and settings buttons per view.
int shopTitleForView(int view);
bool shopBackButtonVisible(int view);
