// The server account record: its file, replies that lack members, the
// monthly card and the pieces.

#include "support/game/services/OnlineTestSupport.h"

#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/services/online/GameDataNew.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gx::test {
namespace {

using json = nlohmann::json;

// Fixture for the account record that the GameDataNew singleton holds. The tests write members
// straight into the record or feed it parsed replies and then read it again; a restart drops the
// state in memory, so what comes back afterwards is what was saved.
class AccountDataTest : public OnlineTest {
protected:
    // Looks the record up on each call instead of caching it, since a pointer taken before
    // restartGame() still refers to the old record.
    std::shared_ptr<PlayerAccountData> account() { return GameDataNew::getInstance()->accountData; }
};

TEST_F(AccountDataTest, FileIsOneSortedLineAndEveryMemberReadsBack) {
    auto a = account();
    a->jewel_nums = 120;
    a->perfect_nums = 7;
    a->cum_consume = 30;
    a->cum_charge = 60;
    // The braces fill status, buy_dt, buy_ts and last_accept_dt in that order, which is not the
    // sorted order of the file.
    a->monthly_card = {10, "20231101", "000000000", "20231113"};
    a->designation_ids = {"designation0001", "designation0003"};
    a->eventFinishedForClientList = {{"event0019", "123"}};
    a->invalid_flg = "0";
    a->invalid_res = "r";
    a->hasSync = true;
    // These are saved under pieceInfoForClientList as one object of ids and counts, while
    // applyPieceList() expects an array of elements under that same name.
    a->pieces = {{"piece0001", 3}, {"piece0004", 1}};
    GameDataNew::getInstance()->savePlayerData();
    // An exact text match: sorted keys at both levels, one space after each colon and comma. The
    // adjacent raw literals join into a single string, so a newly saved member has to be added
    // here at its sorted place.
    EXPECT_EQ(
        inflatedFile("savePlayerData.json"),
        R"({"cum_charge": 60, "cum_consume": 30, "designation_ids": ["designation0001", "designation0003"], )"
        R"("eventFinishedForClientList": [{"event_id": "event0019", "finish_ts": "123"}], "hasSync": true, )"
        R"("invalid_flg": "0", "invalid_res": "r", "jewel_nums": 120, )"
        R"("monthly_card": {"buy_dt": "20231101", "buy_ts": "000000000", "last_accept_dt": "20231113", "status": 10}, )"
        R"("perfect_nums": 7, "pieceInfoForClientList": {"piece0001": 3, "piece0004": 1}})");

    restartGame();
    // The old record stays alive through a, so its members can serve as the expected values below.
    auto b = account();
    EXPECT_EQ(b->jewel_nums, 120);
    EXPECT_EQ(b->perfect_nums, 7);
    EXPECT_EQ(b->cum_consume, 30);
    EXPECT_EQ(b->cum_charge, 60);
    // The card's status and the pieces come back from the written form.
    EXPECT_EQ(b->monthly_card.status, 10u);
    EXPECT_EQ(b->monthly_card.buy_dt, "20231101");
    EXPECT_EQ(b->monthly_card.last_accept_dt, "20231113");
    EXPECT_EQ(b->designation_ids, a->designation_ids);
    EXPECT_EQ(b->eventFinishedForClientList, a->eventFinishedForClientList);
    EXPECT_EQ(b->invalid_flg, "0");
    EXPECT_TRUE(b->hasSync);
    // Not part of the saved text, unlike hasSync: it is false in a new run and becomes true when a
    // reply has been applied.
    EXPECT_FALSE(b->accountInfoLoaded);
    EXPECT_EQ(b->pieces, a->pieces);
}

TEST_F(AccountDataTest, MissingOrMistypedMembersKeepTheirValues) {
    auto store = GameDataNew::getInstance();
    // Sets the values that each later reply must leave alone. The card's status arrives as the
    // text "10" and is still read as the number 10, whereas a jewel count sent as text is refused
    // below.
    store->applyAccountInfo(json::parse(R"({"jewel_nums": 50, "perfect_nums": 4, "invalid_flg": "0",
        "designation_ids": ["designation0002"], "pieceInfoForClient": {"piece0002": 6},
        "monthly_card": {"status": "10", "buy_dt": "20231114", "buy_ts": "1", "last_accept_dt": ""}})"));
    struct Case {
        const char* name;
        const char* reply;
    };
    // The mistyped reply has a wrong type for each counter: text for jewel_nums, and a fraction
    // for perfect_nums that must not be cut to 1. Its piece entry is well formed, but must not
    // replace the 6 already counted. The last reply is valid JSON without any members.
    const Case cases[] = {
        {"empty object", "{}"},
        {"mistyped", R"({"jewel_nums": "900", "perfect_nums": 1.5, "invalid_flg": 10, "designation_ids": "x",
                          "monthly_card": [], "pieceInfoForClient": {"piece0002": 99}})"},
        {"not an object", "[1, 2]"},
    };
    // The account is not reset between the cases, so damage done by one reply would also show in
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->applyAccountInfo(json::parse(c.reply));
        auto a = account();
        EXPECT_EQ(a->jewel_nums, 50);
        EXPECT_EQ(a->perfect_nums, 4);
        EXPECT_EQ(a->invalid_flg, "0");
        EXPECT_EQ(a->designation_ids, std::vector<std::string>{"designation0002"});
        EXPECT_EQ(a->pieces["piece0002"], 6); // a counted piece keeps its count
        EXPECT_EQ(a->monthly_card.status, 10u);
        EXPECT_TRUE(a->hasSync);
        EXPECT_TRUE(a->accountInfoLoaded);
    }
}

TEST_F(AccountDataTest, MonthlyCardDaysLeft) {
    // now: 2023-11-14 22:13 UTC
    struct Case {
        uint32_t status;
        const char* bought;
        const char* accepted;
        const char* left;
        bool canAccept;
        uint32_t statusAfter;
    };
    // For a running card the days left are 30 less the days since purchase, less one more if
    // today's gift was taken. Bought on 20231016, 29 days have passed and 1 is left; bought on
    // 20231101, 13 have passed and 17 are left. On 20231015 the 30 days are used up: the status
    // moves from 10 to 20 and the text is "30" again. With status 20 or 0 nothing can be accepted.
    const Case cases[] = {
        {10, "20231114", "", "30", true, 10},         {10, "20231114", "20231114", "29", false, 10},
        {10, "20231016", "", "1", true, 10},          {10, "20231015", "", "30", true, 20},
        {10, "20231101", "20231113", "17", true, 10}, {20, "20231114", "", "30", false, 20},
        {0, "20231114", "", "30", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bought) + " " + c.accepted + " status " + std::to_string(c.status));
        // The whole card is replaced for each case, because the call under test may itself change
        // the status.
        account()->monthly_card = {c.status, c.bought, "", c.accepted};
        bool canAccept = false;
        EXPECT_EQ(GameDataNew::getInstance()->getMonthlyCardDaysLeft(canAccept), c.left);
        EXPECT_EQ(canAccept, c.canAccept);
        EXPECT_EQ(account()->monthly_card.status, c.statusAfter);
    }
    // Works on the card left by the last case, whose status is 0, so the date is written whatever
    // the status is.
    GameDataNew::getInstance()->setMonthlyAcceptedToday();
    EXPECT_EQ(account()->monthly_card.last_accept_dt, "20231114");
}

TEST_F(AccountDataTest, PieceRepliesSetCountsAndExchangesGiveTheSpecialZombie) {
    struct Case {
        const char* piece;
        int count;
        bool exchange;
        int zombieType;
    };
    // The cases share one account and run in order. Counts are set, not added: piece0001 goes from
    // 5 to 2. An exchange gives type 2000 plus the piece number for pieces 1, 3 and 4, and
    // piece0009 gives 2004 as well.
    const Case cases[] = {{"piece0001", 5, false, 0},
                          {"piece0001", 2, true, 2001},
                          {"piece0003", 1, true, 2003},
                          {"piece0004", 0, true, 2004},
                          {"piece0009", 4, true, 2004}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        const size_t before = GameData::getInstance()->getZombieCollection().size();
        account()->applyPieceReply({{"pieceInfoForClient", {{"piece_id", c.piece}, {"piece_nums", c.count}}}},
                                   c.exchange);
        EXPECT_EQ(account()->pieces[c.piece], c.count);
        const auto zombies = GameData::getInstance()->getZombieCollection();
        // Fatal on purpose, so that back() below is not called on a collection that did not grow.
        ASSERT_EQ(zombies.size(), before + (c.exchange ? 1 : 0));
        if (c.exchange) {
            EXPECT_EQ(zombies.back()->type, c.zombieType);
            EXPECT_EQ(zombies.back()->quality, 5);
        }
    }
    account()->applyPieceList(json::parse(
        R"({"pieceInfoForClientList": [{"piece_id": "piece0002", "piece_nums": 8}, {"piece_id": "piece0001"}]})"));
    EXPECT_EQ(account()->pieces["piece0002"], 8);
    EXPECT_EQ(account()->pieces["piece0001"], 2); // the element without a count changes nothing
}

TEST_F(AccountDataTest, FinishedDesignationsEventsAndReset) {
    auto store = GameDataNew::getInstance();
    account()->designation_ids = {"designation0001", "designation0017"};
    account()->eventFinishedForClientList = {{"event0019", ""}};
    // The argument counts from zero while the ids count from one: 0 stands for designation0001 and
    // 16 for designation0017.
    EXPECT_TRUE(store->isDesignationFinished(0));
    EXPECT_TRUE(store->isDesignationFinished(16));
    EXPECT_FALSE(store->isDesignationFinished(1));
    EXPECT_FALSE(store->isDesignationFinished(17));
    EXPECT_TRUE(store->isEventFinished("event0019"));
    // The whole id has to match; a leading part of a finished one is not enough.
    EXPECT_FALSE(store->isEventFinished("event001"));
    // Awards add up, 4 + 2 = 6. The map is compared as a whole, so the award for number 5 must not
    // even leave an entry with a zero count.
    store->addPieces(3, 4);
    store->addPieces(3, 2);
    store->addPieces(5, 2);
    EXPECT_EQ(account()->pieces, (std::map<std::string, int32_t>{{"piece0003", 6}}));
    account()->pendingAccountNew = true;
    account()->hasSync = true;
    store->resetPlayerData();
    EXPECT_TRUE(account()->designation_ids.empty());
    EXPECT_TRUE(account()->pieces.empty());
    EXPECT_FALSE(account()->hasSync);
    // The reset clears the progress but keeps this flag.
    EXPECT_TRUE(account()->pendingAccountNew);
    restartGame();
    EXPECT_FALSE(account()->hasSync);
}

// Counts from a server are never below zero, and an award on top of the
// largest count saturates instead of wrapping to a negative one.
TEST(PieceCountsTest, ServerCountsAreNeverNegativeAndAwardsSaturate) {
    // There is no fixture here, so the environment is set up and torn down by hand. The checks are
    // all EXPECT, since a failing ASSERT would return before tearDownOnline().
    OnlineEnvironment env;
    env.setUpOnline();
    auto store = GameDataNew::getInstance();
    auto& pieces = store->accountData->pieces;
    store->accountData->applyPieceList(json::parse(
        R"({"pieceInfoForClientList": [{"piece_id": "piece0001", "piece_nums": 2147483647},
                                       {"piece_id": "piece0002", "piece_nums": -40}]})"));
    EXPECT_EQ(pieces["piece0001"], 2147483647);
    EXPECT_EQ(pieces["piece0002"], 0);
    store->addPieces(1, 5);
    EXPECT_EQ(pieces["piece0001"], 2147483647);
    // Taking 3 from 0 stays at 0, and the following award of 4 gives 4, not 1: the shortfall is
    // not carried over.
    store->addPieces(2, -3);
    EXPECT_EQ(pieces["piece0002"], 0);
    store->addPieces(2, 4);
    EXPECT_EQ(pieces["piece0002"], 4);
    store->accountData->applyPieceReply(
        json::parse(R"({"pieceInfoForClient": {"piece_id": "piece0003", "piece_nums": -1}})"), false);
    EXPECT_EQ(pieces["piece0003"], 0);
    env.tearDownOnline();
}

// The account's other counters from a server are checked the same way.
TEST(PieceCountsTest, EveryServerCounterIsNeverNegative) {
    OnlineEnvironment env;
    env.setUpOnline();
    auto account = GameDataNew::getInstance()->accountData;
    // Starts from values above zero, so the zeros checked below can come only from the negative
    // reply.
    account->fromJson(json::parse(R"({"jewel_nums": 30, "perfect_nums": 2, "cum_consume": 7, "cum_charge": 1})"));
    account->fromJson(json::parse(R"({"jewel_nums": -5, "perfect_nums": -1, "cum_consume": -1, "cum_charge": -7})"));
    EXPECT_EQ(account->jewel_nums, 0);
    EXPECT_EQ(account->perfect_nums, 0);
    EXPECT_EQ(account->cum_consume, 0);
    EXPECT_EQ(account->cum_charge, 0);
    // The largest 32-bit value is accepted. One more does not fit, and that member is skipped
    // rather than limited to the largest value, so cum_consume keeps the 0 from the reply before.
    account->fromJson(json::parse(R"({"jewel_nums": 2147483647, "cum_consume": 2147483648})"));
    EXPECT_EQ(account->jewel_nums, 2147483647);
    EXPECT_EQ(account->cum_consume, 0) << "beyond 32 bits: kept";
    env.tearDownOnline();
}

} // namespace
} // namespace gx::test
