// Every row of the zombie catalogue, kind by kind.

#include "game/core/shell/TextManager.h"
#include "game/catalogues/equipment/PickableItemsInfo.h"
#include "game/catalogues/zombies/ZombieIds.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace gx::test {
namespace {

// Ordinary ids by number, with number n at index n - 1. They can't be computed by one formula: the
// first three end in 1, later ones step by 20, and after 480 the ids jump to 1000. The loops below
// depend on this order.
const int kOrdinaryIds[25] = {101, 121, 141, 160, 180, 200, 220, 240,  260,  280,  300,  320, 340,
                              360, 380, 400, 420, 440, 460, 480, 1000, 1020, 1040, 1060, 1080};
// Boss ids by number, again at index b - 1, with the same uneven start before the steps of 20.
const int kBossIds[20] = {501, 521, 541, 560, 580, 600, 620, 640, 660, 680,
                          700, 720, 740, 760, 780, 800, 820, 840, 860, 880};

TEST(KindTablesTest, EnumerationValues) {
    EXPECT_EQ(ZombieIds::BOSS_6, 600);
    EXPECT_EQ(ZombieIds::BOSS_10, 680);
    EXPECT_EQ(ZombieIds::BOSS_13, 740);
    EXPECT_EQ(ZombieIds::BOSS_19, 860);
    // A split boss has the id just above its boss: 701 beside 700 for boss 11 and 881 beside 880
    // for boss 20. The split ids have no boss number of their own, as the last loop shows.
    EXPECT_EQ(ZombieIds::BOSS_11_SPLIT, 701);
    EXPECT_EQ(ZombieIds::BOSS_20_SPLIT, 881);
    for (int n = 1; n <= 25; ++n) {
        EXPECT_EQ(ordinaryZombieIdForNumber(n), kOrdinaryIds[n - 1]);
        EXPECT_EQ(ordinaryZombieNumber(kOrdinaryIds[n - 1]), n);
    }
    for (int b = 1; b <= 20; ++b) EXPECT_EQ(bossNumber(kBossIds[b - 1]), b);
    // Both functions answer 0 for an id outside their group, which is unambiguous because real
    // numbers start at 1. The ids 100, 120, 140 and 500 lie one below real ones and show that
    // there is no rounding to a neighbour.
    for (int other : {100, 120, 140, 500, 701, 881, 2001, 3000, 0, -1}) {
        EXPECT_EQ(ordinaryZombieNumber(other), 0) << other;
        EXPECT_EQ(bossNumber(other), 0) << other;
    }
}

TEST(KindTablesTest, UnlockLevelOfEveryKind) {
    const int ordinary[25] = {0,  4,  7,  12, 16, 18, 19, 22, 26, 30, 32, 36, 33,
                              40, 44, 46, 48, 52, 56, 60, 68, 70, 73, 77, 81};
    for (int n = 1; n <= 25; ++n) EXPECT_EQ(zombieUnlockLevel(kOrdinaryIds[n - 1]), ordinary[n - 1]) << n;
    // From boss 4 on, a boss unlocks with the ordinary zombie of the same number, so boss 4 gives
    // 12 and boss 20 gives 60. The first three are fixed at 10.
    for (int b = 1; b <= 20; ++b)
        EXPECT_EQ(zombieUnlockLevel(kBossIds[b - 1]), b <= 3 ? 10 : ordinary[b - 1]) << "boss " << b;
    for (int p = 3000; p <= 3004; ++p) EXPECT_EQ(zombieUnlockLevel(p), 10);
    // Ids without an unlock level answer 0, which is also the true level of zombie 1, so 0 doesn't
    // mean that the id is unknown.
    for (int none : {2001, 2002, 2003, 2004, 701, 881, 0, 3005, 1100}) EXPECT_EQ(zombieUnlockLevel(none), 0);
}

TEST(KindTablesTest, NameOfEveryKind) {
    // With no texts loaded, a lookup hands back its key, so the expectations below can name the
    // keys directly.
    TextManager::setTexts({});
    // Number 1 is left to the last loop of this test, where its name is also the answer for
    // unknown ids.
    for (int n = 2; n <= 25; ++n)
        EXPECT_EQ(zombieNameForId(kOrdinaryIds[n - 1]), "TEXT_ZOMBIE_NAME_" + std::to_string(n));
    for (int b = 1; b <= 20; ++b)
        EXPECT_EQ(zombieNameForId(kBossIds[b - 1]), "TEXT_BOSS_CARD_NAME_" + std::to_string(b));
    for (int s = 1; s <= 4; ++s) EXPECT_EQ(zombieNameForId(2000 + s), "TEXT_SUPER_ZOMBIE_NAME_" + std::to_string(s));
    // These five names are expected in words even with the text table empty, so they don't depend
    // on any loaded text.
    const char* const plutonium[5] = {"plutonium swamp", "plutonium beach", "plutonium snow", "plutonium city",
                                      "plutonium lagoon"};
    for (int p = 0; p < 5; ++p) EXPECT_EQ(zombieNameForId(3000 + p), plutonium[p]);
    for (int first : {101, 701, 881, 0, 5000}) EXPECT_EQ(zombieNameForId(first), "TEXT_ZOMBIE_NAME_1");
}

TEST(KindTablesTest, ProductRowOfEveryKind) {
    // The first three kinds are 12, 15 and 18. From number 4 on the kind is the number plus 16, so
    // 4 gives 20 and 25 gives 41.
    const int kinds[25] = {12, 15, 18, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                           30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41};
    // Read together with the row below, this gives each kind's stock range. The fourth of every
    // five has 1 to 3 and the fifth exactly 1. The third has 2 to 4 in the first two groups but 4
    // to 6 from number 13 on, so the range can't be worked out from the place alone.
    const int low[25] = {4, 4, 2, 1, 1, 4, 4, 2, 1, 1, 4, 4, 4, 1, 1, 4, 4, 4, 1, 1, 4, 4, 4, 1, 1};
    const int high[25] = {6, 6, 4, 3, 1, 6, 6, 4, 3, 1, 6, 6, 6, 3, 1, 6, 6, 6, 3, 1, 6, 6, 6, 3, 1};
    for (int n = 1; n <= 25; ++n) {
        const auto p = ZombieInfoForProducts::create(kOrdinaryIds[n - 1]);
        const std::string s = std::to_string(n);
        EXPECT_EQ(p->zombieId, kOrdinaryIds[n - 1]);
        EXPECT_EQ(p->gameplayKind, kinds[n - 1]) << n;
        EXPECT_EQ(p->stockLow, low[n - 1]) << n;
        EXPECT_EQ(p->stockHigh, high[n - 1]) << n;
        EXPECT_EQ(p->headImage, "zombie_head_" + s + ".png");
        EXPECT_EQ(p->headImageGrey, "zombie_head_" + s + "_grey.png");
        EXPECT_EQ(p->machineIcon, "zombie_icon_" + s + "_on_machine.png");
        EXPECT_EQ(p->machineIconGrey, "zombie_icon_" + s + "_on_machine_grey.png");
    }
    // Of the bosses tried here, 501 and 560 have rows of their own, with kinds 42 and 45. Ids
    // 2001, 2002 and 2004 reuse the ordinary kind and machine icon but have a special head and a
    // stock of exactly 1. The remaining ids, among them bosses 521 and 880, get the first zombie's
    // row.
    const struct {
        int id, kind, low, high;
        const char* head;
        const char* icon;
    } others[] = {
        {501, 42, 4, 6, "zombie_head_1.png", "zombie_icon_1_on_machine.png"},
        {560, 45, 1, 3, "zombie_head_4.png", "zombie_icon_4_on_machine.png"},
        {2001, 12, 1, 1, "zombie_head_special_1.png", "zombie_icon_1_on_machine.png"},
        {2002, 15, 1, 1, "zombie_head_special_2.png", "zombie_icon_2_on_machine.png"},
        {2004, 20, 1, 1, "zombie_head_special_4.png", "zombie_icon_4_on_machine.png"},
        {521, 12, 4, 6, "zombie_head_1.png", "zombie_icon_1_on_machine.png"},
        {880, 12, 4, 6, "zombie_head_1.png", "zombie_icon_1_on_machine.png"},
        {701, 12, 4, 6, "zombie_head_1.png", "zombie_icon_1_on_machine.png"},
        {3002, 12, 4, 6, "zombie_head_1.png", "zombie_icon_1_on_machine.png"},
        {0, 12, 4, 6, "zombie_head_1.png", "zombie_icon_1_on_machine.png"},
    };
    for (const auto& o : others) {
        const auto p = ZombieInfoForProducts::create(o.id);
        // The id asked for is kept even when the rest of the row is the first zombie's, so it
        // can't be used to tell whether a row was found.
        EXPECT_EQ(p->zombieId, o.id);
        EXPECT_EQ(p->gameplayKind, o.kind) << o.id;
        EXPECT_EQ(p->stockLow, o.low) << o.id;
        EXPECT_EQ(p->stockHigh, o.high) << o.id;
        EXPECT_EQ(p->headImage, o.head) << o.id;
        EXPECT_EQ(p->machineIcon, o.icon) << o.id;
    }
    // Only the coloured head is special for these ids; the grey one is the ordinary zombie's.
    EXPECT_EQ(ZombieInfoForProducts::create(2003)->headImageGrey, "zombie_head_3_grey.png");
}

// One row of the gameplay table: the identity, pictures, laugh and flags of
// a kind (the boss times are checked apart).
struct GameplayRow {
    int kind;
    int zombieId;
    // The picture is stored without its ending, because the white variant's name is usually formed
    // by adding to the same stem. It is a bare pointer, so the text behind it has to outlive the
    // row.
    const char* picture;
    const char* laugh;
    bool countsAsCatch, skillAllowed, armorAllowed, hasIdleActions, isSmall, isBig, isBoss;
};

const char* const kYellow = "vo_zombie_laugh_yellow_01.aifc";
const char* const kBlue = "vo_zombie_laugh_blue_01.aifc";
const char* const kGreen = "vo_zombie_laugh_green_01.aifc";
const char* const kPink = "vo_zombie_laugh_pink_01.aifc";
const char* const kWhite = "vo_zombie_laugh_white_01.aifc";

TEST(KindTablesTest, GameplayRowOfEveryKind) {
    // Kind 1 may come out in either of two variants, so a fixed seed makes the run repeatable.
    std::srand(7);
    // These rows don't follow a pattern and are written out. Kinds 0, 11, 19, 73 and -3 get the
    // values of kind 12 but keep their own number. Kinds 1, 2, 3 and 8 show another picture, and 3
    // and 8 have no idle actions.
    std::vector<GameplayRow> rows = {
        {1, 101, "zombie_end_screen_1_1", kYellow, true, true, true, true, false, false, false},
        {2, 101, "zombie_end_screen_1_1", kYellow, true, true, true, true, false, false, false},
        {3, 101, "zombie_end_screen_1_1", kYellow, true, true, true, false, false, false, false},
        {8, 101, "zombie_end_screen_1_1", kYellow, true, true, true, false, false, false, false},
        {0, 101, "zombie_end_screen_1_2", kYellow, true, true, true, true, false, false, false},
        {11, 101, "zombie_end_screen_1_2", kYellow, true, true, true, true, false, false, false},
        {19, 101, "zombie_end_screen_1_2", kYellow, true, true, true, true, false, false, false},
        {73, 101, "zombie_end_screen_1_2", kYellow, true, true, true, true, false, false, false},
        {-3, 101, "zombie_end_screen_1_2", kYellow, true, true, true, true, false, false, false},
        {12, 101, "zombie_end_screen_1_2", kYellow, true, true, true, true, false, false, false},
        {15, 121, "zombie_end_screen_2_2", kBlue, true, true, true, true, false, false, false},
        {18, 141, "zombie_end_screen_3_2", kGreen, true, true, true, true, false, false, false},
        {20, 160, "zombie_end_screen_4", kPink, true, false, false, true, true, false, false},
        {21, 180, "zombie_end_screen_5", kWhite, true, false, false, true, false, true, false},
        {62, 101, "zombie_special_end_screen_1", kYellow, true, true, true, true, false, false, false},
        {63, 121, "zombie_special_end_screen_2", kBlue, true, true, true, true, false, false, false},
        {64, 141, "zombie_special_end_screen_3", kGreen, true, true, true, true, false, false, false},
        {65, 160, "zombie_special_end_screen_4", kPink, true, true, true, true, true, false, false},
        {71, 701, "zombie_end_screen_1_2", kYellow, false, true, true, true, false, false, true},
        {72, 881, "zombie_end_screen_18", kGreen, false, true, true, true, false, false, true},
    };
    const char* const laughs[5] = {kYellow, kBlue, kGreen, kPink, kWhite};
    // The rows keep c_str() pointers into these strings. A fixed static array never moves its
    // elements, whereas a growing vector of short strings could leave those pointers dangling.
    static std::string pictures[26];
    for (int n = 6; n <= 25; ++n) {
        pictures[n] = "zombie_end_screen_" + std::to_string(n);
        // The place within a group of five, from 0 to 4, decides the laugh and the build: 3 is
        // small, 4 is big, and neither has a skill or armour. Number 9, for instance, has place 3
        // and kind 25.
        const int place = (n - 1) % 5;
        const int kind = n + 16;
        // Two kinds break the rule for places 0 to 2: kind 23, number 7, has no skill, and kind
        // 33, number 17, has no armour.
        rows.push_back({kind, kOrdinaryIds[n - 1], pictures[n].c_str(), laughs[place], true, place < 3 && kind != 23,
                        place < 3 && kind != 33, true, place == 3, place == 4, false});
    }
    static std::string bossPictures[21];
    for (int b = 1; b <= 20; ++b) {
        // The first three bosses share the second picture of the matching ordinary zombie, whose
        // name has an extra "_2". The others are named by number alone.
        bossPictures[b] = b == 1   ? "zombie_end_screen_1_2"
                          : b == 2 ? "zombie_end_screen_2_2"
                          : b == 3 ? "zombie_end_screen_3_2"
                                   : "zombie_end_screen_" + std::to_string(b);
        // Boss kinds follow the last ordinary kind, from 42 for boss 1 to 61 for boss 20. Kind 45,
        // boss 4, is the only one here without skill and armour. The laugh repeats every five
        // bosses as it does for ordinary zombies, but no boss counts as small or big.
        const int kind = 41 + b;
        rows.push_back({kind, kBossIds[b - 1], bossPictures[b].c_str(), laughs[(b - 1) % 5], true, kind != 45,
                        kind != 45, true, false, false, true});
    }
    for (int p = 0; p < 5; ++p)
        rows.push_back({66 + p, 3000 + p, "empty", kWhite, true, false, false, true, false, false, false});
    for (const GameplayRow& row : rows) {
        const auto r = ZombieInfoForGameplay::create(row.kind);
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        EXPECT_EQ(r->kind, row.kind);
        EXPECT_EQ(r->zombieId, row.zombieId);
        EXPECT_EQ(r->endScreenImage, std::string(row.picture) + ".png");
        // Kinds 62 to 65 have a special coloured picture but use the ordinary zombie's white one,
        // so adding "_white" to their own name would expect the wrong file.
        if (row.kind >= 62 && row.kind <= 65) {
            const char* const white[4] = {"zombie_end_screen_1_2_white.png", "zombie_end_screen_2_2_white.png",
                                          "zombie_end_screen_3_2_white.png", "zombie_end_screen_4_white.png"};
            EXPECT_EQ(r->endScreenWhiteImage, white[row.kind - 62]);
        } else if (row.kind >= 66 && row.kind <= 70) {
            // The empty picture serves as its own white variant, without the "_white" ending.
            EXPECT_EQ(r->endScreenWhiteImage, "empty.png");
        } else {
            EXPECT_EQ(r->endScreenWhiteImage, std::string(row.picture) + "_white.png");
        }
        EXPECT_EQ(r->laughSound, row.laugh);
        EXPECT_EQ(r->countsAsCatch, row.countsAsCatch);
        EXPECT_EQ(r->skillAllowed, row.skillAllowed);
        EXPECT_EQ(r->armorAllowed, row.armorAllowed);
        EXPECT_EQ(r->hasIdleActions, row.hasIdleActions);
        EXPECT_EQ(r->isSmallZombie, row.isSmall);
        EXPECT_EQ(r->isBigZombie, row.isBig);
        EXPECT_EQ(r->isBoss, row.isBoss);
        // Only kind 1 may have variant 2; for every other row the variant has to be 1.
        EXPECT_TRUE(r->variant == 1 || (row.kind == 1 && r->variant == 2));
    }
}

TEST(KindTablesTest, BossTimesRangesAndFighting) {
    const struct {
        int kind;
        // In order: skill time, skill rest, cooldown, recovery time and interval, matching the
        // five checks in the loop.
        float times[5];
        bool fightsBack;
        float sight;
    } rows[] = {
        {42, {2, 6, 1.5f, 5, 3}, true, 800},     {43, {10, 8, 1.5f, 5, 3}, true, 800},
        {44, {3, 6, 1.5f, 5, 3}, true, 800},     {45, {3, 8, 1.5f, 5, 3}, false, 600},
        {46, {2, 8, 1.5f, 5, 3}, true, 600},     {47, {0, 10, 0, 5, 3}, true, 600},
        {48, {0, 6, 0, 5, 3}, false, 600},       {49, {1, 6, 0.5f, 5, 3}, true, 600},
        {50, {1.5f, 8, 0.5f, 5, 2}, true, 600},  {51, {2, 8, 2, 5, 3}, true, 600},
        {52, {0, 8, 0, 5, 3}, true, 600},        {53, {5, 10, 2, 5, 3}, false, 600},
        {54, {1, 5, 2, 5, 3}, true, 600},        {55, {2, 10, 2, 5, 3}, true, 600},
        {56, {1, 10, 2, 5, 3}, true, 600},       {57, {1, 5, 0.1f, 5, 3}, true, 600},
        {58, {1, 8, 0.1f, 5, 3}, true, 600},     {59, {1, 1, 0.1f, 5, 3}, true, 600},
        {60, {1, 0.5f, 0.1f, 5, 3}, false, 600}, {61, {1, 10, 0.1f, 5, 3}, true, 600},
        {71, {2, 6, 1.5f, 5, 3}, true, 800},     {72, {0.9f, 3, 0.1f, 5, 3}, true, 600},
    };
    for (const auto& row : rows) {
        // The three traits passed in are the special skill, the evade behaviour and the armour
        // type. Their different values, 2, 1 and 3, would expose a mix-up in their order.
        const auto r = ZombieInfoForGameplay::createWithTraits(row.kind, 2, 1, 3);
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        EXPECT_FLOAT_EQ(r->bossSkillTime, row.times[0]);
        EXPECT_FLOAT_EQ(r->bossSkillRest, row.times[1]);
        EXPECT_FLOAT_EQ(r->bossCooldown, row.times[2]);
        EXPECT_FLOAT_EQ(r->bossRecoveryTime, row.times[3]);
        EXPECT_FLOAT_EQ(r->bossInterval, row.times[4]);
        EXPECT_EQ(r->fightsBack, row.fightsBack);
        // The sight range is the same ahead and behind: 800 for kinds 42 to 44 and for the split
        // kind 71, and 600 for the other kinds listed.
        EXPECT_EQ(r->sightRange, row.sight);
        EXPECT_EQ(r->sightRangeBehind, row.sight);
        // Kinds 48 and 53 fix their skill at 8 whatever the caller passes, while evade behaviour
        // and armour type are still taken from the arguments.
        EXPECT_EQ(r->specialSkill, row.kind == 48 || row.kind == 53 ? 8 : 2);
        EXPECT_EQ(r->evadeBehaviour, 1);
        EXPECT_EQ(r->armorType, 3);
    }
}

TEST(KindTablesTest, ZombieIdsMapToGameplayKinds) {
    for (int n = 1; n <= 25; ++n) {
        // Only the first three kinds are exceptions; 4 and 5 already fit the number plus 16,
        // giving 20 and 21.
        const int expected = n == 1 ? 12 : n == 2 ? 15 : n == 3 ? 18 : n == 4 ? 20 : n == 5 ? 21 : n + 16;
        const auto r = ZombieInfoForGameplay::createWithZombieId(kOrdinaryIds[n - 1]);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->kind, expected) << n;
        EXPECT_EQ(r->zombieId, kOrdinaryIds[n - 1]);
    }
    for (int b = 1; b <= 20; ++b) {
        const auto r = ZombieInfoForGameplay::createWithZombieId(kBossIds[b - 1]);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->kind, 41 + b);
    }
    // The lookup is uneven for the split bosses: id 701 gives kind 71, but kind 72 is reached by
    // passing 72 itself, and id 881 finds nothing. Id 0 yields a record of kind 0.
    const std::pair<int, int> special[] = {{701, 71}, {2001, 62}, {2004, 65}, {0, 0}, {72, 72}};
    for (const auto& s : special) EXPECT_EQ(ZombieInfoForGameplay::createWithZombieId(s.first)->kind, s.second);
    // Unknown ids give a null pointer here, unlike the product table, which falls back to the
    // first zombie. Callers have to test the result, even for 3000 and 3004, whose kinds do exist,
    // and for plain kind numbers such as 1 and 12.
    for (int none : {3000, 3004, 881, 100, 1, 12, 5000})
        EXPECT_EQ(ZombieInfoForGameplay::createWithZombieId(none), nullptr);
}

TEST(KindTablesTest, ArmourPointsAndSpawnShares) {
    // Points by armour type, the index being the type. Type 11 is the strongest with 20, while
    // type 12 gives 0 like type 0 and the out-of-range -1.
    const int points[13] = {0, 4, 8, 6, 10, 8, 12, 6, 10, 8, 12, 20, 0};
    for (int t = 0; t <= 12; ++t) EXPECT_EQ(armorHitPoints(t), points[t]) << t;
    EXPECT_EQ(armorHitPoints(-1), 0);
    for (int n = 1; n <= 25; ++n) {
        const int place = (n - 1) % 5;
        // The first three places of each group have ten times the share of the last two. One group
        // adds up to 3 * 0.25 + 2 * 0.025 = 0.8, so the shares are not fractions of a whole.
        EXPECT_FLOAT_EQ(zombieSpawnShare(kOrdinaryIds[n - 1]), place < 3 ? 0.25f : 0.025f) << n;
    }
    for (int none : {501, 2001, 3000, 0}) EXPECT_EQ(zombieSpawnShare(none), 0.0f);
}

// The pictures every kind shows on the end screen are frames of the
// generated resources (a missing one shows a placeholder square).
TEST(KindTablesTest, EndScreenPicturesOfEveryKindAreResources) {
    // The test needs this environment variable to point at the built resources. Without it the
    // test fails instead of being skipped.
    const char* resources = std::getenv("GX_RESOURCES");
    ASSERT_NE(resources, nullptr);
    std::ifstream index(std::string(resources) + "/.index/frames.txt");
    ASSERT_TRUE(index.good());
    std::set<std::string> frames;
    for (std::string line; std::getline(index, line);)
        if (line.rfind("frame\t", 0) == 0) frames.insert(line.substr(6));
    // An index without any frame lines stops the test here, before the loop could report each kind
    // as missing.
    ASSERT_FALSE(frames.empty());
    std::srand(7);
    // The range has no gaps, so it also takes in numbers such as 4 and 13 that the row test leaves
    // out. Whatever pictures they receive must exist as well.
    for (int kind = 1; kind <= 72; ++kind) {
        const auto r = ZombieInfoForGameplay::create(kind);
        ASSERT_NE(r, nullptr) << kind;
        // A set holds a name at most once, so the count is 1 when the frame exists and 0 when it
        // doesn't.
        EXPECT_EQ(frames.count(r->endScreenImage), 1u) << "kind " << kind << ": " << r->endScreenImage;
        EXPECT_EQ(frames.count(r->endScreenWhiteImage), 1u) << "kind " << kind << ": " << r->endScreenWhiteImage;
    }
    // The net a net shot leaves behind.
    EXPECT_EQ(frames.count(PickableItemsInfo::createNet()->imageName), 1u);
    EXPECT_EQ(PickableItemsInfo::createNet()->kind, 7);
}

} // namespace
} // namespace gx::test
