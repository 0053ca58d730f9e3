/*
 * Pulls the string literals out of C++ source text, picks those that look like resource names or
 * text keys, and checks them against an index read from tab-separated lists. checkSourceTree
 * collects the files and hands the text of each to checkSource, which takes the literals from
 * stringLiterals, sorts them with nameKind and drops those the allow list covers. The rest go to
 * patternMatchesAny when they hold a printf conversion and to inIndex otherwise, and both can
 * strip a search folder from the front. The index and the allow list must be filled beforehand,
 * since the checks only read them.
 */
#include "ResourceNameScan.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace gx::test {

namespace {

// The cast matters: std::isalnum is undefined for negative values, which bytes above 127 give
// where char is signed.
bool isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The identifier that ends right before position `end`.
std::string identifierBefore(const std::string& s, size_t end) {
    // Digits count as identifier characters here, so the apostrophe in 1'000 yields "1", while a
    // quote after a bracket or a space yields an empty string.
    size_t start = end;
    while (start > 0 && isIdentifierChar(s[start - 1])) --start;
    return s.substr(start, end - start);
}

// The -1 for anything but a hex digit is what ends the \x loop in stringLiterals.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Works on its own copy, so the caller's spelling stays intact for the lookup, which does respect
// case.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The size test has to come first: without it the unsigned subtraction would wrap around for a
// text shorter than the tail.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The regular expression for what a printf format can print.
std::string patternRegex(const std::string& pattern) {
    // Builds the expression piece by piece: "coin_%02d.png" becomes coin_-?[0-9]+\.png. Flags,
    // width and precision are stepped over and not enforced, so %02d also accepts a single digit.
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%') {
            // Characters with a meaning in a regular expression get a backslash, so the dot of
            // ".png" fits a dot and nothing else.
            if (std::strchr("\\^$.|?*+()[]{}", c)) out.push_back('\\');
            out.push_back(c);
            continue;
        }
        // j runs ahead over flags, width, precision and length letters to the conversion letter. i
        // moves only once the whole conversion is understood.
        size_t j = i + 1;
        if (j < pattern.size() && pattern[j] == '%') {
            out += "%";
            i = j;
            continue;
        }
        while (j < pattern.size() && std::strchr("-+ #0", pattern[j])) ++j;
        while (j < pattern.size() && (std::isdigit(static_cast<unsigned char>(pattern[j])) || pattern[j] == '*')) ++j;
        if (j < pattern.size() && pattern[j] == '.') {
            ++j;
            while (j < pattern.size() && (std::isdigit(static_cast<unsigned char>(pattern[j])) || pattern[j] == '*'))
                ++j;
        }
        while (j < pattern.size() && std::strchr("hlLqjzt", pattern[j])) ++j;
        // With no conversion letter left, i stays on the '%' and the characters after it are
        // copied as plain text: "a%05" gives a%05.
        if (j >= pattern.size()) {
            out += "%"; // a lone '%' prints as itself here
            continue;
        }
        switch (pattern[j]) {
        case 'd':
        case 'i':
            out += "-?[0-9]+";
            break;
        case 'u':
            out += "[0-9]+";
            break;
        case 'x':
            out += "[0-9a-f]+";
            break;
        case 'X':
            out += "[0-9A-F]+";
            break;
        case 'o':
            out += "[0-7]+";
            break;
        case 'c':
            out += ".";
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            // Checks which characters appear, not their order: 1.5e+3 fits, and so would 3+.
            out += "[-+0-9.eEinfINFa]+";
            break;
        default: // %s and anything else: any text
            out += ".*";
            break;
        }
        i = j;
    }
    return out;
}

// Folders of the search path that a name may carry in front of it.
const char* const kSearchFolders[] = {"resources-hd/", "resources-ipadhd/", "batchnodes/", "titlescreen/", "worldmap/",
                                      "homeland/",     "shaders/",          "values/",     "particle/"};

// Tries the name as it stands, then without a leading search folder: "particle/smelting.plist" is
// found as "smelting.plist". Folders may be stacked, and the recursion ends because each step
// shortens the name. A folder outside the table, as in "ball/1.png", must be part of the indexed
// name.
bool inIndex(const std::string& name, const std::set<std::string>& names) {
    if (names.count(name)) return true;
    for (const char* folder : kSearchFolders) {
        const std::string prefix = folder;
        if (name.compare(0, prefix.size(), prefix) == 0 && inIndex(name.substr(prefix.size()), names)) return true;
    }
    return false;
}

// Matches the whole text, with '*' standing for any run of characters, even none. It keeps only
// the latest star to fall back on: "save_*.json" fits "save_12.json", but on "save_12.json.bak"
// the star ends up swallowing everything, ".json" is left over in the glob and the answer is
// false.
bool globMatches(const std::string& glob, const std::string& text) {
    size_t g = 0, t = 0, star = std::string::npos, mark = 0;
    while (t < text.size()) {
        if (g < glob.size() && glob[g] == '*') {
            // The star first takes nothing; mark remembers where in the text its run begins.
            star = g++;
            mark = t;
        } else if (g < glob.size() && glob[g] == text[t]) {
            ++g;
            ++t;
        } else if (star != std::string::npos) {
            // On a mismatch the latest star swallows one more character and the rest of the glob
            // is tried again from there.
            g = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (g < glob.size() && glob[g] == '*') ++g;
    // Glob characters still left over mean the text ended too early.
    return g == glob.size();
}

} // namespace

// A single pass with i as the cursor. Each branch steps over a whole comment, character or string,
// so a quote inside one never opens a literal. Adjacent literals come out as separate entries and
// are not joined.
std::vector<SourceLiteral> stringLiterals(const std::string& s) {
    std::vector<SourceLiteral> out;
    const size_t n = s.size();
    int line = 1;
    size_t i = 0;
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            i += 2;
            while (i < n && !(s[i] == '*' && i + 1 < n && s[i + 1] == '/')) {
                if (s[i] == '\n') ++line;
                ++i;
            }
            // In an unclosed comment this runs past n, which the loop condition tolerates.
            i += 2;
        } else if (c == '\'') {
            // An apostrophe right after an identifier character is a digit separator, unless the
            // word before it is an encoding prefix as in u8'a'. Treating 1'000 as an opening quote
            // would hide the literals that follow it on the line.
            const std::string before = identifierBefore(s, i);
            const bool prefix = before == "u8" || before == "u" || before == "U" || before == "L";
            if (!before.empty() && !prefix) {
                ++i; // a digit separator (1'000)
                continue;
            }
            ++i;
            while (i < n && s[i] != '\'' && s[i] != '\n') i += s[i] == '\\' ? 2 : 1;
            ++i;
        } else if (c == '"') {
            // The whole word before the quote must be a raw prefix; an identifier that merely ends
            // in R does not count.
            const std::string before = identifierBefore(s, i);
            const bool raw = before == "R" || before == "u8R" || before == "uR" || before == "UR" || before == "LR";
            SourceLiteral literal;
            // Set before the text is read, so a literal spanning lines reports the line it opens
            // on.
            literal.line = line;
            if (raw) {
                const size_t open = s.find('(', i + 1);
                if (open == std::string::npos) break;
                // The closing mark repeats the delimiter: for R"x(raw.png)x" it is )x" and the
                // text between is raw.png. If the bracket or the closing mark is absent, the scan
                // stops and returns what it has so far.
                const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
                const size_t end = s.find(close, open + 1);
                if (end == std::string::npos) break;
                literal.text = s.substr(open + 1, end - open - 1);
                // The jump below skips the newlines inside the raw text, so they are counted here
                // or later line numbers would be too small.
                line += static_cast<int>(std::count(literal.text.begin(), literal.text.end(), '\n'));
                i = end + close.size();
            } else {
                ++i;
                while (i < n && s[i] != '"' && s[i] != '\n') {
                    // A backslash that is the last character of the source is kept as it is,
                    // because there is no next character to read.
                    if (s[i] != '\\' || i + 1 >= n) {
                        literal.text.push_back(s[i++]);
                        continue;
                    }
                    const char e = s[i + 1];
                    i += 2;
                    switch (e) {
                    case 'n':
                        literal.text.push_back('\n');
                        break;
                    case 't':
                        literal.text.push_back('\t');
                        break;
                    case 'r':
                        literal.text.push_back('\r');
                        break;
                    case '0':
                        literal.text.push_back('\0');
                        break;
                    case 'x': {
                        // Takes as many hex digits as follow, as C++ does: "\x2Epng" reads 2E,
                        // stops at p and yields ".png".
                        int value = 0;
                        while (i < n && hexValue(s[i]) >= 0) value = value * 16 + hexValue(s[i++]);
                        literal.text.push_back(static_cast<char>(value));
                        break;
                    }
                    case '\n': // a line continued inside the literal
                        ++line;
                        break;
                    default:
                        // Covers escapes that stand for themselves, such as the quote in
                        // "a\"b.png".
                        literal.text.push_back(e);
                        break;
                    }
                }
                ++i;
            }
            out.push_back(std::move(literal));
        } else {
            ++i;
        }
    }
    return out;
}

// Extensions are tried before the key prefix, so "TEXT_A.png" counts as a file.
NameKind nameKind(const std::string& literal) {
    static const char* const kExtensions[] = {".png", ".jpg", ".plist", ".aifc", ".mp3",
                                              ".wav", ".fnt", ".ttf",   ".json", ".csv"};
    const std::string lower = lowerCase(literal);
    for (const char* extension : kExtensions) {
        const std::string tail = extension;
        // Strictly longer, so a bare ".png" is not taken for a name.
        if (lower.size() > tail.size() && endsWith(lower, tail)) return NameKind::File;
    }
    if (literal.compare(0, 5, "TEXT_") == 0) return NameKind::Text;
    return NameKind::None;
}

// Comparing i + 1 with the size keeps an empty literal from underflowing and leaves a lone '%' at
// the end out of account.
bool isPrintfPattern(const std::string& literal) {
    for (size_t i = 0; i + 1 < literal.size(); ++i) {
        if (literal[i] != '%') continue;
        if (literal[i + 1] == '%') {
            // Skips the second '%' too; otherwise "100%%d" would seem to hold a %d.
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

// The expression must fit a whole name, and one fitting name is enough: numbers in a pattern's
// range that have no file go unreported. An empty set matches nothing.
bool patternMatchesAny(const std::string& pattern, const std::set<std::string>& names) {
    const std::regex expression(patternRegex(pattern));
    for (const std::string& name : names)
        if (std::regex_match(name, expression)) return true;
    // A pattern carrying a search folder in front.
    for (const char* folder : kSearchFolders) {
        const std::string prefix = folder;
        // Returning at the first folder that fits loses nothing, since no folder in the table is
        // the beginning of another.
        if (pattern.compare(0, prefix.size(), prefix) == 0)
            return patternMatchesAny(pattern.substr(prefix.size()), names);
    }
    return false;
}

// Adds to whatever the index already holds. Fails when the folder is absent or no file name was
// read; an index without text keys still succeeds, so a caller that needs them must check.
bool loadResourceIndex(const std::string& resourcesDir, ResourceIndex& index, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(resourcesDir) / ".index";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "no index folder " + folder.string() + " (build the resources target)";
        return false;
    }
    std::vector<fs::path> lists;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".txt") lists.push_back(entry.path());
    std::sort(lists.begin(), lists.end());
    for (const fs::path& list : lists) {
        std::ifstream in(list);
        std::string line;
        while (std::getline(in, line)) {
            // A carriage return left on the line would become part of the name, and no lookup
            // would find it.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            const std::string kind = line.substr(0, tab);
            const std::string name = line.substr(tab + 1);
            if (kind == "text") {
                index.texts.insert(name);
            } else if (kind == "group") {
                // A group stands for its two sheet files: "group<TAB>hud" adds hud.plist and
                // hud.png.
                index.files.insert(name + ".plist");
                index.files.insert(name + ".png");
            } else {
                // Any other kind lands among the files, so a new kind that does not name a file
                // needs a branch of its own.
                index.files.insert(name);
            }
        }
    }
    if (index.files.empty()) {
        error = "the index in " + folder.string() + " names no file";
        return false;
    }
    return true;
}

// Appends to the entries already held. Only a file that cannot be opened is an error; an empty one
// is fine.
bool AllowList::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Cut before trimming, so the spaces between an entry and its comment go too. An entry
        // therefore cannot contain '#'.
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
        size_t start = 0;
        while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start]))) ++start;
        if (start < line.size()) add(line.substr(start));
    }
    return true;
}

// Stores the entry untouched: trimming and comment removal happen only in load.
void AllowList::add(const std::string& entry) {
    _entries.push_back(entry);
}

bool AllowList::allows(const std::string& name) const {
    for (const std::string& entry : _entries)
        if (globMatches(entry, name)) return true;
    return false;
}

// Reports each occurrence in source order, repeats included. The allow list sees the literal as
// spelled, so "save_*.json" also covers the pattern "save_%d.json".
std::vector<NameProblem> checkSource(const std::string& source, const std::string& file, const ResourceIndex& index,
                                     const AllowList& allowed) {
    std::vector<NameProblem> problems;
    for (const SourceLiteral& literal : stringLiterals(source)) {
        const NameKind kind = nameKind(literal.text);
        if (kind == NameKind::None || allowed.allows(literal.text)) continue;
        // An absolute path is the program's own business, not the tree's.
        if (kind == NameKind::File && literal.text[0] == '/') continue;
        // Each kind has its own set, so a file name can never satisfy a text key.
        const std::set<std::string>& names = kind == NameKind::Text ? index.texts : index.files;
        bool found =
            isPrintfPattern(literal.text) ? patternMatchesAny(literal.text, names) : inIndex(literal.text, names);
        // Pieces of names built at run time: a key's head ("TEXT_RANK_TITLE_")
        // or a name's tail ("_white.png") must begin or end some name.
        if (!found && kind == NameKind::Text && literal.text.back() == '_')
            found = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
                return name.compare(0, literal.text.size(), literal.text) == 0;
            });
        // "_010.png" passes because "animated_coin_010.png" ends with it. Reading the first
        // character is fine, as a File literal is never empty.
        if (!found && kind == NameKind::File && literal.text[0] == '_')
            found = std::any_of(names.begin(), names.end(),
                                [&](const std::string& name) { return endsWith(name, literal.text); });
        if (!found) problems.push_back(NameProblem{file, literal.line, literal.text});
    }
    return problems;
}

// A folder that does not exist is passed over without a report.
std::vector<NameProblem> checkSourceTree(const std::string& root, const std::vector<std::string>& folders,
                                         const ResourceIndex& index, const AllowList& allowed) {
    namespace fs = std::filesystem;
    std::vector<fs::path> sources;
    for (const std::string& folder : folders) {
        std::error_code ec;
        const fs::path base = fs::path(root) / folder;
        if (!fs::is_directory(base, ec)) continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(base, ec)) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() &&
                (extension == ".cpp" || extension == ".h" || extension == ".cc" || extension == ".hpp"))
                sources.push_back(entry.path());
        }
    }
    // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
    std::sort(sources.begin(), sources.end());
    std::vector<NameProblem> problems;
    for (const fs::path& path : sources) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string relative = fs::relative(path, root).string();
        for (NameProblem& problem : checkSource(text.str(), relative, index, allowed))
            problems.push_back(std::move(problem));
    }
    return problems;
}

} // namespace gx::test
