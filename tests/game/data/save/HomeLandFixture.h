#pragma once

// A homeland scene over the real engine: the temporary data folder, the
// sheets the scene draws from, and touches through the GL view in
// test-view points with a frame after each.

#include "support/DirectorTest.h"
#include "support/game/SheetResources.h"

#include <gtest/gtest.h>

#include <memory>

namespace gx::test {

class HomeLandSceneTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        _resources = std::make_unique<SheetResources>(
            "homeland-scene", std::initializer_list<const char*>{"general_hud_assets", "home_land_misc_assets"});
    }
    void TearDown() override {
        replaceWithEmptyScene();
        drainPool();
        _resources.reset();
        DirectorTest::TearDown();
    }
    // Touches in GL points through the view; one frame after each.
    void touch(void (GLView::*entry)(int, intptr_t[], float[], float[]), Vec2 p) {
        sendTouches(director, entry, {{1, p}});
        tick(1.0f / 60);
    }
    void down(Vec2 p) { touch(&GLView::handleTouchesBegin, p); }
    void move(Vec2 p) { touch(&GLView::handleTouchesMove, p); }
    void up(Vec2 p) { touch(&GLView::handleTouchesEnd, p); }
    std::unique_ptr<SheetResources> _resources;
};

} // namespace gx::test
