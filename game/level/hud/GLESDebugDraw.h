#pragma once

// The developer's view of the physics world: Box2D calls it with the world's
// shapes, joints and boxes (in metres) and it draws them, scaled to points,
// into a draw node the scene shows above the level. Filled shapes are drawn
// at half the colour and half opacity with an opaque outline.

#include "engine/base/RefPtr.h"
#include "engine/scene/DrawNode.h"

#include <box2d/box2d.h>

#include <cstddef>

class GLESDebugDraw : public b2Draw {
public:
    // `ratio`: points per metre.
    explicit GLESDebugDraw(float ratio);
    ~GLESDebugDraw() override;
    GLESDebugDraw(const GLESDebugDraw&) = delete;
    GLESDebugDraw& operator=(const GLESDebugDraw&) = delete;

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;
    // Text is not drawn.
    // not called in play: the physics debug drawer's text, which Box2D's debug pass never asks for
    void DrawString(int x, int y, const char* string, ...);
    // not called in play: the physics debug drawer's boxes, which the debug flags never switch on
    void DrawAABB(b2AABB* aabb, const b2Color& color);

    // Empties the node and the counts, then lets `world` draw what the
    // flags ask for (nothing at 0, shapes and joints at 3).
    void redraw(b2World* world);
    void clear();

    // The node that shows the drawing; the scene adds it where it wants it.
    gx::DrawNode* getDrawNode() const { return _node.get(); }
    float getRatio() const { return _ratio; }
    // Draw calls and vertices of the shapes drawn since the last clear:
    // one call per line loop, fan, line or point.
    std::ptrdiff_t getDrawCalls() const { return _drawCalls; }
    std::ptrdiff_t getDrawnVertices() const { return _drawnVertices; }

private:
    gx::Vec2 toPoints(const b2Vec2& v) const { return gx::Vec2(v.x * _ratio, v.y * _ratio); }
    void lineLoop(const gx::Vec2* points, int count, const b2Color& color);
    void fan(const gx::Vec2* points, int count, const b2Color& color);
    void count(int vertices) {
        ++_drawCalls;
        _drawnVertices += vertices;
    }

    float _ratio;
    gx::RefPtr<gx::DrawNode> _node;
    std::ptrdiff_t _drawCalls = 0;
    std::ptrdiff_t _drawnVertices = 0;
};
