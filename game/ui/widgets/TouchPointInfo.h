#pragma once

// The record of one finger for as long as it touches: where it began, where it
// is, a short history of recent positions (from which a list computes the
// swipe speed on release) and what it pressed. A node only to share the game's
// creation scheme; it never joins the scene graph.

#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <vector>

namespace gx {
class Touch;
}
class ButtonData;

class TouchPointInfo : public QMBase<gx::Node> {
public:
    // The history never holds more than this many entries after a record.
    static constexpr std::size_t kHistoryLimit = 14;

    // Positions in GL coordinates (origin bottom left). Null when the node
    // cannot initialise.
    static std::shared_ptr<TouchPointInfo> create(const gx::Vec2& startPoint);

    // Appends currentPosition to the history (dropping the oldest beyond the
    // limit) and stamps the time. Call it before storing a new position.
    void recordCurrentPosition();
    // count <= 1: currentPosition itself. Otherwise the displacement from the
    // entry count - 1 places back (or as far back as the history reaches,
    // measured from its second entry when shorter) to currentPosition.
    gx::Vec2 getRecentMovement(int count) const;

    // Recent positions, oldest first.
    std::vector<gx::Vec2> history;
    std::shared_ptr<ButtonData> pressedButton;
    int touchState = 0;
    gx::Vec2 startPosition;
    double lastRecordTime = 0;
    bool handled = false;
    int touchId = -1;
    gx::Vec2 currentPosition;
    gx::Touch* touch = nullptr;

protected:
    TouchPointInfo() = default;
};
