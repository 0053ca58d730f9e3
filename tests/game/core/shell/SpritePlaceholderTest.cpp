// Sprites made by name are never missing: a frame or image that is not there
// shows a magenta placeholder on screen (and is reported once), a name that
// is there gives the real sprite.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/system/FrameClock.h"
#include "game/core/shell/SpritePlaceholder.h"
#include "support/BareGLView.h"
#include "support/DirectorTest.h"
#include "support/GLTestContext.h"
#include "support/ResourceReportCapture.h"

namespace gx::test {
namespace {

constexpr int kScreen = 96;

// One headless context for the whole program: the director's GL objects live in it.
GLTestContext* screen() {
    static GLTestContext* context = new GLTestContext(kScreen, kScreen);
    return context;
}

class SpritePlaceholderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A director an earlier test of the program left holds GL objects of
        // that test's context: it goes before this program-wide context is
        // made current (its names would mean this context's objects), and the
        // next director is made in this context.
        if (!s_directorMadeHere) purgeDirector();
        s_directorMadeHere = true;
        ASSERT_TRUE(screen()->ok());
        screen()->makeCurrent();
        FrameClock::setInstance(&clock);
        director = Director::getInstance();
        if (!director->getOpenGLView()) {
            auto* view = new BareGLView();
            view->setFrameSize(kScreen, kScreen);
            view->setDesignResolutionSize(kScreen, kScreen, ResolutionPolicy::SHOW_ALL);
            director->setOpenGLView(view);
            view->release();
        }
        director->getRenderer()->setClearColor(Color4F(0, 0, 0, 1));
        scene = Scene::create();
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        frame();
    }
    void TearDown() override {
        director->replaceScene(Scene::create());
        frame();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        director->getTextureCache()->removeAllTextures();
        Camera::setVisitingCamera(nullptr);
        PoolManager::getInstance()->getCurrentPool()->clear();
        FrameClock::setInstance(nullptr);
    }

    // Later tests of the program make their own director in their own context.
    static void TearDownTestSuite() {
        screen()->makeCurrent();
        purgeDirector();
        s_directorMadeHere = false;
    }
    static inline bool s_directorMadeHere = false;

    void frame() {
        clock.advanceSeconds(1.0 / 60);
        director->drawScene();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // A white frame of the given size in the frame cache.
    void addWhiteFrame(const std::string& name, int size) {
        std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4, 255);
        auto* texture = new Texture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                          Texture2D::PixelFormat::RGBA8888, size, size,
                                          Size(static_cast<float>(size), static_cast<float>(size))));
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::createWithTexture(texture, Rect(0, 0, static_cast<float>(size), static_cast<float>(size))),
            name);
        texture->release();
    }
    // Shows the sprite centred on the screen and reads the pixel at (x, y) from the top left.
    RGBA shownPixel(Sprite* sprite, int x, int y) {
        sprite->setPosition(Vec2(kScreen / 2.0f, kScreen / 2.0f));
        scene->addChild(sprite);
        frame();
        return screen()->pixel(x, y);
    }

    ManualFrameClock clock{1000000};
    Director* director = nullptr;
    Scene* scene = nullptr;
};

const RGBA kMagenta = {kSpritePlaceholderRed, kSpritePlaceholderGreen, kSpritePlaceholderBlue, 255};
const RGBA kOutline = {kSpritePlaceholderRed / 2, kSpritePlaceholderGreen / 2, kSpritePlaceholderBlue / 2, 255};
const RGBA kBlack = {0, 0, 0, 255};

TEST_F(SpritePlaceholderTest, MissingFrameShowsAMagentaSquareAndIsReportedOnce) {
    ResourceReportCapture capture;
    Sprite* sprite = createSpriteOrPlaceholder("absent_button.png", false);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(isSpritePlaceholder(sprite));
    EXPECT_EQ(sprite->getContentSize(), Size(kSpritePlaceholderPixels, kSpritePlaceholderPixels));

    const int half = kSpritePlaceholderPixels / 2;
    const int centre = kScreen / 2;
    EXPECT_EQ(shownPixel(sprite, centre, centre), kMagenta);
    EXPECT_EQ(screen()->pixel(centre - half + 5, centre + half - 5), kMagenta);
    EXPECT_EQ(screen()->pixel(centre - half, centre), kOutline) << "a darker edge marks the bounds";
    EXPECT_EQ(screen()->pixel(centre - half - 2, centre), kBlack);
    EXPECT_EQ(screen()->pixel(centre, centre + half + 2), kBlack);

    // Asked again: another placeholder on the same texture, no second line.
    Sprite* again = createSpriteOrPlaceholder("absent_button.png", false);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, sprite);
    EXPECT_EQ(again->getTexture(), sprite->getTexture());
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"frame \"absent_button.png\""});
}

TEST_F(SpritePlaceholderTest, PresentFrameGivesTheRealSprite) {
    addWhiteFrame("white_box.png", 10);
    ResourceReportCapture capture;
    Sprite* sprite = createSpriteOrPlaceholder("white_box.png", false);
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(isSpritePlaceholder(sprite));
    EXPECT_EQ(sprite->getSpriteFrame(), SpriteFrameCache::getInstance()->getSpriteFrameByName("white_box.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
    EXPECT_EQ(shownPixel(sprite, kScreen / 2, kScreen / 2), (RGBA{255, 255, 255, 255}));
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(SpritePlaceholderTest, ImageFilesMissingOrPresent) {
    const char* resources = std::getenv("GX_RESOURCES");
    ASSERT_NE(resources, nullptr);
    ResourceReportCapture capture;
    Sprite* present = createSpriteOrPlaceholder(std::string(resources) + "/resources-hd/tips.png", true);
    ASSERT_NE(present, nullptr);
    EXPECT_FALSE(isSpritePlaceholder(present));

    Sprite* missing = createSpriteOrPlaceholder("absent_picture.jpg", true);
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(isSpritePlaceholder(missing));
    EXPECT_EQ(shownPixel(missing, kScreen / 2, kScreen / 2), kMagenta);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"file \"absent_picture.jpg\""});
}

TEST_F(SpritePlaceholderTest, PlaceholderTextureComesBackAfterTheCacheIsEmptied) {
    Sprite* first = createSpriteOrPlaceholder("gone.png", false);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(isSpritePlaceholder(first));
    // Without any sprite holding it, the cache may drop the texture.
    PoolManager::getInstance()->getCurrentPool()->clear();
    director->getTextureCache()->removeAllTextures();
    Sprite* second = createSpriteOrPlaceholder("gone.png", false);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(isSpritePlaceholder(second));
    EXPECT_EQ(shownPixel(second, kScreen / 2, kScreen / 2), kMagenta);
    EXPECT_FALSE(isSpritePlaceholder(nullptr));
}

} // namespace
} // namespace gx::test
