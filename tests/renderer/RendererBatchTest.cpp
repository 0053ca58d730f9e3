// Batching in the renderer on real GL: consecutive quad or triangles commands of one material
// draw in one call, material changes, user uniforms, skip-batching and the buffer limits split
// the calls, and the pixels read back show every batched piece with its own colour. Each case
// runs twice: streaming through vertex array objects with mapped buffers, and plain buffers.

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <xxhash.h>

#include "ShaderTestSupport.h"
#include "engine/math/Vec4.h"
#include "engine/renderer/BatchCommand.h"
#include "engine/renderer/Configuration.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TrianglesCommand.h"

namespace gx::test {
namespace {

constexpr BlendFunc kPremultiplied = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

// A quad in clip space (the fixture's projection is the identity), x and y in [-1, 1].
V3F_C4B_T2F_Quad clipQuad(float x0, float y0, float x1, float y1, Color4B color) {
    V3F_C4B_T2F_Quad q;
    q.tl = {Vec3(x0, y1, 0), color, Tex2F(0, 0)};
    q.bl = {Vec3(x0, y0, 0), color, Tex2F(0, 1)};
    q.tr = {Vec3(x1, y1, 0), color, Tex2F(1, 0)};
    q.br = {Vec3(x1, y0, 0), color, Tex2F(1, 1)};
    return q;
}

// Pixel (column, row from the top) at the centre of a clip-space point on a 64x64 target.
RGBA at(GLTestContext& gl, float x, float y) {
    return gl.pixel(static_cast<int>((x + 1) * 32), static_cast<int>((1 - y) * 32));
}

const unsigned short kQuadIndices[6] = {0, 1, 2, 3, 2, 1};

class RendererBatchTest : public GLFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        // The renderer picks its streaming path from the configuration when it gets its view.
        Configuration::destroyInstance();
        if (GetParam()) Configuration::getInstance()->gatherGPUInfo();
        renderer = std::make_unique<Renderer>();
        renderer->initGLView();
        ASSERT_EQ(renderer->usesVAO(), GetParam());
        white = makeTexture(255, 255, 255, 255);
        grey = makeTexture(128, 128, 128, 255);
        state = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
        ASSERT_NE(state, nullptr);
        labelState = GLProgramState::getOrCreateWithGLProgramName("ShaderLabelNormal");
        ASSERT_NE(labelState, nullptr);
        labelState->setUniformVec4("u_textColor", Vec4(1, 1, 1, 1));
    }

    void TearDown() override {
        renderer.reset();
        glDeleteTextures(1, &white);
        glDeleteTextures(1, &grey);
        Configuration::destroyInstance();
        GLFixture::TearDown();
    }

    QuadCommand* quad(float x0, float y0, float x1, float y1, Color4B color, GLuint texture = 0,
                      GLProgramState* programState = nullptr, float globalOrder = 0) {
        quads.push_back(clipQuad(x0, y0, x1, y1, color));
        quadCommands.emplace_back();
        QuadCommand* cmd = &quadCommands.back();
        cmd->init(globalOrder, texture ? texture : white, programState ? programState : state, kPremultiplied,
                  &quads.back(), 1, Mat4::IDENTITY, 0);
        renderer->addCommand(cmd);
        return cmd;
    }

    // `shape` finishes the quad (its depth, its texture coordinates) before
    // the command is queued: the renderer takes the vertices as they are then.
    TrianglesCommand* triangles(float x0, float y0, float x1, float y1, Color4B color, GLuint texture = 0,
                                GLProgramState* programState = nullptr, float globalOrder = 0,
                                const std::function<void(V3F_C4B_T2F_Quad&)>& shape = {}) {
        quads.push_back(clipQuad(x0, y0, x1, y1, color));
        if (shape) shape(quads.back());
        triangleCommands.emplace_back();
        TrianglesCommand* cmd = &triangleCommands.back();
        TrianglesCommand::Triangles t;
        t.verts = &quads.back().tl;
        t.indices = const_cast<unsigned short*>(kQuadIndices);
        t.vertCount = 4;
        t.indexCount = 6;
        cmd->init(globalOrder, texture ? texture : white, programState ? programState : state, kPremultiplied, t,
                  Mat4::IDENTITY, 0);
        renderer->addCommand(cmd);
        return cmd;
    }

    void render() {
        renderer->clearDrawStats();
        renderer->render();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    std::unique_ptr<Renderer> renderer;
    GLuint white = 0;
    GLuint grey = 0;
    GLProgramState* state = nullptr;
    GLProgramState* labelState = nullptr;
    // Deques: commands and their geometry keep their addresses while tests add more.
    std::deque<V3F_C4B_T2F_Quad> quads;
    std::deque<QuadCommand> quadCommands;
    std::deque<TrianglesCommand> triangleCommands;
};

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

TEST_P(RendererBatchTest, QuadsOfOneMaterialDrawInOneCallEachInItsColour) {
    quad(-1, -1, -0.5f, -0.5f, kRed);
    quad(0.5f, 0.5f, 1, 1, kGreen);
    quad(-0.25f, -0.25f, 0.25f, 0.25f, kBlue);
    render();
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    EXPECT_EQ(renderer->getDrawnVertices(), 18);
    EXPECT_EQ(at(gl, -0.75f, -0.75f), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(at(gl, 0.75f, 0.75f), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(at(gl, 0, 0), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(at(gl, 0.75f, -0.75f), (RGBA{0, 0, 0, 255})); // untouched
}

TEST_P(RendererBatchTest, TrianglesOfOneMaterialDrawInOneCallWithRebasedIndices) {
    triangles(-1, -1, -0.5f, -0.5f, kRed);
    triangles(0.5f, 0.5f, 1, 1, kGreen);
    render();
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    EXPECT_EQ(renderer->getDrawnVertices(), 12);
    // The second sprite's indices point at its own vertices, not the first one's.
    EXPECT_EQ(at(gl, -0.75f, -0.75f), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(at(gl, 0.75f, 0.75f), (RGBA{0, 255, 0, 255}));
}

TEST_P(RendererBatchTest, ModelViewIsAppliedToTheCopiedVertices) {
    TrianglesCommand* cmd = triangles(-1, -1, -0.5f, -0.5f, kRed);
    Mat4 shift;
    Mat4::createTranslation(1.5f, 1.5f, 0, &shift);
    cmd->init(0, white, state, kPremultiplied, cmd->getTriangles(), shift, 0);
    render();
    EXPECT_EQ(at(gl, 0.75f, 0.75f), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(at(gl, -0.75f, -0.75f), (RGBA{0, 0, 0, 255}));
    // The node's own vertices are left as they were.
    EXPECT_FLOAT_EQ(cmd->getVertices()[0].position.x, -1.0f);
}

TEST_P(RendererBatchTest, MaterialChangesEndTheDrawCall) {
    // white, white, grey, white: three runs.
    quad(-1, -1, -0.5f, -0.5f, kRed);
    quad(-0.5f, -1, 0, -0.5f, kRed);
    quad(0, -1, 0.5f, -0.5f, kRed, grey);
    quad(0.5f, -1, 1, -0.5f, kRed);
    render();
    EXPECT_EQ(renderer->getDrawnBatches(), 3);
    EXPECT_EQ(renderer->getDrawnVertices(), 24);
    EXPECT_EQ(at(gl, -0.75f, -0.75f), (RGBA{255, 0, 0, 255}));
    EXPECT_TRUE(near(at(gl, 0.25f, -0.75f), RGBA{128, 0, 0, 255})) << str(at(gl, 0.25f, -0.75f));
    EXPECT_EQ(at(gl, 0.75f, -0.75f), (RGBA{255, 0, 0, 255}));

    // A different blend pair is a different material as well.
    QuadCommand* a = quad(-1, 0, 0, 1, kGreen);
    QuadCommand* b = quad(0, 0, 1, 1, kGreen);
    b->init(0, white, state, BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, b->getQuads(), 1, Mat4::IDENTITY, 0);
    EXPECT_NE(a->getMaterialID(), b->getMaterialID());
    render();
    EXPECT_EQ(renderer->getDrawnBatches(), 2);
}

TEST_P(RendererBatchTest, QuadWithUserUniformsDrawsAloneAfterThePendingBatch) {
    quad(-1, -1, 0.5f, 0.5f, kRed);
    QuadCommand* label = quad(-0.5f, -0.5f, 1, 1, kGreen, white, labelState);
    quad(-1, -1, -0.5f, -0.5f, kBlue);
    EXPECT_EQ(label->getMaterialID(), 0u);
    EXPECT_TRUE(label->isSkipBatching());
    render();
    EXPECT_EQ(renderer->getDrawnBatches(), 3);
    // Drawn in queue order: the label over the first quad, the last quad over the label.
    EXPECT_EQ(at(gl, 0, 0), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(at(gl, 0.75f, 0.75f), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(at(gl, -0.75f, -0.75f), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(at(gl, -0.75f, 0.25f), (RGBA{255, 0, 0, 255}));
}

TEST_P(RendererBatchTest, TrianglesWithUserUniformsGetTheirOwnCall) {
    triangles(-1, -1, 0, 0, kRed);
    TrianglesCommand* label = triangles(0, 0, 1, 1, kGreen, white, labelState);
    triangles(-1, 0, 0, 1, kBlue);
    EXPECT_EQ(label->getMaterialID(), 0u);
    EXPECT_FALSE(label->isSkipBatching());
    render();
    EXPECT_EQ(renderer->getDrawnBatches(), 3);
    EXPECT_EQ(renderer->getDrawnVertices(), 18);
    EXPECT_EQ(at(gl, -0.5f, -0.5f), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(at(gl, 0.5f, 0.5f), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(at(gl, -0.5f, 0.5f), (RGBA{0, 0, 255, 255}));
}

// Sprites of two sheets interleaved in draw order: a command joins the last
// run of its own material when nothing drawn between them overlaps it, so
// the picture is the same with fewer draw calls.
TEST_P(RendererBatchTest, InterleavedSheetsShareDrawCallsWhereNothingBetweenOverlaps) {
    enum Sheet { White, Grey, Label };
    struct Piece {
        float x0, y0, x1, y1;
        Color4B color;
        Sheet sheet;
        float z;
    };
    struct Probe {
        float x, y;
        RGBA expected;
    };
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        int drawCalls;
        std::vector<Probe> probes;
    };
    const RGBA red{255, 0, 0, 255}, greyRed{128, 0, 0, 255}, green{0, 255, 0, 255}, greyBlue{0, 0, 128, 255},
        blue{0, 0, 255, 255}, black{0, 0, 0, 255};
    const Case cases[] = {
        {"apart: two runs",
         {{-1, -1, -0.6f, -0.6f, kRed, White, 0},
          {-0.5f, -1, -0.1f, -0.6f, kRed, Grey, 0},
          {0, -1, 0.4f, -0.6f, kGreen, White, 0},
          {0.5f, -1, 0.9f, -0.6f, kBlue, Grey, 0}},
         2,
         {{-0.8f, -0.8f, red}, {-0.3f, -0.8f, greyRed}, {0.2f, -0.8f, green}, {0.7f, -0.8f, greyBlue}}},
        {"the last piece lies on the one between: order kept",
         {{-1, -1, 1, 1, kRed, White, 0},
          {-0.5f, -0.5f, 0.5f, 0.5f, kRed, Grey, 0},
          {-0.25f, -0.25f, 0.25f, 0.25f, kBlue, White, 0}},
         3,
         {{0, 0, blue}, {0.4f, 0.4f, greyRed}, {0.75f, 0.75f, red}}},
        {"touching the piece between: order kept",
         {{-1, -1, -0.5f, 0, kRed, White, 0}, {-0.5f, -1, 0, 0, kRed, Grey, 0}, {0, -1, 0.5f, 0, kGreen, White, 0}},
         3,
         {{-0.75f, -0.5f, red}, {-0.25f, -0.5f, greyRed}, {0.25f, -0.5f, green}}},
        {"in another plane: order kept",
         {{-1, -1, -0.6f, -0.6f, kRed, White, 0},
          {-0.5f, -1, -0.1f, -0.6f, kRed, Grey, 0},
          {0, -1, 0.4f, -0.6f, kGreen, White, 0.5f}},
         3,
         {{-0.8f, -0.8f, red}, {0.2f, -0.8f, green}}},
        {"a sprite of no size between does not split the run",
         {{-1, -1, 0, 0, kRed, White, 0},
          {-0.5f, -0.5f, -0.5f, -0.5f, kBlue, Grey, 0},
          {-0.75f, -0.75f, -0.25f, -0.25f, kGreen, White, 0}},
         1,
         {{-0.5f, -0.5f, green}, {-0.9f, -0.9f, red}}},
        {"past a piece with its own uniforms",
         {{-1, -1, -0.6f, -0.6f, kRed, White, 0},
          {-0.5f, -1, -0.1f, -0.6f, kGreen, Label, 0},
          {0, -1, 0.4f, -0.6f, kBlue, White, 0}},
         2,
         {{-0.8f, -0.8f, red}, {-0.3f, -0.8f, green}, {0.2f, -0.8f, blue}, {0.7f, -0.8f, black}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        for (const Piece& p : c.pieces) {
            triangles(p.x0, p.y0, p.x1, p.y1, p.color, p.sheet == Grey ? grey : white,
                      p.sheet == Label ? labelState : nullptr, 0, [&p](V3F_C4B_T2F_Quad& q) {
                          for (V3F_C4B_T2F* v : {&q.tl, &q.bl, &q.tr, &q.br}) v->position.z = p.z;
                      });
        }
        render();
        EXPECT_EQ(renderer->getDrawnBatches(), c.drawCalls);
        for (const Probe& probe : c.probes) {
            const RGBA seen = at(gl, probe.x, probe.y);
            EXPECT_TRUE(near(seen, probe.expected)) << probe.x << "," << probe.y << ": " << str(seen);
        }
    }
}

TEST_P(RendererBatchTest, KindChangeDrawsThePendingKindFirst) {
    triangles(-1, -1, 1, 1, kRed);
    quad(-0.5f, -0.5f, 0.5f, 0.5f, kGreen); // same material id as the triangles
    triangles(-0.25f, -0.25f, 0.25f, 0.25f, kBlue);
    render();
    EXPECT_EQ(renderer->getDrawnBatches(), 3);
    EXPECT_EQ(at(gl, -0.75f, -0.75f), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(at(gl, -0.4f, -0.4f), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(at(gl, 0, 0), (RGBA{0, 0, 255, 255}));
}

TEST_P(RendererBatchTest, CommandsBetweenBatchesEndThemEvenWhenEmpty) {
    quad(-1, -1, 0, 0, kRed);
    CustomCommand nothing;
    nothing.init(0);
    renderer->addCommand(&nothing);
    quad(0, 0, 1, 1, kRed);
    render();
    EXPECT_EQ(renderer->getDrawnBatches(), 2);
    EXPECT_EQ(at(gl, -0.5f, -0.5f), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(at(gl, 0.5f, 0.5f), (RGBA{255, 0, 0, 255}));
}

TEST_P(RendererBatchTest, BatchCommandRunsBetweenBatchesWithItsOwnProgram) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColor");
    quad(-1, -1, 0, 0, kRed);
    BatchCommand batch;
    batch.init(0, program, BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(batch.getType(), RenderCommand::Type::BATCH_COMMAND);
    renderer->addCommand(&batch);
    CustomCommand probe;
    probe.init(0);
    unsigned programDuringProbe = 0;
    probe.callback = [&] { programDuringProbe = GL::cachedState().currentProgram; };
    renderer->addCommand(&probe);
    quad(0, 0, 1, 1, kRed);
    render();
    EXPECT_EQ(renderer->getDrawnBatches(), 2);
    EXPECT_EQ(programDuringProbe, program->getProgram());
    EXPECT_EQ(at(gl, 0.5f, 0.5f), (RGBA{255, 0, 0, 255}));
}

TEST_P(RendererBatchTest, MaterialIsAppliedAgainAfterACustomCommandChangedGLState) {
    // A sprite drawn on its own, then a custom command that binds another texture and program,
    // then a sprite of the first sprite's material: it must not inherit the custom command's state.
    TrianglesCommand* alone = triangles(-1, -1, 0, 0, kRed);
    alone->setSkipBatching(true);
    CustomCommand other;
    other.init(0);
    other.callback = [this] {
        GLProgramCache::getInstance()->getGLProgram("ShaderPositionTexture_uColor")->use();
        GL::bindTexture2D(grey);
        GL::blendFunc(GL_ONE, GL_ZERO);
    };
    renderer->addCommand(&other);
    triangles(0, 0, 1, 1, kRed);
    render();
    EXPECT_EQ(renderer->getDrawnBatches(), 2);
    EXPECT_EQ(at(gl, -0.5f, -0.5f), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(at(gl, 0.5f, 0.5f), (RGBA{255, 0, 0, 255})) << str(at(gl, 0.5f, 0.5f));
}

TEST_P(RendererBatchTest, QuadBufferLimitSplitsTheBatch) {
    struct Case {
        int quads;
        int expectedCalls;
    };
    // A buffer exactly full still draws in one call; one quad more starts a second.
    const Case cases[] = {{Renderer::VBO_SIZE / 4, 1}, {Renderer::VBO_SIZE / 4 + 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quads);
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < c.quads; ++i) quad(-1, -1, 1, 1, kRed);
        render();
        EXPECT_EQ(renderer->getDrawnBatches(), c.expectedCalls);
        EXPECT_EQ(renderer->getDrawnVertices(), c.quads * 6);
        EXPECT_EQ(at(gl, 0, 0), (RGBA{255, 0, 0, 255}));
    }
}

TEST_P(RendererBatchTest, TriangleVertexAndIndexLimitsSplitTheBatch) {
    struct Case {
        int vertices;
        int indices;
        int commands;
        int expectedCalls;
    };
    const Case cases[] = {
        {30000, 30000, 3, 2}, // 60000 vertices fit, the third command does not
        {3, 49152, 3, 2},     // 98304 indices fill the buffer exactly, the third overflows
        {21845, 21843, 3, 1}, // 65535 vertices: all fit
        {32768, 3, 2, 1},     // 65536 vertices fill the buffer exactly
        {32768, 3, 3, 2},     // ... and one command more overflows it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertices);
        std::vector<V3F_C4B_T2F> verts(static_cast<size_t>(c.vertices));
        for (int i = 0; i < c.vertices; ++i) {
            const float corner[3][2] = {{-1, -1}, {1, -1}, {-1, 1}};
            verts[static_cast<size_t>(i)] = {Vec3(corner[i % 3][0], corner[i % 3][1], 0), kRed, Tex2F(0, 0)};
        }
        std::vector<unsigned short> indices(static_cast<size_t>(c.indices));
        for (int i = 0; i < c.indices; ++i)
            indices[static_cast<size_t>(i)] = static_cast<unsigned short>(i % c.vertices);
        std::deque<TrianglesCommand> cmds(static_cast<size_t>(c.commands));
        for (TrianglesCommand& cmd : cmds) {
            TrianglesCommand::Triangles t{verts.data(), indices.data(), c.vertices, c.indices};
            cmd.init(0, white, state, kPremultiplied, t, Mat4::IDENTITY, 0);
            renderer->addCommand(&cmd);
        }
        render();
        EXPECT_EQ(renderer->getDrawnBatches(), c.expectedCalls);
        EXPECT_EQ(renderer->getDrawnVertices(), static_cast<ptrdiff_t>(c.indices) * c.commands);
    }
}

TEST_P(RendererBatchTest, CommandLargerThanTheBufferIsRefusedNotOverrun) {
    std::vector<V3F_C4B_T2F_Quad> many(static_cast<size_t>(Renderer::VBO_SIZE / 4 + 1), clipQuad(-1, -1, 1, 1, kRed));
    QuadCommand big;
    big.init(0, white, state, kPremultiplied, many.data(), static_cast<int64_t>(many.size()), Mat4::IDENTITY, 0);
    renderer->addCommand(&big);
    quad(-1, -1, 0, 0, kGreen);
    render();
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    EXPECT_EQ(at(gl, -0.5f, -0.5f), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(at(gl, 0.5f, 0.5f), (RGBA{0, 0, 0, 255}));
}

TEST_P(RendererBatchTest, QueueGroupsEachDrawTheirOwnBatches) {
    // Positive order drawn last although queued first; zero-order quads batch together.
    quad(-1, -1, 1, 1, kBlue, 0, nullptr, 1);
    quad(-1, -1, 0, 0, kRed);
    quad(0, 0, 1, 1, kRed);
    quad(-1, -1, 1, 1, kGreen, 0, nullptr, -1);
    render();
    EXPECT_EQ(renderer->getDrawnBatches(), 3);
    EXPECT_EQ(at(gl, 0, 0), (RGBA{0, 0, 255, 255}));
    // Blending is on in 2-D: a half-transparent premultiplied quad mixes with what is below.
    quad(-1, -1, 1, 1, Color4B(0, 0, 0, 128));
    render();
    EXPECT_TRUE(near(at(gl, 0, 0), RGBA{0, 0, 127, 255})) << str(at(gl, 0, 0));
}

TEST_P(RendererBatchTest, TrianglesDrawnInAnotherOrderThanTheyCameKeepTheirOwnVertices) {
    // Queued red (order 1), green (order -1), blue (order 1), then yellow
    // (order 1), moved half a view up by a new transform after it was queued:
    // green draws first, then red, blue and yellow in one call, each where
    // its own vertices and its latest transform put it.
    triangles(-1, -1, 0, 0, kRed, 0, nullptr, 1);
    TrianglesCommand* green = triangles(0, 0, 1, 1, kGreen, 0, nullptr, -1);
    triangles(-1, 0, 0, 1, kBlue, 0, nullptr, 1);
    TrianglesCommand* yellow = triangles(0, -1, 1, 0, Color4B(255, 255, 0, 255), 0, nullptr, 1);
    Mat4 up;
    Mat4::createTranslation(0, 0.5f, 0, &up);
    yellow->init(1, white, state, kPremultiplied, yellow->getTriangles(), up, 0);
    render();
    EXPECT_EQ(renderer->getDrawnBatches(), 2);
    EXPECT_EQ(at(gl, -0.5f, -0.5f), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(at(gl, 0.5f, 0.75f), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(at(gl, -0.5f, 0.5f), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(at(gl, 0.5f, -0.25f), (RGBA{255, 255, 0, 255}));
    // Yellow's first place, below where it went, stays black.
    EXPECT_EQ(at(gl, 0.5f, -0.75f), (RGBA{0, 0, 0, 255}));
    // The next frame takes the vertices afresh: green moved down, into the black corner.
    Mat4 down;
    Mat4::createTranslation(0, -1.5f, 0, &down);
    green->init(-1, white, state, kPremultiplied, green->getTriangles(), down, 0);
    renderer->addCommand(green);
    render();
    EXPECT_EQ(at(gl, 0.5f, -0.75f), (RGBA{0, 255, 0, 255}));
}

TEST_P(RendererBatchTest, RenderBeforeTheViewDrawsNothingAndEmptiesTheQueues) {
    Renderer fresh;
    QuadCommand cmd;
    quads.push_back(clipQuad(-1, -1, 1, 1, kRed));
    cmd.init(0, white, state, kPremultiplied, &quads.back(), 1, Mat4::IDENTITY, 0);
    fresh.addCommand(&cmd);
    fresh.render();
    EXPECT_EQ(fresh.getDrawnBatches(), 0);
    fresh.initGLView();
    fresh.render();
    EXPECT_EQ(fresh.getDrawnBatches(), 0);
    EXPECT_EQ(at(gl, 0, 0), (RGBA{0, 0, 0, 255}));
}

TEST_P(RendererBatchTest, CountsTheScreenAreaItsTrianglesShadeOnlyWhenAsked) {
    // Off by default: nothing is counted.
    quad(-1, -1, 0, 0, kRed);
    render();
    EXPECT_EQ(renderer->getShadedArea(), 0.0);

    // On the 64x64 target: a quarter of the screen (32x32), a square half off
    // the right edge and over the top (16x16 of it inside), and a 32x32 square
    // over the first one (an overlap is shaded twice).
    renderer->setCountsShadedArea(true);
    quad(-1, -1, 0, 0, kRed);
    triangles(0.5f, 0.5f, 1.5f, 1.5f, kGreen);
    quad(-0.5f, -0.5f, 0.5f, 0.5f, kBlue, grey);
    render();
    EXPECT_NEAR(renderer->getShadedArea(), 32 * 32 + 16 * 16 + 32 * 32, 0.01);

    // Wholly off the screen: nothing; and the count starts again with the draw statistics.
    triangles(1.5f, -1, 2, 1, kGreen);
    render();
    EXPECT_EQ(renderer->getShadedArea(), 0.0);
    renderer->setCountsShadedArea(false);
}

TEST_P(RendererBatchTest, WhatLaterOpaqueSpritesCoverIsNotDrawn) {
    // A 16x8 sheet made from an image, as sprite sheets are: its left 8x8 in
    // full opacity, its right half at alpha 128 (premultiplied).
    std::vector<unsigned char> pixels(16 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            unsigned char* p = &pixels[static_cast<size_t>(y * 16 + x) * 4];
            const unsigned char alpha = x < 8 ? 255 : 128;
            p[0] = 0, p[1] = 0, p[2] = alpha, p[3] = alpha;
        }
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    ASSERT_TRUE(image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), 16, 8, 8, true));
    RefPtr<Texture2D> sheet = RefPtr<Texture2D>::adopt(new Texture2D());
    ASSERT_TRUE(sheet->initWithImage(image.get(), Texture2D::PixelFormat::RGBA8888));
    // A 16x8 sheet clear (all four bytes zero) but for its last four
    // columns, green in full opacity.
    std::vector<unsigned char> mostlyClear(16 * 8 * 4, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 12; x < 16; ++x) {
            unsigned char* p = &mostlyClear[static_cast<size_t>(y * 16 + x) * 4];
            p[1] = 255, p[3] = 255;
        }
    RefPtr<Image> clearImage = RefPtr<Image>::adopt(new Image());
    ASSERT_TRUE(
        clearImage->initWithRawData(mostlyClear.data(), static_cast<ssize_t>(mostlyClear.size()), 16, 8, 8, true));
    RefPtr<Texture2D> clearSheet = RefPtr<Texture2D>::adopt(new Texture2D());
    ASSERT_TRUE(clearSheet->initWithImage(clearImage.get(), Texture2D::PixelFormat::RGBA8888));

    // Whole: the whole first sheet (opaque left half, translucent right
    // half); Clear: the clear left half of the second; MostlyClear: all of it.
    enum Kind { Back, BackLabel, Opaque, Translucent, Tinted, Between, Whole, Clear, MostlyClear };
    struct Piece {
        Kind kind;
        float x0, y0, x1, y1;
    };
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        double shadedPixels; // on the 64x64 target
        RGBA atCentre;
        RGBA atCorner; // at (-0.9, -0.9)
    };
    const RGBA red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    // The opaque half of the sheet over the whole target: linear sampling
    // reads the translucent half within a texel of its right edge, so what
    // it surely overwrites ends 7/8 of the way across (pixel column 56).
    const Case cases[] = {
        {"a sprite and a label under the opaque sprite: not drawn",
         {{Back, -0.5f, -0.5f, 0.5f, 0.5f}, {BackLabel, -0.9f, -0.9f, 0.7f, -0.6f}, {Opaque, -1, -1, 1, 1}},
         64 * 64,
         blue,
         blue},
        {"reaching past the part it surely overwrites: that part drawn (in a scissor box)",
         {{Back, -0.5f, -0.5f, 0.8f, 0.5f}, {Opaque, -1, -1, 1, 1}},
         64 * 64 + (57.6 - 56) * 32,
         blue,
         blue},
        {"partly under a smaller opaque sprite: only what is beside it drawn (in two scissor boxes)",
         {{Back, -1, -1, 0.5f, 0.5f}, {Opaque, -0.5f, -0.5f, 1, 1}},
         48 * 48 + (48 * 16 + 16 * 32),
         blue,
         red},
        {"its top under an opaque sprite across it: only the rest drawn (in a scissor box)",
         {{Back, -1, -1, 0.5f, 0.5f}, {Opaque, -1, -0.5f, 1, 1}},
         64 * 48 + 48 * 16,
         blue,
         red},
        {"its top rows under an opaque sprite, less than a 32nd of the view: drawn whole (a scissor box of its own "
         "would cost more than it saves)",
         {{Back, -1, -1, 0, 0}, {Opaque, -1, -0.1f, 1, 1}},
         32 * 32 + 64 * 35.2,
         blue,
         red},
        {"its middle under an opaque sprite across it: its two ends drawn (in two scissor boxes)",
         {{Back, -1, -1, 0.5f, 1}, {Opaque, -1, -0.5f, 1, 0.5f}},
         64 * 32 + 2 * 48 * 16,
         blue,
         red},
        {"under the opaque part of a partly translucent sprite: not drawn",
         {{Back, -1, -1, -0.5f, 1}, {Whole, -1, -1, 3, 1}},
         64 * 64,
         blue,
         blue},
        {"a blended sprite of clear texels only: not drawn",
         {{Back, -1, -1, 1, 1}, {Clear, -1, -1, 1, 1}},
         64 * 64,
         red,
         red},
        {"a blended sprite clear but at one end: drawn there only, from a texel before its first texel not clear",
         {{Back, -1, -1, 1, 1}, {MostlyClear, -1, -1, 1, 1}},
         64 * 64 + (64 - 44) * 64,
         red,
         red},
        {"under translucent texels: drawn, and seen through them",
         {{Back, -1, -1, 1, 1}, {Translucent, -0.5f, -0.5f, 0.5f, 0.5f}},
         64 * 64 + 32 * 32,
         RGBA{127, 0, 128, 255},
         red},
        {"under opaque texels tinted translucent: drawn",
         {{Back, -0.5f, -0.5f, 0.5f, 0.5f}, {Tinted, -1, -1, 1, 1}},
         64 * 64 + 32 * 32,
         RGBA{127, 0, 128, 255},
         RGBA{0, 0, 128, 255}},
        {"a command between the two: drawn",
         {{Back, -0.5f, -0.5f, 0.5f, 0.5f}, {Between, 0, 0, 0, 0}, {Opaque, -1, -1, 1, 1}},
         64 * 64 + 32 * 32,
         blue,
         blue},
        {"drawn after the opaque sprite: drawn",
         {{Opaque, -1, -1, 1, 1}, {Back, -0.5f, -0.5f, 0.5f, 0.5f}},
         64 * 64 + 32 * 32,
         red,
         blue},
    };
    renderer->setCountsShadedArea(true);
    std::deque<CustomCommand> between;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        for (const Piece& p : c.pieces) {
            switch (p.kind) {
            case Back:
                triangles(p.x0, p.y0, p.x1, p.y1, kRed);
                break;
            case BackLabel:
                quad(p.x0, p.y0, p.x1, p.y1, kRed, grey);
                break;
            case Between:
                between.emplace_back();
                between.back().init(0);
                renderer->addCommand(&between.back());
                break;
            case Opaque:
            case Translucent:
            case Tinted:
            case Whole:
            case Clear:
            case MostlyClear: {
                // Tinted as a sprite at half opacity is (premultiplied).
                const GLubyte tint = p.kind == Tinted ? 128 : 255;
                const bool second = p.kind == Clear || p.kind == MostlyClear;
                // The left half of the sheet, the right, or all of it.
                const float u0 = p.kind == Translucent ? 0.5f : 0;
                const float u1 = p.kind == Whole || p.kind == MostlyClear ? 1 : u0 + 0.5f;
                triangles(p.x0, p.y0, p.x1, p.y1, Color4B(tint, tint, tint, tint),
                          second ? clearSheet->getName() : sheet->getName(), nullptr, 0, [u0, u1](V3F_C4B_T2F_Quad& q) {
                              q.tl.texCoords.u = q.bl.texCoords.u = u0;
                              q.tr.texCoords.u = q.br.texCoords.u = u1;
                          });
                break;
            }
            }
        }
        render();
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)); // as the run found it
        EXPECT_NEAR(renderer->getShadedArea(), c.shadedPixels, 0.01);
        EXPECT_TRUE(near(at(gl, 0, 0), c.atCentre)) << str(at(gl, 0, 0));
        EXPECT_TRUE(near(at(gl, -0.9f, -0.9f), c.atCorner)) << str(at(gl, -0.9f, -0.9f));
    }
    renderer->setCountsShadedArea(false);
}

INSTANTIATE_TEST_SUITE_P(Streaming, RendererBatchTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("VertexArrays") : std::string("PlainBuffers");
                         });

// --- the commands themselves ------------------------------------------------------------------

using RendererBatchCommandTest = GLFixture;

TEST_F(RendererBatchCommandTest, TrianglesCommandKeepsWholeTrianglesAndItsMaterial) {
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
    ASSERT_NE(state, nullptr);
    V3F_C4B_T2F verts[4];
    unsigned short indices[8] = {0, 1, 2, 3, 2, 1, 0, 1};
    TrianglesCommand cmd;
    EXPECT_EQ(cmd.getType(), RenderCommand::Type::TRIANGLES_COMMAND);
    cmd.init(0, 7, state, kPremultiplied, TrianglesCommand::Triangles{verts, indices, 4, 8}, Mat4::IDENTITY, 0);
    EXPECT_EQ(cmd.getIndexCount(), 6);
    const uint32_t id = cmd.getMaterialID();
    EXPECT_EQ(id, computeMaterialID(state->getGLProgram()->getProgram(), 7, kPremultiplied));
    EXPECT_NE(id, 0u);

    TrianglesCommand twin;
    twin.init(5, 7, state, kPremultiplied, TrianglesCommand::Triangles{verts, indices, 4, 6}, Mat4::IDENTITY, 0);
    EXPECT_EQ(twin.getMaterialID(), id);

    const BlendFunc otherBlends[] = {{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {GL_ONE, GL_ONE}};
    for (const BlendFunc& blend : otherBlends) {
        twin.init(0, 7, state, blend, TrianglesCommand::Triangles{verts, indices, 4, 6}, Mat4::IDENTITY, 0);
        EXPECT_NE(twin.getMaterialID(), id);
    }
    twin.init(0, 8, state, kPremultiplied, TrianglesCommand::Triangles{verts, indices, 4, 6}, Mat4::IDENTITY, 0);
    EXPECT_NE(twin.getMaterialID(), id);
}

// The material id is XXH32 (seed 0) over the four 32-bit words program, texture, blend source,
// blend destination, in that order; quad and triangles commands agree on it.
TEST_F(RendererBatchCommandTest, MaterialIdIsTheHashOfProgramTextureAndBlend) {
    GLProgramState* textured = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
    GLProgramState* grey = GLProgramState::getOrCreateWithGLProgramName("ShaderUIGrayScale");
    ASSERT_NE(textured, nullptr);
    ASSERT_NE(grey, nullptr);
    struct Case {
        GLProgramState* state;
        GLuint texture;
        BlendFunc blend;
    };
    const Case cases[] = {{textured, 3, kPremultiplied},
                          {textured, 4, kPremultiplied},
                          {grey, 3, kPremultiplied},
                          {textured, 3, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},
                          {textured, 3, {GL_ONE, GL_ONE}}};
    V3F_C4B_T2F_Quad q;
    V3F_C4B_T2F verts[3];
    unsigned short indices[3] = {0, 1, 2};
    std::vector<uint32_t> seen;
    for (const Case& c : cases) {
        const uint32_t words[4] = {c.state->getGLProgram()->getProgram(), c.texture, c.blend.src, c.blend.dst};
        const uint32_t expected = XXH32(words, sizeof words, 0);
        QuadCommand quadCmd;
        quadCmd.init(0, c.texture, c.state, c.blend, &q, 1, Mat4::IDENTITY, 0);
        TrianglesCommand triCmd;
        triCmd.init(0, c.texture, c.state, c.blend, TrianglesCommand::Triangles{verts, indices, 3, 3}, Mat4::IDENTITY,
                    0);
        EXPECT_EQ(quadCmd.getMaterialID(), expected) << "texture " << c.texture << " blend " << c.blend.src;
        EXPECT_EQ(triCmd.getMaterialID(), expected) << "texture " << c.texture << " blend " << c.blend.src;
        seen.push_back(expected);
    }
    // Each of the four words takes part: no two cases share an id.
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]) << i << " and " << j;
}

TEST_F(RendererBatchCommandTest, QuadCommandRecomputesItsMaterialOnlyWhenItChanged) {
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
    GLProgramState* label = GLProgramState::getOrCreateWithGLProgramName("ShaderLabelNormal");
    ASSERT_NE(state, nullptr);
    ASSERT_NE(label, nullptr);
    V3F_C4B_T2F_Quad q[2];
    QuadCommand cmd;
    EXPECT_EQ(cmd.getType(), RenderCommand::Type::QUAD_COMMAND);
    cmd.init(0, 3, state, kPremultiplied, q, 2, Mat4::IDENTITY, 0);
    const uint32_t id = cmd.getMaterialID();
    EXPECT_NE(id, 0u);
    EXPECT_FALSE(cmd.isSkipBatching());

    // Same texture, blend and state: the id and the skip flag stay as they were.
    cmd.setSkipBatching(true);
    cmd.init(1, 3, state, kPremultiplied, q, 1, Mat4::IDENTITY, 0);
    EXPECT_EQ(cmd.getMaterialID(), id);
    EXPECT_TRUE(cmd.isSkipBatching());
    EXPECT_EQ(cmd.getQuadCount(), 1);

    // A change of state recomputes both.
    cmd.init(1, 3, label, kPremultiplied, q, 1, Mat4::IDENTITY, 0);
    EXPECT_EQ(cmd.getMaterialID(), 0u);
    EXPECT_TRUE(cmd.isSkipBatching());
    cmd.init(1, 3, state, kPremultiplied, q, 1, Mat4::IDENTITY, 0);
    EXPECT_EQ(cmd.getMaterialID(), id);
    EXPECT_FALSE(cmd.isSkipBatching());
}

} // namespace
} // namespace gx::test
