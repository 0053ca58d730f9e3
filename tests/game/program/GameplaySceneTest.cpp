// A level as a player reaches it: the world map's hunt into scene 2 (the
// droid that landed with its find, tapped, and its popup's start), frames of
// play, and the ways out of the level, through the program's own start-up.

#include <gtest/gtest.h>

#include "engine/actions/TransitionScene.h"
#include "engine/platform/Screenshot.h"
#include "engine/scene/Director.h"
#include "game/world/actors/Player.h"
#include "game/data/save/GameState.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/shell/LoaderScene.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/level/hud/CameraHelper.h"
#include "game/level/hud/Controls.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/core/shell/TextContainer.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "support/game/ProgramFixture.h"
#include "WorldMapPlayer.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class GameplayScene : public WorldMapPlayer {
protected:
    GameScene* gameScene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // What the game reported to its analytics service so far.
    std::string analyticsReports() const {
        std::ifstream file(dataFile("analytics.jsonl"));
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
};

TEST_F(GameplayScene, ASwampLevelFromTheMapPlaysAndLeavesToTheMapCleanly) {
    GameScene* scene = huntFromTheMap(10);
    ASSERT_NE(scene, nullptr);

    // The swamp level the hunt started, with its player, HUD and camera.
    EXPECT_EQ(GameState::getInstance()->currentArea, 0);
    ASSERT_NE(scene->getLevel(), nullptr);
    ASSERT_NE(scene->getPlayer(), nullptr);
    ASSERT_EQ(scene->getPlayers().size(), 1u);
    EXPECT_EQ(scene->getPlayers().front(), scene->getPlayer());
    ASSERT_NE(scene->getControls(), nullptr);
    EXPECT_EQ(scene->getPlayer()->getControls(), scene->getControls());
    ASSERT_NE(scene->getWorld(), nullptr);
    EXPECT_GT(scene->getWorld()->GetBodyCount(), 1);

    // A few seconds of play: the player lands on the level's ground and the
    // camera follows it.
    const int counter = GameState::getInstance()->frameCounter;
    runSeconds(3);
    ASSERT_EQ(gameScene(), scene);
    EXPECT_NE(GameState::getInstance()->frameCounter, counter) << "the level's frame did not run";
    const Vec2 player = scene->getPlayer()->getPosition();
    EXPECT_GT(player.y, -50.0f) << "the player fell through the level";
    EXPECT_FALSE(scene->isPaused());
    EXPECT_EQ(logCount("missing resource:"), 0);

    // The player walks off to the map: the scene changes at the end of the
    // frame, once, through the loading scene.
    QMUtils::dispatchCustomEvent("PLAYER_LEFT_TO_MAP");
    EXPECT_TRUE(scene->wantsToLeave());
    runFrames(1);
    EXPECT_TRUE(runUntil([this] { return gameScene() == nullptr && dynamic_cast<LoaderScene*>(runningScene()); }, 30));
    EXPECT_TRUE(runUntil([this] { return dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 60));
}

TEST_F(GameplayScene, ThreeEntriesAndExitsLeaveNothingBehind) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        GameScene* scene = round == 0 ? huntFromTheMap(10) : huntAgainADayLater();
        ASSERT_NE(scene, nullptr);
        runSeconds(1);
        QMUtils::dispatchCustomEvent("PLAYER_LEFT_TO_MAP");
        ASSERT_TRUE(runUntil([this] { return dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 60));
    }
    // The fixture's end counts what is still alive.
}

// Every catch level the player enters brings the next machine-part drop one
// level nearer; the countdown stops at 0 and is kept in the saved data.
TEST_F(GameplayScene, EachCatchLevelEnteredCountsDownToTheNextMachinePart) {
    const auto countdownOfTwo = [] {
        const auto info = GameData::getInstance()->getGeneralInfo();
        info->partDropRecompute = false;
        info->partDropCountdown = 2;
        ASSERT_TRUE(GameData::getInstance()->saveGeneralInfo());
    };
    bool first = true;
    for (int expected : {1, 0, 0}) {
        SCOPED_TRACE(expected);
        ASSERT_NE(first ? huntFromTheMap(10, countdownOfTwo) : huntAgainADayLater(), nullptr);
        first = false;
        runSeconds(1);
        EXPECT_EQ(GameData::getInstance()->getGeneralInfo()->partDropCountdown, expected);
        EXPECT_FALSE(GameData::getInstance()->getGeneralInfo()->partDropRecompute);
        QMUtils::dispatchCustomEvent("PLAYER_LEFT_TO_MAP");
        ASSERT_TRUE(runUntil([this] { return dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 60));
    }
}

TEST_F(GameplayScene, PauseButtonThenLeaveFromThePausePopupGoesToTheMap) {
    GameScene* scene = huntFromTheMap(10);
    ASSERT_NE(scene, nullptr);
    runSeconds(2);

    const Rect pause = scene->getControls()->getTouchArea(Controls::kAreaPause);
    tap(Vec2(pause.getMidX(), pause.getMidY()));
    ASSERT_TRUE(runUntil([scene] { return scene->getGameplayPopup() != nullptr; }, 5))
        << "the pause button did nothing";
    EXPECT_TRUE(scene->isPaused());
    EXPECT_EQ(scene->getGameplayPopup()->getType(), GameplayPopupTypes::kPause);
    // A second press while the popup is up changes nothing.
    QMUtils::dispatchCustomEvent("PAUSE_BUTTON_PRESSED");
    EXPECT_EQ(scene->popupListenerCount(), 3u);

    // Paused, the level's frame stands still.
    const Vec2 before = scene->getPlayer()->getPosition();
    const int counter = GameState::getInstance()->frameCounter;
    runSeconds(0.5);
    EXPECT_EQ(GameState::getInstance()->frameCounter, counter);
    EXPECT_EQ(scene->getPlayer()->getPosition(), before);

    // The popup's "离开关卡", tapped where it shows.
    ASSERT_TRUE(runUntil([scene] { return scene->getGameplayPopup()->areButtonsShown(); }, 5));
    const std::shared_ptr<ButtonData> leave = scene->getGameplayPopup()->findButton(GameplayPopup::kExitButton);
    ASSERT_NE(leave, nullptr);
    auto leaveLook = std::dynamic_pointer_cast<ButtonGraphics>(leave->getGraphics());
    ASSERT_TRUE(leaveLook && leaveLook->caption);
    EXPECT_EQ(leaveLook->caption->getText(), "离开关卡");
    runSeconds(0.5);
    ASSERT_TRUE(tapButton(leave.get()));
    EXPECT_TRUE(runUntil([this] { return dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 60))
        << "the leave button did not lead to the map";
    // Left from the pause popup: the level counts as left, with the level
    // start before it.
    EXPECT_NE(analyticsReports().find("\"name\":\"Gameplay:ValueAtLevel10:StartedLevel:Swamp\""), std::string::npos)
        << analyticsReports();
    EXPECT_NE(analyticsReports().find("\"name\":\"Gameplay:ValueAtLevel10:LeftLevel:Swamp\""), std::string::npos)
        << analyticsReports();
    EXPECT_EQ(analyticsReports().find("CompletedLevel"), std::string::npos) << analyticsReports();
}

// The pause popup's "leave level" button, a dark see-through box with a
// light shine over its top, reads as one button: down a strip of it beside
// its caption, what the button changes on the screen grows lighter towards
// its top evenly, with no line across it where the shine ends, and its lower
// half is no emptier than its upper half is light.
TEST_F(GameplayScene, ThePausePopupsLeaveButtonReadsAsOneButton) {
    // The button is see-through: what the level shows behind it (a ledge,
    // a pit's lip) lightens its rows unevenly too. One launch seed keeps that
    // the same from run to run, so the check reads the button's own look.
    const ScopedLaunchSeed seed("7");
    GameScene* scene = huntFromTheMap(10);
    ASSERT_NE(scene, nullptr);
    runSeconds(2);
    const Rect pause = scene->getControls()->getTouchArea(Controls::kAreaPause);
    tap(Vec2(pause.getMidX(), pause.getMidY()));
    ASSERT_TRUE(runUntil([scene] { return scene->getGameplayPopup() != nullptr; }, 5));
    ASSERT_TRUE(runUntil([scene] { return scene->getGameplayPopup()->areButtonsShown(); }, 5));
    runSeconds(1);
    ButtonGraphics* leave = scene->getGameplayPopup()->getFirstButton();
    ASSERT_NE(leave, nullptr);
    ASSERT_EQ(leave->buttonType, 37);
    ASSERT_TRUE(isShown(leave));

    // The button's box on the screen, and a strip down its left part, clear
    // of its border, its round corners and its caption.
    const Vec2 a = leave->convertToWorldSpace(leave->touchRect.origin);
    const Vec2 b = leave->convertToWorldSpace(Vec2(leave->touchRect.getMaxX(), leave->touchRect.getMaxY()));
    const Rect box(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    ASSERT_GT(box.size.height, 40);
    const Rect strip = viewRect(Rect(box.getMinX() + box.size.width * 0.08f, box.getMinY() + box.size.height * 0.1f,
                                     box.size.width * 0.12f, box.size.height * 0.8f));

    int width = 0, height = 0;
    runFrames(1);
    const std::vector<unsigned char> with = readFrame(&width, &height);
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("screens_seen") + "pause_popup.png", width, height, with));
    leave->setVisible(false);
    runFrames(1);
    const std::vector<unsigned char> without = readFrame();
    leave->setVisible(true);
    runFrames(1);
    ASSERT_EQ(with.size(), without.size());
    ASSERT_FALSE(with.empty());

    // Per pixel row (top first), how much the button lightens the screen.
    std::vector<double> rows;
    const int x0 = std::max(0, static_cast<int>(strip.getMinX())),
              x1 = std::min(width, static_cast<int>(strip.getMaxX()));
    for (int y = std::max(0, static_cast<int>(strip.getMinY()));
         y < std::min(height, static_cast<int>(strip.getMaxY())); ++y) {
        double sum = 0;
        for (int x = x0; x < x1; ++x) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            for (int c = 0; c < 3; ++c) sum += static_cast<int>(with[at + c]) - static_cast<int>(without[at + c]);
        }
        rows.push_back(sum / (3.0 * std::max(1, x1 - x0)));
    }
    ASSERT_GT(rows.size(), 20u);
    double steepest = 0;
    size_t at = 0;
    for (size_t i = 1; i < rows.size(); ++i)
        if (std::fabs(rows[i] - rows[i - 1]) > steepest) {
            steepest = std::fabs(rows[i] - rows[i - 1]);
            at = i;
        }
    EXPECT_LT(steepest, 6) << "a line across the button " << at << " rows below the strip's top: " << rows[at - 1]
                           << " then " << rows[at];
    const size_t half = rows.size() / 2;
    double upper = 0, lower = 0;
    for (size_t i = 0; i < rows.size(); ++i) (i < half ? upper : lower) += rows[i];
    upper /= static_cast<double>(half);
    lower /= static_cast<double>(rows.size() - half);
    EXPECT_LT(std::fabs(upper - lower), 20)
        << "the upper half changes the screen by " << upper << " a channel, the lower half by " << lower;
    EXPECT_GT(upper, lower) << "the shine lies over the top";
}

} // namespace
} // namespace gx::test
