/*
 * Lays the holder's dot sprites along the predicted path of a throw and cuts the row at the first
 * obstacle. showThrowTrajectory walks the path one step per dot and asks findThrowObstacle about
 * each step until one is blocked; that casts a Box2D ray with RayCastCallbackForThrowing as its
 * filter. Dot positions are relative to the container, which is put at the start point, and only
 * the ray ends are converted to metres. Nothing is remembered between calls but the sprites'
 * state, so the caller advances the phase.
 */
#include "game/world/actors/PlayerThrowPreview.h"

#include "engine/scene/Sprite.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/Level.h"
#include "game/world/objects/LevelObjects.h"

#include <box2d/box2d.h>

#include <cstdint>

namespace {
constexpr float kPlayerThrowPreviewPointsPerMetre = 32.0f;
}

float RayCastCallbackForThrowing::ReportFixture(b2Fixture* hit, const b2Vec2& at, const b2Vec2& facing, float part) {
    // The user data is read as a gx::Node pointer, so a body must store exactly that type or zero;
    // the dynamic casts cannot detect anything else.
    const uintptr_t data = hit->GetBody()->GetUserData().pointer;
    auto* node = reinterpret_cast<gx::Node*>(data);
    if (node && (dynamic_cast<Level*>(node) || dynamic_cast<BreakableSpawnObject*>(node) ||
                 dynamic_cast<CustomObstacle*>(node))) {
        fixture = hit;
        point = at;
        normal = facing;
        fraction = part;
        // Returning the fraction clips the ray there, so a later report can only be nearer and the
        // last one stored is the nearest. Returning 1 below goes on without clipping.
        return part;
    }
    return 1.0f;
}

namespace PlayerThrowPreview {

gx::Vec2 findThrowObstacle(b2World* world, const gx::Vec2& from, const gx::Vec2& to) {
    if (!world || from == to) return gx::Vec2(0, 0);
    RayCastCallbackForThrowing callback;
    world->RayCast(&callback,
                   b2Vec2(from.x / kPlayerThrowPreviewPointsPerMetre, from.y / kPlayerThrowPreviewPointsPerMetre),
                   b2Vec2(to.x / kPlayerThrowPreviewPointsPerMetre, to.y / kPlayerThrowPreviewPointsPerMetre));
    // The fraction is still 0 when no fixture was accepted. A hit at the very start of the ray
    // counts as none too.
    if (callback.fraction < 0.0001f) return gx::Vec2(0, 0);
    const gx::Vec2 hit(callback.point.x * kPlayerThrowPreviewPointsPerMetre,
                       callback.point.y * kPlayerThrowPreviewPointsPerMetre);
    // Since (0, 0) means no obstacle, a real hit exactly there is reported as the far end instead.
    return hit == gx::Vec2(0, 0) ? to : hit;
}

void showThrowTrajectory(FrontGraphicsHolder& holder, b2World* world, const ThrowTrajectoryParameters& p, float phase,
                         const gx::Vec2& velocity, const gx::Vec2& start) {
    const auto& dots = holder._itemThrowIndicatorDots;
    gx::Node* container = holder._itemThrowIndicator.get();
    if (dots.empty() || !container) return;
    const float scale = p.smallRedDots ? 0.5f : 1.0f;
    const gx::Color3B colour = p.smallRedDots ? gx::Color3B(255, 0, 0) : gx::Color3B(255, 255, 255);
    const float a = p.smallRedDots ? 1.0f : 0.5f;
    auto look = [&](gx::Sprite& dot) {
        dot.setScale(scale);
        dot.setColor(colour);
    };
    auto opacity = [](float value) { return static_cast<uint8_t>(static_cast<int>(value)); };

    container->setVisible(true);
    container->setPosition(start);
    gx::Vec2 step(velocity.x * p.stepScale, velocity.y * p.stepScale);
    gx::Sprite& first = *dots[0];
    look(first);
    first.setVisible(true);
    first.setPosition(gx::Vec2(step.x * phase, step.y * phase + p.verticalOffset));
    first.setOpacity(opacity(a * phase * 255));
    bool blocked = findThrowObstacle(world, start, start + step) != gx::Vec2(0, 0);
    if (blocked) first.setOpacity(0);

    gx::Vec2 base(0, 0);
    const size_t n = dots.size();
    for (size_t j = 1; j < n; ++j) {
        gx::Sprite& dot = *dots[j];
        dot.setOpacity(opacity(a * 255));
        look(dot);
        dot.setVisible(!blocked);
        base = base + step;
        // At phase 1 a dot stands where the next one stands at phase 0, so the row seems to flow
        // on when the phase wraps. With step (10, 5), factors 0.9 and gravity 1, the next step is
        // (9, 3.5).
        dot.setPosition(base + gx::Vec2(step.x * p.horizontalFactor * phase,
                                        step.y * p.verticalFactor * phase - p.gravity * phase + p.verticalOffset));
        const gx::Vec2 next(step.x * p.horizontalFactor, step.y * p.verticalFactor - p.gravity);
        if (!blocked) {
            const gx::Vec2 from = container->getPosition() + base;
            if (findThrowObstacle(world, from, from + next) != gx::Vec2(0, 0)) {
                dot.setVisible(false);
                blocked = true;
                // The last dot before the obstacle fades out as the phase grows. Dot 0 is left out
                // because it has its own fade-in.
                if (j >= 2) dots[j - 1]->setOpacity(opacity(a * (1 - phase) * 255));
            }
        }
        if (j == n - 1) dot.setOpacity(opacity(a * (1 - phase) * 255));
        step = next;
    }
}

void hideThrowTrajectory(FrontGraphicsHolder& holder) {
    if (gx::Node* container = holder._itemThrowIndicator.get()) container->setVisible(false);
}

} // namespace PlayerThrowPreview
