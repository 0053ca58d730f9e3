/*
 * Computes a 16-byte digest of a text and its 32 lower-case hex digits. compute pads the text to
 * whole 64-byte blocks, feeds them in order through Engine::block, which carries four state words
 * from one block to the next, and writes the state out. The wide flag alone separates MD5 from the
 * legacy variant, which runs the same steps on unreduced 64-bit words. Both overwrite the same
 * result members.
 */
#include "game/data/CMD5.h"

#include <cstdio>
#include <vector>

namespace {

const uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
// One row per round; its four amounts repeat over the sixteen steps. Step 17 is round 1, column 1:
// a rotation by 9.
const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// All arithmetic on 64-bit words; the standard digest reduces every result to
// 32 bits, the legacy one never does.
struct Engine {
    bool wide;
    uint64_t mask(uint64_t v) const { return wide ? v : (v & 0xffffffffu); }
    // In wide mode the bits above the low 32 stay, and the right shift brings some of them back
    // down, which is how the two digests come to differ. For v = 0x80000000 and s = 7 the wide
    // result is 0x4000000040, the standard one 0x40.
    uint64_t rot(uint64_t v, int s) const { return mask((v << s) | (v >> (32 - s))); }

    void block(uint64_t state[4], const unsigned char* bytes) const {
        uint64_t x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = static_cast<uint64_t>(bytes[i * 4]) | (static_cast<uint64_t>(bytes[i * 4 + 1]) << 8) |
                   (static_cast<uint64_t>(bytes[i * 4 + 2]) << 16) | (static_cast<uint64_t>(bytes[i * 4 + 3]) << 24);
        uint64_t a = state[0], b = state[1], c = state[2], d = state[3];
        for (int i = 0; i < 64; ++i) {
            const int round = i / 16;
            uint64_t f;
            int k;
            // Each round uses all sixteen message words once, since the factors 5, 3 and 7 are
            // odd. Round 1 starts with k = 81 % 16 = 1, then 86 % 16 = 6.
            switch (round) {
            case 0:
                f = (b & c) | (mask(~b) & d);
                k = i;
                break;
            case 1:
                f = (b & d) | (c & mask(~d));
                k = (1 + 5 * i) % 16;
                break;
            case 2:
                f = b ^ c ^ d;
                k = (5 + 3 * i) % 16;
                break;
            default:
                f = c ^ (b | mask(~d));
                k = (7 * i) % 16;
                break;
            }
            const uint64_t sum = mask(a + f + x[k] + kT[i]);
            const uint64_t next = mask(b + rot(sum, kShift[round][i % 4]));
            a = d;
            d = c;
            c = b;
            b = next;
        }
        state[0] = mask(state[0] + a);
        state[1] = mask(state[1] + b);
        state[2] = mask(state[2] + c);
        state[3] = mask(state[3] + d);
    }
};

} // namespace

void CMD5::compute(const std::string& text, bool wide) {
    const Engine engine{wide};
    uint64_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    std::vector<unsigned char> message(text.begin(), text.end());
    const uint64_t bits = static_cast<uint64_t>(text.size()) * 8;
    // The marker byte is added whatever the length, and the zeros leave eight bytes for the length
    // words. A 3-byte text fills one block (3 + 1 + 52 + 8 = 64); a 56-byte text needs two.
    message.push_back(0x80);
    while (message.size() % 64 != 56) message.push_back(0);
    // The two length words; only their low 32 bits are written.
    const uint32_t low = static_cast<uint32_t>(bits);
    const uint32_t high = static_cast<uint32_t>(static_cast<uint64_t>(text.size()) >> 29);
    for (int i = 0; i < 4; ++i) message.push_back(static_cast<unsigned char>(low >> (8 * i)));
    for (int i = 0; i < 4; ++i) message.push_back(static_cast<unsigned char>(high >> (8 * i)));
    for (size_t offset = 0; offset < message.size(); offset += 64) engine.block(state, message.data() + offset);
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 4; ++i) _digest[w * 4 + i] = static_cast<unsigned char>(state[w] >> (8 * i));
    // Size 3 covers two digits and a terminator, which the next pair overwrites; the last one
    // lands at _hex[32], so the buffer needs 33 chars.
    for (int i = 0; i < 16; ++i) std::snprintf(_hex + i * 2, 3, "%02x", _digest[i]);
    _ready = true;
}

bool CMD5::generateDigest(const std::string& text) {
    compute(text, true);
    return true;
}

bool CMD5::generateStandardDigest(const std::string& text) {
    compute(text, false);
    return true;
}
