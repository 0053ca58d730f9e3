// The hollows under the pits of the swamp, the beach, the lagoon and the
// snow: each hole's hiding zombie shows its head inside the hollow of its
// theme, not through plain earth.

#include "game/level/themes/ThemeLevelFixture.h"

#include "game/world/objects/SpawnPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class HidingHollowTest : public ThemeLevelFixture {};

struct Case {
    int level;
    int theme;
    const char* hollow;
    const char* pitPrefix;
};

// Levels with one-hole pits and pits of two to four holes, in each theme
// whose pits have hollows.
const std::vector<Case>& pitLevels() {
    static const std::vector<Case> cases = {
        {2, 0, "swamp_game_hiding_hollow.png", "swamp_game_swamp_"},
        {10, 0, "swamp_game_hiding_hollow.png", "swamp_game_swamp_"},
        {29, 1, "beach_game_hiding_hollow.png", "beach_game_swamp_"},
        {40, 1, "beach_game_hiding_hollow.png", "beach_game_swamp_"},
        {66, 4, "lagoon_game_hiding_hollow.png", "lagoon_game_swamp_"},
        {75, 4, "lagoon_game_hiding_hollow.png", "lagoon_game_swamp_"},
        {88, 4, "lagoon_game_hiding_hollow.png", "lagoon_game_swamp_"},
        {93, 2, "snow_game_hiding_hollow.png", "snow_game_swamp_"},
        {100, 2, "snow_game_hiding_hollow.png", "snow_game_swamp_"},
        {118, 2, "snow_game_hiding_hollow.png", "snow_game_swamp_"},
    };
    return cases;
}

// A zombie hiding in a pit shows as its head swinging 60 points under its
// hole. Each hole of each pit in a level of these themes has its theme's
// hollow round that head: the hollow's frame is 72 x 92 points and its
// chamber's dark inside (radius 29) has its middle 36 points over the
// frame's foot and across its middle; the head reaches 22 points from its
// middle as it swings, so that middle lies within 7 points of the
// chamber's. The burrow's top stays under the hole (no dark shows over the
// ground), and the hollow lies under the pit's picture, which hides that
// top.
TEST_F(HidingHollowTest, EachHidingZombiesHeadShowsInsideTheHollowUnderItsHole) {
    for (const Case& c : pitLevels()) {
        SCOPED_TRACE(c.level);
        std::srand(static_cast<unsigned>(c.level));
        auto level = buildCatalogueLevel(c.level);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->getTheme(), c.theme);
        ASSERT_FALSE(level->_spawnPoints.empty()) << "no pit";
        Node* objects = level->_levelObjectsNode.get();
        const std::vector<Sprite*> hollows = spritesOf(objects, c.hollow);
        ASSERT_FALSE(hollows.empty()) << "no hollow";
        // The pits' pictures in the same node.
        int lowestPit = 1 << 30;
        for (int n = 1; n <= 4; ++n)
            for (Sprite* pit : spritesOf(objects, std::string(c.pitPrefix) + std::to_string(n) + ".png"))
                lowestPit = std::min(lowestPit, pit->getLocalZOrder());
        ASSERT_LT(lowestPit, 1 << 30) << "no pit picture";
        for (const auto& hole : level->_spawnPoints) {
            ASSERT_NE(hole->iconHolder, nullptr);
            const Vec2 icon = hole->iconHolder->getPosition();
            EXPECT_NEAR(icon.y, hole->spawnPosition.y - 60, 0.01f) << "the head swings under its hole";
            const Sprite* round = nullptr;
            for (Sprite* hollow : hollows) {
                const Rect box = hollow->getBoundingBox();
                const Vec2 chamber(box.getMinX() + 36, box.getMinY() + 36);
                if (icon.distance(chamber) + 22 <= 29) round = hollow;
            }
            ASSERT_NE(round, nullptr) << "no hollow round the head at (" << icon.x << ", " << icon.y << ")";
            EXPECT_NEAR(round->getBoundingBox().size.width, 72, 0.5f);
            EXPECT_NEAR(round->getBoundingBox().size.height, 92, 0.5f);
            EXPECT_LE(round->getBoundingBox().getMaxY(), hole->spawnPosition.y) << "the burrow shows over the ground";
            EXPECT_LT(round->getLocalZOrder(), lowestPit) << "the hollow over the pit's picture";
            // It shows only while the hiding head's icon does: an empty
            // chamber is a black hole in the earth.
            ASSERT_NE(hole->icon, nullptr);
            hole->icon->setScale(0);
            hole->update(0);
            EXPECT_FALSE(round->isVisible()) << "the hollow of an empty hole shows";
            hole->activate();
            hole->update(0);
            EXPECT_TRUE(round->isVisible()) << "the hollow of a hiding head is hidden";
        }
        dropLevel();
    }
}

// A burrow is dug down from its pit: the 24 points wide top of its tunnel
// opens into the pit's floor, so the pit's picture spans it with room for the
// pit's walls and the heaps at its lips (15 points in from either side),
// reaches down below the tunnel's top and lies over it. A burrow beside its
// pit rises to plain ground.
TEST_F(HidingHollowTest, EachBurrowOpensIntoThePitsFloor) {
    for (const Case& c : pitLevels()) {
        SCOPED_TRACE(c.level);
        std::srand(static_cast<unsigned>(c.level));
        auto level = buildCatalogueLevel(c.level);
        ASSERT_NE(level, nullptr);
        Node* objects = level->_levelObjectsNode.get();
        std::vector<Sprite*> pits;
        for (int n = 1; n <= 4; ++n)
            for (Sprite* pit : spritesOf(objects, std::string(c.pitPrefix) + std::to_string(n) + ".png"))
                pits.push_back(pit);
        ASSERT_FALSE(pits.empty()) << "no pit picture";
        for (const auto& hole : level->_spawnPoints) {
            ASSERT_NE(hole->hollow, nullptr);
            const Rect burrow = hole->hollow->getBoundingBox();
            const float x = hole->spawnPosition.x, top = burrow.getMaxY();
            const Sprite* opening = nullptr;
            for (Sprite* pit : pits) {
                const Rect box = pit->getBoundingBox();
                if (x - 12 >= box.getMinX() + 15 && x + 12 <= box.getMaxX() - 15 && box.getMinY() < top &&
                    box.getMaxY() > top)
                    opening = pit;
            }
            ASSERT_NE(opening, nullptr) << "the burrow at x " << x << " rises beside its pit";
            EXPECT_GT(opening->getLocalZOrder(), hole->hollow->getLocalZOrder()) << "the burrow drawn over the pit";
        }
        dropLevel();
    }
}

} // namespace
} // namespace gx::test
