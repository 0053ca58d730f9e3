#pragma once

// The surfboard or skis a zombie rides. While ridden its body is ground for
// the characters on it and stops shots, and each hit is reported to the
// rider by a named event; let go, it tumbles, meets only the ground and is
// removed 80 frames later. It never expires of age.

#include "game/world/objects/LevelObjectBases.h"

#include <memory>

class b2World;
namespace gx {
class Sprite;
}

class Surfboard : public GraphicItem {
public:
    // Frames a thrown-away board tumbles before it asks to be removed.
    static constexpr float kTumbleFrames = 80;

    // A board showing a copy of `image` at the position (points). Hits
    // dispatch "HIT_SURFBOARD<eventId>" carrying `eventValue`. Empty when the
    // board cannot be made (no world, a world inside its step, no picture).
    static std::shared_ptr<Surfboard> create(b2World* world, const std::shared_ptr<gx::Sprite>& image,
                                             const gx::Vec2& position, int eventId, int eventValue, float angle);
    bool initWithWorld(b2World* world, const std::shared_ptr<gx::Sprite>& image, const gx::Vec2& position, float angle);

    void update(float dt) override;
    void expire() override {}

    // A shot hit the board. The contact listener calls it inside the world's
    // step; the event goes out once the step is over.
    void hit();
    // The rider lets go: the board falls on the ground only and tumbles.
    void throwAway();
    // The rider is gone: the board leaves with the item removal.
    void removeNow() { _readyForRemoval = true; }

    bool _isTumbling = false;
    float _tumbleTimer = 0;
    int _eventId = 0;
    int _eventValue = 0;
    // 1 after a hit, fading by 0.1 a frame.
    float _hitIntensity = 0;
};
