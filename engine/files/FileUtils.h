#pragma once

#include "engine/base/Value.h"

#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace gx {

class Data;

// The one object through which the engine and the game find, read and write
// files. A name is resolved by trying every search path and, within each,
// every resolution directory; resolved names are cached. The platform class
// (FileUtilsLinux) is what getInstance creates.
class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    virtual ~FileUtils();

    // Empties the cache of resolved full paths.
    virtual void purgeCachedEntries();
    void clearFullPathCache() { purgeCachedEntries(); }

    // Reading (an empty result on any failure; a 0-byte file reads as missing).
    virtual std::string getStringFromFile(const std::string& filename);
    virtual Data getDataFromFile(const std::string& filename);
    // A malloc buffer the caller frees; null with *size 0 on failure.
    virtual unsigned char* getFileData(const std::string& filename, const char* mode, ssize_t* size);
    // One entry of a zip archive (path not resolved); null with *size 0 when the
    // archive, the entry or its full content cannot be read.
    virtual unsigned char* getFileDataFromZip(const std::string& zipFilePath, const std::string& filename,
                                              ssize_t* size);

    // Resolution.
    virtual std::string fullPathForFilename(const std::string& filename) const;
    virtual void loadFilenameLookupDictionaryFromFile(const std::string& filename);
    virtual void setFilenameLookupDictionary(const ValueMap& filenameLookupDict);
    virtual std::string fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile);
    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    virtual void addSearchResolutionsOrder(const std::string& order, bool front = false);
    virtual const std::vector<std::string>& getSearchResolutionsOrder() const;
    const std::vector<std::string>& getResolutionOrder() const { return getSearchResolutionsOrder(); }
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual const std::vector<std::string>& getSearchPaths() const;

    // The folder for the game's own files, ending in "/". When a folder first
    // becomes the writable folder, temporaries of saves that a dead process
    // left there are removed (see removeStaleTemporaryFiles).
    virtual std::string getWritablePath() const = 0;
    virtual void setWritablePath(const std::string& writablePath);

    // Removes, in that folder, the "<name>.tmp-<pid>-<n>" files of writes
    // whose process no longer runs (a crash or a kill during a save); those
    // of live processes and everything else stay. Returns how many went.
    static int removeStaleTemporaryFiles(const std::string& folder);
    // The same, once per folder and process.
    static void removeStaleTemporaryFilesOnce(const std::string& folder);

    // Whether a failed load is reported to the user (process-wide flag).
    virtual void setNotFoundNotify(bool notify);
    virtual bool isNotFoundNotify() const;
    void setPopupNotify(bool notify) { setNotFoundNotify(notify); }
    bool isPopupNotify() const { return isNotFoundNotify(); }

    // Property lists.
    virtual ValueMap getValueMapFromFile(const std::string& filename);
    virtual ValueMap getValueMapFromData(const char* filedata, int filesize);
    [[nodiscard]] virtual bool writeToFile(const ValueMap& dict, const std::string& fullPath);

    // Writing: to a temporary file beside the target, synced and renamed over
    // it, so the target holds either the old or the whole new content. False
    // when any step fails; the old file is then untouched.
    [[nodiscard]] virtual bool writeStringToFile(const std::string& dataStr, const std::string& fullPath);
    [[nodiscard]] virtual bool writeDataToFile(const Data& data, const std::string& fullPath);
    // The same for a file only its owner may read (tokens, keys): mode 0600
    // from the first byte, whatever the file it replaces allowed.
    [[nodiscard]] bool writePrivateDataToFile(const Data& data, const std::string& fullPath);
    [[nodiscard]] virtual bool writeValueMapToFile(const ValueMap& dict, const std::string& fullPath);
    [[nodiscard]] virtual bool writeValueVectorToFile(const ValueVector& vecData, const std::string& fullPath);

    virtual std::string getSuitableFOpen(const std::string& filenameUtf8) const;
    std::string getPathForFileOpen(const std::string& path) const { return getSuitableFOpen(path); }

    virtual ValueVector getValueVectorFromFile(const std::string& filename);

    virtual bool isFileExist(const std::string& filename) const;
    virtual std::string getFileExtension(const std::string& filePath) const;
    virtual bool isAbsolutePath(const std::string& path) const;
    virtual bool isDirectoryExist(const std::string& dirPath) const;

    [[nodiscard]] virtual bool createDirectory(const std::string& dirPath);
    // Removes a directory tree in-process; the path must end with "/".
    virtual bool removeDirectory(const std::string& dirPath);
    virtual bool removeFile(const std::string& filepath);
    virtual bool renameFile(const std::string& path, const std::string& oldname, const std::string& name);
    virtual bool renameFile(const std::string& oldfullpath, const std::string& newfullpath);
    virtual long getFileSize(const std::string& filepath);

    const std::unordered_map<std::string, std::string>& getFullPathCache() const { return _fullPathCache; }
    const ValueMap& getFilenameLookupDictionary() const { return _filenameLookupDict; }

protected:
    FileUtils();

    [[nodiscard]] virtual bool init();
    virtual std::string getNewFilename(const std::string& filename) const;
    virtual bool isFileExistInternal(const std::string& filename) const = 0;
    virtual bool isDirectoryExistInternal(const std::string& dirPath) const;
    virtual std::string getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                           const std::string& searchPath) const;
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                           const std::string& filename) const;

    ValueMap _filenameLookupDict;
    std::vector<std::string> _searchResolutionsOrder;
    std::vector<std::string> _searchPaths;
    std::string _defaultResRootPath;
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
    std::string _writablePath;

    static FileUtils* s_sharedFileUtils;
};

} // namespace gx
