#pragma once

// Finds the resource names that the game's sources spell out (string
// literals ending in a resource extension, text keys starting with "TEXT_")
// and checks each against the generated index of names.

#include <set>
#include <string>
#include <vector>

namespace gx::test {

struct SourceLiteral {
    int line = 0;
    std::string text; // escapes decoded
};

// The string literals of C++ source text (plain and raw), in order; comments
// and character literals are skipped.
std::vector<SourceLiteral> stringLiterals(const std::string& source);

enum class NameKind { None, File, Text };
// File: ends in .png .jpg .plist .aifc .mp3 .wav .fnt .ttf .json .csv (any
// case) and is more than the extension; Text: starts with "TEXT_".
NameKind nameKind(const std::string& literal);

// Whether the literal holds a printf conversion ("coin_%02d.png").
bool isPrintfPattern(const std::string& literal);
// Whether any name fits the pattern, each conversion standing for what it can
// print (%d digits, %s any text, ...).
bool patternMatchesAny(const std::string& pattern, const std::set<std::string>& names);

// The names of the generated tree, read from <resources>/.index/*.txt
// ("kind<TAB>name"): frames, files, sounds and each group's .plist and .png
// go to `files`, text keys to `texts`.
struct ResourceIndex {
    std::set<std::string> files;
    std::set<std::string> texts;
};
bool loadResourceIndex(const std::string& resourcesDir, ResourceIndex& index, std::string& error);

// Names the game writes itself: one per line, "#" starts a comment, "*"
// stands for any text.
class AllowList {
public:
    bool load(const std::string& path, std::string& error);
    void add(const std::string& entry);
    bool allows(const std::string& name) const;

private:
    std::vector<std::string> _entries;
};

struct NameProblem {
    std::string file; // relative to the scanned root's parent
    int line = 0;
    std::string name;
};

// Problems of one source text. A name is found when the index holds it (also
// behind a search-path folder such as "particle/"), when a printf pattern fits
// some name, or, for the pieces of names built at run time, when a text key
// starts with a piece ending in "_" ("TEXT_RANK_TITLE_") or a file name ends
// with a piece starting with "_" ("_white.png").
std::vector<NameProblem> checkSource(const std::string& source, const std::string& file, const ResourceIndex& index,
                                     const AllowList& allowed);
// Problems of every .cpp and .h below each folder (named relative to `root`).
std::vector<NameProblem> checkSourceTree(const std::string& root, const std::vector<std::string>& folders,
                                         const ResourceIndex& index, const AllowList& allowed);

} // namespace gx::test
