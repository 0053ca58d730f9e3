// The activity popup on the real engine, the real game data and account data,
// against the local game server with activities of its own: the tabs and the
// pages of events, claims that lock the popup until the server answers and
// grant once, the resource conversations and the award flight, tab taps that
// replace the page's claim buttons, server errors, replies after the popup
// went, shares claimed when the sharing app answers, the monthly card page
// and hostile activity lists.

#include "game/scenes/popups/PopupOpenActivity.h"

#include "game/services/online/SavedGameScope.h"
#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/QMNSUD.h"
#include "game/services/online/Activities.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/IAPHelper.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/scenes/popups/ActivityTabBtn.h"
#include "game/ui/popups/PopupTexts.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/ScrollController.h"
#include "platform/bridges/SharingBridge.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/game/LocalGameServer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fstream>

namespace gx::test {
namespace {

using nlohmann::json;

// The awards and the condition are put in as JSON text inside the JSON, so the game has to parse
// them a second time. tex1 is the button's caption while the award can be claimed, tex2 the one
// after the claim.
json event(const std::string& id, int kind, int standard, const json& awards, const std::string& tex1 = "领取",
           const std::string& tex2 = "已领取") {
    return {{"id", id},
            {"description", "事件 " + id},
            {"award", awards.dump()},
            {"condition", json{{"type", kind}, {"standard", standard}, {"tex1", tex1}, {"tex2", tex2}}.dump()},
            {"preEventId", "void"}};
}

// The id travels as a string, such as "10", while the popup hands it back as the number 10.
json activity(int id, const json& events) {
    return {{"id", std::to_string(id)}, {"name", "活动" + std::to_string(id)},
            {"cycle_type", "0"},        {"cycle_config", ""},
            {"description", "说明"},    {"events", events}};
}

// The server's activities: 10 (spending), 20 (two resource awards and an
// event of four awards) and 50 (a share).
json serverActivities() {
    // Award type 5 pays jewels and type 4 cash, as the claim test shows with 20 and 500; type 0
    // pays a resource told apart by its subType. A standard of 0 makes ev_spend claimable at once,
    // while ev_spend_more waits for 100.
    return json::array({
        activity(10,
                 json::array({
                     event("ev_spend", 3, 0, json::array({{{"type", 5}, {"num", 20}}, {{"type", 4}, {"num", 500}}})),
                     event("ev_spend_more", 3, 100, json::array({{{"type", 5}, {"num", 50}}})),
                 })),
        activity(20, json::array({
                         event("ev_resources", 2, 1,
                               json::array({{{"type", 0}, {"subType", 5}, {"num", 100}},
                                            {{"type", 0}, {"subType", 4}, {"num", 50}}})),
                         event("ev_four", 2, 1,
                               json::array({{{"type", 4}, {"num", 1}},
                                            {{"type", 4}, {"num", 2}},
                                            {{"type", 4}, {"num", 3}},
                                            {{"type", 4}, {"num", 4}}})),
                     })),
        activity(50, json::array({event("ev_share", 13, 1, json::array({{{"type", 5}, {"num", 5}}}))})),
    });
}

// A test usually calls startServer, then open, then taps rows or tabs, and uses pumpUntil to run
// frames until the server's reply has been handled. Popup, layer and server are members so that
// TearDown can take them down in order even when a test stops early.
class PopupOpenActivityTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        _saved = std::make_unique<SavedGameScope>();
        // The flag is static and outlives a test. Resetting it lets the next activity list receive
        // the fixed activities 9999 and 9998 again.
        GameDataNew::resetFixedActivitiesFlag();
        for (const char* sheet : {"popup_assets_2.plist", "competition_assets.plist", "game_assets.plist"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        // The observer and the tips handler write into this fixture, so TearDown removes both
        // before anything else.
        SoundPlayer::setEffectObserver([this](const std::string& file, float) { sounds.push_back(file); });
        setTipsHandler([this](const std::string& text) { tips.push_back(text); });
        // Native dialogs are swallowed and their callback is not called, so no test waits for a
        // player's answer.
        setNativeDialogHandler([](const std::string&, const std::string&, const std::string&, const std::string&,
                                  NativeDialogCallback) {});
        // The program's start-up connects the platform's sharing app.
        PopupOpenActivity_NET::setSharing({qm::WeChatWrapper::shareImage, qm::WeChatWrapper::setShareCallback});
        WeChatDelegate::getInstance()->initSDK();
        layer = TutorialLayer::create();
        ASSERT_NE(layer, nullptr);
        _folder = makeTempDir("activities");
    }
    void TearDown() override {
        SoundPlayer::setEffectObserver(nullptr);
        setTipsHandler(nullptr);
        setNativeDialogHandler(nullptr);
        // The popup goes before the tutorial layer it was created with, and the network singletons
        // are dropped before the server they talk to stops.
        if (popup) popup->removeFromParent();
        popup.reset();
        layer->cleanup();
        layer.reset();
        PopupOpenActivity_NET::setSharing({});
        qm::WeChatWrapper::setShareCallback(nullptr);
        NetDataMgr::resetForTests();
        QMStorageCloud::destroyInstance();
        server.stop();
        GameDataNew::resetFixedActivitiesFlag();
        _saved.reset();
        removeTree(_folder);
        PopupTest::TearDown();
    }
    // The server with these activities; the player signed in and the list
    // fetched as the scenes fetch it.
    void startServer(const json& activities = serverActivities()) {
        const std::string rules = _folder + "/rules.json";
        // The temporary stream closes at the end of the statement, so the rules are complete on
        // disk when the server starts with them.
        std::ofstream(rules) << json{{"activities", activities}}.dump();
        gameserver::ServerOptions options;
        options.rulesFile = rules;
        std::string error;
        ASSERT_TRUE(server.start(options, &error)) << error;
        // Drops the client's earlier state, so the session asked for below is made with the server
        // just started.
        NetDataMgr::resetForTests();
        QMStorageCloud::destroyInstance();
        auto* net = NetDataMgr::getInstance();
        // The requests are queued in the order of a sign-in: session, account, account data, then
        // the list of activities.
        net->requestNewSession();
        net->requestAccountNew();
        net->requestAccountInfo();
        net->requestEventList();
        // Waits for the account data, for the list and for an empty queue, so that no start-up
        // request is still under way when a test begins to count calls or hold replies.
        ASSERT_TRUE(pumpUntil([] {
            return GameDataNew::getInstance()->accountData->accountInfoLoaded &&
                   !GameDataNew::getInstance()->activities.empty() && NetDataMgr::getInstance()->getQueue().empty();
        }));
    }
    // Each step is one frame of 1/60 s, so replies and animations move on while waiting. The
    // result tells whether done came true within the given seconds.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 40) {
        return pumpFramesUntil([this] { frame(1.0f / 60); }, done, seconds);
    }
    // As the kiosk and the world map open it: over the scene at its centre.
    PopupOpenActivity_NET* open() {
        // A popup left from an earlier call is taken out of the scene first, so opening again does
        // not stack two.
        if (popup) popup->removeFromParent();
        popup = PopupOpenActivity_NET::createForScene(layer);
        // createForScene gives null when there is nothing to show, and the caller gets that null
        // without anything having been added to the scene.
        if (!popup) return nullptr;
        popup->setPosition(centre);
        scene->addChild(popup.get(), 800);
        popup->animateIn();
        // Half a second lets the opening animation play, so later taps are aimed at settled
        // positions.
        run(0.5f);
        return popup.get();
    }
    // A node's position is given in its parent's space, so the parent does the conversion and the
    // node must have one.
    Vec2 worldOf(const Node* node) const { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    // The row's button, scrolled into the page's window first.
    void tapRow(int row) {
        auto* scroll = popup->getContentScroll();
        // Rows lie kRowStep apart, so this offset brings the wanted row to where row 0 starts. The
        // clamp stops it at the end of the page.
        scroll->setContentPositionClamped(Vec2(0, PopupOpenActivity_NET::kRowStep * row));
        run(0.1f);
        const auto& button = popup->getRowButtons().at(static_cast<size_t>(row));
        const Size size = button->touchRect.size;
        // touchRect is relative to the button, so its middle is added to the button's position
        // before the parent turns the sum into a point of the world.
        tap(3, button->getParent()->convertToWorldSpace(
                   button->getPosition() + Vec2(button->touchRect.getMidX(), button->touchRect.getMidY())));
        (void)size;
    }
    // Tabs hang downwards at negative heights. The fifth, at -705, needs a scroll of 705 - 400 =
    // 305, while the first, at -85, would give -315 and is held at 0.
    void tapTab(int activityId) {
        auto tab = popup->getTabWithId(activityId);
        ASSERT_NE(tab, nullptr);
        // Scrolled into the column's window first.
        popup->getTabScroll()->setContentPositionClamped(Vec2(0, std::max(0.0f, -tab->getPosition().y - 400)));
        run(0.1f);
        tap(2, worldOf(tab.get()));
    }
    // Counts the award pictures still in flight: they are children of the frame marked with
    // kFlightTag, and each comparison adds 0 or 1.
    int flights() const {
        int n = 0;
        for (auto* child : popup->getFrame()->getChildren()) n += child->getTag() == PopupOpenActivity_NET::kFlightTag;
        return n;
    }
    // Gives the whole text of the row's first label that begins with startsWith, or an empty
    // string if none does. Searching with "0/" therefore finds the progress label and still shows
    // its target, as in "0/100".
    std::string rowText(int row, const std::string& startsWith) const {
        for (auto* child : popup->getRowBoxes().at(static_cast<size_t>(row))->getChildren())
            if (auto* label = dynamic_cast<TextContainer*>(child))
                if (label->getText().rfind(startsWith, 0) == 0) return label->getText();
        return "";
    }

    LocalGameServer server;
    std::shared_ptr<PopupOpenActivity_NET> popup;
    std::shared_ptr<TutorialLayer> layer;
    std::vector<std::string> sounds;
    std::vector<std::string> tips;

private:
    std::unique_ptr<SavedGameScope> _saved;
    std::string _folder;
};

TEST_F(PopupOpenActivityTest, WithoutActivitiesTheSceneAsksAgainAndOpensNothing) {
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    // The client starts afresh without signing in or asking for activities, so the popup has no
    // list to open with.
    NetDataMgr::resetForTests();
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(tips, std::vector<std::string>{"活动数据同步中，请稍后再试！"});
    // Nothing else in this test asks for the list, so the single call must come from the refused
    // opening.
    ASSERT_TRUE(pumpUntil([this] { return server.calls("event/list") == 1; }));
}

TEST_F(PopupOpenActivityTest, OpensOnActivityTenWithItsTabsAndRows) {
    startServer();
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(popup->getPopupType(), 19);
    EXPECT_EQ(popup->getCurrentPage(), 10);
    // The server's three activities, then the two fixed ones.
    const auto& tabs = popup->getTabs();
    ASSERT_EQ(tabs.size(), 5u);
    const int ids[5] = {10, 20, 50, 9999, 9998};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(tabs[k]->getActivityId(), ids[k]);
        // Each tab lies 155 below the one before: -85, -240, -395, -550 and -705.
        EXPECT_EQ(tabs[k]->getPosition(), Vec2(85, -85 - 155.0f * k));
        EXPECT_EQ(tabs[k]->isSelected(), k == 0);
    }
    // The five tabs take 134 + 608 + 36 = 778, and the window shows 505 of that, which leaves 273
    // to scroll.
    EXPECT_EQ(popup->getTabScroll()->getScrollRange(), Vec2(0, 134 + 152 * 4 + 36 - 505));
    // Row 0 is reached (spent 0 of 0): a claim button; row 1 is not.
    ASSERT_EQ(popup->getRowBoxes().size(), 2u);
    EXPECT_EQ(popup->getRowBoxes()[1]->getPosition(), Vec2(319, -328 - 216));
    EXPECT_EQ(rowText(0, "0/"), "0/0");
    EXPECT_EQ(rowText(1, "0/"), "0/100");
    // Both rows show a button, but only the one that can be claimed is among the page's buttons.
    // It carries the event's id in extraText and the activity's id in buttonId, which is what a
    // claim needs.
    ASSERT_EQ(popup->getPageButtons().size(), 1u);
    EXPECT_EQ(popup->getPageButtons()[0]->extraText, "ev_spend");
    EXPECT_EQ(popup->getPageButtons()[0]->buttonId, 10);
    EXPECT_EQ(popup->getRowButtons()[1]->buttonType, 143);
    EXPECT_EQ(popup->getRowButtons()[0]->buttonType, 140);
}

TEST_F(PopupOpenActivityTest, AClaimLocksTheInputGrantsOnceAndFliesTheAwards) {
    startServer();
    ASSERT_NE(open(), nullptr);
    EventRecorder events;
    events.listen("CASH_AMOUNT_UPDATED_19");
    // The amounts are noted before the claim, so the checks below measure what the claim added,
    // whatever the account started with.
    const int cash = GameData::getInstance()->getCash();
    const int jewels = GameDataNew::getInstance()->getJewelCount();
    // The server's answer is held, so that the wait is seen however fast it
    // would answer.
    server.holdReplies("event/finish");
    tapRow(0);
    ASSERT_TRUE(pumpUntil([this] { return server.heldReplies() > 0; }));
    EXPECT_TRUE(popup->isInputLocked());
    EXPECT_TRUE(popup->getRowButtons()[0]->busy) << "the loader shows";
    server.releaseReplies();
    // The lock ends when the reply has been handled, so the awards and the rebuilt row can be
    // checked from here on.
    ASSERT_TRUE(pumpUntil([this] { return !popup->isInputLocked(); }));
    EXPECT_TRUE(tips.empty());
    // Two awards are granted, yet the update is announced once.
    EXPECT_EQ(events.count("CASH_AMOUNT_UPDATED_19"), 1);
    EXPECT_EQ(GameDataNew::getInstance()->getJewelCount(), jewels + 20);
    EXPECT_EQ(GameData::getInstance()->getCash(), cash + 500);
    EXPECT_TRUE(GameDataNew::getInstance()->isEventFinished("ev_spend"));
    // The rebuilt row shows its second caption and takes no touch.
    EXPECT_EQ(rowText(0, "0/"), "0/0");
    EXPECT_TRUE(popup->getPageButtons().empty());
    EXPECT_EQ(popup->getRowButtons()[0]->buttonType, 143);
    EXPECT_EQ(popup->getRowButtons()[0]->captionLabel->getString(), "已领取");
    // Both awards fly, 0.2 s apart, and are gone after their flight.
    EXPECT_EQ(flights(), 2);
    // By 1.1 s the first award has landed. The second is 0.2 s behind and so is done by 1.3 s at
    // the latest, within the 1.4 s that the next run completes.
    run(1.1f);
    EXPECT_EQ(flights(), 1);
    run(0.3f);
    EXPECT_EQ(flights(), 0);
    tapRow(0);
    EXPECT_FALSE(popup->isInputLocked()) << "a finished row claims nothing";
    // Counted after the second tap, so the finished row has sent no further claim.
    EXPECT_EQ(server.calls("event/finish"), 1);
}

TEST_F(PopupOpenActivityTest, ResourceAwardsStartTheirConversationsAndFlyNothing) {
    startServer();
    ASSERT_NE(open(), nullptr);
    tapTab(20);
    EXPECT_EQ(popup->getCurrentPage(), 20);
    tapRow(0);
    ASSERT_TRUE(pumpUntil([this] { return !popup->isInputLocked(); }));
    EXPECT_EQ(flights(), 0);
    // The stored number is the 50 of the second award, not the 100 of the first, and the
    // conversation on show is likewise the later one.
    EXPECT_EQ(QMNSUD::getInteger(QMNSUD::getInstance(), "ACTIVITY_RESOURCE"), 50);
    EXPECT_EQ(layer->getConversationId(), 90) << "88, then 90";
}

TEST_F(PopupOpenActivityTest, TabTapsReplaceThePageAndItsClaimButtons) {
    startServer();
    ASSERT_NE(open(), nullptr);
    // This is a copy of the pointer, not a reference, so the old button stays alive and the search
    // below cannot mistake a new button for it.
    const auto firstPageButton = popup->getPageButtons().at(0);
    const auto buttonsBefore = popup->getButtons().size();
    LogCapture log;
    tapTab(20);
    EXPECT_EQ(popup->getCurrentPage(), 20);
    EXPECT_EQ(popup->getSelectedTabId(), 20);
    EXPECT_TRUE(popup->getTabWithId(20)->isSelected());
    EXPECT_FALSE(popup->getTabWithId(10)->isSelected());
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "menu_select.aifc"), 1);
    const auto& buttons = popup->getButtons();
    EXPECT_EQ(std::find(buttons.begin(), buttons.end(), firstPageButton), buttons.end())
        << "the old page's claim button is gone";
    // Page 10 had one button to claim and page 20 has two, so one goes and two come; the popup's
    // other buttons stay.
    EXPECT_EQ(buttons.size(), buttonsBefore - 1 + 2);
    // An event of four awards shows three.
    EXPECT_EQ(log.count("has 4 awards"), 1u);
    // Two rows give 2 * 204 + 328 = 736, less the window's 505 leaves 231.
    EXPECT_EQ(popup->getContentScroll()->getScrollRange(), Vec2(0, 2 * 204 + 328 - 505));

    // The selected tab again, and a drag over a tab: nothing.
    tapTab(20);
    const Vec2 at = worldOf(popup->getTabWithId(10).get());
    // The finger moves 40 units before it lifts, which makes the touch a drag, so the tab under it
    // must not be chosen.
    touch("began", 4, at);
    frame(1.0f / 60);
    touch("moved", 4, at + Vec2(0, 40));
    frame(1.0f / 60);
    touch("ended", 4, at + Vec2(0, 40));
    frame(1.0f / 60);
    EXPECT_EQ(popup->getCurrentPage(), 20);
    // Still the one sound of the first tab change, so neither the repeated tap nor the drag
    // counted as a choice.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "menu_select.aifc"), 1);
}

TEST_F(PopupOpenActivityTest, AServerErrorRestoresTheButtonAndShowsTheMessage) {
    startServer();
    ASSERT_NE(open(), nullptr);
    // The server goes quiet after the popup has opened, so the claim is the request that fails.
    server.stopServing();
    EventRecorder events;
    events.listen("CASH_AMOUNT_UPDATED_19");
    tapRow(0);
    // Waits up to 60 s instead of the usual 40, because the failure shows only when the client
    // gives up on the request.
    ASSERT_TRUE(pumpUntil([this] { return !tips.empty(); }, 60));
    EXPECT_FALSE(popup->isInputLocked());
    EXPECT_FALSE(popup->getRowButtons()[0]->busy);
    EXPECT_EQ(popup->getPageButtons().size(), 1u) << "the row can be claimed again";
    EXPECT_EQ(events.count("CASH_AMOUNT_UPDATED_19"), 0);
    EXPECT_FALSE(GameDataNew::getInstance()->isEventFinished("ev_spend"));
}

TEST_F(PopupOpenActivityTest, AReplyAfterThePopupWentStillGrants) {
    startServer();
    ASSERT_NE(open(), nullptr);
    const int jewels = GameDataNew::getInstance()->getJewelCount();
    tapRow(0);
    // The scene and the test both let go of the popup while its claim is under way, so the awards
    // have to be granted without it.
    popup->removeFromParent();
    popup.reset();
    run(0.1f);
    ASSERT_TRUE(pumpUntil([] { return GameDataNew::getInstance()->isEventFinished("ev_spend"); }));
    EXPECT_EQ(GameDataNew::getInstance()->getJewelCount(), jewels + 20);
}

TEST_F(PopupOpenActivityTest, AShareIsClaimedWhenTheSharingAppAnswers) {
    startServer();
    ASSERT_NE(open(), nullptr);
    tapTab(50);
    const int jewels = GameDataNew::getInstance()->getJewelCount();
    // The sharing bridge tells what it would post at the verbose level.
    ScopedLogLevel verbose(gx::LogLevel::Debug);
    LogCapture log;
    tapRow(0);
    // The event waiting for the share is kept in static members, not in the popup, so it can still
    // be claimed once the popup is gone.
    EXPECT_EQ(PopupOpenActivity_NET::getShareEventId(), "ev_share");
    EXPECT_EQ(PopupOpenActivity_NET::getShareActivityId(), 50);
    EXPECT_EQ(log.count("share_festival"), 1u) << "the festival picture goes to the sharing app";
    // No request has been sent yet, so there is nothing to lock the popup for.
    EXPECT_FALSE(popup->isInputLocked());
    run(0.5f);
    EXPECT_EQ(server.calls("event/finish"), 0) << "nothing before the answer";

    // A refused share claims nothing; the popup may be gone when it succeeds.
    WeChatDelegate::getInstance()->onResp(1, "cancelled");
    popup->removeFromParent();
    popup.reset();
    // Time for a claim to reach the server, if the refusal had wrongly started one.
    run(0.5f);
    EXPECT_EQ(server.calls("event/finish"), 0);
    // The earlier refusal must not have used up the waiting event: this later success still claims
    // it, with no popup left.
    WeChatDelegate::getInstance()->onResp(0, "");
    ASSERT_TRUE(pumpUntil([] { return GameDataNew::getInstance()->isEventFinished("ev_share"); }));
    EXPECT_EQ(GameDataNew::getInstance()->getJewelCount(), jewels + 5);
}

TEST(ActivitySharePictures, EachKindSharesItsPicture) {
    struct Case {
        int kind;
        int standard;
        bool shares;
        int type;
        int index;
    };
    // For kinds 6, 11 and 12 the standard picks the picture: 20 gives index 1 and 60 gives 5 for
    // kind 6. Standards that match no picture, such as 777 and 7, fall back to index 0. Kinds 13
    // and 20 share one picture, and kind 3 has none.
    const Case cases[] = {
        {6, 20, true, 0, 1}, {6, 60, true, 0, 5},    {7, 1, true, 4, 0},    {8, 1, true, 4, 1},     {9, 1, true, 4, 1},
        {10, 5, true, 3, 0}, {11, 2500, true, 1, 2}, {11, 777, true, 1, 0}, {12, 1000, true, 2, 3}, {12, 7, true, 2, 0},
        {13, 1, true, 5, 0}, {20, 1, true, 5, 0},    {3, 100, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Both start at -1, which no case expects, so an output left unwritten fails the check.
        int type = -1, index = -1;
        EXPECT_EQ(PopupOpenActivity_NET::sharePicture(c.kind, c.standard, type, index), c.shares) << c.kind;
        if (!c.shares) continue;
        EXPECT_EQ(type, c.type) << c.kind;
        EXPECT_EQ(index, c.index) << c.kind;
    }
}

TEST_F(PopupOpenActivityTest, TheMonthlyCardPageBuysOrShowsTheDayCollected) {
    startServer();
    GameData::getInstance()->setPlayerLevel(10);
    // A reference into the live account data, so the values set further down are the ones the
    // popup reads.
    auto& card = GameDataNew::getInstance()->accountData->monthly_card;
    ASSERT_NE(open(), nullptr);
    // Not active: the claim buys the card, which this build's store refuses.
    EventRecorder events;
    events.listen("EVENT_IAP_TRANSACTION_FAIL");
    tapTab(9999);
    ASSERT_EQ(popup->getPageButtons().size(), 1u);
    tapRow(0);
    // Counted straight after the tap with no waiting for a reply, and the button must be free
    // again just as soon.
    EXPECT_EQ(events.count("EVENT_IAP_TRANSACTION_FAIL"), 1);
    EXPECT_FALSE(popup->isInputLocked());
    EXPECT_FALSE(popup->getRowButtons()[0]->busy);

    // A payment the store completes later: the popup asks the server for the
    // card and shows the page again.
    events.listen("CASH_AMOUNT_UPDATED_19");
    const auto iap = IAPHelper::getInstance();
    // Code 0 with the product id of item 1 plays a purchase that succeeded. The update is
    // announced at once, and a second time after the server has answered for the card.
    iap->onPurchaseCompleted(0, "", IAPHelper::services().productIdForItemId(1));
    EXPECT_EQ(events.count("CASH_AMOUNT_UPDATED_19"), 1);
    ASSERT_TRUE(pumpUntil([this] { return server.calls("monthly/info") == 1 && !popup->isInputLocked(); }));
    ASSERT_TRUE(pumpUntil([&events] { return events.count("CASH_AMOUNT_UPDATED_19") == 2; }));

    // Active and collected today: the days left and a disabled button.
    char today[16];
    const std::time_t now = std::time(nullptr);
    // Writes the date as eight digits, such as 20240131, which fits the 16 characters with its end
    // mark. Local time is used, so that it names the player's own day.
    std::strftime(today, sizeof(today), "%Y%m%d", std::localtime(&now));
    card.status = 10;
    card.buy_dt = today;
    card.last_accept_dt = today;
    // A tap on the selected tab does nothing, so the test goes to another tab and back to have the
    // page built from the changed card.
    tapTab(10);
    tapTab(9999);
    ASSERT_EQ(popup->getPageButtons().size(), 1u);
    // The button is still listed among the page's buttons here, unlike that of a finished event,
    // but it is disabled.
    EXPECT_TRUE(popup->getPageButtons()[0]->isDisabled());
    EXPECT_EQ(rowText(0, "29"), "29");
}

// Lists without activity 10, or without any: the popup still opens.
TEST_F(PopupOpenActivityTest, AListWithoutActivityTenOpensItsFirstActivity) {
    struct Case {
        const char* what;
        json activities;
        int page;
    };
    const Case cases[] = {
        {"no activity 10", json::array({activity(20, json::array({event("a", 2, 1, json::array())}))}), 20},
        {"an event with no id and awards of no kind",
         json::array({activity(10, json::array({json{{"id", ""}}, event("b", 2, 1, json::array({json::object()}))}))}),
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The loop applies a new list each time, so the flag is reset for the fixed activities to
        // be added to that list too.
        GameDataNew::resetFixedActivitiesFlag();
        // The list is applied directly, wrapped as the server's reply would be, so these cases
        // need no server.
        GameDataNew::getInstance()->applyEventList(json{{"eventCategoryForClientList", c.activities}});
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(popup->getCurrentPage(), c.page);
        EXPECT_EQ(popup->getSelectedTabId(), c.page);
    }
    // Only the fixed activities gone as well: an empty page.
    GameDataNew::getInstance()->activities.clear();
    // createForScene would refuse an empty list, so the popup is made with create, which must cope
    // with it: page 0 stands for no activity, and there are no rows.
    popup = PopupOpenActivity_NET::create(layer);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getCurrentPage(), 0);
    EXPECT_TRUE(popup->getRowBoxes().empty());
}

} // namespace
} // namespace gx::test
