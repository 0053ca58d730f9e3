// The task lists of the first levels: the panel shows one task at a time in
// the list's order, ticks a task when it is reported (also one reported
// before its line), reports each tick to analytics once, and closes after
// the last tick. The HUD forwards the level's reports to it.

#include "game/ui/tutorial/TutorialFixture.h"

#include "game/core/shell/Device.h"
#include "game/core/shell/TextContainer.h"
#include "game/level/hud/Controls.h"
#include "game/catalogues/levels/LevelInfo.h"

namespace gx::test {
namespace {

class TutorialTaskListTest : public TutorialLayerTest {
protected:
    // Runs until the shown line is the given task and has come in.
    bool waitForLine(int taskId, float limit = 2) {
        return runUntil(
            [&] {
                return layer->getCurrentTaskId() == taskId && layer->getTaskLabel() &&
                       layer->getTaskLabel()->getOpacity() == 216;
            },
            limit);
    }
    std::string shownText() const {
        return layer->getTaskLabel() ? layer->getTaskLabel()->getText() : std::string("<no line>");
    }
    bool isTicked() const {
        auto box = layer->getTaskCheckBox();
        return box && box->getSpriteFrame() ==
                          SpriteFrameCache::getInstance()->getSpriteFrameByName("tutorial_check_box_checked.png");
    }
};

TEST_F(TutorialTaskListTest, ListsShowTheirTasksInOrderAndTickEachOnce) {
    struct Line {
        int taskId;
        std::string text;
    };
    auto key = [](const std::string& k) { return TextManager::getInstance()->getText(k); };
    const std::vector<std::pair<TaskListId, std::vector<Line>>> lists = {
        {kTaskListHarpoon, {{1, key("TEXT_TUTORIAL_HARPOON_TASK_1")}, {3, key("TEXT_TUTORIAL_HARPOON_TASK_2")}}},
        {kTaskListBaits,
         {{4, key("TEXT_TUTORIAL_BAITS_TASK_1")},
          {5, key("TEXT_TUTORIAL_BAITS_TASK_2")},
          {6, key("TEXT_TUTORIAL_BAITS_TASK_3")},
          {7, key("TEXT_TUTORIAL_BAITS_TASK_4")},
          {8, key("TEXT_TUTORIAL_BAITS_TASK_5")},
          {9, key("TEXT_TUTORIAL_BAITS_TASK_6")},
          {10, key("TEXT_TUTORIAL_BAITS_TASK_7")},
          {11, key("TEXT_TUTORIAL_BAITS_TASK_8")}}},
        // Shown as they stand in every language (this run is the Chinese one).
        {kTaskListNetGun, {{13, "Pick up the net gun"}, {14, "Catch all the dummy zombies"}}},
        {kTaskListZombieUsage, {{12, key("TEXT_TUTORIAL_DRIVETHRU_ZOMBIE_USAGE_TASK_1")}}},
    };
    for (const auto& [list, lines] : lists) {
        SCOPED_TRACE(static_cast<int>(list));
        layer->setVisible(false);
        layer->showTaskList(list);
        EXPECT_TRUE(layer->isVisible());
        EXPECT_TRUE(layer->isTaskListShown());
        EXPECT_EQ(layer->getTaskLabel(), nullptr) << "the first line comes 0.2 s later";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(waitForLine(lines[i].taskId));
            EXPECT_NE(lines[i].text.rfind("TEXT_", 0), 0u) << "the text table has it";
            EXPECT_EQ(shownText(), lines[i].text);
            EXPECT_EQ(layer->getTaskIndex(), static_cast<int>(i));
            EXPECT_EQ(layer->isLastTask(), i + 1 == lines.size());
            EXPECT_FALSE(isTicked());
            layer->completeTask(lines[i].taskId);
            EXPECT_TRUE(isTicked());
            layer->completeTask(lines[i].taskId); // a repeat changes nothing
        }
        // After the last tick the bar fades from 0.6 s; the panel goes at 1.0 s.
        auto bar = layer->getTaskListBackground();
        run(0.58f);
        EXPECT_EQ(bar->getOpacity(), 63);
        run(0.3f);
        EXPECT_EQ(bar->getOpacity(), 0);
        EXPECT_TRUE(layer->isTaskListShown());
        run(0.15f);
        EXPECT_FALSE(layer->isTaskListShown());
        EXPECT_EQ(layer->getTaskListNode(), nullptr);
        EXPECT_FALSE(layer->isVisible());
    }
    EXPECT_EQ(analyticsEvents(),
              (std::vector<std::string>{"Tutorial:TutorialHarpoon:Task01", "Tutorial:TutorialHarpoon:Task02",
                                        "Tutorial:TutorialBaits:Task01", "Tutorial:TutorialBaits:Task02",
                                        "Tutorial:TutorialBaits:Task03", "Tutorial:TutorialBaits:Task04",
                                        "Tutorial:TutorialBaits:Task05", "Tutorial:TutorialBaits:Task06",
                                        "Tutorial:TutorialBaits:Task07", "Tutorial:TutorialBaits:Task08"}))
        << "once each; none for the net-gun and drive-thru tasks";
    EXPECT_EQ(layer->getCompletedTaskIds(), (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 12}));
}

// Every line of every list stands on a dark plate of its own: the bar across
// the screen is faint, and over the cage ship or bright ground a line without
// a plate is lost. The plate, at least half opaque once in, takes in the box
// and the whole text, and is drawn over the bar and under the line.
TEST_F(TutorialTaskListTest, EveryTaskLineStandsOnItsPlate) {
    for (const TaskListId list : {kTaskListHarpoon, kTaskListBaits, kTaskListNetGun, kTaskListZombieUsage}) {
        SCOPED_TRACE(static_cast<int>(list));
        layer->showTaskList(list);
        int lines = 0;
        while (layer->isTaskListShown() && lines < 20) {
            const int taskId = layer->getCurrentTaskId();
            ASSERT_TRUE(
                runUntil([&] { return layer->getTaskLabel() && layer->getTaskLabel()->getOpacity() == 216; }, 2));
            SCOPED_TRACE(shownText());
            ++lines;
            run(0.2f);
            auto plate = layer->getTaskPlate();
            ASSERT_NE(plate, nullptr) << "the line has no plate";
            auto label = layer->getTaskLabel();
            auto box = layer->getTaskCheckBox();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(plate->getParent(), layer->getTaskListNode().get());
            EXPECT_TRUE(plate->isVisible());
            EXPECT_GE(plate->getOpacity(), 128) << "a plate that shows through reads as none";
            const Rect under = plate->getBoundingBox();
            const float textWidth = label->getTextWidth() * label->getScale();
            const float textHeight = label->getTextHeight() * label->getScale();
            const Rect text(label->getPositionX(), label->getPositionY() - 0.5f * textHeight, textWidth, textHeight);
            EXPECT_TRUE(under.containsPoint(text.origin) && under.containsPoint(Vec2(text.getMaxX(), text.getMaxY())))
                << "the text (" << text.getMinX() << ", " << text.getMinY() << ")-(" << text.getMaxX() << ", "
                << text.getMaxY() << ") leaves its plate (" << under.getMinX() << ", " << under.getMinY() << ")-("
                << under.getMaxX() << ", " << under.getMaxY() << ")";
            const Rect square = box->getBoundingBox();
            EXPECT_TRUE(under.containsPoint(square.origin) &&
                        under.containsPoint(Vec2(square.getMaxX(), square.getMaxY())))
                << "the box leaves its plate";
            auto bar = layer->getTaskListBackground();
            ASSERT_NE(bar, nullptr);
            EXPECT_LT(bar->getLocalZOrder(), plate->getLocalZOrder()) << "the plate is drawn over the bar";
            EXPECT_LT(plate->getLocalZOrder(), label->getLocalZOrder()) << "and under the line";
            layer->completeTask(taskId);
            run(1.1f);
        }
        EXPECT_GT(lines, 0);
        run(1.0f);
    }
}

TEST_F(TutorialTaskListTest, PanelGeometryAndTheLineComingIn) {
    const float w = kWinWidth;
    const float h = kWinHeight;
    layer->showTaskList(kTaskListHarpoon);
    auto panel = layer->getTaskListNode();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), layer.get()) << "above the dim and the hints";
    EXPECT_EQ(panel->getPosition(), Vec2(0.5f * w, h - (getDeviceType() == 2 ? 100 : 130)));
    auto bar = layer->getTaskListBackground();
    EXPECT_EQ(bar->getPosition(), Vec2(-5, -62));
    EXPECT_FLOAT_EQ(bar->getScaleX(), (w + 10) / 10);
    EXPECT_FLOAT_EQ(bar->getScaleY(), 12.4f);
    EXPECT_EQ(bar->getColor(), Color3B::BLACK);
    EXPECT_EQ(bar->getOpacity(), 0);
    run(0.35f);
    EXPECT_EQ(bar->getOpacity(), 63);
    ASSERT_TRUE(waitForLine(1));
    auto label = layer->getTaskLabel();
    auto box = layer->getTaskCheckBox();
    EXPECT_NEAR(label->getPositionY(), -62, 0.01f) << "slid down 10 points into place";
    EXPECT_NEAR(box->getPositionY(), -62, 0.01f);
    EXPECT_NEAR(box->getPositionX(), label->getPositionX() - 50, 0.01f) << "left of the text";
    EXPECT_EQ(box->getOpacity(), 255);
}

TEST_F(TutorialTaskListTest, TasksReportedEarlyTickWhenTheirLineComesIn) {
    layer->showTaskList(kTaskListBaits);
    ASSERT_TRUE(waitForLine(4));
    // Task 5 before its line, and a bait task while the harpoon list would
    // not show it: recorded now, ticked on entry.
    layer->completeTask(5);
    layer->completeTask(4);
    EXPECT_TRUE(isTicked());
    // The list moves on 1.0 s after the tick; task 5's line ticks as it enters.
    run(0.95f);
    EXPECT_EQ(layer->getCurrentTaskId(), 4);
    ASSERT_TRUE(runUntil([this] { return layer->getCurrentTaskId() == 5; }, 0.1f));
    run(2.0f / 60);
    EXPECT_TRUE(isTicked());
    run(1.05f);
    EXPECT_EQ(layer->getCurrentTaskId(), 6);
    EXPECT_FALSE(isTicked());
    EXPECT_EQ(analyticsEvents(),
              (std::vector<std::string>{"Tutorial:TutorialBaits:Task02", "Tutorial:TutorialBaits:Task01"}))
        << "in the order reported, once each";
}

TEST_F(TutorialTaskListTest, ReportInTheFrameTheLineIsAddedTicksOnce) {
    layer->showTaskList(kTaskListHarpoon);
    ASSERT_TRUE(runUntil([this] { return layer->getTaskLabel() != nullptr; }));
    ASSERT_EQ(layer->getCurrentTaskId(), 1);
    layer->completeTask(1); // the line was added in this frame
    EXPECT_FALSE(isTicked()) << "left to the entry callback";
    frame(1.0f / 60);
    EXPECT_TRUE(isTicked());
    run(1.05f);
    EXPECT_EQ(layer->getCurrentTaskId(), 3) << "one tick, one step on";
    EXPECT_EQ(layer->getTaskIndex(), 1);
}

TEST_F(TutorialTaskListTest, UnknownListsAndTasksAreSafe) {
    LogCapture log;
    layer->showTaskList(kTaskListHarpoon);
    ASSERT_TRUE(waitForLine(1));
    layer->completeTask(1);
    run(1.1f);
    ASSERT_EQ(layer->getCurrentTaskId(), 3);

    // A list outside 1..4: an empty line that keeps the previous task id.
    layer->showTaskList(static_cast<TaskListId>(7));
    ASSERT_TRUE(runUntil([this] { return layer->getTaskLabel() && layer->getTaskLabel()->getOpacity() == 216; }));
    EXPECT_EQ(shownText(), "");
    EXPECT_EQ(layer->getCurrentTaskId(), 3);
    EXPECT_FALSE(layer->isLastTask());

    // Ids no list shows: recorded, never ticking, 2 and 12 to 14 not reported.
    for (int id : {0, 2, 15, -4, 12}) layer->completeTask(id);
    EXPECT_FALSE(isTicked());
    EXPECT_EQ(layer->getCompletedTaskIds(), (std::vector<int>{1, 0, 2, 15, -4, 12}));
    EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"Tutorial:TutorialHarpoon:Task01"}));
    int lines = 0;
    for (const std::string& line : log.lines())
        lines += line.find("task list 7") != std::string::npos || line.find("task 0 ") != std::string::npos ||
                 line.find("task 15 ") != std::string::npos || line.find("task -4 ") != std::string::npos;
    EXPECT_EQ(lines, 4) << "one line for each";
}

// The in-level HUD owns the overlay of a level's lessons and forwards what
// the level reports.
TEST_F(TutorialTaskListTest, TheHudForwardsTheLevelsReports) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("hud_assets.plist");
    auto controls = Controls::create(Size(kWinWidth, kWinHeight));
    ASSERT_NE(controls, nullptr);
    scene->addChild(controls.get());
    auto overlay = controls->getTutorialLayer();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(controls->getTutorialLayer(), overlay) << "one overlay";
    EXPECT_EQ(overlay->getParent(), controls.get());
    EXPECT_EQ(overlay->getLocalZOrder(), 100);
    overlay->showTaskList(kTaskListHarpoon);
    ASSERT_TRUE(runUntil([&] { return overlay->getTaskLabel() && overlay->getTaskLabel()->getOpacity() == 216; }));
    controls->completeTutorialTask(1);
    controls->completeTutorialTask(1);
    run(1.05f);
    EXPECT_EQ(overlay->getCurrentTaskId(), 3);
    EXPECT_EQ(overlay->getCompletedTaskIds(), (std::vector<int>{1}));
    EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"Tutorial:TutorialHarpoon:Task01"}));
    controls->removeFromParent();
}

// The first two levels as the level will run them on its HUD's overlay: the
// ship intro's conversation named by the level, tapped through, then the
// level's task list 1.5 s after the conversation has gone.
TEST_F(TutorialTaskListTest, FirstLevelsLessonsRunFromConversationToTaskList) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("hud_assets.plist");
    struct Case {
        int level;
        int conversation;
        int steps;
        TaskListId list;
        int firstTask;
    };
    for (const Case& c : {Case{197, 2, 2, kTaskListHarpoon, 1}, Case{198, 4, 4, kTaskListBaits, 4}}) {
        SCOPED_TRACE(c.level);
        auto info = LevelInfo::levelInfoForLevel(c.level);
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->startConversationId, c.conversation);
        ASSERT_EQ(info->taskListId, static_cast<int>(c.list));
        auto controls = Controls::create(Size(kWinWidth, kWinHeight));
        ASSERT_NE(controls, nullptr);
        scene->addChild(controls.get());
        auto overlay = controls->getTutorialLayer();
        int ended = 0;
        auto handle = QMUtils::addCustomEventListenerCallWithVoid("TUTORIAL_BUBBLE_HIDDEN", [&] {
            ++ended;
            EXPECT_EQ(overlay->getConversationId(), c.conversation);
            overlay->scheduleOnce([overlay, &c](float) { overlay->showTaskList(c.list); }, 1.5f, "level_task_list");
        });
        overlay->startConversation(info->startConversationId);
        int taps = 0;
        while (overlay->isConversationRunning() && taps < 10) {
            ASSERT_TRUE(runUntil([&] { return overlay->isWaitingForTap(); }));
            tap();
            ++taps;
        }
        EXPECT_EQ(taps, c.steps);
        run(0.4f);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(count("other TUTORIAL_BUBBLE_HIDDEN"), c.level == 197 ? 1 : 2) << "posted by the HUD's overlay";
        // The end came 0.35 s after the last tap; the list 1.5 s after it.
        run(1.35f);
        EXPECT_FALSE(overlay->isTaskListShown());
        run(0.15f);
        EXPECT_TRUE(overlay->isTaskListShown());
        ASSERT_TRUE(runUntil([&] { return overlay->getTaskLabel() && overlay->getTaskLabel()->getOpacity() == 216; }));
        EXPECT_EQ(overlay->getCurrentTaskId(), c.firstTask);
        controls->completeTutorialTask(c.firstTask);
        run(1.05f);
        EXPECT_EQ(overlay->getTaskIndex(), 1) << "the level's report moved the list on";
        EXPECT_EQ(sceneTouches, 0);
        handle.reset();
        controls->removeFromParent();
        run(0.1f);
    }
}

// A list opened over another starts afresh: a report of the old line's task
// while the new panel opens ticks nothing and skips nothing.
TEST_F(TutorialTaskListTest, ListOpenedOverAnotherStartsAtItsFirstTask) {
    layer->showTaskList(kTaskListHarpoon);
    ASSERT_TRUE(waitForLine(1));
    auto oldPanel = layer->getTaskListNode();
    layer->showTaskList(kTaskListBaits);
    EXPECT_EQ(oldPanel->getParent(), nullptr) << "one panel at a time";
    layer->completeTask(1);
    ASSERT_TRUE(waitForLine(4));
    EXPECT_EQ(layer->getTaskIndex(), 0);
    EXPECT_FALSE(isTicked());
    run(1.1f);
    EXPECT_EQ(layer->getCurrentTaskId(), 4) << "still the first bait task";
}

} // namespace
} // namespace gx::test
