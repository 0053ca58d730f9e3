/*
 * Resolves names against a resource root and a writable folder, and reads property lists through
 * the plist reader. Relative names and folders go through getResourceRoot, which prefers the
 * override and otherwise runs findResourceRoot once and keeps the answer. Both strings are shared
 * by the whole process and guarded by one mutex, while the override for the data folder is kept by
 * Device. Changing the root must also empty the current instance's path cache, because cached
 * paths were built from the old root.
 */
#include "engine/files/FileUtilsLinux.h"

#include "engine/files/Data.h"
#include "engine/files/PlistReader.h"
#include "engine/system/Device.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace gx {
namespace {

// Guards the two strings below. It is not recursive, so code that holds it must not call
// getResourceRoot.
std::mutex s_pathsMutex;
std::string s_resourceRootOverride;
std::string s_discoveredRoot; // computed once

// An empty path stays empty instead of becoming "/", so callers can still test for "no folder"
// afterwards.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Only puts the working directory in front; "." and ".." parts stay in the result. If the working
// directory cannot be read, the path comes back still relative.
std::string absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof(cwd)) == nullptr) return path;
    return withSlash(cwd) + path;
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Ends in "/", or is empty when the link cannot be read. readlink writes no terminating zero, so
// the string is built from the returned length.
std::string executableFolder() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) return std::string();
    std::string path(buffer, static_cast<size_t>(n));
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::string FileUtilsLinux::findResourceRoot(const std::string& executableDir) {
    const char* env = getenv("GX_RESOURCES");
    if (env != nullptr && *env != '\0') return withSlash(absolute(env));
    const std::string exeFolder = withSlash(executableDir);
    // With no known program folder, the working directory is the only place left to look.
    if (exeFolder.empty()) return withSlash(absolute("resources"));
    if (isDirectory(exeFolder + "resources")) return exeFolder + "resources/";
    // A build folder inside the checkout: walk up to the checkout's root.
    std::string folder = exeFolder;
    // Each round drops one folder: "/src/game/build/" becomes "/src/game/". The walk ends after
    // eight levels or once "/" has been tried. CMakeLists.txt must be there too, so an unrelated
    // "resources" folder higher up is not taken.
    for (int level = 0; level < 8 && folder.size() > 1; ++level) {
        folder.pop_back(); // the trailing "/"
        const size_t slash = folder.find_last_of('/');
        if (slash == std::string::npos) break;
        folder = folder.substr(0, slash + 1);
        if (exists(folder + "CMakeLists.txt") && isDirectory(folder + "resources")) return folder + "resources/";
    }
    return exeFolder + "resources/";
}

FileUtilsLinux::FileUtilsLinux() = default;
FileUtilsLinux::~FileUtilsLinux() = default;

void FileUtilsLinux::setResourceRoot(const std::string& dir) {
    {
        std::lock_guard<std::mutex> lock(s_pathsMutex);
        s_resourceRootOverride = dir.empty() ? std::string() : withSlash(absolute(dir));
        s_discoveredRoot.clear(); // found again on next use
    }
    // Done after the lock is released, so a purge that came back to getResourceRoot would not
    // block on the mutex.
    if (s_sharedFileUtils != nullptr) s_sharedFileUtils->purgeCachedEntries();
}

void FileUtilsLinux::setDataDirectory(const std::string& dir) {
    // The platform layer owns the data folder; the file utilities only ask it.
    Device::setDataDirOverride(dir);
}

std::string FileUtilsLinux::getResourceRoot() {
    std::lock_guard<std::mutex> lock(s_pathsMutex);
    if (!s_resourceRootOverride.empty()) return s_resourceRootOverride;
    // The environment is read only while this string is empty, so a later change to GX_RESOURCES
    // is seen only after setResourceRoot clears it.
    if (s_discoveredRoot.empty()) s_discoveredRoot = findResourceRoot(executableFolder());
    return s_discoveredRoot;
}

std::string FileUtilsLinux::getDefaultWritablePath() {
    return Device::resolveWritableFolder(Device::getDataDirOverride().c_str(), getenv("GX_DATA_DIR"),
                                         getenv("XDG_DATA_HOME"), getenv("HOME"), Device::getGameFolderName());
}

// The default is worked out on each call, so a new data folder override is picked up without a
// reset. The folder is created before the cleanup looks into it.
std::string FileUtilsLinux::getWritablePath() const {
    if (!_writablePath.empty()) return _writablePath;
    const std::string path = getDefaultWritablePath();
    // A folder that cannot be made shows up later as failed writes, each reported.
    (void)Device::createDirectories(path);
    removeStaleTemporaryFilesOnce(path);
    return path;
}

bool FileUtilsLinux::isFileExistInternal(const std::string& filePath) const {
    if (filePath.empty()) return false;
    if (filePath[0] == '/') return exists(filePath);
    return exists(getResourceRoot() + filePath);
}

std::string FileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                               const std::string& filename) const {
    if (!directory.empty() && directory[0] == '/') {
        const std::string path = directory + filename;
        return exists(path) ? path : std::string();
    }
    // Relative folders (and the empty default root) lie inside the resource root.
    std::string path = getResourceRoot() + directory;
    // An empty directory must not get a slash here, because the root already ends in one.
    if (!directory.empty() && directory.back() != '/') path += '/';
    path += filename;
    return exists(path) ? path : std::string();
}

ValueMap FileUtilsLinux::getValueMapFromFile(const std::string& filename) {
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return ValueMap();
    Data data = getDataFromFile(fullPath);
    if (data.isNull()) return ValueMap();
    return plist::readValueMap(data.getBytes(), static_cast<size_t>(data.getSize()));
}

ValueMap FileUtilsLinux::getValueMapFromData(const char* filedata, int filesize) {
    // A negative size has to stop here, since the cast to size_t would turn it into a huge length.
    if (filedata == nullptr || filesize <= 0) return ValueMap();
    return plist::readValueMap(reinterpret_cast<const unsigned char*>(filedata), static_cast<size_t>(filesize));
}

bool FileUtilsLinux::writeToFile(const ValueMap& dict, const std::string& fullPath) {
    return writeValueMapToFile(dict, fullPath);
}

ValueVector FileUtilsLinux::getValueVectorFromFile(const std::string& filename) {
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return ValueVector();
    Data data = getDataFromFile(fullPath);
    if (data.isNull()) return ValueVector();
    return plist::readValueVector(data.getBytes(), static_cast<size_t>(data.getSize()));
}

} // namespace gx
