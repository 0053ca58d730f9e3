// A box button's face (glass, fill, border and shine) drawn as one prepared
// picture: one textured quad a frame instead of the layers' 36, the same pixels as the
// layers stacked, and composed again when what they show changes.

#include "game/core/shell/UiTestSupport.h"

#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/RenderTexture.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "support/ImageCompare.h"

#include <functional>

namespace gx::test {
namespace {

struct Drawn {
    RGBAImage picture;
    ptrdiff_t batches = 0;
    ptrdiff_t vertices = 0;
};

class ButtonFaceTest : public UiTest {
protected:
    std::shared_ptr<ButtonGraphics> placedButton(int type) {
        auto button = ButtonGraphics::create(type);
        EXPECT_NE(button, nullptr);
        if (!button) return nullptr;
        button->setPosition(Vec2(240, 160));
        scene->addChild(button.get());
        return button;
    }

    // What `draw` visits, rendered over a mid grey into a picture of the
    // view's size, with the draw counters of that render.
    Drawn render(const std::function<void()>& draw) {
        const Size size = director->getWinSize();
        const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
        Drawn drawn;
        RenderTexture* target = RenderTexture::create(w, h);
        EXPECT_NE(target, nullptr);
        if (!target) return drawn;
        target->retain();
        target->beginWithClear(0.35f, 0.4f, 0.45f, 1);
        draw();
        target->end();
        Renderer* renderer = director->getRenderer();
        renderer->clearDrawStats();
        renderer->render();
        drawn.batches = renderer->getDrawnBatches();
        drawn.vertices = renderer->getDrawnVertices();
        Image* image = target->newImage(true);
        if (image && image->getWidth() == w && image->getHeight() == h) {
            drawn.picture = RGBAImage(w, h);
            const unsigned char* data = image->getData();
            for (size_t i = 0; i < drawn.picture.pixels.size(); ++i) drawn.picture.pixels[i] = data[i];
        }
        if (image) image->release();
        target->release();
        return drawn;
    }

    // The face as the button draws it.
    Drawn face(ButtonGraphics& button) {
        return render([&] {
            button.face->visit(director->getRenderer(), button.root->getNodeToWorldTransform(),
                               Node::FLAGS_TRANSFORM_DIRTY);
        });
    }

    // The four layers drawn one over another, as boxes were drawn before.
    Drawn layers(ButtonGraphics& button) {
        return render([&] {
            const Mat4 world = button.face->getNodeToWorldTransform();
            for (ScalableBgSprite* layer :
                 {button.glass.get(), button.background.get(), button.border.get(), button.shine.get()})
                if (layer) layer->visit(director->getRenderer(), world, Node::FLAGS_TRANSFORM_DIRTY);
        });
    }

    static void expectSamePixels(const Drawn& actual, const Drawn& expected) {
        ASSERT_FALSE(actual.picture.empty());
        ASSERT_FALSE(expected.picture.empty());
        const CompareResult result = compareImages(actual.picture, expected.picture, 2);
        EXPECT_TRUE(result.ok()) << result.message << " (largest difference " << result.maxChannelDiff << ")";
    }

    static bool differs(const Drawn& a, const Drawn& b) { return a.picture.pixels != b.picture.pixels; }
};

TEST_F(ButtonFaceTest, OneQuadShowsTheLayersAsTheyWouldStack) {
    // Black at 0.2 with shine, brown at 0.4, small border, opaque green
    // without shine, and a box larger than the view's height.
    for (int type : {2, 9, 21, 113, 126}) {
        SCOPED_TRACE(type);
        auto button = placedButton(type);
        ASSERT_TRUE(button && button->face && button->glass && button->background && button->border);
        EXPECT_EQ(button->shine != nullptr, type != 113);
        const Drawn old = layers(*button);
        face(*button); // composes
        const Drawn shown = face(*button);
        EXPECT_EQ(shown.batches, 1);
        EXPECT_EQ(shown.vertices, 6) << "one quad: two triangles";
        EXPECT_GE(old.vertices, 15 * 6) << "the layers draw 26 to 36 quads";
        expectSamePixels(shown, old);
        EXPECT_EQ(button->face->getComposeCount(), 1);
        button->removeFromParent();
    }
}

// Off the window's pixel grid (half a pixel across, or shrunk by a press)
// nearest sampling would repeat or drop whole rows and columns of the
// picture's border; it is sampled smoothly there and stays near the layers.
TEST_F(ButtonFaceTest, OffTheWindowsPixelsThePictureStaysNearTheLayers) {
    struct Case {
        const char* name;
        Vec2 position;
        float scale;
    };
    const float half = 0.5f / director->getContentScaleFactor();
    const Case cases[] = {{"half a pixel off", Vec2(240 + half, 160 + half), 1.0f}, {"pressed", Vec2(240, 160), 0.93f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = placedButton(2);
        ASSERT_TRUE(button && button->face);
        button->setPosition(c.position);
        button->root->setScale(c.scale);
        face(*button); // composes
        const Drawn shown = face(*button);
        const Drawn expected = layers(*button);
        ASSERT_FALSE(shown.picture.empty());
        ASSERT_FALSE(expected.picture.empty());
        const CompareResult result = compareImages(shown.picture, expected.picture, 40);
        EXPECT_TRUE(result.ok()) << result.message << " (largest difference " << result.maxChannelDiff << ")";
        button->removeFromParent();
    }
}

TEST_F(ButtonFaceTest, SitsInRootBelowTheIconAndScalesWithIt) {
    auto button = placedButton(2);
    ASSERT_TRUE(button && button->face);
    EXPECT_EQ(button->face->getParent(), button->root.get());
    EXPECT_LT(button->face->getLocalZOrder(), button->iconHolder->getLocalZOrder());
    for (ScalableBgSprite* layer :
         {button->glass.get(), button->background.get(), button->border.get(), button->shine.get()})
        EXPECT_EQ(layer->getParent(), button->face.get());
    const Drawn rest = face(*button);
    button->root->setScale(0.9f); // a press
    const Drawn pressed = face(*button);
    EXPECT_EQ(button->face->getComposeCount(), 1) << "scaling root needs no new picture";
    EXPECT_TRUE(differs(pressed, rest));
}

TEST_F(ButtonFaceTest, ComposedAgainWhenWhatItShowsChanges) {
    struct Case {
        const char* name;
        std::function<void(ButtonGraphics&)> change;
    };
    const Case cases[] = {
        {"colour", [](ButtonGraphics& b) { b.setButtonColor(Color3B(200, 30, 30)); }},
        {"opacity", [](ButtonGraphics& b) { b.setOpacityRatio(0.9f); }},
        {"disabled look", [](ButtonGraphics& b) { b.setDisabledLook(); }},
        {"size", [](ButtonGraphics& b) { b.layoutForSize(200, 100); }},
        {"shine alone", [](ButtonGraphics& b) { b.shine->setOpacityRatio(0.8f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = placedButton(2);
        ASSERT_TRUE(button && button->face);
        const Drawn before = face(*button);
        face(*button);
        ASSERT_EQ(button->face->getComposeCount(), 1);
        c.change(*button);
        const Drawn after = face(*button);
        EXPECT_EQ(button->face->getComposeCount(), 2);
        EXPECT_TRUE(differs(after, before));
        expectSamePixels(after, layers(*button));
        face(*button);
        EXPECT_EQ(button->face->getComposeCount(), 2) << "nothing changed since";
        button->removeFromParent();
    }
}

// A face first visited on a frame whose drawing is skipped (the director
// ticks and visits the scene but the renderer drops what was queued) has no
// picture yet: it is composed again on the next frame that draws, and not
// twice within one.
TEST_F(ButtonFaceTest, ComposedAgainWhenTheFrameItWasComposedInWasNotDrawn) {
    auto button = placedButton(2);
    ASSERT_TRUE(button && button->face);
    Renderer* renderer = director->getRenderer();
    renderer->setDrawSkipped(true);
    button->face->visit(renderer, button->root->getNodeToWorldTransform(), Node::FLAGS_TRANSFORM_DIRTY);
    renderer->render();
    renderer->setDrawSkipped(false);
    ASSERT_EQ(button->face->getComposeCount(), 1);

    // The next frame that draws visits it twice (the second visit finds the
    // compose queued, not dropped) and shows the layers twice over.
    const Drawn shown = render([&] {
        for (int visit = 0; visit < 2; ++visit)
            button->face->visit(renderer, button->root->getNodeToWorldTransform(), Node::FLAGS_TRANSFORM_DIRTY);
    });
    EXPECT_EQ(button->face->getComposeCount(), 2) << "once for the frame drawn, though visited twice in it";
    const Drawn twice = render([&] {
        const Mat4 world = button->face->getNodeToWorldTransform();
        for (int visit = 0; visit < 2; ++visit)
            for (ScalableBgSprite* layer :
                 {button->glass.get(), button->background.get(), button->border.get(), button->shine.get()})
                layer->visit(renderer, world, Node::FLAGS_TRANSFORM_DIRTY);
    });
    EXPECT_TRUE(differs(twice, render([] {}))) << "the layers show something";
    expectSamePixels(shown, twice);
    face(*button);
    EXPECT_EQ(button->face->getComposeCount(), 2) << "drawn since: nothing to compose";
}

TEST_F(ButtonFaceTest, HiddenFrameDrawsNothing) {
    auto button = placedButton(2);
    ASSERT_TRUE(button && button->face);
    const Drawn empty = render([] {});
    face(*button);
    button->hideFrame();
    const Drawn hidden = face(*button);
    EXPECT_EQ(hidden.vertices, 0);
    EXPECT_FALSE(differs(hidden, empty));
}

TEST_F(ButtonFaceTest, PictureHasThePixelsItIsShownAt) {
    auto button = placedButton(0); // 160 x 148: a box of 172 x 160 points
    ASSERT_TRUE(button && button->face);
    face(*button);
    ASSERT_NE(button->face->getPicture(), nullptr);
    const float scale = director->getContentScaleFactor();
    const Rect& pixels = button->face->getPicture()->getFullViewport();
    EXPECT_FLOAT_EQ(pixels.size.width, 172 * scale);
    EXPECT_FLOAT_EQ(pixels.size.height, 160 * scale);
    // Another content scale (another window size) makes a new picture at its pixels.
    director->setContentScaleFactor(scale * 2);
    face(*button);
    director->setContentScaleFactor(scale);
    EXPECT_EQ(button->face->getComposeCount(), 2);
    EXPECT_FLOAT_EQ(button->face->getPicture()->getFullViewport().size.width, 172 * scale * 2);
}

} // namespace
} // namespace gx::test
