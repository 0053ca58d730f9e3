#pragma once

// Steps of the program-level tests that several of them take: the launch with
// its first exchange with the server, the menu ready for a finger, and a
// player whose account was bound in an earlier run.

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/scenes/shell/SettingsPopup.h"
#include "game/data/save/GameData.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/ui/widgets/ButtonData.h"
#include "support/game/ProgramFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <typeinfo>
#include <vector>
#include <string>
#include <sys/stat.h>

namespace gx::test {

// A folder `name` beside the generated resources, in the build folder, made
// if needed: where tests leave pictures for a person to look at.
inline std::string buildPictureFolder(const std::string& name) {
    const char* resources = std::getenv("GX_RESOURCES");
    std::string folder = resources && *resources ? std::string(resources) : std::string("/tmp/resources");
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    folder = folder.substr(0, folder.rfind('/') + 1) + name + "/";
    mkdir(folder.c_str(), 0755);
    return folder;
}

// The sprites under `node` (at any depth) that show the frame.
inline std::vector<const Sprite*> spritesShowing(const Node* node, const std::string& frame) {
    std::vector<const Sprite*> found;
    SpriteFrame* wanted = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    if (!node || !wanted) return found;
    std::vector<const Node*> open{node};
    while (!open.empty()) {
        const Node* n = open.back();
        open.pop_back();
        for (const Node* child : n->getChildren()) {
            if (auto* sprite = dynamic_cast<const Sprite*>(child); sprite && sprite->isFrameDisplayed(wanted))
                found.push_back(sprite);
            open.push_back(child);
        }
    }
    return found;
}

// Launches the game with the given random seed (as a developer replays a
// run), then gives back the one set before.
class ScopedLaunchSeed {
public:
    explicit ScopedLaunchSeed(const char* seed) {
        if (const char* before = std::getenv("GX_SEED")) _before = before;
        setenv("GX_SEED", seed, 1);
    }
    ~ScopedLaunchSeed() {
        if (_before)
            setenv("GX_SEED", _before->c_str(), 1);
        else
            unsetenv("GX_SEED");
    }
    ScopedLaunchSeed(const ScopedLaunchSeed&) = delete;
    ScopedLaunchSeed& operator=(const ScopedLaunchSeed&) = delete;

private:
    std::optional<std::string> _before;
};

class PlayerTest : public ProgramTest {
protected:
    // The program started and its start-up exchange done: a session, the
    // account record and the events. A returning player went through the
    // kiosk's first visit in an earlier run, so the title screen ends in the
    // menu (a new player is sent on towards the kiosk instead).
    void launchWithSession(bool returning = true) {
        ASSERT_TRUE(launch());
        if (returning) {
            GameData::getInstance()->addDoneFlag("jjdibdsf2");
            ASSERT_TRUE(GameData::getInstance()->saveDoneFlags());
        }
        ASSERT_TRUE(runUntil([this] {
            return serverCalls("/account/new") > 0 && serverCalls("/event/list") > 0 && serverCalls("/piece/info") > 0;
        })) << serverText();
        ASSERT_GE(QMStorageCloud::getInstance()->userCloudStatus, 1);
    }

    // The main menu shown and taking touches, with no scene switch under way
    // (a new player is sent to the kiosk instead).
    // The menu is up once its play button has slid onto the screen: a menu
    // built again (after a closed notice, say) slides it in anew.
    void waitForMenu() {
        ASSERT_TRUE(runUntil(
            [this] {
                MainMenu* menu = mainMenu();
                if (!menu || !menu->isMainMenuShown() || !menu->isMenuActive()) return false;
                const auto play = menu->getButtonWithId(MainMenu::kPlayButton);
                return play && play->getGraphics() &&
                       whyUntouchable(play->getGraphics().get(), buttonPoint(play.get())).empty();
            },
            60))
            << "no active main menu: " << (runningScene() ? typeid(*runningScene()).name() : "no scene") << " shown "
            << (mainMenu() && mainMenu()->isMainMenuShown()) << " active "
            << (mainMenu() && mainMenu()->isMenuActive());
        runSeconds(1.0);
    }

    // A returning player on the menu taps the settings wheel: its panel,
    // once open (null, with a failure, when it did not open).
    SettingsPopup* openSettingsFromMenu() {
        launchWithSession();
        waitForMenu();
        MainMenu* menu = mainMenu();
        if (!menu) {
            ADD_FAILURE() << "no menu";
            return nullptr;
        }
        tapMenuButton(MainMenu::kSettingsButton);
        runSeconds(0.5);
        EXPECT_TRUE(menu->isSettingsOpen());
        return menu->isSettingsOpen() ? menu->getSettingsPopup() : nullptr;
    }

    // On the menu, the settings wheel and then its account button: the bind
    // form, once it has come in (null, with a failure, when it did not).
    ProfilePopupBind* openBindFormFromSettings() {
        MainMenu* menu = mainMenu();
        if (!menu) {
            ADD_FAILURE() << "no menu";
            return nullptr;
        }
        tapMenuButton(MainMenu::kSettingsButton);
        runSeconds(0.3);
        if (!menu->isSettingsOpen()) {
            ADD_FAILURE() << "the settings did not open";
            return nullptr;
        }
        tapMenuButton(MainMenu::kAccountButton);
        if (!runUntil([menu] { return menu->getProfilePopup() && menu->getProfilePopup()->hasAnimatedIn(); })) {
            ADD_FAILURE() << "the account popup did not come in";
            return nullptr;
        }
        auto* account = dynamic_cast<ProfilePopupBind*>(menu->getProfilePopup());
        if (!account || account->getView() != ProfilePopupBind::View::BindForm) {
            ADD_FAILURE() << "the account popup is not the bind form";
            return nullptr;
        }
        return account;
    }

    // An account bound to an e-mail address, as the account popup binds it.
    void bindAccount(const std::string& email = "player@example.com", const std::string& password = "secret77") {
        bool answered = false;
        int type = -1;
        NetDataMgr::getInstance()->requestBind(
            email, password,
            [&answered, &type](const ErrorNetMsg& message) {
                answered = true;
                type = message.type;
            },
            true);
        ASSERT_TRUE(runUntil([&answered] { return answered; })) << serverText();
        ASSERT_EQ(type, 0) << serverText();
        ASSERT_EQ(QMStorageCloud::getInstance()->userCloudStatus, 2);
    }

    // Waits for the callback of a request the test makes as the outside world
    // or an earlier run did; its result type (0 success, -1 no answer).
    int waitForAnswer(const std::function<void(NetCallback)>& request) {
        bool answered = false;
        int type = -1;
        request([&answered, &type](const ErrorNetMsg& message) {
            answered = true;
            type = message.type;
        });
        EXPECT_TRUE(runUntil([&answered] { return answered; }));
        return type;
    }

    std::string serverText() const {
        std::string text;
        for (const std::string& line : serverLog()) text += line + "\n";
        return text;
    }
};

} // namespace gx::test
