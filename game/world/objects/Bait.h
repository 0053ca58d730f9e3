#pragma once

// A brain the player throws to lure zombies: it flies, bounces, settles,
// pulses and slowly decays (green over its last 300 frame units); zombies eat
// it in bites that change its picture and kick it away, and a zombie or an
// animal can take it, after which it neither collides nor decays until it is
// released. Kind 15 is the plain brain, 16 the tranquilizer bait, 17 the
// super bait; the kinds differ only in their pictures here; what they change
// in the zombies is decided by the level's search and the zombies.

#include "game/world/objects/LevelObjectBases.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class Bait : public GraphicItem {
public:
    // Every kind: the creation steps, then initWithWorld. Empty when the
    // bait cannot be made (no world, inside a step, a value that is not
    // finite, a kind other than 15, 16 or 17); the failure is logged once.
    static std::shared_ptr<Bait> create(b2World* world, const gx::Vec2& position, bool facingRight, int kind,
                                        int serial, bool levelHasWater, float waterLevel);

    bool init() override;
    void update(float dt) override;

    // A bait never expires by age.
    void expire() override {}
    // A hard hit: a small squash, once per bounce animation; the sound only
    // above 100 points per second. The direction is not used.
    void bounce(int direction) override;
    void updateTweenAction(float value, const std::string& key) override;

    // The base's body set-up stays reachable (the bait body at any scale).
    using GraphicItem::initWithWorld;
    virtual bool initWithWorld(b2World* world, const gx::Vec2& position, bool facingRight, int kind, int serial,
                               bool levelHasWater, float waterLevel);
    // The decay and the idle pulse of one frame.
    virtual void decay();

    // For the zombies and animals that go for baits.
    bool isAvailable() const;
    // What a bait thief asks before it lifts the bait over its head: nobody
    // has taken it, it is not used up, nothing holds it for removal and its
    // body still exists to be carried.
    bool canBeCarried() const;
    void markTaken();
    void releaseTaken();
    // A zombie used the bait up (a tranquilizer bait's dose, a stolen bait
    // taken down into a hole): no zombie or animal goes for it again and it
    // decays no further.
    void markUsedUp();
    // One bite: true when it showed a new stage.
    bool eat(int eaterClass, int eaterBodyType);
    void setFinished() { _finished = true; }
    void bringToFront();
    // The next decay step ends the bait.
    void decayNow() { _decay = float(_decayLimit) + 1; }

    int getKind() const { return _kind; }
    int getSerial() const { return _serial; }
    bool isFinished() const { return _finished; }
    bool isTaken() const { return _taken; }

    static constexpr int kStageCount = 5;

    std::shared_ptr<gx::Sprite> _groundPicture;
    std::array<std::shared_ptr<gx::Sprite>, kStageCount> _stagePictures;
    uint16_t _savedMask = 0;
    int _biteStage = 0;
    float _pulsePhase = 0;
    float _bounceScale = 0;
    float _baseScale = 1.0f;
    int _kind = -3;
    float _decay = 0;
    int _decayLimit = 1200;
    float _eatCapacity = 300;
    bool _fastDecay = false;
    bool _decays = true;
    bool _taken = false;
    bool _beingEaten = false;
    bool _active = false;
    bool _finished = false;
    float _eaten = 0;
    int _serial = 0;

    using StagePictures = std::array<const char*, kStageCount>;

protected:
    // Stores the arguments, makes the body and the stage pictures.
    bool initBait(b2World* world, const gx::Vec2& position, bool facingRight, int kind, int serial, bool levelHasWater,
                  float waterLevel, const StagePictures& pictures);
};

class BaitTranquilizer : public Bait {
public:
    static std::shared_ptr<BaitTranquilizer> create(b2World* world, const gx::Vec2& position, bool facingRight,
                                                    int kind, int serial, bool levelHasWater, float waterLevel);
    bool initWithWorld(b2World* world, const gx::Vec2& position, bool facingRight, int kind, int serial,
                       bool levelHasWater, float waterLevel) override;
};

class BaitSuper : public Bait {
public:
    static std::shared_ptr<BaitSuper> create(b2World* world, const gx::Vec2& position, bool facingRight, int kind,
                                             int serial, bool levelHasWater, float waterLevel);
    bool initWithWorld(b2World* world, const gx::Vec2& position, bool facingRight, int kind, int serial,
                       bool levelHasWater, float waterLevel) override;
};
