/*
 * Starts a finger's record with its first position as the sole history entry, then appends
 * positions and measures displacement back through them.
 */
#include "game/ui/widgets/TouchPointInfo.h"

#include "game/core/shell/Clock.h"
#include "game/ui/widgets/ButtonData.h"

std::shared_ptr<TouchPointInfo> TouchPointInfo::create(const gx::Vec2& startPoint) {
    auto info = qm_node_allocator<TouchPointInfo>::create();
    if (!info) return nullptr;
    info->startPosition = startPoint;
    info->currentPosition = startPoint;
    info->history.assign(1, startPoint);
    info->lastRecordTime = getCurrentTime();
    return info;
}

void TouchPointInfo::recordCurrentPosition() {
    history.push_back(currentPosition);
    if (history.size() > kHistoryLimit) history.erase(history.begin());
    lastRecordTime = getCurrentTime();
}

gx::Vec2 TouchPointInfo::getRecentMovement(int count) const {
    if (count <= 1) return currentPosition;
    const int n = static_cast<int>(history.size());
    if (n <= 1) return gx::Vec2::ZERO;
    // With five entries and a count of 3, k is 2 and the base is history[3]; with four entries and
    // a count of 6, k is 3 and the base is history[1].
    const int k = n >= count - 1 ? count - 1 : n - 1;
    return currentPosition - history[n - k];
}
