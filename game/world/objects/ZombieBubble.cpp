/*
 * Makes a bubble that is launched once toward a point and then slowed by damping. Creation
 * validates its input, gives the body its starting velocity, builds the animated picture and reads
 * the pop height from the current level. Each update compares the bubble's height with that limit
 * and calls the same pop routine that other callers may use. Popping hides the picture and raises
 * the removal flag, leaving the body alone.
 */
#include "game/world/objects/ZombieBubble.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <cmath>

std::shared_ptr<ZombieBubble> ZombieBubble::create(b2World* world, const gx::Vec2& position, const gx::Vec2& target) {
    // The target is checked too, since a NaN there would pass through atan2 into the body's
    // velocity.
    if (!world || world->IsLocked() || !std::isfinite(position.x) || !std::isfinite(position.y) ||
        !std::isfinite(target.x) || !std::isfinite(target.y)) {
        gx::logAt(gx::LogLevel::Warning, "air bubble not made: %s",
                  !world              ? "no world"
                  : world->IsLocked() ? "the world is stepping"
                                      : "a point that is not finite");
        return nullptr;
    }
    auto* object = new (std::nothrow) qm_node_allocator<ZombieBubble>();
    if (!object) return nullptr;
    std::shared_ptr<ZombieBubble> bubble = qm_node_allocator<ZombieBubble>::wrap(object);
    object->retain();
    object->autorelease();
    if (!bubble->initWithWorld(world, position, target)) return nullptr;
    return bubble;
}

ZombieBubble::ZombieBubble() = default;

bool ZombieBubble::initWithWorld(b2World* world, const gx::Vec2& position, const gx::Vec2& target) {
    // 1.
    if (!init()) return false;
    _world = world;
    setPosition(position);
    // 2.
    _body = createDynamicBody(world, position, this);
    if (!_body) return false;
    b2CircleShape circle;
    circle.m_radius = kRadius;
    addSolidFixture(_body, circle, {0, 0.4f, 1.0f}, Ground, CollisionMask::kBubble);
    _body->SetGravityScale(0);
    // With gravity off and damping at 2, the launch speed of 3 m/s fades away; by itself it
    // carries the bubble about 1.5 m.
    _body->SetLinearDamping(2.0f);
    _savedLinearDamping = 2.0f;
    // Using the angle keeps the speed the same at any distance: a target 30 right and 40 up gives
    // (1.8, 2.4) m/s. A target equal to the position gives angle 0, so the bubble moves right
    // without a division by zero.
    const float a = std::atan2(target.y - position.y, target.x - position.x);
    _body->SetLinearVelocity(b2Vec2(kSpeed * std::cos(a), kSpeed * std::sin(a)));
    // 3.
    _container = QMUtils::createSpriteFromFrame("empty.png");
    if (_container) {
        _container->setAnchorPoint(gx::Vec2(0, 0));
        addChild(_container.get());
        _image = _container;
        if (auto picture = QMUtils::createSpriteFromFrame("air_bubble_big.png")) {
            picture->setScale(0.2f);
            picture->setOpacity(150);
            // The growth from 0.2 to full size runs on the inner picture and the endless wobble on
            // its container, so the two scale actions multiply instead of overwriting each other.
            picture->runAction(gx::Spawn::create(gx::EaseBackOut::create(gx::ScaleTo::create(0.5f, 1.0f)),
                                                 gx::FadeTo::create(0.1f, 255), nullptr));
            _container->addChild(picture.get());
        }
        _container->runAction(gx::RepeatForever::create(
            gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.5f, 0.95f, 1.05f)),
                                 gx::EaseSineInOut::create(gx::ScaleTo::create(0.5f, 1.05f, 0.95f)), nullptr)));
    }
    // 4.
    if (auto info = LevelInfo::levelInfoForLevel(GameState::getInstance()->currentLevel)) _popHeight = info->waterLevel;
    if (auto sound = SoundPlayer::getInstance()) sound->playEffectAtPosition("big_bubble_appear_1.aifc", position, 1);
    return true;
}

void ZombieBubble::update(float dt) {
    GraphicItem::update(dt);
    // The comparison is strict: with a pop height of 600, the bubble survives at exactly 550 and
    // pops above it.
    if (getPositionY() > _popHeight - 50) pop();
}

void ZombieBubble::pop() {
    // Updates can call this again while the bubble waits for removal above the limit; the flag
    // keeps the sound and effect from repeating.
    if (_popped) return;
    if (auto sound = SoundPlayer::getInstance()) sound->playEffectAtPosition("big_bubble_pop.aifc", getPosition(), 1);
    _popped = true;
    _readyForRemoval = true;
    if (_container) _container->setVisible(false);
    if (auto front = FrontGraphicsHolder::getInstance()) front->addPoppingBigBubbleAnimationToPosition(getPosition());
}
