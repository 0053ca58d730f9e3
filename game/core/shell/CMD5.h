#pragma once

// MD5 digests. generateStandardDigest is RFC 1321. generateDigest is the
// variant that earlier versions of the game used to name their save files: the
// same steps on 64-bit words that are never reduced modulo 2^32. Only the old
// file names depend on it.

#include <cstdint>
#include <string>

class CMD5 {
public:
    virtual ~CMD5() = default;

    bool generateDigest(const std::string& text);
    bool generateStandardDigest(const std::string& text);
    // The lower-case hexadecimal digest, or null before one was computed.
    const char* getDigestHex() const { return _ready ? _hex : nullptr; }
    const unsigned char* getDigest() const { return _digest; }

private:
    void compute(const std::string& text, bool wide);

    bool _ready = false;
    unsigned char _digest[16] = {};
    char _hex[33] = {};
};
