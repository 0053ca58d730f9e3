/*
 * Checks the per-zombie gameplay records and the tables behind them: which entries a kind or id
 * fills in, and how many zombies a line-up row may yield. Fixed results are compared exactly;
 * random ones are drawn repeatedly and held within bounds. Spawn counts depend on id, n, a mode
 * and an accessory bonus, where modes 1, 2 and 6 give fixed points of a row's range. The fixture
 * gives each test its own temporary folder, since one of them changes GameData.
 */
#include "engine/files/FileUtils.h"
#include "game/data/save/GameData.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace gx::test {
namespace {

class GameplayRecordTest : public ::testing::Test {
protected:
    // The writable path is set before a test first asks for GameData, so its files land in the
    // temporary folder.
    void SetUp() override {
        _folder = makeTempDir("gameplay");
        gx::FileUtils::getInstance()->setWritablePath(_folder);
    }
    void TearDown() override {
        // The singleton goes before its folder does, and the next test then builds a new one
        // instead of inheriting this test's accessories.
        GameData::destroyInstance();
        removeTree(_folder);
    }
    std::string _folder;
};

TEST_F(GameplayRecordTest, KindsFillTheirEntries) {
    const auto z = ZombieInfoForGameplay::create(12);
    EXPECT_EQ(z->zombieId, 101);
    EXPECT_EQ(z->variant, 1);
    EXPECT_EQ(z->endScreenImage, "zombie_end_screen_1_2.png");
    EXPECT_EQ(z->laughSound, "vo_zombie_laugh_yellow_01.aifc");
    EXPECT_EQ(z->sightRange, 600.0f);
    int twos = 0;
    // Kind 1 draws its variant at random while its end screen image stays fixed. The bounds of 50
    // and 150 around 100 of 200 let chance vary but catch a variant that is hardly ever, or nearly
    // always, 2.
    for (int i = 0; i < 200; ++i) {
        const auto one = ZombieInfoForGameplay::create(1);
        twos += one->variant == 2;
        EXPECT_EQ(one->endScreenImage, "zombie_end_screen_1_1.png");
    }
    EXPECT_GT(twos, 50);
    EXPECT_LT(twos, 150);
    // An id without an entry gives a null pointer, so callers have to check. 881 is one of these,
    // although asking for 72 yields a record whose own zombieId is 881.
    EXPECT_EQ(ZombieInfoForGameplay::createWithZombieId(3001), nullptr);
    EXPECT_EQ(ZombieInfoForGameplay::createWithZombieId(881), nullptr);
    const auto split = ZombieInfoForGameplay::createWithZombieId(72);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->zombieId, 881);
    EXPECT_FALSE(split->countsAsCatch);
    EXPECT_EQ(ZombieInfoForGameplay::createWithTraits(48, 2, 0, 0)->specialSkill, 8);
    auto boss = ZombieInfoForGameplay::create(61);
    // Initialising an existing record again as another kind must leave it a non-boss, with the two
    // boss timings at the values checked here.
    boss->initWithKind(12, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(boss->bossCooldown, 0.1f);
    EXPECT_EQ(boss->bossRecoveryTime, 5.0f);
    EXPECT_FALSE(boss->isBoss);
    const auto small = ZombieInfoForGameplay::createWithZombieId(460);
    EXPECT_TRUE(small->isSmallZombie);
    EXPECT_FALSE(small->armorAllowed);
    EXPECT_TRUE(ZombieInfoForGameplay::createWithZombieId(1080)->isBigZombie);
    EXPECT_EQ(ZombieInfoForGameplay::createWithZombieId(320)->laughSound, "vo_zombie_laugh_blue_01.aifc");
    EXPECT_EQ(ZombieInfoForGameplay::createWithZombieId(2004)->kind, 65);
    EXPECT_EQ(armorHitPoints(11), 20);
    // An armour id outside the table has no hit points instead of being an error.
    EXPECT_EQ(armorHitPoints(12), 0);
    EXPECT_EQ(zombieSpawnShare(160), 0.025f);
    EXPECT_EQ(zombieSpawnShare(501), 0.0f);
}

TEST_F(GameplayRecordTest, SpawnCounts) {
    EXPECT_EQ(zombieSpawnCount(101, 1, 1, 0), 2);
    EXPECT_EQ(zombieSpawnCount(101, 1, 2, 0), 5);
    // Mode 6 takes the middle with integer division: 2 + (5 - 2) / 2 = 3.
    EXPECT_EQ(zombieSpawnCount(101, 1, 6, 0), 3);
    EXPECT_EQ(zombieSpawnCount(141, 3, 2, 0), 2);
    EXPECT_EQ(zombieSpawnCount(141, 4, 2, 0), 2);
    // The bonus the line-ups pass is the owned accessories' one.
    auto data = GameData::getInstance();
    data->setAccessoryOwned(5, true); // one extra zombie
    const int bonus = data->getAccessoryZombieBonus();
    EXPECT_EQ(bonus, 1);
    EXPECT_EQ(zombieSpawnCount(141, 3, 2, bonus), 2) << "n = 3 ignores the bonus";
    EXPECT_EQ(zombieSpawnCount(141, 4, 2, bonus), 3);
    // The line-up entry point must pass the bonus through and agree with the direct call above.
    EXPECT_EQ(ZombieInfoForGameplay::lineUpCountForKind(141, 4, 2, bonus), 3);
    // Mode 0 is random, so a single call would prove little; 100 draws must all stay at 0 or 1.
    for (int i = 0; i < 100; ++i) {
        const int v = zombieSpawnCount(180, 2, 0, 0);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 1);
    }
}

TEST_F(GameplayRecordTest, SpawnRangesOfEveryRow) {
    // Mode 1 gives the least, mode 2 the most of a row; n = 0 stands for
    // "any other n".
    const struct {
        // The least and the most a row yields, then the most with a bonus of 1. The bonus never
        // raises lo, and raises hi just in some rows: 101 with n = 3 goes from 3 to 4, with n = 1
        // it stays at 5.
        int id, n, lo, hi, hiWithBonus;
    } rows[] = {
        {101, 1, 2, 5, 5},  {101, 2, 1, 3, 3},  {101, 3, 0, 3, 4},  {200, 4, 0, 3, 4},  {300, 1, 2, 5, 5},
        {400, 2, 1, 3, 3},  {1000, 5, 0, 4, 4}, {121, 1, 0, 3, 4},  {220, 2, 2, 3, 3},  {121, 3, 0, 3, 4},
        {340, 1, 0, 4, 4},  {420, 2, 2, 3, 3},  {1020, 4, 0, 4, 4}, {141, 1, 0, 2, 3},  {240, 2, 0, 2, 3},
        {141, 3, 0, 2, 2},  {240, 5, 0, 2, 3},  {320, 1, 0, 3, 3},  {440, 4, 0, 3, 3},  {1040, 2, 0, 3, 3},
        {160, 1, 0, 1, 1},  {1060, 3, 0, 1, 1}, {180, 2, 0, 1, 1},  {1080, 5, 0, 1, 1}, {501, 1, 1, 2, 2},
        {2001, 3, 1, 2, 2}, {0, 2, 1, 2, 2},
    };
    for (bool bonus : {false, true}) {
        const int extra = bonus ? 1 : 0;
        for (const auto& r : rows) {
            // Names the row in a failure message; the loop would otherwise report the same source
            // line for all of them.
            SCOPED_TRACE(std::to_string(r.id) + " n " + std::to_string(r.n) + (bonus ? " bonus" : ""));
            EXPECT_EQ(zombieSpawnCount(r.id, r.n, 1, extra), r.lo);
            EXPECT_EQ(zombieSpawnCount(r.id, r.n, 2, extra), bonus ? r.hiWithBonus : r.hi);
            const int hi = bonus ? r.hiWithBonus : r.hi;
            // For 101 with n = 3 this is 0 + 3 / 2 = 1 without the bonus and 0 + 4 / 2 = 2 with
            // it.
            EXPECT_EQ(zombieSpawnCount(r.id, r.n, 6, extra), r.lo + (hi - r.lo) / 2);
            for (int mode : {0, 3, 4, 5}) {
                const int v = zombieSpawnCount(r.id, r.n, mode, extra);
                // The lower bound is 0 and not lo, because a random mode may stop at zero even in
                // a row whose range starts at 2.
                EXPECT_GE(v, 0);
                EXPECT_LE(v, hi);
            }
        }
    }
}

TEST_F(GameplayRecordTest, BigZombiesOftenSpawnNone) {
    std::srand(11);
    int zeros = 0;
    for (int i = 0; i < 400; ++i) zeros += zombieSpawnCount(180, 2, 0, 0) == 0;
    // Half the draws stop at the zero chance; half of the rest draw 0 from 0..1.
    EXPECT_GT(zeros, 240);
    // Three quarters of 400 draws is 300. The bounds leave 60 on either side, about seven standard
    // deviations, so chance alone practically never fails the test.
    EXPECT_LT(zeros, 360);
}

} // namespace
} // namespace gx::test
