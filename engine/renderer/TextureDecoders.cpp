/*
 * Turns texture data held in memory into plain pixels on the CPU: ETC1 into RGB565 or RGB888,
 * S3TC, ATITC and PVRTC into four bytes per pixel, and TGA files into a newly allocated image.
 * ETC1, S3TC and ATITC blocks stand alone, so each is unpacked and written straight to its place
 * in the output. PVRTC blends colours across neighbouring blocks, so its decoder visits windows of
 * 2 x 2 blocks instead. The block decoders receive no buffer lengths, which leaves the caller to
 * size input and output; the TGA loader gets a length and checks its reads against it. Nothing is
 * kept between calls.
 */
#include "engine/renderer/TextureDecoders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace gx {

namespace {

unsigned textureReadBE16(const unsigned char* p) {
    return (unsigned(p[0]) << 8) | p[1];
}

uint32_t readBE32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint32_t textureReadLE32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Puts the first byte in the lowest bits, so the callers can take pixel i's field by shifting
// right by i times the field width.
uint64_t textureReadLE64(const unsigned char* p) {
    return uint64_t(textureReadLE32(p)) | (uint64_t(textureReadLE32(p + 4)) << 32);
}

unsigned char clampByte(int value) {
    return static_cast<unsigned char>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// --- ETC1 --------------------------------------------------------------------------------------

const int kEtcModifierTable[8][4] = {{2, 8, -2, -8},       {5, 17, -5, -17},    {9, 29, -9, -29},
                                     {13, 42, -13, -42},   {18, 60, -18, -60},  {24, 80, -24, -80},
                                     {33, 106, -33, -106}, {47, 183, -47, -183}};
// Maps a 3-bit two's complement field to its signed value: 3 stays 3, 4 becomes -4 and 7 becomes
// -1.
const int kEtcLookup[8] = {0, 1, 2, 3, -4, -3, -2, -1};

// Repeats the bits so that the full range is reached: 15 becomes 255 and 8 becomes 136.
int expand4(int v) {
    return (v << 4) | v;
}

// Fills the low three bits from the top ones, so 31 becomes 255 rather than 248, and 16 becomes
// 132.
int expand5(int v) {
    return (v << 3) | (v >> 2);
}

// Decodes one sub-block of an ETC1 block into the 4x4 RGB tile (12 bytes per row).
void etcSubBlock(unsigned char* tile, int r, int g, int b, const int* table, uint32_t low, bool second, bool flipped) {
    // Unflipped halves are 2 wide and 4 high, side by side; flipped halves are 4 wide and 2 high,
    // stacked. The second half starts two pixels to the right or two rows down.
    const int baseX = (!flipped && second) ? 2 : 0;
    const int baseY = (flipped && second) ? 2 : 0;
    for (int i = 0; i < 8; ++i) {
        int x, y;
        if (flipped) {
            x = baseX + (i >> 1);
            y = baseY + (i & 1);
        } else {
            x = baseX + (i >> 2);
            y = baseY + (i & 3);
        }
        // Pixels are numbered down the columns, so x = 1, y = 2 is pixel 6. The low index bit sits
        // at bit k and the high one at bit k + 16; shifting by k + 15 drops the latter straight
        // into position 1.
        const int k = y + x * 4;
        const int index = int((low >> k) & 1) | int((low >> (k + 15)) & 2);
        const int delta = table[index];
        unsigned char* p = tile + y * 12 + x * 3;
        // One delta is added to all three channels, so it shifts brightness; sums such as 250 +
        // 183 leave the byte range and have to be clamped.
        p[0] = clampByte(r + delta);
        p[1] = clampByte(g + delta);
        p[2] = clampByte(b + delta);
    }
}

// The first four bytes hold the two base colours, the table numbers and the two mode bits; the
// last four hold the pixel indices. Both halves must be drawn to fill all 16 pixels of the tile.
void etcDecodeBlock(const unsigned char* block, unsigned char* tile) {
    const uint32_t high = readBE32(block);
    const uint32_t low = readBE32(block + 4);
    int r1, r2, g1, g2, b1, b2;
    // Differential mode: a 5-bit base colour plus a signed 3-bit step for the second half. The
    // step is added before widening, because it counts in 5-bit units: base 10 with field 7 gives
    // 9, which widens to 74.
    if (high & 2) {
        const int rb = int(high >> 27) & 31, gb = int(high >> 19) & 31, bb = int(high >> 11) & 31;
        const int rd = rb + kEtcLookup[(high >> 24) & 7];
        const int gd = gb + kEtcLookup[(high >> 16) & 7];
        const int bd = bb + kEtcLookup[(high >> 8) & 7];
        r1 = expand5(rb);
        g1 = expand5(gb);
        b1 = expand5(bb);
        // A differential colour outside 0..31 is invalid ETC1; keep it in range.
        r2 = expand5(std::clamp(rd, 0, 31));
        g2 = expand5(std::clamp(gd, 0, 31));
        b2 = expand5(std::clamp(bd, 0, 31));
    } else {
        // Individual mode: two independent colours with 4 bits per channel, the nibbles
        // alternating between the first and the second half.
        r1 = expand4(int(high >> 28) & 15);
        r2 = expand4(int(high >> 24) & 15);
        g1 = expand4(int(high >> 20) & 15);
        g2 = expand4(int(high >> 16) & 15);
        b1 = expand4(int(high >> 12) & 15);
        b2 = expand4(int(high >> 8) & 15);
    }
    const bool flipped = (high & 1) != 0;
    etcSubBlock(tile, r1, g1, b1, kEtcModifierTable[(high >> 5) & 7], low, false, flipped);
    etcSubBlock(tile, r2, g2, b2, kEtcModifierTable[(high >> 2) & 7], low, true, flipped);
}

// --- S3TC / ATITC ------------------------------------------------------------------------------

struct Rgba {
    int c[4];
};

// Expands a 565 word the S3TC way: byte 0 from bits 11..15, byte 2 from bits 0..4 (not widened).
Rgba s3tcColor(unsigned word) {
    const int g = int(word >> 5) & 63;
    return {{int((word >> 11) & 31) << 3, (g << 2) | (g >> 4), int(word & 31) << 3, 255}};
}

// Weighs a twice and b once, using 21/64 in place of a third. The result is slightly low: 248 and
// 0 give 496 * 21 >> 6 = 162, and two channels of 255 give 251. Alpha is not mixed but set by the
// caller.
Rgba mix21(const Rgba& a, const Rgba& b, int alpha) {
    Rgba out{};
    for (int i = 0; i < 3; ++i) out.c[i] = ((2 * a.c[i] + b.c[i]) * 21) >> 6;
    out.c[3] = alpha;
    return out;
}

// Builds the eight alphas that the 3-bit indices select. A larger first endpoint gives six steps
// between the two: 255 and 0 yield 218 as entry 2. A smaller first endpoint gives four steps, 0
// and 100 yielding 20 as entry 2, and reserves the last two entries for fully transparent and
// fully opaque.
void alphaPalette(const unsigned char* block, int table[8]) {
    const int a0 = block[0], a1 = block[1];
    table[0] = a0;
    table[1] = a1;
    if (a0 >= a1) {
        for (int i = 1; i <= 6; ++i) table[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (int i = 1; i <= 4; ++i) table[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        table[6] = 0;
        table[7] = 255;
    }
}

enum class AlphaKind { None, Explicit, Interpolated };

// Walks the whole 4x4 blocks of a level; `palette` fills the four colours of a colour block.
template <class Palette>
void decodeBlocks(const unsigned char* blocks, unsigned char* out, int width, int height, AlphaKind alpha,
                  Palette&& palette) {
    const int blocksWide = width / 4, blocksHigh = height / 4;
    // Blocks with their own alpha put 8 bytes of it ahead of the 8 colour bytes, which is why the
    // colour part then starts at block + 8.
    const int blockSize = alpha == AlphaKind::None ? 8 : 16;
    for (int by = 0; by < blocksHigh; ++by) {
        for (int bx = 0; bx < blocksWide; ++bx) {
            const unsigned char* block = blocks + (size_t(by) * blocksWide + bx) * blockSize;
            const unsigned char* colorBlock = alpha == AlphaKind::None ? block : block + 8;
            Rgba colors[4];
            palette(colorBlock, colors);
            // The indices follow the two 16-bit endpoint colours, 2 bits per pixel, starting with
            // the top-left pixel in the lowest bits and going along the rows.
            const uint32_t indices = textureReadLE32(colorBlock + 4);
            int alphaTable[8];
            uint64_t alphaBits = 0;
            if (alpha == AlphaKind::Explicit) {
                alphaBits = textureReadLE64(block);
            } else if (alpha == AlphaKind::Interpolated) {
                alphaPalette(block, alphaTable);
                // Drops the two endpoint bytes, leaving 48 bits: sixteen 3-bit indices.
                alphaBits = textureReadLE64(block) >> 16;
            }
            for (int i = 0; i < 16; ++i) {
                const Rgba& c = colors[(indices >> (2 * i)) & 3];
                unsigned char* p = out + ((size_t(by) * 4 + i / 4) * width + size_t(bx) * 4 + i % 4) * 4;
                p[0] = clampByte(c.c[0]);
                p[1] = clampByte(c.c[1]);
                p[2] = clampByte(c.c[2]);
                // Explicit alpha has 4 bits per pixel, and 17 spreads 0..15 over 0..255 exactly.
                // The palette's own alpha is used only for blocks without an alpha part.
                if (alpha == AlphaKind::Explicit)
                    p[3] = static_cast<unsigned char>(((alphaBits >> (4 * i)) & 15) * 17);
                else if (alpha == AlphaKind::Interpolated)
                    p[3] = static_cast<unsigned char>(alphaTable[(alphaBits >> (3 * i)) & 7]);
                else
                    p[3] = clampByte(c.c[3]);
            }
        }
    }
}

// --- PVRTC ---------------------------------------------------------------------------------------

struct PvrColor {
    int r, g, b, a;
};

// Colour A of a block: 5:5:4 opaque or 4:4:3 with 3 bits of alpha (5-bit channels, 4-bit alpha).
PvrColor pvrColorA(uint32_t data) {
    if (data & 0x8000) {
        // Blue has only 4 bits here; they already stand in bits 1..4, and the top one is copied
        // into bit 0, so 15 becomes 31. Bit 0 of the word is masked out because it is the
        // modulation mode, not colour.
        return {int((data & 0x7C00) >> 10), int((data & 0x3E0) >> 5), int((data & 0x1E) | ((data & 0x1E) >> 4)), 0xF};
    }
    // The 4-bit and 3-bit channels are widened to 5 bits by repeating their top bits. Alpha is
    // only shifted, so its 3 bits give the even values 0..14, and 15 is reached only by opaque
    // colours.
    return {int(((data & 0xF00) >> 7) | ((data & 0xF00) >> 11)), int(((data & 0xF0) >> 3) | ((data & 0xF0) >> 7)),
            int(((data & 0xE) << 1) | ((data & 0xE) >> 2)), int((data & 0x7000) >> 11)};
}

// Colour B sits in the upper half of the word, with its own opaque flag in bit 31. It needs no bit
// for the mode, so its opaque form has a full 5-bit blue.
PvrColor pvrColorB(uint32_t data) {
    if (data & 0x80000000u) {
        return {int((data & 0x7C000000) >> 26), int((data & 0x3E00000) >> 21), int((data & 0x1F0000) >> 16), 0xF};
    }
    return {int(((data & 0xF000000) >> 23) | ((data & 0xF000000) >> 27)),
            int(((data & 0xF00000) >> 19) | ((data & 0xF00000) >> 23)),
            int(((data & 0xF0000) >> 15) | ((data & 0xF0000) >> 19)), int((data & 0x70000000) >> 27)};
}

// Bilinear upscale of the four neighbouring block colours over the pixels between their centres,
// to 8-bit channels.
void pvrInterpolate(PvrColor p, PvrColor q, PvrColor r, PvrColor s, PvrColor* out, bool twoBit) {
    const int wordWidth = twoBit ? 8 : 4, wordHeight = 4;
    PvrColor hp = p, hr = r;
    const PvrColor qp = {q.r - p.r, q.g - p.g, q.b - p.b, q.a - p.a};
    const PvrColor sr = {s.r - r.r, s.g - r.g, s.b - r.b, s.a - r.a};
    hp = {hp.r * wordWidth, hp.g * wordWidth, hp.b * wordWidth, hp.a * wordWidth};
    hr = {hr.r * wordWidth, hr.g * wordWidth, hr.b * wordWidth, hr.a * wordWidth};
    for (int x = 0; x < wordWidth; ++x) {
        // At column x, hp is p * (wordWidth - x) + q * x, and the rows add a factor of 4. The sums
        // are therefore 16 times the channel for 4-wide blocks and 32 times for 8-wide ones.
        PvrColor result = {4 * hp.r, 4 * hp.g, 4 * hp.b, 4 * hp.a};
        const PvrColor dy = {hr.r - hp.r, hr.g - hp.g, hr.b - hp.b, hr.a - hp.a};
        for (int y = 0; y < wordHeight; ++y) {
            PvrColor& o = out[y * wordWidth + x];
            // The two shifts remove that scale and widen to 8 bits at once. For 8-wide blocks a
            // channel of 31 arrives as 992, giving 7 + 248 = 255; an alpha of 15 arrives as 480,
            // giving 15 + 240 = 255.
            if (twoBit) {
                o = {(result.r >> 7) + (result.r >> 2), (result.g >> 7) + (result.g >> 2),
                     (result.b >> 7) + (result.b >> 2), (result.a >> 5) + (result.a >> 1)};
            } else {
                o = {(result.r >> 6) + (result.r >> 1), (result.g >> 6) + (result.g >> 1),
                     (result.b >> 6) + (result.b >> 1), (result.a >> 4) + result.a};
            }
            result = {result.r + dy.r, result.g + dy.g, result.b + dy.b, result.a + dy.a};
        }
        hp = {hp.r + qp.r, hp.g + qp.g, hp.b + qp.b, hp.a + qp.a};
        hr = {hr.r + sr.r, hr.g + sr.g, hr.b + sr.b, hr.a + sr.a};
    }
}

// Room for a window of 2 x 2 blocks, 16 x 8 pixels in the 2-bit format, indexed [x][y]. The zero
// start matters: checkerboard blocks fill only half of their values.
struct PvrModulation {
    int values[16][8] = {};
    int modes[16][8] = {};
};

// Writes one block's modulation at the given offset. In the 4-bit format the values are final
// weights in eighths; in the 2-bit format they are raw 0..3 codes that pvrModulationAt turns into
// weights later, once the neighbours are there too.
void pvrUnpackModulation(uint32_t modBits, uint32_t colorData, int offsetX, int offsetY, PvrModulation& m,
                         bool twoBit) {
    int mode = int(colorData & 1);
    if (twoBit) {
        // With the mode bit set, only every second pixel, in a checkerboard, has a 2-bit value;
        // the others are averaged from neighbours: all four in mode 1, left and right in mode 2,
        // above and below in mode 3.
        if (mode) {
            if (modBits & 1) {
                mode = (modBits & (1u << 20)) ? 3 : 2; // vertical-only or horizontal-only
                // Bit 20 has served as the direction flag, so the pixel that owns it gets its high
                // bit copied down and can only be 0 or 3. Bit 0 is treated likewise below. The
                // flags must be read before they are overwritten.
                if (modBits & (1u << 21))
                    modBits |= (1u << 20);
                else
                    modBits &= ~(1u << 20);
            }
            if (modBits & 2)
                modBits |= 1;
            else
                modBits &= ~1u;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x) {
                    m.modes[x + offsetX][y + offsetY] = mode;
                    if (((x ^ y) & 1) == 0) {
                        m.values[x + offsetX][y + offsetY] = int(modBits & 3);
                        modBits >>= 2;
                    }
                }
        } else {
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x) {
                    m.modes[x + offsetX][y + offsetY] = 0;
                    // One bit per pixel, stored as the codes for the two extremes, so that it
                    // reads as weight 0 or 8.
                    m.values[x + offsetX][y + offsetY] = (modBits & 1) ? 3 : 0;
                    modBits >>= 1;
                }
        }
        return;
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            int v = int(modBits & 3);
            if (mode) {
                static const int kPunch[4] = {0, 4, 14, 8}; // 14: 4 with the alpha punched through
                v = kPunch[v];
            } else {
                // Turns 0, 1, 2, 3 into weights 0, 3, 5, 8: tripling gives 0, 3, 6, 9, and the
                // upper two lose one.
                v *= 3;
                if (v > 3) v -= 1;
            }
            m.values[x + offsetX][y + offsetY] = v;
            modBits >>= 2;
        }
}

// Returns the weight of colour B in eighths. For a pixel without a stored value the direct
// neighbours all lie on the other checkerboard colour, so they have one. The caller must stay at
// least one pixel inside the window, since x - 1, x + 1, y - 1 and y + 1 are read unchecked.
int pvrModulationAt(const PvrModulation& m, int x, int y, bool twoBit) {
    if (!twoBit) return m.values[x][y];
    static const int kRep[4] = {0, 3, 5, 8};
    if (m.modes[x][y] == 0 || ((x ^ y) & 1) == 0) return kRep[m.values[x][y]];
    if (m.modes[x][y] == 1)
        return (kRep[m.values[x][y - 1]] + kRep[m.values[x][y + 1]] + kRep[m.values[x - 1][y]] +
                kRep[m.values[x + 1][y]] + 2) /
               4;
    if (m.modes[x][y] == 2) return (kRep[m.values[x - 1][y]] + kRep[m.values[x + 1][y]] + 1) / 2;
    return (kRep[m.values[x][y - 1]] + kRep[m.values[x][y + 1]] + 1) / 2;
}

// Gives the position of a block in the stored order by interleaving the bits of y (even places)
// and x (odd places). Both sizes must be powers of two, or positions would fall outside the data.
uint32_t pvrTwiddle(uint32_t xSize, uint32_t ySize, uint32_t xPos, uint32_t yPos) {
    uint32_t minDimension = xSize, maxValue = yPos, twiddled = 0, srcBit = 1, dstBit = 1, shift = 0;
    if (ySize < xSize) {
        minDimension = ySize;
        maxValue = xPos;
    }
    while (srcBit < minDimension) {
        if (yPos & srcBit) twiddled |= dstBit;
        if (xPos & srcBit) twiddled |= dstBit << 1;
        srcBit <<= 1;
        dstBit <<= 2;
        ++shift;
    }
    // Once the shorter side has run out of bits, the rest of the longer coordinate goes on top
    // unmixed. In a 4 x 2 grid, x = 3, y = 1 interleaves to 3, and the leftover 1 adds 4, giving
    // 7, the last block.
    return twiddled | ((maxValue >> shift) << (2 * shift));
}

void pvrtcDecompressPadded(const unsigned char* blocks, unsigned char* out, int width, int height, bool twoBit) {
    const int wordWidth = twoBit ? 8 : 4, wordHeight = 4;
    const int wordsX = width / wordWidth, wordsY = height / wordHeight;
    auto word = [&](int x, int y, uint32_t& mod, uint32_t& color) {
        const uint32_t offset = pvrTwiddle(uint32_t(wordsX), uint32_t(wordsY), uint32_t(x), uint32_t(y));
        mod = textureReadLE32(blocks + size_t(offset) * 8);
        color = textureReadLE32(blocks + size_t(offset) * 8 + 4);
    };
    std::vector<PvrColor> upA(32), upB(32);
    // Starts at -1 so that the first window joins the last row and column to the first. There are
    // as many windows as blocks, and each writes one block's worth of pixels, so every output
    // pixel is written once.
    for (int wy = -1; wy < wordsY - 1; ++wy) {
        for (int wx = -1; wx < wordsX - 1; ++wx) {
            const int px = (wx + wordsX) % wordsX, py = (wy + wordsY) % wordsY;
            const int qx = (wx + 1) % wordsX, ry = (wy + 1) % wordsY;
            uint32_t pm, pc, qm, qc, rm, rc, sm, sc;
            word(px, py, pm, pc);
            word(qx, py, qm, qc);
            word(px, ry, rm, rc);
            word(qx, ry, sm, sc);
            PvrModulation m;
            // All four blocks have to be unpacked before any weight is read, because averaged
            // pixels at a block's edge look into the next block.
            pvrUnpackModulation(pm, pc, 0, 0, m, twoBit);
            pvrUnpackModulation(qm, qc, wordWidth, 0, m, twoBit);
            pvrUnpackModulation(rm, rc, 0, wordHeight, m, twoBit);
            pvrUnpackModulation(sm, sc, wordWidth, wordHeight, m, twoBit);
            pvrInterpolate(pvrColorA(pc), pvrColorA(qc), pvrColorA(rc), pvrColorA(sc), upA.data(), twoBit);
            pvrInterpolate(pvrColorB(pc), pvrColorB(qc), pvrColorB(rc), pvrColorB(sc), upB.data(), twoBit);
            for (int y = 0; y < wordHeight; ++y) {
                for (int x = 0; x < wordWidth; ++x) {
                    // The tile starts at the centre of the top-left block, so the weights are read
                    // half a block in. This also keeps the neighbour lookups inside the window.
                    int mod = pvrModulationAt(m, x + wordWidth / 2, y + wordHeight / 2, twoBit);
                    // Ordinary weights end at 8; 14 marks the punch-through code. Taking off 10
                    // leaves an even blend of 4 for the colour, while alpha is forced to 0.
                    const bool punch = mod > 10;
                    if (punch) mod -= 10;
                    const PvrColor& a = upA[size_t(y * wordWidth + x)];
                    const PvrColor& b = upB[size_t(y * wordWidth + x)];
                    // The tile covers the pixels between the four block centres.
                    int ox = wx * wordWidth + wordWidth / 2 + x;
                    int oy = wy * wordHeight + wordHeight / 2 + y;
                    // Windows at -1 start off the image and wrap to the far edge: with 4-wide
                    // blocks, x = -2 becomes width - 2.
                    ox = (ox + width) % width;
                    oy = (oy + height) % height;
                    unsigned char* o = out + (size_t(oy) * width + ox) * 4;
                    o[0] = clampByte((a.r * (8 - mod) + b.r * mod) / 8);
                    o[1] = clampByte((a.g * (8 - mod) + b.g * mod) / 8);
                    o[2] = clampByte((a.b * (8 - mod) + b.b * mod) / 8);
                    o[3] = punch ? 0 : clampByte((a.a * (8 - mod) + b.a * mod) / 8);
                }
            }
        }
    }
}

} // namespace

// --- public entry points -------------------------------------------------------------------------

bool etc1PkmIsValid(const unsigned char* header) {
    if (memcmp(header, "PKM 10", 6) != 0) return false;
    const unsigned format = textureReadBE16(header + 6);
    const unsigned encodedWidth = textureReadBE16(header + 8);
    const unsigned encodedHeight = textureReadBE16(header + 10);
    const unsigned width = textureReadBE16(header + 12);
    const unsigned height = textureReadBE16(header + 14);
    return format == 0 && encodedWidth >= width && encodedWidth - width < 4 && encodedHeight >= height &&
           encodedHeight - height < 4;
}

// Writes RGB565 for a pixelSize of 2 and RGB888 for 3; other sizes return -1 with nothing written.
// The stride is in bytes. The input must hold 8 bytes for every block, counting partly used ones
// at the right and bottom edges.
int etc1DecodeImage(const unsigned char* in, unsigned char* out, unsigned width, unsigned height, unsigned pixelSize,
                    unsigned stride) {
    if (pixelSize != 2 && pixelSize != 3) return -1;
    unsigned char tile[4 * 4 * 3];
    const unsigned encodedWidth = (width + 3) & ~3u, encodedHeight = (height + 3) & ~3u;
    for (unsigned y = 0; y < encodedHeight; y += 4) {
        const unsigned rows = std::min(4u, height - y);
        for (unsigned x = 0; x < encodedWidth; x += 4) {
            etcDecodeBlock(in, tile);
            in += 8;
            // Edge blocks are decoded whole into the tile but copied only as far as the image
            // reaches: a width of 6 takes 4 columns from the first block and 2 from the second.
            const unsigned columns = std::min(4u, width - x);
            for (unsigned cy = 0; cy < rows; ++cy) {
                const unsigned char* q = tile + cy * 12;
                unsigned char* p = out + size_t(pixelSize) * x + size_t(stride) * (y + cy);
                if (pixelSize == 3) {
                    memcpy(p, q, columns * 3);
                } else {
                    for (unsigned cx = 0; cx < columns; ++cx, q += 3) {
                        const unsigned rgb = ((q[0] >> 3) << 11) | ((q[1] >> 2) << 5) | (q[2] >> 3);
                        *p++ = static_cast<unsigned char>(rgb);
                        *p++ = static_cast<unsigned char>(rgb >> 8);
                    }
                }
            }
        }
    }
    return 0;
}

// Partial blocks count as whole: 5 x 5 with 8-byte blocks needs 2 * 2 * 8 = 32 bytes. A zero side
// gives 0.
int64_t blockLevelSize(int64_t width, int64_t height, int64_t blockSize) {
    return ((width + 3) / 4) * ((height + 3) / 4) * blockSize;
}

void s3tcDecode(const unsigned char* blocks, unsigned char* out, int width, int height, S3TCDecodeFlag kind) {
    const AlphaKind alpha = kind == S3TCDecodeFlag::DXT1   ? AlphaKind::None
                            : kind == S3TCDecodeFlag::DXT3 ? AlphaKind::Explicit
                                                           : AlphaKind::Interpolated;
    const bool dxt1 = kind == S3TCDecodeFlag::DXT1;
    decodeBlocks(blocks, out, width, height, alpha, [dxt1](const unsigned char* block, Rgba colors[4]) {
        const unsigned c0 = block[0] | (unsigned(block[1]) << 8);
        const unsigned c1 = block[2] | (unsigned(block[3]) << 8);
        const int alphaOfPalette = dxt1 ? 255 : 0;
        colors[0] = s3tcColor(c0);
        colors[1] = s3tcColor(c1);
        colors[0].c[3] = colors[1].c[3] = alphaOfPalette;
        // In DXT1 the order of the raw colour words selects the palette: if the first is not
        // larger, there is one midpoint and a fully transparent black. The other kinds skip this
        // test and use four colours throughout.
        if (dxt1 && c0 <= c1) {
            for (int i = 0; i < 3; ++i) colors[2].c[i] = (colors[0].c[i] + colors[1].c[i]) >> 1;
            colors[2].c[3] = 255;
            colors[3] = {{0, 0, 0, 0}};
        } else {
            colors[2] = mix21(colors[0], colors[1], alphaOfPalette);
            colors[3] = mix21(colors[1], colors[0], alphaOfPalette);
        }
    });
}

void atitcDecode(const unsigned char* blocks, unsigned char* out, int width, int height, ATITCDecodeFlag kind) {
    const AlphaKind alpha = kind == ATITCDecodeFlag::ATC_RGB              ? AlphaKind::None
                            : kind == ATITCDecodeFlag::ATC_EXPLICIT_ALPHA ? AlphaKind::Explicit
                                                                          : AlphaKind::Interpolated;
    decodeBlocks(blocks, out, width, height, alpha, [](const unsigned char* block, Rgba colors[4]) {
        const unsigned c0 = block[0] | (unsigned(block[1]) << 8);
        const unsigned c1 = block[2] | (unsigned(block[3]) << 8);
        const Rgba a = {
            {int(c0 & 31) << 3, int(((c0 >> 4) & 63) << 2) | int((c0 >> 8) & 3), int((c0 >> 10) & 31) << 3, 255}};
        const int g = int(c1 >> 5) & 63;
        const Rgba b = {{int(c1 & 31) << 3, (g << 2) | (g >> 4), int((c1 >> 11) & 31) << 3, 255}};
        // The top bit of the first word is a mode flag, not colour. If set, the palette is black,
        // a darkened first colour and the two endpoints; otherwise the endpoints are entries 0 and
        // 3 with the mixes between them, unlike S3TC, where they are 0 and 1.
        if (c0 & 0x8000) {
            colors[0] = {{0, 0, 0, 255}};
            // c0 - c1 / 4 per channel; a negative difference is held at 0.
            for (int i = 0; i < 3; ++i) colors[1].c[i] = std::max(0, a.c[i] - b.c[i] / 4);
            colors[1].c[3] = 255;
            colors[2] = a;
            colors[3] = b;
        } else {
            colors[0] = a;
            colors[1] = mix21(a, b, 255);
            colors[2] = mix21(b, a, 255);
            colors[3] = b;
        }
    });
}

void pvrtcDecompress(const unsigned char* blocks, unsigned char* out, int width, int height, bool twoBitMode) {
    // The block grid wraps around and is at least 2 x 2 blocks: smaller levels decode into a
    // padded buffer whose top-left corner is the level.
    const int trueWidth = std::max(width, twoBitMode ? 16 : 8);
    const int trueHeight = std::max(height, 8);
    if (trueWidth == width && trueHeight == height) {
        pvrtcDecompressPadded(blocks, out, width, height, twoBitMode);
        return;
    }
    // Even a 1 x 1 level is read as four blocks, so the input must hold at least 32 bytes. A 4 x 4
    // level in the 4-bit format decodes into 8 x 8 pixels, and its rows are then copied out one by
    // one because the strides differ.
    std::vector<unsigned char> padded(size_t(trueWidth) * trueHeight * 4);
    pvrtcDecompressPadded(blocks, padded.data(), trueWidth, trueHeight, twoBitMode);
    for (int y = 0; y < height; ++y)
        memcpy(out + size_t(y) * width * 4, padded.data() + size_t(y) * trueWidth * 4, size_t(width) * 4);
}

// --- TGA -----------------------------------------------------------------------------------------

TgaImage* tgaLoadBuffer(const unsigned char* buffer, int64_t length) {
    if (!buffer) return nullptr;
    auto* info = new (std::nothrow) TgaImage();
    if (!info) return nullptr;
    if (length < 18) {
        info->status = TGA_MEMORY_ERROR;
        return info;
    }
    const unsigned idLength = buffer[0];
    const unsigned colorMapType = buffer[1];
    info->type = buffer[2];
    const unsigned colorMapLength = buffer[5] | (unsigned(buffer[6]) << 8);
    const unsigned colorMapEntryBits = buffer[7];
    // Sizes above 32767 turn negative in 16 bits and are rejected by the test for <= 0 further
    // down.
    info->width = static_cast<int16_t>(buffer[12] | (buffer[13] << 8));
    info->height = static_cast<int16_t>(buffer[14] | (buffer[15] << 8));
    info->pixelDepth = buffer[16];
    info->flipped = (buffer[17] & 0x20) ? 1 : 0;

    if (info->type == 1) {
        info->status = TGA_INDEXED_COLOR;
        return info;
    }
    if (info->type != 2 && info->type != 3 && info->type != 10) {
        info->status = TGA_UNSUPPORTED_TYPE;
        return info;
    }
    const int bytesPerPixel = info->pixelDepth / 8;
    if (info->width <= 0 || info->height <= 0 || info->pixelDepth % 8 != 0 || bytesPerPixel < 1 || bytesPerPixel > 4) {
        info->status = TGA_UNSUPPORTED_TYPE;
        return info;
    }
    // The pixels follow the image id and the colour map (if any), which are skipped.
    int64_t offset = 18 + int64_t(idLength);
    // A true-colour file may carry a colour map as well. Entry sizes are rounded up to whole
    // bytes, so 15-bit entries take 2.
    if (colorMapType == 1) offset += int64_t(colorMapLength) * ((colorMapEntryBits + 7) / 8);

    const int64_t pixels = int64_t(info->width) * info->height;
    const int64_t total = pixels * bytesPerPixel;
    info->imageData = static_cast<unsigned char*>(calloc(size_t(total), 1));
    if (!info->imageData) {
        info->status = TGA_MEMORY_ERROR;
        return info;
    }
    unsigned char* out = info->imageData;
    // Three- and four-byte pixels are stored blue first, so bytes 0 and 2 trade places; one- and
    // two-byte pixels are copied unchanged.
    const bool swap = bytesPerPixel >= 3;
    auto put = [&](int64_t index, const unsigned char* pixel) {
        unsigned char* p = out + index * bytesPerPixel;
        memcpy(p, pixel, size_t(bytesPerPixel));
        if (swap) std::swap(p[0], p[2]);
    };

    if (info->type == 2 || info->type == 3) {
        // Offset is compared with length first, and the remainder is found by subtraction, so a
        // header that points past the end is caught before any pixel is read.
        if (offset > length || length - offset < total) {
            info->status = TGA_READ_ERROR;
            return info;
        }
        for (int64_t i = 0; i < pixels; ++i) put(i, buffer + offset + i * bytesPerPixel);
    } else {
        int64_t written = 0;
        while (written < pixels) {
            if (offset >= length) break;
            const unsigned header = buffer[offset++];
            // The low 7 bits hold the count minus one and the top bit marks a run: 0x83 repeats
            // the next pixel 4 times, 0x02 is followed by 3 separate pixels. Capping the count at
            // the pixels left keeps an overlong packet inside the output.
            const int64_t count = std::min<int64_t>((header & 0x7F) + 1, pixels - written);
            if (header & 0x80) {
                if (length - offset < bytesPerPixel) break;
                for (int64_t i = 0; i < count; ++i) put(written++, buffer + offset);
                offset += bytesPerPixel;
            } else {
                if (length - offset < count * bytesPerPixel) break;
                for (int64_t i = 0; i < count; ++i) put(written++, buffer + offset + i * bytesPerPixel);
                offset += count * bytesPerPixel;
            }
        }
        // A run-length stream that ends before the last pixel is a truncated file.
        if (written < pixels) {
            info->status = TGA_READ_ERROR;
            return info;
        }
    }
    info->status = TGA_OK;

    // The flag marks files stored top row first. Swapping the rows brings them to the bottom-first
    // order of the other files; the field itself stays set. Halving the height leaves the middle
    // row of an odd image in place.
    if (info->flipped) {
        const size_t rowBytes = size_t(info->width) * bytesPerPixel;
        unsigned char* row = static_cast<unsigned char*>(malloc(rowBytes));
        if (!row) {
            info->status = TGA_MEMORY_ERROR;
            return info;
        }
        for (int y = 0; y < info->height / 2; ++y) {
            unsigned char* top = out + size_t(y) * rowBytes;
            unsigned char* bottom = out + size_t(info->height - 1 - y) * rowBytes;
            memcpy(row, top, rowBytes);
            memcpy(top, bottom, rowBytes);
            memcpy(bottom, row, rowBytes);
        }
        free(row);
    }
    return info;
}

// Accepts null. The pixels came from calloc and the object from new, so each needs its own way of
// release; the pixels go first, while the pointer to them still exists.
void tgaDestroy(TgaImage* image) {
    if (!image) return;
    free(image->imageData);
    delete image;
}

} // namespace gx
