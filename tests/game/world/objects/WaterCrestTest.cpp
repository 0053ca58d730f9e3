// The light crest that marks the lagoon's water line along the top of its
// moving band: a flat strip over the whole span that fades out over the
// band's ends (where a shore's slope meets the water), drawn once when the
// band is set up, redrawn for a new span, and none for a band without
// columns.

#include "game/world/objects/WaterArea.h"
#include "support/DirectorTest.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gx::test {
namespace {

class WaterCrest : public DirectorTest {
protected:
    // The crest's extent from its triangle vertices.
    static Rect extent(const DrawNode& crest) {
        const V2F_C4B_T2F* v = crest.getTriangleVertices();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int i = 0; i < crest.getTriangleVertexCount(); ++i) {
            x0 = std::min(x0, v[i].position.x);
            x1 = std::max(x1, v[i].position.x);
            y0 = std::min(y0, v[i].position.y);
            y1 = std::max(y1, v[i].position.y);
        }
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
};

TEST_F(WaterCrest, ALightLineLiesAlongTheWaterLineOverTheWholeSpan) {
    auto water = WaterArea::create();
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->getCrest(), nullptr) << "nothing before the band is set up";
    // The lagoon's band: from x 100, its top (the water line) at 560.
    water->setUp(Vec2(100, 540), Size(300, 20), 10, 100, 1136, 4);
    const DrawNode* crest = water->getCrest();
    ASSERT_NE(crest, nullptr);
    EXPECT_EQ(crest->getParent(), water.get());
    const int drawn = crest->getTriangleVertexCount();
    ASSERT_GT(drawn, 0);
    Rect r = extent(*crest);
    EXPECT_FLOAT_EQ(r.origin.x, 100);
    EXPECT_FLOAT_EQ(r.size.width, 300);
    EXPECT_FLOAT_EQ(r.origin.y, 557.5f) << "two and a half points under the water line";
    EXPECT_FLOAT_EQ(r.origin.y + r.size.height, 561) << "one point over it";
    // Light and whole in the middle, fading toward both ends.
    auto alphaAt = [&](float x) {
        const V2F_C4B_T2F* v = crest->getTriangleVertices();
        for (int i = 0; i + 2 < crest->getTriangleVertexCount(); i += 3) {
            const float x0 = std::min({v[i].position.x, v[i + 1].position.x, v[i + 2].position.x});
            const float x1 = std::max({v[i].position.x, v[i + 1].position.x, v[i + 2].position.x});
            if (x0 <= x && x <= x1) return int(v[i].color.a);
        }
        return -1;
    };
    const Color4B light = crest->getTriangleVertices()[0].color;
    EXPECT_GT(std::min({light.r, light.g, light.b}), 200) << "a light line";
    EXPECT_GT(alphaAt(250), 230) << "whole in the middle";
    EXPECT_LT(alphaAt(102), 40) << "faint at the left end";
    EXPECT_LT(alphaAt(398), 40) << "faint at the right end";
    EXPECT_GT(alphaAt(100 + WaterArea::kEndFade - 3), alphaAt(100 + WaterArea::kEndFade / 2)) << "rising inward";

    // The band moves under it; the line stays as it was drawn.
    water->splash(250, -6);
    for (int i = 0; i < 30; ++i) water->updateWater(Vec2(100, 540), 1 / 60.0f);
    EXPECT_EQ(crest->getTriangleVertexCount(), drawn);

    // A new span redraws it there, once.
    water->setUp(Vec2(-50, 540), Size(120, 20), 10, 100, 1136, 4);
    ASSERT_EQ(water->getCrest(), crest);
    ASSERT_EQ(crest->getTriangleVertexCount(), drawn);
    r = extent(*crest);
    EXPECT_FLOAT_EQ(r.origin.x, -50);
    EXPECT_FLOAT_EQ(r.size.width, 120);

    // A band without columns draws nothing, its crest neither.
    LogCapture log;
    water->setUp(Vec2(0, 540), Size(5, 20), 10, 100, 1136, 4);
    EXPECT_EQ(water->getColumnCount(), 0);
    EXPECT_EQ(crest->getTriangleVertexCount(), 0);
}

} // namespace
} // namespace gx::test
