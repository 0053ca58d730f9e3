// The text table read from a texts.xml fixture on the search paths.

#include "engine/files/FileUtils.h"
#include "game/core/shell/GameSettings.h"
#include "game/core/shell/TextManager.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

// Makes a temporary folder the single search path, so the texts.xml a test writes there is the one
// found. Write it before the first getInstance(), which loads the table.
class TextManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir("texts");
        ASSERT_FALSE(dir.empty());
        // The search paths are shared by the whole program and must be put back for later tests.
        savedPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({dir});
        // File lookups are remembered; an old entry could lead to a texts.xml outside the new
        // folder.
        FileUtils::getInstance()->purgeCachedEntries();
        TextManager::destroyInstance();
    }
    void TearDown() override {
        TextManager::destroyInstance();
        FileUtils::getInstance()->setSearchPaths(savedPaths);
        FileUtils::getInstance()->purgeCachedEntries();
        removeTree(dir);
    }
    void writeTexts(const std::string& xml) {
        // The name is appended directly, so dir has to end with a separator.
        ASSERT_TRUE(writeFile(dir + "texts.xml", std::vector<unsigned char>(xml.begin(), xml.end())));
    }

    std::string dir;
    std::vector<std::string> savedPaths;
};

TEST_F(TextManagerTest, KeysPlaceholdersEscapesAndTheLastElementWin) {
    // In this raw string \n is a backslash and a letter for the loader to turn into a line break,
    // while TEXT_SPACES holds a real one.
    writeTexts(R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <string name="text_lower">lower</string>
  <string name="TEXT_COUNT">%1$d of %2$d</string>
  <string name="TEXT_LINES">one\ntwo \x "q\"" it\'s</string>
  <string name="TEXT_TWICE">first</string>
  <string key="TEXT_TWICE">second</string>
  <string name="TEXT_SPACES">  a
 b  </string>
  <string name="TEXT_ENTITY">a &amp; b</string>
  <string>no key</string>
  <string name="TEXT_TIME_UNIT_SECONDS">秒</string>
  <string name="TEXT_TIME_UNIT_DAYS">天</string>
</resources>)");
    auto texts = TextManager::getInstance();
    // Names are upper-cased on loading but looked up exactly: "text_lower" is not found and
    // returns itself. "%1$d" loses its position, so arguments must come in the text's order. The
    // unknown escape \x stays as written.
    const std::pair<std::string, std::string> cases[] = {
        {"TEXT_LOWER", "lower"},
        {"text_lower", "text_lower"},
        {"TEXT_COUNT", "%d of %d"},
        {"TEXT_LINES", "one\ntwo \\x \"q\"\" it's"},
        {"TEXT_TWICE", "second"},
        {"TEXT_SPACES", "  a\n b  "},
        {"TEXT_ENTITY", "a & b"},
        {"TEXT_MISSING", "TEXT_MISSING"},
        {"", ""},
    };
    for (const auto& [key, text] : cases) EXPECT_EQ(texts->getText(key), text) << key;
    EXPECT_TRUE(texts->isChinese());
    EXPECT_EQ(getTimeUnitTexts().seconds, "秒");
    EXPECT_EQ(getTimeUnitTexts().minutes, "TEXT_TIME_UNIT_MINUTES");
    EXPECT_EQ(getTimeUnitTexts().days, "天");
}

TEST_F(TextManagerTest, MissingFileShowsKeysAndUnitsReachTheirReceiver) {
    TimeUnitTexts received;
    // Set before the table loads, since loading is what sends the units.
    setTimeUnitTextsReceiver([&](const TimeUnitTexts& t) { received = t; });
    auto texts = TextManager::getInstance();
    EXPECT_EQ(texts->getText("TEXT_ANY"), "TEXT_ANY");
    EXPECT_EQ(received.hours, "TEXT_TIME_UNIT_HOURS");
    // The receiver holds a reference to the local above and must be gone before that local is.
    setTimeUnitTextsReceiver(nullptr);
}

TEST_F(TextManagerTest, LanguageQuestionsFollowTheSettings) {
    auto settings = GameSettings::getInstance();
    // This fixture does not reset the settings, so the language is restored by hand.
    const std::string saved = settings->language;
    const std::tuple<std::string, bool, bool> cases[] = {
        {"ko", true, false}, {"ja", true, false}, {"es", false, true}, {"zh", false, false}, {"", false, false}};
    for (const auto& [code, koJa, es] : cases) {
        settings->language = code;
        EXPECT_EQ(isLanguageKoreanOrJapanese(), koJa) << code;
        EXPECT_EQ(isLanguageSpanish(), es) << code;
    }
    settings->language = saved;
}

} // namespace
} // namespace gx::test
