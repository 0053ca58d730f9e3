/*
 * Gathers free functions that keep no state of their own, apart from the sequence of std::rand
 * behind the random ones. Those all scale a draw by 2^-31, and the float versions share the cap in
 * unitFromRand. The label functions change the nodes they are given, while the angle functions
 * only ask a node to convert points.
 */
#include "game/core/shell/GameUtils.h"

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/QMUtils.h"

#include <cmath>
#include <cstdlib>

namespace {

// A power of two, so multiplying by it adds no rounding; only the int to float conversion rounds.
constexpr float kTwoToMinus31 = 1.0f / 2147483648.0f;
constexpr float kScaleStep = 0.02f;
constexpr float kMinStartScale = 0.05f;

float clampStartScale(float s) {
    return s < kMinStartScale ? kMinStartScale : s;
}

} // namespace

float unitFromRand(int value) {
    const float r = static_cast<float>(value) * kTwoToMinus31;
    // The largest rand() values round up to 1.0f in single precision.
    return r < 1.0f ? r : std::nextafter(1.0f, 0.0f);
}

float randomUnit() {
    return unitFromRand(std::rand());
}

double randomUnitDouble() {
    // A double holds every int exactly, so the largest 31-bit draw stays below 1 here.
    return static_cast<double>(std::rand()) / 2147483648.0;
}

float randomIntBetween(int a, int b) {
    // For 1 to 3 the span is 2.99999: a draw of 0.5 gives floor(1.499995) = 1, so 2, and a draw
    // just below 1 still gives 3. Needs a <= b.
    const float span = static_cast<float>(b - a) + 0.99999f;
    return static_cast<float>(a) + std::floor(span * randomUnit());
}

float randomFloatBetween(float a, float b) {
    return a + (b - a) * randomUnit();
}

float cubicBezierValue(float p0, float p1, float p2, float p3, float t) {
    const float u = 1.0f - t;
    return u * u * u * p0 + 3 * t * u * u * p1 + 3 * t * t * u * p2 + t * t * t * p3;
}

gx::Rect centeredRectForSize(const gx::Size& size) {
    return gx::Rect(-size.width / 2, -size.height / 2, size.width, size.height);
}

gx::Color3B convertColor(const gx::Color3B& color) {
    return color;
}

gx::Color3B greyColor(uint8_t value) {
    return gx::Color3B(value, value, value);
}

gx::Color3B tintColorFromBase(const gx::Color3B& base, const gx::Color3B& target) {
    auto channel = [](uint8_t b, uint8_t t) -> uint8_t {
        if (b == 0) return 255;
        // Base 200 and target 100 give 127.5, cut to 127. A target brighter than its base is held
        // at 255, since a tint cannot brighten.
        const float v = static_cast<float>(t) / static_cast<float>(b) * 255.0f;
        return static_cast<uint8_t>(static_cast<int>(v > 255.0f ? 255.0f : v));
    };
    return gx::Color3B(channel(base.r, target.r), channel(base.g, target.g), channel(base.b, target.b));
}

void setSpriteFrameByName(const std::shared_ptr<gx::Sprite>& sprite, const std::string& frameName) {
    if (!sprite) return;
    if (gx::SpriteFrame* frame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName))
        sprite->setSpriteFrame(frame);
}

float scaleLabelToFitWidth(const std::shared_ptr<gx::Node>& node, float maxWidth, float startScale) {
    // The search starts from startScale, not from the node's present scale, so repeated calls do
    // not shrink the label further.
    node->setScale(clampStartScale(startScale));
    // A limit of at least 1 lets the loop end even for a zero or negative maxWidth. Width 200 in
    // 190 from scale 1 goes 200, 196, 192, 188 and stops at 0.94.
    const float limit = maxWidth < 1 ? 1 : maxWidth;
    while (node->getContentSize().width * node->getScale() > limit) node->setScale(node->getScale() - kScaleStep);
    return node->getScale();
}

float scaleLabelsToFitWidth(const std::shared_ptr<gx::Node>& first, const std::shared_ptr<gx::Node>& second,
                            float maxWidth, float startScale) {
    first->setScale(clampStartScale(startScale));
    second->setScale(clampStartScale(startScale));
    const float limit = maxWidth < 1 ? 1 : maxWidth;
    // Both nodes start equal and shrink in step, so the scale returned for the first also holds
    // for the second.
    while (first->getContentSize().width * first->getScale() + second->getContentSize().width * second->getScale() >
           limit) {
        first->setScale(first->getScale() - kScaleStep);
        second->setScale(second->getScale() - kScaleStep);
    }
    return first->getScale();
}

namespace {

float convertAngle(gx::Node* node, float angle, bool toWorld) {
    const float a = angle * 0.017453292f;
    // The sine is negated because angles here run clockwise while y points up; the minus in the
    // return undoes it. In an unrotated node 90 gives (0, -1) and comes back as 90.
    const gx::Vec2 d(std::cos(a), std::sin(-a));
    const gx::Vec2 tip = toWorld ? node->convertToWorldSpace(d) : node->convertToNodeSpace(d);
    // Subtracting the converted origin removes the node's position and leaves only the direction.
    const gx::Vec2 origin =
        toWorld ? node->convertToWorldSpace(gx::Vec2(0, 0)) : node->convertToNodeSpace(gx::Vec2(0, 0));
    return -57.29578f * std::atan2(tip.y - origin.y, tip.x - origin.x);
}

} // namespace

float nodeAngleToWorld(gx::Node* node, float angle) {
    return convertAngle(node, angle, true);
}

float worldAngleToNode(gx::Node* node, float angle) {
    return convertAngle(node, angle, false);
}

std::string formatNumberWithSpaces(int n) {
    std::string s = formatString("%d", n);
    if (s.size() < 4) return s;
    // The first group takes the remainder: "1234567" has 7 characters, so spaces go in at 1 and
    // then at 5, giving "1 234 567". With 6 characters p starts at 0, where no space is put.
    size_t p = s.size() % 3;
    while (p < s.size()) {
        if (p != 0) {
            s.insert(p, " ");
            p += 1;
        }
        p += 3;
    }
    return s;
}
