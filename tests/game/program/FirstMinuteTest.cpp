// A fresh player's first minute, through the program's own start-up: the
// splash, the first scene, what the game asks of its server, and no dialog.

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Device.h"
#include "game/scenes/shell/LoaderScene.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "engine/actions/TransitionScene.h"
#include "support/game/ProgramFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace gx::test {
namespace {

using FreshPlayer = ProgramTest;

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST_F(FreshPlayer, SplashThenTheWayToTheKioskWithTheServerAskedAndNoDialog) {
    ASSERT_TRUE(launch());

    // The first scene is the title screen with its splash picture over it.
    MainMenu* menu = mainMenu();
    ASSERT_NE(menu, nullptr) << "the first scene is not the main menu";
    ASSERT_NE(menu->getSplashContainer(), nullptr);
    EXPECT_TRUE(menu->getSplashContainer()->isVisible());
    EXPECT_FALSE(menu->isMenuActive()) << "the splash lets no touch through";
    // The splash covers the screen: the middle of the frame is not the clear colour.
    runFrames(1);
    const std::array<int, 4> middle =
        pixelAt(gx::Vec2(director->getWinSize().width / 2, director->getWinSize().height / 2));
    EXPECT_NE(middle, (std::array<int, 4>{0, 0, 0, 255})) << "the splash is not drawn";

    // The launch asked the server for a session and an account, and the
    // player's pieces and events follow once there is a session.
    ASSERT_TRUE(runUntil([this] { return serverCalls("/account/new") > 0 && serverCalls("/event/list") > 0; }))
        << joined(serverLog());
    EXPECT_GE(serverCalls("/newSession"), 1) << joined(serverLog());

    // Three seconds of splash, then a brand-new player is sent to the kiosk,
    // where the tutorial begins: through the loading scene.
    std::vector<std::string> scenes{"menu"};
    auto note = [&] {
        gx::Scene* scene = runningScene();
        const char* kind = dynamic_cast<MainMenu*>(scene)              ? "menu"
                           : dynamic_cast<LoaderScene*>(scene)         ? "loader"
                           : dynamic_cast<gx::TransitionScene*>(scene) ? "fade"
                           : dynamic_cast<KioskScene*>(scene)          ? "kiosk"
                                                                       : "other";
        if (scenes.back() != kind) scenes.push_back(kind);
    };
    for (int i = 0; i < 10 * 60; ++i) {
        runFrames(1, 0.1);
        note();
    }
    ASSERT_GE(scenes.size(), 3u) << "the splash never ended";
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "loader"), 1) << ::testing::PrintToString(scenes);
    EXPECT_EQ(scenes.back(), "kiosk") << ::testing::PrintToString(scenes);
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "other"), 0) << ::testing::PrintToString(scenes);
    auto* kiosk = dynamic_cast<KioskScene*>(runningScene());
    ASSERT_NE(kiosk, nullptr);
    EXPECT_EQ(kiosk->getMachines().size(), 39u);
    EXPECT_EQ(kiosk->getPageCount(), 2);

    // A minute of play is reported through the game's analytics builders to
    // the analytics service and its log file in the data folder.
    std::ifstream analytics(dataFile("analytics.jsonl"));
    const std::string reports((std::istreambuf_iterator<char>(analytics)), std::istreambuf_iterator<char>());
    EXPECT_NE(reports.find("\"operation\":\"start\""), std::string::npos) << reports;
    EXPECT_NE(reports.find("\"name\":\"GameplayTime:Minutes1\""), std::string::npos) << reports;

    // No request failed and nothing asked the player anything.
    for (const std::string& line : serverLog()) {
        EXPECT_EQ(line.find("error"), std::string::npos) << line;
        EXPECT_EQ(line.find("-> 5"), std::string::npos) << line;
    }
    EXPECT_EQ(getOpenNativeDialogCount(), 0) << getLastNativeDialog().title << ": " << getLastNativeDialog().message;
    EXPECT_TRUE(getLastNativeDialog().title.empty() && getLastNativeDialog().message.empty())
        << getLastNativeDialog().title << ": " << getLastNativeDialog().message;
}

} // namespace
} // namespace gx::test
