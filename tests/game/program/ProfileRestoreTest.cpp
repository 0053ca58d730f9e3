// A downloaded profile restored through the running program: the player
// confirms, the records and the Game Center progress come back, and every
// scene is rebuilt from the main menu with what the restore replaced read
// again.

#include <gtest/gtest.h>

#include "KioskPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/level/hud/LevelUpMissionItem.h"
#include "game/level/hud/LevelUpMissions.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/BuyButton.h"

#include "game/core/shell/Device.h"
#include "game/core/shell/QMNSUD.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/services/online/GameCenterHelper.h"
#include "game/services/online/QMStorageCloud.h"
#include "engine/platform/Screenshot.h"
#include "engine/ui/EditBox.h"
#include "support/game/ProgramFixture.h"

#include <ctime>
#include <string>

namespace gx::test {
namespace {

using RestoringPlayer = ProgramTest;

TEST_F(RestoringPlayer, AConfirmedRestoreBringsBackProgressAndReturnsToTheMenu) {
    ASSERT_TRUE(launch());
    ASSERT_TRUE(runUntil([this] { return mainMenu() != nullptr; }));
    auto data = GameData::getInstance();
    auto gameCenter = GameCenterHelper::getInstance();
    const uint32_t number = 1;
    const std::string saveKey = GameCenterHelper::saveKeyForAchievement(number);
    ASSERT_FALSE(saveKey.empty());
    ASSERT_NE(gameCenter->findAchievement(number), nullptr);

    // The profile as another device exported it: a higher level and some
    // Game Center progress (the export carries the local progress section).
    gx::ValueMap profile = data->exportProfile();
    ASSERT_EQ(profile.at("jfjdhn3gmpxc").asValueMap().count("jfjdhn3gmpxo"), 1u) << "the export asks Game Center";
    profile["dkkkvdnhgjtd"].asValueMap()["gndjeud5"] = gx::Value(30);
    profile["jfjdhn3gmpxc"].asValueMap()["jfjdhn3gmpxo"].asValueMap()[saveKey] = gx::Value(7);
    std::string packed;
    ASSERT_TRUE(qm::SaveLoadWrapper::packProfile(profile, packed));

    const int dialogsBefore = getOpenNativeDialogCount();
    EXPECT_FALSE(qm::SaveLoadWrapper::getDownloadFilesTOGame(packed));
    ASSERT_EQ(getOpenNativeDialogCount(), dialogsBefore + 1) << "the player is asked first";
    runFrames(2);
    ASSERT_TRUE(answerAlert("覆盖"));
    ASSERT_TRUE(runUntil([&] { return data->getPlayerLevel() == 30; }));
    EXPECT_EQ(gameCenter->findAchievement(number)->progress, 7);
    // The main menu is left for the loading scene and built anew.
    ASSERT_TRUE(runUntil([&] { return mainMenu() == nullptr; })) << "no scene change after the restore";
    ASSERT_TRUE(runUntil([&] { return mainMenu() != nullptr; }, 30));
}

// The game server has the first gift pack on sale for thirty days more.
class RestoringKioskPlayer : public KioskPlayer {
protected:
    std::string serverRules() const override {
        // The sale's end in the server's time, UTC+8.
        const std::time_t end = std::time(nullptr) + 30 * 24 * 3600 + 8 * 3600;
        std::tm parts{};
        gmtime_r(&end, &parts);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &parts);
        return std::string(R"({"gifts": [{"id": "gift0001", "rem_from_sale_ts": ")") + stamp + R"("}]})";
    }

    // The popups the menu greets with (the server's notice, the account),
    // each closed by its button.
    void closeMenuGreetings() {
        for (int popups = 0; popups < 4; ++popups) {
            PopupController* open = mainMenu()->getAnnouncementPopup();
            if (!open) open = mainMenu()->getProfilePopup();
            if (!open) break;
            ASSERT_TRUE(runUntil([open] { return open->hasAnimatedIn(); })) << "a popup of the menu did not open";
            for (const auto& button : open->getButtons())
                if (button->buttonId == PopupController::kCloseButtonId) tapNode(button->animatedNode.get());
            ASSERT_TRUE(runUntil([&] {
                return mainMenu()->getAnnouncementPopup() != open && mainMenu()->getProfilePopup() != open;
            })) << "a popup of the menu did not close";
            runSeconds(0.5);
        }
    }
};

// The titles the kiosk's mission board shows, one a row.
std::vector<std::string> boardTitles(KioskScene* kiosk) {
    std::vector<std::string> titles;
    LevelUpMissions* board = kiosk ? kiosk->getMissionBoard() : nullptr;
    if (!board) return titles;
    for (const auto& row : board->getRows())
        if (row && row->getTitleText()) titles.push_back(row->getTitleText()->getText());
    return titles;
}

// A level-2 player still to buy the jetpack restores the level-4 profile of
// the account (uploaded from another device, where the gift pack on sale was
// bought) when the hourly check offers it in the kiosk: back in the kiosk,
// without a restart, the mission board shows level 4's missions, the shop's
// menu no longer keeps every tile but the equipment's dark as the jetpack's
// mission had it, and the gift pack the profile bought is no longer offered.
TEST_F(RestoringKioskPlayer, TheKioskAndTheShopFollowTheRestoredProfileWithoutARestart) {
    KioskScene* kiosk = enterKioskAtLevel(2, [this] {
        // The account and its level-4 save, as the other device left them.
        bindAccount();
        auto data = GameData::getInstance();
        data->setPlayerLevel(4);
        QMNSUD::setInteger(QMNSUD::getInstance(), "gift0001", 1);
        ASSERT_EQ(waitForAnswer([](NetCallback done) { NetDataMgr::getInstance()->requestProfileUpload(done); }), 0)
            << serverText();
        data->setPlayerLevel(2);
        QMNSUD::setInteger(QMNSUD::getInstance(), "gift0001", 0);
        ASSERT_TRUE(QMNSUD::flush(QMNSUD::getInstance()));
        // The next start of this device asks the server with the session it
        // keeps which packs are on sale.
        ASSERT_TRUE(restartProgram());
        waitForMenu();
        closeMenuGreetings();
    });
    ASSERT_NE(kiosk, nullptr);
    ASSERT_EQ(GameData::getInstance()->getPlayerLevel(), 2);
    const std::string buyJetpack = TextManager::getInstance()->getText("TEXT_MISSIONS_TITLE_BUY_JETPACK");
    ASSERT_EQ(buyJetpack, "购买喷气背包");
    const std::vector<std::string> before = boardTitles(kiosk);
    ASSERT_NE(std::find(before.begin(), before.end(), buyJetpack), before.end()) << "level 2 asks for the jetpack";
    ASSERT_TRUE(kiosk->hasGiftButton()) << "this device never bought the gift pack on sale";

    // An hour of play later the check for a newer save opens the account.
    const int checks = serverCalls("/profile/lastTS");
    // Frames of a second each: the kiosk's own timers care for no finer step.
    for (int second = 0; second < 62 * 60 && GameData::getInstance()->getMiscData()->playMinutes < 62; ++second)
        runFrames(1, 1.0);
    ASSERT_TRUE(runUntil([&] { return serverCalls("/profile/lastTS") > checks; })) << "no hourly check";
    ASSERT_TRUE(runUntil([&] {
        auto* account = dynamic_cast<ProfilePopupBind*>(kiosk->getOpenPopup());
        return account && account->hasAnimatedIn();
    })) << "the account popup did not open";
    auto* account = dynamic_cast<ProfilePopupBind*>(kiosk->getOpenPopup());
    ASSERT_EQ(account->getView(), ProfilePopupBind::View::AccountPanel);
    ASSERT_NE(account->getDownloadButton(), nullptr);
    ASSERT_TRUE(tapNode(account->getDownloadButton().get()));
    ASSERT_TRUE(runUntil([] { return getOpenNativeDialogCount() == 1; })) << serverText();
    runSeconds(0.3);
    ASSERT_TRUE(answerAlert("覆盖"));
    ASSERT_TRUE(runUntil([] { return GameData::getInstance()->getPlayerLevel() == 4; }));
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<KioskScene*>(runningScene()) == nullptr; }, 30));
    waitForMenu();
    // The rebuilt menu greets with the server's notice and the account (the
    // save just taken): each closed by its button.
    closeMenuGreetings();
    // Play leads on to the map this time; its kiosk button to the kiosk.
    tapMenuButton(MainMenu::kPlayButton);
    ASSERT_TRUE(runUntil([this] { return dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 60))
        << "play did not lead to the map";
    runSeconds(1.5);
    auto* map = dynamic_cast<WorldMap*>(runningScene());
    if (TutorialLayer* talk = map->getTutorialLayer(); talk && talk->isConversationRunning()) {
        ASSERT_TRUE(tapThroughConversation(talk));
    }
    const auto toKiosk = map->findButton(1);
    ASSERT_NE(toKiosk, nullptr);
    ASSERT_TRUE(tapButton(toKiosk.get()));
    kiosk = waitForKiosk();
    ASSERT_NE(kiosk, nullptr);

    const std::vector<std::string> after = boardTitles(kiosk);
    EXPECT_FALSE(after.empty());
    EXPECT_EQ(std::find(after.begin(), after.end(), buyJetpack), after.end())
        << "the board still asks for the jetpack after the restore to level 4";
    EXPECT_EQ(kiosk->getMissionBoard()->getShownPlayerLevel(), 4);
    EXPECT_FALSE(kiosk->hasGiftButton()) << "the gift pack the restored profile bought is still offered";

    tapButton(kiosk->getShopButton());
    runSeconds(0.8);
    auto* shop = dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->getCurrentView(), ShopViews::Menu);
    for (int tile : {ShopScreen::kSqueezersMenuId, ShopScreen::kConsumablesMenuId, ShopScreen::kAccessoriesMenuId}) {
        auto button = shop->getButtonDataWithId(tile);
        ASSERT_NE(button, nullptr) << tile;
        EXPECT_FALSE(button->isDisabled()) << "the tile " << tile << " stays dark as in the jetpack's lesson";
    }
}

// A player whose account, bound to an address, holds a level-9 save comes to
// a new device (a new anonymous account, a level-2 game) and binds the same
// address: the account popup offers to switch to that account, titled as a
// switch and not as a failure. Switched, the save comes down and the player
// is asked whether it replaces the one on the device: while the question is
// open the panel's lines step aside from the middle of the window, where the
// question opens, and the panel does not yet say the save is downloaded. The
// player keeps the local game: the panel says so and the game stays at
// level 2.
class RestoringOnANewDevice : public PlayerTest {
protected:
    // A shown label of the running scene with these words, or null.
    TextContainer* shownLine(const std::string& words) const {
        return dynamic_cast<TextContainer*>(findNode([this, &words](Node* node) {
            auto* text = dynamic_cast<TextContainer*>(node);
            return text && text->getText() == words && isShown(text);
        }));
    }
    bool hasLine(const std::string& words) const {
        return findNode([&words](Node* node) {
                   auto* text = dynamic_cast<TextContainer*>(node);
                   return text && text->getText() == words;
               }) != nullptr;
    }
};

TEST_F(RestoringOnANewDevice, TheSwitchAsksBeforeTheSaveIsTakenAndKeepsThePanelClearOfTheQuestion) {
    // The account on the old device: bound, its level-9 save uploaded.
    launchWithSession();
    auto data = GameData::getInstance();
    bindAccount("keeper@example.com", "secret77");
    data->setPlayerLevel(9);
    ASSERT_EQ(waitForAnswer([](NetCallback done) { NetDataMgr::getInstance()->requestProfileUpload(done); }), 0)
        << serverText();
    // The new device: no account yet, a game at level 2.
    data->setPlayerLevel(2);
    auto cloud = QMStorageCloud::getInstance();
    cloud->userCloudStatus = 0;
    cloud->sessionToken.clear();
    cloud->accessToken.clear();
    cloud->mineuserid.clear();
    cloud->accountEmail.clear();
    cloud->lastUploadTs.clear();
    cloud->severUploadTs.clear();
    cloud->save();
    const int sessions = serverCalls("/newSession");
    ASSERT_TRUE(restartProgram());
    ASSERT_TRUE(runUntil([&] { return serverCalls("/newSession") > sessions && serverCalls("/account/new") > 1; }))
        << serverText();
    waitForMenu();

    // The account button of the settings: the bind form, filled and sent.
    ProfilePopupBind* account = openBindFormFromSettings();
    ASSERT_NE(account, nullptr);
    const std::vector<ui::EditBox*> fields = editBoxesTopToBottom();
    ASSERT_EQ(fields.size(), 3u);
    const char* typed[3] = {"keeper@example.com", "secret77", "secret77"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(tapNode(fields[i])) << i;
        runFrames(2);
        typeText(typed[i]);
        runFrames(2);
    }
    ASSERT_TRUE(tapNode(account->getActionButton().get()));
    ASSERT_TRUE(runUntil([account] { return account->getView() == ProfilePopupBind::View::BindFailed; }))
        << serverText();

    // The address is the player's own account: a switch, not a failure.
    ASSERT_NE(account->getTitleLabel(), nullptr);
    EXPECT_EQ(account->getTitleLabel()->getText(), "切换账号");
    EXPECT_EQ(shownLine("绑定失败"), nullptr) << "the restore is titled as a failed bind";
    EXPECT_NE(shownLine("点击更新将切换到该账号"), nullptr);

    const int dialogs = getOpenNativeDialogCount();
    ASSERT_TRUE(tapNode(account->getActionButton().get()));
    ASSERT_TRUE(runUntil([&] { return getOpenNativeDialogCount() > dialogs; })) << "the player was not asked";
    runSeconds(0.5);
    EXPECT_EQ(getLastNativeDialog().buttons, (std::vector<std::string>{"覆盖", "取消"}));
    // While the question is open: nothing is said to be downloaded, the
    // bound-to lines are away from the middle, and the panel's foot says
    // what is awaited.
    EXPECT_EQ(shownLine("存档下载完成"), nullptr) << "the save is said to be downloaded before the answer";
    EXPECT_TRUE(hasLine("您的账号已绑定到：")) << "the switched view lost its lines";
    EXPECT_EQ(shownLine("您的账号已绑定到："), nullptr) << "the bound-to line stays under the question";
    EXPECT_EQ(shownLine("keeper@example.com"), nullptr) << "the address stays under the question";
    TextContainer* waiting = shownLine("云端存档已下载，请确认是否覆盖本地存档");
    ASSERT_NE(waiting, nullptr) << "the panel does not say what it waits for";
    EXPECT_EQ(whyNotSeen(waiting), "");
    // It stands in the panel's lower part, below the middle of the window
    // where the question opens.
    EXPECT_LT(screenPointOf(waiting).y, director->getWinSize().height / 2 - 100);
    int width = 0, height = 0;
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("restore") + "switch_asks.png", width, height,
                                   readFrame(&width, &height)));

    // "取消": the local game stays, and the panel says so with its lines back.
    ASSERT_TRUE(answerAlert("取消"));
    ASSERT_TRUE(runUntil([&] { return shownLine("本地存档保持不变") != nullptr; })) << "the answer changed nothing";
    EXPECT_NE(shownLine("您的账号已绑定到："), nullptr);
    EXPECT_NE(shownLine("keeper@example.com"), nullptr);
    EXPECT_EQ(shownLine("存档下载完成"), nullptr);
    EXPECT_EQ(data->getPlayerLevel(), 2);
    EXPECT_TRUE(qm::SaveLoadWrapper::pendingProfile().empty()) << "the declined save is still kept";
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("restore") + "switch_kept.png", width, height,
                                   readFrame(&width, &height)));
}

} // namespace
} // namespace gx::test
