/*
 * Tests the zombie collection kept by GameData: loading and saving it, rolling stats and skills,
 * summoning, feeding, and the sorted views and random picks. A test that needs certain stored data
 * writes the record before it first fetches GameData, and some restart the game to check what was
 * saved. Zombies are handled through shared pointers, so a test sees the changes GameData makes to
 * an object it passed in. Many results depend on the player level in GameData or on the run's
 * fields in GameState, which must be set before the call under test.
 */
#include "support/game/data/DataTestSupport.h"

#include "game/data/save/GameState.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/catalogues/zombies/ZombieIds.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"

#include <algorithm>
#include <set>

namespace gx::test {
namespace {

using ZombiePtr = std::shared_ptr<StoredZombiesDataObject>;
using ZombieCollectionTest = DataTest;

// Sets only these four fields, without rolling stats or checking whether the kind is unlocked, so
// tests can build zombies the game itself would refuse.
ZombiePtr zombie(int kind, int level, int quality, int exp = 0) {
    auto z = std::make_shared<StoredZombiesDataObject>();
    z->type = kind;
    z->level = level;
    z->quality = quality;
    z->exp = exp;
    return z;
}

// Adds up the five stats, strength, power, intelligence, agile and master, for checks where the
// points are spread at random.
int statSum(StoredZombiesDataObject& z) {
    int sum = 0;
    for (int s = 0; s < 5; ++s) sum += z.stat(s);
    return sum;
}

TEST_F(ZombieCollectionTest, StoredZombiesParseAndWriteTheirProperties) {
    gx::ValueVector array;
    // The ten parts are type, power, strength, intelligence, agile, master, quality, level, job
    // and exp. So this zombie has type 141, power 3, quality 2, level 3, job 12 and 40 exp.
    array.push_back(gx::Value(gx::ValueMap{{"properties", gx::Value("141,3,4,5,6,7,2,3,12,40")}}));
    array.push_back(gx::Value(gx::ValueMap{{"properties", gx::Value("101,1,1,1,1,1,1,99,-1,0")},
                                           {"skills", gx::Value(gx::ValueVector{gx::Value(1), gx::Value(17)})}}));
    array.push_back(gx::Value(gx::ValueMap{{"type", gx::Value(200)},
                                           {"level", gx::Value(2)},
                                           {"properties", gx::Value("1,2,3")},
                                           {"skill", gx::Value(5)}}));
    array.push_back(gx::Value("junk"));
    writeRecord("vkzbdata", {{"vkzbdata", gx::Value(array)}});
    auto data = GameData::getInstance();
    const auto list = data->getZombieCollection();
    // Four entries went in; the last is plain text instead of a map and is skipped without losing
    // the others.
    ASSERT_EQ(list.size(), 3u);
    const auto& a = list[0];
    EXPECT_EQ(a->type, 141);
    EXPECT_EQ(a->power, 3);
    EXPECT_EQ(a->strength, 4);
    EXPECT_EQ(a->intelligence, 5);
    EXPECT_EQ(a->agile, 6);
    EXPECT_EQ(a->master, 7);
    EXPECT_EQ(a->quality, 2);
    EXPECT_EQ(a->level, 3);
    // The stored job 12 is not kept: it loads as -1 and is also written back as -1 below.
    EXPECT_EQ(a->job, -1);
    EXPECT_EQ(a->exp, 40);
    EXPECT_TRUE(a->skills.empty());
    EXPECT_EQ(list[1]->level, 10) << "levels are clamped to 1..10";
    // The record contains no bonuses. They are worked out from the skills 1 and 17 during loading.
    EXPECT_FLOAT_EQ(list[1]->powerEfficiencyBonus, 0.1f);
    EXPECT_FLOAT_EQ(list[1]->powerTimeReduction, 0.15f);
    EXPECT_EQ(list[2]->type, 200) << "a properties text without ten parts is ignored";
    // A single number under "skill" is read as a list with one entry.
    EXPECT_EQ(list[2]->skills, std::vector<int>{5});
    // The records carry no numbers; they are handed out one after another as the list is loaded.
    EXPECT_EQ(list[0]->number + 1, list[1]->number);
    ASSERT_TRUE(data->saveZombieCollection());
    const gx::ValueVector saved = qm::SaveLoadWrapper::loadDictionary("vkzbdata").at("vkzbdata").asValueVector();
    EXPECT_EQ(saved[0].asValueMap().at("properties"), gx::Value("141,3,4,5,6,7,2,3,-1,40"));
    EXPECT_EQ(saved[1].asValueMap().at("skills").asValueVector().size(), 2u);
}

TEST_F(ZombieCollectionTest, NewZombiesGetStatsAndSkillsByQuality) {
    auto data = GameData::getInstance();
    // Stats and skills are random, so the limits are checked over 50 rounds.
    for (int round = 0; round < 50; ++round) {
        auto best = data->createZombie(1, 4);
        ASSERT_NE(best, nullptr);
        // A stat cannot pass the zombie's level, so at level 1 a value of 1 in all five is the
        // highest possible result.
        for (int s = 0; s < 5; ++s) EXPECT_EQ(best->stat(s), 1);
        ASSERT_EQ(best->skills.size(), 1u);
        EXPECT_GE(best->skills[0], 1);
        EXPECT_LE(best->skills[0], 12);
        auto plain = data->createZombie(1, 1);
        EXPECT_GE(statSum(*plain), 1);
        EXPECT_LE(statSum(*plain), 2);
        EXPECT_TRUE(plain->skills.empty());
        EXPECT_EQ(plain->type, 101) << "only zombie 1 is unlocked at level 1";
    }
    data->addSuperZombies(2003, 1);
    auto super3 = data->getZombieCollection().back();
    EXPECT_EQ(super3->strength, 1);
    EXPECT_EQ(super3->intelligence, 2);
    EXPECT_EQ(super3->skills, (std::vector<int>{16, 20}));
    EXPECT_FLOAT_EQ(super3->laboratoryEfficiencyBonus, 0.2f);
    EXPECT_FLOAT_EQ(super3->laboratoryTimeReduction, 0.15f);
    // No table row: no points and no endless loop.
    auto odd = zombie(101, 1, -1);
    data->rollZombieStats(*odd);
    EXPECT_EQ(statSum(*odd), 0);
    // All stats already stand at the limit for level 1, so the roll has nowhere to put its points
    // and must still come to an end.
    auto capped = zombie(101, 1, 4);
    capped->strength = capped->power = capped->intelligence = capped->agile = capped->master = 1;
    data->rollZombieStats(*capped);
    EXPECT_EQ(statSum(*capped), 5) << "no stat passes the level";
}

TEST_F(ZombieCollectionTest, SummoningAndTiers) {
    auto data = GameData::getInstance();
    data->setPlayerLevel(40);
    const auto ten = data->summonZombies(10);
    ASSERT_EQ(ten.size(), 10u);
    // A summon of ten includes at least one zombie of quality 4.
    EXPECT_GE(std::count_if(ten.begin(), ten.end(), [](const ZombiePtr& z) { return z->quality == 4; }), 1);
    EXPECT_TRUE(data->summonZombies(0).empty());
    for (const auto& z : data->summonZombiesFromList(20, 2, 1, -1, 2)) {
        EXPECT_GE(zombieUnlockLevel(z->type), 18);
        EXPECT_LE(zombieUnlockLevel(z->type), 31);
    }
    EXPECT_TRUE(data->summonZombiesFromList(3, 1, 1, -1, 4).empty()) << "no tier-4 kind unlocked at 40";
    // This counter does not follow the number of zombies: 30 have been summoned by now and it
    // stands at 3.
    EXPECT_EQ(data->getGeneralInfo()->zombiesCaught, 3);
    // With this flag set, a summon of three gives a fixed result, kind 101 at quality 3 and level
    // 1, although player level 40 unlocks more kinds.
    QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_7_TUTORIALS_START_2", true);
    for (const auto& z : data->summonZombies(3)) {
        EXPECT_EQ(z->quality, 3);
        EXPECT_EQ(z->level, 1);
        EXPECT_EQ(z->type, 101);
    }
    restartGame();
    // 10 + 20 + 3 = 33; the empty summons added none. The restart shows that the summons were
    // saved.
    EXPECT_EQ(GameData::getInstance()->getZombieCollection().size(), 33u);
}

TEST_F(ZombieCollectionTest, AddingZombiesCountsInTheStore) {
    auto data = GameData::getInstance();
    data->addZombiesToCollection(121, 5);
    // Adding five of a kind in one call raises the stored count by one.
    EXPECT_EQ(QMNSUD::getInteger(QMNSUD::getInstance(), "zombies"), 1);
    data->addStoredZombiesToCollection({zombie(101, 1, 1), zombie(1080, 1, 1), zombie(101, 2, 1)});
    // A list raises the count by its length, 1 + 3 = 4, including the locked kind that is dropped.
    // The collection itself grows by two, to 7.
    EXPECT_EQ(QMNSUD::getInteger(QMNSUD::getInstance(), "zombies"), 4);
    EXPECT_EQ(data->getZombieCollection().size(), 7u);
    EXPECT_EQ(data->countZombiesOfKind(121), 5);
    EXPECT_EQ(data->countZombiesOfKind(1080), 0) << "a locked kind is dropped";
    data->addFirstZombieOfKind(zombie(2001, 1, 5));
    data->addFirstZombieOfKind(zombie(141, 1, 1));
    EXPECT_EQ(data->countZombiesOfKind(2001), 0);
    EXPECT_EQ(data->countZombiesOfKind(141), 1);
    EXPECT_TRUE(data->removeZombieByNumber(data->findZombieOfKind(141)->number));
    EXPECT_FALSE(data->removeZombieByNumber(9999));
    data->getGeneralInfo()->pendingSuperZombies[2002] = 2;
    data->deliverPendingSuperZombies();
    EXPECT_EQ(data->countZombiesOfKind(2002), 2);
    // The entry goes back to 0 on delivery, so the same zombies are not handed out twice.
    EXPECT_EQ(data->getGeneralInfo()->pendingSuperZombies[2002], 0);
}

TEST_F(ZombieCollectionTest, FeedingRaisesLevels) {
    auto data = GameData::getInstance();
    data->setPlayerLevel(10); // kind 121 unlocked
    // Level 1 needs 40 exp. Four zombies of another kind give 10 each, exactly one level; three of
    // the same kind give 15 each, 45 in all, so 5 remain. In the third case 35990 + 10 = 36000
    // reaches level 10. That is the highest level, where food is used up without any gain.
    struct Case {
        int level, exp;
        std::vector<std::pair<int, int>> foods; // kind, level
        int kind, expectLevel, expectExp;
    } cases[] = {
        {1, 0, {{121, 1}, {121, 1}, {121, 1}, {121, 1}}, 101, 2, 0},
        {1, 0, {{101, 1}, {101, 1}, {101, 1}}, 101, 2, 5},
        {9, 35990, {{121, 1}}, 101, 10, 0},
        {10, 0, {{121, 10}}, 101, 10, 0},
    };
    for (const Case& c : cases) {
        auto target = data->createZombie(c.level, 1);
        // createZombie picks the kind itself, so it is overwritten to control whether the food is
        // of the same kind.
        target->type = c.kind;
        target->exp = c.exp;
        GameData::ZombieList foods;
        for (const auto& f : c.foods) {
            auto food = zombie(f.first, f.second, 1);
            // Feeding removes the food from the collection, so it has to be there first. Kind 121
            // would be dropped as locked without the player level set above.
            data->addStoredZombiesToCollection({food});
            foods.push_back(food);
        }
        const size_t before = data->getZombieCollection().size();
        // The preview must be taken before feeding, which changes the level and exp it is based
        // on.
        const int preview = data->levelsGainedWithExperience(target, data->feedExperience(target, foods));
        const int statsBefore = statSum(*target);
        data->feedZombie(target, foods);
        EXPECT_EQ(target->level, c.expectLevel) << c.level;
        EXPECT_EQ(target->exp, c.expectExp) << c.level;
        EXPECT_EQ(preview, c.expectLevel - c.level);
        EXPECT_EQ(data->getZombieCollection().size(), before - foods.size());
        if (c.level == 10) {
            EXPECT_EQ(statSum(*target), statsBefore);
        }
    }
    auto super1 = zombie(2001, 1, 5);
    data->rollZombieStats(*super1);
    super1->exp = 160; // 40 + 120: two levels
    // Even without food, exp the zombie already holds is turned into levels.
    data->feedZombie(super1, {});
    EXPECT_EQ(super1->level, 3);
    EXPECT_EQ(super1->strength, 6);
    EXPECT_EQ(super1->power, 3);
    EXPECT_EQ(GameData::zombieExperienceToNextLevel(1), 40);
    EXPECT_EQ(GameData::zombieExperienceToNextLevel(10), 40000);
    // Levels outside 1 to 10 have no entry and give 0.
    EXPECT_EQ(GameData::zombieExperienceToNextLevel(0), 0);
    EXPECT_EQ(GameData::zombieExperienceToNextLevel(11), 0);
}

TEST_F(ZombieCollectionTest, ViewsFoodAndPicks) {
    auto data = GameData::getInstance();
    data->setPlayerLevel(60);
    auto a = zombie(141, 1, 2);
    auto b = zombie(101, 5, 1);
    auto c = zombie(141, 1, 1);
    auto d = zombie(160, 3, 3);
    auto worker = zombie(141, 1, 1);
    // Same kind, level and quality as c, so that only the job tells them apart.
    worker->job = 2;
    data->setZombieCollection({a, b, c, d, worker});
    const auto first = data->getZombiesWithKindFirst(141);
    EXPECT_EQ(first[0], c) << "same kind first, lower quality first at equal level";
    EXPECT_EQ(first[3], b);
    const auto food = data->pickFoodZombies(141);
    // The worker is not offered as food although it equals c in all else, and d is left out too.
    // The comparison also fixes the order, with the same kind first.
    EXPECT_EQ(food, (GameData::ZombieList{c, a, b}));
    EXPECT_EQ(data->pickFoodZombies(141, c), (GameData::ZombieList{a, b})) << "the target is not its own food";
    auto down = data->getZombiesForArsenal(3, false);
    auto up = data->getZombiesForArsenal(3, true);
    std::reverse(up.begin(), up.end());
    // Only the first zombie is compared after the reversal; the order of the others is not
    // checked.
    EXPECT_EQ(down.front(), up.front());
    // The repeated kind must not list zombies twice: a, c and worker make three, not six.
    EXPECT_EQ(data->getZombiesOfKindsByLevel({141, 141}, true).size(), 3u);
    EXPECT_EQ(data->getZombiesByLevelDescending().front(), b);

    // The accessor returns a reference, so the test edits the list in place. With one entry the
    // random pick is certain.
    data->bossHuntKinds() = {560};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(data->pickBossHuntZombieKind(), 560);
    data->bossHuntKinds().clear();
    EXPECT_EQ(data->pickBossHuntZombieKind(), 0) << "an empty list picks nothing";

    GameState::getInstance()->bossRun = false;
    // Pieces exist only in a boss run; otherwise the answer is -1. For kind 2002 they are 5 to 8,
    // and each must come up within 200 picks.
    EXPECT_EQ(data->chooseSuperZombiePiece(), -1);
    GameState::getInstance()->bossRun = true;
    data->getMiscData()->superZombieKind = 2002;
    std::set<int> pieces;
    for (int i = 0; i < 200; ++i) pieces.insert(data->chooseSuperZombiePiece());
    EXPECT_EQ(pieces, (std::set<int>{5, 6, 7, 8}));
    GameState::getInstance()->bossRun = false;
    // Levels 24 and 25 lie on either side of a step where the loss for the same argument rises
    // from 1 to 2.
    GameState::getInstance()->currentLevel = 24;
    EXPECT_EQ(GameData::knockOutHealthLoss(1), 1);
    GameState::getInstance()->currentLevel = 25;
    EXPECT_EQ(GameData::knockOutHealthLoss(1), 2);
    EXPECT_EQ(GameData::knockOutHealthLoss(13), 0);
    // GameState is shared between tests, so the level goes back to 197, the value a new state
    // starts with.
    GameState::getInstance()->currentLevel = 197;
    // The kinds come in a fixed order that is not sorted by number, and the comparison depends on
    // it.
    EXPECT_EQ(GameData::zombieKindsForTheme(2), (std::vector<int>{300, 340, 320, 360, 380}));
    EXPECT_TRUE(data->getProductInfosForTheme(5).empty());
}

} // namespace
} // namespace gx::test
