// The lagoon's water surface over the top of its band: a swell of the
// water's colour under a light crest, over the whole span at rest, fading
// out over the band's ends (where a shore's slope meets the water); it rides
// the springs and the waves once the band moves, comes down to the water
// line at a shore, is redrawn for a new span, and is none for a band
// without columns.

#include "game/world/objects/WaterArea.h"
#include "support/DirectorTest.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

TEST_F(WaterCrest, ALightCrestRidesTheSurfaceOverTheWaterLine) {
    auto water = WaterArea::create();
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->getCrest(), nullptr) << "nothing before the band is set up";
    // The lagoon's band: from x 100, its top (the water line) at 560.
    water->setUp(Vec2(100, 540), Size(300, 20), 10, 100, 1136, 4);
    const DrawNode* crest = water->getCrest();
    ASSERT_NE(crest, nullptr);
    EXPECT_EQ(crest->getParent(), water.get());
    ASSERT_GT(crest->getTriangleVertexCount(), 0);
    Rect r = extent(*crest);
    EXPECT_FLOAT_EQ(r.origin.x, 100);
    EXPECT_FLOAT_EQ(r.size.width, 300);
    // At rest: the swell from the water line up to the crest, 8 points
    // over it, the crest's light reaching one point higher.
    EXPECT_FLOAT_EQ(r.origin.y, 560) << "the swell stands on the water line";
    EXPECT_FLOAT_EQ(r.origin.y + r.size.height, 569);
    // Light and whole in the middle, fading toward both ends.
    auto alphaAt = [&](float x, bool light) {
        const V2F_C4B_T2F* v = crest->getTriangleVertices();
        for (int i = 0; i + 2 < crest->getTriangleVertexCount(); i += 3) {
            const float x0 = std::min({v[i].position.x, v[i + 1].position.x, v[i + 2].position.x});
            const float x1 = std::max({v[i].position.x, v[i + 1].position.x, v[i + 2].position.x});
            const bool isLight = std::min({v[i].color.r, v[i].color.g, v[i].color.b}) > 200;
            if (x0 <= x && x <= x1 && isLight == light) return int(v[i].color.a);
        }
        return -1;
    };
    EXPECT_GT(alphaAt(250, true), 230) << "a whole light crest in the middle";
    EXPECT_EQ(alphaAt(250, false), 255) << "an opaque swell under it";
    EXPECT_LT(alphaAt(102, true), 40) << "faint at the left end";
    EXPECT_LT(alphaAt(398, true), 40) << "faint at the right end";
    EXPECT_GT(alphaAt(100 + WaterArea::kEndFade - 3, true), alphaAt(100 + WaterArea::kEndFade / 2, true))
        << "rising inward";
    const Color4B swell = [&] {
        const V2F_C4B_T2F* v = crest->getTriangleVertices();
        for (int i = 0; i < crest->getTriangleVertexCount(); ++i)
            if (v[i].color.r < 200) return v[i].color;
        return Color4B();
    }();
    EXPECT_EQ(swell.r, 72) << "the swell is the water's own colour";
    EXPECT_EQ(swell.g, 170);
    EXPECT_EQ(swell.b, 186);

    // The band moves: the crest rides it, no longer one straight line.
    water->splash(250, -6);
    for (int i = 0; i < 30; ++i) water->updateWater(Vec2(100, 540), 1 / 60.0f);
    float low = 1e9f, high = -1e9f;
    for (int i = water->getFirstShown(); i < water->getEndShown(); ++i) {
        low = std::min(low, water->surfaceLiftAt(i));
        high = std::max(high, water->surfaceLiftAt(i));
    }
    EXPECT_GT(high - low, 3) << "the crest's height varies along the span";
    const V2F_C4B_T2F* v = crest->getTriangleVertices();
    float crestLow = 1e9f, crestHigh = -1e9f;
    for (int i = 0; i < crest->getTriangleVertexCount(); ++i) {
        if (v[i].position.x < 160 || v[i].position.x > 340) continue;
        crestLow = std::min(crestLow, v[i].position.y);
        crestHigh = std::max(crestHigh, v[i].position.y);
    }
    EXPECT_GT(crestHigh - 560, 9) << "the crest's top stands higher than at rest somewhere";

    // A new span redraws it there.
    water->setUp(Vec2(-50, 540), Size(120, 20), 10, 100, 1136, 4);
    ASSERT_EQ(water->getCrest(), crest);
    r = extent(*crest);
    EXPECT_FLOAT_EQ(r.origin.x, -50);
    EXPECT_FLOAT_EQ(r.size.width, 120);

    // A band without columns draws nothing, its crest neither.
    LogCapture log;
    water->setUp(Vec2(0, 540), Size(5, 20), 10, 100, 1136, 4);
    EXPECT_EQ(water->getColumnCount(), 0);
    EXPECT_EQ(crest->getTriangleVertexCount(), 0);
}

// Where a shore's slope goes under the water the surface comes down to the
// water line over a few points, so the water meets the slope instead of
// standing beside it as a step; an end at the strip's own end fades instead.
TEST_F(WaterCrest, AtAShoreTheSurfaceComesDownToTheWaterLine) {
    auto water = WaterArea::create();
    ASSERT_NE(water, nullptr);
    water->setUp(Vec2(100, 540), Size(300, 20), 10, 100, 1136, 4);
    water->setCrestSpan(130, 400);
    const DrawNode* crest = water->getCrest();
    ASSERT_NE(crest, nullptr);
    // The highest point drawn at x, over every triangle that reaches it.
    auto topAt = [&](float x) {
        const V2F_C4B_T2F* v = crest->getTriangleVertices();
        float top = -1e9f;
        for (int i = 0; i < crest->getTriangleVertexCount(); ++i)
            if (std::fabs(v[i].position.x - x) < 0.01f) top = std::max(top, v[i].position.y);
        return top;
    };
    EXPECT_NEAR(topAt(130), 560 + WaterArea::kCrestAbove, 0.01f) << "at the shore: on the water line";
    // Column 5 stands 300 / 29 x 5 = 51.7 in, past the taper's 16 points.
    EXPECT_NEAR(topAt(100 + 5 * 300.0f / 29), 569, 0.01f) << "past the taper: the crest's whole height";
    const Rect r = extent(*crest);
    EXPECT_FLOAT_EQ(r.origin.x, 130) << "nothing over the shore's slope";
}

} // namespace
} // namespace gx::test
