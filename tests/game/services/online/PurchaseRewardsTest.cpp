// Purchase rewards and the analytics entry points: every pack's grant, flags,
// dialog and events from one table; failures; the monthly card's date; gift
// counts; and what the entry points hand to the analytics bridge.

#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/files/UserDefault.h"
#include "game/services/analytics/AnalyticsBridge.h"
#include "game/core/shell/Analytics.h"
#include "game/core/shell/AnalyticsRecorder.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/services/analytics/AnalyticsEntryPoints.h"
#include "game/services/online/IAPHelper.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace gx::test {
namespace {

// Plays the store's part by calling IAPHelper's completion and failure entries directly, then
// compares what follows with literal expectations. The fixture turns side effects into strings:
// dialogs arrive through the native dialog handler, events through listeners on the names below,
// zombie grants and two further calls through replaced IAPHelper services. Events and those two
// calls share one vector, so its order is the order in which they happened. Saved values are read
// back through GameData and QMNSUD. Tests that run several cases empty the vectors in between,
// because whole lists are compared.
const char* const kWatchedEvents[] = {"CASH_AMOUNT_UPDATED_3",         "UPDETE_NEW_LUCK_RES_updeteParts",
                                      "UPDETE_ONE_RMB_BAG_",           "ACCESSORY_BOUGHT",
                                      "EVENT_IAP_TRANSACTION_SUCCESS", "EVENT_IAP_TRANSACTION_FAIL"};

// The handlers, listeners and replaced services capture `this`, so TearDown has to take them out
// before the recording vectors go away with the fixture.
class PurchaseTest : public ::testing::Test {
protected:
    // The order matters: the writable path is set before restart(), so that the singletons load
    // again from the new folder and not from what an earlier test saved.
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        // Changing TZ alone is not enough; tzset makes the C library read it again before local
        // dates are worked out.
        tzset();
        folder = makeTempDir("purchase");
        ASSERT_FALSE(folder.empty());
        FileUtils::getInstance()->setWritablePath(folder);
        restart();
        Director::getInstance()->getEventDispatcher()->setEnabled(true);
        // A dialog is kept as "title|message|button", so an empty message shows as two bars in a
        // row. The fourth string and the callback are dropped, which means that no button is ever
        // pressed here.
        setNativeDialogHandler(
            [this](const std::string& title, const std::string& message, const std::string& button, const std::string&,
                   NativeDialogCallback) { dialogs.push_back(title + "|" + message + "|" + button); });
        // `name` is captured by value, since the loop variable is gone when an event arrives; the
        // literal it points at lives on.
        for (const char* name : kWatchedEvents)
            listeners.push_back(
                QMUtils::addCustomEventListenerCallWithVoid(name, [this, name] { events.push_back(name); }));
        // Resetting first puts the default services back, product ids included; just the three
        // below are then replaced.
        IAPHelper::resetServices();
        IAPHelper::services().addRandomStoredZombie = [this](int a, int b) {
            zombies.push_back(std::to_string(a) + "," + std::to_string(b));
        };
        // Recorded among the events so that a test can check where the call falls between them, as
        // item 11 does with refreshMissions first.
        IAPHelper::services().refreshMissions = [this] { events.push_back("refreshMissions"); };
        IAPHelper::services().requestPieceInfo = [this] { events.push_back("requestPieceInfo"); };
        AnalyticsRecorder::getInstance().clearRecords();
        resetAnalyticsBridge();
        // Only the bridge's own reports: an earlier test may have installed
        // the services, whose sink also forwards the save layer's events.
        setAnalyticsSink(nullptr);
    }
    // What points into the fixture goes first. The singletons are dropped before the folder is
    // removed, so none of them outlives the files it was loaded from.
    void TearDown() override {
        listeners.clear();
        setNativeDialogHandler(nullptr);
        setDeviceClock(nullptr);
        IAPHelper::resetServices();
        resetAnalyticsBridge();
        AnalyticsRecorder::getInstance().clearRecords();
        restart();
        removeTree(folder);
    }
    // Makes the next use of these singletons load the saved files again. Fetch
    // GameData::getInstance() anew afterwards: an earlier result belongs to the dropped instance.
    void restart() {
        GameData::destroyInstance();
        QMNSUD::unload();
        UserDefault::destroyInstance();
    }
    // Expected dialogs are built from the game's own text table, so that rewording a text there
    // does not break a test.
    std::string text(const char* key) { return TextManager::getInstance()->getText(key); }
    bool flag(const char* key) { return QMNSUD::getBool(QMNSUD::getInstance(), key); }
    // A count that was never stored is expected to read as 0, which the gift test relies on for
    // gift0001.
    int integer(const char* key) { return QMNSUD::getInteger(QMNSUD::getInstance(), key); }

    std::string folder;
    std::vector<std::string> dialogs, events, zombies;
    std::vector<std::shared_ptr<EventListenerCustom>> listeners;
};

// Buys one pack per row from a fresh state and compares the cash and resource gains, the flags,
// the zombie calls, the exact event order and the one dialog.
TEST_F(PurchaseTest, EachPackGrantsItsRewardsFlagsDialogAndEvents) {
    // `cash` and `resources` are gains, not totals, and `resources` is expected on each of the
    // four homeres entries: item 2 adds 20000 cash and 600 to every one of the four. `events`
    // leaves out the success event, which the loop appends.
    struct Case {
        int item;
        int cash;
        int resources;
        std::vector<const char*> flags;
        int zombies;
        std::string message;
        std::vector<std::string> events;
    } cases[] = {
        {0,
         10000,
         200,
         {"newluckybagRes"},
         0,
         "金币和资源已经放入您的包裹中",
         {"CASH_AMOUNT_UPDATED_3", "UPDETE_NEW_LUCK_RES_updeteParts"}},
        {2,
         20000,
         600,
         {"newluckybagRes1", "newluckybagRes"},
         1,
         "金币、资源和僵尸已经放入您的包裹中",
         {"CASH_AMOUNT_UPDATED_3", "UPDETE_NEW_LUCK_RES_updeteParts"}},
        {3,
         35000,
         2500,
         {"newluckybagRes2", "newluckybagRes"},
         1,
         "金币、资源和僵尸已经放入您的包裹中",
         {"CASH_AMOUNT_UPDATED_3", "UPDETE_NEW_LUCK_RES_updeteParts"}},
        {4,
         2000,
         0,
         {"oneRmbbagRes"},
         0,
         "金币和钻石已经放入您的包裹中",
         {"CASH_AMOUNT_UPDATED_3", "UPDETE_ONE_RMB_BAG_"}},
        {10, 2000, 0, {}, 0, "钻石和道具已经放入您的包裹中", {"CASH_AMOUNT_UPDATED_3", "requestPieceInfo"}},
        {11,
         5000,
         0,
         {},
         0,
         "钻石和道具已经放入您的包裹中",
         {"refreshMissions", "ACCESSORY_BOUGHT", "CASH_AMOUNT_UPDATED_3", "requestPieceInfo"}},
        {7, 0, 0, {}, 0, formatString(text("TEXT_IAP_CURRENCY_ADDED_PLUTONIUM").c_str(), 780), {}},
    };
    for (const auto& c : cases) {
        // Rows must not lean on each other: newluckybagRes is set by items 0, 2 and 3, so without
        // the reset and the clear the check for item 2 could pass on the flag item 0 left.
        restart();
        QMNSUD::getInstance().clear();
        dialogs.clear();
        events.clear();
        zombies.clear();
        auto data = GameData::getInstance();
        // Taken before the purchase because a new game may already hold cash and resources; the
        // row then states just the difference.
        const int cashBefore = data->getCash();
        int resourcesBefore[4];
        for (int r = 0; r < 4; ++r) resourcesBefore[r] = data->getHomeData()->homeres[r];
        const std::string product = IAPHelper::services().productIdForItemId(c.item);
        // A first argument of 0 means success; the failure test passes 3 here and expects nothing
        // to be granted.
        IAPHelper::getInstance()->onPurchaseCompleted(0, "", product);

        EXPECT_EQ(data->getCash() - cashBefore, c.cash) << c.item;
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(data->getHomeData()->homeres[r] - resourcesBefore[r], c.resources) << c.item << " resource " << r;
        for (const char* f : c.flags) EXPECT_TRUE(flag(f)) << c.item << " " << f;
        EXPECT_EQ(static_cast<int>(zombies.size()), c.zombies) << c.item;
        if (c.zombies) {
            EXPECT_EQ(zombies[0], "1,3");
        }
        auto expectedEvents = c.events;
        // Success is announced last, after the pack's own events. For item 4 the full list is
        // CASH_AMOUNT_UPDATED_3, UPDETE_ONE_RMB_BAG_, EVENT_IAP_TRANSACTION_SUCCESS.
        expectedEvents.push_back("EVENT_IAP_TRANSACTION_SUCCESS");
        EXPECT_EQ(events, expectedEvents) << c.item;
        // An ASSERT, because the next check indexes the first dialog.
        ASSERT_EQ(dialogs.size(), 1u) << c.item;
        EXPECT_EQ(dialogs[0], text("TEXT_IAP_CURRENCY_ADDED_TITLE") + "|" + c.message + "|" +
                                  text("TEXT_IAP_CURRENCY_ADDED_BUTTON"))
            << c.item;
    }
}

// Buys item 11 twice without a restart in between, so its stored count goes from 0 to 1 to 2,
// while the accessory simply stays owned and worn.
TEST_F(PurchaseTest, GiftTwoTwiceCountsTwoAndKeepsTheAccessory) {
    const std::string product = IAPHelper::services().productIdForItemId(11);
    auto pack = IAPHelper::builtInPack(11);
    // Put on sale by hand, so that the later check shows the purchase itself took it off sale.
    pack->onSale = true;
    for (int i = 0; i < 2; ++i) IAPHelper::getInstance()->onPurchaseCompleted(0, "", product);
    EXPECT_EQ(integer("gift0002"), 2);
    EXPECT_EQ(pack->purchaseCount, 2);
    EXPECT_FALSE(pack->onSale);
    auto data = GameData::getInstance();
    EXPECT_TRUE(data->getAccessoryData(27)->owned);
    EXPECT_EQ(data->getMiscData()->accessory, 27);
    // The count goes to this gift's own key and leaves its neighbour alone.
    EXPECT_EQ(integer("gift0001"), 0);
}

// The stored date follows the device's time zone: the month counts from 1 and the year from 1900,
// so 2026 is 126. One second before 2027 in UTC is stored as 31, 12, 126, but in Shanghai as 1, 1,
// 127.
TEST_F(PurchaseTest, MonthlyCardStoresTodaysLocalDate) {
    struct Case {
        const char* tz;
        double now;
        int day, month, year;
    } cases[] = {
        {"UTC", 1798761600.0 - 1, 31, 12, 126},         // 2026-12-31 23:59:59 UTC
        {"Asia/Shanghai", 1798761600.0 - 1, 1, 1, 127}, // already 2027-01-01 in UTC+8
        {"America/New_York", 1782864000.0, 30, 6, 126}, // 2026-07-01 00:00 UTC, daylight time
    };
    for (const auto& c : cases) {
        setenv("TZ", c.tz, 1);
        tzset();
        setDeviceClock([&] { return c.now; });
        // The rows expect the same flags, so what the previous row stored has to go first.
        QMNSUD::getInstance().clear();
        dialogs.clear();
        IAPHelper::getInstance()->onPurchaseCompleted(0, "", IAPHelper::services().productIdForItemId(1));
        EXPECT_TRUE(flag("isBuyMonth")) << c.tz;
        EXPECT_FALSE(flag("isEveryDayGet")) << c.tz;
        EXPECT_EQ(integer("allDayNum"), 30) << c.tz;
        EXPECT_EQ(integer("awardLastTime"), c.day) << c.tz;
        EXPECT_EQ(integer("awardLastMonth"), c.month) << c.tz;
        EXPECT_EQ(integer("awardLastYear"), c.year) << c.tz;
        EXPECT_TRUE(flag("ACTIVITY_UPDATE_CURRENCY")) << c.tz;
        ASSERT_EQ(dialogs.size(), 1u);
        // Looks for the card text with 300 filled in anywhere in the dialog, and leaves the rest
        // of the message open.
        EXPECT_NE(dialogs[0].find(formatString(text("TEXT_IAP_CURRENCY_ADDED_CARD").c_str(), 300)), std::string::npos);
    }
    // The zone belongs to the whole process, so it is set back for whatever runs next.
    setenv("TZ", "UTC", 1);
    tzset();
}

TEST_F(PurchaseTest, FailuresGrantNothingAndDialogOnlyWhenTheStoreHasSomethingToSay) {
    // `dialog` tells whether the player is told. Codes 2 and 4 stay silent even when a text comes
    // along, as "parental" does.
    struct Case {
        const char* name;
        std::function<void()> call;
        bool dialog;
    } cases[] = {
        {"client invalid", [] { IAPHelper::getInstance()->onPurchaseFailed(1, "bad client"); }, true},
        {"cancelled", [] { IAPHelper::getInstance()->onPurchaseFailed(2, ""); }, false},
        {"not allowed", [] { IAPHelper::getInstance()->onPurchaseFailed(4, "parental"); }, false},
        {"other", [] { IAPHelper::getInstance()->onPurchaseFailed(0, "oops"); }, true},
        {"failed completion",
         [] {
             // Item 0 would add 10000 cash and set newluckybagRes, so the checks after the loop
             // would notice a grant made in spite of the error code.
             IAPHelper::getInstance()->onPurchaseCompleted(3, "declined", IAPHelper::services().productIdForItemId(0));
         },
         true},
    };
    auto data = GameData::getInstance();
    // Read once for the whole test: nothing below may change it, the unknown product and the
    // missing store included.
    const int cash = data->getCash();
    for (const auto& c : cases) {
        dialogs.clear();
        events.clear();
        c.call();
        EXPECT_EQ(events, std::vector<std::string>{"EVENT_IAP_TRANSACTION_FAIL"}) << c.name;
        EXPECT_EQ(dialogs.size(), c.dialog ? 1u : 0u) << c.name;
        if (c.dialog) {
            // rfind with position 0 looks at the start alone, so this asks whether the dialog
            // begins with the failure title.
            EXPECT_EQ(dialogs[0].rfind(text("TEXT_IAP_PURCHASE_FAILED_TITLE") + "|", 0), 0u) << c.name;
        }
    }
    EXPECT_EQ(data->getCash(), cash);
    EXPECT_FALSE(flag("newluckybagRes"));

    // An unknown product still reports success, with an empty message.
    dialogs.clear();
    events.clear();
    IAPHelper::getInstance()->onPurchaseCompleted(0, "", "com.example.unknown");
    EXPECT_EQ(events, std::vector<std::string>{"EVENT_IAP_TRANSACTION_SUCCESS"});
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], text("TEXT_IAP_CURRENCY_ADDED_TITLE") + "||" + text("TEXT_IAP_CURRENCY_ADDED_BUTTON"));
    EXPECT_EQ(data->getCash(), cash);

    // No store at all: the purchase fails at once, says so, grants nothing.
    EXPECT_FALSE(IAPHelper::getInstance()->canMakePayments());
    // The next purchase is meant to meet a missing store, so the default services must not provide
    // one.
    ASSERT_FALSE(IAPHelper::services().startPurchase);
    events.clear();
    dialogs.clear();
    IAPHelper::getInstance()->buyIAPWithId(5);
    EXPECT_EQ(events, std::vector<std::string>{"EVENT_IAP_TRANSACTION_FAIL"});
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_NE(dialogs[0].find(text("TEXT_IAP_STORE_UNAVAILABLE")), std::string::npos);
    EXPECT_EQ(data->getCash(), cash);

    // A store that is asked answers through the helper's own failure entry.
    std::vector<std::string> asked;
    // Captures a local by reference; TearDown's resetServices removes it before another test can
    // call it.
    IAPHelper::services().startPurchase = [&](const std::string& productId) { asked.push_back(productId); };
    events.clear();
    IAPHelper::getInstance()->buyIAPWithId(7);
    EXPECT_EQ(asked, std::vector<std::string>{IAPHelper::services().productIdForItemId(7)});
    EXPECT_TRUE(events.empty()) << "the store answers later";
}

// Ids 0 to 11 survive the round trip. Outside that range the product of item 0 is given, and an
// unknown product gives item 0 as well, so a 0 does not prove a match; packForProductId answers
// null there and can tell the two apart.
TEST_F(PurchaseTest, ProductIdsAndItemIdsMapBothWays) {
    auto& s = IAPHelper::services();
    for (int item = 0; item < 12; ++item) {
        EXPECT_EQ(s.itemIdForProductId(s.productIdForItemId(item)), item);
        EXPECT_EQ(s.packForProductId(s.productIdForItemId(item))->itemId, item);
    }
    EXPECT_EQ(s.productIdForItemId(12), s.productIdForItemId(0));
    EXPECT_EQ(s.productIdForItemId(-1), s.productIdForItemId(0));
    EXPECT_EQ(s.itemIdForProductId("nope"), 0);
    EXPECT_EQ(s.packForProductId("nope"), nullptr);
}

// Nine calls are made and seven lines expected: the second charge success has no order left and
// the first mission completion has no mission, so neither leaves a record.
TEST_F(PurchaseTest, ChargeAndMissionReportsReachTheBridge) {
    analyticsStart(kAnalyticsAppId, "IOS", "acct");
    // Drops what starting the analytics recorded, so the list begins with the charge.
    AnalyticsRecorder::getInstance().clearRecords();
    // The order id is the account followed by this time with six decimals. A half is exact in
    // binary, so it prints as .500000.
    setDeviceClock([] { return 1700000000.5; });
    IAPHelper::getInstance()->onPurchaseCompleted(0, "", IAPHelper::services().productIdForItemId(6));
    trackChargeSuccess();
    trackChargeSuccess();             // no order left: nothing
    trackMissionCompleted("ignored"); // no mission: nothing
    // The name given here is remembered, and later reports use it instead of their own argument,
    // hence "ignored" in those calls.
    trackMissionBegin("level_12");
    trackMissionFailed("ignored", "OutOfTime");
    trackMissionBegin("boss_3");
    // Reports the open mission boss_3 as BossId, not the "Boss" passed in, and leaves the mission
    // open for the completion that follows.
    trackBossChallengeComplete("Boss", 95);
    trackMissionCompleted("ignored");

    std::vector<std::string> seen;
    for (const auto& r : AnalyticsRecorder::getInstance().getRecords()) {
        std::string line = r.operation;
        // Fields are joined in the order the record holds them, so the expected strings depend on
        // that order too.
        for (const auto& [k, v] : r.fields) line += " " + k + "=" + v;
        seen.push_back(line);
    }
    const std::vector<std::string> expected = {
        "chargeRequest orderId=acct1700000000.500000 productId=plutonium2 currencyAmount=4.99 currencyType=CNY "
        "virtualAmount=200 paymentType=AppStore",
        "chargeSuccess orderId=acct1700000000.500000",
        "missionBegin mission=level_12",
        "missionFailed mission=level_12 cause=OutOfTime",
        "missionBegin mission=boss_3",
        "event name=BossChallengeComplete BossId=boss_3 Time=95",
        "missionCompleted mission=boss_3",
    };
    EXPECT_EQ(seen, expected);
}

} // namespace
} // namespace gx::test
