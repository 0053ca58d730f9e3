// The plant workers: every body set builds from frames the homeland loads,
// with its slots and layering; the keyframe table and its index; the random
// choice of animations through the game's seeded generator; walking and
// turning at the edges of the band.

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "game/core/shell/GameUtils.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/homeland/PlantWorker.h"
#include "game/scenes/homeland/WorkerBodySets.h"
#include "game/scenes/homeland/PlantRoomFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>

namespace gx::test {
namespace {

using PlantWorkerTest = PlantRoomTest;

// Every sprite below the node, depth first (the node itself not counted).
void collectSprites(Node* node, std::vector<Sprite*>& out) {
    for (Node* child : node->getChildren()) {
        if (auto* sprite = dynamic_cast<Sprite*>(child)) out.push_back(sprite);
        collectSprites(child, out);
    }
}

int filledSlots(const PlantZombie& worker) {
    int n = 0;
    for (int slot = 0; slot < kPlantZombiePartCount; ++slot) n += worker.getPart(slot) != nullptr;
    return n;
}

TEST_F(PlantWorkerTest, TheTableHoldsTwentyNineSetsWithLimbsUnderTheirParents) {
    const std::vector<WorkerBodySet>& sets = workerBodySets();
    ASSERT_EQ(sets.size(), 29u);
    size_t rows = 0;
    std::set<int> kinds;
    for (const WorkerBodySet& set : sets) {
        SCOPED_TRACE(set.name);
        rows += set.rows.size();
        EXPECT_TRUE(kinds.insert(set.zombieKind).second) << "kind listed twice";
        std::map<int, int> rowOfSlot;
        for (size_t i = 0; i < set.rows.size(); ++i) {
            const WorkerBodyRow& row = set.rows[i];
            EXPECT_LT(row.parent, static_cast<int>(i)) << row.image << ": a parent must come earlier";
            if (row.slot >= 0) {
                EXPECT_TRUE(rowOfSlot.emplace(row.slot, static_cast<int>(i)).second) << row.slot;
            }
        }
        // Forearms and feet hang from their upper arm or leg; the others
        // from the worker.
        for (const auto& [slot, index] : rowOfSlot) {
            const int parent = set.rows[index].parent;
            if (slot == 3 || slot == 5 || slot == 7 || slot == 9)
                EXPECT_EQ(parent, rowOfSlot.count(slot - 1) ? rowOfSlot[slot - 1] : -2) << "slot " << slot;
            else
                EXPECT_EQ(parent, -1) << "slot " << slot;
        }
    }
    EXPECT_EQ(rows, 305u);
}

TEST_F(PlantWorkerTest, EachKindBuildsItsSetFromLoadedFrames) {
    // kind, sprites built (shadow not counted), slots kept.
    const struct {
        int kind;
        size_t sprites;
        int slots;
    } cases[] = {{101, 10, 10},  {160, 10, 10}, {420, 12, 10}, {460, 11, 10}, {1000, 8, 8},
                 {2002, 12, 10}, {161, 0, 0},   {501, 0, 0},   {3000, 0, 0},  {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::shared_ptr<PlantZombie> worker = placed(PlantZombie::create(c.kind));
        ASSERT_NE(worker, nullptr);
        std::vector<Sprite*> sprites;
        collectSprites(worker.get(), sprites);
        // The shadow lies under everything at z -1, on every worker.
        ASSERT_FALSE(sprites.empty());
        Sprite* shadow = sprites.back();
        EXPECT_EQ(shadow->getLocalZOrder(), -1);
        EXPECT_FLOAT_EQ(shadow->getScale(), 0.3f);
        EXPECT_EQ(shadow->getPosition(), Vec2(0, -2));
        EXPECT_EQ(sprites.size() - 1, c.sprites);
        EXPECT_EQ(filledSlots(*worker), c.slots);
        EXPECT_EQ(worker->getDirection(), 1);
        EXPECT_FLOAT_EQ(worker->getScaleX(), 1);
    }
    // Every set, built: no frame is missing (the fixture fails on a miss).
    for (const WorkerBodySet& set : workerBodySets()) {
        SCOPED_TRACE(set.name);
        std::shared_ptr<PlantZombie> worker = placed(PlantZombie::create(set.zombieKind));
        ASSERT_NE(worker, nullptr);
        std::vector<Sprite*> sprites;
        collectSprites(worker.get(), sprites);
        EXPECT_EQ(sprites.size() - 1, set.rows.size());
    }
}

TEST_F(PlantWorkerTest, SpecialPartsSitWhereTheirArtNeedsThem) {
    // zombie_17: the wings fill the body's slot and carry the torso under them.
    std::shared_ptr<PlantZombie> winged = placed(PlantZombie::create(420));
    ASSERT_NE(winged, nullptr);
    Sprite* wings = winged->getPart(kPlantZombieBody);
    ASSERT_NE(wings, nullptr);
    EXPECT_EQ(wings->getSpriteFrame(),
              SpriteFrameCache::getInstance()->getSpriteFrameByName("zombie_17_wings_left.png"));
    ASSERT_EQ(wings->getChildrenCount(), 1);
    Node* torso = wings->getChildren().front();
    EXPECT_EQ(torso->getLocalZOrder(), -1);
    EXPECT_EQ(static_cast<Sprite*>(torso)->getSpriteFrame(),
              SpriteFrameCache::getInstance()->getSpriteFrameByName("zombie_17_torso.png"));

    // 5szombie_3 holds its tool on forearm A, which is a fist.
    std::shared_ptr<PlantZombie> tool = placed(PlantZombie::create(2002));
    ASSERT_NE(tool, nullptr);
    Sprite* forearm = tool->getPart(kPlantZombieForearmA);
    ASSERT_NE(forearm, nullptr);
    EXPECT_EQ(forearm->getParent(), tool->getPart(kPlantZombieUpperArmA));
    EXPECT_EQ(forearm->getSpriteFrame(),
              SpriteFrameCache::getInstance()->getSpriteFrameByName("5szombie_3_2_arm_fist.png"));
    ASSERT_EQ(forearm->getChildrenCount(), 1);
    EXPECT_EQ(static_cast<Sprite*>(forearm->getChildren().front())->getSpriteFrame(),
              SpriteFrameCache::getInstance()->getSpriteFrameByName("qianzi.png"));

    // zombie_21: a tail in the leg's slots and no second leg.
    std::shared_ptr<PlantZombie> tailed = placed(PlantZombie::create(1000));
    ASSERT_NE(tailed, nullptr);
    EXPECT_EQ(tailed->getPart(kPlantZombieLegB), nullptr);
    EXPECT_EQ(tailed->getPart(kPlantZombieFootB), nullptr);
    ASSERT_NE(tailed->getPart(kPlantZombieFootA), nullptr);
    EXPECT_EQ(tailed->getPart(kPlantZombieFootA)->getParent(), tailed->getPart(kPlantZombieLegA));

    // zombie_4: upper arm B shares the head's z order and, added later, is
    // drawn over it.
    std::shared_ptr<PlantZombie> fists = placed(PlantZombie::create(160));
    ASSERT_NE(fists, nullptr);
    fists->sortAllChildren();
    const auto& order = fists->getChildren();
    auto at = [&order](Node* n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    EXPECT_EQ(fists->getPart(kPlantZombieHead)->getLocalZOrder(), 5);
    EXPECT_GT(at(fists->getPart(kPlantZombieUpperArmB)), at(fists->getPart(kPlantZombieHead)));
    EXPECT_EQ(fists->getPart(kPlantZombieForearmB)->getSpriteFrame(),
              SpriteFrameCache::getInstance()->getSpriteFrameByName("zombie_4_arm_fist.png"));
}

TEST_F(PlantWorkerTest, KeyframesAreIndexedOnceInFrameOrder) {
    EXPECT_EQ(PlantZombie::keyframeTable().size(), 246u);
    for (int i = 0; i < 3; ++i) ASSERT_NE(placed(PlantZombie::create(101)), nullptr);
    size_t indexed = 0;
    for (int a = 0; a < kPlantZombieAnimationCount; ++a) {
        int lastFrame = 0;
        for (int p = 0; p < kPlantZombiePartCount; ++p) {
            SCOPED_TRACE(testing::Message() << "animation " << a << " part " << p);
            const std::vector<PlantZombieKeyframe>& keys = PlantZombie::keyframesFor(a, p);
            ASSERT_FALSE(keys.empty());
            EXPECT_EQ(keys.front().frame, 0);
            for (size_t k = 1; k < keys.size(); ++k) EXPECT_GT(keys[k].frame, keys[k - 1].frame);
            for (const PlantZombieKeyframe& key : keys) EXPECT_TRUE(key.animation == a && key.part == p);
            lastFrame = std::max(lastFrame, keys.back().frame);
            indexed += keys.size();
        }
        EXPECT_FLOAT_EQ(PlantZombie::cycleDuration(a), lastFrame / 10.0f) << a;
    }
    // Three more workers made: still each record once.
    EXPECT_EQ(indexed, 246u);
    EXPECT_TRUE(PlantZombie::keyframesFor(5, 0).empty());
    EXPECT_TRUE(PlantZombie::keyframesFor(0, 10).empty());
}

TEST_F(PlantWorkerTest, TheFirstAnimationIsOneOfFiveFromTheSeededGenerator) {
    for (unsigned seed : {1u, 2u, 3u, 17u, 99u}) {
        std::srand(seed);
        const int expected = static_cast<int>(5 * unitFromRand(std::rand()));
        std::srand(seed);
        std::shared_ptr<PlantZombie> worker = placed(PlantZombie::create(101));
        ASSERT_NE(worker, nullptr);
        EXPECT_EQ(worker->getAnimation(), expected) << seed;
    }
    std::srand(4242);
    int counts[kPlantZombieAnimationCount] = {};
    const int n = 1000;
    for (int i = 0; i < n; ++i) {
        std::shared_ptr<PlantZombie> worker = PlantZombie::create(501);
        ASSERT_NE(worker, nullptr);
        ++counts[worker->getAnimation()];
        // A worker's actions end when its plant removes it.
        worker->cleanup();
        if (i % 100 == 0) drainPool();
    }
    for (int a = 0; a < kPlantZombieAnimationCount; ++a) EXPECT_NEAR(counts[a] / double(n), 0.2, 0.04) << a;
}

TEST_F(PlantWorkerTest, AWalkCoversFortyPointsPerCycleAtConstantSpeed) {
    // A shadow-only worker walks as well as a dressed one.
    for (int kind : {101, 501}) {
        SCOPED_TRACE(kind);
        std::shared_ptr<PlantZombie> worker = placed(PlantZombie::create(kind));
        ASSERT_NE(worker, nullptr);
        // A seed whose step end stops the walk: the step's distance stays.
        unsigned seed = 1;
        for (;; ++seed) {
            std::srand(seed);
            if (unitFromRand(std::rand()) < 0.2f && unitFromRand(std::rand()) < 0.3f) break;
        }
        worker->playAnimation(kPlantZombieWalk);
        advance(0.1f);
        EXPECT_FLOAT_EQ(worker->getPositionX(), 0);
        advance(0.3f);
        const float early = worker->getPositionX();
        advance(0.8f);
        EXPECT_NEAR(worker->getPositionX() - early, 20, 0.01);
        std::srand(seed);
        advance(0.6f);
        EXPECT_EQ(worker->getAnimation(), kPlantZombieStand);
        // The step's last frame may carry its overshoot (under one frame of
        // walking) before the stand takes over.
        EXPECT_NEAR(worker->getPositionX(), 40, 25.0f / 60);
        // Alone in the scene: the next one would not walk into it.
        worker->removeFromParentAndCleanup(true);
        keep.clear();
    }
}

// Runs one walking step of a worker standing at `x` (after its 0.1 s turn),
// seeding the generator just before the step ends.
void walkOneStep(PlantZombie& worker, float x, unsigned seed, const std::function<void(float)>& advance) {
    worker.setPositionX(x);
    worker.playAnimation(kPlantZombieWalk);
    advance(1.65f);
    std::srand(seed);
    advance(0.1f);
}

TEST_F(PlantWorkerTest, AStepEndingOutsideTheBandAlwaysSwitchesAndTurnsInward) {
    auto run = [this](float s) { advance(s); };
    std::set<int> outcomes;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::shared_ptr<PlantZombie> worker = placed(PlantZombie::create(101));
        ASSERT_NE(worker, nullptr);
        std::srand(seed);
        std::rand(); // the chance, always met outward
        const float s = unitFromRand(std::rand());
        const int expected = s < 0.3f ? kPlantZombieStand : s < 0.6f ? kPlantZombieNod : kPlantZombieWalk;
        // A rightward step from 160 ends at 200.
        walkOneStep(*worker, 160, seed, run);
        EXPECT_EQ(worker->getAnimation(), expected);
        if (expected == kPlantZombieWalk) {
            EXPECT_EQ(worker->getDirection(), -1);
            EXPECT_FLOAT_EQ(worker->getScaleX(), -1);
        }
        outcomes.insert(expected);
        worker->removeFromParentAndCleanup(true);
        keep.clear();
    }
    EXPECT_EQ(outcomes.size(), 3u);
}

TEST_F(PlantWorkerTest, AStepEndingAtTheBandSwitchesOnlyWithChanceOneFifth) {
    auto run = [this](float s) { advance(s); };
    int switched = 0, kept = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::shared_ptr<PlantZombie> worker = placed(PlantZombie::create(101));
        ASSERT_NE(worker, nullptr);
        std::srand(seed);
        const bool switches = unitFromRand(std::rand()) < 0.2f;
        const float s = unitFromRand(std::rand());
        // From 140 the step ends exactly at 180: inside the band.
        walkOneStep(*worker, 140, seed, run);
        if (!switches) {
            EXPECT_EQ(worker->getAnimation(), kPlantZombieWalk);
            EXPECT_EQ(worker->getDirection(), 1);
            // The next step sets off with the next frame.
            run(1.0f / 60);
            EXPECT_GT(worker->getPositionX(), 180);
            ++kept;
        } else {
            EXPECT_EQ(worker->getAnimation(), s < 0.3f ? 0 : s < 0.6f ? 1 : 2);
            // The same walk again at 180 keeps its direction.
            EXPECT_EQ(worker->getDirection(), 1);
            ++switched;
        }
        worker->removeFromParentAndCleanup(true);
        keep.clear();
    }
    EXPECT_GT(switched, 0);
    EXPECT_GT(kept, switched);
}

TEST_F(PlantWorkerTest, AWorkerWalkingOutwardFarLeftTurnsRight) {
    std::shared_ptr<PlantZombie> worker = placed(PlantZombie::create(101));
    ASSERT_NE(worker, nullptr);
    // Started far right it heads left; the plant then places it far left.
    worker->setPositionX(300);
    worker->playAnimation(kPlantZombieWalk);
    EXPECT_EQ(worker->getDirection(), -1);
    worker->setPositionX(-300);
    advance(0.1f + 1.6f + 0.1f);
    // The step ended at -340: the walk ended, or turned right.
    EXPECT_TRUE(worker->getAnimation() <= kPlantZombieNod || worker->getDirection() == 1)
        << worker->getAnimation() << " " << worker->getDirection();
    worker->playAnimation(kPlantZombieWalkArmsRaised);
    EXPECT_EQ(worker->getDirection(), 1);
    EXPECT_FLOAT_EQ(worker->getScaleX(), 1);
}

TEST_F(PlantWorkerTest, SwitchingTurnsEveryPartToItsFirstPoseInATenthOfASecond) {
    // A tail moves with leg A's and foot A's poses.
    for (int kind : {101, 1000, 2004}) {
        std::shared_ptr<PlantZombie> worker = placed(PlantZombie::create(kind));
        ASSERT_NE(worker, nullptr);
        for (int animation : {0, 0, 1, 4, 3, 2}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " animation " << animation);
            // Anywhere mid-cycle first, so that the turn has work to do.
            advance(0.37f);
            worker->playAnimation(animation);
            // An action's first frame starts it; the next 0.1 s ends the turn.
            tick(1.0f / 60);
            tick(0.1f);
            for (int part = 0; part < kPlantZombiePartCount; ++part) {
                Sprite* sprite = worker->getPart(part);
                if (!sprite) continue;
                const float first = PlantZombie::keyframesFor(animation, part).front().rotation;
                EXPECT_NEAR(foldedAngle(sprite->getRotation()), foldedAngle(first), 0.05) << "part " << part;
            }
        }
    }
}

TEST_F(PlantWorkerTest, PartsFollowTheirKeyframesThroughACycle) {
    std::shared_ptr<PlantZombie> worker = placed(PlantZombie::create(101));
    ASSERT_NE(worker, nullptr);
    worker->setPositionX(-100);
    worker->playAnimation(kPlantZombieStand);
    advance(0.1f);
    // Upper arm A of the standing animation: 4.25 up to frame 21, 8.65 from
    // frame 22 to 30, turning between.
    Sprite* arm = worker->getPart(kPlantZombieUpperArmA);
    advance(2.0f);
    EXPECT_NEAR(arm->getRotation(), 4.25f, 0.05);
    advance(0.15f);
    EXPECT_GT(arm->getRotation(), 4.3f);
    EXPECT_LT(arm->getRotation(), 8.6f);
    advance(0.35f);
    EXPECT_NEAR(arm->getRotation(), 8.65f, 0.05);
    // Standing never moves the worker.
    EXPECT_FLOAT_EQ(worker->getPositionX(), -100);
}

std::shared_ptr<StoredZombiesDataObject> storedZombie(int number, int kind) {
    auto zombie = std::make_shared<StoredZombiesDataObject>();
    zombie->number = number;
    zombie->type = kind;
    return zombie;
}

TEST_F(PlantWorkerTest, TheRowKeepsListedWorkersAndRemovesTheOthers) {
    std::shared_ptr<Node> room = placed(qm_node_allocator<Node>::hold(Node::create()));
    ASSERT_NE(room, nullptr);
    const std::vector<std::shared_ptr<StoredZombiesDataObject>> four = {storedZombie(11, 101), storedZombie(12, 200),
                                                                        storedZombie(13, 1000), storedZombie(14, 501)};
    PlantWorkerRow row;
    row.update(room.get(), four);
    ASSERT_EQ(row.size(), 4u);
    ASSERT_EQ(room->getChildrenCount(), 4);
    // In list order from the left, between -300 and 300, each at least the
    // gap and the two reaches towards each other after the one before it
    // (all new, facing right: the one before's front and its own back; the
    // boss, with no body, reaches nowhere); a crew this small spreads over
    // the room instead of bunching at its left end.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        PlantZombie* worker = row.workerFor(four[i]->number);
        ASSERT_NE(worker, nullptr);
        const float x = worker->getPositionX();
        EXPECT_GE(x, -300);
        EXPECT_LE(x, 300);
        if (i > 0) {
            const PlantZombie* before = row.workerFor(four[i - 1]->number);
            EXPECT_GE(x - before->getPositionX() + 0.001f,
                      before->getFrontReach() + worker->getBackReach() + PlantWorkerRow::kWorkerGap);
        }
        EXPECT_EQ(worker->getParent(), room.get());
        EXPECT_FLOAT_EQ(worker->getPositionY(), -175);
        EXPECT_EQ(worker->getLocalZOrder(), 99999);
        EXPECT_EQ(worker->getTag(), four[i]->number);
        EXPECT_EQ(worker->getZombieKind(), four[i]->type);
    }
    EXPECT_GE(row.workerFor(14)->getPositionX() - row.workerFor(11)->getPositionX(), 300)
        << "four workers bunch in one end of the room";
    Node* second = row.workerFor(12);
    Node* fourth = row.workerFor(14);
    // The second and the fourth stay (the same nodes), moved to the front
    // of the row; the others leave the room. A zombie listed twice stands once.
    row.update(room.get(), {four[1], four[3], four[3]});
    EXPECT_EQ(row.size(), 2u);
    EXPECT_EQ(room->getChildrenCount(), 2);
    EXPECT_EQ(row.workerFor(12), second);
    EXPECT_EQ(row.workerFor(14), fourth);
    EXPECT_GE(second->getPositionX(), -300);
    EXPECT_LE(fourth->getPositionX(), 300);
    EXPECT_EQ(second->getPositionY(), -175);
    EXPECT_EQ(fourth->getPositionY(), -175);
    // Two spread apart, with room to walk between them.
    EXPECT_GE(fourth->getPositionX() - second->getPositionX(), row.workerFor(12)->getRightReach() +
                                                                   row.workerFor(14)->getLeftReach() +
                                                                   PlantWorkerRow::kWorkerGap + 100);
    EXPECT_EQ(row.workerFor(14)->getFrontReach() + row.workerFor(14)->getBackReach(), 0) << "a boss has no body here";
    EXPECT_GT(row.workerFor(12)->getFrontReach(), 20);
    EXPECT_EQ(row.workerFor(11), nullptr);
    // Without a room nobody new joins; the listed ones still move up.
    row.update(nullptr, {four[3], four[0]});
    EXPECT_EQ(row.size(), 1u);
    EXPECT_EQ(row.workerFor(14), fourth);
    EXPECT_EQ(fourth->getPosition(), Vec2(-300, -175));
    EXPECT_EQ(room->getChildrenCount(), 1);
    // An empty list empties the room of workers.
    row.update(room.get(), {});
    EXPECT_EQ(row.size(), 0u);
    EXPECT_EQ(room->getChildrenCount(), 0);
}

// However they stand, nod and walk, workers of a room keep clear of each
// other: between two of them there is always room for both reaches and the
// gap. A walk that would cross into another worker's room turns back or
// stops, yet the workers with room to walk do walk.
TEST_F(PlantWorkerTest, WorkersWalkOnlyWhereNoOtherWorkerStandsOrWalks) {
    std::shared_ptr<Node> room = placed(qm_node_allocator<Node>::hold(Node::create()));
    ASSERT_NE(room, nullptr);
    const std::vector<std::shared_ptr<StoredZombiesDataObject>> five = {storedZombie(21, 101), storedZombie(22, 420),
                                                                        storedZombie(23, 1000), storedZombie(24, 141),
                                                                        storedZombie(25, 101)};
    PlantWorkerRow row;
    for (unsigned seed : {3u, 17u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        row.update(room.get(), {});
        row.update(room.get(), five);
        std::vector<PlantZombie*> workers;
        for (const auto& zombie : five) workers.push_back(row.workerFor(zombie->number));
        // The row: in list order from the left within -300 to 300, each at
        // least the gap and the two reaches towards each other after the one
        // before it.
        EXPECT_GE(workers.front()->getPositionX(), -300);
        EXPECT_LE(workers.back()->getPositionX(), 300);
        for (size_t i = 1; i < workers.size(); ++i)
            EXPECT_GE(workers[i]->getPositionX() - workers[i - 1]->getPositionX() + 0.001f,
                      workers[i - 1]->getRightReach() + workers[i]->getLeftReach() + PlantWorkerRow::kWorkerGap);
        std::vector<float> start;
        for (PlantZombie* w : workers) start.push_back(w->getPositionX());
        float moved = 0;
        for (int frame = 0; frame < 60 * 180; ++frame) {
            advance(1.0f / 60);
            // Each figure as it faces now, from its feet.
            for (size_t i = 0; i < workers.size(); ++i) {
                moved = std::max(moved, std::fabs(workers[i]->getPositionX() - start[i]));
                const float x = workers[i]->getPositionX();
                for (size_t j = i + 1; j < workers.size(); ++j) {
                    const float y = workers[j]->getPositionX();
                    const float apart = x < y ? (y - workers[j]->getLeftReach()) - (x + workers[i]->getRightReach())
                                              : (x - workers[i]->getLeftReach()) - (y + workers[j]->getRightReach());
                    ASSERT_GE(apart + 0.01f, PlantWorkerRow::kWorkerGap)
                        << "workers " << i << " and " << j << " at frame " << frame;
                }
            }
        }
        EXPECT_GE(moved, 80.0f) << "nobody walked";
    }
    row.update(room.get(), {});
}

} // namespace
} // namespace gx::test
