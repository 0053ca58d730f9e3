/*
 * Finds, reads, writes and removes files. A relative name goes through the rename dictionary and
 * is then tried in the search paths combined with the resolution folders; the first hit is cached
 * under the name that was asked for, so replacing the dictionary or either list clears that cache.
 * Whole-file reads resolve the name this way and return malloc memory, while writes take the path
 * as given and pass through one routine that fills a temporary file and renames it. Setting a
 * writable path also sweeps away temporaries of ended processes, which are recognised by the name
 * pattern that routine uses.
 */
#include "engine/files/FileUtils.h"

#include "engine/files/Data.h"
#include "engine/files/FileUtilsLinux.h"
#include "engine/base/Log.h"
#include "engine/base/ResourceReport.h"
#include "engine/files/PlistWriter.h"

#include <minizip/unzip.h>

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

namespace gx {

FileUtils* FileUtils::s_sharedFileUtils = nullptr;

namespace {

// Shared by the whole process, although it is set and read through member functions.
bool s_notFoundNotify = true;

// Whole-file read shared by getDataFromFile (byte mode) and getStringFromFile
// (text mode, with a NUL after the bytes).
Data readWholeFile(FileUtils* files, const std::string& filename, bool textMode) {
    if (filename.empty()) return Data::Null;
    const std::string fullPath = files->fullPathForFilename(filename);
    if (fullPath.empty()) return Data();
    FILE* fp = fopen(files->getSuitableFOpen(fullPath).c_str(), textMode ? "rt" : "rb");
    if (fp == nullptr) return Data();
    struct stat info;
    // On Linux a directory can be opened for reading and only the read itself fails, so it has to
    // be turned away here.
    if (fstat(fileno(fp), &info) != 0 || S_ISDIR(info.st_mode)) {
        fclose(fp);
        return Data();
    }
    long length = -1;
    if (fseek(fp, 0, SEEK_END) == 0) length = ftell(fp);
    // An empty file ends here too, so callers cannot tell it from a missing one.
    if (length <= 0 || fseek(fp, 0, SEEK_SET) != 0) {
        fclose(fp);
        return Data();
    }
    const size_t size = static_cast<size_t>(length);
    unsigned char* buffer = static_cast<unsigned char*>(malloc(textMode ? size + 1 : size));
    if (buffer == nullptr) {
        fclose(fp);
        return Data();
    }
    const size_t read = fread(buffer, 1, size, fp);
    fclose(fp);
    // Placed after the bytes really read, which may be fewer than the measured length. The size
    // stored in the Data does not count this NUL.
    if (textMode) buffer[read] = '\0';
    Data result;
    if (read > 0)
        result.fastSet(buffer, static_cast<ssize_t>(read));
    else
        free(buffer);
    return result;
}

std::atomic<unsigned> s_tempCounter{0};

// Writes the bytes to a fresh file beside the target, syncs it and renames it
// over the target, so a reader sees either the old or the complete new file.
// privateFile: the temporary is made 0600 and keeps it; otherwise a replaced
// file's permissions carry over.
bool writeFileAtomically(const std::string& fullPath, const unsigned char* bytes, size_t size,
                         bool privateFile = false) {
    // A path ending in a slash names a folder and leaves no file name to write to.
    if (fullPath.empty() || fullPath.back() == '/') return false;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // The temporary sits in the target's folder because rename cannot cross file systems.
        // Process 4120 writing "save.dat" might use "save.dat.tmp-4120-0".
        // removeStaleTemporaryFiles parses this shape, so the two must change together.
        temp = fullPath + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(s_tempCounter++);
        // O_EXCL refuses a name that already exists, so another writer's temporary is not
        // overwritten. A private file is closed to others from the moment it is created, before
        // any byte is in it.
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, privateFile ? 0600 : 0666);
        // Only a name clash is worth another try with the next counter; any other error would most
        // likely repeat.
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    // A replaced file keeps its permissions (a private save stays private).
    struct stat old;
    if (privateFile) {
        // The umask may have removed bits at creation, so the mode is set exactly. Failure gives
        // up the write here, whereas for an ordinary file carrying over the old permissions is
        // only attempted.
        if (fchmod(fd, 0600) != 0) {
            close(fd);
            unlink(temp.c_str());
            return false;
        }
    } else if (stat(fullPath.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        fchmod(fd, old.st_mode & 07777);
    }
    bool ok = true;
    size_t done = 0;
    while (ok && done < size) {
        // write may accept fewer bytes than offered, so the loop continues from where it stopped,
        // and a call interrupted by a signal is repeated.
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
        } else {
            done += static_cast<size_t>(n);
        }
    }
    // The data must reach the disk before the rename; otherwise a power loss could leave the
    // target's name on an incomplete file.
    if (ok && fsync(fd) != 0) ok = false;
    // close can report a delayed write error, so its result counts before the old file is
    // replaced.
    if (close(fd) != 0) ok = false;
    if (ok && rename(temp.c_str(), fullPath.c_str()) != 0) ok = false;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const size_t slash = fullPath.find_last_of('/');
    // "/data/a.sav" gives "/data", "/a.sav" gives "/" and a bare "a.sav" gives the current folder.
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : fullPath.substr(0, slash));
    // The new content is already in place, so a failure to open or sync the folder does not turn
    // the result into false.
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

// Callback for the tree walk in removeDirectory. A non-zero result stops the walk and becomes the
// result of nftw. remove deletes a folder only when it is empty, hence the depth-first order
// there.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    if (remove(path) != 0) {
        gx::log("Fail to remove: %s ", path);
        return -1;
    }
    return 0;
}

} // namespace

FileUtils* FileUtils::getInstance() {
    if (s_sharedFileUtils == nullptr) {
        FileUtils* files = new (std::nothrow) FileUtilsLinux();
        if (files == nullptr) return nullptr;
        // Published before init runs, so a getInstance call made during init gets this object and
        // does not build a second one. A failed init takes it back, and the next call starts
        // afresh.
        s_sharedFileUtils = files;
        if (!files->init()) {
            delete files;
            s_sharedFileUtils = nullptr;
        }
    }
    return s_sharedFileUtils;
}

// Pointers obtained earlier from getInstance dangle after this; the next getInstance builds a new
// object with default settings.
void FileUtils::destroyInstance() {
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

FileUtils::FileUtils() = default;
FileUtils::~FileUtils() = default;

bool FileUtils::init() {
    // The root is copied as it stands now, so it must be set before this runs. The empty
    // resolution makes the lookup try the plain folder.
    _searchPaths.push_back(_defaultResRootPath);
    _searchResolutionsOrder.push_back("");
    return true;
}

// Needed after files appear, move or vanish on disk, because a cached path is returned without
// checking it again.
void FileUtils::purgeCachedEntries() {
    _fullPathCache.clear();
}

std::string FileUtils::getStringFromFile(const std::string& filename) {
    Data data = readWholeFile(this, filename, true);
    // Besides the empty case, this keeps a null pointer out of the string constructor.
    if (data.isNull()) return std::string();
    // The text ends at its first NUL (the buffer holds one after the bytes).
    return std::string(reinterpret_cast<const char*>(data.getBytes()));
}

Data FileUtils::getDataFromFile(const std::string& filename) {
    return readWholeFile(this, filename, false);
}

// The mode goes straight to fopen and must allow reading. The caller frees the result with free;
// no NUL is added even for a text mode, so *size is the only mark of the end.
unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode, ssize_t* size) {
    if (size) *size = 0;
    if (filename.empty() || mode == nullptr) return nullptr;
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return nullptr;
    FILE* fp = fopen(getSuitableFOpen(fullPath).c_str(), mode);
    if (fp == nullptr) return nullptr;
    struct stat info;
    long length = -1;
    if (fstat(fileno(fp), &info) == 0 && !S_ISDIR(info.st_mode) && fseek(fp, 0, SEEK_END) == 0) length = ftell(fp);
    if (length <= 0 || fseek(fp, 0, SEEK_SET) != 0) {
        fclose(fp);
        return nullptr;
    }
    unsigned char* buffer = static_cast<unsigned char*>(malloc(static_cast<size_t>(length)));
    if (buffer == nullptr) {
        fclose(fp);
        return nullptr;
    }
    const size_t read = fread(buffer, 1, static_cast<size_t>(length), fp);
    fclose(fp);
    if (read == 0) {
        free(buffer);
        return nullptr;
    }
    if (size) *size = static_cast<ssize_t>(read);
    return buffer;
}

unsigned char* FileUtils::getFileDataFromZip(const std::string& zipFilePath, const std::string& filename,
                                             ssize_t* size) {
    if (size) *size = 0;
    if (zipFilePath.empty()) return nullptr;
    struct stat archiveInfo;
    if (stat(zipFilePath.c_str(), &archiveInfo) != 0) return nullptr;
    unzFile file = unzOpen(zipFilePath.c_str());
    if (file == nullptr) return nullptr;
    unsigned char* buffer = nullptr;
    ssize_t produced = 0;
    // The loop runs once; break serves as the common way out, so that the archive is closed below
    // in every case.
    do {
        // The 1 asks for a case-sensitive match of the entry name.
        if (unzLocateFile(file, filename.c_str(), 1) != UNZ_OK) break;
        unz_file_info info;
        char name[260];
        if (unzGetCurrentFileInfo(file, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) break;
        if (unzOpenCurrentFile(file) != UNZ_OK) break;
        // The declared size is only a claim: never hand out more than was read,
        // and refuse sizes no resource could have.
        const uLong declared = info.uncompressed_size;
        // Nor more than the archive could hold: stored data is as large as
        // it is in the file, deflated data at most about 1032 times larger. A
        // small archive must not make us reserve hundreds of megabytes.
        const uint64_t archiveSize = archiveInfo.st_size > 0 ? static_cast<uint64_t>(archiveInfo.st_size) : 0;
        // For a 1000-byte archive, a stored entry may claim up to 1000 bytes and a compressed one
        // up to 1000 * 1032 + 64 = 1032064.
        const uint64_t possible = info.compression_method == 0 ? archiveSize : archiveSize * 1032u + 64u;
        if (declared > 0x7FFFFFFFul || declared > 512ul * 1024ul * 1024ul || declared > possible) {
            unzCloseCurrentFile(file);
            break;
        }
        // An empty entry still gets a one-byte block, so it returns a non-null pointer with size
        // 0, while a missing entry returns null.
        buffer = static_cast<unsigned char*>(malloc(declared > 0 ? declared : 1));
        if (buffer == nullptr) {
            unzCloseCurrentFile(file);
            break;
        }
        bool ok = true;
        uLong total = 0;
        while (total < declared) {
            const int n = unzReadCurrentFile(file, buffer + total, static_cast<unsigned>(declared - total));
            // Zero means the data ended before the declared size and a negative value is a read
            // error; both reject the entry.
            if (n <= 0) {
                ok = false;
                break;
            }
            total += static_cast<uLong>(n);
        }
        if (total != declared) ok = false;
        // More data than declared, or a checksum mismatch, also means the entry lies.
        unsigned char probe;
        // With the declared bytes read, one more read must report the end of the entry.
        if (ok && unzReadCurrentFile(file, &probe, 1) != 0) ok = false;
        // minizip compares the checksum when an entry that was read to its end is closed, so the
        // result of this call decides whether the buffer may be kept.
        if (unzCloseCurrentFile(file) != UNZ_OK) ok = false;
        if (!ok) {
            free(buffer);
            buffer = nullptr;
            break;
        }
        produced = static_cast<ssize_t>(total);
    } while (false);
    unzClose(file);
    if (buffer != nullptr && size) *size = produced;
    return buffer;
}

// The dictionary is keyed by the whole name as given, folder part included; a name without an
// entry comes back unchanged.
std::string FileUtils::getNewFilename(const std::string& filename) const {
    auto it = _filenameLookupDict.find(filename);
    if (it == _filenameLookupDict.end()) return filename;
    return it->second.asString();
}

std::string FileUtils::getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                          const std::string& searchPath) const {
    std::string file = filename;
    std::string filePath;
    const size_t slash = filename.find_last_of('/');
    if (slash != std::string::npos) {
        filePath = filename.substr(0, slash + 1);
        file = filename.substr(slash + 1);
    }
    // The resolution folder goes between the file's own folder and its name: "ui/button.png" with
    // "hd/" under "/res/" is looked for as "/res/ui/hd/button.png".
    return getFullPathForDirectoryAndFilename(searchPath + filePath + resolutionDirectory, file);
}

std::string FileUtils::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                          const std::string& filename) const {
    std::string path = directory;
    if (!path.empty() && path.back() != '/') path += '/';
    path += filename;
    // The empty string is the "not found" answer that fullPathForFilename tests for.
    return isFileExistInternal(path) ? path : std::string();
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return std::string();
    // An absolute path is returned without checking that it exists, so a non-empty result is no
    // proof of a file.
    if (isAbsolutePath(filename)) return filename;
    auto cached = _fullPathCache.find(filename);
    if (cached != _fullPathCache.end()) return cached->second;

    const std::string newFilename = getNewFilename(filename);
    // Search paths form the outer loop, so an earlier path wins with any of its resolutions before
    // a later path is tried.
    for (const std::string& searchPath : _searchPaths) {
        for (const std::string& resolution : _searchResolutionsOrder) {
            std::string fullPath = getPathForFilename(newFilename, resolution, searchPath);
            if (!fullPath.empty()) {
                // Stored under the requested name, not the renamed one, because the cache is
                // consulted before the dictionary. Misses are not stored, so a file created later
                // can still be found.
                _fullPathCache.emplace(filename, fullPath);
                return fullPath;
            }
        }
    }
    // A loader that falls back on its own (the particle reader's embedded
    // texture) switches the notification off around the lookup.
    if (isNotFoundNotify()) ResourceReport::reportMissing(ResourceKind::File, filename);
    return std::string();
}

void FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename) {
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return;
    // The reader in this class returns an empty map, so a dictionary is loaded only if the shared
    // instance overrides it.
    ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(fullPath);
    if (dict.empty()) return;
    auto metadata = dict.find("metadata");
    int version = 0;
    if (metadata != dict.end() && metadata->second.getType() == Value::Type::MAP) {
        const ValueMap& meta = metadata->second.asValueMap();
        auto v = meta.find("version");
        if (v != meta.end()) version = v->second.asInt();
    }
    // A missing version counts as 0. Any version other than 1 leaves the current dictionary in
    // force.
    if (version != 1) return;
    auto names = dict.find("filenames");
    ValueMap lookup;
    // A version 1 file without a "filenames" map installs an empty dictionary and so removes the
    // earlier renames.
    if (names != dict.end() && names->second.getType() == Value::Type::MAP) lookup = names->second.asValueMap();
    setFilenameLookupDictionary(lookup);
}

void FileUtils::setFilenameLookupDictionary(const ValueMap& filenameLookupDict) {
    // Cached paths were found through the old names and could now point to the wrong files.
    _fullPathCache.clear();
    if (&filenameLookupDict != &_filenameLookupDict) _filenameLookupDict = filenameLookupDict;
}

// Builds the path of a file lying beside another: "bg.png" relative to "ui/menu.plist" gives
// "ui/bg.png". Only the bare name is looked up in the dictionary, and the disk is not consulted.
std::string FileUtils::fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile) {
    const size_t slash = relativeFile.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : relativeFile.substr(0, slash + 1);
    return folder + getNewFilename(filename);
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder) {
    _fullPathCache.clear();
    _searchResolutionsOrder.clear();
    bool hasEmpty = false;
    for (std::string entry : searchResolutionsOrder) {
        if (entry.empty())
            hasEmpty = true;
        else if (entry.back() != '/')
            entry += '/';
        _searchResolutionsOrder.push_back(entry);
    }
    // The plain folder stays reachable as the last choice unless the caller placed it elsewhere:
    // {"hd"} becomes {"hd/", ""}.
    if (!hasEmpty) _searchResolutionsOrder.push_back("");
}

void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front) {
    std::string entry = order;
    if (!entry.empty() && entry.back() != '/') entry += '/';
    if (front)
        _searchResolutionsOrder.insert(_searchResolutionsOrder.begin(), entry);
    else
        _searchResolutionsOrder.push_back(entry);
}

const std::vector<std::string>& FileUtils::getSearchResolutionsOrder() const {
    return _searchResolutionsOrder;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
    _fullPathCache.clear();
    _searchPaths.clear();
    bool hasDefaultRoot = false;
    for (const std::string& entry : searchPaths) {
        // With the root "/res/", the entry "ui" becomes "/res/ui/" and an empty entry becomes the
        // root itself, which the comparison below recognises.
        std::string path = (isAbsolutePath(entry) ? std::string() : _defaultResRootPath) + entry;
        if (!path.empty() && path.back() != '/') path += '/';
        if (path == _defaultResRootPath) hasDefaultRoot = true;
        _searchPaths.push_back(path);
    }
    // The root is added last, so files in the caller's folders take precedence over it.
    if (!hasDefaultRoot) _searchPaths.push_back(_defaultResRootPath);
}

const std::vector<std::string>& FileUtils::getSearchPaths() const {
    return _searchPaths;
}

void FileUtils::setWritablePath(const std::string& writablePath) {
    _writablePath = writablePath;
    if (!writablePath.empty()) removeStaleTemporaryFilesOnce(writablePath);
}

int FileUtils::removeStaleTemporaryFiles(const std::string& folder) {
    if (folder.empty()) return 0;
    const std::string dirPath = folder.back() == '/' ? folder : folder + "/";
    DIR* dir = opendir(dirPath.c_str());
    if (dir == nullptr) return 0;
    const pid_t self = getpid();
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        // "<name>.tmp-<pid>-<counter>", as writeFileAtomically names them.
        const std::string name = entry->d_name;
        // The last mark is the one that counts, since the target's own name may contain ".tmp-".
        // In "save.dat.tmp-4120-7" the mark is at 8, the process number starts at 13 and the dash
        // is at 17.
        const size_t mark = name.rfind(".tmp-");
        if (mark == std::string::npos || mark == 0) continue;
        const size_t dash = name.find('-', mark + 5);
        if (dash == std::string::npos || dash == mark + 5 || dash + 1 == name.size()) continue;
        const std::string pidText = name.substr(mark + 5, dash - mark - 5);
        const std::string counter = name.substr(dash + 1);
        auto digits = [](const std::string& t) { return t.find_first_not_of("0123456789") == std::string::npos; };
        // Nine digits stay below the 32-bit limit, so the conversion cannot overflow. Names that
        // do not fit the pattern exactly are left alone.
        if (!digits(pidText) || !digits(counter) || pidText.size() > 9) continue;
        // Zero must not reach the kill below, where it would address the caller's whole process
        // group. Signal 0 sends nothing and only asks whether the process exists.
        const pid_t pid = static_cast<pid_t>(std::strtol(pidText.c_str(), nullptr, 10));
        // A live process (or one we may not signal) may still be writing it.
        if (pid <= 0 || pid == self || kill(pid, 0) == 0 || errno != ESRCH) continue;
        const std::string path = dirPath + name;
        struct stat info;
        // lstat looks at the entry itself, so a symbolic link with a matching name is not deleted.
        if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (unlink(path.c_str()) == 0) ++removed;
    }
    closedir(dir);
    if (removed > 0)
        log("FileUtils: removed %d unfinished save file(s) of ended processes in %s", removed, folder.c_str());
    return removed;
}

void FileUtils::removeStaleTemporaryFilesOnce(const std::string& folder) {
    static std::mutex mutex;
    static std::set<std::string> done;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The folder is marked before the sweep, and the lock is released first, so a second
        // caller returns at once even if the sweep is still running. Folders are compared as text:
        // "/a" and "/a/" count as two.
        if (!done.insert(folder).second) return;
    }
    removeStaleTemporaryFiles(folder);
}

void FileUtils::setNotFoundNotify(bool notify) {
    s_notFoundNotify = notify;
}
bool FileUtils::isNotFoundNotify() const {
    return s_notFoundNotify;
}

// The readers here, and writeToFile, do no work and report empty or false; a subclass has to
// supply the parsing. The writeValue functions below do not depend on them.
ValueMap FileUtils::getValueMapFromFile(const std::string&) {
    return ValueMap();
}
ValueMap FileUtils::getValueMapFromData(const char*, int) {
    return ValueMap();
}
bool FileUtils::writeToFile(const ValueMap&, const std::string&) {
    return false;
}
ValueVector FileUtils::getValueVectorFromFile(const std::string&) {
    return ValueVector();
}

bool FileUtils::writeStringToFile(const std::string& dataStr, const std::string& fullPath) {
    // The length is passed along, so NUL characters inside the string are written too, although
    // getStringFromFile would stop at the first one.
    return writeFileAtomically(fullPath, reinterpret_cast<const unsigned char*>(dataStr.data()), dataStr.size());
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) {
    // A null Data is written as an empty file, which replaces existing content and counts as
    // success.
    return writeFileAtomically(fullPath, data.getBytes(), data.isNull() ? 0 : static_cast<size_t>(data.getSize()));
}

bool FileUtils::writePrivateDataToFile(const Data& data, const std::string& fullPath) {
    return writeFileAtomically(fullPath, data.getBytes(), data.isNull() ? 0 : static_cast<size_t>(data.getSize()),
                               true);
}

bool FileUtils::writeValueMapToFile(const ValueMap& dict, const std::string& fullPath) {
    // Checked before anything is written, so a refused map leaves the existing file as it was.
    if (!plist::isXmlWritable(dict)) {
        logAt(LogLevel::Error, "FileUtils: not writing %s: a text holds a NUL character, which XML cannot keep",
              fullPath.c_str());
        return false;
    }
    return writeStringToFile(plist::writeXml(dict), fullPath);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vecData, const std::string& fullPath) {
    if (!plist::isXmlWritable(vecData)) {
        logAt(LogLevel::Error, "FileUtils: not writing %s: a text holds a NUL character, which XML cannot keep",
              fullPath.c_str());
        return false;
    }
    return writeStringToFile(plist::writeXml(vecData), fullPath);
}

std::string FileUtils::getSuitableFOpen(const std::string& filenameUtf8) const {
    return filenameUtf8;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    // Absolute paths need the disk check here because fullPathForFilename would return them
    // unchecked.
    if (isAbsolutePath(filename)) return isFileExistInternal(filename);
    // A question, not a load: an answer of "no" is not a missing resource.
    ResourceReport::QuietScope quiet;
    return !fullPathForFilename(filename).empty();
}

// The dot is part of the result, so "ui/Button.PNG" gives ".png". Only A to Z are lowered,
// independently of the locale.
std::string FileUtils::getFileExtension(const std::string& filePath) const {
    const size_t dot = filePath.find_last_of('.');
    if (dot == std::string::npos) return std::string();
    std::string extension = filePath.substr(dot);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

bool FileUtils::isAbsolutePath(const std::string& path) const {
    return !path.empty() && path[0] == '/';
}

bool FileUtils::isDirectoryExistInternal(const std::string& dirPath) const {
    struct stat info;
    return stat(dirPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    if (isAbsolutePath(dirPath)) return isDirectoryExistInternal(dirPath);
    auto cached = _fullPathCache.find(dirPath);
    // Unlike a file lookup, a cached folder is checked on disk again.
    if (cached != _fullPathCache.end()) return isDirectoryExistInternal(cached->second);
    for (const std::string& searchPath : _searchPaths) {
        for (const std::string& resolution : _searchResolutionsOrder) {
            const std::string candidate = searchPath + dirPath + resolution;
            if (isDirectoryExistInternal(candidate)) {
                // Folders share the cache with files, so fullPathForFilename returns this path for
                // the same name from now on.
                _fullPathCache.emplace(dirPath, candidate);
                return true;
            }
        }
    }
    return false;
}

bool FileUtils::createDirectory(const std::string& path) {
    if (isDirectoryExist(path)) return true;
    // Components up to and including each separator; text after the last one
    // is a final component.
    std::vector<std::string> components;
    size_t start = 0;
    for (;;) {
        const size_t sep = path.find_first_of("/\\", start);
        if (sep == std::string::npos) {
            if (start < path.size() && !components.empty()) components.push_back(path.substr(start));
            break;
        }
        // Each piece keeps its separator, so joining them restores the path: "/data/a/b" splits
        // into "/", "data/", "a/" and "b".
        components.push_back(path.substr(start, sep - start + 1));
        start = sep + 1;
    }
    std::string prefix;
    for (const std::string& component : components) {
        prefix += component;
        DIR* dir = opendir(prefix.c_str());
        if (dir != nullptr) {
            closedir(dir);
            continue;
        }
        // opendir also fails on an existing folder that may not be read, and another process may
        // create the folder in between; EEXIST covers both. Folders made before a failure remain.
        if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool FileUtils::removeDirectory(const std::string& path) {
    // A non-empty path must end in a slash, so a file name passed by mistake is refused. An empty
    // path gets past this test but fails in the walk.
    if (!path.empty() && path.back() != '/') return false;
    // Depth first (contents before their folder), never following symbolic
    // links: a link inside the tree is removed, not what it points at.
    return nftw(path.c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS) == 0;
}

bool FileUtils::removeFile(const std::string& path) {
    return remove(path.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& path, const std::string& oldname, const std::string& name) {
    // The parts are joined as they are, so path must bring its own trailing slash.
    return renameFile(path + oldname, path + name);
}

bool FileUtils::renameFile(const std::string& oldfullpath, const std::string& newfullpath) {
    // An existing target file is replaced, and a move to another file system fails.
    return rename(oldfullpath.c_str(), newfullpath.c_str()) == 0;
}

long FileUtils::getFileSize(const std::string& filepath) {
    std::string fullPath = filepath;
    if (!isAbsolutePath(filepath)) {
        fullPath = fullPathForFilename(filepath);
        // A relative name that is not found gives 0, the same as an empty file, while a path that
        // cannot be examined gives -1.
        if (fullPath.empty()) return 0;
    }
    struct stat info;
    if (stat(fullPath.c_str(), &info) != 0) return -1;
    return static_cast<long>(info.st_size);
}

} // namespace gx
