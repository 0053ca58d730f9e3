// The hint bubble on the real engine: its box and shine sizes, the arrow of
// every direction, where it draws on screen, its opening and closing, and the
// popup base showing and closing it through the installed factory.

#include "game/ui/popups/UIHintBubble.h"

#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/TextContainer.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace gx::test {
namespace {

// The size a nine-part box is laid out at: its corners keep 24 points.
Size laidSize(const ScalableBgSprite* box) {
    // A missing box or corner gives a zero size, so the comparison fails instead of crashing. Part
    // 9 gives the half width and part 1 the half height, each 24 short of the edge: x 102 and y 52
    // mean 2 x 126 by 2 x 76, or 252 x 152.
    if (!box || !box->getPart(1) || !box->getPart(9)) return Size();
    return Size(2 * (box->getPart(9)->getPositionX() + 24), 2 * (box->getPart(1)->getPositionY() + 24));
}

class UIHintBubbleTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        PopupController::setHintBubbleFactory(&UIHintBubble::createForPopup);
    }
    void TearDown() override {
        // The factory is shared by all popups, so it is taken out again before the base is torn
        // down and does not carry over into other tests.
        PopupController::setHintBubbleFactory(nullptr);
        PopupTest::TearDown();
    }

    // The rectangle (GL pixels, inclusive) where two frames differ.
    struct Box {
        // The limits start inside out, so the first differing pixel sets all four; right stays -1
        // as long as none was found.
        int left = 100000, bottom = 100000, right = -1, top = -1;
        bool empty() const { return right < 0; }
    };
    // Both buffers must hold a full window of four bytes per pixel, as the loops index them
    // without checking their sizes.
    static Box changedBox(const std::vector<unsigned char>& before, const std::vector<unsigned char>& after) {
        Box box;
        const int w = static_cast<int>(kWinWidth), h = static_cast<int>(kWinHeight);
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = (static_cast<std::size_t>(row) * w + x) * 4;
                // Only the three colour bytes are compared; a change in alpha alone does not
                // count.
                if (std::equal(&before[i], &before[i + 3], &after[i])) continue;
                // Rows are stored from the top while the box counts upwards, so row 0 becomes y =
                // h - 1.
                const int y = h - 1 - row;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.bottom = std::min(box.bottom, y);
                box.top = std::max(box.top, y);
            }
        return box;
    }
};

TEST_F(UIHintBubbleTest, OneLineHintHasTheSmallBoxAndAnEvenShineAlongTheTop) {
    auto bubble = UIHintBubble::createWithText("Tap", 1);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getContentKind(), 1);
    EXPECT_EQ(bubble->getText(), "Tap");
    // The text area has a minimum of 240 x 140, and the drawn box adds 12 to each side length,
    // which gives 252 x 152.
    EXPECT_EQ(bubble->getTextAreaWidth(), 240);
    EXPECT_EQ(bubble->getTextAreaHeight(), 140);
    ASSERT_NE(bubble->getBackgroundLayer(), nullptr);
    ASSERT_NE(bubble->getShineLayer(), nullptr);
    EXPECT_EQ(laidSize(bubble->getBackgroundLayer()), Size(252, 152));
    EXPECT_EQ(laidSize(bubble->getBorderLayer()), Size(252, 152));
    EXPECT_EQ(laidSize(bubble->getShineLayer()), Size(252, 86)); // ceil(152 x 0.4 + 24) = 85, made even
    // The shine's top edge lines up with the box's: half of 152 less half of 86 is 76 - 43 = 33.
    EXPECT_EQ(bubble->getShineLayer()->getPosition(), Vec2(0, 33));
    ASSERT_NE(bubble->getBackgroundLayer()->getPart(5), nullptr);
    EXPECT_EQ(bubble->getBackgroundLayer()->getPart(5)->getColor(), Color3B(0, 0, 0));
    // The fraction is cut off, not rounded: 178.5 becomes 178 and 63.75 becomes 63.
    EXPECT_EQ(bubble->getBackgroundLayer()->getPart(5)->getOpacity(), 178); // 0.7 x 255
    EXPECT_EQ(bubble->getShineLayer()->getPart(5)->getOpacity(), 63);       // 0.25 x 255
    // The text is wrapped at W - 52 and sits on the body's origin.
    ASSERT_NE(bubble->getTextLabel(), nullptr);
    EXPECT_FALSE(bubble->getTextLabel()->isSingleLine());
    ASSERT_NE(bubble->getTextLabel()->getLabel(), nullptr);
    EXPECT_EQ(bubble->getTextLabel()->getLabel()->getDimensions().width, 188);
    EXPECT_EQ(bubble->getTextLabel()->getPosition(), Vec2(0, 0));
    // Invisible until it opens.
    EXPECT_EQ(bubble->getFrame()->getScale(), 0);
    EXPECT_EQ(bubble->getBody()->getParent(), bubble->getFrame());
    EXPECT_EQ(bubble->getFrame()->getParent(), bubble.get());
}

TEST_F(UIHintBubbleTest, LongTextMakesTheBoxTallerButNeverWider) {
    std::string text;
    for (int i = 0; i < 12; ++i) text += "a rather long hint that wraps ";
    auto bubble = UIHintBubble::createWithText(text, 1);
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(bubble->getTextLabel(), nullptr);
    const float textHeight = bubble->getTextLabel()->getTextHeight();
    // Without this guard a short text would keep the height at 140 and the checks below would no
    // longer test growth.
    ASSERT_GT(textHeight + 40, 140) << "the fixture text must wrap past the default height";
    const float h = std::round(textHeight + 40);
    EXPECT_EQ(bubble->getTextAreaHeight(), h);
    EXPECT_EQ(bubble->getTextAreaWidth(), 240);
    // The box is laid out on even sizes.
    float laidH = h + 12;
    // h is already rounded, so the remainder is exactly 0 or 1. A text area 201 high gives 213,
    // laid out as 214.
    if (std::fmod(laidH, 2.0f) == 1.0f) laidH += 1;
    EXPECT_EQ(laidSize(bubble->getBorderLayer()), Size(252, laidH));
    // The shine follows the box but stops at 90.
    float s = std::ceil((h + 12) * 0.4f + 24);
    if (std::fmod(s, 2.0f) == 1.0f) s += 1;
    EXPECT_GT(s, 90) << "this text should hit the shine's limit";
    EXPECT_EQ(laidSize(bubble->getShineLayer()), Size(252, 90));
    // The position uses the height before it is made even: for 201 that is floor(106.5) - 45 = 61.
    EXPECT_EQ(bubble->getShineLayer()->getPosition().y, std::floor((h + 12) * 0.5f) - 45);
}

TEST_F(UIHintBubbleTest, LargeBubbleHasItsOwnTextAreaAndAPlainOneHasNoText) {
    // Created without a text, the bubble has kind 0 and no label but still owns an arrow, so code
    // that reads the label must allow for null.
    auto plain = qm_node_allocator<UIHintBubble>::create();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getContentKind(), 0);
    EXPECT_EQ(plain->getTextLabel(), nullptr);
    EXPECT_NE(plain->getArrow(), nullptr);

    auto* raw = new qm_node_allocator<UIHintBubble>();
    // The object is wrapped before it is initialised, so it has an owner even if the next
    // assertion leaves the test.
    std::shared_ptr<UIHintBubble> large = qm_node_allocator<UIHintBubble>::wrap(raw);
    ASSERT_TRUE(large->initWithTextLarge("Big", 0));
    EXPECT_EQ(large->getContentKind(), 2);
    EXPECT_EQ(large->getTextAreaWidth(), 300);
    EXPECT_EQ(large->getTextAreaHeight(), 200);
    ASSERT_NE(large->getTextLabel(), nullptr);
    // The wrap width follows the same rule as in the small bubble: 300 - 52 = 248.
    EXPECT_EQ(large->getTextLabel()->getLabel()->getDimensions().width, 248);
    // The computed 109 is above the limit, so the shine is 90 high, while its width follows the
    // box at 300 + 12.
    EXPECT_EQ(laidSize(large->getShineLayer()), Size(312, 90)); // ceil(212 x 0.4 + 24) = 109
    // Direction 0 hangs the body below the point by half the text height, 200 / 2.
    EXPECT_EQ(large->getBody()->getPosition(), Vec2(0, -100));
}

TEST_F(UIHintBubbleTest, EveryDirectionPlacesBodyAndArrow) {
    SpriteFrame* up = SpriteFrameCache::getInstance()->getSpriteFrameByName("hint_bubble_arrow_up.png");
    SpriteFrame* down = SpriteFrameCache::getInstance()->getSpriteFrameByName("hint_bubble_arrow_down.png");
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    const float W = 240, H = 140;
    struct Case {
        int direction;
        Vec2 body;
        bool up;
        Vec2 anchor;
        float rotation;
        Vec2 arrow;
        int z;
    };
    // Body positions are relative to the explained point and arrow positions to the body's centre.
    // Sideways arrows reuse the up picture turned by 90 degrees. For direction 4 the body is at
    // (120, -37) and the arrow at (-115, 35), so the arrow's base lies at (5, -2), and z -1 draws
    // it behind the body. Values without a layout of their own, 7 and -1, are placed like
    // direction 1.
    const Case cases[] = {
        {0, {0, -H / 2}, true, {0.5f, 0}, 0, {0, H / 2 - 5}, 0},
        {1, {0, H / 2}, false, {0.5f, 1}, 0, {0, -H / 2 + 3}, 0},
        {2, {0, H / 2}, true, {0.5f, 0}, -90, {-W / 2 + 5, 0}, 0},
        {3, {-W / 2, 0}, true, {0.5f, 0}, 90, {W / 2 - 5, 0}, 0},
        {4, {W / 2, -H / 2 + 33}, true, {0.5f, 0}, -90, {5 - W / 2, H / 2 - 35}, -1},
        {5, {-W / 2, -H / 2 + 33}, true, {0.5f, 0}, 90, {W / 2 - 5, H / 2 - 35}, -1},
        {7, {0, H / 2}, false, {0.5f, 1}, 0, {0, -H / 2 + 3}, 0},
        {-1, {0, H / 2}, false, {0.5f, 1}, 0, {0, -H / 2 + 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        auto bubble = UIHintBubble::createWithText("Hint", c.direction);
        ASSERT_NE(bubble, nullptr);
        // The direction is kept as it was given, even where the layout falls back to that of 1.
        EXPECT_EQ(bubble->getDirection(), c.direction);
        EXPECT_EQ(bubble->getBody()->getPosition(), c.body);
        Sprite* arrow = bubble->getArrow();
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->getParent(), bubble->getBody());
        // The arrow does not tell which picture it uses, so its area in the texture is compared
        // with that of the named frame.
        EXPECT_EQ(arrow->getTextureRect(), (c.up ? up : down)->getRect());
        EXPECT_EQ(arrow->getAnchorPoint(), c.anchor);
        EXPECT_EQ(arrow->getRotation(), c.rotation);
        EXPECT_EQ(arrow->getPosition(), c.arrow);
        EXPECT_EQ(arrow->getLocalZOrder(), c.z);
    }
}

TEST_F(UIHintBubbleTest, DrawsAboveOrBelowThePointItExplains) {
    // A grey ground, so that the dark box shows as well as its border.
    auto* ground = LayerColor::create(Color4B(128, 128, 128, 255));
    scene->addChild(ground);
    // One frame has to be drawn before reading, so that the reference picture already contains the
    // ground.
    frame(1.0f / 60);
    const std::vector<unsigned char> blank = glContext()->readPixels();
    ASSERT_FALSE(blank.empty());
    const Vec2 point(240, 150);
    struct Case {
        int direction;
        // Expected extent in points: the box 252 x 152 and the 24-point arrow.
        float left, bottom, right, top;
    };
    // For direction 1 the body's centre is 150 + 70 = 220, so the box ends at 220 + 76 = 296, and
    // the arrow reaches down to 129. For direction 0 the centre is 80, the box starts at 4, and
    // the arrow's tip is at 169. Across, both span 114 to 366.
    const Case cases[] = {
        // Above: the down arrow's top edge 3 points above the point, hanging 24 below it.
        {1, 240 - 126, 150 + 3 - 24, 240 + 126, 150 + 146},
        // Below: the up arrow's base 5 points below the point, rising 24 above it.
        {0, 240 - 126, 150 - 146, 240 + 126, 150 - 5 + 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        auto bubble = UIHintBubble::createWithText("Hint", c.direction);
        ASSERT_NE(bubble, nullptr);
        bubble->setPosition(point);
        scene->addChild(bubble.get());
        frame(1.0f / 60);
        EXPECT_TRUE(changedBox(blank, glContext()->readPixels()).empty()) << "drawn before it opened";
        bubble->animateIn();
        // Opening takes 0.2 s, so the bubble has its full size when the pixels are read.
        run(0.3f);
        const Box box = changedBox(blank, glContext()->readPixels());
        ASSERT_FALSE(box.empty());
        // Two pixels of tolerance leave room for soft edges in the pictures.
        EXPECT_NEAR(box.left, c.left, 2);
        EXPECT_NEAR(box.right, c.right, 2);
        EXPECT_NEAR(box.bottom, c.bottom, 2);
        EXPECT_NEAR(box.top, c.top, 2);
        bubble->removeFromParent();
        // The next case compares against the same reference, so the bubble has to be gone from the
        // picture first.
        frame(1.0f / 60);
    }
}

TEST_F(UIHintBubbleTest, OpensInAFifthOfASecondAndClosingRemovesIt) {
    auto bubble = UIHintBubble::createWithText("Hint", 4);
    ASSERT_NE(bubble, nullptr);
    scene->addChild(bubble.get());
    bubble->animateIn();
    run(0.1f);
    const float midway = bubble->getFrame()->getScale();
    // Halfway through the time the scale is already past one half, so the opening is not judged
    // against a linear growth.
    EXPECT_GT(midway, 0.5f);
    run(0.15f);
    EXPECT_FLOAT_EQ(bubble->getFrame()->getScale(), 1.0f);

    // Closing right after opening shrinks from where the opening got to.
    auto second = UIHintBubble::createWithText("Again", 5);
    ASSERT_NE(second, nullptr);
    scene->addChild(second.get());
    second->animateIn();
    run(0.05f);
    const float opened = second->getFrame()->getScale();
    EXPECT_GT(opened, 0);
    second->animateOut();
    frame(1.0f / 60);
    // One frame later the scale may be slightly off but must not have jumped to 1, which would
    // show as a flash.
    EXPECT_LT(second->getFrame()->getScale(), opened + 0.05f);
    EXPECT_EQ(second->getParent(), scene);
    // With the frame before, this makes about 0.117 s of the 0.15 s close; the next step takes it
    // to about 0.217 s.
    run(0.1f);
    EXPECT_EQ(second->getParent(), scene) << "removed before the 0.15 s close ended";
    run(0.1f);
    // The shared pointer held here keeps the bubble alive after the scene lets go of it, so its
    // state can still be read.
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_FLOAT_EQ(second->getFrame()->getScale(), 0);
    // The first stays open.
    EXPECT_EQ(bubble->getParent(), scene);
}

TEST_F(UIHintBubbleTest, PopupShowsBubblesOnItsFrameAndClosesThemOnTheNextTouch) {
    TestPopup::Config config;
    config.type = 1;
    config.size = Size(300, 200);
    auto popup = open(config);
    ASSERT_NE(popup, nullptr);
    const Vec2 spot(200, 180);
    popup->showHintBubble("Hint one", spot);
    // The second call must leave the first bubble open; both are expected among the frame's
    // children, in the order they were shown.
    popup->showHintBubbleKind4("Hint two", spot);
    std::vector<UIHintBubble*> shown;
    for (Node* child : popup->getFrame()->getChildren())
        if (auto* bubble = dynamic_cast<UIHintBubble*>(child)) shown.push_back(bubble);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->getDirection(), 1);
    EXPECT_EQ(shown[1]->getDirection(), 4);
    for (UIHintBubble* bubble : shown) {
        EXPECT_EQ(bubble->getLocalZOrder(), 1000);
        // The spot is passed in world coordinates while the bubble is a child of the frame, so its
        // position is converted back before the comparison.
        const Vec2 world = popup->getFrame()->convertToWorldSpace(bubble->getPosition());
        EXPECT_NEAR(world.x, spot.x, 0.01f);
        EXPECT_NEAR(world.y, spot.y, 0.01f);
    }
    run(0.25f);
    EXPECT_FLOAT_EQ(shown[0]->getFrame()->getScale(), 1.0f);

    // A touch beginning on the popup closes every hint.
    touch("began", 1, centre);
    // The closing takes 0.15 s and has to run out before the bubbles leave the frame.
    run(0.25f);
    touch("ended", 1, centre);
    frame(1.0f / 60);
    int left = 0;
    // The children are walked again instead of using the earlier pointers, which may be dangling
    // once the bubbles have been removed.
    for (Node* child : popup->getFrame()->getChildren()) left += dynamic_cast<UIHintBubble*>(child) != nullptr;
    EXPECT_EQ(left, 0);
}

} // namespace
} // namespace gx::test
