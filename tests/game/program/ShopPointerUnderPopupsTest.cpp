// The shop's pointer at its equipment tile, as a newcomer who has not bought
// the jetpack meets it in the homeland, and the popups that open over the
// shop: its settings panel and the account popup the panel's cloud leads to.
// The pointer belongs to the shop's menu; it is never drawn over a popup
// that covers the menu, and it points at the tile again once the shop is
// back.

#include "HomeLandPlayer.h"
#include "CatchButtonLooks.h"

#include "engine/platform/Screenshot.h"
#include "game/scenes/shell/SettingsPopup.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/PopupController.h"

#include <memory>
#include <string>

namespace gx::test {
namespace {

struct PointerWindow {
    int width, height;
};

class ShopPointerUnderPopups : public HomeLandPlayer, public ::testing::WithParamInterface<PointerWindow> {
protected:
    std::string windowName() const {
        return std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
    }

    void takePicture(const std::string& what) {
        int width = 0, height = 0;
        const std::vector<unsigned char> frame = readFrame(&width, &height);
        ASSERT_FALSE(frame.empty());
        EXPECT_TRUE(
            writeScreenshotPNG(buildPictureFolder("screens") + "shop_pointer_" + what + "_" + windowName() + ".png",
                               width, height, frame));
    }

    // How the shop's arrow shows over `popup`: "" when it is hidden, drawn
    // under the popup, or beside it.
    std::string arrowOver(TutorialLayer* layer, Node* popup) {
        Node* arrow = layer->getUiArrow().get();
        if (!arrow || !isShown(arrow) || !whyNotSeen(arrow).empty()) return "";
        if (!isDrawnOver(arrow, popup)) return "";
        const Rect arrowBox = drawnBox(arrow), popupBox = drawnBox(popup);
        if (!arrowBox.intersectsRect(popupBox)) return "";
        return "the arrow " + describeBox(arrowBox) + " is drawn over the popup " + describeBox(popupBox);
    }

    SettingsPopup* openSettings(PopupController* shop) {
        const auto wheel = shop->getButtonDataWithId(ShopScreen::kSettingsButtonId);
        if (!wheel || !tapButton(wheel.get())) return nullptr;
        runSeconds(0.5);
        return dynamic_cast<SettingsPopup*>(
            findNode([](Node* node) { return dynamic_cast<SettingsPopup*>(node) != nullptr; }));
    }

    // The settings panel's button of that id, tapped by a finger that is
    // held past the panel its tap removes.
    bool tapSettingsButton(SettingsPopup* settings, int id) {
        std::shared_ptr<ButtonData> button;
        for (const auto& each : settings->getButtonList())
            if (each->buttonId == id) button = each;
        return button && tapButton(button.get());
    }

    // The arrow points at the equipment tile again: shown, seen, where it
    // stood when the shop first opened.
    void expectArrowBackAtTheTile(TutorialLayer* layer, const Vec2& tip, const char* after) {
        SCOPED_TRACE(after);
        ASSERT_TRUE(layer->isUiArrowShown()) << "the arrow is gone";
        Node* arrow = layer->getUiArrow().get();
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(whyNotSeen(arrow), "");
        EXPECT_NEAR(layer->getUiArrowHolder()->getPositionX(), tip.x, 0.5f);
        EXPECT_NEAR(layer->getUiArrowHolder()->getPositionY(), tip.y, 0.5f);
    }
};

TEST_P(ShopPointerUnderPopups, TheArrowStaysWithTheShopsMenu) {
    setLaunchSize(GetParam().width, GetParam().height);
    launchAsHomeLandPlayer();
    const auto jetpack = GameData::getInstance()->getEquipmentData(20);
    ASSERT_TRUE(jetpack && !jetpack->bought) << "a newcomer has no jetpack yet";
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    TutorialLayer* layer = home->getTutorialLayer();
    ASSERT_NE(layer, nullptr);

    // The cart's shop opens on its menu, the arrow at the equipment tile.
    const auto cart = home->getButtonWithId(5);
    ASSERT_TRUE(cart && tapButton(cart.get()));
    runSeconds(1.5);
    PopupController* shop = home->getShopPopup();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(layer->isUiArrowShown()) << "the shop's menu points at the equipment tile";
    ASSERT_EQ(whyNotSeen(layer->getUiArrow().get()), "");
    const Vec2 tip = layer->getUiArrowHolder()->getPosition();
    const auto equipment = shop->getButtonDataWithId(ShopScreen::kEquipmentMenuId);
    ASSERT_TRUE(equipment && equipment->getGraphics());
    EXPECT_TRUE(drawnBox(equipment->getGraphics().get()).containsPoint(tip)) << "the tip is on the tile";

    // The settings wheel: its panel covers the menu; closed, the menu is back.
    SettingsPopup* settings = openSettings(shop);
    ASSERT_NE(settings, nullptr) << "the wheel opens the settings panel";
    takePicture("settings");
    EXPECT_EQ(arrowOver(layer, settings), "") << "over the settings panel";
    ASSERT_TRUE(tapSettingsButton(settings, SettingsPopup::kCloseId));
    runSeconds(1.0);
    expectArrowBackAtTheTile(layer, tip, "the settings panel closed");

    // The panel's cloud: the shop makes way for the account popup.
    settings = openSettings(shop);
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(tapSettingsButton(settings, SettingsPopup::kCloudId));
    ProfilePopupBind* account = nullptr;
    ASSERT_TRUE(runUntil(
        [&] {
            account = dynamic_cast<ProfilePopupBind*>(
                findNode([](Node* node) { return dynamic_cast<ProfilePopupBind*>(node) != nullptr; }));
            return account && account->hasAnimatedIn();
        },
        20))
        << "the cloud opens the account popup";
    runSeconds(1.0);
    takePicture("account");
    EXPECT_EQ(arrowOver(layer, account), "") << "over the account popup";

    // Its close button brings the shop back with its arrow.
    const auto close = account->getButtonDataWithId(PopupController::kCloseButtonId);
    ASSERT_TRUE(close && tapButton(close.get()));
    runSeconds(1.5);
    ASSERT_EQ(home->getShopPopup(), shop);
    ASSERT_TRUE(isShown(shop)) << "the shop is back";
    expectArrowBackAtTheTile(layer, tip, "the account popup closed");
}

INSTANTIATE_TEST_SUITE_P(Popups, ShopPointerUnderPopups,
                         ::testing::Values(PointerWindow{1136, 640}, PointerWindow{800, 600}),
                         [](const ::testing::TestParamInfo<PointerWindow>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace gx::test
