#pragma once

// The snow's catch level (theme 2). Its background is a night sky with a
// moon, drifting clouds, snowy mountains, swaying snow palms and front
// decorations; snow falls all the time and now and then a wind gust sweeps
// across the level, leaning the decorations and blowing the flakes. Its
// ground is sloping blocks, strips and cliffs; its game elements are props,
// machines, a mammoth and houses; breakable skis and sticks stand on some
// decoration areas; its ends are forest with bushes; its pits are pools.

#include "game/level/themes/BeachSnowLevel.h"

#include "engine/math/Geometry.h"

#include <memory>
#include <vector>

class Box2dParticle;
class LevelBgItem;
namespace gx {
class Sprite;
}

class Catch_snow : public BeachSnowLevel {
public:
    static std::shared_ptr<Catch_snow> create(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder);

    // How far the ground's top pictures stand above their positions.
    static constexpr float kGroundLift = 5.0f;

    // ---- hooks ----
    bool init() override;
    void updateBackgroundParallax(const gx::Vec2& factor, const gx::Vec2& layerPosition) override;
    // Wind gusts and snowfall.
    void levelTick(float dt) override;
    void addRandomGameElements() override;
    void createLevelBackground() override;
    std::shared_ptr<gx::Sprite> createGroundDetailBall() override;
    // Starts a gust unless one is crossing the level.
    void startWindGust();

    // ---- layers ----
    std::shared_ptr<gx::Sprite> _skyRoot;
    std::shared_ptr<gx::Sprite> _mountainsRoot;
    std::shared_ptr<gx::Sprite> _moon;
    gx::Size _screenSize;
    std::vector<std::shared_ptr<Box2dParticle>> _snowflakes;
    // Front items and palms, in creation order.
    std::vector<std::shared_ptr<LevelBgItem>> _backgroundItems;
    // The clouds drift within [-_cloudWrap, 0].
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

    const theme::SlopeGroundLook& groundLook() const override;
    const theme::ElementCatalogue& elementCatalogue() const override;
    const theme::LayoutTable& layoutTable() const override;
    const theme::BorderLook& borderLook() const override;
    const char* areaName() const override { return "snow"; }
    const char* pitPictureFormat() const override { return "snow_game_swamp_%d.png"; }
    const char* hidingHollowFrame() const override { return "snow_game_hiding_hollow.png"; }
    // Pits stand 5 points above the given point, as their pictures do.
    float pitRaise() const override { return 5; }
    int obstacleElement(int sizeClass, gx::Vec2& position) override;
    void addFallbackLayout() override;
    bool addThemeLayoutStep(const theme::LayoutStep& step) override;
    // The far wall of a chasm: rows of the ground's rock tiles of this size
    // (points) down to this depth under its rim, where the dark has closed.
    static constexpr float kChasmTile = 200;
    static constexpr float kChasmWallDepth = 600;
    void layChasmDepth(float left, float right, float lips) override;
};
