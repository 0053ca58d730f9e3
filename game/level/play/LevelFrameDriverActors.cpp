// The characters' step of the body pass: every body part places its picture
// from its body; from the main body the actor's own rules run once a frame:
// the water splash, leaving play, the hand-over to the cage ship, then either
// the catch (LevelFrameDriverCatching.cpp) or the ground, jump and fall state.

#include "game/level/play/LevelFrameDriver.h"

#include "engine/scene/Sprite.h"
#include "game/world/actors/Actor.h"
#include "game/world/actors/Humanoid.h"
#include "game/world/actors/Player.h"
#include "game/world/level/Level.h"
#include "game/world/actors/ActorBodyPart.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/core/shell/GameUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/GameState.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/data/analytics/AnalyticsCatch.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/services/online/GameCenterHelper.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "game/world/zombies/Zombie.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLevelFrameDriverActorsPointsPerMetre = 32.0f;
constexpr float kLevelFrameDriverActorsBodyAngleToRotation = -57.29578f;
constexpr float kDegreesToRadians = 0.0174533f;

// Rotates the point by the angle (radians).
gx::Vec2 rotated(const gx::Vec2& p, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return gx::Vec2(p.x * c - p.y * s, p.x * s + p.y * c);
}

// A ragdoll piece placed relative to the body it hangs on: mirrored when the
// actor faces left. Limbs take position and rotation, the head rotation only.
void placeRelative(gx::Sprite& sprite, b2Body* body, b2Body* linked, bool facingRight, bool withPosition) {
    const float angle = body->GetAngle(), linkedAngle = linked->GetAngle();
    const b2Vec2 d = body->GetPosition() - linked->GetPosition();
    if (facingRight) {
        sprite.setRotation((angle - linkedAngle) * kLevelFrameDriverActorsBodyAngleToRotation);
        if (withPosition)
            sprite.setPosition(rotated(gx::Vec2(d.x, d.y) * kLevelFrameDriverActorsPointsPerMetre, -linkedAngle));
    } else {
        sprite.setRotation((angle - linkedAngle) * -kLevelFrameDriverActorsBodyAngleToRotation);
        if (withPosition)
            sprite.setPosition(rotated(gx::Vec2(-d.x, d.y) * kLevelFrameDriverActorsPointsPerMetre, linkedAngle));
    }
}

} // namespace

void LevelFrameDriver::handleBodyPart(ActorBodyPart& part, b2Body* body, float k) {
    if (part._body != body) return;
    const auto actor = part.getActor();
    if (!actor) return;
    const auto lv = currentLevel();

    // A crossing of the water surface splashes.
    if (actor->_waterSurfaceCrossed) {
        if (lv)
            lv->bodyHitWater(0, actor->getPosition(),
                             b2Vec2(actor->_velocityAtWaterCrossing.x, actor->_velocityAtWaterCrossing.y));
        actor->_waterSurfaceCrossed = false;
    }

    const auto sprite = part.getSprite();
    switch (part._partId) {
    case ActorBodyPart::kUpperBody: {
        // The upper body turns with the main body and the sprite's lean.
        if (!sprite || !actor->_mainBody) return;
        const float lean = sprite->getRotation() * (actor->_facingRight ? -kDegreesToRadians : kDegreesToRadians);
        body->SetTransform(body->GetPosition(), actor->_mainBody->GetAngle() + lean);
        return;
    }
    case ActorBodyPart::kLimb:
    case ActorBodyPart::kHead:
        if (sprite && part._linkedBody)
            placeRelative(*sprite, body, part._linkedBody, actor->_facingRight, part._partId == ActorBodyPart::kLimb);
        return;
    case 4:
        if (!sprite) return;
        sprite->setPosition(gx::Vec2(body->GetPosition().x, body->GetPosition().y) *
                            kLevelFrameDriverActorsPointsPerMetre);
        sprite->setRotation(body->GetAngle() * kLevelFrameDriverActorsBodyAngleToRotation);
        return;
    default:
        break;
    }

    // The main body: the actor stands on it; a ragdoll's torso picture turns
    // with it.
    actor->setPosition(gx::Vec2(body->GetPosition().x, body->GetPosition().y) * kLevelFrameDriverActorsPointsPerMetre);
    if (sprite) sprite->setRotation(body->GetAngle() * kLevelFrameDriverActorsBodyAngleToRotation);

    if (removeActorIfRequested(actor)) return;
    if (handOverLiftedActor(actor)) return;
    if (auto* zombie = dynamic_cast<Zombie*>(actor.get())) zombieEffects(*zombie);

    jointHarpoon(actor, actor->_harpoon);
    // The catch rules are the zombies'. A player held by a net or a trap, or
    // frozen, keeps its own reactions: under the catch rules it would turn
    // into a ragdoll, be reported as a catch and be hung on the ship's hook.
    const bool isPlayer = dynamic_cast<Player*>(actor.get()) != nullptr;
    if (!isPlayer && (actor->_immobilized || actor->_harpooned)) {
        catchStep(actor, k);
        return;
    }
    movementState(*actor, k);
    actionAreas(actor);
}

// An actor that asked to leave play leaves it now: its bodies go, it leaves
// the lists and its parent. The player's removal makes the scene reload the
// level.
bool LevelFrameDriver::removeActorIfRequested(const std::shared_ptr<Actor>& actor) {
    if (!actor->_readyForRemoval) return false;
    const auto lv = currentLevel();
    const auto zombie = std::dynamic_pointer_cast<Zombie>(actor);
    if (zombie && zombie->_isPlutonium && zombie->_detonated) {
        if (lv) lv->explodeAt(zombie->getPosition(), false);
        plutoniumShower(*zombie);
        const auto info = LevelInfo::levelInfoForLevel(GameState::getInstance()->currentLevel);
        logPlutoniumZombieCaught(zombie->_disablingEquipment, info ? info->theme : 0);
        if (lv) lv->actorLeftPlay(actor);
    } else if (auto player = std::dynamic_pointer_cast<Player>(actor)) {
        _restartRequested = true;
        players.erase(std::remove(players.begin(), players.end(), player), players.end());
        if (lv) lv->removeShooter(true);
    } else if (zombie && zombie->_hasEscaped && lv) {
        lv->countEscapedZombie();
    }
    actor->destroyBodyPartBodies();
    actors.erase(std::remove(actors.begin(), actors.end(), actor), actors.end());
    if (lv) lv->removeActor(actor);
    actor->removeFromParentAndCleanup(true);
    actor->clearReferences();
    if (lv) lv->updateSpawnPointIndicator();
    return true;
}

// A set-off plutonium zombie showers 3 to 8 pieces of one random kind of
// machine part; their worth grows with the player's level and the level of
// the home factory of that kind.
void LevelFrameDriver::plutoniumShower(Zombie& zombie) {
    const auto lv = currentLevel();
    if (!lv) return;
    // Both draws come from the game's seeded generator: one of the four part
    // kinds, then 3 to 8 pieces.
    const int type = int(randomIntBetween(0, 3));
    const auto data = GameData::getInstance();
    const int playerLevel = data->getPlayerLevel();
    // The home factory of that kind: power, water, smelting, laboratory.
    static const int kFactoryOfPart[4] = {0, 3, 1, 2};
    int factory = 0;
    if (const auto home = data->getHomeData())
        for (const auto& plant : home->factories)
            if (plant && plant->ftype == kFactoryOfPart[type]) factory = plant->level;
    const int pieces = int(randomIntBetween(3, 8));
    const int base = int(std::trunc(float(playerLevel) * float(playerLevel * factory) / 10.0f)) / pieces;
    for (int i = 0; i < pieces; ++i) {
        const float u = randomUnit();
        lv->dropMachinePart(zombie.getPosition(), type, int(std::trunc(float(base) * (u * 0.4f - 0.2f + 1))));
    }
}

// Once each: armour that fell off breaks into pieces and counts toward the
// armour challenge, broken wings fall in pieces, and a zombie that a net, a
// trap, a shock, the cold or the darts hold is captured (a boss that still
// has hit points is stunned for its recovery time instead).
void LevelFrameDriver::zombieEffects(Zombie& zombie) {
    // The effects layer is asked for only when there is something to show:
    // asking makes one when the scene has none.
    if (zombie._armourLost) {
        const auto effects = FrontGraphicsHolder::getInstance();
        zombie._armourLost = false;
        // The pieces show the armour that broke: taken before the record
        // forgets it.
        const auto& info = zombie.getGameplayInfo();
        if (effects && info) effects->addArmorPieces(zombie.getPosition(), info->armorType, info->zombieId);
        zombie.armorKnockedOff();
        if (const auto center = GameCenterHelper::getInstance()) center->addBrokenArmor();
        GameData::getInstance()->addChallengeProgress(1, 4, 0);
    }
    if (zombie._wingsBroken) {
        zombie._wingsBroken = false;
        if (const auto effects = FrontGraphicsHolder::getInstance()) effects->addWingsPieces(zombie.getPosition());
    }
    if (zombie._immobilized && !zombie._harpooned && !zombie._dead && !zombie._captureHandled) {
        zombie._captureHandled = true;
        zombie.captured();
    }
}

// The lift into the cage ended: the ship takes the actor's node as its own
// child at the same place on screen, and the actor leaves play.
bool LevelFrameDriver::handOverLiftedActor(const std::shared_ptr<Actor>& actor) {
    if (!actor->_finalPositionReached || !actor->_liftedToCage) return false;
    const auto lv = currentLevel();
    actor->destroyBodyPartBodies();
    actors.erase(std::remove(actors.begin(), actors.end(), actor), actors.end());
    if (lv) lv->removeActor(actor);
    actor->removeFromParentAndCleanup(false);
    if (auto ship = cageShip()) ship->addChildKeepingWorldPosition(actor);
    actor->clearReferences();
    if (lv) lv->updateSpawnPointIndicator();
    return true;
}

// Ground, jump and fall state after the step. While grounded (a touch within
// the grace frames) a landing ends the jump, the air time and the fall are
// cleared and the time on the ground counts up; in the air the air time
// counts and, past 0.7 s, the character falls.
void LevelFrameDriver::movementState(Actor& actor, float k) {
    b2Body* body = actor._mainBody;
    if (!body) return;
    // The jump's first frames: the rise is kept up to the jump speed less 2.
    if (actor._jumping && actor._jumpState <= 2) {
        ++actor._jumpState;
        if (body->GetType() != b2_staticBody && body->GetLinearVelocity().y < actor._jumpSpeed - 2)
            body->SetLinearVelocity(b2Vec2(body->GetLinearVelocity().x, actor._jumpSpeed - 2));
    }
    const bool grounded = actor._groundedRecently;
    actor._canJump = grounded || actor._groundGraceCountdown > 0;
    if (grounded) {
        const float vy = body->GetLinearVelocity().y;
        // Landed: not while the jump still rises off the ground.
        if ((actor._jumping || actor._inJump || actor.isFalling) && (vy <= 2 || actor._airTime > 0.1f)) {
            actor._jumping = false;
            actor._inJump = false;
            // Above 0.3 the landing is hard and its bounce grows with the
            // impact; below it the landing is soft.
            const float impact = std::min(std::fabs(actor._previousVerticalVelocity) * 0.1f, 1.0f);
            actor.landed(impact > 0.3f ? impact : 0.0f);
        }
        actor._airTime = 0;
        actor.isFalling = false;
        actor._jumpTime = std::min(actor._jumpTime + k * 0.016667f, kMaxGroundTime);
    } else {
        actor._airTime += k * 0.016667f;
        if (actor._airTime > kFallingAfter && !actor.isFalling) actor.startFalling(actor._airTime, kFallingAfter);
    }
    // A body that fell asleep lies still on something: it reports no new
    // ground contact, yet it stands.
    if (!body->IsAwake()) actor.bodySettled();
    if (actor._groundGraceCountdown > 0) {
        actor._groundGraceCountdown -= k;
        if (actor._groundGraceCountdown <= 0) {
            actor._groundGraceCountdown = 0;
            actor._groundedRecently = false;
        }
    }
}

// The actor's box (its body bounds placed at its main body, in points)
// against every area of the level meant for it (the player's or the
// others'), in the level's order; afterwards the level hears of the areas it
// has left since the last frame.
void LevelFrameDriver::actionAreas(const std::shared_ptr<Actor>& actor) {
    const auto lv = currentLevel();
    if (!lv || !actor->_mainBody) return;
    const bool isPlayer = dynamic_cast<Player*>(actor.get()) != nullptr;
    const b2Vec2 at = actor->_mainBody->GetPosition();
    const gx::Rect box(at.x * kLevelFrameDriverActorsPointsPerMetre + actor->_bodyBounds.origin.x,
                       at.y * kLevelFrameDriverActorsPointsPerMetre + actor->_bodyBounds.origin.y,
                       actor->_bodyBounds.size.width, actor->_bodyBounds.size.height);
    // A hook may add or drop areas: the list as it stands is walked.
    const auto areas = lv->_actionAreas;
    for (const auto& area : areas) {
        if (!area || !(isPlayer ? area->forPlayer : area->forOthers)) continue;
        if (box.intersectsRect(area->rect)) lv->actionAreaHit(area, actor);
    }
    if (!actor->_currentActionAreas.empty() || !actor->_previousActionAreas.empty()) lv->updateActorContacts(actor);
}
