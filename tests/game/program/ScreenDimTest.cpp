// The dim a level's pause popup lays over the game covers the whole screen,
// whatever the window's size: the player pauses with the HUD's button and
// the open popup's dim reaches every edge of the visible area.

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/level/hud/Controls.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/level/play/GameScene.h"
#include "WorldMapPlayer.h"
#include "engine/platform/Screenshot.h"

#include <algorithm>

namespace gx::test {
namespace {

struct WindowCase {
    int width, height;
};

class ScreenDim : public WorldMapPlayer, public ::testing::WithParamInterface<WindowCase> {
protected:
    GameScene* gameScene() const { return dynamic_cast<GameScene*>(runningScene()); }
};

// The box a node covers on the screen, in design points.
Rect coveredBox(const Node* node) {
    const Size size = node->getContentSize();
    const Vec2 corners[] = {Vec2(0, 0), Vec2(size.width, 0), Vec2(0, size.height), Vec2(size.width, size.height)};
    Rect box;
    bool first = true;
    for (const Vec2& corner : corners) {
        const Vec2 at = node->convertToWorldSpace(corner);
        if (first) {
            box = Rect(at.x, at.y, 0, 0);
            first = false;
            continue;
        }
        const float x0 = std::min(box.getMinX(), at.x), y0 = std::min(box.getMinY(), at.y);
        const float x1 = std::max(box.getMaxX(), at.x), y1 = std::max(box.getMaxY(), at.y);
        box = Rect(x0, y0, x1 - x0, y1 - y0);
    }
    return box;
}

TEST_P(ScreenDim, ThePausePopupsDimCoversTheWholeScreen) {
    const WindowCase window = GetParam();
    setLaunchSize(window.width, window.height);
    // A hunt the player starts from the map.
    GameScene* scene = huntFromTheMap(10);
    ASSERT_NE(scene, nullptr);
    runSeconds(2);

    const Rect pause = scene->getControls()->getTouchArea(Controls::kAreaPause);
    tap(Vec2(pause.getMidX(), pause.getMidY()));
    ASSERT_TRUE(runUntil([scene] { return scene->getGameplayPopup() != nullptr; }, 5));
    GameplayPopup* popup = scene->getGameplayPopup().get();
    ASSERT_TRUE(runUntil([popup] { return popup->areButtonsShown(); }, 10));
    runSeconds(1); // the dim's opening has ended

    const Size visible = director->getWinSize();
    const Sprite* dim = popup->getBackdrop();
    ASSERT_NE(dim, nullptr);
    EXPECT_TRUE(dim->isVisible());
    EXPECT_GT(dim->getDisplayedOpacity(), 100);
    const Rect box = coveredBox(dim);
    EXPECT_LE(box.getMinX(), 0.0f) << "the dim's left edge at " << box.getMinX();
    EXPECT_LE(box.getMinY(), 0.0f) << "the dim's bottom edge at " << box.getMinY();
    EXPECT_GE(box.getMaxX(), visible.width) << "the dim's right edge at " << box.getMaxX() << " of " << visible.width;
    EXPECT_GE(box.getMaxY(), visible.height) << "the dim's top edge at " << box.getMaxY() << " of " << visible.height;

    // A picture of the paused level for a person to look at.
    int width = 0, height = 0;
    runFrames(1);
    const std::vector<unsigned char> rgba = readFrame(&width, &height);
    const std::string path = buildPictureFolder("screens") + "pause_" + std::to_string(window.width) + "x" +
                             std::to_string(window.height) + ".png";
    EXPECT_TRUE(writeScreenshotPNG(path, width, height, rgba)) << path;
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ScreenDim,
                         ::testing::Values(WindowCase{1136, 640}, WindowCase{800, 600}, WindowCase{1600, 640}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace gx::test
