// What colour and gradient layers put on screen, read back from the frame
// buffer of the headless GL context after a whole director frame.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <cstdlib>
#include <string>

#include "SceneTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace gx;

namespace {

using RGBA = std::array<int, 4>;
using gx::test::screenRGBA;

::testing::AssertionResult near(const RGBA& actual, const RGBA& expected, int tolerance, bool checkAlpha = false) {
    for (int i = 0; i < (checkAlpha ? 4 : 3); ++i) {
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "pixel (" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", " << actual[3]
                   << ") differs from (" << expected[0] << ", " << expected[1] << ", " << expected[2] << ", "
                   << expected[3] << ") by more than " << tolerance;
        }
    }
    return ::testing::AssertionSuccess();
}

class LayerPixelsTest : public gx::test::PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        scene = Scene::create();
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

    Scene* scene = nullptr;
};

TEST_F(LayerPixelsTest, OpaqueColourLayerFillsTheWindow) {
    scene->addChild(LayerColor::create(Color4B(200, 100, 50, 255)));
    show();
    const RGBA expected{200, 100, 50, 255};
    for (auto [x, y] : {std::pair{0, 0}, {479, 319}, {240, 160}, {0, 319}, {479, 0}})
        EXPECT_TRUE(near(screenRGBA(x, y), expected, 0)) << "at " << x << ", " << y;
}

TEST_F(LayerPixelsTest, SizedLayerCoversOnlyItsRectangle) {
    auto* layer = LayerColor::create(Color4B(0, 255, 0, 255), 100, 50);
    layer->setPosition(Vec2(10, 20)); // a layer's anchor is ignored for its position
    scene->addChild(layer);
    show();
    const RGBA green{0, 255, 0, 255};
    const RGBA black{0, 0, 0, 255};
    EXPECT_TRUE(near(screenRGBA(10, 20), green, 0));
    EXPECT_TRUE(near(screenRGBA(109, 69), green, 0));
    EXPECT_TRUE(near(screenRGBA(9, 20), black, 0));
    EXPECT_TRUE(near(screenRGBA(10, 19), black, 0));
    EXPECT_TRUE(near(screenRGBA(110, 40), black, 0));
    EXPECT_TRUE(near(screenRGBA(50, 70), black, 0));
}

TEST_F(LayerPixelsTest, TranslucentLayersBlendWithSourceAlpha) {
    // Blue at alpha 128 over black, then red at alpha 64 over that:
    // c = src * a + dst * (1 - a).
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 128)));
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 64)));
    show();
    const float a1 = 128 / 255.f;
    const float a2 = 64 / 255.f;
    const float blue = 255 * a1 * (1 - a2);
    const float red = 255 * a2;
    EXPECT_TRUE(
        near(screenRGBA(100, 100), RGBA{static_cast<int>(red + 0.5f), 0, static_cast<int>(blue + 0.5f), 255}, 1));
}

TEST_F(LayerPixelsTest, OpacityOfTheNodeFadesTheLayer) {
    auto* layer = LayerColor::create(Color4B(255, 255, 255, 255));
    layer->setOpacity(51); // 20 %
    scene->addChild(layer);
    show();
    EXPECT_TRUE(near(screenRGBA(5, 5), RGBA{51, 51, 51, 255}, 1));
}

// Rows of a vertical gradient: start colour at the top, end colour at the
// bottom, linear in between (pixel centres at y + 0.5 of 320 rows).
TEST_F(LayerPixelsTest, DefaultGradientRunsFromStartAtTheTopToEndAtTheBottom) {
    scene->addChild(LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255)));
    show();
    for (int y : {0, 40, 160, 250, 319}) {
        const float t = (y + 0.5f) / 320.f; // share of the start colour
        const RGBA expected{static_cast<int>(255 * t + 0.5f), 0, static_cast<int>(255 * (1 - t) + 0.5f), 255};
        EXPECT_TRUE(near(screenRGBA(240, y), expected, 2)) << "row " << y;
        EXPECT_TRUE(near(screenRGBA(3, y), expected, 2)) << "row " << y << " at the left edge";
    }
}

TEST_F(LayerPixelsTest, DiagonalGradientPutsPureColoursInOppositeCorners) {
    // Vector (1, 1), compressed: the lower-left corner is the start colour,
    // the upper-right the end colour, and the other two corners half-way.
    auto* gradient = LayerGradient::create(Color4B(0, 255, 0, 255), Color4B(0, 0, 0, 255), Vec2(1, 1));
    scene->addChild(gradient);
    show();
    EXPECT_TRUE(near(screenRGBA(0, 0), RGBA{0, 255, 0, 255}, 3));
    EXPECT_TRUE(near(screenRGBA(479, 319), RGBA{0, 0, 0, 255}, 3));
    EXPECT_TRUE(near(screenRGBA(479, 0), RGBA{0, 128, 0, 255}, 3));
    EXPECT_TRUE(near(screenRGBA(0, 319), RGBA{0, 128, 0, 255}, 3));
}

TEST_F(LayerPixelsTest, GradientWithoutDirectionIsSolid) {
    auto* gradient = LayerGradient::create(Color4B(10, 200, 30, 255), Color4B(255, 255, 255, 255), Vec2(0, 0));
    scene->addChild(gradient);
    show();
    for (auto [x, y] : {std::pair{0, 0}, {479, 319}, {240, 160}})
        EXPECT_TRUE(near(screenRGBA(x, y), RGBA{10, 200, 30, 255}, 0));
}

TEST_F(LayerPixelsTest, GradientAlphaIsScaledByTheDisplayedOpacity) {
    // A half-transparent parent halves both ends of a white-to-white gradient
    // whose end is itself half-transparent: the top gets 128, the bottom 64.
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    auto* gradient = LayerGradient::create(Color4B(255, 255, 255, 255), Color4B(255, 255, 255, 128));
    parent->addChild(gradient);
    scene->addChild(parent);
    show();
    const float o = 128 / 255.f;
    const int top = static_cast<int>(255 * o * ((319.5f / 320.f) + (128 / 255.f) * (0.5f / 320.f)) + 0.5f);
    const int bottom = static_cast<int>(255 * o * ((0.5f / 320.f) + (128 / 255.f) * (319.5f / 320.f)) + 0.5f);
    EXPECT_TRUE(near(screenRGBA(100, 319), RGBA{top, top, top, 255}, 2));
    EXPECT_TRUE(near(screenRGBA(100, 0), RGBA{bottom, bottom, bottom, 255}, 2));
}

} // namespace
