#pragma once

// The scene in which one catch level is played (scene number 2). It owns the
// physics world, its debug drawer and contact listener, builds the level of
// the current level number's area, the player and the HUD, and runs the frame
// at priority -1, before every node update: the end checks, the level's frame
// (LevelFrameDriver: input, world step, the passes over actors and bodies),
// then the camera, a requested scene change and the level-clear sequence.
//
// Split by concern: GameScene.cpp (set-up and tear-down), GameSceneLoop.cpp
// (the frame), GameSceneCamera.cpp, GameScenePlayer.cpp, GameSceneZombies.cpp,
// GameScenePause.cpp (pausing, debug settings, leaving), GameSceneScreens.cpp
// (lose, time-out and ending screens) and GameSceneRewards.cpp (projectile
// removal and catch rewards).

#include "engine/math/Vec2.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/base/Value.h"
#include "engine/scene/Scene.h"
#include "game/level/play/LevelFrameDriver.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Actor;
class Bait;
struct ActorNoiseEvent;
class Bullet;
class CameraHelper;
class CatchLevel;
class ContactListener;
class Controls;
class DebugScreen;
class FrontGraphicsHolder;
class GLESDebugDraw;
class GameLayer;
class GameplayPopup;
class LevelFrameDriver;
class LevelInfo;
class MiddleGraphicsHolder;
class Player;
class TextContainer;
class Zombie;
struct ZombieInfoForGameplay;
struct ZombieSpawnedInfo;
struct ZombieThrowRecord;
class b2World;
namespace gx {
class EventCustom;
class EventListenerCustom;
class LayerColor;
} // namespace gx

class GameScene : public gx::Scene, public LevelFrameDriver::SceneServices {
public:
    // How dark the level's dim gets behind the level-end screen (of 255).
    static constexpr uint8_t kEndingDimOpacity = 215;

    // A scene for the game state's current level; null only when allocation
    // fails.
    static GameScene* create();
    ~GameScene() override;

    bool init() override;
    void update(float dt) override;
    void visit(gx::Renderer* renderer, const gx::Mat4& parentTransform, uint32_t parentFlags) override;
    void onExit() override;

    // ---- set-up ----
    std::shared_ptr<CameraHelper> createCameraHelper();
    void onDraw(const gx::Mat4& transform);

    // ---- the player and the zombies ----
    std::shared_ptr<Player> addPlayerWithCoords(const gx::Vec2& position, bool isMainPlayer,
                                                const std::shared_ptr<Controls>& controls);
    void onPlayerThrowBait(int item);
    // "MADE_NOISE" + id: every other actor within the noise's strength (in
    // points) hears it at the source's position.
    void onNoiseMade(const ActorNoiseEvent& noise);
    std::shared_ptr<Zombie> addZombieWithCoords(const gx::Vec2& position,
                                                std::shared_ptr<ZombieInfoForGameplay> info) override;
    void onZombieSpawned(const ZombieSpawnedInfo& data);
    // "THROW_WEAPON" + id: the level launches what the zombie threw, by the
    // weapon kind.
    void onZombieThrowWeapon(const ZombieThrowRecord& record);
    void switchZombieContainer(const std::shared_ptr<Zombie>& zombie) override;
    void spawnBossMinion(Zombie* boss);
    // The nearest bait to a point among the level's baits, nearer than
    // 50000 points (strictly); empty when none.
    std::shared_ptr<Bait> nearestBait(const gx::Vec2& point) const;

    // ---- the camera ----
    // Where the camera stands (camera units; the CameraHelper goes to its
    // negation). Only follow = true, lookBack = false is used.
    gx::Vec2 computeCameraTarget(bool follow, bool lookBack);
    // Lets the view's top rise over the level's to `viewTop` while it leans
    // up for the idle ship, else eases that reach back down.
    void reachOverTheTopFor(float viewTop, bool leaning, float k);

    // ---- pausing, debug settings, leaving ----
    void pauseEverything();
    void resumeEverything();
    void pauseButtonPressed();
    void resumeButtonPressed();
    void onPopupAnimatedOut();
    void onPopupChangeWeapon(int weapon);
    void leaveToMap();
    void markLevelLeft();
    void onPlayerLeftToMap();
    void onPlayerLeftToNextLevel();
    void onDebugSettingOpened();
    void onDebugSettingsAccepted(const gx::ValueMap& settings);
    void onDebugSettingsCanceled();

    // ---- end screens ----
    void showLoseingScreen();
    void showTimeOutScreen();
    void prepareShowingEndingScreen();
    void showEndingScreen();
    void onResurrection();
    void leaveToKiosk();
    void onPlutoniumEarned(int amount);
    void onAddOnePlutonium(int amount);
    void replayEndingScreen();

    // ---- projectiles and rewards ----
    void removeBullet(Bullet* bullet, bool immediately) override;
    void dropCatchRewards(const std::shared_ptr<Zombie>& zombie) override;
    // Coins a zombie of that coin value drops in the area, and their value
    // each: 10 in the swamp, else 20; v / d rounded half away from zero;
    // none for zombie id 881.
    struct CoinDrop {
        int count = 0;
        int value = 0;
    };
    static CoinDrop coinsForCatch(int coinValue, int theme, int zombieId);

    // The title claim's reply reaches the scene only while it lives: the
    // claim holds this token weakly.
    // not called in play: the scene hands the token out itself; kept for developers
    std::weak_ptr<int> lifeToken() const { return _lifeToken; }

    // ---- read access (tests, the bench and the frame driver) ----
    b2World* getWorld() const { return _world; }
    const std::shared_ptr<CatchLevel>& getLevel() const { return _level; }
    const std::shared_ptr<Player>& getPlayer() const { return _player; }
    const std::vector<std::shared_ptr<Player>>& getPlayers() const { return _players; }
    const std::shared_ptr<Controls>& getControls() const { return _controls; }
    const std::shared_ptr<CameraHelper>& getCameraHelper() const { return _cameraHelper; }
    const std::shared_ptr<GameLayer>& getGameLayer() const { return _gameLayer; }
    const std::shared_ptr<MiddleGraphicsHolder>& getMiddleGraphicsHolder() const { return _middleGraphicsHolder; }
    const std::shared_ptr<FrontGraphicsHolder>& getFrontGraphicsHolder() const { return _frontGraphicsHolder; }
    const std::shared_ptr<GameplayPopup>& getGameplayPopup() const { return _gameplayPopup; }
    const std::shared_ptr<GameplayPopup>& getEndingPopup() const { return _endingPopup; }
    gx::LayerColor* getDimLayer() const { return _dimLayer.get(); }
    LevelFrameDriver* getFrameDriver() const { return _frameDriver.get(); }
    GLESDebugDraw* getDebugDraw() const { return _debugDraw; }
    const std::shared_ptr<DebugScreen>& getDebugScreen() const { return _debugScreen; }
    bool isPaused() const { return _paused; }
    bool isDebugDrawOn() const { return _debugDrawOn; }
    int getResurrectionCount() const { return _resurrectionCount; }
    float getLevelClearTimer() const { return _levelClearTimer; }
    bool isRankedUp() const { return _rankedUp; }
    bool hasLevelEndStarted() const { return _levelEndStarted; }
    bool hasSceneChangeStarted() const { return _sceneChangeStarted; }
    bool wantsToLeave() const { return _leaveLevel; }
    // not called in play: read access for developers and the bench
    bool leavesToKiosk() const { return _leaveToKiosk; }
    // not called in play: read access for developers and the bench
    bool goesToNextLevel() const { return _goToNextLevel; }
    // not called in play: read access for developers and the bench
    bool restartsLevel() const { return _restartLevel; }
    bool isBossOnHook() const { return _bossOnHook; }
    // test-only (this and the next two): the clear milestones, read by tests
    bool milestone1() const { return _clearMilestone1; }
    bool milestone60() const { return _clearMilestone60; }   // test-only
    bool milestone150() const { return _clearMilestone150; } // test-only
    gx::Vec2 getPlayerScreenRatio() const { return _playerScreenRatio; }
    // test-only: how far the view stands lifted over the camera's framing
    // (screen points) to show what is hunted over the bottom buttons.
    float getViewLift() const { return _viewLift; }
    // test-only: whether the view leant less toward the idle ship than it
    // would have, so as not to bring what is hunted under the bottom
    // buttons.
    bool isShipLeanHeld() const { return _shipLeanHeld; }
    gx::Vec2 getPlayerScreenRatioLow() const { return _playerScreenRatioLow; }
    gx::Vec2 getPlayerScreenRatioHigh() const { return _playerScreenRatioHigh; }
    gx::Vec2 getCameraFocus() const { return _cameraFocus; }
    float getCameraFocusBlend() const { return _cameraFocusBlend; }
    bool limitsHarpoonPull() const override { return _limitHarpoonPull; }
    float getHarpoonPullLimitY() const override { return _harpoonPullLimitY; }
    // test-only (this and the next two): the listeners held, read by tests of the scene's exit
    size_t listenerCount() const { return _listeners.size(); }
    size_t popupListenerCount() const { return _popupListeners.size(); }             // test-only
    size_t endingPopupListenerCount() const { return _endingPopupListeners.size(); } // test-only
    // The screen ratios for a device class and level number (set-up step).
    struct ScreenRatios {
        gx::Vec2 ratio;
        gx::Vec2 high;
    };
    static ScreenRatios screenRatiosFor(int deviceType, int levelNumber, bool tabletFraming);

    // Test-only: the scene's own request flags, for the end-of-frame scene
    // change and the level-clear sequence, as the frame's passes set them.
    // not called in play: a developer path (tests); play restarts when the player leaves play
    void requestRestart() { _restartLevel = true; }
    // not called in play: a developer path (tests); play ranks up at the level clear
    void setRankedUp(bool value) { _rankedUp = value; }

protected:
    GameScene() = default;

private:
    // Steps of the frame (GameSceneLoop.cpp).
    bool endChecks();
    void cameraAndFraming();
    // The lowest bottom (level y) of what is hunted and drawn between the
    // two level x (the holes' rings with the ground round them, the zombies
    // above the pit lines they rise through, the hunter's feet), and the
    // hunter's top; false when nothing is there.
    // Only what stands over a bottom button (or beside the view) counts,
    // with the view's left at level x `viewLeft`.
    bool lowestHunted(float left, float right, float viewLeft, float* lowest, float* playerTop) const;
    // Whether a thing from level x minX to maxX stands over a bottom button
    // (or beside the view) with the view's left at level x `viewLeft`.
    bool overButtons(float minX, float maxX, float viewLeft, float s) const;
    // Whether it stands under a control at the screen's top (the pause
    // button), or beside the view on its side; and the lowest a thing under
    // it may reach (screen points).
    bool underTopControls(float minX, float maxX, float viewLeft, float s) const;
    float topControlsClear() const;
    // The same, one span (level y: bottom, top) a thing, and the hunter's;
    // false without a hunter.
    // `across`, when given, gets each thing's left and right (level x).
    bool huntedSpans(float left, float right, std::vector<gx::Vec2>* spans, gx::Vec2* player,
                     std::vector<gx::Vec2>* across = nullptr) const;
    // The lift (screen points) that keeps all of it over the bottom
    // buttons with the camera at `camera`.
    float liftOverControls(const gx::Vec2& camera) const;
    // How many of the things hunted in the view stand under a control (a
    // bottom button, the pause button) with the camera at `camera` and the
    // view lifted by `lift`.
    int huntedUnderButtons(const gx::Vec2& camera, float lift) const;
    void sceneChange();
    bool levelClearSequence(float k);
    void levelEnd(bool done, bool endNow);
    // The boss-challenge timer of the HUD bar.
    void stopBossChallengeTimer();
    void startBossChallengeTimer();
    void releasePopupListeners();
    void releaseEndingPopupListeners();
    // The nodes of the body list whose kinds pause with the level.
    void setBodyNodesPaused(bool paused);
    std::shared_ptr<LevelInfo> levelInfo() const;
    // The outlines of the level's action areas (debug drawing).
    void setActionAreaOutlinesVisible(bool visible);
    int theme() const;
    float catchProgress() const;

    b2World* _world = nullptr;
    std::shared_ptr<TextContainer> _zombiesCaughtTitleLabel;
    std::shared_ptr<TextContainer> _rankedUpTitleLabel;
    std::shared_ptr<GameLayer> _gameLayer;
    std::shared_ptr<MiddleGraphicsHolder> _middleGraphicsHolder;
    std::shared_ptr<FrontGraphicsHolder> _frontGraphicsHolder;
    GLESDebugDraw* _debugDraw = nullptr;
    std::shared_ptr<CatchLevel> _level;
    gx::Vec2 _playerScreenRatioLow;
    gx::Vec2 _playerScreenRatio;
    gx::Vec2 _playerScreenRatioHigh;
    bool _goToNextLevel = false;
    bool _restartLevel = false;
    bool _bossOnHook = false;
    bool _sceneChangeStarted = false;
    bool _leaveLevel = false;
    bool _leaveToKiosk = false;
    bool _levelEndStarted = false;
    bool _debugDrawOn = false;
    bool _limitHarpoonPull = false;
    float _harpoonPullLimitY = 0;
    float _levelClearTimer = 0;
    bool _clearMilestone1 = false;
    bool _clearMilestone60 = false;
    bool _clearMilestone150 = false;
    std::shared_ptr<GameplayPopup> _gameplayPopup;
    std::shared_ptr<GameplayPopup> _endingPopup;
    std::shared_ptr<CameraHelper> _cameraHelper;
    gx::CustomCommand _debugDrawCommand;
    bool _rankedUp = false;
    bool _rankUpOnLevelClear = false;
    ContactListener* _contactListener = nullptr;
    bool _paused = false;
    // The boss countdown was running when the pause button stopped it.
    bool _bossTimerPausedRunning = false;
    std::shared_ptr<Player> _player;
    std::vector<std::shared_ptr<Player>> _players;
    float _cameraFocusBlend = 0;
    gx::Vec2 _cameraFocus;
    // How far the view leans (level points: x aside, y up) to show the idle
    // cage ship clear of the HUD's top row; kept while it still does.
    gx::Vec2 _shipLean;
    // How far the view is lifted over the camera's framing (screen points),
    // eased toward liftOverControls.
    float _viewLift = 0;
    bool _shipLeanHeld = false;
    // The highest the view's top may stand (level y): the level's top, or
    // over it while the view leans up to show an idle ship hovering there.
    float _viewTopReach = 0;
    // The zombie the level's opening talk speaks of, while that talk runs:
    // the view turns to show it (the hunter need not stay in the picture,
    // he waits for the talk); null otherwise.
    std::shared_ptr<Zombie> openingTalkZombie() const;
    std::shared_ptr<gx::LayerColor> _dimLayer;
    std::shared_ptr<DebugScreen> _debugScreen;
    std::vector<std::shared_ptr<gx::EventListenerCustom>> _listeners;
    std::vector<std::shared_ptr<gx::EventListenerCustom>> _endingPopupListeners;
    std::vector<std::shared_ptr<gx::EventListenerCustom>> _popupListeners;
    int _resurrectionCount = 0;
    std::shared_ptr<Controls> _controls;
    // The level's frame: input, world step and the passes (owned; made after
    // the world, gone before it).
    std::unique_ptr<LevelFrameDriver> _frameDriver;
    // Frame units each zombie of the level has been held (camera).
    std::unordered_map<const Zombie*, float> _zombieHeldTimes;
    std::shared_ptr<int> _lifeToken = std::make_shared<int>(0);
};
