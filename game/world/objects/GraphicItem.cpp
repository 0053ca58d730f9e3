// The loose physics item: its body, water handling, lifetime and removal.

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/data/save/GameData.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/Level.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/level/PhysicsUtils.h"

#include <cmath>

namespace {

// The tint of everything under the water surface.
const gx::Color3B kUnderWaterColour(205, 220, 255);

bool finite(const gx::Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

} // namespace

// Returns null when any part of the setup fails, so callers have to check the result.
std::shared_ptr<GraphicItem> GraphicItem::create(b2World* world, const std::shared_ptr<gx::Sprite>& image,
                                                 const gx::Vec2& shapeScale, const gx::Vec2& position, int kind,
                                                 bool circle, bool touchesCharacters, bool affectedByWater, float angle,
                                                 float velocityX, float velocityY, float angularVelocity,
                                                 float friction, float waterSurfaceY) {
    auto item = qm_node_allocator<GraphicItem>::create();
    if (!item ||
        !item->initWithWorld(world, image, shapeScale, position, kind, circle, touchesCharacters, affectedByWater,
                             angle, velocityX, velocityY, angularVelocity, friction, waterSurfaceY))
        return nullptr;
    return item;
}

GraphicItem::~GraphicItem() = default;

// Called from initWithWorld before the body exists, so update has to cope with a null _body.
bool GraphicItem::init() {
    if (!initWithSpriteFrameName("empty.png")) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _readyForRemoval = false;
    _shrinkOnRemoval = true;
    scheduleUpdate();
    return true;
}

bool GraphicItem::initWithWorld(b2World* world, const std::shared_ptr<gx::Sprite>& image, const gx::Vec2& shapeScale,
                                const gx::Vec2& position, int kind, bool circle, bool touchesCharacters,
                                bool affectedByWater, float angle, float velocityX, float velocityY,
                                float angularVelocity, float friction, float waterSurfaceY) {
    if (!init()) return false;
    // A body can only be made between steps, from a picture, at a real place.
    if (!world || world->IsLocked() || !image || !finite(shapeScale) || !finite(position) || !std::isfinite(angle) ||
        !std::isfinite(velocityX) || !std::isfinite(velocityY) || !std::isfinite(angularVelocity) ||
        !std::isfinite(friction)) {
        gx::logAt(gx::LogLevel::Warning,
                  "graphic item: not made (no world, inside a step, no picture or a value that is not finite)");
        return false;
    }
    // These are set before createBody, which takes the world from _world.
    _affectedByWater = affectedByWater;
    _waterSurfaceY = waterSurfaceY;
    _world = world;
    _touchesCharacters = touchesCharacters;
    if (!createBody(image, shapeScale, position, kind, circle, touchesCharacters, angle, velocityX, velocityY,
                    angularVelocity, friction))
        return false;
    // A new sprite is built from the same texture and rectangle, so the caller's image is only
    // read and can serve several items. Only its scale is carried over. If the copy fails the item
    // still works without a picture, which is why later code checks _image.
    auto shown = qm_node_allocator<gx::Sprite>::hold(
        gx::Sprite::createWithTexture(image->getTexture(), image->getTextureRect(), false));
    if (shown) {
        shown->setScaleX(image->getScaleX());
        shown->setScaleY(image->getScaleY());
        addChild(shown);
        _image = shown;
    }
    if (kind == 2) _isBouncy = true;
    return true;
}

// Makes the body at the world origin, attaches its fixtures and then moves it into place. The Bait
// test looks at the runtime type, so this must run after construction; inside a base constructor
// the object would not yet count as a Bait.
bool GraphicItem::createBody(const std::shared_ptr<gx::Sprite>& image, const gx::Vec2& shapeScale,
                             const gx::Vec2& position, int kind, bool circle, bool touchesCharacters, float angle,
                             float velocityX, float velocityY, float angularVelocity, float friction) {
    if (!_world || !image) return false;
    setPosition(position);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.allowSleep = true;
    def.awake = true;
    def.enabled = true;
    def.gravityScale = 1;
    // A Bait ignores the image's size, kind, circle, touchesCharacters and friction; only
    // shapeScale.x sizes it.
    if (dynamic_cast<Bait*>(this)) {
        def.linearDamping = 1.0f;
        def.angularDamping = 2.0f;
        _body = _world->CreateBody(&def);
        const float s = shapeScale.x;
        struct Lobe {
            float radius, x, density, friction;
        };
        // Two overlapping circles along the x axis form a lopsided body. At scale 1 the denser,
        // more slippery one spans 0 to 0.4375 and the larger one about -0.492 to 0.055.
        for (const Lobe& lobe : {Lobe{0.21875f, 0.21875f, 1.3f, 0.4f}, Lobe{0.2734375f, -0.21875f, 1.0f, 0.95f}}) {
            b2CircleShape shape;
            shape.m_radius = lobe.radius * s;
            shape.m_p.Set(lobe.x * s, 0);
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.density = lobe.density;
            fd.friction = lobe.friction;
            fd.restitution = 0.6f;
            fd.filter.categoryBits = ThrownItem;
            fd.filter.maskBits = CollisionMask::kThrownItem;
            _body->CreateFixture(&fd);
        }
    } else {
        _body = _world->CreateBody(&def);
        const gx::Rect& rect = image->getTextureRect();
        // Half the picture's size in metres. shapeScale alters the body only, not the drawn
        // picture: a 64 point wide frame at image scale 0.5 and shapeScale 0.8 gives 12.8 points
        // of half width, divided by kPointsPerMeter.
        const float halfWidth = rect.size.width / kPointsPerMeter / 2 * image->getScaleX() * shapeScale.x;
        const float halfHeight = rect.size.height / kPointsPerMeter / 2 * image->getScaleY() * shapeScale.y;
        // Both shapes are declared outside the branch because fd.shape points at one of them until
        // CreateFixture copies it.
        b2CircleShape round;
        b2PolygonShape box;
        b2FixtureDef fd;
        if (circle) {
            // A circle takes its radius from the width alone; the height plays no part.
            round.m_radius = halfWidth;
            fd.shape = &round;
        } else {
            box.SetAsBox(halfWidth, halfHeight);
            box.m_radius = 0.01f;
            fd.shape = &box;
        }
        fd.density = 1.0f;
        fd.friction = friction;
        fd.restitution = kind == 2 ? 0.4f : 0.0f;
        // Category and mask switch together, so an item that should not touch characters differs
        // on both sides of the filter test.
        fd.filter.categoryBits = touchesCharacters ? ThrownItem : GroundOnlyItem;
        fd.filter.maskBits = touchesCharacters ? CollisionMask::kThrownItem : CollisionMask::kGroundOnlyItem;
        _body->CreateFixture(&fd);
    }
    // Kept so that update can restore the body's own damping after the water has raised it.
    _savedLinearDamping = _body->GetLinearDamping();
    _savedAngularDamping = _body->GetAngularDamping();
    _body->SetTransform(pixelsToMeters(position), angle);
    // Stored as a gx::Node pointer because runScenePass reads it back as exactly that type; with
    // multiple inheritance another pointer type could hold a different address.
    _body->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(this));
    if (_body->GetType() != b2_staticBody) {
        // Velocities go in unconverted, in metres and radians per second, while the position is
        // given in points.
        _body->SetLinearVelocity(b2Vec2(velocityX, velocityY));
        _body->SetAngularVelocity(angularVelocity);
        if (angularVelocity != 0) _body->SetAwake(true);
    }
    return true;
}

// Handles water, the indicator and ageing. The water test uses the node's position, which
// runScenePass copies from the body, so it is only as fresh as the last pass.
void GraphicItem::update(float) {
    if (_body && _affectedByWater) {
        bool crossing = false;
        if (getPositionY() < _waterSurfaceY) {
            if (!_isInWater) {
                _isInWater = true;
                // Taken before the sink speed is capped below, so the splash gets the real speed
                // of impact.
                _waterCrossingVelocity = _body->GetLinearVelocity();
                crossing = true;
            }
            _body->SetLinearDamping(4.0f);
            _body->SetAngularDamping(4.0f);
            const b2Vec2 v = _body->GetLinearVelocity();
            // Only downward speed is limited; sideways and rising motion are left to the damping.
            if (v.y < -kMaxSinkSpeed && _body->GetType() != b2_staticBody) {
                _body->SetLinearVelocity(b2Vec2(v.x, -kMaxSinkSpeed));
                _body->SetAwake(true);
            }
            if (_image) _image->setColor(kUnderWaterColour);
        } else {
            if (_isInWater) {
                _isInWater = false;
                _waterCrossingVelocity = _body->GetLinearVelocity();
                crossing = true;
            }
            _body->SetLinearDamping(_savedLinearDamping);
            _body->SetAngularDamping(_savedAngularDamping);
            if (_image) _image->setColor(gx::Color3B(255, 255, 255));
        }
        // The first update never counts as a crossing, so an item created under water makes no
        // splash. The flag is only raised here; runScenePass reports it to the level and clears
        // it.
        if (_hasUpdated && crossing && _splashOnWaterCrossing) _crossedWaterSurface = true;
        _hasUpdated = true;
    }
    if (_challengeIndicator) {
        _challengeIndicator->setPosition(getPosition() + _challengeIndicatorOffset);
        auto data = GameData::getInstance();
        // The indicator goes as soon as no challenge is running, even while the item lives on.
        if (!data || !data->isChallengeRunning()) removeChallengeIndicator();
    }
    // Age grows by the frame multiplier and stops once it reaches 1000, so kExpiryAge has to lie
    // below the point where it stops. The check on _readyForRemoval keeps expire from being called
    // for an item already marked.
    if (_lifetime < 1000.0f) _lifetime += FPSManager::getInstance()->getFrameMultiplier();
    if (!_readyForRemoval && _lifetime > kExpiryAge) expire();
}

void GraphicItem::addChallengeIndicator(bool active) {
    // A second call keeps the existing indicator and ignores the new active value.
    if (_challengeIndicator) return;
    auto indicator = ChallengeIndicator::create(true);
    if (!indicator) return;
    indicator->setScale(1);
    indicator->animateIn();
    if (active)
        indicator->activate(false);
    else
        indicator->deactivate(false);
    indicator->setPosition(getPosition() + _challengeIndicatorOffset);
    if (auto front = FrontGraphicsHolder::getInstance()) front->addIndicatorChild(indicator);
    _challengeIndicator = indicator;
}

// Hides the indicator and drops it, unlike releaseChallengeIndicator, which activates it and
// passes it on.
void GraphicItem::removeChallengeIndicator() {
    if (!_challengeIndicator) return;
    _challengeIndicator->hideAndRemoveIcon();
    _challengeIndicator.reset();
}

void GraphicItem::releaseChallengeIndicator() {
    if (!_challengeIndicator) return;
    _challengeIndicator->activate(true);
    // The front holder takes over from here. With the item's own reference reset, update no longer
    // moves the indicator or removes it when the challenge ends.
    if (auto front = FrontGraphicsHolder::getInstance()) front->registerChallengeIndicator(_challengeIndicator);
    _challengeIndicator.reset();
}

// Carries the physics results over to the items, reports splashes and removes finished items. It
// must run between world steps, since it destroys bodies; a locked world makes it return with
// nothing done.
void GraphicItem::runScenePass(b2World* world, Level* level) {
    if (!world || world->IsLocked()) return;
    // Collected first: removing bodies while walking the list would cut it.
    std::vector<std::shared_ptr<GraphicItem>> items;
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        // Relies on each body's user data being null or a gx::Node pointer. The comparison with
        // _body leaves out an item that no longer regards this body as its own, and the shared
        // pointers keep the items alive while the second loop works on them.
        auto* item = dynamic_cast<GraphicItem*>(reinterpret_cast<gx::Node*>(body->GetUserData().pointer));
        if (item && item->_body == body)
            items.push_back(std::static_pointer_cast<GraphicItem>(item->shared_from_this()));
    }
    for (const auto& item : items) {
        b2Body* body = item->_body;
        item->setPosition(metersToPixels(body->GetPosition().x, body->GetPosition().y));
        // Only the picture turns; the item's node keeps its rotation.
        if (!item->_keepImageUpright && item->_image)
            item->_image->setRotation(body->GetAngle() * kBodyAngleToRotation);
        if (item->_crossedWaterSurface) {
            // A Bait is reported as 1, other items as 2. The flag is cleared even without a level,
            // so an old crossing is not reported later.
            if (level)
                level->bodyHitWater(dynamic_cast<Bait*>(item.get()) ? 1 : 2, item->getPosition(),
                                    item->_waterCrossingVelocity);
            item->_crossedWaterSurface = false;
        }
        if (!item->_readyForRemoval) continue;
        // Only items that do not touch characters shrink away and remove their node here; for the
        // rest this pass just takes the body.
        if (item->_shrinkOnRemoval && !item->_touchesCharacters) {
            item->willBeRemoved();
            item->runAction(gx::Sequence::create(gx::ScaleTo::create(0.1f, 0), gx::RemoveSelf::create(), nullptr));
        }
        // Cleared before the body is destroyed, because the node can outlive it, for instance
        // during the 0.1 second shrink, and update must then skip the water code. With the body
        // gone from the world's list, later passes do not find the item, so removal runs once.
        item->_body = nullptr;
        ActorPhysics::destroyBody(world, body);
    }
}
