#include "tools/gameserver/SampleProfile.h"

#include "engine/files/Base64.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>

namespace gameserver {

namespace {

// The profile's own dictionary opens and closes around its sections.
const char* const kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
const char* const kTail = "</dict>\n</plist>\n";
// The section of filler texts, and each text's element around it.
const char* const kFillerOpen = "    <key>filler</key>\n    <array>\n";
const char* const kFillerClose = "    </array>\n";
const char* const kStringOpen = "        <string>";
const char* const kStringClose = "</string>\n";
// The longest text a profile may hold.
constexpr size_t kTextBytes = 4096;
// A stored (uncompressed) deflate block holds at most this much.
constexpr size_t kBlockBytes = 65535;

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// A zlib stream of `text` in `blocks` stored blocks (no compression, so
// that its size is known from the text's): 2 bytes of header, 5 of each
// block's header, the text, 4 of checksum.
std::string storedStream(const std::string& text, size_t blocks) {
    std::string out;
    out.reserve(text.size() + 5 * blocks + 6);
    out += '\x78';
    out += '\x01';
    size_t at = 0;
    for (size_t b = 0; b < blocks; ++b) {
        const size_t n = std::min(kBlockBytes, text.size() - at);
        out += static_cast<char>(b + 1 == blocks ? 1 : 0);
        out += static_cast<char>(n & 0xff);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(~n & 0xff);
        out += static_cast<char>((~n >> 8) & 0xff);
        out.append(text, at, n);
        at += n;
    }
    const uLong sum =
        adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((sum >> shift) & 0xff);
    return out;
}

std::string base64(const std::string& bytes) {
    char* encoded = nullptr;
    const int length = gx::base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<unsigned int>(bytes.size()), &encoded);
    std::string out = encoded != nullptr && length > 0 ? std::string(encoded, static_cast<size_t>(length)) : "";
    std::free(encoded);
    return out;
}

size_t blocksFor(size_t textBytes) {
    return textBytes == 0 ? 1 : (textBytes + kBlockBytes - 1) / kBlockBytes;
}

} // namespace

std::string profileTextAround(const std::string& sections, const std::string& note) {
    return std::string(kHead) +
           "    <key>dkkkvdnhgjtd</key>\n    <dict>\n        <key>gndjeud5</key>\n        <integer>12</integer>\n"
           "    </dict>\n"
           "    <key>gkdmmbb36ddk_2</key>\n    <dict>\n        <key>note</key>\n        <string>" +
           escaped(note) +
           "</string>\n    </dict>\n"
           "    <key>kfkjbnn44gfkj</key>\n    <dict>\n        <key>gkmnff6</key>\n        <integer>300</integer>\n"
           "    </dict>\n" +
           sections + kTail;
}

std::string sampleProfile(const std::string& note, size_t packedBytes) {
    // The text ends with the NUL the game's packing keeps.
    const std::string bare = profileTextAround("", note);
    const size_t smallest = 4 * ((bare.size() + 1 + 5 * blocksFor(bare.size() + 1) + 6 + 2) / 3);
    const size_t target = std::max(smallest, (packedBytes + 3) / 4 * 4);
    // The stream that Base64 makes exactly `target` of, and the text that
    // fills its blocks.
    const size_t stream = target / 4 * 3;
    size_t blocks = std::max<size_t>(1, (stream - 6 + kBlockBytes + 4) / (kBlockBytes + 5));
    size_t textBytes = stream - 6 - 5 * blocks;
    while (textBytes > kBlockBytes * blocks) {
        ++blocks;
        textBytes -= 5;
    }
    // Filler texts drawn from the note (splitmix64 from its FNV-1a hash).
    uint64_t state = 1469598103934665603ULL;
    for (unsigned char c : note) state = (state ^ c) * 1099511628211ULL;
    auto next = [&state] {
        uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const size_t room = textBytes - 1 - bare.size(); // besides the bare profile and its NUL
    const size_t wrapper = std::char_traits<char>::length(kFillerOpen) + std::char_traits<char>::length(kFillerClose);
    const size_t element = std::char_traits<char>::length(kStringOpen) + std::char_traits<char>::length(kStringClose);
    std::string sections;
    sections.reserve(room);
    if (room < wrapper + element + 1) {
        sections.assign(room, ' ');
    } else {
        sections += kFillerOpen;
        size_t left = room - wrapper;
        while (left >= element + 1) {
            const size_t n = std::min(kTextBytes, left - element);
            sections += kStringOpen;
            for (size_t i = 0; i < n; i += 8) {
                uint64_t bits = next();
                for (size_t j = i; j < n && j < i + 8; ++j, bits >>= 8) sections += kAlphabet[bits & 63];
            }
            sections += kStringClose;
            left -= n + element;
        }
        sections.append(left, ' ');
        sections += kFillerClose;
    }
    std::string text = profileTextAround(sections, note);
    text += '\0';
    return base64(storedStream(text, blocks));
}

} // namespace gameserver
