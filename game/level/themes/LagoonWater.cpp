// The lagoon's water: the water areas between the shore blocks, and what a
// body crossing the water line makes: a splash sound, two expanding water
// circles, a push of every surface and a burst of drops.

#include "game/level/themes/Catch_lagoon.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/ui/widgets/DataNode.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/objects/WaterArea.h"
#include "game/level/themes/ThemeParts.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

// The shore block's size, as the ground lays it.
constexpr float kShoreWidth = 200;
constexpr float kShoreHeight = 100;

} // namespace

Catch_lagoon::Splash Catch_lagoon::splashFor(int kind, float vy) {
    const float h = vy > 0 ? 2.25f : 1.5f;
    const char* deep = vy < -15 ? "water_splash_04.aifc" : "water_splash_02.aifc";
    switch (kind) {
    case 0:
        return {h, 1, 25, vy < -15 ? "water_splash_03.aifc" : "water_splash_02.aifc"};
    case 1:
        return {h * 0.5f, 1, 25, deep};
    case 2:
    case 5:
        return {h * 0.2f, 0.75f, 12, "water_splash_01.aifc"};
    case 3:
        return {h, 1, 25, deep};
    case 4:
        return {h * 0.4f, 1, 15, deep};
    default:
        return {h, 1, 25, nullptr};
    }
}

void Catch_lagoon::addWaterArea(float x, float width) {
    addWaterArea(x, width, x, x + width);
}

void Catch_lagoon::addWaterArea(float x, float width, float crestLeft, float crestRight, float slopeLeft,
                                float slopeRight) {
    // Shores paired the wrong way round would make a span of no width: no
    // surface can stand there.
    if (!(width > 0)) {
        gx::logAt(gx::LogLevel::Warning, "lagoon: no water area from x %g, its width %g is not positive", double(x),
                  double(width));
        return;
    }
    auto area = WaterArea::create();
    if (!area) return;
    if (auto holder = FrontGraphicsHolder::getInstance()) holder->addLevelForegroundChild(area, 2);
    _waterAreas.push_back(area);
    _waterSpans.emplace_back(x, width);
    // one light line per span, whoever cleared the spans before
    _crestSpans.resize(_waterSpans.size() - 1);
    _crestSpans.emplace_back(crestLeft, crestRight);
    _shoreSlopes.resize(_waterSpans.size() - 1);
    _shoreSlopes.emplace_back(slopeLeft, slopeRight);
}

void Catch_lagoon::addWaterAreas() {
    const float left = _levelMin.x;
    const float right = _levelMax.x;
    const size_t count = _landingBlocks.size();
    // Each area's light line runs from where its shores' slopes go under
    // the water; an end at the level's border keeps the area's own end.
    if (count == 0) {
        addWaterArea(left, right - left, left, right);
        return;
    }
    auto xOf = [this](size_t i) { return _landingBlocks[i] ? _landingBlocks[i]->point.x : 0.0f; };
    // An area ends at its shore's middle, and the shore's grass may meet the
    // water a little short of it, on the land's side: the light line starts
    // then a point inside the area, whole and coming down to the water line
    // there, not at the area's own end, where it would fade in over the
    // open water as it does at a level's border.
    auto waterOf = [&](size_t i) {
        if (!_landingBlocks[i]) return 0.0f;
        const bool waterOnRight = _landingBlocks[i]->integer == 1;
        const float water = _landingBlocks[i]->points[0].x;
        return waterOnRight ? std::max(water, xOf(i) + 1) : std::min(water, xOf(i) - 1);
    };
    // How steeply the shore's grass rises where it meets the water line:
    // the landing's soft S, a share t * t * (3 - 2 t) of its height at the
    // share t of its width, has there the slope 6 t (1 - t) height / width.
    auto slopeOf = [&](size_t i) {
        if (!_landingBlocks[i]) return 0.0f;
        const float rise =
            std::clamp((_waterLevelY - (_landingBlocks[i]->point.y + _groundSpriteLift)) / kShoreHeight, 0.0f, 1.0f);
        const float t = 0.5f - std::sin(std::asin(1 - 2 * rise) / 3);
        return 6 * t * (1 - t) * kShoreHeight / kShoreWidth;
    };
    auto slopeAfter = [&](size_t i) { return i + 1 < count ? slopeOf(i + 1) : 0.0f; };
    auto endAfter = [&](size_t i) { return i + 1 < count ? xOf(i + 1) : right + 50; };
    auto crestEndAfter = [&](size_t i) { return i + 1 < count ? waterOf(i + 1) : right + 50; };
    size_t i = 0;
    while (i < count) {
        const bool mirrored = _landingBlocks[i] && _landingBlocks[i]->integer == 1;
        if (i > 0 || mirrored) {
            addWaterArea(xOf(i), endAfter(i) - xOf(i), waterOf(i), crestEndAfter(i), slopeOf(i), slopeAfter(i));
            i += 2;
        } else {
            addWaterArea(left - 50, xOf(0) - (left - 50), left - 50, waterOf(0), 0, slopeOf(0));
            i += 1;
        }
    }
}

void Catch_lagoon::bodyHitWater(int kind, const gx::Vec2& position, const b2Vec2& velocity) {
    CatchLevel::bodyHitWater(kind, position, velocity);
    gx::Vec2 at = position;
    bodyHitWater(kind, at, gx::Vec2(velocity.x, velocity.y), false);
}

void Catch_lagoon::bodyHitWater(int kind, gx::Vec2& position, const gx::Vec2& velocity, bool quiet) {
    if (std::fabs(velocity.y) < 1.5f && std::fabs(velocity.x) < 4) return;
    const Splash splash = splashFor(kind, velocity.y);
    // A trap is heard even when the caller asks for quiet.
    const char* sound = quiet && kind != 3 ? nullptr : splash.sound;

    int nearest = -1;
    float best = 100000;
    for (size_t i = 0; i < _waterSpans.size(); ++i) {
        const float l = _waterSpans[i].x;
        const float r = l + _waterSpans[i].y;
        const float d = std::min(std::fabs(position.x - l), std::fabs(position.x - r));
        if (d < best) {
            best = d;
            nearest = static_cast<int>(i);
        }
    }
    if (nearest < 0) return;
    const float left = _waterSpans[static_cast<size_t>(nearest)].x;
    const float width = _waterSpans[static_cast<size_t>(nearest)].y;
    if (position.x < left - 50 || position.x > left + width + 50) return;
    const float low = left + 50 * splash.circle;
    const float high = left + width - 50 * splash.circle;
    if (position.x < low)
        position.x = low;
    else if (position.x > high)
        position.x = high;

    if (sound) SoundPlayer::getInstance()->playEffectAtPosition(sound, position, 0.7f);

    const gx::Vec2 surface(position.x, _waterLevelY);
    auto holder = FrontGraphicsHolder::getInstance();
    for (const bool top : {false, true}) {
        auto circle = theme::frameSprite(top ? "water_circle_top.png" : "water_circle_bottom.png", surface,
                                         gx::Vec2(0.5f, top ? 0.0f : 1.0f), 0.5f * splash.circle);
        if (!circle) continue;
        circle->setOpacity(200);
        circle->setColor(gx::Color3B(150, 180, 230));
        if (top)
            theme::addTo(_groundNode, circle, 1);
        else if (holder)
            holder->addLevelForegroundChild(circle, 2);
        waterCircleAnimation(circle, velocity, splash.circle, low, high);
    }

    const float s = std::clamp(splash.strength * velocity.y, -splash.cap, splash.cap);
    for (const auto& water : _waterAreas) {
        if (!water) continue;
        water->splash(position.x - 20, s * 0.33f);
        water->splash(position.x, s * 0.4f);
        water->splash(position.x + 20, s * 0.33f);
    }
    if (!quiet && holder) holder->addWaterDrops(surface, std::min(std::fabs(s / 5), 1.0f));
}

void Catch_lagoon::waterCircleAnimation(const std::shared_ptr<gx::Sprite>& sprite, const gx::Vec2& velocity,
                                        float scale, float low, float high) {
    if (!sprite) return;
    float x = sprite->getPositionX() + 1.6f * velocity.x;
    if (x < low)
        x = low;
    else if (x > high)
        x = high;
    gx::Sprite* raw = sprite.get();
    sprite->runAction(
        gx::Sequence::create(gx::Spawn::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.4f, 1.3f * scale)),
                                               gx::EaseSineOut::create(gx::FadeTo::create(0.4f, 0)),
                                               gx::MoveTo::create(0.4f, gx::Vec2(x, sprite->getPositionY())), nullptr),
                             gx::CallFunc::create([raw]() { raw->removeFromParent(); }), nullptr));
}
