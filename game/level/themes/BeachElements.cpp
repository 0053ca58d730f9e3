// The beach's game elements (props, rocks, statues, boats, beach houses, the
// ice-cream truck and the dock) with their static polygons, front pictures,
// breakable parts and the lines the cage ship keeps clear of; and the
// obstacle size classes that become random elements.

#include "game/level/themes/Catch_beach.h"

#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/level/themes/ThemeParts.h"

const theme::ElementCatalogue& Catch_beach::elementCatalogue() const {
    static const theme::ElementCatalogue kElements = [] {
        using V = gx::Vec2;
        theme::ElementCatalogue e;
        // The bottle and rock 4 have drawn outlines.
        e[2] = theme::drawnElement(
            "beach_game_bottle.png", V(30, 60),
            {{3, theme::metres({V(0.71875f, -2.84375f), V(0.90625f, 0.25f), V(0.6875f, 1.6875f), V(-0.375f, 1.71875f),
                                V(-0.78125f, 0.1875f), V(-0.875f, -2.84375f)})},
             {2, theme::metres(
                     {V(0.59375f, 1.5625f), V(0.59375f, 2.1875f), V(-0.28125f, 2.1875f), V(-0.28125f, 1.5625f)})}});
        e[3] = theme::slicedElement("beach_game_clamp.png", V(70, 60), {{4, 1}, {5, 3}});
        e[4] = theme::slicedElement("beach_game_tree_stump_2.png", V(46, 42), {{4, 2}});
        e[5] = theme::slicedElement("beach_game_tree_stump_3.png", V(46, 34), {{4, 2}});
        e[6] = theme::slicedElement("beach_game_tree_stump_4.png", V(46, 34), {{4, 2}});
        e[6].breakable = {9, V(58, 30), 34, 4};
        e[7] =
            theme::drawnElement("beach_game_rock_4.png", V(57, 34),
                                {{3, theme::metres({V(1.8125f, -2), V(1.65625f, -0.15625f), V(0.9375f, 1.3125f),
                                                    V(-0.6875f, 1.25f), V(-1.59375f, -0.09375f), V(-1.78125f, -2)})}});
        e[8] = theme::slicedElement("beach_game_rock_5.png", V(57, 34), {{6, 3}});
        e[9] = theme::slicedElement("beach_game_wilson.png", V(54, 40), {{4, 1}, {6, 2}});
        e[12] = theme::slicedElement("beach_game_duck.png", V(68, 38), {{6, 2}, {6, 2}, {4, 2}});
        e[13] = theme::slicedElement("beach_game_jet_engine.png", V(84, 32), {{7, 3}});
        e[14] = theme::slicedElement("beach_game_tortoise_shell.png", V(72, 40), {{8, 3}});
        e[15] = theme::slicedElement("beach_game_rock_7.png", V(68, 37), {{7, 3}});
        e[16] = theme::slicedElement("beach_game_rock_8.png", V(84, 47), {{8, 3}});
        e[17] = theme::slicedElement("beach_game_statue_1.png", V(74, 47), {{5, 3}, {4, 3}, {3, 1}});
        e[18] = theme::slicedElement("beach_game_statue_2.png", V(84, 47), {{4, 2}, {5, 1}});
        e[19] = theme::slicedElement("beach_game_anchor.png", V(70, 46), {{5, 1}, {7, 4}});
        e[22] = theme::slicedElement("beach_game_umbrella_1.png", V(74, 40), {{5, 2}, {4, 1}});
        e[23] = theme::slicedElement("beach_game_boat_1.png", V(150, 75), {{5, 4}, {4, 2}, {3, 2}, {4, 4}});
        e[24] = theme::slicedElement("beach_game_house_4.png", V(134, 188), {{4, 2}, {5, 1}, {4, 2}});
        e[24].fronts = {"beach_game_house_4_front.png"};
        e[24].shipLines = {{50, 330, 290}, {150, 380, 300}};
        e[25] = theme::slicedElement("beach_game_house_5.png", V(126, 117), {{7, 2}});
        e[25].fronts = {"beach_game_house_5_front.png"};
        e[25].shipLines = {{50, 330, 290}, {150, 380, 300}};
        e[26] = theme::slicedElement("beach_game_icecream_truck.png", V(150, 70), {{4, 3}, {4, 3}, {4, 1}});
        e[26].breakable = {7, V(207, 109), 93, 8};
        // The bow's deck, the cabin's sloping and flat roofs a storey above it,
        // the stern's deck: a convex polygon cannot step down from a roof to a
        // deck, nor dip into the gutter between the roofs.
        e[29] = theme::slicedElement("beach_game_boat_2.png", V(0, 96), {{6, 3}, {5, 3}, {4, 3}, {4, 3}});
        e[29].fronts = {"beach_game_boat_2_front_1.png", "beach_game_boat_2_front_2.png",
                        "beach_game_boat_2_front_3.png"};
        e[29].shipLines = {{210, 210, 190}, {300, 300, 200}};
        e[30] = theme::slicedElement("beach_game_house_1.png", V(0, 110), {{6, 1}});
        e[30].fronts = {"beach_game_house_1_front.png"};
        e[30].shipLines = {{230, 230, 290}, {330, 330, 300}};
        e[31] = theme::slicedElement("beach_game_house_2.png", V(0, 208), {{4, 2}, {8, 1}});
        e[31].fronts = {"beach_game_house_2_front.png"};
        e[31].shipLines = {{210, 210, 290}, {310, 310, 300}};
        e[32] = theme::slicedElement("beach_game_house_3.png", V(0, 152), {{4, 2}});
        e[32].fronts = {"beach_game_house_3_front.png"};
        e[32].shipLines = {{184, 184, 290}, {284, 284, 300}};
        e[34] = theme::slicedElement("beach_game_dock.png", V(150, 50), {{5, 2}});
        // the railing along the deck's near edge and the steps' handrail, in
        // front of whoever climbs them
        e[34].fronts = {"beach_game_dock_front.png"};
        return e;
    }();
    return kElements;
}

int Catch_beach::obstacleElement(int sizeClass, gx::Vec2& position) {
    const bool boss = GameState::getInstance()->bossRun;
    const std::vector<int>* pool = &_sizeOnePool;
    switch (sizeClass) {
    case 2:
        pool = &_sizeTwoPool;
        break;
    case 3:
        pool = boss ? &_sizeThreeBossPool : &_sizeThreePool;
        break;
    case 4:
        pool = boss ? &_sizeFourBossPool : &_sizeFourPool;
        position.x += 250;
        break;
    default:
        break;
    }
    if (pool->empty()) return -1;
    return (*pool)[static_cast<size_t>(randomIntBetween(0, static_cast<int>(pool->size()) - 1))];
}
