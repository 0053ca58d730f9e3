// The main menu on the manual frame clock: its layout, the held look of
// pressed buttons, two fingers, the settings panel with its dim layer and
// which buttons can be hit while it is open, and where play leads.

#include <gtest/gtest.h>

#include "game/core/shell/AppTestSupport.h"

#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/actions/TransitionScene.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/scenes/shell/AppDelegate.h"
#include "game/core/shell/GameSettings.h"
#include "game/data/save/GameState.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/scenes/shell/OnlineHooks.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/scenes/shell/SettingsPopup.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/QMNSUD.h"
#include "game/services/online/GameDataNew.h"
#include "game/ui/popups/Popupannouncement.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/services/store/IAPInfo.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/MaskedContainer.h"
#include "game/ui/widgets/RichTextKX.h"
#include "game/ui/widgets/PopupController.h"
#include "game/ui/widgets/TouchPointInfo.h"

#include <string>
#include <vector>

namespace gx::test {
namespace {

// The frame and the design resolution are both 1136 x 640, so one design point is one view point
// and touches need no scaling. Fixed points in the tests, such as (568, 121) for play, depend on
// these numbers.
constexpr float kW = 1136, kH = 640;

// Runs each test as a fresh start of the game on a bare view. Time stands still until a test calls
// frame(), so animations and scene changes move on only as far as the test asks.
class MainMenuTest : public ShellFixture {
protected:
    // The order matters: the base comes first because data and director are used here, the old
    // paths are read before they are replaced, and the singletons are dropped once the test's
    // paths are in place, so new ones are built with them.
    void SetUp() override {
        ShellFixture::SetUp();
        _savedPaths = FileUtils::getInstance()->getSearchPaths();
        _savedWritable = FileUtils::getInstance()->getWritablePath();
        FileUtils::getInstance()->setWritablePath(data.path());
        FileUtils::getInstance()->setSearchPaths(AppDelegate::searchPathsFor("resources-hd"));
        restartGame();
        MainMenu::resetRunFlags();
        // Zero stands for "no scene asked for" in these tests. They read this id after a tap to
        // see where play leads.
        SceneInfo::getInstance()->nextSceneId = 0;
        auto* view = new BareGLView();
        view->setFrameSize(kW, kH);
        view->setDesignResolutionSize(kW, kH, ResolutionPolicy::FIXED_HEIGHT);
        director->setOpenGLView(view);
        // Gives up the reference from new. The director holds the view from here on.
        view->release();
    }
    void TearDown() override {
        // The hooks are global and their lambdas capture locals of the test body by reference.
        // Those locals are gone by now, so the hooks are cleared before the frames below run.
        shellOnlineHooks() = ShellOnlineHooks();
        // An empty scene takes the menu's place, and the frames let the director carry out the
        // change before the singletons under the menu are destroyed.
        director->replaceScene(Scene::create());
        frame();
        frame();
        MainMenu::resetRunFlags();
        restartGame();
        // The search and writable paths belong to the whole process, so leaving the test's values
        // would carry over into later tests.
        FileUtils::getInstance()->setSearchPaths(_savedPaths);
        FileUtils::getInstance()->setWritablePath(_savedWritable);
        ShellFixture::TearDown();
    }
    // Acts like quitting the app: the next getInstance() of each of these builds a new object.
    // GameState, SceneInfo and the run flags of MainMenu are not touched here, so tests that need
    // them fresh reset them separately.
    void restartGame() {
        GameData::destroyInstance();
        QMNSUD::unload();
        UserDefault::destroyInstance();
        GameSettings::destroyInstance();
    }
    // A later build of the menu in the run: no splash, active at once.
    MainMenu* showMenu() {
        // The first create() after resetRunFlags() is the splash build, which starts inactive. It
        // is made only to use up that turn and is never shown. Calling showMenu() again without
        // resetting the flags would break the check that this build is inactive.
        MainMenu* first = MainMenu::create();
        EXPECT_NE(first, nullptr);
        EXPECT_FALSE(first->isMenuActive());
        MainMenu* menu = MainMenu::create();
        EXPECT_TRUE(menu->isMenuActive());
        // runWithScene() is for starting the director, so a later scene has to replace the running
        // one. Both ways are needed, because one test calls showMenu() in a loop.
        if (director->getRunningScene())
            director->replaceScene(menu);
        else
            director->runWithScene(menu);
        // A scene change is carried out on the next frame. Without this the menu would not yet be
        // running when the first touch arrives.
        frame();
        return menu;
    }
    // Touches in design points (y up), as the view would report them.
    void touch(void (GLView::*handler)(int, intptr_t[], float[], float[]), intptr_t id, const Vec2& point) {
        // The view's handlers take parallel arrays and a count. One touch is sent per call, so two
        // fingers are two calls with different ids.
        intptr_t ids[] = {id};
        float xs[] = {point.x};
        // The view counts y down from the top, so a design y of 121 goes in as 640 - 121 = 519.
        float ys[] = {kH - point.y};
        (director->getOpenGLView()->*handler)(1, ids, xs, ys);
    }
    void press(intptr_t id, const Vec2& p) { touch(&GLView::handleTouchesBegin, id, p); }
    void move(intptr_t id, const Vec2& p) { touch(&GLView::handleTouchesMove, id, p); }
    void release(intptr_t id, const Vec2& p) { touch(&GLView::handleTouchesEnd, id, p); }
    // A frame runs between the press and the release so the menu handles the finger as held before
    // it is lifted, and another runs after it so the result can be read at once.
    void tap(const Vec2& p) {
        press(7, p);
        frame();
        release(7, p);
        frame();
    }
    // Counts 60 frames to the second and rounds to the nearest whole frame: 0.3 s gives 18.5, cut
    // to 18. The added half keeps a product just under a whole number from losing a frame.
    void advance(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) frame();
    }
    // A node's position is given in its parent's space, so the parent does the conversion. The
    // node must therefore have a parent.
    static Vec2 worldPosition(Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

private:
    std::vector<std::string> _savedPaths;
    std::string _savedWritable;
};

TEST_F(MainMenuTest, ButtonsSitWhereTheScreenHeightPutsThem) {
    MainMenu* menu = showMenu();
    auto play = menu->getButtonWithId(MainMenu::kPlayButton);
    auto settings = menu->getButtonWithId(MainMenu::kSettingsButton);
    ASSERT_TRUE(play && settings);
    // Play is centred at x = 568 and settings sits in the lower left corner. Other tests press
    // these same two points as plain numbers, so moving a button means changing them too.
    EXPECT_EQ(worldPosition(play->getGraphics().get()), Vec2(kW / 2, 121));
    EXPECT_EQ(worldPosition(settings->getGraphics().get()), Vec2(55, 55));
    EXPECT_FLOAT_EQ(menu->getLogoContainer()->getScale(), 0.85f);
    // The buttons in the order they join the list.
    std::vector<int> ids;
    for (const auto& button : menu->getButtons()) ids.push_back(button->buttonId);
    // The whole list is compared, so a button added, removed or joined in another order fails
    // here.
    EXPECT_EQ(ids, (std::vector<int>{1, 15, 21, 22, 23, 17, 24}));
    // Without the online services the account button cannot be pressed.
    EXPECT_TRUE(menu->getButtonWithId(MainMenu::kAccountButton)->isDisabled());
}

TEST_F(MainMenuTest, TheSplashNamesTheStorePacksFromTheTextTable) {
    auto packs = IAPInfo::getInstance();
    auto pack = packs->packForItemId(3);
    ASSERT_NE(pack, nullptr);
    // The expected name is read before the pack is spoiled below, so the test does not depend on
    // the wording of the text table.
    const std::string name = IAPInfo::packNameForItemId(3);
    ASSERT_FALSE(name.empty());
    // Written into the shared pack itself. SetUp reset the run flags, so the next create() is the
    // splash build and has to put the name back.
    pack->name = "a name from another language";
    // A later build (no splash) leaves the names alone; the first build's splash renames.
    MainMenu::create();
    EXPECT_EQ(pack->name, name);
    // The splash has had its turn, so the second create() must leave this name as it is. That
    // shows the renaming is tied to the first build and not to each one.
    pack->name = "stale";
    MainMenu::create();
    EXPECT_EQ(pack->name, "stale");
    // The pack still carries "stale" and TearDown does not drop this singleton, so it is destroyed
    // here to keep the name from later tests.
    IAPInfo::destroyInstance();
}

TEST_F(MainMenuTest, APressedButtonLooksHeldOnlyWhileTheFingerIsOnIt) {
    MainMenu* menu = showMenu();
    auto play = menu->getButtonWithId(MainMenu::kPlayButton);
    const Vec2 onPlay(kW / 2, 121);
    press(1, onPlay);
    frame();
    EXPECT_TRUE(play->held);
    EXPECT_TRUE(play->pressed);
    // The button is centred at y = 121, so y = 400 is far above it. The finger stays down, and
    // only the look of the button changes.
    move(1, Vec2(kW / 2, 400)); // off the button
    frame();
    EXPECT_FALSE(play->held);
    EXPECT_FALSE(play->pressed);
    // The same finger gets its button back on return, and a point 10 right and 5 up of the centre
    // still counts as on it.
    move(1, onPlay + Vec2(10, 5)); // back on
    frame();
    EXPECT_TRUE(play->pressed);
    move(1, Vec2(kW / 2, 400));
    release(1, Vec2(kW / 2, 400)); // lifted outside: nothing happens
    frame();
    // The touch is forgotten even though it ended off the button. A leftover entry would still
    // count as a finger on the menu.
    EXPECT_TRUE(menu->getTouches().empty());
    EXPECT_EQ(SceneInfo::getInstance()->nextSceneId, 0);
    // A release on the button plays: a new player goes to the kiosk.
    tap(onPlay);
    // This is the case of level 1 with no flags done, the first row of the table in the tutorial
    // flags test below.
    EXPECT_EQ(SceneInfo::getInstance()->nextSceneId, SceneIds::Kiosk);
    EXPECT_TRUE(MainMenu::wasPlayPressed());
}

TEST_F(MainMenuTest, TheFirstFingerOnAButtonOwnsThePress) {
    MainMenu* menu = showMenu();
    press(1, Vec2(kW / 2, 121));
    press(2, Vec2(55, 55));
    frame();
    // Both fingers are tracked, in the order they came down, but only the first one gets a button.
    // The size is asserted because the next lines index the list.
    ASSERT_EQ(menu->getTouches().size(), 2u);
    EXPECT_TRUE(menu->getTouches()[0]->pressedButton);
    EXPECT_FALSE(menu->getTouches()[1]->pressedButton);
    // The second finger lifted on the settings button opens nothing.
    release(2, Vec2(55, 55));
    frame();
    EXPECT_FALSE(menu->isSettingsOpen());
    // The owning finger is lifted away from play, so the press ends without starting anything and
    // the list becomes empty.
    release(1, Vec2(kW / 2, 400));
    frame();
    EXPECT_TRUE(menu->getTouches().empty());
}

TEST_F(MainMenuTest, SettingsPanelDimsTheMenuAndTakesOnlyItsOwnButtons) {
    // Each entry is a button id, whether it may be hit with the panel open, and whether it may be
    // hit with it closed. Ids 16 and 31 are allowed in both states; the others swap with the
    // panel.
    const std::vector<std::tuple<int, bool, bool>> rule = {{1, false, true},  {15, false, true}, {16, true, true},
                                                           {17, true, false}, {24, true, false}, {30, true, false},
                                                           {31, true, true},  {32, false, true}};
    for (const auto& [id, open, closed] : rule) {
        EXPECT_EQ(MainMenu::isButtonIdAllowed(id, true), open) << id;
        EXPECT_EQ(MainMenu::isButtonIdAllowed(id, false), closed) << id;
    }

    MainMenu* menu = showMenu();
    // Closed: the panel's buttons cannot be hit where they lie.
    SettingsPopup* panel = menu->getSettingsPopup();
    ASSERT_NE(panel, nullptr);
    const Vec2 soundsToggle = worldPosition(panel->getSoundsToggle().get());
    // The toggle already exists and has a place on the screen while the panel is closed, so the id
    // rule has to keep it from being hit.
    EXPECT_EQ(menu->getButtonAtPosition(soundsToggle), nullptr);

    ASSERT_NE(menu->getButtonAtPosition(Vec2(55, 55)), nullptr);
    EXPECT_EQ(menu->getButtonAtPosition(Vec2(55, 55))->buttonId, MainMenu::kSettingsButton);
    // Press and release are sent apart instead of through tap(), so the button held by the touch
    // can be checked in between.
    press(7, Vec2(55, 55));
    frame();
    ASSERT_EQ(menu->getTouches().size(), 1u);
    ASSERT_TRUE(menu->getTouches()[0]->pressedButton);
    EXPECT_EQ(menu->getTouches()[0]->pressedButton->buttonId, 15);
    release(7, Vec2(55, 55));
    frame();
    // The open state and the dim layer switch on with the release. The fade and the growth of the
    // panel follow, which is why opacity and scale are read only after 0.3 s.
    EXPECT_TRUE(menu->isSettingsOpen());
    EXPECT_TRUE(menu->getDimLayer()->isVisible());
    advance(0.3f);
    // The dim layer stops at 178 of 255, about 70 percent, so the menu stays visible behind the
    // panel.
    EXPECT_EQ(menu->getDimLayer()->getOpacity(), 178);
    EXPECT_FLOAT_EQ(panel->getFrame()->getScale(), 1);
    // Open: play and settings cannot be pressed, the toggles can.
    EXPECT_EQ(menu->getButtonAtPosition(Vec2(kW / 2, 121)), nullptr);
    EXPECT_EQ(menu->getButtonAtPosition(Vec2(55, 55)), nullptr);
    ASSERT_NE(menu->getButtonAtPosition(worldPosition(panel->getSoundsToggle().get())), nullptr);

    // The starting value is read instead of assumed, and the test checks only that a tap flips it.
    const bool soundsBefore = GameSettings::getInstance()->isSoundsEnabled();
    tap(worldPosition(panel->getSoundsToggle().get()));
    EXPECT_NE(GameSettings::getInstance()->isSoundsEnabled(), soundsBefore);
    // The secondary icon shows while sounds are on: if they were on before the tap, the setting is
    // now off and the icon must be hidden.
    EXPECT_EQ(panel->getSoundsToggle()->secondaryIcon->isVisible(), !soundsBefore);
    const bool musicBefore = GameSettings::getInstance()->isMusicEnabled();
    tap(worldPosition(panel->getMusicToggle().get()));
    EXPECT_NE(GameSettings::getInstance()->isMusicEnabled(), musicBefore);

    // The close icon answers within its 90-point square.
    tap(worldPosition(panel->getCloseHolder()) + Vec2(40, -40));
    // Closing is animated too. The panel and the dim layer are checked once the 18 frames have
    // run.
    advance(0.3f);
    EXPECT_FALSE(menu->isSettingsOpen());
    EXPECT_FALSE(menu->getDimLayer()->isVisible());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_NE(menu->getButtonAtPosition(Vec2(kW / 2, 121)), nullptr);
}

TEST_F(MainMenuTest, TheFirstPlayFollowsTheTutorialFlagsAndLaterOnesGoToTheMap) {
    // A row gives the player level and the flags already done, then the scene that play must ask
    // for and the currentLevel it must leave in GameState.
    struct Case {
        int level;
        std::vector<const char*> done;
        int scene;
        int currentLevel;
    };
    // In the level 1 rows the flags pile up, so neighbouring rows show what one more flag changes:
    // the second moves currentLevel from 197 to 198, and the third leads back to the kiosk with
    // 197. At level 5 six flags lead to the world map, while a seventh leads to the kiosk again.
    const std::vector<Case> cases = {
        {1, {}, SceneIds::Kiosk, 197},
        {1, {"jjdibdsf2"}, SceneIds::Gameplay, 197},
        {1, {"jjdibdsf2", "jjdibdsf0"}, SceneIds::Gameplay, 198},
        {1, {"jjdibdsf2", "jjdibdsf0", "jjdibdsf1"}, SceneIds::Kiosk, 197},
        {5, {}, SceneIds::Kiosk, 197},
        {5, {"jjdibdsf0", "jjdibdsf1", "jjdibdsf2", "jjdibdsf3", "jjdibdsf4", "jjdibdsf5"}, SceneIds::WorldMap, 197},
        {5,
         {"jjdibdsf0", "jjdibdsf1", "jjdibdsf2", "jjdibdsf3", "jjdibdsf4", "jjdibdsf5", "jjdibdsf6"},
         SceneIds::Kiosk,
         197},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.done.size()) + " flags done");
        // Without this only the first row would count as the first play of the run, and the later
        // rows would go straight to the world map.
        MainMenu::resetRunFlags();
        // restartGame() leaves GameState alone, so the 198 set by one row could otherwise be read
        // in the next.
        GameState::destroyInstance();
        SceneInfo::getInstance()->nextSceneId = 0;
        std::shared_ptr<GameData> game = GameData::getInstance();
        // Flags and level are put in place before the menu is built and tapped, since the tap
        // decides from them.
        for (const char* flag : c.done) game->addDoneFlag(flag);
        game->setPlayerLevel(c.level);
        MainMenu* menu = showMenu();
        tap(worldPosition(menu->getButtonWithId(MainMenu::kPlayButton)->getGraphics().get()));
        EXPECT_EQ(SceneInfo::getInstance()->nextSceneId, c.scene);
        EXPECT_EQ(GameState::getInstance()->currentLevel, c.currentLevel);
        restartGame();
    }
    // Back on the menu later in the run: play goes to the world map.
    SceneInfo::getInstance()->nextSceneId = 0;
    // The run flags are not reset here, so play already counts as pressed in this run. showMenu()
    // does not fit, because its first create() expects the splash build.
    MainMenu* again = MainMenu::create();
    director->replaceScene(again);
    frame();
    tap(worldPosition(again->getButtonWithId(MainMenu::kPlayButton)->getGraphics().get()));
    EXPECT_EQ(SceneInfo::getInstance()->nextSceneId, SceneIds::WorldMap);
}

// The close button of an open popup, in design points.
Vec2 closeButtonOf(PopupController* popup) {
    // The button is found by its id and not by its place in the list, so the helper works for
    // different popups.
    for (const auto& button : popup->getButtons())
        if (button->buttonId == PopupController::kCloseButtonId) {
            Node* holder = button->getGraphics().get();
            return holder->getParent()->convertToWorldSpace(holder->getPosition());
        }
    // The test is marked as failed but goes on. The point returned lies far off the screen, so the
    // tap that follows hits nothing.
    ADD_FAILURE() << "no close button";
    return Vec2(-1000, -1000);
}

TEST_F(MainMenuTest, OneNoticePopupAtATimeOpensThroughThePopupBaseAndClosesByItsButton) {
    int made = 0;
    int dailyChecks = 0;
    GameDataNew::getInstance()->announcementText = "notice";
    // The hook stands in for the online code that supplies the popup. Counting its calls shows how
    // often the menu asked for one, even when no second popup appears.
    shellOnlineHooks().createNoticePopup = [&made]() -> std::shared_ptr<PopupController> {
        ++made;
        return Popupannouncement::create();
    };
    shellOnlineHooks().checkProfileDaily = [&dailyChecks] { ++dailyChecks; };
    MainMenu* menu = showMenu();
    int closedEvents = 0;
    auto closedListener =
        QMUtils::addCustomEventListenerCallWithVoid("ANIMATED_OUT_22", [&closedEvents] { ++closedEvents; });
    // The popup is made inside the dispatch, with no frame in between. The second event finds the
    // first popup still open and must be dropped, so the count stays at 1.
    QMUtils::dispatchCustomEvent("EVENT_Popupannouncement");
    QMUtils::dispatchCustomEvent("EVENT_Popupannouncement");
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(menu->isMenuActive());
    PopupController* popup = menu->getAnnouncementPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getParent(), menu);
    // The order is also used further down, to recognise a popup left among the menu's children.
    EXPECT_EQ(popup->getLocalZOrder(), 800);
    // The base's opening: the frame grows from a tenth of its scale.
    const float scale = popup->getUIScaleValue();
    frame();
    EXPECT_LT(popup->getFrame()->getScale(), 0.5f * scale);
    press(1, Vec2(kW / 2, 121));
    frame();
    EXPECT_TRUE(menu->getTouches().empty()) << "the menu refuses touches while the popup is open";
    // The finger is lifted before the popup is fully open, so no touch is left over when the close
    // button is tapped later.
    release(1, Vec2(kW / 2, 121));
    advance(0.4f);
    EXPECT_FLOAT_EQ(popup->getFrame()->getScale(), scale);
    EXPECT_TRUE(popup->hasAnimatedIn());
    // The text's clip box follows the placed box: the text lies inside it,
    // and it lies on the screen.
    auto* notice = dynamic_cast<Popupannouncement*>(popup);
    ASSERT_NE(notice, nullptr);
    ASSERT_EQ(popup->getMaskedContainers().size(), 1u);
    const Rect clip = popup->getMaskedContainers()[0]->worldRect;
    Node* text = notice->getNoticeText();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(clip.containsPoint(text->getParent()->convertToWorldSpace(text->getPosition())));
    // The lower left and upper right corners are both on the screen, and for an upright box that
    // puts the whole box on it.
    EXPECT_TRUE(Rect(0, 0, kW, kH).containsPoint(clip.origin));
    EXPECT_TRUE(Rect(0, 0, kW, kH).containsPoint(Vec2(clip.getMaxX(), clip.getMaxY())));

    // Its close button closes it: "ANIMATED_OUT_22", the menu answers again,
    // the daily check runs, and a later notice opens a new popup.
    tap(closeButtonOf(popup));
    advance(0.3f);
    EXPECT_EQ(closedEvents, 1);
    // From here on the popup pointer is not used again, because the menu has let go of the popup.
    // The remaining checks ask the menu.
    EXPECT_EQ(menu->getAnnouncementPopup(), nullptr);
    EXPECT_TRUE(menu->isMenuActive());
    EXPECT_EQ(dailyChecks, 1);
    for (Node* child : menu->getChildren()) EXPECT_NE(child->getLocalZOrder(), 800) << "removed from the menu";
    tap(Vec2(55, 55));
    EXPECT_TRUE(menu->isSettingsOpen()) << "the menu's buttons work again";
    QMUtils::dispatchCustomEvent("EVENT_Popupannouncement");
    EXPECT_EQ(made, 2);
}

// Nothing reaches any listener while two scenes share the screen, so a menu
// built with a session asks for the server's notices only once its fade in
// is over; a menu built without one never asks.
TEST_F(MainMenuTest, TheServersNoticesAreAskedForOnceTheFadeIntoTheMenuIsOver) {
    struct Case {
        // 0 is no session, 1 is signed in without a bound account, 2 is bound. Both kinds of
        // session expect one request, no session expects none.
        int cloudStatus;
        int asksAfterTheFade;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 1}}) {
        SCOPED_TRACE(c.cloudStatus);
        int asked = 0;
        // Set before the menu is created, because the session at that moment decides whether it
        // will ask.
        shellOnlineHooks().cloudStatus = [c] { return c.cloudStatus; };
        shellOnlineHooks().requestNotices = [&asked] { ++asked; };
        // A transition needs a scene to fade out from. This matters on the first pass, when
        // nothing is running yet.
        if (!director->getRunningScene()) director->runWithScene(Scene::create());
        frame();
        MainMenu* menu = MainMenu::create();
        ASSERT_NE(menu, nullptr);
        // The fade lasts 0.3 s, about 18 frames. One frame in nothing may have been asked; the 30
        // frames after that are well past its end.
        director->replaceScene(TransitionFade::create(0.3f, menu, Color3B::BLACK));
        frame();
        EXPECT_EQ(asked, 0) << "asked while the fade runs";
        advance(0.5f);
        // While fading, the transition is itself the running scene. Finding the menu here proves
        // the fade is over before the requests are counted.
        EXPECT_EQ(director->getRunningScene(), menu);
        EXPECT_EQ(asked, c.asksAfterTheFade);
        advance(0.2f);
        EXPECT_EQ(asked, c.asksAfterTheFade) << "asked once per menu";
        // The menu is taken off while the counter captured by the hook still exists, and the next
        // pass starts again from an empty scene.
        director->replaceScene(Scene::create());
        frame();
        frame();
    }
}

TEST_F(MainMenuTest, AccountPopupClosesByItsButtonAndTheMenuAnswersAgain) {
    int made = 0;
    shellOnlineHooks().cloudStatus = [] { return 1; }; // signed in, not bound: the popup at once
    shellOnlineHooks().createAccountPopup = [&made]() -> std::shared_ptr<PopupController> {
        ++made;
        return ProfilePopupBind::create();
    };
    MainMenu* menu = showMenu();
    SettingsPopup* panel = menu->getSettingsPopup();
    ASSERT_NE(panel, nullptr);
    // The account button lies on the settings panel and can be hit only while that is open, so the
    // panel comes first.
    tap(Vec2(55, 55));
    advance(0.3f);
    ASSERT_TRUE(menu->isSettingsOpen());
    tap(worldPosition(panel->getCloudButton().get()));
    EXPECT_EQ(made, 1);
    PopupController* popup = menu->getProfilePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getPopupType(), 21);
    EXPECT_FALSE(menu->isMenuActive());
    advance(0.4f);
    ASSERT_TRUE(popup->hasAnimatedIn());

    // A held close button shows the base's press look.
    const Vec2 close = closeButtonOf(popup);
    Node* closeImage = nullptr;
    for (const auto& button : popup->getButtons())
        if (button->buttonId == PopupController::kCloseButtonId) closeImage = button->animatedNode.get();
    ASSERT_NE(closeImage, nullptr);
    const float restScale = closeImage->getScale();
    press(3, close);
    // The finger stays down for 12 frames so the shrinking has time to show. The release after it
    // counts as a normal click and closes the popup.
    advance(0.2f);
    EXPECT_LT(closeImage->getScale(), restScale) << "pressed look";
    release(3, close);
    advance(0.3f);

    EXPECT_EQ(menu->getProfilePopup(), nullptr);
    EXPECT_TRUE(menu->isMenuActive());
    // The panel's close icon answers again; the account button opens a new popup.
    tap(worldPosition(panel->getCloudButton().get()));
    EXPECT_EQ(made, 2);
    ASSERT_NE(menu->getProfilePopup(), nullptr);
    advance(0.4f);
    tap(closeButtonOf(menu->getProfilePopup()));
    advance(0.3f);
    EXPECT_EQ(menu->getProfilePopup(), nullptr);
    tap(worldPosition(panel->getCloseHolder()));
    advance(0.3f);
    EXPECT_FALSE(menu->isSettingsOpen());
}

TEST_F(MainMenuTest, AProfileReplyAfterTheMenuHasGoneOpensNothing) {
    int made = 0;
    std::function<void(int, const std::string&)> reply;
    shellOnlineHooks().cloudStatus = [] { return 2; }; // bound: the time stamp is asked first
    shellOnlineHooks().requestProfileLastTs = [&reply](std::function<void(int, const std::string&)> callback) {
        // The callback is kept instead of called, so the test plays the server and chooses the
        // moment of the reply.
        reply = std::move(callback);
    };
    shellOnlineHooks().createAccountPopup = [&made]() -> std::shared_ptr<PopupController> {
        ++made;
        return ProfilePopupBind::create();
    };
    MainMenu* menu = showMenu();
    tap(Vec2(55, 55));
    advance(0.3f);
    ASSERT_TRUE(menu->isSettingsOpen());
    tap(worldPosition(menu->getSettingsPopup()->getCloudButton().get()));
    // Proves that the tap did ask for the time stamp. Calling an empty function later would throw
    // instead of testing anything.
    ASSERT_TRUE(reply);
    EXPECT_EQ(made, 0);
    // The player leaves before the server answers; the menu is replaced (and
    // kept here, so the check below reads a live menu whatever the fix).
    menu->retain();
    director->replaceScene(Scene::create());
    frame();
    frame();
    ASSERT_FALSE(menu->isRunning());
    // The late answer arrives at a menu that exists but is no longer running. It must check that
    // before it makes a popup.
    reply(0, "");
    EXPECT_EQ(made, 0) << "a menu no longer shown opens no popup";
    EXPECT_EQ(menu->getProfilePopup(), nullptr);
    // The callback is dropped while the menu is still retained, so whatever it captured goes
    // before the test gives up its own reference.
    reply = nullptr;
    menu->release();
    frame();
}

} // namespace
} // namespace gx::test
