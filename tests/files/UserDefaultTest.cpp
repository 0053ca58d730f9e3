/*
 * Checks the key-value store behind UserDefault: typed reads and writes, saving to a plist in the
 * writable folder, and the move of values out of an older XML file. That move happens key by key,
 * when a key is read. The store is a single shared instance, so a test forces a reload from disk
 * by destroying it and fetching it again, after which the old pointer must not be used. The
 * fixture gives each test a fresh instance and no XML file; tests that need one write it
 * themselves.
 */
#include "FilesTestSupport.h"
#include "support/TempFolder.h"

#include "engine/base/Log.h"
#include "engine/files/Data.h"
#include "engine/files/UserDefault.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace gx {
namespace {

using gx::test::fileExists;
using gx::test::FilesTest;
using gx::test::readFile;

Data bytesOf(const std::string& s) {
    Data d;
    d.copy(reinterpret_cast<const unsigned char*>(s.data()), static_cast<ssize_t>(s.size()));
    return d;
}

// Null data gives an empty string, so tests that must recognise null ask isNull instead.
std::string stringOf(const Data& d) {
    return d.isNull() ? std::string()
                      : std::string(reinterpret_cast<const char*>(d.getBytes()), static_cast<size_t>(d.getSize()));
}

class UserDefaultTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        const std::string cacheHome = gx::test::processCacheHome();
        // Drops an instance that an earlier test may have left, so that the new one is created
        // under this test's folders.
        UserDefault::destroyInstance();
        _defaults = UserDefault::getInstance();
        ASSERT_NE(_defaults, nullptr);
        _legacy = UserDefault::getXMLFilePath();
        // An assertion because this path is deleted and rewritten from here on: the test must not
        // go on with a file outside its own cache folder.
        ASSERT_EQ(_legacy, cacheHome + "zombiehunt/UserDefault.xml");
        // writeLegacy opens the file directly, and fopen does not create folders.
        std::filesystem::create_directories(std::filesystem::path(_legacy).parent_path());
        std::remove(_legacy.c_str());
    }
    void TearDown() override {
        // Destroying the instance saves pending changes, so it comes before the base fixture's
        // cleanup.
        UserDefault::destroyInstance();
        std::remove(_legacy.c_str());
        FilesTest::TearDown();
    }

    // Replaces the whole file, wrapping the given elements in the root element. The assertion on
    // fopen ends just this helper, not the calling test.
    void writeLegacy(const std::string& children) {
        FILE* f = fopen(_legacy.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>" + children + "</userDefaultRoot>\n";
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    // Looks for the exact opening tag, so "count" is not found in an element named "counter".
    bool legacyHas(const std::string& key) { return readFile(_legacy).find("<" + key + ">") != std::string::npos; }

    // Has to be fetched again after every destroyInstance.
    UserDefault* _defaults = nullptr;
    std::string _legacy;
};

TEST_F(UserDefaultTest, MissingKeysGiveTheDefaults) {
    EXPECT_EQ(_defaults->getIntegerForKey("none", 5), 5);
    EXPECT_EQ(_defaults->getIntegerForKey("none"), 0);
    EXPECT_FALSE(_defaults->getBoolForKey("none"));
    EXPECT_TRUE(_defaults->getBoolForKey("none", true));
    EXPECT_FLOAT_EQ(_defaults->getFloatForKey("none", 1.5f), 1.5f);
    EXPECT_DOUBLE_EQ(_defaults->getDoubleForKey("none", 2.25), 2.25);
    EXPECT_EQ(_defaults->getStringForKey("none", "dflt"), "dflt");
    EXPECT_EQ(stringOf(_defaults->getDataForKey("none", bytesOf("dd"))), "dd");
    // A null default comes back as null.
    EXPECT_TRUE(_defaults->getDataForKey("none", Data()).isNull());
}

TEST_F(UserDefaultTest, EverySetterAndGetterPersistsThroughTheStoreFile) {
    // The length is given because the text starts with a NUL. The three markup characters would
    // break the XML if the bytes were written as they are.
    const std::string binary("\x00\x01\xFF<&>", 6);
    _defaults->setBoolForKey("b", true);
    _defaults->setIntegerForKey("i", -42);
    _defaults->setFloatForKey("f", 0.1f);
    _defaults->setDoubleForKey("d", 1.0 / 3.0);
    _defaults->setStringForKey("s", "text <with> & marks \xE4\xB8\xAD");
    _defaults->setDataForKey("data", bytesOf(binary));
    _defaults->setDataForKey("empty data", Data());

    // The first pass reads the values held in memory, the second those read back from the file.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(_defaults->getBoolForKey("b")) << pass;
        EXPECT_EQ(_defaults->getIntegerForKey("i"), -42) << pass;
        // Compared exactly, not approximately: the number has to be written with enough digits to
        // give back the same bits.
        EXPECT_EQ(_defaults->getFloatForKey("f", 0), 0.1f) << pass;
        EXPECT_EQ(_defaults->getDoubleForKey("d", 0), 1.0 / 3.0) << pass;
        EXPECT_EQ(_defaults->getStringForKey("s", ""), "text <with> & marks \xE4\xB8\xAD") << pass;
        EXPECT_EQ(stringOf(_defaults->getDataForKey("data", Data())), binary) << pass;
        // Empty data counts as a stored value, so the read gives null data and not the default
        // "x".
        EXPECT_TRUE(_defaults->getDataForKey("empty data", bytesOf("x")).isNull()) << pass;
        // Reload from the file.
        EXPECT_TRUE(_defaults->flush());
        UserDefault::destroyInstance();
        _defaults = UserDefault::getInstance();
    }
    EXPECT_EQ(_defaults->getStorePath(), _writable.path() + "UserDefaults.plist");
    EXPECT_TRUE(fileExists(_defaults->getStorePath()));
}

TEST_F(UserDefaultTest, ValuesReadAcrossTypes) {
    _defaults->setIntegerForKey("n", 3);
    _defaults->setStringForKey("text", "12");
    _defaults->setStringForKey("yes", "YES");
    _defaults->setDataForKey("blob", bytesOf("x"));
    // Any stored type is converted where that makes sense: 3 reads as true, 3.0 and "3", and the
    // texts "12" and "YES" read as 12 and true.
    EXPECT_TRUE(_defaults->getBoolForKey("n"));
    EXPECT_DOUBLE_EQ(_defaults->getDoubleForKey("n", 0), 3.0);
    EXPECT_EQ(_defaults->getStringForKey("n", ""), "3");
    EXPECT_EQ(_defaults->getIntegerForKey("text"), 12);
    EXPECT_TRUE(_defaults->getBoolForKey("yes"));
    EXPECT_EQ(_defaults->getIntegerForKey("blob", 9), 9); // bytes are no number
    // A number is not turned into bytes either, so the default comes back.
    EXPECT_EQ(stringOf(_defaults->getDataForKey("n", bytesOf("d"))), "d");
}

TEST_F(UserDefaultTest, DeleteValueForKey) {
    _defaults->setIntegerForKey("gone", 1);
    _defaults->deleteValueForKey("gone");
    EXPECT_EQ(_defaults->getIntegerForKey("gone", 7), 7);
    // Nothing was flushed, so after the reload the key must not reappear from anywhere.
    UserDefault::destroyInstance();
    _defaults = UserDefault::getInstance();
    EXPECT_EQ(_defaults->getIntegerForKey("gone", 7), 7);

    // Deleting a key that is already on disk (nothing else pending) must
    // still rewrite the file.
    _defaults->setIntegerForKey("saved", 1);
    _defaults->setIntegerForKey("kept", 2);
    ASSERT_TRUE(_defaults->flush());
    _defaults->deleteValueForKey("saved");
    // No flush before this: destroying the instance has to save the deletion, or "saved" would
    // come back as 1.
    UserDefault::destroyInstance();
    _defaults = UserDefault::getInstance();
    EXPECT_EQ(_defaults->getIntegerForKey("saved", 7), 7);
    EXPECT_EQ(_defaults->getIntegerForKey("kept", 7), 2);
}

// Text that XML readers like to drop or cut: whitespace-only values and
// keys, line ends, and surrounding blanks must all come back as written.
TEST_F(UserDefaultTest, AwkwardTextSurvivesAReload) {
    // "&#32;" must come back as those five characters and not as a space, so the ampersand has to
    // be escaped on writing. "\r\n" is here because XML readers turn it into "\n" unless the
    // carriage return is escaped.
    const std::vector<std::string> values = {" ",     "\t",       "\n",     "   ",  "\r",    "\r\n", " \t\n ",
                                             " lead", "trail\t ", "a\r\nb", "\x7F", "&#32;", "]]>",  "\xC2\xA0"};
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_TRUE(_defaults->setStringForKey(("v" + std::to_string(i)).c_str(), values[i]));
    // Keys made of blanks need the same care as values.
    EXPECT_TRUE(_defaults->setStringForKey(" ", "blank key"));
    EXPECT_TRUE(_defaults->setStringForKey("\t\n", "tab key"));
    ASSERT_TRUE(_defaults->flush());
    UserDefault::destroyInstance();
    _defaults = UserDefault::getInstance();
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(_defaults->getStringForKey(("v" + std::to_string(i)).c_str(), "missing"), values[i]) << i;
    EXPECT_EQ(_defaults->getStringForKey(" ", "missing"), "blank key");
    EXPECT_EQ(_defaults->getStringForKey("\t\n", "missing"), "tab key");
}

// XML cannot hold a NUL: such text is refused at the setter (and said so in
// the log), never cut short on the way to the file.
TEST_F(UserDefaultTest, TextWithNulIsRefusedNotTruncated) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so the old one is put back before the first assertion
    // that could leave the test.
    LogSink old = setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(_defaults->setStringForKey("k", "before"));
    EXPECT_FALSE(_defaults->setStringForKey("k", std::string("a\0b", 3)));
    EXPECT_FALSE(_defaults->setStringForKey("n", std::string("\0", 1)));
    setLogSink(old);
    // A refused write leaves the earlier value in place, and a key that had none stays missing.
    EXPECT_EQ(_defaults->getStringForKey("k", ""), "before");
    EXPECT_EQ(_defaults->getStringForKey("n", "none"), "none");
    // One log line for each of the two refused writes, none for the accepted one.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("error: "), std::string::npos) << lines[0];
    ASSERT_TRUE(_defaults->flush());
    UserDefault::destroyInstance();
    _defaults = UserDefault::getInstance();
    EXPECT_EQ(_defaults->getStringForKey("k", ""), "before");
}

TEST_F(UserDefaultTest, FailedFlushIsReported) {
    // The instance goes first so that the new one takes up the changed folder. That folder is
    // never created, so the file cannot be written.
    UserDefault::destroyInstance();
    _files->setWritablePath(_writable.path() + "missing/");
    _defaults = UserDefault::getInstance();
    _defaults->setIntegerForKey("k", 1);
    EXPECT_FALSE(_defaults->flush());
}

TEST_F(UserDefaultTest, LegacyValuesMigrateKeyByKey) {
    writeLegacy("<flag>true</flag><upper>TRUE</upper><one>1</one><count>42</count><ratio>0.5</ratio>"
                "<precise>0.125</precise><name>Zed &amp; co</name><blob>AAEC</blob><bad>x</bad>");

    // Reading moves this one value into the store and takes its element out of the XML file; the
    // other elements stay.
    EXPECT_TRUE(_defaults->getBoolForKey("flag"));
    EXPECT_FALSE(legacyHas("flag"));
    EXPECT_TRUE(legacyHas("count"));
    // The store now holds it: a second read no longer needs the file.
    writeLegacy("<count>42</count><upper>TRUE</upper><one>1</one><ratio>0.5</ratio><precise>0.125</precise>"
                "<name>Zed &amp; co</name><blob>AAEC</blob><bad>x</bad>");
    EXPECT_TRUE(_defaults->getBoolForKey("flag"));

    // The default is true, so a false result shows that the text "TRUE" was read and judged. The
    // store itself is laxer: there "YES" reads as true.
    EXPECT_FALSE(_defaults->getBoolForKey("upper", true)); // only "true" is true
    EXPECT_FALSE(_defaults->getBoolForKey("one", true));
    EXPECT_EQ(_defaults->getIntegerForKey("count"), 42);
    EXPECT_FLOAT_EQ(_defaults->getFloatForKey("ratio", 0), 0.5f);
    EXPECT_DOUBLE_EQ(_defaults->getDoubleForKey("precise", 0), 0.125);
    EXPECT_EQ(_defaults->getStringForKey("name", ""), "Zed & co");
    // Base64: A, A, E and C stand for 0, 0, 4 and 2, whose 24 bits are the bytes 00 01 02.
    EXPECT_EQ(stringOf(_defaults->getDataForKey("blob", Data())), std::string("\x00\x01\x02", 3));
    // The element exists, so its text is converted and gives 0; the default 5 is for missing keys.
    EXPECT_EQ(_defaults->getIntegerForKey("bad", 5), 0); // atoi of a non-number

    // Everything migrated; the store file holds the values.
    for (const char* key : {"count", "upper", "one", "ratio", "precise", "name", "blob", "bad"})
        EXPECT_FALSE(legacyHas(key)) << key;
    // Once more without a flush, so the migrated values must be saved when the instance goes.
    UserDefault::destroyInstance();
    _defaults = UserDefault::getInstance();
    EXPECT_EQ(_defaults->getIntegerForKey("count"), 42);
    EXPECT_EQ(stringOf(_defaults->getDataForKey("blob", Data())), std::string("\x00\x01\x02", 3));
}

TEST_F(UserDefaultTest, EmptyLegacyElementIsRemovedAndTheStoreAnswers) {
    _defaults->setIntegerForKey("level", 3);
    writeLegacy("<level/><other>1</other>");
    // The element has no text to migrate, so the answer is the stored 3, neither 0 nor the default
    // 9.
    EXPECT_EQ(_defaults->getIntegerForKey("level", 9), 3);
    EXPECT_FALSE(legacyHas("level"));
    EXPECT_TRUE(legacyHas("other"));
    writeLegacy("<fresh></fresh><other>1</other>");
    // With nothing in the store either, an empty element ends in the default.
    EXPECT_EQ(_defaults->getIntegerForKey("fresh", 9), 9);
}

TEST_F(UserDefaultTest, SetterRemovesTheLegacyKey) {
    writeLegacy("<score>10</score><keep>1</keep>");
    _defaults->setIntegerForKey("score", 99);
    // If the element stayed, a later read could migrate the old 10 over the new 99.
    EXPECT_FALSE(legacyHas("score"));
    EXPECT_TRUE(legacyHas("keep"));
    EXPECT_EQ(_defaults->getIntegerForKey("score"), 99);
}

TEST_F(UserDefaultTest, DeleteLeavesTheLegacyKeySoItMigratesAgain) {
    writeLegacy("<lives>3</lives>");
    EXPECT_EQ(_defaults->getIntegerForKey("lives"), 3);
    // The store holds 3 by now and the file 5, so the read at the end shows where its value came
    // from.
    writeLegacy("<lives>5</lives><x>1</x>");
    _defaults->deleteValueForKey("lives");
    EXPECT_TRUE(legacyHas("lives"));
    // Deleting removed the stored 3 but not the element, so this read migrates the 5. Had both
    // gone, the result would be 0.
    EXPECT_EQ(_defaults->getIntegerForKey("lives"), 5);
}

TEST_F(UserDefaultTest, LegacyFileWithoutKeysIsDeleted) {
    writeLegacy("");
    // A read of any key is enough to notice that the root has no elements left and to delete the
    // file.
    EXPECT_EQ(_defaults->getIntegerForKey("anything", 4), 4);
    EXPECT_FALSE(fileExists(_legacy));
}

TEST_F(UserDefaultTest, BrokenLegacyFilesAreLeftAndLogged) {
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](const std::string& line) { lines.push_back(line); });

    FILE* f = fopen(_legacy.c_str(), "wb");
    fputs("<<< not xml", f);
    fclose(f);
    // Both the write and the read must work from the store alone while the XML file is unreadable.
    _defaults->setIntegerForKey("k", 1);
    EXPECT_EQ(_defaults->getIntegerForKey("k"), 1);
    EXPECT_TRUE(fileExists(_legacy));

    // Opening for writing cuts the file to zero bytes.
    f = fopen(_legacy.c_str(), "wb");
    fclose(f); // empty: cannot be read
    EXPECT_EQ(_defaults->getIntegerForKey("k"), 1);
    // Restored before the checks because the sink refers to the local lines.
    setLogSink(previous);

    bool rootError = false, readError = false;
    for (const std::string& line : lines) {
        // Each message may stand in any line and may occur more than once, so a flag stays set
        // once its text was found.
        rootError = rootError || line.find("read root node error") != std::string::npos;
        readError = readError || line.find("can not read xml file") != std::string::npos;
    }
    EXPECT_TRUE(rootError);
    EXPECT_TRUE(readError);
}

TEST_F(UserDefaultTest, UndecodableLegacyBytesStayInTheFile) {
    // A single Base64 character carries 6 bits, too few for one byte, so this text cannot be
    // decoded.
    writeLegacy("<blob>A=</blob>");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(stringOf(_defaults->getDataForKey("blob", bytesOf("dflt"))), "dflt");
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    // The element is kept because its value did not reach the store; removing it would lose the
    // data.
    EXPECT_TRUE(legacyHas("blob"));
}

} // namespace
} // namespace gx
