/*
 * Checks the card records that are built from a zombie id: picture names, texts, area, stars, code
 * and tint. The fixture loads a small text table before each test and empties it afterwards,
 * because the table is shared through static calls. Keys missing from that table come back
 * unchanged, so an expected value is either a translated word or the key the record asked for.
 * Whole records are compared field by field through one helper, while loops over the kinds check
 * how the remaining values follow from a kind's place in its group of five.
 */
#include "engine/base/Types.h"
#include "game/core/shell/TextManager.h"
#include "game/catalogues/zombies/ZombieIds.h"
#include "game/catalogues/zombies/ZombieInfoForCards.h"
#include "support/DirectorTest.h"

#include <gtest/gtest.h>

#include <string>

namespace gx::test {
namespace {

class CardRecordTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        // Only the areas and the two texts for number 3 are given words. That lets the tests tell
        // a looked-up text, such as "Green", from a bare key, such as "TEXT_ZOMBIE_NAME_2".
        TextManager::setTexts({{"TEXT_WORLD_MAP_LEVEL_THEME_SWAMP", "Swamp"},
                               {"TEXT_WORLD_MAP_LEVEL_THEME_BEACH", "Beach"},
                               {"TEXT_WORLD_MAP_LEVEL_THEME_SNOW", "Snow"},
                               {"TEXT_WORLD_MAP_LEVEL_THEME_CITY", "City"},
                               {"TEXT_WORLD_MAP_LEVEL_THEME_LAGOON", "Lagoon"},
                               {"TEXT_ZOMBIE_NAME_3", "Green"},
                               {"TEXT_SUPER_ZOMBIE_NAME_DESC_3", "Green, five stars"}});
    }
    void TearDown() override {
        // The table outlives the fixture, so words left in it would change what later tests in the
        // same program read.
        TextManager::setTexts({});
        DirectorTest::TearDown();
    }
};

// One expected card. The area holds the translated word and not its key, since the fixture
// supplies all five area names.
struct CardRow {
    int id;
    const char* card;
    const char* title;
    const char* name;
    const char* description;
    const char* tasteOrSkill;
    const char* area;
    int stars;
    const char* code;
};

// The id asked for is separate from the row, so one expected row can serve many ids that fall back
// to it. The fatal assertion leaves only this helper, and the calling loop goes on with its next
// id.
void expectCard(const CardRow& row, int asked) {
    const auto card = ZombieInfoForCards::createWithZombieId(asked);
    ASSERT_NE(card, nullptr) << asked;
    // The record keeps the number it was asked for, even when everything else comes from the first
    // zombie.
    EXPECT_EQ(card->_zombieId, asked);
    EXPECT_EQ(card->_cardGraphics, row.card) << asked;
    EXPECT_EQ(card->_titleGraphics, row.title) << asked;
    EXPECT_EQ(card->_name, row.name) << asked;
    EXPECT_EQ(card->_description, row.description) << asked;
    EXPECT_EQ(card->_tasteOrSkill, row.tasteOrSkill) << asked;
    EXPECT_EQ(card->_environment, row.area) << asked;
    EXPECT_EQ(card->_minStars, 1);
    EXPECT_EQ(card->_stars, row.stars) << asked;
    EXPECT_EQ(card->_cardCode, row.code) << asked;
}

TEST_F(CardRecordTest, GroupsNameTheirPicturesAndTexts) {
    // One or two examples from each group show its naming pattern. Boss 680 is the tenth, so its
    // files end in 10 and its area is the second, Beach. Id 2003 takes its name from the ordinary
    // key for zombie 3 but has its own picture, title and description.
    const CardRow rows[] = {
        {121, "zombie_graphics_2.png", "zombie_title_2.png", "TEXT_ZOMBIE_NAME_2", "TEXT_ZOMBIE_CARD_2",
         "TEXT_ZOMBIE_CARD_ZOMBIE_TASTE_2", "Swamp", 3, "jhsi"},
        {680, "zombie_graphics_boss_10.png", "boss_title_10.png", "TEXT_BOSS_CARD_NAME_10", "TEXT_BOSS_CARD_10",
         "TEXT_BOSS_CARD_BOSS_SKILL_10", "Beach", 4, "olps"},
        {2003, "zombie_graphics_5star_3.png", "zombie_special_title_3.png", "Green", "Green, five stars",
         "TEXT_SUPER_ZOMBIE_CARD_SKILL_3", "Swamp", 4, "lods"},
        {880, "zombie_graphics_boss_20.png", "boss_title_20.png", "TEXT_BOSS_CARD_NAME_20", "TEXT_BOSS_CARD_20",
         "TEXT_BOSS_CARD_BOSS_SKILL_20", "City", 5, "olps"},
        {1080, "zombie_graphics_25.png", "zombie_title_25.png", "TEXT_ZOMBIE_NAME_25", "TEXT_ZOMBIE_CARD_25",
         "TEXT_ZOMBIE_CARD_ZOMBIE_TASTE_25", "Lagoon", 4, "rmmd"},
        {340, "zombie_graphics_13.png", "zombie_title_13.png", "TEXT_ZOMBIE_NAME_13", "TEXT_ZOMBIE_CARD_13",
         "TEXT_ZOMBIE_CARD_ZOMBIE_TASTE_13", "Snow", 2, "ojxg"},
    };
    for (const CardRow& row : rows) expectCard(row, row.id);
}

TEST_F(CardRecordTest, NumbersWithoutACardShowTheFirstZombie) {
    const CardRow first = {101,
                           "zombie_graphics_1.png",
                           "zombie_title_1.png",
                           "TEXT_ZOMBIE_NAME_1",
                           "TEXT_ZOMBIE_CARD_1",
                           "TEXT_ZOMBIE_CARD_ZOMBIE_TASTE_1",
                           "Swamp",
                           2,
                           "yhfr"};
    // Id 101 is the true owner of this card; the others are near misses such as 120 and 500, the
    // split bosses 701 and 881, and 3000 to 3004, which have a name elsewhere in the catalogue but
    // no card.
    for (int id : {101, 120, 140, 500, 0, 701, 881, 3000, 3001, 3002, 3003, 3004, -5}) expectCard(first, id);
}

TEST_F(CardRecordTest, StarsCodesAreasAndTintsOfEveryKind) {
    const int zombieStars[25] = {2, 3, 4, 2, 5, 3, 2, 2, 1, 4, 2, 3, 2, 1, 4, 2, 3, 2, 1, 4, 2, 3, 2, 1, 4};
    const char* const codes[25] = {"yhfr", "jhsi", "lods", "tgaw", "kmjh", "oksk", "mysu", "nhsq", "ikas",
                                   "mcuj", "imbf", "tdsh", "ojxg", "sjhd", "plsi", "rnvs", "plwe", "ajri",
                                   "vmrd", "olps", "kmap", "qlmo", "imxc", "allr", "rmmd"};
    const int bossStars[20] = {1, 3, 2, 2, 3, 3, 3, 3, 3, 4, 4, 3, 4, 4, 3, 3, 3, 4, 4, 5};
    const char* const areas[5] = {"Swamp", "Beach", "Snow", "City", "Lagoon"};
    const gx::Color3B tints[5] = {{194, 247, 255}, {255, 246, 224}, {190, 210, 255}, {240, 180, 200}, {205, 190, 255}};
    // The tint is compared channel by channel, so the test needs no equality operator on the
    // colour type.
    auto sameTint = [](const gx::Color3B& a, const gx::Color3B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    for (int n = 1; n <= 25; ++n) {
        const auto card = ZombieInfoForCards::createWithZombieId(ordinaryZombieIdForNumber(n));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->_stars, zombieStars[n - 1]) << n;
        EXPECT_EQ(card->_cardCode, codes[n - 1]) << n;
        // Integer division puts five kinds in each area: n = 5 gives 0, Swamp, and n = 6 gives 1,
        // Beach. The tint uses the same index.
        EXPECT_EQ(card->_environment, areas[(n - 1) / 5]) << n;
        EXPECT_TRUE(sameTint(card->_tintColor, tints[(n - 1) / 5])) << n;
    }
    const int bossIds[20] = {501, 521, 541, 560, 580, 600, 620, 640, 660, 680,
                             700, 720, 740, 760, 780, 800, 820, 840, 860, 880};
    for (int b = 1; b <= 20; ++b) {
        const auto card = ZombieInfoForCards::createWithZombieId(bossIds[b - 1]);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->_stars, bossStars[b - 1]) << b;
        // Every boss carries the same code, which is also the code of ordinary zombie 20, so a
        // code alone doesn't identify a kind.
        EXPECT_EQ(card->_cardCode, "olps");
        EXPECT_EQ(card->_environment, areas[(b - 1) / 5]) << b;
        EXPECT_TRUE(sameTint(card->_tintColor, tints[(b - 1) / 5])) << b;
        EXPECT_EQ(card->_name, "TEXT_BOSS_CARD_NAME_" + std::to_string(b));
    }
    // Ids 2001 to 2004 borrow the stars and code of ordinary zombies 1 to 4 and keep the first
    // area's tint. For example, 2003 has 4 stars and "lods", like zombie 3.
    for (int s = 1; s <= 4; ++s) {
        const auto card = ZombieInfoForCards::createWithZombieId(2000 + s);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->_stars, zombieStars[s - 1]);
        EXPECT_EQ(card->_cardCode, codes[s - 1]);
        EXPECT_TRUE(sameTint(card->_tintColor, tints[0]));
    }
}

TEST_F(CardRecordTest, ABlankRecordIsNotFilled) {
    // Creation without an id leaves the fields empty, and a later initWithZombieId fills the same
    // record. Id 160 is the fourth ordinary zombie, hence the 4 in the picture's name.
    const auto blank = ZombieInfoForCards::create();
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(blank->_cardGraphics.empty());
    EXPECT_TRUE(blank->_cardCode.empty());
    EXPECT_EQ(blank->_tintColor.r, 0);
    ASSERT_TRUE(blank->initWithZombieId(160));
    EXPECT_EQ(blank->_cardGraphics, "zombie_graphics_4.png");
    EXPECT_EQ(blank->_cardCode, "tgaw");
}

} // namespace
} // namespace gx::test
