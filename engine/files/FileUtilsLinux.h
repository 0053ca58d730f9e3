#pragma once

#include "engine/files/FileUtils.h"

namespace gx {

// The Linux file utilities. A resource root folder stands in for the
// application bundle: every relative search path names a folder inside it and
// the empty default root names the root itself. The writable folder is the
// game's folder under the XDG data home.
//
// Resource root, first match: setResourceRoot; $GX_RESOURCES; "resources/"
// beside the executable; "resources/" in the source checkout that holds the
// executable's folder (a parent folder with CMakeLists.txt).
// Writable folder: setWritablePath; setDataDirectory; $GX_DATA_DIR;
// $XDG_DATA_HOME/zombiehunt/; ~/.local/share/zombiehunt/. Created on first use.
class FileUtilsLinux : public FileUtils {
public:
    FileUtilsLinux();
    ~FileUtilsLinux() override;

    // Process-wide overrides (the program's --resources and --data-dir flags).
    // An empty string returns to the default (found again from the
    // environment and the executable's place). They apply to the current
    // instance at once (its path cache is emptied) and to later ones.
    static void setResourceRoot(const std::string& dir);
    static void setDataDirectory(const std::string& dir);
    // The folder that relative names resolve in, ending in "/".
    static std::string getResourceRoot();
    // The default resource root for a program in the given folder:
    // $GX_RESOURCES, else "resources/" beside it, else the "resources/" of the
    // checkout above it, else "resources/" beside it even though missing.
    static std::string findResourceRoot(const std::string& executableDir);
    // The default writable folder (ignoring setWritablePath), ending in "/";
    // not created by this call.
    static std::string getDefaultWritablePath();

    std::string getWritablePath() const override;
    ValueMap getValueMapFromFile(const std::string& filename) override;
    ValueMap getValueMapFromData(const char* filedata, int filesize) override;
    [[nodiscard]] bool writeToFile(const ValueMap& dict, const std::string& fullPath) override;
    ValueVector getValueVectorFromFile(const std::string& filename) override;

protected:
    bool isFileExistInternal(const std::string& filePath) const override;
    std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                   const std::string& filename) const override;
};

} // namespace gx
