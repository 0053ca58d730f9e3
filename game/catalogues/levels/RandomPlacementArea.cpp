/*
 * Makes the record of a random area, writing the one given position both to its field and to the
 * node.
 */
#include "game/catalogues/levels/RandomPlacementArea.h"

std::shared_ptr<RandomAreaInfo> RandomAreaInfo::create(int kind, const gx::Vec2& position, float width) {
    auto area = qm_node_allocator<RandomAreaInfo>::create();
    if (!area) return nullptr;
    area->_position = position;
    area->setPosition(position);
    area->_kind = kind;
    area->_width = width;
    return area;
}
