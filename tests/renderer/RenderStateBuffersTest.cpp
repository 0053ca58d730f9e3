// GPU-side geometry (vertex and index buffers, vertex data, primitives and the primitive command)
// and frame buffers, on real GL: what is drawn is read back.

#include <memory>

#include "ShaderTestSupport.h"
#include "engine/math/Vec4.h"
#include "engine/scene/GLView.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Primitive.h"
#include "engine/renderer/PrimitiveCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/VertexIndexBuffer.h"
#include "support/BareGLView.h"

namespace gx::test {
namespace {

using experimental::FrameBuffer;
using experimental::RenderTarget;
using experimental::RenderTargetDepthStencil;
using experimental::RenderTargetRenderBuffer;

// Position (x, y) and an RGBA float colour: 24 bytes a vertex.
struct PosColor {
    // The order matters: posColorData describes the position at byte 0 and the colour at byte 8,
    // after these two 4-byte floats.
    float x, y;
    float r, g, b, a;
};

class RenderStateBuffersTest : public GLFixture {
protected:
    // Vertex data reading position at location 0 and colour at location 1 of one buffer.
    VertexData* posColorData(const PosColor* verts, int count) {
        // Both attributes are interleaved in this one buffer, so the two streams set below differ
        // only in location, component count and offset.
        VertexBuffer* buffer = VertexBuffer::create(sizeof(PosColor), count);
        EXPECT_NE(buffer, nullptr);
        EXPECT_TRUE(buffer->updateVertices(verts, count, 0));
        VertexData* data = VertexData::create();
        VertexStreamAttribute position;
        position.semantic = 0;
        position.size = 2;
        position.type = GL_FLOAT;
        position.offset = 0;
        VertexStreamAttribute color;
        color.semantic = 1;
        color.size = 4;
        color.type = GL_FLOAT;
        color.offset = 8;
        EXPECT_TRUE(data->setStream(buffer, position));
        EXPECT_TRUE(data->setStream(buffer, color));
        return data;
    }

    // The tests apply this state with an identity transform, so vertex coordinates act as clip
    // space: x from -1 to 0 is the left half of the target and 0 to 1 the right half.
    GLProgramState* colorState() { return GLProgramState::getOrCreateWithGLProgramName("ShaderPositionColor_noMVP"); }
};

// Two quads side by side (left red, right green) as 8 vertices.
const PosColor kEight[8] = {
    {-1, -1, 1, 0, 0, 1}, {0, -1, 1, 0, 0, 1}, {-1, 1, 1, 0, 0, 1}, {0, 1, 1, 0, 0, 1},
    {0, -1, 0, 1, 0, 1},  {1, -1, 0, 1, 0, 1}, {0, 1, 0, 1, 0, 1},  {1, 1, 0, 1, 0, 1},
};

TEST_F(RenderStateBuffersTest, BuffersReportTheirLayoutAndRefuseOutOfRangeWrites) {
    // 24 bytes is the size of a PosColor, which lets kEight serve as the source of the writes
    // below.
    VertexBuffer* vb = VertexBuffer::create(24, 10);
    ASSERT_NE(vb, nullptr);
    EXPECT_NE(vb->getVBO(), 0u);
    EXPECT_EQ(vb->getSizePerVertex(), 24);
    EXPECT_FALSE(vb->updateVertices(kEight, 8, 3)); // 3 + 8 > 10
    // The range would fit here, so the null source alone is the reason for refusal.
    EXPECT_FALSE(vb->updateVertices(nullptr, 1, 0));
    // 2 + 8 = 10 ends exactly at the capacity, the largest write that must still pass.
    EXPECT_TRUE(vb->updateVertices(kEight, 8, 2));
    EXPECT_EQ(VertexBuffer::create(0, 10), nullptr);

    IndexBuffer* shorts = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, 6);
    IndexBuffer* ints = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_UINT_32, 6);
    ASSERT_NE(shorts, nullptr);
    ASSERT_NE(ints, nullptr);
    EXPECT_EQ(shorts->getSizePerIndex(), 2);
    EXPECT_EQ(ints->getSizePerIndex(), 4);
    EXPECT_EQ(ints->getType(), IndexBuffer::IndexType::INDEX_TYPE_UINT_32);
    EXPECT_NE(shorts->getVBO(), ints->getVBO());
    const uint16_t six[6] = {0, 1, 2, 3, 2, 1};
    // One index past the end: 1 + 6 = 7 in a buffer of 6. The same data at offset 0 fills it
    // exactly.
    EXPECT_FALSE(shorts->updateIndices(six, 6, 1));
    EXPECT_TRUE(shorts->updateIndices(six, 6, 0));
}

TEST_F(RenderStateBuffersTest, VertexDataEnablesExactlyItsStreams) {
    VertexData* data = posColorData(kEight, 8);
    EXPECT_EQ(data->getVertexStreamCount(), 2);
    // Turns on two attributes the vertex data does not use, so that use() has something to switch
    // off.
    GL::enableVertexAttribs(1u << 2 | 1u << 5);
    data->use();
    // Bits 0 and 1 give 3: the two streams are on, and attributes 2 and 5 are off again.
    EXPECT_EQ(GL::cachedState().enabledAttribs, 3u);
    GLint stride = 0, offset = 0;
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    // No stream was given a stride; the 24 bytes come from the vertex size of the buffer.
    EXPECT_EQ(stride, static_cast<GLint>(sizeof(PosColor)));
    void* pointer = nullptr;
    glGetVertexAttribPointerv(1, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    // With a vertex buffer bound, GL keeps a byte offset in this pointer, so it is turned into a
    // number and never dereferenced.
    offset = static_cast<GLint>(reinterpret_cast<uintptr_t>(pointer));
    EXPECT_EQ(offset, 8);
    // The argument is the semantic, not a position in a list. The removal shows in the GL state
    // after the next use(), which leaves bit 0 only.
    data->removeStream(1);
    data->use();
    EXPECT_EQ(GL::cachedState().enabledAttribs, 1u);
}

TEST_F(RenderStateBuffersTest, PrimitivesDrawIndexedRangesOfEitherIndexWidth) {
    // The index range picks the second (green) quad only: start 6 skips the red one's indices.
    for (IndexBuffer::IndexType type :
         {IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, IndexBuffer::IndexType::INDEX_TYPE_UINT_32}) {
        SCOPED_TRACE(static_cast<int>(type));
        // Without this the green left by the first index width could satisfy the check for the
        // second.
        glClear(GL_COLOR_BUFFER_BIT);
        IndexBuffer* indices = IndexBuffer::create(type, 12);
        ASSERT_NE(indices, nullptr);
        // The second six are the first six plus 4, so they address vertices 4..7, the green quad.
        const uint32_t wide[12] = {0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5};
        // The index buffer takes raw data of its own width, hence a 16-bit copy of the same
        // values.
        uint16_t narrow[12];
        for (int i = 0; i < 12; ++i) narrow[i] = static_cast<uint16_t>(wide[i]);
        if (type == IndexBuffer::IndexType::INDEX_TYPE_UINT_32)
            ASSERT_TRUE(indices->updateIndices(wide, 12, 0));
        else
            ASSERT_TRUE(indices->updateIndices(narrow, 12, 0));
        Primitive* primitive = Primitive::create(posColorData(kEight, 8), indices, GL_TRIANGLES);
        ASSERT_NE(primitive, nullptr);
        // Start counts indices, not bytes: 6 means 12 bytes into the 16-bit buffer and 24 into the
        // 32-bit one. A wrong scale for either width would draw other triangles.
        primitive->setStart(6);
        primitive->setCount(6);
        // draw() is handed no program, so the state has to be applied before it.
        colorState()->apply(Mat4::IDENTITY);
        ASSERT_TRUE(primitive->draw());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Column 48 is the middle of the right half and column 16 that of the left, where the
        // clear colour must remain.
        EXPECT_EQ(gl.pixel(48, 32), (RGBA{0, 255, 0, 255}));
        EXPECT_EQ(gl.pixel(16, 32), (RGBA{0, 0, 0, 255}));
        // Buffers are unbound afterwards.
        GLint bound = -1;
        // The variable starts at -1, so a query that wrote nothing would not pass for an unbound
        // buffer.
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
        EXPECT_EQ(bound, 0);
    }
}

TEST_F(RenderStateBuffersTest, PrimitiveWithoutIndicesDrawsArraysAndWithoutDataNothing) {
    Primitive* strip = Primitive::create(posColorData(kEight, 8), nullptr, GL_TRIANGLE_STRIP);
    strip->setStart(0);
    // Without indices, start and count are in vertices. Vertices 0..3 are in strip order, so two
    // triangles sharing the edge 1-2 fill the red quad.
    strip->setCount(4);
    colorState()->apply(Mat4::IDENTITY);
    ASSERT_TRUE(strip->draw());
    EXPECT_EQ(gl.pixel(16, 32), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(gl.pixel(48, 32), (RGBA{0, 0, 0, 255}));

    // A primitive without vertex data can be created; it is the draw that reports false.
    Primitive* empty = Primitive::create(nullptr, nullptr, GL_TRIANGLES);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->draw());
}

TEST_F(RenderStateBuffersTest, PrimitiveCommandDrawsThroughTheRendererAndCounts) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    ASSERT_NE(renderer, nullptr);
    // This renderer belongs to the director and outlives the test, so its GL setup is done only if
    // it has not been done yet.
    if (!renderer->isGLViewAssigned()) renderer->initGLView();
    Primitive* strip = Primitive::create(posColorData(kEight, 8), nullptr, GL_TRIANGLE_STRIP);
    strip->setStart(4);
    strip->setCount(4);
    // The command lives on the stack and is queued by address, so it has to stay in scope until
    // render() returns.
    PrimitiveCommand cmd;
    // GL_ONE with GL_ZERO replaces what is on the target, so the pixel read back is exactly the
    // vertex colour.
    cmd.init(0, 0, colorState(), BlendFunc{GL_ONE, GL_ZERO}, strip, Mat4::IDENTITY, 0);
    EXPECT_EQ(cmd.getType(), RenderCommand::Type::PRIMITIVE_COMMAND);
    renderer->clearDrawStats();
    renderer->addCommand(&cmd);
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    // Counts the 4 vertices of the strip, not the 6 that two separate triangles would need.
    EXPECT_EQ(renderer->getDrawnVertices(), 4);
    EXPECT_EQ(gl.pixel(48, 32), (RGBA{0, 255, 0, 255}));
    renderer->clearDrawStats();
}

// --- frame buffers ------------------------------------------------------------------------

// The default frame buffer is tried with a BareGLView: a view object only, so it reads whatever GL
// has bound.
class RenderStateFrameBufferTest : public GLFixture {};

TEST_F(RenderStateFrameBufferTest, OffScreenFrameBufferRendersIntoItsTexture) {
    FrameBuffer* fb = FrameBuffer::create(3, 8, 8);
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->getFID(), 3);
    EXPECT_EQ(fb->getWidth(), 8u);
    EXPECT_FALSE(fb->isDefaultFBO());
    RenderTarget* target = RenderTarget::create(8, 8);
    RenderTargetDepthStencil* depth = RenderTargetDepthStencil::create(8, 8);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(target->getType(), experimental::RenderTargetBase::Type::Texture2D);
    fb->attachRenderTarget(target);
    fb->attachDepthStencilTarget(depth);
    fb->setClearColor(Color4F(0, 1, 0, 1));

    // Leaves this frame buffer bound with its targets attached, which the two queries below depend
    // on, as they ask about whatever is bound.
    fb->applyFBO();
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GLint attached = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &attached);
    EXPECT_EQ(static_cast<unsigned>(attached), target->getTextureName());

    // Clearing it leaves the screen (the test's own frame buffer) alone.
    glBindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer());
    fb->clearFBO();
    // Binds the buffer explicitly because glReadPixels reads from the bound one, and the test's
    // own was bound before the clear.
    glBindFramebuffer(GL_FRAMEBUFFER, fb->getFBO());
    unsigned char texel[4] = {};
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    EXPECT_EQ((RGBA{texel[0], texel[1], texel[2], texel[3]}), (RGBA{0, 255, 0, 255}));
    glBindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer());
    EXPECT_EQ(gl.pixel(2, 2), (RGBA{0, 0, 0, 255}));
}

TEST_F(RenderStateFrameBufferTest, RenderBufferTargetAndLiveSet) {
    // Compared as a difference, because other frame buffers may be alive already.
    const size_t before = FrameBuffer::getAllFBOs().size();
    {
        FrameBuffer* fb = FrameBuffer::create(1, 4, 4);
        fb->retain();
        EXPECT_EQ(FrameBuffer::getAllFBOs().size(), before + 1);
        RenderTargetRenderBuffer* color = RenderTargetRenderBuffer::create(4, 4);
        ASSERT_NE(color, nullptr);
        fb->attachRenderTarget(color);
        fb->applyFBO();
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // Undoes only the retain() above. The reference from create() is held by the pool, so the
        // object goes when the pool is cleared below.
        fb->release();
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
    // The set does not keep its members alive: a destroyed frame buffer is gone from it.
    EXPECT_EQ(FrameBuffer::getAllFBOs().size(), before);
    EXPECT_EQ(RenderTarget::create(0, 4), nullptr);
}

TEST_F(RenderStateFrameBufferTest, DefaultFrameBufferIsTheOneBoundAtStartAndKeepsTheRendererClear) {
    // Without a view there is no default frame buffer to make.
    EXPECT_EQ(FrameBuffer::getOrCreateDefaultFBO(nullptr), nullptr);

    auto* view = new BareGLView();
    FrameBuffer* screen = FrameBuffer::getOrCreateDefaultFBO(view);
    ASSERT_NE(screen, nullptr);
    screen->retain();
    EXPECT_TRUE(screen->isDefaultFBO());
    // The default wraps the frame buffer bound at the time of the request, here the test's own and
    // not necessarily 0.
    EXPECT_EQ(screen->getFBO(), gl.framebuffer());
    // A second request hands out the same object while it is alive.
    EXPECT_EQ(FrameBuffer::getOrCreateDefaultFBO(view), screen);

    FrameBuffer* off = FrameBuffer::create(2, 4, 4);
    off->attachRenderTarget(RenderTarget::create(4, 4));
    off->setClearColor(Color4F(1, 0, 0, 1));
    // Blue for the screen and red for the off-screen buffer, so the pixels tell which clear
    // reached which buffer.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    FrameBuffer::clearAllFBOs();
    // The off-screen buffers are cleared; the screen keeps what the renderer's clear put there,
    // and is bound again afterwards.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), gl.framebuffer());
    EXPECT_EQ(gl.pixel(1, 1), (RGBA{0, 0, 255, 255}));
    // clearAllFBOs() left the screen bound, so the off-screen buffer is bound again for
    // glReadPixels.
    off->applyFBO();
    unsigned char texel[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    EXPECT_EQ((RGBA{texel[0], texel[1], texel[2], texel[3]}), (RGBA{255, 0, 0, 255}));
    FrameBuffer::applyDefaultFBO();

    // Once released, the next request makes a new default instead of handing out freed memory.
    screen->release();
    // Drops the last reference to the first default, the one the pool held since it was created.
    PoolManager::getInstance()->getCurrentPool()->clear();
    FrameBuffer* again = FrameBuffer::getOrCreateDefaultFBO(view);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isDefaultFBO());
    // Lets the second default go before the view it was made from is released.
    PoolManager::getInstance()->getCurrentPool()->clear();
    view->release();
}

} // namespace
} // namespace gx::test
