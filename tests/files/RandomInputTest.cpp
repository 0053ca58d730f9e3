// Bounded random-input checks: the readers of outside data must survive any
// bytes (no crash, no hang, no out-of-bounds access; run under ASan to see the
// last). Fixed seeds keep every run the same.
#include "BinaryPlistBuilder.h"
#include "FilesTestSupport.h"

#include "engine/files/Base64.h"
#include "engine/files/Data.h"
#include "engine/files/PlistReader.h"
#include "engine/files/PlistWriter.h"
#include "engine/files/SAXParser.h"
#include "engine/base/Unicode.h"
#include "engine/files/ZipUtils.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "support/Deflate.h"

namespace gx {
namespace {

using Bytes = std::vector<unsigned char>;
using gx::test::BinaryPlistBuilder;
using gx::test::FilesTest;

// One random change: flip bits, overwrite with a random or boundary byte,
// truncate, duplicate a slice, or insert bytes.
Bytes mutate(const Bytes& seed, std::mt19937& rng) {
    // Works on a copy, so the same seed can serve every round. The one to four edits build on each
    // other, each starting from the size the last one left.
    Bytes b = seed;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        // Truncating at position 0 empties the buffer, so this is tested before each edit: rng() %
        // b.size() would otherwise divide by zero. The added byte uses up that edit.
        if (b.empty()) {
            b.push_back(static_cast<unsigned char>(rng()));
            continue;
        }
        const size_t at = rng() % b.size();
        switch (rng() % 6) {
        case 0:
            b[at] ^= static_cast<unsigned char>(1u << (rng() % 8));
            break;
        case 1:
            b[at] = static_cast<unsigned char>(rng());
            break;
        case 2: {
            const unsigned char edge[] = {0x00, 0x01, 0x0F, 0x7F, 0x80, 0xFF};
            b[at] = edge[rng() % sizeof(edge)];
            break;
        }
        case 3:
            b.resize(at);
            break;
        case 4: {
            // The slice cannot run past the end: with 10 bytes and at = 8, a drawn length of 20
            // becomes 2. It is copied out first because vector::insert must not be given a range
            // of the same vector.
            const size_t len = std::min<size_t>(b.size() - at, 1 + rng() % 32);
            Bytes slice(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + len));
            b.insert(b.begin() + static_cast<long>(rng() % b.size()), slice.begin(), slice.end());
            break;
        }
        default: {
            const size_t len = 1 + rng() % 8;
            // Every byte goes in at the same position, so the last one drawn ends up first. The
            // position stays valid because the buffer only grows here.
            for (size_t i = 0; i < len; ++i)
                b.insert(b.begin() + static_cast<long>(at), static_cast<unsigned char>(rng()));
            break;
        }
        }
    }
    return b;
}

// The + 1 makes maxLength itself reachable; length 0 occurs as well.
Bytes randomBytes(std::mt19937& rng, size_t maxLength) {
    Bytes b(rng() % (maxLength + 1));
    for (auto& c : b) c = static_cast<unsigned char>(rng());
    return b;
}

// Mixes value types, nested containers and text that needs escaping, so that random edits land in
// many kinds of markup.
Bytes samplePlistXml() {
    ValueMap inner;
    inner["k"] = Value("v");
    ValueVector list;
    list.push_back(Value(1));
    list.push_back(Value(2.5));
    list.push_back(Value(inner));
    ValueMap m;
    m["string"] = Value("text & <more>");
    m["int"] = Value(-3);
    m["yes"] = Value(true);
    m["list"] = Value(list);
    m["map"] = Value(inner);
    const std::string text = plist::writeXml(m);
    return Bytes(text.begin(), text.end());
}

// Each builder call returns a number by which a container refers to its child, so children are
// built before the array or dict that holds them, and build gets the outermost one.
Bytes samplePlistBinary() {
    BinaryPlistBuilder b;
    const int list = b.array({b.integer(1), b.real(2.5), b.string("x"), b.utf16(u"\u00E9t\u00E9"), b.data("zz")});
    const int nested = b.dict({b.string("inner")}, {b.boolean(true)});
    const int top = b.dict({b.string("list"), b.string("nested"), b.string("date")}, {list, nested, b.date(1.0)});
    return b.build(top);
}

TEST(RandomInputTest, PlistReaders) {
    std::mt19937 rng(20240601);
    const Bytes seeds[] = {samplePlistXml(), samplePlistBinary()};
    size_t parsed = 0;
    for (int i = 0; i < 3000; ++i) {
        Bytes input;
        // Each kind of input gets 1000 of the 3000 rounds: damaged XML, damaged binary, and plain
        // noise.
        switch (i % 3) {
        case 0:
            input = mutate(seeds[0], rng);
            break;
        case 1:
            input = mutate(seeds[1], rng);
            break;
        default: {
            input = randomBytes(rng, 200);
            // True when i % 6 is 2, so in half of the noise rounds. Noise would hardly ever start
            // with this signature by chance, and without it would not look like a binary plist.
            // The size test keeps memcpy inside the buffer.
            if (i % 2 == 0 && input.size() >= 8) memcpy(input.data(), "bplist00", 8);
            break;
        }
        }
        Value out;
        // A damaged input may parse or fail, so the result is just counted. An empty input may
        // arrive as a null pointer with size 0.
        if (plist::readValue(input.data(), input.size(), out)) ++parsed;
        plist::readValueMap(input.data(), input.size());
    }
    // Some mutations keep the list readable: the readers were really exercised.
    EXPECT_GT(parsed, 0u);
}

TEST(RandomInputTest, Inflaters) {
    std::mt19937 rng(777);
    Bytes content(20000);
    // Repeats a 12-character text whose letters shift by 0, 1 or 2, changing every 997 bytes: byte
    // 0 is 'z', byte 997 is 'o' + 1 = 'p'. It compresses well without being one unbroken pattern.
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<unsigned char>("zombie hunt "[i % 12] + (i / 997) % 3);
    // In zlib's window-bits convention 15 asks for a zlib wrapper and 15 + 16 for a gzip one, so
    // both headers get damaged below.
    const Bytes zlibStream = test::deflateBytes(content, 15, 6);
    const Bytes gzipStream = test::deflateBytes(content, 15 + 16, 6);
    Bytes container = {'G', 'X', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
    // Appends the content length, high byte first: 20000 is 0x4E20, giving 00 00 4E 20. The zlib
    // stream follows directly.
    for (int shift = 24; shift >= 0; shift -= 8)
        container.push_back(static_cast<unsigned char>(content.size() >> shift));
    container.insert(container.end(), zlibStream.begin(), zlibStream.end());

    // The limit outlives this test, so it is saved here and put back at the end for the tests that
    // run later in the process. 8 MiB is still far above the 20000 bytes of real content.
    const size_t savedLimit = ZipUtils::getMaxInflatedSize();
    ZipUtils::setMaxInflatedSize(8 * 1024 * 1024);
    for (int i = 0; i < 1500; ++i) {
        const Bytes& seed = i % 3 == 0 ? zlibStream : (i % 3 == 1 ? gzipStream : container);
        // Every tenth round ignores the chosen seed and uses noise instead. Any seed may also
        // reach the reader made for another format.
        const Bytes input = i % 10 == 9 ? randomBytes(rng, 300) : mutate(seed, rng);
        unsigned char* out = nullptr;
        const ssize_t n = ZipUtils::inflateMemoryWithHint(input.data(), static_cast<ssize_t>(input.size()), &out, 1024);
        // A result of 0 must go together with a null buffer, and anything else with a real one.
        // The hint of 1024 is well below the 20000 bytes an intact stream yields, so the output
        // has to outgrow it.
        EXPECT_EQ(n == 0, out == nullptr);
        free(out);
        // Cleared because the old buffer is already freed: if the next call failed without
        // touching out, the check below would see a stale pointer and free would run on it twice.
        out = nullptr;
        const int m = ZipUtils::inflateGXZBuffer(input.data(), static_cast<ssize_t>(input.size()), &out);
        // Here failure is a negative result, not 0 as above, so a result of 0 must still come with
        // a buffer.
        EXPECT_EQ(m < 0, out == nullptr);
        free(out);
    }
    ZipUtils::setMaxInflatedSize(savedLimit);
}

// Walks the strings it is given up to their terminators, so that a bad pointer or a missing NUL
// shows under ASan. The running total also proves that callbacks arrived.
class NullDelegate : public SAXDelegator {
public:
    void startElement(void*, const char* name, const char** atts) override {
        // Names and values come in one flat array closed by a null pointer. The array itself must
        // not be null, since the first entry is read even when there are no attributes.
        for (const char** a = atts; *a; ++a) total += strlen(*a);
        total += strlen(name);
    }
    void endElement(void*, const char* name) override { total += strlen(name); }
    void textHandler(void*, const char* s, int len) override { total += static_cast<size_t>(len) + (s ? 0 : 1); }
    size_t total = 0;
};

TEST(RandomInputTest, SaxParserAndBase64) {
    std::mt19937 rng(31337);
    const Bytes seed = samplePlistXml();
    // One parser serves all rounds, so state left over from a broken document would carry into the
    // next one.
    SAXParser parser;
    NullDelegate delegate;
    parser.setDelegator(&delegate);
    // Keeps whatever is printed about broken input out of the test output. The captured text is
    // fetched after the loop, which ends the capture, and then dropped.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (int i = 0; i < 1500; ++i) {
        const Bytes input = mutate(seed, rng);
        // Broken XML still counts as a successful parse here, including an input that was
        // truncated to nothing.
        EXPECT_TRUE(parser.parse(reinterpret_cast<const char*>(input.data()), input.size()));
        unsigned char* out = nullptr;
        const int n = base64Decode(input.data(), static_cast<unsigned>(input.size()), &out);
        // The cast also catches a negative result, which would turn into a huge number and fail
        // the comparison.
        EXPECT_LE(static_cast<size_t>(n), input.size());
        free(out);
    }
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_GT(delegate.total, 0u);
}

// Random bytes, mostly from the ranges where UTF-8's rules are subtle: the
// converters agree with the validator, never write more units than there are
// bytes, stop at the offending sequence, and give well-formed text back
// unchanged through UTF-16 and UTF-32.
TEST(RandomInputTest, UnicodeConverters) {
    std::mt19937 rng(4242);
    const unsigned char interesting[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
                                         0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    size_t legal = 0;
    for (int i = 0; i < 20000; ++i) {
        // Lengths run from 0 to 11, short enough for whole inputs to be well-formed fairly often.
        Bytes input(rng() % 12);
        for (auto& b : input)
            b = rng() % 3 == 0 ? static_cast<unsigned char>(rng()) : interesting[rng() % sizeof(interesting)];
        const unsigned char* begin = input.data();
        const unsigned char* end = begin + input.size();

        const unsigned char* check = begin;
        const bool isLegal = isLegalUTF8String(&check, end);

        // UTF-8 never needs more UTF-16 units than bytes: sequences of one to three bytes give one
        // unit, four bytes give two. The target therefore cannot fill up, and the result depends
        // on the input alone. The extra unit also keeps data() usable for an empty input.
        std::vector<char16_t> utf16(input.size() + 1, 0);
        const unsigned char* source = begin;
        char16_t* target = utf16.data();
        const ConversionResult r16 =
            ConvertUTF8toUTF16(&source, end, &target, utf16.data() + utf16.size(), ConversionFlags::Strict);
        // An assertion, because the steps below rely on utf16 holding a complete conversion.
        ASSERT_EQ(r16 == ConversionResult::OK, isLegal) << i;
        ASSERT_LE(static_cast<size_t>(target - utf16.data()), input.size());
        if (!isLegal) {
            // Both stop at the same offending sequence.
            EXPECT_EQ(source, check) << i;
            continue;
        }
        ++legal;

        std::vector<char32_t> utf32(input.size() + 1, 0);
        const unsigned char* source32 = begin;
        char32_t* target32 = utf32.data();
        ASSERT_EQ(ConvertUTF8toUTF32(&source32, end, &target32, utf32.data() + utf32.size(), ConversionFlags::Strict),
                  ConversionResult::OK);

        Bytes back(input.size() + 1);
        const char16_t* from16 = utf16.data();
        unsigned char* out = back.data();
        // The source ends at target, where the first conversion stopped writing, so the zero
        // padding behind it is not converted.
        ASSERT_EQ(ConvertUTF16toUTF8(&from16, target, &out, back.data() + back.size(), ConversionFlags::Strict),
                  ConversionResult::OK);
        EXPECT_EQ(Bytes(back.data(), out), input) << i;

        const char32_t* from32 = utf32.data();
        // The buffer is used again from its start. The comparison takes just the bytes up to out,
        // so leftovers from the UTF-16 pass do not matter.
        out = back.data();
        ASSERT_EQ(ConvertUTF32toUTF8(&from32, target32, &out, back.data() + back.size(), ConversionFlags::Strict),
                  ConversionResult::OK);
        EXPECT_EQ(Bytes(back.data(), out), input) << i;
    }
    EXPECT_GT(legal, 1000u); // the well-formed path was exercised too
}

using RandomZipInputTest = FilesTest;

TEST_F(RandomZipInputTest, ZipArchives) {
    const std::string clean = _writable.file("clean.zip");
    zipFile zf = zipOpen(clean.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    const std::string content(3000, 'q');
    // Both entries hold the same 3000 bytes, so one expected content fits whichever name is asked
    // for.
    for (const char* name : {"a.txt", "b.txt"}) {
        zip_fileinfo info;
        memset(&info, 0, sizeof(info));
        zipOpenNewFileInZip(zf, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6);
        zipWriteInFileInZip(zf, content.data(), static_cast<unsigned>(content.size()));
        zipCloseFileInZip(zf);
    }
    // Closing writes the central directory, so the file is a complete archive only after this and
    // is read back afterwards.
    zipClose(zf, nullptr);
    const std::string text = gx::test::readFile(clean);
    const Bytes seed(text.begin(), text.end());

    std::mt19937 rng(4242);
    const std::string path = _writable.file("mutated.zip");
    for (int i = 0; i < 300; ++i) {
        const Bytes input = mutate(seed, rng);
        FILE* f = fopen(path.c_str(), "wb");
        fwrite(input.data(), 1, input.size(), f);
        fclose(f);
        // Starts at -1 so that a failed read which left size untouched would show: failure has to
        // set it to 0.
        ssize_t size = -1;
        unsigned char* bytes = _files->getFileDataFromZip(path, i % 2 ? "a.txt" : "b.txt", &size);
        if (bytes != nullptr) {
            // Whatever comes back was read and checked: the real content.
            EXPECT_EQ(size, static_cast<ssize_t>(content.size()));
            EXPECT_EQ(0, memcmp(bytes, content.data(), content.size()));
        } else {
            EXPECT_EQ(size, 0);
        }
        // The caller owns the buffer and releases it with free, which accepts the null of a failed
        // read.
        free(bytes);
    }
}

} // namespace
} // namespace gx
