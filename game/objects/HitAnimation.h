#pragma once

// The flash where a shot hits: a sprite of a numbered kind (0, 1 and 4 the
// harpoon hit, 1 tinted yellow; the others the player hit) that can follow
// an actor at the offset fixed when it starts following.

#include "engine/scene/Sprite.h"
#include "game/app/Allocators.h"

#include <memory>

class Actor;

class HitAnimation : public QMBase<gx::Sprite> {
public:
    // Empty when the frame is missing.
    static std::shared_ptr<HitAnimation> create(int kind);
    void update(float dt) override;

    // Follows `actor`, keeping `worldPosition` where it lies relative to it
    // now.
    void followActor(const std::shared_ptr<Actor>& actor, const gx::Vec2& worldPosition);
    void setFollowOffset(const gx::Vec2& worldPosition);
    // Stays where it is when it followed that actor.
    void stopFollowingActor(const std::shared_ptr<Actor>& actor);
    bool isFollowing(const std::shared_ptr<Actor>& actor) const;

    int getKind() const { return _kind; }

private:
    int _kind = 0;
    std::weak_ptr<Actor> _followedActor;
    gx::Vec2 _offset;
};
