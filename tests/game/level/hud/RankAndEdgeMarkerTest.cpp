// The rank bar and rank button over the real rank table, and the edge marker
// of an off-screen zombie with its looks, side and arrow.

#include "game/ui/widgets/HudWidgetTest.h"

#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/level/hud/HudZombieIcon.h"
#include "game/ui/widgets/RankProgressBar.h"
#include "game/ui/widgets/ProgressBarController.h"
#include "game/ui/widgets/ButtonGraphics.h"

#include <string>

namespace gx::test {
namespace {

// Checks the rank widgets and the edge marker through their public getters, on stage and with time
// moved on by run. The rank tests replace the source of the perfect hunt count, so the bar works
// out rank, count and fill from a number the test picks. Mode 0 of refresh shows the record as it
// is, and mode 1 shows it with one more hunt. The marker tests go through showing, hiding, alarm,
// capture and removal, where earlier calls decide what later ones may still do.
class RankProgressBarTest : public HudWidgetTest {
protected:
    void SetUp() override {
        HudWidgetTest::SetUp();
        setPerfectHunts(0);
    }
    void TearDown() override {
        // The source captures this fixture, so it is emptied before the fixture goes.
        setPerfectHuntCountSource({});
        HudWidgetTest::TearDown();
    }
    void setPerfectHunts(int count) {
        perfectHunts = count;
        // The lambda reads the member each time it is asked, so it returns the present count and
        // not the one at installation.
        setPerfectHuntCountSource([this] { return perfectHunts; });
    }
    SpriteFrame* frameNamed(const std::string& name) const {
        return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
    int perfectHunts = 0;
};

TEST_F(RankProgressBarTest, FirstRefreshShowsTheRankAtOnce) {
    // 5 + 10 hunts fill the first two ranks: 3 of 25 in the third.
    setPerfectHunts(18);
    auto bar = placed(RankProgressBar::create());
    EXPECT_EQ(bar->getCountLabel()->getString(), "");
    bar->refresh(0);
    EXPECT_EQ(bar->getCurrent(), 3);
    EXPECT_EQ(bar->getNeeded(), 25);
    EXPECT_EQ(bar->getCountLabel()->getString(), "3/25");
    EXPECT_FALSE(bar->getFillController()->isTweening()) << "the first refresh never animates";
    EXPECT_FLOAT_EQ(bar->getFillController()->getCurrentWidthRatio(), 3.0f / 25);
    EXPECT_FLOAT_EQ(bar->getPerfectHuntIcon()->getScale(), 0.8f);
    Label* label = bar->getCountLabel();
    EXPECT_EQ(label->getPosition(), Vec2(0, -1));
    // The icon stands 24 points past half the label's width at nine tenths: a label 100 wide puts
    // it at 45 + 24 = 69. It therefore has to move whenever the text changes.
    EXPECT_FLOAT_EQ(bar->getPerfectHuntIcon()->getPositionX(), label->getContentSize().width * 0.9f * 0.5f + 24);
    EXPECT_EQ(bar->getBadgeFront()->getSpriteFrame(), frameNamed("rank_badge_3.png"));
    EXPECT_EQ(bar->getBadgeBack()->getSpriteFrame(), frameNamed("rank_badge_wood.png"));
    // The expected title comes from the rank table with the same mode, so rewording a title does
    // not break the test.
    EXPECT_EQ(bar->getTitleText()->getText(), makeRankInfo(0)->title);
    EXPECT_EQ(bar->getTitleText()->getPosition(), Vec2(0, 43));
    EXPECT_EQ(bar->getBadgeGroup()->getPosition(), Vec2(20 - 140 - 15, 0));
}

TEST_F(RankProgressBarTest, OneMorePerfectHuntCountsUpWithAPulse) {
    setPerfectHunts(18);
    auto bar = placed(RankProgressBar::create());
    bar->refresh(0);
    // Mode 1 adds the hunt just made to the record: 18 + 1 = 19 in total, and 19 - 15 = 4 in the
    // third rank.
    bar->refresh(1);
    EXPECT_EQ(bar->getCountLabel()->getString(), "4/25");
    EXPECT_EQ(bar->getDisplayNumber(), 19);
    EXPECT_TRUE(bar->getFillController()->isTweening());
    run(0.1f);
    // The pulse starts from 0.8, passes 0.9 within 0.1 s and is back at 0.8 by 0.4 s, when the
    // fill has also arrived.
    EXPECT_GT(bar->getPerfectHuntIcon()->getScale(), 0.9f);
    run(0.3f);
    EXPECT_FLOAT_EQ(bar->getPerfectHuntIcon()->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(bar->getFillController()->getCurrentWidthRatio(), 4.0f / 25);
    // The record is not changed: a second call shows the same total.
    bar->refresh(1);
    EXPECT_EQ(bar->getDisplayNumber(), 19);
    // The two numbers part here: the total is again 18 + 1 from the record, while the count within
    // the rank goes on from the 4 already shown.
    EXPECT_EQ(bar->getCurrent(), 5);
    // A reload animates too, once the bar was shown.
    bar->refresh(0);
    // Mode 0 goes back to the record, 18 - 15 = 3, and drops what the two calls before had added.
    EXPECT_EQ(bar->getCountLabel()->getString(), "3/25");
    EXPECT_TRUE(bar->getFillController()->isTweening());
}

// The last rank needs 1000 hunts and starts at 1780, so 2779 reads 999/1000 and 2780 finishes it.
// From there the bar stays full and shows the total instead of a count within a rank.
TEST_F(RankProgressBarTest, ModeOneBeforeAnyRankLoadsTheRankAheadAndTheTopRankShowsOneNumber) {
    const struct {
        int hunts;
        int mode;
        const char* text;
        float ratio;
        bool top;
    } cases[] = {
        {4, 1, "0/10", 0.0f, false},   // 4 + 1 completes the first rank
        {2780, 0, "2780", 1.0f, true}, // every rank done
        {3100, 1, "3101", 1.0f, true}, //
        {2779, 0, "999/1000", 0.999f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hunts);
        setPerfectHunts(c.hunts);
        // Each case needs a new bar, since one that was already shown would animate.
        auto bar = placed(RankProgressBar::create());
        bar->refresh(c.mode);
        EXPECT_EQ(bar->getCountLabel()->getString(), c.text);
        EXPECT_EQ(bar->isTopRank(), c.top);
        EXPECT_FALSE(bar->getFillController()->isTweening());
        EXPECT_FLOAT_EQ(bar->getFillController()->getCurrentWidthRatio(), c.ratio);
    }
}

// A rank that needs nothing more reads 0 over 0 over a full bar; it is not
// the top rank.
TEST_F(RankProgressBarTest, ARankNeedingNothingShowsZeroOverZeroFull) {
    auto bar = placed(RankProgressBar::create());
    auto info = makeRankInfoForRank(20);
    ASSERT_EQ(info->pointsForRank, 0);
    // The rank is handed over directly, without the record. With 0 needed there is no ratio to
    // divide out, and the bar has to count as full.
    bar->showRank(info);
    EXPECT_EQ(bar->getCountLabel()->getString(), "0/0");
    EXPECT_FALSE(bar->isTopRank());
    EXPECT_FLOAT_EQ(bar->getFillController()->getCurrentWidthRatio(), 1.0f);
    EXPECT_FALSE(bar->getFillController()->isTweening());
}

TEST_F(RankProgressBarTest, TheRankButtonShowsTheCurrentBadge) {
    // 5 + 10 + 25 = 40 completes exactly three ranks, so the badge is already the fourth.
    setPerfectHunts(40);
    auto button = placed(RankProgressButton::create());
    ASSERT_NE(button->getButtonGraphics(), nullptr);
    EXPECT_EQ(button->getButtonGraphics()->buttonType, 123);
    Node* holder = button->getBadgeHolder();
    EXPECT_EQ(holder->getParent(), button->getButtonGraphics()->iconHolder.get());
    // Whole: the badge pictures are 64 points, and at half scale the badge
    // was a small coin in the 88-point box.
    EXPECT_FLOAT_EQ(holder->getScale(), 1.0f);
    // The order matters: the back is added first and so is drawn under the front.
    ASSERT_EQ(holder->getChildrenCount(), 2u);
    auto* back = dynamic_cast<Sprite*>(holder->getChildren().at(0));
    auto* front = dynamic_cast<Sprite*>(holder->getChildren().at(1));
    ASSERT_TRUE(back && front);
    EXPECT_EQ(back->getSpriteFrame(), frameNamed("rank_badge_wood.png"));
    EXPECT_EQ(front->getSpriteFrame(), frameNamed("rank_badge_4.png"));
}

using HudZombieIconTest = HudWidgetTest;

TEST_F(HudZombieIconTest, ANewIconIsHiddenSmallCalmAndOnTheRight) {
    auto icon = placed(HudZombieIcon::create(3, 1));
    EXPECT_TRUE(icon->isHidden());
    EXPECT_FALSE(icon->isVisible());
    EXPECT_FLOAT_EQ(icon->getScale(), 0.1f);
    EXPECT_EQ(icon->getAnchorPoint(), Vec2(0, 0));
    EXPECT_TRUE(icon->getHeadIcon()->isVisible());
    for (Sprite* s : {icon->getScaredHeadIcon(), icon->getNoticeMark(), icon->getCross()}) EXPECT_FALSE(s->isVisible());
    // A negative anchor puts the pivot 0.7 of the arrow's width outside its left edge, so turning
    // swings the arrow around the icon instead of spinning it in place.
    EXPECT_EQ(icon->getArrow()->getAnchorPoint(), Vec2(-0.7f, 0.5f));
    // Sides: the faces look inwards, the mark stands on the inner side.
    const struct {
        bool right;
        float mark, calm, scared;
    } sides[] = {{true, -40, -1, 1}, {false, 40, 1, -1}, {false, 40, 1, -1}, {true, -40, -1, 1}};
    // The left side is set twice in a row: the scales must be set outright, as flipping the sign
    // each time would turn the faces back.
    for (const auto& s : sides) {
        SCOPED_TRACE(s.right);
        icon->setOnRightSide(s.right);
        EXPECT_EQ(icon->isOnRightSide(), s.right);
        EXPECT_EQ(icon->getNoticeMark()->getPosition(), Vec2(s.mark, 0));
        EXPECT_FLOAT_EQ(icon->getHeadIcon()->getScaleX(), s.calm);
        EXPECT_FLOAT_EQ(icon->getScaredHeadIcon()->getScaleX(), s.scared);
    }
}

TEST_F(HudZombieIconTest, WithoutTheHudSheetThereIsNoIcon) {
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("empty_hud.png");
    EXPECT_EQ(HudZombieIcon::create(), nullptr);
    const std::vector<std::string> misses = capture->lines();
    ASSERT_EQ(misses.size(), 1u);
    EXPECT_NE(misses.front().find("empty_hud.png"), std::string::npos);
    // The expected miss stays in the old capture, and a new one starts empty for the rest of the
    // test.
    capture = std::make_unique<ResourceReportCapture>();
}

TEST_F(HudZombieIconTest, ShowsAndHidesOnceAndACaughtIconStays) {
    auto icon = placed(HudZombieIcon::create());
    icon->hideIcon(); // already hidden
    EXPECT_EQ(runningActions(icon.get()), 0u);
    icon->showIcon();
    EXPECT_TRUE(icon->isVisible());
    run(0.2f);
    EXPECT_FLOAT_EQ(icon->getScale(), 1.0f);
    icon->showIcon(); // already shown
    EXPECT_EQ(runningActions(icon.get()), 0u);
    icon->hideIcon();
    run(0.1f);
    // Visibility goes off only when the 0.2 s shrink ends, not when hideIcon is called.
    EXPECT_TRUE(icon->isVisible()) << "still shrinking";
    run(0.1f);
    EXPECT_FALSE(icon->isVisible());
    EXPECT_FLOAT_EQ(icon->getScale(), 0.1f);

    // The capture comes while the icon is hidden: the cross is switched on at once, but the icon
    // itself still waits for showIcon.
    icon->zombieCaught();
    EXPECT_TRUE(icon->getCross()->isVisible());
    icon->showIcon();
    run(0.25f);
    EXPECT_FLOAT_EQ(icon->getCross()->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(icon->getArrow()->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(icon->getNoticeMark()->getScale(), 0.0f);
    icon->hideIcon();
    run(0.2f);
    EXPECT_TRUE(icon->isVisible()) << "a caught zombie's marker cannot be hidden";
    EXPECT_FALSE(icon->isHidden());

    // Removal works where hiding was refused. The icon leaves its parent only after a short exit,
    // and the test's own pointer keeps it alive for the last check.
    icon->zombieRemoved();
    run(0.1f);
    EXPECT_EQ(icon->getParent(), scene);
    run(0.1f);
    EXPECT_EQ(icon->getParent(), nullptr);
}

TEST_F(HudZombieIconTest, AlarmLooksAreOneWay) {
    auto icon = placed(HudZombieIcon::create());
    icon->zombieScared();
    EXPECT_TRUE(icon->getNoticeMark()->isVisible());
    EXPECT_TRUE(icon->getScaredHeadIcon()->isVisible());
    EXPECT_FALSE(icon->getHeadIcon()->isVisible());
    EXPECT_EQ(runningActions(icon->getNoticeMark()), 1u);
    // Alerted on top of scared: the same look, a second pulse.
    icon->zombieAlerted();
    // The alert adds its pulse to the running one and does not replace it, so calming has two
    // actions to stop on each sprite.
    EXPECT_EQ(runningActions(icon->getNoticeMark()), 2u);
    EXPECT_EQ(runningActions(icon->getScaredHeadIcon()), 2u);
    icon->zombieCalmed();
    EXPECT_FALSE(icon->getNoticeMark()->isVisible());
    EXPECT_FALSE(icon->getScaredHeadIcon()->isVisible());
    EXPECT_TRUE(icon->getHeadIcon()->isVisible());
    EXPECT_EQ(runningActions(icon->getNoticeMark()), 0u);
    // A second scare or alert of the same zombie shows nothing.
    icon->zombieScared();
    icon->zombieAlerted();
    EXPECT_FALSE(icon->getNoticeMark()->isVisible());
    EXPECT_TRUE(icon->getHeadIcon()->isVisible());
    // Calming a calm zombie changes nothing.
    auto calm = placed(HudZombieIcon::create());
    // The mark is lit by hand so that a calming that did act would show, by switching it off.
    calm->getNoticeMark()->setVisible(true);
    calm->zombieCalmed();
    EXPECT_TRUE(calm->getNoticeMark()->isVisible());
}

TEST_F(HudZombieIconTest, TheArrowTurnsTowardsTheWorldPoint) {
    auto holder = qm_node_allocator<Node>::hold(Node::create());
    placed(holder);
    holder->setPosition(Vec2(100, 50));
    auto icon = placed(HudZombieIcon::create(), holder.get());
    icon->setPosition(Vec2(20, 30));
    icon->showIcon();
    // The icon must reach full scale first: at 0.1 the same world offset would come back ten times
    // as long in the icon's space.
    run(0.2f);
    const Vec2 origin = icon->convertToWorldSpace(Vec2::ZERO);
    const struct {
        Vec2 offset;
        float rotation;
    } cases[] = {{{-50, 0}, -180}, {{0, 80}, -90}, {{40, 0}, 0}, {{0, -10}, 90}, {{30, 30}, -45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        Vec2 point = origin + c.offset;
        // The point is passed by reference and overwritten, so each case builds its own. Rotation
        // runs clockwise from the right: straight up is -90, and up and right by 30 each is -45.
        icon->pointArrowAt(point);
        EXPECT_NEAR(icon->getArrow()->getRotation(), c.rotation, 1e-3);
        EXPECT_NEAR(point.x, c.offset.x, 1e-3) << "given back in the icon's space";
        EXPECT_NEAR(point.y, c.offset.y, 1e-3);
    }
}

} // namespace
} // namespace gx::test
