#pragma once

#include <cstdint>
#include <functional>

namespace gx {

/**
 * The paced frame loop that stands in for the display link: a virtual 60 Hz refresh, with one
 * frame every `interval` refreshes (1 at 60 frames per second, 2 at 30, 15 while the director is
 * paused at 4 frames per second). Time comes from FrameClock, so with a manual clock the loop
 * runs instantly and exactly.
 *
 * The application's run loop calls runNextFrame() until it answers false. Each frame runs the
 * frame function, by default: make the GL view's context current, then Director::mainLoop.
 *
 * One shared instance, main thread only.
 */
class DirectorCaller {
public:
    /** Refresh rate of the virtual display. */
    static constexpr int kRefreshRate = 60;

    /** The shared caller, made on first use. */
    static DirectorCaller* getInstance();
    /** The shared caller if one exists (never makes one). */
    static DirectorCaller* peekInstance();
    // Passes the director's interval on to whatever paces the frames.
    static void paceDirector(float interval);
    /**
     * Stops and forgets the shared caller. Called from inside a frame (the director's purge ends
     * the view, which ends the loop), the object lives on until that frame returns.
     */
    static void destroy();

    /** Starts (or restarts) the loop: the first frame is one interval from now. */
    void startMainLoop();
    void stopMainLoop();
    /** Stops, takes seconds × 60 (truncated, at least 1) as the interval, and starts again. */
    void setAnimationInterval(double seconds);

    bool isRunning() const { return _running; }
    /** Refreshes per frame. */
    int getInterval() const { return _interval; }
    /** Clock time (microseconds) at which the next frame is due; meaningful while running. */
    int64_t getNextFrameTime() const;

    /**
     * Waits on the frame clock until the next frame is due and runs it. Returns false at once
     * when the loop is not running, and false after a frame that destroyed the caller.
     * Refreshes missed during a stall are skipped, as a display link skips them.
     */
    bool runNextFrame();

    using FrameFunction = std::function<void()>;
    /** Replaces what a frame does; an empty function restores the default. */
    void setFrameFunction(FrameFunction function) { _frameFunction = std::move(function); }

    /** What a frame does unless replaced: the GL view's context current, then Director::mainLoop. */
    static void runDirectorFrame();

    /** Frames run since this caller was made. */
    uint64_t getFramesRun() const { return _framesRun; }

private:
    DirectorCaller() = default;
    ~DirectorCaller() = default;
    void doCaller();
    static int64_t refreshTime(int64_t refreshes);

    bool _running = false;
    int _interval = 1;
    int64_t _startTime = 0; // clock reading when the loop (re)started
    int64_t _refreshes = 0; // refreshes from _startTime to the last frame
    uint64_t _framesRun = 0;
    bool _inFrame = false;
    bool _destroyPending = false;
    FrameFunction _frameFunction;
};

} // namespace gx
