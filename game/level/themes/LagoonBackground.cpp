// The lagoon's background: sky, water gradients, the moon, the far and
// middle horizon rows with the stilt houses and their reflections, drifting
// mist, the underwater layer with its swaying skeletons, the two ambient
// sounds, and the parallax that moves every layer with the camera.

#include "game/level/themes/Catch_lagoon.h"
#include "game/level/themes/SceneryMeshes.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/BottomFish.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/SoundEmitter.h"
#include "game/level/themes/ThemeParts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr const char* kLagoonBackgroundEmpty = "lagoon_bg_empty.png";
constexpr float kMistTile = 512.0f;
constexpr float kMistDrift = 0.5f;

// A horizon picture and the part of it (points from its bottom left) that
// is fully opaque: drawn without blending, with the rims around it blended.
// The pictures are clear above their hills, so the rows behind and the sky
// show there: the opaque part ends under the hills' lowest valley, a little
// over half the picture's height from its foot.
struct HorizonPicture {
    const char* frame;
    gx::Rect opaque;
};
const HorizonPicture kHorizon1{"lagoon_horizon_pattern_1.png", gx::Rect(2, 11, 1042, 48)};
const HorizonPicture kHorizon2{"lagoon_horizon_pattern_2.png", gx::Rect(2, 9, 622, 39)};
const HorizonPicture kHorizon3{"lagoon_horizon_pattern_3.png", gx::Rect(2, 10, 706, 43)};

// The copies of a horizon picture at `positions`, added to the row: their
// unblended parts first, then their blended rims.
void horizonTiles(gx::Node* row, const HorizonPicture& picture, const std::vector<gx::Vec2>& positions) {
    theme::opaqueCoreRow(row, picture.frame, kLagoonBackgroundEmpty, positions, gx::Vec2(0, 0), 1, picture.opaque);
}

// Tiles of a row from the left bound: index 0 always, then while the index
// is below truncate(width / tile) + 1, so the row covers the level and one
// tile more.
template <class F>
void tileRow(float width, float tile, F&& place) {
    const float count = std::trunc(width / tile) + 1;
    for (int i = 0; static_cast<float>(i) < count; ++i) place(static_cast<float>(i));
}

// Two sine-eased skews of `seconds` each, to (d, 0) and to (-d, 0), forever.
void swayForever(const std::shared_ptr<gx::Sprite>& sprite, float d, float seconds) {
    if (!sprite) return;
    sprite->runAction(gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseSineInOut::create(gx::SkewTo::create(seconds, d, 0)),
                             gx::EaseSineInOut::create(gx::SkewTo::create(seconds, -d, 0)), nullptr)));
}

} // namespace

void Catch_lagoon::createLevelBackground() {
    CatchLevel::createLevelBackground();
    using theme::addTo;
    using theme::frameSprite;
    const float left = _levelMin.x;
    const float width = _levelMax.x - _levelMin.x;
    const float water = _waterLevelY;

    _backgroundNode = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    _groundNode = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    addTo(this, _backgroundNode);
    addTo(this, _groundNode);
    theme::nameLayer(_backgroundNode, "background");
    theme::nameLayer(_groundNode, "ground");

    // The wall bushes reach further into a level whose end is dry land.
    _leftEdgeAreaWidth = water <= leftGroundHeight() ? 140.0f : 100.0f;
    _rightEdgeAreaWidth = water <= rightGroundHeight() ? 140.0f : 100.0f;

    _skyRoot = theme::holderSprite(kLagoonBackgroundEmpty);
    theme::nameLayer(_skyRoot, "sky");
    addTo(_backgroundNode, _skyRoot);

    _screenSize = getScreenSizeInUIUnits();
    const float screenW = _screenSize.width;
    auto waterGradient = frameSprite("lagoon_water_gradient.png", gx::Vec2(left, water), gx::Vec2(0, 1));
    if (waterGradient) {
        waterGradient->setScaleX((width + 2) / 10);
        waterGradient->setScaleY(2);
    }
    theme::drawOpaque(waterGradient);
    theme::nameLayer(waterGradient, "water gradient");
    addTo(_backgroundNode, waterGradient);

    auto sky = frameSprite("lagoon_sky_gradient.png", gx::Vec2(0, 700), gx::Vec2(0, 0));
    if (sky) {
        sky->setScaleX((screenW + 2) / 10);
        sky->setScaleY(2);
    }
    theme::drawOpaque(sky);
    addTo(_skyRoot, sky);

    _moonHolder = theme::holderSprite(kLagoonBackgroundEmpty);
    theme::nameLayer(_moonHolder, "moon");
    addTo(_backgroundNode, _moonHolder);
    const float moonX = std::trunc(randomUnit() * (screenW * 0.5f - 200)) + 100;
    addTo(_moonHolder, frameSprite("lagoon_moon.png", gx::Vec2(moonX, 0), gx::Vec2(0.5f, 0.5f)));

    _waterSurfaceGradient = frameSprite("lagoon_water_surface_gradient.png", gx::Vec2(left, water), gx::Vec2(0, 0));
    if (_waterSurfaceGradient) _waterSurfaceGradient->setScaleX((width + 2) / 10);
    theme::drawOpaque(_waterSurfaceGradient);
    theme::nameLayer(_waterSurfaceGradient, "water surface gradient");
    addTo(_backgroundNode, _waterSurfaceGradient);
    addFarWaterFoot(left, width, water);

    _farHorizonRow = theme::holderSprite(kLagoonBackgroundEmpty);
    theme::nameLayer(_farHorizonRow, "far horizon");
    addTo(_backgroundNode, _farHorizonRow);
    std::vector<gx::Vec2> at;
    tileRow(width, 626, [&](float i) { at.emplace_back(left + i * 626, 0); });
    horizonTiles(_farHorizonRow.get(), kHorizon2, at);

    _middleHorizonRow = theme::holderSprite(kLagoonBackgroundEmpty);
    theme::nameLayer(_middleHorizonRow, "middle horizon");
    addTo(_backgroundNode, _middleHorizonRow);
    at.clear();
    tileRow(width, 710, [&](float i) { at.emplace_back(left + i * 710, -15); });
    horizonTiles(_middleHorizonRow.get(), kHorizon3, at);
    at.clear();
    tileRow(width, 1046, [&](float i) { at.emplace_back(left + i * 1046, 0); });
    horizonTiles(_middleHorizonRow.get(), kHorizon1, at);

    _houseReflections = theme::holderSprite(kLagoonBackgroundEmpty);
    theme::nameLayer(_houseReflections, "house reflections");
    addBackgroundHouses();
    addTo(_backgroundNode, _houseReflections);

    _mistRow = theme::holderSprite(kLagoonBackgroundEmpty);
    theme::nameLayer(_mistRow, "mist");
    addTo(_backgroundNode, _mistRow);
    tileRow(width, kMistTile, [&](float i) {
        addTo(_mistRow, frameSprite("lagoon_mist.png", gx::Vec2(left + i * kMistTile, 0), gx::Vec2(0, 0), 2));
    });
    _mistScroll = 0;

    _gameLayerFiller = theme::holderSprite("lagoon_game_empty.png");
    if (auto front = FrontGraphicsHolder::getInstance()) front->addLevelForegroundChild(_gameLayerFiller, 2);
    // (the veil of water is laid once the ground is, which it leaves out
    // over dry land)

    _underwaterRow = theme::holderSprite(kLagoonBackgroundEmpty);
    theme::nameLayer(_underwaterRow, "underwater");
    addTo(_backgroundNode, _underwaterRow);
    tileRow(width, 1180, [&](float i) {
        const float x = left + i * 1180;
        // The pattern is a full picture: drawn without blending, it costs
        // the renderer no read of what lies behind.
        auto pattern = frameSprite("lagoon_underwater_bg_pattern.png", gx::Vec2(x, 0), gx::Vec2(0, 0));
        theme::drawOpaque(pattern);
        addTo(_underwaterRow, pattern);
        if (randomUnit() < 0.25f) {
            auto skeleton = frameSprite("lagoon_skeleton.png", gx::Vec2(x + 875, 230), gx::Vec2(0.5f, 0.2f));
            if (skeleton) skeleton->setColor(gx::Color3B(200, 200, 200));
            swayForever(skeleton, 2, 3);
            addTo(_underwaterRow, skeleton);
            if (skeleton) _skeletons.push_back(skeleton.get());
        }
    });

    addDeepWater(left, width, water);

    _dockNode = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    theme::nameLayer(_dockNode, "docks");
    addTo(_backgroundNode, _dockNode);

    // The emitters stand one half-range above and below the line; the tick
    // clamps the listener into the same range, so depth does not matter.
    _surfaceAmbience = addSoundEmitter(gx::Vec2(0, _ambienceHalfRange), "amb_lagoon_surface.aifc", false, 0.4f,
                                       2 * _ambienceHalfRange, _ambienceHalfRange);
    _underwaterAmbience = addSoundEmitter(gx::Vec2(0, -_ambienceHalfRange), "amb_lagoon_underwater.aifc", false, 1.0f,
                                          2 * _ambienceHalfRange, _ambienceHalfRange);
}

namespace {

// A spread of n points over 0..1 that looks scattered but is the same at
// every run: the fractions of i times the golden ratio. Only the picture's
// pattern, so it takes no draw from the game's generator (which would move
// every later random choice of the level).
float scattered(int i, float shift = 0) {
    const float v = static_cast<float>(i) * 0.6180339887f + shift;
    return v - std::floor(v);
}

} // namespace

void Catch_lagoon::addFarWaterFoot(float left, float width, float water) {
    // The far sea between the far beach and the line is one body of water
    // seen from above its surface: light and flat far off, a deeper blue
    // toward the line, and just over the line the near water's own teal,
    // where the water meets the view. A light far water that kept its
    // colour down to a short dark fade over the line read as a second,
    // higher sea with the near water standing in front of it. The shade
    // reaches under the far beach (which is laid over it), thinning as the
    // power one and a half of the share left, so it is still a third of its
    // strength half way up; it stays a blue, a little lighter than the near
    // water, until the last stretch over the line, so the surface still
    // reads apart from the water seen under it.
    auto* foot = theme::SceneryDrawNode::create();
    if (!foot) return;
    const gx::Color4F near(kFarWaterFootColour), deep(kFarWaterDeepColour);
    const float from = left - kFarWaterFootMargin, to = left + width + kFarWaterFootMargin;
    constexpr int kStrips = 60;
    for (int i = 0; i < kStrips; ++i) {
        const float h0 = kFarWaterFootHeight * i / kStrips, h1 = kFarWaterFootHeight * (i + 1) / kStrips;
        const float k = 1 - (h0 + h1) / (2 * kFarWaterFootHeight);
        const float t = std::clamp((h0 + h1) / (2 * kFarWaterTealHeight), 0.0f, 1.0f), blue = t * t * (3 - 2 * t);
        gx::Color4F shade(near.r + (deep.r - near.r) * blue, near.g + (deep.g - near.g) * blue,
                          near.b + (deep.b - near.b) * blue, kFarWaterFootOpacity * k * std::sqrt(k));
        const gx::Vec2 strip[4] = {gx::Vec2(from, water + h0), gx::Vec2(to, water + h0), gx::Vec2(to, water + h1),
                                   gx::Vec2(from, water + h1)};
        foot->drawSolidPoly(strip, 4, shade);
    }
    // The waves' crests on it, row over row: seen from a little above the
    // water, the near rows are far apart, their crests long, bright and
    // wide apart, and toward the far beach the rows close up and the
    // crests shrink and fade into the flat far water, so that the light
    // line along the near water's top reads as the nearest row of them.
    // Each crest is a thin lens, lit on its top. Their places are a fixed
    // spread (no draw from the game's generator). They lie in stretches of
    // their own, each a node that is drawn only while it is in view: one
    // node for the level's thousands of crests sent them all every frame.
    constexpr float kCrestStretch = 1600;
    std::vector<theme::SceneryDrawNode*> stretches;
    const auto stretchAt = [&](float x) -> gx::DrawNode* {
        const auto k = static_cast<size_t>(std::max(0.0f, std::floor((x - from) / kCrestStretch)));
        while (stretches.size() <= k) stretches.push_back(theme::SceneryDrawNode::create());
        return stretches[k] ? stretches[k] : foot;
    };
    for (int row = 0; row < kFarWaveRows; ++row) {
        const float share = (static_cast<float>(row) + 0.6f) / kFarWaveRows; // 0 at the line, 1 far off
        const float nearness = 1 - share;
        const float y = water + kFarWaveReach * (1 - nearness * nearness);
        const float length = 8 + 40 * nearness, thick = 0.8f + 2.4f * nearness;
        const float spacing = 28 + 90 * nearness;
        gx::Color4F crest(kFarWaveCrestColour);
        crest.a = kFarWaveCrestOpacity * nearness * std::sqrt(nearness);
        const int count = static_cast<int>((to - from) / spacing) + 1;
        for (int i = 0; i < count; ++i) {
            const float x = from + (static_cast<float>(i) + 0.8f * scattered(i + 53 * row, 0.1f * row)) * spacing;
            const float len = length * (0.6f + 0.8f * scattered(i + 31 * row, 0.45f));
            const float cy = y + thick * 2 * (scattered(i + 17 * row, 0.8f) - 0.5f);
            constexpr int kSides = 8;
            gx::Vec2 lens[kSides + 1];
            for (int k = 0; k <= kSides; ++k) {
                const float u = 2.0f * k / kSides - 1;
                lens[k] = gx::Vec2(x + u * len / 2, cy + thick * (1 - u * u));
            }
            stretchAt(x)->drawSolidPoly(lens, kSides + 1, crest);
        }
    }
    foot->setName("far water foot");
    _backgroundNode->addChild(foot);
    for (theme::SceneryDrawNode* stretch : stretches)
        if (stretch) {
            stretch->setName("far water crests");
            _backgroundNode->addChild(stretch);
        }
}

void Catch_lagoon::addDeepWater(float left, float width, float water) {
    // Seen from the floor, the open water was one flat blue over the sand,
    // which read as an empty wall rather than as a sea. Water lights up
    // towards its surface, the sun comes down through it in slanting
    // shafts, specks drift in it, and the far floor stands in it as dark
    // shapes; all of it lies behind the near floor and under the line.
    auto* deep = theme::SceneryDrawNode::create();
    if (!deep) return;
    const float from = left - kDeepWaterMargin, to = left + width + kDeepWaterMargin;
    const float bottom = _levelMin.y - kDeepWaterMargin;
    // the glow: a pale sea-green thickening towards the surface (squared,
    // so the deep stays deep and the last few hundred points brighten).
    // Right under the line the water's own picture is already at its
    // lightest, so the glow thins out again there and the near water
    // meets the far water in one shade.
    // the depth: a deep blue gathering toward the floor, each strip a
    // little thicker than the one over it, and even from its full depth on
    // one band of the water's colour across the view, from d0 to d1 under
    // the line
    const auto band = [&](float d0, float d1, const gx::Color3B& colour, float opacity) {
        const gx::Vec2 strip[4] = {gx::Vec2(from, water - d1), gx::Vec2(to, water - d1), gx::Vec2(to, water - d0),
                                   gx::Vec2(from, water - d0)};
        gx::Color4F shade(colour);
        shade.a = opacity;
        deep->drawSolidPoly(strip, 4, shade);
    };
    constexpr int kShadeStrips = 25;
    for (int i = 0; i <= kShadeStrips; ++i) {
        const float span = kDeepWaterShadeFull - kDeepWaterShadeFrom;
        const float d0 = kDeepWaterShadeFrom + span * i / kShadeStrips;
        const float d1 = i < kShadeStrips ? kDeepWaterShadeFrom + span * (i + 1) / kShadeStrips : water - bottom;
        const float t = std::min(1.0f, (static_cast<float>(i) + 0.5f) / kShadeStrips);
        if (!(d1 > d0)) continue;
        band(d0, d1, kDeepWaterShadeColour, kDeepWaterShadeOpacity * t * t * (3 - 2 * t));
    }
    constexpr int kStrips = 48;
    for (int i = 0; i < kStrips; ++i) {
        const float d0 = kDeepWaterGlowDepth * i / kStrips, d1 = kDeepWaterGlowDepth * (i + 1) / kStrips;
        const float d = (d0 + d1) / 2;
        float k = 0;
        if (d > kDeepWaterGlowFull)
            k = (kDeepWaterGlowDepth - d) / (kDeepWaterGlowDepth - kDeepWaterGlowFull), k *= k;
        else if (d > kDeepWaterGlowClear)
            k = (d - kDeepWaterGlowClear) / (kDeepWaterGlowFull - kDeepWaterGlowClear);
        if (k <= 0) continue;
        band(d0, d1, kDeepWaterGlowColour, kDeepWaterGlowOpacity * k);
    }
    // the shafts: slanting bands from the surface down, fading with depth,
    // drawn as stacked pieces each a little clearer than the one above. A
    // shaft comes in softly at its top: cut off square there, its lit top
    // stood under the surface like the floor of a box, and in a pool's dip
    // the water read as a tank.
    for (int i = 0; static_cast<float>(i) * kDeepWaterShaftSpacing < to - from; ++i) {
        const float x = from + (static_cast<float>(i) + 0.6f * scattered(i)) * kDeepWaterShaftSpacing;
        const float wide = 40 + 70 * scattered(i, 0.3f),
                    reach = kDeepWaterShaftReach * (0.6f + 0.4f * scattered(i, 0.7f));
        constexpr int kPieces = 36;
        constexpr float kShaftFadeIn = 0.25f;
        for (int k = 0; k < kPieces; ++k) {
            const float t0 = static_cast<float>(k) / kPieces, t1 = static_cast<float>(k + 1) / kPieces;
            const float y0 = water - kDeepWaterGlowClear - reach * t0, y1 = water - kDeepWaterGlowClear - reach * t1;
            // it leans to the right as it goes down and widens a little
            const float lean = kDeepWaterShaftLean;
            const gx::Vec2 piece[4] = {
                gx::Vec2(x + lean * t0 * reach, y0), gx::Vec2(x + lean * t0 * reach + wide * (1 + 0.5f * t0), y0),
                gx::Vec2(x + lean * t1 * reach + wide * (1 + 0.5f * t1), y1), gx::Vec2(x + lean * t1 * reach, y1)};
            const float mid = (t0 + t1) / 2, in = std::min(1.0f, mid / kShaftFadeIn);
            const float fade = std::sqrt(1 - mid) * in * in * (3 - 2 * in);
            deep->drawSolidPoly(piece, 4, gx::Color4F(0.85f, 0.97f, 1.0f, kDeepWaterShaftOpacity * fade));
        }
    }
    // the specks: small pale dots, thinning with depth
    for (int i = 0; static_cast<float>(i) * kDeepWaterSpeckSpacing < (to - from); ++i) {
        const float x = from + (static_cast<float>(i) + scattered(i, 0.5f)) * kDeepWaterSpeckSpacing;
        const float y = std::max(bottom, water - 20 - scattered(i, 0.2f) * kDeepWaterGlowDepth);
        const float r = 1.2f + 1.6f * scattered(i, 0.9f);
        deep->drawDot(gx::Vec2(x, y), r, gx::Color4F(0.9f, 1.0f, 1.0f, 0.55f));
    }
    deep->setName("deep water");
    _backgroundNode->addChild(deep);
    _deepWater = deep;
    // the far floor: rocks and weed rising from the underwater row's floor,
    // so that they stand behind the near floor's line wherever the camera
    // is. They lie far off in the water, so they take its blue and let some
    // of it through: a little darker than the open water, never as dark as
    // the near floor's shade, which they stood in front of as one
    // grey-green with it.
    if (!_underwaterRow) return;
    auto* far = theme::SceneryDrawNode::create();
    if (!far) return;
    const gx::Color4F rock(0.22f, 0.48f, 0.64f, 0.7f), weed(0.22f, 0.54f, 0.56f, 0.6f);
    for (int i = 0; static_cast<float>(i) * kFarFloorSpacing < width + kFarFloorSpacing; ++i) {
        const float x = left + (static_cast<float>(i) + 0.7f * scattered(i, 0.1f)) * kFarFloorSpacing;
        const float base = kFarFloorBase;
        if (i % 3 != 2) {
            // a rock: a low mound of a few lobes
            const float wide = 70 + 90 * scattered(i, 0.4f), high = 60 + 80 * scattered(i, 0.8f);
            constexpr int kSides = 14;
            std::array<gx::Vec2, kSides + 2> mound;
            for (int s = 0; s <= kSides; ++s) {
                const float a = 3.14159265f * s / kSides;
                const float bump = 1 + 0.12f * std::sin(a * 5 + static_cast<float>(i));
                mound[s] = gx::Vec2(x + std::cos(a) * wide * bump, base + std::sin(a) * high * bump);
            }
            mound[kSides + 1] = gx::Vec2(x - wide, base - 40);
            far->drawSolidPoly(mound.data(), kSides + 2, rock);
        } else {
            // weed: a few tall thin fronds leaning with the current
            for (int f = 0; f < 4; ++f) {
                const float fx = x + (f - 1.5f) * 14, tall = 120 + 90 * scattered(i * 4 + f, 0.6f);
                const float sway = 18 * (scattered(i * 4 + f, 0.2f) - 0.5f);
                const gx::Vec2 frond[4] = {gx::Vec2(fx - 5, base), gx::Vec2(fx + 5, base),
                                           gx::Vec2(fx + sway + 1.5f, base + tall),
                                           gx::Vec2(fx + sway - 1.5f, base + tall)};
                far->drawSolidPoly(frond, 4, weed);
            }
        }
    }
    far->setName("far floor");
    _underwaterRow->addChild(far);
}

void Catch_lagoon::addWaterVeil(float left, float width, float water) {
    // The water seen from inside, over everything under the line (actors,
    // ground and the pieces standing on it): clear just under the moving
    // surface, bluer with depth and then even, the same in every column.
    // Without it the sea floor's pieces and whoever walks there stood
    // bright and dry in front of the water's picture, a lawn before a
    // painted sea; left out in front of the dry land's section it stood as
    // a soft upright edge down a bank's face, wherever the bank stood.
    auto front = FrontGraphicsHolder::getInstance();
    if (!front) return;
    const float fadeTop = water - kWaterVeilClear;
    const float fadeBottom = fadeTop - kWaterVeilFade;
    const float deepest = _levelMin.y - kWaterVeilMargin;
    // (one mesh: a node of its own each cost a draw call each)
    auto* veil = theme::SceneryDrawNode::create();
    if (!veil) return;
    const float from = left - kWaterVeilMargin, to = left + width + kWaterVeilMargin;
    const gx::Color4B clear(kWaterVeilColour.r, kWaterVeilColour.g, kWaterVeilColour.b, 0);
    const gx::Color4B deep(kWaterVeilColour.r, kWaterVeilColour.g, kWaterVeilColour.b, kWaterVeilOpacity);
    veil->addUprightGradient(gx::Rect(from, fadeBottom, to - from, kWaterVeilFade), deep, clear);
    if (fadeBottom > deepest)
        veil->addUprightGradient(gx::Rect(from, deepest, to - from, fadeBottom - deepest), deep, deep);
    veil->setName("water veil");
    front->addLevelForegroundChild(veil, kWaterVeilZ);
}

void Catch_lagoon::movePalmsFromUnderTheShip() {
    if (_palmsClearOfShip || !_backgroundNode || !_cageShip || !_cageShip->_base) return;
    _palmsClearOfShip = true;
    const gx::Rect hull = theme::hullAtHover(*_cageShip, *_backgroundNode);
    // The palm's picture (200 x 400 points at scale 1, standing on its
    // foot's middle): its trunk meets the crown 24 right of the middle, and
    // the crown's middle stands 350 over the foot. A trunk sways a few
    // points either way, so a palm stands this far clear of the hull.
    constexpr float kTrunkTopX = 24, kCrownMiddle = 350, kSwayRoom = 12;
    // Two palms stand at least this far apart.
    constexpr float kPalmRoom = 120;
    for (Palm& palm : _palms) {
        gx::Node* holder = palm.holder;
        if (!holder || !holder->isVisible()) continue;
        const float scale = std::fabs(holder->getScaleY());
        const float trunk = (holder->getScaleX() < 0 ? -kTrunkTopX : kTrunkTopX) * scale;
        const float top = holder->getPositionX() + trunk;
        if (top < hull.getMinX() - kSwayRoom || top > hull.getMaxX() + kSwayRoom) continue;
        if (holder->getPositionY() + kCrownMiddle * scale <= hull.getMinY() - theme::kCrownUnderHull) continue;
        const float toLeft = hull.getMinX() - kSwayRoom - 1 - trunk;
        const float toRight = hull.getMaxX() + kSwayRoom + 1 - trunk;
        const bool leftFirst = top - hull.getMinX() < hull.getMaxX() - top;
        auto fits = [&](float x) {
            if (x < palm.from || x > palm.to) return false;
            for (const Palm& other : _palms)
                if (other.holder && other.holder != holder && other.holder->isVisible() &&
                    std::fabs(other.holder->getPositionX() - x) < kPalmRoom &&
                    std::fabs(other.holder->getPositionY() - holder->getPositionY()) < 1)
                    return false;
            return true;
        };
        bool moved = false;
        const std::array<float, 2> tries =
            leftFirst ? std::array<float, 2>{toLeft, toRight} : std::array<float, 2>{toRight, toLeft};
        for (const float x : tries)
            if (!moved && fits(x)) {
                holder->setPositionX(x);
                moved = true;
            }
        if (!moved) holder->setVisible(false);
    }
}

namespace {

// Where a node's picture lies on the level's parent, as a box.
gx::Rect boxInWorld(const gx::Node* node) {
    const gx::Size size = node->getContentSize();
    const gx::Vec2 a = node->convertToWorldSpace(gx::Vec2(0, 0));
    const gx::Vec2 b = node->convertToWorldSpace(gx::Vec2(size.width, size.height));
    const gx::Vec2 c = node->convertToWorldSpace(gx::Vec2(0, size.height));
    const gx::Vec2 d = node->convertToWorldSpace(gx::Vec2(size.width, 0));
    const float left = std::min({a.x, b.x, c.x, d.x}), right = std::max({a.x, b.x, c.x, d.x});
    const float bottom = std::min({a.y, b.y, c.y, d.y}), top = std::max({a.y, b.y, c.y, d.y});
    return gx::Rect(left, bottom, right - left, top - bottom);
}

} // namespace

void Catch_lagoon::keepSkeletonsClearOfFish() {
    // A skeleton lies far behind the sea floor and moves across the screen
    // more slowly than the floor does, so a bottom fish's hole passes in
    // front of it now and then: standing right over the hole, the skeleton
    // looked as if it grew out of the fish. While a hole is in front of it
    // the skeleton fades away into the water, and comes back once the
    // hole has passed.
    std::vector<gx::Rect> holes;
    for (const auto& fish : _bottomFishes) {
        if (!fish) continue;
        for (const gx::Node* part : {static_cast<const gx::Node*>(fish->getBackgroundSprite()),
                                     static_cast<const gx::Node*>(fish->getFrontSprite()),
                                     static_cast<const gx::Node*>(fish->getBodySprite())})
            if (part) holes.push_back(boxInWorld(part));
    }
    for (gx::Sprite* skeleton : _skeletons) {
        if (!skeleton) continue;
        const gx::Rect box = boxInWorld(skeleton);
        bool overHole = false;
        for (const gx::Rect& hole : holes) overHole = overHole || box.intersectsRect(hole);
        const int opacity = skeleton->getOpacity();
        const int next =
            overHole ? std::max(0, opacity - kSkeletonFadeStep) : std::min(255, opacity + kSkeletonFadeStep);
        if (next != opacity) skeleton->setOpacity(static_cast<uint8_t>(next));
    }
}

float Catch_lagoon::farShoreLift(float shown) {
    if (shown <= 0 || shown >= kShoreWhole) return 0;
    if (shown <= kShoreLeastShown) return shown;
    const float drawn = kShoreWhole * (shown - kShoreLeastShown) / (kShoreWhole - kShoreLeastShown);
    return shown - drawn;
}

void Catch_lagoon::updateBackgroundParallax(const gx::Vec2& f, const gx::Vec2& p) {
    CatchLevel::updateBackgroundParallax(f, p);
    movePalmsFromUnderTheShip();
    gx::Node* parent = getParent();
    const float parentX = parent ? parent->getPositionX() : 0.0f;
    const float parentY = parent ? parent->getPositionY() : 0.0f;
    const float parentScale = parent && parent->getScaleX() != 0 ? parent->getScaleX() : 1.0f;
    const float viewLeft = -parentX / parentScale;
    const float viewTop = (_screenSize.height - parentY) / parentScale - getPositionY();
    const float rowY = 50 * f.y + 700;
    const float lift = farShoreLift(viewTop - (rowY - kShoreUnderRow));
    if (_skyRoot) _skyRoot->setPosition(gx::Vec2(viewLeft, 120 * f.y));
    if (_middleHorizonRow) _middleHorizonRow->setPosition(gx::Vec2(420 * f.x, rowY + lift));
    if (_farHorizonRow) _farHorizonRow->setPosition(gx::Vec2(450 * f.x, 40 * f.y + 760 + lift));
    if (_moonHolder) _moonHolder->setPosition(gx::Vec2(viewLeft - 40 * f.x, 35 * f.y + 1000));
    if (_underwaterRow) _underwaterRow->setPosition(gx::Vec2(280 * f.x, 70 * f.y - 100));
    if (_deepWater) _deepWater->setPositionX(280 * f.x);
    keepSkeletonsClearOfFish();
    if (_gameLayerFiller) _gameLayerFiller->setPosition(gx::Vec2(-200 * f.x, _levelMin.y - 70 * f.y));
    if (_houseReflections) _houseReflections->setPosition(gx::Vec2(420 * f.x, 60 * f.y + 680 + lift));
    if (_mistRow) _mistRow->setPosition(gx::Vec2(_mistScroll + 300 * f.x, 60 * f.y + 614 + lift));
    // The surface gradient always reaches up to the middle horizon row.
    if (_waterSurfaceGradient && _middleHorizonRow)
        _waterSurfaceGradient->setScaleY((_middleHorizonRow->getPositionY() - _waterLevelY + 5) / 120);
    if (!DebugVariables::getInstance()->staticScenery) {
        _mistScroll -= kMistDrift;
        if (_mistScroll < -kMistTile) _mistScroll += kMistTile;
    }
}
