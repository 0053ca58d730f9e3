#pragma once

// A solid obstacle that floats in the air or on the water: the city's flying
// billboards, water tower and hanging container, and the lagoon's boats. A
// picture (with an optional front picture drawn over the actors and animated
// parts) on a kinematic body whose hull polygons zombies, balloons and
// projectiles meet; most kinds bob slowly up and down. The hanging container
// (kind 3) swings on a dynamic body tied to the chain ball by two rigid links.

#include "engine/actions/ActionTween.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>

class LevelFixtureData;
class b2Body;
class b2Fixture;
class b2Joint;
class b2World;
struct b2Vec2;

class CustomObstacle : public QMBase<gx::Sprite>, public gx::ActionTweenDelegate, public ActorPhysics::PhysicsHolder {
public:
    // Kinds: 0 and 1 flying billboards, 2 water tower, 3 hanging container,
    // 4 to 6 boats; any other kind is an empty obstacle with a body and no
    // hull. `container` receives the hanging container's picture. Empty when
    // the obstacle cannot be made (no world, a world inside its step, a
    // position that is not finite).
    static std::shared_ptr<CustomObstacle> create(b2World* world, int kind, const gx::Vec2& position,
                                                  const std::shared_ptr<gx::Node>& container);

    CustomObstacle() = default;
    ~CustomObstacle() override;

    bool initWithKind(b2World* world, int kind, const gx::Vec2& position, const std::shared_ptr<gx::Node>& container);
    void update(float dt) override;
    void updateTweenAction(float value, const std::string& key) override;

    // One hull polygon on the body (vertices in metres relative to the body,
    // x flipped when mirrored); its material record becomes the fixture's
    // user data and `_fixtureData`. Null when the polygon is refused (fewer
    // than 3 distinct or more than 8 points).
    b2Fixture* addHullFixture(const b2Vec2* vertices, int count, b2Body* body, int material, bool mirrored);
    // A pulsing rocket flame behind the picture at the point.
    static std::shared_ptr<gx::Sprite> createRocketFlame(const gx::Vec2& at);

    int getKind() const { return _kind; }
    bool isMirrored() const { return _mirrored; }

    b2Body* _mainBody = nullptr;
    b2Body* _boxBody = nullptr;
    gx::Vec2 _restPosition;
    float _floatingPhaseValue = 0;
    float _floatingAmplitude = 0;
    bool _floating = false;
    bool _boxAttached = false;
    std::shared_ptr<gx::Sprite> _mainPicture;
    std::shared_ptr<gx::Sprite> _frontPicture;
    std::shared_ptr<gx::Sprite> _boxPicture, _boxFront;
    std::shared_ptr<LevelFixtureData> _fixtureData;
    // The container's two rigid links.
    b2Joint* _boxLinks[2] = {nullptr, nullptr};

    static constexpr const char* kFloatingPhaseKey = "_floatingPhase";

protected:
    void jointDestroyed(b2Joint* joint) override;
    void bodyDestroyed(b2Body* body) override;

private:
    void createMainBody();
    void createHangingBox(const std::shared_ptr<gx::Node>& container);
    void syncPictures();

    b2World* _world = nullptr;
    int _kind = -1;
    bool _mirrored = false;
    bool _registered = false;
};
