#pragma once

// The flying capturing net: a centre body with net pieces, the actors it has
// caught, and the sensor sprite through which it meets actors. The sensor
// holds its net weakly (the net owns the sensor).

#include "engine/math/Vec2.h"
#include "game/app/Allocators.h"
#include "game/objects/LevelObjects.h"

#include <memory>
#include <vector>

class Actor;
class CapturingNetSensor;
class b2Body;
class b2World;

class CapturingNet : public QMBase<gx::Node>, public ActorCarrier, public std::enable_shared_from_this<CapturingNet> {
public:
    // A net in the world at the position (points); null without a world.
    // A net whose holder is gone makes no bodies (see create's caller).
    static std::shared_ptr<CapturingNet> create(b2World* world, const gx::Vec2& position);
    // A flying net: launched at `speed` m/s along `angle` (radians).
    static std::shared_ptr<CapturingNet> create(b2World* world, const gx::Vec2& position, bool levelHasWater,
                                                float angle, float speed, float waterSurfaceY);
    bool levelHasWater = false;
    float waterSurfaceY = 0;
    ~CapturingNet() override;

    // Adds the actor to the net (sound, disabling equipment 4); an actor
    // removed by every catch leaves the level, any other is tied to the net
    // and takes one unit of net stock. Nothing once the net is finished.
    // Inside a world step the tying waits for the step's end.
    void catchActor(const std::shared_ptr<Actor>& actor);
    void pushPiecesAwayFromPoint(const gx::Vec2& point, float strength);
    // Releases every held actor's carrier and destroys the net's bodies.
    void destroyBodies();

    b2Body* carrierAttachmentBody() const override { return centreBody; }
    b2Body* carrierMainBody() const override { return centreBody; }

    b2World* world = nullptr;
    b2Body* centreBody = nullptr;
    std::vector<b2Body*> pieces;
    std::vector<std::weak_ptr<Actor>> caughtActors;
    bool finished = false;
    std::shared_ptr<CapturingNetSensor> sensor;
};

class CapturingNetSensor : public QMBase<gx::Node> {
public:
    std::weak_ptr<CapturingNet> owningNet;
};
