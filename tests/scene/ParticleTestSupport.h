#pragma once

// Inputs for the particle tests, made in memory: PNG images, zlib and gzip
// streams, Base64 text, and files in a fresh temporary folder.

#include <string>
#include <vector>

#include "support/Deflate.h"
#include "support/TempFolder.h"

namespace gx::test {

using Bytes = std::vector<unsigned char>;

// An RGBA image (rows top to bottom, unassociated alpha) as a PNG file.
Bytes encodePngRGBA(int width, int height, const Bytes& rgba);
// A w×h PNG of one colour.
Bytes solidPng(int width, int height, unsigned char r, unsigned char g, unsigned char b, unsigned char a);
using gx::test::gzipWrap;
using gx::test::zlibWrap;
std::string base64(const Bytes& data);

// A new empty folder (ending in "/") under TMPDIR or /tmp; "" on failure.
inline std::string makeTempDir() {
    return gx::test::makeTempDir("particles");
}
using gx::test::removeTree;
using gx::test::writeFile;

} // namespace gx::test
