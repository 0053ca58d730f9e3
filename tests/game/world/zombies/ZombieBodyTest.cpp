/*
 * Builds zombies straight from gameplay records and checks that body type, parts and armour come
 * out as the record asks. Expected armour goes through armorHitPoints, so it follows that function
 * instead of fixed numbers, and a zombie counts as armoured exactly when the result is above 0.
 * Creation without a record or without a world yields null.
 */
#include "game/world/actors/ActorWorldFixture.h"

#include "game/world/actors/ActorBodyPart.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

namespace gx::test {
namespace {

class ZombieBodyTest : public ActorWorldFixture {};

TEST_F(ZombieBodyTest, AKindTwoHumanoidWithItsRecord) {
    auto record = ZombieInfoForGameplay::create(5);
    ASSERT_NE(record, nullptr);
    auto zombie = Zombie::create(world.get(), Vec2(0, 40), record);
    ASSERT_NE(zombie, nullptr);
    keep.push_back(zombie);
    EXPECT_EQ(zombie->_actorKind, 2);
    EXPECT_EQ(zombie->_bodyType, 5);
    EXPECT_EQ(zombie->getGameplayInfo(), record);
    ASSERT_EQ(zombie->_bodyParts.size(), 2u);
    EXPECT_EQ(zombie->_bodyParts[1]->_partId, ActorBodyPart::kUpperBody);
    EXPECT_EQ(zombie->_armour, armorHitPoints(record->armorType));
    EXPECT_EQ(zombie->_armoured, armorHitPoints(record->armorType) > 0);
    for (int armorType : {1, 2, 3}) {
        // A fresh record for each armour type leaves the first one unchanged, which the null-world
        // case below still uses.
        auto armoured = ZombieInfoForGameplay::create(5);
        armoured->setArmorType(armorType);
        auto z = Zombie::create(world.get(), Vec2(100 * armorType, 40), armoured);
        ASSERT_NE(z, nullptr);
        keep.push_back(z);
        EXPECT_EQ(z->_maxArmour, armorHitPoints(armorType)) << armorType;
        EXPECT_EQ(z->_armoured, armorHitPoints(armorType) > 0) << armorType;
        if (z->_armoured) {
            EXPECT_EQ(z->_armourType, armorType);
        }
    }
    EXPECT_EQ(Zombie::create(world.get(), Vec2(0, 40), nullptr), nullptr);
    EXPECT_EQ(Zombie::create(nullptr, Vec2(0, 40), record), nullptr);
}

} // namespace
} // namespace gx::test
