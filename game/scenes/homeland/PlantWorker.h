#pragma once

// A zombie at work in a homeland plant: a puppet of part sprites dressed as
// its kind (WorkerBodySets.h) on a shadow, switching at random between
// standing, nodding and walking left and right. It knows nothing of its plant:
// the plant view adds it to its room and places it; the worker then only ever
// moves horizontally, and never into the room another worker stands or walks
// in (each keeps its figure clear of the others'). It reads no game data,
// takes no touches and plays no sounds; all its motion is engine actions on
// itself and on its parts.

#include "game/core/shell/Allocators.h"

#include "engine/scene/Node.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace gx {
class Sprite;
}
struct StoredZombiesDataObject;
struct WorkerBodySet;

// The animated slots of a worker. Forearms and feet are children of their
// upper arm or leg; the others are children of the worker.
enum PlantZombiePart : int {
    kPlantZombieHead = 0,
    kPlantZombieBody = 1,
    kPlantZombieUpperArmA = 2,
    kPlantZombieForearmA = 3,
    kPlantZombieUpperArmB = 4,
    kPlantZombieForearmB = 5,
    kPlantZombieLegA = 6,
    kPlantZombieFootA = 7,
    kPlantZombieLegB = 8,
    kPlantZombieFootB = 9,
    kPlantZombiePartCount = 10,
};

enum PlantZombieAnimation : int {
    kPlantZombieStand = 0,
    kPlantZombieNod = 1,
    kPlantZombieWalk = 2,
    kPlantZombieWalkArmsRaised = 3,
    kPlantZombieWalkForearmsRaised = 4,
    kPlantZombieAnimationCount = 5,
};

// One pose of one part: `frame` in tenths of a second from the start of the
// cycle, `rotation` in degrees, clockwise as the engine turns nodes.
struct PlantZombieKeyframe {
    int animation;
    int part;
    int frame;
    float rotation;
};

class PlantZombie : public QMBase<gx::Node> {
public:
    // A worker dressed as `zombieKind` (a ZombieIds value), facing right and
    // already playing one of the five animations; null when the node cannot
    // be made. A kind without a body set gives a worker with only its shadow.
    static std::shared_ptr<PlantZombie> create(int zombieKind);

    ~PlantZombie() override;
    bool init() override;

    // Switches to an animation (0..4): every part turns to its first pose in
    // 0.1 s, then the loops start. A walk started beyond ±180 heads inward.
    void playAnimation(int animation);

    int getZombieKind() const { return _zombieKind; }
    int getAnimation() const { return _animation; }
    // +1 faces and walks right, -1 is mirrored and walks left.
    int getDirection() const { return _direction; }
    // How far the figure reaches to its left and right of the point it
    // stands on as it faces now, in any pose of its animations.
    float getLeftReach() const { return reachLeft(_direction); }
    float getRightReach() const { return reachRight(_direction); }
    // The same in front of and behind it (alike for every worker of a kind).
    // test-only: read by tests to check the figure against its reaches
    float getFrontReach() const { return _front; }
    // test-only: read by tests to check the figure against its reaches
    float getBackReach() const { return _back; }
    // Moves the worker to a new place (its row's): it goes on with its
    // animation from there, a walk starting its step anew.
    void moveTo(const gx::Vec2& place);
    // The sprite kept in a slot, or null where the body set has none.
    gx::Sprite* getPart(int slot) const;

    // The whole keyframe table, in its order.
    static const std::vector<PlantZombieKeyframe>& keyframeTable();
    // The keyframes of one animation and part, in frame order (built once,
    // by the first worker).
    // test-only: read by tests to check a worker's animation
    static const std::vector<PlantZombieKeyframe>& keyframesFor(int animation, int part);
    // Seconds of one cycle of an animation (its last frame / 10).
    static float cycleDuration(int animation);

protected:
    explicit PlantZombie(int zombieKind);

private:
    friend class qm_node_allocator<PlantZombie>;
    friend class PlantWorkerRow;

    // Dresses the worker as its kind (WorkerBodySets.cpp).
    void buildBody();
    // Stacks the standing figure from the sizes of its kind's pictures.
    void fitBodyToPictures(const WorkerBodySet& set, const std::vector<gx::Sprite*>& built);
    static void indexKeyframes();
    void startAnimationLoops();
    void onWalkStepDone();
    // Runs one 40-point step of the walk, looking ahead at its end.
    void walkOneStep();
    void onIdleCycleDone();
    // The reaches of the dressed figure over the poses of all animations;
    // the parts are left in the pose they were built in.
    void measureReach();
    float reachLeft(int facing) const { return (facing > 0 ? _back : _front) * _crowdScale; }
    float reachRight(int facing) const { return (facing > 0 ? _front : _back) * _crowdScale; }
    // The size the figure is drawn at (1 but in a crowd too wide for the
    // room); facing left mirrors it.
    void setCrowdScale(float scale);
    // Whether the figure, facing `facing`, keeps clear of every other worker
    // of the parent over the stretch its feet cover from `fromX` to `toX`.
    bool isClear(float fromX, float toX, int facing) const;
    // Whether a step that way (facing it) is clear; and whether the band
    // lets a walk head that way.
    bool stepIsClear(int direction) const;
    bool bandAllows(int direction) const;
    // Before a step: turns when the way ahead is taken and the other is
    // free, or stands; whether the walk goes on.
    bool clearTheWayAhead();
    void holdSpan(float fromX, float toX);

    int _zombieKind = 0;
    std::array<std::shared_ptr<gx::Sprite>, kPlantZombiePartCount> _parts;
    int _animation = kPlantZombieWalk;
    int _direction = 1;
    float _crowdScale = 1;
    float _front = 0, _back = 0;
    // The stretch of the parent's x the figure takes up where the worker
    // stands, or over the step under way; no other worker's comes into it.
    float _spanFrom = 0, _spanTo = 0;
};

// The workers shown in one plant room, by zombie id (the collection's
// `number`). Every plant view keeps one for the life of the process and
// empties it when its room is released or built anew.
class PlantWorkerRow {
public:
    static constexpr int kWorkerZ = 99999;
    // The room kept free between two neighbours' figures.
    static constexpr float kWorkerGap = 4.0f;

    // The row starts at (-300, -175) and runs to the right; each worker
    // stands at least the gap and the two figures' reaches towards each
    // other (as they face) from the worker before it, so that no two figures
    // touch. A row that would end beyond 300 is a crowd (below), its figures
    // from the first's outer side to the last's between -300 and 300 (or as
    // near as the smallest size allows), centred on the room's middle; a
    // shorter one spreads out between -300 and 300, the room it leaves
    // shared at random (the game's generator) among its gaps and its two
    // ends.
    static gx::Vec2 firstPosition() { return gx::Vec2(-300.0f, -175.0f); }
    static constexpr float kRowHalfWidth = 300.0f;

    // A crew whose row would run wider than the room is drawn smaller, down
    // to this share of its size, so that it stands within the room, and
    // every other worker of it stands this far back on the floor, behind
    // his neighbours (z one lower), so that the crew reads as a group about
    // the works rather than a file lined up along the belt.
    static constexpr float kSmallestCrowdScale = 0.7f;
    static constexpr float kBackStep = 12.0f;

    // Makes the shown workers match `zombies`, in order: a zombie already
    // shown keeps its node (and its animation) and moves to its place; a new
    // one gets a worker added to `root` at z 99999, tagged with its id (none
    // without a root); a worker whose zombie is no longer listed is removed
    // with clean-up. A zombie listed twice stands once.
    void update(gx::Node* root, const std::vector<std::shared_ptr<StoredZombiesDataObject>>& zombies);
    // Forgets every worker (their nodes go with the room they stand in).
    void clear() { _workers.clear(); }

    size_t size() const { return _workers.size(); }
    const std::map<int, std::shared_ptr<PlantZombie>>& workers() const { return _workers; }
    // The worker of a zombie id, or null.
    // test-only: read by tests to find a worker
    PlantZombie* workerFor(int zombieId) const;

private:
    std::map<int, std::shared_ptr<PlantZombie>> _workers;
};
