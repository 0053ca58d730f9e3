#pragma once

// The beach's catch level (theme 1). Its background is a sky with drifting
// clouds over a sea with swaying islands, palms behind the ground, swaying
// front items in front of the actors and, in some levels, a castaway ship
// sailing across the sea once. Its ground is sloping blocks, sand strips and
// cliffs; its game elements are props, boats, beach houses, a truck and a
// dock; its ends are forest with bushes; its pits are pools; each level
// number has its layout.

#include "game/levels/CatchLevel.h"
#include "game/themes/BeachSnowGround.h"

#include <memory>
#include <vector>

namespace gx {
class Sprite;
}

class Catch_beach : public CatchLevel {
public:
    static std::shared_ptr<Catch_beach> create(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder);

    // The action area id that clears a zombie's restricted-area flag.
    static constexpr int kClearZombieFlagArea = 7666;
    // One cloud picture's width; the drift wraps by it.
    static constexpr float kCloudWidth = 1024.0f;

    // ---- hooks ----
    bool init() override;
    void customActionAreaHit(const std::shared_ptr<LevelActionArea>& area,
                             const std::shared_ptr<Actor>& actor) override;
    // The beach keeps no debug background node: nothing moves.
    void setDebugBackgroundOffset() override;
    void updateBackgroundParallax(const gx::Vec2& factor, const gx::Vec2& layerPosition) override;
    void levelTick(float dt) override;
    void addLayoutForLevel(int levelNumber) override;
    void createLevelBackground() override;
    using CatchLevel::addZombieSpawnPit;
    std::vector<std::shared_ptr<SpawnPoint>> addZombieSpawnPit(const gx::Vec2& position, int pitId, int flags) override;
    void addLevelBorders(const gx::Vec2& groundPoint, bool leftSide) override;
    void addGroundBlockWithId(int id, const gx::Vec2& position, bool mirrored) override;
    // Through the hook the position is the caller's copy; called with a
    // variable, a size-4 obstacle moves it 250 points right.
    void addObstacleWithSize(int sizeClass, const gx::Vec2& position, float spread) override;
    void addObstacleWithSize(int sizeClass, gx::Vec2& position, float spread);

    // ---- ground and elements (virtual so that a layout's calls can be
    // followed one by one) ----
    virtual void addGroundFill(const gx::Vec2& position, float width);
    // Facing true: the cliff at the right end of raised ground.
    virtual void addCliff(const gx::Vec2& position, bool facing);
    virtual void addGameElementWithId(int id, const gx::Vec2& position, bool mirrored);
    // One detail ball in the ground layer; the caller places it.
    std::shared_ptr<gx::Sprite> createGroundDetailBall();
    // Brings the castaway ship in (what the scheduled callback does).
    void createCastawayShip();

    // ---- element pools (filled by init) ----
    std::vector<int> _sizeOnePool;
    std::vector<int> _sizeTwoPool;
    std::vector<int> _sizeThreePool;
    std::vector<int> _sizeFourPool;
    std::vector<int> _sizeThreeBossPool;
    std::vector<int> _sizeFourBossPool;

    // ---- layers ----
    std::shared_ptr<gx::Node> _backLayer;
    std::shared_ptr<gx::Node> _groundLayer;
    // Sky, clouds, sea, islands and the castaway ship.
    std::shared_ptr<gx::Sprite> _horizonRoot;
    std::shared_ptr<gx::Sprite> _cloudsRoot;
    std::shared_ptr<gx::Sprite> _palmRoot;
    // In the front graphics holder's level foreground.
    std::shared_ptr<gx::Sprite> _frontRoot;
    std::shared_ptr<gx::Sprite> _castawayShip;
    std::shared_ptr<gx::Node> _debugBackgroundNode;
    // Horizontal drift of the clouds, within [-kCloudWidth, 0].
    float _cloudOffset = 0;

protected:
    Catch_beach() = default;
    ~Catch_beach() override;
    friend class qm_node_allocator<Catch_beach>;

private:
    theme::SlopeGroundTarget groundTarget();
};
