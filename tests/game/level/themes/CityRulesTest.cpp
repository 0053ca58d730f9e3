// The city's small rules: a zombie entering the flag-clearing area loses its
// flag (nothing else does), and breakable branches placed on a city roof
// show their own pictures although the city does not load the snow's sheet.

#include "game/level/themes/ThemeLevelFixture.h"

#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/SceneryItem.h"
#include "game/level/themes/Catch_city.h"
#include "game/world/zombies/Zombie.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace gx::test {
namespace {

class CityRulesTest : public ThemeLevelFixture {
protected:
    std::shared_ptr<Catch_city> stagedCity() {
        stageWide(3, -1000, 1000);
        return std::dynamic_pointer_cast<Catch_city>(build());
    }
};

TEST_F(CityRulesTest, OnlyAZombieEnteringTheClearingAreaLosesItsFlag) {
    auto city = stagedCity();
    ASSERT_NE(city, nullptr);
    auto zombie = Zombie::create(world.get(), Vec2(300, 40), ZombieInfoForGameplay::create(5));
    ASSERT_NE(zombie, nullptr);
    zombie->unscheduleUpdate();
    holder->addGraphics(zombie.get(), 5);
    auto clearing =
        city->addActionAreaWithRect(Catch_city::kClearZombieFlagArea, Rect(280, 0, 50, 1000), true, false, false);
    auto other = city->addActionAreaWithRect(7667, Rect(280, 0, 50, 1000), true, false, false);
    zombie->_area7666Flag = true;
    city->customActionAreaHit(other, zombie);
    EXPECT_TRUE(zombie->_area7666Flag);
    city->customActionAreaHit(nullptr, zombie);
    EXPECT_TRUE(zombie->_area7666Flag);
    city->customActionAreaHit(clearing, zombie);
    EXPECT_FALSE(zombie->_area7666Flag);
    city->customActionAreaHit(clearing, zombie);
    EXPECT_FALSE(zombie->_area7666Flag);
    // The player or nobody entering it changes nothing and does not fail.
    city->customActionAreaHit(clearing, nullptr);
    zombie->removeFromParent();
}

TEST_F(CityRulesTest, BreakableBranchesOnARoofShowTheirPicturesWithoutTheSnowSheet) {
    // A city level as the game loads it: the snow's level sheet is absent.
    const std::string snowSheet =
        std::string(std::getenv("GX_RESOURCES")) + "/resources-hd/batchnodes/level_assets_snow.plist";
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(snowSheet);
    auto city = stagedCity();
    ASSERT_NE(city, nullptr);
    DebugVariables::getInstance()->alwaysRandomAreaItem = true;
    std::srand(3);
    for (float x : {-600.0f, -200.0f, 200.0f, 600.0f}) city->addDecorationArea(Vec2(x, 0), 100);
    const ssize_t before = city->_levelObjectsNode->getChildrenCount();
    city->addRandomGameElements();
    ASSERT_EQ(city->_levelObjectsNode->getChildrenCount(), before + 4);
    int ski = 0;
    int stick = 0;
    for (ssize_t i = before; i < before + 4; ++i) {
        // A springy scenery item (11 the skis, 12 the stick) on its base picture.
        auto* item = dynamic_cast<SceneryItem*>(city->_levelObjectsNode->getChildren().at(i));
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->_baseSprite, nullptr);
        ASSERT_NE(item->_branchSprite, nullptr);
        auto* cache = SpriteFrameCache::getInstance();
        if (item->_type == 11 &&
            item->_baseSprite->isFrameDisplayed(cache->getSpriteFrameByName("snow_branch_ski_base.png")))
            ++ski;
        if (item->_type == 12 &&
            item->_baseSprite->isFrameDisplayed(cache->getSpriteFrameByName("snow_branch_stick_base.png")))
            ++stick;
    }
    EXPECT_EQ(ski + stick, 4);
    EXPECT_TRUE(missLines().empty());
}

} // namespace
} // namespace gx::test
