// Every resource name and text key that the game's sources spell out exists
// in the generated tree; the scanner behind the check is tested on small
// sources first.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "ResourceNameScan.h"
#include "support/TempFolder.h"

namespace gx::test {
namespace {

// The cases below depend on these exact spellings: "ball/1.png" is indexed with its folder,
// "smelting.plist" without one, and "FZY4JW.TTF" in capitals to show that lookups respect case.
ResourceIndex fixtureIndex() {
    ResourceIndex index;
    index.files = {"button_play.png",       "mainmenu_assets.plist",
                   "mainmenu_assets.png",   "animated_coin_010.png",
                   "animated_coin_011.png", "ball/1.png",
                   "menu_select.aifc",      "FZY4JW.TTF",
                   "neterror.json",         "smelting.plist"};
    // Two numbered keys give both "TEXT_LOADING_TIPS_%d" and the piece "TEXT_LOADING_" something
    // to fit.
    index.texts = {"TEXT_OK", "TEXT_LOADING_TIPS_1", "TEXT_LOADING_TIPS_2"};
    return index;
}

// The name becomes part of the GoogleTest test name, so it must be unique in the table and made of
// letters and digits.
struct ScanCase {
    const char* name;
    const char* source;
    std::vector<std::string> missing; // names reported, in order
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScanCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.name;
}

class SourceScanTest : public ::testing::TestWithParam<ScanCase> {};

// Compares whole lists, so a name reported twice, out of order or without need fails as surely as
// one that is absent.
TEST_P(SourceScanTest, ReportsExactlyTheNamesTheTreeLacks) {
    const ScanCase& c = GetParam();
    AllowList allowed;
    allowed.add("settings.json");
    // Lets "save_3.json" through in the allowed-names case, although the fixture index lacks it.
    allowed.add("save_*.json");
    std::vector<std::string> got;
    for (const NameProblem& problem : checkSource(c.source, "game/x.cpp", fixtureIndex(), allowed))
        got.push_back(problem.name);
    EXPECT_EQ(got, c.missing);
}

// Each row singles out one rule. In the quotes row, '"' must not open a string and 1'000 must not
// open a character, or "lost.plist" would go unseen. In the allowed row, ".png" is only an
// extension, "%s_%d" is no resource name and "/tmp/x.png" is an absolute path. In the last row
// ".PNG" is recognised as an extension, yet the name is still reported because the index spells it
// in lower case.
INSTANTIATE_TEST_SUITE_P(
    Sources, SourceScanTest,
    ::testing::Values(
        ScanCase{"PresentNamesPass", R"(f("button_play.png"); g("menu_select.aifc", "FZY4JW.TTF"); h("TEXT_OK");)", {}},
        ScanCase{"MissingNamesOfEveryKindAreReported",
                 R"(f("button_stop.png"); g("boom.wav"); h("TEXT_NOPE"); i("hero.jpg", "x.fnt", "a.csv");)",
                 {"button_stop.png", "boom.wav", "TEXT_NOPE", "hero.jpg", "x.fnt", "a.csv"}},
        ScanCase{"CommentsAreNotCode",
                 "// \"gone.png\"\n/* \"gone2.png\"\n \"gone3.png\" */ f(\"gone4.png\");",
                 {"gone4.png"}},
        ScanCase{"QuotesInCharactersAndEscapesDoNotConfuseTheScan",
                 R"(char q = '"'; f("a\"b.png"); g('\''); h("button_play.png"); k(1'000); m("lost.plist");)",
                 {"a\"b.png", "lost.plist"}},
        ScanCase{"RawStringsAreRead", "f(R\"x(raw.png)x\"); g(R\"(button_play.png)\");", {"raw.png"}},
        ScanCase{"GroupSheetsAndFoldersInNames",
                 R"(f("mainmenu_assets.plist"); g("ball/1.png"); h("particle/smelting.plist"); k("ball/2.png");)",
                 {"ball/2.png"}},
        ScanCase{"PrintfPatternsNeedOneMatchingName",
                 R"(f("animated_coin_0%d.png"); g("TEXT_LOADING_TIPS_%d"); h("ghost_%02d.png"); k("TEXT_X_%s");)",
                 {"ghost_%02d.png", "TEXT_X_%s"}},
        ScanCase{"PiecesOfBuiltNamesMustStartOrEndSomeName",
                 R"(f("TEXT_LOADING_"); g("_010.png"); h("TEXT_RANK_"); k("_grey.png"); m("_assets.plist");)",
                 {"TEXT_RANK_", "_grey.png"}},
        ScanCase{"AllowedNamesAndOtherTextArePassedOver",
                 R"(f("settings.json"); g("save_3.json"); h(".png"); k("hello"); m("%s_%d"); n("/tmp/x.png");)",
                 {}},
        ScanCase{"NamesKeepTheirCaseWhileExtensionsMatchAnyCase",
                 R"(f("Button_Play.PNG"); g("fzy4jw.ttf");)",
                 {"Button_Play.PNG", "fzy4jw.ttf"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SourceScan, ProblemsCarryTheirLine) {
    const std::string source = "int a;\n/* two\nlines */\nconst char* s = R\"(one\nmore)\";\nf(\"missing.png\");\n";
    const std::vector<NameProblem> problems = checkSource(source, "game/y.cpp", fixtureIndex(), AllowList());
    // Stops the test here when the count is off, since the next lines index the first element.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, "game/y.cpp");
    EXPECT_EQ(problems[0].line, 6);
}

// The near misses carry the weight: "tile_%X.png" fails because "ab" is in lower case, and
// "coin.%d.png" would fit "coin_010.png" if its dot were not escaped. "frame%d.png" reads the dash
// of "frame-7.png" as a minus sign, while "frame-%u.png" spells it out.
TEST(SourceScan, PrintfPatternsFollowCFormatting) {
    const std::set<std::string> names = {"coin_010.png", "tile_ab.png", "frame-7.png", "100%.png"};
    struct Case {
        const char* pattern;
        bool matches;
    } const cases[] = {
        {"coin_0%d.png", true},    {"coin_%03d.png", true}, {"coin_%s.png", true},  {"tile_%x.png", true},
        {"tile_%X.png", false},    {"frame%d.png", true},   {"frame-%u.png", true}, {"100%%.png", true},
        {"coin_%d_%d.png", false}, {"coin.%d.png", false},
    };
    for (const Case& c : cases) EXPECT_EQ(patternMatchesAny(c.pattern, names), c.matches) << c.pattern;
    // A doubled percent sign prints a percent and converts nothing, so it does not make a pattern.
    EXPECT_TRUE(isPrintfPattern("a_%d.png"));
    EXPECT_FALSE(isPrintfPattern("100%%.png"));
}

// The paths are joined without a separator, so the temporary folder's name has to end in a slash.
TEST(SourceScan, IndexListsFramesFilesSoundsGroupSheetsAndTexts) {
    const std::string dir = makeTempDir("resindex");
    ASSERT_FALSE(dir.empty());
    auto bytes = [](const std::string& text) { return std::vector<unsigned char>(text.begin(), text.end()); };
    ASSERT_TRUE(writeFile(dir + ".index/frames.txt", bytes("group\thud\nframe\tbutton.png\n")));
    // The first line ends in a carriage return and a newline to show that the name is read without
    // the former.
    ASSERT_TRUE(writeFile(dir + ".index/other.txt", bytes("sound\tclick.aifc\r\nfile\tdata.json\ntext\tTEXT_A\n")));
    ResourceIndex index;
    std::string error;
    ASSERT_TRUE(loadResourceIndex(dir, index, error)) << error;
    // The group gives two names and the frame, sound and file one each; the text key must not
    // appear here.
    EXPECT_EQ(index.files, (std::set<std::string>{"hud.plist", "hud.png", "button.png", "click.aifc", "data.json"}));
    EXPECT_EQ(index.texts, std::set<std::string>{"TEXT_A"});
    removeTree(dir);

    // Relies on the removal just above: with the folder gone, loading must fail and the message
    // must name the index folder.
    ResourceIndex none;
    EXPECT_FALSE(loadResourceIndex(dir, none, error));
    EXPECT_NE(error.find(".index"), std::string::npos);
}

// The list has a line that is all comment, an entry with a comment behind it, a blank line and an
// indented entry, so two entries should remain.
TEST(SourceScan, AllowListReadsCommentsAndPatterns) {
    const std::string dir = makeTempDir("allow");
    ASSERT_FALSE(dir.empty());
    const std::string text = "# the game's own files\nsettings.json   # kept by the settings\n\n  save_*.json\n";
    ASSERT_TRUE(writeFile(dir + "allowed.txt", std::vector<unsigned char>(text.begin(), text.end())));
    AllowList allowed;
    std::string error;
    ASSERT_TRUE(allowed.load(dir + "allowed.txt", error)) << error;
    EXPECT_TRUE(allowed.allows("settings.json"));
    EXPECT_TRUE(allowed.allows("save_12.json"));
    // A pattern has to fit the whole name; fitting its beginning is not enough.
    EXPECT_FALSE(allowed.allows("save_12.json.bak"));
    EXPECT_FALSE(allowed.allows("# the game's own files"));
    EXPECT_FALSE(allowed.allows("other.json"));
    removeTree(dir);
    // The same path was readable a moment ago, so it is the removal that makes this load fail.
    EXPECT_FALSE(allowed.load(dir + "allowed.txt", error));
}

// The real check: the game and the program against the generated tree.
TEST(ResourceNames, EveryNameInGameAndPlatformSourcesIsGenerated) {
    // Checked for null before use, because building a std::string from a null pointer is
    // undefined.
    const char* resources = std::getenv("GX_RESOURCES");
    ASSERT_NE(resources, nullptr) << "GX_RESOURCES is not set";
    ResourceIndex index;
    std::string error;
    ASSERT_TRUE(loadResourceIndex(resources, index, error)) << error;
    // loadResourceIndex accepts an index without text keys. Stopping here gives one clear message
    // in place of a failure for each key in the sources.
    ASSERT_FALSE(index.texts.empty()) << "the index names no text key";

    AllowList allowed;
    const std::string root = GX_SOURCE_DIR;
    ASSERT_TRUE(allowed.load(root + "/tests/resources/allowed-names.txt", error)) << error;

    // The folders are taken below root, and problems name their files relative to it.
    const std::vector<NameProblem> problems = checkSourceTree(root, {"game", "platform"}, index, allowed);
    // ADD_FAILURE does not end the test, so one run lists every name that was not found.
    for (const NameProblem& problem : problems)
        ADD_FAILURE() << problem.file << ":" << problem.line << ": \"" << problem.name
                      << "\" is not in the generated resources (add it to assets/, or to "
                         "tests/resources/allowed-names.txt when the game writes it itself)";
}

} // namespace
} // namespace gx::test
