// Loading particle property lists: every key, the two emitter modes, texture
// lookup by file name and embedded image data, and the failures.

#include "engine/base/Assert.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParticleTestSupport.h"
#include "SceneTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/base/Value.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "support/ResourceReportCapture.h"

using namespace gx;
using namespace gx::test;

namespace {

class ParticleLoadTest : public gx::test::DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        dir = makeTempDir();
        ASSERT_FALSE(dir.empty());
        savedSearchPaths = FileUtils::getInstance()->getSearchPaths();
    }
    void TearDown() override {
        FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
        FileUtils::getInstance()->purgeCachedEntries();
        removeTree(dir);
        DirectorTest::TearDown();
    }

    // Writes the map as a property list under the temp folder; returns its path.
    std::string writePlist(const std::string& relative, const ValueMap& map) {
        const std::string path = dir + relative;
        writeFile(path, {}); // makes the folders
        EXPECT_TRUE(FileUtils::getInstance()->writeValueMapToFile(map, path));
        return path;
    }

    std::string textureKey(ParticleSystem* system) {
        if (!system || !system->getTexture()) return "";
        return director->getTextureCache()->getTextureFilePath(system->getTexture());
    }

    std::string dir;
    std::vector<std::string> savedSearchPaths;
};

ValueMap gravityPlist() {
    ValueMap m;
    m["maxParticles"] = 50;
    m["angle"] = 90.0f;
    m["angleVariance"] = 10.0f;
    m["duration"] = 2.5f;
    m["blendFuncSource"] = 770;
    m["blendFuncDestination"] = 1;
    m["startColorRed"] = 0.1f;
    m["startColorGreen"] = 0.2f;
    m["startColorBlue"] = 0.3f;
    m["startColorAlpha"] = 0.4f;
    m["startColorVarianceRed"] = 0.01f;
    m["startColorVarianceGreen"] = 0.02f;
    m["startColorVarianceBlue"] = 0.03f;
    m["startColorVarianceAlpha"] = 0.04f;
    m["finishColorRed"] = 0.5f;
    m["finishColorGreen"] = 0.6f;
    m["finishColorBlue"] = 0.7f;
    m["finishColorAlpha"] = 0.8f;
    m["finishColorVarianceRed"] = 0.05f;
    m["finishColorVarianceGreen"] = 0.06f;
    m["finishColorVarianceBlue"] = 0.07f;
    m["finishColorVarianceAlpha"] = 0.08f;
    m["startParticleSize"] = 32.0f;
    m["startParticleSizeVariance"] = 4.0f;
    m["finishParticleSize"] = 8.0f;
    m["finishParticleSizeVariance"] = 2.0f;
    m["sourcePositionx"] = 160.0f;
    m["sourcePositiony"] = 240.0f;
    m["sourcePositionVariancex"] = 7.0f;
    m["sourcePositionVariancey"] = 9.0f;
    m["rotationStart"] = 15.0f;
    m["rotationStartVariance"] = 5.0f;
    m["rotationEnd"] = 180.0f;
    m["rotationEndVariance"] = 20.0f;
    m["emitterType"] = 0;
    m["gravityx"] = 1.5f;
    m["gravityy"] = -98.0f;
    m["speed"] = 60.0f;
    m["speedVariance"] = 6.0f;
    m["radialAcceleration"] = 3.0f;
    m["radialAccelVariance"] = 0.5f;
    m["tangentialAcceleration"] = -4.0f;
    m["tangentialAccelVariance"] = 0.25f;
    m["rotationIsDir"] = true;
    m["particleLifespan"] = 2.0f;
    m["particleLifespanVariance"] = 0.5f;
    m["yCoordFlipped"] = -1;
    return m;
}

TEST_F(ParticleLoadTest, GravityListSetsEveryParameter) {
    auto* s = ParticleSystemQuad::create(writePlist("fx/gravity.plist", gravityPlist()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTotalParticles(), 50);
    EXPECT_EQ(s->getAllocatedParticles(), 50);
    EXPECT_FLOAT_EQ(s->getEmissionRate(), 25.0f); // 50 particles / 2 s of life
    EXPECT_FLOAT_EQ(s->getAngle(), 90.0f);
    EXPECT_FLOAT_EQ(s->getAngleVar(), 10.0f);
    EXPECT_FLOAT_EQ(s->getDuration(), 2.5f);
    EXPECT_EQ(s->getBlendFunc(), (BlendFunc{0x302, 1}));
    EXPECT_TRUE(s->isBlendAdditive());
    EXPECT_EQ(s->getStartColor(), Color4F(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(s->getStartColorVar(), Color4F(0.01f, 0.02f, 0.03f, 0.04f));
    EXPECT_EQ(s->getEndColor(), Color4F(0.5f, 0.6f, 0.7f, 0.8f));
    EXPECT_EQ(s->getEndColorVar(), Color4F(0.05f, 0.06f, 0.07f, 0.08f));
    EXPECT_FLOAT_EQ(s->getStartSize(), 32.0f);
    EXPECT_FLOAT_EQ(s->getStartSizeVar(), 4.0f);
    EXPECT_FLOAT_EQ(s->getEndSize(), 8.0f);
    EXPECT_FLOAT_EQ(s->getEndSizeVar(), 2.0f);
    // The source position places the node; particles spawn around its origin.
    EXPECT_EQ(s->getPosition(), Vec2(160, 240));
    EXPECT_EQ(s->getSourcePosition(), Vec2(0, 0));
    EXPECT_EQ(s->getPosVar(), Vec2(7, 9));
    EXPECT_FLOAT_EQ(s->getStartSpin(), 15.0f);
    EXPECT_FLOAT_EQ(s->getStartSpinVar(), 5.0f);
    EXPECT_FLOAT_EQ(s->getEndSpin(), 180.0f);
    EXPECT_FLOAT_EQ(s->getEndSpinVar(), 20.0f);
    EXPECT_EQ(s->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(s->getGravity(), Vec2(1.5f, -98.0f));
    EXPECT_FLOAT_EQ(s->getSpeed(), 60.0f);
    EXPECT_FLOAT_EQ(s->getSpeedVar(), 6.0f);
    EXPECT_FLOAT_EQ(s->getRadialAccel(), 3.0f);
    EXPECT_FLOAT_EQ(s->getRadialAccelVar(), 0.5f);
    EXPECT_FLOAT_EQ(s->getTangentialAccel(), -4.0f);
    EXPECT_FLOAT_EQ(s->getTangentialAccelVar(), 0.25f);
    EXPECT_TRUE(s->getRotationIsDir());
    EXPECT_FLOAT_EQ(s->getLife(), 2.0f);
    EXPECT_FLOAT_EQ(s->getLifeVar(), 0.5f);
    EXPECT_EQ(s->getYCoordFlipped(), -1);
    EXPECT_EQ(s->getPositionType(), ParticleSystem::PositionType::FREE);
    EXPECT_TRUE(s->isActive());
    EXPECT_FALSE(s->isAutoRemoveOnFinish());
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(s->getPlistFile(), dir + "fx/gravity.plist");
}

// The newer editor (which writes "configName") stores the source blend factor
// as a real and three radius-mode numbers as whole numbers.
struct RadiusCase {
    const char* name;
    const char* configName;
    float expectedStartRadius;
    float expectedEndRadius;
    float expectedRotatePerSecond;
};

class ParticleRadiusLoadTest : public ParticleLoadTest, public ::testing::WithParamInterface<RadiusCase> {};

TEST_P(ParticleRadiusLoadTest, RadiusKeysReadAsNumbersOfTheEditorsKind) {
    const RadiusCase& c = GetParam();
    ValueMap m;
    m["maxParticles"] = 10;
    m["configName"] = c.configName;
    m["blendFuncSource"] = 770.0f;
    m["blendFuncDestination"] = 771;
    m["emitterType"] = 1;
    m["maxRadius"] = 100.75f;
    m["maxRadiusVariance"] = 5.5f;
    m["minRadius"] = 10.5f;
    m["rotatePerSecond"] = 45.5f;
    m["rotatePerSecondVariance"] = 2.5f;
    m["particleLifespan"] = 1.0f;
    auto* s = ParticleSystemQuad::create(writePlist("radius.plist", m));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getConfigName(), c.configName);
    EXPECT_EQ(s->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    EXPECT_EQ(s->getBlendFunc(), (BlendFunc{0x302, 0x303}));
    EXPECT_FLOAT_EQ(s->getStartRadius(), c.expectedStartRadius);
    EXPECT_FLOAT_EQ(s->getStartRadiusVar(), 5.5f);
    EXPECT_FLOAT_EQ(s->getEndRadius(), c.expectedEndRadius);
    EXPECT_FLOAT_EQ(s->getEndRadiusVar(), 0.0f); // "minRadiusVariance" absent
    EXPECT_FLOAT_EQ(s->getRotatePerSecond(), c.expectedRotatePerSecond);
    EXPECT_FLOAT_EQ(s->getRotatePerSecondVar(), 2.5f);
    EXPECT_EQ(s->getYCoordFlipped(), 1); // "yCoordFlipped" absent
}

INSTANTIATE_TEST_SUITE_P(Editors, ParticleRadiusLoadTest,
                         ::testing::Values(RadiusCase{"Older", "", 100.75f, 10.5f, 45.5f},
                                           RadiusCase{"Newer", "fire", 100.0f, 10.0f, 45.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleLoadTest, UnknownEmitterTypeFailsTheFactory) {
    ValueMap m = gravityPlist();
    m["emitterType"] = 2;
    EXPECT_EQ(ParticleSystemQuad::create(writePlist("bad.plist", m)), nullptr);
}

TEST_F(ParticleLoadTest, NegativePoolSizeFailsTheFactory) {
    ValueMap m = gravityPlist();
    m["maxParticles"] = -5;
    EXPECT_EQ(ParticleSystemQuad::create(writePlist("negative.plist", m)), nullptr);
}

// A list that is not there (or holds nothing) is no emitter: the factory
// answers null, so no empty system is added as if it had loaded.
TEST_F(ParticleLoadTest, MissingOrEmptyListFailsTheFactoryAndIsReported) {
    gx::test::ResourceReportCapture capture;
    writePlist("empty.plist", ValueMap());
    for (const std::string& plist :
         {std::string("nothing-here.plist"), dir + "nothing-here.plist", dir + "empty.plist"}) {
        SCOPED_TRACE(plist);
        EXPECT_EQ(ParticleSystemQuad::create(plist), nullptr);
    }
    // The list that exists but holds nothing is refused without a miss.
    const std::vector<std::string> expected = {"file \"nothing-here.plist\"", "file \"" + dir + "nothing-here.plist\""};
    EXPECT_EQ(capture.lines(), expected);

    // Adding a failed create is a programming error: it is asserted, and
    // with a handler that returns it adds nothing wherever it is added.
    static int asserts = 0;
    asserts = 0;
    const AssertHandler previous = setAssertHandler([](const char*, const char*, const char*, int) { ++asserts; });
    Node* parent = Node::create();
    parent->addChild(ParticleSystemQuad::create("nothing-here.plist"));
    parent->addChild(ParticleSystemQuad::create("nothing-here.plist"), 3);
    parent->addChild(ParticleSystemQuad::create("nothing-here.plist"), 3, 7);
    parent->addChild(ParticleSystemQuad::create("nothing-here.plist"), 3, "fx");
    setAssertHandler(previous);
    EXPECT_EQ(parent->getChildrenCount(), 0);
    EXPECT_EQ(asserts, 4);
}

// Where "textureFileName" is looked for, relative to the property list's name.
struct TextureNameCase {
    const char* name;
    const char* plist; // relative to the temp folder, or a bare name found by search path
    const char* textureFileName;
    const char* expected; // the texture's file, relative to the temp folder
};

class ParticleTextureNameTest : public ParticleLoadTest, public ::testing::WithParamInterface<TextureNameCase> {};

TEST_P(ParticleTextureNameTest, TextureFileIsResolvedAgainstThePlistFolder) {
    const TextureNameCase& c = GetParam();
    ASSERT_NE(director->getTextureCache(), nullptr);
    ASSERT_TRUE(writeFile(dir + "effects/spark.png", solidPng(2, 2, 255, 0, 0, 255)));
    ASSERT_TRUE(writeFile(dir + "images/spark.png", solidPng(2, 2, 0, 255, 0, 255)));
    ValueMap m = gravityPlist();
    // A leading "$" stands for the temp folder (absolute names).
    std::string textureFileName = c.textureFileName;
    if (!textureFileName.empty() && textureFileName[0] == '$') textureFileName = dir + textureFileName.substr(1);
    m["textureFileName"] = textureFileName;
    std::string plistPath = c.plist;
    if (plistPath.find('/') != std::string::npos) {
        writePlist(plistPath, m);
        plistPath = dir + plistPath;
    } else {
        writePlist("effects/" + plistPath, m);
        FileUtils::getInstance()->setSearchPaths({dir + "effects/", dir + "images/"});
    }
    auto* s = ParticleSystemQuad::create(plistPath);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(textureKey(s), dir + c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ParticleTextureNameTest,
    ::testing::Values(
        // A folder in the texture name is replaced by the property list's folder.
        TextureNameCase{"SubfolderBecomesPlistFolder", "effects/fire.plist", "sub/spark.png", "effects/spark.png"},
        TextureNameCase{"AbsoluteElsewhereBecomesPlistFolder", "effects/fire.plist", "$other/spark.png",
                        "effects/spark.png"},
        // A bare name is looked for beside the property list.
        TextureNameCase{"BareNameBesideThePlist", "effects/fire.plist", "spark.png", "effects/spark.png"},
        // A property list named without a folder leaves the name to the search paths:
        // the plist's own folder comes first.
        TextureNameCase{"PlistWithoutFolder", "fire.plist", "spark.png", "effects/spark.png"},
        // The same folder as the property list is used as written.
        TextureNameCase{"SameFolderAsWritten", "images/fire.plist", "$images/spark.png", "images/spark.png"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleLoadTest, MissingTextureFileWithoutImageDataLeavesNoTexture) {
    ValueMap m = gravityPlist();
    m["textureFileName"] = "absent.png";
    gx::test::ResourceReportCapture capture;
    auto* s = ParticleSystemQuad::create(writePlist("fx/fire.plist", m));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), nullptr);
    // Without embedded data to stand in, the texture is a missing file.
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"file \"" + dir + "fx/absent.png\""});
}

struct EmbeddedCase {
    const char* name;
    bool gzip;
    bool withMissingFile; // a texture file name that cannot be loaded comes first
};

class ParticleEmbeddedImageTest : public ParticleLoadTest, public ::testing::WithParamInterface<EmbeddedCase> {};

TEST_P(ParticleEmbeddedImageTest, EmbeddedImageBecomesTheTexture) {
    const EmbeddedCase& c = GetParam();
    ASSERT_NE(director->getTextureCache(), nullptr);
    const Bytes png = solidPng(4, 2, 0, 0, 255, 128);
    ValueMap m = gravityPlist();
    m["blendFuncSource"] = 1;
    m["blendFuncDestination"] = 0x303;
    m["textureImageData"] = base64(c.gzip ? gzipWrap(png) : zlibWrap(png));
    if (c.withMissingFile) m["textureFileName"] = "absent.png";
    const std::string path = writePlist("fx/embedded.plist", m);
    gx::test::ResourceReportCapture capture;
    auto* s = ParticleSystemQuad::create(path);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getTexture(), nullptr);
    // The embedded image stands in for a texture file that is not there.
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 4);
    EXPECT_EQ(s->getTexture()->getPixelsHigh(), 2);
    // Cached under the property list's full path followed by the texture name.
    EXPECT_EQ(textureKey(s), path + (c.withMissingFile ? dir + "fx/absent.png" : std::string()));
    // A premultiplied texture keeps (ONE, ONE_MINUS_SRC_ALPHA) and has the
    // colours premultiplied into the quads.
    ASSERT_TRUE(s->getTexture()->hasPremultipliedAlpha());
    EXPECT_EQ(s->getBlendFunc(), (BlendFunc{1, 0x303}));
    EXPECT_TRUE(s->isOpacityModifyRGB());
}

INSTANTIATE_TEST_SUITE_P(Streams, ParticleEmbeddedImageTest,
                         ::testing::Values(EmbeddedCase{"Gzip", true, false}, EmbeddedCase{"Zlib", false, false},
                                           EmbeddedCase{"AfterMissingFile", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleLoadTest, BadEmbeddedImageDataFailsTheFactory) {
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"not Base64", "@@@@"},
        {"not compressed", base64(solidPng(2, 2, 1, 2, 3, 255))},
        {"not an image", base64(gzipWrap(Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ValueMap m = gravityPlist();
        m["textureImageData"] = c.data;
        EXPECT_EQ(ParticleSystemQuad::create(writePlist("fx/broken.plist", m)), nullptr);
    }
}

TEST_F(ParticleLoadTest, OpaqueTextureWithPremultipliedDefaultKeepsBlendAndSwitchesOpacityModifyOn) {
    ASSERT_NE(director->getTextureCache(), nullptr);
    ASSERT_TRUE(writeFile(dir + "fx/solid.png", solidPng(2, 2, 10, 20, 30, 255)));
    ValueMap m = gravityPlist();
    m["blendFuncSource"] = 1;
    m["blendFuncDestination"] = 0x303;
    m["textureFileName"] = "solid.png";
    auto* s = ParticleSystemQuad::create(writePlist("fx/solid.plist", m));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getTexture(), nullptr);
    // Additive switched off again picks the pair that suits the texture.
    s->setBlendAdditive(true);
    EXPECT_EQ(s->getBlendFunc(), (BlendFunc{0x302, 1}));
    s->setBlendAdditive(false);
    EXPECT_EQ(s->getBlendFunc(),
              s->getTexture()->hasPremultipliedAlpha() ? (BlendFunc{1, 0x303}) : (BlendFunc{0x302, 0x303}));
}

} // namespace
