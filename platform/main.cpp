// The program's entry: makes the game's application and the platform controller, which opens the
// GL view (a window, or headless with --headless / GX_HEADLESS=1) and runs the game until the
// window closes or --frames N frames have run.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/ResourceReport.h"
#include "engine/files/FileUtilsLinux.h"
#include "engine/scene/Director.h"
#include "engine/platform/Application.h"
#include "engine/scene/GLView.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/platform/linux/InputLinux.h"
#include "engine/scene/Scene.h"
#include "engine/system/Device.h"
#include "game/core/shell/TextContainer.h"
#include "game/scenes/shell/AppDelegate.h"
#include "platform/AppController.h"
#include "platform/DataFolderLock.h"
#include "platform/FolderInUseDialog.h"
#include "platform/ProgramStartup.h"

namespace {

const char* const kUsage = "Usage: game [options]\n"
                           "  --headless          render without a window (also GX_HEADLESS=1)\n"
                           "  --frames N          run N frames, then quit\n"
                           "  --size WxH          frame size in pixels (default 1136x640)\n"
                           "  --screenshot PATH   save the last frame of --frames (else the first) as PNG\n"
                           "  --data-dir PATH     folder for saved data (also GX_DATA_DIR;\n"
                           "                      default $XDG_DATA_HOME/zombiehunt or ~/.local/share/zombiehunt)\n"
                           "  --resources PATH    folder the game loads its files from (also GX_RESOURCES;\n"
                           "                      default resources/ beside the program or in the checkout)\n"
                           "  --verbose           log debugging detail too\n"
                           "  --strict-resources  log each missing frame, file, sound, text or glyph once\n"
                           "                      (also GX_STRICT_RESOURCES=1)\n"
                           "  --level N           go straight into level N (the gameplay scene)\n"
                           "  --game-server URL   the game server's base address (wins over online.json;\n"
                           "                      https, or http to 127.0.0.1 only)\n"
                           "  --help              show this text\n";

} // namespace

int main(int argc, char** argv) {
    // --game-server URL is the game's own option: taken out before the engine reads the rest.
    std::vector<char*> args;
    std::string gameServer;
    int startLevel = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--level") == 0) {
            if (i + 1 >= argc || std::atoi(argv[i + 1]) <= 0) {
                std::fprintf(stderr, "game: --level needs a level number\n%s", kUsage);
                return 2;
            }
            startLevel = std::atoi(argv[++i]);
            continue;
        }
        if (i > 0 && std::strcmp(argv[i], "--game-server") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "game: --game-server needs a URL\n%s", kUsage);
                return 2;
            }
            gameServer = argv[++i];
        } else {
            args.push_back(argv[i]);
        }
    }
    gx::LaunchOptions options = gx::Application::parseCommandLine(static_cast<int>(args.size()), args.data());
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!options.valid) {
        std::fprintf(stderr, "game: %s\n%s", options.error.c_str(), kUsage);
        return 2;
    }
    std::string folderError;
    if (!gx::Application::checkLaunchFolders(options, folderError)) {
        std::fprintf(stderr, "game: %s\n", folderError.c_str());
        return 2;
    }

    // One copy of the game per data folder, held until the program ends: a
    // second copy stops here, before it reads or writes a saved file.
    const std::string dataFolder = gx::Device::resolveWritableFolder(
        options.dataDir.c_str(), std::getenv("GX_DATA_DIR"), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
        gx::Device::getGameFolderName());
    DataFolderLock dataLock;
    std::string lockError;
    if (dataFolder.empty() || !gx::Device::createDirectories(dataFolder) || !dataLock.acquire(dataFolder, lockError)) {
        const bool inUse = dataLock.heldElsewhere();
        if (lockError.empty()) lockError = "no data folder (set --data-dir)";
        std::fprintf(stderr, "game: %s\n", lockError.c_str());
        if (!options.headless && !gx::GLViewImpl::isHeadlessRequested()) {
            // Told in the game's words, drawn with its font: only its
            // resources are read, nothing of the data folder.
            if (!options.resources.empty()) gx::FileUtilsLinux::setResourceRoot(options.resources);
            if (!showFolderInUseDialog(folderInUseTexts(inUse, dataFolder),
                                       gx::FileUtilsLinux::getResourceRoot() + TextContainer::kFontFile))
                std::fprintf(stderr, "game: no window to say so could be opened\n");
        }
        return 1;
    }

    // The one application object of the run, joined to the game's services.
    AppDelegate app;
    connectProgram(app, options, gameServer);
    app.setStartLevel(startLevel);
    AppController controller(app, options);
    int result = controller.run();
    if (gx::ResourceReport::isStrict()) gx::log("resources: %zu missing", gx::ResourceReport::getMissCount());
    if (controller.launchFailed()) return 1;
    if (!options.screenshot.empty() && controller.screenshotResult() != 1) {
        std::fprintf(stderr, "game: the screenshot %s could not be %s\n", options.screenshot.c_str(),
                     controller.screenshotResult() == 0 ? "taken (the program ended before that frame)" : "written");
        return 1;
    }
    return result;
}
