#pragma once

// Small stateless helpers used across the game: random numbers with the
// game's formulas, a cubic Bezier coordinate, colours, frames by name, fitting
// labels to a width, angles between a node and the world, digit grouping.

#include "engine/base/Types.h"
#include "engine/math/Geometry.h"

#include <memory>
#include <string>

namespace gx {
class Node;
class Sprite;
} // namespace gx

// rand() scaled by 2^-31 in single precision, kept below 1 (rounding to float
// would reach 1.0 for the largest draws).
float randomUnit();
// The same scaling of one given rand() value.
float unitFromRand(int value);
// rand() scaled by 2^-31 in double precision: below 1 without clamping.
double randomUnitDouble();
// a + floor((b - a + 0.99999) * r): every whole number from a to b.
float randomIntBetween(int a, int b);
// a + (b - a) * r.
float randomFloatBetween(float a, float b);

float cubicBezierValue(float p0, float p1, float p2, float p3, float t);
gx::Rect centeredRectForSize(const gx::Size& size);

gx::Color3B convertColor(const gx::Color3B& color);
gx::Color3B greyColor(uint8_t value);
// Per channel (target / base) * 255, truncated: the tint that turns an image
// of the base colour into the target. A base channel of 0 gives 255.
gx::Color3B tintColorFromBase(const gx::Color3B& base, const gx::Color3B& target);

// Sets the frame when the sprite-frame cache has it; otherwise nothing.
void setSpriteFrameByName(const std::shared_ptr<gx::Sprite>& sprite, const std::string& frameName);

// Lowers the scale by 0.02 until the scaled content width fits; returns it.
float scaleLabelToFitWidth(const std::shared_ptr<gx::Node>& node, float maxWidth, float startScale);
// The same for two nodes side by side; returns the first node's scale.
// not called in play: a toolkit helper the design lists but no screen uses
float scaleLabelsToFitWidth(const std::shared_ptr<gx::Node>& first, const std::shared_ptr<gx::Node>& second,
                            float maxWidth, float startScale);

// Degrees, clockwise as the engine turns nodes.
// not called in play: a toolkit helper the design lists but no screen uses
float nodeAngleToWorld(gx::Node* node, float angle);
// not called in play: a toolkit helper the design lists but no screen uses
float worldAngleToNode(gx::Node* node, float angle);

// "1 234 567"; the minus sign counts as a digit: -1234 gives "-1 234", -123 "- 123".
std::string formatNumberWithSpaces(int n);
