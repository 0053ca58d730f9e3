// The world map's areas as a player meets them over the levels: which areas
// are open, which are about to open with their show, where the locked markers
// stand, how far the map scrolls, and sending a droid to another area. The
// map is rebuilt for each level the way the game rebuilds it on a return to
// the foreground.

#include "WorldMapPlayer.h"

#include "engine/actions/TransitionScene.h"
#include "game/core/shell/Device.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameDataRecords.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/scenes/worldmap/Droid.h"
#include "game/scenes/worldmap/PopupDroid.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "game/scenes/worldmap/WorldMapItems.h"

#include <cmath>
#include <functional>
#include <set>

namespace gx::test {
namespace {

class WorldMapAreas : public WorldMapPlayer {
protected:
    float backgroundX() const { return map()->getBackgroundNode()->getPositionX(); }
    float columnX(int column) const { return map()->getColumnOffsetX() - column * map()->getColumnWidth(); }
};

TEST_F(WorldMapAreas, AreasOpenByPlayerLevelWithTheirMarkersAndShows) {
    WorldMap* m = launchToMap(17);
    ASSERT_NE(m, nullptr);
    struct Case {
        int level;
        int highest;
        int lastColumn;
        int pending; // the area whose show plays, or -1
        std::set<int> locked;
    } cases[] = {
        {17, 0, 1, -1, {1, 2, 3, 4}}, {18, 0, 2, 1, {2, 3, 4}}, {19, 1, 2, -1, {2, 3, 4}},
        {31, 1, 2, -1, {2, 3, 4}},    {32, 1, 3, 2, {3, 4}},    {45, 2, 3, -1, {3, 4}},
        {46, 2, 4, 3, {4}},           {67, 3, 4, -1, {4}},      {68, 3, 4, 4, {}},
    };
    const auto data = GameData::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        m = c.level == 17 ? map() : rebuildAt(c.level);
        ASSERT_NE(m, nullptr);
        for (int area = 1; area <= 4; ++area) {
            EXPECT_EQ(m->isUnlockPending(area), area == c.pending) << area;
            LockedWorldItem* marker = m->getLockedItem(area);
            EXPECT_EQ(marker != nullptr, c.locked.count(area) == 1) << area;
            if (marker) {
                EXPECT_EQ(marker->getUnlockLevel(), WorldMap::unlockLevelForArea(area));
                EXPECT_NE(marker->getText()->getText().find(std::to_string(marker->getUnlockLevel())),
                          std::string::npos)
                    << marker->getText()->getText();
            }
        }
        // A pending show opens its area while it plays; the flag of an area
        // opened earlier is set without a show.
        EXPECT_EQ(m->getHighestOpenArea(), c.pending > 0 ? c.pending : c.highest);
        EXPECT_EQ(m->getLastScrollColumn(), c.lastColumn);
        if (c.level >= 19) {
            EXPECT_TRUE(data->hasDoneFlag("jjdibdsf13") && data->hasDoneFlag("jjdibdsf14"));
        }
        if (c.pending > 0) {
            EXPECT_TRUE(data->hasDoneFlag(WorldMap::unlockFlagForArea(c.pending)));
        }
        runSeconds(0.5);
    }
    EXPECT_EQ(logCount("missing resource:"), 0);
}

TEST_F(WorldMapAreas, TheUnlockShowScrollsThenLiftsTheMistThenTalks) {
    WorldMap* m = launchToMap(17);
    ASSERT_NE(m, nullptr);
    m = rebuildAt(18);
    ASSERT_NE(m, nullptr);
    // The new map is running: its show began with the fade into it.
    const float w = m->getColumnWidth();
    EXPECT_FLOAT_EQ(backgroundX(), columnX(0));
    EXPECT_FALSE(m->isTouchEnabled());
    EXPECT_FALSE(m->getTutorialLayer()->isConversationRunning());
    // The talk begins 4 s into the show: waited for in game time, which a
    // busy machine does not shorten.
    ASSERT_TRUE(runGameUntil([m] { return m->getTutorialLayer()->isConversationRunning(); }, 6))
        << "no conversation after the show";
    EXPECT_EQ(m->getTutorialLayer()->getConversationId(), 13);
    EXPECT_FLOAT_EQ(backgroundX(), columnX(1)) << "the map scrolled to the beach before the talk";
    EXPECT_NEAR(m->getMistOffsetX(), 2 * w - 256, 0.5) << "the mist uncovered the beach";
    EXPECT_EQ(m->getCurrentArea(), 1);
}

TEST_F(WorldMapAreas, TheMapStopsPastItsLastColumnAndSnapsBack) {
    WorldMap* m = launchToMap(17);
    ASSERT_NE(m, nullptr);
    const gx::Size screen = getScreenSize();
    const float s = m->getMapScale();
    const float u = getUIScale();
    // Geometry of the 1136 x 640 screen.
    EXPECT_FLOAT_EQ(s, u * (screen.height / 768 + 1) * 0.5f);
    EXPECT_FLOAT_EQ(m->getColumnWidth(), 1024 * s);
    EXPECT_FLOAT_EQ(m->getColumnOffsetX(), (screen.width - 1024 * s) * 0.5f);
    EXPECT_FLOAT_EQ(m->getBackgroundNode()->getPositionY(), screen.height - s * 768);
    const float leftEnd = columnX(1);
    const float overshoot = 256 * s - m->getColumnOffsetX();

    // A touch that stays within 25 points moves nothing.
    drag(Vec2(600, 300), Vec2(580, 300), 5);
    runSeconds(0.6);
    EXPECT_FLOAT_EQ(backgroundX(), columnX(0));

    // Far to the left, a finger across the whole screen: the hard stop
    // holds, the release snaps to column 1.
    touchDown(Vec2(1100, 300));
    runFrames(1);
    float lowest = backgroundX();
    for (int i = 1; i <= 40; ++i) {
        touchMove(Vec2(1100 - 26.5f * i, 300));
        runFrames(1);
        lowest = std::min(lowest, backgroundX());
    }
    EXPECT_GE(lowest, leftEnd - overshoot - 0.01f);
    EXPECT_LT(lowest, leftEnd) << "the map went past its last column";
    touchUp(Vec2(1100 - 26.5f * 40, 300));
    runSeconds(0.8);
    EXPECT_FLOAT_EQ(backgroundX(), leftEnd);
    EXPECT_EQ(m->getCurrentArea(), 1);

    // The locked beach marker stands at the centre of the screen.
    ASSERT_NE(m->getLockedItem(1), nullptr);
    EXPECT_NEAR(m->getLockedItem(1)->convertToWorldSpace(Vec2(0, 0)).x, screen.width / 2, 1.0f);

    // Far to the right, across the whole screen: never past 256 x scale,
    // back to column 0.
    touchDown(Vec2(50, 300));
    runFrames(1);
    float highest = backgroundX();
    for (int i = 1; i <= 40; ++i) {
        touchMove(Vec2(50 + 26.5f * i, 300));
        runFrames(1);
        highest = std::max(highest, backgroundX());
    }
    EXPECT_LE(highest, 256 * s + 0.01f);
    touchUp(Vec2(50 + 26.5f * 40, 300));
    runSeconds(0.8);
    EXPECT_FLOAT_EQ(backgroundX(), columnX(0));
}

TEST_F(WorldMapAreas, ASearchingDroidIsSentToAnotherOpenArea) {
    // The player's droid searches the beach, where the map opens.
    WorldMap* m = launchToMap(31, [] {
        const auto data = GameData::getInstance();
        data->getDroids(100).front()->setRadarLevel(1);
        ASSERT_TRUE(data->saveDroids());
    });
    ASSERT_NE(m, nullptr);
    runSeconds(1);
    ASSERT_FALSE(m->getDroids().empty());
    const auto droid = m->getDroids().front();
    ASSERT_EQ(droid->getDroidData()->radarLevel, 1);
    ASSERT_FALSE(droid->getDroidData()->landed);
    // The map shows the beach, where the droid searches.
    tapNode(droid->getBody());
    runSeconds(0.6);
    PopupDroid* popup = m->getDroidPopup();
    ASSERT_NE(popup, nullptr) << "the droid's tap opened nothing";
    EXPECT_FALSE(popup->isEquipmentView());
    EXPECT_EQ(popup->getFrameSize().width, 700);
    EXPECT_EQ(popup->getStripWidth(), 730);
    // Swamp is a button, the beach is the droid's own (no button), snow is
    // locked, city and lagoon are not shown.
    EXPECT_NE(popup->getButtonDataWithId(PopupDroid::kFirstAreaButtonId + 0), nullptr);
    EXPECT_EQ(popup->getButtonDataWithId(PopupDroid::kFirstAreaButtonId + 1), nullptr);
    EXPECT_EQ(popup->getButtonDataWithId(PopupDroid::kFirstAreaButtonId + 2), nullptr);
    const auto& items = popup->getAreaItems();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_NE(items[2]->getLockedText(), nullptr);
    EXPECT_FALSE(items[3]->isVisible());
    EXPECT_FALSE(items[4]->isVisible());

    tapButton(popup->getButtonDataWithId(PopupDroid::kFirstAreaButtonId + 0).get());
    runSeconds(0.2);
    EXPECT_EQ(droid->getDroidData()->radarLevel, 0);
    EXPECT_TRUE(droid->isRushing());
    EXPECT_FALSE(droid->isTouchable());
    EXPECT_TRUE(GameData::getInstance()->hasDoneFlag("jjdibdsf14"));
    // Saved: the record read back from its file searches the swamp.
    GameData::destroyInstance();
    const auto reread = GameData::getInstance()->getDroids(100);
    ASSERT_FALSE(reread.empty());
    EXPECT_EQ(reread.front()->radarLevel, 0);
    runSeconds(1);
    EXPECT_EQ(map()->getDroidPopup(), nullptr);
}

} // namespace
} // namespace gx::test
