/*
 * Turns activity lists into records, measures how far the player is with an event and pays out its
 * awards. An activity holds events and an event holds awards, each read from JSON by its own
 * fromJson. applyEventList rebuilds the list from a reply and can add the activities of
 * fixedActivity.json, updateEventProgress fills in an event's progress from the account and the
 * save, and applyEventFinish records a finished event and pays it through grantAward. The results
 * are left in lastAwards, lastZombies and zombiesReceived.
 */
#include "game/services/online/Activities.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/RestoredRanges.h"
#include "game/core/shell/QMNSUD.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/services/online/OnlineJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using json = nlohmann::json;

namespace {

// Set by loadFixedActivities and cleared by resetFixedActivitiesFlag. It belongs to the whole
// program, not to one GameDataNew object.
bool& fixedActivitiesLoaded() {
    static bool loaded = false;
    return loaded;
}

// A member read as an unsigned decimal text (numbers are taken as they are).
int32_t decimalMember(const json& object, const char* key) {
    // Text goes through leadingDecimal and is narrowed to 32 bits; a member that is not text goes
    // to readInt, with 0 as the fallback.
    if (online::hasString(object, key))
        return static_cast<int32_t>(online::leadingDecimal(object[key].get<std::string>()));
    return online::readInt(object, key, 0);
}

struct AccessoryIcon {
    const char* icon;
    const char* nameKey;
};

// Indexed by accessory number minus one, so the order of the rows matters: number 1 is the cowboy
// hat and number 19 the last row. resolveIcon has these bounds written out and uses the last row
// as its fallback, so adding a row means changing it too.
const AccessoryIcon kAccessoryIcons[] = {
    {"accessories_cowboyhat_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_COWBOY_HAT"},
    {"accessories_huntinghat_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_HUNTING_HAT"},
    {"accessories_winter_cap_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_WINTER_CAP"},
    {"accessories_scarf_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_BANDANA"},
    {"accessories_chicken_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_CHICKEN_SUIT"},
    {"accessories_spider_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_SPIDER_HELMET"},
    {"accessories_frankenstein_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_THE_MONSTER"},
    {"accessories_black_hat_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_BUSINESS_HAT"},
    {"accessories_goat_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_CITY_ACCESSORY_7"},
    {"accessories_wolf_helmet_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_WOLF_HELMET"},
    {"accessories_fast_food_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_CITY_ACCESSORY_5"},
    {"accessories_cook_hat_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_CHEF_HAT"},
    {"accessories_goblin_hat_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_GOBLIN_SUIT"},
    {"accessories_devil_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_THE_DEVIL"},
    {"accessories_dragon_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_CITY_ACCESSORY_2"},
    {"accessories_lantern_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_LANTERN"},
    {"accessories_tang_suit_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_TANG_SUIT"},
    {"accessories_knight_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_KNIGHT"},
    {"accessories_scifi_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_SUPREME_HUNTER"},
};

} // namespace

// ---- records

void ActivityAwardData::fromJson(const json& object) {
    // A negative type becomes 0 here; the cast alone would turn -1 into 4294967295, which no case
    // handles.
    type = static_cast<uint32_t>(std::max<int32_t>(0, online::readInt(object, "type", 0)));
    if (object.is_object()) {
        // Each of these members is read only when present, so a missing one keeps the value the
        // record already had.
        if (object.contains("subType")) subType = online::readInt(object, "subType", subType);
        // An amount below zero would take from a record what an award gives.
        if (object.contains("num")) num = restored::clampCount(online::readInt(object, "num", num), "award count");
        if (object.contains("quality")) quality = static_cast<uint32_t>(online::readInt(object, "quality", 0));
        if (object.contains("level")) level = static_cast<uint32_t>(online::readInt(object, "level", 0));
        if (object.contains("stringId")) stringId = online::readString(object, "stringId", stringId);
        if (object.contains("valid")) valid = online::readInt(object, "valid", 0) != 0;
    }
    // Comes last because it needs the final type and subType, and it may also set iconScale and
    // nameKey.
    iconName = resolveIcon(type, subType);
}

// Picks the picture by award type, then by sub type. Besides returning the file name it can change
// the record: some branches set iconScale or nameKey, and the others leave the earlier values in
// place, so the result of a second call on the same record can carry a scale or name from the
// first.
std::string ActivityAwardData::resolveIcon(uint32_t storeType, int32_t sub) {
    static const char* const kResources[] = {"resPowerIcons.png", "resSmeltingIcons.png", "reslaboratoryIcons.png",
                                             "resWaterIcons.png"};
    static const char* const kEquipment[] = {"equipment_icon_bait_super.png", "equipment_icon_bait_tranquilizer.png",
                                             "equipment_icon_iron_drug.png",  "equipment_icon_net_gun_ammo.png",
                                             "equipment_icon_tesla_ammo.png", "equipment_icon_tranquilizer_ammo.png",
                                             "equipment_icon_trap.png",       "equipment_icon_trap_flying.png"};
    // Indexed by sub - 1, and the last two names are not in number order: sub 3 gives part_4 and
    // sub 4 gives part_3.
    static const char* const kPieces[] = {
        "activity_icon_special_zombie_part_1.png", "activity_icon_special_zombie_part_2.png",
        "activity_icon_special_zombie_part_4.png", "activity_icon_special_zombie_part_3.png"};
    static const char* const kBags[] = {"zombies_gift_bag_1.png", "zombies_gift_bag_2.png", "zombies_gift_bag_3.png",
                                        "zombies_gift_bag_4.png"};
    static const char* const kBagKeys[] = {"TEXT_BALCK_MARKET_ZOMBIES_BAG_1", "TEXT_BALCK_MARKET_ZOMBIES_BAG_2",
                                           "TEXT_BALCK_MARKET_ZOMBIES_BAG_3", "TEXT_BALCK_MARKET_ZOMBIES_BAG_4"};
    static const char* const kSpecialHeads[] = {"zombie_head_special_1.png", "zombie_head_special_2.png",
                                                "zombie_head_special_3.png", "zombie_head_special_4.png"};
    switch (storeType) {
    case 0:
        if (sub >= 0 && sub <= 3) {
            iconScale = 0.7f;
            return kResources[sub];
        }
        if (sub == 4 || sub == 5) return "activity_icon_resource.png";
        return "";
    case 1:
        // Sub types 2 to 5 map to rows 0 to 3 of both bag tables, which must stay in step: sub 4
        // gives zombies_gift_bag_3.png and TEXT_BALCK_MARKET_ZOMBIES_BAG_3.
        if (sub >= 2 && sub <= 5) {
            nameKey = kBagKeys[sub - 2];
            return kBags[sub - 2];
        }
        if (sub == 6) return "zombie_head_1.png";
        if (sub >= 8 && sub <= 11) return kSpecialHeads[sub - 8];
        if (sub == 0 || sub == 1 || sub == 7) {
            iconScale = 0.6f;
            return "gameplay_end_no_zombies_icon.png";
        }
        return "";
    case 2:
        if (sub >= 0 && sub <= 7) {
            if (sub == 6) iconScale = 0.5f;
            return kEquipment[sub];
        }
        return "accessories_cowboyhat_tab.png";
    case 3: {
        // Numbers 1 to 19 pick rows 0 to 18; any other, such as 0 or 20, falls back to row 18, so
        // the index never leaves the table.
        const int row = sub >= 1 && sub <= 19 ? sub - 1 : 18;
        nameKey = kAccessoryIcons[row].nameKey;
        return kAccessoryIcons[row].icon;
    }
    case 4:
        iconScale = 0.7f;
        return "currency_shop_coins_1.png";
    case 5:
        return "premium_amount_icon_currency.png";
    case 6:
        if (sub >= 1 && sub <= 4) return kPieces[sub - 1];
        return "";
    default:
        return "";
    }
}

void ActivityEventData::fromJson(const json& object) {
    description = online::readString(object, "description", "");
    id = online::readString(object, "id", "");
    awards.clear();
    // The award member is text that itself holds JSON, so it needs a parse of its own. An array
    // gives one record per element, and an empty array gives none.
    const json award = online::parseJson(online::readString(object, "award", ""));
    if (award.is_array()) {
        for (const auto& a : award) {
            auto record = std::make_shared<ActivityAwardData>();
            record->fromJson(a);
            awards.push_back(record);
        }
    } else {
        auto record = std::make_shared<ActivityAwardData>();
        // Anything that is neither array nor object is read as an empty object, so the event still
        // gets one award record, with type 0.
        record->fromJson(award.is_object() ? award : json::object());
        awards.push_back(record);
    }
    // The condition is JSON inside text as well. progress is left alone here; updateEventProgress
    // works it out later from the type and standard read now.
    const json condition = online::parseJson(online::readString(object, "condition", ""));
    type = online::readInt(condition, "type", 0);
    standard = online::readInt(condition, "standard", 0);
    tex1 = online::readString(condition, "tex1", "");
    tex2 = online::readString(condition, "tex2", "");
}

std::string ActivityData::iconForId(int32_t activityId) {
    switch (activityId) {
    case 10:
        return "jewel_expend.png";
    case 20:
        return "jewel_amass.png";
    case 30:
        return "jewel_one.png";
    case 40:
    case 9999:
        return "jewel_month.png";
    case 50:
        return "jewel_share.png";
    case 60:
    case 9998:
        return "activity_icon_special_zombie_activity_icon.png";
    default:
        return "";
    }
}

void ActivityData::fromJson(const json& object) {
    // The id is read first, since the icon is chosen from it.
    id = decimalMember(object, "id");
    icon = iconForId(id);
    cycle_type = decimalMember(object, "cycle_type");
    cycle_config = online::readString(object, "cycle_config", "");
    name = online::readString(object, "name", "");
    description = online::readString(object, "description", "");
    // Cleared before the check, so an object without an events array leaves the activity with no
    // events rather than the old ones.
    events.clear();
    if (object.is_object() && object.contains("events") && object["events"].is_array())
        for (const auto& e : object["events"]) {
            auto event = std::make_shared<ActivityEventData>();
            event->fromJson(e);
            events.push_back(event);
        }
}

// ---- the activity list in GameDataNew

void GameDataNew::resetFixedActivitiesFlag() {
    // The next loadFixedActivities will read the file again; activities already in the list are
    // not removed here.
    fixedActivitiesLoaded() = false;
}

std::shared_ptr<ActivityData> GameDataNew::getActivityById(int id) const {
    // The first match wins. applyEventList puts the reply's activities ahead of the fixed ones, so
    // where both use the same id the reply's is returned.
    for (const auto& a : activities)
        if (a->id == id) return a;
    return nullptr;
}

void GameDataNew::applyEventList(const json& reply) {
    // The old list goes even when the reply is unusable. The reply's entries come first, and
    // loadFixedActivities then adds the fixed ones only while its flag is clear.
    activities.clear();
    if (reply.is_object() && reply.contains("eventCategoryForClientList") &&
        reply["eventCategoryForClientList"].is_array())
        for (const auto& a : reply["eventCategoryForClientList"]) {
            auto activity = std::make_shared<ActivityData>();
            activity->fromJson(a);
            activities.push_back(activity);
        }
    loadFixedActivities();
}

void GameDataNew::loadFixedActivities() {
    if (fixedActivitiesLoaded()) return;
    const json file = online::parseJson(gx::FileUtils::getInstance()->getStringFromFile("fixedActivity.json"));
    // The flag stays false on this path, so the next call tries the file again.
    if (!file.is_object() || !file.contains("fixedActivity") || !file["fixedActivity"].is_array()) {
        gx::logAt(gx::LogLevel::Warning, "activities: fixedActivity.json missing or not readable");
        return;
    }
    for (const auto& a : file["fixedActivity"]) {
        auto activity = std::make_shared<ActivityData>();
        activity->fromJson(a);
        activities.push_back(activity);
        // Set inside the loop, so a file with an empty list does not count as loaded.
        fixedActivitiesLoaded() = true;
    }
}

void GameDataNew::updateEventProgress(const std::shared_ptr<ActivityEventData>& event) {
    if (!event) return;
    auto data = GameData::getInstance();
    const auto zombies = [&data] { return data->getZombieCollection(); };
    // The event type decides where the progress comes from: the account totals, the save, the
    // QMNSUD store or the event itself. A type without a case keeps the progress it had.
    switch (event->type) {
    case 0:
        // Any charge at all counts as done: a total of 0 gives 0, while 1 and 500 both give 1.
        event->progress = accountData->cum_charge >= 1 ? 1 : 0;
        break;
    case 1:
        event->progress = accountData->cum_charge;
        break;
    case 2:
    case 13:
        event->progress = 1;
        break;
    case 3:
        event->progress = accountData->cum_consume;
        break;
    case 6:
        event->progress = data->getPlayerLevel();
        break;
    case 7:
    case 8: {
        // Type 7 looks for a zombie of quality 3 and type 8 for one of quality 4. The match is
        // exact, so a quality 4 zombie does not satisfy type 7. One is enough, and progress is 0
        // or 1, not a count.
        const int quality = event->type == 7 ? 3 : 4;
        event->progress = 0;
        for (const auto& z : zombies())
            if (z && z->quality == quality) event->progress = 1;
        break;
    }
    case 10: {
        // Progress is the highest level among the zombies, and 0 for an empty collection.
        int best = 0;
        for (const auto& z : zombies())
            if (z) best = std::max(best, z->level);
        event->progress = best;
        break;
    }
    case 11:
        event->progress = QMNSUD::getInteger(QMNSUD::getInstance(), "productNum");
        break;
    case 12:
        event->progress = QMNSUD::getInteger(QMNSUD::getInstance(), "zombies");
        break;
    case 14:
        // Progress equals standard as soon as the event is updated, whatever the player has done.
        event->progress = event->standard;
        break;
    case 15:
    case 16:
    case 17:
    case 18: {
        // Types 15 to 18 pick piece ids 0 to 3, so type 17 counts the pieces of the third id. An
        // id the account has no entry for counts as 0; find is used so that looking does not add
        // one.
        const auto it = accountData->pieces.find(pieceIds()[static_cast<size_t>(event->type - 15)]);
        event->progress = it == accountData->pieces.end() ? 0 : it->second;
        break;
    }
    case 20:
        // Here standard first holds a number to compare with 440, and is then replaced by 1 so
        // that progress and standard use the same 0 or 1 scale. A standard of 440 gives progress
        // 1, and 441 gives 0. The value 1 also marks the work as done: a later update leaves both
        // fields alone instead of comparing the replaced number.
        if (event->standard != 1) {
            event->progress = event->standard <= 440 ? 1 : 0;
            event->standard = 1;
        }
        break;
    default:
        break;
    }
}

void GameDataNew::applyEventFinish(const std::string& eventId, int activityId, const json& reply) {
    // A repeated finish reply (the same event already recorded) pays nothing
    // again: the awards are given only on the first finish.
    const bool alreadyFinished = isEventFinished(eventId);
    // The check above has to come before this line, or a first finish would look like a repeated
    // one and pay nothing. The entry is made even when the activity or the event is not found
    // below.
    if (!alreadyFinished) accountData->eventFinishedForClientList.emplace_back(eventId, "");
    auto activity = getActivityById(activityId);
    if (!activity) return;
    auto it = std::find_if(activity->events.begin(), activity->events.end(),
                           [&](const std::shared_ptr<ActivityEventData>& e) { return e && e->id == eventId; });
    if (it == activity->events.end()) return;
    // A shared pointer of its own keeps the event alive whatever happens to the list while the
    // awards are granted.
    const auto event = *it;
    if (!alreadyFinished) {
        // Emptied first and filled only when every award was valid. The loop stops at the first
        // invalid award but keeps what it has already granted: with three awards and the second
        // invalid, the first is paid, the third is not, and lastAwards stays empty.
        lastAwards.clear();
        bool complete = true;
        for (const auto& award : event->awards) {
            if (!award->valid) {
                complete = false;
                break;
            }
            grantAward(award);
        }
        if (complete) lastAwards = event->awards;
    } else {
        gx::logAt(gx::LogLevel::Warning, "activities: event %s was already finished; nothing granted", eventId.c_str());
    }
    // The follow-up event overwrites this one in place, including its id and awards, so it has to
    // come after the granting. lastAwards still holds the old records through its own shared
    // pointers. A repeated finish takes this step too.
    if (reply.is_object() && reply.contains("postEvent") && !reply["postEvent"].is_null() &&
        reply["postEvent"].is_object())
        event->fromJson(reply["postEvent"]);
}

void GameDataNew::grantAward(const std::shared_ptr<ActivityAwardData>& award) {
    if (!award) return;
    auto data = GameData::getInstance();
    // Adds one award to the save or the account. A type without a case here gives nothing, and
    // neither does a resource sub type other than 0 to 3.
    switch (award->type) {
    case 0:
        switch (award->subType) {
        case 0:
            data->addPowerAmount(award->num);
            break;
        case 1:
            data->addSmeltingAmount(award->num);
            break;
        case 2:
            data->addLaboratoryAmount(award->num);
            break;
        case 3:
            data->addWaterAmount(award->num);
            break;
        default:
            break;
        }
        break;
    case 1: {
        // Sub types 0, 1, 6 and 7 give one zombie and the bags, 2 to 5, give ten. Any other leaves
        // the count at 0 and summons nothing, so lastZombies and zombiesReceived stay as they
        // were.
        int count = 0;
        if (award->subType == 0 || award->subType == 1 || award->subType == 6 || award->subType == 7) count = 1;
        if (award->subType >= 2 && award->subType <= 5) count = 10;
        if (count == 0) break;
        lastZombies =
            data->summonZombiesFromList(count, static_cast<int>(award->level), static_cast<int>(award->quality),
                                        award->zombieId, award->subType - 1);
        zombiesReceived = true;
        break;
    }
    case 2:
        // The equipment is found by the key in stringId; for this award type subType only picks
        // the icon.
        data->addEquipmentStock(GameData::equipmentIdForKey(award->stringId), award->num);
        break;
    case 3: {
        // Without a key, subType itself is the accessory id, the same number that resolveIcon uses
        // to pick the accessory's picture.
        const int id = award->stringId.empty() ? award->subType : GameData::accessoryIdForKey(award->stringId);
        // Ownership is set before the missions are refreshed and the event is sent, so whatever
        // reacts to them finds the accessory already owned.
        data->setAccessoryOwned(id, true);
        data->setSelectedAccessory(id);
        // A "buy this" mission for the accessory is done now.
        LevelProgressionInfo::getInstance()->refreshMissions();
        QMUtils::dispatchCustomEvent("ACCESSORY_BOUGHT");
        break;
    }
    case 4:
        data->addRewardCash(award->num);
        break;
    case 6:
        addPieces(award->subType, award->num);
        break;
    default:
        break;
    }
}

std::string GameDataNew::getAwardIcon(const std::shared_ptr<ActivityAwardData>& award, uint32_t storeType,
                                      int32_t subType) {
    // The picture follows the type and sub type passed in, not those stored in the award, but
    // resolveIcon may still change the award's iconScale and nameKey. A null award gives an empty
    // name.
    return award ? award->resolveIcon(storeType, subType) : std::string();
}

json GameDataNew::getLocalFinishedEventIds() const {
    // One saved yes/no flag and the run of event numbers it stands for: `first` is the lowest
    // number and `count` how many follow on from it, itself included.
    struct Flag {
        const char* key;
        int first;
        int count;
    };
    // The runs do not overlap. isOnceGet covers event 1 alone; from 19 on each flag covers two
    // numbers, up to 55 and 56 for isProductNum_5000. A changed number would report a different
    // event as finished.
    static const Flag kFlags[] = {
        {"isOnceGet", 1, 1},          {"isLevel10Get", 19, 2},      {"isLevel20Get", 21, 2},
        {"isLevel30Get", 23, 2},      {"isLevel40Get", 25, 2},      {"isLevel50Get", 27, 2},
        {"isLevel60Get", 29, 2},      {"isViolet", 31, 2},          {"isGolden", 33, 2},
        {"isZombieLevel_5", 35, 2},   {"isZombieLevel_10", 37, 2},  {"isZombieNum_50", 39, 2},
        {"isZombieNum_200", 41, 2},   {"isZombieNum_500", 43, 2},   {"isZombieNum_1000", 45, 2},
        {"isProductNum_500", 47, 2},  {"isProductNum_1000", 49, 2}, {"isProductNum_1500", 51, 2},
        {"isProductNum_3000", 53, 2}, {"isProductNum_5000", 55, 2},
    };
    json ids = json::array();
    gx::ValueMap& store = QMNSUD::getInstance();
    char text[16];
    for (const Flag& f : kFlags) {
        if (!QMNSUD::getBool(store, f.key)) continue;
        for (int i = 0; i < f.count; ++i) {
            // Numbers are padded to four digits: isLevel10Get, with first 19 and count 2, gives
            // "event0019" and "event0020". Each text takes ten bytes with its terminator, so it
            // fits the buffer.
            std::snprintf(text, sizeof(text), "event%04d", f.first + i);
            // The JSON array stores its own copy of the text, so the buffer can be reused in the
            // next round.
            ids.push_back(text);
        }
    }
    // With no flag set this is an empty array, not a null value.
    return ids;
}
