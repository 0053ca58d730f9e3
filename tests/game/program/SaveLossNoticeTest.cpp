// A save found damaged as the game starts: the game says so before any scene
// runs, and the notice is drawn on the first screen, readable in the game's
// font; it stays over the screens that follow until the player closes it,
// here with the Return key, and nothing under it takes a touch meanwhile.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "game/core/shell/TextContainer.h"
#include "game/ui/popups/AlertPopup.h"
#include "game/ui/widgets/BuyButton.h"
#include "support/game/ProgramFixture.h"

#include <fstream>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class DamagedSaveAtStart : public ProgramTest {
protected:
    // The mean of the red, green and blue of the frame's leftmost tenth,
    // beside any popup's box.
    double leftStripBrightness() {
        int width = 0, height = 0;
        const std::vector<unsigned char> frame = readFrame(&width, &height);
        if (frame.empty()) return 0;
        double sum = 0;
        long n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width / 10; ++x, ++n) {
                const unsigned char* p = &frame[(static_cast<size_t>(y) * width + x) * 4];
                sum += (p[0] + p[1] + p[2]) / 3.0;
            }
        return n ? sum / n : 0;
    }
};

TEST_F(DamagedSaveAtStart, TheNoticeIsDrawnOnTheFirstScreenAndReturnClosesIt) {
    // The key/value store's file, as a crash mid-write could leave it.
    std::ofstream(dataFile("UserDefault.xml"), std::ios::binary) << "\x01\x02 not a saved store \xff";
    ASSERT_TRUE(launch());
    ASSERT_TRUE(runUntil([this] { return shownAlert() != nullptr; })) << "the damaged save was not told";
    AlertPopup* notice = shownAlert();
    runSeconds(1.0);

    // Its words are seen: the title, the message and its one button.
    std::vector<std::string> seen;
    std::function<void(Node*)> read = [&](Node* node) {
        if (auto* text = dynamic_cast<TextContainer*>(node);
            text && !text->getText().empty() && whyNotSeen(text).empty())
            seen.push_back(text->getText());
        for (Node* child : node->getChildren()) read(child);
    };
    ASSERT_EQ(shownAlert(), notice) << "the notice did not stay over the screens that followed";
    read(notice);
    const auto has = [&seen](const std::string& words) {
        return std::find(seen.begin(), seen.end(), words) != seen.end();
    };
    EXPECT_TRUE(has("友情提示")) << ::testing::PrintToString(seen);
    EXPECT_TRUE(has("好的")) << ::testing::PrintToString(seen);
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const std::string& line) {
        return line.rfind("您好，如果您出现存档丢失的情况，请联系客服进行解决，官方QQ群:", 0) == 0;
    })) << ::testing::PrintToString(seen);
    ASSERT_EQ(notice->getAnswerButtons().size(), 1u);

    // A touch beside its button reaches nothing under it and keeps it open.
    const Vec2 beside = screenPointOf(notice->getAnswerButtons()[0].get()) + Vec2(0, 90);
    EXPECT_EQ(whyUntouchable(notice->getAnswerButtons()[0].get(), screenPointOf(notice->getAnswerButtons()[0].get())),
              "");
    tap(beside);
    runSeconds(0.3);
    EXPECT_EQ(shownAlert(), notice) << "a touch beside the button closed the notice";

    // The screen beside its box is dimmed while it is open, as behind the
    // scenes' popups (a fifth of black), and lit again once it is closed.
    const double dimmed = leftStripBrightness();

    keyDown(SDLK_RETURN);
    runFrames(2);
    keyUp(SDLK_RETURN);
    runSeconds(0.3);
    EXPECT_EQ(shownAlert(), nullptr) << "Return did not close the notice";
    const double lit = leftStripBrightness();
    ASSERT_GT(lit, 10.0) << "the screen beside the notice is black: nothing to see dimmed";
    EXPECT_NEAR(dimmed / lit, 0.8, 0.05) << "dimmed " << dimmed << ", lit " << lit;
}

} // namespace
} // namespace gx::test
