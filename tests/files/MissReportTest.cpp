// Names that resolve nowhere go to the resource report as missing files, once
// each; questions about existence, the game's own absolute paths and lookups
// with the not-found notification off stay quiet.

#include "FilesTestSupport.h"

#include "engine/base/ResourceReport.h"
#include "engine/files/Data.h"
#include "support/ResourceReportCapture.h"

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace gx::test {
namespace {

using gx::test::FilesTest;

// A row of the table: run makes the lookups on the fixture's FileUtils, with the writable folder's
// path at hand, and lines holds the whole expected report in order. An empty lines means the
// report must stay silent.
struct MissCase {
    const char* name;
    std::function<void(FileUtils* files, const std::string& writable)> run;
    std::vector<std::string> lines;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name;
// without it a failing row would be shown as raw bytes.
void PrintTo(const MissCase& c, std::ostream* os) {
    *os << c.name;
}

class FileMissReportTest : public FilesTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(FileMissReportTest, LinesAsExpected) {
    // These two files are the ones a row can find. They are written before run so that lookups of
    // here.png and sub/deep.json, and the search path sub, have something to hit.
    _resources.write("here.png", "x");
    _resources.write("sub/deep.json", "{}");
    ResourceReportCapture capture;
    GetParam().run(_files, _writable.path());
    EXPECT_EQ(capture.lines(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, FileMissReportTest,
    ::testing::Values(MissCase{"DataRead",
                               [](FileUtils* f, const std::string&) { (void)f->getDataFromFile("absent.bin"); },
                               {"file \"absent.bin\""}},
                      MissCase{"StringRead",
                               [](FileUtils* f, const std::string&) { (void)f->getStringFromFile("absent.txt"); },
                               {"file \"absent.txt\""}},
                      MissCase{"BufferRead",
                               [](FileUtils* f, const std::string&) {
                                   // getFileData hands the caller a buffer to free; std::free also
                                   // accepts a null pointer, should a miss return one.
                                   ssize_t size = 0;
                                   std::free(f->getFileData("absent.dat", "rb", &size));
                               },
                               {"file \"absent.dat\""}},
                      MissCase{"PropertyList",
                               [](FileUtils* f, const std::string&) { (void)f->getValueMapFromFile("absent.plist"); },
                               {"file \"absent.plist\""}},
                      MissCase{"OneLinePerName",
                               [](FileUtils* f, const std::string&) {
                                   // The same name is asked for three times by path and once by a
                                   // data read: four misses, one line. other.png then shows that a
                                   // second name still gets its own line, in the order asked.
                                   for (int i = 0; i < 3; ++i) (void)f->fullPathForFilename("twice.png");
                                   (void)f->getDataFromFile("twice.png");
                                   (void)f->fullPathForFilename("other.png");
                               },
                               {"file \"twice.png\"", "file \"other.png\""}},
                      MissCase{"SearchPathsAreAllTriedFirst",
                               [](FileUtils* f, const std::string&) {
                                   // deep.json lies in sub itself, not in a folder hd, so a place
                                   // tried for hd may miss before the file is found; such a miss
                                   // must not be reported. shallow.json misses everywhere and
                                   // still gives a single line.
                                   f->setSearchPaths({"sub"});
                                   f->setSearchResolutionsOrder({"hd"});
                                   (void)f->fullPathForFilename("deep.json");
                                   (void)f->fullPathForFilename("shallow.json");
                               },
                               {"file \"shallow.json\""}},
                      MissCase{"FoundNamesAreQuiet",
                               [](FileUtils* f, const std::string&) {
                                   (void)f->getDataFromFile("here.png");
                                   (void)f->fullPathForFilename("sub/deep.json");
                               },
                               {}},
                      MissCase{"ExistenceQuestionsAreQuiet",
                               [](FileUtils* f, const std::string&) {
                                   EXPECT_FALSE(f->isFileExist("absent.png"));
                                   EXPECT_FALSE(f->isDirectoryExist("absent/"));
                               },
                               {}},
                      MissCase{"TheGamesOwnAbsolutePathsAreQuiet",
                               [](FileUtils* f, const std::string& writable) {
                                   (void)f->getDataFromFile(writable + "save.json");
                                   (void)f->getStringFromFile(writable + "settings.plist");
                               },
                               {}},
                      MissCase{"NotificationOffIsQuiet",
                               [](FileUtils* f, const std::string&) {
                                   // The switch is flipped between two misses: hidden.png, asked
                                   // for while it is off, leaves no line, and shown.png, asked for
                                   // once it is on again, does.
                                   f->setNotFoundNotify(false);
                                   (void)f->fullPathForFilename("hidden.png");
                                   f->setNotFoundNotify(true);
                                   (void)f->fullPathForFilename("shown.png");
                               },
                               {"file \"shown.png\""}},
                      MissCase{"ReportOffIsSilent",
                               [](FileUtils* f, const std::string&) {
                                   // setStrict is static, so its setting outlives this row. It is
                                   // put back to true before returning, or rows run afterwards
                                   // could lose the lines they expect.
                                   ResourceReport::setStrict(false);
                                   (void)f->getDataFromFile("absent.bin");
                                   ResourceReport::setStrict(true);
                               },
                               {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace gx::test
