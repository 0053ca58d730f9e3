// A player without a network plays on undisturbed: a start at the menu
// shows no word of the network; asking for the account (which lives on the
// server) says once in the run that the network is missing, and the second
// asking does not say it again.

#include "ProgramTestSupport.h"

#include "game/services/online/OnlineSettings.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/PopupController.h"

#include <fstream>

namespace gx::test {
namespace {

class OfflineStart : public PlayerTest {
protected:
    // No game server at all: every address empty.
    void playOffline() {
        std::ofstream out(dataFile(OnlineSettings::kFileName));
        out << "{\"gameServer\": \"\", \"leaderboardServer\": \"\", \"downloadServer\": \"\"}\n";
    }

    int networkDialogs() const { return logCount("无法连接到网络"); }
};

TEST_F(OfflineStart, TheMenuSaysNothingOfTheNetworkTheAccountSaysItOnce) {
    playOffline();
    ASSERT_TRUE(launch());
    // A player who has been through the kiosk's first visit, starting again.
    GameData::getInstance()->addDoneFlag("jjdibdsf2");
    ASSERT_TRUE(GameData::getInstance()->saveDoneFlags());
    runSeconds(2);
    ASSERT_TRUE(restartProgram());
    waitForMenu();
    // The play button has come in and the clock check has run.
    runSeconds(3);
    EXPECT_EQ(networkDialogs(), 0) << "the start told of the network";

    MainMenu* menu = mainMenu();
    ASSERT_NE(menu, nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        tapMenuButton(MainMenu::kSettingsButton);
        runSeconds(0.3);
        ASSERT_TRUE(menu->isSettingsOpen());
        tapMenuButton(MainMenu::kAccountButton);
        runSeconds(1);
        EXPECT_EQ(networkDialogs(), 1) << "told once in the run";
        if (PopupController* account = menu->getProfilePopup()) {
            for (const auto& button : account->getButtons())
                if (button->buttonId == PopupController::kCloseButtonId) tapNode(button->animatedNode.get());
            ASSERT_TRUE(runUntil([menu] { return menu->getProfilePopup() == nullptr; }));
            runSeconds(0.2);
        }
        if (menu->isSettingsOpen()) tapMenuButton(MainMenu::kSettingsClose);
        runSeconds(0.3);
    }
}

} // namespace
} // namespace gx::test
