// The level's per-frame logic: the view layer follows the player, hazards
// chase and strike him, push areas keep items and actors in the level, traps
// and baits are kept up to date, zombies smell baits and alarm each other,
// spawn holes learn where the player and the baits are, and every shooter
// aims and scans for pick-ups. Work not needed every frame runs on every n-th
// game frame.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/ClippingNode.h"
#include "game/world/actors/HumanoidWithGuns.h"
#include "game/world/actors/Player.h"
#include "game/data/save/GameState.h"
#include "game/world/actors/PlayerControls.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/Level.h"
#include "game/world/objects/Bait.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/LevelHazard.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/objects/SoundEmitter.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/objects/Trap.h"
#include "game/world/zombies/Zombie.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace {

bool every(int n) {
    return GameState::getInstance()->isFrameInterval(n);
}

// A zombie that runs about freely.
bool isFree(const Zombie& zombie) {
    return !zombie._immobilized && !zombie._harpooned;
}

// The first level of the game, where the aim hint is shown.
constexpr int kFirstLevel = 197;
// The bait the player stands at: nearer than this, on the same height
// within this margin (points).
constexpr float kBaitPickUpReach = 36.0f;
constexpr float kBaitPickUpHeight = 20.0f;
// How far zombies see a scared one (points).
constexpr float kAlarmRange = 600.0f;
// Hazards strike only once they have lived this long (frames).
constexpr float kHazardGrace = 5.0f;

} // namespace

void Level::levelTick(float) {
    const auto player = getPlayer();
    const auto debug = DebugVariables::getInstance();

    // 1. The view layer.
    if (_viewLayerClip && player) _viewLayerClip->setPosition(player->getPosition());
    if (_viewLayerFrames > 0 && --_viewLayerFrames == 0) hideViewlayer();

    // 2. and 3. Hazards chase the player and strike when they touch him.
    gx::Rect playerBox;
    if (player && player->_mainBody) {
        const b2Vec2 body = player->_mainBody->GetPosition();
        playerBox = gx::Rect(body.x * 32 + player->_bodyBounds.origin.x, body.y * 32 + player->_bodyBounds.origin.y,
                             player->_bodyBounds.size.width, player->_bodyBounds.size.height);
    }
    for (size_t i = 0; player && i < _levelHazards.size(); ++i) {
        const auto hazard = _levelHazards[i];
        if (!hazard) continue;
        hazard->setTargetPoint(player->getPosition());
        if ((hazard->_kind == WolfHazard || hazard->_kind == SharkHazard) && player->_mainBody) {
            const b2Vec2 v = player->_mainBody->GetLinearVelocity();
            hazard->setTargetVelocity(gx::Vec2(v.x * 32, v.y * 32));
        }
        if (hazard->_age < kHazardGrace || !hazard->isActive() || hazard->_finished || hazard->_hitByPlayer ||
            hazard->_shocked)
            continue;
        const gx::Rect& hit = hazard->_hitRect;
        const gx::Rect hazardBox(hazard->getPositionX() + hit.origin.x, hazard->getPositionY() + hit.origin.y,
                                 hit.size.width, hit.size.height);
        if (!hazardBox.intersectsRect(playerBox) || player->_stunned || player->_stunCooldown > 0) continue;
        hazard->biteIfOpen();
        if (auto effects = FrontGraphicsHolder::getInstance())
            effects->addPlayerHitAnimationToPosition(player->getPosition(), player);
        player->knockOut(hazard->_summoned ? 10 : 0);
        // The hit throws him: a jump is pending, none started, and the
        // reaction runs for ten frames.
        player->_jumpPending = true;
        player->_jumpStarted = false;
        player->playHitReaction();
        player->_postHitFrames = 10;
        if (b2Body* body = player->_mainBody) {
            body->SetAwake(true);
            const float push = hazard->getPositionX() > player->getPositionX() ? -10.0f : 10.0f;
            body->SetLinearVelocity(b2Vec2(body->GetLinearVelocity().x + push, 10.0f));
        }
    }

    // 4. Ambient loops near the player, the spawn arrow.
    if (every(2)) {
        if (player)
            for (const auto& emitter : _soundEmitters)
                if (emitter && emitter->_updatedByLevel) emitter->updateVolumeForListener(player->getPosition());
        pointIndicatorToNearestSpawnPoint();
    }

    // 5. Hazards that left or were killed.
    updateLevelHazards();

    // 6. On the first level, the aim hint once a zombie is in the sights.
    if (every(5) && _autoAimTarget && _levelInfo && _levelInfo->levelNumber == kFirstLevel && player)
        if (auto controls = player->getControls()) controls->startAimHintPulse();

    // 7. The push areas at the level's ends push loose items and actors
    // back into the level.
    pushOutOfEdgeAreas();

    // 8. Traps: fallen ones go back, flying ones pick their targets.
    for (size_t i = 0; i < _traps.size();) {
        const auto trap = _traps[i];
        if (trap && trap->getPositionY() < _levelMin.y - 50.0f) {
            const size_t before = _traps.size();
            removeFallenTrap(trap);
            if (_traps.size() < before) continue;
            ++i;
            continue;
        }
        if (auto* flying = dynamic_cast<TrapFlyingNormal*>(trap.get())) {
            flying->_target = gx::Vec2(0, -10000);
            float best = 10000.0f;
            for (const auto& zombie : _zombies) {
                if (!zombie || !isFree(*zombie)) continue;
                const float d = zombie->getPosition().distance(flying->getPosition());
                if (d >= best || !isClearOfGround(flying, zombie->getPosition())) continue;
                best = d;
                flying->_target =
                    gx::Vec2(zombie->getPositionX(), zombie->getPositionY() + zombie->_bodyBounds.size.height / 2);
            }
        } else if (auto* ice = dynamic_cast<TrapFlyingIce*>(trap.get())) {
            ice->_target = gx::Vec2(0, -10000);
            if (player)
                ice->_target =
                    gx::Vec2(player->getPositionX(), player->getPositionY() + player->_bodyBounds.size.height / 2);
        }
        ++i;
    }

    // 9. Baits: fallen and eaten ones go; the one the player stands at; smell.
    std::shared_ptr<Bait> candidate;
    float best = kBaitPickUpReach;
    const auto baits = _baits;
    for (const auto& bait : baits) {
        if (!bait) continue;
        if (bait->getPositionY() < _levelMin.y) bait->setFinished();
        if (bait->isFinished()) {
            _pickableItems.erase(
                std::remove(_pickableItems.begin(), _pickableItems.end(), std::static_pointer_cast<gx::Node>(bait)),
                _pickableItems.end());
            bait->stopAllActions();
            gx::Sprite* raw = bait.get();
            bait->runAction(gx::Sequence::create(gx::EaseIn::create(gx::ScaleTo::create(0.08f, 0.4f), 2.0f),
                                                 gx::CallFunc::create([raw]() { raw->removeFromParent(); }), nullptr));
            if (player) player->thrownItemEnded(bait->getKind());
            // Also marks it for removal, so the frame takes its body out of
            // the world before the node goes.
            removeBait(bait);
            continue;
        }
        if (player) {
            const float d = bait->getPosition().distance(player->getPosition());
            const float py = player->getPositionY(), by = bait->getPositionY();
            const bool faces = player->_facingRight ? bait->getPositionX() > player->getPositionX()
                                                    : bait->getPositionX() < player->getPositionX();
            if (d < best && py > by - kBaitPickUpHeight && py < by + kBaitPickUpHeight && faces) {
                candidate = bait;
                best = d;
            }
        }
        if (auto effects = FrontGraphicsHolder::getInstance()) {
            if (every(5)) effects->setSmellTargetForOwner(bait->getPosition(), bait->getSerial());
            if (every(debug->denseSmellParticles ? 3 : 6)) {
                const float age = bait->_decayLimit > 0 ? bait->_decay / float(bait->_decayLimit) : 1.0f;
                effects->addSmellParticle(bait->getPosition(), bait->getSerial(), true, std::max(0.0f, 1.0f - age));
            }
        }
        if (every(10))
            for (const auto& zombie : _zombies)
                if (zombie && !zombie->_targetBait)
                    zombie->setTargetBait(findBaitForZombie(zombie->getPosition(), true, zombie->_facingRight));
    }

    // 10. Zombies alarm each other.
    if (every(10)) {
        for (const auto& zombie : _zombies) {
            if (!zombie) continue;
            zombie->_seesScaredZombie = false;
            for (const auto& other : _zombies) {
                if (!other || other == zombie || other->_awareness != 2 || other->_isAsleep || other->_hookJoint ||
                    other->_liftedToCage || !isFree(*other))
                    continue;
                if (other->getPosition().distance(zombie->getPosition()) > kAlarmRange) continue;
                if (!canZombieSeePoint(other->getPosition() + gx::Vec2(0, 20), zombie)) continue;
                zombie->_seesScaredZombie = true;
                break;
            }
        }
    }

    // 11. The bait the player may pick up.
    if (player) {
        if (candidate)
            player->setTargetBait(candidate);
        else
            player->clearTargetBait();
    }

    // 12. Spawn holes learn where the player and the baits are.
    if (every(5) && player) {
        _nearestBaitSpawnPoint.reset();
        const float dy = _levelInfo && _levelInfo->theme == 3 ? 20.0f : 0.0f;
        for (const auto& hole : _spawnPoints) {
            if (!hole) continue;
            if (!hole->active) {
                hole->baitVisible = false;
                continue;
            }
            hole->playerPosition = player->getPosition();
            hole->playerNear = false;
            if (!_allZombiesRunAway) hole->playerNear = canPointSeePlayer(hole->getPosition() + gx::Vec2(0, 20));
            const gx::Vec2 eye = hole->getPosition() + gx::Vec2(0, dy);
            const auto seen = findBaitForZombie(eye, false, hole->facingRight);
            const auto target = findBaitForSpawnPoint(eye);
            hole->baitTarget = target != nullptr;
            if (target) hole->baitTargetPosition = target->getPosition();
            hole->baitVisible = seen != nullptr;
            if (!seen && !hole->baitTarget) continue;
            const float d = hole->getPosition().distance(player->getPosition());
            if (!_nearestBaitSpawnPoint || d < _nearestBaitSpawnPoint->getPosition().distance(player->getPosition()))
                _nearestBaitSpawnPoint = hole;
        }
    }

    // 13. Every shooter aims and, on its countdown, scans for pick-ups; the
    // walk stops at an empty entry or a dead shooter.
    const auto shooters = _shooters;
    for (const auto& shooter : shooters) {
        if (!shooter || shooter->_dead) break;
        if (_zombies.empty()) {
            shooter->assistedAimAngle = -1;
            if (player) player->_aimTargetPosition = gx::Vec2(-10000, -10000);
        } else {
            runAutoAim(shooter);
        }
        if (_pickupScanCountdown <= 0) {
            _pickupScanCountdown = 4.8f;
            pickUpScan(shooter);
        } else {
            _pickupScanCountdown -= FPSManager::getInstance()->getFrameMultiplier();
        }
    }
}

// Items (baits, loose items, traps) whose body lies in an edge push area
// are sped back into the level, up to 10 m/s; actors are nudged each frame:
// zombies only while they are caught (immobilized or harpooned).
void Level::pushOutOfEdgeAreas() {
    for (const auto& area : _pushAreas) {
        auto* edge = dynamic_cast<ActionAreaWallBush*>(area.get());
        if (!area) continue;
        // The level's left edge pushes to the right.
        const bool rightwards = edge && edge->side;
        for (const auto& item : _pickableItems) {
            b2Body* body = nullptr;
            if (auto* graphic = dynamic_cast<GraphicItem*>(item.get()))
                body = graphic->_body;
            else if (auto* trap = dynamic_cast<Trap*>(item.get()))
                body = trap->_body;
            if (!body) continue;
            const b2Vec2 p = body->GetPosition();
            if (!area->rect.containsPoint(gx::Vec2(p.x * 32, p.y * 32))) continue;
            b2Vec2 v = body->GetLinearVelocity();
            if (rightwards)
                v.x = v.x > 10 ? 10.0f : v.x + 0.5f;
            else
                v.x = v.x < -10 ? -10.0f : v.x - 0.5f;
            body->SetAwake(true);
            body->SetLinearVelocity(v);
        }
        const auto actors = _actors;
        for (const auto& actor : actors) {
            if (!actor || !area->rect.containsPoint(actor->getPosition())) continue;
            float push = 1.5625f;
            if (auto* zombie = dynamic_cast<Zombie*>(actor.get())) {
                if (isFree(*zombie)) continue;
                push = 3.125f;
            }
            actor->addVelocity(rightwards ? push : -push, 0);
        }
    }
}
