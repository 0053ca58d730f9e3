#pragma once

// The big air bubble a zombie throws at the player: a weightless round item
// drifting toward its target, wobbling, that pops when it rises near the
// level's pull-limit height or when the contact rules pop it.

#include "engine/math/Vec2.h"
#include "game/world/objects/GraphicItem.h"

#include <memory>

class ZombieBubble : public GraphicItem {
public:
    // A bubble at `position` moving at 3 m/s toward `target` (points). Empty
    // (with a log line) without a world, inside its step or at a place that
    // is not finite.
    static std::shared_ptr<ZombieBubble> create(b2World* world, const gx::Vec2& position, const gx::Vec2& target);
    ZombieBubble();
    bool initWithWorld(b2World* world, const gx::Vec2& position, const gx::Vec2& target);
    // Never expires by age or contact.
    void expire() override {}
    void update(float dt) override;
    // Once: the pop sound and effect, hidden, and asks for removal. Changes
    // no body, so the contact rules may call it inside a step.
    void pop();

    bool _popped = false;
    // The level's pull-limit height (points), read at creation; it pops 50
    // below it.
    float _popHeight = 100000;
    // The picture container (wobbling) and the bubble in it.
    std::shared_ptr<gx::Sprite> _container;

    static constexpr float kSpeed = 3.0f;
    static constexpr float kRadius = 1.1875f;
};
