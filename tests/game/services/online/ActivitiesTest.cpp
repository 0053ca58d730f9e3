// Activities, events and awards: reading, measuring, finishing and granting.

#include "support/game/services/OnlineTestSupport.h"

#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/services/online/Activities.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/data/missions/MissionData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <limits>

namespace gx::test {
namespace {

using json = nlohmann::json;

// Builds an event in the server's shape. The award and the condition are JSON texts inside
// strings, not nested objects, so the reader has to parse them a second time and can meet text
// that is not JSON at all.
json event(const std::string& id, const std::string& award, const std::string& condition) {
    return {{"id", id}, {"description", "d " + id}, {"award", award}, {"condition", condition}, {"preEventId", "void"}};
}

class ActivitiesTest : public OnlineTest {
protected:
    std::shared_ptr<GameDataNew> store() { return GameDataNew::getInstance(); }

    // One server activity (id 20) holding the events.
    void serveActivity(const std::vector<json>& events) {
        // The id goes out as the text "20", while the tests look the activity up and finish its
        // events with the number 20, so reading the list includes this conversion.
        json activity = {{"id", "20"},          {"name", "n"},        {"cycle_type", "1"},
                         {"cycle_config", "c"}, {"description", "x"}, {"events", events}};
        store()->applyEventList({{"eventCategoryForClientList", {activity}}});
    }
};

TEST_F(ActivitiesTest, EventsReadTheirAwardsAndConditions) {
    struct Case {
        const char* award;
        std::vector<uint32_t> types;
        int conditionType;
        int standard;
    };
    // The award text may be a single object or an array; both end up as a list. Text that cannot
    // be parsed gives one award of type 0 instead of an empty list, and the condition is still
    // read.
    const Case cases[] = {
        {R"({"type":4,"num":500})", {4}, 6, 10},
        {R"([{"type":5,"num":1},{"type":0,"subType":2,"num":3},{"type":6,"subType":3,"num":1}])", {5, 0, 6}, 6, 10},
        {"not json", {0}, 6, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.award);
        ActivityEventData e;
        e.fromJson(event("event0019", c.award, R"({"type":6,"standard":10,"tex1":"a"})"));
        // Stops the test on a wrong count, because the loop below indexes the awards by the
        // expected number of types.
        ASSERT_EQ(e.awards.size(), c.types.size());
        for (size_t i = 0; i < c.types.size(); ++i) EXPECT_EQ(e.awards[i]->type, c.types[i]);
        EXPECT_EQ(e.type, c.conditionType);
        EXPECT_EQ(e.standard, c.standard);
        EXPECT_EQ(e.tex1, "a");
        EXPECT_EQ(e.tex2, "");
    }
    // A condition that is not JSON leaves type and standard at 0 and does not throw.
    ActivityEventData broken;
    broken.fromJson(event("e", "[]", "nope"));
    EXPECT_EQ(broken.type, 0);
    EXPECT_EQ(broken.standard, 0);
    // With nothing but a type given, the missing fields take their defaults: sub type -3 and
    // valid. An icon name is resolved during reading all the same.
    ActivityAwardData defaults;
    defaults.fromJson(json::parse(R"({"type":2})"));
    EXPECT_EQ(defaults.subType, -3);
    EXPECT_TRUE(defaults.valid);
    EXPECT_EQ(defaults.iconName, "accessories_cowboyhat_tab.png");
}

TEST_F(ActivitiesTest, FinishingGrantsOnceAndStopsAtAnInvalidAward) {
    struct Case {
        const char* name;
        const char* award;
        int coins;
        size_t lastAwards;
    };
    // The first row pays 100 + 50 = 150 and lists both awards. In the second the award marked
    // valid 0 ends the granting: the 100 before it stays paid, the 7 after it is not paid, and the
    // list of last awards is left empty.
    const Case cases[] = {
        {"all valid", R"([{"type":4,"num":100},{"type":4,"num":50,"valid":1}])", 150, 2},
        {"invalid in the middle", R"([{"type":4,"num":100},{"type":4,"num":50,"valid":0},{"type":4,"num":7}])", 100, 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs its own id (event0060, event0061), since an event already recorded as
        // finished pays nothing.
        const std::string id = "event00" + std::to_string(60 + index++);
        serveActivity({event(id, c.award, R"({"type":2,"standard":1})")});
        // The cash carries over from row to row, so the payout is measured as a difference.
        const int before = GameData::getInstance()->getCash();
        store()->applyEventFinish(id, 20, {{"jewel_nums", 5}, {"postEvent", nullptr}});
        EXPECT_EQ(GameData::getInstance()->getCash() - before, c.coins);
        EXPECT_EQ(store()->lastAwards.size(), c.lastAwards);
        // Holds for the invalid award too: the event counts as finished although its awards were
        // not all granted.
        EXPECT_TRUE(store()->isEventFinished(id));
        // A repeated reply for the same event pays nothing again.
        store()->applyEventFinish(id, 20, {{"jewel_nums", 5}, {"postEvent", nullptr}});
        EXPECT_EQ(GameData::getInstance()->getCash() - before, c.coins);
        // The index was already raised for this row, so the list must hold 1 entry after the first
        // row and 2 after the second. The repeated reply adds no duplicate.
        EXPECT_EQ(store()->accountData->eventFinishedForClientList.size(), static_cast<size_t>(index));
    }
}

TEST_F(ActivitiesTest, FollowUpEventReplacesTheFinishedOneInPlace) {
    serveActivity({event("event0019", R"({"type":4,"num":1})", R"({"type":6,"standard":10})")});
    auto activity = store()->getActivityById(20);
    ASSERT_TRUE(activity);
    ASSERT_EQ(activity->icon, "jewel_amass.png");
    // Keeps the event object itself, so that the checks below can tell an event rewritten in place
    // from one swapped for a new object.
    const auto first = activity->events[0];
    // A null follow-up leaves the finished event standing in its activity.
    store()->applyEventFinish("event0019", 20, {{"postEvent", nullptr}});
    EXPECT_EQ(first->id, "event0019");
    store()->applyEventFinish(
        "event0019", 20,
        {{"postEvent", event("event0021", R"([{"type":5},{"type":5}])", R"({"type":6,"standard":20})")}});
    // The event was already finished by the first reply, yet the follow-up in the second is still
    // taken over. The rule of one payout does not block the replacement, and whoever holds the old
    // pointer now sees event0021.
    EXPECT_EQ(activity->events[0], first);
    EXPECT_EQ(first->id, "event0021");
    EXPECT_EQ(first->standard, 20);
    EXPECT_EQ(first->awards.size(), 2u);
    // A reply for an activity no longer listed records the event only.
    store()->applyEventFinish("event0099", 77, json::object());
    EXPECT_TRUE(store()->isEventFinished("event0099"));
}

TEST_F(ActivitiesTest, ProgressByConditionType) {
    auto account = store()->accountData;
    struct Case {
        int type;
        int standard;
        int charge;
        int progress;
        int standardAfter;
    };
    // With type 0 a charge of 60 becomes 1 of 1, while type 1 counts the amount itself, 60 of 100.
    // Types 2 and 14 come out complete at once, 1 of 1 and 8 of 8. Type 20 becomes a yes or no:
    // its standard is rewritten to 1, and of the three values tried 440 alone is met. Type 4
    // ignores the charge and stays at 0.
    const Case cases[] = {
        {0, 1, 0, 0, 1},    {0, 1, 60, 1, 1},   {1, 100, 60, 60, 100}, {2, 1, 0, 1, 1},  {14, 8, 0, 8, 8},
        {20, 440, 0, 1, 1}, {20, 441, 0, 0, 1}, {20, 1, 0, 0, 1},      {4, 5, 60, 0, 5}, {15, 3, 0, 2, 3},
    };
    // Feeds the type 15 row, which then stands at 2 of 3.
    account->pieces["piece0001"] = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " standard " + std::to_string(c.standard));
        // Set again for each row, or the 60 of one row would leak into the next.
        account->cum_charge = c.charge;
        auto e = std::make_shared<ActivityEventData>();
        e->type = c.type;
        e->standard = c.standard;
        store()->updateEventProgress(e);
        EXPECT_EQ(e->progress, c.progress);
        EXPECT_EQ(e->standard, c.standardAfter);
    }
}

TEST_F(ActivitiesTest, AwardsGrantTheirKind) {
    // Reads an award and grants it directly, without an event to finish, so no record of finished
    // events stands in the way. The award is returned for a look at what reading filled in.
    auto grant = [this](const char* text) {
        auto a = std::make_shared<ActivityAwardData>();
        a->fromJson(json::parse(text));
        store()->grantAward(a);
        return a;
    };
    GameData::getInstance()->setPlayerLevel(60); // every zombie tier unlocked
    const size_t zombies = GameData::getInstance()->getZombieCollection().size();
    grant(R"({"type":1,"subType":3,"level":1,"quality":1})");
    EXPECT_EQ(store()->lastZombies.size(), 10u);
    EXPECT_TRUE(store()->zombiesReceived);
    grant(R"({"type":1,"subType":7,"level":1,"quality":1})");
    // The list holds the zombies of the latest award, not a running total: 10 after the first
    // grant, 1 after the second. The collection keeps all 11.
    EXPECT_EQ(store()->lastZombies.size(), 1u);
    EXPECT_EQ(GameData::getInstance()->getZombieCollection().size(), zombies + 11);
    const auto piece = grant(R"({"type":6,"subType":3,"num":2})");
    EXPECT_EQ(store()->accountData->pieces["piece0003"], 2);
    // The icon's number is not the sub type: sub type 3 shows part 4 here, and in the icon table
    // further down sub type 4 shows part 3.
    EXPECT_EQ(piece->iconName, "activity_icon_special_zombie_part_4.png");
    const int cash = GameData::getInstance()->getCash();
    grant(R"({"type":4,"num":250})");
    EXPECT_EQ(GameData::getInstance()->getCash(), cash + 250);
    // Unlike the coins above, a jewel award leaves the local count alone; adding it here as well
    // would count it twice once the server's figure arrives.
    const int jewels = store()->getJewelCount();
    grant(R"({"type":5,"num":250})");
    EXPECT_EQ(store()->getJewelCount(), jewels); // counted by the server
}

// A server's award amount is any 32-bit value: one below zero gives nothing
// (it never takes from a record), one at the largest int fills the record
// to the top of its range.
TEST_F(ActivitiesTest, AwardAmountsOutsideTheirRangeAreClamped) {
    auto data = GameData::getInstance();
    // The records start above zero so that an award which took something away would show. At zero,
    // a clamp could hide it.
    data->getEquipmentData(5)->stock = 1; // the tranquilizer, 5 at most at this arsenal level
    data->addSmeltingAmount(40);
    store()->addPieces(2, 7);
    struct Case {
        const char* award;
        std::function<int()> read;
        int expected; // -1: unchanged
    };
    // The three negative rows must leave 1 tranquilizer, the resource and 7 pieces untouched. In
    // the last row 1 + 2147483647 no longer fits an int, so the limit has to be applied without
    // forming that sum first; the result is the full stock of 5. This row relies on the first
    // having left the stock at 1.
    const Case cases[] = {
        {R"({"type":2,"stringId":"gndjguue4","num":-2147483648})", [&] { return data->getEquipmentData(5)->stock; },
         -1},
        {R"({"type":0,"subType":1,"num":-2147483648})", [&] { return data->getHomeData()->homeres[1]; }, -1},
        {R"({"type":6,"subType":2,"num":-2147483648})", [&] { return store()->accountData->pieces["piece0002"]; }, -1},
        {R"({"type":2,"stringId":"gndjguue4","num":2147483647})", [&] { return data->getEquipmentData(5)->stock; }, 5},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.award);
        const int before = c.read();
        const std::string id = "event00" + std::to_string(80 + index++);
        serveActivity({event(id, std::string("[") + c.award + "]", R"({"type":2,"standard":1})")});
        store()->applyEventFinish(id, 20, {{"jewel_nums", 5}, {"postEvent", nullptr}});
        EXPECT_EQ(c.read(), c.expected < 0 ? before : c.expected);
    }
    // Whatever asks for it, an equipment stock stays between empty and full.
    data->addEquipmentStock(5, std::numeric_limits<int>::min());
    // The stock was 5 after the last row, and taking away far more than that ends at 0, not below.
    EXPECT_EQ(data->getEquipmentData(5)->stock, 0);
    restartGame();
    // Asks for the instance again, as the pointer in data was taken before the restart. The 0 must
    // also survive saving and loading.
    EXPECT_EQ(GameData::getInstance()->getEquipmentData(5)->stock, 0);
}

TEST_F(ActivitiesTest, AnAccessoryAwardClosesItsBuyMission) {
    // Level 18 asks the player to buy the cowboy hat (accessory 2).
    GameData::getInstance()->setPlayerLevel(18);
    auto progression = LevelProgressionInfo::getInstance();
    // Built after the level is set, because the level decides which missions are listed.
    progression->buildMissions();
    // Searches the current list on every call instead of keeping a pointer, so the check still
    // holds if granting rebuilds the missions. Gives null when there is no such mission, hence the
    // assertions before each use.
    auto hatMission = [&progression]() -> std::shared_ptr<MissionData> {
        for (const auto& m : progression->getMissions())
            if (m->_kind == MissionKind::BuyHat && m->_accessoryId == 2) return m;
        return nullptr;
    };
    ASSERT_TRUE(hatMission());
    // An open mission at the start shows that it is the award which closes it.
    ASSERT_FALSE(hatMission()->_completed);
    auto award = std::make_shared<ActivityAwardData>();
    award->fromJson(json::parse(R"({"type":3,"subType":2})"));
    store()->grantAward(award);
    EXPECT_TRUE(GameData::getInstance()->getAccessoryData(2)->owned);
    ASSERT_TRUE(hatMission());
    EXPECT_TRUE(hatMission()->_completed) << "the won hat leaves its buy mission open";
}

TEST_F(ActivitiesTest, IconsAndNames) {
    struct Case {
        uint32_t type;
        int sub;
        const char* icon;
        const char* nameKey;
        float scale;
    };
    // The type chooses the family and the sub type the entry within it. An unknown pair, such as
    // 0/6 or type 9, gives an empty icon and name at scale 1 and is no error.
    const Case cases[] = {
        {0, 0, "resPowerIcons.png", "", 0.7f},
        {0, 5, "activity_icon_resource.png", "", 1.0f},
        {0, 6, "", "", 1.0f},
        {1, 2, "zombies_gift_bag_1.png", "TEXT_BALCK_MARKET_ZOMBIES_BAG_1", 1.0f},
        {1, 11, "zombie_head_special_4.png", "", 1.0f},
        {1, 7, "gameplay_end_no_zombies_icon.png", "", 0.6f},
        {2, 6, "equipment_icon_trap.png", "", 0.5f},
        {3, 1, "accessories_cowboyhat_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_COWBOY_HAT", 1.0f},
        {3, 40, "accessories_scifi_tab.png", "TEXT_ACCESSORY_NORMAL_NAME_SUPREME_HUNTER", 1.0f},
        {6, 4, "activity_icon_special_zombie_part_3.png", "", 1.0f},
        {9, 1, "", "", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.sub));
        // A fresh award for each row, since resolving an icon also writes the name key and scale
        // into the award, and values from the row before could pass for this one's.
        ActivityAwardData a;
        EXPECT_EQ(a.resolveIcon(c.type, c.sub), c.icon);
        EXPECT_EQ(a.nameKey, c.nameKey);
        EXPECT_FLOAT_EQ(a.iconScale, c.scale);
    }
    EXPECT_EQ(ActivityData::iconForId(9998), "activity_icon_special_zombie_activity_icon.png");
    EXPECT_EQ(ActivityData::iconForId(11), "");
}

TEST_F(ActivitiesTest, OldLocalFlagsListTheirEvents) {
    EXPECT_TRUE(store()->getLocalFinishedEventIds().empty());
    auto& kv = QMNSUD::getInstance();
    for (const char* flag :
         {"isOnceGet",        "isLevel10Get",      "isLevel20Get",      "isLevel30Get",      "isLevel40Get",
          "isLevel50Get",     "isLevel60Get",      "isViolet",          "isGolden",          "isZombieLevel_5",
          "isZombieLevel_10", "isZombieNum_50",    "isZombieNum_200",   "isZombieNum_500",   "isZombieNum_1000",
          "isProductNum_500", "isProductNum_1000", "isProductNum_1500", "isProductNum_3000", "isProductNum_5000"})
        QMNSUD::setBool(kv, flag, true);
    const json ids = store()->getLocalFinishedEventIds();
    // The 20 flags give 39 ids, so some flags stand for more than one event.
    ASSERT_EQ(ids.size(), 39u);
    EXPECT_EQ(ids.front(), "event0001");
    // The ids do not run on without gaps: event0019 follows event0001 directly.
    EXPECT_EQ(ids[1], "event0019");
    EXPECT_EQ(ids.back(), "event0056");
}

TEST_F(ActivitiesTest, FixedActivitiesJoinTheFirstListOnly) {
    serveActivity({});
    // One activity from the server and two fixed ones.
    ASSERT_EQ(store()->activities.size(), 3u);
    EXPECT_EQ(store()->activities[0]->id, 20);
    EXPECT_EQ(store()->activities[1]->id, 9999);
    EXPECT_EQ(store()->activities[1]->icon, "jewel_month.png");
    // The fixed activity brings events of its own, although the server's list had none.
    EXPECT_FALSE(store()->activities[1]->events.empty());
    serveActivity({});
    // A later list replaces the whole earlier one, fixed activities included, and does not add
    // them again.
    EXPECT_EQ(store()->activities.size(), 1u);
}

} // namespace
} // namespace gx::test
