// The data tables' CSV reader: line ends, quoted fields, columns by name from
// the header line, short rows, and the real black-market catalogue.

#include "engine/files/FileUtils.h"
#include "game/shop/CSV.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace gx::test {
namespace {

TEST(CSVTest, LinesFieldsAndQuotes) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::vector<std::string>> rows;
    } cases[] = {
        {"line feeds", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        {"carriage return and line feed are one end", "a,b\r\n1,2\r\n3,4", {{"a", "b"}, {"1", "2"}, {"3", "4"}}},
        {"carriage returns alone", "a,b\r1,2", {{"a", "b"}, {"1", "2"}}},
        {"quoted separators and doubled quotes",
         "a,b\n\"x,y\",\"say \"\"hi\"\"\"\n",
         {{"a", "b"}, {"x,y", "say \"hi\""}}},
        {"empty fields", "a,b,c\n,,\n", {{"a", "b", "c"}, {"", "", ""}}},
    };
    // A fresh reader parses the text of each case, so no rows carry over from one case to the
    // next. "a,b\r\n1,2\r\n3,4" must give three rows, without an empty one between them and
    // although the last line has no end.
    for (const auto& c : cases) {
        CSV csv;
        ASSERT_TRUE(csv.parse(c.text)) << c.name;
        // The row count has to match before the loop, which asks the reader for rows up to the
        // expected number.
        ASSERT_EQ(csv.getRowCount(), c.rows.size()) << c.name;
        for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(csv.getRow(r), c.rows[r]) << c.name << " row " << r;
    }
    CSV empty;
    EXPECT_FALSE(empty.parse(""));
    EXPECT_FALSE(empty.load("no-such-table.csv"));
}

TEST(CSVTest, ColumnsByNameFromTheHeaderLine) {
    CSV csv;
    ASSERT_TRUE(csv.parse("free text, with a comma\nrand,pos,name\n0.5,2,first\n,7\n"));
    csv.setHeaderLine(1);
    EXPECT_EQ(csv.getField(2, "pos"), "2");
    EXPECT_EQ(csv.getField(2, "name"), "first");
    EXPECT_EQ(csv.getField(3, "rand"), "") << "empty field";
    // Row 3 is ",7", two fields long, while "name" is the third column.
    EXPECT_EQ(csv.getField(3, "name"), "") << "short row";
    EXPECT_EQ(csv.getField(2, "missing"), "");
    EXPECT_EQ(csv.getField(9, "pos"), "");
}

TEST(CSVTest, ReadsTheBlackMarketCatalogueFromTheResources) {
    const char* root = std::getenv("GX_RESOURCES");
    ASSERT_NE(root, nullptr);
    auto* files = FileUtils::getInstance();
    const auto saved = files->getSearchPaths();
    files->setSearchPaths({std::string(root) + "/", std::string(root) + "/values/"});
    CSV csv;
    const bool loaded = csv.load("blackMarke.csv");
    // The search paths belong to the shared FileUtils, so they are put back before the result is
    // asserted. A failed ASSERT leaves the test at once and would otherwise keep the changed paths
    // for later tests.
    files->setSearchPaths(saved);
    ASSERT_TRUE(loaded);
    csv.setHeaderLine(1);
    // Without a row after the header the loop below would check nothing and still pass.
    ASSERT_GT(csv.getRowCount(), 2u);
    for (size_t row = 2; row < csv.getRowCount(); ++row) {
        EXPECT_FALSE(csv.getField(row, "pos").empty()) << row;
        // Jewel prices go through the server by product id; coin prices need none.
        EXPECT_EQ(csv.getField(row, "ProductId").empty(), csv.getField(row, "isDiamond") == "0") << row;
    }
}

} // namespace
} // namespace gx::test
