// The snow's game elements (fridge, stumps, rocks, frozen man, tables,
// machines, snow globe, ski lift, snow mobile, wagon, mammoth and four
// houses) with their static polygons, the houses' fronts in front of the
// actors and the lines the cage ship keeps clear of; and the obstacle size
// classes that become random elements.

#include "game/themes/Catch_snow.h"

#include "engine/scene/Sprite.h"
#include "game/app/GameUtils.h"
#include "game/hud/FrontGraphicsHolder.h"
#include "game/themes/BeachSnowGround.h"
#include "game/themes/ThemeParts.h"

#include <map>
#include <vector>

namespace {

using V = gx::Vec2;

// Points are relative to the picture's centre. Material comes first here, while the pairs given to
// slices() put it second.
struct Polygon {
    int material;
    std::vector<V> points;
};

// A ship line from c - half to c + half at y + height (c the centre's x).
struct ShipLine {
    float half;
    float height;
};

struct Element {
    const char* frame;
    V centre;
    std::vector<Polygon> polygons;
    std::vector<const char*> fronts;
    std::vector<ShipLine> shipLines;
};

// Houses stand 10/9 of their sheet size, behind the other elements.
constexpr float kHouseScale = 10.0f / 9.0f;

// Decides scale, depth and whether fronts are placed: a fronts list on an id outside this range is
// ignored, because only the house branch of addGameElementWithId reads it.
bool isHouse(int id) {
    return id >= 24 && id <= 27;
}

// Side by side convex outlines across the picture, from 10 below the
// ground to at most 150 above the picture's foot.
std::vector<Polygon> slices(const V& half, std::initializer_list<std::pair<int, int>> countsAndMaterials) {
    std::vector<Polygon> result;
    const float n = static_cast<float>(countsAndMaterials.size());
    // The frozen man's half size (57, 30) with two pairs gives slices from -51.3 to 0 and from 0
    // to 51.3, between y -40 and 21.
    const float left0 = -half.x * 0.9f;
    const float width = 2 * half.x * 0.9f;
    const float top = -half.y + std::min(1.7f * half.y, 150.0f);
    int i = 0;
    for (const auto& [count, material] : countsAndMaterials) {
        // Both edges come from the index, so a slice's right edge equals its neighbour's left edge
        // and no gap opens between them.
        const float left = left0 + width * static_cast<float>(i) / n;
        const float right = left0 + width * static_cast<float>(i + 1) / n;
        result.push_back({material, theme::archOutline(count, left, right, -half.y - 10, top)});
        ++i;
    }
    return result;
}

// Built on the first call and then shared read-only. Ids 7, 8, 18, 19, 22 and 23 have no entry and
// get the placeholder picture.
const std::map<int, Element>& catalogue() {
    static const std::map<int, Element> kElements = [] {
        std::map<int, Element> e;
        // Writes the whole entry, so a repeated id replaces the earlier one. The returned
        // reference stays valid as more ids are added, because std::map does not move its nodes.
        auto add = [&e](int id, const char* frame, V centre, std::initializer_list<std::pair<int, int>> polygons,
                        float halfWidth = 0) -> Element& {
            // Without a half width, centre.x serves as one. Houses must pass their own: 25 and 27
            // have centre.x 0 and would get outlines of no width.
            const V half(halfWidth > 0 ? halfWidth : centre.x, centre.y);
            e[id] = {frame, centre, slices(half, polygons), {}, {}};
            return e[id];
        };
        // The fridge and the mammoth have drawn outlines.
        e[2] = {"snow_game_fridge.png",
                V(52, 48),
                {{1, theme::metres({V(1.90625f, -1.84375f), V(0.75f, 0), V(-0.34375f, 0), V(-2, -1.84375f)})},
                 {4, theme::metres({V(1.09375f, -1.71875f), V(1.09375f, 1), V(0.65625f, 1.375f), V(-0.25f, 1.375f),
                                    V(-0.75f, 1.21875f), V(-0.75f, -1.71875f)})}},
                {},
                {}};
        add(3, "snow_game_tree_stump_1.png", V(52, 45), {{6, 2}});
        add(4, "snow_game_tree_stump_2.png", V(74, 42), {{6, 2}});
        add(5, "snow_game_rock_1.png", V(61, 39), {{6, 3}});
        add(6, "snow_frozen_man.png", V(57, 30), {{4, 1}, {6, 1}});
        add(9, "snow_game_rock_2.png", V(100, 40), {{6, 3}});
        add(10, "snow_table_1.png", V(78, 46), {{6, 2}});
        add(11, "snow_table_2.png", V(76, 46), {{6, 2}});
        add(12, "snow_snowingmachine.png", V(96, 66), {{4, 1}, {7, 4}});
        add(13, "snow_frozen_fish.png", V(112, 49), {{4, 1}, {4, 1}});
        add(14, "snow_snowglobe.png", V(100, 70), {{8, 4}, {4, 1}});
        add(15, "snow_barrel.png", V(110, 80), {{8, 2}, {4, 1}});
        add(16, "snow_skilift.png", V(110, 64), {{8, 4}, {4, 1}});
        add(17, "snow_snow_mobile.png", V(88, 34), {{5, 1}, {5, 4}});
        add(20, "snow_wagon.png", V(150, 75), {{5, 1}, {5, 2}, {3, 1}});
        e[21] = {"snow_game_mammoth.png",
                 V(160, 90),
                 {{1, theme::metres({V(2.96875f, -2.9375f), V(2.6875f, 1.75f), V(2.4375f, 2.03125f),
                                     V(-3.0625f, 1.875f), V(-3.34375f, 1.53125f), V(-3.625f, -2.9375f)})},
                  {1, theme::metres(
                          {V(4.09375f, -3.28125f), V(2.40625f, 1.03125f), V(-2.8125f, 1.40625f), V(-5, -3.28125f)})}},
                 {},
                 {}};
        {
            Element& house = add(24, "snow_game_house_1.png", V(75, 221), {{8, 2}}, 180);
            house.fronts = {"snow_game_house_1_front.png"};
            house.shipLines = {{180, 290}, {300, 300}};
        }
        {
            Element& house = add(25, "snow_game_house_2.png", V(0, 254), {{6, 1}, {7, 1}, {8, 1}}, 300);
            house.fronts = {"snow_game_house_2_front.png", "snow_game_house_2_front_2.png"};
            house.shipLines = {{300, 290}, {360, 300}};
        }
        {
            Element& house = add(26, "snow_game_house_3.png", V(25, 251), {{8, 2}}, 270);
            house.fronts = {"snow_game_house_3_front.png"};
            house.shipLines = {{270, 440}, {300, 450}};
        }
        {
            Element& house = add(27, "snow_game_house_4.png", V(0, 239), {{7, 2}, {7, 1}}, 330);
            house.fronts = {"snow_game_house_4_front.png"};
            house.shipLines = {{330, 290}, {380, 300}};
        }
        return e;
    }();
    return kElements;
}

} // namespace

// Mirroring flips the pictures about their centre and leaves the centre where it is, so the ship
// lines need no mirrored form.
void Catch_snow::addGameElementWithId(int id, const gx::Vec2& position, bool mirrored) {
    const float x = position.x;
    const float y = position.y;
    const auto found = catalogue().find(id);
    if (found == catalogue().end()) {
        theme::addTo(_levelObjectsNode, theme::frameSprite("snow_bg_empty.png", position, gx::Vec2(0.5f, 0.5f)));
        return;
    }
    const Element& element = found->second;
    const gx::Vec2 centre(x + element.centre.x, y + element.centre.y);
    const bool house = isHouse(id);

    if (house) {
        auto holder = FrontGraphicsHolder::getInstance();
        // Fronts share the centre and scale of the house picture added below, so the two line up.
        // Without a holder the fronts are left out and the rest of the house is still built.
        for (const char* frame : element.fronts) {
            auto front = theme::frameSprite(frame, centre, gx::Vec2(0.5f, 0.5f), kHouseScale);
            if (!front) continue;
            if (mirrored) front->setScaleX(-kHouseScale);
            if (holder) holder->addLevelForegroundChild(front, 1);
        }
    }
    for (const Polygon& polygon : element.polygons)
        theme::addPointsShape(*this, polygon.points, polygon.material, position, element.centre, mirrored, true);
    // Only the first line passes true. House 24 at x 0 has its centre at 75, so its first line
    // runs from -105 to 255 and its second from -225 to 375.
    bool kept = true;
    for (const ShipLine& line : element.shipLines) {
        addAreaForShipToAvoid(gx::Vec2(centre.x - line.half, y + line.height),
                              gx::Vec2(centre.x + line.half, y + line.height), kept);
        kept = false;
    }
    // The mammoth's single line passes false; listed in shipLines it would be the first line and
    // pass true.
    if (id == 21) addAreaForShipToAvoid(gx::Vec2(x - 20, y + 200), gx::Vec2(x + 340, y + 200), false);

    auto sprite = theme::frameSprite(element.frame, centre, gx::Vec2(0.5f, 0.5f), house ? kHouseScale : 1.0f);
    if (sprite && mirrored) sprite->setScaleX(-sprite->getScaleX());
    theme::addTo(_levelObjectsNode, sprite, house ? -1 : 0);
}

void Catch_snow::addObstacleWithSize(int sizeClass, const gx::Vec2& position, float spread) {
    gx::Vec2 moved = position;
    // The non-const variable selects the overload below. A const value or a temporary would select
    // this function again and recurse without end.
    addObstacleWithSize(sizeClass, moved, spread);
}

void Catch_snow::addObstacleWithSize(int sizeClass, gx::Vec2& position, float spread) {
    // The base gets a copy made before any shift, so it sees the requested position even for size
    // 5.
    CatchLevel::addObstacleWithSize(sizeClass, gx::Vec2(position), spread);
    int id = 0;
    switch (sizeClass) {
    case 2:
        id = static_cast<int>(randomIntBetween(9, 17));
        break;
    case 3:
    case 4:
        id = static_cast<int>(randomIntBetween(20, 21));
        break;
    case 5:
        // Houses reach left of their position. The outline of 27 starts 0.9 * 330 = 297 to the
        // left, so after the shift it begins 47 left of the requested x, before the random spread
        // is added.
        position.x += 250;
        id = static_cast<int>(randomIntBetween(24, 27));
        break;
    default:
        // Takes size 1 and any class without a case, such as the 7 in level 119's layout.
        id = static_cast<int>(randomIntBetween(2, 6));
        break;
    }
    const bool mirrored = randomUnit() < 0.5f;
    const float x = position.x + theme::nearest(randomUnit() * spread);
    addGameElementWithId(id, gx::Vec2(x, position.y), mirrored);
}
