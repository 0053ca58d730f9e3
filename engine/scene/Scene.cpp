/*
 * Draws a node tree once per visible camera, the tree's root being the scene itself. Each pass in
 * render makes one camera the visiting camera, pushes its view-projection matrix, visits the tree
 * so that nodes queue commands, and runs the queue before the matrix is popped. The camera list
 * holds plain pointers and is sorted lazily: a dirty flag asks for it and getCameras does it on
 * the next read. The default camera is an ordinary child, which is why the destructor and
 * removeAllChildren treat it with care.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Physics3DHooks.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "engine/scene/Director.h"
#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Camera.h"

#include "engine/renderer/FrameBuffer.h"

namespace gx {

Scene::Scene() {
    _ignoreAnchorPointForPosition = true;
    Node::setAnchorPoint(Vec2(0.5f, 0.5f));
    _cameraOrderDirty = true;

    _defaultCamera = Camera::create();
    // The member is a plain pointer; the place in the child list is what keeps the camera alive.
    addChild(_defaultCamera);

    _event = _eventDispatcher->addCustomEventListener(Director::EVENT_PROJECTION_CHANGED,
                                                      [this](EventCustom* event) { onProjectionChanged(event); });

    Camera::setVisitingCamera(nullptr);
}

Scene::~Scene() {
    // The world and the navigation mesh go first, before the scene's own parts.
    _physics3DWorld.reset();
    _navMesh.reset();
    _physicsWorld = nullptr;
    _physics3dDebugCamera = nullptr;
    _navMeshDebugCamera = nullptr;

    // The listener's callback captures this scene, so it has to leave the dispatcher before the
    // scene is gone.
    if (_event) {
        if (_eventDispatcher) _eventDispatcher->removeEventListener(_event);
        _event.reset();
    }
    // Cameras are not owned by the list; the ones still in it outlive this
    // part of the scene (they go with the children) and must not reach back.
    std::vector<Camera*> cameras;
    // Walking a local list keeps the loop steady even if _cameras is touched while a camera is
    // detached.
    cameras.swap(_cameras);
    for (Camera* camera : cameras) camera->setScene(nullptr);
}

Scene* Scene::create() {
    Scene* scene = new (std::nothrow) Scene();
    return autoreleasedOrNull(scene, scene && scene->init());
}

bool Scene::init() {
    setContentSize(_director->getWinSize());
    return true;
}

std::string Scene::getDescription() const {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "<Scene | tag = %d>", _tag);
    return buffer;
}

void Scene::addChild(Node* child, int localZOrder, int tag) {
    Node::addChild(child, localZOrder, tag);
    addChildToPhysicsWorld(child);
}

void Scene::addChild(Node* child, int localZOrder, const std::string& name) {
    Node::addChild(child, localZOrder, name);
    addChildToPhysicsWorld(child);
}

void Scene::removeAllChildren() {
    // The extra reference carries the camera over the moment when it has left the child list; it
    // is given back once addChild holds the camera again.
    if (_defaultCamera) _defaultCamera->retain();
    Node::removeAllChildren();
    if (_defaultCamera) {
        addChild(_defaultCamera);
        _defaultCamera->release();
    }
}

void Scene::onProjectionChanged(EventCustom* event) {
    (void)event;
    if (_defaultCamera) (void)_defaultCamera->initDefault(); // sets the projection: cannot fail
}

const std::vector<Camera*>& Scene::getCameras() {
    // With render orders A=1, B=0, C=1 the sorted list is B, A, C. A changed order shows up here
    // after setCameraOrderDirty has been called.
    if (_cameraOrderDirty) {
        std::stable_sort(_cameras.begin(), _cameras.end(),
                         [](Camera* a, Camera* b) { return a->getRenderOrder() < b->getRenderOrder(); });
        _cameraOrderDirty = false;
    }
    return _cameras;
}

void Scene::addChildToPhysicsWorld(Node* child) {
    (void)child;
}

void Scene::updatePhysicsAndNavigation(float delta) {
    if (_physics3DWorld) _physics3DWorld->stepSimulate(delta);
    if (_navMesh) _navMesh->update(delta);
}

void Scene::setPhysics3DWorld(Physics3DWorld* world) {
    _physics3DWorld = world;
}

void Scene::setNavMesh(NavMesh* navMesh) {
    _navMesh = navMesh;
}

void Scene::render(Renderer* renderer) {
    const Mat4 transform = getNodeToParentTransform();

    // A pass may add or remove cameras (a node entering or leaving the tree);
    // walk a copy so the list can change under us.
    const std::vector<Camera*> cameras = getCameras();
    for (Camera* camera : cameras) {
        if (!camera->isVisible()) continue;

        Camera::setVisitingCamera(camera);

        _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, camera->getViewProjectionMatrix());

        camera->apply();
        if (!renderer->isDrawSkipped()) camera->clearBackground();

        visit(renderer, transform, 0);

        if (_navMesh && _navMeshDebugCamera == camera) _navMesh->debugDraw(renderer);

        // The queue is run inside the loop, while this camera's matrix is still on the stack, so
        // commands of different cameras do not end up in one flush.
        renderer->render();

        _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    }

    // The 3-D world's debug lines, after every camera, seen through its debug camera.
    if (_physics3DWorld && _physics3DWorld->isDebugDrawEnabled()) {
        Camera* camera = _physics3dDebugCamera ? _physics3dDebugCamera : _defaultCamera;
        if (camera) {
            Camera::setVisitingCamera(camera);
            _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
            _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, camera->getViewProjectionMatrix());
            _physics3DWorld->debugDraw(renderer);
            // The cameras' passes have already run their queues, so the debug lines need a flush
            // of their own.
            renderer->render();
            _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        }
    }

    // The visiting camera is meaningful during a pass; it is reset so that later code does not
    // take the last one as current.
    Camera::setVisitingCamera(nullptr);
    experimental::FrameBuffer::applyDefaultFBO();
}

} // namespace gx
