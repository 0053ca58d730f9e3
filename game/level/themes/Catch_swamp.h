#pragma once

// The swamp's catch level, the first area (theme 0, and the level every
// unknown theme plays). It builds a nine-layer parallax background (sky,
// trees, hills, ground strips, grass, detail objects, fog, the first
// tutorial's arrow), raises ground blocks and slopes with static polygons,
// places rocks, stumps, hills and houses with their branches and front
// pictures, closes the level's ends with forest and bushes, gives every
// spawn pit its pool, lays the layout of each level number and runs the two
// tutorial levels' steps.

#include "game/level/play/CatchLevel.h"

#include <memory>

namespace gx {
class Sprite;
}

class Catch_swamp : public CatchLevel {
public:
    static std::shared_ptr<Catch_swamp> create(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder);

    // Tutorial areas and their trigger ids.
    static constexpr int kFirstLineArea = 8200;
    static constexpr int kJumpLineArea = 8201;
    static constexpr int kThrowStripArea = 8204;
    static constexpr int kFirstTargetLeft = 8205;
    static constexpr int kFirstTargetRight = 8206;
    static constexpr int kFarThrowStripArea = 8207;
    static constexpr int kThrowSpotArea = 8208;
    static constexpr int kFarThrowSpotArea = 8209;
    static constexpr int kSecondTargetFar = 8210;
    static constexpr int kSecondTargetNear = 8211;
    static constexpr int kLandingArea = 8212;
    static constexpr int kSecondTutorialLevel = 198;

    // ---- hooks ----
    void customActionAreaHit(const std::shared_ptr<LevelActionArea>& area,
                             const std::shared_ptr<Actor>& actor) override;
    void customActionAreaLeft(const std::shared_ptr<LevelActionArea>& area,
                              const std::shared_ptr<Actor>& actor) override;
    // A tutorial character bubble closed.
    void showTaskList() override;
    using Level::throwItem;
    void throwItem(const std::shared_ptr<Actor>& actor, int item) override;
    // The swamp keeps no debug background node: nothing moves.
    void setDebugBackgroundOffset() override;
    void updateBackgroundParallax(const gx::Vec2& factor, const gx::Vec2& layerPosition) override;
    void actorLeftPlay(const std::shared_ptr<Actor>& actor) override;
    void levelTick(float dt) override;
    void addDecorations() override;
    void addRandomGameElements() override;
    void addLayoutForLevel(int levelNumber) override;
    void createLevelBackground() override;
    using CatchLevel::addZombieSpawnPit;
    std::vector<std::shared_ptr<SpawnPoint>> addZombieSpawnPit(const gx::Vec2& position, int pitId, int flags) override;
    void addLevelBorders(const gx::Vec2& groundPoint, bool leftSide) override;
    void addGroundBlockWithId(int id, const gx::Vec2& position, bool mirrored) override;
    void addObstacleWithSize(int sizeClass, const gx::Vec2& position, float extraWidth) override;

    // ---- ground, elements and decorations ----
    virtual void addGameElementWithId(int id, const gx::Vec2& position, bool mirrored);
    // Spawn points with x - 100 < p.x < x + 450 may let zombies jump out.
    void allowJumpsFromSpawnPointsNear(const gx::Vec2& position);
    // One of the six ground decorations no wider than the width (null when
    // none fits), not yet added.
    std::shared_ptr<gx::Sprite> createGroundDecoration(const gx::Vec2& position, float width);
    void addGroundDecorationSprite(const gx::Vec2& position, const std::string& frame, bool mirrored);
    // The earth bank that ends each run of flat raised blocks where no block
    // goes on: laid once the layout is done, in front of the blocks.
    void addBankEnds();
    // A branch of the scenery type in the level graphics node.
    void addBranch(const gx::Vec2& position, int type, bool mirrored, float distance, bool added = true);

    // ---- background layers (all anchored at (0, 0)) ----
    std::shared_ptr<gx::Node> _backLayer;
    std::shared_ptr<gx::Sprite> _skyRoot;
    std::shared_ptr<gx::Sprite> _palmRoot;
    std::shared_ptr<gx::Sprite> _hillsLayer;
    std::shared_ptr<gx::Sprite> _groundPatternLayer;
    std::shared_ptr<gx::Sprite> _groundLayer;
    std::shared_ptr<gx::Sprite> _grassLayer;
    std::shared_ptr<gx::Sprite> _detailLayer;
    std::shared_ptr<gx::Sprite> _fogLayer;
    std::shared_ptr<gx::Sprite> _arrowLayer;
    // Horizontal drift of the fog, within [-512, 0].
    float _fogScroll = 0;
    // The sky switch as it was when the background was built.
    bool _gradientSky = false;
    // Every raised block laid: its position and whether it is flat.
    struct RaisedBlock {
        gx::Vec2 position;
        bool flat;
    };
    std::vector<RaisedBlock> _raisedBlocks;

    // ---- tutorial state ----
    std::shared_ptr<gx::Sprite> _arrow1;
    std::shared_ptr<gx::Sprite> _arrow2;
    std::shared_ptr<gx::Sprite> _arrow3;
    std::shared_ptr<gx::Sprite> _arrow4;
    std::shared_ptr<gx::Sprite> _arrow5;
    bool _throwLessonStarted = false;
    // The bait lesson waits for the bait to be picked: a press on the bait
    // button (or B), wherever the hunter stands.
    bool _waitingForBaitPick = false;
    void takeBaitPick(bool thrown = false);
    bool _targetReachedOnce = false;
    // Seconds the hunter has stood in the sight of a baited hole while the
    // lesson's arrows show where to wait for its zombie (below zero after a
    // tip, counting up to the next one).
    float _seenByBaitedHole = 0;
    void tellToStepAwayFromHole(float dt);

protected:
    Catch_swamp() = default;
    ~Catch_swamp() override;
    friend class qm_node_allocator<Catch_swamp>;

private:
    void completeTask(int task);
    void reachThrowTarget();
    void removeArrow(const std::shared_ptr<gx::Sprite>& arrow);
    int levelNumber() const;
};
