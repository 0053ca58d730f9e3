#include "engine/platform/linux/DirectorCaller.h"

#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "engine/system/FrameClock.h"
#include "engine/platform/linux/GLViewImpl.h"

namespace gx {

namespace {
DirectorCaller* s_sharedCaller = nullptr;

int64_t readClock() {
    int64_t now = 0;
    FrameClock::getInstance()->now(now);
    return now;
}
} // namespace

// The director tells the frame pacer of interval changes: the application
// when there is one, else a frame caller that already runs (tools, tests).
void DirectorCaller::paceDirector(float interval) {
    if (Application* application = Application::getInstance()) {
        application->setAnimationInterval(interval);
    } else if (DirectorCaller* caller = peekInstance()) {
        if (caller->isRunning()) caller->setAnimationInterval(interval);
    }
}

DirectorCaller* DirectorCaller::getInstance() {
    if (!s_sharedCaller) {
        s_sharedCaller = new DirectorCaller();
        Director::setAnimationIntervalHandler(&DirectorCaller::paceDirector);
    }
    return s_sharedCaller;
}

DirectorCaller* DirectorCaller::peekInstance() {
    return s_sharedCaller;
}

void DirectorCaller::destroy() {
    DirectorCaller* caller = s_sharedCaller;
    if (!caller) return;
    s_sharedCaller = nullptr;
    caller->stopMainLoop();
    if (caller->_inFrame)
        caller->_destroyPending = true; // runNextFrame deletes it once the frame returns
    else
        delete caller;
}

int64_t DirectorCaller::refreshTime(int64_t refreshes) {
    // Whole-refresh arithmetic keeps frame times free of drift: 60 frames at interval 1 span
    // exactly one second.
    return refreshes * 1000000 / kRefreshRate;
}

void DirectorCaller::startMainLoop() {
    stopMainLoop();
    _startTime = readClock();
    _refreshes = 0;
    _running = true;
}

void DirectorCaller::stopMainLoop() {
    _running = false;
}

void DirectorCaller::setAnimationInterval(double seconds) {
    stopMainLoop();
    double refreshes = seconds * kRefreshRate;
    // A display link cannot fire more than once per refresh; shorter intervals mean every refresh.
    _interval = refreshes >= 1.0 && refreshes < 1e6 ? static_cast<int>(refreshes) : 1;
    startMainLoop();
}

int64_t DirectorCaller::getNextFrameTime() const {
    return _startTime + refreshTime(_refreshes + _interval);
}

bool DirectorCaller::runNextFrame() {
    if (!_running || _inFrame) return false;
    FrameClock* clock = FrameClock::getInstance();
    int64_t due = getNextFrameTime();
    clock->waitUntil(due);
    _refreshes += _interval;

    int64_t now = due;
    if (clock->now(now) && now - due >= refreshTime(_interval)) {
        // A stall: skip the refreshes that went by and stay on the refresh grid.
        int64_t elapsed = now - _startTime;
        int64_t behind = elapsed * kRefreshRate / 1000000;
        while (refreshTime(behind + 1) <= elapsed) // the division rounds refresh times down
            ++behind;
        if (behind > _refreshes) _refreshes = behind;
    }

    _inFrame = true;
    ++_framesRun;
    doCaller();
    _inFrame = false;

    if (_destroyPending) {
        delete this;
        return false;
    }
    return true;
}

void DirectorCaller::doCaller() {
    if (_frameFunction) {
        _frameFunction();
        return;
    }
    runDirectorFrame();
}

void DirectorCaller::runDirectorFrame() {
    Director* director = Director::getInstance();
    if (auto* view = dynamic_cast<GLViewImpl*>(director->getOpenGLView())) {
        view->makeCurrent();
        // The touches that came while the frame was waited for reach the game
        // now, just before its update, as a display-linked loop delivers
        // them: code that ignores a finger resting longer than a few hundredths
        // of a second would otherwise take every move at 30 frames per second
        // for a rest (the loop's own poll ran a whole interval earlier).
        view->pollEvents();
    }
    director->mainLoop();
}

} // namespace gx
