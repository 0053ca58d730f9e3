/*
 * Exercises the challenge side of the game data through the GameData singleton: the first
 * challenge, its progress and expiry, the random generator, the stock a weapon challenge hands out
 * and the zombie line-ups. The tests set the player level, the clock and the debug switches, then
 * read the shared records or the saved dictionaries. Those records are live objects, so a test can
 * also write to their fields to set up a case. Random results are checked over many rounds against
 * bounds, not against exact values.
 */
#include "support/game/data/DataTestSupport.h"

#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/core/shell/DebugVariables.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <cstdlib>
#include <set>

namespace gx::test {
namespace {

using qm::SaveLoadWrapper;
using ChallengeTest = DataTest;

// The first challenge is checked in memory and again in the saved record, read through its raw
// keys. The sizes 16 and 12 pin the saved layout, and the two key checks pin a spelling that
// differs by one letter, so adding or renaming a key fails here.
TEST_F(ChallengeTest, TheFirstChallengeBreaksFiveArmours) {
    auto data = GameData::getInstance();
    const auto c = data->getCurrentChallenge();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->type, 4);
    EXPECT_EQ(c->target, 5);
    EXPECT_EQ(c->duration, 3600);
    EXPECT_EQ(c->difficulty, 1);
    EXPECT_TRUE(c->changeLocked);
    EXPECT_EQ(c->state, 0);
    const gx::ValueMap saved = SaveLoadWrapper::loadDictionary("jgikmacbgter");
    const gx::ValueMap item = saved.at("kijfne6").asValueMap();
    EXPECT_EQ(item.size(), 16u);
    EXPECT_EQ(item.count("iifuj4"), 1u);
    EXPECT_EQ(item.count("iifuje4"), 0u);
    EXPECT_EQ(saved.size(), 12u);
    EXPECT_EQ(GameData::challengeTitle(*c), "TEXT_CHALLENGE_TITLE_ZOMBIE_ARMORS");
    EXPECT_EQ(GameData::challengeAnalyticsName(*c), "Armor");
}

TEST_F(ChallengeTest, RunningProgressAndTimeOut) {
    auto data = GameData::getInstance();
    auto c = data->getCurrentChallenge();
    data->startChallenge(c);
    EXPECT_TRUE(data->isArmorsChallengeRunning());
    EXPECT_FALSE(data->isHeadshotsChallengeRunning());
    // The second argument must match the type of the running challenge, which is 4, so this call
    // leaves the progress at 0.
    data->addChallengeProgress(3, 3, 0); // another kind
    EXPECT_EQ(c->progress, 0);
    data->addChallengeProgress(3, 4, 0);
    // A negative amount is ignored: progress stays at 3 and does not drop to 1.
    data->addChallengeProgress(-2, 4, 0);
    EXPECT_EQ(c->progress, 3);
    // 3 + 9 would be 12, but progress stops at the target of 5. Reaching it moves the challenge to
    // state 2 and counts one completion.
    data->addChallengeProgress(9, 4, 0);
    EXPECT_EQ(c->progress, 5);
    EXPECT_EQ(c->state, 2);
    EXPECT_EQ(data->getCompetitionInfo()->completedTotal, 1);
    // Progress reported after completion must not count the challenge a second time.
    data->addChallengeProgress(1, 4, 0);
    EXPECT_EQ(data->getCompetitionInfo()->completedCount, 1);
    EXPECT_FALSE(data->isArmorsChallengeRunning());

    // A completed, unclaimed challenge survives midnight; claimed, it is renewed.
    setNow(now() + 2 * 86400);
    EXPECT_EQ(data->getSecondsUntilNewChallenges(), 0.0);
    EXPECT_EQ(data->getCurrentChallenge()->state, 2);
    // The claim reuses the same object, so the pointer taken at the start of the test still shows
    // the current challenge. The finished one leaves an entry in the history.
    data->claimChallengeReward(c);
    EXPECT_EQ(c->state, 0) << "renewed in place";
    EXPECT_EQ(data->getCompetitionInfo()->history.size(), 1u);

    // Time-out: started half a second less than an hour ago fails.
    c->changeLocked = false;
    data->startChallenge(c);
    // An hour less 3599.5 s leaves 0.5 s. The seconds left are reported as a whole 0, and the
    // challenge already counts as timed out, not as still running for that half second.
    setNow(now() + 3599.5);
    EXPECT_EQ(GameData::challengeSecondsLeft(*c), 0);
    EXPECT_EQ(c->state, 3);
    EXPECT_TRUE(c->timedOut);
}

TEST_F(ChallengeTest, GeneratorAvoidsRecentKindsAndScalesTargets) {
    auto data = GameData::getInstance();
    // This switch belongs to a singleton, so it is turned off for the first loop only and set back
    // before the second.
    DebugVariables::getInstance()->challengeListDefault = false;
    data->setPlayerLevel(19);
    for (int round = 0; round < 60; ++round) {
        std::vector<std::shared_ptr<GameDataForChallengeItem>> history;
        // With types 1 to 5 all in the recent history, the generator has to pick a type above 5.
        for (int kind : {1, 2, 3, 4, 5}) {
            auto h = std::make_shared<GameDataForChallengeItem>();
            h->type = kind;
            h->state = 2;
            history.push_back(h);
        }
        const auto item = data->generateChallenge(history);
        EXPECT_GT(item->type, 5);
        EXPECT_NE(item->type, 12);
        EXPECT_EQ(item->difficulty, item->type == 14 ? 1 : 2) << "five completed normal challenges";
        if (item->type == 11) {
            EXPECT_TRUE(item->target == 1680 || item->target == 1920) << item->target;
        }
    }
    DebugVariables::getInstance()->challengeListDefault = true;
    data->setPlayerLevel(1);
    // A history of one completed, otherwise default item, together with a completedCount of 1,
    // takes the generator past the fixed first challenge at level 1.
    std::vector<std::shared_ptr<GameDataForChallengeItem>> old{std::make_shared<GameDataForChallengeItem>()};
    old[0]->state = 2;
    data->getCompetitionInfo()->completedCount = 1;
    for (int round = 0; round < 40; ++round) {
        const auto item = data->generateChallenge(old);
        EXPECT_NE(item->type, 7) << "small zombies wait for level 12";
        EXPECT_NE(item->type, 8);
    }
}

// Starting a weapon challenge raises the stock of its weapon to the target, here from 3 to 7, and
// puts the weapon into a secondary slot. Subtype 7 leads to equipment 18, whose saved key is the
// one searched for below.
TEST_F(ChallengeTest, WeaponChallengeHandsOutStock) {
    auto data = GameData::getInstance();
    auto c = data->getCurrentChallenge();
    c->type = 5;
    c->subType = 7;
    c->target = 7;
    data->getEquipmentData(18)->stock = 3;
    data->startChallenge(c);
    EXPECT_EQ(data->getEquipmentData(18)->stock, 7);
    EXPECT_EQ(data->getMiscData()->secondaryItem2, 18);
    EXPECT_EQ(data->getWeaponChallengeEquipment(), 18);
    const gx::ValueVector saved = SaveLoadWrapper::loadDictionary("grgbdsserefs").at("grgbdsserefs").asValueVector();
    bool found = false;
    // The flag ends up true only if the saved list has the weapon's key and that entry holds the
    // new stock of 7, so a change made in memory alone would fail.
    for (const gx::Value& e : saved)
        if (e.asValueMap().at("mffnbf1") == gx::Value("gndjguue5"))
            found = e.asValueMap().at("mffnbf2") == gx::Value(7);
    EXPECT_TRUE(found);
    // Subtype 9 and type 99 are unknown values: the text functions must return their fallbacks for
    // them.
    c->subType = 9;
    EXPECT_EQ(GameData::challengeShortTitle(*c), "");
    EXPECT_EQ(GameData::challengeAnalyticsName(*c), "Undefined");
    c->type = 99;
    EXPECT_EQ(GameData::challengeTitle(*c), "-");
    EXPECT_EQ(GameData::challengeIconFileName(*c), "empty_general_hud.png");
}

TEST_F(ChallengeTest, LineUpsFollowTheLevelAndTheChallenge) {
    auto data = GameData::getInstance();
    data->setPlayerLevel(3);
    for (int round = 0; round < 30; ++round) {
        const auto list = data->arrayOfRandomZombiesWithTheme(0);
        EXPECT_GE(list.size(), 4u);
        EXPECT_LE(list.size(), 5u);
        for (const auto& z : list) EXPECT_EQ(z->armorType, 0) << "no swamp armour below level 4";
    }
    data->setPlayerLevel(60);
    for (int round = 0; round < 30; ++round) {
        int armoured = 0;
        for (const auto& z : data->arrayOfRandomZombiesWithTheme(3)) {
            // Unarmoured zombies are skipped, so the id check and the limit of two apply to
            // armoured ones alone.
            if (z->armorType == 0) continue;
            ++armoured;
            EXPECT_TRUE(z->zombieId == 400 || z->zombieId == 440);
        }
        EXPECT_LE(armoured, 2);
    }
    data->setPlayerLevel(5);
    const auto boss = data->randomBossForTheme(0);
    ASSERT_EQ(boss.size(), 1u);
    EXPECT_TRUE(boss[0]->kind == 42 || boss[0]->kind == 43);
    EXPECT_EQ(data->bossHuntKinds(), (std::vector<int>{101, 121}));
    EXPECT_TRUE(data->randomBossForTheme(3).empty());
    data->setPlayerLevel(15);
    for (const auto& z : data->zombiesForDroidSearch(0, 20)) EXPECT_LT(z->kind, 66);
    EXPECT_EQ(data->zombiesForDroidSearch(0, 20).size(), 20u);
    // A droid's finds come from the game's one seeded generator: the same seed finds the same zombies.
    const auto kindsFound = [&] {
        std::vector<int> kinds;
        for (const auto& z : data->zombiesForDroidSearch(0, 20)) kinds.push_back(z->kind);
        return kinds;
    };
    // Reseeding right before each call is needed because other random draws in between would move
    // the shared generator on.
    std::srand(77);
    const auto first = kindsFound();
    std::srand(77);
    EXPECT_EQ(kindsFound(), first);
    data->setPlayerLevel(3);
    // The record is created once and asked twice, which shows that the difficulty follows the
    // player level at the time of the call: 1 at level 3, 2 at level 4.
    auto record = ZombieInfoForGameplay::create(12);
    EXPECT_EQ(data->defaultZombieDifficulty(*record), 1);
    data->setPlayerLevel(4);
    EXPECT_EQ(data->defaultZombieDifficulty(*record), 2);
    const int played = data->getGeneralInfo()->levelsPlayed;
    data->countLevelStarted();
    EXPECT_EQ(data->getGeneralInfo()->levelsPlayed, played + 1);

    // A running armour challenge reports the armour handed out.
    auto c = data->getCurrentChallenge();
    data->setPlayerLevel(30);
    data->startChallenge(c);
    c->levelsPlayed = 2;
    // Starting from 1, two forced pieces of armour give 3, the lowest count accepted below. The
    // line-up itself is discarded, as only its effect on the challenge matters.
    c->targetsSpawned = 1;
    (void)data->arrayOfRandomZombiesWithTheme(1);
    EXPECT_GE(c->targetsSpawned, 3) << "two or three pieces forced";
    DebugVariables::getInstance()->fixedChallengeTarget = true;
    EXPECT_EQ(data->wildAnimalCount(), 10);
    DebugVariables::getInstance()->fixedChallengeTarget = false;

    // Level 204's definition fills every later level with wild animals.
    EXPECT_LE(data->wildAnimalCount(), 3);
    // This lookup is more than a null check: it brings in the definition that lifts the wild
    // animal count from at most 3 to 10. The check above must therefore run before it.
    ASSERT_NE(LevelInfo::levelInfoForLevel(204), nullptr);
    EXPECT_EQ(data->wildAnimalCount(), 10);
    DebugVariables::getInstance()->fixedChallengeTarget = false;
}

} // namespace
} // namespace gx::test
