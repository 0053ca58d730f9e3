#pragma once

#include "engine/scene/Scene.h"

namespace gx {

// A scene that holds the outgoing and the incoming scene, draws both while
// its effect runs and then hands the incoming scene to the director. Event
// dispatch is switched off from its onEnter to its onExit.
class TransitionScene : public Scene {
public:
    [[nodiscard]] static TransitionScene* create(float duration, Scene* scene);

    ~TransitionScene() override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    // Decides which scene is drawn last (on top).
    virtual void sceneOrder();

    [[nodiscard]] bool initWithDuration(float duration, Scene* scene);

    // Resets both scenes and schedules the hand-over to the incoming one.
    void finish();
    void hideOutShowIn();

    Scene* getInScene() const { return _inScene; }
    bool isTransition() const override { return true; }
    Scene* getTransitionInScene() const override { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    bool isInSceneOnTop() const { return _isInSceneOnTop; }
    bool isSendCleanupToScene() const { return _isSendCleanupToScene; }
    bool isAbandoned() const { return _abandoned; }

protected:
    TransitionScene();

    void setNewScene(float dt);

    // Members go in reverse order: the incoming scene is let go first.
    RefPtr<Scene> _outScene;
    RefPtr<Scene> _inScene;
    float _duration = 0.f;
    bool _isInSceneOnTop = false;
    bool _isSendCleanupToScene = false;
    // Left before handing over to the incoming scene.
    bool _abandoned = false;
};

// Fades the outgoing scene into a colour, then the colour into the incoming
// scene; the scenes swap at the midpoint.
class TransitionFade : public TransitionScene {
public:
    // The tag of the colour layer the fade adds to itself.
    static constexpr int kSceneFade = static_cast<int>(0xFADEFADE);

    [[nodiscard]] static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    [[nodiscard]] static TransitionFade* create(float duration, Scene* scene);

    void onEnter() override;
    void onExit() override;

    [[nodiscard]] bool initWithDuration(float duration, Scene* scene, const Color3B& color);
    [[nodiscard]] bool initWithDuration(float duration, Scene* scene);

    const Color4B& getColor4B() const { return _color; }

protected:
    TransitionFade();

    Color4B _color;
};

} // namespace gx
