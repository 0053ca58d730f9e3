// The clipping container, pixels read back from the headless screen: inside
// and outside the box, a view at twice the pixels per point, truncated
// scissor values, the box kept until refreshMask, and later siblings drawn
// unclipped.

#include "game/ui/widgets/MaskedContainer.h"

#include "game/core/shell/UiTestSupport.h"

#include "engine/renderer/Renderer.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Layer.h"
#include "game/ui/widgets/PopupController.h"

#include <array>

namespace gx::test {
namespace {

// Draws a white layer through a MaskedContainer over a black screen and reads single pixels back,
// so white marks what the clip lets through and black what it cuts. The fixture puts the container
// under a holder node, which can be moved or given siblings separately. Each test places the
// container, sets its mask rectangle, fills it and draws a frame before probing, because the box
// is worked out when the mask is set or refreshed.
const std::array<int, 3> kWhite{255, 255, 255};
const std::array<int, 3> kBlack{0, 0, 0};
const std::array<int, 3> kRed{255, 0, 0};

class MaskedContainerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        director->getRenderer()->setClearColor(Color4F(0, 0, 0, 1));
        holder = qm_node_allocator<Node>::hold(Node::create());
        scene->addChild(holder.get());
        container = MaskedContainer::create();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with a null container.
        ASSERT_TRUE(container);
        holder->addChild(container.get());
    }
    void TearDown() override {
        // Both references are dropped before the base fixture, which owns the scene they hang in,
        // is torn down.
        container.reset();
        holder.reset();
        UiTest::TearDown();
    }
    // A white layer far larger than the screen inside the container: what
    // shows of it is what the clip lets through.
    void fillContainer() {
        // It spans -2000 to 2000 around the container's origin on both axes, so a black probe
        // cannot come from running past the layer's edge.
        auto* white = LayerColor::create(Color4B(255, 255, 255, 255), 4000, 4000);
        white->setPosition(-2000, -2000);
        container->addChild(white);
    }

    std::shared_ptr<Node> holder;
    std::shared_ptr<MaskedContainer> container;
};

TEST_F(MaskedContainerTest, ClipsToItsBoxAndLeavesLaterSiblingsAlone) {
    // The position comes before setMaskRect, which takes it into the box: 10 to 210 across and 20
    // to 120 up. Pixels 10 and 209 are thus the outermost white columns, 9 and 210 the nearest
    // black ones.
    container->setPosition(10, 20);
    container->setMaskRect(Rect(0, 0, 200, 100));
    fillContainer();
    // It covers 300 to 340 by 200 to 240, wholly outside the clip box, so it shows only if
    // clipping ended with the container.
    auto* red = LayerColor::create(Color4B(255, 0, 0, 255), 40, 40);
    red->setPosition(300, 200);
    holder->addChild(red); // drawn after the container
    frame(1.0f / 60);
    EXPECT_EQ(container->pixelRect.origin, Vec2(10, 20));
    EXPECT_EQ(container->pixelRect.size, Size(200, 100));
    struct Probe {
        int x, y;
        std::array<int, 3> rgb;
    };
    for (const Probe& p :
         {Probe{10, 20, kWhite}, Probe{209, 119, kWhite}, Probe{100, 60, kWhite}, Probe{9, 60, kBlack},
          Probe{210, 60, kBlack}, Probe{100, 19, kBlack}, Probe{100, 120, kBlack}, Probe{320, 220, kRed}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(screenRGB(p.x, p.y), p.rgb);
    }
}

TEST_F(MaskedContainerTest, ScissorValuesAreTruncated) {
    // The box keeps the fraction, but the scissor starts at pixel 10, not 11 as rounding would
    // give; likewise at row 20, not 21.
    container->setPosition(10.9f, 20.9f);
    container->setMaskRect(Rect(0, 0, 50, 50));
    fillContainer();
    frame(1.0f / 60);
    EXPECT_FLOAT_EQ(container->pixelRect.origin.x, 10.9f);
    EXPECT_EQ(screenRGB(10, 30), kWhite);
    EXPECT_EQ(screenRGB(9, 30), kBlack);
    EXPECT_EQ(screenRGB(30, 20), kWhite);
    EXPECT_EQ(screenRGB(30, 19), kBlack);
}

TEST_F(MaskedContainerTest, BoxStaysUntilRefreshed) {
    container->setPosition(10, 20);
    container->setMaskRect(Rect(0, 0, 200, 100));
    fillContainer();
    // Moving the parent after the mask was set leaves the box at 10 to 210. After refreshMask it
    // is 15 to 215, so columns 12 and 212 swap colours.
    holder->setPositionX(5);
    frame(1.0f / 60);
    EXPECT_EQ(screenRGB(12, 60), kWhite);
    EXPECT_EQ(screenRGB(212, 60), kBlack);
    container->refreshMask();
    frame(1.0f / 60);
    EXPECT_EQ(screenRGB(12, 60), kBlack);
    EXPECT_EQ(screenRGB(212, 60), kWhite);
    EXPECT_EQ(container->maskRect.size, Size(200, 100));
}

TEST_F(MaskedContainerTest, TwoPixelsPerPointOnADeviceLikeView) {
    GLView* view = director->getOpenGLView();
    // The same 480 x 320 pixels showing 240 x 160 points.
    view->setDesignResolutionSize(kWinWidth / 2, kWinHeight / 2, ResolutionPolicy::SHOW_ALL);
    container->setPosition(10, 20);
    container->setMaskRect(Rect(0, 0, 100, 50));
    fillContainer();
    frame(1.0f / 60);
    // The box and the colours are copied while the doubled view is in force, and the usual
    // resolution is back before the checks. Point (10, 20) is pixel (20, 40), and 100 x 50 points
    // are 200 x 100 pixels.
    const Rect pixels = container->pixelRect;
    const std::array<int, 3> probes[] = {screenRGB(20, 40), screenRGB(219, 139), screenRGB(19, 60), screenRGB(220, 60),
                                         screenRGB(100, 140)};
    view->setDesignResolutionSize(kWinWidth, kWinHeight, ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(pixels.origin, Vec2(20, 40));
    EXPECT_EQ(pixels.size, Size(200, 100));
    EXPECT_EQ(probes[0], kWhite);
    EXPECT_EQ(probes[1], kWhite);
    EXPECT_EQ(probes[2], kBlack);
    EXPECT_EQ(probes[3], kBlack);
    EXPECT_EQ(probes[4], kBlack);
}

TEST_F(MaskedContainerTest, PopupRefreshesItsContainersWhileItOpens) {
    auto popup = qm_node_allocator<PopupController>::create();
    ASSERT_TRUE(popup);
    scene->addChild(popup.get());
    auto clip = popup->createMaskedContainer(Rect(-50, -50, 100, 100));
    popup->getFrame()->addChild(clip.get());
    EXPECT_EQ(clip->getAnchorPoint(), Vec2(0, 0));
    popup->animateIn();
    // One frame into the opening the frame is still small. The test never calls refreshMask
    // itself, so the later growth shows that the popup does.
    frame(1.0f / 60);
    const float early = clip->worldRect.size.width;
    run(0.4f);
    // The frame has grown to its full scale, and the box with it.
    EXPECT_GT(clip->worldRect.size.width, early);
    EXPECT_FLOAT_EQ(clip->worldRect.size.width, 100 * popup->getUIScaleValue());
    EXPECT_EQ(popup->getMaskedContainers().size(), 1u);
    popup->animateOut();
    run(0.2f);
}

} // namespace
} // namespace gx::test
