// Humanoid: being hit and losing control of the body: damage, armour, the
// harpoon's four outcomes, darts, tesla and freezer shots, death, collapse,
// harpooning, the cage, and the ragdoll that replaces the two bodies by
// jointed limbs.

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/world/actors/AnimationPoint.h"
#include "game/world/actors/Humanoid.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/actors/ActorBodyPart.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/zombies/IKSystem.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

// Ragdoll limbs and harpooned dead bodies share this category and the mask below. The mask 0x2600
// lacks the bit 0x0020, and with no shared group index Box2D needs both masks to agree, so limp
// pieces pass through each other and through other ragdolls.
constexpr uint16_t kLimpCategory = 0x0020;
constexpr uint16_t kLimpMask = 0x2600;
constexpr float kDegToRad = float(M_PI / 180.0);

// The body's position comes first because the physics step moves it before the node; Box2D metres
// become points at 32 to the metre, so x = 2 m gives 64. A projectile without a body falls back to
// its node position.
gx::Vec2 bulletPosition(const std::shared_ptr<Bullet>& bullet) {
    if (bullet->_body) return gx::Vec2(bullet->_body->GetPosition().x * 32, bullet->_body->GetPosition().y * 32);
    return bullet->getPosition();
}

// Box2D's angle (counter-clockwise radians) as the engine's degrees.
float bulletRotation(const std::shared_ptr<Bullet>& bullet) {
    // The sign flips because the engine turns clockwise: a body turned by a quarter circle, pi/2,
    // gives -90 degrees.
    return bullet->_body ? -bullet->_body->GetAngle() / kDegToRad : bullet->getRotation();
}

void makeLimp(b2Body* body) {
    if (!body) return;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        // The filter is copied, changed and set back, so the group index stays as it was and Box2D
        // re-evaluates the contacts that already exist.
        b2Filter filter = f->GetFilterData();
        filter.categoryBits = kLimpCategory;
        filter.maskBits = kLimpMask;
        f->SetFilterData(filter);
    }
}

// Adds 3 m/s to the projectile along the line from the actor to it.
void pushAway(const std::shared_ptr<Bullet>& bullet, const gx::Vec2& actorPosition) {
    if (!bullet->_body) return;
    gx::Vec2 d = bulletPosition(bullet) - actorPosition;
    const float len = d.length();
    // A projectile exactly at the actor's position has no direction to be pushed in, and dividing
    // by its zero length would put NaN into the velocity.
    if (!(len > 0)) return;
    d = d / len * 3.0f;
    bullet->_body->SetLinearVelocity(bullet->_body->GetLinearVelocity() + b2Vec2(d.x, d.y));
    bullet->_body->SetAwake(true);
}

} // namespace

void Humanoid::damageDone(int amount) {
    // This only counts. Hit points stop at 0 and nothing dies here; the callers look at _hitPoints
    // < 1 afterwards and react themselves.
    if (_hitPoints > 0) _hitPoints = std::max(0, _hitPoints - amount);
}

void Humanoid::hitArmour(const std::shared_ptr<Bullet>& bullet) {
    if (!bullet || _armour <= 0 || bullet->_powerLeft <= 0) return;
    // Armour and the shot's remaining power cancel each other by the smaller of the two. Armour 30
    // against power 50 gives m = 30: the armour is gone and 20 power is left for the caller.
    // Armour 50 against power 30 leaves 20 armour and a spent shot.
    const int m = std::min(_armour, bullet->_powerLeft);
    bullet->_powerLeft -= m;
    _armour -= m;
    armourPointsChanged(m);
    if (_armour < 1) {
        // Armour type 11 swallows the excess power when it breaks, so nothing of the shot is left
        // over.
        if (_armourType == 11) bullet->_powerLeft = 0;
        armourDestroyed();
        _armourLost = true;
        _armoured = false;
        return;
    }
    // Half is kept as a float so that odd maxima split cleanly: with a maximum of 25 the line is
    // 12.5, so 13 points still count as the upper half and 12 as the lower.
    const float h = float(_maxArmour) * 0.5f;
    const float a = float(_armour);
    auto show = [](const std::shared_ptr<gx::Sprite>& s, bool visible) {
        if (s) s->setVisible(visible);
    };
    // With piece 2 present the armour has three looks: piece 3 until the first hit, piece 1 above
    // half, piece 2 at half or below. Without it there are two, and piece 3 stays until half is
    // reached, when piece 1 replaces it.
    if (_armourPiece2) {
        if (a <= h) {
            show(_armourPiece2, true);
            show(_armourPiece3, false);
            show(_armourPiece1, false);
        } else {
            // The dust belongs to the change away from piece 3, so its visibility has to be tested
            // before the next line hides it; later hits in the upper half raise none.
            if (_armourPiece3 && _armourPiece3->isVisible())
                if (auto holder = FrontGraphicsHolder::getInstance()) holder->addGroundDust(getPosition());
            show(_armourPiece3, false);
            show(_armourPiece2, false);
            show(_armourPiece1, true);
        }
    } else if (a <= h) {
        show(_armourPiece3, false);
        show(_armourPiece1, true);
    }
    for (const auto& piece : {_armourPiece4, _armourPiece3, _armourPiece1, _armourPiece2}) {
        if (!piece) continue;
        // A flash still running is stopped first, so quick hits do not leave two tints competing;
        // the new one ends on full white after 0.15 s.
        piece->stopAllActions();
        piece->runAction(gx::Sequence::create(gx::TintTo::create(0.05f, 255, 100, 100),
                                              gx::TintTo::create(0.1f, 255, 255, 255), nullptr));
    }
}

void Humanoid::armourDestroyed() {
    for (const auto& piece : {_armourPiece3, _armourPiece4, _armourPiece1, _armourPiece2, _armourPiece5})
        if (piece) piece->setVisible(false);
}

// Settles on one of four outcomes and carries it out: 0 pins the actor, 1 hooks it on the rope, 2
// deflects the shot, 3 lodges it. The caller's mode is a proposal that power, armour and
// _alwaysHooked can override. The point is an offset from the actor and is not mirrored by its
// facing.
void Humanoid::harpoonHit(gx::Vec2 point, const std::shared_ptr<Bullet>& bullet, int mode) {
    if (_hitPoints < 1 || !bullet) return;
    if (mode != 2) {
        // Both values are read before either is reduced, so the two subtractions below use the
        // same amount. Against 5 hit points, power 3 lodges (or hooks with the debug setting),
        // power 5 hooks, and power 7 keeps the caller's mode and leaves 2 power for what comes
        // next.
        const int p = bullet->_powerLeft, h = _hitPoints;
        if (p < 1)
            mode = 2;
        else if (p == h)
            mode = 1;
        else if (p < h)
            mode = DebugVariables::getInstance()->humanoidAttackMode != 0 ? 1 : 3;
        // Only a shot with power takes hit points.
        if (p >= 1) {
            damageDone(std::min(p, h));
            bullet->_powerLeft -= std::min(p, h);
        }
    }
    const bool above = point.y > _headshotLineY;
    // Only the armour of the struck zone counts here; a point exactly on the headshot line belongs
    // to the body.
    const bool zoneArmoured = (above && _headArmoured) || (!above && _bodyArmoured);
    int effect;
    if (zoneArmoured || _armoured) {
        mode = 2;
        effect = 3;
    } else {
        effect = _actorKind == 1 ? 4 : 1;
        if (mode == 0 && _alwaysHooked) mode = 1;
    }
    if (above && !_headArmoured) harpoonBlockedByHead();
    _hitOnRightSide = point.x >= 0;
    const float speed = bullet->_body ? bullet->_body->GetLinearVelocity().Length() : 0.0f;
    // Half the speed in m/s, held between 0.2 and 1: 0.3 m/s gives 0.2, 1.2 m/s gives 0.6, and 2
    // m/s or more gives 1. A projectile without a body gets the minimum.
    _hitStrength = std::max(0.2f, std::min(1.0f, speed * 0.5f));
    auto self = std::static_pointer_cast<Actor>(shared_from_this());
    auto holder = FrontGraphicsHolder::getInstance();

    switch (mode) {
    case 2:
        if (effect == 3 && holder)
            holder->addBulletHitEffect(3, bullet, bulletPosition(bullet), bulletRotation(bullet));
        bullet->impact();
        // A projectile that has stopped is left where it is unless the zone's armour turned it
        // away. The flag is read after impact(), and the return skips the hit animation and the
        // transfer of momentum.
        if (!(!zoneArmoured && bullet->_stopped)) pushAway(bullet, getPosition());
        return;
    case 1:
        if (holder) holder->addBulletHitEffect(effect, bullet, bulletPosition(bullet), bulletRotation(bullet));
        _harpoonHeld = _harpoonRoped = true;
        _harpoon = bullet;
        // 1 means the hit came from the side the actor faces, 0 from behind. A hit on the centre
        // line counts as the front for both facings.
        _harpoonSide = (_facingRight ? point.x >= 0 : point.x <= 0) ? 1 : 0;
        bullet->_hitActors.push_back(self);
        bullet->_holdCapacity += 1;
        _disablingEquipment = bullet->_kind;
        harpooned();
        // The rope is fixed on the centre line and its height is kept within the body, 6 points
        // below the top. With base 0 and height 60, a hit at 80 attaches at 54 and one at -5
        // attaches at 0.
        _harpoonAttachPoint = gx::Vec2(0, std::max(_bodyBaseY, std::min(point.y, _bodyBaseY + _bodyHeight - 6)));
        break;
    case 0:
        _harpoonPinned = true;
        _harpoon = bullet;
        _harpoonSide = 2;
        bullet->_holdCapacity += 1;
        _disablingEquipment = bullet->_kind;
        harpooned();
        // Unlike the hooked case, the height has only a lower limit, and side 2 stands for neither
        // front nor back.
        _harpoonAttachPoint = gx::Vec2(0, std::max(point.y, _bodyBaseY));
        break;
    default: // 3, lodge
        if (holder) holder->addBulletHitEffect(effect, bullet, bulletPosition(bullet), bulletRotation(bullet));
        // A lodged projectile does not call harpooned(), so the limbs stay attached and the actor
        // is not disabled by this hit.
        _harpoonPassed = _harpoonHeld = true;
        _harpoon = bullet;
        bullet->holdInActor();
        bullet->impact();
        // A held projectile stays where the humanoid holds it.
        if (!bullet->_stopped && !bullet->_holding) pushAway(bullet, getPosition());
        break;
    }
    if (holder)
        holder->addZombieHitAnimation(bullet->_kind, bulletPosition(bullet), self, above, bulletRotation(bullet));
    if (mode == 0 || mode == 1) {
        // The velocity is copied before the hooked projectile is stopped, because the push on the
        // actor is worked out from it.
        b2Vec2 v = bullet->_body ? bullet->_body->GetLinearVelocity() : b2Vec2(0, 0);
        if (mode == 1 && bullet->_body && bullet->_body->GetType() != b2_staticBody)
            bullet->_body->SetLinearVelocity(b2Vec2(0, 0));
        const float s = (0.5f * v).Length() * 32.0f;
        // Half the projectile's velocity, in points per second, sets the factor. 10 m/s gives 160
        // and the factor 10; 25 m/s gives 400 and 2000 / 400 = 5. Both formulas meet at 200, and
        // the first also keeps a speed of zero out of the division.
        _speedFactor = s <= 200 ? 10.0f : 2000.0f / s;
        addVelocity(0.5f * v.x, 0.5f * v.y);
        if (_hitPoints < 1) {
            makeLimp(_upperBody);
            makeLimp(_mainBody);
        }
    }
}

void Humanoid::projectileHit(gx::Vec2 point, const std::shared_ptr<Bullet>& bullet) {
    if (!bullet) return;
    // Beyond being passed on, this reference keeps the actor alive to the end of the function,
    // which matters in the freezer case, where members are still used after removeFromLevel().
    auto self = std::static_pointer_cast<Actor>(shared_from_this());
    auto holder = FrontGraphicsHolder::getInstance();
    const int effect = _armoured ? 3 : _actorKind == 1 ? 4 : 1;
    if (holder) holder->addBulletHitEffect(effect, bullet, bulletPosition(bullet), bulletRotation(bullet));
    // Nets and harpoons get just the surface effect here; a harpoon's damage and holding are
    // worked out in harpoonHit.
    if (bullet->_isNet || bullet->_isHarpoon) return;
    const bool above = point.y > _headshotLineY;
    auto hitAnimation = [&] {
        if (holder)
            holder->addZombieHitAnimation(bullet->_kind, bulletPosition(bullet), self, above, bulletRotation(bullet));
    };
    switch (bullet->_kind) {
    case 5: {
        // True when the struck zone has no armour of its own. An armoured zone turns the dart away
        // without costing armour points, while general armour takes the dart through hitArmour.
        const bool zoneOpen = (above || !_bodyArmoured) && (!above || !_headArmoured);
        if (zoneOpen) {
            if (!_armoured || _armour < 1) {
                hitAnimation();
                damageDone(bullet->_power);
                if (_hitPoints < 1) _disablingEquipment = 5;
                _dartCount += 1;
                const float angle = bullet->_body ? bullet->_body->GetAngle() : 0.0f;
                // The dart is drawn 5 points further along its flight so that it sits in the body.
                // Cosine and sine need Box2D's own angle, while the sprite below needs the
                // engine's clockwise degrees.
                const gx::Vec2 dart = point + gx::Vec2(std::cos(angle), std::sin(angle)) * 5.0f;
                showTranquilizerDart(dart, bulletRotation(bullet));
                bullet->_canStick = true;
                return;
            }
            hitArmour(bullet);
        }
        // Reached when armour stopped the dart, which can then be picked up; a dart that stuck has
        // returned above and is not deactivated here.
        bullet->deactivate();
        bullet->_dropPickup = true;
        return;
    }
    case 7:
        if (_armoured && _armour > 0) hitArmour(bullet);
        SoundPlayer::getInstance()->playEffect("wpn_tesla_hit_zombie.aifc", 1.0f);
        bullet->attachActor(self);
        bullet->teslaHits += 1;
        bullet->deactivate();
        // Damage uses the full _power; hitArmour above reduces _powerLeft, so armour does not
        // soften the shock.
        damageDone(bullet->_power);
        hitAnimation();
        electrocuted();
        // Equipment 19 is recorded just for a kill by a tesla trap; other tesla kills leave the
        // value unchanged here.
        if (_hitPoints < 1 && bullet->_fromTeslaTrap) _disablingEquipment = 19;
        return;
    case 8:
        if (_bodyType != 41) {
            if (_removedByFreezer) {
                int w = 8;
                if (above) {
                    headshotReceived();
                    w = bullet->_kind;
                }
                _disablingEquipment = w;
                _freezerRemoved = true;
                removeFromLevel();
            } else {
                hitAnimation();
                freezeHit();
            }
            bullet->deactivate();
            damageDone(bullet->_power);
            if (_hitPoints < 1) _disablingEquipment = 8;
        } else if (_armoured) {
            // For body type 41 one freezer shot strips the whole armour, whatever points are left,
            // and costs no hit points; the next shot finds it unarmoured and freezes it.
            armourDestroyed();
            _armourLost = true;
            _armoured = false;
            _armour = 0;
            armourPointsChanged(0);
            SoundPlayer::getInstance()->playEffectAtPosition("freezer_gun_hit.aifc", getPosition(), 0.7f);
        } else {
            hitAnimation();
            freezeHit();
        }
        return;
    default:
        return;
    }
}

void Humanoid::showTranquilizerDart(gx::Vec2 point, float angle) {
    auto dart = QMUtils::createSpriteFromFrame("tranquilizer_arrow_hit.png");
    if (!dart || !_frontLayer) return;
    // The anchor lies near the right end of the picture, so most of the dart trails behind the
    // given point.
    dart->setAnchorPoint(gx::Vec2(0.9f, 0.5f));
    point.y = std::max(point.y, _bodyBaseY);
    if (_facingRight) {
        dart->setRotation(angle);
        dart->setPosition(point);
    } else {
        // A left-facing figure is drawn with a negative x scale. Mirroring the dart's scale, angle
        // and x beforehand cancels that: x = 12 is stored as -12 and appears 12 points to the
        // right again.
        dart->setScaleX(-dart->getScaleX());
        dart->setRotation(-angle);
        dart->setPosition(-point.x, point.y);
    }
    _frontLayer->addChild(dart.get());
}

void Humanoid::actorDied() {
    if (_dead) return;
    _postUpdateEnabled = false;
    Actor::actorDied();
    // The running animations of the head and front layer are stopped so that they no longer move a
    // figure that physics takes over.
    if (_headSprite) _headSprite->stopAllActions();
    if (_frontLayer) _frontLayer->stopAllActions();
    detachLimbs();
}

void Humanoid::harpooned() {
    Actor::harpooned();
    detachLimbs();
    SoundPlayer::getInstance()->playEffect("wpn_harpoon_hit_zombie_01.aifc", 1.0f);
}

void Humanoid::collapse() {
    Actor::collapse();
    detachLimbs();
}

void Humanoid::liftedToCage() {
    Actor::liftedToCage();
    setPartsGravityScale(1.5f);
}

// Death, harpooning and collapse all come through here, and the flag lets just the first do the
// work. It takes the IK chains and animation points out of the scene but leaves the limb sprites,
// which becomeRagdoll still needs for its bodies. The pointers stay set, so a non-null chain does
// not mean an active one.
void Humanoid::detachLimbs() {
    if (_limbsDetached) return;
    _limbsDetached = true;
    for (const auto& chain : {_armIK1, _armIK2, _legIK1, _legIK2})
        if (chain) chain->deactivate();
    for (const auto& node : std::initializer_list<std::shared_ptr<gx::Node>>{_legIK1, _legIK2, _armIK1, _armIK2})
        if (node) node->removeFromParent();
    // The first extra node stands for the whole group: if it is null, the other three are not
    // looked at.
    if (_extraNode1)
        for (const auto& node : {_extraNode1, _extraNode2, _extraNode3, _extraNode4})
            if (node) node->removeFromParent();
    for (const auto& point : {_footPoint1, _footPoint2})
        if (point) point->removeFromParent();
    if (_armPoint1)
        for (const auto& point : {_armPoint1, _armPoint2})
            if (point) point->removeFromParent();
}

void Humanoid::destroyBodyPartBodies() {
    while (!_bodyParts.empty()) {
        auto part = _bodyParts.front();
        // The part leaves the list and gives up its body pointer before the body is destroyed, so
        // code reached by the destruction finds no stale entry. Taking the front until the list is
        // empty also tolerates changes to it on the way.
        _bodyParts.erase(_bodyParts.begin());
        if (part && part->_body) {
            b2Body* body = part->_body;
            part->_body = nullptr;
            ActorPhysics::destroyBody(_world, body);
        }
    }
}

// ---------------------------------------------------------------- ragdoll

b2Body* Humanoid::createLimbBody(const std::shared_ptr<gx::Sprite>& sprite, float limbType, bool) {
    // Box2D forbids creating bodies during a step, hence the lock test; a caller has to cope with
    // null.
    if (!sprite || !_world || _world->IsLocked()) return nullptr;
    const float width = sprite->getContentSize().width * std::fabs(sprite->getScaleX());
    const float height = sprite->getContentSize().height * std::fabs(sprite->getScaleY());
    // Under a point the box has no area and no mass: such a limb gets no body.
    if (!(width >= 1.0f) || !(height >= 1.0f)) {
        gx::logAt(gx::LogLevel::Warning, "ragdoll: limb sprite of %.2f x %.2f points gets no body", width, height);
        return nullptr;
    }
    gx::Node* parent = sprite->getParent();
    // The sprite's position is that of its anchor, converted from its parent's space to that of
    // the actor's parent. The body origin therefore lies on the anchor, and createLimbJoint relies
    // on this when it uses that origin as the pivot.
    const gx::Vec2 level =
        parent ? QMUtils::convertBetween(parent, sprite->getPosition(), getParent()) : sprite->getPosition();
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(level.x / 32, level.y / 32);
    // Both engine angles are clockwise and Box2D's is not, hence the minus. Facing left mirrors
    // the sprite's own turn but not the actor's: a limb at 30 degrees on an upright actor becomes
    // -30 facing right and +30 facing left.
    def.angle = _facingRight ? -(sprite->getRotation() + getRotation()) * kDegToRad
                             : (sprite->getRotation() - getRotation()) * kDegToRad;
    b2Body* body = _world->CreateBody(&def);
    float ax = sprite->getAnchorPoint().x, ay = sprite->getAnchorPoint().y;
    if (ax > 0.5f) ax = 1 - ax;
    if (ay > 0.5f) ay = 1 - ay;
    float x0 = -ax * width, x1 = (1 - ax) * width;
    // Mirrors the box about the anchor and swaps the ends so that x0 stays the smaller. With
    // anchor 0.2 and width 10, -2 to 8 becomes -8 to 2.
    if (!_facingRight) {
        const float t = x0;
        x0 = -x1;
        x1 = -t;
    }
    const float y0 = -ay * height, y1 = (1 - ay) * height;
    const b2Vec2 corners[4] = {b2Vec2(x0 / 32, y0 / 32), b2Vec2(x1 / 32, y0 / 32), b2Vec2(x1 / 32, y1 / 32),
                               b2Vec2(x0 / 32, y1 / 32)};
    b2PolygonShape box;
    box.Set(corners, 4);
    box.m_radius = 0.01f;
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = 0.8f;
    fd.restitution = 0;
    // Type 1 covers head, shins and forearms, type 2 thighs and upper arms, and type 3 the torso;
    // the outer pieces slide most easily.
    fd.friction = limbType == 1 ? 0.05f : limbType == 2 ? 0.2f : 0.5f;
    fd.filter.categoryBits = kLimpCategory;
    fd.filter.maskBits = kLimpMask;
    fd.filter.groupIndex = 0;
    body->CreateFixture(&fd);
    return body;
}

void Humanoid::addLimbBodyPart(b2Body* body, const std::shared_ptr<gx::Sprite>& sprite, int partId) {
    if (!body) return;
    auto part = ActorBodyPart::createWithPartId(std::static_pointer_cast<Actor>(shared_from_this()), body, _mainBody,
                                                sprite, partId);
    if (!part) return;
    _bodyParts.push_back(part);
    // The pointer is stored as a gx::Node*, so readers must cast it back to that same type first.
    // It owns nothing: the entry in _bodyParts keeps the part alive, so the body must not outlast
    // that entry.
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(part.get()));
}

void Humanoid::addTorsoBodyPart(b2Body* body) {
    if (!body) return;
    auto part = ActorBodyPart::create(std::static_pointer_cast<Actor>(shared_from_this()), body, _torsoSprite);
    if (!part) return;
    _bodyParts.push_back(part);
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(part.get()));
}

b2Joint* Humanoid::createLimbJoint(b2Body* child, b2Body* parent, const gx::Vec2& limits, float enable, float) {
    if (!child || !parent || !_world || _world->IsLocked()) return nullptr;
    b2RevoluteJointDef jd;
    // The child is body A, so a positive angle means the child turns clockwise against its parent,
    // like the engine's degrees. Initialize takes the present pose as zero, so the limits count
    // from the pose at the moment of the fall.
    jd.Initialize(child, parent, child->GetPosition());
    jd.enableLimit = enable != 0;
    float lower = limits.x * kDegToRad, upper = limits.y * kDegToRad;
    // Facing left mirrors the range and swaps its ends to keep lower below upper: a knee's 0 to
    // 108 becomes -108 to 0.
    if (!_facingRight) {
        const float t = lower;
        lower = -upper;
        upper = -t;
    }
    jd.lowerAngle = lower;
    jd.upperAngle = upper;
    jd.enableMotor = false;
    jd.collideConnected = false;
    return _world->CreateJoint(&jd);
}

void Humanoid::becomeRagdoll() {
    // Once per actor: the scene and collapse may both ask.
    if (_ragdollBuilt || !_world) return;
    if (_world->IsLocked()) {
        auto self = std::static_pointer_cast<Humanoid>(shared_from_this());
        // Bodies cannot be replaced during a step, so the call is repeated afterwards and the
        // captured pointer keeps the actor alive until then. The built flag is still unset, so
        // several calls may queue; the first to run builds and the rest return.
        ActorPhysics::runAfterStep(_world, [self] { self->becomeRagdoll(); });
        return;
    }
    _ragdollBuilt = true;
    _heightOffsetY = _spriteOffsetYFromRunning = 0;
    setScaleX(_facingRight ? _baseScale : -_baseScale);
    meleeAttackInterrupted();

    b2Body* oldMain = _mainBody;
    b2Body* oldUpper = _upperBody;
    ActorPhysics::destroyBody(_world, oldUpper);
    ActorPhysics::destroyBody(_world, oldMain);
    _mainBody = nullptr;
    _upperBody = nullptr;
    // Box2D destroys a body's fixtures and joints with it, so these two pointers would dangle if
    // they were kept.
    _footFixture = nullptr;
    _heightJoint = nullptr;
    _bodyParts.clear();

    // Limb positions are converted through this layer, but limb angles ignore its rotation. It is
    // set straight while the bodies are built, so that positions and angles agree, and gets its
    // rotation back at the end.
    const float keptRotation = _frontLayer ? _frontLayer->getRotation() : 0;
    if (_frontLayer) {
        _frontLayer->setRotation(0);
        _frontLayer->setPosition(0, 0);
    }

    b2Body* torso = createLimbBody(_torsoSprite, 3, false);
    if (!torso) {
        // No torso picture: a box of the body's own size stands in.
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(getPositionX() / 32, (getPositionY() + _bodyHeight * 0.5f) / 32);
        torso = _world->CreateBody(&def);
        b2PolygonShape box;
        // SetAsBox takes half sizes: half width 10 and height 60 give a box of 20 by 60 points.
        // The minimum of 1 keeps the area, and so the mass, above zero.
        box.SetAsBox(std::max(_bodyHalfWidth, 1.0f) / 32, std::max(_bodyHeight * 0.5f, 1.0f) / 32);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 0.8f;
        fd.friction = 0.5f;
        fd.filter.categoryBits = kLimpCategory;
        fd.filter.maskBits = kLimpMask;
        torso->CreateFixture(&fd);
    }
    torso->SetLinearDamping(0.2f);
    torso->SetAngularDamping(15);
    // This has to precede the limbs, since addLimbBodyPart hands _mainBody to each part. From here
    // on both body pointers name the same torso, so it must be destroyed just once.
    _mainBody = torso;
    addTorsoBodyPart(torso);
    _upperBody = torso;
    _bodyMass *= 1.5f;
    if (_bodyMass > 0 && torso->GetMass() > 0) {
        // Density is scaled until the torso weighs _bodyMass: a wanted mass of 6 on a torso of 2
        // triples 0.8 to 2.4. SetDensity does not update the body, so ResetMassData must follow.
        // The limbs keep their own density.
        const float scale = _bodyMass / torso->GetMass();
        for (b2Fixture* f = torso->GetFixtureList(); f; f = f->GetNext()) f->SetDensity(f->GetDensity() * scale);
        torso->ResetMassData();
    }

    // A hidden or tiny limb gives null, and createLimbJoint skips null bodies. A visible shin
    // under a hidden thigh therefore still gets a body but no joint, and falls separately.
    auto limb = [&](const std::shared_ptr<gx::Sprite>& sprite, float type, int partId) -> b2Body* {
        if (!sprite || !sprite->isVisible()) return nullptr;
        b2Body* body = createLimbBody(sprite, type, partId == ActorBodyPart::kHead);
        if (!body) return nullptr;
        body->SetLinearDamping(2);
        body->SetAngularDamping(5);
        addLimbBodyPart(body, sprite, partId);
        return body;
    };
    std::shared_ptr<gx::Sprite> headBox = _headSprite;
    // For kind 1 the head's first child supplies the box, so the visibility of the head itself is
    // tested separately below.
    if (_actorKind == 1 && _headSprite && _headSprite->getChildrenCount() > 0)
        if (auto* first = dynamic_cast<gx::Sprite*>(_headSprite->getChildren().at(0)))
            headBox = qm_node_allocator<gx::Sprite>::hold(first);
    if (_headSprite && _headSprite->isVisible()) _ragdollHead = limb(headBox, 1, ActorBodyPart::kHead);
    _ragdollThigh1 = limb(_thighSprite1, 2, ActorBodyPart::kLimb);
    _ragdollThigh2 = limb(_thighSprite2, 2, ActorBodyPart::kLimb);
    _ragdollShin1 = limb(_shinSprite1, 1, ActorBodyPart::kLimb);
    _ragdollShin2 = limb(_shinSprite2, 1, ActorBodyPart::kLimb);
    _ragdollUpperArm1 = limb(_upperArmSprite1, 2, ActorBodyPart::kLimb);
    _ragdollUpperArm2 = limb(_upperArmSprite2, 2, ActorBodyPart::kLimb);
    _ragdollForearm1 = limb(_forearmSprite1, 1, ActorBodyPart::kLimb);
    _ragdollForearm2 = limb(_forearmSprite2, 1, ActorBodyPart::kLimb);

    // In degrees, about 0.0001 radians: joints given this range are practically rigid.
    const float stiff = 0.0057f;
    const bool frozen = _frozen;
    auto joint = [&](const std::shared_ptr<gx::Sprite>& sprite, b2Body* child, b2Body* parent, bool always,
                     gx::Vec2 loose, gx::Vec2 rigid) {
        if (!sprite || !sprite->isVisible()) return;
        // A frozen actor has every joint limited to its rigid range and falls in its pose.
        // Otherwise just the head's limit is switched on, and the other limbs swing freely
        // whatever range is passed.
        createLimbJoint(child, parent, frozen ? rigid : loose, (always || frozen) ? 1.0f : 0.0f, 0);
    };
    const gx::Vec2 headLoose = _headJointLimited ? gx::Vec2(-18, 18) : gx::Vec2(-stiff, stiff);
    joint(_headSprite, _ragdollHead, torso, true, headLoose, gx::Vec2(-stiff, stiff));
    joint(_thighSprite1, _ragdollThigh1, torso, false, gx::Vec2(-144, 9), gx::Vec2(-stiff, stiff));
    joint(_thighSprite2, _ragdollThigh2, torso, false, gx::Vec2(-144, 9), gx::Vec2(-stiff, stiff));
    joint(_shinSprite1, _ragdollShin1, _ragdollThigh1, false, gx::Vec2(0, 108), gx::Vec2(0, stiff));
    joint(_shinSprite2, _ragdollShin2, _ragdollThigh2, false, gx::Vec2(0, 108), gx::Vec2(0, stiff));
    joint(_upperArmSprite1, _ragdollUpperArm1, torso, false, gx::Vec2(-135, 135), gx::Vec2(-stiff, stiff));
    joint(_upperArmSprite2, _ragdollUpperArm2, torso, false, gx::Vec2(-135, 135), gx::Vec2(-stiff, stiff));
    joint(_forearmSprite1, _ragdollForearm1, _ragdollUpperArm1, false, gx::Vec2(-126, 0), gx::Vec2(-stiff, stiff));
    joint(_forearmSprite2, _ragdollForearm2, _ragdollUpperArm2, false, gx::Vec2(-126, 0), gx::Vec2(-stiff, stiff));

    // Holds a point of the torso practically on a point of the other body while both can still
    // turn about it. With zero stiffness there is no spring, just the length limits.
    auto rope = [&](b2Body* other, const b2Vec2& torsoAnchor, const b2Vec2& otherAnchor) {
        b2DistanceJointDef jd;
        jd.bodyA = torso;
        jd.bodyB = other;
        jd.localAnchorA = torsoAnchor;
        jd.localAnchorB = otherAnchor;
        jd.minLength = 0;
        // Box2D holds a distance joint's lengths at 0.005 m at least.
        jd.maxLength = 0.005f;
        jd.length = 0.005f;
        jd.stiffness = 0;
        jd.collideConnected = false;
        _world->CreateJoint(&jd);
    };
    auto* carrier = dynamic_cast<ActorCarrier*>(_carrier.get());
    if (_carrierBody) {
        if (_carrier) {
            // The torso hangs by a point at 60 percent of the body height: for 60 points that is
            // 36, or 1.125 m. The carrier's end is 1.5625 m, 50 points, along its x axis. A
            // carrier body without a carrier object is welded in the present pose instead.
            rope(_carrierBody, b2Vec2(0, _bodyHeight * 0.6f / 32), b2Vec2(1.5625f, 0));
        } else {
            b2WeldJointDef wd;
            wd.Initialize(torso, _carrierBody, torso->GetWorldCenter());
            _world->CreateJoint(&wd);
        }
    }
    if (carrier && carrier->carrierAttachmentBody()) {
        rope(carrier->carrierAttachmentBody(), b2Vec2(0, _bodyHeight * 0.3f / 32), b2Vec2(0, 0));
        if (b2Body* main = carrier->carrierMainBody()) {
            // The torso takes over the carrier's velocity so that the tether does not jerk a
            // resting body into motion.
            torso->SetLinearVelocity(main->GetLinearVelocity());
            _speedFactor = main->GetLinearVelocity().Length();
        }
    }

    if (_frontLayer) {
        _frontLayer->setPosition(0, _bodyBaseY);
        _frontLayer->setRotation(keptRotation);
    }
    if (getParent()) getParent()->reorderChild(this, 7);
}
