/*
 * Turns linear progress from 0 to 1 into eased progress, without keeping state between calls. The
 * back and elastic curves leave that range on the way.
 */
#include "engine/math/TweenFunction.h"

#include <cmath>

namespace gx {
namespace tweenfunc {

namespace {
const float kPi = 3.1415927f;
const float kHalfPi = 1.5707964f;
} // namespace

float easeIn(float time, float rate) {
    return std::pow(time, rate);
}

float easeOut(float time, float rate) {
    // The inverse of easeIn: with rate 2, time 0.25 gives 0.5.
    return std::pow(time, 1 / rate);
}

float easeInOut(float time, float rate) {
    time *= 2;
    if (time < 1) {
        return 0.5f * std::pow(time, rate);
    }
    // The first half turned about the centre: time 0.75 with rate 2 gives 1 - 0.5 × 0.25 = 0.875.
    return 1.0f - 0.5f * std::pow(2 - time, rate);
}

float sineEaseIn(float time) {
    return -1 * std::cos(time * kHalfPi) + 1;
}

float sineEaseOut(float time) {
    return std::sin(time * kHalfPi);
}

float sineEaseInOut(float time) {
    return -0.5f * (std::cos(kPi * time) - 1);
}

float elasticEaseIn(float time, float period) {
    // Pins the start, where the power is still 2^-10 rather than 0.
    if (time == 0 || time == 1) {
        return time;
    }
    const float s = period / 4;
    time = time - 1;
    return -std::pow(2.0f, 10 * time) * std::sin((time - s) * kPi * 2.0f / period);
}

float elasticEaseOut(float time, float period) {
    if (time == 0 || time == 1) {
        return time;
    }
    const float s = period / 4;
    return std::pow(2.0f, -10 * time) * std::sin((time - s) * kPi * 2.0f / period) + 1;
}

float backEaseIn(float time) {
    const float overshoot = 1.70158f;
    // Negative early on: time 0.5 gives about -0.088.
    return time * time * ((overshoot + 1) * time - overshoot);
}

float backEaseOut(float time) {
    const float overshoot = 1.70158f;
    time = time - 1;
    return time * time * ((overshoot + 1) * time + overshoot) + 1;
}

} // namespace tweenfunc
} // namespace gx
