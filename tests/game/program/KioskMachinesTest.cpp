// The squeezing machines as a player finds them in the kiosk: an owned
// machine's product and coin counts stand on their plates with the coin
// beside its count, and while a popup covers the kiosk every machine plays
// its sounds quietly, until the popup closes.

#include "KioskPlayer.h"

#include "game/app/TextContainer.h"
#include "game/data/GameDataRecords.h"
#include "game/hud/NumberBackground.h"
#include "game/kiosk/KioskScene.h"
#include "game/kiosk/ZombieMachine.h"
#include "game/ui/ButtonData.h"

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
    tap(buttonPoint(kiosk->getShopButton()));
    runSeconds(0.5);
    ASSERT_NE(kiosk->getOpenPopup(), nullptr) << "the shop button opens the shop";
    EXPECT_EQ(quietMachines(kiosk), static_cast<int>(kiosk->getMachines().size()));
    ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));
    EXPECT_EQ(quietMachines(kiosk), 0);
    EXPECT_EQ(logCount("missing resource:"), 0);
}

} // namespace
} // namespace gx::test
