#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace gx {
class Director;
class Scene;
class ManualFrameClock;
namespace test {
class GLTestContext;
}
} // namespace gx

namespace scenetest {

// Window size, in design points, of the view every scene test runs with.
constexpr float kWinWidth = 480.f;
constexpr float kWinHeight = 320.f;

// The headless GL context (480×320 pixels) all scene tests draw into; its
// frame buffer plays the screen.
gx::test::GLTestContext* glContext();

// Gives every test a director with a headless GL view of 480×320 points,
// no running scene, event dispatch on and an empty autorelease pool.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one frame of the director: the clock moves by `dt` (the frame's
    // delta time, unless the director forces 0 after a start), then the
    // scheduler tick, the scene switch and the render; the pool is emptied.
    void frame(float dt);
    // Swaps in an empty scene and runs a frame (pool drained), so the scene
    // before it exits and is cleaned up now, while the test still exists.
    void replaceWithEmptyScene();
    // Ticks the scheduler alone (timers, per-frame updates and actions).
    void tick(float dt);
    // Empties the autorelease pool: objects nobody retained go now.
    void drainPool();

    gx::Director* director = nullptr;
    gx::ManualFrameClock* clock = nullptr;
};

// One pixel of the screen (the headless context's frame buffer), x from the
// left and y from the bottom (GL's rows), channels 0..255.
std::array<int, 4> screenRGBA(int x, int y);
// The same pixel without its alpha.
std::array<int, 3> screenRGB(int x, int y);

// For tests that read the screen back: the clear colour is opaque black.
class PixelTest : public DirectorTest {
protected:
    void SetUp() override;

    // Makes `scene` the running scene (run or replace) and renders the frame
    // in which the switch happens.
    void showScene(gx::Scene* scene);
};

// Writes what happens to it into a shared log: life-cycle steps (through the
// owner callbacks and a cleanup override) and draws.
class RecordingNode : public gx::Node {
public:
    static RecordingNode* create(const std::string& id, std::vector<std::string>* log);

    void cleanup() override;
    void draw(gx::Renderer* renderer, const gx::Mat4& transform, uint32_t flags) override;
    using gx::Node::draw;
    void update(float delta) override;

    const std::string& id() const { return _id; }
    int updates() const { return _updates; }
    uint32_t lastDrawFlags() const { return _lastDrawFlags; }
    const gx::Mat4& lastDrawTransform() const { return _lastDrawTransform; }

    // Exposes the dirty state of the matrix cache.
    bool transformDirtyFlag() const { return _transformDirty; }
    bool transformUpdatedFlag() const { return _transformUpdated; }
    bool inverseDirtyFlag() const { return _inverseDirty; }

private:
    std::string _id;
    std::vector<std::string>* _log = nullptr;
    int _updates = 0;
    uint32_t _lastDrawFlags = 0;
    gx::Mat4 _lastDrawTransform;
};

} // namespace scenetest
