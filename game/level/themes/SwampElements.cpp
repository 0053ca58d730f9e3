// The swamp's game elements (rocks, stumps, a log, a grill, pottery, hills
// and houses) with their static polygons, branches, front pictures and the
// ship's keep-clear lines; the obstacle size classes that turn into random
// elements; and the breakable branches of the breakable decoration areas.

#include "game/level/themes/Catch_swamp.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/GameUtils.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/level/themes/ThemeParts.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct SwampPolygon {
    int material;
    std::vector<gx::Vec2> points;
};

struct Front {
    const char* frame;
    gx::Vec2 offset;
};

// Where a branch stands (relative to the position, its x by the mirror sign)
// and whether it goes behind the element's picture.
struct Branch {
    int type = 0;
    float dx = 0;
    float side = 0;
    float dy = 0;
    float distance = 0;
    bool behind = false;
};

enum class ShipLines { None, Hill, Wide, HouseA, HouseB, HouseC, HouseD };

struct Element {
    int id;
    const char* frame;
    gx::Vec2 centre;
    std::vector<SwampPolygon> polygons;
    Branch branch;
    std::vector<Front> fronts;
    ShipLines lines = ShipLines::None;
    // Houses choose their own mirroring.
    bool randomMirror = false;
    // The front keeps its side whatever the element does.
    bool frontNeverMirrored = false;
};

// The element's roof over its whole width: highest in the middle, the ends
// a quarter lower.
float roofHeight(float x, float left, float right, float bottom, float top) {
    const float t = (x - left) / (right - left);
    return bottom + (top - bottom) * (1.0f - 0.25f * (2.0f * t - 1.0f) * (2.0f * t - 1.0f));
}

// A convex outline of n points (4 to 8) over [left, right]: the two bottom
// corners, then a roof of n - 2 points on the element's roof. Three points
// make a ramp from the roof down to the ground on the `rampDown` side.
std::vector<gx::Vec2> outline(int n, float left, float right, float bottom, const gx::Vec2& roofSpan, float top,
                              int rampDown) {
    auto roofAt = [&](float x) { return gx::Vec2(x, roofHeight(x, roofSpan.x, roofSpan.y, bottom, top)); };
    if (n == 3) {
        if (rampDown < 0) return {gx::Vec2(right, bottom), roofAt(right), gx::Vec2(left, bottom)};
        return {gx::Vec2(right, bottom), roofAt(left), gx::Vec2(left, bottom)};
    }
    std::vector<gx::Vec2> points;
    points.emplace_back(right, bottom);
    const int roof = n - 2;
    for (int i = 0; i < roof; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(roof - 1);
        points.push_back(roofAt(right - (right - left) * t));
    }
    points.emplace_back(left, bottom);
    return points;
}

// Side-by-side outlines across the element's half size; each polygon takes
// its share of the width and reaches 30 points below the ground. Their roofs
// are pieces of one roof over the whole element, so neighbours meet at the
// same height: an arch of its own for each would leave a notch between them
// deep enough to hold a zombie. Three-point polygons are ramps at the ends
// (the first one at the left end when there are two), the others lie in
// between in catalogue order; the list keeps the catalogue order.
std::vector<SwampPolygon> slices(const gx::Vec2& half, std::initializer_list<std::pair<int, int>> countsAndMaterials) {
    const std::vector<std::pair<int, int>> polygons(countsAndMaterials);
    const size_t n = polygons.size();
    int ramps = 0;
    for (const auto& polygon : polygons) ramps += polygon.first == 3 ? 1 : 0;
    // The slot (left to right) of each polygon.
    std::vector<size_t> slot(n);
    size_t next = ramps >= 2 ? 1 : 0;
    bool leftRampTaken = ramps < 2;
    for (size_t i = 0; i < n; ++i) {
        if (ramps > 2) {
            slot[i] = i;
        } else if (polygons[i].first == 3 && !leftRampTaken) {
            slot[i] = 0;
            leftRampTaken = true;
        } else if (polygons[i].first == 3) {
            slot[i] = n - 1;
        } else {
            slot[i] = next++;
        }
    }
    const float width = 2 * half.x * 0.92f;
    const float left0 = -half.x * 0.92f;
    const gx::Vec2 span(left0, left0 + width);
    std::vector<SwampPolygon> result;
    for (size_t i = 0; i < n; ++i) {
        const float left = left0 + width * static_cast<float>(slot[i]) / static_cast<float>(n);
        const float right = left0 + width * static_cast<float>(slot[i] + 1) / static_cast<float>(n);
        const int rampDown = slot[i] == 0 ? -1 : 1;
        result.push_back({polygons[i].second,
                          outline(polygons[i].first, left, right, -half.y - 30, span, half.y * 0.85f, rampDown)});
    }
    return result;
}

// The mounds' outline, as their pictures draw it: one dome from foot to
// foot, its height over the foot at `d` (-1 at the left end, 1 at the right)
// falling from 0.92 of the picture's height in the middle as |d| to a power
// (2 to 3) that lets the flanks meet the ground at the ends at a slope of
// one or less. The art's generator draws the same dome.
float moundHeight(float d, const gx::Vec2& half) {
    const float peak = 0.92f * 2 * half.y;
    const float power = std::clamp(half.x / peak, 2.0f, 3.0f);
    return peak * (1 - std::pow(std::clamp(std::fabs(d), 0.0f, 1.0f), power));
}

// A mound's polygons side by side under its dome, reaching 30 points under
// the ground: each polygon's roof points lie on the dome at evenly spread
// places of its own stretch (so the roofs stay convex and neighbours meet at
// the same height); a three-cornered one is a ramp down the dome to the
// mound's foot. The stretches, left to right, are each `share` of the width.
std::vector<SwampPolygon> moundSlices(const gx::Vec2& half,
                                      std::initializer_list<std::pair<std::pair<int, int>, float>> polygons) {
    std::vector<SwampPolygon> result;
    const float bottom = -half.y - 30;
    float from = -1;
    for (const auto& [countAndMaterial, share] : polygons) {
        const float to = std::min(1.0f, from + 2 * share);
        const auto onDome = [&half](float d) { return gx::Vec2(d * half.x, -half.y + moundHeight(d, half)); };
        std::vector<gx::Vec2> points;
        if (countAndMaterial.first == 3) {
            // a ramp: down the dome from its stretch's start to the foot
            points = {onDome(to), onDome(from), gx::Vec2(from * half.x, bottom)};
        } else {
            const int roof = countAndMaterial.first - 2;
            points.emplace_back(to * half.x, bottom);
            for (int i = 0; i < roof; ++i)
                points.push_back(onDome(to - (to - from) * static_cast<float>(i) / static_cast<float>(roof - 1)));
            points.emplace_back(from * half.x, bottom);
        }
        result.push_back({countAndMaterial.second, points});
        from = to;
    }
    return result;
}

const std::vector<Element>& catalogue() {
    static const std::vector<Element> kElements = [] {
        std::vector<Element> e;
        auto add = [&e](int id, const char* frame, gx::Vec2 centre,
                        std::initializer_list<std::pair<int, int>> polygons) -> Element& {
            e.push_back({id, frame, centre, slices(centre, polygons), {}, {}});
            return e.back();
        };
        // Rock 4's outline is drawn by hand.
        e.push_back({2,
                     "swamp_game_rock_4.png",
                     gx::Vec2(57, 34),
                     {{3,
                       {gx::Vec2(58, -64), gx::Vec2(53, -5), gx::Vec2(30, 42), gx::Vec2(-22, 40), gx::Vec2(-51, -3),
                        gx::Vec2(-57, -64)}}},
                     {},
                     {}});
        add(3, "swamp_game_rock_5.png", gx::Vec2(57, 34), {{6, 3}});
        add(4, "swamp_game_rock_6.png", gx::Vec2(50, 35), {{7, 3}});
        add(5, "swamp_game_tree_stump_2.png", gx::Vec2(46, 42), {{4, 2}});
        add(6, "swamp_game_tree_stump_3.png", gx::Vec2(46, 34), {{4, 2}});
        add(7, "swamp_game_tree_stump_4.png", gx::Vec2(46, 34), {{4, 2}}).branch = {8, 46, 12, 30, 4, false};
        add(8, "swamp_game_tree_stump_5.png", gx::Vec2(54, 35), {{4, 2}});
        add(11, "swamp_game_shroom_1.png", gx::Vec2(77, 52), {{6, 1}});
        add(12, "swamp_game_rock_7.png", gx::Vec2(68, 37), {{7, 3}});
        add(13, "swamp_game_rock_8.png", gx::Vec2(84, 47), {{8, 3}});
        add(14, "swamp_game_rock_9.png", gx::Vec2(78, 30), {{4, 3}});
        add(15, "swamp_game_tree_stump_6.png", gx::Vec2(62, 40), {{4, 2}});
        add(16, "swamp_game_pottery_pile_1.png", gx::Vec2(76, 46), {{4, 3}, {5, 3}});
        add(17, "swamp_game_grill.png", gx::Vec2(84, 52), {{4, 3}, {4, 4}, {5, 4}});
        // The log's two outlines are drawn by hand.
        e.push_back({20,
                     "swamp_game_log_1.png",
                     gx::Vec2(146, 56),
                     {{2,
                       {gx::Vec2(134, -82), gx::Vec2(137, 7), gx::Vec2(132, 25), gx::Vec2(88, 30), gx::Vec2(70, 20),
                        gx::Vec2(70, -82)}},
                      {2,
                       {gx::Vec2(85, 22), gx::Vec2(8, 30), gx::Vec2(-133, 25), gx::Vec2(-143, -9), gx::Vec2(-143, -82),
                        gx::Vec2(85, -82)}}},
                     {},
                     {}});
        add(21, "swamp_game_rock_3.png", gx::Vec2(163, 59), {{6, 3}, {6, 3}, {3, 3}});
        add(22, "swamp_game_tree_stump_huge_1.png", gx::Vec2(142, 73), {{4, 2}});
        add(23, "swamp_game_trunk_and_rocks.png", gx::Vec2(130, 48), {{6, 3}, {6, 2}}).branch = {5,  130, 11,
                                                                                                 60, 11,  true};
        // The mounds follow their dome: the second's ramp is its short right
        // end, where three corners follow the dome closely.
        e.push_back(
            {26, "swamp_game_hill_1.png", gx::Vec2(240, 26), moundSlices(gx::Vec2(240, 26), {{{8, 1}, 1.0f}}), {}, {}});
        e.back().lines = ShipLines::Hill;
        {
            e.push_back({27,
                         "swamp_game_hill_2.png",
                         gx::Vec2(230, 52),
                         moundSlices(gx::Vec2(230, 52), {{{7, 1}, 0.85f}, {{3, 1}, 0.15f}}),
                         {},
                         {}});
            Element& hill = e.back();
            hill.branch = {6, 230, 46, 106, 0, false};
            hill.lines = ShipLines::Hill;
        }
        add(29, "swamp_game_hill_house.png", gx::Vec2(230, 106), {{5, 1}, {3, 2}, {7, 1}, {3, 1}}).lines =
            ShipLines::Wide;
        {
            Element& trailer = add(30, "swamp_game_trailer_house.png", gx::Vec2(180, 96), {{4, 1}, {7, 4}});
            trailer.branch = {13, 180, 18, 160, 0, false};
            trailer.lines = ShipLines::Wide;
        }
        {
            Element& house = add(32, "swamp_game_house_1.png", gx::Vec2(120, 136), {{4, 2}});
            house.fronts = {{"swamp_game_house_1_front.png", gx::Vec2(120, 136)}};
            house.randomMirror = true;
            house.lines = ShipLines::HouseA;
        }
        {
            Element& house = add(33, "swamp_game_house.png", gx::Vec2(120, 170), {{4, 2}});
            house.fronts = {{"swamp_game_house_front.png", gx::Vec2(129, 29)}};
            house.frontNeverMirrored = true;
            house.lines = ShipLines::HouseB;
        }
        {
            Element& house = add(34, "swamp_game_house_2.png", gx::Vec2(198, 139), {{4, 3}, {4, 3}, {5, 3}});
            house.fronts = {{"swamp_game_house_2_front_1.png", gx::Vec2(198, 139)},
                            {"swamp_game_house_2_front_2.png", gx::Vec2(198, 139)}};
            house.randomMirror = true;
            house.lines = ShipLines::HouseC;
        }
        {
            Element& house =
                add(35, "swamp_game_house_3.png", gx::Vec2(190, 166), {{4, 2}, {4, 2}, {4, 2}, {6, 2}, {5, 2}, {4, 2}});
            house.fronts = {{"swamp_game_house_3_front.png", gx::Vec2(190, 166)}};
            house.randomMirror = true;
            house.lines = ShipLines::HouseD;
        }
        add(36, "swamp_game_pottery_1.png", gx::Vec2(32, 30), {{4, 3}, {4, 3}, {4, 3}}).fronts = {
            {"swamp_game_pottery_1_front.png", gx::Vec2(32, 30)}};
        return e;
    }();
    return kElements;
}

const Element* findElement(int id) {
    for (const auto& element : catalogue())
        if (element.id == id) return &element;
    return nullptr;
}

} // namespace

void Catch_swamp::addBranch(const gx::Vec2& position, int type, bool mirrored, float distance, bool) {
    theme::addTo(_levelObjectsNode, theme::createSceneryItem(*this, position, type, mirrored, distance));
}

void Catch_swamp::addGameElementWithId(int id, const gx::Vec2& position, bool mirrored) {
    const float x = position.x;
    const float y = position.y;
    if (id == 31) {
        const float u1 = randomUnit();
        const float u2 = randomUnit();
        if (u2 < 0.5f) {
            allowJumpsFromSpawnPointsNear(position);
            return;
        }
        id = u1 < 0.33f ? 32 : u1 < 0.66f ? 34 : 35;
    }
    const Element* element = findElement(id);
    if (!element) {
        gx::logAt(gx::LogLevel::Warning, "swamp: no game element %d", id);
        theme::addTo(_levelObjectsNode, theme::frameSprite("swamp_bg_empty.png", position, gx::Vec2(0.5f, 0.5f)));
        return;
    }
    if (element->randomMirror) mirrored = randomUnit() < 0.5f;
    const float s = mirrored ? -1.0f : 1.0f;

    auto holder = FrontGraphicsHolder::getInstance();
    for (const Front& front : element->fronts) {
        auto sprite =
            theme::frameSprite(front.frame, gx::Vec2(x + front.offset.x, y + front.offset.y), gx::Vec2(0.5f, 0.5f));
        if (!sprite) continue;
        if (mirrored && !element->frontNeverMirrored) sprite->setScaleX(-1);
        if (holder) holder->addLevelForegroundChild(sprite, 1);
    }

    const Branch& branch = element->branch;
    const gx::Vec2 branchAt(x + branch.dx + branch.side * s, y + branch.dy);
    if (branch.type != 0 && branch.behind) addBranch(branchAt, branch.type, mirrored, branch.distance);

    for (const SwampPolygon& polygon : element->polygons)
        theme::addPointsShape(*this, polygon.points, polygon.material, position, element->centre, mirrored, true);

    switch (element->lines) {
    case ShipLines::Hill:
        addAreaForShipToAvoid(gx::Vec2(x - 100, y), gx::Vec2(x + 225, y + 150), false);
        addAreaForShipToAvoid(gx::Vec2(x + 225, y + 150), gx::Vec2(x + 550, y), false);
        break;
    case ShipLines::Wide:
        addAreaForShipToAvoid(gx::Vec2(x - 50, y + 50), gx::Vec2(x + 250, y + 250), false);
        addAreaForShipToAvoid(gx::Vec2(x + 250, y + 250), gx::Vec2(x + 550, y + 50), false);
        break;
    case ShipLines::HouseA:
        addAreaForShipToAvoid(gx::Vec2(x - 60, y + 150), gx::Vec2(x + 140, y + 400), false);
        addAreaForShipToAvoid(gx::Vec2(x + 140, y + 400), gx::Vec2(x + 340, y + 150), false);
        addAreaForShipToAvoid(gx::Vec2(x - 60, y + 400), gx::Vec2(x + 320, y + 400), true);
        break;
    case ShipLines::HouseB:
        addAreaForShipToAvoid(gx::Vec2(x - 40, y + 150), gx::Vec2(x + 140, y + 400), false);
        addAreaForShipToAvoid(gx::Vec2(x + 140, y + 400), gx::Vec2(x + 320, y + 150), false);
        addAreaForShipToAvoid(gx::Vec2(x - 40, y + 400), gx::Vec2(x + 320, y + 400), true);
        break;
    case ShipLines::HouseC:
        addAreaForShipToAvoid(gx::Vec2(x - 80, y + 100), gx::Vec2(x + 195, y + 300), false);
        addAreaForShipToAvoid(gx::Vec2(x + 195, y + 300), gx::Vec2(x + 470, y + 100), false);
        addAreaForShipToAvoid(gx::Vec2(x - 60, y + 300), gx::Vec2(x + 540, y + 300), true);
        break;
    case ShipLines::HouseD:
        addAreaForShipToAvoid(gx::Vec2(x - 80, y + 200), gx::Vec2(x + 195, y + 300), false);
        addAreaForShipToAvoid(gx::Vec2(x + 195, y + 300), gx::Vec2(x + 470, y + 200), false);
        addAreaForShipToAvoid(gx::Vec2(x - 60, y + 300), gx::Vec2(x + 540, y + 300), true);
        break;
    case ShipLines::None:
        break;
    }

    auto sprite = theme::frameSprite(element->frame, gx::Vec2(x + element->centre.x, y + element->centre.y),
                                     gx::Vec2(0.5f, 0.5f));
    if (sprite && mirrored) sprite->setScaleX(-1);
    theme::addTo(_levelObjectsNode, sprite);
    if (branch.type != 0 && !branch.behind) addBranch(branchAt, branch.type, mirrored, branch.distance);
}

void Catch_swamp::addObstacleWithSize(int sizeClass, const gx::Vec2& position, float extraWidth) {
    CatchLevel::addObstacleWithSize(sizeClass, position, extraWidth);
    int id = 0;
    switch (sizeClass) {
    case 2:
        id = static_cast<int>(randomIntBetween(11, 17));
        break;
    case 3:
        id = static_cast<int>(randomIntBetween(20, 23));
        break;
    case 4:
        id = static_cast<int>(randomIntBetween(26, 27));
        if (randomUnit() < 0.3f) id = randomUnit() < 0.5f ? 29 : 30;
        break;
    default:
        id = static_cast<int>(randomIntBetween(2, 8));
        break;
    }
    const bool mirrored = randomUnit() < 0.5f;
    const float x = position.x + theme::nearest(randomUnit() * extraWidth);
    addGameElementWithId(id, gx::Vec2(x, position.y), mirrored);
}

void Catch_swamp::allowJumpsFromSpawnPointsNear(const gx::Vec2& position) {
    for (const auto& point : _spawnPoints) {
        if (!point) continue;
        const float p = point->getPositionX();
        if (position.x - 100 < p && p < position.x + 450) point->jumpAllowed = true;
    }
}

void Catch_swamp::addRandomGameElements() {
    CatchLevel::addRandomGameElements();
    // A sapling stands up to its height over the ground and leans: one drawn
    // by the hero's start stood in front of him when the level opened, a
    // stick poking out of him or across his spear. Within this many points
    // of the start a sapling moves out, to a place on its area to either
    // side drawn again from the level's generator, or is left out where the
    // area has no such place.
    constexpr float kClearOfStart = 160;
    const float startX = getPlayerStartPosition().x;
    for (const auto& area : _breakableDecorationAreas) {
        if (!area) continue;
        const int type = randomUnit() < 0.5f ? 2 : 3;
        const bool mirrored = randomUnit() < 0.5f;
        const float left = area->_position.x, right = left + area->_width;
        float x = left + randomUnit() * area->_width;
        if (std::fabs(x - startX) < kClearOfStart) {
            const float roomLeft = std::max(0.0f, startX - kClearOfStart - left);
            const float roomRight = std::max(0.0f, right - (startX + kClearOfStart));
            if (roomLeft + roomRight <= 0) continue;
            const float r = randomUnit() * (roomLeft + roomRight);
            x = r < roomLeft ? left + r : startX + kClearOfStart + (r - roomLeft);
        }
        addBranch(gx::Vec2(x, area->_position.y), type, mirrored, 0);
    }
}
