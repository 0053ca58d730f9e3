// The level objects' step of the body pass: each node follows its body, and
// traps, loose items, nets and breakable hiding places do their per-frame
// bookkeeping here, after the world step, where bodies may be destroyed.

#include "game/level/play/LevelFrameDriver.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/world/actors/CapturingNet.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/world/actors/Player.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/Level.h"
#include "game/world/objects/Bait.h"
#include "game/world/objects/Bullet.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/LevelObjects.h"
#include "game/catalogues/equipment/PickableItemsInfo.h"
#include "game/world/objects/Trap.h"
#include "game/world/zombies/Zombie.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace {

constexpr float kLevelFrameDriverObjectsPointsPerMetre = 32.0f;
constexpr float kLevelFrameDriverObjectsBodyAngleToRotation = -57.29578f;

gx::Vec2 bodyPoints(const b2Body* body) {
    const b2Vec2 p = body->GetPosition();
    return gx::Vec2(p.x * kLevelFrameDriverObjectsPointsPerMetre, p.y * kLevelFrameDriverObjectsPointsPerMetre);
}

void placeOnBody(gx::Node& node, const b2Body* body) {
    node.setPosition(bodyPoints(body));
    node.setRotation(body->GetAngle() * kLevelFrameDriverObjectsBodyAngleToRotation);
}

// Shrinks the node to nothing in 0.1 s, then takes it out of its parent.
void shrinkAndRemove(gx::Node& node, bool eased) {
    gx::FiniteTimeAction* shrink = gx::ScaleTo::create(0.1f, 0);
    if (eased) shrink = gx::EaseSineIn::create(static_cast<gx::ActionInterval*>(shrink));
    gx::Node* target = &node;
    node.runAction(
        gx::Sequence::create(shrink, gx::CallFunc::create([target] { target->removeFromParent(); }), nullptr));
}

} // namespace

// The first kind that matches decides; true when the node was one of the
// level objects (whether or not this body is the one its rules follow).
bool LevelFrameDriver::handleLevelObjectBody(b2Body* body, gx::Node* node) {
    if (auto* object = dynamic_cast<LevelObject*>(node)) {
        placeOnBody(*object, body);
        return true;
    }
    if (auto* scenery = dynamic_cast<SceneryItem*>(node)) {
        // The pictures stand off the pin: only an item told to follows its
        // bar's place; one that turns its own pictures keeps its rotation.
        if (scenery->_followsBody) scenery->setPosition(bodyPoints(body));
        if (!scenery->_rotatesSprites)
            scenery->setRotation(body->GetAngle() * kLevelFrameDriverObjectsBodyAngleToRotation);
        return true;
    }
    if (auto* ship = dynamic_cast<CageShip*>(node)) {
        placeOnBody(*ship, body);
        return true;
    }
    if (auto* trap = dynamic_cast<Trap*>(node)) {
        if (trap->_body == body) handleTrap(*trap);
        return true;
    }
    if (auto* item = dynamic_cast<GraphicItem*>(node)) {
        if (item->_body == body) handleGraphicItem(*item, body);
        return true;
    }
    if (auto* net = dynamic_cast<CapturingNet*>(node)) {
        if (net->barBody == body) handleNet(*net);
        return true;
    }
    if (auto* object = dynamic_cast<BreakableSpawnObject*>(node)) {
        handleBreakable(*object);
        return true;
    }
    return false;
}

// A splash goes to the level's water; a fired trap to the level's handling. A
// fired ice trap leaves the world at once; a fired tesla trap too, releasing
// a tesla bolt at the first actor it caught. Other traps stay.
void LevelFrameDriver::handleTrap(Trap& trapNode) {
    const auto trap = qm_node_allocator<Trap>::hold(&trapNode);
    const auto lv = currentLevel();
    if (trap->_splashPending) {
        if (lv) lv->bodyHitWater(3, trap->getPosition(), trap->_splashVelocity);
        trap->_splashPending = false;
    }
    if (!trap->_fired) return;
    if (lv) lv->handleFiredTrap(trap);
    const int kind = trap->getKind();
    if (kind == 26) {
        trap->removeFromWorld();
        return;
    }
    if (kind != 19) return;
    if (!trap->_caughtActors.empty() && trap->_caughtActors.front()) {
        const std::shared_ptr<Actor> owner = lv ? std::shared_ptr<Actor>(lv->_player.lock()) : nullptr;
        const gx::Vec2 at = trap->_caughtActors.front()->getPosition();
        auto holder = lv ? lv->_middleGraphicsHolder.lock() : nullptr;
        if (holder)
            holder->addBullet(_world, 19, at, owner, false, 0, 0, 0);
        else if (auto bolt = Bullet::create(_world, 19, at, owner, false, 0, 0, 0); bolt && lv)
            lv->addChild(bolt.get(), 6);
    }
    trap->removeFromWorld();
}

// A loose item (bait, coin, pick-up...): the node follows its body and its
// picture turns with it; a water crossing splashes; an item that asked to go
// loses its body (shrinking away first unless characters carry it).
void LevelFrameDriver::handleGraphicItem(GraphicItem& item, b2Body* body) {
    // A carrier shot down after its zombie let go of it pops.
    if (auto* balloon = dynamic_cast<ZombieBalloon*>(&item);
        balloon && balloon->_shotDown && !balloon->_attached && !balloon->_readyForRemoval) {
        balloon->_readyForRemoval = true;
        if (auto effects = FrontGraphicsHolder::getInstance()) effects->addBalloonPopToPosition(balloon->getPosition());
    }
    item.setPosition(bodyPoints(body));
    if (!item._keepImageUpright && item._image)
        item._image->setRotation(body->GetAngle() * kLevelFrameDriverObjectsBodyAngleToRotation);
    if (item._crossedWaterSurface) {
        if (auto lv = currentLevel())
            lv->bodyHitWater(dynamic_cast<Bait*>(&item) ? 1 : 2, item.getPosition(), item._waterCrossingVelocity);
        item._crossedWaterSurface = false;
    }
    if (!item._readyForRemoval) return;
    // A lit explosive goes off where it is taken out.
    if (item._explodesOnRemoval)
        if (auto lv = currentLevel()) lv->explodeAt(item.getPosition(), true);
    if (item._shrinkOnRemoval && !item._touchesCharacters) {
        item.willBeRemoved();
        item.runAction(gx::Sequence::create(gx::ScaleTo::create(0.1f, 0), gx::RemoveSelf::create(), nullptr));
    }
    item._body = nullptr;
    ActorPhysics::destroyBody(_world, body);
}

// A net that came to rest empty is done: it leaves a net to pick up where
// its bar lies (moving as the bar moved), its bodies go and it shrinks away.
void LevelFrameDriver::handleNet(CapturingNet& net) {
    if (!net.settled || !net.barBody) return;
    if (auto lv = currentLevel()) {
        const b2Vec2 v = net.barBody->GetLinearVelocity();
        lv->dropNetPickup(PickableItemsInfo::createNet(), bodyPoints(net.barBody), gx::Vec2(v.x, v.y));
    }
    net.destroyBodies();
    shrinkAndRemove(net, true);
}

// A hiding place asked to break: debris, the break, out of the level's list,
// and its zombies step out where it stood (side by side, 30 apart, when
// several), facing the player who came near or the bait that drew them.
void LevelFrameDriver::handleBreakable(BreakableSpawnObject& objectNode) {
    if (!objectNode._breakRequested || objectNode._isBroken) return;
    const auto object = qm_node_allocator<BreakableSpawnObject>::hold(&objectNode);
    if (auto effects = FrontGraphicsHolder::getInstance())
        effects->addBreakablePieces(object->getPosition(), object->_type);
    object->breakApart();
    const auto lv = currentLevel();
    if (lv) {
        auto& list = lv->_levelObjectList;
        list.erase(std::remove(list.begin(), list.end(), object), list.end());
    }
    if (!scene) return;
    const auto zombies = object->_hiddenZombies;
    const std::size_t n = zombies.size();
    const gx::Vec2 at = object->getPosition();
    const auto player = referencePlayer();
    for (std::size_t i = 0; i < n; ++i) {
        const gx::Vec2 position(n >= 2 ? at.x - 15 + 30 * static_cast<float>(i) : at.x, at.y);
        const auto zombie = scene->addZombieWithCoords(position, zombies[i]);
        if (!zombie) continue;
        switch (object->_breakCause) {
        case BreakableSpawnObject::kPlayerNear:
        case BreakableSpawnObject::kShot:
            if (player) zombie->setFacingDirection(player->getPositionX() >= at.x);
            break;
        case BreakableSpawnObject::kBaitNear:
            if (zombie->_targetBait) zombie->setFacingDirection(zombie->_targetBait->getPositionX() >= at.x);
            break;
        default:
            break;
        }
    }
}
