// The mission rows and the mission list panel over the real mission
// catalogue and game data: progress shown, done marks, the preview bar, the
// two panel layouts, rebuilding after a level-up and the previews by kind.

#include "game/ui/widgets/HudWidgetTest.h"

#include "engine/text/Label.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/level/hud/LevelUpMissionItem.h"
#include "game/level/hud/LevelUpMissions.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/data/missions/MissionData.h"
#include "game/ui/widgets/ProgressBarController.h"

namespace gx::test {
namespace {

// The tests set a player level, let LevelProgressionInfo build that level's missions, and read
// back the rows that a panel made from them. The level and the mission list are shared by the
// whole process, so the list is thrown away whenever the level is set and again after each test.
// Rows are first tested alone with chosen counts, then inside panels, where the mission events
// make the panel refresh its rows or replace them. Bars tween after their first setting, so tests
// that change a bar again call run() before reading its width.
class MissionListTest : public HudWidgetTest {
protected:
    void TearDown() override {
        LevelProgressionInfo::destroyInstance();
        HudWidgetTest::TearDown();
    }
    // The order matters: the level is stored first and the old list dropped after it, so the next
    // getInstance() builds its missions from the new level. A list reference taken before this
    // call must not be used after it.
    static void atPlayerLevel(int level) {
        GameData::getInstance()->setPlayerLevel(level);
        LevelProgressionInfo::destroyInstance();
    }
    // Makes a new sprite on each call, since a node has one parent at a time and cannot serve
    // several rows.
    static std::shared_ptr<Node> icon() { return QMUtils::createSpriteFromFrame("mission_icon_any_product.png"); }
};

TEST_F(MissionListTest, RowShowsProgressOverTargetAndDoneMarks) {
    const struct {
        int rowType;
        int progress, target;
        int shown, shownTarget;
        bool done;
        uint8_t labelOpacity;
    } cases[] = {
        {1, 5, 10, 5, 10, false, 255},  //
        {1, 0, 0, 1, 1, true, 255},     // nothing to do counts as done; a done count stays opaque
        {1, 25, 20, 20, 20, true, 255}, // never above the target
        {1, -3, 10, 0, 10, false, 255}, // never below nothing
        {2, 20, 20, 20, 20, true, 255}, // the small row keeps its labels
        {0, 3, 4, 3, 4, false, 255},    //
    };
    // Every check below uses the adjusted numbers and not the raw input. The 0/0 case becomes 1/1,
    // which also keeps the width ratio from dividing by zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rowType << ": " << c.progress << "/" << c.target);
        auto row = placed(LevelUpMissionItem::create(icon(), c.progress, c.target, c.rowType, "T"));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getShownProgress(), c.shown);
        EXPECT_EQ(row->getTarget(), c.shownTarget);
        EXPECT_EQ(row->getCountLabel()->getString(), std::to_string(c.shown));
        EXPECT_EQ(row->getTargetLabel()->getString(), "/" + std::to_string(c.shownTarget));
        EXPECT_EQ(row->getCompleteOverlay()->isVisible(), c.done);
        // The small row marks a finished mission with the overlay alone; its check mark stays
        // hidden even at 20/20.
        EXPECT_EQ(row->getCheckMark()->isVisible(), c.done && c.rowType != 2);
        EXPECT_EQ(row->getCountLabel()->getOpacity(), c.labelOpacity);
        EXPECT_EQ(row->getTargetLabel()->getOpacity(), c.labelOpacity);
        // The pair reads as one text centred on the bar.
        Label* count = row->getCountLabel();
        Label* target = row->getTargetLabel();
        // Both labels share one x, where the count ends and the target begins. With scaled widths
        // of 10 and 30 that is 18 + (10 - 30) / 2 = 8, so the text runs from -2 to 38 and its
        // middle is the bar's centre, 18.
        const float x = 18 + (count->getContentSize().width * count->getScaleX() -
                              target->getContentSize().width * target->getScaleX()) /
                                 2;
        EXPECT_FLOAT_EQ(count->getPositionX(), x);
        EXPECT_FLOAT_EQ(target->getPositionX(), x);
        EXPECT_FLOAT_EQ(count->getScale(), c.rowType == 2 ? 0.3f : 0.4f);
        // The first setting shows at once.
        EXPECT_FALSE(row->getProgressController()->isTweening());
        EXPECT_FLOAT_EQ(row->getProgressController()->getCurrentWidthRatio(),
                        static_cast<float>(c.shown) / static_cast<float>(c.shownTarget));
        const float width = c.rowType == 2 ? 100.0f : 226.0f;
        EXPECT_FLOAT_EQ(row->getBarWidth(), width);
        // The bar is centred at 18, and the icon sits outside its left end: 18 - 113 - 28 = -123
        // for the wide row and 18 - 50 - 20 = -52 for the small one.
        EXPECT_EQ(row->getIcon()->getPosition(), Vec2(18 - width / 2 - (c.rowType == 2 ? 20 : 28), 0));
        // Ten points inside the bar's right end: 121 for the wide row, 58 for the small one. The
        // position holds even while the mark is hidden.
        EXPECT_EQ(row->getCheckMark()->getPosition(), Vec2(width / 2 + 18 - 10, 0));
        // Only row type 1 takes the title it is given; the other types leave the text empty.
        EXPECT_EQ(row->getTitleText()->getText(), c.rowType == 1 ? "T" : "");
    }
}

TEST_F(MissionListTest, LaterChangesAnimateAndThePreviewStaysWithinTheBar) {
    auto row = placed(LevelUpMissionItem::create(icon(), 2, 10, 1, ""));
    // The row has shown 2/10 since its creation, so this second setting must glide to 0.6 and not
    // jump.
    row->setProgress(6, 10);
    EXPECT_TRUE(row->getProgressController()->isTweening());
    run(0.25f);
    EXPECT_FLOAT_EQ(row->getProgressController()->getCurrentWidthRatio(), 0.6f);

    ProgressBarController* preview = row->getPreviewController();
    EXPECT_FLOAT_EQ(preview->getCurrentWidthRatio(), 0.0f);
    row->previewProgress(0);
    EXPECT_FALSE(preview->isTweening()) << "the first preview shows at once";
    EXPECT_FLOAT_EQ(preview->getCurrentWidthRatio(), 0.6f) << "no extra: the progress itself";
    const struct {
        int extra;
        float ratio;
    } cases[] = {{3, 0.9f}, {500, 1.0f}, {-50, 0.0f}, {1, 0.7f}};
    // Each extra is counted from the progress of 6 and not from the last preview: 3 gives 9/10,
    // and 1 after -50 gives 7/10. The sum is held between 0 and the target, so 500 fills the bar
    // and -50 empties it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        row->previewProgress(c.extra);
        EXPECT_TRUE(preview->isTweening());
        run(0.25f);
        EXPECT_FLOAT_EQ(preview->getCurrentWidthRatio(), c.ratio);
    }
}

TEST_F(MissionListTest, PanelLaysOutOneRowPerMissionInBothLayouts) {
    atPlayerLevel(22);
    const auto& missions = LevelProgressionInfo::getInstance()->getMissions();
    // Stops here on any other count, because the loop below indexes three missions and three rows
    // without further checks.
    ASSERT_EQ(missions.size(), 3u);
    const struct {
        int type;
        bool header;
        Vec2 badge;
        int rowType;
    } cases[] = {{0, true, {-100, 22}, 1}, {1, false, {30, -24}, 2}, {5, false, {-100, 22}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto panel = placed(LevelUpMissions::create(c.type));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getHeader() != nullptr, c.header);
        EXPECT_EQ(panel->getLevelBadge()->getPosition(), c.badge);
        EXPECT_EQ(panel->getLevelLabel()->getPosition(), c.badge);
        EXPECT_EQ(panel->getLevelLabel()->getString(), "22");
        ASSERT_EQ(panel->getRows().size(), 3u);
        const std::shared_ptr<LevelUpMissionItem> rows[] = {panel->getFirstRow(), panel->getSecondRow(),
                                                            panel->getThirdRow()};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(rows[i], nullptr);
            EXPECT_EQ(rows[i]->getParent(), panel.get());
            EXPECT_EQ(rows[i]->getRowType(), c.rowType);
            // Gives x = 146, 306 and 466 in the flat layout, and y = -66, -138 and -210 in the
            // stacked one.
            const Vec2 at = c.type == 1 ? Vec2(146 + 160.0f * i, -24) : Vec2(0, -66 - 72.0f * i);
            EXPECT_EQ(rows[i]->getPosition(), at);
            const MissionData& m = *missions[static_cast<std::size_t>(i)];
            // A mission counts from its start value, so the row's target is the distance left from
            // there to the goal, and never less than 1.
            EXPECT_EQ(rows[i]->getTarget(), std::max(m._goal - m._startValue, 1));
            EXPECT_TRUE(rows[i]->isVisible());
        }
        EXPECT_EQ(panel->getFirstRowContent(), rows[0]->getContent());
        EXPECT_EQ(panel->getThirdRowContent(), rows[2]->getContent());
    }
}

// Without its sheet's holder frame neither the panel nor a row is handed
// out half-built: both give an empty pointer, and the miss is logged once.
TEST_F(MissionListTest, WithoutTheHolderFrameNothingHalfBuiltIsHandedOut) {
    atPlayerLevel(22);
    // The frame cache is shared, so both panel layouts and the single row below all meet the same
    // gap.
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("empty_general_hud.png");
    EXPECT_EQ(LevelUpMissions::create(0), nullptr);
    EXPECT_EQ(LevelUpMissions::create(1), nullptr);
    EXPECT_EQ(LevelUpMissionItem::create(nullptr, 1, 2, 1, "T"), nullptr);
    const std::vector<std::string> misses = capture->lines();
    ASSERT_EQ(misses.size(), 1u);
    EXPECT_NE(misses.front().find("empty_general_hud.png"), std::string::npos);
    // The expected miss is not a fault of this test.
    capture = std::make_unique<ResourceReportCapture>();
}

// Level 1 has a single mission. The getters for the second and third row, and for their content,
// must answer null and not reach past the end of the row list.
TEST_F(MissionListTest, FewerMissionsLeaveTheLaterRowsEmpty) {
    atPlayerLevel(1);
    auto panel = placed(LevelUpMissions::create(0));
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->getFirstRow(), nullptr);
    EXPECT_EQ(panel->getSecondRow(), nullptr);
    EXPECT_EQ(panel->getThirdRow(), nullptr);
    EXPECT_EQ(panel->getSecondRowContent(), nullptr);
    EXPECT_EQ(panel->getThirdRowContent(), nullptr);
}

TEST_F(MissionListTest, AtTheTopLevelEveryRowIsHiddenAndTheBadgeStillShowsIt) {
    atPlayerLevel(82);
    auto panel = placed(LevelUpMissions::create(1));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getLevelLabel()->getString(), "82");
    // Without this check an empty row list would pass the loop below without testing anything. The
    // rows do exist at the top level; they are only invisible.
    ASSERT_FALSE(panel->getRows().empty());
    for (const auto& row : panel->getRows()) EXPECT_FALSE(row->isVisible());
}

TEST_F(MissionListTest, MissionEventsRefreshTheRowsAndALevelUpRebuildsThem) {
    atPlayerLevel(22);
    auto panel = placed(LevelUpMissions::create(0));
    ASSERT_NE(panel, nullptr);
    // This shared pointer keeps the old row alive after the panel lets go of it, so its parent can
    // still be read at the end, and a new row cannot turn up at the same address and look like the
    // old one.
    auto first = panel->getFirstRow();
    // Same level: the rows stay and take the new progress.
    auto& missions = LevelProgressionInfo::getInstance()->getMissions();
    // Changes the live mission directly; the row learns of it only through the event. It shows
    // progress less the start value, here 7.
    missions[0]->_progress = missions[0]->_startValue + 7;
    QMUtils::dispatchCustomEvent(LevelProgressionInfo::kChangedEvent, nullptr);
    EXPECT_EQ(panel->getFirstRow(), first);
    EXPECT_EQ(first->getShownProgress(), 7);
    EXPECT_EQ(panel->getShownPlayerLevel(), 22);

    // A level-up: new missions, new rows, the new level on the badge.
    GameData::getInstance()->setPlayerLevel(1);
    // The missions are rebuilt after the level is set and before the event is sent, since the
    // event makes the panel read them. Here the list has shrunk to level 1's missions, yet the
    // panel must keep its three rows and its badge of 22.
    LevelProgressionInfo::getInstance()->buildMissions();
    QMUtils::dispatchCustomEvent(LevelProgressionInfo::kMissionCompletedEvent, nullptr);
    EXPECT_EQ(panel->getShownPlayerLevel(), 22) << "a lower level rebuilds nothing";
    EXPECT_EQ(panel->getRows().size(), 3u);
    GameData::getInstance()->setPlayerLevel(23);
    LevelProgressionInfo::getInstance()->buildMissions();
    QMUtils::dispatchCustomEvent(LevelProgressionInfo::kChangedEvent, nullptr);
    EXPECT_EQ(panel->getShownPlayerLevel(), 23);
    EXPECT_EQ(panel->getLevelLabel()->getString(), "23");
    EXPECT_NE(panel->getFirstRow(), first);
    EXPECT_EQ(first->getParent(), nullptr) << "the old rows are gone";
    EXPECT_EQ(panel->getRows().size(), LevelProgressionInfo::getInstance()->getMissions().size());
}

TEST_F(MissionListTest, PreviewsTouchOnlyTheProductMissionsTheyNameByKind) {
    // Level 22: products 190 and 170, then a squeezer upgrade.
    atPlayerLevel(22);
    auto panel = placed(LevelUpMissions::create(0));
    ASSERT_NE(panel, nullptr);
    // Names the product of the second mission, so the first row, which wants product 190, must
    // keep its untouched preview of 0.
    panel->previewProductProgress(170, 5);
    EXPECT_FLOAT_EQ(panel->getFirstRow()->getPreviewController()->getCurrentWidthRatio(), 0.0f);
    const auto& m = *LevelProgressionInfo::getInstance()->getMissions()[1];
    const float target = static_cast<float>(m._goal - m._startValue);
    // The bar can be read without run(), as a row's first preview is set without a tween. The
    // expected share is the shown progress plus 5 over the target, capped at 1.
    EXPECT_FLOAT_EQ(panel->getSecondRow()->getPreviewController()->getCurrentWidthRatio(),
                    std::min(1.0f, (panel->getSecondRow()->getShownProgress() + 5) / target));
    EXPECT_GT(panel->getSecondRow()->getPreviewController()->getCurrentWidthRatio(), 0.0f);
    // Missions for a named product and upgrades must ignore this call. The second row is left out
    // of the check because it already has a preview.
    panel->previewAnyProductProgress(9);
    for (const auto& row : {panel->getFirstRow(), panel->getThirdRow()})
        EXPECT_FLOAT_EQ(row->getPreviewController()->getCurrentWidthRatio(), 0.0f);

    // Level 6: any product first.
    atPlayerLevel(6);
    auto second = placed(LevelUpMissions::create(1));
    ASSERT_NE(second, nullptr);
    // 1000 is more than the mission needs, so the bar is full at once, while the second row stays
    // at 0.
    second->previewAnyProductProgress(1000);
    EXPECT_FLOAT_EQ(second->getFirstRow()->getPreviewController()->getCurrentWidthRatio(), 1.0f);
    EXPECT_FLOAT_EQ(second->getSecondRow()->getPreviewController()->getCurrentWidthRatio(), 0.0f);
    // A preview for a named product must leave the full bar of the any-product row as it is.
    second->previewProductProgress(190, 1000);
    EXPECT_FLOAT_EQ(second->getFirstRow()->getPreviewController()->getCurrentWidthRatio(), 1.0f);
}

TEST_F(MissionListTest, RowsShowEachMissionsIconInItsHolder) {
    // Level 22: two product missions and a squeezer upgrade, each row with
    // the icon made for its mission.
    atPlayerLevel(22);
    auto panel = placed(LevelUpMissions::create(0));
    ASSERT_NE(panel, nullptr);
    const auto& missions = LevelProgressionInfo::getInstance()->getMissions();
    ASSERT_EQ(panel->getRows().size(), missions.size());
    // The holder is the icon's own sprite, and the mission's picture hangs below it as children,
    // so the two are checked separately.
    auto* holderFrame = SpriteFrameCache::getInstance()->getSpriteFrameByName("empty_kiosk.png");
    ASSERT_NE(holderFrame, nullptr);
    for (std::size_t i = 0; i < missions.size(); ++i) {
        SCOPED_TRACE(i);
        auto* shown = dynamic_cast<Sprite*>(panel->getRows()[i]->getIcon());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getSpriteFrame(), holderFrame);
        // A second icon is made from the same mission and compared child by child. The frames are
        // compared as pointers, so both icons must use the same cached frame and not merely a
        // similar one.
        auto made = createMissionIcon(missions[i]);
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(shown->getChildrenCount(), made->getChildrenCount());
        // Two bare holders would have equal child counts, so at least one picture is required.
        ASSERT_GT(made->getChildrenCount(), 0u);
        for (ssize_t c = 0; c < made->getChildrenCount(); ++c)
            EXPECT_EQ(static_cast<Sprite*>(shown->getChildren().at(c))->getSpriteFrame(),
                      static_cast<Sprite*>(made->getChildren().at(c))->getSpriteFrame());
    }

    // The zombies-found picture is drawn at half size.
    auto found = MissionData::create();
    // Only the kind is set, which is enough for createMissionIcon() to choose the picture.
    found->_kind = MissionKind::ZombiesCaught;
    auto icon = createMissionIcon(found);
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(icon->getChildren().at(0)->getScale(), 0.5f);
    EXPECT_EQ(static_cast<Sprite*>(icon->getChildren().at(0))->getSpriteFrame(),
              SpriteFrameCache::getInstance()->getSpriteFrameByName("zombies_found_icon.png"));
}

} // namespace
} // namespace gx::test
