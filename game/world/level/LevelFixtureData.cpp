#include "game/world/level/LevelFixtureData.h"

#include "game/world/level/CustomObstacle.h"
#include "game/world/level/Level.h"
#include "game/world/objects/LevelObjects.h"

std::shared_ptr<LevelFixtureData> LevelFixtureData::create() {
    return createWithType(kGround);
}

std::shared_ptr<LevelFixtureData> LevelFixtureData::createWithType(int type) {
    auto data = qm_node_allocator<LevelFixtureData>::create();
    if (data) data->_type = type;
    return data;
}

LevelFixtureData* LevelFixtureData::ofFixture(const b2Fixture* fixture) {
    if (!fixture) return nullptr;
    auto* node = reinterpret_cast<gx::Node*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
    return dynamic_cast<LevelFixtureData*>(node);
}

float RayCastCallbackForBalloon::ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                                               float fraction) {
    auto* node = reinterpret_cast<gx::Node*>(fixture->GetBody()->GetUserData().pointer);
    if (!node || !(dynamic_cast<Level*>(node) || dynamic_cast<BreakableSpawnObject*>(node) ||
                   dynamic_cast<CustomObstacle*>(node)))
        return 1;
    // A fixture passed over reopens the ray to its whole length, so a farther
    // hit may come after a nearer one: only a nearer hit replaces the kept one.
    if (_fixture && fraction >= _fraction) return _fraction;
    _fixture = fixture;
    _point = point;
    _normal = normal;
    _fraction = fraction;
    return fraction;
}

bool setLevelPolygon(b2PolygonShape& shape, const b2Vec2* points, int count, std::string* why) {
    auto refuse = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (!points || count < 3 || count > b2_maxPolygonVertices)
        return refuse(std::to_string(count) + " points (3 to " + std::to_string(b2_maxPolygonVertices) + " needed)");
    // The same welding and gift wrapping as b2PolygonShape::Set, to learn
    // before the call whether a hull of at least three corners comes out.
    b2Vec2 welded[b2_maxPolygonVertices];
    int n = 0;
    const float weld = 0.5f * b2_linearSlop;
    for (int i = 0; i < count; ++i) {
        const b2Vec2 v = points[i];
        if (!v.IsValid()) return refuse("a point that is not finite");
        bool unique = true;
        for (int j = 0; j < n && unique; ++j) unique = b2DistanceSquared(v, welded[j]) >= weld * weld;
        if (unique) welded[n++] = v;
    }
    if (n < 3) return refuse(std::to_string(n) + " distinct points");
    int i0 = 0;
    for (int i = 1; i < n; ++i)
        if (welded[i].x > welded[i0].x || (welded[i].x == welded[i0].x && welded[i].y < welded[i0].y)) i0 = i;
    int hull[b2_maxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;) {
        if (m >= n) return refuse("points without a hull");
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            const b2Vec2 r = welded[ie] - welded[hull[m]];
            const b2Vec2 v = welded[j] - welded[hull[m]];
            const float c = b2Cross(r, v);
            if (c < 0.0f) ie = j;
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    if (m < 3) return refuse("points on one line");
    // A sliver passes the hull test but has no area to compute a centroid
    // from.
    float area = 0;
    for (int i = 0; i < m; ++i) area += b2Cross(welded[hull[i]], welded[hull[(i + 1) % m]]);
    if (!(area * 0.5f > b2_epsilon)) return refuse("a hull without area");
    shape.Set(points, count);
    return true;
}
