// The textures laid edge to edge over a level's fills of one colour: the
// lagoon's sea-floor sand under each ground piece and the brick courses on
// each city building's front. Each covers its fill exactly (copies cut at
// the fill's edges, none beyond them, no gap), on its grid: the sand's from
// the level's origin, so the floor of pieces side by side is one texture;
// the courses' from the top left of the wall, so their rows start at the
// roof as the side walls' do. Opaque, as the fill under them, and tinted
// with the building's colour.

#include "game/level/themes/ThemeLevelFixture.h"

#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/themes/Catch_city.h"
#include "game/level/themes/Catch_lagoon.h"
#include "game/level/themes/SceneryMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class GroundTexturesTest : public ThemeLevelFixture {
protected:
    // A sprite's box in its parent's points.
    static Rect boxOf(const Sprite* s) {
        const Size size = s->getContentSize();
        const float w = size.width * s->getScaleX(), h = size.height * s->getScaleY();
        const float x = s->getPositionX() - s->getAnchorPoint().x * w;
        const float y = s->getPositionY() - s->getAnchorPoint().y * h;
        return Rect(std::min(x, x + w), std::min(y, y + h), std::fabs(w), std::fabs(h));
    }
    // How far v lies from the nearest multiple of `step`.
    static float offGrid(float v, float step) {
        const float r = std::fmod(std::fabs(v), step);
        return std::min(r, step - r);
    }
};

TEST_F(GroundTexturesTest, EachFillIsCoveredExactlyByItsTextureOnItsGrid) {
    const struct {
        int level;
        const char* fill;
        const char* texture;
        const char* layer;
        bool gridAtTheLevelsOrigin; // else at the fill's top left
        bool tinted;
    } cases[] = {
        {66, "lagoon_ground_color.png", "lagoon_seabed_sand.png", "seabed sand", true, false},
        {75, "lagoon_ground_color.png", "lagoon_seabed_sand.png", "seabed sand", true, false},
        {125, "city_ground_color.png", "city_building_wall_courses.png", "wall courses", false, true},
        {126, "city_ground_color.png", "city_building_wall_courses.png", "wall courses", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.texture) + " in level " + std::to_string(c.level));
        auto level = buildCatalogueLevel(c.level);
        ASSERT_NE(level, nullptr);
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(c.texture);
        ASSERT_NE(frame, nullptr);
        const Rect tile = frame->getRect();
        auto* city = dynamic_cast<Catch_city*>(level.get());
        auto* lagoon = dynamic_cast<Catch_lagoon*>(level.get());
        Node* background = city ? city->_backgroundNode.get() : lagoon ? lagoon->_backgroundNode.get() : nullptr;
        ASSERT_NE(background, nullptr);
        SpriteFrame* fillFrame = SpriteFrameCache::getInstance()->getSpriteFrameByName(c.fill);
        ASSERT_NE(fillFrame, nullptr);
        // Each fill and, laid right after it, its texture.
        const auto& children = background->getChildren();
        int covered = 0;
        for (size_t i = 0; i < children.size(); ++i) {
            auto* fill = dynamic_cast<Sprite*>(children.at(i));
            if (!fill || !fill->isFrameDisplayed(fillFrame)) continue;
            const Rect area = boxOf(fill);
            if (area.size.width * area.size.height <= 0) continue;
            ASSERT_LT(i + 1, children.size());
            Node* texture = children.at(i + 1);
            ASSERT_EQ(texture->getName(), c.layer)
                << "no texture over the fill at " << area.origin.x << ", " << area.origin.y;
            ++covered;
            const Vec2 grid = c.gridAtTheLevelsOrigin ? Vec2(0, 0) : Vec2(area.getMinX(), area.getMaxY());
            double sum = 0;
            for (Node* child : texture->getChildren()) {
                auto* copy = dynamic_cast<Sprite*>(child);
                ASSERT_NE(copy, nullptr);
                const Rect box = boxOf(copy);
                EXPECT_GE(box.getMinX(), area.getMinX() - 0.01f);
                EXPECT_LE(box.getMaxX(), area.getMaxX() + 0.01f);
                EXPECT_GE(box.getMinY(), area.getMinY() - 0.01f);
                EXPECT_LE(box.getMaxY(), area.getMaxY() + 0.01f);
                sum += static_cast<double>(box.size.width) * box.size.height;
                // the part of the tile it shows starts where the grid puts it
                const Rect part = copy->getTextureRect();
                const float tileLeft = box.getMinX() - (part.getMinX() - tile.getMinX());
                const float tileTop = box.getMaxY() + (part.getMinY() - tile.getMinY());
                EXPECT_LT(offGrid(tileLeft - grid.x, tile.size.width), 0.01f)
                    << "a copy off the grid at x " << box.getMinX();
                EXPECT_LT(offGrid(tileTop - grid.y, tile.size.height), 0.01f)
                    << "a copy off the grid at y " << box.getMaxY();
                EXPECT_EQ(copy->getBlendFunc(), BlendFunc::DISABLE);
                if (c.tinted) {
                    EXPECT_EQ(copy->getColor(), fill->getColor());
                }
            }
            EXPECT_NEAR(sum, static_cast<double>(area.size.width) * area.size.height,
                        1e-4 * area.size.width * area.size.height)
                << "the copies leave a gap or overlap over the fill at " << area.origin.x << ", " << area.origin.y;
        }
        EXPECT_GT(covered, 0);
    }
}

// A lagoon block's picture is laid over the sea floor where strips and other
// blocks meet it: the sand seen through its body must be the level's, on the
// level's grid, or the floor shows a vertical seam at every join (levels 66,
// 75 and 80 showed one where each block began and ended). Over each block's
// picture lies the level's sand, cut to the block's body: opaque copies of
// the tile, on the grid from the level's origin, across the block's whole
// width.
TEST_F(GroundTexturesTest, TheLagoonsBlocksShowTheSeaFloorsSandOnTheLevelsGrid) {
    for (const int number : {66, 75, 80}) {
        SCOPED_TRACE(number);
        auto level = buildCatalogueLevel(number);
        auto* lagoon = dynamic_cast<Catch_lagoon*>(level.get());
        ASSERT_NE(lagoon, nullptr);
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("lagoon_seabed_sand.png");
        ASSERT_NE(frame, nullptr);
        const Rect tile = frame->getRect();
        int blocks = 0;
        for (const auto& piece : lagoon->_groundPieces) blocks += piece.id >= 0 ? 1 : 0;
        ASSERT_GT(blocks, 0);
        int cut = 0;
        const float scale = Director::getInstance()->getContentScaleFactor();
        for (Node* child : lagoon->_groundNode->getChildren()) {
            auto* sand = dynamic_cast<theme::TiledPieces*>(child);
            if (!sand || child->getName() != "block sand") continue;
            ++cut;
            ASSERT_TRUE(sand->getTexture() == frame->getTexture());
            EXPECT_EQ(sand->getBlendFunc(), BlendFunc::DISABLE);
            ASSERT_GT(sand->getVertexCount(), 2) << "no sand laid over the block";
            const float texW = static_cast<float>(sand->getTexture()->getPixelsWide()) / scale;
            const float texH = static_cast<float>(sand->getTexture()->getPixelsHigh()) / scale;
            float left = 1e9f, right = -1e9f;
            for (const V3F_C4B_T2F& v : sand->getVertices()) {
                left = std::min(left, v.position.x);
                right = std::max(right, v.position.x);
                // the copy of the tile a vertex lies in, from its place in the tile
                const float inTileX = v.texCoords.u * texW - tile.getMinX();
                const float inTileY = v.texCoords.v * texH - tile.getMinY(); // from the tile's top
                EXPECT_GE(inTileX, -0.01f);
                EXPECT_LE(inTileX, tile.size.width + 0.01f);
                EXPECT_GE(inTileY, -0.01f);
                EXPECT_LE(inTileY, tile.size.height + 0.01f);
                EXPECT_LT(offGrid(v.position.x - inTileX, tile.size.width), 0.05f)
                    << "a copy off the grid at x " << v.position.x;
                EXPECT_LT(offGrid(v.position.y + inTileY, tile.size.height), 0.05f)
                    << "a copy off the grid at y " << v.position.y;
            }
            // as wide as one of the blocks laid
            const bool matches = std::any_of(
                lagoon->_groundPieces.begin(), lagoon->_groundPieces.end(), [&](const Catch_lagoon::GroundPiece& p) {
                    return p.id >= 0 && std::fabs(p.start.x - left) < 0.01f && std::fabs(p.end.x - right) < 0.01f;
                });
            EXPECT_TRUE(matches) << "sand from x " << left << " to " << right << " over no block";
        }
        EXPECT_EQ(cut, blocks) << "blocks whose picture shows its own sand";
    }
}

} // namespace
} // namespace gx::test
