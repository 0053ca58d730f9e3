// A pool of poison mud: it falls, settles once it has touched the ground
// (the contact rules start that), is harmful for a while, then dries up.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/world/stage/Box2dParticle.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/objects/Poisons.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>

namespace {

const char* const kActivationKey = "poison_activation";
// The mud bubbles' particle type.
constexpr int kMudBubble = 8;

} // namespace

std::shared_ptr<Poisons> Poisons::create(b2World* world, const gx::Vec2& position, float angle) {
    auto pool = qm_node_allocator<Poisons>::create();
    if (!pool || !pool->initWithWorld(world, position, angle)) {
        gx::logAt(gx::LogLevel::Warning, "poison pool not made: %s",
                  !world              ? "no world"
                  : world->IsLocked() ? "the world is stepping"
                                      : "a value that is not finite or a missing picture");
        return nullptr;
    }
    return pool;
}

bool Poisons::initWithWorld(b2World* world, const gx::Vec2& position, float angle) {
    auto picture = QMUtils::createSpriteFromFrame("spawn_area_indicator.png");
    if (!picture) return false;
    picture->setScaleY(0.15f);
    if (!GraphicItem::initWithWorld(world, picture, gx::Vec2(1, 0.8f), position, 1, false, true, false, angle, 0, 0, 0,
                                    0.4f, 0))
        return false;
    for (b2Fixture* f = _body->GetFixtureList(); f; f = f->GetNext()) {
        b2Filter filter = f->GetFilterData();
        filter.categoryBits = ThrownItem;
        filter.maskBits = CollisionMask::kPoisons;
        f->SetFilterData(filter);
    }
    // The marker squashed flat and tinted purple (darker in the swamp), with
    // a pulsing glow.
    const bool swamp = GameState::getInstance()->currentArea == 0;
    const gx::Color3B tint = swamp ? gx::Color3B(150, 90, 170) : gx::Color3B(190, 130, 200);
    if (_image) {
        _image->setScaleX(0.6f);
        _image->setColor(tint);
        if (auto glow = QMUtils::createSpriteFromFrame("spawn_area_indicator.png")) {
            const float r = 0.5f + 0.1f * randomUnit();
            glow->setColor(tint);
            glow->setScale(r, 1.8f * r);
            const gx::Size size = _image->getContentSize();
            glow->setPosition(gx::Vec2(size.width / 2, size.height / 2));
            glow->runAction(gx::RepeatForever::create(
                gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.5f, 1.2f * r, 2.16f * r)),
                                     gx::EaseSineInOut::create(gx::ScaleTo::create(0.5f, r, 1.8f * r)), nullptr)));
            _image->addChild(glow.get(), 2);
        }
    }
    return true;
}

void Poisons::scheduleActivation() {
    if (_activationDone || isActivationScheduled()) return;
    scheduleOnce([this](float) { activate(); }, kSettleDelay, kActivationKey);
}

bool Poisons::isActivationScheduled() const {
    const gx::Scheduler* scheduler = getScheduler();
    return scheduler &&
           scheduler->isScheduled(kActivationKey, const_cast<gx::Node*>(static_cast<const gx::Node*>(this)));
}

void Poisons::activate() {
    // A pool that has lost its body (dried up, or torn down) stays as it is.
    if (!_body || _activationDone) return;
    _activationDone = true;
    _isActive = true;
    _activeTime = kActiveSeconds;
    // A body's type may change only between steps. The pool is held until
    // then: in play its layer alone keeps the node, with no shared pointer
    // left that a weak one could reach it through.
    const std::shared_ptr<Poisons> self = qm_node_allocator<Poisons>::hold(this);
    ActorPhysics::runAfterStep(_world, [self] {
        if (self->_body) self->_body->SetType(b2_staticBody);
    });
}

void Poisons::update(float dt) {
    GraphicItem::update(dt);
    if (_isActive && isVisible()) {
        _activeTime -= dt;
        if (_activeTime <= 0) {
            // Dried up: gone from sight and from the world; the node stays.
            setVisible(false);
            if (_body) {
                b2Body* body = _body;
                _body = nullptr;
                ActorPhysics::destroyBody(_world, body);
            }
            unscheduleUpdate();
            return;
        }
    }
    if (_gurgleTimer < 0) gurgle();
    _gurgleTimer -= 1;
}

void Poisons::gurgle() {
    const bool soon = randomUnit() < 0.7f;
    const float r = randomUnit();
    _gurgleTimer = soon ? int(20 + 20 * r) : int(50 + 30 * r);
    char sound[32];
    std::snprintf(sound, sizeof sound, "mud_gulb_%02d.aifc", std::min(9, int(randomUnit() * 10)) + 1);
    SoundPlayer::getInstance()->playEffectAtPosition(sound, getPosition(), 0.02f + 0.25f * randomUnit());
    const gx::Vec2 middle(getContentSize().width / 2, getContentSize().height / 2);
    auto bubbles = [&](int count, float baseSpeed, float speedRange, float spread, float gravity) {
        for (int i = 0; i < count; ++i) {
            const float speed = baseSpeed + speedRange * randomUnit();
            const float angle = 1.57079633f + spread * (2 * randomUnit() - 1);
            auto bubble =
                Box2dParticle::create(_world, kMudBubble, middle, gx::Vec2(std::cos(angle), std::sin(angle)) * speed,
                                      gx::Vec2(0, gravity), false, 5, 0.9f, 0, 0);
            if (bubble) addChild(bubble.get());
        }
    };
    bubbles(int(std::lround(2 + 2 * randomUnit())), 1, 5, 0.4f, -0.35f);
    bubbles(int(std::lround(2 + randomUnit())), 1, 1.3f, 1, -0.1f);
}
