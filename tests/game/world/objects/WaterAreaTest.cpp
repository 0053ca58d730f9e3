// The lagoon's moving water band: columns and their edge fade, splashes,
// the springs that carry a splash along and settle it, the travelling waves,
// and the window of columns that is drawn around the camera.

#include "engine/base/Log.h"
#include "game/world/objects/WaterArea.h"
#include "support/DirectorTest.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gx::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class WaterAreaTest : public DirectorTest {
protected:
    // A 300 x 20 strip from (100, 480), columns 10 apart, shown 100 to the
    // left of the camera over a view 1136 wide, ends fading over 4 points.
    std::shared_ptr<WaterArea> strip(float edgeFade = 4) {
        auto water = WaterArea::create();
        EXPECT_NE(water, nullptr);
        if (water) water->setUp(Vec2(100, 480), Size(300, 20), 10, 100, 1136, edgeFade);
        return water;
    }
    static float maxDeviation(const WaterArea& water) {
        float worst = 0;
        for (const auto& c : water.getColumns()) worst = std::max(worst, std::fabs(c.height - c.restHeight));
        return worst;
    }
};

TEST_F(WaterAreaTest, ColumnsSpacingAndEdgeFade) {
    auto water = strip();
    ASSERT_NE(water, nullptr);
    ASSERT_EQ(water->getColumnCount(), 30);
    EXPECT_FLOAT_EQ(water->getSpacing(), 300.0f / 29);
    // The view spans 1136 / (300 / 29) columns plus two margins: more than
    // the strip has.
    EXPECT_EQ(water->getWindowColumns(), 30);
    const auto& columns = water->getColumns();
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        const auto& c = columns[size_t(i)];
        EXPECT_FLOAT_EQ(c.x, 100 + i * 300.0f / 29);
        EXPECT_EQ(c.restHeight, 480);
        EXPECT_EQ(c.height, 480);
        EXPECT_EQ(c.maxRise, 20);
        EXPECT_EQ(c.speed, 0);
        EXPECT_FLOAT_EQ(c.edgeFactor, i == 0 || i == 29 ? 0.0f : 1.0f);
    }
    // A wider fade ramps the factor up over its width at both ends.
    auto wide = strip(40);
    const auto& ramp = wide->getColumns();
    EXPECT_FLOAT_EQ(ramp[2].edgeFactor, 2 * (300.0f / 29) / 40);
    EXPECT_FLOAT_EQ(ramp[27].edgeFactor, 1 - (27 * (300.0f / 29) - 260) / 40);
    EXPECT_FLOAT_EQ(ramp[15].edgeFactor, 1);

    // The three waves: wavelengths 500, 300, 400, the last running backward.
    const auto& waves = water->getWaves();
    const float wavelength[3] = {500, 300, 400}, speed[3] = {1, 1, -1};
    const float factor[3] = {float(M_PI) / 4, float(M_PI) / 2, float(M_PI) / 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(waves[size_t(i)].amplitude, 1);
        EXPECT_EQ(waves[size_t(i)].wavelength, wavelength[i]);
        EXPECT_EQ(waves[size_t(i)].phaseSpeed, speed[i]);
        EXPECT_FLOAT_EQ(waves[size_t(i)].waveNumber, 2 * float(M_PI) / wavelength[i]);
        EXPECT_FLOAT_EQ(waves[size_t(i)].phaseFactor, factor[i]);
        EXPECT_EQ(waves[size_t(i)].phaseTime, 0);
    }
    // The band is the lagoon's water colour (a light sea green), three
    // fifths opaque, not a dark blue strip over the water.
    const Color4F colour = water->getFillColor();
    EXPECT_FLOAT_EQ(colour.r, 72 / 255.0f);
    EXPECT_FLOAT_EQ(colour.g, 170 / 255.0f);
    EXPECT_FLOAT_EQ(colour.b, 186 / 255.0f);
    EXPECT_FLOAT_EQ(colour.a, 0.6f);
}

TEST_F(WaterAreaTest, AStripWithoutTwoColumnsHasNoneAndIgnoresEverything) {
    const struct {
        const char* what;
        Size size;
        float columnWidth;
        int columns;
    } cases[] = {
        {"two columns", Size(20, 20), 10, 2},
        {"one column", Size(19, 20), 10, 0},
        {"no width", Size(0, 20), 10, 0},
        {"negative width", Size(-300, 20), 10, 0},
        {"no column width", Size(300, 20), 0, 0},
        {"width not finite", Size(kNaN, 20), 10, 0},
        {"column width not finite", Size(300, 20), kNaN, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto water = WaterArea::create();
        ASSERT_NE(water, nullptr);
        LogCapture log;
        water->setUp(Vec2(100, 480), c.size, c.columnWidth, 100, 1136, 4);
        EXPECT_EQ(water->getColumnCount(), c.columns);
        EXPECT_EQ(water->getColumns().size(), size_t(c.columns));
        if (c.columns == 0) {
            EXPECT_EQ(log.count("water area: no columns"), 1u);
        }
        water->splash(110, 5);
        water->updateWater(Vec2(100, 480), 1 / 60.0f);
        EXPECT_EQ(water->getTriangleVertexCount(), c.columns == 2 ? 6 : 0);
    }
}

TEST_F(WaterAreaTest, SplashesReachOnlyColumnsStrictlyInside) {
    const struct {
        float x;
        int column; // -1: nothing changes
        float speed;
    } cases[] = {
        {250, 14, -6}, {101, 0, 0}, {399.9f, 28, -6}, {100, -1, 0},
        {400, -1, 0},  {99, -1, 0}, {401, -1, 0},     {kNaN, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        auto water = strip();
        water->splash(c.x, -6);
        for (int i = 0; i < water->getColumnCount(); ++i)
            EXPECT_EQ(water->getColumns()[size_t(i)].speed, i == c.column ? c.speed : 0.0f) << i;
    }
}

TEST_F(WaterAreaTest, ASplashSpreadsSettlesAndNeverLiftsAColumnAboveItsRise) {
    auto water = strip();
    // Ten hard upward kicks in a row, then the water is left alone.
    float highest = 0;
    for (int frame = 0; frame < 600; ++frame) {
        if (frame < 10) water->splash(250, 40);
        water->updateWater(Vec2(250, 480), 1 / 60.0f);
        const auto& columns = water->getColumns();
        EXPECT_EQ(columns.front().height, 480) << frame;
        EXPECT_EQ(columns.back().height, 480) << frame;
        for (const auto& c : columns) {
            ASSERT_LE(c.height, c.restHeight + c.maxRise) << frame;
            highest = std::max(highest, c.height - c.restHeight);
        }
        if (frame == 10) {
            // The neighbours have been pulled along.
            EXPECT_GT(std::fabs(columns[13].height - 480), 0.5f);
            EXPECT_GT(std::fabs(columns[15].height - 480), 0.5f);
        }
    }
    EXPECT_GT(highest, 10);
    EXPECT_LT(maxDeviation(*water), 1.0f) << "the springs damp the splash away";
}

TEST_F(WaterAreaTest, FarFromTheCameraTheSpringsRestButTheWavesRun) {
    auto water = strip();
    water->splash(250, -6);
    // 300 is the strip's width: 401 to the left of its origin is out of reach.
    water->updateWater(Vec2(100 - 301, 480), 0.5f);
    EXPECT_EQ(water->getColumns()[14].height, 480);
    EXPECT_EQ(water->getColumns()[14].speed, -6);
    EXPECT_FLOAT_EQ(water->getWaves()[0].phaseTime, 0.5f);
    EXPECT_FLOAT_EQ(water->getWaves()[2].phaseTime, -0.5f);
    // At the edge of the reach the springs run.
    water->updateWater(Vec2(100 - 300, 480), 0.5f);
    EXPECT_LT(water->getColumns()[14].height, 480);
}

TEST_F(WaterAreaTest, OnlyTheWindowAroundTheCameraIsShapedAndDrawn) {
    auto water = WaterArea::create();
    // 3000 wide, columns 10 apart: 300 columns, 3000/299 apart; a view of 400
    // and a margin of 100: 39 + 2 x 9 = 57 columns shown.
    water->setUp(Vec2(0, 200), Size(3000, 20), 10, 100, 400, 4);
    ASSERT_EQ(water->getColumnCount(), 300);
    const float spacing = 3000.0f / 299;
    EXPECT_EQ(water->getWindowColumns(), 57);
    water->updateWater(Vec2(1000, 300), 0.25f);
    const int first = int(std::floor(900 / spacing));
    EXPECT_EQ(water->getFirstShown(), first);
    EXPECT_EQ(water->getEndShown(), first + 57);
    // Each shown column but the last starts one quad of two triangles.
    EXPECT_EQ(water->getTriangleVertexCount(), 56 * 6);
    for (int i : {first, first + 30, first + 56}) {
        const auto& c = water->getColumns()[size_t(i)];
        float rise = 0;
        for (const auto& w : water->getWaves()) rise += std::cos(c.x * w.waveNumber - w.phaseFactor * w.phaseTime);
        EXPECT_NEAR(water->getSurfacePoint(i).y, c.height + rise, 1e-3f) << i;
        EXPECT_EQ(water->getSurfacePoint(i).x, c.x);
    }
    // A column outside the window keeps its rest-line vertex.
    EXPECT_EQ(water->getSurfacePoint(first + 57), Vec2((first + 57) * spacing, 200));
    // Left of the strip the window starts at its first column.
    water->updateWater(Vec2(-2000, 300), 0.25f);
    EXPECT_EQ(water->getFirstShown(), 0);
    EXPECT_EQ(water->getEndShown(), 57);
    // Near the right end the window is cut at the last column.
    water->updateWater(Vec2(2990, 300), 0.25f);
    EXPECT_EQ(water->getEndShown(), 300);
}

// The band's ends lie on the shores' slopes: it fades out over its last
// points at each end instead of stopping at a straight cut, and is its
// whole colour between them.
TEST_F(WaterAreaTest, TheBandFadesOutOverItsEnds) {
    auto water = strip();
    ASSERT_NE(water, nullptr);
    water->updateWater(Vec2(100, 480), 1 / 60.0f);
    const V2F_C4B_T2F* v = water->getTriangleVertices();
    const int n = water->getTriangleVertexCount();
    ASSERT_EQ(n, 29 * 6) << "every column but the last starts a quad";
    const int whole = int(std::lround(WaterArea::kWaterColour.a * 255));
    // A quad's alpha along the water line (its highest vertex).
    auto quadAlpha = [&](int quad) {
        int top = 0;
        for (int k = 1; k < 6; ++k)
            if (v[quad * 6 + k].position.y > v[quad * 6 + top].position.y) top = k;
        return int(v[quad * 6 + top].color.a);
    };
    EXPECT_LT(quadAlpha(0), whole / 4) << "faint at the left end";
    EXPECT_LT(quadAlpha(28), whole / 4) << "faint at the right end";
    EXPECT_LT(quadAlpha(0), quadAlpha(2));
    EXPECT_LT(quadAlpha(2), quadAlpha(4));
    EXPECT_NEAR(quadAlpha(14), whole, 1) << "the water's colour in the middle";
    EXPECT_NEAR(water->endFadeAt(100 + WaterArea::kEndFade), 1, 1e-5f);
    EXPECT_NEAR(water->endFadeAt(100), 0, 1e-5f);
    EXPECT_NEAR(water->endFadeAt(400 - WaterArea::kEndFade / 2), 0.5f, 1e-5f);
}

// Houses and rocks stand in the water in front of the deep water behind
// them: the band over them is a sheen that is whole at the water line and
// clear at its moving lower edge, not a stripe with a straight lower edge
// across what stands under the water.
TEST_F(WaterAreaTest, TheBandFadesFromTheWaterLineToClearAtItsLowerEdge) {
    auto water = strip();
    ASSERT_NE(water, nullptr);
    water->splash(250, -3);
    for (int i = 0; i < 10; ++i) water->updateWater(Vec2(100, 480), 1 / 60.0f);
    const V2F_C4B_T2F* v = water->getTriangleVertices();
    const int n = water->getTriangleVertexCount();
    ASSERT_EQ(n, 29 * 6);
    const float line = 500; // the strip's top: 480 + 20
    const int whole = int(std::lround(WaterArea::kWaterColour.a * 255));
    int onLine = 0, below = 0;
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        if (v[i].position.y == line) {
            ++onLine;
            // the line's shade, faded only toward the band's ends (a quad
            // takes the fade at its middle)
            float x0 = 1e9f, x1 = -1e9f;
            for (int k = i / 6 * 6; k < i / 6 * 6 + 6; ++k) {
                x0 = std::min(x0, v[k].position.x);
                x1 = std::max(x1, v[k].position.x);
            }
            EXPECT_NEAR(v[i].color.a, whole * water->endFadeAt((x0 + x1) / 2), 1.5);
        } else {
            ++below;
            EXPECT_LT(v[i].position.y, line);
            EXPECT_EQ(v[i].color.a, 0) << "clear at the moving lower edge";
        }
        EXPECT_EQ(v[i].color.r, 72);
        EXPECT_EQ(v[i].color.g, 170);
        EXPECT_EQ(v[i].color.b, 186);
    }
    EXPECT_EQ(onLine, n / 2);
    EXPECT_EQ(below, n / 2);
    // Half-way down a quad in the middle the band is half its shade.
    const int q = 14 * 6;
    EXPECT_NEAR((v[q + 0].color.a + v[q + 2].color.a) / 2.0, whole / 2.0, 1);
}

} // namespace
} // namespace gx::test
