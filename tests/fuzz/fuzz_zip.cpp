// Entries of zip archives, read the way the file utilities read them (the
// archive comes from a file, so each input is written to one first).

#include "FuzzSupport.h"

#include "engine/files/FileUtils.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::fuzz::quietLog();
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/gx_fuzz_zip_" + std::to_string(getpid()) + ".zip";
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    gx::FileUtils* files = gx::FileUtils::getInstance();
    // The names the seed archives hold.
    for (const char* name : {"data.bin", "dir/level.plist", "empty.txt"}) {
        ssize_t length = -1;
        unsigned char* bytes = files->getFileDataFromZip(path, name, &length);
        if (bytes == nullptr) {
            GX_FUZZ_CHECK(length == 0);
        } else {
            unsigned sum = 0;
            for (ssize_t i = 0; i < length; ++i) sum += bytes[i];
            (void)sum;
            std::free(bytes);
        }
    }
    std::remove(path.c_str());
    return 0;
}
