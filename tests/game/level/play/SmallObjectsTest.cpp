// Small objects of a level: the hit flash (kinds, following an actor,
// drift), the coin counter's flying amounts and challenge pointer, and the
// records the levels place things with.

#include "game/level/play/ZombieFixture.h"

#include "engine/files/FileUtils.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/text/Label.h"
#include "game/data/save/GameDataRecords.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/world/stage/CoinCollectIndicator.h"
#include "game/catalogues/levels/DecorationItemInfo.h"
#include "game/world/objects/HitAnimation.h"
#include "game/world/actors/ActorBodyPart.h"
#include "game/world/objects/RayCastCallbackForParticles.h"
#include "game/world/objects/ZombieEscapePlaceInfo.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

// Exercises the hit flash, the coin counter, the placement records and the particles' ray cast and
// area query on a small running level. The flash and counter tests add the object to the level,
// move it or its actor, let director frames pass and compare the result, so what they check is the
// work of the scene's own updates. The records are only created and read back, and the ray and
// area tests ask the physics world directly without running a frame. The coin test changes the
// shared search paths and the current challenge, and puts the paths back at its end.
class SmallObjectsTest : public ZombieFixture {
protected:
    // Drives the whole director in steps of 1/60 s, so frames(3) is 0.05 s and frames(10) about
    // 0.17 s. Objects must be in the scene to take part.
    void frames(int n) {
        for (int i = 0; i < n; ++i) DirectorTest::frame(1 / 60.0f);
    }
    // Sprites cut from one sheet share a texture, so the rectangle is compared too. A null sprite
    // or an unknown frame name gives false, which fails the expectation instead of crashing.
    static bool showsFrame(Sprite* sprite, const std::string& name) {
        SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        return sprite && f && sprite->getTexture() == f->getTexture() && sprite->getTextureRect().equals(f->getRect());
    }
};

TEST_F(SmallObjectsTest, FlashKindsPickTheirPictureAndTint) {
    // Only kind 1 is tinted. Kind 9 shows that a number outside 0 to 4 still yields a flash, with
    // the picture of kinds 2 and 3.
    const struct {
        int kind;
        const char* frame;
        Color3B colour;
    } rows[] = {
        {0, "harpoon_zombie_hit.png", Color3B(255, 255, 255)}, {1, "harpoon_zombie_hit.png", Color3B(255, 255, 100)},
        {2, "player_hit.png", Color3B(255, 255, 255)},         {3, "player_hit.png", Color3B(255, 255, 255)},
        {4, "harpoon_zombie_hit.png", Color3B(255, 255, 255)}, {9, "player_hit.png", Color3B(255, 255, 255)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        auto flash = HitAnimation::create(r.kind);
        ASSERT_NE(flash, nullptr);
        EXPECT_TRUE(showsFrame(flash.get(), r.frame));
        EXPECT_EQ(flash->getColor(), r.colour);
        EXPECT_EQ(flash->getAnchorPoint(), Vec2(0.5f, 0.5f));
        // No drift at the start, so a flash stays put until it follows an actor or is given one.
        EXPECT_EQ(flash->_drift, Vec2());
    }
    // Made without a kind: the empty picture at the corner.
    auto plain = qm_node_allocator<HitAnimation>::create();
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(showsFrame(plain.get(), "empty.png"));
    EXPECT_EQ(plain->getAnchorPoint(), Vec2(0, 0));
}

TEST_F(SmallObjectsTest, AFlashFollowsItsActorAndStaysWhenTheActorGoes) {
    auto z = makeZombie(1, 300);
    ASSERT_NE(z, nullptr);
    auto flash = HitAnimation::create(0);
    level->addChild(flash.get());
    // The offset from the actor is (10, 40) when following begins. It is the distance that must
    // survive the actor's move of (50, 5), not the flash's place in the level.
    flash->setPosition(z->getPosition() + Vec2(10, 40));
    flash->followActor(z, flash->getPosition());
    z->setPosition(z->getPosition() + Vec2(50, 5));
    frames(1);
    EXPECT_EQ(flash->getPosition(), z->getPosition() + Vec2(10, 40));
    // Told to stop (the layer does so when the actor is removed), it stays.
    flash->stopFollowingActor(z);
    const Vec2 left = flash->getPosition();
    z->setPosition(z->getPosition() + Vec2(100, 0));
    frames(3);
    EXPECT_EQ(flash->getPosition(), left);
    // An actor that is gone is not followed either; a drift moves the flash.
    auto other = makeZombie(1, 600);
    flash->followActor(other, flash->getPosition());
    EXPECT_TRUE(flash->isFollowing(other));
    flash->stopFollowingActor(z);
    EXPECT_TRUE(flash->isFollowing(other)) << "only its own actor stops it";
    // The actor has to be really gone, so it is taken out of the fixture's lists, the driver's
    // list and its parent before the last pointer here is reset. One holder left over would keep
    // it alive and the frames below would prove nothing.
    zombies.clear();
    driver->actors.clear();
    keep.erase(std::remove(keep.begin(), keep.end(), std::static_pointer_cast<Node>(other)), keep.end());
    other->removeFromParent();
    other.reset();
    frames(2);
    EXPECT_EQ(flash->getPosition(), left);
    // Drift counts per frame, not per second: three frames of (1, 2) move the flash by (3, 6).
    flash->_drift = Vec2(1, 2);
    frames(3);
    EXPECT_EQ(flash->getPosition(), left + Vec2(3, 6));
}

TEST_F(SmallObjectsTest, CoinAmountsFlyInAndAllReachTheTotal) {
    // The search paths belong to the whole process, so the old ones are kept for the end of the
    // test.
    const auto paths = FileUtils::getInstance()->getSearchPaths();
    FileUtils::getInstance()->setSearchPaths({"resources-hd/batchnodes", "resources-hd", "values", ""});
    {
        auto counter = CoinCollectIndicator::create();
        ASSERT_NE(counter, nullptr);
        level->addChild(counter.get());
        EXPECT_EQ(counter->getChallengePointer(), nullptr) << "no coin challenge runs";
        counter->addCoinWithNumber(5);
        Sprite* coin = counter->getCoinSprite();
        ASSERT_NE(coin, nullptr);
        // The total grows at once while the label waits for the flying number, so the two differ
        // during the flight.
        EXPECT_EQ(counter->getTotal(), 5);
        EXPECT_EQ(counter->getTotalLabel()->getString(), "") << "the number is still flying";
        frames(3);
        // 0.05 s later a second amount: both arrive and add up.
        counter->addCoinWithNumber(7);
        EXPECT_EQ(counter->getCoinSprite(), coin) << "one coin for the series";
        // The first amount has now had 13 frames and the second 10, enough for both to land: 5 + 7
        // = 12.
        frames(10);
        EXPECT_EQ(counter->getTotal(), 12);
        EXPECT_EQ(counter->getTotalLabel()->getString(), "12");
        const float before = coin->getPositionX();
        counter->addCoinWithNumber(1000);
        frames(10);
        EXPECT_EQ(counter->getTotalLabel()->getString(), "1012");
        EXPECT_LT(coin->getPositionX(), before) << "the coin moves left as the total widens";
        // Half the label's width is cut to a whole number before it is subtracted: a width of 45
        // gives 22, which puts the coin at -38.
        EXPECT_EQ(coin->getPositionX(), float(-16 - int(counter->getTotalLabel()->getContentSize().width / 2)));
        // The spinning coin inside runs its 21 pictures.
        ASSERT_EQ(coin->getChildrenCount(), 1);
        EXPECT_EQ(coin->getActionManager()->getNumberOfRunningActionsInTarget(coin->getChildren().at(0)), 1u);
        counter->handOverChallengePointer(); // nothing to hand over
    }
    {
        // The challenge must be running before the counter is made: the counter above, made
        // without one, has no pointer.
        auto data = GameData::getInstance();
        auto challenge = data->getCurrentChallenge();
        ASSERT_NE(challenge, nullptr);
        challenge->type = 11;
        challenge->subType = 0;
        challenge->target = 5;
        data->startChallenge(challenge);
        ASSERT_TRUE(data->isCoinsChallengeRunning());
        auto counter = CoinCollectIndicator::create();
        ASSERT_NE(counter, nullptr);
        level->addChild(counter.get());
        auto pointer = counter->getChallengePointer();
        ASSERT_NE(pointer, nullptr);
        EXPECT_TRUE(pointer->isActive());
        counter->setPosition(Vec2(300, 200));
        // The pointer is placed during the frame, 40 above the counter, so moving the counter to
        // (300, 200) shows only after one has passed.
        frames(1);
        EXPECT_EQ(pointer->getPosition(), Vec2(300, 240));
        counter->handOverChallengePointer();
        EXPECT_EQ(counter->getChallengePointer(), nullptr);
    }
    FileUtils::getInstance()->setSearchPaths(paths);
}

TEST_F(SmallObjectsTest, PlacementRecordsHoldWhatTheyAreMadeWith) {
    // The second place lies left of zero, and such a position is kept as given, not clamped.
    const struct {
        int kind;
        Vec2 at;
    } places[] = {{0, Vec2(1500, 0)}, {3, Vec2(-400, 120)}};
    for (const auto& p : places) {
        auto place = ZombieEscapePlaceInfo::create(p.kind, p.at);
        ASSERT_NE(place, nullptr);
        EXPECT_FALSE(place->marked);
        EXPECT_EQ(place->kind, p.kind);
        EXPECT_EQ(place->position, p.at);
        EXPECT_EQ(place->getPosition(), p.at);
    }
    const struct {
        const char* image;
        float width;
    } decorations[] = {{"lagoon_decoration_1.png", 75}, {"swamp_ground_decorations_2.png", 330}};
    for (const auto& d : decorations) {
        auto info = DecorationItemInfo::create(d.image, d.width);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->imageName, d.image);
        EXPECT_EQ(info->width, d.width);
    }
}

} // namespace
} // namespace gx::test

namespace gx::test {
namespace {

// The particles' ray cast and area query: only the level's ground and
// obstacles (and, unless ignored, the characters) are seen, and the nearest
// accepted surface is the one recorded whatever the order of the reports.
TEST_F(SmallObjectsTest, ParticleRaysSeeTheLevelAndCharactersOnly) {
    // Stands clear of the vertical rays at x = 300, so they report no actor even when actors are
    // not ignored.
    auto z = makeZombie(1, 600);
    ASSERT_NE(z, nullptr);
    ASSERT_NE(z->_mainBody, nullptr);
    // A foreign item and a body without a node between a high ledge and the
    // ground at x = 300.
    auto item = qm_node_allocator<GraphicItem>::create();
    keep.push_back(item);
    // Makes a static body centred at x = 300. The box takes half sizes in metres at 32 points
    // each, so it is 64 points wide and 6.4 high.
    auto blocker = [&](gx::Node* owner, float y) {
        b2BodyDef def;
        def.position.Set(300 / 32.0f, y / 32.0f);
        // The body keeps the owner as a bare number that holds no reference, so the owner must
        // outlive every query that reads it.
        def.userData.pointer = reinterpret_cast<uintptr_t>(owner);
        b2Body* body = world->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(1, 0.1f);
        body->CreateFixture(&box, 1);
        return body;
    };
    blocker(item.get(), 150);
    blocker(nullptr, 120);
    // The ray comes down from 200, so it crosses the boxes at 150 and 120 before this ledge. A
    // callback that accepted either would record a point well above 64.
    level->addBoxGround(Vec2(300, 60), Vec2(32, 4), 1); // top at 64
    for (bool ignoreActors : {true, false}) {
        RayCastCallbackForParticles ray;
        ray._ignoreActors = ignoreActors;
        world->RayCast(&ray, b2Vec2(300 / 32.0f, 200 / 32.0f), b2Vec2(300 / 32.0f, -100 / 32.0f));
        ASSERT_NE(ray._hitFixture, nullptr);
        EXPECT_NEAR(ray._hitPoint.y * 32, 64, 0.5f) << "the ledge, not the items above nor the ground below";
        // The ray is 300 points long, from 200 to -100, and the ledge's top is 136 below its
        // start, a fraction of about 0.453.
        EXPECT_NEAR(ray._hitFraction, 136 / 300.0f, 2e-3f);
        EXPECT_NEAR(ray._hitNormal.y, 1, 1e-5f);
        EXPECT_FALSE(ray._hitActor);
    }
    // Through the zombie: seen unless actors are ignored.
    const b2Vec2 at = z->_mainBody->GetPosition();
    for (bool ignoreActors : {true, false}) {
        RayCastCallbackForParticles ray;
        ray._ignoreActors = ignoreActors;
        // Runs level through the middle of the main body, 96 points to each side. Nothing else
        // acceptable lies on it, so ignoring actors leaves no hit at all.
        world->RayCast(&ray, b2Vec2(at.x - 3, at.y), b2Vec2(at.x + 3, at.y));
        EXPECT_EQ(ray._hitActor, !ignoreActors);
        if (ignoreActors) {
            EXPECT_EQ(ray._hitFixture, nullptr);
        }
    }
    QueryCallbackForParticle query;
    b2AABB box;
    box.lowerBound = at - b2Vec2(0.01f, 0.01f);
    box.upperBound = at + b2Vec2(0.01f, 0.01f);
    world->QueryAABB(&query, box);
    ASSERT_NE(query._hitFixture, nullptr);
    // The number is read back as a node and only then narrowed, because a reinterpret cast does
    // not adjust the pointer for a derived class.
    EXPECT_NE(
        dynamic_cast<ActorBodyPart*>(reinterpret_cast<gx::Node*>(query._hitFixture->GetBody()->GetUserData().pointer)),
        nullptr);
    QueryCallbackForParticle empty;
    // A one point square above the upper box, whose top is near 153. A query that meets nothing
    // must leave the fixture null.
    box.lowerBound = b2Vec2(300 / 32.0f, 180 / 32.0f);
    box.upperBound = b2Vec2(301 / 32.0f, 181 / 32.0f);
    world->QueryAABB(&empty, box);
    EXPECT_EQ(empty._hitFixture, nullptr);
}

} // namespace
} // namespace gx::test
