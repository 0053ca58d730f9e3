#pragma once

// The weapon a zombie or a boss throws at the player: a physics item that
// looks like the weapon it held, spins through the air and hurts what it
// hits (the contact rules). Kinds 1 (the bomb) and 5 are lit explosives: a
// burning cord with sparks, deaf to hits and to the item's lifetime, they
// explode when their time is up (the body pass turns a removed item that
// explodes on removal into the level's explosion). The bomb also trails
// smoke and shows its seconds left.

#include "engine/math/Vec2.h"
#include "game/world/objects/GraphicItem.h"

#include <memory>

namespace gx {
class Label;
class Sprite;
} // namespace gx

class ThrownZombieWeapon : public GraphicItem {
public:
    // The explosive kinds.
    static constexpr int kBomb = 1;
    static constexpr int kLongFuse = 5;

    // A weapon of `kind` (0, 1, 2, 4 or 5) flying from `position` (points)
    // at `angle` (radians) with the velocity (m/s) and spin (rad/s), showing
    // the texture of `weapon`. Empty (with a log line) without a world,
    // inside its step, without a picture or with a value that is not finite.
    static std::shared_ptr<ThrownZombieWeapon> create(b2World* world, int kind,
                                                      const std::shared_ptr<gx::Sprite>& weapon,
                                                      const gx::Vec2& position, float angle, float velocityX,
                                                      float velocityY, float angularVelocity);
    ThrownZombieWeapon();
    ~ThrownZombieWeapon() override;

    bool initWithKind(b2World* world, int kind, const std::shared_ptr<gx::Sprite>& weapon, const gx::Vec2& position,
                      float angle, float velocityX, float velocityY, float angularVelocity);
    // Explosives ignore it; the others leave as any item.
    void expire() override;
    void update(float dt) override;

    // The player was hit by it (the contact rules hit once).
    bool hasHit = false;
    // Asks for removal and takes the cord away (a kind-5 weapon touching
    // the player goes off at once).
    void removeGraphics();

    bool isExplosive() const { return _kind == kBomb || _kind == kLongFuse; }
    // The countdown's text now ("" before the first update and for kind 5).
    // test-only: the label's text, read by tests
    std::string countdownText() const;

    std::shared_ptr<gx::Sprite> _cordSprite;
    std::shared_ptr<gx::Sprite> _sparkSprite;
    float _cordBaseY = 0;
    // Where the last smoke puff started; (0, 0) before the first.
    gx::Vec2 _lastSmokePosition;
    std::shared_ptr<gx::Label> _countdownLabel;
    // Frame units until the next puff.
    float _smokeTimer = 0;
    int _kind = 0;
    // Kind 1: frames until it explodes (120, or 60 or 80 as thrown); kind 5:
    // seconds.
    float _fuse = 120;

    // The bomb's cord burns down this many points over its fuse.
    static constexpr float kCordBurn = 11.0f;
};
