// A level's opening talk framed as a film's, looked at as a new player sees
// it: the guide stands whole between the black bars, and when he says "see
// that zombie? walk up to it first" the zombie is on the screen, between
// the bars and clear of his speech bubble. After the talk the view is back
// on the hunter.

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/level/hud/Controls.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/world/actors/Player.h"
#include "game/world/objects/CageShip.h"
#include "game/world/zombies/Zombie.h"
#include "ProgramTestSupport.h"

#include <memory>
#include <string>

namespace gx::test {
namespace {

struct TalkCase {
    int level;
    int width, height;
};

class LevelTalkFraming : public ProgramTest {
protected:
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // Opens the level straight at the window size and waits until the
    // opening talk's first bubble has grown and takes its tap; the layer,
    // or null when the level or its talk never came.
    TutorialLayer* openIntoTalk(int number, int width, int height, bool first) {
        setLaunchSize(width, height);
        setLaunchLevel(number);
        if (!(first ? launch() : restartProgram())) return nullptr;
        if (!runUntil([this] { return scene() != nullptr && scene()->getLevel() != nullptr; }, 60)) return nullptr;
        TutorialLayer* layer = scene()->getControls()->getTutorialLayer().get();
        if (!layer) return nullptr;
        const bool bubbleUp = runGameUntil(
            [layer] {
                const auto& bubble = layer->getLeftBubble();
                return layer->isConversationRunning() && bubble && bubble->getScale() >= 1.0f &&
                       layer->isWaitingForTap();
            },
            15);
        // The view eases to its place while the bubble grows; a little more
        // for the ease to settle.
        runSeconds(1.0);
        return bubbleUp ? layer : nullptr;
    }

    // The screen between the bars, in design points.
    static Rect betweenBars(const TutorialLayer& layer) {
        const Size win = Director::getInstance()->getWinSize();
        const float bar = layer.getBlackBarHeight();
        return Rect(0, bar, win.width, win.height - 2 * bar);
    }

    // Opens each case's level into its opening talk, the bars up, and runs
    // `check` there with the talk's layer (the first case starts the program).
    template <class Check>
    void inEachTalk(const std::vector<TalkCase>& cases, Check check) {
        bool first = true;
        for (const TalkCase& c : cases) {
            SCOPED_TRACE("level " + std::to_string(c.level) + " at " + std::to_string(c.width) + "x" +
                         std::to_string(c.height));
            TutorialLayer* layer = openIntoTalk(c.level, c.width, c.height, first);
            first = false;
            ASSERT_NE(layer, nullptr) << "no opening talk";
            ASSERT_TRUE(layer->areBlackBarsShown());
            check(*layer);
        }
    }

    static std::string spans(const Rect& box) {
        return "x " + std::to_string(box.getMinX()) + " to " + std::to_string(box.getMaxX()) + ", y " +
               std::to_string(box.getMinY()) + " to " + std::to_string(box.getMaxY());
    }
};

// The first lesson's level (197, and the numbers that take its definition
// such as 33) in a wide and a 4:3 window.
const std::vector<TalkCase> kTalks = {{33, 1136, 640}, {197, 1136, 640}, {197, 800, 600}};

TEST_F(LevelTalkFraming, TheZombieTheGuideSpeaksOfIsInViewBetweenTheBarsAndTheViewReturnsToTheHunter) {
    inEachTalk(kTalks, [&](TutorialLayer& layer) {
        EXPECT_EQ(layer.getConversationStep(), 0);
        const Rect frame = betweenBars(layer);

        std::shared_ptr<Zombie> zombie;
        for (const auto& z : scene()->getLevel()->_zombies)
            if (z && !z->_dead) zombie = z;
        ASSERT_NE(zombie, nullptr) << "the level holds no zombie";
        const Rect body = drawnBox(zombie.get());
        ASSERT_GT(body.size.width * body.size.height, 0);
        EXPECT_TRUE(frame.containsPoint(Vec2(body.getMinX(), body.getMinY())) &&
                    frame.containsPoint(Vec2(body.getMaxX(), body.getMaxY())))
            << "the zombie spans " << spans(body) << ", the screen between the bars " << spans(frame);
        const Rect bubble = drawnBox(layer.getLeftBubble().get());
        EXPECT_FALSE(bubble.intersectsRect(body))
            << "the bubble at " << spans(bubble) << " covers the zombie at " << spans(body);

        // Tapped through, the hunter is back in the picture, ready to walk.
        ASSERT_TRUE(tapThroughConversation(&layer));
        runSeconds(3.0);
        const Rect hunter = drawnBox(scene()->getPlayer().get());
        const Size win = Director::getInstance()->getWinSize();
        EXPECT_TRUE(Rect(0, 0, win.width, win.height).intersectsRect(hunter))
            << "the hunter spans " << spans(hunter) << " after the talk";
        EXPECT_GE(hunter.getMinX(), 0.0f);
        EXPECT_LE(hunter.getMaxX(), win.width);
    });
}

// The bottom bar is drawn over the portraits: standing on the screen's
// bottom edge the guide had his legs cut off at the knees. He stands on the
// bar, his whole figure between the bars.
TEST_F(LevelTalkFraming, TheGuideStandsWholeBetweenTheBars) {
    inEachTalk(kTalks, [&](TutorialLayer& layer) {
        ASSERT_NE(layer.getLeftPortrait(), nullptr);
        const Rect guide = drawnBox(layer.getLeftPortrait().get());
        ASSERT_GT(guide.size.height, 100.0f);
        const Rect bottomBar = drawnBox(layer.getBlackBarBottom().get());
        const Rect topBar = drawnBox(layer.getBlackBarTop().get());
        EXPECT_GE(guide.getMinY(), bottomBar.getMaxY() - 1)
            << "the guide spans " << spans(guide) << ", the bottom bar " << spans(bottomBar);
        EXPECT_LE(guide.getMaxY(), topBar.getMinY() + 1)
            << "the guide spans " << spans(guide) << ", the top bar " << spans(topBar);
        EXPECT_GE(guide.getMinX(), 0.0f);
    });
}

// The bait lesson (198) opens with a talk while the cage ship that brought
// the hunter hangs idle over him: the ship's hull sat under the top bar,
// only its cage's foot showing. The view leans so that the hull is in the
// picture between the bars, clear of the top one.
TEST_F(LevelTalkFraming, TheIdleCageShipHangsBetweenTheBarsDuringTheTalk) {
    inEachTalk({{198, 1136, 640}, {198, 800, 600}}, [&](TutorialLayer& layer) {
        const auto& ship = scene()->getLevel()->_cageShip;
        ASSERT_NE(ship, nullptr);
        ASSERT_TRUE(ship->isIdle()) << "the ship left before the talk";
        ASSERT_NE(ship->_base, nullptr);
        const Rect hull = drawnBox(ship->_base.get());
        ASSERT_GT(hull.size.width * hull.size.height, 0);
        const Rect topBar = drawnBox(layer.getBlackBarTop().get());
        const Rect bottomBar = drawnBox(layer.getBlackBarBottom().get());
        EXPECT_LE(hull.getMaxY(), topBar.getMinY())
            << "the hull spans " << spans(hull) << ", the top bar " << spans(topBar);
        EXPECT_GE(hull.getMinY(), bottomBar.getMaxY())
            << "the hull spans " << spans(hull) << ", the bottom bar " << spans(bottomBar);
        // The hunter it let go stays in the picture above the bottom bar.
        const Rect hunter = drawnBox(scene()->getPlayer().get());
        EXPECT_GE(hunter.getMinY(), bottomBar.getMaxY()) << "the hunter spans " << spans(hunter);
    });
}

} // namespace
} // namespace gx::test
