#pragma once

// What the level objects build on: the plain objects (projectiles, cages,
// scenery, graphic items ...) and the bases DetailObject and ActorCarrier.
// LevelObjects.h adds the baits, spawn holes, traps, hazards and gear.

#include "engine/actions/ActionTween.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"
#include "game/world/objects/Bullet.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/BreakableSpawnObject.h"
#include "game/world/objects/GraphicItem.h"
#include "game/world/objects/LevelObject.h"
#include "game/world/objects/SceneryItem.h"
#include "game/world/objects/ThrownZombieWeapon.h"
#include "game/world/objects/ZombieBalloon.h"
#include "game/world/objects/ZombieBubble.h"
#include "game/world/objects/ZombieLighting.h"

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
