// A long session as a player plays it, through the program's own start-up:
// the menu, the world map, a level of each of the five areas and back to the
// map after each, the kiosk with its shop, the homeland, and the menu again,
// twice round. After each scene the process's resident memory, its peak and
// what the texture cache holds are noted; the table goes to the standard
// output (and to the file GX_MEMORY_REPORT names, with the cache's textures
// at each step).
//
// What a scene leaves behind must go with it: back on the map, no sheet of
// the area just played is held, nor a GL program the level's figures made
// for themselves (each keeps the driver's compiled code), and the heap holds
// about what it held on the first visit.

#include "KioskPlayer.h"
#include "WorldMapPlayer.h"

#include "engine/renderer/DecodedImageCache.h"
#include "engine/renderer/GLProgramStateCache.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/level/play/GameScene.h"
#include "game/scenes/homeland/HomeLand.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/PopupController.h"
#include "platform/ProgramStartup.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// A line of /proc/self/status ("VmRSS", "VmHWM") in MB; -1 when absent.
double statusMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size() + 1, field + ":") != 0) continue;
        return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024.0;
    }
    return -1;
}

// A number from the environment; 0 when unset.
double envNumber(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::strtod(value, nullptr) : 0;
}

// The bytes of one texture's level 0 as GL holds it.
double textureMegabytes(Texture2D* texture) {
    return double(texture->getPixelsWide()) * texture->getPixelsHigh() * texture->bitsPerPixelForFormat() / 8 /
           (1024.0 * 1024.0);
}

// The rollup of /proc/self/smaps_rollup field ("Anonymous", "Rss") in MB.
double rollupMegabytes(const std::string& field) {
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
        if (line.compare(0, field.size() + 1, field + ":") != 0) continue;
        return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024.0;
    }
    return -1;
}

// What the heap in use may gain over a session beyond the first visit to the
// map: the caches that grow once (fonts' letters, the sounds played) but no
// scene's leftovers. Once the lagoon has been played the heap holds free room
// of its own, and large buffers decoded later may be taken from it instead of
// being mapped apart, counted in use while they live: how much varies with
// the threads' timing, up to some 20 MB between runs of one build on a loaded
// machine. A scene's leftovers grow with every level played (the driver's
// queued frames once kept some 40 MB a level), far past this in the second
// round.
constexpr double kHeapGrowthAllowedMegabytes = 40;

struct Step {
    std::string scene;
    double rss = 0, peak = 0;
    // Of the resident memory: what the program's files map (code, the
    // driver's libraries), the heap's blocks in use, its free blocks still
    // held (every arena), and the large blocks mapped apart.
    double files = 0, heapUsed = 0, heapFree = 0, mapped = 0;
    int textures = 0;
    double textureMegabytes = 0;
    std::vector<std::string> keys;
    int programStates = 0;
};

class MemorySession : public KioskPlayer {
protected:
    void SetUp() override {
        KioskPlayer::SetUp();
        // The test programs keep each decoded image for the next test; the
        // program never does, and its figure is what is measured here.
        setDecodedImageCacheEnabled(false);
        // The test program and its game server, before the game starts.
        harnessRss = statusMegabytes("VmRSS");
    }

    void TearDown() override {
        if (!steps.empty()) {
            std::printf("%s", table().c_str());
            writeReport();
        }
        KioskPlayer::TearDown();
    }

    void note(const std::string& scene) {
        Step step;
        step.scene = scene;
        step.rss = statusMegabytes("VmRSS");
        step.peak = statusMegabytes("VmHWM");
        step.files = rollupMegabytes("Rss") - rollupMegabytes("Anonymous");
        const struct mallinfo2 heap = mallinfo2();
        step.heapUsed = double(heap.uordblks) / (1024.0 * 1024.0);
        step.heapFree = double(heap.fordblks) / (1024.0 * 1024.0);
        step.mapped = double(heap.hblkhd) / (1024.0 * 1024.0);
        TextureCache* cache = Director::getInstance()->getTextureCache();
        for (const std::string& key : cachedKeys()) {
            Texture2D* texture = cache->getTextureForKey(key);
            if (!texture) continue;
            ++step.textures;
            step.textureMegabytes += textureMegabytes(texture);
            step.keys.push_back(key.substr(key.rfind('/') + 1));
        }
        step.programStates = int(GLProgramStateCache::getInstance()->size());
        steps.push_back(step);
    }

    // The keys of the cache's textures, from its listing.
    static std::vector<std::string> cachedKeys() {
        std::vector<std::string> keys;
        std::istringstream info(Director::getInstance()->getTextureCache()->getCachedTextureInfo());
        std::string line;
        while (std::getline(info, line)) {
            if (line.empty() || line[0] != '"') continue;
            const size_t end = line.find('"', 1);
            if (end != std::string::npos) keys.push_back(line.substr(1, end - 1));
        }
        return keys;
    }

    // The menu's play leads to the scene the player was in last: from the
    // kiosk, its catch button leads on to the map.
    WorldMap* playToMap() {
        tapMenuButton(MainMenu::kPlayButton);
        runUntil(
            [this] { return dynamic_cast<WorldMap*>(runningScene()) || dynamic_cast<KioskScene*>(runningScene()); },
            60);
        if (auto* kiosk = dynamic_cast<KioskScene*>(runningScene())) {
            runSeconds(1.5);
            for (int i = 0; i < 5 && kiosk->getOpenPopup(); ++i)
                if (!closeTopPopup(kiosk, PopupController::kCloseButtonId)) return nullptr;
            if (!tapButton(kiosk->buttonWithId(KioskScene::kCatchButtonId))) return nullptr;
        }
        WorldMap* m = waitFor<WorldMap>();
        if (m) runSeconds(1);
        return m;
    }

    template <class S>
    S* waitFor(double seconds = 60) {
        S* found = nullptr;
        runUntil(
            [this, &found] {
                found = dynamic_cast<S*>(runningScene());
                return found != nullptr;
            },
            seconds);
        return found;
    }

    // A level started from the map, played (the hunter standing) for a few
    // seconds, and left for the map as the pause menu's map button leaves it.
    // The map is read four seconds after it shows: a second after, the level
    // just left is still being let go (the heap then varies by 25 MB from run
    // to run of one build after the lagoon), and what is measured is what
    // stays.
    bool playLevel(int level) {
        WorldMap* m = waitFor<WorldMap>();
        if (!m) return false;
        m->startLevel(level);
        GameScene* scene = waitFor<GameScene>();
        if (!scene) return false;
        runSeconds(8);
        note("level " + std::to_string(level));
        QMUtils::dispatchCustomEvent("PLAYER_LEFT_TO_MAP");
        if (!waitFor<WorldMap>()) return false;
        runSeconds(4);
        note("map after level " + std::to_string(level));
        return true;
    }

    // The kiosk from the map's kiosk button, its shop opened and closed, then
    // the homeland from the kiosk's homeland button.
    bool kioskShopAndHomeland() {
        WorldMap* m = waitFor<WorldMap>();
        if (!m) return false;
        auto kioskButton = m->findButton(1);
        if (!kioskButton || !tapButton(kioskButton.get())) return false;
        KioskScene* kiosk = waitFor<KioskScene>();
        if (!kiosk) return false;
        runSeconds(1.5);
        for (int i = 0; i < 5 && kiosk->getOpenPopup(); ++i)
            if (!closeTopPopup(kiosk, PopupController::kCloseButtonId)) return false;
        note("kiosk");
        if (!tapButton(kiosk->getShopButton())) return false;
        runSeconds(1.0);
        if (!dynamic_cast<ShopScreen*>(kiosk->getOpenPopup())) return false;
        note("shop");
        if (!closeTopPopup(kiosk, PopupController::kCloseButtonId)) return false;
        if (!tapButton(kiosk->buttonWithId(KioskScene::kHomelandButtonId))) return false;
        HomeLand* home = waitFor<HomeLand>();
        if (!home) return false;
        runSeconds(3);
        note("homeland");
        auto mapButton = home->getButtonWithId(1);
        if (!mapButton || !tapButton(mapButton.get())) return false;
        if (!waitFor<WorldMap>()) return false;
        runSeconds(1);
        note("map");
        return true;
    }

    std::string table() const {
        std::ostringstream out;
        char line[256];
        snprintf(line, sizeof line, "before the launch (test program and server): %.1f MB\n", harnessRss);
        out << line;
        snprintf(line, sizeof line, "%-22s %9s %9s %9s %9s %9s %9s %9s %12s %9s\n", "after", "RSS MB", "peak MB",
                 "files MB", "heap MB", "free MB", "mapped MB", "textures", "texture MB", "programs");
        out << line;
        for (const Step& step : steps) {
            snprintf(line, sizeof line, "%-22s %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9d %12.1f %9d\n",
                     step.scene.c_str(), step.rss, step.peak, step.files, step.heapUsed, step.heapFree, step.mapped,
                     step.textures, step.textureMegabytes, step.programStates);
            out << line;
        }
        return out.str();
    }

    void writeReport() const {
        const char* path = std::getenv("GX_MEMORY_REPORT");
        if (!path || !*path) return;
        std::ofstream report(path);
        report << table() << "\n";
        for (const Step& step : steps) {
            report << step.scene << ":";
            for (const std::string& key : step.keys) report << " " << key;
            report << "\n";
        }
    }

    std::vector<Step> steps;
    double harnessRss = 0;
};

TEST_F(MemorySession, TwoRoundsOfEveryAreaKioskShopAndHomeland) {
    launchWithSession();
    ASSERT_FALSE(HasFatalFailure());
    const auto data = GameData::getInstance();
    data->setPlayerLevel(40);
    for (int i = 0; i <= 8; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
    ASSERT_TRUE(data->saveDoneFlags());
    WorldMap::resetLastArea();
    waitForMenu();
    ASSERT_NE(playToMap(), nullptr);
    note("map");
    // Two rounds, or as many as fill GX_MEMORY_MINUTES of play (what a long
    // evening's play would hold, by scripts/memory-session.sh in a window).
    const auto start = std::chrono::steady_clock::now();
    const double minutes = envNumber("GX_MEMORY_MINUTES");
    auto playedMinutes = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60.0;
    };
    for (int round = 0; round < 2 || playedMinutes() < minutes; ++round) {
        for (int level : {2, 29, 93, 125, 66}) ASSERT_TRUE(playLevel(level)) << "level " << level;
        ASSERT_TRUE(kioskShopAndHomeland());
    }
    SceneChanger::getInstance()->changeScene(SceneIds::MainMenu);
    ASSERT_NE(waitFor<MainMenu>(), nullptr);
    runSeconds(2);
    note("menu");

    // Back on the map, nothing of the area just played is held: not its
    // background, level, zombie or boss sheet.
    const std::vector<std::pair<int, std::string>> areas{
        {2, "swamp"}, {29, "beach"}, {93, "snow"}, {125, "city"}, {66, "lagoon"}};
    for (const Step& step : steps)
        for (const auto& [level, area] : areas) {
            if (step.scene != "map after level " + std::to_string(level)) continue;
            for (const char* group : {"bg_assets_", "level_assets_", "zombie_assets_", "boss_zombie_assets_"})
                EXPECT_EQ(std::count(step.keys.begin(), step.keys.end(), group + area + ".png"), 0)
                    << step.scene << " still holds " << group << area;
        }
    // The programs the level's figures made for themselves went with them:
    // every return to the map holds no more than the first visit. Nor does
    // the heap grow with the scenes played: the map's second and later
    // visits hold about what its first did (the driver's memory of frames
    // queued faster than it drew them once added some 40 MB a level).
    ASSERT_FALSE(steps.empty());
    for (const Step& step : steps)
        if (step.scene.compare(0, 3, "map") == 0) {
            EXPECT_LE(step.programStates, steps.front().programStates) << step.scene;
            EXPECT_LE(step.heapUsed, steps.front().heapUsed + kHeapGrowthAllowedMegabytes) << step.scene;
        }
    // The game's share of the session's peak stays under GX_MEMORY_LIMIT_MB
    // when one is given: this process's peak less what the test program and
    // its local server held before the game started (the game program's own
    // peak is measured apart, by scripts/memory-session.sh).
    if (const double limit = envNumber("GX_MEMORY_LIMIT_MB"); limit > 0) {
        EXPECT_LE(statusMegabytes("VmHWM") - harnessRss, limit)
            << "the game's share of the peak resident memory over " << playedMinutes() << " minutes (the process's "
            << statusMegabytes("VmHWM") << " MB less the " << harnessRss << " MB held before the launch)";
    }
}

// The size of the blocks the program has mapped apart from the heap.
size_t mappedBytes() {
    return mallinfo2().hblkhd;
}

// Memory that a touch keeps (the compiler may not leave out the block).
void* touchedBlock(size_t bytes) {
    auto* block = static_cast<char*>(std::malloc(bytes));
    if (block) std::memset(block, 1, bytes);
    asm volatile("" : : "r"(block) : "memory");
    return block;
}

// A scene's sheets decoded and let go, then the next scene's: each sheet's
// buffer is mapped apart, however large the one freed before it, so that
// what a scene lets go goes back to the system instead of staying in a heap
// that only grows.
// (in a process of its own: after a session the heap may hold free room as
// large as the block, and malloc takes a block from free room before it maps
// one apart)
class FreshHeap : public MemorySession {};

TEST_F(FreshHeap, ASheetBufferFreedLeavesTheNextOneMappedApart) {
    ASSERT_TRUE(launch());
    void* lagoonLevel = touchedBlock(kLargeBlockBytes * 24);
    ASSERT_NE(lagoonLevel, nullptr);
    std::free(lagoonLevel);
    const size_t before = mappedBytes();
    void* snowLevel = touchedBlock(kLargeBlockBytes * 12);
    ASSERT_NE(snowLevel, nullptr);
    EXPECT_GE(mappedBytes(), before + kLargeBlockBytes * 12) << "the buffer came from the heap";
    std::free(snowLevel);
    EXPECT_LE(mappedBytes(), before);
}

} // namespace
} // namespace gx::test
