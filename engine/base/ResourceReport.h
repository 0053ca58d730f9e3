#pragma once

// The run-time report of resources the program asked for and did not find: a
// sprite frame not in the frame cache, a file that resolves on no search path,
// a sound, a key of the text table, a glyph a font lacks.
//
// Off by default: a miss then costs one flag test and says nothing. When strict
// (the program's --strict-resources, the environment's GX_STRICT_RESOURCES=1;
// always on in the tests) the first miss of each kind and name writes one
// warning line
//
//     warning: missing resource: frame "button_play.png"
//
// and counts it; later misses of the same name add nothing. Every loader
// reports through here, whatever layer it lives in:
//
//     if (!frame) ResourceReport::reportMissing(ResourceKind::Frame, name);
//
// Callable from any thread.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace gx {

enum class ResourceKind { Frame, File, Sound, Text, Glyph };

// "frame", "file", "sound", "text", "glyph".
const char* resourceKindName(ResourceKind kind);

// One name that resolved nowhere, as reported.
struct ResourceMiss {
    ResourceKind kind;
    std::string name;

    bool operator==(const ResourceMiss& other) const { return kind == other.kind && name == other.name; }
};

class ResourceReport {
public:
    // Whether misses are reported. The first query reads GX_STRICT_RESOURCES
    // ("1", "true", "yes" or "on" switch it on); setStrict overrides it.
    static void setStrict(bool strict);
    static bool isStrict();

    // Reports a miss. True when this call wrote the line: the report is
    // strict, this thread is not quiet and the kind and name were not
    // reported before. Control characters and quotes in the name are escaped,
    // so the report stays one line.
    static bool reportMissing(ResourceKind kind, const std::string& name);
    // A code point a font cannot draw, reported as "U+4E2D in FZY4JW.TTF".
    static bool reportMissingGlyph(char32_t codePoint, const std::string& fontName);

    // The misses reported (strict) since the start or the last reset, in order.
    static std::size_t getMissCount();
    static std::vector<ResourceMiss> getMisses();
    // Forgets the reported names: the next miss of each is reported again.
    static void reset();

    // Called once for each new miss, after its line, on the reporting thread
    // and outside the report's lock. Returns the previous hook; an empty one
    // removes it.
    using Hook = std::function<void(ResourceKind kind, const std::string& name)>;
    static Hook setHook(Hook hook);

    // While one lives on a thread, misses on that thread are not reported.
    // For lookups that only ask whether a name exists, and for loaders that
    // report the name under their own kind before the file lookup below them
    // would report it as a file. Scopes nest.
    class QuietScope {
    public:
        QuietScope();
        ~QuietScope();
        QuietScope(const QuietScope&) = delete;
        QuietScope& operator=(const QuietScope&) = delete;
    };
    static bool isQuiet();
};

} // namespace gx
