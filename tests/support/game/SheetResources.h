#pragma once

// What a test of game screens over the real engine stands on: a temporary
// data folder as the writable path, the game's search paths and the
// generated sheets it draws from. Leaving forgets the game data and the sheets, restores the
// search paths and removes the folder. Also the touch entry of the GL view
// in test-view points.

#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/data/save/GameData.h"
#include "support/DirectorTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace gx::test {

class SheetResources {
public:
    SheetResources(const char* folderName, std::initializer_list<const char*> groups) {
        _folder = makeTempDir(folderName);
        FileUtils::getInstance()->setWritablePath(_folder);
        _searchPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({"resources-hd/", "resources-hd/batchnodes/", "values/", ""});
        const char* resources = std::getenv("GX_RESOURCES");
        EXPECT_NE(resources, nullptr);
        if (!resources) return;
        for (const char* group : groups)
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(resources) +
                                                                     "/resources-hd/batchnodes/" + group + ".plist");
    }
    ~SheetResources() {
        GameData::destroyInstance();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        FileUtils::getInstance()->setSearchPaths(_searchPaths);
        removeTree(_folder);
    }
    SheetResources(const SheetResources&) = delete;
    SheetResources& operator=(const SheetResources&) = delete;

    const std::string& folder() const { return _folder; }

private:
    std::string _folder;
    std::vector<std::string> _searchPaths;
};

// Touches in test-view points, through the view's own entry (origin top left).
inline void sendTouches(Director* director, void (GLView::*entry)(int, intptr_t[], float[], float[]),
                        const std::vector<std::pair<int, Vec2>>& points) {
    GLView* view = director->getOpenGLView();
    std::vector<intptr_t> ids;
    std::vector<float> xs, ys;
    for (const auto& [id, p] : points) {
        ids.push_back(id);
        xs.push_back(p.x * view->getScaleX());
        ys.push_back((kWinHeight - p.y) * view->getScaleY());
    }
    (view->*entry)(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
}

} // namespace gx::test
