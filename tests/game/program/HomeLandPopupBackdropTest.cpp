// The homeland's popups as a player meets them: the worker list a finger on
// the room opens, and the shop of the cart button. The homeland behind
// recedes into the dark as a whole: the room, and with it what stands on
// its right edge (the speed-up button under the counters, the page bar's
// handle), none of which may stay lit beside the panel as if it were part
// of the popup.

#include "HomeLandPlayer.h"
#include "CatchButtonLooks.h"
#include "ScreenContrast.h"

#include "engine/platform/Screenshot.h"
#include "engine/scene/Camera.h"
#include "game/core/shell/TextContainer.h"
#include "game/scenes/homeland/PlantLevelUp.h"
#include "game/scenes/kiosk/KioskScrollBar.h"
#include "game/scenes/shell/SettingsPopup.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/services/online/GameDataNew.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/PopupController.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace gx::test {
namespace {

// The share of its light the screen keeps with the popup and the dim, over
// the pixels of `area` (frame pixels, y down) outside `hole`, where the popup
// draws nothing; -1 when no more than `least` light is left to measure.
double lightKeptIn(const Rect& area, const Rect& hole, const std::vector<unsigned char>& with,
                   const std::vector<unsigned char>& lit, const std::vector<unsigned char>& popupAlone, int width,
                   int height, double least) {
    double before = 0, after = 0;
    for (int y = std::max(0, static_cast<int>(area.getMinY())); y < std::min(height, int(area.getMaxY())); ++y)
        for (int x = std::max(0, static_cast<int>(area.getMinX())); x < std::min(width, int(area.getMaxX())); ++x) {
            if (hole.size.width > 0 && hole.containsPoint(Vec2(x + 0.5f, y + 0.5f))) continue;
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            if (popupAlone[at] + popupAlone[at + 1] + popupAlone[at + 2] > 6) continue;
            before += lit[at] + lit[at + 1] + lit[at + 2];
            after += with[at] + with[at + 1] + with[at + 2];
        }
    return before > least ? after / before : -1;
}

enum class HomePopup { WorkerList, Shop };

struct BackdropWindow {
    int width, height;
};

// A homeland player's fixture that reads the screen round an open popup.
class HomeLandBehindPopup : public HomeLandPlayer {
protected:
    // The screen with the popup up (`with`, saved as `picture` for a person
    // to look at), without the popup and its dim (`lit`), and with only the
    // popup (`popupAlone`): `behind` the scene's children under the dim,
    // `front` those over it. `with` is empty when no frame could be read.
    struct Frames {
        std::vector<unsigned char> with, lit, popupAlone;
        int width = 0, height = 0;
    };
    Frames framesAround(Node* dim, const std::vector<Node*>& behind, const std::vector<Node*>& front,
                        const std::string& picture) {
        Frames frames;
        runFrames(1);
        frames.with = readFrame(&frames.width, &frames.height);
        if (frames.with.empty()) return frames;
        EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("screens") + picture + ".png", frames.width, frames.height,
                                       frames.with));
        std::vector<Node*> withoutPopup = front;
        withoutPopup.push_back(dim);
        frames.lit = frameWithout(view(), withoutPopup);
        std::vector<Node*> withoutHome = behind;
        withoutHome.push_back(dim);
        frames.popupAlone = frameWithout(view(), withoutHome);
        return frames;
    }
};

class HomeLandPopupBackdrop : public HomeLandBehindPopup,
                              public ::testing::WithParamInterface<std::tuple<HomePopup, BackdropWindow>> {
protected:
    static std::string name(HomePopup popup) { return popup == HomePopup::WorkerList ? "worker_list" : "shop"; }
    HomePopup shownPopup() const { return std::get<0>(GetParam()); }
    BackdropWindow window() const { return std::get<1>(GetParam()); }

    // The light `node`'s pixels keep with the popup open, as a share of
    // their light without the popup and its dim; pixels the popup draws on
    // are left out. -1 when none of its pixels shows beside the popup.
    double lightKept(Node* node, const std::vector<unsigned char>& with, const std::vector<unsigned char>& lit,
                     const std::vector<unsigned char>& popupAlone, int width, int height) {
        return lightKeptIn(viewRect(drawnBox(node)), Rect(), with, lit, popupAlone, width, height, 0);
    }
};

// The worker list and the shop open over the smelting works; the speed-up
// button leaves the screen with the rest of the interface (a finger on the
// room, which settles the strip on its plant again, does not bring it
// back). Wherever the popup draws nothing, every part of the screen keeps
// at most half its light, and so does the page bar's handle beside the
// panel.
TEST_P(HomeLandPopupBackdrop, TheHomelandRecedesIntoTheDarkBehindThePopup) {
    setLaunchSize(window().width, window().height);
    launchAsHomeLandPlayer();
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(flickTo(home, kSmelting));
    runSeconds(1.0);
    const auto speedUp = home->getButtonWithId(7);
    ASSERT_TRUE(speedUp && speedUp->getGraphics());
    ASSERT_EQ(whyNotSeen(speedUp->getGraphics().get()), "") << "the speed-up button shows before the popup";
    if (shownPopup() == HomePopup::WorkerList) {
        // A finger on the room, clear of its buttons.
        tap(stripPoint());
    } else {
        const auto shop = home->getButtonWithId(5);
        ASSERT_TRUE(shop);
        ASSERT_TRUE(tapButton(shop.get()));
    }
    runSeconds(1.5);
    PopupController* popup = nullptr;
    Node* dim = nullptr;
    for (Node* child : home->getChildren()) {
        if (auto* open = dynamic_cast<PopupController*>(child)) popup = open;
        if (dynamic_cast<LayerColor*>(child)) dim = child;
    }
    ASSERT_NE(popup, nullptr) << "no popup opened";
    ASSERT_NE(dim, nullptr);
    ASSERT_TRUE(isShown(dim)) << "a popup is open: its dim is up";
    // The interface has slid out of the screen for the popup, the speed-up
    // button with it, and stays out while the popup is open.
    EXPECT_NE(whyNotSeen(speedUp->getGraphics().get()), "") << "the speed-up button stays beside the popup";

    // The homeland is what the scene draws under the dim; the popup (and the
    // counters it slides in) over it.
    std::vector<Node*> behind, front;
    for (Node* child : home->getChildren()) {
        if (child == dim || !child->isVisible() || dynamic_cast<Camera*>(child)) continue;
        (child->getLocalZOrder() < dim->getLocalZOrder() ? behind : front).push_back(child);
    }
    const Frames frames = framesAround(dim, behind, front,
                                       "homeland_popup_backdrop_" + name(shownPopup()) + "_" +
                                           std::to_string(window().width) + "x" + std::to_string(window().height));
    const std::vector<unsigned char>&with = frames.with, &lit = frames.lit, &popupAlone = frames.popupAlone;
    const int width = frames.width, height = frames.height;
    ASSERT_FALSE(with.empty());
    ASSERT_EQ(lit.size(), with.size());
    ASSERT_EQ(popupAlone.size(), with.size());

    const LightKept kept = lightKeptBehind(with, lit, popupAlone, width, height);
    EXPECT_GE(expectEachBlockKeepsAtMost(kept, 0.5, "the homeland"), 4) << "the homeland shows around the panel";
    KioskScrollBar* bar = home->getPageBar();
    ASSERT_NE(bar, nullptr);
    for (Node* part : {static_cast<Node*>(speedUp->getGraphics().get()), static_cast<Node*>(bar->getHandle())}) {
        if (!part || !isShown(part)) continue;
        const double share = lightKept(part, with, lit, popupAlone, width, height);
        SCOPED_TRACE(part == bar->getHandle() ? "the page bar's handle" : "the speed-up button");
        EXPECT_LE(share, 0.5) << "it keeps " << share * 100 << " % of its light";
    }
}

INSTANTIATE_TEST_SUITE_P(Popups, HomeLandPopupBackdrop,
                         ::testing::Combine(::testing::Values(HomePopup::WorkerList, HomePopup::Shop),
                                            ::testing::Values(BackdropWindow{1136, 640}, BackdropWindow{800, 600})),
                         [](const ::testing::TestParamInfo<std::tuple<HomePopup, BackdropWindow>>& info) {
                             const BackdropWindow window = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param) == HomePopup::WorkerList ? "WorkerList"
                                                                                                 : "Shop") +
                                    "_" + std::to_string(window.width) + "x" + std::to_string(window.height);
                         });

// The page bar's handle, the knob on the room's right wall, behind the
// homeland's smaller popups: the plant upgrade popup of the bottom bar, the
// offer of more plutonium a speed-up without enough of it opens, the offer
// of more coins an upgrade without enough of them opens over the upgrade
// popup, and the account popup the shop's settings lead to. Each darkens the
// scene by a fifth of black, or, opened over another popup, leaves the dim
// of the one under it; the knob is darkened with the wall round it, never
// left brighter as if it belonged to the popup.
enum class KnobPopup { LevelUp, NotEnoughForSpeedUp, NotEnoughForUpgrade, Account };

struct KnobCase {
    const char* name;
    KnobPopup popup;
    // The dim's opacity (0 to 1) that stands behind the popup; below 0 when
    // it is the dim of the popup under it.
    float dim;
};

class HomeLandKnobBehindPopups : public HomeLandBehindPopup,
                                 public ::testing::WithParamInterface<std::tuple<KnobCase, BackdropWindow>> {
protected:
    // Tapped by a finger on a popup's button of that id; whether it was.
    bool tapPopupButton(PopupController* popup, int id) {
        const auto button = popup ? popup->getButtonDataWithId(id) : nullptr;
        if (!button) {
            ADD_FAILURE() << "no button " << id;
            return false;
        }
        return tapButton(button.get());
    }

    // The case's popup opened on the smelting works as a player opens it;
    // null (with a failure) where a step fails.
    PopupController* open(HomeLand* home, KnobPopup popup) {
        switch (popup) {
        case KnobPopup::LevelUp:
        case KnobPopup::NotEnoughForUpgrade: {
            const auto upgrade = home->getButtonWithId(6);
            if (!upgrade || !tapButton(upgrade.get())) break;
            runSeconds(1.5);
            if (popup == KnobPopup::LevelUp) return home->getLevelUpPopup();
            if (!tapPopupButton(home->getLevelUpPopup(), PopupHomeLvUp::kUpgradeButtonId)) break;
            runSeconds(1.5);
            return home->getNotEnoughPopup();
        }
        case KnobPopup::NotEnoughForSpeedUp: {
            const auto speedUp = home->getButtonWithId(7);
            if (!speedUp || !tapButton(speedUp.get())) break;
            runSeconds(1.5);
            return home->getNotEnoughPopup();
        }
        case KnobPopup::Account: {
            // The cart's shop, its settings wheel, then the panel's cloud.
            const auto cart = home->getButtonWithId(5);
            if (!cart || !tapButton(cart.get())) break;
            runSeconds(1.5);
            if (!tapPopupButton(home->getShopPopup(), ShopScreen::kSettingsButtonId)) break;
            runSeconds(0.5);
            auto* settings = dynamic_cast<SettingsPopup*>(
                findNode([](Node* node) { return dynamic_cast<SettingsPopup*>(node) != nullptr; }));
            if (!settings) break;
            // The panel goes away under the finger: its button is held past it.
            std::shared_ptr<ButtonData> cloud;
            for (const auto& button : settings->getButtonList())
                if (button->buttonId == SettingsPopup::kCloudId) cloud = button;
            if (!cloud || !tapButton(cloud.get())) break;
            ProfilePopupBind* account = nullptr;
            runUntil(
                [&] {
                    account = dynamic_cast<ProfilePopupBind*>(
                        findNode([](Node* node) { return dynamic_cast<ProfilePopupBind*>(node) != nullptr; }));
                    return account && account->hasAnimatedIn();
                },
                20);
            runSeconds(1.0);
            return account;
        }
        }
        ADD_FAILURE() << "a step on the way to the popup failed";
        return nullptr;
    }
};

TEST_P(HomeLandKnobBehindPopups, TheKnobIsDarkenedWithTheWallRoundIt) {
    const KnobCase& shown = std::get<0>(GetParam());
    const BackdropWindow window = std::get<1>(GetParam());
    setLaunchSize(window.width, window.height);
    launchAsHomeLandPlayer();
    if (shown.popup == KnobPopup::NotEnoughForSpeedUp) {
        // A cycle running and no plutonium to finish it at once.
        fillTheSmeltingWorks();
        GameDataNew::getInstance()->setJewelCount(0);
    }
    if (shown.popup == KnobPopup::NotEnoughForUpgrade) GameData::getInstance()->setCash(0);
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(flickTo(home, kSmelting));
    runSeconds(1.0);
    PopupController* popup = open(home, shown.popup);
    ASSERT_NE(popup, nullptr) << "the popup did not open";
    ASSERT_TRUE(isShown(popup));
    Node* dim = nullptr;
    for (Node* child : home->getChildren())
        if (dynamic_cast<LayerColor*>(child)) dim = child;
    ASSERT_NE(dim, nullptr);
    ASSERT_TRUE(isShown(dim)) << "a popup is open: its dim is up";
    if (shown.dim >= 0) {
        EXPECT_EQ(dim->getOpacity(), static_cast<int>(shown.dim * 255)) << "the popup's dim";
    }
    KioskScrollBar* bar = home->getPageBar();
    ASSERT_NE(bar, nullptr);
    Node* knob = bar->getHandle();
    ASSERT_NE(knob, nullptr);
    ASSERT_TRUE(isShown(knob)) << "the knob stays on the wall behind the popup";

    // The homeland: what the scene draws under the dim, and the knob with
    // what holds it wherever that is drawn; over it the popups and the
    // counters they slide in.
    Node* knobHolder = knob;
    while (knobHolder->getParent() && knobHolder->getParent() != home) knobHolder = knobHolder->getParent();
    std::vector<Node*> behind, front;
    for (Node* child : home->getChildren()) {
        if (child == dim || !child->isVisible() || dynamic_cast<Camera*>(child)) continue;
        (child == knobHolder || child->getLocalZOrder() < dim->getLocalZOrder() ? behind : front).push_back(child);
    }
    const Frames frames = framesAround(dim, behind, front,
                                       "homeland_knob_" + std::string(shown.name) + "_" + std::to_string(window.width) +
                                           "x" + std::to_string(window.height));
    const std::vector<unsigned char>&with = frames.with, &lit = frames.lit, &popupAlone = frames.popupAlone;
    const int width = frames.width, height = frames.height;
    ASSERT_FALSE(with.empty());
    ASSERT_EQ(lit.size(), with.size());
    ASSERT_EQ(popupAlone.size(), with.size());

    // The knob's own pixels, and the wall in a frame of 24 pixels round it
    // (the bar's groove that the knob runs in left out).
    const Rect knobBox = viewRect(drawnBox(knob));
    const Rect barBox = viewRect(drawnBox(bar)).unionWithRect(knobBox);
    const Rect round(knobBox.getMinX() - 24, knobBox.getMinY() - 24, knobBox.size.width + 48, knobBox.size.height + 48);
    // Under 300 units of light there are too few lit pixels to measure.
    const double knobKeeps = lightKeptIn(knobBox, Rect(), with, lit, popupAlone, width, height, 300);
    const double wallKeeps = lightKeptIn(round, barBox, with, lit, popupAlone, width, height, 300);
    ASSERT_GT(knobKeeps, 0) << "the knob " << describeBox(knobBox) << " shows beside the popup";
    ASSERT_GT(wallKeeps, 0) << "the wall round the knob " << describeBox(round) << ", off the bar "
                            << describeBox(barBox) << ", shows beside the popup";
    // The screen is darkened as the dim says: a dim of 0.2 leaves 80 %.
    EXPECT_NEAR(wallKeeps, 1.0 - dim->getOpacity() / 255.0, 0.03) << "the wall round the knob";
    EXPECT_LT(wallKeeps, 0.9) << "the wall is darkened at all";
    EXPECT_NEAR(knobKeeps, wallKeeps, 0.03)
        << "the knob keeps " << knobKeeps * 100 << " % of its light, the wall " << wallKeeps * 100 << " %";
}

INSTANTIATE_TEST_SUITE_P(
    Popups, HomeLandKnobBehindPopups,
    ::testing::Combine(::testing::Values(KnobCase{"LevelUp", KnobPopup::LevelUp, 0.2f},
                                         KnobCase{"NotEnoughForSpeedUp", KnobPopup::NotEnoughForSpeedUp, 0.2f},
                                         KnobCase{"NotEnoughForUpgrade", KnobPopup::NotEnoughForUpgrade, 0.2f},
                                         KnobCase{"Account", KnobPopup::Account, -1}),
                       ::testing::Values(BackdropWindow{1136, 640}, BackdropWindow{800, 600})),
    [](const ::testing::TestParamInfo<std::tuple<KnobCase, BackdropWindow>>& info) {
        const BackdropWindow window = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).name) + "_" + std::to_string(window.width) + "x" +
               std::to_string(window.height);
    });

class PlantUpgradePopup : public HomeLandPlayer {};

// The plant upgrade popup ("建筑升级") the bottom bar's button opens: the
// icons of its rows (the plant's output, the workers) stand whole beside
// their bars, none half behind the plant's miniature at its left.
TEST_F(PlantUpgradePopup, ItsRowIconsStandBeforeThePlantsPicture) {
    launchAsHomeLandPlayer();
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    const auto upgrade = home->getButtonWithId(6);
    ASSERT_TRUE(upgrade);
    ASSERT_TRUE(tapButton(upgrade.get()));
    runSeconds(1.5);
    auto* popup = dynamic_cast<PopupHomeLvUp*>(home->getLevelUpPopup());
    ASSERT_NE(popup, nullptr) << "the upgrade button opens the plant upgrade popup";
    Node* page = popup->getPage();
    ASSERT_NE(page, nullptr);
    int width = 0, height = 0;
    runFrames(1);
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("screens") + "plant_upgrade_popup.png", width, height,
                                   readFrame(&width, &height)));
    // The miniature: the page's picture drawn over the rest of it.
    Node* miniature = nullptr;
    for (Node* child : page->getChildren())
        if (child->getLocalZOrder() == 20) miniature = child;
    ASSERT_NE(miniature, nullptr);
    std::vector<Node*> parts;
    std::function<void(Node*)> collect = [&](Node* node) {
        for (Node* child : node->getChildren()) {
            if (isShown(child) && child->getContentSize().width > 1) parts.push_back(child);
            collect(child);
        }
    };
    collect(miniature);
    ASSERT_FALSE(parts.empty());
    // The row icons: the sprites that stand at the rows' left, before their
    // captions and bars.
    int icons = 0;
    for (Node* holder : {page, popup->getDetails()})
        for (Node* child : holder->getChildren()) {
            if (!dynamic_cast<Sprite*>(child) || std::fabs(child->getPositionX() + 222) > 0.5f || !isShown(child))
                continue;
            ++icons;
            const Rect icon = screenBox(child, Rect(Vec2::ZERO, child->getContentSize()));
            for (Node* part : parts) {
                const Rect box = screenBox(part, Rect(Vec2::ZERO, part->getContentSize()));
                if (box.intersectsRect(icon)) {
                    EXPECT_FALSE(isDrawnOver(part, child)) << "a piece of the plant at " << describeBox(box)
                                                           << " is drawn over the row icon at " << describeBox(icon);
                }
            }
        }
    EXPECT_EQ(icons, 2) << "the output's and the workers' icons";
}

class EmptyWorkerList : public HomeLandPlayer {};

// A player with no zombie at all puts a finger on the smelting works: its
// worker list opens with nothing to pick, and says so inside its box with
// words a player sees, instead of leaving the box bare.
TEST_F(EmptyWorkerList, SaysWhatToDoInsideItsBox) {
    launchAsHomeLandPlayer();
    GameData::getInstance()->setZombieCollection({});
    ASSERT_TRUE(GameData::getInstance()->saveZombieCollection());
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(flickTo(home, kSmelting));
    runSeconds(1.0);
    tap(stripPoint());
    runSeconds(1.5);
    PopupController* list = nullptr;
    for (Node* child : home->getChildren())
        if (auto* open = dynamic_cast<PopupController*>(child)) list = open;
    ASSERT_NE(list, nullptr) << "a finger on the room opens its worker list";
    int width = 0, height = 0;
    runFrames(1);
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("screens") + "empty_worker_list.png", width, height,
                                   readFrame(&width, &height)));
    // The list's box, where the zombies' cards would stand.
    const Rect box = screenBox(list->getFrame().get(), Rect(-390, 21 - 194, 780, 388));
    std::string words;
    findNode([&](Node* node) {
        auto* text = dynamic_cast<TextContainer*>(node);
        if (!text || text->getText().empty() || !box.containsPoint(screenPointOf(text))) return false;
        for (Node* at = text; at; at = at->getParent())
            if (at == list && whyNotSeen(text).empty()) words += text->getText();
        return false;
    });
    EXPECT_FALSE(words.empty()) << "the list's box is bare";
}

} // namespace
} // namespace gx::test
