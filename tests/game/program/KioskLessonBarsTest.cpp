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

// The lesson that teaches feeding the first machine: after its first talk
// the world glides down to the machine floor and the guide goes on under
// the bars. What the talk is about stands between the bars: the first
// machine whole, from its top to its foot, and the plate of coins its
// products will earn, at the machine with room for every digit.
TEST_P(KioskFirstMachineLesson, TheFirstMachineStandsWholeBetweenTheBars) {
    setLaunchSize(GetParam().width, GetParam().height);
    launchWithSession();
    ASSERT_FALSE(HasFatalFailure());
    GameData::getInstance()->setPlayerLevel(1);
    ASSERT_TRUE(markLessonsDone(2));
    waitForMenu();
    ASSERT_FALSE(HasFatalFailure());
    tapMenuButton(MainMenu::kPlayButton);
    KioskScene* kiosk = waitForKiosk();
    ASSERT_NE(kiosk, nullptr);
    ASSERT_EQ(kiosk->getLesson(), KioskScene::Lesson::ZombieUsage);
    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(runGameUntil([&] { return layer->isConversationRunning(); }, 3));
    ASSERT_EQ(layer->getConversationId(), 6);
    ASSERT_TRUE(tapThroughConversation(layer));
    ASSERT_TRUE(runGameUntil([&] { return layer->isConversationRunning(); }, 6)) << "the talk at the machines";
    ASSERT_EQ(layer->getConversationId(), 7);
    ASSERT_TRUE(runUntil([&] { return layer->isWaitingForTap(); }, 10));
    ASSERT_TRUE(layer->areBlackBarsShown());
    picture("first-machine-lesson-" + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height));

    const Size screen = Director::getInstance()->getVisibleSize();
    const Rect top = drawnBox(layer->getBlackBarTop().get());
    const Rect bottom = drawnBox(layer->getBlackBarBottom().get());
    const float floorY = std::max(0.0f, bottom.getMaxY()), ceilingY = std::min(screen.height, top.getMinY());
    ASSERT_GT(ceilingY - floorY, 100) << "room between the bars";
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    // The machine with everything it carries: its counts' plates, its bars.
    const Rect figure = drawnBox(machine->getBody());
    ASSERT_GT(figure.size.height, 200);
    EXPECT_GE(figure.getMinY(), floorY - 0.5f) << "the machine " << describeBox(figure) << " runs under the bottom bar";
    EXPECT_LE(figure.getMaxY(), ceilingY + 0.5f) << "the machine " << describeBox(figure) << " runs under the top bar";

    // The talk ends, the bars leave and the arrow shows the machine. The
    // coins plate: its count and its coin on it, apart; the plate on the
    // products' plate, over it and overlapping it sideways, not floating
    // above the machine.
    ASSERT_TRUE(tapThroughConversation(layer));
    runSeconds(1);
    picture("first-machine-lesson-arrow-" + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height));
    TextContainer* coins = machine->getCoinsLabel();
    Sprite* coin = machine->getCoinIcon();
    Node* plate = machine->getCoinsBackground();
    Node* productsPlate = machine->getProductsBackground();
    ASSERT_TRUE(coins && coin && plate && productsPlate);
    ASSERT_TRUE(isShown(coins) && isShown(coin) && isShown(plate) && isShown(productsPlate));
    EXPECT_EQ(coins->getText(), "50");
    const Rect digits = inkBox(coins), pill = drawnBox(plate), products = drawnBox(productsPlate);
    const Rect icon = drawnBox(coin);
    ASSERT_GT(digits.size.width, 0);
    // inkBox counts rows down from the top; the other boxes are in points
    // with y up, on a screen as many points high as it has pixels here.
    const Rect pillRows = viewRect(pill), iconRows = viewRect(icon);
    EXPECT_GE(digits.getMinX(), pillRows.getMinX())
        << "digits " << describeBox(digits) << " pill " << describeBox(pillRows);
    EXPECT_LE(digits.getMaxY(), pillRows.getMaxY() + 1)
        << "digits " << describeBox(digits) << " pill " << describeBox(pillRows);
    EXPECT_GE(digits.getMinY(), pillRows.getMinY() - 1)
        << "digits " << describeBox(digits) << " pill " << describeBox(pillRows);
    EXPECT_LE(digits.getMaxX() + 3, iconRows.getMinX())
        << "the last digit " << describeBox(digits) << " touches the coin " << describeBox(iconRows);
    EXPECT_LE(icon.getMaxX(), pill.getMaxX() + 1) << "the coin " << describeBox(icon) << " off its plate";
    EXPECT_GE(pill.getMinY(), products.getMaxY() - 0.5f) << "the plates overlap";
    EXPECT_LE(pill.getMinY(), products.getMaxY() + 10)
        << "the coins plate " << describeBox(pill) << " floats above the products' plate " << describeBox(products);
    EXPECT_GT(std::min(pill.getMaxX(), products.getMaxX()) - std::max(pill.getMinX(), products.getMinX()),
              pill.size.width / 2)
        << "the coins plate " << describeBox(pill) << " beside the products' plate " << describeBox(products);
    EXPECT_LE(pill.getMaxY(), ceilingY) << "the coins plate where the top bar was";
}

INSTANTIATE_TEST_SUITE_P(Windows, KioskFirstMachineLesson,
                         ::testing::Values(LessonWindow{1136, 640}, LessonWindow{800, 600}),
                         [](const ::testing::TestParamInfo<LessonWindow>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace gx::test
