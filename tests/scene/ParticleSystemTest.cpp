// Particle simulation: emission, life, the two emitter modes, position types,
// the quads written per particle, and removal of a finished system.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/ParticleBatchNode.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"

using namespace gx;

namespace {

using Mode = ParticleSystem::Mode;
using PositionType = ParticleSystem::PositionType;

// A system with no randomness: every variance 0, white, size 10, standing
// still, living `life` seconds, emitting nothing unless a rate is set.
ParticleSystemQuad* makeSystem(int total, float life) {
    auto* s = ParticleSystemQuad::createWithTotalParticles(total);
    if (!s) return nullptr;
    s->setLife(life);
    // With no end to the duration, emission depends on the rate alone, so a test that needs an end
    // sets its own.
    s->setDuration(ParticleSystem::DURATION_INFINITY);
    s->setStartColor(Color4F(1, 1, 1, 1));
    s->setEndColor(Color4F(1, 1, 1, 1));
    s->setStartSize(10);
    s->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    // At rate 0 update() makes nothing, so tests that call addParticle() know exactly which
    // particles exist.
    s->setEmissionRate(0);
    return s;
}

// Runs each test on the shared director fixture; the parameterised fixtures below derive from it.
class ParticleSystemTest : public gx::test::DirectorTest {};

TEST_F(ParticleSystemTest, EmitsAtItsRate) {
    auto* s = makeSystem(20, 100);
    ASSERT_NE(s, nullptr);
    s->setEmissionRate(10);
    // The period is 0.1 s, so 0.54 s holds five whole periods and leaves 0.04 s on the counter,
    // well clear of rounding at either end.
    for (int i = 0; i < 18; ++i) s->update(0.03f); // 0.54 s
    EXPECT_EQ(s->getParticleCount(), 5);
    EXPECT_EQ(s->getParticleIndex(), 5);
}

// A particle is made only once the counter exceeds the period: landing
// exactly on it (4 per second, steps of 0.25 s, all exact in binary) is not
// yet enough, and what is left over after each emission is carried.
TEST_F(ParticleSystemTest, CounterExactlyOnThePeriodEmitsNothingYet) {
    auto* s = makeSystem(20, 100);
    ASSERT_NE(s, nullptr);
    s->setEmissionRate(4);
    // The first step only reaches 0.25, which is not past the period. The second brings the
    // counter to 0.5, emits one and leaves 0.25, so the count stays one behind the number of
    // steps.
    const int expected[] = {0, 1, 2, 3};
    for (int step = 0; step < 4; ++step) {
        s->update(0.25f);
        EXPECT_EQ(s->getParticleCount(), expected[step]) << "after step " << step + 1;
    }
    s->update(0.125f); // 0.375 on the counter: one more, 0.125 left
    EXPECT_EQ(s->getParticleCount(), 4);
    s->update(0.125f); // back to exactly the period
    EXPECT_EQ(s->getParticleCount(), 4);
}

// The pool holds one particle and the period is 0.1 s. The first update emits it and leaves 0.05 s
// on the counter; the rest checks that this remainder, and nothing more, is carried on.
TEST_F(ParticleSystemTest, FullPoolStopsTheEmitCounterSoNoBurstFollows) {
    auto* s = makeSystem(1, 5);
    ASSERT_NE(s, nullptr);
    s->setEmissionRate(10);
    s->update(0.15f);
    ASSERT_EQ(s->getParticleCount(), 1);
    s->update(3.0f); // full all along: the counter must not grow
    // The particle still has 5 - 3.15 = 1.85 s to live, so only the reset can make it die in the
    // next step.
    s->resetSystem();
    s->update(0.01f); // the particle dies
    EXPECT_EQ(s->getParticleCount(), 0);
    s->update(0.01f);
    EXPECT_EQ(s->getParticleCount(), 0) << "a backlog of emission was kept while the pool was full";
    // The 0.05 s left from the first emission outlives the reset: with the last two steps the
    // counter reaches 0.05 + 0.01 + 0.05 = 0.11 s, just past the period.
    s->update(0.05f);
    EXPECT_EQ(s->getParticleCount(), 1);
}

TEST_F(ParticleSystemTest, FiniteDurationStopsEmission) {
    auto* s = makeSystem(100, 10);
    ASSERT_NE(s, nullptr);
    s->setEmissionRate(10);
    s->setDuration(0.5f);
    // -1 means not stopped yet, so the count is taken once, at the first step that finds the
    // system inactive.
    int countAtStop = -1;
    // Twenty steps make 2 s, far past the 0.5 s duration but short of the 10 s life, so no death
    // can hide a late emission.
    for (int i = 0; i < 20; ++i) {
        s->update(0.1f);
        if (!s->isActive() && countAtStop < 0) countAtStop = s->getParticleCount();
    }
    EXPECT_FALSE(s->isActive());
    // Elapsed time rests at the duration although 2 s were simulated.
    EXPECT_FLOAT_EQ(s->getElapsed(), 0.5f);
    // Half a second at 10 per second is about five particles; the margin of one covers rounding in
    // the summed steps and the step in which emission ends.
    EXPECT_GE(countAtStop, 4);
    EXPECT_LE(countAtStop, 6);
    EXPECT_EQ(s->getParticleCount(), countAtStop);
}

TEST_F(ParticleSystemTest, InfiniteDurationKeepsEmitting) {
    auto* s = makeSystem(1000, 100);
    ASSERT_NE(s, nullptr);
    s->setEmissionRate(10);
    // Three seconds at 10 per second give 30 periods, but the last may be met and not exceeded,
    // hence 29 or 30 below.
    for (int i = 0; i < 300; ++i) s->update(0.01f);
    EXPECT_TRUE(s->isActive());
    EXPECT_GE(s->getParticleCount(), 29);
    EXPECT_LE(s->getParticleCount(), 30);
}

TEST_F(ParticleSystemTest, AddParticleRefusesWhenFull) {
    auto* s = makeSystem(2, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->addParticle());
    EXPECT_TRUE(s->addParticle());
    EXPECT_TRUE(s->isFull());
    // A refused particle is reported by the return value and leaves the count as it was.
    EXPECT_FALSE(s->addParticle());
    EXPECT_EQ(s->getParticleCount(), 2);
}

TEST_F(ParticleSystemTest, DeadParticleIsReplacedByTheLastLiveOne) {
    auto* s = makeSystem(3, 1);
    ASSERT_NE(s, nullptr);
    s->addParticle(); // lives 1 s
    // Life is read when a particle is made, so this affects only those added later and the three
    // get different lifetimes.
    s->setLife(3);
    s->addParticle(); // 3 s
    s->setLife(2);
    s->addParticle(); // 2 s
    // Slot 0 runs out (1 - 1.5 < 0) and takes over the last live particle, the one with 2 s. The
    // same slot must then be handled again, or the moved particle would miss this step and keep 2
    // s instead of 0.5.
    s->update(1.5f);
    ASSERT_EQ(s->getParticleCount(), 2);
    EXPECT_EQ(s->getParticleIndex(), 2);
    // The 2 s particle moved into the first slot and was aged in the same step.
    EXPECT_NEAR(s->getParticles()[0].timeToLive, 0.5f, 1e-5f);
    EXPECT_NEAR(s->getParticles()[1].timeToLive, 1.5f, 1e-5f);
}

TEST_F(ParticleSystemTest, ResetKillsLiveParticlesOnTheNextUpdate) {
    auto* s = makeSystem(5, 10);
    ASSERT_NE(s, nullptr);
    s->setDuration(0.1f);
    s->setEmissionRate(100);
    // One step both fills the pool (0.2 s at 100 per second asks for more than five) and passes
    // the 0.1 s duration, so the system is inactive with live particles.
    s->update(0.2f);
    ASSERT_FALSE(s->isActive());
    ASSERT_GT(s->getParticleCount(), 0);
    s->resetSystem();
    EXPECT_TRUE(s->isActive());
    EXPECT_FLOAT_EQ(s->getElapsed(), 0.0f);
    // Without this the next update could emit new particles, and a count of 0 would no longer show
    // that the old ones died.
    s->setEmissionRate(0);
    s->update(0.01f);
    EXPECT_EQ(s->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, ColourSizeAndSpinMoveFromStartToEndOverTheLife) {
    auto* s = makeSystem(1, 2);
    ASSERT_NE(s, nullptr);
    s->setStartColor(Color4F(1, 0, 0, 1));
    s->setEndColor(Color4F(0, 0, 1, 0));
    s->setStartSize(10);
    s->setEndSize(20);
    s->setStartSpin(0);
    s->setEndSpin(90);
    s->addParticle();
    // Half a second of a 2 s life is one quarter of the way: red 1 - 0.25 = 0.75, size 10 + 10 *
    // 0.25 = 12.5, rotation 90 * 0.25 = 22.5.
    s->update(0.5f);
    const Particle& p = s->getParticles()[0];
    EXPECT_NEAR(p.color.r, 0.75f, 1e-5f);
    EXPECT_NEAR(p.color.g, 0.0f, 1e-5f);
    EXPECT_NEAR(p.color.b, 0.25f, 1e-5f);
    EXPECT_NEAR(p.color.a, 0.75f, 1e-5f);
    EXPECT_NEAR(p.size, 12.5f, 1e-4f);
    EXPECT_NEAR(p.rotation, 22.5f, 1e-4f);
}

TEST_F(ParticleSystemTest, EndSizeMinusOneKeepsTheStartSize) {
    auto* s = makeSystem(1, 2);
    ASSERT_NE(s, nullptr);
    s->setStartSizeVar(4); // varied once at spawn, then kept
    s->addParticle();
    // The size is random within the variance, so it is read back after the spawn instead of being
    // compared with a fixed number.
    const float start = s->getParticles()[0].size;
    // One second in all, half the life, so the particle in slot 0 is still alive when it is read.
    for (int i = 0; i < 10; ++i) s->update(0.1f);
    EXPECT_FLOAT_EQ(s->getParticles()[0].size, start);
    EXPECT_FLOAT_EQ(s->getParticles()[0].deltaSize, 0.0f);
}

TEST_F(ParticleSystemTest, RotationFollowsDirectionWhenAsked) {
    auto* s = makeSystem(1, 2);
    ASSERT_NE(s, nullptr);
    s->setSpeed(10);
    s->setAngle(90);
    // Must be set before addParticle(), since the rotation is checked without any update.
    // Directions count counterclockwise and rotations clockwise, so an angle of 90 becomes a
    // rotation of -90.
    s->setRotationIsDir(true);
    s->addParticle();
    EXPECT_NEAR(s->getParticles()[0].rotation, -90.0f, 1e-3f);
}

// One step of 0.1 s of a particle made with the emitter at the origin.
struct MotionCase {
    const char* name;
    Mode mode;
    int yCoordFlipped;
    float expectedX;
    float expectedY;
};

class ParticleMotionTest : public ParticleSystemTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(ParticleMotionTest, OneStepMovesTheParticle) {
    const MotionCase& c = GetParam();
    auto* s = makeSystem(1, 10);
    ASSERT_NE(s, nullptr);
    s->setYCoordFlipped(c.yCoordFlipped);
    s->setEmitterMode(c.mode);
    s->setAngle(45);
    if (c.mode == Mode::GRAVITY) {
        s->setSpeed(10 * std::sqrt(2.0f)); // direction (10, 10)
    } else {
        // With a constant radius and no turning the step length does not matter: the particle sits
        // at minus (cos 45°, sin 45°) * 10, about (-7.07, -7.07), and the flip changes the sign of
        // y.
        s->setStartRadius(10);
        s->setEndRadius(ParticleSystem::START_RADIUS_EQUAL_TO_END_RADIUS);
        s->setRotatePerSecond(0);
    }
    s->addParticle();
    s->update(0.1f);
    const Particle& p = s->getParticles()[0];
    EXPECT_NEAR(p.pos.x, c.expectedX, 1e-4f);
    EXPECT_NEAR(p.pos.y, c.expectedY, 1e-4f);
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Modes, ParticleMotionTest,
                         ::testing::Values(MotionCase{"GravityUpright", Mode::GRAVITY, 1, 1.0f, 1.0f},
                                           // Mirrored movement flips both axes in gravity mode...
                                           MotionCase{"GravityFlipped", Mode::GRAVITY, -1, -1.0f, -1.0f},
                                           // ...and only y on the circle of radius mode.
                                           MotionCase{"RadiusUpright", Mode::RADIUS, 1, -7.0710678f, -7.0710678f},
                                           MotionCase{"RadiusFlipped", Mode::RADIUS, -1, -7.0710678f, 7.0710678f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleSystemTest, GravityAndAccelerationsBendTheDirection) {
    auto* s = makeSystem(1, 10);
    ASSERT_NE(s, nullptr);
    s->setSourcePosition(Vec2(0, 0));
    s->setPosVar(Vec2(0, 0));
    s->setGravity(Vec2(0, -10));
    s->setRadialAccel(2);
    s->setTangentialAccel(3);
    s->setSpeed(10); // along x
    s->addParticle();
    // The direction changes before the particle moves: y becomes -10 * 0.5 = -5, and the position
    // then gets -5 * 0.5 = -2.5.
    s->update(0.5f); // at the origin: no radial or tangential part yet
    const Particle& p0 = s->getParticles()[0];
    EXPECT_NEAR(p0.modeA.dir.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p0.modeA.dir.y, -5.0f, 1e-5f);
    // A copy, because p0 refers to the live pool entry and the next update overwrites its
    // position.
    const Vec2 pos = p0.pos; // (5, -2.5)
    s->update(0.5f);
    const Particle& p1 = s->getParticles()[0];
    const float len = std::sqrt(pos.x * pos.x + pos.y * pos.y);
    const Vec2 radial(pos.x / len, pos.y / len);
    // The radial vector turned a quarter counterclockwise. Here radial is about (0.894, -0.447)
    // and tangential (0.447, 0.894), so the new direction comes to about (11.57, -9.11).
    const Vec2 tangential(-radial.y, radial.x);
    EXPECT_NEAR(p1.modeA.dir.x, 10.0f + (radial.x * 2 + tangential.x * 3) * 0.5f, 1e-4f);
    EXPECT_NEAR(p1.modeA.dir.y, -5.0f + (radial.y * 2 + tangential.y * 3 - 10) * 0.5f, 1e-4f);
}

// Where a particle made at the emitter's origin is drawn, in the emitter's
// space, after the emitter or its parent moved 30 points right.
struct PositionTypeCase {
    const char* name;
    PositionType type;
    // True moves the parent by 30 points, false the emitter itself.
    bool moveParent;
    float expectedX;
};

class ParticlePositionTypeTest : public ParticleSystemTest, public ::testing::WithParamInterface<PositionTypeCase> {};

TEST_P(ParticlePositionTypeTest, MovingTheEmitterOrItsParent) {
    const PositionTypeCase& c = GetParam();
    Node* parent = Node::create();
    // Away from the origin, the parent gives the emitter different coordinates in the world (120,
    // 120) and in the parent (20, 20), so the two spaces cannot be mistaken for each other.
    parent->setPosition(Vec2(100, 100));
    auto* s = makeSystem(1, 10);
    ASSERT_NE(s, nullptr);
    s->setPositionType(c.type);
    s->setPosition(Vec2(20, 20));
    // The parent must be in place before the particle is made, because a free particle remembers
    // where the emitter stood in the world at that moment.
    parent->addChild(s);
    s->addParticle();
    s->update(0.01f);
    ASSERT_NE(s->getQuads(), nullptr);
    // The quad is not rotated, so the mean of its left and right edges is the particle's centre.
    EXPECT_NEAR((s->getQuads()[0].bl.position.x + s->getQuads()[0].br.position.x) / 2, 0.0f, 1e-4f);

    if (c.moveParent)
        parent->setPosition(Vec2(130, 100));
    else
        s->setPosition(Vec2(50, 20));
    // Quads are written during update, so the move shows only after another step. A free particle
    // born at world x 120 lies at 120 - 150 = -30 from the moved emitter.
    s->update(0.01f);
    const TexturedQuad& q = s->getQuads()[0];
    EXPECT_NEAR((q.bl.position.x + q.br.position.x) / 2, c.expectedX, 1e-3f);
    EXPECT_NEAR((q.bl.position.y + q.tl.position.y) / 2, 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Types, ParticlePositionTypeTest,
                         ::testing::Values(
                             // Free particles stay put in the world.
                             PositionTypeCase{"FreeEmitterMoves", PositionType::FREE, false, -30.0f},
                             PositionTypeCase{"FreeParentMoves", PositionType::FREE, true, -30.0f},
                             // Relative particles stay put in the parent's space.
                             PositionTypeCase{"RelativeEmitterMoves", PositionType::RELATIVE, false, -30.0f},
                             PositionTypeCase{"RelativeParentMoves", PositionType::RELATIVE, true, 0.0f},
                             // Grouped particles go with the emitter.
                             PositionTypeCase{"GroupedEmitterMoves", PositionType::GROUPED, false, 0.0f},
                             PositionTypeCase{"GroupedParentMoves", PositionType::GROUPED, true, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The quad written for one particle.
struct QuadCase {
    const char* name;
    Vec2 position;
    float size;
    float rotation;
    Vec2 bottomLeft;
    Vec2 topRight;
};

class ParticleQuadTest : public ParticleSystemTest, public ::testing::WithParamInterface<QuadCase> {};

TEST_P(ParticleQuadTest, CornersFollowPositionSizeAndRotation) {
    const QuadCase& c = GetParam();
    auto* s = makeSystem(1, 10);
    ASSERT_NE(s, nullptr);
    // Grouped particles are placed relative to the emitter, so the quad depends only on source
    // position, size and rotation.
    s->setPositionType(PositionType::GROUPED);
    s->setSourcePosition(c.position);
    s->setStartSize(c.size);
    s->setStartSpin(c.rotation);
    // Equal start and end spin keep the rotation constant over the life.
    s->setEndSpin(c.rotation);
    s->addParticle();
    // A zero step writes the quad without ageing or moving the particle. For the quarter turn,
    // half the size is 1 and the corner offset (-1, -1) turns clockwise into (-1, 1).
    s->update(0.0f);
    ASSERT_EQ(s->getParticleIndex(), 1);
    const TexturedQuad& q = s->getQuads()[0];
    EXPECT_NEAR(q.bl.position.x, c.bottomLeft.x, 1e-5f);
    EXPECT_NEAR(q.bl.position.y, c.bottomLeft.y, 1e-5f);
    EXPECT_NEAR(q.tr.position.x, c.topRight.x, 1e-5f);
    EXPECT_NEAR(q.tr.position.y, c.topRight.y, 1e-5f);
    EXPECT_EQ(q.bl.position.z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ParticleQuadTest,
                         ::testing::Values(QuadCase{"Upright", Vec2(100, 50), 10, 0, Vec2(95, 45), Vec2(105, 55)},
                                           // Positive rotation turns clockwise: bottom-left goes to the top left.
                                           QuadCase{"QuarterTurn", Vec2(0, 0), 2, 90, Vec2(-1, 1), Vec2(1, -1)},
                                           QuadCase{"HalfTurn", Vec2(10, 10), 4, 180, Vec2(12, 12), Vec2(8, 8)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleSystemTest, QuadColourIsPremultipliedOnlyWhenOpacityModifiesRGB) {
    const struct {
        bool opacityModifiesRGB;
        // Channels are cut to whole bytes: 0.5 * 255 = 127.5 gives 127, and premultiplied green
        // 0.5 * 0.5 * 255 = 63.75 gives 63. Alpha is the same in both cases.
        Color4B expected;
    } cases[] = {{true, Color4B(127, 63, 0, 127)}, {false, Color4B(255, 127, 0, 127)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opacityModifiesRGB);
        auto* s = makeSystem(1, 10);
        ASSERT_NE(s, nullptr);
        s->setStartColor(Color4F(1, 0.5f, 0, 0.5f));
        s->setEndColor(Color4F(1, 0.5f, 0, 0.5f));
        s->setOpacityModifyRGB(c.opacityModifiesRGB);
        s->addParticle();
        s->update(0.0f);
        const TexturedQuad& q = s->getQuads()[0];
        for (const TexturedVertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) EXPECT_EQ(v->color, c.expected);
    }
}

TEST_F(ParticleSystemTest, IndicesMakeTwoTrianglesPerQuad) {
    auto* s = makeSystem(3, 1);
    ASSERT_NE(s, nullptr);
    // Quad i uses vertices 4i to 4i + 3, and its two triangles share the edge between the second
    // and third.
    const uint16_t expected[] = {0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9};
    ASSERT_NE(s->getIndices(), nullptr);
    // Comparing raw bytes also requires the stored indices to be 16 bits wide.
    EXPECT_EQ(std::memcmp(s->getIndices(), expected, sizeof(expected)), 0);
}

TEST_F(ParticleSystemTest, TextureCoordinatesCoverTheRectangle) {
    const unsigned char pixels[64 * 32 * 4] = {};
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(pixels, sizeof(pixels), Texture2D::PixelFormat::RGBA8888, 64, 32, Size(64, 32)));
    auto* s = makeSystem(2, 1);
    ASSERT_NE(s, nullptr);
    s->setTexture(texture);
    // Drops the reference from new; the system's own reference keeps the texture alive for the
    // checks below.
    texture->release();
    ASSERT_EQ(s->getTexture(), texture);
    // No particle exists yet: setting the texture fills in the coordinates of the whole pool, not
    // just of live quads.
    for (int i = 0; i < 2; ++i) {
        const TexturedQuad& q = s->getQuads()[i];
        EXPECT_EQ(q.bl.texCoords, Tex2F(0, 1));
        EXPECT_EQ(q.tr.texCoords, Tex2F(1, 0));
    }
    // In a 64 × 32 image, x runs from 16 / 64 = 0.25 to 48 / 64 = 0.75 and y from 8 / 32 = 0.25 to
    // 24 / 32 = 0.75. The second coordinate grows downwards, so the bottom corners have the larger
    // value.
    s->setTextureWithRect(texture, Rect(16, 8, 32, 16));
    const TexturedQuad& q = s->getQuads()[1];
    EXPECT_EQ(q.tl.texCoords, Tex2F(0.25f, 0.25f));
    EXPECT_EQ(q.bl.texCoords, Tex2F(0.25f, 0.75f));
    EXPECT_EQ(q.tr.texCoords, Tex2F(0.75f, 0.25f));
    EXPECT_EQ(q.br.texCoords, Tex2F(0.75f, 0.75f));
}

TEST_F(ParticleSystemTest, BlendFunctionFollowsTheTexturesAlpha) {
    const unsigned char pixels[4 * 4 * 4] = {};
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(pixels, sizeof(pixels), Texture2D::PixelFormat::RGBA8888, 4, 4, Size(4, 4)));
    auto* s = makeSystem(1, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getBlendFunc(), (BlendFunc{1, 0x303}));
    s->setTexture(texture);
    texture->release();
    // Either answer is accepted; what matters is that the source factor and the opacity flag both
    // agree with the texture. Colours are multiplied by opacity only to match premultiplied
    // pixels.
    if (texture->hasPremultipliedAlpha()) {
        EXPECT_EQ(s->getBlendFunc(), (BlendFunc{1, 0x303}));
        EXPECT_TRUE(s->isOpacityModifyRGB());
    } else {
        EXPECT_EQ(s->getBlendFunc(), (BlendFunc{0x302, 0x303}));
        EXPECT_FALSE(s->isOpacityModifyRGB());
    }
    s->setBlendAdditive(true);
    EXPECT_TRUE(s->isBlendAdditive());
    EXPECT_EQ(s->getBlendFunc(), (BlendFunc{0x302, 1}));
}

TEST_F(ParticleSystemTest, ShrinkingKeepsTheArraysAndGrowingClearsThem) {
    auto* s = makeSystem(10, 2);
    ASSERT_NE(s, nullptr);
    s->setEmissionRate(100);
    // The rate asks for about 50 particles, so the pool size is what limits the count to 10.
    s->update(0.5f);
    ASSERT_EQ(s->getParticleCount(), 10);

    // Changing the total also restarts the system and replaces the rate of 100 with total / life.
    s->setTotalParticles(4);
    EXPECT_EQ(s->getTotalParticles(), 4);
    EXPECT_EQ(s->getAllocatedParticles(), 10);
    EXPECT_FLOAT_EQ(s->getEmissionRate(), 2.0f); // 4 / 2 s
    EXPECT_TRUE(s->isActive());
    s->setEmissionRate(0);
    s->update(0.01f); // the restart killed every live particle
    EXPECT_EQ(s->getParticleCount(), 0);

    // More than the 10 allocated, so this time the arrays have to grow and the indices must cover
    // the new quads.
    s->setTotalParticles(40);
    EXPECT_EQ(s->getAllocatedParticles(), 40);
    EXPECT_EQ(s->getParticleCount(), 0);
    // The last index of the last quad: entry 239 holds 157, following the 3, 2, 1 pattern of the
    // second triangle.
    EXPECT_EQ(s->getIndices()[39 * 6 + 5], 39 * 4 + 1);
    s->setEmissionRate(1000);
    // Asks for about 1000 particles; the new total caps it at 40, and none reaches the end of its
    // 2 s life.
    s->update(1.0f);
    EXPECT_EQ(s->getParticleCount(), 40);
}

TEST_F(ParticleSystemTest, DescriptionNamesTagAndTotal) {
    // Created without a total, the system falls back to 150 particles, which the description
    // shows.
    auto* s = ParticleSystemQuad::create();
    ASSERT_NE(s, nullptr);
    s->setTag(3);
    EXPECT_EQ(s->getDescription(), "<ParticleSystemQuad | Tag = 3, Total Particles = 150>");
}

TEST_F(ParticleSystemTest, SameSeedGivesTheSameParticles) {
    auto run = [](unsigned seed) {
        // The variances draw on the C library's global generator, so each run must seed it before
        // making any particle.
        std::srand(seed);
        auto* s = makeSystem(30, 1);
        s->setLifeVar(0.5f);
        s->setSpeed(50);
        s->setSpeedVar(20);
        s->setAngleVar(180);
        s->setStartColorVar(Color4F(0.5f, 0.5f, 0.5f, 0));
        s->setPosVar(Vec2(5, 5));
        s->setEmissionRate(30);
        for (int i = 0; i < 20; ++i) s->update(1 / 30.f);
        // Copies the bytes of the live quads only, up to the particle index, so the result does
        // not depend on the system afterwards.
        return std::vector<unsigned char>(
            reinterpret_cast<const unsigned char*>(s->getQuads()),
            reinterpret_cast<const unsigned char*>(s->getQuads() + s->getParticleIndex()));
    };
    const auto a = run(7);
    const auto b = run(7);
    const auto c = run(8);
    // Two empty results would compare equal and prove nothing.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleSystemTest, BatchedSystemWritesIntoTheBatchAndHidesDeadQuads) {
    auto* batch = ParticleBatchNode::create(nullptr, 8);
    ASSERT_NE(batch, nullptr);
    auto* s = makeSystem(2, 1);
    ASSERT_NE(s, nullptr);
    // The system's quads start at index 4 of the batch, and each particle adds its own atlas
    // index, so the two particles use quads 4 and 5.
    s->setAtlasIndex(4);
    s->setBatchNode(batch);
    // Once batched, the system has no quads of its own and writes to the batch's.
    EXPECT_EQ(s->getQuads(), nullptr);
    s->setPosition(Vec2(50, 60));
    s->setPositionType(PositionType::GROUPED);
    s->addParticle();
    s->setLife(3);
    s->addParticle();
    s->update(0.5f);
    // The batch draws in its own space: the emitter's position is added.
    EXPECT_NEAR(batch->getQuads()[4].bl.position.x, 45.0f, 1e-4f);
    EXPECT_NEAR(batch->getQuads()[5].tr.position.y, 65.0f, 1e-4f);
    // At 1.1 s the particle with 1 s is gone and the other has 1.9 s left. Quad 4 is collapsed to
    // zero so that nothing of the dead particle remains visible.
    s->update(0.6f); // the first particle dies
    EXPECT_EQ(s->getParticleCount(), 1);
    EXPECT_EQ(batch->getQuads()[4].bl.position.x, 0.0f);
    EXPECT_EQ(batch->getQuads()[4].tr.position.y, 0.0f);
    // The survivor took the dead one's slot, and the vacated slot the dead one's index.
    EXPECT_EQ(s->getParticles()[0].atlasIndex, 1u);
    // Swapping the indices keeps each quad assigned to exactly one slot, so a later particle in
    // slot 1 can reuse quad 4.
    EXPECT_EQ(s->getParticles()[1].atlasIndex, 0u);
}

// Records its own destruction, and whether that happened while its update was
// still running.
class ObservedSystem : public ParticleSystemQuad {
public:
    static ObservedSystem* create(bool* destroyed, bool* destroyedInsideUpdate) {
        auto* s = new (std::nothrow) ObservedSystem();
        if (!s || !s->initWithTotalParticles(4)) {
            delete s;
            return nullptr;
        }
        s->_destroyed = destroyed;
        s->_destroyedInsideUpdate = destroyedInsideUpdate;
        // When the pool lets go, the parent's reference is the only one left, so removal from the
        // parent destroys the system.
        s->autorelease();
        return s;
    }
    ~ObservedSystem() override { *_destroyed = true; }
    void update(float dt) override {
        // The members are gone if the base update destroys this object, so the pointers are copied
        // to locals first.
        bool* destroyed = _destroyed;
        bool* inside = _destroyedInsideUpdate;
        ParticleSystemQuad::update(dt);
        if (*destroyed) *inside = true; // only the saved pointers are touched
    }

private:
    // Both flags belong to the test and must outlive the system, whose destructor writes to the
    // first.
    bool* _destroyed = nullptr;
    bool* _destroyedInsideUpdate = nullptr;
};

TEST_F(ParticleSystemTest, AutoRemovedSystemLeavesItsParentAfterItsUpdateNotInsideIt) {
    bool destroyed = false;
    bool destroyedInsideUpdate = false;
    Scene* scene = Scene::create();
    Node* holder = Node::create();
    scene->addChild(holder);
    auto* s = ObservedSystem::create(&destroyed, &destroyedInsideUpdate);
    ASSERT_NE(s, nullptr);
    s->setLife(0.25f);
    s->setStartSize(4);
    s->setStartColor(Color4F(1, 1, 1, 1));
    s->setEndColor(Color4F(1, 1, 1, 1));
    s->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    s->setEmissionRate(8);
    // Emission ends after about 0.3 s and the last particle lives 0.25 s more, so the system
    // finishes well within the 2 s simulated below.
    s->setDuration(0.3f);
    s->setAutoRemoveOnFinish(true);
    holder->addChild(s); // the parent holds the only reference
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    // A frame of no length lets the scene change take effect before any simulation time passes.
    frame(0);
    ASSERT_TRUE(s->isRunning());

    bool sawParticles = false;
    for (int i = 0; i < 40 && !destroyed; ++i) {
        frame(0.05f);
        // Once destroyed is set, s points to a dead object, so the flag has to be tested first.
        if (!destroyed && s->getParticleCount() > 0) sawParticles = true;
    }
    // Rules out a system that vanished without ever emitting.
    EXPECT_TRUE(sawParticles);
    EXPECT_TRUE(destroyed) << "the finished system should have left its parent and gone";
    EXPECT_FALSE(destroyedInsideUpdate) << "the system was destroyed while its own update ran";
    EXPECT_EQ(holder->getChildrenCount(), 0);
    // Leaves the scene while the two flags are still in scope.
    replaceWithEmptyScene();
}

} // namespace
