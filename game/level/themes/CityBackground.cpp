// The city's background: a night sky with twinkling stars held on screen, a
// skyline and back mist, a middle layer of background buildings with a
// drifting mist, strings of lanterns between lamp posts, and a front layer
// of mist and dimmed objects in front of the actors; and their parallax.

#include "game/level/themes/Catch_city.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Device.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/level/themes/LevelBgItem.h"
#include "game/level/themes/ThemeParts.h"

#include <cmath>

namespace {

constexpr const char* kCityBackgroundEmpty = "city_bg_empty.png";
constexpr float kMiddleMistTile = 2230.0f;
constexpr float kLanternSpacing = 732.55f;
constexpr float kLanternDrop = 140.0f;

// Draws 1 to 5, again while equal to the last draw.
int drawObjectKind(int last) {
    int k = 0;
    for (int tries = 0; tries < 1000; ++tries) {
        k = static_cast<int>(randomIntBetween(1, 5));
        if (k != last) break;
    }
    return k;
}

} // namespace

void Catch_city::createLevelBackground() {
    CatchLevel::createLevelBackground();
    using theme::addTo;
    using theme::frameSprite;
    const float L = _levelMin.x;
    const float R = _levelMax.x;
    const float B = _levelMin.y;
    const float W = R - L;

    _backgroundNode = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    addTo(this, _backgroundNode);
    _groundNode = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    addTo(this, _groundNode);
    _dropsStayNearStart = true;
    _leftEdgeAreaWidth = 220;
    _rightEdgeAreaWidth = 220;

    _skyRoot = theme::holderSprite(kCityBackgroundEmpty);
    addTo(_backgroundNode, _skyRoot);
    _screenSize = getScreenSizeInUIUnits();
    const gx::Size& S = _screenSize;
    auto sky = frameSprite("city_bg_color.png", gx::Vec2(0, -2000), gx::Vec2(0, 0));
    if (sky) {
        sky->setScaleX((S.width + 2) / 20);
        sky->setScaleY(200);
        theme::drawOpaque(sky);
    }
    addTo(_skyRoot, sky);
    for (int i = 0; i < 40; ++i) {
        const int k = static_cast<int>(randomIntBetween(1, 2));
        auto star = frameSprite(theme::frameName("city_star_%d.png", k));
        const float x = theme::nearest(randomUnit() * S.width);
        const float y = theme::nearest(800 * randomUnit() + 200);
        const float scale = 0.5f + 0.5f * randomUnit();
        const bool flip = randomUnit() < 0.5f;
        const float d = 0.4f + 0.4f * randomUnit();
        if (!star) continue;
        star->setPosition(gx::Vec2(x, y));
        star->setScale(scale);
        if (flip) star->setScaleX(-star->getScaleX());
        const float sx = star->getScaleX();
        const float sy = star->getScaleY();
        auto* pulse =
            gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(d, 1.15f * sx, 1.15f * sy)),
                                 gx::EaseSineInOut::create(gx::ScaleTo::create(d, 0.9f * sx, 0.9f * sy)), nullptr);
        auto* glow = gx::Sequence::create(gx::EaseSineInOut::create(gx::FadeTo::create(d, 255)),
                                          gx::EaseSineInOut::create(gx::FadeTo::create(d, 178)), nullptr);
        star->runAction(gx::RepeatForever::create(gx::Spawn::create(pulse, glow, nullptr)));
        addTo(_skyRoot, star);
    }

    _horizonLayer = theme::holderSprite(kCityBackgroundEmpty);
    addTo(_backgroundNode, _horizonLayer);
    // The skyline's layer slides up to 500 points right as the camera goes
    // right, and a level narrower than the screen shows sky left of its
    // bound: two tiles more at the left keep the row's straight left end
    // out of sight (off screen they cost nothing to draw).
    const int n = static_cast<int>(std::ceil(W / 700));
    for (int i = -2; i <= n; ++i)
        addTo(_horizonLayer, frameSprite("city_horizon_pattern.png", gx::Vec2(L + 700.0f * i, 0), gx::Vec2(0, 0)));
    auto backMist = frameSprite("city_mist_back.png", gx::Vec2(L - 1400, -520), gx::Vec2(0, 0));
    if (backMist) backMist->setScaleX((W + 2800) / 50);
    addTo(_horizonLayer, backMist);

    _frontLayer = theme::holderSprite("city_game_empty.png");
    if (auto holder = FrontGraphicsHolder::getInstance()) holder->addLevelForegroundChild(_frontLayer, 2);
    const int m = static_cast<int>(std::ceil(W / 608));
    for (int i = -2; i <= m + 1; ++i)
        addTo(_frontLayer, frameSprite("city_mist_front.png", gx::Vec2(L + 608.0f * i, -260), gx::Vec2(0, 0), 2));
    float x = L + 800 * (2 * randomUnit() - 1);
    int last = -1;
    while (x < R + 200) {
        const int k = drawObjectKind(last);
        last = k;
        auto item = LevelBgItem::create(LevelBgItem::kCityObjectDimmed, k);
        const float y = B > 0 ? 0.0f : B - 150 * randomUnit();
        const float ix = x + 1000 + 100 * randomUnit();
        if (item) {
            item->setPosition(gx::Vec2(ix, y));
            addTo(_frontLayer, item);
        }
        x = ix;
    }

    _middleLayer = theme::holderSprite(kCityBackgroundEmpty);
    addTo(_backgroundNode, _middleLayer);
    x = L + 100 * (2 * randomUnit() - 1);
    last = -1;
    while (x < R + 200) {
        const int k = drawObjectKind(last);
        last = k;
        auto item = LevelBgItem::create(LevelBgItem::kCityObject, k);
        const float h = item ? item->getScaledHeight() / 2 : 50.0f;
        const float ix = x + h + 50 + 200 * randomUnit();
        if (item) {
            item->setPosition(gx::Vec2(ix, -140));
            addTo(_middleLayer, item);
        }
        x = ix + h;
    }

    _middleMistLayer = theme::holderSprite(kCityBackgroundEmpty);
    _middleMistLayer->setPosition(gx::Vec2(L, -550));
    addTo(_middleLayer, _middleMistLayer, 1);
    _middleMistTileWidth = kMiddleMistTile;
    _middleMistHome = gx::Vec2(L, -550);
    _middleMistDrift = 0;
    const int c = static_cast<int>(std::ceil(W / kMiddleMistTile));
    for (int i = 0; i <= c + 1; ++i)
        addTo(_middleMistLayer,
              frameSprite("city_mist_middle.png", gx::Vec2(kMiddleMistTile * i, 0), gx::Vec2(0, 0), 2));

    _lanternLayer = theme::holderSprite(kCityBackgroundEmpty);
    addTo(_backgroundNode, _lanternLayer);
    const int q = static_cast<int>(std::ceil(W / kLanternSpacing));
    // Each string hangs between two lamp posts: string i ends at post i, and
    // the first one starts at a post of its own (without it the first
    // string's left end hangs in the air where a narrow level shows it).
    addTo(_lanternLayer, frameSprite("city_bg_lamp.png", gx::Vec2(L, -59.8f), gx::Vec2(0.6333333f, 0), 1.15f), 1);
    for (int i = 0; i <= q + 1; ++i) {
        addTo(_lanternLayer,
              frameSprite("city_bg_laterns.png", gx::Vec2(L + kLanternSpacing * i, 0), gx::Vec2(0, 0), 1.15f));
        addTo(_lanternLayer,
              frameSprite("city_bg_lamp.png", gx::Vec2(L + kLanternSpacing * (i + 1), -59.8f), gx::Vec2(0.6333333f, 0),
                          1.15f),
              1);
    }

    if (!GameState::getInstance()->bossRun) {
        addEscapePoint(gx::Vec2(L + 150, leftGroundHeight()));
        addEscapePoint(gx::Vec2(R - 150, rightGroundHeight()));
    }
}

void Catch_city::updateBackgroundParallax(const gx::Vec2& f, const gx::Vec2& p) {
    CatchLevel::updateBackgroundParallax(f, p);
    if (_skyRoot) {
        gx::Node* parent = getParent();
        const float scale = parent && parent->getScaleX() != 0 ? parent->getScaleX() : 1.0f;
        _skyRoot->setPosition(gx::Vec2(parent ? -parent->getPositionX() / scale : 0.0f, 120 * f.y));
    }
    if (_horizonLayer) _horizonLayer->setPosition(gx::Vec2(500 * f.x, 110 * f.y + 40));
    if (_middleLayer) _middleLayer->setPosition(gx::Vec2(280 * f.x, 70 * f.y + 110));
    // The lamp posts stand in the street between the buildings, their heads
    // under the lowest roofs: 140 lower than their strings' nominal line,
    // a lamp's head peeped over a roof's edge like a lit arch sunk into it.
    if (_lanternLayer) _lanternLayer->setPosition(gx::Vec2(210 * f.x, 56 * f.y - 160 - kLanternDrop));
    const float bottom = _levelInfo ? _levelInfo->bottomBound : _levelMin.y;
    if (_frontLayer) _frontLayer->setPosition(gx::Vec2(-200 * f.x, bottom - 70 * f.y));
    if (_middleMistLayer) {
        _middleMistLayer->setPosition(gx::Vec2(_middleMistHome.x + _middleMistDrift, _middleMistLayer->getPositionY()));
        _middleMistDrift -= 1;
        if (_middleMistDrift < -_middleMistTileWidth) _middleMistDrift += _middleMistTileWidth;
    }
}
