// A new player's first two levels, reached as the program reaches them: the
// menu's play button sends a level-1 player who has seen the kiosk into
// level 197, then (its flag done) into 198. The cage ship brings the player
// in, the opening conversation is tapped through, and the level's task list
// opens after it.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/platform/Screenshot.h"
#include "game/world/actors/Player.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/level/hud/Controls.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/level/play/GameSceneBot.h"
#include "game/world/objects/CageShip.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/world/zombies/Zombie.h"
#include "game/ui/widgets/CurrencyIndicator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "ProgramTestSupport.h"
#include "support/game/ProgramSight.h"
#include "CatchButtonLooks.h"
#include "WindowSizes.h"

namespace gx::test {
namespace {

class TutorialLevels : public PlayerTest {
protected:
    GameScene* gameScene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // The middle of one of the HUD's touch areas (move, jump, shoot, bait),
    // where a thumb presses it.
    static Vec2 areaPoint(GameScene* scene, Controls::Area area) {
        const Rect rect = scene->getControls()->getTouchArea(area);
        return Vec2(rect.getMidX(), rect.getMidY());
    }
    // A thumb on a HUD button for `frames` frames.
    void hold(GameScene* scene, Controls::Area area, int frames) {
        const Vec2 point = areaPoint(scene, area);
        touchDown(point);
        runFrames(frames);
        touchUp(point);
        runFrames(1);
    }

    // A second thumb, as a phone takes it: through the view's touch entry
    // like the fixture's finger, with its own id, between frames.
    void secondThumb(bool down, const Vec2& point) {
        const Vec2 ui = director->convertToUI(point);
        GLView* glView = director->getOpenGLView();
        float x = ui.x * glView->getScaleX() + glView->getViewPortRect().origin.x;
        float y = ui.y * glView->getScaleY() + glView->getViewPortRect().origin.y;
        intptr_t id = 2;
        if (down)
            glView->handleTouchesBegin(1, &id, &x, &y);
        else
            glView->handleTouchesEnd(1, &id, &x, &y);
    }
    // Walking on one button, a jump on the other on the way.
    void walkJumping(GameScene* scene, Controls::Area walk) {
        const Vec2 point = areaPoint(scene, walk);
        touchDown(point);
        runFrames(4);
        const Vec2 jump = areaPoint(scene, Controls::kAreaJump);
        secondThumb(true, jump);
        runFrames(12);
        secondThumb(false, jump);
        runFrames(30);
        touchUp(point);
        runFrames(1);
    }

    // From the menu, its play button into a level that must be `level`: the
    // level's tutorial layer (and its scene, when asked for) once the opening
    // conversation has started.
    void playIntoOpeningConversation(int level, std::shared_ptr<TutorialLayer>* layer, GameScene** scene = nullptr) {
        waitForMenu();
        tapMenuButton(MainMenu::kPlayButton);
        ASSERT_TRUE(runUntil([this] { return gameScene() != nullptr; }, 60)) << "the play button did not open a level";
        if (scene) *scene = gameScene();
        ASSERT_EQ(GameState::getInstance()->currentLevel, level);
        *layer = gameScene()->getControls()->getTutorialLayer();
        ASSERT_TRUE(runGameUntil([layer] { return (*layer)->isConversationRunning(); }, 15))
            << "no opening conversation";
    }
    // The conversation tapped through, then the level's task list up.
    void tapThroughToTaskList(TutorialLayer* layer) {
        ASSERT_TRUE(tapThroughConversation(layer));
        ASSERT_TRUE(runGameUntil([layer] { return layer->isTaskListShown(); }, 5)) << "no task list";
    }
    // Whether the task list has ticked the task.
    static bool taskDone(const TutorialLayer& layer, int task) {
        const std::vector<int>& ids = layer.getCompletedTaskIds();
        return std::find(ids.begin(), ids.end(), task) != ids.end();
    }
    // Walks right on the HUD's button until the hunter stands at `x` or
    // beyond (at most `steps` steps), with a jump where a step stops gaining
    // (an obstacle on the way).
    void walkRightTo(GameScene* scene, float x, int steps) {
        for (int i = 0; i < steps && scene->getPlayer()->getPositionX() < x; ++i) {
            const float before = scene->getPlayer()->getPositionX();
            hold(scene, Controls::kAreaMoveRight, 10);
            if (scene->getPlayer()->getPositionX() - before < 4) walkJumping(scene, Controls::kAreaMoveRight);
        }
    }

    // The nearest zombie still in play, or null.
    static std::shared_ptr<Zombie> nearestZombie(GameScene* scene) {
        std::shared_ptr<Zombie> best;
        const float x = scene->getPlayer()->getPositionX();
        for (const auto& actor : scene->getLevel()->_actors) {
            auto zombie = std::dynamic_pointer_cast<Zombie>(actor);
            if (!zombie || zombie->_dead) continue;
            if (!best || std::fabs(zombie->getPositionX() - x) < std::fabs(best->getPositionX() - x)) best = zombie;
        }
        return best;
    }

    // Walks up to the nearest zombie and harpoons it, as a thumb on the walk
    // buttons and the shoot button does, until `done` holds or `seconds` of
    // game time have passed.
    bool huntUntil(GameScene* scene, const std::function<bool()>& done, double seconds) {
        // At least one step, whatever the time.
        // A tap of the shoot button also moves a conversation on: one that
        // ends the level replaces the scene, and the hunt is over.
        const auto sceneGone = [this, scene] { return runningScene() != scene; };
        for (int frames = 0, steps = 0; (steps++ == 0 || frames < seconds * 60) && !sceneGone() && !done();) {
            const auto zombie = nearestZombie(scene);
            if (!zombie) {
                runFrames(10);
                frames += 10;
                continue;
            }
            const float dx = zombie->getPositionX() - scene->getPlayer()->getPositionX();
            const Controls::Area toward = dx > 0 ? Controls::kAreaMoveRight : Controls::kAreaMoveLeft;
            if (std::fabs(dx) > 300 || scene->getPlayer()->_facingRight != (dx > 0)) {
                const float before = scene->getPlayer()->getPositionX();
                hold(scene, toward, std::fabs(dx) > 300 ? 10 : 2);
                frames += 11;
                if (std::fabs(dx) > 300 && std::fabs(scene->getPlayer()->getPositionX() - before) < 4) {
                    walkJumping(scene, toward);
                    frames += 47;
                }
                continue;
            }
            hold(scene, Controls::kAreaShoot, 2);
            runFrames(40);
            frames += 43;
        }
        return !sceneGone() && done();
    }
};

struct FirstLevelCase {
    const char* doneBefore; // flag done before the press, or ""
    int level;
    int conversation;
    int taskList;
};

class TutorialLevelsByFlag : public TutorialLevels, public ::testing::WithParamInterface<FirstLevelCase> {};

TEST_P(TutorialLevelsByFlag, PlayLeadsIntoTheLevelWhoseShipIntroEndsInItsConversationThenItsTaskList) {
    const FirstLevelCase& c = GetParam();
    launchWithSession();
    if (*c.doneBefore) GameData::getInstance()->addDoneFlag(c.doneBefore);
    ASSERT_EQ(GameData::getInstance()->getPlayerLevel(), 1);
    waitForMenu();

    int bubblesHidden = 0;
    auto listener =
        QMUtils::addCustomEventListenerCallWithVoid("CHARACTER_BUBBLE_HIDDEN", [&bubblesHidden] { ++bubblesHidden; });

    tapMenuButton(MainMenu::kPlayButton);
    ASSERT_TRUE(runUntil([this] { return gameScene() != nullptr; }, 60)) << "the play button did not open a level";
    GameScene* scene = gameScene();
    EXPECT_EQ(GameState::getInstance()->currentLevel, c.level);
    ASSERT_NE(scene->getLevel(), nullptr);
    ASSERT_NE(scene->getControls(), nullptr);
    const std::shared_ptr<CageShip> ship = scene->getLevel()->_cageShip;
    ASSERT_NE(ship, nullptr);

    // The ship flies in with the player aboard; nothing is said before the
    // player is out.
    runFrames(30);
    EXPECT_TRUE(ship->_isEntering);
    const std::shared_ptr<TutorialLayer> layer = scene->getControls()->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isConversationRunning());
    const Vec2 aboard = scene->getPlayer()->getPosition();
    EXPECT_NEAR(aboard.x - ship->getPositionX(), 100.0f, 1.0f);

    // Once the ship is in, the player is thrown out and the opening
    // conversation starts.
    ASSERT_TRUE(runUntil([&] { return layer->isConversationRunning(); }, 15)) << "no conversation after the intro";
    EXPECT_FALSE(ship->_isEntering);
    EXPECT_EQ(layer->getConversationId(), c.conversation);
    EXPECT_GT(std::fabs(scene->getPlayer()->getPositionX() - ship->getPositionX() - 100.0f), 5.0f)
        << "the player is still where the ship carried it";

    // Tapped through, bubble by bubble.
    ASSERT_TRUE(tapThroughConversation(layer.get()));
    ASSERT_TRUE(runUntil([&] { return bubblesHidden > 0; }, 5)) << "the conversation never ended";
    EXPECT_FALSE(layer->isTaskListShown());

    // The level's task list opens after it.
    ASSERT_TRUE(runUntil([&] { return layer->isTaskListShown(); }, 5)) << "no task list after the conversation";
    EXPECT_EQ(layer->getTaskListId(), c.taskList);
    EXPECT_EQ(logCount("missing resource:"), 0);
    gx::Director::getInstance()->getEventDispatcher()->removeEventListener(listener.get());
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, TutorialLevelsByFlag,
                         ::testing::Values(FirstLevelCase{"", 197, 2, 1}, FirstLevelCase{"jjdibdsf0", 198, 4, 2}),
                         [](const ::testing::TestParamInfo<FirstLevelCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

// The bait lesson's "pick the bait" line, as a newcomer meets it: past the
// obstacle the HUD's arrow points at the bait button, and B answers the line
// where the hunter stands, short of the strip by the hole where baits fly;
// then the level's arrow shows where to throw, and a press there throws.
// One who then waits on the hole for the zombie is told to step away.
TEST_F(TutorialLevels, TheBaitLessonPointsAtTheBaitButtonAndTakesBWhereverTheHunterStands) {
    launchWithSession();
    GameData::getInstance()->addDoneFlag("jjdibdsf0");
    GameScene* scene = nullptr;
    std::shared_ptr<TutorialLayer> layer;
    ASSERT_NO_FATAL_FAILURE(playIntoOpeningConversation(198, &layer, &scene));
    ASSERT_NO_FATAL_FAILURE(tapThroughToTaskList(layer.get()));
    const auto done = [&layer](int task) { return taskDone(*layer, task); };
    // Right, over the obstacle, to the spot past it (x -200 to -100), and
    // back short of the strip where a bait flies (from -80 on).
    for (int i = 0; i < 80 && !done(5); ++i) {
        const float before = scene->getPlayer()->getPositionX();
        hold(scene, Controls::kAreaMoveRight, 6);
        if (scene->getPlayer()->getPositionX() - before < 3) walkJumping(scene, Controls::kAreaMoveRight);
    }
    ASSERT_TRUE(done(5)) << "the walk never passed the obstacle";
    runSeconds(0.5);
    // A jump over the obstacle may carry him on into the strip: back out.
    for (int i = 0; i < 40 && scene->getPlayer()->getPositionX() > -110; ++i) hold(scene, Controls::kAreaMoveLeft, 3);
    runSeconds(0.5);
    const float x = scene->getPlayer()->getPositionX();
    ASSERT_LT(x, -80) << "the hunter ran on into the strip";
    EXPECT_FALSE(done(6));
    // The arrow over the bait button, the line's own question.
    const auto controls = scene->getControls();
    EXPECT_TRUE(controls->isPointingAtBaitSlot());
    ASSERT_TRUE(layer->isUiArrowShown()) << "nothing points at the bait button";
    const Vec2 button =
        controls->getBaitSlotButton()->getParent()->convertToWorldSpace(controls->getBaitSlotButton()->getPosition());
    const Vec2 arrow =
        layer->getUiArrowHolder()->getParent()->convertToWorldSpace(layer->getUiArrowHolder()->getPosition());
    EXPECT_NEAR(arrow.x, button.x, 1.0f) << "the arrow stands over the bait button";
    EXPECT_GT(arrow.y, button.y);
    EXPECT_LT(arrow.y - button.y, 100.0f);
    // B: the line ticks, the arrow leaves the button, no bait flies here.
    keyDown(SDLK_b);
    runFrames(3);
    keyUp(SDLK_b);
    runSeconds(0.5);
    EXPECT_TRUE(done(6)) << "B picked the bait";
    EXPECT_FALSE(done(7)) << "no bait flew short of the hole";
    EXPECT_TRUE(scene->getLevel()->_baits.empty());
    // The button stood dimmed: nothing flew, and a tip on the screen says
    // why and where a bait flies.
    bool told = false;
    for (const SeenThing& thing : seenOnScreen(scene))
        told = told || (thing.kind == SeenThing::Kind::Tip && thing.text == "这里扔不了诱饵：站到箭头指的地面上再扔。");
    EXPECT_TRUE(told) << "B did nothing short of the hole and nothing said why:\n" << seenText(seenOnScreen(scene));
    EXPECT_FALSE(controls->isPointingAtBaitSlot());
    EXPECT_FALSE(layer->isUiArrowShown());
    // Into the strip, and B again: the bait flies by the hole.
    for (int i = 0; i < 40 && scene->getPlayer()->getPositionX() < 0; ++i) hold(scene, Controls::kAreaMoveRight, 4);
    ASSERT_GE(scene->getPlayer()->getPositionX(), 0);
    runSeconds(0.3);
    keyDown(SDLK_b);
    runFrames(3);
    keyUp(SDLK_b);
    runSeconds(1);
    EXPECT_TRUE(done(7)) << "throw it by the hole";
    EXPECT_FALSE(scene->getLevel()->_baits.empty());

    // "Wait for the zombie to come out", waited where the bait was thrown,
    // on the hole: the zombie never comes out under his eyes, and a tip on
    // the screen sends him off the hole to where an arrow points.
    const std::string stepAway = "僵尸看得见你就不会钻出来：离开洞口，到箭头那边等。";
    const auto tipShown = [&] {
        for (const SeenThing& thing : seenOnScreen(scene))
            if (thing.kind == SeenThing::Kind::Tip && thing.text == stepAway) return true;
        return false;
    };
    bool sentAway = false;
    for (int i = 0; i < 5 * 60 && !sentAway; ++i) {
        runFrames(1);
        sentAway = tipShown();
    }
    EXPECT_TRUE(sentAway) << "he waited on the hole and nothing said to step away:\n" << seenText(seenOnScreen(scene));
    EXPECT_FALSE(done(8)) << "nothing came out while he stood on the hole";
    // Off to the left arrow's ground (from -500 to -200): the line ticks.
    for (int i = 0; i < 80 && !done(8); ++i) {
        const float before = scene->getPlayer()->getPositionX();
        hold(scene, Controls::kAreaMoveLeft, 6);
        if (before - scene->getPlayer()->getPositionX() < 3) walkJumping(scene, Controls::kAreaMoveLeft);
    }
    EXPECT_TRUE(done(8)) << "the walk to the arrow never ticked the waiting line";
}

// The first two levels played to their ends as a new player plays them:
// level 197 by thumbs on the HUD's buttons, its catch done, its closing
// conversation sends the player on to level 198; level 198's catches done
// (by the game's scripted player), its closing conversation leads to the end
// screen.
TEST_F(TutorialLevels, TheFirstLevelLeadsToTheSecondAndTheSecondToItsEndScreen) {
    launchWithSession();
    GameScene* scene = nullptr;
    std::shared_ptr<TutorialLayer> layer;
    ASSERT_NO_FATAL_FAILURE(playIntoOpeningConversation(197, &layer, &scene));
    ASSERT_NO_FATAL_FAILURE(tapThroughToTaskList(layer.get()));

    // The first lesson: walk right past the line the arrow shows.
    // An obstacle stands on the way: the walk jumps when it stops gaining.
    walkRightTo(scene, -600, 60);
    ASSERT_GT(scene->getPlayer()->getPositionX(), -610) << "the walk never reached the line";
    // The swamp's steps, the first ones included, tell no maintainer of a
    // fault.
    EXPECT_EQ(logCount("unknown ground material"), 0);
    runSeconds(1);
    ASSERT_TRUE(scene->getControls()->getShootButton()->isVisible()) << "the harpoon came back";

    // Then the harpoon: the zombie caught and lifted away.
    CatchLevel* level = scene->getLevel().get();
    // The hunt ends with the catch, or once the closing conversation is up
    // (it may start while the catch is still lifted away).
    ASSERT_TRUE(huntUntil(
        scene, [&] { return level->_remainingCount < 1 || layer->isConversationRunning(); }, 120))
        << "the zombie was never caught";

    // The level's closing conversation; its end sends the player to 198.
    ASSERT_TRUE(runGameUntil([&] { return layer->isConversationRunning(); }, 20)) << "the level did not end";
    EXPECT_EQ(layer->getConversationId(), 3);
    scene->setName("level 197");
    ASSERT_TRUE(tapThroughConversation(layer.get()));
    ASSERT_TRUE(runUntil([this] { return gameScene() && gameScene()->getName() != "level 197"; }, 60))
        << "level 197 did not lead on";
    EXPECT_EQ(GameState::getInstance()->currentLevel, 198);

    // Level 198, after its opening conversation.
    scene = gameScene();
    layer = scene->getControls()->getTutorialLayer();
    ASSERT_TRUE(runGameUntil([&] { return layer->isConversationRunning(); }, 15)) << "no opening conversation";
    EXPECT_EQ(layer->getConversationId(), 4);
    ASSERT_NO_FATAL_FAILURE(tapThroughToTaskList(layer.get()));
    level = scene->getLevel().get();
    ASSERT_GT(level->_progressTotal, 0);
    // Its list ticks each line on the action the line names: walked right
    // over the obstacle to the throwing place, then the bait picked and
    // thrown by the hole; nothing of waiting or catching before that.
    const auto done = [&layer](int task) { return taskDone(*layer, task); };
    walkRightTo(scene, 0, 80);
    ASSERT_GE(scene->getPlayer()->getPositionX(), 0) << "the walk never reached the throwing place";
    runSeconds(0.5);
    EXPECT_TRUE(done(4)) << "walk right";
    EXPECT_TRUE(done(5)) << "jump over the obstacle";
    EXPECT_FALSE(done(6) || done(7)) << "the bait lines before a bait";
    hold(scene, Controls::kAreaBaitSlot, 2);
    runSeconds(1);
    EXPECT_TRUE(done(6)) << "pick the bait";
    EXPECT_TRUE(done(7)) << "throw it by the hole";
    EXPECT_FALSE(done(9)) << "harpoon it, before any catch";
    const auto allCaught = [level] { return level->_progressCount + level->_progressOffset >= level->_progressTotal; };
    // The catching of its three zombies is left to the game's scripted
    // player (bait by the holes, harpoon what climbs out).
    {
        GameSceneBot bot(scene);
        bot.attach();
        runGameUntil(allCaught, 900);
        bot.detach();
    }
    ASSERT_TRUE(allCaught()) << level->_progressCount << " of " << level->_progressTotal << " caught";

    // Its closing conversation, then the end screen.
    ASSERT_TRUE(runGameUntil([&] { return layer->isConversationRunning(); }, 20)) << "level 198 did not end";
    EXPECT_EQ(layer->getConversationId(), 5);
    ASSERT_TRUE(tapThroughConversation(layer.get()));
    ASSERT_TRUE(runGameUntil([scene] { return scene->getEndingPopup() != nullptr; }, 10)) << "no end screen";
    EXPECT_EQ(gameScene(), scene);
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// The lesson strip's box waits for its tick as an empty box: on the screen
// its square's white sides show left and right of its middle and over and
// under it, while the middle itself stays dark (a plain disc has no white
// at all, a ticked box has its tick across the middle). It is a box on its
// own, not a box printed on a blue button: no button blue shows round it.
TEST_F(TutorialLevels, TheLessonStripsBoxIsAnEmptyBoxUntilItsLessonIsDone) {
    launchWithSession();
    std::shared_ptr<TutorialLayer> layer;
    ASSERT_NO_FATAL_FAILURE(playIntoOpeningConversation(197, &layer));
    ASSERT_NO_FATAL_FAILURE(tapThroughToTaskList(layer.get()));
    runSeconds(1);
    gx::Sprite* box = layer->getTaskCheckBox().get();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(whyNotSeen(box), "");

    int width = 0, height = 0;
    const std::vector<unsigned char> frame = readFrame(&width, &height);
    ASSERT_FALSE(frame.empty());
    const std::string path = buildPictureFolder("lesson-strip") + "unchecked-box.png";
    EXPECT_TRUE(writeScreenshotPNG(path, width, height, frame)) << path;
    const Size size = box->getContentSize();
    const Rect area = viewRect(screenBox(box, Rect(0, 0, size.width, size.height)));
    ASSERT_GT(area.size.width, 8);
    // The white pixels within a part of the box, its parts given as shares
    // of its width and height from its top-left corner.
    const auto whiteIn = [&](float left, float top, float right, float bottom) {
        int n = 0;
        for (int y = static_cast<int>(area.getMinY() + top * area.size.height);
             y < static_cast<int>(area.getMinY() + bottom * area.size.height); ++y)
            for (int x = static_cast<int>(area.getMinX() + left * area.size.width);
                 x < static_cast<int>(area.getMinX() + right * area.size.width); ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const unsigned char* c = &frame[(static_cast<size_t>(y) * width + x) * 4];
                if (std::min({c[0], c[1], c[2]}) > 215) ++n;
            }
        return n;
    };
    EXPECT_GT(whiteIn(0.1f, 0.4f, 0.3f, 0.6f), 0) << "no left side";
    EXPECT_GT(whiteIn(0.7f, 0.4f, 0.9f, 0.6f), 0) << "no right side";
    EXPECT_GT(whiteIn(0.4f, 0.1f, 0.6f, 0.3f), 0) << "no top side";
    EXPECT_GT(whiteIn(0.4f, 0.7f, 0.6f, 0.9f), 0) << "no bottom side";
    EXPECT_EQ(whiteIn(0.35f, 0.35f, 0.65f, 0.65f), 0) << "the box is not empty";
    int blue = 0, all = 0;
    for (int y = static_cast<int>(area.getMinY()); y < static_cast<int>(area.getMaxY()); ++y)
        for (int x = static_cast<int>(area.getMinX()); x < static_cast<int>(area.getMaxX()); ++x) {
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            ++all;
            const unsigned char* c = &frame[(static_cast<size_t>(y) * width + x) * 4];
            if (c[2] > 120 && c[2] > c[0] + 50 && c[2] > c[1] + 15) ++blue;
        }
    ASSERT_GT(all, 0);
    EXPECT_LT(blue, all / 50) << blue << " of the box's " << all << " pixels are a button's blue";
}

// The opening talk of level 197 is framed by the two black bars, and the
// guide rises from behind the bottom one: the bar stays black across its
// whole width while he talks, his feet under it rather than standing on it.
TEST_F(TutorialLevels, TheGuideRisesFromBehindTheBottomBarWhileHeTalks) {
    launchWithSession();
    std::shared_ptr<TutorialLayer> layer;
    ASSERT_NO_FATAL_FAILURE(playIntoOpeningConversation(197, &layer));
    // The bars slid in, the guide walked in and his bubble is up.
    runSeconds(2.5);
    ASSERT_TRUE(layer->areBlackBarsShown());
    gx::Sprite* bar = layer->getBlackBarBottom().get();
    ASSERT_NE(bar, nullptr);

    int width = 0, height = 0;
    const std::vector<unsigned char> frame = readFrame(&width, &height);
    ASSERT_FALSE(frame.empty());
    const std::string path = buildPictureFolder("lesson-bars") + "guide-talking.png";
    EXPECT_TRUE(writeScreenshotPNG(path, width, height, frame)) << path;
    const Size size = bar->getContentSize();
    const Rect area = viewRect(screenBox(bar, Rect(0, 0, size.width, size.height)));
    ASSERT_GT(area.size.height, 20);
    int lit = 0, all = 0;
    // A pixel's row inside the bar, away from its top edge's blend.
    for (int y = static_cast<int>(area.getMinY()) + 2; y < static_cast<int>(area.getMaxY()) && y < height; ++y)
        for (int x = std::max(0, static_cast<int>(area.getMinX())); x < static_cast<int>(area.getMaxX()) && x < width;
             ++x) {
            const unsigned char* c = &frame[(static_cast<size_t>(y) * width + x) * 4];
            ++all;
            if (std::max({c[0], c[1], c[2]}) > 40) ++lit;
        }
    ASSERT_GT(all, 0);
    EXPECT_EQ(lit, 0) << "of " << all << " pixels of the bottom bar";
}

// The guide's bubble in level 197's opening talk: at either window size each
// bubble's spike leaves its body towards the guide's head, not towards the
// hunter who stands in the swamp under the bubble.
class TutorialGuideBubble : public TutorialLevels, public ::testing::WithParamInterface<WindowSize> {
protected:
    static Vec2 centre(const Rect& r) { return Vec2(r.getMidX(), r.getMidY()); }
    // The angle in degrees between two directions.
    static float angleBetween(const Vec2& a, const Vec2& b) {
        const float la = a.length(), lb = b.length();
        if (la <= 0 || lb <= 0) return 180;
        return std::acos(std::clamp(a.dot(b) / (la * lb), -1.0f, 1.0f)) * 180 / static_cast<float>(M_PI);
    }
};

TEST_P(TutorialGuideBubble, EachSpikePointsAtTheGuidesHead) {
    setLaunchSize(GetParam().width, GetParam().height);
    launchWithSession();
    waitForMenu();
    tapMenuButton(MainMenu::kPlayButton);
    ASSERT_TRUE(runUntil([this] { return gameScene() != nullptr; }, 60)) << "the play button did not open a level";
    GameScene* scene = gameScene();
    ASSERT_EQ(GameState::getInstance()->currentLevel, 197);
    std::shared_ptr<TutorialLayer> layer = scene->getControls()->getTutorialLayer();
    ASSERT_TRUE(runGameUntil([&] { return layer->isConversationRunning(); }, 15)) << "no opening conversation";
    int steps = 0;
    while (layer->isConversationRunning() && steps < 10) {
        ASSERT_TRUE(runGameUntil([&] { return layer->isWaitingForTap(); }, 5)) << "step " << steps;
        // The guide has walked in and stands still but for his sway.
        runSeconds(0.5);
        SCOPED_TRACE("step " + std::to_string(steps));
        ASSERT_TRUE(layer->isBubbleOnLeft()) << "the guide speaks from the left";
        TutorialBubble* bubble = layer->getLeftBubble().get();
        ASSERT_NE(bubble, nullptr);
        ASSERT_NE(layer->getLeftPortrait(), nullptr);
        // The guide's face is the picture laid over his figure, his head alone.
        Node* face = nullptr;
        for (Node* body : layer->getLeftPortrait()->getChildren())
            if (body->getChildren().size() > 1) face = body->getChildren().back();
        ASSERT_NE(face, nullptr);
        const Rect head = inkBox(face);
        const Rect spike = inkBox(const_cast<Node*>(bubble->getSpike()));
        const Rect hunter = inkBox(scene->getPlayer().get());
        ASSERT_GT(head.size.width, 0) << "the guide's head is not seen";
        ASSERT_GT(spike.size.width, 0) << "the spike is not seen";
        // While the guide speaks of the zombie the view shows it, and the
        // hunter far from it may be out of the picture: no spike can point
        // at him then.
        if (steps == 0) {
            int width = 0, height = 0;
            const std::vector<unsigned char> frame = readFrame(&width, &height);
            const std::string path = buildPictureFolder("lesson-bars") + "guide-bubble-" +
                                     std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) +
                                     ".png";
            EXPECT_TRUE(writeScreenshotPNG(path, width, height, frame)) << path;
        }
        // The way the spike points: from the nearest point of the body (the
        // frame's pixels, y down) out through the spike's middle.
        const Rect body = viewRect(screenBox(bubble, bubble->frameBox(false)));
        const Vec2 tip = centre(spike);
        const Vec2 root(std::clamp(tip.x, body.getMinX(), body.getMaxX()),
                        std::clamp(tip.y, body.getMinY(), body.getMaxY()));
        const Vec2 way = tip - root;
        const float toHead = angleBetween(way, centre(head) - tip);
        const float toHunter = angleBetween(way, centre(hunter) - tip);
        EXPECT_LT(toHead, 45.0f) << "the spike at " << describeBox(spike) << " leaves the body at " << describeBox(body)
                                 << " away from the head at " << describeBox(head);
        if (hunter.size.width > 0) {
            EXPECT_LT(toHead, toHunter) << "the spike points nearer the hunter at " << describeBox(hunter)
                                        << " than the head at " << describeBox(head);
        }
        tap(Vec2(284, 160));
        runFrames(2);
        ++steps;
    }
    EXPECT_EQ(steps, 2) << "the opening talk has two bubbles";
}

INSTANTIATE_TEST_SUITE_P(Sizes, TutorialGuideBubble, ::testing::ValuesIn(kSizes), sizeName);

// At the top of a lesson level the HUD's pieces (the pause button, the zombie
// counter, the challenge bar, the coins and the task line on its plate) and
// the idle cage ship each keep a place of their own: two of them over each
// other read as a pile. Watched while the newcomer walks on with the first
// line up, in both lesson levels.
struct TopRowCase {
    const char* doneBefore;
    int level;
    int width, height;
};

class TutorialTopRow : public TutorialLevels, public ::testing::WithParamInterface<TopRowCase> {};

TEST_P(TutorialTopRow, NoTwoPiecesAlongTheTopLieOverEachOther) {
    const TopRowCase& c = GetParam();
    setLaunchSize(c.width, c.height);
    launchWithSession();
    if (*c.doneBefore) GameData::getInstance()->addDoneFlag(c.doneBefore);
    GameScene* scene = nullptr;
    std::shared_ptr<TutorialLayer> layer;
    ASSERT_NO_FATAL_FAILURE(playIntoOpeningConversation(c.level, &layer, &scene));
    ASSERT_NO_FATAL_FAILURE(tapThroughToTaskList(layer.get()));
    runSeconds(1);
    Controls* controls = scene->getControls().get();
    auto apart = [](const Rect& a, const Rect& b) {
        return a.getMaxX() <= b.getMinX() || b.getMaxX() <= a.getMinX() || a.getMaxY() <= b.getMinY() ||
               b.getMaxY() <= a.getMinY();
    };
    bool sawPlate = false;
    int looks = 0;
    auto look = [&] {
        SCOPED_TRACE("look " + std::to_string(looks++));
        std::vector<std::pair<std::string, Rect>> pieces;
        auto add = [&](const std::string& name, Node* node) {
            if (node == nullptr || !isShown(node)) return;
            const Rect box = drawnBox(node);
            if (box.size.width > 0 && box.size.height > 0) pieces.emplace_back(name, box);
        };
        const Rect pause = controls->getTouchArea(Controls::kAreaPause);
        if (pause.size.width > 0 && pause.size.height > 0) pieces.emplace_back("the pause button", pause);
        add("the zombie counter", controls->getObjectivesBar());
        add("the challenge bar", controls->getChallengeProgressBar());
        add("the coins", controls->getCurrencyIndicator());
        if (layer->getTaskPlate() && layer->getTaskPlate()->getOpacity() > 0) {
            sawPlate = true;
            add("the task line's plate", layer->getTaskPlate().get());
        }
        const auto& ship = scene->getLevel()->_cageShip;
        if (ship && ship->_base) add(ship->isIdle() ? "the idle cage ship" : "the cage ship", ship->_base.get());
        for (std::size_t i = 0; i < pieces.size(); ++i)
            for (std::size_t j = i + 1; j < pieces.size(); ++j)
                EXPECT_TRUE(apart(pieces[i].second, pieces[j].second))
                    << pieces[i].first << " " << describeBox(pieces[i].second) << " lies over " << pieces[j].first
                    << " " << describeBox(pieces[j].second);
    };
    // Up to the first catch and the ship's lift of it.
    huntUntil(
        scene,
        [&] {
            look();
            return false;
        },
        25);
    EXPECT_TRUE(sawPlate) << "the task line was up";
}

INSTANTIATE_TEST_SUITE_P(LessonLevels, TutorialTopRow,
                         ::testing::Values(TopRowCase{"", 197, 800, 600}, TopRowCase{"jjdibdsf0", 198, 800, 600},
                                           TopRowCase{"", 197, 1136, 640}, TopRowCase{"jjdibdsf0", 198, 1024, 768}),
                         [](const ::testing::TestParamInfo<TopRowCase>& info) {
                             return "Level" + std::to_string(info.param.level) + "_" +
                                    std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace gx::test
