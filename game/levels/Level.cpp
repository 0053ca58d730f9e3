/*
 * Builds a level's static ground as Box2D boxes and keeps the lists that other code reads each
 * frame. Each box gets a body tagged with the level and a fixture tagged with a material record;
 * the level owns the records and destroys the bodies with itself, so the world must outlive it.
 */
#include "game/levels/Level.h"

#include "game/actors/MiddleGraphicsHolder.h"
#include "game/objects/ActorBodyPart.h"

#include <box2d/box2d.h>

std::shared_ptr<Level> Level::create(b2World* world) {
    auto level = qm_node_allocator<Level>::create();
    if (level) level->_world = world;
    return level;
}

Level::~Level() {
    // The ground fixtures point at records this level owns.
    if (_world && !_world->IsLocked())
        for (b2Body* body : _bodies) _world->DestroyBody(body);
}

b2Body* Level::addBoxGround(const gx::Vec2& centre, const gx::Vec2& halfSize, int material) {
    // Box2D creates no bodies during a step, hence the lock test; the negated comparisons also
    // reject NaN sizes.
    if (!_world || _world->IsLocked() || !(halfSize.x > 0) || !(halfSize.y > 0)) return nullptr;
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(units::toMetres(centre.x), units::toMetres(centre.y));
    // Cast to gx::Node first, because LevelFrameDriver::trapPass reads every body's user data back
    // as that type.
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(this));
    b2Body* body = _world->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(units::toMetres(halfSize.x), units::toMetres(halfSize.y));
    // Held by unique_ptr so the fixture's pointer stays valid when the vector grows.
    _fixtureData.push_back(std::make_unique<LevelFixtureData>());
    _fixtureData.back()->groundMaterial = material;
    b2FixtureDef fd;
    fd.shape = &box;
    fd.friction = 1.0f;
    fd.filter.categoryBits = kGroundCategory;
    fd.filter.maskBits = 0xFFFF;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(_fixtureData.back().get());
    body->CreateFixture(&fd);
    _bodies.push_back(body);
    return body;
}

std::shared_ptr<MaskedActorContainer> Level::addMaskedActorContainer(float pitLine) {
    auto container = MaskedActorContainer::create(pitLine);
    if (!container) return nullptr;
    addChild(container.get(), 5);
    maskedActorContainers.push_back(container);
    return container;
}

void Level::updateMaskedActorContainers(float cameraY, float cameraScale) {
    for (const auto& container : maskedActorContainers) container->setClipLine(cameraY, cameraScale);
}

std::shared_ptr<HarpoonRopeJointData> HarpoonRopeJointData::create(b2Joint* joint) {
    auto data = qm_node_allocator<HarpoonRopeJointData>::create();
    if (data) data->joint = joint;
    return data;
}

// Besides kinds 1 and 2, LevelFrameDriver reports 3 for a trap, 4 for a harpoon and 5 for another
// shot.
void Level::bodyHitWater(int kind, const gx::Vec2& position, const b2Vec2& velocity) {
    _waterCrossings.push_back(WaterCrossing{kind, position, gx::Vec2(velocity.x, velocity.y)});
}
