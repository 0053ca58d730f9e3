// The store catalogue with the real game data and text table: the twelve
// packs and their identifiers, the store's answer with its fallbacks, the
// server's gift sales and the rules that decide which gift pack is offered,
// and the catalogue feeding the gift button and the purchase handler.

#include "game/services/store/IAPInfo.h"

#include "game/services/online/SavedGameScope.h"
#include "game/core/shell/UiTestSupport.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/TextManager.h"
#include "game/core/shell/DebugVariables.h"
#include "game/services/online/OnlineHooks.h"
#include "game/services/online/OnlineSettings.h"
#include "support/LogCapture.h"
#include "game/ui/widgets/ButtonGraphics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>

namespace gx::test {
namespace {

// The default bundle prefix with the fixed part that follows it. A pack's own suffix completes the
// product identifier.
const std::string kPrefix = "com.quillmoor.zombiehunt.quillmoor.";

// "%Y%m%d%H%M%S" of a moment in the server's time, UTC+8.
std::string serverTime(int64_t seconds) {
    // The eight hours are added first and the sum is then split as UTC, so the device's own zone
    // plays no part. Second 0 gives 19700101080000.
    const std::time_t t = static_cast<std::time_t>(seconds + 8 * 3600);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &parts);
    return text;
}

// Runs the catalogue on a clock that the tests move by changing clockNow, and removes every hook a
// test may have set.
class IAPInfoTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        _saved = std::make_unique<SavedGameScope>();
        // Reads clockNow at each call, so a test ends a sale simply by raising it.
        setDeviceClock([this] { return clockNow; });
        setClockOffset(0);
    }
    // The store queries capture a test's local variables and the clock captures this fixture, so
    // all of them are taken off before those go. The base is torn down last, after the saved game.
    void TearDown() override {
        IAPInfo::setStoreProductQuery(nullptr);
        ButtonGraphics::setGiftPackIconSource(nullptr);
        online::setPackSaleEndTimeHandler(nullptr);
        IAPHelper::resetServices();
        setDeviceClock(nullptr);
        _saved.reset();
        UiTest::TearDown();
    }

    double clockNow = 1800000000; // 2027-01-15
    // The instance is built at the first call. A store query, a stored purchase count or a changed
    // setting that should shape it must therefore be in place before that, and a test that needs a
    // new one calls destroyInstance() first.
    std::shared_ptr<IAPInfo> catalogue() { return IAPInfo::getInstance(); }

private:
    std::unique_ptr<SavedGameScope> _saved;
};

TEST_F(IAPInfoTest, TwelvePacksInItemOrderWithTheirBuiltInValues) {
    auto info = catalogue();
    ASSERT_EQ(info->getPacks().size(), 12u);
    // Seven of the twelve packs, taken from all three families: kind 0 is coins, 1 plutonium and
    // 10000 a gift, which has a gift id and no amount of its own.
    const struct {
        int item;
        const char* suffix;
        const char* icon;
        int kind;
        int amount;
        int cents;
        int unlockLevel;
        bool mostPopular;
        bool bestValue;
        const char* giftId;
    } rows[] = {
        {0, "coins1", "luckybagicon1.png", 0, 8000, 299, 1, false, false, ""},
        {1, "coins2", "currency_shop_coins_2.png", 0, 300, 499, 0, true, false, ""},
        {4, "coins5", "armbmoneyicon.png", 0, 350000, 4999, 0, false, false, ""},
        {6, "plutonium2", "currency_shop_plutonium_2.png", 1, 200, 499, 0, true, false, ""},
        {9, "plutonium5", "currency_shop_plutonium_5.png", 1, 4100, 4999, 0, false, true, ""},
        {10, "gift1", "flashsale_gift_icon1.png", 10000, 0, 4999, 0, false, false, "gift0001"},
        {11, "gift2", "flashsale_gift_icon2.png", 10000, 0, 4999, 0, false, false, "gift0002"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.item);
        auto pack = info->packForItemId(r.item);
        ASSERT_NE(pack, nullptr);
        // An item id is also the pack's place in the list and in the list of identifiers, so
        // reordering either would break the lookups.
        EXPECT_EQ(pack, info->getPacks()[r.item]);
        EXPECT_EQ(pack->itemId, r.item);
        EXPECT_EQ(pack->productId, kPrefix + r.suffix);
        EXPECT_EQ(info->getProductIds()[r.item], pack->productId);
        EXPECT_EQ(info->packForProductId(pack->productId), pack);
        EXPECT_EQ(pack->icon, r.icon);
        EXPECT_EQ(pack->kind, r.kind);
        EXPECT_EQ(pack->amount, r.amount);
        EXPECT_EQ(pack->priceInCents, r.cents);
        EXPECT_DOUBLE_EQ(pack->listPrice, r.cents / 100.0);
        EXPECT_DOUBLE_EQ(pack->price, pack->listPrice);
        EXPECT_EQ(pack->unlockLevel, r.unlockLevel);
        EXPECT_EQ(pack->mostPopular, r.mostPopular);
        EXPECT_EQ(pack->bestValue, r.bestValue);
        EXPECT_EQ(pack->giftId, r.giftId);
        // A release build shows no price before the store has answered.
        EXPECT_EQ(pack->displayPrice, "N/A");
        EXPECT_EQ(pack->currencyCode, "USD");
        EXPECT_TRUE(pack->available);
        EXPECT_FALSE(pack->onSale);
        EXPECT_EQ(pack->name, TextManager::getInstance()->getText(pack->nameKey));
        EXPECT_FALSE(pack->name.empty());
    }
    // Unknown ids and identifiers fall back to the first pack.
    for (int id : {0, 12, -1, 1000}) EXPECT_EQ(IAPInfo::productIdForItemId(id), kPrefix + "coins1") << id;
    // 0 is also the real id of the first pack, so a caller of the static functions cannot tell an
    // unknown identifier from that one. The lookups that return a pack give null instead.
    EXPECT_EQ(IAPInfo::itemIdForProductId("nothing"), 0);
    EXPECT_EQ(IAPInfo::itemIdForProductId(kPrefix + "gift2"), 11);
    EXPECT_EQ(info->packForItemId(12), nullptr);
    EXPECT_EQ(info->packForProductId("nothing"), nullptr);
    EXPECT_EQ(IAPInfo::packNameForItemId(99), IAPInfo::packNameForItemId(0));
}

TEST_F(IAPInfoTest, BetaBuildsShowTheListPriceBeforeTheStoreAnswers) {
    // The flag is read while the pack is being built. It can be put back straight away, before a
    // check could fail and leave it set for other tests.
    DebugVariables::getInstance()->betaFlow = true;
    auto pack = CurrencyPackInfo::create(7);
    DebugVariables::getInstance()->betaFlow = false;
    EXPECT_EQ(pack->displayPrice, "$9.99");
    EXPECT_EQ(pack->tag, "Plutonium3");
    // The amount this pack gives once its family has lost its first pack.
    EXPECT_EQ(pack->fallbackAmount, 400);
}

TEST_F(IAPInfoTest, StoreAnswerSetsPricesOnceAndRedressesFamiliesWithoutTheirFirstPack) {
    int requests = 0;
    bool succeed = false;
    // Answers inside the call, so a request is over when it returns. Both variables are captured
    // by reference, which lets the test change the outcome between requests.
    IAPInfo::setStoreProductQuery([&](const std::vector<std::string>& ids, IAPInfo::StoreQueryDone done) {
        ++requests;
        EXPECT_EQ(ids.size(), 12u);
        StoreProductAnswer answer;
        // Only one of the twelve packs gets a price. The second product matches no pack and must
        // be passed over without harm.
        answer.products.push_back({kPrefix + "coins2", "4,99 €", 4.99, "EUR"});
        answer.products.push_back({"com.other.thing", "1 €", 1, "EUR"});
        // The first pack of each family, coins and plutonium, is unknown to the store.
        answer.invalidProductIds = {kPrefix + "coins1", kPrefix + "plutonium1"};
        done(succeed, answer);
    });
    // Building the catalogue sends the first request by itself.
    auto info = catalogue(); // the first request fails
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(info->hasProductInfo());
    // A failure has to clear this mark, or the next request would be held back as a second one.
    // The products that came with the failed answer are not used: the price still reads N/A.
    EXPECT_FALSE(info->isRequestInFlight());
    EXPECT_EQ(info->packForItemId(1)->displayPrice, "N/A");

    succeed = true;
    info->requestProductInfoFromAppStore();
    EXPECT_EQ(requests, 2);
    EXPECT_TRUE(info->hasProductInfo());
    info->requestProductInfoFromAppStore();
    EXPECT_EQ(requests, 2) << "a successful answer is never asked again";

    auto coins2 = info->packForItemId(1);
    EXPECT_EQ(coins2->displayPrice, "4,99 €");
    // Taken from the store's number, 4.99, and not from its display text.
    EXPECT_EQ(coins2->priceInCents, 499);
    EXPECT_EQ(coins2->currencyCode, "EUR");
    EXPECT_DOUBLE_EQ(coins2->listPrice, 4.99);
    // Without their first packs both families change their look.
    EXPECT_FALSE(info->packForItemId(0)->available);
    // Item 5 is the first plutonium pack, as item 0 is the first coin pack.
    EXPECT_FALSE(info->packForItemId(5)->available);
    // The badge moves one pack up in each family, from item 1 to 2 and from item 6 to 7.
    EXPECT_FALSE(info->packForItemId(1)->mostPopular);
    EXPECT_TRUE(info->packForItemId(2)->mostPopular);
    EXPECT_FALSE(info->packForItemId(6)->mostPopular);
    EXPECT_TRUE(info->packForItemId(7)->mostPopular);
    // Items 0 to 9 are the coin and plutonium packs. The gifts at 10 and 11 keep their icons.
    for (int item = 0; item < 10; ++item)
        EXPECT_EQ(info->packForItemId(item)->icon, info->packForItemId(item)->plainIcon) << item;
    // The plutonium packs change to their fallback amounts; this one gave 200 before.
    EXPECT_EQ(info->packForItemId(6)->amount, 160);
    EXPECT_EQ(info->packForItemId(7)->amount, 400);
    EXPECT_EQ(info->packForItemId(8)->amount, 1540);
    EXPECT_EQ(info->packForItemId(10)->icon, "flashsale_gift_icon1.png");
}

TEST_F(IAPInfoTest, WithoutAStoreRequestsFailAndOnlyOneIsEverOnItsWay) {
    // With no query set, the request made on creation fails at once and leaves nothing in flight.
    auto info = catalogue();
    EXPECT_FALSE(info->hasProductInfo());
    EXPECT_FALSE(info->isRequestInFlight());
    int requests = 0;
    // Never calls back, so the request stays on its way and the next one must be turned down.
    IAPInfo::setStoreProductQuery([&](const std::vector<std::string>&, IAPInfo::StoreQueryDone) { ++requests; });
    info->requestProductInfoFromAppStore();
    EXPECT_TRUE(info->isRequestInFlight());
    info->requestProductInfoFromAppStore();
    EXPECT_EQ(requests, 1) << "one request at a time";
}

TEST_F(IAPInfoTest, GiftSalesEndAtTheServersTimeWhateverTheDeviceZone) {
    const int64_t end = static_cast<int64_t>(clockNow) + 3600;
    const std::string text = serverTime(end);
    // Copied into a string below because setenv() may invalidate the pointer. The pointer itself
    // still tells an unset variable from an empty one when the zone is put back.
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    // POSIX signs run backwards: CST-8 is eight hours ahead of UTC and EST5EDT five behind.
    // Reading the server's text as local time would give a different second in each of them.
    for (const char* zone : {"UTC0", "CST-8", "EST5EDT"}) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        // The C library takes up a changed TZ reliably only after this call.
        tzset();
        // A new catalogue for each zone, so the sale set in the previous round cannot make this
        // one pass.
        IAPInfo::destroyInstance();
        auto info = catalogue();
        info->setPackSaleEndTime("gift0002", text);
        auto gift = info->packForItemId(11);
        EXPECT_TRUE(gift->onSale);
        EXPECT_EQ(gift->saleEndTime, end);
        EXPECT_FALSE(info->packForItemId(10)->onSale);
        // An unknown gift id must leave the sale of gift0002 as it is and start no other.
        info->setPackSaleEndTime("gift9999", text); // matches no pack
        for (const auto& pack : info->getPacks()) EXPECT_EQ(pack->onSale, pack->itemId == 11);
    }
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(IAPInfoTest, AnUnreadableSaleEndKeepsTheGiftOffSale) {
    const std::string good = serverTime(static_cast<int64_t>(clockNow) + 3600);
    // The empty text, 13 digits and 15 digits fail by length. The last three have the right 14
    // characters but hold a sign, a letter or a leading space, which only a check of every
    // character finds; a number parser would take the sign and the space.
    for (const std::string& text : {std::string(""), good.substr(0, 13), good + "0", good.substr(0, 8) + "-12000",
                                    std::string("2027x115120000"), std::string(" ") + good.substr(1)}) {
        SCOPED_TRACE(text);
        IAPInfo::destroyInstance();
        auto info = catalogue();
        // Starts after the catalogue is built, so only the line logged by the call below is
        // counted.
        LogCapture log;
        info->setPackSaleEndTime("gift0001", text);
        EXPECT_FALSE(info->packForItemId(10)->onSale);
        // The end time stays 0 and does not keep a partly read value.
        EXPECT_EQ(info->packForItemId(10)->saleEndTime, 0);
        EXPECT_EQ(log.count("unreadable sale end"), 1u);
        EXPECT_EQ(info->pickGiftPackOffer(), nullptr);
    }
}

TEST_F(IAPInfoTest, TheBundlePrefixComesFromTheOnlineSettings) {
    OnlineSettings settings = OnlineSettings::get();
    // Kept so that the shared settings can be put back after the example prefix.
    const OnlineSettings saved = settings;
    settings.storeBundlePrefix = "org.example.hunt";
    OnlineSettings::set(settings);
    // The identifiers are built with the catalogue, so a new prefix shows only in a new instance.
    // The one made here is dropped again at the end for the same reason.
    IAPInfo::destroyInstance();
    EXPECT_EQ(IAPInfo::productIdForItemId(7), "org.example.hunt.quillmoor.plutonium3");
    EXPECT_EQ(IAPInfo::itemIdForProductId("org.example.hunt.quillmoor.plutonium3"), 7);
    EXPECT_EQ(catalogue()->getProductIds().at(11), "org.example.hunt.quillmoor.gift2");
    OnlineSettings::set(saved);
    IAPInfo::destroyInstance();

    // A settings file: a plain reverse-domain text is taken, anything else
    // keeps the default with one log line.
    const std::string path = std::string(::testing::TempDir()) + "bundle-online.json";
    for (const auto& [value, expected] : std::vector<std::pair<std::string, std::string>>{
             {"net.other.game", "net.other.game"},
             {"bad prefix/../x", OnlineSettings::kDefaultStoreBundlePrefix},
             {"", OnlineSettings::kDefaultStoreBundlePrefix}}) {
        {
            // The block closes the stream, so the text is on disk before readFile() opens the
            // file.
            std::ofstream out(path);
            out << "{\"storeBundlePrefix\": \"" << value << "\"}";
        }
        OnlineSettings read;
        std::string error;
        // A prefix that cannot be used is no reading error: the call still succeeds and just that
        // setting keeps its default.
        ASSERT_TRUE(OnlineSettings::readFile(path, read, error)) << error;
        EXPECT_EQ(read.storeBundlePrefix, expected) << value;
    }
}

TEST_F(IAPInfoTest, APackBoughtOnceStaysOffSale) {
    // The count is stored under the gift id and must be there before the catalogue is built, which
    // reads it then.
    QMNSUD::setInteger(QMNSUD::getInstance(), "gift0001", 1);
    auto info = catalogue();
    EXPECT_EQ(info->packForItemId(10)->purchaseCount, 1);
    // The end time is good and lies an hour ahead, so only the purchase count can keep the pack
    // off sale.
    info->setPackSaleEndTime("gift0001", serverTime(static_cast<int64_t>(clockNow) + 3600));
    EXPECT_FALSE(info->packForItemId(10)->onSale);
    EXPECT_EQ(info->pickGiftPackOffer(), nullptr);
}

// A restored profile brings its own purchase counts: read again, a pack it
// bought goes off sale, and one it never bought is taken on sale by the
// server's next answer, whatever the replaced profile had bought.
TEST_F(IAPInfoTest, PurchaseCountsReadAgainDecideTheSaleAnew) {
    auto info = catalogue();
    const std::string end = serverTime(static_cast<int64_t>(clockNow) + 3600);
    info->setPackSaleEndTime("gift0001", end);
    ASSERT_TRUE(info->packForItemId(10)->onSale);
    // With one pack on sale the random pick has a single outcome.
    ASSERT_EQ(info->pickGiftPackOffer(), info->packForItemId(10));

    QMNSUD::setInteger(QMNSUD::getInstance(), "gift0001", 2);
    QMNSUD::setInteger(QMNSUD::getInstance(), "gift0002", 1);
    // The packs hold their own copies of the counts, so the stored values take effect through this
    // call.
    info->readPurchaseCounts();
    EXPECT_EQ(info->packForItemId(10)->purchaseCount, 2);
    EXPECT_EQ(info->packForItemId(11)->purchaseCount, 1);
    EXPECT_FALSE(info->packForItemId(10)->onSale);
    // The offer picked earlier is dropped as well, not just barred from later picks.
    EXPECT_EQ(info->currentGiftPackOffer(), nullptr) << "the pack the profile bought is still offered";
    EXPECT_EQ(info->packForItemId(0)->purchaseCount, 0) << "a coin pack counts no purchases";

    QMNSUD::setInteger(QMNSUD::getInstance(), "gift0001", 0);
    info->readPurchaseCounts();
    EXPECT_EQ(info->packForItemId(10)->purchaseCount, 0);
    // The server's end time is sent again because the earlier read took the pack off sale.
    info->setPackSaleEndTime("gift0001", end);
    EXPECT_TRUE(info->packForItemId(10)->onSale) << "a pack never bought in this profile stays off sale";
    EXPECT_EQ(info->pickGiftPackOffer(), info->packForItemId(10));
}

TEST_F(IAPInfoTest, OfferLastsUntilItsSaleEndsThenAnotherIsPicked) {
    auto info = catalogue();
    EXPECT_EQ(info->pickGiftPackOffer(), nullptr) << "nothing on sale";
    const int64_t now = static_cast<int64_t>(clockNow);
    info->setPackSaleEndTime("gift0001", serverTime(now + 100));
    info->setPackSaleEndTime("gift0002", serverTime(now + 500));
    // Only reports an offer that was already picked and is still running, so it may be asked at
    // any time without choosing one.
    EXPECT_EQ(info->currentGiftPackOffer(), nullptr) << "the check never picks";
    auto first = info->pickGiftPackOffer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, CurrencyPackInfo::kGiftPackKind);
    // Both packs are on sale, so a new draw on each call would almost surely change the pack
    // within 20 tries. The offer stays until its sale is over.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(info->pickGiftPackOffer(), first);
    EXPECT_EQ(info->currentGiftPackOffer(), first);

    // The earlier sale ends: exactly at its end the offer is over.
    clockNow = static_cast<double>(now + 100);
    // The first pick is random, so both outcomes are checked: gift0001 has just ended and gives
    // way to gift0002, while gift0002 still has 400 seconds left.
    if (first->itemId == 10) {
        EXPECT_EQ(info->currentGiftPackOffer(), nullptr);
        EXPECT_EQ(info->pickGiftPackOffer(), info->packForItemId(11));
    } else {
        EXPECT_EQ(info->currentGiftPackOffer(), first);
    }
    clockNow = static_cast<double>(now + 500);
    EXPECT_EQ(info->currentGiftPackOffer(), nullptr);
    EXPECT_EQ(info->pickGiftPackOffer(), nullptr);

    // Both picks happen over many fresh catalogues.
    std::set<int> picked;
    // Set back so that both sales lie ahead again.
    clockNow = static_cast<double>(now);
    // Stops as soon as both packs have come up. With even odds, 40 draws would all give the same
    // pack about once in 2 to the power 39.
    for (int run = 0; run < 40 && picked.size() < 2; ++run) {
        IAPInfo::destroyInstance();
        auto fresh = catalogue();
        fresh->setPackSaleEndTime("gift0001", serverTime(now + 100));
        // The same end for both, so nothing but the draw tells them apart.
        fresh->setPackSaleEndTime("gift0002", serverTime(now + 100));
        picked.insert(fresh->pickGiftPackOffer()->itemId);
    }
    EXPECT_EQ(picked, (std::set<int>{10, 11}));
}

TEST_F(IAPInfoTest, InstalledCatalogueFeedsTheGiftButtonAndThePurchaseHandler) {
    // Connects the catalogue to the online hooks and the purchase handler's services. The button's
    // icon source is set separately on the next line.
    IAPInfo::install();
    ButtonGraphics::setGiftPackIconSource(&IAPInfo::giftPackIcon);
    auto info = catalogue();
    // The frame shown by a button's icon, or null without one. Each check builds a new button, so
    // it sees the offer as it stands at that moment.
    auto frameOf = [](const std::shared_ptr<ButtonGraphics>& button) {
        return button && button->icon ? button->icon->getSpriteFrame() : nullptr;
    };
    auto* cache = SpriteFrameCache::getInstance();
    EXPECT_EQ(frameOf(ButtonGraphics::create(7)), cache->getSpriteFrameByName("zyiyuan.png")) << "no offer";

    // The server's gift list reaches the catalogue through the online hooks.
    online::setPackSaleEndTime("gift0002", serverTime(static_cast<int64_t>(clockNow) + 60));
    EXPECT_TRUE(info->packForItemId(11)->onSale);
    // Being on sale is not enough: the button follows the picked offer, so its usual icon stays
    // until pickGiftPackOffer() has been called.
    EXPECT_EQ(frameOf(ButtonGraphics::create(7)), cache->getSpriteFrameByName("zyiyuan.png")) << "not picked yet";
    ASSERT_EQ(info->pickGiftPackOffer(), info->packForItemId(11));
    EXPECT_EQ(frameOf(ButtonGraphics::create(7)), cache->getSpriteFrameByName("flashsale_gift_icon2.png"));
    // Moves the clock exactly to the sale's end, which already counts as over.
    clockNow += 60;
    EXPECT_EQ(frameOf(ButtonGraphics::create(7)), cache->getSpriteFrameByName("zyiyuan.png")) << "sale over";

    // The purchase handler grants against the catalogue's own records.
    EXPECT_EQ(IAPHelper::services().packForProductId(kPrefix + "gift1"), info->packForItemId(10));
    EXPECT_EQ(IAPHelper::services().itemIdForProductId(kPrefix + "plutonium4"), 8);
    EXPECT_EQ(IAPHelper::services().productIdForItemId(3), kPrefix + "coins4");
}

} // namespace
} // namespace gx::test
