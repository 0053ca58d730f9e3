#pragma once

// A popup of any kind for the tests, touches fed through the GL view as the
// platform feeds them, and a listener that records the popup's named events.

#include "game/ui/widgets/PopupController.h"

#include "game/core/shell/UiTestSupport.h"

#include "engine/audio/AudioEngine.h"
#include "engine/scene/GLView.h"
#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "game/core/shell/QMUtils.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/TouchPointInfo.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace gx::test {

class TestPopup : public PopupController {
public:
    struct Config {
        int type = 0;
        Size size;
        int titleType = 0;
        std::string titleText;
        Vec2 offset;
        float uiScale = 1;
        bool silentClose = false;
        bool closesOutside = false;
        bool closeButton = false;
    };
    static std::shared_ptr<TestPopup> create(const Config& config) {
        auto popup = qm_node_allocator<TestPopup>::create(config);
        return popup;
    }
    explicit TestPopup(const Config& config) : _config(config) {}

    bool init() override {
        _popupType = _config.type;
        _popupSize = _config.size;
        _titleType = _config.titleType;
        _titleText = _config.titleText;
        _offset = _config.offset;
        _uiScale = _config.uiScale;
        _silentClose = _config.silentClose;
        _closesOnOutsideTouch = _config.closesOutside;
        _hasCloseButton = _config.closeButton;
        return PopupController::init();
    }
    void buttonClicked(int buttonId) override { clicks.push_back(buttonId); }
    void touchPointEnded(const std::shared_ptr<TouchPointInfo>&) override { ++endedElsewhere; }
    void purchaseCompleted(int buttonId) override { purchases.push_back(buttonId); }

    std::vector<int> clicks;
    std::vector<int> purchases;
    int endedElsewhere = 0;

private:
    Config _config;
};

// Records every dispatch of the named events while it lives.
class EventRecorder {
public:
    void listen(const std::string& name) {
        _handles.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(name, [this, name](EventCustom* event) {
            received.push_back({name, event->getUserData()});
        }));
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& r : received) n += r.name == name;
        return n;
    }
    struct Record {
        std::string name;
        void* userData;
    };
    std::vector<Record> received;

private:
    std::vector<std::shared_ptr<EventListenerCustom>> _handles;
};

class PopupTest : public UiTest {
protected:
    void SetUp() override {
        // Sounds mix into a silent device, so that effects really start.
        setenv("ALSOFT_DRIVERS", "null", 0);
        UiTest::SetUp();
    }
    void TearDown() override {
        // The audio engine closes its device before the program ends.
        experimental::AudioEngine::end();
        UiTest::TearDown();
    }

    std::shared_ptr<TestPopup> open(const TestPopup::Config& config) {
        auto popup = TestPopup::create(config);
        EXPECT_TRUE(popup);
        if (!popup) return nullptr;
        scene->addChild(popup.get(), 800);
        popup->animateIn();
        run(0.35f);
        return popup;
    }

    // Touches in GL points, fed through the view (origin top left).
    void touch(const char* phase, int id, Vec2 glPoint) {
        GLView* view = director->getOpenGLView();
        intptr_t ids[1] = {id};
        float xs[1] = {glPoint.x * view->getScaleX()};
        float ys[1] = {(kWinHeight - glPoint.y) * view->getScaleY()};
        const std::string p = phase;
        if (p == "began")
            view->handleTouchesBegin(1, ids, xs, ys);
        else if (p == "moved")
            view->handleTouchesMove(1, ids, xs, ys);
        else if (p == "ended")
            view->handleTouchesEnd(1, ids, xs, ys);
        else
            view->handleTouchesCancel(1, ids, xs, ys);
    }
    void tap(int id, Vec2 at) {
        touch("began", id, at);
        frame(1.0f / 60);
        touch("ended", id, at);
        frame(1.0f / 60);
    }

    // Counts starts, not live sounds: a sound leaves the live count when it has played out in real
    // time, which on a busy machine can fall between two frames of a test.
    static int soundsStarted() { return static_cast<int>(experimental::AudioEngine::getStartedAudioCount()); }

    // Screen centre: where every popup's frame sits.
    const Vec2 centre{kWinWidth / 2, kWinHeight / 2};
};

} // namespace gx::test
