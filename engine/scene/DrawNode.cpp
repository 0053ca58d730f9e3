/*
 * Collects shapes as coloured vertices in three growing memory buffers, for triangles, points and
 * lines, and draws each buffer with a single GL call. The shape methods reserve room, append
 * vertices and mark their buffer dirty; a shape that finds no room is dropped whole. draw() only
 * queues custom commands, and their callbacks later upload a changed buffer and issue the GL call.
 * Shapes stay until clear(), so an unchanged drawing is not uploaded again for each frame. init()
 * must succeed first, since it makes both the memory buffers and the GL objects that the callbacks
 * check for.
 */
#include "engine/scene/DrawNode.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/renderer/Configuration.h"
#include "engine/renderer/GLExtensions.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"

namespace gx {

namespace {

// Serves both as the step between vertices in the attribute pointers and as the size of one vertex
// in the uploads.
constexpr GLsizei kStride = sizeof(V2F_C4B_T2F);

// The default texture coordinate of (0, 0) marks a plain fill, which is what trianglesProgram()
// looks for when it chooses the program.
V2F_C4B_T2F vertex(const Vec2& position, const Color4B& color, const Vec2& texCoord = Vec2()) {
    V2F_C4B_T2F v;
    v.position = position;
    v.color = color;
    v.texCoords.u = texCoord.x;
    v.texCoords.v = texCoord.y;
    return v;
}

// The pointers are byte offsets into the buffer bound to GL_ARRAY_BUFFER at the time of the call,
// so the right buffer must be bound first. Colour bytes are normalised: 255 reaches the program as
// 1.0.
void setVertexPointers() {
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const GLvoid*>(offsetof(V2F_C4B_T2F, position)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          reinterpret_cast<const GLvoid*>(offsetof(V2F_C4B_T2F, color)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const GLvoid*>(offsetof(V2F_C4B_T2F, texCoords)));
}

// The capacity rule shared by the three buffers: double, or grow by the
// request when it is larger; existing vertices stay.
void grow(V2F_C4B_T2F*& buffer, int& capacity, int count, int needed) {
    if (needed <= 0 || capacity >= count + needed) return;
    // With capacity 512 and 510 vertices used, a request for 6 gives 1024, while a request for 600
    // gives 1112. Since the count does not exceed the capacity, adding the request is enough to
    // make it fit.
    const int newCapacity = capacity + std::max(capacity, needed);
    // A failed realloc leaves the old block valid, so the pointer and the capacity change only
    // after success and the shapes already stored survive.
    void* memory = std::realloc(static_cast<void*>(buffer), sizeof(V2F_C4B_T2F) * static_cast<size_t>(newCapacity));
    if (!memory) return; // the caller checks the room it got
    buffer = static_cast<V2F_C4B_T2F*>(memory);
    capacity = newCapacity;
}

Vec2 bezierQuad(const Vec2& a, const Vec2& b, const Vec2& c, float t) {
    const float u = 1.0f - t;
    return a * (u * u) + b * (2.0f * u * t) + c * (t * t);
}

// The same with four weights; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
Vec2 bezierCubic(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, float t) {
    const float u = 1.0f - t;
    return a * (u * u * u) + b * (3.0f * u * u * t) + c * (3.0f * u * t * t) + d * (t * t * t);
}

} // namespace

DrawNode::DrawNode() : _blendFunc(BlendFunc::ALPHA_PREMULTIPLIED) {}

// The memory comes from realloc, hence free. The GL part is skipped if init() did not get as far
// as making the objects; otherwise the GL context must still be current here.
DrawNode::~DrawNode() {
    std::free(_buffer);
    std::free(_bufferGLPoint);
    std::free(_bufferGLLine);
    _buffer = _bufferGLPoint = _bufferGLLine = nullptr;
    if (_glObjectsCreated) {
        const GLuint buffers[3] = {_vbo, _vboGLPoint, _vboGLLine};
        glDeleteBuffers(3, buffers);
        if (_useVAO && GLExtensions::deleteVertexArraysOES) {
            // Unbinds first, so that none of the arrays about to be deleted is still the bound
            // one.
            GL::bindVAO(0);
            const unsigned arrays[3] = {_vao, _vaoGLPoint, _vaoGLLine};
            GLExtensions::deleteVertexArraysOES(3, arrays);
        }
    }
}

DrawNode* DrawNode::create() {
    auto* node = new (std::nothrow) DrawNode();
    return autoreleasedOrNull(node, node && node->init());
}

// The argument is the number of vertices to add, not a total. Failure is not reported, so callers
// compare the capacity with the count again before they write.
void DrawNode::ensureCapacity(int count) {
    grow(_buffer, _bufferCapacity, _bufferCount, count);
}

void DrawNode::ensureCapacityGLPoint(int count) {
    grow(_bufferGLPoint, _bufferCapacityGLPoint, _bufferCountGLPoint, count);
}

void DrawNode::ensureCapacityGLLine(int count) {
    grow(_bufferGLLine, _bufferCapacityGLLine, _bufferCountGLLine, count);
}

// Makes the memory buffers first and the GL objects second. If memory runs out it returns before
// any GL object exists, and the destructor then has only memory to free.
bool DrawNode::init() {
    if (!Node::init()) return false;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR));

    ensureCapacity(512);
    ensureCapacityGLPoint(64);
    ensureCapacityGLLine(256);
    if (!_buffer || !_bufferGLPoint || !_bufferGLLine) return false;

    Configuration* configuration = Configuration::getInstance();
    // Vertex arrays are used only if the configuration reports them and all three entry points
    // were found. Otherwise bindBuffer() sets the attribute pointers again for each draw.
    _useVAO = configuration && configuration->supportsShareableVAO() && GLExtensions::genVertexArraysOES &&
              GLExtensions::bindVertexArrayOES && GLExtensions::deleteVertexArraysOES;

    struct Target {
        unsigned* vao;
        unsigned* vbo;
        int capacity;
        const V2F_C4B_T2F* data;
    };
    // Filled in after the reservations above, because it copies the capacities and data pointers;
    // the GL names are written back through the pointers to the members.
    const Target targets[3] = {{&_vao, &_vbo, _bufferCapacity, _buffer},
                               {&_vaoGLLine, &_vboGLLine, _bufferCapacityGLLine, _bufferGLLine},
                               {&_vaoGLPoint, &_vboGLPoint, _bufferCapacityGLPoint, _bufferGLPoint}};
    for (const Target& target : targets) {
        if (_useVAO) {
            GLExtensions::genVertexArraysOES(1, target.vao);
            GL::bindVAO(*target.vao);
        }
        glGenBuffers(1, target.vbo);
        // Must come before setVertexPointers(), since each attribute pointer takes hold of the
        // buffer bound at that moment.
        glBindBuffer(GL_ARRAY_BUFFER, *target.vbo);
        glBufferData(GL_ARRAY_BUFFER, kStride * target.capacity, target.data, GL_STREAM_DRAW);
        if (_useVAO) {
            // Inside the vertex array, which remembers them.
            glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
            glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
            glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
            setVertexPointers();
        }
    }
    // Leaves no vertex array bound, so that attribute changes made elsewhere do not end up in the
    // last one.
    if (_useVAO) GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Set only once all the objects exist: the draw callbacks return early without it, and the
    // destructor deletes GL names only with it.
    _glObjectsCreated = true;

    _dirty = _dirtyGLPoint = _dirtyGLLine = true;
    return true;
}

// ---------------------------------------------------------------------------
// Triangles

void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    // The fan and the mitred border need at least a triangle; fewer points
    // would make the vertex total negative or write past the reserved room.
    if (!verts || count < 3) return;

    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    // The fill takes count - 2 triangles and the border two for each edge, together 3 * count - 2.
    // A square needs 2 triangles (6 vertices) without a border and 10 (30 vertices) with one.
    const int triangles = outline ? 3 * count - 2 : count - 2;
    const int vertexCount = 3 * triangles;
    ensureCapacity(vertexCount);
    // Growing may have failed; the shape is then left out as a whole and the count stays as it
    // was.
    if (_bufferCapacity < _bufferCount + vertexCount) return;

    V2F_C4B_T2F* cursor = _buffer + _bufferCount;
    const Color4B fill(fillColor);
    // A fan around the first point: a square becomes 0-1-2 and 0-2-3. It fills the outline exactly
    // if the polygon is convex; a concave one can get triangles that reach outside it.
    for (int i = 0; i < count - 2; ++i) {
        *cursor++ = vertex(verts[0], fill);
        *cursor++ = vertex(verts[i + 1], fill);
        *cursor++ = vertex(verts[i + 2], fill);
    }

    if (outline) {
        struct ExtrudeVerts {
            Vec2 offset;
            Vec2 normal;
        };
        std::vector<ExtrudeVerts> extrude(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            // Adding count before the remainder keeps the index from going negative: for i = 0 of
            // 4 points, the previous one is 3.
            const Vec2 v0 = verts[(i - 1 + count) % count];
            const Vec2 v1 = verts[i];
            const Vec2 v2 = verts[(i + 1) % count];
            const Vec2 n1 = (v1 - v0).getPerp().getNormalized();
            const Vec2 n2 = (v2 - v1).getPerp().getNormalized();
            // The mitre: moving a corner along this offset moves both of its edges outward by
            // exactly one unit. At a right angle the dot product is 0 and the offset is n1 + n2,
            // about 1.41 long; on a straight run it is just the shared normal.
            const Vec2 offset = (n1 + n2) * (1.0f / (n1.dot(n2) + 1.0f));
            // The stored normal belongs to the edge that leaves point i, which is the edge from i
            // to j in the loop below.
            extrude[static_cast<size_t>(i)] = {offset, n2};
        }

        const Color4B border(borderColor);
        for (int i = 0; i < count; ++i) {
            const int j = (i + 1) % count;
            const Vec2 v0 = verts[i];
            const Vec2 v1 = verts[j];
            const Vec2 n0 = extrude[static_cast<size_t>(i)].normal;
            const Vec2 offset0 = extrude[static_cast<size_t>(i)].offset;
            const Vec2 offset1 = extrude[static_cast<size_t>(j)].offset;

            // The border reaches borderWidth to each side of the edge, so a width of 2 covers 4
            // units across. Its texture coordinate runs from -n0 to n0, giving length 1 at both
            // rims and 0 on the edge itself.
            const Vec2 inner0 = v0 - offset0 * borderWidth;
            const Vec2 inner1 = v1 - offset1 * borderWidth;
            const Vec2 outer0 = v0 + offset0 * borderWidth;
            const Vec2 outer1 = v1 + offset1 * borderWidth;

            *cursor++ = vertex(inner0, border, -n0);
            *cursor++ = vertex(inner1, border, -n0);
            *cursor++ = vertex(outer1, border, n0);

            *cursor++ = vertex(inner0, border, -n0);
            *cursor++ = vertex(outer0, border, n0);
            *cursor++ = vertex(outer1, border, n0);
        }
    }

    // Has to match what was written: the cursor has moved on by the same number of vertices, fill
    // and border together.
    _bufferCount += vertexCount;
    _dirty = true;
}

// A border width and alpha of zero switch the outline off, so only the fan is added.
void DrawNode::drawSolidPoly(const Vec2* verts, int count, const Color4F& color) {
    drawPolygon(verts, count, color, 0.0f, Color4F(0, 0, 0, 0));
}

// The corners go round the rectangle in order, which the fan needs to cover it without crossing.
// Any two opposite corners will do.
void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 vertices[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawSolidPoly(vertices, 4, color);
}

// Adds the same vertices as drawSolidPoly() would for three points, without going through the fan.
void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
    ensureCapacity(3);
    if (_bufferCapacity < _bufferCount + 3) return;
    const Color4B c(color);
    V2F_C4B_T2F* cursor = _buffer + _bufferCount;
    cursor[0] = vertex(p1, c);
    cursor[1] = vertex(p2, c);
    cursor[2] = vertex(p3, c);
    _bufferCount += 3;
    _dirty = true;
}

// With radius 5 the square is 10 by 10, and a fragment 3 right and 4 up from the centre has the
// coordinate (0.6, 0.8), length 1, which puts it right on the rim.
void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    ensureCapacity(6);
    if (_bufferCapacity < _bufferCount + 6) return;
    const Color4B c(color);
    // A square around the disc; the texture coordinate runs over -1..1 and
    // the program keeps only fragments within length 1 of the centre.
    const V2F_C4B_T2F a = vertex(position + Vec2(-radius, -radius), c, Vec2(-1, -1));
    const V2F_C4B_T2F b = vertex(position + Vec2(-radius, radius), c, Vec2(-1, 1));
    const V2F_C4B_T2F d = vertex(position + Vec2(radius, radius), c, Vec2(1, 1));
    const V2F_C4B_T2F e = vertex(position + Vec2(radius, -radius), c, Vec2(1, -1));
    // Two triangles, a-b-d and a-d-e, share the diagonal from a to d.
    V2F_C4B_T2F* cursor = _buffer + _bufferCount;
    cursor[0] = a;
    cursor[1] = b;
    cursor[2] = d;
    cursor[3] = a;
    cursor[4] = d;
    cursor[5] = e;
    _bufferCount += 6;
    _dirty = true;
}

// Six triangles: a body between the two ends and a square cap beyond each. The line is 2 * radius
// wide and reaches one radius past both ends.
void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    const int vertexCount = 18;
    ensureCapacity(vertexCount);
    if (_bufferCapacity < _bufferCount + vertexCount) return;

    const Vec2 a = from;
    const Vec2 b = to;
    const Vec2 n = (b - a).getPerp().getNormalized();
    // A second quarter turn makes t point from b back towards a. That is why the end cap subtracts
    // tw to get beyond b and the start cap adds it to get beyond a.
    const Vec2 t = n.getPerp();
    const Vec2 nw = n * radius;
    const Vec2 tw = t * radius;
    // The caps reach one radius beyond the ends; their corners carry texture
    // coordinates longer than 1, which the program cuts away into round ends.
    const Vec2 v0 = b - (nw + tw);
    const Vec2 v1 = b + (nw - tw);
    const Vec2 v2 = b - nw;
    const Vec2 v3 = b + nw;
    const Vec2 v4 = a - nw;
    const Vec2 v5 = a + nw;
    const Vec2 v6 = a - (nw - tw);
    const Vec2 v7 = a + (nw + tw);

    const Color4B c(color);
    V2F_C4B_T2F* cursor = _buffer + _bufferCount;
    // In the body the coordinate changes only across the line, from -n to n, so its length is 1
    // along both sides and they stay straight. The outer corners of the caps combine n and t and
    // have length 1.41.
    const V2F_C4B_T2F triangles[vertexCount] = {
        vertex(v0, c, -(n + t)), vertex(v1, c, n - t), vertex(v2, c, -n), // end cap
        vertex(v3, c, n),        vertex(v1, c, n - t), vertex(v2, c, -n), //
        vertex(v3, c, n),        vertex(v4, c, -n),    vertex(v2, c, -n), // body
        vertex(v3, c, n),        vertex(v4, c, -n),    vertex(v5, c, n),  //
        vertex(v6, c, t - n),    vertex(v4, c, -n),    vertex(v5, c, n),  // start cap
        vertex(v6, c, t - n),    vertex(v7, c, t + n), vertex(v5, c, n),  //
    };
    std::copy(triangles, triangles + vertexCount, cursor);
    _bufferCount += vertexCount;
    _dirty = true;
}

// Builds a polygon with one corner per segment and fills it as a fan. With radius 10, angle 0, 4
// segments and no scaling, the corners lie 10 units right, above, left and below the centre. Fewer
// than 3 segments draw nothing.
void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, int segments, float scaleX, float scaleY,
                               const Color4F& color) {
    if (segments < 3) return;
    const float step = 2.0f * static_cast<float>(M_PI) / static_cast<float>(segments);
    std::vector<Vec2> points(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const float rads = static_cast<float>(i) * step;
        // The angle, in radians, is added before the scaling, so it shifts the corners along the
        // outline while the axes of an ellipse stay horizontal and vertical.
        const float x = radius * std::cos(rads + angle) * scaleX;
        const float y = radius * std::sin(rads + angle) * scaleY;
        points[static_cast<size_t>(i)] = Vec2(x + center.x, y + center.y);
    }
    drawSolidPoly(points.data(), segments, color);
}

// ---------------------------------------------------------------------------
// Points

void DrawNode::drawPoint(const Vec2& position, float pointSize, const Color4F& color) {
    drawPoints(&position, 1, pointSize, color);
}

// The size travels with each vertex, so points of different sizes share one buffer and one draw
// call.
void DrawNode::drawPoints(const Vec2* positions, int count, float pointSize, const Color4F& color) {
    if (!positions || count <= 0) return;
    ensureCapacityGLPoint(count);
    if (_bufferCapacityGLPoint < _bufferCountGLPoint + count) return;
    const Color4B c(color);
    V2F_C4B_T2F* cursor = _bufferGLPoint + _bufferCountGLPoint;
    // The point program reads the size from the texture coordinate.
    for (int i = 0; i < count; ++i) cursor[i] = vertex(positions[i], c, Vec2(pointSize, 0));
    _bufferCountGLPoint += count;
    _dirtyGLPoint = true;
}

// ---------------------------------------------------------------------------
// Lines

V2F_C4B_T2F* DrawNode::appendLines(int count) {
    ensureCapacityGLLine(count);
    if (_bufferCapacityGLLine < _bufferCountGLLine + count) return nullptr;
    V2F_C4B_T2F* cursor = _bufferGLLine + _bufferCountGLLine;
    // The vertices count as used from here on, so the caller must fill all of them straight away.
    // The returned pointer holds only until the next append, which may move the buffer.
    _bufferCountGLLine += count;
    _dirtyGLLine = true;
    return cursor;
}

void DrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    V2F_C4B_T2F* cursor = appendLines(2);
    if (!cursor) return;
    const Color4B c(color);
    cursor[0] = vertex(origin, c);
    cursor[1] = vertex(destination, c);
}

// Only the outline: four separate lines, eight vertices in the line buffer.
void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawPoly(corners, 4, true, color);
}

void DrawNode::drawPoly(const Vec2* points, int count, bool closePolygon, const Color4F& color) {
    if (!points || count < 2) return;
    // Three points make 3 lines (6 vertices) when closed and 2 lines (4 vertices) when open. The
    // remainder in the loop brings the last line back to the first point, which happens only in
    // the closed case.
    const int segments = closePolygon ? count : count - 1;
    V2F_C4B_T2F* cursor = appendLines(segments * 2);
    if (!cursor) return;
    const Color4B c(color);
    for (int i = 0; i < segments; ++i) {
        *cursor++ = vertex(points[i], c);
        *cursor++ = vertex(points[(i + 1) % count], c);
    }
}

// Same corners as drawSolidCircle(), but joined by lines: 12 segments take 24 vertices, and the
// spoke adds 2 more.
void DrawNode::drawCircle(const Vec2& center, float radius, float angle, int segments, bool drawLineToCenter,
                          float scaleX, float scaleY, const Color4F& color) {
    if (segments < 3) return;
    const float step = 2.0f * static_cast<float>(M_PI) / static_cast<float>(segments);
    std::vector<Vec2> points;
    points.reserve(static_cast<size_t>(segments) + 1);
    for (int i = 0; i < segments; ++i) {
        const float rads = static_cast<float>(i) * step;
        points.emplace_back(radius * std::cos(rads + angle) * scaleX + center.x,
                            radius * std::sin(rads + angle) * scaleY + center.y);
    }
    drawPoly(points.data(), segments, true, color);
    // The first corner is the one at the given angle, so the spoke shows how far the circle is
    // turned.
    if (drawLineToCenter) drawLine(center, points[0], color);
}

// Samples the curve at even steps of t and joins the points with an open line; 4 segments use t =
// 0, 0.25, 0.5 and 0.75, then the end point.
void DrawNode::drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, int segments,
                              const Color4F& color) {
    if (segments < 1) return;
    std::vector<Vec2> points(static_cast<size_t>(segments) + 1);
    for (int i = 0; i < segments; ++i)
        points[static_cast<size_t>(i)] =
            bezierQuad(origin, control, destination, static_cast<float>(i) / static_cast<float>(segments));
    // The end is copied rather than computed, so the curve meets its destination without any
    // rounding error.
    points[static_cast<size_t>(segments)] = destination;
    drawPoly(points.data(), segments + 1, false, color);
}

void DrawNode::drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                               int segments, const Color4F& color) {
    if (segments < 1) return;
    std::vector<Vec2> points(static_cast<size_t>(segments) + 1);
    for (int i = 0; i < segments; ++i)
        points[static_cast<size_t>(i)] =
            bezierCubic(origin, control1, control2, destination, static_cast<float>(i) / static_cast<float>(segments));
    // As in the quadratic curve, the last point is the exact destination.
    points[static_cast<size_t>(segments)] = destination;
    drawPoly(points.data(), segments + 1, false, color);
}

// Keeps the memory and the capacities, so filling the node again rarely has to allocate. The line
// width goes back to 2 as well, so another width must be set after clearing.
void DrawNode::clear() {
    _bufferCount = 0;
    _bufferCountGLPoint = 0;
    _bufferCountGLLine = 0;
    _dirty = _dirtyGLPoint = _dirtyGLLine = true;
    _lineWidth = 2;
}

// ---------------------------------------------------------------------------
// Drawing

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Limits the requested slice to the vertices there are; a negative _drawnTo means up to the
    // end. With 90 vertices, 30 to -1 draws 30..90, 30 to 200 does the same, and 30 to 10 is
    // raised to 30..30, which queues nothing.
    const int from = std::clamp(_drawnFrom, 0, _bufferCount);
    const int to = _drawnTo < 0 ? _bufferCount : std::clamp(_drawnTo, from, _bufferCount);
    // A separate vertex list takes the place of the slice completely, even when its count is 0 and
    // no triangles are queued.
    if (_shownVertices) {
        if (_shownCount > 0) {
            _customCommand.init(_globalZOrder, transform, flags);
            // Only the pointer and the count are captured, so the listed vertices must stay in
            // place until the renderer has run the command. The transform is copied.
            _customCommand.callback = [this, transform, shown = _shownVertices, count = _shownCount]() {
                onDrawShown(transform, shown, count);
            };
            renderer->addCommand(&_customCommand);
        }
    } else if (to > from) {
        _customCommand.init(_globalZOrder, transform, flags);
        _customCommand.callback = [this, transform, from, to]() { onDrawTriangles(transform, from, to); };
        renderer->addCommand(&_customCommand);
    }
    // The slice and the separate list apply to triangles only; points and lines are queued whole.
    if (_bufferCountGLPoint > 0) {
        _customCommandGLPoint.init(_globalZOrder, transform, flags);
        _customCommandGLPoint.callback = [this, transform, flags]() { onDrawGLPoint(transform, flags); };
        renderer->addCommand(&_customCommandGLPoint);
    }
    if (_bufferCountGLLine > 0) {
        _customCommandGLLine.init(_globalZOrder, transform, flags);
        _customCommandGLLine.callback = [this, transform, flags]() { onDrawGLLine(transform, flags); };
        renderer->addCommand(&_customCommandGLLine);
    }
}

namespace {

// Binds one buffer of a draw node for drawing, uploading it whole first when it changed.
void bindBuffer(bool useVAO, unsigned vao, unsigned vbo, bool& dirty, int capacity, const V2F_C4B_T2F* data) {
    // Clears the flag it was given. Points and lines pass their own members, so nothing more is
    // needed there; the triangle callbacks pass a local and keep their members themselves.
    if (dirty) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // Uploads the full capacity rather than the used part. The GL buffer is given new storage
        // by the same call, so one that has grown in memory fits again.
        glBufferData(GL_ARRAY_BUFFER, kStride * capacity, data, GL_STREAM_DRAW);
        dirty = false;
    }
    // A vertex array already remembers the buffer and the pointers from init(). Without one, the
    // attributes are enabled and set again, with the buffer bound before the pointers refer to it.
    if (useVAO) {
        GL::bindVAO(vao);
    } else {
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        setVertexPointers();
    }
}

void unbindBuffer(bool useVAO) {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (useVAO) GL::bindVAO(0);
}

} // namespace

// Draws all the triangles, whatever slice has been set.
void DrawNode::onDraw(const Mat4& transform, uint32_t /*flags*/) {
    onDrawTriangles(transform, 0, _bufferCount);
}

// Picks a simpler program when no triangle needs its texture coordinates, that is, when there are
// neither dots nor segments nor borders. The scan looks at the whole buffer, not just at the part
// being drawn.
GLProgram* DrawNode::trianglesProgram() {
    GLProgram* program = getGLProgram();
    // The result is kept until the vertices change. The callers must ask for the program before
    // they clear _dirty, or a change that keeps the count the same could go unnoticed.
    if (_dirty || _shapesChanged || _fillsCheckedCount != _bufferCount) {
        _fillsOnly = std::all_of(_buffer, _buffer + _bufferCount,
                                 [](const V2F_C4B_T2F& v) { return v.texCoords.u == 0 && v.texCoords.v == 0; });
        _fillsCheckedCount = _bufferCount;
        _shapesChanged = false;
    }
    if (!_fillsOnly || !program) return program;
    GLProgramCache* cache = GLProgramCache::getInstance();
    // Swaps only the program that init() chose; a node that was given another one keeps it, even
    // if it holds nothing but fills.
    if (!cache || program != cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR)) return program;
    GLProgram* flat = cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR_PREMULTIPLIED);
    return flat ? flat : program;
}

void DrawNode::onDrawTriangles(const Mat4& transform, int from, int to) {
    // (the buffer may have shrunk since the command was queued)
    to = std::min(to, _bufferCount);
    if (to <= from) return;
    GLProgram* program = trianglesProgram();
    // Returning here leaves the dirty flags set, so the upload still takes place on a later draw.
    if (!program || !_glObjectsCreated) return;
    program->use();
    program->setUniformsForBuiltins(transform);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    // The GL buffer is out of date either because shapes changed or because onDrawShown() put
    // other vertices in it. bindBuffer() clears just this local, so both members are reset after
    // it.
    bool upload = _dirty || _vboStale;
    bindBuffer(_useVAO, _vao, _vbo, upload, _bufferCapacity, _buffer);
    _dirty = _vboStale = false;
    // The upload was of the whole buffer and the slice is picked by the start index, so moving the
    // slice needs no new upload.
    glDrawArrays(GL_TRIANGLES, from, to - from);
    unbindBuffer(_useVAO);

    Renderer* renderer = _director->getRenderer();
    // Adds to the renderer's totals, which the statistics display reads.
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(to - from);
}

void DrawNode::onDrawShown(const Mat4& transform, const V2F_C4B_T2F* vertices, int count) {
    // (some of the buffer's triangles: fills when all of them are)
    GLProgram* program = trianglesProgram();
    if (!program || !_glObjectsCreated || count <= 0) return;
    program->use();
    program->setUniformsForBuiltins(transform);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    // Into the buffer object of the whole buffer, which is uploaded again
    // before it is drawn whole.
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, kStride * count, vertices, GL_STREAM_DRAW);
    // Tells onDrawTriangles() to upload again even if no shape has changed. _dirty is left alone,
    // since the full buffer has not been sent.
    _vboStale = true;
    // The vertices are already in place, so false makes bindBuffer() skip its upload and only
    // bind. The vertex array keeps working because it refers to the buffer by name, not to its
    // former storage.
    bool uploaded = false;
    bindBuffer(_useVAO, _vao, _vbo, uploaded, count, vertices);
    glDrawArrays(GL_TRIANGLES, 0, count);
    unbindBuffer(_useVAO);

    Renderer* renderer = _director->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(count);
}

// Uses the point program from the cache whatever program the node has, because the size has to be
// read from the texture coordinate.
void DrawNode::onDrawGLPoint(const Mat4& transform, uint32_t /*flags*/) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache ? cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE) : nullptr;
    if (!program || !_glObjectsCreated) return;
    program->use();
    program->setUniformsForBuiltins(transform);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    bindBuffer(_useVAO, _vaoGLPoint, _vboGLPoint, _dirtyGLPoint, _bufferCapacityGLPoint, _bufferGLPoint);
    // The count is read when the command runs, not when it was queued, so it fits the buffer as
    // just uploaded.
    glDrawArrays(GL_POINTS, 0, _bufferCountGLPoint);
    unbindBuffer(_useVAO);

    Renderer* renderer = _director->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(_bufferCountGLPoint);
}

// Always takes the length program from the cache, regardless of the node's own. Line vertices
// carry the coordinate (0, 0).
void DrawNode::onDrawGLLine(const Mat4& transform, uint32_t /*flags*/) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache ? cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR) : nullptr;
    if (!program || !_glObjectsCreated) return;
    program->use();
    program->setUniformsForBuiltins(transform);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    bindBuffer(_useVAO, _vaoGLLine, _vboGLLine, _dirtyGLLine, _bufferCapacityGLLine, _bufferGLLine);
    // The width is GL state and not part of a vertex, so one value, read at this moment, applies
    // to all the lines of the node.
    glLineWidth(static_cast<GLfloat>(_lineWidth));
    glDrawArrays(GL_LINES, 0, _bufferCountGLLine);
    unbindBuffer(_useVAO);

    Renderer* renderer = _director->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(_bufferCountGLLine);
}

} // namespace gx
