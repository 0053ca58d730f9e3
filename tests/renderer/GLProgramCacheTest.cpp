// The default program cache: every built-in program links on GLES 2.0, sits under its key with
// the fixed attribute locations, computes what its key promises (checked by drawing and reading
// back pixels), and the lit programs are rebuilt in place on "config_file_loaded".

#include <set>

#include "ShaderTestSupport.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/math/Vec4.h"
#include "engine/renderer/GLProgramState.h"

namespace gx::test {
namespace {

// Must list every key of the default cache: the first test compares the cache size with 29 and
// then looks up each of these 29 names. Adding or removing a default program means changing this
// list and the counts in the tests below.
const char* const kAllKeys[] = {
    "ShaderPositionTextureColor",
    "ShaderPositionTextureColor_noMVP",
    "ShaderPositionTextureColorAlphaTest",
    "ShaderPositionTextureColorAlphaTest_NoMV",
    "ShaderPositionColor",
    "ShaderPositionColorTexAsPointsize",
    "ShaderPositionColor_noMVP",
    "ShaderPositionTexture",
    "ShaderPositionTexture_uColor",
    "ShaderPositionTextureA8Color",
    "ShaderPosition_uColor",
    "ShaderPositionLengthTextureColor",
    "ShaderLabelDFNormal",
    "ShaderLabelDFGlow",
    "ShaderUIGrayScale",
    "ShaderLabelNormal",
    "ShaderLabelOutline",
    "Shader3DPosition",
    "Shader3DPositionTexture",
    "Shader3DSkinPositionTexture",
    "Shader3DPositionNormal",
    "Shader3DPositionNormalTexture",
    "Shader3DSkinPositionNormalTexture",
    "Shader3DParticleTexture",
    "Shader3DParticleColor",
    "Shader3DSkybox",
    "Shader3DTerrain",
    "ShaderCameraClear",
    "ShaderPositionColorPremultiplied",
};

using GLProgramCacheTest = GLFixture;

// The size check and the lookups together show that the cache holds exactly the listed keys.
// Collecting the GL names in a set also catches two keys that share one program, because the set
// would then end up smaller than 29.
TEST_F(GLProgramCacheTest, EveryDefaultProgramLinksUnderItsKey) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->size(), 29u);
    std::set<unsigned> names;
    for (const char* key : kAllKeys) {
        SCOPED_TRACE(key);
        GLProgram* program = cache->getGLProgram(key);
        ASSERT_NE(program, nullptr);
        EXPECT_TRUE(linked(program));
        names.insert(program->getProgram());
        // Whatever fixed attribute a program uses sits at its fixed location.
        const char* fixed[] = {"a_position",  "a_color",     "a_texCoord", "a_texCoord1",
                               "a_texCoord2", "a_texCoord3", "a_normal"};
        // The position in the array is the expected location, so a_position must be at 0,
        // a_texCoord at 2 and a_normal at 6. An attribute the program does not have is skipped,
        // which is why a_position gets its own check after the loop.
        for (unsigned i = 0; i < 7; ++i) {
            if (VertexAttrib* attrib = program->getVertexAttrib(fixed[i])) {
                EXPECT_EQ(attrib->index, i) << fixed[i];
            }
        }
        EXPECT_NE(program->getVertexAttrib("a_position"), nullptr);
    }
    EXPECT_EQ(names.size(), 29u); // 29 distinct GL programs
    // An unknown or empty key must give null, not a fallback program.
    EXPECT_EQ(cache->getGLProgram("NoSuchShader"), nullptr);
    EXPECT_EQ(cache->getGLProgram(""), nullptr);
}

TEST_F(GLProgramCacheTest, ProgramInterfacesMatchWhatTheirUsersFeed) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    // The draw node feeds its texture coordinate at location 2 under the lower-case name.
    GLProgram* length = cache->getGLProgram("ShaderPositionLengthTextureColor");
    // The name differs from a_texCoord only in its case, so the loop in the previous test does not
    // find it and its location has to be checked here.
    ASSERT_NE(length->getVertexAttrib("a_texcoord"), nullptr);
    EXPECT_EQ(length->getVertexAttrib("a_texcoord")->index, 2u);

    // Stencil and debug drawing set the colour and point size of the uniform-colour program.
    GLProgram* uColor = cache->getGLProgram("ShaderPosition_uColor");
    EXPECT_NE(uColor->getUniform("u_color"), nullptr);
    EXPECT_NE(uColor->getUniform("u_pointSize"), nullptr);
    EXPECT_EQ(uColor->getAttribLocation("a_position"), 0);

    // Alpha-test programs look their threshold up by name; it is not a user uniform.
    GLProgram* alphaTest = cache->getGLProgram("ShaderPositionTextureColorAlphaTest_NoMV");
    // GL reports a missing uniform as location -1, so any other value proves the threshold is
    // active in the linked program.
    EXPECT_NE(alphaTest->getUniformLocation("GX_alpha_value"), -1);
    EXPECT_TRUE(alphaTest->getUserUniforms().empty());

    // The camera's depth brush sets "depth".
    EXPECT_NE(cache->getGLProgram("ShaderCameraClear")->getUniform("depth"), nullptr);

    // Programs meant to batch have no user uniforms; the label programs have theirs.
    EXPECT_TRUE(cache->getGLProgram("ShaderPositionTextureColor_noMVP")->getUserUniforms().empty());
    EXPECT_TRUE(cache->getGLProgram("ShaderUIGrayScale")->getUserUniforms().empty());
    EXPECT_NE(cache->getGLProgram("ShaderLabelNormal")->getUniform("u_textColor"), nullptr);
    EXPECT_NE(cache->getGLProgram("ShaderLabelOutline")->getUniform("u_effectColor"), nullptr);

    // The lit programs see one light of each kind.
    GLProgram* lit = cache->getGLProgram("Shader3DPositionNormalTexture");
    EXPECT_NE(lit->getUniform("u_PointLightSourcePosition"), nullptr);
    EXPECT_NE(lit->getUniform("u_SpotLightSourceInnerAngleCos"), nullptr);
    EXPECT_NE(lit->getUniform("u_DirLightSourceColor"), nullptr);
    EXPECT_TRUE(lit->usesNormal());
    // The space after the 1 belongs to the match: without it a limit of 10 or 16 would pass as
    // well.
    EXPECT_NE(cache->getLightMacros().find("#define MAX_POINT_LIGHT_NUM 1 "), std::string::npos);

    // The skinned programs take the joint palette as one array.
    Uniform* palette = cache->getGLProgram("Shader3DSkinPositionTexture")->getUniform("u_matrixPalette");
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->size, 180);
}

// One program drawn over the whole viewport with a 1x1 texture, a vertex colour and its uniforms.
struct PixelCase {
    const char* key;
    unsigned char texture[4];
    unsigned char vertexColor[4];
    const char* uniform; // a vec4 user uniform to set, or null
    // Read only when the uniform name beside it is not null, so rows without a uniform leave it
    // empty; uniform2Value works the same way.
    float uniformValue[4];
    const char* uniform2;
    float uniform2Value[4];
    bool discarded; // the fragment is dropped: the clear colour stays
    // Ignored when discarded is true, since the test then compares with the clear colour.
    unsigned char expected[4];
};

// Combines the GL setup of the fixture with a table row, so each PixelCase runs as a test of its
// own.
class GLProgramPixelTest : public GLFixture, public ::testing::WithParamInterface<PixelCase> {};

// Puts the uniform values into the program state, applies it, draws one quad and compares a single
// pixel. The texture is created after the last ASSERT, and only EXPECT checks follow it, so a
// failed comparison still reaches glDeleteTextures.
TEST_P(GLProgramPixelTest, DrawsTheComputedColour) {
    const PixelCase& c = GetParam();
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(c.key);
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    ASSERT_NE(state, nullptr);
    if (c.uniform) {
        // A name the program does not know stops the test here, before a wrong pixel would hide
        // the cause.
        ASSERT_NE(state->getUniformValue(c.uniform), nullptr) << c.uniform;
        state->setUniformVec4(c.uniform,
                              Vec4(c.uniformValue[0], c.uniformValue[1], c.uniformValue[2], c.uniformValue[3]));
    }
    if (c.uniform2)
        state->setUniformVec4(c.uniform2,
                              Vec4(c.uniform2Value[0], c.uniform2Value[1], c.uniform2Value[2], c.uniform2Value[3]));
    const GLuint texture = makeTexture(c.texture[0], c.texture[1], c.texture[2], c.texture[3]);
    // Opaque blue is also the expected result of a discarded row, so the two must change together.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const int threshold = program->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE);
    state->apply(Mat4::IDENTITY);
    // The threshold is sent straight to the program and not through the state, so it comes after
    // apply. At 0.5 a texture alpha of 255 passes, while 100 (about 0.39) is dropped. Programs
    // without a threshold report -1 and skip this.
    if (threshold != -1) program->setUniformLocationWith1f(threshold, 0.5f);
    GL::bindTexture2D(texture);
    drawFullQuad(c.vertexColor);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const RGBA expected =
        c.discarded ? RGBA{0, 0, 255, 255} : RGBA{c.expected[0], c.expected[1], c.expected[2], c.expected[3]};
    const RGBA got = gl.pixel(32, 32);
    // An approximate match is needed because of rounding: a uniform of 0.5 becomes 127.5 on the 0
    // to 255 scale, and the table expects 128.
    EXPECT_TRUE(near(got, expected)) << c.key << ": got " << str(got) << ", expected " << str(expected);
    glDeleteTextures(1, &texture);
}

// The expected bytes are the shader's own output without blending, which is why rows with alpha 0
// still expect their full colour. Where texture and vertex colour are multiplied, 200 times 128 /
// 255 gives 100. The grey-scale row turns pure red 255 into 54, a weight of about 0.21, keeps the
// texture alpha of 200 and is unaffected by the vertex colour. The camera-clear row passes vertex
// alpha 7 and expects 255. Two label programs appear twice with different texture alpha, to cover
// both inside and outside a glyph.
const PixelCase kPixelCases[] = {
    // key, texture, vertex colour, uniform, value, uniform2, value2, discarded, expected
    {"ShaderPositionColor_noMVP",
     {9, 9, 9, 9},
     {200, 100, 50, 255},
     nullptr,
     {},
     nullptr,
     {},
     false,
     {200, 100, 50, 255}},
    {"ShaderPositionTextureColor",
     {255, 128, 0, 255},
     {255, 255, 255, 128},
     nullptr,
     {},
     nullptr,
     {},
     false,
     {255, 128, 0, 128}},
    {"ShaderPositionTextureColor_noMVP",
     {200, 200, 200, 255},
     {255, 0, 128, 255},
     nullptr,
     {},
     nullptr,
     {},
     false,
     {200, 0, 100, 255}},
    {"ShaderPositionTexture", {10, 20, 30, 40}, {0, 0, 0, 0}, nullptr, {}, nullptr, {}, false, {10, 20, 30, 40}},
    {"ShaderPositionTexture_uColor",
     {255, 255, 255, 255},
     {0, 0, 0, 0},
     "u_color",
     {0.5f, 0.25f, 1, 1},
     nullptr,
     {},
     false,
     {128, 64, 255, 255}},
    {"ShaderPositionTextureA8Color",
     {0, 0, 0, 128},
     {40, 80, 160, 255},
     nullptr,
     {},
     nullptr,
     {},
     false,
     {40, 80, 160, 128}},
    {"ShaderPositionTextureColorAlphaTest",
     {255, 0, 0, 255},
     {255, 255, 255, 255},
     nullptr,
     {},
     nullptr,
     {},
     false,
     {255, 0, 0, 255}},
    {"ShaderPositionTextureColorAlphaTest_NoMV",
     {255, 0, 0, 100},
     {255, 255, 255, 255},
     nullptr,
     {},
     nullptr,
     {},
     true,
     {}},
    {"ShaderPosition_uColor",
     {0, 0, 0, 0},
     {0, 0, 0, 0},
     "u_color",
     {0, 1, 0, 1},
     nullptr,
     {},
     false,
     {0, 255, 0, 255}},
    {"ShaderUIGrayScale", {255, 0, 0, 200}, {10, 10, 10, 10}, nullptr, {}, nullptr, {}, false, {54, 54, 54, 200}},
    {"ShaderLabelNormal",
     {0, 0, 0, 255},
     {255, 255, 255, 255},
     "u_textColor",
     {1, 0, 0, 1},
     nullptr,
     {},
     false,
     {255, 0, 0, 255}},
    {"ShaderLabelNormal",
     {0, 0, 0, 0},
     {255, 255, 255, 255},
     "u_textColor",
     {1, 0, 0, 1},
     nullptr,
     {},
     false,
     {255, 0, 0, 0}},
    {"ShaderLabelOutline",
     {255, 0, 0, 0},
     {255, 255, 255, 255},
     "u_textColor",
     {1, 1, 1, 1},
     "u_effectColor",
     {0, 0, 1, 1},
     false,
     {0, 0, 255, 255}},
    {"ShaderLabelOutline",
     {0, 0, 0, 0},
     {255, 255, 255, 255},
     "u_textColor",
     {1, 1, 1, 1},
     "u_effectColor",
     {0, 0, 1, 1},
     true,
     {}},
    {"ShaderLabelDFNormal",
     {0, 0, 0, 255},
     {255, 255, 255, 255},
     "u_textColor",
     {0, 1, 0, 1},
     nullptr,
     {},
     false,
     {0, 255, 0, 255}},
    {"ShaderLabelDFNormal",
     {0, 0, 0, 0},
     {255, 255, 255, 255},
     "u_textColor",
     {0, 1, 0, 1},
     nullptr,
     {},
     false,
     {0, 255, 0, 0}},
    {"ShaderLabelDFGlow",
     {0, 0, 0, 0},
     {255, 255, 255, 255},
     "u_textColor",
     {1, 1, 1, 1},
     "u_effectColor",
     {1, 0, 0, 1},
     false,
     {255, 0, 0, 0}},
    {"Shader3DPosition",
     {0, 0, 0, 0},
     {0, 0, 0, 0},
     "u_color",
     {0.2f, 0.4f, 0.6f, 1},
     nullptr,
     {},
     false,
     {51, 102, 153, 255}},
    {"Shader3DParticleColor",
     {0, 0, 0, 0},
     {255, 128, 255, 255},
     "u_color",
     {1, 1, 0, 1},
     nullptr,
     {},
     false,
     {255, 128, 0, 255}},
    {"Shader3DParticleTexture",
     {128, 255, 255, 255},
     {255, 255, 255, 255},
     "u_color",
     {1, 1, 1, 1},
     nullptr,
     {},
     false,
     {128, 255, 255, 255}},
    {"ShaderCameraClear", {0, 0, 0, 0}, {30, 60, 90, 7}, nullptr, {}, nullptr, {}, false, {30, 60, 90, 255}},
};

// Without a name generator the tests are numbered by row, so inserting a row renumbers those after
// it. The failure message therefore prints the key.
INSTANTIATE_TEST_SUITE_P(BuiltIn, GLProgramPixelTest, ::testing::ValuesIn(kPixelCases));

// Pointers to programs and uniforms are taken before the event and compared afterwards, because
// code that holds them must keep working across a rebuild. The GL program behind them is new, so
// its uniform values and the cached values must both start afresh.
TEST_F(GLProgramCacheTest, ConfigLoadedRebuildsLitProgramsInPlace) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    const char* lit[] = {"Shader3DPositionNormal", "Shader3DPositionNormalTexture",
                         "Shader3DSkinPositionNormalTexture"};
    // A value sent before the reload; a rebuilt program starts from zeros and an empty value cache.
    GLProgram* before[3];
    for (int i = 0; i < 3; ++i) {
        before[i] = cache->getGLProgram(lit[i]);
        before[i]->use();
        // Leaves 1, 1, 1, 1 in both the GL program and its value cache, so the checks after the
        // event can tell a real rebuild from an ignored event.
        before[i]->setUniformLocationWith4f(before[i]->getUniformLocation("u_color"), 1, 1, 1, 1);
    }
    GLProgram* unlit = cache->getGLProgram("ShaderPositionTextureColor");
    // The GL name of an unlit program is the control: it must be the same after the event.
    const unsigned unlitName = unlit->getProgram();
    Uniform* color = before[0]->getUniform("u_color");

    // The director enables its dispatcher when it gets a view; this test has none.
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // The director's dispatcher outlives this test, so its previous state is saved here and put
    // back after the dispatch.
    const bool wasEnabled = dispatcher->isEnabled();
    dispatcher->setEnabled(true);
    dispatcher->dispatchCustomEvent("config_file_loaded");
    dispatcher->setEnabled(wasEnabled);

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(lit[i]);
        EXPECT_EQ(cache->getGLProgram(lit[i]), before[i]); // the same object
        EXPECT_TRUE(linked(before[i]));
        // Looked up again because linking may assign different uniform locations.
        const int location = before[i]->getUniformLocation("u_color");
        // Starts at 9 so that a glGetUniformfv call that writes nothing fails the zero check.
        float value[4] = {9, 9, 9, 9};
        glGetUniformfv(before[i]->getProgram(), location, value);
        EXPECT_EQ(value[0], 0.0f);
        // Sends the same value as before the event. A cache still holding 1, 1, 1, 1 would skip
        // the GL call and leave the count at 0; exactly one call shows that it was cleared.
        UniformCallCounter counter;
        before[i]->use();
        before[i]->setUniformLocationWith4f(location, 1, 1, 1, 1);
        EXPECT_EQ(counter.count(), 1u);
    }
    // The Uniform object must also keep its address, not just the program that owns it.
    EXPECT_EQ(before[0]->getUniform("u_color"), color);
    EXPECT_EQ(unlit->getProgram(), unlitName);
    // A rebuild that added new entries instead of reusing the old ones would raise this count.
    EXPECT_EQ(cache->size(), 29u);
}

TEST_F(GLProgramCacheTest, DestroyedCacheStopsListeningAndIsRebuilt) {
    ASSERT_NE(GLProgramCache::getInstance(), nullptr);
    GLProgramCache::destroyInstance();
    // Asked through hasInstance because getInstance would create a new cache and hide the result.
    EXPECT_FALSE(GLProgramCache::hasInstance());
    // The destroyed cache's listener is gone: this must not reach freed memory.
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    const bool wasEnabled = dispatcher->isEnabled();
    dispatcher->setEnabled(true);
    // Dispatched while no cache exists, so a listener left behind would run on the destroyed
    // object.
    dispatcher->dispatchCustomEvent("config_file_loaded");
    dispatcher->setEnabled(wasEnabled);

    // Creates the cache again from nothing; the full count and a linked program show that
    // destroying it leaves nothing behind that blocks a second build.
    GLProgramCache* second = GLProgramCache::getInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->size(), 29u);
    EXPECT_TRUE(linked(second->getGLProgram("ShaderPositionColor")));
}

} // namespace
} // namespace gx::test
