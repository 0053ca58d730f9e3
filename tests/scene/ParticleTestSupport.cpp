/*
 * Builds particle-test inputs in memory: solidPng fills an RGBA buffer and passes it through
 * encodePngRGBA to the shared encoder, while base64 wraps the engine's encoder and returns a
 * string.
 */
#include "ParticleTestSupport.h"

#include <cstdlib>

#include "engine/files/Base64.h"
#include "support/PngEncode.h"

namespace gx::test {

Bytes encodePngRGBA(int width, int height, const Bytes& rgba) {
    return gx::test::encodePng(width, height, rgba); // 8-bit RGBA is the default
}

Bytes solidPng(int width, int height, unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    Bytes rgba;
    rgba.reserve(static_cast<size_t>(width) * height * 4);
    for (int i = 0; i < width * height; ++i) {
        rgba.push_back(r);
        rgba.push_back(g);
        rgba.push_back(b);
        rgba.push_back(a);
    }
    return encodePngRGBA(width, height, rgba);
}

std::string base64(const Bytes& data) {
    char* text = nullptr;
    const int length = gx::base64Encode(data.data(), static_cast<unsigned>(data.size()), &text);
    std::string result = text ? std::string(text, static_cast<size_t>(length)) : std::string();
    // The encoder's buffer is owned here: its text is copied before the release, and free accepts
    // null.
    std::free(text);
    return result;
}

} // namespace gx::test
