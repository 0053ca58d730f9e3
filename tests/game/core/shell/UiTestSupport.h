#pragma once

// The popup framework's tests: the real engine on the shared headless view
// (480 x 320 points), the generated resources (the groups every popup draws
// from, the text table) and a running scene. A test fails when the code under
// test asked for a frame, sound or text the resources lack.

#include "engine/base/ResourceReport.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/TextManager.h"
#include "support/DirectorTest.h"
#include "support/ResourceReportCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gx::test {

class UiTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        capture = std::make_unique<ResourceReportCapture>();
        auto* files = FileUtils::getInstance();
        savedPaths = files->getSearchPaths();
        files->setSearchPaths({"resources-hd/", "resources-hd/batchnodes/", "values/", ""});
        files->purgeCachedEntries();
        TextManager::destroyInstance();
        for (const char* group : {"general_hud_assets", "popup_assets", "popup_assets_3"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(group) + ".plist");
        scene = Scene::create();
        showScene(scene, 1.0f / 60);
    }

    void TearDown() override {
        replaceWithEmptyScene();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        auto* files = FileUtils::getInstance();
        files->setSearchPaths(savedPaths);
        files->purgeCachedEntries();
        TextManager::destroyInstance();
        EXPECT_TRUE(capture->lines().empty()) << "missing resources: " << joined(capture->lines());
        capture.reset();
        DirectorTest::TearDown();
    }

    // Runs whole frames of 1/60 s for `seconds`.
    void run(float seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) frame(1.0f / 60);
    }

    static std::string joined(const std::vector<std::string>& lines) {
        std::string out;
        for (const auto& l : lines) out += l + "; ";
        return out;
    }

    Scene* scene = nullptr;
    std::unique_ptr<ResourceReportCapture> capture;
    std::vector<std::string> savedPaths;
};

} // namespace gx::test
