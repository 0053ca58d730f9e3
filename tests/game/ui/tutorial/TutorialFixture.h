/*
 * Sets up a running engine, a scene and a new overlay for each test, and takes them down again, so
 * that one test's game data, texts, analytics records and sprite frames don't reach the next.
 * SetUp moves the file paths before it drops the game's singletons, and creates the scene and
 * overlay only after that; TearDown releases the overlay first and puts the paths back last. In
 * between, a test starts something on `layer` and moves the clock with run, tap, waitForTap or
 * runUntil. It then reads the overlay itself, `sceneTouches` for touches that got past it, and
 * `events` for what it reported.
 */
#pragma once

// The tutorial overlay on the real engine: a scene with a touch listener of
// its own below the overlay, touches fed through the GL view, the real text
// table and sprite sheets, game data in a temporary folder, a manual clock.

#include "engine/audio/AudioEngine.h"
#include "engine/base/EventCustom.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/text/Label.h"
#include "game/services/analytics/AnalyticsBridge.h"
#include "game/core/shell/AnalyticsRecorder.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/services/online/GameDataNew.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "support/DirectorTest.h"
#include "support/LogCapture.h"
#include "support/ResourceReportCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gx::test {

class TutorialLayerTest : public DirectorTest {
protected:
    void SetUp() override {
        // The final 0 keeps a driver that the environment already names; otherwise the tests run
        // without a sound device. It has to be set before anything opens the audio.
        setenv("ALSOFT_DRIVERS", "null", 0);
        DirectorTest::SetUp();
        // Capturing starts before the sheets and the overlay load, so a resource missed during
        // setup also fails the test in TearDown.
        capture = std::make_unique<ResourceReportCapture>();
        folder = makeTempDir("tutorial");
        auto* files = FileUtils::getInstance();
        previousWritable = files->getWritablePath();
        // The path changes before restartGame, so the game data created afterwards is read from
        // and written to the empty folder.
        files->setWritablePath(folder);
        savedPaths = files->getSearchPaths();
        files->setSearchPaths({"resources-hd/", "resources-hd/batchnodes/", "resources-hd/worldmap/", "values/", ""});
        files->purgeCachedEntries();
        restartGame();
        TextManager::destroyInstance();
        TextManager::setChineseForTests(true);
        resetAnalyticsBridge();
        resetAnalyticsTracker();
        setAnalyticsSwitchSource(nullptr);
        AnalyticsRecorder::getInstance().clearRecords();
        for (const char* sheet :
             {"general_hud_assets", "popup_assets", "popup_assets_3", "world_map_assets", "kiosk_assets"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(sheet) + ".plist");
        scene = Scene::create();
        showScene(scene, 1.0f / 60);

        // The scene's own touch handling, below the overlay.
        below = Node::create();
        scene->addChild(below);
        auto* listener = EventListenerTouchOneByOne::create();
        // Returning true claims the touch. Each finger that gets past the overlay adds one, so
        // `sceneTouches` counts fingers, not taps.
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++sceneTouches;
            return true;
        };
        // The priority follows the drawing order: `below` has order 0 and the overlay 10, so the
        // overlay is offered each touch first and can keep it from this listener.
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);

        layer = TutorialLayer::create();
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer.get(), 10);
        // Events of this overlay by name; another overlay's marked as such.
        for (const char* name : {"TUTORIAL_STEP_CHANGED", "TUTORIAL_BUBBLE_HIDDEN"})
            handles.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(name, [this, name](EventCustom* e) {
                // The pointer tells this overlay's events from another's. The prefix keeps a
                // foreign event out of count(), which compares whole names.
                events.push_back(e->getUserData() == layer.get() ? std::string(name) : "other " + std::string(name));
            }));
    }

    void TearDown() override {
        // The callbacks read `layer`, so the handles are released before it is.
        handles.clear();
        layer.reset();
        replaceWithEmptyScene();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        auto* files = FileUtils::getInstance();
        files->setSearchPaths(savedPaths);
        files->purgeCachedEntries();
        TextManager::destroyInstance();
        TextManager::setChineseForTests(true);
        AnalyticsRecorder::getInstance().clearRecords();
        // The singletons go while the temporary folder is still the writable path, so a late write
        // can't land in the real one. Only then is the path put back and the folder deleted.
        restartGame();
        files->setWritablePath(previousWritable);
        removeTree(folder);
        experimental::AudioEngine::end();
        std::vector<std::string> missing = capture->lines();
        EXPECT_TRUE(missing.empty()) << "missing resource: " << (missing.empty() ? "" : missing.front());
        capture.reset();
        DirectorTest::TearDown();
    }

    // Acts like quitting the game: the next getInstance builds its object anew. No file is deleted
    // here, so saved data in the writable folder remains.
    static void restartGame() {
        GameDataNew::destroyInstance();
        GameData::destroyInstance();
        QMNSUD::unload();
        qm::SaveLoadWrapper::resetSaveLossDialogFlag();
        UserDefault::destroyInstance();
    }

    void run(float seconds) {
        // Rounds to the nearest frame, so a sum that comes to 12.9999 frames still runs 13. 0.35 s
        // is 21 frames; less than half a frame runs none.
        const int frames = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) frame(1.0f / 60);
    }

    // Touches in GL points, fed through the view as the platform feeds them.
    void touches(const char* phase, std::vector<intptr_t> ids, Vec2 at) {
        GLView* view = director->getOpenGLView();
        std::vector<float> xs(ids.size(), at.x * view->getScaleX());
        // GL points count upwards from the bottom and view coordinates downwards from the top,
        // hence the flip: a touch at y = 0 goes in at the view's full height. All the ids share
        // one point.
        std::vector<float> ys(ids.size(), (kWinHeight - at.y) * view->getScaleY());
        const int n = static_cast<int>(ids.size());
        const std::string p = phase;
        if (p == "began")
            view->handleTouchesBegin(n, ids.data(), xs.data(), ys.data());
        else
            view->handleTouchesEnd(n, ids.data(), xs.data(), ys.data());
    }
    // Takes two frames, one after each phase, so a test that checks timing must count 2/60 s for
    // every tap.
    void tap(Vec2 at = Vec2(240, 160)) {
        touches("began", {1}, at);
        frame(1.0f / 60);
        touches("ended", {1}, at);
        frame(1.0f / 60);
    }

    // Frames until the step has appeared; false after `limit` seconds.
    // Coarser frames (`fps` below 60) for long runs that check no timing.
    bool waitForTap(float limit = 3, int fps = 60) {
        // The check comes before the frame, so the wait stops at the first frame that takes a tap,
        // and a step already waiting costs no time.
        for (int i = 0; i < static_cast<int>(limit * fps); ++i) {
            if (layer->isWaitingForTap()) return true;
            frame(1.0f / fps);
        }
        return layer->isWaitingForTap();
    }

    int count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) n += e == name;
        return n;
    }

    static std::string textOf(const std::string& key) { return TextManager::getInstance()->getText(key); }

    // The names of the analytics events delivered so far.
    static std::vector<std::string> analyticsEvents() {
        std::vector<std::string> names;
        for (const auto& r : AnalyticsRecorder::getInstance().getRecords())
            if (r.operation == "event") names.push_back(r.field("eventID"));
        return names;
    }

    // Runs frames until the condition holds; false after `limit` seconds.
    template <class Condition>
    bool runUntil(Condition condition, float limit = 3) {
        // The condition runs before each frame and once more after the last, so it should only
        // read state.
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (condition()) return true;
            frame(1.0f / 60);
        }
        return condition();
    }

    // Taps through the running conversation to its end.
    void tapToTheEnd(int fps = 60) {
        // The guard ends the loop after 20 steps if a conversation never finishes. A failed
        // assertion leaves only this helper, and the calling test goes on.
        for (int guard = 0; guard < 20 && layer->isConversationRunning(); ++guard) {
            ASSERT_TRUE(waitForTap(3, fps));
            tap();
        }
        // Outlasts the closing, so TUTORIAL_BUBBLE_HIDDEN has been sent by the time this returns.
        run(0.4f);
    }

    Scene* scene = nullptr;
    Node* below = nullptr;
    int sceneTouches = 0;
    std::shared_ptr<TutorialLayer> layer;
    std::vector<std::string> events;
    std::vector<std::shared_ptr<EventListenerCustom>> handles;
    std::unique_ptr<ResourceReportCapture> capture;
    std::string folder;
    std::string previousWritable;
    std::vector<std::string> savedPaths;
};

} // namespace gx::test
