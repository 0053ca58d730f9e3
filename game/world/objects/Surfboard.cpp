#include "game/world/objects/Surfboard.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <string>

namespace {

// Ridden, the board is ground for the player and stops shots; thrown away it
// meets the ground alone.
constexpr uint16_t kRiddenMask = PlayerUpperBody | PlayerLowerBody | Projectile;

void setFilters(b2Body* body, uint16_t category, uint16_t mask) {
    for (b2Fixture* f = body ? body->GetFixtureList() : nullptr; f; f = f->GetNext()) {
        b2Filter filter = f->GetFilterData();
        filter.categoryBits = category;
        filter.maskBits = mask;
        f->SetFilterData(filter);
    }
}

} // namespace

std::shared_ptr<Surfboard> Surfboard::create(b2World* world, const std::shared_ptr<gx::Sprite>& image,
                                             const gx::Vec2& position, int eventId, int eventValue, float angle) {
    auto board = qm_node_allocator<Surfboard>::create();
    if (!board) return nullptr;
    board->_eventId = eventId;
    board->_eventValue = eventValue;
    if (!board->initWithWorld(world, image, position, angle)) {
        gx::logAt(gx::LogLevel::Warning, "surfboard not made");
        return nullptr;
    }
    return board;
}

bool Surfboard::initWithWorld(b2World* world, const std::shared_ptr<gx::Sprite>& image, const gx::Vec2& position,
                              float angle) {
    if (!GraphicItem::initWithWorld(world, image, gx::Vec2(1, 0.8f), position, 1, false, false, false, angle, 0, 0, 0,
                                    0.4f, 0))
        return false;
    // The board stands upright in its picture. The box is shortened to 0.8
    // of its length and a circle of the board's width closes either end, so
    // that a character steps on and off the board's ends smoothly.
    const gx::Rect& rect = image->getTextureRect();
    const float radius = rect.size.width / kPointsPerMeter / 2;
    const float halfLength = rect.size.height / kPointsPerMeter / 2 * 0.8f;
    for (float side : {1.0f, -1.0f}) {
        b2CircleShape end;
        end.m_radius = radius;
        end.m_p.Set(0, side * halfLength);
        b2FixtureDef fd;
        fd.shape = &end;
        fd.density = 1;
        fd.friction = 0.4f;
        _body->CreateFixture(&fd);
    }
    setFilters(_body, Ground, kRiddenMask);
    return true;
}

void Surfboard::hit() {
    _hitIntensity = 1;
    // Listeners may change bodies (the player is knocked out), which the
    // world forbids during its step: the event waits for the step's end.
    std::weak_ptr<GraphicItem> weak = shared_from_this();
    const std::string name = "HIT_SURFBOARD" + std::to_string(_eventId);
    const int value = _eventValue;
    auto post = [weak, name, value] {
        if (weak.expired()) return;
        int copy = value;
        QMUtils::dispatchCustomEvent(name, &copy);
    };
    if (_world)
        ActorPhysics::runAfterStep(_world, post);
    else
        post();
}

void Surfboard::throwAway() {
    if (_isTumbling) return;
    setFilters(_body, Ground, Ground);
    _isTumbling = true;
    _tumbleTimer = kTumbleFrames;
    if (!_body) return;
    const float a = 2 * randomUnit() - 1;
    const float b = 2 * randomUnit() - 1;
    const float spin = 30 * randomUnit() - 15;
    if (a != 0 || b != 0) _body->SetLinearVelocity(b2Vec2(a, b));
    if (spin != 0) _body->SetAngularVelocity(spin);
    _body->SetAwake(true);
}

void Surfboard::update(float dt) {
    GraphicItem::update(dt);
    _hitIntensity = std::max(0.0f, _hitIntensity - 0.1f);
    if (!_isTumbling) return;
    _tumbleTimer -= FPSManager::getInstance()->getFrameMultiplier();
    if (_tumbleTimer <= 0) _readyForRemoval = true;
}
