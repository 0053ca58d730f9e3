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
#include "game/level/play/GameScene.h"
#include "game/level/play/GameSceneBot.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "OneZombieHunt.h"
#include "ProgramTestSupport.h"

#include <cstdlib>
#include <string>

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

    // The mean brightness (red + green + blue) of the frame's pixels in the
    // screen's side bands, left and right of the results (the top band of
    // the right side, where the currency counter stays lit, left out).
    static double sideBrightness(const std::vector<unsigned char>& rgba, int width, int height) {
        double sum = 0;
        long count = 0;
        const int band = width * 200 / 1136, top = height * 120 / 640;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool left = x < band, right = x >= width - band && y >= top;
                if (!left && !right) continue;
                const size_t at = (static_cast<size_t>(y) * width + x) * 4;
                sum += rgba[at] + rgba[at + 1] + rgba[at + 2];
                ++count;
            }
        return count ? sum / count : 0;
    }
};

// The screen with the end screen over the level against the same frame drawn
// again without it (its popup and the level's dim hidden for that one
// drawing): beside the results the level keeps at most a fifth of its light.
TEST_F(EndScreenLook, TheLevelBehindTheResultsRecedesIntoTheDark) {
    GameScene* level = playToTheEndScreen();
    ASSERT_NE(level, nullptr) << "the end screen never came up with its buttons";
    GameplayPopup* popup = level->getEndingPopup().get();

    int width = 0, height = 0;
    const std::vector<unsigned char> with = readFrame(&width, &height);
    ASSERT_FALSE(with.empty());
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("screens") + "end_screen.png", width, height, with));

    popup->setVisible(false);
    level->getDimLayer()->setVisible(false);
    director->redrawScene();
    std::vector<unsigned char> without;
    ASSERT_TRUE(view()->readPixels(without));
    popup->setVisible(true);
    level->getDimLayer()->setVisible(true);
    director->redrawScene();
    ASSERT_EQ(without.size(), with.size());

    const double lit = sideBrightness(without, width, height);
    const double dimmed = sideBrightness(with, width, height);
    ASSERT_GT(lit, 60) << "the level behind is too dark to measure";
    EXPECT_LE(dimmed, 0.2 * lit) << "beside the results the level keeps " << dimmed / lit * 100 << " % of its light";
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
