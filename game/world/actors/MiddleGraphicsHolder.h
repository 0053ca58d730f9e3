#pragma once

// The node that carries the playing field (level, actors, projectiles,
// harpoon ropes), and the container that draws pit zombies only above the
// ground line.

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class Actor;
class Bullet;
class b2Body;
class b2Joint;
class b2World;

class MiddleGraphicsHolder : public QMBase<gx::Node> {
public:
    static std::shared_ptr<MiddleGraphicsHolder> create();
    ~MiddleGraphicsHolder() override;
    bool init() override;

    void addGraphics(gx::Node* node, int localZOrder);
    void reorderGraphics(gx::Node* node, int localZOrder);
    // Removes the node from whatever parent it has, with cleanup.
    void removeGraphics(gx::Node* node);
    std::shared_ptr<Bullet> addBullet(b2World* world, int kind, const gx::Vec2& start,
                                      const std::shared_ptr<Actor>& shooter, bool flag, float a, float b, float c);
    // Builds the harpoon's rope of linked bodies from the projectile to the
    // shooter's body; returns the joint at the shooter's end (null when the
    // projectile has no body or the world is stepping).
    b2Joint* createRopeForBullet(const std::shared_ptr<Bullet>& bullet, b2Body* shooterBody, bool facingRight);

    std::shared_ptr<gx::Sprite> ropeLayer;
    std::shared_ptr<gx::Node> innerLayer;
};

class MaskedActorContainer : public QMBase<gx::Sprite> {
public:
    static std::shared_ptr<MaskedActorContainer> create(float pitLine);
    bool init() override;
    // Camera y and scale: the children show above the pit line as the camera
    // shows it.
    void setClipLine(float layerY, float layerScale);
    void visit(gx::Renderer* renderer, const gx::Mat4& parentTransform, uint32_t parentFlags) override;

    float layerY = 0;
    float pitLine = 0;
    float layerScale = 1;
    gx::Rect clipRect;

private:
    gx::CustomCommand _beforeCommand;
    gx::CustomCommand _afterCommand;
};
