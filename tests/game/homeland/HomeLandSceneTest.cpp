// The homeland scene's layout and scrolling: five plants stacked 596 points
// apart, each shown centred at the same height when the background stands at
// its offset; the fractional page index between offsets; the scroll to a plant.

#include "engine/scene/Scene.h"
#include "game/app/Device.h"
#include "game/homeland/HomeLand.h"
#include "support/DirectorTest.h"
#include "support/game/SheetResources.h"

#include <gtest/gtest.h>

#include <memory>

namespace gx::test {
namespace {

class HomeLandSceneTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        _resources = std::make_unique<SheetResources>(
            "homeland-scene", std::initializer_list<const char*>{"general_hud_assets", "home_land_misc_assets"});
    }
    void TearDown() override {
        replaceWithEmptyScene();
        drainPool();
        _resources.reset();
        DirectorTest::TearDown();
    }
    std::unique_ptr<SheetResources> _resources;
};

TEST_F(HomeLandSceneTest, EveryPlantStandsCentredAtTheSameHeightAtItsOffset) {
    HomeLand* scene = HomeLand::create();
    ASSERT_NE(scene, nullptr);
    showScene(scene, 1.0f / 60);
    const float expected[HomeLand::kPlantCount] = {1610, 2206, 2802, 3398, 3994};
    ASSERT_EQ(scene->getPageOffsets().size(), 5u);
    EXPECT_EQ(scene->getCurrentPlant(), 0);
    EXPECT_FLOAT_EQ(scene->getBackgroundNode()->getPositionY(), 1610);
    for (int i = 0; i < HomeLand::kPlantCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(scene->getPageOffsets()[i], expected[i]);
        Node* holder = scene->plantHolder(i);
        ASSERT_NE(holder, nullptr);
        // Holder height in the root: background offset - 768 + plant height.
        const float centre = expected[i] - 768 + holder->getPositionY();
        EXPECT_FLOAT_EQ(centre, getDeviceType() == 2 ? 338 : 402);
    }
    EXPECT_EQ(scene->plantHolder(-1), nullptr);
    EXPECT_EQ(scene->plantHolder(5), nullptr);
}

TEST_F(HomeLandSceneTest, PageIndexIsFractionalBetweenOffsetsAndClampedOutside) {
    HomeLand* scene = HomeLand::create();
    ASSERT_NE(scene, nullptr);
    struct Case {
        float y;
        float index;
    } cases[] = {{0, 0},    {1610, 0},    {1908, 0.5f}, {2206, 1}, {2444.4f, 1.4f},
                 {3994, 4}, {3696, 3.5f}, {9000, 4},    {-500, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_NEAR(scene->pageIndexForOffset(c.y), c.index, 1e-4);
    }
}

TEST_F(HomeLandSceneTest, ScrollingToAPlantMovesTheBackgroundAndClampsThePlant) {
    HomeLand* scene = HomeLand::create();
    ASSERT_NE(scene, nullptr);
    showScene(scene, 1.0f / 60);
    struct Case {
        int asked;
        int plant;
    } cases[] = {{2, 2}, {4, 4}, {9, 4}, {-3, 0}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        scene->tweenBgToOffset(c.asked, false);
        EXPECT_EQ(scene->getCurrentPlant(), c.plant);
        // Any distance is covered in at most half a second.
        for (int f = 0; f < 40; ++f) tick(1.0f / 60);
        EXPECT_NEAR(scene->getBackgroundNode()->getPositionY(), HomeLand::offsetForPlant(c.plant), 0.01);
    }
}

} // namespace
} // namespace gx::test
