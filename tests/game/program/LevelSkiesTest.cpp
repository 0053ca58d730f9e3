// The sky of every world runs up to the screen's top: a level opened as the
// gallery opens it (--level), at its start, while the ship brings the hunter
// in, and as the camera follows him right and up a jump, drawn without the
// HUD, shows no straight horizontal edge across the width of its top rows,
// and its pictures cover the whole screen.
// Such an edge is where a background picture ends: a hills row whose picture
// carried a flat sky of its own cut off the sky's gradient and the rows
// behind it, or a flat colour that did not continue its gradient. The water
// is the one straight edge that belongs there: the beach's sea horizon and
// the lagoon's surface, seen from under it.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "ScreenContrast.h"

#include "engine/platform/Screenshot.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "game/level/hud/Controls.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/level/themes/Catch_beach.h"
#include "game/level/themes/Catch_lagoon.h"
#include "game/world/objects/WaterArea.h"
#include "ProgramTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class LevelSkies : public ProgramTest {
protected:
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // The rows of the screen's top eighth (pixels from the top) where, in
    // more than 45 % of the columns, the colour steps at once between the
    // row and the next while it runs on smoothly over the row above and the
    // row below: one smooth fill ending against another along a straight
    // line across the screen. (A drawn line or an outlined edge, such as a
    // roof or the surf along a shore, steps over two rows or more.) Rows
    // within 3 pixels of `allowed` are left out.
    static std::vector<int> straightEdges(const std::vector<unsigned char>& rgba, int width, int height,
                                          const std::vector<int>& allowed) {
        const auto step = [&](int x, int y) {
            const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            const unsigned char* q = p + static_cast<size_t>(width) * 4;
            return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
        };
        std::vector<int> edges;
        const int band = height / 8;
        for (int y = 0; y + 1 < band; ++y) {
            bool skip = false;
            for (int a : allowed) skip = skip || std::abs(a - y) <= 3;
            if (skip) continue;
            int stepped = 0;
            for (int x = 0; x < width; ++x) {
                const bool smoothAbove = y == 0 || step(x, y - 1) <= 12;
                const bool smoothBelow = y + 2 >= height || step(x, y + 1) <= 12;
                stepped += step(x, y) > 30 && smoothAbove && smoothBelow ? 1 : 0;
            }
            if (stepped * 100 > width * 45) edges.push_back(y);
        }
        return edges;
    }

    // The screen row (pixels from the top) of a point of the node.
    int screenRow(Node* node, const Vec2& point) const {
        // design points (y up) to the view's pixels (y down)
        const Vec2 ui = director->convertToUI(node->convertToWorldSpace(point));
        const GLView* glView = director->getOpenGLView();
        return static_cast<int>(ui.y * glView->getScaleY() + glView->getViewPortRect().origin.y);
    }

    // Where the water is an edge of its own, on the screen: the beach's sea
    // horizon and the lagoon's water, from its line up to the top of the
    // light crest riding over it (seen from under the water, a calm surface
    // is as straight as the line); none in the other worlds.
    std::vector<int> waterRows(CatchLevel* level) const {
        if (auto* lagoon = dynamic_cast<Catch_lagoon*>(level)) {
            float lift = 0;
            for (const auto& water : lagoon->_waterAreas)
                for (int i = 0; water && i < water->getColumnCount(); ++i)
                    lift = std::max(lift, water->surfaceLiftAt(i) + WaterArea::kCrestAbove);
            const int line = screenRow(lagoon, Vec2(0, lagoon->_waterLevelY));
            const int crest = screenRow(lagoon, Vec2(0, lagoon->_waterLevelY + lift));
            std::vector<int> rows;
            for (int y = std::min(line, crest); y <= std::max(line, crest); ++y) rows.push_back(y);
            return rows;
        }
        auto* beach = dynamic_cast<Catch_beach*>(level);
        if (!beach || !beach->_horizonRoot) return {};
        Node* sea = beach->_horizonRoot->getChildByName("sea gradient");
        if (!sea) return {};
        return {screenRow(sea, Vec2(0, sea->getContentSize().height))};
    }

    // The frame as drawn now, without the HUD, checked; saved for a look
    // when GX_GALLERY_DIR names a folder.
    void checkTopRows(const std::string& moment) {
        GameScene* level = scene();
        ASSERT_NE(level, nullptr);
        // (The frame's size is the view's: the frame looked at is the one
        // drawn below, not the one on the screen.)
        const Size frameSize = view()->getFrameSize();
        const int width = static_cast<int>(frameSize.width), height = static_cast<int>(frameSize.height);
        ASSERT_GT(width * height, 0);
        std::vector<Node*> hud;
        if (level->getControls()) hud.push_back(level->getControls().get());
        // Drawn over a magenta clear: wherever it shows, no picture of the
        // level covers the screen.
        Renderer* renderer = director->getRenderer();
        const Color4F clear = renderer->getClearColor();
        renderer->setClearColor(Color4F(1, 0, 1, 1));
        const std::vector<unsigned char> frame = frameWithout(view(), hud);
        renderer->setClearColor(clear);
        ASSERT_EQ(frame.size(), static_cast<size_t>(width) * height * 4);
        int uncovered = 0;
        for (size_t i = 0; i < frame.size(); i += 4)
            uncovered += frame[i] == 255 && frame[i + 1] == 0 && frame[i + 2] == 255 ? 1 : 0;
        EXPECT_EQ(uncovered, 0) << moment << ": pixels no picture of the level covers";
        const std::vector<int> edges = straightEdges(frame, width, height, waterRows(level->getLevel().get()));
        std::ostringstream rows;
        for (int y : edges) rows << " " << y;
        EXPECT_TRUE(edges.empty()) << moment << ": a straight edge across the top rows at" << rows.str();
        if (const char* dir = std::getenv("GX_GALLERY_DIR"); dir && (!edges.empty() || uncovered > 0)) {
            EXPECT_TRUE(writeScreenshotPNG(std::string(dir) + "/sky_" + moment + ".png", width, height, frame));
        }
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
        for (int i = 0; i < 6; ++i) {
            runSeconds(2);
            checkTopRows(name + "_walk_" + std::to_string(i));
        }
        keyUp(SDLK_RIGHT);
        keyDown(SDLK_UP);
        runFrames(20);
        keyUp(SDLK_UP);
        checkTopRows(name + "_jump");
    }

    struct Case {
        int level;
        int width, height;
    };
    void lookAtLevels(std::initializer_list<Case> cases) {
        bool first = true;
        for (const Case& c : cases) {
            lookAtLevel(c.level, c.width, c.height, first);
            first = false;
        }
    }
};

TEST_F(LevelSkies, TheSwampsSkyAndTheTutorialLevelsRunToTheTopWithoutAStraightEdge) {
    lookAtLevels({{2, 1136, 640}, {197, 1136, 640}, {198, 1136, 640}});
}

TEST_F(LevelSkies, TheBeachLagoonSnowAndCitySkiesRunToTheTopWithoutAStraightEdge) {
    lookAtLevels({{29, 1136, 640}, {66, 1136, 640}, {93, 1136, 640}, {125, 1136, 640}});
}

TEST_F(LevelSkies, InAFourByThreeWindowTooTheSkiesRunToTheTopWithoutAStraightEdge) {
    lookAtLevels({{2, 800, 600}, {29, 800, 600}, {66, 800, 600}, {93, 800, 600}});
}

} // namespace
} // namespace gx::test
