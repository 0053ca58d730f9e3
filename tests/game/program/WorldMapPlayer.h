#pragma once

// A returning player on the world map: the menu's play leads there for a
// player of a given level, and a return to the foreground rebuilds the map,
// as the game rebuilds it, so that one run meets the map at several levels.

#include "ProgramTestSupport.h"

#include "game/core/shell/QMUtils.h"
#include "game/scenes/worldmap/WorldMap.h"

#include <functional>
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
