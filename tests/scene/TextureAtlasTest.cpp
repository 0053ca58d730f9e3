// The texture atlas: quad bookkeeping in memory, growth and shrinking, the
// index pattern, and drawing runs of quads on the headless context.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstring>

#include "SceneTestSupport.h"
#include "SpriteTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/renderer/Configuration.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"

using namespace gx;
using namespace gx::test;

namespace {

// A quad covering (x, y)-(x+w, y+h) on screen, sampling the texture rectangle (u0,v0)-(u1,v1).
TexturedQuad makeQuad(float x, float y, float w, float h, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    TexturedQuad q{};
    const Color4B white(255, 255, 255, 255);
    // v0 belongs to the top edge: texture rows count from the top, while screen y grows upwards.
    q.tl = {Vec3(x, y + h, 0), white, Tex2F(u0, v0)};
    q.bl = {Vec3(x, y, 0), white, Tex2F(u0, v1)};
    q.tr = {Vec3(x + w, y + h, 0), white, Tex2F(u1, v0)};
    q.br = {Vec3(x + w, y, 0), white, Tex2F(u1, v1)};
    return q;
}

// Compares raw bytes, so positions, colours and texture coordinates must all be zero.
bool isZero(const TexturedQuad& q) {
    static const TexturedQuad zero{};
    return std::memcmp(&q, &zero, sizeof q) == 0;
}

// An atlas that keeps its vertex attributes out of a vertex array object,
// so both ways of streaming the quads are drawn.
class PlainBufferAtlas : public TextureAtlas {
public:
    // Gives back an autoreleased atlas, or null when initialisation fails, in which case the
    // half-made object is deleted here.
    static PlainBufferAtlas* create(Texture2D* texture, ssize_t capacity) {
        auto* atlas = new PlainBufferAtlas();
        if (!atlas->initWithTexture(texture, capacity)) {
            delete atlas;
            return nullptr;
        }
        atlas->autorelease();
        return atlas;
    }

protected:
    bool wantsVertexArrayObject() const override { return false; }
};

// Each test gets its own folder and a freshly loaded colour sheet. The texture pointer is borrowed
// from the cache, and the atlases live until the pool is next cleared, so a test must not run a
// frame while it still uses one.
class TextureAtlasTest : public gx::test::DirectorTest {
protected:
    void SetUp() override {
        gx::test::DirectorTest::SetUp();
        cache = textureCache();
        writeColorSheet(dir.path());
        texture = cache->addImage(dir.path() + "/colors.png");
        ASSERT_NE(texture, nullptr);
    }
    void TearDown() override {
        // Pooled atlases go first, then the cached textures, and only then does the base class
        // count the objects left alive.
        drainPool();
        cache->removeAllTextures();
        gx::test::DirectorTest::TearDown();
    }
    TextureAtlas* atlas(ssize_t capacity) {
        TextureAtlas* a = TextureAtlas::createWithTexture(texture, capacity);
        EXPECT_NE(a, nullptr);
        return a;
    }

    TempDir dir;
    TextureCache* cache = nullptr;
    Texture2D* texture = nullptr;
};

TEST_F(TextureAtlasTest, NewAtlasIsEmptyWithTheIndexPattern) {
    TextureAtlas* a = atlas(3);
    EXPECT_EQ(a->getTotalQuads(), 0);
    EXPECT_EQ(a->getCapacity(), 3);
    EXPECT_EQ(a->getTexture(), texture);
    EXPECT_EQ(a->getDescription(), "<TextureAtlas | totalQuads = 0>");
    // Quad i owns vertices 4i to 4i + 3 and six indices: the triangles 4i, 4i + 1, 4i + 2 and 4i +
    // 3, 4i + 2, 4i + 1, which share an edge. Quad 1 therefore reads 4, 5, 6, 7, 6, 5.
    const unsigned short expected[] = {0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9};
    EXPECT_EQ(std::memcmp(a->getIndices(), expected, sizeof expected), 0);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(isZero(a->peekQuads()[i]));
}

TEST_F(TextureAtlasTest, UpdatingPastTheEndGrowsTheTotal) {
    TextureAtlas* a = atlas(8);
    const TexturedQuad q = makeQuad(1, 2, 3, 4);
    // Writing slot 5 of an empty atlas makes the total 5 + 1 = 6 and leaves slots 0 to 4 zeroed.
    // The later write to slot 2 is below the total and does not change it.
    a->updateQuad(&q, 5);
    EXPECT_EQ(a->getTotalQuads(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(isZero(a->peekQuads()[i])) << i;
    EXPECT_EQ(a->peekQuads()[5].tr.position, Vec3(4, 6, 0));
    a->updateQuad(&q, 2);
    EXPECT_EQ(a->getTotalQuads(), 6);
}

TEST_F(TextureAtlasTest, InsertShiftsAndRemoveCloses) {
    TextureAtlas* a = atlas(4);
    const TexturedQuad q0 = makeQuad(0, 0, 1, 1), q1 = makeQuad(10, 0, 1, 1), q2 = makeQuad(20, 0, 1, 1);
    a->updateQuad(&q0, 0);
    a->updateQuad(&q1, 1);
    // Inserting at 0 moves both existing quads up one slot, so the x positions read 20, 0, 10.
    a->insertQuad(&q2, 0);
    ASSERT_EQ(a->getTotalQuads(), 3);
    EXPECT_EQ(a->peekQuads()[0].bl.position.x, 20);
    EXPECT_EQ(a->peekQuads()[1].bl.position.x, 0);
    EXPECT_EQ(a->peekQuads()[2].bl.position.x, 10);

    a->removeQuadAtIndex(2); // the last: the others stay
    EXPECT_EQ(a->getTotalQuads(), 2);
    EXPECT_EQ(a->peekQuads()[0].bl.position.x, 20);
    EXPECT_EQ(a->peekQuads()[1].bl.position.x, 0);
    // Removing the first quad has to close the gap: the quad at x = 0 moves down from slot 1 to
    // slot 0.
    a->removeQuadAtIndex(0);
    EXPECT_EQ(a->getTotalQuads(), 1);
    EXPECT_EQ(a->peekQuads()[0].bl.position.x, 0);

    a->removeAllQuads();
    EXPECT_EQ(a->getTotalQuads(), 0);
    // Out-of-range edits are refused instead of writing past the arrays.
    a->updateQuad(&q0, 4);
    // Slot 3 is within the capacity of 4 but past the total of 0. Unlike updateQuad, an insert is
    // not expected to leave a gap before the new quad.
    a->insertQuad(&q0, 3);
    EXPECT_EQ(a->getTotalQuads(), 0);
}

TEST_F(TextureAtlasTest, ResizingKeepsQuadsZeroesTheTailAndCutsTheTotal) {
    TextureAtlas* a = atlas(2);
    const TexturedQuad q = makeQuad(5, 5, 1, 1);
    a->updateQuad(&q, 0);
    a->updateQuad(&q, 1);
    ASSERT_TRUE(a->resizeCapacity(5));
    EXPECT_EQ(a->getCapacity(), 5);
    EXPECT_EQ(a->getTotalQuads(), 2);
    EXPECT_EQ(a->peekQuads()[1].bl.position, Vec3(5, 5, 0));
    EXPECT_TRUE(isZero(a->peekQuads()[4]));
    // The last index of quad 4 sits at position 29 and names vertex 4 * 4 + 1 = 17, so the pattern
    // must be extended along with the quads.
    EXPECT_EQ(a->getIndices()[4 * 6 + 5], 17);

    // Raises the total from 2 to 4 without writing a quad, so that shrinking to one slot has a
    // total to cut.
    a->increaseTotalQuadsWith(2);
    EXPECT_EQ(a->getTotalQuads(), 4);
    ASSERT_TRUE(a->resizeCapacity(1));
    EXPECT_EQ(a->getCapacity(), 1);
    EXPECT_EQ(a->getTotalQuads(), 1);
    EXPECT_TRUE(a->resizeCapacity(1));
}

// Drawing, with vertex array objects (when the GL has them) and without.
class TextureAtlasDrawTest : public TextureAtlasTest, public ::testing::WithParamInterface<bool> {
protected:
    // A true parameter takes the regular atlas, which uses a vertex array object only where the
    // configuration supports it; false forces plain buffers. The checks make sure the intended
    // path is the one being drawn.
    TextureAtlas* drawAtlas(ssize_t capacity) {
        TextureAtlas* a = GetParam() ? atlas(capacity) : PlainBufferAtlas::create(texture, capacity);
        EXPECT_NE(a, nullptr);
        if (!GetParam())
            EXPECT_FALSE(a->usesVertexArrayObject());
        else
            EXPECT_EQ(a->usesVertexArrayObject(), Configuration::getInstance()->supportsShareableVAO());
        return a;
    }

    void SetUp() override {
        TextureAtlasTest::SetUp();
        replaceWithEmptyScene(); // sets the projection for the window
    }
    void TearDown() override {
        replaceWithEmptyScene();
        TextureAtlasTest::TearDown();
    }
    void drawWith(TextureAtlas* a, ssize_t count, ssize_t start) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
        ASSERT_NE(program, nullptr);
        program->use();
        // With an identity model-view matrix, quad coordinates are window positions counted from
        // the bottom left, under the projection that the empty scene set.
        program->setUniformsForBuiltins(Mat4::IDENTITY);
        GL::blendFunc(1, GL_ONE_MINUS_SRC_ALPHA);
        // Errors left by earlier calls are drained so that the check below reports only the draw
        // itself.
        while (glGetError() != GL_NO_ERROR) {}
        a->drawNumberOfQuads(count, start);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
};

TEST_P(TextureAtlasDrawTest, RunOfQuadsDrawsOnlyThoseQuadsInOneCall) {
    // Six 20×20 quads in a row, all sampling the solid red part of the sheet.
    TextureAtlas* a = drawAtlas(6);
    // The red frame covers texels 32 to 40 across and 0 to 8 down. Sampling 33 to 39 and 1 to 7
    // keeps one texel clear of its neighbours, so filtering cannot mix in another colour.
    for (int i = 0; i < 6; ++i) {
        const TexturedQuad q = makeQuad(20.f + 40.f * i, 100, 20, 20, 33 / 64.f, 1 / 32.f, 39 / 64.f, 7 / 32.f);
        a->updateQuad(&q, i);
    }
    Renderer* renderer = director->getRenderer();
    renderer->clearDrawStats();
    // Three quads starting at slot 2 are slots 2, 3 and 4. The vertex statistic counts indices, 3
    // * 6 = 18, not the 12 distinct vertices.
    drawWith(a, 3, 2);
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    EXPECT_EQ(renderer->getDrawnVertices(), 18);

    const test::RGBAImage screen = readScreen(480, 320);
    for (int i = 0; i < 6; ++i) {
        const bool drawn = i >= 2 && i < 5;
        // Quad i starts at x = 20 + 40i and is 20 wide, so this samples its centre.
        EXPECT_EQ(rgbAt(screen, 30 + 40 * i, 110), drawn ? "255,0,0" : "0,0,0") << "quad " << i;
    }
}

TEST_P(TextureAtlasDrawTest, UnchangedQuadsAreUploadedOnce) {
    TextureAtlas* a = drawAtlas(2);
    TexturedQuad q = makeQuad(10, 10, 20, 20, 33 / 64.f, 1 / 32.f, 39 / 64.f, 7 / 32.f);
    a->updateQuad(&q, 0);
    drawWith(a, 1, 0);
    // Nothing was edited since the first draw, so this one must reuse the vertices already
    // uploaded and leave the count at 1.
    drawWith(a, 1, 0);
    EXPECT_EQ(a->getVertexUploadCount(), 1u);
    EXPECT_FALSE(a->isDirty());

    // An edit is uploaded with the next draw and shows.
    q = makeQuad(10, 10, 20, 20, 41 / 64.f, 1 / 32.f, 47 / 64.f, 7 / 32.f); // the green part
    a->updateQuad(&q, 0);
    drawWith(a, 1, 0);
    EXPECT_EQ(a->getVertexUploadCount(), 2u);
    EXPECT_EQ(rgbAt(readScreen(480, 320), 20, 20), "0,255,0");
    drawWith(a, 0, 0); // nothing to draw: nothing happens
    EXPECT_EQ(a->getVertexUploadCount(), 2u);
}

TEST_P(TextureAtlasDrawTest, GrownAtlasDrawsEveryQuad) {
    TextureAtlas* a = drawAtlas(1);
    const TexturedQuad first = makeQuad(10, 200, 20, 20, 33 / 64.f, 1 / 32.f, 39 / 64.f, 7 / 32.f);
    a->updateQuad(&first, 0);
    // Drawing before the resize matters: the GL buffers have by then been filled for one quad, and
    // the later draw fails if they do not follow the new capacity.
    drawWith(a, 1, 0); // uploaded at the old size
    ASSERT_TRUE(a->resizeCapacity(3));
    const TexturedQuad third = makeQuad(90, 200, 20, 20, 49 / 64.f, 1 / 32.f, 55 / 64.f, 7 / 32.f);
    // Slot 1 is never written. It stays zeroed, so its triangles have no area and leave no pixels,
    // though the draw of three quads includes it.
    a->updateQuad(&third, 2);
    drawWith(a, 3, 0);
    const test::RGBAImage screen = readScreen(480, 320);
    EXPECT_EQ(rgbAt(screen, 20, 210), "255,0,0");
    EXPECT_EQ(rgbAt(screen, 100, 210), "0,0,255");
}

// Runs every drawing test twice, once for each way of streaming, with the path named in the test's
// name.
INSTANTIATE_TEST_SUITE_P(Streaming, TextureAtlasDrawTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "VertexArrayObject" : "PlainBuffers");
                         });

} // namespace
