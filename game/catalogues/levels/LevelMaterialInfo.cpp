/*
 * Wraps a rectangle in a node and tests points against it; containsPoint leaves the sideways check
 * to spansX, so both treat the edges alike.
 */
#include "game/catalogues/levels/LevelMaterialInfo.h"

std::shared_ptr<LevelMaterialInfo> LevelMaterialInfo::create(const gx::Rect& area) {
    auto info = qm_node_allocator<LevelMaterialInfo>::create();
    if (!info) return nullptr;
    info->_area = area;
    return info;
}

bool LevelMaterialInfo::spansX(float x) const {
    return _area.origin.x < x && x < _area.origin.x + _area.size.width;
}

bool LevelMaterialInfo::containsPoint(const gx::Vec2& p) const {
    return spansX(p.x) && p.y < _area.origin.y + _area.size.height;
}
