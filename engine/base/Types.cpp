/*
 * Supplies the blend and colour constants and the conversions between byte and float colours.
 * Float components become bytes through one helper, toByte, shared by the converting constructors
 * and the byte-side comparison, so a Color4B built from a Color4F compares equal to its source.
 * The float-side comparison divides the bytes by 255 instead, so the two directions can disagree.
 * The colour constants come from constexpr constructors with constant arguments, so they are ready
 * before dynamic initialisers run.
 */
#include "engine/base/Types.h"

#include <cmath>

namespace gx {

namespace {
// A float colour component as a byte: times 255, truncated, with values
// outside 0..1 (and NaN) clamped instead of overflowing the byte.
std::uint8_t toByte(float component) {
    const float scaled = component * 255.0f;
    // Written as a negated test so that NaN, for which > is false, also leaves here; casting it to
    // an integer would be undefined.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    // Now strictly between 0 and 255, so the cast is defined: 0.5 gives 127.5 and then 127.
    return static_cast<std::uint8_t>(scaled);
}
} // namespace

// GL blend factors, spelled out so this header needs no GL include.
namespace {
constexpr std::uint32_t kZero = 0;
constexpr std::uint32_t kOne = 1;
constexpr std::uint32_t kSrcAlpha = 0x0302;
constexpr std::uint32_t kOneMinusSrcAlpha = 0x0303;
} // namespace

const BlendFunc BlendFunc::DISABLE = {kOne, kZero};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED = {kOne, kOneMinusSrcAlpha};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED = {kSrcAlpha, kOneMinusSrcAlpha};
const BlendFunc BlendFunc::ADDITIVE = {kSrcAlpha, kOne};

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::MAGENTA(255, 0, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);

const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::YELLOW(255, 255, 0, 255);
const Color4B Color4B::BLUE(0, 0, 255, 255);
const Color4B Color4B::GREEN(0, 255, 0, 255);
const Color4B Color4B::RED(255, 0, 0, 255);
const Color4B Color4B::MAGENTA(255, 0, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::ORANGE(255, 127, 0, 255);
const Color4B Color4B::GRAY(166, 166, 166, 255);

const Color4F Color4F::WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const Color4F Color4F::YELLOW(1.0f, 1.0f, 0.0f, 1.0f);
const Color4F Color4F::BLUE(0.0f, 0.0f, 1.0f, 1.0f);
const Color4F Color4F::GREEN(0.0f, 1.0f, 0.0f, 1.0f);
const Color4F Color4F::RED(1.0f, 0.0f, 0.0f, 1.0f);
const Color4F Color4F::MAGENTA(1.0f, 0.0f, 1.0f, 1.0f);
const Color4F Color4F::BLACK(0.0f, 0.0f, 0.0f, 1.0f);
const Color4F Color4F::ORANGE(1.0f, 0.5f, 0.0f, 1.0f);
const Color4F Color4F::GRAY(0.65f, 0.65f, 0.65f, 1.0f);

Color3B::Color3B(const Color4B& color) : r(color.r), g(color.g), b(color.b) {}

Color3B::Color3B(const Color4F& color) : r(toByte(color.r)), g(toByte(color.g)), b(toByte(color.b)) {}

Color4B::Color4B(const Color4F& color)
    : r(toByte(color.r)), g(toByte(color.g)), b(toByte(color.b)), a(toByte(color.a)) {}

bool Color4B::operator==(const Color4F& c) const {
    // Color4B::ORANGE equals Color4F::ORANGE here, because the green of 0.5 truncates to 127.
    return r == toByte(c.r) && g == toByte(c.g) && b == toByte(c.b) && a == toByte(c.a);
}

bool Color4F::operator==(const Color4B& c) const {
    // The same orange pair differs in this direction: 127 / 255 is about 0.498, not 0.5. A Color4F
    // made from the same bytes does match, as its constructor performs the same division.
    return r == c.r / 255.0f && g == c.g / 255.0f && b == c.b / 255.0f && a == c.a / 255.0f;
}

} // namespace gx
