// The squeezing machines as a player finds them in the kiosk: an owned
// machine's product and coin counts stand on their plates with the coin
// beside its count; while a popup covers the kiosk every machine plays its
// sounds quietly, until the popup closes; and zombies fed through the list
// start a run that counts toward the products statistic and counts down.
// Under the developer's hide-interface switch the machines stand bare: no
// counts, plates, bars or build buttons.

#include "KioskPlayer.h"

#include "engine/platform/Screenshot.h"
#include "engine/scene/Director.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/DebugVariables.h"
#include "game/ui/widgets/NumberBackground.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/scenes/kiosk/MachineBuildButton.h"
#include "game/scenes/kiosk/ZombieMachine.h"
#include "game/scenes/kiosk/ZombieMachineProgressBar.h"
#include "game/scenes/popups/ZombieListCards.h"
#include "game/scenes/popups/ZombieListDialog.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class KioskMachines : public KioskPlayer {
protected:
    static int quietMachines(KioskScene* kiosk) {
        int n = 0;
        for (const auto& machine : kiosk->getMachines()) n += machine->hasQuietSounds();
        return n;
    }
};

TEST_F(KioskMachines, CountsStandOnPlatesAndMachinesGoQuietUnderAPopup) {
    KioskScene* kiosk = enterKioskAtLevel(1);
    ASSERT_NE(kiosk, nullptr);
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(machine->getMachineData()->bought);

    TextContainer* coins = machine->getCoinsLabel();
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->getText(), "50") << "ten products at 5 coins";
    EXPECT_TRUE(coins->isVisible());
    NumberBackground* coinsPlate = machine->getCoinsBackground();
    NumberBackground* productsPlate = machine->getProductsBackground();
    ASSERT_NE(coinsPlate, nullptr);
    ASSERT_NE(productsPlate, nullptr);
    EXPECT_TRUE(coinsPlate->isVisible());
    EXPECT_TRUE(productsPlate->isVisible());
    EXPECT_GT(coinsPlate->getTotalWidth().first, 66) << "the plate takes the count's width";
    // The count, its coin and its plate share one height on the screen.
    const Vec2 plateAt = coinsPlate->convertToWorldSpace(Vec2::ZERO);
    const Vec2 coinAt = machine->getCoinIcon()->getParent()->convertToWorldSpace(machine->getCoinIcon()->getPosition());
    const Vec2 countAt = coins->getParent()->convertToWorldSpace(coins->getPosition());
    EXPECT_NEAR(coinAt.y, plateAt.y, 0.5f);
    EXPECT_NEAR(countAt.y, plateAt.y, 0.5f);
    EXPECT_GT(coinAt.x, countAt.x) << "the coin stands right of its count";

    // The shop covers the kiosk: every machine goes quiet; closed, they play
    // at full volume again.
    EXPECT_EQ(quietMachines(kiosk), 0);
    tapButton(kiosk->getShopButton());
    runSeconds(0.5);
    ASSERT_NE(kiosk->getOpenPopup(), nullptr) << "the shop button opens the shop";
    EXPECT_EQ(quietMachines(kiosk), static_cast<int>(kiosk->getMachines().size()));
    ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));
    EXPECT_EQ(quietMachines(kiosk), 0);
    EXPECT_EQ(logCount("missing resource:"), 0);
}

TEST_F(KioskMachines, FedZombiesStartARunThatCountsAndCountsDown) {
    KioskScene* kiosk = enterKioskWithOnlyZombies(5, 101, 3);
    ASSERT_NE(kiosk, nullptr);
    auto& store = QMNSUD::getInstance();
    const int before = QMNSUD::getInteger(store, "productNum");
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    ASSERT_FALSE(machine->isProducing());
    showFloorOne();
    ASSERT_EQ(kiosk->getCurrentPage(), 1);
    ZombieListDialog* dialog = openZombieList(kiosk, machine);
    ASSERT_NE(dialog, nullptr) << "an idle machine opens the zombie list";
    ASSERT_TRUE(pickListedZombies(dialog, 3));
    confirmFeeding(dialog);
    ASSERT_TRUE(machine->isProducing()) << "the three zombies started the run";
    EXPECT_EQ(QMNSUD::getInteger(store, "productNum"), before + 10) << "the run's ten products are counted";
    EXPECT_FALSE(QMNSUD::getBoolWithDefault(store, "product", false)) << "once per confirm";
    EXPECT_EQ(machine->getProductsLabel()->getText(), "10");
    EXPECT_EQ(machine->getCoinsLabel()->getText(), "50");
    EXPECT_TRUE(machine->getRunBar()->isVisible());

    // The first of ten products in 60 s is made after 6 s; the counts and
    // the plate under the coins follow.
    const float plate = machine->getCoinsBackground()->getTotalWidth().first;
    runSeconds(7.5);
    EXPECT_EQ(machine->getMachineData()->productsMade, 1);
    EXPECT_EQ(machine->getProductsLabel()->getText(), "9");
    EXPECT_EQ(machine->getCoinsLabel()->getText(), "45");
    EXPECT_EQ(machine->getCoinsBackground()->getTotalWidth().first, plate) << "two digits still";
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// The start button of a machine's zombie list answers only with the
// zombies the machine takes: until every kind is complete it shows the
// disabled look (greyed, its caption dimmed) and a tap on it starts nothing;
// the last zombie picked brings its colour back, and a tap starts the run.
TEST_F(KioskMachines, TheStartButtonIsGreyedUntilTheMachinesZombiesArePicked) {
    KioskScene* kiosk = enterKioskWithOnlyZombies(5, 101, 3);
    ASSERT_NE(kiosk, nullptr);
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    ASSERT_FALSE(machine->isProducing());
    showFloorOne();
    ASSERT_EQ(kiosk->getCurrentPage(), 1);
    ZombieListDialog* dialog = openZombieList(kiosk, machine);
    ASSERT_NE(dialog, nullptr) << "an idle machine opens the zombie list";
    ASSERT_EQ(dialog->getMachineKinds(), std::vector<int>{101});
    ASSERT_EQ(dialog->getRequiredByKind().at(101), 3) << "machine 1 takes three zombies of kind 101";
    const auto start = dialog->getButtonDataWithId(ZombieListDialog::kProductionButtonId);
    ASSERT_NE(start, nullptr);
    ButtonGraphics* button = dialog->getProductionButton();
    ASSERT_NE(button, nullptr);
    runSeconds(0.5);

    // The button's fill as drawn, below its caption: its own coin green, or
    // the grey of the disabled look at half strength over the dark popup.
    // The middle one of a row of points across the fill.
    const Vec2 at = buttonPoint(start.get());
    const auto green = [this, &at] {
        runFrames(1);
        std::vector<int> row;
        for (float dx = -50; dx <= 50; dx += 10) {
            const std::array<int, 4> p = pixelAt(Vec2(at.x + dx, at.y - 24));
            row.push_back(p[1] - std::max(p[0], p[2]));
        }
        std::nth_element(row.begin(), row.begin() + row.size() / 2, row.end());
        return row[row.size() / 2];
    };
    const auto picture = [this](const std::string& name) {
        int width = 0, height = 0;
        runFrames(1);
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("kiosk_machines") + name + ".png", width, height, rgba));
    };
    TextContainer* caption = dialog->getConfirmCaption();
    ASSERT_NE(caption, nullptr);
    for (int picked = 0; picked < 3; ++picked) {
        SCOPED_TRACE(picked);
        EXPECT_LT(green(), 20) << "the start button shows its colour with " << picked << " of 3 picked";
        EXPECT_LT(caption->getOpacity(), 200) << "the caption is not dimmed";
        if (picked == 2) picture("start_button_greyed");
        // A finger on it now starts nothing, and the list stays.
        tapButton(start.get());
        runFrames(2);
        EXPECT_FALSE(machine->isProducing());
        EXPECT_EQ(kiosk->getOpenPopup(), dialog);
        const auto listed = dialog->getShownList();
        ASSERT_GT(listed.size(), static_cast<size_t>(picked));
        ZombieListScrollButton* card = dialog->cardFor(listed[picked].get());
        ASSERT_NE(card, nullptr);
        tapNode(card);
        runFrames(2);
    }
    EXPECT_GT(green(), 60) << "all three picked: the start button shows its green";
    EXPECT_EQ(caption->getOpacity(), 255);
    picture("start_button_ready");
    tapButton(start.get());
    runFrames(2);
    EXPECT_TRUE(machine->isProducing()) << "the start button started nothing with the three zombies";
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// A popup grows out of what opened it and settles in the middle of the
// screen: the zombie list out of the tapped machine, the shop out of its
// button; one opened from no place (the level-up, the slot machine) just
// shows in the middle.
TEST_F(KioskMachines, PopupsGrowOutOfWhatOpensThem) {
    KioskScene* kiosk = enterKioskAtLevel(5);
    ASSERT_NE(kiosk, nullptr);
    const Size screen = Director::getInstance()->getVisibleSize();
    const Vec2 centre(screen.width / 2, screen.height / 2);
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    showFloorOne();
    ASSERT_EQ(kiosk->getCurrentPage(), 1);

    struct Opener {
        const char* name;
        std::function<Vec2()> origin;
        std::function<void()> open;
    };
    const Opener openers[] = {
        {"the zombie list out of the machine", [&] { return machine->convertToWorldSpace(Vec2(0, 100)); },
         [&] { tapNode(machine->getBody()); }},
        {"the shop out of its button",
         [&] { return kiosk->getShopButton()->getGraphics()->convertToWorldSpace(Vec2::ZERO); },
         [&] { tapButton(kiosk->getShopButton()); }},
    };
    for (const Opener& opener : openers) {
        SCOPED_TRACE(opener.name);
        const Vec2 origin = opener.origin();
        ASSERT_GT(origin.distance(centre), 150) << "an origin away from the middle shows the growth";
        opener.open();
        PopupController* popup = kiosk->getOpenPopup();
        ASSERT_NE(popup, nullptr);
        // Where the popup's box stands on the screen: its frame's middle.
        const auto middle = [popup] { return popup->getFrame()->convertToWorldSpace(Vec2::ZERO); };
        const Vec2 early = middle();
        EXPECT_GT(early.distance(centre), 100) << "it starts out at its origin";
        EXPECT_EQ(early.x < centre.x, origin.x < centre.x) << "on the origin's side";
        runSeconds(0.5);
        EXPECT_NEAR(middle().x, centre.x, 1.0f) << "and settles in the middle";
        EXPECT_NEAR(middle().y, centre.y, 40.0f) << "and settles in the middle";
        ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));
        runSeconds(0.5);
    }
    EXPECT_EQ(logCount("missing resource:"), 0);
}

TEST_F(KioskMachines, HideInterfaceSwitchLeavesTheMachinesBare) {
    struct Restore {
        ~Restore() { DebugVariables::getInstance()->hideUserInterface = false; }
    } restore;
    KioskScene* kiosk = enterKioskAtLevel(5, [] { DebugVariables::getInstance()->hideUserInterface = true; });
    ASSERT_NE(kiosk, nullptr);
    ZombieMachine* owned = kiosk->machineWithId(1);
    ASSERT_NE(owned, nullptr);
    ASSERT_TRUE(owned->getMachineData()->bought);
    EXPECT_TRUE(owned->getBody()->isVisible()) << "the machine itself shows";
    for (Node* node :
         {static_cast<Node*>(owned->getProductsLabel()), static_cast<Node*>(owned->getCoinsLabel()),
          static_cast<Node*>(owned->getCoinIcon()), static_cast<Node*>(owned->getCoinsBackground()),
          static_cast<Node*>(owned->getProductsBackground()), static_cast<Node*>(owned->getIngredientBar())})
        EXPECT_FALSE(node->isVisible());
    // Build buttons, owned machine or not, are hidden and take no touch.
    for (int id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        MachineBuildButton* button = kiosk->buildButtonForMachine(id);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isVisible());
        EXPECT_TRUE(kiosk->buildButtonDataForMachine(id)->isDisabled());
    }
}

} // namespace
} // namespace gx::test
