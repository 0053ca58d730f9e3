// Progress timers on the headless GL view: radial sectors and bars at known
// percentages, midpoints, bar change rates and the reverse direction, read
// back from the screen; the rebuild rules; and the progress actions that
// drive them.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/actions/ActionProgressTimer.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace gx::test {
namespace {

using Pixel = std::array<int, 4>;
using gx::test::screenRGBA;

const Pixel kRed{255, 0, 0, 255};
const Pixel kGreen{0, 255, 0, 255};
const Pixel kBlue{0, 0, 255, 255};
const Pixel kYellow{255, 255, 0, 255};
const Pixel kBlack{0, 0, 0, 255};

// The timer's sprite is 100 × 100 points, centred on the screen point (240, 160).
constexpr float kCentreX = 240;
constexpr float kCentreY = 160;
constexpr float kSide = 100;

// 100 × 100 pixels: top left red, top right green, bottom left blue, bottom right yellow.
Texture2D* quadrantTexture() {
    const int side = 100;
    std::vector<unsigned char> pixels(side * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool top = y < side / 2; // the first row is the top of the image
            const bool left = x < side / 2;
            const Pixel& c = top ? (left ? kRed : kGreen) : (left ? kBlue : kYellow);
            for (int i = 0; i < 4; ++i) pixels[(y * side + x) * 4 + i] = static_cast<unsigned char>(c[i]);
        }
    Image* image = new Image();
    EXPECT_TRUE(image->initWithRawData(pixels.data(), ssize_t(pixels.size()), side, side, 8, true));
    auto* texture = new Texture2D();
    EXPECT_TRUE(texture->initWithImage(image));
    image->release();
    texture->autorelease();
    return texture;
}

// The colour the whole sprite shows at a point given in 0..1 across it.
Pixel imageColourAt(float ax, float ay) {
    return ay >= 0.5f ? (ax < 0.5f ? kRed : kGreen) : (ax < 0.5f ? kBlue : kYellow);
}

// The screen point at a clock angle (degrees clockwise from 12) and radius from the centre.
std::array<int, 2> clockPoint(float degrees, float radius) {
    const float rad = degrees * 3.14159265f / 180.0f;
    return {static_cast<int>(std::floor(kCentreX + radius * std::sin(rad))),
            static_cast<int>(std::floor(kCentreY + radius * std::cos(rad)))};
}

std::array<int, 2> alphaPoint(float ax, float ay) {
    return {static_cast<int>(std::floor(kCentreX - kSide / 2 + ax * kSide)),
            static_cast<int>(std::floor(kCentreY - kSide / 2 + ay * kSide))};
}

class ProgressTimerTest : public gx::test::PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        scene = Scene::create();
        sprite = Sprite::createWithTexture(quadrantTexture());
        timer = ProgressTimer::create(sprite);
        ASSERT_NE(timer, nullptr);
        timer->setPosition(Vec2(kCentreX, kCentreY));
        scene->addChild(timer);
        showScene(scene);
    }
    void TearDown() override {
        replaceWithEmptyScene();
        DirectorTest::TearDown();
    }
    Pixel at(const std::array<int, 2>& p) { return screenRGBA(p[0], p[1]); }

    Scene* scene = nullptr;
    Sprite* sprite = nullptr;
    ProgressTimer* timer = nullptr;
};

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelve) {
    const float probeAngles[] = {20, 70, 110, 160, 200, 250, 290, 340};
    for (bool reverse : {false, true}) {
        timer->setReverseDirection(reverse);
        for (float percent : {0.f, 25.f, 50.f, 75.f, 100.f}) {
            timer->setPercentage(percent);
            frame(1 / 60.f);
            for (float angle : probeAngles) {
                // Counterclockwise the sector starts at 12 and runs the other way round.
                const float swept = reverse ? 360 - angle : angle;
                const bool visible = swept < percent * 3.6f;
                const float rad = angle * 3.14159265f / 180.0f;
                const Pixel expected =
                    visible ? imageColourAt(0.5f + 0.3f * std::sin(rad), 0.5f + 0.3f * std::cos(rad)) : kBlack;
                EXPECT_EQ(at(clockPoint(angle, 30)), expected)
                    << (reverse ? "reverse " : "") << percent << "% at " << angle << " degrees";
            }
        }
    }
}

TEST_F(ProgressTimerTest, RadialVerticesFollowTheCornersPassed) {
    timer->setPercentage(25);
    ASSERT_EQ(timer->getVertexCount(), 4);
    // Midpoint, top middle, top right corner, hit on the right edge (positions in sprite space).
    const Vec2 expected[] = {{50, 50}, {50, 100}, {100, 100}, {100, 50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(timer->getVertexData()[i].position.x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(timer->getVertexData()[i].position.y, expected[i].y, 1e-3) << i;
    }
    timer->setPercentage(100);
    EXPECT_EQ(timer->getVertexCount(), 7);
    timer->setPercentage(60); // leaves through the bottom edge
    EXPECT_EQ(timer->getVertexCount(), 5);
    timer->setPercentage(70); // through the left edge
    EXPECT_EQ(timer->getVertexCount(), 6);
}

TEST_F(ProgressTimerTest, RadialAroundAnotherMidpoint) {
    // From the bottom left corner the whole sprite lies within a quarter turn.
    timer->setMidpoint(Vec2(0, 0));
    timer->setPercentage(12.5f); // up to the diagonal
    frame(1 / 60.f);
    EXPECT_EQ(at(alphaPoint(0.2f, 0.8f)), kRed);
    EXPECT_EQ(at(alphaPoint(0.6f, 0.8f)), kGreen);
    EXPECT_EQ(at(alphaPoint(0.8f, 0.6f)), kBlack);
    EXPECT_EQ(at(alphaPoint(0.8f, 0.2f)), kBlack);

    // A midpoint change shows at the next rebuild, also when the corner count stays:
    // from the middle of the left edge the sector ends on the top edge again.
    timer->setMidpoint(Vec2(0, 0.5f));
    timer->setPercentage(12.4f);
    EXPECT_EQ(timer->getVertexCount(), 3);
    frame(1 / 60.f);
    EXPECT_EQ(at(alphaPoint(0.1f, 0.9f)), kRed);
    EXPECT_EQ(at(alphaPoint(0.1f, 0.3f)), kBlack) << "a fan still starting at the old midpoint";
    EXPECT_EQ(at(alphaPoint(0.6f, 0.8f)), kBlack);

    timer->setMidpoint(Vec2(2, -1));
    EXPECT_EQ(timer->getMidpoint().x, 1.0f);
    EXPECT_EQ(timer->getMidpoint().y, 0.0f);
}

TEST_F(ProgressTimerTest, BarsGrowFromTheMidpointAtTheChangeRate) {
    timer->setType(ProgressTimer::Type::BAR);
    // Left to right, as the game's progress bars.
    timer->setMidpoint(Vec2(0, 0.5f));
    timer->setBarChangeRate(Vec2(1, 0));
    const float probes[] = {0.1f, 0.3f, 0.6f, 0.9f};
    for (float percent : {0.f, 25.f, 50.f, 75.f, 100.f}) {
        timer->setPercentage(percent);
        frame(1 / 60.f);
        for (float x : probes)
            for (float y : {0.1f, 0.9f})
                EXPECT_EQ(at(alphaPoint(x, y)), x * 100 < percent ? imageColourAt(x, y) : kBlack)
                    << percent << "% at " << x << ", " << y;
    }
    timer->setPercentage(40);
    EXPECT_EQ(timer->getVertexCount(), 4);
    EXPECT_NEAR(timer->getVertexData()[2].position.x, 40, 1e-3); // max x at 0.4 of the sprite

    // From the middle at both rates: a centred square of half the size.
    timer->setMidpoint(Vec2(0.5f, 0.5f));
    timer->setBarChangeRate(Vec2(1, 1));
    timer->setPercentage(50);
    frame(1 / 60.f);
    EXPECT_EQ(at(alphaPoint(0.3f, 0.7f)), kRed);
    EXPECT_EQ(at(alphaPoint(0.7f, 0.3f)), kYellow);
    EXPECT_EQ(at(alphaPoint(0.2f, 0.5f)), kBlack);
    EXPECT_EQ(at(alphaPoint(0.5f, 0.8f)), kBlack);

    // Only the vertical axis changes: full width, growing from the bottom.
    timer->setMidpoint(Vec2(0.5f, 0));
    timer->setBarChangeRate(Vec2(0, 1));
    timer->setPercentage(30);
    frame(1 / 60.f);
    EXPECT_EQ(at(alphaPoint(0.05f, 0.2f)), kBlue);
    EXPECT_EQ(at(alphaPoint(0.95f, 0.2f)), kYellow);
    EXPECT_EQ(at(alphaPoint(0.5f, 0.4f)), kBlack);
}

TEST_F(ProgressTimerTest, PercentageIsClampedAndEqualValuesChangeNothing) {
    EXPECT_EQ(timer->getPercentage(), 0.0f);
    EXPECT_EQ(timer->getVertexData(), nullptr) << "a fresh timer draws nothing";
    frame(1 / 60.f);
    EXPECT_EQ(at(alphaPoint(0.5f, 0.9f)), kBlack);
    timer->setPercentage(-5);
    EXPECT_EQ(timer->getPercentage(), 0.0f);
    timer->setPercentage(250);
    EXPECT_EQ(timer->getPercentage(), 100.0f);
    const V2F_C4B_T2F* data = timer->getVertexData();
    timer->setPercentage(100);
    EXPECT_EQ(timer->getVertexData(), data) << "an equal value rebuilds nothing";
}

TEST_F(ProgressTimerTest, TypeChangeRebuildsTheVertexData) {
    timer->setPercentage(50);
    ASSERT_EQ(timer->getVertexCount(), 5);
    frame(1 / 60.f);
    EXPECT_EQ(at(alphaPoint(0.9f, 0.9f)), kGreen);

    // The fan of the radial type must not be drawn as the bar's strip.
    timer->setType(ProgressTimer::Type::BAR);
    EXPECT_EQ(timer->getVertexCount(), 4);
    ASSERT_NE(timer->getVertexData(), nullptr);
    frame(1 / 60.f);
    EXPECT_EQ(at(alphaPoint(0.9f, 0.9f)), kBlack) << "the bar at 50% is the centred half square";
    EXPECT_EQ(at(alphaPoint(0.6f, 0.6f)), kGreen);
    EXPECT_EQ(at(alphaPoint(0.4f, 0.4f)), kBlue);

    timer->setType(ProgressTimer::Type::RADIAL);
    EXPECT_EQ(timer->getVertexCount(), 5);
    frame(1 / 60.f);
    EXPECT_EQ(at(alphaPoint(0.9f, 0.9f)), kGreen);
    EXPECT_EQ(at(alphaPoint(0.1f, 0.9f)), kBlack);
}

TEST_F(ProgressTimerTest, ColourComesFromTheSprite) {
    timer->setPercentage(100);
    timer->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(timer->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(sprite->getColor(), Color3B(255, 0, 0));
    const Color4B recoloured = timer->getVertexData()[0].color;
    EXPECT_EQ(recoloured.r, 255);
    EXPECT_EQ(recoloured.g, 0);
    frame(1 / 60.f);
    EXPECT_EQ(at(alphaPoint(0.1f, 0.9f)), kRed);
    EXPECT_EQ(at(alphaPoint(0.9f, 0.9f)), kBlack) << "green times red";

    // Straight on the sprite: shows only after the next rebuild.
    sprite->setColor(Color3B(255, 255, 255));
    EXPECT_EQ(timer->getVertexData()[0].color.g, 0);
    timer->setPercentage(99.9f);
    EXPECT_EQ(timer->getVertexData()[0].color.g, 255);

    timer->setOpacity(128);
    EXPECT_EQ(sprite->getOpacity(), 128);
    EXPECT_EQ(timer->getOpacity(), 128);
    EXPECT_EQ(timer->getVertexData()[0].color.a, 128);
}

TEST_F(ProgressTimerTest, RotatedFramesShowTheSameImageAsTheSprite) {
    Sprite* rotated = Sprite::createWithTexture(sprite->getTexture(), Rect(0, 0, 100, 100), true);
    rotated->setPosition(Vec2(kCentreX, kCentreY));
    timer->removeFromParent();
    scene->addChild(rotated);
    frame(1 / 60.f);
    const std::array<float, 2> points[] = {{0.2f, 0.2f}, {0.2f, 0.8f}, {0.8f, 0.2f}, {0.8f, 0.8f}};
    std::vector<Pixel> shown;
    for (const auto& p : points) shown.push_back(at(alphaPoint(p[0], p[1])));

    ProgressTimer* bar = ProgressTimer::create(rotated); // holds the sprite
    rotated->removeFromParent();
    bar->setPosition(Vec2(kCentreX, kCentreY));
    bar->setType(ProgressTimer::Type::BAR);
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(50);
    scene->addChild(bar);
    frame(1 / 60.f);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(at(alphaPoint(points[i][0], points[i][1])), points[i][0] < 0.5f ? shown[i] : kBlack) << i;
    EXPECT_NE(shown[0], shown[2]);
}

TEST_F(ProgressTimerTest, ProgressActionsDriveThePercentage) {
    timer->setPercentage(40);
    ProgressTo* to = ProgressTo::create(1, 100);
    timer->runAction(to);
    tick(0.5f); // the first step starts at t = 0
    EXPECT_FLOAT_EQ(timer->getPercentage(), 40);
    tick(0.5f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 70);
    tick(0.5f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
    frame(1 / 60.f);
    EXPECT_EQ(at(alphaPoint(0.1f, 0.9f)), kRed);
    EXPECT_EQ(at(alphaPoint(0.9f, 0.1f)), kYellow);

    EXPECT_EQ(ProgressTo::create(1, 10)->reverse(), nullptr);
    ProgressTo* copy = ProgressTo::create(2, 30)->clone();
    EXPECT_FLOAT_EQ(copy->getDuration(), 2);
    EXPECT_FLOAT_EQ(copy->getTo(), 30);

    // Targets beyond 0..100 are clamped by the timer.
    ProgressTo* beyond = ProgressTo::create(1, 150);
    beyond->startWithTarget(timer);
    beyond->update(1);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);

    ProgressFromTo* fromTo = ProgressFromTo::create(1, 80, 20);
    fromTo->startWithTarget(timer);
    fromTo->update(0.5f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 50);
    ProgressFromTo* back = fromTo->reverse();
    back->startWithTarget(timer);
    back->update(0);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 20);
    frame(1 / 60.f);
    EXPECT_EQ(at(clockPoint(45, 30)), kGreen);
    EXPECT_EQ(at(clockPoint(100, 30)), kBlack);
}

} // namespace
} // namespace gx::test
