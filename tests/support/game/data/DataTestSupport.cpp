/*
 * Gives each data test a fresh game over a temporary folder, with the clock, the native dialogs
 * and the analytics replaced by ones the test controls. SetUp points the engine at the folder and
 * installs the replacements before it drops the game's singletons, so whatever loads next uses
 * them. The file helpers work on that folder directly, past the game's own loading.
 */
#include "support/game/data/DataTestSupport.h"

#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "game/core/shell/Analytics.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/ShellServices.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <sstream>

namespace gx::test {

void DataTest::SetUp() {
    setenv("TZ", "UTC", 1);
    // The C library takes up the changed TZ for certain only after this call.
    tzset();
    _folder = makeTempDir("gamedata");
    // A failed assertion returns from SetUp, so the writable path is never set to an empty name.
    ASSERT_FALSE(_folder.empty());
    gx::FileUtils::getInstance()->setWritablePath(_folder);
    setNow(_now);
    setClockOffset(0.0);
    setNativeDialogHandler([this](const std::string& title, const std::string& message, const std::string&,
                                  const std::string&, NativeDialogCallback callback) {
        _dialogs.push_back(title + "|" + message);
        _lastDialogCallback = std::move(callback);
    });
    setAnalyticsSink([this](const AnalyticsEvent& e) {
        _events.push_back(e.name);
        // Only events that carry an eventID field also go into the custom list; the name of each
        // event is kept either way.
        const auto it = e.fields.find("eventID");
        if (it != e.fields.end()) _customEvents.push_back(it->second);
    });
    restartGame();
}

void DataTest::TearDown() {
    // Drops the game's state while the folder and the replaced services are still there.
    restartGame();
    // The handlers and the clock capture this fixture, so they must be gone before it is
    // destroyed.
    setNativeDialogHandler(nullptr);
    setAnalyticsSink(nullptr);
    setDeviceClock(nullptr);
    setClockOffset(0.0);
    removeTree(_folder);
}

// Stands in for closing and reopening the game: memory is dropped, files in the folder stay.
void DataTest::restartGame() {
    GameData::destroyInstance();
    QMNSUD::unload();
    qm::SaveLoadWrapper::resetSaveLossDialogFlag();
    gx::UserDefault::destroyInstance();
}

std::string DataTest::readFile(const std::string& name) const {
    // A missing file reads as an empty string; use fileExists to tell the two apart.
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void DataTest::writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool DataTest::fileExists(const std::string& name) const {
    std::ifstream in(path(name));
    return in.good();
}

std::vector<std::string> DataTest::listFolder() const {
    std::vector<std::string> names;
    if (DIR* dir = opendir(_folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(dir);
    }
    // readdir gives names in no set order, so they are sorted to make comparisons stable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string DataTest::unscrambled(const std::string& name) const {
    std::string bytes = readFile(name);
    // The same call scrambles in writeRecord and undoes it here.
    qm::SaveLoadWrapper::scrambleWithFixedKey(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    return bytes;
}

void DataTest::writeRecord(const std::string& name, const gx::ValueMap& map) const {
    std::string bytes = qm::SaveLoadWrapper::printDictionary(map);
    qm::SaveLoadWrapper::scrambleWithFixedKey(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    writeFile(name, bytes);
}

void DataTest::setNow(double seconds) {
    _now = seconds;
    // The clock reads _now at each call, so time stands still until the next setNow.
    setDeviceClock([this] { return _now; });
}

void DataTest::answerLastDialog(int button) {
    ASSERT_TRUE(_lastDialogCallback) << "the last dialog takes no answer";
    // Moved out before the call, so a dialog opened from inside the callback can store its own
    // answer without being overwritten.
    auto callback = std::move(_lastDialogCallback);
    callback(button);
}

std::vector<std::string> DataTest::customEvents() const {
    return _customEvents;
}

} // namespace gx::test
