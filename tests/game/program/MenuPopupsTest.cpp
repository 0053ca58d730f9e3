// The main menu's online popups as a player meets them: the server's notice
// opens over the menu with its text readable inside its box, the account
// popup opens from the settings panel, and both close by their buttons and
// give the menu back.

#include <gtest/gtest.h>

#include "game/data/scenes/SceneChanger.h"
#include "game/data/save/GameData.h"

#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/ui/popups/Popupannouncement.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/MaskedContainer.h"
#include "game/ui/widgets/PopupController.h"
#include "game/ui/widgets/RichTextKX.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "engine/platform/Screenshot.h"
#include "engine/text/Label.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/EditBoxImpl.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/ui/widgets/BuyButton.h"
#include "CatchButtonLooks.h"
#include "ProgramTestSupport.h"
#include "support/TempFolder.h"
#include "support/game/ProgramFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class MenuPopups : public ProgramTest {
protected:
    // Serves the game from a server whose rules carry this notice.
    void serveNotice(const std::string& text) {
        server.stop();
        const std::string rules = dataFile("rules.json");
        {
            std::ofstream out(rules);
            out << "{\"notice\": \"" << text << "\"}\n";
        }
        gameserver::ServerOptions options;
        options.rulesFile = rules;
        std::string error;
        ASSERT_TRUE(server.start(options, &error)) << error;
        const std::string url = OnlineSettings::get().gameServer;
        std::string host = url;
        if (!host.empty() && host.back() == '/') host.pop_back();
        std::ofstream out(dataFile(OnlineSettings::kFileName));
        out << "{\"gameServer\": \"" << url << "\", \"leaderboardServer\": \"" << host << "\", \"downloadServer\": \""
            << host << "\", \"analyticsLogFile\": \"analytics.jsonl\"}\n";
    }

    // Launches a returning player (one who saw the kiosk's first visit) and
    // plays past the splash, until the menu stands with the server's notice
    // open over it.
    PopupController* menuWithNotice() {
        MainMenu* menu = menuAfterTheSession();
        if (!menu) return nullptr;
        EXPECT_TRUE(runUntil([menu] {
            PopupController* notice = menu->getAnnouncementPopup();
            return notice && notice->hasAnimatedIn();
        })) << "the notice did not open";
        return menu->getAnnouncementPopup();
    }

    // The same player's menu once it has asked for the server's notice and
    // had the answer (and a second more for a notice to open).
    MainMenu* menuAfterTheSession() {
        EXPECT_TRUE(launch());
        GameData::getInstance()->addDoneFlag("jjdibdsf2");
        EXPECT_TRUE(GameData::getInstance()->saveDoneFlags());
        for (int i = 0; i < 600; ++i) {
            MainMenu* menu = mainMenu();
            if (menu && menu->isMainMenuShown() && !menu->getSplashContainer()) break;
            runFrames(1, 0.1);
        }
        // Back to the menu once the session stands, as from the kiosk or the
        // map: a menu built with a session asks for the notice.
        EXPECT_TRUE(runUntil([this] { return serverCalls("/account/new") > 0; }));
        const int asked = serverCalls("/notice/fetch");
        SceneChanger::getInstance()->changeScene(1);
        runUntil([this] {
            MainMenu* shown = mainMenu();
            return shown && shown->isMainMenuShown() && !shown->getSplashContainer();
        });
        MainMenu* menu = mainMenu();
        EXPECT_NE(menu, nullptr) << "no menu after the first minute";
        if (!menu) return nullptr;
        EXPECT_TRUE(runUntil([this, asked] { return serverCalls("/notice/fetch") > asked; }))
            << "the menu never asked for the notice";
        // The answer's turn: a notice opens within this second of real time.
        runUntil([menu] { return menu->getAnnouncementPopup() != nullptr; }, 1.5);
        return menu;
    }

    // The close button of a popup, as drawn.
    static Node* closeButtonOf(PopupController* popup) {
        for (const auto& button : popup->getButtons())
            if (button->buttonId == PopupController::kCloseButtonId) return button->animatedNode.get();
        ADD_FAILURE() << "no close button";
        return nullptr;
    }

    // The rows of the screen rectangle (design points) that hold a bright
    // pixel, grouped into bands of neighbouring rows: one band per line of
    // white text on the dark box.
    int brightBands(const Rect& area) {
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        EXPECT_FALSE(rgba.empty());
        if (rgba.empty()) return 0;
        const GLView* glView = director->getOpenGLView();
        auto toPixel = [&](const Vec2& point) {
            const Vec2 ui = director->convertToUI(point);
            return Vec2(ui.x * glView->getScaleX() + glView->getViewPortRect().origin.x,
                        ui.y * glView->getScaleY() + glView->getViewPortRect().origin.y);
        };
        // convertToUI turns y downwards: the top left corner gives the first row.
        const Vec2 from = toPixel(Vec2(area.getMinX(), area.getMaxY()));
        const Vec2 to = toPixel(Vec2(area.getMaxX(), area.getMinY()));
        const int x0 = std::max(0, static_cast<int>(from.x) + 1), x1 = std::min(width, static_cast<int>(to.x) - 1);
        const int y0 = std::max(0, static_cast<int>(from.y) + 1), y1 = std::min(height, static_cast<int>(to.y) - 1);
        // A band as tall as a line of text: the thin light rim of the panel
        // drawn across the box's edge is not a line.
        const int lineRows = std::max(4, static_cast<int>(8 * glView->getScaleY()));
        int bands = 0, run = 0;
        for (int y = y0; y <= y1; ++y) {
            bool bright = false;
            for (int x = x0; x < x1 && y < y1 && !bright; ++x) {
                const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                // White, not the pale yellow of the close button's glow.
                const int low = std::min({p[0], p[1], p[2]}), high = std::max({p[0], p[1], p[2]});
                bright = low > 180 && high - low < 24;
            }
            if (bright) {
                ++run;
            } else {
                if (run >= lineRows) ++bands;
                run = 0;
            }
        }
        return bands;
    }
};

TEST_F(MenuPopups, TheServersNoticeShowsItsThreeLinesInsideItsBoxAndClosesByItsButton) {
    serveNotice("NOTICE LINE ONE\\nNOTICE LINE TWO\\nNOTICE LINE THREE");
    PopupController* notice = menuWithNotice();
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(dynamic_cast<Popupannouncement*>(notice), nullptr);
    EXPECT_FLOAT_EQ(notice->getFrame()->getScale(), notice->getUIScaleValue()) << "opened by the popup base";
    EXPECT_FALSE(mainMenu()->isMenuActive());

    // The text box: the clip box of the text, which must lie on the screen.
    ASSERT_EQ(notice->getMaskedContainers().size(), 1u);
    const Rect box = notice->getMaskedContainers()[0]->worldRect;
    const Size screen = director->getWinSize();
    ASSERT_TRUE(Rect(0, 0, screen.width, screen.height).containsPoint(box.origin))
        << box.origin.x << "," << box.origin.y;
    runFrames(1);
    EXPECT_EQ(brightBands(box), 3) << "the three lines of the notice, read back from the screen";

    // Its close button closes it; the menu takes touches again.
    tapNode(closeButtonOf(notice));
    ASSERT_TRUE(runUntil([this] { return mainMenu()->getAnnouncementPopup() == nullptr; }));
    runSeconds(0.2);
    EXPECT_TRUE(mainMenu()->isMenuActive());
    EXPECT_EQ(findNode([](Node* node) { return dynamic_cast<Popupannouncement*>(node) != nullptr; }), nullptr)
        << "the popup has left the scene";
    tapMenuButton(MainMenu::kSettingsButton);
    EXPECT_TRUE(mainMenu()->isSettingsOpen()) << "the menu answers touches again";
}

// A server with nothing to announce (an empty text, as the server has by
// default) opens no notice board at the start: the menu stands free and
// takes a finger.
TEST_F(MenuPopups, AServerWithNothingToAnnounceOpensNoBoard) {
    serveNotice("");
    MainMenu* menu = menuAfterTheSession();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getAnnouncementPopup(), nullptr) << "an empty notice board opened";
    EXPECT_EQ(findNode([](Node* node) { return dynamic_cast<Popupannouncement*>(node) != nullptr; }), nullptr);
    EXPECT_TRUE(menu->isMenuActive());
    tapMenuButton(MainMenu::kSettingsButton);
    runSeconds(0.3);
    EXPECT_TRUE(menu->isSettingsOpen()) << "the menu does not answer a finger";
}

// The server's notice, when it has one, is closed first.
TEST_F(MenuPopups, TheAccountPopupOpensFromTheSettingsAndClosesByItsButton) {
    serveNotice("NOTICE LINE ONE");
    PopupController* notice = menuWithNotice();
    ASSERT_NE(notice, nullptr);
    tapNode(closeButtonOf(notice));
    ASSERT_TRUE(runUntil([this] { return mainMenu()->getAnnouncementPopup() == nullptr; }));
    runSeconds(0.2);
    MainMenu* menu = mainMenu();

    for (int round = 0; round < 2; ++round) {
        tapMenuButton(MainMenu::kSettingsButton);
        runSeconds(0.3);
        ASSERT_TRUE(menu->isSettingsOpen()) << round;
        // A signed-in account that is not bound: the popup opens at once.
        tapMenuButton(MainMenu::kAccountButton);
        ASSERT_TRUE(runUntil([menu] { return menu->getProfilePopup() && menu->getProfilePopup()->hasAnimatedIn(); }))
            << round;
        PopupController* account = menu->getProfilePopup();
        ASSERT_NE(dynamic_cast<ProfilePopupBind*>(account), nullptr);
        EXPECT_EQ(account->getParent(), menu);
        EXPECT_FLOAT_EQ(account->getFrame()->getScale(), account->getUIScaleValue()) << "opened by the popup base";
        EXPECT_FALSE(menu->isMenuActive());

        tapNode(closeButtonOf(account));
        ASSERT_TRUE(runUntil([menu] { return menu->getProfilePopup() == nullptr; })) << "the close button did nothing";
        runSeconds(0.2);
        EXPECT_TRUE(menu->isMenuActive()) << round;
        // The panel's close icon answers again.
        tapMenuButton(MainMenu::kSettingsClose);
        runSeconds(0.3);
        EXPECT_FALSE(menu->isSettingsOpen()) << round;
    }
}

class BindForm : public MenuPopups {
protected:
    // The menu of a server with nothing to announce, the settings panel
    // opened and its account button pressed by a player with a session and
    // no bound account: the account popup shows its bind form over the
    // panel. A picture of it goes to the build folder.
    ProfilePopupBind* openFromTheSettings() {
        MainMenu* menu = menuAfterTheSession();
        if (!menu) return nullptr;
        EXPECT_EQ(menu->getAnnouncementPopup(), nullptr);
        runSeconds(0.2);
        tapMenuButton(MainMenu::kSettingsButton);
        runSeconds(0.3);
        EXPECT_TRUE(menu->isSettingsOpen());
        tapMenuButton(MainMenu::kAccountButton);
        EXPECT_TRUE(runUntil([menu] { return menu->getProfilePopup() && menu->getProfilePopup()->hasAnimatedIn(); }));
        auto* account = dynamic_cast<ProfilePopupBind*>(menu->getProfilePopup());
        EXPECT_NE(account, nullptr);
        if (!account) return nullptr;
        EXPECT_EQ(account->getView(), ProfilePopupBind::View::BindForm);
        runSeconds(0.3);
        int width = 0, height = 0;
        runFrames(1);
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        const std::string path = buildPictureFolder("menu_popups") + "bind_form.png";
        EXPECT_TRUE(writeScreenshotPNG(path, width, height, rgba)) << path;
        return account;
    }

    // The form's three input fields.
    std::vector<ui::EditBox*> fields() const {
        std::vector<ui::EditBox*> found;
        findNode([&found](Node* node) {
            if (auto* box = dynamic_cast<ui::EditBox*>(node)) found.push_back(box);
            return false;
        });
        return found;
    }
};

// The account popup opened from the settings panel stands alone on the
// screen: no edge of the panel it came from shows round its frame while it
// is open, and closing it brings the panel back to the player.
TEST_F(BindForm, ItsFrameStandsAloneOverTheSettingsPanelItOpenedFrom) {
    ProfilePopupBind* account = openFromTheSettings();
    ASSERT_NE(account, nullptr);
    MainMenu* menu = mainMenu();
    ASSERT_NE(menu, nullptr);
    Node* settings = menu->getSettingsPopup();
    ASSERT_NE(settings, nullptr);
    const auto play = menu->getButtonWithId(MainMenu::kPlayButton);
    ASSERT_TRUE(play && play->getGraphics());
    ASSERT_NE(account->getFrame(), nullptr);
    const Rect frame = drawnBox(account->getFrame().get());
    ASSERT_GT(frame.size.width, 0);
    // Each panel or boxed button under it is out of sight or wholly under it.
    for (const auto& [what, node] : {std::pair<const char*, Node*>{"the settings panel", settings},
                                     std::pair<const char*, Node*>{"the play button", play->getGraphics().get()}}) {
        if (!isShown(node)) continue;
        const Rect panel = drawnBox(node);
        EXPECT_TRUE(frame.containsPoint(panel.origin) && frame.containsPoint(Vec2(panel.getMaxX(), panel.getMaxY())))
            << what << " (" << panel.origin.x << ", " << panel.origin.y << ", " << panel.size.width << " x "
            << panel.size.height << ") shows round the account popup's frame (" << frame.origin.x << ", "
            << frame.origin.y << ", " << frame.size.width << " x " << frame.size.height << ")";
    }
    ASSERT_TRUE(tapNode(closeButtonOf(account)));
    ASSERT_TRUE(runUntil([menu] { return menu->getProfilePopup() == nullptr; }, 5))
        << "the close button closed nothing";
    runSeconds(0.3);
    EXPECT_TRUE(menu->isSettingsOpen());
    EXPECT_EQ(whyNotSeen(settings), "") << "the settings panel is back";
    EXPECT_TRUE(isShown(play->getGraphics().get())) << "the play button is back";
}

// The account popup's bind form: its hint, wrapped below the three input
// fields, covers none of them on the screen.
TEST_F(BindForm, ItsHintLeavesItsInputFieldsUncovered) {
    ProfilePopupBind* account = openFromTheSettings();
    ASSERT_NE(account, nullptr);
    const std::string hintText = TextManager::getInstance()->getText("TEXT_SETTINGS_ACCOUNT_BIND_ILLUSTRATION_2");
    auto* hint = dynamic_cast<TextContainer*>(findNode([&hintText](Node* node) {
        auto* text = dynamic_cast<TextContainer*>(node);
        return text && text->getText() == hintText;
    }));
    ASSERT_NE(hint, nullptr) << "no hint on the bind form";
    ASSERT_NE(hint->getLabel(), nullptr);
    const Rect hintBox = screenBox(hint, hint->getLabel()->getBoundingBox());
    EXPECT_GT(hintBox.size.height, 10) << "the hint has text";
    const std::vector<ui::EditBox*> shownFields = fields();
    ASSERT_EQ(shownFields.size(), 3u) << "the e-mail, password and confirmation fields";
    for (ui::EditBox* field : shownFields) {
        const Rect fieldBox = screenBox(field, Rect(Vec2::ZERO, field->getContentSize()));
        EXPECT_FALSE(hintBox.intersectsRect(fieldBox))
            << "the hint (" << hintBox.origin.x << ", " << hintBox.origin.y << ", " << hintBox.size.width << " x "
            << hintBox.size.height << ") covers the field at (" << fieldBox.origin.x << ", " << fieldBox.origin.y
            << ", " << fieldBox.size.width << " x " << fieldBox.size.height << ")";
    }
    // Nor the bind button below it.
    ASSERT_NE(account->getActionButton(), nullptr);
    const Rect button = screenBox(account->getActionButton().get(), Rect(-76, -36, 152, 73));
    EXPECT_FALSE(hintBox.intersectsRect(button)) << "the hint covers the bind button";
}

// A player fills the three fields one after the other and taps the bind
// button while the caret still stands in the confirmation field: the form
// takes each field as it reads on the screen, so the two equal passwords
// bind the account (no word that they differ).
TEST_F(BindForm, TheBindButtonTakesTheFieldsAsTheyReadWhileTheLastIsStillEdited) {
    ProfilePopupBind* account = openFromTheSettings();
    ASSERT_NE(account, nullptr);
    const std::vector<ui::EditBox*> shownFields = editBoxesTopToBottom();
    ASSERT_EQ(shownFields.size(), 3u);
    const char* typed[3] = {"player@example.com", "secret77", "secret77"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(tapNode(shownFields[i])) << i;
        runFrames(2);
        ASSERT_TRUE(shownFields[i]->getImpl()->isEditing()) << "the field " << i << " took no caret";
        typeText(typed[i]);
        runFrames(2);
        EXPECT_EQ(std::string(shownFields[i]->getText()), typed[i]) << i;
    }
    ASSERT_TRUE(shownFields[2]->getImpl()->isEditing()) << "the confirmation is still being edited";
    int width = 0, height = 0;
    runFrames(1);
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("menu_popups") + "bind_form_filled.png", width, height,
                                   readFrame(&width, &height)));

    const auto differ = [this] {
        return findNode([](Node* node) {
                   auto* text = dynamic_cast<TextContainer*>(node);
                   return text && text->isVisible() && text->getText() == "两次输入的密码不一致";
               }) != nullptr;
    };
    const int binds = serverCalls("/bind");
    ASSERT_NE(account->getActionButton(), nullptr);
    ASSERT_TRUE(tapNode(account->getActionButton().get()));
    runFrames(2);
    EXPECT_FALSE(differ()) << "the form said the equal passwords differ";
    EXPECT_TRUE(runUntil([&] { return account->getView() == ProfilePopupBind::View::BindSuccess; }))
        << "the account was not bound";
    EXPECT_GT(serverCalls("/bind"), binds);
    EXPECT_EQ(QMStorageCloud::getInstance()->userCloudStatus, 2);
    runFrames(1);
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("menu_popups") + "bind_form_bound.png", width, height,
                                   readFrame(&width, &height)));
}

// A player binds the account through the form: the success view first asks
// to keep the game open while the save is synchronised, then says the save
// is uploaded. Once it says so, the request to keep the game open has gone:
// the two do not show together.
TEST_F(BindForm, ItsSuccessViewDropsTheKeepOpenLinesOnceTheSaveIsUploaded) {
    ProfilePopupBind* account = openFromTheSettings();
    ASSERT_NE(account, nullptr);
    const std::vector<ui::EditBox*> shownFields = editBoxesTopToBottom();
    ASSERT_EQ(shownFields.size(), 3u);
    const char* typed[3] = {"keeper@example.com", "secret77", "secret77"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(tapNode(shownFields[i])) << i;
        runFrames(2);
        typeText(typed[i]);
        runFrames(2);
    }
    ASSERT_TRUE(tapNode(account->getActionButton().get()));
    const auto shownLine = [this](const std::string& words) {
        return findNode([this, &words](Node* node) {
                   auto* text = dynamic_cast<TextContainer*>(node);
                   return text && text->getText() == words && isShown(text);
               }) != nullptr;
    };
    ASSERT_TRUE(runUntil([&] { return shownLine("存档上传完成"); })) << "the save was never said to be uploaded";
    runSeconds(0.5);
    int width = 0, height = 0;
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("menu_popups") + "bind_uploaded.png", width, height,
                                   readFrame(&width, &height)));
    EXPECT_TRUE(shownLine("存档上传完成"));
    EXPECT_FALSE(shownLine("请勿关闭游戏")) << "it still asks to keep the game open";
    EXPECT_FALSE(shownLine("存档正在同步中")) << "it still says the save is being synchronised";
}

// A player types an address of twenty-five characters into the e-mail
// field: it shows whole inside the field, while the caret stands in it and
// once the player has moved on to the password, not cut at the field's
// right edge.
TEST_F(BindForm, ItsEmailFieldShowsAWholeAddress) {
    ProfilePopupBind* account = openFromTheSettings();
    ASSERT_NE(account, nullptr);
    const std::vector<ui::EditBox*> shownFields = editBoxesTopToBottom();
    ASSERT_EQ(shownFields.size(), 3u);
    ui::EditBox* email = shownFields[0];
    auto* impl = dynamic_cast<ui::EditBoxImplCommon*>(email->getImpl());
    ASSERT_NE(impl, nullptr);
    const std::string address = "zombie.hunter@example.com";
    ASSERT_TRUE(tapNode(email));
    runFrames(2);
    typeText(address);
    runFrames(2);
    const Rect field = screenBox(email, Rect(Vec2::ZERO, email->getContentSize()));
    for (const char* moment : {"while typed", "after"}) {
        SCOPED_TRACE(moment);
        Label* text = impl->getTextLabel();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), address);
        // The letters as drawn: the label's box, and where they change the
        // screen (the box of a cut label ends at the field's edge with them).
        const Rect box = screenBox(text, Rect(Vec2::ZERO, text->getContentSize()));
        EXPECT_LE(box.getMaxX(), field.getMaxX() - 2)
            << "the address " << describeBox(box) << " runs to the field's edge " << describeBox(field);
        const Rect ink = inkBox(text);
        const Rect fieldPixels = viewRect(field);
        EXPECT_GT(ink.size.width, 0);
        EXPECT_LT(ink.getMaxX(), fieldPixels.getMaxX() - 4)
            << "the letters reach the field's edge: " << describeBox(ink) << " in " << describeBox(fieldPixels);
        // The player moves on to the password.
        ASSERT_TRUE(tapNode(shownFields[1]));
        runFrames(2);
    }
    int width = 0, height = 0;
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("menu_popups") + "bind_form_long_address.png", width, height,
                                   readFrame(&width, &height)));
}

// The form as a person sees it over the settings panel: each input field a
// clean box, one even colour along its top and bottom inside, set off from
// the popup around it; and the popup's own box hides the panel behind it,
// showing its dark fill (54, 54, 54) wherever nothing of the form is drawn.
TEST_F(BindForm, ItsFieldsAreCleanBoxesOnAPopupThatHidesThePanelBehind) {
    ProfilePopupBind* account = openFromTheSettings();
    ASSERT_NE(account, nullptr);
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = readFrame(&width, &height);
    ASSERT_FALSE(rgba.empty());
    const auto pixel = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; };
    const auto spread = [](const unsigned char* a, const unsigned char* b) {
        return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
    };
    const unsigned char fill[3] = {54, 54, 54};

    const std::vector<ui::EditBox*> shownFields = fields();
    ASSERT_EQ(shownFields.size(), 3u);
    for (ui::EditBox* field : shownFields) {
        const Rect box = viewRect(screenBox(field, Rect(Vec2::ZERO, field->getContentSize())));
        SCOPED_TRACE(testing::Message() << "the field at " << box.origin.x << "," << box.origin.y << " "
                                        << box.size.width << " x " << box.size.height << " pixels");
        // Above and below its placeholder, inside its rim and clear of its
        // rounded ends.
        for (float down : {0.12f, 0.88f}) {
            const int y = static_cast<int>(box.origin.y + box.size.height * down);
            const int x0 = static_cast<int>(box.origin.x + box.size.width * 0.1f);
            const int x1 = static_cast<int>(box.origin.x + box.size.width * 0.9f);
            ASSERT_TRUE(y >= 0 && y < height && x0 >= 0 && x1 < width);
            int marks = 0;
            for (int x = x0; x <= x1; ++x)
                if (spread(pixel(x, y), pixel(x0, y)) > 6) ++marks;
            EXPECT_EQ(marks, 0) << "marks across the field's inside, row " << y;
            EXPECT_GT(spread(pixel(x0, y), fill), 20) << "the field does not stand out from the popup, row " << y;
        }
    }

    // The popup's box well inside its border and under its shine band, where
    // no text, field or button of the form is drawn.
    std::vector<Rect> drawn;
    std::function<void(const Node*)> collect = [&](const Node* node) {
        // The popup's own box, border and shine are what is looked at.
        const bool ownBox =
            dynamic_cast<const ScalableBgSprite*>(node) && node->getParent() == account->getFrame().get();
        if (ownBox || !node->isVisible()) return;
        const Size size = node->getContentSize();
        if (size.width > 1 && size.height > 1) {
            const Rect box = viewRect(screenBox(node, Rect(Vec2::ZERO, size)));
            drawn.emplace_back(box.origin.x - 4, box.origin.y - 4, box.size.width + 8, box.size.height + 8);
        }
        for (const Node* child : node->getChildren()) collect(child);
    };
    collect(account->getFrame().get());
    const Rect body =
        viewRect(screenBox(account->getFrame().get(), Rect(-300 + 40, -260 + 40, 600 - 80, 520 - 40 - 150)));
    int samples = 0, seeThrough = 0;
    std::string first;
    for (int y = static_cast<int>(body.getMinY()); y < static_cast<int>(body.getMaxY()); y += 6)
        for (int x = static_cast<int>(body.getMinX()); x < static_cast<int>(body.getMaxX()); x += 6) {
            if (std::any_of(drawn.begin(), drawn.end(), [x, y](const Rect& r) { return r.containsPoint(Vec2(x, y)); }))
                continue;
            ++samples;
            if (spread(pixel(x, y), fill) <= 1) continue;
            if (seeThrough++ == 0) {
                const unsigned char* p = pixel(x, y);
                first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(p[0]) + " " +
                        std::to_string(p[1]) + " " + std::to_string(p[2]);
            }
        }
    EXPECT_GT(samples, 200) << "the form leaves room of the box bare";
    EXPECT_EQ(seeThrough, 0) << "of " << samples << " points of the bare box, the first at " << first;
}

} // namespace
} // namespace gx::test
