#pragma once

// The snow's catch level (theme 2). Its background is a night sky with a
// moon, drifting clouds, snowy mountains, swaying snow palms and front
// decorations; snow falls all the time and now and then a wind gust sweeps
// across the level, leaning the decorations and blowing the flakes. Its
// ground is sloping blocks, strips and cliffs; its game elements are props,
// machines, a mammoth and houses; breakable skis and sticks stand on some
// decoration areas; its ends are forest with bushes; its pits are pools.

#include "game/levels/CatchLevel.h"
#include "game/themes/BeachSnowGround.h"

#include "engine/math/Geometry.h"

#include <memory>
#include <vector>

class Box2dParticle;
class LevelBgItem;
namespace gx {
class Sprite;
}

class Catch_snow : public CatchLevel {
public:
    static std::shared_ptr<Catch_snow> create(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder);

    static constexpr int kClearZombieFlagArea = 7666;
    // How far the ground's top pictures stand above their positions.
    static constexpr float kGroundLift = 5.0f;

    // ---- hooks ----
    bool init() override;
    void customActionAreaHit(const std::shared_ptr<LevelActionArea>& area,
                             const std::shared_ptr<Actor>& actor) override;
    // The snow keeps no debug background node: nothing moves.
    void setDebugBackgroundOffset() override;
    void updateBackgroundParallax(const gx::Vec2& factor, const gx::Vec2& layerPosition) override;
    // Wind gusts and snowfall.
    void levelTick(float dt) override;
    void addRandomGameElements() override;
    void addLayoutForLevel(int levelNumber) override;
    void createLevelBackground() override;
    using CatchLevel::addZombieSpawnPit;
    // Through the hook the position is the caller's copy; called with a
    // variable, the position is raised by 5 as the pit's picture is.
    std::vector<std::shared_ptr<SpawnPoint>> addZombieSpawnPit(const gx::Vec2& position, int pitId, int flags) override;
    std::vector<std::shared_ptr<SpawnPoint>> addZombieSpawnPit(gx::Vec2& position, int pitId, int flags);
    void addLevelBorders(const gx::Vec2& groundPoint, bool leftSide) override;
    void addGroundBlockWithId(int id, const gx::Vec2& position, bool mirrored) override;
    // Through the hook the position is the caller's copy; called with a
    // variable, a size-5 obstacle moves it 250 points right.
    void addObstacleWithSize(int sizeClass, const gx::Vec2& position, float spread) override;
    void addObstacleWithSize(int sizeClass, gx::Vec2& position, float spread);

    // ---- ground and elements (virtual so that a layout's calls can be
    // followed one by one) ----
    virtual void addGroundFill(const gx::Vec2& position, float width);
    virtual void addCliff(const gx::Vec2& position, bool facing);
    virtual void addGameElementWithId(int id, const gx::Vec2& position, bool mirrored);
    std::shared_ptr<gx::Sprite> createGroundDetailBall();
    // Starts a gust unless one is crossing the level.
    void startWindGust();

    // ---- layers ----
    std::shared_ptr<gx::Node> _backLayer;
    std::shared_ptr<gx::Node> _groundLayer;
    std::shared_ptr<gx::Sprite> _skyRoot;
    std::shared_ptr<gx::Sprite> _cloudsRoot;
    std::shared_ptr<gx::Sprite> _mountainsRoot;
    std::shared_ptr<gx::Sprite> _palmRoot;
    std::shared_ptr<gx::Sprite> _frontRoot;
    std::shared_ptr<gx::Sprite> _moon;
    gx::Size _screenSize;
    std::vector<std::shared_ptr<Box2dParticle>> _snowflakes;
    // Front items and palms, in creation order.
    std::vector<std::shared_ptr<LevelBgItem>> _backgroundItems;
    // Horizontal drift of the clouds, within [-_cloudWrap, 0].
    float _cloudOffset = 0;
    float _cloudWrap = 0;
    bool _cloudDriftRight = false;
    float _groundLift = 0;

    // ---- wind ----
    bool _gustActive = false;
    bool _windSoundPlayed = false;
    // Frame units until the next gust (counted only between gusts).
    float _windCountdown = 0;
    float _gustStrength = 0;
    float _gustWidth = 0;
    // x of the band's left edge; the gust acts strictly inside the band.
    float _gustFront = 0;
    bool _gustToRight = false;
    float _snowflakeCountdown = 0;
    float _snowflakeCleanupCountdown = 0;

protected:
    Catch_snow() = default;
    ~Catch_snow() override;
    friend class qm_node_allocator<Catch_snow>;

private:
    theme::SlopeGroundTarget groundTarget();
};
