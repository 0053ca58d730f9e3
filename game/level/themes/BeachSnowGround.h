#pragma once

// The sloping ground the beach and the snow raise their levels from: blocks
// chosen by id (a top picture, a colour fill down to 320 below the ground
// line, static polygons and a line the cage ship keeps clear of), flat
// strips of any width with detail balls below their surface, and cliffs at
// the edges of raised ground (face, slice, polygons, the cliff's action area
// and, at the right edge, bushes in front of the actors). The two areas
// differ only in their pictures, in how far the top pictures stand above
// the block positions and in how densely the strips are dotted.

#include "engine/math/Vec2.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CatchLevel;
namespace gx {
class Node;
class Sprite;
} // namespace gx

namespace theme {

// The cliff face's picture hangs from this share of its height.
inline constexpr float kCliffAnchorY = 0.8569364f;

// One ground block of an area: its top picture (anchored at (0, anchorY)),
// width and height in points, and its polygons in points relative to the
// block's centre, unmirrored.
struct SlopeBlock {
    const char* frame = nullptr;
    float width = 0;
    float height = 0;
    float anchorY = 0;
    std::vector<std::vector<gx::Vec2>> polygons;
};

// What tells the beach's ground from the snow's.
struct SlopeGroundLook {
    std::string emptyFrame;
    std::string colourFrame;
    std::string stripFrame;
    std::string cliffFrame;
    std::string sliceFrame;
    std::string cliffBushFrame;
    // A texture laid edge to edge over the fills of one colour, on the
    // level's grid, so that wide flat ground shows what it is made of (none
    // when empty).
    std::string textureFrame;
    // The shore laid edge to edge along the top of each strip at the
    // level's lowest line, over the line where the ground meets the sea
    // behind it, its foot `shoreSunk` points under the line where the
    // strip's surface hides it (none when empty). Strips raised over the
    // lowest show their dry crest against the sea: the sea has one height.
    std::string shoreFrame;
    float shoreSunk = 0;
    // Laid the same way along the strips raised over the lowest, sunk as
    // deep: the back of a dune, so that their crest reads as a dune's with
    // the sea further out behind it (none when empty).
    std::string duneFrame;
    // A strip raised more than `duneShoreReach` points over the lowest
    // shows this dune's back instead (the dune's when empty): its crest
    // stands so far over the sea that no wash reaches it, and the shore
    // behind the dune's crest would set the sea's edge on a hilltop.
    std::string highDuneFrame;
    float duneShoreReach = 0;
    // Laid the same way behind a break in the surf (a pit dug in the lowest
    // sand), where the beach rises a little over the wash with the sea
    // further out: the dune's back with no shore of its own behind it (the
    // dune's when empty).
    std::string bankFrame;
    // Where the bank runs on a fair way beside a break, its far edge meets
    // the sea as the dune's back does: this tile, with the shore behind its
    // crest, and these end pieces beside each break, the ridge level through
    // them and the shore running in (at a stretch's left) and out (at its
    // right) over them, so that the shore stops short of the break (the
    // plain bank all along when the tile is empty). There is room for it
    // only where the bank stands over sand that lost its surf, raised.
    std::string bankShoreFrame;
    std::string bankShoreInFrame;
    std::string bankShoreOutFrame;
    // The top pictures (and the strips' fills, the cliffs' faces) stand this
    // many points above (below) the position.
    float lift = 0;
    // One detail ball per this many points of a strip, and with a deep floor.
    float ballSpacing = 150;
    float deepBallSpacing = 80;
    // The rock the soil turns into with depth, laid under each strip and
    // block (none when empty): a tile side by side, its deep colour below.
    std::string rockFrame;
    // More tiles of the rock that meet `rockFrame` and one another at their
    // sides, one of them or it picked for each place so that no one picture
    // repeats along the ground.
    std::vector<std::string> rockVariantFrames;
    std::string rockDeepFrame;
    // The frozen soil's layers laid in rows over the rock where a piece
    // stands higher than the rock under its lowest neighbour (none when
    // empty): for each row from the rock up, variants that meet at their
    // sides, one picked for each place.
    std::vector<std::vector<std::string>> rockLayersFrames;
    std::map<int, SlopeBlock> blocks;
};

// An area's look with its frames named after the area ("beach" gives
// "beach_bg_empty.png", "beach_ground_color.png", "beach_ground_1x0_1.png",
// "beach_ground_cliff_1.png", "beach_ground_cliff_slice.png" and
// "beach_cliff_bushes.png"), no lift and no blocks yet.
SlopeGroundLook slopeGroundLook(const std::string& area, float ballSpacing, float deepBallSpacing);

// The rock laid under one ground piece: its span, its tiles' top where no
// lower neighbour sinks them, the highest its rock would reach (over a
// block's high side), the tiles, the rows of the frozen soil's layers over
// sunk tiles and the deep colour under them (all held by the back layer). A
// block's picture draws soil of its own down to its foot, in front of the
// back layer, so its run also keeps a node over the picture, cut to the
// block's body under its surface band, where the same rock is drawn again
// (and its rows of layers are laid).
struct RockRun {
    float left = 0;
    float right = 0;
    float top = 0;
    float crest = 0;
    std::vector<gx::Sprite*> tiles;
    std::vector<gx::Sprite*> layers;
    std::vector<gx::Sprite*> deep;
    gx::Node* overBlock = nullptr;
    // The piece's soil fill over the rock and the foot it was laid with.
    gx::Sprite* soil = nullptr;
    float soilFoot = 0;
};

// The shore laid along one strip: its span and line, the strip's fill it
// hangs from, the layer it is laid in instead (null: a child of the fill),
// the shore's node (null when none is laid), whether it is a dune's back
// (where the strip stands over the level's lowest strips, with no surf
// along it), and whether a strip at the same line goes on past each end
// (where the shore runs on unbroken; elsewhere it runs out before the end).
struct ShoreRun {
    float left = 0;
    float right = 0;
    float line = 0;
    gx::Sprite* fill = nullptr;
    gx::Node* layer = nullptr;
    gx::Node* shore = nullptr;
    bool dune = false;
    // (a dune raised past the look's duneShoreReach)
    bool high = false;
    bool joinedLeft = false;
    bool joinedRight = false;
};

// Where the pieces go: the level (its ground body, ship lines, cliff areas),
// the ground layer for the pictures, the back layer for the colour fills,
// and the area's detail ball maker (the ball is already in the ground
// layer; the caller places it).
struct SlopeGroundTarget {
    CatchLevel* level = nullptr;
    gx::Node* groundLayer = nullptr;
    gx::Node* backLayer = nullptr;
    std::function<std::shared_ptr<gx::Sprite>()> makeBall;
    // The rock laid so far, joined with each new piece's (none kept when
    // null).
    std::vector<RockRun>* rockRuns = nullptr;
    // The shores laid so far, whose ends are settled again with each new
    // strip (each shore runs out at both ends when null).
    std::vector<ShoreRun>* shoreRuns = nullptr;
    // The layer the shores are laid in, at the level's points, drawn in
    // front of the sea and behind whatever stands at the sand's far edge
    // (palms, the wall of a house), so that they stand on the beach and not
    // in the surf; each shore is a child of its strip's fill when null.
    gx::Node* shoreLayer = nullptr;
    // The stretches along which no surf is laid (see breakShores); none kept
    // when null.
    std::vector<std::pair<float, float>>* shoreBreaks = nullptr;
};

// Cuts the surf of every strip at the sea's line from x `from` to `to`, now
// and for strips laid later: the surf on either side runs out into the sand
// there, as at a strip's open end. A spawn pit dug into the beach lies above
// the waterline; a wash running on across its mouth set the pit in the surf.
void breakShores(const SlopeGroundTarget& target, const SlopeGroundLook& look, float from, float to);
// The line the sea meets the sand at: the lowest of the strips' lines (0
// when there are none).
float seaLineOf(const std::vector<ShoreRun>& runs);

void addSlopeBlock(const SlopeGroundTarget& target, const SlopeGroundLook& look, int id, const gx::Vec2& position,
                   bool mirrored);
void addSlopeFill(const SlopeGroundTarget& target, const SlopeGroundLook& look, const gx::Vec2& position, float width);
// The look's texture (if any) laid over a stretched fill, on the level's grid.
void addFillTexture(gx::Sprite* fill, const SlopeGroundLook& look);
// Facing true: the cliff at the right end of raised ground (the drop lies to
// the right of x); false its mirror image at the left end.
void addSlopeCliff(const SlopeGroundTarget& target, const SlopeGroundLook& look, const gx::Vec2& position, bool facing);
// The rock under the ground beside a cliff carried on into the cliff's face,
// cut to the face's picture: its layers run on across the cut and end where
// the face ends, not at a straight line down the cut with the face's plain
// soil glued on. Laid once all the level's rock is joined (its rows settle
// with each new piece); nothing where the look has no rock.
void carryRockIntoCliff(const SlopeGroundTarget& target, const SlopeGroundLook& look, const gx::Vec2& position,
                        bool facing);

// A piece of ground as the layout laid it: its ends' x and the height of its
// surface at each (a fill's the same at both, a block's rising or falling).
struct GroundPiece {
    float left = 0;
    float right = 0;
    float leftHeight = 0;
    float rightHeight = 0;
};
// Where raised ground ends over lower ground beside it that no piece, and
// no cliff, meets at its height: the end's x and height, whether the lower
// ground lies to its right (facing true) and the lower ground's height
// there. A drop into no ground at all is no ledge.
struct LedgeEnd {
    gx::Vec2 position;
    bool facing = true;
    float low = 0;
};
std::vector<LedgeEnd> ledgeEnds(const std::vector<GroundPiece>& pieces,
                                const std::vector<std::pair<gx::Vec2, bool>>& cliffs);
// The face a cliff shows, with the rock beside it carried on into it, at the
// end of raised ground that stands on lower ground, cut off at the lower
// ground's line (whose strip runs on over its foot), and the cliff's solid
// rock under it, so that a raised piece ends as a cliff does and not in a
// straight line down to the ground beside it. Laid once all the level's
// rock is joined.
void addLedgeFace(const SlopeGroundTarget& target, const SlopeGroundLook& look, const LedgeEnd& end);

// The polygons of a block fitted to a surface that rises from the block's
// lower left corner to its upper right: a top polygon of `topCount` corners
// (6 to 8) over the right part, and `lowerCounts` lower left polygons (5 or
// 6 corners each) that fill the rest; all reach 39 points below the block.
std::vector<std::vector<gx::Vec2>> risingBlockPolygons(float width, float height, int topCount,
                                                       const std::vector<int>& lowerCounts);
// Metres (the notation of drawn outlines) to points.
std::vector<gx::Vec2> metres(std::initializer_list<gx::Vec2> corners);

// A block of an area's table whose polygons are fitted to its rising
// surface (see risingBlockPolygons); one unit high blocks hang from a third
// of their picture, two units high ones from a quarter.
struct RisingBlockRow {
    int id;
    const char* frame;
    float width;
    float height;
    int topCount;
    std::vector<int> lowerCounts;
};
void addRisingBlocks(SlopeGroundLook& look, std::initializer_list<RisingBlockRow> rows);
// A block with drawn outlines (in metres), anchored as a rising one.
void addDrawnBlock(SlopeGroundLook& look, int id, const char* frame, float width, float height,
                   std::vector<std::vector<gx::Vec2>> polygons);
// The drawn outlines of the one-unit block both areas share.
std::vector<std::vector<gx::Vec2>> smallBlockPolygons();

} // namespace theme
