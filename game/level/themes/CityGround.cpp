// The city's ground: the surface kinds and buildings the layout registers,
// the queries that read them, the roof lines that answer the ground point
// and angle, and the three roof pieces (flat fills, roof edges with the
// building's side wall, ramps) with their sprites, facade fills, polygons
// and ship lines.

#include "game/level/themes/Catch_city.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/GameUtils.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/level/themes/ThemeParts.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// A ramp's width in 80-point units and its rise.
struct Ramp {
    int units;
    float rise;
    const char* size;
};

const Ramp* rampOf(int id) {
    static const Ramp kRamps[] = {{1, 80, "1x1"},  {2, 80, "2x1"}, {2, 160, "2x2"}, {3, 80, "3x1"},
                                  {3, 160, "3x2"}, {4, 80, "4x1"}, {5, 80, "5x1"}};
    return id >= 3 && id <= 9 ? &kRamps[id - 3] : nullptr;
}

const char* surfaceWord(int kind) {
    return kind == Catch_city::kMetal ? "metal" : kind == Catch_city::kGarden ? "garden" : "brick";
}

int roofMaterial(int kind) {
    return kind == Catch_city::kMetal ? 4 : kind == Catch_city::kGarden ? 1 : 3;
}

} // namespace

gx::Color3B Catch_city::randomBuildingColor() {
    static const gx::Color3B kColors[] = {{80, 40, 80}, {100, 40, 64}, {70, 54, 38}, {42, 48, 56}, {22, 58, 72},
                                          {48, 50, 80}, {50, 26, 68},  {78, 24, 68}, {84, 34, 34}};
    const int k = static_cast<int>(randomIntBetween(1, 9));
    return kColors[std::clamp(k, 1, 9) - 1];
}

void Catch_city::addGroundMaterial(int kind, float x, float width) {
    auto segment = BuildingInfo::create();
    segment->type = kind;
    segment->x = x;
    segment->width = width;
    if (kind == kMetalOrBrick) segment->type = randomUnit() < 0.3f ? kMetal : kBrick;
    _surfaceSegments.push_back(segment);
}

void Catch_city::addBuilding(float x, float width) {
    auto building = BuildingInfo::create();
    building->x = x;
    building->width = width;
    building->color = randomBuildingColor();
    const float r = randomUnit();
    building->windowType = r < 0.33f ? 0 : r < 0.66f ? 1 : 2;
    _buildings.push_back(building);
}

int Catch_city::getSurfaceKindAtX(float x) const {
    for (const auto& segment : _surfaceSegments)
        if (segment->x <= x && x < segment->x + segment->width) return segment->type;
    return kBrick;
}

gx::Color3B Catch_city::getBuildingColorAtX(float x) const {
    for (const auto& building : _buildings)
        if (building->x <= x && x < building->x + building->width) return building->color;
    return gx::Color3B(80, 40, 80);
}

bool Catch_city::isBuildingEdge(float x) const {
    for (const auto& building : _buildings)
        if (building->x == x || building->x + building->width == x) return true;
    return false;
}

gx::Vec2 Catch_city::groundPointAtX(const gx::Vec2& point) {
    for (const auto& segment : _groundSegments)
        if (segment->start.x <= point.x && point.x < segment->end.x) return segment->getPointAtX(point.x);
    return gx::Vec2(point.x, 0);
}

float Catch_city::groundKindAtX(const gx::Vec2& point) {
    for (const auto& segment : _groundSegments)
        if (segment->start.x <= point.x && point.x < segment->end.x) return segment->angle;
    return 0;
}

void Catch_city::addGroundFill(const gx::Vec2& position, float width) {
    const int kind = getSurfaceKindAtX(position.x + 20);
    const gx::Color3B colour = getBuildingColorAtX(position.x + 20);
    const float w = width;
    if (kind == kGarden || kind == kMetal) {
        theme::addPointsShape(*this, {gx::Vec2(0, 0), gx::Vec2(3, -100), gx::Vec2(w - 3, -100), gx::Vec2(w, 0)},
                              kind == kGarden ? 1 : 4, position, gx::Vec2(0, 0), false, false);
        theme::addPointsShape(*this, {gx::Vec2(0, -10), gx::Vec2(0, -800), gx::Vec2(w, -800), gx::Vec2(w, -10)}, 3,
                              position, gx::Vec2(0, 0), false, false);
    } else {
        theme::addPointsShape(*this, {gx::Vec2(0, 0), gx::Vec2(0, -800), gx::Vec2(w, -800), gx::Vec2(w, 0)}, 3,
                              position, gx::Vec2(0, 0), false, false);
    }
    if (w > 0) {
        float remaining = w;
        while (true) {
            // At least one tile: a stretch under 40 would round to none.
            const int n = std::max(1, static_cast<int>(theme::nearest(remaining / 80)));
            const int k = static_cast<int>(randomIntBetween(1, std::min(n, 4)));
            auto tile = theme::frameSprite(
                theme::frameName((std::string("city_ground_%dx0_") + surfaceWord(kind) + ".png").c_str(), k),
                gx::Vec2(position.x + w - remaining, position.y), gx::Vec2(0, 0.5f));
            theme::addTo(_groundNode, tile);
            remaining -= 80.0f * static_cast<float>(k);
            if (remaining < 80) break;
        }
        // The tiles stop up to 80 short of the end: a plain deck tile ends
        // there, under the last one, so no bare stretch of the facade's top
        // shows between the roof and the piece beside it. Its deck and rim
        // repeat every 20 points, so on a fill a whole number of 20 wide it
        // carries the last tile on without a seam.
        if (remaining > 0.5f && w >= 80) {
            auto end = theme::frameSprite(std::string("city_ground_1x0_") + surfaceWord(kind) + ".png",
                                          gx::Vec2(position.x + w - 80, position.y), gx::Vec2(0, 0.5f));
            theme::addTo(_groundNode, end, -1);
        }
    }
    const float depth = _levelInfo && _levelInfo->lowFloor ? 300.0f : 100.0f;
    auto fill = theme::frameSprite("city_ground_color.png", position, gx::Vec2(0, 1));
    if (fill) {
        fill->setScaleX(w / 80);
        fill->setScaleY((position.y + depth) / 80);
        fill->setColor(colour);
        theme::drawOpaque(fill);
    }
    theme::addTo(_backgroundNode, fill);
    addWallCourses(gx::Rect(position.x, -depth, w, position.y + depth), colour);
    if (position.y != 0) addAreaForShipToAvoid(position, gx::Vec2(position.x + w, position.y), false);
    _groundSegments.push_back(GroundInfo::create(position, gx::Vec2(position.x + w, position.y)));
}

void Catch_city::addWallCourses(const gx::Rect& area, const gx::Color3B& colour) {
    // Over the wall's fill of one colour, which stays where the frame is
    // missing. The rows start at the roof, as a side wall's do.
    auto courses = theme::tiledFill("city_building_wall_courses.png", "city_bg_empty.png", area,
                                    gx::Vec2(area.getMinX(), area.getMaxY()), colour, true);
    theme::nameLayer(courses, "wall courses");
    theme::addTo(_backgroundNode, courses);
}

void Catch_city::addGroundBlockWithId(int id, const gx::Vec2& position, bool mirrored) {
    CatchLevel::addGroundBlockWithId(id, position, mirrored);
    const float x = position.x;
    const float y = position.y;
    const bool edge = isBuildingEdge(x);
    if (id == 1 || id == 2) {
        const float sample = mirrored ? x - 20 : x + 20;
        const int kind = getSurfaceKindAtX(sample);
        const gx::Color3B colour = getBuildingColorAtX(sample);
        if (!edge) _roofSteps.push_back({position, mirrored, colour});
        if (edge) {
            for (int i = 0; i < 10; ++i) {
                auto wall = theme::frameSprite("city_building_wall_brick_white.png",
                                               gx::Vec2(x, y - 108.0f * static_cast<float>(i)), gx::Vec2(0.24f, 1));
                if (!wall) continue;
                wall->setColor(colour);
                if (mirrored) wall->setScaleX(-1);
                theme::drawOpaque(wall);
                theme::addTo(_backgroundNode, wall, 1);
            }
        }
        const int material = kind == kMetal ? 4 : kind == kGarden ? 2 : 3;
        if (id == 2) {
            const float inset = kind == kMetal ? -24.0f : -28.0f;
            const float lip = kind == kMetal ? -18.0f : -10.0f;
            theme::addPointsShape(*this, {gx::Vec2(0, 0), gx::Vec2(inset, lip), gx::Vec2(inset, -36), gx::Vec2(0, -50)},
                                  material, position, gx::Vec2(0, 0), mirrored, false);
        } else {
            theme::addPointsShape(*this, {gx::Vec2(0, 0), gx::Vec2(-2, 0), gx::Vec2(-2, -30), gx::Vec2(0, -50)},
                                  material, position, gx::Vec2(0, 0), mirrored, false);
        }
        const std::string frame =
            std::string("city_ground_edge_") + (id == 1 ? "narrow_" : "wide_") + surfaceWord(kind) + ".png";
        auto cap = theme::frameSprite(frame);
        if (cap) {
            const float height = cap->getContentSize().height;
            cap->setAnchorPoint(gx::Vec2(1, height > 0 ? 160 / height : 1));
            cap->setPosition(gx::Vec2(x, y + 80));
            if (mirrored) cap->setScaleX(-1);
            _roofCaps.push_back({position, mirrored, id == 2, kind, cap});
        }
        theme::addTo(_groundNode, cap, 1);
        return;
    }
    const Ramp* ramp = rampOf(id);
    if (!ramp) {
        gx::logAt(gx::LogLevel::Warning, "city: no ground block %d", id);
        return;
    }
    const float A = 80.0f * static_cast<float>(ramp->units);
    const float t = ramp->rise;
    const int kind = getSurfaceKindAtX(x + 20);
    const gx::Color3B colour = getBuildingColorAtX(x + 20);
    const gx::Vec2 at(mirrored ? x + A : x, y);
    const float bottom = -600 - y;
    if (kind == kMetal || kind == kGarden) {
        theme::addPointsShape(*this, {gx::Vec2(A, t), gx::Vec2(0, 0), gx::Vec2(3, -100), gx::Vec2(A - 3, t - 100)},
                              roofMaterial(kind), at, gx::Vec2(0, 0), mirrored, false);
        theme::addPointsShape(*this, {gx::Vec2(A, t - 10), gx::Vec2(0, -10), gx::Vec2(0, bottom), gx::Vec2(A, bottom)},
                              3, at, gx::Vec2(0, 0), mirrored, false);
    } else {
        theme::addPointsShape(*this, {gx::Vec2(A, t), gx::Vec2(0, 0), gx::Vec2(0, bottom), gx::Vec2(A, bottom)}, 3, at,
                              gx::Vec2(0, 0), mirrored, false);
    }
    auto fill = theme::frameSprite("city_ground_color.png", position, gx::Vec2(0, 1));
    if (fill) {
        fill->setScaleX(static_cast<float>(ramp->units));
        fill->setScaleY((y + 320) / 80);
        fill->setColor(colour);
        theme::drawOpaque(fill);
    }
    theme::addTo(_backgroundNode, fill);
    addWallCourses(gx::Rect(x, -320, 80.0f * static_cast<float>(ramp->units), y + 320), colour);
    auto placeRampSprite = [&](const std::string& frame, const std::shared_ptr<gx::Node>& parent, bool tint) {
        auto sprite = theme::frameSprite(frame);
        if (!sprite) return;
        const float height = sprite->getContentSize().height;
        sprite->setAnchorPoint(gx::Vec2(0, height > 0 ? 160 / height : 1));
        sprite->setPosition(gx::Vec2(at.x, y + 80));
        if (mirrored) sprite->setScaleX(-1);
        if (tint) sprite->setColor(colour);
        theme::addTo(parent, sprite);
    };
    placeRampSprite(std::string("city_ground_") + ramp->size + "_color.png", _backgroundNode, true);
    placeRampSprite(std::string("city_ground_") + ramp->size + (kind == kMetal ? "_metal.png" : "_brick.png"),
                    _groundNode, false);
    const gx::Vec2 start = mirrored ? gx::Vec2(x, y + t) : gx::Vec2(x, y);
    const gx::Vec2 end = mirrored ? gx::Vec2(x + A, y) : gx::Vec2(x + A, y + t);
    addAreaForShipToAvoid(start, end, false);
    _groundSegments.push_back(GroundInfo::create(start, end));
}

void Catch_city::addSideWall(float x, float top, float bottom, bool mirrored, const gx::Color3B& colour) {
    constexpr float kTile = 108.0f;
    const float drop = top - bottom;
    if (!(drop > 0.0f)) return;
    const int tiles = static_cast<int>(std::ceil(drop / kTile));
    const float height = drop / static_cast<float>(tiles);
    for (int i = 0; i < tiles; ++i) {
        auto wall = theme::frameSprite("city_building_wall_brick_white.png",
                                       gx::Vec2(x, top - height * static_cast<float>(i)), gx::Vec2(0.24f, 1));
        if (!wall) continue;
        wall->setColor(colour);
        wall->setScaleY(height / kTile);
        if (mirrored) wall->setScaleX(-1);
        theme::drawOpaque(wall);
        theme::addTo(_backgroundNode, wall, 1);
    }
}

void Catch_city::addRoofStepWalls() {
    // The cap's picture is the cornice alone; under every step the
    // building's corner (its side wall, as at a building's side) runs from
    // the roof down to the lower roof beside it, in whole rows of bricks
    // squeezed to fit, and no further.
    for (const auto& step : _roofSteps) {
        const float x = step.position.x, y = step.position.y;
        const float lower = groundPointAtX(gx::Vec2(step.mirrored ? x + 1 : x - 1, y)).y;
        addSideWall(x, y, lower, step.mirrored, step.colour);
    }
}

void Catch_city::matchRoofEdgesToRamps() {
    for (const auto& cap : _roofCaps) {
        if (cap.kind != kGarden || !cap.sprite) continue;
        // The roof the cap closes, just inside it, as the cap's kind is read.
        const gx::Vec2 beside(cap.position.x + (cap.mirrored ? -20.0f : 20.0f), cap.position.y);
        if (groundKindAtX(beside) == 0) continue;
        cap.sprite->setSpriteFrame(std::string("city_ground_edge_") + (cap.wide ? "wide" : "narrow") + "_brick.png");
    }
}

void Catch_city::finishRoofEnds() {
    // A building's end wall reaches this far under its roof (ten tiles).
    constexpr float kBuildingEndDepth = 1080;
    // A roof this little over the one beside it meets it as one roof.
    constexpr float kLeastDrop = 4;
    // The side wall's face stands this far past the roof's end, and a wide
    // cornice's rim this far.
    constexpr float kWallFace = 40 * 0.24f;
    constexpr float kWideRim = 26;
    // Under the rim's brick band the pier starts, hidden by the cornice.
    constexpr float kRimDepth = 20;
    auto groundAt = [this](float x) {
        return std::any_of(_groundSegments.begin(), _groundSegments.end(),
                           [x](const auto& s) { return s && s->start.x <= x && x < s->end.x; });
    };
    // Where the wall beside an end goes down to: the lower roof beside it,
    // or a building's depth over a gap.
    auto footBeside = [&](float x, float y, bool mirrored) {
        const float beside = mirrored ? x + 1 : x - 1;
        return groundAt(beside) ? groundPointAtX(gx::Vec2(beside, y)).y : y - kBuildingEndDepth;
    };
    // A narrow edge piece laid on a ramp's top over a lower roof has no deck
    // to cap: the taller building's end wall stands there instead, its
    // corner already run down to the lower roof under the step.
    for (auto& cap : _roofCaps) {
        if (cap.wide || !cap.sprite) continue;
        const float x = cap.position.x, y = cap.position.y;
        const gx::Vec2 inside(x + (cap.mirrored ? -20.0f : 20.0f), y);
        if (groundKindAtX(inside) == 0 || !(groundPointAtX(inside).y < y)) continue;
        const float foot = footBeside(x, y, cap.mirrored);
        if (foot > y - kLeastDrop || !groundAt(x + (cap.mirrored ? 1.0f : -1.0f))) continue;
        cap.sprite->removeFromParent();
        cap.sprite = nullptr;
        addEndWallOverLowerRoof(x, y, foot, cap.mirrored, getBuildingColorAtX(inside.x));
    }
    for (const auto& cap : _roofCaps) {
        if (!cap.wide) continue;
        const float x = cap.position.x, y = cap.position.y;
        const float out = cap.mirrored ? 1.0f : -1.0f;
        const float foot = footBeside(x, y, cap.mirrored);
        if (foot > y - kLeastDrop) continue;
        addSideWall(x + out * (kWideRim - kWallFace), y - kRimDepth, foot, cap.mirrored,
                    getBuildingColorAtX(x - out * 20));
    }
    struct End {
        float x, y;
        bool mirrored;
    };
    std::vector<End> finished;
    for (const auto& segment : _groundSegments) {
        if (!segment) continue;
        const float slope = std::fabs(std::tan(segment->angle / 57.29578f));
        for (const End end :
             {End{segment->start.x, segment->start.y, false}, End{segment->end.x, segment->end.y, true}}) {
            // The ramp falls from this end into its roof.
            const bool top = end.y > std::min(segment->start.y, segment->end.y);
            float foot = footBeside(end.x, end.y, end.mirrored);
            // A flat roof whose end meets a slope's top at its own height is
            // the taller part of the building: its corner rises over the
            // slope, whose tiles run up against the corner's side face.
            const float besideAngle = groundKindAtX(gx::Vec2(end.x + (end.mirrored ? 1.0f : -1.0f), end.y));
            const bool againstSlope = slope == 0 && besideAngle != 0 && foot <= end.y && foot > end.y - kLeastDrop;
            // A flat roof whose end meets a slope's foot at its own height
            // is the lower roof: the sloped building's side wall rises from
            // it, and the roof's deck and rim end against that wall (they
            // stopped in a bare cut with the sky over the eaves).
            const bool atSlopesFoot = slope == 0 && besideAngle != 0 && foot > end.y && foot < end.y + kLeastDrop;
            if (!againstSlope && !atSlopesFoot && foot > end.y - kLeastDrop) continue;
            auto same = [&end](const gx::Vec2& at, bool mirrored) {
                return mirrored == end.mirrored && std::fabs(at.x - end.x) < 0.5f && std::fabs(at.y - end.y) < 0.5f;
            };
            if (std::any_of(_roofCaps.begin(), _roofCaps.end(),
                            [&same](const RoofCap& cap) { return same(cap.position, cap.mirrored); }) ||
                std::any_of(finished.begin(), finished.end(),
                            [&same](const End& e) { return same(gx::Vec2(e.x, e.y), e.mirrored); }))
                continue;
            finished.push_back(end);
            const float inside = end.x + (end.mirrored ? -20.0f : 20.0f);
            if (againstSlope) {
                addWallOverSlope(end.x, end.y, end.mirrored, besideAngle, false, getBuildingColorAtX(inside));
                continue;
            }
            if (atSlopesFoot) {
                const float outside = end.x + (end.mirrored ? 20.0f : -20.0f);
                addWallOverSlope(end.x, end.y, end.mirrored, besideAngle, true, getBuildingColorAtX(outside));
                continue;
            }
            // On a ramp's top the wall starts where the slope crosses its
            // inner side (within the rim's depth), so no brick stands over
            // the slope.
            const float wallTop = top ? end.y - std::min(kRimDepth, slope * (40 - kWallFace)) : end.y;
            if (top && slope > 0 && groundAt(end.x + (end.mirrored ? 1.0f : -1.0f))) {
                addSideWall(end.x, wallTop, foot, end.mirrored, getBuildingColorAtX(inside));
                addEndWallOverLowerRoof(end.x, end.y, foot, end.mirrored, getBuildingColorAtX(inside));
                continue;
            }
            int kind = getSurfaceKindAtX(inside);
            // A ramp is drawn in metal or brick, never planted.
            if (slope > 0 && kind != kMetal) kind = kBrick;
            auto cap = theme::frameSprite(std::string("city_ground_edge_narrow_") + surfaceWord(kind) + ".png");
            if (cap) {
                const float height = cap->getContentSize().height;
                cap->setAnchorPoint(gx::Vec2(1, height > 0 ? 160 / height : 1));
                cap->setPosition(gx::Vec2(end.x, end.y + 80));
                if (end.mirrored) cap->setScaleX(-1);
                theme::addTo(_groundNode, cap, 1);
            }
            addSideWall(end.x, wallTop, foot, end.mirrored, getBuildingColorAtX(inside));
        }
    }
}

void Catch_city::addEndWallOverLowerRoof(float x, float y, float foot, bool mirrored, const gx::Color3B& colour) {
    // A slope's top over a lower roof is the taller building's gable end:
    // the slope's tiles run out over its wall, which has no deck to cap, so
    // no cornice or coping stone is laid there (one sat on the slope's top
    // as a lone block). The end wall shows its side face in front, from the
    // slope's top down to the lower roof, which runs up against it.
    addWallFace(x, y, foot, y, mirrored, colour, "gable end over a lower roof");
}

void Catch_city::addWallFace(float x, float top, float bottom, float rowLine, bool mirrored, const gx::Color3B& colour,
                             const char* name) {
    // The face's picture holds four rows of its bricks, drawn in the sheet
    // at the size of the fronts' courses, whose rows start at the roof line:
    // the pictures lie unscaled on a grid from that line and the first and
    // last are cut to the face's top and foot, so each course runs on round
    // the corner at its own height (pictures squeezed to fit the drop drew
    // rows that slid away from the front's, a seam down the corner).
    if (!(top - bottom > 0.0f)) return;
    auto place = [&](const std::shared_ptr<gx::Sprite>& face, float at) {
        if (!face) return;
        face->setAnchorPoint(gx::Vec2(0.96f, 1));
        face->setPosition(gx::Vec2(x, at));
        if (mirrored) face->setScaleX(-1);
        face->setColor(colour);
        theme::drawOpaque(face);
        theme::nameLayer(face, name);
        theme::addTo(_groundNode, face);
    };
    gx::SpriteFrame* frame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName("city_building_wall_face.png");
    const bool whole = frame && frame->getTexture() && !frame->isRotated() &&
                       frame->getOffset().equals(gx::Vec2(0, 0)) &&
                       frame->getRect().size.equals(frame->getOriginalSize()) && frame->getRect().size.height > 0;
    if (!whole) {
        // A picture that cannot be cut is stretched over the face.
        auto face = theme::frameSprite("city_building_wall_face.png");
        if (!face) return;
        const float frameHeight = face->getContentSize().height;
        face->setScaleY(frameHeight > 0 ? (top - bottom) / frameHeight : 1);
        place(face, top);
        return;
    }
    const gx::Rect rect = frame->getRect();
    const float cellHeight = rect.size.height;
    const int firstCell = static_cast<int>(std::floor((rowLine - top) / cellHeight));
    for (int cell = firstCell; rowLine - cellHeight * static_cast<float>(cell) > bottom; ++cell) {
        const float cellTop = rowLine - cellHeight * static_cast<float>(cell);
        const float high = std::min(top, cellTop), low = std::max(bottom, cellTop - cellHeight);
        if (high - low < 0.01f) continue;
        // The picture's rows run from its top.
        const gx::Rect part(rect.origin.x, rect.origin.y + (cellTop - high), rect.size.width, high - low);
        place(qm_node_allocator<gx::Sprite>::hold(gx::Sprite::createWithTexture(frame->getTexture(), part)), high);
    }
}

void Catch_city::addFaceDownTheFronts(float x, float top, float y, bool mirrored, const gx::Color3B& colour,
                                      const char* name) {
    // A building's end wall reaches this far under its roof (ten tiles).
    constexpr float kFrontDepth = 1080;
    constexpr float kFace = 40 * 0.24f;
    const float out = mirrored ? 1.0f : -1.0f;
    // A pit's lit window, made with the pit, is the hiding zombie's room and
    // stays in view: the wall stops over it and goes on under it.
    const float from = std::min(x, x + out * kFace), to = std::max(x, x + out * kFace);
    float runTop = top;
    std::vector<std::pair<float, float>> skips;
    for (const auto& window : _hidingWindows) {
        if (!window.node) continue;
        const gx::Rect box = window.node->getBoundingBox();
        if (box.getMaxX() > from && box.getMinX() < to) skips.emplace_back(box.getMaxY() + 2, box.getMinY() - 2);
    }
    std::sort(skips.begin(), skips.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [over, under] : skips) {
        if (over < runTop && over > y - kFrontDepth) {
            addWallFace(x, runTop, std::max(over, y - kFrontDepth), y, mirrored, colour, name);
            _slopeFootWalls.push_back(gx::Rect(from, over, to - from, runTop - over));
        }
        runTop = std::min(runTop, under);
    }
    if (runTop > y - kFrontDepth) {
        addWallFace(x, runTop, y - kFrontDepth, y, mirrored, colour, name);
        _slopeFootWalls.push_back(gx::Rect(from, y - kFrontDepth, to - from, runTop - (y - kFrontDepth)));
    }
}

void Catch_city::addWallOverSlope(float x, float y, bool mirrored, float angle, bool risesAway,
                                  const gx::Color3B& colour) {
    // The face stands in front of the slope's tiles (the side wall behind
    // them would hide under the tiles) from over the roof's deck, where the
    // wall's coping caps it, down to where the slope meets the face's outer
    // side; the flashing lies on the top course there, its end turned up
    // against the face. At a slope's foot the face goes on down past the
    // flat roof's rim and down the fronts, as deep as a building's end
    // wall: the rim and the eaves' first course end against brick and not
    // in a cut, and the sloped building's front (the wall under its slope)
    // is its own, not the lower building's front running on under tiles.
    // There its top, and the coping on it, lie where the slope crosses the
    // face's outer side, level with the eaves.
    // Over a slope's top the taller part's corner shows over the tiles and
    // again under them, down the fronts.
    constexpr float kFace = 40 * 0.24f;
    // The slope's tiles hang this deep under its line.
    constexpr float kTileBand = 20;
    const float out = mirrored ? 1.0f : -1.0f;
    const float rise = kFace * std::fabs(std::tan(angle / 57.29578f));
    const float foot = risesAway ? y + rise : y - rise;
    const float top =
        risesAway ? std::max(groundPointAtX(gx::Vec2(x + out * kFace, y)).y, y + kFootWallLeast) : y + kWallOverRoof;
    if (risesAway) {
        addFaceDownTheFronts(x, top, y, mirrored, colour, "wall at a slope's foot");
    } else {
        addWallFace(x, top, foot - 2, y, mirrored, colour, "wall over a slope");
        // Under the slope's tiles the taller part's corner goes on down the
        // fronts, so the slope's gable wall stands against the end of the
        // taller building and the roof does not hang off its parapet.
        addFaceDownTheFronts(x, foot - kTileBand - 1, y, mirrored, colour, "corner under a slope's top");
    }
    auto flashing = theme::frameSprite("city_ground_flashing.png", gx::Vec2(x + out * kFace, foot), gx::Vec2(1, 0.5f));
    if (flashing) {
        if (mirrored) flashing->setScaleX(-1);
        flashing->setRotation(angle);
    }
    theme::addTo(_groundNode, flashing);
    auto coping = theme::frameSprite("city_ground_wall_coping.png", gx::Vec2(x, top), gx::Vec2(1, 0.5f));
    if (coping && mirrored) coping->setScaleX(-1);
    theme::addTo(_groundNode, coping, 1);
}

void Catch_city::addRidgesAndGutters() {
    // A roof this little over or under the one beside it meets it as one roof.
    constexpr float kLeastDrop = 4;
    auto groundAt = [this](float x) {
        return std::any_of(_groundSegments.begin(), _groundSegments.end(),
                           [x](const auto& s) { return s && s->start.x <= x && x < s->end.x; });
    };
    auto place = [this](const std::string& frame, const gx::Vec2& at, const gx::Vec2& anchor, bool mirrored) {
        auto sprite = theme::frameSprite(frame, at, anchor);
        if (sprite && mirrored) sprite->setScaleX(-1);
        theme::addTo(_groundNode, sprite);
    };
    for (const auto& segment : _groundSegments) {
        if (!segment || segment->start.y == segment->end.y) continue;
        const bool rising = segment->end.y > segment->start.y;
        const gx::Vec2 high = rising ? segment->end : segment->start, low = rising ? segment->start : segment->end;
        const float up = rising ? 1.0f : -1.0f;
        const float slope = std::fabs(segment->end.y - segment->start.y) / (segment->end.x - segment->start.x);
        const bool metal = getSurfaceKindAtX(segment->start.x + 20) == kMetal;
        // The ridge caps the slope's top (one on each side of a gable's
        // peak), unless the slope goes on rising past it (the next piece of
        // one slope) or a flat roof at its height goes on from it (which
        // stands over it as a wall, or runs on level).
        const float past = high.x + up;
        const float pastY = groundPointAtX(gx::Vec2(past, high.y)).y;
        const bool goesOn = groundAt(past) &&
                            (groundKindAtX(gx::Vec2(past, high.y)) == 0 ? pastY > high.y - kLeastDrop : pastY > high.y);
        if (!goesOn)
            place(metal ? "city_ground_ridge_metal.png" : "city_ground_ridge_brick.png",
                  gx::Vec2(high.x - up * 6, high.y - 6 * slope - 2), gx::Vec2(0.5f, 0.5f), !rising);
        // The gutter hangs under the eaves at the slope's foot, unless the
        // slope goes on falling past it or a roof at its height meets it
        // there (against the wall rising from it, or running on).
        const float under = low.x - up;
        const bool meets = groundAt(under) && groundPointAtX(gx::Vec2(under, low.y)).y > low.y - kLeastDrop - slope;
        if (!meets) place("city_ground_gutter.png", gx::Vec2(low.x, low.y - 17), gx::Vec2(0, 1), !rising);
    }
}
