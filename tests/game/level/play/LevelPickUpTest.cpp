// Picking up: what the scan collects (by kind, age and distance), which trap
// it offers on the HUD's sign and when it takes it, what each item gives the
// player, plutonium going to the HUD, and a bait leaving the level.

#include "game/level/play/LevelWorldFixture.h"

#include "game/level/play/LevelFrameDriver.h"

#include "game/world/objects/Bait.h"
#include "game/catalogues/equipment/PickableItemsInfo.h"
#include "game/world/objects/Pickables.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/objects/Trap.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

class LevelPickUpTest : public LevelWorldFixture {
protected:
    void SetUp() override {
        LevelWorldFixture::SetUp();
        makeLevel(-3000, 3000);
        makePlayer(Vec2(0, 65));
        player->setFacingImmediately(true);
        at = player->getPosition();
    }

    bool listed(const std::shared_ptr<Node>& item) const {
        return std::find(level->_pickableItems.begin(), level->_pickableItems.end(), item) !=
               level->_pickableItems.end();
    }

    // A loose item of the kind lying still dx points beside the player, aged.
    std::shared_ptr<GraphicItem> lay(int kind, float dx, float age) {
        std::shared_ptr<PickableItemsInfo> info = PickableItemsInfo::create();
        info->kind = kind;
        std::shared_ptr<GraphicItem> item;
        if (kind == PickableItemsInfo::kMachinePart)
            item =
                PickableMachinePart::create(world.get(), PickableItemsInfo::createMachinePart(5, 1), at, false, 0, 0);
        else if (kind == PickableItemsInfo::kCoin)
            item = PickableCoin::create(world.get(), PickableItemsInfo::createCoin(5), at, false, 0, 0);
        else
            item = GraphicItem::create(world.get(), qm_node_allocator<Sprite>::hold(Sprite::create()), Vec2(1, 1), at,
                                       2, true, true, false, 0, 0, 0, 0, 0.9f, 0);
        if (!item) return nullptr;
        if (!item->_itemInfo) item->_itemInfo = info;
        item->setPosition(at + Vec2(dx, 0));
        item->_lifetime = age;
        holder->addGraphics(item.get(), 8);
        level->_pickableItems.push_back(item);
        return item;
    }

    // A trap of the kind dx points beside the player, set long ago.
    std::shared_ptr<Trap> trapAt(int kind, float dx, float armTimer = 100) {
        std::shared_ptr<Trap> trap;
        const Vec2 where = at + Vec2(dx, 0);
        if (kind == 18) trap = TrapNormal::create(world.get(), where, true, false, 0);
        if (kind == 19) trap = TrapFlyingNormal::create(world.get(), where, true, Rect(-3000, 0, 6000, 1000), false, 0);
        if (kind == 26) trap = TrapFlyingIce::create(world.get(), where, true, Rect(-3000, 0, 6000, 1000), false, 0);
        if (!trap) return nullptr;
        trap->setPosition(where);
        trap->_armTimer = armTimer;
        holder->addGraphics(trap.get(), 8);
        level->_traps.push_back(trap);
        level->_pickableItems.push_back(trap);
        return trap;
    }

    Vec2 at;
};

TEST_F(LevelPickUpTest, LooseItemsAreCollectedByKindAgeAndDistance) {
    struct Case {
        int kind;
        float dx, age;
        bool collectAll;
        bool taken;
    };
    const Case cases[] = {
        {PickableItemsInfo::kCoin, 0, 24, false, false}, // too young, even underfoot
        {PickableItemsInfo::kCoin, 140, 25, false, true},
        {PickableItemsInfo::kMachinePart, 140, 39, false, false},
        {PickableItemsInfo::kMachinePart, 140, 40, false, true},
        {PickableItemsInfo::kMachinePart, 160, 40, false, false},
        {PickableItemsInfo::kMachinePart, 160, 40, true, true}, // from anywhere
        {PickableItemsInfo::kCoin, 5000, 30, true, true},
        {Level::kPlutoniumItem, 79, 25, false, true},
        {Level::kPlutoniumItem, 81, 25, true, false}, // plutonium is never collected from afar
        {PickableItemsInfo::kNet, 100, 0, false, true},
        {PickableItemsInfo::kNet, 101, 500, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " at " + std::to_string(c.dx) + " aged " + std::to_string(c.age));
        level->_collectAllItems = c.collectAll;
        auto item = lay(c.kind, c.dx, c.age);
        ASSERT_NE(item, nullptr);
        level->pickUpScan(player);
        EXPECT_EQ(!listed(item), c.taken);
        level->_pickableItems.clear();
    }
}

TEST_F(LevelPickUpTest, EachItemGivesThePlayerItsKind) {
    controls->addWeapon(0);
    controls->addWeapon(4);
    auto net = lay(PickableItemsInfo::kNet, 10, 100);
    auto coin = lay(PickableItemsInfo::kCoin, 20, 100);
    level->pickUpScan(player);
    EXPECT_FALSE(listed(net));
    EXPECT_FALSE(listed(coin));
    EXPECT_TRUE(playedSound("coin_pickup-1.aifc"));
    EXPECT_NE(player->_coinCollectIndicator, nullptr);
    // Each flies into the player and is gone.
    EXPECT_NE(net->getParent(), nullptr);
    frames(10);
    EXPECT_EQ(net->getParent(), nullptr);
    EXPECT_EQ(coin->getParent(), nullptr);
    // Plutonium goes to the HUD's counter and is not flown by the level.
    auto plutonium = lay(Level::kPlutoniumItem, 10, 100);
    level->pickUpScan(player);
    EXPECT_FALSE(listed(plutonium));
    EXPECT_GT(controls->getPlutoniumDelay(), 0) << "the HUD's flight of it is under way";
    EXPECT_FLOAT_EQ(plutonium->getScale(), 1);
}

TEST_F(LevelPickUpTest, ItemsCollectedFromAfarFlyTheirWholeQuarterSecond) {
    // With "collect all" the items fly 0.25 s into the player; the level's
    // pass over the bodies does not shrink them away on the way.
    level->_collectAllItems = true;
    auto coin = lay(PickableItemsInfo::kCoin, 1500, 100);
    auto part = lay(PickableItemsInfo::kMachinePart, -1500, 100);
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(part, nullptr);
    level->pickUpScan(player);
    ASSERT_FALSE(listed(coin));
    ASSERT_FALSE(listed(part));
    LevelFrameDriver driver(world.get());
    driver.level = level;
    // 0.15 s into the flight: both on their way, scaling down towards 0.4.
    for (int f = 0; f < 9; ++f) {
        driver.frame();
        frame();
    }
    for (const auto& item : {coin, part}) {
        EXPECT_NE(item->getParent(), nullptr);
        EXPECT_GT(item->getScale(), 0.4f);
    }
    // After 0.3 s both have arrived and are gone.
    for (int f = 0; f < 9; ++f) {
        driver.frame();
        frame();
    }
    EXPECT_EQ(coin->getParent(), nullptr);
    EXPECT_EQ(part->getParent(), nullptr);
}

TEST_F(LevelPickUpTest, ATrapIsOfferedWhenNearFacedArmedAndEmptyAndTakenOnceTapped) {
    // The sign shows items the HUD carries.
    controls->addInventoryItem(18, 3);
    controls->addInventoryItem(19, 3);
    struct Case {
        int kind;
        float dx, armTimer;
        bool offered;
    };
    const Case cases[] = {
        {19, 150, 100, true},  {18, 150, 100, false}, {18, 110, 100, true}, {18, -110, 100, false},
        {19, -150, 100, true}, {18, 110, 59, false},  {26, 50, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " at " + std::to_string(c.dx));
        auto trap = trapAt(c.kind, c.dx, c.armTimer);
        ASSERT_NE(trap, nullptr);
        level->pickUpScan(player);
        EXPECT_EQ(controls->isPickUpSignShown(), c.offered);
        EXPECT_TRUE(listed(trap)) << "nothing is taken before the sign is tapped";
        trap->removeFromWorld();
        level->_traps.clear();
        level->_pickableItems.clear();
        controls->hidePickUpSign();
    }
    // The nearer of two is offered; a tap takes it back to the player.
    auto farther = trapAt(18, 100);
    auto nearer = trapAt(18, 60);
    level->pickUpScan(player);
    ASSERT_TRUE(controls->isPickUpSignShown());
    controls->_pickUpRequested = true;
    level->pickUpScan(player);
    EXPECT_FALSE(listed(nearer));
    EXPECT_TRUE(listed(farther));
    EXPECT_EQ(level->_traps.size(), 1u);
    EXPECT_TRUE(nearer->isRemovedFromWorld());
    // A trap holding a catch is not offered.
    farther->_holding = true;
    level->pickUpScan(player);
    EXPECT_FALSE(controls->isPickUpSignShown());
}

TEST_F(LevelPickUpTest, RemovingTheLastBaitClearsWhatTheHolesSawAndRetargetsTheZombies) {
    level->addThrownItem(15, at + Vec2(200, 0), true, -1, -1);
    level->addThrownItem(15, at + Vec2(300, 0), true, -1, -1);
    auto first = level->_baits[0];
    auto second = level->_baits[1];
    auto hole = SpawnPoint::create(at + Vec2(400, 0), 0, false);
    ASSERT_NE(hole, nullptr);
    hole->baitVisible = true;
    level->_spawnPoints.push_back(hole);
    auto zombie = makeZombie(at + Vec2(100, 0));
    level->addZombie(zombie);
    zombie->setFacingImmediately(true);
    zombie->setTargetBait(first);
    level->removeBait(first);
    EXPECT_EQ(zombie->_targetBait, second);
    EXPECT_TRUE(first->_readyForRemoval);
    EXPECT_TRUE(hole->baitVisible);
    // The player picks the other one up: it goes back to the HUD.
    level->pickUpItem(second);
    EXPECT_TRUE(level->_baits.empty());
    EXPECT_FALSE(listed(second));
    EXPECT_FALSE(hole->baitVisible);
    EXPECT_EQ(zombie->_targetBait, nullptr);
}

} // namespace
} // namespace gx::test
