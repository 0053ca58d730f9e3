// The text table and the data tables: what texts.xml holds, the printf checks
// against `args`, and the shapes the readers of the tables rely on.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <map>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

// Each row has a shape of its own: no arguments, numbered conversions, a quoted field with a comma
// inside, a literal percent sign, and XML markup. The C++ source writes \\n, so the CSV holds a
// backslash and an n, not a line break. In the last row the doubled quotes inside a quoted field
// stand for one quote each.
const char* kTexts = "key,args,zh,en\n"
                     "TEXT_UI_BUTTON_OK,,好的,OK\n"
                     "TEXT_LEVEL_PROGRESS,d d,第%1$d关，共%2$d关,Level %1$d of %2$d\n"
                     "TEXT_SCORE,lld,得分：%lld,\"Score: %lld, well done\"\n"
                     "TEXT_RATIO,d,完成%d%%,Done: %d%%\n"
                     "TEXT_MARKUP,,<b>&\\n,\"say \"\"hi\"\" <b>\"\n";

// Googletest builds a new fixture for each test, so no test sees files that another wrote through
// its `ws`.
class TextsTest : public ::testing::Test {
protected:
    Workspace ws;

    // Reads the generated XML back through a real parser, so entities are undone and the values
    // compare with the CSV's own text. A file that doesn't load gives an empty map, which fails
    // the caller's expectations.
    std::map<std::string, std::string> readTable(const std::string& path) {
        std::map<std::string, std::string> table;
        tinyxml2::XMLDocument doc;
        if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) return table;
        // The key is the element's first attribute, whatever its name. GetText() is null for an
        // element without text, and assigning null to a std::string is undefined, hence the
        // fallback to "".
        for (auto* e = doc.RootElement()->FirstChildElement("string"); e; e = e->NextSiblingElement("string"))
            table[e->FirstAttribute()->Value()] = e->GetText() ? e->GetText() : "";
        return table;
    }

    // The files go last and keep their order, which the duplicate key check depends on: its
    // message names the file given first.
    RunResult run(const std::vector<std::string>& files, const std::string& lang = "zh") {
        std::vector<std::string> args = {"texts", ws.path("out"), "--lang", lang};
        args.insert(args.end(), files.begin(), files.end());
        return runResgen(args);
    }
};

TEST_F(TextsTest, WritesTheChosenColumnUnderItsKey) {
    std::string csv = ws.write("texts/menu.csv", kTexts);
    // These lines end in CRLF, unlike those of kTexts, so the run succeeds only if the last
    // column's name is still recognised with a carriage return behind it.
    std::string more = ws.write("texts/shop.csv", "key,args,zh,en\r\nTEXT_SHOP_TITLE,,商店,Shop\r\n");
    ASSERT_EQ(run({csv, more}).exitCode, 0);
    auto zh = readTable(ws.path("out/values/texts.xml"));
    // Five keys from kTexts and one from the shop file. The count comes before the lookups because
    // operator[] adds an empty entry for a key it doesn't find.
    EXPECT_EQ(zh.size(), 6u);
    EXPECT_EQ(zh["TEXT_UI_BUTTON_OK"], "好的");
    EXPECT_EQ(zh["TEXT_LEVEL_PROGRESS"], "第%1$d关，共%2$d关");
    EXPECT_EQ(zh["TEXT_SHOP_TITLE"], "商店");
    EXPECT_EQ(zh["TEXT_MARKUP"], "<b>&\\n"); // escaped in the file, whole after parsing

    // Writes to the same texts.xml as the run before, so the Chinese table has to be read before
    // this line.
    ASSERT_EQ(run({csv, more}, "en").exitCode, 0);
    auto en = readTable(ws.path("out/values/texts.xml"));
    EXPECT_EQ(en["TEXT_SCORE"], "Score: %lld, well done");
    EXPECT_EQ(en["TEXT_MARKUP"], "say \"hi\" <b>");
    // The table keeps printf formats, so the percent sign stays doubled until the text is
    // formatted.
    EXPECT_EQ(en["TEXT_RATIO"], "Done: %d%%");

    std::string index = readFile(ws.path("out/.index/texts.txt"));
    EXPECT_NE(index.find("text\tTEXT_SHOP_TITLE\n"), std::string::npos);
}

TEST_F(TextsTest, RefusesBadRows) {
    struct Case {
        const char* what;
        const char* rows;
        const char* message;
    };
    // Each row breaks one rule under a valid header. For "wrong type", args promises d while both
    // texts hold %s, so the message sets s against d. In "English differs" the Chinese text is
    // right and the run picks zh, yet the row is refused: both columns are checked whichever one
    // is written.
    const Case cases[] = {
        {"lower-case key", "text_ok,,好,ok\n", "keys are upper case"},
        {"key without TEXT_", "BUTTON_OK,,好,ok\n", "keys are upper case"},
        {"missing conversion", "TEXT_A,d,好,ok\n", "conversions (none) do not match args d"},
        {"extra conversion", "TEXT_A,,好%d,ok\n", "do not match"},
        {"wrong type", "TEXT_A,d,好%s,ok %s\n", "conversions s do not match args d"},
        {"English differs", "TEXT_A,d,好%d,ok %s\n", "en: conversions s do not match"},
        {"%n", "TEXT_A,,好%n,ok\n", "%n is never allowed"},
        {"star width", "TEXT_A,d d,%*d,%*d\n", "'*' widths"},
        {"positional out of order", "TEXT_A,d d,%2$d %1$d,%2$d %1$d\n", "out of order"},
        {"positional string", "TEXT_A,s,%1$s,%1$s\n", "only %1$d and %2$d"},
        {"mixed positional", "TEXT_A,d d,%1$d %d,%1$d %d\n", "mixed"},
        {"lone percent", "TEXT_A,,100%,100%\n", "lone '%'"},
        {"unknown conversion", "TEXT_A,,50%w,50%w\n", "unknown conversion"},
        // "% o" is an octal conversion with the space flag: printf would read an argument.
        {"percent before a word", "TEXT_A,,50% off,50% off\n", "conversions o do not match args (none)"},
        {"empty text", "TEXT_A,,,ok\n", "zh text is empty"},
        {"short row", "TEXT_A,,好\n", "needs 4 fields"},
        {"duplicate key", "TEXT_A,,好,ok\nTEXT_A,,好,ok\n", "key also defined"},
        {"unterminated quote", "TEXT_A,,\"好,ok\n", "unterminated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string csv = ws.write("bad.csv", std::string("key,args,zh,en\n") + c.rows);
        RunResult r = run({csv});
        EXPECT_NE(r.exitCode, 0);
        // The exit code alone would let a row pass that was refused for some other reason, so the
        // message must match as well.
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    std::string header = ws.write("header.csv", "key,zh,en\nTEXT_A,好,ok\n");
    EXPECT_NE(run({header}).output.find("key,args,zh,en"), std::string::npos);
    // A key may live in one file only.
    std::string a = ws.write("a.csv", "key,args,zh,en\nTEXT_A,,好,ok\n");
    std::string b = ws.write("b.csv", "key,args,zh,en\nTEXT_A,,好,ok\n");
    RunResult twice = run({a, b});
    EXPECT_NE(twice.exitCode, 0);
    // Both files are well formed on their own; the clash shows only when one run reads them
    // together.
    EXPECT_NE(twice.output.find("also defined in " + a), std::string::npos) << twice.output;
}

TEST_F(TextsTest, RefusesCharactersTheFontCannotShow) {
    // DejaVu Sans has Latin but no CJK: the Chinese column cannot be shown.
    std::string csv = ws.write("t.csv", "key,args,zh,en\nTEXT_A,,僵尸,Zombie\n");
    // Calls runResgen directly because run() has no place for --font before the files.
    RunResult zh = runResgen({"texts", ws.path("out"), "--lang", "zh", "--font", labelFontPath(), csv});
    EXPECT_NE(zh.exitCode, 0);
    EXPECT_NE(zh.output.find("TEXT_A holds a character"), std::string::npos) << zh.output;
    // The same file passes in English although its Chinese column is unchanged, so the font is
    // checked against the chosen column only.
    RunResult en = runResgen({"texts", ws.path("out"), "--lang", "en", "--font", labelFontPath(), csv});
    EXPECT_EQ(en.exitCode, 0) << en.output;
}

const char* kNetErrorPaths[] = {"newSession",         "bind",
                                "profile/upload",     "profile/download",
                                "profile/lastTS",     "sysTime",
                                "account/new",        "account/info",
                                "account/perfect",    "account/tenAward",
                                "event/list",         "event/finish",
                                "designation/finish", "monthly/info",
                                "monthly/accept",     "piece/info",
                                "piece/get",          "piece/exchange",
                                "product/buy",        "account/jewelConsume",
                                "product/orderQuery", "boss/XChallenge",
                                "gift/list",          "notice/fetch",
                                "titan/hades"};

// Builds a table with one entry for each path in kNetErrorPaths except `skip`. `extra` is pasted
// in unparsed before the closing brace, so it must be JSON members that bring their own leading
// comma.
std::string netErrors(const std::string& extra = "", const char* skip = nullptr) {
    std::string s = "{";
    for (const char* p : kNetErrorPaths) {
        if (skip && std::string(p) == skip) continue;
        // A size of 1 means that only the opening brace is there, so no comma is due. Testing the
        // size rather than the loop's position keeps this right even when the first path is the
        // one skipped.
        s += std::string(s.size() > 1 ? "," : "") + "\"" + p + "\": {\"40\": \"会话过期\"}";
    }
    return s + extra + "}";
}

// The column names are on the second line; the first is free text.
const char* kMarketHeader =
    "free text\npos,StoreType,subType,num,quality,level,rand,ProductId,cost,isDiamond,stringId,zombieId\n";
// A valid set: three rows at position 0, two at 1, two at 2 and six at 3. An isDiamond of 1 marks
// a price in jewels, 0 one in coins. The two p5 rows at position 3 cost the same but differ in
// subType and stringId, so they count as different offers.
const char* kMarketRows = "0,0,0,0,0,0,1,p1,10,1,,0\n0,0,0,0,0,0,1,p2,20,1,,0\n0,0,0,0,0,0,1,p3,30,1,,0\n"
                          "1,0,0,0,0,0,1,,100,0,,0\n1,0,0,0,0,0,1,,200,0,,0\n"
                          "2,2,0,5,0,0,1,p4,15,1,k1,0\n2,2,0,5,0,0,1,,600,0,k1,0\n"
                          "3,3,1,1,0,0,10,p5,60,1,acc1,0\n3,3,2,1,0,0,10,p5,60,1,acc2,0\n3,6,1,2,0,0,20,p6,20,1,,0\n"
                          "3,3,4,1,0,0,10,,400,0,acc4,0\n3,4,0,50,0,0,10,,2,0,,0\n3,6,1,2,0,0,20,,200,0,,0\n";

// Both arguments are pasted in as raw JSON values. A valid one is a JSON string whose content is
// JSON again, so the caller supplies the outer quotes and escapes the inner ones.
std::string activity(const std::string& award, const std::string& condition) {
    return R"({"fixedActivity": [{"id": "9999", "name": "n", "cycle_config": "", "cycle_type": "0",
      "description": "d", "events": [{"id": "event0019", "description": "d", "award": )" +
           award + R"(, "condition": )" + condition + R"(, "preEventId": "void"}]}]})";
}

class TablesTest : public ::testing::Test {
protected:
    Workspace ws;
    // The file name matters as much as the text, since it decides which shape the table is held
    // to.
    RunResult check(const std::string& name, const std::string& text) {
        return runResgen({"data", ws.path("out"), ws.write("in/" + name, text)});
    }
};

TEST_F(TablesTest, CopiesTablesOfTheRightShape) {
    // neterror.json comes twice: "leaderboard" is accepted when present, but the table is also
    // valid without it.
    const std::pair<const char*, std::string> good[] = {
        {"blackMarke.csv", std::string(kMarketHeader) + kMarketRows},
        {"neterror.json", netErrors()},
        {"neterror.json", netErrors(R"(,"leaderboard": {"61": "排行榜已满"})")},
        {"fixedActivity.json", activity(R"("[{\"type\":5,\"num\":20}]")", R"("{\"type\":6,\"standard\":10}")")},
    };
    for (const auto& [name, text] : good) {
        SCOPED_TRACE(name);
        RunResult r = check(name, text);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        // The copy must equal the input byte for byte, with nothing reformatted.
        EXPECT_EQ(readFile(ws.path(std::string("out/values/") + name)), text);
    }
}

TEST_F(TablesTest, RefusesTablesItsReadersCannotUse) {
    struct Case {
        const char* what;
        const char* file;
        std::string text;
        const char* message;
    };
    std::string header = kMarketHeader, rows = kMarketRows;
    // Returns the valid table less one row. `line` must match a row of kMarketRows exactly, its
    // newline included: if find() fails, erase() throws std::out_of_range, so edit both together.
    auto without = [&](const std::string& line) {
        std::string r = rows;
        r.erase(r.find(line), line.size());
        return header + r;
    };
    // Each table departs from a valid one in one respect. In "one accessory twice" the rows before
    // position 3 are kept and the rest rewritten: acc1, acc1 and p6 make three jewel rows but only
    // two different offers, while the three coin rows stay as they were. The extra "bind" repeats
    // a path already in the table, and its code must still be checked. An award given as a JSON
    // object is refused because the value has to be text.
    const Case cases[] = {
        {"column missing", "blackMarke.csv",
         "free\npos,StoreType,subType,num,quality,level,rand,ProductId,cost,isDiamond,stringId\n" + rows,
         "lacks the column \"zombieId\""},
        {"short row", "blackMarke.csv", header + rows + "3,4,0\n", "has 3 fields"},
        {"text in a number column", "blackMarke.csv", header + rows + "3,4,0,x,0,0,1,,2,0,,0\n", "\"num\" must be"},
        {"position out of range", "blackMarke.csv", header + rows + "4,4,0,1,0,0,1,,2,0,,0\n",
         "\"pos\" must be 0 to 3"},
        {"two rows at position 0", "blackMarke.csv", without("0,0,0,0,0,0,1,p3,30,1,,0\n"), "position 0 needs"},
        {"no coin row at position 2", "blackMarke.csv", without("2,2,0,5,0,0,1,,600,0,k1,0\n"),
         "position 2 needs a row priced in coins"},
        {"one accessory twice", "blackMarke.csv",
         header + rows.substr(0, rows.find("3,3,1")) +
             "3,3,1,1,0,0,10,p5,60,1,acc1,0\n3,3,1,1,0,0,10,p5,60,1,acc1,0\n"
             "3,6,1,2,0,0,20,p6,20,1,,0\n3,3,4,1,0,0,10,,400,0,acc4,0\n"
             "3,4,0,50,0,0,10,,2,0,,0\n3,6,1,2,0,0,20,,200,0,,0\n",
         "three different offers priced in jewels"},
        {"request path missing", "neterror.json", netErrors("", "notice/fetch"), "\"notice/fetch\" has no entry"},
        {"unknown path", "neterror.json", netErrors(R"(,"shop/open": {"1": "x"})"), "not a request path"},
        {"code not a number", "neterror.json", netErrors(R"(,"bind": {"x1": "x"})"), "is not a decimal number"},
        {"not JSON", "neterror.json", "{", "not valid JSON"},
        {"award not JSON", "fixedActivity.json", activity(R"("[{type:5}]")", R"("{\"type\":6,\"standard\":1}")"),
         "award: not valid JSON"},
        {"award type out of range", "fixedActivity.json",
         activity(R"("{\"type\":9}")", R"("{\"type\":6,\"standard\":1}")"), "integer \"type\" 0 to 6"},
        {"condition without standard", "fixedActivity.json", activity(R"("{\"type\":5}")", R"("{\"type\":6}")"),
         "integer \"type\" and \"standard\""},
        {"award as an object", "fixedActivity.json", activity(R"({"type":5})", R"("{\"type\":6,\"standard\":1}")"),
         "needs the text \"award\""},
        {"unknown table", "prices.csv", "a,b\n", "no shape is known"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = check(c.file, c.text);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

} // namespace
} // namespace gx::test
