/*
 * Builds and draws two kinds of scenery mesh, sending the renderer little more than what the view
 * reaches. SceneryDrawNode appends coloured quads to a draw node's buffer; TiledPieces cuts convex
 * polygons along a grid and textures each piece from one sheet frame. Both add geometry first and,
 * when drawn, sort long meshes into blocks of 48 vertices or indices with a box each, testing
 * those boxes against the view. The block boxes are kept between frames and found again once the
 * mesh has changed, so the adding methods and the draws depend on the same counts and flags.
 */
#include "game/level/themes/SceneryMeshes.h"

#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace theme {

namespace {

// Of a long mesh (a whole level's ground, its bands reaching far down) only
// the blocks of triangles that the view reaches are drawn: the vertices of
// the others would be moved and clipped for nothing, and the rest keep their
// order, so the picture is the same. Blocks of this many vertices (a whole
// number of triangles).
constexpr int kMeshBlock = 48;

// Whether the box (the node's points) reaches the view the node is visited in.
bool boxShows(gx::Renderer* renderer, const gx::Mat4& transform, const gx::Rect& box) {
    // The transform moved to the box's corner, for the renderer's check of
    // a rectangle from its origin.
    gx::Mat4 atBox = transform;
    // The matrix is stored by columns, so m[12..14] hold the translation, and the box's corner is
    // added there through the x and y columns. With a scale of 2, a box starting at x = 10 moves
    // the translation by 20. Turning and scaling stay in the other entries, so only the size has
    // to be handed over.
    const float x = box.origin.x, y = box.origin.y;
    for (int row = 0; row < 3; ++row) atBox.m[12 + row] += transform.m[row] * x + transform.m[4 + row] * y;
    return renderer->checkVisibility(atBox, box.size);
}

// Grows the box [x0, x1] x [y0, y1] round the point.
void take(const gx::Vec2& p, float* x0, float* y0, float* x1, float* y1) {
    *x0 = std::min(*x0, p.x), *x1 = std::max(*x1, p.x);
    *y0 = std::min(*y0, p.y), *y1 = std::max(*y1, p.y);
}

} // namespace

// ---- SceneryDrawNode ---------------------------------------------------------

SceneryDrawNode* SceneryDrawNode::create() {
    auto* node = new (std::nothrow) SceneryDrawNode();
    return gx::autoreleasedOrNull(node, node && node->init());
}

// The corners must run round the quad, since it is split along the diagonal from corner 0 to
// corner 2. If the buffer has no room for six more vertices even after asking for it, the quad is
// left out whole, never half written.
void SceneryDrawNode::addQuad(const gx::Vec2 (&corners)[4], const gx::Color4B (&colours)[4]) {
    ensureCapacity(6);
    if (_bufferCapacity < _bufferCount + 6) return;
    constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    gx::V2F_C4B_T2F* cursor = _buffer + _bufferCount;
    for (int k = 0; k < 6; ++k) {
        cursor[k].position = corners[kOrder[k]];
        cursor[k].color = colours[kOrder[k]];
        // Zero matters here: shapesBox reads half of this coordinate as a vertex's reach, so a
        // quad widens the box by nothing beyond its corners.
        cursor[k].texCoords = gx::Tex2F();
    }
    _bufferCount += 6;
    // Besides asking for an upload, the flag makes draw find its block boxes again even when the
    // vertex count is the same as before.
    _dirty = true;
}

// The corners go round from the bottom left, which puts the first two colours on the lower edge
// and the last two on the upper one.
void SceneryDrawNode::addUprightGradient(const gx::Rect& box, const gx::Color4B& bottom, const gx::Color4B& top) {
    const gx::Vec2 corners[4] = {gx::Vec2(box.getMinX(), box.getMinY()), gx::Vec2(box.getMaxX(), box.getMinY()),
                                 gx::Vec2(box.getMaxX(), box.getMaxY()), gx::Vec2(box.getMinX(), box.getMaxY())};
    const gx::Color4B colours[4] = {bottom, bottom, top, top};
    addQuad(corners, colours);
}

namespace {

// A colour weighed by its opacity, as the draw node's program blends it and
// as its corners' colours are shaded across a triangle.
struct Weighed {
    float r, g, b, a;
};

Weighed weighed(const gx::Color4F& c) {
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

// `t` is not held to 0..1: addDepthBands also asks for depths outside the two middles it shades
// between. For bands 0..10 and 10..20 the middles are 5 and 15, so depth 0 gives t = -0.5 and
// depth 20 gives 1.5.
Weighed between(const Weighed& p, const Weighed& q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// Shading past the middles can leave the valid range, hence the clamps. Without opacity there is
// no colour to divide back out, so the result is clear black instead of a division by zero.
gx::Color4B unweighed(const Weighed& p) {
    const float a = std::clamp(p.a, 0.0f, 1.0f);
    if (!(a > 0)) return gx::Color4B(0, 0, 0, 0);
    return gx::Color4B(gx::Color4F(std::clamp(p.r / a, 0.0f, 1.0f), std::clamp(p.g / a, 0.0f, 1.0f),
                                   std::clamp(p.b / a, 0.0f, 1.0f), a));
}

} // namespace

// Joins neighbouring bands into one quad as long as a single even shading matches them all, so a
// fine gradient costs few vertices. Depth is counted downwards from the line a-b, so a band starts
// at a.y - from on one side and b.y - from on the other. The bands are expected in order of
// growing depth, and nothing is drawn below `bottom`.
void SceneryDrawNode::addDepthBands(const gx::Vec2& a, const gx::Vec2& b, float bottom,
                                    const std::vector<DepthBand>& bands) {
    // Within a step of a byte's colour of each band's own, over
    // the whole band (at its ends).
    constexpr float kSlack = 1.0f / 255;
    // A band's colour is taken to hold at its middle, so the shading runs from the first band's
    // middle to the last one's.
    const auto middle = [](const DepthBand& band) { return 0.5f * (band.from + band.to); };
    const size_t n = bands.size();
    for (size_t s = 0; s < n;) {
        const Weighed first = weighed(bands[s].colour);
        size_t e = s;
        // Only bands that touch exactly can join; a gap between two depths ends the run and stays
        // undrawn.
        while (e + 1 < n && bands[e + 1].from == bands[e].to) {
            const size_t t = e + 1;
            const Weighed last = weighed(bands[t].colour);
            const float m0 = middle(bands[s]), span = middle(bands[t]) - m0;
            // Bands without thickness can share one middle; refusing them here keeps the divisions
            // by `span` defined.
            bool fits = span > 0;
            for (size_t k = s; k <= t && fits; ++k) {
                const Weighed want = weighed(bands[k].colour);
                // A band is furthest from the shading at its ends, so testing both covers what
                // lies between. Two equally thick bands whose weighed channel differs by d are d/2
                // off at the ends, so they join while d stays under about 2/255.
                for (const float depth : {bands[k].from, bands[k].to}) {
                    const Weighed got = between(first, last, (depth - m0) / span);
                    fits = fits && std::fabs(got.r - want.r) <= kSlack && std::fabs(got.g - want.g) <= kSlack &&
                           std::fabs(got.b - want.b) <= kSlack && std::fabs(got.a - want.a) <= kSlack;
                }
            }
            // The run grows band by band and stops at the first that does not fit; that band then
            // starts the next quad.
            if (!fits) break;
            e = t;
        }
        // The shading by depth alone: the depth under the line a-b changes
        // evenly across the quad, so its triangles shade it exactly.
        const Weighed last = weighed(bands[e].colour);
        // For a run of a single band `span` is 0, but its two end colours are then the same one,
        // so `even` is true and colourAt never divides by it.
        const float m0 = middle(bands[s]), span = middle(bands[e]) - m0;
        const gx::Color4B flat(bands[s].colour);
        const bool even = flat == gx::Color4B(bands[e].colour);
        const auto colourAt = [&](float depth) {
            return even ? flat : unweighed(between(first, last, (depth - m0) / span));
        };
        // Each side is held to the foot separately, so under a sloping line one side may shrink to
        // a point and the quad to a triangle.
        const float topA = std::max(bottom, a.y - bands[s].from), topB = std::max(bottom, b.y - bands[s].from);
        const float lowA = std::max(bottom, a.y - bands[e].to), lowB = std::max(bottom, b.y - bands[e].to);
        // Moved on before the test below, so that skipping a quad with no height still advances
        // the loop.
        s = e + 1;
        if (topA <= lowA && topB <= lowB) continue;
        const gx::Vec2 corners[4] = {gx::Vec2(a.x, topA), gx::Vec2(b.x, topB), gx::Vec2(b.x, lowB),
                                     gx::Vec2(a.x, lowA)};
        // The colours follow the depths the corners really have after the cut at the foot, not the
        // band's own ends. With a.y = 100, bottom = 70 and a band from 20 to 50, the lower corner
        // lies at 70 and takes the colour of depth 30; taking that of 50 would squeeze the
        // gradient.
        const gx::Color4B colours[4] = {colourAt(a.y - topA), colourAt(b.y - topB), colourAt(b.y - lowB),
                                        colourAt(a.y - lowA)};
        addQuad(corners, colours);
    }
}

// One box round the triangles, points and lines together, measured again when any of the three
// counts differs from those it was made for.
gx::Rect SceneryDrawNode::shapesBox() {
    if (_boxCounts[0] == _bufferCount && _boxCounts[1] == _bufferCountGLPoint && _boxCounts[2] == _bufferCountGLLine)
        return _box;
    // The box starts inside out, so the first vertex sets all its sides, and with no vertex at all
    // x1 stays below x0, which gives the empty box at the end.
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    const auto take = [&](const gx::V2F_C4B_T2F* vertices, int count, float reach) {
        for (int i = 0; i < count; ++i) {
            const gx::Vec2& p = vertices[i].position;
            // (a point's size is in its texture coordinate)
            const float r = reach > 0 ? reach : 0.5f * vertices[i].texCoords.u;
            x0 = std::min(x0, p.x - r), x1 = std::max(x1, p.x + r);
            y0 = std::min(y0, p.y - r), y1 = std::max(y1, p.y + r);
        }
    };
    take(_buffer, _bufferCount, 0.0f);
    take(_bufferGLPoint, _bufferCountGLPoint, -1.0f);
    // (lines as wide as the line width)
    take(_bufferGLLine, _bufferCountGLLine, static_cast<float>(std::max(1, _lineWidth)));
    _box = x1 >= x0 ? gx::Rect(x0, y0, x1 - x0, y1 - y0) : gx::Rect();
    _boxCounts[0] = _bufferCount, _boxCounts[1] = _bufferCountGLPoint, _boxCounts[2] = _bufferCountGLLine;
    return _box;
}

void SceneryDrawNode::draw(gx::Renderer* renderer, const gx::Mat4& transform, uint32_t flags) {
    const gx::Rect box = shapesBox();
    // Both sizes must be zero to leave early: a level or upright shape has no extent one way and
    // still has to be drawn.
    if (box.size.width <= 0 && box.size.height <= 0) return;
    if (!boxShows(renderer, transform, box)) return;
    // Set afresh on each visit, so that a short mesh, or one that has shrunk, does not keep the
    // range or the copied vertices of an earlier frame.
    _drawnFrom = 0, _drawnTo = -1;
    _shownVertices = nullptr, _shownCount = 0;
    // Under two full blocks (96 vertices) there is little to leave out, so the mesh goes on whole.
    if (_bufferCount >= 2 * kMeshBlock) {
        // (a buffer changed since may hold other shapes in as many vertices)
        if (_blockCount != _bufferCount || _dirty) {
            _blockBoxes.clear();
            for (int start = 0; start < _bufferCount; start += kMeshBlock) {
                float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
                for (int i = start; i < std::min(_bufferCount, start + kMeshBlock); ++i)
                    take(_buffer[i].position, &x0, &y0, &x1, &y1);
                _blockBoxes.emplace_back(x0, y0, x1 - x0, y1 - y0);
            }
            _blockCount = _bufferCount;
            // (the upload the change asks for is kept by the stale flag:
            // _dirty now tells of a change after these blocks were found)
            if (_dirty) _vboStale = true, _shapesChanged = true, _dirty = false;
        }
        // `seen` tells whether the blocks in view are a single run. Blocks 2, 3 and 4 give the
        // range 96 to 240; blocks 2 and 5 alone give two seen out of a span of four, and are
        // copied out instead.
        int first = -1, last = -1, seen = 0;
        for (size_t b = 0; b < _blockBoxes.size(); ++b)
            if (boxShows(renderer, transform, _blockBoxes[b])) {
                if (first < 0) first = static_cast<int>(b);
                last = static_cast<int>(b);
                ++seen;
            }
        _drawnFrom = first < 0 ? 0 : first * kMeshBlock;
        _drawnTo = first < 0 ? 0 : std::min(_bufferCount, (last + 1) * kMeshBlock);
        if (first >= 0 && seen < last - first + 1) {
            // Blocks out of view between those in view: the ones in view alone.
            _shown.clear();
            for (int b = first; b <= last; ++b)
                if (boxShows(renderer, transform, _blockBoxes[static_cast<size_t>(b)]))
                    _shown.insert(_shown.end(), _buffer + b * kMeshBlock,
                                  _buffer + std::min(_bufferCount, (b + 1) * kMeshBlock));
            // These point into `_shown`, so they hold only until that vector is next changed;
            // being a member, it outlives this call.
            _shownVertices = _shown.data(), _shownCount = static_cast<int>(_shown.size());
        }
    }
    gx::DrawNode::draw(renderer, transform, flags);
}

// ---- TiledPieces -------------------------------------------------------------

namespace {

// The convex polygon cut to the side of an axis-aligned line: `axis` 0 for
// x, 1 for y; kept where the coordinate is >= at (keepAbove) or <= at.
std::vector<gx::Vec2> cutAt(const std::vector<gx::Vec2>& polygon, int axis, float at, bool keepAbove) {
    // Walks the edges once, keeping the inner corners and adding a point wherever an edge crosses
    // the line, so the corners stay in order. The square 0..10 cut at x <= 4 becomes (0,0), (4,0),
    // (4,10), (0,10). Corners on the line count as inside, and a polygon wholly outside comes back
    // empty.
    std::vector<gx::Vec2> out;
    const size_t n = polygon.size();
    const auto inside = [&](const gx::Vec2& p) {
        const float v = axis == 0 ? p.x : p.y;
        return keepAbove ? v >= at : v <= at;
    };
    for (size_t i = 0; i < n; ++i) {
        const gx::Vec2& a = polygon[i];
        const gx::Vec2& b = polygon[(i + 1) % n];
        const bool ina = inside(a), inb = inside(b);
        if (ina) out.push_back(a);
        if (ina != inb) {
            const float va = axis == 0 ? a.x : a.y, vb = axis == 0 ? b.x : b.y;
            // One end is inside and the other is not, so va and vb differ and the division is
            // defined.
            const float t = (at - va) / (vb - va);
            gx::Vec2 p = a + (b - a) * t;
            // exactly on the line, so pieces of neighbouring tiles share the edge
            (axis == 0 ? p.x : p.y) = at;
            out.push_back(p);
        }
    }
    return out;
}

} // namespace

// Gives null for a missing frame, and also for one that is rotated, trimmed, offset or without
// size: addConvex maps points straight onto the frame's rectangle, which holds only for a picture
// lying whole and upright in the sheet. Callers have to be ready for null.
TiledPieces* TiledPieces::create(const std::string& frame, const gx::Vec2& gridOrigin, bool opaque) {
    gx::SpriteFrame* sheetFrame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    if (!sheetFrame) {
        gx::logAt(gx::LogLevel::Warning, "level scenery: frame %s is missing, its texture is left out", frame.c_str());
        return nullptr;
    }
    const gx::Rect rect = sheetFrame->getRect();
    const bool whole = sheetFrame->getTexture() && !sheetFrame->isRotated() &&
                       sheetFrame->getOffset().equals(gx::Vec2(0, 0)) &&
                       rect.size.equals(sheetFrame->getOriginalSize());
    if (!whole || !(rect.size.width > 0 && rect.size.height > 0)) return nullptr;
    auto* node = new (std::nothrow) TiledPieces();
    if (!gx::autoreleasedOrNull(node, node && node->init())) return nullptr;
    node->_texture = sheetFrame->getTexture();
    // The node holds its own reference, given back in the destructor, so the texture stays while
    // the node may still draw it.
    node->_texture->retain();
    node->_frameRect = rect;
    node->_gridOrigin = gridOrigin;
    // (the sprites' own defaults: a sheet's premultiplied pictures)
    node->_blend = opaque ? gx::BlendFunc::DISABLE
                          : (node->_texture->hasPremultipliedAlpha() ? gx::BlendFunc::ALPHA_PREMULTIPLIED
                                                                     : gx::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    node->setGLProgramState(
        gx::GLProgramState::getOrCreateWithGLProgramName(gx::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return node;
}

TiledPieces::~TiledPieces() {
    if (_texture) _texture->release();
}

// Cuts the polygon into columns and each column into rows of the grid, so every piece lies within
// one copy of the frame. Each piece gets its own vertices, because the shared edge of two copies
// is the frame's right side for one and its left side for the other. The polygon must be convex,
// as both the cutting and the fans rely on it.
void TiledPieces::addConvex(const std::vector<gx::Vec2>& given) {
    std::vector<gx::Vec2> polygon = given;
    if (_bounded) {
        polygon = cutAt(cutAt(polygon, 0, _bounds.getMinX(), true), 0, _bounds.getMaxX(), false);
        polygon = cutAt(cutAt(polygon, 1, _bounds.getMinY(), true), 1, _bounds.getMaxY(), false);
    }
    if (polygon.size() < 3 || !_texture) return;
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const gx::Vec2& p : polygon) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const float w = _frameRect.size.width, h = _frameRect.size.height;
    const float scale = gx::Director::getInstance()->getContentScaleFactor();
    const float texW = static_cast<float>(_texture->getPixelsWide());
    const float texH = static_cast<float>(_texture->getPixelsHigh());
    // Rounded down, not towards zero: with the grid at 0 and copies 100 wide, x0 = -30 lies in
    // column -1, where a plain cast would give 0 and lose the part left of the grid's origin.
    const int firstColumn = static_cast<int>(std::floor((x0 - _gridOrigin.x) / w));
    const int firstRow = static_cast<int>(std::floor((y0 - _gridOrigin.y) / h));
    // The strict comparison starts no further column when the polygon ends exactly on a copy's
    // edge.
    for (int column = firstColumn; _gridOrigin.x + static_cast<float>(column) * w < x1; ++column) {
        const float left = _gridOrigin.x + static_cast<float>(column) * w;
        std::vector<gx::Vec2> strip = cutAt(cutAt(polygon, 0, left, true), 0, left + w, false);
        if (strip.size() < 3) continue;
        for (int row = firstRow; _gridOrigin.y + static_cast<float>(row) * h < y1; ++row) {
            const float bottom = _gridOrigin.y + static_cast<float>(row) * h;
            const std::vector<gx::Vec2> piece = cutAt(cutAt(strip, 1, bottom, true), 1, bottom + h, false);
            if (piece.size() < 3) continue;
            // The indices are 16 bits wide, so a piece that would pass 65535 vertices ends the
            // adding; the pieces already laid stay, and the rest of this polygon is left out.
            if (_vertices.size() + piece.size() > std::numeric_limits<unsigned short>::max()) return;
            const auto first = static_cast<unsigned short>(_vertices.size());
            for (const gx::Vec2& p : piece) {
                gx::V3F_C4B_T2F v;
                v.position = gx::Vec3(p.x, p.y, 0);
                v.color = gx::Color4B::WHITE;
                // (the copy's rows run from the frame's top in the sheet)
                v.texCoords = gx::Tex2F((_frameRect.origin.x + (p.x - left)) * scale / texW,
                                        (_frameRect.origin.y + (bottom + h - p.y)) * scale / texH);
                _vertices.push_back(v);
            }
            // A fan from the piece's first corner: five corners give the triangles 0-1-2, 0-2-3
            // and 0-3-4.
            for (size_t k = 1; k + 1 < piece.size(); ++k) {
                _indices.push_back(first);
                _indices.push_back(static_cast<unsigned short>(first + k));
                _indices.push_back(static_cast<unsigned short>(first + k + 1));
            }
        }
    }
}

// Sends a short mesh whole and a long one as the single stretch from the first block in view to
// the last, including blocks between them that are out of view. The arrays handed over are
// members, so they remain after this call returns.
void TiledPieces::draw(gx::Renderer* renderer, const gx::Mat4& transform, uint32_t flags) {
    if (!_texture || _indices.empty()) return;
    gx::TrianglesCommand::Triangles triangles;
    triangles.verts = _vertices.data();
    triangles.indices = _indices.data();
    triangles.vertCount = static_cast<int64_t>(_vertices.size());
    triangles.indexCount = static_cast<int64_t>(_indices.size());
    if (_indices.size() >= 2 * kMeshBlock) {
        // addConvex only appends, so a changed index count is enough to tell that there are new
        // pieces.
        if (_blockIndices != _indices.size()) {
            _blocks.clear();
            for (size_t start = 0; start < _indices.size(); start += kMeshBlock) {
                float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
                Block block;
                block.firstVertex = std::numeric_limits<int>::max();
                for (size_t i = start; i < std::min(_indices.size(), start + kMeshBlock); ++i) {
                    const int v = _indices[i];
                    take(gx::Vec2(_vertices[v].position.x, _vertices[v].position.y), &x0, &y0, &x1, &y1);
                    block.firstVertex = std::min(block.firstVertex, v),
                    block.lastVertex = std::max(block.lastVertex, v);
                }
                block.box = gx::Rect(x0, y0, x1 - x0, y1 - y0);
                _blocks.push_back(block);
            }
            _blockIndices = _indices.size();
        }
        int first = -1, last = -1;
        for (size_t b = 0; b < _blocks.size(); ++b)
            if (boxShows(renderer, transform, _blocks[b].box)) {
                if (first < 0) first = static_cast<int>(b);
                last = static_cast<int>(b);
            }
        if (first < 0) return;
        // The lowest and highest vertex used by the stretch, so that only that part of the vertex
        // array goes along with it.
        int lowest = std::numeric_limits<int>::max(), highest = 0;
        for (int b = first; b <= last; ++b)
            lowest = std::min(lowest, _blocks[b].firstVertex), highest = std::max(highest, _blocks[b].lastVertex);
        const size_t from = static_cast<size_t>(first) * kMeshBlock;
        const size_t to = std::min(_indices.size(), static_cast<size_t>(last + 1) * kMeshBlock);
        _drawnIndices.resize(to - from);
        // Counted from the lowest vertex, since the array handed over starts there: with `lowest`
        // at 200, index 205 becomes 5. They go into a separate vector so that `_indices` stays
        // valid for the next frame.
        for (size_t i = from; i < to; ++i) _drawnIndices[i - from] = static_cast<unsigned short>(_indices[i] - lowest);
        triangles.verts = &_vertices[static_cast<size_t>(lowest)];
        triangles.indices = _drawnIndices.data();
        triangles.vertCount = highest - lowest + 1;
        triangles.indexCount = static_cast<int64_t>(_drawnIndices.size());
    }
    _command.init(_globalZOrder, _texture->getName(), getGLProgramState(), _blend, triangles, transform, flags);
    renderer->addCommand(&_command);
}

} // namespace theme
