// An accessory won from a server event as a player wins it: the server's
// event list holds an event whose award is the hat a mission of the player
// level asks the player to buy; the kiosk's events button opens the events,
// a finger claims the award, the server answers, and the hat's "buy this"
// mission is done on the kiosk's board at once.

#include "KioskPlayer.h"

#include "game/data/save/GameDataRecords.h"
#include "game/scenes/popups/PopupOpenActivity.h"
#include "game/services/online/GameDataNew.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace gx::test {
namespace {

using nlohmann::json;

class EventAwardMissions : public KioskPlayer {
protected:
    // Activity 10 (the one the events popup opens on) with one event,
    // reached by spending nothing, whose award is the cowboy hat
    // (accessory 2).
    std::string serverRules() const override {
        const json condition = {{"type", 3}, {"standard", 0}, {"tex1", "领取"}, {"tex2", "已领取"}};
        const json award = json::array({{{"type", 3}, {"subType", 2}, {"num", 1}}});
        const json event = {{"id", "ev_hat"},
                            {"description", "牛仔帽"},
                            {"award", award.dump()},
                            {"condition", condition.dump()},
                            {"preEventId", "void"}};
        const json activity = {{"id", "10"},         {"name", "活动"},    {"cycle_type", "0"},
                               {"cycle_config", ""}, {"description", ""}, {"events", json::array({event})}};
        return json{{"activities", json::array({activity})}}.dump();
    }

    static std::shared_ptr<MissionData> hatMission() {
        for (const auto& m : LevelProgressionInfo::getInstance()->getMissions())
            if (m->_kind == MissionKind::BuyHat && m->_accessoryId == 2) return m;
        return nullptr;
    }
};

TEST_F(EventAwardMissions, AHatWonFromAnEventClosesItsBuyMission) {
    // Level 18 asks the player to buy the cowboy hat.
    KioskScene* kiosk = enterKioskAtLevel(18);
    ASSERT_NE(kiosk, nullptr);
    auto data = GameData::getInstance();
    ASSERT_FALSE(data->getAccessoryData(2)->owned);
    ASSERT_TRUE(hatMission()) << "level 18's missions name the hat";
    ASSERT_FALSE(hatMission()->_completed);
    ASSERT_TRUE(runUntil([] { return GameDataNew::getInstance()->getActivityById(10) != nullptr; }))
        << "the start-up fetched the server's events: " << serverText();

    tapButton(kiosk->buttonWithId(KioskScene::kActivitiesButtonId));
    runSeconds(1.0);
    auto* events = dynamic_cast<PopupOpenActivity_NET*>(kiosk->getOpenPopup());
    ASSERT_NE(events, nullptr) << "the events button opens the events";
    ASSERT_EQ(events->getCurrentPage(), 10);
    ASSERT_EQ(events->getPageButtons().size(), 1u) << "the hat's event can be claimed";
    const int finished = serverCalls("/event/finish");
    ASSERT_TRUE(tapButton(events->getPageButtons()[0].get()));
    ASSERT_TRUE(runUntil([&] { return data->getAccessoryData(2)->owned; })) << serverText();
    EXPECT_EQ(serverCalls("/event/finish"), finished + 1) << "the award came from the server";
    ASSERT_TRUE(hatMission());
    EXPECT_TRUE(hatMission()->_completed) << "the won hat leaves its buy mission open";
}

} // namespace
} // namespace gx::test
