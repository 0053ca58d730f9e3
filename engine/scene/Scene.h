#pragma once

#include "engine/base/RefPtr.h"

#include <vector>

#include "engine/scene/Node.h"

namespace gx {

class Camera;
class EventCustom;
class NavMesh;
class Physics3DWorld;
class EventListenerCustom;

// The root of a tree the director runs. It renders its tree once per visible
// camera, in camera render order.
class Scene : public Node {
public:
    // Whether this scene is a transition between two others, and the scene it
    // brings in (null for a plain scene).
    virtual bool isTransition() const { return false; }
    virtual Scene* getTransitionInScene() const { return nullptr; }

    [[nodiscard]] static Scene* create();

    ~Scene() override;

    std::string getDescription() const override;

    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;

    using Node::removeAllChildren;
    // Keeps the default camera: it is put back after every other child left.
    void removeAllChildren() override;

    [[nodiscard]] bool init() override;

    // Cameras sorted by render order (stable: cameras of equal order keep the
    // order in which they joined).
    const std::vector<Camera*>& getCameras();
    Camera* getDefaultCamera() const { return _defaultCamera; }

    // Draws the tree once per visible camera; called once per frame by the
    // director for the running scene.
    virtual void render(Renderer* renderer);

    void onProjectionChanged(EventCustom* event);

    // Hooks for physics worlds; this engine creates no 2-D world.
    void addChildToPhysicsWorld(Node* child);
    // Steps the 3-D physics world, then the navigation mesh (each when set);
    // the director calls it every frame after the scheduler's tick.
    void updatePhysicsAndNavigation(float delta);

    // An optional 3-D physics world (retained) whose debug lines are drawn
    // after all cameras, through its debug camera (null: the default camera).
    void setPhysics3DWorld(Physics3DWorld* world);
    Physics3DWorld* getPhysics3DWorld() const { return _physics3DWorld; }
    void setPhysics3DDebugCamera(Camera* camera) { _physics3dDebugCamera = camera; }
    // An optional navigation mesh (retained) whose debug view is drawn in the
    // pass of its debug camera, after the tree and before the flush.
    void setNavMesh(NavMesh* navMesh);
    NavMesh* getNavMesh() const { return _navMesh; }
    void setNavMeshDebugCamera(Camera* camera) { _navMeshDebugCamera = camera; }

    // Used by cameras when they join or leave the scene, or change depth.
    void setCameraOrderDirty() { _cameraOrderDirty = true; }

protected:
    friend class Camera;

    Scene();

    std::vector<Camera*> _cameras;
    Camera* _defaultCamera = nullptr;
    bool _cameraOrderDirty = true;
    RefPtr<EventListenerCustom> _event;

    void* _physicsWorld = nullptr;
    RefPtr<Physics3DWorld> _physics3DWorld;
    Camera* _physics3dDebugCamera = nullptr;
    RefPtr<NavMesh> _navMesh;
    Camera* _navMeshDebugCamera = nullptr;
};

} // namespace gx
