#pragma once

// A hiding place for zombies (a sand or snow castle, a snowman, a crate of
// the city or the lagoon) on a static body. A zombie icon swings above it and
// it wobbles while zombies hide in it. When the player or a bait comes near
// (the catch level's tick) or a projectile hits it (the contact rules), a
// break is requested; the gameplay body pass then breaks it: the broken
// picture shows, debris flies, the body goes and the hidden zombies step out.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <vector>

class b2Body;
class b2World;
struct b2Vec2;
struct ZombieInfoForGameplay;

class BreakableSpawnObject : public QMBase<gx::Sprite> {
public:
    // Why a break was asked for.
    enum BreakCause { kPlayerNear = 1, kBaitNear = 2, kShot = 3 };

    // A hiding place of `type` (5707..5712; any other number shows the sand
    // castle without a body fixture) standing at `position`, mirrored when
    // flipped, turned by `rotation` degrees. Empty (with a log line) when the
    // sprite cannot be made, or there is no world or it is stepping.
    static std::shared_ptr<BreakableSpawnObject> create(b2World* world, int type, const gx::Vec2& position,
                                                        bool flipped, float rotation);
    // How near the player must come for the level to consider a break: 450
    // for the snow places, 400 for the crates, 300 otherwise.
    // test-only: a place reads its own copy of the value
    static float triggerDistanceForType(int type);

    BreakableSpawnObject();
    ~BreakableSpawnObject() override;

    // Builds nothing: the building is `initWithType`'s.
    bool init() override;
    bool initWithType(b2World* world, int type, const gx::Vec2& position, bool flipped, float rotation);

    // Hides a zombie; the first one starts the wobble.
    void addHiddenZombie(const std::shared_ptr<ZombieInfoForGameplay>& zombie);
    // One wobble of the whole picture that starts the next at its end, until
    // the break.
    void skewTween();
    // Asks the body pass to break the place (the cause is kept). A broken
    // place ignores it.
    void requestBreak(int cause);
    // The broken picture shows, the wobble stops, the body goes and the icon
    // shrinks away. Once only; outside a world step.
    void breakApart();

    // Building steps: a polygon of `count` vertices (metres) with its origin
    // `offset` points from the body, mirrored and turned as the place; and
    // the body at `position` (points).
    void addPolygonFixture(const b2Vec2* vertices, int count, const gx::Vec2& offset, bool flipped, float rotation);
    void createBody(const gx::Vec2& position, bool isStatic);

    std::shared_ptr<gx::Sprite> _wholeSprite;
    std::shared_ptr<gx::Sprite> _brokenSprite;
    // On the front graphics' indicator layer; carries the icon.
    std::shared_ptr<gx::Sprite> _indicator;
    std::shared_ptr<gx::Sprite> _icon;
    bool _isBroken = false;
    bool _breakRequested = false;
    int _type = 0;
    int _breakCause = 0;
    // Points; the player nearer than this (or horizontally nearer than the
    // second) may break it.
    float _playerTriggerDistance = 300;
    float _playerTriggerDx = 250;
    // Static; null after the break.
    b2Body* _body = nullptr;
    b2World* _world = nullptr;
    // In the order hidden.
    std::vector<std::shared_ptr<ZombieInfoForGameplay>> _hiddenZombies;

    static constexpr int kWobbleTag = 0x5EE;
};
