/*
 * Answers questions about the host from environment variables, uname, the password database and
 * the file system, and hands URLs to the desktop. The language path runs from the locale name
 * through its language code to an enum value, with English standing in for what is not recognised.
 * The writable folder is first worked out as a path and then created, using the game folder name
 * and the override kept in file-level strings. Both must be set before the folder is asked for,
 * since each request uses the values of that moment.
 */
#include "engine/system/Device.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace gx {

namespace {

std::string s_gameFolder = "zombiehunt";
std::string s_dataDirOverride;

bool isSet(const char* value) {
    return value != nullptr && value[0] != '\0';
}

std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

// Empty and absolute paths come back unchanged, and so does a relative one when the working folder
// cannot be read. In /opt/game, "./save" gives "/opt/game/save"; only one leading "./" is removed
// and ".." parts stay.
std::string absolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer)) return path;
    std::string cwd = buffer;
    std::string rest = path;
    if (rest.rfind("./", 0) == 0) rest.erase(0, 2);
    return withTrailingSlash(cwd) + rest;
}

struct LanguageCode {
    const char* code;
    LanguageType type;
};

// Looked up in this order; the first match decides.
constexpr LanguageCode kLanguages[] = {
    {"zh", LanguageType::CHINESE},   {"en", LanguageType::ENGLISH},   {"fr", LanguageType::FRENCH},
    {"it", LanguageType::ITALIAN},   {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
    {"nl", LanguageType::DUTCH},     {"ru", LanguageType::RUSSIAN},   {"ko", LanguageType::KOREAN},
    {"ja", LanguageType::JAPANESE},  {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
    {"ar", LanguageType::ARABIC},    {"nb", LanguageType::NORWEGIAN}, {"pl", LanguageType::POLISH},
    {"tr", LanguageType::TURKISH},   {"uk", LanguageType::UKRAINIAN}, {"ro", LanguageType::ROMANIAN},
    {"bg", LanguageType::BULGARIAN},
};

} // namespace

std::string Device::getLocaleName() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (isSet(value)) return value;
    }
    return std::string();
}

std::string Device::languageCodeFromLocale(const std::string& locale) {
    // language[_territory][.codeset][@modifier], or the BCP-47 form language-Script-REGION.
    size_t end = locale.find_first_of("_-.@");
    // Without a separator end is npos and substr keeps the whole name: "POSIX" has five letters
    // and "C" one, so both fail the length test below.
    std::string code = locale.substr(0, end);
    if (code.size() < 2 || code.size() > 3) return "en";
    for (char& c : code) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if (c < 'a' || c > 'z')
            return "en";
    }
    return code;
}

LanguageType Device::languageTypeFromCode(const std::string& code) {
    for (const LanguageCode& entry : kLanguages) {
        if (code == entry.code) return entry.type;
    }
    // A well-formed code can still miss the table: "sv" is returned as it is by
    // getCurrentLanguageCode but becomes ENGLISH here.
    return LanguageType::ENGLISH;
}

std::string Device::getCurrentLanguageCode() {
    return languageCodeFromLocale(getLocaleName());
}

LanguageType Device::getCurrentLanguage() {
    return languageTypeFromCode(getCurrentLanguageCode());
}

std::string Device::getSystemName() {
    struct utsname info;
    if (uname(&info) != 0) return std::string();
    return info.sysname;
}

std::string Device::getOSVersion() {
    struct utsname info;
    if (uname(&info) != 0) return std::string();
    return info.release;
}

void Device::setGameFolderName(const std::string& name) {
    s_gameFolder = name;
}

const std::string& Device::getGameFolderName() {
    return s_gameFolder;
}

void Device::setDataDirOverride(const std::string& path) {
    s_dataDirOverride = path;
}

const std::string& Device::getDataDirOverride() {
    return s_dataDirOverride;
}

std::function<void(bool)> Device::s_accelerometerEnabler;
std::function<void(float)> Device::s_accelerometerInterval;

void Device::setAccelerometerHandlers(std::function<void(bool)> enable, std::function<void(float)> interval) {
    s_accelerometerEnabler = std::move(enable);
    s_accelerometerInterval = std::move(interval);
}

void Device::setAccelerometerEnabled(bool enabled) {
    // Without a registered handler the call does nothing, and the value is not kept for a handler
    // set later.
    if (s_accelerometerEnabler) s_accelerometerEnabler(enabled);
}

void Device::setAccelerometerInterval(float interval) {
    if (s_accelerometerInterval) s_accelerometerInterval(interval);
}

std::string Device::resolveWritableFolder(const char* overridePath, const char* gxDataDir, const char* xdgDataHome,
                                          const char* home, const std::string& gameFolder) {
    // The two explicit folders are used as given, without the game folder: GX_DATA_DIR=/data gives
    // "/data/", while XDG_DATA_HOME=/data gives "/data/zombiehunt/" under the default name.
    if (isSet(overridePath)) return withTrailingSlash(absolutePath(overridePath));
    if (isSet(gxDataDir)) return withTrailingSlash(absolutePath(gxDataDir));
    // The base-directory rules ignore a relative XDG_DATA_HOME.
    if (isSet(xdgDataHome) && xdgDataHome[0] == '/')
        return withTrailingSlash(withTrailingSlash(xdgDataHome) + gameFolder);
    std::string homeFolder;
    if (isSet(home)) {
        homeFolder = home;
    } else if (const struct passwd* entry = getpwuid(getuid())) {
        // getpwuid returns storage that a later call may overwrite, so the folder is copied at
        // once.
        if (isSet(entry->pw_dir)) homeFolder = entry->pw_dir;
    }
    // Without this check an empty home would give the relative path ".local/share/...", which
    // would land under the working folder.
    if (homeFolder.empty()) return std::string();
    return withTrailingSlash(withTrailingSlash(homeFolder) + ".local/share/" + gameFolder);
}

std::string Device::getWritableFolder() {
    std::string folder = resolveWritableFolder(s_dataDirOverride.c_str(), std::getenv("GX_DATA_DIR"),
                                               std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), s_gameFolder);
    // Runs on every call, so a folder deleted while the game runs is made again.
    if (folder.empty() || !createDirectories(folder)) return std::string();
    return folder;
}

// Makes each prefix of the path in turn: "/a/b/" skips the empty root part, then tries "/a",
// "/a/b" and finally "/a/b/", which already exists by then.
bool Device::createDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        partial = path.substr(0, next);
        pos = next + 1;
        if (partial.empty()) continue; // the root
        // EEXIST is the normal case for parents, but mkdir reports it for a plain file too, so the
        // stat at the end decides.
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Device::isOpenableURL(const std::string& url) {
    static const char* const kSchemes[] = {"http://", "https://", "mailto:"};
    bool schemeOk = false;
    for (const char* scheme : kSchemes) {
        size_t n = std::strlen(scheme);
        if (url.size() > n && strncasecmp(url.c_str(), scheme, n) == 0) {
            schemeOk = true;
            break;
        }
    }
    if (!schemeOk) return false;
    // Read as unsigned so that UTF-8 bytes from 0x80 up pass; as signed values they would be
    // negative and fall below 0x20.
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7F || c == ' ') return false;
    }
    return true;
}

bool Device::openURL(const std::string& url) {
    if (!isOpenableURL(url)) return false;
    // Started directly, never through a shell, so the URL cannot smuggle in commands.
    char program[] = "xdg-open";
    // posix_spawnp takes an array of non-const pointers, so the URL is copied into a writable
    // string that outlives the call.
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
    // Reap the opener in the background so it does not linger as a zombie.
    std::thread([pid] {
        int status = 0;
        // waitpid blocks until the opener ends, hence the separate thread; pid is captured by
        // value because openURL does not wait for it.
        waitpid(pid, &status, 0);
    }).detach();
    // The opener's exit status is not looked at, so true means only that it was started.
    return true;
}

} // namespace gx
