// The user data of characters' bodies: what a part reports, and the side
// and death questions the physics callbacks ask through it, with a real
// player and real zombies in a gameplay world.

#include "game/world/actors/ActorWorldFixture.h"

#include "engine/scene/Sprite.h"
#include "game/world/actors/Player.h"
#include "game/world/actors/ActorBodyPart.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace gx::test {
namespace {

class ActorBodyPartTest : public ActorWorldFixture {
protected:
    // The zombie goes into `keep`, so it outlives the calling test body and is dropped in
    // TearDown. A failed create comes back as null and is not kept, which is why callers assert on
    // it.
    std::shared_ptr<Zombie> addZombie(float x) {
        auto zombie = Zombie::create(world.get(), Vec2(x, 40), ZombieInfoForGameplay::create(5));
        if (zombie) keep.push_back(zombie);
        return zombie;
    }
};

TEST_F(ActorBodyPartTest, PartsReportTheirIdBodiesSpriteAndActor) {
    auto zombie = addZombie(0);
    ASSERT_NE(zombie, nullptr);
    // Two bodies of the zombie's own are borrowed, so both already exist in the world. The parts
    // made below are extra ones and do not go into `_bodyParts`.
    b2Body* body = zombie->_bodyParts[0]->_body;
    b2Body* other = zombie->_bodyParts[1]->_body;
    auto sprite = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
    ASSERT_NE(sprite, nullptr);

    auto main = ActorBodyPart::create(zombie, body, sprite);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->_partId, ActorBodyPart::kMainBody);
    EXPECT_EQ(main->_body, body);
    EXPECT_EQ(main->_linkedBody, nullptr);
    EXPECT_EQ(main->getActor(), zombie);
    EXPECT_EQ(main->getSprite(), sprite);

    // The argument order matters: the part's own body comes first and the linked one second. Using
    // `other` and `body` here, the reverse of their roles above, would show up a swap.
    auto limb = ActorBodyPart::createWithPartId(zombie, other, body, sprite, ActorBodyPart::kLimb);
    ASSERT_NE(limb, nullptr);
    EXPECT_EQ(limb->_partId, ActorBodyPart::kLimb);
    EXPECT_EQ(limb->_body, other);
    EXPECT_EQ(limb->_linkedBody, body);

    // Without an actor nothing is made.
    EXPECT_EQ(ActorBodyPart::create(nullptr, body, sprite), nullptr);
    EXPECT_EQ(ActorBodyPart::createWithPartId(nullptr, body, other, sprite, 2), nullptr);

    // The part holds its sprite weakly: once the sprite goes it answers empty.
    sprite.reset();
    // Resetting the local pointer may leave a reference waiting in the pool, so the pool is
    // drained before the weak link is checked.
    drainPool();
    EXPECT_EQ(main->getSprite(), nullptr);
}

TEST_F(ActorBodyPartTest, AReleasedActorAnswersEmpty) {
    std::shared_ptr<ActorBodyPart> part;
    {
        // Created directly rather than through addZombie, because `keep` would hold the zombie and
        // it would never be released at the end of this block.
        auto zombie = Zombie::create(world.get(), Vec2(0, 40), ZombieInfoForGameplay::create(5));
        ASSERT_NE(zombie, nullptr);
        // Body and sprite may both be null; only a missing actor makes creation fail.
        part = ActorBodyPart::create(zombie, nullptr, nullptr);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->getActor(), zombie);
    }
    drainPool();
    EXPECT_EQ(part->getActor(), nullptr);
    EXPECT_EQ(part->getSprite(), nullptr);
}

TEST_F(ActorBodyPartTest, SideAndDeathQuestions) {
    auto player = Player::create(world.get(), Vec2(0, 65), 1, 0, 0);
    ASSERT_NE(player, nullptr);
    level->addChild(player.get(), 10);
    keep.push_back(player);
    auto zombie = addZombie(200);
    auto otherZombie = addZombie(400);
    ASSERT_NE(zombie, nullptr);
    ASSERT_NE(otherZombie, nullptr);
    const std::shared_ptr<Actor> none;
    struct Case {
        const char* name;
        std::shared_ptr<Actor> a, b;
        bool same;
    };
    // Sides are compared by kind and not by identity, so two different zombies match. An empty
    // actor has no side: even two empty ones give false.
    const Case cases[] = {
        {"two zombies", zombie, otherZombie, true}, {"player, zombie", player, zombie, false},
        {"zombie, player", zombie, player, false},  {"player, itself", player, player, true},
        {"empty first", none, zombie, false},       {"empty second", player, none, false},
        {"both empty", none, none, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ActorBodyPart::areOnSameSide(c.a, c.b), c.same) << c.name;
    EXPECT_TRUE(ActorBodyPart::isPlayerSide(player));
    EXPECT_FALSE(ActorBodyPart::isPlayerSide(zombie));

    EXPECT_FALSE(ActorBodyPart::isActorDead(zombie));
    // Death is asked of one actor at a time: killing this zombie must leave the other zombie, on
    // the same side, alive.
    zombie->actorDied();
    EXPECT_TRUE(ActorBodyPart::isActorDead(zombie));
    EXPECT_FALSE(ActorBodyPart::isActorDead(otherZombie));
    EXPECT_FALSE(ActorBodyPart::isActorDead(player));
}

} // namespace
} // namespace gx::test
