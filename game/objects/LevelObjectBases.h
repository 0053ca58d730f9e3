#pragma once

// What the level objects build on: the plain objects (projectiles, cages,
// scenery, graphic items ...) and the bases DetailObject and ActorCarrier.
// LevelObjects.h adds the baits, spawn holes, traps, hazards and gear.

#include "engine/actions/ActionTween.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/app/Allocators.h"
#include "game/objects/Bullet.h"
#include "game/objects/CageShip.h"
#include "game/objects/BreakableSpawnObject.h"
#include "game/objects/GraphicItem.h"
#include "game/objects/LevelObject.h"
#include "game/objects/SceneryItem.h"
#include "game/objects/ThrownZombieWeapon.h"
#include "game/objects/ZombieBalloon.h"
#include "game/objects/ZombieBubble.h"
#include "game/objects/ZombieLighting.h"

#include <box2d/box2d.h>

#include <functional>
#include <memory>
#include <vector>

class Actor;
class ChallengeIndicator;
class Level;
class PickableItemsInfo;
class RopeDrawData;
struct ZombieInfoForGameplay;
class b2Body;
class b2Fixture;
class b2World;
namespace gx {
class Sprite;
}

class DetailObject : public QMBase<gx::Node> {};
// An object that carries ragdolls (a net bar, a cage hook): the body a
// carried torso is roped to and the body whose velocity it takes.
class ActorCarrier {
public:
    virtual b2Body* carrierAttachmentBody() const = 0;
    virtual b2Body* carrierMainBody() const = 0;

protected:
    ~ActorCarrier() = default;
};
