/*
 * Assembles a playable level and takes it apart again. init() builds the layers, one b2World, the
 * level of the theme, the controls, the camera helper and the player, and then lets the level
 * announce its starting zombies. The parts talk through custom events whose listeners the scene
 * holds, so the listeners have to exist before the events are sent. The level, the actors and the
 * physics drawing share the world through raw pointers. For that reason the destructor releases
 * them first and hands the world to a keeper that deletes it last.
 */
#include "game/level/play/GameScene.h"

#include "engine/base/EventCustom.h"
#include "engine/base/Log.h"
#include "engine/scene/CameraBackgroundBrush.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/renderer/Renderer.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/world/actors/ContactListener.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/world/actors/Player.h"
#include "game/data/analytics/AnalyticsLevels.h"
#include "game/core/shell/Analytics.h"
#include "game/level/play/DebugScreen.h"
#include "game/core/shell/Device.h"
#include "game/data/save/GameState.h"
#include "game/level/play/GameLayer.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/level/hud/CameraHelper.h"
#include "game/level/hud/Controls.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/level/hud/GLESDebugDraw.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/LevelFrameDriver.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/level/themes/Themes.h"

#include <box2d/box2d.h>

#include <new>

// Returns a scene that belongs to the autorelease pool, so the caller has to run or retain it
// before the pool drains. Null means that memory ran out or init() failed.
GameScene* GameScene::create() {
    auto* scene = new (std::nothrow) GameScene();
    if (!scene) return nullptr;
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

GameScene::ScreenRatios GameScene::screenRatiosFor(int deviceType, int levelNumber, bool tabletFraming) {
    // Device type 1 is settled first, so levels 197 and 198 get their own framing only on other
    // device types. There tabletFraming has no effect.
    if (deviceType == 1) {
        if (tabletFraming) return {gx::Vec2(0.5f, 0.3f), gx::Vec2(0.5f, 0.6f)};
        return {gx::Vec2(0.5f, 0.4f), gx::Vec2(0.5f, 0.8f)};
    }
    // The first two tutorial levels frame the player lower.
    if (levelNumber == 197 || levelNumber == 198) return {gx::Vec2(0.5f, 0.4f), gx::Vec2(0.5f, 0.4f)};
    return {gx::Vec2(0.5f, 0.55f), gx::Vec2(0.5f, 0.55f)};
}

bool GameScene::init() {
    if (!gx::Scene::init()) {
        // Nothing to build on: the scene stays empty, but it runs its frame.
        scheduleUpdateWithPriority(-1);
        // Reports success on purpose: false would make create() delete the scene and return null.
        return true;
    }
    if (gx::Camera* camera = getDefaultCamera())
        camera->setBackgroundBrush(gx::CameraBackgroundBrush::createNoneBrush());

    const std::shared_ptr<GameState> state = GameState::getInstance();
    const std::shared_ptr<GameData> data = GameData::getInstance();
    const std::shared_ptr<DebugVariables> debug = DebugVariables::getInstance();
    state->resetAttemptStamp();
    // Work thinned out to every n-th frame keeps the same phase in every
    // run of a level, whatever scenes ran before.
    state->resetFrameCounter();
    state->clearShopTarget();
    state->clearPowerUpOffer();
    data->refreshChallengeFlags();

    _cameraFocusBlend = 0;
    _cameraFocus = gx::Vec2::ZERO;
    if (const auto rank = makeRankInfo(0)) _rankUpOnLevelClear = rank->nextPointCompletes;

    // The developer's settings screen exists only in a developer build.
    if (!debug->releaseBuild) {
        _debugScreen = DebugScreen::create();
        if (_debugScreen) addChild(_debugScreen.get(), 1000);
        // The listeners are kept in _listeners so that they last as long as the scene and can be
        // dropped together in the destructor.
        _listeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
            "DEBUG_SETTINGS_ACCEPTED", [this](gx::EventCustom* event) {
                // The map belongs to DebugScreen::accept() and is valid only while the event is
                // being handled. An event without data is treated as an empty map.
                const auto* settings = event ? static_cast<const gx::ValueMap*>(event->getUserData()) : nullptr;
                onDebugSettingsAccepted(settings ? *settings : gx::ValueMap());
            }));
        _listeners.push_back(QMUtils::addCustomEventListenerCallWithVoid("DEBUG_SETTINGS_CANCELED",
                                                                         [this] { onDebugSettingsCanceled(); }));
    }

    const std::shared_ptr<LevelInfo> info = LevelInfo::levelInfoForLevel(state->currentLevel);
    if (info && info->hasWater) {
        // The harpoon pulls with half its strength below the water line.
        _limitHarpoonPull = true;
        _harpoonPullLimitY = info->waterLevel;
    }
    // A level without an info falls back to theme 0, as theme() does.
    const int levelTheme = info ? info->theme : 0;
    logLevelStarted(levelTheme);
    data->countLevelStarted();

    const gx::Size win = gx::Director::getInstance()->getWinSize();
    // Lies at order 1, above the game layer at -2 and the controls at -1, and below the debug
    // screen at 1000. It starts hidden and fully transparent.
    _dimLayer = qm_node_allocator<gx::LayerColor>::hold(
        gx::LayerColor::create(gx::Color4B(0, 0, 0, 255), win.width, win.height));
    if (_dimLayer) {
        _dimLayer->setOpacity(0);
        _dimLayer->setVisible(false);
        addChild(_dimLayer.get(), 1);
    }
    // Holds what moves with the camera. From back to front its children are the level at -10, the
    // middle graphics at 0, the front graphics at 10 and the physics drawing at 100.
    _gameLayer = GameLayer::create(win, false);
    if (_gameLayer) addChild(_gameLayer.get(), -2);
    _middleGraphicsHolder = MiddleGraphicsHolder::create();
    if (_middleGraphicsHolder && _gameLayer) _gameLayer->addChild(_middleGraphicsHolder.get(), 0);

    _world = new b2World(b2Vec2(0, -25));
    _world->SetAllowSleeping(true);
    _world->SetContinuousPhysics(true);
    // Undone by forgetWorld in WorldKeeper, just before the world is deleted.
    ActorPhysics::installWorldHooks(_world);
    _debugDraw = new GLESDebugDraw(32.0f);
    _debugDraw->SetFlags(0);
    _world->SetDebugDraw(_debugDraw);
    if (_gameLayer && _debugDraw->getDrawNode()) _gameLayer->addChild(_debugDraw->getDrawNode(), 100);

    _frontGraphicsHolder = FrontGraphicsHolder::create(_world);
    if (_frontGraphicsHolder && _gameLayer) _gameLayer->addChild(_frontGraphicsHolder.get(), 10);

    _level = createThemeLevel(levelTheme, _world, _middleGraphicsHolder);
    if (!_level) {
        gx::logAt(gx::LogLevel::Error, "level %d: its level could not be built; the swamp stands in",
                  state->currentLevel);
        _level = createThemeLevel(0, _world, _middleGraphicsHolder);
    }
    if (_frontGraphicsHolder && _level) _frontGraphicsHolder->setFrontLayerSetting(_level->_frontGraphicsSetting);

    if (isLanguageKoreanOrJapanese()) {
        // The ending popup's titles, built while the level loads.
        _zombiesCaughtTitleLabel = GameplayPopup::createResultsTitle();
        _rankedUpTitleLabel = GameplayPopup::createRankUpTitle();
        for (const auto& label : {_zombiesCaughtTitleLabel, _rankedUpTitleLabel})
            if (label) {
                addChild(label.get());
                label->setVisible(false);
            }
    }

    // Made before the player, who receives the controls in addPlayerWithCoords.
    _controls = Controls::create(win);
    if (_controls) {
        addChild(_controls.get(), -1);
        if (debug->hideUserInterface) _controls->setVisible(false);
    }

    // Events that carry no data the scene needs. Since each entry becomes a listener of its own, a
    // new event of this kind takes just one more line here.
    const std::pair<const char*, std::function<void()>> voidListeners[] = {
        {"CHARACTER_BUBBLE_HIDDEN",
         [this] {
             if (_level) _level->showTaskList();
         }},
        {"PLAYER_LEFT_TO_MAP", [this] { onPlayerLeftToMap(); }},
        {"PLAYER_LEFT_TO_NEXT_LEVEL", [this] { onPlayerLeftToNextLevel(); }},
        {"DEBUG_SETTING_OPENED", [this] { onDebugSettingOpened(); }},
        {"PAUSE_BUTTON_PRESSED", [this] { pauseButtonPressed(); }},
        {"RESUME_BUTTON_PRESSED", [this] { resumeButtonPressed(); }},
        {"SHOW_ENDING_SCREEN", [this] { prepareShowingEndingScreen(); }},
    };
    for (const auto& [name, handler] : voidListeners)
        _listeners.push_back(QMUtils::addCustomEventListenerCallWithVoid(name, handler));

    SoundPlayer::getInstance()->setMusicVolumeRatio(1.0f);
    if (_level && _gameLayer) _gameLayer->addChild(_level.get(), -10);

    // The world stores only the raw pointer. The scene owns the listener and has to detach it
    // before deleting it.
    _contactListener = new ContactListener(_level);
    _world->SetContactListener(_contactListener);

    // The recordingArmed switch is what selects the tabletFraming variant, and it matters only for
    // device type 1.
    const ScreenRatios ratios = screenRatiosFor(getDeviceType(), state->currentLevel, debug->recordingArmed);
    _playerScreenRatio = ratios.ratio;
    _playerScreenRatioHigh = ratios.high;
    _playerScreenRatioLow = _playerScreenRatio;

    // Comes after the level, whose bounds give the helper its limits. The level may receive null
    // here if no helper could be made.
    _cameraHelper = createCameraHelper();
    if (_level) _level->setCameraHelper(_cameraHelper);

    _listeners.push_back(
        QMUtils::addCustomEventListenerCallWithEventCustom(Level::kZombieSpawnedEvent, [this](gx::EventCustom* event) {
            // Points at the sender's shared record, which is refilled for the next zombie, so the
            // data has to be used or copied within the handler.
            const auto* spawned = event ? static_cast<const ZombieSpawnedInfo*>(event->getUserData()) : nullptr;
            if (spawned) onZombieSpawned(*spawned);
        }));
    // A harpooned wolf or owl boss calls in one scene hazard where it is:
    // one listener each for the scene, so one event makes one hazard however
    // many zombies came in.
    _listeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        "EVENT_ZOMBIE_WOLF_HARPOOON", [this](gx::EventCustom* event) {
            const auto* at = event ? static_cast<const gx::Vec2*>(event->getUserData()) : nullptr;
            if (at && _level) _level->addSceneWolf(*at);
        }));
    _listeners.push_back(
        QMUtils::addCustomEventListenerCallWithEventCustom("EVENT_ZOMBIE_OWL_HARPOOON", [this](gx::EventCustom* event) {
            const auto* at = event ? static_cast<const gx::Vec2*>(event->getUserData()) : nullptr;
            if (at && _level) _level->addSceneFlyer(*at);
        }));

    // The level's frame: made before the player so that it hears of it.
    _frameDriver = std::make_unique<LevelFrameDriver>(_world);
    // The driver refers back to the level and this scene, so the destructor lets it go before
    // anything else it points at.
    _frameDriver->level = _level;
    _frameDriver->scene = this;

    _players.clear();
    if (_level) {
        _player = addPlayerWithCoords(_level->getPlayerStartPosition(), true, _controls);
        if (_player) _players.push_back(_player);
    }
    if (_player) {
        // Heavier than the zombies, and fast: the running speed itself is the
        // frame's (8 m/s times the start factor, LevelFrameDriver).
        _player->_gravityScale = 1.3f;
        _player->setPartsGravityScale(1.3f);
        _player->setSpeedFactor(17.0f);
    }

    const gx::Vec2 t = computeCameraTarget(true, false);
    if (_cameraHelper) {
        _cameraHelper->setPosition(t);
        _cameraHelper->setPosition(gx::Vec2(-t.x, -t.y));
        // The helper ends up at the negated target and looks at that same point, while the game
        // layer below remembers the target with its own sign.
        _cameraHelper->setLookPoint(gx::Vec2(-t.x, -t.y));
    }
    if (_gameLayer) _gameLayer->setCameraOffset(t);

    if (_level) {
        // Has to follow the zombie listener registered above: the level only sends events for its
        // starting zombies, and without a listener none of them would appear.
        _level->addInitialZombies();
        _level->keepObject(_cameraHelper);
        _level->updateSpawnPointIndicator();
    }

    if (debug->debugDrawEnabled) {
        _debugDrawOn = true;
        // Only shapes and joints are drawn. Non-zero flags also make visit() refill the drawing in
        // each frame.
        _debugDraw->SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit);
        setActionAreaOutlinesVisible(true);
    }
    debug->startRecording();
    scheduleUpdateWithPriority(-1);
    return true;
}

std::shared_ptr<CameraHelper> GameScene::createCameraHelper() {
    std::shared_ptr<CameraHelper> helper = CameraHelper::create();
    if (!helper) return nullptr;
    addChild(helper.get());
    helper->setVisible(false);
    const float s = getUIScale();
    // The layer and the helper get the same scale, so that the camera's movement fits what is
    // drawn.
    if (_gameLayer) _gameLayer->setScale(s);
    helper->setScale(s);
    helper->setBaseScale(s);
    if (_level) {
        // The names refer to the values after negation, where the largest coordinate becomes the
        // smallest: a level from (0, 0) to (3000, 800) gets the limits (-3000, -800) and (0, 0).
        const gx::Vec2 low = _level->_levelMax;
        const gx::Vec2 high = _level->_levelMin;
        helper->setLimits(gx::Vec2(-low.x, -low.y), gx::Vec2(-high.x, -high.y));
    }
    return helper;
}

void GameScene::visit(gx::Renderer* renderer, const gx::Mat4& parentTransform, uint32_t parentFlags) {
    // The physics drawing is refilled before the tree is drawn; with no flag
    // set it stays empty.
    if (_debugDraw && _world) {
        // With the flags off, the clearing runs only while shapes from an earlier frame are left
        // over, for instance after the drawing was switched off.
        if (_debugDraw->GetFlags() != 0)
            _debugDraw->redraw(_world);
        else if (_debugDraw->getDrawCalls() != 0)
            _debugDraw->clear();
    }
    gx::Scene::visit(renderer, parentTransform, parentFlags);
    if (!renderer) return;
    _debugDrawCommand.init(0);
    const gx::Mat4 transform = _gameLayer ? _gameLayer->getNodeToWorldTransform() : gx::Mat4::IDENTITY;
    _debugDrawCommand.callback = [this, transform] { onDraw(transform); };
    // The renderer receives a pointer and runs the command after this method has returned, so the
    // command is a member and not a local.
    renderer->addCommand(&_debugDrawCommand);
}

void GameScene::onDraw(const gx::Mat4&) {
    // The drawing itself is the draw node under the game layer, which the
    // layer's transform already places; the command marks where it belongs
    // in the frame's order.
}

// Detaches the node tree while the scene is leaving. The shared pointers still hold their nodes
// after this, and the destructor releases those in its own order.
void GameScene::onExit() {
    // A copy of the list, since removeChild changes the scene's own list during the loop.
    const gx::Vector<gx::Node*> children = getChildren();
    for (gx::Node* child : children) {
        child->removeAllChildrenWithCleanup(true);
        removeChild(child, true);
    }
    removeAllChildrenWithCleanup(true);
    gx::Scene::onExit();
}

namespace {

// Deletes a world once the autorelease pool drains. Nodes made in the frame
// the scene goes may still wait in the pool; each of them destroys its own
// bodies when it goes, so the world must outlive them: this keeper joins the
// pool after them and goes after them.
class WorldKeeper : public gx::Ref {
public:
    explicit WorldKeeper(b2World* world) : _world(world) {}
    ~WorldKeeper() override {
        // Comes before the delete, while the pointer still names a living world.
        ActorPhysics::forgetWorld(_world);
        delete _world;
    }

private:
    b2World* _world;
};

} // namespace

GameScene::~GameScene() {
    SoundPlayer::onGameSceneDestroyed();
    // The level, the actors and the items let go of their bodies and joints
    // first; the world goes last.
    _frameDriver.reset();
    _player.reset();
    _players.clear();
    if (_world) {
        // The world outlives both helpers deleted below. Box2D reports the end of a contact when a
        // touching body is destroyed, so a listener left in place would be called after its
        // deletion.
        _world->SetContactListener(nullptr);
        _world->SetDebugDraw(nullptr);
    }
    delete _contactListener;
    _contactListener = nullptr;
    // Taken out of the game layer first, so that the layer no longer holds the level when the
    // scene drops its own reference.
    if (_level) _level->removeFromParent();
    _level.reset();
    delete _debugDraw;
    _debugDraw = nullptr;
    _debugScreen.reset();
    // The handlers capture this scene by raw pointer, so they must not outlive it.
    _listeners.clear();
    _endingPopupListeners.clear();
    _popupListeners.clear();
    FrontGraphicsHolder::clearAll();
    _frontGraphicsHolder.reset();
    _controls.reset();
    _endingPopup.reset();
    _gameplayPopup.reset();
    _cameraHelper.reset();
    _middleGraphicsHolder.reset();
    _gameLayer.reset();
    _dimLayer.reset();
    if (_world) {
        // Created after the releases above, so it enters the pool behind the nodes they left
        // there. If it cannot be allocated, the world is deliberately not deleted, because waiting
        // nodes may still need it.
        auto* keeper = new (std::nothrow) WorldKeeper(_world);
        if (keeper)
            keeper->autorelease();
        else
            gx::logAt(gx::LogLevel::Error, "the level's world could not be kept for its last release; it stays");
        _world = nullptr;
    }
}

void GameScene::setActionAreaOutlinesVisible(bool visible) {
    if (_level) _level->setActionAreasDebugVisible(visible);
}

// Prefers the info the running level holds, which the level may have changed, for example by
// adding zombies. The catalogue is asked only when there is no level or it has no info.
std::shared_ptr<LevelInfo> GameScene::levelInfo() const {
    if (_level && _level->_levelInfo) return _level->_levelInfo;
    return LevelInfo::levelInfoForLevel(GameState::getInstance()->currentLevel);
}

int GameScene::theme() const {
    const auto info = levelInfo();
    return info ? info->theme : 0;
}

// The caught share from 0 upwards: 3 of 12 gives 0.25. The total grows as placeLevelZombies and
// addInitialZombies count zombies, so before that it is 0, and the check returns 0 instead of
// dividing by it.
float GameScene::catchProgress() const {
    if (!_level || _level->_progressTotal <= 0) return 0.0f;
    return float(_level->_progressCount) / float(_level->_progressTotal);
}
