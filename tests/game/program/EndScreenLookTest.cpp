// How a level's end screen reads once a player has caught the level's zombies:
// the level behind it recedes into the dark, so that the ribbons, the caught
// zombies and the kiosk button are the foreground; the count on the kiosk
// button is a badge whose digits sit inside its disc, wholly on the screen.

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "game/core/shell/FPSManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/level/hud/Controls.h"
#include "game/level/play/GameLayer.h"
#include "game/level/play/GameScene.h"
#include "game/level/play/GameSceneBot.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "OneZombieHunt.h"
#include "ProgramTestSupport.h"

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class EndScreenLook : public PlayerTest {
protected:
    static constexpr int kMaxFrames = 60 * 120;
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    void TearDown() override {
        GameState::getInstance()->presetZombies.clear();
        FPSManager::getInstance()->releaseFrameMultiplier();
        PlayerTest::TearDown();
    }

    // The swamp's first level with one zombie, played by the game's scripted
    // player until the end screen is up with its buttons in.
    GameScene* playToTheEndScreen() {
        launchWithSession();
        if (HasFatalFailure()) return nullptr;
        if (!startOneZombieSwampHunt()) return nullptr;
        if (!runUntil([this] { return scene() != nullptr; }, 60)) return nullptr;
        GameScene* level = scene();
        GameSceneBot bot(level);
        bot.attach();
        for (int frames = 0; frames < kMaxFrames && scene() == level && !level->getEndingPopup(); ++frames)
            runFrames(1);
        bot.detach();
        if (scene() != level || !level->getEndingPopup()) return nullptr;
        GameplayPopup* popup = level->getEndingPopup().get();
        if (!runGameUntil([popup] { return popup->areButtonsShown(); }, 20)) return nullptr;
        runSeconds(1.5); // the buttons slid in, the dims are at their depth
        return level;
    }

    // The frame drawn again with the given nodes hidden for that one drawing.
    std::vector<unsigned char> redrawWithout(std::initializer_list<Node*> hidden) {
        for (Node* node : hidden) node->setVisible(false);
        director->redrawScene();
        std::vector<unsigned char> rgba;
        EXPECT_TRUE(view()->readPixels(rgba));
        for (Node* node : hidden) node->setVisible(true);
        director->redrawScene();
        return rgba;
    }
};

// The screen with the end screen over the level, against the same frame drawn
// again without it (its popup and the level's dim hidden for that one
// drawing), wherever the results draw nothing (found by a third drawing of
// the popup and the counters alone). Everything of the level there, the cage
// ship, the hero, the zombies and the scenery alike, is drawn under the dim:
// with the popup's backdrop (60 % black) and the dim (215 of 255) the level
// keeps 0.4 x 40 / 255, about 6 % of its light, and no more than a tenth in
// any part of the screen.
TEST_F(EndScreenLook, TheLevelBehindTheResultsRecedesIntoTheDark) {
    GameScene* level = playToTheEndScreen();
    ASSERT_NE(level, nullptr) << "the end screen never came up with its buttons";
    Node* popup = level->getEndingPopup().get();
    Node* dim = level->getDimLayer();

    int width = 0, height = 0;
    const std::vector<unsigned char> with = readFrame(&width, &height);
    ASSERT_FALSE(with.empty());
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("screens") + "end_screen.png", width, height, with));
    const std::vector<unsigned char> lit = redrawWithout({popup, dim});
    const std::vector<unsigned char> results =
        redrawWithout({level->getGameLayer().get(), level->getControls().get(), dim});
    ASSERT_EQ(lit.size(), with.size());
    ASSERT_EQ(results.size(), with.size());

    // The screen in blocks of 8 x 4; in each, the pixels where the results
    // draw nothing.
    constexpr int kColumns = 8, kRows = 4;
    double litSum[kRows][kColumns] = {}, dimSum[kRows][kColumns] = {};
    long count[kRows][kColumns] = {};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            if (results[at] + results[at + 1] + results[at + 2] > 6) continue;
            const int row = y * kRows / height, column = x * kColumns / width;
            litSum[row][column] += lit[at] + lit[at + 1] + lit[at + 2];
            dimSum[row][column] += with[at] + with[at + 1] + with[at + 2];
            ++count[row][column];
        }
    double allLit = 0, allDim = 0;
    int measured = 0;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            allLit += litSum[row][column];
            allDim += dimSum[row][column];
            // a block mostly covered by the results, or too dark to measure
            if (count[row][column] < width * height / (kRows * kColumns * 4)) continue;
            if (litSum[row][column] / count[row][column] < 60) continue;
            ++measured;
            EXPECT_LE(dimSum[row][column], 0.1 * litSum[row][column])
                << "the level in block " << column << "," << row << " keeps "
                << dimSum[row][column] / litSum[row][column] * 100 << " % of its light";
        }
    EXPECT_GE(measured, kRows * kColumns / 2) << "most of the screen shows the level around the results";
    ASSERT_GT(allLit, 0);
    EXPECT_LE(allDim, 0.08 * allLit) << "the level keeps " << allDim / allLit * 100 << " % of its light";
}

// The count on the kiosk button is a badge at the button's corner: the badge
// lies wholly on the screen, and the digits stay inside its disc.
TEST_F(EndScreenLook, TheKioskButtonsCountIsABadgeWithItsDigitsInsideItsDisc) {
    GameScene* level = playToTheEndScreen();
    ASSERT_NE(level, nullptr) << "the end screen never came up with its buttons";
    GameplayPopup* popup = level->getEndingPopup().get();
    Node* badge = popup->getKioskBadge();
    ASSERT_NE(badge, nullptr);
    ASSERT_TRUE(isShown(badge)) << "one caught zombie goes to the kiosk: the badge counts it";
    Label* count = nullptr;
    for (Node* child : badge->getChildren())
        if (auto* label = dynamic_cast<Label*>(child)) count = label;
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "1");

    const Size size = badge->getContentSize();
    const Rect disc = screenBox(badge, Rect(0, 0, size.width, size.height));
    const Rect visible = director->getOpenGLView()->getVisibleRect();
    EXPECT_TRUE(visible.containsPoint(disc.origin) && visible.containsPoint(Vec2(disc.getMaxX(), disc.getMaxY())))
        << "the badge at " << disc.getMinX() << "," << disc.getMinY() << " to " << disc.getMaxX() << ","
        << disc.getMaxY();

    // The digits' line box (as tall as the font's line, more than the glyphs)
    // inside the disc's box, the disc's rim excepted.
    const Size text = count->getContentSize();
    const Rect digits = screenBox(count, Rect(0, 0, text.width, text.height));
    const float rim = 0.1f * size.height;
    EXPECT_GE(digits.getMinX(), disc.getMinX() + rim);
    EXPECT_LE(digits.getMaxX(), disc.getMaxX() - rim);
    EXPECT_GE(digits.getMinY(), disc.getMinY() + rim) << "the digits run out at the disc's foot";
    EXPECT_LE(digits.getMaxY(), disc.getMaxY() - rim) << "the digits run over the disc's top";

    // The badge is drawn over the button at its corner: its middle shows the
    // badge's red, not the button's face or the level.
    const auto centre = pixelAt(Vec2(disc.getMidX(), disc.getMinY() + 0.2f * disc.size.height));
    EXPECT_GT(centre[0], centre[1] + 60) << "the badge's foot is not red: " << centre[0] << "," << centre[1] << ","
                                         << centre[2];
}

} // namespace
} // namespace gx::test
