/*
 * Builds compressed streams and containers in memory, feeds them to ZipUtils and compares the
 * length, bytes and output pointer that come back. Helpers make repeatable content, deflate it and
 * wrap it in a 16-byte container header, and others run the inflater and own or free its output.
 * The size limit and the cipher key are static state of ZipUtils, so tests that change them put
 * them back. The cipher is checked against a key stream computed here, not against its own output.
 */
#include "engine/files/ZipUtils.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/Deflate.h"

namespace gx {
namespace {

using Bytes = std::vector<unsigned char>;

// The fixed default seed makes each run produce the same bytes, so a failure can be repeated. Four
// equally likely letters carry two bits each, which leaves deflate a long stream even after
// compression.
Bytes sampleContent(size_t size, unsigned seed = 7) {
    std::mt19937 rng(seed);
    Bytes out(size);
    // Compressible but not trivial: runs of small random letters.
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<unsigned char>('a' + (rng() % 4));
    return out;
}

// windowBits 15: zlib wrapper; 15 + 16: gzip wrapper; -15: raw deflate.
Bytes deflateBytes(const Bytes& in, int windowBits) {
    Bytes out = test::deflateBytes(in, windowBits);
    // EXPECT is needed here: the ASSERT macros return without a value, which does not compile in a
    // function returning Bytes.
    EXPECT_FALSE(out.empty()) << "zlib could not deflate the input";
    return out;
}

// Owns a buffer that the inflater allocated and frees it at scope end. Pass it by reference: a
// copy would hold the same pointer and free it twice. A null buffer reads as empty content.
struct Inflated {
    ssize_t length = 0;
    unsigned char* bytes = nullptr;
    ~Inflated() { free(bytes); }
    Bytes vec() const { return bytes ? Bytes(bytes, bytes + length) : Bytes(); }
};

// A hint of 0 takes the entry point without a hint; a positive one sets the size of the first
// output buffer.
void inflateInto(const Bytes& in, Inflated& out, ssize_t hint = 0) {
    out.length = hint > 0
                     ? ZipUtils::inflateMemoryWithHint(in.data(), static_cast<ssize_t>(in.size()), &out.bytes, hint)
                     : ZipUtils::inflateMemory(in.data(), static_cast<ssize_t>(in.size()), &out.bytes);
}

TEST(ZipUtilsTest, InflatesZlibAndGzipStreams) {
    const Bytes content = sampleContent(1000);
    for (int windowBits : {15, 15 + 16}) {
        Inflated out;
        inflateInto(deflateBytes(content, windowBits), out);
        EXPECT_EQ(out.length, 1000);
        EXPECT_EQ(out.vec(), content);
    }
}

TEST(ZipUtilsTest, LargeGzipGrowsTheBufferByDoubling) {
    const Bytes content = sampleContent(700 * 1024);
    Inflated out;
    inflateInto(deflateBytes(content, 15 + 16), out);
    EXPECT_EQ(out.length, static_cast<ssize_t>(content.size()));
    EXPECT_EQ(out.vec(), content);

    Inflated small; // a tiny first buffer grows the same way
    inflateInto(deflateBytes(content, 15), small, 1);
    EXPECT_EQ(small.vec(), content);
}

TEST(ZipUtilsTest, BadStreamsFailWithNullOutput) {
    const Bytes content = sampleContent(300 * 1024, 3);
    const Bytes gz = deflateBytes(content, 15 + 16);
    const Bytes zl = deflateBytes(content, 15);
    struct Case {
        const char* name;
        Bytes input;
    };
    // The gzip case of 10 bytes is exactly the fixed header, with no deflate data behind it. The
    // zlib stream short of one byte still holds all its content and lacks only the end of its
    // checksum, so it fails only if the inflater insists on reaching the stream end.
    std::vector<Case> cases = {
        {"empty", {}},
        {"garbage", Bytes{'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'}},
        {"gzip header only", Bytes(gz.begin(), gz.begin() + 10)},
        {"truncated gzip", Bytes(gz.begin(), gz.begin() + static_cast<long>(gz.size() / 2))},
        {"truncated zlib, last byte missing", Bytes(zl.begin(), zl.end() - 1)},
        {"raw deflate without header", deflateBytes(content, -15)},
    };
    Bytes corrupt = zl;
    corrupt[corrupt.size() / 2] ^= 0xFF;
    corrupt[corrupt.size() / 2 + 1] ^= 0x55;
    cases.push_back({"corrupt middle", corrupt});
    Bytes badChecksum = zl;
    // The last four bytes of a zlib stream are the Adler-32 of the content, so flipping one bit
    // here leaves the compressed data intact and only the final check can notice.
    badChecksum.back() ^= 1;
    cases.push_back({"bad adler checksum", badChecksum});

    for (const Case& c : cases) {
        Inflated out;
        out.bytes = reinterpret_cast<unsigned char*>(1); // must be overwritten
        out.length = ZipUtils::inflateMemory(c.input.empty() ? nullptr : c.input.data(),
                                             static_cast<ssize_t>(c.input.size()), &out.bytes);
        EXPECT_EQ(out.length, 0) << c.name;
        EXPECT_EQ(out.bytes, nullptr) << c.name;
    }
}

TEST(ZipUtilsTest, OutputLimitStopsCompressionBombs) {
    const Bytes zeros(4 * 1024 * 1024, 0);
    const Bytes bomb = deflateBytes(zeros, 15);
    // The limit outlives this test, so the old value is kept and restored at the end. The EXPECT
    // macros do not return early, so a failed check still reaches the restore.
    const size_t saved = ZipUtils::getMaxInflatedSize();
    ZipUtils::setMaxInflatedSize(1024 * 1024);
    Inflated out;
    inflateInto(bomb, out);
    EXPECT_EQ(out.length, 0);
    EXPECT_EQ(out.bytes, nullptr);
    // The limit is inclusive: 4 MiB of output passes under a limit of 4 MiB.
    ZipUtils::setMaxInflatedSize(4 * 1024 * 1024); // exactly enough
    Inflated fits;
    inflateInto(bomb, fits);
    EXPECT_EQ(fits.length, static_cast<ssize_t>(zeros.size()));
    ZipUtils::setMaxInflatedSize(saved);
}

TEST(ZipUtilsTest, BufferDetection) {
    const unsigned char gxz[16] = {'G', 'X', 'Z', '!'};
    const unsigned char gxzp[16] = {'G', 'X', 'Z', 'p'};
    const unsigned char other[16] = {'G', 'X', 'Z', 'q'};
    const unsigned char gz[2] = {0x1F, 0x8B};
    EXPECT_TRUE(ZipUtils::isGXZBuffer(gxz, 16));
    EXPECT_TRUE(ZipUtils::isGXZBuffer(gxzp, 16));
    EXPECT_FALSE(ZipUtils::isGXZBuffer(gxz, 15));
    EXPECT_FALSE(ZipUtils::isGXZBuffer(other, 16));
    EXPECT_TRUE(ZipUtils::isGZipBuffer(gz, 2));
    EXPECT_FALSE(ZipUtils::isGZipBuffer(gz, 1));
    EXPECT_FALSE(ZipUtils::isGZipBuffer(gxz, 16));
}

// Header layout: magic in bytes 0-3, type in 4-5, version in 6-7, zeros in 8-11, declared length
// in 12-15, then the zlib stream from 16. The declared length is a separate argument so that tests
// can make it disagree with the content.
Bytes makeContainer(char form, uint16_t type, uint16_t version, const Bytes& content, uint32_t declared) {
    Bytes out = {'G', 'X', 'Z', static_cast<unsigned char>(form)};
    auto be16 = [&](uint16_t v) {
        out.push_back(static_cast<unsigned char>(v >> 8));
        out.push_back(static_cast<unsigned char>(v));
    };
    be16(type);
    be16(version);
    for (int i = 0; i < 4; ++i) out.push_back(0);
    // Big-endian, high byte first: 5000 is 0x1388 and becomes 00 00 13 88.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(declared >> shift));
    const Bytes z = deflateBytes(content, 15);
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

// On failure the output pointer must have been reset to null and result keeps its earlier content.
// On success the buffer is copied and freed here.
int inflateContainer(const Bytes& container, Bytes& result) {
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    const int n = ZipUtils::inflateGXZBuffer(container.data(), static_cast<ssize_t>(container.size()), &out);
    if (n < 0) {
        EXPECT_EQ(out, nullptr);
        return n;
    }
    result.assign(out, out + n);
    free(out);
    return n;
}

TEST(ZipUtilsTest, PlainContainer) {
    const Bytes content = sampleContent(5000);
    Bytes result;
    for (uint16_t version : {0, 1, 2}) {
        EXPECT_EQ(inflateContainer(makeContainer('!', 0, version, content, 5000), result), 5000);
        EXPECT_EQ(result, content);
    }
    struct Case {
        const char* name;
        Bytes container;
    } bad[] = {
        {"version 3", makeContainer('!', 0, 3, content, 5000)},
        {"compression type 1", makeContainer('!', 1, 0, content, 5000)},
        {"declares more than the stream holds", makeContainer('!', 0, 0, content, 6000)},
        {"declares less than the stream holds", makeContainer('!', 0, 0, content, 4000)},
        {"declares 4 GiB", makeContainer('!', 0, 0, content, 0xFFFFFFFFu)},
        {"not a container", Bytes(32, 'x')},
    };
    for (const Case& c : bad) EXPECT_EQ(inflateContainer(c.container, result), -1) << c.name;
    Bytes truncated = makeContainer('!', 0, 0, content, 5000);
    // Cuts the checksum and the end of the deflate data while the header still declares 5000.
    truncated.resize(truncated.size() - 20);
    EXPECT_EQ(inflateContainer(truncated, result), -1);
}

// A key-stream reference written independently: XXTEA over 1024 zero words,
// six rounds.
std::vector<uint32_t> referenceKeyStream(const uint32_t key[4]) {
    // Enciphering zeros leaves the bare key stream. XXTEA runs 6 + 52 / n rounds, which is 6 for
    // 1024 words in integer division.
    std::vector<uint32_t> v(1024, 0);
    const uint32_t n = 1024, delta = 0x9e3779b9;
    uint32_t sum = 0, z = v[n - 1], y;
    for (int rounds = 6; rounds > 0; --rounds) {
        sum += delta;
        // Picks the key order for the round. After the first addition sum is 0x9e3779b9, so e is 2
        // and words 0, 1, 2 use key[2], key[3], key[0].
        const uint32_t e = (sum >> 2) & 3;
        // Declared outside the loop because the last word's step below still needs p, then n - 1.
        uint32_t p;
        for (p = 0; p < n - 1; p++) {
            y = v[p + 1];
            z = v[p] += (((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z)));
        }
        // The block is a ring: the last word's right neighbour is word 0, already updated in this
        // round.
        y = v[0];
        z = v[n - 1] += (((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z)));
    }
    return v;
}

// Clears the key after each test, so the test that expects no key passes in any order.
class EncipheredContainerTest : public ::testing::Test {
protected:
    void TearDown() override { ZipUtils::clearGXZEncryptionKey(); }
    const uint32_t _key[4] = {0x12345678u, 0x9abcdef0u, 0x0badf00du, 0xcafebabeu};
};

TEST_F(EncipheredContainerTest, NoKeyNoDecoding) {
    const Bytes container = makeContainer('p', 0, 0, sampleContent(100), 100);
    Bytes result;
    EXPECT_FALSE(ZipUtils::hasGXZEncryptionKey());
    EXPECT_EQ(inflateContainer(container, result), -1);
    Bytes copy = container;
    EXPECT_FALSE(ZipUtils::applyGXZCipher(copy.data(), static_cast<ssize_t>(copy.size())));
}

TEST_F(EncipheredContainerTest, CipherMatchesTheReferenceKeyStream) {
    ZipUtils::setGXZEncryptionKey(_key[0], _key[1], _key[2], _key[3]);
    const std::vector<uint32_t> ks = referenceKeyStream(_key);
    // 12 bytes of header, then 600 words: 512 mixed one by one, then words
    // 512 and 576 of the rest.
    Bytes buffer(12 + 600 * 4, 0);
    ASSERT_TRUE(ZipUtils::applyGXZCipher(buffer.data(), static_cast<ssize_t>(buffer.size())));
    auto word = [&](size_t i) {
        uint32_t w;
        memcpy(&w, buffer.data() + 12 + i * 4, 4);
        return w;
    };
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(buffer[i], 0);
    EXPECT_EQ(word(0), ks[0]);
    EXPECT_EQ(word(511), ks[511]);
    // Past word 512 only one word in 64 is mixed, and the stream advances per mixed word, not per
    // position: word 576 takes ks[513].
    EXPECT_EQ(word(512), ks[512]);
    EXPECT_EQ(word(513), 0u);
    EXPECT_EQ(word(575), 0u);
    EXPECT_EQ(word(576), ks[513]);
}

TEST_F(EncipheredContainerTest, RoundTripAndWrongKey) {
    ZipUtils::setGXZEncryptionKey(_key[0], _key[1], _key[2], _key[3]);
    const Bytes content = sampleContent(300 * 1024, 11); // long enough for the sparse part
    Bytes container = makeContainer('p', 0, 0, content, static_cast<uint32_t>(content.size()));
    const Bytes plainLayout = container;
    ASSERT_TRUE(ZipUtils::applyGXZCipher(container.data(), static_cast<ssize_t>(container.size())));
    EXPECT_NE(container, plainLayout);
    const Bytes enciphered = container;

    Bytes result;
    EXPECT_EQ(inflateContainer(container, result), static_cast<int>(content.size()));
    EXPECT_EQ(result, content);
    EXPECT_EQ(container, enciphered); // the input is left as it was

    Bytes versioned = plainLayout;
    // Byte 7 is the low byte of the big-endian version, so this turns version 0 into 1. It lies in
    // the first 12 bytes, which the cipher leaves alone.
    versioned[7] = 1;
    ZipUtils::applyGXZCipher(versioned.data(), static_cast<ssize_t>(versioned.size()));
    EXPECT_EQ(inflateContainer(versioned, result), -1); // the enciphered form has version 0 only

    // Replacing one of the four key words is enough to make the same container fail.
    ZipUtils::setGXZEncryptionKeyPart(2, 0x11111111u);
    EXPECT_EQ(inflateContainer(container, result), -1);
}

} // namespace
} // namespace gx
