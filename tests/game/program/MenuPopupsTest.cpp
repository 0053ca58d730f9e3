// The main menu's online popups as a player meets them: the server's notice
// opens over the menu with its text readable inside its box, the account
// popup opens from the settings panel, and both close by their buttons and
// give the menu back.

#include <gtest/gtest.h>

#include "game/app/SceneChanger.h"
#include "game/data/GameData.h"

#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "game/app/MainMenu.h"
#include "game/online/Popupannouncement.h"
#include "game/online/ProfilePopupBind.h"
#include "game/ui/ButtonData.h"
#include "game/ui/MaskedContainer.h"
#include "game/ui/PopupController.h"
#include "game/ui/RichTextKX.h"
#include "engine/platform/Screenshot.h"
#include "engine/text/Label.h"
#include "engine/ui/EditBox.h"
#include "game/app/TextContainer.h"
#include "game/app/TextManager.h"
#include "game/ui/BuyButton.h"
#include "ProgramTestSupport.h"
#include "support/TempFolder.h"
#include "support/game/ProgramFixture.h"

#include <algorithm>
#include <fstream>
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
        SceneChanger::getInstance()->changeScene(1);
        runUntil([this] {
            MainMenu* shown = mainMenu();
            return shown && shown->isMainMenuShown() && !shown->getSplashContainer();
        });
        MainMenu* menu = mainMenu();
        EXPECT_NE(menu, nullptr) << "no menu after the first minute";
        if (!menu) return nullptr;
        EXPECT_TRUE(runUntil([menu] {
            PopupController* notice = menu->getAnnouncementPopup();
            return notice && notice->hasAnimatedIn();
        })) << "the notice did not open";
        return menu->getAnnouncementPopup();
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

TEST_F(MenuPopups, TheAccountPopupOpensFromTheSettingsAndClosesByItsButton) {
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

// The account popup's bind form: its hint, wrapped below the three input
// fields, covers none of them on the screen.
TEST_F(MenuPopups, TheBindFormsHintLeavesItsInputFieldsUncovered) {
    PopupController* notice = menuWithNotice();
    ASSERT_NE(notice, nullptr);
    tapNode(closeButtonOf(notice));
    ASSERT_TRUE(runUntil([this] { return mainMenu()->getAnnouncementPopup() == nullptr; }));
    runSeconds(0.2);
    MainMenu* menu = mainMenu();
    tapMenuButton(MainMenu::kSettingsButton);
    runSeconds(0.3);
    ASSERT_TRUE(menu->isSettingsOpen());
    tapMenuButton(MainMenu::kAccountButton);
    ASSERT_TRUE(runUntil([menu] { return menu->getProfilePopup() && menu->getProfilePopup()->hasAnimatedIn(); }));
    auto* account = dynamic_cast<ProfilePopupBind*>(menu->getProfilePopup());
    ASSERT_NE(account, nullptr);
    ASSERT_EQ(account->getView(), ProfilePopupBind::View::BindForm);
    runSeconds(0.3);
    {
        int width = 0, height = 0;
        runFrames(1);
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        const std::string path = buildPictureFolder("menu_popups") + "bind_form.png";
        EXPECT_TRUE(writeScreenshotPNG(path, width, height, rgba)) << path;
    }

    // A rectangle of a node's own space on the screen.
    const auto onScreen = [](const Node* node, const Rect& local) {
        const Vec2 a = node->convertToWorldSpace(local.origin);
        const Vec2 b = node->convertToWorldSpace(Vec2(local.getMaxX(), local.getMaxY()));
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    };
    const std::string hintText = TextManager::getInstance()->getText("TEXT_SETTINGS_ACCOUNT_BIND_ILLUSTRATION_2");
    auto* hint = dynamic_cast<TextContainer*>(findNode([&hintText](Node* node) {
        auto* text = dynamic_cast<TextContainer*>(node);
        return text && text->getText() == hintText;
    }));
    ASSERT_NE(hint, nullptr) << "no hint on the bind form";
    ASSERT_NE(hint->getLabel(), nullptr);
    const Rect hintBox = onScreen(hint, hint->getLabel()->getBoundingBox());
    EXPECT_GT(hintBox.size.height, 10) << "the hint has text";
    std::vector<ui::EditBox*> fields;
    findNode([&fields](Node* node) {
        if (auto* box = dynamic_cast<ui::EditBox*>(node)) fields.push_back(box);
        return false;
    });
    ASSERT_EQ(fields.size(), 3u) << "the e-mail, password and confirmation fields";
    for (ui::EditBox* field : fields) {
        const Rect fieldBox = onScreen(field, Rect(Vec2::ZERO, field->getContentSize()));
        EXPECT_FALSE(hintBox.intersectsRect(fieldBox))
            << "the hint (" << hintBox.origin.x << ", " << hintBox.origin.y << ", " << hintBox.size.width << " x "
            << hintBox.size.height << ") covers the field at (" << fieldBox.origin.x << ", " << fieldBox.origin.y
            << ", " << fieldBox.size.width << " x " << fieldBox.size.height << ")";
    }
    // Nor the bind button below it.
    ASSERT_NE(account->getActionButton(), nullptr);
    const Rect button = onScreen(account->getActionButton().get(), Rect(-76, -36, 152, 73));
    EXPECT_FALSE(hintBox.intersectsRect(button)) << "the hint covers the bind button";
}

} // namespace
} // namespace gx::test
