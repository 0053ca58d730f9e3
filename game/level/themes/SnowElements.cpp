// The snow's game elements (fridge, stumps, rocks, frozen man, tables,
// machines, snow globe, ski lift, snow mobile, wagon, mammoth and four
// houses) with their static polygons, the houses' fronts in front of the
// actors and the lines the cage ship keeps clear of; and the obstacle size
// classes that become random elements.

#include "game/level/themes/Catch_snow.h"

#include "game/core/shell/GameUtils.h"
#include "game/level/themes/ThemeParts.h"

namespace {

// Houses stand 10/9 of their sheet size, behind the other elements, with
// fronts in front of the actors; the ship keeps clear of the lines from
// c - half to c + half at y + height (c the picture centre's x).
void makeHouse(theme::SlopeElement& house, std::vector<const char*> fronts,
               std::initializer_list<std::pair<float, float>> halvesAndHeights) {
    house.scale = 10.0f / 9.0f;
    house.z = -1;
    house.fronts = std::move(fronts);
    for (const auto& [half, height] : halvesAndHeights)
        house.shipLines.push_back({half - house.centre.x, house.centre.x + half, height});
}

} // namespace

const theme::ElementCatalogue& Catch_snow::elementCatalogue() const {
    static const theme::ElementCatalogue kElements = [] {
        using V = gx::Vec2;
        theme::ElementCatalogue e;
        // The fridge and the mammoth have drawn outlines.
        e[2] = theme::drawnElement(
            "snow_game_fridge.png", V(52, 48),
            {{1, theme::metres({V(1.90625f, -1.84375f), V(0.75f, 0), V(-0.34375f, 0), V(-2, -1.84375f)})},
             {4, theme::metres({V(1.09375f, -1.71875f), V(1.09375f, 1), V(0.65625f, 1.375f), V(-0.25f, 1.375f),
                                V(-0.75f, 1.21875f), V(-0.75f, -1.71875f)})}});
        e[3] = theme::slicedElement("snow_game_tree_stump_1.png", V(52, 45), {{6, 2}});
        e[4] = theme::slicedElement("snow_game_tree_stump_2.png", V(74, 42), {{6, 2}});
        e[5] = theme::slicedElement("snow_game_rock_1.png", V(61, 39), {{6, 3}});
        e[6] = theme::slicedElement("snow_frozen_man.png", V(57, 30), {{4, 1}, {6, 1}});
        e[9] = theme::slicedElement("snow_game_rock_2.png", V(100, 40), {{6, 3}});
        e[10] = theme::slicedElement("snow_table_1.png", V(78, 46), {{6, 2}});
        e[11] = theme::slicedElement("snow_table_2.png", V(76, 46), {{6, 2}});
        e[12] = theme::slicedElement("snow_snowingmachine.png", V(96, 66), {{4, 1}, {7, 4}});
        e[13] = theme::slicedElement("snow_frozen_fish.png", V(112, 49), {{4, 1}, {4, 1}});
        e[14] = theme::slicedElement("snow_snowglobe.png", V(100, 70), {{8, 4}, {4, 1}});
        e[15] = theme::slicedElement("snow_barrel.png", V(110, 80), {{8, 2}, {4, 1}});
        e[16] = theme::slicedElement("snow_skilift.png", V(110, 64), {{8, 4}, {4, 1}});
        e[17] = theme::slicedElement("snow_snow_mobile.png", V(88, 34), {{5, 1}, {5, 4}});
        e[20] = theme::slicedElement("snow_wagon.png", V(150, 75), {{5, 1}, {5, 2}, {3, 1}});
        e[21] = theme::drawnElement(
            "snow_game_mammoth.png", V(160, 90),
            {{1, theme::metres({V(2.96875f, -2.9375f), V(2.6875f, 1.75f), V(2.4375f, 2.03125f), V(-3.0625f, 1.875f),
                                V(-3.34375f, 1.53125f), V(-3.625f, -2.9375f)})},
             {1, theme::metres(
                     {V(4.09375f, -3.28125f), V(2.40625f, 1.03125f), V(-2.8125f, 1.40625f), V(-5, -3.28125f)})}});
        // The ship keeps clear of the mammoth's back without being blocked.
        e[21].shipLines = {{20, 340, 200}};
        e[21].firstLineBlocks = false;
        e[24] = theme::slicedElement("snow_game_house_1.png", V(75, 221), {{8, 2}});
        makeHouse(e[24], {"snow_game_house_1_front.png"}, {{180, 290}, {300, 300}});
        e[25] = theme::slicedElement("snow_game_house_2.png", V(0, 254), {{6, 1}, {7, 1}, {8, 1}});
        makeHouse(e[25], {"snow_game_house_2_front.png", "snow_game_house_2_front_2.png"}, {{300, 290}, {360, 300}});
        e[26] = theme::slicedElement("snow_game_house_3.png", V(25, 251), {{8, 2}});
        makeHouse(e[26], {"snow_game_house_3_front.png"}, {{270, 440}, {300, 450}});
        e[27] = theme::slicedElement("snow_game_house_4.png", V(0, 239), {{7, 2}, {7, 1}});
        makeHouse(e[27], {"snow_game_house_4_front.png"}, {{330, 290}, {380, 300}});
        return e;
    }();
    return kElements;
}

int Catch_snow::obstacleElement(int sizeClass, gx::Vec2& position) {
    switch (sizeClass) {
    case 2:
        return static_cast<int>(randomIntBetween(9, 17));
    case 3:
    case 4:
        return static_cast<int>(randomIntBetween(20, 21));
    case 5:
        position.x += 250;
        return static_cast<int>(randomIntBetween(24, 27));
    default:
        return static_cast<int>(randomIntBetween(2, 6));
    }
}
