// A worker's figure fits its place in its plant's row: the workers stand 60
// points apart, so each figure is about that wide, as tall as a zombie in
// the room (the plant's machinery around it is 100 to 200 points tall), and
// stands on the floor at its place, whatever its zombie kind.

#include "engine/scene/Sprite.h"
#include "game/scenes/homeland/PlantWorker.h"
#include "game/scenes/homeland/PlantRoomFixture.h"
#include "game/scenes/homeland/WorkerBodySets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace gx::test {
namespace {

using PlantWorkerFigureTest = PlantRoomTest;

struct Box {
    float left = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::max();
    float right = std::numeric_limits<float>::lowest(), top = std::numeric_limits<float>::lowest();
    float width() const { return right - left; }
    float height() const { return top - bottom; }
};

// The box, in the worker's own points, round every body picture under it
// (its shadow left out).
void addBodyParts(const Node* worker, const Node* node, Box& box) {
    for (Node* child : node->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (!sprite || (sprite->getLocalZOrder() < 0 && node == worker)) continue;
        const Size size = sprite->getContentSize();
        for (const Vec2 corner :
             {Vec2(0, 0), Vec2(size.width, 0), Vec2(0, size.height), Vec2(size.width, size.height)}) {
            const Vec2 p = worker->convertToNodeSpace(sprite->convertToWorldSpace(corner));
            box.left = std::min(box.left, p.x);
            box.right = std::max(box.right, p.x);
            box.bottom = std::min(box.bottom, p.y);
            box.top = std::max(box.top, p.y);
        }
        addBodyParts(worker, sprite, box);
    }
}

// The box round one picture, in the worker's own points.
Box partBox(const Node* worker, const Sprite* sprite) {
    Box box;
    const Size size = sprite->getContentSize();
    for (const Vec2 corner : {Vec2(0, 0), Vec2(size.width, 0), Vec2(0, size.height), Vec2(size.width, size.height)}) {
        const Vec2 p = worker->convertToNodeSpace(sprite->convertToWorldSpace(corner));
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.bottom = std::min(box.bottom, p.y);
        box.top = std::max(box.top, p.y);
    }
    return box;
}

// A worker reads as one zombie when its pictures meet as a body's parts do:
// the head sits on top of the torso (not over it, hiding it, nor above it,
// floating), the legs come out from under the torso's lower edge, the arms
// leave the torso's upper half, every forearm and foot is joined to its upper
// arm or leg, and the two legs stand apart.
TEST_F(PlantWorkerFigureTest, EveryKindsPartsMeetAsOneBody) {
    for (const WorkerBodySet& set : workerBodySets()) {
        SCOPED_TRACE(set.name);
        std::shared_ptr<PlantZombie> worker = placed(PlantZombie::create(set.zombieKind));
        ASSERT_NE(worker, nullptr);
        worker->setPosition(Vec2(300, 200));
        Sprite* head = worker->getPart(kPlantZombieHead);
        Sprite* body = worker->getPart(kPlantZombieBody);
        ASSERT_NE(head, nullptr);
        ASSERT_NE(body, nullptr);
        // Wings or a jetpack in the body's place carry the torso.
        const Sprite* torso = body;
        if (set.rows[kPlantZombieBody].image.find("_torso") == std::string::npos) {
            ASSERT_FALSE(body->getChildren().empty());
            torso = dynamic_cast<const Sprite*>(body->getChildren().front());
            ASSERT_NE(torso, nullptr);
        }
        const Box trunk = partBox(worker.get(), torso), face = partBox(worker.get(), head);
        EXPECT_LE(face.bottom, trunk.top) << "the head floats over the torso";
        EXPECT_GE(face.bottom, trunk.top - 0.25f * face.height()) << "the head hides the torso";
        for (int upper : {2, 4, 6, 8}) {
            SCOPED_TRACE(upper);
            const Sprite* limb = worker->getPart(upper);
            if (!limb) continue;
            // The forearm or foot is joined to its upper arm or leg, not
            // held off past its end.
            const Sprite* lower = worker->getPart(upper + 1);
            ASSERT_NE(lower, nullptr);
            EXPECT_LE(lower->getPositionX(), limb->getContentSize().width) << "the lower part hangs loose";
            // Arms and legs leave the torso, not the air beside it.
            const Vec2 root = worker->convertToNodeSpace(limb->convertToWorldSpace(limb->getAnchorPointInPoints()));
            EXPECT_GE(root.x, trunk.left);
            EXPECT_LE(root.x, trunk.right) << "the limb hangs in front of the torso";
            if (upper >= 6) {
                const Box leg = partBox(worker.get(), limb);
                EXPECT_GE(leg.top, trunk.bottom) << "a gap between the torso and the leg";
                EXPECT_LE(root.y, trunk.bottom + 0.3f * trunk.height()) << "the leg starts up in the chest";
            } else {
                EXPECT_GE(root.y, trunk.bottom + 0.5f * trunk.height()) << "the arm hangs from the belly";
                EXPECT_LE(root.y, trunk.top);
            }
        }
        // Two legs stand apart under the hips, not over each other as one.
        const Sprite* nearLeg = worker->getPart(6);
        const Sprite* farLeg = worker->getPart(8);
        if (nearLeg && farLeg) {
            EXPECT_GE(std::abs(nearLeg->getPositionX() - farLeg->getPositionX()), 0.3f * trunk.width())
                << "the legs stand as one";
        }
    }
}

TEST_F(PlantWorkerFigureTest, EveryKindsFigureFitsItsPlaceInTheRowAndStandsOnTheFloor) {
    for (const WorkerBodySet& set : workerBodySets()) {
        SCOPED_TRACE(set.name);
        std::shared_ptr<PlantZombie> worker = placed(PlantZombie::create(set.zombieKind));
        ASSERT_NE(worker, nullptr);
        worker->setPosition(Vec2(300, 200));
        // Measured in the pose it is built in: standing, legs down, arms
        // held forward.
        Box box;
        addBodyParts(worker.get(), worker.get(), box);
        ASSERT_LT(box.left, box.right);
        // At most two places of the row wide (the arms held forward reach
        // over the next worker's back), a zombie's height (hats and hair
        // included), feet on the floor.
        EXPECT_LE(box.width(), 2.0f * 60) << box.left << ".." << box.right;
        EXPECT_GE(box.height(), 45.0f);
        EXPECT_LE(box.height(), 150.0f) << box.bottom << ".." << box.top;
        EXPECT_GE(box.bottom, -20.0f);
        EXPECT_LE(box.bottom, 15.0f);
    }
}

// Ten workers stand 60 points apart along the belt: a figure wider than its
// place crowds its neighbours. Most kinds (arms held forward, head and body)
// fit their place, so a worker's hands stop at the next one's back; those
// that carry wings or a tool reach at most half a place further.
TEST_F(PlantWorkerFigureTest, FiguresFitTheirPlaceSoNeighboursHardlyOverlap) {
    std::vector<float> widths;
    for (const WorkerBodySet& set : workerBodySets()) {
        SCOPED_TRACE(set.name);
        std::shared_ptr<PlantZombie> worker = placed(PlantZombie::create(set.zombieKind));
        ASSERT_NE(worker, nullptr);
        Box box;
        addBodyParts(worker.get(), worker.get(), box);
        ASSERT_LT(box.left, box.right);
        EXPECT_LE(box.width(), 1.5f * 60) << box.left << ".." << box.right;
        widths.push_back(box.width());
    }
    ASSERT_FALSE(widths.empty());
    std::sort(widths.begin(), widths.end());
    EXPECT_LE(widths[widths.size() / 2], 60.0f) << "the middle kind's width";
    // The common worker (the first kind) in particular: its reach forward
    // ends before the body of the worker standing 60 points ahead.
    std::shared_ptr<PlantZombie> first = placed(PlantZombie::create(workerBodySets().front().zombieKind));
    Box box;
    addBodyParts(first.get(), first.get(), box);
    EXPECT_LE(box.right, 60 + box.left) << box.left << ".." << box.right;
}

// A worker's reaches are how far its figure goes in front of and behind the
// point it stands on in any pose: its neighbours keep them apart. Played
// through every animation facing right, no kind's figure goes past them,
// and they are no wider than the poses need.
TEST_F(PlantWorkerFigureTest, NoPoseOfAnyKindGoesPastItsReaches) {
    for (const WorkerBodySet& set : workerBodySets()) {
        SCOPED_TRACE(set.name);
        std::shared_ptr<PlantZombie> worker = placed(PlantZombie::create(set.zombieKind));
        ASSERT_NE(worker, nullptr);
        const float front = worker->getFrontReach(), back = worker->getBackReach();
        // Built standing: already as wide as that pose.
        Box built;
        addBodyParts(worker.get(), worker.get(), built);
        EXPECT_GE(front, built.right - 0.01f);
        EXPECT_GE(back, -built.left - 0.01f);
        float widestFront = 0, widestBack = 0;
        for (int animation = 0; animation < kPlantZombieAnimationCount; ++animation) {
            SCOPED_TRACE(animation);
            worker->playAnimation(animation);
            // Kept in place and facing right: the steps do not count here.
            for (float t = 0; t < 0.1f + PlantZombie::cycleDuration(animation); t += 1.0f / 30) {
                advance(1.0f / 30);
                worker->setPositionX(0);
                if (worker->getAnimation() != animation || worker->getDirection() != 1) {
                    ASSERT_EQ(worker->getDirection(), 1) << "a worker alone at 0 keeps its way";
                    worker->playAnimation(animation);
                }
                Box box;
                addBodyParts(worker.get(), worker.get(), box);
                widestFront = std::max(widestFront, box.right);
                widestBack = std::max(widestBack, -box.left);
                EXPECT_LE(box.right, front + 0.5f) << t;
                EXPECT_LE(-box.left, back + 0.5f) << t;
            }
        }
        EXPECT_GE(widestFront, front - 3.0f) << "the front reach is wider than any pose";
        EXPECT_GE(widestBack, back - 3.0f) << "the back reach is wider than any pose";
        // Facing right, the front is the right; every worker of a kind
        // reaches alike.
        EXPECT_EQ(worker->getRightReach(), front);
        EXPECT_EQ(worker->getLeftReach(), back);
        std::shared_ptr<PlantZombie> twin = placed(PlantZombie::create(set.zombieKind));
        ASSERT_NE(twin, nullptr);
        EXPECT_FLOAT_EQ(twin->getFrontReach(), front);
        EXPECT_FLOAT_EQ(twin->getBackReach(), back);
        // Alone in the scene: a worker left standing would block the next
        // one's walk.
        worker->removeFromParentAndCleanup(true);
        twin->removeFromParentAndCleanup(true);
        keep.clear();
    }
}

} // namespace
} // namespace gx::test
