#pragma once

// The node that links a Box2D body to the character that owns it. A body's
// user data points at its part; the part reaches the actor (and its sprite)
// weakly, so a body that outlives its actor answers "no actor".

#include "engine/math/Vec2.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class Actor;
class b2Body;
namespace gx {
class Sprite;
}

class ActorBodyPart : public QMBase<gx::Node> {
public:
    // Which placement rule the per-frame update applies: 0 an actor's main
    // body (or a ragdoll's single one), 1 a humanoid's upper body, 2 a
    // ragdoll limb, 3 a ragdoll head (the last three placed relative to the
    // linked body).
    enum PartId { kMainBody = 0, kUpperBody = 1, kLimb = 2, kHead = 3 };

    // A part with id 0 and no linked body; null when the actor is missing or
    // the node cannot be made.
    static std::shared_ptr<ActorBodyPart> create(const std::shared_ptr<Actor>& actor, b2Body* body,
                                                 const std::shared_ptr<gx::Sprite>& sprite);
    static std::shared_ptr<ActorBodyPart> createWithPartId(const std::shared_ptr<Actor>& actor, b2Body* body,
                                                           b2Body* linkedBody,
                                                           const std::shared_ptr<gx::Sprite>& sprite, int partId);
    bool initWithActor(const std::shared_ptr<Actor>& actor, b2Body* body, const std::shared_ptr<gx::Sprite>& sprite);
    bool initWithPartId(const std::shared_ptr<Actor>& actor, b2Body* body, b2Body* linkedBody,
                        const std::shared_ptr<gx::Sprite>& sprite, int partId);

    // Empty once the actor (the sprite) is gone.
    std::shared_ptr<Actor> getActor() const { return _actor.lock(); }
    std::shared_ptr<gx::Sprite> getSprite() const { return _sprite.lock(); }

    // The physics callbacks' questions about the actor behind a fixture.
    // Both set and on one side (the player's, or the zombies').
    static bool areOnSameSide(const std::shared_ptr<Actor>& a, const std::shared_ptr<Actor>& b);
    // The caller passes a set actor; an empty one answers false.
    static bool isPlayerSide(const std::shared_ptr<Actor>& a);
    static bool isActorDead(const std::shared_ptr<Actor>& a);

    int _partId = kMainBody;
    // Cleared when the body is destroyed (see ActorPhysics::destroyBody).
    b2Body* _body = nullptr;
    // The body this one is placed relative to; null for the main body.
    b2Body* _linkedBody = nullptr;
    // The actor's own sprite or one of its layers: held weakly, since the
    // actor holds its parts.
    std::weak_ptr<gx::Sprite> _sprite;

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
