// Sprite frames and image files that are not there go to the resource report
// once each; lookups that only ask about loaded textures stay quiet.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "SpriteTestSupport.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/ResourceReportCapture.h"

namespace gx::test {
namespace {

// Loads the frames of a colour sheet into the shared frame cache before a test and throws that
// cache away afterwards, so frames a test adds or removes do not carry over.
class FrameMissReportTest : public gx::test::DirectorTest {
protected:
    void SetUp() override {
        gx::test::DirectorTest::SetUp();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(gx::test::writeColorSheet(dir.path()));
        // Shows the sheet really loaded; without it a null frame in a test could come from a
        // failed load instead of a missing name.
        ASSERT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("red.png"), nullptr);
    }
    void TearDown() override {
        SpriteFrameCache::destroyInstance();
        // Drained after the frame cache is gone and before the textures are removed, so
        // autoreleased sprites and frames let go of their textures first.
        drainPool();
        director->getTextureCache()->removeAllTextures();
        gx::test::DirectorTest::TearDown();
    }

    gx::test::TempDir dir;
};

TEST_F(FrameMissReportTest, MissingFramesAreReportedOnceByName) {
    ResourceReportCapture capture;
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    EXPECT_NE(frames->getSpriteFrameByName("red.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("absent.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("absent.png"), nullptr);
    // The sprite factories ask the same cache: null, and no second line.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("absent.png"), nullptr);
    // A sprite asked to show a missing frame keeps the one it has.
    Sprite* sprite = Sprite::createWithSpriteFrameName("green.png");
    ASSERT_NE(sprite, nullptr);
    SpriteFrame* before = sprite->getSpriteFrame();
    sprite->setSpriteFrame("ball/9.png");
    EXPECT_EQ(sprite->getSpriteFrame(), before);
    // The absent name was asked for three times and gives one line; red.png and green.png were
    // found and give none. The order is that of the first misses.
    const std::vector<std::string> expected = {"frame \"absent.png\"", "frame \"ball/9.png\""};
    EXPECT_EQ(capture.lines(), expected);
}

TEST_F(FrameMissReportTest, RemovedFramesAreMissingAgain) {
    ResourceReportCapture capture;
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("blue.png");
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("blue.png"), nullptr);
    // The single line comes from the lookup; the removal itself reports nothing.
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"frame \"blue.png\""});
}

TEST_F(FrameMissReportTest, MissingImageFilesAreReportedButKeyQuestionsAreNot) {
    ResourceReportCapture capture;
    TextureCache* cache = director->getTextureCache();
    EXPECT_EQ(cache->getTextureForKey("never-loaded.png"), nullptr);
    cache->removeTextureForKey("never-loaded.png");
    EXPECT_EQ(Sprite::create("absent-image.png"), nullptr);
    EXPECT_EQ(cache->addImage("absent-image.png"), nullptr);
    EXPECT_NE(Sprite::create(dir.path() + "/colors.png"), nullptr);
    // The sprite factory and addImage both failed on the same file, yet it is listed once. The two
    // key calls and the image that exists add no line.
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"file \"absent-image.png\""});
}

} // namespace
} // namespace gx::test
