/*
 * Makes a zombie's board as a node with an optional sprite and a Box2D body, and handles its hits
 * and its release. The body is weightless at first, and releaseFromZombie gives it full gravity. A
 * board made without a usable world has no body but can still be hit and released.
 */
#include "game/objects/Surfboard.h"

#include "engine/scene/Sprite.h"
#include "game/app/QMUtils.h"

#include <box2d/box2d.h>

std::shared_ptr<Surfboard> Surfboard::create(b2World* world, const std::shared_ptr<gx::Sprite>& sprite,
                                             const gx::Vec2& position, int actorId, int boardType, int) {
    auto board = qm_node_allocator<Surfboard>::create();
    if (!board) return nullptr;
    board->actorId = actorId;
    board->boardType = boardType;
    board->setPosition(position);
    board->image = sprite;
    gx::Size size(40, 8);
    if (sprite) {
        board->addChild(sprite.get());
        if (sprite->getContentSize().width >= 1 && sprite->getContentSize().height >= 1)
            size = sprite->getContentSize();
    }
    b2PolygonShape box;
    // Half sizes at 32 points to the metre: the fallback 40 by 8 gives 0.625 by 0.125, a box of
    // 1.25 by 0.25 metres.
    box.SetAsBox(size.width / 64.0f, size.height / 64.0f);
    if (world && !world->IsLocked()) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(position.x / 32.0f, position.y / 32.0f);
        def.gravityScale = 0;
        def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(board.get()));
        board->body = world->CreateBody(&def);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.density = 1.0f;
        fixture.friction = 0.4f;
        // The board touches the level ground only.
        fixture.filter.categoryBits = 0x0800;
        fixture.filter.maskBits = 0x0200;
        board->body->CreateFixture(&fixture);
    }
    return board;
}

void Surfboard::hit() {
    ++hits;
    shake = 1.0f;
    // The node's tag is part of the event name, so tag 3 sends HIT_SURFBOARD3 and listeners can
    // follow one board.
    QMUtils::dispatchCustomEvent("HIT_SURFBOARD" + std::to_string(getTag()), this);
}

void Surfboard::releaseFromZombie() {
    released = true;
    // A gravity change is a plain flag: allowed inside a step.
    if (body) {
        body->SetGravityScale(1.0f);
        // A sleeping body would stay where it is despite its new gravity.
        body->SetAwake(true);
    }
}
