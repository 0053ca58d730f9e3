// A player without a network plays on undisturbed: a start at the menu
// shows no word of the network. The account button opens the bind form
// alone (no network box over its fields); the player hears of the network
// when the bind itself, which needs the server, cannot go out.

#include "ProgramTestSupport.h"
#include "WindowSizes.h"

#include "engine/platform/Screenshot.h"
#include "engine/text/Label.h"
#include "engine/ui/EditBox.h"
#include "game/core/shell/TextContainer.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/scenes/popups/PopupNotEnoughResources.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineSettings.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/PopupController.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <fstream>
#include <vector>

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

    // A tip with the text over the running scene.
    bool tipShown(const std::string& text) const {
        return findNode([&text](Node* node) {
                   auto* label = dynamic_cast<TextContainer*>(node);
                   return label && label->isVisible() && label->getText() == text;
               }) != nullptr;
    }

    // A picture of the screen for a person to look at.
    void picture(const std::string& name) {
        int width = 0, height = 0;
        runFrames(1);
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("offline_start") + name + ".png", width, height, rgba));
    }
};

TEST_F(OfflineStart, TheMenuSaysNothingOfTheNetworkTheBindFormSaysItWhenBinding) {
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
        ASSERT_TRUE(runUntil([menu] { return menu->getProfilePopup() && menu->getProfilePopup()->hasAnimatedIn(); }))
            << "the account button opened nothing";
        auto* account = dynamic_cast<ProfilePopupBind*>(menu->getProfilePopup());
        ASSERT_NE(account, nullptr);
        EXPECT_EQ(account->getView(), ProfilePopupBind::View::BindForm);
        runSeconds(0.5);
        EXPECT_EQ(networkDialogs(), 0) << "a network box opened over the bind form";
        picture("offline_bind_form_" + std::to_string(round));

        if (round == 0) {
            // Filled in and sent: the bind cannot go out, and says why.
            const std::vector<ui::EditBox*> fields = editBoxesTopToBottom();
            ASSERT_EQ(fields.size(), 3u);
            const char* typed[3] = {"player@example.com", "secret77", "secret77"};
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(tapNode(fields[i]));
                runFrames(2);
                typeText(typed[i]);
                keyDown(SDLK_RETURN);
                runFrames(2);
                keyUp(SDLK_RETURN);
                runFrames(1);
            }
            ASSERT_NE(account->getActionButton(), nullptr);
            ASSERT_TRUE(tapNode(account->getActionButton().get()));
            EXPECT_TRUE(runGameUntil([this] { return tipShown(NetDataMgr::kNoNetworkText); }, 1))
                << "the bind failed without a word";
            EXPECT_EQ(account->getView(), ProfilePopupBind::View::BindForm);
            EXPECT_EQ(networkDialogs(), 0);
            runSeconds(2.5);
        }

        if (const auto close = account->getButtonDataWithId(PopupController::kCloseButtonId)) tapButton(close.get());
        ASSERT_TRUE(runUntil([menu] { return menu->getProfilePopup() == nullptr; }));
        runSeconds(0.2);
        if (menu->isSettingsOpen()) tapMenuButton(MainMenu::kSettingsClose);
        runSeconds(0.3);
    }
    EXPECT_EQ(networkDialogs(), 0);
}

// A returning player at level 5 without a network enters the kiosk: no store
// offer greets them (there is nothing to buy offline, and a blank panel with
// a buy button stood in the way), and the activities button says plainly
// that the events need the network instead of claiming they are syncing.
TEST_F(OfflineStart, TheKioskOffersNothingOfflineAndItsActivitiesSayTheyNeedTheNetwork) {
    playOffline();
    ASSERT_TRUE(launch());
    auto data = GameData::getInstance();
    data->setPlayerLevel(5);
    for (int i = 0; i <= 8; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
    ASSERT_TRUE(data->saveDoneFlags());
    runSeconds(2);
    ASSERT_TRUE(restartProgram());
    waitForMenu();
    tapMenuButton(MainMenu::kPlayButton);
    ASSERT_TRUE(runUntil([this] { return dynamic_cast<KioskScene*>(runningScene()) != nullptr; }, 60));
    auto* kiosk = dynamic_cast<KioskScene*>(runningScene());
    runSeconds(2);
    EXPECT_EQ(kiosk->getOpenPopup(), nullptr) << "a popup greets the offline visit";
    EXPECT_EQ(findNode([](Node* node) { return dynamic_cast<PopupNotEnoughResources*>(node) != nullptr; }), nullptr)
        << "a store offer opened without a network";

    ASSERT_TRUE(tapButton(kiosk->buttonWithId(KioskScene::kActivitiesButtonId)));
    EXPECT_TRUE(runGameUntil([this] { return tipShown("活动需要联网，请连接网络后再试"); }, 1))
        << "the activities button does not say the events need the network";
    EXPECT_FALSE(tipShown("活动数据同步中，请稍后再试！")) << "nothing is syncing offline";
    picture("offline_kiosk_activities");
    EXPECT_EQ(kiosk->getOpenPopup(), nullptr);
}

// The tip that says why the bind could not go out rises clear of the form's
// fields over all the time it shows, on the screen, in a window of either
// size: it reads as a passing note over the form, not as a line of it. So
// does the form's own refusal of an address that is not one.
class OfflineBindTip : public OfflineStart, public testing::WithParamInterface<WindowSize> {};

TEST_P(OfflineBindTip, RisesClearOfTheFormsFields) {
    playOffline();
    setLaunchSize(GetParam().width, GetParam().height);
    ASSERT_TRUE(launch());
    GameData::getInstance()->addDoneFlag("jjdibdsf2");
    ASSERT_TRUE(GameData::getInstance()->saveDoneFlags());
    runSeconds(2);
    ASSERT_TRUE(restartProgram());
    waitForMenu();
    runSeconds(1);
    ProfilePopupBind* account = openBindFormFromSettings();
    ASSERT_NE(account, nullptr);
    runSeconds(0.5);
    const std::vector<ui::EditBox*> fields = editBoxesTopToBottom();
    ASSERT_EQ(fields.size(), 3u);
    const Size screen = director->getWinSize();
    const std::string size = sizeName(testing::TestParamInfo<WindowSize>(GetParam(), 0));

    const struct {
        const char* what;
        const char* typed[3];
        std::string tip;
    } cases[] = {
        {"an address that is none", {"player", "", ""}, "请输入正确的邮箱格式"},
        {"a bind with no network", {"@example.com", "secret77", "secret77"}, NetDataMgr::kNoNetworkText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 3; ++i) {
            if (*c.typed[i] == '\0') continue;
            ASSERT_TRUE(tapNode(fields[i]));
            runFrames(2);
            typeText(c.typed[i]);
            keyDown(SDLK_RETURN);
            runFrames(2);
            keyUp(SDLK_RETURN);
            runFrames(1);
        }
        ASSERT_TRUE(tapNode(account->getActionButton().get()));
        const auto tipNode = [this, &c]() -> TextContainer* {
            return dynamic_cast<TextContainer*>(findNode([&c](Node* node) {
                auto* label = dynamic_cast<TextContainer*>(node);
                return label && label->isVisible() && label->getText() == c.tip;
            }));
        };
        ASSERT_TRUE(runGameUntil([&] { return tipNode() != nullptr; }, 1)) << "no tip";
        picture("bind_tip_" + size + "_" + std::to_string(&c - cases));
        // Over the two seconds it shows, as it rises and fades.
        int looked = 0;
        for (TextContainer* tip = tipNode(); tip && tip->getLabel(); tip = tipNode()) {
            ++looked;
            const Rect tipBox = screenBox(tip, tip->getLabel()->getBoundingBox());
            EXPECT_TRUE(Rect(0, 0, screen.width, screen.height).containsPoint(Vec2(tipBox.getMidX(), tipBox.getMaxY())))
                << "the tip leaves the screen at its top, " << tipBox.getMaxY();
            for (ui::EditBox* field : fields) {
                const Rect fieldBox = screenBox(field, Rect(Vec2::ZERO, field->getContentSize()));
                EXPECT_FALSE(tipBox.intersectsRect(fieldBox))
                    << "the tip (" << tipBox.origin.x << ", " << tipBox.origin.y << ", " << tipBox.size.width << " x "
                    << tipBox.size.height << ") lies over the field at (" << fieldBox.origin.x << ", "
                    << fieldBox.origin.y << ", " << fieldBox.size.width << " x " << fieldBox.size.height << ")";
            }
            runSeconds(0.25);
        }
        EXPECT_GE(looked, 6) << "the tip shows for two seconds";
        EXPECT_EQ(account->getView(), ProfilePopupBind::View::BindForm);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, OfflineBindTip, testing::ValuesIn(kSizes), sizeName);

} // namespace
} // namespace gx::test
