// The beach's ground: sloping blocks by id, sand strips and cliffs, built
// with the ground both sandy and snowy areas share.

#include "game/level/themes/Catch_beach.h"

#include "game/level/themes/PictureOutline.h"
#include "game/level/themes/SceneryMeshes.h"

#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

const theme::SlopeGroundLook& Catch_beach::groundLook() const {
    static const theme::SlopeGroundLook kLook = [] {
        using V = gx::Vec2;
        using theme::metres;
        theme::SlopeGroundLook look = theme::slopeGroundLook("beach", 150, 80);
        look.textureFrame = "beach_sand.png";
        // wet sand and surf along the sand's far edge, so the sea behind
        // ends on a beach and not against a cut
        look.shoreFrame = "beach_shore_surf.png";
        look.shoreSunk = 4;
        // sand raised over the beach is a dune, grass on its back
        look.duneFrame = "beach_shore_dune.png";
        // raised well over the sea, its crest is a hill's, dry to the sea
        // beyond it
        look.highDuneFrame = "beach_shore_bank.png";
        look.duneShoreReach = 12;
        // behind a pit the beach rises dry over the wash, the sea further out
        look.bankFrame = "beach_shore_bank.png";
        // away from the pit the sea comes in behind the bank as behind a dune
        // (its shore drawn at two thirds of its height: the bank stands twice
        // its own, and the lace a little bolder reads through the stretch)
        look.bankShoreFrame = "beach_shore_bank_foam.png";
        look.bankShoreInFrame = "beach_shore_bank_foam_in.png";
        look.bankShoreOutFrame = "beach_shore_bank_foam_out.png";
        theme::addDrawnBlock(look, 1, "beach_ground_1x1_1.png", 100, 100, theme::smallBlockPolygons());
        theme::addDrawnBlock(look, 10, "beach_ground_4x1_1.png", 400, 100,
                             {metres({V(6.40625f, 1.5f), V(6.25f, 1.5625f), V(3.40625f, 1.25f), V(-4.75f, -1.65625f),
                                      V(-4.75f, -2.8125f), V(6.40625f, -2.8125f)}),
                              metres({V(-1.84375f, -1.03125f), V(-6.25f, -1.5625f), V(-6.40625f, -1.625f),
                                      V(-6.40625f, -2.8125f), V(-1.84375f, -2.8125f)})});
        theme::addRisingBlocks(look, {{3, "beach_ground_2x1_1.png", 200, 100, 6, {5}},
                                      {4, "beach_ground_2x1_2.png", 200, 100, 7, {5}},
                                      {5, "beach_ground_2x2_1.png", 200, 200, 6, {5}},
                                      {6, "beach_ground_3x1_4.png", 300, 100, 7, {5}},
                                      {7, "beach_ground_3x1_5.png", 300, 100, 8, {5}},
                                      {8, "beach_ground_3x2_1.png", 300, 200, 7, {5}},
                                      {9, "beach_ground_3x2_2.png", 300, 200, 7, {5}},
                                      {11, "beach_ground_4x1_2.png", 400, 100, 8, {5}},
                                      {12, "beach_ground_4x2_1.png", 400, 200, 7, {5}},
                                      {13, "beach_ground_4x2_2.png", 400, 200, 7, {5}},
                                      {14, "beach_ground_4x2_3.png", 400, 200, 7, {5}}});
        return look;
    }();
    return kLook;
}

namespace {

// The chasm's water pieces: the surface piece (its top on the water's line)
// and the deep colour under it, stretched across the gap and down.
constexpr const char* kChasmSurface = "beach_chasm_water.png";
constexpr const char* kChasmDeep = "beach_chasm_water_deep.png";
constexpr const char* kChasmFoam = "beach_chasm_foam.png";
// The surface piece's height, and the deep piece's side, in points.
constexpr float kChasmSurfaceHeight = 64;
constexpr float kChasmDeepSide = 8;
// How far in from a cliff's position its face's edge stands (points) at a
// depth under its lips, as the face's picture draws it: the side of a cleft
// cut down into the beach, upright from its rounded rim and leaning back a
// little as it goes down, bending a little on the way (crumbled sand, not a
// cut), so the gap narrows a little towards its water (a face standing out
// over the gap at its rim and falling back under it read as an overhang,
// the gap widening downwards). Under its last depth the slice carries the
// face's foot on at the same width.
struct FaceEdge {
    float depth;
    float inset;
};
constexpr FaceEdge kFaceEdge[] = {{0, 71},   {4, 70},      {30, 69},     {70, 70.5f},
                                  {110, 70}, {150, 72.5f}, {190, 73.5f}, {226, 76}};
float faceInsetAt(float depth) {
    if (depth <= kFaceEdge[0].depth) return kFaceEdge[0].inset;
    for (size_t i = 1; i < std::size(kFaceEdge); ++i) {
        const FaceEdge& a = kFaceEdge[i - 1];
        const FaceEdge& b = kFaceEdge[i];
        if (depth <= b.depth) return a.inset + (b.inset - a.inset) * (depth - a.depth) / (b.depth - a.depth);
    }
    return std::end(kFaceEdge)[-1].inset;
}
// The foam's heap starts this far back behind the face's cut edge, and its
// picture is this size.
constexpr float kFoamUnderFace = 2;
constexpr float kChasmFoamWidth = 72;
constexpr float kChasmFoamHeight = 30;
// The foam's foot lies this share of its height up from its bottom.
constexpr float kChasmFoamFoot = 0.4f;
// The sand of a face by the water is wet: darker from this far over the
// water's line, where the wash reaches, ...
constexpr float kWetOverLine = 14;
// ... and darker and bluer down to this far under the line, seen through
// more water.
constexpr float kWetDeepest = 140;
// The gap's water goes on darkening under its surface piece down to this
// far under it.
constexpr float kChasmDarkening = 220;
// The wet sand's colour under the gap's water, darker at `k` (0 at the
// line, 1 at its deepest shade): still the sand's brown, a little cooler,
// so the water shows only between the faces (turning to the water's own
// colour it read as the sea spread wider than the gap under its surface).
gx::Color4F wetSandAt(float k) {
    return gx::Color4F(0.36f - 0.2f * k, 0.27f - 0.12f * k, 0.17f - 0.04f * k, 1);
}
// How thickly that colour lies over the sand at the wall's edge at `k`:
// thin at the line, where the texture of the sand shows through it, and
// thick deep down, where little light reaches.
float wetEdgeAlphaAt(float k) {
    return 0.45f + 0.45f * k;
}

// The cleft's far side: a wall of the same sand standing behind the gap,
// its top the cleft's far lip, this far over the near lips (a little
// further off, so a little higher as the beach is seen from over it),
// rising and falling by up to this much along it in a crumbling edge:
// uneven waves, and chunks broken out of it here and there of up to this
// depth, one side of each steep and the other sloping, never under the
// lips' line, so no sky shows inside the gap.
constexpr float kFarWallOverLips = 6;
constexpr float kFarWallSwell = 2.5f;
constexpr float kFarWallChunk = 4;
// Its top rises to that height from this far under the lips, hidden behind
// the near faces, over this far out from their rims' edges.
constexpr float kFarWallHidden = 10;
constexpr float kFarWallShoulder = 12;
// It runs on behind the near faces from this far in from the cliffs'
// positions, so they hide its sides.
constexpr float kFarWallInset = 14;
// A firm band of shade from `in0` to `in1` points out, at this strength.
struct ShadeStep {
    float in0, in1, share;
};
// The rim is in the sun down to this far under the lips.
constexpr float kSunlitRim = 8;
// The sand's beds down the cut: each this tall, give or take this much,
// a seam this tall at its foot.
constexpr float kBed = 40;
constexpr float kBedSpread = 14;
constexpr float kSeam = 1.2f;
// A fixed scramble of a number into [0, 1): the far wall's ragged top, its
// runnels and stones and the light in its water are drawn
// from the gap's own x, so that the level's random draws stay as they were.
float scramble(float v) {
    const float s = std::sin(v * 12.9898f + 78.233f) * 43758.5453f;
    return s - std::floor(s);
}
// The foot of the gap's bed number `bed` (from the top), in points under
// its lips: the same on both faces and on the far wall, the beds running
// across the cleft.
float bedFoot(const Catch_beach::Chasm& chasm, int bed) {
    float foot = kSunlitRim;
    for (int i = 0; i <= bed; ++i) foot += kBed + kBedSpread * (2 * scramble(chasm.left * 0.07f + 1.3f * i) - 1);
    return foot;
}

// The sand's texture laid over a face's body stops this far inside its
// edge, where the face's shade shows it is cut, and starts this far under
// the ground's line, under the surface band of the face and of the strip
// beside it. The face's picture and the slice under it reach this deep.
constexpr float kFaceTextureInsideEdge = 5;
constexpr float kFaceTextureUnderLine = 16;
constexpr float kFaceDepth = 596;

} // namespace

void Catch_beach::addFaceTexture(const gx::Vec2& position, bool facing) {
    const std::string& frame = groundLook().textureFrame;
    if (frame.empty() || !_groundLayer) return;
    // The face is the ground's own cut end: its body shows the same sand as
    // the fills beside and under it, on the same grid, so no seam stands
    // where the strip's fill ends and the face's picture begins.
    const float side = facing ? 1.0f : -1.0f;
    const float top = position.y - kFaceTextureUnderLine;
    const float bottom = position.y - kFaceDepth;
    // (as far out as the face reaches at any depth under its surface band)
    float widest = faceInsetAt(kFaceTextureUnderLine);
    for (const FaceEdge& e : kFaceEdge)
        if (e.depth > kFaceTextureUnderLine) widest = std::max(widest, e.inset);
    const float reach = widest - kFaceTextureInsideEdge;
    const float left = facing ? position.x : position.x - reach;
    auto* texture = theme::TiledPieces::create(frame, gx::Vec2(0, 0), true);
    if (!texture) return;
    texture->setBounds(gx::Rect(left, bottom, reach, top - bottom));
    // Convex pieces: one band per step down the face, its outer side
    // following the face's edge.
    constexpr float kStep = 10;
    for (float depth = kFaceTextureUnderLine; position.y - depth > bottom; depth += kStep) {
        const float next = std::min(depth + kStep, position.y - bottom);
        const float a = faceInsetAt(depth) - kFaceTextureInsideEdge;
        const float b = faceInsetAt(next) - kFaceTextureInsideEdge;
        const gx::Vec2 band[] = {
            gx::Vec2(position.x, position.y - depth), gx::Vec2(position.x + side * a, position.y - depth),
            gx::Vec2(position.x + side * b, position.y - next), gx::Vec2(position.x, position.y - next)};
        texture->addConvex({band[0], band[1], band[2], band[3]});
    }
    texture->setName("cliff face texture");
    _groundLayer->addChild(texture);
}

namespace {

// The shore behind a slope's sand, in points over the sand's drawn top: the
// wet sand up to this far, the thin sheet of the last wash at this height,
// waving by up to this much over this length (as the dunes' shore does).
// The lace is two narrow lines of foam, each from its foot this thick, the
// lower broken where its gap wave falls under its keep and the upper, fainter
// line more often, so the foam reads as lace the wash left and not as one
// white edge. The shore thins out over this far at the block's ends, where
// the neighbouring strips' shores run out too.
constexpr float kSlopeWet = 4.6f;
constexpr float kSlopeSheet = 4.2f;
struct LaceLine {
    float foot, thick, period, phase, keep;
};
constexpr LaceLine kSlopeLace[] = {{4.4f, 1.1f, 23, 0.4f, -0.55f}, {6.3f, 0.7f, 31, 2.0f, 0.15f}};
constexpr float kSlopeWave = 0.6f;
constexpr float kSlopeScallop = 16;
constexpr float kSlopeRunOut = 20;
// The sea's edge shows behind a top only near the sea's line: in full up to
// this far over it, thinning out to nothing this far over it (the wash
// climbs a little way up a slope's foot, never up the slope).
constexpr float kShoreFullOverSea = 3;
constexpr float kShoreReachOverSea = 12;
// The drawn top is smoothed over this many columns either side.
constexpr int kSlopeSmoothing = 2;
// A cliff's rim ends where its drawn top falls this far under the rim's.
constexpr int kRimDrop = 4;

// The beach's far edge along the drawn top of one of its ground pictures
// (see Catch_beach::ShoreTop), where that top lies near the sea's line at
// `sea`. A draw node named "slope shore", laid in `layer` behind every piece,
// when any of it does.
void layShoreAlongTop(gx::Node* layer, const Catch_beach::ShoreTop& at, float sea) {
    if (!layer || !at.tops || at.tops->empty()) return;
    const theme::PictureTops& tops = *at.tops;
    const auto columnX = [&](float c) { return at.mirrored ? at.left + tops.width - c : at.left + c; };
    const auto wave = [](float x, float phase) {
        return std::sin(6.2831853f * x / kSlopeScallop + phase) +
               0.45f * std::sin(12.566371f * x / kSlopeScallop + 1.3f);
    };
    const gx::Color4F wet(0.59f, 0.52f, 0.36f, 1), sheet(0.76f, 0.9f, 0.9f, 1), foam(0.965f, 0.984f, 0.984f, 1);
    const int all = static_cast<int>(tops.rows.size());
    const int columns = at.columns < 0 || at.columns > all ? all : at.columns;
    // the drawn top in whole points, smoothed over a few columns so that the
    // lace follows the sand's line and not the steps of its rows
    std::vector<float> line(static_cast<size_t>(columns), std::numeric_limits<float>::quiet_NaN());
    for (int c = 0; c < columns; ++c) {
        float sum = 0;
        int count = 0;
        for (int d = -kSlopeSmoothing; d <= kSlopeSmoothing; ++d) {
            const int i = std::clamp(c + d, 0, columns - 1);
            if (tops.rows[static_cast<size_t>(i)] < 0) continue;
            sum += static_cast<float>(tops.rows[static_cast<size_t>(i)]);
            ++count;
        }
        if (tops.rows[static_cast<size_t>(c)] >= 0 && count > 0)
            line[static_cast<size_t>(c)] = at.top - sum / static_cast<float>(count);
    }
    const auto nearSea = [&](float y) {
        return std::clamp((kShoreReachOverSea - (y - sea)) / (kShoreReachOverSea - kShoreFullOverSea), 0.0f, 1.0f);
    };
    auto* shore = theme::SceneryDrawNode::create();
    if (!shore) return;
    bool any = false;
    for (int c = 0; c + 1 < columns; ++c) {
        const float l0 = line[static_cast<size_t>(c)], l1 = line[static_cast<size_t>(c + 1)];
        if (std::isnan(l0) || std::isnan(l1)) continue;
        const float x0 = columnX(static_cast<float>(c) + 0.5f), x1 = columnX(static_cast<float>(c) + 1.5f);
        // (the bands as thick across a slope as on the level: taller by the
        // slope's steepness)
        const float steep = std::sqrt(1 + (l1 - l0) * (l1 - l0));
        // thinning out towards the ends, and up the slope from the sea
        const float fromEnd = std::min(static_cast<float>(c), static_cast<float>(columns - 1 - c));
        const float k0 = steep * std::clamp(fromEnd / kSlopeRunOut, 0.0f, 1.0f) * nearSea(l0);
        const float k1 = steep * std::clamp((fromEnd + 1) / kSlopeRunOut, 0.0f, 1.0f) * nearSea(l1);
        if (!(k0 > 0 || k1 > 0)) continue;
        any = true;
        const auto band = [&](float lower, float upper, float lowerPhase, float upperPhase, const gx::Color4F& colour) {
            const float a0 = l0 + k0 * (lower + kSlopeWave * wave(x0, lowerPhase));
            const float a1 = l1 + k1 * (lower + kSlopeWave * wave(x1, lowerPhase));
            const float b0 = l0 + k0 * (upper + kSlopeWave * wave(x0, upperPhase));
            const float b1 = l1 + k1 * (upper + kSlopeWave * wave(x1, upperPhase));
            const gx::Vec2 quad[] = {gx::Vec2(x0, a0), gx::Vec2(x1, a1), gx::Vec2(x1, b1), gx::Vec2(x0, b0)};
            shore->drawSolidPoly(quad, 4, colour);
        };
        band(-3, kSlopeWet, 0, 0.7f, wet);
        band(kSlopeSheet - 0.6f, kSlopeSheet + 0.4f, 2.1f, 2.1f, sheet);
        const float mid = (x0 + x1) / 2;
        for (const LaceLine& lace : kSlopeLace) {
            const float gap = std::sin(6.2831853f * mid / lace.period + lace.phase) +
                              0.5f * std::sin(6.2831853f * mid / (0.41f * lace.period) + 1.7f * lace.phase);
            if (gap > lace.keep) band(lace.foot, lace.foot + lace.thick, 2.1f, 2.1f, foam);
        }
    }
    if (!any) return;
    shore->setName("slope shore");
    layer->addChild(shore, -3);
}

} // namespace

void Catch_beach::addCliff(const gx::Vec2& position, bool facing) {
    BeachSnowLevel::addCliff(position, facing);
    addFaceTexture(position, facing);
    // the beach's far edge runs along the cliff's rim as along the sand
    // beside it, up to where the rim breaks off into the gap
    const theme::PictureTops& tops = theme::pictureTops("level_assets_beach", groundLook().cliffFrame);
    if (!tops.empty() && tops.rows.front() >= 0) {
        int rim = 0;
        while (rim < static_cast<int>(tops.rows.size()) && tops.rows[static_cast<size_t>(rim)] >= 0 &&
               tops.rows[static_cast<size_t>(rim)] <= tops.rows.front() + kRimDrop)
            ++rim;
        // (a cliff facing left is its picture mirrored about its position)
        _shoreTops.push_back({&tops, facing ? position.x : position.x - tops.width,
                              position.y - groundLook().lift + (1 - theme::kCliffAnchorY) * tops.height, !facing, rim});
    }
    if (facing) {
        _cliffOpen = true;
        _openCliff = position;
        return;
    }
    if (!_cliffOpen || position.x <= _openCliff.x) return;
    _cliffOpen = false;
    Chasm chasm;
    chasm.left = _openCliff.x;
    chasm.right = position.x;
    chasm.lips = std::min(_openCliff.y, position.y);
    _chasms.push_back(chasm);
}

void Catch_beach::addGroundBlockWithId(int id, const gx::Vec2& position, bool mirrored) {
    BeachSnowLevel::addGroundBlockWithId(id, position, mirrored);
    // Where a slope comes down to the sea's line the sea meets its sand as
    // it meets the beach's: the line follows the picture's drawn top, which
    // the resource generator measures.
    const auto found = groundLook().blocks.find(id);
    if (found == groundLook().blocks.end()) return;
    const theme::SlopeBlock& block = found->second;
    const theme::PictureTops& tops = theme::pictureTops("level_assets_beach", block.frame);
    _shoreTops.push_back(
        {&tops, position.x, position.y + groundLook().lift + (1 - block.anchorY) * tops.height, mirrored, -1});
}

void Catch_beach::addLayoutForLevel(int levelNumber) {
    BeachSnowLevel::addLayoutForLevel(levelNumber);
    layShoresNearTheSea();
    layChasmWater();
}

void Catch_beach::layShoresNearTheSea() {
    // (the sea's line is the lowest strip's, known once all are laid)
    const float sea = seaLine();
    for (const ShoreTop& top : _shoreTops) layShoreAlongTop(_groundLayer.get(), top, sea);
    _shoreTops.clear();
}

namespace {

// The near faces as drawn: each turns into the cleft in a band of packed
// sand about this wide (points) between its front, where the beach's flat
// sand ends, and its cut edge over the gap, both wandering as crumbled sand
// does and never in one upright line.
constexpr float kFaceBand = 30;
// The cut edge stands out past the face picture's own edge (which it
// covers) by the wander of crumbled sand, in bulges and notches, and steps
// out over the gap at a ledge by this much, give or take a share, so the
// cleft narrows downwards in stairs; never by more than this in all, nor
// within this far over the water, where the wash keeps the foot plain.
constexpr float kLedgeStep = 3.5f;
constexpr float kStairsAtMost = 8;
constexpr float kStairsClearOfWater = 18;
// The faces' bodies (points out over the gap): the rim's overhang, the slab
// under the rim of one face and its lean further down, the other's
// buttress, and the heap slumped at each foot over this far above the
// water; the face's front follows its body by this share.
constexpr float kRimOverhang = 6;
constexpr float kSlab = 10;
constexpr float kSlabLean = 7;
constexpr float kButtress = 11;
constexpr float kSlump = 11;
constexpr float kSlumpHeight = 28;
constexpr float kFrontFollowsBody = 0.45f;
// The face keeps the beach's own sand out to this far (points) from its cut
// edge, and further in by this share of its body standing out, where the
// sand turns into the cleft's shade.
constexpr float kTurnBand = 13;
constexpr float kTurnFollowsBody = 0.5f;
// The sea seen in the cleft at a depth under its line (points), as its
// surface piece and the darkening under it show it: the pale rim, then
// blue going dark. Where a face turns under the water it is seen through
// a little of this colour.
struct WaterTone {
    float under, r, g, b;
};
constexpr WaterTone kWaterTones[] = {
    {0, 0.93f, 0.97f, 0.97f},    {9, 0.82f, 0.91f, 0.91f},  {12, 0.27f, 0.44f, 0.54f},  {16, 0.2f, 0.41f, 0.54f},
    {24, 0.13f, 0.4f, 0.56f},    {32, 0.11f, 0.36f, 0.52f}, {40, 0.1f, 0.32f, 0.46f},   {48, 0.09f, 0.28f, 0.4f},
    {56, 0.075f, 0.24f, 0.35f},  {64, 0.06f, 0.2f, 0.29f},  {72, 0.047f, 0.17f, 0.24f}, {84, 0.043f, 0.165f, 0.235f},
    {150, 0.035f, 0.135f, 0.19f}};
gx::Color4F waterAt(float under) {
    if (under <= kWaterTones[0].under) return gx::Color4F(kWaterTones[0].r, kWaterTones[0].g, kWaterTones[0].b, 1);
    for (size_t i = 1; i < std::size(kWaterTones); ++i) {
        const WaterTone& a = kWaterTones[i - 1];
        const WaterTone& b = kWaterTones[i];
        if (under > b.under) continue;
        const float t = (under - a.under) / (b.under - a.under);
        return gx::Color4F(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1);
    }
    const WaterTone& last = std::end(kWaterTones)[-1];
    return gx::Color4F(last.r, last.g, last.b, 1);
}
// The beach's sand in its front, as the wet faces by the water darken it.
const gx::Color4F kFrontSand(0.85f, 0.71f, 0.42f, 1);
gx::Color4F mixedColour(const gx::Color4F& x, const gx::Color4F& y, float t) {
    return gx::Color4F(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, 1);
}

// One near face of a gap as drawn, its insets from its cliff's position at
// a depth under the lips.
struct NearFace {
    const Catch_beach::Chasm& chasm;
    bool left;
    float line; // the water's line, under the lips
    float phase() const { return scramble(chasm.left * 0.031f + (left ? 0.0f : 0.47f)) * 6.2831853f; }
    // where the beach's flat sand ends and the face breaks away into the
    // cleft: a crumbling line wandering several points in and out, in
    // chunks broken out of the sand and lumps of it standing, crumbs at
    // every few points, the rim's corner broken off in steps (a line
    // wavering a point about one column, rounded at the top, read as the
    // side of a post set in the sand), and more under the water, where the
    // wash has eaten into the sand unevenly
    float frontAt(float depth) const {
        const float p = phase();
        const float side = left ? 0.0f : 0.4f;
        float out = 1.2f * std::sin(depth * 0.11f + p) + 0.7f * std::sin(depth * 0.29f + 2 * p);
        out += 3.2f * (scramble(chasm.left * 0.017f + std::floor(depth / 3) * 0.913f + side) - 0.5f);
        for (int i = 0; i < 16; ++i) {
            const float at = 4 + (line - 4) * scramble(chasm.left * 0.023f + 3.1f * i + side);
            const float half = 1.5f + 2.5f * scramble(at * 0.61f + 1.7f * i);
            const float size = i % 2 == 0 ? 3.6f : -3.6f;
            out += size * std::max(0.0f, 1 - std::fabs(depth - at) / half);
        }
        // (the corner broken off the rim: the band narrowing in ragged
        // steps toward the lips)
        out += std::max(0.0f, 1 - depth / 11) * (5 + 4 * scramble(std::floor(depth / 2) * 1.37f + side + p));
        const float eaten = std::clamp((depth - line + 6) / 20, 0.0f, 1.0f) *
                            (3.5f * std::sin(depth * 0.12f + 3 * p) + 2.2f * std::sin(depth * 0.33f + p));
        // (the face's body standing out carries its front a little way with
        // it, so the band of its side is not one width all down)
        return faceInsetAt(depth) - kFaceBand + out + eaten + kFrontFollowsBody * bodyAt(depth);
    }
    // Whether this is the gap's face whose top stands out in a slab: the
    // other stands upright under its rim and bulges in a buttress. Two faces
    // of one shape, mirrored, read as the sides of a box.
    bool slabbed() const { return (scramble(chasm.left * 0.037f + 0.5f) < 0.5f) == left; }
    // How far the face's body stands out over the gap at `depth`, besides
    // the crumbling of its edge: the rim's top overhanging the face under
    // it; on one face a slab of harder sand standing out under the rim and
    // cut back under it, the face leaning out again below; on the other a
    // buttress bulging out midway down; and on both the sand slumped from
    // the face heaped at its foot, steep under the face and running out to
    // its toe at the water.
    float bodyAt(float depth) const {
        const float h = scramble(chasm.left * 0.043f + (left ? 0.0f : 0.29f));
        const bool slab = slabbed();
        float out = (slab ? kRimOverhang * 0.6f : kRimOverhang) * std::clamp(1 - (depth - 5) / 12, 0.0f, 1.0f);
        if (slab) {
            const float foot = line * (0.3f + 0.08f * h);
            out += kSlab * std::clamp((depth - 6) / 4, 0.0f, 1.0f) * std::clamp(1 - (depth - foot) / 10, 0.0f, 1.0f);
            out += kSlabLean * std::clamp((depth - foot - 10) / (line - kSlumpHeight - foot - 10), 0.0f, 1.0f);
        } else {
            const float at = line * (0.42f + 0.08f * h), half = 0.22f * line;
            const float k = std::clamp(1 - std::fabs(depth - at) / half, 0.0f, 1.0f);
            out += kButtress * (0.5f - 0.5f * std::cos(3.14159265f * k));
        }
        return out + slumpAt(depth);
    }
    // how far the sand slumped at the face's foot lies out from it
    float slumpAt(float depth) const {
        const float slump = std::clamp((depth - line + kSlumpHeight) / kSlumpHeight, 0.0f, 1.0f);
        const float drowned = std::clamp(1 - (depth - line) / 80, 0.5f, 1.0f);
        return kSlump * std::pow(slump, 1.6f) * drowned;
    }
    // the stairs stepped out over the gap down to `depth`
    float stairsAt(float depth) const {
        float out = 0;
        for (int bed = 0; bed < 12; ++bed) {
            const float foot = bedFoot(chasm, bed);
            if (foot > line - kStairsClearOfWater || foot >= depth) break;
            if (ledgeAt(bed) < 0.2f) continue;
            out += kLedgeStep * (0.7f + 0.6f * ledgeAt(bed)) * std::clamp((depth - foot) / 2.5f, 0.0f, 1.0f);
        }
        return std::min(out, kStairsAtMost);
    }
    float ledgeAt(int bed) const { return scramble(chasm.left * 0.013f + 1.7f * bed + (left ? 0.0f : 0.61f)); }
    // the cut edge: the picture's edge, the stairs and the bulges and
    // notches of crumbled sand
    float edgeAt(float depth) const {
        const float p = phase();
        float out = 3.4f + 2.0f * std::sin(depth * 0.19f + p) + 1.0f * std::sin(depth * 0.53f + 3 * p);
        for (int i = 0; i < 9; ++i) {
            const float at = 6 + (line - 6) * scramble(chasm.left * 0.041f + 2.9f * i + (left ? 0.0f : 0.3f));
            const float half = 3 + 5 * scramble(at * 0.7f + 1.1f * i);
            const float size = i % 2 == 0 ? 2.6f : -2.0f;
            out += size * std::max(0.0f, 1 - std::fabs(depth - at) / half);
        }
        return faceInsetAt(depth) + std::max(0.6f, out) + stairsAt(depth) + bodyAt(depth);
    }
    // where the beach's sand turns into the cleft, in from the cut edge by
    // the band of the turn and half the body standing out, wandering of its
    // own, never outside the front
    float turnAt(float depth) const {
        const float p = phase();
        const float in = kTurnBand + 2.2f * std::sin(depth * 0.07f + 2 * p) + 1.2f * std::sin(depth * 0.23f + p) +
                         kTurnFollowsBody * bodyAt(depth);
        return std::max(frontAt(depth) + 1, edgeAt(depth) - in);
    }
    // a point on the face `inset` in from its cliff's position
    gx::Vec2 at(float inset, float depth) const {
        return gx::Vec2(left ? chasm.left + inset : chasm.right - inset, chasm.lips - depth);
    }
};

// The face's sand at `depth` under the lips, `across` (0 to 1) of the way
// from its front to its cut edge: the beach's own sand where it breaks
// away, a little darker the deeper it lies, turning darker and cooler only
// toward the cut, which the light hardly reaches (a face in one brown read
// as a post of some other stuff set in the sand), and wet over the water's
// line.
gx::Color4F faceSandAt(float depth, float line, float across) {
    const float k = std::clamp(depth / line, 0.0f, 1.0f);
    const gx::Color4F lit(0.77f - 0.02f * k, 0.635f - 0.02f * k, 0.395f - 0.015f * k, 1);
    const gx::Color4F cut(0.47f - 0.04f * k, 0.4f - 0.03f * k, 0.33f - 0.02f * k, 1);
    gx::Color4F c = mixedColour(lit, cut, std::pow(std::clamp(across, 0.0f, 1.0f), 1.5f));
    if (depth > line - kWetOverLine) c = mixedColour(c, wetSandAt(0), 0.5f);
    return c;
}

} // namespace

void Catch_beach::layChasmWater() {
    if (!_groundLayer) return;
    const float sea = seaLine();
    const float floor = (_levelInfo ? std::min(_levelInfo->bottomBound, _levelMin.y) : _levelMin.y) - 600;
    for (Chasm& chasm : _chasms) {
        if (chasm.water) continue;
        const float width = chasm.right - chasm.left;
        // The sea seen through the gap lies as low as the beach's own: a
        // little under its lowest sand, and well under the lips.
        const float surface = std::min(sea - kChasmWaterUnderSand, chasm.lips - kChasmWaterUnderLips);
        auto water = theme::holderSprite(groundLook().emptyFrame);
        if (!water) continue;
        theme::nameLayer(water, "chasm water");
        // behind the cliffs' faces, which stand in it...
        auto top = theme::stretchedSprite(kChasmSurface, gx::Vec2(chasm.left, surface), gx::Vec2(0, 1),
                                          width / kChasmSurfaceHeight);
        theme::addTo(water, top);
        const float deepTop = surface - kChasmSurfaceHeight + 1;
        auto deep = theme::stretchedSprite(kChasmDeep, gx::Vec2(chasm.left, deepTop), gx::Vec2(0, 1),
                                           width / kChasmDeepSide, (deepTop - floor) / kChasmDeepSide);
        theme::addTo(water, deep);
        theme::addTo(_groundLayer, water, -1);
        chasm.water = water.get();
        addFarWall(chasm, surface);
        // the water darkens on with depth under its surface piece, which
        // ends in one colour: stretched down alone it read as a tank of
        // one dark colour dropped in the gap
        if (auto* darker = theme::SceneryDrawNode::create()) {
            constexpr int kBands = 22;
            for (int i = 0; i < kBands; ++i) {
                const float y0 = deepTop - kChasmDarkening * i / kBands;
                const float y1 = i + 1 == kBands ? floor : deepTop - kChasmDarkening * (i + 1) / kBands;
                const float k = (i + 0.5f) / kBands;
                darker->drawSolidRect(gx::Vec2(chasm.left, y1), gx::Vec2(chasm.right, y0),
                                      gx::Color4F(0.01f, 0.06f, 0.09f, 0.55f * k * (2 - k)));
            }
            // the far wall mirrored dimly in the surface just under its
            // rim, and the light falling in aslant from the surface in a few
            // faint shafts: water lying in the cleft, not a colour filling it
            constexpr int kMirrorBands = 5;
            for (int i = 0; i < kMirrorBands; ++i) {
                const float y1 = surface - 4 - 2.5f * i;
                darker->drawSolidRect(
                    gx::Vec2(chasm.left, y1 - 2.5f), gx::Vec2(chasm.right, y1),
                    gx::Color4F(0.36f, 0.3f, 0.22f, 0.22f * (1 - static_cast<float>(i) / kMirrorBands)));
            }
            for (int i = 0; i < 3; ++i) {
                const float x = chasm.left + width * (0.25f + 0.25f * i + 0.1f * (scramble(chasm.left + i) - 0.5f));
                const float wide = 10 + 8 * scramble(chasm.left * 0.3f + i), lean = 0.35f, fall = 130;
                // (each a soft core inside a fainter whole, fading as it falls)
                for (int j = 0; j < 8; ++j) {
                    const float y0 = surface - 16 - fall * j / 8, y1 = surface - 16 - fall * (j + 1) / 8;
                    for (const float part : {0.0f, 0.3f}) {
                        const float l = x + wide * part, r = x + wide * (1 - part);
                        const gx::Vec2 shaft[] = {
                            gx::Vec2(l + lean * (surface - y0), y0), gx::Vec2(r + lean * (surface - y0), y0),
                            gx::Vec2(r + lean * (surface - y1), y1), gx::Vec2(l + lean * (surface - y1), y1)};
                        darker->drawSolidPoly(shaft, 4, gx::Color4F(0.6f, 0.85f, 0.95f, 0.025f * (1 - j / 8.0f)));
                    }
                }
            }
            darker->setName("chasm water darkening");
            water->addChild(darker);
        }
        addFaceShade(chasm, surface);
        // the wash heaped white where the water meets each face, against
        // the toe of the sand slumped at its foot
        const float line = chasm.lips - surface;
        const NearFace faces[] = {{chasm, true, line}, {chasm, false, line}};
        // (each heap reaching a third of the way across the water at most,
        // so the two never meet in one white slab over a narrow foot)
        const float across = width - faces[0].edgeAt(line) - faces[1].edgeAt(line);
        const float scale = std::clamp(across / 3 / kChasmFoamWidth, 0.3f, 1.0f);
        for (const NearFace& f : faces) {
            // its back end hidden behind the face, which it is laid under,
            // wherever the face's edge wanders over the foam's height
            float edge = f.edgeAt(line);
            for (float d = line - (1 - kChasmFoamFoot) * kChasmFoamHeight; d < line + kChasmFoamFoot * kChasmFoamHeight;
                 d += 2)
                edge = std::min(edge, f.edgeAt(d));
            const float x = f.left ? chasm.left + edge - kFoamUnderFace : chasm.right - edge + kFoamUnderFace;
            auto foam = theme::frameSprite(kChasmFoam, gx::Vec2(x, surface), gx::Vec2(0, kChasmFoamFoot));
            if (!foam) continue;
            foam->setScaleX(f.left ? scale : -scale);
            theme::nameLayer(foam, "chasm foam");
            theme::addTo(_groundLayer, foam, 17);
        }
    }
}

void Catch_beach::addFaceShade(const Chasm& chasm, float surface) {
    // The faces are the cliffs' own sand breaking away into the cleft: the
    // outer part of each is the beach's sand itself, its texture running on
    // from the ground beside it (a band of sand of a duller colour of its
    // own, with an outer edge, read as a frame round the gap), and only
    // close to the cut does it turn into the cleft, in an opaque shade
    // darker and cooler toward the cut (a shade laid over the beach's sand
    // let its stripes run on into it and read as a smear). Its beds show in
    // seams at uneven steps, dipping and thinning out, cracks run down it,
    // and where a harder bed lies it steps out over the gap in a ledge lit
    // only on its top, so the cleft narrows downwards in stairs. Its cut
    // edge wanders in bulges and notches of crumbled sand and is drawn in a
    // firm dark line, its corner catching the light inside it. The two
    // faces stand in bodies of their own shapes (see NearFace::bodyAt), and
    // the sand slumped at their feet runs down to the water. Under the water's line the faces go on down, wet only in
    // their turn, the water lying between their cut edges.
    auto* face = theme::SceneryDrawNode::create();
    if (!face || !_groundLayer) return;
    const float line = chasm.lips - surface;
    const float floor = surface - 2 * kChasmSurfaceHeight - kChasmDarkening - 400;
    // the beach's sand on the outer part of each face, laid under the shade
    const std::string& frame = groundLook().textureFrame;
    auto* sand = frame.empty() ? nullptr : theme::TiledPieces::create(frame, gx::Vec2(0, 0), true);
    if (sand) sand->setBounds(gx::Rect(chasm.left, floor, chasm.right - chasm.left, chasm.lips - floor));
    const auto laySand = [sand](const gx::Vec2(&outer)[4]) {
        if (sand) sand->addConvex({outer[0], outer[1], outer[2], outer[3]});
    };
    constexpr float kFromRim = 3;
    constexpr float kStep = 2;
    for (const bool leftFace : {true, false}) {
        const NearFace f{chasm, leftFace, line};
        for (float depth = kFromRim; chasm.lips - depth > floor; depth += kStep) {
            const float next = depth + kStep, mid = depth + kStep / 2;
            const float fa = f.frontAt(depth), fb = f.frontAt(next);
            const float ea = f.edgeAt(depth), eb = f.edgeAt(next);
            const auto quad = [&](float a0, float b0, float a1, float b1, const gx::Color4F& colour) {
                const gx::Vec2 q[] = {f.at(a0, depth), f.at(a1, depth), f.at(b1, next), f.at(b0, next)};
                face->drawSolidPoly(q, 4, colour);
            };
            const float ta = f.turnAt(depth), tb = f.turnAt(next);
            const gx::Vec2 outer[] = {f.at(fa - 1, depth), f.at(ta + 0.5f, depth), f.at(tb + 0.5f, next),
                                      f.at(fb - 1, next)};
            if (mid > line) {
                // under the water's line the beach's own sand goes on down
                // its outer part, as over it (it is the ground's section,
                // not in the water), and only its turn into the cleft is
                // wet, seen through more of the water the nearer the cut
                // (wet bands and the water's colour over the whole face
                // read as the water spread wider than the gap it fills,
                // pushed into the sand beside it in dark jags)
                laySand(outer);
                const float under = mid - line, k = std::clamp(under / kWetDeepest, 0.0f, 1.0f);
                const gx::Color4F wet = mixedColour(kFrontSand, wetSandAt(k), wetEdgeAlphaAt(k));
                constexpr float kDrowned[] = {0, 0.3f, 0.55f, 0.75f, 1};
                for (size_t i = 0; i + 1 < std::size(kDrowned); ++i) {
                    const auto cut = [&](float turn, float edge, size_t j, float d) {
                        return j + 1 == std::size(kDrowned)
                                   ? edge + 1
                                   : turn + (edge - turn) *
                                                (kDrowned[j] + (j == 0 ? 0.0f : 0.04f * std::sin(d * 0.17f + j)));
                    };
                    quad(cut(ta, ea, i, depth), cut(tb, eb, i, next), cut(ta, ea, i + 1, depth),
                         cut(tb, eb, i + 1, next), mixedColour(wet, waterAt(under + 12), 0.1f + 0.35f * kDrowned[i]));
                }
                continue;
            }
            // (the outer part, from the front to where the sand turns into
            // the cleft, is the beach's own sand: its texture on the
            // ground's grid, laid under this shade, so its colour and its
            // beds run on from the ground beside it and the front shows no
            // edge of its own; from the turn to the cut, in four firm
            // strips whose sides wander, each darker and cooler than the
            // one before it. Where the face's body stands out over the gap,
            // the turn lies further in, so the part standing out is in the
            // cleft's shade.)
            laySand(outer);
            constexpr float kStrips[] = {0, 0.25f, 0.55f, 0.8f, 1};
            constexpr float kStripShade[] = {0.3f, 0.6f, 0.82f, 0.96f};
            const auto split = [&](float turn, float edge, size_t i, float d) {
                if (i == 0) return turn;
                if (i + 1 == std::size(kStrips)) return edge;
                return turn + (edge - turn) * (kStrips[i] + 0.06f * std::sin(d * (0.13f + 0.04f * i) + f.phase() + i));
            };
            for (size_t i = 0; i + 1 < std::size(kStrips); ++i)
                quad(split(ta, ea, i, depth), split(tb, eb, i, next), split(ta, ea, i + 1, depth),
                     split(tb, eb, i + 1, next), faceSandAt(mid, line, kStripShade[i]));
            // the heap slumped at the foot, loose sand lit on its top and
            // shaded at its toe
            const float sa = f.slumpAt(depth), sb = f.slumpAt(next);
            if (sa > 0.5f || sb > 0.5f) {
                quad(ea - sa - 1, eb - sb - 1, ea - 0.35f * sa, eb - 0.35f * sb, faceSandAt(mid, line, 0.05f));
                quad(ea - 0.35f * sa, eb - 0.35f * sb, ea, eb, faceSandAt(mid, line, 0.45f));
            }
            // the corner catching the light inside the dark edge
            if (mid > kSunlitRim) quad(ea - 2.6f, eb - 2.6f, ea - 1.2f, eb - 1.2f, gx::Color4F(0.84f, 0.7f, 0.48f, 1));
        }
        // the beds in the face's turn (its outer part shows the sand's own):
        // seams at uneven spacing, dipping a little toward one side,
        // thinning out across it, most reaching only part of the way (seams
        // ruled straight across it at even steps read with its sides as
        // stacked planks)
        const float side = leftFace ? 0.0f : 0.5f;
        int n = 0;
        for (float foot = kSunlitRim + 6 + 10 * scramble(chasm.left * 0.011f + side); foot < line - 8; ++n) {
            const float h = scramble(chasm.left * 0.029f + 1.37f * n + side);
            const float whole = scramble(h * 7.3f + 0.5f);
            const float from = whole < 0.25f ? 0.0f : 0.4f * scramble(h * 3.1f + 0.2f);
            const float to = whole < 0.25f ? 1.0f : 0.5f + 0.5f * scramble(h * 5.7f + 0.9f);
            const float dip = (h < 0.5f ? 1.0f : -0.6f) * (1.5f + 2.5f * scramble(h * 9.1f));
            const bool thinToCut = scramble(h * 4.3f) < 0.6f;
            constexpr int kPieces = 8;
            for (int i = 0; i < kPieces; ++i) {
                const float t0 = from + (to - from) * i / kPieces, t1 = from + (to - from) * (i + 1) / kPieces;
                const float d0 = foot + dip * t0 + 0.7f * std::sin(9.1f * t0 + 1.9f * n + f.phase());
                const float d1 = foot + dip * t1 + 0.7f * std::sin(9.1f * t1 + 1.9f * n + f.phase());
                const float x0 = f.turnAt(d0) + (f.edgeAt(d0) - 1.5f - f.turnAt(d0)) * t0;
                const float x1 = f.turnAt(d1) + (f.edgeAt(d1) - 1.5f - f.turnAt(d1)) * t1;
                const float along = (i + 0.5f) / kPieces, thin = thinToCut ? 1 - along : along;
                const float wide = 0.15f + 0.5f * thin;
                const float across = (t0 + t1) / 2;
                face->drawSegment(
                    f.at(x0, d0), f.at(x1, d1), wide,
                    mixedColour(faceSandAt(d0, line, across), gx::Color4F(0.25f, 0.18f, 0.11f, 1), 0.55f));
                if (wide > 0.35f)
                    face->drawSegment(
                        f.at(x0, d0 + 1.2f), f.at(x1, d1 + 1.2f), 0.3f,
                        mixedColour(faceSandAt(d0, line, across), gx::Color4F(0.95f, 0.85f, 0.62f, 1), 0.5f));
            }
            foot += 10 + 32 * scramble(h * 2.9f + 0.7f);
        }
        // the ledges and cracks at the harder beds
        for (int b = 0; bedFoot(chasm, b) < line - 4; ++b) {
            const float foot = bedFoot(chasm, b);
            // a ledge: the step out over the gap, lit only on its top
            const float over = f.edgeAt(foot - 0.5f), under = f.edgeAt(foot + 3);
            if (under > over + 1.5f)
                face->drawSegment(f.at(over - 2, foot + 0.6f), f.at(under - 1, foot + 0.6f), 0.7f,
                                  gx::Color4F(0.93f, 0.8f, 0.56f, 1));
            // cracks running down from the seam
            for (int j = 0; j < 2; ++j) {
                const float h = scramble(chasm.left * 0.027f + 2.3f * b + 1.3f * j + (leftFace ? 0.0f : 0.5f));
                const float top = foot + 3 + 6 * h, length = 7 + 9 * scramble(h * 5.1f + j);
                if (top + length > line - kWetOverLine) continue;
                const float x = f.turnAt(top) + (f.edgeAt(top) - f.turnAt(top)) * (0.2f + 0.55f * h);
                const gx::Vec2 a = f.at(x, top), m = f.at(x + 1.6f * (h - 0.4f) * 3, top + length * 0.5f),
                               e = f.at(x + 1.2f, top + length);
                const gx::Color4F crack =
                    mixedColour(faceSandAt(top, line, 0.2f + 0.55f * h), gx::Color4F(0.28f, 0.18f, 0.1f, 1), 0.5f);
                face->drawSegment(a, m, 0.45f, crack);
                face->drawSegment(m, e, 0.38f, crack);
            }
        }
        // the cut edge's outline: firm and dark down to the water
        for (float depth = kFromRim; depth < line; depth += kStep) {
            const float next = std::min(line, depth + kStep);
            face->drawSegment(f.at(f.edgeAt(depth), depth), f.at(f.edgeAt(next), next), 0.85f,
                              gx::Color4F(0.2f, 0.12f, 0.06f, 1));
        }
    }
    if (sand) {
        sand->setName("chasm face sand");
        _groundLayer->addChild(sand, 18);
    }
    face->setName("chasm face shade");
    _groundLayer->addChild(face, 18);
}

void Catch_beach::addFarWall(const Chasm& chasm, float surface) {
    // Without it the sky and the far sea showed from the lips down to the
    // water through the middle of the ground, as through a hole cut in the
    // picture. The far wall is the cleft's other side: an upright face of
    // the same sand, on the near cliffs' own scale, standing across the
    // gap. Its top is the cleft's far lip, a little over the near lips and
    // broken along its edge, with a sunlit rim of dry sand: standing well
    // under the lips, with sky over it inside the gap, it read as a panel
    // set in the gap, and with grass tufts on it as a pillar standing
    // there. The face falls away under it in shadow, darker towards the
    // water and into the corners beside the near faces, with runnels and
    // crumbled streaks running down it and a few stones bedded in it. Nothing in it draws the eye along
    // the gap (no layers shrinking into the distance, no sides converging
    // on it): it read as a road running away between the cliffs. Drawn
    // only: nothing stands on it.
    const float left = chasm.left + kFarWallInset, right = chasm.right - kFarWallInset;
    const float width = right - left;
    if (!(width > 0) || !_groundLayer) return;
    const float seed = scramble(chasm.left * 0.01f);
    // chunks broken out of the top, of scrambled lengths, depths and
    // spacing, a long stretch of whole edge between some of them
    struct Chunk {
        float from, length, depth;
        bool steepLeft;
    };
    std::vector<Chunk> chunks;
    for (float x = left + 8 * seed; x < right;) {
        const float length = 5 + 14 * scramble(x * 0.1f + seed);
        chunks.push_back({x, length, 1 + (kFarWallChunk - 1) * scramble(x * 0.07f + 3 * seed),
                          scramble(x * 0.19f + 7 * seed) < 0.5f});
        x += length + 6 + 34 * scramble(x * 0.13f + 5 * seed);
    }
    // where the near faces' rims stand, the far lip showing between them
    const float open0 = chasm.left + faceInsetAt(0), open1 = chasm.right - faceInsetAt(0);
    std::vector<gx::Vec2> top;
    constexpr float kStep = 1.5f;
    const int steps = static_cast<int>(std::ceil(width / kStep));
    for (int i = 0; i <= steps; ++i) {
        const float x = left + width * static_cast<float>(i) / static_cast<float>(steps);
        const float t = (x - left) / width;
        // a long, low swell along it, not a dip towards the middle (that
        // read as the ground falling away into the distance), and the small
        // uneven waves of crumbled sand on it: no two alike, so the edge
        // reads as sand and not as the teeth of a saw
        const float swell = kFarWallSwell * std::sin(6.2831853f * (0.8f * t + seed)) +
                            0.6f * std::sin(x * 0.37f + 11 * seed) + 0.35f * std::sin(x * 0.91f + 5 * seed) +
                            0.25f * std::sin(x * 2.3f + 3 * seed);
        float bite = 0;
        for (const Chunk& c : chunks) {
            if (!(x > c.from && x < c.from + c.length)) continue;
            // the steep side a quarter of the chunk, the sloping side the
            // rest, its floor rounded
            const float k = (x - c.from) / c.length;
            const float from = c.steepLeft ? k : 1 - k;
            const float shape = from < 0.25f ? std::sin(1.5707963f * from / 0.25f)
                                             : 0.5f + 0.5f * std::cos(3.14159265f * (from - 0.25f) / 0.75f);
            bite = std::max(bite, c.depth * shape);
        }
        // (from under the near rims, hidden, up to its height over the gap)
        const float out = std::min(x - open0, open1 - x) + kFarWallShoulder;
        const float rise = std::clamp(out / kFarWallShoulder, 0.0f, 1.0f);
        const float lip = std::max(chasm.lips + 1, chasm.lips + kFarWallOverLips + swell - bite);
        top.emplace_back(x, chasm.lips - kFarWallHidden + (lip - chasm.lips + kFarWallHidden) * rise);
    }
    const float bottom = surface - kChasmSurfaceHeight;
    gx::Node* wall = theme::textureUnderSurface(groundLook().textureFrame, top, bottom, "chasm far wall");
    if (!wall) return;
    float highest = bottom;
    for (const gx::Vec2& p : top) highest = std::max(highest, p.y);
    const float fall = highest - surface;
    auto* shade = theme::SceneryDrawNode::create();
    if (shade) {
        // the cleft's shade, deepening smoothly towards the water, where
        // little light reaches, with only a little of the sea's haze high
        // up: the same across the wall at each height (a shadow cast across
        // it on a slant read as a flat band of light laid over it). The
        // sand's beds show only softly, every other one a little warmer,
        // with a seam at a bed's foot here and there and a few ledges of a
        // harder bed standing out: seams ruled right across it, each bed a
        // firm step darker than the one over it, read as the shelves of a
        // box.
        const auto shadeAt = [&](float k) { return 0.3f + 0.5f * k; };
        // a bed's foot at x: waving a little along the wall
        const auto seamAt = [&](int bed, float x) {
            return chasm.lips - bedFoot(chasm, bed) + 1.6f * std::sin(x * 0.07f + 1.9f * bed) +
                   0.8f * std::sin(x * 0.19f + 3.1f * bed);
        };
        // (under the wall's broken top the shade is laid column by column,
        // down from the top: a row across the gap's whole width darkened
        // the sky and the sea over the lips beside the far lip, a dark strip
        // with a ruled top behind the near cliffs' rims)
        float lowestTop = highest;
        for (const gx::Vec2& p : top) lowestTop = std::min(lowestTop, p.y);
        const auto shadeRow = [&](float y0, float y1, const gx::Color4F& colour) {
            if (y1 <= lowestTop) {
                shade->drawSolidRect(gx::Vec2(left, y0), gx::Vec2(right, y1), colour);
                return;
            }
            for (size_t i = 0; i + 1 < top.size(); ++i) {
                const float t0 = std::min(y1, top[i].y), t1 = std::min(y1, top[i + 1].y);
                if (t0 <= y0 && t1 <= y0) continue;
                const gx::Vec2 q[] = {gx::Vec2(top[i].x, y0), gx::Vec2(top[i + 1].x, y0),
                                      gx::Vec2(top[i + 1].x, std::max(y0, t1)), gx::Vec2(top[i].x, std::max(y0, t0))};
                shade->drawSolidPoly(q, 4, colour);
            }
        };
        constexpr float kShadeStep = 3;
        for (float y = highest; y > bottom; y -= kShadeStep) {
            const float y1 = std::max(bottom, y - kShadeStep), mid = (y + y1) / 2;
            const float k = std::clamp((highest - mid) / fall, 0.0f, 1.0f);
            const float a = shadeAt(k);
            // (warmer in the middle of every other bed, cooling to its seams)
            int bed = 0;
            while (bed < 12 && chasm.lips - bedFoot(chasm, bed) > mid) ++bed;
            const float over = bed == 0 ? highest : chasm.lips - bedFoot(chasm, bed - 1);
            const float under = chasm.lips - bedFoot(chasm, bed);
            const float inBed = std::clamp((over - mid) / std::max(1.0f, over - under), 0.0f, 1.0f);
            const float warm = 1 + (bed % 2 == 0 ? 0.0f : 0.45f) * std::sin(3.14159265f * inBed);
            // (premultiplied, as the node blends: the shade darkens the sand
            // under it all the way down, not towards one brown)
            shadeRow(y1, y, gx::Color4F(0.1f * a * warm, 0.055f * a, 0.02f * a, a));
            shadeRow(y1, y, gx::Color4F(0.6f, 0.76f, 0.9f, 0.06f * (1 - k)));
        }
        constexpr float kSeamStep = 4;
        for (int bed = 0; seamAt(bed, left) > surface + 6; ++bed) {
            const float k = std::clamp((highest - seamAt(bed, left)) / fall, 0.0f, 1.0f);
            // a seam in broken stretches, not across the whole wall
            for (float x = left; x < right; x += kSeamStep) {
                const float x1 = std::min(right, x + kSeamStep);
                if (scramble(std::floor(x / 23) * 0.71f + 1.3f * bed + seed) > 0.4f) continue;
                const float f0 = seamAt(bed, x), f1 = seamAt(bed, x1);
                const gx::Vec2 q[] = {gx::Vec2(x, f0), gx::Vec2(x1, f1), gx::Vec2(x1, f1 + kSeam),
                                      gx::Vec2(x, f0 + kSeam)};
                shade->drawSolidPoly(q, 4,
                                     gx::Color4F(0.12f * 0.4f, 0.07f * 0.4f, 0.03f * 0.4f, 0.4f * (1 - 0.4f * k)));
            }
            // ledges of a harder bed along the seam: a lit lip with its
            // shadow under it
            for (int j = 0; j < 2; ++j) {
                const float h = scramble(chasm.left * 0.021f + 3.1f * bed + 1.7f * j);
                if (j == 1 && h < 0.5f) continue;
                const float x0 = left + width * (0.08f + 0.7f * h), len = 10 + 16 * scramble(h * 7.3f + bed);
                const float x1 = std::min(right - 4, x0 + len);
                const float y0 = seamAt(bed, x0), y1 = seamAt(bed, x1);
                if (x1 <= x0 || std::min(y0, y1) <= surface + 4) continue;
                const gx::Vec2 lip[] = {gx::Vec2(x0, y0 - 1), gx::Vec2(x1, y1 - 1), gx::Vec2(x1, y1 + 0.6f),
                                        gx::Vec2(x0, y0 + 0.6f)};
                shade->drawSolidPoly(lip, 4,
                                     gx::Color4F(0.85f * 0.5f, 0.72f * 0.5f, 0.5f * 0.5f, 0.5f * (1 - 0.6f * k)));
                const gx::Vec2 under[] = {gx::Vec2(x0 + 1, y0 - 3.5f), gx::Vec2(x1 - 1, y1 - 3.5f),
                                          gx::Vec2(x1 - 1, y1 - 1), gx::Vec2(x0 + 1, y0 - 1)};
                shade->drawSolidPoly(under, 4, gx::Color4F(0.08f * 0.45f, 0.05f * 0.45f, 0.02f * 0.45f, 0.45f));
            }
        }
        // deeper still in the corners beside the near faces, which keep the
        // light from them: two firm bands out from the faces' cut edges,
        // following them as they wander and step (upright bands read as the
        // straight sides of a box)
        constexpr ShadeStep kCornerSteps[] = {{-2, 10, 0.4f}, {10, 22, 0.2f}};
        constexpr float kCornerStep = 3;
        for (const bool leftFace : {true, false}) {
            const NearFace f{chasm, leftFace, chasm.lips - surface};
            // (from the near lips down: the far lip over them is in the sun)
            for (float y = std::min(highest, chasm.lips); y > bottom; y -= kCornerStep) {
                const float y1 = std::max(bottom, y - kCornerStep);
                const float da = std::max(0.0f, chasm.lips - y), db = std::max(0.0f, chasm.lips - y1);
                const float ea = f.edgeAt(std::min(da, f.line)), eb = f.edgeAt(std::min(db, f.line));
                for (const auto& [o0, o1, alpha] : kCornerSteps) {
                    const gx::Vec2 q[] = {gx::Vec2(f.at(ea + o0, da).x, y), gx::Vec2(f.at(ea + o1, da).x, y),
                                          gx::Vec2(f.at(eb + o1, db).x, y1), gx::Vec2(f.at(eb + o0, db).x, y1)};
                    shade->drawSolidPoly(q, 4, gx::Color4F(0.16f * alpha, 0.09f * alpha, 0.04f * alpha, alpha));
                }
            }
        }
        // runnels washed down the face and streaks of sand crumbled off its
        // top: upright, of uneven lengths, a dark groove with a lit edge
        // beside it, the lines wandering a little as they fall
        for (float x = left + 6 + 10 * seed; x < right - 4;) {
            const float h = scramble(x * 0.37f + seed);
            const size_t at = std::min(top.size() - 1, static_cast<size_t>(std::lround((x - left) / kStep)));
            const float start = top[at].y - 4 - 3 * h;
            const float length = (0.25f + 0.7f * scramble(x * 0.53f + 2 * seed)) * (start - surface);
            const float wide = 1 + 1.6f * h;
            const float dark = 0.16f + 0.14f * scramble(x * 0.71f + seed);
            // (quads, not capped segments, so a runnel does not break into
            // beads where its pieces overlap)
            const auto strip = [&](float y0, float y1, float from, float wideness, const gx::Color4F& colour) {
                const float w0 = x + from + 1.5f * std::sin(y0 * 0.06f + 7 * h);
                const float w1 = x + from + 1.5f * std::sin(y1 * 0.06f + 7 * h);
                const gx::Vec2 quad[] = {gx::Vec2(w0, y0), gx::Vec2(w0 + wideness, y0), gx::Vec2(w1 + wideness, y1),
                                         gx::Vec2(w1, y1)};
                shade->drawSolidPoly(quad, 4, colour);
            };
            constexpr int kPieces = 10;
            for (int j = 0; j < kPieces; ++j) {
                const float y0 = start - length * j / kPieces, y1 = start - length * (j + 1) / kPieces;
                // (narrowing and fading out towards its foot)
                const float fade = 1 - static_cast<float>(j) / kPieces;
                strip(y0, y1, 0, wide * (0.5f + 0.5f * fade), gx::Color4F(0.2f, 0.12f, 0.05f, dark * fade));
                strip(y0, y1, wide * (0.5f + 0.5f * fade), 0.7f, gx::Color4F(0.93f, 0.8f, 0.55f, 0.16f * fade));
            }
            x += 7 + 16 * scramble(x * 0.91f + 3 * seed);
        }
        // stones bedded in the face, lit on their tops
        for (int i = 0; i < 9; ++i) {
            const float h = scramble(chasm.left * 0.031f + 2.3f * i);
            const gx::Vec2 at(left + width * (0.06f + 0.88f * scramble(chasm.left * 0.017f + 1.9f * i)),
                              surface + 12 + (fall - 34) * h);
            const float r = 1.2f + 1.8f * scramble(chasm.left * 0.05f + 3.7f * i);
            // (outlined, as the art's stones are)
            shade->drawSolidCircle(at, r + 0.9f, 0, 12, 1.3f, 1, gx::Color4F(0.1f, 0.07f, 0.05f, 0.9f));
            shade->drawSolidCircle(at, r, 0, 12, 1.3f, 1, gx::Color4F(0.42f, 0.33f, 0.24f, 1));
            shade->drawSolidCircle(at + gx::Vec2(-0.2f * r, 0.4f * r), 0.55f * r, 0, 8, 1.3f, 1,
                                   gx::Color4F(0.72f, 0.62f, 0.47f, 0.8f));
        }
        // the shadow of the top's overhanging edge on the face just under
        // it, and the sun on the rim of dry sand along the edge itself
        // (quads hanging from each piece of the top, so the bands meet
        // without overlapping into stripes)
        const auto hang = [&](const gx::Vec2& a, const gx::Vec2& b, float from, float to, const gx::Color4F& colour) {
            const gx::Vec2 quad[] = {a - gx::Vec2(0, from), b - gx::Vec2(0, from), b - gx::Vec2(0, to),
                                     a - gx::Vec2(0, to)};
            shade->drawSolidPoly(quad, 4, colour);
        };
        for (size_t i = 0; i + 1 < top.size(); ++i) {
            const gx::Vec2 a = top[i], b = top[i + 1];
            hang(a, b, 3.5f, 6.5f, gx::Color4F(0.18f, 0.1f, 0.04f, 0.5f));
            hang(a, b, 6.5f, 10.5f, gx::Color4F(0.18f, 0.1f, 0.04f, 0.22f));
            hang(a, b, 0, 2.5f, gx::Color4F(0.97f, 0.87f, 0.62f, 0.95f));
            hang(a, b, 2.5f, 3.5f, gx::Color4F(0.75f, 0.6f, 0.38f, 0.6f));
        }
        // wet and darker where the water washes against its foot
        shade->drawSolidRect(gx::Vec2(left, surface - 2), gx::Vec2(right, surface + 4),
                             gx::Color4F(0.12f, 0.16f, 0.18f, 0.36f));
        shade->drawSolidRect(gx::Vec2(left, surface + 4), gx::Vec2(right, surface + 10),
                             gx::Color4F(0.12f, 0.16f, 0.18f, 0.14f));
        shade->setName("chasm far wall shade");
        wall->addChild(shade);
    }
    _groundLayer->addChild(wall, -2);
}
