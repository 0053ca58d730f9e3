#pragma once

// A returning player on the world map: the menu's play leads there for a
// player of a given level, and a return to the foreground rebuilds the map,
// as the game rebuilds it, so that one run meets the map at several levels.

#include "ProgramTestSupport.h"

#include "game/core/shell/QMUtils.h"
#include "game/core/shell/Clock.h"
#include "game/data/save/GameDataRecords.h"
#include "game/level/play/GameScene.h"
#include "game/scenes/worldmap/Droid.h"
#include "game/scenes/worldmap/PopupDroid.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"

#include <functional>
#include <memory>
#include <string>

namespace gx::test {

class WorldMapPlayer : public PlayerTest {
protected:
    // A player of the given level whose first map visit lies behind; the
    // data is prepared before the menu's play opens the map.
    WorldMap* launchToMap(int level, const std::function<void()>& prepare = nullptr) {
        launchWithSession();
        const auto data = GameData::getInstance();
        data->setPlayerLevel(level);
        if (prepare) prepare();
        for (int i = 0; i <= 5; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
        EXPECT_TRUE(data->saveDoneFlags());
        WorldMap::resetLastArea();
        waitForMenu();
        tapMenuButton(MainMenu::kPlayButton);
        EXPECT_TRUE(runUntil([this] { return map() != nullptr; }, 60)) << "the map never opened";
        runSeconds(0.5);
        return map();
    }

    WorldMap* map() const { return dynamic_cast<WorldMap*>(runningScene()); }

    // `count` normal droids searching the swamp, the search started a day
    // ago: it ended while the player was away.
    static void swampSearchEndedWhileAway(int count) {
        const auto data = GameData::getInstance();
        while (data->getDroidCount(100) < count) data->addDroid(100, false);
        for (const auto& droid : data->getDroids(100)) {
            droid->radarLevel = 0;
            droid->landed = false;
        }
        ASSERT_TRUE(data->saveDroids());
        data->getGeneralInfo()->searchStart[0] = getCurrentTime() - 86400;
        data->getGeneralInfo()->searchCredit[0] = 0;
        ASSERT_TRUE(data->saveGeneralInfo());
    }

    // A level as a player of the given level reaches it: the menu's play to
    // the map, where a swamp search ended while the player was away; the
    // landed droid tapped and its popup's start. The level's scene once it
    // runs, or null (with a failure).
    GameScene* huntFromTheMap(int level, const std::function<void()>& prepare = nullptr) {
        WorldMap* worldMap = launchToMap(level, [&prepare] {
            swampSearchEndedWhileAway(1);
            if (prepare) prepare();
        });
        return worldMap ? huntOnTheMap(worldMap) : nullptr;
    }

    // Back on the map a day later (the game returns from the background and
    // the swamp search has ended again), the next hunt from it.
    GameScene* huntAgainADayLater() {
        swampSearchEndedWhileAway(1);
        if (HasFatalFailure()) return nullptr;
        WorldMap* worldMap = rebuildAt(GameData::getInstance()->getPlayerLevel());
        return worldMap ? huntOnTheMap(worldMap) : nullptr;
    }

    // On the map: its conversation (if any) tapped through, the droid that
    // landed with its find tapped and its popup's start.
    GameScene* huntOnTheMap(WorldMap* worldMap) {
        runSeconds(1);
        if (TutorialLayer* talk = worldMap->getTutorialLayer(); talk && talk->isConversationRunning()) {
            EXPECT_TRUE(tapThroughConversation(talk));
        }
        std::shared_ptr<Droid> landed;
        EXPECT_TRUE(runGameUntil(
            [&] {
                for (const auto& droid : worldMap->getDroids())
                    if (droid->isLanded()) landed = droid;
                return landed != nullptr;
            },
            4))
            << "no droid landed with its find";
        if (!landed) return nullptr;
        runSeconds(1);
        // (a map button can lie over where the droid landed, at some window
        // sizes, and a button takes a touch before a droid does: the droid
        // is tapped where it shows clear of the buttons, as a player would)
        const gx::Node* body = landed->getBody();
        if (!body) return nullptr;
        const gx::Size size = body->getContentSize();
        gx::Vec2 clear(-1, -1);
        for (const float up : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f})
            for (const float across : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f}) {
                const gx::Vec2 at = body->convertToWorldSpace(gx::Vec2(size.width * across, size.height * up));
                if (clear.x < 0 && !worldMap->buttonAtPoint(at) && worldMap->droidAtPoint(at) == landed.get())
                    clear = at;
            }
        if (clear.x < 0) {
            ADD_FAILURE() << "the landed droid lies wholly under the map's buttons, at " << screenPointOf(body).x
                          << ", " << screenPointOf(body).y;
            return nullptr;
        }
        if (!tapNodeAt(body, clear)) return nullptr;
        runSeconds(0.6);
        // (were the tap taken by something else, the map would be gone)
        if (map() != worldMap) {
            ADD_FAILURE() << "the tap on the landed droid left the map";
            return nullptr;
        }
        PopupDroid* popup = worldMap->getDroidPopup();
        EXPECT_NE(popup, nullptr) << "the droid's tap opened nothing";
        if (!popup || !tapButton(popup->getButtonDataWithId(PopupDroid::kStartButtonId).get())) return nullptr;
        EXPECT_TRUE(runUntil([this] { return dynamic_cast<GameScene*>(runningScene()) != nullptr; }, 60))
            << "the hunt started no level";
        return dynamic_cast<GameScene*>(runningScene());
    }

    // The game comes back from the background: the map builds itself anew.
    WorldMap* rebuildAt(int level) {
        // A new map may take the old one's address: the old one is marked.
        if (map()) map()->setName("map before");
        GameData::getInstance()->setPlayerLevel(level);
        QMUtils::dispatchCustomEvent("DID_ENTER_FOREGROUND");
        EXPECT_TRUE(runUntil([this] { return map() != nullptr && map()->getName() != "map before"; }, 60))
            << "no new map at level " << level;
        return map();
    }
};

} // namespace gx::test
