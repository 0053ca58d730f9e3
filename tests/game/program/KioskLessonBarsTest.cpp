// A kiosk lesson's black bars and the heads-up layer, as a player sees them:
// the bars slide over the top and the bottom of the screen, where the corner
// buttons and the counters stand. While a bar is on the screen none of those
// is seen cut by it; once the bars have gone they are all back.

#include "CatchButtonLooks.h"
#include "KioskPlayer.h"

#include "engine/platform/Screenshot.h"
#include "engine/scene/Director.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/NumberBackground.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class KioskLessonBars : public KioskPlayer {
protected:
    // A newcomer at player level 1, the first two lessons done, launched in
    // a window of the size, plays into the lesson with the zombies and taps
    // through its first talk, until the talk at the machines opens; null
    // (with the failure said) when it does not.
    KioskScene* intoTheTalkAtTheMachines(int width, int height) {
        setLaunchSize(width, height);
        launchWithSession();
        if (HasFatalFailure()) return nullptr;
        GameData::getInstance()->setPlayerLevel(1);
        if (!markLessonsDone(2)) {
            ADD_FAILURE() << "the first two lessons marked done";
            return nullptr;
        }
        KioskScene* kiosk = playIntoKioskLesson(KioskScene::Lesson::ZombieUsage);
        TutorialLayer* layer = kiosk ? kiosk->getTutorialLayer() : nullptr;
        if (!layer) {
            ADD_FAILURE() << "the kiosk's lesson";
            return nullptr;
        }
        if (!runGameUntil([&] { return layer->isConversationRunning(); }, 3)) {
            ADD_FAILURE() << "the lesson's first talk";
            return nullptr;
        }
        if (!tapThroughConversation(layer)) {
            ADD_FAILURE() << "tapping through the lesson's first talk";
            return nullptr;
        }
        if (!runGameUntil([&] { return layer->isConversationRunning(); }, 6)) {
            ADD_FAILURE() << "the talk at the machines";
            return nullptr;
        }
        return kiosk;
    }

    static float overlapY(const Rect& a, const Rect& b) {
        return std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    }
    // The heads-up pieces a player sees now whose box overlaps a black bar
    // on the screen, by name; "" when none does.
    std::string hudUnderBars(KioskScene* kiosk) {
        TutorialLayer* layer = kiosk->getTutorialLayer();
        if (!layer || !isShown(layer)) return "";
        const Size screen = Director::getInstance()->getVisibleSize();
        const Rect screenRect(0, 0, screen.width, screen.height);
        std::vector<Rect> bars;
        for (const auto& bar : {layer->getBlackBarTop(), layer->getBlackBarBottom()}) {
            if (!bar || !isShown(bar.get())) continue;
            // Off the screen a bar hides nothing.
            const Rect box = drawnBox(bar.get());
            if (overlapY(box, screenRect) > 0.5f) bars.push_back(box);
        }
        std::string cut;
        auto check = [&](const Node* node, const std::string& name) {
            if (!node || !isShown(node)) return;
            const Rect box = drawnBox(node);
            if (box.size.width <= 0 || box.size.height <= 0 || !box.intersectsRect(screenRect)) return;
            for (const Rect& bar : bars) {
                // Boxes that only touch along an edge are not cut.
                if (box.intersectsRect(bar) && overlapY(box, bar) > 0.5f) {
                    char text[160];
                    std::snprintf(text, sizeof text, "%s (y %.0f..%.0f under a bar at y %.0f..%.0f); ", name.c_str(),
                                  box.getMinY(), box.getMaxY(), bar.getMinY(), bar.getMaxY());
                    cut += text;
                    return;
                }
            }
        };
        for (const auto& button : kiosk->getButtons())
            if (button && button->getGraphics())
                check(button->getGraphics().get(), "button " + std::to_string(button->buttonId));
        check(kiosk->getCurrencyIndicator(), "the counters");
        return cut;
    }

    // Frames of 1/60 s for `seconds`, each checked for a piece under a bar;
    // the first piece found cut, or "". With a name, the fifth frame of the
    // bars sliding out is kept as a picture of that name.
    std::string watchBars(KioskScene* kiosk, double seconds, const std::string& name = "") {
        std::string cut;
        int leaving = 0;
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            runFrames(1);
            TutorialLayer* layer = kiosk->getTutorialLayer();
            if (!layer->areBlackBarsShown() && !layer->areBlackBarsHidden() && ++leaving == 5 && !name.empty())
                picture(name);
            if (cut.empty()) cut = hudUnderBars(kiosk);
        }
        return cut;
    }

    // A picture of the screen for a person to look at, in the build folder.
    void picture(const std::string& name) {
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        const std::string path = buildPictureFolder("lesson-bars") + name + ".png";
        EXPECT_TRUE(writeScreenshotPNG(path, width, height, rgba)) << path;
    }
};

// The lesson after the first free catching: the bars come in, the HUD goes,
// a conversation is tapped through, and the HUD comes back as the bars leave.
TEST_F(KioskLessonBars, TheLessonAfterTheFirstFreeCatchingCutsNoHeadsUpPiece) {
    launchWithSession();
    auto data = GameData::getInstance();
    data->setPlayerLevel(3);
    for (int i = 0; i <= 6; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
    ASSERT_TRUE(data->saveDoneFlags());
    // A find on the map has brought the first zombies of the first kind.
    data->addZombiesToCollection(101, 3);
    waitForMenu();
    tapMenuButton(MainMenu::kPlayButton);
    KioskScene* kiosk = nullptr;
    ASSERT_TRUE(runUntil(
        [this, &kiosk] {
            kiosk = dynamic_cast<KioskScene*>(runningScene());
            return kiosk != nullptr;
        },
        60));
    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_NE(layer, nullptr);

    // The bars come in and the conversation starts.
    const std::string cutComingIn = watchBars(kiosk, 1.5);
    EXPECT_EQ(cutComingIn, "") << "as the bars come in";
    ASSERT_TRUE(layer->areBlackBarsShown()) << "the lesson shows its bars";
    ASSERT_TRUE(runGameUntil([&] { return layer->isConversationRunning(); }, 2)) << "the lesson's conversation";
    EXPECT_EQ(layer->getConversationId(), 11);

    // Its last bubble tapped, the bars leave; the HUD is never seen under
    // them and is back once they have gone.
    ASSERT_TRUE(tapThroughConversation(layer));
    const std::string cutGoingOut = watchBars(kiosk, 1.0, "bars-leaving-after-free-catching");
    EXPECT_EQ(cutGoingOut, "") << "as the bars leave";
    ASSERT_TRUE(layer->areBlackBarsHidden()) << "the bars have left";
    for (int id : {KioskScene::kShopButtonId, KioskScene::kCatchButtonId}) {
        ButtonData* button = kiosk->buttonWithId(id);
        ASSERT_TRUE(button && button->getGraphics()) << id;
        EXPECT_TRUE(isShown(button->getGraphics().get())) << "button " << id << " is back";
        EXPECT_EQ(whyUntouchable(button->getGraphics().get(), buttonPoint(button)), "") << id;
    }
    ASSERT_NE(kiosk->getCurrencyIndicator(), nullptr);
    EXPECT_TRUE(isShown(kiosk->getCurrencyIndicator())) << "the counters are back";
    picture("after-the-lesson");
}

// A bought machine: the world scrolls to its floor under the bars with the
// HUD hidden, the machine's conversation is tapped through, and the HUD the
// conversation's end restores waits for the bars to leave.
TEST_F(KioskLessonBars, ABoughtMachinesConversationCutsNoHeadsUpPiece) {
    KioskScene* kiosk = enterKioskAtLevel(4, [] {
        auto data = GameData::getInstance();
        data->addCash(10000000, false);
        for (int part = 0; part < 4; ++part) data->addMachinePartWithId(part, 1000);
    });
    ASSERT_NE(kiosk, nullptr);
    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(hudUnderBars(kiosk), "");
    ButtonData* build = kiosk->buildButtonDataForMachine(2);
    ASSERT_NE(build, nullptr);
    scrollKioskToButton(build);
    tapButton(build);
    runSeconds(0.6);
    PopupController* shop = kiosk->getOpenPopup();
    ASSERT_NE(shop, nullptr) << "the build button opens the shop";
    auto buy = shop->getButtonDataWithId(ShopScreen::kBuyButtonId);
    ASSERT_TRUE(buy);
    tapButton(buy.get());
    ASSERT_TRUE(runGameUntil([&] { return kiosk->getOpenPopup() == nullptr; }, 1.0)) << "the shop closes";

    // The scroll under the bars, and the machine's conversation.
    EXPECT_EQ(watchBars(kiosk, 0.5), "") << "as the bars come in";
    ASSERT_TRUE(runGameUntil([&] { return layer->isConversationRunning(); }, 4)) << "the machine's conversation";
    EXPECT_EQ(hudUnderBars(kiosk), "");
    ASSERT_TRUE(tapThroughConversation(layer));
    EXPECT_EQ(watchBars(kiosk, 1.0, "bars-leaving-after-machine-bought"), "") << "as the bars leave";
    ASSERT_TRUE(layer->areBlackBarsHidden());
    EXPECT_FALSE(kiosk->isHudHiddenForTutorial());
    EXPECT_TRUE(isShown(kiosk->getShopButton()->getGraphics().get())) << "the HUD is back";
    EXPECT_TRUE(isShown(kiosk->getCurrencyIndicator())) << "the counters are back";
}

struct LessonWindow {
    int width, height;
};

class KioskFirstMachineLesson : public KioskLessonBars, public ::testing::WithParamInterface<LessonWindow> {};

// The lesson that teaches feeding the first machine, for a player back from
// the first level: after its first talk the world glides down to the
// machines and the guide goes on between the bars. The machine the talk is
// about stands whole between them, from its foot to the plate of coins its
// run will earn; once the talk is over that count reads on its plate, its
// digits beside the coin, not under it.
TEST_P(KioskFirstMachineLesson, TheFirstMachineStandsWholeAndItsCoinCountReadsBesideItsCoin) {
    const std::string size = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
    KioskScene* kiosk = intoTheTalkAtTheMachines(GetParam().width, GetParam().height);
    ASSERT_NE(kiosk, nullptr);
    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_TRUE(runGameUntil([&] { return layer->isWaitingForTap(); }, 10));
    ASSERT_TRUE(layer->areBlackBarsShown());
    picture("first-machine-lesson-" + size);

    const Size screen = Director::getInstance()->getVisibleSize();
    const Rect top = drawnBox(layer->getBlackBarTop().get());
    const Rect bottom = drawnBox(layer->getBlackBarBottom().get());
    const float floorY = std::max(0.0f, bottom.getMaxY()), ceilingY = std::min(screen.height, top.getMinY());
    ASSERT_GT(ceilingY - floorY, 100) << "room between the bars";
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    TextContainer* coins = machine->getCoinsLabel();
    Sprite* coin = machine->getCoinIcon();
    NumberBackground* plate = machine->getCoinsBackground();
    ASSERT_TRUE(coins && coin && plate && machine->getProductsLabel());
    ASSERT_TRUE(isShown(machine->getBody()) && isShown(coins) && isShown(coin) && isShown(plate));

    // The machine with what it carries (its plates, its bars) and the
    // counts the kiosk hangs on it.
    Rect figure = drawnBox(machine->getBody());
    for (const Node* part : {static_cast<const Node*>(coins), static_cast<const Node*>(coin),
                             static_cast<const Node*>(machine->getProductsLabel())})
        figure = figure.unionWithRect(drawnBox(part));
    ASSERT_GT(figure.size.height, 200);
    EXPECT_GE(figure.getMinY(), floorY - 0.5f) << "the machine " << describeBox(figure) << " runs under the bottom bar";
    EXPECT_LE(figure.getMaxY(), ceilingY + 0.5f) << "the machine " << describeBox(figure) << " runs under the top bar";

    // The talk tapped through (on a low screen its bubble stands over the
    // machine's top), the bars leave and the arrow shows the machine, still
    // whole on the screen.
    ASSERT_TRUE(tapThroughConversation(layer));
    runSeconds(1);
    EXPECT_TRUE(layer->areBlackBarsHidden());
    picture("first-machine-lesson-arrow-" + size);
    const Rect shown = drawnBox(machine->getBody());
    EXPECT_GE(shown.getMinY(), -0.5f) << describeBox(shown);
    EXPECT_LE(shown.getMaxY(), screen.height + 0.5f) << describeBox(shown);
    // The coin count as drawn (rows counted down from the frame's top): on
    // its plate, its digits beside the coin.
    const Rect digits = inkBox(coins), coinInk = inkBox(coin), plateRows = viewRect(drawnBox(plate));
    ASSERT_GT(digits.size.width, 0) << "the count is drawn";
    ASSERT_GT(coinInk.size.width, 0) << "the coin is drawn";
    EXPECT_LE(digits.getMaxX() + 2, coinInk.getMinX())
        << "the last digit " << describeBox(digits) << " runs into the coin " << describeBox(coinInk);
    EXPECT_GE(digits.getMinX(), plateRows.getMinX()) << describeBox(digits) << " off " << describeBox(plateRows);
    EXPECT_GE(digits.getMinY(), plateRows.getMinY() - 1) << describeBox(digits) << " off " << describeBox(plateRows);
    EXPECT_LE(digits.getMaxY(), plateRows.getMaxY() + 1) << describeBox(digits) << " off " << describeBox(plateRows);
    EXPECT_LE(coinInk.getMaxX(), plateRows.getMaxX() + 1)
        << "the coin " << describeBox(coinInk) << " off its plate " << describeBox(plateRows);
}

// The program's default window, and a 4:3 one whose bars leave less room.
INSTANTIATE_TEST_SUITE_P(Windows, KioskFirstMachineLesson,
                         ::testing::Values(LessonWindow{1136, 640}, LessonWindow{800, 600}),
                         [](const ::testing::TestParamInfo<LessonWindow>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// The talk at the machines, step by step, for the window it runs in: each
// bubble of the guide stands on the screen and leaves machine 1, the
// machine it is about, in view. On the default window and the 4:3 one of
// 1024 x 768 the bubble keeps its place beside the guide, 350 points in from
// the right edge at half the screen's height, its rim at most over the
// machine's right side, never over its middle. On a low 4:3 window
// (800 x 600) that place would hide the machine's top across its width: the
// bubble makes way for the whole machine, its body off the guide's head.
struct MachineTalkWindow {
    int width, height;
    bool keepsItsPlace;
};

class KioskMachineTalkBubbles : public KioskLessonBars, public ::testing::WithParamInterface<MachineTalkWindow> {
protected:
    // Machine 1 as the talk shows it: its body, the plate with the coins its
    // run earns and the product count the kiosk hangs on it.
    Rect machineFigure(ZombieMachine* machine) {
        Rect figure = drawnBox(machine->getBody());
        for (const Node* part :
             {static_cast<const Node*>(machine->getCoinsLabel()), static_cast<const Node*>(machine->getCoinIcon()),
              static_cast<const Node*>(machine->getCoinsBackground()),
              static_cast<const Node*>(machine->getProductsLabel())})
            if (part && isShown(part)) figure = figure.unionWithRect(drawnBox(part));
        return figure;
    }
};

TEST_P(KioskMachineTalkBubbles, EachBubbleOfTheTalkAtTheMachinesLeavesMachineOneInView) {
    const MachineTalkWindow window = GetParam();
    const std::string size = std::to_string(window.width) + "x" + std::to_string(window.height);
    KioskScene* kiosk = intoTheTalkAtTheMachines(window.width, window.height);
    ASSERT_NE(kiosk, nullptr);
    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_EQ(layer->getConversationId(), 7);
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);

    const Size visible = Director::getInstance()->getVisibleSize();
    const Rect screen(0, 0, visible.width, visible.height);
    auto apart = [](const Rect& a, const Rect& b) {
        return a.getMaxX() <= b.getMinX() || b.getMaxX() <= a.getMinX() || a.getMaxY() <= b.getMinY() ||
               b.getMaxY() <= a.getMinY();
    };
    int steps = 0;
    while (layer->isConversationRunning() && steps < 10) {
        ASSERT_TRUE(runGameUntil([&] { return layer->isWaitingForTap() || !layer->isConversationRunning(); }, 10));
        if (!layer->isConversationRunning()) break;
        ++steps;
        SCOPED_TRACE("step " + std::to_string(steps));
        ASSERT_FALSE(layer->isBubbleOnLeft()) << "the guide speaks from the right";
        TutorialBubble* bubble = layer->getRightBubble().get();
        ASSERT_TRUE(bubble && isShown(bubble));
        if (steps == 1) picture("machine-talk-" + size);
        const Rect said = drawnBox(bubble);
        const Rect figure = machineFigure(machine);
        ASSERT_GT(figure.size.height, 200) << "machine 1 shows";
        EXPECT_TRUE(screen.containsPoint(said.origin) && screen.containsPoint(Vec2(said.getMaxX(), said.getMaxY())))
            << "the bubble " << describeBox(said) << " runs off the screen";
        if (window.keepsItsPlace) {
            EXPECT_NEAR(bubble->getPositionX(), visible.width - 350, 0.5f);
            EXPECT_NEAR(bubble->getPositionY(), visible.height * 0.5f, 0.5f);
            EXPECT_GT(said.getMinX(), figure.getMidX())
                << "the bubble " << describeBox(said) << " reaches over the middle of machine 1 "
                << describeBox(figure);
        } else {
            EXPECT_TRUE(apart(said, figure))
                << "the bubble " << describeBox(said) << " covers machine 1 " << describeBox(figure);
            // The pictures draw the guide's head in the top third of his
            // figure.
            const auto& guide = layer->getRightPortrait();
            ASSERT_TRUE(guide && isShown(guide.get()));
            const Rect figureOfGuide = drawnBox(guide.get());
            const Rect head(figureOfGuide.getMinX(), figureOfGuide.getMinY() + figureOfGuide.size.height * 2 / 3,
                            figureOfGuide.size.width, figureOfGuide.size.height / 3);
            const Rect body = screenBox(bubble, bubble->frameBox(false));
            EXPECT_TRUE(apart(body, head))
                << "the bubble's body " << describeBox(body) << " covers the guide's head " << describeBox(head);
        }
        tap(Vec2(284, 160));
        runFrames(2);
    }
    EXPECT_EQ(steps, 3) << "the talk at the machines has three steps";
}

INSTANTIATE_TEST_SUITE_P(Windows, KioskMachineTalkBubbles,
                         ::testing::Values(MachineTalkWindow{1136, 640, true}, MachineTalkWindow{1024, 768, true},
                                           MachineTalkWindow{800, 600, false}),
                         [](const ::testing::TestParamInfo<MachineTalkWindow>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace gx::test
