// The lagoon's ground: flat strips (palms on dry land), the shaped blocks of
// the stepped sea floor and the shores with their static polygons, colour
// fills and ship lines, the far banks behind the pools in the beach's dips,
// the obstacle classes that become random elements, ground decorations,
// breakable branches and the sea hazard areas.

#include "game/level/themes/Catch_lagoon.h"
#include "game/level/themes/SceneryMeshes.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/GameUtils.h"
#include "game/ui/widgets/DataNode.h"
#include "game/world/objects/WaterArea.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/catalogues/levels/DecorationItemInfo.h"
#include "game/level/themes/ThemeParts.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <cmath>
#include <vector>

namespace {

constexpr const char* kLagoonGroundEmpty = "lagoon_bg_empty.png";
// The sea floor's sand, laid under every ground piece on one grid from the
// level's origin, so that the floor of pieces side by side is one texture.
constexpr const char* kSeabedSand = "lagoon_seabed_sand.png";
constexpr float kLagoonGroundPi = 3.14159265f;

struct BlockForm {
    const char* image;
    float width;
    float height;
    gx::Vec2 offset;
    float anchorY;
    std::vector<int> polygons;
};

// Ground blocks by id; an id outside the table has no block.
const BlockForm* blockSpec(int id) {
    static const BlockForm blocks[] = {
        {"lagoon_ground_1x1_1.png", 100, 100, gx::Vec2(50, 50), 1.0f / 3, {6, 5}},
        {"lagoon_ground_2x1_1.png", 200, 100, gx::Vec2(100, 50), 1.0f / 3, {6, 5}},
        {"lagoon_ground_2x1_2.png", 200, 100, gx::Vec2(100, 50), 1.0f / 3, {7, 5}},
        {"lagoon_ground_2x2_1.png", 200, 200, gx::Vec2(100, 100), 0.25f, {6, 5}},
        {"lagoon_ground_3x1_3.png", 300, 100, gx::Vec2(150, 50), 1.0f / 3, {5, 6, 6}},
        {"lagoon_ground_3x1_4.png", 300, 100, gx::Vec2(150, 50), 1.0f / 3, {7, 5}},
        {"lagoon_ground_3x1_5.png", 300, 100, gx::Vec2(150, 50), 1.0f / 3, {8, 5}},
        {"lagoon_ground_3x2_1.png", 300, 200, gx::Vec2(150, 100), 0.25f, {7, 5}},
        {"lagoon_ground_3x2_2.png", 300, 200, gx::Vec2(150, 100), 0.25f, {7, 5}},
        {"lagoon_ground_4x1_1.png", 400, 100, gx::Vec2(200, 50), 1.0f / 3, {6, 5}},
        {"lagoon_ground_4x1_2.png", 400, 100, gx::Vec2(200, 50), 1.0f / 3, {8, 5}},
        {"lagoon_ground_4x2_1.png", 400, 200, gx::Vec2(200, 100), 0.25f, {7, 5}},
        {"lagoon_ground_4x2_2.png", 400, 200, gx::Vec2(200, 100), 0.25f, {7, 5}},
        {"lagoon_ground_4x2_3.png", 400, 200, gx::Vec2(200, 100), 0.25f, {7, 5}},
        {"lagoon_ground_4x2_4.png", 400, 200, gx::Vec2(200, 100), 0.25f, {7, 5, 6}},
        {"lagoon_ground_1x2_1.png", 100, 200, gx::Vec2(50, 110), 0.25f, {5, 6, 3}},
        {"lagoon_ground_1x3_1.png", 100, 300, gx::Vec2(50, 160), 0.2f, {6, 3, 5}},
        {"lagoon_ground_2x3_1.png", 200, 300, gx::Vec2(100, 160), 0.2f, {6, 5, 3}},
        {"lagoon_ground_3x3_1.png", 300, 300, gx::Vec2(150, 160), 0.2f, {6, 5, 3}},
        {"lagoon_ground_2x1_landing.png", 200, 100, gx::Vec2(100, 50), 1.0f / 3, {6, 5}},
    };
    return id >= 0 && id <= 19 ? &blocks[id] : nullptr;
}

using LagoonGroundPolygon = std::vector<gx::Vec2>;

// The outline of a block rising to the right from its low corner to its
// high one in a soft S: the slope is cut into as many convex pieces as the
// block has polygons, each a chord of the S bulging slightly upward over a
// flat bottom 40 below the block, with the polygon's count of corners.
std::vector<LagoonGroundPolygon> slopeOutline(const BlockForm& form) {
    const float halfW = form.width / 2;
    const float base = -form.offset.y;
    const float bottom = base - 40;
    auto slopeAt = [&](float x) {
        const float t = (x + halfW) / form.width;
        return base + form.height * t * t * (3 - 2 * t);
    };
    std::vector<LagoonGroundPolygon> result;
    const size_t m = form.polygons.size();
    for (size_t j = 0; j < m; ++j) {
        const float x0 = -halfW + form.width * static_cast<float>(j) / static_cast<float>(m);
        const float x1 = -halfW + form.width * static_cast<float>(j + 1) / static_cast<float>(m);
        const gx::Vec2 a(x0, slopeAt(x0));
        const gx::Vec2 b(x1, slopeAt(x1));
        const int n = form.polygons[j];
        LagoonGroundPolygon polygon{a, b};
        const int inner = n >= 4 ? n - 4 : 0;
        for (int i = 1; i <= inner; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(inner + 1);
            polygon.emplace_back(a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u + 4 * std::sin(kLagoonGroundPi * u));
        }
        polygon.emplace_back(x1, bottom);
        if (n >= 4) polygon.emplace_back(x0, bottom);
        result.push_back(polygon);
    }
    return result;
}

// The polygons of a block in points relative to its centre.
std::vector<LagoonGroundPolygon> blockPolygons(int id, const BlockForm& form) {
    if (id == 0)
        return {{gx::Vec2(50, 50), gx::Vec2(30, 45), gx::Vec2(-36, -51), gx::Vec2(-36, -89), gx::Vec2(55, -89),
                 gx::Vec2(55, 48)},
                {gx::Vec2(-15, -89), gx::Vec2(-15, -34), gx::Vec2(-50, -50), gx::Vec2(-55, -54), gx::Vec2(-55, -89)}};
    if (id == 1 || id == Catch_lagoon::kShoreBlock)
        return {
            {gx::Vec2(100, 50), gx::Vec2(58, 44), gx::Vec2(-74, -54), gx::Vec2(-74, -92), gx::Vec2(104, -92),
             gx::Vec2(104, 48)},
            {gx::Vec2(-38, -36), gx::Vec2(-100, -50), gx::Vec2(-105, -52), gx::Vec2(-105, -92), gx::Vec2(-38, -92)}};
    return slopeOutline(form);
}

// A sprite from the level's empty frame, anchored at (0, 0).
std::shared_ptr<gx::Sprite> emptyHolder() {
    return theme::holderSprite(kLagoonGroundEmpty);
}

} // namespace

void Catch_lagoon::addFlatGround(const gx::Vec2& position, float width) {
    const float left = _levelMin.x;
    const float right = _levelMax.x;
    const char* image = "lagoon_ground_1x0_1.png";
    if (position.y > _waterLevelY) {
        image = "lagoon_ground_1x0_2.png";
        // Palms on dry land, never within 200 of a level border.
        float x = position.x + 80 + 250 * randomUnit();
        if (x < left + 200) x = left + 200 + 50 * randomUnit();
        const float end = std::min(right - 200, position.x + width - 80);
        const float from = std::max(left + 200, position.x + 80);
        int previous = 0;
        if (x < end) {
            do {
                const int kind = theme::drawKindUnlike(2, previous);
                previous = kind;
                auto holder = emptyHolder();
                holder->setPosition(gx::Vec2(x, position.y));
                holder->setScale(0.8f + 0.2f * randomUnit());
                const bool mirrored = randomUnit() < 0.5f;
                if (mirrored) holder->setScaleX(-holder->getScaleX());
                theme::addTo(holder, theme::frameSprite(theme::frameName("lagoon_palm_%d.png", kind), gx::Vec2(0, 0),
                                                        gx::Vec2(0.5f, 0)));
                const float d = mirrored ? -1.0f : 1.0f;
                holder->runAction(gx::RepeatForever::create(
                    gx::Sequence::create(gx::EaseSineInOut::create(gx::SkewTo::create(3, d, 0)),
                                         gx::EaseSineInOut::create(gx::SkewTo::create(3, -d, 0)), nullptr)));
                theme::nameLayer(holder, "palm");
                theme::addTo(_backgroundNode, holder);
                _palms.push_back({holder.get(), from, end});
                x += 280 + 100 * randomUnit();
            } while (x <= end);
        }
    }
    // The level's own floor carries a strip at y 0 (unless the floor lies
    // deep).
    const bool deepFloor = _levelInfo && _levelInfo->lowFloor;
    if (!(position.y == 0 && !deepFloor))
        theme::addPointsShape(*this, {gx::Vec2(0, 0), gx::Vec2(0, -800), gx::Vec2(width, -800), gx::Vec2(width, 0)}, 1,
                              position, gx::Vec2(0, 0), false, false);
    auto strip = theme::frameSprite(image, gx::Vec2(position.x, position.y + _groundSpriteLift), gx::Vec2(0, 0.5f));
    if (strip) strip->setScaleX(width / 100);
    theme::addTo(_groundNode, strip);
    // the strip's grass band: its top a point over the strip's middle, its
    // foot the strip's own
    const float surface = position.y + floorTopOverLine();
    coverGrassUnderWater({gx::Vec2(position.x, surface), gx::Vec2(position.x + width, surface)}, 21);
    // (the dunes are heaped once the pits are dug, last of the level's building)
    if (surface < _waterLevelY - kDuneClearOfLine) _duneStrips.emplace_back(position.x, width, surface);
    auto fill = theme::frameSprite("lagoon_ground_color.png", gx::Vec2(position.x, position.y + _groundSpriteLift),
                                   gx::Vec2(0, 1));
    if (fill) {
        fill->setScaleX(width / 20);
        fill->setScaleY((position.y + 300) / 20);
    }
    theme::drawOpaque(fill);
    theme::nameLayer(fill, "ground fill");
    theme::addTo(_backgroundNode, fill);
    addSeabedSand(gx::Rect(position.x, _groundSpriteLift - 300, width, position.y + 300));
    _groundPieces.push_back({-1, position, gx::Vec2(position.x + width, position.y)});
}

float Catch_lagoon::duneHeightAt(float x) {
    // Long low dunes with shorter ripples riding on them, all of the
    // level's x alone: two strips side by side at one height draw one
    // line, and the level's random draws stay as they were.
    constexpr float kTwoPi = 2 * kLagoonGroundPi;
    const float h = 15 + 10.5f * std::sin(kTwoPi * x / 310) + 6 * std::sin(kTwoPi * x / 131 + 1.3f) +
                    3 * std::sin(kTwoPi * x / 57 + 0.4f);
    return std::clamp(h, 0.0f, kDuneHighest);
}

float Catch_lagoon::duneRiseAt(float left, float width, float x) const {
    float end = std::min(x - left, left + width - x);
    for (const auto& [from, to] : _pitSpans) end = std::min(end, x < from ? from - x : x > to ? x - to : 0.0f);
    const float t = std::clamp(end / kDuneEndTaper, 0.0f, 1.0f);
    return duneHeightAt(x) * t * t * (3 - 2 * t);
}

float Catch_lagoon::groundTopDrawnAt(float x) const {
    for (const auto& [left, width, surface] : _duneStrips)
        if (width > 2 * kDuneEndTaper && left <= x && x <= left + width) return surface + duneRiseAt(left, width, x);
    const float g = groundHeightUnder(x);
    return std::isnan(g) ? g : g + _groundSpriteLift + kSandRimOverLine;
}

void Catch_lagoon::cutAtGroundTop() {
    // Cut each planted picture where the ground's drawn top meets it, the
    // dunes' crests too: what lies under that line is in the ground.
    constexpr float kStep = 6;
    for (const GroundCut& cut : _groundCuts) {
        if (!cut.stencil) continue;
        for (float x = cut.left; x < cut.right; x += kStep) {
            const float x1 = std::min(cut.right, x + kStep);
            const float a = groundTopDrawnAt(x), b = groundTopDrawnAt(x1);
            const float lowA = std::isnan(a) ? cut.foot : a, lowB = std::isnan(b) ? cut.foot : b;
            const gx::Vec2 quad[4] = {gx::Vec2(x, lowA), gx::Vec2(x1, lowB), gx::Vec2(x1, cut.top),
                                      gx::Vec2(x, cut.top)};
            cut.stencil->drawSolidPoly(quad, 4, gx::Color4F(1, 1, 1, 1));
        }
    }
}

void Catch_lagoon::addSeabedDunes(float left, float width, float surface) {
    // A flat strip's top under the water drew one straight line across the
    // screen, a ruler's edge rather than a sea floor. Sand heaped in dunes
    // rises and falls over the walking line (never under it, so no one
    // stands over water), tapering to the line at the strip's ends, where
    // it meets a block's own edge, and beside a pit, whose mouth opens in
    // the floor's own line.
    if (!(width > 2 * kDuneEndTaper)) return;
    const int steps = std::max(2, static_cast<int>(width / 8));
    std::vector<gx::Vec2> top;
    for (int i = 0; i <= steps; ++i) {
        const float x = left + width * static_cast<float>(i) / static_cast<float>(steps);
        top.emplace_back(x, surface + duneRiseAt(left, width, x));
    }
    if (gx::Node* sand = theme::textureUnderSurface(kSeabedSand, top, surface - kGrassBandDepth, "seabed dunes"))
        _groundNode->addChild(sand);
    // The dunes lie behind the floor the hunter walks on, so the water
    // between hazes them: bluer and flatter than the near sand. Lit as
    // brightly as the floor's top they read as that top, and the hunter
    // and the bottom fish on the walking line stood sunk under their crest.
    if (auto* haze = theme::SceneryDrawNode::create()) {
        const gx::Color4F blue(0.25f, 0.52f, 0.7f, 0.6f);
        for (size_t i = 0; i + 1 < top.size(); ++i) {
            const gx::Vec2 quad[] = {top[i], top[i + 1], gx::Vec2(top[i + 1].x, surface), gx::Vec2(top[i].x, surface)};
            haze->drawSolidPoly(quad, 4, blue);
        }
        haze->setName("seabed dunes haze");
        _groundNode->addChild(haze);
    }
    // Under the walking line the near floor takes the sun, as the floor's
    // top under the shade does (its lightest), down to where that shade
    // begins: a row left between the two showed unlit as a dark line ruled
    // across the screen. Where the strip meets a block's slope, whose sand
    // stands kSandRimOverLine over its line, the lit top rises to the
    // slope's over the last points, so the two are one lit surface: cut
    // square it stood a step lower than the slope's top beside it.
    const float toBlock = kSandRimOverLine - (floorTopOverLine() - _groundSpriteLift);
    const bool blockLeft = meetsBlockAt(left, surface - floorTopOverLine());
    const bool blockRight = meetsBlockAt(left + width, surface - floorTopOverLine());
    const auto litTopAt = [&](float x) {
        float rise = 0;
        for (const auto& [end, meets] : {std::pair<float, bool>{left, blockLeft}, {left + width, blockRight}}) {
            if (!meets) continue;
            const float t = std::clamp(1 - std::fabs(x - end) / kLitRampToBlock, 0.0f, 1.0f);
            rise = std::max(rise, toBlock * t * t * (3 - 2 * t));
        }
        return surface + rise;
    };
    if (auto* lit = theme::SceneryDrawNode::create()) {
        const gx::Color4F sun = sunlitSandUnderWater(_waterLevelY - surface);
        const float foot = surface - 1 - kBlockSandUnderSurface;
        for (size_t i = 0; i + 1 < top.size(); ++i) {
            const float a = top[i].x, b = top[i + 1].x;
            const gx::Vec2 quad[] = {gx::Vec2(a, litTopAt(a)), gx::Vec2(b, litTopAt(b)), gx::Vec2(b, foot),
                                     gx::Vec2(a, foot)};
            lit->drawSolidPoly(quad, 4, sun);
        }
        lit->setName("seabed dunes lit");
        _groundNode->addChild(lit);
    }
    // the far crests catch a little of the light from the surface, dimmed
    // by the water in front of them (none along the lit top, where the
    // dunes have sunk to the floor's line)
    if (auto* edge = theme::SceneryDrawNode::create()) {
        for (size_t i = 0; i + 1 < top.size(); ++i)
            if (top[i].y > litTopAt(top[i].x) + 1 && top[i + 1].y > litTopAt(top[i + 1].x) + 1)
                edge->drawSegment(top[i] + gx::Vec2(0, 1), top[i + 1] + gx::Vec2(0, 1), 1.2f,
                                  gx::Color4F(0.72f, 0.8f, 0.8f, 0.45f));
        edge->setName("seabed dune crests");
        _groundNode->addChild(edge);
    }
}

void Catch_lagoon::addSeabedSand(const gx::Rect& area) {
    // Over the piece's fill of one colour, which stays where the sand's
    // frame is missing.
    auto sand = theme::tiledFill(kSeabedSand, kLagoonGroundEmpty, area, gx::Vec2(0, 0), gx::Color3B::WHITE, true);
    theme::nameLayer(sand, "seabed sand");
    theme::addTo(_backgroundNode, sand);
}

void Catch_lagoon::addBlockSand(const gx::Vec2& corner, const gx::Size& size, float below, bool mirrored) {
    // A block's picture carries sand of its own, tiled from its frame's
    // corner (and mirrored with a falling block): beside the strips and
    // blocks around it, whose sand lies on the level's grid, it showed a
    // vertical seam at each join. Over the picture, under its surface band,
    // the level lays its own sand on its own grid, cut to the block's body.
    const float lift = _groundSpriteLift;
    const float bottom = corner.y + lift - below;
    std::vector<gx::Vec2> body;
    constexpr int kSteps = 32;
    for (int i = 0; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        const float k = mirrored ? 1 - t : t;
        body.emplace_back(corner.x + size.width * t,
                          corner.y + lift + size.height * k * k * (3 - 2 * k) - kBlockSandUnderSurface);
    }
    if (gx::Node* sand = theme::textureUnderSurface(kSeabedSand, body, bottom, "block sand"))
        _groundNode->addChild(sand);
    for (gx::Vec2& point : body) point.y += kBlockSandUnderSurface;
    coverGrassUnderWater(body, kGrassBandDepth);
}

void Catch_lagoon::coverGrassUnderWater(const std::vector<gx::Vec2>& surface, float depth) {
    // The pieces' pictures carry a band of grass along their top, which is
    // right on dry land; under the water it read as a lawn on the sea floor.
    // Under the line the level lays the sea floor's sand (on its own grid,
    // as the sand under the band lies) over the band, with a pale rim where
    // the sand meets the water, lit through the water (sea-green under it,
    // not the dry sand's cream). The band runs deeper on a slope, measured
    // straight down; short runs keep each cut close to the band.
    // Where a bank comes out of the water the grass does not reach the
    // water: it stops a little up the bank and thins to its end in a
    // ragged taper, the sand taking the band's lower part beside it. Cut
    // square at the line it read as a lawn stopping mid-slope, and the sand
    // after the cut stood as a pale wedge before the water.
    const float line = _waterLevelY;
    const float grassEnd = line + kGrassClearOfWater;
    constexpr size_t kRun = 4;
    const auto steepOf = [](const gx::Vec2& a, const gx::Vec2& b) {
        const float slope = b.x > a.x ? (b.y - a.y) / (b.x - a.x) : 0.0f;
        return std::sqrt(1 + slope * slope);
    };
    // where the sand's top crosses the grass's end over the water line
    std::vector<float> shores;
    for (size_t i = 0; i + 1 < surface.size(); ++i) {
        const float steep = steepOf(surface[i], surface[i + 1]);
        const float a = surface[i].y + kSandRimOverLine * steep - grassEnd;
        const float b = surface[i + 1].y + kSandRimOverLine * steep - grassEnd;
        if ((a < 0) != (b < 0)) shores.push_back(surface[i].x + (surface[i + 1].x - surface[i].x) * a / (a - b));
    }
    const auto reachAt = [&](float x) {
        float reach = std::numeric_limits<float>::max();
        for (const float shore : shores) reach = std::min(reach, std::fabs(x - shore));
        return reach;
    };
    // Near a shore the top is walked in short steps, so that the taper's
    // ragged edge has room to show; elsewhere the piece's own steps do. The
    // runs stay the piece's own (each kRun of its steps), and the short
    // steps lie whole points on from a run's start: a run's sand is tiled
    // from the level's grid, and a run ending a fraction of a point past a
    // tile's edge would leave a copy of the tile thinner than a point.
    std::vector<gx::Vec2> top;
    std::vector<size_t> runStarts;
    for (size_t i = 0; i + 1 < surface.size(); ++i) {
        const gx::Vec2& a = surface[i];
        const gx::Vec2& b = surface[i + 1];
        if (i % kRun == 0) runStarts.push_back(top.size());
        top.push_back(a);
        const bool near =
            reachAt(a.x) < kGrassTaperSpan || reachAt(b.x) < kGrassTaperSpan ||
            (!shores.empty() && std::min(a.x, b.x) <= shores.front() && shores.front() <= std::max(a.x, b.x));
        if (!near || !(b.x > a.x)) continue;
        const float start = surface[i - i % kRun].x;
        for (float x = start + 2 * std::floor((a.x - start) / 2 + 1); x < b.x - 0.5f; x += 2)
            if (x > a.x + 0.5f) top.push_back(a + (b - a) * ((x - a.x) / (b.x - a.x)));
    }
    if (!surface.empty()) top.push_back(surface.back());
    runStarts.push_back(top.size() - 1);
    const auto steepAt = [&](size_t i) { return steepOf(top[i > 0 ? i - 1 : i], top[i + 1 < top.size() ? i + 1 : i]); };
    // A blade's length along the taper, of the level's x alone (a fixed
    // scramble, not a draw: the level's random draws stay as they were).
    const auto ragged = [](float x) {
        const float v = std::round(x / 2) * 0.6180339887f;
        return 0.45f + 0.55f * (v - std::floor(v));
    };
    const auto grassKeptAt = [&](float x, float band) {
        const float reach = reachAt(x);
        if (reach >= kGrassTaperSpan) return band;
        return std::min(band, band * reach / kGrassTaperSpan * ragged(x));
    };
    auto* rim = theme::SceneryDrawNode::create();
    for (size_t run = 0; run + 1 < runStarts.size(); ++run) {
        const size_t from = runStarts[run], to = runStarts[run + 1];
        std::vector<gx::Vec2> cover;
        float bottom = std::numeric_limits<float>::max();
        bool covers = false;
        for (size_t i = from; i <= to; ++i) {
            const float steep = steepAt(i);
            const float low = top[i].y - depth * steep, sandTop = top[i].y + kSandRimOverLine * steep;
            bottom = std::min(bottom, low);
            const float at = sandTop < grassEnd ? sandTop : sandTop - grassKeptAt(top[i].x, sandTop - low);
            cover.emplace_back(top[i].x, std::max(at, low));
            covers = covers || at > low + 0.01f;
        }
        if (!covers) continue;
        if (gx::Node* sand = theme::textureUnderSurface(kSeabedSand, cover, bottom, "sand under water"))
            _groundNode->addChild(sand);
        for (size_t i = from; i < to; ++i) {
            const gx::Vec2& a = top[i];
            const gx::Vec2& b = top[i + 1];
            if (rim && a.y + 1 < line && b.y + 1 < line) {
                // (the dry sand's cream where it touches the line, turning
                // sea-green over the first points under it)
                const float w = std::clamp((line - std::max(a.y, b.y) - 1) / 6, 0.0f, 1.0f);
                rim->drawSegment(a + gx::Vec2(0, 1), b + gx::Vec2(0, 1), 1.2f,
                                 gx::Color4F(0.93f + (0.8f - 0.93f) * w, 0.87f + (0.92f - 0.87f) * w,
                                             0.7f + (0.88f - 0.7f) * w, 0.9f));
            }
        }
    }
    if (rim) {
        rim->setName("sand rim under water");
        _groundNode->addChild(rim);
    }
    addWaterline(surface);
}

void Catch_lagoon::addWaterline(const std::vector<gx::Vec2>& surface) {
    // Where a bank goes down into the water its sand is wet: one even band
    // a little darker than the dry sand, along the sand's top from a few
    // points over the line (where the waves wash it, under the grass's last
    // blades) down into the water, where it fades as the water in front
    // takes over, with a thin lit line of foam where the surface meets the
    // sand. Laid in short steps with its shade changing smoothly: two
    // bands laid over each other, each cut in the piece's own steps with a
    // ragged foot, drew dark smears down the slope at the water's edge.
    const float line = _waterLevelY;
    auto* node = theme::SceneryDrawNode::create();
    if (!node) return;
    const auto wetAt = [&](float over) {
        // full from kWaterlineFull over the line down to kWaterlineUnder
        // under it, fading in over it from kWaterlineOver and out under it
        // by kWetBankFade
        float t = 1;
        if (over > kWaterlineFull)
            t = std::clamp((kWaterlineOver - over) / (kWaterlineOver - kWaterlineFull), 0.0f, 1.0f);
        if (over < -kWaterlineUnder)
            t = std::clamp((kWetBankFade + over) / (kWetBankFade - kWaterlineUnder), 0.0f, 1.0f);
        return t * t * (3 - 2 * t);
    };
    constexpr float kStep = 2;
    for (size_t i = 0; i + 1 < surface.size(); ++i) {
        const gx::Vec2 a = surface[i], b = surface[i + 1];
        if (!(b.x > a.x)) continue;
        const float slope = (b.y - a.y) / (b.x - a.x);
        const float steep = std::sqrt(1 + slope * slope);
        const float rim = kSandRimOverLine * steep;
        if (std::min(a.y, b.y) + rim > line + kWaterlineOver || std::max(a.y, b.y) + rim < line - kWetBankFade)
            continue;
        const int cuts = std::max(1, static_cast<int>(std::ceil((b.x - a.x) / kStep)));
        const float deep = kWetBankDepth * steep, soft = 0.5f * kWetBankDepth * steep;
        for (int k = 0; k < cuts; ++k) {
            const gx::Vec2 p = a + (b - a) * (static_cast<float>(k) / cuts);
            const gx::Vec2 q = a + (b - a) * (static_cast<float>(k + 1) / cuts);
            const float topP = p.y + rim, topQ = q.y + rim;
            gx::Color4F shade = kWetBankShade;
            shade.a *= wetAt(0.5f * (topP + topQ) - line);
            if (!(shade.a > 0.003f)) continue;
            const gx::Vec2 band[4] = {gx::Vec2(p.x, topP - deep), gx::Vec2(q.x, topQ - deep), gx::Vec2(q.x, topQ),
                                      gx::Vec2(p.x, topP)};
            node->drawSolidPoly(band, 4, shade);
            // its foot soft, not a ruled edge
            shade.a *= 0.45f;
            const gx::Vec2 foot[4] = {gx::Vec2(p.x, topP - deep - soft), gx::Vec2(q.x, topQ - deep - soft),
                                      gx::Vec2(q.x, topQ - deep), gx::Vec2(p.x, topP - deep)};
            node->drawSolidPoly(foot, 4, shade);
            // the foam where the water's surface meets the sand
            if (std::min(topP, topQ) <= line + 1.5f && std::max(topP, topQ) >= line - 4)
                node->drawSegment(gx::Vec2(p.x, topP - 0.8f), gx::Vec2(q.x, topQ - 0.8f), 0.9f,
                                  gx::Color4F(0.95f, 0.98f, 0.97f, 0.75f));
        }
    }
    node->setName("waterline");
    _groundNode->addChild(node);
}

void Catch_lagoon::addGroundBlockWithId(int id, const gx::Vec2& position, bool mirrored) {
    CatchLevel::addGroundBlockWithId(id, position, mirrored);
    gx::Vec2 at = position;
    placeGroundBlock(id, at, mirrored);
}

void Catch_lagoon::placeGroundBlock(int id, gx::Vec2& position, bool mirrored) {
    const BlockForm* form = blockSpec(id);
    if (!form) return;
    const float x = position.x;
    const float y = position.y;
    const float w = form->width;
    const float h = form->height;
    if (id == kShoreBlock) {
        addLandingArea(gx::Vec2(mirrored ? x + 150 : x + 50, y + 50), 0);
        if (auto record = DataNode::create()) {
            record->point = gx::Vec2(x + 100, y);
            record->integer = mirrored ? 1 : 0;
            // Where the water shows from over this shore: the landing's
            // picture (stood below at y + the sprite lift, its top its
            // height higher) rises in a soft S, a share t * t * (3 - 2 t) of
            // its height at the share t of its width, and its grass reaches
            // 5 points further out than that line; the water begins where
            // that grass meets the water line (the S turned round: steeper
            // in its middle than a straight ramp, it meets the line further
            // in than the ramp did, and the light line stopped short of the
            // grass over open water).
            const float rise = std::clamp((_waterLevelY - (y + _groundSpriteLift)) / h, 0.0f, 1.0f);
            const float in = w * (0.5f - std::sin(std::asin(1 - 2 * rise) / 3)) - 5;
            record->points[0] = gx::Vec2(mirrored ? x + w - in : x + in, 0);
            _landingBlocks.push_back(record);
        }
        auto border = theme::frameSprite("lagoon_water_border.png", gx::Vec2(mirrored ? x + 103 : x + 97, y + 60),
                                         gx::Vec2(0.5f, 0));
        if (border && mirrored) border->setScaleX(-1);
        theme::addTo(_groundNode, border, 1);
    }
    for (const LagoonGroundPolygon& polygon : blockPolygons(id, *form))
        theme::addPointsShape(*this, polygon, 1, position, form->offset, mirrored, false);
    if (mirrored) position.x += w;
    auto fill = theme::frameSprite("lagoon_ground_color.png", gx::Vec2(position.x, y), gx::Vec2(0, 1));
    if (fill) {
        fill->setScaleX(w / 20);
        fill->setScaleY((y + 320) / 20);
    }
    theme::drawOpaque(fill);
    theme::nameLayer(fill, "ground fill");
    theme::addTo(_backgroundNode, fill);
    addSeabedSand(gx::Rect(x, -320, w, y + 320));
    auto image =
        theme::frameSprite(form->image, gx::Vec2(position.x, y + _groundSpriteLift), gx::Vec2(0, form->anchorY));
    theme::addTo(_groundNode, image);
    if (image) addBlockSand(gx::Vec2(x, y), gx::Size(w, h), image->getContentSize().height * form->anchorY, mirrored);
    if (mirrored) {
        if (image) image->setScaleX(-1);
        if (fill) fill->setScaleX(-fill->getScaleX());
        addAreaForShipToAvoid(gx::Vec2(position.x - w, y), gx::Vec2(position.x, y + h), false);
        _groundPieces.push_back({id, gx::Vec2(x, y + h), gx::Vec2(x + w, y)});
    } else {
        addAreaForShipToAvoid(gx::Vec2(x, y), gx::Vec2(x + w, y + h), false);
        _groundPieces.push_back({id, gx::Vec2(x, y), gx::Vec2(x + w, y + h)});
    }
}

void Catch_lagoon::addObstacleWithSize(int sizeClass, const gx::Vec2& position, float extraWidth) {
    CatchLevel::addObstacleWithSize(sizeClass, position, extraWidth);
    gx::Vec2 at = position;
    placeObstacle(sizeClass, at, extraWidth);
}

void Catch_lagoon::placeObstacle(int sizeClass, gx::Vec2& position, float extraWidth) {
    int low = 7;
    int high = 13;
    switch (sizeClass) {
    case 2:
        low = 16, high = 19;
        break;
    case 3:
        low = 22, high = 23;
        break;
    case 4:
        low = high = 26;
        break;
    case 9:
        low = 29, high = 31;
        // Floating boats stand further right than their mark.
        position.x += 280;
        break;
    case 10:
        low = 2, high = 4;
        break;
    case 11:
        low = 34, high = 36;
        break;
    case 12:
        low = 39, high = 41;
        break;
    default:
        break;
    }
    int id = 0;
    // The tall coral stands only deep under the water.
    do {
        id = static_cast<int>(randomIntBetween(low, high));
    } while (id == 10 && position.y > _waterLevelY - 400);
    const bool mirrored = randomUnit() < 0.5f;
    gx::Vec2 at(position.x + std::trunc(randomUnit() * extraWidth), position.y);
    addGameElementWithId(id, at, mirrored);
}

void Catch_lagoon::addSeaHazardArea(const gx::Rect& rect) {
    addJellyFishArea(rect.origin, rect.size.width);
    addSharkArea(rect.origin, rect.size.width);
}

void Catch_lagoon::addDecorations() {
    CatchLevel::addDecorations();
    for (const auto& area : _decorationAreas) {
        if (!area || !(randomUnit() < 0.66f)) continue;
        theme::addTo(_levelObjectsNode,
                     addGroundDecoration(area->_width, gx::Vec2(area->_position.x, area->_position.y)));
    }
}

std::shared_ptr<gx::Sprite> Catch_lagoon::addGroundDecoration(float width, const gx::Vec2& position) {
    std::vector<std::shared_ptr<DecorationItemInfo>> candidates;
    for (const auto& [image, w] : {std::pair<const char*, float>{"lagoon_decoration_1.png", 75},
                                   std::pair<const char*, float>{"lagoon_decoration_2.png", 78},
                                   std::pair<const char*, float>{"lagoon_decoration_3.png", 50}})
        if (auto info = DecorationItemInfo::create(image, w)) candidates.push_back(info);
    shuffleRandomly(candidates);
    for (const auto& item : candidates) {
        if (item->width > width) continue;
        const float x = position.x + std::trunc((width - item->width) * randomUnit());
        auto sprite = theme::frameSprite(item->imageName, gx::Vec2(x, position.y), gx::Vec2(0.5f, 0.5f));
        if (!sprite) return nullptr;
        sprite->setColor(kUnderwaterTint);
        if (randomUnit() < 0.5f) sprite->setScaleX(-1);
        return sprite;
    }
    return nullptr;
}

void Catch_lagoon::addRandomGameElements() {
    CatchLevel::addRandomGameElements();
    for (const auto& area : _breakableDecorationAreas) {
        if (!area) continue;
        const int type = randomUnit() < 0.5f ? 15 : 14;
        const bool mirrored = randomUnit() < 0.5f;
        const gx::Vec2 at(area->_position.x + randomUnit() * area->_width, area->_position.y);
        theme::addTo(_levelObjectsNode, theme::createSceneryItem(*this, at, type, mirrored, 0));
    }
}

gx::Color4F Catch_lagoon::seabedShadeAt(float depth, float water) {
    // Sunlit sand just under the surface band, its lightest at the top and
    // fading out by 100 points, so the floor's edge stands bright against
    // the water over it; from 50 points down the sand darkens toward a deep
    // sea-blue until 350 points, and stays so below. Where no water lies in
    // front the section darkens less, toward a warm brown, and its sunlit
    // top is a warm cream. Under the water the sun comes through it: the lit
    // top is a cool sea-green, a little dimmer than the dry sand, handing
    // over more slowly to the deep blue under it. A cream top there made
    // the drowned slope paler than the dry bank over the line, and the
    // bank read as going on in the air past where its grass ends.
    const float w = std::clamp(water, 0.0f, 1.0f);
    const float fadeSpan = 84 + 120 * w;
    const float light = 0.6f * std::clamp(1 - (depth - kBlockSandUnderSurface) / fadeSpan, 0.0f, 1.0f);
    const float k = std::clamp((depth - 50) / 300, 0.0f, 1.0f);
    // A dark blue laid thinly keeps more of the sand's grain than a pale
    // one laid thickly for the same darkening.
    const float deep = 0.5f * k * (2 - k) * (0.36f + 0.64f * w);
    const float share = light + deep;
    if (!(share > 0)) return gx::Color4F(0, 0, 0, 0);
    const float lightR = 1.0f + (0.8f - 1.0f) * w, lightG = 0.96f + (0.95f - 0.96f) * w,
                lightB = 0.82f + (0.9f - 0.82f) * w;
    const float deepR = 0.36f + (0.05f - 0.36f) * w, deepG = 0.27f + (0.26f - 0.27f) * w,
                deepB = 0.17f + (0.5f - 0.17f) * w;
    // The two laid as one: a draw node takes a plain colour and weighs it
    // by its opacity itself, so a colour already weighed (as the light
    // was) came out darker than the sand under it, not lighter.
    return gx::Color4F((light * lightR + deep * deepR) / share, (light * lightG + deep * deepG) / share,
                       (light * lightB + deep * deepB) / share, share);
}

gx::Color4F Catch_lagoon::sunlitSandUnderWater(float under) {
    // Over the line (a slope's lit rim reaches a few points out of the
    // water) it is the dry sand's cream, turning sea-green over the first
    // points under it.
    return seabedShadeAt(kBlockSandUnderSurface, std::clamp(under / 6, 0.0f, 1.0f));
}

float Catch_lagoon::waterInFrontAt(float y) const {
    return underWaterShare(y, 0, kWaterInFrontWhole);
}

void Catch_lagoon::addSeabedDepth() {
    addWaterVeil(_levelMin.x, _levelMax.x - _levelMin.x, _waterLevelY);
    for (const auto& [left, width, surface] : _duneStrips) addSeabedDunes(left, width, surface);
    cutAtGroundTop();
    const float lift = _groundSpriteLift;
    // thin bands, so the darkening reads as one fall of light and not as
    // steps
    constexpr float kBand = 4;
    constexpr float kDeepest = 350;
    const auto smooth = [](float t) { return t * t * (3 - 2 * t); };
    // The pieces' faces, for what lies in them and the water over it, laid
    // once every piece's shade is: a patch reaching over into the next
    // piece was cut upright at the join by that piece's shade.
    struct Face {
        std::vector<gx::Vec2> surface;
        float bottom;
        bool land;
    };
    std::vector<Face> faces;
    for (const GroundPiece& piece : _groundPieces) {
        const float width = piece.end.x - piece.start.x;
        if (!(width > 0)) continue;
        // the surface line the piece's picture draws (a block's soft S) and
        // the foot of the sand laid under it
        const int steps = piece.id < 0 ? 1 : 32;
        const float bottom = piece.id < 0 ? lift - 300 : -320;
        std::vector<gx::Vec2> surface;
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            surface.emplace_back(piece.start.x + width * t,
                                 piece.start.y + lift + (piece.end.y - piece.start.y) * smooth(t));
        }
        auto* shade = theme::SceneryDrawNode::create();
        if (!shade) continue;
        shade->setName("seabed depth");
        // (a piece reaching up out of the water, a shore, is land)
        const bool land = std::max(piece.start.y, piece.end.y) + lift > _waterLevelY - 20;
        // A block's top band under the water takes the slope's light; a flat
        // strip's has no light of its own, so under the water its shade
        // starts at its sand's rim over the walking line. Started under the band, as on dry land, it
        // left a tan strip of the bare sand along the walking line, with
        // straight ends and a ruled lower edge, bright against the
        // sea-green floor beside and under it.
        // (a strip deep enough to carry dunes has the lit lip along its top)
        const bool dunes = std::any_of(_duneStrips.begin(), _duneStrips.end(), [&](const auto& strip) {
            return std::fabs(std::get<0>(strip) - piece.start.x) < 0.5f;
        });
        const float shadeFrom = piece.id < 0 && !land && !dunes ? -kSandRimOverLine : kBlockSandUnderSurface;
        // Down each step of the surface, the bands one under the other
        // (those a shading from one to another draws alike laid as one).
        // Each band's colour takes the water's share in front by how deep
        // the band's middle lies under the line, the place's alone.
        std::vector<theme::SceneryDrawNode::DepthBand> bands;
        for (size_t i = 0; i + 1 < surface.size(); ++i) {
            const gx::Vec2 a = surface[i], b = surface[i + 1];
            bands.clear();
            float d0 = shadeFrom;
            for (; d0 < kDeepest; d0 += kBand) {
                const float topA = std::max(bottom, a.y - d0), topB = std::max(bottom, b.y - d0);
                const float lowA = std::max(bottom, a.y - d0 - kBand), lowB = std::max(bottom, b.y - d0 - kBand);
                if (topA <= lowA && topB <= lowB) continue;
                const gx::Color4F colour =
                    seabedShadeAt(d0 + kBand / 2, waterInFrontAt(0.25f * (topA + topB + lowA + lowB)));
                if (colour.a > 0.002f) bands.push_back({d0, d0 + kBand, colour});
            }
            shade->addDepthBands(a, b, bottom, bands);
            // the last band reaches down to the sand's foot, lying wholly
            // under its top's water
            const float topA = std::max(bottom, a.y - d0), topB = std::max(bottom, b.y - d0);
            if (topA <= bottom && topB <= bottom) continue;
            const gx::Color4F deepest = seabedShadeAt(kDeepest, waterInFrontAt(std::min(topA, topB)));
            if (deepest.a > 0.002f)
                shade->addDepthBands(a, b, bottom, {{d0, std::numeric_limits<float>::max(), deepest}});
        }
        _groundNode->addChild(shade);
        if (piece.id >= 0) addSlopeLight(surface);
        faces.push_back({surface, bottom, land});
        if (land) continue;
        // weed and stones on the floor under the water, one for about every
        // 220 points, lying near the floor's top edge (a clump is a thing on
        // the sand seen from the side), and the few lower down smaller,
        // bluer and fainter: clumps spread at any height over the face read
        // as stickers on it. (Every clump's draws are taken, kept or not,
        // so the level's later draws stay as they were.)
        const int items = static_cast<int>(width / 110) + (randomUnit() < 0.5f ? 1 : 0);
        for (int n = 0; n < items; ++n) {
            const float t = randomUnit();
            const float surfaceY = piece.start.y + lift + (piece.end.y - piece.start.y) * smooth(t);
            const float r = randomUnit();
            const float depth = 30 + 150 * r * r * r;
            const int kind = 1 + static_cast<int>(randomUnit() * 2.999f);
            const bool mirrored = randomUnit() < 0.5f;
            if (n % 2 == 1 || surfaceY - depth < bottom + 20) continue;
            auto item = theme::frameSprite(theme::frameName("lagoon_decoration_%d.png", kind),
                                           gx::Vec2(piece.start.x + width * t, surfaceY - depth), gx::Vec2(0.5f, 0.3f),
                                           0.8f - 0.0025f * depth);
            if (!item) continue;
            item->setOpacity(static_cast<uint8_t>(255 - 120 * std::clamp((depth - 30) / 150, 0.0f, 1.0f)));
            const float blue = std::clamp((depth - 30) / 200, 0.0f, 1.0f);
            item->setColor(gx::Color3B(static_cast<uint8_t>(205 - 110 * blue), static_cast<uint8_t>(220 - 85 * blue),
                                       static_cast<uint8_t>(255 - 60 * blue)));
            // each clump its own width, height and lean (from the draws that
            // placed it), so no two read as one picture stamped again
            const float wide = 0.65f + 0.7f * std::fmod(t * 977.0f, 1.0f);
            const float tall = 0.9f + 0.2f * std::fmod(r * 613.0f, 1.0f);
            item->setScale(item->getScaleX() * wide, item->getScaleY() * tall);
            item->setRotation((std::fmod(t * 331.0f, 1.0f) - 0.5f) * 12);
            if (mirrored) item->setScaleX(-item->getScaleX());
            theme::nameLayer(item, "seabed scatter");
            theme::addTo(_groundNode, item);
        }
    }
    for (const Face& face : faces)
        if (!face.land) addSeabedFloorThings(face.surface, face.bottom);
    for (const Face& face : faces) addSeabedWater(face.surface, face.bottom);
    addPoolBanks();
    // the near floor's lip over the shade, whose light it runs down into
    for (const auto& [left, width, surface] : _duneStrips) addSeabedLip(left, width, surface);
}

bool Catch_lagoon::meetsBlockAt(float x, float line) const {
    return std::any_of(_groundPieces.begin(), _groundPieces.end(), [&](const GroundPiece& piece) {
        if (piece.id < 0) return false;
        return (std::fabs(piece.start.x - x) < 0.5f && std::fabs(piece.start.y - line) < 0.5f) ||
               (std::fabs(piece.end.x - x) < 0.5f && std::fabs(piece.end.y - line) < 0.5f);
    });
}

float Catch_lagoon::underWaterShare(float top, float from, float to) const {
    const float t = std::clamp((_waterLevelY - top - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

void Catch_lagoon::addSlopeLight(const std::vector<gx::Vec2>& surface) {
    // A block's slope under the water takes the sun along its top as a flat
    // strip's floor does, in the same light and down to the same depth, so
    // that where the two meet they are one lit surface. Left to its own
    // sand the slope's top band stood darker than the flat floor's beside
    // it, the two meeting in an upright seam. From its sand's top (its rim,
    // kSandRimOverLine over its line across the slope) down to where the
    // floor's shade begins; it fades out where the slope comes up toward
    // the water line, as the flat floor's light is laid only well under it.
    auto* lit = theme::SceneryDrawNode::create();
    if (!lit) return;
    // (in short steps where it fades in, so that it shows no stripes)
    constexpr float kFadeStep = 2;
    for (size_t i = 0; i + 1 < surface.size(); ++i) {
        const gx::Vec2 a0 = surface[i], b0 = surface[i + 1];
        const float slope = b0.x > a0.x ? (b0.y - a0.y) / (b0.x - a0.x) : 0.0f;
        const float rim = kSandRimOverLine * std::sqrt(1 + slope * slope);
        const auto shareAt = [&](float y) {
            return underWaterShare(y + floorTopOverLine() - _groundSpriteLift, kLitFadesFrom, kLitWholeFrom);
        };
        const float sa = shareAt(a0.y), sb = shareAt(b0.y);
        const bool fades = std::fabs(sa - sb) > 0.01f || (sa > 0 && sa < 1);
        const int cuts = fades ? std::max(1, static_cast<int>(std::ceil((b0.x - a0.x) / kFadeStep))) : 1;
        for (int k = 0; k < cuts; ++k) {
            const gx::Vec2 a = a0 + (b0 - a0) * (static_cast<float>(k) / cuts);
            const gx::Vec2 b = a0 + (b0 - a0) * (static_cast<float>(k + 1) / cuts);
            gx::Color4F c = sunlitSandUnderWater(_waterLevelY - std::max(a.y, b.y) - rim);
            c.a *= shareAt(0.5f * (a.y + b.y));
            if (!(c.a > 0.002f)) continue;
            const gx::Vec2 quad[] = {gx::Vec2(a.x, a.y + rim), gx::Vec2(b.x, b.y + rim),
                                     gx::Vec2(b.x, b.y - kBlockSandUnderSurface),
                                     gx::Vec2(a.x, a.y - kBlockSandUnderSurface)};
            lit->drawSolidPoly(quad, 4, c);
        }
    }
    lit->setName("seabed slope lit");
    _groundNode->addChild(lit);
}

void Catch_lagoon::addSeabedWater(const std::vector<gx::Vec2>& surface, float bottom) {
    // Seen through the water the floor's face goes on darkening and turning
    // bluer with depth, well past where the sand's own shade stays: the
    // sea's deep blue laid ever thicker from under the lit top down, over
    // the things lying in the face too. How thick by the floor's depth
    // under its top and by how deep the place lies under the water line
    // (none over it, on dry land), both of the place alone, so that pieces
    // side by side shade as one floor: weighed by how deep a piece's top
    // lay, the face under a mound's top reaching up to the line stood pale
    // between its flanks' dark columns.
    auto* veil = theme::SceneryDrawNode::create();
    if (!veil) return;
    constexpr float kBand = 4;
    constexpr float kThickest = 0.5f;
    const auto thickness = [](float depth) {
        const float t = std::clamp((depth - kWaterVeilFrom) / (kWaterVeilDeepest - kWaterVeilFrom), 0.0f, 1.0f);
        return kThickest * t * t * (3 - 2 * t);
    };
    for (size_t i = 0; i + 1 < surface.size(); ++i) {
        const gx::Vec2 a = surface[i], b = surface[i + 1];
        // (bands a shading from one to another draws alike laid as one)
        std::vector<theme::SceneryDrawNode::DepthBand> bands;
        for (float d0 = kWaterVeilFrom; d0 < kWaterVeilDeepest + kBand; d0 += kBand) {
            const bool last = d0 >= kWaterVeilDeepest;
            const float topA = std::max(bottom, a.y - d0), topB = std::max(bottom, b.y - d0);
            const float lowA = last ? bottom : std::max(bottom, a.y - d0 - kBand);
            const float lowB = last ? bottom : std::max(bottom, b.y - d0 - kBand);
            if (topA <= lowA && topB <= lowB) continue;
            // (the band's share of the water by how deep it lies under the
            // line, its middle's)
            const float share = underWaterShare(0.25f * (topA + topB + lowA + lowB), 0, kWaterVeilUnderLine);
            gx::Color4F colour(0.02f, 0.2f, 0.38f, share * thickness(last ? kWaterVeilDeepest : d0 + kBand / 2));
            if (!(colour.a > 0.002f)) continue;
            if (last) {
                // (down to the sand's foot, on its own)
                veil->addDepthBands(a, b, bottom, bands);
                bands.clear();
                veil->addDepthBands(a, b, bottom, {{d0, std::numeric_limits<float>::max(), colour}});
                break;
            }
            bands.push_back({d0, d0 + kBand, colour});
        }
        veil->addDepthBands(a, b, bottom, bands);
    }
    veil->setName("seabed water");
    _groundNode->addChild(veil);
}

std::vector<Catch_lagoon::Pool> Catch_lagoon::findPools() const {
    std::vector<Pool> pools;
    const BlockForm* shore = blockSpec(kShoreBlock);
    if (!shore) return pools;
    // A water area ends at its shores' middles; their lips, where the dry
    // land begins, lie half a shore further out.
    const float toLip = shore->width / 2;
    for (size_t i = 0; i < _waterSpans.size() && i < _shoreSlopes.size(); ++i) {
        if (!(_shoreSlopes[i].x > 0 && _shoreSlopes[i].y > 0)) continue;
        const float left = _waterSpans[i].x - toLip, right = _waterSpans[i].x + _waterSpans[i].y + toLip;
        float lowest = std::numeric_limits<float>::max();
        bool floored = true;
        for (float x = left; x <= right && floored; x += 10) {
            const float g = groundHeightUnder(x);
            floored = !std::isnan(g);
            if (floored) lowest = std::min(lowest, g);
        }
        // a sea floor falling away between the shores is open sea
        if (!floored || lowest < _waterLevelY - kPoolDeepest) continue;
        const gx::Vec2 shores = i < _crestSpans.size() ? _crestSpans[i] : gx::Vec2(_waterSpans[i].x, right - toLip);
        pools.push_back({left, right, lowest + _groundSpriteLift - 10, shores.x, shores.y});
    }
    return pools;
}

void Catch_lagoon::addPoolBanks() {
    for (const Pool& pool : findPools())
        addPoolBank(pool.left, pool.right, pool.floor, pool.shoreLeft, pool.shoreRight);
}

void Catch_lagoon::addPoolBank(float left, float right, float floor, float shoreLeft, float shoreRight) {
    const float line = _waterLevelY;
    const float width = right - left;
    const float lipLeft = sandTopAt(left), lipRight = sandTopAt(right);
    if (!(width > 0) || std::isnan(lipLeft) || std::isnan(lipRight) || !_dockNode) return;
    // The far rim runs on from just under the near lips' grass and, as the
    // back of a round hollow seen a little from above, rises a little toward
    // its middle, wandering by the level's x alone (the level's random draws
    // stay as they were).
    constexpr float kStep = 4;
    constexpr float kTwoPi = 2 * kLagoonGroundPi;
    const int steps = std::max(2, static_cast<int>(std::ceil(width / kStep)));
    std::vector<gx::Vec2> top;
    float highest = line, lowest = std::numeric_limits<float>::max();
    for (int i = 0; i <= steps; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(steps);
        const float x = left + width * u;
        const float wander = 1.5f * std::sin(kTwoPi * x / 97 + 0.9f) + 0.6f * std::sin(kTwoPi * x / 41 + 2.1f);
        const float y = lipLeft + (lipRight - lipLeft) * u - 2 +
                        (kPoolBankRise + wander) * std::pow(std::sin(kLagoonGroundPi * u), 0.8f);
        top.emplace_back(x, y);
        highest = std::max(highest, y);
        lowest = std::min(lowest, y);
    }
    // Behind whatever stands over the pool (the docks' decks and posts, at
    // -1 and -2 in their layer) and behind the ground's fills and pictures,
    // which come later in the background and in the ground over it; in
    // front of the far sea, the sky and the town.
    auto* bank = gx::Node::create();
    if (!bank) return;
    bank->setName("pool bank");
    _dockNode->addChild(bank, -3);
    if (gx::Node* sand = theme::textureUnderSurface(kSeabedSand, top, floor, "pool bank sand")) bank->addChild(sand);
    // Lays `colour` over the bank in rows from `low` to `high`, each cut to
    // the rim's line and weighed by `share` at the row's middle (a row
    // wholly under the rim in one piece across the bank).
    auto* shade = theme::SceneryDrawNode::create();
    if (!shade) return;
    const auto rows = [&](float low, float high, float row, const gx::Color4F& colour,
                          const std::function<float(float)>& share) {
        for (float y0 = low; y0 < high; y0 += row) {
            const float y1 = std::min(high, y0 + row);
            gx::Color4F c = colour;
            c.a *= share(0.5f * (y0 + y1));
            if (!(c.a > 0.002f)) continue;
            if (y1 <= lowest) {
                const gx::Vec2 quad[] = {gx::Vec2(left, y0), gx::Vec2(right, y0), gx::Vec2(right, y1),
                                         gx::Vec2(left, y1)};
                shade->drawSolidPoly(quad, 4, c);
                continue;
            }
            for (size_t i = 0; i + 1 < top.size(); ++i) {
                const float a = std::min(y1, top[i].y), b = std::min(y1, top[i + 1].y);
                if (a <= y0 && b <= y0) continue;
                const gx::Vec2 quad[] = {gx::Vec2(top[i].x, y0), gx::Vec2(top[i + 1].x, y0),
                                         gx::Vec2(top[i + 1].x, std::max(y0, b)), gx::Vec2(top[i].x, std::max(y0, a))};
                shade->drawSolidPoly(quad, 4, c);
            }
        }
    };
    // The pool's surface is seen a little from above: its far edge, where
    // the far bank goes into the water, lies a few points over the near
    // water's top in the middle and comes down to it where the near banks
    // meet the water, so the water's surface line meets both near banks
    // and the far bank's foot curves round between them. (Drawn straight
    // across over the water's top, with one shade over its whole face, the
    // far bank stood as a flat band.)
    const float surface = line + WaterArea::kSurfaceRise;
    const float across = std::max(1.0f, shoreRight - shoreLeft);
    const auto footAt = [&](float x) {
        const float u = std::clamp((x - shoreLeft) / across, 0.0f, 1.0f);
        return surface + kPoolFarRise * std::pow(std::max(0.0f, std::sin(kLagoonGroundPi * u)), 2.5f);
    };
    // Which way the bank's face turns, from -0.5 at the left near bank to
    // 0.5 at the right: curving round the pool, its left part faces away
    // from the sun, standing to the left, and its right part toward it.
    const auto sideAt = [&](float x) { return std::clamp((x - shoreLeft) / across, 0.0f, 1.0f) - 0.5f; };
    const auto quad = [&](float x0, float x1, float a0, float a1, float b0, float b1, const gx::Color4F& c) {
        if (!(c.a > 0.002f) || (a0 >= b0 && a1 >= b1)) return;
        const gx::Vec2 q[] = {gx::Vec2(x0, a0), gx::Vec2(x1, a1), gx::Vec2(x1, std::max(a1, b1)),
                              gx::Vec2(x0, std::max(a0, b0))};
        shade->drawSolidPoly(q, 4, c);
    };
    // (under the line the bank's sand is wet all through and seen through
    // the pool's shallow water, thicker toward the floor)
    rows(floor, line, 2, gx::Color4F(0.30f, 0.36f, 0.34f, 0.45f), [](float) { return 1.0f; });
    rows(floor, line, 3, gx::Color4F(0.12f, 0.56f, 0.6f, 1),
         [&](float y) { return 0.42f + 0.26f * std::clamp((line - y) / 60, 0.0f, 1.0f); });
    for (size_t i = 0; i + 1 < top.size(); ++i) {
        const float x0 = top[i].x, x1 = top[i + 1].x;
        const float t0 = top[i].y - kPoolBankGrass, t1 = top[i + 1].y - kPoolBankGrass;
        const float f0 = footAt(x0), f1 = footAt(x1);
        // The bank's face slopes up from the water to the grass: in the
        // hollow's shade at its foot, lighter up the slope as it turns to
        // the sky, and lit along the crest under the grass; in rows, by the
        // share of the way up.
        // Across the pool the face turns from the shade into the sun.
        const float side = sideAt(0.5f * (x0 + x1));
        const float turnedAway = std::clamp(-side * 1.8f, 0.0f, 0.55f);
        const float turnedToward = std::clamp(side * 1.4f, 0.0f, 0.4f);
        constexpr int kRows = 16;
        for (int r = 0; r < kRows; ++r) {
            const float v0 = static_cast<float>(r) / kRows, v1 = static_cast<float>(r + 1) / kRows;
            const float v = 0.5f * (v0 + v1);
            const gx::Color4F dusk(0.36f, 0.27f, 0.18f, std::min(0.8f, 0.42f * (1 - v) * (1 - v) + turnedAway));
            quad(x0, x1, f0 + (t0 - f0) * v0, f1 + (t1 - f1) * v0, f0 + (t0 - f0) * v1, f1 + (t1 - f1) * v1, dusk);
            const gx::Color4F sun(1, 0.96f, 0.84f,
                                  std::min(0.6f, 0.3f * std::max(0.0f, v - 0.55f) / 0.45f + turnedToward));
            quad(x0, x1, f0 + (t0 - f0) * v0, f1 + (t1 - f1) * v0, f0 + (t0 - f0) * v1, f1 + (t1 - f1) * v1, sun);
        }
        // Two thin beds of darker sand run along the face, curving round the
        // pool with it, broken here and there.
        const auto scramble = [](float v) { return v - std::floor(v); };
        if (scramble(x0 * 0.0618034f) > 0.22f)
            for (const float v : {0.38f, 0.7f}) {
                const float a = f0 + (t0 - f0) * v, b = f1 + (t1 - f1) * v;
                quad(x0, x1, a - 0.7f, b - 0.7f, a + 0.5f, b + 0.5f, gx::Color4F(0.42f, 0.31f, 0.2f, 0.3f));
            }
        // the grass's shade on the face's top
        quad(x0, x1, t0 - 3.5f, t1 - 3.5f, t0, t1, gx::Color4F(0.25f, 0.2f, 0.12f, 0.22f));
        // the wet sand the water laps, its lowest points
        gx::Color4F wet = kWetBankShade;
        wet.a = std::min(1.0f, wet.a * 1.6f);
        quad(x0, x1, f0 - 2, f1 - 2, f0 + kPoolWetRim * 0.5f, f1 + kPoolWetRim * 0.5f, wet);
        // Under the far edge the pool's surface, seen from a little above,
        // mirrors the bank: the bank's colour darkened and turned to the
        // water's, under a darker line where the bank meets the water.
        const float water = std::min(f0, f1);
        for (float y = line; y < water; y += 2) {
            const float k = std::clamp((y - surface) / std::max(1.0f, kPoolFarRise), 0.0f, 1.0f);
            quad(x0, x1, y, y, std::min(y + 2, f0), std::min(y + 2, f1),
                 gx::Color4F(0.16f + 0.12f * k, 0.42f - 0.04f * k, 0.42f - 0.08f * k, 0.9f));
        }
        quad(x0, x1, f0 - 1.2f, f1 - 1.2f, f0, f1, gx::Color4F(0.13f, 0.22f, 0.2f, 0.55f));
        // the waterline: a lit ripple along the bank's foot, a little off it
        shade->drawSegment(gx::Vec2(x0, f0 - 2.8f), gx::Vec2(x1, f1 - 2.8f), 0.5f,
                           gx::Color4F(0.82f, 0.95f, 0.94f, 0.55f));
        // a glint on the far water now and then
        const float n = std::fmod(std::fabs(x0) * 0.6180339887f, 1.0f);
        if (n < 0.12f && f0 > surface + 3)
            shade->drawSegment(gx::Vec2(x0, surface + 2 + 2 * n), gx::Vec2(x1 + 4, surface + 2 + 2 * n), 0.5f,
                               gx::Color4F(0.85f, 0.97f, 0.96f, 0.5f));
    }
    // The beach's grass along the far rim, in the hollow's shade, its lit
    // top edge and its blades hanging over the sand in tufts, so its foot
    // is no ruled line.
    for (size_t i = 0; i + 1 < top.size(); ++i) {
        const gx::Vec2 a = top[i], b = top[i + 1];
        const gx::Vec2 band[] = {gx::Vec2(a.x, a.y - kPoolBankGrass), gx::Vec2(b.x, b.y - kPoolBankGrass), b, a};
        shade->drawSolidPoly(band, 4, gx::Color4F(0.23f, 0.52f, 0.24f, 1));
        shade->drawSegment(gx::Vec2(a.x, a.y - 0.6f), gx::Vec2(b.x, b.y - 0.6f), 0.6f,
                           gx::Color4F(0.42f, 0.72f, 0.36f, 1));
        const float tuft = std::pow(std::max(0.0f, std::sin(kTwoPi * a.x / 23 + 0.4f)), 2.0f);
        const float blade = 1 + 1.5f * std::fmod(std::fabs(a.x) * 0.3819660113f, 1.0f) + 8 * tuft;
        shade->drawTriangle(gx::Vec2(a.x, a.y - kPoolBankGrass + 0.5f), gx::Vec2(b.x, b.y - kPoolBankGrass + 0.5f),
                            gx::Vec2(0.5f * (a.x + b.x), 0.5f * (a.y + b.y) - kPoolBankGrass - blade),
                            gx::Color4F(0.17f, 0.4f, 0.18f, 1));
    }
    shade->setName("pool bank shade");
    bank->addChild(shade);
    // A few ripples lit on the pool's surface, where the water stands over
    // the near floor, laid by the level's x alone.
    if (auto* ripples = theme::SceneryDrawNode::create()) {
        const auto scramble = [](float v) { return v - std::floor(v); };
        for (float x = left + 20; x < right - 20; x += 34) {
            const float n = scramble(x * 0.6180339887f), m = scramble(x * 0.3819660113f + 0.5f);
            const float from = x + 10 * n, length = 8 + 10 * m, y = line - 4 - 6 * scramble(n * 7.1f + m);
            const float a = groundHeightUnder(from), b = groundHeightUnder(from + length);
            if (std::isnan(a) || std::isnan(b) || std::max(a, b) + _groundSpriteLift + kSandRimOverLine > y - 4)
                continue;
            ripples->drawSegment(gx::Vec2(from, y), gx::Vec2(from + length, y), 0.6f,
                                 gx::Color4F(0.86f, 0.97f, 0.96f, 0.55f));
        }
        ripples->setName("pool ripples");
        bank->addChild(ripples);
    }
}
