/*
 * Runs the frame loop and owns what a frame needs: scheduler, action manager, event dispatcher,
 * renderer, texture cache and matrix stacks. A mainLoop call tears the director down if end was
 * called, does nothing while the animation is stopped, and otherwise draws one frame through
 * drawScene. Scene changes are recorded in the scene stack and _nextScene, and setNextScene
 * carries them out in the middle of the next drawScene. Lower layers reach the owned objects
 * through RenderContext, filled at the end of init and emptied at the start of the destructor.
 */
#include "engine/scene/Director.h"

#include "engine/scene/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/math/Geometry.h"
#include "engine/base/Log.h"
#include "engine/math/Mat4.h"
#include "engine/base/Scheduler.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"
#include "engine/base/Value.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/system/FrameClock.h"
#include "engine/scene/GLView.h"
#include "engine/renderer/Configuration.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramStateCache.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/RenderContext.h"
#include "engine/scene/events/Accelerometer.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/system/Device.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include "engine/renderer/FrameBuffer.h"
#include "engine/scene/AnimationCache.h"
#include "engine/scene/DrawPrimitives.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/DirectorTextHooks.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <new>

namespace gx {

const char* Director::EVENT_PROJECTION_CHANGED = "director_projection_changed";
const char* Director::EVENT_AFTER_UPDATE = "director_after_update";
const char* Director::EVENT_AFTER_VISIT = "director_after_visit";
const char* Director::EVENT_AFTER_DRAW = "director_after_draw";

Director* Director::s_sharedDirector = nullptr;
std::function<void(float)> Director::s_intervalHandler;

namespace {

// Seconds between frames while paused: 0.25, so four frames a second.
constexpr float kPausedAnimationInterval = 1.0f / 4;

} // namespace

// The first call creates the director, as a DisplayLinkDirector. The pointer is stored before init
// runs, so code reached from init that asks for the instance gets this object instead of starting
// a second creation.
Director* Director::getInstance() {
    if (!s_sharedDirector) {
        s_sharedDirector = new (std::nothrow) DisplayLinkDirector();
        if (s_sharedDirector) s_sharedDirector->init();
    }
    return s_sharedDirector;
}

bool Director::hasInstance() {
    return s_sharedDirector != nullptr;
}

Director::Director() = default;

bool Director::init() {
    setDefaultValues();

    _notificationNode = nullptr;
    _runningScene = nullptr;
    _nextScene = nullptr;
    _scenesStack.reserve(15);
    _accumDt = 0.0f;
    _frameRate = 0.0f;
    _totalFrames = 0;
    _secondsPerFrame = 1.0f;
    _paused = false;
    _purgeDirectorInNextLoop = false;
    _winSizeWidth = _winSizeHeight = 0.0f;
    _openGLView = nullptr;
    _defaultFBO.reset();
    _contentScaleFactor = 1.0f;

    // Lower layers may have asked for the main-thread scheduler before the
    // director existed: the director runs that one.
    _scheduler = Scheduler::getMainThreadScheduler();
    _actionManager = RefPtr<ActionManager>::adopt(new ActionManager());
    // Actions advance before every other per-frame update.
    _scheduler->scheduleUpdate(_actionManager.get(), Scheduler::PRIORITY_SYSTEM, false);

    _eventDispatcher = RefPtr<EventDispatcher>::adopt(new EventDispatcher());
    _eventAfterDraw = RefPtr<EventCustom>::adopt(new EventCustom(EVENT_AFTER_DRAW));
    _eventAfterDraw->setUserData(this);
    _eventAfterVisit = RefPtr<EventCustom>::adopt(new EventCustom(EVENT_AFTER_VISIT));
    _eventAfterVisit->setUserData(this);
    _eventAfterUpdate = RefPtr<EventCustom>::adopt(new EventCustom(EVENT_AFTER_UPDATE));
    _eventAfterUpdate->setUserData(this);
    _eventProjectionChanged = RefPtr<EventCustom>::adopt(new EventCustom(EVENT_PROJECTION_CHANGED));
    _eventProjectionChanged->setUserData(this);
    // A new configuration changes how many lights the lit programs take.
    if (auto* listener = EventListenerCustom::create("config_file_loaded", [](EventCustom*) {
            // hasInstance is asked first so that a configuration event does not create the program
            // cache merely to reload it.
            if (GLProgramCache::hasInstance()) GLProgramCache::getInstance()->reloadLitPrograms();
        }))
        _eventDispatcher->addEventListenerWithFixedPriority(listener, -1);

    // Takes the scheduler, so it has to come after the scheduler is set above.
    _textureCache = RefPtr<TextureCache>::adopt(new TextureCache(_scheduler));
    initMatrixStack();
    _renderer = new Renderer();
    RenderState::initialize();
    // Comes last because it hands out the scheduler, renderer and texture cache made above.
    publishContext();
    return true;
}

Director::~Director() {
    // Withdrawn before anything is released, so the lower layers hold no pointers to objects that
    // are about to go.
    withdrawContext();
    // The order matters: nodes go while the services they unregister from
    // live, and the dispatcher outlives the renderer and the texture cache.
    _FPSLabel.reset();
    _drawnBatchesLabel.reset();
    _drawnVerticesLabel.reset();
    _runningScene.reset();
    _notificationNode.reset();
    _scheduler.reset();
    _actionManager.reset();
    _eventAfterDraw.reset();
    _eventAfterVisit.reset();
    _eventAfterUpdate.reset();
    _eventProjectionChanged.reset();
    delete _renderer;
    _renderer = nullptr;
    destroyTextureCache();
    _eventDispatcher.reset();
    _defaultFBO.reset();
    Configuration::destroyInstance();
    // Cleared only if it still points here; destroying a different director leaves the shared one
    // in place.
    if (s_sharedDirector == this) s_sharedDirector = nullptr;
}

void Director::setDefaultValues() {
    // No configuration file is loaded, so the defaults normally apply: 60
    // frames per second, no statistics, the three-dimensional projection.
    Configuration* conf = Configuration::getInstance();

    const double fps = conf->getValue("gx.fps", Value(60)).asDouble();
    // Zero or a negative rate leaves the interval as it was and avoids a division by zero. The
    // default of 60 gives 1/60, about 0.0167 seconds.
    if (fps > 0) {
        _animationInterval = static_cast<float>(1.0 / fps);
        _oldAnimationInterval = _animationInterval;
    }

    _displayStats = conf->getValue("gx.display_fps", Value(false)).asBool();

    const std::string projection = conf->getValue("gx.gl.projection", Value("3d")).asString();
    if (projection == "2d")
        _projection = Projection::_2D;
    else if (projection == "custom")
        _projection = Projection::CUSTOM;
    else
        _projection = Projection::_3D; // "3d", and anything unrecognised

    // Unlike the projection, an unrecognised format name changes nothing: the texture class keeps
    // the default it already has.
    const std::string pngFormat = conf->getValue("gx.texture.pixel_format_for_png", Value("rgba8888")).asString();
    if (pngFormat == "rgba4444")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    else if (pngFormat == "rgba5551")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGB5A1);
    else if (pngFormat == "rgba8888")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);

    Image::setPVRImagesHavePremultipliedAlpha(
        conf->getValue("gx.texture.pvrv2_has_alpha_premultiplied", Value(false)).asBool());
}

// ---------------------------------------------------------------------------
// Subsystem setters (tests and tools swap them)

void Director::setScheduler(Scheduler* scheduler) {
    _scheduler = scheduler;
    // The published matrix stack shows whose context is in force. Only that director may replace
    // the main-thread scheduler; another one changes just its own.
    if (RenderContext::getMatrixStack() == &_matrixStack) Scheduler::setMainThreadScheduler(_scheduler);
}

void Director::setActionManager(ActionManager* actionManager) {
    _actionManager = actionManager;
}

void Director::setEventDispatcher(EventDispatcher* dispatcher) {
    _eventDispatcher = dispatcher;
}

void Director::setNotificationNode(Node* node) {
    _notificationNode = node;
}

void Director::destroyTextureCache() {
    // Both reset and the destructor come here, so the second call finds no cache and returns.
    if (!_textureCache) return;
    _textureCache->waitForQuit();
    _textureCache.reset();
    // In the destructor the context has been withdrawn by now, so this test fails and the pointer,
    // already null, is left alone.
    if (RenderContext::getTextureCache() && RenderContext::getMatrixStack() == &_matrixStack)
        RenderContext::setTextureCache(nullptr);
}

// ---------------------------------------------------------------------------
// Scene stack

void Director::runWithScene(Scene* scene) {
    // Ignored once a scene is running; later changes go through pushScene, popScene or
    // replaceScene.
    if (!scene || _runningScene) return;
    pushScene(scene);
    startAnimation();
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    // The outgoing scene stays in the stack below the new one. It is exited but not cleaned up, so
    // that popScene can bring it back.
    _sendCleanupToScene = false;
    _scenesStack.emplace_back(scene);
    _nextScene = scene;
}

void Director::popScene() {
    if (!_runningScene || _scenesStack.empty()) return;
    // The top scene may have been pushed without having run yet; it must not stay pending once it
    // leaves the stack.
    if (_scenesStack.back() == _nextScene) _nextScene = nullptr;
    _scenesStack.pop_back();
    if (_scenesStack.empty()) {
        // Without a scene to return to, popping the last one shuts the director down at the next
        // mainLoop call.
        end();
    } else {
        // The popped scene will not be resumed from the stack, so it gets cleanup as well as
        // onExit when it is left.
        _sendCleanupToScene = true;
        _nextScene = _scenesStack.back();
    }
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // Nothing handed to the director yet: this is the first scene. (A scene
    // given by runWithScene that has not run yet is replaced like any other,
    // not left under the new one in the stack.)
    if (!_runningScene && _scenesStack.empty()) {
        runWithScene(scene);
        return;
    }
    if (scene == _nextScene) return;

    if (_nextScene) {
        // A scene that was to come next but never ran is finished off here.
        if (_nextScene->isRunning()) _nextScene->onExit();
        _nextScene->cleanup();
        _nextScene = nullptr;
    }

    _sendCleanupToScene = true;
    // Only the top entry changes. With A and B in the stack, replacing by C gives A and C, and a
    // later popScene returns to A.
    if (_scenesStack.empty())
        _scenesStack.emplace_back(scene);
    else
        _scenesStack.back() = scene;
    _nextScene = scene;
}

// Leaves the running scene and enters the pending one. Going from A to B through a transition T
// takes two calls. The first enters T and does not exit A here. The second exits T, and makes B
// the running scene without entering it again, because T brought it in.
void Director::setNextScene() {
    Scene* runningTransitionIn = _runningScene ? _runningScene->getTransitionInScene() : nullptr;
    // Only the scene a transition brings in was entered by it; any other scene
    // that cuts the transition short is entered here.
    const bool enteredByTransition = runningTransitionIn && runningTransitionIn == _nextScene;
    const bool newIsTransition = _nextScene && _nextScene->isTransition();

    // A transition coming in keeps the outgoing scene running until it ends.
    if (!newIsTransition && _runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        // The flag was set by the last scene request: false after a push, true after a pop or a
        // replacement.
        if (_sendCleanupToScene) _runningScene->cleanup();
    }

    _runningScene = _nextScene;
    // Cleared before the enter hooks run. A hook that calls replaceScene or pushScene sets
    // _nextScene again, and that request is kept for the next frame instead of being wiped here.
    _nextScene = nullptr;

    if (!enteredByTransition && _runningScene) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

// ---------------------------------------------------------------------------
// Frame loop

void Director::calculateDeltaTime() {
    int64_t now = 0;
    // When the clock cannot be read the frame gets a zero step. _lastUpdate is left alone, so the
    // next successful reading covers the whole gap.
    if (!FrameClock::getInstance()->now(now)) {
        _deltaTime = 0.0f;
        return;
    }

    if (_nextDeltaTimeZero) {
        // Set by startAnimation and resume, so the time spent stopped or paused does not reach the
        // scheduler as one large step.
        _deltaTime = 0.0f;
        _nextDeltaTimeZero = false;
    } else {
        // No upper clamp: after a stall the whole gap goes to the scheduler.
        _deltaTime = static_cast<float>(static_cast<double>(now - _lastUpdate) / 1000000.0);
        // A clock that went backwards gives a step of zero instead of a negative one. In the
        // normal case a difference of 16667 microseconds becomes 0.016667 seconds.
        if (_deltaTime < 0.0f) _deltaTime = 0.0f;
    }
    _lastUpdate = now;
}

void Director::drawScene() {
    calculateDeltaTime();

    // Polled before the scheduler runs, so input that arrives now can be seen by this frame's
    // updates. It is polled while paused too, otherwise input could not lead to resume.
    if (_openGLView) _openGLView->pollEvents();

    if (!_paused) {
        _scheduler->update(_deltaTime);
        // Sent only when the updates ran; a paused director sends no after-update event.
        _eventDispatcher->dispatchEvent(_eventAfterUpdate);
    }

    // Read once into a local. If an update or a listener changes _drawSkipped during the frame,
    // clearing and swapping still agree with each other.
    const bool draw = !_drawSkipped;
    // Without a view there is no GL context to clear.
    if (_openGLView && draw) {
        _renderer->clear();
        experimental::FrameBuffer::clearAllFBOs();
    }

    // After the updates, so a scene that asks for its replacement in a tick is not exited while
    // its own code is still running, and before rendering, so the new scene appears in this same
    // frame. This happens while paused as well.
    if (_nextScene) setNextScene();

    // Paired with popMatrix below: the frame works on its own level, and what it leaves there does
    // not carry over to the next frame.
    pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);

    // Only the scene's own passes are skipped: a picture the game renders
    // for itself (into a texture, during a tick) is still drawn.
    _renderer->setDrawSkipped(!draw);
    if (_runningScene) {
        _runningScene->updatePhysicsAndNavigation(_deltaTime);
        // Reset before the scene renders, so the batch and vertex counts shown by the statistics
        // belong to this frame alone.
        _renderer->clearDrawStats();
        _runningScene->render(_renderer);
        _eventDispatcher->dispatchEvent(_eventAfterVisit);
    }

    // Visited with the identity as parent transform, so it keeps its place on the window whichever
    // scene is running or being replaced.
    if (_notificationNode) _notificationNode->visit(_renderer, Mat4::IDENTITY, 0);

    if (_displayStats) showStats();

    _renderer->render();
    // Switched back at once, so that drawing done outside this method, such as redrawScene, is not
    // suppressed by a skipped frame.
    _renderer->setDrawSkipped(false);

    _eventDispatcher->dispatchEvent(_eventAfterDraw);

    popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);

    // Skipped and paused frames count too. The time source set in publishContext is derived from
    // this number.
    _totalFrames++;

    // A skipped frame was not cleared either, so without a swap the window keeps the last picture.
    if (_openGLView && draw) _openGLView->swapBuffers();

    // Measured after the swap, so the time spent in swapBuffers is part of the figure.
    if (_displayStats) calculateMPF();
}

// Draws the current scene again without advancing anything: no delta time, no updates, no scene
// change and no after-draw event. The buffers are not swapped here.
void Director::redrawScene() {
    if (!_openGLView || !_runningScene) return;
    _renderer->clear();
    experimental::FrameBuffer::clearAllFBOs();
    pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _renderer->clearDrawStats();
    _runningScene->render(_renderer);
    if (_notificationNode) _notificationNode->visit(_renderer, Mat4::IDENTITY, 0);
    _renderer->render();
    popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Director::pause() {
    // A second pause must not get past this line. It would save 0.25 as the old interval, and
    // resume would then leave the game at four frames a second.
    if (_paused) return;
    _oldAnimationInterval = _animationInterval;
    // Keep drawing, slowly, while nothing ticks.
    setAnimationInterval(kPausedAnimationInterval);
    _paused = true;
}

void Director::resume() {
    if (!_paused) return;
    setAnimationInterval(_oldAnimationInterval);
    _paused = false;
    _deltaTime = 0.0f;
    // Set here as well as in startAnimation, because setAnimationInterval does not restart a
    // stopped director.
    _nextDeltaTimeZero = true;
}

void Director::end() {
    // Only a flag, since end can be called from a scene's own code; purging at once would release
    // that scene, and perhaps the director, under the caller.
    _purgeDirectorInNextLoop = true;
}

void Director::reset() {
    // The scene goes first, while the scheduler, dispatcher and caches it may still use in onExit
    // and cleanup are there. A scene that has already exited gets only cleanup.
    if (_runningScene) {
        if (_runningScene->isRunning()) _runningScene->onExit();
        _runningScene->cleanup();
    }
    _runningScene.reset();
    _nextScene = nullptr;

    _scheduler->unscheduleAll();
    if (_eventDispatcher) _eventDispatcher->removeAllEventListeners();

    _scenesStack.clear();

    stopAnimation();

    _notificationNode.reset();

    _FPSLabel.reset();
    _drawnBatchesLabel.reset();
    _drawnVerticesLabel.reset();

    // The shared services go with the director; a new director makes new ones.
    if (DirectorTextHooks::get().resetFontCaches) DirectorTextHooks::get().resetFontCaches();
    DrawPrimitives::free();
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    GLProgramCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    FileUtils::destroyInstance();
    UserDefault::destroyInstance();
    // The remembered GL state may name programs that were destroyed just above. Forgetting it
    // makes the next use set the state afresh.
    GL::invalidateStateCache();
    RenderState::finalize();
    destroyTextureCache();
}

void Director::purgeDirector() {
    reset();

    if (_openGLView) {
        // The view releases itself when it ends.
        GLView* view = _openGLView;
        // The member is cleared before the view ends, so code reached from end finds no view
        // through the director.
        _openGLView = nullptr;
        view->end();
    }

    // Gives up the director's own reference, which can delete this object. No member may be
    // touched after this line.
    release();
}

void DisplayLinkDirector::mainLoop() {
    if (_purgeDirectorInNextLoop) {
        // Cleared before the purge, because the object may be gone when purgeDirector returns; for
        // the same reason the method returns straight away.
        _purgeDirectorInNextLoop = false;
        purgeDirector();
        return;
    }
    if (_invalid) return;

    drawScene();
    // Objects nobody retained during the frame go now.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void DisplayLinkDirector::startAnimation() {
    int64_t now = 0;
    // Gives the first frame a recent starting point. If the clock fails, the old value stays, and
    // the zero step requested below hides the gap.
    if (FrameClock::getInstance()->now(now)) _lastUpdate = now;
    _invalid = false;
    // Whatever paces the frames (the platform's application or frame caller)
    // is told of the interval.
    if (s_intervalHandler) s_intervalHandler(_animationInterval);
    _nextDeltaTimeZero = true;
}

void DisplayLinkDirector::stopAnimation() {
    _invalid = true;
}

void DisplayLinkDirector::setAnimationInterval(float interval) {
    _animationInterval = interval;
    // Restarting passes the new interval to the handler and makes the next step zero. A stopped
    // director only stores the value, and startAnimation reports it later.
    if (!_invalid) {
        stopAnimation();
        startAnimation();
    }
}

// ---------------------------------------------------------------------------
// View, projection and sizes

void Director::setOpenGLView(GLView* view) {
    if (view == _openGLView) return;

    if (view) Configuration::getInstance()->gatherGPUInfo();

    safeAssign(_openGLView, view);
    if (!_openGLView) return;

    const Size& design = _openGLView->getDesignResolutionSize();
    // The sizes must be in place before setGLDefaultValues, which builds the projection from them;
    // with zero sizes no matrices would be made.
    _winSizeWidth = design.width;
    _winSizeHeight = design.height;
    _isStatusLabelUpdated = true;

    setGLDefaultValues();
    _renderer->initGLView();
    if (_eventDispatcher) _eventDispatcher->setEnabled(true);

    _defaultFBO = experimental::FrameBuffer::getOrCreateDefaultFBO(_openGLView);
}

void Director::setGLDefaultValues() {
    if (_openGLView) {
        // Premultiplied alpha is the engine's default blending.
        GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // With the depth test off, later draws cover earlier ones, so the drawing order decides
        // what is in front.
        _renderer->setDepthTest(false);
    }
    // Applies the current kind of projection again, to pick up a changed window size. This is done
    // without a view too, as the matrices need only the size.
    setProjection(_projection);
}

void Director::onDesignResolutionChanged(const Size& designSize) {
    _winSizeWidth = designSize.width;
    _winSizeHeight = designSize.height;
    _isStatusLabelUpdated = true;
    setGLDefaultValues();
}

void Director::setViewport() {
    if (_openGLView) _openGLView->setViewPortInPoints(0, 0, _winSizeWidth, _winSizeHeight);
}

void Director::setProjection(Projection projection) {
    const float w = _winSizeWidth;
    const float h = _winSizeHeight;

    // The viewport follows the window size whatever the projection, so it is set even for the
    // custom kind.
    if (_openGLView) setViewport();

    // Without a window size there is no projection to make (it would be NaN).
    const bool haveSize = w > 0.0f && h > 0.0f;
    switch (projection) {
    case Projection::_3D:
        if (haveSize) {
            // For a window of 960 by 640 the eye is at z = 554.26 above the centre (480, 320),
            // looking straight down at z = 0. The far plane lies at 554.26 + 320 = 874.26 from the
            // eye, so content is visible down to z = -320, half the window height behind the
            // window plane. Upwards it is cut 10 units in front of the eye.
            const float zeye = getZEye();
            Mat4 perspective, lookAt;
            loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
            Mat4::createPerspective(60.0f, w / h, 10.0f, zeye + h / 2.0f, &perspective);
            multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, perspective);
            Mat4::createLookAt(Vec3(w / 2, h / 2, zeye), Vec3(w / 2, h / 2, 0.0f), Vec3(0.0f, 1.0f, 0.0f), &lookAt);
            multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, lookAt);
            loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        }
        break;
    case Projection::_2D:
        if (haveSize) {
            Mat4 ortho;
            loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
            // One unit is one point, with the origin at the lower left corner. Depth does not
            // change the size, and content between z = -1024 and z = 1024 is visible.
            Mat4::createOrthographicOffCenter(0, w, 0, h, -1024, 1024, &ortho);
            multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, ortho);
            loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        }
        break;
    case Projection::CUSTOM:
        // The matrices stay as they are. A listener of the projection event sent below can load
        // its own.
        break;
    }

    // Stored before the event goes out, so listeners that ask for the projection see the new one.
    _projection = projection;
    GL::setProjectionMatrixDirty();
    if (_eventDispatcher && _eventProjectionChanged) _eventDispatcher->dispatchEvent(_eventProjectionChanged);
}

Size Director::getWinSize() const {
    return Size(_winSizeWidth, _winSizeHeight);
}

Size Director::getWinSizeInPixels() const {
    // A window of 480 by 320 points with a scale factor of 2 gives 960 by 640.
    return Size(_winSizeWidth * _contentScaleFactor, _winSizeHeight * _contentScaleFactor);
}

Size Director::getVisibleSize() const {
    return _openGLView ? _openGLView->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const {
    return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
}

float Director::getZEye() const {
    // The eye where the 60° view's plane z = 0 spans the window exactly,
    // h / (2 tan 30°): one point to one pixel, so a sprite's texels land on
    // the window's pixels instead of a picture 0.17% larger, softened and
    // cut at the window's edges.
    return _winSizeHeight / 1.1547005f;
}

void Director::setContentScaleFactor(float scaleFactor) {
    if (scaleFactor != _contentScaleFactor) {
        _contentScaleFactor = scaleFactor;
        _isStatusLabelUpdated = true;
        // As with the scheduler, only the director whose context is published passes its factor
        // on.
        if (RenderContext::getMatrixStack() == &_matrixStack) RenderContext::setContentScaleFactor(scaleFactor);
    }
}

void Director::getGLToClipTransform(Mat4* transformOut) const {
    if (!transformOut) return;
    Mat4::multiply(_matrixStack.get(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION),
                   _matrixStack.get(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), transformOut);
}

// Turns a view point, with y growing downwards from the top, into a point on the plane z = 0 of
// the current modelview space. The point is expressed in clip coordinates, from -1 to 1, and sent
// back through the inverse of projection times modelview.
Vec2 Director::convertToGL(const Vec2& point) {
    Mat4 glToClip;
    getGLToClipTransform(&glToClip);
    // A singular transform inverts to itself.
    Mat4 clipToGL = glToClip.getInversed();
    // The clip depth of the origin after the perspective divide. The default camera looks straight
    // at the plane z = 0, so the whole plane shares this depth and it can serve for the given
    // point.
    const float zClip = glToClip.m[14] / glToClip.m[15];

    const Size glSize = _openGLView ? _openGLView->getDesignResolutionSize() : getWinSize();
    // Without a size the division below would not give a finite result, so the point is returned
    // unchanged.
    if (glSize.width <= 0.0f || glSize.height <= 0.0f) return point;

    // In a design size of 960 by 640 the point (240, 160) becomes x = -0.5 and y = 0.5. With the
    // default projection and an identity modelview that ends as (240, 480): same x, with y
    // flipped.
    Vec4 clipCoord(2.0f * point.x / glSize.width - 1.0f, 1.0f - 2.0f * point.y / glSize.height, zClip, 1.0f);
    Vec4 glCoord;
    clipToGL.transformVector(clipCoord, &glCoord);
    // The inverse of a perspective matrix leaves a w other than 1, so the result must be divided
    // by it.
    return Vec2(glCoord.x / glCoord.w, glCoord.y / glCoord.w);
}

// The way back from convertToGL: the point is projected from the plane z = 0, then scaled from the
// range -1 to 1 to the view size with y flipped. In a 960 by 640 view, clip coordinates (-0.5,
// 0.5) give 960 * 0.25 = 240 and 640 * 0.25 = 160.
Vec2 Director::convertToUI(const Vec2& glPoint) {
    Mat4 glToClip;
    getGLToClipTransform(&glToClip);
    Vec4 clipCoord;
    glToClip.transformVector(Vec4(glPoint.x, glPoint.y, 0.0f, 1.0f), &clipCoord);
    const float factor = 1.0f / clipCoord.w;
    clipCoord.x *= factor;
    clipCoord.y *= factor;

    const Size glSize = _openGLView ? _openGLView->getDesignResolutionSize() : getWinSize();
    return Vec2(glSize.width * (clipCoord.x * 0.5f + 0.5f), glSize.height * (-clipCoord.y * 0.5f + 0.5f));
}

// ---------------------------------------------------------------------------
// Matrix stacks

void Director::initMatrixStack() {
    _matrixStack.reset();
}

void Director::resetMatrixStack() {
    _matrixStack.reset();
}

// Must be balanced by a popMatrix of the same type; drawScene and redrawScene count on finding
// their own level on top when they pop.
void Director::pushMatrix(MATRIX_STACK_TYPE type) {
    _matrixStack.push(type);
}

void Director::popMatrix(MATRIX_STACK_TYPE type) {
    _matrixStack.pop(type);
}

void Director::loadIdentityMatrix(MATRIX_STACK_TYPE type) {
    _matrixStack.loadIdentity(type);
}

void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) {
    _matrixStack.load(type, mat);
}

void Director::multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) {
    _matrixStack.multiply(type, mat);
}

const Mat4& Director::getMatrix(MATRIX_STACK_TYPE type) const {
    return _matrixStack.get(type);
}

size_t Director::getMatrixStackDepth(MATRIX_STACK_TYPE type) const {
    return _matrixStack.depth(type);
}

// The layers below the director reach the objects it owns through the
// render context and the main-thread scheduler, not through the director.
void Director::publishContext() {
    // These functions capture nothing, so they do not depend on this director's lifetime, and
    // withdrawContext leaves them in place.
    Device::setAccelerometerHandlers([](bool enabled) { Accelerometer::getInstance()->setEnabled(enabled); },
                                     [](float interval) { Accelerometer::getInstance()->setInterval(interval); });
    Scheduler::setMainThreadScheduler(_scheduler);
    RenderContext::setRenderer(_renderer);
    RenderContext::setTextureCache(_textureCache);
    RenderContext::setMatrixStack(&_matrixStack);
    RenderContext::setContentScaleFactor(_contentScaleFactor);
    // Time is counted in frames, not read from the clock: 120 frames at an interval of 1/60 make 2
    // seconds. The function captures this director, so it has to be withdrawn before the director
    // goes.
    RenderContext::setTimeSource([this] { return static_cast<float>(_totalFrames) * _animationInterval; });
}

void Director::withdrawContext() {
    // If another director has published its context since, that one is in use and must not be
    // emptied by this one.
    if (RenderContext::getMatrixStack() != &_matrixStack) return;
    Scheduler::setMainThreadScheduler(nullptr);
    RenderContext::setRenderer(nullptr);
    RenderContext::setTextureCache(nullptr);
    RenderContext::setMatrixStack(nullptr);
    RenderContext::setContentScaleFactor(1.0f);
    RenderContext::setTimeSource(nullptr);
    RenderContext::clearVisitingView();
}

void Director::calculateMPF() {
    int64_t now = 0;
    if (!FrameClock::getInstance()->now(now)) return;
    const float spf = static_cast<float>(static_cast<double>(now - _lastUpdate) / 1000000.0);
    // A running average: a tenth of the new value and nine tenths of the previous one, so the
    // display does not flicker. After a steady 0.016, a single frame of 0.116 seconds gives 0.0116
    // + 0.0144 = 0.026.
    _secondsPerFrame = spf * 0.1f + _prevSecondsPerFrame * 0.9f;
    _prevSecondsPerFrame = _secondsPerFrame;
}

void Director::purgeCachedData() {
    if (DirectorTextHooks::get().purgeFontCaches) DirectorTextHooks::get().purgeFontCaches();
    if (_openGLView) {
        SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
        // Programs made for nodes that are gone: their GL programs (and the
        // driver's compiled code) go with the states that held them.
        GLProgramStateCache::getInstance()->removeUnusedGLProgramState();
        if (_textureCache) {
            // Comes after the sprite frames and program states are dropped, so textures that only
            // those were holding can go in the same pass.
            _textureCache->removeUnusedTextures();
            // A developer's figure: only with debugging detail on.
            logAt(LogLevel::Debug, "%s", _textureCache->getCachedTextureInfo().c_str());
        }
    }
    // File lookups do not depend on GL, so this cache is purged even when there is no view.
    FileUtils::getInstance()->purgeCachedEntries();
}

} // namespace gx
