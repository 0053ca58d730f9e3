// A desktop player: keys press the level's on-screen controls (a mouse is one
// finger, a level wants two thumbs), and the picture follows the window when
// it is resized, letterboxed, with the mouse still landing where it points.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/platform/Screenshot.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLViewTouches.h"
#include "game/world/actors/Player.h"
#include "game/data/save/GameState.h"
#include "game/level/hud/Controls.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/world/objects/Crosshair.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/scenes/worldmap/Droid.h"
#include "game/scenes/worldmap/PopupDroid.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "ProgramTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class DesktopControls : public PlayerTest {
protected:
    // The screen as drawn now, into the build folder for a person to look at.
    void picture(const std::string& name) {
        int width = 0, height = 0;
        runFrames(1);
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        const std::string path = buildPictureFolder("desktop_controls") + name + ".png";
        EXPECT_TRUE(writeScreenshotPNG(path, width, height, rgba)) << path;
    }

    GameScene* gameScene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // The first level from the play button, its opening conversation tapped
    // through, the player down on the ground with the controls shown.
    GameScene* playFirstLevel() {
        launchWithSession();
        if (HasFatalFailure()) return nullptr;
        waitForMenu();
        if (HasFatalFailure()) return nullptr;
        tapMenuButton(MainMenu::kPlayButton);
        EXPECT_TRUE(runUntil([this] { return gameScene() != nullptr; }, 60)) << "the play button opened no level";
        GameScene* scene = gameScene();
        if (!scene) return nullptr;
        const std::shared_ptr<Controls> controls = scene->getControls();
        EXPECT_TRUE(runUntil([&] { return controls->getTutorialLayer()->isConversationRunning(); }, 30));
        for (int taps = 0; taps < 30 && !controls->controlsShown; ++taps) {
            tap(Vec2(568, 320));
            runSeconds(0.6);
        }
        EXPECT_TRUE(controls->controlsShown) << "the controls never showed";
        runSeconds(2);
        return scene;
    }

    // An ordinary level as a returning player reaches it: the menu's play
    // leads to the map, whose first-visit talk is tapped through; the
    // swamp's droid lands with its finds and its start button opens the
    // level.
    GameScene* playLevelFromTheMap() {
        launchWithSession();
        if (HasFatalFailure()) return nullptr;
        const auto data = GameData::getInstance();
        data->setPlayerLevel(3);
        for (int i = 0; i <= 5; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
        EXPECT_TRUE(data->saveDoneFlags());
        WorldMap::resetLastArea();
        waitForMenu();
        if (HasFatalFailure()) return nullptr;
        tapMenuButton(MainMenu::kPlayButton);
        const auto map = [this] { return dynamic_cast<WorldMap*>(runningScene()); };
        EXPECT_TRUE(runUntil([&] { return map() != nullptr; }, 60)) << "the map never opened";
        if (!map()) return nullptr;
        TutorialLayer* talk = map()->getTutorialLayer();
        EXPECT_TRUE(runGameUntil([talk] { return talk && talk->isConversationRunning(); }, 5));
        EXPECT_TRUE(tapThroughConversation(talk));
        EXPECT_EQ(map()->getDroids().size(), 1u);
        if (map()->getDroids().empty()) return nullptr;
        const std::shared_ptr<Droid> droid = map()->getDroids().front();
        EXPECT_TRUE(runGameUntil([&droid] { return droid->isLanded(); }, 20)) << "the droid found nothing";
        runSeconds(1);
        tapNode(droid->getBody());
        EXPECT_TRUE(runGameUntil([&] { return map()->getDroidPopup() != nullptr; }, 2))
            << "the droid's tap opened nothing";
        if (!map()->getDroidPopup()) return nullptr;
        runSeconds(0.6);
        tapButton(map()->getDroidPopup()->getButtonDataWithId(PopupDroid::kStartButtonId).get());
        EXPECT_TRUE(runUntil([this] { return gameScene() != nullptr; }, 60)) << "the start button opened no level";
        return gameScene();
    }
};

TEST_F(DesktopControls, HeldWalkKeysWalkAndJumpKeysJump) {
    GameScene* scene = playFirstLevel();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(GameState::getInstance()->currentLevel, 197);
    const std::shared_ptr<Player> player = scene->getPlayer();

    struct Walk {
        int key;
        float direction;
    };
    for (const Walk& walk : {Walk{SDLK_RIGHT, 1}, Walk{SDLK_a, -1}, Walk{SDLK_d, 1}, Walk{SDLK_LEFT, -1}}) {
        SCOPED_TRACE(SDL_GetKeyName(walk.key));
        const float before = player->getPositionX();
        keyDown(walk.key);
        runSeconds(1.0);
        const float held = player->getPositionX();
        EXPECT_GT((held - before) * walk.direction, 60) << "a second of the key held walks the player";
        keyUp(walk.key);
        runSeconds(0.5);
        const float after = player->getPositionX();
        runSeconds(0.5);
        EXPECT_NEAR(player->getPositionX(), after, 5) << "the released key stops the walk";
    }

    for (int key : {SDLK_UP, SDLK_w, SDLK_SPACE}) {
        SCOPED_TRACE(SDL_GetKeyName(key));
        runSeconds(1.0);
        const float ground = player->getPositionY();
        keyDown(key);
        float highest = ground;
        for (int i = 0; i < 30; ++i) {
            runFrames(1);
            highest = std::max(highest, player->getPositionY());
        }
        keyUp(key);
        EXPECT_GT(highest - ground, 30) << "the jump key jumps";
        runSeconds(1.5);
        EXPECT_NEAR(player->getPositionY(), ground, 10) << "and the player comes down";
    }
    EXPECT_EQ(gameScene(), scene);
}

// The program ends while a walk key is still held (the window closed under
// the finger on it). Started again in the same process, the game finds the
// key up: pressing it walks the hunter, where a key still counted as held
// would ignore the press.
TEST_F(DesktopControls, AKeyHeldAsTheProgramEndsIsUpAtTheNextStart) {
    const auto openLevel = [this](bool first) {
        setLaunchLevel(2);
        EXPECT_TRUE(first ? launch() : restartProgram());
        EXPECT_TRUE(runUntil([this] { return gameScene() && gameScene()->getLevel(); }, 60)) << "no level opened";
        CatchLevel* level = gameScene() ? gameScene()->getLevel().get() : nullptr;
        EXPECT_TRUE(level && runGameUntil([level] { return !level->_waitingToReleasePlayer; }, 30))
            << "the hunter stays aboard";
        runSeconds(1);
        return gameScene();
    };
    GameScene* scene = openLevel(true);
    ASSERT_NE(scene, nullptr);
    keyDown(SDLK_RIGHT);
    runSeconds(0.5);
    scene = openLevel(false);
    ASSERT_NE(scene, nullptr);
    const std::shared_ptr<Player> player = scene->getPlayer();
    ASSERT_NE(player, nullptr);
    const float before = player->getPositionX();
    keyDown(SDLK_RIGHT);
    runSeconds(1.0);
    EXPECT_GT(player->getPositionX() - before, 60) << "the key pressed in the new run walks the hunter";
    keyUp(SDLK_RIGHT);
    runFrames(2);
}

// A key tapped faster than a frame (down and up before the next frame runs)
// still presses its control for a frame: the jump key jumps, the walk key
// takes a step, the fire key shoots.
TEST_F(DesktopControls, AKeyTappedWithinOneFrameStillPressesItsControl) {
    GameScene* scene = playFirstLevel();
    ASSERT_NE(scene, nullptr);
    const std::shared_ptr<Player> player = scene->getPlayer();
    const std::shared_ptr<Controls> controls = scene->getControls();

    runSeconds(1.0);
    const float ground = player->getPositionY();
    keyDown(SDLK_SPACE);
    keyUp(SDLK_SPACE);
    float highest = ground;
    for (int i = 0; i < 40; ++i) {
        runFrames(1);
        highest = std::max(highest, player->getPositionY());
    }
    EXPECT_GT(highest - ground, 10) << "the tapped jump key jumps";
    runSeconds(1.5);

    EXPECT_EQ(gx::touches::activeCount(), 0) << "the tap's finger was lifted";

    // Each tapped key holds its control for one frame only: nothing stays
    // pressed after it.
    for (int key : {SDLK_d, SDLK_a, SDLK_w}) {
        SCOPED_TRACE(SDL_GetKeyName(key));
        keyDown(key);
        keyUp(key);
        runFrames(1);
        EXPECT_EQ(gx::touches::activeCount(), 1) << "the frame of the tap sees the control pressed";
        runFrames(1);
        EXPECT_EQ(gx::touches::activeCount(), 0) << "the next one sees it let go";
        runSeconds(1.5);
    }
    const float x = player->getPositionX();
    runSeconds(0.5);
    EXPECT_NEAR(player->getPositionX(), x, 5) << "the taps leave no walk running";
}

// The player walks left from the ship in the first level until the wall
// beyond the level's bound stops it: the camera, which stops at the bound,
// still keeps the player on the screen all the way.
TEST_F(DesktopControls, TheCameraKeepsThePlayerInViewUpToTheLevelsWall) {
    GameScene* scene = playFirstLevel();
    ASSERT_NE(scene, nullptr);
    const std::shared_ptr<Player> player = scene->getPlayer();
    ASSERT_NE(player, nullptr);
    const Size screen = director->getWinSize();
    keyDown(SDLK_LEFT);
    float last = player->getPositionX();
    float stillFor = 0;
    for (float t = 0; t < 30 && stillFor < 1.5f; t += 0.25f) {
        runSeconds(0.25);
        const Vec2 at = player->getParent()->convertToWorldSpace(player->getPosition());
        // The body, arms and gun reach some 25 points either side of its
        // middle.
        EXPECT_GE(at.x, 25) << "world x " << player->getPositionX();
        EXPECT_LE(at.x, screen.width - 25) << "world x " << player->getPositionX();
        EXPECT_GE(at.y, 0);
        EXPECT_LE(at.y, screen.height);
        if (HasFailure()) break;
        stillFor = std::fabs(player->getPositionX() - last) < 2 ? stillFor + 0.25f : 0;
        last = player->getPositionX();
    }
    picture("at_the_left_wall");
    keyUp(SDLK_LEFT);
    EXPECT_GE(stillFor, 1.5f) << "the player never reached the wall";
    EXPECT_LT(player->getPositionX(), scene->getLevel()->_levelMin.x) << "the wall stands beyond the bound";
    EXPECT_EQ(gameScene(), scene);
}

// In a level that opens with its controls in place (no tutorial slides them
// in), the bar counts as shown: the gun's sight waits dimmed over the
// player's aim and comes in whole while the fire key holds the shoot button.
TEST_F(DesktopControls, TheSightAimsWithTheFireKeyInALevelFromTheMap) {
    GameScene* scene = playLevelFromTheMap();
    ASSERT_NE(scene, nullptr);
    const std::shared_ptr<Controls> controls = scene->getControls();
    const std::shared_ptr<Player> player = scene->getPlayer();
    ASSERT_NE(controls, nullptr);
    ASSERT_NE(player, nullptr);
    // The level's opening: a talk, if it has one, is tapped through.
    for (int i = 0; i < 8; ++i) {
        runSeconds(0.5);
        if (TutorialLayer* talk = controls->getTutorialLayer().get(); talk && talk->isConversationRunning())
            tapThroughConversation(talk);
    }
    EXPECT_NE(GameState::getInstance()->currentLevel, 197);
    EXPECT_NE(GameState::getInstance()->currentLevel, 198);
    EXPECT_TRUE(controls->controlsShown) << "the controls bar is on the screen";
    ASSERT_NE(player->_crosshair, nullptr);
    EXPECT_TRUE(player->_crosshair->isDimming()) << "the sight waits dimmed while the fire button is up";
    EXPECT_GT(player->_crosshair->getOpacityRatio(), 0.2f);

    keyDown(SDLK_f);
    runSeconds(0.5);
    EXPECT_TRUE(player->_crosshair->isFadingIn()) << "the held fire button aims";
    EXPECT_GT(player->_crosshair->getOpacityRatio(), 0.8f);
    // Let go, the shot flies; once the gun is ready again the sight dims.
    keyUp(SDLK_f);
    EXPECT_TRUE(runGameUntil([&player] { return player->_crosshair->isDimming(); }, 6))
        << "the sight dims again when the gun is ready";
    EXPECT_EQ(gameScene(), scene);
}

TEST_F(DesktopControls, AResizedWindowIsLetterboxedAndTheMouseStillHitsItsButton) {
    launchWithSession();
    waitForMenu();
    // Wider than the picture: bars left and right, the picture whole.
    resizeWindow(1600, 640);
    const gx::Rect port = view()->getViewPortRect();
    EXPECT_FLOAT_EQ(port.origin.x, 232);
    EXPECT_FLOAT_EQ(port.size.width, 1136);
    EXPECT_FLOAT_EQ(port.size.height, 640);
    EXPECT_EQ(director->getWinSize().width, 1136) << "the scenes keep their size";
    runFrames(2);
    int width = 0, height = 0;
    const std::vector<unsigned char> frame = readFrame(&width, &height);
    ASSERT_EQ(width, 1600);
    ASSERT_EQ(height, 640);
    // The bars are the clear colour; the picture lies between them.
    const auto pixel = [&](int x, int y) { return &frame[(static_cast<size_t>(y) * width + x) * 4]; };
    EXPECT_EQ(pixel(100, 320)[0] + pixel(100, 320)[1] + pixel(100, 320)[2], 0) << "the left bar";
    EXPECT_EQ(pixel(1500, 320)[0] + pixel(1500, 320)[1] + pixel(1500, 320)[2], 0) << "the right bar";

    // The play button, where it is drawn now, starts the first level.
    tapMenuButton(MainMenu::kPlayButton);
    EXPECT_TRUE(runUntil([this] { return gameScene() != nullptr; }, 60)) << "the button missed the letterboxed menu";
}

} // namespace
} // namespace gx::test
