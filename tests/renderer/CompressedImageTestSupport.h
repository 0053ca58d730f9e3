/*
 * Builds texture files byte by byte, so a test chooses the header fields itself, even ones that
 * disagree with the data. The put helpers write an integer at an absolute offset and grow the
 * vector when it is too short, while append works at the end, so a writer completes its header
 * before appending the payload. Dimensions, level counts and formats go in as passed, without
 * checks. The block and pixel-format helpers prepare arguments for the writers, and nothing is
 * shared between calls.
 */
#pragma once

// Writers of small compressed-texture containers (PKM, DDS, KTX, TGA, PVR v2 and v3) for the
// decoder tests: each returns the whole file in memory.

#include <cstdint>
#include <string>
#include <vector>

namespace gx::test {

using Bytes = std::vector<unsigned char>;

// Writing at b.size() appends four bytes; writing below it overwrites in place. Any gap that the
// resize opens is filled with zeros.
inline void putLE32(Bytes& b, size_t at, uint32_t v) {
    if (b.size() < at + 4) b.resize(at + 4);
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

inline void putLE16(Bytes& b, size_t at, unsigned v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

inline void putBE16(Bytes& b, size_t at, unsigned v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}

inline void append(Bytes& b, const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
}

// An ETC1 block from its two big-endian words.
inline Bytes etcBlock(uint32_t high, uint32_t low) {
    Bytes b(8);
    for (int i = 0; i < 4; ++i) {
        b[i] = uint8_t(high >> (24 - 8 * i));
        b[4 + i] = uint8_t(low >> (24 - 8 * i));
    }
    return b;
}

inline Bytes pkmFile(unsigned encodedWidth, unsigned encodedHeight, unsigned width, unsigned height,
                     const Bytes& blocks) {
    Bytes b = {'P', 'K', 'M', ' ', '1', '0'};
    // The vector holds only six bytes here; these calls grow it to the 16-byte header, so the
    // blocks start at offset 16.
    putBE16(b, 6, 0);
    putBE16(b, 8, encodedWidth);
    putBE16(b, 10, encodedHeight);
    putBE16(b, 12, width);
    putBE16(b, 14, height);
    append(b, blocks);
    return b;
}

// fourCC must have at least four readable characters, since exactly four are copied and no
// terminator is looked for.
inline Bytes ddsFile(uint32_t width, uint32_t height, uint32_t levels, const char* fourCC, const Bytes& blocks) {
    Bytes b(128, 0);
    b[0] = 'D';
    b[1] = 'D';
    b[2] = 'S';
    b[3] = ' ';
    putLE32(b, 12, height);
    putLE32(b, 16, width);
    putLE32(b, 28, levels);
    for (int i = 0; i < 4; ++i) b[84 + i] = uint8_t(fourCC[i]);
    append(b, blocks);
    return b;
}

// A KTX file whose levels each get their 4-byte size in front.
inline Bytes ktxFile(uint32_t internalFormat, uint32_t width, uint32_t height, const std::vector<Bytes>& levels,
                     uint32_t keyValueBytes = 0) {
    Bytes b(64, 0);
    const unsigned char magic[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
    for (int i = 0; i < 12; ++i) b[i] = magic[i];
    putLE32(b, 28, internalFormat);
    putLE32(b, 36, width);
    putLE32(b, 40, height);
    putLE32(b, 56, uint32_t(levels.size()));
    putLE32(b, 60, keyValueBytes);
    b.resize(64 + keyValueBytes, 0);
    for (const Bytes& level : levels) {
        // The offset is taken before putLE32 grows the vector. Two 8-byte levels without key-value
        // data get their sizes at 64 and 76, and the file ends at 88.
        const size_t at = b.size();
        putLE32(b, at, uint32_t(level.size()));
        append(b, level);
    }
    return b;
}

inline Bytes tgaFile(uint8_t type, int width, int height, uint8_t depth, uint8_t descriptor, const Bytes& pixels,
                     const Bytes& imageId = {}) {
    Bytes b(18, 0);
    // The length field is one byte, so an imageId must stay within 255 bytes to be described
    // correctly.
    b[0] = uint8_t(imageId.size());
    b[2] = type;
    putLE16(b, 12, unsigned(width));
    putLE16(b, 14, unsigned(height));
    b[16] = depth;
    b[17] = descriptor;
    append(b, imageId);
    append(b, pixels);
    return b;
}

inline Bytes pvr2File(uint32_t width, uint32_t height, uint32_t formatCode, const Bytes& levels,
                      uint32_t dataLength = 0xFFFFFFFFu) {
    Bytes b(52, 0);
    putLE32(b, 0, 52);
    putLE32(b, 4, height);
    putLE32(b, 8, width);
    putLE32(b, 16, formatCode);
    // The default 0xFFFFFFFF means the real size of levels; any other value is written as given,
    // so a test can declare a length that differs from the data.
    putLE32(b, 20, dataLength == 0xFFFFFFFFu ? uint32_t(levels.size()) : dataLength);
    b[44] = 'P';
    b[45] = 'V';
    b[46] = 'R';
    b[47] = '!';
    append(b, levels);
    return b;
}

inline Bytes pvr3File(uint64_t pixelFormat, uint32_t width, uint32_t height, uint32_t levels, uint32_t flags,
                      const Bytes& data, uint32_t metadata = 0) {
    Bytes b(52, 0);
    b[0] = 0x50;
    b[1] = 0x56;
    b[2] = 0x52;
    b[3] = 0x03;
    putLE32(b, 4, flags);
    putLE32(b, 8, uint32_t(pixelFormat));
    putLE32(b, 12, uint32_t(pixelFormat >> 32));
    putLE32(b, 24, height);
    putLE32(b, 28, width);
    putLE32(b, 32, 1);
    putLE32(b, 36, 1);
    putLE32(b, 40, 1);
    putLE32(b, 44, levels);
    putLE32(b, 48, metadata);
    // The metadata is zero bytes between header and data, so the data starts at 52 + metadata.
    b.resize(52 + metadata, 0);
    append(b, data);
    return b;
}

// The 8-byte pixel format of an uncompressed version-3 file: letters, then bits per channel.
inline uint64_t pvr3Format(const char letters[4], const uint8_t bits[4]) {
    uint64_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v |= uint64_t(uint8_t(letters[i])) << (8 * i);
        // Widening to 64 bits must come before the shift, which reaches 56. Letters "rgba" with 8
        // bits each give 0x0808080861626772.
        v |= uint64_t(bits[i]) << (32 + 8 * i);
    }
    return v;
}

// `count` PVRTC blocks, each the modulation word then the colour word (little-endian).
inline Bytes pvrtcBlocks(size_t count, uint32_t modulation, uint32_t color) {
    Bytes b;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = b.size();
        putLE32(b, at, modulation);
        putLE32(b, at + 4, color);
    }
    return b;
}

} // namespace gx::test
