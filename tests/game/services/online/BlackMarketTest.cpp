// Black-market data: the catalogue from its table (columns by name, free
// first line, groups by position), the offers file written byte for byte and
// read back, and the prices and amounts of resource and piece offers.

#include "support/game/services/OnlineTestSupport.h"

#include "engine/files/FileUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/services/online/BlackMarkeData.h"
#include "game/services/online/GameDataNew.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

namespace gx::test {
namespace {

// Exercises the black-market state of GameDataNew: a comma-separated table parsed into a map from
// position to offers, a list of current offers saved to and restored from a JSON file, and the
// formulas for amounts and prices. The tests place input on disk or in the singleton, call a load
// or save method and inspect its public containers. Both loads keep what is already in memory, so
// restartGame comes between writing a file and reading it back. Search paths belong to the shared
// FileUtils, so the fixture saves them and puts them back.
class BlackMarketTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // Copied before a test can change them. useCatalogue builds on this copy and not on the
        // current paths, so calling it twice does not stack the same folder twice.
        savedPaths = FileUtils::getInstance()->getSearchPaths();
    }
    void TearDown() override {
        // The purge must follow the restored paths: lookups remembered during a test could
        // otherwise still lead to its own folder.
        FileUtils::getInstance()->setSearchPaths(savedPaths);
        FileUtils::getInstance()->purgeCachedEntries();
        OnlineTest::TearDown();
    }
    // A catalogue of our own, found first through the search paths.
    void useCatalogue(const std::string& text) {
        // The folder goes in at index 0, so the lookup meets this blackMarke.csv before one in a
        // later path. A failed ASSERT here leaves only this helper, not the calling test.
        const std::string dir = folder() + "tables/";
        ASSERT_TRUE(writeFile(dir + "blackMarke.csv", std::vector<unsigned char>(text.begin(), text.end())));
        auto paths = savedPaths;
        paths.insert(paths.begin(), dir);
        FileUtils::getInstance()->setSearchPaths(paths);
        FileUtils::getInstance()->purgeCachedEntries();
    }
    std::vector<std::string> savedPaths;
};

TEST_F(BlackMarketTest, CatalogueReadsColumnsByNameAndGroupsByPosition) {
    // The first line holds a comma and quotes on purpose: it must be skipped whole, and the column
    // names come from the second line. The four rows then cover position 0 twice, position 3 once,
    // and a row that ends after three values.
    useCatalogue("any words, even \"quoted, ones\"\r\n"
                 "zombieId,stringId,isDiamond,cost,ProductId,rand,level,quality,num,subType,StoreType,pos\r\n"
                 "0,,1,10,product0080,1.5,0,0,0,2,0,0\r\n"
                 "3,hdjvnngj2,0,40000,,,2,1,1,4,3,3\r\n"
                 "0,,1,25,product0081,0.25,0,0,0,1,0,0\r\n"
                 "1,,1\r\n");
    auto data = GameDataNew::getInstance();
    data->loadBlackMarketCatalogue();
    // Two positions for four rows: rows one, three and four fall under 0 and row two under 3.
    ASSERT_EQ(data->blackMarketCatalogue.size(), 2u);
    const auto& first = data->blackMarketCatalogue[0];
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0]->ProductId, "product0080") << "file order within a position";
    EXPECT_EQ(first[1]->ProductId, "product0081");
    EXPECT_FLOAT_EQ(first[0]->rand, 1.5f);
    EXPECT_EQ(first[0]->cost, 10);
    EXPECT_TRUE(first[0]->isDiamond);
    EXPECT_EQ(first[0]->subType, 2);
    // The table has no icon column, so the name is worked out while loading, here for StoreType 0
    // and subType 2.
    EXPECT_EQ(first[0]->iconName, "reslaboratoryIcons.png");

    // The StoreType column ends up in type. Every number in this row that is checked below sits in
    // a column the header names, so a reader that assumed a fixed column order would mix them up.
    const auto& accessory = data->blackMarketCatalogue[3].at(0);
    EXPECT_EQ(accessory->type, 3u);
    EXPECT_EQ(accessory->subType, 4);
    EXPECT_EQ(accessory->num, 1);
    EXPECT_EQ(accessory->quality, 1u);
    EXPECT_EQ(accessory->level, 2u);
    EXPECT_EQ(accessory->rand, 0.f) << "an empty rand reads 0";
    EXPECT_EQ(accessory->stringId, "hdjvnngj2");
    EXPECT_EQ(accessory->zombieId, 3);
    EXPECT_FALSE(accessory->isDiamond);
    EXPECT_TRUE(accessory->ProductId.empty());

    // A short row reads its missing columns as 0 (its position too).
    const auto& shortRow = first[2];
    // "1,,1" fills zombieId, an empty stringId and isDiamond, then stops. With its missing pos
    // read as 0 it joins the first group as the third entry.
    EXPECT_EQ(shortRow->zombieId, 1);
    EXPECT_TRUE(shortRow->isDiamond);
    EXPECT_EQ(shortRow->cost, 0);
    EXPECT_EQ(shortRow->pos, 0);

    // Read once per run: a changed file is not read again.
    useCatalogue("x\npos,cost\n9,1\n");
    data->loadBlackMarketCatalogue();
    // Uses count and not operator[], which would itself insert key 9 into the map.
    EXPECT_EQ(data->blackMarketCatalogue.count(9), 0u);
}

TEST_F(BlackMarketTest, ShippedCatalogueLoads) {
    const char* root = std::getenv("GX_RESOURCES");
    // Must stop the test here, because building a std::string from a null pointer is undefined.
    ASSERT_NE(root, nullptr);
    // The shipped folder is the sole search path, so no other table can answer for it.
    FileUtils::getInstance()->setSearchPaths({std::string(root) + "/values/"});
    FileUtils::getInstance()->purgeCachedEntries();
    auto data = GameDataNew::getInstance();
    data->loadBlackMarketCatalogue();
    size_t rows = 0;
    for (const auto& [pos, list] : data->blackMarketCatalogue) rows += list.size();
    EXPECT_EQ(rows, 30u) << "the shipped table has a low- and a high-level row for every card";
    // operator[] creates an empty list for an absent position, so a missing group fails this check
    // just as an empty one does.
    for (int pos : {0, 1, 2, 3}) EXPECT_FALSE(data->blackMarketCatalogue[pos].empty()) << pos;
}

TEST_F(BlackMarketTest, OffersFileIsOneSortedLineAndReadsBack) {
    // The weights are all non-zero, so reading 0 back proves they were dropped and not merely
    // equal. The zombieId of -1 checks that a negative number survives the file.
    struct Offer {
        int pos, type, subType, num, quality, level, cost, zombieId;
        const char* product;
        const char* stringId;
        bool diamond, got;
        float rand;
    } offers[] = {
        {0, 0, 2, 300, 0, 0, 10, 0, "product0080", "", true, false, 1.0f},
        {2, 2, 3, 10, 1, 2, 6000, -1, "", "gndjguue3", false, true, 0.5f},
        {3, 6, 1, 2, 0, 0, 20, 0, "product0087", "", true, false, 20.0f},
    };
    auto data = GameDataNew::getInstance();
    for (const auto& o : offers) {
        auto offer = BlackMarkeData::create();
        offer->pos = o.pos;
        offer->type = static_cast<uint32_t>(o.type);
        offer->subType = o.subType;
        offer->num = o.num;
        offer->quality = static_cast<uint32_t>(o.quality);
        offer->level = static_cast<uint32_t>(o.level);
        offer->cost = o.cost;
        offer->zombieId = o.zombieId;
        offer->ProductId = o.product;
        offer->stringId = o.stringId;
        offer->isDiamond = o.diamond;
        offer->isGet = o.got;
        offer->rand = o.rand;
        data->blackMarketOffers.push_back(offer);
    }
    data->saveBlackMarketOffers();
    const std::string text = inflatedFile("saveBlackMaketData.json");
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // rfind with start index 0 can match at index 0 alone, so this is a "starts with" test. Keys
    // are in byte order, which puts the capital P of ProductId before the lower-case names, and
    // type is written under the key storeType.
    EXPECT_EQ(text.rfind(R"([{"ProductId": "product0080", "cost": 10, "isDiamond": true, "isGet": false, )"
                         R"("level": 0, "num": 300, "pos": 0, "quality": 0, "storeType": 0, "stringId": "", )"
                         R"("subType": 2, "zombieId": 0}, {"ProductId": "", )",
                         0),
              0u)
        << text;

    // Drops the offers held in memory; without it the load below would keep them and never touch
    // the file. The singleton pointer has to be fetched again afterwards.
    restartGame();
    data = GameDataNew::getInstance();
    data->loadBlackMarketOffers();
    ASSERT_EQ(data->blackMarketOffers.size(), std::size(offers));
    for (size_t i = 0; i < std::size(offers); ++i) {
        const auto& o = offers[i];
        const auto& got = *data->blackMarketOffers[i];
        EXPECT_EQ(got.pos, o.pos) << i;
        EXPECT_EQ(got.type, static_cast<uint32_t>(o.type)) << i;
        EXPECT_EQ(got.subType, o.subType) << i;
        EXPECT_EQ(got.num, o.num) << i;
        EXPECT_EQ(got.quality, static_cast<uint32_t>(o.quality)) << i;
        EXPECT_EQ(got.level, static_cast<uint32_t>(o.level)) << i;
        EXPECT_EQ(got.cost, o.cost) << i;
        EXPECT_EQ(got.zombieId, o.zombieId) << i;
        EXPECT_EQ(got.ProductId, o.product) << i;
        EXPECT_EQ(got.stringId, o.stringId) << i;
        EXPECT_EQ(got.isDiamond, o.diamond) << i;
        EXPECT_EQ(got.isGet, o.got) << i;
        EXPECT_EQ(got.rand, 0.f) << i << ": the weight is not stored";
        // The icon is not among the stored members, so loading has to derive it again from type
        // and subType.
        EXPECT_EQ(got.iconName, BlackMarkeData().resolveIcon(got.type, got.subType)) << i;
        EXPECT_FALSE(got.iconName.empty()) << i;
    }
    // Writing again gives the same bytes.
    data->saveBlackMarketOffers();
    // The reloaded offers now have weight 0 and a resolved icon, so equal bytes also show that
    // neither reaches the file.
    EXPECT_EQ(inflatedFile("saveBlackMaketData.json"), text);

    // Offers already held are not replaced by the file.
    auto held = data->blackMarketOffers.front();
    // An empty array would leave no offers if it were read. Size and the identity of the first
    // offer both stay, so the list was not rebuilt either.
    writeInflatedFile("saveBlackMaketData.json", "[]");
    data->loadBlackMarketOffers();
    EXPECT_EQ(data->blackMarketOffers.size(), std::size(offers));
    EXPECT_EQ(data->blackMarketOffers.front(), held);
}

TEST_F(BlackMarketTest, DamagedOffersFilesLeaveTheListEmpty) {
    // An object where an array is expected, text that is no JSON, and an array cut short. Each
    // gets a fresh singleton, so the result of one cannot carry over into the next.
    for (const char* text : {"{\"pos\": 1}", "not json", "[1, 2"}) {
        restartGame();
        writeInflatedFile("saveBlackMaketData.json", text);
        auto data = GameDataNew::getInstance();
        data->loadBlackMarketOffers();
        EXPECT_TRUE(data->blackMarketOffers.empty()) << text;
    }
    // A missing member reads as 0, empty or false.
    restartGame();
    writeInflatedFile("saveBlackMaketData.json", R"([{"cost": 5, "isGet": true}])");
    auto data = GameDataNew::getInstance();
    data->loadBlackMarketOffers();
    ASSERT_EQ(data->blackMarketOffers.size(), 1u);
    EXPECT_EQ(data->blackMarketOffers[0]->cost, 5);
    EXPECT_TRUE(data->blackMarketOffers[0]->isGet);
    EXPECT_EQ(data->blackMarketOffers[0]->pos, 0);
    EXPECT_TRUE(data->blackMarketOffers[0]->ProductId.empty());
}

TEST_F(BlackMarketTest, ResourceAmountsAndPiecePrices) {
    auto game = GameData::getInstance();
    game->getGeneralInfo()->playerLevel = 10;
    auto home = game->getHomeData();
    // Guards the four indexes used below.
    ASSERT_GE(home->factories.size(), 4u);
    const int levels[4] = {4, 5, 3, 2}; // power, smelting, laboratory, water
    // Four different levels, so each expected amount can come from one factory only. At tier 0 the
    // amounts are 100 times the level: power plant 4 gives 400, smelting works 5 gives 500,
    // laboratory 3 gives 300.
    for (int p = 0; p < 4; ++p) home->factories[p]->level = levels[p];
    struct Case {
        int tier, kind, amount;
    } cases[] = {
        {0, 1, 300}, {1, 1, 630}, {2, 1, 990}, {3, 1, 150}, {4, 1, 0}, // laboratory level 3
        {0, 2, 400},                                                   // power plant
        {0, 3, 500},                                                   // smelting works
        {0, 0, 200}, {0, 7, 200},                                      // anything else: water plant
    };
    auto data = GameDataNew::getInstance();
    for (const auto& c : cases)
        EXPECT_EQ(data->getResourceOfferAmount(c.tier, c.kind), c.amount) << c.tier << "/" << c.kind;
    // The calculation leaves the home data it read from in the singleton's homeData.
    EXPECT_EQ(data->homeData, home);

    struct Price {
        int tier;
        bool diamond;
        // The tier alone sets the number of pieces; the currency sets the cost of one: 10 in
        // diamonds (30 for 3) and 10000 otherwise (30000 for 3).
        int cost, pieces;
    } prices[] = {{0, true, 20, 2},     {1, true, 30, 3},     {2, true, 50, 5},
                  {0, false, 20000, 2}, {1, false, 30000, 3}, {2, false, 50000, 5}};
    for (const auto& p : prices) {
        auto offer = BlackMarkeData::create();
        // The currency must be set before the call, which reads it from the offer, writes the cost
        // into the same offer and returns the number of pieces.
        offer->isDiamond = p.diamond;
        EXPECT_EQ(data->setPieceOfferPrice(offer, p.tier), p.pieces) << p.tier;
        EXPECT_EQ(offer->cost, p.cost) << p.tier << " " << p.diamond;
    }
}

TEST_F(BlackMarketTest, CopyTakesContentButNotPositionOrValidity) {
    auto from = BlackMarkeData::create();
    from->type = 2;
    from->subType = 3;
    from->num = 10;
    from->level = 1;
    from->quality = 2;
    from->rand = 4.f;
    from->cost = 99;
    from->isDiamond = true;
    from->stringId = "gndjguue3";
    from->zombieId = 5;
    from->ProductId = "product0084";
    from->isGet = true;
    from->pos = 2;
    // Set to false so that the target's true can only be its own value and not a copied one.
    from->valid = false;
    auto to = BlackMarkeData::create();
    to->pos = 4;
    to->copyFrom(from);
    EXPECT_EQ(to->pos, 4);
    EXPECT_TRUE(to->valid);
    // Comparing the JSON text covers all stored members at once. Only pos is patched to 4, since
    // the target must keep its own; rand and iconName are not in the JSON and are checked
    // separately below.
    EXPECT_EQ(to->toJson().dump(), [&] {
        auto j = from->toJson();
        j["pos"] = 4;
        return j.dump();
    }());
    EXPECT_EQ(to->rand, 4.f);
    // The source's iconName was never assigned here, so this name belongs to type 2 and subType 3
    // as copied.
    EXPECT_EQ(to->iconName, "equipment_icon_net_gun_ammo.png");
}

} // namespace
} // namespace gx::test
