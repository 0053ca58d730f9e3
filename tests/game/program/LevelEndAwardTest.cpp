// The jewel the bait lesson's end screen shows ("3 zombies -> 1 diamond")
// reaches the player once, whether or not the game server answered that day.
// A newcomer's first launch finds the server down: the lessons are played as
// the game's hints lead (the game's scripted player on the HUD's buttons in
// the levels) to the bait lesson's end screen. At the next start the server
// is up but its answer to the claim is lost on the way; at the start after
// that the claim is made again. The kiosk's jewel counter, as drawn, then
// shows the new account's jewels and the one award, and still does after one
// more start.

#include <gtest/gtest.h>

#include "engine/text/Label.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/level/play/GameSceneBot.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "NewcomerPlayer.h"

#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace gx::test {
namespace {

class LevelEndAward : public NewcomerPlayer {
protected:
    LevelEndAward() { _pictureFolder = "level-end-award"; }

    // The scripted player plays a level while it shows its controls and no
    // conversation or end screen is up; it is let go before the level ends
    // (a closing conversation or the end screen always comes first).
    void playLevelFrame(GameScene*) override {}
    void followTheBot() {
        GameScene* scene = gameScene();
        TutorialLayer* talk = activeTutorial();
        const bool wanted = scene && scene->getControls() && scene->getControls()->controlsShown &&
                            !scene->getEndingPopup() && !(talk && talk->isConversationRunning());
        if (_bot && (!scene || _botScene != scene->getObjectId())) _bot.reset(); // its level went with its frames
        if (_bot && !wanted) {
            _bot->detach();
            _bot.reset();
        }
        if (!_bot && wanted) {
            _bot = std::make_unique<GameSceneBot>(scene);
            _bot->attach();
            _botScene = scene->getObjectId();
        }
    }
    bool playOn(const std::function<bool()>& reached, double gameSeconds) {
        const double until = _gameSeconds + gameSeconds;
        while (_gameSeconds < until && !reached() && !HasFailure()) {
            followTheBot();
            actOnce();
        }
        if (_bot) {
            _bot->detach();
            _bot.reset();
        }
        return reached();
    }
    void TearDown() override {
        if (_bot) _bot->detach();
        _bot.reset();
        NewcomerPlayer::TearDown();
    }

    // The server up again, on a new address that the data folder's online
    // settings name (as a device finds its server once it is back).
    void serverBackUp() {
        server.stop();
        std::string error;
        ASSERT_TRUE(server.start(gameserver::ServerOptions(), &error)) << error;
        const std::string url = OnlineSettings::get().gameServer;
        std::string host = url;
        if (!host.empty() && host.back() == '/') host.pop_back();
        std::ofstream out(dataFile(OnlineSettings::kFileName));
        out << "{\"gameServer\": \"" << url << "\", \"leaderboardServer\": \"" << host << "\", \"downloadServer\": \""
            << host << "\", \"analyticsLogFile\": \"analytics.jsonl\"}\n";
    }

    // The kiosk reached from the menu's play button, its jewel counter's
    // number as drawn there once the kiosk shows it (the lessons that hide it
    // played on as the hints lead); "" when it is not seen.
    std::string kioskJewels() {
        waitForMenu();
        if (!tapMenuButton(MainMenu::kPlayButton)) return "";
        const auto number = [this]() -> gx::Label* {
            CurrencyIndicator* counters = kiosk() ? kiosk()->getCurrencyIndicator() : nullptr;
            return counters ? counters->getNumber(CurrencyIndicator::Premium) : nullptr;
        };
        EXPECT_TRUE(playOn([&] { return number() && isShown(number()) && kiosk()->areButtonsEnabled(); }, 300))
            << where();
        if (!number() || !isShown(number())) return "";
        const std::string why = whyNotSeen(number());
        EXPECT_EQ(why, "") << "the jewel counter is not seen";
        return why.empty() ? number()->getString() : "";
    }

    std::unique_ptr<GameSceneBot> _bot;
    // The bot's level by its scene's object id (a new scene may take the
    // last one's memory).
    std::uint32_t _botScene = 0;
};

TEST_F(LevelEndAward, TheBaitLessonsJewelEarnedWithTheServerDownComesOnceAtALaterStart) {
    const ScopedLaunchSeed seed("20261217");
    server.stopServing();
    ASSERT_TRUE(launch());

    // The lessons, to the bait lesson's end screen: its bar fills toward the
    // diamond and earns it.
    ASSERT_TRUE(playOn(
        [this] { return gameScene() && GameState::getInstance()->currentLevel == 198 && endScreenShown(); }, 1500))
        << where();
    EXPECT_EQ(gameScene()->getEndingPopup()->getPlutoniumEarned(), 1);
    ASSERT_EQ(serverCalls("/account/tenAward"), 0);

    // The next start: the server is back, but its answer to the claim is
    // lost (the game gives up waiting for it).
    ASSERT_NO_FATAL_FAILURE(serverBackUp());
    server.holdReplies("account/tenAward");
    ASSERT_TRUE(restartProgram());
    ASSERT_TRUE(runUntil([this] { return server.heldReplies() > 0; }, 60)) << "no claim at the start";
    const auto claimFailed = [this] {
        for (const std::string& line : logLines())
            if (line.find("revce :error") != std::string::npos && line.find("account/tenAward") != std::string::npos)
                return true;
        return false;
    };
    ASSERT_TRUE(runUntil(claimFailed, 30)) << "the game never gave up on the lost answer";
    server.releaseReplies();
    runUntil([] { return false; }, 1);

    // The start after that claims it again; the server pays it no second
    // time. The new account holds the device's 10 jewels, and the award is 1.
    ASSERT_TRUE(restartProgram());
    ASSERT_TRUE(runUntil([this] { return serverCalls("/account/tenAward") >= 2; }, 60)) << "no second claim";
    runUntil([] { return false; }, 1);
    EXPECT_EQ(kioskJewels(), "11");

    // And it is given once: a start after that claims nothing more.
    ASSERT_TRUE(restartProgram());
    runUntil([] { return false; }, 3);
    EXPECT_EQ(kioskJewels(), "11");
    EXPECT_EQ(serverCalls("/account/tenAward"), 2);
}

} // namespace
} // namespace gx::test
