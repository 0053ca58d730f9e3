#pragma once

// Shared pieces of the resource generator: errors, hashing, file output and
// the resource sets every scaled output is written for.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace resgen {

// A refused input. The message names the manifest entry at fault; main()
// prints it and exits non-zero, which fails the build.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One resource set: folder name under the output root and its scale.
struct ResourceSet {
    std::string folder;
    int scale;
};

// "hd" -> resources-hd at 1x, "ipadhd" -> resources-ipadhd at 2x.
std::vector<ResourceSet> parseSets(const std::string& list);

// FNV-1a: stable across runs and machines, used for colours and pitches.
uint32_t hashName(const std::string& s);

std::string readTextFile(const std::string& path);
// Writes through a temporary file and a rename, making parent folders.
void writeFile(const std::string& path, const std::string& bytes);
void makeDirs(const std::string& dir);
std::string joinPath(const std::string& a, const std::string& b);

// Expands a printf pattern over an inclusive integer range with C semantics
// ("coin_0%d.png" for 10 gives "coin_010.png"). The pattern must hold exactly
// one integer conversion (d or i, with optional flags and width).
std::vector<std::string> expandRange(const std::string& pattern, long from, long to);

// A key/value line "kind<TAB>name" for the generated index of names.
void writeIndex(const std::string& outRoot, const std::string& unit,
                const std::vector<std::pair<std::string, std::string>>& entries);

// Comma-separated rows: fields in double quotes may hold commas, line ends
// and doubled quotes; CR LF and LF end lines. A trailing line end adds no row.
std::vector<std::vector<std::string>> parseCsv(const std::string& text, const std::string& where);

// Positional arguments and "--name value" options of one command.
struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    std::string option(const std::string& name, const std::string& fallback = "") const;
};
Args parseArgs(const std::vector<std::string>& args);

// Command entry points (argument vectors without the program and command).
int cmdGroup(const std::vector<std::string>& args);
int cmdIndex(const std::vector<std::string>& args);
int cmdImages(const std::vector<std::string>& args);
int cmdFonts(const std::vector<std::string>& args);
int cmdSounds(const std::vector<std::string>& args);
int cmdTexts(const std::vector<std::string>& args);
int cmdData(const std::vector<std::string>& args);
int cmdParticles(const std::vector<std::string>& args);

} // namespace resgen
