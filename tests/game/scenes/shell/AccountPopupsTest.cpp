// The account popups' standalone frame and the blocking warning: layout,
// titles and messages from the text table, and a touch blocker that keeps
// every touch from the scene below.

#include "engine/scene/Sprite.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/PauseManager.h"
#include "engine/files/UserDefault.h"
#include "game/core/shell/AnalyticsRecorder.h"
#include "game/scenes/shell/OnlineHooks.h"
#include "game/core/shell/ShellServices.h"
#include "game/services/online/ChartboostHelper.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/NetDataMgr.h"
#include "game/scenes/shell/OnlineServicesSetup.h"
#include "game/ui/popups/Popupannouncement.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/ui/widgets/RichTextKX.h"
#include "game/ui/widgets/ScrollController.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/ui/widgets/BuyButton.h"
#include "support/TempFolder.h"
#include "game/services/online/OnlineSettings.h"
#include "game/ui/popups/StandalonePopup.h"
#include "game/services/online/WarningTags.h"
#include "game/ui/widgets/PopupTestSupport.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

// Shared fixture for the account popup tests. It adds a lookup in the text table and a label
// reader to PopupTest, and BindPopupTest builds on it for the cases that need a save folder and an
// account.
class AccountPopupsTest : public PopupTest {
protected:
    // The recording flag lives on a singleton and changes the popup scale, so it is cleared here,
    // even after a failed assertion, before the base class tears down. A flag left on would alter
    // the scale checks of later tests.
    void TearDown() override {
        DebugVariables::getInstance()->recordingRunning = false;
        PopupTest::TearDown();
    }
    std::string text(const char* key) { return TextManager::getInstance()->getText(key); }
    std::string shown(const std::shared_ptr<TextContainer>& label) { return label ? label->getText() : "<none>"; }
};

TEST_F(AccountPopupsTest, WarningHasTheStandaloneFrameAndNoButton) {
    auto popup = ProfilePopupWarning::create();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->getPopupType(), 18);
    EXPECT_EQ(popup->getPopupSize().width, 600);
    EXPECT_EQ(popup->getPopupSize().height, 520);
    // The origin is minus half the size, 600 / 2 = 300 and 520 / 2 = 260, which centres the frame
    // on its node.
    EXPECT_EQ(popup->getFrameRect().origin, Vec2(-300, -260));
    EXPECT_TRUE(popup->getButtons().empty()) << "no close control";
    EXPECT_EQ(shown(popup->getTitleLabel()), text("TEXT_GAME_START_CHECK_TIME_TLTLE"));
    // The title lies 42 below the top edge of the frame: 260 - 42 = 218.
    EXPECT_EQ(popup->getTitleLabel()->getPosition(), Vec2(0, 260 - 42));
    // Fill, border, shine, content node and title on the frame node.
    EXPECT_EQ(popup->getFrame()->getChildrenCount(), 5u);
    // Index 2 is the shine, so this depends on the order in which the children are added. Its
    // height works out as 532 / 2 - 60 = 206.
    EXPECT_EQ(popup->getFrame()->getChildren().at(2)->getPosition(), Vec2(0, (520 + 12) / 2.f - 60));
    // The test view is phone-sized: the UI scale × 0.9.
    const bool phone = getDeviceType() == 2;
    // The expected scale depends on the device type: type 2 takes nine tenths of the UI scale,
    // while other types take the screen height divided by 768.
    EXPECT_FLOAT_EQ(popup->getUIScaleValue(), phone ? getUIScale() * 0.9f : ::getScreenSize().height / 768.f);
    // While recording runs, popupScale() gives a fixed 0.85 and no offset. It is static, so the
    // popup built above plays no part in this check.
    DebugVariables::getInstance()->recordingRunning = true;
    float scale = 0, offset = 0;
    StandalonePopup::popupScale(scale, offset);
    EXPECT_FLOAT_EQ(scale, 0.85f);
    EXPECT_FLOAT_EQ(offset, 0.f);
}

TEST_F(AccountPopupsTest, MessagesFormatTheirKeysAndCannotLoginRetitles) {
    // Each row names a setter, the text key it should format, the argument for the placeholder,
    // the height of the message and the title expected afterwards. The last row differs in both
    // height and title, because setCannotLoginText() also replaces the title.
    struct Case {
        const char* name;
        std::function<void(ProfilePopupWarning&)> call;
        const char* key;
        const char* argument;
        float y;
        const char* title;
    } cases[] = {
        {"local clock", [](ProfilePopupWarning& p) { p.setLocalTimeText("2026年03月10日12时00分"); },
         "TEXT_GAME_START_CHECK_TIME_LOCAL_DESC_1", "2026年03月10日12时00分", 20, "TEXT_GAME_START_CHECK_TIME_TLTLE"},
        {"server clock", [](ProfilePopupWarning& p) { p.setOnlineTimeText("2026年03月10日 12时00分"); },
         "TEXT_GAME_START_CHECK_TIME_ONLINE_DESC_1", "2026年03月10日 12时00分", 20, "TEXT_GAME_START_CHECK_TIME_TLTLE"},
        {"cannot log in", [](ProfilePopupWarning& p) { p.setCannotLoginText("u-1042"); }, "TEXT_GAME_CANNOT_LOGIN",
         "u-1042", -20, "TEXT_GAME_CANNOT_LOGIN_T"},
    };
    for (const auto& c : cases) {
        auto popup = ProfilePopupWarning::create();
        ASSERT_TRUE(popup);
        c.call(*popup);
        const std::string format = text(c.key);
        // Without a placeholder, find() would return npos and the replace() below would throw, so
        // the test stops here and names the key.
        ASSERT_NE(format.find("%s"), std::string::npos) << c.key;
        std::string expected = format;
        // The expected message is built independently of the popup by swapping the two characters
        // of "%s" for the argument.
        expected.replace(expected.find("%s"), 2, c.argument);
        EXPECT_EQ(shown(popup->getMessageLabel()), expected) << c.name;
        EXPECT_EQ(popup->getMessageLabel()->getPosition(), Vec2(-250, c.y)) << c.name;
        EXPECT_EQ(shown(popup->getTitleLabel()), text(c.title)) << c.name;
    }
}

TEST_F(AccountPopupsTest, WarningKeepsEveryTouchFromTheSceneBelow) {
    int below = 0;
    auto* lower = EventListenerTouchOneByOne::create();
    // Counts the touches that get through to the scene. Returning true claims the touch, as a real
    // control under the popup would.
    lower->onTouchBegan = [&](Touch*, Event*) {
        ++below;
        return true;
    };
    // The listener takes its priority from this node's place in the scene graph, so the node has
    // to be in the scene. Its order of 1 puts it under the warning, which is added at 1001.
    auto target = qm_node_allocator<Node>::hold(Node::create());
    scene->addChild(target.get(), 1);
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(lower, target.get());
    // This first tap proves that the listener works. Without it, an unchanged count later could
    // just mean that the listener never received anything.
    tap(1, centre);
    EXPECT_EQ(below, 1) << "reaches the scene without the warning";

    auto popup = ProfilePopupWarning::create();
    ASSERT_TRUE(popup);
    popup->setPosition(centre);
    scene->addChild(popup.get(), 1001, 1001);
    // Besides the centre, two opposite corners are tapped, 2 units in from the edges, to show that
    // the blocker covers the view and not just the frame.
    for (Vec2 at : {centre, Vec2(2, 2), Vec2(kWinWidth - 2, kWinHeight - 2)}) tap(2, at);
    EXPECT_EQ(below, 1) << "nothing passes the warning";

    // The popup is still held by the local variable, so blocking has to end because it left the
    // scene, not because it was destroyed. The next tap then raises the count from 1 to 2.
    scene->removeChildByTag(1001);
    frame(1.0f / 60);
    tap(3, centre);
    EXPECT_EQ(below, 2);
    // The callback refers to the local counter, so the listener is removed before that counter
    // goes out of scope.
    director->getEventDispatcher()->removeEventListener(lower);
}

TEST_F(AccountPopupsTest, InstalledServicesShowTheWarningOnceAndAnswerTheNetworkTest) {
    // This fills process-wide hooks, which stay set after the test unless they are put back. The
    // resets at the end of this test do that.
    installOnlineServices();
    online::showWarning(online::kClockWarningTag, online::WarningKind::LocalTime, "2026年03月10日12时00分", true);
    // Same tag, different text. The first popup must stay as it is, which is why the message is
    // checked below for the first time string and not for "again".
    online::showWarning(online::kClockWarningTag, online::WarningKind::LocalTime, "again", true);
    frame(1.0f / 60);
    int warnings = 0;
    // The comparison adds 1 for a child with the tag and 0 for others, so a second popup would
    // give 2.
    for (auto* child : scene->getChildren()) warnings += child->getTag() == online::kClockWarningTag;
    EXPECT_EQ(warnings, 1) << "the tag is looked for first";
    auto* popup = dynamic_cast<ProfilePopupWarning*>(scene->getChildByTag(online::kClockWarningTag));
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup->getMessageLabel()->getText().find("2026年03月10日12时00分"), std::string::npos);
    // Opened through the popup base; the game is paused, so the opening has
    // ended at once.
    EXPECT_FLOAT_EQ(popup->getFrame()->getScale(), popup->getUIScaleValue());
    EXPECT_TRUE(popup->hasAnimatedIn());
    EXPECT_TRUE(PauseManager::getInstance()->isPaused());
    // Removing the warning takes effect at once: both the pause and the child are gone without
    // another frame.
    online::removeWarning(online::kClockWarningTag);
    EXPECT_FALSE(PauseManager::getInstance()->isPaused());
    EXPECT_EQ(scene->getChildByTag(online::kClockWarningTag), nullptr);

    // The network test turns from false to true once settings with a game server are stored. The
    // defaults are restored straight after, so the rest of the test runs without a server.
    OnlineSettings settings;
    EXPECT_FALSE(online::hasNetwork());
    settings.gameServer = "http://127.0.0.1:8420/";
    OnlineSettings::set(settings);
    EXPECT_TRUE(online::hasNetwork());
    OnlineSettings::set(OnlineSettings());

    // The shell's menu step starts the interstitial session and the video
    // services; the analytics step starts the service with the player level.
    ShellOnlineHooks& shell = shellOnlineHooks();
    // The hooks are checked before use, because an unset one cannot be called.
    ASSERT_TRUE(shell.startMenuServices && shell.startAnalyticsSession && shell.reportQueuedAchievements &&
                shell.restartInterstitialSession);
    // Starting from a reset session means that the check below can succeed only through
    // startMenuServices().
    ChartboostHelper::getInstance()->resetSession();
    shell.startMenuServices();
    EXPECT_TRUE(ChartboostHelper::getInstance()->isSessionStarted());
    // Old records are cleared so that a "start" entry found below must come from this call.
    AnalyticsRecorder::getInstance().clearRecords();
    shell.startAnalyticsSession("IOS", 12);
    bool started = false;
    for (const auto& r : AnalyticsRecorder::getInstance().getRecords()) started |= r.operation == "start";
    EXPECT_TRUE(started);
    AnalyticsRecorder::getInstance().clearRecords();

    // The menu's account button opens the bind popup, its notice step the
    // announcement; the settings panel captions the bound address.
    ASSERT_TRUE(shell.createAccountPopup && shell.createNoticePopup && shell.accountEmail);
    std::shared_ptr<PopupController> account = shell.createAccountPopup();
    // The hook returns the base type, so the cast is what shows which popup it created.
    ASSERT_NE(dynamic_cast<ProfilePopupBind*>(account.get()), nullptr);
    scene->addChild(account.get(), 1001);
    std::shared_ptr<PopupController> notice = shell.createNoticePopup();
    ASSERT_NE(dynamic_cast<Popupannouncement*>(notice.get()), nullptr);
    scene->addChild(notice.get(), 1002);
    frame(1.0f / 60);
    // The hook reads the address from the storage singleton when it is called, so setting it here
    // is enough. It is cleared again because the singleton outlives the test.
    QMStorageCloud::getInstance()->accountEmail = "hunter@example.cn";
    EXPECT_EQ(shell.accountEmail(), "hunter@example.cn");
    QMStorageCloud::getInstance()->accountEmail.clear();
    scene->removeChild(account.get());
    scene->removeChild(notice.get());

    // The variable is a reference to the shared hooks, so assigning a default object empties them
    // for the whole process, not just for this test.
    shell = ShellOnlineHooks();
    ChartboostHelper::getInstance()->resetSession();
    ChanceAdDelegate::resetSession();
    online::setNetworkTest(nullptr);
    online::setWarningPopupFactory(nullptr);
    online::setLocalPerfectHuntSource(nullptr);
}

// Gives each test an empty save folder, an offline server client and recorders for tips and native
// dialogs, so a button press can be judged by what the player would be shown.
class BindPopupTest : public AccountPopupsTest {
protected:
    void SetUp() override {
        AccountPopupsTest::SetUp();
        folder = makeTempDir("bindpopup");
        ASSERT_FALSE(folder.empty());
        // The path is changed before restart() drops the singletons, so those created afterwards
        // work with the temporary folder.
        FileUtils::getInstance()->setWritablePath(folder);
        OnlineSettings::set(OnlineSettings()); // no game server: requests answer at once, offline
        restart();
        setTipsHandler([this](const std::string& tip) { tips.push_back(tip); });
        setNativeDialogHandler([this](const std::string& title, const std::string& message, const std::string& first,
                                      const std::string& second, NativeDialogCallback callback) {
            dialogs.push_back(title + "|" + message + "|" + first + "|" + second);
            lastDialog = std::move(callback);
        });
    }
    // The handlers capture this fixture, so they are cleared first. The singletons are dropped
    // before their folder is deleted, and the base teardown comes last.
    void TearDown() override {
        setTipsHandler(nullptr);
        setNativeDialogHandler(nullptr);
        restart();
        removeTree(folder);
        AccountPopupsTest::TearDown();
    }
    // Drops the state held in memory, as a new launch of the game would. It runs before and after
    // each test so that no account or save data carries over.
    void restart() {
        NetDataMgr::resetForTests();
        QMStorageCloud::destroyInstance();
        GameDataNew::destroyInstance();
        GameData::destroyInstance();
        QMNSUD::unload();
        UserDefault::destroyInstance();
    }
    // Puts the cloud storage into the state in which createForScene() opens the account panel.
    // Times are strings of 14 digits, year to second, and an empty string means that there was no
    // upload.
    void bound(const std::string& serverUpload, const std::string& lastUpload) {
        auto cloud = QMStorageCloud::getInstance();
        cloud->userCloudStatus = 2;
        cloud->accountEmail = "player@example.com";
        cloud->severUploadTs = serverUpload;
        cloud->lastUploadTs = lastUpload;
    }
    std::string folder;
    std::vector<std::string> tips, dialogs;
    // The latest dialog's callback is kept so that a test can answer it: 0 is the first button, 1
    // the second.
    NativeDialogCallback lastDialog;
};

TEST_F(BindPopupTest, EmailPatternMatchesTheWholeAddress) {
    // The rows mark the limits of the pattern. The domain must be in lower case, and endings such
    // as "cn", "com" and "com.cn" pass while "c" and "info" do not. The row with a trailing space
    // fails because the whole string has to match, not just a part of it.
    struct Case {
        const char* email;
        bool valid;
    } cases[] = {
        {"Player.One-2_x@example.com", true},
        {"a@b.cn", true},
        {"a@mail.com.cn", true},
        {"a@Example.com", false},
        {"a@example.c", false},
        {"a@example.info", false},
        {"a b@example.com", false},
        {"a@example.com ", false},
        {"a@example.com.cn.x", false},
        {"@example.com", false},
        {"a@.com", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ProfilePopupBind::isValidEmail(c.email), c.valid) << c.email;
}

TEST_F(BindPopupTest, ViewsFollowTheAccountState) {
    auto form = ProfilePopupBind::create();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->getView(), ProfilePopupBind::View::BindForm);
    EXPECT_EQ(form->getPopupType(), 21);

    auto prompt = ProfilePopupBind::createWithBindPrompt();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->getView(), ProfilePopupBind::View::BindPrompt);
    // Button 7 switches the same popup from the prompt to the form, without creating a new one.
    prompt->buttonClicked(7);
    EXPECT_EQ(prompt->getView(), ProfilePopupBind::View::BindForm);

    // The label shows the server time without its seconds: 20260310120500 becomes 12:05 on 10
    // March 2026. The description depends on whether that time equals the last upload. The second
    // row differs and gets the first text, the third is equal and gets the second. Two empty
    // strings are equal too, but count as never uploaded.
    struct Case {
        const char* server;
        const char* last;
        std::string time;
        const char* descKey;
    } cases[] = {
        {"", "", "还没有上传过", "TEXT_GAME_START_CHECK_FILE_DESC"},
        {"20260310120500", "20260301080000", "2026年03月10日 12时05分", "TEXT_GAME_START_CHECK_FILE_DESC"},
        {"20260310120500", "20260310120500", "2026年03月10日 12时05分", "TEXT_GAME_START_CHECK_FILE_DESC_2"},
    };
    for (const auto& c : cases) {
        // The account state is set before the panel is created, since the view and its labels are
        // checked straight after creation.
        bound(c.server, c.last);
        auto panel = ProfilePopupBind::createForScene();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->getView(), ProfilePopupBind::View::AccountPanel) << c.server;
        EXPECT_EQ(panel->getUploadTimeLabel()->getText(), c.time) << c.server;
        EXPECT_EQ(panel->getStatusLabel()->getText(), text(c.descKey)) << c.server;
    }
}

TEST_F(BindPopupTest, BindValidatesInOrderThenAsksTheServer) {
    auto popup = ProfilePopupBind::create();
    ASSERT_TRUE(popup);
    // Each of the first three rows breaks one rule: an upper-case letter in the domain, a password
    // of five characters, and two passwords that differ in the last character. The last row shows
    // that six characters are enough.
    struct Case {
        const char* email;
        const char* password;
        const char* confirm;
        std::string tip;
    } cases[] = {
        {"bad@Mail.com", "secret1", "secret1", "请输入正确的邮箱格式"},
        {"ok@mail.com", "12345", "12345", "密码不能少于6位"},
        {"ok@mail.com", "123456", "123457", "两次输入的密码不一致"},
        // Valid: the server client answers at once without a network.
        {"ok@mail.com", "123456", "123456", ""},
    };
    for (const auto& c : cases) {
        // The popup is reused for every row, so the tips are emptied to tie the single expected
        // tip to this press.
        tips.clear();
        popup->setFormTexts(c.email, c.password, c.confirm);
        popup->buttonClicked(1);
        ASSERT_EQ(tips.size(), 1u) << c.email << c.password << c.confirm;
        // An empty tip in the table marks the valid row. Its offline message is not fixed here; it
        // just has to contain something other than spaces.
        if (!c.tip.empty()) {
            EXPECT_EQ(tips[0], c.tip);
        } else {
            EXPECT_NE(tips[0].find_first_not_of(' '), std::string::npos) << "the offline message";
        }
        // Input has to be unlocked after a rejected form and after an answered request alike, or
        // the next row's press could not work.
        EXPECT_FALSE(popup->isInputLocked());
        EXPECT_EQ(popup->getView(), ProfilePopupBind::View::BindForm);
    }
}

TEST_F(BindPopupTest, DigestRefusalRetriesOnceWithTheStandardDigest) {
    auto popup = ProfilePopupBind::create();
    ASSERT_TRUE(popup);
    popup->setFormTexts("ok@mail.com", "123456", "123456");
    // The reply is handed to the popup directly, in place of a server answer. Type 1 with code 24
    // is the refusal that makes the popup send the request again.
    ErrorNetMsg refused;
    refused.type = 1;
    refused.code = 24;
    refused.message = "wrong digest";
    popup->onBindReply(refused);
    EXPECT_TRUE(popup->hasRetriedBind());
    // The repeated request reached the (offline) server client, whose answer is a tip.
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_NE(tips[0], "wrong digest");
    tips.clear();
    // The retry has been used up by now, so the same refusal is no longer swallowed and its own
    // message becomes the tip.
    popup->onBindReply(refused);
    EXPECT_EQ(tips, std::vector<std::string>{"wrong digest"}) << "a second refusal reaches the player";

    // A success that leaves the account unbound shows the failed view with its update button.
    ErrorNetMsg ok;
    // A default message counts as success, but the stored account is still unbound, and the popup
    // goes by that state when it picks the failed view.
    popup->onBindReply(ok);
    EXPECT_EQ(popup->getView(), ProfilePopupBind::View::BindFailed);
    // The account is marked as bound before the reply arrives, so this time the same success leads
    // to the success view and starts a download.
    bound("", "");
    tips.clear();
    popup->onBindSwitchReply(ok);
    EXPECT_EQ(popup->getView(), ProfilePopupBind::View::BindSuccess);
    EXPECT_EQ(tips.size(), 1u) << "the follow-up download answered offline";
}

TEST_F(BindPopupTest, UploadAsksByZombieCountAndDownloadNeedsAnUpload) {
    bound("20260310120500", "");
    // The counts sit on both sides of each limit. 15001 still gets the plain question and 15002
    // the first warning; 18001 can still be uploaded, while 18002 is refused with a single button.
    struct Case {
        size_t zombies;
        const char* message;
        const char* first;
        const char* second;
    } cases[] = {
        {15001, "您好，上传将会覆盖云端存档，您确认要上传吗", "上传", "取消"},
        {15002, "您好，僵尸已经超过1万5千只，网络快吃不消啦！强烈建议您榨掉一些再上传！", "上传", "取消"},
        {18001, "您好，僵尸已经超过1万5千只，网络快吃不消啦！强烈建议您榨掉一些再上传！", "上传", "取消"},
        {18002, "您好，僵尸已经超过1万8千只，网络已经吃不消啦！无法上传,请榨掉一些再上传吧！", "好的", ""},
    };
    // One object fills every place in the list, since the dialog depends on the number of entries
    // and not on their contents.
    auto zombie = std::make_shared<StoredZombiesDataObject>();
    for (const auto& c : cases) {
        GameData::getInstance()->setZombieCollection(GameData::ZombieList(c.zombies, zombie));
        auto popup = ProfilePopupBind::createForScene();
        ASSERT_TRUE(popup);
        dialogs.clear();
        popup->buttonClicked(3);
        ASSERT_EQ(dialogs.size(), 1u) << c.zombies;
        EXPECT_EQ(dialogs[0], std::string("友情提示|") + c.message + "|" + c.first + "|" + c.second) << c.zombies;
        tips.clear();
        lastDialog(1); // cancel, or close the refusal: nothing is sent
        EXPECT_TRUE(tips.empty());
        EXPECT_TRUE(popup->getActionButton()->isVisible());
        // The refusal has no second button and offers no upload to confirm, so the remaining steps
        // do not apply to it.
        if (std::string(c.second).empty()) continue;
        // The first dialog was answered with cancel, so the button is pressed again to get a new
        // callback to confirm.
        popup->buttonClicked(3);
        lastDialog(0); // upload: offline, the buttons go and a tip tells why
        EXPECT_EQ(tips.size(), 1u) << c.zombies;
        // Once an upload is confirmed, both buttons stay hidden even though the request failed
        // offline, but input is unlocked again.
        EXPECT_FALSE(popup->getActionButton()->isVisible());
        EXPECT_FALSE(popup->getDownloadButton()->isVisible());
        EXPECT_FALSE(popup->isInputLocked());
    }

    // The account still has a server time but an empty last upload time. Pressing download then
    // ends in a tip, and the button stays visible, unlike after a confirmed upload.
    auto popup = ProfilePopupBind::createForScene();
    tips.clear();
    popup->buttonClicked(4);
    EXPECT_EQ(tips, std::vector<std::string>{"还没有上传过存档，请先进行上传"});
    EXPECT_TRUE(popup->getDownloadButton()->isVisible()) << "nothing was sent";
}

TEST_F(AccountPopupsTest, AWarningThatDoesNotPauseScalesInThroughThePopupBase) {
    installOnlineServices();
    // The last argument leaves the game running, so the opening animation plays over several
    // frames instead of ending at once as it does under a pause.
    online::showWarning(online::kClockWarningTag, online::WarningKind::OnlineTime, "2026年03月10日 12时00分", false);
    auto* popup = dynamic_cast<ProfilePopupWarning*>(scene->getChildByTag(online::kClockWarningTag));
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(PauseManager::getInstance()->isPaused());
    const float scale = popup->getUIScaleValue();
    // Read before any frame has run, so this is the starting scale of the animation.
    EXPECT_FLOAT_EQ(popup->getFrame()->getScale(), 0.1f * scale) << "from a tenth of its scale";
    float expectedScale = 0, offset = 0;
    StandalonePopup::popupScale(expectedScale, offset);
    EXPECT_FLOAT_EQ(scale, expectedScale);
    // The offset is multiplied by the popup's scale before it is added to the centre.
    EXPECT_EQ(popup->getPosition(), centre + Vec2(0, offset * scale)) << "moved by its offset";
    frame(1.0f / 60);
    // About 0.12 seconds have passed by now, which has to fall inside the animation: the scale is
    // above its start and below its end. The 30 frames that follow add half a second and let it
    // finish.
    frame(0.1f);
    EXPECT_GT(popup->getFrame()->getScale(), 0.1f * scale);
    EXPECT_LT(popup->getFrame()->getScale(), scale);
    for (int i = 0; i < 30; ++i) frame(1.0f / 60);
    EXPECT_FLOAT_EQ(popup->getFrame()->getScale(), scale);
    EXPECT_TRUE(popup->hasAnimatedIn()) << "the opening ended: its owner is alive";
    online::removeWarning(online::kClockWarningTag);
    frame(1.0f / 60);
    EXPECT_EQ(scene->getChildByTag(online::kClockWarningTag), nullptr);
}

using AnnouncementTest = BindPopupTest;

TEST_F(AnnouncementTest, ScrollsOnlyWhenTheTextIsTallerThanTheArea) {
    std::string tall;
    for (int i = 0; i < 30; ++i) tall += "第" + std::to_string(i + 1) + "行公告\n";
    // The last field says whether the text should scroll. Thirty numbered lines overflow the area,
    // while the empty and two-line texts fit.
    struct Case {
        const char* name;
        std::string text;
        bool scrolls;
    } cases[] = {{"empty", "", false}, {"two lines", "欢迎\nWelcome", false}, {"thirty lines", tall, true}};
    for (const auto& c : cases) {
        // The text is stored before the popup is created, because the popup lays it out while it
        // is being built.
        GameDataNew::getInstance()->announcementText = c.text;
        auto popup = Popupannouncement::create();
        ASSERT_TRUE(popup) << c.name;
        EXPECT_EQ(popup->getPopupType(), 22);
        EXPECT_EQ(shown(popup->getTitleLabel()), text("TEXT_GAME_NOTICE_NOTICE"));
        ASSERT_EQ(popup->getButtons().size(), 1u) << c.name << ": the close button";
        EXPECT_EQ(popup->getButtons()[0]->buttonId, PopupController::kCloseButtonId);
        ASSERT_NE(popup->getNoticeText(), nullptr);
        EXPECT_EQ(popup->getNoticeText()->getPosition(), Vec2(340, -270));
        // The content height is the text plus 60, measured against a visible height of 505. Text
        // of 445 just fits, while 446 gives 506 and scrolls.
        const float height = popup->getNoticeText()->textHeight + 60;
        EXPECT_EQ(height > 505, c.scrolls) << c.name << " height " << height;
        ASSERT_TRUE(popup->getScroller());
        // The scroller must agree with the height computed above: a positive vertical range
        // exactly when the text is too tall.
        EXPECT_EQ(popup->getScroller()->getScrollRange().y > 0, c.scrolls) << c.name;
        // The touch area is 700 wide and centred on x = 0. It reaches from -288.5 up to 216.5, the
        // same 505 that decides about scrolling.
        EXPECT_EQ(popup->getScroller()->getTouchRect(), Rect(-350, -288.5f, 700, 505));
    }
}

TEST_F(AnnouncementTest, ServerFontNamesArePlainFileNamesOnly) {
    // The runs ask for a relative path, an absolute path and a plain file name. The two paths are
    // not used as fonts; those runs end up with FZY4JW.TTF.
    GameDataNew::getInstance()->announcementText = "<fontname=\"../../etc/passwd\">a</fontname>"
                                                   "<fontname=\"/usr/share/fonts/x.ttf\">b</fontname>"
                                                   "<fontname=\"FZY4JW.TTF\">c</fontname>";
    auto popup = Popupannouncement::create();
    ASSERT_TRUE(popup);
    std::vector<std::string> fonts;
    for (auto* element : popup->getNoticeText()->getElements())
        if (auto* run = dynamic_cast<ui::RichElementKXText*>(element)) fonts.push_back(run->getFontName());
    EXPECT_EQ(fonts, (std::vector<std::string>{"FZY4JW.TTF", "FZY4JW.TTF", "FZY4JW.TTF"}));
    EXPECT_FALSE(ui::RichTextKX::isPlainFontFileName("../x.ttf"));
    // A folder in front is enough for a refusal, even without a step to the parent folder.
    EXPECT_FALSE(ui::RichTextKX::isPlainFontFileName("fonts/x.ttf"));
    EXPECT_TRUE(ui::RichTextKX::isPlainFontFileName("x.ttf"));
}

} // namespace
} // namespace gx::test
