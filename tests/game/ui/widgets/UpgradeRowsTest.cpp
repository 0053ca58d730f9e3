// Upgrade rows in a popup: the row's pieces and their places, the maximum
// level, stat texts that need a second line, the star bar, and removing
// every row with its buttons and boxes.

#include "game/ui/widgets/UpgradeRows.h"

#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "game/core/shell/TextContainer.h"
#include "game/ui/widgets/ProgressBarController.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/ScalableBgSprite.h"

namespace gx::test {
namespace {

// Checks the rows that a popup builds for upgrades, together with the star bar and the two-layer
// stats gauge. The fixture opens a 520 x 400 popup, and the row tests add rows to it and compare
// the places of their pieces. A row's pieces do not all hang below the row node: the level bar,
// for one, sits on the popup's background node. Positions are therefore sometimes offset by the
// row's own place and sometimes not, and removing a row has to detach its pieces one by one.
class UpgradeRowsTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        TestPopup::Config config;
        config.size = Size(520, 400);
        popup = open(config);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // popup without checking it.
        ASSERT_TRUE(popup);
    }
    void TearDown() override {
        // Dropped before the base class tears down; as a member it would otherwise live until the
        // fixture itself is destroyed.
        popup.reset();
        PopupTest::TearDown();
    }
    std::shared_ptr<TestPopup> popup;
};

TEST_F(UpgradeRowsTest, RowPiecesAndPlaces) {
    auto icon = QMUtils::createSpriteFromFrame("equipment_icon_net_gun.png");
    auto row = popup->addUpgradeBlock(Vec2(10, 20), 31, icon, "Net gun", 2, 5, true);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->getParent(), popup->getFrame().get());
    EXPECT_EQ(popup->getListItems().size(), 1u);
    ASSERT_TRUE(row->buyButton);
    EXPECT_EQ(row->buyButton->buttonType, 51);
    EXPECT_EQ(row->buyButton->currencyKind, 1);
    // The button sits at the row's place plus (136, 6) while the level can still rise.
    EXPECT_EQ(row->buyButton->getPosition(), Vec2(146, 26));
    EXPECT_EQ(popup->getBuyButtonWithId(31), row->buyButton);
    for (auto* box : {row->fillBox.get(), row->sheenBox.get(), row->borderBox.get()}) {
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getPosition(), Vec2(10, 20));
        // The top right part stands at half the width less the corner, so 236 - 16 = 220 means a
        // box 472 wide with corners of 16.
        EXPECT_FLOAT_EQ(box->getPart(3)->getPositionX(), 236 - 16);
    }
    EXPECT_TRUE(row->upgradeCaption->isVisible());
    // This place leaves out the row's (10, 20), unlike the button's: 136 is the bare offset, and
    // the caption stands at 53.
    EXPECT_EQ(row->upgradeCaption->getPosition(), Vec2(136, 36 + 17));
    ASSERT_TRUE(row->levelBar);
    EXPECT_EQ(row->levelBar->getParent(), popup->getBackgroundNode().get());
    // The bar keeps 54 below the button, here at 26 - 54 = -28, and shares its x.
    EXPECT_EQ(row->levelBar->getPosition(), Vec2(146, 26 - 54));
    EXPECT_EQ(row->icon, icon);
    EXPECT_EQ(icon->getParent(), row->iconHolder.get());
    EXPECT_EQ(row->iconHolder->getPosition(), Vec2(-170, 0));
    EXPECT_FALSE(row->missionPointer->isVisible());
    row->showMissionPointer();
    EXPECT_TRUE(row->missionPointer->isVisible());
    EXPECT_EQ(row->titleLabel->getText(), "Net gun");
    EXPECT_EQ(row->titleLabel->getPosition(), Vec2(-110, 9));

    auto other = QMUtils::createSpriteFromFrame("equipment_icon_tesla.png");
    row->setIcon(other);
    // The old icon must leave the holder, or both would be drawn on top of each other. The local
    // pointer keeps it alive for this check.
    EXPECT_EQ(icon->getParent(), nullptr);
    EXPECT_EQ(other->getParent(), row->iconHolder.get());
}

TEST_F(UpgradeRowsTest, MaximumLevelDropsTheCaptionAndRaisesTheButton) {
    // Level 5 of 5 is the maximum. The null icon is allowed and leaves the row without a picture.
    auto row = popup->addUpgradeBlock(Vec2(0, 0), 32, nullptr, "Trap", 5, 5, false);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->buyButton->buttonType, 50);
    EXPECT_FALSE(row->upgradeCaption->isVisible());
    // Without the caption the button rises by 10, from an offset of 6 to 16, and the level bar
    // follows it at the same distance of 54.
    EXPECT_EQ(row->buyButton->getPosition(), Vec2(136, 16));
    EXPECT_EQ(row->levelBar->getPosition(), Vec2(136, 16 - 54));
}

TEST_F(UpgradeRowsTest, StatTextsWrapWhenTooWide) {
    auto row = popup->addUpgradeBlock(Vec2(0, 0), 33, nullptr, "Row", 1, 5, false);
    row->setStatTexts("A", "1");
    row->setUpgradeTexts("B", "2");
    // Taken while the texts are short and share one line; the wrapped position further down is
    // measured from it.
    const float y = row->statLabel->getPositionY();
    EXPECT_FLOAT_EQ(row->upgradeLabel->getPositionY(), y);
    // The value follows its caption with a gap of 2, so its place depends on the measured text
    // width and not on a fixed column.
    EXPECT_FLOAT_EQ(row->statValueLabel->getPositionX(), -110 + row->statLabel->getTextWidth() + 2);
    EXPECT_EQ(row->upgradeLabel->getLabel()->getColor(), Color3B(90, 235, 90));
    EXPECT_EQ(row->statLabel->getLabel()->getColor(), Color3B(255, 255, 255));

    row->setStatTexts("Capture strength", "1234", true);
    row->setUpgradeTexts("Next level", "+5678");
    // The third argument turns the stat text from white to the green that the upgrade text has by
    // default.
    EXPECT_EQ(row->statLabel->getLabel()->getColor(), Color3B(90, 235, 90));
    EXPECT_FLOAT_EQ(row->upgradeLabel->getPositionX(), -110);
    // The wrapped upgrade text returns to the left margin at -110 and drops by 14 plus half the
    // height of the stat text. Its value label has to come down with it.
    EXPECT_FLOAT_EQ(row->upgradeLabel->getPositionY(), y - 14 - row->statLabel->getTextHeight() / 2);
    EXPECT_FLOAT_EQ(row->upgradeValueLabel->getPositionY(), row->upgradeLabel->getPositionY());
}

TEST_F(UpgradeRowsTest, StarBar) {
    auto bar = UpgradeProgressBar::create(3, 5);
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->fullStars.size(), 5u);
    // Stars are 16 apart and centred on the bar, so star i of n lies at (i - (n - 1) / 2) x 16.
    const float xs[] = {-32, -16, 0, 16, 32};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(bar->fullStars[i]->getPositionX(), xs[i]);
        EXPECT_EQ(bar->fullStars[i]->isVisible(), i < 3);
    }
    bar->setLevel(7);
    // A level above the number of stars is clamped to it, which keeps 7 from reaching past the
    // fifth star.
    EXPECT_EQ(bar->level, 5);
    for (auto& star : bar->fullStars) EXPECT_TRUE(star->isVisible());
    bar->setLevel(0);
    for (auto& star : bar->fullStars) EXPECT_FALSE(star->isVisible());
    auto four = UpgradeProgressBar::create(1, 4);
    // An even count has no star in the middle: the first of four lies at -1.5 x 16 = -24.
    EXPECT_FLOAT_EQ(four->fullStars[0]->getPositionX(), -24);
}

TEST_F(UpgradeRowsTest, RemovingAllRowsTakesTheirPiecesAlong) {
    auto first = popup->addUpgradeBlock(Vec2(0, 60), 41, nullptr, "One", 1, 5, false);
    auto second = popup->addUpgradeBlock(Vec2(0, -100), 42, nullptr, "Two", 2, 5, true);
    // An ordinary button that belongs to no row; it shows that the removal does not clear the
    // whole popup.
    auto kept = popup->addButton(2, 43);
    const size_t buttonsBefore = popup->getButtons().size();
    popup->removeAllListItems();
    EXPECT_TRUE(popup->getListItems().empty());
    // Exactly the two buy buttons leave the popup's list.
    EXPECT_EQ(popup->getButtons().size(), buttonsBefore - 2);
    // The local pointers keep both rows and their pieces alive after the removal, so a null parent
    // here means the piece was really detached.
    for (auto& row : {first, second}) {
        EXPECT_EQ(row->getParent(), nullptr);
        EXPECT_EQ(row->buyButton->getParent(), nullptr);
        EXPECT_EQ(row->fillBox->getParent(), nullptr);
        EXPECT_EQ(row->sheenBox->getParent(), nullptr);
        EXPECT_EQ(row->borderBox->getParent(), nullptr);
        EXPECT_EQ(row->levelBar->getParent(), nullptr);
        EXPECT_EQ(row->iconHolder->getParent(), nullptr);
    }
    EXPECT_NE(kept->getParent(), nullptr);
    EXPECT_NE(popup->getButtonDataWithId(43), nullptr);
}

TEST_F(UpgradeRowsTest, StatsGaugeTweensFrontThenBack) {
    // The targets for front and back come first, then the widths they start from: the front goes
    // from 0.2 to 0.8, the back from 0.1 to 0.6.
    auto gauge = StatsProgressBar::create(0.8f, 0.6f, 0.2f, 0.1f);
    ASSERT_TRUE(gauge && gauge->frontBar && gauge->backBar);
    scene->addChild(gauge.get());
    EXPECT_FLOAT_EQ(gauge->barWidth, 144);
    EXPECT_FLOAT_EQ(gauge->frontBar->getCurrentWidthRatio(), 0.2f);
    EXPECT_FLOAT_EQ(gauge->backBar->getCurrentWidthRatio(), 0.1f);
    run(0.3f);
    // The front has arrived; the back started 0.2 s late and is on its way.
    EXPECT_FLOAT_EQ(gauge->frontBar->getCurrentWidthRatio(), 0.8f);
    EXPECT_TRUE(gauge->backBar->isTweening());
    // Now 0.5 s have passed in all, enough for the back bar to finish in spite of its late start.
    run(0.2f);
    EXPECT_FLOAT_EQ(gauge->backBar->getCurrentWidthRatio(), 0.6f);
    // Back fill, front fill, then the shine: later pieces draw on top.
    auto& children = gauge->getChildren();
    const auto back = std::find(children.begin(), children.end(), gauge->backBar.get());
    const auto front = std::find(children.begin(), children.end(), gauge->frontBar.get());
    EXPECT_LT(back, front);
    gauge->removeFromParent();
}

} // namespace
} // namespace gx::test
