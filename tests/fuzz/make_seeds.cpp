// Writes the seed corpora of the fuzz targets, one folder per target, from
// the project's own encoders: make_fuzz_seeds <output folder>.
//
// Seeds are small valid inputs (and a few near-misses) of each format, so
// that fuzzing starts from the paths real files take.

#include "engine/base/StringUtils.h"
#include "engine/base/Value.h"
#include "engine/files/Base64.h"
#include "engine/files/PlistWriter.h"
#include "engine/files/ZipUtils.h"
#include "engine/network/HttpCookie.h"
#include "game/core/profile/ProfileScan.h"

#include "ServerRoutes.h"

#include "files/BinaryPlistBuilder.h"
#include "gameserver/GameRequestBodies.h"
#include "renderer/ImageTestSupport.h"

#include <minizip/zip.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using gx::test::Bytes;

namespace {

// Set by main before the first seed function runs. Each put builds its path from it, and zipSeeds
// and cookieSeeds also keep their temporary files straight under it, so the folder has to exist by
// then: the earlier put calls have made it.
std::string g_root;
// Goes up once per call of the Bytes overload of put, which the text overload also ends in, so no
// seed is counted twice.
int g_written = 0;

// The target name becomes a folder and the seed name a file in it. A name used again replaces the
// earlier file, so names must differ within one target; files left by a former run under other
// names stay.
void put(const std::string& target, const std::string& name, const Bytes& data) {
    const std::string dir = g_root + "/" + target;
    // mkdir makes one level at a time, so the root comes before the target's folder, and whatever
    // lies above the root must exist already. After the first call both usually fail because the
    // folders are there, which is why the results are not looked at.
    mkdir(g_root.c_str(), 0755);
    mkdir(dir.c_str(), 0755);
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    ++g_written;
}

// Copies by length, not up to a terminator, so texts with NUL bytes in them, such as the UTF-16
// and UTF-32 seeds, arrive whole.
void put(const std::string& target, const std::string& name, const std::string& text) {
    put(target, name, Bytes(text.begin(), text.end()));
}

// A file that cannot be opened gives an empty result, not an error.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Fixed bytes without randomness, so each run writes the same seeds. Multiplying by 37 alone would
// repeat every 256 bytes; the shifted index breaks that up. For i = 10: 370 ^ 1 = 371, cut to a
// byte = 115.
Bytes pattern(int width, int height, int components) {
    Bytes px(static_cast<size_t>(width) * height * components);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>((i * 37) ^ (i >> 3));
    return px;
}

void imageSeeds() {
    using namespace gx::test;
    // The component count given to pattern has to match the colour type: 4 for RGBA here, 1 for
    // grey (type 0), 2 for grey with alpha (4), 3 for RGB (2).
    put("image", "rgba.png", encodePng(12, 10, pattern(12, 10, 4)));
    PngOptions grey;
    grey.colorType = 0;
    put("image", "grey.png", encodePng(8, 8, pattern(8, 8, 1), grey));
    PngOptions greyAlpha;
    greyAlpha.colorType = 4;
    put("image", "grey-alpha.png", encodePng(8, 8, pattern(8, 8, 2), greyAlpha));
    PngOptions palette;
    palette.colorType = 3;
    palette.bitDepth = 4;
    // Sixteen RGB entries, 48 bytes: as many as a four-bit index can name.
    palette.palette = pattern(16, 1, 3);
    // Three alpha values for sixteen colours: PNG allows the transparency table to be shorter than
    // the palette, and the remaining entries count as opaque.
    palette.paletteAlpha = {0, 128, 255};
    // One index per pixel, 120 in all, running 0 to 15 again and again, so each has a palette
    // entry. As 12 is not a multiple of 16, the rows start at different colours: 0, 12, 8, 4.
    Bytes indices(12 * 10);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<unsigned char>(i % 16);
    put("image", "palette.png", encodePng(12, 10, indices, palette));
    PngOptions interlaced;
    interlaced.colorType = 2;
    interlaced.interlaced = true;
    put("image", "interlaced.png", encodePng(12, 10, pattern(12, 10, 3), interlaced));
    put("image", "baseline.jpg", encodeJpeg(24, 16, 3, pattern(24, 16, 3), 90));
    put("image", "progressive.jpg", encodeJpeg(24, 16, 3, pattern(24, 16, 3), 90, true));
    put("image", "grey.jpg", encodeJpeg(16, 16, 1, pattern(16, 16, 1), 90));
    put("image", "strips.tiff", encodeTiff(12, 10, 4, pattern(12, 10, 4), 3));
    put("image", "lzw.tiff", encodeTiff(12, 10, 3, pattern(12, 10, 3), 10, true));
    put("image", "lossless.webp", encodeWebp(12, 10, pattern(12, 10, 4), true));
    put("image", "lossy.webp", encodeWebp(16, 16, pattern(16, 16, 4), false));
    put("image", "png.gz", gzipWrap(encodePng(8, 8, pattern(8, 8, 4))));
    put("image", "png.gxz", gxzWrap(encodePng(8, 8, pattern(8, 8, 4))));
    // A PKM (ETC1) header with one block: recognised, then refused.
    Bytes pkm = {'P', 'K', 'M', ' ', '1', '0', 0, 0, 0, 4, 0, 4, 0, 4, 0, 4};
    // One ETC1 block covers 4 x 4 pixels in 8 bytes, which fits the size of 4 x 4 in the header:
    // 16 + 8 = 24 bytes in all.
    pkm.resize(pkm.size() + 8, 0x55);
    put("image", "block.pkm", pkm);
}

void plistSeeds() {
    // Used twice below, directly under "frames" and as a copy inside the list, so that
    // dictionaries appear both in a dictionary and in an array.
    gx::ValueMap inner;
    inner["frame"] = gx::Value("{{0,0},{32,32}}");
    inner["rotated"] = gx::Value(false);
    gx::ValueVector list;
    list.push_back(gx::Value(1));
    list.push_back(gx::Value(2.5));
    // Holds the characters XML must escape, so the seed contains entities.
    list.push_back(gx::Value("three & <four>"));
    list.push_back(gx::Value(gx::ValueMap(inner)));
    gx::ValueMap map;
    map["frames"] = gx::Value(inner);
    map["list"] = gx::Value(list);
    map["name"] = gx::Value("zombie \xE4\xB8\xAD");
    // White space alone is easily taken for layout between tags, so it gets a value of its own.
    map["blank"] = gx::Value(" ");
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, \x01b would be a single character. XML 1.0 cannot carry the 0x01, and its parsers
    // turn a bare carriage return into a line feed.
    map["control"] = gx::Value("a\r\x01"
                               "b");
    map["count"] = gx::Value(-42);
    map["ratio"] = gx::Value(0.125f);
    map["yes"] = gx::Value(true);
    put("plist", "dict.plist", gx::plist::writeXml(map));
    put("plist", "array.plist", gx::plist::writeXml(list));
    put("plist", "empty.plist", gx::plist::writeXml(gx::ValueMap()));

    // Each builder call adds an object and returns its number; arrays and dictionaries name their
    // children by those numbers. Children are therefore made before the container that holds them.
    gx::test::BinaryPlistBuilder b;
    std::vector<int> keys, values;
    // Keeps the two lists in step, as dict pairs keys and values by position. The value is an
    // argument, so its object is added before the key's.
    auto entry = [&](const std::string& key, int value) {
        keys.push_back(b.string(key));
        values.push_back(value);
    };
    entry("int", b.integer(-5));
    entry("small", b.smallInteger(200));
    entry("double", b.real(2.5));
    entry("float", b.realFloat(0.75f));
    entry("yes", b.boolean(true));
    // At 39 characters the length no longer fits the marker byte, which holds lengths up to 14, so
    // this seed leads into the form where the length follows as an integer.
    entry("text", b.string("a string longer than fifteen characters"));
    entry("utf16", b.utf16(u"\u4E2D\u6587"));
    entry("date", b.date(1000.0));
    entry("data", b.data("xyz"));
    entry("list", b.array({b.integer(1), b.string("two")}));
    entry("nested", b.dict({b.string("k")}, {b.string("v")}));
    const auto bytes = b.build(b.dict(keys, values));
    put("plist", "binary.bplist", Bytes(bytes.begin(), bytes.end()));
    // A builder of its own: object numbers count only within the builder that gave them.
    gx::test::BinaryPlistBuilder a;
    const auto array = a.build(a.array({a.integer(7), a.boolean(false)}), 1);
    put("plist", "array.bplist", Bytes(array.begin(), array.end()));
}

void inflateSeeds() {
    using namespace gx::test;
    // The repeated word gives the compressor matches to refer back to, where the pattern seed
    // below is 16384 bytes of binary data.
    const std::string text = "zombies zombies zombies, and a hunter with a long line of text to compress";
    const Bytes plain(text.begin(), text.end());
    put("inflate", "text.zlib", zlibWrap(plain));
    put("inflate", "text.gz", gzipWrap(plain));
    put("inflate", "pattern.zlib", zlibWrap(pattern(64, 64, 4)));
    // With zlib's settings, window bits 15 give the zlib wrapper and level 0 stores the bytes
    // uncompressed, a block type the other seeds would hardly contain.
    put("inflate", "stored.zlib", deflateBytes(plain, 15, 0));
    // A complete gzip stream whose output is zero bytes long.
    put("inflate", "empty.gz", gzipWrap(Bytes()));
}

void gxzSeeds() {
    using namespace gx::test;
    const Bytes payload = pattern(16, 16, 4);
    const Bytes plain = gxzWrap(payload);
    put("gxz", "plain.gxz", plain);
    // The enciphered form, with the key the fuzz target sets.
    gx::ZipUtils::setGXZEncryptionKey(0x12345678u, 0x9abcdef0u, 0x0fedcba9u, 0x87654321u);
    // Works on a copy, as the plain form is a seed too. The fourth byte is set before the cipher
    // runs, and the seed is written only if the cipher reports success.
    Bytes ciphered = plain;
    ciphered[3] = 'p';
    if (gx::ZipUtils::applyGXZCipher(ciphered.data(), static_cast<ssize_t>(ciphered.size())))
        put("gxz", "enciphered.gxz", ciphered);
    // The key is state shared by the whole process; clearing it keeps the seeds made afterwards
    // independent of it.
    gx::ZipUtils::clearGXZEncryptionKey();
    put("gxz", "small.gxz", gxzWrap(Bytes{1, 2, 3}));
    // A header that claims far more than its stream can give.
    Bytes lying = gxzWrap(Bytes{1, 2, 3});
    // Only the outer two of bytes 12 to 15 change. With zeros between them and read high byte
    // first, they claim 0x0B0000FF, about 184 million bytes, against the 3 the stream holds.
    lying[12] = 0x0B;
    lying[15] = 0xFF;
    put("gxz", "lying.gxz", lying);
    // Given to the image target as well, whose corpus also has a well-formed PNG in this wrapping.
    put("image", "lying.gxz", lying);
}

void zipSeeds() {
    // The zip library writes to a path, not to memory, so each archive goes through this file and
    // is read back as bytes.
    const std::string path = g_root + "/seed.zip.tmp";
    struct Entry {
        const char* name;
        std::string content;
        int method;
    };
    // The zip target asks for exactly these three names, so a name changed here has to change
    // there too, or its lookups only take the path of a missing entry. Method 0 stores, Z_DEFLATED
    // compresses.
    const Entry entries[] = {
        {"data.bin", std::string(300, 'q') + "tail", Z_DEFLATED},
        {"dir/level.plist", gx::plist::writeXml(gx::ValueMap{{"level", gx::Value(3)}}), 0},
        {"empty.txt", "", Z_DEFLATED},
    };
    // The first pass writes all three entries, the second only data.bin, so that the target's
    // other two lookups find nothing in one.zip.
    for (int variant = 0; variant < 2; ++variant) {
        zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
        if (zf == nullptr) return;
        for (const Entry& e : entries) {
            if (variant == 1 && std::strcmp(e.name, "data.bin") != 0) continue;
            zip_fileinfo info;
            // Zeroed, the entry has no time of day in it, so the archive is the same on every run.
            std::memset(&info, 0, sizeof(info));
            zipOpenNewFileInZip(zf, e.name, &info, nullptr, 0, nullptr, 0, nullptr, e.method, 6);
            zipWriteInFileInZip(zf, e.content.data(), static_cast<unsigned>(e.content.size()));
            zipCloseFileInZip(zf);
        }
        // Closing writes the central directory, without which the archive cannot be read, so
        // readFile has to come after it.
        zipClose(zf, nullptr);
        put("zip", variant == 0 ? "three.zip" : "one.zip", readFile(path));
        std::remove(path.c_str());
    }
}

void base64Seeds() {
    // Lengths 1, 2 and 3 give the three endings of base64: two padding signs, one, none. The
    // six-byte string passes its length because it begins with a NUL, which would otherwise end it
    // at once.
    for (const std::string& bytes : {std::string("f"), std::string("fo"), std::string("foo"),
                                     std::string("\x00\x01\xFF<&>", 6), std::string(100, 'z')}) {
        char* text = nullptr;
        const int n = gx::base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<unsigned>(bytes.size()), &text);
        if (text == nullptr) continue;
        // The encoder hands over a buffer that the caller frees; the text is copied out first, by
        // the returned length.
        std::string encoded(text, static_cast<size_t>(n));
        std::free(text);
        // Named by the length of the input, so the inputs in the list must all differ in length.
        // Only the 100-byte one, 136 characters encoded, is long enough for the wrapped form
        // below; six bytes give exactly 8.
        put("base64", "seed" + std::to_string(bytes.size()) + ".txt", encoded);
        // Line-broken, as property lists and mail write it.
        if (encoded.size() > 8)
            put("base64", "wrapped" + std::to_string(bytes.size()) + ".txt",
                encoded.substr(0, 8) + "\n" + encoded.substr(8) + "\n");
    }
    // A near-miss: after the full group "Zm9v" a single character is left, six bits, too few for a
    // byte.
    put("base64", "lone.txt", std::string("Zm9vY="));
}

void utfSeeds() {
    // Between them the texts use UTF-8 sequences of one, two, three and four bytes. Those of four
    // bytes need a surrogate pair in UTF-16.
    const std::string texts[] = {
        "plain ascii", "\xE4\xB8\xAD\xE6\x96\x87 and \xF0\x9F\x98\x80", "\xC3\xA9\xC3\xA8 \xE2\x82\xAC",
        "\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF", // around the surrogates and the top
    };
    int i = 0;
    for (const std::string& text : texts) {
        put("utf", "utf8-" + std::to_string(i), text);
        std::u16string utf16;
        if (gx::StringUtils::UTF8ToUTF16(text, utf16)) {
            const char* p = reinterpret_cast<const char*>(utf16.data());
            // The units go out in the machine's own byte order without a mark, which is how the
            // target copies them in. The last text gives 4 units, 8 bytes, here, and 3 units, 12
            // bytes, as UTF-32.
            put("utf", "utf16-" + std::to_string(i), std::string(p, p + utf16.size() * 2));
        }
        std::u32string utf32;
        if (gx::StringUtils::UTF8ToUTF32(text, utf32)) {
            const char* p = reinterpret_cast<const char*>(utf32.data());
            put("utf", "utf32-" + std::to_string(i), std::string(p, p + utf32.size() * 4));
        }
        ++i;
    }
}

void ninePatchSeeds() {
    using namespace gx::test;
    // Header: width, height, frame (x, y, w, h as floats), flags; then pixels.
    auto header = [](int w, int h, float x, float y, float fw, float fh, unsigned char flags) {
        // Stored less one, so a byte covers sizes 1 to 256; 8 is written as 7. The whole header is
        // 2 + 16 + 1 = 19 bytes.
        Bytes out = {static_cast<unsigned char>(w - 1), static_cast<unsigned char>(h - 1)};
        const float frame[4] = {x, y, fw, fh};
        // The floats are copied as they lie in memory, so the seed has the byte order of the
        // machine that makes it.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(frame);
        out.insert(out.end(), p, p + sizeof(frame));
        out.push_back(flags);
        return out;
    };
    // An 8 x 8 image with a marked top row (2..5) and left column (1..4).
    Bytes rgba(8 * 8 * 4, 0);
    // Only the alpha byte is set, as the marks count by opacity in RGBA: for x = 2 that is byte 2
    // * 4 + 3 = 11.
    for (int x = 2; x < 6; ++x) rgba[(0 * 8 + x) * 4 + 3] = 255;
    for (int y = 1; y < 5; ++y) rgba[(y * 8 + 0) * 4 + 3] = 255;
    Bytes seed = header(8, 8, 0, 0, 8, 8, 0);
    seed.insert(seed.end(), rgba.begin(), rgba.end());
    put("ninepatch", "raw.bin", seed);
    seed = header(8, 8, 0, 0, 8, 8, 1);
    seed.insert(seed.end(), rgba.begin(), rgba.end());
    put("ninepatch", "rotated.bin", seed);
    // 2e9 still fits a signed 32-bit integer, whose top is 2147483647, but twice that does not, so
    // sums made from this frame leave the range.
    seed = header(8, 8, 0, 0, 2e9f, 2e9f, 0);
    seed.insert(seed.end(), rgba.begin(), rgba.end());
    put("ninepatch", "huge.bin", seed);
    // The same border through the decoders, as RGB and grey (black marks).
    Bytes rgb(8 * 8 * 3, 255), grey(8 * 8, 255);
    // x = 2 blackens bytes 6 to 8 of the RGB image and byte 2 of the grey one. Everything else
    // stays white, since these formats have no alpha to carry the marks.
    for (int x = 2; x < 6; ++x) rgb[x * 3] = rgb[x * 3 + 1] = rgb[x * 3 + 2] = grey[x] = 0;
    for (int y = 1; y < 5; ++y) rgb[y * 8 * 3] = rgb[y * 8 * 3 + 1] = rgb[y * 8 * 3 + 2] = grey[y * 8] = 0;
    PngOptions rgbOptions;
    rgbOptions.colorType = 2;
    PngOptions greyOptions;
    greyOptions.colorType = 0;
    // In these seeds flag value 1 goes with a rotated frame and 2 with a PNG file in place of raw
    // pixels; 3 below has both.
    seed = header(8, 8, 0, 0, 8, 8, 2);
    const Bytes rgbPng = encodePng(8, 8, rgb, rgbOptions);
    seed.insert(seed.end(), rgbPng.begin(), rgbPng.end());
    put("ninepatch", "rgb-png.bin", seed);
    seed = header(8, 8, 0, 0, 8, 8, 3);
    const Bytes greyPng = encodePng(8, 8, grey, greyOptions);
    seed.insert(seed.end(), greyPng.begin(), greyPng.end());
    put("ninepatch", "grey-png-rotated.bin", seed);
}

void cookieSeeds() {
    const std::string path = g_root + "/cookies.tmp";
    gx::network::HttpCookie store;
    store.setCookieFileName(path);
    // A fixed time instead of the clock, so the jar is the same on every run: Max-Age=3600 ends at
    // 1700003600.
    const int64_t now = 1700000000;
    store.setCookieFromHeader("sid=abc123; Path=/; Max-Age=3600", "https://www.example.com/app/page", now);
    // The domain is a parent of the host that sets the cookie, which cookie rules permit.
    store.setCookieFromHeader("pref=dark; Domain=example.com; Path=/app; Secure", "https://www.example.com/", now);
    store.setCookieFromHeader("tabbed=a\tb", "http://10.0.0.5:8080/", now);
    store.setCookieFromHeader("lang=en; Expires=Wed, 09 Jun 2100 10:18:14 GMT", "http://example.com/", now);
    // The jar becomes a seed only if the store could write it; the temporary file is removed
    // either way.
    if (store.writeFile()) put("cookie", "jar.txt", readFile(path));
    std::remove(path.c_str());
    // The first Max-Age is the largest signed 64-bit number, so adding any present time to it
    // would overflow. The last line expires at time zero, long past, which is how a server deletes
    // a cookie.
    put("cookie", "headers.txt",
        std::string("a=1; Max-Age=9223372036854775807\n"
                    "b=2; Domain=.example.com; Path=/x; Secure; HttpOnly\n"
                    "c=; Expires=Thu, 01 Jan 1970 00:00:00 GMT\n"));
}

// The bodies the game sends its server, as the server tests send them.
std::vector<std::pair<std::string, std::string>> requestBodies() {
    // Pairs of a route, without its leading slash, and a body. serverSeeds uses the list for both
    // server targets, and in the first of them an entry's place also sets how finely its request
    // is cut.
    return {
        {"newSession", gx::test::newSessionBody().dump()},
        {"account/new", R"({"cum_charge":60,"cum_consume":0,"designation_ids":["designation0002","bogus"],)"
                        R"("event_ids":["event0019"],"jewel_nums":1000,"monthly_card":{"buy_dt":"20261225",)"
                        R"("buy_ts":"000000000","last_accept_dt":"","status":"10"},"perfect_nums":7})"},
        {"bind", R"({"email":"player@example.com","password":"0123456789ABCDEF0123456789ABCDEF","udid":"device-1"})"},
        {"profile/download", R"({"device_udid":"device-1"})"},
        {"product/buy", R"({"order_id":"order-1","product_id":"product0001"})"},
        {"account/jewelConsume", R"({"jewel_nums":2,"order_id":"order-2"})"},
        {"product/orderQuery", R"({"order_id":"order-1"})"},
        {"piece/get", R"({"piece_id":"piece0001","piece_nums":4})"},
        {"piece/exchange", R"({"piece_id":"piece0001"})"},
        {"event/finish", R"({"event_id":"event0019"})"},
        {"designation/finish", R"({"designation_id":"designation0002"})"},
        {"boss/XChallenge", R"({"map_index":1})"},
        {"sysTime", R"({})"},
    };
}

// A profile text as the game prints one: the two sections a restore needs
// and `body` beside them.
std::string profileText(const std::string& body) {
    // The given body goes just before the closing tags of the outer dictionary, so it must be
    // whole key and value pairs, each ending in a line break. An empty body gives the smallest
    // profile.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "    <key>dkkkvdnhgjtd</key>\n    <dict>\n        <key>gndjeud5</key>\n        <integer>80</integer>\n"
           "    </dict>\n    <key>kfkjbnn44gfkj</key>\n    <dict>\n        <key>gkmnff6</key>\n"
           "        <integer>5000</integer>\n    </dict>\n" +
           body + "</dict>\n</plist>\n";
}

void serverSeeds() {
    // The packed text is put between the quotes as it is, which holds as long as it contains no
    // quote or backslash.
    const std::string upload = R"({"profile":")" + qm::packProfileText(profileText("")) + R"(","udid":"device-1"})";
    int n = 0;
    const auto bodies = requestBodies();
    for (const auto& body : bodies) {
        const std::string& text = body.second;
        // The leading byte n makes the target deliver pieces of 1 + n bytes: the first request
        // comes byte by byte, the thirteenth in pieces of 13.
        put("server_request", "request-" + std::to_string(n) + ".bin",
            std::string(1, static_cast<char>(n)) + "POST /" + body.first +
                " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
                std::to_string(text.size()) + "\r\n\r\n" + text);
        ++n;
    }
    // Chunk sizes are hexadecimal, so "10" announces the 16 bytes that substr takes; the two must
    // change together. The body is cut inside the profile string, which leaves the body checks an
    // unclosed string.
    put("server_request", "chunked.bin",
        std::string("\x07") + "POST /profile/upload HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n" +
            "10\r\n" + upload.substr(0, 16) + "\r\n0\r\n\r\n");
    // 0x3f is 63, giving the largest piece, 64 bytes. Two requests follow each other in one
    // stream, so what the first leaves in the buffer has to be read as the start of the second.
    put("server_request", "continue-keepalive.bin",
        std::string("\x3f") +
            "POST /sysTime HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n{}" +
            "GET /health HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
    // The form is exactly 41 bytes long; a change to it needs a new Content-Length.
    put("server_request", "leaderboard.bin",
        std::string("\x05") + "POST /leaderboard HTTP/1.1\r\nHost: h\r\nContent-Length: 41\r\n\r\n" +
            "player=p1&score=5&nonce=1.0&hash=ABCDEF01");
    // The routes: the first byte names the route (its place in the target's
    // list), the rest is the body.
    const auto routeIndex = gx::fuzz::serverRouteIndex;
    // A place in the list is below the route count, so the target's division by that count gives 0
    // and it puts its own session into the body.
    for (const auto& body : bodies)
        put("server_routes", "route-" + std::to_string(static_cast<int>(routeIndex(body.first))) + ".bin",
            std::string(1, routeIndex(body.first)) + body.second);
    put("server_routes", "profile-upload.bin", std::string(1, routeIndex("profile/upload")) + upload);
    put("server_routes", "leaderboard.bin",
        std::string(1, routeIndex("leaderboard")) + "player=p1&score=5&nonce=1.0&hash=ABCDEF01");
    // An empty object is enough for the target to add the session and game id; an empty text would
    // be sent as it stands.
    for (const char* path : {"profile/lastTS", "account/info", "monthly/info", "event/list", "piece/info", "gift/list",
                             "notice/fetch", "account/perfect", "account/tenAward", "monthly/accept"})
        put("server_routes", "empty-" + std::to_string(static_cast<int>(routeIndex(path))) + ".bin",
            std::string(1, routeIndex(path)) + "{}");
}

// The game's profile download: the first byte 1 packs the text, 0 takes it
// as packed.
void profileSeeds() {
    // The order matters, as the packed seed below takes the second entry by its index.
    // "collection" and "wrong-kind" use the same key, once with an array and once with a string.
    const struct {
        const char* name;
        std::string body;
    } texts[] = {
        {"needed", ""},
        {"store",
         "    <key>gkdmmbb36ddk_2</key>\n    <dict>\n        <key>note</key>\n        <string>a &amp; b</string>\n"
         "        <key>ratio</key>\n        <real>0.5000000</real>\n        <key>on</key>\n        <true/>\n"
         "    </dict>\n"},
        {"collection", "    <key>vkzbdata</key>\n    <array>\n        <dict>\n            <key>id</key>\n"
                       "            <integer>1</integer>\n        </dict>\n        <dict/>\n    </array>\n"},
        {"kiosk",
         "    <key>ujfhvndjnjn</key>\n    <dict>\n        <key>zombies</key>\n        <array/>\n    </dict>\n"},
        {"flags",
         "    <key>gkdmmbb36ddk</key>\n    <dict>\n        <key>tutorial_1</key>\n        <true/>\n    </dict>\n"},
        {"nan",
         "    <key>jgikmacbgter</key>\n    <dict>\n        <key>r</key>\n        <real>nan</real>\n    </dict>\n"},
        {"long-key", "    <key>jgikmacbgter</key>\n    <dict>\n        <key>" + std::string(257, 'k') +
                         "</key>\n        <true/>\n    </dict>\n"},
        {"wrong-kind", "    <key>vkzbdata</key>\n    <string>not a list</string>\n"},
    };
    for (const auto& t : texts) put("profile_download", std::string(t.name) + ".txt", "\x01" + profileText(t.body));
    // The target takes the text as packed when the first byte divides by 4. Written as "\x04" and
    // not as a zero byte, which would end the literal and add nothing to the string.
    put("profile_download", "packed.txt", "\x04" + qm::packProfileText(profileText(texts[1].body)));
    // The escape stops at '<', which is no hex digit. The second '<' stands inside the XML
    // declaration, before it is closed.
    put("profile_download", "stray-lt.txt", "\x01<?xml version=\"1.0\" <?>\n<plist><dict/></plist>");
}

// The server's replies as the game reads them.
void replySeeds() {
    // Each reply is a JSON object, since the target stops at anything else. Neighbouring literals
    // join into one, so only the commas separate the replies.
    const char* const replies[] = {
        R"({"accessToken":"a","sessionToken":"0123456789abcdef","user":"user-1"})",
        R"({"cum_charge":60,"cum_consume":80,"designation_ids":["designation0002"],"eventFinishedForClientList":)"
        R"([{"event_id":"event0019","finish_dt":"20261225"}],"hasSync":true,"invalid_flg":"0","invalid_res":"",)"
        R"("jewel_nums":1000,"monthly_card":{"buy_dt":"20261225","buy_ts":"000000000","last_accept_dt":"",)"
        R"("status":"10"},"perfect_nums":7})",
        R"({"pieceInfoForClientList":[{"piece_id":"piece0001","piece_nums":4},{"piece_id":"piece0003","piece_nums":10}]})",
        R"({"eventCategoryForClientList":[{"id":3,"name":"n","icon":"i","cycle_type":1,"eventForClientList":)"
        R"([{"id":"event0019","type":2,"standard":10,"awardForClientList":[{"storeType":1,"subType":-3,"num":5}]}]}]})",
        R"({"sysTime":"20261225 080000"})",
        R"({"error":{"code":"41"}})",
        R"({"profile":"eJzLSM3JyQcABiwCFQ=="})",
        R"({"lastUlTs":"20261225080000"})",
    };
    int n = 0;
    for (const char* reply : replies) put("server_replies", "reply-" + std::to_string(n++) + ".json", reply);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <output folder>\n");
        return 2;
    }
    // Has to come before the seed functions, which all write below it.
    g_root = argv[1];
    // imageSeeds runs first and so creates the root folder, which zipSeeds and cookieSeeds need
    // for their temporary files.
    imageSeeds();
    plistSeeds();
    inflateSeeds();
    gxzSeeds();
    zipSeeds();
    base64Seeds();
    utfSeeds();
    ninePatchSeeds();
    cookieSeeds();
    serverSeeds();
    profileSeeds();
    replySeeds();
    std::printf("make_fuzz_seeds: %d seeds in %s\n", g_written, g_root.c_str());
    return 0;
}
