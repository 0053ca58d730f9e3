#include "game/level/themes/BeachSnowGround.h"

#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/GameUtils.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/level/play/CatchLevel.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/level/themes/ThemeParts.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace theme {

namespace {

// How far the block polygons reach below the block's position.
constexpr float kBelow = 39.0f;
// The strips' solid box reaches 800 points down.
constexpr float kStripDepth = 800.0f;
// A block's surface band (sand with its crest and under-edge) reaches this
// far under its surface line; the texture laid over its body starts there.
constexpr float kTextureUnderSurface = 16.0f;
// A strip's picture covers the rock under it down to 50 points under its
// line (its frame of 100 hangs from its middle); the rock drawn again over a
// block shows from as deep under the block's surface, so that the frost
// bands under the snow run on from a block into the strip beside it, not
// into rock that climbs toward a higher neighbour over the block alone.
constexpr float kRockUnderSurface = 50.0f;

bool hasDeepFloor(const CatchLevel& level) {
    return level._levelInfo && level._levelInfo->lowFloor;
}

float bottomBound(const CatchLevel& level) {
    return level._levelInfo ? level._levelInfo->bottomBound : level.getLevelMin().y;
}

} // namespace

std::vector<gx::Vec2> metres(std::initializer_list<gx::Vec2> corners) {
    std::vector<gx::Vec2> points;
    for (const gx::Vec2& c : corners) points.emplace_back(c.x * 32.0f, c.y * 32.0f);
    return points;
}

std::vector<std::vector<gx::Vec2>> risingBlockPolygons(float w, float h, int topCount,
                                                       const std::vector<int>& lowerCounts) {
    const float bottom = -h / 2 - kBelow;
    const float flat = std::min(50.0f, 0.2f * w);
    // The surface rises in a straight ramp from the lower left corner to
    // `flat` short of the right edge and runs level from there.
    const float rampLeft = -w / 2;
    const float rampRight = w / 2 - flat;
    auto surface = [&](float x) { return -h / 2 + h * (x - rampLeft) / (rampRight - rampLeft); };
    // Points between two ramp points, raised a little so that every polygon
    // stays strictly convex.
    auto rampPoints = [&](float from, float to, int count, std::vector<gx::Vec2>& out) {
        for (int i = 1; i <= count; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(count + 1);
            const float x = from + (to - from) * t;
            out.emplace_back(x, surface(x) + 3.0f);
        }
    };

    std::vector<std::vector<gx::Vec2>> polygons;
    const float split = -w / 2 + 0.35f * w;
    std::vector<gx::Vec2> top = {gx::Vec2(w / 2 + 5, bottom), gx::Vec2(w / 2 + 5, h / 2 - 2), gx::Vec2(w / 2, h / 2),
                                 gx::Vec2(rampRight, h / 2)};
    rampPoints(rampRight, split, std::max(0, topCount - 6), top);
    top.emplace_back(split, surface(split));
    top.emplace_back(split, bottom);
    polygons.push_back(top);

    // The lower left part in equal slices, the leftmost ending in the
    // block's corner.
    const int slices = static_cast<int>(lowerCounts.size());
    const float right = split + 5;
    const float sliceWidth = (right - rampLeft) / static_cast<float>(slices);
    int i = 0;
    for (int count : lowerCounts) {
        const float x1 = right - sliceWidth * static_cast<float>(i);
        const float x0 = x1 - sliceWidth - (i + 1 < slices ? 5.0f : 0.0f);
        const bool leftmost = i + 1 == slices;
        std::vector<gx::Vec2> lower = {gx::Vec2(x1, bottom), gx::Vec2(x1, surface(x1))};
        const int corners = leftmost ? 5 : 4;
        rampPoints(x1, leftmost ? rampLeft : x0, std::max(0, count - corners), lower);
        if (leftmost) {
            lower.emplace_back(rampLeft, -h / 2);
            lower.emplace_back(rampLeft - 3, -h / 2 - 8);
            lower.emplace_back(rampLeft - 3, bottom);
        } else {
            lower.emplace_back(x0, surface(x0));
            lower.emplace_back(x0, bottom);
        }
        polygons.push_back(lower);
        ++i;
    }
    return polygons;
}

namespace {

float blockAnchor(float height) {
    return height > 100 ? 0.25f : 1.0f / 3.0f;
}

// The rock under a ground piece: tiles of 200 x 200 points side by side
// over the piece's width (scaled a little to fit it exactly), their top 70
// points under the piece's line, where they fade in over the soil; their
// deep colour under them (drawn before all tiles, so each kind batches)
// down to the level's base strip, which the snow lays in that colour (45
// points under the floor), or to the fills' foot 300 points under it where
// the floor lies deep and there is no base strip. Over the soil fills of the
// same layer.
constexpr float kRockDepth = 70;
constexpr float kRockTile = 200;
constexpr int kRockDeepZ = 1;
constexpr int kRockTileZ = 2;
// The level's base strip, laid in the rock's deep colour, begins here.
constexpr float kRockFoot = -45;
constexpr float kDeepRockFoot = -300;
// The rock is opaque from 140 points under the line: a soil fill reaches 10
// points lower and no further, so it is not drawn again under the rock.
constexpr float kSoilOverRock = 150;
// The rock lies level under ground that runs on without a break, as the
// layers of a hill cut through do: its tiles lie at the rock's depth under
// the lowest piece, and where a piece stands higher the frozen soil's
// layers lie over them in rows this high, at most kRockLayerRows of them
// (plain soil over those), so a slope's surface cuts through level layers
// and only the band under it climbs with it. (Each tile leaning from one
// piece's depth to the next bent every layer up the slope.)
constexpr float kRockLayerRow = 100;
constexpr int kRockLayerRows = 2;
// A row of layers reaches no higher than this over a strip's rock depth,
// under the strip's picture, which covers 20 points of it.
constexpr float kRowOverStripRock = 20;
// The soil fill over a sunk rock reaches this far under the rock's top, as
// it does under rock at its own depth (150 under the line, the rock 70).
constexpr float kSoilIntoRock = kSoilOverRock - kRockDepth;

// The foot of a soil fill that would reach `foot`, under a piece whose line
// stands at `line`.
float soilFoot(const SlopeGroundLook& look, float line, float foot) {
    return look.rockFrame.empty() ? foot : line - kSoilOverRock;
}

// A fixed scramble into [0, 1) of a place and a row, which picks the
// variants of the rock's tiles without drawing on the level's random
// numbers.
float tilePick(float x, int row) {
    const float s = std::sin(std::round(x) * 0.0123f + static_cast<float>(row) * 3.71f + 1.3f) * 43758.5453f;
    return s - std::floor(s);
}

// Which of `count` variants the run's tile at `x` shows in row `row` (the
// rock's own tiles -1, the layers' rows over them 0 and up): the first
// tile's from a scramble of the run's left end, each next one moved on by
// one or two from its left neighbour's, so that no two side by side show
// the same picture.
size_t variantAt(const RockRun& run, float x, float scale, int row, size_t count) {
    if (count < 2) return 0;
    const int index = static_cast<int>(std::lround((x - run.left) / (kRockTile * scale)));
    size_t v = static_cast<size_t>(tilePick(run.left, row) * static_cast<float>(count));
    for (int k = 1; k <= index; ++k)
        v += 1 + (count > 2 && tilePick(run.left + 37.0f * static_cast<float>(k), row) < 0.5f ? 1 : 0);
    return v % count;
}

// The frozen soil's layer tile for the row `row` over the run's tile at `x`
// (a row past the look's last lays the last one's tiles).
const std::string& layersFrameAt(const SlopeGroundLook& look, const RockRun& run, float x, float scale, int row) {
    const std::vector<std::string>& frames =
        look.rockLayersFrames[std::min(static_cast<size_t>(row), look.rockLayersFrames.size() - 1)];
    return frames[variantAt(run, x, scale, row, frames.size())];
}

// The run's rock tile at `x`: the rock's first picture or one of its
// variants.
const std::string& rockFrameAt(const SlopeGroundLook& look, const RockRun& run, float x, float scale) {
    const size_t pick = variantAt(run, x, scale, -1, look.rockVariantFrames.size() + 1);
    return pick == 0 ? look.rockFrame : look.rockVariantFrames[pick - 1];
}

// The run's rock drawn again over its block's picture: copies of its deep
// colour and tiles as they lie now, in the same order.
void redrawOverBlock(const SlopeGroundLook& look, const RockRun& run) {
    if (!run.overBlock) return;
    run.overBlock->removeAllChildren();
    auto copy = [&](const gx::Sprite* from, const std::string& frame, bool opaque) {
        auto sprite = frameSprite(frame, from->getPosition(), from->getAnchorPoint());
        if (!sprite) return;
        sprite->setScaleX(from->getScaleX());
        sprite->setScaleY(from->getScaleY());
        sprite->setSkewY(from->getSkewY());
        if (opaque) drawOpaque(sprite);
        nameLayer(sprite, "rock");
        addTo(run.overBlock, sprite);
    };
    for (const gx::Sprite* deep : run.deep) copy(deep, look.rockDeepFrame, true);
    for (const gx::Sprite* tile : run.tiles)
        copy(tile, rockFrameAt(look, run, tile->getPositionX(), tile->getScaleX()), false);
}

// The frozen soil's layers over a run's rock sunk to `base`: rows on one
// grid from the tiles' top up toward the run's highest rock depth, behind
// the tiles (whose top fades in over the rows' foot), in the back layer as
// high as the piece's picture covers them (a strip's to 20 points over its
// rock depth, a block's to its line) and, over a block, again over its
// picture, cut to its body, up to its highest rock depth.
void layFrozenLayers(const SlopeGroundTarget& target, const SlopeGroundLook& look, RockRun& run, float base) {
    for (gx::Sprite* row : run.layers) row->removeFromParent();
    run.layers.clear();
    if (look.rockLayersFrames.empty()) return;
    const auto lay = [&](gx::Node* into, float highest, int z, bool kept) {
        for (int k = 0; k < kRockLayerRows; ++k) {
            const float top = base + kRockLayerRow * static_cast<float>(k + 1);
            if (top > highest + 0.5f || top - kRockLayerRow > run.crest - 0.5f) break;
            for (const gx::Sprite* tile : run.tiles) {
                const std::string& frame = layersFrameAt(look, run, tile->getPositionX(), tile->getScaleX(), k);
                auto layer = frameSprite(frame, gx::Vec2(tile->getPositionX(), top), gx::Vec2(0, 1));
                if (!layer) continue;
                layer->setScaleX(tile->getScaleX());
                nameLayer(layer, "rock");
                addTo(into, layer, z);
                if (kept) run.layers.push_back(layer.get());
            }
        }
    };
    lay(target.backLayer, run.overBlock ? run.top + kRockDepth : run.crest + kRowOverStripRock, kRockDeepZ, true);
    // (those over a block go with the rest of its picture's rock when it is
    // drawn again)
    if (run.overBlock) lay(run.overBlock, run.crest + kRockLayerRow, -1, false);
}

// Lays the runs' tiles level at the rock's depth under the lowest run of
// their chain, the frozen soil's layers over them where a run stands
// higher, the deep colour under them and each run's soil fill down into its
// rock's top.
void joinRock(const SlopeGroundTarget& target, const SlopeGroundLook& look, std::vector<RockRun>& runs) {
    std::vector<RockRun*> order;
    for (RockRun& run : runs) order.push_back(&run);
    std::sort(order.begin(), order.end(), [](const RockRun* a, const RockRun* b) { return a->left < b->left; });
    for (size_t first = 0; first < order.size();) {
        // The runs that touch or overlap one another form a chain; a gap
        // (a cliff's drop) ends it.
        float reach = order[first]->right, base = order[first]->top;
        size_t end = first + 1;
        for (; end < order.size() && order[end]->left <= reach + 0.5f; ++end) {
            reach = std::max(reach, order[end]->right);
            base = std::min(base, order[end]->top);
        }
        for (size_t i = first; i < end; ++i) {
            RockRun& run = *order[i];
            for (gx::Sprite* tile : run.tiles) tile->setPositionY(base);
            // the deep colour from under the tiles down to its foot
            for (gx::Sprite* deep : run.deep) {
                const float foot = deep->getPositionY() - deep->getScaleY() * 100;
                const float deepTop = base - kRockTile;
                deep->setPositionY(deepTop);
                deep->setScaleY(std::max(0.0f, deepTop - foot) / 100);
            }
            // the soil fill down into the rock's top
            if (run.soil) {
                const float fillTop = run.soil->getPositionY();
                const float foot = std::min(run.soilFoot, base - kSoilIntoRock);
                run.soil->setScaleY((fillTop - foot) / 100);
            }
            redrawOverBlock(look, run);
            layFrozenLayers(target, look, run, base);
        }
        first = end;
    }
}

// `overBlock`: the node over a block's picture the rock is drawn again in
// (null under a strip).
// `soil`: the piece's soil fill over the rock, which reaches deeper where
// the rock sinks. `rise`: how far the piece's surface climbs over its line
// (a block's height).
void addRockUnder(const SlopeGroundTarget& target, const SlopeGroundLook& look, float x, float width, float line,
                  gx::Sprite* soil, gx::Node* overBlock = nullptr, float rise = 0) {
    if (look.rockFrame.empty() || width <= 0) return;
    const float foot = hasDeepFloor(*target.level) ? kDeepRockFoot : kRockFoot;
    const float top = line - kRockDepth;
    const int tiles = std::max(1, static_cast<int>(std::ceil(width / kRockTile - 0.01f)));
    const float scale = width / (kRockTile * static_cast<float>(tiles));
    RockRun run{x, x + width, top, top + rise, {}, {}, {}, overBlock};
    if (soil) {
        run.soil = soil;
        run.soilFoot = soil->getPositionY() - soil->getScaleY() * 100;
    }
    for (int i = 0; i < tiles; ++i) {
        const float left = x + kRockTile * scale * static_cast<float>(i);
        auto tile = frameSprite(rockFrameAt(look, run, left, scale), gx::Vec2(left, top), gx::Vec2(0, 1));
        if (!tile) continue;
        tile->setScaleX(scale);
        nameLayer(tile, "rock");
        addTo(target.backLayer, tile, kRockTileZ);
        run.tiles.push_back(tile.get());
    }
    const float deepTop = top - kRockTile;
    if (deepTop > foot) {
        auto deep = frameSprite(look.rockDeepFrame, gx::Vec2(x, deepTop), gx::Vec2(0, 1));
        if (deep) {
            deep->setScaleX(width / 100);
            deep->setScaleY((deepTop - foot) / 100);
            drawOpaque(deep);
            nameLayer(deep, "rock");
            addTo(target.backLayer, deep, kRockDeepZ);
            run.deep.push_back(deep.get());
        }
    }
    if (!target.rockRuns) {
        redrawOverBlock(look, run);
        return;
    }
    target.rockRuns->push_back(std::move(run));
    joinRock(target, look, *target.rockRuns);
}

// The look's texture over a block's picture, cut to the block's body under
// its surface band: the picture draws soil of its own, plainer than the
// texture laid on the level's grid over the fills beside and under it, and
// showed an edge wherever its body met them. The body's surface is the one
// the picture draws: a straight ramp from the low corner (at `line`) to
// `flat` short of the high side, level from there.
void addBlockTexture(const SlopeGroundTarget& target, const SlopeGroundLook& look, const SlopeBlock& block,
                     const gx::Vec2& corner, float pictureHeight, bool mirrored) {
    if (look.textureFrame.empty() || !target.groundLayer) return;
    const float w = block.width, h = block.height;
    const float flat = std::min(50.0f, 0.2f * w);
    const float top = corner.y + h - kTextureUnderSurface;
    const float low = corner.y - kTextureUnderSurface;
    std::vector<gx::Vec2> surface;
    if (mirrored)
        surface = {gx::Vec2(corner.x, top), gx::Vec2(corner.x + flat, top), gx::Vec2(corner.x + w, low)};
    else
        surface = {gx::Vec2(corner.x, low), gx::Vec2(corner.x + w - flat, top), gx::Vec2(corner.x + w, top)};
    const float bottom = corner.y - pictureHeight * block.anchorY;
    if (gx::Node* texture = textureUnderSurface(look.textureFrame, surface, bottom, "block texture"))
        target.groundLayer->addChild(texture);
}

// The node over a block's picture that the rock under the block is drawn
// again in, cut to the block's body from `kRockUnderSurface` under its
// surface down to the picture's foot: the picture's soil is opaque, and where the rock under a
// strip beside the block climbs into the block's span it ended in a straight
// cut at the picture's edge. Null when the look has no rock.
gx::Node* rockOverBlock(const SlopeGroundTarget& target, const SlopeGroundLook& look, const SlopeBlock& block,
                        const gx::Vec2& corner, float pictureHeight, bool mirrored) {
    if (look.rockFrame.empty() || !target.groundLayer) return nullptr;
    const float w = block.width, h = block.height;
    const float flat = std::min(50.0f, 0.2f * w);
    const float top = corner.y + h - kRockUnderSurface;
    const float low = corner.y - kRockUnderSurface;
    const float bottom = corner.y - pictureHeight * block.anchorY;
    std::vector<gx::Vec2> surface;
    if (mirrored)
        surface = {gx::Vec2(corner.x, top), gx::Vec2(corner.x + flat, top), gx::Vec2(corner.x + w, low)};
    else
        surface = {gx::Vec2(corner.x, low), gx::Vec2(corner.x + w - flat, top), gx::Vec2(corner.x + w, top)};
    auto* outline = gx::DrawNode::create();
    auto* clip = outline ? gx::ClippingNode::create(outline) : nullptr;
    if (!clip) return nullptr;
    for (size_t i = 0; i + 1 < surface.size(); ++i) {
        const gx::Vec2& a = surface[i];
        const gx::Vec2& b = surface[i + 1];
        const gx::Vec2 quad[] = {a, b, gx::Vec2(b.x, bottom), gx::Vec2(a.x, bottom)};
        outline->drawSolidPoly(quad, 4, gx::Color4F(1, 1, 1, 1));
    }
    clip->setName("rock over block");
    target.groundLayer->addChild(clip);
    return clip;
}

} // namespace

SlopeGroundLook slopeGroundLook(const std::string& area, float ballSpacing, float deepBallSpacing) {
    SlopeGroundLook look;
    look.emptyFrame = area + "_bg_empty.png";
    look.colourFrame = area + "_ground_color.png";
    look.stripFrame = area + "_ground_1x0_1.png";
    look.cliffFrame = area + "_ground_cliff_1.png";
    look.sliceFrame = area + "_ground_cliff_slice.png";
    look.cliffBushFrame = area + "_cliff_bushes.png";
    look.ballSpacing = ballSpacing;
    look.deepBallSpacing = deepBallSpacing;
    return look;
}

void addRisingBlocks(SlopeGroundLook& look, std::initializer_list<RisingBlockRow> rows) {
    for (const RisingBlockRow& row : rows)
        look.blocks[row.id] = {row.frame, row.width, row.height, blockAnchor(row.height),
                               risingBlockPolygons(row.width, row.height, row.topCount, row.lowerCounts)};
}

void addDrawnBlock(SlopeGroundLook& look, int id, const char* frame, float width, float height,
                   std::vector<std::vector<gx::Vec2>> polygons) {
    look.blocks[id] = {frame, width, height, blockAnchor(height), std::move(polygons)};
}

std::vector<std::vector<gx::Vec2>> smallBlockPolygons() {
    using V = gx::Vec2;
    return {metres({V(1.5625f, 1.5625f), V(0.9375f, 1.40625f), V(-1.125f, -1.59375f), V(-1.125f, -2.78125f),
                    V(1.71875f, -2.78125f), V(1.71875f, 1.5f)}),
            metres({V(-0.46875f, -2.78125f), V(-0.46875f, -1.0625f), V(-1.5625f, -1.5625f), V(-1.71875f, -1.6875f),
                    V(-1.71875f, -2.78125f)})};
}

void addSlopeBlock(const SlopeGroundTarget& target, const SlopeGroundLook& look, int id, const gx::Vec2& position,
                   bool mirrored) {
    CatchLevel& level = *target.level;
    const float x = position.x;
    const float y = position.y;
    const auto found = look.blocks.find(id);
    if (found == look.blocks.end()) {
        // Nothing shows and nothing collides; the zero-size pieces keep the
        // order of a real block.
        addTo(target.groundLayer, frameSprite(look.emptyFrame, gx::Vec2(x, y + look.lift), gx::Vec2(0, 0)));
        auto fill = frameSprite(look.colourFrame, position, gx::Vec2(0, 1));
        if (fill) fill->setScaleX(0);
        nameLayer(fill, "ground fill");
        addTo(target.backLayer, fill);
        level.addAreaForShipToAvoid(position, position, false);
        return;
    }
    const SlopeBlock& block = found->second;
    const float w = block.width;
    const float h = block.height;
    for (const auto& polygon : block.polygons)
        addPointsShape(level, polygon, 1, position, gx::Vec2(w / 2, h / 2), mirrored, false);

    auto top = frameSprite(block.frame, gx::Vec2(x, y + look.lift), gx::Vec2(mirrored ? 1.0f : 0.0f, block.anchorY));
    if (top && mirrored) top->setScaleX(-1);
    addTo(target.groundLayer, top);
    gx::Node* overBlock = nullptr;
    if (top) {
        addBlockTexture(target, look, block, gx::Vec2(x, y + look.lift), top->getContentSize().height, mirrored);
        overBlock =
            rockOverBlock(target, look, block, gx::Vec2(x, y + look.lift), top->getContentSize().height, mirrored);
    }

    auto fill = frameSprite(look.colourFrame, position, gx::Vec2(0, 1));
    if (fill) {
        fill->setScaleX(w / 100);
        fill->setScaleY((y - soilFoot(look, y + look.lift, -320)) / 100);
    }
    nameLayer(fill, "ground fill");
    addTo(target.backLayer, fill);
    addFillTexture(fill.get(), look);
    addRockUnder(target, look, x, w, y + look.lift, fill.get(), overBlock, h);

    if (mirrored)
        level.addAreaForShipToAvoid(gx::Vec2(x, y + h), gx::Vec2(x + w, y), false);
    else
        level.addAreaForShipToAvoid(position, gx::Vec2(x + w, y + h), false);
}

void addFillTexture(gx::Sprite* fill, const SlopeGroundLook& look) {
    if (look.textureFrame.empty() || !fill) return;
    const float sx = fill->getScaleX(), sy = fill->getScaleY();
    if (sx == 0 || sy == 0) return;
    // Laid on the level's grid over the fill, as a child of it so that the
    // layer keeps its pieces; the holder undoes the fill's stretch. The fill
    // stays as it is where the texture's frame is missing.
    const gx::Rect area = fill->getBoundingBox();
    auto texture = tiledFill(look.textureFrame, look.emptyFrame, area, gx::Vec2(0, 0), gx::Color3B::WHITE, true);
    if (!texture) return;
    texture->setScale(1 / sx, 1 / sy);
    texture->setPosition(gx::Vec2(-area.getMinX() / sx, -area.getMinY() / sy));
    nameLayer(texture, "ground texture");
    addTo(fill, texture);
}

namespace {

// Strips whose ends or lines lie this close meet.
constexpr float kShoreJoint = 0.5f;
// A stretch of surf cut short by a break is laid only this wide or wider
// (two run-outs).
constexpr float kShortestSurf = 96.0f;
// A stretch of surf closed at both ends (a break at one, the sand rising or
// falling away at the other, or breaks at both) is laid only this wide or
// wider: shorter, its two run-outs meet over a few tiles and it stands on the
// sand as a block with foam on it, not as the sea lapping the beach.
constexpr float kShortestClosedSurf = 360.0f;
// The dune's back laid over a stretch of surf not laid stands this many
// times its own height.
constexpr float kRaisedBank = 2.0f;
// The dune's back laid behind a break reaches this far over the surf's
// run-out on either side.
constexpr float kBankOverSurf = 24.0f;
// The shore along a bank runs out over this far beside a break (its end
// pieces' width).
constexpr float kBankShoreRunOut = 48.0f;

// The shore's frame with its run-outs: a tile laid edge to edge, and the end
// pieces where its surf sinks into the sand (their width is the run-out's).
struct ShoreFrames {
    gx::SpriteFrame* tile = nullptr;
    std::string leftEnd;
    std::string rightEnd;
};

ShoreFrames shoreFrames(const std::string& tile) {
    ShoreFrames frames;
    frames.tile = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(tile);
    const std::string stem = tile.substr(0, tile.rfind('.'));
    frames.leftEnd = stem + "_left_end.png";
    frames.rightEnd = stem + "_right_end.png";
    return frames;
}

// Where the middle's picture stands between its ends, in the tile's own
// points: at an end that runs on into a neighbour at the level's grid (as
// the neighbour's does, so the two join without a seam), at one that runs
// out a whole tile (where the end piece carries the tile's picture on), and
// evenly stretched in between. Gives the tile points at `from` and `to`.
std::pair<float, float> middleInTilePoints(const ShoreRun& run, float from, float to, float tile) {
    const auto wholeTiles = [tile](float x) { return std::round(x / tile) * tile; };
    if (run.joinedLeft && run.joinedRight) return {from, to};
    if (run.joinedLeft) {
        float end = wholeTiles(to);
        if (end <= from) end += tile;
        return {from, end};
    }
    if (run.joinedRight) {
        float start = wholeTiles(from);
        if (start >= to) start -= tile;
        return {start, to};
    }
    return {0.0f, std::max(1.0f, std::round((to - from) / tile)) * tile};
}

// One stretch of a shore: copies of the shore's tile side by side over the
// stretch, their foot under the line, put into the shore's holder. At an end
// that no strip at the same line goes on from, one end piece runs the surf
// out into the sand.
// The end pieces may be given (none where a name is empty).
void layShoreStretch(gx::Node* shore, const SlopeGroundLook& look, const std::string& frame, const ShoreRun& run,
                     const ShoreFrames& frames) {
    const float width = run.right - run.left;
    if (width <= 0) return;
    if (!frames.tile) return;
    const float foot = run.line - look.shoreSunk;
    const gx::Size tileSize = frames.tile->getOriginalSize();
    const auto endFrame = [](const std::string& name) -> const gx::SpriteFrame* {
        return name.empty() ? nullptr : gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    };
    const auto* leftEnd = endFrame(frames.leftEnd);
    const auto* rightEnd = endFrame(frames.rightEnd);
    // A short strip open at both ends runs out over half its width from each.
    const float leftRunOut = run.joinedLeft || !leftEnd ? 0 : std::min(leftEnd->getOriginalSize().width, width / 2);
    const float rightRunOut = run.joinedRight || !rightEnd ? 0 : std::min(rightEnd->getOriginalSize().width, width / 2);
    const float from = run.left + leftRunOut;
    const float to = run.right - rightRunOut;
    if (to > from) {
        const auto [start, end] = middleInTilePoints(run, from, to, tileSize.width);
        auto middle = tiledFill(frame, look.emptyFrame, gx::Rect(start, foot, end - start, tileSize.height),
                                gx::Vec2(0, foot), gx::Color3B::WHITE, false);
        if (middle) {
            const float stretch = (to - from) / (end - start);
            middle->setScaleX(stretch);
            middle->setPositionX(from - start * stretch);
            addTo(shore, middle);
        }
    }
    // One end piece, squeezed onto a short strip's half.
    const auto addEnd = [&](const std::string& frame, float x, float runOut) {
        if (runOut <= 0) return;
        auto end = frameSprite(frame, gx::Vec2(x, foot), gx::Vec2(0, 0));
        if (!end) return;
        end->setScaleX(runOut / end->getContentSize().width);
        addTo(shore, end);
    };
    addEnd(frames.leftEnd, run.left, leftRunOut);
    addEnd(frames.rightEnd, to, rightRunOut);
}

void layShoreStretch(gx::Node* shore, const SlopeGroundLook& look, const std::string& frame, const ShoreRun& run) {
    layShoreStretch(shore, look, frame, run, shoreFrames(frame));
}

// A bank from `bank.left` to `bank.right` (open at both ends): plain over
// each break in it, and where it runs on beside the breaks for at least two
// run-outs, with the shore behind its crest, running out beside the breaks
// (see SlopeGroundLook::bankShoreFrame; each such stretch in a holder named
// "bank shore").
void layBank(gx::Node* shore, const SlopeGroundLook& look, const std::string& bankFrame, const ShoreRun& bank,
             const std::vector<std::pair<float, float>>* breaks) {
    std::vector<std::pair<float, float>> plain;
    if (!look.bankShoreFrame.empty() && breaks)
        for (const auto& [from, to] : *breaks)
            if (to > bank.left && from < bank.right)
                plain.emplace_back(std::max(bank.left, from), std::min(bank.right, to));
    if (plain.empty()) {
        layShoreStretch(shore, look, bankFrame, bank);
        return;
    }
    std::sort(plain.begin(), plain.end());
    // the stretches in turn, the shore's between the plain ones where there
    // is room for it: a stretch too short for its two run-outs stays plain
    std::vector<std::pair<float, bool>> cuts; // where each stretch starts, and whether it has the shore
    float at = bank.left;
    const auto stretchTo = [&](float to, bool withShore) {
        if (to <= at) return;
        // (a stretch like the one before runs on from it)
        if (cuts.empty() || cuts.back().second != withShore) cuts.emplace_back(at, withShore);
        at = to;
    };
    const auto clearFor = [&](float to) { return to - at >= 2 * kBankShoreRunOut; };
    for (const auto& [from, to] : plain) {
        if (to <= at) continue;
        stretchTo(from, clearFor(from));
        stretchTo(to, false);
    }
    stretchTo(bank.right, clearFor(bank.right));
    const ShoreFrames plainFrames = shoreFrames(bankFrame), shoreEnds = shoreFrames(look.bankShoreFrame);
    for (size_t i = 0; i < cuts.size(); ++i) {
        ShoreRun stretch = bank;
        stretch.left = cuts[i].first;
        stretch.right = i + 1 < cuts.size() ? cuts[i + 1].first : bank.right;
        const bool first = i == 0, last = i + 1 == cuts.size();
        // the bank's own ends sink into the sand; beside a break the shore
        // runs out over the level ridge, and the plain bank goes on from it
        ShoreFrames frames = cuts[i].second ? shoreEnds : plainFrames;
        if (cuts[i].second) {
            if (!first) frames.leftEnd = look.bankShoreInFrame;
            if (!last) frames.rightEnd = look.bankShoreOutFrame;
        } else {
            if (!first) frames.leftEnd.clear();
            if (!last) frames.rightEnd.clear();
        }
        if (!cuts[i].second) {
            layShoreStretch(shore, look, bankFrame, stretch, frames);
            continue;
        }
        auto withShore = holderSprite(look.emptyFrame);
        if (!withShore) continue;
        layShoreStretch(withShore.get(), look, look.bankShoreFrame, stretch, frames);
        nameLayer(withShore, "bank shore");
        addTo(shore, withShore);
    }
}

// The stretches of a strip's surf left once the breaks are taken out of it:
// each break cuts the surf, and the stretch on either side runs out at it.
// A dune's back runs on over a break: the sea lies further out behind it.
std::vector<ShoreRun> shoreStretches(const ShoreRun& run, const std::vector<std::pair<float, float>>* breaks) {
    std::vector<ShoreRun> stretches{run};
    if (run.dune || !breaks) return stretches;
    for (const auto& [from, to] : *breaks) {
        std::vector<ShoreRun> cut;
        for (const ShoreRun& piece : stretches) {
            if (to <= piece.left || from >= piece.right) {
                cut.push_back(piece);
                continue;
            }
            if (from > piece.left) {
                ShoreRun before = piece;
                before.right = from;
                before.joinedRight = false;
                cut.push_back(before);
            }
            if (to < piece.right) {
                ShoreRun after = piece;
                after.left = to;
                after.joinedLeft = false;
                cut.push_back(after);
            }
        }
        stretches = std::move(cut);
    }
    return stretches;
}

// The shore along a strip: its stretches (see above) behind the strip and
// the actors. Laid in the shore layer where the level has one; otherwise,
// like the texture, a child of the strip's fill (which hangs from the line),
// so that the layer keeps its pieces.
gx::Node* addShore(const SlopeGroundLook& look, const ShoreRun& run,
                   const std::vector<std::pair<float, float>>* breaks) {
    gx::Sprite* fill = run.fill;
    const std::string& frame = !run.dune                                 ? look.shoreFrame
                               : run.high && !look.highDuneFrame.empty() ? look.highDuneFrame
                                                                         : look.duneFrame;
    if (frame.empty() || !fill || run.right <= run.left) return nullptr;
    const float sx = fill->getScaleX(), sy = fill->getScaleY();
    if (sx == 0 || sy == 0) return nullptr;
    if (!shoreFrames(frame).tile) return nullptr;
    auto shore = holderSprite(look.emptyFrame);
    if (!shore) return nullptr;
    // Behind a break the beach rises a little over the wash, the sea further
    // out: a dune's back over it, sinking into the sand where the surf on
    // either side runs out. A stretch of surf not laid is under the bank too,
    // so that the beach rises there instead of its crest meeting open water.
    std::vector<std::pair<float, float>> banks, dropped;
    if (!run.dune && breaks)
        for (const auto& [from, to] : *breaks)
            banks.emplace_back(std::max(run.left, from - kBankOverSurf), std::min(run.right, to + kBankOverSurf));
    for (const ShoreRun& stretch : shoreStretches(run, breaks)) {
        const float width = stretch.right - stretch.left;
        const bool broken = stretch.left > run.left || stretch.right < run.right;
        // a scrap of surf between a break and a strip's end reads as a
        // splash on the sand, not as the sea's edge; a short stretch closed
        // at both ends as a pasted block
        const bool scrap = broken && width < kShortestSurf;
        const bool closed = broken && !stretch.joinedLeft && !stretch.joinedRight && width < kShortestClosedSurf;
        if (!scrap && !closed) {
            layShoreStretch(shore.get(), look, frame, stretch);
            continue;
        }
        if (closed) {
            banks.emplace_back(stretch.left, stretch.right);
            dropped.emplace_back(stretch.left, stretch.right);
        }
    }
    if (!look.duneFrame.empty()) {
        const std::string& bankFrame = look.bankFrame.empty() ? look.duneFrame : look.bankFrame;
        // overlapping banks laid as one, so that no run-out sinks inside one
        std::sort(banks.begin(), banks.end());
        std::vector<std::pair<float, float>> merged;
        for (const auto& bank : banks) {
            if (bank.second <= bank.first) continue;
            if (!merged.empty() && bank.first <= merged.back().second + kShoreJoint)
                merged.back().second = std::max(merged.back().second, bank.second);
            else
                merged.push_back(bank);
        }
        for (const auto& [from, to] : merged) {
            ShoreRun bank = run;
            bank.left = from;
            bank.right = to;
            bank.joinedLeft = bank.joinedRight = false;
            // Over sand that lost its surf the bank stands as high as the
            // surf's dry beach did, so that what stands there has sand
            // behind its foot, not the sea straight over the crest.
            // (The bounds by value: a lambda may not capture a structured
            // binding before C++20.)
            const bool overDropped =
                std::any_of(dropped.begin(), dropped.end(), [left = from, right = to](const auto& stretch) {
                    return stretch.first < right && stretch.second > left;
                });
            auto holder = overDropped ? holderSprite(look.emptyFrame) : nullptr;
            if (!holder) {
                layBank(shore.get(), look, bankFrame, bank, breaks);
                continue;
            }
            layBank(holder.get(), look, bankFrame, bank, breaks);
            const float foot = run.line - look.shoreSunk;
            holder->setScaleY(kRaisedBank);
            holder->setPositionY(foot * (1 - kRaisedBank));
            addTo(shore.get(), holder);
        }
    }
    nameLayer(shore, run.dune ? "dune back" : "shore");
    if (run.layer) {
        addTo(run.layer, shore);
        return shore.get();
    }
    const gx::Rect box = fill->getBoundingBox();
    shore->setScale(1 / sx, 1 / sy);
    shore->setPosition(gx::Vec2(-box.getMinX() / sx, -box.getMinY() / sy));
    addTo(fill, shore);
    return shore.get();
}

} // namespace

// The line the sea meets the sand at: the lowest of the strips. The sea
// behind is one water, seen over every strip's top; were its surf set along
// higher sand, the lower sand beside it would stand in front of open water
// under the shoreline with no wash. At the lowest sand's line every strip
// above it is a dune, its crest against the sea further out.
float seaLineOf(const std::vector<ShoreRun>& runs) {
    float lowest = 0;
    bool any = false;
    for (const ShoreRun& run : runs) {
        if (any && run.line >= lowest) continue;
        lowest = run.line;
        any = true;
    }
    return lowest;
}

namespace {

// Settles which strips show the surf and where each shore runs on and where
// it runs out. The sea behind is one water at one height, so only the
// strips at the lowest sand's line meet it in a wash; a strip raised over
// them is a dune whose dry crest stands against the sea further out (a surf
// along its top would set the sea a step higher there), and it shows the
// back of a dune in its place. An end runs on where another strip at the
// same line reaches it (edge to edge or overlapping), so the two strips
// show one unbroken surf or dune. A shore whose ends changed is laid again;
// one whose strip changed between the sea's line and a dune's (a new, lower
// strip moves the sea line down) is laid again as the other.
void joinShores(const SlopeGroundLook& look, std::vector<ShoreRun>& runs,
                const std::vector<std::pair<float, float>>* breaks) {
    const float seaLine = seaLineOf(runs);
    for (ShoreRun& run : runs) {
        const bool dune = run.line > seaLine + kShoreJoint;
        const bool high = dune && run.line > seaLine + look.duneShoreReach;
        if (dune != run.dune || high != run.high) {
            if (run.shore) run.shore->removeFromParent();
            run.shore = nullptr;
            run.dune = dune;
            run.high = high;
        }
        bool left = false, right = false;
        for (const ShoreRun& other : runs) {
            if (&other == &run || std::fabs(other.line - run.line) > kShoreJoint) continue;
            left = left || (other.left < run.left - kShoreJoint && other.right >= run.left - kShoreJoint);
            right = right || (other.right > run.right + kShoreJoint && other.left <= run.right + kShoreJoint);
        }
        if (run.shore && left == run.joinedLeft && right == run.joinedRight) continue;
        run.joinedLeft = left;
        run.joinedRight = right;
        if (run.shore) run.shore->removeFromParent();
        run.shore = addShore(look, run, breaks);
    }
}

void addShoreAlong(const SlopeGroundTarget& target, const SlopeGroundLook& look, gx::Sprite* fill, float x, float width,
                   float line) {
    if (look.shoreFrame.empty() || !fill || width <= 0) return;
    const ShoreRun run{x, x + width, line, fill, target.shoreLayer, nullptr, false, false, false, false};
    if (!target.shoreRuns) {
        addShore(look, run, target.shoreBreaks);
        return;
    }
    target.shoreRuns->push_back(run);
    joinShores(look, *target.shoreRuns, target.shoreBreaks);
}

} // namespace

void breakShores(const SlopeGroundTarget& target, const SlopeGroundLook& look, float from, float to) {
    if (!target.shoreBreaks || to <= from) return;
    target.shoreBreaks->emplace_back(from, to);
    if (!target.shoreRuns) return;
    for (ShoreRun& run : *target.shoreRuns) {
        if (run.dune || !run.shore || to <= run.left || from >= run.right) continue;
        run.shore->removeFromParent();
        run.shore = addShore(look, run, target.shoreBreaks);
    }
}

void addSlopeFill(const SlopeGroundTarget& target, const SlopeGroundLook& look, const gx::Vec2& position, float width) {
    CatchLevel& level = *target.level;
    const float x = position.x;
    const float y = position.y;
    const bool deep = hasDeepFloor(level);
    // At y 0 the level's boundary floor is the strip's solid ground.
    if (y != 0 || deep)
        addPointsShape(level,
                       {gx::Vec2(0, 0), gx::Vec2(0, -kStripDepth), gx::Vec2(width, -kStripDepth), gx::Vec2(width, 0)},
                       1, position, gx::Vec2(0, 0), false, true);

    auto strip = frameSprite(look.stripFrame, gx::Vec2(x, y + look.lift), gx::Vec2(0, 0.5f));
    if (strip) strip->setScaleX(width / 100);
    addTo(target.groundLayer, strip);

    auto fill = frameSprite(look.colourFrame, gx::Vec2(x, y + look.lift), gx::Vec2(0, 1));
    if (fill) {
        fill->setScaleX(width / 100);
        const float line = y + look.lift;
        fill->setScaleY((line - soilFoot(look, line, look.lift - (deep ? 300.0f : 100.0f))) / 100);
    }
    nameLayer(fill, "ground fill");
    addTo(target.backLayer, fill);
    addFillTexture(fill.get(), look);
    addShoreAlong(target, look, fill.get(), x, width, y + look.lift);
    addRockUnder(target, look, x, width, y + look.lift, fill.get());

    if (y != 0) level.addAreaForShipToAvoid(position, gx::Vec2(x + width, y), false);

    int balls = 0;
    float depth = 0;
    if (deep) {
        balls = static_cast<int>(std::ceil(width / look.deepBallSpacing));
        depth = y + 250;
    } else if (y != 0) {
        balls = static_cast<int>(std::ceil(width / look.ballSpacing));
        depth = y;
    }
    for (int i = 0; i < balls && target.makeBall; ++i) {
        auto ball = target.makeBall();
        const float r1 = randomUnit();
        const float r2 = randomUnit();
        if (ball) ball->setPosition(gx::Vec2(nearest(x - 30 + width * r1), nearest(y - 50 - depth * r2)));
    }
}

namespace {

// A cliff's face picture and the slice that carries its foot on down.
std::pair<std::shared_ptr<gx::Sprite>, std::shared_ptr<gx::Sprite>>
cliffFaceSprites(const SlopeGroundLook& look, const gx::Vec2& position, bool facing) {
    auto face = frameSprite(look.cliffFrame, gx::Vec2(position.x, position.y - look.lift), gx::Vec2(0, kCliffAnchorY));
    if (face && !facing) face->setScaleX(-1);
    auto slice = frameSprite(look.sliceFrame, gx::Vec2(position.x, position.y - 296 - look.lift), gx::Vec2(0, 1));
    if (slice) {
        slice->setScaleY(30);
        if (!facing) slice->setScaleX(-1);
    }
    return {face, slice};
}

// The cliff's solid rock: a wall down from its top and the block of its
// rim, out to 71 points past the cut.
void addCliffShapes(CatchLevel& level, const gx::Vec2& position, bool facing) {
    const gx::Vec2 at(facing ? position.x + 100 : position.x - 100, position.y - 130);
    addPointsShape(level,
                   metres({gx::Vec2(-2.5625f, -18.75f), gx::Vec2(-2.5625f, -1.4375f), gx::Vec2(-3.4375f, -1.4375f),
                           gx::Vec2(-3.4375f, -18.75f)}),
                   1, at, gx::Vec2(0, 0), !facing, true);
    addPointsShape(level,
                   metres({gx::Vec2(-2.75f, -3), gx::Vec2(-1.15625f, 2), gx::Vec2(-0.90625f, 3.90625f),
                           gx::Vec2(-0.96875f, 4.0625f), gx::Vec2(-3.125f, 4.0625f), gx::Vec2(-3.4375f, 3.75f),
                           gx::Vec2(-3.4375f, -3)}),
                   1, at, gx::Vec2(0, 0), !facing, true);
}

} // namespace

void addSlopeCliff(const SlopeGroundTarget& target, const SlopeGroundLook& look, const gx::Vec2& position,
                   bool facing) {
    CatchLevel& level = *target.level;
    const float x = position.x;
    level.addActionAreaCliff(position, facing);

    const auto [face, slice] = cliffFaceSprites(look, position, facing);
    addTo(target.groundLayer, face);
    addTo(target.groundLayer, slice);

    addCliffShapes(level, position, facing);

    if (!facing) return;
    auto bushes = frameSprite(look.cliffBushFrame, gx::Vec2(x + 150, bottomBound(level) - 10), gx::Vec2(0.5f, 0));
    auto holder = FrontGraphicsHolder::getInstance();
    if (bushes && holder) holder->addLevelForegroundChild(bushes, 1);
}

namespace {

// The rock beside a cut mirrored into the face's picture there, cut to it
// (null where there is none).
gx::ClippingNode* rockInFace(const SlopeGroundTarget& target, const SlopeGroundLook& look, const gx::Vec2& position,
                             bool facing) {
    if (look.rockFrame.empty() || !target.backLayer || !target.groundLayer) return nullptr;
    const float cut = position.x;
    // The rock's pieces that end at the cut, from the ground's side: the
    // face shows them mirrored about the cut, so each layer meets its own
    // mirror image there and runs on unbroken.
    std::vector<const gx::Sprite*> ending;
    const auto gather = [&](const gx::Node* layer) {
        std::vector<const gx::Sprite*> found;
        for (const gx::Node* child : layer->getChildren()) {
            const auto* sprite = dynamic_cast<const gx::Sprite*>(child);
            if (!sprite || sprite->getName() != "rock" || !sprite->isVisible()) continue;
            const gx::Rect box = sprite->getBoundingBox();
            // (one running on past the cut is cut off by a clip of its own)
            const float end = facing ? box.getMaxX() : box.getMinX();
            const bool reaches =
                facing ? end >= cut - 1 && box.getMinX() < cut - 1 : end <= cut + 1 && box.getMaxX() > cut + 1;
            if (reaches) found.push_back(sprite);
        }
        std::stable_sort(found.begin(), found.end(), [](const gx::Sprite* a, const gx::Sprite* b) {
            return a->getLocalZOrder() < b->getLocalZOrder();
        });
        ending.insert(ending.end(), found.begin(), found.end());
    };
    gather(target.backLayer);
    // and the rock a raised block beside the cliff draws again over its
    // picture, up to its surface, over the rest
    for (const gx::Node* child : target.groundLayer->getChildren())
        if (child->getName() == "rock over block") gather(child);
    if (ending.empty()) return nullptr;
    auto* stencil = gx::Node::create();
    auto* clip = stencil ? gx::ClippingNode::create(stencil) : nullptr;
    if (!clip) return nullptr;
    const auto [face, slice] = cliffFaceSprites(look, position, facing);
    addTo(stencil, face);
    addTo(stencil, slice);
    clip->setAlphaThreshold(0.5f);
    // (the face's top, its snow and soil over the rock, stays its own)
    const float rockTop = position.y - kRockDepth;
    for (const gx::Sprite* from : ending) {
        const gx::Rect box = from->getBoundingBox();
        if (box.getMinY() >= rockTop) continue;
        gx::SpriteFrame* frame = from->getSpriteFrame();
        auto mirrored = frame ? qm_node_allocator<gx::Sprite>::hold(gx::Sprite::createWithSpriteFrame(frame)) : nullptr;
        if (!mirrored) continue;
        mirrored->setAnchorPoint(from->getAnchorPoint());
        mirrored->setPosition(gx::Vec2(2 * cut - from->getPositionX(), from->getPositionY()));
        mirrored->setBlendFunc(from->getBlendFunc());
        mirrored->setScaleX(-from->getScaleX());
        mirrored->setScaleY(from->getScaleY());
        mirrored->setSkewY(-from->getSkewY());
        nameLayer(mirrored, "rock");
        addTo(clip, mirrored);
    }
    clip->setName("rock in cliff face");
    return clip;
}

} // namespace

void carryRockIntoCliff(const SlopeGroundTarget& target, const SlopeGroundLook& look, const gx::Vec2& position,
                        bool facing) {
    if (auto* clip = rockInFace(target, look, position, facing)) target.groundLayer->addChild(clip);
}

namespace {

// The height of a piece's surface at x, taken straight from end to end.
float surfaceAt(const GroundPiece& piece, float x) {
    const float span = piece.right - piece.left;
    if (span <= 0) return std::max(piece.leftHeight, piece.rightHeight);
    return piece.leftHeight + (piece.rightHeight - piece.leftHeight) * (x - piece.left) / span;
}

} // namespace

std::vector<LedgeEnd> ledgeEnds(const std::vector<GroundPiece>& pieces,
                                const std::vector<std::pair<gx::Vec2, bool>>& cliffs) {
    std::vector<LedgeEnd> ends;
    const auto check = [&](size_t index, float x, float height, bool facing) {
        for (const auto& [at, ignored] : cliffs)
            if (std::abs(at.x - x) < 1) return;
        // the ground just past the end: the highest surface of another piece
        // there, or of one that meets this end at its own end
        const float past = facing ? x + 1 : x - 1;
        bool lower = false;
        float low = 0;
        for (size_t k = 0; k < pieces.size(); ++k) {
            if (k == index) continue;
            const GroundPiece& other = pieces[k];
            const float meets = facing ? other.left : other.right;
            const float meetsHeight = facing ? other.leftHeight : other.rightHeight;
            if (std::abs(meets - x) < 1 && meetsHeight >= height - 1) return;
            if (past <= other.left || past >= other.right) continue;
            const float there = surfaceAt(other, past);
            if (there >= height - 1) return;
            if (!lower || there > low) low = there;
            lower = true;
        }
        if (lower) ends.push_back({gx::Vec2(x, height), facing, low});
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
        const GroundPiece& piece = pieces[i];
        check(i, piece.left, piece.leftHeight, false);
        check(i, piece.right, piece.rightHeight, true);
    }
    return ends;
}

void addLedgeFace(const SlopeGroundTarget& target, const SlopeGroundLook& look, const LedgeEnd& end) {
    if (!target.groundLayer) return;
    // The face is cut off at the lower ground's line: a rectangle over the
    // face's whole reach down to it.
    const float foot = end.low + look.lift;
    auto box = frameSprite(look.colourFrame, gx::Vec2(end.position.x - 400, foot), gx::Vec2(0, 0));
    if (!box) return;
    box->setScaleX(8);
    box->setScaleY((end.position.y + 400 - foot) / 100);
    auto* stencil = gx::Node::create();
    auto* clip = stencil ? gx::ClippingNode::create(stencil) : nullptr;
    if (!clip) return;
    addTo(stencil, box);
    clip->setAlphaThreshold(0.5f);
    const auto [face, slice] = cliffFaceSprites(look, end.position, end.facing);
    addTo(clip, face);
    addTo(clip, slice);
    if (auto* rock = rockInFace(target, look, end.position, end.facing)) clip->addChild(rock);
    clip->setName("ledge face");
    // (under the strips, so the lower ground's runs on over the face's foot
    // and the ledge's own over the face's rim)
    target.groundLayer->addChild(clip, -1);
    addCliffShapes(*target.level, end.position, end.facing);
}

} // namespace theme
