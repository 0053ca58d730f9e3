// The floating obstacles of the city and the lagoon: where they rest and how
// they bob, their hulls and materials by kind, the water tower's mirroring,
// the hanging container on its two rigid links, and an unknown kind.

#include "game/level/play/LevelWorldFixture.h"

#include "game/world/level/CustomObstacle.h"
#include "game/world/level/LevelFixtureData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace gx::test {
namespace {

// Keeps what the tests share: the loaded sprite frames, the node that takes the hanging
// container's picture, and the obstacles made. An obstacle takes its bodies out of the world when
// it goes, so the references held here have to be dropped before the base fixture tears down.
class CustomObstacleTest : public LevelWorldFixture {
protected:
    void SetUp() override {
        LevelWorldFixture::SetUp();
        const char* resources = std::getenv("GX_RESOURCES");
        // A fatal failure here leaves SetUp at once, before the level and the container node are
        // made, and the test body is then skipped.
        ASSERT_NE(resources, nullptr);
        for (const char* group : {"level_assets_city", "level_assets_lagoon"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(resources) +
                                                                     "/resources-hd/batchnodes/" + group + ".plist");
        makeLevel();
        container = qm_node_allocator<Node>::hold(Node::create());
        scene->addChild(container.get());
    }
    void TearDown() override {
        obstacles.clear();
        // TearDown still runs after a SetUp that stopped early, when there is no container yet.
        if (container) container->removeFromParent();
        container.reset();
        LevelWorldFixture::TearDown();
    }

    // Hands back null, with nothing added to the scene, when create makes no obstacle. Otherwise
    // the obstacle is also kept in the list, so it outlives the pointer the test holds.
    std::shared_ptr<CustomObstacle> make(int kind, Vec2 at = Vec2(0, 500)) {
        auto obstacle = CustomObstacle::create(world.get(), kind, at, container);
        if (obstacle) {
            scene->addChild(obstacle.get());
            obstacles.push_back(obstacle);
        }
        return obstacle;
    }

    // Materials of the body's hull fixtures, counted.
    static std::map<int, int> materials(b2Body* body) {
        // Fixtures without a record are skipped, and a type that never occurs has no key. Two maps
        // are therefore equal only if the types and their counts both match.
        std::map<int, int> count;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            if (auto* data = LevelFixtureData::ofFixture(f)) ++count[data->_type];
        return count;
    }

    std::shared_ptr<Node> container;
    std::vector<std::shared_ptr<CustomObstacle>> obstacles;
};

TEST_F(CustomObstacleTest, EachKindHasItsHullsAndMaterials) {
    struct Case {
        int kind;
        std::map<int, int> materials;
    };
    // Read {1, {{4, 2}, {3, 1}}} as: kind 1 has two hulls of type 4 and one of type 3. Only the
    // main body is counted, so kind 3's two hulls leave out those of its separate box body.
    const Case cases[] = {
        {0, {{4, 1}}}, {1, {{4, 2}, {3, 1}}}, {2, {{4, 4}}},         {3, {{4, 2}}},
        {4, {{4, 7}}}, {5, {{4, 1}, {1, 1}}}, {6, {{4, 3}, {2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto obstacle = make(c.kind);
        ASSERT_NE(obstacle, nullptr);
        b2Body* body = obstacle->_mainBody;
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetType(), b2_kinematicBody);
        EXPECT_EQ(reinterpret_cast<Node*>(body->GetUserData().pointer), obstacle.get());
        EXPECT_EQ(materials(body), c.materials);
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            EXPECT_FLOAT_EQ(f->GetFriction(), 1.2f);
            EXPECT_FLOAT_EQ(f->GetDensity(), 1.0f);
            EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 0.01f);
            // The mask 0xFDFF is 0xFFFF without the category bit 0x0200, so by these bits two
            // obstacles never collide with each other, while the other fifteen categories stay
            // open.
            EXPECT_EQ(f->GetFilterData().categoryBits, 0x0200);
            EXPECT_EQ(f->GetFilterData().maskBits, 0xFDFF);
            // Three corners are the fewest a polygon can have and eight are Box2D's usual limit
            // for one shape, so a larger outline has to be split into several hulls.
            const int corners = static_cast<b2PolygonShape*>(f->GetShape())->m_count;
            EXPECT_GE(corners, 3);
            EXPECT_LE(corners, 8);
        }
        // The record of the last hull made (Box2D lists it first) is kept,
        // a hidden child of the obstacle.
        ASSERT_NE(obstacle->_fixtureData, nullptr);
        // With a box body present, the last hull made belongs to it and not to the main body, so
        // the newest fixture is looked up there.
        b2Body* last = obstacle->_boxBody ? obstacle->_boxBody : body;
        EXPECT_EQ(LevelFixtureData::ofFixture(last->GetFixtureList()), obstacle->_fixtureData.get());
        EXPECT_EQ(obstacle->_fixtureData->getParent(), obstacle.get());
        EXPECT_FALSE(obstacle->_fixtureData->isVisible());
    }
}

TEST_F(CustomObstacleTest, ABillboardRestsAboveItsPlaceAndBobsTwentyPointsEveryFourSeconds) {
    auto obstacle = make(0, Vec2(100, 500));
    ASSERT_NE(obstacle, nullptr);
    // The rest height is 280 points above the place asked for: 500 + 280 = 780.
    EXPECT_FLOAT_EQ(obstacle->_restPosition.y, 780);
    EXPECT_FLOAT_EQ(obstacle->getPositionY(), 780);
    EXPECT_TRUE(obstacle->_floating);
    ASSERT_NE(obstacle->_frontPicture, nullptr);
    // 4.1 s of frames: up in 2 s, a pause, down in 2 s, a pause.
    float lowest = 1e9f, highest = -1e9f;
    // Both times start at -1, so a billboard that never rises or never returns fails the time
    // checks below.
    float highestAt = -1, backAt = -1;
    for (int i = 1; i <= 250; ++i) {
        frame();
        // Bodies are measured in metres and nodes in points, 32 to the metre: the rest height of
        // 780 points is 24.375 m.
        const float y = obstacle->_mainBody->GetPosition().y * 32;
        lowest = std::min(lowest, y);
        // The strict comparison keeps the first frame that reaches the top, so the pause up there
        // does not push the time back.
        if (y > highest) {
            highest = y;
            highestAt = float(i) / 60;
        }
        // The billboard also stands at 780 at the start. Looking only after frame 150, 2.5 s in,
        // makes sure that it is the return that is timed.
        if (backAt < 0 && i > 150 && y <= 780.001f) backAt = float(i) / 60;
    }
    EXPECT_NEAR(lowest, 780, 0.01f);
    EXPECT_NEAR(highest, 800, 0.05f);
    EXPECT_NEAR(highestAt, 2.0f, 0.1f);
    EXPECT_NEAR(backAt, 4.05f, 0.1f);
    // The node and its front picture follow the body.
    EXPECT_NEAR(obstacle->getPositionY(), obstacle->_mainBody->GetPosition().y * 32, 0.5f);
    EXPECT_EQ(obstacle->_frontPicture->getPosition(), obstacle->getPosition());
    EXPECT_FLOAT_EQ(obstacle->_mainBody->GetPosition().x * 32, 100);
}

TEST_F(CustomObstacleTest, TheWaterTowerIsMirroredAboutHalfTheTimeWithItsHulls) {
    int mirrored = 0;
    // The sample must be large enough for the loose bounds below. With independent, even flips, 40
    // towers fall outside them in only about two runs out of ten thousand.
    const int made = 40;
    for (int i = 0; i < made; ++i) {
        auto tower = make(2);
        ASSERT_NE(tower, nullptr);
        // The right leg stands at x 2.0 to 2.6 m, the left one at -3.0 to
        // -2.4: mirrored, the rightmost leg corner is at 3.0.
        float legX = -100;
        // Only corners more than 3 m below the body's origin count, which picks out the legs. If
        // no hull reached that far down, legX would stay at -100 and fail.
        for (b2Fixture* f = tower->_mainBody->GetFixtureList(); f; f = f->GetNext()) {
            auto* shape = static_cast<b2PolygonShape*>(f->GetShape());
            for (int v = 0; v < shape->m_count; ++v)
                if (shape->m_vertices[v].y < -3) legX = std::max(legX, shape->m_vertices[v].x);
        }
        // Hulls and picture are both compared with isMirrored, so turning one without the other
        // fails here.
        EXPECT_NEAR(legX, tower->isMirrored() ? 3.0f : 2.6f, 1e-4f);
        if (tower->isMirrored()) {
            ++mirrored;
            EXPECT_FLOAT_EQ(tower->_mainPicture->getScaleX(), -1);
        } else {
            EXPECT_FLOAT_EQ(tower->_mainPicture->getScaleX(), 1);
        }
    }
    // The bounds are 40 / 5 = 8 and 40 * 4 / 5 = 32, so 9 to 31 mirrored towers pass.
    EXPECT_GT(mirrored, made / 5);
    EXPECT_LT(mirrored, made * 4 / 5);
    // The billboards and boats never are.
    for (int kind : {0, 1, 3, 4, 5, 6}) EXPECT_FALSE(make(kind)->isMirrored()) << kind;
}

TEST_F(CustomObstacleTest, TheContainerSwingsOnTwoRigidLinksUnderAStillBall) {
    auto obstacle = make(3, Vec2(0, 300));
    ASSERT_NE(obstacle, nullptr);
    EXPECT_FALSE(obstacle->_floating);
    EXPECT_TRUE(obstacle->_boxAttached);
    ASSERT_NE(obstacle->_boxBody, nullptr);
    EXPECT_EQ(obstacle->_boxBody->GetType(), b2_dynamicBody);
    EXPECT_NEAR(obstacle->_boxBody->GetMass(), 70, 1e-3f);
    EXPECT_FLOAT_EQ(obstacle->_boxBody->GetLinearDamping(), 0.5f);
    // The box rests at 522 points, which is 208 points or 6.5 m below the height of 730.
    EXPECT_NEAR(obstacle->_boxBody->GetPosition().y * 32, 730 - 208, 1e-3f);
    ASSERT_NE(obstacle->_boxPicture, nullptr);
    EXPECT_EQ(obstacle->_boxPicture->getParent(), container.get());
    EXPECT_FLOAT_EQ(obstacle->_boxPicture->getAnchorPoint().y, 0.9635f);
    float lengths[2];
    for (int i = 0; i < 2; ++i) {
        auto* link = static_cast<b2DistanceJoint*>(obstacle->_boxLinks[i]);
        ASSERT_NE(link, nullptr);
        // Equal limits leave a distance joint no slack, which makes the link a rigid rod. Its
        // length of 4.125 m is 132 points.
        EXPECT_FLOAT_EQ(link->GetMinLength(), link->GetMaxLength());
        EXPECT_NEAR(link->GetLength(), 4.125f, 1e-4f);
        lengths[i] = link->GetLength();
    }
    // Both positions are copied before the push, so the swing has something to be measured
    // against.
    const b2Vec2 ball = obstacle->_mainBody->GetPosition();
    const b2Vec2 rest = obstacle->_boxBody->GetPosition();
    // A hit from the side: the box swings out on its parallel links, which
    // keep their length, and the ball stays where it is.
    obstacle->_boxBody->ApplyLinearImpulseToCenter(b2Vec2(300, 0), true);
    // An impulse of 300 on a mass of 70 starts the box at about 4.3 m/s. The loop then watches one
    // second in 60 steps.
    float widest = 0;
    for (int i = 0; i < 60; ++i) {
        world->Step(1 / 60.f, 8, 3);
        frame();
        widest = std::max(widest, std::fabs(obstacle->_boxBody->GetPosition().x - rest.x));
        for (int l = 0; l < 2; ++l) {
            auto* link = static_cast<b2DistanceJoint*>(obstacle->_boxLinks[l]);
            // The distance between the anchors is measured afresh, since GetLength only returns
            // the length that was set. The solver holds it approximately, hence the 5 cm of
            // tolerance.
            EXPECT_NEAR((link->GetAnchorA() - link->GetAnchorB()).Length(), lengths[l], 0.05f);
        }
    }
    // Without a real swing the length checks above would prove nothing, as a box at rest keeps its
    // links' length too.
    EXPECT_GT(widest, 0.5f);
    // Exact equality is right here: the ball's body is kinematic, so the pull of the links cannot
    // move it, and this kind does not float.
    EXPECT_EQ(obstacle->_mainBody->GetPosition(), ball);
    // The container picture turns with the box.
    obstacle->_boxBody->SetTransform(obstacle->_boxBody->GetPosition(), 0.2f);
    frame();
    // Box2D turns counterclockwise in radians and nodes turn clockwise in degrees, hence the
    // factor -180 / pi. An angle of 0.2 rad becomes about -11.46 degrees.
    EXPECT_NEAR(obstacle->_boxPicture->getRotation(), obstacle->_boxBody->GetAngle() * -57.29578f, 1e-3f);
    EXPECT_FLOAT_EQ(obstacle->_boxFront->getRotation(), obstacle->_boxPicture->getRotation());
}

// The container hangs from the crane on one line that the eye follows with
// no gap: each chain link meets the next, the lowest link holds the hook
// ball's top, and the ball's foot reaches into the top of the container's
// picture, where the spreader it holds lies.
TEST_F(CustomObstacleTest, TheChainTheHookBallAndTheContainerMeetEndToEnd) {
    auto obstacle = make(3, Vec2(0, 300));
    ASSERT_NE(obstacle, nullptr);
    frame();
    // Gives a node's content box in world coordinates. The container's picture hangs under another
    // parent than the ball and the chain, so their local positions could not be compared.
    const auto onScreen = [](const Node* node) {
        const Size size = node->getContentSize();
        return RectApplyAffineTransform(Rect(0, 0, size.width, size.height), node->getNodeToWorldAffineTransform());
    };
    ASSERT_NE(obstacle->_mainPicture, nullptr);
    const Rect ball = onScreen(obstacle->_mainPicture.get());
    ASSERT_GT(ball.size.height, 0);
    std::vector<Rect> links;
    // The links are told apart by size: visible children over 100 points high, other than the
    // ball. A new tall child of the obstacle would be counted as a link.
    for (Node* child : obstacle->getChildren())
        if (child != obstacle->_mainPicture.get() && child->isVisible() && child->getContentSize().height > 100)
            links.push_back(onScreen(child));
    ASSERT_EQ(links.size(), 10u) << "the chain's links";
    // Sorted by lower edge, the first entry is the link next to the ball and each later one should
    // begin where the one before it ends.
    std::sort(links.begin(), links.end(), [](const Rect& a, const Rect& b) { return a.getMinY() < b.getMinY(); });
    EXPECT_LE(links.front().getMinY(), ball.getMaxY() + 0.5f) << "a gap between the ball and the chain";
    // Together with the check above, the chain's foot may lie from 8 points below the ball's top
    // to half a point over it.
    EXPECT_GE(links.front().getMinY(), ball.getMaxY() - 8) << "the chain's foot sinks into the ball";
    for (size_t i = 1; i < links.size(); ++i)
        EXPECT_LE(links[i].getMinY(), links[i - 1].getMaxY() + 0.5f) << "a gap over link " << i - 1;
    for (const Rect& link : links) EXPECT_NEAR(link.getMidX(), ball.getMidX(), 0.5f);
    ASSERT_NE(obstacle->_boxPicture, nullptr);
    const Rect box = onScreen(obstacle->_boxPicture.get());
    EXPECT_LE(ball.getMinY(), box.getMaxY()) << "the ball hangs clear over the container's spreader";
    // The ball's foot may reach at most 20 points below the top edge of the container's picture.
    EXPECT_GE(ball.getMinY(), box.getMaxY() - 20) << "the ball sinks into the container";
    EXPECT_NEAR(box.getMidX(), ball.getMidX(), 0.5f);
}

TEST_F(CustomObstacleTest, AnUnknownKindIsAnEmptyObstacleWithABodyAndNoHull) {
    auto obstacle = make(9, Vec2(10, 20));
    ASSERT_NE(obstacle, nullptr);
    ASSERT_NE(obstacle->_mainBody, nullptr);
    // The body exists even without a hull, so code that reads _mainBody needs no special case for
    // an unknown kind.
    EXPECT_EQ(obstacle->_mainBody->GetFixtureList(), nullptr);
    EXPECT_FALSE(obstacle->_floating);
    // No rest height is added for this kind: it stays at the 20 it was given.
    EXPECT_FLOAT_EQ(obstacle->getPositionY(), 20);
    // No world: nothing is made.
    EXPECT_EQ(CustomObstacle::create(nullptr, 0, Vec2(0, 0), container), nullptr);
}

TEST_F(CustomObstacleTest, AnObstacleTakesItsBodiesAlongWhenItGoes) {
    const int before = world->GetBodyCount();
    {
        // Made directly and not through make(), whose list and scene would keep the obstacle alive
        // past the end of this block.
        auto obstacle = CustomObstacle::create(world.get(), 3, Vec2(0, 300), container);
        ASSERT_NE(obstacle, nullptr);
        // Two bodies, the ball and the box, and the two links between them.
        EXPECT_EQ(world->GetBodyCount(), before + 2);
        EXPECT_EQ(world->GetJointCount(), 2);
    }
    // The counts are read only after the pool is drained, so that no reference waiting there holds
    // the obstacle back.
    drainPool();
    EXPECT_EQ(world->GetBodyCount(), before);
    EXPECT_EQ(world->GetJointCount(), 0);
}

} // namespace
} // namespace gx::test
