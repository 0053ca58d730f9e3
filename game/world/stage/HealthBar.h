#pragma once

// The dots of hit points over the player and every zombie: one dot per hit
// point (one per two from 13 up), in centred rows of three or four. Lost dots
// shrink away; only a refill shows them again.

#include "engine/scene/Sprite.h"

#include <memory>
#include <vector>

class HealthBar : public gx::Sprite {
public:
    static std::shared_ptr<HealthBar> create();
    bool init() override;

    // Builds the dots, once.
    void setMaxHitPoints(int maxHitPoints);
    void setHitPoints(int hitPoints);
    void refill();
    // Leaves its parent, once; later changes do nothing.
    void removeBar();

    int getMaxHitPoints() const { return _maxHitPoints; }
    int getHitPoints() const { return _hitPoints; }
    bool isTwoPerDot() const { return _twoPerDot; }
    const std::vector<std::shared_ptr<gx::Sprite>>& getDots() const { return _dots; }

protected:
    HealthBar() = default;

private:
    bool _built = false;
    bool _twoPerDot = false;
    int _maxHitPoints = 0;
    int _hitPoints = 0;
    std::vector<std::shared_ptr<gx::Sprite>> _dots;
    bool _removed = false;
};
