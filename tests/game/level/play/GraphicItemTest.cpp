// The loose physics item: its body from the creation arguments, water,
// lifetime, and the gameplay pass that moves and removes it, in a real world
// (ground 0x0200 with its top at y = 0, the actors' contact listener).

#include "game/world/actors/ActorWorldFixture.h"

#include "engine/base/Log.h"
#include "game/world/actors/ContactListener.h"
#include "game/level/play/LevelFrameDriver.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/catalogues/equipment/PickableItemsInfo.h"
#include "game/world/objects/Pickables.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gx::test {
namespace {

// Counts the hooks the base calls; keeps the item alive on `expire` when told.
class CountingItem : public GraphicItem {
public:
    int expires = 0;
    // Number of the update that first asked the item to expire, counted from 1; it stays 0 while
    // that has not happened.
    int firstExpireUpdate = 0;
    int updates = 0;
    int removals = 0;
    // When set, expire() only counts and never reaches the base, so the item is not marked for
    // removal and can be asked again.
    bool stayAlive = false;
    void update(float dt) override {
        // Counted before the base runs, because the base may call expire() from inside its update
        // and that call must see the current update's number.
        ++updates;
        GraphicItem::update(dt);
    }
    void expire() override {
        // The post-increment makes the test true on the first call only, so later calls leave the
        // recorded update alone.
        if (!expires++) firstExpireUpdate = updates;
        if (!stayAlive) GraphicItem::expire();
    }
    void willBeRemoved() override { ++removals; }
};

class GraphicItemTest : public ActorWorldFixture {
protected:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        listener = std::make_unique<ContactListener>(level);
        world->SetContactListener(listener.get());
        // A 1 x 1 point picture at scale 64: 2 x 2 metres, so half sizes of
        // 1 m times the shape scale.
        picture = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::createWithSpriteFrameName("empty.png"));
        // Everything made by the fixture needs this picture, so a failed load ends the setup here
        // instead of crashing on the next line.
        ASSERT_NE(picture, nullptr);
        picture->setScale(64);
    }
    void TearDown() override {
        // The world keeps only a raw pointer to the listener. It has to be cleared before the
        // listener is destroyed, or a body removed later could report its ended contacts to a dead
        // object.
        world->SetContactListener(nullptr);
        listener.reset();
        picture.reset();
        ActorWorldFixture::TearDown();
    }

    // Builds an item of type T, adds it to the level and keeps a reference to it in the fixture.
    // Positions are in points. The motion is the same for every item: angle 0.3, velocity (1.5,
    // -2), spin 0.5 and friction 0.7, so tests that need a still or straight-falling body must
    // overwrite the velocity. When initialisation fails it returns null and the level is left
    // untouched.
    template <class T = CountingItem>
    std::shared_ptr<T> make(const Vec2& at, int kind, bool circle, bool touches, bool water = false, float surface = 0,
                            const Vec2& shapeScale = Vec2(0.5f, 0.5f)) {
        auto item = qm_node_allocator<T>::create();
        if (!item) return nullptr;
        if (!item->initWithWorld(world.get(), picture, shapeScale, at, kind, circle, touches, water, 0.3f, 1.5f, -2,
                                 0.5f, 0.7f, surface))
            return nullptr;
        level->addChild(item.get());
        keep.push_back(item);
        return item;
    }

    // One frame as the gameplay scene runs it: the step, the item pass,
    // then the items' own updates.
    template <class T>
    void frame(const std::shared_ptr<T>& item) {
        step();
        // The pass destroys the bodies of finished items, which Box2D forbids while the world is
        // stepping, so it runs after the step has returned. It also runs before the item's update,
        // so whatever that update notes is handled in the next frame's pass.
        GraphicItem::runScenePass(world.get(), level.get());
        item->update(1 / 60.0f);
    }

    std::unique_ptr<ContactListener> listener;
    std::shared_ptr<gx::Sprite> picture;
};

TEST_F(GraphicItemTest, TheBodyFollowsTheCreationArguments) {
    struct Case {
        const char* name;
        int kind;
        bool circle, touches;
        uint16_t category, mask;
        float restitution;
    };
    // Each argument drives one property: kind 2 gives the restitution of 0.4, the circle flag
    // picks the shape, and the touches flag picks the collision category and mask. The third row
    // shows that a bouncy item still meets only the ground when it does not touch characters.
    const Case cases[] = {
        {"debris", 1, false, false, GroundOnlyItem, Ground, 0},
        {"bouncy pickable", 2, true, true, ThrownItem, CollisionMask::kThrownItem, 0.4f},
        {"bouncy box", 2, false, false, GroundOnlyItem, Ground, 0.4f},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 200;
        // The picture's half size is 1 m, so this scale gives half extents of 0.5 m by 0.25 m. The
        // uneven pair shows that the box scales each axis by itself, while the circle's radius
        // comes out as 0.5.
        auto item = make(Vec2(x, 300), c.kind, c.circle, c.touches, false, 0, Vec2(0.5f, 0.25f));
        ASSERT_NE(item, nullptr);
        b2Body* body = item->_body;
        ASSERT_NE(body, nullptr);
        // The user data holds the item as a gx::Node pointer, so a reader has to cast it back to
        // Node before going to a derived type.
        EXPECT_EQ(reinterpret_cast<gx::Node*>(body->GetUserData().pointer), item.get());
        EXPECT_EQ(body->GetType(), b2_dynamicBody);
        // There are 32 points to the metre: the first case at x = 200 lands at 6.25 m, and y = 300
        // is 9.375 m.
        EXPECT_NEAR(body->GetPosition().x, x / 32, 1e-5f);
        EXPECT_NEAR(body->GetPosition().y, 300.0f / 32, 1e-5f);
        EXPECT_FLOAT_EQ(body->GetAngle(), 0.3f);
        EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, 1.5f);
        EXPECT_FLOAT_EQ(body->GetLinearVelocity().y, -2.0f);
        EXPECT_FLOAT_EQ(body->GetAngularVelocity(), 0.5f);
        EXPECT_FLOAT_EQ(body->GetLinearDamping(), 0);
        b2Fixture* f = body->GetFixtureList();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetNext(), nullptr);
        EXPECT_EQ(f->GetFilterData().categoryBits, c.category);
        EXPECT_EQ(f->GetFilterData().maskBits, c.mask);
        EXPECT_FLOAT_EQ(f->GetRestitution(), c.restitution);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.7f);
        EXPECT_FLOAT_EQ(f->GetDensity(), 1.0f);
        EXPECT_EQ(item->_isBouncy, c.kind == 2);
        EXPECT_EQ(item->_touchesCharacters, c.touches);
        if (c.circle) {
            ASSERT_EQ(f->GetType(), b2Shape::e_circle);
            EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 0.5f);
        } else {
            ASSERT_EQ(f->GetType(), b2Shape::e_polygon);
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
            // Box2D surrounds a polygon with a skin of 0.01 m and includes it in the bounding box,
            // so half sizes of 0.5 and 0.25 are reported as 0.51 and 0.26.
            EXPECT_NEAR(box.upperBound.x, 0.5f + 0.01f, 1e-4f);
            EXPECT_NEAR(box.upperBound.y, 0.25f + 0.01f, 1e-4f);
        }
        // The node shows a copy of the picture, centred on the body.
        ASSERT_NE(item->_image, nullptr);
        // All cases share one picture. Each item needs its own copy because a node has one parent
        // and because the item later rotates and tints its image.
        EXPECT_NE(item->_image, picture);
        EXPECT_EQ(item->_image->getParent(), item.get());
        EXPECT_FLOAT_EQ(item->_image->getScaleX(), 64);
        EXPECT_EQ(item->getAnchorPoint(), Vec2(0, 0));
        // This holds for the character-touching case too, yet such an item stays in the level
        // after expire() in TheScenePassMovesAndRemovesItems. The flag alone therefore does not
        // mean that the node goes away.
        EXPECT_TRUE(item->_shrinkOnRemoval);
    }
}

TEST_F(GraphicItemTest, ABaitGetsItsTwoCirclesAndDamping) {
    // The circle flag is false and the shared friction of 0.7 is passed in, but a bait sets its
    // own shapes, friction and restitution, as the checks below show.
    auto bait = make<Bait>(Vec2(100, 300), 2, false, true, false, 0, Vec2(2, 2));
    ASSERT_NE(bait, nullptr);
    b2Body* body = bait->_body;
    EXPECT_FLOAT_EQ(body->GetLinearDamping(), 1.0f);
    EXPECT_FLOAT_EQ(body->GetAngularDamping(), 2.0f);
    // The saved values are what the bait returns to on leaving the water, since being in it
    // overwrites the body's damping with 4.
    EXPECT_FLOAT_EQ(bait->_savedLinearDamping, 1.0f);
    EXPECT_FLOAT_EQ(bait->_savedAngularDamping, 2.0f);
    // Fixtures list newest first.
    b2Fixture* big = body->GetFixtureList();
    ASSERT_NE(big, nullptr);
    b2Fixture* small = big->GetNext();
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->GetNext(), nullptr);
    auto* bigCircle = static_cast<b2CircleShape*>(big->GetShape());
    auto* smallCircle = static_cast<b2CircleShape*>(small->GetShape());
    // In points, the big circle has radius 17.5 and sits 14 left of the centre, and the small one
    // has radius 14 and sits 14 right of it. Together they reach from -31.5 to 28.
    EXPECT_FLOAT_EQ(bigCircle->m_radius, 0.546875f);
    EXPECT_FLOAT_EQ(bigCircle->m_p.x, -0.4375f);
    EXPECT_FLOAT_EQ(big->GetDensity(), 1.0f);
    EXPECT_FLOAT_EQ(big->GetFriction(), 0.95f);
    EXPECT_FLOAT_EQ(smallCircle->m_radius, 0.4375f);
    EXPECT_FLOAT_EQ(smallCircle->m_p.x, 0.4375f);
    // The higher density does not make the small end the heavier one: radius squared times density
    // is about 0.249 here against 0.299 for the big circle.
    EXPECT_FLOAT_EQ(small->GetDensity(), 1.3f);
    EXPECT_FLOAT_EQ(small->GetFriction(), 0.4f);
    for (b2Fixture* f : {big, small}) {
        EXPECT_FLOAT_EQ(f->GetRestitution(), 0.6f);
        EXPECT_EQ(f->GetFilterData().categoryBits, ThrownItem);
        EXPECT_EQ(f->GetFilterData().maskBits, CollisionMask::kThrownItem);
    }
}

// Without a world, inside a step, without a picture or with a value that is
// not finite nothing is made and one line says why.
TEST_F(GraphicItemTest, BadArgumentsMakeNothing) {
    std::vector<std::string> lines;
    // The sink writes into the local vector by reference, so it must not stay installed after this
    // test ends.
    auto previous = gx::setLogSink([&](const std::string& line) { lines.push_back(line); });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Compared after the four calls, this shows that a refused item leaves no body behind in the
    // world.
    const int bodies = world->GetBodyCount();
    EXPECT_EQ(
        GraphicItem::create(nullptr, picture, Vec2(1, 1), Vec2(0, 100), 1, false, false, false, 0, 0, 0, 0, 0.4f, 0),
        nullptr);
    EXPECT_EQ(GraphicItem::create(world.get(), nullptr, Vec2(1, 1), Vec2(0, 100), 1, false, false, false, 0, 0, 0, 0,
                                  0.4f, 0),
              nullptr);
    EXPECT_EQ(GraphicItem::create(world.get(), picture, Vec2(1, 1), Vec2(nan, 100), 1, false, false, false, 0, 0, 0, 0,
                                  0.4f, 0),
              nullptr);
    // The NaN is the horizontal velocity here, after the angle, whereas the call before put it in
    // the position.
    EXPECT_EQ(GraphicItem::create(world.get(), picture, Vec2(1, 1), Vec2(0, 100), 1, false, false, false, 0, nan, 0, 0,
                                  0.4f, 0),
              nullptr);
    // The old sink goes back before the first ASSERT, which could return early and leave the
    // logger writing to a destroyed vector.
    gx::setLogSink(previous);
    EXPECT_EQ(world->GetBodyCount(), bodies);
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& line : lines) EXPECT_NE(line.find("graphic item"), std::string::npos) << line;
    drainPool();
}

TEST_F(GraphicItemTest, DebrisPassesCharactersAndLandsOnTheGround) {
    // A zombie-like body standing in the way.
    b2BodyDef def;
    // The body definition keeps its default static type, so the box stands still and fills the
    // space from 1 m to 3 m above the ground. Debris that collided with it would rest near 3.5 m
    // instead of 0.5 m.
    def.position.Set(0, 2);
    b2Body* zombie = world->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.filter.categoryBits = ZombieUpperBody;
    fd.filter.maskBits = CollisionMask::kZombieUpperBody;
    zombie->CreateFixture(&fd);
    auto debris = make(Vec2(0, 200), 1, false, false);
    ASSERT_NE(debris, nullptr);
    // Removes the starting velocity from make(), so the debris falls straight down onto the box's
    // position instead of drifting past it.
    debris->_body->SetLinearVelocity(b2Vec2(0, 0));
    for (int i = 0; i < 120; ++i) frame(debris);
    // Resting on the ground (top at 0), half a metre high.
    EXPECT_NEAR(debris->_body ? debris->_body->GetPosition().y : debris->getPositionY() / 32, 0.5f, 0.05f);
    // In 120 frames at one unit each the 300-unit lifetime cannot run out, so this expiry comes
    // from the item having settled. The pass may already have destroyed the body by then, which is
    // why the height above can also be read from the node.
    EXPECT_GE(debris->expires, 1);
}

TEST_F(GraphicItemTest, ExpiryStartsAfterThreeHundredFrameUnits) {
    for (float factor : {1.0f, 2.0f}) {
        SCOPED_TRACE(factor);
        FPSManager::getInstance()->setFrameMultiplier(factor);
        auto item = make(Vec2(0, 3000), 1, false, false);
        ASSERT_NE(item, nullptr);
        item->stayAlive = true;
        // The item has to stay where it is for all 400 updates; no step or scene pass runs here,
        // so only the item's own clock moves.
        item->_body->SetType(b2_staticBody);
        for (int i = 0; i < 400; ++i) item->update(1 / 60.0f);
        // Each update adds the frame multiplier, and expiry needs more than 300. At 1 the sum is
        // exactly 300 after 300 updates and passes it on the 301st; at 2 it is 300 after 150
        // updates and 302 on the 151st.
        EXPECT_EQ(item->firstExpireUpdate, factor == 1 ? 301 : 151);
        // Kept alive, it is asked again every frame.
        EXPECT_EQ(item->expires, 400 - item->firstExpireUpdate + 1);
        EXPECT_LE(item->_lifetime, 1000.0f + factor);
        // Removal is marked by the base expire(), which the override skips while stayAlive is set.
        EXPECT_FALSE(item->_readyForRemoval);
    }
    // The manager is a singleton, so a multiplier left at 2 would make items in later tests age
    // twice as fast.
    FPSManager::getInstance()->setFrameMultiplier(1);
}

TEST_F(GraphicItemTest, WaterDampsTintsCapsTheSinkingAndReportsCrossings) {
    // Created under the surface (y 1000): in the water at once, no crossing.
    auto item = make(Vec2(0, 800), 1, false, false, true, 1000);
    ASSERT_NE(item, nullptr);
    item->_splashOnWaterCrossing = true;
    // Without gravity, only the water changes the velocity set below.
    item->_body->SetGravityScale(0);
    // 20 m/s is well above the sinking limit, so the cap has to act within this single frame.
    item->_body->SetLinearVelocity(b2Vec2(0, -20));
    frame(item);
    EXPECT_TRUE(item->_isInWater);
    EXPECT_FALSE(item->_crossedWaterSurface);
    EXPECT_FLOAT_EQ(item->_body->GetLinearDamping(), 4.0f);
    EXPECT_FLOAT_EQ(item->_body->GetAngularDamping(), 4.0f);
    EXPECT_GE(item->_body->GetLinearVelocity().y, -GraphicItem::kMaxSinkSpeed);
    EXPECT_EQ(item->_image->getColor(), Color3B(205, 220, 255));
    // Thrown up out of the water: one crossing, the damping it had back.
    item->_body->SetLinearDamping(0);
    item->_body->SetTransform(b2Vec2(0, 1200 / 32.0f), 0);
    item->_body->SetLinearVelocity(b2Vec2(3, 5));
    frame(item);
    EXPECT_FALSE(item->_isInWater);
    // The update notes the crossing after this frame's pass has already run, so it stays pending
    // until the pass of the next frame.
    EXPECT_TRUE(item->_crossedWaterSurface);
    // Clearing the linear damping beforehand matters here: with 4 still in place, one step of 1/60
    // s would slow 3 m/s to about 2.81, outside the tolerance.
    EXPECT_NEAR(item->_waterCrossingVelocity.x, 3, 0.05f);
    EXPECT_FLOAT_EQ(item->_body->GetLinearDamping(), 0.0f);
    // The test cleared only the linear damping by hand, so the angular value was still 4 and its
    // return to 0 is the update's own work.
    EXPECT_FLOAT_EQ(item->_body->GetAngularDamping(), 0.0f);
    EXPECT_EQ(item->_image->getColor(), Color3B(255, 255, 255));
    // The pass hands the crossing to the level once.
    frame(item);
    ASSERT_EQ(level->waterCrossings().size(), 1u);
    // This number tells the level what crossed: 2 for an ordinary item and 1 for a bait. It is not
    // the creation kind, which was 1 for this item.
    EXPECT_EQ(level->waterCrossings()[0].kind, 2);
    EXPECT_FALSE(item->_crossedWaterSurface);
    frame(item);
    EXPECT_EQ(level->waterCrossings().size(), 1u);

    // A bait gets its own damping back exactly, and is reported as a bait.
    auto bait = make<Bait>(Vec2(300, 1100), 2, false, true, true, 1000);
    ASSERT_NE(bait, nullptr);
    bait->_splashOnWaterCrossing = true;
    // A first update above the surface settles the bait as dry, so that the moves to 900 and back
    // to 1100 both count as crossings. The world is not stepped in between, so the bait stays
    // exactly where it is put.
    bait->update(1 / 60.0f);
    bait->_body->SetTransform(b2Vec2(300 / 32.0f, 900 / 32.0f), 0);
    GraphicItem::runScenePass(world.get(), level.get());
    bait->update(1 / 60.0f);
    EXPECT_FLOAT_EQ(bait->_body->GetLinearDamping(), 4.0f);
    bait->_body->SetTransform(b2Vec2(300 / 32.0f, 1100 / 32.0f), 0);
    GraphicItem::runScenePass(world.get(), level.get());
    bait->update(1 / 60.0f);
    EXPECT_FLOAT_EQ(bait->_body->GetLinearDamping(), 1.0f);
    EXPECT_FLOAT_EQ(bait->_body->GetAngularDamping(), 2.0f);
    // One more pass is needed because the update just before it noted the crossing out of the
    // water.
    GraphicItem::runScenePass(world.get(), level.get());
    ASSERT_GE(level->waterCrossings().size(), 2u);
    EXPECT_EQ(level->waterCrossings().back().kind, 1);
}

TEST_F(GraphicItemTest, AFallingItemNeverSinksFasterThanEightMetresASecond) {
    // The item starts 1000 points below the surface. Capped at 8 m/s it sinks at most 8 m, or 256
    // points, in the 60 frames, so it stays under water and clear of the ground.
    auto item = make(Vec2(0, 4000), 1, false, false, true, 5000);
    ASSERT_NE(item, nullptr);
    float fastest = 0;
    for (int i = 0; i < 60; ++i) {
        item->_body->SetLinearVelocity(b2Vec2(0, -15));
        GraphicItem::runScenePass(world.get(), level.get());
        item->update(1 / 60.0f);
        // Downward speeds are negative, so the minimum is the fastest sinking. It is read after
        // the update has capped the -15 and before the step can change it again.
        fastest = std::min(fastest, item->_body->GetLinearVelocity().y);
        step();
    }
    EXPECT_FLOAT_EQ(fastest, -8.0f);
}

TEST_F(GraphicItemTest, TheScenePassMovesAndRemovesItems) {
    auto plain = make(Vec2(0, 3000), 1, false, false);
    auto touching = make(Vec2(300, 3000), 2, true, true);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(touching, nullptr);
    plain->_body->SetTransform(b2Vec2(2, 90), 1.0f);
    GraphicItem::runScenePass(world.get(), level.get());
    // The pass converts metres to points: (2, 90) times 32 is (64, 2880).
    EXPECT_EQ(plain->getPosition(), Vec2(64, 2880));
    // One radian is 57.29578 degrees, and the sign flips because Box2D turns counterclockwise
    // while nodes turn clockwise. Only the image is rotated; the node keeps 0.
    EXPECT_FLOAT_EQ(plain->_image->getRotation(), -57.29578f);
    EXPECT_FLOAT_EQ(plain->getRotation(), 0);

    const int bodies = world->GetBodyCount();
    plain->pickUp();
    // Both calls cost the item its body in the next pass, but with different ends. The picked-up
    // item gets willBeRemoved() and leaves the level, while the expired one that touches
    // characters gets no such call and stays as a node.
    touching->expire();
    GraphicItem::runScenePass(world.get(), level.get());
    EXPECT_EQ(plain->_body, nullptr);
    EXPECT_EQ(touching->_body, nullptr);
    EXPECT_EQ(world->GetBodyCount(), bodies - 2);
    EXPECT_EQ(plain->removals, 1);
    EXPECT_EQ(touching->removals, 0);
    // Twelve ticks, 0.2 s, give the picked-up item time to leave its parent.
    for (int i = 0; i < 12; ++i) tick(1 / 60.0f);
    EXPECT_EQ(plain->getParent(), nullptr);
    EXPECT_EQ(touching->getParent(), level.get());
    // Gone from the pass: a second pass changes nothing.
    GraphicItem::runScenePass(world.get(), level.get());
    EXPECT_EQ(world->GetBodyCount(), bodies - 2);
}

// The frame driver runs the pass after its step: crossings reach the level,
// ready items lose their bodies.
TEST_F(GraphicItemTest, TheFrameDriverRunsTheItemPass) {
    LevelFrameDriver driver(world.get());
    driver.level = level;
    // The item starts 10 points above the surface. At 5 m/s it falls about 2.7 points a frame, so
    // it crosses by the fourth frame, inside the loop's limit of ten.
    auto item = make(Vec2(0, 1010), 1, false, false, true, 1000);
    ASSERT_NE(item, nullptr);
    item->_splashOnWaterCrossing = true;
    item->_body->SetLinearVelocity(b2Vec2(0, -5));
    for (int i = 0; i < 10 && level->waterCrossings().empty(); ++i) {
        driver.frame();
        item->update(1 / 60.0f);
    }
    ASSERT_EQ(level->waterCrossings().size(), 1u);
    // The crossing was already delivered, so this frame only moves the item further and lets the
    // pass copy the position to the node.
    driver.frame();
    EXPECT_LT(item->getPositionY(), 1000);
    item->pickUp();
    driver.frame();
    EXPECT_EQ(item->_body, nullptr);
}

// Coins and machine parts touch characters: one that came to rest on the
// ground loses its body in the frame driver's pass but stays where it lies,
// full size, for the player to take; its body met the ground only.
TEST_F(GraphicItemTest, ADropThatCameToRestStaysWhereItLies) {
    LevelFrameDriver driver(world.get());
    driver.level = level;
    const std::vector<std::shared_ptr<GraphicItem>> drops = {
        PickableCoin::create(world.get(), PickableItemsInfo::createCoin(5), Vec2(100, 40), false, 1, 0),
        PickableMachinePart::create(world.get(), PickableItemsInfo::createMachinePart(1, 3), Vec2(400, 40), false, -1,
                                    0),
    };
    for (const auto& drop : drops) {
        ASSERT_NE(drop, nullptr);
        level->addChild(drop.get());
        keep.push_back(drop);
        SCOPED_TRACE(drop->_itemInfo->kind);
        // The flag is set although the filter below lets the body meet only the ground, so it says
        // nothing about which bodies the drop collides with.
        EXPECT_TRUE(drop->_touchesCharacters);
        EXPECT_TRUE(drop->_isBouncy);
        const b2Fixture* fixture = drop->_body->GetFixtureList();
        EXPECT_EQ(fixture->GetShape()->GetType(), b2Shape::e_circle);
        EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.95f);
        EXPECT_EQ(fixture->GetFilterData().categoryBits, 0x0100);
        EXPECT_EQ(fixture->GetFilterData().maskBits, 0x0200);
    }
    // The loop ends as soon as both drops have lost their bodies and gives up after 600 frames,
    // ten seconds of play.
    for (int i = 0; i < 600 && (drops[0]->_body || drops[1]->_body); ++i) {
        driver.frame();
        tick(1 / 60.0f);
    }
    // Half a second more, so that a drop wrongly set to shrink or leave the level would have done
    // so before the checks.
    for (int i = 0; i < 30; ++i) tick(1 / 60.0f);
    for (const auto& drop : drops) {
        SCOPED_TRACE(drop->_itemInfo->kind);
        EXPECT_TRUE(drop->_readyForRemoval) << "it came to rest";
        EXPECT_EQ(drop->_body, nullptr);
        EXPECT_EQ(drop->getParent(), level.get()) << "still lying in the level";
        EXPECT_FLOAT_EQ(drop->getScale(), 1.0f);
        EXPECT_NEAR(drop->getPositionY(), 0, 20) << "on the ground";
    }
}

} // namespace
} // namespace gx::test
