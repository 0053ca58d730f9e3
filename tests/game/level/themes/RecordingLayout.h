#pragma once

// A theme level that records the calls its layout makes, in order, so a
// layout can be checked call by call, and the check of one line of a level
// list on the built level. Shared by the beach and snow layout tests, whose
// themes build from the same five calls.

#include "engine/math/Vec2.h"
#include "game/level/play/CatchLevel.h"
#include "game/world/objects/LevelObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace gx::test {

struct LayoutCall {
    char op;
    int id;
    Vec2 position;
    float extra;
    bool operator==(const LayoutCall& o) const {
        return op == o.op && id == o.id && position == o.position && extra == o.extra;
    }
};

template <class Theme>
class RecordingLayout : public Theme {
public:
    using Call = LayoutCall;
    std::vector<Call> calls;
    void addGroundFill(const Vec2& position, float width) override {
        calls.push_back({'F', 0, position, width});
        Theme::addGroundFill(position, width);
    }
    void addGroundBlockWithId(int id, const Vec2& position, bool mirrored) override {
        calls.push_back({'B', id, position, mirrored ? 1.0f : 0.0f});
        Theme::addGroundBlockWithId(id, position, mirrored);
    }
    void addCliff(const Vec2& position, bool facing) override {
        calls.push_back({'C', facing ? 1 : 0, position, 0});
        Theme::addCliff(position, facing);
    }
    void addObstacleWithSize(int sizeClass, const Vec2& position, float spread) override {
        calls.push_back({'O', sizeClass, position, spread});
        Theme::addObstacleWithSize(sizeClass, position, spread);
    }
    void addGameElementWithId(int id, const Vec2& position, bool mirrored) override {
        calls.push_back({'E', id, position, mirrored ? 1.0f : 0.0f});
        Theme::addGameElementWithId(id, position, mirrored);
    }

    // Keeps an obstacle's call only, not the element it placed (its next
    // call).
    void dropObstacleElements() {
        std::vector<Call> kept;
        bool skipNext = false;
        for (const auto& call : calls) {
            if (skipNext && call.op == 'E') {
                skipNext = false;
                continue;
            }
            skipNext = call.op == 'O';
            kept.push_back(call);
        }
        calls = kept;
    }
    std::vector<Call> only(char op) const {
        std::vector<Call> found;
        for (const auto& call : calls)
            if (call.op == op) found.push_back(call);
        return found;
    }

protected:
    RecordingLayout() = default;
};

// One line of a level list: its fills and their heights, its blocks, the
// ground's extent, its cliff gaps, obstacles, hazard areas, elements and
// decoration areas (widths).
struct LayoutLine {
    int level;
    int fills;
    std::vector<float> heights;
    std::vector<int> blocks;
    float left;
    float right;
    // Cliff gaps: x of the left edge and height.
    std::vector<std::pair<float, float>> gaps;
    std::vector<int> obstacles;
    std::vector<std::array<float, 3>> hazards;
    struct Element {
        int id;
        float x;
        float y;
        bool mirrored;
    };
    std::vector<Element> elements;
    std::vector<float> decorations = {};
};

// Where the end of one ground piece and the start of the next differ other
// than by a cliff gap: the piece before (its kind, start and height), the x at
// which the next begins and how far the first reaches into it (negative: how
// far it stops short).
struct LayoutJoin {
    char before;
    float beforeStart;
    float height;
    float at;
    float overlap;
};

// Checks a built level against its line: the counts, the ground one chain
// from left to right (each piece where and as high as the one before ends,
// broken only by the cliff gaps, each framed by its cliff pair 300 apart,
// and by the `hole` (right end of the ground before it, left end after it)
// when given), the hazard and decoration areas as listed and the elements
// (in the list's order, or by x when `elementsInOrder` is false). Pieces
// that overlap or stop short of the next are collected in `joins` when it is
// given, and fail the check when it is not.
template <class Level>
void expectLayoutLine(const Level& level, const LayoutLine& line,
                      const std::map<int, std::pair<float, float>>& blockSizes,
                      const std::pair<float, float>* hole = nullptr, bool elementsInOrder = true,
                      std::vector<LayoutJoin>* joins = nullptr) {
    const auto fills = level.only('F');
    const auto blocks = level.only('B');
    const auto cliffs = level.only('C');
    EXPECT_EQ(fills.size(), static_cast<size_t>(line.fills));
    std::set<float> heights;
    for (const auto& fill : fills) heights.insert(fill.position.y);
    EXPECT_EQ(std::vector<float>(heights.begin(), heights.end()), line.heights);
    std::vector<int> ids;
    for (const auto& block : blocks) ids.push_back(block.id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, line.blocks);
    std::vector<int> classes;
    for (const auto& obstacle : level.only('O')) classes.push_back(obstacle.id);
    std::sort(classes.begin(), classes.end());
    EXPECT_EQ(classes, line.obstacles);

    struct Piece {
        float x0, y0, x1, y1;
        char op;
    };
    std::vector<Piece> pieces;
    for (const auto& fill : fills)
        pieces.push_back({fill.position.x, fill.position.y, fill.position.x + fill.extra, fill.position.y, 'F'});
    for (const auto& block : blocks) {
        const auto size = blockSizes.at(block.id);
        const float low = block.position.y;
        const float high = low + size.second;
        pieces.push_back({block.position.x, block.extra != 0 ? high : low, block.position.x + size.first,
                          block.extra != 0 ? low : high, 'B'});
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.x0 < b.x0; });
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.front().x0, line.left);
    EXPECT_EQ(pieces.back().x1, line.right);
    std::vector<std::pair<float, float>> gaps;
    for (size_t i = 1; i < pieces.size(); ++i) {
        const Piece& a = pieces[i - 1];
        const Piece& b = pieces[i];
        if (hole && b.x0 == hole->first) {
            EXPECT_EQ(a.x1, hole->second) << "the gap without cliffs";
            continue;
        }
        EXPECT_EQ(a.y1, b.y0) << "a step at x " << b.x0;
        if (b.x0 == a.x1) continue;
        if (b.x0 == a.x1 + 300) {
            gaps.emplace_back(a.x1, a.y1);
            continue;
        }
        if (joins)
            joins->push_back({a.op, a.x0, a.y1, b.x0, a.x1 - b.x0});
        else
            ADD_FAILURE() << "a hole or an overlap at x " << a.x1;
    }
    EXPECT_EQ(gaps, line.gaps);
    // Each gap framed by its cliff pair, facing 1 then 0, 300 apart.
    ASSERT_EQ(cliffs.size(), 2 * line.gaps.size());
    for (size_t i = 0; i < line.gaps.size(); ++i) {
        EXPECT_EQ(cliffs[2 * i].id, 1);
        EXPECT_EQ(cliffs[2 * i].position, Vec2(line.gaps[i].first, line.gaps[i].second));
        EXPECT_EQ(cliffs[2 * i + 1].id, 0);
        EXPECT_EQ(cliffs[2 * i + 1].position, Vec2(line.gaps[i].first + 300, line.gaps[i].second));
    }

    // The hazard areas as listed (the hazard step shuffles them).
    std::vector<std::array<float, 3>> hazards;
    for (const auto& area : level._hazardAreas)
        if (area && area->_kind == CatchLevel::kGroundHazardArea)
            hazards.push_back({area->_position.x, area->_position.y, area->_width});
    auto listed = line.hazards;
    std::sort(hazards.begin(), hazards.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(hazards, listed);

    auto elements = level.only('E');
    auto listedElements = line.elements;
    if (!elementsInOrder) {
        std::sort(elements.begin(), elements.end(),
                  [](const LayoutCall& a, const LayoutCall& b) { return a.position.x < b.position.x; });
        std::sort(listedElements.begin(), listedElements.end(),
                  [](const LayoutLine::Element& a, const LayoutLine::Element& b) { return a.x < b.x; });
    }
    ASSERT_EQ(elements.size(), listedElements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i].id, listedElements[i].id);
        EXPECT_EQ(elements[i].position, Vec2(listedElements[i].x, listedElements[i].y));
        EXPECT_EQ(elements[i].extra != 0, listedElements[i].mirrored);
    }

    std::vector<float> decorations;
    for (const auto& area : level._decorationAreas) decorations.push_back(area->_width);
    for (const auto& area : level._breakableDecorationAreas) decorations.push_back(area->_width);
    auto listedDecorations = line.decorations;
    std::sort(decorations.begin(), decorations.end());
    std::sort(listedDecorations.begin(), listedDecorations.end());
    EXPECT_EQ(decorations, listedDecorations);
}

} // namespace gx::test
