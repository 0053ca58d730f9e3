// Sprites whose smooth samples are their texels as they are: the renderer
// samples the nearest texel for them (cheaper on software GL) and must draw
// exactly the picture smooth sampling draws, and nothing else may change.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "SpriteTestSupport.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace gx;
using namespace gx::test;

namespace {

// (64 x 64 texels a half: a sprite of them one to one shades more than the
// 128th of the 480 x 320 view for which the renderer switches a sprite to
// its nearest texel)
constexpr int kTexWide = 128, kTexHigh = 64;

// The left half a pattern of texels that all differ from their neighbours;
// the right half rows each of one colour, a different one per row.
unsigned char texelChannel(int x, int y, int channel) {
    if (x < 64) {
        const unsigned char pattern[3] = {static_cast<unsigned char>(16 * x), static_cast<unsigned char>(16 * y),
                                          static_cast<unsigned char>((x + y) % 2 ? 255 : 0)};
        return pattern[channel];
    }
    const unsigned char row[3] = {40, static_cast<unsigned char>(200 - 10 * y), static_cast<unsigned char>(15 * y)};
    return row[channel];
}

class NearestSamplingTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        std::vector<unsigned char> pixels(kTexWide * kTexHigh * 4);
        for (int y = 0; y < kTexHigh; ++y)
            for (int x = 0; x < kTexWide; ++x) {
                unsigned char* p = &pixels[(y * kTexWide + x) * 4];
                for (int c = 0; c < 3; ++c) p[c] = texelChannel(x, y, c);
                p[3] = 255;
            }
        Image* image = new Image();
        ASSERT_TRUE(image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), kTexWide, kTexHigh, 8));
        texture = new Texture2D();
        ASSERT_TRUE(texture->initWithImage(image));
        image->release();
        ASSERT_NE(Texture2D::findWithKnownOpacity(texture->getName()), nullptr);
        director->getRenderer()->setClearColor(Color4F(0, 0, 0, 1));
        scene = Scene::create();
        director->replaceScene(scene);
        frame(0);
    }
    void TearDown() override {
        replaceWithEmptyScene();
        drainPool();
        if (texture) texture->release();
        DirectorTest::TearDown();
    }

    Sprite* addSprite(const Rect& rect, float x, float y) {
        Sprite* sprite = Sprite::createWithTexture(texture, rect);
        EXPECT_NE(sprite, nullptr);
        if (!sprite) return nullptr;
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(Vec2(x, y));
        scene->addChild(sprite);
        return sprite;
    }
    RGBAImage render() {
        frame(1.f / 60);
        return readScreen(static_cast<int>(kWinWidth), static_cast<int>(kWinHeight));
    }
    // The window pixel at x from the left and y from the bottom, as "r,g,b".
    static std::string pixel(const RGBAImage& image, int x, int y) { return rgbAt(image, x, y); }
    static std::string texel(int x, int y) {
        return std::to_string(texelChannel(x, y, 0)) + "," + std::to_string(texelChannel(x, y, 1)) + "," +
               std::to_string(texelChannel(x, y, 2));
    }

    Texture2D* texture = nullptr;
    Scene* scene = nullptr;
};

TEST_F(NearestSamplingTest, OnlySpritesWhoseSmoothSamplesAreTheirTexelsSampleTheNearest) {
    struct Case {
        const char* label;
        Rect rect;
        float x, y;
        float scaleX, scaleY;
        float rotation;
        bool flipX;
        bool nearest;
    };
    const Rect pattern(0, 0, 64, 64), rows(64, 0, 64, 64), small(0, 0, 16, 16);
    const Case cases[] = {
        {"pattern, one texel per pixel", pattern, 40, 40, 1, 1, 0, false, true},
        {"pattern, mirrored", pattern, 40, 40, 1, 1, 0, true, true},
        {"pattern, turned a quarter", pattern, 40, 40, 1, 1, 90, false, true},
        {"pattern, half a pixel off", pattern, 40.5f, 40, 1, 1, 0, false, false},
        // Too small to be worth splitting its sheet's batch for.
        {"16 x 16 of the pattern, one texel per pixel", small, 40, 40, 1, 1, 0, false, false},
        {"pattern, enlarged", pattern, 40, 40, 1.5f, 1.5f, 0, false, false},
        {"pattern, turned 45 degrees", pattern, 40, 40, 1, 1, 45, false, false},
        // Stretched along its rows, each one colour: only the ends may mix in
        // the pattern's texels beside them.
        {"rows stretched, both ends off the window", rows, -100, 40, 40, 1, 0, false, true},
        {"rows stretched, an end beside other texels in view", rows, 40, 40, 4, 1, 0, false, false},
        {"rows stretched across and down", rows, -100, 40, 40, 2, 0, false, false},
        {"rows stretched, half a pixel off across the rows", rows, -100, 40.5f, 40, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        Sprite* sprite = addSprite(c.rect, c.x, c.y);
        ASSERT_NE(sprite, nullptr);
        sprite->setScaleX(c.scaleX);
        sprite->setScaleY(c.scaleY);
        sprite->setRotation(c.rotation);
        sprite->setFlippedX(c.flipX);
        render();
        EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1) << c.label;
        EXPECT_EQ(director->getRenderer()->getDrawnNearest(), c.nearest ? 1 : 0) << c.label;
        sprite->removeFromParent();
    }
}

TEST_F(NearestSamplingTest, TheNearestTexelDrawsThePictureSmoothSamplingDraws) {
    // One to one, mirrored and stretched rows: every pixel is its texel.
    Sprite* upright = addSprite(Rect(0, 0, 64, 64), 20, 20);
    Sprite* mirrored = addSprite(Rect(0, 0, 64, 64), 100, 20);
    Sprite* stretched = addSprite(Rect(64, 0, 64, 64), -100, 150);
    ASSERT_TRUE(upright && mirrored && stretched);
    mirrored->setFlippedX(true);
    stretched->setScaleX(40);
    // Half a pixel off: smooth sampling mixes each pair of neighbours.
    Sprite* between = addSprite(Rect(0, 0, 64, 64), 180.5f, 20);
    ASSERT_NE(between, nullptr);
    const RGBAImage image = render();
    EXPECT_EQ(director->getRenderer()->getDrawnNearest(), 1); // the first three share one draw
    // Texel row 0 is the picture's top.
    for (int ty = 0; ty < 64; ++ty) {
        const int y = 20 + 63 - ty;
        for (int tx = 0; tx < 64; ++tx) {
            ASSERT_EQ(pixel(image, 20 + tx, y), texel(tx, ty)) << "upright " << tx << "," << ty;
            ASSERT_EQ(pixel(image, 100 + tx, y), texel(63 - tx, ty)) << "mirrored " << tx << "," << ty;
        }
        for (int x = 0; x < static_cast<int>(kWinWidth); x += 7)
            ASSERT_EQ(pixel(image, x, 150 + 63 - ty), texel(80, ty)) << "stretched row " << ty << " at " << x;
    }
    // Between texels 3 and 4 of row 0, the red channel (16 per texel) is
    // their mean, not either texel's.
    const std::string mixed = pixel(image, 184, 20 + 63);
    EXPECT_NE(mixed, texel(3, 0));
    EXPECT_NE(mixed, texel(4, 0));
    EXPECT_EQ(mixed.substr(0, mixed.find(',')), "56");
}

TEST_F(NearestSamplingTest, TheTextureSamplesSmoothlyAgainAfterTheDraw) {
    ASSERT_NE(addSprite(Rect(0, 0, 64, 64), 40, 40), nullptr);
    render();
    ASSERT_EQ(director->getRenderer()->getDrawnNearest(), 1);
    EXPECT_FALSE(texture->samplesNearestForDraws());
    GL::bindTexture2D(texture->getName());
    GLint minFilter = 0, magFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    GL::bindTexture2D(0);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);

    // A texture made to sample its nearest texel, or given filters of its
    // own, is left as it is.
    texture->setAliasTexParameters();
    render();
    EXPECT_EQ(director->getRenderer()->getDrawnNearest(), 0);
    Texture2D::TexParams own{GL_LINEAR, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    texture->setTexParameters(own);
    render();
    EXPECT_EQ(director->getRenderer()->getDrawnNearest(), 0);
    texture->setAntiAliasTexParameters();
    render();
    EXPECT_EQ(director->getRenderer()->getDrawnNearest(), 1);
}

} // namespace
