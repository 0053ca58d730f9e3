// The analytics bridge and tracker: what reaches the one analytics sink, and
// the sink's JSON lines file.

#include "game/services/analytics/AnalyticsBridge.h"
#include "game/core/shell/Analytics.h"
#include "game/core/shell/AnalyticsRecorder.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/services/analytics/ItemPurchaseReport.h"
#include "game/services/analytics/AnalyticsService.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace gx::test {
namespace {

// Returns the bridge, tracker, switches, catalogue and recorder to a blank state before and after
// each test. All of them are process-wide, and a tracker left started would change what the next
// test's first purchase does.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAnalyticsBridge();
        resetAnalyticsTracker();
        // With no source set the reports are on, which the tests that install no switches rely on.
        setAnalyticsSwitchSource(nullptr);
        setAnalyticsCatalogue({});
        recorder().clearRecords();
        recorder().setOutputFile("");
    }
    void TearDown() override { SetUp(); }
    static AnalyticsRecorder& recorder() { return AnalyticsRecorder::getInstance(); }
    // Copies the matching records in the order they were made, so back() is the latest one of its
    // kind.
    std::vector<AnalyticsRecord> recordsOf(const std::string& operation) const {
        std::vector<AnalyticsRecord> out;
        for (const auto& r : recorder().getRecords())
            if (r.operation == operation) out.push_back(r);
        return out;
    }
};

TEST_F(AnalyticsTest, ReportingOffSendsNothingAndNeverStarts) {
    // The second switch turns reporting off as a whole, even for an explicit start of the tracker.
    setAnalyticsSwitchSource([] { return AnalyticsSwitches{true, false}; });
    trackLevelStarted(1);
    // Two purchases, because the first would be dropped in any case; the second is the one that
    // would be recorded if reporting were on.
    trackExchangePurchase(5);
    trackExchangePurchase(5);
    analyticsTrackerStart();
    EXPECT_FALSE(isAnalyticsTrackerStarted());
    EXPECT_TRUE(recorder().getRecords().empty());
}

TEST_F(AnalyticsTest, FirstPurchaseStartsTheTrackerAndIsDropped) {
    trackExchangePurchase(5);
    EXPECT_TRUE(isAnalyticsTrackerStarted());
    // A purchase that finds the tracker not yet started starts it and is itself lost, not kept for
    // later.
    EXPECT_TRUE(recordsOf("itemPurchase").empty());
    trackExchangePurchase(5);
    const auto purchases = recordsOf("itemPurchase");
    ASSERT_EQ(purchases.size(), 1u);
    // The text is a category, a space and a name. An exchange has no name, so the space stays at
    // the end.
    EXPECT_EQ(purchases[0].field("item"), "Exchange ");
    EXPECT_EQ(purchases[0].field("count"), "1");
    EXPECT_EQ(purchases[0].field("price"), "5");
    trackExchangePurchase(0);
    EXPECT_EQ(recordsOf("itemPurchase").size(), 1u) << "price 0 is not delivered";
    trackDroneBuy(3, 2);
    // The second argument, 2, is the one that forms the name Drone2.
    EXPECT_EQ(recordsOf("itemPurchase").back().field("item"), "Drone Drone2");
}

// The save reports its stock and droid purchases through the core's
// builders; the tracker hears them through what the start-up connects.
TEST_F(AnalyticsTest, TheSavesPurchaseReportsReachTheTracker) {
    trackDroidBought(2);
    EXPECT_TRUE(isAnalyticsTrackerStarted()) << "a droid bought starts the tracker";
    EXPECT_TRUE(recordsOf("itemPurchase").empty());
    trackAmmoStockPurchase(40, "harpoon_m1");
    const auto purchases = recordsOf("itemPurchase");
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0].field("item"), "AmmoStock harpoon_m1");
    EXPECT_EQ(purchases[0].field("price"), "40");
    // Without the tracker's reports the save's purchases go nowhere.
    setPurchaseReports(nullptr, nullptr);
    trackAmmoStockPurchase(40, "harpoon_m1");
    EXPECT_EQ(recordsOf("itemPurchase").size(), 1u);
    connectPurchaseReports();
    trackAmmoStockPurchase(40, "harpoon_m1");
    // The count goes from 1 to 2, not 3: the purchase made while disconnected is lost and is not
    // delivered on reconnecting. Connecting again also leaves the reports in place for later
    // tests.
    EXPECT_EQ(recordsOf("itemPurchase").size(), 2u);
}

TEST_F(AnalyticsTest, BuildersOffSilencesCompositesAndFirstGroupOnly) {
    // The first switch is off and reporting is on. That silences reports built through the
    // catalogue and the first group of calls, while others still get through.
    setAnalyticsSwitchSource([] { return AnalyticsSwitches{false, true}; });
    trackLevelStarted(0);
    EXPECT_FALSE(isAnalyticsTrackerStarted());
    trackTutorialBegin(1);
    EXPECT_TRUE(isAnalyticsTrackerStarted()) << "second group still starts the tracker";
    // Gives the boost a name to look up and, with the tracker already started, leaves the switch
    // as the reason that nothing is recorded.
    setAnalyticsCatalogue({[](int) { return std::string("Squeezer"); }, nullptr, nullptr, nullptr, nullptr});
    trackMachineBoost(3, 10);
    EXPECT_TRUE(recordsOf("itemPurchase").empty());
}

TEST_F(AnalyticsTest, CompositesLookUpTheCatalogue) {
    AnalyticsCatalogue catalogue;
    catalogue.machineName = [](int id) { return "Machine" + std::to_string(id); };
    // Item 4 is of kind 2 and any other of kind 1; the upgrade reports below depend on this kind.
    catalogue.item = [](int id) { return AnalyticsItemInfo{id == 4 ? 2 : 1, id == 4 ? "NetGun" : "HarpoonM1", 30}; };
    // The step is one less than the level passed in: level 2 asks for step 1, which is premium and
    // costs 10 * (1 + 1) = 20.
    catalogue.firstUpgrade = [](int, int step) { return AnalyticsUpgradeStep{step == 1, 10 * (step + 1)}; };
    catalogue.accessory = [](int id) { return AnalyticsAccessoryInfo{id == 1, 15, "Hat"}; };
    setAnalyticsCatalogue(catalogue);
    // Started by hand, or the first purchase would be used up by starting the tracker.
    analyticsTrackerStart();
    trackMachineBoost(7, 12);
    trackItemBuy(4, false);
    trackItemBuy(4, true);
    trackItemFirstUpgrade(4, 2);  // step 1: premium
    trackItemFirstUpgrade(4, 3);  // step 2: coins
    trackItemFirstUpgrade(1, 2);  // kind 1: not reported
    trackItemSecondUpgrade(4, 2); // no lookup registered
    trackAccessoryBuy(1);
    trackAccessoryBuy(2);
    std::vector<std::string> items;
    for (const auto& r : recordsOf("itemPurchase")) items.push_back(r.field("item") + "@" + r.field("price"));
    // Four of the nine calls are recorded. Dropped are the item bought with false, the step paid
    // in coins, the item of kind 1, the upgrade with no lookup and the accessory that is not
    // premium.
    EXPECT_EQ(items, (std::vector<std::string>{"SqueezerBoost Machine7@12", "ItemUnlock NetGun@30",
                                               "ItemUpgrade NetGun@20", "Accessory Hat@15"}));
}

// The lookups start-up registers read the game's real tables: the bandana (3)
// costs 80 premium, the hunting hat (1) coins; the net gun's id text is "NetGun".
TEST_F(AnalyticsTest, TheGameCatalogueAnswersFromTheRealTables) {
    setAnalyticsCatalogue(gameAnalyticsCatalogue());
    analyticsTrackerStart();
    trackAccessoryBuy(3);
    trackAccessoryBuy(1);
    trackItemBuy(4, true);
    std::vector<std::string> items;
    for (const auto& r : recordsOf("itemPurchase")) items.push_back(r.field("item") + "@" + r.field("price"));
    // The hunting hat costs coins, so it leaves no record between the other two.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], "Accessory Bandana@80");
    // Finding the text at position 0 makes this a prefix test, which leaves the price open to
    // changes in the tables.
    EXPECT_EQ(items[1].rfind("ItemUnlock NetGun@", 0), 0u) << items[1];
}

TEST_F(AnalyticsTest, MissionsOrdersAndAccount) {
    analyticsSetLevel(5);
    EXPECT_TRUE(recordsOf("setLevel").empty()) << "no account yet";
    analyticsStart("0123456789ABCDEF0123456789ABCDEF", "IOS", "player-1");
    ASSERT_EQ(recordsOf("start").size(), 1u);
    EXPECT_EQ(recordsOf("start")[0].field("channel"), "IOS");
    EXPECT_EQ(recordsOf("setAccountType").size(), 1u);
    // Level 0 is dropped even with an account, so one record remains, for level 5.
    analyticsSetLevel(0);
    analyticsSetLevel(5);
    ASSERT_EQ(recordsOf("setLevel").size(), 1u);
    EXPECT_EQ(recordsOf("setLevel")[0].field("level"), "5");

    // Completing without a mission begun records nothing.
    analyticsMissionCompleted();
    EXPECT_TRUE(recordsOf("missionCompleted").empty());
    analyticsMissionBegin("Boss3");
    analyticsBossChallengeComplete(95);
    const auto events = recordsOf("event");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].field("name"), "BossChallengeComplete");
    // The boss id is the mission begun above; the call itself passes just the time.
    EXPECT_EQ(events[0].field("BossId"), "Boss3");
    EXPECT_EQ(events[0].field("Time"), "95");
    // The first completion ends the mission, so the second one and the failure find none open and
    // are dropped.
    analyticsMissionCompleted();
    analyticsMissionCompleted();
    analyticsMissionFailed("time");
    EXPECT_EQ(recordsOf("missionCompleted").size(), 1u);
    EXPECT_TRUE(recordsOf("missionFailed").empty());

    analyticsChargeRequest("pack1", 60, 6.0, 1234.5);
    ASSERT_EQ(recordsOf("chargeRequest").size(), 1u);
    // The order id joins the account and the time with six decimals: "player-1" and "1234.500000".
    EXPECT_EQ(recordsOf("chargeRequest")[0].field("orderId"), "player-11234.500000");
    EXPECT_EQ(recordsOf("chargeRequest")[0].field("currencyType"), "CNY");
    analyticsChargeSuccess();
    // A success settles the open request, so a repeated one has nothing left to confirm.
    analyticsChargeSuccess();
    EXPECT_EQ(recordsOf("chargeSuccess").size(), 1u);

    analyticsCustomEvent("save_failed");
    EXPECT_EQ(recordsOf("event").back().field("eventID"), "save_failed");
    analyticsServiceEvent("");
    analyticsServiceStart("", "IOS");
    // Still the one start from above: an empty app id is not passed on.
    EXPECT_EQ(recordsOf("start").size(), 1u);
    reportItemPurchase("", 1, 3);
    reportItemPurchase(nullptr, 1, 3);
    EXPECT_TRUE(recordsOf("itemPurchase").empty());
}

TEST_F(AnalyticsTest, RecordsAreAppendedAsJsonLinesOnceAFileIsNamed) {
    const std::string dir = makeTempDir("analytics");
    // Made before a file is named, so it stays in memory and is not written later.
    analyticsCustomEvent("before");
    recorder().setOutputFile(dir + "analytics.jsonl");
    analyticsCustomEvent("one");
    analyticsCustomEvent("two \"quoted\"");
    // Read while the recorder still has the file in use, so each record must have reached the disk
    // by the time its call returns.
    std::ifstream in(dir + "analytics.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["operation"], "event");
    EXPECT_EQ(lines[0]["eventID"], "one");
    // The quotes inside the text are escaped, which keeps each line a complete JSON value.
    EXPECT_EQ(lines[1]["eventID"], "two \"quoted\"");
    recorder().setOutputFile(dir + "missing-folder/x.jsonl");
    analyticsCustomEvent("lost"); // logged, kept in memory, no crash
    EXPECT_EQ(recorder().getRecords().back().field("eventID"), "lost");
    removeTree(dir);
}

} // namespace
} // namespace gx::test
