// A squeezing machine on the game's clock: feeding, the run that turns the
// fed zombies into products one by one, the saved record, the countdown and
// labels, boosting, resuming a run after the kiosk was rebuilt, and the
// zombies standing in its glass.

#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/ui/widgets/NumberBackground.h"
#include "game/scenes/kiosk/KioskZombieGraphics.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/scenes/kiosk/ZombieMachine.h"
#include "game/scenes/kiosk/ZombieMachineProgressBar.h"
#include "game/ui/widgets/ProgressBarController.h"
#include "support/DirectorTest.h"
#include "support/LogCapture.h"
#include "support/game/SheetResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// Drives a zombie machine through whole production runs without real waiting, by moving a fake
// device clock and the frame loop together. The fixture builds the machine with its labels,
// listens for its product announcements and logs their times and the sounds played, and the tests
// compare these with the machine's state, its labels and the record read back from the files. A
// run lives in the record in GameData and not just in the machine, so it outlasts a dropped
// machine; tests that build several machines rely on that or end the run themselves. Times are
// measured from the fixed start below.
constexpr double kStart = 1800000000.0;

// Owns the machine, its labels and its listeners, while tests share them as protected members. A
// test may drop and build machines repeatedly; _now keeps running across that and is set back to
// kStart in SetUp.
class ZombieMachineTest : public DirectorTest {
protected:
    // The clock, the texts and the sound observer are in place before a machine exists, since
    // building and feeding one may read the time, set labels or play sounds.
    void SetUp() override {
        DirectorTest::SetUp();
        _resources = std::make_unique<SheetResources>(
            "zombie-machine", std::initializer_list<const char*>{"general_hud_assets", "kiosk_assets"});
        // A fixed seed makes std::rand give the same sequence in each test, whatever ran before
        // it.
        std::srand(7);
        _now = kStart;
        // The game reads _now through this callback, so time stands still between frames: three
        // zombies fed in a row all arrive at the same instant.
        setDeviceClock([this] { return _now; });
        setClockOffset(0);
        // A multiplier of 1 makes one tick of 1/60 s count as one frame, which the checks on frame
        // counts depend on.
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        TextManager::setTexts({{"TEXT_MACHINE_TURBO_MODE", "TURBO"}});
        SoundPlayer::setEffectObserver([this](const std::string& file, float volume) {
            sounds.push_back({file, volume});
        });
        scene = Scene::create();
        showScene(scene, 1.0f / 60);
    }
    // Takes down in dependency order: the machine and its listeners go first, then the scene and
    // the pool, and the sheets are released once nothing on screen should need them. The sound
    // observer and the device clock are cleared because their callbacks hold this fixture.
    void TearDown() override {
        // The debug variables are shared by all tests, and some tests here change the layout or
        // hide the interface. Resetting them here also covers a test that stopped early on a
        // failed assertion.
        DebugVariables::getInstance()->kioskLayoutMode = 1;
        DebugVariables::getInstance()->hideUserInterface = false;
        _listeners.clear();
        SoundPlayer::setEffectObserver(nullptr);
        dropMachine();
        replaceWithEmptyScene();
        drainPool();
        FPSManager::getInstance()->releaseFrameMultiplier();
        _resources.reset();
        QMNSUD::unload();
        setDeviceClock(nullptr);
        DirectorTest::TearDown();
    }

    // A machine with its four kiosk labels, answering its product
    // announcements as the kiosk does.
    // `coinsAt` and `iconAt`: where the kiosk put the coin count and its coin.
    void makeMachine(int id, Vec2 coinsAt = Vec2::ZERO, Vec2 iconAt = Vec2::ZERO) {
        productsLabel = TextContainer::createWithScale("", 1, false, 0.5f);
        coinsLabel = TextContainer::createWithScale("", 1, false, 0.5f);
        countdown = TextContainer::createWithScale("", 1, false, 0.6f);
        coinIcon = QMUtils::createSpriteFromFrame("empty_kiosk.png");
        coinsLabel->setPosition(coinsAt);
        coinIcon->setPosition(iconAt);
        // The labels and the coin already stand at their places when the machine receives them,
        // because the machine lays out its count plates from those places.
        machine = ZombieMachine::create(id, productsLabel, coinsLabel, coinIcon, countdown);
        ASSERT_NE(machine, nullptr);
        machine->setPosition(240, 60);
        scene->addChild(machine.get());
        for (auto* node : {static_cast<Node*>(productsLabel.get()), static_cast<Node*>(coinsLabel.get()),
                           static_cast<Node*>(countdown.get()), static_cast<Node*>(coinIcon.get())})
            scene->addChild(node);
        const std::string name = "PRODUCT_READY" + std::to_string(id);
        // Listens under a name that carries the machine's id. Times are logged in seconds since
        // kStart, not since the feeding, so a test whose run starts later has to subtract its
        // start. The product is then handed back with addProducedProducts in the same call.
        _listeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(name, [this](EventCustom* event) {
            auto* from = static_cast<ZombieMachine*>(event->getUserData());
            ASSERT_EQ(from, machine.get());
            announced.push_back(_now - kStart);
            from->addProducedProducts(1);
        }));
    }
    // May be called twice or with no machine built, as TearDown does after a test that dropped its
    // own: empty pointers are skipped. The listeners go before the machine because their callback
    // compares the sender with it.
    void dropMachine() {
        _listeners.clear();
        for (auto* node : {static_cast<Node*>(machine.get()), static_cast<Node*>(productsLabel.get()),
                           static_cast<Node*>(coinsLabel.get()), static_cast<Node*>(countdown.get()),
                           static_cast<Node*>(coinIcon.get())})
            if (node) node->removeFromParent();
        machine.reset();
        productsLabel.reset();
        coinsLabel.reset();
        countdown.reset();
        coinIcon.reset();
    }
    // Frames of 1/60 s with the device clock moving alike.
    void seconds(double s) {
        // Rounded to whole frames: 0.25 s gives 15 frames, 7.5 s gives 450 and 1.0 / 60 exactly
        // one.
        const long frames = std::lround(s * 60);
        for (long i = 0; i < frames; ++i) {
            // The clock moves before the tick, so a frame already sees the time at its own end.
            _now += 1.0 / 60;
            tick(1.0f / 60);
        }
    }
    // A record read back from the files, as a restarted game sees it.
    std::shared_ptr<GameDataForMachine> savedRecord(int id) {
        // Destroying the instance first forces the next one to load from the files, and destroying
        // it again leaves no loaded copy behind. The returned record stays alive through its
        // shared pointer, but it and any record fetched earlier no longer belong to the current
        // GameData, so fetch both anew after this call.
        GameData::destroyInstance();
        auto record = GameData::getInstance()->getMachineData(id);
        GameData::destroyInstance();
        return record;
    }

    Scene* scene = nullptr;
    std::shared_ptr<ZombieMachine> machine;
    std::shared_ptr<TextContainer> productsLabel, coinsLabel, countdown;
    std::shared_ptr<Sprite> coinIcon;
    // Seconds since kStart at which products were announced, in order. It outlives dropMachine, so
    // tests that build a second machine clear it themselves.
    std::vector<double> announced;
    std::vector<std::pair<std::string, float>> sounds;
    double _now = kStart;

private:
    std::unique_ptr<SheetResources> _resources;
    std::vector<std::shared_ptr<EventListenerCustom>> _listeners;
};

// Machine 1 needs three zombies of kind 101. Refused feeds in between must neither fill a place
// nor start the run.
TEST_F(ZombieMachineTest, FeedingTakesOnlyMissingIngredientsAndTheLastStartsTheRun) {
    makeMachine(1);
    auto record = machine->getMachineData();
    ASSERT_TRUE(record->bought);
    struct Feed {
        int kind;
        bool taken;
        bool producing;
    };
    // Kind 121 is not an ingredient here and 9999 is no known one, so both are refused. The third
    // 101 completes the set and starts the run, and a fourth is refused while the run stays on.
    const Feed feeds[] = {{121, false, false}, {101, true, false}, {9999, false, false},
                          {101, true, false},  {101, true, true},  {101, false, true}};
    for (const Feed& feed : feeds) {
        EXPECT_EQ(machine->addZombie(feed.kind), feed.taken) << feed.kind;
        EXPECT_EQ(machine->isProducing(), feed.producing) << feed.kind;
    }
    EXPECT_EQ(record->fedZombies1.size(), 3u);
    EXPECT_TRUE(record->fedZombies2.empty());
    EXPECT_EQ(machine->getZombiesInGlass().size(), 3u);
    EXPECT_EQ(machine->getStartLockTime(), ZombieMachine::kStartLockFrames);
    EXPECT_EQ(machine->getRemainingProducts(), 10);
    EXPECT_EQ(productsLabel->getText(), "10");
    // Ten products at a sale price of 5 each.
    EXPECT_EQ(coinsLabel->getText(), "50");
    EXPECT_EQ(productsLabel->getLabel()->getColor(), Color3B(153, 255, 102));
    bool started = false;
    for (const auto& sound : sounds) started |= sound.first == "menu_upgrade-1.aifc";
    EXPECT_TRUE(started);
    seconds(0.25);
    // A quarter second is 15 frames, so the lock has dropped by one a frame to 15.
    EXPECT_NEAR(machine->getStartLockTime(), 15, 0.01);

    const auto saved = savedRecord(1);
    EXPECT_TRUE(saved->producing);
    // The start is the moment of the last feeding. It is still exactly kStart although 15 frames
    // have passed since, so it is not moved along with the run.
    EXPECT_DOUBLE_EQ(saved->productionStart, kStart);
    EXPECT_EQ(saved->productsMade, 0);
    EXPECT_EQ(saved->fedZombies1.size(), 3u);
}

// Machine 29 needs three zombies each of kinds 240, 340 and 141. It refuses food until bought,
// counts the kinds apart, and starts with the ninth zombie.
TEST_F(ZombieMachineTest, MachineNotBoughtOrWithThreeKindsFeedsByItsOwnRules) {
    makeMachine(29);
    EXPECT_FALSE(machine->addZombie(240)) << "not bought";
    EXPECT_TRUE(machine->getNotBoughtContainer()->isVisible());
    EXPECT_FALSE(machine->getBody()->isVisible());
    // The machine is rebuilt after the purchase so that it starts out from the bought record.
    dropMachine();
    auto data = GameData::getInstance();
    data->setMachineBought(*data->getMachineData(29));
    makeMachine(29);
    for (int kind : {240, 340}) {
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(machine->addZombie(kind)) << kind;
        EXPECT_FALSE(machine->addZombie(kind)) << "a fourth " << kind;
    }
    EXPECT_FALSE(machine->isProducing());
    // The highlight follows the same rule as feeding: 340 already has its three and gets none,
    // while 141 still has none in the glass and gets one.
    machine->showDropHighlight(340);
    EXPECT_FALSE(machine->hasDropHighlight()) << "that ingredient is full";
    machine->showDropHighlight(141);
    EXPECT_TRUE(machine->hasDropHighlight());
    machine->hideDropHighlight(141);
    EXPECT_FALSE(machine->hasDropHighlight());
    EXPECT_TRUE(machine->addZombie(141));
    EXPECT_TRUE(machine->addZombie(141));
    EXPECT_FALSE(machine->isProducing());
    EXPECT_TRUE(machine->addZombie(141));
    EXPECT_TRUE(machine->isProducing());
    const auto record = machine->getMachineData();
    EXPECT_EQ(record->fedZombies1.size() + record->fedZombies2.size() + record->fedZombies3.size(), 9u);
    EXPECT_EQ(machine->getZombiesInGlass().size(), 9u);
}

// Each product of a run is announced once, never before its share of the
// run's time has passed and at most one pump cycle plus the column's rise and
// the ready frames after; the last one ends the run.
TEST_F(ZombieMachineTest, RunAnnouncesEveryProductOnTheClockAndEndsIdle) {
    struct Case {
        int level;
        int products;
        int runSeconds;
        int productId;
        int salePrice;
    };
    // Level 0 makes 10 products in 60 s, one every 6 s. Level 5 makes 60 in 210 s, one every 3.5
    // s, so its due times also fall between whole seconds.
    const Case cases[] = {{0, 10, 60, 500, 5}, {5, 60, 210, 502, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        auto data = GameData::getInstance();
        auto record = data->getMachineData(1);
        // The level is written to the record before the machine is built, so that its run values
        // and labels come from that level.
        record->level = c.level;
        (void)data->saveMachineData(*record);
        announced.clear();
        makeMachine(1);
        const auto info = machine->getMachineInfo();
        ASSERT_EQ(info->productsPerRun, c.products);
        ASSERT_EQ(info->runSeconds, c.runSeconds);
        EXPECT_EQ(ProductsInfo::productIdForProductType(record->productType, c.level), c.productId);
        EXPECT_EQ(coinsLabel->getText(), std::to_string(c.products * c.salePrice));
        // The second case starts more than a minute after kStart, because the clock runs on from
        // the first. The limits below therefore count from this moment.
        const double started = _now - kStart;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
        // Three seconds beyond the run leave room for the last product, which may come up to 1.5 s
        // after the run's nominal end.
        seconds(c.runSeconds + 3);
        ASSERT_EQ(static_cast<int>(announced.size()), c.products);
        const double perProduct = static_cast<double>(c.runSeconds) / c.products;
        for (int n = 1; n <= c.products; ++n) {
            // At level 5 the first product is due at 3.5 s and must come between 3.5 and 5.5 s
            // (3.5 rounded up to 4, plus 1.5). The second is due at 7 s and must come by 8.5 s.
            const double at = announced[n - 1] - started;
            EXPECT_GE(at, perProduct * n - 1e-6) << n;
            EXPECT_LE(at, std::ceil(perProduct * n) + 1.0 + 0.5) << n;
        }
        EXPECT_FALSE(machine->isProducing());
        EXPECT_TRUE(record->fedZombies1.empty());
        EXPECT_TRUE(machine->getZombiesInGlass().empty());
        EXPECT_FALSE(countdown->isVisible());
        // Once idle, the label shows the full count of the next run again, in grey instead of the
        // green of a running one.
        EXPECT_EQ(productsLabel->getText(), std::to_string(c.products));
        EXPECT_EQ(productsLabel->getLabel()->getColor(), Color3B(230, 230, 230));
        seconds(10);
        EXPECT_EQ(static_cast<int>(announced.size()), c.products) << "nothing after the run";
        // This replaces the loaded GameData, which is why each case fetches it anew at its top.
        EXPECT_FALSE(savedRecord(1)->producing);
        dropMachine();
    }
}

TEST_F(ZombieMachineTest, CountdownRunBarAndLabelsFollowTheRun) {
    makeMachine(1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
    // The first product is due at 6 s and comes with the next squeeze.
    seconds(7.5);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_TRUE(countdown->isVisible());
    // After 7.5 of 60 s, 52.5 s are left. The countdown rounds up and shows 53.
    EXPECT_EQ(countdown->getText(), formatTime(52 + 1));
    EXPECT_TRUE(machine->getRunBar()->isVisible());
    ASSERT_NE(machine->getRunBarFill(), nullptr);
    // The bar empties with the time and not with the products: 1 - 7.5 / 60 = 0.875, though nine
    // of ten products remain.
    EXPECT_NEAR(machine->getRunBarFill()->getCurrentWidthRatio(), 1 - 7.5 / 60, 0.01);
    EXPECT_EQ(productsLabel->getText(), "9");
    // Nine products left at 5 each.
    EXPECT_EQ(coinsLabel->getText(), "45");
    EXPECT_EQ(machine->getRemainingProducts(), 9);
}

TEST_F(ZombieMachineTest, BoostedRunShowsTurboAndCompletesAProductEachSqueeze) {
    makeMachine(1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
    seconds(1);
    auto data = GameData::getInstance();
    // Boosting takes two steps: the record is marked boosted in GameData, then the machine is told
    // to switch over.
    data->boostMachine(*machine->getMachineData());
    machine->setBoosted();
    EXPECT_TRUE(machine->isBoosted());
    // A boosted squeeze takes 0.3 of the normal time, while the normal factor is kept apart and
    // stays at 1.
    EXPECT_FLOAT_EQ(machine->getTimeFactor(), 0.3f);
    EXPECT_FLOAT_EQ(machine->getNormalTimeFactor(), 1.0f);
    seconds(1.0 / 60);
    EXPECT_EQ(countdown->getText(), "TURBO");
    EXPECT_EQ(countdown->getLabel()->getColor(), Color3B(255, 200, 0));
    // Ten products at 0.3 s a squeeze plus the column and ready frames.
    seconds(8);
    // Only about nine seconds have passed since the feeding, when an unboosted run would have
    // announced one product. Boosted products therefore do not wait for their 6 s share of the
    // run.
    EXPECT_EQ(announced.size(), 10u);
    EXPECT_FALSE(machine->isProducing());
    EXPECT_FALSE(machine->isBoosted());
    // The boost lasts for one run: its end clears the flag in the machine and in the record.
    EXPECT_FALSE(machine->getMachineData()->boosted);
    EXPECT_EQ(machine->getBottom()->getDisplayedColor(), Color3B(255, 255, 255));
}

TEST_F(ZombieMachineTest, RebuiltMachineResumesFromTheSavedStartWithoutRepeatingProducts) {
    makeMachine(1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
    // The products due at 6 and 12 s are out by now, and the third is due at 18 s.
    seconds(15);
    ASSERT_EQ(announced.size(), 2u);
    // Saved before GameData is destroyed, so that the new instance loads the two finished products
    // and the run's start.
    machine->saveMachineData();
    dropMachine();
    GameData::destroyInstance();
    announced.clear();
    makeMachine(1);
    EXPECT_TRUE(machine->isProducing());
    EXPECT_EQ(machine->getMachineData()->productsMade, 2);
    EXPECT_EQ(machine->getZombiesInGlass().size(), 3u);
    // This reaches 65 s on the same clock, past the run's end at 60 s. The eight products still
    // owed come out and the first two are not repeated.
    seconds(50);
    ASSERT_EQ(announced.size(), 8u);
    // The third product keeps its place on the original clock, 3 * 6 = 18 s after the saved start,
    // so rebuilding neither restarts nor shifts the schedule.
    EXPECT_GE(announced.front(), 18.0);
    EXPECT_FALSE(machine->isProducing());
}

TEST_F(ZombieMachineTest, ProductsStatisticStarsSizeAndSoundsByScroll) {
    makeMachine(1);
    // Not a plain getter: each call returns the 10 products of a run and also adds them to the
    // stored "productNum", so two calls leave 20 there.
    EXPECT_EQ(machine->countProductsMade(), 10);
    EXPECT_EQ(machine->countProductsMade(), 10);
    EXPECT_EQ(QMNSUD::getInteger(QMNSUD::getInstance(), "productNum"), 20);

    ASSERT_EQ(machine->getStarCount(), machine->getMaxLevel());
    for (int i = 0; i < machine->getStarCount(); ++i) EXPECT_FALSE(machine->getFullStar(i)->isVisible()) << i;
    auto data = GameData::getInstance();
    data->upgradeMachine(*machine->getMachineData());
    data->upgradeMachine(*machine->getMachineData());
    // The upgrades change the record in GameData, and the machine is then told to show them. Level
    // 2 fills stars 0 and 1.
    machine->refreshAfterUpgrade();
    for (int i = 0; i < machine->getStarCount(); ++i) EXPECT_EQ(machine->getFullStar(i)->isVisible(), i < 2) << i;

    // Three needed zombies of one kind: ratio 0.2, pressed 0.12 more.
    EXPECT_FLOAT_EQ(machine->getMachineSizeRatio(), 0.2f);
    // The touch width follows the size ratio as 100 * (1 + ratio): 120 at 0.2 and 132 at 0.32
    // while pressed.
    EXPECT_FLOAT_EQ(machine->getTouchRect().size.width, 120.0f);
    machine->pressMachine();
    seconds(0.5);
    EXPECT_NEAR(machine->getMachineSizeRatio(), 0.32f, 1e-4);
    EXPECT_NEAR(machine->getTouchRect().size.width, 132.0f, 1e-3);
    machine->releaseMachine();
    seconds(0.5);
    EXPECT_NEAR(machine->getMachineSizeRatio(), 0.2f, 1e-4);

    struct Scroll {
        float position;
        bool visible;
        float volume; // of a sound asked at 1.0
    };
    // Sound fades alike above and below, and faster than the distance grows: 0.4 of a slot away
    // already halves it. One slot away the machine is silent but still shown, and at 1.25 it is
    // hidden too. A volume of -1 marks that no sound may be played.
    const Scroll scrolls[] = {{0, true, 1.0f},  {0.4f, true, 0.5f}, {-0.4f, true, 0.5f},
                              {1.0f, true, -1}, {1.3f, false, -1},  {-1.25f, false, -1}};
    for (const Scroll& s : scrolls) {
        machine->setScrollPosition(s.position);
        EXPECT_EQ(machine->isVisible(), s.visible) << s.position;
        sounds.clear();
        machine->playMachineSound("menu_upgrade-1.aifc", 1.0f);
        if (s.volume < 0) {
            EXPECT_TRUE(sounds.empty()) << s.position;
        } else {
            ASSERT_EQ(sounds.size(), 1u) << s.position;
            EXPECT_NEAR(sounds[0].second, s.volume, 1e-5) << s.position;
        }
    }
    machine->setScrollPosition(0);
    machine->setQuietSounds(true);
    sounds.clear();
    machine->playMachineSound("menu_upgrade-1.aifc", 1.0f);
    ASSERT_EQ(sounds.size(), 1u);
    // Quiet mode scales the volume to 0.15 even for a machine in full view.
    EXPECT_NEAR(sounds[0].second, 0.15f, 1e-5);
}

// A squeeze counts when an upright zombie is pressed below its threshold, and it is reported once.
// The zombie must rise again before it can count another time.
TEST_F(ZombieMachineTest, ZombieInTheGlassIsSqueezedOncePerPress) {
    auto zombie = KioskZombieGraphics::create(180);
    ASSERT_NE(zombie, nullptr);
    scene->addChild(zombie.get());
    EXPECT_FLOAT_EQ(zombie->getFullHeight(), 100);
    EXPECT_FLOAT_EQ(zombie->getSqueezeThreshold(), 0.65f);
    EXPECT_FALSE(zombie->wasSqueezed()) << "never stood upright yet";
    zombie->setAvailableHeight(100);
    seconds(1.0 / 60);
    EXPECT_TRUE(zombie->isFull());
    zombie->setAvailableHeight(50);
    seconds(1.0 / 60);
    // An available height of 50 against a full height of 100 gives scale 0.5, which is below the
    // threshold of 0.65.
    EXPECT_FLOAT_EQ(zombie->getScaleY(), 0.5f);
    EXPECT_TRUE(zombie->wasSqueezed());
    // Asking uses the squeeze up, so the second call says no while the zombie is still pressed
    // flat.
    EXPECT_FALSE(zombie->wasSqueezed());
    // With more room than its height the zombie springs back by itself. It may overshoot as far as
    // the room allows, 110 / 100 = 1.1, and settles at its natural size within two seconds.
    zombie->setAvailableHeight(110);
    for (int i = 0; i < 120; ++i) {
        seconds(1.0 / 60);
        EXPECT_LE(zombie->getScaleY(), 1.1f + 1e-6);
    }
    EXPECT_NEAR(zombie->getScaleY(), 1.0f, 0.02f);
    zombie->setAvailableHeight(50);
    seconds(1.0 / 60);
    EXPECT_TRUE(zombie->wasSqueezed()) << "risen again, so pressed again";

    struct Look {
        int type;
        float height;
        float threshold;
    };
    // Type 9999 checks the fallback: an unknown type still gets an image, with the same height of
    // 80 and threshold of 0.7 as type 101.
    const Look looks[] = {{121, 80, 0.7f},   {160, 68, 0.75f}, {1080, 105, 0.7f},
                          {3002, 105, 0.7f}, {101, 80, 0.7f},  {9999, 80, 0.7f}};
    for (const Look& look : looks) {
        auto other = KioskZombieGraphics::create(look.type);
        ASSERT_NE(other, nullptr);
        EXPECT_FLOAT_EQ(other->getFullHeight(), look.height) << look.type;
        EXPECT_FLOAT_EQ(other->getSqueezeThreshold(), look.threshold) << look.type;
        EXPECT_NE(other->getImage(), nullptr) << look.type;
    }
    zombie->removeFromParent();
}

// The bar has one segment for each ingredient kind, and countIcons counts a segment's held (true)
// or missing (false) zombies.
TEST_F(ZombieMachineTest, IngredientBarShowsHeldAndMissingZombiesPerKind) {
    auto data = GameData::getInstance();
    data->setMachineBought(*data->getMachineData(29));
    makeMachine(29);
    auto* bar = machine->getIngredientBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getSegmentCount(), 3);
    EXPECT_FLOAT_EQ(bar->getScale(), 0.6f);
    // Kind 340 is the machine's second ingredient, so it fills segment 1 and leaves 0 and 2
    // untouched. The first zombie held also enlarges the whole bar from 0.6 to 0.7.
    ASSERT_TRUE(machine->addZombie(340));
    EXPECT_FLOAT_EQ(bar->getScale(), 0.7f);
    EXPECT_EQ(bar->countIcons(0, true), 0);
    EXPECT_EQ(bar->countIcons(1, true), 1);
    EXPECT_EQ(bar->countIcons(1, false), 2);
    EXPECT_EQ(bar->countIcons(2, false), 3);
    // The pointer for feeding stands 25 above the bar's top.
    machine->showMissionPointer(2);
    ASSERT_TRUE(machine->getMissionPointer()->isVisible());
    EXPECT_NEAR(machine->getMissionPointer()->getPositionY(), -82 + bar->getTopHeight() + 25, 1e-3);
    EXPECT_FLOAT_EQ(machine->getMissionPointerShift(), 1);

    struct Segment {
        int needed;
        int held;
        float height;
        float scale;
    };
    // One kind: one zombie gets the large icons; more than five go in two rows.
    const Segment segments[] = {{1, 0, 56, 0.75f}, {3, 1, 46, 1.0f}, {7, 2, 82, 1.0f}, {5, 0, 46, 0.75f}};
    // The columns are needed, held, segment height and bar scale. A one-kind bar has scale 0.75
    // while empty and 1.0 once something is held. Five icons still fit one row (46 high), while
    // seven take two (82 high).
    for (const Segment& s : segments) {
        // The arguments are three kinds followed by the number needed of each, with 0 for unused
        // kinds.
        auto single = ZombieMachineProgressBar::create(101, 0, 0, s.needed, 0, 0);
        ASSERT_NE(single, nullptr);
        single->setHeld(0, s.held);
        single->rebuild();
        EXPECT_EQ(single->getSegmentCount(), 1) << s.needed;
        EXPECT_FLOAT_EQ(single->getSegmentHeight(0), s.height) << s.needed;
        EXPECT_FLOAT_EQ(single->getScale(), s.scale) << s.needed;
        EXPECT_EQ(single->countIcons(0, true), s.held) << s.needed;
        EXPECT_EQ(single->countIcons(0, false), s.needed - s.held) << s.needed;
    }
    auto two = ZombieMachineProgressBar::create(101, 141, 0, 2, 2, 0);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->getSegmentCount(), 2);
    // The second segment is stacked on the first and overlaps it by one point: 46 + 23 - 1 = 68.
    EXPECT_FLOAT_EQ(two->getSegment(1)->getPositionY(), 46 + 46 / 2.0f - 1);
}

TEST_F(ZombieMachineTest, JuiceColourFollowsTheCatalogueOrder) {
    // Orders outside the table, here 0 and 39, fall back to the colour of order 1.
    const std::pair<int, Color3B> colours[] = {{1, {255, 230, 60}},  {11, {250, 90, 0}},  {27, {90, 40, 4}},
                                               {38, {240, 156, 20}}, {0, {255, 230, 60}}, {39, {255, 230, 60}}};
    for (const auto& [order, colour] : colours) EXPECT_EQ(ZombieMachine::juiceColorForOrder(order), colour) << order;
    // The colour goes by the catalogue order and not by the machine's id: machine 4 takes the
    // colour of order 6.
    makeMachine(4); // order 6 in the catalogue
    EXPECT_EQ(machine->getJuiceColor(), Color3B(158, 210, 30));
}

TEST_F(ZombieMachineTest, CountPlatesStandUnderTheirCountsAndFollowTheScroll) {
    auto debug = DebugVariables::getInstance();
    struct Layout {
        int mode;
        float coinsY;
    };
    // The kiosk puts the coin count over the machine in the shipped layout,
    // under it otherwise, and the coin always under it.
    for (const Layout& layout : {Layout{1, 288}, Layout{0, -110}}) {
        SCOPED_TRACE(layout.mode);
        debug->kioskLayoutMode = layout.mode;
        makeMachine(1, Vec2(240, layout.coinsY), Vec2(240, -110));
        ASSERT_TRUE(machine->getMachineData()->bought);
        EXPECT_EQ(coinsLabel->getText(), "50");

        NumberBackground* products = machine->getProductsBackground();
        ASSERT_NE(products, nullptr);
        EXPECT_EQ(products->getParent(), machine->getBody());
        EXPECT_EQ(products->getPosition(), Vec2(0, 200));
        const float productsWidth = productsLabel->getTextWidth() * productsLabel->getScale();
        EXPECT_GT(productsWidth, 1);
        // The plate grows with its text: the scaled text width plus 40 points on one side and 16
        // on the other.
        EXPECT_NEAR(products->getTotalWidth().first, 40 + productsWidth + 16, 1.0f);
        EXPECT_EQ(products->getSlice()->getOpacity(), 153) << "six tenths opaque";

        NumberBackground* coins = machine->getCoinsBackground();
        ASSERT_NE(coins, nullptr);
        // The plate's x is relative to the machine at 240, so a label at 240 gives 0. Its y is
        // taken over from the label.
        EXPECT_EQ(coins->getPosition(), Vec2(0, layout.coinsY));
        const float coinsWidth = coinsLabel->getTextWidth() * coinsLabel->getScale();
        EXPECT_GT(coinsWidth, 1);
        const float plate = coinsWidth + 66;
        EXPECT_NEAR(coins->getTotalWidth().first, plate, 1.0f);
        // Count and coin are placed from the plate's right edge, 52 and 23 points inside it. For a
        // text 40 wide the plate is 106 wide, with the count at 240 + 53 - 52 = 241 and the coin
        // at 270.
        EXPECT_FLOAT_EQ(coinsLabel->getPositionX(), 240 + plate / 2 - 52);
        EXPECT_FLOAT_EQ(coinIcon->getPositionX(), 240 + plate / 2 - 23);
        EXPECT_FLOAT_EQ(coinIcon->getPositionY(), layout.coinsY) << "the coin stands beside its count";

        // A run shortens the count; the plate and the coin follow.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
        seconds(7.5);
        ASSERT_EQ(coinsLabel->getText(), "45");
        const float shorter = coinsLabel->getTextWidth() * coinsLabel->getScale() + 66;
        EXPECT_NEAR(coins->getTotalWidth().first, shorter, 1.0f);
        EXPECT_FLOAT_EQ(coinIcon->getPositionX(), 240 + shorter / 2 - 23);

        // Half a slot of scroll lifts the plate with its count and coin.
        machine->setSlotIndex(2);
        // The lift depends on the distance from the machine's own slot: 2.5 - 2 = 0.5 of a slot
        // gives 25 points.
        machine->setScrollPosition(2.5f);
        EXPECT_FLOAT_EQ(coins->getPositionY(), layout.coinsY + 25);
        EXPECT_FLOAT_EQ(coinsLabel->getPositionY(), layout.coinsY + 25);
        EXPECT_FLOAT_EQ(coinIcon->getPositionY(), layout.coinsY + 25);
        dropMachine();
        // The run is still going in the record. Without ending it, the next layout's machine would
        // resume it, show fewer than 50 coins and refuse the zombies.
        GameData::getInstance()->finishMachineProduction(*GameData::getInstance()->getMachineData(1));
    }
}

// The switch is set before each machine is built, and the pieces are checked during a run because
// the countdown is shown only then.
TEST_F(ZombieMachineTest, HiddenInterfaceSwitchHidesCountsBarsStarsAndPointer) {
    auto debug = DebugVariables::getInstance();
    // The layout that keeps the stars and upgrade button on the machine, at a
    // level that may upgrade machine 1.
    debug->kioskLayoutMode = 0;
    GameData::getInstance()->setPlayerLevel(5);
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        debug->hideUserInterface = hidden;
        makeMachine(1);
        // On the second pass the run from the first is still in the record and the new machine
        // resumes it. Feeding it again would be refused and fail the assertion.
        if (!machine->isProducing()) {
            for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
        }
        machine->showMissionPointer(1);
        seconds(0.5);
        const std::pair<const char*, Node*> pieces[] = {
            {"products count", productsLabel.get()},
            {"coin count", coinsLabel.get()},
            {"coin", coinIcon.get()},
            {"products plate", machine->getProductsBackground()},
            {"coins plate", machine->getCoinsBackground()},
            {"stars", machine->getFullStar(0)->getParent()},
            {"upgrade button", machine->getUpgradeButton()},
            {"ingredient bar", machine->getIngredientBar()},
            {"run bar", machine->getRunBar()},
            {"countdown", countdown.get()},
            {"mission pointer", machine->getMissionPointer()},
        };
        for (const auto& [name, node] : pieces) {
            ASSERT_NE(node, nullptr) << name;
            EXPECT_EQ(node->isVisible(), !hidden) << name;
        }
        // The switch covers the interface alone, so the body stays in view and the run goes on.
        EXPECT_TRUE(machine->getBody()->isVisible()) << "the machine itself stays";
        EXPECT_TRUE(machine->isProducing());
        dropMachine();
    }
}

TEST_F(ZombieMachineTest, GlassLineUpAndBoostTint) {
    makeMachine(1);
    // A reference to the machine's own list, so it shows later feedings and is empty after the run
    // without being fetched again.
    const auto& glass = machine->getZombiesInGlass();
    ASSERT_TRUE(machine->addZombie(101));
    ASSERT_EQ(glass.size(), 1u);
    EXPECT_EQ(glass[0]->getPosition(), Vec2::ZERO) << "a lone zombie stands in the middle";
    // Two stand side by side, 21 points out; the first walks there.
    ASSERT_TRUE(machine->addZombie(101));
    EXPECT_EQ(glass[1]->getPosition(), Vec2(21, 0)) << "a new zombie is placed at once";
    // Twelve frames give the first zombie time to walk from the middle to its new place. Only the
    // newcomer is placed at once.
    seconds(0.2);
    EXPECT_EQ(glass[0]->getPosition(), Vec2(-21, 0));
    for (const auto& zombie : glass) EXPECT_EQ(zombie->getImage()->getColor(), Color3B(255, 255, 255));
    // Three: 20 apart (give or take 3 points), the middle one in front in
    // full colour, the outer two behind and dimmed.
    ASSERT_TRUE(machine->addZombie(101));
    seconds(0.2);
    ASSERT_EQ(glass.size(), 3u);
    const float xs[] = {-20, 0, 20};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const bool outer = i != 1;
        EXPECT_NEAR(glass[i]->getPositionX(), xs[i], 3.0f);
        EXPECT_NEAR(glass[i]->getPositionY(), outer ? 5 : -5, 1.0f);
        // The middle zombie stands 10 points lower than its neighbours and is drawn over them.
        EXPECT_EQ(glass[i]->getLocalZOrder(), outer ? 0 : 1);
        EXPECT_EQ(glass[i]->getImage()->getColor(), outer ? Color3B(190, 190, 190) : Color3B(255, 255, 255));
    }
    glass[0]->setNormalColor();
    EXPECT_EQ(glass[0]->getImage()->getColor(), Color3B(255, 255, 255)) << "dimming is undone";

    // Boosted, the machine's parts pulse green between 50 and 100 of red and
    // blue; back to white once the run is over.
    ASSERT_TRUE(machine->isProducing());
    GameData::getInstance()->boostMachine(*machine->getMachineData());
    machine->setBoosted();
    // Both start beyond the opposite end of the range, so the first frame replaces them.
    int lowest = 255, highest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        seconds(1.0 / 60);
        const Color3B tint = machine->getBottom()->getColor();
        ASSERT_EQ(tint.g, 255);
        ASSERT_EQ(tint.r, tint.b);
        lowest = std::min<int>(lowest, tint.r);
        highest = std::max<int>(highest, tint.r);
    }
    // Limits on both sides of each extreme show that the pulse stays within 50 to 100 and also
    // sweeps nearly all of it within one second.
    EXPECT_GE(lowest, 50);
    EXPECT_LE(lowest, 55);
    EXPECT_LE(highest, 100);
    EXPECT_GE(highest, 95);
    EXPECT_EQ(machine->getPresser()->getColor(), machine->getBottom()->getColor());
    seconds(10);
    ASSERT_FALSE(machine->isProducing());
    EXPECT_EQ(machine->getBottom()->getColor(), Color3B(255, 255, 255));
    EXPECT_TRUE(glass.empty());
}

// An id unknown to the catalogue still gives a working machine: it keeps its own id, borrows
// machine 1's values and has an empty save key.
TEST_F(ZombieMachineTest, MachineOutsideTheCatalogueRunsOnMachineOnesValuesAndKeepsNothing) {
    for (int id : {39, 9999}) {
        SCOPED_TRACE(id);
        // A new capture for each id, so that the warning is counted once per machine and not
        // summed over the loop.
        LogCapture log;
        makeMachine(id);
        ASSERT_NE(machine, nullptr);
        EXPECT_EQ(log.count("not in the catalogue"), 1u);
        EXPECT_EQ(machine->getMachineInfo()->machineId, id);
        EXPECT_EQ(machine->getMachineInfo()->name, "Machine1");
        EXPECT_TRUE(machine->getSaveKey().empty()) << "no file of its own";
        auto record = machine->getMachineData();
        EXPECT_FALSE(record->bought);
        EXPECT_TRUE(machine->getNotBoughtContainer()->isVisible());
        EXPECT_FALSE(machine->addZombie(101));
        // The record is marked bought directly, and the machine shows it after
        // refreshAfterPurchase. Feeding is then accepted as on machine 1.
        record->bought = true;
        machine->refreshAfterPurchase();
        EXPECT_FALSE(machine->getNotBoughtContainer()->isVisible());
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
        ASSERT_TRUE(machine->isProducing());
        // Saving in the middle of a run without a save key must leave the run undisturbed, which
        // the product counted below confirms.
        machine->saveMachineData();
        seconds(7.5);
        EXPECT_EQ(announced.size(), 1u) << "machine 1's six seconds a product";
        // Ends the run and takes the purchase back, so that nothing from this id carries over to
        // the next, which must start out not bought.
        GameData::getInstance()->finishMachineProduction(*record);
        record->bought = false;
        dropMachine();
        announced.clear();
    }
}

} // namespace
} // namespace gx::test
