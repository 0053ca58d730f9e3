// The level's ground: theme layouts describe each ground block or game
// element as a polygon in metres relative to a position; the level mirrors,
// turns and places it on its one static body and tags the fixture with the
// ground material.

#include "game/world/level/Level.h"
#include "game/world/level/LevelFixtureData.h"
#include "game/world/level/PhysicsUtils.h"

#include "engine/base/Log.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

b2Fixture* Level::addPolygonFixture(b2Vec2* vertices, int count, int material, const gx::Vec2& position,
                                    const gx::Vec2& offset, bool mirror, float angle) {
    if (!_groundBody || !_world || _world->IsLocked()) {
        gx::logAt(gx::LogLevel::Warning, "level ground shape refused: %s",
                  !_groundBody ? "the level has no ground body" : "the world is stepping");
        return nullptr;
    }
    if (!vertices || count < 3 || count > b2_maxPolygonVertices) {
        gx::logAt(gx::LogLevel::Warning, "level ground shape of %d points refused (3 to %d needed)", count,
                  b2_maxPolygonVertices);
        return nullptr;
    }
    // Turning by -angle degrees: clockwise for a positive angle, as nodes
    // turn. The turn is about the polygon's own origin, in points.
    const double radians = -double(angle) * M_PI / 180.0;
    const float c = float(std::cos(radians));
    const float s = float(std::sin(radians));
    const float dx = (position.x + offset.x) / kPointsPerMeter;
    const float dy = (position.y + offset.y) / kPointsPerMeter;
    for (int i = 0; i < count; ++i) {
        b2Vec2& v = vertices[i];
        if (mirror) v.x = -v.x;
        if (angle != 0) {
            const float px = v.x * kPointsPerMeter;
            const float py = v.y * kPointsPerMeter;
            v.Set((px * c - py * s) / kPointsPerMeter, (px * s + py * c) / kPointsPerMeter);
        }
        v.x += dx;
        v.y += dy;
    }
    b2PolygonShape shape;
    std::string why;
    if (!setLevelPolygon(shape, vertices, count, &why)) {
        gx::logAt(gx::LogLevel::Warning, "level ground shape refused: %s", why.c_str());
        return nullptr;
    }
    auto data = LevelFixtureData::createWithType(material);
    if (!data) return nullptr;
    b2Fixture* fixture = addSolidFixture(_groundBody, shape, {0.95f, 0, 0}, Ground, CollisionMask::kGround, data.get());
    data->setVisible(false);
    addChild(data.get());
    return fixture;
}

b2Fixture* Level::addElementShape(b2Vec2* vertices, int count, int material, const gx::Vec2& position,
                                  const gx::Vec2& offset, bool mirror) {
    return addPolygonFixture(vertices, count, material, position, offset, mirror, 0);
}

b2Fixture* Level::addGroundShape(b2Vec2* vertices, int count, int material, const gx::Vec2& position,
                                 const gx::Vec2& offset, bool mirror) {
    return addPolygonFixture(vertices, count, material, position, offset, mirror, 0);
}

b2Fixture* Level::addRawGroundShape(b2Vec2* vertices, int count, int material) {
    return addPolygonFixture(vertices, count, material, gx::Vec2(0, 0), gx::Vec2(0, 0), false, 0);
}
