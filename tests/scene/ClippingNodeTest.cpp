// Clipping nodes on the headless GL view: content shows only inside (or,
// inverted, outside) the stencil's shape, alpha thresholds cut transparent
// texels out of the stencil, nested nodes intersect, the GL stencil state is
// put back, and the screen's stencil starts every frame cleared.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "SceneTestSupport.h"
#include "StencilProbe.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace gx::test {
namespace {

using Pixel = std::array<int, 4>;
using gx::test::screenRGBA;

// RGBA in 0..255. The fourth value is there to match what screenRGBA returns; pixelIs does not
// compare it.
const Pixel kGreen{0, 255, 0, 255};
const Pixel kBlue{0, 0, 255, 255};
const Pixel kBlack{0, 0, 0, 255};

::testing::AssertionResult pixelIs(int x, int y, const Pixel& expected) {
    const Pixel actual = screenRGBA(x, y);
    // The loop stops before index 3, so alpha never decides a match and a failure message lists
    // only red, green and blue.
    for (int i = 0; i < 3; ++i)
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is " << actual[0] << "," << actual[1] << "," << actual[2]
                   << " not " << expected[0] << "," << expected[1] << "," << expected[2];
    return ::testing::AssertionSuccess();
}

// The probes treat the rectangle as half-open: with x0 = 100 and x1 = 200 the pixels 100 to 199
// are covered, while 99 and 200 are not. A test that moves an edge has to move its probes by the
// same rule.
DrawNode* rectStencil(float x0, float y0, float x1, float y1) {
    DrawNode* stencil = DrawNode::create();
    stencil->drawSolidRect(Vec2(x0, y0), Vec2(x1, y1), Color4F(1, 1, 1, 1));
    return stencil;
}

// A texture whose left half is opaque white and right half fully transparent.
Texture2D* halfTransparentTexture(int width, int height) {
    // The buffer starts zeroed, which is what makes the right half transparent, as the loop writes
    // only x < width / 2. The cast comes first so that the whole product is computed in size_t.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x) {
            // Rows are packed without padding, four bytes to a texel. For width 100, texel (3, 2)
            // starts at byte (2 * 100 + 3) * 4 = 812.
            unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    Image* image = new Image();
    // An ASSERT macro returns without a value and so cannot be used in a function that returns a
    // pointer. A failure here is recorded and the function carries on.
    EXPECT_TRUE(image->initWithRawData(pixels.data(), ssize_t(pixels.size()), width, height, 8, true));
    auto* texture = new Texture2D();
    EXPECT_TRUE(texture->initWithImage(image));
    // The image came from new, so its reference is given back once the texture has been
    // initialised from it. The texture goes to the autorelease pool instead, so callers have no
    // reference to release.
    image->release();
    texture->autorelease();
    return texture;
}

// Each test gets a fresh scene, builds its nodes into it, calls show() once and then reads pixels
// back. Changes made after that need only another frame().
class ClippingNodeTest : public gx::test::PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        scene = Scene::create();
    }
    void TearDown() override {
        // The test's scene is swapped out first, while the director is still up; the base teardown
        // has to come after it.
        replaceWithEmptyScene();
        DirectorTest::TearDown();
    }
    void show() {
        showScene(scene);
        frame(1 / 60.f);
    }
    // A clipping node over the whole window whose content is a green layer.
    ClippingNode* clipWithGreenContent(Node* stencil) {
        // A null stencil selects the create() without arguments, which gives a node whose
        // getStencil() is null. The layer is created without a size and fills the window, so any
        // black pixel inside the window is the work of clipping.
        ClippingNode* clip = stencil ? ClippingNode::create(stencil) : ClippingNode::create();
        clip->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
        return clip;
    }

    Scene* scene = nullptr;
};

// The probes sit on both sides of the edges: columns 100 and 199 are in, 99 and 200 are out, and
// row 149 is in while row 150 is out. A mask shifted by a single pixel would fail.
TEST_F(ClippingNodeTest, ContentShowsOnlyInsideTheStencil) {
    ClippingNode* clip = clipWithGreenContent(rectStencil(100, 100, 200, 150));
    scene->addChild(clip);
    show();
    EXPECT_TRUE(pixelIs(100, 100, kGreen));
    EXPECT_TRUE(pixelIs(199, 149, kGreen));
    EXPECT_TRUE(pixelIs(150, 125, kGreen));
    EXPECT_TRUE(pixelIs(99, 125, kBlack));
    EXPECT_TRUE(pixelIs(200, 125, kBlack));
    EXPECT_TRUE(pixelIs(150, 150, kBlack));
    EXPECT_TRUE(pixelIs(10, 10, kBlack));
    // The layer counter is static and shared by all clipping nodes, so a value left behind would
    // shift the stencil bit of whatever is clipped next.
    EXPECT_EQ(ClippingNode::getStencilLayer(), -1) << "back at -1 after the frame";

    // Only the flag changes on a node already on screen, and one more frame must apply it. The
    // probes swap colours: (150, 150), one row past the stencil, turns green and (150, 125) turns
    // black.
    clip->setInverted(true);
    frame(1 / 60.f);
    EXPECT_TRUE(pixelIs(150, 125, kBlack));
    EXPECT_TRUE(pixelIs(100, 100, kBlack));
    EXPECT_TRUE(pixelIs(99, 125, kGreen));
    EXPECT_TRUE(pixelIs(150, 150, kGreen));
    EXPECT_TRUE(pixelIs(10, 10, kGreen));
    EXPECT_TRUE(pixelIs(470, 310, kGreen));
}

// The three probes stand for three regions: 170 is in the opaque half, 230 in the transparent
// half, and 260 outside the sprite altogether. Only the middle one should react to the threshold.
TEST_F(ClippingNodeTest, AlphaThresholdKeepsTransparentTexelsOutOfTheStencil) {
    Texture2D* texture = halfTransparentTexture(100, 50);
    Sprite* stencil = Sprite::createWithTexture(texture);
    stencil->setPosition(Vec2(200, 100)); // covers 150..250 x 75..125; opaque left of 200
    // Being invisible, the descendant adds no fragments that could disturb the probes; only its
    // program is looked at.
    Sprite* descendant = Sprite::createWithTexture(texture);
    descendant->setVisible(false); // switched all the same
    stencil->addChild(descendant);
    ClippingNode* clip = clipWithGreenContent(stencil);
    scene->addChild(clip);

    // Threshold 1 (the default): every fragment of the sprite marks the stencil.
    show();
    EXPECT_TRUE(pixelIs(170, 100, kGreen));
    EXPECT_TRUE(pixelIs(230, 100, kGreen));
    EXPECT_TRUE(pixelIs(260, 100, kBlack));

    // The texture holds only alpha 0 and 1, so 0.5 separates the halves clearly, with no texel
    // near the limit.
    clip->setAlphaThreshold(0.5f);
    frame(1 / 60.f);
    EXPECT_TRUE(pixelIs(170, 100, kGreen));
    EXPECT_TRUE(pixelIs(230, 100, kBlack)) << "transparent texels do not mark the stencil";

    GLProgram* alphaTest =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
    EXPECT_EQ(stencil->getGLProgram(), alphaTest);
    EXPECT_EQ(descendant->getGLProgram(), alphaTest) << "descendants of the stencil switch too";
    GLfloat threshold = 0;
    // Uniform values belong to the program object and not to a sprite, so this reads what the last
    // frame uploaded for every node using that program. The variable starts at 0, so a query that
    // wrote nothing could not pass as 0.5.
    glGetUniformfv(alphaTest->getProgram(), alphaTest->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE),
                   &threshold);
    EXPECT_FLOAT_EQ(threshold, 0.5f);

    // Inverted with the threshold: content everywhere but the opaque half.
    clip->setInverted(true);
    frame(1 / 60.f);
    // Discarded texels count as outside the stencil. Inverting therefore gives the transparent
    // half to the content, and 230 is green although the sprite covers it.
    EXPECT_TRUE(pixelIs(170, 100, kBlack));
    EXPECT_TRUE(pixelIs(230, 100, kGreen));
    EXPECT_EQ(stencil->getGLProgram(), alphaTest) << "the program stays after the frame";
}

// The outer stencil spans 100..300 x 100..200 and the inner one 200..400 x 50..250, which leaves
// 200..300 x 100..200 in common. The probes at y = 75 and y = 225 share the column of the visible
// one but lie in the inner stencil only.
TEST_F(ClippingNodeTest, NestedNodesIntersectTheirStencilsWithOneBitEach) {
    std::vector<int> layersSeen;
    ClippingNode* outer = ClippingNode::create(rectStencil(100, 100, 300, 200));
    ClippingNode* inner = ClippingNode::create(rectStencil(200, 50, 400, 250));
    inner->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
    inner->addChild(RenderTimeHook::create([&] { layersSeen.push_back(ClippingNode::getStencilLayer()); }));
    // Order -1 places this hook ahead of the inner node, so the outer layer is the first value
    // recorded.
    outer->addChild(RenderTimeHook::create([&] { layersSeen.push_back(ClippingNode::getStencilLayer()); }), -1);
    outer->addChild(inner);
    scene->addChild(outer);
    show();

    EXPECT_TRUE(pixelIs(250, 150, kGreen));
    EXPECT_TRUE(pixelIs(150, 150, kBlack)) << "inside the outer stencil only";
    EXPECT_TRUE(pixelIs(350, 150, kBlack)) << "inside the inner stencil only";
    EXPECT_TRUE(pixelIs(250, 75, kBlack));
    EXPECT_TRUE(pixelIs(250, 225, kBlack));
    // More than one frame may have been rendered, so the size is a lower bound and only the first
    // two entries are examined. The ASSERT keeps the indexing below from running past the end.
    ASSERT_GE(layersSeen.size(), 2u);
    EXPECT_EQ(layersSeen[0], 0) << "the outer node draws on bit 0";
    EXPECT_EQ(layersSeen[1], 1) << "the inner node on bit 1";
    EXPECT_EQ(ClippingNode::getStencilLayer(), -1);
}

TEST_F(ClippingNodeTest, StencilStateIsPutBackAfterTheContent) {
    struct StencilState {
        GLint func = 0, ref = 0, valueMask = 0, fail = 0, depthFail = 0, depthPass = 0, writeMask = 0;
        GLboolean enabled = GL_FALSE;
        bool operator==(const StencilState& o) const {
            return func == o.func && ref == o.ref && valueMask == o.valueMask && fail == o.fail &&
                   depthFail == o.depthFail && depthPass == o.depthPass && writeMask == o.writeMask &&
                   enabled == o.enabled;
        }
    };
    // These queries return the front-face stencil state. That is enough to see what the hook sets,
    // because glStencilFunc, glStencilOp and glStencilMask change both faces together.
    auto read = [] {
        StencilState s;
        glGetIntegerv(GL_STENCIL_FUNC, &s.func);
        glGetIntegerv(GL_STENCIL_REF, &s.ref);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &s.valueMask);
        glGetIntegerv(GL_STENCIL_FAIL, &s.fail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &s.depthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &s.depthPass);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &s.writeMask);
        s.enabled = glIsEnabled(GL_STENCIL_TEST);
        return s;
    };
    StencilState before, after;
    // The orders -1, 0 and 1 make the sequence: set the state, draw the clipping node, read the
    // state. The calls sit in render-time hooks because the GL state matters when the commands
    // execute, not when the scene is built.
    scene->addChild(RenderTimeHook::create([&] {
                        // Each value differs from the GL default, so a node that merely reset the
                        // stencil state to its defaults would be caught. The reference 3 is small
                        // enough not to be clamped by an eight-bit stencil.
                        glStencilFunc(GL_LEQUAL, 3, 0x0F);
                        glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
                        glStencilMask(0x7F);
                        glDisable(GL_STENCIL_TEST);
                        before = read();
                    }),
                    -1);
    scene->addChild(clipWithGreenContent(rectStencil(0, 0, 10, 10)), 0);
    scene->addChild(RenderTimeHook::create([&] { after = read(); }), 1);
    show();
    // Both structs start out equal, so comparing them would also succeed if neither hook had run.
    // These two checks prove that the first one did.
    EXPECT_EQ(before.func, GL_LEQUAL) << "the state was set before the clipping node";
    EXPECT_EQ(before.writeMask, 0x7F);
    EXPECT_TRUE(before == after) << "func " << std::hex << after.func << " ref " << after.ref << " mask "
                                 << after.valueMask << " ops " << after.fail << " " << after.depthFail << " "
                                 << after.depthPass << " write " << after.writeMask << " on " << int(after.enabled);
    EXPECT_EQ(after.enabled, GL_FALSE);
    // GL state belongs to the context and outlives the scene, so the defaults go back for whatever
    // draws next. The write mask matters most: glClear honours it, and with 0x7F the top stencil
    // bit would never be cleared.
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(0xFF);
}

TEST_F(ClippingNodeTest, ScreenStencilIsClearedEveryFrame) {
    ClippingNode* clip = clipWithGreenContent(rectStencil(100, 100, 200, 200));
    scene->addChild(clip);
    show(); // the clipping node's bit is now set inside its stencil

    // Next frame: no clipping node, and a layer drawn only where the stencil is 0.
    clip->removeFromParent();
    // The fill passes only where the stencil reads 0. A bit left over from the frame before would
    // block it at (150, 150) but not at (50, 50), so the second probe shows that the fill itself
    // works.
    scene->addChild(RenderTimeHook::create([] { fillWhereStencil(GL_EQUAL, 0, Color4B(0, 0, 255, 255)); }));
    frame(1 / 60.f);
    EXPECT_TRUE(pixelIs(150, 150, kBlue)) << "the mask of the frame before leaked into this one";
    EXPECT_TRUE(pixelIs(50, 50, kBlue));
}

TEST_F(ClippingNodeTest, NodesWithoutChildrenOrWithoutStencil) {
    show();
    // The batch count of the empty scene is the baseline, so the check below does not depend on
    // what a frame draws by itself.
    const ptrdiff_t empty = director->getRenderer()->getDrawnBatches();

    // A stencil but no content: nothing at all is queued, not even the stencil.
    ClippingNode* childless = ClippingNode::create(rectStencil(0, 0, 100, 100));
    scene->addChild(childless);
    frame(1 / 60.f);
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), empty);
    EXPECT_FALSE(childless->hasContent());

    // Content but no stencil: the content shows unclipped.
    ClippingNode* unclipped = clipWithGreenContent(nullptr);
    EXPECT_EQ(unclipped->getStencil(), nullptr);
    scene->addChild(unclipped);
    frame(1 / 60.f);
    EXPECT_TRUE(pixelIs(10, 10, kGreen));
    EXPECT_TRUE(pixelIs(470, 310, kGreen));
    EXPECT_EQ(ClippingNode::getStencilLayer(), -1);

    // A stencil given later clips from the next frame on.
    unclipped->setStencil(rectStencil(0, 0, 50, 50));
    // The same node and layer are drawn again; only the stencil is new. (100, 100) lies outside
    // 0..50 and must lose the green it had while the node was unclipped.
    frame(1 / 60.f);
    EXPECT_TRUE(pixelIs(10, 10, kGreen));
    EXPECT_TRUE(pixelIs(100, 100, kBlack));
}

// The stencil has no parent, so entering, leaving and the camera mask do not reach it through the
// child list; the clipping node has to pass each of them on.
TEST_F(ClippingNodeTest, StencilFollowsEnterExitAndCameraMask) {
    DrawNode* stencil = rectStencil(0, 0, 10, 10);
    ClippingNode* clip = clipWithGreenContent(stencil);
    EXPECT_EQ(clip->getAlphaThreshold(), 1.0f);
    EXPECT_FALSE(clip->isInverted());
    scene->addChild(clip);
    show();
    EXPECT_TRUE(stencil->isRunning());
    EXPECT_EQ(stencil->getParent(), nullptr) << "the stencil is not a child";
    clip->setCameraMask(4);
    EXPECT_EQ(stencil->getCameraMask(), 4);
    clip->retain(); // the scene held the only reference
    clip->removeFromParent();
    // This has to be read before the release below: the test holds no reference to the stencil,
    // which may go away together with the clipping node.
    EXPECT_FALSE(stencil->isRunning());
    clip->release();
}

TEST_F(ClippingNodeTest, WithoutAStencilBitTheStencilStaysInvisible) {
    // Eight stencil bits: the ninth nested node has none of its own. Its
    // stencil must not show, and the outer eight still clip its content.
    Node* parent = scene;
    // The eight nodes take layers 0 to 7 and share one rectangle, so their intersection is still
    // 100..300 x 100..200 and the ninth node gets layer 8.
    for (int level = 0; level < 8; ++level) {
        ClippingNode* clip = ClippingNode::create(rectStencil(100, 100, 300, 200));
        parent->addChild(clip);
        parent = clip;
    }
    // The stencil is red and smaller than the outer ones, to tell two failures apart: red at (200,
    // 150) would mean it was drawn as a picture, and black at (110, 110) that it still clipped.
    DrawNode* redStencil = DrawNode::create();
    redStencil->drawSolidRect(Vec2(150, 120), Vec2(250, 180), Color4F(1, 0, 0, 1));
    ClippingNode* ninth = clipWithGreenContent(redStencil);
    std::vector<int> layers;
    ninth->addChild(RenderTimeHook::create([&] { layers.push_back(ClippingNode::getStencilLayer()); }));
    parent->addChild(ninth);
    show();
    ASSERT_FALSE(layers.empty());
    EXPECT_EQ(layers.back(), 8);
    EXPECT_TRUE(pixelIs(200, 150, kGreen)) << "no red from the ninth stencil";
    EXPECT_TRUE(pixelIs(110, 110, kGreen)) << "not clipped by its own stencil";
    EXPECT_TRUE(pixelIs(50, 50, kBlack)) << "still clipped by the outer nodes";
    EXPECT_TRUE(pixelIs(350, 150, kBlack));
    EXPECT_EQ(ClippingNode::getStencilLayer(), -1);
}

TEST_F(ClippingNodeTest, IntoAFrameBufferWithoutStencilTheContentIsUnclipped) {
    RenderTexture* target = RenderTexture::create(64, 32); // colour only
    DrawNode* redStencil = DrawNode::create();
    redStencil->drawSolidRect(Vec2(0, 0), Vec2(10, 10), Color4F(1, 0, 0, 1));
    ClippingNode* clip = ClippingNode::create(redStencil);
    clip->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 64, 32));
    target->beginWithClear(0, 0, 0, 1);
    // The node is in no scene, so it is visited by hand between begin and end. That only queues
    // commands; the picture exists after render(), which must come before newImage().
    clip->visit();
    target->end();
    director->getRenderer()->render();
    Image* image = target->newImage(false);
    ASSERT_NE(image, nullptr);
    // Column 2 is inside the 10 x 10 stencil and column 30 outside it. Both must be pure green: no
    // clipping at 30, no red at 2.
    for (int x : {2, 30}) {
        // Row 2 of a 64-pixel-wide image with four bytes a pixel: the offsets are (128 + 2) * 4 =
        // 520 and (128 + 30) * 4 = 632.
        const unsigned char* p = image->getData() + static_cast<size_t>(2 * 64 + x) * 4;
        EXPECT_EQ(p[0], 0) << x;
        EXPECT_EQ(p[1], 255) << x;
    }
    image->release();
    EXPECT_EQ(ClippingNode::getStencilLayer(), -1);
}

} // namespace
} // namespace gx::test
