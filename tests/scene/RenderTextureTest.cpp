// Render textures on the headless GL view: drawing between begin and end
// lands in the texture, the clears reach the texture's own frame buffer (and
// no other), read-back images come upright or GL's way up, saved PNG and JPEG
// files hold what was drawn, and the director's matrix stacks are balanced.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "SceneTestSupport.h"
#include "StencilProbe.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/MatrixStack.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/GLTestContext.h"
#include "support/TempFolder.h"

namespace gx::test {
// Named, not anonymous: the test programs compile several files to a unit.
namespace render_texture_test {

using Pixel = std::array<int, 4>;
using gx::test::screenRGBA;

const Pixel kRed{255, 0, 0, 255};
const Pixel kBlue{0, 0, 255, 255};
const Pixel kBlack{0, 0, 0, 255};

Pixel imagePixel(const Image* image, int x, int y) {
    const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult near(const Pixel& actual, const Pixel& expected, int tolerance) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << actual[0] << "," << actual[1] << "," << actual[2] << "," << actual[3] << " is not " << expected[0]
                   << "," << expected[1] << "," << expected[2] << "," << expected[3];
    return ::testing::AssertionSuccess();
}

// The colour in the middle of the bound frame buffer after a probe.
Pixel centreOfBound(int width, int height) {
    unsigned char p[4] = {0, 0, 0, 0};
    glReadPixels(width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

class RenderTextureTest : public gx::test::PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        scene = Scene::create();
        showScene(scene);
        writable = makeTempDir("rendertexture");
        ASSERT_FALSE(writable.empty());
        previousWritable = FileUtils::getInstance()->getWritablePath();
        FileUtils::getInstance()->setWritablePath(writable);
    }
    void TearDown() override {
        for (Ref* object : kept) object->release();
        FileUtils::getInstance()->setWritablePath(previousWritable);
        removeTree(writable);
        replaceWithEmptyScene();
        DirectorTest::TearDown();
    }
    Renderer* renderer() { return director->getRenderer(); }
    // Keeps an object alive across frames (which empty the autorelease pool).
    template <class T>
    T* keep(T* object) {
        if (object) {
            object->retain();
            kept.push_back(object);
        }
        return object;
    }
    // Draws a 64 × 32 picture into the render texture: the top half red over
    // a blue clear, and has the renderer run the commands at once.
    void drawRedOverBlue(RenderTexture* rt) {
        LayerColor* top = LayerColor::create(Color4B(255, 0, 0, 255), 64, 16);
        top->setPosition(Vec2(0, 16));
        rt->beginWithClear(0, 0, 1, 1);
        top->visit();
        rt->end();
        renderer()->render();
    }

    Scene* scene = nullptr;
    std::string writable;
    std::string previousWritable;
    std::vector<Ref*> kept;
};

TEST_F(RenderTextureTest, SizesFollowTheContentScale) {
    RenderTexture* rt = keep(RenderTexture::create(100, 50));
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getTexture()->getPixelsWide(), 100);
    EXPECT_EQ(rt->getTexture()->getPixelsHigh(), 50);
    EXPECT_EQ(rt->getFullViewport().size.width, 100);
    EXPECT_EQ(rt->getSprite()->getParent(), rt);
    EXPECT_EQ(rt->getSprite()->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);

    const float scale = director->getContentScaleFactor();
    director->setContentScaleFactor(2);
    RenderTexture* doubled = keep(RenderTexture::create(100, 50));
    director->setContentScaleFactor(scale);
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(doubled->getTexture()->getPixelsWide(), 200);
    EXPECT_EQ(doubled->getTexture()->getPixelsHigh(), 100);
    EXPECT_EQ(doubled->getFullViewport().size.width, 200);
    EXPECT_EQ(doubled->getFullViewport().size.height, 100);

    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
}

TEST_F(RenderTextureTest, DrawingLandsInTheTextureAndReadsBackEitherWayUp) {
    RenderTexture* rt = keep(RenderTexture::create(64, 32));
    const size_t projection = director->getMatrixStackDepth(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    const size_t modelView = director->getMatrixStackDepth(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    drawRedOverBlue(rt);
    EXPECT_EQ(director->getMatrixStackDepth(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION), projection);
    EXPECT_EQ(director->getMatrixStackDepth(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), modelView);

    Image* upright = rt->newImage(true);
    ASSERT_NE(upright, nullptr);
    ASSERT_EQ(upright->getWidth(), 64);
    ASSERT_EQ(upright->getHeight(), 32);
    EXPECT_EQ(imagePixel(upright, 0, 0), kRed) << "first rows are the top";
    EXPECT_EQ(imagePixel(upright, 63, 15), kRed);
    EXPECT_EQ(imagePixel(upright, 0, 16), kBlue);
    EXPECT_EQ(imagePixel(upright, 63, 31), kBlue);
    upright->release();

    Image* glWay = rt->newImage(false);
    EXPECT_EQ(imagePixel(glWay, 0, 0), kBlue) << "GL's rows come bottom first";
    EXPECT_EQ(imagePixel(glWay, 10, 31), kRed);
    glWay->release();

    // The screen was not drawn on, and its frame buffer is bound again.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), gx::test::glContext()->framebuffer());
    frame(1 / 60.f);
    EXPECT_EQ(screenRGBA(240, 160), kBlack);

    // Shown on the screen through its sprite, upright.
    rt->setPosition(Vec2(240, 160));
    scene->addChild(rt);
    frame(1 / 60.f);
    EXPECT_EQ(screenRGBA(240, 170), kRed);
    EXPECT_EQ(screenRGBA(240, 150), kBlue);
    EXPECT_EQ(screenRGBA(240, 190), kBlack);
}

TEST_F(RenderTextureTest, TargetComposedInsideAnotherGivesItsViewportBack) {
    // The outer target is larger than the view: after the inner one ends, the
    // rest of the outer drawing must still cover all of it.
    RenderTexture* outer = keep(RenderTexture::create(600, 400));
    RenderTexture* inner = keep(RenderTexture::create(8, 8));
    ASSERT_TRUE(outer && inner);
    LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 255), 600, 400);
    outer->beginWithClear(0, 0, 1, 1);
    inner->beginWithClear(0, 1, 0, 1);
    inner->end();
    red->visit();
    outer->end();
    renderer()->render();
    Image* image = outer->newImage(true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(imagePixel(image, 2, 397), kRed);
    EXPECT_EQ(imagePixel(image, 597, 2), kRed) << "the far corner beyond the view's size";
    image->release();
    Image* small = inner->newImage(true);
    EXPECT_TRUE(near(imagePixel(small, 4, 4), Pixel{0, 255, 0, 255}, 0));
    small->release();
}

// A list clips its rows to a scissor box in window pixels; a row that
// prepares its picture in a render texture composes it while that box is
// set. The box belongs to the window, not to the texture: the pass fills the
// whole texture, and the window's box and test are back after it.
TEST_F(RenderTextureTest, APassQueuedInsideAScissorBoxFillsTheWholeTexture) {
    RenderTexture* rt = keep(RenderTexture::create(16, 16));
    ASSERT_NE(rt, nullptr);
    LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 255), 16, 16);
    CustomCommand clipOn, clipOff;
    clipOn.init(0);
    clipOff.init(0);
    // Far from the texture's own pixels, as a list's box in the window is.
    clipOn.callback = [] {
        glEnable(GL_SCISSOR_TEST);
        glScissor(200, 100, 40, 30);
    };
    clipOff.callback = [] { glDisable(GL_SCISSOR_TEST); };
    GLboolean scissoredInside = GL_FALSE;
    GLint boxAfter[4] = {0, 0, 0, 0};
    CustomCommand probe;
    probe.init(0);
    probe.callback = [&] {
        scissoredInside = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_SCISSOR_BOX, boxAfter);
    };
    renderer()->addCommand(&clipOn);
    rt->beginWithClear(0, 0, 1, 1);
    red->visit();
    rt->end();
    renderer()->addCommand(&probe);
    renderer()->addCommand(&clipOff);
    renderer()->render();

    Image* image = rt->newImage(true);
    ASSERT_NE(image, nullptr);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{15, 0}, std::pair{8, 8}, std::pair{0, 15}, std::pair{15, 15}})
        EXPECT_EQ(imagePixel(image, x, y), kRed) << x << "," << y;
    image->release();
    EXPECT_EQ(scissoredInside, GL_TRUE) << "the window's clip is on again after the pass";
    EXPECT_EQ(boxAfter[0], 200);
    EXPECT_EQ(boxAfter[1], 100);
    EXPECT_EQ(boxAfter[2], 40);
    EXPECT_EQ(boxAfter[3], 30);
}

// A pass is queued, not drawn, by begin and end: a render that drops its
// queue (a frame whose drawing is skipped) leaves the texture as it was, and
// the count of drawn passes tells the owner so.
TEST_F(RenderTextureTest, APassCountsAsDrawnOnlyWhenTheRendererRunsIt) {
    RenderTexture* rt = keep(RenderTexture::create(8, 8));
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getPassesDrawn(), 0u);
    const unsigned emptied = renderer()->getEmptiedQueues();

    rt->beginWithClear(0, 1, 0, 1);
    rt->end();
    renderer()->setDrawSkipped(true);
    renderer()->render();
    renderer()->setDrawSkipped(false);
    EXPECT_EQ(renderer()->getEmptiedQueues(), emptied + 1) << "the queue was emptied";
    EXPECT_EQ(rt->getPassesDrawn(), 0u) << "but the pass never ran";
    Image* dropped = rt->newImage(true);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(imagePixel(dropped, 4, 4)[3], 0) << "the texture is still clear";
    dropped->release();

    rt->beginWithClear(0, 1, 0, 1);
    rt->end();
    renderer()->render();
    EXPECT_EQ(renderer()->getEmptiedQueues(), emptied + 2);
    EXPECT_EQ(rt->getPassesDrawn(), 1u);
    Image* drawn = rt->newImage(true);
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(near(imagePixel(drawn, 4, 4), Pixel{0, 255, 0, 255}, 0));
    drawn->release();
}

TEST_F(RenderTextureTest, ClearWithTransparencyLeavesNothing) {
    RenderTexture* rt = keep(RenderTexture::create(16, 16));
    drawRedOverBlue(rt); // partly outside: only the clear and the layer's corner
    rt->beginWithClear(0, 0, 0, 0);
    rt->end();
    renderer()->render();
    Image* image = rt->newImage();
    for (int y = 0; y < 16; y += 5)
        for (int x = 0; x < 16; x += 5) EXPECT_EQ(imagePixel(image, x, y), (Pixel{0, 0, 0, 0})) << x << "," << y;
    image->release();
}

TEST_F(RenderTextureTest, ClearsReachItsOwnFrameBufferOnly) {
    RenderTexture* rt = keep(RenderTexture::create(32, 32, Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8_OES));
    ASSERT_NE(rt, nullptr);
    EXPECT_NE(rt->getDepthRenderBufferName(), 0u);
    const unsigned screen = gx::test::glContext()->framebuffer();

    // The screen's stencil holds 5 everywhere.
    glBindFramebuffer(GL_FRAMEBUFFER, screen);
    glStencilMask(0xFF);
    glClearStencil(5);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(0);

    rt->clearStencil(3);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), screen) << "the bound frame buffer stays bound";

    glViewport(0, 0, 480, 320);
    fillWhereStencil(GL_EQUAL, 5, Color4B(0, 255, 0, 255));
    EXPECT_EQ(centreOfBound(480, 320), (Pixel{0, 255, 0, 255})) << "the screen's stencil was cleared";

    glBindFramebuffer(GL_FRAMEBUFFER, rt->getFrameBufferName());
    glViewport(0, 0, 32, 32);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    fillWhereStencil(GL_EQUAL, 3, Color4B(0, 255, 0, 255));
    EXPECT_EQ(centreOfBound(32, 32), (Pixel{0, 255, 0, 255})) << "its own stencil holds the value";
    glBindFramebuffer(GL_FRAMEBUFFER, screen);

    // The queued clears: colour, depth and stencil values of beginWithClear, depth of clearDepth.
    rt->beginWithClear(0, 0, 0, 1, 0.25f, 7);
    rt->end();
    renderer()->render();
    glBindFramebuffer(GL_FRAMEBUFFER, rt->getFrameBufferName());
    glViewport(0, 0, 32, 32);
    fillWhereStencil(GL_EQUAL, 7, Color4B(0, 0, 255, 255));
    EXPECT_EQ(centreOfBound(32, 32), (Pixel{0, 0, 255, 255})) << "stencil 7";
    fillWhereDepth(GL_LESS, 0.2f, Color4B(255, 0, 0, 255));
    EXPECT_EQ(centreOfBound(32, 32), (Pixel{255, 0, 0, 255})) << "0.2 is nearer than the cleared 0.25";
    fillWhereDepth(GL_LESS, 0.3f, Color4B(0, 255, 0, 255));
    EXPECT_EQ(centreOfBound(32, 32), (Pixel{255, 0, 0, 255})) << "0.3 is behind it";
    glBindFramebuffer(GL_FRAMEBUFFER, screen);

    rt->clearDepth(0.5f);
    renderer()->render();
    glBindFramebuffer(GL_FRAMEBUFFER, rt->getFrameBufferName());
    glViewport(0, 0, 32, 32);
    fillWhereDepth(GL_LESS, 0.4f, Color4B(0, 255, 0, 255));
    EXPECT_EQ(centreOfBound(32, 32), (Pixel{0, 255, 0, 255})) << "after clearDepth(0.5)";
    glBindFramebuffer(GL_FRAMEBUFFER, screen);
    glViewport(0, 0, 480, 320);
}

TEST_F(RenderTextureTest, SavedFilesHoldWhatWasDrawn) {
    RenderTexture* rt = keep(RenderTexture::create(64, 32));
    drawRedOverBlue(rt);

    struct Saved {
        std::string path;
        bool ok = false;
        int calls = 0;
    };
    Saved png, jpeg, opaque;
    auto recorder = [](Saved* out) {
        return [out](RenderTexture*, const std::string& path, bool ok) {
            out->path = path;
            out->ok = ok;
            ++out->calls;
        };
    };
    ASSERT_TRUE(rt->saveToFile("shot.png", Image::Format::PNG, true, recorder(&png)));
    ASSERT_TRUE(rt->saveToFile("shot.jpg", Image::Format::JPG, true, recorder(&jpeg)));
    EXPECT_EQ(png.calls, 0) << "saved when the renderer runs";
    renderer()->render();
    EXPECT_EQ(png.calls, 1);
    EXPECT_TRUE(png.ok);
    EXPECT_EQ(png.path, writable + "shot.png");
    EXPECT_TRUE(jpeg.ok);

    struct Case {
        std::string path;
        int tolerance;
    };
    for (const Case& c : {Case{writable + "shot.png", 0}, Case{writable + "shot.jpg", 8}}) {
        Image* image = new Image();
        ASSERT_TRUE(image->initWithImageFile(c.path)) << c.path << ": " << image->getLastError();
        ASSERT_EQ(image->getWidth(), 64);
        ASSERT_EQ(image->getHeight(), 32);
        const int channels = image->getRenderFormat() == Texture2D::PixelFormat::RGBA8888 ? 4 : 3;
        auto pixel = [&](int x, int y) {
            const unsigned char* p = image->getData() + (static_cast<size_t>(y) * 64 + x) * channels;
            return Pixel{p[0], p[1], p[2], channels == 4 ? p[3] : 255};
        };
        for (int x : {2, 30, 61}) {
            EXPECT_TRUE(near(pixel(x, 4), kRed, c.tolerance)) << c.path << " top at " << x;
            EXPECT_TRUE(near(pixel(x, 27), kBlue, c.tolerance)) << c.path << " bottom at " << x;
        }
        image->release();
    }

    // PNG keeps transparency when asked to, and drops it otherwise.
    rt->beginWithClear(0, 0, 0, 0);
    rt->end();
    ASSERT_TRUE(rt->saveToFile("clear.png", Image::Format::PNG, true));
    ASSERT_TRUE(rt->saveToFile("opaque.png", Image::Format::PNG, false, recorder(&opaque)));
    renderer()->render();
    EXPECT_TRUE(opaque.ok);
    Image* clear = new Image();
    ASSERT_TRUE(clear->initWithImageFile(writable + "clear.png"));
    EXPECT_EQ(clear->getRenderFormat(), Texture2D::PixelFormat::RGBA8888);
    EXPECT_EQ(clear->getData()[3], 0);
    clear->release();
    Image* solid = new Image();
    ASSERT_TRUE(solid->initWithImageFile(writable + "opaque.png"));
    EXPECT_NE(solid->getRenderFormat(), Texture2D::PixelFormat::RGBA8888);
    solid->release();
}

TEST_F(RenderTextureTest, SavingRefusesNamesOutsideTheWritableFolderAndOtherFormats) {
    RenderTexture* rt = keep(RenderTexture::create(8, 8));
    for (const char* name : {"../escape.png", "/tmp/absolute.png", "a/../../b.png", "", "dir/", "a//b.png"}) {
        EXPECT_FALSE(rt->saveToFile(name, Image::Format::PNG)) << name;
        EXPECT_FALSE(rt->getLastError().empty());
    }
    EXPECT_FALSE(rt->saveToFile("shot.tif", Image::Format::TIFF));
    EXPECT_TRUE(rt->saveToFile("sub_ok.png", Image::Format::PNG));
    renderer()->render();
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist(writable + "sub_ok.png"));

    // A folder that does not exist: the save reports the failure and leaves no file.
    bool reported = false;
    bool savedFlag = true;
    ASSERT_TRUE(
        rt->saveToFile("missing/shot.png", Image::Format::PNG, true, [&](RenderTexture*, const std::string&, bool ok) {
            reported = true;
            savedFlag = ok;
        }));
    renderer()->render();
    EXPECT_TRUE(reported);
    EXPECT_FALSE(savedFlag);
    EXPECT_FALSE(rt->getLastError().empty());
}

TEST_F(RenderTextureTest, ImagesSaveAsPngAndJpegOnly) {
    std::vector<unsigned char> rgba(4 * 4 * 4, 200);
    Image* image = new Image();
    ASSERT_TRUE(image->initWithRawData(rgba.data(), ssize_t(rgba.size()), 4, 4, 8));
    EXPECT_TRUE(image->saveToFile(writable + "a.PNG"));
    EXPECT_TRUE(image->saveToFile(writable + "a.jpeg"));
    EXPECT_FALSE(image->saveToFile(writable + "a.bmp"));
    EXPECT_NE(image->getLastError().find(".bmp"), std::string::npos);
    EXPECT_FALSE(image->saveToFile(writable + "no_extension"));
    image->release();
    Image* empty = new Image();
    EXPECT_FALSE(empty->saveToFile(writable + "empty.png"));
    empty->release();
}

} // namespace render_texture_test
} // namespace gx::test
