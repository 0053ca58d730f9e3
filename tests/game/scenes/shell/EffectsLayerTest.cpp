// The front effects layer and its particles on a real Box2D world (level
// ground 0x0200 with its top at y = 0), the real engine on the headless view,
// the game's generated sprite sheets, real game data in a temporary folder, a
// manual clock and a seeded generator.

#include "game/scenes/shell/EffectsFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// ---- particles ----------------------------------------------------------

TEST_F(EffectsTest, EachKindShowsItsFrame) {
    // The area matters for types 11 and 12: type 11 shows ground pictures in areas 0 to 2 but the
    // swamp set in area 4, and type 12 changes to the beach set in area 3. The numbers are not
    // gapless, as with 1, 2 and 4 for the swamp ground. Types 32 and -4 lie outside the table and
    // fall back to empty.png.
    const struct {
        int type;
        int area;
        std::set<std::string> frames;
    } rows[] = {
        {0, 0, {"blood_drop_big_1.png", "blood_drop_big_2.png"}},
        {2, 0, {"spark_particle_1.png", "spark_particle_4.png"}},
        {4, 0, {"spark_particle_2.png", "spark_particle_3.png"}},
        {5, 0, {"spark_square_2.png"}},
        {7, 0, {"jetpack_ring.png"}},
        {9, 0, {"swamp_bubble.png"}},
        {10, 0, {"wood_particle_1.png", "wood_particle_2.png", "wood_particle_3.png", "wood_particle_4.png"}},
        {11, 0, {"ground_particle_swamp_1.png", "ground_particle_swamp_2.png", "ground_particle_swamp_4.png"}},
        {11,
         1,
         {"ground_particle_beach_1.png", "ground_particle_beach_2.png", "ground_particle_beach_3.png",
          "ground_particle_beach_4.png"}},
        {11,
         2,
         {"ground_particle_snow_1.png", "ground_particle_snow_2.png", "ground_particle_snow_3.png",
          "ground_particle_snow_4.png"}},
        {11, 4, {"swamp_particle_swamp_1.png", "swamp_particle_swamp_2.png", "swamp_particle_swamp_3.png"}},
        {12, 0, {"swamp_particle_swamp_1.png", "swamp_particle_swamp_2.png", "swamp_particle_swamp_3.png"}},
        {12, 3, {"swamp_particle_beach_1.png", "swamp_particle_beach_2.png", "swamp_particle_beach_3.png"}},
        {13, 0, {"gun_flame_spark_1.png", "gun_flame_spark_2.png"}},
        {16, 0, {"gun_flame_spark_tesla_3.png", "gun_flame_spark_tesla_4.png"}},
        {17, 0, {"gun_flame_spark_harpoon_3_1.png", "gun_flame_spark_harpoon_3_2.png"}},
        {19, 0, {"coin_sparkle_1.png"}},
        {20, 0, {"coin_sparkle_2.png"}},
        {21, 0, {"explosion_smoke_2.png"}},
        {24, 0, {"plutonium_explosion_smoke_1.png"}},
        {25, 0, {"headshot_particle.png"}},
        {26, 0, {"snowflake_1.png", "snowflake_2.png", "snowflake_4.png"}},
        {27, 0, {"snowflake_kiosk_1.png", "snowflake_kiosk_2.png", "snowflake_kiosk_4.png"}},
        {29, 0, {"air_bubble.png"}},
        {30, 0, {"water_drop.png"}},
        {31, 0, {"plutonium_zombie_particle.png"}},
        {32, 0, {"empty.png"}},
        {-4, 0, {"empty.png"}},
    };
    for (const auto& r : rows) {
        GameState::getInstance()->currentArea = r.area;
        std::set<std::string> seen;
        // One particle shows one picture, so the set has to be gathered from many. With four
        // equally likely pictures, a given one is missed 40 times with a chance of 0.75^40, about
        // 1 in 100,000, and the fixed seed makes the outcome repeat.
        for (int i = 0; i < 40; ++i) {
            auto p = Box2dParticle::create(nullptr, r.type, Vec2(), Vec2(1, 1), Vec2(), false, 1, 1, 0, 0);
            ASSERT_NE(p, nullptr) << r.type;
            seen.insert(p->getFrameName());
        }
        // Comparing whole sets catches both a listed picture that did not turn up and a picture
        // that is not listed.
        EXPECT_EQ(seen, r.frames) << "type " << r.type << " area " << r.area;
    }
    // A type outside the table must still give a usable particle, with scale 0.75 and fade mode 0,
    // instead of a null pointer.
    auto unknown = Box2dParticle::create(nullptr, 32, Vec2(), Vec2(1, 1), Vec2(), false, 1, 1, 0, 0);
    EXPECT_FLOAT_EQ(unknown->getScale(), 0.75f);
    EXPECT_EQ(unknown->getFadeMode(), 0);
    // Colours of the type table: harpoon sparks are orange, smoke starts red.
    auto harpoon = Box2dParticle::create(nullptr, 17, Vec2(), Vec2(1, 1), Vec2(), false, 1, 1, 0, 0);
    EXPECT_EQ(harpoon->getColor(), Color3B(255, 180, 60));
    auto smoke = Box2dParticle::create(nullptr, 22, Vec2(), Vec2(1, 1), Vec2(), false, 1, 1, 0, 0);
    EXPECT_EQ(smoke->getColor(), Color3B(255, 100, 0));
    EXPECT_EQ(smoke->getFadeMode(), 2);
}

// Every draw comes from the one seeded generator: the same seed repeats every
// particle of a burst frame by frame.
TEST_F(EffectsTest, SameSeedSameParticles) {
    // Seeds the generator, launches one particle of every type and records 50 frames. Two runs can
    // match only if they draw the same numbers in the same order, so an additional draw anywhere
    // in a particle's life shows up as a difference.
    auto run = [&](unsigned seed) {
        std::srand(seed);
        std::vector<std::shared_ptr<Box2dParticle>> burst;
        for (int type = 0; type < Box2dParticle::kTypeCount; ++type) {
            // These draws come from the generator under test as well. With randomUnit() between 0
            // and 1 the angle covers a full turn and the speed runs from 2 to 6 points a frame.
            const float a = 2 * 3.14159f * randomUnit();
            const float s = 2 + 4 * randomUnit();
            burst.push_back(holder->addParticle(type, Vec2(100 + type * 10, 40), Vec2(std::cos(a) * s, std::sin(a) * s),
                                                Vec2(0, -0.3f), 1.0f, 0.98f, 0.4f));
        }
        std::vector<std::vector<float>> trace;
        for (int f = 0; f < 50; ++f) {
            frames(1);
            std::vector<float> row;
            for (const auto& p : burst) {
                // Seven numbers for each particle. Opacity and the dead flag become floats so that
                // one vector comparison covers the whole row.
                row.insert(row.end(), {p->getPositionX(), p->getPositionY(), p->getRotation(), p->getScaleX(),
                                       p->getScaleY(), float(p->getOpacity()), float(p->isDead())});
            }
            trace.push_back(row);
        }
        // Particles still in flight would draw during the next run.
        for (const auto& p : burst) p->removeFromParent();
        return trace;
    };
    const auto first = run(42);
    const auto second = run(42);
    ASSERT_EQ(first.size(), second.size());
    // The floats are compared exactly, without tolerance, since equal draws must give equal
    // arithmetic. The fatal form stops at the first differing frame, as the later ones would
    // differ too.
    for (size_t f = 0; f < first.size(); ++f) ASSERT_EQ(first[f], second[f]) << "frame " << f;
    // Guards against an empty success: if the particles ignored the seed, the comparison above
    // would pass without proving anything.
    EXPECT_NE(run(43), first) << "another seed, another burst";
}

TEST_F(EffectsTest, ZeroVelocityEndsAtOnce) {
    // Lifetime 5 and height 50 rule out the other endings, age and landing, so the zero velocity
    // alone brings on the fade.
    auto p = particle(world.get(), 2, Vec2(0, 50), Vec2(0, 0), Vec2(0, -0.3f), 5, 1, 0.5f);
    frames(1);
    EXPECT_EQ(p->getOpacity(), uint8_t(255 * (1 - 30 / 255.0f))) << "the first frame already fades";
    // The first frame took 30 of 255. At that pace 255 / 30 = 8.5, so the particle is gone by the
    // ninth frame, and ten have run here.
    frames(9);
    EXPECT_TRUE(p->isDead());
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(EffectsTest, MirrorBounceOffTheFloor) {
    // From 2 points above the ground towards (3, -4): the ray meets the floor
    // (normal (0, 1)) and half the speed comes back mirrored.
    auto p = particle(world.get(), 2, Vec2(0, 2), Vec2(3, -4), Vec2(0, 0), 5, 1, 0.5f);
    // Velocity counts in points per frame, so this single step would end at (3, -2), below the
    // floor. The ray reaches y = 0 halfway, at x = 1.5. Mirroring (3, -4) gives (3, 4), and bounce
    // 0.5 makes it (1.5, 2).
    frames(1);
    EXPECT_NEAR(p->getVelocity().x, 1.5f, 1e-3f);
    EXPECT_NEAR(p->getVelocity().y, 2.0f, 1e-3f);
    // After the contact at (1.5, 0) the particle moves on by a tenth of its new velocity, (0.15,
    // 0.2), and so leaves the frame clear of the floor at (1.65, 0.2).
    EXPECT_NEAR(p->getPositionX(), 1.5f + 0.15f, 1e-3f);
    EXPECT_NEAR(p->getPositionY(), 0.2f, 1e-3f);
    EXPECT_FALSE(p->isResting());

    // Bounce 0 lands on contact; a shrinking kind then ends at once.
    auto flat = particle(world.get(), 19, Vec2(0, 2), Vec2(3, -4), Vec2(0, 0), 5, 1, 0);
    frames(1);
    EXPECT_TRUE(flat->isResting());
    // The landing cuts the lifetime of 5 to below zero, which starts the end phase of this kind
    // without waiting for its age.
    EXPECT_LT(flat->getLifetime(), 0);
    EXPECT_LT(flat->getScaleY(), flat->getScaleX()) << "it flattens while it ends";
    // A bounce too slow to go on (below 0.5) lands too.
    auto slow = particle(world.get(), 2, Vec2(0, 2), Vec2(3, -4), Vec2(0, 0), 5, 1, 0.05f);
    // Bounce 0.05 turns (3, -4) into (0.15, 0.2), a speed of 0.25. That is under the limit of 0.5,
    // while the first particle kept 2.5 and flew on.
    frames(1);
    EXPECT_TRUE(slow->isResting());
    // Type 2 rests with its remaining lifetime, less one ordinary frame, where type 19 above had
    // its lifetime cut on landing.
    EXPECT_FLOAT_EQ(slow->getLifetime(), 5 - 0.016667f);
}

TEST_F(EffectsTest, WorldlessParticlesNeverCollide) {
    // Without a world the ground of the level is not there.
    auto p = particle(nullptr, 2, Vec2(0, 50), Vec2(3, -4), Vec2(0, 0), 5, 1, 0.5f);
    frames(1);
    // With damping 1 and no gravity the step is plain addition: (0, 50) + (3, -4) = (3, 46).
    EXPECT_EQ(p->getPosition(), Vec2(3, 46));
    EXPECT_FALSE(p->isResting());
    // It lands at its ground level (0 unless set).
    frames(12);
    // Thirteen frames have run by now: at 4 points a frame, 50 - 13 * 4 = -2 is the first height
    // at or below the ground level of 0.
    EXPECT_TRUE(p->isResting());
    EXPECT_LE(p->getPositionY(), 0);

    // A kiosk snowflake falls to its ground level, lands and, shrinking kind,
    // flattens and fades from the next frame.
    auto flake = particle(nullptr, 27, Vec2(0, 60), Vec2(0, -3), Vec2(), 15, 1, 0);
    flake->setGroundLevel(50);
    int fell = 0;
    // The flake has 10 points to fall at a starting speed of 3 a frame, so a few frames are
    // enough. The limit of 100 keeps the test from hanging if it does not land, and the assertion
    // after the loop reports that case.
    while (!flake->isResting() && fell < 100) {
        frames(1);
        ++fell;
    }
    ASSERT_TRUE(flake->isResting());
    EXPECT_LE(flake->getPositionY(), 50);
    // Flattening squeezes the height, so the width taken at landing serves as the measure for the
    // vertical scale one frame later.
    const float base = flake->getScaleX();
    frames(1);
    EXPECT_LT(flake->getScaleY(), base);
    EXPECT_LT(flake->getOpacity(), 255);
    frames(12);
    EXPECT_TRUE(flake->isDead());
    EXPECT_EQ(flake->getParent(), nullptr);

    // The snow theme's flakes stay until their owner asks for their removal.
    auto owned = particle(nullptr, 26, Vec2(0, 60), Vec2(0, -3), Vec2(), 15, 1, 0);
    // Type 26 separates dying from leaving the scene. It also ignores the zero gravity passed in
    // and draws its own downward pull between 0.1 and 0.25; the 1e-6 leaves room for float
    // rounding at both ends of that range.
    EXPECT_TRUE(owned->isRemovedByOwner());
    EXPECT_FLOAT_EQ(owned->getGravity().x, 0);
    EXPECT_LT(owned->getGravity().y, -0.1f + 1e-6f);
    EXPECT_GE(owned->getGravity().y, -0.25f - 1e-6f);
    owned->setGroundLevel(50);
    frames(40);
    ASSERT_TRUE(owned->isDead());
    // Dead, yet still a child of the scene: its owner may go on holding it, and the particle does
    // not detach itself.
    EXPECT_EQ(owned->getParent(), scene);
    // Setting the flag removes nothing by itself. The particle acts on it in its next update,
    // hence the additional frame before the check.
    owned->_removeRequested = true;
    frames(1);
    EXPECT_EQ(owned->getParent(), nullptr);
}

TEST_F(EffectsTest, WhiteParticlesAreTintedUnderWater) {
    const float surface = 100;
    auto white = particle(nullptr, 2, Vec2(0, 50), Vec2(2, 0), Vec2(0, -0.5f), 5, 1, 0.5f, true, surface);
    auto coloured = particle(nullptr, 17, Vec2(0, 50), Vec2(2, 0), Vec2(0, -0.5f), 5, 1, 0.5f, true, surface);
    auto dry = particle(nullptr, 2, Vec2(0, 150), Vec2(2, 0), Vec2(0, -0.5f), 5, 1, 0.5f, true, surface);
    // All three start with the same velocity, gravity and damping 1, so differences after one
    // frame come from the water or the type. Two lie 50 points below the surface and one 50 above;
    // of the lower two, the harpoon spark has a colour of its own and must keep it.
    frames(1);
    EXPECT_EQ(white->getColor(), Color3B(205, 220, 255));
    EXPECT_EQ(coloured->getColor(), Color3B(255, 180, 60));
    EXPECT_EQ(dry->getColor(), Color3B(255, 255, 255));
    // Under water the velocity keeps 0.95 and gravity pulls at 0.7.
    EXPECT_NEAR(white->getVelocity().x, 2 * 0.95f, 1e-5f);
    // Gravity is added first and the drag then applies to the sum: (0 - 0.5 * 0.7) * 0.95 =
    // -0.3325. In the other order the result would be -0.35.
    EXPECT_NEAR(white->getVelocity().y, -0.5f * 0.7f * 0.95f, 1e-5f);
    EXPECT_NEAR(dry->getVelocity().x, 2, 1e-5f);
    EXPECT_NEAR(dry->getVelocity().y, -0.5f, 1e-5f);
}

TEST_F(EffectsTest, AirBubblesRiseCappedAndPopAtTheSurface) {
    // The bubble gets its water data as arguments and no holder at all. The pop is looked for on
    // this one because creating it made it the current holder.
    auto wet = waterHolder(100);
    ASSERT_TRUE(wet->hasWater());
    auto bubble = particle(nullptr, 29, Vec2(0, 60), Vec2(9, 12), Vec2(0, 0.1f), 5, 1, 0.8f, true, 100);
    frames(1);
    // Both start values lie above the caps. The upward limit grows with the bubble's size: at
    // scale 0.5 it is 2 * 0.5 + 3 = 4 instead of the 12 asked for. Sideways, 9 is cut to at most
    // 8.
    EXPECT_LE(bubble->getVelocity().y, 2 * bubble->getScaleX() + 3 + 1e-5f);
    EXPECT_LE(bubble->getVelocity().x, 8.0f);
    int n = 0;
    // The lifetime of 5 s equals 300 frames, so a bubble that dies within these 60 was ended by
    // the surface and not by its age.
    while (!bubble->isDead() && n < 60) {
        frames(1);
        ++n;
    }
    ASSERT_TRUE(bubble->isDead());
    EXPECT_GT(bubble->getPositionY(), 100);
    EXPECT_EQ(bubble->getParent(), nullptr);
    EXPECT_EQ(wet->countOf("bubblePop"), 1u) << "the pop shows at the surface";

    // An ending bubble or drop deep under water vanishes without its pop.
    wet->addLevelForegroundLayer();
    // The limit is 20 points below the surface and includes its edge: 100 - 80 = 20 still pops,
    // 100 - 79 = 21 does not. The return value tells whether a pop was shown.
    EXPECT_TRUE(wet->addPoppingBubbleAnimationToPosition(Vec2(0, 80), 1));
    EXPECT_FALSE(wet->addPoppingBubbleAnimationToPosition(Vec2(0, 79), 1));

    // A water drop ends when it falls below the surface.
    auto drop = particle(nullptr, 30, Vec2(0, 104), Vec2(0, -3), Vec2(0, -0.2f), 5, 1, 0.8f, true, 100);
    // Gravity joins the velocity before the move. The first frame goes 3.2 down to 100.8, still
    // above the surface; the second goes 3.4 down to 97.4 and crosses it.
    frames(1);
    EXPECT_FALSE(drop->isDead());
    EXPECT_NEAR(drop->getRotation(), 90, 1e-3f) << "a drop turns with its motion";
    frames(1);
    EXPECT_TRUE(drop->isDead());
}

TEST_F(EffectsTest, BodyPartsPushOnlyTheParticlesThatSeeThem) {
    // A moving character body above the ground.
    b2BodyDef def;
    // A kinematic body ignores gravity and is not slowed by contacts, so its speed stays at the 2
    // m/s set here.
    def.type = b2_kinematicBody;
    def.position.Set(0, 3);
    def.linearVelocity.Set(2, 0);
    b2Body* body = world->CreateBody(&def);
    // The particle only asks whether the body belongs to a character's part.
    auto part = qm_node_allocator<ActorBodyPart>::create();
    ASSERT_NE(part, nullptr);
    // The pointer goes through Node* before it becomes an integer, because code that reads it back
    // as a Node needs exactly that address. User data keeps nothing alive, so part has to outlive
    // the body.
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<Node*>(part.get()));
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    body->CreateFixture(&box, 1);

    // Falling onto the body from above: swamp bubbles see it and are pushed.
    auto seeing = particle(world.get(), 8, Vec2(0, 130), Vec2(0, -20), Vec2(), 5, 1, 0);
    // A spark passes through it to the ground.
    auto blind = particle(world.get(), 2, Vec2(0, 130), Vec2(0, -20), Vec2(), 5, 1, 0);
    // Both particles cover y = 130 to 110 in this one frame and cross the top of the body on the
    // way. The ground is still far below, so whatever stops one of them must be the body.
    frames(1);
    EXPECT_FALSE(seeing->isResting()) << "pushed, it stays in flight";
    EXPECT_GT(seeing->getVelocity().x, 1.0f) << "it takes on the body's speed";
    EXPECT_NEAR(blind->getPositionY(), 110, 1e-3f);
    // The body must go before the test ends, since its user data points to part, which is released
    // on return.
    world->DestroyBody(body);
}

TEST_F(EffectsTest, PlutoniumGlowFadesIn) {
    // Most kinds begin opaque, but this one climbs from transparent. After one frame it is partly
    // visible, and after seven it has reached full opacity, long before its lifetime of 5 s runs
    // out.
    auto glow = particle(nullptr, 31, Vec2(0, 60), Vec2(1, 0), Vec2(), 5, 1, 0);
    frames(1);
    EXPECT_GT(glow->getOpacity(), 0);
    EXPECT_LT(glow->getOpacity(), 255);
    frames(6);
    EXPECT_EQ(glow->getOpacity(), 255);
}

// ---- the layer ----------------------------------------------------------

TEST_F(EffectsTest, DefaultHolderUntilTheLevelMakesItsOwn) {
    EXPECT_EQ(FrontGraphicsHolder::getInstance(), holder) << "the level's holder is current";
    // With no current holder, getInstance() makes one on demand. It has neither world nor parent,
    // so code that asks for effects before a level exists still gets an object to call.
    FrontGraphicsHolder::setInstance(nullptr);
    auto fallback = FrontGraphicsHolder::getInstance();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->getWorld(), nullptr);
    EXPECT_EQ(fallback->getParent(), nullptr);
    EXPECT_EQ(FrontGraphicsHolder::getInstance(), fallback) << "made once";
    // Its particles run without a world.
    auto p = fallback->addParticle(2, Vec2(0, 2), Vec2(3, -4), Vec2(), 1, 1, 0.5f);
    ASSERT_NE(p, nullptr);
    // The particle takes its world from the holder that makes it, so one from the default holder
    // flies without collisions.
    EXPECT_FALSE(p->hasWorld());

    // Creating a holder takes over the current slot even when it is occupied. Code that stored the
    // earlier instance goes on talking to the old layer.
    auto replacement = FrontGraphicsHolder::create(world.get());
    EXPECT_EQ(FrontGraphicsHolder::getInstance(), replacement);
    EXPECT_NE(replacement, fallback);
}

TEST_F(EffectsTest, LayersAndTheirChildren) {
    ASSERT_NE(holder->getEffectsLayer(), nullptr);
    EXPECT_EQ(holder->getEffectsLayer()->getLocalZOrder(), 0);
    EXPECT_EQ(holder->getIndicatorLayer()->getLocalZOrder(), 1);
    EXPECT_EQ(holder->getSmellOverlay()->getParent(), holder.get());
    // The 13 throw dots wait hidden in their container on the effects layer.
    ASSERT_NE(holder->_itemThrowIndicator, nullptr);
    EXPECT_EQ(holder->_itemThrowIndicator->getParent(), holder->getEffectsLayer());
    EXPECT_EQ(holder->_itemThrowIndicator->getLocalZOrder(), 1000);
    EXPECT_EQ(holder->_itemThrowIndicator->getAnchorPoint(), Vec2(0, 0));
    EXPECT_FALSE(holder->_itemThrowIndicator->isVisible());
    ASSERT_EQ(holder->_itemThrowIndicatorDots.size(), 13u);
    for (const auto& dot : holder->_itemThrowIndicatorDots)
        EXPECT_EQ(dot->getParent(), holder->_itemThrowIndicator.get());

    // Scenery before the level made its foreground layer goes nowhere.
    auto early = qm_node_allocator<Node>::hold(Node::create());
    holder->addLevelForegroundChild(early, 3);
    EXPECT_EQ(early->getParent(), nullptr);
    holder->addLevelForegroundLayer();
    // The call before the layer existed was dropped and not queued, so the node has to be handed
    // over again. Scenery therefore needs addLevelForegroundLayer() first.
    holder->addLevelForegroundChild(early, 3);
    EXPECT_EQ(early->getParent(), holder->getLevelForegroundLayer());

    auto effect = qm_node_allocator<Node>::hold(Node::create());
    holder->addEffectChildWithZOrder(effect, 100);
    EXPECT_EQ(effect->getParent(), holder->getEffectsLayer());
    EXPECT_EQ(effect->getLocalZOrder(), 100);
    // The local variable still owns the node after its removal, which makes the parent check below
    // possible.
    holder->removeEffectChild(effect);
    EXPECT_EQ(effect->getParent(), nullptr);
    auto overlay = qm_node_allocator<Node>::hold(Node::create());
    holder->addOverlayChild(overlay);
    EXPECT_EQ(overlay->getLocalZOrder(), 20);

    auto bar = holder->addHealthBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), holder.get());
    EXPECT_EQ(bar->getLocalZOrder(), 2);
    auto cheer = holder->addCatchIndicator(2, nullptr);
    ASSERT_NE(cheer, nullptr);
    EXPECT_EQ(cheer->getLocalZOrder(), 6);
}

TEST_F(EffectsTest, SmellOverlayMergesTouchingClouds) {
    // Makes a sprite without a picture whose lower left corner sits at (x, y), so its rectangle
    // can be read straight from the arguments. The smell layer holds on to the sprite, so a caller
    // may drop the result.
    auto cloud = [&](float x, float y, float w, float h) {
        auto s = qm_node_allocator<Sprite>::hold(Sprite::create());
        s->setTextureRect(Rect(0, 0, w, h));
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(Vec2(x, y));
        holder->getSmellLayer()->addChild(s.get());
        return s;
    };
    DrawNode* overlay = holder->getSmellOverlay();
    frames(1);
    EXPECT_EQ(overlay->getTriangleVertexCount(), 0) << "no cloud, nothing drawn";

    cloud(10, 10, 40, 20);
    frames(1);
    // The vertex count of a single rectangle is measured and not written down, so the comparisons
    // below hold however many triangles a rectangle is drawn with.
    const int oneRect = overlay->getTriangleVertexCount();
    ASSERT_GT(oneRect, 0);

    // The first cloud covers x from 10 to 50 and y from 10 to 30; the second covers y from 15 to
    // 35, so their heights overlap and x alone decides. Sharing the edge at 50 already merges
    // them.
    const struct {
        float x;
        int rects;
    } rows[] = {
        {50, 1}, // touching exactly: one rectangle
        {51, 2}, // one point apart: two
    };
    for (const auto& r : rows) {
        auto second = cloud(r.x, 15, 30, 20);
        // The overlay is rebuilt during the update, so the new cloud counts only after a frame has
        // run.
        frames(1);
        EXPECT_EQ(overlay->getTriangleVertexCount(), r.rects * oneRect) << r.x;
        // The row must leave just the first cloud behind, or the next row would count three.
        second->removeFromParent();
    }
    // Clouds wholly off screen add nothing.
    const Size screen = Director::getInstance()->getWinSize();
    // One position past each edge of the screen. At x = -100 a cloud 40 wide ends at -60 and so
    // shows no part of itself.
    for (Vec2 off : {Vec2(-100, 10), Vec2(10, -100), Vec2(screen.width * 3, 10), Vec2(10, screen.height * 3)}) {
        auto away = cloud(off.x, off.y, 40, 20);
        frames(1);
        EXPECT_EQ(overlay->getTriangleVertexCount(), oneRect) << off.x << "," << off.y;
        away->removeFromParent();
    }
}

TEST_F(EffectsTest, ClearAllTearsTheLayerDown) {
    auto p = holder->addParticle(2, Vec2(0, 40), Vec2(1, 1), Vec2(), 1, 1, 0.5f);
    ASSERT_NE(p, nullptr);
    // clearAll() works on the current holder. The fixture and p keep their objects alive through
    // it, so the checks below read live nodes whose links have been cut.
    FrontGraphicsHolder::clearAll();
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(holder->getParent(), nullptr);
    EXPECT_EQ(holder->getEffectsLayer(), nullptr);
    auto next = FrontGraphicsHolder::getInstance();
    // The fixture still owns the old holder, so a new one cannot sit at the same address and the
    // pointers do tell them apart.
    EXPECT_NE(next, holder) << "a fresh default holder";
    // Effects asked of the torn-down holder go nowhere and do not crash.
    EXPECT_EQ(holder->addParticle(2, Vec2(0, 40), Vec2(1, 1), Vec2(), 1, 1, 0.5f)->getParent(), nullptr);
}

// ---- catch indicator ----------------------------------------------------

TEST_F(EffectsTest, CatchIndicatorByCount) {
    // The badge index follows min(count, 5) - 2: a count of 3 gives 1, 4 gives 2, and 7 is held at
    // 5 and gives 3, the last badge. A single catch gives -1 and shows none. The glow turns from
    // yellow to red at 4, where the sparkle and the other sound join in.
    const struct {
        int count;
        bool glow;
        bool sparkle;
        int badge; // index of "2x".."5x", -1 none
        Color3B glowColour;
        const char* sound;
    } rows[] = {
        {1, false, false, -1, Color3B(255, 255, 255), nullptr},
        {3, true, false, 1, Color3B(255, 255, 150), "cashreg_counter_bell.aifc"},
        {4, true, true, 2, Color3B(255, 70, 70), "level_up_items.aifc"},
        {7, true, true, 3, Color3B(255, 70, 70), "level_up_items.aifc"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.count);
        // Without this the indices 0 and 1 used below would point at the sounds of the row before.
        sounds.clear();
        auto cheer = holder->addCatchIndicator(r.count, nullptr);
        ASSERT_NE(cheer, nullptr);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0], "zombie_catch-1.aifc");
        EXPECT_EQ(cheer->getGlow()->isVisible(), r.glow);
        EXPECT_EQ(cheer->getSparkle()->isVisible(), r.sparkle);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(cheer->getMultiplierImages()[i]->isVisible(), i == r.badge) << i;
        if (r.glow) {
            EXPECT_EQ(cheer->getGlow()->getColor(), r.glowColour);
        }
        // The letters start low and transparent and slide into place.
        EXPECT_EQ(cheer->getLetters()[0]->getOpacity(), 0);
        frames(30); // 0.5 s
        EXPECT_EQ(cheer->getLetters()[0]->getPosition(), Vec2(-105, -10));
        EXPECT_EQ(cheer->getLetters()[5]->getPosition(), Vec2(94, 11));
        // The second sound is due by 33 frames, 0.55 s after the start. The count of 1 checked at
        // the beginning shows that it does not play together with the catch sound.
        frames(3);
        if (r.sound) {
            ASSERT_EQ(sounds.size(), 2u);
            EXPECT_EQ(sounds[1], r.sound);
        } else {
            EXPECT_EQ(sounds.size(), 1u);
        }
        // 30 + 3 + 141 = 174 frames make 2.9 s. The 12 after that bring it to 3.1 s, so the flag
        // is checked on both sides of the 3 s mark.
        frames(141); // 2.9 s
        EXPECT_EQ(cheer->getLetters()[5]->getOpacity(), 0) << "the word is gone";
        EXPECT_FALSE(cheer->_animationFinished);
        frames(12);
        EXPECT_TRUE(cheer->_animationFinished) << "finished 3 s after it started";
        cheer->removeFromParent();
    }
}

TEST_F(EffectsTest, LastLetterHoldsLongerInAMultiCatch) {
    // Single: the last letter starts at 0.25 s, arrives at 0.35 s, holds
    // 0.6 s and is gone at 1.05 s; in a multi-catch it holds 0.9 s.
    auto single = holder->addCatchIndicator(1, nullptr);
    auto multi = holder->addCatchIndicator(2, nullptr);
    // At 1.1 s the single letter has been gone since 1.05 s. The other arrived at 0.35 s and holds
    // for 0.9 s, until 1.25 s, then fades for 0.1 s and is gone at 1.35 s, before the second check
    // at 1.4 s.
    frames(66); // 1.1 s
    EXPECT_EQ(single->getLetters()[5]->getOpacity(), 0);
    EXPECT_GT(multi->getLetters()[5]->getOpacity(), 0);
    frames(18); // 1.4 s
    EXPECT_EQ(multi->getLetters()[5]->getOpacity(), 0);
}

// ---- hits and multi-catch -----------------------------------------------

// A character that counts its headshots and hands over its pointer icon.
class CountingZombie : public Actor {
public:
    void headshotReceived() override { ++headshots; }
    // Hands over the reference and clears its own, so a second call returns null. The tests read
    // an empty icon as the sign that it was taken.
    std::shared_ptr<Node> takeChallengeIndicator() override {
        auto taken = icon;
        icon.reset();
        return taken;
    }
    int headshots = 0;
    std::shared_ptr<ChallengeIndicator> icon;
};

// The scene holds the zombie as a child and the caller shares ownership. Each test takes it off
// the scene again when it is done.
std::shared_ptr<CountingZombie> makeZombie(Scene* scene, Vec2 position) {
    auto zombie = Actor::allocate<CountingZombie>();
    EXPECT_TRUE(zombie->initWithSpriteFrameName("empty.png"));
    zombie->setPosition(position);
    scene->addChild(zombie.get());
    return zombie;
}

TEST_F(EffectsTest, HitFlashTimings) {
    auto zombie = makeZombie(scene, Vec2(200, 100));
    // Seconds until each flash is gone: brief for tranquilizer and freezer.
    const struct {
        const char* name;
        std::function<void()> hit;
        float startScale;
        // Measured from the hit in seconds. The loop turns it into frames and checks shortly
        // before and shortly after.
        float goneAfter;
    } rows[] = {
        {"tranquilizer", [&] { holder->addZombieHitAnimation(5, Vec2(210, 120), zombie, false, 0); }, 0.4f, 0.15f},
        {"freezer", [&] { holder->addZombieHitAnimation(8, Vec2(210, 120), zombie, false, 0); }, 0.4f, 0.15f},
        {"harpoon", [&] { holder->addZombieHitAnimation(0, Vec2(210, 120), zombie, false, 0); }, 0, 0.25f},
        {"player", [&] { holder->addPlayerHitAnimationToPosition(Vec2(210, 120), zombie); }, 0, 0.25f},
        {"hazard", [&] { holder->addLevelHazardHitAnimation(3, Vec2(210, 120)); }, 0, 0.25f},
        {"surfboard", [&] { holder->addSurfboardHitAnimationToPoint(Vec2(210, 120)); }, 0.2f, 0.2f},
        {"balloon", [&] { holder->addBalloonPopToPosition(Vec2(210, 120)); }, 0, 0.1f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The layer already has children, such as the container of the throw dots, so the checks
        // compare against this count and not against zero.
        const size_t before = holder->getEffectsLayer()->getChildrenCount();
        r.hit();
        ASSERT_EQ(holder->getEffectsLayer()->getChildrenCount(), before + 1);
        // The newest child stands last in the list. The pointer owns nothing and must not be used
        // after the frames below, in which the flash ends.
        auto* flash = dynamic_cast<HitAnimation*>(holder->getEffectsLayer()->getChildren().back());
        ASSERT_NE(flash, nullptr);
        EXPECT_FLOAT_EQ(flash->getScale(), r.startScale);
        // Rounding matters because 0.15f * 60 may come out just under 9, which a plain cast would
        // cut to 8. For 0.25 s this gives 15: the flash must still be there after 13 frames and be
        // gone after 17, two frames of margin on either side.
        const int frameCount = static_cast<int>(std::lround(r.goneAfter * 60));
        frames(frameCount - 2);
        EXPECT_EQ(holder->getEffectsLayer()->getChildrenCount(), before + 1) << "still there";
        frames(4);
        EXPECT_EQ(holder->getEffectsLayer()->getChildrenCount(), before) << "gone";
    }
    EXPECT_TRUE(holder->getZombieHitAnimations().empty()) << "zombie flashes leave the list when they end";
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "balloon_pop.aifc"), 1);
    zombie->removeFromParent();
}

TEST_F(EffectsTest, ZombieFlashesFollowUntilDetached) {
    auto zombie = makeZombie(scene, Vec2(200, 100));
    holder->addZombieHitAnimation(3, Vec2(210, 130), zombie, false, 0);
    holder->addZombieHitAnimation(3, Vec2(190, 110), zombie, false, 0);
    ASSERT_EQ(holder->getZombieHitAnimations().size(), 2u);
    // A copy of the shared pointer, so the flash can still be examined after the holder has
    // dropped it from its list.
    auto first = holder->getZombieHitAnimations()[0];
    // The first flash was placed at (210, 130) with the zombie at (200, 100), an offset of (10,
    // 30). The move to (250, 100) must therefore take it to (260, 130).
    zombie->setPosition(Vec2(250, 100));
    frames(1);
    EXPECT_EQ(first->getPosition(), Vec2(260, 130)) << "it keeps its offset";
    // Detaching ends the following but not the flash. It stays in the list, runs out its time
    // where it stands and then leaves by itself.
    holder->detachHitAnimationsFromActor(zombie);
    zombie->setPosition(Vec2(300, 100));
    frames(1);
    EXPECT_EQ(first->getPosition(), Vec2(260, 130)) << "it stays where it was";
    frames(20);
    EXPECT_TRUE(holder->getZombieHitAnimations().empty());
    EXPECT_EQ(first->getParent(), nullptr);
    zombie->removeFromParent();
}

TEST_F(EffectsTest, HeadshotsSparkAndCount) {
    auto zombie = makeZombie(scene, Vec2(200, 100));
    // The headshot achievement's progress (its record is made on first use).
    auto progress = [] {
        // Before the first qualifying headshot there is no record to find, and that counts as zero
        // progress.
        auto a = GameCenterHelper::getInstance()->findAchievement(37);
        return a ? a->progress : 0;
    };
    // A headshot makes the zombie count and the sparks fly whatever the weapon, but the
    // achievement moves for weapons 0 and 2 and not for 3 and 5. The last row shows that a body
    // hit changes none of the three.
    const struct {
        int weapon;
        bool headshot;
        int achievementSteps;
    } rows[] = {{0, true, 1}, {2, true, 1}, {3, true, 0}, {5, true, 0}, {0, false, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.weapon);
        const int before = progress();
        const int headshots = zombie->headshots;
        // The sparks of earlier rows are still alive, as no frame runs between the rows. The
        // counts are therefore taken before and after the hit and subtracted.
        const size_t sparks = holder->countOf("particle");
        holder->addZombieHitAnimation(r.weapon, Vec2(200, 140), zombie, r.headshot, 0);
        EXPECT_EQ(progress() - before, r.achievementSteps);
        EXPECT_EQ(zombie->headshots - headshots, r.headshot ? 1 : 0);
        EXPECT_EQ(holder->countOf("particle") - sparks, r.headshot ? 5u : 0u);
        auto* flash = holder->getZombieHitAnimations().back().get();
        EXPECT_EQ(flash->getKind(), r.headshot ? 1 : 0);
        EXPECT_EQ(flash->getColor(), r.headshot ? Color3B(255, 255, 100) : Color3B(255, 255, 255));
    }
    frames(30);
    zombie->removeFromParent();
}

TEST_F(EffectsTest, MultiCatchByCountAndSubType) {
    auto data = GameData::getInstance();
    // Starts a new challenge of the given sub-type with no progress. The large duration and the
    // target of 50 keep it from running out or being completed while a row is checked. A failed
    // assertion leaves only this lambda, so the caller checks again that the challenge runs.
    auto run = [&](int subType) {
        auto challenge = data->getCurrentChallenge();
        ASSERT_NE(challenge, nullptr);
        challenge->type = 1;
        challenge->subType = subType;
        challenge->duration = 100000;
        challenge->target = 50;
        challenge->progress = 0;
        data->startChallenge(challenge);
    };
    // Sub-type 0 needs two zombies in one catch and sub-type 1 needs three, so the same catch of
    // two counts for one and not for the other. Catching more than needed still adds a single
    // step, as four zombies do in the last row.
    const struct {
        int runningSubType;
        int caught;
        bool gathered;
        int progress;
    } rows[] = {
        {0, 1, false, 0}, {0, 2, true, 1}, {1, 2, false, 0}, {1, 3, true, 1}, {0, 3, true, 1}, {0, 4, true, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.runningSubType) + " / " + std::to_string(r.caught));
        run(r.runningSubType);
        ASSERT_TRUE(data->runningChallengeMatches(1, r.runningSubType));
        const int before = data->getRunningChallenge()->progress;
        std::vector<std::shared_ptr<CountingZombie>> zombies;
        // checkMultiCatchChallenge() takes weak pointers. The strong ones in zombies keep the
        // characters alive while it looks at them.
        std::vector<std::weak_ptr<Actor>> caught;
        for (int i = 0; i < r.caught; ++i) {
            auto z = makeZombie(scene, Vec2(100 + 50 * i, 100));
            z->icon = ChallengeIndicator::create(true);
            z->icon->setPosition(Vec2(100 + 60 * i, 200));
            holder->addIndicatorChild(z->icon);
            zombies.push_back(z);
            caught.push_back(z);
        }
        // Icons gathered in earlier rows remain registered, so the check needs the difference.
        // However many were handed over, one is added.
        const size_t registered = holder->getChallengeIndicators().size();
        holder->checkMultiCatchChallenge(caught);
        EXPECT_EQ(data->getRunningChallenge()->progress - before, r.progress);
        EXPECT_EQ(zombies[0]->icon == nullptr, r.gathered) << "the icons are taken from the zombies";
        frames(30);
        EXPECT_EQ(holder->getChallengeIndicators().size() - registered, r.gathered ? 1u : 0u);
        for (auto& z : zombies) {
            // An icon that was not gathered still belongs to its zombie and would stay on the
            // layer into the next row.
            if (z->icon) z->icon->removeFromParent();
            z->removeFromParent();
        }
    }
}

TEST_F(EffectsTest, GatheredIconsMeetAtTheirAverage) {
    auto data = GameData::getInstance();
    std::vector<std::shared_ptr<CountingZombie>> zombies;
    std::vector<std::weak_ptr<Actor>> caught;
    std::vector<std::shared_ptr<ChallengeIndicator>> icons;
    for (int i = 0; i < 3; ++i) {
        auto z = makeZombie(scene, Vec2(100 + 50 * i, 100));
        if (i != 1) {
            z->icon = ChallengeIndicator::create(true);
            // Gives (100, 200) for i = 0 and (300, 240) for i = 2, whose mean is the meeting
            // point. Counting the zombie without an icon in the average would move it.
            z->icon->setPosition(Vec2(100 + 100 * i, 200 + 20 * i));
            holder->addIndicatorChild(z->icon);
            icons.push_back(z->icon);
        }
        zombies.push_back(z);
        caught.push_back(z);
    }
    // One zombie has no icon: the other two meet at (200, 220).
    holder->showMultiCatchChallengeAnimationFromZombies(caught);
    frames(30);
    // After half a second the move is over, so the position can be compared exactly.
    EXPECT_EQ(icons[0]->getPosition(), Vec2(200, 220));
    ASSERT_EQ(holder->getChallengeIndicators().size(), 1u);
    EXPECT_EQ(holder->getChallengeIndicators()[0], icons[0]) << "the first is kept";
    EXPECT_TRUE(icons[0]->isActive());
    EXPECT_TRUE(icons[1]->isRemoved());
    for (auto& icon : icons) icon->removeFromParent();
    for (auto& z : zombies) z->removeFromParent();
    (void)data;
}

// ---- debug drawing ------------------------------------------------------

TEST_F(EffectsTest, DebugMarkersAndLines) {
    // The horizontal scale is the length divided by 50: 100 points give 2 and 50 points give 1.
    // Rotation counts clockwise, which is why a line straight up has -90.
    const struct {
        Vec2 to;
        float rotation;
        float scaleX;
    } lines[] = {{Vec2(100, 0), 0, 2}, {Vec2(0, 100), -90, 2}, {Vec2(-50, 0), -180, 1}};
    for (const auto& r : lines) {
        auto line = holder->createLaserLine(Vec2(0, 0), r.to);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->getParent(), holder->getEffectsLayer());
        // Angles a full turn apart are equal here: for 180 against -180 the sum is 180 + 180 + 360
        // = 720, a multiple of 360, and the remainder is 0.
        EXPECT_NEAR(std::fmod(line->getRotation() - r.rotation + 360, 360), 0, 1e-3f) << r.to.x << "," << r.to.y;
        EXPECT_FLOAT_EQ(line->getScaleX(), r.scaleX);
        line->removeFromParent();
    }
    // Two counts are needed because the marker goes onto the effects layer and its label directly
    // onto the holder.
    const size_t before = holder->getEffectsLayer()->getChildrenCount();
    const size_t labels = holder->getChildrenCount();
    holder->addDebugSpriteWithText(Vec2(10, 20), Size(20, 40), Color3B(255, 0, 0), "");
    auto* marker = dynamic_cast<Sprite*>(holder->getEffectsLayer()->getChildren().back());
    ASSERT_NE(marker, nullptr);
    // The marker picture is stretched from a base of 10 points: 20 / 10 = 2 across and 40 / 10 = 4
    // up. The opacity of 51 is a fifth of 255.
    EXPECT_FLOAT_EQ(marker->getScaleX(), 2);
    EXPECT_FLOAT_EQ(marker->getScaleY(), 4);
    EXPECT_EQ(marker->getOpacity(), 51);
    EXPECT_EQ(holder->getChildrenCount(), labels) << "no text, no label";
    holder->addDebugSpriteWithText(Vec2(10, 20), Size(20, 40), Color3B(255, 0, 0), "pit");
    EXPECT_EQ(holder->getChildrenCount(), labels + 1);

    // Two lines made in the same instant each go after their own delay.
    const size_t markers = holder->getEffectsLayer()->getChildrenCount();
    EXPECT_EQ(markers, before + 2);
    // True as the last argument asks for a brief line and false for one that holds a second.
    // Giving the two brief ones different end points lets them share the same start and moment and
    // still be separate lines.
    holder->addDebugLineFromPosition(Vec2(0, 0), Vec2(10, 0), true);
    holder->addDebugLineFromPosition(Vec2(0, 0), Vec2(20, 0), true);
    holder->addDebugLineFromPosition(Vec2(0, 0), Vec2(30, 0), false);
    EXPECT_EQ(holder->getEffectsLayer()->getChildrenCount(), markers + 3);
    // A timer starts counting on the frame after it is scheduled.
    frames(2);
    EXPECT_EQ(holder->getEffectsLayer()->getChildrenCount(), markers + 1) << "both brief lines gone next frame";
    // This makes 59 frames since the lines were added, just short of a second. The three after it
    // reach 62, which also covers the one frame by which the timer starts late.
    frames(57);
    EXPECT_EQ(holder->getEffectsLayer()->getChildrenCount(), markers + 1) << "the long line holds for a second";
    frames(3);
    EXPECT_EQ(holder->getEffectsLayer()->getChildrenCount(), markers);
}

} // namespace
} // namespace gx::test
