// The animals a level stands on its ground (the snow's mammoth and frozen
// fish, the beach's duck and tortoise shell), at every catalogue level of
// their theme that places them, as the scene builds it: the lowest row the
// picture shows (its feet, its belly, its block's base) lies on the ground
// beside it, not over it.

#include <gtest/gtest.h>

#include "engine/renderer/Image.h"
#include "game/level/themes/ThemeLevelFixture.h"

#include <map>
#include <memory>

namespace gx::test {
namespace {

struct Creature {
    int theme;
    const char* group;
    const char* frame;
};

const Creature kCreatures[] = {
    {2, "level_assets_snow", "snow_game_mammoth.png"},
    {2, "level_assets_snow", "snow_frozen_fish.png"},
    {1, "level_assets_beach", "beach_game_duck.png"},
    {1, "level_assets_beach", "beach_game_tortoise_shell.png"},
};

class CreatureFootingTest : public ThemeLevelFixture {
protected:
    void TearDown() override {
        _sheets.clear();
        ThemeLevelFixture::TearDown();
    }

    // The lowest row of the frame with a solid pixel, as a share of the
    // frame's height up from its foot; -1 when the frame is not in the sheet.
    float footRise(const Creature& c) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(c.frame);
        if (!frame) return -1;
        auto& sheet = _sheets[c.group];
        if (!sheet) {
            sheet = std::make_unique<Image>();
            const char* resources = std::getenv("GX_RESOURCES");
            if (!sheet->initWithImageFile(std::string(resources) + "/resources-hd/batchnodes/" + c.group + ".png"))
                return -1;
        }
        const Rect r = frame->getRectInPixels();
        EXPECT_FALSE(frame->isRotated());
        EXPECT_EQ(r.size.height, frame->getOriginalSizeInPixels().height) << "a trimmed frame";
        const int x0 = static_cast<int>(r.origin.x), y0 = static_cast<int>(r.origin.y);
        const int w = static_cast<int>(r.size.width), h = static_cast<int>(r.size.height);
        int lowest = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (sheet->getData()[(static_cast<size_t>(y0 + y) * sheet->getWidth() + x0 + x) * 4 + 3] > 128)
                    lowest = y;
        if (lowest < 0) return -1;
        return static_cast<float>(h - 1 - lowest) / static_cast<float>(h);
    }

    // The top of the level's ground at x (points), the first met going down
    // from `from` (the level's roof and high ledges lie above it).
    float groundAt(float x, float from) {
        struct Ray : b2RayCastCallback {
            const Node* level = nullptr;
            float y = -100000;
            float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2&, float fraction) override {
                if (reinterpret_cast<Node*>(f->GetBody()->GetUserData().pointer) != level) return -1;
                y = point.y * kPointsPerMeter;
                return fraction;
            }
        } ray;
        ray.level = catchLevel.get();
        world->RayCast(&ray, b2Vec2(x / kPointsPerMeter, from / kPointsPerMeter),
                       b2Vec2(x / kPointsPerMeter, -3000.0f / kPointsPerMeter));
        return ray.y;
    }

private:
    std::map<std::string, std::unique_ptr<Image>> _sheets;
};

TEST_F(CreatureFootingTest, EachCreatureAtEachLevelOfItsThemeStandsOnTheGround) {
    std::map<std::string, int> placed;
    for (int number = 1; number <= 200; ++number) {
        const auto definition = LevelInfo::levelInfoForLevel(number);
        if (!definition || (definition->theme != 1 && definition->theme != 2)) continue;
        SCOPED_TRACE("level " + std::to_string(number));
        auto level = buildCatalogueLevel(number);
        ASSERT_NE(level, nullptr);
        for (const Creature& c : kCreatures) {
            if (c.theme != definition->theme) continue;
            for (Sprite* sprite : spritesOf(level.get(), c.frame, true)) {
                SCOPED_TRACE(c.frame);
                ++placed[c.frame];
                const float rise = footRise(c);
                ASSERT_GE(rise, 0) << "the frame is missing or clear";
                // the frame's foot corners, in the level's points
                const Size size = sprite->getContentSize();
                const Vec2 left = level->convertToNodeSpace(sprite->convertToWorldSpace(Vec2(0, 0)));
                const Vec2 right = level->convertToNodeSpace(sprite->convertToWorldSpace(Vec2(size.width, 0)));
                const Vec2 top = level->convertToNodeSpace(sprite->convertToWorldSpace(Vec2(0, size.height)));
                const float foot = std::min(left.y, right.y) + rise * std::fabs(top.y - left.y);
                const float lo = std::min(left.x, right.x), hi = std::max(left.x, right.x);
                const float ground = std::max(groundAt(lo - 6, top.y), groundAt(hi + 6, top.y));
                EXPECT_LE(foot, ground + 3) << "its lowest picture row stands " << foot - ground
                                            << " points over the ground beside it (x " << lo << " to " << hi << ")";
            }
        }
        dropLevel();
    }
    for (const Creature& c : kCreatures) EXPECT_GT(placed[c.frame], 0) << c.frame << " is placed by no level";
}

} // namespace
} // namespace gx::test
