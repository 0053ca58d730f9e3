/*
 * Runs the slot machine popup from opening to closing against a fake set of scene counters, with
 * seeded randomness. Opening the popup writes the prizes to the saved game at once but holds them
 * back as pending in the counters. The pull, the spin and the claiming touch then let them
 * through, and the popup closes. Two more tests drive a single roll and a single bulb directly, by
 * setting their fields and stepping frames.
 */
#include "game/ui/widgets/PopupTestSupport.h"
#include "support/game/data/RewardFixtures.h"

#include "engine/files/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/ui/popups/SlotMachine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace gx::test {
namespace {

// The scene's counters as the popup sees them: what is held back and what
// has been let through.
struct Counters : PopupCurrencyCounter, PopupPartsCounter {
    Vec2 cashIconWorldPosition() const override { return Vec2(400, 300); }
    void addPendingCash(int amount) override { pendingCash += amount; }
    // A release moves the amount from pending to released, so for each currency the two always add
    // up to what was announced through the add calls.
    void releasePendingCash(int amount) override {
        pendingCash -= amount;
        releasedCash += amount;
    }
    Vec2 partIconWorldPosition(int index) const override { return Vec2(50.0f + 40 * index, 300); }
    void addPending(int index, int amount) override { pendingParts[index] += amount; }
    void releasePending(int index, int amount) override {
        pendingParts[index] -= amount;
        releasedParts[index] += amount;
    }
    int pendingCash = 0;
    int releasedCash = 0;
    int pendingParts[3] = {};
    int releasedParts[3] = {};
};

// Holds the saved state scope and the seeded random sources, and keeps the counters and
// conversation ids that the tests check.
class PopupSlotMachineTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        // Made after the base set-up and dropped only after the base tear-down, so it spans
        // everything the popup does to the saved game.
        _state = std::make_unique<SavedStateScope>();
        // The machine's frames live in the world map's sheet.
        auto paths = FileUtils::getInstance()->getSearchPaths();
        // Appended, so the paths already set stay ahead of this one.
        paths.push_back("resources-hd/worldmap/");
        FileUtils::getInstance()->setSearchPaths(paths);
        for (const char* sheet : {"kiosk_assets.plist", "world_map_assets.plist"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        (void)GameData::randomInt();
        (void)GameData::getInstance();
        // Seeding comes after the two GameData calls, so whatever they draw from the C generator
        // cannot shift the sequence that the test sees.
        std::srand(11);
        // The engine sits behind a shared pointer, so copies of the callback go on with one
        // sequence instead of each restarting it, and it outlives this method.
        auto engine = std::make_shared<std::mt19937>(11);
        setShuffleSource([engine] { return static_cast<uint32_t>((*engine)()); });
        counters = std::make_shared<Counters>();
    }
    void TearDown() override {
        // The shuffle source is global to the tests, so it is cleared here or the next test would
        // inherit a half-used sequence.
        setShuffleSource(nullptr);
        PopupTest::TearDown();
        _state.reset();
    }

    // Opens a machine but runs no frames, so the caller can look at it before the opening ends.
    // The counters must be set before then, as the prizes are announced to them at that moment.
    // One object serves as both the cash and the parts indicator.
    std::shared_ptr<PopupSlotMachine> openMachine() {
        auto popup = PopupSlotMachine::createWithTutorialLayer([this](int id) { conversations.push_back(id); });
        EXPECT_TRUE(popup);
        if (!popup) return nullptr;
        popup->setCurrencyIndicator(counters);
        popup->setMachinePartsIndicator(counters);
        scene->addChild(popup.get(), 800);
        popup->animateIn();
        return popup;
    }

    // Coins and parts (by counter) the three winning prizes hold.
    static void prizeTotals(const PopupSlotMachine& popup, int& coins, int parts[3]) {
        coins = 0;
        for (int i = 0; i < 3; ++i) parts[i] = 0;
        // The last item of each roll is the winning one. A partKind of 0 counts in slot 0, 2 in
        // slot 1 and any other in slot 2, so two prizes of kind 2 with amounts 3 and 4 give
        // parts[1] = 7.
        for (const auto& roll : popup.getRolls()) {
            const auto& prize = roll->_items.back()->_prize;
            if (prize->type == SlotPrizeInfo::kCoins) coins += prize->amount;
            if (prize->type == SlotPrizeInfo::kMachineParts)
                parts[prize->partKind == 0 ? 0 : prize->partKind == 2 ? 1 : 2] += prize->amount;
        }
    }

    std::shared_ptr<Counters> counters;
    std::vector<int> conversations;

private:
    std::unique_ptr<SavedStateScope> _state;
};

TEST_F(PopupSlotMachineTest, PrizesAreCreditedWhenTheOpeningEnds) {
    auto data = GameData::getInstance();
    const int cash = data->getCash();
    const int power = data->getPowerAmount();
    const int64_t earned = data->getGeneralInfo()->earnedCoins;
    auto popup = openMachine();
    ASSERT_NE(popup, nullptr);
    int coins = 0;
    int parts[3];
    prizeTotals(*popup, coins, parts);
    EXPECT_EQ(data->getCash(), cash) << "nothing before the opening ends";
    run(0.35f);
    EXPECT_TRUE(popup->hasAnimatedIn());
    // The saved cash rises at once, while the counter below still holds the same sum as pending.
    // Both must match, or the shown total would drift from the saved one.
    EXPECT_EQ(data->getCash(), cash + coins);
    EXPECT_EQ(data->getPowerAmount(), power + parts[0]);
    EXPECT_EQ(data->getGeneralInfo()->earnedCoins, earned) << "slot coins are not earned coins";
    EXPECT_EQ(counters->pendingCash, coins) << "the counter does not show them yet";
    EXPECT_EQ(counters->releasedCash, 0);
    EXPECT_EQ(conversations, std::vector<int>{25});
    EXPECT_TRUE(data->hasDoneFlag("jjdibdsf31"));

    // A second machine: no tutorial again.
    auto second = openMachine();
    // The flag checked above is already set, so the list of conversations stays at one entry.
    run(0.35f);
    EXPECT_EQ(conversations, std::vector<int>{25});
}

TEST_F(PopupSlotMachineTest, FullRunFromLeverToClosing) {
    EventRecorder events;
    events.listen("START_ANIMATING_OUT_13");
    auto popup = openMachine();
    ASSERT_NE(popup, nullptr);
    int coins = 0;
    int parts[3];
    prizeTotals(*popup, coins, parts);

    // Before the window shows the first symbol in the centre between two blanks.
    for (const auto& roll : popup->getRolls()) {
        EXPECT_EQ(roll->_items[1]->_prize->type, SlotPrizeInfo::kFirstSymbol);
        // The item's place on the strip plus the strip's own offset is its height in the window,
        // so zero means centred.
        EXPECT_EQ(roll->_items[1]->getPositionY() + roll->getStrip()->getPositionY(), 0.0f);
        EXPECT_EQ(roll->_items.size(), 19u);
    }
    // Touches in the first 1.5 s do nothing.
    run(1.4f);
    popup->touchPointBegan(TouchPointInfo::create(centre));
    EXPECT_FALSE(popup->isHandlePulled());
    // 1.4 + 0.15 = 1.55 s, just past the 1.5 s during which the handle is off.
    run(0.15f);
    EXPECT_TRUE(popup->isHandleEnabled());
    for (const auto& bulb : popup->getSignLights()) EXPECT_TRUE(bulb->_lit) << "powered on";
    popup->touchPointBegan(TouchPointInfo::create(centre));
    EXPECT_TRUE(popup->isHandlePulled());
    EXPECT_FALSE(popup->isHandleEnabled());
    run(0.3f);
    EXPECT_GT(popup->getLever()->getRotation(), 90.0f) << "the arm swings down";
    // The same touch pulls the lever, is ignored or claims the prizes, depending on the state, so
    // this one must not skip ahead to claiming.
    popup->touchPointBegan(TouchPointInfo::create(centre));
    EXPECT_FALSE(popup->arePrizesClaimable()) << "touches during the spin do nothing";

    run(7.0f);
    for (const auto& roll : popup->getRolls()) {
        EXPECT_TRUE(roll->_locked);
        // The last item lies at 1530 on the strip, so an offset of -1530 brings the winning item
        // to the centre.
        EXPECT_FLOAT_EQ(roll->getStrip()->getPositionY(), -1530);
        EXPECT_TRUE(roll->_lockLight->_lit);
    }
    EXPECT_TRUE(popup->arePrizesClaimable());
    EXPECT_NEAR(popup->getLever()->getRotation(), 18.0f, 1e-3) << "back at rest";

    popup->touchPointBegan(TouchPointInfo::create(centre));
    EXPECT_FALSE(popup->arePrizesClaimable());
    EXPECT_EQ(counters->releasedCash, 0);
    run(1.95f);
    EXPECT_EQ(counters->releasedCash, coins) << "every item has arrived";
    EXPECT_EQ(counters->pendingCash, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(counters->releasedParts[i], parts[i]);
    EXPECT_EQ(events.count("START_ANIMATING_OUT_13"), 0);
    // 1.95 + 0.1 = 2.05 s, so the two runs bracket the 2 s mark: all prizes have arrived before it
    // and closing starts only after it.
    run(0.1f);
    EXPECT_EQ(events.count("START_ANIMATING_OUT_13"), 1) << "2 s after the claim";
    EXPECT_TRUE(popup->isClosing());
}

// Drives one roll without the popup. The stop at -1530 lies beyond the wrap line at -810, so the
// strip must stop wrapping once a stop is requested, or it could never reach its end.
TEST_F(PopupSlotMachineTest, StripGeometryAndStop) {
    auto light = SlotMachineLight::create(0);
    ASSERT_NE(light, nullptr);
    auto prize = SlotPrizeInfo::createOfType(SlotPrizeInfo::kNoWin);
    auto roll = SlotRoll::create(prize, light);
    ASSERT_NE(roll, nullptr);
    scene->addChild(roll.get());
    scene->addChild(light.get());
    EXPECT_FLOAT_EQ(roll->_wrapLineY, -810);
    EXPECT_FLOAT_EQ(roll->_wrapOffset, -360);
    EXPECT_FLOAT_EQ(roll->_stopY, -1530);
    EXPECT_FLOAT_EQ(roll->_extraStopDelay, 0);
    EXPECT_EQ(roll->_items.back()->_prize, prize);
    EXPECT_EQ(roll->_items.back()->getPositionY(), 1530);
    int teasers = 0;
    // Each comparison adds 0 or 1, so a sum of 7 means that all seven listed places hold a type of
    // at least kNoWin.
    for (int j : {3, 12, 13, 14, 15, 16, 17}) teasers += roll->_items[j]->_prize->type >= SlotPrizeInfo::kNoWin;
    EXPECT_EQ(teasers, 7);
    roll->_rolling = true;
    run(1.0f);
    EXPECT_FLOAT_EQ(roll->_speed, 30);
    EXPECT_GT(roll->getStrip()->getPositionY(), -810) << "wrapped while spinning";
    roll->_stopRequested = true;
    run(3.0f);
    EXPECT_TRUE(roll->_locked);
    EXPECT_FLOAT_EQ(roll->getStrip()->getPositionY(), -1530);
    EXPECT_TRUE(light->_lit);
    EXPECT_EQ(roll->takeWinningItem(), nullptr) << "a no-win item stays";
    EXPECT_EQ(roll->_items.back()->_glow, nullptr) << "no glow for a no-win";
}

TEST_F(PopupSlotMachineTest, LightsFadeOverTwoFrames) {
    auto bulb = SlotMachineLight::create(1);
    ASSERT_NE(bulb, nullptr);
    scene->addChild(bulb.get());
    bulb->_lit = true;
    frame(1.0f / 60);
    EXPECT_TRUE(bulb->_onSprite->isVisible());
    EXPECT_FALSE(bulb->_offSprite->isVisible());
    bulb->_lit = false;
    frame(1.0f / 60);
    // Half of 255, rounded down. The next frame takes it to 0, and the sprites swap visibility
    // only on the frame after that.
    EXPECT_EQ(bulb->_onSprite->getOpacity(), 127);
    frame(1.0f / 60);
    EXPECT_EQ(bulb->_onSprite->getOpacity(), 0);
    frame(1.0f / 60);
    EXPECT_FALSE(bulb->_onSprite->isVisible());
    EXPECT_TRUE(bulb->_offSprite->isVisible());
}

} // namespace
} // namespace gx::test
