/*
 * Carries a fired projectile from launch to removal. `create` checks its input, fills the state
 * from the weapon table and has `makeBody` build the kind's fixtures. `update` then runs ageing,
 * water, stop rules, guidance and drawing each frame, while the reactions to hits mostly set flags
 * and timers that it acts on later. Guidance and water share the gravity scale through
 * `_gravityBlend` and `_gravityFactor`. The world can destroy the body or joints at other times,
 * so the destruction callbacks clear those pointers. A rope needs `attachRopeNode`, then
 * `buildRope`, then `setRopeEnds` before each update that is to show it.
 */
#include "game/world/objects/Bullet.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "game/world/actors/Actor.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/world/actors/RopeDrawData.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/SpritePlaceholder.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBulletPi = 3.14159265358979f;
// Seconds per frame unit.
constexpr float kSecondsPerFrame = 0.016667f;
// The underwater tint, reached 70 points below the surface.
constexpr float kTintDepth = 70.0f;
const gx::Color3B kUnderwaterTint(205, 220, 255);

// To the nearest whole number, halves away from zero.
int roundAway(float x) {
    return int(std::round(x));
}

// May return null, so the callers in this class test the result before using it.
std::shared_ptr<gx::Sprite> spriteOf(const std::string& frame) {
    return qm_node_allocator<gx::Sprite>::hold(createSpriteOrPlaceholder(frame, false));
}

// A turn (radians) folded into [-pi, pi] in one step, whatever its size; a
// turn that is not a number is no turn.
float foldTurn(float d) {
    // `std::remainder` would turn an infinite input into NaN, which would then reach the body's
    // angular velocity through `steer`.
    if (!std::isfinite(d)) return 0.0f;
    // Example: a nose at 3.0 and a flight at -3.0 differ by -6.0, which folds to about 0.283, the
    // short way round.
    return std::remainder(d, 2 * kBulletPi);
}

} // namespace

// The order of steps matters. `makeBody` reads `_kind` and `_world`, and it sets `_isHarpoon`, the
// fixtures and the tesla scales, which the power, scale and placement steps after it use.
std::shared_ptr<Bullet> Bullet::create(b2World* world, int kind, const gx::Vec2& position,
                                       const std::shared_ptr<Actor>& owner, bool inWaterLevel, float power, float angle,
                                       float waterLevel) {
    // Box2D cannot create bodies while the world is stepping, so a launch from a contact callback
    // gets null and has to be made after the step.
    if (!world || world->IsLocked()) return nullptr;
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(angle)) {
        gx::logAt(gx::LogLevel::Warning, "projectile of kind %d not made: position or angle not finite", kind);
        return nullptr;
    }
    // A charge that is not finite counts as no charge; the shot is still made.
    if (!std::isfinite(power)) power = 0;
    auto bullet = qm_node_allocator<Bullet>::create();
    if (!bullet) return nullptr;
    // 1. A flying tesla trap's bolt is a tesla ball of its own speed.
    if (kind == 19) {
        // The kind is rewritten before the table lookup, so damage, picture and body all come from
        // kind 7; only this flag keeps the difference, and it selects the speed of 20.
        bullet->_fromTeslaTrap = true;
        kind = 7;
    }
    bullet->_waterLevel = waterLevel;
    bullet->_levelHasWater = inWaterLevel;
    const auto info = GameData::getInstance()->weaponInfo(kind);
    bullet->_scaleFrom = bullet->_scaleTo = 1;
    bullet->_owner = owner;
    // The table damage is a starting value: harpoons replace it below and the tesla ball adds its
    // charge to it.
    bullet->_power = int(info->damage);
    bullet->_stretchWithSpeed = info->scalesWithSpeed;
    float speed = bullet->_fromTeslaTrap ? 20.0f : info->speed;

    // 2. The flying picture (and the freezer's light).
    bullet->_sprite = spriteOf(info->projectileImage);
    // No body exists yet at this point, so giving up here leaves nothing behind in the world.
    if (!bullet->_sprite) return nullptr;
    bullet->_sprite->setCascadeColorEnabled(true);
    if (kind == 8) {
        bullet->_light = spriteOf("freezer_arrow_light.png");
        if (bullet->_light) {
            bullet->_light->setAnchorPoint(gx::Vec2(0, 0));
            bullet->_light->setPosition(gx::Vec2(0, 0));
            bullet->_sprite->addChild(bullet->_light.get());
        }
    }
    // 3. The net catches in an area, three at most.
    bullet->_catchesInArea = info->isNet;
    if (bullet->_catchesInArea) bullet->_catchesLeft = bullet->_catchesMax = 3;
    // 4. A dart started under the water flies slower.
    if (inWaterLevel && kind == 5 && position.y < waterLevel) speed *= 0.75f;
    // 5.
    bullet->_angle = angle;
    // Holds the speed after the underwater reduction, so a dart of speed 20 keeps 15. For harpoons
    // `steer` later pulls the body back towards this value.
    bullet->_speed = speed;
    bullet->_world = world;
    bullet->setPosition(position);
    bullet->addChild(bullet->_sprite.get());
    // Has to be set before `makeBody`, which chooses fixtures, mass and gravity by it.
    bullet->_kind = kind;
    // 6.-7.
    bullet->makeBody(position, angle, speed);
    // 8.
    bullet->_sprite->setAnchorPoint(info->anchor);
    // 9. Power.
    if (bullet->_isHarpoon) {
        bullet->_harpoonInfoFlag = ItemsInfo::harpoonInfoWithLevels(kind, 0, 0)->isHarpoon;
        const auto tuning = DebugVariables::getInstance();
        const float a = tuning->harpoonTier;
        const float b = tuning->harpoonLevel;
        // Both formulas replace the table damage. With a = 2, b = 5 and power 0.5, the first gives
        // round(6 * 0.5) + 1 = 4 and the second gives 2 + round(2.5) = 5, since halves round away
        // from zero.
        if (tuning->harpoonTierCounts)
            bullet->_power = int(std::trunc(float(roundAway((a + b - 1) * power)) + 1));
        else
            bullet->_power = int(std::trunc(a + float(roundAway(b * power))));
    } else if (kind == 7) {
        // A full charge adds 5 to the table damage; half a charge adds round(2.5) = 3.
        bullet->_power = int(info->damage) + roundAway(5 * power);
    }
    // Copied only after the power is final, so the remaining damage starts equal to the whole.
    bullet->_powerLeft = bullet->_power;
    // 10. The node on its body.
    if (bullet->_body) {
        const b2Vec2 p = bullet->_body->GetPosition();
        bullet->setPosition(p.x * kPointsPerMeter, p.y * kPointsPerMeter);
        bullet->setRotation(bullet->_body->GetAngle() * kBodyAngleToRotation);
    }
    // Full guidance at launch. `update` takes it down to zero, and `impact`, `touchGround` and
    // `deactivate` cut it short.
    bullet->_steering = 1;
    bullet->setScale(bullet->_scaleFrom);
    ActorPhysics::addHolder(bullet.get());
    return bullet;
}

// Needs an unlocked world, with `_kind` and `_world` already set. One fixture definition is filled
// with shared values and adjusted per kind; Box2D clones the shape and copies the definition in
// `CreateFixture`, so reusing the local objects is fine.
void Bullet::makeBody(const gx::Vec2& position, float angle, float speed) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = pixelsToMeters(position);
    // The nose points along the flight.
    def.angle = angle;
    def.linearVelocity.Set(speed * std::cos(angle), speed * std::sin(angle));
    def.linearDamping = 0;
    def.angularDamping = 0;
    def.allowSleep = true;
    def.awake = true;
    def.fixedRotation = false;
    // Asks Box2D for continuous collision against moving bodies too, so a fast shot does not pass
    // through a thin one between two steps.
    def.bullet = true;
    def.enabled = true;
    def.gravityScale = 1;
    // The cast to `gx::Node*` comes first because the class has several bases and their addresses
    // can differ. Whoever reads the user data must cast it back to `gx::Node*` before anything
    // else.
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(this));
    _body = _world->CreateBody(&def);

    b2FixtureDef fd;
    fd.friction = 0.8f;
    fd.restitution = 0;
    fd.density = 0.02f;
    fd.filter.categoryBits = Projectile;
    fd.filter.maskBits = CollisionMask::kProjectile;
    b2CircleShape circle;
    fd.shape = &circle;
    switch (_kind) {
    case 0:
    case 1:
    case 2: {
        b2PolygonShape shaft;
        // The box reaches from x = -1.59375 to 0.03125, so the body's origin sits at the nose and
        // the shaft trails behind it.
        shaft.SetAsBox(0.8125f, 0.0625f, b2Vec2(-0.78125f, 0), 0);
        fd.shape = &shaft;
        _mainFixture = _body->CreateFixture(&fd);
        b2PolygonShape tip;
        tip.SetAsBox(0.0625f, 0.0625f);
        b2FixtureDef td = fd;
        td.shape = &tip;
        // At density 1 the small tip has a mass of about 0.0156 against 0.0041 for the long shaft,
        // which moves the centre of mass close to the nose. Its empty category and mask keep it
        // out of collisions, so only the shaft meets anything.
        td.density = 1.0f;
        td.filter.categoryBits = 0;
        td.filter.maskBits = 0;
        _tipFixture = _body->CreateFixture(&td);
        // The whole harpoon weighs 1 kg (0.75 kg at tier 3), most of it in the
        // tip.
        setBodyMass(_body, _kind == 2 ? 0.75f : 1.0f);
        _isHarpoon = true;
        break;
    }
    case 4: {
        // Three concentric circles, of which only the smallest collides at launch.
        // `updateNetFrames` hands the mask on to the larger ones as the net opens.
        const float radii[3] = {0.3f, 0.8f, 1.2f};
        const uint16_t masks[3] = {CollisionMask::kProjectile, 0, 0};
        for (int i = 0; i < 3; ++i) {
            circle.m_radius = radii[i];
            fd.filter.maskBits = masks[i];
            _netFixtures[size_t(i)] = _body->CreateFixture(&fd);
        }
        _isNet = true;
        _body->SetGravityScale(1.2f);
        break;
    }
    case 5:
        circle.m_radius = 0.1f;
        _body->CreateFixture(&fd);
        // A tenth of normal gravity keeps the dart's path nearly flat.
        _body->SetGravityScale(0.1f);
        break;
    case 6:
        circle.m_radius = 0.3f;
        _body->CreateFixture(&fd);
        _body->SetAngularDamping(30);
        break;
    case 7:
        // `create` applies the first scale and `update` grows the node to the second; the
        // collision circle keeps its radius of 0.6 m throughout.
        _scaleFrom = 0.3f;
        _scaleTo = 0.9f;
        circle.m_radius = 0.6f;
        fd.filter.maskBits = CollisionMask::kProjectileNarrow;
        _body->CreateFixture(&fd);
        _body->SetFixedRotation(true);
        _body->SetGravityScale(0);
        break;
    case 8:
        circle.m_radius = 0.1f;
        _body->CreateFixture(&fd);
        _body->SetGravityScale(1.0f);
        break;
    default:
        // Kind 3 and unknown kinds fly without fixtures.
        break;
    }
}

Bullet::~Bullet() {
    // Unregisters before the body is given up, so that its destruction is not reported to an
    // object already being torn down.
    ActorPhysics::removeHolder(this);
    // The rope container hangs under a parent chosen by the caller, not under this node, so it
    // would stay on screen if it were not removed here.
    for (const auto& node : {_chainBoltNode, _shortBoltNode, _ropeNode}) {
        if (!node) continue;
        node->removeAllChildrenWithCleanup(true);
        node->removeFromParent();
    }
    // Gone during a step: the body leaves after it, no longer pointing here.
    ActorPhysics::destroyHeldBody(_world, _body);
}

bool Bullet::init() {
    if (!gx::Sprite::init()) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _power = 1;
    _stretchWithSpeed = true;
    _speedDamping = 1;
    _ropeSegments = 4;
    _chain.clear();
    _hitActors.clear();
    _ropeLinks.clear();
    _chainBoltNode = spriteOf("empty.png");
    _shortBoltNode = spriteOf("empty.png");
    // Later code uses both containers without a null test, so a projectile without them must not
    // come into being.
    if (!_chainBoltNode || !_shortBoltNode) return false;
    _chainBoltNode->setAnchorPoint(gx::Vec2(0, 0));
    _shortBoltNode->setAnchorPoint(gx::Vec2(0, 0));
    addChild(_chainBoltNode.get());
    addChild(_shortBoltNode.get(), -1);
    scheduleUpdate();
    return true;
}

// Box2D destroys a joint along with either of its bodies. Forgetting the pointer here keeps
// `update` and `releaseHold` from destroying the same joint twice.
void Bullet::jointDestroyed(b2Joint* joint) {
    if (joint == _holdJoint) _holdJoint = nullptr;
    if (joint == _groundJoint) _groundJoint = nullptr;
    if (joint == _nailJoint) _nailJoint = nullptr;
}

// Fixtures die with their body, so their pointers are cleared together with it. The node can
// outlive the body: the physics steps of `update` test `_body` and are skipped from then on.
void Bullet::bodyDestroyed(b2Body* body) {
    if (body != _body) return;
    _body = nullptr;
    _mainFixture = nullptr;
    _tipFixture = nullptr;
    _netFixtures = {{nullptr, nullptr, nullptr}};
}

// ----------------------------------------------------------------- update

void Bullet::update(float) {
    // The time step passed in is ignored. Most timers count frames scaled by this factor; the two
    // bolt timers count seconds and convert with `kSecondsPerFrame`.
    const float k = FPSManager::getInstance()->getFrameMultiplier();
    // 1. Age.
    if (_age < 1000) _age += k;

    // 2. Water: a crossing of the surface waits for the frame loop's splash.
    if (_levelHasWater) {
        const float y = getPositionY();
        const bool under = y < _waterLevel;
        if (under != _underWater) {
            _underWater = under;
            if (_body) {
                // The velocity is kept from the moment of crossing, because the splash is made
                // later, when the body may already move differently.
                const b2Vec2 v = _body->GetLinearVelocity();
                _splashVelocity = gx::Vec2(v.x, v.y);
            }
            // The first check only records the side. A shot launched under water flips
            // `_underWater` here too, and without this test it would splash at launch.
            if (_waterChecked) _splashPending = true;
        }
        _waterChecked = true;
        if (_sprite) {
            const float d = std::min(std::max((_waterLevel - y) / kTintDepth, 0.0f), 1.0f);
            // Blends from white at the surface to the full tint at depth. Halfway down, d = 0.5, a
            // base of 205 gives 205 + 0.5 * 50 = 230.
            auto channel = [d](float base) { return uint8_t(std::trunc(base + (1 - d) * (255 - base))); };
            _sprite->setColor(
                gx::Color3B(channel(kUnderwaterTint.r), channel(kUnderwaterTint.g), channel(kUnderwaterTint.b)));
        }
    }

    // 3. The tesla ball grows in its first frames and crackles.
    if (_kind == 7) {
        // Linear growth over five frame units: at age 2.5 the scale is 0.3 + 0.5 * 0.6 = 0.6.
        if (_age <= 5) setScale(_scaleFrom + _age / 5 * (_scaleTo - _scaleFrom));
        if (_shortBoltTimer > 0)
            _shortBoltTimer -= k * kSecondsPerFrame;
        else
            addShortBolts(k);
    }

    // 4. A harpoon sinks slower under water.
    if (_isHarpoon && _levelHasWater && _body) {
        if (_body->GetPosition().y * kPointsPerMeter < _waterLevel) {
            _gravityFactor = 0.5f;
            // The blend comes from the guidance and the factor from the water, and `steer`
            // multiplies the same two. With a blend of 0.4 the scale is 0.2 under water and 0.4
            // above it.
            _body->SetGravityScale(_gravityBlend * 0.5f);
        } else {
            _gravityFactor = 1;
            _body->SetGravityScale(_gravityBlend);
        }
    }

    // 5. Stop rules.
    if (!_deactivated && _body) {
        const float speed = _body->GetLinearVelocity().Length();
        float ageLimit;
        if (_kind == 2) {
            if (speed < kSlowSpeedHeavy) {
                // Only an unbroken run of slow updates counts, since one fast update resets it.
                // The sixteenth in a row stops a kind 2 harpoon; the other kinds need forty-one.
                _slowFrames += 1;
                if (_slowFrames > 15) deactivate();
            } else {
                _slowFrames = 0;
            }
            ageLimit = 90;
        } else {
            if (speed < kSlowSpeed) {
                _slowFrames += 1;
                if (_slowFrames > 40) deactivate();
            } else {
                _slowFrames = 0;
            }
            ageLimit = GameState::getInstance()->currentArea == 3 ? 180.0f : 120.0f;
        }
        // Catches shots that never slow down, such as a tesla ball flying without gravity.
        // Stopping does not remove the node.
        if (!_deactivated && _age > ageLimit) deactivate();
    }

    // 6.
    if (_chainTimer > 0) _chainTimer -= k;

    // 7. The chain lightning is drawn in the layer's coordinates.
    if (_chainActive) {
        if (_sprite) _sprite->setVisible(false);
        _shortBoltNode->setVisible(false);
        // The bolts are children of this node but are placed at the positions of other nodes. With
        // no offset, turn or scale of its own, the node leaves those coordinates unchanged; this
        // is repeated each frame while the chain is active.
        setRotation(0);
        setPosition(gx::Vec2(0, 0));
        setScale(1);
        if (_chainBoltTimer > 0)
            _chainBoltTimer -= k * kSecondsPerFrame;
        else
            drawChainBolts();
    }

    // 8. Hold.
    if (_holding) {
        _holdTime -= k;
        if (_holdTime <= 0) {
            _holdTime = 0;
            _holding = false;
            if (_holdJoint) {
                // The member is cleared before the joint is destroyed, so no other path can find
                // the dying joint through it.
                b2Joint* joint = _holdJoint;
                _holdJoint = nullptr;
                ActorPhysics::destroyJoint(_world, joint);
            }
        }
    }

    // 9.
    if (_flyingSpriteDelay > 0) {
        _flyingSpriteDelay -= k;
        if (_flyingSpriteDelay <= 0) {
            // Undoes the swap made by `showStuckSprite`, once the delay set by
            // `showFlyingSpriteSoon` has run out.
            if (_sprite) _sprite->setVisible(true);
            if (_stuckSprite) _stuckSprite->setVisible(false);
        }
    }

    // 10. The guidance fades over about 20 frames.
    if (_steering > 0) {
        // The update that reaches zero still calls `steer`, and that last call restores full
        // gravity and removes the angular damping.
        _steering = std::max(0.0f, _steering - 0.05f * k);
        steer(_steering);
    }

    // 11. A stopped harpoon's shaft stops meeting characters a little later.
    if (_stopped) {
        _stopTimer -= k;
        if (_stopTimer <= 0) {
            _stopped = false;
            if (_mainFixture) setFixtureMaskBits(_mainFixture, CollisionMask::kProjectileAtRest);
        }
    }

    // 12.
    if (_reelDelay > 0 && !_reelEnabled) {
        _reelDelay -= k;
        if (_reelDelay <= 0) _reelEnabled = true;
    }

    // 13. Rope.
    if (_ropeDirty) {
        // The rope shows only in updates that follow a `setRopeEnds` call; when no new ends
        // arrive, the container is hidden.
        drawRope();
        _ropeDirty = false;
    } else if (_ropeNode) {
        _ropeNode->setVisible(false);
    }
}

void Bullet::addShortBolts(float k) {
    // In seconds. At a frame factor of 1 the timer goes 0.03, 0.013, -0.003, so the bolts are
    // replaced on every third update.
    _shortBoltTimer = 0.03f;
    _shortBoltNode->removeAllChildrenWithCleanup(true);
    const bool movingLeft = _body && _body->GetLinearVelocity().x < 0;
    if (_sprite) _sprite->setRotation(_sprite->getRotation() + (movingLeft ? -10.0f : 10.0f) * k);
    for (int i = 0; i < 4; ++i) {
        const int n = int(randomIntBetween(1, 5));
        auto bolt = spriteOf("lighting_short_" + std::to_string(n) + ".png");
        if (!bolt) continue;
        bolt->setAnchorPoint(gx::Vec2(0, 0.5f));
        bolt->setScaleX(0.3f + 0.5f * randomUnit());
        if (randomUnit() < 0.5f) bolt->setScaleY(-1);
        bolt->setPosition(gx::Vec2(0, 0));
        bolt->setRotation(360 * randomUnit());
        _shortBoltNode->addChild(bolt.get());
    }
}

void Bullet::drawChainBolts() {
    _chainBoltTimer = 0.05f;
    _chainBoltNode->removeAllChildrenWithCleanup(true);
    std::vector<gx::Vec2> points;
    // Actors that no longer exist are skipped and their neighbours joined directly: for A, B, C
    // with B gone, one bolt runs from A to C. Fewer than two living actors give no bolt.
    for (const auto& weak : _chain)
        if (auto node = weak.lock()) points.push_back(node->getPosition());
    for (size_t i = 1; i < points.size(); ++i) {
        const gx::Vec2 a = points[i - 1];
        const gx::Vec2 b = points[i];
        const int n = int(randomIntBetween(1, 5));
        auto bolt = spriteOf("lighting_long_" + std::to_string(n) + ".png");
        if (!bolt) continue;
        bolt->setAnchorPoint(gx::Vec2(0, 0.5f));
        // The length follows the gap: 200 points give a scale of 1 and 300 points give 1.5.
        bolt->setScaleX(a.distance(b) / 200.0f);
        if (randomUnit() < 0.5f) bolt->setScaleY(-1);
        bolt->setPosition(a);
        bolt->setRotation(std::atan2(b.y - a.y, b.x - a.x) * kBodyAngleToRotation);
        _chainBoltNode->addChild(bolt.get());
    }
}

// ------------------------------------------------------------- operations

void Bullet::setSpeedAndAngle(float speed, float angle) {
    // Bad input leaves the old speed, angle and velocity in place, since a velocity that is not
    // finite would spoil the body's position.
    if (!std::isfinite(speed) || !std::isfinite(angle)) return;
    _speed = speed;
    _angle = angle;
    if (!_body) return;
    // Changes only the velocity, not the body's angle; a harpoon's nose is brought round by
    // `steer`.
    _body->SetLinearVelocity(b2Vec2(speed * std::cos(angle), speed * std::sin(angle)));
    _body->SetAwake(true);
}

// Scales the current velocity, so repeated calls add up: at power 0.1 a speed of 20 becomes 11.2,
// and a second call makes it about 6.3. `_speedDamping` is only stored here.
void Bullet::setTeslaPower(float power) {
    teslaPower = power;
    float share = 1.0f;
    if (power < 0.2f) {
        _speedDamping = 0.93f;
        share = 0.56f;
    } else if (power < 0.9f) {
        _speedDamping = 0.94f;
        share = 0.8f;
    } else {
        _speedDamping = 0.95f;
    }
    if (_body) _body->SetLinearVelocity(share * _body->GetLinearVelocity());
}

void Bullet::steer(float weight) {
    if (!_isHarpoon || !_body) return;
    // Which branch runs depends on whether the caller sets `_deactivated` before or after calling.
    // Once it is set, the first call settles the body and later ones do nothing.
    if (_deactivated) {
        if (_settled) return;
        _settled = true;
        settleBody();
        return;
    }
    _body->SetAngularDamping(30 * weight);
    // Guidance and gravity trade places: at weight 1 the harpoon flies without gravity, at weight
    // 0 it has all that the water factor allows.
    _gravityBlend = 1 - weight;
    _body->SetGravityScale(_gravityBlend * _gravityFactor);
    b2Vec2 v = _body->GetLinearVelocity();
    const float a = std::atan2(v.y, v.x);
    const float d = foldTurn(a - _body->GetAngle());
    // Closes 30 percent of the gap to the launch speed at full weight: with `_speed` 20 and a
    // current speed of 16 it adds 1.2. The push is along the present flight, so it changes the
    // speed and not the direction.
    const float gain = (_speed - v.Length()) * 0.3f * weight;
    v += gain * b2Vec2(std::cos(a), std::sin(a));
    _body->SetLinearVelocity(v);
    // At full weight this spin would close the whole angle in a sixtieth of a second, before
    // damping.
    const float spin = d * 60 * weight;
    _body->SetAngularVelocity(spin);
    if (spin != 0) _body->SetAwake(true);
}

// A deactivated harpoon lies lighter and damped; a mass change waits for the
// end of a world step.
void Bullet::settleBody() {
    const bool heavy = _kind == 2;
    _body->SetAngularDamping(3);
    if (heavy) _body->SetLinearDamping(0.75f);
    // A harpoon that has hit someone is braked harder, whatever its tier; the 4 replaces the 0.75
    // set above for kind 2.
    if (!_hitActors.empty()) {
        _body->SetLinearDamping(4);
        _body->SetAngularDamping(3);
    }
    // The queued work takes copies of the pointers instead of `this`, because the projectile may
    // be gone when it runs. The body pointer is only compared until it is found in the world's
    // list.
    b2Body* body = _body;
    b2World* world = _world;
    const float mass = heavy ? 0.1f : 0.2f;
    ActorPhysics::runAfterStep(world, [world, body, mass] {
        // The body may have gone with the step's other queued work.
        for (b2Body* b = world->GetBodyList(); b; b = b->GetNext())
            if (b == body) {
                setBodyMass(body, mass);
                return;
            }
    });
}

// Once the harpoon has stopped or been deactivated, further hits change nothing.
void Bullet::impact() {
    if (_stopped || _deactivated) return;
    // `steer` runs while `_deactivated` is still false, so it ends the guidance and restores
    // gravity; with the flag already set it would settle the body instead.
    _steering = 0;
    steer(0);
    if (_body && _body->GetLinearVelocity().Length() * kPointsPerMeter < 100) {
        // Sets the flag directly instead of calling `deactivate`, so the hit characters are not
        // told here. `update` counts `_stopTimer` down and then changes the shaft's mask.
        _deactivated = true;
        _stopped = true;
        _stopTimer = 2.9f;
    }
}

// Ends the guidance without deactivating: the harpoon goes on under gravity until a stop rule or
// another reaction ends it.
void Bullet::touchGround() {
    if (_touchedGround) return;
    _touchedGround = true;
    _steering = 0;
    steer(0);
}

void Bullet::holdInActor() {
    if (_body && _body->GetType() != b2_staticBody) {
        _body->SetLinearVelocity(b2Vec2(0, 0));
        _body->SetAngularVelocity(0);
    }
    // Switches off the stop rules in `update`. If the guidance has not faded yet, the next `steer`
    // call sees this flag and settles the harpoon.
    _deactivated = true;
    _holding = true;
    _holdJoint = nullptr;
    _holdTime = randomIntBetween(15, 50);
}

void Bullet::releaseHold() {
    _holding = false;
    if (_holdJoint) {
        b2Joint* joint = _holdJoint;
        _holdJoint = nullptr;
        ActorPhysics::destroyJoint(_world, joint);
    }
}

void Bullet::attachActor(const std::shared_ptr<gx::Node>& actor) {
    // An empty chain marks the first actor, so the ball is turned into a chain only once. The body
    // stays in the world, without gravity, speed or collisions.
    if (_chain.empty()) {
        _chainActive = true;
        if (_body) {
            if (b2Fixture* first = _body->GetFixtureList()) setFixtureMaskBits(first, 0);
            _body->SetGravityScale(0);
            _body->SetLinearVelocity(b2Vec2(0, 0));
        }
        // A projectile outside a running scene shrinks at once (an action
        // would never run and hold it).
        if (_sprite && _sprite->isRunning())
            _sprite->runAction(gx::EaseSineIn::create(gx::ScaleTo::create(0.1f, 0)));
        else if (_sprite)
            _sprite->setScale(0);
        _spriteShrunk = true;
    }
    // There is no test for duplicates: an actor passed twice gets two places in the chain.
    _chain.push_back(actor);
    // Each new actor starts the ten-frame wait again; `update` counts it down.
    _chainTimer = 10;
}

// Searches from the newest entry back to the first actor that still exists, and falls back to the
// projectile's own position when there is none.
gx::Vec2 Bullet::getChainEndPosition() const {
    for (auto it = _chain.rbegin(); it != _chain.rend(); ++it)
        if (auto node = it->lock()) return node->getPosition();
    return getPosition();
}

void Bullet::clearChain() {
    _chainActive = false;
    _chain.clear();
    _chainBoltNode->setVisible(false);
}

void Bullet::deactivate() {
    // The dart's sound and the notices to the hit characters belong to the first stop only, so a
    // second call repeats neither. Kind 8 gets neither of them.
    if (_kind == 5 && !_deactivated) {
        SoundPlayer::getInstance()->playEffectAtPosition("wpn_dartgun_generic_impact.aifc", getPosition(), 0.7f);
    } else if (_kind != 8 && !_deactivated) {
        for (const auto& weak : _hitActors)
            if (auto actor = weak.lock()) actor->linkedEquipmentWasMadeIneffective(_kind);
    }
    _steering = 0;
    // On the first call the flag below is not yet set, so this gives a harpoon full gravity. A
    // `steer` call made after the flag is set does the settling.
    steer(0);
    if (_mainFixture) setFixtureMaskBits(_mainFixture, CollisionMask::kProjectileAtRest);
    _deactivated = true;
    if (_kind == 4) {
        // A stopped net collides with its smallest circle again, however far it had opened.
        const uint16_t masks[3] = {CollisionMask::kProjectile, 0, 0};
        for (size_t i = 0; i < 3; ++i)
            if (_netFixtures[i]) setFixtureMaskBits(_netFixtures[i], masks[i]);
    }
}

void Bullet::showStuckSprite() {
    // The picture is made on first use and kept, so later calls only switch visibility.
    if (!_stuckSprite) {
        _stuckSprite = spriteOf(GameData::getInstance()->weaponInfo(_kind)->stuckImage);
        if (_stuckSprite) {
            _stuckSprite->setAnchorPoint(gx::Vec2(1.0f, 0.5f));
            addChild(_stuckSprite.get());
        }
    }
    if (_stuckSprite) _stuckSprite->setVisible(true);
    if (_sprite) _sprite->setVisible(false);
    // Runs on each call, not just the first, so the hit characters are told again whenever the
    // picture is shown.
    for (const auto& weak : _hitActors)
        if (auto actor = weak.lock()) actor->nailedToGround();
}

void Bullet::stretchWithSpeed() {
    if (!_stretchWithSpeed || !_sprite || !_body) return;
    // Full length is reached at 25 m/s; at 10 m/s the picture is 0.4 of its length.
    _sprite->setScaleX(_body->GetLinearVelocity().Length() * 0.04f);
}

void Bullet::updateNetFrames() {
    if (_kind != 4) return;
    const float k = FPSManager::getInstance()->getFrameMultiplier();
    // One call moves the net on by one stage at most, even after a long frame, so each circle gets
    // its turn in order.
    if (_netTime >= 6 && _netFrameStage == 0) {
        _netFrameStage = 1;
        if (_sprite) _sprite->setSpriteFrame("net_frame_1.png");
        // The mask moves from one circle to the next, so one circle at a time collides: radius
        // 0.3, then 0.8, then 1.2.
        setFixtureMaskBits(_netFixtures[0], 0);
        setFixtureMaskBits(_netFixtures[1], CollisionMask::kProjectile);
    } else if (_netTime >= 12 && _netFrameStage == 1) {
        _netFrameStage = 2;
        if (_sprite) _sprite->setSpriteFrame("net_frame_2.png");
        setFixtureMaskBits(_netFixtures[1], 0);
        setFixtureMaskBits(_netFixtures[2], CollisionMask::kProjectile);
    } else if (_netTime >= 16) {
        // The stage now serves as a call counter. It enters at 2, so the picture changes on the
        // second call and on every fourth after that, picking a random frame from 3 to 6.
        const int old = _netFrameStage++;
        if (old % 4 == 3 && _sprite)
            _sprite->setSpriteFrame("net_frame_" + std::to_string(3 + int(std::floor(4 * randomUnit()))) + ".png");
    }
    _netTime += k;
}

void Bullet::blinkLight(bool on) {
    if (!_light) return;
    if (!on) {
        _light->setVisible(false);
        return;
    }
    // Counts calls, not scaled frames. The counter starts at 0, so the first call toggles at once;
    // after that the light stays on for three calls and off for six.
    --_lightBlinkCounter;
    if (_lightBlinkCounter <= 0) {
        _light->setVisible(!_light->isVisible());
        _lightBlinkCounter = _light->isVisible() ? 3 : 6;
    }
}

// ------------------------------------------------------------------- rope

void Bullet::attachRopeNode(const std::shared_ptr<gx::Node>& parent) {
    // Call this before `buildRope`, which hangs its drawings under this node. A second call
    // replaces the container, along with any drawings in it.
    if (_ropeNode) _ropeNode->removeFromParent();
    _ropeNode = spriteOf("empty.png");
    if (!_ropeNode) return;
    _ropeNode->setAnchorPoint(gx::Vec2(0, 0));
    _ropeNode->setPosition(gx::Vec2(0, 0));
    _ropeNode->setVisible(false);
    if (parent) parent->addChild(_ropeNode.get());
}

void Bullet::buildRope(int linkCount, float pieceLength) {
    for (const auto& drawing : _ropeLinks)
        if (drawing) drawing->removeFromParent();
    _ropeLinks.clear();
    _ropePieceLength = pieceLength;
    _ropeLinkTotal = std::max(0, linkCount);
    // Makes one drawing more than there are links: 3 links give 4 drawings. A negative count is
    // taken as 0 and leaves a single hidden drawing, too few for `drawRope` to draw.
    for (int i = 0; i <= _ropeLinkTotal; ++i) {
        auto drawing = RopeDrawData::create(gx::Vec2(0, 0), _ropeSegments, 0);
        if (!drawing) continue;
        if (_ropeNode) _ropeNode->addChild(drawing.get());
        _ropeLinks.push_back(drawing);
    }
    if (!_ropeLinks.empty()) _ropeLinks.back()->setVisible(false);
}

void Bullet::setRopeEnds(const gx::Vec2& start, const gx::Vec2& end) {
    _ropeStart = start;
    _ropeEnd = end;
    _ropeDirty = true;
}

void Bullet::drawRope() {
    if (!_ropeNode) return;
    _ropeNode->setVisible(true);
    if (_ropeLinks.size() < 2) return;
    // Links reeled in have lost their bodies; the last drawing is never shown.
    int last = -1;
    // `last` ends up as the highest index that still has a body, which decides where the rope
    // meets `_ropeEnd`.
    for (size_t i = 0; i + 1 < _ropeLinks.size(); ++i) {
        const bool shown = _ropeLinks[i]->segmentBody != nullptr;
        _ropeLinks[i]->setVisible(shown);
        if (shown) last = int(i);
    }
    if (last < 0) return;
    auto positionOf = [](b2Body* body) {
        const b2Vec2 p = body->GetPosition();
        return gx::Vec2(p.x * kPointsPerMeter, p.y * kPointsPerMeter);
    };
    auto dampInWater = [this](b2Body* body) {
        if (!_levelHasWater) return;
        // Drawing also updates the physics here: links under the surface are damped, and lose the
        // damping again above it.
        body->SetLinearDamping(body->GetPosition().y * kPointsPerMeter < _waterLevel ? 2.0f : 0.0f);
    };
    // Drawing j + 1 starts at link j. With last = 2 the stretches are start to link 0, link 0 to
    // link 1, and link 1 to the rope's end; with last = 0 only the first is drawn.
    for (int j = -1; j <= last - 1; ++j) {
        gx::Vec2 a, b, q;
        if (j == -1) {
            b2Body* link = _ropeLinks[0]->segmentBody;
            if (!link) continue;
            dampInWater(link);
            a = _ropeStart;
            b = positionOf(link);
            // A control point halfway between the ends makes this stretch a straight line.
            q = (a + b) * 0.5f;
        } else {
            b2Body* link = _ropeLinks[size_t(j)]->segmentBody;
            if (!link) continue;
            dampInWater(link);
            a = positionOf(link);
            if (j == last - 1) {
                b = _ropeEnd;
                const float t = link->GetAngle() - kBulletPi;
                // The control point lies behind the link along its own axis, so the curve leaves
                // in the link's direction and bends towards the rope's end.
                q = a + gx::Vec2(std::cos(t), std::sin(t)) * _ropePieceLength;
            } else {
                b2Body* next = _ropeLinks[size_t(j + 1)]->segmentBody;
                if (!next) continue;
                b = positionOf(next);
                const float t = link->GetAngle() + kBulletPi;
                q = a + gx::Vec2(std::cos(t), std::sin(t)) * (a.distance(b) / 2);
            }
        }
        RopeDrawData& drawing = *_ropeLinks[size_t(j + 1)];
        const int s = int(drawing.pieces.size());
        gx::Vec2 previous = a;
        for (int i = 1; i <= s; ++i) {
            const float u = float(i) / float(s);
            // A quadratic curve from a to b, pulled towards q: at u = 0.5 it is a quarter of a,
            // half of q and a quarter of b. The last point is b itself, so rounding leaves no gap
            // to the next stretch.
            const gx::Vec2 p = i == s ? b : a * ((1 - u) * (1 - u)) + q * (2 * u * (1 - u)) + b * (u * u);
            const auto& piece = drawing.pieces[size_t(i - 1)];
            piece->setPosition(previous);
            // The scale is the distance itself, so a gap of 12 points gives a scale of 12, and
            // each piece spans exactly from the previous point to the next.
            piece->setScaleX(previous.distance(p));
            piece->setRotation(std::atan2(p.y - previous.y, p.x - previous.x) * kBodyAngleToRotation);
            previous = p;
        }
    }
}

void Bullet::removeRopeWithScaleToPosition(const gx::Vec2& position) {
    _ropeLinks.clear();
    if (!_ropeNode) return;
    // Moves the node's origin to the target without moving the picture, so the shrink closes on
    // that point. With position (100, 50), a child at (300, 200) goes to (200, 150), and the
    // node's own offset makes up the difference.
    for (gx::Node* child : _ropeNode->getChildren()) child->setPosition(child->getPosition() - position);
    _ropeNode->setPosition(position);
    // The layer keeps the node until the shrink's end removes it.
    gx::Node* node = _ropeNode.get();
    // The callback holds a plain pointer: a shared one would let the node's own action keep the
    // node alive.
    _ropeNode->runAction(gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.1f, 0)),
                                              gx::CallFunc::create([node] { node->removeFromParent(); }), nullptr));
    // From here on `update` and `drawRope` treat the projectile as having no rope, while the old
    // node finishes its animation.
    _ropeNode.reset();
}

// The immediate form, without the shrink; it does nothing harmful when there is no rope.
void Bullet::removeRope() {
    _ropeLinks.clear();
    if (_ropeNode) _ropeNode->removeFromParent();
    _ropeNode.reset();
}
