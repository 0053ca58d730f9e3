// Program states: one shared state per program, uniform values applied through the program's
// value cache (so unchanged values never reach GL again), bindings that survive a program reload.

#include <utility>
#include <vector>

#include "ShaderTestSupport.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLProgramStateCache.h"

namespace gx::test {
namespace {

// No uniform is declared here, so the uniforms counted for the tint program come from the fragment
// shader alone. Both attributes feed an output, which keeps them active after linking.
const char* const kVertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() { gl_Position = a_position; v_texCoord = a_texCoord; }
)";

// Each of the three uniforms contributes to the colour, so the linker has no reason to drop one
// and the state finds three. Tint and gain are multiplied: if either is zero, just the texture
// shows.
const char* const kTintFragment = R"(
uniform vec4 tintColor;
uniform float u_gain;
uniform sampler2D u_extra;
varying vec2 v_texCoord;
void main() { gl_FragColor = tintColor * u_gain + texture2D(u_extra, v_texCoord); }
)";

class GLProgramStateTest : public GLFixture {
protected:
    // Builds a separate program on every call, so two calls give two programs with a state each,
    // even though the sources are the same. Null means the build failed, which the tests assert
    // before using it.
    GLProgram* makeTintProgram() { return GLProgram::createWithByteArrays(kVertex, kTintFragment); }
};

TEST_F(GLProgramStateTest, OneSharedStatePerProgram) {
    GLProgram* program = makeTintProgram();
    ASSERT_NE(program, nullptr);
    GLProgramState* a = GLProgramState::getOrCreateWithGLProgram(program);
    GLProgramState* b = GLProgramState::getOrCreateWithGLProgram(program);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->getGLProgram(), program);
    // tintColor, u_gain and u_extra; the two attributes are a_position and a_texCoord. The flags
    // are zero because they mark attributes that were given a value, not those the program
    // declares.
    EXPECT_EQ(a->getUniformCount(), 3);
    EXPECT_EQ(a->getVertexAttribCount(), 2);
    EXPECT_EQ(a->getVertexAttribsFlags(), 0u);
    // Two requests left one entry. The exact count also needs the cache to be empty when the test
    // starts.
    EXPECT_EQ(GLProgramStateCache::getInstance()->size(), 1u);

    // A value set through one holder is what the other holder draws with.
    a->setUniformVec4("tintColor", Vec4(0.25f, 0.5f, 0.75f, 1));
    UniformValue* value = b->getUniformValue("tintColor");
    ASSERT_NE(value, nullptr);
    // data() is untyped, so the cast has to match the uniform: a vec4 is read as four floats.
    // Index 1 is the 0.5 of (0.25, 0.5, 0.75, 1), a value no other component has.
    const float* stored = static_cast<const float*>(value->data());
    EXPECT_FLOAT_EQ(stored[1], 0.5f);

    // The state keeps the program alive after the creator's reference is gone.
    EXPECT_GE(program->getReferenceCount(), 2u);
}

TEST_F(GLProgramStateTest, ByNameUsesTheProgramCache) {
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
    ASSERT_NE(state, nullptr);
    // The state must wrap the very object the program cache returns for that name, not a second
    // build of it.
    EXPECT_EQ(state->getGLProgram(), GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColor_noMVP"));
    EXPECT_EQ(state->getUniformCount(), 0);
    // An unknown name and a null program both give null rather than an empty state, so callers
    // have to check the result.
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("NoSuchProgram"), nullptr);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(nullptr), nullptr);
}

TEST_F(GLProgramStateTest, ApplySendsEachUniformOnceUntilItChanges) {
    GLProgram* program = makeTintProgram();
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    // The recorded GL calls are identified by location, not by name, so the locations are looked
    // up first.
    const int tint = program->getUniformLocation("tintColor");
    const int gain = program->getUniformLocation("u_gain");
    const int extra = program->getUniformLocation("u_extra");

    // Created after the program is built and its state fetched, so what is counted below comes
    // from apply.
    UniformCallCounter counter;
    // Never-set values go out as zeros, once.
    state->apply(Mat4::IDENTITY);
    ASSERT_EQ(counter.countAt(tint), 1u);
    // The record mixes the calls of all uniforms; the location picks out the tint call, whose four
    // zeros are the default of a vec4.
    for (const auto& call : g_uniformCalls) {
        if (call.location == tint) {
            EXPECT_EQ(call.values, (std::vector<float>{0, 0, 0, 0}));
        }
    }
    EXPECT_EQ(counter.countAt(gain), 1u);
    EXPECT_EQ(counter.countAt(extra), 1u); // sampler: unit 0

    counter.clear();
    // Nothing was set since the last apply, so both passes find the program's cached values equal
    // to the stored ones. The total is checked rather than single locations, so a resend at any
    // location would show.
    state->apply(Mat4::IDENTITY);
    state->apply(Mat4::IDENTITY);
    EXPECT_EQ(counter.count(), 0u);

    // Two values change before one apply, and the total of 2 shows that the untouched sampler is
    // not sent along with them.
    state->setUniformVec4("tintColor", Vec4(1, 0, 0, 1));
    state->setUniformFloat("u_gain", 0.5f);
    state->apply(Mat4::IDENTITY);
    EXPECT_EQ(counter.countAt(tint), 1u);
    EXPECT_EQ(counter.countAt(gain), 1u);
    EXPECT_EQ(counter.count(), 2u);

    // The counter proves that a call was made; reading the uniform back from GL proves that the
    // value arrived in this program.
    float sent[4] = {};
    glGetUniformfv(program->getProgram(), tint, sent);
    EXPECT_FLOAT_EQ(sent[0], 1.0f);
    EXPECT_FLOAT_EQ(sent[1], 0.0f);
}

TEST_F(GLProgramStateTest, UnknownAndBuiltInNamesChangeNothing) {
    GLProgram* program = makeTintProgram();
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    // A known value is stored first, so that a 7 written to the wrong entry by one of the calls
    // below would be noticed.
    state->setUniformFloat("u_gain", 2.0f);
    state->setUniformFloat("u_missing", 7.0f);
    state->setUniformFloat("GX_PMatrix", 7.0f);
    state->setUniformVec4("nothing", Vec4(1, 1, 1, 1));
    // Setting a name the state does not know must not create an entry for it: the lookup stays
    // null and the count stays at 3.
    EXPECT_EQ(state->getUniformValue("u_missing"), nullptr);
    EXPECT_EQ(state->getUniformValue("GX_PMatrix"), nullptr);
    EXPECT_EQ(*static_cast<const float*>(state->getUniformValue("u_gain")->data()), 2.0f);
    EXPECT_EQ(state->getUniformCount(), 3);
}

// Each kind of value reaches GL through the setter that fits the uniform's GL type: single
// values by the plain setters, float arrays (float, vec2, vec3, vec4 elements) through a pointer.
TEST_F(GLProgramStateTest, EveryUniformTypeIsSentWithItsOwnSetter) {
    // Every uniform goes into v, because a linker may remove one that does not affect the output;
    // its location would then be -1 and the read-back below would stop the test.
    const char* vertex = R"(
attribute vec4 a_position;
uniform int u_int;
uniform vec2 u_vec2;
uniform vec3 u_vec3;
uniform mat4 u_mat4;
uniform float u_floats[2];
uniform vec2 u_vec2s[2];
uniform vec3 u_vec3s[2];
uniform vec4 u_vec4s[2];
varying vec4 v;
void main() {
    v = vec4(float(u_int), u_vec2, 0.0) + vec4(u_vec3, 0.0) + u_mat4[1]
      + vec4(u_floats[0] + u_floats[1]) + vec4(u_vec2s[0], u_vec2s[1]) + vec4(u_vec3s[0] + u_vec3s[1], 0.0)
      + u_vec4s[0] + u_vec4s[1];
    gl_Position = a_position;
}
)";
    GLProgram* program =
        GLProgram::createWithByteArrays(vertex, "varying vec4 v;\nvoid main() { gl_FragColor = v; }\n");
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    ASSERT_NE(state, nullptr);

    // Small integers and binary fractions such as 1.5 are exact as floats, so the values read back
    // can be compared for equality without a tolerance.
    const float floats[2] = {1.5f, -2.5f};
    const float vec2s[4] = {1, 2, 3, 4};
    const float vec3s[6] = {1, 2, 3, 4, 5, 6};
    const float vec4s[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Mat4 matrix;
    // The elements run 0, 0.5, 1 up to 7.5, all different, so a transposed or shifted matrix
    // cannot pass.
    for (int i = 0; i < 16; ++i) matrix.m[i] = static_cast<float>(i) * 0.5f;

    state->setUniformInt("u_int", 7);
    state->setUniformVec2("u_vec2", Vec2(0.25f, 0.75f));
    state->setUniformVec3("u_vec3", Vec3(3, 4, 5));
    state->setUniformMat4("u_mat4", matrix);
    // The first entry spells out the pair type and the other braces convert to it. The arrays
    // behind the pointers live until the end of the test, past the apply that sends them.
    for (const auto& [name, pointer] : {std::pair<const char*, const float*>{"u_floats", floats},
                                        {"u_vec2s", vec2s},
                                        {"u_vec3s", vec3s},
                                        {"u_vec4s", vec4s}}) {
        UniformValue* value = state->getUniformValue(name);
        ASSERT_NE(value, nullptr) << name;
        // The count is in array elements, not floats: 2 makes u_floats take 2 floats, u_vec3s 6
        // and u_vec4s 8.
        value->setFloatv(2, pointer);
    }
    state->apply(Mat4::IDENTITY);

    // An int uniform is read back through the integer query; the float ones are handled by the
    // table below.
    GLint sentInt = 0;
    glGetUniformiv(program->getProgram(), program->getUniformLocation("u_int"), &sentInt);
    EXPECT_EQ(sentInt, 7);

    struct Expected {
        const char* location; // name of the element read back
        std::vector<float> values;
    };
    // GL returns one array element per query, so elements are named by index. With vec3s = 1 to 6,
    // u_vec3s[1] starts at the fourth float and reads 4, 5, 6; a wrong element size would shift
    // it.
    const Expected expectations[] = {
        {"u_vec2", {0.25f, 0.75f}},
        {"u_vec3", {3, 4, 5}},
        {"u_mat4", std::vector<float>(matrix.m, matrix.m + 16)},
        {"u_floats[0]", {1.5f}},
        {"u_floats[1]", {-2.5f}},
        {"u_vec2s[1]", {3, 4}},
        {"u_vec3s[1]", {4, 5, 6}},
        {"u_vec4s[0]", {1, 2, 3, 4}},
        {"u_vec4s[1]", {5, 6, 7, 8}},
    };
    for (const Expected& e : expectations) {
        const int location = program->getUniformLocation(e.location);
        ASSERT_GE(location, 0) << e.location;
        // Sixteen floats hold the largest value queried, the mat4. Just as many as the expected
        // value has are compared.
        float got[16] = {};
        glGetUniformfv(program->getProgram(), location, got);
        EXPECT_EQ(std::vector<float>(got, got + e.values.size()), e.values) << e.location;
    }
}

TEST_F(GLProgramStateTest, SamplerUniformBindsItsTextureOnItsUnit) {
    GLProgram* program = makeTintProgram();
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    const GLuint texture = makeTexture(0, 255, 0, 255);
    // The last argument is the texture unit. The uniform itself holds that unit number, while the
    // texture name is bound to the unit, so both halves are checked after apply.
    state->setUniformTexture("u_extra", texture, 2);
    state->apply(Mat4::IDENTITY);
    // Starts at -1, which is no valid unit, so a query that writes nothing cannot pass.
    GLint unit = -1;
    glGetUniformiv(program->getProgram(), program->getUniformLocation("u_extra"), &unit);
    EXPECT_EQ(unit, 2);
    EXPECT_EQ(GL::cachedState().boundTextures[2], texture);

    // Drawn: tint 0 plus the green texture from unit 2.
    const unsigned char white[4] = {255, 255, 255, 255};
    // Tint and gain were not set and went out as zeros, so their product adds nothing and the
    // pixel shows the sampled green.
    drawFullQuad(white);
    EXPECT_TRUE(near(gl.pixel(10, 10), RGBA{0, 255, 0, 255})) << str(gl.pixel(10, 10));
    glDeleteTextures(1, &texture);
}

TEST_F(GLProgramStateTest, CallbackUniformIsCalledWithItsRecord) {
    GLProgram* program = makeTintProgram();
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    int calls = 0;
    // The lambda holds references to locals of this test, so the state must not call it after the
    // test returns; setting a plain value further down removes it in time.
    state->setUniformCallback("u_gain", [&](GLProgram* p, Uniform* u) {
        ++calls;
        EXPECT_EQ(p, program);
        EXPECT_EQ(u->name, "u_gain");
        p->setUniformLocationWith1f(u->location, 3.0f);
    });
    state->apply(Mat4::IDENTITY);
    state->apply(Mat4::IDENTITY);
    // Unlike a stored value, a callback runs on every apply, even if it sends the same number
    // again: two applies, two calls.
    EXPECT_EQ(calls, 2);
    float gain = 0;
    glGetUniformfv(program->getProgram(), program->getUniformLocation("u_gain"), &gain);
    EXPECT_FLOAT_EQ(gain, 3.0f);
    // Replacing the callback by a value drops the callback.
    state->setUniformFloat("u_gain", 1.0f);
    state->apply(Mat4::IDENTITY);
    EXPECT_EQ(calls, 2);
}

TEST_F(GLProgramStateTest, AttributeValuesEnableTheirArrays) {
    GLProgram* program = makeTintProgram();
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    // Static, because the array is used by address: the last check finds this very pointer in GL.
    // Storage on the stack would leave the state and GL with a dangling pointer once the test
    // returns.
    static const float positions[] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1};
    // Four floats per vertex for three vertices; stride 0 tells GL that they are tightly packed,
    // 16 bytes apart.
    state->setVertexAttribPointer("a_position", 4, GL_FLOAT, false, 0, positions);
    // Bit 0 stands for a_position, the attribute at location 0 that is queried below. The enabled
    // arrays are masked with the same bit, so others do not disturb the check.
    EXPECT_EQ(state->getVertexAttribsFlags(), 1u);
    state->apply(Mat4::IDENTITY);
    EXPECT_EQ(GL::cachedState().enabledAttribs & 1u, 1u);
    void* pointer = nullptr;
    glGetVertexAttribPointerv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    EXPECT_EQ(pointer, positions);
}

// Removing the unused states keeps those a node holds and lets go of the
// rest, and of their programs with them.
TEST_F(GLProgramStateTest, RemovingUnusedStatesKeepsTheHeldOnes) {
    GLProgram* heldProgram = makeTintProgram();
    GLProgram* goneProgram = makeTintProgram();
    ASSERT_NE(heldProgram, nullptr);
    ASSERT_NE(goneProgram, nullptr);
    // Without this reference the program could be destroyed together with its state, and reading
    // its count afterwards would touch freed memory.
    goneProgram->retain(); // to watch it
    GLProgramState* held = GLProgramState::getOrCreateWithGLProgram(heldProgram);
    held->retain(); // a node draws with it
    (void)GLProgramState::getOrCreateWithGLProgram(goneProgram);
    GLProgramStateCache* cache = GLProgramStateCache::getInstance();
    ASSERT_EQ(cache->size(), 2u);
    // Taken after the state was made, so it includes the state's reference. Removal must lower it
    // by exactly one.
    const std::uint32_t holders = goneProgram->getReferenceCount();

    cache->removeUnusedGLProgramState();
    EXPECT_EQ(cache->size(), 1u);
    // Getting the same pointer back shows that the held state stayed in the cache and was not
    // recreated.
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(heldProgram), held);
    EXPECT_EQ(goneProgram->getReferenceCount(), holders - 1) << "the dropped state still holds its program";
    // Asked for again, the program gets a new state.
    EXPECT_NE(GLProgramState::getOrCreateWithGLProgram(goneProgram), nullptr);
    EXPECT_EQ(cache->size(), 2u);
    held->release();
    // Emptied while the test still holds goneProgram, so that the new state gives up its reference
    // before the last one is released.
    GLProgramStateCache::getInstance()->removeAllGLProgramState();
    goneProgram->release();
}

TEST_F(GLProgramStateTest, DestroyedCacheHandsOutNewStates) {
    GLProgram* program = makeTintProgram();
    ASSERT_NE(program, nullptr);
    program->retain();
    GLProgramState* first = GLProgramState::getOrCreateWithGLProgram(program);
    // Also keeps the address of the first state in use. A freed state's memory could be handed to
    // the second one, and comparing the pointers would then prove nothing.
    first->retain(); // a holder keeps it alive
    GLProgramStateCache::destroyInstance();
    GLProgramState* second = GLProgramState::getOrCreateWithGLProgram(program);
    EXPECT_NE(second, first);
    // The destroyed cache has given up its reference, so the one taken by this test is all that is
    // left.
    EXPECT_EQ(first->getReferenceCount(), 1u);
    first->release();
    program->release();
}

TEST_F(GLProgramStateTest, ReloadedProgramGetsStoredValuesAtItsNewLocations) {
    GLProgram* program = makeTintProgram();
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    state->setUniformVec4("tintColor", Vec4(0.5f, 0.25f, 1, 1));
    // Sends the tint at its old location first, so the program's value cache is filled before the
    // reload.
    state->apply(Mat4::IDENTITY);

    // Rebuilt with a source declaring more uniforms first, so the locations move.
    const char* reordered = R"(
uniform vec4 u_pad0;
uniform vec4 u_pad1;
uniform vec4 tintColor;
uniform float u_gain;
uniform sampler2D u_extra;
varying vec2 v_texCoord;
void main() { gl_FragColor = u_pad0 + u_pad1 + tintColor * u_gain + texture2D(u_extra, v_texCoord); }
)";
    // The same GLProgram object is rebuilt in place, so the state's pointer to it stays valid. The
    // order is reset, compile, link, then updateUniforms, and the new location is looked up after
    // that.
    program->reset();
    ASSERT_TRUE(program->initWithByteArrays(kVertex, reordered));
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    const int newLocation = program->getUniformLocation("tintColor");

    UniformCallCounter counter;
    state->apply(Mat4::IDENTITY);
    // No setter was called since the reload, so this call can only come from the value the state
    // had stored.
    ASSERT_EQ(counter.countAt(newLocation), 1u);
    float sent[4] = {};
    glGetUniformfv(program->getProgram(), newLocation, sent);
    EXPECT_FLOAT_EQ(sent[0], 0.5f);
    EXPECT_FLOAT_EQ(sent[1], 0.25f);
}

TEST_F(GLProgramStateTest, NodeBindingIsStoredAndResolversAreAsked) {
    // Takes part merely by existing: no call registers it, and its destruction withdraws it.
    // Returning true ends the search, so resolvers after it are not asked.
    struct Resolver : GLProgramState::AutoBindingResolver {
        int asked = 0;
        bool resolveAutoBinding(GLProgramState*, Node*, const std::string& uniform,
                                const std::string& binding) override {
            ++asked;
            return uniform == "u_gain" && binding == "NODE_GAIN";
        }
    };
    GLProgram* program = makeTintProgram();
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    Node* fakeNode = reinterpret_cast<Node*>(0x10); // only stored, never used
    state->setNodeBinding(fakeNode);
    EXPECT_EQ(state->getNodeBinding(), fakeNode);
    {
        Resolver first, second;
        // The node is bound already, and the resolver is asked during this call, not at the next
        // apply. It answers for this uniform and binding, so the second one is not reached.
        state->setParameterAutoBinding("u_gain", "NODE_GAIN");
        EXPECT_EQ(first.asked, 1);
        EXPECT_EQ(second.asked, 0); // the first one answered
    }
    state->setNodeBinding(nullptr); // resolvers are gone: nothing to ask
    EXPECT_EQ(state->getNodeBinding(), nullptr);
}

} // namespace
} // namespace gx::test
