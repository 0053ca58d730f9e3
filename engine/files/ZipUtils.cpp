#include "engine/files/ZipUtils.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace gx {
namespace {

constexpr ssize_t kDefaultHint = 256 * 1024;
constexpr size_t kHeaderSize = 16;
constexpr unsigned char kSignaturePlain = '!';
constexpr unsigned char kSignatureEnciphered = 'p';
constexpr int kKeyStreamWords = 1024;
constexpr int kFullyEncipheredWords = 512;
constexpr int kSparseStride = 64;

size_t gMaxInflatedSize = 256u * 1024u * 1024u;

struct CipherState {
    uint32_t key[4] = {0, 0, 0, 0};
    bool keyParts[4] = {false, false, false, false};
    uint32_t stream[kKeyStreamWords] = {};
    bool derived = false;

    bool hasKey() const { return keyParts[0] && keyParts[1] && keyParts[2] && keyParts[3]; }
};

CipherState& cipher() {
    static CipherState state;
    return state;
}

uint16_t readBE16(const unsigned char* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
uint32_t readBE32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Six passes of the XXTEA block mixing over the table under the key: the
// table (all zeros to begin with) becomes the key stream.
void deriveKeyStream(CipherState& state) {
    constexpr uint32_t kDelta = 0x9E3779B9u;
    uint32_t* v = state.stream;
    const uint32_t* k = state.key;
    const int n = kKeyStreamWords;
    memset(v, 0, sizeof(state.stream));
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    for (int round = 0; round < 6; ++round) {
        sum += kDelta;
        const uint32_t e = (sum >> 2) & 3;
        for (int p = 0; p < n; ++p) {
            const uint32_t y = v[(p + 1) % n];
            const uint32_t mx = (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^
                                ((sum ^ y) + (k[(static_cast<uint32_t>(p) & 3) ^ e] ^ z));
            v[p] += mx;
            z = v[p];
        }
    }
    state.derived = true;
}

// Exclusive-or of the words from byte 12 on with the key stream: the first
// 512 words each, then every 64th word.
bool applyCipher(unsigned char* buffer, ssize_t length) {
    CipherState& state = cipher();
    if (!state.hasKey()) return false;
    if (!state.derived) deriveKeyStream(state);
    if (length < 12) return true;
    unsigned char* region = buffer + 12;
    const ssize_t words = (length - 12) / 4;
    int k = 0;
    auto mix = [&](ssize_t index) {
        uint32_t w;
        memcpy(&w, region + index * 4, 4);
        w ^= state.stream[k];
        k = (k + 1) % kKeyStreamWords;
        memcpy(region + index * 4, &w, 4);
    };
    ssize_t i = 0;
    for (; i < words && i < kFullyEncipheredWords; ++i) mix(i);
    for (; i < words; i += kSparseStride) mix(i);
    return true;
}

int failGXZ(unsigned char** out) {
    *out = nullptr;
    return -1;
}

} // namespace

ssize_t ZipUtils::inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                                        ssize_t outLengthHint) {
    *out = nullptr;
    if (in == nullptr || inLength <= 0) return 0;
    size_t capacity = outLengthHint > 0 ? static_cast<size_t>(outLengthHint) : static_cast<size_t>(kDefaultHint);
    if (capacity > gMaxInflatedSize) capacity = gMaxInflatedSize > 0 ? gMaxInflatedSize : 1;
    unsigned char* buffer = static_cast<unsigned char*>(malloc(capacity));
    if (buffer == nullptr) return 0;

    z_stream stream;
    memset(&stream, 0, sizeof(stream));
    // 15 + 32: a zlib or a gzip header is recognised automatically.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        free(buffer);
        return 0;
    }

    // zlib counts in uInt; feed very large inputs in slices.
    const unsigned char* next = in;
    size_t remaining = static_cast<size_t>(inLength);
    auto refill = [&] {
        if (stream.avail_in == 0 && remaining > 0) {
            const size_t slice = remaining > 0x40000000u ? 0x40000000u : remaining;
            stream.next_in = const_cast<Bytef*>(next);
            stream.avail_in = static_cast<uInt>(slice);
            next += slice;
            remaining -= slice;
        }
    };
    size_t produced = 0;
    bool ok = false;
    for (;;) {
        refill();
        stream.next_out = buffer + produced;
        const size_t room = capacity - produced;
        stream.avail_out = static_cast<uInt>(room > 0x40000000u ? 0x40000000u : room);
        const uInt before = stream.avail_out;
        const uInt inputBefore = stream.avail_in;
        const int err = inflate(&stream, Z_NO_FLUSH);
        produced += before - stream.avail_out;
        const bool progressed = stream.avail_out != before || stream.avail_in != inputBefore;
        if (err == Z_STREAM_END) {
            ok = true;
            break;
        }
        if (err == Z_NEED_DICT || err == Z_DATA_ERROR || err == Z_MEM_ERROR || err == Z_STREAM_ERROR) break;
        // Z_OK or Z_BUF_ERROR. With input left to read and no output room, grow;
        // with the input used up and room to spare, the stream stops before its
        // end: a truncated stream can never finish, so it is an error.
        if (stream.avail_in == 0 && remaining == 0 && produced < capacity) break;
        if (!progressed && produced < capacity) break; // zlib can go no further with what it has

        if (produced == capacity) {
            if (capacity >= gMaxInflatedSize) break; // the output would exceed the limit
            size_t grown = capacity * 2;
            if (grown > gMaxInflatedSize || grown < capacity) grown = gMaxInflatedSize;
            unsigned char* bigger = static_cast<unsigned char*>(realloc(buffer, grown));
            if (bigger == nullptr) break;
            buffer = bigger;
            capacity = grown;
        }
    }
    inflateEnd(&stream);
    if (!ok) {
        free(buffer);
        return 0;
    }
    *out = buffer;
    return static_cast<ssize_t>(produced);
}

ssize_t ZipUtils::inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out) {
    return inflateMemoryWithHint(in, inLength, out, kDefaultHint);
}

bool ZipUtils::isGXZBuffer(const unsigned char* buffer, ssize_t length) {
    if (buffer == nullptr || length < static_cast<ssize_t>(kHeaderSize)) return false;
    return buffer[0] == 'G' && buffer[1] == 'X' && buffer[2] == 'Z' &&
           (buffer[3] == kSignaturePlain || buffer[3] == kSignatureEnciphered);
}

bool ZipUtils::isGZipBuffer(const unsigned char* buffer, ssize_t length) {
    if (buffer == nullptr || length < 2) return false;
    return buffer[0] == 0x1F && buffer[1] == 0x8B;
}

int ZipUtils::inflateGXZBuffer(const unsigned char* buffer, ssize_t length, unsigned char** out) {
    *out = nullptr;
    if (!isGXZBuffer(buffer, length)) return failGXZ(out);
    const unsigned char* header = buffer;
    std::vector<unsigned char> deciphered;
    if (buffer[3] == kSignaturePlain) {
        if (readBE16(header + 6) > 2 || readBE16(header + 4) != 0) return failGXZ(out);
    } else {
        if (readBE16(header + 6) != 0 || readBE16(header + 4) != 0) return failGXZ(out);
        deciphered.assign(buffer, buffer + length);
        if (!applyCipher(deciphered.data(), length)) return failGXZ(out);
        header = deciphered.data();
    }

    const uint32_t declared = readBE32(header + 12);
    if (declared == 0 || declared > gMaxInflatedSize || declared > 0x7FFFFFFFu) return failGXZ(out);
    // Deflate expands at most about 1032 times: a header that claims more than
    // its stream can hold is refused before its buffer is allocated (a few
    // bytes could otherwise make us reserve the whole limit).
    const uint64_t streamLength = static_cast<uint64_t>(length) - kHeaderSize;
    if (declared > streamLength * 1032u + 64u) return failGXZ(out);
    unsigned char* target = static_cast<unsigned char*>(malloc(declared));
    if (target == nullptr) return failGXZ(out);
    uLongf targetLength = declared;
    const int err = uncompress(target, &targetLength, header + kHeaderSize, static_cast<uLong>(length - kHeaderSize));
    // A stream shorter than the header says would leave bytes unwritten.
    if (err != Z_OK || targetLength != declared) {
        free(target);
        return failGXZ(out);
    }
    *out = target;
    return static_cast<int>(declared);
}

void ZipUtils::setGXZEncryptionKey(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3) {
    setGXZEncryptionKeyPart(0, k0);
    setGXZEncryptionKeyPart(1, k1);
    setGXZEncryptionKeyPart(2, k2);
    setGXZEncryptionKeyPart(3, k3);
}

void ZipUtils::setGXZEncryptionKeyPart(int index, uint32_t value) {
    if (index < 0 || index > 3) return;
    CipherState& state = cipher();
    state.key[index] = value;
    state.keyParts[index] = true;
    state.derived = false;
}

void ZipUtils::clearGXZEncryptionKey() {
    CipherState& state = cipher();
    state = CipherState();
}

bool ZipUtils::hasGXZEncryptionKey() {
    return cipher().hasKey();
}

bool ZipUtils::applyGXZCipher(unsigned char* buffer, ssize_t length) {
    if (buffer == nullptr || length < 0) return false;
    return applyCipher(buffer, length);
}

void ZipUtils::setMaxInflatedSize(size_t bytes) {
    gMaxInflatedSize = bytes > 0 ? bytes : 1;
}

size_t ZipUtils::getMaxInflatedSize() {
    return gMaxInflatedSize;
}

} // namespace gx
