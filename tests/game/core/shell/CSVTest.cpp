// The data tables' CSV reader: line ends, quoted fields, columns by name from
// the header row, short rows, hostile tables, and the real black-market
// catalogue.

#include "engine/files/FileUtils.h"
#include "game/core/shell/CSV.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace gx::test {
namespace {

// Reads a table whose first line names its columns "0", "1", ...
std::vector<std::vector<std::string>> parsedRows(const std::string& body, uint64_t* columns = nullptr) {
    std::string header;
    // Enough names for the widest line of the body.
    for (int c = 0; c < 8; ++c) header += (c ? "," : "") + std::to_string(c);
    CSV csv;
    // A refused table comes back as no rows, which no case expects, so it fails as a mismatch. A
    // body must not start with a line end, since that would pair with the one added after the
    // header.
    if (!csv.loadText(header + "\n" + body)) return {};
    if (columns) *columns = csv.columnCount;
    std::vector<std::vector<std::string>> rows;
    // Row 0 is the made-up header, so the body starts at row 1.
    for (uint64_t r = 1; r < csv.rowCount; ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < 8; ++c) {
            const char* cell = csv.lookup(static_cast<int64_t>(r), std::to_string(c).c_str());
            // Cells that a short row lacks read as empty texts, so a row is first filled to eight
            // cells and then loses its trailing empty ones. A line that really ends in empty
            // fields thus looks the same as a shorter line, and fields past the eighth go unseen.
            row.push_back(cell);
        }
        while (!row.empty() && row.back().empty()) row.pop_back();
        rows.push_back(row);
    }
    return rows;
}

TEST(CSVTest, LinesFieldsAndQuotes) {
    struct Case {
        const char* name;
        // A std::string and not a C string, so that the zero-byte case can carry its bytes past
        // the zero.
        std::string text;
        std::vector<std::vector<std::string>> rows;
    } cases[] = {
        {"line feeds", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        {"carriage return and line feed are one end", "a,b\r\n1,2\r\n3,4", {{"a", "b"}, {"1", "2"}, {"3", "4"}}},
        {"carriage returns alone", "a,b\r1,2", {{"a", "b"}, {"1", "2"}}},
        {"line feed and carriage return are one end", "a\n\rb", {{"a"}, {"b"}}},
        {"quoted separators, line ends and doubled quotes", "a,b\r\nc,\"d,e\"\"f\"\n", {{"a", "b"}, {"c", "d,e\"f"}}},
        {"a quote in the middle of a field starts a quoted part", "ab\"c,d\"e,f\n", {{"abc,de", "f"}}},
        {"a doubled line end counts once", "x\n\ny", {{"x"}, {"y"}}},
        {"a tripled line end leaves one empty row", "x\n\n\ny", {{"x"}, {}, {"y"}}},
        {"the last line without a line end is a row", "a\nb", {{"a"}, {"b"}}},
        {"a last line ending with a separator is not counted", "a\nb,c,", {{"a"}}},
        {"an unterminated quote runs to the end", "a,\"b,c\nd", {{"a", "b,c\nd"}}},
        {"a zero byte ends the text", std::string("a,b\nc\0d,e\n", 11), {{"a", "b"}, {"c"}}},
    };
    // Line-end characters are taken in pairs: \r\n, \n\r and \n\n each end one row, while \n\n\n
    // ends two, the second of them empty. Inside quotes they are plain text, as are separators.
    for (const auto& c : cases) {
        EXPECT_EQ(parsedRows(c.text), c.rows) << c.name;
    }
}

TEST(CSVTest, CountsRowsAndTheWidestLine) {
    CSV csv;
    ASSERT_TRUE(csv.loadText("a\nb,c,d\ne,f\n"));
    EXPECT_EQ(csv.rowCount, 3u);
    EXPECT_EQ(csv.columnCount, 3u) << "the widest line widens the whole table";
    // A short row's missing cells and the extra end row read as empty texts.
    csv.headerRow = 1;
    // Row 1 is b,c,d, so "b" means column 0 and "c" column 1. Row 0, above the header, can still
    // be read and holds just "a"; row 2 holds "e" and "f".
    EXPECT_STREQ(csv.lookup(0, "b"), "a");
    EXPECT_STREQ(csv.lookup(0, "c"), "");
    EXPECT_STREQ(csv.lookup(2, "c"), "f");
    // Index 3 equals rowCount: the end row can be looked up but is not counted.
    EXPECT_STREQ(csv.lookup(3, "b"), "") << "the end row";
    EXPECT_STREQ(csv.row(2)["b"].c_str(), "e");

    CSV empty;
    EXPECT_FALSE(empty.loadText(""));
    // The zero byte comes first, so this text ends before its first field and counts as empty,
    // like the one above.
    EXPECT_FALSE(empty.loadText(std::string("\0abc", 4)));
    EXPECT_FALSE(empty.load("no-such-table.csv"));
    // A table whose loads have failed still answers lookups, so a caller gets a text to read even
    // without a file.
    EXPECT_STREQ(empty.lookup(0, "a"), "");
    EXPECT_EQ(empty.rowCount, 0u);
}

TEST(CSVTest, ColumnsByNameFromTheHeaderRow) {
    CSV csv;
    // Row indexes count from the top of the text, not from the header. With the header in row 1,
    // the data are rows 2 and 3, and the last line has two fields: an empty rand and a pos of 7.
    ASSERT_TRUE(csv.loadText("free text, with a comma\nrand,pos,cost,pos\n0.5,2,30,9\n,7\n"));
    csv.headerRow = 1;
    EXPECT_STREQ(csv.lookup(2, "cost"), "30");
    EXPECT_STREQ(csv.lookup(2, "pos"), "2") << "the first column of a repeated name wins";
    EXPECT_STREQ(csv.lookup(3, "rand"), "") << "empty field";
    EXPECT_STREQ(csv.lookup(3, "cost"), "") << "short row";
    EXPECT_STREQ(csv.lookup(2, "missing"), "");

    // Indexes outside the table, a header outside it, a null name: the empty
    // text, never a read outside the table.
    struct Outside {
        int64_t row;
        int32_t header;
        const char* name;
    } outside[] = {{-1, 1, "pos"}, {5, 1, "pos"}, {1LL << 40, 1, "pos"},
                   {2, -1, "pos"}, {2, 9, "pos"}, {2, 1, nullptr}};
    // The table has 4 rows, so 4 is the end row and 5 lies beyond it. The row 1 << 40 would become
    // 0 if cut to 32 bits, and row 0 does hold a text in the second column, so a lost upper half
    // would show here.
    for (const auto& o : outside) {
        csv.headerRow = o.header;
        EXPECT_STREQ(csv.lookup(o.row, o.name), "") << o.row << " " << o.header;
    }
    csv.headerRow = 1;
    // Both noRow and a row index far outside give an empty text for a name the header does hold,
    // so a caller can chain the column lookup without checking the row first.
    EXPECT_STREQ(csv.noRow["pos"].c_str(), "");
    EXPECT_STREQ(csv.row(99)["pos"].c_str(), "");

    csv.clear();
    EXPECT_EQ(csv.rowCount, 0u);
    EXPECT_EQ(csv.columnCount, 0u);
    // The header row goes back to 0 as well, so whoever fills the table again after clear() has to
    // set it again.
    EXPECT_EQ(csv.headerRow, 0);
    EXPECT_STREQ(csv.lookup(0, "rand"), "");
}

TEST(CSVTest, SurvivesHostileTables) {
    // A 1 MB line, 100,000 separators on one line, a table past the cap.
    const std::string longLine(1 << 20, 'x');
    CSV big;
    ASSERT_TRUE(big.loadText("name\n" + longLine + "\n"));
    EXPECT_EQ(std::string(big.lookup(1, "name")).size(), longLine.size());

    CSV wide;
    ASSERT_TRUE(wide.loadText("name" + std::string(100000, ',') + "\nv\n"));
    // 100,000 separators make 100,001 fields, and the one-field second line is widened to match.
    EXPECT_EQ(wide.columnCount, 100001u);
    EXPECT_STREQ(wide.lookup(1, "name"), "v");

    CSV capped;
    capped.maxCells = 1000;
    std::string many;
    for (int i = 0; i < 100; ++i) many += "a,b,c,d,e,f,g,h,i,j\n";
    EXPECT_FALSE(capped.loadText(many)) << "(101 rows) x 10 columns passes a cap of 1000";
    // A refused load leaves an empty table, not the rows that would have fitted under the cap.
    EXPECT_EQ(capped.rowCount, 0u);
    EXPECT_STREQ(capped.lookup(0, "a"), "");
    // Exactly (100 + 1) x 10 cells: the end row counts towards the cap, and a table that just
    // reaches it is accepted. The same object loads normally after the refusal.
    capped.maxCells = 1010;
    EXPECT_TRUE(capped.loadText(many));

    // Bounded random input: any bytes parse without reading outside the
    // table, and every lookup answers a text.
    std::mt19937 draw(7); // test-local input generator, not a game draw
    // Five of the eight characters steer the parser, so short texts already mix quotes, line ends
    // and early ends. The braced list adds no terminator, so sizeof gives 8.
    const char alphabet[] = {'a', ',', '"', '\n', '\r', 'b', ' ', '\0'};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int length = static_cast<int>(draw() % 200);
        for (int i = 0; i < length; ++i) text.push_back(alphabet[draw() % sizeof(alphabet)]);
        CSV csv;
        // The result is ignored on purpose: lookups have to answer after a refused text too.
        csv.loadText(text);
        // Headers from -1 to 3 and rows from -1 to 5 reach past small tables on both sides.
        for (int32_t header = -1; header < 4; ++header) {
            csv.headerRow = header;
            for (int64_t row = -1; row < 6; ++row) ASSERT_NE(csv.lookup(row, "a"), nullptr);
        }
    }
}

TEST(CSVTest, ReadsTheBlackMarketCatalogueFromTheResources) {
    const char* root = std::getenv("GX_RESOURCES");
    ASSERT_NE(root, nullptr);
    auto* files = FileUtils::getInstance();
    const auto saved = files->getSearchPaths();
    files->setSearchPaths({std::string(root) + "/", std::string(root) + "/values/"});
    CSV csv;
    const bool loaded = csv.load("blackMarke.csv");
    // Put back before the assertion below, which leaves the test at once when it fails and would
    // keep the changed paths for later tests.
    files->setSearchPaths(saved);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(csv.fileName, "blackMarke.csv");
    csv.headerRow = 1;
    // Row 0 stands above the header and the data start at row 2; without this check an empty
    // catalogue would pass the last loop unnoticed.
    ASSERT_GT(csv.rowCount, 2u);
    for (const char* column : {"pos", "StoreType", "subType", "num", "quality", "level", "rand", "ProductId", "cost",
                               "isDiamond", "stringId", "zombieId"}) {
        bool named = false;
        // One value anywhere in the column is enough. A name that the header lacks reads as empty
        // in every row, so this tells a wrong name from a sparsely filled column.
        for (int64_t row = 2; row < static_cast<int64_t>(csv.rowCount); ++row) named |= *csv.lookup(row, column) != 0;
        EXPECT_TRUE(named) << column << " has values";
    }
    for (int64_t row = 2; row < static_cast<int64_t>(csv.rowCount); ++row) {
        EXPECT_NE(*csv.lookup(row, "pos"), 0) << row;
        // Jewel prices go through the server by product id; coin prices need none.
        EXPECT_EQ(*csv.lookup(row, "ProductId") == 0, std::string(csv.lookup(row, "isDiamond")) == "0") << row;
    }
}

} // namespace
} // namespace gx::test
