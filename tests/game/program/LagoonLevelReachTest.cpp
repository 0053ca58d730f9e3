// The lagoon as a player reaches it: level 66 through the world map's way
// into scene 2, built with its background, ground, water and docks, drawn
// for a few seconds without a missing frame, its surfaces moving; and its
// water holding the harpoon's reel back; the cage ship behind the level
// hazy over the bright water, not dark.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/platform/Screenshot.h"

#include "game/world/actors/Player.h"
#include "game/world/actors/Weapon.h"
#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/data/save/GameData.h"
#include "game/level/play/GameScene.h"
#include "game/level/hud/Controls.h"
#include "game/world/objects/Bullet.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/WaterArea.h"
#include "game/level/themes/Catch_lagoon.h"
#include "support/game/ProgramFixture.h"
#include "ProgramTestSupport.h"

#include <algorithm>

namespace gx::test {
namespace {

class LagoonLevelReach : public ProgramTest {
protected:
    // A returning player's launch, then level 66 opened by a scene change;
    // null when a step fails.
    GameScene* openLevel66() {
        if (!launch()) return nullptr;
        GameData::getInstance()->addDoneFlag("jjdibdsf2");
        if (!GameData::getInstance()->saveDoneFlags()) return nullptr;
        if (!runUntil([this] { return serverCalls("/account/new") > 0; })) return nullptr;
        GameState::getInstance()->setCurrentLevel(66);
        SceneChanger::getInstance()->changeScene(SceneIds::Gameplay);
        if (!runUntil([this] { return dynamic_cast<GameScene*>(runningScene()) != nullptr; }, 60)) return nullptr;
        return dynamic_cast<GameScene*>(runningScene());
    }
};

TEST_F(LagoonLevelReach, LevelSixtySixIsBuiltAndDrawnFromASceneChange) {
    GameScene* scene = openLevel66();
    ASSERT_NE(scene, nullptr) << "level 66 did not open";
    auto lagoon = std::dynamic_pointer_cast<Catch_lagoon>(scene->getLevel());
    ASSERT_NE(lagoon, nullptr) << "level 66 is not the lagoon";

    // Built: the layout's ground and shores, the water between them, the
    // background rows and the camera handed over.
    EXPECT_EQ(lagoon->_landingBlocks.size(), 3u);
    EXPECT_EQ(lagoon->_waterAreas.size(), 2u);
    EXPECT_NE(lagoon->_cameraHelper, nullptr);
    EXPECT_FALSE(lagoon->_backgroundHouses.empty());
    EXPECT_FLOAT_EQ(lagoon->_waterLevelY, 560);
    EXPECT_TRUE(lagoon->_hasWater);

    runSeconds(3);
    ASSERT_EQ(runningScene(), scene);
    ASSERT_FALSE(lagoon->_waterAreas.empty());
    EXPECT_GT(lagoon->_waterAreas[0]->getColumnCount(), 0);
    EXPECT_GT(lagoon->_waterAreas[0]->getWaves()[0].phaseTime, 0.0f);
    // The player stands on the dry land at 600 or fell no lower than the
    // sea floor.
    ASSERT_NE(scene->getPlayer(), nullptr);
    EXPECT_GT(scene->getPlayer()->getPositionY(), -50.0f);
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// The harpoon in the lagoon as a player shoots it from the shore where the
// level starts, holding the HUD's shoot button and letting go: a shot out
// over the water sinks below the water line, and the empty harpoon's reel
// pulls it back with half the pull of the harpoon carried (the first
// harpoon, not upgraded: 0.06 x 1000); a shot the other way lands on the
// dry shore above the line, where the reel pulls with the whole of it. Both
// come back to the gun.
TEST_F(LagoonLevelReach, TheReelPullsAnEmptyHarpoonWithHalfItsStrengthBelowTheWaterLine) {
    GameScene* scene = openLevel66();
    ASSERT_NE(scene, nullptr) << "level 66 did not open";
    ASSERT_NE(std::dynamic_pointer_cast<Catch_lagoon>(scene->getLevel()), nullptr);
    // The player lands on the shore at the level's left, above the water.
    runSeconds(4);
    ASSERT_EQ(runningScene(), scene);
    const auto player = scene->getPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_GT(player->getPositionY(), 560.0f);
    const auto controls = scene->getControls();
    ASSERT_NE(controls, nullptr);
    ASSERT_EQ(controls->getCurrentWeaponId(), 0) << "the first harpoon is not the weapon in hand";

    const auto harpoonInFlight = [this] {
        return dynamic_cast<Bullet*>(findNode([](Node* node) {
            const auto* bullet = dynamic_cast<Bullet*>(node);
            return bullet && bullet->_isHarpoon;
        }));
    };
    struct Shot {
        float lowestY = 1e9f;
        // The reel's pull on the frames the harpoon lay below the water
        // line and on those it lay above it (one value each, or -1 when
        // the pull changed between such frames).
        float pullBelow = 0, pullAbove = 0;
        int reeledLinks = 0;
        // The harpoon left play on its way back, and the gun could shoot
        // again a second later.
        bool back = false;
        bool ready = false;
    };
    const auto note = [](float& seen, float pull) {
        if (seen == 0)
            seen = pull;
        else if (seen != pull)
            seen = -1;
    };
    // The shoot button held for `charge` frames and let go; the harpoon
    // followed until it is back at the gun.
    const auto shoot = [&](int charge) {
        Shot shot;
        const Rect button = controls->getTouchArea(Controls::kAreaShoot);
        const Vec2 press(button.getMidX(), button.getMidY());
        touchDown(press);
        runFrames(charge);
        touchUp(press);
        bool flew = false;
        for (int frames = 0; frames < 60 * 20 && runningScene() == scene; ++frames) {
            runFrames(1);
            Bullet* harpoon = harpoonInFlight();
            if (!harpoon) {
                shot.back = flew;
                if (flew) break;
                continue;
            }
            flew = true;
            const float y = harpoon->getPositionY();
            shot.lowestY = std::min(shot.lowestY, y);
            shot.reeledLinks = harpoon->_reeledLinks;
            if (harpoon->_reelPull != 0 && !harpoon->_retracting)
                note(y < 560 ? shot.pullBelow : shot.pullAbove, harpoon->_reelPull);
        }
        runSeconds(1);
        shot.ready = player->weapon && player->weapon->canShoot();
        return shot;
    };

    // A finger on a walk button for a moment turns the player that way.
    const auto turn = [&](Controls::Area area) {
        const Rect button = controls->getTouchArea(area);
        touchDown(Vec2(button.getMidX(), button.getMidY()));
        runFrames(5);
        touchUp(Vec2(button.getMidX(), button.getMidY()));
        runSeconds(1);
    };

    // Turned toward the shore, a weak shot lands on the dry land.
    turn(Controls::kAreaMoveLeft);
    const Shot dry = shoot(20);
    EXPECT_GT(dry.lowestY, 560.0f) << "the harpoon went into the water";
    EXPECT_GT(dry.reeledLinks, 0) << "the reel never reeled a link in";
    EXPECT_FLOAT_EQ(dry.pullAbove, 60.0f) << "above the water line";
    EXPECT_TRUE(dry.back && dry.ready) << "the harpoon never came back";

    // Turned to the water, a full charge sends the harpoon out over it.
    turn(Controls::kAreaMoveRight);
    const Shot wet = shoot(90);
    EXPECT_LT(wet.lowestY, 560.0f) << "the harpoon never went under the water";
    EXPECT_GT(wet.reeledLinks, 0) << "the reel never reeled a link in";
    EXPECT_FLOAT_EQ(wet.pullBelow, 30.0f) << "below the water line";
    EXPECT_TRUE(wet.back && wet.ready) << "the harpoon never came back";
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// The cage ship brings the player in and, once the player is down, goes
// behind the level, smaller and tinted. Over the lagoon's bright water and
// sky it takes the lagoon's colour (60, 90, 140) halfway to white as a
// haze, (158, 173, 198), hull and cage alike: the deep blue itself drew
// the ship as a dark shape. It is still so when the player has walked on.
TEST_F(LagoonLevelReach, TheShipBehindTheLevelIsHazyNotDark) {
    GameScene* scene = openLevel66();
    ASSERT_NE(scene, nullptr) << "level 66 did not open";
    const auto ship = scene->getLevel()->_cageShip;
    ASSERT_TRUE(ship && ship->_base);
    ASSERT_TRUE(runGameUntil([&] { return !ship->_inForeground && !ship->_isChangingLayer; }, 20))
        << "the ship never went behind the level";
    const Color3B haze(158, 173, 198);
    EXPECT_EQ(ship->_base->getDisplayedColor(), haze) << "the hull";
    EXPECT_EQ(ship->getDisplayedColor(), haze) << "the cage";
    keyDown(SDLK_RIGHT);
    runSeconds(4);
    keyUp(SDLK_RIGHT);
    EXPECT_FALSE(ship->_inForeground);
    EXPECT_EQ(ship->_base->getDisplayedColor(), haze) << "the hull, the player walked on";
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = readFrame(&width, &height);
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("lagoon") + "ship-behind-the-level.png", width, height, rgba));
    EXPECT_EQ(logCount("missing resource:"), 0);
}

} // namespace
} // namespace gx::test
