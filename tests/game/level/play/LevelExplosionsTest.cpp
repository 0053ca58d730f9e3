// Grenade and plutonium blasts: who the blast reaches (200 points, past the
// ground to the feet or the head), how it throws the player, that the
// drawing waits for the next world step and draws the latest request first,
// and how the spikes of a grenade's star meet the ground.

#include "game/level/play/LevelWorldFixture.h"

#include "game/world/level/RayCastCallbackForExplosions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gx::test {
namespace {

class LevelExplosionsTest : public LevelWorldFixture {
protected:
    void SetUp() override {
        LevelWorldFixture::SetUp();
        makeLevel(-3000, 3000);
    }

    // Sprites of the spikes of a star (anchored at 0.88 across).
    size_t spikeCount() const {
        size_t n = 0;
        for (Node* child : effects->getEffectsLayer()->getChildren())
            if (std::fabs(child->getAnchorPoint().x - 0.88f) < 1e-6f) ++n;
        return n;
    }

    // Whether the last blast reached the player, and forget it.
    bool takeHit() {
        const bool hit = player->_postHitFrames == 10;
        player->_postHitFrames = 0;
        player->_jumpPending = false;
        return hit;
    }

    // A wall of level ground from the ground up to `top`, 10 points wide,
    // centred on x.
    void wallAt(float x, float top) { level->addBoxGround(Vec2(x, top / 2), Vec2(5, top / 2), 1); }
};

TEST_F(LevelExplosionsTest, AGrenadeReachesThePlayerUpTo200Points) {
    makePlayer(Vec2(0, 65));
    const Vec2 at = player->getPosition();
    struct Case {
        float dx;
        bool hit;
    };
    const Case cases[] = {{200.0f, true}, {200.1f, false}, {-200.0f, true}, {-200.1f, false}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        level->explodeAt(Vec2(at.x + c.dx, at.y), true);
        EXPECT_EQ(takeHit(), c.hit);
    }
    // Every request waits for the drawing, grenades and plutonium alike.
    level->explodeAt(at, false);
    EXPECT_FALSE(takeHit()) << "plutonium never hits the player";
    EXPECT_EQ(level->_pendingExplosions.size(), 6u);
    EXPECT_TRUE(playedSound("wpn_grenade_explosion.aifc"));
    EXPECT_TRUE(playedSound("plutonium_explosion.aifc"));
    EXPECT_EQ(effects->countOf("explosion"), 0u);
}

TEST_F(LevelExplosionsTest, GroundAtTheFeetButNotAtTheHeadStillLetsTheBlastThrough) {
    makePlayer(Vec2(0, 65));
    const Vec2 at = player->getPosition();
    // A low wall hides the feet (y + 10) from the blast but not the head
    // (y + 60); a high one hides both.
    wallAt(at.x + 100, at.y + 20);
    level->explodeAt(Vec2(at.x + 150, at.y), true);
    EXPECT_TRUE(takeHit());
    wallAt(at.x - 100, at.y + 200);
    level->explodeAt(Vec2(at.x - 150, at.y), true);
    EXPECT_FALSE(takeHit());
}

TEST_F(LevelExplosionsTest, TheBlastKnocksThePlayerOutAndThrowsHimAway) {
    makePlayer(Vec2(0, 65));
    b2Body* body = player->_mainBody;
    ASSERT_NE(body, nullptr);
    struct Case {
        float dx;
        float push;
    };
    // Left of the player or level with him: pushed right; right of him:
    // pushed left.
    const Case cases[] = {{-50, 6}, {0, 6}, {50, -6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        body->SetLinearVelocity(b2Vec2(1.5f, -3));
        level->explodeAt(player->getPosition() + Vec2(c.dx, 0), true);
        EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, 1.5f + c.push);
        EXPECT_FLOAT_EQ(body->GetLinearVelocity().y, 12);
        EXPECT_TRUE(body->IsAwake());
        EXPECT_TRUE(player->_jumpPending);
        EXPECT_FALSE(player->_jumpStarted);
        EXPECT_TRUE(takeHit());
    }
    EXPECT_EQ(effects->countOf("playerHit"), 3u);
}

TEST_F(LevelExplosionsTest, WithoutAPlayerTheBlastOnlyGoesOff) {
    level->explodeAt(Vec2(0, 65), true);
    EXPECT_TRUE(playedSound("wpn_grenade_explosion.aifc"));
    ASSERT_EQ(level->_pendingExplosions.size(), 1u);
    level->createPossibleExplosionsAfterSolve();
    EXPECT_EQ(effects->countOf("explosion"), 1u);
}

TEST_F(LevelExplosionsTest, TheLatestRequestIsDrawnFirstAndPlutoniumHasNoSpikes) {
    level->explodeAt(Vec2(-500, 600), true);
    level->explodeAt(Vec2(500, 600), false);
    level->explodeAt(Vec2(0, 600), true);
    level->createPossibleExplosionsAfterSolve();
    EXPECT_TRUE(level->_pendingExplosions.empty());
    std::vector<std::pair<std::string, float>> drawn;
    for (const auto& e : effects->effects)
        if (e.kind == "explosion" || e.kind == "plutoniumExplosion") drawn.push_back({e.kind, e.point.x});
    const std::vector<std::pair<std::string, float>> expected = {
        {"explosion", 0}, {"plutoniumExplosion", 500}, {"explosion", -500}};
    EXPECT_EQ(drawn, expected);
    // Two stars in the open air, all 36 spikes.
    EXPECT_EQ(spikeCount(), 36u);
    // Nothing more until the next request.
    level->createPossibleExplosionsAfterSolve();
    EXPECT_EQ(effects->countOf("explosion"), 2u);
    // The spikes are gone once their animation ends.
    frames(30);
    EXPECT_EQ(spikeCount(), 0u);
}

TEST_F(LevelExplosionsTest, ASpikeIsCutShortByGroundOrNotDrawnWhenTheGroundIsClose) {
    // A wall whose near face is at x = 95, the spike starting at (0, 300).
    wallAt(100, 1000);
    const Vec2 origin(0, 300);
    struct Case {
        float angle, length;
        float fraction;
        bool drawn;
    };
    const Case cases[] = {
        {0, 190, 0.5f, true},              // meets the wall half way
        {0, 95 / 0.31f, 0.31f, true},      // just past 30 %
        {0, 95 / 0.29f, 0.29f, false},     // within the first 30 %: no spike
        {float(M_PI), 200, 1.0f, true},    // away from the wall: whole
        {float(M_PI) / 2, 240, 1.0f, true} // straight up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + " " + std::to_string(c.length));
        const Level::SpikeRay ray = level->castSpike(origin, c.angle, c.length);
        EXPECT_NEAR(ray.fraction, c.fraction, 2e-3f);
        EXPECT_EQ(ray.drawn, c.drawn);
        const Vec2 end = origin + Vec2(std::cos(c.angle), std::sin(c.angle)) * (c.length * ray.fraction);
        EXPECT_NEAR(ray.end.x, end.x, 1e-3f);
        EXPECT_NEAR(ray.end.y, end.y, 1e-3f);
    }
    // A star boxed in by close ground draws no spike; its ring still shows.
    for (float x : {-30.0f, 30.0f}) wallAt(1000 + x, 2000);
    level->addBoxGround(Vec2(1000, 330), Vec2(40, 5), 1);
    level->addBoxGround(Vec2(1000, 270), Vec2(40, 5), 1);
    level->explodeAt(Vec2(1000, 290), true);
    level->createPossibleExplosionsAfterSolve();
    EXPECT_EQ(spikeCount(), 0u);
    EXPECT_EQ(effects->countOf("explosion"), 1u);
}

TEST_F(LevelExplosionsTest, OnlyTheLevelsOwnGroundBlocksTheBlast) {
    // A solid object that is not the level's ground lets the blast through.
    b2BodyDef def;
    def.position.Set(3, 2);
    auto crate = qm_node_allocator<Node>::hold(Node::create());
    keep.push_back(crate);
    def.userData.pointer = reinterpret_cast<uintptr_t>(crate.get());
    b2Body* body = world->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 2);
    body->CreateFixture(&box, 0);
    EXPECT_TRUE(level->isPathFreeOfGround(Vec2(0, 64), Vec2(200, 64)));
    wallAt(96, 200);
    EXPECT_FALSE(level->isPathFreeOfGround(Vec2(0, 64), Vec2(200, 64)));
    RayCastCallbackForExplosions ray;
    world->RayCast(&ray, b2Vec2(0, 2), b2Vec2(6.25f, 2));
    EXPECT_NEAR(ray.fraction, 91.0f / 200, 1e-4f);
    ASSERT_NE(ray.fixture, nullptr);
    EXPECT_EQ(reinterpret_cast<Node*>(ray.fixture->GetBody()->GetUserData().pointer), level.get());
}

} // namespace
} // namespace gx::test
