/*
 * Turns Box2D contacts into game effects by the classes of the two touching nodes. BeginContact
 * takes a new contact down a fixed order of rows, where the first match ends the search;
 * projectiles and traps go on to projectileContact and trapContact. PreSolve switches chosen
 * bullet contacts off, and PostSolve handles feet on the ground, bouncing items and items coming
 * to rest. Outcomes are kept as flags on the nodes, which later contacts read as guards. Box2D
 * runs these callbacks inside its step, where bodies and fixtures must not be created or
 * destroyed.
 */
#include "game/world/actors/ContactListener.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/world/actors/Actor.h"
#include "game/world/actors/CapturingNet.h"
#include "game/world/actors/CharacterQueries.h"
#include "game/world/actors/Humanoid.h"
#include "game/world/actors/PlayerReactions.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/Level.h"
#include "game/world/actors/ActorBodyPart.h"
#include "game/world/actors/CapturingNetSensor.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/zombies/ZombieSoundWave.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace {

// The cast checks nothing: a body's user data has to be zero or a pointer stored as gx::Node*,
// since the dynamic_casts that follow rely on it being a live node.
gx::Node* nodeOf(b2Fixture* fixture) {
    return reinterpret_cast<gx::Node*>(fixture->GetBody()->GetUserData().pointer);
}

template <class T>
T* as(gx::Node* node) {
    return dynamic_cast<T*>(node);
}

// A fresh draw in [0, 1).
float u() {
    return float(std::rand()) * 4.656613e-10f;
}

// The velocity rule: nothing on a static body, a non-zero value wakes it.
void setVelocity(b2Body* body, const b2Vec2& v) {
    if (!body || body->GetType() == b2_staticBody) return;
    body->SetLinearVelocity(v);
    if (v.LengthSquared() > 0) body->SetAwake(true);
}

void setSpin(b2Body* body, float w) {
    if (!body || body->GetType() == b2_staticBody) return;
    body->SetAngularVelocity(w);
    if (w != 0) body->SetAwake(true);
}

// The living owner of a body part.
std::shared_ptr<Actor> actorOf(gx::Node* node) {
    auto* part = as<ActorBodyPart>(node);
    if (!part) return nullptr;
    return part->getActor();
}

template <class T>
std::shared_ptr<T> held(T* node) {
    return node ? qm_node_allocator<T>::hold(node) : nullptr;
}

bool isPlayer(const std::shared_ptr<Actor>& actor) {
    return actor && actor->_actorKind == 1;
}

// Adds to the present velocity instead of replacing it: up to 5 m/s to either side and 10 to 20
// m/s upwards. Draws of 0.75 and 0.5 add 2.5 and 15.
void randomHop(Trap* trap) {
    if (!trap->_body) return;
    const b2Vec2 v = trap->_body->GetLinearVelocity();
    const float dx = (2 * u() - 1) * 5;
    const float dy = 10 + 10 * u();
    setVelocity(trap->_body, b2Vec2(v.x + dx, v.y + dy));
}

// trunc(x) remainder 360, keeping the sign of x.
float truncRem360(float x) {
    return float(std::fmod(std::trunc(double(x)), 360.0));
}
// Brings an angle to whole degrees from 0 to 359: -pi/2 becomes -90 and then 270. The fraction is
// cut off before the sign is corrected, so -0.5 degrees gives 0.
float degrees360(float radians) {
    float d = truncRem360(radians * 57.29578f);
    if (d < 0) d += 360;
    return d;
}
// Gives the distance of an angle from 180 degrees, in the range 0 to 180: 180 gives 0, 270 gives
// 90 and 0 gives 180. Callers add 180 to a difference of two directions, so equal directions come
// out as 0 and opposite ones as 180.
float fold(float x) {
    const float d = truncRem360(x);
    const float e = d - 180 >= 0 ? d - 180 : 180 - d;
    float f = std::fmod(e, 360.0f);
    if (f > 180) f = 360 - f;
    return f;
}

} // namespace

// Returning true keeps the query going, so the list receives all the body parts in the box. An
// actor with several parts in it appears several times, and the caller has to merge them.
bool QueryCallbackForNet::ReportFixture(b2Fixture* fixture) {
    gx::Node* node = nodeOf(fixture);
    if (!node) return true;
    if (auto* part = as<ActorBodyPart>(node)) bodyParts.push_back(qm_node_allocator<ActorBodyPart>::hold(part));
    return true;
}

// ------------------------------------------------------------ BeginContact

void ContactListener::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    gx::Node* a = nodeOf(fa);
    gx::Node* b = nodeOf(fb);
    if (!a || !b) return;

    // Row 1: projectiles.
    if (auto* bullet = as<Bullet>(b)) return projectileContact(contact, held(bullet), a, fa);
    // When two bullets meet, the one on side B has already been taken as the projectile and this
    // one is its other side.
    if (auto* bullet = as<Bullet>(a)) return projectileContact(contact, held(bullet), b, fb);
    // Row 2: traps.
    if (as<Trap>(a)) return trapContact(a, fa, b);
    // When two traps meet, only the one on side A gets here as the acting trap; the other is
    // passed along as the node it touched.
    if (as<Trap>(b)) return trapContact(b, fb, a);

    // The probe carries only a type, so a null pointer is enough and is not dereferenced. Side A
    // wins if both nodes match, and self and other are written only on a match.
    auto sided = [&](auto* probe, gx::Node*& self, gx::Node*& other) {
        using T = std::remove_pointer_t<decltype(probe)>;
        if (as<T>(a)) {
            self = a;
            other = b;
            return true;
        }
        if (as<T>(b)) {
            self = b;
            other = a;
            return true;
        }
        return false;
    };
    gx::Node* self = nullptr;
    gx::Node* other = nullptr;

    // Row 3: poison pool.
    if (sided(static_cast<Poisons*>(nullptr), self, other)) {
        auto* pool = as<Poisons>(self);
        const auto actor = actorOf(other);
        // The player is poisoned only by a pool that is both visible and active; touching the
        // level is what schedules the activation.
        if (pool->isVisible() && pool->_isActive && isPlayer(actor))
            if (auto* player = dynamic_cast<PlayerReactions*>(actor.get())) player->poisonedByMud();
        if (as<Level>(other)) pool->scheduleActivation();
        return;
    }
    // Row 4: lightning.
    if (sided(static_cast<ZombieLighting*>(nullptr), self, other)) {
        const auto actor = actorOf(other);
        if (isPlayer(actor))
            if (auto* player = dynamic_cast<PlayerReactions*>(actor.get())) player->hitByLightning();
        return;
    }
    // Row 5: the boss's sound wave.
    if (sided(static_cast<ZombieSoundWave*>(nullptr), self, other)) {
        const auto actor = actorOf(other);
        if (isPlayer(actor)) {
            as<ZombieSoundWave>(self)->startPassThrough();
            if (auto* player = dynamic_cast<PlayerReactions*>(actor.get())) player->hitBySoundWave();
        }
        return;
    }
    // Row 6: a flying net's sensor, through its sensor fixture only.
    if (as<CapturingNetSensor>(a) || as<CapturingNetSensor>(b)) {
        const bool onA = as<CapturingNetSensor>(a) != nullptr;
        b2Fixture* sensorFixture = onA ? fa : fb;
        if (!sensorFixture->IsSensor()) return;
        auto* sensor = as<CapturingNetSensor>(onA ? a : b);
        other = onA ? b : a;
        auto net = sensor->net();
        if (!net) return;
        const auto actor = actorOf(other);
        if (!actor) {
            if (auto* bubble = as<ZombieBubble>(other)) {
                net->pushPiecesAwayFromPoint(bubble->getPosition(), 0.0f);
                bubble->pop();
            }
            return;
        }
        const auto record = GameData::getInstance()->getEquipmentData(4);
        // The upgrade level counts extra places: level 0 or a missing record lets the net hold one
        // actor, level 2 lets it hold three.
        const int capacity = (record ? record->upgradeLevel2 : 0) + 1;
        if (!actor->_harpooned && !actor->_immobilized && !actor->_dead && int(net->caughtActors.size()) < capacity)
            net->catchActor(actor);
        return;
    }
    // Row 7: a thrown zombie weapon.
    if (sided(static_cast<ThrownZombieWeapon*>(nullptr), self, other)) {
        auto* weapon = as<ThrownZombieWeapon>(self);
        const auto actor = actorOf(other);
        if (!isPlayer(actor) || weapon->hasHit || weapon->_kind == ThrownZombieWeapon::kBomb) return;
        if (weapon->_kind == ThrownZombieWeapon::kLongFuse) {
            weapon->removeGraphics();
            return;
        }
        b2Body* body = (self == a ? fa : fb)->GetBody();
        // The blow needs more than 3 m/s, but hasHit is set below either way. A weapon that
        // touches the player slowly has used up its hit and does no harm when it speeds up later.
        if (body->GetLinearVelocity().Length() > 3.0f) actor->knockOut(GameState::getInstance()->bossRun ? 5 : 1);
        weapon->hasHit = true;
        return;
    }
    // Row 8: an air bubble.
    if (sided(static_cast<ZombieBubble*>(nullptr), self, other)) {
        auto* bubble = as<ZombieBubble>(self);
        const auto actor = actorOf(other);
        if (isPlayer(actor)) {
            if (bubble->_popped) return;
            // The player is thrown along the line from the bubble's centre to his own, at a speed
            // of 12 whatever the distance. A player straight to the right of the bubble gets (12,
            // 0).
            const gx::Vec2 d = actor->getPosition() - bubble->getPosition();
            const float angle = std::atan2(d.y, d.x);
            actor->setVelocity(12 * std::cos(angle), 12 * std::sin(angle));
            actor->startSlowdown(12.0f);
            bubble->pop();
        } else if (!actor && as<TrapPart>(other)) {
            bubble->pop();
        }
    }
}

// Settles what a trap does to the node it touched. The bubble case comes first, then the gate on
// fixture, age and arming, then the actor, level, trap and hazard cases, each of which ends the
// contact.
void ContactListener::trapContact(gx::Node* trapNode, b2Fixture* trapFixture, gx::Node* other) {
    auto* trap = as<Trap>(trapNode);
    const auto actor = actorOf(other);
    if (!actor)
        if (auto* bubble = as<ZombieBubble>(other)) {
            // This stands ahead of the gate below, so a bubble bursts and pushes the trap even if
            // the trap is not armed yet. The push is taken from the bubble's position before it
            // pops.
            trap->pushAwayFromPoint(bubble->getPosition(), 7.0f);
            bubble->pop();
            return;
        }
    // Only the fixtures the trap claims as its own can set it off, and only once it is armed and
    // has been in place long enough.
    if (!trap->ownsFixture(trapFixture) || !trap->hasBeenSetLongEnough() || !trap->_armed) return;
    if (actor) {
        if (isPlayer(actor)) {
            if (trap->_kind == 19) return;
            if (trap->_kind == 26) {
                // A trap of kind 26 that already holds someone leaves the player alone, so a
                // lasting touch does not knock him out again and again.
                if (!trap->_holding) {
                    trap->catchActors({actor});
                    actor->knockOut(5);
                }
                return;
            }
            trap->markFired();
            actor->_inJump = true;
            actor->_jumping = false;
            actor->jump();
            // Written after jump(), so this is the value that stands whatever the jump itself has
            // set.
            actor->_jumpState = 10;
            return;
        }
        // An actor that is already caught, dead, shocked or still in its spawn hole is left alone,
        // so two traps do not claim the same victim.
        if (actor->_harpooned || actor->_immobilized || actor->_dead || actor->_inSpawnHole || actor->_electrocuted)
            return;
        // The victim is marked and tied to the trap's body before catchActors runs. A flying trap
        // only passes the actor on and sets none of these flags here.
        if (as<TrapNormal>(trap) && !trap->_holding) {
            actor->_disablingEquipment = trap->_kind;
            actor->_immobilized = true;
            actor->_carrierBody = trap->_body;
            actor->_disabled = true;
            trap->catchActors({actor});
        } else if (as<TrapFlyingNormal>(trap) && !trap->_holding) {
            trap->catchActors({actor});
        }
        return;
    }
    if (as<Level>(other)) {
        if (trap->_kind != 18) return;
        trap->markFired();
        // The limit keeps hops from piling up: a trap rising at 10 m/s or more gets no further
        // push. Against another trap the limit is 2 m/s, so there it hops only when nearly still
        // or falling.
        if (trap->_body && trap->_body->GetLinearVelocity().y < 10.0f) randomHop(trap);
        return;
    }
    if (as<TrapPart>(other) || as<Trap>(other)) {
        if (trap->_kind != 18) return;
        trap->markFired();
        if (trap->_body && trap->_body->GetLinearVelocity().y < 2.0f) randomHop(trap);
        return;
    }
    if (auto* hazard = as<LevelHazard>(other)) {
        if (trap->_kind == 19)
            SoundPlayer::getInstance()->playEffectAtPosition("wpn_tesla_shock_1.mp3", trap->getPosition(), 0.2f);
        else
            trap->markFired();
        // Every wolf (kind 4) shrugs a trap off; a wolf that carries a
        // rider hands it over.
        if (hazard->_kind != WolfHazard) {
            hazard->_hitByPlayer = true;
        } else if (auto carried = hazard->_owner.lock()) {
            // Only a rider that still exists is handed over; with an expired owner the wolf keeps
            // its state and nothing is caught.
            carried->_immobilized = true;
            trap->catchActors({carried});
        }
    }
}

// ------------------------------------------------------------- PreSolve

void ContactListener::PreSolve(b2Contact* contact, const b2Manifold*) {
    gx::Node* a = nodeOf(contact->GetFixtureA());
    gx::Node* b = nodeOf(contact->GetFixtureB());
    if (!a || !b) return;
    // Box2D enables a contact again on each update, so switching it off lasts for one step. That
    // is why it is repeated here, before each solving, and not left to BeginContact, which runs
    // once per touch.
    Bullet* bullet = as<Bullet>(a);
    gx::Node* other = b;
    if (!bullet) {
        bullet = as<Bullet>(b);
        other = a;
    }
    if (!bullet) return;
    if (as<Surfboard>(other)) {
        if (bullet->_kind == 7 || bullet->_kind == 8) contact->SetEnabled(false);
    } else if (auto* balloon = as<ZombieBalloon>(other)) {
        contact->SetEnabled(false);
        balloon->markShot();
    }
}

// ------------------------------------------------------------ PostSolve

void ContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    gx::Node* a = nodeOf(fa);
    gx::Node* b = nodeOf(fb);
    if (!a && !b) return;
    // The branches below sort the two sides into roles, whichever way round Box2D reports them: an
    // actor, an item with its body, and whether the level is involved. For two body parts only the
    // owner of the part on side A is considered.
    std::shared_ptr<Actor> actor;
    GraphicItem* item = nullptr;
    b2Body* itemBody = nullptr;
    bool otherIsLevel = false;
    bool bulletInvolved = false;
    auto classify = [&](gx::Node* other) {
        if (!other) return;
        if (as<Level>(other))
            otherIsLevel = true;
        else if (as<Bullet>(other))
            bulletInvolved = true;
        else if (as<ActorBodyPart>(other)) {
            if (!actor) actor = actorOf(other); // an item's other side
        } else if (auto* i = as<GraphicItem>(other)) {
            if (!item) item = i;
        }
    };
    if (as<ActorBodyPart>(a)) {
        actor = actorOf(a);
        if (auto* i = as<GraphicItem>(b)) {
            item = i;
            itemBody = fb->GetBody();
        } else if (!as<ActorBodyPart>(b)) {
            classify(b);
        }
    } else if (as<ActorBodyPart>(b)) {
        actor = actorOf(b);
        if (auto* i = as<GraphicItem>(a)) {
            item = i;
            itemBody = fa->GetBody();
        } else if (!as<ActorBodyPart>(a)) {
            classify(a);
        }
    } else if (auto* i = as<GraphicItem>(a)) {
        item = i;
        itemBody = fa->GetBody();
        if (as<Level>(b))
            otherIsLevel = true;
        else if (as<ActorBodyPart>(b))
            actor = actorOf(b);
    } else if (auto* i2 = as<GraphicItem>(b)) {
        item = i2;
        itemBody = fb->GetBody();
        if (as<Level>(a))
            otherIsLevel = true;
        else if (as<ActorBodyPart>(a))
            actor = actorOf(a);
    } else {
        return;
    }
    // Projectile impacts were settled in BeginContact, so a bullet neither grounds an actor nor
    // makes an item bounce here.
    if (bulletInvolved) return;
    b2WorldManifold manifold;
    // The contact's own manifold is in body coordinates; this turns its points into world metres,
    // which the comparisons with body positions below need.
    manifold.Initialize(contact->GetManifold(), fa->GetBody()->GetTransform(), fa->GetShape()->m_radius,
                        fb->GetBody()->GetTransform(), fb->GetShape()->m_radius);
    const int points = contact->GetManifold()->pointCount;
    if (actor && actor->_mainBody) {
        for (int i = 0; i < points; ++i) {
            // One point beyond the feet line is enough. With _feetY at -32 the line lies 1 m below
            // the main body: a point at -1.2 m counts as ground, one at -0.5 m is a touch of the
            // body's side.
            if (manifold.points[i].y - actor->_mainBody->GetPosition().y < actor->_feetY / 32.0f) {
                actor->touchedGround();
                break;
            }
        }
    }
    if (!item || !itemBody) return;
    const b2Vec2 v = itemBody->GetLinearVelocity();
    // The sum of both parts stands in for the speed and is never below it: (2, 2) gives 4 and
    // passes the limit of 3, although its length is about 2.8.
    const float s = std::fabs(v.x) + std::fabs(v.y);
    if ((otherIsLevel || actor) && s > 3.0f && item->_isBouncy && points >= 1) {
        const float dx = std::fabs(manifold.points[0].x - itemBody->GetPosition().x);
        const float dy = std::fabs(manifold.points[0].y - itemBody->GetPosition().y);
        // A contact point lying more above or below the centre than beside it gives 1, otherwise
        // 2. An offset of (0.1, 0.4) from the centre gives 1.
        item->bounce(dy > dx ? 1 : 2);
    }
    // An item counts as resting only when it touches the level alone and both its motion and its
    // spin have nearly died down.
    if (otherIsLevel && !actor && s <= 1.0f && std::fabs(itemBody->GetAngularVelocity()) <= 0.05f) {
        for (int i = 0; i < points; ++i) {
            // A point above the centre is a ceiling or an overhang, on which nothing can rest, so
            // only points level with the centre or below it count.
            if (manifold.points[i].y > itemBody->GetPosition().y) continue;
            if (item->_readyForRemoval) return;
            item->expire();
            item->setPosition(itemBody->GetPosition().x * 32, itemBody->GetPosition().y * 32);
            // Bodies turn anticlockwise in radians and sprites clockwise in degrees, hence the
            // negative factor: 0.5 rad becomes about -28.6 degrees.
            if (!item->_keepImageUpright && item->_image) item->_image->setRotation(itemBody->GetAngle() * -57.29578f);
            return;
        }
    }
}

// ------------------------------------------------------ projectile impacts

void ContactListener::projectileContact(b2Contact* contact, const std::shared_ptr<Bullet>& bullet, gx::Node* other,
                                        b2Fixture* otherFixture) {
    // 1. The other side.
    Level* levelNode = as<Level>(other);
    std::shared_ptr<Actor> actor = levelNode ? nullptr : actorOf(other);
    LevelObject* object = nullptr;
    Bait* bait = nullptr;
    BreakableSpawnObject* breakable = nullptr;
    LevelHazard* hazard = nullptr;
    Surfboard* surfboard = nullptr;
    ZombieBubble* bubble = nullptr;
    CustomObstacle* obstacle = nullptr;
    int material = 0;
    // The chain stops at the first cast that succeeds, so at most one of these pointers is set and
    // the sections below exclude one another. If a class fits several casts, the order here
    // decides.
    if (!levelNode && !actor) {
        (object = as<LevelObject>(other)) || (bait = as<Bait>(other)) ||
            (breakable = as<BreakableSpawnObject>(other)) || (hazard = as<LevelHazard>(other)) ||
            (surfboard = as<Surfboard>(other)) || (bubble = as<ZombieBubble>(other)) ||
            (obstacle = as<CustomObstacle>(other));
    }
    if (levelNode) {
        auto* data = LevelFixtureData::ofFixture(otherFixture);
        material = data ? data->_type : 0;
    } else if (obstacle) {
        // An obstacle's fixture without ground data ends the contact here.
        auto* data = LevelFixtureData::ofFixture(otherFixture);
        if (!data) return;
        material = data->_type;
    }

    // 2. Early exits.
    if (actor && actor->_hitPoints < 1) {
        contact->SetEnabled(false);
        return;
    }
    // A stopped projectile, or one a humanoid holds, meets nothing more.
    if (bullet->_stopped || bullet->_holding) return;
    b2Body* body = bullet->_body;
    if (!body) return;

    // 3. Common quantities.
    b2WorldManifold wm;
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    wm.Initialize(contact->GetManifold(), fa->GetBody()->GetTransform(), fa->GetShape()->m_radius,
                  fb->GetBody()->GetTransform(), fb->GetShape()->m_radius);
    // A contact with a sensor fixture has no manifold points, so the projectile's own position
    // stands in for the point of impact.
    const b2Vec2 P = contact->GetManifold()->pointCount > 0 ? wm.points[0] : body->GetPosition();
    // The node is moved to the impact at once, because sounds, sparks and offsets further down
    // read the bullet's position.
    bullet->setPosition(P.x * 32, P.y * 32);
    // Box2D calls BeginContact before it solves the contact, so this is the speed of arrival. The
    // values derived from it stay fixed, whereas later calls to GetLinearVelocity see the changes
    // made in between.
    const b2Vec2 v = body->GetLinearVelocity();
    const float speed = v.Length();
    const float speedPx = 32 * speed;
    const float velAngle = std::atan2(v.y, v.x);
    const float velDeg = degrees360(velAngle);
    const float bodyAngle = body->GetAngle();
    const float bodyDeg = degrees360(bodyAngle);
    const b2Vec2 n = contact->GetManifold()->localNormal;
    const float normalAngle = std::atan2(n.y, n.x);
    const float normalDeg = normalAngle * 57.29578f;
    // 180 is a head-on hit and 90 a graze. Falling straight down (270) on a floor with its normal
    // at 90 gives fold(0) = 180; flying level (0) over it gives fold(270) = 90.
    const float impactAngle = fold(normalDeg + 180 - velDeg);
    // The angle between the line of flight and the projectile's axis: 0 when it flies point first,
    // 180 when it flies backwards. Velocity at 30 and body at 10 give fold(200) = 20.
    const float flightAngle = fold(velDeg + 180 - bodyDeg);
    const b2Vec2 bp = body->GetPosition();
    // Projects the impact onto the projectile's axis, in points: it is at the front if it lies no
    // more than 2 points behind the centre. A projectile with an age under 10 passes regardless of
    // its angle.
    const bool tipFirst =
        ((P.x - bp.x) * std::cos(bodyAngle) + (P.y - bp.y) * std::sin(bodyAngle)) * 32 >= -2.0f || bullet->_age < 10;
    bool aligned;
    // The faster the shot, the more tilt is forgiven. At 600 points per second an actor allows up
    // to 89 degrees, while other targets, whose limit is 700, still demand 45.
    if (actor)
        aligned = flightAngle <= (speedPx > 500 ? 89.0f : 80.0f) || bullet->_age < 10;
    else
        aligned = flightAngle <= (speedPx > 700 ? 60.0f : 45.0f);
    // From 118 upwards the hit lies within 62 degrees of head-on. For actors the slant is not
    // considered.
    const bool steep = actor ? true : impactAngle >= 118;
    // Reflects the body's present direction about the normal and gives it the speed s. With the
    // normal at 90 and a flight at -45 degrees, 180 + 45 - 180 gives 45: down to the right turns
    // into up to the right. Callers must work out s first, as the old speed is lost.
    auto mirrorVelocity = [&](float s) {
        const float angle =
            2 * normalAngle - std::atan2(body->GetLinearVelocity().y, body->GetLinearVelocity().x) - float(M_PI);
        setVelocity(body, b2Vec2(s * std::cos(angle), s * std::sin(angle)));
    };
    auto holder = FrontGraphicsHolder::getInstance();
    auto sound = SoundPlayer::getInstance();
    const gx::Vec2 Ppts(P.x * 32, P.y * 32);
    const gx::Vec2 ahead = Ppts + gx::Vec2(std::cos(bodyAngle), std::sin(bodyAngle)) * 10.0f;
    auto hitEffect = [&](const gx::Vec2& at, float angle) {
        if (holder) holder->addBulletHitEffect(0, bullet, at, angle);
    };
    auto freezerMiss = [&] { sound->playEffectAtPosition("freezer_gun_miss.aifc", bullet->getPosition(), 0.7f); };
    auto dartOrFreezerStops = [&] {
        bullet->_dropPickup = true;
        bullet->deactivate();
    };

    // 4. Ground.
    if (levelNode || obstacle) {
        bullet->hitMaterial = material;
        if (bullet->_kind == 7) {
            bullet->deactivate();
            return;
        }
        // Deals with kinds 5 and 8 on ground that does not throw them back, and returns true when
        // the contact is finished. Only kind 5 is marked to stick and keeps its angle; other kinds
        // fall through to the caller.
        auto woodLike = [&] {
            if (bullet->_kind == 8) {
                freezerMiss();
                dartOrFreezerStops();
                return true;
            }
            if (bullet->_kind == 5) {
                bullet->_dropPickup = true;
                bullet->_canStick = true;
                bullet->_hitAngle = bodyAngle;
                bullet->deactivate();
                return true;
            }
            return false;
        };
        // Materials 3 and 4 let nothing stick; projectiles are thrown back or merely leave a mark.
        if (material == 3 || material == 4) {
            if (bullet->_kind == 5 || bullet->_kind == 8) {
                // The rebound keeps 30 percent of the speed but at least 10 m/s: 50 gives 15, and
                // 20 gives 10 instead of 6.
                mirrorVelocity(std::max(0.3f * speed, 10.0f));
                setSpin(body, (2 * u() - 1) * 20);
                bullet->_dropPickup = true;
                bullet->deactivate();
                if (bullet->_kind == 8) freezerMiss();
                return;
            }
            bullet->_canStick = false;
            sound->playEffect("wpn_harpoon_hit_rock_01.aifc", 1.0f);
            // Only a shot above 20 m/s rebounds with sparks and keeps 70 percent of its speed; a
            // slower one shows the plain hit effect and is left to the solver.
            if (speed > 20) {
                bullet->touchGround();
                mirrorVelocity(0.7f * speed);
                if (holder) holder->addMetalSparks(bullet->getPosition(), normalAngle);
            } else {
                hitEffect(Ppts, -normalDeg);
            }
            return;
        }
        if (material == 2) {
            if (woodLike()) return;
            bool due = false;
            // Sticking in material 2 takes all three: front first, little tilt and a steep hit.
            // There is no least speed here, unlike on the ground handled further down.
            if (tipFirst && aligned && steep) {
                bullet->_canStick = true;
                sound->playEffect("wpn_harpoon_hit_tree_01.aifc", 1.0f);
                due = true;
            } else if (!tipFirst) {
                // A hit with the tail loses half its speed and starts to tumble, at up to 10
                // rad/s.
                setVelocity(body, 0.5f * body->GetLinearVelocity());
                setSpin(body, 10 * u());
                due = true;
            } else {
                if (holder) holder->addWoodSplinters(Ppts, normalAngle);
                // Front first but badly tilted or too flat: splinters fly in any case, and the hit
                // effect is added only at 20 m/s or less.
                due = speed <= 20;
            }
            if (due) hitEffect(ahead, -normalDeg);
            return;
        }
        if (woodLike()) return;
        // The least speed is 500 points per second, which is 500 / 32 = 15.6 m/s.
        bool clean = speedPx >= 500 && tipFirst && aligned;
        if (!clean) bullet->hitMaterial = 1;
        if (!steep) {
            bullet->hitMaterial = 1;
            clean = false;
            if (speed > 20) {
                const float angle = 2 * normalAngle - velAngle - float(M_PI);
                setVelocity(body, b2Vec2(std::cos(angle), std::sin(angle)));
                bullet->touchGround();
            }
        }
        if (!clean) {
            setVelocity(body, 0.5f * body->GetLinearVelocity());
            // Box2D mixes friction when a contact is created, so the higher value takes effect in
            // touches that begin after this one.
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->SetFriction(0.98f);
        }
        gx::Vec2 q = Ppts;
        // Only a clean hit on material 1 sticks, and its effect is drawn 10 points further along
        // the projectile, not at the surface.
        if (clean && material == 1) {
            bullet->_canStick = true;
            q = ahead;
        }
        hitEffect(q, -normalDeg);
        return;
    }

    // 5. Actors.
    if (actor) {
        const gx::Vec2 offset = Ppts - actor->getPosition();
        if (bullet->_isNet) {
            QueryCallbackForNet query;
            b2AABB box;
            // The box reaches 3.125 m, or 100 points, from the projectile to each side, so a net
            // also finds actors it did not touch itself.
            box.lowerBound = bp - b2Vec2(3.125f, 3.125f);
            box.upperBound = bp + b2Vec2(3.125f, 3.125f);
            if (b2World* world = bullet->_world) world->QueryAABB(&query, box);
            std::vector<std::weak_ptr<Actor>> capture;
            std::vector<Actor*> seen;
            for (const auto& part : query.bodyParts) {
                auto owner = part->getActor();
                // Actors that are already caught, harpooned or dead are passed over, and so are
                // players; they use up none of the net's catches.
                if (!owner || owner->_immobilized || owner->_dead || owner->_harpooned || isPlayer(owner)) continue;
                // A character is in the box with several bodies: it joins once.
                if (std::find(seen.begin(), seen.end(), owner.get()) != seen.end()) continue;
                seen.push_back(owner.get());
                capture.push_back(owner);
                // The budget is checked before it is lowered, so a net with one catch left still
                // holds the first actor found.
                if (bullet->_catchesLeft >= 1) {
                    owner->_disablingEquipment = bullet->_kind;
                    owner->_immobilized = true;
                    auto data = std::make_shared<BulletHitData>();
                    data->hitOffset = Ppts - owner->getPosition();
                    // The strength stays between 1.3 and 3: an arrival at 0.5 m/s counts as 1.3,
                    // one at 20 m/s as 3.
                    data->strength = std::max(1.3f, std::min(3.0f, speed));
                    data->captureTime = double(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                   std::chrono::system_clock::now().time_since_epoch())
                                                   .count());
                    const float r = bullet->getRotation() * 0.017453292f;
                    // Sprite rotation runs clockwise, so the sine is negated to get a direction
                    // with y upwards: a rotation of 90 gives (0, -1).
                    gx::Vec2 dir(std::cos(r), std::sin(-r));
                    if (dir.length() >= 1.1920929e-7f) dir.normalize();
                    data->direction = dir;
                    owner->_listB.push_back(data);
                }
                bullet->_catchesLeft -= 1;
            }
            bullet->deactivate();
            if (!capture.empty()) {
                // The first actor found stands for the whole catch: it carries the net's sprite
                // and, when there are two or more, the list of all of them, itself included.
                auto first = capture.front().lock();
                if (first) {
                    bullet->netHasCatch = true;
                    first->_disabled = true;
                    auto net = QMUtils::createSpriteFromFrame("net_frame_1.png");
                    if (net) {
                        net->setScaleX(bullet->getScaleX());
                        net->setScaleY(bullet->getScaleY());
                        net->setRotation(bullet->getRotation());
                        // The sprite goes to the actor's parent and not to the actor, so the
                        // bullet's position can be copied without conversion as long as both share
                        // that parent.
                        if (first->getParent()) first->getParent()->addChild(net.get(), 12);
                        net->setPosition(bullet->getPosition());
                        first->_attachedNode = net;
                    }
                    if (capture.size() >= 2) first->_weakList = capture;
                }
            }
            return;
        }
        if (!bullet->_isHarpoon) {
            if (bullet->_kind == 7) {
                contact->SetEnabled(false);
                // An actor that is already shocked takes no second hit from kind 7. The contact is
                // off in both cases, so the shot is not thrown back by the body.
                if (actor->_hitPoints >= 1 && !actor->_electrocuted) actor->projectileHit(offset, bullet);
                return;
            }
            actor->projectileHit(offset, bullet);
            return;
        }
        // Harpoons.
        const bool head = offset.y > actor->_headshotLineY;
        // Each plate guards its own half. With the line at 20 and only the head armoured, a hit at
        // 30 is deflected, while one at 10 goes on to the tests below.
        const bool deflected = (actor->_headArmoured && head) || (actor->_bodyArmoured && !head);
        if (deflected)
            if (auto* humanoid = dynamic_cast<Humanoid*>(actor.get())) humanoid->headBlockCounted();
        bool armourPath = false;
        // Deflection wins over wearing armour down: hitArmour is called only for a hit that no
        // plate has turned away, and then only while the harpoon has power left.
        if (actor->_armoured && (deflected || bullet->_powerLeft > 0)) {
            if (!deflected) actor->hitArmour(bullet);
            armourPath = true;
        } else if (deflected) {
            armourPath = true;
        }
        if (armourPath) {
            if (holder) holder->addMetalSparks(bullet->getPosition(), normalAngle);
            bullet->touchGround();
            const int t = actor->_armourType;
            const char* file = deflected                                ? "wpn_harpoon_hit_rock_01.aifc"
                               : (t == 1 || t == 3 || t == 5 || t == 7) ? "wpn_harpoon_hit_armor_wood.aifc"
                                                                        : "wpn_harpoon_hit_armor_metal.aifc";
            sound->playEffect(file, 1.0f);
            // Read after hitArmour has run. If the armour is used up and the harpoon still has
            // power, the code goes on and the same shot hits the actor behind it.
            if (actor->_armour > 0 || deflected || bullet->_powerLeft == 0) {
                if (deflected) {
                    bullet->impact();
                    mirrorVelocity(0.7f * speed);
                    // The extra 3 m/s points from the actor's centre to the impact, so the harpoon
                    // comes clear of the body even when the mirrored direction runs along it.
                    const gx::Vec2 d = bullet->getPosition() - actor->getPosition();
                    const float angle = std::atan2(d.y, d.x);
                    setVelocity(body, body->GetLinearVelocity() + b2Vec2(3 * std::cos(angle), 3 * std::sin(angle)));
                    // With 70 percent kept, this ends shots that arrived at less than about 14.3
                    // m/s.
                    if (0.7f * speed < 10) bullet->deactivate();
                } else {
                    mirrorVelocity(0.7f * speed);
                }
                return;
            }
        }
        // Replaces harpoonHit for actors marked _removedByFreezer: they leave the level at once
        // instead of being carried. The power is lowered here by hand, because the slowing below
        // works from what is left.
        auto removeAtOnce = [&] {
            if (offset.y > actor->_headshotLineY) actor->headshotReceived();
            actor->_disablingEquipment = bullet->_kind;
            actor->_freezerRemoved = true;
            actor->removeFromLevel();
            contact->SetEnabled(false);
            bullet->_powerLeft -= 1;
        };
        // The strongest case: the harpoon goes through and flies on. One place is kept back, so
        // with maxHeldActors at 3 a _holdCapacity of 0 or 1 passes, while 2 falls to the next
        // test.
        if (speedPx >= 500 && tipFirst && aligned && bullet->_holdCapacity < bullet->maxHeldActors - 1 &&
            bullet->_powerLeft >= 1) {
            if (!actor->_removedByFreezer) {
                contact->SetEnabled(false);
                actor->harpoonHit(offset, bullet, 0);
                // A random nudge of up to 2 rad/s either way is added to the spin the harpoon
                // already has.
                setSpin(body, body->GetAngularVelocity() + 2 * (2 * u() - 1));
            } else {
                removeAtOnce();
            }
            if (speedPx > 100 && bullet->_powerLeft >= 1 && bullet->_power > 0) {
                // Speed falls with the share of power left: 16 m/s with 1 of 4 left becomes 4 m/s.
                // With 1 of 6 it would be 2.7 m/s, or 85 points, which is below 100, so the
                // harpoon gets 3.125 m/s along its axis instead.
                b2Vec2 nv = (float(bullet->_powerLeft) / float(bullet->_power)) * body->GetLinearVelocity();
                if (nv.Length() * 32 < 100)
                    nv = (100.0f / 32.0f) * b2Vec2(std::cos(body->GetAngle()), std::sin(body->GetAngle()));
                setVelocity(body, nv);
            }
            bullet->touchGround();
            return;
        }
        // The middle case, for weaker hits or a harpoon with no place to spare. Above 100 points
        // per second the usual tilt limit holds; between 50 and 100 it must be under 20 degrees.
        if (tipFirst && ((speedPx > 100 && aligned) || (flightAngle < 20 && speedPx > 50)) && bullet->_powerLeft >= 1) {
            if (!actor->_removedByFreezer)
                actor->harpoonHit(offset + gx::Vec2(std::cos(velAngle), std::sin(velAngle)) * 8.0f, bullet, 1);
            else
                removeAtOnce();
            bullet->touchGround();
            return;
        }
        // What remains is a hit with the tail, too slow, too tilted or without power; it is
        // reported as case 2.
        actor->harpoonHit(offset, bullet, 2);
        bullet->touchGround();
        return;
    }

    const bool harpoon = bullet->_isHarpoon;
    const bool dartOrFreezer = bullet->_kind == 5 || bullet->_kind == 8;

    // 6. Level objects.
    if (object) {
        if (harpoon) {
            // Runs from the impact to the object's origin, in metres; both positions are divided
            // by 32 or already in metres.
            const gx::Vec2 at(object->getPositionX() / 32 - P.x, object->getPositionY() / 32 - P.y);
            object->applyDamage(bullet->_power, false, at, 1.0f, gx::Vec2(std::cos(bodyAngle), std::sin(bodyAngle)));
            hitEffect(Ppts, -90 - normalDeg);
        } else if (dartOrFreezer) {
            dartOrFreezerStops();
            if (bullet->_kind == 8) freezerMiss();
        }
        return;
    }
    // 7. Bubbles.
    if (bubble) {
        // A bubble touched by two projectiles reacts to the first only.
        if (bubble->_popped) return;
        bubble->pop();
        const gx::Vec2 d = bubble->getPosition() - bullet->getPosition();
        const float angle = std::atan2(d.y, d.x);
        const b2Vec2 dir(std::cos(angle), std::sin(angle));
        if (harpoon) {
            bullet->impact();
            // Most of the old motion is replaced by a strong push towards the bubble's centre.
            // Flying at 30 m/s straight at it gives 0.2 * 30 + 120 = 126.
            setVelocity(body, 0.2f * v + 120.0f * dir);
        } else if (dartOrFreezer) {
            if (bullet->_kind == 8) freezerMiss();
            bullet->_dropPickup = true;
            setVelocity(body, 0.2f * v + 30.0f * dir);
            setSpin(body, body->GetAngularVelocity() * 0.4f);
            bullet->deactivate();
        } else {
            bullet->deactivate();
        }
        return;
    }
    // 8. Baits.
    if (bait) {
        if (harpoon) {
            // The bait counts as hit only by a strong, straight shot that carries nobody yet; the
            // harpoon ends its flight in either case.
            if (speedPx >= 500 && tipFirst && aligned && bullet->_holdCapacity == 0) bullet->hitBait = true;
            bullet->deactivate();
        } else if (dartOrFreezer) {
            dartOrFreezerStops();
        }
        return;
    }
    // 9. Hazards.
    if (hazard) {
        // The sound plays only until the hazard is flagged. A MountWolf is not flagged unless
        // evenCarrying is true, so it can sound again on later hits.
        auto hitOnce = [&](bool evenCarrying) {
            if (!hazard->_hitByPlayer) hazard->playHitSound();
            if (evenCarrying || hazard->_behaviour != MountWolf) hazard->_hitByPlayer = true;
        };
        if (harpoon) {
            // A wolf or shark with an owner throws the harpoon back; other hazards let it pass
            // with the contact switched off. A harpoon being reeled in hits neither.
            if ((hazard->_kind == WolfHazard || hazard->_kind == SharkHazard) && hazard->hasOwner()) {
                if (bullet->reeling) return;
                hitOnce(false);
                bullet->touchGround();
                bullet->impact();
                // Taken before mirrorVelocity, which overwrites the speed it is read from. The
                // limit of 10 below therefore means an arrival under 20 m/s.
                const float s = 0.5f * body->GetLinearVelocity().Length();
                mirrorVelocity(s);
                const gx::Vec2 d = bullet->getPosition() - hazard->getPosition();
                const float angle = std::atan2(d.y, d.x);
                setVelocity(body, body->GetLinearVelocity() + b2Vec2(3 * std::cos(angle), 3 * std::sin(angle)));
                if (s < 10) bullet->deactivate();
            } else {
                contact->SetEnabled(false);
                if (!bullet->reeling) hitOnce(false);
            }
        } else if (bullet->_kind == 8) {
            hitOnce(true);
            bullet->_dropPickup = true;
            bullet->deactivate();
            freezerMiss();
            setVelocity(body, 0.3f * body->GetLinearVelocity());
        } else if (bullet->_kind == 5) {
            hitOnce(false);
            bullet->_dropPickup = true;
            bullet->deactivate();
            setVelocity(body, 0.3f * body->GetLinearVelocity());
        } else if (bullet->_kind == 7) {
            if (!hazard->_hitByPlayer) hazard->playHitSound();
            // A MountWolf only makes its sound: it is neither shocked nor attached, the shot flies
            // on and no stock is used.
            if (hazard->_behaviour == MountWolf) return;
            hazard->_hitByPlayer = true;
            hazard->_shocked = true;
            // The contact yields a plain pointer, so the shared one is looked up in the level's
            // list. It stays null if there is no level or the hazard is not listed.
            std::shared_ptr<LevelHazard> found;
            if (level)
                for (const auto& h : level->_levelHazards)
                    if (h.get() == hazard) found = h;
            bullet->attachActor(found);
            contact->SetEnabled(false);
            bullet->deactivate();
            // Stock is taken when the shot meets a hazard, and only for shots that did not come
            // from a trap.
            if (!bullet->_fromTeslaTrap) GameData::getInstance()->useEquipmentStock(7);
        }
        return;
    }
    // 10. Surfboards.
    if (surfboard) {
        if (harpoon) {
            // A harpoon on its way back, or one that has already struck something, does not count
            // as a new hit on the board.
            if (bullet->reeling || bullet->_touchedGround) return;
            surfboard->hit();
            if (holder) {
                holder->addMetalSparks(bullet->getPosition(), normalAngle);
                holder->addSurfboardHitAnimationToPoint(bullet->getPosition() +
                                                        gx::Vec2(std::cos(bodyAngle), std::sin(bodyAngle)) * 15.0f);
            }
            bullet->touchGround();
            sound->playEffect("wpn_harpoon_hit_rock_01.aifc", 0.7f);
            mirrorVelocity(0.7f * body->GetLinearVelocity().Length());
        } else if (bullet->_kind == 7) {
            contact->SetEnabled(false);
        } else if (dartOrFreezer) {
            dartOrFreezerStops();
        }
        return;
    }
    // 11. Breakables.
    if (breakable) {
        if (harpoon) {
            if (bullet->reeling) return;
            bullet->deactivate();
            // A hundredth of the speed is left, so the harpoon all but stops where it broke the
            // object.
            setVelocity(body, 0.01f * body->GetLinearVelocity());
            breakable->requestBreak(BreakableSpawnObject::kShot);
        } else if (dartOrFreezer) {
            dartOrFreezerStops();
        }
        return;
    }
    // 12. Anything else.
    if (harpoon) {
        // A harpoon at 20 m/s or more is left to the solver and stays active after touching
        // something unlisted; a slower one ends here.
        if (speed < 20 && !bullet->reeling) {
            bullet->deactivate();
            setVelocity(body, 0.01f * body->GetLinearVelocity());
        }
    } else if (dartOrFreezer) {
        dartOrFreezerStops();
    }
}
