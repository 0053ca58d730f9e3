// Coins, machine parts and the pick-ups spent shots leave: their bodies,
// pictures and start-up animations, the city's rule for drops that fall
// away, and the challenge pointer, in a real world (ground top at y = 0).

#include "game/world/actors/ActorWorldFixture.h"

#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/data/save/GameDataRecords.h"
#include "game/world/objects/Pickables.h"
#include "game/catalogues/equipment/PickableItemsInfo.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gx::test {
namespace {

// Drops pick-ups into a real Box2D world and checks their bodies, pictures and lifetimes. The
// helper held() hands each item to the level and to the fixture's keep list, so it outlives the
// statement that made it. Time moves in three ways: frames() steps the physics and updates one
// item, tick() also lets the picture animations run, and a bare update() call leaves the body
// exactly where the test put it. Positions are given in points and bodies work in metres, at 32
// points to the metre.
class PickablesTest : public ActorWorldFixture {
protected:
    // The base fixture goes first because it sets up the world and the level that the tests use.
    // GX_RESOURCES must name the folder that holds resources-hd, or the icon frames looked up
    // later are not in the cache.
    void SetUp() override {
        ActorWorldFixture::SetUp();
        // The machine parts' resource icons come with the HUD's sheet.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(std::getenv("GX_RESOURCES")) +
                                                                 "/resources-hd/batchnodes/general_hud_assets.plist");
    }
    // A null item passes straight through, so a failed create reaches the caller's own check
    // instead of being added to the level. The level gets a plain pointer, while keep shares
    // ownership until the fixture drops it.
    template <class T>
    std::shared_ptr<T> held(std::shared_ptr<T> item) {
        if (item) {
            keep.push_back(item);
            level->addChild(item.get());
        }
        return item;
    }
    // The physics step moves every body in the world, but the update call reaches the passed item
    // only. The order matters: the scene pass and the update see the positions the step has just
    // produced.
    void frames(const std::shared_ptr<GraphicItem>& item, int n) {
        for (int i = 0; i < n; ++i) {
            step();
            GraphicItem::runScenePass(world.get(), level.get());
            item->update(1 / 60.0f);
        }
    }
    static SpriteFrame* frame(const std::string& name) {
        return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
};

TEST_F(PickablesTest, CoinsAndPartsRestOnTheGroundUpright) {
    auto coin = held(PickableCoin::create(world.get(), PickableItemsInfo::createCoin(10), Vec2(100, 60), false, 2, 3));
    auto part = held(PickableMachinePart::create(world.get(), PickableItemsInfo::createMachinePart(2, 1), Vec2(300, 60),
                                                 false, -2, 3));
    // Both items are viewed through their common base type, so one loop holds them to the same
    // body rules.
    for (const std::shared_ptr<GraphicItem>& item :
         {std::shared_ptr<GraphicItem>(coin), std::shared_ptr<GraphicItem>(part)}) {
        ASSERT_NE(item, nullptr);
        b2Body* body = item->_body;
        ASSERT_NE(body, nullptr);
        b2Fixture* f = body->GetFixtureList();
        // Box2D lets two fixtures collide only if each one's mask contains the other's category.
        // With mask 0x0200 a coin or part meets the ground and nothing from other categories, so
        // it cannot push characters or other pick-ups.
        EXPECT_EQ(f->GetFilterData().categoryBits, 0x0100);
        EXPECT_EQ(f->GetFilterData().maskBits, 0x0200);
        // A radius of 1/64 m is half a point at 32 points to the metre, so the body is almost a
        // dot whatever the size of the picture.
        EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 1 / 64.0f);
        EXPECT_FLOAT_EQ(f->GetRestitution(), 0.4f);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.95f);
        EXPECT_TRUE(body->IsFixedRotation());
        EXPECT_TRUE(item->_keepImageUpright);
    }
    EXPECT_EQ(coin->_itemInfo->kind, 9);
    EXPECT_EQ(part->_itemInfo->kind, 13);
    // The items start 60 points up, thrown upward at 3 m/s. With restitution 0.4 each bounce keeps
    // about 0.16 of the height, so 240 steps are plenty to settle. These steps move the part's
    // body too, which is why one more frame is enough for it below.
    frames(coin, 240);
    frames(part, 1);
    // The ground top is y = 0, so a resting centre sits one radius above it, at about 0.016 m. The
    // tolerance covers the small overlap the contact solver leaves.
    EXPECT_NEAR(coin->_body->GetPosition().y, 1 / 64.0f, 0.01f) << "rests on the ground";
    EXPECT_LT(coin->_body->GetLinearVelocity().Length(), 0.05f);
    EXPECT_NEAR(part->_body->GetPosition().y, 1 / 64.0f, 0.01f);
    // A machine part without a body is not made; nor a coin.
    EXPECT_EQ(PickableCoin::create(nullptr, PickableItemsInfo::createCoin(1), Vec2(0, 0), false, 0, 0), nullptr);
    // The world is real here, but a NaN coordinate cannot place a body, so create has to return
    // null rather than a part without one.
    EXPECT_EQ(PickableMachinePart::create(world.get(), PickableItemsInfo::createMachinePart(1, 1),
                                          Vec2(std::numeric_limits<float>::quiet_NaN(), 0), false, 0, 0),
              nullptr);
    // Missing item info is refused as well, even though the world and the position are good.
    EXPECT_EQ(PickableCoin::create(world.get(), nullptr, Vec2(0, 100), false, 0, 0), nullptr);
}

TEST_F(PickablesTest, MachinePartIconsByType) {
    // An empty icon name marks a type that has no icon; its scale is not compared. Types 9 and -1
    // lie just outside the known types on either side.
    const struct {
        int type;
        const char* icon;
        float scale;
    } rows[] = {{0, "resPowerIcon.png", 0.4f},
                {3, "resWaterIcon.png", 0.4f},
                {4, "machine_part_firecraker_amount_icon_gameplay.png", 0.9f},
                {5, "special_zombie_part_1.png", 0.9f},
                {8, "special_zombie_part_4.png", 0.9f},
                {9, "", 0},
                {-1, "", 0}};
    // An unknown type still yields a part. It only lacks the icon, so create must not be expected
    // to fail for it.
    for (const auto& row : rows) {
        EXPECT_EQ(PickableMachinePart::iconForType(row.type), row.icon);
        auto part = held(PickableMachinePart::create(world.get(), PickableItemsInfo::createMachinePart(row.type, 1),
                                                     Vec2(100, 100), false, 0, 0));
        ASSERT_NE(part, nullptr);
        // The picture is a container whose first child holds the layers in drawing order: index 0
        // and 1 for the glow and the rays, index 2 for the icon.
        Node* holder = part->_image->getChildren().at(0);
        // The glow, the rays and, for a known type, the icon.
        ASSERT_EQ(holder->getChildrenCount(), *row.icon ? 3 : 2) << row.type;
        if (*row.icon) {
            auto* icon = dynamic_cast<Sprite*>(holder->getChildren().at(2));
            ASSERT_NE(icon, nullptr);
            // This compares pointers, so the icon must use the very frame object the cache holds,
            // not an equal copy.
            EXPECT_EQ(icon->getSpriteFrame(), frame(row.icon)) << row.type;
            EXPECT_FLOAT_EQ(icon->getScale(), row.scale);
        }
    }
}

// In the city a drop that sinks 40 points below where it appeared (after its
// first 10 frames) goes; one thrown up faster than 15 m/s is slowed to 15 on
// its next update. Elsewhere neither.
TEST_F(PickablesTest, CityDropsStayNearTheirHeight) {
    // Both settings run through the same steps, so each difference in the results comes from the
    // city flag alone.
    for (bool city : {true, false}) {
        SCOPED_TRACE(city ? "city" : "elsewhere");
        auto coin =
            held(PickableCoin::create(world.get(), PickableItemsInfo::createCoin(5), Vec2(100, 400), city, 0, 30));
        // The throw of 30 m/s is twice the limit. No physics step runs in this test, so gravity
        // changes nothing and the speed after one update can be compared exactly: 15 in the city,
        // 30 elsewhere.
        coin->update(1 / 60.0f);
        EXPECT_FLOAT_EQ(coin->_body->GetLinearVelocity().y, city ? 15.0f : 30.0f);
        // Moved 41 points below its drop point early: kept until age 10.
        coin->_body->SetTransform(b2Vec2(100 / 32.0f, 359 / 32.0f), 0);
        coin->_body->SetLinearVelocity(b2Vec2(0, -2));
        // One update has already run, so these eight bring the count to 9, still inside the first
        // 10. The coin stays although it is 41 points down (400 - 359).
        for (int i = 0; i < 8; ++i) coin->update(1 / 60.0f);
        EXPECT_FALSE(coin->_readyForRemoval);
        // Updates 10 and 11 end the grace period, and the same 41 points now remove a city coin.
        for (int i = 0; i < 2; ++i) coin->update(1 / 60.0f);
        EXPECT_EQ(coin->_readyForRemoval, city);
        if (city) {
            EXPECT_LT(coin->_body->GetLinearVelocity().y, -2 * 0.8f * 0.8f + 1e-4f) << "slowed while below";
        }
        auto part = held(PickableMachinePart::create(world.get(), PickableItemsInfo::createMachinePart(1, 1),
                                                     Vec2(300, 400), city, 0, 0));
        // Eleven updates at the drop height use up the grace period first, so from here on only
        // the distance decides: 365 is 35 points below 400 and stays, 359 is 41 below and goes.
        for (int i = 0; i < 11; ++i) part->update(1 / 60.0f);
        part->_body->SetTransform(b2Vec2(300 / 32.0f, 365 / 32.0f), 0);
        part->update(1 / 60.0f);
        EXPECT_FALSE(part->_readyForRemoval) << "35 points below stays";
        part->_body->SetTransform(b2Vec2(300 / 32.0f, 359 / 32.0f), 0);
        part->update(1 / 60.0f);
        EXPECT_EQ(part->_readyForRemoval, city);
    }
}

TEST_F(PickablesTest, ACoinChallengeShowsAPointerThatGoesWithTheCoin) {
    auto data = GameData::getInstance();
    // This coin is made before the challenge starts. It is the control case, as the pointer is
    // decided when a coin is created.
    auto coin = held(PickableCoin::create(world.get(), PickableItemsInfo::createCoin(5), Vec2(100, 100), false, 0, 0));
    EXPECT_EQ(coin->_challengeIndicator, nullptr) << "no challenge running";
    auto challenge = data->getCurrentChallenge();
    ASSERT_NE(challenge, nullptr);
    // The current challenge record is edited in place and then started. Type 11 with subtype 0 is
    // what isCoinsChallengeRunning() accepts, and the assertion below makes sure of that before
    // the second coin is made.
    challenge->type = 11;
    challenge->subType = 0;
    challenge->target = 5;
    data->startChallenge(challenge);
    ASSERT_TRUE(data->isCoinsChallengeRunning());
    auto challenged =
        held(PickableCoin::create(world.get(), PickableItemsInfo::createCoin(5), Vec2(200, 100), false, 0, 0));
    ASSERT_NE(challenged->_challengeIndicator, nullptr);
    // The pointer hangs 80 points above the coin.
    EXPECT_EQ(challenged->_challengeIndicatorOffset, Vec2(0, 80));
    // Picking up drops the pointer at once but only flags the coin for removal, so the object can
    // still be read in the checks that follow.
    challenged->pickUp();
    EXPECT_EQ(challenged->_challengeIndicator, nullptr);
    EXPECT_TRUE(challenged->_readyForRemoval);
}

TEST_F(PickablesTest, ShotRemainsPopUpRiseOrStick) {
    // The net pops in from nothing within 0.1 s.
    auto net = held(PickableNet::create(world.get(), PickableItemsInfo::createNet(), Vec2(100, 200), false, 0, 0, 0));
    ASSERT_NE(net, nullptr);
    // The picture starts at scale 0, so the net is invisible until the first tick of its
    // animation.
    EXPECT_FLOAT_EQ(net->_image->getScale(), 0);
    EXPECT_FLOAT_EQ(net->_body->GetAngularDamping(), 3);
    // Eight ticks are about 0.133 s, safely past the 0.1 s of the animation, so the scale must
    // have landed on exactly 1.
    for (int i = 0; i < 8; ++i) tick(1 / 60.0f);
    EXPECT_FLOAT_EQ(net->_image->getScale(), 1);
    // The net's body is as wide as its picture: 48 points.
    EXPECT_NEAR(net->_body->GetFixtureList()->GetShape()->m_radius * 32, 24, 1e-3f);

    // The tesla charge: its picture rises 40 points, its body stays.
    world->SetGravity(b2Vec2(0, 0));
    // Gravity was switched off just before, so the body has no reason to fall and a change in
    // height can only come from the picture's own animation.
    auto tesla = held(
        PickableTeslaAmmo::create(world.get(), PickableItemsInfo::createTeslaAmmo(), Vec2(300, 200), b2Vec2(0, 0), 0));
    ASSERT_NE(tesla, nullptr);
    EXPECT_TRUE(tesla->_body->IsFixedRotation());
    EXPECT_FLOAT_EQ(tesla->_body->GetFixtureList()->GetRestitution(), 0);
    const Vec2 start = tesla->_image->getPosition();
    // 37 ticks are about 0.62 s, by which time the 40 point rise must be finished to within a
    // point.
    for (int i = 0; i < 37; ++i) tick(1 / 60.0f);
    EXPECT_NEAR(tesla->_image->getPositionY() - start.y, 40, 1);
    EXPECT_FLOAT_EQ(tesla->_body->GetPosition().y, 200 / 32.0f);

    // Darts: a stuck one shows the hit picture, welded where it hit and
    // switched off; a loose one keeps its gun's picture and turns.
    b2BodyDef postDef;
    // A default body definition makes a static body at the origin. It needs no fixture, as it
    // serves only as the other end of the weld.
    b2Body* post = world->CreateBody(&postDef);
    auto stuck = held(PickableFreezerGunAmmo::create(world.get(), PickableItemsInfo::createFreezerAmmo(),
                                                     Vec2(500, 200), true, post, false, 0, 0, 0.5f, 0));
    ASSERT_NE(stuck, nullptr);
    // The texture rectangles are compared here: the place on the sheet tells the hit picture from
    // the flying one.
    EXPECT_EQ(stuck->_image->getTextureRect(), frame("tranquilizer_arrow_hit.png")->getRect());
    EXPECT_FALSE(stuck->_body->IsEnabled());
    // The weld is the only joint in this world. The loose dart made next must leave the count at
    // 1, which the last line of the test checks again.
    EXPECT_EQ(world->GetJointCount(), 1);
    EXPECT_EQ(stuck->_itemInfo->kind, 14);
    auto loose = held(PickableTranquilizerArrow::create(world.get(), PickableItemsInfo::createTranquilizerArrow(),
                                                        Vec2(600, 200), false, nullptr, true, 1, 2, 0.5f, 100));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->_image->getTextureRect(), frame("tranquilizer_arrow.png")->getRect());
    EXPECT_TRUE(loose->_body->IsEnabled());
    EXPECT_FLOAT_EQ(loose->_body->GetAngle(), 0.5f);
    // Only the size of the spin is bounded, at 30 radians per second, so the dart may turn either
    // way.
    EXPECT_LE(std::fabs(loose->_body->GetAngularVelocity()), 30);
    EXPECT_FLOAT_EQ(loose->_body->GetAngularDamping(), 0.2f);
    EXPECT_TRUE(loose->_splashOnWaterCrossing);
    // The anchor lies 70% along the picture, so the dart turns about a point nearer its right end
    // than its middle.
    EXPECT_EQ(loose->_image->getAnchorPoint(), Vec2(0.7f, 0.5f));
    EXPECT_FLOAT_EQ(loose->_image->getScaleX(), 0.8f);
    EXPECT_EQ(world->GetJointCount(), 1);
}

TEST_F(PickablesTest, ShotRemainsTouchTheCharactersAsWellAsTheGround) {
    // Category 0x4000 with mask 0x2E3C, not the ground-only filter of
    // debris.
    b2BodyDef postDef;
    // The freezer dart is created as a stuck one and needs a body to be welded to, so an empty
    // static body is enough.
    b2Body* post = world->CreateBody(&postDef);
    // All four kinds go into one list of the common base type. One dart is stuck and one is loose,
    // so the filter is checked for both states.
    std::vector<std::shared_ptr<GraphicItem>> remains = {
        held(PickableNet::create(world.get(), PickableItemsInfo::createNet(), Vec2(100, 200), false, 0, 0, 0)),
        held(PickableTeslaAmmo::create(world.get(), PickableItemsInfo::createTeslaAmmo(), Vec2(300, 200), b2Vec2(0, 0),
                                       0)),
        held(PickableFreezerGunAmmo::create(world.get(), PickableItemsInfo::createFreezerAmmo(), Vec2(500, 200), true,
                                            post, false, 0, 0, 0.5f, 0)),
        held(PickableTranquilizerArrow::create(world.get(), PickableItemsInfo::createTranquilizerArrow(),
                                               Vec2(600, 200), false, nullptr, true, 1, 2, 0.5f, 100)),
    };
    for (const auto& item : remains) {
        ASSERT_NE(item, nullptr);
        SCOPED_TRACE(item->_itemInfo->kind);
        EXPECT_TRUE(item->_touchesCharacters);
        // Box2D keeps a filter on each fixture rather than on the body, so the whole list is
        // walked.
        for (b2Fixture* f = item->_body->GetFixtureList(); f; f = f->GetNext()) {
            EXPECT_EQ(f->GetFilterData().categoryBits, 0x4000);
            // The mask 0x2E3C contains 0x0200, the bit the coins use to rest on the ground, so
            // these items land as well. It contains neither 0x0100 nor 0x4000, so they pass
            // through coins and through one another.
            EXPECT_EQ(f->GetFilterData().maskBits, 0x2E3C);
        }
    }
}

} // namespace
} // namespace gx::test
