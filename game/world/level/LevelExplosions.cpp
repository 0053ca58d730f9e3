// Grenade and plutonium blasts. An explosion reacts at once (its sound, the
// blast on the player) and is drawn after the next world step: for a grenade
// a star of 18 spikes cut short by the ground, then the ring and the smoke.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/world/actors/Player.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/Level.h"
#include "game/world/level/RayCastCallbackForExplosions.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdlib>

namespace {

// Farthest a grenade reaches the player (points).
constexpr float kGrenadeReach = 200.0f;
constexpr int kSpikeCount = 18;

double drawUnit() {
    return double(std::rand()) / 2147483648.0;
}

// Casts the ray when Box2D can (a ray needs length and finite ends).
void castForGround(b2World* world, RayCastCallbackForExplosions& callback, const gx::Vec2& from, const gx::Vec2& to) {
    const b2Vec2 a = pixelsToMeters(from);
    const b2Vec2 b = pixelsToMeters(to);
    if (world && a.IsValid() && b.IsValid() && (b - a).LengthSquared() > 0) world->RayCast(&callback, a, b);
}

} // namespace

float RayCastCallbackForExplosions::ReportFixture(b2Fixture* hit, const b2Vec2& at, const b2Vec2& faceNormal,
                                                  float hitFraction) {
    auto* node = reinterpret_cast<gx::Node*>(hit->GetBody()->GetUserData().pointer);
    if (!dynamic_cast<Level*>(node)) return 1;
    // A fixture passed over reopens the ray to its whole length: keep only
    // nearer hits.
    if (fixture && hitFraction >= fraction) return fraction;
    fixture = hit;
    point = at;
    normal = faceNormal;
    fraction = hitFraction;
    return hitFraction;
}

bool Level::isPathFreeOfGround(const gx::Vec2& from, const gx::Vec2& to) const {
    RayCastCallbackForExplosions callback;
    castForGround(_world, callback, from, to);
    return callback.fraction < 0.0001f;
}

void Level::explodeAt(const gx::Vec2& position, bool grenade) {
    auto sound = SoundPlayer::getInstance();
    if (!grenade) {
        if (sound) sound->playEffect("plutonium_explosion.aifc", 1.0f);
    } else {
        if (sound) sound->playEffect("wpn_grenade_explosion.aifc", 1.0f);
        // Without a player (a restart is pending) there is no one to hit.
        if (auto player = getPlayer()) {
            const gx::Vec2 at = player->getPosition();
            const gx::Vec2 blast(position.x, position.y + 10);
            if (at.distance(position) <= kGrenadeReach && (isPathFreeOfGround(blast, gx::Vec2(at.x, at.y + 10)) ||
                                                           isPathFreeOfGround(blast, gx::Vec2(at.x, at.y + 60))))
                hitPlayerWithBlast(player, position);
        }
    }
    _pendingExplosions.push_back(PendingExplosion{position, grenade});
}

void Level::hitPlayerWithBlast(const std::shared_ptr<Player>& player, const gx::Vec2& position) {
    if (auto effects = FrontGraphicsHolder::getInstance())
        effects->addPlayerHitAnimationToPosition(player->getPosition(), player);
    player->knockOut(GameState::getInstance()->bossRun ? 6 : 2);
    player->_jumpPending = true;
    player->_jumpStarted = false;
    player->playHitReaction();
    player->_postHitFrames = 10;
    b2Body* body = player->_mainBody;
    if (!body || body->GetType() == b2_staticBody) return;
    const b2Vec2 v = body->GetLinearVelocity();
    // Away from the blast: to the right when it went off left of the player
    // or level with him.
    const float vx = position.x <= player->getPositionX() ? v.x + 6 : v.x - 6;
    body->SetAwake(true);
    body->SetLinearVelocity(b2Vec2(vx, 12));
}

void Level::createPossibleExplosionsAfterSolve() {
    auto effects = FrontGraphicsHolder::getInstance();
    // The latest request first.
    while (!_pendingExplosions.empty()) {
        const PendingExplosion explosion = _pendingExplosions.back();
        _pendingExplosions.pop_back();
        const gx::Vec2 origin(explosion.position.x, explosion.position.y + 10);
        if (explosion.flag) {
            for (int i = 0; i < kSpikeCount; ++i) drawSpike(origin, i);
            if (effects) effects->addExplosionGraphicsWithPosition(explosion.position);
        } else if (effects) {
            effects->addPlutoniumExplosionGraphicsWithPosition(explosion.position);
        }
    }
}

void Level::drawSpike(const gx::Vec2& origin, int index) {
    auto effects = FrontGraphicsHolder::getInstance();
    auto spike = QMUtils::createSpriteFromFrame("explosion_spike_1.png");
    if (!spike || !effects) return;
    spike->setAnchorPoint(gx::Vec2(0.88f, 0.5f));
    spike->setPosition(origin);
    effects->addEffectChild(spike);

    const float a = float((2 * drawUnit() - 1) * 0.2 + double(index) / kSpikeCount * 2 * M_PI);
    const float length = float(240.0 - 70.0 * drawUnit());
    spike->setRotation(a * kBodyAngleToRotation);

    const SpikeRay ray = castSpike(origin, a, length);
    if (!ray.drawn) {
        // Ground right in front: no spike at all.
        spike->removeFromParent();
        return;
    }
    const gx::Vec2 end = ray.end;
    const float f = ray.fraction;
    spike->setScaleX(0);
    const float d = float(0.15 + 0.15 * drawUnit());
    auto* fade = gx::Sequence::create(gx::DelayTime::create(0.7f * d), gx::FadeTo::create(0.3f * d, 0), nullptr);
    auto* scale =
        gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.5f * d, f, f)),
                             gx::EaseSineIn::create(gx::ScaleTo::create(0.5f * d, 0.4f * f, 0.2f * f)), nullptr);
    auto* move = gx::EaseSineOut::create(gx::MoveTo::create(d, end));
    spike->runAction(
        gx::Sequence::create(gx::Spawn::create(fade, scale, move, nullptr), gx::RemoveSelf::create(), nullptr));
}

Level::SpikeRay Level::castSpike(const gx::Vec2& origin, float angle, float length) const {
    const gx::Vec2 direction(std::cos(angle), std::sin(angle));
    RayCastCallbackForExplosions callback;
    castForGround(_world, callback, origin, origin + direction * length);
    SpikeRay ray;
    ray.fraction = callback.fraction;
    // No ground in the way: the spike keeps its whole length.
    if (ray.fraction < 0.0001f) ray.fraction = 1;
    ray.end = origin + direction * (length * ray.fraction);
    ray.drawn = ray.fraction >= 0.3f;
    return ray;
}
