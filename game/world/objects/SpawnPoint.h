#pragma once

// A zombie spawn hole in the ground of a catch level. The zombie hiding in it
// peeks out (its head on the hole's container), turns left and right, reacts
// to the player and to baits, and dives back; when the level's spawn check
// picks a hole whose head is fully up, the head pops out and the level
// announces a new zombie there. The hole shows a mud ring that opens while the
// head is up, a pulsing area indicator, a bait-needed indicator, an awareness
// mark that fills as the player comes near, and bubbles with their sounds.
//
// Timers count frames and go down by the frame factor. The level writes the
// inputs (player, bait) every 5th frame while the hole is active.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

struct ZombieInfoForGameplay;
class ZombieHead;

class SpawnPoint : public QMBase<gx::Sprite> {
public:
    // Tags of the hole's fades and scalings, and of the pulsing indicators.
    static constexpr int kFadeTag = 10;
    static constexpr int kPulseTag = 11;
    // How far below the hole the hiding zombie's icon swings (points).
    static constexpr float kIconDepth = 60;

    // A hole at `spawnPosition` (level points; also the node's position).
    // Kind 0 for the catch level's pits, 1 for the city's holes (no area
    // indicator, no bubbles). Empty when "empty.png" cannot be loaded.
    static std::shared_ptr<SpawnPoint> create(const gx::Vec2& spawnPosition, int kind, bool underWater);
    ~SpawnPoint() override;

    bool init() override;
    void update(float dt) override;

    // A zombie hides in the hole: a new peeking head on the container,
    // hidden, with a fresh peek cycle.
    void setHiddenZombie(const std::shared_ptr<ZombieInfoForGameplay>& info);
    void activate();
    void deactivate();
    // The head pops out; ignored while an emergence plays.
    void startSpawningZombie();
    // Seconds from the start of the emergence until the head has popped out.
    float getEmergenceDelay() const;
    // Where a zombie climbing out starts, relative to the hole: the peeking
    // head's place.
    gx::Vec2 getHeadOffset() const;

    void resetPeekCycle();
    void setPeekSide(bool facingRight);
    void peek();
    void hideHead();
    void showBaitIndicator();
    void hideBaitIndicator();
    // The hollow shows while the hiding head's icon does.
    void showHollowWithIcon();

    // Set at creation.
    gx::Vec2 spawnPosition;
    int kind = 0;
    bool underWater = false;
    std::shared_ptr<gx::Node> container;
    bool active = false;
    // Read by the zombie whose hole it is: its rise and dive reach 50 points.
    bool jumpAllowed = true;

    std::shared_ptr<ZombieInfoForGameplay> hiddenZombieInfo;
    std::shared_ptr<ZombieHead> head;
    bool peeking = false;
    bool hiding = false;
    bool spawning = false;
    bool readyToSpawn = false;
    float peekProgress = 0;
    bool facingRight = false;
    bool turning = false;
    float turnProgress = 0;
    float idleTimer = 0;
    float turnTimer = 0;
    float lookTimer = 0;
    float bubbleTimer = 0;
    bool occupied = false;
    int lastAwareFrame = -1;
    bool noticeShown = false;
    bool baitIndicatorShown = false;

    // Written by the level.
    gx::Vec2 playerPosition;
    bool playerNear = false;
    bool baitVisible = false;
    bool baitTarget = false;
    gx::Vec2 baitTargetPosition;

    // The markers (any of them may be missing when its frame is).
    std::shared_ptr<gx::Sprite> mudRing;
    std::shared_ptr<gx::Sprite> areaIndicator;
    std::shared_ptr<gx::Sprite> arrow;
    std::shared_ptr<gx::Sprite> iconHolder;
    std::shared_ptr<gx::Sprite> icon;
    std::shared_ptr<gx::Sprite> awarenessHolder;
    std::shared_ptr<gx::Sprite> awarenessMark;
    std::shared_ptr<gx::Sprite> baitIndicatorHolder;
    std::shared_ptr<gx::Sprite> baitIndicator;
    std::shared_ptr<gx::Sprite> baitCheckMark;
    // The dark chamber in the ground round the hiding head, where the theme
    // draws one: shown only while the head is, an empty one reads as a
    // black hole in the earth.
    std::shared_ptr<gx::Node> hollow;
    // The shaft of dark earth from the pit's floor down into the hollow,
    // laid over the pit's picture so the burrow is joined to its trench:
    // shown and hidden with the hollow.
    std::shared_ptr<gx::Node> shaft;

protected:
    SpawnPoint(const gx::Vec2& position, int holeKind, bool inWater)
        : spawnPosition(position), kind(holeKind), underWater(inWater) {}

private:
    void updateHead(float k);
    void updateBubbles(float k);
    void finishEmergence();
};
