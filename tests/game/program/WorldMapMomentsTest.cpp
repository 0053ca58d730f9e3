// The world map's tutorial moments as a player meets them, one run over
// several visits (each a rebuild of the map, as on a return to the
// foreground): the second droid's introduction, the swamp's search hint, the
// two introductions of Iwo and the level-10 step. Each moment hides the HUD,
// talks, and gives the map back at the end of its conversation; a moment
// with a one-time flag saves it then and never plays again. Also the end of
// the net-gun talk the shop starts over the map, and the map's rebuild on a
// return to the foreground.

#include "WorldMapPlayer.h"

#include "game/core/shell/Clock.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/scenes/worldmap/Droid.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/scenes/worldmap/PopupDroid.h"
#include "game/scenes/worldmap/WorldMapItems.h"

#include <functional>
#include <string>

namespace gx::test {
namespace {

class WorldMapMoments : public WorldMapPlayer {
protected:
    // No droid has found anything yet and every area's search starts now,
    // so that no droid asks for the player's attention during a moment.
    static void calmDroids() {
        const auto data = GameData::getInstance();
        const auto info = data->getGeneralInfo();
        for (int area = 0; area < 5; ++area) {
            info->searchStart[area] = getCurrentTime();
            info->searchCredit[area] = 0;
        }
        for (const auto& droid : data->getDroids(0)) droid->landed = false;
        ASSERT_TRUE(data->saveDroids());
        ASSERT_FALSE(data->needsDroidAttention());
    }

    TutorialLayer* tutorial() const { return map()->getTutorialLayer(); }
    bool hudShown() const {
        return map()->getCurrencyIndicator()->isVisible() && map()->getDroidShopElement()->isVisible();
    }

    // The player taps through the running conversation. As the black bars
    // slide out, the HUD's corner buttons and counters must not be seen
    // under them: it comes back once they have gone.
    void talkToTheEnd() {
        for (int i = 0; i < 30 && tutorial()->isConversationRunning(); ++i) {
            runSeconds(0.6);
            tap(Vec2(500, 300));
        }
        int framesShownUnderBars = 0;
        for (int frame = 0; frame < 60; ++frame) {
            runFrames(1);
            if (!tutorial()->areBlackBarsHidden() && hudShown()) ++framesShownUnderBars;
        }
        EXPECT_EQ(framesShownUnderBars, 0) << "the HUD was shown under the leaving bars";
        EXPECT_FALSE(tutorial()->isConversationRunning()) << "the conversation never ended";
    }

    // Whether a conversation starts within `seconds` of game time.
    bool talks(double seconds) {
        return runGameUntil([this] { return tutorial()->isConversationRunning(); }, seconds);
    }
};

TEST_F(WorldMapMoments, EachMomentTalksGivesTheMapBackAndPlaysOnce) {
    // A player at level 6 who has just bought a second droid.
    WorldMap* m = launchToMap(6, [] {
        const auto data = GameData::getInstance();
        while (data->getDroidCount(100) < 2) data->addDroid(100, false);
        ASSERT_EQ(data->getDroidCount(100), 2);
        calmDroids();
    });
    ASSERT_NE(m, nullptr);

    struct Case {
        const char* name;
        int level;
        std::function<void()> prepare; // before the visit
        int conversation;
        bool blackBars;
        const char* flag; // marked at the conversation's end, or null
    };
    const Case cases[] = {
        {"second droid", 6, nullptr, 22, true, "jjdibdsf17"},
        {"first Iwo introduction", 14, nullptr, 18, true, "jjdibdsf15"},
        {"second Iwo introduction", 19, nullptr, 19, true, "jjdibdsf16"},
        {"level-10 step", 10, [] { QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START", true); }, 84,
         false, nullptr},
    };
    for (const auto& c : cases) {
        const auto data = GameData::getInstance();
        SCOPED_TRACE(c.name);
        if (c.flag) {
            ASSERT_FALSE(data->hasDoneFlag(c.flag));
        }
        if (c.level != 6) {
            calmDroids();
            if (c.prepare) c.prepare();
            ASSERT_NE(rebuildAt(c.level), nullptr);
        }
        EXPECT_FALSE(hudShown()) << "the HUD is hidden for the moment";
        ASSERT_TRUE(talks(2)) << "no conversation";
        EXPECT_EQ(tutorial()->getConversationId(), c.conversation);
        EXPECT_EQ(tutorial()->areBlackBarsShown(), c.blackBars);
        if (c.conversation == 22) {
            EXPECT_EQ(map()->getDroids().size(), 2u) << "the new droid came with the talk";
        }
        talkToTheEnd();
        EXPECT_TRUE(hudShown()) << "the HUD is back";
        EXPECT_TRUE(map()->isTouchEnabled());
        // The droid shop is pointed at, but after the second droid's talk.
        EXPECT_EQ(tutorial()->isUiArrowShown(), c.conversation != 22);
        if (c.blackBars) {
            EXPECT_FALSE(tutorial()->areBlackBarsShown());
        }
        if (!c.flag) continue;
        EXPECT_TRUE(data->hasDoneFlag(c.flag));
        // Saved: the flags read back from their file hold it.
        GameData::destroyInstance();
        EXPECT_TRUE(GameData::getInstance()->hasDoneFlag(c.flag));
    }
    QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START", false);

    // Later visits at the same levels play none of them again.
    for (int level : {14, 19}) {
        SCOPED_TRACE(level);
        calmDroids();
        ASSERT_NE(rebuildAt(level), nullptr);
        EXPECT_FALSE(talks(1.5));
        EXPECT_TRUE(hudShown());
        EXPECT_TRUE(map()->isTouchEnabled());
    }
}

// The level-10 step's second half points at the newest droid with the HUD
// hidden and the map taking touches: the swamp's search panel is hidden with
// the HUD while its search runs on, and a tap where its instant-finish button
// lies buys nothing.
TEST_F(WorldMapMoments, TheHiddenSearchPanelsButtonTakesNoTap) {
    WorldMap* m = launchToMap(10, [] {
        calmDroids();
        QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START_1", true);
    });
    ASSERT_NE(m, nullptr);
    runSeconds(1);
    EXPECT_FALSE(hudShown()) << "the HUD is hidden for the step";
    ASSERT_TRUE(m->isTouchEnabled());
    const auto finish = m->findButton(50);
    ASSERT_TRUE(finish && finish->graphics);
    EXPECT_FALSE(isShown(finish->graphics.get())) << "the search panel is hidden";
    const Vec2 point = buttonPoint(finish.get());
    ASSERT_EQ(whyOffScreen(point), "");
    tap(point);
    runSeconds(1);
    EXPECT_FALSE(m->isPurchasePending()) << "the hidden button took the tap";
    EXPECT_FALSE(m->isMessageShown());
    EXPECT_EQ(serverCalls("account/jewelConsume"), 0);
    QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START_1", false);
}

TEST_F(WorldMapMoments, TheSwampSearchHintPointsAtTheFinishButtonUntilTheSearchEnds) {
    // Level 5, the second droid introduced already, nothing found yet.
    WorldMap* m = launchToMap(5, [] {
        GameData::getInstance()->addDoneFlag("jjdibdsf17");
        calmDroids();
    });
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isSwampSearchTutorial());
    EXPECT_FALSE(talks(1)) << "the hint does not talk";
    EXPECT_TRUE(tutorial()->isUiArrowShown());
    const auto finish = m->findButton(50);
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(finish->pulsing);
    // A droid that lands ends the hint.
    const auto info = GameData::getInstance()->getGeneralInfo();
    info->searchStart[0] = getCurrentTime() - 100000;
    ASSERT_TRUE(runGameUntil([m] { return !m->isSwampSearchTutorial(); }, 5)) << "the search never ended the hint";
    EXPECT_FALSE(finish->pulsing);

    // A droid that asks for attention keeps the hint from the next visit.
    ASSERT_NE(rebuildAt(5), nullptr);
    EXPECT_TRUE(GameData::getInstance()->needsDroidAttention());
    EXPECT_FALSE(map()->isSwampSearchTutorial());
}

TEST_F(WorldMapMoments, AReturnToTheForegroundRebuildsTheMapOnceButNeverDuringTheFirstVisit) {
    // The first visit (level 3, not played yet): its talk is not cut short.
    launchWithSession();
    GameData::getInstance()->setPlayerLevel(3);
    for (int i = 0; i <= 5; ++i) GameData::getInstance()->addDoneFlag("jjdibdsf" + std::to_string(i));
    WorldMap::resetLastArea();
    waitForMenu();
    tapMenuButton(MainMenu::kPlayButton);
    ASSERT_TRUE(runUntil([this] { return map() != nullptr; }, 60));
    runSeconds(0.5);
    ASSERT_TRUE(map()->isFirstVisitTutorial());
    map()->setName("first visit");
    QMUtils::dispatchCustomEvent("DID_ENTER_FOREGROUND");
    runSeconds(2);
    ASSERT_NE(map(), nullptr);
    EXPECT_EQ(map()->getName(), "first visit") << "the first visit was rebuilt";

    // A later visit: two returns in a row give one new map.
    GameData::getInstance()->addDoneFlag("jjdibdsf6");
    calmDroids();
    GameData::getInstance()->setPlayerLevel(12);
    // The way the game enters the map from anywhere.
    SceneChanger::getInstance()->changeScene(SceneIds::WorldMap);
    ASSERT_TRUE(runUntil([this] { return map() != nullptr && map()->getName() != "first visit"; }, 60));
    runSeconds(0.5);
    ASSERT_FALSE(map()->isFirstVisitTutorial());
    map()->setName("later visit");
    QMUtils::dispatchCustomEvent("DID_ENTER_FOREGROUND");
    QMUtils::dispatchCustomEvent("DID_ENTER_FOREGROUND");
    ASSERT_TRUE(runUntil([this] { return map() != nullptr && map()->getName() != "later visit"; }, 60));
    map()->setName("rebuilt");
    runSeconds(3);
    ASSERT_NE(map(), nullptr);
    EXPECT_EQ(map()->getName(), "rebuilt") << "the map was rebuilt twice";
}

TEST_F(WorldMapMoments, TheNetGunTalkEndsOnTheMapPointingAtTheHomeland) {
    // A droid that has found zombies waits on the map.
    WorldMap* m = launchToMap(12, [] {
        calmDroids();
        QMNSUD::setBool(QMNSUD::getInstance(), "kShopSubViewSecondaryWeapon", false);
        const auto data = GameData::getInstance();
        data->getDroids(100).front()->landed = true;
        ASSERT_TRUE(data->saveDroids());
        // The net gun bought and carried as the secondary weapon.
        data->getEquipmentData(EquipmentIds::NetGun)->bought = true;
        data->setSelectedSecondaryEquipment1(EquipmentIds::NetGun);
        ASSERT_TRUE(data->saveEquipment());
    });
    ASSERT_NE(m, nullptr);
    ASSERT_FALSE(m->getDroids().empty());
    tapNode(m->getDroids().front()->getBody());
    runSeconds(0.6);
    PopupDroid* popup = m->getDroidPopup();
    ASSERT_NE(popup, nullptr) << "the droid's tap opened nothing";
    ASSERT_TRUE(popup->isEquipmentView());
    // The upgrade shortcut of the gun leads to the shop's gun, whose first
    // visit closes the shop for the net-gun talk on the map.
    tapButton(popup->getButtonDataWithId(PopupDroid::kSecondaryShortcutId).get());
    runSeconds(1);
    ASSERT_TRUE(talks(2)) << "no net-gun talk";
    EXPECT_EQ(m->getShopPopup(), nullptr) << "the shop closed for the talk";
    EXPECT_EQ(tutorial()->getConversationId(), 74);
    talkToTheEnd();
    auto& store = QMNSUD::getInstance();
    for (const char* key : {"kShopSubViewSecondaryWeapon", "kConversationId_netgun_2", "netgun"})
        EXPECT_TRUE(QMNSUD::getBool(store, key)) << key;
    EXPECT_TRUE(tutorial()->isUiArrowShown()) << "the arrow points at the homeland";
    const auto homeland = m->findButton(300);
    ASSERT_NE(homeland, nullptr);
    EXPECT_TRUE(homeland->graphics && homeland->graphics->isVisible());
    EXPECT_FALSE(m->isDroidTouchEnabled());
}

} // namespace
} // namespace gx::test
