#pragma once

// The boss kill-time challenges as the key/value store keeps them: twenty
// bosses in four area tabs of five (1 swamp, 2 beach, 3 snow, 4 city), each
// with a time limit, a stored record ("BOSS_<n>", 180 when not killed within
// the limit), a claim flag ("BOSS_<n>_IS_GET") and one area reward flag per
// tab. Every question reads the store afresh, so a claim is decided by the
// saved state alone and a stale screen can never pay twice.

#include <string>

namespace BossChallenge {

constexpr int kBossCount = 20;
constexpr int kNoRecord = 180;

enum class CardState { Open, Claimable, Claimed };

// What a boss's claim gives.
struct Reward {
    enum Kind { Coins, Stock, Conversation, Summon };
    Kind kind = Coins;
    int amount = 0;        // coins, or units of stock
    int equipment = 0;     // the stock's equipment id
    int conversation = 0;  // tutorial conversation 88 or 89
    int level = 0;         // summoned zombie's level
    int quality = 0;       // and quality
    const char* icon = ""; // the flying icon, "" for none
    float iconScale = 0;
};

// The one-time defaults (records 180, flags false); written only while
// "ISONCE_BOSS" is unset. True when this call wrote them.
bool initDefaults();

int tabOfBoss(int boss);
int firstBossOfTab(int tab);
int limitOfBoss(int boss);
// The lowest player level that opens a tab.
int unlockLevelOfTab(int tab);

std::string recordKey(int boss);
std::string claimKey(int boss);
// test-only: read by tests to check the reward keys
const char* areaRewardKey(int tab);

int storedRecord(int boss);
bool isAchieved(int boss);
bool isClaimed(int boss);
CardState cardState(int boss);
int claimedCountOfTab(int tab);
bool isAreaRewardClaimed(int tab);
// 167 claimable, 168 not yet, 169 claimed.
int areaRewardButtonType(int tab);

Reward rewardOfBoss(int boss);

// Records the claim of a boss when the saved state allows it (achieved and
// not claimed) and pays its coins or stock; false, changing nothing, when
// the boss cannot be claimed. Conversations and summons are the popup's.
bool claimBoss(int boss);
// Records an area reward after the server granted it; false when the area
// is not complete or was claimed before.
bool recordAreaReward(int tab);

} // namespace BossChallenge
