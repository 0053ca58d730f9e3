#pragma once

// Small pieces the area themes build their scenery from: sprites of sheet
// frames that leave themselves out when the frame is missing, empty holder
// sprites for layers, static polygons given in points, and the theme's
// rounding and drawing-without-blending rules.

#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CageShip;
class CatchLevel;
class Level;
class b2Fixture;
class SpawnPoint;
namespace gx {
class Node;
class Sprite;
} // namespace gx

namespace theme {

// One call of a layout kept as data: an op letter, an id and (x, y, w),
// whose meanings the op gives. The ops every theme reads alike (see
// runLayoutSteps): 'B' block id at (x, y), mirrored when w is not 0; 'O'
// obstacle of class id at (x, y) with spread w; 'D' decoration area, 'H'
// hazard area, 'J' jellyfish area, 'X' shark area, 'P' bottom-fish area and
// 'Y' flying-hazard area at (x, y) over w; 'L' the level does not end by
// itself; '|' a guide line at x from y - w to y + w, '-' one at y from x - w
// to x + w. Every other op is a theme's own.
struct LayoutStep {
    char op;
    int id;
    float x;
    float y;
    float w;
};
using LayoutTable = std::map<int, std::vector<LayoutStep>>;

// Runs a layout's steps in their order: each goes first to the theme's
// `own` (true when it took the step), else to the level's shared operation
// for its op; a step neither knows is logged and skipped.
void runLayoutSteps(CatchLevel& level, const std::vector<LayoutStep>& steps,
                    const std::function<bool(const LayoutStep&)>& own);

// The sprite of a sheet frame at (0, 0), anchor (0.5, 0.5), scale 1; null
// (and one log line) when the frame is not in the sprite-frame cache, so a
// missing picture is left out rather than shown as a placeholder.
std::shared_ptr<gx::Sprite> frameSprite(const std::string& frame);
// The same, placed, anchored and scaled.
std::shared_ptr<gx::Sprite> frameSprite(const std::string& frame, const gx::Vec2& position, const gx::Vec2& anchor,
                                        float scale = 1.0f);
// A holder sprite for a layer: the theme's empty frame, anchor (0, 0). When
// even that frame is missing a bare sprite stands in, so a layer is never
// null.
std::shared_ptr<gx::Sprite> holderSprite(const std::string& emptyFrame);
// printf formatting of a frame name with one number.
std::string frameName(const char* pattern, int number);

// Adds the child when both exist.
void addTo(gx::Node* parent, const std::shared_ptr<gx::Node>& child, int z = 0);
template <class T>
void addTo(const std::shared_ptr<T>& parent, const std::shared_ptr<gx::Node>& child, int z = 0) {
    addTo(static_cast<gx::Node*>(parent.get()), child, z);
}

// Large opaque pictures draw without blending (one, zero).
void drawOpaque(const std::shared_ptr<gx::Sprite>& sprite);

// A picture whose part `opaque` (points, from its bottom left corner) is
// fully opaque, placed as frameSprite(frame, position, anchor, scale) would
// place it: a holder (the theme's empty frame) at the picture's place with
// the picture in five pieces, the part drawn without blending and the rims
// below, left, right and above it blended, so that the renderer reads what
// lies behind only where the picture can let it show. The part should stay
// a little inside the picture's edges: a stretched picture's edge pixels mix
// with what lies beside the frame in its sheet. A frame turned or trimmed in
// its sheet, or a part outside the picture, gives the one blended sprite of
// frameSprite. Null when the frame is missing.
std::shared_ptr<gx::Sprite> opaqueCoreSprite(const std::string& frame, const std::string& emptyFrame,
                                             const gx::Vec2& position, const gx::Vec2& anchor, float scale,
                                             const gx::Rect& opaque);
// Copies of a picture along a row, each laid as opaqueCoreSprite lays it
// at one of `positions`, added to `row` with their opaque parts first: a
// holder at the row's origin with every copy's unblended part, then each
// copy's holder with its four blended rims. No part shares a pixel with
// another copy, so the order changes nothing on screen, and the row draws in two
// runs of its sheet (unblended, blended) instead of changing state copy by
// copy. When a copy's unblended part would overlap another copy, or the
// frame is one opaqueCoreSprite cannot cut, the copies are laid one by one
// as opaqueCoreSprite lays them. Returns the copies' holders.
std::vector<std::shared_ptr<gx::Sprite>> opaqueCoreRow(gx::Node* row, const std::string& frame,
                                                       const std::string& emptyFrame,
                                                       const std::vector<gx::Vec2>& positions, const gx::Vec2& anchor,
                                                       float scale, const gx::Rect& opaque);

// A texture laid edge to edge over `area` (level points) instead of one
// picture stretched over it: copies of the frame on a grid of its size whose
// corner is `gridOrigin`, the copies along the area's edges cut to it, so
// areas that share a grid continue one texture without a seam. A holder (the
// theme's empty frame) at (0, 0) with the copies as its children, tinted with
// `colour` and drawn without blending when `opaque`. Null when the frame is
// missing, turned or trimmed in its sheet (it cannot be cut), or the area is
// empty.
std::shared_ptr<gx::Sprite> tiledFill(const std::string& frame, const std::string& emptyFrame, const gx::Rect& area,
                                      const gx::Vec2& gridOrigin, const gx::Color3B& colour, bool opaque);

// The copies of `frame` on the level's grid (corner at (0, 0)), as a
// tiledFill lays them, cut to the body of a ground piece: the area between
// the polyline `surface` (level points, left to right) and the row
// `bottom`, one quad under each of its segments, so the cut follows a slope
// or a curve exactly. Drawn without blending as one textured mesh named
// `name` (theme::TiledPieces), for the caller to add over the piece's
// picture: the pieces of one sheet draw in one batch. Null when the frame
// is missing or the body is empty. Pieces laid side by side with the same
// frame show one texture without a seam.
gx::Node* textureUnderSurface(const std::string& frame, const std::vector<gx::Vec2>& surface, float bottom,
                              const std::string& name);

// The cage ship's hull as it will hang at its hover point, in `space`'s
// coordinates: a ship that comes in higher sinks to its hover height, so
// the rectangle is lowered by what is left of its descent. Empty when the
// ship has no hull yet.
gx::Rect hullAtHover(const CageShip& ship, const gx::Node& space);
// How far a palm's crown keeps under that hull besides half its height, so
// that its trunk never seems to hold the ship up: the view still drifts a
// little once the level has begun.
constexpr float kCrownUnderHull = 20.0f;

// Names a layer of the scenery (null is ignored), so that tests and the
// rendering benchmark find it by name.
void nameLayer(const std::shared_ptr<gx::Node>& node, const std::string& name);

// The whole number nearest v, halves away from zero.
float nearest(float v);
// A fixed scramble of a place (rounded to a whole number) and a salt into
// [0, 1): scenery laid by where it lies, not drawn from the level's
// generator, so the level's own random draws stay as they were.
float scrambleAt(float place, uint32_t salt);
// ceil(n r) drawn again while it equals `previous`, at least 1 (a draw of
// exactly 0 would otherwise name picture 0).
int drawKindUnlike(int count, int previous);

// Static ground polygons given in points relative to position + offset; the
// level's own shape calls take metres. `element` chooses the element form of
// the level's shape call; an angle turns the points (as Level does).
b2Fixture* addPointsShape(Level& level, std::initializer_list<gx::Vec2> points, int material, const gx::Vec2& position,
                          const gx::Vec2& offset, bool mirrored, bool element, float angle = 0.0f);
b2Fixture* addPointsShape(Level& level, const std::vector<gx::Vec2>& points, int material, const gx::Vec2& position,
                          const gx::Vec2& offset, bool mirrored, bool element, float angle = 0.0f);

// A breakable branch, part or prop of the level (its scenery type) at the
// position, mirrored, moved along its resting angle by the distance; null for
// an unknown type. The caller adds it to a node of the level.
std::shared_ptr<gx::Node> createSceneryItem(Level& level, const gx::Vec2& position, int type, bool mirrored,
                                            float distance);

// A pit's hiding zombie shows as its head swinging under its hole, which
// over plain earth reads as a head drawn through the ground. Each hole gets
// the theme's hollow (`frame`, 72 x 92 points) round that head: a burrow
// from the pit's basin down into a chamber whose middle is where the head
// swings, so the head waits in its hole. Added to `layer` at `z` (under the
// pit's picture, which hides the burrow's top); no random draw is made.
// Over the pit's picture (at `z` + 1, laid after it) each hole gets the
// theme's shaft (the frame named with "shaft" for "hollow", 28 x 40 points):
// a column of dark earth from inside the pit's floor down into the
// hollow's chamber, so the pit's floor and ground are no lit strip between
// the trench and the burrow. Returns the hollows, one per hole, in the
// holes' order.
std::vector<std::shared_ptr<gx::Sprite>> addHidingHollows(gx::Node* layer,
                                                          const std::vector<std::shared_ptr<SpawnPoint>>& holes,
                                                          const std::string& frame, int z);

} // namespace theme
