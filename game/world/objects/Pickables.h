#pragma once

// What a level leaves for the player to collect: coins and machine parts
// (small bouncing bodies under an upright, floating picture) and the remains
// of spent shots (a net, tranquilizer and freezer darts, tesla ammunition).
// Each carries the PickableItemsInfo that says what it gives.

#include "engine/math/Vec2.h"
#include "game/world/objects/LevelObjects.h"

#include <box2d/box2d.h>

#include <memory>

class PickableItemsInfo;

// A coin or a machine part: a body that meets level ground only and never
// turns, under an upright picture floating on a holder. In the city it
// vanishes once it falls well below where it was dropped.
class DroppedPickable : public GraphicItem {
public:
    void update(float dt) override;

    gx::Vec2 _dropPosition;
    bool _staysNearDropHeight = false;

protected:
    // Makes the body and, when the item has an image, the holder of its
    // picture 25 points above it, up to `holderSpread` higher at random
    // (`holder` stays empty without an image). False when there is no
    // description or the body cannot be made.
    bool initDropped(b2World* world, const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position,
                     bool staysNearDropHeight, float vx, float vy, float holderSpread,
                     std::shared_ptr<gx::Sprite>& holder);
};

class PickableCoin : public DroppedPickable {
public:
    // Null when the item's body cannot be made (no world, inside a step, a
    // value that is not finite) or without a description.
    static std::shared_ptr<PickableCoin> create(b2World* world, const std::shared_ptr<PickableItemsInfo>& info,
                                                const gx::Vec2& position, bool staysNearDropHeight, float vx, float vy);
    bool initWithWorld(b2World* world, const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position,
                       bool staysNearDropHeight, float vx, float vy);
    void pickUp() override;
};

class PickableMachinePart : public DroppedPickable {
public:
    static std::shared_ptr<PickableMachinePart> create(b2World* world, const std::shared_ptr<PickableItemsInfo>& info,
                                                       const gx::Vec2& position, bool staysNearDropHeight, float vx,
                                                       float vy);
    bool initWithWorld(b2World* world, const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position,
                       bool staysNearDropHeight, float vx, float vy);
    void pickUp() override;
    // The icon of a part type (0..8), empty outside it; its scale.
    static std::string iconForType(int type);
    static float iconScaleForType(int type);
};

class PickableNet : public GraphicItem {
public:
    static std::shared_ptr<PickableNet> create(b2World* world, const std::shared_ptr<PickableItemsInfo>& info,
                                               const gx::Vec2& position, bool levelHasWater, float vx, float vy,
                                               float waterLevel);
    bool initWithWorld(b2World* world, const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position,
                       bool levelHasWater, float vx, float vy, float waterLevel);
};

// A tranquilizer (weapon 5) or freezer (weapon 8) dart left behind; a stuck
// one is welded where it hit and its body switched off.
class PickableTranquilizerArrow : public GraphicItem {
public:
    static std::shared_ptr<PickableTranquilizerArrow>
    create(b2World* world, const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position, bool stuck,
           b2Body* stickTo, bool levelHasWater, float vx, float vy, float angle, float waterLevel);
    bool initWithWorld(b2World* world, const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position,
                       bool stuck, b2Body* stickTo, bool levelHasWater, float vx, float vy, float angle,
                       float waterLevel);

protected:
    bool initDart(int weapon, const gx::Vec2& scale, b2World* world, const std::shared_ptr<PickableItemsInfo>& info,
                  const gx::Vec2& position, bool stuck, b2Body* stickTo, bool levelHasWater, float vx, float vy,
                  float angle, float waterLevel);
};

class PickableFreezerGunAmmo : public PickableTranquilizerArrow {
public:
    static std::shared_ptr<PickableFreezerGunAmmo>
    create(b2World* world, const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position, bool stuck,
           b2Body* stickTo, bool levelHasWater, float vx, float vy, float angle, float waterLevel);
    bool initWithWorld(b2World* world, const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position,
                       bool stuck, b2Body* stickTo, bool levelHasWater, float vx, float vy, float angle,
                       float waterLevel);
};

class PickableTeslaAmmo : public GraphicItem {
public:
    static std::shared_ptr<PickableTeslaAmmo> create(b2World* world, const std::shared_ptr<PickableItemsInfo>& info,
                                                     const gx::Vec2& position, const b2Vec2& velocity, float angle,
                                                     b2Body* unused = nullptr);
    bool initWithWorld(b2World* world, const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position,
                       const b2Vec2& velocity, float angle, b2Body* unused);
};
