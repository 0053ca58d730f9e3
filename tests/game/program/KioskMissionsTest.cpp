// The kiosk's missions as a player meets them: the board beside the stand
// lists the missions of the player level, and a finger on a row leads to
// what that mission asks for: the shop on the tab of the item it names, the
// floor of the machine whose product it wants, or the homeland's plants.

#include "KioskPlayer.h"

#include "game/core/shell/QMNSUD.h"
#include "game/scenes/homeland/HomeLand.h"
#include "game/level/hud/LevelUpMissions.h"
#include "game/level/hud/LevelUpMissionItem.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/data/missions/MissionData.h"
#include "game/catalogues/shop/ShopIds.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/widgets/ButtonData.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class KioskMissions : public KioskPlayer {
protected:
    // The first player level (from `from` on) whose open missions include
    // one that passes `wanted`, and that mission's row (1 to 3); level 0
    // when none does.
    struct Found {
        int level = 0;
        int row = 0;
        std::shared_ptr<MissionData> mission;
    };
    static Found findMission(int from, const std::function<bool(const MissionData&)>& wanted) {
        auto data = GameData::getInstance();
        auto progression = LevelProgressionInfo::getInstance();
        for (int level = from; level <= LevelProgressionInfo::kLastLevelWithMissions; ++level) {
            data->setPlayerLevel(level);
            progression->buildMissions();
            const auto& missions = progression->getMissions();
            for (size_t i = 0; i < missions.size() && i < 3; ++i) {
                const auto& m = missions[i];
                if (m && !m->_completed && m->_progress < m->_goal && wanted(*m))
                    return {level, static_cast<int>(i) + 1, m};
            }
        }
        return {};
    }
};

TEST_F(KioskMissions, ARowLeadsToWhatItsMissionAsksFor) {
    KioskScene* kiosk = enterKioskAtLevel(1);
    ASSERT_NE(kiosk, nullptr);
    ASSERT_NE(kiosk->getMissionBoard(), nullptr);
    ASSERT_NE(kiosk->getHudMissionBoard(), nullptr);

    // Each kind of mission leads somewhere else; the shop opens on the tab
    // of what the mission names.
    struct Case {
        const char* name;
        std::function<bool(const MissionData&)> wanted;
        int view;                                                        // the shop's view, or -1 for a scroll
        std::function<bool(const MissionData&, const ShopTabInfo&)> tab; // the shown tab is the mission's item
    };
    const Case cases[] = {
        {"equipment to buy",
         [](const MissionData& m) { return m._kind == MissionKind::BuyEquipment && m._equipmentKind != 4; },
         ShopViews::Equipment,
         [](const MissionData& m, const ShopTabInfo& t) { return t.equipmentId == m._equipmentId; }},
        {"equipment to upgrade",
         [](const MissionData& m) { return m._kind == MissionKind::UpgradeEquipment && m._equipmentKind != 4; },
         ShopViews::Equipment,
         [](const MissionData& m, const ShopTabInfo& t) { return t.equipmentId == m._equipmentId; }},
        {"squeezer to build", [](const MissionData& m) { return m._kind == MissionKind::BuySqueezer; },
         ShopViews::Squeezers, [](const MissionData& m, const ShopTabInfo& t) { return t.machineId == m._machineId; }},
        {"squeezer to upgrade", [](const MissionData& m) { return m._kind == MissionKind::UpgradeSqueezer; },
         ShopViews::Squeezers, [](const MissionData& m, const ShopTabInfo& t) { return t.machineId == m._machineId; }},
        {"hat", [](const MissionData& m) { return m._kind == MissionKind::BuyHat; }, ShopViews::Accessories,
         [](const MissionData& m, const ShopTabInfo& t) { return t.accessoryId == m._accessoryId; }},
        {"droids", [](const MissionData& m) { return m._kind == MissionKind::OwnDroids; }, ShopViews::Droids, nullptr},
        {"a product of a deep machine",
         [](const MissionData& m) { return m._kind == MissionKind::CertainProduct && m._machineId >= 4; }, -1, nullptr},
    };
    std::vector<std::pair<Found, const Case*>> found;
    for (const Case& c : cases) {
        Found f = findMission(1, c.wanted);
        EXPECT_GT(f.level, 0) << "no level has a mission: " << c.name;
        if (f.level > 0) found.emplace_back(f, &c);
    }
    // The boards rebuild their rows when the level rises: visit in order.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first.level < b.first.level; });
    auto data = GameData::getInstance();
    auto progression = LevelProgressionInfo::getInstance();
    for (const auto& [f, c] : found) {
        SCOPED_TRACE(std::string(c->name) + " at level " + std::to_string(f.level));
        data->setPlayerLevel(f.level);
        progression->buildMissions();
        kiosk->refreshMissionBoards();
        kiosk->tweenBgToOffset(0, false);
        runSeconds(0.6);
        ButtonData* row = kiosk->buttonWithId(KioskScene::kFirstMissionRowId + f.row - 1);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->getGraphics() && row->getGraphics()->isVisible()) << "the row stands on the board";
        const MissionData& mission = *progression->getMissions()[f.row - 1];
        tapButton(row);
        if (c->view < 0) {
            // The world scrolls to the machine's floor (at most 2.5 s), taking
            // no touches on the way.
            const float target = kiosk->getPageOffsets()[KioskScene::floorForMachine(mission._machineId)];
            runSeconds(0.2);
            EXPECT_FALSE(kiosk->areButtonsEnabled());
            runSeconds(2.5);
            EXPECT_FLOAT_EQ(kiosk->getContentNode()->getPositionY(), target);
            EXPECT_TRUE(kiosk->areButtonsEnabled());
            EXPECT_EQ(kiosk->getOpenPopup(), nullptr);
            continue;
        }
        runSeconds(0.5);
        auto* shop = dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
        ASSERT_NE(shop, nullptr) << "the row opens the shop";
        EXPECT_EQ(shop->getCurrentView(), c->view);
        if (c->tab) {
            EXPECT_TRUE(c->tab(mission, shopTabInfo(shop->getCurrentTab()))) << "tab " << shop->getCurrentTab();
        }
        tapButton(shop->getButtonDataWithId(PopupController::kCloseButtonId).get());
        runSeconds(0.6);
        EXPECT_EQ(kiosk->getOpenPopup(), nullptr);
        EXPECT_TRUE(kiosk->areButtonsEnabled()) << "the kiosk takes touches again";
    }
    EXPECT_EQ(logCount("missing resource:"), 0);
}

TEST_F(KioskMissions, APlantMissionLeavesForTheHomelandsPlants) {
    KioskScene* kiosk = enterKioskAtLevel(1);
    ASSERT_NE(kiosk, nullptr);
    Found f = findMission(1, [](const MissionData& m) { return m._kind == MissionKind::UpgradePlant; });
    ASSERT_GT(f.level, 0);
    kiosk->refreshMissionBoards();
    // Below the surface the heads-up board has come down; its rows lead
    // where the board's do.
    kiosk->tweenBgToOffset(1, false);
    runSeconds(1);
    ASSERT_TRUE(kiosk->getHudMissionBoard()->isVisible());
    auto& store = QMNSUD::getInstance();
    ASSERT_FALSE(QMNSUD::getBoolWithDefault(store, "openHomeLvUp", false));
    tapButton(kiosk->buttonWithId(KioskScene::kFirstMissionRowId + 3 + f.row - 1));
    EXPECT_TRUE(QMNSUD::getBoolWithDefault(store, "openHomeLvUp", false));
    ASSERT_TRUE(runUntil([this] { return dynamic_cast<HomeLand*>(runningScene()) != nullptr; }, 60));
}

// A newcomer back from the two first hunts enters the kiosk at level 1; the
// kiosk raises the level to 2 for the jetpack's lesson, and its board lists
// the missions of level 2 (the jetpack's among them), not level 1's.
TEST_F(KioskMissions, TheBoardListsTheMissionsOfTheLevelTheEntryRaised) {
    launchWithSession();
    ASSERT_FALSE(HasFatalFailure());
    auto data = GameData::getInstance();
    data->setPlayerLevel(1);
    for (const char* flag : {"jjdibdsf0", "jjdibdsf1", "jjdibdsf2", "jjdibdsf3"}) data->addDoneFlag(flag);
    ASSERT_TRUE(data->saveDoneFlags());
    waitForMenu();
    // The hunts of the second level counted their catches towards the
    // missions earlier in this run: the game holds level 1's.
    LevelProgressionInfo::getInstance()->buildMissions();
    tapMenuButton(MainMenu::kPlayButton);
    KioskScene* kiosk = waitForKiosk();
    ASSERT_NE(kiosk, nullptr);
    ASSERT_EQ(data->getPlayerLevel(), 2) << "the jetpack's lesson starts at level 2";

    const std::string buyJetpack = TextManager::getInstance()->getText("TEXT_MISSIONS_TITLE_BUY_JETPACK");
    ASSERT_EQ(buyJetpack, "购买喷气背包");
    std::vector<std::string> titles;
    for (const auto& row : kiosk->getMissionBoard()->getRows())
        if (row && row->getTitleText()) titles.push_back(row->getTitleText()->getText());
    EXPECT_NE(std::find(titles.begin(), titles.end(), buyJetpack), titles.end())
        << "the board keeps the missions of level 1";
    EXPECT_EQ(kiosk->getMissionBoard()->getShownPlayerLevel(), 2);
}

} // namespace
} // namespace gx::test
