#pragma once

// The marker of a capturing net's arm: the user data of the arm body whose
// sensor circle meets actors. It is a child of its net and reaches the net
// through a weak reference, so that the pair does not keep itself alive;
// while it is the net's child it reaches the net as its parent as well.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class CapturingNet;

class CapturingNetSensor : public QMBase<gx::Sprite> {
public:
    // A sensor node on "empty.png" anchored at (0, 0) for the net, with the
    // sensor circle's centre in the arm body's frame (metres). Null when the
    // frame is missing.
    static std::shared_ptr<CapturingNetSensor> create(const std::shared_ptr<CapturingNet>& net,
                                                      const gx::Vec2& centreMetres);

    // The net the sensor belongs to; null once the net is gone. A fired net
    // lives on in the level's layer after the firing code has let go of its
    // pointer, which leaves the weak reference empty: the sensor then holds
    // its parent, the net, afresh.
    std::shared_ptr<CapturingNet> net();

    // The centre of the arm's sensor circle in the arm body (metres).
    gx::Vec2 _localCentre;
    // Weak: the sensor is the net's own child, a strong reference would keep
    // the pair alive for ever.
    std::weak_ptr<CapturingNet> _net;
};
