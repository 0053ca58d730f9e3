/*
 * Turns Box2D's debug callbacks into shapes on a draw node. redraw empties the node, registers
 * this object with the world and lets the world call the Draw methods, which scale metres to
 * points by the ratio. Solid shapes go through fan and then lineLoop, so the outline lies over the
 * fill. The node keeps what it has been given, so without the clear each redraw would pile up on
 * the last.
 */
#include "game/level/hud/GLESDebugDraw.h"

#include <cmath>
#include <vector>

namespace {
constexpr int kCircleSegments = 16;

gx::Color4F opaque(const b2Color& c) {
    return gx::Color4F(c.r, c.g, c.b, 1);
}
// Pure red (1, 0, 0) becomes (0.5, 0, 0) at opacity 0.5.
gx::Color4F halfFill(const b2Color& c) {
    return gx::Color4F(c.r / 2, c.g / 2, c.b / 2, 0.5f);
}
} // namespace

GLESDebugDraw::GLESDebugDraw(float ratio) : _ratio(ratio) {
    _node = gx::DrawNode::create();
}

GLESDebugDraw::~GLESDebugDraw() {
    // The scene may hold the node too, so dropping our reference alone could leave the last
    // drawing on screen.
    if (_node) _node->removeFromParent();
}

void GLESDebugDraw::clear() {
    if (_node) _node->clear();
    _drawCalls = 0;
    _drawnVertices = 0;
}

void GLESDebugDraw::redraw(b2World* world) {
    clear();
    if (!world) return;
    // Box2D keeps this as a plain pointer, so the object must outlive any later debug draw of that
    // world.
    world->SetDebugDraw(this);
    world->DebugDraw();
}

void GLESDebugDraw::lineLoop(const gx::Vec2* points, int n, const b2Color& color) {
    if (_node) _node->drawPoly(points, n, true, opaque(color));
    count(n);
}

void GLESDebugDraw::fan(const gx::Vec2* points, int n, const b2Color& color) {
    if (_node) _node->drawSolidPoly(points, n, halfFill(color));
    count(n);
}

void GLESDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    std::vector<gx::Vec2> points;
    for (int32 i = 0; i < vertexCount; ++i) points.push_back(toPoints(vertices[i]));
    lineLoop(points.data(), vertexCount, color);
}

void GLESDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    std::vector<gx::Vec2> points;
    for (int32 i = 0; i < vertexCount; ++i) points.push_back(toPoints(vertices[i]));
    fan(points.data(), vertexCount, color);
    lineLoop(points.data(), vertexCount, color);
}

namespace {
void circlePoints(const b2Vec2& center, float radius, float ratio, gx::Vec2* out) {
    const float step = 2 * 3.14159265358979f / kCircleSegments;
    for (int i = 0; i < kCircleSegments; ++i) {
        const float a = step * static_cast<float>(i);
        out[i] = gx::Vec2((center.x + radius * std::cos(a)) * ratio, (center.y + radius * std::sin(a)) * ratio);
    }
}
} // namespace

void GLESDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    gx::Vec2 points[kCircleSegments];
    circlePoints(center, radius, _ratio, points);
    lineLoop(points, kCircleSegments, color);
}

// The segment along the axis makes the body's rotation visible. One solid circle counts as 3 draw
// calls and 16 + 16 + 2 = 34 vertices.
void GLESDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) {
    gx::Vec2 points[kCircleSegments];
    circlePoints(center, radius, _ratio, points);
    fan(points, kCircleSegments, color);
    lineLoop(points, kCircleSegments, color);
    DrawSegment(center, center + radius * axis, color);
}

void GLESDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    if (_node) _node->drawLine(toPoints(p1), toPoints(p2), opaque(color));
    count(2);
}

void GLESDebugDraw::DrawTransform(const b2Transform& xf) {
    const float axisScale = 0.4f;
    const b2Vec2 p = xf.p;
    DrawSegment(p, p + axisScale * xf.q.GetXAxis(), b2Color(1, 0, 0));
    DrawSegment(p, p + axisScale * xf.q.GetYAxis(), b2Color(0, 1, 0));
}

// The size Box2D asks for is ignored; points are drawn at size 1.
void GLESDebugDraw::DrawPoint(const b2Vec2& p, float, const b2Color& color) {
    if (_node) _node->drawPoint(toPoints(p), 1, opaque(color));
    count(1);
}

void GLESDebugDraw::DrawString(int, int, const char*, ...) {}

void GLESDebugDraw::DrawAABB(b2AABB* aabb, const b2Color& color) {
    if (!aabb) return;
    const gx::Vec2 points[4] = {toPoints(aabb->lowerBound), toPoints(b2Vec2(aabb->upperBound.x, aabb->lowerBound.y)),
                                toPoints(aabb->upperBound), toPoints(b2Vec2(aabb->lowerBound.x, aabb->upperBound.y))};
    lineLoop(points, 4, color);
}
