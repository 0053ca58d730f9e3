// The first swamp level (2) and the first city level (125) as the camera
// shows them at the level's left end, its middle and its right end: the
// level built as the scene builds it (seeded generator, no frame run yet),
// its parallax layers placed for that camera position as the gameplay scene
// places them, drawn into a picture of the screen the level was built for
// (the test view's 480 x 320 points) over a magenta clear colour.
//
// Two checks each: no pixel is pure magenta (the clear colour showing
// through a gap between the layers, or a placeholder for a missing frame),
// and the picture matches the approved one in tests/data/game/themes/golden
// within 3 per colour channel (blending rounded differently by another
// build of the software renderer). A changed look leaves the new picture and
// a difference picture in $XDG_CACHE_HOME/golden-failures; once it is right,
// approve it with GX_UPDATE_GOLDEN=1 and look at the written file.

#include "game/level/themes/ThemeLevelFixture.h"

#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/RenderTexture.h"
#include "game/core/shell/Device.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace gx::test {
namespace {

class SwampCityPicturesTest : public ThemeLevelFixture {
protected:
    void SetUp() override {
        ThemeLevelFixture::SetUp();
        const Size screen = getScreenSizeInUIUnits();
        screenWidth = static_cast<int>(screen.width);
        screenHeight = static_cast<int>(screen.height);
    }
    int screenWidth = 0;
    int screenHeight = 0;

    // The scene with the camera's left edge at level x `left` and the
    // level's floor 80 points above the picture's bottom; the background
    // layers take the parallax factor the gameplay scene computes for that
    // camera.
    RGBAImage picture(float left) {
        const Vec2 camera(-left, 80);
        scene->setPosition(camera);
        const float travel =
            catchLevel->getLevelMax().y - catchLevel->getLevelMin().y - static_cast<float>(screenHeight);
        const Vec2 factor(2.0f * (0.5f - camera.x / static_cast<float>(screenWidth)),
                          travel != 0 ? -(camera.y - static_cast<float>(screenHeight)) / travel : 0.0f);
        catchLevel->updateBackgroundParallax(factor, camera);
        RenderTexture* target = RenderTexture::create(screenWidth, screenHeight);
        EXPECT_NE(target, nullptr);
        if (!target) return {};
        target->retain();
        target->beginWithClear(1, 0, 1, 1);
        scene->visit();
        target->end();
        director->getRenderer()->render();
        Image* image = target->newImage(true);
        RGBAImage result;
        if (image && image->getWidth() == screenWidth && image->getHeight() == screenHeight) {
            result = RGBAImage(screenWidth, screenHeight);
            const unsigned char* data = image->getData();
            for (std::size_t i = 0; i < result.pixels.size(); ++i) result.pixels[i] = (i % 4 == 3) ? 255 : data[i];
        }
        if (image) image->release();
        target->release();
        scene->setPosition(Vec2(0, 0));
        return result;
    }

    static int magentaPixels(const RGBAImage& image) {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const unsigned char* p = image.at(x, y);
                n += p[0] == 255 && p[1] == 0 && p[2] == 255;
            }
        return n;
    }
};

TEST_F(SwampCityPicturesTest, FirstSwampAndCityLevelsAtBothEndsAndTheMiddle) {
    const char* data = std::getenv("GX_TEST_DATA");
    ASSERT_NE(data, nullptr);
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const std::string outDir = std::string(cacheHome ? cacheHome : "/tmp") + "/golden-failures";
    const float view = static_cast<float>(screenWidth);
    for (int number : {2, 125}) {
        SCOPED_TRACE(number);
        std::srand(1);
        *DebugVariables::getInstance() = DebugVariables();
        ASSERT_NE(buildCatalogueLevel(number), nullptr);
        const float left = catchLevel->getLevelMin().x;
        const float right = catchLevel->getLevelMax().x;
        const struct {
            const char* where;
            float cameraLeft;
        } shots[] = {{"left", left}, {"middle", (left + right - view) / 2}, {"right", right - view}};
        for (const auto& shot : shots) {
            SCOPED_TRACE(shot.where);
            const RGBAImage image = picture(shot.cameraLeft);
            ASSERT_FALSE(image.empty());
            EXPECT_EQ(magentaPixels(image), 0);
            const std::string name = "level_" + std::to_string(number) + "_" + shot.where;
            const CompareResult result =
                compareWithGolden(image, std::string(data) + "/game/themes/golden/" + name + ".png", 3, outDir, name);
            EXPECT_TRUE(result.ok())
                << result.message
                << "\nA deliberate change of the level's look: look at the new picture, then "
                   "approve it with GX_UPDATE_GOLDEN=1 (it rewrites tests/data/game/themes/golden).";
        }
        dropLevel();
    }
}

} // namespace
} // namespace gx::test
