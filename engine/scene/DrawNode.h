#pragma once

#include "engine/base/Types.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/scene/Node.h"

namespace gx {

// Collects shapes as coloured vertices in buffers of its own and draws them
// with at most three draw calls per frame: triangles (polygons, rectangles,
// triangles, dots, thick segments, solid circles), points, and lines
// (outlines, circles, Bézier curves). Colours are given straight and drawn
// premultiplied. Callers that redraw every frame call clear() and add again;
// the memory and GL buffers are kept.
class DrawNode : public Node {
public:
    [[nodiscard]] static DrawNode* create();

    ~DrawNode() override;
    [[nodiscard]] bool init() override;

    // ---- triangles ------------------------------------------------------
    // A polygon filled as a fan from its first vertex (convex polygons fill
    // exactly), with a border band of 2 × borderWidth centred on the outline
    // when borderWidth > 0 and the border colour is visible. Fewer than three
    // vertices describe no area: nothing is added.
    void drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPoly(const Vec2* verts, int count, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
    // A filled disc of the radius (one square whose corners the shader cuts off).
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    // A thick segment with round ends, radius half its thickness.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // A filled ellipse of `segments` sides (at least 3), turned by angle radians.
    void drawSolidCircle(const Vec2& center, float radius, float angle, int segments, float scaleX, float scaleY,
                         const Color4F& color);

    // ---- points ---------------------------------------------------------
    void drawPoint(const Vec2& position, float pointSize, const Color4F& color);
    void drawPoints(const Vec2* positions, int count, float pointSize, const Color4F& color);

    // ---- lines (drawn with the line width) ------------------------------
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // An open or closed polyline through at least two points.
    void drawPoly(const Vec2* points, int count, bool closePolygon, const Color4F& color);
    // An ellipse outline of `segments` sides (at least 3), optionally with a
    // line from the centre to the point at `angle`.
    void drawCircle(const Vec2& center, float radius, float angle, int segments, bool drawLineToCenter, float scaleX,
                    float scaleY, const Color4F& color);
    void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, int segments,
                        const Color4F& color);
    void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                         int segments, const Color4F& color);

    // Empties all three buffers and puts the line width back to 2.
    void clear();

    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setLineWidth(int lineWidth) { _lineWidth = lineWidth; }
    int getLineWidth() const { return _lineWidth; }

    // Vertices held and room for them, per buffer.
    int getTriangleVertexCount() const { return _bufferCount; }
    int getTriangleCapacity() const { return _bufferCapacity; }
    int getPointVertexCount() const { return _bufferCountGLPoint; }
    int getPointCapacity() const { return _bufferCapacityGLPoint; }
    int getLineVertexCount() const { return _bufferCountGLLine; }
    int getLineCapacity() const { return _bufferCapacityGLLine; }
    const V2F_C4B_T2F* getTriangleVertices() const { return _buffer; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;

    void onDraw(const Mat4& transform, uint32_t flags);
    // Draws the triangle vertices [from, to) of the buffer.
    void onDrawTriangles(const Mat4& transform, int from, int to);
    // Draws `count` triangle vertices of `vertices` (uploaded in place of the buffer).
    void onDrawShown(const Mat4& transform, const V2F_C4B_T2F* vertices, int count);
    void onDrawGLPoint(const Mat4& transform, uint32_t flags);
    void onDrawGLLine(const Mat4& transform, uint32_t flags);

protected:
    DrawNode();

    void ensureCapacity(int count);
    void ensureCapacityGLPoint(int count);
    void ensureCapacityGLLine(int count);
    // Reserves room for `count` line vertices and returns where they go.
    V2F_C4B_T2F* appendLines(int count);

    unsigned _vao = 0;
    unsigned _vbo = 0;
    unsigned _vaoGLPoint = 0;
    unsigned _vboGLPoint = 0;
    unsigned _vaoGLLine = 0;
    unsigned _vboGLLine = 0;

    int _bufferCapacity = 0;
    int _bufferCount = 0;
    V2F_C4B_T2F* _buffer = nullptr;

    int _bufferCapacityGLPoint = 0;
    int _bufferCountGLPoint = 0;
    V2F_C4B_T2F* _bufferGLPoint = nullptr;

    int _bufferCapacityGLLine = 0;
    int _bufferCountGLLine = 0;
    V2F_C4B_T2F* _bufferGLLine = nullptr;

    BlendFunc _blendFunc;

    CustomCommand _customCommand;
    CustomCommand _customCommandGLPoint;
    CustomCommand _customCommandGLLine;

    bool _dirty = false;
    bool _dirtyGLPoint = false;
    bool _dirtyGLLine = false;

    int _lineWidth = 2;

    // The program the triangles draw with: the node's own, or, while every
    // triangle is a plain fill (texture coordinate (0, 0)) under the default
    // program, the same colours without the cut by the coordinate's length,
    // which keeps every pixel of a fill: the same pixels at less cost to a
    // software rasterizer.
    GLProgram* trianglesProgram();
    bool _fillsOnly = false;
    int _fillsCheckedCount = -1;

    // The triangle vertices draw() queues, [from, to) of the buffer (to -1:
    // its end): a subclass that knows which of its triangles the view
    // reaches narrows the span, in the buffer's order.
    int _drawnFrom = 0;
    int _drawnTo = -1;
    // Or, when set, the triangle vertices draw() queues in place of the
    // buffer's (some of them, in its order), uploaded when drawn: they must
    // stay as they are until the frame is rendered.
    const V2F_C4B_T2F* _shownVertices = nullptr;
    int _shownCount = 0;
    // The triangles' buffer object holds something else than the buffer
    // (what was last shown, or the buffer before a change that a subclass
    // took note of): uploaded whole before it is drawn whole.
    bool _vboStale = false;
    // The triangles changed since it was last seen whether they are all
    // plain fills: a subclass that clears _dirty itself sets this instead.
    bool _shapesChanged = true;
    bool _useVAO = false;
    bool _glObjectsCreated = false;
};

} // namespace gx
