/*
 * Tests layouts in three areas: placing children, clipping them and moving the focus between them.
 * Placement tests attach children, adjust the parameter objects the layout gave them, force a
 * layout pass and compare exact positions. Clipping tests build trees of coloured layouts, draw
 * frames and probe single pixels on both sides of the expected edges. Focus tests ask a widget for
 * its neighbour, a call that also moves the focus. Coordinates run upwards from the bottom left,
 * so a vertical layout fills from high y values to low ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/ui/Scale9Sprite.h"

namespace gx::test {
namespace {

using ui::Layout;
using ui::LinearLayoutParameter;
using ui::Margin;
using ui::RelativeLayoutParameter;
using ui::Widget;
using Gravity = LinearLayoutParameter::LinearGravity;
using Align = RelativeLayoutParameter::RelativeAlign;

class LayoutTest : public UiTest {
protected:
    Widget* box(const Size& size, const Vec2& anchor) {
        Widget* w = Widget::create();
        // Must come before the size: a widget that follows its content would not keep the size set
        // next.
        w->ignoreContentAdaptWithSize(false);
        w->setContentSize(size);
        w->setAnchorPoint(anchor);
        return w;
    }
    Layout* layout(Layout::Type type, const Size& size) {
        Layout* l = Layout::create();
        l->setLayoutType(type);
        l->setContentSize(size);
        return l;
    }
    // The cast is unchecked, so the widget must already be in a vertical or horizontal layout.
    // Before that it has no parameter or one of another type.
    static LinearLayoutParameter* linear(Widget* w) {
        return static_cast<LinearLayoutParameter*>(w->getLayoutParameter());
    }
    // As with linear(), the widget must already be a child of a layout, here a relative one.
    static RelativeLayoutParameter* relative(Widget* w) {
        return static_cast<RelativeLayoutParameter*>(w->getLayoutParameter());
    }
};

TEST_F(LayoutTest, VerticalLayoutStacksDownFromTheTopWithMarginsAndGravity) {
    Layout* l = layout(Layout::Type::VERTICAL, Size(200, 100));
    Widget* a = box(Size(40, 20), Vec2::ZERO);
    Widget* b = box(Size(40, 20), Vec2::ZERO);
    Widget* c = box(Size(40, 20), Vec2(0.5f, 0.5f));
    Widget* d = box(Size(40, 10), Vec2::ZERO);
    l->addChild(a);
    l->addChild(b);
    l->addChild(c);
    l->addChild(d);
    ASSERT_NE(dynamic_cast<LinearLayoutParameter*>(a->getLayoutParameter()), nullptr);
    l->forceDoLayout();
    // The layout is 100 high: a hangs from the top at 100 - 20 = 80, and b follows at 60.
    EXPECT_EQ(a->getPosition(), Vec2(0, 80));
    EXPECT_EQ(b->getPosition(), Vec2(0, 60));

    // Margins are given as left, top, right, bottom, so this one pushes b down by 5.
    linear(b)->setMargin(Margin(0, 5, 0, 0));
    linear(c)->setGravity(Gravity::CENTER_HORIZONTAL);
    linear(d)->setGravity(Gravity::RIGHT);
    linear(d)->setMargin(Margin(3, 0, 0, 0));
    // Changed parameters reach the positions with the next layout pass.
    l->forceDoLayout();
    // 80 - 5 - 20 = 55; the later children move down with it.
    EXPECT_EQ(b->getPosition(), Vec2(0, 55));
    // Positions are those of the anchor. c spans 35..55, so its centred anchor lands on 45.
    EXPECT_EQ(c->getPosition(), Vec2(100, 45)); // centre of a 200 wide layout; top at 55
    // Right gravity gives 200 - 40 = 160 before the margin. The top is at 35, the lower edge of c,
    // so y is 35 - 10 = 25.
    EXPECT_EQ(d->getPosition(), Vec2(163, 25)); // right edge + left margin 3
}

TEST_F(LayoutTest, HorizontalLayoutLinesUpRightwards) {
    Layout* l = layout(Layout::Type::HORIZONTAL, Size(200, 100));
    Widget* a = box(Size(30, 20), Vec2(0.5f, 0.5f));
    Widget* b = box(Size(40, 20), Vec2(0.5f, 0.5f));
    Widget* c = box(Size(10, 20), Vec2::ZERO);
    Widget* d = box(Size(10, 20), Vec2::ZERO);
    l->addChild(a);
    l->addChild(b);
    l->addChild(c);
    l->addChild(d);
    // The right margin separates a from its follower: a spans 0..30 and b starts at 40.
    linear(a)->setMargin(Margin(0, 0, 10, 0));
    linear(b)->setGravity(Gravity::CENTER_VERTICAL);
    linear(c)->setGravity(Gravity::BOTTOM);
    linear(d)->setGravity(Gravity::RIGHT); // not a horizontal gravity: the top edge
    l->forceDoLayout();
    // Half of a's size is added for the anchor: 15 across, and 100 - 10 = 90 for a widget touching
    // the top edge.
    EXPECT_EQ(a->getPosition(), Vec2(15, 90));
    // b spans 40..80, so its centre is 60 across and 50 up.
    EXPECT_EQ(b->getPosition(), Vec2(60, 50));
    EXPECT_EQ(c->getPosition(), Vec2(80, 0));
    // c ends at 90, where d starts; its top at 100 leaves 80 for the lower edge.
    EXPECT_EQ(d->getPosition(), Vec2(90, 80));
}

TEST_F(LayoutTest, RelativeLayoutPlacesAgainstTheParentAndNamedSiblingsInAnyOrder) {
    Layout* l = layout(Layout::Type::RELATIVE, Size(200, 100));
    Widget* follower = box(Size(20, 10), Vec2::ZERO);
    Widget* centre = box(Size(40, 20), Vec2(0.5f, 0.5f));
    Widget* corner = box(Size(30, 30), Vec2::ZERO);
    Widget* orphan = box(Size(10, 10), Vec2::ZERO);
    l->addChild(follower); // placed against a sibling added after it
    l->addChild(centre);
    l->addChild(corner);
    l->addChild(orphan);
    relative(centre)->setAlign(Align::CENTER_IN_PARENT);
    relative(centre)->setMargin(Margin(7, 7, 7, 7)); // ignored for this align
    // Siblings are looked up by this name in the layout parameter, so a follower needs the same
    // string in setRelativeToWidgetName().
    relative(centre)->setRelativeName("centre");
    relative(follower)->setAlign(Align::LOCATION_RIGHT_OF_TOPALIGN);
    relative(follower)->setRelativeToWidgetName("centre");
    relative(follower)->setMargin(Margin(4, 2, 0, 0));
    relative(corner)->setAlign(Align::PARENT_RIGHT_BOTTOM);
    relative(corner)->setMargin(Margin(0, 0, 5, 6));
    relative(orphan)->setAlign(Align::LOCATION_BELOW_CENTER);
    relative(orphan)->setRelativeToWidgetName("nobody");
    relative(orphan)->setMargin(Margin(0, 3, 0, 0));
    l->forceDoLayout();
    EXPECT_EQ(centre->getPosition(), Vec2(100, 50));
    // The centred widget spans 80..120 x 40..60. The left margin adds to its right edge, and the
    // top margin lowers the shared top.
    EXPECT_EQ(follower->getPosition(), Vec2(120 + 4, 60 - 10 - 2)); // right of centre, tops aligned
    // Against the right and bottom edges the right and bottom margins work inwards.
    EXPECT_EQ(corner->getPosition(), Vec2(200 - 30 - 5, 6));
    EXPECT_EQ(orphan->getPosition(), Vec2(0, -3)); // no such sibling: (0, 0) plus the margin
}

TEST_F(LayoutTest, LayoutTypeDecidesTheParametersChildrenGetAndAbsoluteMovesNothing) {
    Layout* l = layout(Layout::Type::ABSOLUTE, Size(200, 100));
    Widget* w = box(Size(10, 10), Vec2::ZERO);
    w->setPosition(Vec2(33, 44));
    l->addChild(w);
    // An absolute layout hands out no parameters, so casting the result of getLayoutParameter()
    // and using it here would fail.
    EXPECT_EQ(w->getLayoutParameter(), nullptr);
    l->forceDoLayout();
    EXPECT_EQ(w->getPosition(), Vec2(33, 44));
    // Changing the type also replaces the parameters of children that are already attached.
    l->setLayoutType(Layout::Type::RELATIVE);
    EXPECT_NE(dynamic_cast<RelativeLayoutParameter*>(w->getLayoutParameter()), nullptr);
    l->setLayoutType(Layout::Type::VERTICAL);
    EXPECT_NE(dynamic_cast<LinearLayoutParameter*>(w->getLayoutParameter()), nullptr);
}

TEST_F(LayoutTest, BackgroundsPaintColourGradientAndImage) {
    Layout* solid = layout(Layout::Type::ABSOLUTE, Size(60, 40));
    solid->setPosition(Vec2(10, 10));
    solid->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    solid->setBackGroundColor(Color3B(0, 0, 255));
    scene->addChild(solid);

    Layout* gradient = layout(Layout::Type::ABSOLUTE, Size(60, 100));
    gradient->setPosition(Vec2(100, 10));
    // Going through the solid type first shows that its colour layer is gone after the switch to a
    // gradient.
    gradient->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    gradient->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    gradient->setBackGroundColor(Color3B(255, 0, 0), Color3B(0, 255, 0)); // top red, bottom green
    scene->addChild(gradient);
    EXPECT_EQ(gradient->getColorRender(), nullptr);
    ASSERT_NE(gradient->getGradientRender(), nullptr);

    Layout* image = layout(Layout::Type::ABSOLUTE, Size(80, 60));
    image->setPosition(Vec2(200, 10));
    image->setBackGroundImageScale9Enabled(true);
    // A yellow 30 x 30 image with a magenta border 5 pixels wide, so stretched middle and fixed
    // border can be told apart.
    image->setBackGroundImage(makeImage("frame.png", 30, 30, {255, 255, 0, 255}, 5, {255, 0, 255, 255}));
    // 5 + 20 + 5 = 30: the insets mark exactly the yellow middle as the part that stretches.
    image->setBackGroundImageCapInsets(Rect(5, 5, 20, 20));
    scene->addChild(image);
    frame();

    EXPECT_TRUE(near(pixel(40, 30), {0, 0, 255, 255}));
    // Five points beyond the right edge at 70, so the colour must not spill over.
    EXPECT_TRUE(near(pixel(75, 30), {0, 0, 0, 255}));
    // The gradient covers y 10..110. The samples sit 5 points from either end, where the far
    // colour has barely begun to mix in.
    const Pixel top = pixel(130, 105), bottom = pixel(130, 15);
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[1], 50);
    EXPECT_GT(bottom[1], 200);
    EXPECT_LT(bottom[0], 50);
    EXPECT_EQ(image->getBackGroundImageTextureSize(), Size(80, 60));
    EXPECT_TRUE(near(pixel(240, 40), {255, 255, 0, 255})); // stretched middle
    EXPECT_TRUE(near(pixel(202, 40), {255, 0, 255, 255})); // 5-point border kept at the edge
    // Three points inside the top right corner, which ends at 280 x 70, so the far borders are
    // checked too.
    EXPECT_TRUE(near(pixel(277, 67), {255, 0, 255, 255}));
}

// ---- clipping ---------------------------------------------------------------

class ClippingTest : public LayoutTest {
protected:
    // A clipping layout with a full-size solid background of the given colour.
    Layout* clipper(const Rect& r, Layout::ClippingType type, const Color3B& colour) {
        // r is relative to the layout's future parent, not to the screen. The background fills the
        // whole layout, so the clipped area shows up in pixels even where no child is drawn.
        Layout* l = layout(Layout::Type::ABSOLUTE, r.size);
        l->setPosition(r.origin);
        l->setClippingType(type);
        l->setClippingEnabled(true);
        l->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        l->setBackGroundColor(colour);
        return l;
    }
    // A big coloured block to be clipped.
    Node* block(const Rect& r, const Color4B& colour) {
        LayerColor* layer = LayerColor::create(colour, r.size.width, r.size.height);
        layer->setPosition(r.origin);
        return layer;
    }
};

TEST_F(ClippingTest, NestedClippingShowsOnlyTheOverlapAndRestoresTheOuterClip) {
    // Both ways of clipping must give the same picture, so one tree and one set of probes serve
    // for the two.
    for (Layout::ClippingType type : {Layout::ClippingType::STENCIL, Layout::ClippingType::SCISSOR}) {
        SCOPED_TRACE(type == Layout::ClippingType::STENCIL ? "stencil" : "scissor");
        // Clears the tree of the previous round, which would otherwise still be drawn beneath the
        // new one.
        scene->removeAllChildren();
        // Outer 100..300 x 100..250; inner 250..350 x 200..300 on screen; they overlap in 250..300 x 200..250.
        Layout* outer = clipper(Rect(100, 100, 200, 150), type, Color3B(0, 0, 80));
        // The position is relative to the outer layout: 100 + 150 = 250 and 100 + 100 = 200 on
        // screen.
        Layout* inner = clipper(Rect(150, 100, 100, 100), type, Color3B(0, 80, 0));
        // Far larger than either clip, so every edge seen in the red comes from clipping and not
        // from the block's own size.
        inner->addChild(block(Rect(-500, -500, 1000, 1000), Color4B(255, 0, 0, 255)));
        outer->addChild(inner);
        // Drawn after the inner layout: still clipped by the outer one only.
        outer->addChild(block(Rect(-500, 0, 1000, 10), Color4B(0, 0, 255, 255)), 1);
        scene->addChild(outer);
        for (int f = 0; f < 2; ++f) { // two frames: nothing may carry over from the first
            frame();
            EXPECT_TRUE(near(pixel(275, 225), {255, 0, 0, 255})) << f; // in both
            EXPECT_TRUE(near(pixel(275, 260), {0, 0, 0, 255})) << f;   // inner only: cut by outer
            EXPECT_TRUE(near(pixel(150, 150), {0, 0, 80, 255})) << f;  // outer background
            EXPECT_TRUE(near(pixel(90, 150), {0, 0, 0, 255})) << f;    // outside both
            EXPECT_TRUE(near(pixel(150, 105), {0, 0, 255, 255})) << f; // later sibling, outer clip
            EXPECT_TRUE(near(pixel(320, 105), {0, 0, 0, 255})) << f;   // ... cut at the outer edge
        }
    }
}

TEST_F(ClippingTest, AScissorLayoutStickingOutIsCutAtItsParentsEdges) {
    Layout* parent = clipper(Rect(100, 100, 100, 100), Layout::ClippingType::SCISSOR, Color3B(0, 0, 80));
    // On screen the child covers 70..150 x 80..140, reaching past its parent's left and bottom
    // edges.
    Layout* child = clipper(Rect(-30, -20, 80, 60), Layout::ClippingType::SCISSOR, Color3B(0, 200, 0));
    parent->addChild(child);
    scene->addChild(parent);
    frame();
    EXPECT_EQ(child->getClippingParent(), parent);
    // The child's own area cut by the parent's 100..200 on both axes leaves 100..150 x 100..140.
    EXPECT_EQ(child->getClippingRect(), Rect(100, 100, 50, 40));
    EXPECT_TRUE(near(pixel(120, 120), {0, 200, 0, 255}));
    // This point and the next lie inside the child's own rectangle but outside the parent.
    EXPECT_TRUE(near(pixel(90, 120), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(120, 90), {0, 0, 0, 255}));
}

TEST_F(ClippingTest, TheClippingParentIsRecomputedWhenItStopsClippingOrTheLayoutMoves) {
    Layout* parent = clipper(Rect(100, 100, 100, 100), Layout::ClippingType::SCISSOR, Color3B(0, 0, 80));
    Layout* child = clipper(Rect(-30, -20, 80, 60), Layout::ClippingType::SCISSOR, Color3B(0, 200, 0));
    parent->addChild(child);
    scene->addChild(parent);
    frame();
    ASSERT_EQ(child->getClippingParent(), parent);

    // The child isn't told directly; the frame that follows has to notice that its clipping parent
    // no longer applies.
    parent->setClippingEnabled(false);
    frame();
    EXPECT_EQ(child->getClippingParent(), nullptr);
    // With no clipping parent the rectangle is the child's full area: 100 - 30 = 70 and 100 - 20 =
    // 80.
    EXPECT_EQ(child->getClippingRect(), Rect(70, 80, 80, 60));
    EXPECT_TRUE(near(pixel(80, 90), {0, 200, 0, 255}));

    // Moved out from under any layout, it clips by itself alone.
    parent->setClippingEnabled(true);
    frame();
    ASSERT_EQ(child->getClippingParent(), parent);
    // Held across the move, since leaving the old parent could otherwise destroy the child before
    // the scene takes it.
    child->retain();
    child->removeFromParent();
    child->setPosition(Vec2(300, 200));
    scene->addChild(child);
    child->release();
    frame();
    EXPECT_EQ(child->getClippingParent(), nullptr);
    // The position now counts from the scene, and nothing cuts the 80 x 60 area.
    EXPECT_EQ(child->getClippingRect(), Rect(300, 200, 80, 60));
}

TEST_F(ClippingTest, StencilNestingDeeperThanTheBufferIsRefusedWithoutSpoilingOuterClips) {
    // Ten nested stencil layouts, each 10 points smaller on every side; the buffer has 8 bits.
    Layout* outer = clipper(Rect(100, 50, 220, 220), Layout::ClippingType::STENCIL, Color3B(0, 0, 60));
    Layout* current = outer;
    std::vector<Layout*> chain{outer};
    for (int depth = 1; depth < 10; ++depth) {
        // Each level loses 10 points on both sides: 200 at depth 1, down to 40 at depth 9.
        const float side = 220.f - 20.f * depth;
        Layout* next = clipper(Rect(10, 10, side, side), Layout::ClippingType::STENCIL, Color3B(0, 0, 60));
        current->addChild(next);
        chain.push_back(next);
        current = next;
    }
    // The innermost content is a huge block: refused levels must fall back to the eighth clip.
    current->addChild(block(Rect(-1000, -1000, 3000, 3000), Color4B(255, 0, 0, 255)));
    // A sibling drawn after the chain inside the outermost layout: clipped by it and only by it.
    outer->addChild(block(Rect(-1000, 0, 3000, 5), Color4B(0, 255, 0, 255)), 1);
    scene->addChild(outer);
    std::vector<std::string> lines;
    // Collects log lines for the two frames. The sink refers to a local vector, so the previous
    // one must be restored before the test returns.
    LogSink previous = setLogSink([&](const std::string& line) { lines.push_back(line); });
    frame();
    // The second frame checks that a refused level is reported once and not again with each frame.
    frame();
    setLogSink(previous);
    int refusals = 0;
    // The comparison counts as 1 or 0, so this adds up the matching lines.
    for (const std::string& line : lines) refusals += line.find("exceeds the 8 stencil bits") != std::string::npos;
    EXPECT_EQ(refusals, 2); // levels 9 and 10, once each
    // Level 8 (index 7) spans 100 + 70 = 170 .. 170 + 80 = 250 on x and 120..200 on y.
    EXPECT_TRUE(near(pixel(210, 160), {255, 0, 0, 255}));
    // Level 7 spans 160..260 across, so 165 is inside it and 5 points short of level 8.
    EXPECT_TRUE(near(pixel(165, 160), {0, 0, 60, 255})); // inside level 7, outside level 8
    EXPECT_TRUE(near(pixel(90, 160), {0, 0, 0, 255}));
    // The green strip covers y 50..55 on screen. Seeing it here shows that the refused levels left
    // the outermost clip usable.
    EXPECT_TRUE(near(pixel(150, 52), {0, 255, 0, 255}));
    // The outermost layout ends at x = 320, so the strip must stop there.
    EXPECT_TRUE(near(pixel(330, 52), {0, 0, 0, 255}));

    // Scissor clipping still works at that depth.
    for (Layout* l : chain) l->setClippingType(Layout::ClippingType::SCISSOR);
    frame();
    // The innermost (index 9) spans 190..230 x 140..180.
    EXPECT_TRUE(near(pixel(210, 160), {255, 0, 0, 255}));
    // Index 8 spans 180..240, so this point shows its background, just outside the innermost clip
    // at 190.
    EXPECT_TRUE(near(pixel(185, 160), {0, 0, 60, 255}));
}

TEST_F(ClippingTest, SwitchingTheClippingTypeKeepsTheSwitch) {
    Layout* l = Layout::create();
    l->setClippingType(Layout::ClippingType::SCISSOR);
    // Choosing a type doesn't turn clipping on; the two settings are independent.
    EXPECT_FALSE(l->isClippingEnabled());
    l->setClippingEnabled(true);
    l->setClippingType(Layout::ClippingType::STENCIL);
    EXPECT_TRUE(l->isClippingEnabled());
    EXPECT_EQ(l->getClippingType(), Layout::ClippingType::STENCIL);
}

// ---- focus ------------------------------------------------------------------

class FocusTest : public LayoutTest {
protected:
    // The position matters until the parent lays out its children; after that pass the layout's
    // own placement replaces it.
    Widget* add(Layout* parent, float x, float y) {
        Widget* w = box(Size(20, 20), Vec2::ZERO);
        w->setPosition(Vec2(x, y));
        parent->addChild(w);
        return w;
    }
    // The focused widget is remembered globally. Clearing it while the scene still exists keeps
    // the next test from starting with a focus left over from this one.
    void TearDown() override {
        if (Widget* focused = Widget::getCurrentFocusedWidget()) focused->setFocused(false);
        LayoutTest::TearDown();
    }
};

TEST_F(FocusTest, MovesAlongAHorizontalLayoutAndWrapsOnlyWhenLooping) {
    Layout* row = layout(Layout::Type::HORIZONTAL, Size(300, 40));
    scene->addChild(row);
    Widget* a = add(row, 0, 0);
    Widget* b = add(row, 0, 0);
    Widget* c = add(row, 0, 0);
    // The children all start at (0, 0). The pass moves them to x 0, 20 and 40, so that they have
    // distinct places in the row.
    row->forceDoLayout();
    a->setFocused(true);

    // The call moves the focus as well as returning the new holder, so each later query starts
    // from the widget that was just found.
    EXPECT_EQ(a->findNextFocusedWidget(Widget::FocusDirection::RIGHT, a), b);
    EXPECT_TRUE(b->isFocused());
    EXPECT_FALSE(a->isFocused());
    EXPECT_EQ(b->findNextFocusedWidget(Widget::FocusDirection::RIGHT, b), c);
    EXPECT_EQ(c->findNextFocusedWidget(Widget::FocusDirection::LEFT, c), b);
    EXPECT_EQ(b->findNextFocusedWidget(Widget::FocusDirection::RIGHT, b), c);
    // The end without looping: the focus stays.
    EXPECT_EQ(c->findNextFocusedWidget(Widget::FocusDirection::RIGHT, c), c);
    row->setLoopFocus(true);
    EXPECT_EQ(c->findNextFocusedWidget(Widget::FocusDirection::RIGHT, c), a);
    // Looping works at both ends: left from the first child leads to the last.
    EXPECT_EQ(a->findNextFocusedWidget(Widget::FocusDirection::LEFT, a), c);
}

TEST_F(FocusTest, StepsOverDisabledWidgetsAndPassesIntoAndOutOfNestedLayouts) {
    Layout* column = layout(Layout::Type::VERTICAL, Size(300, 300));
    scene->addChild(column);
    Widget* top = add(column, 0, 0);
    Widget* skipped = add(column, 0, 0);
    // The widget stays in the layout and keeps its space, but the focus may not stop on it.
    skipped->setFocusEnabled(false);
    Layout* row = layout(Layout::Type::HORIZONTAL, Size(300, 40));
    column->addChild(row);
    Widget* left = add(row, 0, 0);
    Widget* right = add(row, 0, 0);
    Widget* bottom = add(column, 0, 0);
    // Downwards the column now holds top at 280, the skipped widget at 260, the row at 220..260
    // and bottom at 200.
    column->forceDoLayout();
    row->forceDoLayout();
    top->setFocused(true);

    // Down from the top: over the disabled widget, into the row (its nearest child).
    Widget* next = top->findNextFocusedWidget(Widget::FocusDirection::DOWN, top);
    // left sits at the row's start, straight below top, which makes it the nearer of the two
    // children.
    EXPECT_EQ(next, left);
    EXPECT_TRUE(left->isFocused());
    // Along the row.
    EXPECT_EQ(left->findNextFocusedWidget(Widget::FocusDirection::RIGHT, left), right);
    // Down out of the row (a cross direction for it): on to the column's next child.
    EXPECT_EQ(right->findNextFocusedWidget(Widget::FocusDirection::DOWN, right), bottom);
    // Up from the bottom back into the row.
    Widget* up = bottom->findNextFocusedWidget(Widget::FocusDirection::UP, bottom);
    // Either child of the row is accepted; what matters is that the focus enters the row and not
    // the row's container.
    EXPECT_TRUE(up == left || up == right);
    EXPECT_TRUE(up->isFocused());
}

TEST_F(FocusTest, ANextFocusCallbackDecidesFirst) {
    Layout* row = layout(Layout::Type::HORIZONTAL, Size(300, 40));
    scene->addChild(row);
    Widget* a = add(row, 0, 0);
    // Left unnamed here; it is the neighbour a plain search would find, and the last check fetches
    // it as child 1.
    add(row, 0, 0);
    Widget* c = add(row, 0, 0);
    a->setFocused(true);
    // Returns the widget two places along, a result that the ordinary search to the right would
    // not give.
    a->onNextFocusedWidget = [c](Widget::FocusDirection) { return c; };
    EXPECT_EQ(a->findNextFocusedWidget(Widget::FocusDirection::RIGHT, a), c);
    EXPECT_TRUE(c->isFocused());
    c->onNextFocusedWidget = [](Widget::FocusDirection) { return nullptr; }; // as if unset
    // A null answer hands the decision back to the row, whose next child to the left of c is the
    // middle one.
    EXPECT_EQ(c->findNextFocusedWidget(Widget::FocusDirection::LEFT, c), row->getChildren().at(1));
}

} // namespace
} // namespace gx::test
