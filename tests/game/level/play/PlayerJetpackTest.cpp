// The jetpack on a character in a real world with scripted HUD input: when a
// flight starts and stops, how long the fuel lasts (in and out of water, both
// jetpacks), the rise-speed cap, heat and speed, the city jetpack's ceiling
// and hover, the exhaust pacing and the sounds.

#include "game/world/actors/ActorWorldFixture.h"
#include "game/world/actors/Actor.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/world/actors/PlayerJetpack.h"
#include "game/level/hud/Controls.h"
#include "game/world/actors/ActorBodyPart.h"

#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gx::test {
namespace {

class FlyingActor : public Actor {
public:
    bool initWithWorld(b2World* w, Vec2 position) {
        _world = w;
        _actorKind = 1;
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.fixedRotation = true;
        def.gravityScale = 1.3f;
        def.position.Set(position.x / 32, position.y / 32);
        _mainBody = w->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(0.3f, 0.5f);
        _mainBody->CreateFixture(&box, 1.0f);
        if (!init()) return false;
        setPosition(position);
        auto part = ActorBodyPart::create(shared_from_this(), _mainBody, nullptr);
        _mainBody->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(part.get()));
        _bodyParts.push_back(part);
        _speedFactor = 8;
        _hasJetpack = true;
        return true;
    }
};

class PlayerJetpackTest : public ActorWorldFixture {
protected:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        controls = Controls::create();
        scene->addChild(controls.get());
        keep.push_back(controls);
        actor = Actor::allocate<FlyingActor>();
        ASSERT_TRUE(actor->initWithWorld(world.get(), Vec2(0, 400)));
        level->addChild(actor);
        keep.push_back(actor);
    }

    // One control step of the jetpack, then the world step; the node
    // follows its body.
    void fly() {
        jetpack.step(*actor, controls.get(), pose, 0, actor->getPosition(), nullptr);
        riseBeforeStep = actor->_mainBody->GetLinearVelocity().y;
        step();
        const b2Vec2 p = actor->_mainBody->GetPosition();
        actor->setPosition(Vec2(p.x * 32, p.y * 32));
    }
    // Lifts the character into the air with a fresh tank and the jump held.
    void takeOff(float y = 400) {
        actor->setPositionWithBodies(Vec2(0, y));
        actor->_mainBody->SetLinearVelocity(b2Vec2(0, 0));
        jetpack.landed();
        actor->_groundedRecently = false;
        controls->jumpButtonDown = true;
    }
    // Steps until the flight starts; the count of steps.
    int stepsToStart() {
        for (int i = 1; i <= 20; ++i) {
            fly();
            if (jetpack._isFlying) return i;
        }
        return -1;
    }
    // Flight steps until the fuel is out (the jump still held).
    int flightFramesOfFuel() {
        int frames = 0;
        while (jetpack._hasJetpackFuel && frames < 1000) {
            const float before = jetpack._jetpackFuelUsed;
            fly();
            if (jetpack._jetpackFuelUsed > before) ++frames;
            actor->setPositionWithBodies(Vec2(0, 400)); // stay clear of the ground and the ceiling
        }
        return frames;
    }

    void TearDown() override {
        // Let go before the fixture counts what is left.
        controls.reset();
        actor.reset();
        ActorWorldFixture::TearDown();
        // The sound device closes with the test, not at the process exit
        // (where the audio library's own cleanup can trip on it).
        gx::experimental::AudioEngine::end();
    }

    std::shared_ptr<Controls> controls;
    std::shared_ptr<FlyingActor> actor;
    PlayerJetpack jetpack;
    JetpackPose pose;
    float riseBeforeStep = 0;
};

TEST_F(PlayerJetpackTest, FlightStartsOnTheSixthHeldStepAndStopsFourStepsAfterTheFuel) {
    jetpack.configure(false, nullptr, 2000);
    takeOff();
    EXPECT_EQ(stepsToStart(), 6);
    EXPECT_TRUE(playedSound("item_jetpack_start.aifc"));
    EXPECT_TRUE(playedSound("item_jetpack_loop.aifc"));
    EXPECT_FLOAT_EQ(jetpack._jetpackVolume, 0.25f);
    // The starting step spent the first frame of fuel.
    EXPECT_EQ(flightFramesOfFuel() + 1, 60);
    int steps = 0;
    while (jetpack._isFlying && steps < 10) {
        fly();
        ++steps;
    }
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(playedSound("item_jetpack_stop.aifc"));
    // Without a landing the jump input does nothing more.
    for (int i = 0; i < 10; ++i) fly();
    EXPECT_FALSE(jetpack._isFlying);

    // Releasing the input ends a flight the same way.
    takeOff();
    stepsToStart();
    controls->jumpButtonDown = false;
    steps = 0;
    while (jetpack._isFlying && steps < 10) {
        fly();
        ++steps;
    }
    EXPECT_EQ(steps, 4);

    // On the ground the ramp drains and nothing starts.
    takeOff();
    actor->_groundedRecently = true;
    for (int i = 0; i < 10; ++i) fly();
    EXPECT_FALSE(jetpack._isFlying);
    // Knocked out: no thrust.
    takeOff();
    actor->_stunned = true;
    EXPECT_EQ(stepsToStart(), -1);
}

TEST_F(PlayerJetpackTest, FuelLastsLongerUnderWaterAndInTheCityJetpack) {
    JetpackInfo city;
    city.flightTime = 180;
    city.power = 0.15f;
    city.boostFrames = 20;
    const struct {
        bool city;
        bool water;
        int frames;
    } rows[] = {{false, false, 60}, {false, true, 120}, {true, false, 180}, {true, true, 360}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.city ? "city" : "normal") + (r.water ? " in water" : ""));
        jetpack = PlayerJetpack();
        jetpack.configure(r.city, &city, 5000);
        actor->_inWater = r.water;
        takeOff();
        ASSERT_EQ(stepsToStart(), 6);
        EXPECT_EQ(flightFramesOfFuel() + 1, r.frames);
    }
}

TEST_F(PlayerJetpackTest, RiseSpeedCapsAndBoost) {
    // However fast it already rises, a flying step leaves at most the cap.
    const struct {
        bool water;
        bool boost;
        float y;
        float cap;
    } rows[] = {{false, false, 400, 8}, {true, false, 400, 6}, {false, true, 100, 14}, {false, false, 100, 8}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.water ? "water " : "") + (r.boost ? "boost" : ""));
        jetpack = PlayerJetpack();
        jetpack.configure(false, nullptr, 5000);
        actor->_inWater = r.water;
        takeOff(r.y);
        if (r.boost) jetpack.refuelWithBoost();
        stepsToStart();
        for (float rising : {30.0f, 0.0f, r.cap - 0.1f}) {
            actor->_mainBody->SetLinearVelocity(b2Vec2(0, rising));
            jetpack.step(*actor, controls.get(), pose, 0, actor->getPosition(), nullptr);
            EXPECT_LE(actor->_mainBody->GetLinearVelocity().y, r.cap + 1e-4f) << rising;
            if (rising > r.cap) {
                EXPECT_NEAR(actor->_mainBody->GetLinearVelocity().y, r.cap, 1e-4f);
            }
        }
    }
    // Above 250 the boosted cap relaxes by 0.2 per frame.
    jetpack = PlayerJetpack();
    jetpack.configure(false, nullptr, 5000);
    takeOff(100);
    jetpack.refuelWithBoost();
    stepsToStart();
    EXPECT_FLOAT_EQ(jetpack._maxRiseSpeed, 14);
    actor->setPositionWithBodies(Vec2(0, 400));
    actor->setPosition(Vec2(0, 400));
    jetpack._jetpackBoost = false;
    jetpack.step(*actor, controls.get(), pose, 0, Vec2(), nullptr);
    EXPECT_NEAR(jetpack._maxRiseSpeed, 13.8f, 1e-4f);
    jetpack.landed();
    EXPECT_FALSE(jetpack._jetpackBoost) << "landing clears the boost";
}

TEST_F(PlayerJetpackTest, HeatRaisesTheSpeedAndCoolsDown) {
    jetpack.configure(false, nullptr, 5000);
    takeOff();
    stepsToStart();
    for (int i = 0; i < 19; ++i) fly();
    EXPECT_FLOAT_EQ(jetpack._jetpackHeat, 20);
    EXPECT_FLOAT_EQ(actor->_speedFactorA, 1.5f);
    controls->jumpButtonDown = false;
    for (int i = 0; i < 24; ++i) fly();
    EXPECT_FLOAT_EQ(jetpack._jetpackHeat, 0);
    EXPECT_FLOAT_EQ(actor->_speedFactorA, 1.0f);
}

TEST_F(PlayerJetpackTest, CityJetpackFadesUnderTheCeilingAndHovers) {
    jetpack.configure(true, nullptr, 1000);
    EXPECT_FLOAT_EQ(jetpack._jetpackFuelCapacity, 300);
    EXPECT_FLOAT_EQ(jetpack._jetpackHeatFactor, 0.2f);
    // The thrust of one step at a height: half at ceiling - 130, none at - 90.
    const struct {
        float y;
        float gain; // added upward speed while rising
    } heights[] = {{700, 0.02f + 0.8f}, {870, 0.01f + 0.4f}, {910, 0}, {990, 0}};
    takeOff();
    stepsToStart();
    for (const auto& h : heights) {
        actor->setPositionWithBodies(Vec2(0, h.y));
        actor->setPosition(Vec2(0, h.y));
        actor->_mainBody->SetLinearVelocity(b2Vec2(0, 1));
        jetpack.step(*actor, controls.get(), pose, 0, actor->getPosition(), nullptr);
        EXPECT_NEAR(actor->_mainBody->GetLinearVelocity().y - 1, h.gain, 1e-4f) << h.y;
    }
    EXPECT_TRUE(playedSound("item_jetpack_mk2-2_loop.aifc"));
    EXPECT_FLOAT_EQ(jetpack._jetpackVolume, 0.35f);

    // Releasing the input ends the flight with the city stop sound; the
    // loop goes on into the hover.
    controls->jumpButtonDown = false;
    actor->setPositionWithBodies(Vec2(0, 400));
    while (jetpack._isFlying) fly();
    EXPECT_TRUE(playedSound("item_jetpack_mk2-1_stop.aifc"));

    // The hover: 1/30 of the fall kept on its first step, half on the
    // fifteenth, the stop sound on steps 28 and 29, the end at 30.
    jetpack._hoverTime = 0;
    played.clear();
    std::vector<int> stopSteps;
    for (int n = 1; n <= 35; ++n) {
        if (n == 1 || n == 15) actor->_mainBody->SetLinearVelocity(b2Vec2(0, -6));
        const size_t before = played.size();
        jetpack.step(*actor, controls.get(), pose, 0, actor->getPosition(), nullptr);
        if (n == 1) {
            EXPECT_NEAR(actor->_mainBody->GetLinearVelocity().y, -6.0f / 30, 1e-4f);
        }
        if (n == 15) {
            EXPECT_NEAR(actor->_mainBody->GetLinearVelocity().y, -3.0f, 1e-4f);
        }
        if (played.size() > before) stopSteps.push_back(n);
    }
    EXPECT_EQ(stopSteps, (std::vector<int>{28, 29}));
    EXPECT_EQ(jetpack._hoverTime, 30);
    EXPECT_EQ(jetpack.jetpackLoopSound, nullptr);
}

TEST_F(PlayerJetpackTest, CityRingsPaceWithTheFuel) {
    // A fresh tank rings every 9 steps, an empty one every 17.
    for (float used : {0.0f, 300.0f}) {
        jetpack = PlayerJetpack();
        jetpack.configure(true, nullptr, 5000);
        takeOff();
        jetpack._particleCounter = 0;
        std::vector<int> rings;
        for (int i = 1; i <= 40; ++i) {
            jetpack._jetpackFuelUsed = used;
            jetpack._hoverTime = 0; // keeps it hovering
            const size_t before = effects->countOf("jetpackRing");
            jetpack.step(*actor, controls.get(), pose, 0, Vec2(0, 400), nullptr);
            if (effects->countOf("jetpackRing") > before) rings.push_back(i);
            controls->jumpButtonDown = false;
        }
        ASSERT_GE(rings.size(), 2u) << used;
        EXPECT_EQ(rings[1] - rings[0], used == 0 ? 9 : 17);
    }
}

} // namespace
} // namespace gx::test
