#include "game/core/shell/CMD5.h"

#include <cstdio>

#include "game/core/shell/Digest.h"

// Both digests come from the shell's digest cores: the standard one (RFC 1321)
// and the wide one the older save names were made with.
void CMD5::compute(const std::string& text, bool wide) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const auto length = static_cast<uint32_t>(text.size());
    if (wide) {
        MD5WideContext context;
        md5WideInit(&context);
        md5WideUpdate(&context, bytes, length);
        md5WideFinal(_digest, &context);
    } else {
        MD5Context context;
        md5Init(&context);
        md5Update(&context, bytes, length);
        md5Final(_digest, &context);
    }
    for (int i = 0; i < 16; ++i) std::snprintf(_hex + i * 2, 3, "%02x", _digest[i]);
    _ready = true;
}

bool CMD5::generateDigest(const std::string& text) {
    compute(text, true);
    return true;
}

bool CMD5::generateStandardDigest(const std::string& text) {
    compute(text, false);
    return true;
}
