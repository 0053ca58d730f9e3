// The number plate: part positions and slice scale for each alignment, the
// caps inside or outside the asked width, and the parts' opacity.

#include "engine/base/ResourceReport.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/hud/NumberBackground.h"
#include "support/DirectorTest.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

class NumberBackgroundTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        _paths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({"resources-hd/batchnodes", "resources-hd", ""});
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("general_hud_assets.plist");
        _misses = ResourceReport::getMissCount();
    }
    void TearDown() override {
        EXPECT_EQ(ResourceReport::getMissCount(), _misses) << "every frame the plate names is in the sheet";
        SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("general_hud_assets.plist");
        FileUtils::getInstance()->setSearchPaths(_paths);
        DirectorTest::TearDown();
    }

private:
    std::vector<std::string> _paths;
    std::size_t _misses = 0;
};

TEST_F(NumberBackgroundTest, LayoutTable) {
    struct Case {
        int kind, alignment;
        float width;
        float left, right, slice, sliceScale, inner, total;
    };
    const Case cases[] = {
        // Small plate, caps outside: grows right, around and left of the origin.
        {3, 0, 40, 14, 54, 14, 4, 40, 68},
        {3, 2, 40, -54, -14, -14, 4, 40, 68},
        {3, 1, 40, -20, 20, 0, 4, 40, 68},
        // Caps inside; an odd centred width grows by one point.
        {4, 1, 41, -7, 7, 0, 1.4f, 14, 42},
        {4, 0, 40.5f, 14, 27, 14, 1.3f, 13, 41},
        // Medium, caps inside; too narrow gives a negative slice.
        {5, 1, 120, -46, 46, 0, 9.2f, 92, 120},
        {5, 0, 20, 14, 6, 14, -0.8f, -8, 20},
        // Another kind draws as the medium plate.
        {0, 0, 60, 14, 46, 14, 3.2f, 32, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " alignment " << c.alignment << " width " << c.width);
        auto plate = NumberBackground::create(c.kind, c.alignment, c.width);
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(plate->getAnchorPoint(), Vec2::ZERO);
        EXPECT_FLOAT_EQ(plate->getLeftCap()->getPosition().x, c.left);
        EXPECT_FLOAT_EQ(plate->getRightCap()->getPosition().x, c.right);
        EXPECT_FLOAT_EQ(plate->getSlice()->getPosition().x, c.slice);
        EXPECT_NEAR(plate->getSlice()->getScaleX(), c.sliceScale, 1e-5);
        EXPECT_FLOAT_EQ(plate->getInnerWidth(), c.inner);
        EXPECT_FLOAT_EQ(plate->getTotalWidth().first, c.total);
        EXPECT_FLOAT_EQ(plate->getTotalWidth().second, 28);
        EXPECT_EQ(plate->getRightCap()->getScaleX(), -1.0f);
        EXPECT_EQ(plate->getLeftCap()->getOpacity(), 102);
    }
}

TEST_F(NumberBackgroundTest, OpacityRatioOnAllParts) {
    auto plate = NumberBackground::create(5, 1, 80);
    ASSERT_NE(plate, nullptr);
    plate->setOpacityRatio(0.5f);
    EXPECT_EQ(plate->getLeftCap()->getOpacity(), 127);
    EXPECT_EQ(plate->getRightCap()->getOpacity(), 127);
    EXPECT_EQ(plate->getSlice()->getOpacity(), 127);
    plate->setOpacityRatio(1.0f);
    EXPECT_EQ(plate->getSlice()->getOpacity(), 255);
}

} // namespace
} // namespace gx::test
