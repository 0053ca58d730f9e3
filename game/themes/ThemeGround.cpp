#include "game/themes/ThemeGround.h"

#include "game/levels/CatchLevel.h"
#include "game/levels/LevelInfo.h"

#include <algorithm>

namespace {

// Depth of the flat block and of the raised ones (points).
constexpr float kGroundDepth = 100.0f;
// A raised block reaches this far left of its spawn position and this far
// right (a four-hole pit spans 375 points).
constexpr float kRaisedLeft = 50.0f;
constexpr float kRaisedRight = 400.0f;

} // namespace

void layFlatThemeGround(CatchLevel& level) {
    const gx::Vec2 min = level.getLevelMin();
    const gx::Vec2 max = level.getLevelMax();
    const float left = std::min(min.x, max.x);
    const float right = std::max(min.x, max.x);
    if (right > left)
        level.addBoxGround(gx::Vec2((left + right) / 2, -kGroundDepth / 2),
                           gx::Vec2((right - left) / 2, kGroundDepth / 2), 1);
    if (!level._levelInfo) return;
    for (const auto& position : level._levelInfo->spawnPositions) {
        if (!position || !(position->position.y > 0)) continue;
        const float height = position->position.y + kGroundDepth;
        const float x0 = position->position.x - kRaisedLeft;
        const float x1 = position->position.x + kRaisedRight;
        level.addBoxGround(gx::Vec2((x0 + x1) / 2, position->position.y - height / 2),
                           gx::Vec2((x1 - x0) / 2, height / 2), 1);
    }
}
