#pragma once

// The surfboard or skis a zombie rides.

#include "engine/math/Vec2.h"
#include "game/app/Allocators.h"

#include <memory>

class b2Body;
class b2World;
namespace gx {
class Sprite;
}

class Surfboard : public QMBase<gx::Node> {
public:
    // A board showing the sprite at the position (points), held by the
    // actor with that id. With a world it gets a dynamic box body the size
    // of the sprite that floats (no gravity) while carried. Null when the
    // node cannot be made.
    static std::shared_ptr<Surfboard> create(b2World* world, const std::shared_ptr<gx::Sprite>& sprite,
                                             const gx::Vec2& position, int actorId, int boardType, int unused);

    int hits = 0;
    void hit();
    // The board drops away from its rider: its body falls from now on. (Not
    // `release`: that name is the engine's reference count.)
    void releaseFromZombie();

    int actorId = 0;
    int boardType = 0;
    bool released = false;
    // Raised by hits, eased away by the rider.
    float shake = 0;
    bool removeRequested = false;
    b2Body* body = nullptr;
    std::shared_ptr<gx::Sprite> image;
};
