/*
 * Checks the base64 encoder and decoder through two helpers that turn their heap buffers into
 * strings, and also the shared random engine and the way bad input is logged. The base64 tests go
 * through encode() and decode(), which free the buffers themselves, so no test body handles a raw
 * pointer. decode() gives the text "<null>" when there is no buffer, which lets a test tell
 * refused input from input that decodes to zero bytes.
 */
#include "engine/files/Base64.h"
#include "engine/base/Log.h"
#include "engine/base/RandomHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace gx {
namespace {

std::string encode(const std::string& bytes, int* length = nullptr) {
    char* out = nullptr;
    const int n =
        base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()), &out);
    // The count is handed out separately so that a test can check it against a preset -1.
    if (length) *length = n;
    EXPECT_NE(out, nullptr);
    std::string text = out ? std::string(out) : std::string();
    // The text was read up to its terminating zero, so this shows both that the encoder ends its
    // output with one and that the returned count leaves it out.
    EXPECT_EQ(text.size(), static_cast<size_t>(n));
    free(out);
    return text;
}

// Returns the bytes, or "<null>" when the decoder handed back no buffer.
std::string decode(const std::string& text, int* length = nullptr) {
    unsigned char* out = nullptr;
    const int n =
        base64Decode(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()), &out);
    if (length) *length = n;
    if (out == nullptr) return "<null>";
    std::string bytes(reinterpret_cast<char*>(out), static_cast<size_t>(n));
    free(out);
    return bytes;
}

TEST(Base64Test, EncodesWithFill) {
    struct Case {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\x00\xFF\xFE", 3), "AP/+"},
        {std::string("\xFB\xEF\xBE", 3), "++++"},
    };
    // For example 00 FF FE splits into the six-bit values 0, 15, 63 and 62, which are A, P, / and
    // +, so the table reaches both non-alphanumeric characters.
    for (const Case& c : cases) {
        int n = -1;
        EXPECT_EQ(encode(c.bytes, &n), c.text);
        EXPECT_EQ(n, static_cast<int>(strlen(c.text)));
        EXPECT_EQ(decode(c.text), c.bytes) << c.text;
    }
}

TEST(Base64Test, DecodingSkipsForeignCharactersAndStopsAtFill) {
    EXPECT_EQ(decode("Zm9v\r\nYmFy"), "foobar");
    EXPECT_EQ(decode(" Z m 9 v "), "foo");
    EXPECT_EQ(decode("Zg==ignored"), "f");
    int n = -1;
    EXPECT_EQ(decode("", &n), "");
    EXPECT_EQ(n, 0);
}

TEST(Base64Test, UnpaddedTailsAreDroppedWithoutError) {
    int n = -1;
    EXPECT_EQ(decode("Zg", &n), ""); // one byte's two characters, no fill
    EXPECT_EQ(n, 0);
    EXPECT_EQ(decode("Zm9vYmE"), "foo"); // the last two bytes' three characters are lost
}

TEST(Base64Test, LoneCharacterBeforeFillFails) {
    int n = -1;
    // The fifth character carries six bits, less than a byte, so the fill after it cannot end a
    // group. The whole input is refused, including the good "foo" before it.
    EXPECT_EQ(decode("Zm9vY=", &n), "<null>");
    EXPECT_EQ(n, 0);
}

TEST(Base64Test, AllByteValuesRoundTrip) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    // Seven lengths in a row cover each remainder modulo 3: 250 leaves 1 and ends in two fill
    // characters, 251 leaves 2 and ends in one, 252 leaves none.
    for (size_t cut = 250; cut <= 256; ++cut) EXPECT_EQ(decode(encode(bytes.substr(0, cut))), bytes.substr(0, cut));
}

TEST(RandomHelperTest, OneSharedEngine) {
    std::mt19937& a = RandomHelper::getEngine();
    std::mt19937& b = RandomHelper::getEngine();
    // Comparing addresses shows one engine; equal output could also come from two engines with the
    // same seed.
    EXPECT_EQ(&a, &b);
    for (int i = 0; i < 100; ++i) {
        const int v = RandomHelper::randomInt(3, 5);
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 5);
    }
}

// Bad input is reported through the engine's log (a warning, once), never by
// printing to the standard streams behind the log's back.
TEST(Base64Test, BadInputIsReportedThroughTheLog) {
    std::vector<std::string> lines;
    LogSink old = setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int length = -1;
    // The two literals join to "QUJDQ=", a full group followed by a lone character before the
    // fill.
    const std::string bad = decode("QUJD"
                                   "Q=",
                                   &length);
    const std::string good = decode("QUJD");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // The sink refers to the local lines, so it must be gone before the ASSERT below can return
    // from the test.
    setLogSink(old);
    EXPECT_EQ(bad, "<null>");
    EXPECT_EQ(length, 0);
    EXPECT_EQ(good, "ABC");
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    // The good decode ran under the same sink, so a count of one also shows that it logged
    // nothing.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("warning: "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("base64"), std::string::npos) << lines[0];
}

} // namespace
} // namespace gx
