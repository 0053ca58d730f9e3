// The world map across a restart of the program: the droids a player left on
// the map come back as they were, each under the number the map, its popups
// and its searches know it by.

#include "ProgramTestSupport.h"

#include "game/data/scenes/SceneChanger.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/worldmap/Droid.h"
#include "game/scenes/worldmap/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <tuple>
#include <vector>

namespace gx::test {
namespace {

class WorldMapRestart : public PlayerTest {
protected:
    WorldMap* map() const { return dynamic_cast<WorldMap*>(runningScene()); }

    // The menu's play button until the map shows: after the map's first
    // visit, a run's first press leads to the kiosk (the menu while the kiosk
    // scene is not built) and the next one to the map.
    WorldMap* playToMap() {
        for (int press = 0; press < 2 && !map(); ++press) {
            waitForMenu();
            tapMenuButton(MainMenu::kPlayButton);
            runUntil([this] { return map() != nullptr; }, 20);
        }
        EXPECT_NE(map(), nullptr) << "the map never opened: "
                                  << (runningScene() ? typeid(*runningScene()).name() : "no scene");
        runSeconds(0.5);
        return map();
    }

    // Number, kind, area, found flag and landing spot (in thousandths of the
    // area, as the saved file keeps it) of every droid on the map, in number
    // order.
    using DroidView = std::tuple<int, int, int, bool, int, int>;
    std::vector<DroidView> droidsOnMap() const {
        std::vector<DroidView> out;
        for (const auto& droid : map()->getDroids()) {
            const auto& record = droid->getDroidData();
            if (!record) continue;
            out.emplace_back(droid->getNumber(), record->kind, record->radarLevel, record->landed,
                             static_cast<int>(std::lround(record->landingX * 1000)),
                             static_cast<int>(std::lround(record->landingY * 1000)));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(WorldMapRestart, TheSameDroidsUnderTheSameNumbersAfterARestart) {
    launchWithSession();
    const auto data = GameData::getInstance();
    data->setPlayerLevel(25);
    for (int i = 0; i <= 5; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
    data->addDoneFlag("jjdibdsf13");
    ASSERT_TRUE(data->saveDoneFlags());
    // Bought over time: a boss droid between two normal ones, one landed.
    data->addDroid(1000, false);
    data->addDroid(100, true);
    WorldMap::resetLastArea();
    ASSERT_NE(playToMap(), nullptr);
    const auto before = droidsOnMap();
    ASSERT_EQ(before.size(), 3u);
    // The droid found landed stays landed where it stands.
    EXPECT_EQ(std::count_if(before.begin(), before.end(), [](const DroidView& d) { return std::get<3>(d); }), 1);

    ASSERT_TRUE(restartProgram());
    waitForMenu();
    // The way the game enters the map from anywhere.
    SceneChanger::getInstance()->changeScene(SceneIds::WorldMap);
    ASSERT_TRUE(runUntil([this] { return map() != nullptr; }, 60));
    runSeconds(0.5);
    EXPECT_EQ(droidsOnMap(), before);
    // The numbers are the ones the saved records carry.
    for (const auto& d : droidsOnMap()) {
        const auto record = GameData::getInstance()->findDroidById(std::get<0>(d));
        ASSERT_NE(record, nullptr) << std::get<0>(d);
        EXPECT_EQ(record->kind, std::get<1>(d));
    }
}

} // namespace
} // namespace gx::test
