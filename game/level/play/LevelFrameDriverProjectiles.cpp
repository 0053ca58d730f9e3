// The projectiles' step of the body pass: splashes, the per-kind rules
// (retracting harpoons, darts, bomb shells, tesla chains, freezer darts),
// then the harpoon's life: anchoring with its catch report, the balloon that
// lifts the catch, the node on its body, the rope's ends, the tearing of its
// welds, reeling the rope in link by link, the empty return and the finish.

#include "game/level/play/LevelFrameDriver.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/world/actors/CapturingNet.h"
#include "game/world/actors/ContactListener.h"
#include "game/world/actors/HumanoidWithGuns.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/world/actors/Player.h"
#include "game/world/actors/RopeDrawData.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/GameUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/Level.h"
#include "game/world/actors/ActorBodyPart.h"
#include "game/world/objects/Balloon.h"
#include "game/world/objects/Bullet.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/LevelHazard.h"
#include "game/catalogues/equipment/PickableItemsInfo.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLevelFrameDriverProjectilesPointsPerMetre = 32.0f;
constexpr float kLevelFrameDriverProjectilesBodyAngleToRotation = -57.29578f;
constexpr float kPi = 3.14159265f;

b2Vec2 metres(const gx::Vec2& points) {
    return b2Vec2(points.x / kLevelFrameDriverProjectilesPointsPerMetre,
                  points.y / kLevelFrameDriverProjectilesPointsPerMetre);
}
gx::Vec2 points(const b2Vec2& m) {
    return gx::Vec2(m.x * kLevelFrameDriverProjectilesPointsPerMetre, m.y * kLevelFrameDriverProjectilesPointsPerMetre);
}

// A slack rope (a distance joint free from 0 to `length`), marked as a rope
// in its user data.
b2Joint* levelFrameDriverProjectilesMakeRope(b2World* world, b2Body* a, const b2Vec2& anchorA, b2Body* b,
                                             const b2Vec2& anchorB, float length) {
    b2DistanceJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = anchorA;
    def.localAnchorB = anchorB;
    def.collideConnected = false;
    def.minLength = 0;
    def.maxLength = std::max(length, 0.005f);
    def.length = def.maxLength;
    def.stiffness = 0;
    def.damping = 0;
    return world->CreateJoint(&def);
}

// A weld of `body` to `other` at the world point, the two not colliding.
b2Joint* weld(b2World* world, b2Body* body, b2Body* other, const b2Vec2& at) {
    b2WeldJointDef def;
    def.Initialize(body, other, at);
    def.collideConnected = false;
    return world->CreateJoint(&def);
}

// Counts the held actors still alive.
int heldCount(const Bullet& bullet) {
    int held = 0;
    for (const auto& weak : bullet._hitActors)
        if (!weak.expired()) ++held;
    return held;
}

} // namespace

void LevelFrameDriver::removeBullet(Bullet& bullet, bool immediately) {
    if (scene) {
        scene->removeBullet(&bullet, immediately);
        return;
    }
    // Without a scene: the rope, the body and the node go.
    if (bullet._removed) return;
    if (bullet._isHarpoon) {
        bullet._hitActors.clear();
        bullet.removeRope();
        bullet._removed = true;
    }
    if (bullet._body) {
        b2Body* body = bullet._body;
        bullet._body = nullptr;
        ActorPhysics::destroyBody(_world, body);
    }
    bullet.removeFromParent();
}

void LevelFrameDriver::handleBullet(Bullet& bulletNode, float k, float dt) {
    const auto bullet = qm_node_allocator<Bullet>::hold(&bulletNode);
    if (bullet->_removed || !bullet->_body) return;
    const auto lv = currentLevel();
    const auto player = players.empty() ? nullptr : players.front();
    const auto owner = bullet->_owner.lock();
    const bool ownerIsPlayer = owner && player && owner == player;
    b2Body* body = bullet->_body;

    // The edge push areas push a projectile back into the level while it is
    // slower than 20 m/s that way; darts, tesla balls and freezer darts are
    // never pushed.
    const int kind = bullet->_kind;
    if (lv && kind != 5 && kind != 7 && kind != 8 && body->GetType() == b2_dynamicBody) {
        const gx::Vec2 at = points(body->GetPosition());
        for (const auto& area : lv->_pushAreas) {
            if (!area || !area->rect.containsPoint(at)) continue;
            const auto* edge = dynamic_cast<const ActionAreaWallBush*>(area.get());
            const float vx = body->GetLinearVelocity().x;
            if (edge && edge->side) {
                if (vx <= 20) body->ApplyForceToCenter(b2Vec2(15.625f, 0), true);
            } else if (vx >= -20) {
                body->ApplyForceToCenter(b2Vec2(-15.625f, 0), true);
            }
        }
    }

    // A crossing of the water surface splashes (4 a harpoon, 5 another
    // shot).
    if (bullet->_splashPending) {
        if (lv)
            lv->bodyHitWater(bullet->_isHarpoon ? 4 : 5, bullet->getPosition(),
                             b2Vec2(bullet->_splashVelocity.x, bullet->_splashVelocity.y));
        bullet->_splashPending = false;
    }

    switch (kind) {
    case 0:
    case 1:
    case 2:
        if (bullet->_retracting) {
            retractHarpoon(*bullet, k, owner, ownerIsPlayer);
            return;
        }
        break;
    case 4:
        bullet->updateNetFrames();
        break;
    case 5:
        if (!bullet->_deactivated) {
            const b2Vec2 v = body->GetLinearVelocity();
            body->SetTransform(body->GetPosition(), std::atan2(v.y, v.x));
            if (std::fabs(v.x) > 30 && body->GetType() != b2_staticBody)
                body->SetLinearVelocity(b2Vec2(v.x * 0.985f, v.y));
            break;
        }
        if (!bullet->_removeWhenStopped && bullet->_dropPickup && lv)
            lv->dropArrowPickup(PickableItemsInfo::createTranquilizerArrow(), bullet->getPosition(), bullet->_canStick,
                                gx::Vec2(body->GetLinearVelocity().x, body->GetLinearVelocity().y), bullet->_hitAngle);
        removeBullet(*bullet, true);
        return;
    case 6:
        if (bullet->_age >= 240) {
            burstBombShell(*bullet, player);
            return;
        }
        break;
    case 7:
        if (!teslaStep(*bullet, k, player)) return;
        break;
    case 8:
        if (!bullet->_reportedToLevel) {
            bullet->_reportedToLevel = true;
            if (lv) lv->registerHomingBullet(bullet);
        }
        if (bullet->_deactivated) {
            if (bullet->_dropPickup && lv)
                lv->dropFreezerAmmoPickup(
                    PickableItemsInfo::createFreezerAmmo(), points(body->GetPosition()), bullet->_canStick,
                    gx::Vec2(body->GetLinearVelocity().x, body->GetLinearVelocity().y), body->GetAngle());
            removeBullet(*bullet, true);
            return;
        }
        freezerHoming(*bullet, k, dt);
        break;
    default:
        break;
    }

    // Holding: a harpoon waits (at most 30 frames) until it holds as many
    // actors as it hit.
    bool waiting = false;
    if (bullet->_holdCapacity >= 1) {
        const int held = heldCount(*bullet);
        if (held < bullet->_holdCapacity) {
            bullet->_holdWaitTime += k;
            if (bullet->_holdWaitTime > 30)
                bullet->_holdCapacity = held;
            else
                waiting = true;
        }
    }
    if (bullet->_isHarpoon && bullet->_deactivated && !waiting && !bullet->_anchorDone)
        anchorHarpoon(*bullet, ownerIsPlayer);
    if (bullet->_balloonTimerOn) {
        bullet->_balloonTimer -= k;
        if (bullet->_balloonTimer <= 0) launchBalloon(*bullet, player);
    }

    // The node follows its body.
    if (!bullet->_body) return;
    body = bullet->_body;
    bullet->setPosition(points(body->GetPosition()));
    bullet->setRotation(body->GetAngle() * kLevelFrameDriverProjectilesBodyAngleToRotation);
    bullet->stretchWithSpeed();

    if (bullet->_isHarpoon) {
        // The rope runs from the harpoon's tail to its holder.
        const float a = body->GetAngle();
        const gx::Vec2 from = bullet->getPosition() - gx::Vec2(std::cos(a), std::sin(a)) * 50.0f;
        bool haveEnd = true;
        gx::Vec2 to;
        if (bullet->_balloon && bullet->_balloon->_body) {
            const float b = bullet->_balloon->_body->GetAngle() - kPi / 2;
            const float scale = bullet->_balloon->_balloonSprite ? bullet->_balloon->_balloonSprite->getScale() : 1;
            to = bullet->_balloon->getPosition() + gx::Vec2(std::cos(b), std::sin(b)) * (0.6f * scale);
        } else if (auto ship = bullet->_hookedOnShip ? cageShip() : nullptr) {
            to = ship->getPosition() + ship->hookOffset() - gx::Vec2(0, 15);
        } else if (ownerIsPlayer) {
            to = player->getGunPointInParent();
        } else if (owner) {
            to = owner->getPosition();
        } else {
            haveEnd = false;
        }
        if (haveEnd) bullet->setRopeEnds(from, to);
    }

    // A weld in the ground tears out under a steady pull or after 120
    // frames.
    if (bullet->_groundJoint) {
        bullet->_stuckTime += k;
        const float force = bullet->_groundJoint->GetReactionForce(k * 0.016667f).Length();
        if (force > 0.06f || bullet->_stuckTime > 120)
            bullet->_tearTime += k;
        else
            bullet->_tearTime = 0;
        if (bullet->_tearTime > 10) {
            bullet->showFlyingSpriteSoon();
            b2Joint* joint = bullet->_groundJoint;
            bullet->_groundJoint = nullptr;
            ActorPhysics::destroyJoint(_world, joint);
            const float a = body->GetAngle();
            body->SetLinearVelocity(b2Vec2(-15 * std::cos(a), -15 * std::sin(a)));
        }
    }
    // In a boss fight a humanoid with toughness left tears the nail out.
    if (GameState::getInstance()->bossRun && bullet->_nailed && bullet->_nailJoint) {
        const auto nailedIn = bullet->_stuckIn.lock();
        if (nailedIn && nailedIn->_toughness >= 1) {
            bullet->_stuckTime += 1;
            const float force = bullet->_nailJoint->GetReactionForce(dt).Length();
            if (force > 0.06f || bullet->_stuckTime > 120) {
                bullet->_tearTime += 1;
                if (bullet->_tearTime > 10) {
                    bullet->showFlyingSpriteSoon();
                    b2Joint* joint = bullet->_nailJoint;
                    bullet->_nailJoint = nullptr;
                    ActorPhysics::destroyJoint(_world, joint);
                    bullet->_nailed = false;
                    bullet->_stuckIn.reset();
                    const float a = body->GetAngle();
                    body->SetLinearVelocity(b2Vec2(-15 * std::cos(a), -15 * std::sin(a)));
                }
            } else {
                bullet->_tearTime = 0;
            }
        }
    }

    if (bullet->_isHarpoon) {
        reelHarpoon(*bullet, k, owner, ownerIsPlayer);
        if (bullet->_removed || !bullet->_body) return;
    }

    // A harpoon whose catch has left play (a zombie that dived back into its
    // hole in the frame it was hit) holds nothing: it comes back as after a
    // miss. Left where it is, it would keep the gun's shot pending for good.
    if (bullet->_isHarpoon && bullet->_anchorDone && !bullet->_emptyReturn && !bullet->_retracting &&
        !bullet->_balloon && !bullet->_hookedOnShip && liveActors(bullet->_hitActors).empty())
        bullet->_emptyReturn = true;

    bool finish = false;
    if (bullet->_emptyReturn && !bullet->_holding && owner) {
        const float near = ownerIsPlayer ? 140.0f : 100.0f;
        if (owner->getPosition().distance(bullet->getPosition()) <= near) bullet->_returnTime += k;
        if (ownerIsPlayer)
            finish = bullet->_returnTime > 4 || bullet->_reeledLinks >= bullet->_ropeLinkTotal - 5;
        else
            finish = bullet->_returnTime > 10 || bullet->_reeledLinks >= bullet->_ropeLinkTotal - 2;
    }
    if (bullet->_timedLife) {
        bullet->_lifeTime -= k;
        if (bullet->_lifeTime <= 0) finish = true;
    }
    if (finish) finishHarpoon(*bullet);
}

// The return to the gun: every link but the last and the harpoon ease from
// where they were toward the owner (1 - cos), the harpoon shrinking in the
// second half; at the end the harpoon leaves play.
void LevelFrameDriver::retractHarpoon(Bullet& bullet, float k, const std::shared_ptr<Actor>& owner,
                                      bool ownerIsPlayer) {
    bullet._retraction += 0.11666667f * k;
    if (bullet._retraction >= 1) {
        // Back at the gun: the player's next harpoon may go.
        if (ownerIsPlayer)
            if (const auto shooter = std::dynamic_pointer_cast<HumanoidWithGuns>(owner))
                shooter->harpoonReturned(bullet._kind);
        removeBullet(bullet, true);
        return;
    }
    const float e = 1 - std::cos(bullet._retraction * kPi / 2);
    const gx::Vec2 o = owner ? owner->getPosition() / kLevelFrameDriverProjectilesPointsPerMetre : bullet._pullStart;
    auto eased = [&](const gx::Vec2& start) { return start + (o - start) * e; };
    for (std::size_t i = 0; i + 1 < bullet._ropeLinks.size(); ++i) {
        const auto& link = bullet._ropeLinks[i];
        if (!link || !link->segmentBody) continue;
        const gx::Vec2 at = eased(link->startPoint);
        link->segmentBody->SetTransform(b2Vec2(at.x, at.y), link->segmentBody->GetAngle());
    }
    b2Body* body = bullet._body;
    if (!body) return;
    const gx::Vec2 at = eased(bullet._pullStart);
    body->SetTransform(b2Vec2(at.x, at.y), body->GetAngle());
    bullet.setPosition(points(body->GetPosition()));
    bullet.setRotation(body->GetAngle() * kLevelFrameDriverProjectilesBodyAngleToRotation);
    if (bullet._retraction > 0.5f) bullet.setScale(1 - 2 * (bullet._retraction - 0.5f));
    if (bullet._retraction < 0.5f && owner) {
        const float a = body->GetAngle();
        const gx::Vec2 tail = bullet.getPosition() - gx::Vec2(std::cos(a), std::sin(a)) * 50.0f;
        const auto shooter = std::dynamic_pointer_cast<HumanoidWithGuns>(owner);
        bullet.setRopeEnds(tail, ownerIsPlayer && shooter ? shooter->getGunPointInParent() : owner->getPosition());
    }
}

// Once, when the harpoon has stopped with its catch: the caught marks, the
// weld where it stuck, heavier rope links for a load, and the catch report
// (mode 0) or an empty return.
void LevelFrameDriver::anchorHarpoon(Bullet& bullet, bool ownerIsPlayer) {
    const auto lv = currentLevel();
    b2Body* body = bullet._body;
    if (!bullet._chainFinished) {
        if (auto effects = FrontGraphicsHolder::getInstance()) effects->showCaughtMarks(bullet._hitActors);
        bullet._chainFinished = true;
    }
    bool welded = false;
    if (bullet._stuckInGround && bullet._canStick && lv && lv->_groundBody && body) {
        body->SetTransform(metres(bullet._groundPoint), body->GetAngle());
        const float a = body->GetAngle();
        const b2Vec2 at = body->GetPosition() + 0.46875f * b2Vec2(std::cos(a), std::sin(a));
        bullet._groundJoint = weld(_world, body, lv->_groundBody, at);
        bullet.showStuckSprite();
        welded = true;
    }
    if (welded || bullet._holdCapacity > 0) {
        for (std::size_t i = 0; i + 1 < bullet._ropeLinks.size(); ++i) {
            const auto& link = bullet._ropeLinks[i];
            if (!link || !link->segmentBody) continue;
            if (b2Fixture* fixture = link->segmentBody->GetFixtureList()) {
                fixture->SetDensity(fixture->GetDensity() * 4);
                link->segmentBody->ResetMassData();
            }
        }
    }
    bullet._anchorDone = true;
    const auto player = players.empty() ? nullptr : players.front();
    if (bullet._holdCapacity > 0) {
        if (ownerIsPlayer && !bullet._noCatchReport) {
            reportCatch(liveActors(bullet._hitActors), 0, bullet._kind);
            if (player) player->makeFace(FACE_WAR_LIKE);
        }
    } else {
        bullet._emptyReturn = true;
        if (ownerIsPlayer && player && lv && !lv->_zombies.empty()) player->makeFace(FACE_BLANK);
    }
}

// The balloon's countdown ran out: a balloon rises from above the player,
// tied to the rope's last link that still has a body; the catch is reported
// again (mode 1) as the balloon starts lifting it.
void LevelFrameDriver::launchBalloon(Bullet& bullet, const std::shared_ptr<Player>& player) {
    bullet._balloonDone = true;
    bullet._balloonTimerOn = false;
    bullet._reelDelay = 1.0f;
    bullet._reelEnabled = false;
    _bossOnHook = false;
    // The balloon takes the catch off the rope: the player's gun is ready
    // for the next harpoon at once.
    if (player) {
        player->completeHarpoonReload();
        player->harpoonReturned(bullet._kind);
    }
    if (!player) {
        reportCatch(liveActors(bullet._hitActors), 1, bullet._kind);
        return;
    }
    auto balloon = Balloon::create(_world, player->getPosition() + gx::Vec2(0, 40));
    if (balloon) {
        if (auto holder = currentLevel() ? currentLevel()->getMiddleGraphicsHolder() : nullptr)
            holder->addChild(balloon.get(), 8);
        if (player->ropeJoint) {
            b2Joint* joint = player->ropeJoint;
            player->ropeJoint = nullptr;
            ActorPhysics::destroyJoint(_world, joint);
        }
        if (b2Body* lift = balloon->_body) {
            if (lift->GetType() != b2_staticBody)
                lift->SetLinearVelocity(b2Vec2(player->_facingRight ? 5.0f : -5.0f, 5.0f));
            b2Body* end = nullptr;
            for (int i = int(bullet._ropeLinks.size()) - 2; i >= 0 && !end; --i)
                if (bullet._ropeLinks[std::size_t(i)]) end = bullet._ropeLinks[std::size_t(i)]->segmentBody;
            if (end) {
                b2RevoluteJointDef def;
                def.bodyA = lift;
                def.bodyB = end;
                def.localAnchorA.Set(0, -0.625f);
                def.localAnchorB.Set(-0.5f, 0);
                def.collideConnected = false;
                _world->CreateJoint(&def);
            }
        }
        bullet._balloon = balloon;
    }
    player->makeFace(FACE_WAR_LIKE);
    reportCatch(liveActors(bullet._hitActors), 1, bullet._kind);
}

// The reel limit, the balloon start and the reeling of the working link (the
// one nearest the holder): its rope is shortened by at most 0.3 m a frame and
// the link goes once the rope is short.
void LevelFrameDriver::reelHarpoon(Bullet& bullet, float k, const std::shared_ptr<Actor>& owner, bool ownerIsPlayer) {
    // A stopped harpoon that its owner set no delay for starts reeling after
    // one frame.
    if (bullet._deactivated && !bullet._reelEnabled && bullet._reelDelay <= 0 && !bullet._balloonDone)
        bullet._reelDelay = 1.0f;
    int limit;
    if (bullet._balloon || bullet._holdCapacity < 1)
        limit = 3;
    else if (bullet._kind == 2)
        limit = bullet._ropeLinkTotal;
    else
        limit = bullet._age > (GameState::getInstance()->currentArea == 3 ? 130 : 190) ? bullet._ropeLinkTotal : 4;
    const int left = bullet._ropeLinkTotal - bullet._reeledLinks;
    bool stop;
    if (bullet._holdCapacity >= 1) {
        stop = false;
        if (left < limit) {
            if (bullet._balloon) bullet._balloonPulling = true;
            const auto info = ItemsInfo::harpoonInfoWithLevels(bullet._kind, 0, 0);
            if (info && info->isHarpoon && !bullet._balloonTimerOn && !bullet._balloonDone && bullet._deactivated) {
                bullet._balloonTimer = 0;
                bullet._balloonTimerOn = true;
            }
            stop = true;
        }
    } else {
        stop = !(!bullet._holding && left >= limit);
    }
    if (bullet._holdCapacity > 0 && bullet._deactivated) bullet.reeling = true;

    if (!bullet._reelEnabled || left <= 0 || bullet._ropeLinks.empty()) return;
    const int index = left - 1;
    if (index < 0 || std::size_t(index) >= bullet._ropeLinks.size()) return;
    const auto link = bullet._ropeLinks[std::size_t(index)];
    if (!link || !link->segmentBody) return;
    b2Body* linkBody = link->segmentBody;

    // The body the rope is reeled toward.
    b2Body* anchorBody = nullptr;
    float offset = 0;
    if (bullet._balloon && bullet._balloon->_body) {
        anchorBody = bullet._balloon->_body;
        offset = -15;
    } else if (ownerIsPlayer && owner->_mainBody) {
        anchorBody = owner->_mainBody;
        offset = 5;
    }

    auto* rope = dynamic_cast<b2DistanceJoint*>(link->reelJoint);
    if (!rope) {
        if (!anchorBody || (ownerIsPlayer && bullet._hookedOnShip && !bullet._balloon)) return;
        const b2Vec2 anchor(0, offset * 0.03125f);
        const float length = (anchorBody->GetWorldPoint(anchor) - linkBody->GetPosition()).Length();
        link->reelJoint =
            levelFrameDriverProjectilesMakeRope(_world, linkBody, b2Vec2(0, 0), anchorBody, anchor, length);
        return;
    }
    const b2Vec2 b = rope->GetAnchorA(), a = rope->GetAnchorB();
    float pull = 150.0f;
    if (bullet._holdCapacity <= 0) {
        pull = DebugVariables::getInstance()->harpoonPullStrength * 1000.0f;
        // Water holds the rope back: below the line the pull is halved.
        if (scene && scene->limitsHarpoonPull() && bullet.getPositionY() < scene->getHarpoonPullLimitY()) pull *= 0.5f;
    }
    bullet._reelPull = pull;
    if (!bullet._hookedOnShip) {
        if (bullet._balloon && bullet._balloon->_body) {
            if (linkBody->GetType() == b2_dynamicBody && linkBody->GetLinearVelocity().Length() < 14)
                linkBody->ApplyForceToCenter(80 * (a - b), true);
            b2Body* lift = bullet._balloon->_body;
            b2Vec2 force = -30 * (a - b);
            const b2Vec2 v = lift->GetLinearVelocity();
            if ((force.x < 0 && v.x < -20) || (force.x > 0 && v.x > 20)) force.x = 0;
            if (v.y < 0) force.y = 0;
            lift->ApplyForceToCenter(force, true);
        } else if (linkBody->GetType() == b2_dynamicBody) {
            linkBody->ApplyForceToCenter(pull * (a - b), true);
        }
    }
    const float m = rope->GetMaxLength();
    const float shorter = m - std::min(m - (a - b).Length(), 0.3f);
    rope->SetMaxLength(std::max(shorter, 0.005f));
    const float goneBelow = bullet._balloon ? 5.0f : 0.9f;
    if (stop || shorter >= goneBelow) return;
    if (ownerIsPlayer)
        if (auto shooter = std::dynamic_pointer_cast<HumanoidWithGuns>(owner); shooter && shooter->ropeJoint)
            for (b2JointEdge* edge = linkBody->GetJointList(); edge; edge = edge->next)
                if (edge->joint == shooter->ropeJoint) {
                    shooter->ropeJoint = nullptr;
                    ActorPhysics::destroyJoint(_world, edge->joint);
                    break;
                }
    link->segmentBody = nullptr;
    ActorPhysics::destroyBody(_world, linkBody);
    bullet._reeledLinks += 1;
}

// The harpoon is done: without a balloon it flies back to the gun, its rope
// no longer meeting anything; with one, the balloon is let go and the
// harpoon leaves play.
void LevelFrameDriver::finishHarpoon(Bullet& bullet) {
    if (bullet._balloon) {
        auto balloon = bullet._balloon;
        bullet._balloon.reset();
        balloon->releaseBalloon();
        if (balloon->_body) {
            b2Body* body = balloon->_body;
            balloon->_body = nullptr;
            ActorPhysics::destroyBody(_world, body);
        }
        gx::Node* node = balloon.get();
        balloon->runAction(gx::Sequence::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.1f, 0)),
                                                gx::CallFunc::create([node] { node->removeFromParent(); }), nullptr));
        removeBullet(bullet, true);
        return;
    }
    if (bullet._kind >= 0 && bullet._kind <= 3)
        if (const auto shooter = std::dynamic_pointer_cast<HumanoidWithGuns>(bullet._owner.lock()))
            shooter->reloadHarpoon(bullet._kind);
    bullet._retracting = true;
    bullet.showFlyingSpriteSoon();
    b2Body* body = bullet._body;
    if (!body) return;
    bullet._pullStart = gx::Vec2(body->GetPosition().x, body->GetPosition().y);
    std::vector<b2Joint*> joints;
    for (b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next) joints.push_back(edge->joint);
    for (b2Joint* joint : joints) ActorPhysics::destroyJoint(_world, joint);
    auto silence = [](b2Body* b) {
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2Filter filter = f->GetFilterData();
            filter.categoryBits = 0;
            filter.maskBits = 0;
            f->SetFilterData(filter);
        }
    };
    for (std::size_t i = 0; i + 1 < bullet._ropeLinks.size(); ++i) {
        const auto& link = bullet._ropeLinks[i];
        if (!link || !link->segmentBody) continue;
        link->startPoint = gx::Vec2(link->segmentBody->GetPosition().x, link->segmentBody->GetPosition().y);
        silence(link->segmentBody);
    }
    silence(body);
}

// The bomb shell bursts: every actor in the box ±3.125 m around it that is
// not yet caught, dead, harpooned or the player is knocked out by the bomb;
// the first becomes ready for the hook and carries the others as its group.
void LevelFrameDriver::burstBombShell(Bullet& bullet, const std::shared_ptr<Player>& player) {
    b2Body* body = bullet._body;
    const gx::Vec2 at = bullet.getPosition();
    std::vector<std::shared_ptr<Actor>> hit;
    if (body) {
        QueryCallbackForNet query;
        b2AABB box;
        box.lowerBound = body->GetPosition() - b2Vec2(3.125f, 3.125f);
        box.upperBound = body->GetPosition() + b2Vec2(3.125f, 3.125f);
        _world->QueryAABB(&query, box);
        for (const auto& part : query.bodyParts) {
            const auto actor = part ? part->getActor() : nullptr;
            if (!actor || actor->_immobilized || actor->_dead || actor->_harpooned) continue;
            if (player && actor == player) continue;
            if (std::dynamic_pointer_cast<Player>(actor)) continue;
            hit.push_back(actor);
            actor->_disablingEquipment = 6;
            actor->_immobilized = true;
        }
    }
    removeBullet(bullet, true);
    if (!hit.empty()) {
        bullet._bombHit = true;
        hit.front()->_readyForHook = true;
        if (hit.size() >= 2) hit.front()->_group.assign(hit.begin(), hit.end());
    }
    auto effects = FrontGraphicsHolder::getInstance();
    auto blast = QMUtils::createSpriteFromFrame("bomb_gun_explosion.png");
    if (!effects || !blast) return;
    blast->setPosition(at);
    blast->setScale(0.3f);
    blast->setOpacity(153);
    effects->addChild(blast.get());
    gx::Node* node = blast.get();
    blast->runAction(gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.1f, 1.0f)),
                                          gx::EaseSineIn::create(gx::ScaleTo::create(0.2f, 0)),
                                          gx::CallFunc::create([node] { node->removeFromParent(); }), nullptr));
}

// The tesla chain: while its timer is out the chain grows by one new target
// a frame (up to the gun's second upgrade level + 2 links); a frame that adds
// none shows the catch marks once, then shocks (60 frames), then stuns and
// catches the chain's zombies, kills its hazards and ends the chain. The ball
// slows by its damping while it flies (and while its chain works); a ball
// that stopped without a chain leaves an ammunition pick-up and goes. False
// when the ball's handling ends here.
bool LevelFrameDriver::teslaStep(Bullet& bullet, float k, const std::shared_ptr<Player>&) {
    const auto lv = currentLevel();
    bool grew = false, ended = false;
    if (bullet._chainActive && bullet._chainTimer <= 0) {
        const auto gun = GameData::getInstance()->getEquipmentData(7);
        const int reach = (gun ? gun->upgradeLevel2 : 0) + 2;
        if (lv && int(bullet._chain.size()) < reach) {
            const auto target = lv->findNearestShockTarget(bullet.getChainEndPosition(), &bullet._chain);
            if (auto zombie = std::dynamic_pointer_cast<Zombie>(target)) {
                if (!bullet._chainShocked) SoundPlayer::getInstance()->playEffect("wpn_tesla_transfer_1.aifc", 1.0f);
                bullet.attachActor(zombie);
                zombie->damageDone(bullet._power);
                zombie->electrocuted();
                if (bullet._fromTeslaTrap) zombie->_disablingEquipment = 19;
                grew = true;
            } else if (auto hazard = std::dynamic_pointer_cast<LevelHazard>(target);
                       hazard && hazard->_kind != WolfHazard) {
                if (!bullet._chainShocked) SoundPlayer::getInstance()->playEffect("wpn_tesla_transfer_1.aifc", 1.0f);
                hazard->_shocked = true;
                bullet.attachActor(hazard);
                grew = true;
            }
        }
        if (!grew) {
            std::vector<std::weak_ptr<Actor>> zombies;
            for (const auto& weak : bullet._chain)
                if (auto zombie = std::dynamic_pointer_cast<Zombie>(weak.lock())) zombies.push_back(zombie);
            if (!bullet._chainFinished) {
                if (auto effects = FrontGraphicsHolder::getInstance()) effects->showCaughtMarks(zombies);
                bullet._chainFinished = true;
            }
            if (!bullet._chainShocked) {
                SoundPlayer::getInstance()->playEffect(
                    randomUnit() < 0.5f ? "wpn_tesla_shock_1.mp3" : "wpn_tesla_shock_2.mp3", 1.0f);
                bullet._chainShocked = true;
                bullet._chainTimer = 60;
                return false;
            }
            // The chain's time is up. No kind record carries a tough flag,
            // so every shocked zombie that is not set off is caught.
            std::vector<std::shared_ptr<Actor>> caught;
            for (const auto& weak : bullet._chain) {
                const auto node = weak.lock();
                if (auto zombie = std::dynamic_pointer_cast<Zombie>(node)) {
                    if (zombie->_isPlutonium) {
                        zombie->_detonated = true;
                        zombie->releaseFromHolds();
                    } else {
                        zombie->electrocutionEnded();
                        caught.push_back(zombie);
                    }
                } else if (auto hazard = std::dynamic_pointer_cast<LevelHazard>(node)) {
                    hazard->killByTesla();
                }
            }
            reportCatch(caught, 2, bullet._fromTeslaTrap ? 19 : 7);
            bullet.clearChain();
            ended = true;
        }
    }
    b2Body* body = bullet._body;
    const bool damp = (bullet._chainActive && bullet._chainTimer > 0) || grew || ended ||
                      (!bullet._chainActive && !bullet._deactivated);
    if (damp && body) {
        const b2Vec2 v = body->GetLinearVelocity();
        const float vx = v.x * std::pow(bullet._speedDamping, k);
        body->SetLinearVelocity(b2Vec2(vx, v.y));
        if (std::fabs(vx) < 1.0f) bullet._deactivated = true;
    }
    if (!bullet._chainActive && bullet._deactivated) {
        if (!bullet._spriteShrunk)
            if (auto lv = currentLevel())
                lv->dropTeslaAmmoPickup(PickableItemsInfo::createTeslaAmmo(), bullet.getPosition(), gx::Vec2(0, 0));
        removeBullet(bullet, true);
        return false;
    }
    return true;
}

// The freezer dart waits out its homing delay (seconds of the engine's
// frame time), then turns toward its target by the fraction 0.15^(1/k) of
// its angle error a frame, gaining speed up to 28 m/s.
void LevelFrameDriver::freezerHoming(Bullet& bullet, float k, float dt) {
    b2Body* body = bullet._body;
    if (!body) return;
    if (bullet._homingDelay > 0) {
        bullet._homingDelay -= dt;
        bullet.blinkLight(false);
    } else if (bullet._target) {
        bullet.blinkLight(true);
        const auto* figure = dynamic_cast<const Humanoid*>(bullet._target.get());
        const gx::Vec2 aim = bullet._target->getPosition() + gx::Vec2(0, 0.3f * (figure ? figure->_bodyHeight : 0));
        const b2Vec2 v = body->GetLinearVelocity();
        const float heading = std::atan2(v.y, v.x);
        const gx::Vec2 here = points(body->GetPosition());
        float error = std::atan2(aim.y - here.y, aim.x - here.x) - heading;
        while (error > kPi) error -= 2 * kPi;
        while (error < -kPi) error += 2 * kPi;
        const float direction = heading + error * std::pow(0.15f, 1.0f / k);
        const float s = v.Length();
        const float growth = std::max(0.0f, s + 1 <= 28 ? 1.0f : 28 - s);
        if (body->GetType() != b2_staticBody)
            body->SetLinearVelocity((s + growth) * b2Vec2(std::cos(direction), std::sin(direction)));
    } else if (const auto lv = currentLevel()) {
        lv->findFreezerTarget(qm_node_allocator<Bullet>::hold(&bullet));
        if (bullet._target)
            SoundPlayer::getInstance()->playEffectAtPosition("tesla_mine_bleep_03.aifc", gx::Vec2(0, 0), 1.0f);
        else
            bullet.blinkLight(false);
    } else {
        bullet.blinkLight(false);
    }
    if (!bullet._deactivated) {
        const b2Vec2 v = body->GetLinearVelocity();
        body->SetTransform(body->GetPosition(), std::atan2(v.y, v.x));
    }
}
