// Damageable level objects: hit points walk the damage stages, a destructible
// object goes at zero (neither pushed nor flashed by that hit), a hit pushes a
// movable body and flashes the stage picture red for 0.08 s after the last.

#include "game/world/actors/ActorWorldFixture.h"

#include "engine/scene/SpriteFrame.h"
#include "game/world/objects/LevelObject.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace gx::test {
namespace {

// Objects are put together by hand, with their fields set directly and a real Box2D body, so no
// level data is needed. The tests then send hits through applyDamage and read back the hit points,
// the stage, the body's velocity and the colour of the stage picture. Stages count from 0 and the
// pictures' names from 1. Only the flash test lets time pass; the others look right after the hit.
const Color3B kRed(180, 0, 0);
const Color3B kWhite(255, 255, 255);

class LevelObjectTest : public ActorWorldFixture {
protected:
    // Starts at full health; zero gives an object without a maximum. The result is null if the
    // node cannot be created.
    std::shared_ptr<LevelObject> make(int hitPoints, bool destructible, b2BodyType type = b2_dynamicBody) {
        auto object = qm_node_allocator<LevelObject>::create();
        if (!object) return nullptr;
        object->_maxHitPoints = object->_hitPoints = hitPoints;
        object->_isDestructible = destructible;
        for (int i = 1; i <= 4; ++i) object->_stageFrames.push_back(formatStage(i));
        b2BodyDef def;
        def.type = type;
        def.position.Set(10, 10);
        // Without gravity, any velocity comes from a hit.
        def.gravityScale = 0;
        // Cast to Node first, because the pointer is stored as a plain number: whoever turns it
        // back must use the very type it was stored as.
        def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(object.get()));
        object->_body = world->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        // One by one at density 1 makes a mass of 1.
        object->_body->CreateFixture(&box, 1);
        level->addChild(object.get());
        // Holds a reference, so the object outlives the local pointer of the test.
        keep.push_back(object);
        return object;
    }
    static std::string formatStage(int i) { return "zombie_lighting_long_" + std::to_string(i) + ".png"; }
    // Also false when there is no stage sprite yet or the picture is not loaded.
    static bool shows(const LevelObject& object, int stage) {
        auto* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(formatStage(stage + 1));
        return object._stageSprite && frame && object._stageSprite->isFrameDisplayed(frame);
    }
};

TEST_F(LevelObjectTest, HitPointsWalkTheStagesAndNeverPassTheLast) {
    struct Hit {
        int damage;
        int hitPoints;
        int stage;
        bool destroyed;
    };
    struct Case {
        const char* what;
        bool destructible;
        int kind;
        // The hits of a case add up on one object. The rows fit one stage per quarter lost: 75 of
        // 100 is already stage 1, 25 is stage 3. A hit of 50 on the last 5 points stops at 0 and
        // at stage 3, and the single picture stays at stage 0 even with nothing left.
        std::vector<Hit> hits;
    };
    const Case cases[] = {
        {"sturdy", false, 0, {{30, 70, 1, false}, {45, 25, 3, false}, {20, 5, 3, false}, {50, 0, 3, false}}},
        {"breaks", true, 0, {{10, 90, 0, false}, {15, 75, 1, false}, {74, 1, 3, false}, {1, 0, 3, true}}},
        {"one picture", false, LevelObject::kSinglePicture, {{60, 40, 0, false}, {60, 0, 0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto object = make(100, c.destructible);
        ASSERT_NE(object, nullptr);
        object->_kind = c.kind;
        for (const Hit& hit : c.hits) {
            SCOPED_TRACE(hit.damage);
            // The push factor is 0, so only the damage matters here.
            object->applyDamage(hit.damage, false, Vec2(0, 0), 0, Vec2(1, 0));
            EXPECT_EQ(object->_hitPoints, hit.hitPoints);
            EXPECT_EQ(object->_stage, hit.stage);
            EXPECT_EQ(object->_isDestroyed, hit.destroyed);
            if (hit.stage > 0) {
                EXPECT_TRUE(shows(*object, hit.stage));
                // One stage picture at a time.
                EXPECT_EQ(object->getChildrenCount(), 1u);
            }
        }
    }
    // No maximum to divide by: the whole picture stays.
    auto empty = make(0, false);
    empty->applyDamage(5, false, Vec2(0, 0), 0, Vec2(1, 0));
    EXPECT_EQ(empty->_hitPoints, 0);
    EXPECT_EQ(empty->_stage, 0);
    // Asked directly too, since the stage field alone could be 0 merely because it was never
    // updated.
    EXPECT_EQ(empty->stageForHitPoints(), 0);
}

TEST_F(LevelObjectTest, AHitPushesAMovableBodyUnlessItDestroysIt) {
    struct Case {
        const char* what;
        b2BodyType type;
        bool destructible;
        bool strongOnly;
        bool strong;
        int damage;
        // The direction (3, -1) times the factor 0.5 gives (1.5, -0.5). A weak hit on an object
        // that needs a strong one still pushes it, though it neither breaks nor flashes it.
        b2Vec2 velocity;
        bool destroyed;
        bool red;
    };
    const Case cases[] = {
        {"dynamic", b2_dynamicBody, true, false, false, 10, b2Vec2(1.5f, -0.5f), false, true},
        {"static", b2_staticBody, true, false, false, 10, b2Vec2(0, 0), false, true},
        {"destroyed", b2_dynamicBody, true, false, false, 200, b2Vec2(0, 0), true, false},
        {"weak hit on a strong one", b2_dynamicBody, true, true, false, 200, b2Vec2(1.5f, -0.5f), false, false},
        {"strong hit on a strong one", b2_dynamicBody, true, true, true, 200, b2Vec2(0, 0), true, false},
        {"strong one, weak small hit", b2_dynamicBody, true, true, false, 10, b2Vec2(1.5f, -0.5f), false, false},
        {"never breaks", b2_dynamicBody, false, false, true, 10, b2Vec2(1.5f, -0.5f), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto object = make(100, c.destructible, c.type);
        object->_needsStrongHit = c.strongOnly;
        // A stage picture to colour.
        object->applyDamage(30, true, Vec2(0, 0), 0, Vec2(0, 0));
        // Takes off any red left by the first hit, so red below can only come from the second.
        object->_stageSprite->setColor(kWhite);
        object->applyDamage(c.damage, c.strong, Vec2(5, 5), 0.5f, Vec2(3, -1));
        // No physics step is needed; the hit changes the velocity at once.
        const b2Vec2 v = object->_body->GetLinearVelocity();
        EXPECT_FLOAT_EQ(v.x, c.velocity.x);
        EXPECT_FLOAT_EQ(v.y, c.velocity.y);
        EXPECT_EQ(object->_isDestroyed, c.destroyed);
        EXPECT_EQ(object->_stageSprite->getColor(), c.red ? kRed : kWhite);
    }
}

TEST_F(LevelObjectTest, TheFlashLastsUntilEightyMillisecondsAfterTheLastHit) {
    auto object = make(100, true);
    object->applyDamage(30, false, Vec2(0, 0), 0, Vec2(0, 0));
    EXPECT_EQ(object->_stageSprite->getColor(), kRed);
    // 0.05 s in all, still inside the first flash.
    for (int i = 0; i < 5; ++i) tick(0.01f);
    EXPECT_EQ(object->_stageSprite->getColor(), kRed);
    // The second hit 0.05 s later: red until 0.08 s after it, not after the
    // first.
    object->applyDamage(1, false, Vec2(0, 0), 0, Vec2(0, 0));
    float redFor = 0;
    // The limit of one second ends the loop if the red never goes away.
    while (object->_stageSprite->getColor() == kRed && redFor < 1) {
        tick(0.01f);
        redFor += 0.01f;
    }
    EXPECT_EQ(object->_stageSprite->getColor(), kWhite);
    // Had the first hit's timer kept running, the red would end about 0.03 s after the second hit.
    // The small margin allows for rounding in the summed hundredths.
    EXPECT_GE(redFor, 0.08f - 1e-4f);
    // The scheduler starts counting a new timer at its first tick.
    EXPECT_LE(redFor, 0.10f + 1e-4f);
}

} // namespace
} // namespace gx::test
