// The kiosk's world and its selling loop seen from inside the scene: the
// background props and laboratories, the pipes and the paths products take
// through them, how much a customer buys, the sounds of a sale as the world
// scrolls, mission counts of mixed sales, the feeding lesson's return to the
// stand, and a product made after the kiosk settled.

#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/scenes/kiosk/KioskCashAnimation.h"
#include "game/scenes/kiosk/KioskGraphics.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/scenes/kiosk/KioskScrollBar.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/scenes/kiosk/ProductOnCounter.h"
#include "game/scenes/kiosk/ZombieMachine.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/data/missions/MissionData.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/scenes/kiosk/KioskSceneFixture.h"
#include "support/DirectorTest.h"
#include "support/game/SheetResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gx::test {
namespace {

class KioskWorldTest : public KioskSceneFixture {
protected:
    KioskWorldTest() : KioskSceneFixture(5) {}
    void SetUp() override {
        KioskSceneFixture::SetUp();
        SoundPlayer::setEffectObserver(
            [this](const std::string& file, float volume) { effects.emplace_back(file, volume); });
    }
    void TearDown() override {
        SoundPlayer::setEffectObserver(nullptr);
        KioskSceneFixture::TearDown();
    }
    // A player past the kiosk's lessons (or, with `lessonsDone` false, one
    // who has seen none) at `level`.
    KioskScene* open(int level = 1, bool lessonsDone = true) {
        auto data = GameData::getInstance();
        data->setPlayerLevel(level);
        if (lessonsDone)
            for (int i = 0; i <= 8; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
        return showKiosk();
    }
    static bool showsFrame(Node* node, const std::string& name) {
        auto* sprite = dynamic_cast<Sprite*>(node);
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        return sprite && frame && sprite->getSpriteFrame() &&
               sprite->getSpriteFrame()->getRect().equals(frame->getRect());
    }
    // The children of `parent` showing `frame`.
    static std::vector<Sprite*> childrenShowing(Node* parent, const std::string& frame) {
        std::vector<Sprite*> found;
        for (Node* child : parent->getChildren())
            if (showsFrame(child, frame)) found.push_back(static_cast<Sprite*>(child));
        return found;
    }
    // The child of `parent` showing `frame` at `at`, or null.
    static Sprite* childAt(Node* parent, const std::string& frame, const Vec2& at) {
        for (Sprite* sprite : childrenShowing(parent, frame))
            if (sprite->getPosition().distance(at) < 0.01f) return sprite;
        return nullptr;
    }
    int effectsNamed(const std::string& file) const {
        int n = 0;
        for (const auto& [name, volume] : effects) n += name == file;
        return n;
    }
    float lastVolumeOf(const std::string& file) const {
        float v = -1;
        for (const auto& [name, volume] : effects)
            if (name == file) v = volume;
        return v;
    }

    std::vector<std::pair<std::string, float>> effects;
};

TEST_F(KioskWorldTest, TheEarthHoldsItsPropsLaboratoriesAndShades) {
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    Node* world = scene->getKioskLayer();
    struct Prop {
        const char* frame;
        Vec2 at;
        float scaleX;
    };
    const Prop dirt[] = {{"dirt_object_4.png", {-480, -500}, 1}, {"dirt_object_2.png", {-180, -700}, 1},
                         {"dirt_object_2.png", {180, -90}, -1},  {"dirt_object_3.png", {-70, -70}, -1},
                         {"dirt_object_3.png", {200, -1290}, 1}, {"dirt_object_1.png", {-480, -1640}, 1}};
    for (const Prop& prop : dirt) {
        Sprite* sprite = childAt(world, prop.frame, prop.at);
        ASSERT_NE(sprite, nullptr) << prop.frame << " at " << prop.at.x << ", " << prop.at.y;
        EXPECT_FLOAT_EQ(sprite->getScaleX(), prop.scaleX) << prop.frame;
        EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    }

    // Fourteen laboratories, one a floor from under the road down, the top
    // three with a prop in front of them.
    Node* underground = scene->getUndergroundLayer();
    ASSERT_NE(underground, nullptr);
    EXPECT_EQ(childrenShowing(underground, "underground_laboratory.png").size(), 14u);
    for (int k = 0; k <= 13; ++k)
        EXPECT_NE(childAt(underground, "underground_laboratory.png", Vec2(0, -440 - 596.0f * k)), nullptr) << k;
    const Prop labProps[] = {{"laboratory_darts.png", {390, -400}, 0.5f},
                             {"laboratory_bottle_1.png", {110, -1176}, 0},
                             {"laboratory_bottle_2.png", {330, -1772}, 0}};
    for (const Prop& prop : labProps) {
        Sprite* sprite = childAt(underground, prop.frame, prop.at);
        ASSERT_NE(sprite, nullptr) << prop.frame;
        EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, prop.scaleX)) << prop.frame;
        EXPECT_EQ(sprite->getLocalZOrder(), 1) << prop.frame;
    }

    // The road's shadow over the earth, and a faint second one over the pipes.
    const auto shades = childrenShowing(world, "underground_gradient.png");
    ASSERT_EQ(shades.size(), 2u);
    EXPECT_EQ(shades[0]->getOpacity(), 255);
    EXPECT_FLOAT_EQ(shades[0]->getScaleY(), 0.2f);
    EXPECT_EQ(shades[1]->getOpacity(), 51);
    EXPECT_FLOAT_EQ(shades[1]->getScaleX(), 30);
    EXPECT_FLOAT_EQ(shades[1]->getScaleY(), 1);
    EXPECT_GT(shades[1]->getLocalZOrder() * 1000 + shades[1]->getOrderOfArrival(),
              scene->getPipeLayer()->getLocalZOrder() * 1000 + scene->getPipeLayer()->getOrderOfArrival())
        << "drawn over the pipes";
    // Only the intro covers the floors with earth.
    for (Sprite* ground : childrenShowing(world, "ground_color.png"))
        EXPECT_NE(ground->getAnchorPoint(), Vec2(0, 1)) << "no cover outside the intro";
}

TEST_F(KioskWorldTest, TheIntroCoversTheFloorsWithEarth) {
    KioskScene* scene = open(1, false);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->isIntroPlaying());
    Sprite* cover = nullptr;
    for (Sprite* ground : childrenShowing(scene->getKioskLayer(), "ground_color.png"))
        if (ground->getAnchorPoint() == Vec2(0, 1)) cover = ground;
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getPosition(), Vec2(-750, 0));
    EXPECT_FLOAT_EQ(cover->getScaleX(), 30);
    EXPECT_FLOAT_EQ(cover->getScaleY(), 12);
}

TEST_F(KioskWorldTest, PipesTurnIntoTheCollectorAndClimbTheRiser) {
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    Node* pipes = scene->getPipeLayer();
    ASSERT_NE(pipes, nullptr);
    const float s = scene->getSideSlotDistance();
    const float collector1 = -140, collector4 = -440 - 3 * 596 + 300;
    struct Piece {
        const char* frame;
        Vec2 at;
        float rotation;
        int z;
    };
    auto expectPieces = [&](const std::vector<Piece>& pieces) {
        for (const Piece& piece : pieces) {
            Sprite* sprite = childAt(pipes, piece.frame, piece.at);
            ASSERT_NE(sprite, nullptr) << piece.frame << " at " << piece.at.x << ", " << piece.at.y;
            EXPECT_FLOAT_EQ(sprite->getRotation(), piece.rotation) << piece.frame;
            EXPECT_EQ(sprite->getLocalZOrder(), piece.z) << piece.frame;
        }
    };
    // Machine 1 (the only one a new player owns) builds floor 1's pipes.
    expectPieces({{"pipe_hole.png", {-s - 88, -440 + 223}, 0, 0},
                  {"pipe_turn.png", {-s - 88, collector1}, 0, 3},
                  {"pipe_t_turn.png", {50, collector1}, 180, 3},
                  {"pipe_turn.png", {486, collector1}, 90, 3}});
    // The riser climbs 140 points straight up: 140 / 30 pipe images.
    for (const char* frame : {"pipe_bg.png", "pipe_front.png"}) {
        Sprite* riser = childAt(pipes, frame, Vec2(50, collector1));
        ASSERT_NE(riser, nullptr) << frame;
        EXPECT_NEAR(riser->getScaleY(), 140.0f / 30, 1e-4);
        EXPECT_NEAR(riser->getRotation(), 0, 1e-3);
        EXPECT_EQ(riser->getAnchorPoint(), Vec2(0.5f, 0));
    }
    // The floor's collector runs right, from the left machine's bend to the
    // return pipe: three quarter turns anticlockwise.
    Sprite* collector = childAt(pipes, "pipe_front.png", Vec2(-s - 88 + 30, collector1));
    ASSERT_NE(collector, nullptr);
    EXPECT_NEAR(collector->getRotation(), -270, 1e-3);
    EXPECT_NEAR(collector->getScaleY(), (486 - 30 - (-s - 88 + 30)) / 30, 1e-3);

    // The centre machine joins with a T; floor 4 joins the return pipe.
    scene->buildPipesForMachine(2);
    scene->buildPipesForMachine(10);
    expectPieces({{"pipe_t_turn.png", {-88, collector1}, 0, 3},
                  {"pipe_hole.png", {-s - 88, -440 - 3 * 596 + 223}, 0, 0},
                  {"pipe_turn.png", {-s - 88, collector4}, 0, 3},
                  {"pipe_t_turn.png", {486, collector4}, 90, 3}});
}

TEST_F(KioskWorldTest, ProductsTakeTheirFloorsPathToTheStand) {
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    const float s = scene->getSideSlotDistance();
    const float x1 = -s - 88, x3 = s - 88, c1 = -140;
    const float m4 = -440 - 3 * 596 - 100, c4 = -440 - 3 * 596 + 300;
    struct Case {
        int machine;
        std::vector<Vec2> path;
    };
    const Case cases[] = {
        {1, {{x1, -540 + 224}, {x1, c1 - 30}, {x1 + 30, c1}, {50, c1}, {50, -15}}},
        // The right machine's pipe bends the other way, towards the riser.
        {3, {{x3, -540 + 224}, {x3, c1}, {x3 - 30, c1}, {50, c1}, {50, -15}}},
        // Floor 4 runs down its collector, up the return pipe and back along
        // floor 1's collector before it climbs the riser.
        {10,
         {{x1, m4 + 224},
          {x1, c4 - 30},
          {x1 + 30, c4},
          {456, c4},
          {486, c4 + 30},
          {486, c1 - 30},
          {456, c1},
          {50, c1},
          {50, -15}}},
    };
    for (const Case& c : cases) {
        const auto path = scene->productPathForMachine(c.machine);
        ASSERT_EQ(path.size(), c.path.size()) << c.machine;
        for (size_t i = 0; i < path.size(); ++i)
            EXPECT_LT(path[i].distance(c.path[i]), 0.01f) << "machine " << c.machine << " point " << i;
    }

    // A capsule of floor 4 follows the path at 400 points a second, turned
    // along each piece of pipe (a frame at most between two pieces), and
    // stands on the counter at its end.
    const auto path = scene->productPathForMachine(10);
    float length = 0;
    for (size_t i = 1; i < path.size(); ++i) length += path[i - 1].distance(path[i]);
    ZombieMachine* machine = scene->machineWithId(10);
    ASSERT_NE(machine, nullptr);
    scene->productReady(machine);
    ASSERT_EQ(scene->getTubeProductCount(), 1);
    seconds(0.2);
    ProductInTube* capsule = nullptr;
    for (Node* child : scene->getPipeLayer()->getChildren())
        for (Node* inner : child->getChildren())
            if (auto* found = dynamic_cast<ProductInTube*>(inner)) capsule = found;
    ASSERT_NE(capsule, nullptr);
    EXPECT_NEAR(capsule->getPositionX(), path[0].x, 0.01f) << "on its way down the machine's pipe";
    EXPECT_NEAR(capsule->getPositionY(), path[0].y + 80, 7); // 400 points a second, a frame either way
    EXPECT_NEAR(capsule->getRotation(), 0, 1e-3) << "pointing up the pipe";
    seconds(length / 400 - 0.3);
    EXPECT_EQ(scene->getTubeProductCount(), 1);
    EXPECT_EQ(scene->getCounterProductCount(), 0);
    seconds(0.1 + (path.size() - 1) / 60.0);
    EXPECT_EQ(scene->getTubeProductCount(), 0);
    EXPECT_EQ(scene->getCounterProductCount(), 1);
    EXPECT_TRUE(scene->isCustomerComing());
}

// The page dots fit between the catch button at the bottom and the currency
// button at the top, squeezed when the floors are many.
TEST_F(KioskWorldTest, TheScrollBarFitsBetweenTheHeadsUpButtons) {
    const float screenHeight = getScreenSize().height;
    const float margin = getDeviceType() == 2 ? 4 : 10;
    for (int level : {1, 81}) {
        SCOPED_TRACE(level);
        KioskScene* scene = open(level);
        ASSERT_NE(scene, nullptr);
        KioskScrollBar* bar = scene->getScrollBar();
        ASSERT_NE(bar, nullptr);
        const float catchHeight = scene->buttonWithId(KioskScene::kCatchButtonId)->touchRect.size.height;
        const float currencyHeight = scene->buttonWithId(KioskScene::kAddCurrencyButtonId)->touchRect.size.height;
        const int pages = level == 1 ? 2 : 14;
        EXPECT_EQ(bar->getPageCount(), pages);
        const float available = screenHeight - (margin + 40 + 2 * catchHeight);
        const float spacing = (pages - 1) * 40 > available ? std::round(available / pages) : 40;
        EXPECT_FLOAT_EQ(bar->getSpacing(), spacing);
        EXPECT_FLOAT_EQ(bar->getPositionY(), std::round(screenHeight / 2 + spacing * (pages - 1) / 2) +
                                                 std::round((catchHeight - currencyHeight) / 2));
        replaceWithEmptyScene();
        drainPool();
    }
}

// A customer buys one product when one to ten wait and everything above ten
// when more wait; at an empty counter the register is pulled for nothing.
TEST_F(KioskWorldTest, ACustomerBuysOneOrEverythingAboveTen) {
    struct Case {
        int waiting, bought;
    };
    const Case cases[] = {{1, 1}, {5, 1}, {10, 1}, {11, 1}, {15, 5}};
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    auto data = GameData::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waiting);
        seconds(2); // the stand settles from the previous sale
        ASSERT_EQ(scene->getCounterProductCount(), 0);
        ASSERT_FALSE(scene->isCustomerComing());
        const int cash = data->getCash();
        effects.clear();
        for (int i = 0; i < c.waiting; ++i) scene->addProductToCounter(500, false);
        EXPECT_TRUE(scene->isCustomerComing()) << "the first product calls a customer";
        int frames = 0;
        while (effectsNamed("cashreg_counter_lever.aifc") == 0 && frames++ < 180) seconds(1.0 / 60);
        ASSERT_EQ(effectsNamed("cashreg_counter_lever.aifc"), 1) << "no sale";
        EXPECT_NEAR(frames / 60.0, KioskScene::kCustomerBuyDelay, 0.05);
        EXPECT_EQ(data->getCash(), cash + 5 * c.bought);
        EXPECT_EQ(scene->getCounterProductCount(), c.waiting - c.bought);
        EXPECT_TRUE(scene->getKioskGraphics()->isHandleBusy());
        EXPECT_EQ(scene->isCustomerComing(), c.waiting > c.bought) << "the next customer comes for the rest";
        // Sell the rest at once before the next case.
        scene->sellProductsFromCounter(true);
    }

    // An empty counter: the register is pulled and an amount of 0 flies.
    seconds(4);
    const int cash = data->getCash();
    scene->sellProductsFromCounter(false);
    EXPECT_EQ(data->getCash(), cash);
    EXPECT_TRUE(scene->getKioskGraphics()->isHandleBusy());
    ASSERT_EQ(scene->getCashLayer()->getChildrenCount(), 1u);
    auto* amount = dynamic_cast<KioskCashAnimation*>(scene->getCashLayer()->getChildren().at(0));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->getAmount(), 0);
    EXPECT_FALSE(scene->isCustomerComing());
}

// The developer's hide-interface switch: the floors sit 20 points higher on
// the large screens and the flying coins are not shown.
TEST_F(KioskWorldTest, WithoutTheInterfaceFloorsSitHigherAndNoCoinsFly) {
    auto debug = DebugVariables::getInstance();
    struct Restore {
        std::shared_ptr<DebugVariables> debug;
        ~Restore() { debug->hideUserInterface = false; }
    } restore{debug};
    const bool phone = getDeviceType() == 2;
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        debug->hideUserInterface = hidden;
        KioskScene* scene = open();
        ASSERT_NE(scene, nullptr);
        const auto& offsets = scene->getPageOffsets();
        const float base = phone ? 1544 : hidden ? 1590 : 1610;
        EXPECT_FLOAT_EQ(offsets[1], base);
        EXPECT_FLOAT_EQ(offsets[13], base + 12 * 596);
        scene->addProductToCounter(500, false);
        scene->sellProductsFromCounter(false);
        EXPECT_EQ(scene->getCashLayer()->getChildrenCount(), 1u) << "the amount is made";
        EXPECT_EQ(scene->getCashLayer()->isVisible(), !hidden);
        replaceWithEmptyScene();
        drainPool();
    }
}

// The stand's ambience is the juice lab's loop, started once.
TEST_F(KioskWorldTest, TheAmbienceIsTheJuiceLabLoop) {
    effects.clear();
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    seconds(0.5);
    EXPECT_EQ(effectsNamed("amb_juice_lab.mp3"), 1);
}

// The customer leaving and the lever fade as the world scrolls down.
TEST_F(KioskWorldTest, SaleSoundsFadeBelowTheSurface) {
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    scene->sellProductsFromCounter(false);
    EXPECT_FLOAT_EQ(lastVolumeOf("kiosk_customer_leave_01.aifc"), 0.75f);
    EXPECT_FLOAT_EQ(lastVolumeOf("cashreg_counter_lever.aifc"), 0.5f);
    scene->tweenBgToOffset(1, false);
    seconds(0.6);
    effects.clear();
    scene->sellProductsFromCounter(false);
    EXPECT_EQ(effectsNamed("kiosk_customer_leave_01.aifc"), 0) << "silent from floor 1 down";
    EXPECT_FLOAT_EQ(lastVolumeOf("cashreg_counter_lever.aifc"), 0.15f);
}

// Products of two kinds sold together count for their own missions, each as
// many as were sold.
TEST_F(KioskWorldTest, MixedSalesCountForEachProductsMission) {
    // A level whose missions ask for a certain product.
    auto data = GameData::getInstance();
    auto progression = LevelProgressionInfo::getInstance();
    int level = 0, slot = -1, type = 0;
    for (int l = 2; l <= 60 && slot < 0; ++l) {
        data->setPlayerLevel(l);
        progression->buildMissions();
        const auto& missions = progression->getMissions();
        for (size_t i = 0; i < missions.size(); ++i)
            if (missions[i]->_kind == MissionKind::CertainProduct && missions[i]->_goal > 3) {
                level = l;
                slot = static_cast<int>(i);
                type = missions[i]->_productType;
                break;
            }
    }
    ASSERT_GE(slot, 0) << "no level asks for a certain product";
    KioskScene* scene = open(level);
    ASSERT_NE(scene, nullptr);
    progression->buildMissions();
    const int wanted = ProductsInfo::productIdForProductType(type, 0);
    const int other = wanted == 500 ? 551 : 500;
    ASSERT_NE(ProductsInfo::createWithProductId(other)->productType, type);
    const int before = progression->savedMissionProgress(slot);
    const int cash = data->getCash();
    for (int id : {wanted, other, wanted, other, wanted}) scene->addProductToCounter(id, false);
    scene->sellProductsFromCounter(true);
    EXPECT_EQ(progression->savedMissionProgress(slot), before + 3);
    EXPECT_EQ(data->getCash(), cash + 3 * ProductsInfo::createWithProductId(wanted)->salePrice +
                                   2 * ProductsInfo::createWithProductId(other)->salePrice);
}

// Selling everything at once, as the kiosk does before it is left, counts
// like a customer's sale: when it finishes the level's missions the
// level-up button shows.
TEST_F(KioskWorldTest, SellingEverythingAtOnceCanFinishTheMissionsAndShowsTheLevelUp) {
    auto data = GameData::getInstance();
    auto progression = LevelProgressionInfo::getInstance();
    int level = 0, slot = -1, type = 0;
    for (int l = 2; l <= 60 && slot < 0; ++l) {
        data->setPlayerLevel(l);
        progression->buildMissions();
        const auto& missions = progression->getMissions();
        int found = -1;
        bool othersCountable = true;
        for (size_t i = 0; i < missions.size(); ++i) {
            const int kind = missions[i]->_kind;
            if (kind == MissionKind::CertainProduct && missions[i]->_goal > 1 && found < 0)
                found = static_cast<int>(i);
            else if (kind == MissionKind::BuyEquipment || kind == MissionKind::UpgradeEquipment ||
                     kind == MissionKind::BuySqueezer || kind == MissionKind::UpgradeSqueezer ||
                     kind == MissionKind::OwnDroids)
                othersCountable = false;
        }
        if (found >= 0 && othersCountable) {
            level = l;
            slot = found;
            type = missions[static_cast<size_t>(found)]->_productType;
        }
    }
    ASSERT_GE(slot, 0) << "no level asks for a certain product beside counted missions only";
    KioskScene* scene = open(level);
    ASSERT_NE(scene, nullptr);
    progression->buildMissions();
    const auto missions = progression->getMissions();
    for (size_t i = 0; i < missions.size(); ++i)
        progression->setMissionProgress(static_cast<int>(i),
                                        missions[i]->_goal - (static_cast<int>(i) == slot ? 1 : 0));
    progression->buildMissions();
    ASSERT_FALSE(progression->areAllMissionsCompleted());
    ASSERT_FALSE(scene->getKioskLevelUpButton()->isVisible());

    scene->addProductToCounter(ProductsInfo::productIdForProductType(type, 0), false);
    scene->sellProductsFromCounter(true);
    EXPECT_TRUE(progression->areAllMissionsCompleted());
    EXPECT_TRUE(scene->getKioskLevelUpButton()->isVisible());
}

// The feeding lesson: once its first run has started, the first product
// takes the world back up to the stand, and the lesson ends there.
TEST_F(KioskWorldTest, TheFeedingLessonReturnsToTheStandWithItsFirstProduct) {
    GameData::getInstance()->addDoneFlag("jjdibdsf2");
    KioskScene* scene = open(1, false);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getLesson(), KioskScene::Lesson::ZombieUsage);
    TutorialLayer* layer = scene->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    seconds(0.5);
    ASSERT_TRUE(layer->isConversationRunning());
    // The first conversation over, the world goes down to the machine.
    scene->tutorialLayerAnimatedOut();
    seconds(3.2);
    const auto& offsets = scene->getPageOffsets();
    EXPECT_FLOAT_EQ(scene->getContentNode()->getPositionY(), offsets[1]);

    ZombieMachine* machine = scene->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
    scene->showProductionStartedMessageWithMachine(machine);
    int frames = 0;
    while (scene->getTubeProductCount() == 0 && frames++ < 60 * 9) seconds(1.0 / 60);
    ASSERT_EQ(scene->getTubeProductCount(), 1) << "no product";
    auto data = GameData::getInstance();
    EXPECT_FALSE(data->hasDoneFlag("jjdibdsf3")) << "the lesson ends at the stand, not at the machine";
    EXPECT_EQ(scene->getCurrentPage(), 0);
    seconds(1.8);
    EXPECT_FLOAT_EQ(scene->getContentNode()->getPositionY(), offsets[0]);
    EXPECT_TRUE(data->hasDoneFlag("jjdibdsf3"));
    EXPECT_EQ(scene->getLesson(), KioskScene::Lesson::None);

    // Later products leave the world where it is.
    scene->tweenBgToOffset(1, false);
    frames = 0;
    while (machine->getMachineData()->productsMade < 2 && frames++ < 60 * 9) seconds(1.0 / 60);
    seconds(2);
    EXPECT_FLOAT_EQ(scene->getContentNode()->getPositionY(), offsets[1]);
}

// A product that a machine finishes after the kiosk settled (leaving, or
// gone to the background) is paid at once, saved as sold while away so that
// the next visit tells the missions, and never paid twice by the catch-up.
TEST_F(KioskWorldTest, AProductMadeAfterSettlingIsPaidAndKeptAsSoldWhileAway) {
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    auto data = GameData::getInstance();
    ZombieMachine* machine = scene->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
    scene->enteredBackground();
    const int cash = data->getCash();
    int frames = 0;
    while (machine->getMachineData()->productsMade == 0 && frames++ < 60 * 9) seconds(1.0 / 60);
    ASSERT_EQ(machine->getMachineData()->productsMade, 1) << "the machine made its first product meanwhile";
    EXPECT_EQ(data->getCash(), cash + 5);
    EXPECT_EQ(scene->getTubeProductCount() + scene->getCounterProductCount(), 0);
    GameData::destroyInstance();
    data = GameData::getInstance();
    auto record = data->getMachineData(1);
    EXPECT_EQ(record->productsMade, 1) << "saved";
    EXPECT_EQ(record->soldWhileAway, 1);
    EXPECT_EQ(data->getCash(), cash + 5);
    // The catch-up a second later finds nothing new to pay.
    _now += 1;
    data->collectOfflineMachineIncome();
    EXPECT_EQ(data->getCash(), cash + 5);
    EXPECT_EQ(data->getMachineData(1)->productsMade, 1);
}

} // namespace
} // namespace gx::test
