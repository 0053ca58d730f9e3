// The machine-parts strip on the real engine and the real game data: the
// numbers and plates laid out from the stocks, sliding in and out, the
// incoming counts with their pop, and the popup base talking to it through
// its counter interface.

#include "game/level/hud/MachinePartsIndicator.h"

#include "game/services/online/SavedGameScope.h"
#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "game/data/save/GameDataRecords.h"
#include "game/ui/widgets/NumberBackground.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gx::test {
namespace {

// Each test sets the four stocks first and then builds a strip, because create() reads the stocks
// and later changes stay unseen until updateAmounts() or a receive call. The strip keeps two kinds
// of numbers apart: the stocks, which live in the game data and are drawn, and the incoming
// counts, which it holds itself and which the add and receive calls raise and lower. Movement is
// checked through the director's action manager and by advancing time with run(). The popup test
// drives the same counts from outside, and the last test compares screen pixels with and without
// the strip.
class MachinePartsIndicatorTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        _saved = std::make_unique<SavedGameScope>();
    }
    // Undoes SetUp in reverse: the fixture's hold on the strip goes first, then the base scene,
    // and the saved game last, so the game data scope outlasts the nodes that show its stocks.
    void TearDown() override {
        strip.reset();
        PopupTest::TearDown();
        _saved.reset();
    }
    // Stocks power, smelting, laboratory, water.
    static void setStocks(int power, int smelting, int laboratory, int water) {
        // Written straight into the home data, without telling the strip. A test that wants these
        // values in the first layout must call this before create().
        auto home = GameData::getInstance()->getHomeData();
        home->homeres[0] = power;
        home->homeres[1] = smelting;
        home->homeres[2] = laboratory;
        home->homeres[3] = water;
    }
    // The first position is the shown one and the second the hidden one, 100 points higher. The
    // strip is handed back even when null, so callers assert on the result before using it.
    std::shared_ptr<MachinePartsIndicator> makeStrip() {
        strip = MachinePartsIndicator::create(Vec2(20, 300), Vec2(20, 400));
        EXPECT_NE(strip, nullptr);
        if (strip) scene->addChild(strip.get());
        return strip;
    }
    // Finds the pop by its tag, so other actions on the node do not count; null means that no pop
    // is running.
    Action* popAction(Node* node) const {
        return director->getActionManager()->getActionByTag(MachinePartsIndicator::kPopTag, node);
    }
    size_t runningActions(Node* node) const {
        return director->getActionManager()->getNumberOfRunningActionsInTarget(node);
    }

    std::shared_ptr<MachinePartsIndicator> strip;

private:
    std::unique_ptr<SavedGameScope> _saved;
};

TEST_F(MachinePartsIndicatorTest, RowsShowTheStocksLeftToRightTwentyPointsApart) {
    setStocks(5, 12, 300, 0);
    ASSERT_NE(makeStrip(), nullptr);
    using R = MachinePartsIndicator;
    const struct {
        int row;
        const char* text;
    } expected[] = {{R::Power, "5"}, {R::Smelting, "12"}, {R::Laboratory, "300"}, {R::Water, "0"}};
    // Carries the right edge of the last plate to the next pass, so the gap is measured between
    // neighbours and not from fixed positions.
    float previousRight = 0;
    bool first = true;
    for (const auto& e : expected) {
        SCOPED_TRACE(e.text);
        Label* number = strip->getNumber(e.row);
        NumberBackground* plate = strip->getPlate(e.row);
        ASSERT_NE(number, nullptr);
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(number->getString(), e.text);
        EXPECT_FLOAT_EQ(number->getScale(), 0.4f);
        EXPECT_EQ(number->getPosition(), Vec2(-50, 0));
        EXPECT_EQ(strip->getIcon(e.row)->getPosition(), Vec2(-20, 0));
        // Each plate is its scaled number plus 70 points.
        const float total = plate->getTotalWidth().first;
        // The width is rounded to whole points. A number 25 points wide gives 25 * 0.4 + 70 = 80.
        EXPECT_EQ(total, std::round(number->getContentSize().width * 0.4f + 70));
        // Plates grow to the left of their row's origin.
        const Vec2 row = strip->getRowNode(e.row)->getPosition();
        EXPECT_EQ(row.y, -21);
        // The row's origin is the right edge of its plate. With a first plate of 80 points the
        // origin is at 84, the left edge at 4, and the second plate starts at 84 + 20 = 104.
        const float left = row.x - total;
        EXPECT_FLOAT_EQ(left, first ? 4 : previousRight + 20);
        previousRight = row.x;
        first = false;
    }
}

// The negative stock is only drawn as 0. After the stock becomes 41 the label still reads 0, which
// shows that the text is a copy taken at layout time, renewed by updateAmounts().
TEST_F(MachinePartsIndicatorTest, ANegativeStockShowsZeroAndRedrawsOnlyWhenAsked) {
    setStocks(-7, 3, 3, 3);
    ASSERT_NE(makeStrip(), nullptr);
    EXPECT_EQ(strip->getNumber(MachinePartsIndicator::Power)->getString(), "0");
    setStocks(41, 3, 3, 3);
    EXPECT_EQ(strip->getNumber(MachinePartsIndicator::Power)->getString(), "0");
    strip->updateAmounts();
    EXPECT_EQ(strip->getNumber(MachinePartsIndicator::Power)->getString(), "41");
}

TEST_F(MachinePartsIndicatorTest, SlidesBetweenItsShownAndHiddenPositions) {
    ASSERT_NE(makeStrip(), nullptr);
    EXPECT_TRUE(strip->isShown());
    EXPECT_EQ(strip->getPosition(), Vec2(20, 300));
    strip->animateIn(); // already shown
    EXPECT_EQ(runningActions(strip.get()), 0u);
    strip->animateOut();
    EXPECT_FALSE(strip->isShown());
    // Stops the slide part of the way, so the next call has a running move to replace. A count of
    // 1 afterwards proves that the two moves do not pile up and pull against each other.
    run(0.1f);
    strip->animateIn(); // replaces the running move
    EXPECT_EQ(runningActions(strip.get()), 1u);
    // Long enough for a slide to finish; the exact end position is compared, so a shorter wait
    // would catch the strip on its way.
    run(0.25f);
    EXPECT_EQ(strip->getPosition(), Vec2(20, 300));
    strip->animateOut();
    run(0.25f);
    EXPECT_EQ(strip->getPosition(), Vec2(20, 400));
    strip->animateOut(); // already hidden
    EXPECT_EQ(runningActions(strip.get()), 0u);
}

TEST_F(MachinePartsIndicatorTest, IncomingCountsTakeOnlyPositiveAmountsAndNeverGoNegative) {
    ASSERT_NE(makeStrip(), nullptr);
    using R = MachinePartsIndicator;
    strip->addIncomingLaboratory(0);
    strip->addIncomingLaboratory(-4);
    EXPECT_EQ(strip->getIncoming(R::Laboratory), 0);
    // Announcements add up: 6 + 2 = 8, and receiving 5 leaves 3.
    strip->addIncomingPower(6);
    strip->addIncomingPower(2);
    strip->addIncomingWater(3);
    EXPECT_EQ(strip->getIncoming(R::Power), 8);
    EXPECT_EQ(strip->getIncoming(R::Water), 3);
    strip->receivePower(5);
    EXPECT_EQ(strip->getIncoming(R::Power), 3);

    // More arriving than announced: the count stops at 0 and the number still pops.
    setStocks(0, 0, 0, 13);
    // Only 3 were announced, so 3 - 10 is held at 0. The label reads 13, the stock set just
    // before, and not the 10 received: receiving redraws from the game data and adds nothing to
    // it.
    strip->receiveWater(10);
    EXPECT_EQ(strip->getIncoming(R::Water), 0);
    Label* water = strip->getNumber(R::Water);
    EXPECT_EQ(water->getString(), "13");
    EXPECT_NE(popAction(water), nullptr);
    run(0.1f);
    // Near the peak of the pop, a tenth above the resting scale: 0.4 * 1.1 = 0.44. By 0.3 seconds
    // the scale must be back at exactly 0.4, or repeated pops would make the number grow.
    EXPECT_NEAR(water->getScale(), 0.44f, 0.01f);
    run(0.2f);
    EXPECT_FLOAT_EQ(water->getScale(), 0.4f);
}

TEST_F(MachinePartsIndicatorTest, PopupBaseAimsAtItsIconsAndHoldsPartsBack) {
    ASSERT_NE(makeStrip(), nullptr);
    TestPopup::Config config;
    config.type = 1;
    config.size = Size(300, 200);
    auto popup = open(config);
    ASSERT_NE(popup, nullptr);
    popup->setMachinePartsIndicator(strip);
    using R = MachinePartsIndicator;
    // The icons' centres in world space.
    const Vec2 power = strip->getRowNode(R::Power)->convertToWorldSpaceAR(Vec2(-20, 0));
    const Vec2 laboratory = strip->getRowNode(R::Laboratory)->convertToWorldSpaceAR(Vec2(-20, 0));
    const Vec2 water = strip->getRowNode(R::Water)->convertToWorldSpaceAR(Vec2(-20, 0));
    EXPECT_EQ(popup->getMachinePartIconWorldPosition1(), power);
    EXPECT_EQ(popup->getMachinePartIconWorldPosition2(), laboratory);
    EXPECT_EQ(popup->getMachinePartIconWorldPosition3(), water);
    EXPECT_NE(power, laboratory);

    // Part kinds: 0 power, 2 laboratory, any other water.
    const struct {
        int part, amount, row;
    } adds[] = {{0, 4, R::Power}, {2, 5, R::Laboratory}, {3, 6, R::Water}, {0, 0, R::Power}};
    // The amount comes first in the call and the part kind second, the other way round from the
    // table. The last entry adds 0 and must leave power at 4.
    for (const auto& a : adds) popup->addPendingMachineParts(a.amount, a.part);
    EXPECT_EQ(strip->getIncoming(R::Power), 4);
    EXPECT_EQ(strip->getIncoming(R::Laboratory), 5);
    EXPECT_EQ(strip->getIncoming(R::Water), 6);
    // Two of the 5 laboratory parts are released, leaving 3; the 9 water parts exceed the 6
    // pending and stop at 0.
    popup->releasePendingMachineParts(2, 2);
    popup->releasePendingMachineParts(9, 3);
    EXPECT_EQ(strip->getIncoming(R::Laboratory), 3);
    EXPECT_EQ(strip->getIncoming(R::Water), 0);
    EXPECT_NE(popAction(strip->getNumber(R::Laboratory)), nullptr);
    // Power was announced but never released, so announcing alone must not start a pop.
    EXPECT_EQ(popAction(strip->getNumber(R::Power)), nullptr);
}

TEST_F(MachinePartsIndicatorTest, DrawsItsPlatesWhereTheyAreLaidOut) {
    scene->addChild(LayerColor::create(Color4B(128, 128, 128, 255)));
    frame(1.0f / 60);
    // The reference picture is taken before the strip exists, so every later difference in colour
    // comes from the strip.
    const std::vector<unsigned char> blank = glContext()->readPixels();
    setStocks(5, 12, 300, 0);
    strip = MachinePartsIndicator::create(Vec2(0, 200), Vec2(0, 400));
    ASSERT_NE(strip, nullptr);
    scene->addChild(strip.get());
    frame(1.0f / 60);
    const std::vector<unsigned char> drawn = glContext()->readPixels();
    // The columns where anything changed span the four plates.
    const int w = static_cast<int>(kWinWidth), h = static_cast<int>(kWinHeight);
    // The bounds start inside out, so the first changed pixel sets all four. If nothing were
    // drawn, left would stay at the window's width and fail the check.
    int left = w, right = -1, bottom = h, top = -1;
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = (static_cast<std::size_t>(row) * w + x) * 4;
            if (blank[i] == drawn[i] && blank[i + 1] == drawn[i + 1] && blank[i + 2] == drawn[i + 2]) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            // Picture rows count from the top and scene points from the bottom, so the row is
            // turned over before it is compared with a y position.
            bottom = std::min(bottom, h - 1 - row);
            top = std::max(top, h - 1 - row);
        }
    const float waterEnd = strip->getRowNode(MachinePartsIndicator::Water)->getPositionX();
    EXPECT_NEAR(left, 4, 1);
    // The strip stands at x = 0, so row positions are also screen columns. The last column covered
    // lies one before the plate's right edge.
    EXPECT_NEAR(right, waterEnd - 1, 1);
    // Rows at y = 200 - 21, the plates centred on it.
    EXPECT_NEAR((bottom + top) / 2.0f, 179, 2);
    EXPECT_LT(top - bottom, 60);
}

} // namespace
} // namespace gx::test
