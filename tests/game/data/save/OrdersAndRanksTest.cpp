/*
 * Tests for pending product orders, unclaimed level-end awards, order ids and the ranks earned by
 * perfect hunts. The first two write a record in its stored form, let GameData load it, change it
 * and restart the game to see what was really saved. The last one feeds the id and rank functions
 * through replaceable sources for the user id and the hunt count, which it takes out again when
 * done.
 */
#include "support/game/data/DataTestSupport.h"

#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/core/shell/SaveLoadWrapper.h"

namespace gx::test {
namespace {

using OrdersAndRanksTest = DataTest;

// Builds an order whose numbers are fixed at 13, 1, 2 and 3, so that tests vary only the id and
// the product.
std::shared_ptr<ProductOrderData> order(const std::string& id, const std::string& product) {
    auto o = std::make_shared<ProductOrderData>();
    o->orderId = id;
    o->productId = product;
    o->orderType = 13;
    o->orderView = 1;
    o->orderItem = 2;
    o->orderValue = 3;
    return o;
}

TEST_F(OrdersAndRanksTest, PendingOrdersSurviveAndParse) {
    // Four stored entries: a well-formed order, a line with too few fields, a value that is not
    // text, and a product id that itself contains commas.
    writeRecord(
        "poraefodrfdp",
        {{"poraefodrfdp", gx::Value(gx::ValueVector{gx::Value("a1,product0041,13,1,2,3"), gx::Value("short,line"),
                                                    gx::Value(7), gx::Value("a2,product,with,commas,21,4,5,6")})}});
    auto data = GameData::getInstance();
    // Adding before any load keeps the stored orders.
    data->addPendingOrder(order("a3", "product0045"));
    const auto first = data->findPendingOrderById("a1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->orderType, 13);
    EXPECT_EQ(first->orderValue, 3);
    // The last four fields are the numbers and the first is the id, so everything between belongs
    // to the product: "product,with,commas" stays whole and 21 is the type.
    const auto commas = data->findPendingOrderById("a2");
    ASSERT_NE(commas, nullptr);
    EXPECT_EQ(commas->productId, "product,with,commas");
    EXPECT_EQ(commas->orderType, 21);
    EXPECT_EQ(commas->orderValue, 6);
    EXPECT_EQ(data->findPendingOrderByProductId("product0045")->orderId, "a3");
    // a1, the short line, a2 and the added a3 make four; the number 7 is dropped. The short line
    // keeps its place as an order with empty texts and -1 for each number.
    EXPECT_EQ(data->pendingOrdersArray().size(), 4u);
    EXPECT_EQ(data->pendingOrdersArray()[1], gx::Value(",,-1,-1,-1,-1"));
    // Removing an unknown id must leave the stored record exactly as it was.
    const std::string before = readFile("poraefodrfdp");
    data->removePendingOrder("nothing");
    EXPECT_EQ(readFile("poraefodrfdp"), before);
    data->removePendingOrder("a1");
    restartGame();
    // The instance is fetched anew after the restart, so these checks see what was loaded from the
    // save and not the old object in memory.
    EXPECT_EQ(GameData::getInstance()->findPendingOrderById("a1"), nullptr);
    EXPECT_NE(GameData::getInstance()->findPendingOrderById("a3"), nullptr);
}

// The level-end awards the server has not paid: an older save has none; each
// new one gets an id of its own, which a restart keeps until it is paid, and
// a number that keeps growing after the list has emptied (an id paid before
// never comes again).
TEST_F(OrdersAndRanksTest, UnclaimedAwardsSurviveARestartUnderIdsThatNeverRepeat) {
    EXPECT_TRUE(GameData::getInstance()->getUnclaimedAwards().empty()) << "a save without the record";
    const std::string first = GameData::getInstance()->addUnclaimedAward();
    const std::string second = GameData::getInstance()->addUnclaimedAward();
    EXPECT_NE(first, second);
    // The id ends in a running number, which is what keeps two awards added at the same moment
    // apart.
    EXPECT_EQ(first.substr(first.size() - 2), "-1");
    EXPECT_EQ(second.substr(second.size() - 2), "-2");
    restartGame();
    EXPECT_EQ(GameData::getInstance()->getUnclaimedAwards(), (std::vector<std::string>{first, second}));
    GameData::getInstance()->removeUnclaimedAward("nothing");
    GameData::getInstance()->removeUnclaimedAward(first);
    restartGame();
    EXPECT_EQ(GameData::getInstance()->getUnclaimedAwards(), std::vector<std::string>{second});
    GameData::getInstance()->removeUnclaimedAward(second);
    restartGame();
    EXPECT_TRUE(GameData::getInstance()->getUnclaimedAwards().empty());
    // The list is empty again, yet the number goes on to 3, so the counter is saved apart from the
    // list and cannot be derived from its length.
    const std::string third = GameData::getInstance()->addUnclaimedAward();
    EXPECT_EQ(third.substr(third.size() - 2), "-3");
    EXPECT_NE(third, first);
    // A damaged list keeps its usable ids, each once.
    writeRecord("unclaimedTenAwards",
                {{"unclaimedTenAwards", gx::Value(gx::ValueVector{gx::Value("a"), gx::Value(7), gx::Value(""),
                                                                  gx::Value("a"), gx::Value("b")})}});
    // The restart makes the game load the record just written. The number, the empty text and the
    // second "a" are dropped, and the order of the rest is kept.
    restartGame();
    EXPECT_EQ(GameData::getInstance()->getUnclaimedAwards(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(OrdersAndRanksTest, OrderIdsAndRanks) {
    setOrderUserId([] { return std::string("user42"); });
    std::string a;
    std::string b;
    makeOrderId(a);
    makeOrderId(b);
    // "user42-" has 7 characters, the date and time 14 and the second dash 1, which makes 22; four
    // digits bring the id to 26. The test relies on the clock standing at 2023-11-14 22:13:20.
    EXPECT_EQ(a.substr(0, 22), "user42-20231114221320-");
    EXPECT_EQ(a.size(), 26u);
    EXPECT_EQ(a.substr(0, 22), b.substr(0, 22)) << "only the last four digits differ";
    setOrderUserId(nullptr);

    int hunts = 0;
    // The source reads hunts by reference, so each case below only has to assign the variable.
    setPerfectHuntCountSource([&] { return hunts; });
    // The first rank takes 5 hunts: at 4 the next one completes it, at 5 the count in the rank
    // starts again at 0. Rank 16 begins at 1780 and is complete 1000 later, at 2780; beyond that
    // the points go on counting, 5000 - 1780 = 3220, with no next rank to complete.
    const struct {
        int hunts, rank, inRank;
        bool next, max;
    } cases[] = {{0, 0, 0, false, false},     {4, 0, 4, true, false},        {5, 1, 0, false, false},
                 {1780, 16, 0, false, false}, {2780, 16, 1000, false, true}, {5000, 16, 3220, false, true}};
    for (const auto& c : cases) {
        hunts = c.hunts;
        const auto info = makeRankInfo(0);
        EXPECT_EQ(info->rank, c.rank) << c.hunts;
        EXPECT_EQ(info->pointsInRank, c.inRank) << c.hunts;
        EXPECT_EQ(info->nextPointCompletes, c.next) << c.hunts;
        EXPECT_EQ(info->maxRankComplete, c.max) << c.hunts;
    }
    // The source must be taken out before the test returns, because it refers to a local variable.
    setPerfectHuntCountSource(nullptr);
    EXPECT_EQ(rankForRewardAccessory(21), 13);
    EXPECT_EQ(rankForRewardAccessory(16), 3);
    EXPECT_EQ(rankForRewardAccessory(5), 0);
    EXPECT_EQ(pointsBeforeRank(*makeRankInfoForRank(3)), 40);
    // Ranks above 16 are still answered: 20 gives badge 17, and 17 has no step points.
    EXPECT_EQ(makeRankInfoForRank(20)->badge, "rank_badge_17.png");
    EXPECT_EQ(rankStepPoints(17), 0);
}

} // namespace
} // namespace gx::test
