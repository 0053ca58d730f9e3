/*
 * Sets up and takes down the process-wide state that tests of the online services touch: time
 * zone, writable folder, search paths, device clock, settings and event dispatcher. The set-up
 * stores the search paths and the dispatcher's flag before it changes them and the take-down puts
 * them back, so the two calls belong together on one object. Both drop the singletons while the
 * test's folder is the writable path.
 */
#include "support/game/services/OnlineTestSupport.h"

#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/files/UserDefault.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/ShellServices.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineHooks.h"
#include "game/services/online/OnlineSettings.h"
#include "game/services/online/QMStorageCloud.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <ctime>

namespace gx::test {

void OnlineEnvironment::setUpOnline() {
    setTimeZone("UTC");
    _folder = makeTempDir("online");
    ASSERT_FALSE(_folder.empty());
    gx::FileUtils::getInstance()->setWritablePath(_folder);
    // The generated data tables ("neterror.json", "fixedActivity.json").
    _searchPaths = gx::FileUtils::getInstance()->getSearchPaths();
    // Without GX_RESOURCES the search paths stay as they were, and only files reachable through
    // them are found.
    if (const char* resources = std::getenv("GX_RESOURCES")) {
        std::vector<std::string> paths = _searchPaths;
        paths.push_back(std::string(resources) + "/values/");
        gx::FileUtils::getInstance()->setSearchPaths(paths);
    }
    setNow(_now);
    setClockOffset(0.0);
    OnlineSettings::set(OnlineSettings());
    // The online services announce their results as named events.
    _dispatcherWasEnabled = gx::Director::getInstance()->getEventDispatcher()->isEnabled();
    gx::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    restartGame();
}

void OnlineEnvironment::tearDownOnline() {
    // Comes before the hooks, the clock and the folder go, so the singletons end in the
    // surroundings they ran in.
    restartGame();
    online::setNetworkTest(nullptr);
    online::setWarningPopupFactory(nullptr);
    online::setWarningOpenHandler(nullptr);
    setNativeDialogHandler(nullptr);
    setDeviceClock(nullptr);
    setClockOffset(0.0);
    OnlineSettings::set(OnlineSettings());
    removeTree(_folder);
    gx::FileUtils::getInstance()->setSearchPaths(_searchPaths);
    gx::Director::getInstance()->getEventDispatcher()->setEnabled(_dispatcherWasEnabled);
    setTimeZone("UTC");
}

void OnlineEnvironment::restartGame() {
    NetDataMgr::resetForTests();
    QMStorageCloud::destroyInstance();
    GameDataNew::destroyInstance();
    GameData::destroyInstance();
    QMNSUD::unload();
    gx::UserDefault::destroyInstance();
}

void OnlineEnvironment::setNow(double seconds) {
    _now = seconds;
    // The clock holds a pointer to this object and reads _now at each call, so it has to be
    // cleared before the object is destroyed.
    setDeviceClock([this] { return _now; });
}

std::string OnlineEnvironment::inflatedFile(const std::string& name) const {
    std::string text;
    if (!qm::SaveLoadWrapper::loadCompressedFile(text, name)) return "";
    return text;
}

void OnlineEnvironment::writeInflatedFile(const std::string& name, const std::string& text) const {
    ASSERT_TRUE(qm::SaveLoadWrapper::saveCompressedFile(text, name));
}

void OnlineEnvironment::setTimeZone(const char* zone) {
    setenv("TZ", zone, 1);
    // The C library takes up a changed TZ reliably only after tzset().
    tzset();
}

} // namespace gx::test
