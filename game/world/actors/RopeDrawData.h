#pragma once

// The drawer of one harpoon-rope link: a sprite of stretched 1x1 rope pieces
// that the projectile lays out along the link each frame. A link body's user
// data is its drawer.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <vector>

class b2Body;
class b2Joint;

class RopeDrawData : public QMBase<gx::Sprite>, public ActorPhysics::PhysicsHolder {
public:
    ~RopeDrawData() override { ActorPhysics::removeHolder(this); }
    // Null when the frame "empty.png" is missing.
    static std::shared_ptr<RopeDrawData> create(const gx::Vec2& startPoint, int pieceCount, float length);
    bool initWithPieces(const gx::Vec2& startPoint, int pieceCount, float length);

    gx::Vec2 startPoint;
    float segmentLength = 0;
    std::vector<std::shared_ptr<gx::Sprite>> pieces;
    // Cleared when the world destroys them.
    b2Body* segmentBody = nullptr;
    b2Joint* linkJoint = nullptr;
    // The rope that reels the link in toward its holder (made by the frame
    // loop when the link's turn comes).
    b2Joint* reelJoint = nullptr;
    // Rope joints of actors tied to this link.
    int attachedRopes = 0;
    // Pointers to a body or joint the world destroys are cleared.
    void jointDestroyed(b2Joint* joint) override {
        if (joint == linkJoint) linkJoint = nullptr;
        if (joint == reelJoint) reelJoint = nullptr;
    }
    void bodyDestroyed(b2Body* body) override {
        if (body == segmentBody) segmentBody = nullptr;
    }
    void ropeDetached() {
        if (attachedRopes > 0) --attachedRopes;
    }
};
