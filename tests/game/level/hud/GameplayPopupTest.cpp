// The gameplay popup over a level: the pause, lose and boss time-out screens
// with their buttons, touches and events; the level-end results that turn
// caught zombies into plutonium and book them; the plutonium bar; the
// rank-up screen.

#include "engine/base/EventCustom.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "game/services/analytics/AnalyticsBridge.h"
#include "game/core/shell/AnalyticsRecorder.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/FPSManager.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/level/hud/PlutoniumProgressBar.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineHooks.h"
#include "game/services/online/OnlineSettings.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/catalogues/zombies/ZombieIds.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "support/DirectorTest.h"
#include "support/game/SheetResources.h"
#include "support/LocalHttpServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// Runs the gameplay popup inside a live scene and judges it from outside, by the events it sends,
// the sounds it plays, the analytics it records and the saved game it changes. A test prepares the
// GameState and GameData singletons first, because the popup reads them while it is built, then
// shows the popup, steps time in frames of 1/60 s and taps buttons through the GLView touch entry
// points. Listeners set up beforehand collect the events in lists the tests compare. Popups open
// with their input locked, so a tap counts only after enough frames have run. State in the
// singletons outlives a test, so it is put back at the start and the end.
class GameplayPopupTest : public DirectorTest {
protected:
    // The base fixture comes first because the scene and the ticks rest on it. Resources,
    // listeners and game state are all in place before the scene runs, so that a popup made on a
    // test's first line finds its sheets and has its events heard.
    void SetUp() override {
        DirectorTest::SetUp();
        _resources = std::make_unique<SheetResources>(
            "gameplay-popup", std::initializer_list<const char*>{"hud_assets", "general_hud_assets", "game_assets"});
        // A fixed seed makes whatever draws on rand() repeat the same sequence in every run.
        std::srand(1);
        // Pinning the factor to 1 keeps frame-scaled movement independent of the frame times
        // measured in earlier tests. TearDown releases it again.
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        // The observer and the listeners below capture this fixture, so TearDown has to drop them
        // before the object goes away.
        SoundPlayer::setEffectObserver([this](const std::string& file, float) { sounds.push_back(file); });
        for (const char* name : {"GAMEPLAY_POPUP_LEAVE_TO_MAP", "GAMEPLAY_POPUP_LEAVE_TO_KIOSK",
                                 "GAMEPLAY_POPUP_ANIMATED_OUT", "GAMEPLAY_POPUP_Resurrection", "START_PLUTONIUM_TWEEN"})
            _listeners.push_back(
                QMUtils::addCustomEventListenerCallWithVoid(name, [this, name] { events.push_back(name); }));
        _listeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
            "ADD_ONE_PLUTONIUM_TO_PLAYER", [this](EventCustom* event) {
                events.push_back("ADD_ONE_PLUTONIUM_TO_PLAYER");
                // The event carries its amount as a pointer to an int, which is read during the
                // dispatch and added up here. The number of events and the sum are kept apart
                // because one event may bring more than one plutonium.
                plutoniumAdded += *static_cast<int*>(event->getUserData());
            }));
        auto state = GameState::getInstance();
        state->clearRunLists();
        state->bossRun = false;
        state->inBackground = false;
        state->currentLevel = 5;
        AnalyticsRecorder::getInstance().clearRecords();
        resetAnalyticsBridge();
        scene = Scene::create();
        showScene(scene, 1.0f / 60);
    }
    // The order matters: touches are cancelled while the popup can still take them, the listeners
    // go before the popup is taken down so that nothing is recorded late, and the sheets are freed
    // after the nodes that draw from them have gone.
    void TearDown() override {
        // The tests leave no finger down on purpose, but a failed one may stop between begin and
        // end. Cancelling numbers 1 to 9 covers the numbers 1 to 3 used here with room to spare.
        for (int id = 1; id <= 9; ++id) touches(&GLView::handleTouchesCancel, {{id, Vec2(1, 1)}});
        _listeners.clear();
        SoundPlayer::setEffectObserver(nullptr);
        if (popup) popup->removeFromParent();
        popup.reset();
        replaceWithEmptyScene();
        // The pool may still hold references to nodes just removed; draining it lets them go
        // before the game state and the resources they use are reset.
        drainPool();
        auto state = GameState::getInstance();
        state->clearRunLists();
        state->bossRun = false;
        state->inBackground = false;
        resetAnalyticsBridge();
        FPSManager::getInstance()->releaseFrameMultiplier();
        _resources.reset();
        DirectorTest::TearDown();
    }
    void touches(void (GLView::*entry)(int, intptr_t[], float[], float[]), std::vector<std::pair<int, Vec2>> points) {
        sendTouches(director, entry, points);
    }
    // Time is counted in whole frames, rounded to the nearest: 0.5 s gives 30 ticks and 0.2 s
    // gives 12. Rounding instead of cutting off keeps a product just under a whole number from
    // losing a frame.
    void seconds(float s) {
        const int frames = static_cast<int>(std::lround(s * 60));
        for (int i = 0; i < frames; ++i) tick(1.0f / 60);
    }
    // The fixture's shared pointer keeps the popup alive after it takes itself out of the scene,
    // so a test can still ask for its parent or type then. A failed ASSERT leaves only this
    // helper, not the calling test.
    void show(std::shared_ptr<GameplayPopup> made) {
        ASSERT_NE(made, nullptr);
        popup = std::move(made);
        scene->addChild(popup.get(), 100);
    }
    // Where a button of the popup is on screen now.
    Vec2 buttonPoint(int id) const {
        auto button = popup->findButton(id);
        EXPECT_NE(button, nullptr) << id;
        // A missing button fails the test and yields a point far off the screen, so the tap that
        // follows hits nothing instead of reading through a null pointer.
        return button ? button->getGraphics()->convertToWorldSpace(Vec2::ZERO) : Vec2(-1000, -1000);
    }
    // Begin and end fall on the same point with one frame between them, as with a real finger. The
    // number tells touches apart, so a later tap in the same test usually takes a new one.
    void tapAt(int id, Vec2 p) {
        touches(&GLView::handleTouchesBegin, {{id, p}});
        tick(1.0f / 60);
        touches(&GLView::handleTouchesEnd, {{id, p}});
    }
    int count(const std::string& name) const {
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }
    // A caught ordinary zombie (numbers 1 to 25) as the level records it.
    void catchZombie(int number) {
        // Both recording calls are needed: the row on the results screen shows the whole run's
        // catches, while the list waiting to be stored is emptied as soon as a popup books it.
        auto zombie = ZombieInfoForGameplay::createWithZombieId(ordinaryZombieIdForNumber(number));
        ASSERT_NE(zombie, nullptr);
        GameState::getInstance()->addRunZombie(zombie);
        GameState::getInstance()->storeCaughtZombie(zombie);
    }
    // Only the two operations that end a mission are kept, so the record of its beginning or of a
    // purchase does not disturb the counts.
    std::vector<AnalyticsRecord> missionReports() const {
        std::vector<AnalyticsRecord> reports;
        for (const auto& record : AnalyticsRecorder::getInstance().getRecords())
            if (record.operation == "missionFailed" || record.operation == "missionCompleted")
                reports.push_back(record);
        return reports;
    }

    // A plain pointer that owns nothing; it is meant for use between showScene in SetUp and
    // replaceWithEmptyScene in TearDown.
    Scene* scene = nullptr;
    std::shared_ptr<GameplayPopup> popup;
    std::vector<std::string> sounds;
    std::vector<std::string> events;
    int plutoniumAdded = 0;

private:
    std::unique_ptr<SheetResources> _resources;
    // Holding these handles keeps the listeners at hand for the whole test; clearing the vector in
    // TearDown is what ends them.
    std::vector<std::shared_ptr<EventListenerCustom>> _listeners;
};

// isClosing stands for locked input in general, both while the popup opens and while it closes.
// The test follows that one flag from opening, through the open state, to the end of the closing
// animation.
TEST_F(GameplayPopupTest, PauseOpensLockedThenResumesThroughItsClosingAnimation) {
    show(GameplayPopup::create(GameplayPopupTypes::kPause, nullptr));
    EXPECT_TRUE(popup->isClosing()) << "input is locked while it opens";
    EXPECT_FLOAT_EQ(popup->getBackdrop()->getScaleX(), 0);
    EXPECT_FLOAT_EQ(popup->getBackdrop()->getScaleY(), (kWinHeight + 10) / 10.0f);
    // The pause screen's buttons cannot be pressed in its first 0.5 s.
    tapAt(1, buttonPoint(GameplayPopup::kResumeButton));
    EXPECT_EQ(count("GAMEPLAY_POPUP_ANIMATED_OUT"), 0);
    // 30 frames bring the opening to its end: the backdrop has grown sideways from scale 0 to its
    // full 63.2, and the lock is off.
    seconds(0.5f);
    EXPECT_FALSE(popup->isClosing());
    EXPECT_NEAR(popup->getBackdrop()->getScaleX(), 63.2f, 1e-3f);
    EXPECT_TRUE(popup->findButton(GameplayPopup::kResumeButton)->pulsing);
    // A touch that starts on one button and ends on the other clicks nothing.
    touches(&GLView::handleTouchesBegin, {{2, buttonPoint(GameplayPopup::kExitButton)}});
    tick(1.0f / 60);
    // The press belongs to the button under the first touch. Moving to resume and lifting there
    // must neither click exit, which was left, nor resume, which was not pressed.
    touches(&GLView::handleTouchesMove, {{2, buttonPoint(GameplayPopup::kResumeButton)}});
    touches(&GLView::handleTouchesEnd, {{2, buttonPoint(GameplayPopup::kResumeButton)}});
    EXPECT_TRUE(events.empty());
    // Sounds from the opening are dropped, so the comparison below sees just the one made by the
    // tap.
    sounds.clear();
    tapAt(3, buttonPoint(GameplayPopup::kResumeButton));
    EXPECT_EQ(sounds, std::vector<std::string>{"menu_select.aifc"});
    EXPECT_TRUE(popup->isClosing());
    EXPECT_EQ(count("GAMEPLAY_POPUP_ANIMATED_OUT"), 0) << "not before the closing animation ends";
    // The event and the removal come at the end of the closing animation, which fits into these 12
    // frames. The whole event list is compared, so an extra or doubled event would fail too.
    seconds(0.2f);
    EXPECT_EQ(events, std::vector<std::string>{"GAMEPLAY_POPUP_ANIMATED_OUT"});
    EXPECT_EQ(popup->getParent(), nullptr);
}

// With inBackground set before the popup is created, two frames are enough to reach the state that
// otherwise takes half a second: unlocked and with the backdrop at full width.
TEST_F(GameplayPopupTest, APausePopupInTheBackgroundShowsAtOnce) {
    GameState::getInstance()->inBackground = true;
    show(GameplayPopup::create(GameplayPopupTypes::kPause, nullptr));
    tick(1.0f / 60);
    tick(1.0f / 60);
    EXPECT_FALSE(popup->isClosing());
    EXPECT_NEAR(popup->getBackdrop()->getScaleX(), 63.2f, 1e-3f);
}

TEST_F(GameplayPopupTest, ResurrectionPricesAndTheRefusedButton) {
    // 100 jewels cover the dearest price, 50, so a refused button in the table comes from the
    // number already bought and not from a lack of jewels.
    GameDataNew::getInstance()->setJewelCount(100);
    const struct {
        int bought;
        int price;
        bool refused;
    } rows[] = {{0, 10, false}, {1, 20, false}, {2, 50, false}, {3, 0, true}, {-1, 0, true}, {7, 0, true}};
    // A price of 0 means that no further resurrection is sold, not that it is free. It holds for 3
    // bought and also for counts outside the range, such as -1 and 7, and the button is disabled
    // in all three cases.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bought);
        EXPECT_EQ(GameplayPopup::resurrectionPrice(row.bought), row.price);
        auto lose = GameplayPopup::create(GameplayPopupTypes::kLose, row.bought);
        ASSERT_NE(lose, nullptr);
        // Shown and taken down as the scene does, so its actions stop.
        scene->addChild(lose.get());
        // The guard takes the popup out of the scene at the end of every round, even when an
        // ASSERT leaves the test early. It is declared after lose and so destroyed before it,
        // while its plain pointer is still valid.
        struct Remove {
            GameplayPopup* p;
            ~Remove() { p->removeFromParent(); }
        } remove{lose.get()};
        auto buy = lose->findButton(GameplayPopup::kResurrectionButton);
        ASSERT_NE(buy, nullptr);
        EXPECT_EQ(buy->isDisabled(), row.refused);
        auto graphics = std::dynamic_pointer_cast<BuyButton>(buy->getGraphics());
        ASSERT_NE(graphics, nullptr);
        if (row.refused) {
            // The caption says that the resurrections are used up. A missing label becomes an
            // empty string, which fails the comparison instead of crashing.
            EXPECT_EQ(graphics->captionLabel ? graphics->captionLabel->getString() : "", "已耗完复活次数");
        }
    }
    // 19 jewels do not pay for the second resurrection (20).
    GameDataNew::getInstance()->setJewelCount(19);
    show(GameplayPopup::create(GameplayPopupTypes::kLose, 1));
    auto buy = popup->findButton(GameplayPopup::kResurrectionButton);
    // One resurrection already bought makes the next cost 20, so 19 jewels are one short. The
    // caption then speaks of too few jewels and not of used-up resurrections.
    EXPECT_TRUE(buy->isDisabled());
    auto graphics = std::dynamic_pointer_cast<BuyButton>(buy->getGraphics());
    EXPECT_EQ(graphics->captionLabel ? graphics->captionLabel->getString() : "", "钻石不足");
    // The wait lets the opening lock run out first; otherwise the tap would be refused for that
    // reason and would prove nothing about the disabled button.
    seconds(1.5f);
    tapAt(1, buttonPoint(GameplayPopup::kResurrectionButton));
    EXPECT_FALSE(popup->isClosing()) << "a disabled button sends nothing";
    GameDataNew::getInstance()->setJewelCount(0);
}

// The jewel requests go to a local HTTP server standing in for the game
// server; its replies come back through the engine's HTTP client.
class ResurrectionTest : public GameplayPopupTest {
protected:
    // The server has to be listening before its address goes into the settings, and the settings,
    // the session and the account must be filled in before a test taps the buy button, since that
    // tap sends the request.
    void SetUp() override {
        GameplayPopupTest::SetUp();
        ASSERT_TRUE(server.start());
        OnlineSettings settings;
        settings.gameServer = server.url("/");
        OnlineSettings::set(settings);
        // The network check is replaced by one that answers yes, so the result does not depend on
        // the machine's own connection.
        online::setNetworkTest([] { return true; });
        auto cloud = QMStorageCloud::getInstance();
        cloud->sessionToken = "tok";
        cloud->mineuserid = "u1";
        cloud->accessToken = "acc";
        cloud->userCloudStatus = 1;
        auto account = GameDataNew::getInstance()->accountData;
        account->hasSync = true;
        account->accountInfoLoaded = true;
        GameDataNew::getInstance()->setJewelCount(100);
        // Five seconds lies below the ten that waitFor allows, so a request left without a reply
        // can time out while the test is still waiting for it.
        NetDataMgr::getInstance()->setTransferTimeout(5);
        // The game starts its analytics at launch.
        analyticsTrackerStart();
    }
    // A request still under way must finish before the server stops and the settings go back, or
    // its reply would run into the next test. The check is an EXPECT, so the rest of the clean-up
    // runs even when it fails.
    void TearDown() override {
        EXPECT_TRUE(waitFor([] { return !NetDataMgr::getInstance()->getInFlight(); })) << "a reply is still due";
        online::setNetworkTest(nullptr);
        OnlineSettings::set(OnlineSettings());
        GameDataNew::getInstance()->setJewelCount(0);
        resetAnalyticsTracker();
        server.stop();
        GameplayPopupTest::TearDown();
    }
    // Frames until done() holds or ten seconds pass.
    bool waitFor(const std::function<bool()>& done) {
        // Replies arrive in real time while the popup lives in frame time, so the loop does both:
        // it sleeps 5 ms and then steps one frame of 1/60 s. Game time can therefore run up to
        // about three times as fast as the clock. The condition is tested before the deadline, and
        // running out of time returns false for the caller to report.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            tick(1.0f / 60);
        }
        return true;
    }
    static HttpReply jsonReply(const std::string& body) {
        HttpReply r = HttpReply::text(200, "OK", body);
        r.headers = {{"Content-Type", "application/json"}};
        return r;
    }

    LocalHttpServer server{std::chrono::seconds(60)};
};

// Follows a purchase from end to end. With one bought the price is 20, so the request must ask for
// 20, and the reply leaves 80 of the 100 jewels. The reply is queued before the tap, so the server
// has it ready when the request comes in.
TEST_F(ResurrectionTest, APaidResurrectionClosesThePopupAndRevivesTheLevel) {
    server.enqueue(jsonReply(R"({"jewel_nums":80,"cum_consume":20})"));
    show(GameplayPopup::create(GameplayPopupTypes::kLose, 1));
    seconds(1.5f);
    tapAt(1, buttonPoint(GameplayPopup::kResurrectionButton));
    EXPECT_TRUE(popup->isClosing()) << "input waits for the server";
    ASSERT_TRUE(waitFor([this] { return count("GAMEPLAY_POPUP_Resurrection") == 1; }));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_NE(server.requests()[0].target.find("jewelConsume"), std::string::npos);
    EXPECT_NE(server.requests()[0].body.find(R"("jewel_nums":20)"), std::string::npos) << server.requests()[0].body;
    EXPECT_EQ(popup->getParent(), nullptr);
    // The analytics records are searched through all their fields for a value that begins with
    // Resurrection; rfind with position 0 is a test for the start of the string. Which record or
    // field carries it is left open.
    bool tracked = false;
    for (const auto& record : AnalyticsRecorder::getInstance().getRecords())
        for (const auto& [name, value] : record.fields) tracked = tracked || value.rfind("Resurrection", 0) == 0;
    EXPECT_TRUE(tracked) << "the purchase goes to analytics";
}

TEST_F(ResurrectionTest, AnErrorReplyKeepsTheLoseScreenAndUnlocksIt) {
    server.enqueue(jsonReply(R"({"error":{"code":"30","message":"no jewels"}})"));
    show(GameplayPopup::create(GameplayPopupTypes::kLose, 0));
    seconds(1.5f);
    tapAt(1, buttonPoint(GameplayPopup::kResurrectionButton));
    EXPECT_TRUE(popup->isClosing());
    // The popup locks itself when the request goes out, so the flag turning false again shows that
    // the error reply was handled. The popup is still in the scene then and the level was not
    // revived, so the player can choose again.
    ASSERT_TRUE(waitFor([this] { return !popup->isClosing(); }));
    EXPECT_NE(popup->getParent(), nullptr);
    EXPECT_EQ(count("GAMEPLAY_POPUP_Resurrection"), 0);
}

TEST_F(ResurrectionTest, AReplyAfterThePopupIsGoneFindsNothing) {
    server.enqueue(jsonReply(R"({"jewel_nums":90,"cum_consume":10})"));
    show(GameplayPopup::create(GameplayPopupTypes::kLose, 0));
    seconds(1.5f);
    tapAt(1, buttonPoint(GameplayPopup::kResurrectionButton));
    // The level goes before the reply comes.
    popup->removeFromParent();
    // After the removal, the reset and the drained pool, the weak pointer can only still lock if
    // something else owns the popup, such as the callback of the running request. It must have
    // expired although the reply is still to come.
    std::weak_ptr<GameplayPopup> weak = popup;
    popup.reset();
    drainPool();
    EXPECT_TRUE(weak.expired()) << "the request does not keep the popup";
    ASSERT_TRUE(waitFor([] { return !NetDataMgr::getInstance()->getInFlight(); }));
    // Six more frames give a late event the chance to show up before the count is taken. The
    // single request below proves that the tap did reach the server.
    seconds(0.1f);
    EXPECT_EQ(count("GAMEPLAY_POPUP_Resurrection"), 0);
    EXPECT_EQ(server.requests().size(), 1u);
}

// Each way out of a boss level must end the mission exactly once, with the right operation and
// cause. An empty cause in the table marks a completed mission, for which no cause is checked.
TEST_F(GameplayPopupTest, LeavingABossFightReportsTheMission) {
    const struct {
        int type;
        int button;
        const char* operation;
        const char* cause;
    } rows[] = {{GameplayPopupTypes::kPause, GameplayPopup::kExitButton, "missionFailed", "Exit"},
                {GameplayPopupTypes::kLose, GameplayPopup::kExitButton, "missionFailed", "Lose"},
                {GameplayPopupTypes::kBossTimeOut, GameplayPopup::kExitButton, "missionFailed", "OutOfTime"},
                {GameplayPopupTypes::kLevelEnd, GameplayPopup::kMapButton, "missionCompleted", ""},
                {GameplayPopupTypes::kLevelEnd, GameplayPopup::kKioskButton, "missionCompleted", ""}};
    GameState::getInstance()->bossRun = true;
    // The kiosk tutorial is done: the level end shows both buttons.
    GameData::getInstance()->addDoneFlag("jjdibdsf7");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        AnalyticsRecorder::getInstance().clearRecords();
        // Every row begins a mission of its own, because the leave button of the row before has
        // already ended the last one.
        analyticsMissionBegin("boss_3");
        events.clear();
        // The create overloads differ by popup type: the lose screen takes the number of
        // resurrections bought, the level end takes three pointers, and the others take one.
        if (row.type == GameplayPopupTypes::kLose)
            show(GameplayPopup::create(row.type, 0));
        else if (row.type == GameplayPopupTypes::kLevelEnd)
            show(GameplayPopup::create(row.type, nullptr, nullptr, nullptr));
        else
            show(GameplayPopup::create(row.type, nullptr));
        seconds(1.5f);
        // The time-out screen's one visible button is its second slot.
        const Vec2 at = row.type == GameplayPopupTypes::kBossTimeOut
                            ? popup->getSecondButton()->convertToWorldSpace(Vec2::ZERO)
                            : buttonPoint(row.button);
        tapAt(1, at);
        EXPECT_EQ(count(row.button == GameplayPopup::kKioskButton ? "GAMEPLAY_POPUP_LEAVE_TO_KIOSK"
                                                                  : "GAMEPLAY_POPUP_LEAVE_TO_MAP"),
                  1);
        const auto reports = missionReports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].operation, row.operation);
        if (*row.cause) {
            EXPECT_EQ(reports[0].field("cause"), row.cause);
        }
        // After a leave button every touch is refused.
        tapAt(2, at);
        // The count staying at 1 shows that a second tap on the same point neither reports again
        // nor ends the mission twice. The point was worked out before the first tap, so movement
        // after leaving does not matter.
        EXPECT_EQ(missionReports().size(), 1u);
        popup->removeFromParent();
        popup.reset();
    }
}

// The unused first slot is hidden, not missing, so both buttons exist and the second one is moved
// to x = 0. The tutorial level end further down does it the other way round and centres the first.
TEST_F(GameplayPopupTest, BossTimeOutShowsOneCentredLeaveButton) {
    show(GameplayPopup::create(GameplayPopupTypes::kBossTimeOut, nullptr));
    seconds(1.5f);
    ASSERT_NE(popup->getFirstButton(), nullptr);
    ASSERT_NE(popup->getSecondButton(), nullptr);
    EXPECT_FALSE(popup->getFirstButton()->isVisible());
    EXPECT_TRUE(popup->getSecondButton()->isVisible());
    EXPECT_FLOAT_EQ(popup->getSecondButton()->getPositionX(), 0);
    EXPECT_TRUE(popup->areButtonsShown());
    tapAt(1, popup->getSecondButton()->convertToWorldSpace(Vec2::ZERO));
    EXPECT_EQ(count("GAMEPLAY_POPUP_LEAVE_TO_MAP"), 1);
}

// ---- results and rewards

TEST_F(GameplayPopupTest, CaughtZombiesTurnIntoPlutoniumBookedAtOnce) {
    // A plutonium costs 3 zombies at first: progress 1 and 7 caught make 8, which pays for two (6)
    // and leaves 2. The price grows with what was earned before: from 3 earned, 2 + 10 = 12 pays
    // for three and leaves 1, so they cost 11 together; from 30 earned, three cost 29 of 30.
    const struct {
        int progress, earnedBefore, caught;
        int earned, progressAfter;
    } rows[] = {{2, 0, 1, 1, 0}, {1, 0, 7, 2, 2}, {0, 0, 2, 0, 2}, {2, 3, 10, 3, 1}, {0, 30, 30, 3, 1}};
    const std::string home = FileUtils::getInstance()->getWritablePath();
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.progress << "," << row.earnedBefore << "," << row.caught);
        // A fresh player for every row.
        const std::string folder = makeTempDir("rewards");
        FileUtils::getInstance()->setWritablePath(folder);
        // Dropping the instance after the path has changed makes the next getInstance start from
        // the empty folder, so no progress or reward from the row before is carried over.
        GameData::destroyInstance();
        GameState::getInstance()->clearRunLists();
        auto data = GameData::getInstance();
        data->setPlutoniumProgress(row.progress);
        data->addLevelEndRewards(row.earnedBefore);
        for (int i = 0; i < row.caught; ++i) catchZombie(1);
        events.clear();
        plutoniumAdded = 0;
        show(GameplayPopup::create(GameplayPopupTypes::kLevelEnd, nullptr, nullptr, nullptr));
        // Both are booked when the screen is built.
        EXPECT_EQ(popup->getPlutoniumEarned(), row.earned);
        EXPECT_EQ(data->getPlutoniumProgress(), row.progressAfter);
        EXPECT_EQ(data->getGeneralInfo()->levelEndRewards, row.earnedBefore + row.earned);
        // The bar counts the zombies one by one and announces each plutonium,
        // which then lands on the HUD.
        seconds(1.4f + row.caught * 1.1f + 2.0f);
        EXPECT_EQ(count("START_PLUTONIUM_TWEEN"), row.earned);
        EXPECT_EQ(plutoniumAdded, row.earned);
        popup->removeFromParent();
        popup.reset();
        // The instance goes before its folder is deleted, so it has no chance to write into a
        // folder that is no longer there.
        GameData::destroyInstance();
        removeTree(folder);
    }
    // The writable path belongs to the FileUtils singleton, so the path kept at the start is put
    // back for later tests.
    FileUtils::getInstance()->setWritablePath(home);
}

// Books the same run twice, at a pause and at the level end, and checks that each zombie enters
// the collection once. The locked kind must be skipped both times.
TEST_F(GameplayPopupTest, CaughtZombiesAreStoredOnceAndLockedKindsStayOut) {
    auto data = GameData::getInstance();
    data->setPlayerLevel(1);
    // The first ordinary zombie is open from the start, the second from level 4.
    ASSERT_EQ(zombieUnlockLevel(ordinaryZombieIdForNumber(1)), 0);
    // These two checks guard the test's own data: if the catalogue changed so that kind 2 were
    // open at player level 1, the counts below would mean nothing.
    ASSERT_GT(zombieUnlockLevel(ordinaryZombieIdForNumber(2)), 1);
    const int locked = 2;
    catchZombie(1);
    catchZombie(locked);
    const size_t before = data->getZombieCollection().size();
    // A pause stores the zombies caught so far ...
    show(GameplayPopup::create(GameplayPopupTypes::kPause, nullptr));
    seconds(0.6f);
    EXPECT_EQ(data->getZombieCollection().size(), before + 1) << "the locked kind stays out";
    // The waiting list is empty after the pause, with the locked zombie dropped from it as well.
    // That is what keeps the level end from storing the first zombie again.
    EXPECT_TRUE(GameState::getInstance()->storedZombies.empty());
    popup->removeFromParent();
    popup.reset();
    // ... and the level end adds only those caught since.
    catchZombie(1);
    show(GameplayPopup::create(GameplayPopupTypes::kLevelEnd, nullptr, nullptr, nullptr));
    EXPECT_TRUE(popup->isClosing());
    // The level end stays locked longer than the pause screen: 66 frames are run here against 30
    // there.
    seconds(1.1f);
    EXPECT_FALSE(popup->isClosing());
    // One zombie came from the pause and one from the level end. A total of three more would mean
    // that the first was stored twice.
    EXPECT_EQ(data->getZombieCollection().size(), before + 2);
    // The row shows all three; the locked one is not usable and stays.
    ASSERT_EQ(popup->getZombieSprites().size(), 3u);
    EXPECT_TRUE(popup->getZombieSprites()[0]->usable);
    EXPECT_FALSE(popup->getZombieSprites()[1]->usable);
    seconds(6);
    // The sprites vector still holds the zombies that flew away, so their missing parent can be
    // checked. Index 0 is the usable zombie and index 1 the locked one, in the order of the
    // catches.
    EXPECT_NE(popup->getZombieSprites()[1]->getParent(), nullptr);
    EXPECT_EQ(popup->getZombieSprites()[0]->getParent(), nullptr) << "usable zombies fly to the kiosk button";
}

// The caught zombies stand side by side, each in a slot as wide as its
// 120-point picture and a 12-point gap, centred on the screen's middle in the
// order they were caught; a row wider than the panel (632 points, less 16 at
// each side) shrinks as a whole to fit it. One zombie, a few, six and the
// most a hunt brings (17).
TEST_F(GameplayPopupTest, TheRowGivesEachZombieItsOwnRoomWithinThePanel) {
    // A row of n zombies is 132n - 12 points wide and the first one stands at -66(n - 1). Four
    // need 516 points and fit the 600 available; six need 780 and shrink to 600/780, with the
    // first at -330; seventeen need 2232, with the first at -1056. The positions are those before
    // shrinking, as the scale sits on the row node.
    const struct {
        int caught;
        float scale;
        float firstX;
    } rows[] = {{1, 1.0f, 0}, {3, 1.0f, -132}, {4, 1.0f, -198}, {6, 600.0f / 780, -330}, {17, 600.0f / 2232, -1056}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caught);
        GameState::getInstance()->clearRunLists();
        // The kinds go round 1, 2, 3, so neighbours have different pictures and the frame check
        // below would notice two swapped zombies.
        for (int i = 0; i < row.caught; ++i) catchZombie(1 + i % 3);
        auto results = GameplayPopup::create(GameplayPopupTypes::kLevelEnd, nullptr, nullptr, nullptr);
        ASSERT_NE(results, nullptr);
        scene->addChild(results.get());
        struct Remove {
            GameplayPopup* p;
            ~Remove() { p->removeFromParent(); }
        } remove{results.get()};
        Node* rowNode = results->getZombieRow();
        ASSERT_NE(rowNode, nullptr);
        EXPECT_FLOAT_EQ(rowNode->getScale(), row.scale);
        const auto& sprites = results->getZombieSprites();
        ASSERT_EQ(static_cast<int>(sprites.size()), row.caught);
        EXPECT_FLOAT_EQ(sprites.front()->getPositionX(), row.firstX);
        const auto& caught = GameState::getInstance()->caughtZombies;
        for (int i = 0; i < row.caught; ++i) {
            SCOPED_TRACE(i);
            ASSERT_FLOAT_EQ(sprites[i]->getContentSize().width, 120);
            EXPECT_TRUE(sprites[i]->isFrameDisplayed(
                SpriteFrameCache::getInstance()->getSpriteFrameByName(caught[i]->endScreenImage)))
                << "the row keeps the order of the catches";
            if (i > 0) {
                EXPECT_FLOAT_EQ(sprites[i]->getPositionX() - sprites[i - 1]->getPositionX(), 132)
                    << "a zombie clear of the one before it by 12 points";
            }
        }
        // The levels over the heads stay readable and apart: at least 3/5 of
        // their full size however far the row shrinks, each clear of the next
        // by half its width (the zombies at full size, as they stand once
        // they have popped up).
        std::vector<Rect> levels;
        // The zombies start smaller for their pop-up animation and no frame has run yet, so they
        // are set to full size by hand to measure the final layout.
        for (const auto& sprite : sprites) sprite->setScale(1);
        for (const auto& sprite : sprites)
            for (Node* child : sprite->getChildren())
                if (auto* text = dynamic_cast<TextContainer*>(child))
                    if (text->getText().rfind("Lv.", 0) == 0 && text->getLabel()) {
                        const Size size = text->getLabel()->getContentSize();
                        // Taking the label's corners through world space into the popup's space
                        // brings in the scale of the row, the zombie and the text together. That
                        // gives the size the player sees, whichever node does the enlarging that
                        // keeps the level readable.
                        const Vec2 low = results->convertToNodeSpace(text->getLabel()->convertToWorldSpace(Vec2::ZERO));
                        const Vec2 high = results->convertToNodeSpace(
                            text->getLabel()->convertToWorldSpace(Vec2(size.width, size.height)));
                        levels.push_back(Rect(low.x, low.y, high.x - low.x, high.y - low.y));
                        EXPECT_GE(high.y - low.y, 0.6f * size.height) << "a level shrunk with the row";
                    }
        ASSERT_EQ(static_cast<int>(levels.size()), row.caught);
        // Adds half of a level's own width to its right end and asks that the next one begin
        // beyond that. With 17 zombies the slots are only 132 x 600/2232, about 35 points, apart,
        // so enlarging the text further soon breaks this.
        for (size_t i = 1; i < levels.size(); ++i)
            EXPECT_LE(levels[i - 1].getMaxX() + levels[i - 1].size.width / 2, levels[i].getMinX())
                << "two levels run into each other";
        // Its two ends, in the panel's space, inside the panel's margins.
        const float left = rowNode->getPositionX() + (sprites.front()->getPositionX() - 60) * row.scale;
        const float right = rowNode->getPositionX() + (sprites.back()->getPositionX() + 60) * row.scale;
        EXPECT_GE(left, -300.5f);
        EXPECT_LE(right, 300.5f);
        EXPECT_NEAR(left + right, 0, 1) << "the row is centred";
    }
}

// Each caught zombie's level is written over its head, clear of its
// picture (its face), both on the zombie and on its white silhouette.
TEST_F(GameplayPopupTest, ACaughtZombiesLevelStandsAboveItsPicture) {
    GameState::getInstance()->clearRunLists();
    for (int number : {1, 2, 3}) catchZombie(number);
    auto results = GameplayPopup::create(GameplayPopupTypes::kLevelEnd, nullptr, nullptr, nullptr);
    ASSERT_NE(results, nullptr);
    scene->addChild(results.get());
    struct Remove {
        GameplayPopup* p;
        ~Remove() { p->removeFromParent(); }
    } remove{results.get()};
    Node* row = results->getZombieRow();
    ASSERT_NE(row, nullptr);
    int holders = 0;
    for (Node* holder : row->getChildren()) {
        TextContainer* level = nullptr;
        // The level is recognised by its text, which begins with Lv., because a holder may have
        // other text children. Children of the row without such a text are passed over and not
        // counted.
        for (Node* child : holder->getChildren())
            if (auto* text = dynamic_cast<TextContainer*>(child))
                if (text->getText().rfind("Lv.", 0) == 0) level = text;
        if (!level) continue;
        ++holders;
        SCOPED_TRACE(holders);
        const Size art = holder->getContentSize();
        ASSERT_GT(art.height, 0) << "the zombie's picture";
        ASSERT_NE(level->getLabel(), nullptr);
        // The label's letters in the holder's own coordinates.
        const Rect letters = level->getLabel()->getBoundingBox();
        // The label's box is given in the text container's space, so it is scaled and shifted by
        // the container to reach the holder's space, where the picture runs from 0 to art.height.
        const float bottom = level->getPositionY() + letters.getMinY() * level->getScaleY();
        const float middle = level->getPositionX() + letters.getMidX() * level->getScaleX();
        EXPECT_GE(bottom, art.height) << "the level stays off the picture";
        EXPECT_NEAR(middle, art.width / 2, 1) << "the level is centred over the zombie";
    }
    // The exact count keeps the loop from passing without having checked anything, for example if
    // the text no longer began with Lv.
    EXPECT_EQ(holders, 6) << "three zombies and their silhouettes";
}

// On level 198 the popup offers the kiosk alone: the map button's slot is hidden and the kiosk
// button is centred. The decision to pulse is known at creation, but the pulsing itself starts
// after the results have been played through.
TEST_F(GameplayPopupTest, TheKioskTutorialLevelShowsOnlyTheKioskButton) {
    GameState::getInstance()->currentLevel = 198;
    catchZombie(1);
    show(GameplayPopup::create(GameplayPopupTypes::kLevelEnd, nullptr, nullptr, nullptr));
    EXPECT_FALSE(popup->getSecondButton()->isVisible());
    EXPECT_FLOAT_EQ(popup->getFirstButton()->getPositionX(), 0);
    EXPECT_TRUE(popup->pulsesKioskButton());
    EXPECT_FALSE(popup->pulsesMapButton());
    seconds(6);
    EXPECT_TRUE(popup->findButton(GameplayPopup::kKioskButton)->pulsing) << "it pulses at the end";
}

TEST_F(GameplayPopupTest, NoZombieCaughtEarnsNothing) {
    // Progress 2 is one zombie short of the first plutonium, so a single zombie counted by mistake
    // would show both as plutonium earned and as changed progress.
    GameData::getInstance()->setPlutoniumProgress(2);
    show(GameplayPopup::create(GameplayPopupTypes::kLevelEndWithRankUp, nullptr, nullptr, nullptr));
    EXPECT_EQ(popup->getPlutoniumEarned(), 0);
    EXPECT_EQ(popup->getPlutoniumBar(), nullptr);
    EXPECT_EQ(popup->getRankUpContainer(), nullptr) << "no rank-up screen without zombies";
    EXPECT_EQ(GameData::getInstance()->getPlutoniumProgress(), 2);
    // With no zombies to count and no rank-up screen in between, the buttons are there after 66
    // frames, although the popup was created as the rank-up type.
    seconds(1.1f);
    EXPECT_TRUE(popup->areButtonsShown());
}

TEST_F(GameplayPopupTest, ANoCatchEndSaysWhetherTheHunterWasKnockedOutAndWhatToDoInPlainWords) {
    // Every zombie got away: the pictured titles; the hunter knocked out:
    // his own title and the words about the dots over his head. Either way
    // the line about what to do next is plain text, not a banner that reads
    // as a button.
    struct Case {
        bool knockedOut;
        const char* title;
    };
    // A null title stands for the escape, whose title is a picture. The cast to TextContainer
    // tells the two apart: it gives null for a picture and the text node for words.
    const Case cases[] = {{false, nullptr}, {true, "TEXT_GAMEPLAY_END_KNOCKED_OUT_TITLE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.knockedOut ? "knocked out" : "all got away");
        // The empty list and the flag are set before the popup is created, because its titles are
        // already there and checked before the first frame runs.
        GameState::getInstance()->caughtZombies.clear();
        GameState::getInstance()->hunterKnockedOut = c.knockedOut;
        show(GameplayPopup::create(GameplayPopupTypes::kLevelEnd, nullptr, nullptr, nullptr));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->endedByKnockOut(), c.knockedOut);
        auto* title = popup->getTitleNode();
        ASSERT_NE(title, nullptr);
        if (c.title) {
            auto* words = dynamic_cast<TextContainer*>(title);
            ASSERT_NE(words, nullptr) << "the knock-out title is written out";
            EXPECT_EQ(words->getText(), TextManager::getInstance()->getText(c.title));
            auto* why = dynamic_cast<TextContainer*>(popup->getSubtitleNode());
            ASSERT_NE(why, nullptr);
            EXPECT_EQ(why->getText(), TextManager::getInstance()->getText("TEXT_GAMEPLAY_END_KNOCKED_OUT_TEXT"));
        } else {
            EXPECT_EQ(dynamic_cast<TextContainer*>(title), nullptr) << "the escape keeps its pictured title";
            EXPECT_NE(popup->getSubtitleNode(), nullptr);
        }
        auto* next = dynamic_cast<TextContainer*>(popup->getFooterNode());
        ASSERT_NE(next, nullptr) << "what to do next is plain words";
        EXPECT_EQ(next->getText(), TextManager::getInstance()->getText("TEXT_GAMEPLAY_END_TRY_AGAIN"));
        seconds(1.1f);
        EXPECT_TRUE(popup->areButtonsShown());
        popup->removeFromParent();
        popup.reset();
    }
    // The flag lives in the GameState singleton, so it is put back for the tests that follow.
    GameState::getInstance()->hunterKnockedOut = false;
}

// ---- the plutonium bar

TEST_F(GameplayPopupTest, PlutoniumBarSlotsWidthsAndReset) {
    // The arguments are the progress, the present requirement and the next one. Progress 5 of 3 is
    // cut to 2 lit slots, so there is always a slot left for the next zombie to fill and the bar
    // cannot start out full.
    auto bar = PlutoniumProgressBar::create(5, 3, 4);
    ASSERT_NE(bar, nullptr);
    scene->addChild(bar.get());
    EXPECT_EQ(bar->visibleEmptySlots(), 3);
    EXPECT_EQ(bar->visibleFilledSlots(), 2) << "a progress at the requirement leaves one dark";
    // The third zombie fills the last slot. The return value true tells that a plutonium was
    // reached; the icon is hidden at once because the plutonium flies off to the HUD.
    EXPECT_TRUE(bar->addOneZombie());
    EXPECT_EQ(count("START_PLUTONIUM_TWEEN"), 1);
    EXPECT_FALSE(bar->getPlutoniumIcon()->isVisible());
    seconds(0.9f);
    EXPECT_EQ(bar->visibleEmptySlots(), 3) << "the reset waits a second";
    // 0.9 + 0.2 s passes the one-second mark, and the reset swaps the 3 slots for the 4 of the
    // next requirement, all dark.
    seconds(0.2f);
    EXPECT_EQ(bar->visibleEmptySlots(), 4);
    EXPECT_EQ(bar->visibleFilledSlots(), 0);
    EXPECT_TRUE(bar->getPlutoniumIcon()->isVisible());
    // A zombie counted before the reset runs resets the bar at once.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(bar->addOneZombie());
    EXPECT_TRUE(bar->addOneZombie());
    // Only 6 frames pass after the bar is full, so its reset is still waiting. The next zombie
    // must carry it out first and then count itself, which leaves one lit slot; without that it
    // would have no slot to fill.
    seconds(0.1f);
    EXPECT_FALSE(bar->addOneZombie());
    EXPECT_EQ(bar->visibleEmptySlots(), 4) << "the next requirement never changes after creation";
    EXPECT_EQ(bar->visibleFilledSlots(), 1);
    // If the waiting reset were not cancelled, it would run within this time and wipe out the
    // zombie already counted.
    seconds(1.5f);
    EXPECT_EQ(bar->visibleFilledSlots(), 1) << "the cancelled reset does not run later";
    bar->removeFromParent();

    // A requirement of 14 is capped at 12 slots. The slots shrink as they grow in number: full
    // size for 3, 0.8 for 7 and 9, 0.7 from 10 on. That is why 10 slots make a narrower trough
    // (394) than 9 (424).
    const struct {
        int required;
        int slots;
        float width;
        float scale;
    } widths[] = {{10, 10, 394, 0.7f}, {7, 7, 342, 0.8f}, {14, 12, 464, 0.7f}, {3, 3, 206, 1.0f}, {9, 9, 424, 0.8f}};
    for (const auto& w : widths) {
        SCOPED_TRACE(w.required);
        auto sized = PlutoniumProgressBar::create(0, w.required, 3);
        ASSERT_NE(sized, nullptr);
        scene->addChild(sized.get());
        struct Remove {
            gx::Node* n;
            ~Remove() { n->removeFromParent(); }
        } remove{sized.get()};
        EXPECT_EQ(sized->getRequired(), w.slots);
        EXPECT_EQ(sized->visibleEmptySlots(), w.slots);
        EXPECT_FLOAT_EQ(sized->getBarWidth(), w.width);
        EXPECT_FLOAT_EQ(sized->getEmptySlot(0)->getScale(), w.scale);
        // The first slot lies 12 points in from the left end, rounded to a whole point: a width of
        // 394 gives -197 + 12 = -185.
        EXPECT_FLOAT_EQ(sized->getEmptySlot(0)->getPositionX(), std::round(-w.width / 2 + 12));
    }
}

// Whatever the number of slots (and so their scale), they lie side by side
// in the trough, each clear of the next, and the plutonium stands after the
// last one inside the trough's right end. The number of slots grows with the
// plutonium earned, beyond what a few hunts reach in play.
TEST_F(GameplayPopupTest, PlutoniumBarSlotsLieApartInsideTheTroughAtEverySize) {
    // The sizes take in all three slot scales and end at 12, the most slots a bar shows.
    for (int required : {1, 3, 6, 7, 9, 10, 12}) {
        SCOPED_TRACE(required);
        auto bar = PlutoniumProgressBar::create(0, required, 3);
        ASSERT_NE(bar, nullptr);
        scene->addChild(bar.get());
        struct Remove {
            gx::Node* n;
            ~Remove() { n->removeFromParent(); }
        } remove{bar.get()};
        seconds(0.3f); // the plutonium has popped in
        const gx::Rect left = bar->getTroughEnd(false)->getBoundingBox();
        const gx::Rect right = bar->getTroughEnd(true)->getBoundingBox();
        // The trough is put together from its two end pieces: from the left edge of one to the
        // right edge of the other, with the height of the left piece.
        const gx::Rect trough(left.getMinX(), left.getMinY(), right.getMaxX() - left.getMinX(), left.size.height);
        const auto inside = [&trough](const gx::Rect& r) {
            return r.getMinX() >= trough.getMinX() && r.getMaxX() <= trough.getMaxX() &&
                   r.getMinY() >= trough.getMinY() && r.getMaxY() <= trough.getMaxY();
        };
        // Starting from the trough's left edge lets the first slot go through the same test as the
        // others; after that it holds the right edge of the slot before.
        float lastEnd = trough.getMinX();
        for (int i = 0; i < required; ++i) {
            const gx::Rect slot = bar->getEmptySlot(i)->getBoundingBox();
            EXPECT_TRUE(inside(slot)) << "slot " << i << " out of the trough";
            EXPECT_LE(lastEnd, slot.getMinX()) << "slot " << i << " runs into the one before it (or the trough's end)";
            EXPECT_EQ(bar->getFilledSlot(i)->getBoundingBox().origin, slot.origin) << "a lit slot off its place";
            lastEnd = slot.getMaxX();
        }
        const gx::Rect plutonium = bar->getPlutoniumIcon()->getBoundingBox();
        EXPECT_TRUE(inside(plutonium)) << "the plutonium out of the trough";
        EXPECT_LE(lastEnd, plutonium.getMinX()) << "the last slot runs into the plutonium";
    }
}

// ---- the rank-up screen

TEST_F(GameplayPopupTest, RankUpContinueSlidesInLaterUnlessAtTheTopRank) {
    // One catch is needed, because without zombies the popup builds no rank-up screen at all.
    catchZombie(1);
    show(GameplayPopup::create(GameplayPopupTypes::kLevelEndWithRankUp, nullptr, nullptr, nullptr));
    ASSERT_NE(popup->getRankUpContainer(), nullptr);
    EXPECT_TRUE(popup->getRankUpContainer()->isVisible());
    // At the top rank the button comes 0.8 s sooner. The checks lie 3 frames before and 3 frames
    // after this start, so moving the timing by more than 0.05 s fails the test.
    const float slideStart = popup->isTopRank() ? 2.55f : 3.35f;
    auto continueButton = popup->findButton(GameplayPopup::kContinueButton);
    ASSERT_NE(continueButton, nullptr);
    const float restY = continueButton->getGraphics()->getPositionY();
    seconds(slideStart - 0.05f);
    EXPECT_FLOAT_EQ(continueButton->getGraphics()->getPositionY(), restY) << "not moved yet";
    // Touching continue before it has slid in does nothing.
    popup->buttonClicked(GameplayPopup::kContinueButton);
    // buttonClicked is called directly, past the touch handling, so the refusal comes from the
    // rank-up state itself and not from a tap that missed a button still off its place.
    EXPECT_FALSE(popup->isRankUpActive());
    seconds(0.1f);
    EXPECT_GT(continueButton->getGraphics()->getPositionY(), restY) << "sliding";
    seconds(0.8f);
    EXPECT_TRUE(popup->isRankUpActive());
    plutoniumAdded = 0;
    popup->buttonClicked(GameplayPopup::kContinueButton);
    // The state is off at once, while the results come a second later, so a second click in
    // between cannot pay the reward again.
    EXPECT_FALSE(popup->isRankUpActive());
    // A reward below 1 must send no event, so the sum stays 0 in that case.
    EXPECT_EQ(plutoniumAdded, popup->getRankReward() >= 1 ? popup->getRankReward() : 0);
    seconds(1.1f);
    EXPECT_EQ(popup->getType(), GameplayPopupTypes::kLevelEnd) << "the results follow a second later";
    EXPECT_FALSE(popup->getRankUpContainer()->isVisible());
}

TEST_F(GameplayPopupTest, AStarBurstHasTwelveStarsThatGoWithinASecond) {
    catchZombie(1);
    show(GameplayPopup::create(GameplayPopupTypes::kLevelEndWithRankUp, nullptr, nullptr, nullptr));
    gx::Node* container = popup->getRankUpContainer();
    ASSERT_NE(container, nullptr);
    // The stars are counted against the children already there, since the container also holds the
    // rest of the rank-up screen.
    const auto before = container->getChildrenCount();
    sounds.clear();
    popup->addParticleExplosionAtPosition(Vec2(10, 20));
    EXPECT_EQ(container->getChildrenCount(), before + 12);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "level_up_items.aifc"), 1);
    seconds(1.0f);
    // The count returning to its old value shows that every star removes itself; stars left behind
    // would pile up with each burst.
    EXPECT_EQ(container->getChildrenCount(), before);
}

} // namespace
} // namespace gx::test
