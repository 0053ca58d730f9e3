// The harpoon's rope drawing: one drawing per link laid along a smooth curve
// through the link bodies between the given ends, the links reeled in left
// out, and the rope's removal, at once or shrinking toward a point.

#include "game/world/actors/ActorWorldFixture.h"

#include "game/world/actors/RopeDrawData.h"
#include "game/world/objects/Bullet.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>

namespace gx::test {
namespace {

class HarpoonRopeTest : public ActorWorldFixture {
protected:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        layer = qm_node_allocator<Node>::hold(Node::create());
        level->addChild(layer.get());
        harpoon = Bullet::create(world.get(), 0, Vec2(0, 400), nullptr, false, 0, 0, 0);
        ASSERT_NE(harpoon, nullptr);
        keep.push_back(harpoon);
        keep.push_back(layer);
        harpoon->attachRopeNode(layer);
        harpoon->buildRope(3, 20);
    }

    void TearDown() override {
        harpoon.reset();
        layer.reset();
        ActorWorldFixture::TearDown();
    }

    // A body for link i at `at` (points), turned by `angle`.
    b2Body* link(size_t i, Vec2 at, float angle = 0) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(at.x / 32, at.y / 32);
        def.angle = angle;
        b2Body* body = world->CreateBody(&def);
        harpoon->_ropeLinks[i]->segmentBody = body;
        return body;
    }

    // Where a piece ends: its position plus its x scale along its rotation.
    static Vec2 pieceEnd(const std::shared_ptr<Sprite>& piece) {
        const float a = -piece->getRotation() * float(M_PI) / 180;
        return piece->getPosition() + Vec2(std::cos(a), std::sin(a)) * piece->getScaleX();
    }

    std::shared_ptr<Node> layer;
    std::shared_ptr<Bullet> harpoon;
};

TEST_F(HarpoonRopeTest, BuildMakesOneDrawingMoreThanLinksTheLastNeverShown) {
    ASSERT_EQ(harpoon->_ropeLinks.size(), 4u);
    EXPECT_EQ(harpoon->_ropeLinkTotal, 3);
    EXPECT_FLOAT_EQ(harpoon->_ropePieceLength, 20);
    EXPECT_EQ(harpoon->_ropeNode->getParent(), layer.get());
    EXPECT_FALSE(harpoon->_ropeNode->isVisible()) << "hidden until the first drawing";
    for (const auto& drawing : harpoon->_ropeLinks) {
        EXPECT_EQ(drawing->getParent(), harpoon->_ropeNode.get());
        EXPECT_EQ(drawing->pieces.size(), 4u);
    }
    for (size_t i = 0; i < 4; ++i) link(i, Vec2(100 + 50 * float(i), 400));
    harpoon->setRopeEnds(Vec2(60, 400), Vec2(400, 400));
    harpoon->update(1 / 60.0f);
    EXPECT_TRUE(harpoon->_ropeNode->isVisible());
    EXPECT_FALSE(harpoon->_ropeLinks.back()->isVisible());
    // A later update without new ends hides the rope.
    harpoon->update(1 / 60.0f);
    EXPECT_FALSE(harpoon->_ropeNode->isVisible());
}

// Each drawing's four pieces follow the curve from its start through the
// control point and end exactly on the next link (the last on the rope's
// end).
TEST_F(HarpoonRopeTest, PiecesRunFromLinkToLinkAndEndExactlyOnTheNext) {
    const Vec2 start(60, 380), end(420, 520);
    link(0, Vec2(100, 400), 0.3f);
    link(1, Vec2(150, 430), -0.2f);
    link(2, Vec2(210, 470), 0.5f);
    harpoon->setRopeEnds(start, end);
    harpoon->update(1 / 60.0f);
    const struct {
        size_t drawing;
        Vec2 from, to;
    } rows[] = {
        {0, start, Vec2(100, 400)},
        {1, Vec2(100, 400), Vec2(150, 430)},
        {2, Vec2(150, 430), end},
    };
    for (const auto& row : rows) {
        const auto& pieces = harpoon->_ropeLinks[row.drawing]->pieces;
        ASSERT_EQ(pieces.size(), 4u);
        EXPECT_TRUE(harpoon->_ropeLinks[row.drawing]->isVisible());
        EXPECT_NEAR(pieces.front()->getPosition().distance(row.from), 0, 1e-3f) << row.drawing;
        EXPECT_NEAR(pieceEnd(pieces.back()).distance(row.to), 0, 2e-3f) << row.drawing;
        for (size_t i = 1; i < pieces.size(); ++i)
            EXPECT_NEAR(pieceEnd(pieces[i - 1]).distance(pieces[i]->getPosition()), 0, 2e-3f)
                << row.drawing << " piece " << i;
    }
    // The first drawing bends through the midpoint: its middle point lies on
    // the straight line; the middle drawing bends behind its link.
    const auto& first = harpoon->_ropeLinks[0]->pieces;
    EXPECT_NEAR(first[2]->getPosition().distance((start + Vec2(100, 400)) * 0.5f), 0, 1e-3f);
    const auto& middle = harpoon->_ropeLinks[1]->pieces;
    const Vec2 a(100, 400), b(150, 430);
    const float t = 0.3f + float(M_PI);
    const Vec2 q = a + Vec2(std::cos(t), std::sin(t)) * (a.distance(b) / 2);
    const Vec2 expected = a * 0.25f + q * 0.5f + b * 0.25f;
    EXPECT_NEAR(middle[2]->getPosition().distance(expected), 0, 1e-3f);
}

TEST_F(HarpoonRopeTest, ReeledLinksAreLeftOut) {
    // Only link 0 keeps a body: the first drawing alone, to link 0; the
    // rope's end is not used.
    link(0, Vec2(100, 400));
    harpoon->setRopeEnds(Vec2(60, 400), Vec2(900, 900));
    harpoon->update(1 / 60.0f);
    EXPECT_TRUE(harpoon->_ropeLinks[0]->isVisible());
    EXPECT_FALSE(harpoon->_ropeLinks[1]->isVisible());
    EXPECT_FALSE(harpoon->_ropeLinks[2]->isVisible());
    EXPECT_NEAR(pieceEnd(harpoon->_ropeLinks[0]->pieces.back()).distance(Vec2(100, 400)), 0, 1e-3f);
    for (const auto& drawing : harpoon->_ropeLinks)
        for (const auto& piece : drawing->pieces) EXPECT_GT(piece->getPosition().distance(Vec2(900, 900)), 500);

    // Every body gone: the rope stays shown and draws nothing more.
    ActorPhysics::destroyBody(world.get(), harpoon->_ropeLinks[0]->segmentBody);
    EXPECT_EQ(harpoon->_ropeLinks[0]->segmentBody, nullptr);
    const Vec2 before = harpoon->_ropeLinks[0]->pieces[1]->getPosition();
    harpoon->setRopeEnds(Vec2(-500, -500), Vec2(900, 900));
    harpoon->update(1 / 60.0f);
    EXPECT_TRUE(harpoon->_ropeNode->isVisible());
    for (const auto& drawing : harpoon->_ropeLinks) EXPECT_FALSE(drawing->isVisible());
    EXPECT_EQ(harpoon->_ropeLinks[0]->pieces[1]->getPosition(), before);
}

TEST_F(HarpoonRopeTest, LinksUnderWaterAreDamped) {
    harpoon->_levelHasWater = true;
    harpoon->_waterLevel = 300;
    b2Body* wet = link(0, Vec2(100, 250));
    b2Body* dry = link(1, Vec2(150, 400));
    link(2, Vec2(200, 400));
    dry->SetLinearDamping(7);
    harpoon->setRopeEnds(Vec2(60, 400), Vec2(250, 400));
    harpoon->update(1 / 60.0f);
    EXPECT_FLOAT_EQ(wet->GetLinearDamping(), 2);
    EXPECT_FLOAT_EQ(dry->GetLinearDamping(), 0);
}

TEST_F(HarpoonRopeTest, RemovalAtOnceOrShrinkingTowardAPoint) {
    link(0, Vec2(100, 400));
    link(1, Vec2(150, 400));
    harpoon->setRopeEnds(Vec2(60, 400), Vec2(200, 400));
    harpoon->update(1 / 60.0f);
    auto node = harpoon->_ropeNode;
    const Vec2 drawingAt = harpoon->_ropeLinks[0]->getPosition();
    harpoon->removeRopeWithScaleToPosition(Vec2(300, 500));
    EXPECT_TRUE(harpoon->_ropeLinks.empty());
    EXPECT_EQ(harpoon->_ropeNode, nullptr);
    EXPECT_EQ(node->getPosition(), Vec2(300, 500));
    EXPECT_EQ(node->getChildren().at(0)->getPosition(), drawingAt - Vec2(300, 500));
    EXPECT_EQ(node->getParent(), layer.get());
    for (int i = 0; i < 12; ++i) tick(1 / 60.0f);
    EXPECT_EQ(node->getParent(), nullptr) << "gone after its 0.1 s shrink";
    node.reset();

    auto other = Bullet::create(world.get(), 1, Vec2(0, 400), nullptr, false, 0, 0, 0);
    keep.push_back(other);
    other->attachRopeNode(layer);
    other->buildRope(5, 10);
    auto rope = other->_ropeNode;
    other->removeRope();
    EXPECT_EQ(rope->getParent(), nullptr);
    EXPECT_TRUE(other->_ropeLinks.empty());
    other->update(1 / 60.0f); // no rope: nothing to hide
}

} // namespace
} // namespace gx::test
