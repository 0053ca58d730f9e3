// The kiosk's big popups as a player meets them: the shop (the cart button)
// and the zombie list a machine opens (a finger on the machine). The kiosk
// behind recedes into the dark over the whole screen, whatever the window's
// size, so that what stays in sight beside the panel (the page bar down the
// right edge, the machines' icons) reads as the kiosk's and not as part of
// the popup. The list's column of level tabs shows whole tabs, each with its
// face, never a tab cut across by the column's edge.

#include <gtest/gtest.h>

#include "ScreenContrast.h"

#include "engine/platform/Screenshot.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Director.h"
#include "game/scenes/kiosk/KioskScrollBar.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "KioskPlayer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace gx::test {
namespace {

enum class KioskPopup { Shop, MachineList };

struct BackdropCase {
    KioskPopup popup;
    int width, height;
};

std::string caseName(const BackdropCase& c) {
    return std::string(c.popup == KioskPopup::Shop ? "Shop" : "MachineList") + "_" + std::to_string(c.width) + "x" +
           std::to_string(c.height);
}

class KioskPopups : public KioskPlayer {
protected:
    // A returning player at level 12 with zombies of the first machine's
    // kinds, in the kiosk.
    KioskScene* enterKiosk() {
        KioskScene* kiosk = enterKioskAtLevel(12, [] {
            const auto data = GameData::getInstance();
            data->setZombieCollection({});
            for (int kind : {101, 102, 103, 104}) data->addZombiesToCollection(kind, kind == 101 ? 5 : 2);
        });
        return kiosk;
    }

    // The first machine's zombie list, opened by a finger on the machine
    // once drags (at the window's own size) have brought it into sight.
    ZombieListDialog* openMachineList(KioskScene* kiosk) {
        ZombieMachine* machine = kiosk->machineWithId(1);
        if (!machine || !machine->getBody()) return nullptr;
        const Size visible = director->getVisibleSize();
        // Clear of the corner buttons and of the stand.
        const float x = visible.width * 0.75f, low = visible.height * 0.4f, high = visible.height * 0.65f;
        for (int drags = 0; drags < 12; ++drags) {
            const float y = screenPointOf(machine->getBody()).y;
            if (y > visible.height * 0.25f && y < visible.height * 0.75f) break;
            if (y <= low)
                drag(Vec2(x, low), Vec2(x, high), 6);
            else
                drag(Vec2(x, high), Vec2(x, low), 6);
            runSeconds(1.0);
        }
        return openZombieList(kiosk, machine);
    }

    void savePicture(const std::string& name) {
        int width = 0, height = 0;
        runFrames(1);
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        const std::string path = buildPictureFolder("screens") + name + ".png";
        EXPECT_TRUE(writeScreenshotPNG(path, width, height, rgba)) << path;
    }
};

class KioskPopupBackdrop : public KioskPopups, public ::testing::WithParamInterface<BackdropCase> {};

// The screen with the popup open, against the same frame drawn again without
// the popup and the dim (the kiosk as it is), wherever the popup and the
// counters that come with it draw nothing (found by a third drawing of them
// alone, with the kiosk under the dim hidden). There the kiosk keeps at most
// half its light in every part of the screen, and in the page bar's track
// beside the panel; the dim spans the visible area edge to edge.
TEST_P(KioskPopupBackdrop, TheKioskRecedesIntoTheDarkBehindThePopup) {
    const BackdropCase param = GetParam();
    setLaunchSize(param.width, param.height);
    KioskScene* kiosk = enterKiosk();
    ASSERT_NE(kiosk, nullptr);
    PopupController* popup = nullptr;
    if (param.popup == KioskPopup::Shop) {
        tapButton(kiosk->getShopButton());
        runSeconds(0.8);
        popup = dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
        ASSERT_NE(popup, nullptr) << "the cart button opens the shop";
    } else {
        popup = openMachineList(kiosk);
        ASSERT_NE(popup, nullptr) << "a finger on the machine opens its zombie list";
    }
    runSeconds(0.5); // the dim has faded in
    Node* dim = kiosk->getDimLayer();
    ASSERT_NE(dim, nullptr);
    ASSERT_TRUE(isShown(dim)) << "a popup is open: its dim is up";

    const Size visible = director->getVisibleSize();
    const Rect dimBox = screenBox(dim, Rect(Vec2::ZERO, dim->getContentSize()));
    EXPECT_LE(dimBox.getMinX(), 0.0f);
    EXPECT_LE(dimBox.getMinY(), 0.0f);
    EXPECT_GE(dimBox.getMaxX(), visible.width) << "the dim ends at " << dimBox.getMaxX() << " of " << visible.width;
    EXPECT_GE(dimBox.getMaxY(), visible.height) << "the dim ends at " << dimBox.getMaxY() << " of " << visible.height;

    // The kiosk is what the scene draws under the dim; the popup and the
    // counters it slides in are drawn over it.
    std::vector<Node*> behind, front;
    for (Node* child : kiosk->getChildren()) {
        // (the camera the scene is seen through is neither)
        if (child == dim || !child->isVisible() || dynamic_cast<Camera*>(child)) continue;
        (child->getLocalZOrder() < dim->getLocalZOrder() ? behind : front).push_back(child);
    }
    ASSERT_FALSE(behind.empty());
    ASSERT_NE(std::find(front.begin(), front.end(), popup), front.end());

    int width = 0, height = 0;
    const std::vector<unsigned char> with = readFrame(&width, &height);
    ASSERT_FALSE(with.empty());
    std::vector<Node*> withoutPopup = front;
    withoutPopup.push_back(dim);
    const std::vector<unsigned char> lit = frameWithout(view(), withoutPopup);
    std::vector<Node*> withoutKiosk = behind;
    withoutKiosk.push_back(dim);
    const std::vector<unsigned char> popupAlone = frameWithout(view(), withoutKiosk);
    ASSERT_EQ(lit.size(), with.size());
    ASSERT_EQ(popupAlone.size(), with.size());
    const auto isKiosk = [&](size_t at) { return popupAlone[at] + popupAlone[at + 1] + popupAlone[at + 2] <= 6; };
    const auto light = [](const std::vector<unsigned char>& rgba, size_t at) {
        return static_cast<double>(rgba[at] + rgba[at + 1] + rgba[at + 2]);
    };

    // (A block mostly under the panel, or too dark, is not measured.)
    const LightKept kept = lightKeptBehind(with, lit, popupAlone, width, height);
    const int measured = expectEachBlockKeepsAtMost(kept, 0.5, "the kiosk");
    EXPECT_GE(measured, 4) << "the kiosk shows around the panel";

    // The page bar down the right edge, beside the panel.
    KioskScrollBar* bar = kiosk->getScrollBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->getTrack(), nullptr);
    ASSERT_TRUE(isShown(bar->getTrack()));
    const Rect track = inkBox(bar->getTrack()); // in the frame's pixels
    double trackLit = 0, trackDim = 0;
    for (int y = std::max(0, static_cast<int>(track.getMinY()));
         y < std::min(height, static_cast<int>(track.getMaxY())); ++y)
        for (int x = std::max(0, static_cast<int>(track.getMinX()));
             x < std::min(width, static_cast<int>(track.getMaxX())); ++x) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            if (!isKiosk(at)) continue;
            trackLit += light(lit, at);
            trackDim += light(with, at);
        }
    ASSERT_GT(trackLit, 0) << "the page bar's track is in sight beside the panel";
    EXPECT_LE(trackDim, 0.5 * trackLit) << "the page bar keeps " << trackDim / trackLit * 100 << " % of its light";

    savePicture("kiosk_popup_backdrop_" + caseName(param));
}

INSTANTIATE_TEST_SUITE_P(PopupsAndWindows, KioskPopupBackdrop,
                         ::testing::Values(BackdropCase{KioskPopup::Shop, 1136, 640},
                                           BackdropCase{KioskPopup::Shop, 800, 600},
                                           BackdropCase{KioskPopup::MachineList, 1136, 640},
                                           BackdropCase{KioskPopup::MachineList, 800, 600}),
                         [](const ::testing::TestParamInfo<BackdropCase>& info) { return caseName(info.param); });

class ZombieListLevelColumn : public KioskPopups {};

// The column of level tabs beside the machine's zombies: each tab in sight is
// drawn whole, as tall on the screen as the first one, with its face (the
// tab's box button) drawn; the next tab down starts below the column's edge.
// Dragged to its end, the column again shows whole tabs, the last level's
// among them.
TEST_F(ZombieListLevelColumn, ShowsWholeTabsEachWithItsFaceAtBothEnds) {
    KioskScene* kiosk = enterKiosk();
    ASSERT_NE(kiosk, nullptr);
    ZombieListDialog* list = openMachineList(kiosk);
    ASSERT_NE(list, nullptr) << "a finger on the machine opens its zombie list";
    runSeconds(0.5);
    const auto& tabs = list->getLevelTabs();
    ASSERT_EQ(tabs.size(), 10u) << "one tab a level";
    const Rect first = inkBox(tabs.front().get());
    ASSERT_GT(first.size.height, 20) << "the first tab is drawn";

    // The tabs in sight (their count badge drawn), each checked whole and
    // with its face; of a tab beyond the column's edges at most the soft
    // shadow under its face may show, a few pixels.
    const auto wholeTabsInSight = [&] {
        std::vector<int> levels;
        for (size_t i = 0; i < tabs.size(); ++i) {
            SCOPED_TRACE("Lv." + std::to_string(i + 1));
            const Rect ink = inkBox(tabs[i].get());
            Node* badge = tabs[i]->getCountLabel() ? tabs[i]->getCountLabel()->getParent() : nullptr;
            EXPECT_NE(badge, nullptr);
            if (!badge) continue;
            if (inkBox(badge).size.height == 0) {
                EXPECT_LE(ink.size.height, first.size.height / 8) << "a tab's face shows without its badge";
                continue;
            }
            EXPECT_NEAR(ink.size.height, first.size.height, 2)
                << "a tab cut across: " << ink.size.height << " of " << first.size.height << " pixels drawn";
            EXPECT_NEAR(ink.size.width, first.size.width, 2);
            ButtonGraphics* face = tabs[i]->getGraphics();
            EXPECT_NE(face, nullptr);
            if (!face) continue;
            const Rect faceInk = inkBox(face);
            EXPECT_GT(faceInk.size.height, first.size.height / 2) << "the tab's face is not drawn";
            EXPECT_GT(faceInk.size.width, first.size.width / 2) << "the tab's face is not drawn";
            levels.push_back(static_cast<int>(i) + 1);
        }
        return levels;
    };
    const std::vector<int> atOpening = wholeTabsInSight();
    EXPECT_GE(atOpening.size(), 5u) << "the column shows most levels at once";
    EXPECT_LT(atOpening.size(), 10u) << "the column is shorter than its ten tabs: the rest come in with a drag";
    EXPECT_EQ(atOpening.empty() ? 0 : atOpening.front(), 1);
    savePicture("zombie_list_level_column");

    // A finger pushes the column up, from its lowest tab in sight to its top.
    const Vec2 from = screenPointOf(tabs[atOpening.size() - 1].get()), to = screenPointOf(tabs.front().get());
    for (int drags = 0; drags < 3; ++drags) {
        drag(from, to, 12);
        runSeconds(1.5);
    }
    const std::vector<int> atEnd = wholeTabsInSight();
    EXPECT_EQ(atEnd.empty() ? 0 : atEnd.back(), 10) << "the last level's tab is in sight, whole";
    EXPECT_EQ(atEnd.size(), atOpening.size()) << "as many whole tabs as at the opening";
    savePicture("zombie_list_level_column_end");
}

class ShopOverTheKiosk : public KioskPopups {};

// The shop is a dialog over a scene at rest: beside its panel the kiosk
// (its palms, road and customers) falls to a quarter of its light or less
// in every part of the screen where it shows, compared with the same frame
// drawn without the shop and its dim, so that it does not read as a live
// scene with the panel pasted over it.
TEST_F(ShopOverTheKiosk, TheKioskFallsToAQuarterOfItsLightBesideThePanel) {
    KioskScene* kiosk = enterKiosk();
    ASSERT_NE(kiosk, nullptr);
    tapButton(kiosk->getShopButton());
    runSeconds(1.3); // opened and the dim faded in
    auto* shop = dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
    ASSERT_NE(shop, nullptr) << "the cart button opens the shop";
    Node* dim = kiosk->getDimLayer();
    ASSERT_NE(dim, nullptr);
    std::vector<Node*> behind, front;
    for (Node* child : kiosk->getChildren()) {
        if (child == dim || !child->isVisible() || dynamic_cast<Camera*>(child)) continue;
        (child->getLocalZOrder() < dim->getLocalZOrder() ? behind : front).push_back(child);
    }
    int width = 0, height = 0;
    const std::vector<unsigned char> with = readFrame(&width, &height);
    ASSERT_FALSE(with.empty());
    std::vector<Node*> withoutShop = front;
    withoutShop.push_back(dim);
    const std::vector<unsigned char> lit = frameWithout(view(), withoutShop);
    std::vector<Node*> shopAlone = behind;
    shopAlone.push_back(dim);
    const std::vector<unsigned char> alone = frameWithout(view(), shopAlone);
    ASSERT_EQ(lit.size(), with.size());
    ASSERT_EQ(alone.size(), with.size());
    const LightKept kept = lightKeptBehind(with, lit, alone, width, height);
    EXPECT_GE(expectEachBlockKeepsAtMost(kept, 0.3, "the kiosk beside the shop"), 4)
        << "the kiosk shows beside the panel";
    ASSERT_GT(kept.lit, 0);
    EXPECT_LE(kept.dim, 0.28 * kept.lit) << "the kiosk keeps " << kept.dim / kept.lit * 100 << " % of its light";
}

} // namespace
} // namespace gx::test
