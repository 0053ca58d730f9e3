// Lagoon 66, beach 29 and snow 93 as the player sees them: each level built
// as the scene builds it (rand seeded with the level's number), the camera
// at a fixed point with the parallax the scene would give it, a few frames
// run, and the level with its foreground drawn off screen at 1136 x 640. The
// pictures are compared with the approved ones in
// tests/data/game/themes/golden and hold no missing-picture magenta; every
// picture the levels draw without blending is fully opaque, since an
// unblended picture with see-through pixels shows their colour as black.
//
// Tolerance: 3 per colour channel, for blending rounded differently by
// another build of the software renderer. A changed look leaves the new
// picture and a difference picture in $XDG_CACHE_HOME/golden-failures; once
// the new look is right, run the test with GX_UPDATE_GOLDEN=1 to approve it
// and look at the written file.

#include "game/level/themes/LagoonLevelFixture.h"

#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/SpritePlaceholder.h"
#include "game/ui/widgets/DataNode.h"
#include "game/world/objects/BottomFish.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace gx::test {
namespace {

constexpr int kWidth = 1136;
constexpr int kHeight = 640;

class LagoonBeachSnowPixelsTest : public LagoonFixture {
protected:
    // Draws the node (with its children) into a w x h picture over a clear
    // of the given alpha; alpha kept as drawn. The picture has a stencil
    // buffer as the screen has: what a level cuts to a shape through a
    // clipping node would show whole without one.
    RGBAImage draw(const std::function<void()>& visit, int w, int h, float clearAlpha) {
        RGBAImage picture;
        RenderTexture* target = RenderTexture::create(w, h, Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8_OES);
        EXPECT_NE(target, nullptr);
        if (!target) return picture;
        target->retain();
        target->beginWithClear(0, 0, 0, clearAlpha, 1, 0);
        visit();
        target->end();
        director->getRenderer()->render();
        Image* image = target->newImage(true);
        if (image && image->getWidth() == w && image->getHeight() == h) {
            picture = RGBAImage(w, h);
            const unsigned char* data = image->getData();
            picture.pixels.assign(data, data + picture.pixels.size());
        }
        if (image) image->release();
        target->release();
        return picture;
    }

    // A catalogue level built as a test of these pictures needs it: its draws
    // seeded by its number, the debug switches at rest, and a camera when it
    // is a lagoon (its water and floor are laid by what the camera shows).
    std::shared_ptr<CatchLevel> openCatalogueLevel(int number) {
        std::srand(static_cast<unsigned>(number));
        *DebugVariables::getInstance() = DebugVariables();
        auto level = buildCatalogueLevel(number);
        if (auto* lagoon = dynamic_cast<Catch_lagoon*>(level.get())) giveCamera(*lagoon);
        return level;
    }

    // A lagoon level's pools, from one shore's crest to the other's: water
    // between two shores, 120 points across or more, over a floor no deeper
    // than a pool's anywhere.
    static std::vector<std::pair<float, float>> shallowPools(Catch_lagoon& lagoon) {
        std::vector<std::pair<float, float>> pools;
        const float line = lagoon._waterLevelY;
        for (size_t i = 0; i < lagoon._crestSpans.size() && i < lagoon._shoreSlopes.size(); ++i) {
            if (!(lagoon._shoreSlopes[i].x > 0 && lagoon._shoreSlopes[i].y > 0)) continue;
            const float from = lagoon._crestSpans[i].x, to = lagoon._crestSpans[i].y;
            bool shallow = true;
            for (float x = from; x <= to; x += 10) {
                const float g = lagoon.groundHeightUnder(x);
                shallow = shallow && !std::isnan(g) && g >= line - Catch_lagoon::kPoolDeepest;
            }
            if (shallow && to - from >= 120) pools.emplace_back(from, to);
        }
        return pools;
    }

    // The level with the camera showing `look` at the screen point `at`, as
    // the scene frames it: the level, the actors and the foreground move by
    // the camera, the backgrounds by the parallax factor.
    RGBAImage frameLevel(CatchLevel& level, const Vec2& look, const Vec2& at) {
        const Vec2 camera(at.x - look.x, at.y - look.y);
        const float travel = level._levelMax.y - level._levelMin.y - kHeight;
        const Vec2 factor(2.0f * (0.5f - camera.x / kWidth), travel != 0 ? -(camera.y - kHeight) / travel : 0.0f);
        scene->setPosition(camera);
        level.updateBackgroundParallax(factor, camera);
        frames(2);
        level.updateBackgroundParallax(factor, camera);
        RGBAImage picture = draw([this] { scene->visit(); }, kWidth, kHeight, 1);
        scene->setPosition(Vec2(0, 0));
        for (size_t i = 3; i < picture.pixels.size(); i += 4) picture.pixels[i] = 255;
        return picture;
    }

    // The pictures are drawn for a screen of their size: what a level holds
    // on the screen (its skies) it sizes by the screen, which is the
    // fixture's small view unless the design size says otherwise.
    struct ScreenOfThePictures {
        GLView* view = Director::getInstance()->getOpenGLView();
        Size frame = view ? view->getFrameSize() : Size();
        Size design = view ? view->getDesignResolutionSize() : Size();
        ResolutionPolicy policy = view ? view->getResolutionPolicy() : ResolutionPolicy::UNKNOWN;
        ScreenOfThePictures() {
            if (view) {
                view->setFrameSize(kWidth, kHeight);
                view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::FIXED_HEIGHT);
            }
            resetDeviceCaches();
        }
        ~ScreenOfThePictures() {
            if (view) {
                view->setFrameSize(frame.width, frame.height);
                if (policy != ResolutionPolicy::UNKNOWN)
                    view->setDesignResolutionSize(design.width, design.height, policy);
            }
            resetDeviceCaches();
        }
    };

    static int magentaPixels(const RGBAImage& picture) {
        int count = 0;
        for (size_t i = 0; i + 3 < picture.pixels.size(); i += 4) {
            const unsigned char* p = &picture.pixels[i];
            const bool inside =
                p[0] == kSpritePlaceholderRed && p[1] == kSpritePlaceholderGreen && p[2] == kSpritePlaceholderBlue;
            const bool edge = p[0] == kSpritePlaceholderRed / 2 && p[1] == kSpritePlaceholderGreen / 2 &&
                              p[2] == kSpritePlaceholderBlue / 2;
            if (inside || edge) ++count;
        }
        return count;
    }

    // The frames of every visible sprite under the node drawn without
    // blending, each retained once (a piece of a sheet picture is a frame
    // made for the asking); the caller releases them.
    static void unblendedFrames(Node* node, std::set<SpriteFrame*>& found) {
        if (!node || !node->isVisible()) return;
        if (auto* sprite = dynamic_cast<Sprite*>(node))
            if (sprite->getBlendFunc() == BlendFunc::DISABLE)
                if (SpriteFrame* frame = sprite->getSpriteFrame())
                    if (found.insert(frame).second) frame->retain();
        for (Node* child : node->getChildren()) unblendedFrames(child, found);
    }

    // How many pixels of the frame, drawn alone and unblended over a fully
    // see-through clear, are not fully opaque; -1 when it cannot be drawn.
    int seeThroughPixels(SpriteFrame* frame) {
        Sprite* sprite = Sprite::createWithSpriteFrame(frame);
        if (!sprite) return -1;
        sprite->retain();
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setPosition(Vec2(0, 0));
        sprite->setBlendFunc(BlendFunc::DISABLE);
        const Size size = sprite->getContentSize();
        const int w = static_cast<int>(std::floor(size.width));
        const int h = static_cast<int>(std::floor(size.height));
        int count = -1;
        if (w > 0 && h > 0) {
            const RGBAImage picture = draw([sprite] { sprite->visit(); }, w, h, 0);
            if (!picture.empty()) {
                count = 0;
                for (size_t i = 3; i < picture.pixels.size(); i += 4)
                    if (picture.pixels[i] != 255) ++count;
            }
        }
        sprite->release();
        return count;
    }
};

TEST_F(LagoonBeachSnowPixelsTest, EachLevelMatchesItsApprovedPictureWithoutMagentaAndDrawsOpaqueArtOpaque) {
    const char* data = std::getenv("GX_TEST_DATA");
    ASSERT_NE(data, nullptr);
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const std::string outDir = std::string(cacheHome ? cacheHome : "/tmp") + "/golden-failures";
    struct Case {
        int level;
        const char* name;
        // The level point the camera shows at the screen point.
        Vec2 look;
        Vec2 at;
    };
    // The lagoon's first shore and the water line, the beach's boat and its
    // mirrored block, the snow's cliff pair; then the lagoon's obstacles
    // where its levels place them: props on a dock, a wreck or shell on the
    // floor, a vent or rock, a submarine, a coral or car.
    const Case cases[] = {
        {66, "lagoon_66", Vec2(-2000, 560), Vec2(568, 320)},
        {68, "lagoon_68_props", Vec2(-600, 640), Vec2(568, 480)},
        {68, "lagoon_68_floor", Vec2(950, 200), Vec2(568, 320)},
        {67, "lagoon_67_vent", Vec2(1950, 100), Vec2(568, 280)},
        {71, "lagoon_71_submarine", Vec2(800, 360), Vec2(568, 280)},
        {74, "lagoon_74_floor", Vec2(300, 260), Vec2(568, 280)},
        {29, "beach_29", Vec2(1000, 0), Vec2(568, 180)},
        {93, "snow_93", Vec2(0, 200), Vec2(568, 220)},
    };
    const ScreenOfThePictures screen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto level = openCatalogueLevel(c.level);
        ASSERT_NE(level, nullptr);
        const RGBAImage picture = frameLevel(*level, c.look, c.at);
        ASSERT_FALSE(picture.empty());
        EXPECT_EQ(magentaPixels(picture), 0) << "a missing picture shows";
        const CompareResult result =
            compareWithGolden(picture, std::string(data) + "/game/themes/golden/" + c.name + ".png", 3, outDir, c.name);
        EXPECT_TRUE(result.ok()) << result.message
                                 << "\nA deliberate change of the level's look: look at the new picture, then approve "
                                    "it with GX_UPDATE_GOLDEN=1 (it rewrites tests/data/game/themes/golden).";

        std::set<SpriteFrame*> opaque;
        unblendedFrames(level.get(), opaque);
        unblendedFrames(effects->getLevelForegroundLayer(), opaque);
        EXPECT_FALSE(opaque.empty()) << "the level draws no large fill unblended";
        for (SpriteFrame* frame : opaque) {
            const Size size = frame->getOriginalSize();
            EXPECT_EQ(seeThroughPixels(frame), 0)
                << "a frame of " << size.width << " x " << size.height << " is drawn unblended but not opaque";
            frame->release();
        }
        camera.reset();
        dropLevel();
    }
}

// The lagoon's water begins at a shore where the shore's bank meets the
// water line: there the light line along the water's surface starts. Each
// shore of the levels with shores drawn as the player sees it, the water
// line across the middle of the picture: along the row just over the line,
// the shore's slope (its grass, or the wet sand the grass thins out over
// toward the water) ends (toward the water) within 5 points of
// the end of the light line of the water beside it (which starts a point
// inside the water area, at most a few points from the grass). The light
// line had stopped some 20 points short of the grass, over open water, once
// the shore's slope rose in a soft S.
TEST_F(LagoonBeachSnowPixelsTest, TheWaterStartsWhereAShoresGrassMeetsTheWaterLine) {
    constexpr float kReach = 5;
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const std::string outDir = std::string(cacheHome ? cacheHome : "/tmp") + "/golden-failures";
    auto isBank = [](const unsigned char* p) {
        const bool grass = p[1] > p[0] + 25 && p[1] > p[2] + 25, sand = p[0] > p[2] + 30 && p[0] >= p[1];
        return grass || sand;
    };
    for (const int number : {66, 68, 69, 72, 75, 80, 85, 163}) {
        SCOPED_TRACE(number);
        auto level = openCatalogueLevel(number);
        auto* lagoon = dynamic_cast<Catch_lagoon*>(level.get());
        ASSERT_NE(lagoon, nullptr);
        ASSERT_FALSE(lagoon->_landingBlocks.empty());
        for (const auto& shore : lagoon->_landingBlocks) {
            ASSERT_NE(shore, nullptr);
            const float middle = shore->point.x;
            // A mirrored shore has its land on the left, the water on the
            // right: the light line's left end lies at it.
            const bool landOnLeft = shore->integer == 1;
            SCOPED_TRACE("the shore at " + std::to_string(static_cast<int>(middle)));
            const RGBAImage picture =
                frameLevel(*level, Vec2(middle, lagoon->_waterLevelY), Vec2(kWidth / 2, kHeight / 2));
            ASSERT_FALSE(picture.empty());
            const int row = kHeight / 2 - 1;
            // From 60 points inside the land toward the water: the last
            // pixel of the bank's run in the next 120 (past the water a
            // post or a far bank may show sand's colours again).
            const int step = landOnLeft ? 1 : -1;
            int edge = -1;
            for (int i = 0; i <= 120; ++i) {
                const int x = kWidth / 2 - step * 60 + step * i;
                if (isBank(picture.at(x, row)))
                    edge = x;
                else if (edge >= 0)
                    break;
            }
            ASSERT_GE(edge, 0) << "no bank along the water line";
            const float grassEnds = middle + (edge + (landOnLeft ? 1 : 0) - kWidth / 2);
            float nearest = 1e9f;
            for (const auto& area : lagoon->_waterAreas) {
                const float end = landOnLeft ? area->getCrestLeft() : area->getCrestRight();
                if (std::fabs(end - grassEnds) < std::fabs(nearest - grassEnds)) nearest = end;
            }
            EXPECT_NEAR(nearest, grassEnds, kReach)
                << "the light line ends at " << nearest << ", the bank at " << grassEnds;
            if (std::fabs(nearest - grassEnds) > kReach) {
                ::mkdir(outDir.c_str(), 0755);
                writePng(outDir + "/shore_" + std::to_string(number) + "_" + std::to_string(static_cast<int>(middle)) +
                             ".png",
                         picture);
            }
        }
        camera.reset();
        dropLevel();
    }
}

// The sea off the lagoon's shore is one body of water from the far beach to
// the near water's top, seen from a little above it: lighter and flat far
// off, deeper toward the line, with the crests of waves on it near. Lagoon
// 66 framed on its open water, the water line across the picture at three
// heights (the far beach rides with the camera): row by row, the water's
// colour (each channel's median, so not the crests on it) over 580 columns
// clear of the shore and the boat moves away from
// the far water's light azure (the row under the far beach's sand, its blue
// over its red by 30 or more), down to the row 6 over the line, and every
// quarter of the way down takes at least a tenth of that move, with no row
// stepping by more than a fifth of it: a far sea that kept its light colour
// over most of its height and darkened only just over the line read as a
// second sea standing over the first. Over the half of the way nearest the
// line there are crests: pixels lighter by 45 or more (the three channels
// summed) than their row's mean, 150 of them at least, and more there than
// in the farthest quarter.
TEST_F(LagoonBeachSnowPixelsTest, TheSeaOffTheShoreIsOneWaterDeepeningTowardTheLine) {
    const ScreenOfThePictures screen;
    auto level = openCatalogueLevel(66);
    auto* lagoon = dynamic_cast<Catch_lagoon*>(level.get());
    ASSERT_NE(lagoon, nullptr);
    for (const int lineRow : {320, 250, 390}) {
        SCOPED_TRACE(testing::Message() << "the line at row " << lineRow);
        const RGBAImage picture = frameLevel(*level, Vec2(-2000, lagoon->_waterLevelY),
                                             Vec2(kWidth / 2, static_cast<float>(kHeight - lineRow)));
        ASSERT_FALSE(picture.empty());
        constexpr int x0 = 480, x1 = 1060;
        const auto meanOf = [&](int y) {
            std::array<double, 3> m{0, 0, 0};
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 3; ++c) m[c] += picture.at(x, y)[c];
            for (double& v : m) v /= (x1 - x0);
            return m;
        };
        // the water's own colour in a row, each channel's median (the
        // crests on it left out)
        const auto waterOf = [&](int y) {
            std::array<double, 3> m{0, 0, 0};
            for (int c = 0; c < 3; ++c) {
                std::vector<int> values;
                for (int x = x0; x < x1; ++x) values.push_back(picture.at(x, y)[c]);
                std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
                m[c] = values[values.size() / 2];
            }
            return m;
        };
        // the far beach's foot: going up from the line, the first row that
        // is not water
        int top = lineRow - 8;
        while (top > 0) {
            const auto m = meanOf(top - 1);
            if (m[2] - m[0] < 30) break;
            --top;
        }
        top += 3;
        const int bottom = lineRow - 6;
        ASSERT_GT(bottom - top, 80) << "the far sea shows only from row " << top;
        // how far a row's colour has come from the far water's (the three
        // channels' differences summed)
        const auto farWater = waterOf(top);
        const auto away = [&](int y) {
            const auto m = waterOf(y);
            return std::fabs(m[0] - farWater[0]) + std::fabs(m[1] - farWater[1]) + std::fabs(m[2] - farWater[2]);
        };
        const double whole = away(bottom);
        ASSERT_GT(whole, 40) << "the sea over the line is the far water's colour still";
        for (int q = 0; q < 4; ++q) {
            const int a = top + (bottom - top) * q / 4, b = top + (bottom - top) * (q + 1) / 4;
            EXPECT_GE(away(b) - away(a), 0.1 * whole) << "rows " << a << " to " << b << " hardly deepen: " << away(a)
                                                      << " to " << away(b) << " of " << whole << " over the line";
        }
        double step = 0;
        for (int y = top; y < bottom; ++y) step = std::max(step, std::fabs(away(y) - away(y + 1)));
        EXPECT_LE(step, 0.2 * whole) << "the far sea's colour steps";
        const auto crests = [&](int a, int b) {
            int count = 0;
            for (int y = a; y < b; ++y) {
                const auto m = meanOf(y);
                for (int x = x0; x < x1; ++x) {
                    const unsigned char* p = picture.at(x, y);
                    if (p[0] + p[1] + p[2] - (m[0] + m[1] + m[2]) >= 45) ++count;
                }
            }
            return count;
        };
        const int nearCrests = crests((top + bottom) / 2, bottom), farCrests = crests(top, top + (bottom - top) / 4);
        EXPECT_GE(nearCrests, 150) << "no waves on the near half of the far sea";
        EXPECT_GT(nearCrests, farCrests) << "the waves are no plainer near than far";
    }
    camera.reset();
    dropLevel();
}

// Water lying in a dip of the beach between two shores reads as a pool in a
// hollow of the sand, not as the far sea seen through a hole in the land.
// Each pool framed at its middle, the water line across the picture's
// middle, over the 81 columns 40 points to either side: behind the water the
// hollow's far bank stands up from it, warm sand (red over blue by 30 or
// more) from 20 to 26 points over the line, with grass (green over red and
// blue by 25 or more) in each column between 28 and 50 points over it, the
// land's line about the lips' height (49 points over the line); over that
// line no sand (red 150 or more, over blue by 30 or more) nor grass from 56
// to 100 points over it, the far sea and sky again. Where the water laps the
// bank the sand is wet: in nine in ten columns the bank's sand comes down to
// within 20 points of the line, and its four lowest rows there (the first
// warm ones going up from 2 points over the line, past the water's top) are
// darker (by 15 or more of 255 in mean brightness) than 20 to 26 points over
// it.
// Under the line the water is a shallow pool's over sand, not the open
// sea's teal: from 25 to 35 points under the line its green is no less than
// its blue, its red at least half its green (the sand's warmth through the
// water) and its green over its red by 30 or more (water, not sand). Nine
// in ten of the pixels looked at in each band hold it. Over the open sea
// between two shores (78, whose floor falls 160 points under the line) no
// bank is drawn: 20 to 26 points over the line the far sea shows, blue over
// red by 30 or more. The far sea and sky showed right down to each pool's
// surface, and under it the water was the sea's own teal.
TEST_F(LagoonBeachSnowPixelsTest, APoolInADipLiesInAHollowOfTheBeach) {
    const ScreenOfThePictures screen;
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const std::string outDir = std::string(cacheHome ? cacheHome : "/tmp") + "/golden-failures";
    const struct {
        int level;
        // the level x looked at: the pool's middle between its lips (75's
        // boat floats in its middle: its right part)
        float x;
        bool pool;
    } cases[] = {{69, -2100, true}, {72, -2600, true}, {72, -1800, true}, {75, 2350, true}, {80, -1350, true},
                 {84, -3225, true}, {85, -3100, true}, {86, 1550, true},  {78, 2025, false}};
    const auto sand = [](const unsigned char* p) { return p[0] >= p[2] + 30; };
    const auto grass = [](const unsigned char* p) { return p[1] >= p[0] + 25 && p[1] >= p[2] + 25; };
    const auto brightness = [](const unsigned char* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; };
    int lastLevel = 0;
    std::shared_ptr<CatchLevel> level;
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " at x " + std::to_string(static_cast<int>(c.x)));
        if (c.level != lastLevel) {
            if (level) {
                camera.reset();
                level.reset();
                dropLevel();
            }
            level = openCatalogueLevel(c.level);
            lastLevel = c.level;
        }
        auto* lagoon = dynamic_cast<Catch_lagoon*>(level.get());
        ASSERT_NE(lagoon, nullptr);
        const RGBAImage picture = frameLevel(*level, Vec2(c.x, lagoon->_waterLevelY), Vec2(kWidth / 2, kHeight / 2));
        ASSERT_FALSE(picture.empty());
        // the row `over` points over the line (under it when negative)
        const auto rowOf = [](int over) { return kHeight / 2 - over; };
        int pixels = 0, warm = 0, columns = 0, lined = 0, above = 0, pool = 0, poolPixels = 0, farSea = 0;
        double wet = 0, dry = 0;
        int wetCount = 0, dryCount = 0, wetColumns = 0;
        for (int x = kWidth / 2 - 40; x <= kWidth / 2 + 40; ++x) {
            for (int over = 20; over <= 26; ++over) {
                const unsigned char* p = picture.at(x, rowOf(over));
                ++pixels;
                warm += sand(p);
                farSea += p[2] >= p[0] + 30;
                dry += brightness(p), ++dryCount;
            }
            // the bank's lowest sand over the water: the first four warm
            // rows going up from 2 points over the line
            int from = 2;
            while (from <= 20 && !sand(picture.at(x, rowOf(from)))) ++from;
            if (from <= 20) {
                ++wetColumns;
                for (int over = from; over < from + 4; ++over)
                    wet += brightness(picture.at(x, rowOf(over))), ++wetCount;
            }
            ++columns;
            bool line = false;
            for (int over = 28; over <= 50 && !line; ++over) line = grass(picture.at(x, rowOf(over)));
            lined += line;
            for (int over = 56; over <= 100; ++over) {
                const unsigned char* p = picture.at(x, rowOf(over));
                above += grass(p) || (p[0] >= 150 && sand(p));
            }
            for (int under = 25; under <= 35; ++under) {
                const unsigned char* p = picture.at(x, rowOf(-under));
                ++poolPixels;
                pool += p[1] >= p[2] && 2 * p[0] >= p[1] && p[1] >= p[0] + 30;
            }
        }
        if (!c.pool) {
            EXPECT_GE(farSea * 10, pixels * 9) << "over the open sea only " << farSea << " of " << pixels
                                               << " pixels 20 to 26 points over the line show the far sea";
        } else {
            EXPECT_GE(warm * 10, pixels * 9) << "behind the pool only " << warm << " of " << pixels
                                             << " pixels 20 to 26 points over the line show the far bank's sand";
            EXPECT_GE(lined * 10, columns * 9)
                << "grass runs along the far bank's top in only " << lined << " of " << columns << " columns";
            EXPECT_EQ(above, 0) << above << " pixels of sand or grass 56 to 100 points over the line";
            EXPECT_GE(wetColumns * 10, columns * 9) << "the far bank's sand comes down to the water in only "
                                                    << wetColumns << " of " << columns << " columns";
            if (wetCount > 0) {
                EXPECT_GE(dry / dryCount - wet / wetCount, 15)
                    << "the sand the pool laps is no darker than the bank over it";
            }
            EXPECT_GE(pool * 10, poolPixels * 9)
                << "only " << pool << " of " << poolPixels << " pixels under the line show a pool's water over sand";
        }
        if (HasFailure()) {
            ::mkdir(outDir.c_str(), 0755);
            writePng(outDir + "/pool_" + std::to_string(c.level) + "_" + std::to_string(static_cast<int>(c.x)) + ".png",
                     picture);
        }
    }
    camera.reset();
    level.reset();
    dropLevel();
}

// Keeps a picture of a failed look in the folder GX_GALLERY_DIR names, if
// it names one.
void keepPicture(const std::string& name, const RGBAImage& picture) {
    if (const char* dir = std::getenv("GX_GALLERY_DIR"))
        writePng(std::string(dir) + "/sea_floor_" + name + ".png", picture);
}

// What the lagoon's sea floor shows under the water, framed with the point
// looked at in the picture's middle (a point of the level a pixel). Sand
// reads warm: red within 40 of blue; the water over it is bluer.
bool isSeaSand(const unsigned char* p) {
    return p[0] + 40 >= p[2] && p[0] > 60;
}
double lumaOf(const unsigned char* p) {
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}
double medianOf(std::vector<double> v) {
    if (v.empty()) return -1;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// Seen through the water the sea floor's face darkens and turns blue with
// depth as the water over it does: framed with a flat stretch's top 160
// points from the picture's top (the level alone, without the water's veil
// the scene lays over it), over its columns in the picture (clear of its
// ends, a pit or a fish by 60 points), the face 200 to 240 points under the
// top is no brighter than 0.52 of the lit top 3 to 10 points under it (the
// medians over the columns) and its blue is over its red by 18 or more (the
// mean). The sand's own shade took the face down to some 0.58 of its top's
// brightness and no bluer than it: one pale plain.
TEST_F(LagoonBeachSnowPixelsTest, TheSeaFloorsFaceDarkensAndTurnsBlueWithDepth) {
    const ScreenOfThePictures screen;
    int stretches = 0;
    for (const int number : {70, 74, 88}) {
        SCOPED_TRACE(number);
        auto level = openCatalogueLevel(number);
        auto* lagoon = dynamic_cast<Catch_lagoon*>(level.get());
        ASSERT_NE(lagoon, nullptr);
        for (const auto& [left, width, surface] : lagoon->_duneStrips) {
            if (width < 300) continue;
            const float middle = left + width / 2;
            const RGBAImage picture = frameLevel(*level, Vec2(middle, surface), Vec2(kWidth / 2, kHeight - 160));
            ASSERT_FALSE(picture.empty());
            const auto clear = [&](float x) {
                if (x < left + 60 || x > left + width - 60) return false;
                for (const auto& [from, to] : lagoon->_pitSpans)
                    if (x > from - 60 && x < to + 60) return false;
                for (const auto& fish : lagoon->_bottomFishes)
                    if (fish && std::fabs(x - fish->getPositionX()) < 135) return false;
                return true;
            };
            std::vector<double> tops, deeps;
            double blueOverRed = 0, count = 0;
            for (int x = 40; x < kWidth - 40; x += 2) {
                if (!clear(middle + static_cast<float>(x - kWidth / 2))) continue;
                std::vector<double> top;
                for (int y = 163; y <= 170; ++y) top.push_back(lumaOf(picture.at(x, y)));
                tops.push_back(medianOf(top));
                for (int y = 360; y < 400; ++y) {
                    const unsigned char* p = picture.at(x, y);
                    deeps.push_back(lumaOf(p));
                    blueOverRed += p[2] - p[0], count += 1;
                }
            }
            if (tops.size() < 60) continue;
            ++stretches;
            const double top = medianOf(tops), deep = medianOf(deeps);
            SCOPED_TRACE("the stretch from " + std::to_string(static_cast<int>(left)));
            if (deep > 0.52 * top || blueOverRed / count < 18)
                keepPicture("face_" + std::to_string(number) + "_" + std::to_string(static_cast<int>(left)), picture);
            EXPECT_LE(deep, 0.52 * top) << "the face 200 points down is " << deep << " bright, its top " << top;
            EXPECT_GE(blueOverRed / count, 18) << "the face 200 points down is no bluer than sand seen in the open";
        }
        camera.reset();
        dropLevel();
    }
    EXPECT_GE(stretches, 3);
}

// Where a flat stretch of sea floor meets a block's slope, the two are one
// lit surface: framed at each such join under the water (away from a pit;
// the dunes heaped behind the flat floor hidden), over the 30 columns to
// either side the lit top's first row (the first of the rows from 20 points
// over the walking line down that is lit sand, luma 185 or more) runs on
// without a step (on a block no steeper than one in two, its median over the
// 8 columns from 3 points beside the join lies within 3 pixels of the flat's
// over the 8 on the other side), and the sand 3 to 12 points
// under it (the median) is within 10 as bright on the slope's side as on the
// flat's. The flat's lit band ended upright against the slope's top band,
// which stood 3 points higher and unlit.
TEST_F(LagoonBeachSnowPixelsTest, AFlatFloorAndASlopeMeetInOneLitSurface) {
    const ScreenOfThePictures screen;
    int joins = 0;
    for (const int number : {70, 74, 88}) {
        SCOPED_TRACE(number);
        auto level = openCatalogueLevel(number);
        auto* lagoon = dynamic_cast<Catch_lagoon*>(level.get());
        ASSERT_NE(lagoon, nullptr);
        for (const auto& [left, width, surface] : lagoon->_duneStrips)
            for (const float end : {left, left + width}) {
                // the strip's walking line: its flat piece's
                float line = NAN;
                for (const auto& piece : lagoon->_groundPieces)
                    if (piece.id < 0 && std::fabs(piece.start.x - left) < 0.5f) line = piece.start.y;
                // (a block no steeper than one in two: beside a steep one the
                // top rises too fast to be read across the join)
                const bool meets =
                    std::any_of(lagoon->_groundPieces.begin(), lagoon->_groundPieces.end(), [&](const auto& piece) {
                        const bool gentle =
                            2 * std::fabs(piece.end.y - piece.start.y) <= std::fabs(piece.end.x - piece.start.x);
                        return piece.id >= 0 && gentle &&
                               ((std::fabs(piece.start.x - end) < 0.5f && std::fabs(piece.start.y - line) < 0.5f) ||
                                (std::fabs(piece.end.x - end) < 0.5f && std::fabs(piece.end.y - line) < 0.5f));
                    });
                if (!meets) continue;
                const bool nearPit =
                    std::any_of(lagoon->_pitSpans.begin(), lagoon->_pitSpans.end(),
                                [end](const auto& pit) { return end > pit.first - 60 && end < pit.second + 60; });
                if (nearPit) continue;
                SCOPED_TRACE("the join at " + std::to_string(static_cast<int>(end)));
                // (the dunes heaped behind the flat floor hidden: its lit top
                // then stands against the water)
                std::vector<Node*> dunes;
                for (Node* child : lagoon->_groundNode->getChildren())
                    if (child->isVisible() && child->getName().rfind("seabed dune", 0) == 0 &&
                        child->getName() != "seabed dunes lit")
                        dunes.push_back(child);
                for (Node* dune : dunes) dune->setVisible(false);
                const RGBAImage picture = frameLevel(*level, Vec2(end, surface), Vec2(kWidth / 2, kHeight / 2));
                for (Node* dune : dunes) dune->setVisible(true);
                ASSERT_FALSE(picture.empty());
                ++joins;
                const bool flatOnLeft = end > left + 1;
                std::vector<int> tops;
                std::vector<double> flat, slope;
                for (int x = kWidth / 2 - 30; x <= kWidth / 2 + 30; ++x) {
                    int top = -1;
                    for (int y = kHeight / 2 - 20; y < kHeight / 2 + 30 && top < 0; ++y)
                        if (lumaOf(picture.at(x, y)) >= 185 && isSeaSand(picture.at(x, y))) top = y;
                    tops.push_back(top);
                    if (top < 0 || std::abs(x - kWidth / 2) < 3) continue;
                    for (int y = top + 3; y <= top + 12; ++y)
                        ((x < kWidth / 2) == flatOnLeft ? flat : slope).push_back(lumaOf(picture.at(x, y)));
                }
                // the lit top just beside the join on either side (the
                // medians over 8 columns)
                std::vector<double> flatTops, slopeTops;
                for (int i = 0; i < static_cast<int>(tops.size()); ++i) {
                    const int dx = i - 30;
                    if (tops[static_cast<size_t>(i)] < 0 || std::abs(dx) < 3 || std::abs(dx) > 10) continue;
                    ((dx < 0) == flatOnLeft ? flatTops : slopeTops).push_back(tops[static_cast<size_t>(i)]);
                }
                ASSERT_GE(flatTops.size(), 4u) << "no lit top on the flat's side";
                ASSERT_GE(slopeTops.size(), 4u) << "no lit top on the slope's side";
                const double step = medianOf(slopeTops) - medianOf(flatTops);
                if (std::fabs(step) > 3)
                    keepPicture("join_" + std::to_string(number) + "_" + std::to_string(static_cast<int>(end)),
                                picture);
                EXPECT_LE(std::fabs(step), 3) << "the slope's lit top stands " << -step << " pixels over the flat's";
                ASSERT_FALSE(flat.empty());
                ASSERT_FALSE(slope.empty());
                EXPECT_NEAR(medianOf(flat), medianOf(slope), 10) << "the flat's and the slope's lit sand differ";
            }
        camera.reset();
        dropLevel();
    }
    EXPECT_GE(joins, 2);
}

// Where a shore's bank goes down into the water its sand reads as wet sand:
// one even band a little darker than the sand, with no dark smear in it.
// Each shore of lagoon 66, 69, 72, 80 and 85 framed with the water line
// across the picture's middle: over the columns on the water's side whose
// sand top (the first warm pixel, red over blue by 25 or more, going down
// from 6 points over the line) lies 2 to 30 pixels under the line, the
// median brightness of the sand 1 to 12 pixels under that top (the wet
// band) is 0.68 or more of the median of the sand 24 to 34 pixels under it
// in every column, and steps by no more than 17 from a column to the next.
// Two wet shades laid over each other, each cut square in the block's steps
// and one with a ragged foot, smeared the slope at the water's edge at 0.64
// to 0.67 of the sand's brightness, in stripes stepping by 20 and more.
TEST_F(LagoonBeachSnowPixelsTest, TheWetSandAtTheWaterlineIsOneEvenBandWithoutSmears) {
    const ScreenOfThePictures screen;
    // sand, warm or lit sea-green through the water: red within 45 of blue
    // (the water behind is bluer)
    const auto sand = [](const unsigned char* p) { return p[0] + 45 >= p[2] && p[0] > 60; };
    int looked = 0;
    for (const int number : {66, 69, 72, 80, 85}) {
        SCOPED_TRACE(number);
        auto level = openCatalogueLevel(number);
        auto* lagoon = dynamic_cast<Catch_lagoon*>(level.get());
        ASSERT_NE(lagoon, nullptr);
        for (const auto& shore : lagoon->_landingBlocks) {
            ASSERT_NE(shore, nullptr);
            const float middle = shore->point.x;
            const bool landOnLeft = shore->integer == 1;
            SCOPED_TRACE("the shore at " + std::to_string(static_cast<int>(middle)));
            const RGBAImage picture =
                frameLevel(*level, Vec2(middle, lagoon->_waterLevelY), Vec2(kWidth / 2, kHeight / 2));
            ASSERT_FALSE(picture.empty());
            const int line = kHeight / 2;
            const int step = landOnLeft ? 1 : -1;
            // each column's wet band's brightness, of the sand's under it,
            // and its steps between neighbouring columns
            std::vector<double> bands, steps;
            double previous = -1;
            for (int i = -40; i <= 160; ++i) {
                const int x = kWidth / 2 + step * i;
                int top = -1;
                for (int y = line - 6; y <= line + 30 && top < 0; ++y)
                    if (sand(picture.at(x, y))) top = y;
                if (top < line + 2 || top + 34 >= kHeight) {
                    previous = -1;
                    continue;
                }
                std::vector<double> band, sand;
                for (int y = top + 1; y <= top + 12; ++y) band.push_back(lumaOf(picture.at(x, y)));
                for (int y = top + 24; y <= top + 34; ++y) sand.push_back(lumaOf(picture.at(x, y)));
                const double reference = medianOf(sand), here = medianOf(band);
                if (reference <= 0) continue;
                bands.push_back(here / reference);
                if (previous >= 0) steps.push_back(std::fabs(here - previous));
                previous = here;
            }
            if (bands.size() < 10) continue;
            ++looked;
            const double darkest = *std::min_element(bands.begin(), bands.end());
            const double worstStep = steps.empty() ? 0 : *std::max_element(steps.begin(), steps.end());
            if (darkest < 0.68 || worstStep > 17)
                keepPicture("waterline_" + std::to_string(number) + "_" + std::to_string(static_cast<int>(middle)),
                            picture);
            EXPECT_GE(darkest, 0.68) << "a dark smear in the wet sand, at " << darkest
                                     << " of the sand's brightness under it";
            EXPECT_LE(worstStep, 17) << "the wet band's brightness steps by " << worstStep << " between columns";
        }
        camera.reset();
        dropLevel();
    }
    EXPECT_GE(looked, 6) << "too few banks going into the water looked at";
}

// Where a bank goes down into the water its drowned slope reads as sand
// under the water, not as the bank going on in the air: cooler than the dry
// sand over the line and no paler than it. Each shore of lagoon 66, 69, 72,
// 80 and 85 framed with the water line across the picture's middle. The dry
// sand: the columns 60 to 200 pixels in on the land's side whose ground
// stands over the line, 16 to 36 pixels under their sand's top. The drowned
// sand: the columns on the water's side whose sand top lies 8 to 40 pixels
// under the line, 4 to 14 pixels under that top. The drowned sand's median
// brightness is no more than the dry sand's and its median blue less red
// is 30 or more over the dry sand's. A cream sunlit band laid along the
// sand under the water made the drowned slope as warm as the dry bank and
// paler than it.
TEST_F(LagoonBeachSnowPixelsTest, TheDrownedSlopeReadsAsSandUnderTheWater) {
    const ScreenOfThePictures screen;
    const auto coolOf = [](const unsigned char* p) { return static_cast<double>(p[2]) - p[0]; };
    int looked = 0;
    for (const int number : {66, 69, 72, 80, 85}) {
        SCOPED_TRACE(number);
        auto level = openCatalogueLevel(number);
        auto* lagoon = dynamic_cast<Catch_lagoon*>(level.get());
        ASSERT_NE(lagoon, nullptr);
        const float waterY = lagoon->_waterLevelY;
        for (const auto& shore : lagoon->_landingBlocks) {
            ASSERT_NE(shore, nullptr);
            const float middle = shore->point.x;
            const int step = shore->integer == 1 ? 1 : -1;
            SCOPED_TRACE("the shore at " + std::to_string(static_cast<int>(middle)));
            const RGBAImage picture = frameLevel(*level, Vec2(middle, waterY), Vec2(kWidth / 2, kHeight / 2));
            ASSERT_FALSE(picture.empty());
            const int line = kHeight / 2;
            // a column's sand top, in the picture's rows (down from its top)
            const auto topRowAt = [&](int x) {
                const float g = lagoon->groundHeightUnder(middle + static_cast<float>(x - kWidth / 2));
                if (std::isnan(g)) return -1;
                return line + static_cast<int>(std::lround(
                                  waterY - (g + lagoon->_groundSpriteLift + Catch_lagoon::kSandRimOverLine)));
            };
            std::vector<double> dryLuma, dryCool, drownedLuma, drownedCool;
            for (int i = -200; i <= 300; ++i) {
                const int x = kWidth / 2 + step * i;
                const int top = topRowAt(x);
                if (x < 0 || x >= kWidth || top < 0) continue;
                const bool dry = i <= -60 && top < line;
                const bool drowned = i > 0 && top - line >= 8 && top - line <= 40;
                const int from = dry ? top + 16 : top + 4, to = dry ? top + 36 : top + 14;
                if (!(dry || drowned) || to >= kHeight) continue;
                for (int y = from; y <= to; ++y) {
                    const unsigned char* p = picture.at(x, y);
                    (dry ? dryLuma : drownedLuma).push_back(lumaOf(p));
                    (dry ? dryCool : drownedCool).push_back(coolOf(p));
                }
            }
            if (dryLuma.empty() || drownedLuma.size() < 60) continue;
            ++looked;
            const double dry = medianOf(dryLuma), drowned = medianOf(drownedLuma);
            const double cooler = medianOf(drownedCool) - medianOf(dryCool);
            if (drowned > dry || cooler < 30)
                keepPicture("drowned_" + std::to_string(number) + "_" + std::to_string(static_cast<int>(middle)),
                            picture);
            EXPECT_LE(drowned, dry) << "the drowned slope is paler than the dry sand over the line";
            EXPECT_GE(cooler, 30) << "the drowned slope is only " << cooler
                                  << " cooler than the dry sand over the line";
        }
        camera.reset();
        dropLevel();
    }
    EXPECT_GE(looked, 6) << "too few banks going into the water looked at";
}

// Under the water line a dry bank's section lies under the water's tint as
// the sea floor beside it does, by its depth under the line: just under the
// line, where the water is still clear, it is the bank's sand (its mean red
// over its blue), and 200 to 240 points under the line it has turned to the
// water's colour (its mean blue over its red), as lagoon 88's sea floor has
// there (by 18 or more). Lagoon 66's hunter's bank and 80's beach framed with the water
// line 90 pixels from the picture's top, over the columns whose ground
// stands 10 points or more over the line for 300 points to either side.
// Left out of the tint where no water lay in front of it, the bank's
// section met the tinted sea floor in a soft upright band down its face,
// following neither the line nor the bank (levels 66 and 84).
TEST_F(LagoonBeachSnowPixelsTest, ADryBanksSectionTakesTheWatersTintUnderTheLine) {
    const ScreenOfThePictures screen;
    const struct {
        int level;
        float x;
    } cases[] = {{66, -2800}, {66, -2400}, {80, -2400}, {80, -600}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " at x " + std::to_string(static_cast<int>(c.x)));
        auto level = openCatalogueLevel(c.level);
        auto* lagoon = dynamic_cast<Catch_lagoon*>(level.get());
        ASSERT_NE(lagoon, nullptr);
        const float line = lagoon->_waterLevelY;
        const RGBAImage picture = frameLevel(*level, Vec2(c.x, line), Vec2(kWidth / 2, kHeight - 90));
        ASSERT_FALSE(picture.empty());
        const auto dryAround = [&](float x) {
            for (float at = x - 300; at <= x + 300; at += 10) {
                const float g = lagoon->groundHeightUnder(at);
                if (std::isnan(g) || g < line + 10) return false;
            }
            return true;
        };
        double upperWarm = 0, deepBlue = 0, upperCount = 0, deepCount = 0;
        for (int x = 0; x < kWidth; x += 2) {
            if (!dryAround(c.x + static_cast<float>(x - kWidth / 2))) continue;
            for (int y = 90 + 20; y <= 90 + 40; ++y) {
                const unsigned char* p = picture.at(x, y);
                upperWarm += p[0] - p[2], upperCount += 1;
            }
            for (int y = 90 + 200; y <= 90 + 240; ++y) {
                const unsigned char* p = picture.at(x, y);
                deepBlue += p[2] - p[0], deepCount += 1;
            }
        }
        ASSERT_GE(upperCount, 21 * 100) << "too little dry land in view";
        upperWarm /= upperCount, deepBlue /= deepCount;
        if (upperWarm <= 0 || deepBlue <= 0)
            keepPicture("dry_" + std::to_string(c.level) + "_" + std::to_string(static_cast<int>(c.x)), picture);
        EXPECT_GT(upperWarm, 0) << "the bank's section just under the line is not its sand";
        EXPECT_GT(deepBlue, 0) << "the bank's section 200 points under the line is out of the water's tint";
        camera.reset();
        dropLevel();
    }
    // the sea floor under the water still turns blue with depth
    auto level = openCatalogueLevel(88);
    auto* lagoon = dynamic_cast<Catch_lagoon*>(level.get());
    ASSERT_NE(lagoon, nullptr);
    ASSERT_FALSE(lagoon->_duneStrips.empty());
    const auto& [left, width, surface] = lagoon->_duneStrips.front();
    const RGBAImage picture = frameLevel(*level, Vec2(left + width / 2, surface), Vec2(kWidth / 2, kHeight - 90));
    ASSERT_FALSE(picture.empty());
    double blue = 0, count = 0;
    for (int x = 0; x < kWidth; x += 2)
        for (int y = 90 + 200; y <= 90 + 240; ++y) {
            const unsigned char* p = picture.at(x, y);
            blue += p[2] - p[0], count += 1;
        }
    EXPECT_GE(blue / count, 18) << "the sea floor under the water is no bluer low down";
    camera.reset();
    dropLevel();
}

// A pool's far bank is the ground's surface going on behind the water, not
// a flat band: the pool's surface is seen a little from above, so the far
// bank's foot lies over the near water's top in the pool's middle and comes
// down to it toward the near banks, and between the two the water shows
// (blue over red), mirroring the bank darker. Each pool framed at its
// middle, the water line across the picture's middle: going up each column
// from 9 points over the line, the far bank begins at the first warm pixel
// (red over blue by 30 or more). Over the 41 columns about the pool's
// middle its median lies 13 or more points over the line, and 3 or more
// higher than over the 11 columns a tenth of the way in from each near
// bank's water line (their medians); in nine in ten middle columns the row
// just under the bank's foot is the water's (blue over red) and darker
// than the sand 4 to 8 points over the foot by 25 or more. The far bank's
// sand had come straight down to the water's top across the pool, one
// ruled edge.
TEST_F(LagoonBeachSnowPixelsTest, APoolsFarBankMeetsTheWaterInACurveOverItsReflection) {
    const ScreenOfThePictures screen;
    const auto warm = [](const unsigned char* p) { return p[0] >= p[2] + 30; };
    int pools = 0;
    for (const int number : {69, 72, 80, 85}) {
        SCOPED_TRACE(number);
        auto level = openCatalogueLevel(number);
        auto* lagoon = dynamic_cast<Catch_lagoon*>(level.get());
        ASSERT_NE(lagoon, nullptr);
        const float line = lagoon->_waterLevelY;
        for (const auto& [from, to] : shallowPools(*lagoon)) {
            const float middle = 0.5f * (from + to);
            SCOPED_TRACE("the pool at " + std::to_string(static_cast<int>(middle)));
            const RGBAImage picture = frameLevel(*level, Vec2(middle, line), Vec2(kWidth / 2, kHeight / 2));
            ASSERT_FALSE(picture.empty());
            const int lineRow = kHeight / 2;
            const auto footAt = [&](int x) {
                for (int over = 9; over <= 40; ++over)
                    if (warm(picture.at(x, lineRow - over))) return over;
                return -1;
            };
            std::vector<double> middles, ends;
            int reflected = 0, columns = 0;
            for (int dx = -20; dx <= 20; ++dx) {
                const int x = kWidth / 2 + dx;
                const int foot = footAt(x);
                if (foot < 0) continue;
                middles.push_back(foot);
                ++columns;
                const unsigned char* under = picture.at(x, lineRow - foot + 1);
                double sand = 0;
                for (int over = foot + 4; over <= foot + 8; ++over) sand += lumaOf(picture.at(x, lineRow - over));
                reflected += under[2] > under[0] && lumaOf(under) + 25 <= sand / 5;
            }
            const int span = static_cast<int>(to - from);
            for (const int end : {-span / 2 + span / 10, span / 2 - span / 10})
                for (int dx = -5; dx <= 5; ++dx) {
                    const int foot = footAt(kWidth / 2 + end + dx);
                    if (foot >= 0) ends.push_back(foot);
                }
            ASSERT_GE(middles.size(), 30u) << "no far bank over the pool's middle";
            ASSERT_GE(ends.size(), 10u) << "no far bank toward the near banks";
            ++pools;
            const double mid = medianOf(middles), end = medianOf(ends);
            if (mid < 13 || mid - end < 3 || reflected * 10 < columns * 9)
                keepPicture("far_bank_" + std::to_string(number) + "_" + std::to_string(static_cast<int>(middle)),
                            picture);
            EXPECT_GE(mid, 13) << "the far bank's foot lies " << mid << " points over the line in the middle";
            EXPECT_GE(mid - end, 3) << "the far bank's foot is as high toward the near banks (" << end
                                    << ") as in the middle (" << mid << ")";
            EXPECT_GE(reflected * 10, columns * 9)
                << "only " << reflected << " of " << columns << " columns show the water's darker edge under the bank";
        }
        camera.reset();
        dropLevel();
    }
    EXPECT_GE(pools, 4);
}

// A pool's far bank curves round the pool as the back of a round hollow
// does: it is no straight strip behind the water. Framed and found as above
// (its foot the first warm pixel going up each column from 9 points over the
// line, its grass's lower edge the first green one, green over red and blue
// by 25, going on up from the foot):
// - the foot lies 7 or more points higher over the pool's middle (the median
//   of its 41 columns) than toward the near banks (the 11 columns a tenth of
//   the way in from each near bank);
// - the bank's face turns from the sun's side to the shade's: 4 to 8 points
//   over the foot it is brighter a sixth of the pool's span right of its
//   middle than as far left by 12 or more (the medians of 15 columns each);
// - its grass hangs over the face in tufts: the grass's lower edge wanders
//   by 6 points or more (the spread of its lowest and highest tenth) over
//   the middle half of the pool.
// The bank's foot rose by 5 points over one even face under a grass band
// of one depth (its edge wandering by 3 or 4), and the bank read as a flat
// cut behind the water.
TEST_F(LagoonBeachSnowPixelsTest, APoolsFarBankCurvesRoundThePoolInLightAndShadeUnderTuftsOfGrass) {
    const auto warm = [](const unsigned char* p) { return p[0] >= p[2] + 30; };
    const auto green = [](const unsigned char* p) { return p[1] >= p[0] + 25 && p[1] >= p[2] + 25; };
    int pools = 0;
    for (const int number : {69, 72, 80, 85}) {
        SCOPED_TRACE(number);
        auto level = openCatalogueLevel(number);
        auto* lagoon = dynamic_cast<Catch_lagoon*>(level.get());
        ASSERT_NE(lagoon, nullptr);
        const float line = lagoon->_waterLevelY;
        for (const auto& [from, to] : shallowPools(*lagoon)) {
            const float middle = 0.5f * (from + to);
            SCOPED_TRACE("the pool at " + std::to_string(static_cast<int>(middle)));
            const RGBAImage picture = frameLevel(*level, Vec2(middle, line), Vec2(kWidth / 2, kHeight / 2));
            ASSERT_FALSE(picture.empty());
            const int lineRow = kHeight / 2;
            const auto footAt = [&](int x) {
                for (int over = 9; over <= 40; ++over)
                    if (warm(picture.at(x, lineRow - over))) return over;
                return -1;
            };
            const auto grassAt = [&](int x, int foot) {
                for (int over = foot; over <= 70; ++over)
                    if (green(picture.at(x, lineRow - over))) return over;
                return -1;
            };
            const int span = static_cast<int>(to - from);
            std::vector<double> middles, ends, edges;
            for (int dx = -20; dx <= 20; ++dx)
                if (const int foot = footAt(kWidth / 2 + dx); foot >= 0) middles.push_back(foot);
            for (const int end : {-span / 2 + span / 10, span / 2 - span / 10})
                for (int dx = -5; dx <= 5; ++dx)
                    if (const int foot = footAt(kWidth / 2 + end + dx); foot >= 0) ends.push_back(foot);
            for (int dx = -span / 4; dx <= span / 4; ++dx) {
                const int x = kWidth / 2 + dx, foot = footAt(x);
                if (foot < 0) continue;
                if (const int grass = grassAt(x, foot); grass >= 0) edges.push_back(grass);
            }
            // the face's brightness a sixth of the span off the middle
            const auto faceAt = [&](int off) {
                std::vector<double> values;
                for (int dx = -7; dx <= 7; ++dx) {
                    const int x = kWidth / 2 + off + dx, foot = footAt(x);
                    if (foot < 0) continue;
                    double sum = 0;
                    for (int over = foot + 4; over <= foot + 8; ++over) sum += lumaOf(picture.at(x, lineRow - over));
                    values.push_back(sum / 5);
                }
                return values.size() >= 8 ? medianOf(values) : -1.0;
            };
            ASSERT_GE(middles.size(), 30u) << "no far bank over the pool's middle";
            ASSERT_GE(ends.size(), 10u) << "no far bank toward the near banks";
            ASSERT_GE(edges.size(), static_cast<size_t>(span / 4)) << "no grass along the far bank's top";
            const double lit = faceAt(span / 6), shaded = faceAt(-span / 6);
            ASSERT_GE(lit, 0);
            ASSERT_GE(shaded, 0);
            ++pools;
            std::sort(edges.begin(), edges.end());
            const double spread = edges[edges.size() * 9 / 10] - edges[edges.size() / 10];
            const double mid = medianOf(middles), end = medianOf(ends);
            keepPicture("far_bank_curve_" + std::to_string(number) + "_" + std::to_string(static_cast<int>(middle)),
                        picture);
            EXPECT_GE(mid - end, 7) << "the far bank's foot lies " << mid << " points over the line in the middle, "
                                    << end << " toward the near banks";
            EXPECT_GE(lit - shaded, 12) << "the face is " << lit << " bright on the sun's side, " << shaded
                                        << " on the shade's";
            EXPECT_GE(spread, 6) << "the grass's lower edge runs straight along the bank";
        }
        camera.reset();
        dropLevel();
    }
    EXPECT_GE(pools, 4);
}

} // namespace
} // namespace gx::test
