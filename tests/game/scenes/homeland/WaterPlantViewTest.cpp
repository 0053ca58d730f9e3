// The water plant's room by level: pipework from level 1, the pots with their
// still water and bubbles, the lids and churning mixing fluid that replace
// them from levels 4 to 6, the bottom rings, tank and gauges; the same
// picture level by level as at once.

#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/TextContainer.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/scenes/homeland/Plantflicker.h"
#include "game/scenes/homeland/SmeltingPlantView.h"
#include "game/scenes/homeland/WaterPlantView.h"
#include "game/scenes/homeland/PlantViewFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace gx::test {
// Named, not anonymous: the test programs compile several files to a unit.
namespace water_plant_view_test {

using WaterPlantViewTest = PlantViewTest;

// Maps each child whose name starts with "Image_" or "wgParticle" to its visible flag. A part that
// was never added has no key, while one that is there but hidden maps to false, and the tests rely
// on that difference. Two children of the same name fold into one entry, the later one winning, so
// duplicates can't be seen here.
std::map<std::string, bool> machinery(Node* root) {
    std::map<std::string, bool> parts;
    for (Node* child : root->getChildren()) {
        const std::string& name = child->getName();
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        if (name.rfind("Image_", 0) == 0 || name.rfind("wgParticle", 0) == 0) parts[name] = child->isVisible();
    }
    return parts;
}

SpriteFrame* frameNamed(const std::string& name) {
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

TEST_F(WaterPlantViewTest, PotsChangeTheirWaterForMixingFluidOneByOne) {
    // Per pot: still water, bubbles, mixing fluid, lid, bottom ring.
    const char* const still[3] = {"Image_g_11", "Image_g_11_0", "Image_g_11_1"};
    const char* const bubbles[3] = {"wgParticle", "wgParticle2", "wgParticle3"};
    const char* const mix[3] = {"Image_g_1", "Image_g_1_0", "Image_g_1_1"};
    const char* const lid[3] = {"Image_g_5", "Image_g_5_0", "Image_g_5_1"};
    const char* const ring[3] = {"Image_g_6", "Image_g_6_0", "Image_g_6_1"};
    // Absent means no water, bubbles or fluid exists for the pot. Still shows water and bubbles
    // with no fluid or lid made yet. Mixing keeps the water and bubbles as hidden children under a
    // shown fluid and lid. Ringed is Mixing with the bottom ring showing too.
    enum Look { Absent, Still, Mixing, Ringed };
    const struct {
        int level;
        Look pots[3];
        bool tank, purifierConnection, purifierGauge, tankGauge;
    } cases[] = {
        {1, {Still, Absent, Absent}, false, false, false, false},
        {3, {Still, Still, Still}, false, false, false, false},
        {4, {Mixing, Still, Still}, false, true, false, false},
        {5, {Mixing, Mixing, Still}, false, true, false, false},
        {6, {Mixing, Mixing, Mixing}, false, true, true, false},
        {7, {Ringed, Mixing, Mixing}, true, true, true, false},
        {9, {Ringed, Ringed, Ringed}, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Node* root = build(3, c.level);
        ASSERT_NE(root, nullptr);
        const auto parts = machinery(root);
        // The count comes first because at() throws for a name that isn't in the map. False covers
        // both a hidden part and one that doesn't exist.
        auto shows = [&parts](const std::string& n) { return parts.count(n) && parts.at(n); };
        // Unlike the negation of shows, this requires the part to exist.
        auto hidden = [&parts](const std::string& n) { return parts.count(n) && !parts.at(n); };
        for (int pot = 0; pot < 3; ++pot) {
            SCOPED_TRACE(pot);
            switch (c.pots[pot]) {
            case Absent:
                EXPECT_EQ(parts.count(still[pot]) + parts.count(bubbles[pot]) + parts.count(mix[pot]), 0u);
                break;
            case Still:
                EXPECT_TRUE(shows(still[pot]) && shows(bubbles[pot]));
                // Asks for no entry at all, so a fluid or lid that was added early but kept hidden
                // fails too.
                EXPECT_FALSE(parts.count(mix[pot]) || parts.count(lid[pot]));
                break;
            case Mixing:
            case Ringed:
                EXPECT_TRUE(hidden(still[pot]) && hidden(bubbles[pot]));
                EXPECT_TRUE(shows(mix[pot]) && shows(lid[pot]));
                // Checked both ways: at level 7 the ring of pot 0 must show, and those of pots 1
                // and 2 must not.
                EXPECT_EQ(shows(ring[pot]), c.pots[pot] == Ringed);
                break;
            }
        }
        EXPECT_EQ(shows("Image_c_1"), c.tank);
        EXPECT_EQ(shows("Image_59_0"), c.purifierConnection);
        EXPECT_EQ(shows("Image_51_0"), c.purifierGauge);
        // All three parts must show at level 9. At the lower levels it is enough that one of them
        // doesn't.
        EXPECT_EQ(shows("Image_61") && shows("Image_61_0_1") && shows("Image_61_0_1_2"), c.tankGauge);
        // The 29 pipework parts stand from level 1 and never hide.
        int pipework = 0;
        // The expected parts come from the plant's own table, so a new permanent level 1 part
        // whose name starts with "Image_" but not with "Image_g_" raises the count and the 29
        // below has to follow. The "Image_g_" parts are left out because the pots' parts carry
        // that prefix.
        for (const MachineryPart& part : Homeland_waterPlant::machineryTable())
            if (part.fromLevel == 1 && part.hiddenFromLevel == 0 && part.name.rfind("Image_g_", 0) != 0)
                pipework += shows(part.name);
        EXPECT_EQ(pipework, 29);
        Homeland_waterPlant::getInstance()->releasePlantView();
    }
}

TEST_F(WaterPlantViewTest, LevelByLevelGivesTheSamePictureAsAtOnce) {
    Node* direct = build(3, 9);
    // The map holds copies of names and flags, so it can still be compared after the first room is
    // released.
    const auto atOnce = machinery(direct);
    const ssize_t children = direct->getChildrenCount();
    Homeland_waterPlant::getInstance()->releasePlantView();
    Node* root = build(3, 1);
    for (int level = 2; level <= 9; ++level) Homeland_waterPlant::getInstance()->updatePlantLayout(level);
    // Asking for level 9 a second time must add nothing. The child count below catches a part
    // added twice, which the map would merge into one entry.
    Homeland_waterPlant::getInstance()->updatePlantLayout(9);
    EXPECT_EQ(machinery(root), atOnce);
    EXPECT_EQ(root->getChildrenCount(), children);
    EXPECT_EQ(Homeland_waterPlant::getInstance()->getLevelLabel()->getText(), "Lv.9");
}

TEST_F(WaterPlantViewTest, PartsCarryTheirSettingsAndTheFluidChurns) {
    Node* root = build(3, 4);
    auto* water = dynamic_cast<Sprite*>(root->getChildByName("Image_g_11_0"));
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->getOpacity(), 210);
    EXPECT_FLOAT_EQ(root->getChildByName("Image_g_2")->getRotation(), 180);
    EXPECT_EQ(root->getChildByName("Image_g_3")->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_EQ(root->getChildByName("Image_g_4_0")->getLocalZOrder(), 36);
    auto* bubbles = dynamic_cast<ParticleSystemQuad*>(root->getChildByName("wgParticle2"));
    ASSERT_NE(bubbles, nullptr);
    EXPECT_EQ(bubbles->getPosition(), Vec2(-180, -116));
    EXPECT_EQ(bubbles->getLocalZOrder(), 4);

    auto* fluid = dynamic_cast<Sprite*>(root->getChildByName("Image_g_1"));
    ASSERT_NE(fluid, nullptr);
    EXPECT_EQ(fluid->getPosition(), Vec2(-280, -51));
    // Three frames 0.05 s each, then its own frame again, for ever.
    std::set<SpriteFrame*> seen;
    // Thirty steps make 0.5 s, a little over three rounds of 0.15 s, so each picture has several
    // steps in which to be seen.
    for (int i = 0; i < 30; ++i) {
        advance(1.0f / 60);
        seen.insert(fluid->getSpriteFrame());
    }
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(seen.count(frameNamed("waterplant_pot_body_fluid_mix_" + std::to_string(n) + ".png")), 1u) << n;
    // With the three named frames found above, a size of three also rules out a fourth picture, so
    // the sprite's own frame must be one of them.
    EXPECT_EQ(seen.size(), 3u);
    // Still churning seconds later.
    advance(2);
    // Without the clear, the frames gathered earlier would satisfy the last check even if the
    // animation had stopped. Twelve steps are 0.2 s, longer than one full round.
    seen.clear();
    for (int i = 0; i < 12; ++i) {
        advance(1.0f / 60);
        seen.insert(fluid->getSpriteFrame());
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(WaterPlantViewTest, LevelZeroShowsOnlyTheFrameOfTheRoom) {
    Node* root = build(3, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(machinery(root).empty());
    EXPECT_EQ(Homeland_waterPlant::getInstance()->getLevelLabel()->getText(), "Lv.0");
}

// The smelting works and the water plant gather into their own counters:
// the glow stops, the amounts fly in a row and roll in from 1.0 s on.
TEST_F(WaterPlantViewTest, GatheringFliesEachPlantsOutputToItsOwnCounter) {
    const struct {
        int plant;
        int counter;
        int other;
    } cases[] = {{1, CurrencyIndicator::Smelting, CurrencyIndicator::Water},
                 {3, CurrencyIndicator::Water, CurrencyIndicator::Smelting}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plant);
        auto worker = zombie(101, 10 + c.plant, 10, 4, c.plant);
        data->setZombieCollection({worker});
        data->assignFactoryWorkers(c.plant, {worker}, -1);
        // A reference, so the product and result set here are in the plant's data before the room
        // is built, and the gathering flag read at the end is the live one.
        FactoryDataObject& plant = factory(c.plant);
        plant.product = 1;
        plant.result[0] = 33;
        Node* root = build(c.plant, 2);
        ASSERT_NE(root, nullptr);
        auto counters = CurrencyIndicator::create(Vec2(400, 300), Vec2(400, 300), Vec2(20, 300), true, 20);
        ASSERT_NE(counters, nullptr);
        placed(counters);
        PlantView* view = PlantView::forType(c.plant);
        // The counters must be handed over before the collection below, which is what sends the
        // amounts to them.
        view->setCurrencyIndicator(counters);
        ASSERT_EQ(view->getProducedItems().size(), 1u);
        EXPECT_FALSE(view->getFlicker()->isStopped());
        // Holding a shared pointer keeps the item alive after the room lets go of it, so its
        // parent can still be asked for once it has flown.
        std::shared_ptr<Node> item = view->getProducedItems()[0];
        // The return value is checked against the 33 stored in the result, while the counter
        // further down is checked against the plant's efficiency.
        EXPECT_EQ(data->collectFactoryProducts(c.plant), 33);
        EXPECT_TRUE(view->getFlicker()->isStopped());
        EXPECT_EQ(counters->pendingAmount(c.counter), plant.efficiency);
        // Each plant is run with the other's counter as the control, so an amount sent to the
        // wrong one fails in both cases.
        EXPECT_EQ(counters->pendingAmount(c.other), 0);
        advance(1.05f);
        EXPECT_EQ(item->getParent(), nullptr);
        advance(3.0f);
        EXPECT_FALSE(plant.gathering);
        // The room and the counters both go before the next plant's turn, so it starts without
        // this one's nodes.
        view->releasePlantView();
        counters->removeFromParent();
    }
}

} // namespace water_plant_view_test
} // namespace gx::test
