#pragma once

// The drawer of one harpoon-rope link: a sprite of stretched 1x1 rope pieces
// that the projectile lays out along the link each frame. A link body's user
// data is its drawer.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/app/Allocators.h"

#include <memory>
#include <vector>

class b2Body;
class b2Joint;

class RopeDrawData : public QMBase<gx::Sprite> {
public:
    // Null when the frame "empty.png" is missing.
    static std::shared_ptr<RopeDrawData> create(const gx::Vec2& startPoint, int pieceCount, float length);
    bool initWithPieces(const gx::Vec2& startPoint, int pieceCount, float length);

    gx::Vec2 startPoint;
    float segmentLength = 0;
    std::vector<std::shared_ptr<gx::Sprite>> pieces;
    // Cleared when the world destroys them.
    b2Body* segmentBody = nullptr;
    b2Joint* linkJoint = nullptr;
    // Rope joints of actors tied to this link.
    int attachedRopes = 0;
    void ropeDetached() {
        if (attachedRopes > 0) --attachedRopes;
    }
};
