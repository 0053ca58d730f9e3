/*
 * Keeps the accessory catalogue as a constant table and turns one row of it into an AccessoryInfo
 * on request. A lookup searches the table by id, resolves the row's text keys through TextManager,
 * copies the plain values across and routes the row's single bonus to the field it names. Each
 * call builds a new object, so callers share no state through it and texts are looked up anew
 * every time. A new accessory is normally just a new row; code changes only when it needs a bonus
 * field the lookup does not yet know.
 */
#include "game/actors/AccessoryInfo.h"

#include "game/actors/ItemsInfo.h"
#include "game/app/TextManager.h"

#include <cstring>
#include <initializer_list>

namespace {

// One catalogue entry. The rows in kRows are filled by position, so reordering or inserting
// members here means changing every row the same way; neighbours of the same type, such as price,
// premium and displayOrder, would otherwise swap values without a compile error.
struct Row {
    int id;
    const char* keyName;
    const char* nameKey;
    const char* selectNameKey;
    const char* idString;
    const char* tabIcon;
    // Only a view of an array that the compiler creates for the braces in kRows. That array lives
    // as long as the static table does, which is why the pointers stay valid; a Row built as a
    // local variable would not give its list that lifetime.
    std::initializer_list<const char*> images;
    // Name of the AccessoryInfo member that receives the bonus, compared as text in
    // accessoryInfoWithId. An empty name means no bonus, and a misspelt one has the same effect
    // without any error.
    const char* bonusField;
    // Holds both fractions (0.05) and whole amounts (5), depending on the target member; the
    // integer members receive it truncated.
    float bonus;
    int price;
    int premium;
    int displayOrder;
    const char* productId;
    int maskHeight; // -1: no mask
    bool reward;
    bool ship;
    bool showsCharacter;
    bool reservedFlag;
};

// Rows stand in id order for reading only, since the lookup compares ids and never uses an index.
// Ids must stay unique, because the first match wins. Display order is a separate numbering:
// purchasable rows use 1 to 21, grouped by kind of bonus, and reward rows use 50 to 56, so id 9
// has place 3 while id 3 has place 4. Reward rows carry no price, bonus, product id or mask. The
// rows with premium 1 are exactly those with a product id.
const Row kRows[] = {
    {1, "hdjvnngj2", "TEXT_ACCESSORY_NORMAL_NAME_HUNTING_HAT", "TEXT_ACCESSORY_SELECT_NAME_HUNTING_HAT", "HuntingHat", "accessories_huntinghat_tab.png", {"accessories_huntinghat.png"}, "levelDropBonus", 0.05, 10000, 0, 2, "", 354, false, false, true, false},
    {2, "hdjvnngj1", "TEXT_ACCESSORY_NORMAL_NAME_COWBOY_HAT", "TEXT_ACCESSORY_SELECT_NAME_COWBOY_HAT", "CowboyHat", "accessories_cowboyhat_tab.png", {"accessories_cowboyhat.png"}, "levelDropBonus", 0.05, 5000, 0, 1, "", 338, false, false, true, false},
    {3, "hdjvnngj3", "TEXT_ACCESSORY_NORMAL_NAME_BANDANA", "TEXT_ACCESSORY_SELECT_NAME_BANDANA", "Bandana", "accessories_scarf_tab.png", {"accessories_scarf.png"}, "levelDropBonus", 0.1, 80, 1, 4, "product0001", -1, false, false, true, false},
    {4, "hdjvnngj4", "TEXT_ACCESSORY_NORMAL_NAME_BUSINESS_HAT", "TEXT_ACCESSORY_SELECT_NAME_BUSINESS_HAT", "EmpireBusinessHat", "accessories_black_hat_tab.png", {"accessories_black_hat.png"}, "machineBonus", 5, 200, 1, 8, "product0008", 350, false, false, true, false},
    {5, "hdjvnngj5", "TEXT_ACCESSORY_NORMAL_NAME_CHEF_HAT", "TEXT_ACCESSORY_SELECT_NAME_CHEF_HAT", "ChefHat", "accessories_cook_hat_tab.png", {"accessories_cook_hat.png", "accessories_cook_moustaches.png"}, "zombieBonus", 1, 300, 1, 13, "product0002", -1, false, false, true, false},
    {6, "hdjvnngj6", "TEXT_ACCESSORY_NORMAL_NAME_CHICKEN_SUIT", "TEXT_ACCESSORY_SELECT_NAME_CHICKEN_SUIT", "ChickenSuit", "accessories_chicken_tab.png", {"accessories_chicken.png"}, "levelDropBonus", 0.1, 110, 1, 5, "product0003", 350, false, false, true, false},
    {7, "hdjvnngj7", "TEXT_ACCESSORY_NORMAL_NAME_SPIDER_HELMET", "TEXT_ACCESSORY_SELECT_NAME_SPIDER_HELMET", "SpiderHelmet", "accessories_spider_tab.png", {"accessories_spider.png"}, "levelDropBonus", 0.1, 150, 1, 6, "product0012", 312, false, false, true, false},
    {8, "hdjvnngj8", "TEXT_ACCESSORY_NORMAL_NAME_GOBLIN_SUIT", "TEXT_ACCESSORY_SELECT_NAME_GOBLIN_SUIT", "GoblinSuit", "accessories_goblin_hat_tab.png", {"accessories_goblin_hat.png", "accessories_goblin_legs.png"}, "zombieBonus", 1, 400, 1, 14, "product0010", 350, false, false, true, false},
    {9, "ACCESSORY_ID_SCARF", "TEXT_ACCESSORY_NORMAL_NAME_WINTER_CAP", "TEXT_ACCESSORY_SELECT_NAME_WINTER_CAP", "WinterCap", "accessories_winter_cap_tab.png", {"accessories_winter_cap.png"}, "levelDropBonus", 0.1, 60, 1, 3, "product0014", 338, false, false, true, false},
    {10, "hdjvnngj10", "TEXT_ACCESSORY_NORMAL_NAME_WOLF_HELMET", "TEXT_ACCESSORY_SELECT_NAME_WOLF_HELMET", "WolfHelmet", "accessories_wolf_helmet_tab.png", {"accessories_wolf_helmet.png"}, "machineGroupBonus2", 5, 300, 1, 10, "product0015", 338, false, false, true, false},
    {11, "hdjvnngj11", "TEXT_ACCESSORY_NORMAL_NAME_THE_DEVIL", "TEXT_ACCESSORY_SELECT_NAME_THE_DEVIL", "DevilSuit", "accessories_devil_tab.png", {"accessories_devil.png"}, "zombieBonus", 1, 500, 1, 15, "product0007", 338, false, false, true, false},
    {12, "hdjvnngj12", "TEXT_ACCESSORY_NORMAL_NAME_THE_MONSTER", "TEXT_ACCESSORY_SELECT_NAME_THE_MONSTER", "FrankensteinSuit", "accessories_frankenstein_tab.png", {"accessories_frankenstein.png"}, "levelDropBonus", 0.15, 200, 1, 7, "product0009", 338, false, false, true, false},
    {13, "hdjvnngj13", "TEXT_ACCESSORY_NORMAL_NAME_CITY_ACCESSORY_7", "TEXT_ACCESSORY_SELECT_NAME_CITY_ACCESSORY_7", "CityAccessory1", "accessories_goat_tab.png", {"accessories_goat.png"}, "machineGroupBonus1", 5, 250, 1, 9, "product0006", 338, false, false, true, false},
    {14, "hdjvnngj14", "TEXT_ACCESSORY_NORMAL_NAME_CITY_ACCESSORY_2", "TEXT_ACCESSORY_SELECT_NAME_CITY_ACCESSORY_2", "CityAccessory2", "accessories_dragon_tab.png", {"accessories_dragon.png"}, "zombieBonus", 1, 1000, 1, 17, "product0004", 338, false, false, true, false},
    {15, "hdjvnngj15", "TEXT_ACCESSORY_NORMAL_NAME_CITY_ACCESSORY_5", "TEXT_ACCESSORY_SELECT_NAME_CITY_ACCESSORY_5", "CityAccessory3", "accessories_fast_food_tab.png", {"accessories_fast_food.png"}, "machineGroupBonus3", 5, 350, 1, 11, "product0005", -1, false, false, true, false},
    {16, "hdjvnngj17", "TEXT_ACCESSORY_NORMAL_NAME_STALKER", "TEXT_ACCESSORY_NORMAL_NAME_STALKER", "RewardAccessoryStalker", "accessories_stalker_tab.png", {"accessories_stalker.png"}, "", 0, 0, 0, 50, "", -1, true, false, true, false},
    {17, "hdjvnngj18", "TEXT_ACCESSORY_NORMAL_NAME_EXTERMINATOR_1", "TEXT_ACCESSORY_NORMAL_NAME_EXTERMINATOR_1", "RewardAccessoryEx1", "accessories_exterminator_1_tab.png", {"accessories_exterminator_1.png"}, "", 0, 0, 0, 51, "", -1, true, false, true, false},
    {18, "hdjvnngj19", "TEXT_ACCESSORY_NORMAL_NAME_EXTERMINATOR_2", "TEXT_ACCESSORY_NORMAL_NAME_EXTERMINATOR_2", "RewardAccessoryEx2", "accessories_exterminator_2_tab.png", {"accessories_exterminator_2.png"}, "", 0, 0, 0, 52, "", -1, true, false, true, false},
    {19, "hdjvnngj20", "TEXT_ACCESSORY_NORMAL_NAME_MASTER_BAITER", "TEXT_ACCESSORY_NORMAL_NAME_MASTER_BAITER", "RewardAccessorySausage", "accessories_sausage_tab.png", {"accessories_sausage.png"}, "", 0, 0, 0, 53, "", -1, true, false, true, false},
    {20, "hdjvnngj21", "TEXT_ACCESSORY_NORMAL_NAME_SHIP", "TEXT_ACCESSORY_NORMAL_NAME_SHIP", "RewardAccessoryShip2", "accessories_ship_tab.png", {"accessories_ship.png"}, "", 0, 0, 0, 54, "", -1, true, true, false, false},
    {21, "hdjvnngj22", "TEXT_ACCESSORY_NORMAL_NAME_OLEK", "TEXT_ACCESSORY_NORMAL_NAME_OLEK", "RewardAccessoryOlek", "accessories_olek_tab.png", {"accessories_olek.png"}, "", 0, 0, 0, 55, "", -1, true, false, false, false},
    {22, "vkjvnngj1", "TEXT_ACCESSORY_NORMAL_NAME_TANG_SUIT", "TEXT_ACCESSORY_SELECT_NAME_TANG_SUIT", "TangSuit", "accessories_tang_suit_tab.png", {"accessories_tang_suit.png"}, "droidSearchBonus", 0.2, 1000, 1, 19, "product0013", 350, false, false, true, false},
    {23, "vkjvnngj2", "TEXT_ACCESSORY_NORMAL_NAME_LANTERN", "TEXT_ACCESSORY_SELECT_NAME_LANTERN", "lantern", "accessories_lantern_tab.png", {"accessories_lantern.png"}, "droidSearchBonus", 0.1, 500, 1, 18, "product0011", -1, false, false, true, false},
    {24, "vkjvnngj3", "TEXT_ACCESSORY_NORMAL_NAME_KNIGHT", "TEXT_ACCESSORY_SELECT_NAME_KNIGHT", "Knight", "accessories_knight_tab.png", {"accessories_knight.png"}, "countdownBonus", 0.5, 800, 1, 20, "product0017", 338, false, false, true, false},
    {25, "hdjvnngj23", "TEXT_ACCESSORY_NORMAL_NAME_SHIP_3", "TEXT_ACCESSORY_NORMAL_NAME_SHIP_3", "RewardAccessoryShip3", "accessories_ship_3_tab.png", {"accessories_ship_3.png"}, "", 0, 0, 0, 56, "", -1, true, true, false, true},
    {26, "hdjvnngj24", "TEXT_ACCESSORY_NORMAL_NAME_SUPREME_HUNTER", "TEXT_ACCESSORY_SELECT_NAME_SUPREME_HUNTER", "SupremeHunter", "accessories_scifi_tab.png", {"accessories_scifi.png"}, "zombieQualityBonus", 0.02, 1500, 1, 21, "product0016", -1, false, false, true, false},
    {27, "hdjvnngj25", "TEXT_ACCESSORY_NORMAL_NAME_SEAMONSTER", "TEXT_ACCESSORY_NORMAL_NAME_SEAMONSTER", "RewardAccessorySeamonster", "accessories_seamonster_tab.png", {"accessories_seamonster.png"}, "zombieBonus", 1, 700, 1, 16, "product0018", 350, false, false, true, false},
    {28, "hdjvnngj26", "TEXT_ACCESSORY_NORMAL_NAME_DIVER_SUIT", "TEXT_ACCESSORY_NORMAL_NAME_DIVER_SUIT", "AccessoryDiver", "accessories_diver_tab.png", {"accessories_diver.png"}, "machineGroupBonus4", 5, 400, 1, 12, "product0019", -1, false, false, true, false},};

} // namespace

// Scans the table linearly for the id and fills the result from the matching row. The result is
// never null: an id without a row, such as 0 or 29, gives an object that carries that id and
// otherwise keeps the defaults of AccessoryInfo, so a null check does not reveal an unknown id.
std::shared_ptr<AccessoryInfo> ItemsInfo::accessoryInfoWithId(int id) {
    auto info = std::make_shared<AccessoryInfo>();
    info->accessoryId = id;
    for (const Row& row : kRows) {
        if (row.id != id) continue;
        info->keyName = row.keyName;
        info->name = TextManager::getText(row.nameKey);
        info->idString = row.idString;
        info->tabIcon = row.tabIcon;
        // Keeps the order of the row, so id 5 yields the hat image first and the moustaches
        // second.
        info->images.assign(row.images.begin(), row.images.end());
        // The one value set by id and not by a table column; for the other ids missionIcon stays
        // as AccessoryInfo initialises it.
        if (id == 9) info->missionIcon = "mission_icon_wintercap.png";
        // Made a std::string so that the comparisons below test the characters; comparing the bare
        // pointers with literals would test addresses. At most one of the tests matches, so the
        // remaining bonus members keep their defaults.
        const std::string bonus = row.bonusField;
        if (bonus == "levelDropBonus") info->levelDropBonus = row.bonus;
        // The cast drops any fraction: 5 stays 5, but a row value of 0.5 would become 0.
        // Fractional bonuses therefore work only with the members assigned without a cast, such as
        // levelDropBonus.
        if (bonus == "machineBonus") info->machineBonus = static_cast<int>(row.bonus);
        if (bonus == "machineGroupBonus1") info->machineGroupBonus1 = static_cast<int>(row.bonus);
        if (bonus == "machineGroupBonus2") info->machineGroupBonus2 = static_cast<int>(row.bonus);
        if (bonus == "machineGroupBonus3") info->machineGroupBonus3 = static_cast<int>(row.bonus);
        if (bonus == "machineGroupBonus4") info->machineGroupBonus4 = static_cast<int>(row.bonus);
        if (bonus == "zombieBonus") info->zombieBonus = static_cast<int>(row.bonus);
        if (bonus == "droidSearchBonus") info->droidSearchBonus = row.bonus;
        if (bonus == "countdownBonus") info->countdownBonus = row.bonus;
        if (bonus == "zombieQualityBonus") info->zombieQualityBonus = row.bonus;
        // Tests the sign, so -1 adds no mask while a height of 0 would still add one. Only the
        // last number varies by row: id 1 with 354 adds (-800, -300, 1600, 354), and id 3 leaves
        // the list untouched.
        if (row.maskHeight >= 0)
            info->previewMasks.emplace_back(-800.0f, -300.0f, 1600.0f, static_cast<float>(row.maskHeight));
        info->price = row.price;
        info->premium = row.premium;
        info->rewardAccessory = row.reward;
        info->shipAccessory = row.ship;
        info->showsCharacter = row.showsCharacter;
        info->reservedFlag = row.reservedFlag;
        info->displayOrder = row.displayOrder;
        info->productId = row.productId;
        // A select name missing from the text table falls back to the name.
        const std::string select = TextManager::getText(row.selectNameKey);
        // Treats both an empty text and the key itself coming back as missing. It needs
        // info->name, so the name must be assigned earlier. Reward rows use one key for both names
        // and end up with the same text either way.
        info->selectName = select.empty() || select == row.selectNameKey ? info->name : select;
        break;
    }
    return info;
}
