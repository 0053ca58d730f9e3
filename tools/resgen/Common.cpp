/*
 * Turns command lines, set lists, name patterns and CSV text into plain values, and puts generated
 * output on disk. Bad input and failed file operations are thrown as Error, so callers have no
 * result codes to check. Output flows from writeIndex through joinPath into writeFile, which has
 * makeDirs create the parent folders before it opens anything. The functions share no state and
 * may be called in any order.
 */
#include "tools/resgen/Common.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace resgen {

Args parseArgs(const std::vector<std::string>& args) {
    Args out;
    for (size_t i = 0; i < args.size(); ++i) {
        // The argument after an option is its value whatever it looks like: "--a --b" stores "--b"
        // under "a". When an option is repeated, the last value wins.
        if (args[i].rfind("--", 0) == 0) {
            if (i + 1 >= args.size()) throw Error("option " + args[i] + " needs a value");
            out.options[args[i].substr(2)] = args[i + 1];
            ++i;
        } else {
            out.positional.push_back(args[i]);
        }
    }
    return out;
}

std::string Args::option(const std::string& name, const std::string& fallback) const {
    auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
}

std::vector<ResourceSet> parseSets(const std::string& list) {
    std::vector<ResourceSet> sets;
    std::stringstream in(list);
    std::string item;
    // Empty items are skipped, so "hd,,ipadhd" gives two sets; a list of nothing but commas is
    // refused below. Order and duplicates are kept.
    while (std::getline(in, item, ',')) {
        if (item == "hd")
            sets.push_back({"resources-hd", 1});
        else if (item == "ipadhd")
            sets.push_back({"resources-ipadhd", 2});
        else if (!item.empty())
            throw Error("unknown resource set \"" + item + "\" (known: hd, ipadhd)");
    }
    if (sets.empty()) throw Error("no resource set given");
    return sets;
}

uint32_t hashName(const std::string& s) {
    uint32_t h = 2166136261u;
    // Read as unsigned, bytes above 127 hash the same whether or not the platform's char is
    // signed.
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::string readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("cannot read " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void makeDirs(const std::string& dir) {
    if (dir.empty()) return;
    std::string partial;
    for (size_t i = 0; i <= dir.size(); ++i) {
        // The loop runs one step past the end so that the last component is created too: "a/b"
        // makes "a", then "a/b". A leading slash leaves partial empty and is skipped. Folders that
        // already exist are accepted through EEXIST.
        if (i == dir.size() || dir[i] == '/') {
            if (!partial.empty() && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
                throw Error("cannot create folder " + partial);
        }
        if (i < dir.size()) partial += dir[i];
    }
}

std::string joinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a.back() == '/' ? a + b : a + "/" + b;
}

void writeFile(const std::string& path, const std::string& bytes) {
    auto slash = path.rfind('/');
    if (slash != std::string::npos) makeDirs(path.substr(0, slash));
    // The temporary file sits beside its target, which keeps the rename within one folder, and a
    // failed write leaves the old file as it was.
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) throw Error("cannot write " + path);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the expression so that it runs even after a short write; it can also
    // report buffered data that failed to reach the disk.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        throw Error("cannot write " + path);
    }
}

std::vector<std::string> expandRange(const std::string& pattern, long from, long to) {
    // Exactly one conversion, an integer one; "%%" is a literal percent sign.
    int conversions = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < pattern.size() && std::string("-+ #0").find(pattern[j]) != std::string::npos) ++j;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') ++j;
        // The pattern becomes snprintf's format with a single int behind it, so precision, "*",
        // length modifiers and other conversions are refused. In "%03d" the 0 passes as a flag and
        // the 3 as the width.
        if (j >= pattern.size() || (pattern[j] != 'd' && pattern[j] != 'i'))
            throw Error("range pattern \"" + pattern + "\" must use one %d conversion");
        ++conversions;
        i = j;
    }
    if (conversions != 1) throw Error("range pattern \"" + pattern + "\" must hold exactly one %d conversion");
    if (to < from)
        throw Error("range of \"" + pattern + "\" is empty (" + std::to_string(from) + " > " + std::to_string(to) +
                    ")");
    std::vector<std::string> names;
    for (long n = from; n <= to; ++n) {
        char buf[512];
        int len = std::snprintf(buf, sizeof buf, pattern.c_str(), static_cast<int>(n));
        // snprintf returns the length it needed, not what it stored: 511 characters still fit
        // beside the terminator, 512 would be cut.
        if (len < 0 || len >= static_cast<int>(sizeof buf))
            throw Error("range pattern \"" + pattern + "\" gives an over-long name");
        names.emplace_back(buf, static_cast<size_t>(len));
    }
    return names;
}

std::vector<std::vector<std::string>> parseCsv(const std::string& text, const std::string& where) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    // any records that the current row has begun, which an empty field alone can't show. line only
    // serves the error messages.
    bool quoted = false, any = false;
    size_t line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                // Inside quotes a doubled quote stands for one; a single one closes the field.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        if (c == '"') {
            if (!field.empty()) throw Error(where + ":" + std::to_string(line) + ": a quote may only open a field");
            quoted = any = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
            any = true;
        } else if (c == '\r' || c == '\n') {
            // CR LF counts as one line end, and a lone CR ends a row too. A blank line gives a row
            // with one empty field.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            any = false;
            ++line;
        } else {
            field += c;
            any = true;
        }
    }
    if (quoted) throw Error(where + ":" + std::to_string(line) + ": unterminated quoted field");
    // Keeps a last row that has no line end: "a," gives "a" and an empty field, because the comma
    // set any. After a final line end any is false and nothing is added.
    if (any || !field.empty()) {
        row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

void writeIndex(const std::string& outRoot, const std::string& unit,
                const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text;
    // Entries keep the caller's order, and each call replaces the unit's whole index file.
    for (const auto& [kind, name] : entries) text += kind + "\t" + name + "\n";
    writeFile(joinPath(outRoot, ".index/" + unit + ".txt"), text);
}

} // namespace resgen
