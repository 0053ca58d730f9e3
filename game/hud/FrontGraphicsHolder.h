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

private:
    void record(const std::string& kind, const gx::Vec2& point, float angle, int value = 0);
};
