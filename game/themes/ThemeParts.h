#pragma once

// Small pieces the area themes build their scenery from: sprites of sheet
// frames that leave themselves out when the frame is missing, empty holder
// sprites for layers, static polygons given in points, and the theme's
// rounding and drawing-without-blending rules.

#include "engine/base/Types.h"
#include "engine/math/Vec2.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Level;
class b2Fixture;
namespace gx {
class Node;
class Sprite;
} // namespace gx

namespace theme {

// One call of a layout kept as data: an op letter (each theme names its
// own), an id and (x, y, w), whose meanings the op gives.
struct LayoutStep {
    char op;
    int id;
    float x;
    float y;
    float w;
};
using LayoutTable = std::map<int, std::vector<LayoutStep>>;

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

// The whole number nearest v, halves away from zero.
float nearest(float v);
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

// A convex outline of n corners (3 to 8) over [left, right] x [bottom, top]:
// the two bottom corners, then a roof of n - 2 corners, highest in the
// middle and a quarter lower at the ends.
std::vector<gx::Vec2> archOutline(int n, float left, float right, float bottom, float top);

// A breakable branch, part or prop of the level (its scenery type) at the
// position, mirrored, moved along its resting angle by the distance; null for
// an unknown type. The caller adds it to a node of the level.
std::shared_ptr<gx::Node> createSceneryItem(Level& level, const gx::Vec2& position, int type, bool mirrored,
                                            float distance);

} // namespace theme
