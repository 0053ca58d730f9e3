/*
 * Builds scenery pieces for a level from sheet frames and point lists. The sprite helpers pass a
 * missing picture on as null, and addTo and drawOpaque accept that null, so a caller can chain
 * them without checks of its own. The polygon helpers turn points into metres and hand them to one
 * of three Level calls, and archOutline makes outlines that suit them. The rest are small rules
 * for rounding, frame names and random picture numbers.
 */
#include "game/themes/ThemeParts.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/app/Allocators.h"
#include "game/app/GameUtils.h"
#include "game/levels/Level.h"
#include "game/objects/PhysicsUtils.h"
#include "game/objects/SceneryItem.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>

namespace theme {

std::shared_ptr<gx::Sprite> frameSprite(const std::string& frame) {
    gx::SpriteFrame* sheetFrame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    if (!sheetFrame) {
        gx::logAt(gx::LogLevel::Warning, "level scenery: frame %s is missing, its picture is left out", frame.c_str());
        return nullptr;
    }
    auto sprite = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::createWithSpriteFrame(sheetFrame));
    if (sprite) sprite->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
    return sprite;
}

std::shared_ptr<gx::Sprite> frameSprite(const std::string& frame, const gx::Vec2& position, const gx::Vec2& anchor,
                                        float scale) {
    // The one-argument form does the lookup and the logging; its centred anchor is then
    // overwritten here.
    auto sprite = frameSprite(frame);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    sprite->setScale(scale);
    return sprite;
}

std::shared_ptr<gx::Sprite> holderSprite(const std::string& emptyFrame) {
    auto sprite = frameSprite(emptyFrame);
    if (!sprite) sprite = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
    if (sprite) {
        sprite->setAnchorPoint(gx::Vec2(0, 0));
        sprite->setPosition(gx::Vec2(0, 0));
    }
    return sprite;
}

std::string frameName(const char* pattern, int number) {
    // The pattern must hold exactly one int conversion: "rock_%02d.png" with 7 gives
    // "rock_07.png". A result over 255 characters is cut to fit and still ends in a null.
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), pattern, number);
    return buffer;
}

void addTo(gx::Node* parent, const std::shared_ptr<gx::Node>& child, int z) {
    if (parent && child) parent->addChild(child.get(), z);
}

void drawOpaque(const std::shared_ptr<gx::Sprite>& sprite) {
    if (sprite) sprite->setBlendFunc(gx::BlendFunc::DISABLE);
}

float nearest(float v) {
    return std::round(v);
}

// With count 4 a draw of 0.3 gives ceil(1.2) = 2, and the draw is repeated if previous was 2. The
// loop is bounded, so after 1000 equal draws the last one is returned even though it matches.
int drawKindUnlike(int count, int previous) {
    int k = 0;
    // With one picture there is nothing else to draw.
    for (int tries = 0; tries < 1000; ++tries) {
        k = std::max(1, static_cast<int>(std::ceil(static_cast<float>(count) * randomUnit())));
        if (k != previous || count <= 1) break;
    }
    return k;
}

b2Fixture* addPointsShape(Level& level, const std::vector<gx::Vec2>& points, int material, const gx::Vec2& position,
                          const gx::Vec2& offset, bool mirrored, bool element, float angle) {
    b2Vec2 vertices[b2_maxPolygonVertices];
    const int count = static_cast<int>(points.size());
    // The vertex array has a fixed size, so this check must come before the copy, which would
    // otherwise write past its end.
    if (count > b2_maxPolygonVertices) {
        gx::logAt(gx::LogLevel::Warning, "level scenery: a polygon of %d points is refused", count);
        return nullptr;
    }
    for (int i = 0; i < count; ++i)
        vertices[i].Set(points[static_cast<size_t>(i)].x / kPointsPerMeter,
                        points[static_cast<size_t>(i)].y / kPointsPerMeter);
    // A nonzero angle decides first: element then has no effect, and it picks between the two
    // other calls only at angle 0.
    if (angle != 0) return level.addPolygonFixture(vertices, count, material, position, offset, mirrored, angle);
    return element ? level.addElementShape(vertices, count, material, position, offset, mirrored)
                   : level.addGroundShape(vertices, count, material, position, offset, mirrored);
}

b2Fixture* addPointsShape(Level& level, std::initializer_list<gx::Vec2> points, int material, const gx::Vec2& position,
                          const gx::Vec2& offset, bool mirrored, bool element, float angle) {
    return addPointsShape(level, std::vector<gx::Vec2>(points), material, position, offset, mirrored, element, angle);
}

// The corners run counterclockwise from the bottom right. For n = 5 over [0, 100] x [0, 40] they
// are (100, 0), (100, 30), (50, 40), (0, 30), (0, 0). An even n has no corner in the middle, so n
// = 4 gives a flat roof at 30.
std::vector<gx::Vec2> archOutline(int n, float left, float right, float bottom, float top) {
    std::vector<gx::Vec2> points;
    points.emplace_back(right, bottom);
    const int roof = n - 2;
    for (int i = 0; i < roof; ++i) {
        // A single roof corner (n = 3) goes in the middle, as the division would be 0 / 0.
        const float t = roof == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(roof - 1);
        const float lift = 1.0f - 0.25f * (2.0f * t - 1.0f) * (2.0f * t - 1.0f);
        points.emplace_back(right - (right - left) * t, bottom + (top - bottom) * lift);
    }
    points.emplace_back(left, bottom);
    return points;
}

std::shared_ptr<gx::Node> createSceneryItem(Level& level, const gx::Vec2& position, int type, bool mirrored,
                                            float distance) {
    // The item pins its bar to the level's ground body; it logs why when it is not made.
    return SceneryItem::createWithType(level.getWorld(), level._groundBody, position, type, mirrored, distance);
}

} // namespace theme
