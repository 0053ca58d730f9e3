/*
 * Computes two digests: plain MD5 through OpenSSL, with the state kept in the caller's MD5Context,
 * and a variant that runs MD5's steps on 64-bit words without cutting them to 32 bits, so its
 * results should not be expected to match MD5. Both are used as init, any number of updates, then
 * final. Final wipes the context, so another digest needs a new init.
 */
#include "game/core/shell/Digest.h"

// The low-level MD5 calls carry a deprecation mark in OpenSSL 3; they remain
// the way to keep the context in our own storage.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/md5.h>

#include <cstring>

// The memcpy calls below copy sizeof(MD5_CTX) bytes into and out of the caller's context; a size
// mismatch must stop the build, not overrun it.
static_assert(sizeof(MD5Context) == sizeof(MD5_CTX), "MD5Context mirrors OpenSSL's MD5_CTX");

// The state moves through a local MD5_CTX: the two types mirror each other.
void md5Init(MD5Context* context) {
    MD5_CTX c;
    MD5_Init(&c);
    std::memcpy(context, &c, sizeof(c));
    // The local copy holds hash state and buffered input, so it is wiped in a way the optimizer
    // does not remove.
    OPENSSL_cleanse(&c, sizeof(c));
}

void md5Update(MD5Context* context, const unsigned char* data, uint32_t length) {
    MD5_CTX c;
    std::memcpy(&c, context, sizeof(c));
    MD5_Update(&c, data, length);
    std::memcpy(context, &c, sizeof(c));
    OPENSSL_cleanse(&c, sizeof(c));
}

void md5Final(unsigned char digest[16], MD5Context* context) {
    MD5_CTX c;
    std::memcpy(&c, context, sizeof(c));
    MD5_Final(digest, &c);
    OPENSSL_cleanse(&c, sizeof(c));
    OPENSSL_cleanse(context, sizeof(*context));
}

// ---- the wide core ---------------------------------------------------------

namespace {

// MD5's usual start words; the upper halves start at zero and fill up as the steps overflow.
constexpr uint64_t kInit[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

constexpr uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// One row per round, cycled by step: step 17 is in round 1 with 17 % 4 = 1, so it shifts by 9.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// Shifts are on the whole 64-bit word: bits above 31 spread into the low half.
inline uint64_t rotate(uint64_t v, int s) {
    // For v = 0x80000000 and s = 7 the result is 0x4000000040, where a 32-bit rotation would leave
    // 0x40. Narrowing v here would change the digests.
    return (v << s) | (v >> (32 - s));
}

void wideTransform(uint64_t state[4], const unsigned char block[64]) {
    uint64_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = uint64_t(block[i * 4]) | (uint64_t(block[i * 4 + 1]) << 8) | (uint64_t(block[i * 4 + 2]) << 16) |
               (uint64_t(block[i * 4 + 3]) << 24);
    uint64_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        uint64_t f;
        int k;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            k = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            // Each round visits all 16 words in its own order: steps 16 and 17 take words 1 and 6.
            k = (1 + 5 * i) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            k = (5 + 3 * i) % 16;
            break;
        default:
            // The complement also sets the upper 32 bits wherever d has them clear, so they take
            // part in the sum below.
            f = c ^ (b | ~d);
            k = (7 * i) % 16;
            break;
        }
        uint64_t next = a + f + x[k] + kT[i];
        next = rotate(next, kShift[round][i % 4]) + b;
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The sums keep their upper halves, which carry into the next block.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void putLE32(unsigned char* out, uint32_t v) {
    out[0] = static_cast<unsigned char>(v);
    out[1] = static_cast<unsigned char>(v >> 8);
    out[2] = static_cast<unsigned char>(v >> 16);
    out[3] = static_cast<unsigned char>(v >> 24);
}

} // namespace

void md5WideInit(MD5WideContext* context) {
    for (int i = 0; i < 4; ++i) context->state[i] = kInit[i];
    // The message length in bits, low 32 bits in count[0] and the rest in count[1].
    context->count[0] = context->count[1] = 0;
    std::memset(context->buffer, 0, sizeof(context->buffer));
}

void md5WideUpdate(MD5WideContext* context, const unsigned char* data, uint32_t length) {
    // Bytes already waiting in the buffer: after 70 bytes the count is 560 bits, which gives 6.
    uint32_t index = static_cast<uint32_t>((context->count[0] >> 3) & 0x3f);
    // The counts carry as 32-bit words would.
    const uint64_t low = (context->count[0] + (uint64_t(length) << 3)) & 0xffffffffu;
    // A wrapped sum is smaller than what was added: 0xfffffff8 bits plus one byte gives 0, less
    // than 8, so one is carried.
    if (low < ((uint64_t(length) << 3) & 0xffffffffu)) context->count[1]++;
    context->count[0] = low;
    context->count[1] += uint64_t(length) >> 29;

    const uint32_t partLength = 64 - index;
    uint32_t i = 0;
    // With 60 bytes waiting and 100 new ones, 4 complete the buffer, 64 are hashed straight from
    // data and the last 32 wait at the buffer's start.
    if (length >= partLength) {
        std::memcpy(&context->buffer[index], data, partLength);
        wideTransform(context->state, context->buffer);
        for (i = partLength; i + 63 < length; i += 64) wideTransform(context->state, &data[i]);
        index = 0;
    }
    std::memcpy(&context->buffer[index], &data[i], length - i);
}

void md5WideFinal(unsigned char digest[16], MD5WideContext* context) {
    unsigned char bits[8];
    // The length is saved before padding, because the padding goes through md5WideUpdate and
    // raises the count.
    putLE32(bits, static_cast<uint32_t>(context->count[0]));
    putLE32(bits + 4, static_cast<uint32_t>(context->count[1]));
    const uint32_t index = static_cast<uint32_t>((context->count[0] >> 3) & 0x3f);
    // Pads to 56 bytes modulo 64, leaving room for the 8 length bytes: index 3 needs 53, index 60
    // needs 60. At least one byte is added, at most 64, the size of kPadding.
    const uint32_t padLength = index < 56 ? 56 - index : 120 - index;
    static const unsigned char kPadding[64] = {0x80};
    md5WideUpdate(context, kPadding, padLength);
    md5WideUpdate(context, bits, 8);
    // Only the low 32 bits of each state word reach the digest.
    for (int i = 0; i < 4; ++i) putLE32(digest + i * 4, static_cast<uint32_t>(context->state[i]));
    // Writing through volatile keeps the compiler from dropping the wipe as a dead store.
    volatile unsigned char* p = reinterpret_cast<volatile unsigned char*>(context);
    for (size_t i = 0; i < sizeof(*context); ++i) p[i] = 0;
}
