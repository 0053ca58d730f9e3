// Both digest cores: RFC 1321's suite for the standard one, the known values
// of the wide one, block boundaries, split updates and the zeroed context.

#include "game/core/shell/Digest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace gx::test {
namespace {

std::string hex(const unsigned char d[16]) {
    // 32 digits and a terminator. Each print writes two digits and a zero that the next one
    // overwrites, so the last zero ends the text.
    char out[33];
    for (int i = 0; i < 16; ++i) std::snprintf(out + 2 * i, 3, "%02x", d[i]);
    return out;
}

const unsigned char* bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Hashes the text in two updates cut at split, so that one routine serves both cores. Callers name
// the context type, and the types of the three functions are deduced from the arguments.
template <class Ctx, class Init, class Update, class Final>
std::string digest(const std::string& text, size_t split, Init init, Update update, Final final) {
    Ctx ctx;
    init(&ctx);
    // A split past the end puts the whole text into the first update and leaves the second empty:
    // 64 on a text of 55 becomes 55. The default of 0 does the reverse.
    split = std::min(split, text.size());
    update(&ctx, bytes(text), uint32_t(split));
    update(&ctx, bytes(text) + split, uint32_t(text.size() - split));
    unsigned char d[16];
    final(d, &ctx);
    Ctx zero;
    std::memset(&zero, 0, sizeof(zero));
    // The final step wipes the context as well as writing the digest, so a context needs a new
    // init before it is used again.
    EXPECT_EQ(std::memcmp(&ctx, &zero, sizeof(ctx)), 0) << "the context is zeroed";
    return hex(d);
}

std::string standard(const std::string& text, size_t split = 0) {
    return digest<MD5Context>(text, split, md5Init, md5Update, md5Final);
}
std::string wide(const std::string& text, size_t split = 0) {
    return digest<MD5WideContext>(text, split, md5WideInit, md5WideUpdate, md5WideFinal);
}

TEST(DigestTest, StandardCoreMatchesRfc1321) {
    const std::pair<std::string, std::string> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"}};
    for (const auto& [text, expected] : suite) EXPECT_EQ(standard(text), expected) << text;
}

TEST(DigestTest, WideCoreKnownValues) {
    EXPECT_EQ(wide(""), "e4c23762ed2823a27e62a64b95c024e7");
    EXPECT_EQ(wide("abc"), "7999dc75e8da648c6727e137c5b77803");
}

TEST(DigestTest, FillBoundariesAndSplitUpdatesAgree) {
    // MD5 works in 64-byte blocks and ends with one marker byte and eight length bytes. 55 is the
    // longest text that fits this into one block (55 + 1 + 8 = 64), 56 needs a second block, 63 to
    // 65 surround a full block, and 130 is two blocks and 2 bytes.
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 130u}) {
        std::string text;
        for (size_t i = 0; i < length; ++i) text += char('a' + i % 26);
        // The digests with split 0 are the reference for the splits below.
        const std::string s = standard(text), w = wide(text);
        EXPECT_NE(s, w) << length;
        // These cuts leave a partly filled block between the updates, apart from 64, which ends on
        // a block edge or, for shorter texts, takes in the whole text.
        for (size_t split : {size_t(1), size_t(31), length / 2, length - 1, size_t(64)}) {
            EXPECT_EQ(standard(text, split), s) << length << "/" << split;
            EXPECT_EQ(wide(text, split), w) << length << "/" << split;
        }
    }
    // Checked against the system's own MD5 of the 56 letters.
    EXPECT_EQ(standard(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
}

} // namespace
} // namespace gx::test
