// Panels and plates a player reads are solid where they are a panel: the
// world map's strip of an area's zombies and the marker over a closed area,
// the backdrop of a machine the kiosk cannot build yet, and the menu's
// settings panel never let what lies behind them (the map's sea and bushes,
// the kiosk's pipes, the menu's play button) show through. Each frame is read
// as drawn and again with everything drawn behind the panel hidden; inside
// the body of the panel's plate no pixel differs.

#include "HomeLandPlayer.h"
#include "KioskPlayer.h"
#include "ScreenContrast.h"
#include "WorldMapPlayer.h"

#include "engine/platform/Screenshot.h"
#include "engine/scene/Camera.h"
#include "game/scenes/kiosk/KioskScrollBar.h"
#include "game/scenes/kiosk/MachineBuildButton.h"
#include "game/scenes/shell/SettingsPopup.h"
#include "game/scenes/worldmap/WorldMapItems.h"
#include "game/ui/widgets/ScalableBgSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// What lies behind `node` on the screen: at each level up to the scene, the
// shown siblings drawn before the node on the way (not the cameras, which
// draw it).
std::vector<Node*> drawnBehind(Node* node) {
    std::vector<Node*> behind;
    for (Node* at = node; at && at->getParent(); at = at->getParent()) {
        Node* parent = at->getParent();
        parent->sortAllChildren();
        for (Node* sibling : parent->getChildren()) {
            if (sibling == at) break;
            if (sibling->isVisible() && !dynamic_cast<Camera*>(sibling)) behind.push_back(sibling);
        }
    }
    return behind;
}

// The first plate (a box drawn from nine parts) right under `node`, or null.
ScalableBgSprite* plateUnder(Node* node) {
    if (!node) return nullptr;
    for (Node* child : node->getChildren())
        if (auto* plate = dynamic_cast<ScalableBgSprite*>(child)) return plate;
    return nullptr;
}

template <class Player>
class SolidPanels : public Player {
protected:
    struct ShowThrough {
        int body = 0;    // pixels of the plate's body on the screen
        int changed = 0; // of those, the pixels that show what lies behind
        int around = 0;  // pixels well clear of the plate that changed
    };

    // The panel `panel` with its plate `plate` (a box cut from the box
    // button's plate: its body reaches to 5 points from the box's sides, its
    // corners rounded some 18 points). Pixels are checked 2 points in from
    // the body's outline; what lies more than 20 points off the box counts
    // as round it.
    // The frame as drawn is kept in the build's "solid_panels" pictures as
    // `picture`.png, to be looked at.
    ShowThrough showThrough(Node* panel, const ScalableBgSprite* plate, const std::string& picture) {
        ShowThrough seen;
        if (!panel || !plate || !plate->getPart(3) || !plate->getPart(9)) {
            ADD_FAILURE() << "no panel or plate";
            return seen;
        }
        const std::vector<unsigned char> with = frameWithout(this->view(), {});
        const std::vector<unsigned char> without = frameWithout(this->view(), drawnBehind(panel));
        const Size frame = this->view()->getFrameSize();
        const int width = static_cast<int>(frame.width), height = static_cast<int>(frame.height);
        if (with.empty() || with.size() != without.size() || with.size() != static_cast<size_t>(width) * height * 4) {
            ADD_FAILURE() << "the screen cannot be read";
            return seen;
        }
        EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("solid_panels") + picture + ".png", width, height, with));
        const float c = plate->cornerSize;
        const float right = plate->partPositions[2].x + c, top = plate->partPositions[2].y + c;
        const float bottom = plate->partPositions[8].y - c;
        const float hw = right - 7, bodyTop = top - 7, bodyBottom = bottom + 7, r = 18 - 2;
        // Frame pixels (y down) back to design points (y up).
        const Rect hundred = this->viewRect(Rect(0, 0, 100, 100));
        const float perX = hundred.size.width / 100, perY = hundred.size.height / 100;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Vec2 point((x + 0.5f - hundred.getMinX()) / perX, (hundred.getMaxY() - y - 0.5f) / perY);
                const Vec2 local = plate->convertToNodeSpace(point);
                const size_t at = (static_cast<size_t>(y) * width + x) * 4;
                bool changed = false;
                for (int i = 0; i < 3; ++i) changed = changed || std::abs(with[at + i] - without[at + i]) > 2;
                const float middle = (bodyTop + bodyBottom) / 2, hh = (bodyTop - bodyBottom) / 2;
                const float qx = std::max(std::fabs(local.x) - (hw - r), 0.f);
                const float qy = std::max(std::fabs(local.y - middle) - (hh - r), 0.f);
                if (std::fabs(local.x) <= hw && std::fabs(local.y - middle) <= hh && std::hypot(qx, qy) <= r) {
                    ++seen.body;
                    seen.changed += changed ? 1 : 0;
                } else if (std::fabs(local.x) > right + 20 || local.y > top + 20 || local.y < bottom - 20) {
                    seen.around += changed ? 1 : 0;
                }
            }
        return seen;
    }

    void expectSolid(Node* panel, const ScalableBgSprite* plate, const std::string& picture) {
        SCOPED_TRACE(picture);
        const ShowThrough seen = showThrough(panel, plate, picture);
        ASSERT_GT(seen.body, 400) << "the panel is on the screen";
        EXPECT_GT(seen.around, 1000) << "something lies behind the panel";
        EXPECT_EQ(seen.changed, 0) << "of " << seen.body << " pixels of the panel, these show what lies behind it";
    }
};

class WorldMapPanels : public SolidPanels<WorldMapPlayer> {};

TEST_F(WorldMapPanels, TheAreasZombieStripAndAClosedAreasMarkerAreSolid) {
    WorldMap* m = launchToMap(17);
    ASSERT_NE(m, nullptr);
    Sprite* strip = m->getAreaPanel(0);
    ASSERT_NE(strip, nullptr);
    expectSolid(strip, plateUnder(strip), "world_map_area_strip");

    // The marker over the second area, brought into sight by a drag of the map.
    LockedWorldItem* marker = m->getLockedItem(1);
    ASSERT_NE(marker, nullptr);
    const Size visible = director->getVisibleSize();
    for (int drags = 0; drags < 6 && screenPointOf(marker).x > visible.width * 0.8f; ++drags) {
        drag(Vec2(visible.width * 0.8f, visible.height / 2), Vec2(visible.width * 0.3f, visible.height / 2), 10);
        runSeconds(1.0);
    }
    expectSolid(marker, plateUnder(marker), "world_map_closed_area");
}

class KioskMachineLock : public SolidPanels<KioskPlayer> {};

TEST_F(KioskMachineLock, TheBackdropOfAMachineNotYetBuildableIsSolid) {
    KioskScene* kiosk = enterKioskAtLevel(1);
    ASSERT_NE(kiosk, nullptr);
    // Machine 2 opens at level 4; it stands on floor 1, where a drag of the
    // scroll bar's handle takes the kiosk.
    const Vec2 handle = kiosk->getScrollBar()->getHandleHolder()->convertToWorldSpace(Vec2::ZERO);
    drag(handle, handle + Vec2(0, -200), 20);
    runSeconds(0.5);
    MachineBuildButton* button = kiosk->buildButtonForMachine(2);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->lockBackdrop && button->lockBackdrop->isVisible()) << "the machine shows as locked";
    expectSolid(button, button->lockBackdrop.get(), "kiosk_locked_machine");
}

class SettingsPanelOverTheMenu : public SolidPanels<PlayerTest> {};

TEST_F(SettingsPanelOverTheMenu, ThePlayButtonDoesNotShowThroughThePanel) {
    SettingsPopup* popup = openSettingsFromMenu();
    ASSERT_NE(popup, nullptr);
    expectSolid(popup, plateUnder(popup->getFrame()), "settings_panel");
}

// The homeland's production panel over the bottom of the smelting works, at the wide
// screen and at a narrow window where the next room shows under it. Its
// plate has round ends (corners of 50 points): its middle, 50 points in from
// each end and 8 from its top and foot, is checked.
class HomeLandProductionPanel : public SolidPanels<HomeLandPlayer> {
protected:
    void expectSolidPanel() {
        HomeLand* home = enterTheSmeltingWorks();
        ASSERT_NE(home, nullptr);
        Node* panel = home->getProductionPanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible()) << "the works' cycle runs: the panel shows its output and time";
        const std::vector<unsigned char> with = frameWithout(view(), {});
        const std::vector<unsigned char> without = frameWithout(view(), drawnBehind(panel));
        const Size frame = view()->getFrameSize();
        const int width = static_cast<int>(frame.width), height = static_cast<int>(frame.height);
        ASSERT_EQ(with.size(), static_cast<size_t>(width) * height * 4);
        ASSERT_EQ(without.size(), with.size());
        // The plate as drawn, in design points, then in the frame's pixels.
        const Rect drawn = drawnBox(panel);
        const Rect box = viewRect(drawn);
        const Rect middle =
            viewRect(Rect(drawn.getMinX() + 50, drawn.getMinY() + 8, drawn.size.width - 100, drawn.size.height - 16));
        int inside = 0, changed = 0, around = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t at = (static_cast<size_t>(y) * width + x) * 4;
                bool differs = false;
                for (int i = 0; i < 3; ++i) differs = differs || std::abs(with[at + i] - without[at + i]) > 2;
                const Vec2 pixel(x + 0.5f, y + 0.5f);
                if (middle.containsPoint(pixel)) {
                    ++inside;
                    changed += differs ? 1 : 0;
                } else if (!box.containsPoint(pixel)) {
                    around += differs ? 1 : 0;
                }
            }
        ASSERT_GT(inside, 400) << "the panel is on the screen";
        EXPECT_GT(around, 1000) << "something lies behind the panel";
        EXPECT_EQ(changed, 0) << "of " << inside << " pixels of the panel, these show what lies behind it";
    }
};

TEST_F(HomeLandProductionPanel, TheRoomDoesNotShowThroughThePanel) {
    expectSolidPanel();
}

TEST_F(HomeLandProductionPanel, TheNextRoomDoesNotShowThroughThePanelOnANarrowWindow) {
    setLaunchSize(800, 600);
    expectSolidPanel();
}

} // namespace
} // namespace gx::test
