#pragma once

#include "engine/actions/ActionTween.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <box2d/box2d.h>

#include <memory>
#include <string>

class ChallengeIndicator;
class Level;
class PickableItemsInfo;

// The base of every loose, physics-driven object of a level (debris, baits,
// pickables, thrown weapons, balloons, bubbles...): an image on one dynamic
// body. It tints and damps itself under water and reports its crossings of
// the surface, counts its lifetime and asks for removal when it has lain still
// or lived too long. The gameplay pass (runScenePass) moves the node after the
// body and performs the removal; the contact listener raises the bounce and
// rest events.
class GraphicItem : public QMBase<gx::Sprite>,
                    public gx::ActionTweenDelegate,
                    public std::enable_shared_from_this<GraphicItem> {
public:
    // Kind 2 items bounce (restitution 0.4, `bounce` calls). Without
    // character touches the body meets the ground only. Null when the item
    // cannot be made (no world, missing "empty.png", a bad argument).
    static std::shared_ptr<GraphicItem> create(b2World* world, const std::shared_ptr<gx::Sprite>& image,
                                               const gx::Vec2& shapeScale, const gx::Vec2& position, int kind,
                                               bool circle, bool touchesCharacters, bool affectedByWater, float angle,
                                               float velocityX, float velocityY, float angularVelocity, float friction,
                                               float waterSurfaceY);
    ~GraphicItem() override;

    bool init() override;
    bool initWithWorld(b2World* world, const std::shared_ptr<gx::Sprite>& image, const gx::Vec2& shapeScale,
                       const gx::Vec2& position, int kind, bool circle, bool touchesCharacters, bool affectedByWater,
                       float angle, float velocityX, float velocityY, float angularVelocity, float friction,
                       float waterSurfaceY);
    bool createBody(const std::shared_ptr<gx::Sprite>& image, const gx::Vec2& shapeScale, const gx::Vec2& position,
                    int kind, bool circle, bool touchesCharacters, float angle, float velocityX, float velocityY,
                    float angularVelocity, float friction);
    void update(float dt) override;

    // Hooks for the kinds. The base asks for removal on `expire` and
    // `pickUp`; the others do nothing.
    virtual void expire() { _readyForRemoval = true; }
    virtual void willBeRemoved() {}
    virtual void pickUp() { _readyForRemoval = true; }
    // 1 a floor or ceiling, 2 a wall.
    virtual void bounce(int) {}
    void updateTweenAction(float, const std::string&) override {}

    void addChallengeIndicator(bool active);
    void removeChallengeIndicator();
    // On collection: the icon turns active and stays under the front
    // graphics' control.
    void releaseChallengeIndicator();
    void clearBounceLock() { _bounceLocked = false; }

    // The gameplay scene's pass over the world's items: each node follows its
    // body, a waiting water crossing goes to the level, and an item ready for
    // removal loses its body (shrinking away unless it touches characters,
    // whose owner removes the node). Does nothing while the world steps.
    static void runScenePass(b2World* world, Level* level);

    std::shared_ptr<ChallengeIndicator> _challengeIndicator;
    bool _affectedByWater = false;
    float _waterSurfaceY = 0;
    bool _hasUpdated = false;
    bool _isInWater = false;
    float _savedAngularDamping = 0;
    float _savedLinearDamping = 0;
    bool _bounceLocked = false;
    bool _splashOnWaterCrossing = false;
    bool _keepImageUpright = false;
    bool _isBouncy = false;
    bool _touchesCharacters = false;
    bool _shrinkOnRemoval = false;
    // Frames, advanced by the frame factor; it stops just above 1000.
    float _lifetime = 0;
    bool _explodesOnRemoval = false;
    std::shared_ptr<PickableItemsInfo> _itemInfo;
    bool _crossedWaterSurface = false;
    b2Vec2 _waterCrossingVelocity{0, 0};
    bool _readyForRemoval = false;
    gx::Vec2 _challengeIndicatorOffset;
    b2World* _world = nullptr;
    b2Body* _body = nullptr;
    std::shared_ptr<gx::Sprite> _image;

    // Lifetime (frames) after which `expire` is asked every frame.
    static constexpr float kExpiryAge = 300.0f;
    // Under water an item sinks at most this fast (m/s).
    static constexpr float kMaxSinkSpeed = 8.0f;
};
