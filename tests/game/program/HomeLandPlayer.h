#pragma once

// The steps a homeland player takes in the program-level tests: a returning
// player at player level 8 whose kiosk visits are done, the way in from the
// menu through the world map's homeland button, and a flick of the plant
// strip up to a plant.

#include "ProgramTestSupport.h"
#include "support/game/PlantWorkers.h"

#include "game/core/shell/Device.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/homeland/HomeLand.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/scenes/worldmap/WorldMap.h"

#include <cmath>

namespace gx::test {

class HomeLandPlayer : public PlayerTest {
protected:
    // Launched, with the session and the menu ready; nothing entered yet.
    void launchAsHomeLandPlayer(int playerLevel = 8) {
        launchWithSession();
        const auto data = GameData::getInstance();
        data->setPlayerLevel(playerLevel);
        for (int i = 0; i <= 5; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
        ASSERT_TRUE(data->saveDoneFlags());
        WorldMap::resetLastArea();
        waitForMenu();
    }

    // From the menu (play) or the map to the homeland: the map's button 300.
    // The running homeland, or null (with a failure) when it never opened.
    HomeLand* enterFromMenu() {
        tapMenuButton(MainMenu::kPlayButton);
        return enterFromMap();
    }
    HomeLand* enterFromMap() {
        if (!runUntil([this] { return dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 60)) {
            ADD_FAILURE() << "the world map never opened";
            return nullptr;
        }
        runSeconds(1.5);
        auto button = dynamic_cast<WorldMap*>(runningScene())->findButton(300);
        if (!button || !button->graphics) {
            ADD_FAILURE() << "the map has no homeland button";
            return nullptr;
        }
        tapButton(button.get());
        HomeLand* home = nullptr;
        if (!runUntil(
                [this, &home] {
                    home = dynamic_cast<HomeLand*>(runningScene());
                    return home != nullptr;
                },
                60)) {
            ADD_FAILURE() << "the homeland never opened";
            return nullptr;
        }
        runSeconds(1.0);
        return home;
    }

    // A point of the strip clear of the interface's buttons: the middle of
    // the screen, where the current plant stands.
    static Vec2 stripPoint() {
        const Size screen = getScreenSize();
        return Vec2(screen.width / 2, screen.height / 2);
    }

    // Quick upward flicks of a finger until the plant is the current one and
    // the strip has settled on it; whether it got there.
    bool flickTo(HomeLand* home, int plant) {
        for (int tries = 0; tries < 8 && home->getCurrentPlant() != plant; ++tries) {
            const Vec2 middle = stripPoint();
            const float way = home->getCurrentPlant() < plant ? 1.0f : -1.0f;
            drag(middle - Vec2(0, 120 * way), middle + Vec2(0, 120 * way), 6);
            runSeconds(0.6);
        }
        return home->getCurrentPlant() == plant &&
               std::fabs(home->getBackgroundNode()->getPositionY() - HomeLand::offsetForPlant(plant)) < 0.5f;
    }

    static constexpr int kSmelting = 1;
    // The smelting works at level 9 with its ten workers, its cycle running:
    // the common zombie, the small and the big ones, one with wings and one
    // with a tail.
    static void fillTheSmeltingWorks() {
        const auto data = GameData::getInstance();
        const int kinds[] = {101, 121, 141, 160, 180, 200, 420, 240, 1000, 101};
        GameData::ZombieList ten;
        for (int i = 0; i < 10; ++i) {
            auto zombie = plantWorker(10, 4, 900 + i);
            zombie->type = kinds[i];
            ten.push_back(zombie);
        }
        data->setZombieCollection(ten);
        data->getHomeData()->factories[kSmelting]->level = 9;
        data->assignFactoryWorkers(kSmelting, ten, -1);
        data->startFactoryCycle(kSmelting, false);
        ASSERT_TRUE(data->saveHomeData());
        ASSERT_TRUE(data->saveZombieCollection());
    }

    // A player at level 8 in the smelting works above, the strip settled on
    // it; null (with a failure) where a step fails.
    HomeLand* enterTheSmeltingWorks() {
        launchAsHomeLandPlayer();
        fillTheSmeltingWorks();
        HomeLand* home = enterFromMenu();
        if (!home) return nullptr;
        if (!flickTo(home, kSmelting)) {
            ADD_FAILURE() << "the strip never settled on the smelting works";
            return nullptr;
        }
        return home;
    }
};

} // namespace gx::test
