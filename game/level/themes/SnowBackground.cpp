// The snow's background: a night sky held on screen with its moon, drifting
// clouds, snowy mountains, swaying snow palms, swaying front decorations in
// front of the actors, the ground's base strip with its snow balls, the
// first snowfall, and their parallax.

#include "game/level/themes/Catch_snow.h"

#include "engine/scene/Sprite.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameUtils.h"
#include "game/world/stage/Box2dParticle.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/level/themes/LevelBgItem.h"
#include "game/level/themes/ThemeParts.h"

#include <cmath>
#include <vector>

namespace {

constexpr const char* kBgEmpty = "snow_bg_empty.png";
constexpr const char* kGameEmpty = "snow_game_empty.png";
// The mountains' picture repeats every 1020 points at scale 4/3.
constexpr float kMountainSpacing = 1359.3334f;
constexpr float kCloudDrift = 0.2f;
// The part of the mountains' picture (points from its bottom left, at scale
// 1) that is fully opaque: drawn without blending, the rims around it
// blended. The picture is clear above its peaks, where the sky and the
// clouds behind show, so the part ends under the lowest valley between
// them, a little over half the picture's height from its foot.
const gx::Rect kMountainsOpaque(2, 22, 1016, 110);

} // namespace

void Catch_snow::createLevelBackground() {
    CatchLevel::createLevelBackground();
    using theme::addTo;
    using theme::frameSprite;
    using theme::stretchedSprite;
    const float L = _levelMin.x;
    const float B = _levelMin.y;
    const float R = _levelMax.x;
    const float T = _levelMax.y;
    const float W = R - L;

    createLayers(220);
    _snowflakes.clear();
    _backgroundItems.clear();

    _skyRoot = theme::holderSprite(kBgEmpty);
    theme::nameLayer(_skyRoot, "sky");
    addTo(_backLayer, _skyRoot);

    // Clouds: an even count, so that the two pictures alternate seamlessly
    // when the row wraps by two spacings.
    _cloudsRoot = theme::holderSprite(kBgEmpty);
    theme::nameLayer(_cloudsRoot, "clouds");
    addTo(_backLayer, _cloudsRoot);
    const float spacing = theme::nearest(700 + 100 * randomUnit());
    int clouds = static_cast<int>(std::ceil(W / spacing)) + 1;
    if (clouds % 2 != 0) ++clouds;
    _cloudWrap = 2 * spacing;
    for (int i = 0; i < clouds; ++i)
        addTo(_cloudsRoot, frameSprite(i % 2 == 0 ? "snow_cloud_1.png" : "snow_cloud_2.png",
                                       gx::Vec2(L + spacing * i, 0), gx::Vec2(0, 0), 4.0f / 3.0f));
    _cloudOffset = 0;

    _mountainsRoot = theme::holderSprite(kBgEmpty);
    theme::nameLayer(_mountainsRoot, "mountains");
    addTo(_backLayer, _mountainsRoot);

    // The sky, one screen wide: the sky root is held on screen.
    _screenSize = getScreenSizeInUIUnits();
    const float SW = _screenSize.width;
    auto skyGradient = stretchedSprite("snow_sky_gradient.png", gx::Vec2(0, 200), gx::Vec2(0, 0), (SW + 2) / 10);
    // The gradients and the flat colours are fully opaque: drawn without
    // blending the renderer does not read what lies behind them.
    theme::drawOpaque(skyGradient);
    theme::nameLayer(skyGradient, "sky gradient");
    addTo(_skyRoot, skyGradient);
    auto bottom = stretchedSprite("snow_sky_color_bottom.png", gx::Vec2(0, 200), gx::Vec2(0, 1), (SW + 2) / 10, 100);
    theme::drawOpaque(bottom);
    theme::nameLayer(bottom, "sky colour");
    addTo(_skyRoot, bottom);
    auto top = stretchedSprite("snow_sky_color_top.png", gx::Vec2(0, 550), gx::Vec2(0, 0), (SW + 2) / 10, 50);
    theme::drawOpaque(top);
    theme::nameLayer(top, "sky colour");
    addTo(_skyRoot, top);
    _moon = frameSprite("snow_moon.png", gx::Vec2(theme::nearest(randomUnit() * (SW - 200)) + 100, 380),
                        gx::Vec2(0.5f, 0.5f));
    addTo(_skyRoot, _moon);

    // Mountains.
    auto mountainGradient =
        stretchedSprite("snow_mountain_gradient.png", gx::Vec2(L - 1, 4), gx::Vec2(0, 1), (W + 2) / 10);
    theme::drawOpaque(mountainGradient);
    theme::nameLayer(mountainGradient, "mountain gradient");
    addTo(_mountainsRoot, mountainGradient);
    auto mountainColour =
        stretchedSprite("snow_mountain_color.png", gx::Vec2(L - 1, -232), gx::Vec2(0, 1), (W + 2) / 10, 50);
    // Blended although flat: stretched 50 times from a small picture, its
    // top rows mix with what lies beside it in the sheet, which only
    // blending hides.
    theme::nameLayer(mountainColour, "mountain colour");
    addTo(_mountainsRoot, mountainColour);
    const int mountains = static_cast<int>(std::ceil(W / kMountainSpacing)) + 1;
    std::vector<gx::Vec2> at;
    for (int i = 0; i < mountains; ++i) at.emplace_back(L + kMountainSpacing * i, 0);
    for (const auto& pattern : theme::opaqueCoreRow(_mountainsRoot.get(), "snow_mountains_pattern.png", kBgEmpty, at,
                                                    gx::Vec2(0, 0), 4.0f / 3.0f, kMountainsOpaque))
        theme::nameLayer(pattern, "mountain pattern");

    // Front decorations, in front of the actors. They stand at the level's
    // foot; where the floor lies deep that foot is inside the ground's rock,
    // which would show bushes growing in it, so such a level has none.
    _frontRoot = theme::holderSprite(kGameEmpty);
    theme::nameLayer(_frontRoot, "front items");
    if (auto holder = FrontGraphicsHolder::getInstance()) holder->addLevelForegroundChild(_frontRoot, 2);
    float x = L + (2 * randomUnit() - 1) * 800;
    int previous = -1;
    while (!floorLiesDeep() && x < R + 200) {
        const int kind = theme::drawKindUnlike(3, previous);
        previous = kind;
        auto item = LevelBgItem::create(LevelBgItem::kSnowFrontItem, kind);
        if (!item) break;
        addTo(_frontRoot, item);
        const float h = B + item->getSpriteHeight();
        const float y = h < 0 ? 0.0f : -h - 150 * randomUnit();
        item->setPosition(gx::Vec2(x + 400 + 700 * randomUnit(), y));
        x = item->getPositionX();
        _backgroundItems.push_back(item);
    }

    // Palms.
    _palmRoot = theme::holderSprite(kBgEmpty);
    theme::nameLayer(_palmRoot, "palms");
    addTo(_backLayer, _palmRoot);
    x = L + (2 * randomUnit() - 1) * 100;
    previous = -1;
    while (x < R + 200) {
        const int kind = theme::drawKindUnlike(3, previous);
        previous = kind;
        auto palm = LevelBgItem::create(LevelBgItem::kSnowPalm, kind);
        if (!palm) break;
        addTo(_palmRoot, palm);
        const float r1 = randomUnit();
        const float r2 = randomUnit();
        palm->setPosition(gx::Vec2(x + 250 + 600 * r1, -200 * r2));
        x = palm->getPositionX();
        _backgroundItems.push_back(palm);
    }

    // The ground's base strip and its balls, unless the floor lies deep.
    // The base strip lies under the ground's frozen rock, in its deep colour.
    addGroundBaseStrip("snow_ground_deep_color.png", 50);

    // The first snowfall.
    if (auto holder = FrontGraphicsHolder::getInstance())
        for (int i = 0; i < 21; ++i) {
            const float r1 = randomUnit();
            const float r2 = randomUnit();
            if (auto flake = holder->addSnowflake(gx::Vec2(L + W * r1, T - 600 * r2))) _snowflakes.push_back(flake);
        }
}

std::shared_ptr<gx::Sprite> Catch_snow::createGroundDetailBall() {
    const int n = 1 + static_cast<int>(5 * randomUnit());
    auto ball = theme::frameSprite(theme::frameName("snow_ground_detail_ball_%d.png", n));
    if (!ball) return nullptr;
    theme::addTo(_groundLayer, ball, 10);
    ball->setScale(0.7f + 0.3f * randomUnit());
    return ball;
}

void Catch_snow::updateBackgroundParallax(const gx::Vec2& f, const gx::Vec2& p) {
    CatchLevel::updateBackgroundParallax(f, p);
    if (_skyRoot) {
        gx::Node* parent = getParent();
        const float scale = parent && parent->getScaleX() != 0 ? parent->getScaleX() : 1.0f;
        _skyRoot->setPosition(gx::Vec2(parent ? -parent->getPositionX() / scale : 0.0f, 70 * f.y));
    }
    if (_cloudsRoot) _cloudsRoot->setPosition(gx::Vec2(_cloudOffset + 400 * f.x, 60 * f.y + 250));
    if (_mountainsRoot) _mountainsRoot->setPosition(gx::Vec2(300 * f.x, 50 * f.y + 150));
    placePalmsAndFront(f, _levelMin.y);
    if (!DebugVariables::getInstance()->staticScenery) _cloudOffset += _cloudDriftRight ? kCloudDrift : -kCloudDrift;
    if (_cloudDriftRight && _cloudOffset > 0) _cloudOffset -= _cloudWrap;
    if (!_cloudDriftRight && _cloudOffset < -_cloudWrap) _cloudOffset += _cloudWrap;
}
