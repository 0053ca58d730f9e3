/*
 * Reports each missing resource once, as a warning line, a stored record and a call to an optional
 * hook. reportMissing leaves early unless the report is strict and the thread is not quiet; it
 * then updates the shared state under its mutex and does the logging and the hook call after
 * releasing it. Glyph misses are turned into a name and take the same path.
 */
#include "engine/base/ResourceReport.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include "engine/base/Log.h"

namespace gx {

namespace {

bool strictFromEnvironment() {
    const char* value = std::getenv("GX_STRICT_RESOURCES");
    if (!value) return false;
    // The match is exact and case-sensitive: "TRUE" leaves the report off.
    for (const char* on : {"1", "true", "yes", "on"})
        if (std::strcmp(value, on) == 0) return true;
    return false;
}

std::atomic<bool>& strictFlag() {
    static std::atomic<bool> strict{strictFromEnvironment()};
    return strict;
}

struct State {
    std::mutex mutex;
    // Answers whether a kind and name were reported before; misses holds the same entries in the
    // order they came.
    std::set<std::pair<int, std::string>> seen;
    std::vector<ResourceMiss> misses;
    ResourceReport::Hook hook;
};

State& state() {
    static State* s = new State(); // lives past static destruction: loaders may report at exit
    return *s;
}

// One counter per thread, so a quiet scope on one thread does not silence another.
thread_local int t_quietDepth = 0;

// The name as one printable line: quotes, backslashes and control bytes escaped.
std::string printable(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    // Unsigned, so the bytes of UTF-8 text (0x80 and up) do not turn negative and pass for control
    // characters; they are copied unchanged.
    for (unsigned char c : name) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            // A newline, for example, becomes the four characters \x0a.
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

} // namespace

const char* resourceKindName(ResourceKind kind) {
    switch (kind) {
    case ResourceKind::Frame:
        return "frame";
    case ResourceKind::File:
        return "file";
    case ResourceKind::Sound:
        return "sound";
    case ResourceKind::Text:
        return "text";
    case ResourceKind::Glyph:
        return "glyph";
    }
    return "resource";
}

void ResourceReport::setStrict(bool strict) {
    strictFlag().store(strict);
}

bool ResourceReport::isStrict() {
    return strictFlag().load();
}

bool ResourceReport::reportMissing(ResourceKind kind, const std::string& name) {
    if (!isStrict() || t_quietDepth > 0) return false;
    Hook hook;
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Test and insertion are one step under the lock, so when two threads miss the same name
        // at once, just one of them goes on to report it.
        if (!s.seen.emplace(static_cast<int>(kind), name).second) return false;
        s.misses.push_back(ResourceMiss{kind, name});
        // Copied so that it can run outside the lock, where it may call back into the report.
        hook = s.hook;
    }
    logAt(LogLevel::Warning, "missing resource: %s \"%s\"", resourceKindName(kind), printable(name).c_str());
    if (hook) hook(kind, name);
    return true;
}

bool ResourceReport::reportMissingGlyph(char32_t codePoint, const std::string& fontName) {
    // Tested here as well as in reportMissing, to skip building the name when nothing would be
    // reported.
    if (!isStrict() || t_quietDepth > 0) return false;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(codePoint));
    // The font is part of the name, so one code point missing from two fonts counts as two misses.
    return reportMissing(ResourceKind::Glyph, std::string(code) + " in " + fontName);
}

std::size_t ResourceReport::getMissCount() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.misses.size();
}

std::vector<ResourceMiss> ResourceReport::getMisses() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.misses;
}

void ResourceReport::reset() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Both are cleared together to stay in step; the hook and the strict flag are kept.
    s.seen.clear();
    s.misses.clear();
}

ResourceReport::Hook ResourceReport::setHook(Hook hook) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    Hook previous = std::move(s.hook);
    s.hook = std::move(hook);
    return previous;
}

ResourceReport::QuietScope::QuietScope() {
    // A depth rather than a flag: when the inner of two scopes ends, the count drops from 2 to 1
    // and the thread stays quiet.
    ++t_quietDepth;
}

ResourceReport::QuietScope::~QuietScope() {
    --t_quietDepth;
}

bool ResourceReport::isQuiet() {
    return t_quietDepth > 0;
}

} // namespace gx
