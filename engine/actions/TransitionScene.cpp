#include "engine/actions/TransitionScene.h"

#include <new>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/ScriptSupport.h"
#include "engine/scene/Layer.h"

namespace gx {

// ---------------------------------------------------------------------------
// TransitionScene

TransitionScene::TransitionScene() = default;

TransitionScene::~TransitionScene() = default;

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    TransitionScene* transition = new (std::nothrow) TransitionScene();
    return autoreleasedOrNull(transition, transition && transition->initWithDuration(duration, scene));
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    // Without an incoming scene there is nothing to hand over to at the end.
    if (scene == nullptr) return false;
    if (!Scene::init()) return false;

    _duration = duration;

    _inScene = scene;
    _outScene = _director->getRunningScene();
    if (_outScene == nullptr) _outScene = Scene::create();

    sceneOrder();
    return true;
}

void TransitionScene::sceneOrder() {
    _isInSceneOnTop = true;
}

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Scene::draw(renderer, transform, flags);
    if (_isInSceneOnTop) {
        _outScene->visit(renderer, transform, flags);
        _inScene->visit(renderer, transform, flags);
    } else {
        _inScene->visit(renderer, transform, flags);
        _outScene->visit(renderer, transform, flags);
    }
}

static void resetScene(Scene* scene, bool visible) {
    scene->setVisible(visible);
    scene->setPosition(0.f, 0.f);
    scene->setScale(1.0f);
    scene->setRotation(0.0f);
    scene->setAdditionalTransform(nullptr);
}

void TransitionScene::finish() {
    resetScene(_inScene, true);
    resetScene(_outScene, false);
    schedule(static_cast<gxScheduleSelector>(&TransitionScene::setNewScene), 0.f);
}

void TransitionScene::setNewScene(float dt) {
    (void)dt;
    unschedule(static_cast<gxScheduleSelector>(&TransitionScene::setNewScene));
    _isSendCleanupToScene = _director->isSendCleanupToScene();
    _director->replaceScene(_inScene);
    _outScene->setVisible(true);
}

void TransitionScene::hideOutShowIn() {
    _inScene->setVisible(true);
    _outScene->setVisible(false);
}

void TransitionScene::onEnter() {
    if (_scriptType == kScriptTypeJavascript && ScriptEngineManager::sendNodeEventToScriptExtended(this, kNodeOnEnter))
        return;

    Scene::onEnter();
    _abandoned = false;

    // Nothing may be touched while two scenes are on screen.
    _eventDispatcher->setEnabled(false);

    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
}

void TransitionScene::onExit() {
    if (_scriptType == kScriptTypeJavascript && ScriptEngineManager::sendNodeEventToScriptExtended(this, kNodeOnExit))
        return;

    Scene::onExit();

    _eventDispatcher->setEnabled(true);

    _outScene->onExit();

    // Left for the incoming scene, which then finishes its entry. Left for
    // anything else (a scene replaced or pushed over the transition before it
    // ended, or the director ending), nothing will show the incoming scene
    // from here: it leaves too, rather than run on unseen with its timers,
    // actions and listeners live.
    _abandoned = _director->getNextScene() != _inScene;
    if (!_abandoned) {
        _inScene->onEnterTransitionDidFinish();
    } else if (_inScene != _outScene) {
        _inScene->onExitTransitionDidStart();
        _inScene->onExit();
    }
}

void TransitionScene::cleanup() {
    if (_scriptType == kScriptTypeJavascript &&
        ScriptEngineManager::sendNodeEventToScriptExtended(this, kNodeOnCleanup))
        return;

    Scene::cleanup();

    // An abandoned transition takes both of its scenes down with it.
    if (_isSendCleanupToScene || _abandoned) _outScene->cleanup();
    if (_abandoned && _inScene != _outScene) _inScene->cleanup();
}

// ---------------------------------------------------------------------------
// TransitionFade

TransitionFade::TransitionFade() = default;

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    TransitionFade* transition = new (std::nothrow) TransitionFade();
    return autoreleasedOrNull(transition, transition && transition->initWithDuration(duration, scene, color));
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::BLACK);
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    _color = Color4B(color.r, color.g, color.b, 0);
    return true;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene) {
    return initWithDuration(duration, scene, Color3B::BLACK);
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();

    LayerColor* layer = LayerColor::create(_color);
    _inScene->setVisible(false);

    addChild(layer, 2, kSceneFade);
    Node* fade = getChildByTag(kSceneFade);

    Sequence* sequence =
        Sequence::create(FadeIn::create(_duration / 2), CallFunc::create([this]() { hideOutShowIn(); }),
                         FadeOut::create(_duration / 2), CallFunc::create([this]() { finish(); }), nullptr);
    fade->runAction(sequence);
}

void TransitionFade::onExit() {
    TransitionScene::onExit();
    // A fade cut short still has its colour sequence pending: drop it with
    // the layer, or it would stay filed with the action manager for good.
    removeChildByTag(kSceneFade, _abandoned);
}

} // namespace gx
