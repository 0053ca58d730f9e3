/*
 * Turns layout tables, sheet frames and point lists into the ground, scenery and collision shapes
 * of a level. Most pictures start in frameSprite, which gives null for a missing frame, and addTo
 * accepts that null, so a lost picture leaves a gap rather than stopping the level. Pictures with
 * a solid middle are cut by opaqueCoreSprite into pieces under a holder that draws nothing itself,
 * and opaqueCoreRow then relies on the order of those pieces to draw the solid ones first. The
 * remaining helpers fill areas with texture, measure the ship's hull, give repeatable or random
 * variation and dig the burrows under spawn points.
 */
#include "game/level/themes/ThemeParts.h"

#include "game/level/themes/SceneryMeshes.h"

#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/level/play/CatchLevel.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/SceneryItem.h"
#include "game/world/objects/SpawnPoint.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace theme {

// Walks the table in order and turns each step into one call on the level. The field w changes
// meaning with the kind of step: a mirror flag for B, the spread for O, the width for the areas
// and half the length for the two line kinds.
void runLayoutSteps(CatchLevel& level, const std::vector<LayoutStep>& steps,
                    const std::function<bool(const LayoutStep&)>& own) {
    using V = gx::Vec2;
    // Fetched once for the whole table. When there is none, the line steps do nothing and the
    // other steps run as usual.
    const auto front = FrontGraphicsHolder::getInstance();
    for (const LayoutStep& step : steps) {
        // The caller's handler sees each step first and returns true to claim it. It can therefore
        // add kinds of its own and also replace one of those below. An empty handler is allowed.
        if (own && own(step)) continue;
        const V at(step.x, step.y);
        switch (step.op) {
        case 'B':
            // Any w other than 0 mirrors the block, so a slope with w 0 leads up and the same one
            // with w 1 leads down.
            level.addGroundBlockWithId(step.id, at, step.w != 0);
            break;
        case 'O':
            level.addObstacleWithSize(step.id, at, step.w);
            break;
        case 'D':
            level.addDecorationArea(at, step.w);
            break;
        case 'H':
            level.addHazardArea(at, step.w);
            break;
        case 'J':
            level.addJellyFishArea(at, step.w);
            break;
        case 'X':
            level.addSharkArea(at, step.w);
            break;
        case 'P':
            level.addBottomFishArea(at, step.w);
            break;
        case 'Y':
            level.addFlyHazardArea(at, step.w);
            break;
        case 'L':
            DebugVariables::getInstance()->perfectHuntEnabled = false;
            break;
        case '|':
            // With y 0 and w 1000 the line runs from -1000 to 1000, centred on the step's own
            // point.
            if (front) front->createLaserLine(V(step.x, step.y - step.w), V(step.x, step.y + step.w));
            break;
        case '-':
            if (front) front->createLaserLine(V(step.x - step.w, step.y), V(step.x + step.w, step.y));
            break;
        default:
            // A mistyped kind costs that one step: it is logged and the loop goes on with the
            // next.
            gx::logAt(gx::LogLevel::Warning, "level layout: a step of unknown kind '%c' is skipped", step.op);
            break;
        }
    }
}

// Looks the picture up in the frame cache, so its sheet has to be loaded before. The result is
// null when the frame is missing, and callers must test it or pass it to a helper that does.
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

// Builds on the version above and replaces its centred anchor with the given one. A null from
// there is passed on.
std::shared_ptr<gx::Sprite> frameSprite(const std::string& frame, const gx::Vec2& position, const gx::Vec2& anchor,
                                        float scale) {
    auto sprite = frameSprite(frame);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    sprite->setScale(scale);
    return sprite;
}

namespace {

// A layer's holder shows the theme's empty frame, whose texels are all
// clear: drawing it would change no pixel, yet its quad of one texel would
// still split the draw calls of the pictures it holds (a command of another
// state or sampling between two of one sheet). It draws nothing itself; its
// children draw as they would.
class HolderSprite : public gx::Sprite {
public:
    // Overriding one overload would hide the base class's others by name, which is why the using
    // line follows.
    void draw(gx::Renderer*, const gx::Mat4&, uint32_t) override {}
    using gx::Sprite::draw;
};

} // namespace

// Gives the layer root that the other helpers hang their pieces on. Its anchor and position are 0,
// so a child's coordinates count from the holder's own position. If the empty frame is missing or
// cannot be used, a plain sprite without a picture takes its place.
std::shared_ptr<gx::Sprite> holderSprite(const std::string& emptyFrame) {
    std::shared_ptr<gx::Sprite> sprite;
    if (gx::SpriteFrame* frame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(emptyFrame)) {
        auto* holder = new (std::nothrow) qm_node_allocator<HolderSprite>();
        // Creation goes in two steps. After a successful init the new reference is handed to the
        // autorelease pool and hold keeps the node; after a failed one the object is released here
        // and sprite stays null for the fallback below.
        if (holder && holder->initWithSpriteFrame(frame)) {
            holder->autorelease();
            sprite = qm_node_allocator<gx::Sprite>::hold(holder);
        } else if (holder) {
            holder->release();
        }
    } else {
        gx::logAt(gx::LogLevel::Warning, "level scenery: frame %s is missing, its picture is left out",
                  emptyFrame.c_str());
    }
    if (!sprite) sprite = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
    if (sprite) {
        sprite->setAnchorPoint(gx::Vec2(0, 0));
        sprite->setPosition(gx::Vec2(0, 0));
    }
    return sprite;
}

// The pattern must contain exactly one conversion for an int: "rock_%d.png" with 3 gives
// "rock_3.png". A result longer than 255 characters is cut to fit the buffer.
std::string frameName(const char* pattern, int number) {
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), pattern, number);
    return buffer;
}

// Null on either side is ignored, so the result of frameSprite can be passed in without a test.
void addTo(gx::Node* parent, const std::shared_ptr<gx::Node>& child, int z) {
    if (parent && child) parent->addChild(child.get(), z);
}

// Suits only pictures without clear or half-clear texels: with blending off, those would overwrite
// what lies behind instead of letting it show.
void drawOpaque(const std::shared_ptr<gx::Sprite>& sprite) {
    if (sprite) sprite->setBlendFunc(gx::BlendFunc::DISABLE);
}

// Cuts the picture into the strip below, the parts left, middle and right, and the strip above,
// and draws only the middle without blending. A picture of 100 by 80 with the opaque rectangle at
// (10, 20), 70 wide and 40 high, gives pieces of 100x20, 10x40, 70x40, 20x40 and 100x20, which
// together cover it once.
std::shared_ptr<gx::Sprite> opaqueCoreSprite(const std::string& frame, const std::string& emptyFrame,
                                             const gx::Vec2& position, const gx::Vec2& anchor, float scale,
                                             const gx::Rect& opaque) {
    gx::SpriteFrame* sheetFrame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    const gx::Rect rect = sheetFrame ? sheetFrame->getRect() : gx::Rect();
    // The cutting below counts texels directly in the sheet. That holds only for a frame stored
    // upright and untrimmed, where its rectangle is the entire picture.
    const bool whole = sheetFrame && sheetFrame->getTexture() && !sheetFrame->isRotated() &&
                       sheetFrame->getOffset().equals(gx::Vec2(0, 0)) &&
                       rect.size.equals(sheetFrame->getOriginalSize());
    const float w = rect.size.width;
    const float h = rect.size.height;
    const float left = opaque.getMinX(), right = opaque.getMaxX(), bottom = opaque.getMinY(), top = opaque.getMaxY();
    // Written as a negated test so that a rectangle with a NaN in it also fails. An empty
    // rectangle, or one reaching outside the picture, gives the ordinary blended sprite instead.
    if (!whole || !(left >= 0 && left < right && right <= w && bottom >= 0 && bottom < top && top <= h))
        return frameSprite(frame, position, anchor, scale);
    auto holder = holderSprite(emptyFrame);
    holder->setPosition(position);
    holder->setScale(scale);
    // Columns [x0, x1) and rows [y0, y1) of the picture, rows counted from
    // its bottom; the texture's rows run from the top.
    auto piece = [&](float x0, float x1, float y0, float y1, bool opaquePiece) {
        // Where the opaque part touches an edge, the piece beyond it is empty and is left out. The
        // holder then has fewer than five children, and opaqueCoreRow leaves such copies uncut.
        if (x1 <= x0 || y1 <= y0) return;
        const gx::Rect part(rect.origin.x + x0, rect.origin.y + (h - y1), x1 - x0, y1 - y0);
        auto sprite =
            qm_node_allocator<gx::Sprite>::hold(gx::Sprite::createWithTexture(sheetFrame->getTexture(), part));
        if (!sprite) return;
        sprite->setAnchorPoint(gx::Vec2(0, 0));
        // Shifts the pieces so that the picture's anchor falls on the holder's position. With a
        // width of 100 and an anchor of 0.5, the left piece starts at -50 and a middle that begins
        // at column 10 starts at -40.
        sprite->setPosition(gx::Vec2(x0 - anchor.x * w, y0 - anchor.y * h));
        if (opaquePiece) sprite->setBlendFunc(gx::BlendFunc::DISABLE);
        addTo(holder, sprite);
    };
    // The order of these five calls matters: opaqueCoreRow takes child 2 to be the unblended
    // middle.
    piece(0, w, 0, bottom, false);
    piece(0, left, bottom, top, false);
    piece(left, right, bottom, top, true);
    piece(right, w, bottom, top, false);
    piece(0, w, top, h, false);
    return holder;
}

// Places one copy per position and, where that cannot change the picture, gathers the solid
// middles in one holder drawn before the rims. The returned list matches positions one to one and
// may hold nulls if the frame is missing. After the gathering a returned copy holds only its four
// rim pieces, so moving or hiding it leaves its middle where it was.
std::vector<std::shared_ptr<gx::Sprite>> opaqueCoreRow(gx::Node* row, const std::string& frame,
                                                       const std::string& emptyFrame,
                                                       const std::vector<gx::Vec2>& positions, const gx::Vec2& anchor,
                                                       float scale, const gx::Rect& opaque) {
    std::vector<std::shared_ptr<gx::Sprite>> copies;
    if (!row) return copies;
    for (const gx::Vec2& at : positions)
        copies.push_back(opaqueCoreSprite(frame, emptyFrame, at, anchor, scale, opaque));
    // Each copy cut in five (the unblended part in the middle), and no
    // copy's part overlapping another copy's picture: only then may the
    // parts draw first (the rims keep their order among themselves, and a
    // part meets no other copy's rim).
    gx::SpriteFrame* sheetFrame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    bool split = sheetFrame && !copies.empty() && scale > 0;
    // The count is tested before child 2 is touched, since a copy that fell back to an ordinary
    // sprite has no children.
    for (const auto& copy : copies)
        split = split && copy && copy->getChildrenCount() == 5 &&
                static_cast<gx::Sprite*>(copy->getChildren().at(2))->getBlendFunc() == gx::BlendFunc::DISABLE;
    if (split) {
        const gx::Size size = sheetFrame->getOriginalSize();
        // Gives the place of a part of the picture in the row's coordinates, with the copy's
        // anchor and scale worked in. It relies on a positive scale, which split has already asked
        // for.
        const auto box = [&](const gx::Vec2& at, const gx::Rect& part) {
            return gx::Rect(at.x + scale * (part.origin.x - anchor.x * size.width),
                            at.y + scale * (part.origin.y - anchor.y * size.height), scale * part.size.width,
                            scale * part.size.height);
        };
        const gx::Rect whole(0, 0, size.width, size.height);
        // Lets neighbours that meet edge to edge pass despite float rounding.
        constexpr float kTouch = 0.01f;
        for (size_t i = 0; i < positions.size() && split; ++i)
            for (size_t j = 0; j < positions.size() && split; ++j) {
                if (i == j) continue;
                // Tests the middle of one copy against the full picture of another, in both
                // directions as i and j change places. With pictures 100 wide and middles from 10
                // to 80, a spacing of 90 passes, because the second middle starts at 100. A
                // spacing of 85 fails, because it starts at 95, under the first copy's rim.
                const gx::Rect a = box(positions[i], opaque), b = box(positions[j], whole);
                split = a.getMaxX() <= b.getMinX() + kTouch || b.getMaxX() <= a.getMinX() + kTouch ||
                        a.getMaxY() <= b.getMinY() + kTouch || b.getMaxY() <= a.getMinY() + kTouch;
            }
    }
    auto parts = split ? holderSprite(emptyFrame) : nullptr;
    if (!parts) {
        for (const auto& copy : copies) addTo(row, copy);
        return copies;
    }
    // Added before the copies, so that at equal z the middles are drawn first and the rims over
    // them.
    addTo(row, parts);
    for (const auto& copy : copies) {
        // (the part moved to the row's holder of parts at the same place)
        gx::Node* part = copy->getChildren().at(2);
        // Taking the piece out of its copy gives up the parent's reference, which could destroy
        // it. The extra one keeps it alive until the new holder has taken it.
        part->retain();
        copy->removeChild(part, false);
        // The new parent has neither the copy's place nor its scale, so both are worked in here. A
        // copy at (300, 0) with scale 2 and its middle at (-40, -20) puts the piece at (220, -40).
        part->setPosition(copy->getPosition() + part->getPosition() * scale);
        part->setScale(scale);
        parts->addChild(part);
        part->release();
    }
    for (const auto& copy : copies) addTo(row, copy);
    return copies;
}

// Covers the area with copies of the picture on a grid that starts at gridOrigin, not at the
// area's corner. Areas filled with the same origin therefore continue each other's pattern. Copies
// that cross the border are cut rather than clipped, and a rotated or trimmed frame or an empty
// area gives null.
std::shared_ptr<gx::Sprite> tiledFill(const std::string& frame, const std::string& emptyFrame, const gx::Rect& area,
                                      const gx::Vec2& gridOrigin, const gx::Color3B& colour, bool opaque) {
    gx::SpriteFrame* sheetFrame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    if (!sheetFrame) {
        gx::logAt(gx::LogLevel::Warning, "level scenery: frame %s is missing, its texture is left out", frame.c_str());
        return nullptr;
    }
    const gx::Rect rect = sheetFrame->getRect();
    const float w = rect.size.width, h = rect.size.height;
    const bool whole = sheetFrame->getTexture() && !sheetFrame->isRotated() &&
                       sheetFrame->getOffset().equals(gx::Vec2(0, 0)) &&
                       rect.size.equals(sheetFrame->getOriginalSize());
    if (!whole || !(w > 0 && h > 0) || !(area.size.width > 0 && area.size.height > 0)) return nullptr;
    auto holder = holderSprite(emptyFrame);
    const float x0 = area.getMinX(), x1 = area.getMaxX(), y0 = area.getMinY(), y1 = area.getMaxY();
    // Rounding down matters left of the origin. With x0 at -50 and a width of 100 it gives column
    // -1, which starts at -100 and covers the edge, while a bare cast would give 0 and leave the
    // stretch from -50 to 0 empty.
    const int firstColumn = static_cast<int>(std::floor((x0 - gridOrigin.x) / w));
    const int firstRow = static_cast<int>(std::floor((y0 - gridOrigin.y) / h));
    for (int column = firstColumn; gridOrigin.x + static_cast<float>(column) * w < x1; ++column) {
        const float left = gridOrigin.x + static_cast<float>(column) * w;
        // Cuts the copy to the area. In that example column -1 keeps only -50 to 0, so its part in
        // the sheet begins 50 texels into the picture.
        const float from = std::max(x0, left), to = std::min(x1, left + w);
        for (int row = firstRow; gridOrigin.y + static_cast<float>(row) * h < y1; ++row) {
            const float bottom = gridOrigin.y + static_cast<float>(row) * h;
            const float low = std::max(y0, bottom), high = std::min(y1, bottom + h);
            if (to <= from || high <= low) continue;
            // The copy's part in the sheet: its rows run from the top.
            const gx::Rect part(rect.origin.x + (from - left), rect.origin.y + (bottom + h - high), to - from,
                                high - low);
            auto sprite =
                qm_node_allocator<gx::Sprite>::hold(gx::Sprite::createWithTexture(sheetFrame->getTexture(), part));
            if (!sprite) continue;
            sprite->setAnchorPoint(gx::Vec2(0, 0));
            sprite->setPosition(gx::Vec2(from, low));
            sprite->setColor(colour);
            if (opaque) sprite->setBlendFunc(gx::BlendFunc::DISABLE);
            addTo(holder, sprite);
        }
    }
    return holder;
}

// Fills the ground between a line of surface points and a level bottom. The points must run from
// left to right, because the first and last are taken as its ends. For (0, 50), (100, 80), (200,
// 60) and bottom 0 it makes two quads, the first through (0, 50), (100, 80), (100, 0) and (0, 0).
gx::Node* textureUnderSurface(const std::string& frame, const std::vector<gx::Vec2>& surface, float bottom,
                              const std::string& name) {
    if (surface.size() < 2) return nullptr;
    // Starting from bottom means that a surface with no point above it leaves top equal to bottom,
    // and the test below then returns null.
    float top = bottom;
    for (const gx::Vec2& point : surface) top = std::max(top, point.y);
    const float left = surface.front().x, right = surface.back().x;
    if (!(right > left && top > bottom)) return nullptr;
    auto* pieces = TiledPieces::create(frame, gx::Vec2(0, 0), true);
    if (!pieces) return nullptr;
    // Convex pieces: one quad per segment.
    for (size_t i = 0; i + 1 < surface.size(); ++i) {
        const gx::Vec2& a = surface[i];
        const gx::Vec2& b = surface[i + 1];
        pieces->addConvex({a, b, gx::Vec2(b.x, bottom), gx::Vec2(a.x, bottom)});
    }
    pieces->setName(name);
    return pieces;
}

// Gives the hull's rectangle in the coordinates of space as it would be with the ship at its
// minimum height. The size is that of the present moment; only the place is lowered. Without a
// base sprite the rectangle is empty.
gx::Rect hullAtHover(const CageShip& ship, const gx::Node& space) {
    const gx::Sprite* base = ship._base.get();
    if (!base) return gx::Rect();
    const gx::Size size = base->getContentSize();
    const gx::Vec2 a = space.convertToNodeSpace(base->convertToWorldSpace(gx::Vec2(0, 0)));
    const gx::Vec2 b = space.convertToNodeSpace(base->convertToWorldSpace(gx::Vec2(size.width, size.height)));
    // The conversion may flip an axis, so the two corners are sorted rather than taken as lower
    // left and upper right.
    const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    float bottom = std::min(a.y, b.y);
    const float top = std::max(a.y, b.y);
    if (const gx::Node* shipLayer = base->getParent()) {
        // A ship at 700 with a minimum of 600 has 100 to sink. One already at or below its minimum
        // has 0, and the rectangle stays where it is.
        const float sink = std::max(0.0f, ship.getPositionY() - ship._minimumHeight);
        const gx::Vec2 from = space.convertToNodeSpace(shipLayer->convertToWorldSpace(base->getPosition()));
        // The same point is converted twice, once lowered by sink, because the ship's layer and
        // space may differ in scale. The difference gives the drop in the units of space.
        const gx::Vec2 to =
            space.convertToNodeSpace(shipLayer->convertToWorldSpace(base->getPosition() - gx::Vec2(0, sink)));
        const float drop = std::max(0.0f, from.y - to.y);
        return gx::Rect(left, bottom - drop, right - left, top - bottom);
    }
    return gx::Rect(left, bottom, right - left, top - bottom);
}

void nameLayer(const std::shared_ptr<gx::Node>& node, const std::string& name) {
    if (node) node->setName(name);
}

float nearest(float v) {
    return std::round(v);
}

// Gives a number from 0 up to but not including 1 that depends on the place and the salt alone.
// The same spot therefore looks the same every time, and the level's random draws are not
// disturbed. Places are rounded to whole points first, so 10.2 and 10.4 give the same number,
// while another salt gives an independent-looking series.
float scrambleAt(float place, uint32_t salt) {
    uint32_t h = static_cast<uint32_t>(static_cast<int32_t>(std::lround(place))) * 0x9E3779B1u;
    h ^= salt * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Keeps 24 bits, as many as a float holds exactly. The largest result is 16777215 / 16777216,
    // whereas dividing all 32 bits could round up to 1.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

// Draws a kind from 1 to count and draws again while it equals the previous one. How many random
// numbers it uses therefore varies. After 1000 repeats it gives up and returns the last draw.
int drawKindUnlike(int count, int previous) {
    int k = 0;
    // With one picture there is nothing else to draw.
    for (int tries = 0; tries < 1000; ++tries) {
        // With a count of 4, a draw of 0.3 gives 1.2 and so kind 2. A draw of exactly 0 would give
        // 0, which is raised to 1.
        k = std::max(1, static_cast<int>(std::ceil(static_cast<float>(count) * randomUnit())));
        if (k != previous || count <= 1) break;
    }
    return k;
}

// Turns points into Box2D's metres and adds them as one polygon, with a null result when there are
// too many of them. The points are scaled here, while position and offset are passed on as they
// came.
b2Fixture* addPointsShape(Level& level, const std::vector<gx::Vec2>& points, int material, const gx::Vec2& position,
                          const gx::Vec2& offset, bool mirrored, bool element, float angle) {
    b2Vec2 vertices[b2_maxPolygonVertices];
    const int count = static_cast<int>(points.size());
    // Has to come before the copying, because the array has room for b2_maxPolygonVertices points
    // and no more.
    if (count > b2_maxPolygonVertices) {
        gx::logAt(gx::LogLevel::Warning, "level scenery: a polygon of %d points is refused", count);
        return nullptr;
    }
    for (int i = 0; i < count; ++i)
        vertices[i].Set(points[static_cast<size_t>(i)].x / kPointsPerMeter,
                        points[static_cast<size_t>(i)].y / kPointsPerMeter);
    // Any angle other than 0 takes this way, and the element flag then has no effect.
    if (angle != 0) return level.addPolygonFixture(vertices, count, material, position, offset, mirrored, angle);
    return element ? level.addElementShape(vertices, count, material, position, offset, mirrored)
                   : level.addGroundShape(vertices, count, material, position, offset, mirrored);
}

b2Fixture* addPointsShape(Level& level, std::initializer_list<gx::Vec2> points, int material, const gx::Vec2& position,
                          const gx::Vec2& offset, bool mirrored, bool element, float angle) {
    return addPointsShape(level, std::vector<gx::Vec2>(points), material, position, offset, mirrored, element, angle);
}

std::shared_ptr<gx::Node> createSceneryItem(Level& level, const gx::Vec2& position, int type, bool mirrored,
                                            float distance) {
    // The item pins its bar to the level's ground body; it logs why when it is not made.
    return SceneryItem::createWithType(level.getWorld(), level._groundBody, position, type, mirrored, distance);
}

// The hollow's chamber middle stands 36 of its 92 points over its foot.
constexpr float kHollowHeadRise = 36.0f / 92.0f;
// The shaft's foot lies 44 points under its hole, 10 points into the
// chamber (whose top is 34 points under the hole); its top 4 points under
// the hole, as the hollow's burrow. Its picture repeats the hollow's top,
// middle over middle, so the two meet as one burrow.
constexpr float kShaftFootDepth = 44.0f;

// Works in two passes: the first hangs a hollow under each hole and stores it there, the second
// adds the shafts one z higher. Null holes are skipped, and a hole whose hollow picture is missing
// gets nothing in the first pass. Only the hollows are returned; the shafts are reached through
// their holes.
std::vector<std::shared_ptr<gx::Sprite>> addHidingHollows(gx::Node* layer,
                                                          const std::vector<std::shared_ptr<SpawnPoint>>& holes,
                                                          const std::string& frame, int z) {
    std::vector<std::shared_ptr<gx::Sprite>> hollows;
    if (!layer) return hollows;
    for (const auto& hole : holes) {
        if (!hole) continue;
        const gx::Vec2 head = hole->spawnPosition - gx::Vec2(0, SpawnPoint::kIconDepth);
        // The anchor puts the middle of the chamber, not of the picture, on the head's place below
        // the hole.
        auto hollow = frameSprite(frame, head, gx::Vec2(0.5f, kHollowHeadRise));
        if (!hollow) continue;
        // Every other den is dug the other way round, so the burrows side by
        // side under one pit are not one stamp repeated. (Taken from the
        // hole's place in the row rather than a random draw, which would
        // shift every draw the level makes after it.)
        hollow->setFlippedX(hollows.size() % 2 == 1);
        addTo(layer, hollow, z);
        hole->hollow = hollow;
        hollows.push_back(hollow);
    }
    // The shafts after the hollows (and after the pit's picture, which the
    // caller laid first), so each is drawn over the pit's floor.
    std::string shaftFrame = frame;
    // Only the last "hollow" in the name is replaced, so "swamp_hollow.png" becomes
    // "swamp_shaft.png". A name without that word stays as it is, and the test below then adds no
    // shaft.
    if (const size_t at = shaftFrame.rfind("hollow"); at != std::string::npos) shaftFrame.replace(at, 6, "shaft");
    for (const auto& hole : holes) {
        if (!hole || !hole->hollow) continue;
        const auto* den = dynamic_cast<const gx::Sprite*>(hole->hollow.get());
        // Read from the den itself rather than counted again, so that shaft and hollow always face
        // the same way even where holes were skipped.
        const bool mirrored = den && den->isFlippedX();
        if (shaftFrame != frame) {
            // For a hole at y 300 the foot lies at 256, and the anchor sets the bottom middle of
            // the shaft on it.
            const gx::Vec2 foot = hole->spawnPosition - gx::Vec2(0, kShaftFootDepth);
            if (auto shaft = frameSprite(shaftFrame, foot, gx::Vec2(0.5f, 0))) {
                shaft->setFlippedX(mirrored);
                addTo(layer, shaft, z + 1);
                hole->shaft = shaft;
            }
        }
        // Comes last, when both pictures have been stored on the hole, and also runs for a hole
        // that got no shaft.
        hole->showHollowWithIcon();
    }
    return hollows;
}

} // namespace theme
