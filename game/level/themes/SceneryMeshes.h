#pragma once

// Scenery drawn as one mesh instead of a node per piece: many pieces of one
// colour program or of one texture go to the renderer as one command, so a
// level's ground and water cost a draw call or two whatever their number of
// pieces (a node per piece, each a command of its own, cost one draw call
// each, and a clipping node several).

#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace gx {
class SpriteFrame;
class Texture2D;
} // namespace gx

namespace theme {

// A draw node for scenery laid once (shapes only appended): it leaves
// itself out of a frame when the box round its shapes is out of the view,
// so a level's many pieces cost draw calls and vertices only where the
// camera is. The box is found again whenever the number of vertices
// changed. It also takes quads with a colour at each corner (a plain
// rectangle or a gradient), given straight as the draw node's own shapes
// are; all of them draw in the node's one draw call for triangles.
class SceneryDrawNode : public gx::DrawNode {
public:
    [[nodiscard]] static SceneryDrawNode* create();
    // Corners in order round the quad; each with its colour.
    void addQuad(const gx::Vec2 (&corners)[4], const gx::Color4B (&colours)[4]);
    // An upright rectangle from `bottom` colour at its foot to `top` at its
    // top (the same colour for a plain one).
    void addUprightGradient(const gx::Rect& box, const gx::Color4B& bottom, const gx::Color4B& top);
    // A band of one colour over a range of depths under a column's top.
    struct DepthBand {
        float from;
        float to;
        gx::Color4F colour;
    };
    // Bands one under another down the column between the upright lines
    // through a and b, their depths measured down from the line a-b and cut
    // at `bottom`. Bands that touch, whose colours a straight shading from
    // the first's to the last's meets within a fraction of a colour step,
    // are laid as one quad shading so: the same picture for far fewer
    // triangles (a software rasterizer's cost is by the triangle).
    void addDepthBands(const gx::Vec2& a, const gx::Vec2& b, float bottom, const std::vector<DepthBand>& bands);
    // The box round every shape, in the node's points (empty: no shape).
    gx::Rect shapesBox();

    void draw(gx::Renderer* renderer, const gx::Mat4& transform, uint32_t flags) override;
    using gx::DrawNode::draw;

protected:
    SceneryDrawNode() = default;

    gx::Rect _box;
    int _boxCounts[3] = {-1, -1, -1};
    // The boxes of the triangle buffer's blocks (kMeshBlock vertices each),
    // for the triangles count they were found for.
    std::vector<gx::Rect> _blockBoxes;
    int _blockCount = -1;
    // The vertices of the blocks in view, when the view skips some between them.
    std::vector<gx::V2F_C4B_T2F> _shown;
};

// The copies of one whole sheet frame tiled on a grid (as theme::tiledFill
// lays them: the grid's corner at `gridOrigin`, rows of the frame from its
// top) and cut to convex polygons, as textured triangles of the frame's
// sheet: one triangles command, which the renderer batches with the other
// pieces of that sheet. Drawn without blending when opaque.
class TiledPieces : public gx::Node {
public:
    // Null when the frame is missing, turned or trimmed in its sheet.
    [[nodiscard]] static TiledPieces* create(const std::string& frame, const gx::Vec2& gridOrigin, bool opaque);
    // Adds the tiled texture inside the convex polygon (level points, in
    // either turning order). Polygons of one node must not overlap where
    // the frame is not opaque.
    void addConvex(const std::vector<gx::Vec2>& polygon);
    // The polygons added after it are cut to this box too (the area a
    // tiledFill would have covered).
    void setBounds(const gx::Rect& box) { _bounds = box, _bounded = true; }

    // What the mesh holds (test-only: read by the tests of the ground's looks).
    int getVertexCount() const { return static_cast<int>(_vertices.size()); }
    const std::vector<gx::V3F_C4B_T2F>& getVertices() const { return _vertices; }
    const std::vector<unsigned short>& getIndices() const { return _indices; }
    gx::Texture2D* getTexture() const { return _texture; }
    const gx::BlendFunc& getBlendFunc() const { return _blend; }

    void draw(gx::Renderer* renderer, const gx::Mat4& transform, uint32_t flags) override;
    using gx::Node::draw;

    ~TiledPieces() override;

protected:
    TiledPieces() = default;

    gx::Texture2D* _texture = nullptr;
    gx::Rect _frameRect; // points in the sheet
    gx::Vec2 _gridOrigin;
    gx::Rect _bounds;
    bool _bounded = false;
    gx::BlendFunc _blend;
    std::vector<gx::V3F_C4B_T2F> _vertices;
    std::vector<unsigned short> _indices;
    gx::TrianglesCommand _command;
    // Per block of kMeshBlock indices: its box and the vertices it uses.
    struct Block {
        gx::Rect box;
        int firstVertex = 0, lastVertex = 0;
    };
    std::vector<Block> _blocks;
    size_t _blockIndices = 0; // the index count the blocks were found for
    // The drawn span's indices, counted from its first vertex.
    std::vector<unsigned short> _drawnIndices;
};

} // namespace theme
