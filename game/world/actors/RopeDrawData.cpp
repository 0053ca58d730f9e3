/*
 * Makes the sprite of one rope link and fills it with piece sprites, which are both its children
 * and the entries of its vector; initWithPieces may be run again to rebuild them.
 */
#include "game/world/actors/RopeDrawData.h"

#include "game/core/shell/QMUtils.h"

std::shared_ptr<RopeDrawData> RopeDrawData::create(const gx::Vec2& startPoint, int pieceCount, float length) {
    auto* object = new (std::nothrow) qm_node_allocator<RopeDrawData>();
    if (!object) return nullptr;
    std::shared_ptr<RopeDrawData> held = qm_node_allocator<RopeDrawData>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithSpriteFrameName("empty.png")) return nullptr;
    held->initWithPieces(startPoint, pieceCount, length);
    held->setAnchorPoint(gx::Vec2(0, 0));
    ActorPhysics::addHolder(held.get());
    return held;
}

bool RopeDrawData::initWithPieces(const gx::Vec2& start, int pieceCount, float length) {
    startPoint = start;
    segmentLength = length;
    // Clearing the vector alone would leave the old sprites in the node as children.
    for (const auto& piece : pieces)
        if (piece) piece->removeFromParent();
    pieces.clear();
    for (int i = 0; i < pieceCount; ++i) {
        auto piece = QMUtils::createSpriteFromFrame("rope_piece_1x1.png");
        if (!piece) continue;
        addChild(piece);
        piece->setOpacity(255);
        pieces.push_back(piece);
        // Anchored at the middle of its left edge, a piece stretched in x grows away from its
        // start.
        piece->setAnchorPoint(gx::Vec2(0, 0.5f));
    }
    return true;
}
