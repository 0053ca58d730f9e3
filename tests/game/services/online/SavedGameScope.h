#pragma once

// The real game data (GameData, QMNSUD, the account data) saving into a fresh
// temporary folder for as long as the scope lives; the singletons start
// afresh at both ends.

#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/store/IAPInfo.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace gx::test {

class SavedGameScope {
public:
    SavedGameScope() {
        _folder = makeTempDir("neighbours");
        EXPECT_FALSE(_folder.empty());
        _previous = FileUtils::getInstance()->getWritablePath();
        FileUtils::getInstance()->setWritablePath(_folder);
        restart();
    }
    ~SavedGameScope() {
        restart();
        FileUtils::getInstance()->setWritablePath(_previous);
        removeTree(_folder);
    }
    SavedGameScope(const SavedGameScope&) = delete;
    SavedGameScope& operator=(const SavedGameScope&) = delete;

    // Drops the singletons: the next use reads the saved files again.
    static void restart() {
        IAPInfo::destroyInstance();
        GameDataNew::destroyInstance();
        GameData::destroyInstance();
        QMNSUD::unload();
        qm::SaveLoadWrapper::resetSaveLossDialogFlag();
        UserDefault::destroyInstance();
    }

private:
    std::string _folder;
    std::string _previous;
};

} // namespace gx::test
