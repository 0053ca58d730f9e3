#pragma once

#include <cstdint>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace gx {

struct Color4B;
struct Color4F;

// Opaque colour of three bytes.
struct Color3B {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t rr, std::uint8_t gg, std::uint8_t bb) : r(rr), g(gg), b(bb) {}
    // Drops the alpha.
    explicit Color3B(const Color4B& color);
    // Each component times 255, truncated (clamped to 0..255).
    explicit Color3B(const Color4F& color);

    bool operator==(const Color3B& c) const { return r == c.r && g == c.g && b == c.b; }
    bool operator!=(const Color3B& c) const { return !(*this == c); }

    static const Color3B WHITE;
    static const Color3B YELLOW;
    static const Color3B BLUE;
    static const Color3B GREEN;
    static const Color3B RED;
    static const Color3B MAGENTA;
    static const Color3B BLACK;
    static const Color3B ORANGE;
    static const Color3B GRAY;
};

// Colour with alpha, four bytes.
struct Color4B {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t rr, std::uint8_t gg, std::uint8_t bb, std::uint8_t aa)
        : r(rr), g(gg), b(bb), a(aa) {}
    // Alpha 255.
    explicit constexpr Color4B(const Color3B& c) : r(c.r), g(c.g), b(c.b), a(255) {}
    // Each component times 255, truncated. Components outside 0..1 (and
    // NaN) are clamped first instead of wrapping around.
    explicit Color4B(const Color4F& color);

    bool operator==(const Color4B& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const Color4B& c) const { return !(*this == c); }
    // Each float component times 255, truncated, equals the byte.
    bool operator==(const Color4F& c) const;
    bool operator!=(const Color4F& c) const { return !(*this == c); }

    static const Color4B WHITE;
    static const Color4B YELLOW;
    static const Color4B BLUE;
    static const Color4B GREEN;
    static const Color4B RED;
    static const Color4B MAGENTA;
    static const Color4B BLACK;
    static const Color4B ORANGE;
    static const Color4B GRAY;
};

// Colour with alpha, four floats from 0 to 1.
struct Color4F {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color4F() = default;
    constexpr Color4F(float rr, float gg, float bb, float aa) : r(rr), g(gg), b(bb), a(aa) {}
    // Bytes divided by 255; alpha 1 for a Color3B.
    explicit constexpr Color4F(const Color3B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(1.0f) {}
    explicit constexpr Color4F(const Color4B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

    bool operator==(const Color4F& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const Color4F& c) const { return !(*this == c); }
    // Each float equals the byte divided by 255, exactly.
    bool operator==(const Color4B& c) const;
    bool operator!=(const Color4B& c) const { return !(*this == c); }

    static const Color4F WHITE;
    static const Color4F YELLOW;
    static const Color4F BLUE;
    static const Color4F GREEN;
    static const Color4F RED;
    static const Color4F MAGENTA;
    static const Color4F BLACK;
    static const Color4F ORANGE;
    static const Color4F GRAY;
};

// A pair of GL blend factors (GLenum values).
struct BlendFunc {
    std::uint32_t src;
    std::uint32_t dst;

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    bool operator<(const BlendFunc& o) const { return src < o.src || (src == o.src && dst < o.dst); }

    // (GL_ONE, GL_ZERO): blending off.
    static const BlendFunc DISABLE;
    // (GL_ONE, GL_ONE_MINUS_SRC_ALPHA): the default of textured nodes.
    static const BlendFunc ALPHA_PREMULTIPLIED;
    // (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA): textures without premultiplied alpha.
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    // (GL_SRC_ALPHA, GL_ONE): the additive mode of particle systems.
    static const BlendFunc ADDITIVE;
};

// A texture coordinate.
struct Tex2F {
    float u = 0.0f;
    float v = 0.0f;

    constexpr Tex2F() = default;
    constexpr Tex2F(float uu, float vv) : u(uu), v(vv) {}
    bool operator==(const Tex2F& t) const { return u == t.u && v == t.v; }
    bool operator!=(const Tex2F& t) const { return !(*this == t); }
};

// The 24-byte vertex in which sprites, atlases, particles and the renderer's
// batches store their geometry: position, colour, texture coordinate.
struct TexturedVertex {
    Vec3 position;
    Color4B color;
    Tex2F texCoords;
};

// Four vertices: top-left, bottom-left, top-right, bottom-right (96 bytes).
struct TexturedQuad {
    TexturedVertex tl;
    TexturedVertex bl;
    TexturedVertex tr;
    TexturedVertex br;
};

// The 20-byte vertex of the nodes that issue their own GL calls: position
// (two floats), colour (four normalised bytes), texture coordinate.
struct V2F_C4B_T2F {
    Vec2 position;
    Color4B color;
    Tex2F texCoords;
};

// A 28-byte vertex: position and float colour.
struct V3F_C4F {
    Vec3 position;
    Color4F color;
};

// The names under which the renderer refers to the vertex and quad records.
using V3F_C4B_T2F = TexturedVertex;
using V3F_C4B_T2F_Quad = TexturedQuad;

static_assert(sizeof(TexturedVertex) == 24, "vertex layout is shared with GL");
static_assert(sizeof(TexturedQuad) == 96, "quad layout is shared with GL");
static_assert(sizeof(V2F_C4B_T2F) == 20, "vertex layout is shared with GL");
static_assert(sizeof(V3F_C4F) == 28, "vertex layout is shared with GL");

} // namespace gx
