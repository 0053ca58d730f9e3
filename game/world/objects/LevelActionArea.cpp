/*
 * Builds the level's area nodes: init gives them the neutral values, and the factories of the
 * derived areas then stamp their type.
 */
#include "game/world/objects/LevelActionArea.h"

bool LevelActionArea::init() {
    if (!Node::init()) return false;
    rect = gx::Rect(0, 0, 0, 0);
    once = false;
    forPlayer = true;
    forOthers = true;
    id = -1;
    type = kPlain;
    return true;
}

std::shared_ptr<LevelActionArea> LevelActionArea::create() {
    return qm_node_allocator<LevelActionArea>::create();
}

std::shared_ptr<ActionAreaBush> ActionAreaBush::create() {
    auto area = qm_node_allocator<ActionAreaBush>::create();
    // The type is written after creation because init resets it to kPlain; an area that could not
    // be made stays null and is passed on as such.
    if (area) area->type = kBush;
    return area;
}

std::shared_ptr<ActionAreaWallBush> ActionAreaWallBush::create() {
    auto area = qm_node_allocator<ActionAreaWallBush>::create();
    if (area) area->type = kEdgePush;
    return area;
}

std::shared_ptr<ActionAreaCliff> ActionAreaCliff::create() {
    auto area = qm_node_allocator<ActionAreaCliff>::create();
    if (area) area->type = kCliff;
    return area;
}

std::shared_ptr<ActionAreaRoofArea> ActionAreaRoofArea::create() {
    auto area = qm_node_allocator<ActionAreaRoofArea>::create();
    if (area) area->type = kRoof;
    return area;
}
