#pragma once

// The node that links a Box2D body to the character that owns it. A body's
// user data points at its part; the part reaches the actor (and its sprite)
// weakly, so a body that outlives its actor answers "no actor".

#include "engine/math/Vec2.h"
#include "game/app/Allocators.h"

#include <memory>

class Actor;
class b2Body;
namespace gx {
class Sprite;
}

class ActorBodyPart : public QMBase<gx::Node> {
public:
    enum PartId { kMainBody = 0, kUpperBody = 1, kLimb = 2, kHead = 3 };

    // A main-body part (id 0); null when the actor is missing.
    static std::shared_ptr<ActorBodyPart> create(const std::shared_ptr<Actor>& actor, b2Body* body,
                                                 const std::shared_ptr<gx::Sprite>& sprite);
    static std::shared_ptr<ActorBodyPart> createWithPartId(const std::shared_ptr<Actor>& actor, b2Body* body,
                                                           b2Body* secondBody,
                                                           const std::shared_ptr<gx::Sprite>& sprite, int partId);

    // Empty once the actor is gone.
    std::shared_ptr<Actor> getActor() const { return _actor.lock(); }

    int partId = kMainBody;
    // Cleared when the body is destroyed (see ActorPhysics::destroyBody).
    b2Body* body = nullptr;
    b2Body* secondBody = nullptr;
    // The actor's own sprite or one of its layers: held weakly, since the
    // actor holds its parts.
    std::weak_ptr<gx::Sprite> sprite;

private:
    std::weak_ptr<Actor> _actor;
};

// Units between node space and Box2D.
namespace units {
constexpr float kPointsPerMetre = 32.0f;
constexpr float kMetresPerPoint = 1.0f / 32.0f;
inline float toMetres(float points) {
    return points * kMetresPerPoint;
}
inline float toPoints(float metres) {
    return metres * kPointsPerMetre;
}
inline gx::Vec2 toMetres(const gx::Vec2& p) {
    return p * kMetresPerPoint;
}
inline gx::Vec2 toPoints(const gx::Vec2& p) {
    return p * kPointsPerMetre;
}
} // namespace units
