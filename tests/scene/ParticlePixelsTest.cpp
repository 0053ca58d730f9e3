// What particle systems put on screen: whole director frames on the headless
// context, read back from the frame buffer. One point is one pixel (480×320).

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "support/DirectorTest.h"
#include "engine/scene/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "support/ImageCompare.h"

using namespace gx;

namespace {

using RGB = std::array<int, 3>;
using gx::test::screenRGB;

// A texture of one opaque white; it is made each time because every test
// program's GL context is its own.
Texture2D* whiteTexture() {
    std::vector<unsigned char> pixels(8 * 8 * 4, 255);
    auto* texture = new Texture2D();
    if (!texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), Texture2D::PixelFormat::RGBA8888, 8,
                               8, Size(8, 8))) {
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

// A system without randomness: particles of `size` points and one colour,
// standing still where they are made, emitting nothing unless asked.
ParticleSystemQuad* stillSystem(int total, float size, const Color4F& color) {
    auto* s = ParticleSystemQuad::createWithTotalParticles(total);
    if (!s) return nullptr;
    s->setTexture(whiteTexture());
    s->setLife(100);
    s->setDuration(ParticleSystem::DURATION_INFINITY);
    s->setStartColor(color);
    s->setEndColor(color);
    s->setStartSize(size);
    s->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    s->setEmissionRate(0);
    return s;
}

class ParticlePixelsTest : public gx::test::PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        scene = Scene::create();
    }
    void TearDown() override {
        replaceWithEmptyScene();
        DirectorTest::TearDown();
    }
    void show() { showScene(scene); }

    Scene* scene = nullptr;
};

TEST_F(ParticlePixelsTest, OneParticleDrawsItsSquare) {
    auto* s = stillSystem(1, 20, Color4F(1, 0, 0, 1));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getTexture(), nullptr);
    s->setPosition(Vec2(100, 60));
    scene->addChild(s);
    show();
    s->addParticle();
    frame(1 / 60.f);
    ASSERT_EQ(s->getParticleIndex(), 1);
    // The square spans x and y 90..110 and 50..70.
    EXPECT_EQ(screenRGB(100, 60), (RGB{255, 0, 0}));
    EXPECT_EQ(screenRGB(90, 50), (RGB{255, 0, 0}));
    EXPECT_EQ(screenRGB(109, 69), (RGB{255, 0, 0}));
    EXPECT_EQ(screenRGB(89, 60), (RGB{0, 0, 0}));
    EXPECT_EQ(screenRGB(110, 60), (RGB{0, 0, 0}));
    EXPECT_EQ(screenRGB(100, 70), (RGB{0, 0, 0}));
    EXPECT_EQ(screenRGB(100, 49), (RGB{0, 0, 0}));
}

TEST_F(ParticlePixelsTest, EmptySystemDrawsNothing) {
    auto* s = stillSystem(4, 20, Color4F(1, 1, 1, 1));
    ASSERT_NE(s, nullptr);
    s->setPosition(Vec2(100, 60));
    scene->addChild(s);
    show();
    frame(1 / 60.f);
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 0);
    EXPECT_EQ(screenRGB(100, 60), (RGB{0, 0, 0}));

    s->addParticle();
    frame(1 / 60.f);
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1);
    EXPECT_EQ(director->getRenderer()->getDrawnVertices(), 6); // one quad, two triangles
}

TEST_F(ParticlePixelsTest, AdditiveParticlesAddUp) {
    // Two overlapping particles of alpha 0.5 over black: the first alone is
    // half its colour; normal blending puts the second over it (0.5 c +
    // 0.5 × 0.5 c), additive blending sums them (0.5 c + 0.5 c).
    const struct {
        bool additive;
        RGB overlap;
    } cases[] = {{false, RGB{0, 96, 191}}, {true, RGB{0, 128, 255}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.additive);
        scene = Scene::create();
        auto* s = stillSystem(2, 20, Color4F(0, 0.5f, 1, 0.5f));
        ASSERT_NE(s, nullptr);
        s->setBlendAdditive(c.additive);
        s->setPosition(Vec2(200, 200));
        scene->addChild(s);
        show();
        s->addParticle();
        s->setSourcePosition(Vec2(10, 0));
        s->addParticle();
        frame(1 / 60.f);
        const RGB single = screenRGB(195, 200); // the first particle alone
        const RGB both = screenRGB(205, 200);
        EXPECT_NEAR(single[1], 64, 1);
        EXPECT_NEAR(single[2], 128, 1);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(both[i], c.overlap[i], 2) << "channel " << i;
    }
}

TEST_F(ParticlePixelsTest, FountainWithAFixedSeedMatchesTheGoldenImage) {
    std::srand(20261213);
    auto* s = ParticleSystemQuad::createWithTotalParticles(120);
    ASSERT_NE(s, nullptr);
    s->setTexture(whiteTexture());
    s->setDuration(ParticleSystem::DURATION_INFINITY);
    s->setLife(1.5f);
    s->setLifeVar(0.5f);
    s->setEmissionRate(60);
    s->setAngle(90);
    s->setAngleVar(25);
    s->setSpeed(160);
    s->setSpeedVar(40);
    s->setGravity(Vec2(0, -150));
    s->setTangentialAccel(10);
    s->setRadialAccelVar(20);
    s->setPosVar(Vec2(20, 0));
    s->setStartSize(14);
    s->setStartSizeVar(6);
    s->setEndSize(4);
    s->setStartSpin(0);
    s->setEndSpin(180);
    s->setEndSpinVar(90);
    s->setStartColor(Color4F(1, 0.6f, 0.1f, 1));
    s->setStartColorVar(Color4F(0, 0.3f, 0.1f, 0));
    s->setEndColor(Color4F(0.2f, 0.1f, 0.8f, 0.2f));
    s->setPosition(Vec2(240, 40));
    scene->addChild(s);
    show();
    for (int i = 0; i < 90; ++i) frame(1 / 30.f); // three seconds
    ASSERT_GT(s->getParticleIndex(), 40);

    freshPicture();
    std::vector<unsigned char> rows(480 * 320 * 4);
    glReadPixels(0, 0, 480, 320, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    test::RGBAImage image = test::fromBottomUpRows(480, 320, rows.data());
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255; // the picture is what counts

    // Probes that hold whatever the golden file says: the emitter's base is
    // lit, the far corners are not.
    auto lit = [&](int x, int yFromBottom) {
        const unsigned char* p = image.at(x, 319 - yFromBottom);
        return p[0] + p[1] + p[2] > 0;
    };
    EXPECT_TRUE(lit(240, 45));
    EXPECT_FALSE(lit(2, 317));
    EXPECT_FALSE(lit(477, 317));

    const char* data = std::getenv("GX_TEST_DATA");
    ASSERT_NE(data, nullptr);
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const std::string outDir = std::string(cacheHome ? cacheHome : "/tmp") + "/golden-failures";
    // Tolerance 3 per channel: another llvmpipe build may round blending differently.
    const test::CompareResult result =
        test::compareWithGolden(image, std::string(data) + "/scene/golden/particles.png", 3, outDir, "particles");
    EXPECT_TRUE(result.ok()) << result.message;
}

TEST_F(ParticlePixelsTest, SystemLargerThanOneRendererBatchDrawsEveryParticle) {
    // 20000 one-point particles on a 200×100 grid: more quads than one
    // renderer batch holds, so they go over in two commands.
    constexpr int kWide = 200;
    constexpr int kHigh = 100;
    auto* s = stillSystem(kWide * kHigh, 1, Color4F(0, 1, 0, 1));
    ASSERT_NE(s, nullptr);
    s->setPositionType(ParticleSystem::PositionType::GROUPED);
    scene->addChild(s);
    show();
    for (int y = 0; y < kHigh; ++y)
        for (int x = 0; x < kWide; ++x) {
            s->setSourcePosition(Vec2(x + 0.5f, y + 0.5f));
            ASSERT_TRUE(s->addParticle());
        }
    frame(1 / 60.f);
    ASSERT_EQ(s->getParticleIndex(), kWide * kHigh);
    EXPECT_EQ(director->getRenderer()->getDrawnVertices(), kWide * kHigh * 6);
    // The first and the last particle, and one on each side of the split.
    for (auto [x, y] : {std::pair{0, 0}, {kWide - 1, kHigh - 1}, {183, 81}, {184, 81}})
        EXPECT_EQ(screenRGB(x, y), (RGB{0, 255, 0})) << x << ", " << y;
    EXPECT_EQ(screenRGB(kWide, 10), (RGB{0, 0, 0}));
}

} // namespace
