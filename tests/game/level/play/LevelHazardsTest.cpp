// The level's hazard pass and its drops: hazards leaving the bounds, killed
// hazards counting and paying, and the coins and machine parts springing up.

#include "game/level/play/LevelWorldFixture.h"

#include "game/world/objects/LevelHazard.h"
#include "game/catalogues/equipment/PickableItemsInfo.h"
#include "game/world/objects/Pickables.h"
#include "game/services/online/GameCenterHelper.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gx::test {
namespace {

// Each test sets hazards up in the state it wants, runs the level's hazard pass by hand and then
// reads the traces it leaves: the hazard list, the recorded effects, the achievement progress and
// the dropped items. No frame runs in between, so what is read comes from that one pass or drop.
class LevelHazardsTest : public LevelWorldFixture {
protected:
    // The hazard goes both into the effects, with a z-order of 100, and into the level's own list,
    // which the pass is checked against. EXPECT_NE is used because an ASSERT cannot stand in a
    // function that returns a value.
    std::shared_ptr<LevelHazard> addHazard(Vec2 at, int kind = 1) {
        auto hazard = qm_node_allocator<LevelHazard>::create();
        EXPECT_NE(hazard, nullptr);
        hazard->_kind = kind;
        hazard->setPosition(at);
        effects->addEffectChildWithZOrder(hazard, 100);
        level->_levelHazards.push_back(hazard);
        return hazard;
    }
    // This is a running total over the recorded effects, so a test compares it with a reading
    // taken before the pass.
    int hazardHits() const {
        return int(std::count_if(effects->effects.begin(), effects->effects.end(),
                                 [](const auto& e) { return e.kind == "hazardHit"; }));
    }
    // Without the achievement both readings are -1, so a check for one more fails instead of
    // passing unnoticed.
    int wildAnimals() const {
        auto achievement = GameCenterHelper::getInstance()->findAchievement(28);
        return achievement ? achievement->progress : -1;
    }
    std::vector<std::shared_ptr<PickableCoin>> coins() const {
        std::vector<std::shared_ptr<PickableCoin>> found;
        for (const auto& item : level->_pickableItems)
            if (auto coin = std::dynamic_pointer_cast<PickableCoin>(item)) found.push_back(coin);
        return found;
    }
};

TEST_F(LevelHazardsTest, OnlyHazardsThatWatchTheBoundsLeaveWhenTheyCrossThem) {
    makeLevel(-1000, 1000);
    struct Case {
        Vec2 at;
        bool watches;
        bool leaves;
    };
    // The bounds are -1000 to 1000 in x, with a floor at 0. A hazard at -1001 is out, while one
    // exactly on the corner (-1000, 0) stays. There is no ceiling: 5000 up is still inside.
    // Hazards that don't watch the bounds stay wherever they are.
    const Case cases[] = {
        {{-1001, 100}, true, true}, {{1001, 100}, true, true},    {{0, -1}, true, true},     {{-1000, 0}, true, false},
        {{0, 5000}, true, false},   {{-1001, 100}, false, false}, {{0, -300}, false, false},
    };
    // These pointers keep the hazards alive after the level has dropped them, so their state can
    // still be read below.
    std::vector<std::shared_ptr<LevelHazard>> hazards;
    for (const Case& c : cases) {
        hazards.push_back(addHazard(c.at));
        hazards.back()->_leavesWithBounds = c.watches;
    }
    level->updateLevelHazards();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const bool listed = std::find(level->_levelHazards.begin(), level->_levelHazards.end(), hazards[i]) !=
                            level->_levelHazards.end();
        // Leaving shows in three places that must agree: gone from the list, inactive, and without
        // a parent.
        EXPECT_EQ(listed, !cases[i].leaves);
        EXPECT_EQ(!hazards[i]->isActive(), cases[i].leaves);
        EXPECT_EQ(hazards[i]->getParent() == nullptr, cases[i].leaves);
    }
    // Leaving is no kill: nothing counted, nothing paid.
    EXPECT_EQ(level->_progressCount, 0);
    EXPECT_TRUE(coins().empty());
}

TEST_F(LevelHazardsTest, AKilledHazardIsNoCatchAndPaysItsAreasCoinUnlessFierce) {
    struct Case {
        int area;
        bool fierce;
        int coin; // 0: none
    };
    // The coin grows with the area, 10, 20, then 30 from area 2 on. The last row is area 0 again
    // with a summoned hazard, which still counts as a kill but pays nothing.
    for (const Case c : {Case{0, false, 10}, Case{1, false, 20}, Case{2, false, 30}, Case{3, false, 30},
                         Case{4, false, 30}, Case{0, true, 0}}) {
        SCOPED_TRACE(testing::Message() << "area " << c.area << (c.fierce ? " fierce" : ""));
        makeLevel();
        level->_levelInfo = LevelInfo::create();
        level->_levelInfo->theme = c.area;
        const int animalsBefore = wildAnimals();
        const int hitsBefore = hazardHits();
        auto hazard = addHazard(Vec2(100, 200));
        // This one is marked as hit but is already inactive. If the pass took it too, the animal
        // and hit counts would rise by two instead of one.
        auto removedAlready = addHazard(Vec2(300, 200));
        removedAlready->_active = false;
        removedAlready->_hitByPlayer = true;
        hazard->_hitByPlayer = true;
        hazard->_summoned = c.fierce;
        level->updateLevelHazards();
        EXPECT_EQ(level->_progressCount, 0) << "an animal counted as a zombie caught";
        EXPECT_EQ(wildAnimals(), animalsBefore + 1);
        EXPECT_EQ(hazardHits(), hitsBefore + 1);
        ASSERT_EQ(level->_levelHazards.size(), 1u) << "a removed hazard stays untouched";
        EXPECT_EQ(level->_levelHazards[0], removedAlready);
        const auto paid = coins();
        ASSERT_EQ(paid.size(), c.coin ? 1u : 0u);
        if (c.coin) {
            EXPECT_EQ(paid[0]->_itemInfo->value, c.coin);
            EXPECT_EQ(paid[0]->getParent() != nullptr, true);
        }
        // The level is let go before the next row makes its own, so coins() sees only the drops of
        // one row.
        level->removeFromParent();
        level.reset();
        drainPool();
    }
}

// The zombie is linked to the hazard by hand; the pass that handles the kill must also clear that
// link, or the zombie would keep pointing at a hazard that is gone.
TEST_F(LevelHazardsTest, ARiddenHazardThatGoesLetsItsRiderOff) {
    makeLevel();
    auto hazard = addHazard(Vec2(100, 200), 4);
    auto zombie = makeZombie(Vec2(100, 260));
    level->addZombie(zombie);
    zombie->_linkedHazard = hazard;
    hazard->_hitByPlayer = true;
    level->updateLevelHazards();
    EXPECT_EQ(zombie->_linkedHazard, nullptr);
}

// Straight up is 90 degrees, so the allowed range is 75 to 105. A coin at speed 12 and 75 degrees
// has a velocity of about (3.1, 11.6). Forty drops of each kind are made because the angle, and
// for parts the speed too, may differ from drop to drop.
TEST_F(LevelHazardsTest, DropsSpringUpWithinFifteenDegreesAtTheirSpeeds) {
    makeLevel();
    GameData::getInstance()->loadAccessories();
    for (int i = 0; i < 40; ++i) level->dropCoin(Vec2(0, 300), 10);
    for (int i = 0; i < 40; ++i) level->dropMachinePart(Vec2(0, 300), 2, 1);
    int coinsSeen = 0, partsSeen = 0;
    for (const auto& item : level->_pickableItems) {
        auto* graphic = dynamic_cast<GraphicItem*>(item.get());
        ASSERT_NE(graphic, nullptr);
        ASSERT_NE(graphic->_body, nullptr);
        // The world has not been stepped since the drop, so this is still the launch velocity,
        // before gravity changes it.
        const b2Vec2 v = graphic->_body->GetLinearVelocity();
        const float speed = v.Length();
        const float degrees = std::atan2(v.y, v.x) * 180 / float(M_PI);
        EXPECT_GE(degrees, 75 - 0.01f);
        EXPECT_LE(degrees, 105 + 0.01f);
        EXPECT_NE(item->getParent(), nullptr);
        if (dynamic_cast<PickableCoin*>(item.get())) {
            ++coinsSeen;
            EXPECT_NEAR(speed, 12, 0.01f);
            EXPECT_EQ(graphic->_itemInfo->value, 10) << "no accessory bonus";
        } else if (auto* part = dynamic_cast<PickableMachinePart*>(item.get())) {
            ++partsSeen;
            EXPECT_GE(speed, 6 - 0.01f);
            EXPECT_LT(speed, 12 + 0.01f);
            EXPECT_EQ(part->_itemInfo->itemId, 2);
        }
    }
    // The totals prove that the loop really met both kinds; with an empty list every check inside
    // it would pass unseen.
    EXPECT_EQ(coinsSeen, 40);
    EXPECT_EQ(partsSeen, 40);
}

TEST_F(LevelHazardsTest, TheCitysDropsStayNearWhereTheyAppeared) {
    makeLevel();
    // The flag is set on the level before anything drops, and each dropped item must then carry
    // it.
    level->_dropsStayNearStart = true;
    level->dropCoin(Vec2(0, 300), 10);
    level->dropMachinePart(Vec2(0, 300), 1, 1);
    ASSERT_EQ(level->_pickableItems.size(), 2u);
    // The casts are unchecked and rely on the items being listed in the order they were dropped,
    // the coin first and the part second.
    EXPECT_TRUE(std::static_pointer_cast<PickableCoin>(level->_pickableItems[0])->_staysNearDropHeight);
    EXPECT_TRUE(std::static_pointer_cast<PickableMachinePart>(level->_pickableItems[1])->_staysNearDropHeight);
}

} // namespace
} // namespace gx::test
