// What a fade transition puts on screen, frame by frame, read back from the
// frame buffer: the outgoing scene fades into the colour, which is opaque at
// half time, then the incoming scene fades out of it.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/actions/TransitionScene.h"

using namespace gx;

namespace {

using RGB = std::array<int, 3>;
using gx::test::screenRGB;

bool near(const RGB& a, const RGB& b, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

// src over dst with the colour layer's blend (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
RGB over(const RGB& src, float alpha, const RGB& dst) {
    RGB out;
    for (int i = 0; i < 3; ++i) out[i] = static_cast<int>(std::lround(src[i] * alpha + dst[i] * (1 - alpha)));
    return out;
}

Scene* solidScene(const Color4B& color) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(color));
    return scene;
}

class TransitionPixelsTest : public gx::test::PixelTest {
protected:
    void TearDown() override {
        replaceWithEmptyScene();
        frame(0);
        DirectorTest::TearDown();
    }

    void show(Scene* scene) {
        showScene(scene);
        frame(0);
    }
};

TEST_F(TransitionPixelsTest, FadeShowsItsColourAtHalfTimeAndBlendsEitherSide) {
    const RGB red{255, 0, 0};
    const RGB green{0, 255, 0};
    const RGB white{255, 255, 255};
    const float duration = 1.0f;
    const float dt = 0.0625f; // exact in binary: frame times add up without drift

    show(solidScene(Color4B(255, 0, 0, 255)));
    ASSERT_EQ(screenRGB(240, 160), red);

    Scene* incoming = solidScene(Color4B(0, 255, 0, 255));
    auto* fade = TransitionFade::create(duration, incoming, Color3B(255, 255, 255));
    ASSERT_NE(fade, nullptr);
    director->replaceScene(fade);
    frame(dt); // the switch: the fade enters and starts its actions
    ASSERT_EQ(director->getRunningScene(), fade);

    struct Sample {
        float time; // seconds of the fade's actions when the frame was drawn
        RGB pixel;
        int opacity;
        bool inSceneShown;
    };
    std::vector<Sample> samples;
    float time = 0.0f;
    // An action's first step has no time; every later frame adds dt.
    for (int i = 0; i < 40 && director->getRunningScene() == fade; ++i) {
        frame(dt);
        if (director->getRunningScene() != fade) break;
        Node* layer = fade->getChildByTag(TransitionFade::kSceneFade);
        ASSERT_NE(layer, nullptr);
        samples.push_back({time, screenRGB(240, 160), layer->getOpacity(), incoming->isVisible()});
        time += dt;
    }

    ASSERT_FALSE(samples.empty());
    bool sawMidpoint = false;
    for (const Sample& s : samples) {
        SCOPED_TRACE(::testing::Message() << "t = " << s.time << " opacity " << s.opacity);
        // Every frame is the visible scene under the colour at the layer's opacity.
        const RGB scene = s.inSceneShown ? green : red;
        EXPECT_TRUE(near(s.pixel, over(white, s.opacity / 255.f, scene), 1))
            << s.pixel[0] << "," << s.pixel[1] << "," << s.pixel[2];
        if (std::fabs(s.time - duration / 2) < 1e-6f) {
            sawMidpoint = true;
            // Half time: the colour alone, whichever scene is behind it.
            EXPECT_EQ(s.opacity, 255);
            EXPECT_EQ(s.pixel, white);
        } else if (s.time < duration / 2) {
            // Fading in over the outgoing scene, linearly.
            EXPECT_FALSE(s.inSceneShown);
            EXPECT_NEAR(s.opacity, 255 * s.time / (duration / 2), 1.0);
        } else if (s.time <= duration) {
            // Fading out over the incoming scene.
            EXPECT_TRUE(s.inSceneShown);
            EXPECT_NEAR(s.opacity, 255 * (1 - (s.time - duration / 2) / (duration / 2)), 1.0);
        }
        if (std::fabs(s.time - duration / 4) < 1e-6f) {
            EXPECT_TRUE(near(s.pixel, RGB{255, 128, 128}, 1));
        }
        if (std::fabs(s.time - 3 * duration / 4) < 1e-6f) {
            EXPECT_TRUE(near(s.pixel, RGB{128, 255, 128}, 1));
        }
    }
    EXPECT_TRUE(sawMidpoint);

    // Afterwards the incoming scene runs on its own.
    for (int i = 0; i < 3 && director->getRunningScene() != incoming; ++i) frame(dt);
    ASSERT_EQ(director->getRunningScene(), incoming);
    frame(dt);
    EXPECT_EQ(screenRGB(240, 160), green);
    EXPECT_EQ(screenRGB(0, 0), green);
}

} // namespace
