#pragma once

// The flash where a shot hits: a sprite of a numbered kind (0, 1 and 4 the
// harpoon hit, 1 tinted yellow; the others the player hit) that can follow
// an actor at the offset fixed when it starts following. Not following, it
// moves by its drift each frame (none unless its creator sets one).

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class Actor;

class HitAnimation : public QMBase<gx::Sprite> {
public:
    // A flash of the kind with its update running. Empty when the frame is
    // missing.
    static std::shared_ptr<HitAnimation> create(int kind);
    // A flash without a kind: "empty.png", anchored at (0, 0).
    bool init() override;
    void update(float dt) override;

    // Follows `actor`, keeping `worldPosition` where it lies relative to it
    // now.
    void followActor(const std::shared_ptr<Actor>& actor, const gx::Vec2& worldPosition);
    void setFollowOffset(const gx::Vec2& worldPosition);
    // Stays where it is when it followed that actor.
    void stopFollowingActor(const std::shared_ptr<Actor>& actor);
    bool isFollowing(const std::shared_ptr<Actor>& actor) const;

    int getKind() const { return _kind; }

    // Per-frame movement while not following.
    gx::Vec2 _drift;

private:
    int _kind = 0;
    std::weak_ptr<Actor> _followed;
    gx::Vec2 _followOffset;
};
