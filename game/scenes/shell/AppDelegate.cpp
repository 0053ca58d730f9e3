#include "game/scenes/shell/AppDelegate.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/base/Scheduler.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/system/Device.h"
#include "game/core/shell/AnalyticsRecorder.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Analytics.h"
#include "game/core/shell/GameSettings.h"
#include "game/data/save/GameState.h"
#include "game/scenes/shell/LoaderScene.h"
#include "game/core/shell/LocalNotifications.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/scenes/shell/OnlineHooks.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "game/catalogues/zombies/ZombieIds.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/Clock.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/core/shell/TextManager.h"
#include "game/scenes/homeland/PlantView.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/core/shell/PauseManager.h"
#include "game/services/online/OnlineSettings.h"
#include "game/scenes/popups/PopupZombieConjure.h"
#include "game/scenes/popups/PopupZombieUpgrade.h"
#include "game/ui/popups/AlertPopup.h"
#include "game/ui/popups/UIHintBubble.h"
#include "game/services/store/IAPInfo.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/PopupController.h"
#include "game/ui/widgets/ScrollController.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace {

constexpr float kRetinaIPadHeight = 921.6f;

// The settings kept in the game's key/value store.
class KeyValueSettingsStore : public SettingsStore {
public:
    bool getBoolWithDefault(const std::string& key, bool defaultValue) override {
        return QMNSUD::getBoolWithDefault(QMNSUD::getInstance(), key.c_str(), defaultValue);
    }
    int getIntegerWithDefault(const std::string& key, int defaultValue) override {
        return QMNSUD::getIntegerWithDefault(QMNSUD::getInstance(), key.c_str(), defaultValue);
    }
    std::string getString(const std::string& key, const std::string& defaultValue) override {
        return QMNSUD::getString(QMNSUD::getInstance(), key.c_str(), defaultValue);
    }
    void setBool(const std::string& key, bool value) override {
        QMNSUD::setBool(QMNSUD::getInstance(), key.c_str(), value);
    }
    void setInteger(const std::string& key, int value) override {
        QMNSUD::setInteger(QMNSUD::getInstance(), key.c_str(), value);
    }
    void setString(const std::string& key, const std::string& value) override {
        QMNSUD::setString(QMNSUD::getInstance(), key.c_str(), value);
    }
    void flush() override {
        if (!QMNSUD::flush(QMNSUD::getInstance())) gx::logAt(gx::LogLevel::Error, "settings: could not be saved");
    }
};

} // namespace

AppDelegate::ResourceChoice AppDelegate::chooseResources(float windowHeight) {
    if (windowHeight > kRetinaIPadHeight) return {"resources-ipadhd", 2.0f};
    return {"resources-hd", 1.0f};
}

std::vector<std::string> AppDelegate::searchPathsFor(const std::string& folder) {
    return {folder,
            folder + "/batchnodes",
            folder + "/titlescreen",
            folder + "/worldmap",
            folder + "/homeland",
            "shaders",
            "values",
            "particle"};
}

float AppDelegate::animationIntervalFor(bool lowFps) {
    return lowFps ? 1.0f / 30 : 1.0f / 60;
}

std::string AppDelegate::analyticsLogFileFromSettings() {
    const std::string file = OnlineSettings::get().analyticsLog;
    if (file.empty()) return "";
    // A bare name lives in the data folder.
    if (file[0] == '/') return file;
    const std::string folder = gx::Device::getWritableFolder();
    return folder.empty() ? "" : folder + file;
}

void AppDelegate::connectLayers() {
    GameData::connectCatalogues();
    connectPurchaseReports();
    LoaderScene::registerWithSceneChanger();
    PlantView::registerWithGameData();
}

void AppDelegate::connectServices() {
    GameSettings::setStore(std::make_shared<KeyValueSettingsStore>());
    // The layers below hear from those above through what these register.
    connectLayers();
    GameState::setLevelOverrideSource([] { return DebugVariables::getInstance()->forcedLevelNumber; });
    setNotificationInputsSource([] {
        NotificationInputs inputs;
        inputs.zombiesFoundFlag = GameData::getInstance()->hasDoneFlag("jjdibdsf6");
        inputs.droidSearchSecondsLeft = GameData::getInstance()->secondsUntilAllDroidSearchesEnd(false);
        inputs.notificationsIgnoreFlag = DebugVariables::getInstance()->notificationsIgnoreFlag;
        // The challenge of the day still running when the player leaves.
        if (const auto running = GameData::getInstance()->getRunningChallenge()) {
            inputs.challengeRunning = true;
            inputs.challengeSecondsLeft = GameData::challengeSecondsLeft(*running);
        }
        return inputs;
    });
    setAnalyticsSwitchSource([] {
        const std::shared_ptr<DebugVariables> debug = DebugVariables::getInstance();
        return AnalyticsSwitches{debug->analyticsEventsDisabled, debug->analyticsBuildersDisabled};
    });
    setAnalyticsCatalogue(gameAnalyticsCatalogue());
    // The popups' hint bubbles and the store catalogue (the gift button's icon,
    // the purchase handler's packs, the server's gift sales).
    PopupController::setHintBubbleFactory(&UIHintBubble::createForPopup);
    // The game's questions are its own drawn popups: its font shows their
    // Chinese texts, which a system message box turned to garbage.
    setAlertPresenter(&AlertPopup::present);
    IAPInfo::install();
    ButtonGraphics::setGiftPackIconSource(&IAPInfo::giftPackIcon);
    // Finger drags follow the frame factor, which the launch keeps up to date
    // from the frame times.
    ScrollController::setFrameMultiplierSource([] { return FPSManager::getInstance()->getFrameMultiplier(); });
    // Durations are written with the text table's units.
    setTimeUnitTextsReceiver(
        [](const TimeUnitTexts& units) { setTimeUnitTexts(units.seconds, units.minutes, units.hours, units.days); });
    // A level's area is its catalogue entry's theme.
    SceneChanger::setLevelAreaSource([](int level) {
        const std::shared_ptr<LevelInfo> info = LevelInfo::levelInfoForLevel(level);
        return info ? info->theme : 0;
    });
    // A tapped summon card opens the zombie's card, the same record twice
    // (nothing was gained).
    PopupZombieConjure::setCardPopupFactory(
        [](const std::shared_ptr<StoredZombiesDataObject>& zombie) -> std::shared_ptr<PopupController> {
            return PopupZombieUpgrade::create(zombie, zombie);
        });
    const std::string logFile = analyticsLogFileFromSettings();
    if (!logFile.empty()) AnalyticsRecorder::getInstance().setOutputFile(logFile);
}

void AppDelegate::initGLContextAttrs() {
    gx::GLContextAttrs attrs{8, 8, 8, 8, 24, 8};
    gx::GLView::setGLContextAttrs(attrs);
}

namespace {

// `count` zombies of the kinds an area unlocks first, taken in turn. The
// area's list holds the collection's ids; a level's zombie is made from the
// gameplay kind that stands for each, or it would get no figure of its own.
std::vector<std::shared_ptr<ZombieInfoForGameplay>> firstZombiesOfArea(int area, int count) {
    GameData::ProductInfoList kinds = GameData::getInstance()->getProductInfosForTheme(area);
    std::vector<std::shared_ptr<ZombieInfoForGameplay>> zombies;
    kinds.erase(std::remove(kinds.begin(), kinds.end(), nullptr), kinds.end());
    if (kinds.empty()) return zombies;
    auto unlockLevel = [](const std::shared_ptr<ZombieInfoForProducts>& k) { return zombieUnlockLevel(k->zombieId); };
    std::stable_sort(kinds.begin(), kinds.end(),
                     [&](const auto& a, const auto& b) { return unlockLevel(a) < unlockLevel(b); });
    const int first = unlockLevel(kinds.front());
    kinds.erase(std::remove_if(kinds.begin(), kinds.end(), [&](const auto& k) { return unlockLevel(k) != first; }),
                kinds.end());
    for (int i = 0; i < count; ++i)
        if (auto zombie = ZombieInfoForGameplay::createWithTraits(
                kinds[static_cast<size_t>(i) % kinds.size()]->gameplayKind, 0, 0, 0))
            zombies.push_back(zombie);
    return zombies;
}

} // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    // A run is replayed with the same draws by giving its logged seed in
    // GX_SEED (a developer's path: players always get the clock's).
    unsigned seed = static_cast<unsigned>(std::time(nullptr));
    if (const char* given = std::getenv("GX_SEED"); given && *given) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(given, &end, 10);
        if (end && *end == '\0') seed = static_cast<unsigned>(value);
    }
    gx::logAt(gx::LogLevel::Debug, "launch: random seed %u", seed);
    srandom(seed);
    registerForNotifications();
    std::srand(seed);

    gx::Director* director = gx::Director::getInstance();
    gx::GLView* view = director->getOpenGLView();
    if (!view) {
        gx::logAt(gx::LogLevel::Error, "launch: no GL view");
        return false;
    }
    const gx::Size frame = view->getFrameSize();
    const ResourceChoice choice = chooseResources(frame.height);
    view->setDesignResolutionSize(frame.width / choice.scale, frame.height / choice.scale,
                                  gx::ResolutionPolicy::FIXED_HEIGHT);
    director->setContentScaleFactor(choice.scale);
    gx::FileUtils::getInstance()->setSearchPaths(searchPathsFor(choice.folder));
    director->getRenderer()->setClearColor(gx::Color4F(0, 0, 0, 1));
    director->setDisplayStats(false);
    director->setAnimationInterval(animationIntervalFor(DebugVariables::getInstance()->lowFpsMode));
    // The frame factor follows the frame times from the first frame on,
    // before anything that moves by it runs in a frame (getInstance puts its
    // measuring on the director's scheduler).
    FPSManager::getInstance()->resetFrameTimes();

    if (shellOnlineHooks().startServerSession) shellOnlineHooks().startServerSession();

    // Super zombies that a save of an older version still holds back join
    // the collection.
    GameData::getInstance()->deliverPendingSuperZombies();

    gx::Scene* menu = MainMenu::create();
    if (!menu) {
        gx::logAt(gx::LogLevel::Error, "launch: the main menu could not be built");
        return false;
    }
    director->runWithScene(menu);
    if (_startLevel > 0) openLevelStraight(_startLevel);

    if (shellOnlineHooks().startAnalyticsSession && !DebugVariables::getInstance()->analyticsServiceDisabled)
        shellOnlineHooks().startAnalyticsSession("IOS", GameData::getInstance()->getPlayerLevel());
    setAnalyticsAccountLevel(GameData::getInstance()->getPlayerLevel());
    return true;
}

void AppDelegate::openLevelStraight(int level) {
    // The way the world map starts one: the run gets the zombie count the
    // map's hunt gives that level, so a level whose zombies are not fixed
    // holds (and its HUD counts) its zombies.
    const std::shared_ptr<GameState> state = GameState::getInstance();
    state->setCurrentLevel(level);
    state->bossRun = false;
    state->presetZombies.clear();
    if (const auto info = LevelInfo::levelInfoForLevel(level)) {
        const auto data = GameData::getInstance();
        state->levelZombieCap = WorldMap::droidLevelZombieCount(
            info->minZombies, info->maxZombies, data->getAccessoryZombieBonus(), data->getPlayerLevel());
        // A player who has not reached the area yet knows none of its
        // zombies: the hunt holds the area's first ones.
        if (info->levelKind == 0 && data->getUnlockedProductInfos(info->theme).empty())
            state->presetZombies = firstZombiesOfArea(info->theme, state->levelZombieCap);
    }
    SceneChanger::getInstance()->changeSceneWithOptions(SceneIds::Gameplay, true);
}

void AppDelegate::applicationDidEnterBackground() {
    GameState::getInstance()->inBackground = true;
    gx::Director* director = gx::Director::getInstance();
    director->pause();
    director->stopAnimation();
    PauseManager::getInstance()->pauseForInactiveApp();
    scheduleLocalNotifications();
    QMUtils::dispatchCustomEvent("DID_ENTER_BACKGROUND");
}

void AppDelegate::applicationWillEnterForeground() {
    GameState::getInstance()->inBackground = false;
    gx::Director* director = gx::Director::getInstance();
    director->resume();
    director->startAnimation();
    PauseManager::getInstance()->resumeFromInactiveApp();
    cancelAllLocalNotifications();
    QMUtils::dispatchCustomEvent("DID_ENTER_FOREGROUND");
}
