// Machines bought and upgraded in the shop over the kiosk, as a player does
// it: a finger on the machine's build button opens the shop on its squeezer,
// a finger on the buy button pays. A bought machine is built on its floor
// after the world scrolls there, the heads-up layer out of the way until its
// conversation ends; an upgraded one takes its new look as the burst of the
// upgrade reaches it. A finger resting on a button presses it.

#include "KioskPlayer.h"

#include "engine/scene/Node.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/scenes/kiosk/MachineBuildButton.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/scenes/kiosk/ZombieMachine.h"
#include "game/catalogues/shop/ShopIds.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"

#include <cmath>

namespace gx::test {
namespace {

class KioskMachinePurchase : public KioskPlayer {
protected:
    // Coins and machine parts (the plants' resources) enough for any machine.
    static void fillPockets() {
        auto data = GameData::getInstance();
        data->addCash(10000000, false);
        for (int part = 0; part < 4; ++part) data->addMachinePartWithId(part, 1000);
    }
    // The shop on the machine's squeezer, opened by its build button.
    ShopScreen* openSqueezerOf(KioskScene* kiosk, int machineId) {
        ButtonData* build = kiosk->buildButtonDataForMachine(machineId);
        if (!build || build->isDisabled()) {
            ADD_FAILURE() << "machine " << machineId << "'s build button takes no touch";
            return nullptr;
        }
        // The machine's floor scrolled onto the screen first, as a finger
        // scrolls the kiosk.
        scrollKioskToButton(build);
        tapButton(build);
        runSeconds(0.6);
        auto* shop = dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
        if (!shop) ADD_FAILURE() << "no shop";
        return shop;
    }
    bool pressBuy(ShopScreen* shop) {
        auto buy = shop->getButtonDataWithId(ShopScreen::kBuyButtonId);
        if (!buy) return false;
        tapButton(buy.get());
        return true;
    }
};

TEST_F(KioskMachinePurchase, ABoughtMachineIsBuiltOnItsFloorWithTheHudOutOfTheWay) {
    KioskScene* kiosk = enterKioskAtLevel(4, [] { fillPockets(); });
    ASSERT_NE(kiosk, nullptr);
    auto record = GameData::getInstance()->getMachineData(2);
    ASSERT_FALSE(record->bought);
    ShopScreen* shop = openSqueezerOf(kiosk, 2);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getCurrentView(), ShopViews::Squeezers);
    ASSERT_TRUE(pressBuy(shop));
    ASSERT_TRUE(record->bought) << "paid";
    // The shop closes by itself on a machine bought.
    ASSERT_TRUE(runGameUntil([&] { return kiosk->getOpenPopup() == nullptr; }, 1.0));

    // The world scrolls to floor 1 with the heads-up layer hidden and no
    // touch taken.
    EXPECT_TRUE(kiosk->isHudHiddenForTutorial());
    EXPECT_FALSE(kiosk->areButtonsEnabled());
    EXPECT_FALSE(kiosk->getShopButton()->getGraphics()->isVisible());
    const float floor1 = kiosk->getPageOffsets()[1];
    ASSERT_TRUE(runGameUntil([&] { return std::fabs(kiosk->getContentNode()->getPositionY() - floor1) < 0.01f; }, 2.5))
        << "the world reaches the machine's floor";
    runSeconds(0.2);
    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getConversationId(), 31) << "the machine's own conversation";
    EXPECT_TRUE(kiosk->isHudHiddenForTutorial()) << "hidden while it talks";
    EXPECT_TRUE(kiosk->buildButtonForMachine(2)->iconHolder->isVisible()) << "the button shows the bought look";

    // Its last bubble gives the heads-up layer and the touches back.
    ASSERT_TRUE(tapThroughConversation(layer));
    runSeconds(0.5);
    EXPECT_FALSE(kiosk->isHudHiddenForTutorial());
    EXPECT_TRUE(kiosk->areButtonsEnabled());
    EXPECT_TRUE(kiosk->getShopButton()->getGraphics()->isVisible());
    EXPECT_EQ(logCount("missing resource:"), 0);
}

TEST_F(KioskMachinePurchase, AnUpgradeShowsOnTheMachineAsItsBurstReachesIt) {
    int fromLevel = 0;
    KioskScene* kiosk = enterKioskAtLevel(40, [&fromLevel] {
        fillPockets();
        fromLevel = GameData::getInstance()->getMachineData(1)->level;
    });
    ASSERT_NE(kiosk, nullptr);
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    auto record = machine->getMachineData();
    const auto before = MachineInfo::infoForMachineWithLevel(1, fromLevel, record->productUpgradeLevel);
    const auto after = MachineInfo::infoForMachineWithLevel(1, fromLevel + 1, record->productUpgradeLevel);
    ASSERT_NE(before->runSeconds, after->runSeconds);
    // Floor 1 in view, where the machine and its button stand.
    showFloorOne();
    ShopScreen* shop = openSqueezerOf(kiosk, 1);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(pressBuy(shop));
    ASSERT_TRUE(runGameUntil([&] { return record->level == fromLevel + 1; }, 0.1)) << "paid";
    EXPECT_EQ(machine->getMachineInfo()->runSeconds, before->runSeconds) << "not at once";
    ASSERT_TRUE(runGameUntil([&] { return machine->getMachineInfo()->runSeconds == after->runSeconds; }, 0.3));
    EXPECT_EQ(GameData::getInstance()->getKioskData()->lastProductId,
              ProductsInfo::productIdForProductType(after->productType, fromLevel + 1));
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// A finger resting on a heads-up button presses it; moving off lets it go
// and lifting it there opens nothing.
TEST_F(KioskMachinePurchase, AButtonLooksPressedWhileAFingerRestsOnIt) {
    KioskScene* kiosk = enterKioskAtLevel(5);
    ASSERT_NE(kiosk, nullptr);
    ButtonData* shopButton = kiosk->getShopButton();
    ASSERT_NE(shopButton, nullptr);
    Node* animated = shopButton->animatedNode.get();
    ASSERT_NE(animated, nullptr);
    const float rest = animated->getScale();
    const Vec2 at = buttonPoint(shopButton);
    ASSERT_EQ(whyUntouchable(shopButton->getGraphics().get(), at), "");
    touchDown(at);
    runFrames(8);
    EXPECT_NEAR(animated->getScale(), 0.9f * rest, 1e-3) << "pressed";
    touchMove(at + Vec2(300, 200));
    runFrames(8);
    EXPECT_NEAR(animated->getScale(), rest, 1e-3) << "the finger left it";
    touchUp(at + Vec2(300, 200));
    runFrames(8);
    EXPECT_EQ(kiosk->getOpenPopup(), nullptr);
    EXPECT_NEAR(animated->getScale(), rest, 1e-3);
}

} // namespace
} // namespace gx::test
