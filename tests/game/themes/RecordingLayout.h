#pragma once

// A theme level that records the calls its layout makes, in order, so a
// layout can be checked call by call. Shared by the beach and snow layout
// tests, whose themes build from the same five calls.

#include "engine/math/Vec2.h"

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

} // namespace gx::test
