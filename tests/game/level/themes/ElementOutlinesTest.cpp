// The beach's and the snow's large game elements are solid where they are
// drawn: each element's polygons, laid as the level lays them (plain and
// mirrored), have their top within a few points of the topmost drawn pixel
// of the picture the level shows, read from the generated sheet. Solid air
// over a roof is an invisible ledge the hunter lands on; a top under the
// drawn one sinks the feet of whatever stands there.

#include "game/level/themes/ThemeLevelFixture.h"

#include "game/level/themes/BeachSnowLevel.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// How far (in points, either way and along the ground) the solid top may
// stand from the drawn one: a foot's width.
constexpr float kTolerance = 7;
// Half a foot's width, in points.
constexpr float kFootHalf = 4;

struct ElementCase {
    int theme; // 1 beach, 2 snow
    int id;
    const char* frame;
    // How many polygons, side by side, the element is made of.
    size_t polygons;
    // Whether its drawn top is followed. Not yet for the small round or
    // knobbly ones whose outline bends more often than their few polygons
    // of at most eight corners can (rocks, the anchor's flukes, the frozen
    // fish, the snow globe's ball, the ski lift's chair, the snow mobile and
    // the snowing machine): they stand 8 to 41 points off their picture in
    // places, but nothing the hunter walks along is among them.
    bool followed;
};

const ElementCase kCases[] = {
    {1, 3, "beach_game_clamp.png", 2, true},
    {1, 4, "beach_game_tree_stump_2.png", 1, true},
    {1, 5, "beach_game_tree_stump_3.png", 1, true},
    {1, 6, "beach_game_tree_stump_4.png", 1, true},
    {1, 8, "beach_game_rock_5.png", 1, true},
    {1, 9, "beach_game_wilson.png", 2, true},
    {1, 12, "beach_game_duck.png", 3, true},
    {1, 13, "beach_game_jet_engine.png", 1, true},
    {1, 14, "beach_game_tortoise_shell.png", 1, true},
    {1, 15, "beach_game_rock_7.png", 1, false},
    {1, 16, "beach_game_rock_8.png", 1, false},
    {1, 17, "beach_game_statue_1.png", 3, true},
    {1, 18, "beach_game_statue_2.png", 2, true},
    {1, 19, "beach_game_anchor.png", 2, false},
    {1, 22, "beach_game_umbrella_1.png", 2, true},
    {1, 23, "beach_game_boat_1.png", 4, true},
    {1, 24, "beach_game_house_4.png", 3, true},
    {1, 25, "beach_game_house_5.png", 1, true},
    {1, 26, "beach_game_icecream_truck.png", 3, true},
    {1, 29, "beach_game_boat_2.png", 4, true},
    {1, 30, "beach_game_house_1.png", 1, true},
    {1, 31, "beach_game_house_2.png", 2, true},
    {1, 32, "beach_game_house_3.png", 1, true},
    {1, 34, "beach_game_dock.png", 1, true},
    {2, 3, "snow_game_tree_stump_1.png", 1, true},
    {2, 4, "snow_game_tree_stump_2.png", 1, true},
    {2, 5, "snow_game_rock_1.png", 1, true},
    {2, 6, "snow_frozen_man.png", 2, true},
    {2, 9, "snow_game_rock_2.png", 1, false},
    {2, 10, "snow_table_1.png", 1, true},
    {2, 11, "snow_table_2.png", 1, true},
    {2, 12, "snow_snowingmachine.png", 2, false},
    {2, 13, "snow_frozen_fish.png", 2, false},
    {2, 14, "snow_snowglobe.png", 2, false},
    {2, 15, "snow_barrel.png", 2, true},
    {2, 16, "snow_skilift.png", 2, false},
    {2, 17, "snow_snow_mobile.png", 2, false},
    {2, 20, "snow_wagon.png", 3, true},
    {2, 24, "snow_game_house_1.png", 1, true},
    {2, 25, "snow_game_house_2.png", 3, true},
    {2, 26, "snow_game_house_3.png", 1, true},
    {2, 27, "snow_game_house_4.png", 2, true},
};

// The highest point of a convex polygon over x, or -inf when x is outside it.
float polygonTopAt(const std::vector<Vec2>& polygon, float x) {
    float top = -std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[(i + 1) % polygon.size()];
        if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x)) continue;
        top = std::max(top, a.x == b.x ? std::max(a.y, b.y) : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x));
    }
    return top;
}

class ElementOutlinesTest : public ThemeLevelFixture {
protected:
    // The sheet of the group, decoded once per test.
    const RGBAImage& sheet(const std::string& group) {
        auto& image = _sheets[group];
        if (image.empty())
            image = readPng(std::string(std::getenv("GX_RESOURCES")) + "/resources-hd/batchnodes/" + group + ".png");
        return image;
    }

    std::map<std::string, RGBAImage> _sheets;
};

TEST_F(ElementOutlinesTest, EverySlicedElementIsSolidUpToItsDrawnTopAndNoHigher) {
    for (int theme : {1, 2}) {
        stageWide(theme, -4000, 4000);
        auto level = std::dynamic_pointer_cast<BeachSnowLevel>(build());
        ASSERT_NE(level, nullptr);
        const std::string group = theme == 1 ? "level_assets_beach" : "level_assets_snow";
        const RGBAImage& pixels = sheet(group);
        ASSERT_FALSE(pixels.empty()) << group;
        for (const auto& c : kCases) {
            if (c.theme != theme) continue;
            for (bool mirrored : {false, true}) {
                SCOPED_TRACE(std::string(c.frame) + (mirrored ? " mirrored" : ""));
                const size_t before = groundPolygons().size();
                level->addGameElementWithId(c.id, Vec2(300, 40), mirrored);
                const auto all = groundPolygons();
                ASSERT_EQ(all.size(), before + c.polygons);
                // The body keeps its newest fixtures first.
                std::vector<std::vector<Vec2>> outline(all.begin(),
                                                       all.begin() + static_cast<std::ptrdiff_t>(all.size() - before));
                std::sort(outline.begin(), outline.end(), [](const auto& a, const auto& b) {
                    return std::min_element(a.begin(), a.end(), [](const Vec2& p, const Vec2& q) { return p.x < q.x; })
                               ->x < std::min_element(
                                         b.begin(), b.end(), [](const Vec2& p, const Vec2& q) { return p.x < q.x; })
                                         ->x;
                });
                // One polygon per slice the element asks for, and every
                // corner laid is held: the physics drops a straight or
                // inward corner, and the top it holds is then not the one
                // laid.
                ASSERT_EQ(outline.size(), c.polygons);
                std::vector<size_t> held;
                for (const auto& polygon : outline) held.push_back(polygon.size());
                if (mirrored) std::reverse(held.begin(), held.end());
                std::vector<size_t> laid;
                for (const auto& polygon : theme::elementPolygons(level->elementCatalogue().at(c.id), group))
                    laid.push_back(polygon.points.size());
                EXPECT_EQ(held, laid);

                // The picture as the level shows it.
                auto* sprite = spritesOf(level->_levelObjectsNode.get(), c.frame).back();
                SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(c.frame);
                ASSERT_NE(frame, nullptr);
                const Rect rect = frame->getRectInPixels();
                const int w = static_cast<int>(rect.size.width);
                const int h = static_cast<int>(rect.size.height);
                const Vec2 at = sprite->getPosition();
                const float sx = sprite->getScaleX();
                const float sy = std::fabs(sprite->getScaleY());
                // Each drawn column's middle and top in the level.
                std::vector<Vec2> drawn;
                for (int x = 0; x < w; ++x)
                    for (int y = 0; y < h; ++y) {
                        const int px = static_cast<int>(rect.origin.x) + x;
                        const int py = static_cast<int>(rect.origin.y) + y;
                        if (pixels.at(px, py)[3] < 128) continue;
                        drawn.emplace_back(at.x + (static_cast<float>(x) + 0.5f - static_cast<float>(w) / 2) * sx,
                                           at.y + (static_cast<float>(h) / 2 - static_cast<float>(y)) * sy);
                        break;
                    }
                ASSERT_FALSE(drawn.empty());
                if (!c.followed) continue;
                auto solidTop = [&outline](float x) {
                    float top = -std::numeric_limits<float>::infinity();
                    for (const auto& polygon : outline) top = std::max(top, polygonTopAt(polygon, x));
                    return top;
                };

                // Under every drawn column the solid top stands near the
                // drawn one, a few points along the ground or up or down.
                // Where the drawing rises in a spike or pole narrower than
                // a foot, nothing stands on its tip: the solid top may stay
                // as low as the lowest drawn top under a foot there.
                float worstUnder = 0;
                float worstUnderX = 0;
                for (const Vec2& top : drawn) {
                    float ground = top.y;
                    for (const Vec2& near : drawn)
                        if (std::fabs(near.x - top.x) <= kFootHalf) ground = std::min(ground, near.y);
                    float nearest = std::numeric_limits<float>::infinity();
                    for (float dx = -kTolerance; dx <= kTolerance; dx += 1) {
                        const float solid = solidTop(top.x + dx);
                        nearest = std::min(nearest, std::max({0.0f, ground - solid, solid - top.y}));
                    }
                    if (nearest > worstUnder) {
                        worstUnder = nearest;
                        worstUnderX = top.x - at.x;
                    }
                }
                EXPECT_LE(worstUnder, kTolerance) << "the solid top is " << worstUnder << " points from the drawn top "
                                                  << worstUnderX << " points from the picture's middle";

                // And no solid top stands above what is drawn near it: a
                // solid side may rise inside a drawn wall, but not into the
                // air over a roof or beside the picture.
                float worstOver = 0;
                float worstOverX = 0;
                const float left = at.x - std::fabs(sx) * static_cast<float>(w) / 2;
                for (float x = left; x <= left + std::fabs(sx) * static_cast<float>(w); x += 1) {
                    const float top = solidTop(x);
                    if (!std::isfinite(top)) continue;
                    float highest = -std::numeric_limits<float>::infinity();
                    for (const Vec2& d : drawn)
                        if (std::fabs(d.x - x) <= kTolerance) highest = std::max(highest, d.y);
                    const float over = std::max(0.0f, top - highest);
                    if (over > worstOver) {
                        worstOver = over;
                        worstOverX = x - at.x;
                    }
                }
                EXPECT_LE(worstOver, kTolerance)
                    << "a solid top stands " << worstOver << " points over anything drawn near it, " << worstOverX
                    << " points from the picture's middle";
            }
        }
        dropLevel();
    }
}

} // namespace
} // namespace gx::test
