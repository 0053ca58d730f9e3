// Draw nodes on the headless GL view: every kind of shape puts its pixels
// where its geometry says, the buffers grow by the capacity rule, and
// everything a node holds is drawn in at most three calls.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/DrawPrimitives.h"
#include "engine/scene/Scene.h"

namespace gx::test {
// Named, not anonymous: the test programs compile several files to a unit.
namespace draw_node_test {

using Pixel = std::array<int, 4>;
using gx::test::screenRGBA;

// The shapes take colours as floats in 0..1 and the screen is read back as bytes, so each colour
// exists in both forms. kBlack is the background, meaning nothing was drawn there.
const Color4F kRed(1, 0, 0, 1);
const Color4F kGreen(0, 1, 0, 1);
const Color4F kBlue(0, 0, 1, 1);
const Pixel kRedPixel{255, 0, 0, 255};
const Pixel kGreenPixel{0, 255, 0, 255};
const Pixel kBluePixel{0, 0, 255, 255};
const Pixel kBlack{0, 0, 0, 255};

::testing::AssertionResult pixelIs(int x, int y, const Pixel& expected, int tolerance = 0) {
    const std::array<int, 4> actual = screenRGBA(x, y);
    // Each of red, green and blue may be off by the tolerance on its own; alpha is not compared.
    for (int i = 0; i < 3; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is " << actual[0] << "," << actual[1] << "," << actual[2]
                   << " not " << expected[0] << "," << expected[1] << "," << expected[2];
    return ::testing::AssertionSuccess();
}

// For thin lines: some pixel within one pixel of (x, y) has the colour.
::testing::AssertionResult lineNear(int x, int y, const Pixel& expected) {
    // A thin line may be rasterised on either side of its ideal position, so a 3 x 3 block is
    // searched. The colour must still match exactly.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (pixelIs(x + dx, y + dy, expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no pixel near (" << x << ", " << y << ") has the line's colour";
}

class DrawNodeTest : public gx::test::PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        scene = Scene::create();
        node = DrawNode::create();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null node.
        ASSERT_NE(node, nullptr);
        scene->addChild(node);
    }
    void TearDown() override {
        replaceWithEmptyScene();
        DirectorTest::TearDown();
    }
    // Shows the scene and renders two frames (the switch happens in the first).
    void show() {
        showScene(scene);
        frame(1 / 60.f);
    }
    // Renders one more frame and returns that frame's batch count. Callers subtract the count of
    // an empty node, so only the node's own draws remain.
    ptrdiff_t batchesOfFrame() {
        frame(1 / 60.f);
        return director->getRenderer()->getDrawnBatches();
    }

    Scene* scene = nullptr;
    DrawNode* node = nullptr;
};

TEST_F(DrawNodeTest, FilledShapesCoverTheirArea) {
    struct Probe {
        int x, y;
        Pixel colour;
    };
    struct Case {
        const char* name;
        std::function<void(DrawNode*)> draw;
        std::vector<Probe> probes;
    };
    // Probes sit close to the edges on both sides. The dot of radius 10 covers (307, 100), but
    // (308, 108) is about 11.3 away and lies only in the enclosing square. The segment's cap
    // reaches (253, 250), while (254, 254) is about 5.7 from the end point, beyond its radius of
    // 5. The half-transparent red gives 0.5 * 255 = 127.5, which may round either way.
    const Case cases[] = {
        {"solid rect",
         [](DrawNode* n) { n->drawSolidRect(Vec2(10, 10), Vec2(50, 40), kRed); },
         {{10, 10, kRedPixel},
          {49, 39, kRedPixel},
          {30, 25, kRedPixel},
          {50, 25, kBlack},
          {30, 40, kBlack},
          {9, 25, kBlack}}},
        {"solid polygon (fan of a convex pentagon)",
         [](DrawNode* n) {
             const Vec2 v[] = {{100, 100}, {140, 100}, {150, 130}, {120, 150}, {90, 130}};
             // The fan relies on the outline being convex. (120, 152) is just past the top vertex,
             // and (95, 105) is just outside the edge from (90, 130) to (100, 100).
             n->drawSolidPoly(v, 5, kGreen);
         },
         {{120, 120, kGreenPixel},
          {101, 101, kGreenPixel},
          {120, 148, kGreenPixel},
          {92, 128, kGreenPixel},
          {120, 152, kBlack},
          {95, 105, kBlack}}},
        {"triangle",
         [](DrawNode* n) { n->drawTriangle(Vec2(200, 10), Vec2(260, 10), Vec2(200, 70), kBlue); },
         {{205, 15, kBluePixel}, {225, 30, kBluePixel}, {250, 60, kBlack}, {199, 30, kBlack}}},
        {"dot: a disc, the square's corners cut away",
         [](DrawNode* n) { n->drawDot(Vec2(300, 100), 10, kRed); },
         {{300, 100, kRedPixel},
          {307, 100, kRedPixel},
          {300, 92, kRedPixel},
          {308, 108, kBlack},
          {291, 91, kBlack},
          {311, 100, kBlack}}},
        {"segment with round ends",
         [](DrawNode* n) { n->drawSegment(Vec2(150, 250), Vec2(250, 250), 5, kGreen); },
         {{200, 250, kGreenPixel},
          {200, 253, kGreenPixel},
          {200, 246, kGreenPixel},
          {200, 257, kBlack},
          {200, 243, kBlack},
          {253, 250, kGreenPixel},
          {146, 250, kGreenPixel},
          {258, 250, kBlack},
          {254, 254, kBlack},
          {145, 245, kBlack}}},
        {"solid circle",
         [](DrawNode* n) { n->drawSolidCircle(Vec2(400, 200), 30, 0, 64, 1, 1, kBlue); },
         {{400, 200, kBluePixel},
          {427, 200, kBluePixel},
          {400, 172, kBluePixel},
          {423, 223, kBlack},
          {432, 200, kBlack}}},
        {"translucent fill is drawn premultiplied over the background",
         [](DrawNode* n) { n->drawSolidRect(Vec2(10, 200), Vec2(40, 230), Color4F(1, 0, 0, 0.5f)); },
         {{25, 215, Pixel{127, 0, 0, 255}}}},
    };
    for (const Case& c : cases) {
        // Shapes accumulate in the node until it is cleared, so without this the cases would draw
        // over each other.
        node->clear();
        c.draw(node);
        show();
        for (const Probe& p : c.probes) EXPECT_TRUE(pixelIs(p.x, p.y, p.colour, 1)) << c.name;
    }
}

// Plain fills draw with a cheaper program than rounded shapes; a node shown
// with fills only and then given a round shape (in place of the fills, with
// as many vertices, or beside them) must cut that shape round again.
TEST_F(DrawNodeTest, ARoundShapeAfterPlainFillsIsStillCutRound) {
    struct Case {
        const char* name;
        bool keepFills;
    };
    const Case cases[] = {{"dot in place of a rectangle of as many vertices", false},
                          {"dot added beside the rectangle", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->clear();
        node->drawSolidRect(Vec2(10, 10), Vec2(50, 40), kRed);
        show();
        // The fills must really have been on screen before the dot is added, or the change from
        // one program to the other would not be exercised.
        ASSERT_TRUE(pixelIs(30, 25, kRedPixel, 1));
        if (!c.keepFills) node->clear();
        // A rectangle and a dot both take six vertices, so in the first case the vertex count
        // alone does not show that the content has changed.
        node->drawDot(Vec2(300, 100), 10, kGreen);
        frame(1 / 60.f);
        EXPECT_TRUE(pixelIs(300, 100, kGreenPixel, 1));
        // the square's corner, outside the disc
        EXPECT_TRUE(pixelIs(308, 108, kBlack, 1));
        EXPECT_TRUE(pixelIs(30, 25, c.keepFills ? kRedPixel : kBlack, 1));
    }
}

// With a width of 5 the band on the bottom edge runs from y = 95 to 105: 96 and 103 are border,
// 106 is fill and 93 is background. The mitre carries the corner out to (95, 95), so (96, 96) is
// blue and (93, 93) stays black.
TEST_F(DrawNodeTest, PolygonBorderIsABandCentredOnTheOutline) {
    const Vec2 square[] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
    node->drawPolygon(square, 4, kRed, 5, kBlue);
    show();
    EXPECT_TRUE(pixelIs(150, 150, kRedPixel));
    // Five points either side of the bottom edge, mitred at the corners.
    EXPECT_TRUE(pixelIs(150, 103, kBluePixel));
    EXPECT_TRUE(pixelIs(150, 96, kBluePixel));
    EXPECT_TRUE(pixelIs(150, 106, kRedPixel));
    EXPECT_TRUE(pixelIs(150, 93, kBlack));
    EXPECT_TRUE(pixelIs(203, 150, kBluePixel));
    EXPECT_TRUE(pixelIs(206, 150, kBlack));
    EXPECT_TRUE(pixelIs(96, 96, kBluePixel));
    EXPECT_TRUE(pixelIs(93, 93, kBlack));
    EXPECT_TRUE(pixelIs(203, 203, kBluePixel));
}

// The curve probes are the midpoints. Quadratic: x = (150 + 400 + 250) / 4 = 200, y = (20 + 240 +
// 20) / 4 = 70. Cubic: x = (300 + 900 + 1200 + 400) / 8 = 350, y = (20 + 300 + 300 + 20) / 8 = 80.
// The control points themselves are not on the curves.
TEST_F(DrawNodeTest, LinesPointsCirclesAndCurvesLieOnTheirGeometry) {
    node->drawLine(Vec2(20, 300), Vec2(120, 300), kRed);
    node->drawRect(Vec2(20, 200), Vec2(80, 260), kGreen);
    node->drawCircle(Vec2(300, 200), 40, 0, 90, true, 1, 1, kBlue);
    // Quadratic: at t = 0.5 the point is (a + 2b + c) / 4.
    node->drawQuadBezier(Vec2(150, 20), Vec2(200, 120), Vec2(250, 20), 50, kRed);
    // Cubic: at t = 0.5 the point is (a + 3b + 3c + d) / 8.
    node->drawCubicBezier(Vec2(300, 20), Vec2(300, 100), Vec2(400, 100), Vec2(400, 20), 50, kGreen);
    node->drawPoint(Vec2(450, 300), 6, kBlue);
    show();

    EXPECT_TRUE(lineNear(70, 300, kRedPixel));
    EXPECT_TRUE(pixelIs(70, 305, kBlack));
    EXPECT_TRUE(lineNear(20, 230, kGreenPixel));
    EXPECT_TRUE(lineNear(50, 260, kGreenPixel));
    EXPECT_TRUE(pixelIs(50, 230, kBlack)) << "a rectangle outline is not filled";
    EXPECT_TRUE(lineNear(340, 200, kBluePixel));
    EXPECT_TRUE(lineNear(300, 240, kBluePixel));
    // On a radius of 40 the offset at this angle is 40 * 0.707, about 28 on each axis, hence (300
    // - 28, 200 + 28).
    EXPECT_TRUE(lineNear(272, 228, kBluePixel)); // 135 degrees
    EXPECT_TRUE(lineNear(320, 200, kBluePixel)) << "the line to the centre";
    EXPECT_TRUE(pixelIs(300, 220, kBlack));
    EXPECT_TRUE(lineNear(200, 70, kRedPixel));
    EXPECT_TRUE(pixelIs(200, 100, kBlack));
    EXPECT_TRUE(pixelIs(200, 40, kBlack));
    EXPECT_TRUE(lineNear(350, 80, kGreenPixel));
    EXPECT_TRUE(pixelIs(350, 60, kBlack));
    // A point of size 6 reaches 3 pixels either way from its centre, so 452 is inside and 455 is
    // not.
    EXPECT_TRUE(pixelIs(450, 300, kBluePixel));
    EXPECT_TRUE(pixelIs(452, 302, kBluePixel));
    EXPECT_TRUE(pixelIs(455, 300, kBlack));
}

TEST_F(DrawNodeTest, EverythingIsDrawnInAtMostThreeCalls) {
    show(); // the node holds nothing yet
    const ptrdiff_t empty = batchesOfFrame();

    // The three kinds of shape are interleaved on purpose: they must still share one buffer and
    // one call, whatever order they were added in.
    for (int i = 0; i < 20; ++i) {
        node->drawSolidRect(Vec2(i * 10.f, 0), Vec2(i * 10.f + 5, 5), kRed);
        node->drawDot(Vec2(i * 10.f, 50), 3, kGreen);
        node->drawSegment(Vec2(i * 10.f, 80), Vec2(i * 10.f + 5, 90), 2, kBlue);
    }
    EXPECT_EQ(batchesOfFrame() - empty, 1) << "all triangles in one call";
    // A rectangle and a dot are two triangles each and a segment is six, so every round adds 6 + 6
    // + 18 = 30 vertices, 600 in all.
    EXPECT_EQ(node->getTriangleVertexCount(), 20 * (6 + 6 + 18));

    node->drawLine(Vec2(0, 0), Vec2(100, 100), kRed);
    node->drawCircle(Vec2(200, 200), 20, 0, 30, false, 1, 1, kRed);
    node->drawPoint(Vec2(10, 300), 4, kRed);
    node->drawPoint(Vec2(30, 300), 4, kRed);
    // The line and the circle outline share one call and the two points another; with the
    // triangles that makes three.
    EXPECT_EQ(batchesOfFrame() - empty, 3) << "triangles, points and lines";

    node->clear();
    EXPECT_EQ(batchesOfFrame() - empty, 0) << "a cleared node queues nothing";
}

TEST_F(DrawNodeTest, VertexCountsAndTheCapacityRule) {
    EXPECT_EQ(node->getTriangleCapacity(), 512);
    EXPECT_EQ(node->getPointCapacity(), 64);
    EXPECT_EQ(node->getLineCapacity(), 256);

    node->drawSolidRect(Vec2(0, 0), Vec2(10, 10), kRed);
    EXPECT_EQ(node->getTriangleVertexCount(), 6);
    const Vec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    node->drawPolygon(square, 4, kRed, 2, kBlue);
    // The fill takes 2 triangles and the border 2 for each of the four edges: 10 triangles, 30
    // vertices.
    EXPECT_EQ(node->getTriangleVertexCount(), 6 + 30) << "10 triangles with a border";
    node->drawPolygon(square, 4, kRed, 2, Color4F(0, 0, 1, 0));
    node->drawPolygon(square, 4, kRed, 0, kBlue);
    EXPECT_EQ(node->getTriangleVertexCount(), 36 + 6 + 6) << "no border without alpha or width";

    // A fan of n vertices adds 3 (n - 2) vertices.
    auto fan = [](int vertices) {
        std::vector<Vec2> points;
        // A fan of n points makes n - 2 triangles, so 600 vertices need 600 / 3 + 2 = 202 points.
        // Their positions hardly matter, as only the counts are checked.
        for (int i = 0; i < vertices / 3 + 2; ++i) points.emplace_back(float(i), float(i * i % 7));
        return points;
    };
    node->clear();
    std::vector<Vec2> polygon = fan(600);
    node->drawSolidPoly(polygon.data(), int(polygon.size()), kRed);
    EXPECT_EQ(node->getTriangleVertexCount(), 600);
    // The buffer grows by its present capacity or by the number of vertices being added, whichever
    // is larger: 512 + 600 = 1112 here. Later 900 vertices still fit, and 1200 do not, which gives
    // 1112 + 1112 = 2224.
    EXPECT_EQ(node->getTriangleCapacity(), 1112);
    polygon = fan(300);
    node->drawSolidPoly(polygon.data(), int(polygon.size()), kRed);
    EXPECT_EQ(node->getTriangleCapacity(), 1112);
    node->drawSolidPoly(polygon.data(), int(polygon.size()), kRed);
    EXPECT_EQ(node->getTriangleVertexCount(), 1200);
    EXPECT_EQ(node->getTriangleCapacity(), 2224);

    node->setLineWidth(7);
    node->clear();
    // clear() also puts the line width back to 2, so a width set earlier does not carry over to
    // the next drawing.
    EXPECT_EQ(node->getLineWidth(), 2);
    EXPECT_EQ(node->getTriangleVertexCount(), 0);
    EXPECT_EQ(node->getTriangleCapacity(), 2224) << "clear keeps the memory";
}

TEST_F(DrawNodeTest, PolygonsOfFewerThanThreeVerticesAddNothing) {
    const Vec2 points[] = {{10, 10}, {20, 10}};
    for (int count : {0, 1, 2}) {
        node->drawPolygon(points, count, kRed, 0, kBlue);
        node->drawPolygon(points, count, kRed, 4, kBlue);
        node->drawSolidPoly(points, count, kRed);
    }
    // A null array is refused even with a valid count, and nothing is read through it.
    node->drawPolygon(nullptr, 4, kRed, 4, kBlue);
    EXPECT_EQ(node->getTriangleVertexCount(), 0);
    node->drawPoly(points, 1, true, kRed);
    EXPECT_EQ(node->getLineVertexCount(), 0);
    // Two points make one open segment, the smallest line that is stored. The triangle buffer is
    // still empty, so show() below also covers a node that has lines only.
    node->drawPoly(points, 2, false, kRed);
    EXPECT_EQ(node->getLineVertexCount(), 2);
    show();
    EXPECT_TRUE(pixelIs(15, 5, kBlack));
}

// Runs without the director fixture and works on static state, so it depends on what ran before
// it: the first check holds only if the colour is still white.
TEST(DrawPrimitivesTest, FreeingReleasesTheProgramAndKeepsTheColour) {
    EXPECT_EQ(DrawPrimitives::getDrawColor(), Color4F(1, 1, 1, 1)) << "white from the start";
    GLProgram* program = new GLProgram();
    DrawPrimitives::setShader(program);
    DrawPrimitives::init();
    DrawPrimitives::setDrawColor4B(255, 0, 0, 255);
    // One reference is the test's own from new and the other belongs to DrawPrimitives. init()
    // after setShader() must not take a third.
    EXPECT_EQ(program->getReferenceCount(), 2u);
    EXPECT_TRUE(DrawPrimitives::isInitialized());

    DrawPrimitives::free();
    EXPECT_EQ(program->getReferenceCount(), 1u);
    EXPECT_EQ(DrawPrimitives::getShader(), nullptr);
    EXPECT_FALSE(DrawPrimitives::isInitialized());
    EXPECT_EQ(DrawPrimitives::getDrawColor(), Color4F(1, 0, 0, 1));
    // A second call must not release the program again, which would use up the reference the test
    // gives back on the next line.
    DrawPrimitives::free(); // nothing left to release
    program->release();
    // The colour survives free(), so white is put back by hand for whatever uses it next,
    // including a repeat of this test.
    DrawPrimitives::setDrawColor4F(1, 1, 1, 1);
}

} // namespace draw_node_test
} // namespace gx::test
