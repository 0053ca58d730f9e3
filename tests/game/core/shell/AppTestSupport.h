#pragma once

// Shared pieces of the shell's tests: a director on a manual frame clock with
// a surface-less view of a chosen size over a headless GL context, and sprite
// frames made from plain pixels.

#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/system/FrameClock.h"
#include "game/core/shell/Device.h"
#include "support/BareGLView.h"
#include "support/DirectorTest.h"
#include "support/GLTestContext.h"
#include "support/TempFolder.h"
#include "engine/system/Device.h"

#include <gtest/gtest.h>

#include <vector>

namespace gx::test {

// A data folder of the test's own: test programs run side by side, and files
// such as notifications.json or the settings store must not be shared.
class OwnDataFolder {
public:
    // The writable folder follows the override again (an earlier test may
    // have set one of its own), and the key/value store opens there.
    OwnDataFolder() : _dir(makeTempDir("data")) {
        Device::setDataDirOverride(_dir);
        FileUtils::getInstance()->setWritablePath("");
        UserDefault::destroyInstance();
    }
    ~OwnDataFolder() {
        UserDefault::destroyInstance();
        Device::setDataDirOverride("");
        removeTree(_dir);
    }
    const std::string& path() const { return _dir; }

private:
    std::string _dir;
};

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FrameClock::setInstance(&clock);
        director = Director::getInstance();
        ASSERT_TRUE(gl.ok());
    }
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        purgeDirector();
        FrameClock::setInstance(nullptr);
    }

    // Installs a view of the given frame size (points) and runs an empty scene.
    void useView(float width, float height) {
        auto* view = new BareGLView();
        view->setFrameSize(width, height);
        director->setOpenGLView(view);
        view->release();
        resetDeviceCaches(); // the questions follow the new window
    }
    Scene* runEmptyScene() {
        Scene* scene = Scene::create();
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        frame();
        return scene;
    }
    void frame(double seconds = 1.0 / 60) {
        clock.advanceSeconds(seconds);
        director->mainLoop();
    }
    // A plain white frame of the given size in the sprite-frame cache.
    void addFrame(const std::string& name, int width, int height) {
        std::vector<unsigned char> pixels(size_t(width) * height * 4, 255);
        auto* texture = new Texture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), ssize_t(pixels.size()), Texture2D::PixelFormat::RGBA8888,
                                          width, height, Size(float(width), float(height))));
        SpriteFrame* f = SpriteFrame::createWithTexture(texture, Rect(0, 0, float(width), float(height)));
        SpriteFrameCache::getInstance()->addSpriteFrame(f, name);
        texture->release();
    }

    OwnDataFolder data;
    GLTestContext gl{64, 64};
    ManualFrameClock clock{1000000};
    Director* director = nullptr;
};

} // namespace gx::test
