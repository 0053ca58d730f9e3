// The number plate: part positions and slice scale for each alignment, the
// caps inside or outside the asked width, and the parts' opacity.

#include "engine/base/ResourceReport.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/ui/widgets/NumberBackground.h"
#include "support/DirectorTest.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

// The sheets whose plates the kinds draw: level HUD, world map, general HUD,
// kiosk and popups.
const char* const kSheets[] = {"hud_assets.plist", "world_map_assets.plist", "general_hud_assets.plist",
                               "kiosk_assets.plist", "popup_assets.plist"};

class NumberBackgroundTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        _paths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths(
            {"resources-hd/batchnodes", "resources-hd/worldmap", "resources-hd", ""});
        for (const char* sheet : kSheets) SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        _misses = ResourceReport::getMissCount();
    }
    void TearDown() override {
        EXPECT_EQ(ResourceReport::getMissCount(), _misses) << "every frame the plate names is in the sheet";
        for (const char* sheet : kSheets) SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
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

// Every kind: its cap and slice widths and whether the caps lie inside the
// asked width, read from a plate 40 wide growing to the right.
TEST_F(NumberBackgroundTest, EveryKindHasItsImagesAndWidths) {
    struct Case {
        int kind;
        float cap, slice;
        bool capsInside;
        const char* capFrame;
    };
    const Case cases[] = {
        {0, 17, 5, false, "number_background_border.png"},
        {1, 17, 5, false, "number_background_border.png"},
        {2, 17, 5, false, "number_background_border_world_map.png"},
        {3, 14, 10, false, "number_background_border_small.png"},
        {4, 14, 10, true, "number_background_border_small.png"},
        {5, 14, 10, true, "number_background_border_medium.png"},
        {6, 14, 10, true, "machine_capacity_background_border.png"},
        {7, 13, 10, false, "special_order_reward_bg_end.png"},
        {8, 14, 10, false, "number_background_border_small_popup.png"},
        {9, 14, 10, true, "number_background_border_small_popup.png"},
        {10, 14, 10, true, "machine_capacity_background_border.png"},
        {11, 14, 10, true, "machine_capacity_background_border.png"},
        {12, 14, 10, true, "number_background_machine_border_small.png"},
        {13, 14, 10, true, "number_background_machine_border_medium.png"},
        // Unknown kinds draw as kind 0.
        {-1, 17, 5, false, "number_background_border.png"},
        {14, 17, 5, false, "number_background_border.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        auto plate = NumberBackground::create(c.kind, 0, 40);
        ASSERT_NE(plate, nullptr);
        const float inner = c.capsInside ? 40 - 2 * c.cap : 40;
        EXPECT_FLOAT_EQ(plate->getInnerWidth(), inner);
        EXPECT_FLOAT_EQ(plate->getLeftCap()->getPosition().x, c.cap);
        EXPECT_FLOAT_EQ(plate->getRightCap()->getPosition().x, c.cap + inner);
        EXPECT_NEAR(plate->getSlice()->getScaleX(), inner / c.slice, 1e-5);
        EXPECT_FLOAT_EQ(plate->getTotalWidth().second, 2 * c.cap);
        EXPECT_EQ(plate->getLeftCap()->getSpriteFrame(),
                  SpriteFrameCache::getInstance()->getSpriteFrameByName(c.capFrame));
        EXPECT_FLOAT_EQ(plate->getLeftCap()->getContentSize().width, c.cap) << "the sheet's cap is as wide";
    }
    // The level HUD's counter plate: 40 asked, caps outside, 74 in all.
    auto plate = NumberBackground::create(0, 0, 40);
    ASSERT_NE(plate, nullptr);
    EXPECT_FLOAT_EQ(plate->getSlice()->getScaleX(), 8);
    EXPECT_FLOAT_EQ(plate->getTotalWidth().first, 74);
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
    // Ratios outside 0 to 1 are held at the nearer end, not wrapped.
    const struct {
        float ratio;
        int opacity;
    } rows[] = {{1.2f, 255}, {2.0f, 255}, {-0.1f, 0}, {-3.0f, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ratio);
        plate->setOpacityRatio(row.ratio);
        EXPECT_EQ(plate->getLeftCap()->getOpacity(), row.opacity);
        EXPECT_EQ(plate->getRightCap()->getOpacity(), row.opacity);
        EXPECT_EQ(plate->getSlice()->getOpacity(), row.opacity);
    }
}

} // namespace
} // namespace gx::test
