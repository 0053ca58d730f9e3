#pragma once

// The kiosk scene under a director on the manual clock: real game data in a
// temporary folder with the kiosk's sheets, rand seeded, frame factor 1, the
// device clock at `_now` (moved by `seconds`), and this run's entry offers
// taken as handled (the visit tests show them).

#include "engine/scene/Scene.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/FPSManager.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "support/DirectorTest.h"
#include "support/game/SheetResources.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace gx::test {

class KioskSceneFixture : public DirectorTest {
protected:
    static constexpr double kStart = 1800000000.0;

    // `seed` seeds rand for the test's draws.
    explicit KioskSceneFixture(unsigned seed) : _seed(seed) {}

    void SetUp() override {
        DirectorTest::SetUp();
        freshGameData();
        std::srand(_seed);
        setDeviceClock([this] { return _now; });
        setClockOffset(0);
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        KioskScene::setOffersShownThisRun(true);
    }
    void TearDown() override {
        replaceWithEmptyScene();
        drainPool();
        FPSManager::getInstance()->releaseFrameMultiplier();
        _resources.reset();
        setDeviceClock(nullptr);
        DirectorTest::TearDown();
    }
    // A new data folder and game data: a player who has never played.
    void freshGameData() {
        _resources.reset();
        _resources = std::make_unique<SheetResources>(
            "kiosk-scene", std::initializer_list<const char*>{"general_hud_assets", "kiosk_assets"});
    }
    // The kiosk built and shown (its first frame runs), or null.
    KioskScene* showKiosk() {
        KioskScene* scene = KioskScene::create();
        EXPECT_NE(scene, nullptr);
        if (scene) showScene(scene, 1.0f / 60);
        return scene;
    }
    // Game time in frames of 1/60 s, the device clock alike.
    void seconds(double s) {
        const long frames = std::lround(s * 60);
        for (long i = 0; i < frames; ++i) {
            _now += 1.0 / 60;
            tick(1.0f / 60);
        }
    }

    double _now = kStart;

private:
    unsigned _seed;
    std::unique_ptr<SheetResources> _resources;
};

} // namespace gx::test
