// Mesh render commands on real GL: a mesh in GL buffers draws through the renderer's mesh kind
// (type 5) with the attribute set-up of its program state or of a pass's vertex-attribute
// binding; consecutive commands of one material share one open batch; a command that skips
// batching closes the batch and draws alone; a material's passes each draw once. Group ids of
// the group-command manager are handed out again after release, last released first. Each GL
// case runs with and without vertex array objects.

#include <memory>

#include "ShaderTestSupport.h"
#include "engine/renderer/Configuration.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/renderer/MeshRenderCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/VertexIndexBuffer.h"

namespace gx::test {
namespace {

struct MeshVertex {
    float x, y, z;
    unsigned char color[4];
};

// Pixel at the centre of a clip-space point on the fixture's 64x64 target.
RGBA at(GLTestContext& gl, float x, float y) {
    return gl.pixel(static_cast<int>((x + 1) * 32), static_cast<int>((1 - y) * 32));
}

class MeshCommandTest : public GLFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        // As at the start of a frame: the mesh's state blocks may switch depth testing on.
        glDepthMask(GL_TRUE);
        glClearDepthf(1.0f);
        glClear(GL_DEPTH_BUFFER_BIT);
        Configuration::destroyInstance();
        if (GetParam()) Configuration::getInstance()->gatherGPUInfo();
        renderer = std::make_unique<Renderer>();
        renderer->initGLView();
        state = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionColor");
        ASSERT_NE(state, nullptr);
        state->retain();
        // A quad over the left half of clip space, red, in GL buffers.
        const MeshVertex vertices[4] = {{-1, 1, 0, {200, 0, 0, 255}},
                                        {-1, -1, 0, {200, 0, 0, 255}},
                                        {0, 1, 0, {200, 0, 0, 255}},
                                        {0, -1, 0, {200, 0, 0, 255}}};
        const unsigned short indices[6] = {0, 1, 2, 3, 2, 1};
        vertexBuffer = VertexBuffer::create(sizeof(MeshVertex), 4);
        indexBuffer = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, 6);
        ASSERT_NE(vertexBuffer, nullptr);
        ASSERT_NE(indexBuffer, nullptr);
        vertexBuffer->retain();
        indexBuffer->retain();
        ASSERT_TRUE(vertexBuffer->updateVertices(vertices, 4, 0));
        ASSERT_TRUE(indexBuffer->updateIndices(indices, 6, 0));
        blend = RenderState::StateBlock::create();
        blend->retain();
        blend->setBlend(false);
    }

    void TearDown() override {
        renderer.reset();
        blend->release();
        vertexBuffer->release();
        indexBuffer->release();
        state->release();
        Configuration::destroyInstance();
        GLFixture::TearDown();
    }

    // Points the program state's position and colour at the vertex buffer (offsets).
    void pointStateAtBuffer() {
        state->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_POSITION, 3, GL_FLOAT, false, sizeof(MeshVertex),
                                      reinterpret_cast<const void*>(offsetof(MeshVertex, x)));
        state->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_COLOR, 4, GL_UNSIGNED_BYTE, true, sizeof(MeshVertex),
                                      reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
    }

    void initPlain(MeshRenderCommand& cmd, const Mat4& mv = Mat4::IDENTITY) {
        cmd.init(0, state, 0, blend, vertexBuffer->getVBO(), indexBuffer->getVBO(), GL_TRIANGLES, GL_UNSIGNED_SHORT, 6,
                 mv, 0);
    }

    // A material of passCount passes, each with the binding and the given state block.
    RenderMaterial* makeMaterial(int passCount, RenderState::StateBlock* passState) {
        RenderMaterial* material = RenderMaterial::create();
        RenderTechnique* technique = RenderTechnique::create(material);
        material->addTechnique(technique);
        VertexAttributeBinding* binding = VertexAttributeBinding::create(vertexBuffer, indexBuffer, state);
        EXPECT_TRUE(binding->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_POSITION, 3, GL_FLOAT, false,
                                                    sizeof(MeshVertex), offsetof(MeshVertex, x)));
        EXPECT_TRUE(binding->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_COLOR, 4, GL_UNSIGNED_BYTE, true,
                                                    sizeof(MeshVertex), offsetof(MeshVertex, color)));
        EXPECT_FALSE(binding->setVertexAttribPointer("a_missing", 1, GL_FLOAT, false, 4, 0));
        EXPECT_EQ(binding->getVertexAttribsFlags(), GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_COLOR);
        if (GetParam()) {
            EXPECT_TRUE(binding->buildVertexArray());
        }
        for (int i = 0; i < passCount; ++i) {
            RenderPass* pass = RenderPass::create(technique, state);
            pass->setVertexAttributeBinding(binding);
            pass->setStateBlock(passState);
            technique->addPass(pass);
        }
        return material;
    }

    std::unique_ptr<Renderer> renderer;
    GLProgramState* state = nullptr;
    VertexBuffer* vertexBuffer = nullptr;
    IndexBuffer* indexBuffer = nullptr;
    RenderState::StateBlock* blend = nullptr;
};

TEST_P(MeshCommandTest, MeshDrawsThroughTheRendererWithItsProgramStateAttributes) {
    pointStateAtBuffer();
    MeshRenderCommand mesh;
    initPlain(mesh);
    EXPECT_EQ(static_cast<int>(mesh.getType()), 5);
    renderer->addCommand(&mesh);
    renderer->clearDrawStats();
    renderer->render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(at(gl, -0.5f, 0), (RGBA{200, 0, 0, 255}));
    EXPECT_EQ(at(gl, 0.5f, 0), (RGBA{0, 0, 0, 255}));
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    EXPECT_EQ(renderer->getDrawnVertices(), 6);
    // The batch was closed at the end of the queue.
    EXPECT_EQ(renderer->getLastBatchedMeshCommand(), nullptr);
    if (GetParam()) {
        EXPECT_NE(mesh.getVertexArrayObject(), 0u);
    }
    mesh.releaseVertexArray();
    EXPECT_EQ(mesh.getVertexArrayObject(), 0u);
}

TEST_P(MeshCommandTest, MaterialPassesDrawWithTheirBindingOncePerPass) {
    // Additive passes: two passes add the colour twice (100 + 100).
    RenderState::StateBlock* additive = RenderState::StateBlock::create();
    additive->setBlend(true);
    additive->setBlendSrc(GL_ONE);
    additive->setBlendDst(GL_ONE);
    const MeshVertex half[4] = {{-1, 1, 0, {100, 0, 0, 255}},
                                {-1, -1, 0, {100, 0, 0, 255}},
                                {0, 1, 0, {100, 0, 0, 255}},
                                {0, -1, 0, {100, 0, 0, 255}}};
    ASSERT_TRUE(vertexBuffer->updateVertices(half, 4, 0));

    MeshRenderCommand mesh;
    mesh.init(0, makeMaterial(2, additive), vertexBuffer->getVBO(), indexBuffer->getVBO(), GL_TRIANGLES,
              GL_UNSIGNED_SHORT, 6, Mat4::IDENTITY, 0);
    mesh.setSkipBatching(true); // drawAlone: the passes bind the buffers through their binding
    renderer->addCommand(&mesh);
    renderer->clearDrawStats();
    renderer->render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(at(gl, -0.5f, 0), (RGBA{200, 0, 0, 255}));
    EXPECT_EQ(at(gl, 0.5f, 0), (RGBA{0, 0, 0, 255}));
    EXPECT_EQ(renderer->getDrawnBatches(), 2);
    EXPECT_EQ(renderer->getDrawnVertices(), 12);

    // Batched drawing of the same material runs the passes too.
    glClear(GL_COLOR_BUFFER_BIT);
    mesh.setSkipBatching(false);
    renderer->addCommand(&mesh);
    renderer->render();
    EXPECT_EQ(at(gl, -0.5f, 0), (RGBA{200, 0, 0, 255}));
}

TEST_P(MeshCommandTest, CommandsOfOneMaterialShareTheOpenBatchUntilAnotherKindArrives) {
    pointStateAtBuffer();
    Mat4 right;
    Mat4::createTranslation(1, 0, 0, &right);
    MeshRenderCommand first, second, alone;
    initPlain(first);
    initPlain(second, right);
    initPlain(alone);
    ASSERT_EQ(first.getMaterialId(), second.getMaterialId());
    ASSERT_NE(first.getMaterialId(), 0u);

    renderer->clearDrawStats();
    renderer->drawCommand(&first);
    EXPECT_EQ(renderer->getLastBatchedMeshCommand(), &first);
    renderer->drawCommand(&second);
    // Drawn inside the batch the first one opened; the first stays the open one.
    EXPECT_EQ(renderer->getLastBatchedMeshCommand(), &first);
    EXPECT_EQ(renderer->getDrawnBatches(), 2);

    // A command that skips batching closes the batch and draws by itself.
    alone.setSkipBatching(true);
    renderer->drawCommand(&alone);
    EXPECT_EQ(renderer->getLastBatchedMeshCommand(), nullptr);
    EXPECT_EQ(renderer->getDrawnBatches(), 3);

    renderer->drawCommand(&first);
    EXPECT_EQ(renderer->getLastBatchedMeshCommand(), &first);
    CustomCommand other;
    bool ran = false;
    other.callback = [&] { ran = true; };
    renderer->drawCommand(&other);
    EXPECT_TRUE(ran);
    EXPECT_EQ(renderer->getLastBatchedMeshCommand(), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Both halves were drawn: the second through the first's buffers, moved right.
    EXPECT_EQ(at(gl, -0.5f, 0), (RGBA{200, 0, 0, 255}));
    EXPECT_EQ(at(gl, 0.5f, 0), (RGBA{200, 0, 0, 255}));

    // Another buffer is another material.
    MeshRenderCommand elsewhere;
    elsewhere.init(0, state, 0, blend, vertexBuffer->getVBO(), 0, GL_TRIANGLES, GL_UNSIGNED_SHORT, 6, Mat4::IDENTITY,
                   0);
    EXPECT_NE(elsewhere.getMaterialId(), first.getMaterialId());
}

INSTANTIATE_TEST_SUITE_P(VAO, MeshCommandTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("VertexArrays") : std::string("PlainBuffers");
                         });

TEST(MeshCommandNames, AttributeNamesComeInTheProgramOrder) {
    const std::vector<std::string> expected = {"a_position",  "a_color",  "a_texCoord",    "a_texCoord1", "a_texCoord2",
                                               "a_texCoord3", "a_normal", "a_blendWeight", "a_blendIndex"};
    EXPECT_EQ(getVertexAttributeNames(), expected);
}

TEST(GroupCommandManagerIds, ReleasedIdsAreReusedLastReleasedFirst) {
    Renderer renderer;
    GroupCommandManager* manager = renderer.getGroupCommandManager();
    ASSERT_NE(manager, nullptr);
    // A new manager holds no ids.
    EXPECT_FALSE(manager->isGroupIDInUse(1));
    const size_t queuesBefore = renderer.getRenderQueueCount();

    const int a = manager->acquireGroupId();
    const int b = manager->acquireGroupId();
    const int c = manager->acquireGroupId();
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(renderer.getRenderQueueCount(), queuesBefore + 3);
    EXPECT_TRUE(manager->isGroupIDInUse(b));

    manager->releaseGroupId(a);
    manager->releaseGroupId(b);
    EXPECT_FALSE(manager->isGroupIDInUse(b));
    EXPECT_EQ(manager->acquireGroupId(), b);
    EXPECT_EQ(manager->acquireGroupId(), a);
    EXPECT_TRUE(manager->isGroupIDInUse(a));
    // Reuse made no new queue.
    EXPECT_EQ(renderer.getRenderQueueCount(), queuesBefore + 3);

    // A group command gives its id back when it goes.
    int id = -1;
    {
        GroupCommand group(&renderer);
        id = group.getRenderQueueID();
        EXPECT_TRUE(manager->isGroupIDInUse(id));
    }
    EXPECT_FALSE(manager->isGroupIDInUse(id));
    GroupCommand next(&renderer);
    EXPECT_EQ(next.getRenderQueueID(), id);
}

} // namespace
} // namespace gx::test
