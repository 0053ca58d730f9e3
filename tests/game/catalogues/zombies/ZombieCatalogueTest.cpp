/*
 * Pins what the zombie catalogue answers for given ids: the unlock level, the display name, and a
 * product record with its gameplay kind, stock range and image names. The expected values are
 * plain literals, so a changed id rule shows up here as a mismatch. The name test fills the
 * program-wide text table and empties it at its end, because the table would otherwise carry over
 * into later tests.
 */
#include "game/core/shell/TextManager.h"
#include "game/catalogues/zombies/ZombieIds.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

TEST(ZombieCatalogueTest, UnlockLevels) {
    const std::pair<int, int> cases[] = {{101, 0},  {2001, 0},  {3002, 10}, {120, 0},  {340, 33}, {320, 36},
                                         {740, 33}, {1080, 81}, {501, 10},  {560, 12}, {880, 60}, {701, 0}};
    for (const auto& c : cases) EXPECT_EQ(zombieUnlockLevel(c.first), c.second) << c.first;
}

TEST(ZombieCatalogueTest, Names) {
    // Two keys get a text. A name whose key has none comes back as the key itself, as 1080 and 580
    // show.
    TextManager::setTexts({{"TEXT_ZOMBIE_NAME_1", "Yellow"}, {"TEXT_SUPER_ZOMBIE_NAME_3", "Super green"}});
    EXPECT_EQ(zombieNameForId(701), "Yellow");
    // Id 0 resolves to the first name, the same as 701, and not to an empty text.
    EXPECT_EQ(zombieNameForId(0), "Yellow");
    EXPECT_EQ(zombieNameForId(3004), "plutonium lagoon");
    EXPECT_EQ(zombieNameForId(2003), "Super green");
    EXPECT_EQ(zombieNameForId(1080), "TEXT_ZOMBIE_NAME_25");
    EXPECT_EQ(zombieNameForId(580), "TEXT_BOSS_CARD_NAME_5");
    TextManager::setTexts({});
}

TEST(ZombieCatalogueTest, ProductRecords) {
    const auto boss = ZombieInfoForProducts::create(541);
    EXPECT_EQ(boss->zombieId, 541);
    EXPECT_EQ(boss->gameplayKind, 12);
    EXPECT_EQ(boss->stockLow, 4);
    EXPECT_EQ(boss->headImage, "zombie_head_1.png");
    const auto super3 = ZombieInfoForProducts::create(2003);
    EXPECT_EQ(super3->gameplayKind, 18);
    EXPECT_EQ(super3->stockHigh, 1);
    EXPECT_EQ(super3->headImage, "zombie_head_special_3.png");
    // The grey head drops the "special" part of the coloured head's name, so neither file name
    // follows from the other by a suffix.
    EXPECT_EQ(super3->headImageGrey, "zombie_head_3_grey.png");
    const struct {
        int id, kind, low, high;
    } rows[] = {{141, 18, 2, 4}, {240, 24, 2, 4}, {340, 29, 4, 6}, {320, 28, 4, 6},
                {360, 30, 1, 3}, {480, 36, 1, 1}, {560, 45, 1, 3}, {1060, 40, 1, 3}};
    for (const auto& r : rows) {
        const auto p = ZombieInfoForProducts::create(r.id);
        EXPECT_EQ(p->gameplayKind, r.kind) << r.id;
        EXPECT_EQ(p->stockLow, r.low) << r.id;
        EXPECT_EQ(p->stockHigh, r.high) << r.id;
    }
    EXPECT_EQ(ZombieInfoForProducts::create(1080)->machineIconGrey, "zombie_icon_25_on_machine_grey.png");
}

} // namespace
} // namespace gx::test
