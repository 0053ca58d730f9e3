// The kiosk scene: machines in their slots, pages, pipes built once a floor,
// and the selling loop: a finished product travels the pipes to the counter,
// a customer buys it and the coins enter the game data at the purchase;
// leaving the scene sells what is still on its way.

#include "engine/files/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/Device.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/services/online/FyberHelper.h"
#include "game/core/shell/DebugVariables.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/data/missions/MissionData.h"
#include "game/scenes/popups/PopupCompetition.h"
#include "game/services/store/IAPInfo.h"
#include "game/catalogues/shop/ShopIds.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/level/hud/LevelUpMissionItem.h"
#include "game/level/hud/LevelUpMissions.h"
#include "game/services/online/GameCenterHelper.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/popups/SlotMachine.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/scenes/kiosk/KioskScrollBar.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/scenes/kiosk/MachineBuildButton.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/scenes/kiosk/ZombieMachine.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/PopupController.h"
#include "game/scenes/kiosk/KioskSceneFixture.h"
#include "support/DirectorTest.h"
#include "support/game/SheetResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <memory>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class KioskSceneTest : public KioskSceneFixture {
protected:
    KioskSceneTest() : KioskSceneFixture(3) {}
    void SetUp() override {
        KioskSceneFixture::SetUp();
        // A player past the kiosk's lessons, unless the test is about them.
        if (pastLessons())
            for (int i = 0; i <= 8; ++i) GameData::getInstance()->addDoneFlag("jjdibdsf" + std::to_string(i));
    }
    virtual bool pastLessons() const { return true; }
    KioskScene* open() { return showKiosk(); }
    static float pathLength(const std::vector<Vec2>& path) {
        float length = 0;
        for (size_t i = 1; i < path.size(); ++i) length += path[i - 1].distance(path[i]);
        return length;
    }
};

TEST_F(KioskSceneTest, MachinesStandInTheirSlotsWithPipesOncePerFloor) {
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    const auto& machines = scene->getMachines();
    ASSERT_EQ(machines.size(), 39u);
    std::vector<int> order;
    for (const auto& machine : machines) order.push_back(machine->getMachineId());
    EXPECT_EQ(order[14], 15);
    EXPECT_EQ(order[15], 17);
    EXPECT_EQ(order[16], 16);
    EXPECT_EQ(order.back(), 40);
    EXPECT_EQ(scene->machineWithId(39), nullptr);

    const float s = scene->getSideSlotDistance();
    EXPECT_TRUE(s == 244 || s == 270);
    struct Slot {
        int id;
        float x;
        int floor;
        int button;
    };
    const Slot slots[] = {{1, -s, 1, 19}, {2, 0, 1, 20},  {3, s, 1, 21},   {17, -s, 6, 35},
                          {16, 0, 6, 34}, {18, s, 6, 36}, {40, s, 13, 57}, {39, -s, 1, 19}};
    for (const Slot& slot : slots) {
        EXPECT_EQ(KioskScene::floorForMachine(slot.id), slot.id == 39 ? 13 : slot.floor) << slot.id;
        EXPECT_EQ(KioskScene::buildButtonIdForMachine(slot.id), slot.button) << slot.id;
        EXPECT_EQ(scene->slotPosition(slot.id), Vec2(slot.x, -440 - 596.0f * (slot.floor - 1) - 100)) << slot.id;
        if (ZombieMachine* machine = scene->machineWithId(slot.id)) {
            EXPECT_EQ(machine->getPosition(), scene->slotPosition(slot.id)) << slot.id;
        }
    }

    // A fresh game owns machine 1 only: its pipe and floor 1's collector,
    // riser and return pipe; a second machine on the floor adds one pipe.
    EXPECT_EQ(scene->countPipeSegments(), 1 + 3);
    scene->buildPipesForMachine(2);
    EXPECT_EQ(scene->countPipeSegments(), 1 + 3 + 1);
    scene->buildPipesForMachine(39);
    EXPECT_EQ(scene->countPipeSegments(), 5);
    scene->buildPipesForMachine(17);
    scene->buildPipesForMachine(16);
    EXPECT_EQ(scene->countPipeSegments(), 5 + 2 + 1) << "floor 6's collector once";
}

TEST_F(KioskSceneTest, PagesScrollAndCountWithThePlayerLevel) {
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    const auto& offsets = scene->getPageOffsets();
    ASSERT_EQ(offsets.size(), 14u);
    EXPECT_EQ(scene->getPageCount(), 2) << "a new player sees the surface and floor 1";
    EXPECT_FLOAT_EQ(scene->getContentNode()->getPositionY(), offsets[0]);
    const float table[][2] = {{offsets[0] - 50, 0},
                              {offsets[0], 0},
                              {offsets[1], 1},
                              {(offsets[1] + offsets[2]) / 2, 1.5f},
                              {offsets[13] + 500, 13}};
    for (const auto& row : table) EXPECT_NEAR(scene->pageIndexForOffset(row[0]), row[1], 1e-4) << row[0];

    scene->tweenBgToOffset(99, false);
    EXPECT_EQ(scene->getCurrentPage(), 13);
    seconds(0.6);
    EXPECT_FLOAT_EQ(scene->getContentNode()->getPositionY(), offsets[13]);
    // Machines far from the page in view are hidden.
    EXPECT_FALSE(scene->machineWithId(1)->isVisible());
    EXPECT_TRUE(scene->machineWithId(37)->isVisible());
    scene->tweenBgToOffset(-3, false);
    EXPECT_EQ(scene->getCurrentPage(), 0);
    seconds(0.6);
    EXPECT_TRUE(scene->machineWithId(1)->isVisible());

    auto record = GameData::getInstance();
    while (record->getPlayerLevel() < 81) record->levelUp();
    scene->updateScrollBarPages();
    EXPECT_EQ(scene->getPageCount(), 14);
}

// Product n of machine 1 (10 products in 60 s at 5 coins) is made at 6n s,
// reaches the counter after its path length / 400 s and is bought 1.7 s
// later; the coins are in the game data at the purchase.
TEST_F(KioskSceneTest, FinishedProductTravelsToTheCounterAndIsSold) {
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    auto data = GameData::getInstance();
    const int cash = data->getCash();
    ZombieMachine* machine = scene->machineWithId(1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
    const float travel = pathLength(scene->productPathForMachine(1)) / KioskScene::kProductSpeed;
    double made = -1, arrived = -1, sold = -1;
    for (int frame = 0; frame < 60 * 14 && sold < 0; ++frame) {
        seconds(1.0 / 60);
        const double t = _now - kStart;
        if (made < 0 && scene->getTubeProductCount() == 1) made = t;
        if (arrived < 0 && scene->getCounterProductCount() == 1) arrived = t;
        if (sold < 0 && data->getCash() > cash) sold = t;
    }
    ASSERT_GT(made, 0);
    EXPECT_GE(made, 6.0);
    EXPECT_LE(made, 7.6);
    EXPECT_NEAR(arrived - made, travel, 0.05);
    EXPECT_NEAR(sold - arrived, KioskScene::kCustomerBuyDelay, 0.05);
    EXPECT_EQ(data->getCash(), cash + 5);
    EXPECT_EQ(scene->getCounterProductCount(), 0);
    EXPECT_EQ(machine->getMachineData()->productsMade, 1);
}

TEST_F(KioskSceneTest, LeavingSellsEverythingOnItsWayAndSaves) {
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    auto data = GameData::getInstance();
    const int cash = data->getCash();
    ZombieMachine* machine = scene->machineWithId(1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
    // Three products on the counter and two in the pipes.
    for (int i = 0; i < 3; ++i) scene->addProductToCounter(500, false);
    seconds(1.0); // the customer of the first is on the way
    for (int i = 0; i < 2; ++i) scene->productReady(machine);
    EXPECT_EQ(scene->getTubeProductCount(), 2);
    EXPECT_EQ(scene->getCounterProductCount(), 3);
    const auto record = machine->getMachineData();
    replaceWithEmptyScene();
    EXPECT_EQ(data->getCash(), cash + 5 * 5);
    EXPECT_EQ(record->productsMade, 2);
    GameData::destroyInstance();
    EXPECT_EQ(GameData::getInstance()->getMachineData(1)->productsMade, 2) << "saved when leaving";
}

// A product the machine finishes after the kiosk settled (during the fade
// out) is neither lost nor left unpaid: it is paid at once and saved.
TEST_F(KioskSceneTest, ProductFinishedAfterLeavingIsPaidAtOnce) {
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    scene->retain();
    auto data = GameData::getInstance();
    auto machine = scene->getMachines().front();
    ASSERT_EQ(machine->getMachineId(), 1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
    replaceWithEmptyScene();
    const int cash = data->getCash();
    scene->productReady(machine.get());
    EXPECT_EQ(data->getCash(), cash + 5);
    EXPECT_EQ(scene->getTubeProductCount(), 0);
    EXPECT_EQ(scene->getCounterProductCount(), 0);
    const auto record = machine->getMachineData();
    EXPECT_EQ(record->productsMade, 1);
    machine.reset();
    scene->release();
    drainPool();
    GameData::destroyInstance();
    EXPECT_EQ(GameData::getInstance()->getMachineData(1)->productsMade, 1) << "saved";
    EXPECT_EQ(record->productsMade, 1);
}

// A touch on a build button that moves less than 20 points opens the shop on
// the machine's squeezer; moving more turns it into a scroll of the world.
TEST_F(KioskSceneTest, BuildButtonTouchOpensTheShopUnlessItBecomesAScroll) {
    GameData::getInstance()->setPlayerLevel(4); // machine 2 can be built
    struct Case {
        float moved;
        bool opens;
    };
    for (const Case& c : {Case{19, true}, Case{21, false}}) {
        SCOPED_TRACE(c.moved);
        KioskScene* scene = open();
        ASSERT_NE(scene, nullptr);
        ButtonData* data = scene->buildButtonDataForMachine(2);
        ASSERT_NE(data, nullptr);
        EXPECT_FALSE(data->isDisabled());
        const Vec2 at = scene->buildButtonForMachine(2)->convertToWorldSpace(Vec2::ZERO);
        const float y = scene->getContentNode()->getPositionY();
        int id = 1;
        ASSERT_TRUE(scene->touchBegan(at, &id));
        scene->touchMoved(at + Vec2(0, c.moved / 2), &id);
        scene->touchMoved(at + Vec2(0, c.moved), &id);
        EXPECT_EQ(scene->isScrolling(), !c.opens);
        scene->touchEnded(at + Vec2(0, c.moved), &id);
        EXPECT_EQ(scene->getOpenPopup() != nullptr, c.opens);
        if (!c.opens) {
            EXPECT_NE(scene->getContentNode()->getPositionY(), y) << "the world followed the finger";
        }
        replaceWithEmptyScene();
    }
}

TEST_F(KioskSceneTest, DragsSnapToPagesAndStopShortPastTheEnds) {
    GameData::getInstance()->setPlayerLevel(40);
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    const auto& offsets = scene->getPageOffsets();
    Node* content = scene->getContentNode();
    const Vec2 ground(400, 200); // no button or machine here on the surface
    ASSERT_EQ(scene->buttonAt(ground), nullptr);
    ASSERT_EQ(scene->machineAt(ground), nullptr);
    int id = 7;
    auto drag = [&](const std::vector<float>& ys) {
        ASSERT_TRUE(scene->touchBegan(ground, &id));
        for (float y : ys) scene->touchMoved(Vec2(ground.x, y), &id);
        scene->touchEnded(Vec2(ground.x, ys.back()), &id);
        seconds(1);
    };
    struct Case {
        std::vector<float> ys;
        int page;
    };
    const Case cases[] = {
        // A slow drag of 100 points that stops: back to the nearest page.
        {{220, 240, 260, 280, 300, 300, 300, 300}, 0},
        // The same drag still moving up by more than 15 points: the next page.
        {{220, 240, 260, 280, 300}, 1},
        // A flick down from page 1: back to the surface.
        {{190, 170, 150, 130}, 0},
    };
    for (const Case& c : cases) {
        drag(c.ys);
        EXPECT_EQ(scene->getCurrentPage(), c.page);
        EXPECT_FLOAT_EQ(content->getPositionY(), offsets[c.page]);
    }
    // Pulled 400 points past the last page, the world stops 256 past it.
    scene->tweenBgToOffset(13, false);
    seconds(1);
    ASSERT_TRUE(scene->touchBegan(ground, &id));
    for (int step = 1; step <= 100; ++step) scene->touchMoved(ground + Vec2(0, 20.0f * step), &id);
    EXPECT_FLOAT_EQ(content->getPositionY(), offsets.back() + KioskScene::kPageSnapDistance);
    scene->touchCancelled(ground + Vec2(0, 2000), &id);
    seconds(1);
    EXPECT_FLOAT_EQ(content->getPositionY(), offsets.back());
}

// Feeding takes each chosen zombie out of the collection as it enters; a
// zombie the collection no longer holds (listed twice, or a second confirm)
// does not enter.
TEST_F(KioskSceneTest, FeedingTakesOnlyZombiesTheCollectionStillHolds) {
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    auto data = GameData::getInstance();
    data->setZombieCollection({});
    data->addZombiesToCollection(101, 3);
    auto zombies = data->getZombieCollection();
    ASSERT_EQ(zombies.size(), 3u);
    ZombieMachine* machine = scene->machineWithId(1);
    std::shared_ptr<ZombieMachine> held;
    for (const auto& m : scene->getMachines())
        if (m.get() == machine) held = m;
    scene->machineTapped(held);
    ASSERT_NE(scene->getOpenPopup(), nullptr) << "an idle machine opens the zombie list";
    // The first zombie twice and the second: two enter, the machine waits for one more.
    scene->feedMachine({zombies[0], zombies[0], zombies[1]});
    EXPECT_EQ(data->getZombieCollection().size(), 1u);
    EXPECT_FALSE(machine->isProducing());
    // The same confirm again changes nothing.
    scene->feedMachine({zombies[0], zombies[1]});
    EXPECT_EQ(data->getZombieCollection().size(), 1u);
    EXPECT_FALSE(machine->isProducing());
    scene->feedMachine({zombies[2]});
    EXPECT_TRUE(machine->isProducing()) << "the third zombie starts the run";
    EXPECT_TRUE(data->getZombieCollection().empty());
}

TEST_F(KioskSceneTest, MusicFadesAndTheMachinesHumAsTheWorldScrollsDown) {
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    const auto& offsets = scene->getPageOffsets();
    struct Case {
        float y, music, ambience;
    };
    const Case cases[] = {
        {offsets[0], 1, 0},       {(offsets[0] + offsets[1]) / 2, 0.5f, 0.5f},
        {offsets[1], 0.1f, 1},    {offsets[5], 0.1f, 1},
        {offsets[0] - 100, 1, 0},
    };
    for (const Case& c : cases) {
        scene->getContentNode()->setPositionY(c.y);
        seconds(1.0 / 60);
        EXPECT_FLOAT_EQ(scene->getMusicVolumeRatio(), c.music) << c.y;
        EXPECT_FLOAT_EQ(scene->getAmbientVolume(), c.ambience) << c.y;
    }
}

// The shell may announce one trip to the background twice: the kiosk settles
// once, and coming back asks for one rebuild; after a rewarded video the
// kiosk stays as it is.
TEST_F(KioskSceneTest, BackgroundSettlesOnceAndForegroundRebuildsUnlessAVideoPlayed) {
    struct Case {
        bool video;
        bool settled, reload;
    };
    for (const Case& c : {Case{false, true, true}, Case{true, false, false}}) {
        SCOPED_TRACE(c.video);
        KioskScene* scene = open();
        ASSERT_NE(scene, nullptr);
        auto data = GameData::getInstance();
        const int cash = data->getCash();
        for (int i = 0; i < 3; ++i) scene->addProductToCounter(500, false);
        GameState::getInstance()->rewardedVideoFinished = c.video;
        QMUtils::dispatchCustomEvent("DID_ENTER_BACKGROUND");
        QMUtils::dispatchCustomEvent("DID_ENTER_BACKGROUND");
        EXPECT_EQ(data->getCash(), c.settled ? cash + 3 * 5 : cash);
        EXPECT_EQ(scene->getCounterProductCount(), c.settled ? 0 : 3);
        QMUtils::dispatchCustomEvent("DID_ENTER_FOREGROUND");
        EXPECT_EQ(scene->isReloadPending(), c.reload);
        EXPECT_FALSE(GameState::getInstance()->rewardedVideoFinished) << "the video's return is used up";
        // A second announcement of the same return changes nothing.
        QMUtils::dispatchCustomEvent("DID_ENTER_FOREGROUND");
        EXPECT_EQ(scene->isReloadPending(), c.reload);
        replaceWithEmptyScene();
        EXPECT_EQ(data->getCash(), cash + 3 * 5) << "leaving pays what was left";
    }
}

// A machine bought in the shop: the world scrolls to its floor, the machine
// is built there with a burst of particles, its pipes and its button, the
// build sound follows 0.1 s later and the machine's conversation starts.
TEST_F(KioskSceneTest, BoughtMachineIsBuiltOnItsFloorAfterTheScroll) {
    GameData::getInstance()->setPlayerLevel(40);
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    std::vector<std::string> sounds;
    SoundPlayer::setEffectObserver([&sounds](const std::string& file, float) { sounds.push_back(file); });
    auto record = GameData::getInstance()->getMachineData(12);
    ASSERT_FALSE(record->bought);
    record->bought = true; // as the shop's purchase leaves it
    const int pipes = scene->countPipeSegments();
    int id = 12;
    QMUtils::dispatchCustomEvent("MACHINE_BOUGHT_0", &id);
    EXPECT_FALSE(scene->areButtonsEnabled()) << "touches wait for the scroll";
    const float target = scene->getPageOffsets()[KioskScene::floorForMachine(12)]; // floor 4
    double arrived = -1;
    for (int frame = 0; frame < 60 * 3 && arrived < 0; ++frame) {
        seconds(1.0 / 60);
        if (std::fabs(scene->getContentNode()->getPositionY() - target) < 0.01f) arrived = (frame + 1) / 60.0;
    }
    ASSERT_GT(arrived, 0) << "the world reaches the machine's floor";
    EXPECT_LE(arrived, 2.5 + 2.0 / 60);
    seconds(1.0 / 60);
    EXPECT_GT(scene->countPipeSegments(), pipes);
    int particles = 0;
    for (Node* child : scene->getEffectsLayer()->getChildren())
        particles += child->getColor() == Color3B(100, 255, 100);
    EXPECT_EQ(particles, 30);
    EXPECT_TRUE(scene->buildButtonForMachine(12)->iconHolder->isVisible()) << "the button shows the bought look";
    EXPECT_TRUE(std::find(sounds.begin(), sounds.end(), "juice_squeezer_build.aifc") == sounds.end());
    seconds(0.15);
    EXPECT_TRUE(std::find(sounds.begin(), sounds.end(), "juice_squeezer_build.aifc") != sounds.end());
    ASSERT_NE(scene->getTutorialLayer(), nullptr);
    EXPECT_EQ(scene->getTutorialLayer()->getConversationId(), 41);
    seconds(1);
    EXPECT_EQ(scene->getEffectsLayer()->getChildrenCount(), 0u) << "the burst is over";
    SoundPlayer::setEffectObserver(nullptr);
}

// Waiting customers honk at least 20 s apart, and never while a machine
// produces or a product is on its way or on the counter.
TEST_F(KioskSceneTest, CustomersHonkOnlyWhileTheKioskIsIdle) {
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    std::vector<double> honks;
    SoundPlayer::setEffectObserver([&](const std::string& file, float volume) {
        if (file.rfind("vehicle_honk_", 0) != 0) return;
        honks.push_back(_now - kStart);
        EXPECT_GT(volume, 0.0f);
        EXPECT_LE(volume, 0.5f) << "on the surface at most half the volume";
    });
    seconds(80);
    ASSERT_GE(honks.size(), 2u) << "idle customers honk";
    for (size_t i = 1; i < honks.size(); ++i) EXPECT_GE(honks[i] - honks[i - 1], 20 - 0.05) << i;
    EXPECT_GE(honks.front(), 10 - 0.05);
    // A running machine silences them.
    ZombieMachine* machine = scene->machineWithId(1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
    const size_t before = honks.size();
    seconds(50);
    EXPECT_EQ(honks.size(), before);
    SoundPlayer::setEffectObserver(nullptr);
}

// A fresh player: the lessons the kiosk plays on entry, by player level and
// the one-time flags already set.
class KioskLessonsTest : public KioskSceneTest {
protected:
    bool pastLessons() const override { return false; }
};

TEST_F(KioskLessonsTest, TheLessonAtEntryFollowsTheFlagsAndTheLevel) {
    struct Case {
        const char* name;
        int level;
        std::vector<const char*> done;
        int zombies101; // kind-101 zombies in the collection before entry
        KioskScene::Lesson lesson;
        int levelAfter;
    };
    const Case cases[] = {
        {"first visit", 1, {}, 0, KioskScene::Lesson::Intro, 1},
        {"after the first levels", 1, {"jjdibdsf2"}, 0, KioskScene::Lesson::ZombieUsage, 1},
        {"fed once", 1, {"jjdibdsf2", "jjdibdsf3"}, 0, KioskScene::Lesson::Jetpack, 2},
        {"jetpack lesson due", 2, {}, 0, KioskScene::Lesson::Jetpack, 2},
        {"free catching due", 3, {}, 0, KioskScene::Lesson::FreeCatching, 3},
        {"first free catch brought zombies", 4, {}, 2, KioskScene::Lesson::AfterFirstFreeCatching, 4},
        {"first free catch brought none", 4, {}, 0, KioskScene::Lesson::None, 4},
        {"machine upgrades due", 5, {}, 0, KioskScene::Lesson::MachineUpgrade, 5},
        {"past every lesson", 6, {}, 0, KioskScene::Lesson::None, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshGameData();
        auto data = GameData::getInstance();
        data->setPlayerLevel(c.level);
        for (const char* flag : c.done) data->addDoneFlag(flag);
        if (c.zombies101 > 0) data->addZombiesToCollection(101, c.zombies101);
        KioskScene* scene = open();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getLesson(), c.lesson);
        EXPECT_EQ(data->getPlayerLevel(), c.levelAfter);
        if (c.lesson == KioskScene::Lesson::ZombieUsage) {
            // Three zombies to feed machine 1, which starts empty.
            EXPECT_GE(data->countZombiesOfKind(101), 3);
            EXPECT_FALSE(data->getMachineData(1)->producing);
        }
        if (c.lesson == KioskScene::Lesson::Jetpack) {
            EXPECT_GE(data->getCash(), ItemsInfo::itemsInfoWithId(20)->coinPrice) << "coins enough for the jetpack";
        }
        // Every lesson that starts with the scene hides the currency button.
        const bool atStart = c.lesson == KioskScene::Lesson::Intro || c.lesson == KioskScene::Lesson::ZombieUsage ||
                             c.lesson == KioskScene::Lesson::Jetpack || c.lesson == KioskScene::Lesson::FreeCatching;
        ButtonData* currency = scene->buttonWithId(KioskScene::kAddCurrencyButtonId);
        ASSERT_NE(currency, nullptr);
        EXPECT_EQ(currency->getGraphics()->getPositionX() == 10000, atStart);
        replaceWithEmptyScene();
        drainPool();
    }
}

TEST_F(KioskLessonsTest, TheIntroGlidesDownProducesTwoAndPaysNothing) {
    auto data = GameData::getInstance();
    const int cash = data->getCash();
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->isIntroPlaying());
    EXPECT_FALSE(scene->areButtonsEnabled());
    // It starts high in the sky and glides down to the stand (on the phone
    // class a little lower both times).
    const bool phone = getDeviceType() == 2;
    EXPECT_FLOAT_EQ(scene->getContentNode()->getPositionY(), phone ? 400 : 500);
    // Its title stands on the light sky: written dark, or with a dark edge
    // around its letters as the game's other titles are.
    ASSERT_NE(scene->getIntroTitle(), nullptr);
    const Label* title = scene->getIntroTitle()->getLabel();
    ASSERT_NE(title, nullptr);
    auto luminance = [](float r, float g, float b) { return 0.3f * r + 0.59f * g + 0.11f * b; };
    const Color3B ink = title->getColor();
    const Color4F edge = title->getEffectColor();
    const bool darkInk = luminance(ink.r / 255.f, ink.g / 255.f, ink.b / 255.f) < 0.4f;
    const bool darkEdge =
        (title->getLabelEffectType() == LabelEffect::GLOW || title->getLabelEffectType() == LabelEffect::OUTLINE) &&
        luminance(edge.r, edge.g, edge.b) < 0.2f && edge.a > 0.5f;
    EXPECT_TRUE(darkInk || darkEdge) << "the intro's title reads against the sky";
    seconds(2);
    ZombieMachine* machine = scene->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    EXPECT_TRUE(machine->getMachineData()->producing) << "the first machine starts after a second";
    seconds(7.5);
    EXPECT_FLOAT_EQ(scene->getContentNode()->getPositionY(), scene->getPageOffsets().front() - (phone ? 20 : 0));
    TutorialLayer* layer = scene->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isConversationRunning());
    EXPECT_EQ(layer->getConversationId(), 1);
    // Two products came at once and were sold; the intro pays nothing.
    seconds(6);
    EXPECT_FALSE(machine->getMachineData()->producing) << "both products made, the run is over";
    EXPECT_EQ(scene->getTubeProductCount() + scene->getCounterProductCount(), 0) << "both sold";
    EXPECT_EQ(data->getCash(), cash);
    EXPECT_FALSE(data->hasDoneFlag("jjdibdsf2"));
}

TEST_F(KioskSceneTest, TheLayoutSwitchMovesTheSlotsAndTheUpgradeButton) {
    // Layout 1 is the shipped one; 2 stands the machines 20 higher and the
    // upgrade button 54 lower; 0 gives an owned machine no button; any other
    // takes the button off the world.
    struct Case {
        int layout;
        float slotDrop;
        bool button;
        Vec2 buttonOffset;
    };
    const Case cases[] = {{1, -100, true, Vec2(0, -112)},
                          {2, -80, true, Vec2(0, -166)},
                          {0, -100, false, Vec2()},
                          {3, -100, true, Vec2(-3000, 0)}};
    struct Restore {
        ~Restore() { DebugVariables::getInstance()->kioskLayoutMode = 1; }
    } restore;
    auto debug = DebugVariables::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        debug->kioskLayoutMode = c.layout;
        KioskScene* scene = open();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->slotPosition(2), Vec2(0, -440 + c.slotDrop));
        ZombieMachine* first = scene->machineWithId(1);
        MachineBuildButton* button = scene->buildButtonForMachine(1);
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(button != nullptr, c.button);
        if (button) {
            const Vec2 expected = scene->getKioskLayer()->getPosition() + first->getPosition() + c.buttonOffset;
            EXPECT_NEAR(button->getPositionX(), expected.x, 0.5f);
            EXPECT_NEAR(button->getPositionY(), expected.y, 0.5f);
        }
        replaceWithEmptyScene();
        drainPool();
    }
}

// How a lesson's conversation leaves the scene when its last bubble goes.
TEST_F(KioskSceneTest, TheEndOfALessonConversationSetsTheSceneUp) {
    GameData::getInstance()->setPlayerLevel(7);
    struct Case {
        const char* name;
        int conversation;
        int page;
        std::function<void(KioskScene*)> check;
    };
    auto kv = [](const char* key) { return QMNSUD::getBoolWithDefault(QMNSUD::getInstance(), key, false); };
    Vec2 shopHome;
    auto rowsDisabled = [](KioskScene* scene) {
        for (int row = KioskScene::kFirstMissionRowId; row < KioskScene::kFirstMissionRowId + 3; ++row)
            if (!scene->buttonWithId(row)->isDisabled()) return false;
        return true;
    };
    const Case cases[] = {
        {"enhancing lesson: the heads-up layer returns", 73, 0,
         [&](KioskScene* scene) {
             EXPECT_FALSE(kv("allHide"));
             EXPECT_FALSE(kv("kConversationId_intensify_2"));
             EXPECT_EQ(scene->getShopButton()->getGraphics()->getPosition(), shopHome) << "slid back";
             EXPECT_TRUE(scene->areButtonsEnabled());
         }},
        {"secondary weapon on the surface: the homeland button", 74, 0,
         [&](KioskScene* scene) {
             EXPECT_TRUE(rowsDisabled(scene));
             EXPECT_TRUE(scene->isHudHiddenForTutorial());
             EXPECT_TRUE(scene->buttonWithId(KioskScene::kHomelandButtonId)->getGraphics()->isVisible());
             ASSERT_NE(scene->getTutorialLayer()->getUiArrowHolder(), nullptr);
             EXPECT_EQ(scene->getTutorialLayer()->getUiArrowHolder()->getPosition(),
                       scene->buttonWithId(KioskScene::kHomelandButtonId)->getGraphics()->getPosition());
             EXPECT_FALSE(kv("LEVEL_6_IS_ONE"));
             for (const char* key : {"kShopSubViewSecondaryWeapon", "kConversationId_netgun_2", "netgun"})
                 EXPECT_TRUE(kv(key)) << key;
         }},
        {"secondary weapon underground: back to the surface first", 74, 3,
         [&](KioskScene* scene) {
             EXPECT_TRUE(rowsDisabled(scene));
             EXPECT_EQ(scene->getCurrentPage(), 0);
             EXPECT_FLOAT_EQ(scene->getContentNode()->getPositionY(), scene->getPageOffsets().front());
             EXPECT_TRUE(kv("netgun"));
             // The homeland hint follows on the surface, 30 frames later.
             EXPECT_FALSE(kv("LEVEL_6_IS_ONE")) << "the hint was shown";
             ASSERT_NE(scene->getTutorialLayer()->getUiArrowHolder(), nullptr);
             EXPECT_EQ(scene->getTutorialLayer()->getUiArrowHolder()->getPosition(),
                       scene->buttonWithId(KioskScene::kHomelandButtonId)->getGraphics()->getPosition());
         }},
        {"summoning: the arrow again", 80, 0,
         [&](KioskScene* scene) {
             Node* arrow = scene->getTutorialLayer()->getUiArrowHolder().get();
             ASSERT_NE(arrow, nullptr);
             EXPECT_TRUE(arrow->isVisible());
         }},
        {"summoning done: rows back, the rest waits", 82, 0,
         [&](KioskScene* scene) {
             for (int row = KioskScene::kFirstMissionRowId; row < KioskScene::kFirstMissionRowId + 3; ++row)
                 EXPECT_FALSE(scene->buttonWithId(row)->isDisabled()) << row;
             EXPECT_FALSE(scene->areButtonsEnabled());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMNSUD::setBool(QMNSUD::getInstance(), "allHide", c.conversation == 73);
        QMNSUD::setBool(QMNSUD::getInstance(), "kConversationId_intensify_2", true);
        QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_6_IS_ONE", false);
        KioskScene* scene = open();
        ASSERT_NE(scene, nullptr);
        TutorialLayer* layer = scene->getTutorialLayer();
        ASSERT_NE(layer, nullptr);
        shopHome = scene->getShopButton()->getGraphics()->getPosition();
        scene->hideUi();
        if (c.page != 0) {
            scene->tweenBgToOffset(c.page, false);
            seconds(1);
        }
        for (int row = KioskScene::kFirstMissionRowId; row < KioskScene::kFirstMissionRowId + 3; ++row)
            scene->buttonWithId(row)->disable();
        if (c.conversation >= 79 && c.conversation <= 81) {
            // An arrow the conversation's start hid.
            layer->showUiArrow(Vec2(100, 100), 0, 80);
            layer->setChildVisibleWithTag(TutorialLayer::kArrowTag, false);
        }
        layer->startConversation(c.conversation);
        QMUtils::dispatchCustomEvent("TUTORIAL_BUBBLE_HIDDEN", layer);
        seconds(1);
        c.check(scene);
        replaceWithEmptyScene();
        drainPool();
    }
}

TEST_F(KioskSceneTest, EarlyPlayersSeeAFingerOnTheFirstMachineWhileItsRunHasTimeLeft) {
    struct Case {
        const char* name;
        int level;
        bool boostHintPending;
        bool finger;
    };
    const Case cases[] = {
        {"level 4, never boosted", 4, true, true},
        {"level 6", 6, true, false},
        {"level 4, boosted once", 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshGameData();
        auto data = GameData::getInstance();
        for (int i = 0; i <= 8; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
        data->setPlayerLevel(c.level);
        data->getKioskData()->freeBoostPending = c.boostHintPending;
        KioskScene* scene = open();
        ASSERT_NE(scene, nullptr);
        ZombieMachine* machine = scene->machineWithId(1);
        ASSERT_NE(machine, nullptr);
        seconds(1);
        EXPECT_FALSE(scene->isMachineFingerShown()) << "an idle machine has no finger";
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
        seconds(1.5);
        EXPECT_EQ(scene->isMachineFingerShown(), c.finger);
        TutorialLayer* layer = scene->getTutorialLayer();
        if (c.finger) {
            ASSERT_NE(layer->getUiFingerHolder(), nullptr);
            EXPECT_TRUE(layer->isUiFingerShown());
            EXPECT_EQ(layer->getUiFingerHolder()->getPosition(), machine->convertToWorldSpace(Vec2(0, 50)));
            // 15 s or less of the run left: the finger goes.
            seconds(44);
            EXPECT_FALSE(scene->isMachineFingerShown());
            EXPECT_FALSE(layer->isUiFingerShown());
        }
        replaceWithEmptyScene();
        drainPool();
    }
}

// A boost earned by a video arrives while the kiosk is back from the video;
// the machine shows it when the kiosk is next built, once.
TEST_F(KioskSceneTest, ABoostRightAfterAVideoWaitsForTheNextBuild) {
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    ZombieMachine* machine = scene->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
    GameState::getInstance()->rewardedVideoFinished = true;
    QMUtils::dispatchCustomEvent("DID_ENTER_BACKGROUND");
    QMUtils::dispatchCustomEvent("DID_ENTER_FOREGROUND");
    int id = 1;
    QMUtils::dispatchCustomEvent("MACHINE_BOOSTED_0", &id);
    EXPECT_FALSE(machine->isBoosted()) << "not at once";
    EXPECT_EQ(KioskScene::pendingBoostMachine(), 1);
    // Only the first boost after the video waits.
    id = 2;
    QMUtils::dispatchCustomEvent("MACHINE_BOOSTED_0", &id);
    EXPECT_EQ(KioskScene::pendingBoostMachine(), 1);
    replaceWithEmptyScene();
    drainPool();

    scene = open();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->machineWithId(1)->isBoosted()) << "boosted by the next build";
    EXPECT_EQ(KioskScene::pendingBoostMachine(), 0);
    replaceWithEmptyScene();
    drainPool();
    scene = open();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->machineWithId(1)->isBoosted()) << "once";
}

TEST_F(KioskSceneTest, AVisitEndsTheBossDroidLessonOncePastIt) {
    const char* const lessonKeys[] = {"LEVEL_10_TUTORIALS_START", "LEVEL_10_TUTORIALS_START_1",
                                      "LEVEL_10_TUTORIALS_START_2", "LEVEL_10_TUTORIALS_START_FALSE"};
    struct Case {
        const char* name;
        int level;
        int bossDroids;
        bool lessonKept;
    };
    const Case cases[] = {
        {"level 10 without a boss droid", 10, 0, true},
        {"level 10 with one", 10, 1, false},
        {"past level 10", 11, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshGameData();
        auto data = GameData::getInstance();
        for (int i = 0; i <= 8; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
        data->setPlayerLevel(c.level);
        for (int i = 0; i < c.bossDroids; ++i) data->addDroid(1000, false);
        for (const char* key : lessonKeys) QMNSUD::setBool(QMNSUD::getInstance(), key, true);
        QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START_3", true);
        QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_7_TUTORIALS_START_6", true);
        KioskScene* scene = open();
        ASSERT_NE(scene, nullptr);
        auto kv = [](const char* key) { return QMNSUD::getBoolWithDefault(QMNSUD::getInstance(), key, false); };
        EXPECT_FALSE(kv("LEVEL_10_TUTORIALS_START_3")) << "always ended by a visit";
        EXPECT_FALSE(kv("LEVEL_7_TUTORIALS_START_6"));
        for (const char* key : lessonKeys) EXPECT_EQ(kv(key), c.lessonKept) << key;
        replaceWithEmptyScene();
        drainPool();
    }
}

TEST_F(KioskSceneTest, TheMachinePartLessonBlocksTheSceneOnlyTheFirstTime) {
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    auto data = GameData::getInstance();
    ASSERT_FALSE(data->hasDoneFlag("jjdibdsf27"));
    ASSERT_TRUE(scene->areButtonsEnabled());
    QMUtils::dispatchCustomEvent("SHOW_MACHINE_PART_TUTORIAL", nullptr);
    EXPECT_TRUE(data->hasDoneFlag("jjdibdsf27"));
    EXPECT_FALSE(scene->areButtonsEnabled());
    EXPECT_FALSE(scene->touchBegan(Vec2(100, 100), this)) << "no touch is taken";
    // Once taught, the event changes nothing.
    scene->restoreHud();
    scene->tutorialLayerAnimatedOut();
    ASSERT_TRUE(scene->areButtonsEnabled());
    QMUtils::dispatchCustomEvent("SHOW_MACHINE_PART_TUTORIAL", nullptr);
    EXPECT_TRUE(scene->areButtonsEnabled());
}

TEST_F(KioskSceneTest, TheOneYuanPackBoughtTakesItsOfferButtonAway) {
    // The advertising limits last fetched offered the one-yuan pack.
    gx::ValueMap limits;
    limits["cfdngyop1"] = gx::Value(true);
    ASSERT_TRUE(qm::SaveLoadWrapper::saveDictionary(limits, "gjdjbdjjds"));
    FyberHelper::destroyInstance();
    ASSERT_TRUE(FyberHelper::getInstance()->needShowOneYuanPackage());
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->hasGiftButton());
    ASSERT_NE(scene->buttonWithId(KioskScene::kGiftButtonId), nullptr);
    QMUtils::dispatchCustomEvent("UPDETE_ONE_RMB_BAG_", nullptr);
    EXPECT_TRUE(scene->hasGiftButton()) << "not bought yet";
    QMNSUD::setBool(QMNSUD::getInstance(), "oneRmbbagRes", true);
    QMUtils::dispatchCustomEvent("UPDETE_ONE_RMB_BAG_0", nullptr);
    EXPECT_TRUE(scene->hasGiftButton()) << "the name is matched as it stands";
    QMUtils::dispatchCustomEvent("UPDETE_ONE_RMB_BAG_", nullptr);
    EXPECT_FALSE(scene->hasGiftButton());
    EXPECT_EQ(scene->buttonWithId(KioskScene::kGiftButtonId), nullptr) << "and its button";
    FyberHelper::destroyInstance();
}

TEST_F(KioskSceneTest, ACompetitionAskedForOpensWithTheVisit) {
    GameData::getInstance()->setPlayerLevel(8);
    GameState::getInstance()->competitionPending = true;
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    seconds(0.5);
    EXPECT_NE(dynamic_cast<PopupCompetition*>(scene->getOpenPopup()), nullptr);
    EXPECT_FALSE(GameState::getInstance()->competitionPending) << "once";
}

// Without build buttons under owned machines each owned machine has a touch
// area of its own; an upgrade mission makes it pulse, and a tap on it opens
// the shop on the machine.
class KioskTouchAreaLayoutTest : public KioskSceneTest {
protected:
    void SetUp() override {
        KioskSceneTest::SetUp();
        DebugVariables::getInstance()->kioskLayoutMode = 0;
    }
    void TearDown() override {
        DebugVariables::getInstance()->kioskLayoutMode = 1;
        KioskSceneTest::TearDown();
    }
};

TEST_F(KioskTouchAreaLayoutTest, OwnedMachinesAreTouchAreasThatPulseForTheirUpgradeMission) {
    auto data = GameData::getInstance();
    // A level with an open upgrade mission on an owned machine.
    auto progression = LevelProgressionInfo::getInstance();
    int machineId = 0;
    for (int level = 4; level <= LevelProgressionInfo::kLastLevelWithMissions && machineId == 0; ++level) {
        data->setPlayerLevel(level);
        progression->buildMissions();
        for (const auto& m : progression->getMissions())
            if (m && m->_kind == MissionKind::UpgradeSqueezer && !m->_completed && m->_progress < m->_goal &&
                m->_machineId > 0)
                machineId = m->_machineId;
    }
    ASSERT_GT(machineId, 0);
    auto record = data->getMachineData(machineId);
    record->bought = true;
    data->saveMachineData(*record);
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->buildButtonDataForMachine(machineId), nullptr) << "an owned machine has no build button";
    ButtonData* area = scene->buttonWithId(KioskScene::touchAreaIdForMachine(machineId));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->subId, 2);
    EXPECT_TRUE(area->pulsing) << "the upgrade mission points at it";
    EXPECT_EQ(scene->machineWithId(machineId)->getHintMode(), 1);
    EXPECT_EQ(scene->buttonWithId(KioskScene::touchAreaIdForMachine(2)) != nullptr, data->getMachineData(2)->bought)
        << "only owned machines";
    const auto& buttons = scene->getButtons();
    const auto held = std::find_if(buttons.begin(), buttons.end(), [area](const auto& b) { return b.get() == area; });
    ASSERT_NE(held, buttons.end());
    scene->runButtonAction(*held);
    seconds(0.5);
    auto* shop = dynamic_cast<ShopScreen*>(scene->getOpenPopup());
    ASSERT_NE(shop, nullptr) << "the shop on the machine";
    EXPECT_EQ(shop->getCurrentView(), ShopViews::Squeezers);
}

// Machine 2's labels and build button by the layout value and the switch
// that hides the interface: the coins label stands 288 above the slot only
// in the shipped layout; without the interface the machines stand 16 lower
// and their build buttons are hidden and take no touches.
TEST_F(KioskSceneTest, LabelsAndBuildButtonsFollowTheLayoutAndTheInterfaceSwitch) {
    GameData::getInstance()->setPlayerLevel(4); // machine 2 buyable
    struct Case {
        int layout;
        bool hidden;
        float slotDrop;
        float coinsOffset;
        bool buttonShown;
    };
    const Case cases[] = {{1, false, -100, 288, true},
                          {2, false, -80, -110, true},
                          {3, false, -100, -110, true},
                          {2, true, -116, -110, false},
                          {1, true, -116, 288, false}};
    struct Restore {
        ~Restore() {
            DebugVariables::getInstance()->kioskLayoutMode = 1;
            DebugVariables::getInstance()->hideUserInterface = false;
        }
    } restore;
    auto debug = DebugVariables::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << (c.hidden ? ", hidden" : ""));
        debug->kioskLayoutMode = c.layout;
        debug->hideUserInterface = c.hidden;
        KioskScene* scene = open();
        ASSERT_NE(scene, nullptr);
        ZombieMachine* machine = scene->machineWithId(2);
        ASSERT_NE(machine, nullptr);
        EXPECT_EQ(machine->getPosition(), Vec2(0, -440 + c.slotDrop));
        // The coins label: right-aligned in the machine's column (the
        // machine slides it beside its coin by the count's width, and by up
        // to 50 points with the page).
        const Vec2 expected = scene->getKioskLayer()->getPosition() + machine->getPosition() + Vec2(0, c.coinsOffset);
        const TextContainer* coins = nullptr;
        for (Node* child : scene->getContentNode()->getChildren())
            if (auto* text = dynamic_cast<TextContainer*>(child); text && text->getAnchorPoint() == Vec2(1, 0.4f) &&
                                                                  std::fabs(text->getPositionX() - expected.x) < 100 &&
                                                                  std::fabs(text->getPositionY() - expected.y) <= 50.5f)
                coins = text;
        EXPECT_NE(coins, nullptr) << "no coins label at " << expected.x << ", " << expected.y;
        // Its digits end at its place, whatever their number: the place the
        // machine keeps left of the coin.
        if (coins && coins->getLabel()) {
            const Rect digits = coins->getLabel()->getBoundingBox();
            EXPECT_GT(digits.size.width, 1);
            EXPECT_NEAR(digits.getMaxX(), 0, 0.5f) << "digits from " << digits.getMinX() << " to " << digits.getMaxX();
        }
        MachineBuildButton* button = scene->buildButtonForMachine(2);
        ButtonData* data = scene->buildButtonDataForMachine(2);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(button->isVisible(), c.buttonShown);
        EXPECT_EQ(data->isDisabled(), !c.buttonShown);
        seconds(1.0 / 60);
        EXPECT_EQ(button->isVisible(), c.buttonShown) << "and stays so";
        replaceWithEmptyScene();
        drainPool();
    }
}

// The slot machine plays over a quiet kiosk: the music stays at a tenth
// wherever the world stands while it is open.
TEST_F(KioskSceneTest, TheMusicStaysQuietWhileTheSlotMachineIsOpen) {
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    seconds(0.5);
    ASSERT_FLOAT_EQ(scene->getMusicVolumeRatio(), 1) << "on the surface";
    scene->openSlotMachine();
    ASSERT_NE(dynamic_cast<PopupSlotMachine*>(scene->getOpenPopup()), nullptr);
    seconds(1.0 / 60);
    EXPECT_FLOAT_EQ(scene->getMusicVolumeRatio(), 0.1f);
    scene->getOpenPopup()->animateOut();
    seconds(1);
    EXPECT_EQ(scene->getOpenPopup(), nullptr);
    EXPECT_FLOAT_EQ(scene->getMusicVolumeRatio(), 1) << "back once it closes";
}

// A finger resting on a button presses it; lifted, moved off it, or turned
// into a drag of the world, the button comes back.
TEST_F(KioskSceneTest, AButtonLooksPressedOnlyWhileTheFingerRestsOnIt) {
    GameData::getInstance()->setPlayerLevel(4);
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    seconds(0.5);
    ButtonData* shop = scene->getShopButton();
    ButtonData* build = scene->buildButtonDataForMachine(2);
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(build, nullptr);
    ASSERT_FALSE(build->isDisabled());
    auto scaleOf = [](ButtonData* b) { return b->animatedNode->getScale() / b->baseScale; };
    const Vec2 onShop = shop->getGraphics()->convertToWorldSpace(Vec2::ZERO);
    int finger = 1;
    ASSERT_TRUE(scene->touchBegan(onShop, &finger));
    seconds(0.1);
    EXPECT_TRUE(shop->held);
    EXPECT_NEAR(scaleOf(shop), 0.9f, 1e-3) << "pressed";
    scene->touchMoved(onShop + Vec2(300, 300), &finger);
    seconds(0.1);
    EXPECT_FALSE(shop->held);
    EXPECT_NEAR(scaleOf(shop), 1, 1e-3) << "the finger left it";
    scene->touchMoved(onShop, &finger);
    seconds(0.1);
    EXPECT_NEAR(scaleOf(shop), 0.9f, 1e-3) << "back on it";
    scene->touchCancelled(onShop, &finger);
    seconds(0.1);
    EXPECT_NEAR(scaleOf(shop), 1, 1e-3) << "lifted";
    EXPECT_EQ(scene->getOpenPopup(), nullptr);

    // A build button dragged far enough becomes a scroll of the world.
    const Vec2 onBuild = build->getGraphics()->convertToWorldSpace(Vec2::ZERO);
    ASSERT_TRUE(scene->touchBegan(onBuild, &finger));
    seconds(0.1);
    EXPECT_TRUE(build->held);
    EXPECT_TRUE(build->pressed);
    scene->touchMoved(onBuild + Vec2(0, 30), &finger);
    ASSERT_TRUE(scene->isScrolling());
    seconds(0.1);
    EXPECT_FALSE(build->held);
    EXPECT_FALSE(build->pressed) << "released (back to its pulse, if any)";
    scene->touchEnded(onBuild + Vec2(0, 30), &finger);
}

// Below the heads-up layer's hide ratio the shop button slides down and the
// scroll bar right, with the other heads-up pieces.
TEST_F(KioskSceneTest, TheHideRatioSlidesTheShopButtonAndTheScrollBarOut) {
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    seconds(0.5);
    Node* shop = scene->getShopButton()->getGraphics().get();
    Node* bar = scene->getScrollBar();
    ASSERT_NE(bar, nullptr);
    const Vec2 shopHome = shop->getPosition(), barHome = bar->getPosition();
    for (float h : {1.0f, 0.5f, 0.0f}) {
        scene->updateTweenAction(h, "_uiHideRatio");
        seconds(1.0 / 60);
        EXPECT_EQ(shop->getPosition(), shopHome - Vec2(0, 250 * h)) << h;
        EXPECT_EQ(bar->getPosition(), barHome + Vec2(250 * h, 0)) << h;
    }
}

// The homeland button turns green when the plants have resources to gather:
// at once on entry (quietly), or with a sound the moment a plant finishes;
// once a visit. Leaving lets the game data's listener go.
TEST_F(KioskSceneTest, ThePlantsReadyResourcesShowOnTheHomelandButton) {
    auto data = GameData::getInstance();
    data->setPlayerLevel(6);
    std::vector<std::string> sounds;
    SoundPlayer::setEffectObserver([&sounds](const std::string& file, float) { sounds.push_back(file); });
    struct Restore {
        ~Restore() { SoundPlayer::setEffectObserver(nullptr); }
    } restore;
    auto found = [&sounds] { return std::count(sounds.begin(), sounds.end(), "zombies_found_01.aifc"); };
    auto plant = data->getHomeData()->factories.at(0);
    for (bool waitingAtEntry : {true, false}) {
        SCOPED_TRACE(waitingAtEntry);
        sounds.clear();
        plant->product = waitingAtEntry ? 1 : 0;
        plant->result[0] = waitingAtEntry ? 7 : 0;
        plant->tekeTimes = 0;
        KioskScene* scene = open();
        ASSERT_NE(scene, nullptr);
        ButtonData* home = scene->buttonWithId(KioskScene::kHomelandButtonId);
        ASSERT_NE(home, nullptr);
        auto graphics = std::dynamic_pointer_cast<ButtonGraphics>(home->getGraphics());
        ASSERT_TRUE(graphics && graphics->caption);
        const std::string ready = TextManager::getInstance()->getText("TEXT_BUTTON_PLANT_COULD_GETRES");
        EXPECT_EQ(scene->arePlantResourcesShown(), waitingAtEntry);
        EXPECT_EQ(home->pulsing, waitingAtEntry);
        EXPECT_EQ(graphics->caption->getText() == ready, waitingAtEntry);
        EXPECT_EQ(found(), 0) << "no sound on entry";
        if (!waitingAtEntry) {
            // A plant working during the visit finishes its cycle.
            plant->efficiency = 5;
            plant->tekeTimes = static_cast<int64_t>(_now) - 1;
            data->homeTick();
            EXPECT_TRUE(scene->arePlantResourcesShown());
            EXPECT_TRUE(home->pulsing);
            EXPECT_EQ(graphics->caption->getText(), ready);
            EXPECT_EQ(found(), 1);
            scene->markPlantResourcesReady(3);
            EXPECT_EQ(found(), 1) << "once a visit";
        }
        replaceWithEmptyScene();
        drainPool();
    }
    // Nothing is listening once the kiosk is gone.
    plant->product = 0;
    plant->result[0] = 0;
    plant->efficiency = 5;
    plant->tekeTimes = static_cast<int64_t>(_now) - 1;
    data->homeTick();
    EXPECT_EQ(found(), 1);
}

// Leaving the stage takes the scene's whole tree down.
TEST_F(KioskSceneTest, LeavingTakesTheNodeTreeDown) {
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    scene->retain();
    ASSERT_GT(scene->getChildrenCount(), 0u);
    ASSERT_NE(scene->getContentNode()->getParent(), nullptr);
    replaceWithEmptyScene();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(scene->getContentNode()->getParent(), nullptr) << "taken off the root as well";
    scene->release();
}

// Button 7 is the shop, unless a developer switch turns it into one perfect
// hunt more; the placeholder machine's build button leads nowhere.
TEST_F(KioskSceneTest, TheShopButtonOrItsDeveloperPerfectHunt) {
    struct Restore {
        ~Restore() { DebugVariables::getInstance()->kioskReportsHunts = false; }
    } restore;
    auto center = GameCenterHelper::getInstance();
    GameData::getInstance()->setPlayerLevel(40); // perfect hunts count from the leaderboard level
    for (bool hunts : {false, true}) {
        SCOPED_TRACE(hunts);
        DebugVariables::getInstance()->kioskReportsHunts = hunts;
        KioskScene* scene = open();
        ASSERT_NE(scene, nullptr);
        const int before = center->getPerfectHunts();
        const auto& buttons = scene->getButtons();
        const auto shop = std::find_if(buttons.begin(), buttons.end(),
                                       [](const auto& b) { return b->buttonId == KioskScene::kShopButtonId; });
        ASSERT_NE(shop, buttons.end());
        scene->runButtonAction(*shop);
        seconds(0.5);
        EXPECT_EQ(center->getPerfectHunts(), before + (hunts ? 1 : 0));
        EXPECT_EQ(dynamic_cast<ShopScreen*>(scene->getOpenPopup()) != nullptr, !hunts);
        replaceWithEmptyScene();
        drainPool();
    }
    GameData::getInstance()->setPlayerLevel(81);
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    const auto& buttons = scene->getButtons();
    const auto placeholder =
        std::find_if(buttons.begin(), buttons.end(), [](const auto& b) { return b->buttonId == 57 && b->subId == 1; });
    ASSERT_NE(placeholder, buttons.end());
    scene->runButtonAction(*placeholder);
    seconds(0.5);
    EXPECT_EQ(scene->getOpenPopup(), nullptr);
}

// An upgrade bought in the shop: a burst at the machine's product stand, the
// machine's new look 0.2 s later (as the burst reaches it), the newest
// product noted, and the mission boards told at once.
TEST_F(KioskSceneTest, AnUpgradedMachineTakesItsNewLookAfterTheBurst) {
    auto data = GameData::getInstance();
    data->setPlayerLevel(40);
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    seconds(0.2);
    ZombieMachine* machine = scene->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    auto record = data->getMachineData(1);
    const int level = record->level;
    ASSERT_LT(level, machine->getMaxLevel());
    const auto before = MachineInfo::infoForMachineWithLevel(1, level, record->productUpgradeLevel);
    const auto after = MachineInfo::infoForMachineWithLevel(1, level + 1, record->productUpgradeLevel);
    ASSERT_NE(before->runSeconds, after->runSeconds) << "the upgrade shows in the run";
    data->upgradeMachine(*record); // as the shop's purchase leaves it
    ASSERT_EQ(record->level, level + 1);
    int id = 1;
    QMUtils::dispatchCustomEvent("MACHINE_PRODUCT_UPGRADED_0", &id);
    EXPECT_EQ(machine->getMachineInfo()->runSeconds, before->runSeconds) << "not at once";
    EXPECT_EQ(data->getKioskData()->lastProductId,
              ProductsInfo::productIdForProductType(after->productType, level + 1));
    const Vec2 stand =
        scene->getEffectsLayer()->convertToNodeSpace(machine->convertToWorldSpace(machine->getProductDropPosition()));
    int particles = 0;
    for (Node* child : scene->getEffectsLayer()->getChildren())
        if (child->getColor() == Color3B(100, 255, 100)) {
            ++particles;
            EXPECT_LE(child->getPosition().distance(stand), 6 * std::sqrt(2.0f) + 0.01f);
        }
    EXPECT_EQ(particles, 30);
    seconds(0.1);
    EXPECT_EQ(machine->getMachineInfo()->runSeconds, before->runSeconds);
    seconds(0.15);
    EXPECT_EQ(machine->getMachineInfo()->runSeconds, after->runSeconds) << "after 0.2 s";
}

// While a lesson runs, a trip to the background neither settles the kiosk nor
// rebuilds it on the way back.
TEST_F(KioskLessonsTest, ALessonKeepsTheKioskAsItIsAcrossTheBackground) {
    struct Case {
        const char* name;
        int level;
        int zombies101;
        bool uiFree;
    };
    const Case cases[] = {
        {"jetpack lesson", 2, 0, false},
        {"free catching lesson", 3, 0, false},
        {"no lesson", 6, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshGameData();
        auto data = GameData::getInstance();
        data->setPlayerLevel(c.level);
        if (c.level > 5)
            for (int i = 0; i <= 8; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
        KioskScene* scene = open();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->isUiFree(), c.uiFree);
        const int cash = data->getCash();
        scene->addProductToCounter(500, false);
        QMUtils::dispatchCustomEvent("DID_ENTER_BACKGROUND");
        EXPECT_EQ(scene->getCounterProductCount(), c.uiFree ? 0 : 1);
        EXPECT_EQ(data->getCash(), c.uiFree ? cash + 5 : cash);
        QMUtils::dispatchCustomEvent("DID_ENTER_FOREGROUND");
        EXPECT_EQ(scene->isReloadPending(), c.uiFree);
        replaceWithEmptyScene();
        drainPool();
    }
}

// After the first free catch, the lesson points at the first mission row;
// the arrow stays on the row as the board moves with the world.
TEST_F(KioskLessonsTest, TheArrowFollowsTheFirstMissionRow) {
    auto data = GameData::getInstance();
    data->setPlayerLevel(4);
    data->addZombiesToCollection(101, 2);
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getLesson(), KioskScene::Lesson::AfterFirstFreeCatching);
    scene->tutorialLayerAnimatedOut(); // the lesson's conversation ends
    ASSERT_NE(scene->getMissionBoard(), nullptr);
    ASSERT_FALSE(scene->getMissionBoard()->getRows().empty());
    Node* row = scene->getMissionBoard()->getRows().front().get();
    TutorialLayer* layer = scene->getTutorialLayer();
    ASSERT_NE(layer->getUiArrowHolder(), nullptr);
    for (float y : {scene->getPageOffsets()[0], scene->getPageOffsets()[0] + 150}) {
        scene->getContentNode()->setPositionY(y);
        // The board takes its place later in the frame than the arrow: the
        // arrow is on it from the next frame.
        seconds(2.0 / 60);
        const Vec2 at = row->convertToWorldSpaceAR(Vec2::ZERO);
        EXPECT_NEAR(layer->getUiArrowHolder()->getPositionX(), at.x, 0.01f) << y;
        EXPECT_NEAR(layer->getUiArrowHolder()->getPositionY(), at.y, 0.01f) << y;
    }
}

// A gift pack on sale: its button counts the time left down and goes on the
// frame its sale ends (0 s left counts as ended), with its button record.
TEST_F(KioskSceneTest, TheGiftButtonCountsDownAndGoesWhenTheSaleEnds) {
    struct Forget {
        ~Forget() { IAPInfo::destroyInstance(); }
    } forget;
    IAPInfo::destroyInstance();
    const int64_t end = static_cast<int64_t>(_now) + 3;
    // The server's sale ends are its own (UTC+8) time of day.
    const std::time_t serverClock = static_cast<std::time_t>(end + 8 * 3600);
    std::tm parts{};
    gmtime_r(&serverClock, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &parts);
    IAPInfo::getInstance()->setPackSaleEndTime("gift0001", text);
    KioskScene* scene = open();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->hasGiftButton());
    ASSERT_NE(scene->getGiftTimeText(), nullptr);
    seconds(1.5);
    ASSERT_TRUE(scene->hasGiftButton());
    const int left = static_cast<int>(end - static_cast<int64_t>(_now));
    EXPECT_EQ(scene->getGiftTimeText()->getText(), formatTimeWithStyle(left, 6));
    while (static_cast<int64_t>(_now) < end - 1) seconds(1.0 / 60);
    EXPECT_TRUE(scene->hasGiftButton()) << "one second left";
    while (static_cast<int64_t>(_now) < end) seconds(1.0 / 60);
    EXPECT_FALSE(scene->hasGiftButton()) << "gone on the frame the sale ends";
    EXPECT_EQ(scene->getGiftTimeText(), nullptr);
    EXPECT_EQ(scene->buttonWithId(KioskScene::kGiftButtonId), nullptr);
}

} // namespace
} // namespace gx::test
