// The swamp's background: nine layers in the back layer (sky, trees, hills
// with the solid ground strip and the marsh's open water with its far bank,
// ground pattern, front ground strip with the water's near bank, grass,
// detail objects, fog and the first tutorial's arrow) and their parallax.

#include "game/level/themes/Catch_swamp.h"

#include "engine/scene/Sprite.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/DebugVariables.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/level/themes/ThemeParts.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr const char* kEmpty = "swamp_bg_empty.png";
// The fog tile's width on screen and the drift per frame.
constexpr float kFogTile = 512.0f;
constexpr float kFogDrift = 0.5f;
// The open water's tile on screen and its water line in the hills' layer:
// under the marsh's mist, and over the highest of the detail objects' banks
// however far the two layers slide against each other. The tile hangs from
// it 96 points down, its foot far behind the floor's front strip.
constexpr const char* kMarshWater = "swamp_bg_marsh_water.png";
constexpr float kMarshWaterTile = 512.0f;
constexpr float kMarshWaterLine = -30.0f;
// The water's two shores, laid side by side along its far line and along
// the floor strip's top, every piece wandering along its length and meeting
// its neighbours at one height: the far bank's pieces have their middle row
// on the far line, the near bank's the row 7/10 of their height down on the
// strip's top (15 points over the walking line). Four pictures of each,
// every one 256 points wide, a piece overlapping the one before it by a
// point.
constexpr int kShoreKinds = 4;
constexpr float kShorePiece = 256.0f;
constexpr float kShoreOverlap = 1.0f;
constexpr float kFarShoreAnchor = 0.5f;
constexpr float kNearShoreAnchor = 0.3f;
// The front ground strip's top in its layer (the strip is 40 points high).
constexpr float kFloorStripTop = 40.0f;

// Lays a shore's pieces from `from` to `to` on the layer, each one of the
// four pictures (never the one before it again), mirrored or not, by a
// fixed scramble of the piece's x (not drawn from the level's generator, so
// its other random draws stay as they were). The pieces are squeezed a
// little, all alike, so that a whole number of them fills the stretch and
// every piece meets its neighbours at its own ends, where all of them share
// one height: a last piece pushed back over the one before to end at `to`
// would start in that piece's middle, where its edge wanders, and show a
// step in the grass.
void layShore(gx::Node* layer, const char* pattern, float from, float to, float y, float anchorY, uint32_t salt) {
    const float length = std::max(to - from, kShorePiece);
    const int count =
        std::max(1, static_cast<int>(std::ceil((length - kShoreOverlap) / (kShorePiece - kShoreOverlap))));
    const float piece = (length + (count - 1) * kShoreOverlap) / count;
    int previous = 0;
    for (int i = 0; i < count; ++i) {
        const float x = from + i * (piece - kShoreOverlap);
        int k = 1 + std::min(kShoreKinds - 1, static_cast<int>(kShoreKinds * theme::scrambleAt(x, salt)));
        if (k == previous) k = k % kShoreKinds + 1;
        previous = k;
        const bool mirrored = theme::scrambleAt(x, salt + 1) < 0.5f;
        auto sprite = theme::frameSprite(theme::frameName(pattern, k), gx::Vec2(mirrored ? x + piece : x, y),
                                         gx::Vec2(0, anchorY));
        if (sprite) sprite->setScaleX((mirrored ? -1 : 1) * piece / kShorePiece);
        theme::addTo(layer, sprite);
    }
}

} // namespace

std::shared_ptr<Catch_swamp> Catch_swamp::create(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder) {
    return createLevel<Catch_swamp>(world, holder);
}

Catch_swamp::~Catch_swamp() {
    _arrow1.reset();
    _arrow2.reset();
    _arrow3.reset();
    _arrow4.reset();
    _arrow5.reset();
}

int Catch_swamp::levelNumber() const {
    return _levelInfo ? _levelInfo->levelNumber : 0;
}

void Catch_swamp::createLevelBackground() {
    CatchLevel::createLevelBackground();
    using theme::addTo;
    using theme::frameSprite;
    const float L = _levelMin.x;
    const float W = _levelMax.x - _levelMin.x;
    const int level = levelNumber();

    _backLayer = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    addTo(this, _backLayer);
    _leftEdgeAreaWidth = 200;
    _rightEdgeAreaWidth = 200;

    // Sky.
    _skyRoot = theme::holderSprite(kEmpty);
    addTo(_backLayer, _skyRoot);
    _gradientSky = DebugVariables::getInstance()->alternateSky;
    if (_gradientSky) {
        // Held on screen from its left edge: the game layer's origin is the
        // screen's left edge, so a start at -w / 2 would leave half the
        // screen without sky.
        const float w = getScreenSize().width;
        auto sky = frameSprite("swamp_sky_2.png", gx::Vec2(-1, 0), gx::Vec2(0, 0));
        if (sky) sky->setScaleX((w + 2) / 50);
        theme::drawOpaque(sky);
        addTo(_skyRoot, sky);
    } else {
        for (int i = 0; i < 5; ++i)
            addTo(_skyRoot, frameSprite("swamp_sky_1.png", gx::Vec2(512.0f * i - 1324, 0), gx::Vec2(0, 0)));
    }

    // Trees.
    _palmRoot = theme::holderSprite(kEmpty);
    addTo(_backLayer, _palmRoot);
    float x = L + (2 * randomUnit() - 1) * 100;
    float jitter = 100;
    float spacing = 280;
    if (level == kFirstTutorialLevel) {
        spacing = 300;
    } else if (level == kSecondTutorialLevel) {
        spacing = 600;
    } else if (_levelInfo && _levelInfo->fixedSwampTreeSpacing) {
        spacing = 500;
    } else {
        const float u = randomUnit();
        if (u < 0.33f) {
            spacing = 280;
        } else if (u < 0.66f) {
            jitter = 40;
            spacing = 360;
        } else {
            spacing = 520;
        }
    }
    const int trees = static_cast<int>(std::ceil(W / (spacing - jitter)));
    int previous = 0;
    for (int i = 0; i < trees; ++i) {
        const int k = theme::drawKindUnlike(4, previous);
        previous = k;
        const float tx = x + spacing + jitter * randomUnit();
        const float ty = 30 * randomUnit();
        addTo(_palmRoot,
              frameSprite(theme::frameName("swamp_bg_tree_%d_650px.png", k), gx::Vec2(tx, ty), gx::Vec2(0.5f, 0), 2));
        x = tx;
    }

    // Hills and the solid ground strip. The layer slides by up to a few
    // hundred points against the level, and the camera shows the ship's
    // approach from 400 points left of the level: laid only from L to R,
    // the hills and the marsh under them ended in a straight cut on the
    // screen. So one more hill at each end, and the strip under all of them.
    _hillsLayer = theme::holderSprite(kEmpty);
    addTo(_backLayer, _hillsLayer);
    const int hills = static_cast<int>(std::ceil((W + 200) / 1024));
    const float j = 200 * randomUnit();
    for (int i = -1; i <= hills; ++i)
        addTo(_hillsLayer, frameSprite("swamp_bg_hills.png", gx::Vec2(L - j + 1024.0f * i, -1), gx::Vec2(0, 0), 2));
    auto solid = frameSprite("swamp_ground_solid.png", gx::Vec2(L - j - 1024, 0), gx::Vec2(0, 1), 2);
    if (solid) solid->setScaleX(1024.0f * (hills + 2) / 100);
    theme::drawOpaque(solid);
    addTo(_hillsLayer, solid);
    // The layer rides 110 points up, and a 4:3 window's view goes down to the
    // bottom bound, 300 points under the ground line, where the strip's 400
    // points end short: its mirror image, hung under it, carries it on
    // below, the two meeting in the same colour.
    if (solid) {
        auto below = frameSprite("swamp_ground_solid.png", gx::Vec2(0, 0), gx::Vec2(0, 0));
        if (below) {
            below->setScaleY(-1);
            theme::drawOpaque(below);
            solid->addChild(below.get());
        }
    }
    // The marsh's open water between the far shore's mist and the floor, for
    // the detail objects to stand in: over the bare strip they hung in the
    // mist like platforms. It runs under all the hills.
    for (int i = -2; i < 2 * (hills + 1); ++i)
        addTo(_hillsLayer,
              frameSprite(kMarshWater, gx::Vec2(L - j + kMarshWaterTile * i, kMarshWaterLine), gx::Vec2(0, 1), 2));
    // Its far bank over the far line, the whole length of the water.
    layShore(_hillsLayer.get(), "swamp_bg_far_shore_%d.png", L - j - 2 * kMarshWaterTile,
             L - j + kMarshWaterTile * 2 * (hills + 1), kMarshWaterLine, kFarShoreAnchor, 11);

    // Ground pattern.
    _groundPatternLayer = theme::holderSprite(kEmpty);
    addTo(_backLayer, _groundPatternLayer);
    const int patterns = static_cast<int>(std::ceil(W / 600));
    for (int i = 0; i < patterns; ++i) {
        auto tile = frameSprite("swamp_ground_pattern_1.png", gx::Vec2(L + 600.0f * i, 0), gx::Vec2(0, 1), 2);
        theme::drawOpaque(tile);
        addTo(_groundPatternLayer, tile);
    }

    // Front ground strip.
    _groundLayer = theme::holderSprite(kEmpty);
    _groundLayer->setPosition(gx::Vec2(0, -25));
    addTo(_backLayer, _groundLayer);
    auto front = frameSprite("swamp_ground_1.png", gx::Vec2(L - 5, 0), gx::Vec2(0, 0));
    if (front) front->setScaleX((W + 10) / 100);
    theme::drawOpaque(front);
    addTo(_groundLayer, front);
    // The near bank along the strip's top, where its grass meets the water.
    layShore(_groundLayer.get(), "swamp_near_shore_%d.png", L - 5, L + W + 5, kFloorStripTop, kNearShoreAnchor, 23);

    // Grass fringe.
    _grassLayer = theme::holderSprite(kEmpty);
    _grassLayer->setPosition(gx::Vec2(0, -20));
    addTo(_backLayer, _grassLayer);
    const int grass = static_cast<int>(std::ceil(W / 200));
    previous = 0;
    for (int i = 0; i < grass; ++i) {
        const int k = std::min(6, theme::drawKindUnlike(6, previous));
        previous = k;
        addTo(_grassLayer,
              frameSprite(theme::frameName("swamp_grass_%d.png", k), gx::Vec2(L + 200.0f * i, 0), gx::Vec2(0, 1)));
    }

    // Detail objects.
    _detailLayer = theme::holderSprite(kEmpty);
    addTo(_backLayer, _detailLayer);
    x = L + (2 * randomUnit() - 1) * 100;
    previous = 0;
    for (int i = 0; i < patterns; ++i) {
        const int k = theme::drawKindUnlike(5, previous);
        previous = k;
        const float dx = x + 400 + 200 * randomUnit();
        const float dy = 30 * randomUnit() - 10;
        auto detail =
            frameSprite(theme::frameName("swamp_bg_detail_object_%d.png", k), gx::Vec2(dx, dy), gx::Vec2(0.5f, 0));
        if (detail) detail->setScale(0.7f + 0.3f * randomUnit());
        addTo(_detailLayer, detail);
        x = dx;
    }

    // Fog.
    _fogLayer = theme::holderSprite(kEmpty);
    addTo(_backLayer, _fogLayer);
    _fogLayer->setVisible(DebugVariables::getInstance()->themeForegroundVisible);
    const int fog = static_cast<int>(std::ceil(W / kFogTile));
    for (int i = 0; i <= fog; ++i)
        addTo(_fogLayer, frameSprite("swamp_fog_1.png", gx::Vec2(L + kFogTile * i, 0), gx::Vec2(0, 0), 2));
    _fogScroll = 0;

    // The first tutorial's arrow.
    _arrowLayer = theme::holderSprite(kEmpty);
    addTo(_backLayer, _arrowLayer);
    if (level == kFirstTutorialLevel)
        addTo(_arrowLayer, frameSprite("swamp_bg_tutorial_arrow.png", gx::Vec2(L + 300, 0), gx::Vec2(0.5f, 0.1f)));
    else
        _arrowLayer->setVisible(false);
}

void Catch_swamp::updateBackgroundParallax(const gx::Vec2& f, const gx::Vec2& p) {
    CatchLevel::updateBackgroundParallax(f, p);
    if (_skyRoot) _skyRoot->setPosition(_gradientSky ? gx::Vec2(-p.x, 50 * f.y) : gx::Vec2(190 * f.x, 50 * f.y));
    if (_palmRoot) _palmRoot->setPosition(gx::Vec2(130 * f.x, 20 * f.y + 50));
    if (_hillsLayer) _hillsLayer->setPosition(gx::Vec2(100 * f.x, 8 * f.y + 110));
    if (_detailLayer) _detailLayer->setPosition(gx::Vec2(70 * f.x, f.y + 35));
    if (_arrowLayer) _arrowLayer->setPosition(gx::Vec2(50 * f.x, f.y + 25));
    if (_fogLayer) _fogLayer->setPosition(gx::Vec2(_fogScroll + 70 * f.x, 10 * f.y + 10));
    if (!DebugVariables::getInstance()->staticScenery) {
        _fogScroll -= kFogDrift;
        while (_fogScroll < -kFogTile) _fogScroll += kFogTile;
    }
}

void Catch_swamp::setDebugBackgroundOffset() {
    CatchLevel::setDebugBackgroundOffset();
}

void Catch_swamp::levelTick(float dt) {
    CatchLevel::levelTick(dt);
    if (_waitingForBaitPick) takeBaitPick();
    tellToStepAwayFromHole(dt);
}
