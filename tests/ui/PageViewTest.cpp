/*
 * Drives a page view of three pages with simulated touches and timed frames, then reads back page
 * positions, the current index and the events sent. The fixture's listener notes the current page
 * index at each event, so a test clears that list before the part it wants to judge. A drag moves
 * the pages at once, while the slide to their resting places needs further frames. Two tests at
 * the end cover the layout component, first on bare nodes and then through a widget on a page.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/PageView.h"

namespace gx::test {
namespace {

using ui::Layout;
using ui::PageView;
using ui::Widget;

class PageViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        view = PageView::create();
        view->setContentSize(Size(400, 200));
        // The view covers 40..440 x 60..260 on screen; touches are given in screen points, page
        // positions relative to the view.
        view->setPosition(Vec2(40, 60));
        for (int i = 0; i < 3; ++i) {
            Layout* page = Layout::create();
            pages.push_back(page);
            view->addPage(page);
        }
        view->addEventListener([this](Ref*, PageView::EventType) { turns.push_back(view->getCurrentPageIndex()); });
        scene->addChild(view);
        frame();
    }
    std::vector<float> xs() const {
        std::vector<float> out;
        for (Layout* p : pages) out.push_back(p->getPosition().x);
        return out;
    }
    // Page positions within half a point (touch points pass through the view's float scaling).
    void expectXs(const std::vector<float>& expected) const {
        const std::vector<float> actual = xs();
        // A fatal check returns from this helper only, not from the calling test; here it keeps
        // the loop from indexing past the end of the expected list.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 0.5f) << "page " << i;
    }
    PageView* view = nullptr;
    std::vector<Layout*> pages;
    std::vector<ssize_t> turns;
};

TEST_F(PageViewTest, PagesSitSideBySideAtTheViewsWidth) {
    expectXs({0, 400, 800});
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    EXPECT_EQ(pages[1]->getContentSize(), Size(400, 200));
    EXPECT_TRUE(view->isClippingEnabled());
}

TEST_F(PageViewTest, AShortDragSpringsBackAndALongOneTurnsThePage) {
    drag(400, 150, 250, 150); // 150 points left: under the 200-point threshold
    expectXs({-150, 250, 650});
    EXPECT_TRUE(view->isAutoScrolling());
    // The slide back takes 0.2 seconds, so this frame leaves the first page at half of -150.
    frame(0.1f);
    EXPECT_NEAR(pages[0]->getPosition().x, -75.f, 0.5f); // half way after half the time
    EXPECT_TRUE(turns.empty());
    frame(0.1f);
    expectXs({0, 400, 800});
    // Springing back sends an event too, with the index unchanged at 0.
    EXPECT_EQ(turns, (std::vector<ssize_t>{0}));
    // One more frame after the slide has ended shows that the event is not sent again.
    frame(0.1f);
    EXPECT_EQ(turns.size(), 1u);

    turns.clear();
    // Past half the width of 400, so the remaining 150 points are slid in the same direction and
    // page 1 comes to rest at 0.
    drag(400, 150, 150, 150); // 250 points left: the next page
    frame(0.1f);
    frame(0.1f);
    frame(0.1f);
    expectXs({-400, 0, 400});
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    EXPECT_EQ(turns, (std::vector<ssize_t>{1}));
}

TEST_F(PageViewTest, TheEndPagesDoNotMovePastTheirPlaces) {
    drag(200, 150, 300, 150); // right on the first page
    expectXs({0, 400, 800});
    frame(0.2f);
    view->scrollToPage(2);
    frame(0.1f);
    frame(0.1f);
    expectXs({-800, -400, 0});
    // Drops what the slides so far have reported, leaving only the drag below to be judged.
    turns.clear();
    drag(300, 150, 100, 150); // left on the last page
    expectXs({-800, -400, 0});
    // The pages are already in place, so a frame of no duration is enough for the report to come
    // out.
    frame(0.f);
    EXPECT_EQ(turns, (std::vector<ssize_t>{2})); // a zero slide still reports
}

TEST_F(PageViewTest, AButtonOnAPageKeepsTheTouchUntilTheFingerMovesFivePoints) {
    Widget* button = Widget::create();
    // Without this the widget would size itself by its content instead of keeping the size set
    // next.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(100, 60));
    button->setPosition(Vec2(200, 100)); // centre anchor: 150..250 x 70..130 in the page
    button->setTouchEnabled(true);
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    pages[0]->addChild(button);
    frame();

    // On screen the button spans 190..290 x 130..190.
    drag(240, 160, 236, 160);
    EXPECT_EQ(clicks, 1);
    expectXs({0, 400, 800});

    drag(240, 160, 234, 160, 6.f);
    EXPECT_EQ(clicks, 1);
    EXPECT_LT(pages[0]->getPosition().x, 0.f); // the page view took the drag over

    // Lets the pages slide back to 0 first, so that the button is again under the next touch.
    frame(0.2f);
    // 240 points left is over the 200-point threshold.
    drag(280, 160, 40, 160); // a long drag starting on the button turns the page
    frame(0.1f);
    frame(0.1f);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
}

TEST(LayoutComponentTest, PercentSizesEdgesAndStretching) {
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    Node* owner = Node::create();
    owner->setAnchorPoint(Vec2(0.5f, 0.5f));
    owner->setContentSize(Size(40, 20));
    owner->setPosition(Vec2(50, 50));
    parent->addChild(owner);
    ui::LayoutComponent* c = ui::LayoutComponent::bindLayoutComponent(owner);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ui::LayoutComponent::bindLayoutComponent(owner), c);
    EXPECT_EQ(c->getName(), "__ui_layout");

    // Half of the parent's 200 gives a width of 100. Centred on x 50 it runs from 0 to 100, which
    // leaves margins of 0 and 100.
    c->setPercentWidth(0.5f);
    EXPECT_EQ(owner->getContentSize(), Size(100, 20));
    EXPECT_FLOAT_EQ(c->getLeftMargin(), 0.f);
    EXPECT_FLOAT_EQ(c->getRightMargin(), 100.f);

    parent->setContentSize(Size(300, 100));
    c->setHorizontalEdge(ui::LayoutComponent::HorizontalEdge::RIGHT);
    c->setRightMargin(10);
    // Undoes the width set by the percentage, so that the position below follows from a width of
    // 40.
    owner->setContentSize(Size(40, 20));
    c->refreshLayout();
    // The right edge lies at 300 - 10 = 290, and the centre anchor half a width further left, at
    // 270.
    EXPECT_FLOAT_EQ(owner->getPosition().x, 270.f);

    // In this mode a refresh leaves the position alone, although the right edge is still set.
    c->setPercentOnlyEnabled(true);
    owner->setPosition(Vec2(1, 1));
    c->refreshLayout();
    EXPECT_EQ(owner->getPosition(), Vec2(1, 1));
    c->setPercentOnlyEnabled(false);

    // The margins of 20 and 30 together exceed the parent's 40; the width would be -10 and is held
    // at 0.
    parent->setContentSize(Size(40, 100));
    c->setHorizontalEdge(ui::LayoutComponent::HorizontalEdge::CENTER);
    c->setStretchWidthEnabled(true);
    c->setLeftMargin(20);
    c->setRightMargin(30);
    c->refreshLayout();
    EXPECT_EQ(owner->getContentSize().width, 0.f);

    // An inset wider than the image loses its x and width, and one that is too tall its y and
    // height; the other axis is kept.
    EXPECT_EQ(ui::WidgetUtils::restrictCapInsetRect(Rect(2, 2, 50, 10), Size(40, 40)), Rect(0, 2, 0, 10));
    EXPECT_EQ(ui::WidgetUtils::restrictCapInsetRect(Rect(2, 2, 20, 50), Size(40, 40)), Rect(2, 0, 20, 0));
}

TEST_F(PageViewTest, AWidgetWithTheLayoutComponentSizesThroughIt) {
    Widget* w = Widget::create();
    w->ignoreContentAdaptWithSize(false);
    w->setLayoutComponentEnabled(true);
    // The percentages are taken of the parent, so the widget joins the 400 x 200 page first: a
    // quarter of 400 and half of 200 both give 100.
    pages[0]->addChild(w);
    w->setSizePercent(Vec2(0.25f, 0.5f));
    EXPECT_EQ(w->getContentSize(), Size(100, 100));
    ASSERT_NE(w->getComponent("__ui_layout"), nullptr);
}

} // namespace
} // namespace gx::test
