#include "engine/platform/Screenshot.h"

#include "engine/base/Log.h"

#include <png.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gx {

namespace {

// What already sits at the path may be replaced only when it is a regular
// file that is meant to be written (a read-only file is kept, whoever runs).
bool mayReplace(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISREG(st.st_mode)) {
        logAt(LogLevel::Error, "screenshot: %s exists and is not a regular file", path.c_str());
        return false;
    }
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0) {
        logAt(LogLevel::Error, "screenshot: %s is read-only", path.c_str());
        return false;
    }
    return true;
}

} // namespace

bool writeScreenshotPNG(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
                        bool forceOpaque) {
    if (path.empty() || width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        return false;
    if (!mayReplace(path)) return false;
    std::vector<unsigned char> pixels = rgba;
    if (forceOpaque) {
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    }

    // Written to a new file beside the target and renamed over it only once
    // complete: a failure leaves whatever was at the path as it was.
    std::string temp = path + ".tmp-XXXXXX";
    const int fd = mkstemp(&temp[0]);
    if (fd < 0) {
        logAt(LogLevel::Error, "screenshot: cannot create a file beside %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    fchmod(fd, 0644);
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    bool ok = png_image_write_to_stdio(&image, file, 0, pixels.data(), width * 4, nullptr) != 0;
    png_image_free(&image);
    ok = std::fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        logAt(LogLevel::Error, "screenshot: cannot replace %s: %s", path.c_str(), std::strerror(errno));
        ok = false;
    }
    if (!ok) unlink(temp.c_str()); // only our own temporary file
    return ok;
}

} // namespace gx
