/*
 * Loads the online settings, checks them and keeps one shared copy. The first get() reads the
 * file, replaces bad values with defaults or empty addresses, and then applies the command-line
 * game server on top. Later calls return the cached copy until reload(), set() or a new override
 * replaces or drops it. Both file addresses and the override go through the same check, so neither
 * source can bring in a disallowed address; set() stores what it is given unchecked.
 */
#include "game/services/online/OnlineSettings.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "game/services/online/OnlineJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <sstream>

const char* const OnlineSettings::kFileName = "online.json";
const char* const OnlineSettings::kDefaultLeaderboardSalt = "q8Vt2LmZr6XwN4kJc7HpB3sYf9GdE5aU";
const char* const OnlineSettings::kDefaultQueueKey = "Gc7QmR2vX9pL4tZk";
const char* const OnlineSettings::kDefaultStoreBundlePrefix = "com.quillmoor.zombiehunt";

namespace {

// The override lives beside the cached settings and not in them, so it survives a reload and is
// applied again to the next copy read.
struct State {
    std::unique_ptr<OnlineSettings> settings;
    std::string overrideUrl;
    bool hasOverride = false;
};

State& state() {
    static State s;
    return s;
}

std::string lower(std::string text) {
    // The character is taken as unsigned because tolower is undefined for negative values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The address if allowed, else "" with a log line.
std::string checkedAddress(const std::string& url, const char* what) {
    // Empty means the server is not used, so it passes without a warning.
    if (url.empty()) return url;
    if (!OnlineSettings::isAllowedAddress(url)) {
        gx::logAt(gx::LogLevel::Warning, "online settings: %s refused (https, or http to the loopback host only)",
                  what);
        return std::string();
    }
    return OnlineSettings::withTrailingSlash(url);
}

} // namespace

bool OnlineSettings::isAllowedAddress(const std::string& url) {
    const std::string u = lower(url);
    std::string rest;
    if (u.rfind("https://", 0) == 0) {
        rest = u.substr(8);
        return !rest.empty() && rest[0] != '/';
    }
    if (u.rfind("http://", 0) != 0) return false;
    rest = u.substr(7);
    // Host part: up to the first "/", "?" or "#"; user info is not allowed.
    const size_t end = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, end);
    if (authority.find('@') != std::string::npos) return false;
    std::string host;
    // An IPv6 host contains colons itself, so it is cut at the closing bracket. "[::1]:8080" gives
    // "[::1]"; only a port may follow the bracket.
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(0, close + 1);
        const std::string after = authority.substr(close + 1);
        if (!after.empty() && after[0] != ':') return false;
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    // The whole host must match, so a longer name that merely begins with "localhost" is refused.
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

std::string OnlineSettings::withTrailingSlash(const std::string& url) {
    if (url.empty() || url.back() == '/') return url;
    return url + "/";
}

bool OnlineSettings::readFile(const std::string& path, OnlineSettings& out, std::string& error) {
    // Starts from the defaults, so a missing file or a missing member leaves them standing and
    // nothing of the caller's earlier content remains.
    out = OnlineSettings();
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json j = online::parseJson(text.str());
    if (!j.is_object()) {
        error = path + " is not a JSON object";
        return false;
    }
    // A member of the wrong type reads as empty, which means that server is not used.
    out.gameServer = checkedAddress(online::readString(j, "gameServer", ""), "gameServer");
    out.leaderboardServer = checkedAddress(online::readString(j, "leaderboardServer", ""), "leaderboardServer");
    out.downloadServer = checkedAddress(online::readString(j, "downloadServer", ""), "downloadServer");
    const std::string salt = online::readString(j, "leaderboardSalt", "");
    if (!salt.empty()) out.leaderboardSalt = salt;
    const std::string key = online::readString(j, "queueKey", "");
    if (!key.empty()) {
        // A key of any other length is logged and the default stays; the other settings are still
        // read.
        if (key.size() == 16)
            out.queueKey = key;
        else
            gx::logAt(gx::LogLevel::Warning, "online settings: queueKey must have 16 characters; default kept");
    }
    out.analyticsLog = online::readString(j, "analyticsLogFile", "");
    const std::string prefix = online::readString(j, "storeBundlePrefix", "");
    if (!prefix.empty()) {
        const bool plain = std::all_of(prefix.begin(), prefix.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '.' || c == '-' || c == '_';
        });
        if (plain && prefix.size() <= 200)
            out.storeBundlePrefix = prefix;
        else
            gx::logAt(gx::LogLevel::Warning, "online settings: storeBundlePrefix refused; default kept");
    }
    // Tested for presence first so that a file without the member causes no warning. A value that
    // is not an integer reads as 0, falls outside the range and is logged.
    if (j.contains("transferTimeLimit")) {
        const int limit = online::readInt(j, "transferTimeLimit", 0);
        if (limit >= 1 && limit <= 600)
            out.transferTimeLimit = limit;
        else
            gx::logAt(gx::LogLevel::Warning, "online settings: transferTimeLimit must be 1 to 600 seconds; %d kept",
                      kDefaultTransferTimeLimit);
    }
    return true;
}

// The reference stays good only until reload(), set() or setGameServerOverride() destroys the
// object behind it, so callers should not keep it.
OnlineSettings& OnlineSettings::get() {
    State& s = state();
    if (!s.settings) {
        s.settings = std::make_unique<OnlineSettings>();
        const std::string path = gx::FileUtils::getInstance()->getWritablePath() + kFileName;
        std::string error;
        if (!readFile(path, *s.settings, error)) {
            gx::logAt(gx::LogLevel::Warning, "online settings: %s; defaults used", error.c_str());
            *s.settings = OnlineSettings();
        }
        // Applied last so that it wins over the file. A refused override leaves the game server
        // empty; the file's address does not come back.
        if (s.hasOverride) s.settings->gameServer = checkedAddress(s.overrideUrl, "--game-server");
    }
    return *s.settings;
}

void OnlineSettings::reload() {
    state().settings.reset();
}

void OnlineSettings::set(const OnlineSettings& settings) {
    state().settings = std::make_unique<OnlineSettings>(settings);
}

// Dropping the cached copy makes the next get() read the file again with the new override.
// Settings put in place by set() are lost as well.
void OnlineSettings::setGameServerOverride(const std::string& url) {
    State& s = state();
    s.hasOverride = !url.empty();
    s.overrideUrl = url;
    s.settings.reset();
}
