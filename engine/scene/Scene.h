#pragma once

#include <vector>

#include "engine/scene/Node.h"

namespace gx {

class Camera;
class EventCustom;
class EventListenerCustom;

// The root of a tree the director runs. It renders its tree once per visible
// camera, in camera render order.
class Scene : public Node {
public:
    // Whether this scene is a transition between two others, and the scene it
    // brings in (null for a plain scene).
    virtual bool isTransition() const { return false; }
    virtual Scene* getTransitionInScene() const { return nullptr; }

    static Scene* create();

    ~Scene() override;

    std::string getDescription() const override;

    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;

    using Node::removeAllChildren;
    // Keeps the default camera: it is put back after every other child left.
    void removeAllChildren() override;

    bool init() override;

    // Cameras sorted by render order (stable: cameras of equal order keep the
    // order in which they joined).
    const std::vector<Camera*>& getCameras();
    Camera* getDefaultCamera() const { return _defaultCamera; }

    // Draws the tree once per visible camera; called once per frame by the
    // director for the running scene.
    virtual void render(Renderer* renderer);

    void onProjectionChanged(EventCustom* event);

    // Hooks for physics worlds; this engine creates none, so they do nothing.
    void addChildToPhysicsWorld(Node* child);
    void updatePhysicsAndNavigation(float delta);

    // Used by cameras when they join or leave the scene, or change depth.
    void setCameraOrderDirty() { _cameraOrderDirty = true; }

protected:
    friend class Camera;

    Scene();

    std::vector<Camera*> _cameras;
    Camera* _defaultCamera = nullptr;
    bool _cameraOrderDirty = true;
    EventListenerCustom* _event = nullptr;

    void* _physicsWorld = nullptr;
    Ref* _physics3DWorld = nullptr;
    Camera* _physics3dDebugCamera = nullptr;
    Ref* _navMesh = nullptr;
    Camera* _navMeshDebugCamera = nullptr;
};

} // namespace gx
