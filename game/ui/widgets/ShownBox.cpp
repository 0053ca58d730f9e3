/*
 * Walks a node and its visible descendants, carrying each large enough piece's corners to world
 * space, and on into another node's space if one is given, and joins them into one box; a second
 * test climbs the parents instead to see whether a node is shown.
 */
#include "game/ui/widgets/ShownBox.h"

#include "engine/scene/Node.h"

#include <functional>

gx::Rect shownPicturesBox(const gx::Node* node, const gx::Node* space, float minSide) {
    gx::Rect box;
    if (!node) return box;
    bool found = false;
    std::function<void(const gx::Node*)> cover = [&](const gx::Node* piece) {
        const gx::Size size = piece->getContentSize();
        if (size.width > minSide && size.height > minSide) {
            for (const gx::Vec2& corner : {gx::Vec2::ZERO, gx::Vec2(size.width, size.height), gx::Vec2(0, size.height),
                                           gx::Vec2(size.width, 0)}) {
                gx::Vec2 at = piece->convertToWorldSpace(corner);
                if (space) at = space->convertToNodeSpace(at);
                const gx::Rect point(at.x, at.y, 0, 0);
                // The first corner replaces the default box instead of joining it, so the result
                // covers only real corners.
                box = found ? box.unionWithRect(point) : point;
                found = true;
            }
        }
        for (const gx::Node* child : piece->getChildren())
            if (child->isVisible()) cover(child);
    };
    cover(node);
    return box;
}

bool shownOnScreen(const gx::Node* node) {
    if (!node) return false;
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}
