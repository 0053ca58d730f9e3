// Sprite frames and the sprite-sheet reader: every property-list format,
// rotation, trimming, aliases, the texture-file rule, loading and unloading,
// and how often a sheet's files are read.

#include <gtest/gtest.h>

#include <ostream>

#include "SceneTestSupport.h"
#include "SpriteTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/NinePatchImageParser.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

using namespace gx;
using namespace gx::test;

namespace {

// Writes small PNG textures and property lists into a temporary directory, loads them through the
// sprite frame cache and compares the frames that come back with hand-computed geometry. A typical
// test calls writeTexture, then writeSheet, then addSpriteFramesWithFile, and finally asks for
// frames by name. The sheet finds its image by itself, so both files must be on disk before the
// load. The derived fixtures add parameter tables or count file reads on top of the same helpers.
// The frame cache is a singleton that outlives a test, so TearDown destroys it, or names such as
// "a.png" would still be taken in the next test.
class SheetTest : public gx::test::DirectorTest {
protected:
    void SetUp() override {
        gx::test::DirectorTest::SetUp();
        cache = textureCache();
        // A fatal failure in SetUp makes gtest skip the test body, so no test body runs with a
        // null cache.
        ASSERT_NE(cache, nullptr);
        frames = SpriteFrameCache::getInstance();
    }
    void TearDown() override {
        // The frame cache goes first and gives up its frames, then the drained pool lets go of
        // autoreleased objects, and only after that are the textures dropped.
        SpriteFrameCache::destroyInstance();
        drainPool();
        cache->removeAllTextures();
        // Search paths and content scale belong to shared objects and are changed by single tests,
        // so they are put back here for all of them, before the base fixture ends.
        FileUtils::getInstance()->setSearchPaths({});
        // SheetTextureRuleTest asks for the same relative name "sheets/units.plist" in each of its
        // cases, each time under that case's own directory, so no remembered lookup may carry
        // over.
        FileUtils::getInstance()->purgeCachedEntries();
        director->setContentScaleFactor(1.f);
        gx::test::DirectorTest::TearDown();
    }

    // A 64×32 texture, opaque grey, written as PNG at the given name.
    std::string writeTexture(const std::string& name, int w = 64, int h = 32) {
        test::RGBAImage image(w, h);
        image.fill(0, 0, w, h, 128, 128, 128, 255);
        const std::string path = dir.file(name);
        // EXPECT and not ASSERT, because gtest's fatal assertions can only be used in functions
        // that return void. A failed write is reported here and the path is returned all the same.
        EXPECT_TRUE(test::writePng(path, image));
        return path;
    }
    // Writes a property list holding the given name and dictionary pairs and returns its full
    // path. With an empty textureFileName the loader goes by the sheet's own name, so "late.plist"
    // needs a "late.png" beside it; tests rely on this by giving both files the same base name. A
    // format of -1 leaves the metadata out.
    std::string writeSheet(const std::string& name, const std::vector<std::pair<std::string, std::string>>& frameList,
                           int format, const std::string& textureFileName = "") {
        const std::string path = dir.file(name);
        writeText(path, sheetPlist(frameList, format, textureFileName));
        return path;
    }

    // gtest builds a new fixture object for each test, so each one has its own directory and file
    // names may repeat between tests.
    TempDir dir;
    TextureCache* cache = nullptr;
    // Borrowed from the singleton. After destroyInstance the pointer is stale and has to be
    // fetched again, as the test that destroys the cache does.
    SpriteFrameCache* frames = nullptr;
};

// Builds one frame's dictionary with the keys that formats 1 and 2 share. Rectangles are written
// "{{x,y},{w,h}}", offsets and sizes "{a,b}". Passing the same text under both formats shows what
// the format number alone changes.
std::string frame12(const char* rect, bool rotated, const char* offset, const char* source) {
    return plistDict({{"frame", plistString(rect)},
                      {"rotated", plistBool(rotated)},
                      {"offset", plistString(offset)},
                      {"sourceSize", plistString(source)}});
}

// One row of the format table: format and frameDict are the input, the fields after them are what
// the loaded frame must report, in pixels.
struct FormatCase {
    const char* label;
    int format; // -1: no metadata at all
    std::string frameDict;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size original;
};

// Test names and failure messages show the label, not the bytes.
std::ostream& operator<<(std::ostream& os, const FormatCase& c) {
    return os << c.label;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one SheetTest already has.
class SheetFormatTest : public SheetTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SheetFormatTest, FrameGeometryFollowsTheFormat) {
    const FormatCase& c = GetParam();
    writeTexture("sheet.png");
    const std::string plist = writeSheet("sheet.plist", {{"hero.png", c.frameDict}}, c.format);
    frames->addSpriteFramesWithFile(plist);

    SpriteFrame* frame = frames->getSpriteFrameByName("hero.png");
    ASSERT_NE(frame, nullptr);
    // The pixel getters are compared because they give the values as the sheet states them,
    // without the content scale coming into it.
    EXPECT_EQ(frame->getRectInPixels(), c.rect);
    EXPECT_EQ(frame->isRotated(), c.rotated);
    EXPECT_EQ(frame->getOffsetInPixels(), c.offset);
    EXPECT_EQ(frame->getOriginalSizeInPixels(), c.original);
    ASSERT_NE(frame->getTexture(), nullptr);
    // 64 is writeTexture's default width, so the frame really points at sheet.png and not at some
    // placeholder.
    EXPECT_EQ(frame->getTexture()->getPixelsWide(), 64);
}

// Format 0 drops the sign of the original size: -64 becomes 64. Formats 1 and 2 get the same
// dictionary with rotated set, and only format 2 honours it. Format 3 takes the origin from
// textureRect but the size from spriteSize, so {{10,20},{99,99}} with {30,40} gives (10,20,30,40);
// the 99s are there to show up if the wrong size is used. The labels become part of the test
// names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, SheetFormatTest,
    ::testing::Values(FormatCase{"Format0NoMetadata", -1,
                                 plistDict({{"x", plistReal(2)},
                                            {"y", plistReal(4)},
                                            {"width", plistReal(20)},
                                            {"height", plistReal(10)},
                                            {"offsetX", plistReal(1.5)},
                                            {"offsetY", plistReal(-2)},
                                            {"originalWidth", plistInteger(-64)},
                                            {"originalHeight", plistInteger(16)}}),
                                 Rect(2, 4, 20, 10), false, Vec2(1.5f, -2), Size(64, 16)},
                      FormatCase{"Format1IgnoresRotated", 1, frame12("{{3,5},{10,12}}", true, "{1,-1}", "{14,16}"),
                                 Rect(3, 5, 10, 12), false, Vec2(1, -1), Size(14, 16)},
                      FormatCase{"Format2Rotated", 2, frame12("{{3,5},{10,12}}", true, "{1,-1}", "{14,16}"),
                                 Rect(3, 5, 10, 12), true, Vec2(1, -1), Size(14, 16)},
                      FormatCase{"Format3SizeFromSpriteSize", 3,
                                 plistDict({{"spriteSize", plistString("{30,40}")},
                                            {"spriteOffset", plistString("{2,3}")},
                                            {"spriteSourceSize", plistString("{34,46}")},
                                            {"textureRect", plistString("{{10,20},{99,99}}")},
                                            {"textureRotated", plistBool(true)},
                                            {"aliases", plistArray({})}}),
                                 Rect(10, 20, 30, 40), true, Vec2(2, 3), Size(34, 46)}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.label); });

TEST_F(SheetTest, UnknownFormatRegistersNothing) {
    writeTexture("sheet.png");
    // The texture exists and the dictionary is one that formats 1 and 2 accept, so the number 4 is
    // the only reason left for the sheet to be turned down.
    const std::string plist =
        writeSheet("sheet.plist", {{"hero.png", frame12("{{0,0},{4,4}}", false, "{0,0}", "{4,4}")}}, 4);
    frames->addSpriteFramesWithFile(plist);
    EXPECT_EQ(frames->getSpriteFrameByName("hero.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameCount(), 0u);
}

TEST_F(SheetTest, PointValuesAreDividedByTheContentScale) {
    director->setContentScaleFactor(2.f);
    // No texture is needed to check the geometry. The values passed in are pixels: at scale 2 the
    // 100×50 rectangle reads as 50×25 points and the offset (4,-6) as (2,-3), while
    // getRectInPixels still returns the input.
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 100, 50), false, Vec2(4, -6), Size(120, 60));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getRect(), Rect(0, 0, 50, 25));
    EXPECT_EQ(frame->getOffset(), Vec2(2, -3));
    EXPECT_EQ(frame->getOriginalSize(), Size(60, 30));
    EXPECT_EQ(frame->getRectInPixels(), Rect(0, 0, 100, 50));
}

TEST_F(SheetTest, CloneCopiesValuesIntoAFreshFrame) {
    writeTexture("t.png");
    Texture2D* texture = cache->addImage(dir.file("t.png"));
    ASSERT_NE(texture, nullptr);
    // The numbers 1 to 8 are all different, so a field copied into the wrong place would not
    // compare equal by chance.
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(1, 2, 3, 4), true, Vec2(5, 6), Size(7, 8));
    SpriteFrame* copy = frame->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, frame);
    // The clone shares the texture: the same pointer is expected, not an equal copy.
    EXPECT_EQ(copy->getTexture(), texture);
    EXPECT_EQ(copy->getRectInPixels(), frame->getRectInPixels());
    EXPECT_TRUE(copy->isRotated());
    EXPECT_EQ(copy->getOffsetInPixels(), frame->getOffsetInPixels());
    EXPECT_EQ(copy->getOriginalSizeInPixels(), frame->getOriginalSizeInPixels());
}

TEST_F(SheetTest, FrameMadeFromAFileNameLoadsItsTextureOnRequest) {
    // The file is 16 pixels wide and the frame only 8, so the width check below tells the
    // texture's size from the frame's.
    const std::string png = writeTexture("named.png", 16, 8);
    SpriteFrame* frame = SpriteFrame::create(png, Rect(0, 0, 8, 8), false, Vec2::ZERO, Size(8, 8));
    ASSERT_NE(frame, nullptr);
    Texture2D* texture = frame->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 16);
    EXPECT_EQ(frame->getTexture(), texture); // the cache's one texture, every time
    // An empty file name still yields a frame object, but one whose getTexture returns null
    // instead of trying to load something.
    EXPECT_EQ(SpriteFrame::create("", Rect(), false, Vec2::ZERO, Size())->getTexture(), nullptr);
}

// Format 3 lists the aliases inside the frame's own dictionary. Looking up an alias returns the
// very same frame object as the real name, so pointers are compared.
TEST_F(SheetTest, AliasesResolveUntilTheirSheetIsRemoved) {
    writeTexture("sheet.png");
    const std::string plist =
        writeSheet("sheet.plist",
                   {{"hero.png", plistDict({{"spriteSize", plistString("{8,8}")},
                                            {"spriteOffset", plistString("{0,0}")},
                                            {"spriteSourceSize", plistString("{8,8}")},
                                            {"textureRect", plistString("{{0,0},{8,8}}")},
                                            {"textureRotated", plistBool(false)},
                                            {"aliases", plistArray({plistString("player"), plistString("me")})}})}},
                   3);
    frames->addSpriteFramesWithFile(plist);
    // Not retained, so the removal further down may free it; hero is not used after that point.
    SpriteFrame* hero = frames->getSpriteFrameByName("hero.png");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("player"), hero);
    EXPECT_EQ(frames->getSpriteFrameByName("me"), hero);
    EXPECT_EQ(frames->getSpriteFrameByName("nobody"), nullptr);

    // Removal takes the frame out but leaves the alias entries. A lookup of "player" then still
    // finds its target name, finds no frame under it, and must return null.
    frames->removeSpriteFramesFromFile(plist);
    EXPECT_EQ(frames->getSpriteFrameByName("hero.png"), nullptr);
    EXPECT_EQ(frames->getAliases().count("player"), 1u); // the alias stays, pointing at nothing
    EXPECT_EQ(frames->getSpriteFrameByName("player"), nullptr);
}

// An empty textureFileName means the sheet names no image. expectedTexture is relative to the
// temporary directory.
struct TextureRuleCase {
    const char* label;
    const char* textureFileName;
    const char* expectedTexture;
};

// Test names and failure messages show the label, not the bytes.
std::ostream& operator<<(std::ostream& os, const TextureRuleCase& c) {
    return os << c.label;
}

class SheetTextureRuleTest : public SheetTest, public ::testing::WithParamInterface<TextureRuleCase> {};

TEST_P(SheetTextureRuleTest, TextureFileIsFoundBesideTheSheet) {
    const TextureRuleCase& c = GetParam();
    // Both candidates exist, with different widths, so the test sees which one was taken.
    writeTexture("sheets/units.png", 32, 32);
    writeTexture("sheets/units-hd.png", 64, 64);
    // The full path that writeSheet returns is ignored on purpose: the sheet is loaded by its
    // relative name, through the search path set next.
    writeSheet("sheets/units.plist", {{"u.png", frame12("{{0,0},{4,4}}", false, "{0,0}", "{4,4}")}}, 2,
               c.textureFileName);
    FileUtils::getInstance()->setSearchPaths({dir.path() + "/"});

    frames->addSpriteFramesWithFile("sheets/units.plist");
    SpriteFrame* frame = frames->getSpriteFrameByName("u.png");
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->getTexture(), nullptr);
    // The whole path is compared, which shows that a name in the metadata is taken relative to the
    // sheet's folder: "units-hd.png" becomes "sheets/units-hd.png" and is not looked up directly
    // under the search path.
    EXPECT_EQ(cache->getTextureFilePath(frame->getTexture()), dir.path() + "/" + c.expectedTexture);
    // The loaded state is asked for with the same relative name that was used for loading.
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("sheets/units.plist"));
}

// Without a name in the metadata the sheet's extension is swapped, "sheets/units.plist" to
// "sheets/units.png". With a name, that name wins even though units.png exists too.
INSTANTIATE_TEST_SUITE_P(Rule, SheetTextureRuleTest,
                         ::testing::Values(TextureRuleCase{"SameName", "", "sheets/units.png"},
                                           TextureRuleCase{"NamedInMetadata", "units-hd.png", "sheets/units-hd.png"}),
                         [](const ::testing::TestParamInfo<TextureRuleCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(SheetTest, LoadingTwiceRegistersOnceAndRemovalAllowsAReload) {
    writeTexture("sheet.png");
    const std::string plist =
        writeSheet("sheet.plist", {{"a.png", frame12("{{0,0},{4,4}}", false, "{0,0}", "{4,4}")}}, 2);
    frames->addSpriteFramesWithFile(plist);
    SpriteFrame* first = frames->getSpriteFrameByName("a.png");
    ASSERT_NE(first, nullptr);
    first->retain(); // keep the object alive so that a replacement would show
    // The second load must leave the registered object alone, so the same pointer is expected and
    // not merely an equal frame.
    frames->addSpriteFramesWithFile(plist);
    EXPECT_EQ(frames->getSpriteFrameByName("a.png"), first);
    EXPECT_EQ(frames->getSpriteFrameCount(), 1u);

    frames->removeSpriteFramesFromFile(plist);
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded(plist));
    EXPECT_EQ(frames->getSpriteFrameByName("a.png"), nullptr);
    frames->addSpriteFramesWithFile(plist);
    SpriteFrame* second = frames->getSpriteFrameByName("a.png");
    ASSERT_NE(second, nullptr);
    // The comparison means something only because first is still retained: its memory cannot be
    // reused, so a new frame cannot turn up at the same address.
    EXPECT_NE(second, first);
    // Balances the retain above; until here the test's own reference kept the first frame alive
    // after the cache had dropped it.
    first->release();
}

TEST_F(SheetTest, FirstSheetDefiningANameKeepsIt) {
    writeTexture("one.png");
    // A width of 128 against the default 64 lets the checks below tell which sheet's texture a
    // frame uses.
    writeTexture("two.png", 128, 16);
    const std::string one =
        writeSheet("one.plist", {{"shared.png", frame12("{{1,1},{4,4}}", false, "{0,0}", "{4,4}")}}, 2);
    const std::string two = writeSheet("two.plist",
                                       {{"shared.png", frame12("{{9,9},{5,5}}", false, "{0,0}", "{5,5}")},
                                        {"own.png", frame12("{{0,0},{2,2}}", false, "{0,0}", "{2,2}")}},
                                       2);
    // The order of these two calls decides the outcome: the sheet loaded first owns "shared.png".
    frames->addSpriteFramesWithFile(one);
    frames->addSpriteFramesWithFile(two);
    SpriteFrame* shared = frames->getSpriteFrameByName("shared.png");
    ASSERT_NE(shared, nullptr);
    // Both the rectangle and the texture have to come from the first sheet; a mix of the two would
    // draw the wrong pixels.
    EXPECT_EQ(shared->getRectInPixels(), Rect(1, 1, 4, 4));
    EXPECT_EQ(shared->getTexture()->getPixelsWide(), 64);
    // A name clash skips just that one frame. The rest of the second sheet is registered, on its
    // own texture.
    ASSERT_NE(frames->getSpriteFrameByName("own.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("own.png")->getTexture()->getPixelsWide(), 128);
}

TEST_F(SheetTest, MissingFilesRegisterNothingAndALaterCallTriesAgain) {
    const std::string plist =
        writeSheet("late.plist", {{"a.png", frame12("{{0,0},{4,4}}", false, "{0,0}", "{4,4}")}}, 2);
    frames->addSpriteFramesWithFile(dir.file("absent.plist"));
    frames->addSpriteFramesWithFile(plist); // its texture does not exist yet
    EXPECT_EQ(frames->getSpriteFrameCount(), 0u);
    // A failed load must not mark the sheet as loaded, or the retry below would be skipped just as
    // a repeated load of a loaded sheet is.
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded(plist));

    writeTexture("late.png");
    frames->addSpriteFramesWithFile(plist);
    EXPECT_NE(frames->getSpriteFrameByName("a.png"), nullptr);
    // Removing sheets that were never loaded, or are missing, does nothing.
    frames->removeSpriteFramesFromFile(dir.file("absent.plist"));
    // The one frame of late.plist is still there after the removal of a sheet that does not exist.
    EXPECT_EQ(frames->getSpriteFrameCount(), 1u);
}

// A frame counts as in use while something besides the cache holds a reference to it; here that is
// the sprite showing "used.png".
TEST_F(SheetTest, UnusedFramesGoButAFrameInUseStays) {
    writeTexture("sheet.png");
    const std::string plist = writeSheet("sheet.plist",
                                         {{"used.png", frame12("{{0,0},{4,4}}", false, "{0,0}", "{4,4}")},
                                          {"idle.png", frame12("{{4,0},{4,4}}", false, "{0,0}", "{4,4}")}},
                                         2);
    frames->addSpriteFramesWithFile(plist);
    Sprite* sprite = Sprite::createWithSpriteFrameName("used.png");
    ASSERT_NE(sprite, nullptr);
    // The sprite is autoreleased, so without this retain the drain on the next line would destroy
    // it and "used.png" would become unused as well.
    sprite->retain();
    // Drops references still waiting in the autorelease pool. With those left, "idle.png" would
    // look as if somebody were using it.
    drainPool();

    frames->removeUnusedSpriteFrames();
    EXPECT_NE(frames->getSpriteFrameByName("used.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("idle.png"), nullptr);
    // With one of its frames gone the sheet no longer counts as loaded, which is what lets the
    // load below bring "idle.png" back.
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded(plist));
    // The sheet can be loaded again; the frame in use keeps its name.
    SpriteFrame* used = frames->getSpriteFrameByName("used.png");
    frames->addSpriteFramesWithFile(plist);
    // Reloading fills in only the missing name. The frame the sprite shows is not replaced, by the
    // same rule that keeps the first definition of a name.
    EXPECT_EQ(frames->getSpriteFrameByName("used.png"), used);
    EXPECT_NE(frames->getSpriteFrameByName("idle.png"), nullptr);
    // Balances the retain above.
    sprite->release();
}

TEST_F(SheetTest, DestroyingTheCacheReleasesEveryFrame) {
    writeTexture("sheet.png");
    const std::string plist =
        writeSheet("sheet.plist", {{"a.png", frame12("{{0,0},{4,4}}", false, "{0,0}", "{4,4}")}}, 2);
    frames->addSpriteFramesWithFile(plist);
    SpriteFrame* frame = frames->getSpriteFrameByName("a.png");
    ASSERT_NE(frame, nullptr);
    // Keeps the frame readable after the cache is gone, so that its count can be compared.
    frame->retain();
    // Read after the test's own retain and with no pool drain in between, so the only difference
    // destroyInstance can make is the cache's single reference.
    const auto before = frame->getReferenceCount();
    SpriteFrameCache::destroyInstance();
    EXPECT_EQ(frame->getReferenceCount(), before - 1);
    frame->release();
    // The old pointer is stale after destroyInstance. getInstance builds a new cache, which must
    // know neither the old frames nor the old sheet.
    frames = SpriteFrameCache::getInstance();
    EXPECT_EQ(frames->getSpriteFrameCount(), 0u);
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded(plist));
}

TEST_F(SheetTest, DictionaryOfASheetRegistersOnTheGivenTextureAndIsRemovedByIt) {
    const std::string png = writeTexture("given.png", 16, 16);
    Texture2D* texture = cache->addImage(png);
    ASSERT_NE(texture, nullptr);
    // The same keys as frame12, but as already parsed values: this way in reads no property list
    // and takes the texture from the caller.
    ValueMap frameDict{{"frame", Value("{{2,2},{4,4}}")},
                       {"rotated", Value(true)},
                       {"offset", Value("{1,0}")},
                       {"sourceSize", Value("{6,6}")}};
    ValueMap frameMap{{"given.png", Value(frameDict)}};
    // Format 2 is what makes the rotated flag count; format 1 would ignore it.
    ValueMap metadata{{"format", Value(2)}};
    const ValueMap sheet{{"frames", Value(frameMap)}, {"metadata", Value(metadata)}};

    frames->addSpriteFramesWithDictionary(sheet, texture);
    SpriteFrame* frame = frames->getSpriteFrameByName("given.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture(), texture);
    EXPECT_TRUE(frame->isRotated());
    EXPECT_EQ(frame->getRectInPixels(), Rect(2, 2, 4, 4));

    // The dictionary passed here has no metadata: removal goes by the names under "frames" alone.
    frames->removeSpriteFramesFromDictionary(ValueMap{{"frames", Value(frameMap)}});
    EXPECT_EQ(frames->getSpriteFrameByName("given.png"), nullptr);
    frames->removeSpriteFramesFromDictionary(ValueMap()); // nothing to remove: nothing happens
}

// A sheet's image and property list are each read once per load, whether or
// not it has nine-patch frames; a sheet whose texture is already cached does
// not read its image again unless a nine-patch frame needs the pixels.
class SheetReadCountTest : public SheetTest {
protected:
    // The counting reader goes in after the ordinary set-up, so a test's counters cover only its
    // own reads.
    void SetUp() override {
        SheetTest::SetUp();
        counting = CountingFileUtils::install();
    }
    // SheetTest::TearDown still uses FileUtils::getInstance(), so the counting reader is taken out
    // only after it has run.
    void TearDown() override {
        SheetTest::TearDown();
        CountingFileUtils::uninstall();
    }
    // Valid from install to uninstall; the fixture does not delete it.
    CountingFileUtils* counting = nullptr;
};

// Runs the load once for a plain sheet and once for one with a nine-patch frame. The counters are
// asked per path, and each pass uses file names of its own, so both expect exactly 1.
TEST_F(SheetReadCountTest, ImageAndPlistAreReadOncePerLoad) {
    struct Case {
        const char* name;
        bool ninePatch;
    } cases[] = {{"plain", false}, {"ninepatch", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = writeTexture(std::string(c.name) + ".png");
        std::vector<std::pair<std::string, std::string>> list{
            {"a.png", frame12("{{0,0},{8,8}}", false, "{0,0}", "{8,8}")}};
        // The ".9.png" ending makes this a nine-patch frame, whose pixels must be examined. That
        // must not cost a second read of the image.
        if (c.ninePatch) list.emplace_back("button.9.png", frame12("{{8,0},{12,12}}", false, "{0,0}", "{12,12}"));
        const std::string plist = writeSheet(std::string(c.name) + ".plist", list, 2);

        frames->addSpriteFramesWithFile(plist);
        ASSERT_NE(frames->getSpriteFrameByName("a.png"), nullptr);
        EXPECT_EQ(counting->dataReads(png), 1);
        EXPECT_EQ(counting->plistReads(plist), 1);
        // Both sheets define "a.png". Without this the first sheet's frame would still answer in
        // the second pass, and the null check would pass even if that load had failed.
        frames->removeSpriteFrames();
    }
}

TEST_F(SheetReadCountTest, CachedTextureIsNotDecodedAgainForAPlainSheet) {
    const std::string png = writeTexture("shared.png");
    ASSERT_NE(cache->addImage(png), nullptr);
    // Fixes the starting point: the explicit addImage made the one read, so a count still at 1
    // after the sheet is loaded means the sheet added none.
    ASSERT_EQ(counting->dataReads(png), 1);
    const std::string plist =
        writeSheet("shared.plist", {{"a.png", frame12("{{0,0},{8,8}}", false, "{0,0}", "{8,8}")}}, 2);
    frames->addSpriteFramesWithFile(plist);
    ASSERT_NE(frames->getSpriteFrameByName("a.png"), nullptr);
    EXPECT_EQ(counting->dataReads(png), 1);
}

TEST_F(SheetTest, NinePatchFramesRecordTheirCapInsetsOnTheTexture) {
    // A 32×16 sheet; the frame "panel.9.png" occupies (8,0)-(20,12) and marks
    // columns 3..6 of its top row and rows 4..7 of its left column.
    test::RGBAImage image(32, 16);
    image.fill(0, 0, 32, 16, 200, 200, 200, 255);
    // Clears the frame's top row and left column to transparent, the border in which a nine-patch
    // image keeps its marks. The marks are painted afterwards, since this would wipe them out.
    image.fill(8, 0, 12, 1, 0, 0, 0, 0);
    image.fill(8, 0, 1, 12, 0, 0, 0, 0);
    // Sheet columns 11 to 14, which are columns 3 to 6 counted from the frame's left edge at 8.
    image.fill(8 + 3, 0, 4, 1, 0, 0, 0, 255);
    image.fill(8, 4, 1, 4, 0, 0, 0, 255);
    const std::string png = dir.file("panel.png");
    ASSERT_TRUE(test::writePng(png, image));
    const std::string plist = writeSheet("panel.plist",
                                         {{"panel.9.png", frame12("{{8,0},{12,12}}", false, "{0,0}", "{12,12}")},
                                          {"plain.png", frame12("{{0,0},{8,8}}", false, "{0,0}", "{8,8}")}},
                                         2);
    frames->addSpriteFramesWithFile(plist);
    SpriteFrame* panel = frames->getSpriteFrameByName("panel.9.png");
    ASSERT_NE(panel, nullptr);
    Texture2D* texture = panel->getTexture();
    ASSERT_TRUE(texture->isContain9PatchInfo());

    // The same parser on an independently decoded copy of the sheet.
    Image* reference = new Image();
    ASSERT_TRUE(reference->initWithImageFile(png));
    // The parser gets the whole sheet plus the frame's rectangle in it, as the marks sit at the
    // frame's edges and not at the image's. The last argument says the frame is not rotated.
    NinePatchImageParser parser(reference, panel->getRectInPixels(), false);
    const Rect expected = parser.parseCapInset();
    // Released only after parsing, because the parser works on this image. The object came from
    // new, so this ends the test's ownership.
    reference->release();
    // Guards the next check: if the parser found no marks, two zero rectangles would agree and
    // prove nothing.
    EXPECT_NE(expected, Rect::ZERO);
    EXPECT_EQ(texture->getSpriteFrameCapInset(panel), expected);

    frames->removeSpriteFramesFromFile(plist);
    // Forgotten for that frame: the texture answers with its whole-texture value.
    EXPECT_NE(texture->getSpriteFrameCapInset(panel), expected);
}

} // namespace
