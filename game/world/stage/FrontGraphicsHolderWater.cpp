// Water and weather on the front effects layer: air bubbles from swimmers,
// guns and the bottom fish that rise and pop at the surface, the burst of a
// big bubble, bubbles over zombie spawn pits, splash drops and snowflakes.

#include "engine/actions/ActionAnimate.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Animation.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/stage/Box2dParticle.h"
#include "game/world/stage/FrontGraphicsHolder.h"

#include <cmath>

namespace {

// Spawns bubbles, drops and snowflakes as particles, and shows bubble pops as short sprite
// animations on the level's foreground layer. The air bubbles go through addBubble, which gives
// them the same gravity, lifetime and bounce, so they differ in type, start and velocity. The pop
// sprites remove themselves through a callback that ends their sequence. The height of the water
// surface decides whether a spawn pit bubbles or throws mud, and whether a small pop is shown.
constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180;

gx::Vec2 along(float theta, float speed) {
    return gx::Vec2(std::cos(theta), std::sin(theta)) * speed;
}

// Air bubbles rise gently and bounce off what they meet.
const gx::Vec2 kBubbleGravity(0, 0.1f);
constexpr float kBubbleLifetime = 5;
constexpr float kBubbleBounce = 0.8f;

} // namespace

std::shared_ptr<Box2dParticle> FrontGraphicsHolder::addBubble(int type, const gx::Vec2& position,
                                                              const gx::Vec2& velocity) {
    return addParticle(type, position, velocity, kBubbleGravity, kBubbleLifetime, 1, kBubbleBounce);
}

// The bubble starts almost at rest, and the upward gravity in addBubble does the lifting.
void FrontGraphicsHolder::addAirBubbleParticle(const gx::Vec2& position) {
    record("airBubble", position, 0);
    const float x = position.x + (2 * randomUnit() - 1) * 10;
    const float vx = (2 * randomUnit() - 1) * 0.2f;
    const float vy = 0.1f * randomUnit();
    addBubble(28, gx::Vec2(x, position.y), gx::Vec2(vx, vy));
}

// Blows the bubbles out opposite to a heading in degrees, with the same shares of the emitter's
// velocity as addJetpackRing. A count of zero or less leaves only the record.
void FrontGraphicsHolder::addAirBubbleBurst(const gx::Vec2& position, int count, const gx::Vec2& emitterVelocity,
                                            float angle) {
    record("airBubbleBurst", position, angle, count);
    for (int i = 0; i < count; ++i) {
        const float theta = (2 * randomUnit() - 1) * 0.2f - (angle - 180) * kDegToRad;
        const float speed = 1 + 2.5f * randomUnit();
        addBubble(28, position, along(theta, speed) + gx::Vec2(0.8f * emitterVelocity.x, 0.3f * emitterVelocity.y));
    }
}

// Ten bubbles of type 29 start over a wide strip, then six of type 28 start nearer the middle and
// may leave more than twice as fast, at up to 3.5 against 1.5.
void FrontGraphicsHolder::addBubbleCluster(const gx::Vec2& position) {
    record("bubbleCluster", position, 0);
    for (int i = 0; i < 10; ++i) {
        const float x = position.x + (2 * randomUnit() - 1) * 30;
        const float vx = (2 * randomUnit() - 1) * 0.7f;
        const float vy = 1.5f * randomUnit();
        addBubble(29, gx::Vec2(x, position.y), gx::Vec2(vx, vy));
    }
    for (int i = 0; i < 6; ++i) {
        const float x = position.x + (2 * randomUnit() - 1) * 20;
        const float vx = (2 * randomUnit() - 1) * 0.5f;
        const float vy = 3.5f * randomUnit();
        addBubble(28, gx::Vec2(x, position.y), gx::Vec2(vx, vy));
    }
}

// The angle is in radians here, unlike in addAirBubbleBurst, and the bubbles fan out up to one
// radian to either side of it.
void FrontGraphicsHolder::addGunBubbles(const gx::Vec2& position, float angle) {
    record("gunBubbles", position, angle);
    for (int i = 0; i < 6; ++i) {
        const float theta = angle + (2 * randomUnit() - 1);
        const float speed = 4 + 2 * randomUnit();
        addBubble(28, position, along(theta, speed));
    }
}

// A pit under water lets out a few air bubbles; any other pit throws mud. burstKind sizes the mud
// alone and has no effect under water.
void FrontGraphicsHolder::addSpawnPointBubbles(const gx::Vec2& position, int burstKind) {
    record("spawnHoleBubbles", position, 0, burstKind);
    if (_hasWater && position.y < _waterSurfaceY) {
        // About half the calls under water show nothing, though they are recorded.
        if (randomUnit() < 0.5f) return;
        const int n = static_cast<int>(randomIntBetween(1, 3));
        for (int i = 0; i < n; ++i) {
            const float x = position.x + 2 * (2 * randomUnit() - 1);
            const float vx = (2 * randomUnit() - 1) * 0.7f;
            const float vy = 1.5f * randomUnit();
            addBubble(28, gx::Vec2(x, position.y), gx::Vec2(vx, vy));
        }
        return;
    }
    // In the dry the pit's mud wells up: swamp bubbles thrown upwards that
    // fall back, then smaller ones that drift up.
    const bool small = burstKind == 1;
    // Rounds to 2 to 4 bubbles for the small burst and 4 to 9 otherwise: a draw of 0.5 gives 3 or,
    // from 6.5, 7.
    const int first = static_cast<int>(std::round(small ? 2 + 2 * randomUnit() : 4 + 5 * randomUnit()));
    for (int i = 0; i < first; ++i) {
        const float speed = small ? 1 + 5 * randomUnit() : 4 + 5 * randomUnit();
        const float theta = kPi / 2 + (2 * randomUnit() - 1) * 0.4f;
        // The small burst gets the stronger pull, so its bubbles drop back sooner.
        addParticle(8, position, along(theta, speed), gx::Vec2(0, small ? -0.35f : -0.25f), 5, 0.9f, 0);
    }
    // Rounds to 2 or 3 for the small burst and 4 to 6 otherwise.
    const int second = static_cast<int>(std::round(small ? 2 + randomUnit() : 4 + 2 * randomUnit()));
    for (int i = 0; i < second; ++i) {
        const float speed = 1 + 1.3f * randomUnit();
        const float theta = kPi / 2 + (2 * randomUnit() - 1);
        addParticle(9, position, along(theta, speed), gx::Vec2(0, -0.1f), 5, 0.9f, 0);
    }
}

// Shows the bubble swelling and vanishing under a pop picture, then lets out a cloud of type 29
// bubbles. The cloud does not need the foreground layer, so it appears even when the two pictures
// cannot.
void FrontGraphicsHolder::addPoppingBigBubbleAnimationToPosition(const gx::Vec2& position) {
    record("bigBubblePop", position, 0);
    if (_levelForegroundLayer) {
        if (auto bubble = QMUtils::createSpriteFromFrame("air_bubble_big.png")) {
            bubble->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
            bubble->setPosition(position);
            _levelForegroundLayer->addChild(bubble.get(), 1);
            // A raw pointer is enough because the layer holds the sprite, and a shared one would
            // tie the sprite and its own action together.
            gx::Sprite* raw = bubble.get();
            // Waiting 0.025 and fading 0.025 seconds add up to the 0.05 of the growth, so the
            // bubble has just faded out when it is removed. Change these times together.
            bubble->runAction(gx::Spawn::create(
                gx::Sequence::create(gx::DelayTime::create(0.025f), gx::FadeTo::create(0.025f, 0), nullptr),
                gx::EaseSineOut::create(gx::Sequence::create(
                    gx::ScaleTo::create(0.05f, 1.1f),
                    gx::CallFunc::create([raw] { raw->removeFromParentAndCleanup(true); }), nullptr)),
                nullptr));
        }
        if (auto pop = QMUtils::createSpriteFromFrame("air_bubble_big_pop.png")) {
            pop->setPosition(position);
            pop->setOpacity(150);
            pop->setScale(0.5f);
            _levelForegroundLayer->addChild(pop.get(), 1);
            gx::Sprite* raw = pop.get();
            // The same match holds here: 0.05 + 0.03 of fading equals the 0.08 of growth.
            pop->runAction(gx::Spawn::create(
                gx::Sequence::create(gx::FadeTo::create(0.05f, 255), gx::FadeTo::create(0.03f, 0), nullptr),
                gx::EaseSineOut::create(gx::Sequence::create(
                    gx::ScaleTo::create(0.08f, 2.2f),
                    gx::CallFunc::create([raw] { raw->removeFromParentAndCleanup(true); }), nullptr)),
                nullptr));
        }
    }
    const int n = static_cast<int>(randomIntBetween(10, 14));
    for (int i = 0; i < n; ++i) {
        const float x = position.x + (2 * randomUnit() - 1) * 40;
        const float y = position.y + (2 * randomUnit() - 1) * 40;
        const float vx = (2 * randomUnit() - 1) * 2.5f;
        // Some bubbles start downwards, and the upward gravity then turns them.
        const float vy = (2 * randomUnit() - 1) * 1.5f;
        addBubble(29, gx::Vec2(x, y), gx::Vec2(vx, vy));
    }
}

// Returns true only when a pop was put on screen. With the surface at 300, a bubble ending at 285
// pops, while one at 279 returns false and is not even recorded.
bool FrontGraphicsHolder::addPoppingBubbleAnimationToPosition(const gx::Vec2& position, float scale) {
    // A bubble that ends deep under water vanishes silently.
    if (position.y < _waterSurfaceY - 20) return false;
    record("bubblePop", position, 0);
    // Shifts the pop by up to 7 units up or down.
    const float y = position.y + 14 * randomUnit() - 7;
    // Without the level's foreground layer there is nowhere to show it.
    if (!_levelForegroundLayer) return false;
    // The picture only gives the sprite a start; the animation then swaps in the pop frames.
    auto pop = QMUtils::createSpriteFromFrame("empty.png");
    if (!pop) return false;
    pop->setPosition(gx::Vec2(position.x, y));
    pop->setScale(scale);
    _levelForegroundLayer->addChild(pop.get(), 3);
    std::vector<gx::SpriteFrame*> frames;
    // A frame absent from the cache is left out, which shortens the animation. All five at 0.016
    // seconds last 0.08.
    for (int i = 1; i <= 5; ++i)
        if (auto* frame =
                gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(formatString("air_bubble_pop_%d.png", i)))
            frames.push_back(frame);
    gx::Sprite* raw = pop.get();
    pop->runAction(gx::Sequence::create(gx::Animate::create(gx::Animation::createWithSpriteFrames(frames, 0.016f)),
                                        gx::CallFunc::create([raw] { raw->removeFromParentAndCleanup(true); }),
                                        nullptr));
    return true;
}

// The amount sets the number of drops, rounded up: 0.1 gives one, 1 gives six, and zero or less
// gives none.
void FrontGraphicsHolder::addWaterDrops(const gx::Vec2& position, float amount) {
    record("waterDrops", position, amount);
    const int n = static_cast<int>(std::ceil(amount * 6));
    for (int i = 0; i < n; ++i) {
        const float x = position.x + (2 * randomUnit() - 1) * 20;
        const float vx = (2 * randomUnit() - 1) * 1.5f;
        const float vy = 0.5f + 3.5f * randomUnit();
        addParticle(30, gx::Vec2(x, position.y + 2), gx::Vec2(vx, vy), gx::Vec2(0, -0.2f), 5, 1, 0.8f);
    }
}

// The flake starts downwards, within 0.4 radians of vertical, always at speed 1. Its lifetime of
// 15 is three times that of the bubbles and drops. The particle is returned so the caller can work
// with it.
std::shared_ptr<Box2dParticle> FrontGraphicsHolder::addSnowflake(const gx::Vec2& position) {
    record("snowflake", position, 0);
    const float theta = (2 * randomUnit() - 1) * 0.4f - kPi / 2;
    return addParticle(26, position, along(theta, 1), gx::Vec2(0, -0.35f), 15, 0.9f, 0);
}
