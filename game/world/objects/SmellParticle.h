#pragma once

// A puff of smell rising from a bait or an edible item: it grows in, drifts
// upwards, slides along the ground and obstacles, is stirred by characters
// walking through it and fades after a short life or when it strays 300
// points from its source. It moves through the level with ray casts and a
// small area query; it has no body of its own.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class b2World;

class SmellParticle : public QMBase<gx::Sprite> {
public:
    // `ignored` is accepted for the callers' sake and unused. A bait's puff
    // looks different from an edible item's. `strength` 0..1 sizes it and
    // its life (0.4 to 0.7 s). Empty when the frame is missing.
    static std::shared_ptr<SmellParticle> create(b2World* world, const gx::Vec2& position, const gx::Vec2& baseVelocity,
                                                 const gx::Vec2& ignored, int owner, bool fromBait, float strength);
    bool initWithWorld(b2World* world, const gx::Vec2& position, const gx::Vec2& baseVelocity, int owner, bool fromBait,
                       float strength);
    void update(float dt) override;
    // The source moved: only the puffs of that source follow.
    void updateSourcePosition(const gx::Vec2& position, int sourceId);

    int getOwner() const { return _sourceId; }
    bool isFading() const { return _fading; }
    const gx::Vec2& getVelocity() const { return _velocity; }
    void setVelocity(const gx::Vec2& velocity) { _velocity = velocity; }
    float getLifetime() const { return _lifetime; }

    // Where the source is; a puff farther than 300 points from it fades.
    gx::Vec2 _sourcePosition;

private:
    void fadeStep();

    b2World* _world = nullptr;
    float _lifetime = 0;
    gx::Vec2 _velocity;
    float _drift = 0;
    float _gravity = -0.02f;
    float _targetScale = 1;
    float _size = 0;
    float _visibility = 0;
    float _fadeStep = 0.02f;
    float _bounceFactor = 0.1f;
    float _damping = 0.99f;
    float _liftTime = 0;
    int _sourceId = 0;
    bool _growing = true;
    bool _fading = false;
};
