#pragma once

// The one director fixture of the test programs.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>

namespace gx {
class Director;
class ManualFrameClock;
class Scene;
} // namespace gx

namespace gx::test {

class GLTestContext;

// Window size, in design points, of the shared view.
constexpr float kWinWidth = 480.f;
constexpr float kWinHeight = 320.f;

// The headless GL context (480×320 pixels) the shared view draws into; its
// frame buffer plays the screen. One per test program.
GLTestContext* glContext();

// Gives a test a director on a manual frame clock.
//
// SharedView (the default): the director keeps a headless view of 480×320
// points on the shared context across tests; it starts with event dispatch on,
// an empty autorelease pool and no scene of an earlier test (none, or an empty
// one). At the end the running scene is replaced with an empty one, the pool
// drained, the audio engine closed (it is made again on the next sound), the
// program's test state reset (addTestStateReset) and the engine's caches
// (unused textures and sprite frames, font atlases, animations) purged; the
// test fails if more engine objects are alive than when it began.
// GX_TEST_SHARED_VIEW_LEAKS=0 skips these last steps and the count (by hand,
// while hunting another fault).
//
// FreshDirector: a new director without a view for each test, on a small GL
// context of its own, purged at the end. The test then fails if engine objects
// it made are still alive once the pool is drained and the director with its
// caches is gone (objects of process-wide singletons existed before it began
// and are not counted).
class DirectorTest : public ::testing::Test {
public:
    enum class FixtureMode { SharedView, FreshDirector };

protected:
    explicit DirectorTest(FixtureMode mode = FixtureMode::SharedView);
    ~DirectorTest() override;

    void SetUp() override;
    void TearDown() override;

    // Moves the clock by `dt` and runs one frame (scheduler tick, scene
    // switch, visit), then empties the pool. The picture, which on software
    // GL costs most of a frame, is drawn on one frame in drawEvery() and
    // again whenever the test reads the screen (freshPicture).
    void frame(float dt);
    // How often frame() draws its picture: 1 draws every frame, for a test
    // about what the drawing itself does frame by frame (a picture built up
    // over frames, the renderer's counts).
    void setDrawEvery(int every);
    // One turn of the director's main loop, as the platform runs it (a purge
    // asked for happens here; nothing is drawn while the animation is stopped).
    void loop(double seconds = 1.0 / 60);
    // Swaps in an empty scene and runs a frame (pool drained), so the scene
    // before it exits and is cleaned up now, while the test still exists.
    void replaceWithEmptyScene();
    // Makes `scene` the running scene (run, or replace the one an earlier
    // test left) and renders the frame in which the switch happens.
    void showScene(gx::Scene* scene, float dt = 0);
    // Ticks the scheduler alone (timers, per-frame updates and actions).
    void tick(float dt);
    // Empties the autorelease pool: objects nobody retained go now.
    void drainPool();

    gx::Director* director = nullptr;
    gx::ManualFrameClock* clock = nullptr;

private:
    void checkSharedViewLeaks();

    FixtureMode _mode;
    GLTestContext* _ownContext = nullptr;
    int _drawEvery = 1;
    long _framesRun = 0;
    std::size_t _liveAtStart = 0;
    bool _sceneAtStart = false;
};

// Process-wide services of a test program beyond the engine's own: objects
// made on first use and kept for the life of the process (a game's sound
// layer node, say). The shared-view fixture makes each of them before it
// takes the baseline of its leak count, as it does the engine's built-in
// programs, so a test that happens to be the first to use one is not blamed
// for it. Registered once, at start-up, by the program that has them
// (see ProcessWideService); `make` must be idempotent.
void addProcessWideService(void (*make)());

// Registers `make` while static objects are built:
//   static const gx::test::ProcessWideService sound(&warmSoundLayer);
struct ProcessWideService {
    explicit ProcessWideService(void (*make)()) { addProcessWideService(make); }
};

// How often frame() draws its picture in this test program's fixtures, set
// while static objects are built (see ProgramDrawEvery); 1 unless set.
void setProgramDrawEvery(int every);

struct ProgramDrawEvery {
    explicit ProgramDrawEvery(int every) { setProgramDrawEvery(every); }
};

// State a program's singletons keep for one test only (records loaded from
// the test's own save folder, with the listeners and timers they keep): the
// shared-view fixture runs each `reset` at the end of every test, once its
// scene has gone and before the leak count, so the state ends with the test
// that made it. Registered like a service (see TestStateReset). Resets of a
// higher `order` run first: state that reads other state (a list built from
// the save records) goes before what it reads, whichever file registered
// first.
void addTestStateReset(void (*reset)(), int order = 0);

struct TestStateReset {
    explicit TestStateReset(void (*reset)(), int order = 0) { addTestStateReset(reset, order); }
};

// Ends the director and lets go of everything it owns (the pool drained
// around it); the next Director::getInstance makes a new one.
void purgeDirector();

// Draws the running scene again when the last frame() skipped its picture, so
// the screen shows the state the game is in. Every read of the screen calls
// it first (screenRGBA, GLTestContext::readPixels and the tests' own reads).
void freshPicture();

// One pixel of the screen (the current context's frame buffer), x from the
// left and y from the bottom (GL's rows), channels 0..255.
std::array<int, 4> screenRGBA(int x, int y);
// The same pixel without its alpha.
std::array<int, 3> screenRGB(int x, int y);

// For tests that read the screen back: the clear colour is opaque black.
class PixelTest : public DirectorTest {
protected:
    void SetUp() override;
};

} // namespace gx::test
