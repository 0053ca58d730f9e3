// The pictures of the power plant, the laboratory and the arsenal by level:
// what each level shows, what a level-up adds, and that building the same
// level twice adds nothing. Every frame they draw must be in the sheets.

#include "game/scenes/homeland/PlantViewFixture.h"

#include "engine/scene/ActionManager.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/TextContainer.h"
#include "game/scenes/homeland/ArsenalView.h"
#include "game/scenes/homeland/LabPlantView.h"
#include "game/scenes/homeland/PlantWorker.h"
#include "game/scenes/homeland/PowerPlantView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace gx::test {
namespace {

using PlantPicturesTest = PlantViewTest;

// The starting node is not counted. Every descendant is tested, including those below a node that
// did not match.
int countDescendants(Node* node, const std::function<bool(Node*)>& match) {
    int n = 0;
    for (Node* child : node->getChildren()) n += (match(child) ? 1 : 0) + countDescendants(child, match);
    return n;
}

// Gathers names from all depths. An unnamed node is skipped but its children are still searched,
// and equal names fall together, so the size is a count of different names and not of nodes.
std::set<std::string> namesUnder(Node* node) {
    std::set<std::string> names;
    for (Node* child : node->getChildren()) {
        if (!child->getName().empty()) names.insert(child->getName());
        for (const std::string& name : namesUnder(child)) names.insert(name);
    }
    return names;
}

// Looks at direct children only and gives false both for a hidden node and for one that was never
// made. That is why the laboratory table can keep the two in one list.
bool visibleNamed(Node* root, const std::string& name) {
    Node* node = root->getChildByName(name);
    return node && node->isVisible();
}

// ---- power plant

TEST_F(PlantPicturesTest, PowerConsolesPipesAndPulsesFollowTheLevel) {
    // Each level raises one console in turn. For levels 1 to 9 the tier of a slot is (level - slot
    // + 2) / 3 in whole numbers: level 5 gives 7/3, 6/3 and 5/3, so 2, 2, 1. Levels 0 and 10 have
    // no consoles, yet their pipes and pulses match the nearest valid level.
    struct Case {
        int level;
        int tiers[3];
        int pipes;
        int pulses;
    } cases[] = {
        {1, {1, 0, 0}, 4, 1}, {2, {1, 1, 0}, 5, 2}, {3, {1, 1, 1}, 7, 3},  {4, {2, 1, 1}, 7, 3},
        {5, {2, 2, 1}, 7, 3}, {6, {2, 2, 2}, 7, 3}, {7, {3, 2, 2}, 7, 3},  {8, {3, 3, 2}, 7, 3},
        {9, {3, 3, 3}, 7, 3}, {0, {0, 0, 0}, 4, 1}, {10, {0, 0, 0}, 7, 3},
    };
    auto* power = Homeland_PowerPlant::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(Homeland_PowerPlant::consoleTier(c.level, slot), c.tiers[slot]);
        build(0, c.level);
        Node* consoles = power->getConsolesLayer();
        ASSERT_NE(consoles, nullptr);
        int shown = 0;
        for (int slot = 0; slot < 3; ++slot) shown += c.tiers[slot] > 0 ? 1 : 0;
        // Three bases, then one node per console.
        EXPECT_EQ(static_cast<int>(consoles->getChildrenCount()), 3 + shown);
        Node* pipes = power->getPipesLayer();
        ASSERT_NE(pipes, nullptr);
        const auto& order = power->getRoot()->getChildren();
        EXPECT_GT(std::find(order.begin(), order.end(), pipes) - order.begin(),
                  std::find(order.begin(), order.end(), consoles) - order.begin())
            << "pipes over consoles";
        // Pipes are recognised by shape: a sprite with no vertical scaling, turned by 0 or 90
        // degrees and 10 points high. Anything else in the layer is left out of the count.
        int pipeCount = 0;
        for (Node* child : pipes->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                if (sprite->getScaleY() == 1 && (sprite->getRotation() == 90 || sprite->getRotation() == 0) &&
                    child->getContentSize().height == 10)
                    ++pipeCount;
        EXPECT_EQ(pipeCount, c.pipes);
        // All three pulses exist at every level of the table, and the level only decides how many
        // are visible. The assert keeps the count from passing over a shorter list.
        ASSERT_EQ(power->getPowerPulses().size(), 3u);
        int running = 0;
        for (const auto& pulse : power->getPowerPulses()) running += pulse->isVisible() ? 1 : 0;
        EXPECT_EQ(running, c.pulses);
        // The view is a single shared instance, so each row takes its picture down before the next
        // one is built.
        power->releasePlantView();
    }
}

TEST_F(PlantPicturesTest, APulseRunsItsWayAndStartsEachPassPointingAsAtFirst) {
    auto* power = Homeland_PowerPlant::getInstance();
    build(0, 3);
    auto first = power->getPowerPulses()[0];
    auto third = power->getPowerPulses()[2];
    EXPECT_EQ(first->getPosition(), Vec2(-354, -18));
    advance(0.5f);
    // The first leg lasts 0.504 s, so at 0.5 s the pulse is still on it: x has not changed and y
    // is near -18 + 0.5 x 290 = 127.
    EXPECT_NEAR(first->getPositionX(), -354, 0.01);
    EXPECT_GT(first->getPositionY(), 100) << "up the first pipe at about 290 points a second";
    // One pass of pulse 1 lasts 0.504 + 0.931 + 0.179 + 0.297 s; its turns
    // add up to whole turns.
    advance(1.911f - 0.5f + 0.02f);
    // The remainder by 360 drops the whole turns, so the check is about where the pulse points and
    // not how often it has turned.
    EXPECT_NEAR(std::fmod(first->getRotation(), 360.0f), 0, 0.01);
    EXPECT_LT(first->getPositionY(), 0) << "back at its start";
    EXPECT_NEAR(std::fmod(third->getRotation(), 360.0f), 0, 0.01);
}

TEST_F(PlantPicturesTest, ALevelUpRebuildsThePowerPlantForTheNewLevel) {
    auto a = zombie(101, 3);
    data->setZombieCollection({a});
    data->assignFactoryWorkers(0, {a}, -1);
    auto* power = Homeland_PowerPlant::getInstance();
    Node* root = build(0, 3);
    // Taken before the refresh, so that the old worker can be compared with its replacement and
    // asked whether it has left the tree.
    const auto worker = power->getWorkers().at(3);
    power->refreshPlantView(7);
    EXPECT_EQ(power->getRoot(), root) << "the root stays";
    EXPECT_EQ(power->getLevelLabel()->getText(), "Lv.7");
    // Level 7 has a console in each slot, so the count is three bases and three consoles.
    EXPECT_EQ(static_cast<int>(power->getConsolesLayer()->getChildrenCount()), 6);
    ASSERT_EQ(power->getWorkers().size(), 1u);
    EXPECT_NE(power->getWorkers().at(3), worker) << "workers are made anew";
    EXPECT_EQ(worker->getParent(), nullptr);
}

// ---- laboratory

TEST_F(PlantPicturesTest, LaboratoryStationsFillInByLevel) {
    // Stations are told apart by the ending of the name: none, _0 and _1. They improve one at a
    // time, so at level 4 the first shows Image_g_421 while the second still shows Image_g_42_0.
    // Level 12 is above the top and shows what level 9 does.
    struct Case {
        int level;
        std::vector<const char*> shown;
        std::vector<const char*> hiddenOrAbsent;
        int emitters;
        bool pipes;
    } cases[] = {
        {1,
         {"Image_88", "Image_g_4", "Image_g_6", "Image_g_15", "Image_g_42", "Image_g_4_0", "Image_g_6_0", "Image_g_4_1",
          "Image_g_6_1"},
         {"Image_g_15_0", "Image_g_421", "Image_124", "Image_167"},
         1,
         false},
        {3, {"Image_g_15", "Image_g_15_0", "Image_g_15_1", "Image_g_42_1"}, {"Image_124", "Image_g_421"}, 3, false},
        {4,
         {"Image_g_421", "Image_g_50", "Image_g_51", "Image_g_52", "Image_g_53", "Image_g_54", "Image_g_55",
          "Image_g_66", "Image_124", "Image_g_42_0"},
         {"Image_g_42", "Image_g_421_0", "Image_167"},
         3,
         false},
        {7,
         {"Image_g_422", "Image_g_61", "Image_g_56", "Image_g_60", "Image_g_62", "Image_167", "Image_2011"},
         {"Image_g_42", "Image_g_421", "Image_g_53", "Image_g_422_0"},
         3,
         true},
        {9,
         {"Image_g_422", "Image_g_422_0", "Image_g_422_1", "Image_g_61_1"},
         {"Image_g_53_1", "Image_g_421_1"},
         3,
         true},
        {12, {"Image_g_422_1"}, {"Image_g_421_1"}, 3, true},
    };
    auto* lab = Homeland_LaboratoryPlant::getInstance();
    // The pipe names come from the class's own sprite table, picked by the level at which they
    // appear. The count of 17 below makes sure the later loop really has names to check.
    const std::vector<std::string> pipeNames = [] {
        std::vector<std::string> names;
        for (const auto& sprite : Homeland_LaboratoryPlant::otherSprites())
            if (sprite.fromLevel == 7) names.push_back(sprite.name);
        return names;
    }();
    EXPECT_EQ(pipeNames.size(), 17u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Node* root = build(2, c.level);
        for (const char* name : c.shown) EXPECT_TRUE(visibleNamed(root, name)) << name;
        for (const char* name : c.hiddenOrAbsent) EXPECT_FALSE(visibleNamed(root, name)) << name;
        // Counts particle systems at any depth. There is one for each working station: one at
        // level 1 and three from level 3 on.
        EXPECT_EQ(countDescendants(root, [](Node* n) { return dynamic_cast<ParticleSystem*>(n) != nullptr; }),
                  c.emitters);
        for (const std::string& name : pipeNames) EXPECT_EQ(visibleNamed(root, name), c.pipes) << name;
        EXPECT_EQ(lab->getLevelLabel()->getText(), "Lv." + std::to_string(c.level));
        lab->releasePlantView();
    }
}

// Compares two ways to reach level 8, building it at once and growing from level 3. Both the names
// at all depths and the number of direct children must agree, since the names alone would miss
// unnamed or doubled nodes.
TEST_F(PlantPicturesTest, LaboratoryGrowsOnlyAndAGrownPictureMatchesABuiltOne) {
    auto* lab = Homeland_LaboratoryPlant::getInstance();
    Node* built = build(2, 8);
    const std::set<std::string> direct = namesUnder(built);
    const int directCount = static_cast<int>(built->getChildrenCount());
    // The picture is released before the second build because both use the same instance. The
    // names and the count were copied out first, so they outlast it.
    lab->releasePlantView();

    Node* grown = build(2, 3);
    lab->updatePlantLayout(8);
    EXPECT_EQ(namesUnder(grown), direct);
    EXPECT_EQ(static_cast<int>(grown->getChildrenCount()), directCount);
    // The same level again, or a lower one, changes nothing.
    lab->updatePlantLayout(8);
    // A lower level must not take parts away or bring back ones that a higher level has hidden, so
    // the layout only ever moves forward.
    lab->updatePlantLayout(2);
    EXPECT_EQ(static_cast<int>(grown->getChildrenCount()), directCount);
    EXPECT_FALSE(visibleNamed(grown, "Image_g_42")) << "a hidden lid stays hidden";
    // The liquid bobs 10 points over 1.8 s.
    Node* liquid = grown->getChildByName("Image_g_15");
    const float y = liquid->getPositionY();
    // 0.9 s is half of the 1.8 s bob, so the liquid is at its highest point here, and the second
    // 0.9 s brings it back to where it began.
    advance(0.9f);
    EXPECT_NEAR(liquid->getPositionY(), y + 10, 0.2f);
    advance(0.9f);
    EXPECT_NEAR(liquid->getPositionY(), y, 0.2f);
}

TEST_F(PlantPicturesTest, TheThirdStationMakesItsGroupsInItsOwnOrder) {
    // The lists carry the plain part names without a station ending, which lets two stations be
    // compared directly. The ending is added by stationName.
    auto names = [](int station) {
        std::vector<std::string> list;
        for (const auto& part : Homeland_LaboratoryPlant::stationOrder(station)) list.push_back(part.name);
        return list;
    };
    const auto first = names(1), third = names(3);
    ASSERT_EQ(third.size(), first.size());
    auto at = [](const std::vector<std::string>& list, const char* name) {
        // Gives the index of the first match, or the length of the list if the name is not in it.
        return std::find(list.begin(), list.end(), name) - list.begin();
    };
    EXPECT_LT(at(third, "Image_g_66"), at(third, "Image_g_50"));
    EXPECT_GT(at(first, "Image_g_66"), at(first, "Image_g_50"));
    EXPECT_LT(at(third, "Image_g_60"), at(third, "Image_g_61"));
    EXPECT_LT(at(third, "Image_g_61"), at(third, "Image_g_56"));
    EXPECT_LT(at(third, "Image_g_56"), at(third, "Image_g_62"));
    EXPECT_LT(at(first, "Image_g_56"), at(first, "Image_g_60"));
    // The ending is the station number minus 2, so station 2 gets _0 and station 3 gets _1.
    EXPECT_EQ(Homeland_LaboratoryPlant::stationName("Image_g_15", 2), "Image_g_15_0");
    EXPECT_EQ(Homeland_LaboratoryPlant::stationName("Image_g_15", 3), "Image_g_15_1");
}

// ---- arsenal

TEST_F(PlantPicturesTest, ArsenalPartsFollowTheLevelAndTheRightArmComesAtSix) {
    // Here a part is either in the tree or not, and visibility plays no role. Level 0 builds no
    // parts at all, not even the left arm, while the right arm and its spray come together at
    // level 6.
    struct Case {
        int level;
        std::vector<const char*> present;
        std::vector<const char*> absent;
        bool arm2;
    } cases[] = {
        {1,
         {"Image_10", "Image_16", "Image_20", "Image_a1_0", "Image_a1_1", "Image_a1_2", "Image_399", "Image_41",
          "Image_43", "Image_46", "Image_146", "Image_49_2", "Image_51"},
         {"Image_84", "Image_491", "Image_a2_1", "Image_104_0", "Image_142"},
         false},
        {6, {"Image_a2_0", "Image_a2_1", "Image_a2_2", "Image_104_0", "Image_22_0"}, {"Image_65", "Image_104"}, true},
        {8, {"Image_65", "Image_104"}, {"Image_91", "Image_71", "Image_850", "Image_27_1_0"}, true},
        {9, {"Image_91", "Image_71", "Image_850", "Image_27_1_0", "Image_104_0_1"}, {"Image_76"}, true},
        {0, {}, {"Image_10", "Image_a1_1"}, false},
    };
    auto* arsenal = Homeland_WeaponsPlant::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Node* root = build(4, c.level);
        const std::set<std::string> names = namesUnder(root);
        for (const char* name : c.present) EXPECT_EQ(names.count(name), 1u) << name;
        for (const char* name : c.absent) EXPECT_EQ(names.count(name), 0u) << name;
        EXPECT_EQ(arsenal->isArmStarted(1), c.level >= 1);
        EXPECT_EQ(arsenal->isArmStarted(2), c.arm2);
        EXPECT_EQ(arsenal->getSpray(2) != nullptr, c.arm2);
        arsenal->releasePlantView();
    }
}

TEST_F(PlantPicturesTest, ArsenalLevelUpAddsOnlyTheNewPartsAndStartsTheRightArmOnce) {
    auto* arsenal = Homeland_WeaponsPlant::getInstance();
    Node* root = build(4, 5);
    ASSERT_TRUE(arsenal->isArmStarted(1));
    EXPECT_FALSE(arsenal->isArmStarted(2));
    Node* leftArm = root->getChildByName("Image_a1_1");
    // 1.3 s is the left arm's 0.5 s wait plus its first 0.8 s pose, so the level-up happens
    // exactly between two poses.
    advance(1.3f);
    const int before = static_cast<int>(namesUnder(root).size());
    arsenal->updatePlantLayout(5);
    EXPECT_EQ(static_cast<int>(namesUnder(root).size()), before) << "the same level adds nothing";
    arsenal->updatePlantLayout(6);
    EXPECT_TRUE(arsenal->isArmStarted(2));
    EXPECT_NE(root->getChildByName("Image_a2_1"), nullptr);
    // A second start of the arm would leave two actions running on the same node, so one action
    // shows that the level-up left the arm alone.
    EXPECT_EQ(leftArm->getActionManager()->getNumberOfRunningActionsInTarget(leftArm), 1u);
    // Not restarted: 0.8 s on, the left arm ends its second pose.
    advance(0.8f);
    // The clock is now at 2.1 s, the end of the second pose. An arm restarted by the level-up
    // would be only 0.3 s into its first pose and stand elsewhere.
    EXPECT_NEAR(leftArm->getPositionX(), -246.05f, 0.5f);
    EXPECT_NEAR(leftArm->getPositionY(), -36.42f, 0.5f);
    EXPECT_GT(static_cast<int>(namesUnder(root).size()), before);
}

// One arm cycle: 0.5 x arm s of wait, five 0.8 s poses, then the spray for
// the last 2 s; 6.5 s for the left arm, 7 s for the right.
TEST_F(PlantPicturesTest, ArmsCycleWithTheirSprayInTheLastTwoSeconds) {
    // The left arm takes 0.5 + 5 x 0.8 + 2 = 6.5 s and the right one 1 + 4 + 2 = 7 s, so the two
    // drift apart by half a second with each cycle.
    EXPECT_FLOAT_EQ(Homeland_WeaponsPlant::armCycleSeconds(1), 6.5f);
    EXPECT_FLOAT_EQ(Homeland_WeaponsPlant::armCycleSeconds(2), 7.0f);
    auto* arsenal = Homeland_WeaponsPlant::getInstance();
    Node* root = build(4, 6);
    ParticleSystem* left = arsenal->getSpray(1);
    ParticleSystem* right = arsenal->getSpray(2);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // Each spray hangs on its arm's limb and so moves with it; its own position does not need to
    // follow the poses.
    EXPECT_EQ(left->getParent(), root->getChildByName("Image_a1_1"));
    EXPECT_EQ(right->getParent(), root->getChildByName("Image_a2_1"));
    // The left spray is on from 4.5 to 6.5 s and again from 11 s, the right one from 5 to 7 s and
    // again from 12 s. The samples lie 0.1 s beyond these edges, so each one shows a switch that
    // has just happened or is about to.
    struct Sample {
        float at; // seconds from the build
        bool left, right;
    } samples[] = {{4.4f, false, false},
                   {4.6f, true, false},
                   {5.1f, true, true},
                   {6.6f, false, true},
                   {7.1f, false, false},
                   {11.1f, true, false},
                   // many cycles on: the sprays are still alive and working
                   {6.5f * 7 + 4.6f, true, false}};
    float t = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        // The times are counted from the build, so only the difference to the last sample is
        // played. The rows must stay in rising order.
        advance(s.at - t);
        t = s.at;
        EXPECT_EQ(left->isVisible(), s.left);
        // The right arm is compared only in the first 20 seconds, so its value in the last row is
        // not used.
        if (s.at < 20) {
            EXPECT_EQ(right->isVisible(), s.right);
        }
    }
    // The pointer must be the same after many cycles: the spray is shown and hidden again, not
    // made anew for each pass.
    EXPECT_EQ(arsenal->getSpray(1), left);
    // At the end of frame 20 the left arm's limb stands at its last pose.
    Node* limb = root->getChildByName("Image_a1_1");
    // This is 57.5 s from the build, or 5.5 s into the ninth cycle. The poses end at 4.5 s, so the
    // limb has been still for a second when it is measured.
    advance(6.5f * 8 + 5.5f - t);
    EXPECT_NEAR(limb->getPositionX(), -230.55f, 0.5f);
    EXPECT_NEAR(limb->getRotation(), 7.66f, 0.5f);
}

TEST_F(PlantPicturesTest, ArsenalProductsShowAsIconsAHundredApart) {
    // A reference into the plant's record, so the values must be set before each build, and the
    // later change of ptype reaches the same plant.
    FactoryDataObject& plant = factory(4);
    plant.ptype = 7; // two nets per batch
    plant.result[0] = 3;
    build(4, 4);
    auto* arsenal = Homeland_WeaponsPlant::getInstance();
    std::vector<float> xs;
    for (const auto& item : arsenal->getProducedItems()) xs.push_back(item->getPositionX());
    // Three finished items give three icons centred on 0. Comparing the whole list checks the
    // count, the order and the spacing at once.
    EXPECT_EQ(xs, (std::vector<float>{-100, 0, 100}));
    arsenal->releasePlantView();
    plant.ptype = 40; // a damaged row: nothing read past the table
    build(4, 4);
    // The stored result is still 3, so it is the unknown product type alone that leaves the list
    // empty.
    EXPECT_TRUE(arsenal->getProducedItems().empty());
}

} // namespace
} // namespace gx::test
