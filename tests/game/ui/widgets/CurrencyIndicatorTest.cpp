// The currency counters on the real engine and the real game data: the
// numbers with their boxes, held-back coins and plutonium, rolling gains with
// their colour and sounds, the resource row's layout, sliding into the corner,
// and the popup base holding coins back through its counter interface.

#include "game/ui/widgets/CurrencyIndicator.h"

#include "game/services/online/SavedGameScope.h"
#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameDataRecords.h"
#include "game/ui/widgets/DataNode.h"
#include "game/ui/widgets/NumberBackground.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace gx::test {
namespace {

using CI = CurrencyIndicator;
// Colour of a counter at rest. A finished roll returns its number to it.
const Color3B kWhiteText(255, 255, 255);
// Colour of a number while a gain counts up. A pulse alone does not bring it.
const Color3B kGold(255, 210, 0);

// Gives each test one indicator over the game data opened by SavedGameScope, and records the file
// name of every effect asked for in the order it came, so a test can count starts and ends of the
// roll sound. The scene, the popup helpers and the stepping by run() and frame() come from the
// bases.
class CurrencyIndicatorTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        _saved = std::make_unique<SavedGameScope>();
        // The observer captures this fixture and writes to its vector, so it must be taken off
        // again before the fixture goes.
        SoundPlayer::setEffectObserver([this](const std::string& file, float) { sounds.push_back(file); });
    }
    // Undoes SetUp from the far end. The observer goes first because it points into this object,
    // then the indicator is released while the base's scene still stands, and the saved game goes
    // last, after everything that might read it.
    void TearDown() override {
        SoundPlayer::setEffectObserver(nullptr);
        indicator.reset();
        PopupTest::TearDown();
        _saved.reset();
    }
    // Builds the indicator at fixed places: the first counter at (200, 290), the second at (400,
    // 290) and the corner at (470, 20). A second call drops only the fixture's hold on the earlier
    // indicator, so a test that wants another calls removeFromParent() on the old one first. A
    // failed creation is recorded here and returned as null, which the callers assert on.
    std::shared_ptr<CurrencyIndicator> make(bool resources, float gap = 10) {
        indicator = CurrencyIndicator::create(Vec2(200, 290), Vec2(400, 290), Vec2(470, 20), resources, gap);
        EXPECT_NE(indicator, nullptr);
        if (indicator) scene->addChild(indicator.get());
        return indicator;
    }
    // Valid only for a counter that the current mode builds: the others have no label and
    // getNumber() returns null for them.
    std::string shown(int counter) const { return indicator->getNumber(counter)->getString(); }
    int count(const std::string& sound) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
    }
    // The running pulse on a counter's number, or null when none runs. The action manager finds it
    // by tag and target, so rolls or moves on the same label are not mistaken for it.
    Action* pulse(int counter) const {
        return director->getActionManager()->getActionByTag(CI::kPulseTag, indicator->getNumber(counter));
    }

    std::shared_ptr<CurrencyIndicator> indicator;
    std::vector<std::string> sounds;

private:
    std::unique_ptr<SavedGameScope> _saved;
};

TEST_F(CurrencyIndicatorTest, CashModeShowsCoinsAndPlutoniumInBoxesFittingTheNumbers) {
    GameData::getInstance()->setCash(12345);
    GameDataNew::getInstance()->setJewelCount(77);
    ASSERT_NE(make(false), nullptr);
    EXPECT_FALSE(indicator->isResourceMode());
    const struct {
        int counter;
        Vec2 at;
        const char* text;
        float iconScale;
    } counters[] = {{CI::Cash, {200, 290}, "12345", 0.7f}, {CI::Premium, {400, 290}, "77", 0.7f}};
    for (const auto& c : counters) {
        SCOPED_TRACE(c.text);
        NumberBackground* box = indicator->getBackground(c.counter);
        Label* number = indicator->getNumber(c.counter);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(number, nullptr);
        // The box ends at the position it was given, so the icon 20 points and the number 50
        // points to the left both lie on it.
        EXPECT_EQ(box->getPosition(), c.at);
        EXPECT_EQ(box->getAlignment(), 2);
        EXPECT_EQ(indicator->getIcon(c.counter)->getPosition(), c.at + Vec2(-20, 0));
        EXPECT_FLOAT_EQ(indicator->getIcon(c.counter)->getScale(), c.iconScale);
        EXPECT_EQ(number->getPosition(), c.at + Vec2(-50, 0));
        // Anchored at its right edge, the number grows to the left as digits are added and keeps
        // its distance from the icon.
        EXPECT_EQ(number->getAnchorPoint(), Vec2(1.0f, 0.4f));
        EXPECT_EQ(number->getString(), c.text);
        EXPECT_EQ(number->getColor(), kWhiteText);
        // The scaled number plus 70 points.
        EXPECT_EQ(box->getTotalWidth().first, std::round(number->getContentSize().width * 0.4f + 42) + 28);
    }
    // Resource counters are not built in cash mode.
    EXPECT_EQ(indicator->getNumber(CI::Power), nullptr);
}

TEST_F(CurrencyIndicatorTest, HeldBackCoinsAndPlutoniumAreSubtractedUntilReleased) {
    GameData::getInstance()->setCash(500);
    GameDataNew::getInstance()->setJewelCount(3);
    ASSERT_NE(make(false), nullptr);
    // The game data stays at 500. Only the shown number is lowered, to 500 - 120 = 380, and only
    // at the next updateAmounts().
    indicator->addPendingCash(120);
    EXPECT_EQ(shown(CI::Cash), "500") << "holding back does not redraw";
    indicator->updateAmounts();
    EXPECT_EQ(shown(CI::Cash), "380");
    EXPECT_EQ(indicator->getNumber(CI::Cash)->getColor(), kWhiteText) << "no roll: no gold";
    EXPECT_TRUE(sounds.empty());

    // Starts with 120 held. Releasing 20 leaves 100, so 400 shows; releasing 0 changes nothing;
    // releasing 250 takes only the 100 that is left; releasing 5 more finds nothing and the held
    // sum stays at 0 instead of going negative.
    const struct {
        int release;
        int held;
        const char* text;
    } steps[] = {{20, 100, "400"}, {0, 100, "400"}, {250, 0, "500"}, {5, 0, "500"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.release);
        // Unlike holding back, a release redraws by itself, and it pulses the number even when the
        // amount did not change.
        indicator->releasePendingCash(s.release);
        EXPECT_EQ(indicator->getPendingCash(), s.held);
        EXPECT_EQ(shown(CI::Cash), s.text);
        EXPECT_NE(pulse(CI::Cash), nullptr);
    }
    // The pulse swells to 1.1 times the rest scale and settles back.
    run(0.1f);
    // The rest scale is 0.4, so the peak is 0.4 * 1.1 = 0.44. The tolerance allows for the frame
    // nearest the peak falling slightly beside it.
    EXPECT_NEAR(indicator->getNumber(CI::Cash)->getScale(), 0.44f, 0.005f);
    run(0.2f);
    EXPECT_FLOAT_EQ(indicator->getNumber(CI::Cash)->getScale(), 0.4f);

    // Coins never show below 0; plutonium does.
    indicator->addPendingCash(900);
    indicator->updateAmounts();
    // 500 - 900 would be -400.
    EXPECT_EQ(shown(CI::Cash), "0");
    indicator->addPendingPremium(0);
    indicator->addPendingPremium(-4);
    // Zero and negative amounts are ignored, so a caller cannot release plutonium through the
    // adding call.
    EXPECT_EQ(indicator->getPendingPremium(), 0);
    indicator->addPendingPremium(5);
    indicator->updateAmounts();
    // 3 owned less 5 held.
    EXPECT_EQ(shown(CI::Premium), "-2");
    // Works as a release: it takes up to 8 from the 5 held and leaves the owned count alone, so
    // the number returns to 3 and not to 11.
    indicator->addPremium(8);
    EXPECT_EQ(indicator->getPendingPremium(), 0);
    EXPECT_EQ(shown(CI::Premium), "3");
    EXPECT_NE(pulse(CI::Premium), nullptr);
}

TEST_F(CurrencyIndicatorTest, CashRollsWaitForTheirDelayThenCountUpWithTheRegisterSound) {
    GameData::getInstance()->setCash(1000);
    ASSERT_NE(make(false), nullptr);
    // Two overlapping gains, already in the game data.
    GameData::getInstance()->setCash(1300);
    // The arguments are amount, duration and delay. This roll runs from 0.3 s to 0.8 s, the next
    // one from the start to 1.0 s.
    indicator->addCash(100, 0.5f, 0.3f);
    indicator->addCash(200, 1.0f);
    // A roll still waiting for its delay counts as pending too, which keeps the shown number at
    // 1300 - 300 = 1000 to begin with.
    EXPECT_EQ(indicator->pendingAmount(CI::Cash), 300);
    run(2.0f / 60);
    // Two frames into a one-second roll of 200 only a few coins have been counted, so the total
    // already in the game data must not show yet.
    EXPECT_LE(std::stoi(shown(CI::Cash)), 1010);
    EXPECT_EQ(indicator->getNumber(CI::Cash)->getColor(), kGold) << "the undelayed roll runs";
    EXPECT_TRUE(indicator->isRollSoundHeld());
    EXPECT_EQ(count("cashreg_counter_roll.aifc"), 1);

    run(0.5f);
    // By now the delay is over and both rolls are under way, so the number must lie strictly
    // between its two ends.
    const int midway = std::stoi(shown(CI::Cash));
    EXPECT_GT(midway, 1000);
    EXPECT_LT(midway, 1300);
    run(0.35f); // the delayed roll ended at 0.8 s; the other still runs
    // At about 0.88 s the shorter roll has gone from the list, but the closing sound waits for the
    // last one.
    EXPECT_EQ(indicator->getRolls(CI::Cash).size(), 1u);
    EXPECT_EQ(count("cashreg_counter_roll_end.aifc"), 0);
    run(0.3f);
    EXPECT_TRUE(indicator->getRolls(CI::Cash).empty());
    EXPECT_EQ(shown(CI::Cash), "1300");
    EXPECT_EQ(indicator->getNumber(CI::Cash)->getColor(), kWhiteText);
    EXPECT_FALSE(indicator->isRollSoundHeld());
    // Two overlapping rolls share one sound: it starts with the first to run and closes with the
    // last to finish.
    EXPECT_EQ(count("cashreg_counter_roll.aifc"), 1);
    EXPECT_EQ(count("cashreg_counter_roll_end.aifc"), 1);
}

TEST_F(CurrencyIndicatorTest, ADelayedCashRollStaysWhiteAndSilentButResourcesTurnGoldAtOnce) {
    ASSERT_NE(make(false), nullptr);
    // Raised from whatever the data holds, since this test sets no starting sum and checks only
    // colour and sounds.
    GameData::getInstance()->setCash(GameData::getInstance()->getCash() + 40);
    indicator->addCash(40, 0.4f, 0.5f);
    // 0.3 s is still inside the 0.5 s delay, and the next step to 0.6 s is past it.
    run(0.3f);
    EXPECT_EQ(indicator->getNumber(CI::Cash)->getColor(), kWhiteText);
    EXPECT_TRUE(sounds.empty());
    run(0.3f);
    EXPECT_EQ(indicator->getNumber(CI::Cash)->getColor(), kGold);
    EXPECT_EQ(count("cashreg_counter_roll.aifc"), 1);
    run(0.5f);
    EXPECT_EQ(count("cashreg_counter_roll_end.aifc"), 1);

    // Taken out of the scene before make() builds the next one, so that only the resource
    // indicator is left to run. Clearing the sounds lets the counts below start from zero.
    indicator->removeFromParent();
    sounds.clear();
    ASSERT_NE(make(true), nullptr);
    GameData::getInstance()->addPowerAmount(50);
    indicator->addPower(50, 0.5f, 0.3f);
    run(2.0f / 60);
    // The roll itself waits until 0.3 s, yet colour and sound are there after two frames. The
    // number stays at 0 until the delay is over, which sets resources apart from coins.
    EXPECT_EQ(indicator->getNumber(CI::Power)->getColor(), kGold);
    EXPECT_EQ(count("cashreg_counter_roll.aifc"), 1);
    EXPECT_EQ(shown(CI::Power), "0");
    run(0.9f);
    EXPECT_EQ(shown(CI::Power), "50");
    EXPECT_EQ(indicator->getNumber(CI::Power)->getColor(), kWhiteText);
    EXPECT_EQ(count("cashreg_counter_roll_end.aifc"), 1);
}

TEST_F(CurrencyIndicatorTest, ResourceRowKeepsTheGapAsNumbersGrow) {
    const float gap = 12;
    ASSERT_NE(make(true, gap), nullptr);
    EXPECT_TRUE(indicator->isResourceMode());
    EXPECT_EQ(indicator->getNumber(CI::Cash), nullptr);
    // Walks the row from left to right, carrying each box's right edge on to the next. A box's
    // left edge is its position less its total width, and it must lie one gap past the previous
    // right edge. With a gap of 12 the first box starts at 212; were it 80 wide it would end at
    // 292 and the next would start at 304.
    auto checkRow = [this, gap](const char* label) {
        SCOPED_TRACE(label);
        float previousRight = 200; // the row starts one gap after the first position
        for (int counter : {CI::Power, CI::Smelting, CI::Laboratory, CI::Water}) {
            NumberBackground* box = indicator->getBackground(counter);
            ASSERT_NE(box, nullptr);
            const float right = box->getPositionX();
            EXPECT_FLOAT_EQ(right - box->getTotalWidth().first, previousRight + gap) << counter;
            EXPECT_EQ(box->getPositionY(), 290);
            EXPECT_EQ(indicator->getNumber(counter)->getPosition(), box->getPosition() + Vec2(-50, 0));
            EXPECT_EQ(indicator->getIcon(counter)->getPosition(), box->getPosition() + Vec2(-20, 0));
            previousRight = right;
        }
    };
    checkRow("empty stocks");
    auto data = GameData::getInstance();
    data->addPowerAmount(7);
    data->addSmeltingAmount(123456);
    data->addLaboratoryAmount(89);
    data->addWaterAmount(1000000);
    // The adding calls change only the data. This call redraws the numbers, widens their boxes and
    // moves the whole row, since each position depends on the widths before it.
    indicator->updateAmounts();
    EXPECT_EQ(shown(CI::Smelting), "123456");
    EXPECT_EQ(shown(CI::Water), "1000000");
    checkRow("grown numbers");
}

TEST_F(CurrencyIndicatorTest, SlidesIntoTheCornerRowAndBack) {
    ASSERT_NE(make(false, 10), nullptr);
    const float premiumWidth = indicator->getBackground(CI::Premium)->getTotalWidth().first;
    // The second round asks for a slide while the row is already in the corner. It must stay there
    // and not move on by another step.
    for (int round = 0; round < 2; ++round) {
        indicator->slideIn();
        run(0.25f);
    }
    EXPECT_EQ(indicator->getBackground(CI::Premium)->getPosition(), Vec2(470, 20));
    // Plutonium takes the corner itself, and coins end one gap to the left of its box: 470 less
    // the box's width less 10. The width is read before the slide because it depends on the number
    // shown.
    const Vec2 cash(470 - premiumWidth - 10, 20);
    EXPECT_EQ(indicator->getBackground(CI::Cash)->getPosition(), cash);
    EXPECT_EQ(indicator->getIcon(CI::Cash)->getPosition(), cash + Vec2(-20, 0));
    EXPECT_EQ(indicator->getNumber(CI::Cash)->getPosition(), cash + Vec2(-50, 0));
    // The point given out for flying coins lies 50 points left of the box's position, where the
    // number sits, and it moves with the slide.
    EXPECT_EQ(indicator->cashIconWorldPosition(), indicator->convertToWorldSpace(cash + Vec2(-50, 0)));
    indicator->slideOut();
    run(0.25f);
    EXPECT_EQ(indicator->getBackground(CI::Cash)->getPosition(), Vec2(200, 290));
    // 400 - 50: icon and number must come back together with their box.
    EXPECT_EQ(indicator->getNumber(CI::Premium)->getPosition(), Vec2(350, 290));

    // A resource row stays where it is.
    indicator->removeFromParent();
    ASSERT_NE(make(true), nullptr);
    const Vec2 before = indicator->getBackground(CI::Water)->getPosition();
    indicator->slideIn();
    run(0.25f);
    EXPECT_EQ(indicator->getBackground(CI::Water)->getPosition(), before);
}

TEST_F(CurrencyIndicatorTest, PopupBaseHoldsCoinsBackUntilTheyArrive) {
    GameData::getInstance()->setCash(900);
    ASSERT_NE(make(false), nullptr);
    TestPopup::Config config;
    config.type = 1;
    config.size = Size(300, 200);
    auto popup = open(config);
    ASSERT_NE(popup, nullptr);
    popup->setCurrencyIndicator(indicator);
    // The popup passes on the indicator's own point, 200 - 50 = 150, in world coordinates.
    EXPECT_EQ(popup->getCashIconWorldPosition(), indicator->convertToWorldSpace(Vec2(150, 290)));
    // A prize credited at once and flown to the counter.
    GameData::getInstance()->setCash(1150);
    // With 1150 in the data and 250 held the counter still shows 900, so the player sees the prize
    // only when it lands.
    popup->addPendingCash(250);
    indicator->updateAmounts();
    EXPECT_EQ(shown(CI::Cash), "900");
    popup->releasePendingCash(250);
    EXPECT_EQ(indicator->getPendingCash(), 0);
    EXPECT_EQ(shown(CI::Cash), "1150");
    EXPECT_NE(pulse(CI::Cash), nullptr);
}

TEST_F(CurrencyIndicatorTest, DrawsItsTwoCountersAtTheirPositions) {
    // An even grey behind the counters makes any drawn pixel differ. The layer is added before the
    // first frame so that both readings contain it.
    scene->addChild(LayerColor::create(Color4B(128, 128, 128, 255)));
    frame(1.0f / 60);
    const std::vector<unsigned char> blank = glContext()->readPixels();
    ASSERT_NE(make(false), nullptr);
    frame(1.0f / 60);
    const std::vector<unsigned char> drawn = glContext()->readPixels();
    const int w = static_cast<int>(kWinWidth), h = static_cast<int>(kWinHeight);
    // Counts the pixels that changed over the full height between two columns, both included. The
    // index takes the picture to be exactly one pixel a point and four bytes a pixel; alpha is
    // left out.
    auto changedIn = [&](int x0, int x1) {
        int n = 0;
        for (int row = 0; row < h; ++row)
            for (int x = x0; x <= x1; ++x) {
                const std::size_t i = (static_cast<std::size_t>(row) * w + x) * 4;
                n += !(blank[i] == drawn[i] && blank[i + 1] == drawn[i + 1] && blank[i + 2] == drawn[i + 2]);
            }
        return n;
    };
    // Each box ends at its position and reaches about 70 points and the number to the left.
    const float cashLeft = 200 - indicator->getBackground(CI::Cash)->getTotalWidth().first;
    // Two or three points are left out at each edge so that soft borders decide nothing.
    EXPECT_GT(changedIn(static_cast<int>(cashLeft) + 2, 197), 100);
    EXPECT_GT(changedIn(400 - 60, 397), 100);
    // Stops at 300, short of the second box, whose left edge lies about 70 points and a number's
    // width before 400.
    EXPECT_EQ(changedIn(203, 300), 0) << "nothing between the two counters";
    EXPECT_EQ(changedIn(403, w - 1), 0);
}

} // namespace
} // namespace gx::test
