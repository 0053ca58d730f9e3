// The things of the lagoon's sea floor seen from the side: broad patches of
// silt and shell grit, fields of ripples, rocks half buried, drifts of shell,
// stones, pebbles, shells and starfish lying in the sand's face, and the
// near floor's lit lip along the walking line with stones and shells on it.
// Without them the floor under the water was half the screen of one sand
// texture repeated, its top a smooth line.

#include "game/level/themes/Catch_lagoon.h"
#include "game/level/themes/SceneryMeshes.h"
#include "game/level/themes/ThemeParts.h"

#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr float kSeabedPi = 3.14159265f;

// A fixed scramble of a level x and a salt into [0, 1). The floor's small
// things are laid by the level's x alone, as the dunes are shaped: the same
// floor on each launch, and the level's own random draws (its zombies,
// fish and scatter) stay as they were.
float floorNoise(float x, uint32_t salt) {
    return theme::scrambleAt(x * 4, salt);
}

// A colour seen `depth` points into the floor: the water over the floor
// takes the warm light first, so deeper things turn darker and bluer, as
// the sand around them does.
gx::Color4F underWater(float r, float g, float b, float alpha, float depth, bool fades = true) {
    const float k = std::clamp((depth - 20) / 420, 0.0f, 1.0f) * 0.6f;
    // and the deeper a thing lies the fainter it shows through the water
    // (but for the sand's own marks, its ripples and silt)
    const float faint = fades ? 1 - 0.35f * std::clamp((depth - 40) / 300, 0.0f, 1.0f) : 1.0f;
    return gx::Color4F(r + (0.1f - r) * k, g + (0.3f - g) * k, b + (0.44f - b) * k, alpha * faint);
}

// The surface's height at x, along a line of points from left to right.
float heightAlong(const std::vector<gx::Vec2>& line, float x) {
    if (line.empty()) return 0;
    if (x <= line.front().x) return line.front().y;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const gx::Vec2& a = line[i];
        const gx::Vec2& b = line[i + 1];
        if (x <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : a.y;
    }
    return line.back().y;
}

// A stone lying on its flat side: its shadow on the sand, its body and the
// light from the surface on its top.
void drawStone(gx::DrawNode& node, const gx::Vec2& at, float radius, float flat, float hue, float depth) {
    node.drawSolidCircle(at + gx::Vec2(radius * 0.15f, -radius * flat * 0.55f), radius * 1.1f, 0, 18, 1, flat * 0.55f,
                         underWater(0.25f, 0.26f, 0.22f, 0.35f, depth));
    const float warm = 0.06f * hue;
    node.drawSolidCircle(at, radius, 0, 18, 1, flat,
                         underWater(0.5f + warm, 0.5f + warm * 0.4f, 0.47f - warm * 0.5f, 1, depth));
    node.drawSolidCircle(at + gx::Vec2(-radius * 0.2f, radius * flat * 0.35f), radius * 0.55f, 0, 14, 1, flat * 0.6f,
                         underWater(0.74f + warm, 0.74f + warm * 0.5f, 0.68f, 0.8f, depth));
}

// A scallop shell seen from above its hinge: a fan with ribs.
void drawShell(gx::DrawNode& node, const gx::Vec2& at, float size, float turn, float depth) {
    constexpr int kArc = 9;
    std::vector<gx::Vec2> fan;
    fan.push_back(at);
    for (int i = 0; i <= kArc; ++i) {
        const float a = turn + kSeabedPi * (0.12f + 0.76f * static_cast<float>(i) / kArc);
        const float wave = (i % 2 == 0) ? 1.0f : 0.9f;
        fan.emplace_back(at.x + std::cos(a) * size * wave, at.y + std::sin(a) * size * 0.8f * wave);
    }
    node.drawSolidPoly(fan.data(), static_cast<int>(fan.size()), underWater(0.95f, 0.83f, 0.74f, 1, depth));
    for (int i = 2; i < kArc; i += 2)
        node.drawSegment(at, fan[static_cast<size_t>(i)], 0.45f, underWater(0.72f, 0.55f, 0.5f, 0.9f, depth));
    node.drawSolidCircle(at, size * 0.22f, 0, 8, 1, 0.7f, underWater(0.78f, 0.6f, 0.52f, 1, depth));
}

// A starfish lying on the sand, seen a little from above: five arms.
void drawStarfish(gx::DrawNode& node, const gx::Vec2& at, float size, float turn, float depth) {
    std::vector<gx::Vec2> star;
    for (int i = 0; i < 10; ++i) {
        const float a = turn + kSeabedPi * static_cast<float>(i) / 5;
        const float r = (i % 2 == 0) ? size : size * 0.42f;
        star.emplace_back(at.x + std::cos(a) * r, at.y + std::sin(a) * r * 0.62f);
    }
    // its shadow, then its body from its middle out, so each arm is filled
    for (int i = 0; i < 10; ++i) {
        const gx::Vec2 a = star[static_cast<size_t>(i)], b = star[static_cast<size_t>((i + 1) % 10)];
        node.drawTriangle(at + gx::Vec2(1, -1.5f), a + gx::Vec2(1, -1.5f), b + gx::Vec2(1, -1.5f),
                          underWater(0.3f, 0.25f, 0.2f, 0.3f, depth));
    }
    for (int i = 0; i < 10; ++i)
        node.drawTriangle(at, star[static_cast<size_t>(i)], star[static_cast<size_t>((i + 1) % 10)],
                          underWater(0.93f, 0.5f, 0.28f, 1, depth));
    for (int i = 0; i < 10; i += 2)
        node.drawSegment(at, at + (star[static_cast<size_t>(i)] - at) * 0.75f, 0.5f,
                         underWater(1, 0.74f, 0.5f, 0.9f, depth));
}

// A ripple in the sand: a lit crest over its shaded lee, bowed a little.
void drawRipple(gx::DrawNode& node, const gx::Vec2& at, float length, float bow, float depth) {
    constexpr int kSteps = 6;
    for (int i = 0; i < kSteps; ++i) {
        const float t0 = static_cast<float>(i) / kSteps - 0.5f, t1 = static_cast<float>(i + 1) / kSteps - 0.5f;
        const gx::Vec2 a(at.x + length * t0, at.y + bow * (1 - 4 * t0 * t0));
        const gx::Vec2 b(at.x + length * t1, at.y + bow * (1 - 4 * t1 * t1));
        node.drawSegment(a + gx::Vec2(0, -2.2f), b + gx::Vec2(0, -2.2f), 1.2f,
                         underWater(0.42f, 0.45f, 0.4f, 0.32f, depth, false));
        node.drawSegment(a, b, 1.0f, underWater(0.98f, 0.95f, 0.82f, 0.55f, depth, false));
    }
}

// The lowest the surface runs between x0 and x1: a thing as wide as that
// lies under it only if it stays under this.
float lowestAlong(const std::vector<gx::Vec2>& line, float x0, float x1) {
    float lowest = std::min(heightAlong(line, x0), heightAlong(line, x1));
    for (const gx::Vec2& p : line)
        if (p.x > x0 && p.x < x1) lowest = std::min(lowest, p.y);
    return lowest;
}

// A crest of a ripple from a to b, drawn along the floor's surface: its lit
// top over its shaded lee.
// It bows up a little in its middle, as a ripple's crest does.
void drawCrest(gx::DrawNode& node, const gx::Vec2& a, const gx::Vec2& b, float bow, float depth) {
    constexpr int kSteps = 6;
    for (int i = 0; i < kSteps; ++i) {
        const float t0 = static_cast<float>(i) / kSteps, t1 = static_cast<float>(i + 1) / kSteps;
        const gx::Vec2 p = a + (b - a) * t0 + gx::Vec2(0, bow * 4 * t0 * (1 - t0));
        const gx::Vec2 q = a + (b - a) * t1 + gx::Vec2(0, bow * 4 * t1 * (1 - t1));
        node.drawSegment(p + gx::Vec2(0, -2), q + gx::Vec2(0, -2), 1.1f,
                         underWater(0.42f, 0.45f, 0.4f, 0.22f, depth, false));
        node.drawSegment(p, q, 0.9f, underWater(0.98f, 0.95f, 0.82f, 0.36f, depth, false));
    }
}

// A rock mostly buried in the floor: the dome of it that stands out of the
// sand, lumpy along its top, lit from the surface above and shaded toward
// its foot, with the sand's scour and its shadow along the foot. `at` is the
// middle of its foot, `width` across it.
void drawOutcrop(gx::DrawNode& node, const gx::Vec2& at, float width, float height, float x, float depth) {
    constexpr int kSteps = 14;
    std::vector<gx::Vec2> dome;
    for (int i = 0; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        const float lump = 0.82f + 0.18f * floorNoise(x + 7.3f * static_cast<float>(i), 61);
        const float h = height * std::pow(std::sin(kSeabedPi * t), 0.7f) * lump;
        dome.emplace_back(at.x + width * (t - 0.5f), at.y + h);
    }
    // the sand scoured round its foot and the shade it throws on the face
    node.drawSolidCircle(at + gx::Vec2(width * 0.06f, -1.5f), width * 0.62f, 0, 24, 1, 0.12f,
                         underWater(0.28f, 0.3f, 0.27f, 0.3f, depth));
    const float warm = 0.05f * (floorNoise(x, 62) - 0.5f);
    for (int band = 0; band < 5; ++band) {
        // from the dark foot up to the lit top, each band the dome shrunk
        // toward its top
        const float keep = 1 - 0.16f * static_cast<float>(band);
        const float lift = height * (1 - keep) * 0.9f;
        std::vector<gx::Vec2> fan{gx::Vec2(at.x, at.y + lift)};
        for (const gx::Vec2& p : dome)
            fan.emplace_back(at.x + (p.x - at.x) * (0.7f + 0.3f * keep), at.y + lift + (p.y - at.y) * keep);
        fan.back().y = fan.front().y;
        fan[1].y = fan.front().y;
        const float light = 0.4f + 0.07f * static_cast<float>(band);
        node.drawSolidPoly(fan.data(), static_cast<int>(fan.size()),
                           underWater(light + warm, light + warm * 0.5f, light - 0.03f, 1, depth));
    }
    // cracks down its face
    for (int i = 0; i < 2; ++i) {
        const float cx = at.x + width * (floorNoise(x, 63 + static_cast<uint32_t>(i)) - 0.5f) * 0.6f;
        node.drawSegment(gx::Vec2(cx, at.y + height * 0.75f), gx::Vec2(cx + width * 0.05f, at.y + height * 0.25f), 0.7f,
                         underWater(0.24f, 0.25f, 0.24f, 0.6f, depth));
    }
    // the sand drifted against its foot
    node.drawSolidCircle(at + gx::Vec2(0, 0.5f), width * 0.55f, 0, 24, 1, 0.06f,
                         underWater(0.9f, 0.88f, 0.76f, 0.5f, depth));
}

} // namespace

void Catch_lagoon::addSeabedFloorThings(const std::vector<gx::Vec2>& surface, float bottom) {
    if (surface.size() < 2) return;
    auto* node = theme::SceneryDrawNode::create();
    if (!node) return;
    node->setName("seabed floor things");
    const float left = surface.front().x, right = surface.back().x;
    // Broad patches of darker silt and paler shell grit, soft at their
    // edges, several in a screen: the sand's one texture does not show as the
    // same square again and again, and the floor reads as a floor with
    // places on it, not one plain of sand.
    for (float x = left + 40 + 80 * floorNoise(left, 30); x < right - 40; x += 28 + 60 * floorNoise(x, 31)) {
        const float top = heightAlong(surface, x);
        const float room = top - bottom - 30;
        if (room < 60) continue;
        const float depth = 40 + (std::min(room, 520.0f) - 40) * floorNoise(x, 32);
        const gx::Vec2 at(x, top - depth);
        const float radius = 60 + 120 * floorNoise(x, 33);
        const bool silt = floorNoise(x, 34) < 0.65f;
        const float flat = 0.22f + 0.12f * floorNoise(x, 35);
        // on a slope a wide patch would reach out of the sand into the water
        if (at.y + radius * flat > lowestAlong(surface, x - radius, x + radius) - 12) continue;
        for (int ring = 0; ring < 4; ++ring) {
            const float r = radius * (1 - 0.22f * static_cast<float>(ring));
            const gx::Color4F c = silt ? underWater(0.3f, 0.33f, 0.3f, 0.12f, depth, false)
                                       : underWater(1, 0.97f, 0.86f, 0.09f, depth, false);
            node->drawSolidCircle(at, r, 0, 32, 1, flat, c);
        }
    }
    // Fields of ripples the current has combed into the sand: rows of short
    // crests one under another, each row following the floor's top, a field
    // every few hundred points.
    for (float x = left + 60 + 120 * floorNoise(left, 50); x < right - 60; x += 170 + 260 * floorNoise(x, 51)) {
        const float top = heightAlong(surface, x);
        const float room = top - bottom - 40;
        if (room < 60) continue;
        const float depth = 30 + (std::min(room, 320.0f) - 30) * std::pow(floorNoise(x, 52), 1.3f);
        const float near = std::max(0.6f, 1 - 0.001f * depth);
        const float span = (90 + 110 * floorNoise(x, 53)) * near;
        const int rows = 3 + static_cast<int>(floorNoise(x, 54) * 2.99f);
        const float apart = (10 + 4 * floorNoise(x, 55)) * near;
        const float from = x - span / 2, to = x + span / 2;
        if (top - depth - apart * static_cast<float>(rows) < bottom + 20) continue;
        // (only where the floor lies nearly level: combed along a steep
        // slope the rows read as scratches across it)
        if (std::fabs(heightAlong(surface, to) - heightAlong(surface, from)) > 0.2f * span) continue;
        if (lowestAlong(surface, from, to) - depth < top - depth - 40) continue;
        for (int row = 0; row < rows; ++row) {
            const float d = depth + apart * static_cast<float>(row);
            // the field is widest in its middle rows
            const float edge = span * 0.5f * (0.55f + 0.45f * std::sin(kSeabedPi * (row + 0.5f) / rows));
            float c = x - edge + 14 * floorNoise(x + static_cast<float>(row), 56);
            while (c < x + edge - 16) {
                const float length = (30 + 34 * floorNoise(c, 57)) * near;
                const float end = std::min(c + length, x + edge);
                drawCrest(*node, gx::Vec2(c, heightAlong(surface, c) - d), gx::Vec2(end, heightAlong(surface, end) - d),
                          (1 + 2 * floorNoise(c, 59)) * near, d);
                c = end + (8 + 14 * floorNoise(c, 58)) * near;
            }
        }
    }
    // A few rocks standing half out of the sand near the floor's top, one
    // every several hundred points, the larger things a sea floor has.
    for (float x = left + 90 + 200 * floorNoise(left, 60); x < right - 70; x += 380 + 420 * floorNoise(x, 64)) {
        const float top = heightAlong(surface, x);
        const float room = top - bottom - 40;
        if (room < 120) continue;
        const float depth = 22 + 90 * std::pow(floorNoise(x, 65), 1.5f);
        const float near = std::max(0.6f, 1 - 0.0012f * depth);
        const float width = (38 + 46 * floorNoise(x, 66)) * near;
        const float height = width * (0.32f + 0.16f * floorNoise(x, 67));
        const gx::Vec2 at(x, top - depth - height);
        if (at.y + height > lowestAlong(surface, x - width, x + width) - 10) continue;
        // (none by a pit, whose burrows go down beside it)
        if (std::any_of(_pitSpans.begin(), _pitSpans.end(),
                        [&](const auto& pit) { return x + width > pit.first - 60 && x - width < pit.second + 60; }))
            continue;
        drawOutcrop(*node, at, width, height, x, depth);
        // and stones tumbled from it lying by its foot
        for (int i = 0; i < 3; ++i) {
            const float side = (i % 2 ? 1.0f : -1.0f) * (0.55f + 0.25f * floorNoise(x, 70 + static_cast<uint32_t>(i)));
            drawStone(*node, at + gx::Vec2(side * width, -1.5f * static_cast<float>(i)),
                      (2.5f + 3 * floorNoise(x, 73 + static_cast<uint32_t>(i))) * near, 0.6f, 0, depth);
        }
    }
    // Drifts of broken shell the current has left in a streak along the
    // floor, here and there.
    for (float x = left + 150 + 150 * floorNoise(left, 80); x < right - 60; x += 300 + 320 * floorNoise(x, 81)) {
        const float top = heightAlong(surface, x);
        const float room = top - bottom - 30;
        if (room < 60) continue;
        const float depth = 28 + (std::min(room, 260.0f) - 28) * std::pow(floorNoise(x, 82), 1.4f);
        const float near = std::max(0.6f, 1 - 0.0012f * depth);
        const float span = (60 + 70 * floorNoise(x, 83)) * near;
        if (lowestAlong(surface, x - span, x + span) - depth - 6 < bottom + 20) continue;
        for (int i = 0; i < 16; ++i) {
            const float u = floorNoise(x + static_cast<float>(i) * 3.1f, 84) - 0.5f;
            // thickest in the streak's middle
            const float along = x + span * u * (0.4f + 0.6f * std::fabs(u) * 2);
            const float y = heightAlong(surface, along) - depth - 5 * (floorNoise(along, 85) - 0.5f) * near;
            if (i % 3 == 0)
                drawShell(*node, gx::Vec2(along, y), (2.5f + 2.5f * floorNoise(along, 86)) * near,
                          (floorNoise(along, 87) - 0.5f) * 1.6f, depth);
            else
                node->drawSolidCircle(gx::Vec2(along, y), (0.8f + 0.9f * floorNoise(along, 88)) * near, 0, 8, 1, 0.7f,
                                      underWater(0.96f, 0.9f, 0.8f, 0.8f, depth));
        }
    }
    // The small things, one every 18 to 50 points along, each at its own
    // depth. The stones, shells and starfish lie on the sand, seen from the
    // side: most near the top edge, where the floor is seen at a slant, and
    // further down ever fewer and smaller, fading into the water; scattered
    // evenly down the face they stood on it like stickers, and laid as
    // thickly as they were they made the whole face one even speckle.
    for (float x = left + 12; x < right - 12; x += 18 + 32 * floorNoise(x, 1)) {
        const float top = heightAlong(surface, x);
        const float room = top - bottom - 14;
        if (room < 30) continue;
        const float kind = floorNoise(x, 4), size = floorNoise(x, 5);
        const bool ripple = kind < 0.2f;
        const float depth = 26 + (std::min(room, 700.0f) - 26) * std::pow(floorNoise(x, 2), ripple ? 1.25f : 1.6f);
        const gx::Vec2 at(x + 10 * floorNoise(x, 3), top - depth);
        // nearer the surface things are seen larger
        const float near = ripple ? 1.05f - 0.0008f * depth : std::max(0.55f, 1 - 0.0012f * depth);
        // (a ripple is the widest of them; none reaches out of a slope's sand)
        if (at.y + 20 > lowestAlong(surface, at.x - 55, at.x + 55) - 6) continue;
        if (ripple) {
            drawRipple(*node, at, (30 + 70 * size) * near, (2 + 4 * floorNoise(x, 6)) * near, depth);
        } else if (kind < 0.6f) {
            // stones from a pebble to a cobble, some rounder, some flatter
            drawStone(*node, at, (4 + 14 * size * size) * near, 0.5f + 0.3f * floorNoise(x, 6),
                      floorNoise(x, 7) * 2 - 1, depth);
        } else if (kind < 0.8f) {
            // a few pebbles lying together
            const int count = 3 + static_cast<int>(floorNoise(x, 6) * 3);
            for (int i = 0; i < count; ++i) {
                const uint32_t s = 10 + static_cast<uint32_t>(i) * 3;
                drawStone(*node,
                          at + gx::Vec2((floorNoise(x, s) - 0.5f) * 34, (floorNoise(x, s + 1) - 0.5f) * 8) * near,
                          (2.5f + 3.5f * floorNoise(x, s + 2)) * near, 0.65f, floorNoise(x, s + 2) * 2 - 1, depth);
            }
        } else if (kind < 0.94f) {
            drawShell(*node, at, (7 + 6 * size) * near, (floorNoise(x, 6) - 0.5f) * 0.9f, depth);
        } else {
            drawStarfish(*node, at, (12 + 8 * size) * near, floorNoise(x, 6) * kSeabedPi, depth);
        }
    }
    _groundNode->addChild(node);
}

void Catch_lagoon::addSeabedLip(float left, float width, float surface) {
    auto* node = theme::SceneryDrawNode::create();
    if (!node) return;
    node->setName("seabed near lip");
    // how far x lies from the pits' mouths, where the floor opens into a
    // pit, and from the strip's ends where no strip's lip runs on beside it
    // (there it meets a slope's or a block's own edge)
    const auto runsOn = [&](float at) {
        return std::any_of(_duneStrips.begin(), _duneStrips.end(), [&](const auto& strip) {
            const auto& [from, across, top] = strip;
            return std::fabs(top - surface) < 0.5f &&
                   (std::fabs(from - at) < 0.5f || std::fabs(from + across - at) < 0.5f) &&
                   std::fabs(from - left) > 0.5f;
        });
    };
    const bool leftRunsOn = runsOn(left), rightRunsOn = runsOn(left + width);
    const auto roomAt = [&](float x) {
        float room = std::numeric_limits<float>::max();
        if (!leftRunsOn) room = std::min(room, x - left);
        if (!rightRunsOn) room = std::min(room, left + width - x);
        for (const auto& [from, to] : _pitSpans) room = std::min(room, x < from ? from - x : x > to ? x - to : 0.0f);
        return room;
    };
    // The lip's top wanders a point or two over and under the walking line
    // (never a ruled edge, and of the level's x alone, so strips side by
    // side draw one lip), and fades in over its first points beside a pit.
    const auto lipTop = [&](float x) {
        return surface + 0.9f * std::sin(2 * kSeabedPi * x / 71 + 0.7f) + 0.7f * std::sin(2 * kSeabedPi * x / 23) +
               0.6f * (floorNoise(std::round(x / 6) * 6, 41) - 0.5f);
    };
    const auto strength = [&](float x) { return std::clamp(roomAt(x) / 30, 0.0f, 1.0f); };
    constexpr float kStep = 6;
    constexpr int kLitRows = 8;
    // The light on the lip comes through the water: a pale sea-green, not
    // the dry sand's cream.
    for (float x = left; x < left + width; x += kStep) {
        const float x1 = std::min(x + kStep, left + width);
        const float ya = lipTop(x), yb = lipTop(x1);
        const float sa = strength(x), sb = strength(x1);
        if (!(sa + sb > 0)) continue;
        const float s = (sa + sb) / 2;
        // the sunlit top of the lip, brightest at its edge and fading down
        // into the floor's face over 8 points
        for (int k = 0; k < kLitRows; ++k) {
            const float f = 1 - static_cast<float>(k) / kLitRows;
            const gx::Vec2 quad[] = {gx::Vec2(x, ya - k), gx::Vec2(x1, yb - k), gx::Vec2(x1, yb - k - 1),
                                     gx::Vec2(x, ya - k - 1)};
            node->drawSolidPoly(quad, 4, gx::Color4F(0.86f, 0.98f, 0.95f, 0.85f * f * f * s));
        }
        // and under it the face turns from the light a little, the shade
        // rising and fading again over 16 points
        for (int k = 0; k < 16; ++k) {
            const float t = (static_cast<float>(k) + 0.5f) / 16;
            const float d = kLitRows - 1 + static_cast<float>(k);
            const gx::Vec2 quad[] = {gx::Vec2(x, ya - d), gx::Vec2(x1, yb - d), gx::Vec2(x1, yb - d - 1),
                                     gx::Vec2(x, ya - d - 1)};
            node->drawSolidPoly(quad, 4, gx::Color4F(0.3f, 0.34f, 0.36f, 0.18f * std::sin(kSeabedPi * t) * s));
        }
    }
    // stones and shells lying on the lip, every 45 to 155 points
    for (float x = left + 20; x < left + width - 20; x += 45 + 110 * floorNoise(x, 21)) {
        if (roomAt(x) < 30) continue;
        const float y = lipTop(x);
        const float kind = floorNoise(x, 22), size = floorNoise(x, 23);
        if (kind < 0.5f) {
            // a stone bedded a little in the sand
            const float r = 5 + 9 * size * size;
            drawStone(*node, gx::Vec2(x, y + r * 0.2f), r, 0.58f + 0.2f * floorNoise(x, 24), floorNoise(x, 25) * 2 - 1,
                      0);
        } else if (kind < 0.75f) {
            // two or three stones lying together
            drawStone(*node, gx::Vec2(x, y + 2), 6 + 4 * size, 0.62f, 0.6f, 0);
            drawStone(*node, gx::Vec2(x + 9 + 4 * size, y + 1), 3.5f + 3 * floorNoise(x, 24), 0.66f, -0.4f, 0);
            if (size > 0.5f) drawStone(*node, gx::Vec2(x - 10, y + 1), 3 + 2.5f * size, 0.66f, 0, 0);
        } else {
            drawShell(*node, gx::Vec2(x, y + 1.5f), 6 + 4 * size, (floorNoise(x, 24) - 0.5f) * 0.8f, 0);
        }
    }
    _groundNode->addChild(node);
}
