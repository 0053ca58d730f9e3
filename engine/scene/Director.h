#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/renderer/MatrixStack.h"

namespace gx {

class Scheduler;
class ActionManager;
class EventDispatcher;
class EventCustom;
class GLView;
class Scene;
class Node;
class Renderer;
class TextureCache;
class Mat4;
class Vec2;
class Size;
class Console;
namespace experimental {
class FrameBuffer;
}

// The centre of every frame: owns the scheduler, the action manager, the
// event dispatcher and the renderer, holds the running scene and the scene
// stack, the GL view, the frame timing and the three matrix stacks.
class Director : public Ref {
public:
    static const char* EVENT_PROJECTION_CHANGED; // "director_projection_changed"
    static const char* EVENT_AFTER_UPDATE;       // "director_after_update"
    static const char* EVENT_AFTER_VISIT;        // "director_after_visit"
    static const char* EVENT_AFTER_DRAW;         // "director_after_draw"

    enum class Projection {
        _2D = 0,
        _3D = 1,
        CUSTOM = 2,
        DEFAULT = _3D,
    };

    // The director; the first call makes it. After a purge (end() followed by
    // a frame) the next call makes a new one.
    static Director* getInstance();
    // Whether a director exists right now (does not create one).
    static bool hasInstance();
    // Whatever paces the frames (the platform's application or frame caller)
    // registers here to hear of interval changes when the animation starts.
    static void setAnimationIntervalHandler(std::function<void(float)> handler) {
        s_intervalHandler = std::move(handler);
    }

    Director();
    ~Director() override;
    [[nodiscard]] virtual bool init();

    // --- scene stack -----------------------------------------------------
    Scene* getRunningScene() const { return _runningScene; }
    Scene* getNextScene() const { return _nextScene; }
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    size_t getSceneStackSize() const { return _scenesStack.size(); }
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }

    // --- frame loop --------------------------------------------------------
    float getAnimationInterval() const { return _animationInterval; }
    virtual void setAnimationInterval(float interval) = 0;
    virtual void startAnimation() = 0;
    virtual void stopAnimation() = 0;
    virtual void mainLoop() = 0;
    // Whether frames are skipped (the animation is stopped).
    virtual bool isAnimationStopped() const = 0;

    void drawScene();
    // Frames that tick without putting a picture on the screen: the scene is
    // still visited (transforms, layouts and commands are built as for a
    // drawn frame), but nothing reaches GL. For headless runs that look at
    // the screen only now and then; software GL spends most of a frame there.
    void setDrawSkipped(bool skipped) { _drawSkipped = skipped; }
    bool isDrawSkipped() const { return _drawSkipped; }
    // Draws the running scene as it stands, without a tick: the picture the
    // last frame would have shown had it been drawn.
    void redrawScene();
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    // Shuts the director down at the next mainLoop().
    void end();

    float getDeltaTime() const { return _deltaTime; }
    unsigned int getTotalFrames() const { return _totalFrames; }
    float getSecondsPerFrame() const { return _secondsPerFrame; }
    float getFrameRate() const { return _frameRate; }

    // Drawn over the running scene every frame when set (retained).
    Node* getNotificationNode() const { return _notificationNode; }
    void setNotificationNode(Node* node);

    // --- owned subsystems -------------------------------------------------
    Scheduler* getScheduler() const { return _scheduler; }
    void setScheduler(Scheduler* scheduler);
    ActionManager* getActionManager() const { return _actionManager; }
    void setActionManager(ActionManager* actionManager);
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    void setEventDispatcher(EventDispatcher* dispatcher);
    Renderer* getRenderer() const { return _renderer; }
    TextureCache* getTextureCache() const { return _textureCache; }
    void destroyTextureCache();
    Console* getConsole() const { return _console; }

    // --- view, sizes and projection ----------------------------------------
    GLView* getOpenGLView() const { return _openGLView; }
    void setOpenGLView(GLView* view);
    experimental::FrameBuffer* getDefaultFBO() const { return _defaultFBO; }

    // Called by the GL view whenever its design resolution changes: the
    // design size becomes the window size, the statistics display is rebuilt
    // and the GL defaults and projection are applied again.
    void onDesignResolutionChanged(const Size& designSize);

    Projection getProjection() const { return _projection; }
    void setProjection(Projection projection);
    void setGLDefaultValues();
    void setViewport();

    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getZEye() const;
    float getContentScaleFactor() const { return _contentScaleFactor; }
    void setContentScaleFactor(float scaleFactor);

    // Screen point (origin top left, y down, design resolution) to world
    // coordinates on the plane z = 0.
    Vec2 convertToGL(const Vec2& point);
    // World point on z = 0 to screen point (origin top left, y down).
    Vec2 convertToUI(const Vec2& point);
    void getGLToClipTransform(Mat4* transformOut) const;

    // --- matrix stacks ----------------------------------------------------
    void pushMatrix(MATRIX_STACK_TYPE type);
    void popMatrix(MATRIX_STACK_TYPE type);
    void loadIdentityMatrix(MATRIX_STACK_TYPE type);
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    void multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    const Mat4& getMatrix(MATRIX_STACK_TYPE type) const;
    size_t getMatrixStackDepth(MATRIX_STACK_TYPE type) const;
    void resetMatrixStack();
    void initMatrixStack();

    // --- statistics ---------------------------------------------------------
    bool isDisplayStats() const { return _displayStats; }
    void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
    // Per-frame statistics figures (kept even while nothing draws them).
    float getAccumulatedTime() const { return _accumDt; }
    bool isStatusLabelUpdateNeeded() const { return _isStatusLabelUpdated; }
    // The texts the statistics display would show, refreshed by showStats().
    const char* getFPSText() const { return _fpsText; }
    const char* getDrawCallsText() const { return _drawCallsText; }
    const char* getVerticesText() const { return _verticesText; }
    // The three statistics labels (null until first shown, or without the text layer).
    Node* getFPSLabel() const { return _FPSLabel; }
    Node* getDrawnBatchesLabel() const { return _drawnBatchesLabel; }
    Node* getDrawnVerticesLabel() const { return _drawnVerticesLabel; }
    // The key of the statistics font texture in the texture cache.
    static const char* const STATS_TEXTURE_KEY; // "/gx_fps_images"

    void purgeCachedData();

protected:
    void setDefaultValues();
    void calculateDeltaTime();
    void setNextScene();
    void showStats();
    void calculateMPF();
    void createStatsLabel();
    void reset();
    void purgeDirector();
    void publishContext();
    void withdrawContext();

    bool _purgeDirectorInNextLoop = false;

    MatrixStack _matrixStack;

    RefPtr<Scheduler> _scheduler;
    RefPtr<ActionManager> _actionManager;
    RefPtr<EventDispatcher> _eventDispatcher;
    RefPtr<EventCustom> _eventProjectionChanged;
    RefPtr<EventCustom> _eventAfterDraw;
    RefPtr<EventCustom> _eventAfterVisit;
    RefPtr<EventCustom> _eventAfterUpdate;

    float _deltaTime = 0.0f;
    // Retained by setOpenGLView; the view's end() gives that reference back
    // when the director is purged.
    GLView* _openGLView = nullptr;
    RefPtr<TextureCache> _textureCache;

    float _animationInterval = 1.0f / 60;
    float _oldAnimationInterval = 1.0f / 60;

    bool _displayStats = false;
    float _accumDt = 0.0f;
    float _frameRate = 0.0f;
    char _fpsText[32] = {0};
    char _drawCallsText[32] = {0};
    char _verticesText[32] = {0};
    // Smoothing state of the statistics figures.
    float _prevDeltaTime = 0.016f;
    float _prevSecondsPerFrame = 0.0f;
    uint64_t _prevDrawCalls = 0;
    uint64_t _prevDrawnVertices = 0;

    bool _paused = false;
    bool _drawSkipped = false;
    unsigned int _totalFrames = 0;
    float _secondsPerFrame = 1.0f;

    RefPtr<Scene> _runningScene;
    Scene* _nextScene = nullptr; // one of the stack's scenes
    bool _sendCleanupToScene = false;
    std::vector<RefPtr<Scene>> _scenesStack;

    // Frame-clock reading (microseconds, FrameClock::getInstance) at the start
    // of the previous frame: tests drive time through a manual frame clock.
    int64_t _lastUpdate = 0;
    bool _nextDeltaTimeZero = false;

    Projection _projection = Projection::DEFAULT;
    float _winSizeWidth = 0.0f;
    float _winSizeHeight = 0.0f;
    float _contentScaleFactor = 1.0f;

    RefPtr<Node> _notificationNode;
    Renderer* _renderer = nullptr;
    RefPtr<experimental::FrameBuffer> _defaultFBO;
    Console* _console = nullptr;

    bool _isStatusLabelUpdated = true;
    RefPtr<Node> _FPSLabel;
    RefPtr<Node> _drawnBatchesLabel;
    RefPtr<Node> _drawnVerticesLabel;

    static Director* s_sharedDirector;
    static std::function<void(float)> s_intervalHandler;
};

// The concrete director: the platform's frame clock calls mainLoop() once per
// display refresh.
class DisplayLinkDirector : public Director {
public:
    DisplayLinkDirector() = default;

    void mainLoop() override;
    void setAnimationInterval(float interval) override;
    void startAnimation() override;
    void stopAnimation() override;
    bool isAnimationStopped() const override { return _invalid; }

protected:
    bool _invalid = false;
};

} // namespace gx
