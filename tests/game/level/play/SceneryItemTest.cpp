// Springy scenery: the pictures and bar of every type, the rest angle, the
// spring that brings a pushed bar back and snaps it still, the crackle's
// spacing, and what happens when the ground it is pinned to goes.

#include "game/world/level/LevelAssetsFixture.h"
#include "support/LogCapture.h"

#include "game/level/play/LevelFrameDriver.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/objects/SceneryItem.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>

namespace gx::test {
namespace {

// Drives springy scenery bars in a real Box2D world in two ways. The spring speed, sound and base
// tests set an angle by hand and call update with no world step between, so the expected numbers
// depend on update alone. The swing and the fall alternate update with LevelFrameDriver frames, so
// the joint and the solver take part. Items from make stay held in keep, so the test of an item's
// end creates its own. Node positions are in pixels and body positions in metres, at 32 pixels to
// the metre.
class SceneryItemTest : public LevelAssetsFixture {
protected:
    // Pins the item to the fixture's ground and holds it twice, on the level and in keep, so it
    // outlives the calling scope. A refused type comes back as null and is stored nowhere, which
    // lets the unknown-type test call this too.
    std::shared_ptr<SceneryItem> make(int type, const Vec2& at = Vec2(300, 0), bool mirrored = false,
                                      float offset = 0) {
        auto item = SceneryItem::createWithType(world.get(), ground, at, type, mirrored, offset);
        if (item) {
            level->addChild(item.get());
            keep.push_back(item);
        }
        return item;
    }

    // The count runs over everything recorded since the last played.clear(), so callers clear
    // first or compare the count before and after a step.
    int twigs() const { return static_cast<int>(std::count(played.begin(), played.end(), "environment_twig.aifc")); }
};

TEST_F(SceneryItemTest, EachTypeBuildsItsPicturesAndAPinnedSpringBar) {
    // One row per type. Equal restLow and restHigh mean a fixed rest angle; different ones bound
    // an angle drawn for each item, as with type 2, which may rest up to 0.35 radians to either
    // side of upright. A null base means the type has no base picture.
    struct Case {
        int type;
        const char* branch;
        Vec2 anchor;
        const char* base;
        float restLow, restHigh;
        float density, length;
        bool rotates, silent;
        float spring;
    };
    // Upright in Box2D's terms: angles are radians counted counter-clockwise from the x axis, and
    // the bar lies along its own x axis.
    const float h = kPi / 2;
    const Case cases[] = {
        {2, "swamp_game_ground_branch_1.png", Vec2(3.0f / 74, 3.0f / 13), "swamp_game_ground_branch_1_shadow.png",
         h - 0.35f, h + 0.35f, 2.2f, 55, false, false, 1},
        {3, "swamp_game_ground_branch_2.png", Vec2(0.02f, 14.0f / 23), "swamp_game_ground_branch_2_shadow.png",
         h - 0.35f, h + 0.35f, 5, 30, false, false, 1},
        {4, "swamp_game_hunting_hut_branch.png", Vec2(2.0f / 21, 4.0f / 13), nullptr, h + 0.3f, h + 0.3f, 5, 30, false,
         false, 1},
        {5, "swamp_game_trunk_and_rocks_branch.png", Vec2(1.0f / 49, 5.0f / 27), nullptr, h + 0.35f, h + 0.35f, 4, 36,
         false, false, 1},
        {6, "swamp_game_hill_2_branch.png", Vec2(4.0f / 41, 0.64f), nullptr, h - 0.15f, h - 0.15f, 5, 30, false, false,
         1},
        {7, "beach_game_icecream_truck_edible.png", Vec2(23.0f / 44, 1.0f / 12), nullptr, h, h, 2.2f, 56, false, false,
         1},
        {8, "swamp_game_tree_stump_4_branch.png", Vec2(0.5f, 1.0f / 15), nullptr, 0.4f, 0.4f, 4, 36, false, false, 1},
        {9, "beach_game_tree_stump_4_branch.png", Vec2(0.5f, 1.0f / 15), nullptr, 0.4f, 0.4f, 4, 36, false, false, 1},
        {10, "snow_game_tree_stump_4_branch.png", Vec2(0.5f, 1.0f / 15), nullptr, 0.4f, 0.4f, 4, 36, false, false, 1},
        {11, "snow_branch_ski_1.png", Vec2(0.5f, 1.0f / 7), "snow_branch_ski_base.png", h, h, 2.2f, 56, true, false, 1},
        {12, "snow_branch_stick_1.png", Vec2(0.5f, 0.2f), "snow_branch_stick_base.png", h - 0.35f, h + 0.35f, 2.2f, 56,
         true, false, 1},
        {13, "swamp_game_trailer_house_antenna.png", Vec2(0.5f, 0.27f), nullptr, h - 0.15f, h + 0.15f, 2, 50, true,
         false, 1},
        {14, "lagoon_decoration_branch_2.png", Vec2(0.5f, 31.0f / 70), "lagoon_decoration_branch_2_bg.png", h - 0.15f,
         h + 0.15f, 0.2f, 22, false, true, 0.3f},
        {15, "lagoon_decoration_branch_1.png", Vec2(0.5f, 19.0f / 68), "lagoon_decoration_branch_1_bg.png", h - 0.15f,
         h + 0.15f, 0.2f, 40, false, true, 0.5f},
    };
    // Declared outside the loop so that the check after it covers the pictures of all rows
    // together.
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        auto item = make(c.type, Vec2(300, 0));
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->_branchSprite, nullptr);
        EXPECT_TRUE(shows(item->_branchSprite, c.branch));
        EXPECT_EQ(item->_branchSprite->getAnchorPoint(), c.anchor);
        // Both sides are reduced to a bool, so a base that is missing and a base that should not
        // be there both fail.
        EXPECT_EQ(item->_baseSprite != nullptr, c.base != nullptr);
        if (c.base) {
            EXPECT_TRUE(shows(item->_baseSprite, c.base));
        }
        EXPECT_EQ(item->_secondBranchSprite != nullptr, c.type == 11);
        // Base first, the branch last.
        ASSERT_FALSE(item->getChildren().empty());
        EXPECT_EQ(item->getChildren().back(), item->_branchSprite.get());
        if (c.base) {
            EXPECT_EQ(item->getChildren().front(), item->_baseSprite.get());
        }
        EXPECT_EQ(item->getAnchorPoint(), Vec2(0, 0));
        // The small tolerance absorbs float rounding for the fixed types, whose two limits are the
        // same number.
        EXPECT_GE(item->_restAngle, c.restLow - 1e-5f);
        EXPECT_LE(item->_restAngle, c.restHigh + 1e-5f);
        EXPECT_EQ(item->_rotatesSprites, c.rotates);
        EXPECT_EQ(item->_silent, c.silent);
        EXPECT_FLOAT_EQ(item->_springStrength, c.spring);
        EXPECT_FALSE(item->_followsBody);
        if (c.silent) {
            EXPECT_EQ(item->_branchSprite->getColor(), Color3B(205, 220, 255));
        }

        // The bar: one box `length` long and 2 thick from the pin along x.
        b2Body* body = item->_body;
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetType(), b2_dynamicBody);
        // The body's user data leads back from a physics hit to the node. It is read as a Node
        // pointer, so it has to be stored as one and not as some other base of the item.
        EXPECT_EQ(reinterpret_cast<gx::Node*>(body->GetUserData().pointer), item.get());
        EXPECT_NEAR(body->GetPosition().x * 32, 300, 1e-3f);
        EXPECT_NEAR(body->GetPosition().y * 32, 0, 1e-3f);
        // The bar starts at its rest angle, so a new item has nothing to swing back from.
        EXPECT_FLOAT_EQ(body->GetAngle(), item->_restAngle);
        b2Fixture* fixture = body->GetFixtureList();
        ASSERT_NE(fixture, nullptr);
        // No second fixture follows the first, so the filter, density and box checked below
        // describe the whole bar.
        EXPECT_EQ(fixture->GetNext(), nullptr);
        EXPECT_EQ(fixture->GetFilterData().categoryBits, 0x0400);
        // The mask leaves out 0x0400, the bars' own category, so with group 0 two bars never
        // collide. The swing test relies on this: its items stay in the world at one and the same
        // spot.
        EXPECT_EQ(fixture->GetFilterData().maskBits, 0x62E5);
        EXPECT_EQ(fixture->GetFilterData().groupIndex, 0);
        EXPECT_FLOAT_EQ(fixture->GetDensity(), c.density);
        EXPECT_FLOAT_EQ(fixture->GetFriction(), 0);
        EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0);
        b2AABB box;
        // The box starts inside out, lower above upper, so the first vertex replaces both corners
        // and the rest only widen it.
        box.lowerBound.Set(1e9f, 1e9f);
        box.upperBound.Set(-1e9f, -1e9f);
        // The cast holds because the bar is a box, which Box2D stores as a polygon; another shape
        // type would make m_vertices meaningless.
        const auto* shape = static_cast<const b2PolygonShape*>(fixture->GetShape());
        for (int i = 0; i < shape->m_count; ++i) {
            box.lowerBound = b2Min(box.lowerBound, shape->m_vertices[i]);
            box.upperBound = b2Max(box.upperBound, shape->m_vertices[i]);
        }
        EXPECT_NEAR(box.lowerBound.x * 32, 0, 1e-3f);
        EXPECT_NEAR(box.upperBound.x * 32, c.length, 1e-3f);
        // Only the thickness is compared, not where it lies across the pin.
        EXPECT_NEAR((box.upperBound.y - box.lowerBound.y) * 32, 2, 1e-3f);

        // Pinned to the ground at the bar's origin, the motor its spring.
        ASSERT_NE(item->_joint, nullptr);
        // The order of the bodies sets the sign of the spring. Box2D measures a revolute joint as
        // body B's angle minus body A's, so with the bar as A a positive motor speed turns the bar
        // towards smaller angles.
        EXPECT_EQ(item->_joint->GetBodyA(), body);
        EXPECT_EQ(item->_joint->GetBodyB(), ground);
        EXPECT_FALSE(item->_joint->GetCollideConnected());
        EXPECT_TRUE(item->_joint->IsMotorEnabled());
        EXPECT_FLOAT_EQ(item->_joint->GetMaxMotorTorque(), 90);
        // Without joint limits only the motor opposes a push, so the bar can be bent to any angle.
        EXPECT_FALSE(item->_joint->IsLimitEnabled());
        EXPECT_NEAR(item->_joint->GetAnchorA().x * 32, 300, 1e-3f);
    }
    EXPECT_EQ(log.count("missing resource"), 0u);
}

TEST_F(SceneryItemTest, UnknownTypesAndMissingWorldsMakeNothingWithOneLine) {
    // Covers the numbers just outside the valid range 2 to 15, as well as zero, a negative and a
    // far too large one.
    for (int type : {1, 16, 0, -3, 5706}) {
        SCOPED_TRACE(type);
        // A fresh capture for each type, so that exactly one line per refused call is proved and
        // not merely five in total.
        LogCapture log;
        const size_t bodies = world->GetBodyCount();
        EXPECT_EQ(make(type), nullptr);
        EXPECT_EQ(log.count("unknown type"), 1u);
        // A refused type must not leave a body behind, since no item would exist to destroy it
        // later.
        EXPECT_EQ(world->GetBodyCount(), bodies);
    }
    LogCapture log;
    // Type 4 is valid, so only the null world or ground can be the reason for refusing. The last 0
    // is the mirrored flag, not the offset, which is left at its default.
    EXPECT_EQ(SceneryItem::createWithType(nullptr, ground, Vec2(0, 0), 4, 0), nullptr);
    EXPECT_EQ(SceneryItem::createWithType(world.get(), nullptr, Vec2(0, 0), 4, 0), nullptr);
    EXPECT_EQ(log.count("scenery item 4 not made"), 2u);
}

TEST_F(SceneryItemTest, MirroringAndOffsetsPlaceThePicturesAlongTheRestDirection) {
    struct Case {
        int type;
        bool mirrored;
        float offset;
        float rest;       // -1: drawn, read from the item
        float usedOffset; // what the item stands off by
    };
    // Mirroring reflects the rest angle about the vertical as pi minus the angle. For type 8 with
    // offset 10 that is pi - 0.4, about 2.742, so the item stands near x = 100 - 9.21 = 90.79 and
    // y = 20 + 3.89 = 23.89.
    const Case cases[] = {
        {4, false, 0, kPi / 2 + 0.3f, 0},
        {4, true, 0, kPi - (kPi / 2 + 0.3f), 0},
        {8, true, 10, kPi - 0.4f, 10},
        {5, false, 12, kPi / 2 + 0.35f, 12},
        // The lagoon's small branch always stands 5 off.
        {14, false, 40, -1, 5},
        {14, true, -7, -1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.mirrored ? " mirrored" : ""));
        auto item = make(c.type, Vec2(100, 20), c.mirrored, c.offset);
        ASSERT_NE(item, nullptr);
        // A drawn angle can't be known beforehand, so it is taken from the item. For those rows
        // the angle check below compares a value with itself, and the position checks carry the
        // test.
        const float rest = c.rest < 0 ? item->_restAngle : c.rest;
        EXPECT_NEAR(item->_restAngle, rest, 1e-6f);
        EXPECT_NEAR(item->getPositionX(), 100 + std::cos(rest) * c.usedOffset, 1e-3f);
        EXPECT_NEAR(item->getPositionY(), 20 + std::sin(rest) * c.usedOffset, 1e-3f);
        // The offset moves only the node; the bar's pin stays at the point that was asked for.
        EXPECT_NEAR(item->_body->GetPosition().x * 32, 100, 1e-3f);
    }
}

TEST_F(SceneryItemTest, ABentBarSwingsBackAndSnapsExactlyToRest) {
    LevelFrameDriver driver(world.get());
    driver.level = level;
    struct Case {
        int type;
        float bend; // radians away from rest
    };
    // The bends go to both sides of rest, and type 11 adds one that turns its own pictures.
    for (const Case& c : {Case{7, 0.8f}, Case{7, -1.2f}, Case{11, 0.6f}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " bent " << c.bend);
        auto item = make(c.type, Vec2(-400, 0));
        ASSERT_NE(item, nullptr);
        const Vec2 placed = item->getPosition();
        // Turns the bar about its own origin, which is the pin, so the joint is not pulled apart
        // and only the angle is wrong.
        item->_body->SetTransform(item->_body->GetPosition(), item->_restAngle + c.bend);
        bool snapped = false;
        float previous = std::fabs(c.bend);
        for (int i = 0; i < 240; ++i) {
            // Update comes before the frame so that the motor speed it sets is already in force
            // when the world steps.
            item->update(1 / 60.0f);
            driver.frame();
            const float away = std::fabs(item->_body->GetAngle() - item->_restAngle);
            // Six frames in, the bar must be nearer to rest than at the start; previous keeps the
            // initial bend and is not updated in the loop.
            if (i == 5) {
                EXPECT_LT(away, previous) << "the spring pulls it back";
            }
            // A motor that is switched off marks the snap. The flag latches, so the snap counts in
            // whichever frame it comes.
            snapped = snapped || !item->_joint->IsMotorEnabled();
        }
        // The loop ends on a driver frame, so one more update runs on the state it left before the
        // exact values are checked.
        item->update(1 / 60.0f);
        EXPECT_TRUE(snapped);
        EXPECT_FALSE(item->_joint->IsMotorEnabled());
        EXPECT_FLOAT_EQ(item->_body->GetAngle(), item->_restAngle);
        EXPECT_FLOAT_EQ(item->_body->GetAngularVelocity(), 0);
        EXPECT_FLOAT_EQ(item->_joint->GetMotorSpeed(), 0);
        // The pass turns it with its bar but leaves it where it stands,
        // except the types that turn their own pictures.
        EXPECT_EQ(item->getPosition(), placed);
        if (item->_rotatesSprites) {
            EXPECT_FLOAT_EQ(item->getRotation(), 0);
            // Node rotation is in degrees and clockwise, hence the minus sign and 57.29578, which
            // is 180 / pi. The 90 makes an upright bar give an unturned picture: at a rest of pi /
            // 2 the result is 0.
            EXPECT_NEAR(item->_branchSprite->getRotation(), 90 - item->_restAngle * 57.29578f, 1e-3f);
            EXPECT_EQ(item->_branchSprite->getRotation(), item->_secondBranchSprite->getRotation());
        } else {
            EXPECT_NEAR(item->getRotation(), item->_restAngle * -57.29578f, 1e-3f);
        }
    }
}

TEST_F(SceneryItemTest, TheSpringSpeedFollowsTheAngleAndStopsAtItsLimit) {
    auto item = make(4);
    auto lagoon = make(15);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(lagoon, nullptr);
    struct Case {
        SceneryItem* item;
        float away; // radians from rest
        float previous;
        float expected;
    };
    // The rows fit 10 x strength x away plus 0.8 x the previous speed, cut off at 25 x strength.
    // Row two gives 10 x -0.3 + 0.8 x 2 = -1.4. Row three would be 20 + 8 = 28 and stops at 25.
    // Type 15 has strength 0.5, so its limit is 12.5.
    const Case cases[] = {
        {item.get(), 0.5f, 0, 5},           {item.get(), -0.3f, 2, -1.4f}, {item.get(), 2.0f, 10, 25},
        {item.get(), -3.0f, 0, -25},        {lagoon.get(), 0.5f, 0, 2.5f}, {lagoon.get(), 3.0f, 5, 12.5f},
        {lagoon.get(), -1.0f, -20, -12.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.item->_type << " away " << c.away);
        // The same two items serve several rows, so angle, angular velocity and motor speed are
        // all set anew; a leftover speed would carry over into the next result.
        c.item->_body->SetTransform(c.item->_body->GetPosition(), c.item->_restAngle + c.away);
        c.item->_body->SetAngularVelocity(0);
        c.item->_joint->SetMotorSpeed(c.previous);
        c.item->update(1 / 60.0f);
        // Far from rest the motor has to stay on; it goes off only with the snap.
        EXPECT_TRUE(c.item->_joint->IsMotorEnabled());
        EXPECT_NEAR(c.item->_joint->GetMotorSpeed(), c.expected, 1e-4f);
    }
}

TEST_F(SceneryItemTest, TwigSoundsComeAtMostEveryThirtyFramesAndNeverFromTheLagoon) {
    struct Case {
        int type;
        float factor;
        int first;    // update that plays first (1-based)
        int interval; // updates between two sounds
    };
    // A first of 0 marks a type that must stay silent. The interval is 30 frames divided by the
    // factor, so at factor 2 it takes 15 updates. At factor 1 type 4 sounds at updates 6, 36 and
    // 66, enough within 80 to measure the spacing.
    const Case cases[] = {{4, 1, 6, 30}, {4, 2, 4, 15}, {11, 1, 6, 30}, {15, 1, 0, 0}, {14, 2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " factor " << c.factor);
        FPSManager::getInstance()->setFrameMultiplier(c.factor);
        auto item = make(c.type);
        ASSERT_NE(item, nullptr);
        played.clear();
        std::vector<int> at;
        // A bend of 20 degrees between every two updates.
        for (int i = 1; i <= 80; ++i) {
            // Alternating between 0 and 20 makes each update see a full 20 degrees of change from
            // the one before, so only the spacing rule holds sounds back.
            const float r = (i % 2) ? 0.0f : 20.0f;
            // Types that turn their own pictures take the angle from the bar, as 90 minus its
            // degrees: a bar at 70 gives a picture at 20. The others are read from the node's
            // rotation, which is set directly since no driver frame copies it from the bar here.
            if (item->_rotatesSprites)
                item->_body->SetTransform(item->_body->GetPosition(), (90 - r) / 57.29578f);
            else
                item->setRotation(r);
            const int before = twigs();
            item->update(1 / 60.0f);
            if (twigs() > before) at.push_back(i);
        }
        if (!c.first) {
            EXPECT_TRUE(at.empty());
            continue;
        }
        ASSERT_GE(at.size(), 2u);
        EXPECT_EQ(at[0], c.first);
        for (size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], c.interval);
    }
    // FPSManager is shared by the whole process, so the factor goes back to 1 before the next part
    // and later tests.
    FPSManager::getInstance()->setFrameMultiplier(1);
    // A slow bend never sounds.
    auto item = make(2);
    played.clear();
    // Type 2 is not a silent type, so it is the 10 degrees per update that keeps it quiet, even
    // though the turn adds up to 990 degrees.
    for (int i = 0; i < 100; ++i) {
        item->setRotation(i * 10.0f);
        item->update(1 / 60.0f);
    }
    EXPECT_EQ(twigs(), 0);
}

TEST_F(SceneryItemTest, TheBaseStaysUprightWhileTheItemBends) {
    auto item = make(2);
    ASSERT_NE(item, nullptr);
    for (float r : {0.0f, 35.0f, -60.0f}) {
        item->setRotation(r);
        item->update(1 / 60.0f);
        // The base is a child of the item and inherits its rotation; the opposite angle cancels
        // that, so 35 on the item needs -35 on the base.
        EXPECT_FLOAT_EQ(item->_baseSprite->getRotation(), -r);
    }
    // The ski turns its own pictures; its base is left as it is.
    auto ski = make(11);
    ASSERT_NE(ski, nullptr);
    ski->setRotation(30);
    ski->update(1 / 60.0f);
    EXPECT_FLOAT_EQ(ski->_baseSprite->getRotation(), 0);
}

TEST_F(SceneryItemTest, AJointGoneWithTheGroundIsForgottenAndTheBarLeftToTheWorld) {
    LevelFrameDriver driver(world.get());
    // A ledge of its own to stand on, taken away under it.
    b2BodyDef def;
    def.position.Set(20, 5);
    // A default b2BodyDef is static, so the ledge hangs where it is put; 20 and 5 metres are the
    // 640 and 160 pixels used for the item.
    b2Body* ledge = world->CreateBody(&def);
    // Created directly because make would pin it to the fixture's ground, which stays.
    auto item = SceneryItem::createWithType(world.get(), ledge, Vec2(640, 160), 7, 0);
    ASSERT_NE(item, nullptr);
    keep.push_back(item);
    level->addChild(item.get());
    item->_body->SetAngularVelocity(3);
    ActorPhysics::destroyBody(world.get(), ledge);
    // Box2D destroys a body's joints along with it, so the item has to drop its pointer at that
    // moment or update would touch freed memory. The bar is a body of its own and survives.
    EXPECT_EQ(item->_joint, nullptr);
    ASSERT_NE(item->_body, nullptr);
    for (int i = 0; i < 30; ++i) {
        driver.frame();
        item->update(1 / 60.0f);
    }
    // Nothing holds the bar: it falls.
    EXPECT_LT(item->_body->GetPosition().y * 32, 140);
    ActorPhysics::destroyBody(world.get(), item->_body);
    EXPECT_EQ(item->_body, nullptr);
    // With neither bar nor joint left, update must simply return; getting through this call is the
    // check.
    item->update(1 / 60.0f);
}

// A level that goes takes its scenery with it while the world stays for the
// next level: a bar left in the world would point at a freed item (a later
// ray cast through it crashed).
TEST_F(SceneryItemTest, AnItemThatGoesTakesItsBarAndPinOutOfTheWorld) {
    // The world already holds the fixture's own bodies, so the counts are compared with this
    // starting point and not with zero.
    const int bodies = world->GetBodyCount();
    const int joints = world->GetJointCount();
    {
        // Not made through make, whose entry in keep would hold the item alive past the end of
        // this scope.
        auto item = SceneryItem::createWithType(world.get(), ground, Vec2(300, 0), 5, false, 0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(world->GetBodyCount(), bodies + 1);
        EXPECT_EQ(world->GetJointCount(), joints + 1);
        level->addChild(item.get());
        item->removeFromParent();
    }
    // The counts are read only after the local pointer is gone and the pool is drained, so that no
    // pending reference still keeps the item and its bar.
    drainPool();
    EXPECT_EQ(world->GetBodyCount(), bodies);
    EXPECT_EQ(world->GetJointCount(), joints);

    // An item whose bar the world destroyed first leaves nothing to destroy.
    {
        auto item = SceneryItem::createWithType(world.get(), ground, Vec2(300, 0), 5, false, 0);
        ASSERT_NE(item, nullptr);
        // The item's pointer must be cleared here, because its destructor would otherwise destroy
        // the same body a second time.
        ActorPhysics::destroyBody(world.get(), item->_body);
        EXPECT_EQ(item->_body, nullptr);
    }
    drainPool();
    EXPECT_EQ(world->GetBodyCount(), bodies);
}

} // namespace
} // namespace gx::test
