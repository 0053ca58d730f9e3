// Shader programs on real GL (Mesa, GLES 2.0): compiling, linking, the fixed attribute locations,
// the built-in uniform header, compile-time definitions, the uniform tables and the value cache.

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ShaderTestSupport.h"
#include "engine/renderer/GLProgram.h"

namespace gx::test {
namespace {

// Builds small GLSL programs through GLProgram and compares what the object reports with what GL
// itself holds, read back by glGetProgramiv and glGetUniform*. Most tests call
// createWithByteArrays, which compiles, links and looks up locations in one step and gives null
// when compiling fails; the others drive initWithByteArrays, link and updateUniforms by hand to
// inspect the stages between. Value tests call use() before setting anything, because glUniform*
// writes to the current program. Where the number of GL calls matters, a UniformCallCounter swaps
// the shared uniform driver table for as long as it lives.
const char* const kPlainVertex = R"(
attribute vec4 a_position;
void main() { gl_Position = a_position; }
)";

// Neither plain source uses a uniform, so a program made of the two has no active built-in.
// NoBuiltInsMeansNoCallsAndNoRandomNumbers depends on that; a GX_ name used in either source would
// break it.
const char* const kPlainFragment = R"(
void main() { gl_FragColor = vec4(1.0); }
)";

using ShaderProgramTest = GLFixture;

TEST_F(ShaderProgramTest, BuiltInHeaderIsAvailableWithoutDeclarations) {
    // Neither source declares a GX_ uniform: the program's own header supplies them all.
    const char* vertex = R"(
attribute vec4 a_position;
varying vec4 v_time;
void main() {
    gl_Position = GX_MVPMatrix * GX_MVMatrix * GX_PMatrix * a_position;
    v_time = GX_Time + GX_SinTime + GX_CosTime + GX_Random01 + vec4(GX_NormalMatrix[0], 0.0);
}
)";
    // Samplers 0 and 3 are used but 1 is not, which gives the location checks below both a present
    // and an absent case.
    const char* fragment = R"(
varying vec4 v_time;
void main() { gl_FragColor = v_time + texture2D(GX_Texture0, vec2(0.0)) + texture2D(GX_Texture3, vec2(0.0)); }
)";
    GLProgram* program = GLProgram::createWithByteArrays(vertex, fragment);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(linked(program));
    EXPECT_TRUE(program->usesP());
    EXPECT_TRUE(program->usesMV());
    EXPECT_TRUE(program->usesMVP());
    EXPECT_TRUE(program->usesNormal());
    EXPECT_TRUE(program->usesTime());
    EXPECT_TRUE(program->usesRandom());
    // Built-ins never enter the user-uniform table.
    EXPECT_TRUE(program->getUserUniforms().empty());
    EXPECT_NE(program->getBuiltInUniformLocation(GLProgram::UNIFORM_SAMPLER0), -1);
    // Being declared in the header is not enough: GL reports -1 for a uniform that the linked
    // shaders never use.
    EXPECT_EQ(program->getBuiltInUniformLocation(GLProgram::UNIFORM_SAMPLER1), -1);
    EXPECT_EQ(program->getBuiltInUniformLocation(GLProgram::UNIFORM_AMBIENT_COLOR), -1);

    // Samplers 0 and 3 were bound to units 0 and 3 by updateUniforms.
    GLint unit = -1;
    // Unit 3 tells a real assignment from GL's default, since a sampler uniform that nobody sets
    // reads 0. Sampler 0 could not show the difference.
    glGetUniformiv(program->getProgram(), program->getBuiltInUniformLocation(GLProgram::UNIFORM_SAMPLER3), &unit);
    EXPECT_EQ(unit, 3);
}

// Checks that an attribute gets its location from its name, not from the order of declaration or
// from the linker. Vertex data is fed by fixed index, as drawFullQuad does with 0, 1 and 2, so a
// shifted location would read the wrong stream.
TEST_F(ShaderProgramTest, FixedAttributeLocationsAreBoundBeforeLinking) {
    // Declared in an order that a linker left alone would number differently.
    const char* vertex = R"(
attribute vec3 a_normal;
attribute vec2 a_texCoord3;
attribute vec2 a_texCoord;
attribute vec4 a_color;
attribute vec4 a_position;
varying vec4 v;
void main() { v = a_color + vec4(a_texCoord, a_texCoord3) + vec4(a_normal, 0.0); gl_Position = a_position; }
)";
    const char* fragment = "varying vec4 v;\nvoid main() { gl_FragColor = v; }\n";
    GLProgram* program = GLProgram::createWithByteArrays(vertex, fragment);
    ASSERT_NE(program, nullptr);
    // The attributes used here leave 3 and 4 unoccupied: a_texCoord3 must land on 5 even though no
    // attribute takes those two. Packing the locations would fail here.
    const struct {
        const char* name;
        unsigned location;
    } cases[] = {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}, {"a_texCoord3", 5}, {"a_normal", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VertexAttrib* attrib = program->getVertexAttrib(c.name);
        ASSERT_NE(attrib, nullptr);
        EXPECT_EQ(attrib->index, c.location);
        EXPECT_EQ(attrib->name, c.name);
        EXPECT_EQ(program->getAttribLocation(c.name), static_cast<int>(c.location));
    }
    // The shader does not declare this name, so the table has no record for it; the table follows
    // the linked program, not the list of fixed names.
    EXPECT_EQ(program->getVertexAttrib("a_texCoord1"), nullptr);
    EXPECT_EQ(program->getVertexAttribs().size(), 5u);
}

// The third argument is a list split at semicolons, with a name and an optional value in each
// entry. "A;B 2" acts as "#define A" followed by "#define B 2".
TEST_F(ShaderProgramTest, CompileTimeDefinitionsBecomeDefineLines) {
    // The fragment source only compiles when both definitions are present, with B's value.
    const char* fragment = R"(
#ifndef A
#error A is not defined
#endif
#if B != 2
#error B is not 2
#endif
void main() { gl_FragColor = vec4(float(B) / 2.0); }
)";
    GLProgram* with = GLProgram::createWithByteArrays(kPlainVertex, fragment, "A;B 2");
    ASSERT_NE(with, nullptr);
    EXPECT_TRUE(linked(with));

    EXPECT_EQ(GLProgram::createWithByteArrays(kPlainVertex, fragment), nullptr);
    // With A alone the first check passes and the #if on B stops the compile, so this proves that
    // the second entry is needed as well as the first.
    EXPECT_EQ(GLProgram::createWithByteArrays(kPlainVertex, fragment, "A"), nullptr);
}

// Covers both ways to meet a compile error: the factory hands back null, while a caller that owns
// the object gets false and can still read the error text from it. The first case breaks the
// fragment stage, the second the vertex stage.
TEST_F(ShaderProgramTest, CompileFailureGivesNoProgram) {
    GLProgram* broken = GLProgram::createWithByteArrays(kPlainVertex, "void main() { gl_FragColor = nope; }");
    EXPECT_EQ(broken, nullptr);

    GLProgram program;
    EXPECT_FALSE(program.initWithByteArrays("this is not glsl", kPlainFragment));
    EXPECT_NE(program.getProgram(), 0u); // the GL program object stays recorded
    EXPECT_FALSE(program.getLastError().empty());
}

// A null source means that the stage is skipped, not that initialisation fails. The missing stage
// only shows at link(), which returns false and leaves the attribute table empty.
TEST_F(ShaderProgramTest, NullVertexSourceAttachesOnlyTheFragmentShader) {
    GLProgram program;
    ASSERT_TRUE(program.initWithByteArrays(nullptr, kPlainFragment));
    GLint attached = 0;
    glGetProgramiv(program.getProgram(), GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 1);
    // OpenGL ES cannot link a program without a vertex stage; link says so instead of pretending.
    EXPECT_FALSE(program.link());
    EXPECT_TRUE(program.getVertexAttribs().empty());
}

TEST_F(ShaderProgramTest, UniformTableSkipsBuiltInsAndStripsArraySuffix) {
    // The palette index comes from an attribute, so the linker cannot tell which elements are used
    // and must keep all 6. With a constant index GL may report a smaller array, for example size 2
    // when only [1] is read, and the size check would fail.
    const char* vertex = R"(
attribute vec4 a_position;
uniform vec4 u_matrixPalette[6];
uniform float GX_alpha_value;
varying vec4 v;
void main() { v = u_matrixPalette[int(a_position.x)] * GX_alpha_value; gl_Position = a_position; }
)";
    const char* fragment = R"(
uniform vec4 u_color;
varying vec4 v;
void main() { gl_FragColor = v * u_color; }
)";
    GLProgram* program = GLProgram::createWithByteArrays(vertex, fragment);
    ASSERT_NE(program, nullptr);
    Uniform* palette = program->getUniform("u_matrixPalette");
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->name, "u_matrixPalette");
    EXPECT_EQ(palette->size, 6);
    EXPECT_EQ(palette->type, static_cast<uint32_t>(GL_FLOAT_VEC4));
    EXPECT_EQ(palette->location, program->getUniformLocation("u_matrixPalette"));
    // GL lists an array under its first element, "u_matrixPalette[0]". The table stores the name
    // without the suffix and matches it exactly, so the suffixed form finds nothing.
    EXPECT_EQ(program->getUniform("u_matrixPalette[0]"), nullptr);

    Uniform* color = program->getUniform("u_color");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->type, static_cast<uint32_t>(GL_FLOAT_VEC4));

    // The vertex source declares this uniform itself, yet it is still kept out of the user table.
    // It is active all the same, so the lookup by name on the next line finds a location.
    EXPECT_EQ(program->getUniform("GX_alpha_value"), nullptr);
    EXPECT_NE(program->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE), -1);
    // The two are u_matrixPalette and u_color.
    EXPECT_EQ(program->getUserUniforms().size(), 2u);
    EXPECT_EQ(program->getUniform("u_missing"), nullptr);
    EXPECT_EQ(program->getUniformLocation("u_missing"), -1);
}

// A setter compares the new bytes with those last stored for the location and calls GL only when
// they differ. The counter sits in the driver table behind that comparison, so it counts what
// passed the cache, not the setter calls.
TEST_F(ShaderProgramTest, ValueCacheSendsOnlyChangedValues) {
    const char* fragment = R"(
uniform vec4 u_color;
uniform float u_scale;
uniform vec4 u_list[2];
void main() { gl_FragColor = u_color * u_scale + u_list[1]; }
)";
    GLProgram* program = GLProgram::createWithByteArrays(kPlainVertex, fragment);
    ASSERT_NE(program, nullptr);
    program->use();
    const int color = program->getUniformLocation("u_color");
    const int scale = program->getUniformLocation("u_scale");
    const int list = program->getUniformLocation("u_list");
    ASSERT_GE(color, 0);
    ASSERT_GE(scale, 0);
    ASSERT_GE(list, 0);

    // Created after the program, so uniform calls made while building it are not counted.
    UniformCallCounter counter;
    program->setUniformLocationWith4f(color, 1, 0.5f, 0.25f, 1);
    program->setUniformLocationWith4f(color, 1, 0.5f, 0.25f, 1);
    EXPECT_EQ(counter.countAt(color), 1u);
    // Only the last component changes, which is enough for the whole vec4 to be sent again.
    program->setUniformLocationWith4f(color, 1, 0.5f, 0.25f, 0.5f);
    EXPECT_EQ(counter.countAt(color), 2u);

    // What reached GL is the last value.
    float sent[4] = {};
    glGetUniformfv(program->getProgram(), color, sent);
    EXPECT_FLOAT_EQ(sent[3], 0.5f);

    // 0.0 and -0.0 differ bytewise, so the second is sent.
    program->setUniformLocationWith1f(scale, 0.0f);
    program->setUniformLocationWith1f(scale, -0.0f);
    program->setUniformLocationWith1f(scale, -0.0f);
    EXPECT_EQ(counter.countAt(scale), 2u);

    // A location that held 4 bytes takes a 16-byte value: stored and sent.
    const float pair[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Of these three calls two are counted: the single float, then the first array. The second
    // array repeats the same bytes and is held back.
    program->setUniformLocationWith1f(list, 9.0f);
    program->setUniformLocationWith4fv(list, pair, 2);
    program->setUniformLocationWith4fv(list, pair, 2);
    EXPECT_EQ(counter.countAt(list), 2u);
    float second[4] = {};
    // Asked for by name, because GLES 2.0 does not promise that element 1 sits at list + 1.
    // Element 1 starts at pair[4], hence the 5 expected below.
    glGetUniformfv(program->getProgram(), program->getUniformLocation("u_list[1]"), second);
    EXPECT_FLOAT_EQ(second[0], 5.0f);

    // Locations the program lacks never reach GL and are not remembered.
    counter.clear();
    program->setUniformLocationWith4f(-1, 1, 2, 3, 4);
    program->setUniformLocationWithMatrix4fv(-1, Mat4::IDENTITY.m, 1);
    EXPECT_EQ(counter.count(), 0u);
    // False tells the caller that there is nothing to send.
    EXPECT_FALSE(program->updateUniformLocation(-1, pair, 4));
}

// The projection comes from the director's stack and the model-view from the argument; the product
// and the normal matrix are derived from them. The shader uses all four matrices so that each has
// an active location.
TEST_F(ShaderProgramTest, BuiltInsFollowTheDirectorAndTheGivenModelView) {
    const char* vertex = R"(
attribute vec4 a_position;
attribute vec3 a_normal;
varying vec4 v;
void main() { v = vec4(GX_NormalMatrix * a_normal, 1.0) + GX_MVMatrix[0] + GX_PMatrix[1]; gl_Position = GX_MVPMatrix * a_position; }
)";
    const char* fragment = "varying vec4 v;\nvoid main() { gl_FragColor = v; }\n";
    GLProgram* program = GLProgram::createWithByteArrays(vertex, fragment);
    ASSERT_NE(program, nullptr);

    Mat4 projection;
    Mat4::createScale(2, 3, 4, &projection);
    Director::getInstance()->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
    Mat4 modelView;
    Mat4::createScale(4, 2, 1, &modelView);
    modelView.m[4] = 1;  // x also follows y: not symmetric, so the transpose shows
    modelView.m[12] = 7; // a translation, which the normal matrix ignores

    program->use();
    program->setUniformsForBuiltins(modelView);

    float mvp[16] = {};
    glGetUniformfv(program->getProgram(), program->getBuiltInUniformLocation(GLProgram::UNIFORM_MVP_MATRIX), mvp);
    // The order of the factors shows in the numbers. With column-major storage, expected.m[4] is 2
    // * 1 = 2 and m[12] is 2 * 7 = 14; the reverse order would give 3 and 7.
    const Mat4 expected = projection * modelView;
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(mvp[i], expected.m[i]) << i;

    // Inverse transpose of the upper 3x3 without the translation. Rows of the model-view:
    // (4 1 0), (0 2 0), (0 0 1); of its inverse: (1/4 -1/8 0), (0 1/2 0), (0 0 1); the transpose
    // of that, column by column: (1/4 -1/8 0), (0 1/2 0), (0 0 1).
    float normal[9] = {};
    glGetUniformfv(program->getProgram(), program->getBuiltInUniformLocation(GLProgram::UNIFORM_NORMAL_MATRIX), normal);
    // Stored by column, so the -1/8 belongs at index 1. An inverse without the transpose would put
    // it at index 3.
    const float expectedNormal[9] = {0.25f, -0.125f, 0, 0, 0.5f, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(normal[i], expectedNormal[i], 1e-6f) << i;

    // The same matrices again reach GL not at all.
    UniformCallCounter counter;
    program->setUniformsForBuiltins(modelView);
    EXPECT_EQ(counter.count(), 0u);
    // The argument-less form takes the director's model-view top.
    Director::getInstance()->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, modelView);
    // SetUp left identity on this stack, so zero calls also proves that the matrix loaded above
    // was read: identity would differ from the cached values and be sent.
    program->setUniformsForBuiltins();
    EXPECT_EQ(counter.count(), 0u);
}

TEST_F(ShaderProgramTest, NoBuiltInsMeansNoCallsAndNoRandomNumbers) {
    GLProgram* program = GLProgram::createWithByteArrays(kPlainVertex, kPlainFragment);
    ASSERT_NE(program, nullptr);
    UniformCallCounter counter;
    // Seeding twice with one value exposes hidden use of std::rand: had the call drawn numbers,
    // next would come from later in the sequence than the first number after the second seeding.
    std::srand(1234);
    program->setUniformsForBuiltins(Mat4::IDENTITY);
    const int next = std::rand();
    std::srand(1234);
    EXPECT_EQ(next, std::rand()); // the sequence was not advanced
    EXPECT_EQ(counter.count(), 0u);
}

TEST_F(ShaderProgramTest, RandomAndTimeBuiltIns) {
    const char* vertex = R"(
attribute vec4 a_position;
varying vec4 v;
void main() { v = GX_Random01 + GX_Time + GX_SinTime + GX_CosTime; gl_Position = a_position; }
)";
    const char* fragment = "varying vec4 v;\nvoid main() { gl_FragColor = v; }\n";
    GLProgram* program = GLProgram::createWithByteArrays(vertex, fragment);
    ASSERT_NE(program, nullptr);
    program->use();

    std::srand(99);
    float expected[4];
    // Repeats the expected formula, drawing x, y, z, w in that order; a raw value of 2^30 gives
    // 0.5. Seeding again below hands the program the same four numbers, so an extra draw or
    // another order would fail.
    for (float& r : expected) r = static_cast<float>(std::rand()) * 0x1p-31f;
    std::srand(99);
    program->setUniformsForBuiltins(Mat4::IDENTITY);
    float random[4] = {};
    glGetUniformfv(program->getProgram(), program->getBuiltInUniformLocation(GLProgram::UNIFORM_RANDOM01), random);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(random[i], expected[i]);
        EXPECT_GE(random[i], 0.0f);
        EXPECT_LT(random[i], 1.0f);
    }

    // Time is the number of drawn frames times the frame interval: draw a few frames so that it is
    // not 0 (where every formula would agree).
    Director* director = Director::getInstance();
    for (int i = 0; i < 3; ++i) director->drawScene();
    // The frame total is read back rather than taken as 3, because the director is a shared
    // instance and may have drawn frames before this test.
    const float t = static_cast<float>(director->getTotalFrames()) * director->getAnimationInterval();
    ASSERT_GT(t, 0.0f);
    // Drawing scenes may have made another program current, so this one is selected again before
    // its uniforms are set.
    program->use();
    program->setUniformsForBuiltins(Mat4::IDENTITY);
    struct Expected {
        int uniform;
        float values[4];
    };
    // Only the last component of the sine and cosine vectors is a sine or cosine; the first three
    // are plain fractions of t. For t = 0.05, time is (0.005, 0.05, 0.1, 0.2) and the sine vector
    // is (0.00625, 0.0125, 0.025, about 0.04998).
    const Expected expectations[] = {
        {GLProgram::UNIFORM_TIME, {t / 10, t, t * 2, t * 4}},
        {GLProgram::UNIFORM_SIN_TIME, {t / 8, t / 4, t / 2, std::sin(t)}},
        {GLProgram::UNIFORM_COS_TIME, {t / 8, t / 4, t / 2, std::cos(t)}},
    };
    for (const Expected& e : expectations) {
        float got[4] = {};
        glGetUniformfv(program->getProgram(), program->getBuiltInUniformLocation(e.uniform), got);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], e.values[i]) << "uniform " << e.uniform << " [" << i << "]";
    }
}

// Code may hold on to Uniform and VertexAttrib pointers across a reload, so the records must be
// refreshed in place, not replaced. The order is reset, initWithByteArrays, link, then
// updateUniforms, as locations exist only once the program is linked.
TEST_F(ShaderProgramTest, ReloadKeepsRecordAddresses) {
    const char* fragment = "uniform vec4 u_color;\nvoid main() { gl_FragColor = u_color; }\n";
    GLProgram* program = GLProgram::createWithByteArrays(kPlainVertex, fragment);
    ASSERT_NE(program, nullptr);
    Uniform* uniform = program->getUniform("u_color");
    VertexAttrib* attrib = program->getVertexAttrib("a_position");
    ASSERT_NE(uniform, nullptr);
    ASSERT_NE(attrib, nullptr);
    const unsigned oldName = program->getProgram();

    program->reset();
    EXPECT_EQ(program->getProgram(), 0u);
    // After reset the built-in locations read 0, not the -1 of an absent uniform, so they mean
    // nothing until they are looked up again.
    EXPECT_EQ(program->getBuiltInUniformLocation(GLProgram::UNIFORM_MVP_MATRIX), 0);
    ASSERT_TRUE(program->initWithByteArrays(kPlainVertex, fragment));
    ASSERT_TRUE(program->link());
    program->updateUniforms();

    EXPECT_NE(program->getProgram(), oldName);
    EXPECT_EQ(program->getUniform("u_color"), uniform);
    EXPECT_EQ(program->getVertexAttrib("a_position"), attrib);
    // The address stayed the same while the content was renewed: the old pointer now gives the
    // location in the new GL program.
    EXPECT_EQ(uniform->location, program->getUniformLocation("u_color"));

    // The value cache was emptied: the first value after the reload reaches GL.
    UniformCallCounter counter;
    program->use();
    // Zeros are what GL already holds after linking, yet they are sent, because the cache compares
    // only with values it has stored itself.
    program->setUniformLocationWith4f(uniform->location, 0, 0, 0, 0);
    EXPECT_EQ(counter.count(), 1u);
}

TEST_F(ShaderProgramTest, DescriptionNamesTheGLObjects) {
    GLProgram* program = GLProgram::createWithByteArrays(kPlainVertex, kPlainFragment);
    ASSERT_NE(program, nullptr);
    const std::string text = program->getDescription();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. What stands between the prefix and the program number is left unchecked.
    EXPECT_EQ(text.rfind("<GLProgram = ", 0), 0u) << text;
    // Both shader names read 0 because the program no longer holds its shader objects once it is
    // linked.
    EXPECT_NE(
        text.find("| Program = " + std::to_string(program->getProgram()) + ", VertexShader = 0, FragmentShader = 0>"),
        std::string::npos)
        << text;
}

} // namespace
} // namespace gx::test
