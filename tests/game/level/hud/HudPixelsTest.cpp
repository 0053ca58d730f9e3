// The level HUD as the player sees it, at the phone and tablet sizes, drawn
// at a known state (the first catch level, fresh saved game, seeded
// generator, one second after the HUD was made) into an off-screen picture of that size and compared with
// the approved pictures in tests/data/game/hud/golden.
//
// Tolerance: 3 per colour channel, for blending rounded differently by
// another build of the software renderer; every pixel must be within it.
// A changed HUD leaves the new picture and a difference picture in
// $XDG_CACHE_HOME/golden-failures; once the new look is right, run the test
// with GX_UPDATE_GOLDEN=1 to approve it and look at the written file.

#include "game/ui/widgets/HudWidgetTest.h"

#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/RenderTexture.h"
#include "game/level/hud/Controls.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "support/ImageCompare.h"

#include <cstdlib>
#include <string>

namespace gx::test {
namespace {

class HudPixelsTest : public HudWidgetTest {
protected:
    void SetUp() override {
        HudWidgetTest::SetUp();
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        DebugVariables::getInstance()->recordingArmed = false;
        // A regular catch level with its panels, not the opening tutorial
        // level (numbers outside the catalogue play as that one).
        GameState::getInstance()->currentLevel = 5;
    }
    void TearDown() override {
        FPSManager::getInstance()->releaseFrameMultiplier();
        HudWidgetTest::TearDown();
    }

    // The HUD of a screen of w x h points, after one second, as a picture.
    RGBAImage drawHud(int w, int h) {
        auto hud = Controls::create(Size(static_cast<float>(w), static_cast<float>(h)));
        EXPECT_NE(hud, nullptr);
        if (!hud) return {};
        placed(hud);
        run(1.0f);
        RenderTexture* target = RenderTexture::create(w, h);
        EXPECT_NE(target, nullptr);
        if (!target) return {};
        target->retain();
        // A mid grey stands for the level behind the HUD.
        target->beginWithClear(0.35f, 0.4f, 0.45f, 1);
        hud->visit();
        target->end();
        director->getRenderer()->render();
        Image* image = target->newImage(true);
        RGBAImage picture;
        if (image && image->getWidth() == w && image->getHeight() == h) {
            picture = RGBAImage(w, h);
            const unsigned char* data = image->getData();
            for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = (i % 4 == 3) ? 255 : data[i];
        }
        if (image) image->release();
        target->release();
        hud->removeFromParent();
        return picture;
    }
};

TEST_F(HudPixelsTest, PhoneAndTabletHudsMatchTheApprovedPictures) {
    const char* data = std::getenv("GX_TEST_DATA");
    ASSERT_NE(data, nullptr);
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const std::string outDir = std::string(cacheHome ? cacheHome : "/tmp") + "/golden-failures";
    const struct {
        int w, h;
        const char* name;
    } sizes[] = {{1136, 640, "hud_1136x640"}, {1024, 768, "hud_1024x768"}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.name);
        const RGBAImage picture = drawHud(s.w, s.h);
        ASSERT_FALSE(picture.empty());
        const CompareResult result =
            compareWithGolden(picture, std::string(data) + "/game/hud/golden/" + s.name + ".png", 3, outDir, s.name);
        EXPECT_TRUE(result.ok()) << result.message
                                 << "\nA deliberate change of the HUD's look: look at the new picture, then approve it "
                                    "with GX_UPDATE_GOLDEN=1 (it rewrites tests/data/game/hud/golden).";
    }
}

} // namespace
} // namespace gx::test
