// The text table: assets/texts/<area>.csv (key,args,zh,en) -> values/texts.xml.

#include "tools/resgen/Texts.h"

#include "tools/resgen/Common.h"
#include "tools/resgen/Raster.h"
#include "tools/resgen/Sheets.h"

#include <cctype>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace resgen {

// Builds the game's string resource from CSV tables in two languages and looks up single texts for
// other commands. cmdTexts checks every row in both languages, using printfConversions to compare
// each text's conversions with the row's declared args, and writes the chosen language only after
// all files have passed. gameText is a separate, more lenient path: it reads a folder of the same
// tables once, keeps it in memory and answers from the zh column. printfConversions returns the
// conversions in order without flags, width or precision, so "%5.2lf" gives "lf" and "%%" gives
// nothing.
std::vector<std::string> printfConversions(const std::string& text, const std::string& where) {
    std::vector<std::string> out;
    // `positional` holds the last position seen, `plain` the number of ordinary conversions; both
    // being non-zero at the end is an error.
    int positional = 0, plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        size_t j = i + 1;
        if (j >= text.size()) throw Error(where + ": a lone '%' ends the text (write %% for a percent sign)");
        if (text[j] == '%') {
            // Steps over both signs, so "%%d" is a percent sign and a letter, not a conversion.
            i = j;
            continue;
        }
        // "%1$d" and "%2$d" are the only positional forms the table rewrites.
        if (j + 2 < text.size() && text[j] >= '1' && text[j] <= '9' && text[j + 1] == '$') {
            int pos = text[j] - '0';
            if (pos > 2 || text[j + 2] != 'd')
                throw Error(where + ": only %1$d and %2$d may be positional (found %" + text.substr(j, 3) + ")");
            // Positions must run 1, then 2. Once the numbers are dropped, "%2$d of %1$d" would
            // print its arguments swapped, and a repeated "%1$d" would take an argument of its
            // own.
            if (pos != positional + 1)
                throw Error(where + ": %" + std::to_string(pos) +
                            "$d out of order; the table turns positional forms into plain %d in place");
            positional = pos;
            out.push_back("d");
            // Leaves i on the conversion's last character; the loop's ++i then moves past it.
            i = j + 2;
            continue;
        }
        while (j < text.size() && std::string("-+ #0'").find(text[j]) != std::string::npos) ++j;
        if (j < text.size() && text[j] == '*')
            throw Error(where + ": '*' widths take hidden arguments; write the width out");
        while (j < text.size() && isdigit(static_cast<unsigned char>(text[j]))) ++j;
        if (j < text.size() && text[j] == '.') {
            ++j;
            if (j < text.size() && text[j] == '*')
                throw Error(where + ": '*' precisions take hidden arguments; write the precision out");
            while (j < text.size() && isdigit(static_cast<unsigned char>(text[j]))) ++j;
        }
        // The length letters are kept in the result because they change the argument's type: "%ld"
        // and "%d" count as different.
        std::string length;
        while (j < text.size() && std::string("hlLqjzt").find(text[j]) != std::string::npos) length += text[j++];
        // Reached by texts such as "%5" or "%l"; a bare "%" at the end is refused earlier.
        if (j >= text.size()) throw Error(where + ": unfinished conversion at the end of the text");
        char conv = text[j];
        // %n writes through a pointer argument instead of printing, so it gets an error of its
        // own.
        if (conv == 'n') throw Error(where + ": %n is never allowed");
        if (std::string("diouxXeEfFgGaAcsp").find(conv) == std::string::npos)
            throw Error(where + ": unknown conversion %" + text.substr(i + 1, j - i) +
                        " (write %% for a percent sign)");
        // printf treats %i and %d alike. splitArgs does the same to a plain "i", so either
        // spelling matches.
        if (conv == 'i') conv = 'd';
        ++plain;
        out.push_back(length + conv);
        i = j;
    }
    if (positional && plain) throw Error(where + ": positional and plain conversions mixed in one text");
    return out;
}

namespace {

// A bare "TEXT_" is refused by the size test. Keys go into the XML attribute unescaped, so
// widening this character set would mean escaping them there.
bool validKey(const std::string& k) {
    if (k.rfind("TEXT_", 0) != 0 || k.size() == 5) return false;
    for (char c : k)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Splits on any whitespace. An empty field gives an empty list, which matches a text without
// conversions.
std::vector<std::string> splitArgs(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string tok;
    while (in >> tok) out.push_back(tok == "i" ? "d" : tok);
    return out;
}

std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& t : v) s += (s.empty() ? "" : " ") + t;
    return s.empty() ? "(none)" : s;
}

} // namespace

// Loads a folder on its first request and keeps it for the life of the process, so later edits to
// the files are not seen. `where` serves only to name the caller in errors.
std::string gameText(const std::string& folder, const std::string& key, const std::string& where) {
    // Read once per folder: every titled frame of every group asks.
    static std::map<std::string, std::map<std::string, std::string>> tables;
    auto found = tables.find(folder);
    if (found == tables.end()) {
        std::map<std::string, std::string> table;
        std::vector<std::string> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().extension() == ".csv") files.push_back(entry.path().string());
        // If the folder cannot be opened, the loop above has nothing to visit; throwing here keeps
        // an empty table from being cached.
        if (error) throw Error(where + ": no text table at " + folder);
        // Directory order is not fixed. Sorting makes the result repeatable when two files share a
        // key: the later path wins.
        std::sort(files.begin(), files.end());
        for (const std::string& path : files) {
            const auto rows = parseCsv(readTextFile(path), path);
            // Row 0 is the header. Rows without exactly 4 fields are passed over silently here,
            // while cmdTexts rejects them unless blank.
            for (size_t r = 1; r < rows.size(); ++r)
                if (rows[r].size() == 4) table[rows[r][0]] = rows[r][2];
        }
        // Stored only after every file has been read, so an error on the way leaves no half-filled
        // table behind.
        found = tables.emplace(folder, std::move(table)).first;
    }
    const auto text = found->second.find(key);
    if (text == found->second.end()) throw Error(where + ": the text table has no " + key);
    return text->second;
}

int cmdTexts(const std::vector<std::string>& argv) {
    Args a = parseArgs(argv);
    if (a.positional.size() < 2) throw Error("usage: texts OUT --lang zh|en [--font TTF] CSV...");
    std::string lang = a.option("lang", "zh");
    if (lang != "zh" && lang != "en") throw Error("--lang must be zh or en");
    std::map<std::string, std::pair<std::string, std::string>> table; // key -> (text, file)
    for (size_t f = 1; f < a.positional.size(); ++f) {
        const std::string& path = a.positional[f];
        auto rows = parseCsv(readTextFile(path), path);
        if (rows.empty() || rows[0] != std::vector<std::string>{"key", "args", "zh", "en"})
            throw Error(path + ": the first line must be key,args,zh,en");
        for (size_t r = 1; r < rows.size(); ++r) {
            const auto& row = rows[r];
            // Rows are counted from 1 with the header as row 1, so the first text is row 2.
            std::string where = path + ": row " + std::to_string(r + 1);
            if (row.size() == 1 && row[0].empty()) continue; // blank line
            if (row.size() != 4)
                throw Error(where + ": needs 4 fields (key,args,zh,en), has " + std::to_string(row.size()));
            const std::string& key = row[0];
            where += " (" + key + ")";
            if (!validKey(key)) throw Error(where + ": keys are upper case, TEXT_ followed by A-Z, 0-9 and _");
            auto args = splitArgs(row[1]);
            // Both columns are checked whatever --lang says, so a mistake in one language also
            // stops a build of the other.
            for (int col = 2; col <= 3; ++col) {
                std::string colName = col == 2 ? "zh" : "en";
                if (row[col].empty()) throw Error(where + ": the " + colName + " text is empty");
                decodeUtf8(row[col]);
                auto found = printfConversions(row[col], where + " " + colName);
                // Order counts: "s d" does not match "d s". This also catches a forgotten %%: "5%
                // of" parses as a space flag and the conversion "o", which is not in args.
                if (found != args)
                    throw Error(where + " " + colName + ": conversions " + join(found) + " do not match args " +
                                join(args));
            }
            // `table` spans all the CSV files, so keys must be unique across them. On a duplicate,
            // emplace keeps the old entry, and `it` names the file that defined the key first.
            auto [it, fresh] = table.emplace(key, std::make_pair(row[lang == "zh" ? 2 : 3], path));
            if (!fresh) throw Error(where + ": key also defined in " + it->second.second);
        }
    }
    // Every character of the written column must be in the game's TrueType font.
    std::string font = a.option("font");
    // Without --font this check is skipped. Only the chosen language is in `table`, so the other
    // column's characters are not tested.
    if (!font.empty()) {
        FT_Library lib;
        FT_Face face;
        if (FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, font.c_str(), 0, &face) != 0)
            throw Error("cannot open font " + font);
        std::string missing;
        for (const auto& [key, v] : table) {
            // Glyph index 0 means the font has no such character. Codes below 32, such as a line
            // break, need no glyph and are let through.
            for (uint32_t c : decodeUtf8(v.first))
                if (c >= 32 && FT_Get_Char_Index(face, c) == 0) {
                    missing = key;
                    break;
                }
            if (!missing.empty()) break;
        }
        // The face is released before its library, and the error waits until both are gone.
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
        if (!missing.empty()) throw Error("text " + missing + " holds a character that " + font + " cannot show");
    }
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n";
    std::vector<std::pair<std::string, std::string>> index;
    // The map iterates in key order, so the output does not depend on the order of the CSV files
    // or their rows.
    for (const auto& [key, v] : table) {
        xml += "    <string name=\"" + key + "\">" + xmlEscape(v.first) + "</string>\n";
        index.emplace_back("text", key);
    }
    xml += "</resources>\n";
    writeFile(joinPath(a.positional[0], "values/texts.xml"), xml);
    writeIndex(a.positional[0], "texts", index);
    return 0;
}

} // namespace resgen
