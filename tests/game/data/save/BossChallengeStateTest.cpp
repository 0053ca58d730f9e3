// The boss challenge's saved state: one-time defaults, card states from the
// stored records, claims decided by the saved flags alone, area rewards.

#include "support/game/data/RewardFixtures.h"

#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/data/save/BossChallengeState.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

using namespace BossChallenge;

// Each test runs inside its own SavedStateScope. It is held by pointer so that it starts in SetUp
// and ends in TearDown.
class BossChallengeStateTest : public ::testing::Test {
protected:
    void SetUp() override { _state = std::make_unique<SavedStateScope>(); }
    void TearDown() override { _state.reset(); }

    // Stores a kill time in seconds directly, without a fight; lower is better.
    static void setRecord(int boss, int seconds) {
        QMNSUD::setInteger(QMNSUD::getInstance(), recordKey(boss).c_str(), seconds);
    }

private:
    std::unique_ptr<SavedStateScope> _state;
};

// Changes a record between the calls to initDefaults(): a second run that wrote again would put
// the default back over the 12.
TEST_F(BossChallengeStateTest, DefaultsAreWrittenOnce) {
    EXPECT_TRUE(initDefaults());
    auto& store = QMNSUD::getInstance();
    EXPECT_TRUE(QMNSUD::getBool(store, "ISONCE_BOSS"));
    EXPECT_EQ(QMNSUD::getInteger(store, "BOSS_20"), 180);
    setRecord(1, 12);
    EXPECT_FALSE(initDefaults()) << "later openings write nothing";
    EXPECT_EQ(storedRecord(1), 12);
    // Shows that the flag comes from the save and not from memory.
    SavedStateScope::restartGame();
    EXPECT_FALSE(initDefaults()) << "the flag is saved";
    EXPECT_EQ(storedRecord(1), 12);
}

TEST_F(BossChallengeStateTest, CardStatesFromRecordsAndFlags) {
    struct Case {
        int boss;
        int record; // -1: key absent
        bool claimed;
        CardState state;
    };
    // The first two rows fix boss 1's limit at 20 seconds: 20 can be claimed, 21 cannot. Claimed
    // needs both the flag and a good enough record, as boss 3 with 180 shows.
    const Case cases[] = {
        {1, 20, false, CardState::Claimable}, // the record equal to the limit
        {1, 21, false, CardState::Open},      //
        {2, -1, false, CardState::Open},      // never killed
        {3, 180, true, CardState::Open},      // a flag without a record claims nothing
        {12, 90, true, CardState::Claimed},   //
        {20, 59, false, CardState::Claimable},
    };
    for (const Case& c : cases) {
        SavedStateScope::restartGame();
        // Fetched anew for each row, after the restart.
        auto& store = QMNSUD::getInstance();
        // Erased first so that a row with -1 really has no key, whatever was stored before.
        store.erase(recordKey(c.boss));
        if (c.record >= 0) setRecord(c.boss, c.record);
        QMNSUD::setBool(store, claimKey(c.boss).c_str(), c.claimed);
        EXPECT_EQ(cardState(c.boss), c.state) << "boss " << c.boss << " record " << c.record;
    }
}

TEST_F(BossChallengeStateTest, BossOnePaysOnceWhateverAsksAgain) {
    initDefaults();
    setRecord(1, 15);
    auto data = GameData::getInstance();
    const int cash = data->getCash();
    EXPECT_TRUE(claimBoss(1));
    EXPECT_EQ(data->getCash(), cash + 1500);
    EXPECT_EQ(claimedCountOfTab(1), 1);
    // A stale button, a second call or a rebuilt tab: the saved flag says no.
    EXPECT_FALSE(claimBoss(1));
    SavedStateScope::restartGame();
    // The restart replaces the game data, so the pointer has to be fetched again before reading
    // the cash.
    data = GameData::getInstance();
    EXPECT_TRUE(isClaimed(1));
    EXPECT_FALSE(claimBoss(1));
    EXPECT_EQ(data->getCash(), cash + 1500);
    EXPECT_FALSE(claimBoss(2)) << "not achieved";
    // 0 and 21 lie just outside the bosses 1 to 20 and are refused.
    EXPECT_FALSE(claimBoss(0));
    EXPECT_FALSE(claimBoss(21));
}

TEST_F(BossChallengeStateTest, StockRewardsAndTheRewardTable) {
    initDefaults();
    setRecord(19, 30);
    auto data = GameData::getInstance();
    const int before = data->getEquipmentData(19)->stock;
    EXPECT_TRUE(claimBoss(19));
    // The reward of 5 is capped at the stock limit, so a nearly full stock gains less.
    EXPECT_EQ(data->getEquipmentData(19)->stock, std::min(before + 5, data->getMaxEquipmentStock(19)));
    const Reward flying = rewardOfBoss(19);
    EXPECT_EQ(flying.equipment, 19);
    EXPECT_STREQ(flying.icon, "equipment_icon_trap_flying.png");
    EXPECT_FLOAT_EQ(flying.iconScale, 0.45f);
    EXPECT_EQ(rewardOfBoss(2).conversation, 88);
    EXPECT_EQ(rewardOfBoss(17).conversation, 89);
    EXPECT_EQ(rewardOfBoss(18).level, 8);
    EXPECT_EQ(rewardOfBoss(20).amount, 40000);
    // Conversations and summons pay nothing here: the popup starts them.
    setRecord(2, 10);
    const int cash = data->getCash();
    // The claim still succeeds and is recorded; just the cash stays the same.
    EXPECT_TRUE(claimBoss(2));
    EXPECT_EQ(data->getCash(), cash);
}

// Tab 2 holds bosses 6 to 10. Its button type goes from 168 (bosses still unclaimed) to 167
// (reward ready) to 169 (reward taken).
TEST_F(BossChallengeStateTest, AreaRewardsAndTabs) {
    initDefaults();
    for (int n = 6; n <= 10; ++n) setRecord(n, 1);
    for (int n = 6; n <= 9; ++n) ASSERT_TRUE(claimBoss(n));
    EXPECT_EQ(claimedCountOfTab(2), 4);
    EXPECT_EQ(areaRewardButtonType(2), 168);
    // Four of five claims are not enough, although the fifth boss already has a winning record.
    EXPECT_FALSE(recordAreaReward(2));
    ASSERT_TRUE(claimBoss(10));
    EXPECT_EQ(areaRewardButtonType(2), 167);
    EXPECT_TRUE(recordAreaReward(2));
    EXPECT_EQ(areaRewardButtonType(2), 169);
    EXPECT_FALSE(recordAreaReward(2)) << "once";
    EXPECT_EQ(claimedCountOfTab(1), 0);
    EXPECT_EQ(unlockLevelOfTab(1), 0);
    EXPECT_EQ(unlockLevelOfTab(2), 18);
    EXPECT_EQ(unlockLevelOfTab(3), 32);
    EXPECT_EQ(unlockLevelOfTab(4), 48);
    // Tabs hold five bosses each: 5 ends tab 1, 6 starts tab 2 and 11 starts tab 3.
    EXPECT_EQ(tabOfBoss(5), 1);
    EXPECT_EQ(tabOfBoss(6), 2);
    EXPECT_EQ(tabOfBoss(20), 4);
    EXPECT_EQ(firstBossOfTab(3), 11);
    EXPECT_STREQ(areaRewardKey(4), "BOSS_CITY_REWARD");
}

} // namespace
} // namespace gx::test
