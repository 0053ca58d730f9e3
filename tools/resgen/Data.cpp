// Hand-written data tables, checked against the shapes their readers need and
// copied into values/.

#include "tools/resgen/Common.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <map>
#include <set>

namespace resgen {

namespace {

// Checks hand-written tables and copies them unchanged into the values folder of an output
// directory. cmdData reads each file named on its command line, picks a checker by the file's base
// name and writes the text once that checker has returned. The checkers return nothing and report
// the first problem they meet by throwing Error with the path and the place in the table. They
// share isInteger for whole numbers kept as text, and the two JSON checkers parse through
// parseJson. The index is written last, after each table has passed.
bool isInteger(const std::string& s) {
    if (s.empty()) return false;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// strtod stops at the first character it cannot use, so the text counts as a number when the stop
// lands on the terminator: "0.5" and "1e3" pass, "5x" stops at the x and fails. The empty string
// is refused beforehand, because strtod would consume nothing and end would already sit on the
// terminator.
bool isNumber(const std::string& s) {
    if (s.empty()) return false;
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return end && *end == '\0';
}

// Line 1 free text, line 2 the twelve column names, then rows. Positions 0
// and 1 are drawn by row index (up to 3 and 2 rows), 2 and 3 from a jewel
// and a coin list; cards 3-5 redraw an accessory already on sale, so each
// list of position 3 needs three different offers or the draw never ends.
void checkBlackMarket(const std::string& path, const std::string& text) {
    auto rows = parseCsv(text, path);
    static const std::vector<std::string> columns = {"pos",     "StoreType", "subType",  "num",
                                                     "quality", "level",     "rand",     "ProductId",
                                                     "cost",    "isDiamond", "stringId", "zombieId"};
    // Comes first because rows[1] is read right below; three rows are the least that include one
    // data row.
    if (rows.size() < 3) throw Error(path + ": needs a free-text line, the column line and rows");
    // Maps a column name to its index, so the columns may stand in any order and extra ones are
    // accepted. A repeated name is refused because a lookup by name could reach just one of the
    // two.
    std::map<std::string, size_t> col;
    for (size_t i = 0; i < rows[1].size(); ++i)
        if (!col.emplace(rows[1][i], i).second) throw Error(path + ": column \"" + rows[1][i] + "\" named twice");
    for (const auto& c : columns)
        if (!col.count(c)) throw Error(path + ": line 2 lacks the column \"" + c + "\"");
    // Tallies filled row by row and judged after the loop: rows per position, distinct offers per
    // position and currency, and rows per position and currency. The bool key is true for jewels.
    std::map<int, int> perPos;
    std::map<int, std::map<bool, std::set<std::string>>> distinct;
    std::map<int, std::map<bool, int>> lists;
    for (size_t r = 2; r < rows.size(); ++r) {
        const auto& row = rows[r];
        std::string where = path + ": line " + std::to_string(r + 1);
        // The width is compared before cell() is used, because cell() indexes the row with
        // positions taken from the column line and a short row would be read past its end.
        if (row.size() != rows[1].size())
            throw Error(where + ": has " + std::to_string(row.size()) + " fields, the column line " +
                        std::to_string(rows[1].size()));
        // The needed columns were confirmed above, so col[name] finds an entry and does not insert
        // a 0 that would point at the first column.
        auto cell = [&](const char* name) { return row[col[name]]; };
        for (const char* c :
             {"pos", "StoreType", "subType", "num", "quality", "level", "cost", "isDiamond", "zombieId"})
            if (!isInteger(cell(c)))
                throw Error(where + ": \"" + c + "\" must be a whole number, is \"" + cell(c) + "\"");
        // isNumber has to run first: strtod yields 0 for text it cannot read, which would pass as
        // a valid weight.
        if (!isNumber(cell("rand")) || std::strtod(cell("rand").c_str(), nullptr) < 0)
            throw Error(where + ": \"rand\" must be a weight of 0 or more");
        int pos = std::atoi(cell("pos").c_str()), type = std::atoi(cell("StoreType").c_str());
        if (pos < 0 || pos > 3) throw Error(where + ": \"pos\" must be 0 to 3");
        if (type < 0 || type > 6) throw Error(where + ": \"StoreType\" must be 0 to 6");
        bool jewel = std::atoi(cell("isDiamond").c_str()) != 0;
        ++perPos[pos];
        ++lists[pos][jewel];
        // Accessories (StoreType 3) are keyed by stringId and other rows by their own index, so
        // two equal rows of another type still count as two offers. Three accessories with
        // stringId 7, 7 and 8 leave two entries in the set, too few for position 3.
        distinct[pos][jewel].insert(type == 3 ? "accessory:" + cell("stringId") : "row:" + std::to_string(r));
    }
    if (perPos[0] < 3) throw Error(path + ": position 0 needs at least 3 rows (its draw picks row 0, 1 or 2)");
    if (perPos[1] < 2) throw Error(path + ": position 1 needs at least 2 rows (its draw picks row 0 or 1)");
    // operator[] yields 0 for a position and currency that had no row, so an absent list needs no
    // test of its own.
    for (int pos : {2, 3})
        for (bool jewel : {true, false})
            if (lists[pos][jewel] == 0)
                throw Error(path + ": position " + std::to_string(pos) + " needs a row priced in " +
                            (jewel ? "jewels" : "coins"));
    for (bool jewel : {true, false})
        if (distinct[3][jewel].size() < 3)
            throw Error(path + std::string(": position 3 needs three different offers priced in ") +
                        (jewel ? "jewels" : "coins") + " (accessories count once per stringId)");
}

// Built on the first call and then shared by reference. checkNetErrors uses it both ways, to
// refuse unknown keys and to find absent ones, so adding a path here makes an entry for it
// compulsory in the table.
const std::vector<std::string>& requestPaths() {
    static const std::vector<std::string> paths = {"newSession",         "bind",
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
    return paths;
}

// Turns the library's exception into an Error that starts with where. Callers pass a file path or
// a spot inside a file; checkFixedActivity does the latter for JSON kept inside a string.
nlohmann::json parseJson(const std::string& text, const std::string& where) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw Error(where + ": not valid JSON: " + e.what());
    }
}

// Request path -> { error code as decimal text -> message }, every path of
// the game server present; the leaderboard's refusals may have texts too.
void checkNetErrors(const std::string& path, const std::string& text) {
    auto doc = parseJson(text, path);
    if (!doc.is_object()) throw Error(path + ": must be an object of request paths");
    std::set<std::string> known(requestPaths().begin(), requestPaths().end());
    // Added to the accepted keys but not to requestPaths(), so the completeness loop at the end
    // does not demand it.
    known.insert("leaderboard");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!known.count(it.key())) throw Error(path + ": \"" + it.key() + "\" is not a request path");
        if (!it->is_object()) throw Error(path + ": \"" + it.key() + "\" must map error codes to texts");
        for (auto c = it->begin(); c != it->end(); ++c) {
            if (!isInteger(c.key()))
                throw Error(path + ": \"" + it.key() + "\" code \"" + c.key() + "\" is not a decimal number");
            if (!c->is_string() || c->get<std::string>().empty())
                throw Error(path + ": \"" + it.key() + "\" code " + c.key() + " needs a message text");
        }
    }
    // An empty object is enough for a path: the loop above checks the codes that are there and
    // asks for none.
    for (const auto& p : requestPaths())
        if (!doc.contains(p)) throw Error(path + ": request path \"" + p + "\" has no entry");
}

// {"fixedActivity": [activity...]}; award and condition are JSON texts.
void checkFixedActivity(const std::string& path, const std::string& text) {
    auto doc = parseJson(text, path);
    if (!doc.is_object() || !doc.contains("fixedActivity") || !doc["fixedActivity"].is_array() ||
        doc["fixedActivity"].empty())
        throw Error(path + ": needs a non-empty array \"fixedActivity\"");
    // Lives outside the loop over the activities, so an event id must be unique in the whole table
    // and not just within its activity.
    std::set<std::string> eventIds;
    int i = 0;
    for (const auto& act : doc["fixedActivity"]) {
        std::string where = path + ": activity " + std::to_string(i++);
        if (!act.is_object()) throw Error(where + ": must be an object");
        // contains() is asked before act[k] because indexing a const JSON object with an absent
        // key is undefined in this library.
        for (const char* k : {"id", "name", "cycle_config", "cycle_type", "description"})
            if (!act.contains(k) || !act[k].is_string()) throw Error(where + ": \"" + k + "\" must be a text");
        if (!isInteger(act["id"].get<std::string>()) || !isInteger(act["cycle_type"].get<std::string>()))
            throw Error(where + ": \"id\" and \"cycle_type\" are decimal texts");
        if (!act.contains("events") || !act["events"].is_array() || act["events"].empty())
            throw Error(where + ": needs a non-empty \"events\" array");
        for (const auto& ev : act["events"]) {
            if (!ev.is_object()) throw Error(where + ": every event is an object");
            for (const char* k : {"id", "description", "award", "condition", "preEventId"})
                if (!ev.contains(k) || !ev[k].is_string())
                    throw Error(where + ": event needs the text \"" + std::string(k) + "\"");
            std::string id = ev["id"].get<std::string>();
            std::string at = where + " event " + id;
            if (!eventIds.insert(id).second) throw Error(at + ": event id used twice");
            auto award = parseJson(ev["award"].get<std::string>(), at + " award");
            // A single object is wrapped into a list of one, so the loop below handles both forms.
            // An empty array passes with no awards to check.
            std::vector<nlohmann::json> awards;
            if (award.is_array())
                awards.assign(award.begin(), award.end());
            else if (award.is_object())
                awards.push_back(award);
            else
                throw Error(at + ": \"award\" must hold a JSON object or array");
            for (const auto& aw : awards) {
                if (!aw.is_object() || !aw.contains("type") || !aw["type"].is_number_integer() ||
                    aw["type"].get<int>() < 0 || aw["type"].get<int>() > 6)
                    throw Error(at + ": every award needs an integer \"type\" 0 to 6");
                // These members are optional, but one that is present must be an integer; 5.0 is
                // refused because the parser stores it as a float.
                for (const char* k : {"subType", "num", "quality", "level", "valid"})
                    if (aw.contains(k) && !aw[k].is_number_integer())
                        throw Error(at + ": award member \"" + std::string(k) + "\" must be an integer");
            }
            auto cond = parseJson(ev["condition"].get<std::string>(), at + " condition");
            if (!cond.is_object() || !cond.contains("type") || !cond["type"].is_number_integer() ||
                !cond.contains("standard") || !cond["standard"].is_number_integer())
                throw Error(at + ": \"condition\" must hold an object with integer \"type\" and \"standard\"");
            int type = cond["type"].get<int>();
            if (type < 0 || type > 20) throw Error(at + ": condition type must be 0 to 20");
        }
    }
}

} // namespace

// Takes the output folder first and the tables after it. A failing table ends the run by
// exception: tables before it in the argument list have been written by then, while the failing
// one and the index have not.
int cmdData(const std::vector<std::string>& argv) {
    Args a = parseArgs(argv);
    if (a.positional.size() < 2) throw Error("usage: data OUT FILE...");
    std::vector<std::pair<std::string, std::string>> index;
    for (size_t i = 1; i < a.positional.size(); ++i) {
        const std::string& path = a.positional[i];
        auto slash = path.rfind('/');
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        std::string text = readTextFile(path);
        if (name == "blackMarke.csv")
            checkBlackMarket(path, text);
        else if (name == "neterror.json")
            checkNetErrors(path, text);
        else if (name == "fixedActivity.json")
            checkFixedActivity(path, text);
        else
            throw Error(path + ": no shape is known for this table; add its check first");
        // Writes the text as it was read instead of dumping the parsed JSON, so key order and
        // layout stay as the table has them.
        writeFile(joinPath(a.positional[0], "values/" + name), text);
        index.emplace_back("file", name);
    }
    writeIndex(a.positional[0], "data", index);
    return 0;
}

} // namespace resgen
