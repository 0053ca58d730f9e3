/*
 * Gives tests a throwaway saved state and a known set of resources, each undone by a destructor. A
 * scope stores the global paths it replaces and drops singletons, so that what is created next
 * works from the new paths. The fixture builds the saved state once the director is up and drops
 * it before the director goes down.
 */
#include "support/game/data/RewardFixtures.h"

#include "engine/base/ResourceReport.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <utility>

namespace gx::test {

SavedStateScope::SavedStateScope() {
    _folder = makeTempDir("reward");
    EXPECT_FALSE(_folder.empty());
    _previousWritablePath = gx::FileUtils::getInstance()->getWritablePath();
    gx::FileUtils::getInstance()->setWritablePath(_folder);
    restartGame();
}

SavedStateScope::~SavedStateScope() {
    // The singletons go while the path still names the temporary folder, so anything written on
    // their way out stays away from the restored one.
    restartGame();
    gx::FileUtils::getInstance()->setWritablePath(_previousWritablePath);
    removeTree(_folder);
}

void SavedStateScope::restartGame() {
    GameData::destroyInstance();
    QMNSUD::unload();
    qm::SaveLoadWrapper::resetSaveLossDialogFlag();
    gx::UserDefault::destroyInstance();
}

ResourceScope::ResourceScope(std::vector<std::string> sheets) : _sheets(std::move(sheets)) {
    _paths = gx::FileUtils::getInstance()->getSearchPaths();
    gx::FileUtils::getInstance()->setSearchPaths({"resources-hd/batchnodes", "resources-hd", "values", ""});
    TextManager::destroyInstance();
    for (const std::string& sheet : _sheets) gx::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    // Taken after the sheets are loaded, so newMisses() leaves out misses from the loading.
    _misses = gx::ResourceReport::getMissCount();
}

ResourceScope::~ResourceScope() {
    for (const std::string& sheet : _sheets) gx::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
    TextManager::destroyInstance();
    gx::FileUtils::getInstance()->setSearchPaths(_paths);
}

std::size_t ResourceScope::newMisses() const {
    return gx::ResourceReport::getMissCount() - _misses;
}

void RewardTest::SetUp() {
    DirectorTest::SetUp();
    _state = std::make_unique<SavedStateScope>();
}

void RewardTest::TearDown() {
    // Without this the state would last until the fixture's destructor, after the director's
    // TearDown().
    _state.reset();
    DirectorTest::TearDown();
}

} // namespace gx::test
