// The text forms of points, sizes and rectangles that sprite sheets use, and
// the node-to-view-frame rectangle.

#include <gtest/gtest.h>

#include <ostream>

#include "SceneTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/GeometryUtils.h"
#include "engine/scene/Node.h"

using namespace gx;

namespace {

// Feeds tables of text to the parsers for "{a,b}" and "{{x,y},{w,h}}", then checks how rectangles
// are joined and how a node's rectangle maps to view-frame coordinates. Malformed text is no error
// for the parsers: they give zeros, so a caller cannot tell a bad string from a real zero. The
// parser tests need no engine set-up, while the last test needs a director with an open view and
// changes that view's size, which it sets back at its end.
struct RectCase {
    const char* label;
    const char* text;
    Rect expected;
};

// Test names and failure messages show the label, not the bytes.
std::ostream& operator<<(std::ostream& os, const RectCase& c) {
    return os << c.label;
}

class RectFromStringTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectFromStringTest, ReadsOrGivesZero) {
    const RectCase& c = GetParam();
    const Rect r = RectFromString(c.text);
    // The four numbers are written out by hand so that a failure shows what was actually parsed.
    EXPECT_EQ(r, c.expected) << "text: " << c.text << " gave " << r.origin.x << "," << r.origin.y << "," << r.size.width
                             << "," << r.size.height;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RectFromStringTest,
    ::testing::Values(RectCase{"Plain", "{{1,2},{3,4}}", Rect(1, 2, 3, 4)},
                      RectCase{"SpacesAndFractions", "{{ 10.5 , -20 },{ 30,40 }}", Rect(10.5f, -20, 30, 40)},
                      RectCase{"Sheet", "{{0,0},{100,50}}", Rect(0, 0, 100, 50)},
                      RectCase{"PointOnly", "{1,2}", Rect::ZERO}, // a point, not a rectangle
                      RectCase{"Empty", "", Rect::ZERO}, RectCase{"NoBraces", "1,2,3,4", Rect::ZERO}, // no braces
                      RectCase{"SizeOnePiece", "{{1,2},{3}}", Rect::ZERO},          // size with one piece
                      RectCase{"PointThreePieces", "{{1,2,5},{3,4}}", Rect::ZERO},  // point with three pieces
                      RectCase{"NoCommaBetweenHalves", "{{1,2}{3,4}}", Rect::ZERO}, // no comma between the halves
                      RectCase{"ThirdBraceMissing", "{{1,2},{3,4}", Rect::ZERO},    // third brace missing
                      RectCase{"SevenDecimals", "{{1.123456789,2},{3,4}}", Rect(1.1234567f, 2, 3, 4)}),
    [](const ::testing::TestParamInfo<RectCase>& info) { return std::string(info.param.label); });

// a and b are expected twice, as x and y of the point and as width and height of the size. They
// are 0 in rows where the text must not split.
struct PairCase {
    const char* label;
    const char* text;
    bool splits;
    float a;
    float b;
};

// Test names and failure messages show the label, not the bytes.
std::ostream& operator<<(std::ostream& os, const PairCase& c) {
    return os << c.label;
}

class PairFormTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairFormTest, PointsSizesAndTheSplit) {
    const PairCase& c = GetParam();
    // Starts non-empty to show that splitWithForm replaces the contents: 2 pieces after success,
    // not 3, and 0 after a failure, not 1.
    std::vector<std::string> pieces{"left over"};
    EXPECT_EQ(splitWithForm(c.text, pieces), c.splits) << c.text;
    EXPECT_EQ(pieces.size(), c.splits ? 2u : 0u) << c.text;
    const Vec2 p = PointFromString(c.text);
    const Size s = SizeFromString(c.text);
    EXPECT_FLOAT_EQ(p.x, c.a) << c.text;
    EXPECT_FLOAT_EQ(p.y, c.b) << c.text;
    EXPECT_FLOAT_EQ(s.width, c.a) << c.text;
    EXPECT_FLOAT_EQ(s.height, c.b) << c.text;
}

// An empty piece rejects the pair instead of counting as zero, so "{,2}" gives (0,0) and not
// (0,2).
INSTANTIATE_TEST_SUITE_P(
    Forms, PairFormTest,
    ::testing::Values(PairCase{"Plain", "{1,2}", true, 1, 2}, PairCase{"Spaces", "{ 1.5 , -2 }", true, 1.5f, -2},
                      PairCase{"ThreePieces", "{1,2,3}", false, 0, 0}, PairCase{"OnePiece", "{1}", false, 0, 0},
                      PairCase{"EmptyFirst", "{,2}", false, 0, 0}, PairCase{"EmptySecond", "{1,}", false, 0, 0},
                      PairCase{"EmptyBraces", "{}", false, 0, 0}, PairCase{"Empty", "", false, 0, 0},
                      PairCase{"ReversedBraces", "}1,2{", false, 0, 0}, PairCase{"Nested", "{{1,2}}", false, 0, 0},
                      PairCase{"NoBraces", "1,2", false, 0, 0}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.label); });

// Rect(20,20,-5,-5) runs backwards from 20 to 15. unionWithRect sorts the edges first, so the far
// edge is 20 and the result is 20×20. merge changes its own rectangle and is given only a positive
// size here: 5 + 10 makes the far edge 15.
TEST(RectJoinTest, UnionIsTolerantMergeIsNot) {
    EXPECT_EQ(Rect(0, 0, 10, 10).unionWithRect(Rect(20, 20, -5, -5)), Rect(0, 0, 20, 20));
    Rect merged(0, 0, 10, 10);
    merged.merge(Rect(5, 5, 10, 10));
    EXPECT_EQ(merged, Rect(0, 0, 15, 15));
}

class ViewFrameRectTest : public gx::test::DirectorTest {};

TEST_F(ViewFrameRectTest, DesignAreaUnderViewScaleTwoCoversTwiceItsSize) {
    GLView* view = director->getOpenGLView();
    ASSERT_NE(view, nullptr);
    // A frame twice the design size: the view scale becomes 2 on both axes.
    view->setFrameSize(gx::test::kWinWidth * 2, gx::test::kWinHeight * 2);
    view->setDesignResolutionSize(gx::test::kWinWidth, gx::test::kWinHeight, ResolutionPolicy::SHOW_ALL);
    // Fatal, because all the numbers below rest on a scale of 2.
    ASSERT_FLOAT_EQ(view->getScaleX(), 2.f);

    // The node has no parent, so its position and size are already in design coordinates.
    Node* node = Node::create();
    node->setContentSize(Size(gx::test::kWinWidth, gx::test::kWinHeight));
    const Rect r = getNodeRectInViewFrame(node);
    EXPECT_FLOAT_EQ(r.origin.x, 0.f);
    EXPECT_FLOAT_EQ(r.origin.y, 0.f);
    EXPECT_FLOAT_EQ(r.size.width, gx::test::kWinWidth * 2);
    EXPECT_FLOAT_EQ(r.size.height, gx::test::kWinHeight * 2);

    // A small node near the top left: y grows downwards from the view's top.
    Node* small = Node::create();
    small->setContentSize(Size(10, 20));
    // The node reaches from kWinHeight - 20 up to kWinHeight, touching the top edge, hence y 0
    // when counted downwards. x is 5 × 2 = 10, and 10×20 becomes 20×40.
    small->setPosition(Vec2(5, gx::test::kWinHeight - 20));
    const Rect s = getNodeRectInViewFrame(small);
    EXPECT_FLOAT_EQ(s.origin.x, 10.f);
    EXPECT_FLOAT_EQ(s.origin.y, 0.f);
    EXPECT_FLOAT_EQ(s.size.width, 20.f);
    EXPECT_FLOAT_EQ(s.size.height, 40.f);

    // Frame and design size are equal again, which brings the view scale back to 1.
    view->setFrameSize(gx::test::kWinWidth, gx::test::kWinHeight);
    view->setDesignResolutionSize(gx::test::kWinWidth, gx::test::kWinHeight, ResolutionPolicy::SHOW_ALL);
}

} // namespace
