#pragma once

// The front effects layer of a level: hit flashes, sparks, chips, footsteps
// and weapon particles. Each request is recorded (kind, point, angle) so the
// level can draw it and tests can read what was asked for.

#include "engine/math/Vec2.h"
#include "game/app/Allocators.h"

#include <memory>
#include <string>
#include <vector>

class Actor;
class Bullet;
class ChallengeIndicator;
class CoinCollectIndicator;
class Crosshair;

namespace gx {
class Sprite;
}

class FrontGraphicsHolder : public QMBase<gx::Node> {
public:
    // The current layer; null when no level runs.
    static std::shared_ptr<FrontGraphicsHolder> getInstance();
    static void setInstance(std::shared_ptr<FrontGraphicsHolder> holder);
    static std::shared_ptr<FrontGraphicsHolder> create();

    struct Effect {
        std::string kind;
        gx::Vec2 point;
        float angle = 0;
        int value = 0;
    };
    std::vector<Effect> effects;
    size_t countOf(const std::string& kind) const;

    void addBulletHitEffect(int hitType, const std::shared_ptr<Bullet>& bullet, const gx::Vec2& point,
                            const std::shared_ptr<Actor>& actor, float angle);
    void addSparks(const gx::Vec2& position, float angle);
    void addWoodChips(const gx::Vec2& position, float angle);
    void addArmourCrackParticles(const gx::Vec2& position);
    void addFootstepEffect(const gx::Vec2& point, int bodyType, int groundMaterial);
    void addLandingEffect(const gx::Vec2& point, int bodyType, int groundMaterial, float impact);
    void addPlayerHitAnimationToPosition(const gx::Vec2& position, const std::shared_ptr<Actor>& actor);
    void addZombieHitAnimation(int kind, const gx::Vec2& position, const std::shared_ptr<Actor>& actor,
                               bool aboveHeadshotLine, float angle);
    void addSurfboardHitAnimationToPoint(const gx::Vec2& point);
    void addWeaponParticles(int kind, const gx::Vec2& point, float angle);
    void addMuzzleSmoke(int weaponKind, const gx::Vec2& point, float angle);
    void addShotBubbles(const gx::Vec2& point, float angle);

    // The HUD side of the layer: effects of the player's gun and jetpack,
    // the throw-trajectory dots, the indicator layer and the challenge
    // pointers and caught groups it takes over.
    void addAirBubbleParticle(const gx::Vec2& position);
    void addAirBubbleBurst(const gx::Vec2& position, int count, const gx::Vec2& emitterVelocity, float angle);
    void addSparkSquareParticles(const gx::Vec2& position, const gx::Vec2& emitterVelocity, float angle);
    void addMotorCloud(const gx::Vec2& position, const gx::Vec2& emitterVelocity, int kind, float angle);
    void addJetpackRing(const gx::Vec2& position, const gx::Vec2& emitterVelocity, int variant, float angle);

    // The throw-trajectory container and its dots (made before the level
    // starts; at least one).
    void buildTrajectoryDots(int count);
    gx::Node* getTrajectoryContainer() const { return _trajectoryContainer.get(); }
    const std::vector<std::shared_ptr<gx::Sprite>>& getTrajectoryDots() const { return _trajectoryDots; }

    gx::Node* getIndicatorLayer() const { return _indicatorLayer.get(); }
    void addIndicatorChild(const std::shared_ptr<gx::Node>& node);
    void registerChallengeIndicator(const std::shared_ptr<ChallengeIndicator>& indicator);
    const std::vector<std::shared_ptr<ChallengeIndicator>>& getChallengeIndicators() const {
        return _challengeIndicators;
    }
    void registerCaughtGroup(const std::vector<std::weak_ptr<Actor>>& group);
    // The player's crosshair: made with the debug option, added at local z
    // 100 and faded out at once.
    std::shared_ptr<Crosshair> addCrosshair(bool debugOption);
    // Adds coins to the floating counter and answers empty; when none floats,
    // makes one (local z 8), adds the coins and answers it.
    std::shared_ptr<CoinCollectIndicator> addCoinsToCollectIndicator(int amount);
    void clearCoinCollectIndicator() { _coinCollectIndicator.reset(); }
    const std::vector<std::vector<std::weak_ptr<Actor>>>& getCaughtGroups() const { return _caughtGroups; }

private:
    void record(const std::string& kind, const gx::Vec2& point, float angle, int value = 0);
    void ensureHudLayers();

    std::shared_ptr<gx::Node> _indicatorLayer;
    std::shared_ptr<gx::Node> _trajectoryContainer;
    std::vector<std::shared_ptr<gx::Sprite>> _trajectoryDots;
    std::vector<std::shared_ptr<ChallengeIndicator>> _challengeIndicators;
    std::vector<std::vector<std::weak_ptr<Actor>>> _caughtGroups;
    std::shared_ptr<CoinCollectIndicator> _coinCollectIndicator;
};
