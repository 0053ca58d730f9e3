/*
 * Converts between raw bytes and Base64 text in malloc buffers handed to the caller. Encoding
 * turns three bytes into four characters and fills a short last group with "=". Decoding sizes a
 * buffer from the input length, then lets decodeInto collect six bits per alphabet character and
 * write three bytes whenever four have gathered. A failed decode frees its buffer here, so the
 * caller gets null.
 */
#include "engine/files/Base64.h"

#include "engine/base/Log.h"

#include <cstdlib>

namespace gx {
namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Decodes into out (room for (inLength * 3 / 4) + 1 bytes); false on a lone
// character before the fill.
bool decodeInto(const unsigned char* in, unsigned int inLength, unsigned char* out, unsigned int* outLength) {
    // Reverse of kAlphabet. The entries are signed so that -1 can mark characters outside the
    // alphabet, apart from the real values 0 to 63.
    signed char values[256];
    for (int i = 0; i < 256; ++i) values[i] = -1;
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);

    unsigned int written = 0;
    unsigned int bits = 0;
    int pending = 0;
    for (unsigned int i = 0; i < inLength; ++i) {
        const unsigned char c = in[i];
        if (c == '=') {
            // The fill ends the data: flush the partial group.
            switch (pending) {
            case 1:
                // One character carries only six bits, too few for a byte.
                return false;
            case 2:
                // Two characters give 12 bits, of which the top eight are data: "QQ==" is 16 and
                // 16, so bits is 1040 and 1040 >> 4 is 65, the letter A.
                out[written++] = static_cast<unsigned char>(bits >> 4);
                break;
            case 3:
                // Three characters give 18 bits, so two bytes and two spare low bits.
                out[written++] = static_cast<unsigned char>(bits >> 10);
                out[written++] = static_cast<unsigned char>(bits >> 2);
                break;
            default:
                break;
            }
            *outLength = written;
            return true;
        }
        const signed char v = values[c];
        if (v < 0) continue; // line breaks, blanks and anything else outside the alphabet
        bits = (bits << 6) | static_cast<unsigned int>(v);
        if (++pending == 4) {
            out[written++] = static_cast<unsigned char>(bits >> 16);
            out[written++] = static_cast<unsigned char>(bits >> 8);
            out[written++] = static_cast<unsigned char>(bits);
            bits = 0;
            pending = 0;
        }
    }
    // No fill: an incomplete last group is dropped.
    *outLength = written;
    return true;
}

} // namespace

int base64Encode(const unsigned char* in, unsigned int inLength, char** out) {
    // Widened before adding 2, so a length near the unsigned limit cannot wrap. Four bytes make (4
    // + 2) / 3 = 2 groups, or 8 characters.
    const unsigned long long groups = (static_cast<unsigned long long>(inLength) + 2) / 3;
    const unsigned long long outLength = groups * 4;
    *out = static_cast<char*>(malloc(outLength + 1));
    if (*out == nullptr) return 0;
    char* p = *out;
    unsigned int i = 0;
    for (; i + 3 <= inLength; i += 3) {
        const unsigned int v = (unsigned(in[i]) << 16) | (unsigned(in[i + 1]) << 8) | in[i + 2];
        *p++ = kAlphabet[(v >> 18) & 63];
        *p++ = kAlphabet[(v >> 12) & 63];
        *p++ = kAlphabet[(v >> 6) & 63];
        *p++ = kAlphabet[v & 63];
    }
    const unsigned int rest = inLength - i;
    if (rest == 1) {
        const unsigned int v = unsigned(in[i]) << 16;
        *p++ = kAlphabet[(v >> 18) & 63];
        *p++ = kAlphabet[(v >> 12) & 63];
        *p++ = '=';
        *p++ = '=';
    } else if (rest == 2) {
        const unsigned int v = (unsigned(in[i]) << 16) | (unsigned(in[i + 1]) << 8);
        *p++ = kAlphabet[(v >> 18) & 63];
        *p++ = kAlphabet[(v >> 12) & 63];
        *p++ = kAlphabet[(v >> 6) & 63];
        *p++ = '=';
    }
    *p = '\0';
    return static_cast<int>(outLength);
}

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    // The extra byte keeps the request above zero for empty input.
    const size_t capacity = static_cast<size_t>(static_cast<double>(inLength) * 3.0 / 4.0) + 1;
    *out = static_cast<unsigned char*>(malloc(capacity));
    if (*out == nullptr) return 0;
    unsigned int length = 0;
    if (!decodeInto(in, inLength, *out, &length)) {
        // Outside data (a save, a download): the caller sees the failure;
        // the log says why.
        logAt(LogLevel::Warning, "base64Decode: incomplete encoding (a lone character before the fill)");
        free(*out);
        *out = nullptr;
        return 0;
    }
    // Zero with a non-null *out is a success without bytes, and the buffer still has to be freed.
    return static_cast<int>(length);
}

} // namespace gx
