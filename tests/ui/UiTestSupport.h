#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace gx {
class Rect;
class Director;
class ManualFrameClock;
class Scene;
} // namespace gx

namespace gx::test {

// The view every widget test runs with: 480 x 320 design points on a frame of
// the same size, so a point is a pixel.
constexpr float kViewWidth = 480.f;
constexpr float kViewHeight = 320.f;

using Pixel = std::array<int, 4>;

// A director with a headless view whose screen is a 480 x 320 frame buffer,
// a running empty scene, manual frames, opaque black clear colour and a
// temporary folder for images.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame: the clock moves by dt, scheduler tick, render; pool emptied.
    void frame(float dt = 0.f);
    // Touches through the GL view's touch entry, in design points with the
    // origin at the bottom left (as widgets see them).
    void touchBegin(float x, float y, intptr_t id = 1);
    void touchMove(float x, float y, intptr_t id = 1);
    void touchEnd(float x, float y, intptr_t id = 1);
    void touchCancel(float x, float y, intptr_t id = 1);
    // A drag in steps of at most `step` points, ending with the finger lifted.
    void drag(float x0, float y0, float x1, float y1, float step = 10.f);

    // Pixel (x, y) of the last rendered frame, y from the bottom.
    Pixel pixel(int x, int y) const;
    // A solid w x h PNG (with a border of another colour when border > 0) in
    // the test's folder; returns its path.
    std::string makeImage(const std::string& name, int w, int h, Pixel fill, int border = 0, Pixel edge = {});
    // An image whose left third, middle third and right third have three colours
    // along x and three along y: the nine cells get colour index row * 3 + col.
    std::string makeGridImage(const std::string& name, int w, int h, const int cut[4], const Pixel colours[9]);

    gx::Director* director = nullptr;
    gx::ManualFrameClock* clock = nullptr;
    gx::Scene* scene = nullptr;
    std::string folder;
};

// The text-input state the view was last given (open or closed, and where).
bool& imeOpen();
Rect& imeRect();

// Whether two pixels match within a small tolerance per channel.
bool near(const Pixel& a, const Pixel& b, int tolerance = 3);

} // namespace gx::test
