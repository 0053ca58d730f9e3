// The black market on the real engine and the real game data, saving into a
// temporary folder: the timed refreshes in a fixed time zone, the paid
// refresh prices, the draw of the six offers from a small candidate table of
// the test's own (seeded, weighted, with the player's eligibility), what a
// short table or an empty candidate list gives, and the purchases: coins on
// the spot, premium currency and zombie parts through the local game server.

#include "game/scenes/worldmap/PopupBlackMarket.h"

#include "game/services/online/SavedGameScope.h"
#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/AnalyticsRecorder.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameDataRecords.h"
#include "game/services/online/BlackMarkeData.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "support/LogCapture.h"
#include "support/game/LocalGameServer.h"
#include "game/scenes/popups/PopupZombieConjure.h"
#include "tools/gameserver/Rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace gx::test {
namespace {

// One candidate row as the table gives it.
std::shared_ptr<BlackMarkeData> row(int pos, int type, int subType, int num, float weight, const std::string& product,
                                    int cost, bool diamond, const std::string& key = "") {
    // The icon is resolved from type and subType, so both are filled in before it. A row without a
    // key keeps the empty stringId.
    auto r = BlackMarkeData::create();
    r->pos = pos;
    r->type = static_cast<uint32_t>(type);
    r->subType = subType;
    r->num = num;
    r->rand = weight;
    r->ProductId = product;
    r->cost = cost;
    r->isDiamond = diamond;
    r->stringId = key;
    r->iconName = r->resolveIcon(r->type, r->subType);
    return r;
}

// A local time in the fixture's time zone.
double localTime(int year, int month, int day, int hour, int minute, int second) {
    // The fields follow the C rules: the year counts from 1900 and the month from 0, so March 2026
    // goes in as 126 and 2. The value -1 leaves the question of summer time to the library. The
    // result depends on TZ at the moment of the call, so SetUp has to set the zone before it asks
    // for a time.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return static_cast<double>(std::mktime(&t));
}

// Fixture for the tests below: a fixed time zone, a clock the test moves by hand, a saved game of
// its own and, for tests that call startServerAndSignIn, a local server. A test usually fills the
// candidate table or puts offers on sale first and opens the market afterwards, since opening can
// itself draw new offers.
class BlackMarketTest : public PopupTest {
protected:
    // The zone is changed first because the start time further down is worked out in it. The saved
    // game scope is made after the base class is set up, and TearDown gives it up before the base
    // class is torn down.
    void SetUp() override {
        // The old value is copied into a string because setenv may invalidate the pointer getenv
        // returned. The flag tells a TZ that was unset from one that was set but empty, so that
        // TearDown can restore either.
        const char* tz = std::getenv("TZ");
        _savedTz = tz ? tz : "";
        _hadTz = tz != nullptr;
        // Eight hours east of Greenwich, no summer time: local hours differ
        // from UTC ones.
        setenv("TZ", "CST-8", 1);
        // The C library takes over a changed TZ when tzset is called, hence also the call at the
        // end of TearDown.
        tzset();
        PopupTest::SetUp();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("kiosk_assets.plist");
        // The store answers: a shortfall asks the shop for more.
        GameData::setPaymentsAllowed(true);
        _saved = std::make_unique<SavedGameScope>();
        now = localTime(2026, 3, 10, 12, 0, 0);
        // The clock reads the member each time it is asked, so assigning to now moves the game's
        // time at once. It captures this, so TearDown has to remove it before the fixture goes
        // away.
        setDeviceClock([this] { return now; });
        GameData::getInstance()->setPlayerLevel(30);
        // A fixed starting seed for draws in tests that do not seed the generator themselves.
        std::srand(11);
    }
    // Undone roughly in reverse: observers and popup first, then the network clients before the
    // server they talk to, then the saved game. The zone comes last, after everything that may
    // still ask for the local time.
    void TearDown() override {
        SoundPlayer::setEffectObserver(nullptr);
        setTipsHandler(nullptr);
        popup.reset();
        // Tests without a server skip this part, since they never replaced the clients or made a
        // rules folder.
        if (_serverStarted) {
            NetDataMgr::resetForTests();
            QMStorageCloud::destroyInstance();
            server.stop();
            removeTree(_rulesFolder);
        }
        _saved.reset();
        GameData::setPaymentsAllowed(false);
        setDeviceClock(nullptr);
        PopupTest::TearDown();
        if (_hadTz)
            setenv("TZ", _savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // The candidate table the draw reads: the account data fills it from the
    // file only when it is empty.
    static void useTable(const std::vector<std::shared_ptr<BlackMarkeData>>& rows) {
        // Rows are grouped by pos and keep their order within a group; rows with pos 0, 0 and 3
        // give group 0 with two entries and group 3 with one. The table shares the row objects
        // with the caller and does not copy them.
        auto& table = GameDataNew::getInstance()->blackMarketCatalogue;
        table.clear();
        for (const auto& r : rows) table[r->pos].push_back(r);
    }
    // Six plain offers on sale until the next timed refresh.
    static void putOnSale(const std::vector<std::shared_ptr<BlackMarkeData>>& offers) {
        // After saving, the refresh time is moved on as well. Were it still due, the next opening
        // would draw new offers over these. At the fixture's start time of 12:00 the offers
        // therefore last until 18:00.
        auto online = GameDataNew::getInstance();
        online->blackMarketOffers = offers;
        online->saveBlackMarketOffers();
        (void)GameData::getInstance()->advanceBlackMarketRefresh();
    }
    static std::vector<std::shared_ptr<BlackMarkeData>> coinOffers() {
        // Card i costs 10 * (i + 1) coins and gives 100 * (i + 1), so card 3 costs 40 and gives
        // 400. Each call makes new rows, so a sold mark set in one list does not show in another.
        return {row(0, 4, 0, 100, 1, "", 10, false), row(0, 4, 0, 200, 1, "", 20, false),
                row(0, 4, 0, 300, 1, "", 30, false), row(0, 4, 0, 400, 1, "", 40, false),
                row(0, 4, 0, 500, 1, "", 50, false), row(0, 4, 0, 600, 1, "", 60, false)};
    }

    // The frames after animateIn give the popup half a second to come in before a test taps it. A
    // failed ASSERT here leaves this helper but not the calling test.
    void openMarket() {
        popup = PopupBlackMarket::create(nullptr);
        ASSERT_NE(popup, nullptr);
        popup->setPosition(Vec2(0, 0));
        scene->addChild(popup.get(), 800);
        popup->animateIn();
        run(0.5f);
    }
    // Calling it with no popup open does nothing. The fixture's own pointer is dropped too,
    // because removal from the scene alone would leave the popup alive.
    void closeMarket() {
        if (!popup) return;
        popup->removeFromParent();
        popup.reset();
        run(0.1f);
    }
    // The price control of card i: its buy button, or the sold marker.
    ButtonGraphics* priceControl(int card) const {
        // The control is found by its place, as buying swaps the buy button for a marker at the
        // same spot. Columns lie 0.3 * 716 = 214.8 apart around the middle: card 0 is at (-214.8,
        // 60), card 4 at (0, -130). Half a unit of tolerance absorbs float rounding. The result is
        // null when no button sits there.
        for (Node* child : popup->getOfferContainer()->getChildren()) {
            auto* button = dynamic_cast<ButtonGraphics*>(child);
            const int column = card < 3 ? card : card - 3;
            const Vec2 at((column - 1) * 0.3f * 716, card < 3 ? 60 : -130);
            if (button && button->getPosition().distance(at) < 0.5f) return button;
        }
        return nullptr;
    }
    // A node's position is given in its parent's space, so it is the parent that converts it. The
    // result is what tap expects.
    Vec2 worldPoint(Node* node) const { return node->getParent()->convertToWorldSpace(node->getPosition()); }

    // The local game server selling the products of the fixture; the player
    // has 500 premium currency on the account.
    void startServerAndSignIn(const std::string& extraRules = "") {
        // extraRules is pasted in just before the closing brace of the JSON object, so a text that
        // is not empty has to begin with a comma, as in the test of failed purchases.
        _rulesFolder = makeTempDir("blackmarketrules");
        ASSERT_FALSE(_rulesFolder.empty());
        const std::string rules = _rulesFolder + "rules.json";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the server is told to read it.
        std::ofstream(rules) << R"({"products": {"product9001": {"price": 40}, "product9002": {"price": 900}})"
                             << extraRules << "}";
        gameserver::ServerOptions options;
        options.rulesFile = rules;
        std::string error;
        ASSERT_TRUE(server.start(options, &error)) << error;
        // Set once the server really runs; TearDown relies on it to decide whether there are
        // clients to reset and a server to stop.
        _serverStarted = true;
        // Clients left from before are dropped, so that the ones fetched below start out with this
        // server already running.
        NetDataMgr::resetForTests();
        QMStorageCloud::destroyInstance();
        PopupController::setPlutoniumPurchases(nullptr); // the server client
        setTipsHandler([this](const std::string& text) { tips.push_back(text); });
        // The balance is set before the session and account requests go out, and the wait below
        // ends when the jewel count reads 500. Later checks count from that figure, for example
        // 500 - 40 = 460.
        GameData::getInstance()->getGeneralInfo()->premiumCurrency = 500;
        auto* net = NetDataMgr::getInstance();
        net->requestNewSession();
        net->requestAccountNew();
        net->requestAccountInfo();
        ASSERT_TRUE(pumpUntil([] { return GameDataNew::getInstance()->getJewelCount() == 500; }));
    }
    // Runs frames of a sixtieth of a second until the condition holds. The limit keeps a reply
    // that never comes from hanging the test, so callers have to assert the result.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 15) {
        return pumpFramesUntil([this] { frame(1.0f / 60); }, done, seconds);
    }

    // Seconds since the epoch, the time the game sees. Tests assign to it to make a refresh due or
    // to let the countdown run.
    double now = 0;
    LocalGameServer server;
    // A second owner beside the scene, which lets a test go on using the popup directly;
    // closeMarket and TearDown release it.
    std::shared_ptr<PopupBlackMarket> popup;
    // Tips shown to the player, in order. The handler that fills this is installed by
    // startServerAndSignIn, so it stays empty in tests without the server.
    std::vector<std::string> tips;

private:
    std::unique_ptr<SavedGameScope> _saved;
    std::string _rulesFolder;
    std::string _savedTz;
    bool _hadTz = false;
    bool _serverStarted = false;
};

// The full hour already belongs to the next period: at 5:59 the refresh is due at 6:00 that day,
// at 6:00 exactly it is due at 18:00. From 18:00 on it falls on the next day.
TEST_F(BlackMarketTest, TimedRefreshFallsAtSixAndEighteenLocalTime) {
    struct Case {
        int day, hour, minute;
        int dueDay, dueHour;
    } cases[] = {
        {10, 5, 59, 10, 6}, {10, 6, 0, 10, 18}, {10, 17, 59, 10, 18}, {10, 18, 0, 11, 6}, {10, 23, 59, 11, 6},
    };
    auto data = GameData::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute);
        // Clearing the stamp makes each case start afresh, independent of the time the case before
        // it stored.
        data->getMiscData()->blackMarketRefreshStamp = "";
        now = localTime(2026, 3, c.day, c.hour, c.minute, 0);
        ASSERT_TRUE(data->advanceBlackMarketRefresh()) << "an unreadable time is due at once";
        const std::string stored = data->getMiscData()->blackMarketRefreshStamp;
        EXPECT_EQ(GameData::parseDateText(stored), static_cast<time_t>(localTime(2026, 3, c.dueDay, c.dueHour, 0, 0)))
            << stored;
        // Not due again until that time; due at it.
        EXPECT_FALSE(data->advanceBlackMarketRefresh());
        // Tried one second early and then on the second itself, so a comparison that is off by one
        // at the boundary is noticed.
        now = localTime(2026, 3, c.dueDay, c.dueHour, 0, 0) - 1;
        EXPECT_FALSE(data->advanceBlackMarketRefresh());
        now += 1;
        EXPECT_TRUE(data->advanceBlackMarketRefresh());
    }
    // Stored in the "%Y-%m-%d-%h-%m-%s" form: year, month number, day, month
    // name, month number and the seconds since the epoch.
    data->getMiscData()->blackMarketRefreshStamp = "";
    now = localTime(2026, 3, 10, 12, 0, 0);
    ASSERT_TRUE(data->advanceBlackMarketRefresh());
    // The leading parts of the text hold just the date, so the hour of 18:00 survives in the
    // closing seconds alone.
    const long long due = static_cast<long long>(localTime(2026, 3, 10, 18, 0, 0));
    EXPECT_EQ(data->getMiscData()->blackMarketRefreshStamp, "2026-03-10-Mar-03-" + std::to_string(due));
}

TEST_F(BlackMarketTest, PaidRefreshPricesRiseUntilTheNextTimedRefresh) {
    // A negative count is priced like 0, and from a count of 4 the price stays at 20 however many
    // refreshes follow.
    const std::pair<int, int> prices[] = {{-3, 2}, {0, 2}, {1, 5}, {2, 10}, {3, 15}, {4, 20}, {5, 20}, {40, 20}};
    for (const auto& [count, price] : prices) EXPECT_EQ(PopupBlackMarket::refreshPriceForCount(count), price) << count;

    // The popup's refresh button shows the price of the count saved; a timed
    // refresh found due on opening starts the count again.
    useTable({row(0, 0, 0, 0, 1, "", 5, false), row(0, 0, 0, 0, 1, "", 5, false), row(0, 0, 0, 0, 1, "", 5, false),
              row(1, 0, 0, 0, 1, "", 5, false), row(1, 0, 0, 0, 1, "", 5, false), row(2, 4, 0, 10, 1, "", 5, false),
              row(2, 4, 0, 10, 1, "", 5, true), row(3, 4, 0, 10, 1, "", 5, false), row(3, 4, 0, 10, 1, "", 5, true)});
    putOnSale(coinOffers());
    // A count of 3 gives the price of 15 checked below. The offers just put on sale are not yet
    // due, so this first opening leaves the count alone.
    GameData::getInstance()->getMiscData()->blackMarketRefreshCount = 3;
    openMarket();
    EXPECT_EQ(popup->getRefreshPrice(), 15);
    auto* label =
        dynamic_cast<TextContainer*>(popup->getRefreshButton()->getChildByTag(PopupBlackMarket::kRefreshPriceTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "15");
    closeMarket();
    // The clock lands exactly on the due time set by putOnSale. Opening now has to draw from the
    // small table, whose rows cost 5, so a first offer that still costs 10 would be an old one.
    now = localTime(2026, 3, 10, 18, 0, 0);
    openMarket();
    EXPECT_EQ(GameData::getInstance()->getBlackMarketCounter(), 0);
    EXPECT_EQ(popup->getRefreshPrice(), 2);
    EXPECT_NE(GameDataNew::getInstance()->blackMarketOffers[0]->cost, 10) << "the offers were drawn anew";
    // The countdown runs to the next refresh, 06:00 of the next day.
    now += 3600 + 120 + 5;
    // 3725 seconds after 18:00 it is 19:02:05, which leaves 10:57:55 until 06:00. The frames let
    // the popup take over the moved clock before the parts are read.
    run(0.1f);
    EXPECT_EQ(popup->getHoursLeft(), 10);
    EXPECT_EQ(popup->getMinutesLeft(), 57);
    EXPECT_EQ(popup->getSecondsLeft(), 55);
}

TEST_F(BlackMarketTest, TheSameSeedDrawsTheSameSixOffers) {
    // Rows of a group differ in at least one field that goes into the compared text. Coin rows
    // have no product, so they are told apart by cost, such as 8000 and 20000 in group 1.
    useTable({row(0, 0, 0, 0, 1, "p0a", 10, true), row(0, 0, 0, 0, 1, "p0b", 25, true),
              row(0, 0, 0, 0, 1, "p0c", 50, true), row(1, 0, 0, 0, 1, "", 8000, false),
              row(1, 0, 0, 0, 1, "", 20000, false), row(2, 2, 0, 5, 1, "p2a", 15, true, "sdafdsaas1"),
              row(2, 2, 5, 20, 1, "p2b", 12, true, "gndjguue19"), row(2, 2, 0, 5, 1, "", 6000, false, "sdafdsaas1"),
              row(3, 3, 1, 1, 10, "p3a", 60, true, "hdjvnngj2"), row(3, 3, 2, 1, 10, "p3b", 60, true, "hdjvnngj1"),
              row(3, 6, 1, 2, 20, "p3c", 20, true), row(3, 4, 0, 5000, 15, "", 2, false)});
    openMarket();
    // Turns one draw into text so that two draws are compared by content and not by pointer. The
    // seed is set directly before generateOffers, so earlier use of the generator has no effect.
    auto draw = [this](unsigned seed) {
        std::srand(seed);
        popup->generateOffers();
        std::vector<std::string> out;
        for (const auto& o : GameDataNew::getInstance()->blackMarketOffers)
            out.push_back(o->ProductId + "/" + std::to_string(o->subType) + "/" + std::to_string(o->cost) + "/" +
                          std::to_string(o->num) + "/" + o->stringId);
        return out;
    };
    const auto first = draw(4242);
    ASSERT_EQ(first.size(), 6u);
    // Drawing twice in a row with one seed also shows that offers left from the first draw do not
    // influence the second.
    EXPECT_EQ(draw(4242), first);
    bool differs = false;
    // One other seed could give the same offers by chance, so up to 19 are tried and the loop
    // stops at the first that differs.
    for (unsigned seed = 1; seed < 20 && !differs; ++seed) differs = draw(seed) != first;
    EXPECT_TRUE(differs) << "the draw ignores the generator";
    // Every offer is a copy at position 0, whatever its group.
    for (const auto& o : GameDataNew::getInstance()->blackMarketOffers) EXPECT_EQ(o->pos, 0);
}

TEST_F(BlackMarketTest, WeightedDrawFollowsTheWeights) {
    // The premium weights add up to 100, so each weight is also its expected share in percent. The
    // coin row has no product and a num of 9, by which the checks below recognise it.
    useTable({row(3, 4, 0, 1, 10, "a", 1, true), row(3, 4, 0, 2, 30, "b", 1, true), row(3, 4, 0, 3, 60, "c", 1, true),
              row(3, 4, 0, 9, 5, "", 1, false)});
    openMarket();
    std::srand(99);
    (void)popup->createOffer(3); // fills the candidate lists
    std::map<std::string, int> counts;
    // With this many draws the spread of a share is about 0.15 percentage points, so the tolerance
    // of 1.0 leaves ample room for chance and still notices wrong weights.
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) {
        auto offer = popup->drawWeightedOffer(false);
        ASSERT_NE(offer, nullptr);
        ++counts[offer->ProductId];
    }
    const std::pair<const char*, double> expected[] = {{"a", 10.0}, {"b", 30.0}, {"c", 60.0}};
    for (const auto& [id, percent] : expected) EXPECT_NEAR(100.0 * counts[id] / draws, percent, 1.0) << id;
    // A coin row in the premium list would have added a fourth key, the empty product.
    EXPECT_EQ(counts.size(), 3u) << "a coin row came from the premium list";
    // The coin list holds a single row, so this draw has one possible result.
    EXPECT_EQ(popup->drawWeightedOffer(true)->num, 9);
}

TEST_F(BlackMarketTest, CandidatesWaitForTheirEquipmentAccessoryOrLevel) {
    // What a case prepares stays in the game data for the cases after it, so each sets the
    // condition it depends on itself. Both sides of a condition are tried where possible, such as
    // level 48 and level 49.
    auto data = GameData::getInstance();
    struct Case {
        const char* what;
        int pos;
        std::string key;
        std::function<void()> prepare;
        bool offered;
    } cases[] = {
        {"net gun not bought", 2, "gndjguue3", [data] { data->getEquipmentData(4)->bought = false; }, false},
        {"net gun bought", 2, "gndjguue3", [data] { data->getEquipmentData(4)->bought = true; }, true},
        {"freezer not bought", 2, "gndjguue12", [data] { data->getEquipmentData(8)->bought = false; }, false},
        {"freezer bought", 2, "gndjguue12", [data] { data->getEquipmentData(8)->bought = true; }, true},
        {"flying trap at 48", 2, "gndjguue10", [data] { data->setPlayerLevel(48); }, false},
        {"flying trap at 49", 2, "gndjguue10", [data] { data->setPlayerLevel(49); }, true},
        {"owned accessory", 3, "hdjvnngj3", [data] { data->getAccessoryData(3)->owned = true; }, false},
        {"accessory not owned", 3, "hdjvnngj3", [data] { data->getAccessoryData(3)->owned = false; }, true},
        {"flying trap card 3 at 48", 3, "gndjguue10", [data] { data->setPlayerLevel(48); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // In these cases the card index equals the group its row is in: card 2 draws from group 2,
        // card 3 from group 3.
        const int card = c.pos == 2 ? 2 : 3;
        // The gated row and an open one, on both price lists.
        useTable({row(c.pos, 2, 0, 1, 10, "gated", 1, true, c.key), row(c.pos, 2, 0, 1, 10, "open", 1, true),
                  row(c.pos, 2, 0, 1, 10, "gated", 1, false, c.key), row(c.pos, 2, 0, 1, 10, "open", 1, false)});
        openMarket();
        int gated = 0;
        for (unsigned seed = 1; seed <= 200; ++seed) {
            std::srand(seed);
            // The list is emptied before each draw, so an offer drawn earlier cannot keep a row
            // from being chosen.
            GameDataNew::getInstance()->blackMarketOffers.clear();
            // The comparison adds 0 or 1. The open row on both price lists means there is
            // something to draw even when the gated one is held back.
            gated += popup->createOffer(card)->ProductId == "gated";
        }
        // Two rows of equal weight should share the 200 draws about evenly, near 100 each, so a
        // bound of 40 is not missed by chance. A row held back must not turn up even once.
        if (c.offered)
            EXPECT_GT(gated, 40);
        else
            EXPECT_EQ(gated, 0);
        closeMarket();
    }
}

TEST_F(BlackMarketTest, SpecialPartOffersTakeTheirTierPriceAndProduct) {
    // The product "table" and the cost of 99 are placeholders the draw has to replace; either one
    // showing up in an offer fails the checks below.
    useTable({row(3, 6, 1, 2, 20, "table", 99, true), row(3, 6, 1, 2, 20, "table", 99, false)});
    openMarket();
    (void)popup->createOffer(3);
    // The first line holds the coin prices, the second the premium ones, by tier. The parts given,
    // 2, 3 or 5, differ between tiers, so the number in an offer is enough to tell which tier was
    // drawn.
    const int tierCost[2][3] = {{20000, 30000, 50000}, {20, 30, 50}};
    const int tierParts[3] = {2, 3, 5};
    bool seenPart3Tier2 = false;
    for (bool coins : {false, true}) {
        std::map<std::pair<int, int>, int> seen;
        for (int i = 0; i < 3000; ++i) {
            auto offer = popup->drawWeightedOffer(coins);
            ASSERT_GE(offer->subType, 1);
            ASSERT_LE(offer->subType, 4);
            int tier = -1;
            for (int t = 0; t < 3; ++t)
                if (offer->num == tierParts[t]) tier = t;
            ASSERT_GE(tier, 0) << offer->num;
            EXPECT_EQ(offer->cost, tierCost[coins ? 0 : 1][tier]);
            char product[16];
            // Products are numbered by part, then by tier, three to a part. Part 1 tier 0 gives
            // 87, part 3 tier 2 gives 87 + 6 + 2 = 95, and part 4 tier 2 ends the range at 98.
            std::snprintf(product, sizeof product, "product%04d", 87 + (offer->subType - 1) * 3 + tier);
            EXPECT_EQ(offer->ProductId, product);
            ++seen[{offer->subType, tier}];
            if (offer->subType == 3 && tier == 2) {
                seenPart3Tier2 = true;
                EXPECT_EQ(offer->ProductId, "product0095");
                EXPECT_EQ(offer->cost, coins ? 50000 : 50);
                EXPECT_EQ(offer->num, 5);
            }
        }
        // Tiers 0, 1, 2 come five, three and one time in nine.
        int tierCount[3] = {0, 0, 0};
        // Summed over the parts, since the shares of five, three and one in nine concern the tier
        // alone. For 3000 draws the spread is below 0.01, well inside the tolerance of 0.04.
        for (const auto& [key, n] : seen) tierCount[key.second] += n;
        EXPECT_NEAR(tierCount[0] / 3000.0, 5.0 / 9, 0.04);
        EXPECT_NEAR(tierCount[1] / 3000.0, 3.0 / 9, 0.04);
        EXPECT_NEAR(tierCount[2] / 3000.0, 1.0 / 9, 0.04);
    }
    // Without this, the worked example inside the loop could be skipped unnoticed if that part and
    // tier never came up.
    EXPECT_TRUE(seenPart3Tier2);
}

TEST_F(BlackMarketTest, AShortTableGivesOffersThatCannotBeBought) {
    LogCapture log;
    // Cards 0, 1 and 2 draw from groups 0, 1 and 2, and cards 3 to 5 share group 3. In the second
    // case the one coin row of group 3 may therefore fill three cards, while the accessory of the
    // third case fills just card 3.
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<BlackMarkeData>> rows;
        std::vector<bool> empty; // per card: an empty offer, marked bought
    } cases[] = {
        // (A table of no group at all would be read from the file again.)
        {"no group of the cards", {row(9, 4, 0, 1, 1, "", 1, false)}, {true, true, true, true, true, true}},
        {"one row in group 0, none in 2",
         {row(0, 0, 0, 0, 1, "r0", 10, true), row(1, 0, 0, 0, 1, "", 8000, false), row(1, 0, 0, 0, 1, "", 9, false),
          row(3, 4, 0, 50, 1, "", 2, false)},
         {false, false, true, false, false, false}},
        // One accessory only: the later cards may not repeat it, and the
        // other list has nothing either.
        {"one accessory",
         {row(0, 0, 0, 0, 1, "r0", 10, true), row(0, 0, 0, 0, 1, "r1", 10, true), row(0, 0, 0, 0, 1, "r2", 10, true),
          row(1, 0, 0, 0, 1, "", 8000, false), row(1, 0, 0, 0, 1, "", 9, false), row(2, 4, 0, 10, 1, "c", 5, false),
          row(2, 4, 0, 10, 1, "p", 5, true), row(3, 3, 1, 1, 10, "hat", 60, true, "hdjvnngj2")},
         {false, false, false, false, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useTable(c.rows);
        openMarket();
        // What is expected for a case has to hold whatever the generator gives, so it is checked
        // over thirty seeds.
        for (unsigned seed = 1; seed <= 30; ++seed) {
            std::srand(seed);
            popup->generateOffers();
            const auto& offers = GameDataNew::getInstance()->blackMarketOffers;
            ASSERT_EQ(offers.size(), 6u) << "six cards, always";
            for (int card = 0; card < 6; ++card) {
                // A real coin offer has no product either, so the cost has to be 0 as well before
                // an offer counts as empty.
                const bool empty = offers[card]->ProductId.empty() && offers[card]->cost == 0;
                if (c.empty[card]) {
                    EXPECT_TRUE(offers[card]->isGet) << card;
                    EXPECT_TRUE(empty) << card;
                } else if (card == 0 && c.rows.size() == 4) {
                    // Card 0 has its row only when the draw names row 0.
                    EXPECT_EQ(offers[0]->isGet, offers[0]->ProductId.empty());
                } else {
                    EXPECT_FALSE(offers[card]->isGet) << card;
                }
            }
        }
        // The cards show a sold marker and no buy button for such offers.
        popup->buildOfferCards();
        for (int card = 0; card < 6; ++card)
            if (c.empty[card]) {
                // The marker takes the place of the buy button, so priceControl still finds a
                // control there. Its type is 176, where a card for sale has 175, and no button
                // data exists under the card's id.
                ASSERT_NE(priceControl(card), nullptr);
                EXPECT_EQ(priceControl(card)->buttonType, 176);
                EXPECT_EQ(popup->getButtonDataWithId(card), nullptr);
            }
        closeMarket();
    }
    EXPECT_GT(static_cast<int>(log.count("black market:")), 0);
}

TEST_F(BlackMarketTest, LaterCardsDoNotRepeatAnAccessory) {
    // Group 3 has two accessories and a coin row. The coin row may repeat, so a candidate remains
    // for the later cards once both accessories are taken. The accessories carry 80 of the 100
    // weight, which makes a forbidden repeat likely to show.
    useTable({row(0, 0, 0, 0, 1, "r", 10, true), row(0, 0, 0, 0, 1, "r", 10, true), row(0, 0, 0, 0, 1, "r", 10, true),
              row(1, 0, 0, 0, 1, "", 8000, false), row(1, 0, 0, 0, 1, "", 9, false), row(2, 4, 0, 10, 1, "", 5, false),
              row(2, 4, 0, 10, 1, "p", 5, true), row(3, 3, 1, 1, 50, "a", 60, true, "hdjvnngj2"),
              row(3, 3, 2, 1, 30, "b", 60, true, "hdjvnngj1"), row(3, 4, 0, 10, 20, "coins", 60, true)});
    openMarket();
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::srand(seed);
        popup->generateOffers();
        const auto& offers = GameDataNew::getInstance()->blackMarketOffers;
        std::map<std::string, int> accessories;
        // Type 3 marks the accessories, and they are counted by key. Coin rows are left out
        // because their repeats are allowed.
        for (int card = 3; card < 6; ++card)
            if (offers[card]->type == 3) ++accessories[offers[card]->stringId];
        for (const auto& [key, n] : accessories) EXPECT_EQ(n, 1) << key << " seed " << seed;
    }
}

TEST_F(BlackMarketTest, CoinOffersArePaidAndGrantedOnTheSpotAndStaySold) {
    auto data = GameData::getInstance();
    putOnSale(coinOffers());
    // Chosen to lie between the two prices tried: 35 is short of the 40 for card 3 but covers the
    // 20 for card 1.
    data->setCash(35);
    openMarket();
    EventRecorder events;
    events.listen("CASH_AMOUNT_UPDATED_23");
    events.listen("NOT_ENOUGH_RESOURCES_23");

    // Card 3 costs 40: not enough coins changes nothing.
    ASSERT_NE(priceControl(3), nullptr);
    tap(1, worldPoint(priceControl(3)));
    EXPECT_EQ(events.count("NOT_ENOUGH_RESOURCES_23"), 1);
    EXPECT_EQ(data->getCash(), 35);
    EXPECT_FALSE(GameDataNew::getInstance()->blackMarketOffers[3]->isGet);
    // The popup is opened anew after the shortfall. The test of premium offers calls maximizePopup
    // at the same point instead.
    closeMarket();
    openMarket();

    // Card 1 costs 20 and gives 200 coins.
    tap(1, worldPoint(priceControl(1)));
    EXPECT_EQ(data->getCash(), 35 - 20 + 200);
    EXPECT_TRUE(GameDataNew::getInstance()->blackMarketOffers[1]->isGet);
    // Taking the price and giving the coins are two changes of the cash, so at least two notices
    // are expected.
    EXPECT_GE(events.count("CASH_AMOUNT_UPDATED_23"), 2);
    ASSERT_NE(priceControl(1), nullptr);
    EXPECT_EQ(priceControl(1)->buttonType, 176);
    EXPECT_EQ(popup->getButtonDataWithId(1), nullptr);
    // A second tap on the sold card buys nothing.
    tap(1, worldPoint(priceControl(1)));
    // Still 35 - 20 + 200 = 215; a second sale would have made it 395.
    EXPECT_EQ(data->getCash(), 215);

    // The sold mark is saved: after a restart the card is still sold.
    closeMarket();
    // The popup is closed before the saved game is loaded again. The checks after it fetch the
    // game data anew and do not use the pointer taken at the start of the test.
    SavedGameScope::restart();
    openMarket();
    const auto& offers = GameDataNew::getInstance()->blackMarketOffers;
    ASSERT_EQ(offers.size(), 6u);
    EXPECT_TRUE(offers[1]->isGet);
    EXPECT_FALSE(offers[0]->isGet);
    EXPECT_EQ(priceControl(1)->buttonType, 176);
    EXPECT_EQ(priceControl(0)->buttonType, 175);
    EXPECT_EQ(popup->getButtonDataWithId(1), nullptr);
    EXPECT_NE(popup->getButtonDataWithId(0), nullptr);
}

TEST_F(BlackMarketTest, PremiumOffersAndRefreshesArePaidThroughTheServer) {
    startServerAndSignIn();
    auto offers = coinOffers();
    // The prices on the cards repeat those in the rules file of startServerAndSignIn: 40 is within
    // the balance of 500, 900 is beyond it.
    offers[2] = row(0, 4, 0, 700, 1, "product9001", 40, true);
    offers[4] = row(0, 4, 0, 900, 1, "product9002", 900, true);
    putOnSale(offers);
    useTable(offers); // groups 0 only: the refresh draws empty cards
    auto data = GameData::getInstance();
    const int cash = data->getCash();
    openMarket();

    // Too dear: the shop is asked for, no request goes out.
    EventRecorder events;
    events.listen("NOT_ENOUGH_RESOURCES_23");
    // Counted before the tap, so the check shows that this shortfall was settled without a
    // request.
    const int calls = server.calls("/product/buy");
    tap(1, worldPoint(priceControl(4)));
    EXPECT_EQ(events.count("NOT_ENOUGH_RESOURCES_23"), 1);
    EXPECT_EQ(server.calls("/product/buy"), calls);
    // The opener's shop has come and gone.
    popup->maximizePopup();
    run(0.5f);

    // Holding the reply keeps the purchase in its waiting state. Otherwise the local server could
    // answer before the input lock had been looked at.
    server.holdReplies("/product/buy");
    tap(1, worldPoint(priceControl(2)));
    ASSERT_TRUE(pumpUntil([this] { return server.heldReplies() > 0; }));
    EXPECT_TRUE(popup->isInputLocked()) << "waiting for the server";
    server.releaseReplies();
    ASSERT_TRUE(pumpUntil([] { return GameDataNew::getInstance()->blackMarketOffers[2]->isGet; }));
    EXPECT_FALSE(popup->isInputLocked());
    // 500 - 40 = 460. The coins rise by the full 700, as the price was paid in premium currency.
    EXPECT_EQ(GameDataNew::getInstance()->getJewelCount(), 460);
    EXPECT_EQ(data->getCash(), cash + 700);
    EXPECT_EQ(priceControl(2)->buttonType, 176);
    EXPECT_EQ(data->findPendingOrderByProductId("product9001"), nullptr) << "the answered order is done";

    // Paid refreshes: 2, then 5, and the price on the button follows.
    for (int expected : {2, 5}) {
        // The balance is read anew in each round: 460 goes to 458 and then to 453. The count is
        // then 2, which gives the next price of 10.
        const int jewels = GameDataNew::getInstance()->getJewelCount();
        ASSERT_EQ(popup->getRefreshPrice(), expected);
        tap(1, worldPoint(popup->getRefreshButton()));
        ASSERT_TRUE(pumpUntil([&] { return GameDataNew::getInstance()->getJewelCount() == jewels - expected; }));
        // The wait ends on the balance alone, so a few more frames let the popup finish before its
        // lock is checked.
        run(0.1f);
        EXPECT_FALSE(popup->isInputLocked());
    }
    EXPECT_EQ(GameData::getInstance()->getBlackMarketCounter(), 2);
    EXPECT_EQ(popup->getRefreshPrice(), 10);
    EXPECT_TRUE(tips.empty());
}

TEST_F(BlackMarketTest, APaidRefreshIsReportedWithItsRequest) {
    startServerAndSignIn();
    putOnSale(coinOffers());
    openMarket();
    auto& records = AnalyticsRecorder::getInstance();
    // Records made while signing in and opening are dropped, so that what is counted below comes
    // from the tap.
    records.clearRecords();
    analyticsTrackerStart();
    // Counts the matching purchase records so far. The item name ends in a space, and the
    // comparison is exact, so the space has to stay.
    auto refreshes = [&records] {
        int n = 0;
        for (const auto& r : records.getRecords())
            n += r.operation == "itemPurchase" && r.field("item") == "RefreshBlackMarket " && r.field("price") == "2";
        return n;
    };
    ASSERT_EQ(popup->getRefreshPrice(), 2);
    const int jewels = GameDataNew::getInstance()->getJewelCount();
    // The server's answer is held, so that the wait is seen however fast it would answer.
    server.holdReplies("/account/jewelConsume");
    tap(1, worldPoint(popup->getRefreshButton()));
    // Checked right after the tap with the reply still held back, so the record cannot depend on
    // the server's answer. The count at the end shows that the answer adds no second one.
    EXPECT_EQ(refreshes(), 1) << "reported as the request goes out";
    ASSERT_TRUE(pumpUntil([this] { return server.heldReplies() > 0; }));
    EXPECT_TRUE(popup->isInputLocked()) << "waiting for the server";
    EXPECT_EQ(refreshes(), 1);
    server.releaseReplies();
    ASSERT_TRUE(pumpUntil([&] { return GameDataNew::getInstance()->getJewelCount() == jewels - 2; }));
    run(0.1f);
    EXPECT_EQ(refreshes(), 1) << "once";
}

TEST_F(BlackMarketTest, FailedServerPurchasesGrantAndChargeNothing) {
    // The server gives at most one part a request and does not sell 9002.
    startServerAndSignIn(R"(, "pieceGetMax": 1)");
    auto offers = coinOffers();
    // Parts go through the server even when they cost coins. With at most one part to a request,
    // the two parts of card 0 are refused and the single part of card 1 is granted.
    offers[0] = row(0, 6, 2, 2, 1, "", 30, false); // two parts for coins
    offers[1] = row(0, 6, 2, 1, 1, "", 30, false); // one part for coins
    // This product is not among those in the rules file the fixture writes, so buying it is
    // expected to fail though the balance of 500 would cover the price.
    offers[5] = row(0, 4, 0, 900, 1, "product7777", 10, true);
    putOnSale(offers);
    auto data = GameData::getInstance();
    data->setCash(100);
    openMarket();

    server.holdReplies("/piece/get");
    tap(1, worldPoint(priceControl(0)));
    ASSERT_TRUE(pumpUntil([this] { return server.heldReplies() > 0; }));
    EXPECT_TRUE(popup->isInputLocked()) << "waiting for the server";
    server.releaseReplies();
    // A tip to the player marks the failure. Once it is there, the coins, the offer and the buy
    // button have to be as they were before the tap.
    ASSERT_TRUE(pumpUntil([this] { return !tips.empty(); }));
    EXPECT_FALSE(popup->isInputLocked()) << "a failed request leaves the popup usable";
    EXPECT_EQ(data->getCash(), 100);
    EXPECT_FALSE(GameDataNew::getInstance()->blackMarketOffers[0]->isGet);
    EXPECT_EQ(priceControl(0)->buttonType, 175);

    tap(1, worldPoint(priceControl(5)));
    // The first tip came from card 0, so the second one belongs to this purchase.
    ASSERT_TRUE(pumpUntil([this] { return tips.size() == 2; }));
    EXPECT_FALSE(popup->isInputLocked());
    EXPECT_FALSE(GameDataNew::getInstance()->blackMarketOffers[5]->isGet);
    EXPECT_EQ(GameDataNew::getInstance()->getJewelCount(), 500);

    // A part the server does give: charged and sold once it has.
    tap(1, worldPoint(priceControl(1)));
    ASSERT_TRUE(pumpUntil([] { return GameDataNew::getInstance()->blackMarketOffers[1]->isGet; }));
    // 100 - 30 = 70: of the two coin purchases tried, just the one the server granted was charged.
    EXPECT_EQ(data->getCash(), 70);
    EXPECT_EQ(priceControl(1)->buttonType, 176);
    EXPECT_FALSE(popup->isInputLocked());
}

TEST_F(BlackMarketTest, ALateReplyAfterTheCloseStillGrantsThePaidOffer) {
    startServerAndSignIn();
    auto offers = coinOffers();
    offers[3] = row(0, 4, 0, 700, 1, "product9001", 40, true);
    putOnSale(offers);
    const int cash = GameData::getInstance()->getCash();
    openMarket();
    tap(1, worldPoint(priceControl(3)));
    // The popup is closed without waiting for a reply. The fixture's pointer is null from here on,
    // so the checks look at the offers and balances in the game data.
    closeMarket();
    ASSERT_TRUE(pumpUntil([] { return GameDataNew::getInstance()->blackMarketOffers[3]->isGet; }));
    EXPECT_EQ(GameData::getInstance()->getCash(), cash + 700);
    EXPECT_EQ(GameDataNew::getInstance()->getJewelCount(), 460);
}

TEST_F(BlackMarketTest, TheServersBuiltInPricesAreWhatTheCardsAndSummonsShow) {
    // The server charges its own price for a product: any product the game
    // sells for jewels must cost there what its card or button shows.
    const gameserver::Rules rules = gameserver::Rules::defaults();
    // An unknown product gives -1, which matches no price on a card, so a product missing from the
    // rules fails like a wrong price.
    auto serverPrice = [&rules](const std::string& product) -> long long {
        const auto it = rules.products.find(product);
        return it == rules.products.end() ? -1 : it->second.price;
    };
    auto online = GameDataNew::getInstance();
    // The table is loaded from the file when it is empty, so anything already in it has to go
    // first.
    online->blackMarketCatalogue.clear();
    online->loadBlackMarketCatalogue();
    ASSERT_EQ(online->blackMarketCatalogue.size(), 4u) << "the shipped table was not read";
    std::set<std::string> priced;
    for (const auto& group : online->blackMarketCatalogue)
        for (const auto& candidate : group.second) {
            // Coin offers are left out, as the rules are compared with jewel prices.
            if (!candidate->isDiamond) continue;
            if (candidate->type == 6) {
                // A part offer takes its product and price from the part and tier drawn.
                for (int part = 1; part <= 4; ++part)
                    for (int tier = 0; tier <= 2; ++tier) {
                        SCOPED_TRACE(testing::Message() << "part " << part << " tier " << tier);
                        // Prices are set on a copy, so the row in the table stays as it was read
                        // while all twelve pairs of part and tier are tried.
                        auto offer = BlackMarkeData::create();
                        offer->copyFrom(candidate);
                        (void)online->setPieceOfferPrice(offer, tier);
                        const std::string product = PopupBlackMarket::partOfferProductId(part, tier);
                        ASSERT_FALSE(product.empty());
                        EXPECT_EQ(serverPrice(product), offer->cost) << product;
                        priced.insert(product);
                    }
                // The row's own product and cost are not compared, since a draw replaces both.
                continue;
            }
            SCOPED_TRACE(candidate->ProductId + " " + candidate->stringId);
            ASSERT_FALSE(candidate->ProductId.empty()) << "a jewel offer needs a product";
            EXPECT_EQ(serverPrice(candidate->ProductId), candidate->cost);
            priced.insert(candidate->ProductId);
        }
    // A set counts a product once even if several rows sell it. The number has to be brought up to
    // date when jewel offers are added to or taken from the table.
    EXPECT_EQ(priced.size(), 29u) << "every product of the shipped table's jewel offers";
    // Parts run from 1 to 4 and tiers from 0 to 2; a part of 0 or a tier of 3 gives no product.
    EXPECT_EQ(PopupBlackMarket::partOfferProductId(0, 0), "");
    EXPECT_EQ(PopupBlackMarket::partOfferProductId(3, 2), "product0095");
    EXPECT_EQ(PopupBlackMarket::partOfferProductId(4, 3), "");

    // The summons: one, ten, and ten at half price the first time of a day.
    EXPECT_EQ(serverPrice("product0061"), PopupZombieConjure::kSummonOncePrice);
    EXPECT_EQ(serverPrice("product0062"), PopupZombieConjure::kSummonTenPrice);
    EXPECT_EQ(serverPrice("product0063"), PopupZombieConjure::kSummonTenPrice / 2);
}

TEST_F(BlackMarketTest, DeliveredOrdersGrantTheirOfferOnce) {
    LogCapture log;
    putOnSale(coinOffers());
    auto data = GameData::getInstance();
    const int cash = data->getCash();
    // One order object serves all the cases. It carries the index of its card in orderView, which
    // is how the offer is found without a popup.
    auto order = std::make_shared<ProductOrderData>();
    order->orderType = PopupBlackMarket::kOrderType;
    order->orderId = "o1";
    struct Case {
        int index;
        int cashAfter;
        int logLines;
    } cases[] = {{6, cash, 1}, {-1, cash, 2}, {2, cash + 300, 2}, {2, cash + 300, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        order->orderView = c.index;
        PopupBlackMarket::deliverOrder(order);
        EXPECT_EQ(data->getCash(), c.cashAfter);
        EXPECT_EQ(static_cast<int>(log.count("black market: order o1")), c.logLines);
    }
    // Saved: the offer is bought after a restart, without a popup.
    SavedGameScope::restart();
    // No popup is opened after the restart, so the test loads the saved offers itself before
    // looking at them.
    GameDataNew::getInstance()->loadBlackMarketOffers();
    EXPECT_TRUE(GameDataNew::getInstance()->blackMarketOffers.at(2)->isGet);
}

} // namespace
} // namespace gx::test
