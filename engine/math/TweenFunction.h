/*
 * Easing curves for animation, taking time as a fraction from 0 to 1.
 */
#pragma once

namespace gx {
namespace tweenfunc {

float easeIn(float time, float rate);
float easeOut(float time, float rate);
float easeInOut(float time, float rate);

float sineEaseIn(float time);
float sineEaseOut(float time);
float sineEaseInOut(float time);

// `period` is the length of one oscillation and must not be zero.
float elasticEaseIn(float time, float period);
float elasticEaseOut(float time, float period);

float backEaseIn(float time);
float backEaseOut(float time);

} // namespace tweenfunc
} // namespace gx
