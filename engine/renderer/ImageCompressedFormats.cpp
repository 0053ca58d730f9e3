// Recognition of the compressed-texture containers and the entry points of
// their decoders (PVR, PKM/ETC1, DDS/S3TC, KTX/ATITC, TGA). The block decoders
// themselves are not part of the engine yet: until they are, these images are
// recognised and then refused with a clear reason, never half-decoded.
#include "engine/renderer/Image.h"

#include <cstring>

namespace gx {

namespace {

unsigned readBE16(const unsigned char* p) {
    return (unsigned(p[0]) << 8) | p[1];
}

} // namespace

// A PKM header: "PKM 10", format 0 (ETC1 RGB, no mipmaps), and encoded sizes
// that round the real ones up by less than one 4-pixel block.
bool etc1PkmIsValid(const unsigned char* header) {
    if (memcmp(header, "PKM 10", 6) != 0) return false;
    const unsigned format = readBE16(header + 6);
    const unsigned encodedWidth = readBE16(header + 8);
    const unsigned encodedHeight = readBE16(header + 10);
    const unsigned width = readBE16(header + 12);
    const unsigned height = readBE16(header + 14);
    return format == 0 && encodedWidth >= width && encodedWidth - width < 4 && encodedHeight >= height &&
           encodedHeight - height < 4;
}

bool Image::isEtc(const unsigned char* data, ssize_t dataLen) {
    return dataLen >= 16 && etc1PkmIsValid(data);
}

bool Image::initWithPVRData(const unsigned char*, ssize_t) {
    return fail("PVR images are not supported yet");
}

bool Image::initWithETCData(const unsigned char*, ssize_t) {
    return fail("PKM (ETC1) images are not supported yet");
}

bool Image::initWithS3TCData(const unsigned char*, ssize_t) {
    return fail("DDS (S3TC) images are not supported yet");
}

bool Image::initWithATITCData(const unsigned char*, ssize_t) {
    return fail("KTX (ATITC) images are not supported yet");
}

bool Image::initWithTGAData(const unsigned char*, ssize_t) {
    // Unrecognised data is offered to the TGA loader; without one it fails.
    return fail("unrecognised image format");
}

} // namespace gx
