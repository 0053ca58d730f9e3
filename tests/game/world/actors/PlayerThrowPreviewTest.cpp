// The throw preview against a real world: the ray filter that only level
// ground, breakable spawn objects and custom obstacles pass, and the dots
// stepped along the path, cut at the first obstacle and faded by the phase.

#include "game/world/actors/ActorWorldFixture.h"
#include "engine/scene/Sprite.h"
#include "game/world/actors/PlayerThrowPreview.h"
#include "game/world/objects/LevelObjects.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

// Casts rays and draws throw previews in the fixture's physics world, whose ground lies at y = 0,
// and checks the hit points and the state of the dots. Positions are given in points, while the
// bodies are built in metres at 32 points each. The ray tests place boxes tagged with scene nodes,
// since the node behind a body decides whether it stops a throw. The preview tests reuse one set
// of eight dots over several calls, so a call also has to clear what the one before it left
// visible.
class ThrowPreviewTest : public ActorWorldFixture {
protected:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        const char* resources = std::getenv("GX_RESOURCES");
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(resources) +
                                                                 "/resources-hd/batchnodes/hud_assets.plist");
        effects->buildTrajectoryDots(8);
        keep.push_back(effects);
    }

    // A box body (centre and half size in points) standing for a node.
    b2Body* boxFor(gx::Node* node, const gx::Vec2& centre, const gx::Vec2& half, b2BodyType type) {
        b2BodyDef def;
        def.type = type;
        def.position.Set(centre.x / 32, centre.y / 32);
        def.userData.pointer = reinterpret_cast<uintptr_t>(node);
        b2Body* body = world->CreateBody(&def);
        b2PolygonShape shape;
        // SetAsBox takes half extents, so a half size of (10, 30) makes a box 20 by 60 points.
        shape.SetAsBox(half.x / 32, half.y / 32);
        body->CreateFixture(&shape, 1.0f);
        return body;
    }

    const std::vector<std::shared_ptr<gx::Sprite>>& dots() const { return effects->getTrajectoryDots(); }

    // With all factors at 1 the velocity is the first step in points, and gravity is taken off the
    // vertical step once per dot.
    ThrowTrajectoryParameters params() const {
        ThrowTrajectoryParameters p;
        p.stepScale = 1;
        p.horizontalFactor = 1;
        p.verticalFactor = 1;
        p.gravity = 15;
        return p;
    }
};

TEST_F(ThrowPreviewTest, OnlyGroundAndObstaclesStopTheRay) {
    using PlayerThrowPreview::findThrowObstacle;
    // A ray without length must be answered before it gets to Box2D, which asserts on one. The
    // answer (0, 0) stands for no hit.
    EXPECT_EQ(findThrowObstacle(world.get(), gx::Vec2(5, 5), gx::Vec2(5, 5)), gx::Vec2(0, 0));
    EXPECT_EQ(findThrowObstacle(world.get(), gx::Vec2(0, 100), gx::Vec2(50, 40)), gx::Vec2(0, 0));
    // The ray runs at x = 10 so that a ground hit differs from the (0, 0) of a miss.
    const gx::Vec2 ground = findThrowObstacle(world.get(), gx::Vec2(10, 100), gx::Vec2(10, -100));
    EXPECT_NEAR(ground.x, 10, 0.01f);
    EXPECT_NEAR(ground.y, 0, 0.5f);

    // A character's body on the path is no obstacle; a plain body without
    // user data neither.
    auto someone = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    keep.push_back(someone);
    boxFor(someone.get(), gx::Vec2(200, 60), gx::Vec2(10, 30), b2_dynamicBody);
    boxFor(nullptr, gx::Vec2(260, 60), gx::Vec2(10, 30), b2_staticBody);
    // The ray at height 60 passes through both boxes, which span 30 to 90. The second is static,
    // so being static is not enough to stop a throw.
    EXPECT_EQ(findThrowObstacle(world.get(), gx::Vec2(150, 60), gx::Vec2(300, 60)), gx::Vec2(0, 0));

    auto crate = qm_node_allocator<BreakableSpawnObject>::hold(new BreakableSpawnObject());
    auto obstacle = qm_node_allocator<CustomObstacle>::hold(new CustomObstacle());
    keep.push_back(crate);
    keep.push_back(obstacle);
    // These two were made with new, so that first reference is given up once keep holds them.
    crate->release();
    obstacle->release();
    boxFor(crate.get(), gx::Vec2(400, 60), gx::Vec2(10, 30), b2_staticBody);
    boxFor(obstacle.get(), gx::Vec2(600, 60), gx::Vec2(10, 30), b2_staticBody);
    // Both boxes lie on this ray, and Box2D reports fixtures in no fixed order, so the nearest has
    // to be picked. The crate's near face is at 400 - 10 = 390.
    const gx::Vec2 atCrate = findThrowObstacle(world.get(), gx::Vec2(300, 60), gx::Vec2(700, 60));
    EXPECT_NEAR(atCrate.x, 390, 0.5f) << "the nearest accepted hit wins";
    // Starting at 500 leaves the crate behind, so the obstacle's near face at 590 is the first
    // hit.
    const gx::Vec2 atObstacle = findThrowObstacle(world.get(), gx::Vec2(500, 60), gx::Vec2(700, 60));
    EXPECT_NEAR(atObstacle.x, 590, 0.5f);
}

TEST_F(ThrowPreviewTest, DotsStopAtTheFirstObstacle) {
    // With velocity (40, -20) and gravity 15 the vertical steps are -20, -35 and -50. From 80 the
    // path goes to 60, 25 and -25, so the third segment hits; from 50 it goes to 30 and -5, so the
    // second does.
    const struct {
        const char* what;
        gx::Vec2 start;
        size_t shown; // dots visible (dot 0 counts when not transparent)
        bool firstTransparent;
    } rows[] = {
        {"the first segment meets the ground", gx::Vec2(0, 10), 0, true},
        {"the third segment meets the ground", gx::Vec2(0, 80), 2, false},
        {"the second segment meets the ground", gx::Vec2(0, 50), 1, false},
    };
    const float phase = 0.5f;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        PlayerThrowPreview::showThrowTrajectory(*effects, world.get(), params(), phase, gx::Vec2(40, -20), r.start);
        EXPECT_TRUE(effects->getTrajectoryContainer()->isVisible());
        EXPECT_EQ(effects->getTrajectoryContainer()->getPosition(), r.start);
        // Dot 0 is judged by its opacity, the others by their visible flag.
        size_t shown = dots()[0]->getOpacity() > 0 ? 1 : 0;
        for (size_t j = 1; j < dots().size(); ++j) {
            if (!dots()[j]->isVisible()) continue;
            // Also fails if a later dot shows while dot 0 is transparent, as the count is then
            // still 0.
            EXPECT_EQ(j, shown) << "visible dots come first";
            ++shown;
        }
        EXPECT_EQ(shown, r.shown);
        EXPECT_EQ(dots()[0]->getOpacity() == 0, r.firstTransparent);
    }
    // The last dot before the hit fades with the phase.
    PlayerThrowPreview::showThrowTrajectory(*effects, world.get(), params(), phase, gx::Vec2(40, -20), gx::Vec2(0, 80));
    // 0.5 * 0.5 * 255 = 63.75, cut to 63.
    EXPECT_EQ(dots()[1]->getOpacity(), static_cast<int>(0.5f * (1 - phase) * 255));
}

TEST_F(ThrowPreviewTest, DotsCrawlAlongThePath) {
    ThrowTrajectoryParameters p = params();
    p.gravity = 2;
    p.verticalOffset = 3;
    // High enough that the eight dots never come near the ground, so none is cut off.
    const gx::Vec2 start(0, 300);
    const gx::Vec2 v(20, 10);
    PlayerThrowPreview::showThrowTrajectory(*effects, world.get(), p, 0, v, start);
    EXPECT_EQ(dots()[0]->getOpacity(), 0) << "dot 0 fades in with the phase";
    // Dot positions are relative to the container, which sits at the start point; the 3 is the
    // vertical offset.
    EXPECT_EQ(dots()[0]->getPosition(), gx::Vec2(0, 3));
    EXPECT_EQ(dots().back()->getOpacity(), static_cast<int>(0.5f * 255));
    for (const auto& dot : dots()) EXPECT_TRUE(dot->isVisible());

    // Half way along: each dot sits half along the step from its base point.
    PlayerThrowPreview::showThrowTrajectory(*effects, world.get(), p, 0.5f, v, start);
    EXPECT_EQ(dots()[0]->getPosition(), gx::Vec2(10, 5 + 3));
    // Dot 1: base (20, 10), next step (20, 8): half of it, minus half the gravity.
    EXPECT_EQ(dots()[1]->getPosition(), gx::Vec2(30, 10 + 5 - 1 + 3));
    EXPECT_EQ(dots()[0]->getOpacity(), static_cast<int>(0.5f * 0.5f * 255));
    EXPECT_EQ(dots()[0]->getScale(), 1.0f);

    p.smallRedDots = true;
    // At phase 1 the inner dots reach full opacity, while the last one has faded out completely.
    PlayerThrowPreview::showThrowTrajectory(*effects, world.get(), p, 1.0f, v, start);
    EXPECT_EQ(dots()[3]->getScale(), 0.5f);
    EXPECT_EQ(dots()[3]->getColor().g, 0);
    EXPECT_EQ(dots()[3]->getOpacity(), 255);
    EXPECT_EQ(dots().back()->getOpacity(), 0) << "the last dot fades out as the phase grows";

    PlayerThrowPreview::hideThrowTrajectory(*effects);
    EXPECT_FALSE(effects->getTrajectoryContainer()->isVisible());
}

} // namespace
} // namespace gx::test
