// The physics debug view on a real Box2D world and the real renderer on the
// headless view: what the world asks it to draw reaches the screen at 32
// points per metre, and nothing does while its flags are 0.

#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Scene.h"
#include "game/level/hud/GLESDebugDraw.h"
#include "support/DirectorTest.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

namespace gx::test {
namespace {

using RGB = std::array<int, 3>;

class PhysicsDebugDrawTest : public PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        world = std::make_unique<b2World>(b2Vec2(0, 0));
        // A static box of 1 m at (3, 5) m: 32 points square around (96, 160).
        b2BodyDef boxDef;
        boxDef.position.Set(3, 5);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        world->CreateBody(&boxDef)->CreateFixture(&box, 1);
        // A dynamic circle of radius 1 m at (10, 5) m: radius 32 around (320, 160).
        b2BodyDef ballDef;
        ballDef.type = b2_dynamicBody;
        ballDef.position.Set(10, 5);
        b2CircleShape ball;
        ball.m_radius = 1;
        world->CreateBody(&ballDef)->CreateFixture(&ball, 1);
        // Two bodies without shapes 4 m apart at y = 2 m, held by a distance
        // joint: only the joint shows, from (160, 64) to (288, 64).
        b2BodyDef endDef;
        endDef.type = b2_dynamicBody;
        endDef.position.Set(5, 2);
        b2Body* a = world->CreateBody(&endDef);
        endDef.position.Set(9, 2);
        b2Body* b = world->CreateBody(&endDef);
        b2DistanceJointDef joint;
        joint.Initialize(a, b, a->GetPosition(), b->GetPosition());
        world->CreateJoint(&joint);

        scene = Scene::create();
        drawer = std::make_unique<GLESDebugDraw>(32);
        scene->addChild(drawer->getDrawNode());
        showScene(scene);
    }
    void TearDown() override {
        replaceWithEmptyScene();
        drawer.reset();
        world.reset();
        DirectorTest::TearDown();
    }

    // The brightest pixel within one point of (x, y): lines may fall on
    // either side of an exact edge.
    static RGB brightest(int x, int y) {
        RGB best{0, 0, 0};
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const RGB p = screenRGB(x + dx, y + dy);
                if (p[0] + p[1] + p[2] > best[0] + best[1] + best[2]) best = p;
            }
        return best;
    }
    static bool black(const RGB& p) { return p == RGB{0, 0, 0}; }

    Scene* scene = nullptr;
    std::unique_ptr<b2World> world;
    std::unique_ptr<GLESDebugDraw> drawer;
};

TEST_F(PhysicsDebugDrawTest, ShapesAndJointsShowAtFlagsThreeAndNothingAtZero) {
    EXPECT_EQ(drawer->GetFlags(), 0u) << "off until asked";
    drawer->SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit);
    drawer->redraw(world.get());
    frame(1 / 60.f);

    // The box: a translucent fill at half its colour, an opaque outline.
    const RGB boxFill = screenRGB(96, 160);
    EXPECT_FALSE(black(boxFill));
    EXPECT_GT(boxFill[1], boxFill[0]) << "a static body's green";
    const RGB boxEdge = brightest(80, 160);
    EXPECT_GT(boxEdge[1], boxFill[1]) << "the outline is brighter than the fill";
    EXPECT_TRUE(black(screenRGB(96 + 20, 160))) << "nothing beyond the box";
    // The circle: filled, outlined at its radius, and its axis line.
    EXPECT_FALSE(black(screenRGB(320, 175)));
    EXPECT_FALSE(black(brightest(320, 160 + 32)));
    EXPECT_TRUE(black(screenRGB(320, 160 + 40)));
    // The joint between the two shapeless bodies.
    EXPECT_FALSE(black(brightest(224, 64)));
    EXPECT_TRUE(black(screenRGB(224, 80)));
    // One solid box (fan and loop), one solid circle (fan, loop, axis) and
    // one joint line.
    EXPECT_GE(drawer->getDrawCalls(), 2 + 3 + 1);

    drawer->SetFlags(0);
    drawer->redraw(world.get());
    frame(1 / 60.f);
    EXPECT_EQ(drawer->getDrawCalls(), 0);
    for (const auto& at : {std::array<int, 2>{96, 160}, {80, 160}, {320, 175}, {320, 192}, {224, 64}})
        EXPECT_TRUE(black(brightest(at[0], at[1]))) << at[0] << "," << at[1];
}

TEST_F(PhysicsDebugDrawTest, CallsAndVerticesOfEachOperation) {
    const b2Color c(1, 1, 1);
    const b2Vec2 square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    b2AABB box;
    box.lowerBound.Set(0, 0);
    box.upperBound.Set(2, 1);
    const struct {
        const char* name;
        std::function<void()> draw;
        std::ptrdiff_t calls;
        std::ptrdiff_t vertices;
    } rows[] = {
        {"empty polygon", [&] { drawer->DrawPolygon(square, 0, c); }, 1, 0},
        {"polygon", [&] { drawer->DrawPolygon(square, 4, c); }, 1, 4},
        {"solid polygon", [&] { drawer->DrawSolidPolygon(square, 4, c); }, 2, 8},
        {"circle", [&] { drawer->DrawCircle(b2Vec2(1, 1), 1, c); }, 1, 16},
        {"solid circle", [&] { drawer->DrawSolidCircle(b2Vec2(1, 1), 1, b2Vec2(1, 0), c); }, 3, 34},
        {"segment", [&] { drawer->DrawSegment(b2Vec2(0, 0), b2Vec2(1, 1), c); }, 1, 2},
        {"transform", [&] { drawer->DrawTransform(b2Transform(b2Vec2(1, 1), b2Rot(0))); }, 2, 4},
        {"point", [&] { drawer->DrawPoint(b2Vec2(1, 1), 5, c); }, 1, 1},
        {"string", [&] { drawer->DrawString(1, 1, "%d", 3); }, 0, 0},
        {"box", [&] { drawer->DrawAABB(&box, c); }, 1, 4},
    };
    for (const auto& r : rows) {
        drawer->clear();
        r.draw();
        EXPECT_EQ(drawer->getDrawCalls(), r.calls) << r.name;
        EXPECT_EQ(drawer->getDrawnVertices(), r.vertices) << r.name;
    }
}

TEST_F(PhysicsDebugDrawTest, VerticesAreScaledToPoints) {
    // A red segment of 1 m from (2, 2) m: 32 points long from (64, 64).
    drawer->DrawSegment(b2Vec2(2, 2), b2Vec2(3, 2), b2Color(1, 0, 0));
    // The transform's axes: red along x, green along y, 0.4 m (12.8 points).
    drawer->DrawTransform(b2Transform(b2Vec2(8, 6), b2Rot(0)));
    frame(1 / 60.f);
    EXPECT_GT(brightest(80, 64)[0], 200);
    EXPECT_TRUE(black(brightest(100, 64))) << "ends at 96";
    EXPECT_GT(brightest(256 + 8, 192)[0], 200) << "x axis red";
    EXPECT_GT(brightest(256, 192 + 8)[1], 200) << "y axis green";
    EXPECT_TRUE(black(brightest(256 + 20, 192)));
}

} // namespace
} // namespace gx::test
