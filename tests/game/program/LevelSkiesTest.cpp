// The sky of every world runs up to the screen's top: a level opened as the
// gallery opens it (--level), at its start, while the ship brings the hunter
// in, and as the camera follows him right and up a jump, drawn without the
// HUD, shows no straight horizontal edge across the width of its top rows.
// Such an edge is where a background picture ends: a hills row whose picture
// carried a flat sky of its own cut off the sky's gradient and the rows
// behind it, or a flat colour that did not continue its gradient. The beach's
// sea horizon is the one straight edge that belongs there.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "ScreenContrast.h"

#include "engine/platform/Screenshot.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/scene/Director.h"
#include "game/level/hud/Controls.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/level/themes/Catch_beach.h"
#include "ProgramTestSupport.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class LevelSkies : public ProgramTest {
protected:
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // The rows of the screen's top eighth (pixels from the top) where the
    // colour steps at once between a row and the next in more than 45 % of
    // the columns: a straight edge across the screen. Rows within 3 pixels of
    // `allowed` are left out.
    static std::vector<int> straightEdges(const std::vector<unsigned char>& rgba, int width, int height,
                                          const std::vector<int>& allowed) {
        std::vector<int> edges;
        const int band = height / 8;
        for (int y = 0; y + 1 < band; ++y) {
            bool skip = false;
            for (int a : allowed) skip = skip || std::abs(a - y) <= 3;
            if (skip) continue;
            int stepped = 0;
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                const unsigned char* q = p + static_cast<size_t>(width) * 4;
                const int step = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
                stepped += step > 30 ? 1 : 0;
            }
            if (stepped * 100 > width * 45) edges.push_back(y);
        }
        return edges;
    }

    // The beach's sea horizon on the screen, in pixels from the top; none
    // in the other worlds.
    std::vector<int> horizonRows(CatchLevel* level) const {
        auto* beach = dynamic_cast<Catch_beach*>(level);
        if (!beach || !beach->_horizonRoot) return {};
        Node* sea = beach->_horizonRoot->getChildByName("sea gradient");
        if (!sea) return {};
        const Vec2 top = sea->convertToWorldSpace(Vec2(0, sea->getContentSize().height));
        // design points (y up) to the view's pixels (y down)
        const Vec2 ui = director->convertToUI(top);
        const GLView* glView = director->getOpenGLView();
        return {static_cast<int>(ui.y * glView->getScaleY() + glView->getViewPortRect().origin.y)};
    }

    // The frame as drawn now, without the HUD, checked; saved for a look
    // when GX_GALLERY_DIR names a folder.
    void checkTopRows(const std::string& moment) {
        GameScene* level = scene();
        ASSERT_NE(level, nullptr);
        int width = 0, height = 0;
        ASSERT_FALSE(readFrame(&width, &height).empty());
        std::vector<Node*> hud;
        if (level->getControls()) hud.push_back(level->getControls().get());
        const std::vector<unsigned char> frame = frameWithout(view(), hud);
        ASSERT_EQ(frame.size(), static_cast<size_t>(width) * height * 4);
        const std::vector<int> edges = straightEdges(frame, width, height, horizonRows(level->getLevel().get()));
        std::ostringstream rows;
        for (int y : edges) rows << " " << y;
        EXPECT_TRUE(edges.empty()) << moment << ": a straight edge across the top rows at" << rows.str();
        if (const char* dir = std::getenv("GX_GALLERY_DIR"); dir && !edges.empty())
            writeScreenshotPNG(std::string(dir) + "/sky_" + moment + ".png", width, height, frame);
    }

    // The level opened straight (as --level does) in a window of the size,
    // looked at through its start, the ship's entry, a walk right and a
    // jump.
    void lookAtLevel(int number, int width, int height, bool first) {
        const std::string name = std::to_string(number) + "_" + std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(name);
        setLaunchSize(width, height);
        setLaunchLevel(number);
        ASSERT_TRUE(first ? launch() : restartProgram());
        ASSERT_TRUE(runUntil([this] { return scene() != nullptr && scene()->getLevel() != nullptr; }, 60))
            << "the level never opened";
        runFrames(2);
        checkTopRows(name + "_start");
        CatchLevel* level = scene()->getLevel().get();
        for (int i = 0; i < 8 && level->_waitingToReleasePlayer; ++i) {
            runFrames(60);
            checkTopRows(name + "_entry_" + std::to_string(i));
        }
        ASSERT_TRUE(runGameUntil([level] { return !level->_waitingToReleasePlayer; }, 30)) << "the hunter stays aboard";
        runSeconds(2);
        checkTopRows(name + "_landed");
        keyDown(SDLK_RIGHT);
        for (int i = 0; i < 4; ++i) {
            runSeconds(1);
            checkTopRows(name + "_walk_" + std::to_string(i));
        }
        keyUp(SDLK_RIGHT);
        keyDown(SDLK_UP);
        runFrames(20);
        keyUp(SDLK_UP);
        checkTopRows(name + "_jump");
    }
};

TEST_F(LevelSkies, EveryWorldsSkyRunsToTheTopOfTheScreenWithoutAStraightEdge) {
    const struct {
        int level;
        int width, height;
    } cases[] = {
        {2, 1136, 640},   // the swamp
        {197, 1136, 640}, // the droid tutorial levels, in the swamp
        {198, 1136, 640},
        {29, 1136, 640}, // the beach
        {66, 1136, 640}, // the lagoon
        {93, 1136, 640}, // the snow
        {125, 1136, 640}, // the city
        {29, 800, 600},
        {66, 800, 600},
        {93, 800, 600},
    };
    bool first = true;
    for (const auto& c : cases) {
        lookAtLevel(c.level, c.width, c.height, first);
        first = false;
    }
}

} // namespace
} // namespace gx::test
