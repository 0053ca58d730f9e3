/*
 * Takes the Configuration singleton through its states: freshly created, filled by
 * gatherGPUInfo(), and destroyed and created again. A fresh instance answers from fixed entries
 * and zero limits; gathering needs a current GL context, so those tests build a GLTestContext
 * first and stop if it is not ok. The gathered figures are compared with what GL itself reports,
 * both through the getters and through the string-keyed values. Because the instance is shared by
 * the whole process, the fixture destroys it around each test.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/renderer/Configuration.h"
#include "support/GLTestContext.h"

using gx::Configuration;
using gx::Value;

namespace {
class ConfigurationTest : public ::testing::Test {
protected:
    // Destroying before as well as after means a test starts fresh even if other code in the
    // process had already created the instance.
    void SetUp() override { Configuration::destroyInstance(); }
    void TearDown() override { Configuration::destroyInstance(); }
};

TEST_F(ConfigurationTest, FreshInstanceKnowsNoCapabilitiesButHasFixedEntries) {
    Configuration* config = Configuration::getInstance();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(Configuration::getInstance(), config);
    EXPECT_EQ(config->getMaxTextureSize(), 0);
    EXPECT_EQ(config->getMaxTextureUnits(), 0);
    EXPECT_FALSE(config->supportsNPOT());
    EXPECT_FALSE(config->supportsShareableVAO());
    EXPECT_FALSE(config->supportsBGRA8888());
    // The extension string is still empty here, so even a prefix shared by many extensions is not
    // found.
    EXPECT_FALSE(config->checkForGLExtension("GL_OES"));
    EXPECT_FALSE(config->checkForGLExtension(""));
    EXPECT_EQ(config->getMaxSupportDirLightInShader(), 1);
    EXPECT_EQ(config->getMaxSupportPointLightInShader(), 1);
    EXPECT_EQ(config->getMaxSupportSpotLightInShader(), 1);

    EXPECT_EQ(config->getValue("gx.version").asString(), "gx-1.0.0");
    // The fallback is the opposite of the expected answer: if the key were missing, getValue()
    // would return true and the check would fail.
    EXPECT_FALSE(config->getValue("gx.compiled_with_profiler", Value(true)).asBool());
    EXPECT_TRUE(config->getValue("gx.compiled_with_gl_state_cache").asBool());
    EXPECT_EQ(config->getValue("gx.build_type").asString(), "RELEASE");
    // No entry exists for this key, so the fallback of 60 comes back; without a fallback, as in
    // the next check, the result is a null Value.
    EXPECT_EQ(config->getValue("gx.fps", Value(60)).asInt(), 60);
    EXPECT_TRUE(config->getValue("no.such.key").isNull());
    ASSERT_NE(config->getLoadedEvent(), nullptr);
}

TEST_F(ConfigurationTest, GathersMesaCapabilitiesWithoutLeavingAGLError) {
    gx::test::GLTestContext gl(4, 4);
    ASSERT_TRUE(gl.ok());
    // GL may hold several error flags and glGetError() clears one per call, so the loop empties
    // them; otherwise an older error could be blamed on gatherGPUInfo().
    while (glGetError() != GL_NO_ERROR) {}
    Configuration* config = Configuration::getInstance();
    config->gatherGPUInfo();
    // Querying the sample limit on plain ES 2.0 must not leave GL_INVALID_ENUM for the next
    // error check to find.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    GLint maxTexture = 0, units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    EXPECT_EQ(config->getMaxTextureSize(), maxTexture);
    EXPECT_GE(config->getMaxTextureSize(), 2048);
    EXPECT_EQ(config->getMaxTextureUnits(), units);
    EXPECT_GE(config->getMaxSamplesAllowed(), 0);
    // The same limits are stored twice, as members behind the getters and as named values, and the
    // two must agree.
    EXPECT_EQ(config->getValue("gl.max_texture_size").asInt(), maxTexture);
    EXPECT_EQ(config->getValue("gl.max_texture_units").asInt(), units);
    EXPECT_EQ(config->getValue("gl.max_samples_allowed").asInt(), config->getMaxSamplesAllowed());

    EXPECT_EQ(config->getValue("gl.renderer").asString(), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    EXPECT_EQ(config->getValue("gl.vendor").asString(), reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    EXPECT_EQ(config->getValue("gl.version").asString(), reinterpret_cast<const char*>(glGetString(GL_VERSION)));

    // Mesa advertises these (see the platform notes).
    EXPECT_TRUE(config->supportsNPOT());
    EXPECT_TRUE(config->supportsShareableVAO());
    EXPECT_TRUE(config->supportsDiscardFramebuffer());
    EXPECT_TRUE(config->hasETC1Extension());
    EXPECT_TRUE(config->hasS3TCExtension());
    EXPECT_TRUE(config->getValue("gl.supports_ETC1").asBool());
    EXPECT_TRUE(config->getValue("gl.supports_vertex_array_object").asBool());
    // ... yet this platform never claims ETC or S3TC support.
    EXPECT_FALSE(config->supportsETC());
    EXPECT_FALSE(config->supportsS3TC());
    // Absent on Mesa: PVRTC, ATC, and the IMG name of BGRA8888 that the engine asks for.
    EXPECT_FALSE(config->supportsPVRTC());
    EXPECT_FALSE(config->supportsATITC());
    EXPECT_FALSE(config->supportsBGRA8888());
    // With true as the fallback, a false result proves that the key was stored and not merely
    // absent.
    EXPECT_FALSE(config->getValue("gl.supports_PVRTC", Value(true)).asBool());

    // Substring match over the whole extension string.
    EXPECT_TRUE(config->checkForGLExtension("GL_OES_vertex"));
    // This fragment has no GL_OES_ prefix, so it is found only if the match may start in the
    // middle of a name.
    EXPECT_TRUE(config->checkForGLExtension("packed_depth_stencil"));
    EXPECT_FALSE(config->checkForGLExtension("GL_IMG_texture_compression_pvrtc"));

    std::string info = config->getInfo();
    EXPECT_NE(info.find("gl.renderer"), std::string::npos);
    EXPECT_NE(info.find("gx.version"), std::string::npos);
}

TEST_F(ConfigurationTest, DestroyGivesAFreshInstanceUntilGatheredAgain) {
    gx::test::GLTestContext gl(4, 4);
    ASSERT_TRUE(gl.ok());
    Configuration::getInstance()->gatherGPUInfo();
    // Set to 30 so that the fallback of 60 read after the restart proves the entry went away with
    // the old instance.
    Configuration::getInstance()->setValue("gx.fps", Value(30));
    ASSERT_TRUE(Configuration::getInstance()->supportsNPOT());

    Configuration::destroyInstance();
    // Pointers obtained before destroyInstance() must not be used afterwards, so the instance is
    // fetched again.
    Configuration* fresh = Configuration::getInstance();
    EXPECT_FALSE(fresh->supportsNPOT());
    EXPECT_EQ(fresh->getMaxTextureSize(), 0);
    EXPECT_EQ(fresh->getValue("gx.fps", Value(60)).asInt(), 60);
    EXPECT_FALSE(fresh->checkForGLExtension("GL_OES_vertex"));
}

} // namespace
