// The server-events popup and the rank ladder as a player reaches them: the
// world map's events button opens the events of the start-up's event list,
// and a map that comes back with the competition flag set opens the ladder.

#include "ProgramTestSupport.h"

#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/services/online/Activities.h"
#include "game/services/online/GameDataNew.h"
#include "game/scenes/popups/ActivityTabBtn.h"
#include "game/scenes/popups/PopupCompetition.h"
#include "game/scenes/popups/PopupOpenActivity.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/scenes/worldmap/WorldMap.h"

#include <vector>

namespace gx::test {
namespace {

template <class T>
T* findInTree(Node* node) {
    if (!node) return nullptr;
    if (auto* found = dynamic_cast<T*>(node)) return found;
    for (auto* child : node->getChildren())
        if (auto* found = findInTree<T>(child)) return found;
    return nullptr;
}

class EventPopupsReach : public PlayerTest {
protected:
    // A returning player past the map's first visit, on the map as a
    // level's end brings it back (the menu's play leads such a player to the
    // kiosk, which has no way to the map yet).
    WorldMap* toMap(bool rankRaised = false) {
        launchWithSession();
        const auto data = GameData::getInstance();
        data->setPlayerLevel(3);
        for (int i = 0; i <= 9; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
        EXPECT_TRUE(data->saveDoneFlags());
        WorldMap::resetLastArea();
        waitForMenu();
        GameState::getInstance()->competitionPending = rankRaised;
        SceneChanger::getInstance()->changeScene(SceneIds::WorldMap);
        EXPECT_TRUE(runUntil([this] { return dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 60))
            << (runningScene() ? typeid(*runningScene()).name() : "no scene");
        runSeconds(1.5);
        return dynamic_cast<WorldMap*>(runningScene());
    }
};

TEST_F(EventPopupsReach, TheMapsEventsButtonOpensTheServersEvents) {
    WorldMap* map = toMap();
    ASSERT_NE(map, nullptr);
    const auto& activities = GameDataNew::getInstance()->activities;
    ASSERT_FALSE(activities.empty()) << "the start-up fetched the event list";
    auto button = map->findButton(4);
    ASSERT_NE(button, nullptr);
    tapButton(button.get());
    runSeconds(0.8);
    auto* popup = findInTree<PopupOpenActivity_NET>(runningScene());
    ASSERT_NE(popup, nullptr) << "the events button opened nothing; touch " << map->isTouchEnabled() << " visible "
                              << (button->graphics && button->graphics->isVisible()) << " at "
                              << buttonPoint(button.get()).x << "," << buttonPoint(button.get()).y << " first "
                              << map->isFirstVisitTutorial();
    ASSERT_EQ(popup->getTabs().size(), activities.size());
    // The local server announces no activity 10: the first one opens.
    const int first = activities.front()->id;
    EXPECT_EQ(popup->getCurrentPage(), GameDataNew::getInstance()->getActivityById(10) ? 10 : first);
    EXPECT_TRUE(popup->getTabWithId(popup->getCurrentPage())->isSelected());
    EXPECT_FALSE(popup->getRowBoxes().empty());
    EXPECT_EQ(logCount("missing resource:"), 0);
}

TEST_F(EventPopupsReach, TheMapOpensTheRankLadderWhenTheLevelAskedForIt) {
    // A level that raised the rank sets the flag and comes back to the map.
    ASSERT_NE(toMap(true), nullptr);
    auto* popup = findInTree<PopupCompetition>(runningScene());
    ASSERT_NE(popup, nullptr) << "the competition flag opened nothing";
    EXPECT_FALSE(GameState::getInstance()->competitionPending);
    EXPECT_EQ(popup->getRankItems().size(), 17u);
    EXPECT_EQ(logCount("missing resource:"), 0);
}

} // namespace
} // namespace gx::test
