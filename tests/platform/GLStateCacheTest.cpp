/*
 * Checks that the GL state cache sends the driver only what changes and that its records agree
 * with the context. The fixture swaps the cache's driver table for lambdas that count a call and
 * pass it on to real GL, so a test can set the counts in g_calls against what glGet reports. The
 * render-state tests work one level higher: blocks collect settings, bind() sends them, and the
 * default block records what GL now has. Cache, default block and configuration are process-wide,
 * so the fixture resets them around its tests, while the free-standing tests do their own set-up.
 */
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <map>

#include "engine/base/AutoreleasePool.h"
#include "engine/renderer/GLExtensions.h"
#include "engine/renderer/Configuration.h"
#include "engine/renderer/GLStateCache.h"
#include "support/GLTestContext.h"

namespace GL = gx::GL;
using StateBlock = gx::RenderState::StateBlock;

namespace {

// Counts every call the cache lets through to the driver, then forwards it to real GL.
struct DriverCalls {
    std::map<std::string, int> count;
    std::vector<unsigned> enabledAttribs; // indices passed to glEnableVertexAttribArray
    std::vector<unsigned> disabledAttribs;
    std::vector<unsigned> enabledCaps; // capabilities passed to glEnable
    std::vector<unsigned> disabledCaps;
    // Comparing this sum before and after a request shows that nothing reached GL, whichever entry
    // point might have been used.
    int total() const {
        int n = 0;
        for (const auto& entry : count) n += entry.second;
        return n;
    }
};
// Global because the lambdas in countingDriver() capture nothing and have no other way to reach
// the counts.
DriverCalls g_calls;

// Each lambda forwards to realDriver() and not to driver(): during a test driver() holds these
// same lambdas, and calling through it would recurse without end.
GL::Driver countingDriver() {
    GL::Driver d;
    d.useProgram = [](unsigned p) {
        ++g_calls.count["useProgram"];
        GL::realDriver().useProgram(p);
    };
    d.deleteProgram = [](unsigned p) {
        ++g_calls.count["deleteProgram"];
        GL::realDriver().deleteProgram(p);
    };
    d.activeTexture = [](unsigned u) {
        ++g_calls.count["activeTexture"];
        GL::realDriver().activeTexture(u);
    };
    d.bindTexture = [](unsigned t, unsigned n) {
        ++g_calls.count["bindTexture"];
        GL::realDriver().bindTexture(t, n);
    };
    d.deleteTextures = [](int n, const unsigned* t) {
        ++g_calls.count["deleteTextures"];
        GL::realDriver().deleteTextures(n, t);
    };
    d.blendFunc = [](unsigned s, unsigned t) {
        ++g_calls.count["blendFunc"];
        GL::realDriver().blendFunc(s, t);
    };
    d.enable = [](unsigned c) {
        ++g_calls.count["enable"];
        g_calls.enabledCaps.push_back(c);
        GL::realDriver().enable(c);
    };
    d.disable = [](unsigned c) {
        ++g_calls.count["disable"];
        g_calls.disabledCaps.push_back(c);
        GL::realDriver().disable(c);
    };
    d.enableVertexAttribArray = [](unsigned i) {
        ++g_calls.count["enableVertexAttribArray"];
        g_calls.enabledAttribs.push_back(i);
        GL::realDriver().enableVertexAttribArray(i);
    };
    d.disableVertexAttribArray = [](unsigned i) {
        ++g_calls.count["disableVertexAttribArray"];
        g_calls.disabledAttribs.push_back(i);
        GL::realDriver().disableVertexAttribArray(i);
    };
    d.bindVertexArray = [](unsigned a) {
        ++g_calls.count["bindVertexArray"];
        GL::realDriver().bindVertexArray(a);
    };
    d.cullFace = [](unsigned m) {
        ++g_calls.count["cullFace"];
        GL::realDriver().cullFace(m);
    };
    d.frontFace = [](unsigned m) {
        ++g_calls.count["frontFace"];
        GL::realDriver().frontFace(m);
    };
    d.depthMask = [](unsigned char f) {
        ++g_calls.count["depthMask"];
        GL::realDriver().depthMask(f);
    };
    d.depthFunc = [](unsigned f) {
        ++g_calls.count["depthFunc"];
        GL::realDriver().depthFunc(f);
    };
    return d;
}

// The compile status is not read here. A shader that failed to compile makes the link fail, and
// makeProgram() then returns 0.
GLuint compileShader(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

GLuint makeProgram() {
    GLuint vs = compileShader(GL_VERTEX_SHADER, "attribute vec4 a_position; void main() { gl_Position = a_position; }");
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, "precision mediump float; void main() { gl_FragColor = vec4(1.0); }");
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // An attribute location takes effect at link time, so it has to be bound before
    // glLinkProgram().
    glBindAttribLocation(program, 0, "a_position");
    glLinkProgram(program);
    // The shaders are still attached, so GL only marks them and frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked ? program : 0;
}

// A current GL context, a fresh cache that counts driver calls, the default render state and
// the gathered capabilities.
class GLStateCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        // Needs the current context, since the capabilities are asked from GL.
        gx::Configuration::getInstance()->gatherGPUInfo();
        // initialize() keeps a default block that already exists, so only finalize() before it
        // gives a block with no bits set.
        gx::RenderState::finalize();
        gx::RenderState::initialize();
        // The reset runs while the previous driver is still installed; whatever it sends is left
        // out of the counts, which start from zero just below.
        GL::invalidateStateCache();
        GL::bindVAO(0);
        g_calls = DriverCalls();
        saved = GL::driver();
        GL::driver() = countingDriver();
    }
    void TearDown() override {
        // The saved table goes back first, so the rest of the clean-up and later tests do not run
        // through the counters.
        GL::driver() = saved;
        GL::invalidateStateCache();
        gx::RenderState::finalize();
        gx::Configuration::destroyInstance();
        gx::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // operator[] adds a zero for a name not seen yet, so a function that was never called reads as
    // 0. A misspelt name reads as 0 too; it has to match the string used in countingDriver().
    int calls(const char* name) { return g_calls.count[name]; }

    // As a member, the context exists before SetUp() runs and lives until after TearDown(), which
    // still works on GL state.
    gx::test::GLTestContext gl{16, 16};
    GL::Driver saved{};
};

// Asks GL itself and bypasses the cache, so a wrong record in the cache cannot hide a wrong state
// in the context.
GLint glInt(GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

bool attribEnabled(GLuint index) {
    GLint v = 0;
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &v);
    return v != 0;
}

TEST_F(GLStateCacheTest, UseProgramSkipsTheSameProgramAndForgetsDeletedOnes) {
    GLuint a = makeProgram();
    GLuint b = makeProgram();
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);

    GL::useProgram(a);
    GL::useProgram(a);
    EXPECT_EQ(calls("useProgram"), 1);
    EXPECT_EQ(glInt(GL_CURRENT_PROGRAM), static_cast<GLint>(a));

    GL::useProgram(b);
    EXPECT_EQ(calls("useProgram"), 2);
    GL::deleteProgram(a); // not current: the cache keeps b
    EXPECT_EQ(GL::cachedState().currentProgram, b);
    GL::useProgram(b);
    EXPECT_EQ(calls("useProgram"), 2);

    GL::deleteProgram(b); // current: forgotten, so the next request reaches GL again
    EXPECT_EQ(calls("deleteProgram"), 2);
    // The unsigned form of -1 stands for "unknown". Zero would not do, because useProgram(0) is a
    // real request that must still get through.
    EXPECT_EQ(GL::cachedState().currentProgram, static_cast<unsigned>(-1));
    GLuint c = makeProgram();
    GL::useProgram(c);
    EXPECT_EQ(calls("useProgram"), 3);
    EXPECT_EQ(glInt(GL_CURRENT_PROGRAM), static_cast<GLint>(c));
    // GL keeps a deleted program alive while it is current, so it is unbound first to let the
    // delete take effect at once.
    GL::useProgram(0);
    GL::deleteProgram(c);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLStateCacheTest, BlendOneZeroDisablesBlendingInsteadOfSettingThePair) {
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(calls("blendFunc"), 1);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInt(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(glInt(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    StateBlock* defaults = StateBlock::getDefaultState();
    EXPECT_TRUE(defaults->isBlend());
    EXPECT_EQ(defaults->getBlendSrc(), static_cast<unsigned>(GL_SRC_ALPHA));
    // The pair differs from the default (ONE, ZERO), which sets the function bit. Blending itself
    // is on by default and needs no mark.
    EXPECT_EQ(defaults->getBits() & StateBlock::RS_BLEND_FUNC, StateBlock::RS_BLEND_FUNC);

    const int before = g_calls.total();
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(g_calls.total(), before);

    // Source * 1 + destination * 0 is just the source, so switching blending off draws the same
    // picture.
    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(calls("blendFunc"), 1); // no glBlendFunc for (ONE, ZERO)
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(defaults->isBlend());
    // Off is the departure from the default for blending, so this call sets the bit instead of
    // clearing it.
    EXPECT_EQ(defaults->getBits() & StateBlock::RS_BLEND, StateBlock::RS_BLEND);
}

TEST_F(GLStateCacheTest, TextureBindsSwitchUnitsOnlyWhenNeeded) {
    GLuint tex[2];
    glGenTextures(2, tex);

    // The cache knows neither the active unit nor its texture yet, so this first request costs one
    // call of each kind.
    GL::bindTexture2DN(0, tex[0]);
    EXPECT_EQ(calls("activeTexture"), 1);
    EXPECT_EQ(calls("bindTexture"), 1);
    GL::bindTexture2D(tex[0]);
    EXPECT_EQ(calls("bindTexture"), 1);

    // Unit 3 differs from the active unit 0, so the unit switch has to come before the bind;
    // otherwise the texture would land on unit 0.
    GL::bindTexture2DN(3, tex[1]);
    EXPECT_EQ(calls("activeTexture"), 2);
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
    EXPECT_EQ(glInt(GL_TEXTURE_BINDING_2D), static_cast<GLint>(tex[1]));
    GL::bindTexture2DN(3, tex[1]);
    EXPECT_EQ(calls("bindTexture"), 2);
    EXPECT_EQ(calls("activeTexture"), 2);

    // Another texture on the active unit: a bind, no unit switch.
    GL::bindTexture2DN(3, tex[0]);
    EXPECT_EQ(calls("bindTexture"), 3);
    EXPECT_EQ(calls("activeTexture"), 2);

    // Deleting forgets the texture on every unit that held it.
    GL::deleteTexture(tex[0]);
    // tex[0] was bound on unit 0 at the start and on unit 3 just now. GL may hand its name out
    // again, and a record left on either unit would then suppress a needed bind.
    EXPECT_EQ(GL::cachedState().boundTextures[0], static_cast<unsigned>(-1));
    EXPECT_EQ(GL::cachedState().boundTextures[3], static_cast<unsigned>(-1));
    GL::deleteTexture(tex[1]);
    EXPECT_EQ(calls("deleteTextures"), 2);

    // Units beyond the cache are refused rather than written past its table.
    GL::bindTexture2DN(16, tex[1]);
    // Still 3, the count from before the deletes: the request for unit 16 never reached the
    // driver.
    EXPECT_EQ(calls("bindTexture"), 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLStateCacheTest, VertexAttribsSendOnlyChanges) {
    // The argument is a bit mask with one bit per attribute index: 3 is binary 011, so arrays 0
    // and 1 go on.
    GL::enableVertexAttribs(3);
    EXPECT_EQ(g_calls.enabledAttribs, (std::vector<unsigned>{0, 1}));
    g_calls.enabledAttribs.clear();

    // The change is 7 xor 3 = 4, which is bit 2 alone; arrays 0 and 1 are not sent again.
    GL::enableVertexAttribs(7);
    EXPECT_EQ(g_calls.enabledAttribs, (std::vector<unsigned>{2}));
    EXPECT_TRUE(g_calls.disabledAttribs.empty());
    EXPECT_TRUE(attribEnabled(0));
    EXPECT_TRUE(attribEnabled(2));

    // Going from 7 to 1 changes bits 1 and 2, and both are now clear in the request, so those two
    // arrays are switched off.
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
    EXPECT_EQ(g_calls.disabledAttribs, (std::vector<unsigned>{1, 2}));
    EXPECT_FALSE(attribEnabled(1));

    // After invalidation the cache believes every array is off and enables again.
    GL::invalidateStateCache();
    EXPECT_EQ(GL::cachedState().enabledAttribs, 0u);
    g_calls.enabledAttribs.clear();
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
    EXPECT_EQ(g_calls.enabledAttribs, (std::vector<unsigned>{0}));
}

TEST_F(GLStateCacheTest, InvalidateForgetsProgramTexturesBlendButNotActiveUnit) {
    GLuint program = makeProgram();
    GLuint tex = 0;
    glGenTextures(1, &tex);
    GL::useProgram(program);
    GL::bindTexture2DN(2, tex);
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    GL::invalidateStateCache();
    // A copy, so the checks below see the state right after the invalidation.
    GL::CachedState state = GL::cachedState();
    EXPECT_EQ(state.currentProgram, static_cast<unsigned>(-1));
    EXPECT_EQ(state.boundTextures[2], static_cast<unsigned>(-1));
    EXPECT_EQ(state.blendSrc, static_cast<unsigned>(-1));
    // The unit set by the bind above is still recorded, unlike the texture that was bound on it.
    EXPECT_EQ(state.activeTexture, static_cast<unsigned>(GL_TEXTURE2));

    const int programCalls = calls("useProgram");
    GL::useProgram(program);
    // The same program is sent once more because its record is gone, although nothing else was
    // made current in between.
    EXPECT_EQ(calls("useProgram"), programCalls + 1);
    GL::useProgram(0);
    GL::deleteProgram(program);
    GL::deleteTexture(tex);
}

TEST_F(GLStateCacheTest, VertexArrayObjectsBindOnceWhenSupported) {
    // Without this capability bindVAO() sends nothing, and the counts below would fail for a
    // reason that has nothing to do with caching.
    ASSERT_TRUE(gx::Configuration::getInstance()->supportsShareableVAO());
    ASSERT_NE(gx::GLExtensions::genVertexArraysOES, nullptr);
    GLuint vao = 0;
    gx::GLExtensions::genVertexArraysOES(1, &vao);
    ASSERT_NE(vao, 0u);

    GL::bindVAO(vao);
    GL::bindVAO(vao);
    EXPECT_EQ(calls("bindVertexArray"), 1);
    EXPECT_EQ(glInt(GL_VERTEX_ARRAY_BINDING_OES), static_cast<GLint>(vao));

    // Enabling attributes works on the shared state: the VAO is unbound first.
    GL::enableVertexAttribs(1);
    // The second call binds array object 0. Without it the enable would be stored in vao and be
    // lost to drawing that uses the shared state.
    EXPECT_EQ(calls("bindVertexArray"), 2);
    EXPECT_EQ(glInt(GL_VERTEX_ARRAY_BINDING_OES), 0);
    gx::GLExtensions::deleteVertexArraysOES(1, &vao);
}

TEST_F(GLStateCacheTest, VertexArrayObjectsIgnoredBeforeCapabilitiesAreKnown) {
    gx::Configuration::destroyInstance(); // a fresh configuration knows no capabilities
    GL::bindVAO(5);
    EXPECT_EQ(calls("bindVertexArray"), 0);
    // The ignored name must not be recorded either, or a later bindVAO(5) would be skipped as
    // already bound.
    EXPECT_EQ(GL::cachedState().boundVAO, 0u);
}

// ---------------------------------------------------------------------------------------------
// Render-state blocks

TEST(StateBlock, BitsMarkWhatDiffersFromTheDefaults) {
    // The setters only record values in the block, so these checks run without a GL context.
    StateBlock block;
    EXPECT_EQ(block.getBits(), 0u);
    block.setDepthTest(true);
    EXPECT_EQ(block.getBits(), 0u);
    block.setDepthTest(false);
    EXPECT_EQ(block.getBits(), static_cast<uint64_t>(StateBlock::RS_DEPTH_TEST));
    block.setDepthTest(true);

    struct Case {
        const char* name;
        void (*apply)(StateBlock&);
        uint64_t bits;
    };
    // The rows with 0 show the defaults: blending on, (ONE, ZERO) and depth function LESS. The two
    // rows that set a value and go back prove that a setter also clears its bit.
    const Case cases[] = {
        {"blend off", [](StateBlock& b) { b.setBlend(false); }, StateBlock::RS_BLEND},
        {"blend on", [](StateBlock& b) { b.setBlend(true); }, 0},
        {"blend src", [](StateBlock& b) { b.setBlendSrc(GL_SRC_ALPHA); }, StateBlock::RS_BLEND_FUNC},
        {"blend back to one/zero",
         [](StateBlock& b) {
             b.setBlendSrc(GL_SRC_ALPHA);
             b.setBlendSrc(GL_ONE);
         },
         0},
        {"blend dst", [](StateBlock& b) { b.setBlendDst(GL_ONE); }, StateBlock::RS_BLEND_FUNC},
        {"cull on", [](StateBlock& b) { b.setCullFace(true); }, StateBlock::RS_CULL_FACE},
        {"cull side", [](StateBlock& b) { b.setCullFaceSide(GL_FRONT); }, StateBlock::RS_CULL_FACE_SIDE},
        {"front face", [](StateBlock& b) { b.setFrontFace(GL_CW); }, StateBlock::RS_FRONT_FACE},
        {"depth write", [](StateBlock& b) { b.setDepthWrite(true); }, StateBlock::RS_DEPTH_WRITE},
        {"depth func", [](StateBlock& b) { b.setDepthFunction(GL_LEQUAL); }, StateBlock::RS_DEPTH_FUNC},
        {"depth func back",
         [](StateBlock& b) {
             b.setDepthFunction(GL_LEQUAL);
             b.setDepthFunction(GL_LESS);
         },
         0},
    };
    for (const Case& c : cases) {
        // A new block for each row keeps the bits of one case out of the next.
        StateBlock fresh;
        c.apply(fresh);
        EXPECT_EQ(fresh.getBits(), c.bits) << c.name;
    }
}

TEST_F(GLStateCacheTest, RestoreAfterAPassThatCulledAndWroteDepth) {
    StateBlock* pass = StateBlock::create();
    pass->setCullFace(true);
    pass->setDepthWrite(true);
    pass->bind();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // Starts as the opposite of the expected value, so a query that writes nothing cannot pass.
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);
    StateBlock* defaults = StateBlock::getDefaultState();
    // bind() also wrote both settings into the default block; these bits are what
    // restoreGlobalState() later works from.
    EXPECT_EQ(defaults->getBits(), static_cast<uint64_t>(StateBlock::RS_CULL_FACE | StateBlock::RS_DEPTH_WRITE));

    // Overridden states are left alone.
    StateBlock::restoreGlobalState(StateBlock::RS_CULL_FACE | StateBlock::RS_DEPTH_WRITE);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

    // An empty mask means that no state is overridden, so both marked states go back to their
    // defaults.
    StateBlock::restoreGlobalState(0);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_FALSE);
    EXPECT_EQ(defaults->getBits(), 0u);
    EXPECT_FALSE(defaults->isCullFace());
    EXPECT_FALSE(defaults->isDepthWrite());

    // Nothing marked: nothing reaches GL.
    const int before = g_calls.total();
    StateBlock::restoreGlobalState(0);
    EXPECT_EQ(g_calls.total(), before);
}

TEST_F(GLStateCacheTest, RestoreBlendFunctionGoesThroughTheCache) {
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE); // GL and the default block: blending on, additive
    StateBlock* defaults = StateBlock::getDefaultState();
    // Only the function bit is set: blending is on, which is the default, so RS_BLEND stays clear.
    ASSERT_EQ(defaults->getBits(), static_cast<uint64_t>(StateBlock::RS_BLEND_FUNC));

    StateBlock::restoreGlobalState(0);
    // The cache turned (ONE, ZERO) into "blending off", which marks the blend bit again.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(defaults->getBits(), static_cast<uint64_t>(StateBlock::RS_BLEND));
    EXPECT_EQ(defaults->getBlendSrc(), static_cast<unsigned>(GL_ONE));
    EXPECT_EQ(defaults->getBlendDst(), static_cast<unsigned>(GL_ZERO));

    // The blend bit left by the first call makes this one switch GL_BLEND on again. The pair is
    // already (ONE, ZERO), so the function is not touched and the bits end at 0.
    StateBlock::restoreGlobalState(0);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(defaults->getBits(), 0u);
}

TEST_F(GLStateCacheTest, BindSkipsSettingsGLAlreadyHas) {
    StateBlock* a = StateBlock::create();
    a->setDepthFunction(GL_LEQUAL);
    a->bind();
    EXPECT_EQ(calls("depthFunc"), 1);
    EXPECT_EQ(glInt(GL_DEPTH_FUNC), GL_LEQUAL);

    StateBlock* b = StateBlock::create();
    b->setDepthFunction(GL_LEQUAL);
    b->bind();
    // Block b has its depth bit set, since LEQUAL is not the default LESS, but bind() compares
    // with the recorded value that a left behind and sends nothing.
    EXPECT_EQ(calls("depthFunc"), 1); // same function as the default block records
}

TEST_F(GLStateCacheTest, RenderStateAppliesAncestorsFirstAndRestoresTheRest) {
    // A stray state from earlier drawing that no block of the hierarchy sets.
    StateBlock* stray = StateBlock::create();
    stray->setFrontFace(GL_CW);
    stray->bind();
    ASSERT_EQ(glInt(GL_FRONT_FACE), GL_CW);

    gx::RenderState* parent = new gx::RenderState();
    gx::RenderState* child = new gx::RenderState();
    StateBlock* parentBlock = StateBlock::create();
    parentBlock->setCullFace(true);
    parentBlock->setCullFaceSide(GL_FRONT);
    parentBlock->setDepthFunction(GL_LEQUAL);
    StateBlock* childBlock = StateBlock::create();
    childBlock->setCullFaceSide(GL_BACK);
    childBlock->setBlend(false);
    childBlock->setDepthFunction(GL_GREATER); // applied after the parent's: it wins
    parent->setStateBlock(parentBlock);
    child->setStateBlock(childBlock);
    child->setParent(parent);

    GLuint tex = 0;
    glGenTextures(1, &tex);
    child->setTexture(tex);
    // The parent's block goes out first, so the depth function ends as GREATER and not LEQUAL.
    // Front face is set by neither block, and so the stray GL_CW is put back to the default.
    child->bind();

    EXPECT_EQ(glInt(GL_FRONT_FACE), GL_CCW); // restored
    // Set by the parent alone; the child's block says nothing about culling and leaves it on.
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInt(GL_DEPTH_FUNC), GL_GREATER);
    EXPECT_EQ(GL::cachedState().boundTextures[0], tex);
    // GL_BACK is the default, so the child's block marks no cull side and the parent's stays.
    EXPECT_EQ(glInt(GL_CULL_FACE_MODE), GL_FRONT);

    // A state cannot become its own ancestor.
    parent->setParent(child);
    // A loop in the parent links would leave bind() without a topmost ancestor to start from, so
    // the request is dropped.
    EXPECT_EQ(parent->getParent(), nullptr);

    // Both states were made with new, so the test gives up their references itself.
    child->release();
    parent->release();
    GL::deleteTexture(tex);
}

TEST(RenderStateLifetime, InitializeKeepsTheBlockFinalizeDropsIt) {
    gx::RenderState::finalize();
    gx::RenderState::initialize();
    StateBlock* first = StateBlock::getDefaultState();
    ASSERT_NE(first, nullptr);
    // A change that would be lost if the next initialize() built a new block.
    first->setCullFace(true);
    gx::RenderState::initialize();
    EXPECT_EQ(StateBlock::getDefaultState(), first);

    gx::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(first->getReferenceCount(), 1u); // held by the default slot only

    // The default slot held the last reference, so first is dangling after this call.
    gx::RenderState::finalize();
    EXPECT_EQ(StateBlock::getDefaultState(), nullptr);
    gx::RenderState::initialize();
    ASSERT_NE(StateBlock::getDefaultState(), nullptr);
    // The cull bit set earlier is gone, which proves that the block is new. Comparing addresses
    // would not, because the allocator may reuse the old one.
    EXPECT_EQ(StateBlock::getDefaultState()->getBits(), 0u);
    gx::RenderState::finalize();
    gx::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(GLStateCacheContexts, ANewContextStartsWithAnEmptyCache) {
    GLuint tex = 0;
    {
        // The inner scope ends this context before the second is created.
        gx::test::GLTestContext first(4, 4);
        ASSERT_TRUE(first.ok());
        glGenTextures(1, &tex);
        GL::bindTexture2DN(1, tex);
        ASSERT_EQ(GL::cachedState().boundTextures[1], tex);
    }
    gx::test::GLTestContext second(4, 4);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(GL::cachedState().boundTextures[1], static_cast<unsigned>(-1));
    EXPECT_EQ(GL::cachedState().activeTexture, static_cast<unsigned>(-1));
    // So the same name is really bound in the new context.
    GLuint fresh = 0;
    // Texture names belong to a context, so this may be the same number as tex. A record kept from
    // the first context would then skip the bind and leave unit 1 empty.
    glGenTextures(1, &fresh);
    GL::bindTexture2DN(1, fresh);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), fresh);
    GL::deleteTexture(fresh);
}

} // namespace
