#pragma once

// Boss 17's sound wave: a projectile that flies level at a constant speed,
// ignores gravity, jitters a little, knocks the player out once on contact
// and goes after a fixed lifetime. The level makes it when the boss throws
// (weapon kind 10) and removes it once it asks for removal.

#include "engine/math/Vec2.h"
#include "game/world/objects/LevelObjects.h"

#include <memory>

class b2World;

class ZombieSoundWave : public GraphicItem {
public:
    // A wave at the start point (level layer, points) flying toward larger
    // x when `rightwards`. Null when it cannot be made (no world, inside a
    // world step, no picture).
    static std::shared_ptr<ZombieSoundWave> create(b2World* world, const gx::Vec2& start, bool rightwards);

    bool initWave(b2World* world, const gx::Vec2& start, bool rightwards);
    void update(float dt) override;
    // Neither the item's frame count nor a contact removes a wave: only its
    // own lifetime does.
    void expire() override {}
    // The player was touched: the wave passes through everything from now
    // on (filters only: safe inside a world step).
    void startPassThrough();

    float _passThroughTime = 0.2f;
    float _lifeTime = 5.0f;
    float _speed = 15.0f;
    float _wobbleDistance = 1.5f;
    float _wobbleStepTime = 0.05f;
    float _passThroughLeft = 0;
    float _age = 0;

    // Category of the wave's fixtures; it meets categories 1 and 2 only.
    static constexpr uint16_t kCategory = 0x2000;
    static constexpr uint16_t kMask = 0x0003;

private:
    void setMask(uint16_t mask);
};
