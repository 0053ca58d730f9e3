// Baits in a real world (ground 0x0200 with its top at y = 0, the actors'
// contact listener): creation by kind, decay and its colour, bites and their
// kicks, taking and releasing, bouncing and the idle pulse.

#include "game/world/actors/ActorWorldFixture.h"

#include "engine/base/Log.h"
#include "game/world/actors/ContactListener.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/objects/Bait.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace gx::test {
namespace {

// Runs baits through the physics world and contact listener of the base fixture and reads their
// private fields directly. Tests get their baits from make or still, drive them by calling update,
// decay, eat or bounce themselves or by stepping the world, and then compare state with the played
// sounds, effects and pictures. The world, level and recorders are shared within a test, so counts
// add up until a test clears them.
class BaitTest : public ActorWorldFixture {
public:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        // The base SetUp has to run first, because the listener needs the level and is then
        // attached to the world.
        listener = std::make_unique<ContactListener>(level);
        world->SetContactListener(listener.get());
    }
    void TearDown() override {
        // The debug variables are a singleton that outlives a test, so the switch that one test
        // turns off is put back here for the tests after it.
        DebugVariables::getInstance()->baitBiteFeedback = true;
        // Box2D keeps only a raw pointer to the listener. It is detached before the listener is
        // destroyed, so that bodies removed during the base TearDown cannot call into freed
        // memory.
        world->SetContactListener(nullptr);
        listener.reset();
        ActorWorldFixture::TearDown();
    }

    // Calls the create of the concrete class T, so the caller has to pass the kind that belongs to
    // it. A rejected creation gives nullptr and adds nothing to the level. The shared pointer is
    // also stored in keep, so the bait survives after the caller's own pointer goes out of scope.
    template <class T = Bait>
    std::shared_ptr<T> make(int kind, const Vec2& at = Vec2(0, 300), bool facingRight = true, int serial = 4) {
        auto bait = T::create(world.get(), at, facingRight, kind, serial, false, 0);
        if (!bait) return nullptr;
        level->addChild(bait.get());
        keep.push_back(bait);
        return bait;
    }

    // A bait held still in the air, so that only the code under test moves
    // it.
    std::shared_ptr<Bait> still(int kind = 15) {
        auto bait = make(kind, Vec2(0, 3000));
        if (!bait) return nullptr;
        // A new bait is thrown with 3 m/s sideways and 7 m/s up and with a spin. Gravity and all
        // three motions are cancelled, so any speed measured later comes from the call under test.
        bait->_body->SetGravityScale(0);
        bait->_body->SetLinearVelocity(b2Vec2(0, 0));
        bait->_body->SetAngularVelocity(0);
        return bait;
    }

    // Compares the frame object itself with the one in the cache, not just a name or size. A
    // missing sprite counts as not showing the frame.
    bool showsFrame(const std::shared_ptr<Sprite>& sprite, const std::string& frame) const {
        return sprite && sprite->getSpriteFrame() == SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    }

    // A bait keeps all its stage pictures as children and shows one of them, so the tests expect 1
    // here. A result of 0 or 2 would mean a stage change hid or showed the wrong picture.
    int visibleStages(const Bait& bait) const {
        int n = 0;
        for (const auto& picture : bait._stagePictures)
            if (picture && picture->isVisible()) ++n;
        return n;
    }

    size_t count(const std::string& sound) const { return size_t(std::count(played.begin(), played.end(), sound)); }

    std::unique_ptr<ContactListener> listener;
};

TEST_F(BaitTest, EachKindMakesItsBodyAndPictures) {
    struct Case {
        int kind;
        // A function pointer per row, because the class passed to make has to be known at compile
        // time. The two subclass rows name their return type so that the lambda converts to this
        // signature.
        std::shared_ptr<Bait> (*create)(BaitTest&);
        // Indexed by stage up to Bait::kStageCount, so that constant must not grow past five
        // without longer rows here.
        const char* pictures[5];
    };
    // Kind 15 uses the same picture for stages 1 and 2, so that stage change is not visible by
    // frame alone. The other two kinds repeat one picture for all stages.
    const Case cases[] = {
        {15,
         [](BaitTest& t) { return t.make<Bait>(15); },
         {"brains_on_ground_big_2.png", "brains_on_ground_bitten_big_1.png", "brains_on_ground_bitten_big_1.png",
          "brains_on_ground_bitten_big_2.png", "brains_on_ground_bitten_big_3.png"}},
        {16,
         [](BaitTest& t) -> std::shared_ptr<Bait> { return t.make<BaitTranquilizer>(16); },
         {"brains_tranquilizer_on_ground_big_2.png", "brains_tranquilizer_on_ground_big_2.png",
          "brains_tranquilizer_on_ground_big_2.png", "brains_tranquilizer_on_ground_big_2.png",
          "brains_tranquilizer_on_ground_big_2.png"}},
        {17,
         [](BaitTest& t) -> std::shared_ptr<Bait> { return t.make<BaitSuper>(17); },
         {"brains_super_on_ground_big_2.png", "brains_super_on_ground_big_2.png", "brains_super_on_ground_big_2.png",
          "brains_super_on_ground_big_2.png", "brains_super_on_ground_big_2.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto bait = c.create(*this);
        ASSERT_NE(bait, nullptr);
        EXPECT_EQ(bait->getKind(), c.kind);
        EXPECT_EQ(bait->getSerial(), 4);
        EXPECT_TRUE(bait->_active);
        EXPECT_TRUE(bait->_decays);
        EXPECT_EQ(bait->_decayLimit, 1200);
        EXPECT_FLOAT_EQ(bait->_eatCapacity, 300);
        EXPECT_TRUE(bait->_splashOnWaterCrossing);
        EXPECT_TRUE(bait->isAvailable());
        // Thrown up and forward, spinning at most 5 rad/s.
        b2Body* body = bait->_body;
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, 3);
        EXPECT_FLOAT_EQ(body->GetLinearVelocity().y, 7);
        EXPECT_LE(std::fabs(body->GetAngularVelocity()), 5.0f);
        // Two circles of a thrown item.
        int fixtures = 0;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext(), ++fixtures) {
            EXPECT_EQ(f->GetType(), b2Shape::e_circle);
            EXPECT_EQ(f->GetFilterData().categoryBits, ThrownItem);
            EXPECT_EQ(f->GetFilterData().maskBits, CollisionMask::kThrownItem);
        }
        EXPECT_EQ(fixtures, 2);
        for (int i = 0; i < Bait::kStageCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(showsFrame(bait->_stagePictures[size_t(i)], c.pictures[i]));
            EXPECT_EQ(bait->_stagePictures[size_t(i)]->getParent(), bait->_image.get());
        }
        EXPECT_EQ(visibleStages(*bait), 1);
        // The ground picture is an alias of the current stage picture, not a sixth sprite. Colour
        // and frame checks elsewhere go through it.
        EXPECT_EQ(bait->_groundPicture, bait->_stagePictures[0]);
        EXPECT_TRUE(bait->_groundPicture->isVisible());
        EXPECT_EQ(bait->_image->getAnchorPoint(), Vec2(0, 0));
        EXPECT_TRUE(bait->_image->isCascadeColorEnabled());
    }
    // Facing left mirrors only the sideways part of the throw.
    auto left = make(15, Vec2(0, 300), false);
    ASSERT_NE(left, nullptr);
    EXPECT_FLOAT_EQ(left->_body->GetLinearVelocity().x, -3);
}

TEST_F(BaitTest, BadInputMakesNothingAndSaysWhy) {
    std::vector<std::string> lines;
    // The sink captures a local vector by reference, so the previous sink has to be back before
    // this test returns. It is restored ahead of the ASSERT below, which can return early.
    auto previous = gx::setLogSink([&](const std::string& line) { lines.push_back(line); });
    // A rejected creation must not leave a body behind in the world, so the count is compared
    // afterwards.
    const int bodies = world->GetBodyCount();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One reason per call: a kind just above the range 15 to 17, a negative kind, no world, and a
    // position that is not a number. Each must log exactly one line, which gives the four lines
    // checked below.
    EXPECT_EQ(Bait::create(world.get(), Vec2(0, 300), true, 18, 0, false, 0), nullptr);
    EXPECT_EQ(Bait::create(world.get(), Vec2(0, 300), true, -3, 0, false, 0), nullptr);
    EXPECT_EQ(Bait::create(nullptr, Vec2(0, 300), true, 15, 0, false, 0), nullptr);
    EXPECT_EQ(BaitSuper::create(world.get(), Vec2(nan, 300), true, 17, 0, false, 0), nullptr);
    gx::setLogSink(previous);
    EXPECT_EQ(world->GetBodyCount(), bodies);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("kind 18"), std::string::npos) << lines[0];
    drainPool();
}

TEST_F(BaitTest, AnUntouchedBaitDecaysOnFrame1201AndTurnsGreen) {
    // The frame multiplier scales the decay per update. The limit of 1200 is reached after 1200
    // updates at factor 1 and after 600 at factor 2, and one further update ends the bait, hence
    // 1201 and 601.
    for (float factor : {1.0f, 2.0f}) {
        SCOPED_TRACE(factor);
        FPSManager::getInstance()->setFrameMultiplier(factor);
        played.clear();
        effects->effects.clear();
        auto bait = still();
        ASSERT_NE(bait, nullptr);
        int updates = 0;
        // The cap turns a bait that never finishes into a failed count instead of an endless loop.
        while (!bait->isFinished() && updates < 2000) {
            bait->update(1 / 60.0f);
            ++updates;
            // White until the last 300 units, then greener.
            const float decay = bait->_decay;
            const Color3B colour = bait->_groundPicture->getColor();
            if (decay <= 900) {
                EXPECT_EQ(colour, Color3B(255, 255, 255)) << decay;
            }
            // Steps of 1 and of 2 both land exactly on 1050, and whole numbers of this size are
            // exact in a float, so the equality holds once in each run. Red and blue lose 1 per 5
            // units past 900: 150 / 5 = 30, so 255 becomes 225. At 1200 the loss is 60, which
            // gives 195.
            if (decay == 1050) {
                EXPECT_EQ(colour, Color3B(225, 255, 225));
            }
        }
        EXPECT_EQ(updates, factor == 1 ? 1201 : 601);
        EXPECT_EQ(bait->_groundPicture->getColor(), Color3B(195, 255, 195));
        EXPECT_EQ(count("brain_decay_01.aifc"), 1u);
        EXPECT_EQ(effects->countOf("brainsEating"), 2u);
        EXPECT_FALSE(bait->isAvailable());
        // Finished, it decays no further.
        const float decay = bait->_decay;
        bait->update(1 / 60.0f);
        EXPECT_FLOAT_EQ(bait->_decay, decay);
        EXPECT_EQ(count("brain_decay_01.aifc"), 1u);
    }
    // The multiplier belongs to a singleton, so it is set back for the tests that follow.
    FPSManager::getInstance()->setFrameMultiplier(1);
}

TEST_F(BaitTest, DecayRatesByState) {
    struct Case {
        const char* name;
        bool eaten, decays, fast, taken;
        float perFrame;
    };
    // Being eaten gives 3 with or without own decay, so it replaces the normal 1 instead of adding
    // to it. Fast decay adds 100 on top. The last row sets every flag to show that being taken
    // overrides them all.
    const Case cases[] = {
        {"lying", false, true, false, false, 1},
        {"being eaten", true, true, false, false, 3},
        {"no decay of its own", false, false, false, false, 0},
        {"no decay of its own, being eaten", true, false, false, false, 3},
        {"below the bottom", false, true, true, false, 101},
        {"taken", true, true, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bait = still();
        ASSERT_NE(bait, nullptr);
        bait->_beingEaten = c.eaten;
        bait->_decays = c.decays;
        bait->_fastDecay = c.fast;
        if (c.taken) bait->markTaken();
        // Ten frames at the highest rate make 1010, still below the limit of 1200, so no row is
        // cut short by the bait finishing.
        for (int i = 0; i < 10; ++i) bait->decay();
        EXPECT_FLOAT_EQ(bait->_decay, 10 * c.perFrame);
    }
    // Fast decay ends a bait within 13 frames; decayNow on the next one.
    auto fast = still();
    fast->_fastDecay = true;
    int frames = 0;
    while (!fast->isFinished() && frames < 100) {
        fast->decay();
        ++frames;
    }
    // Twelve frames at 101 make 1212, the first total past 1200, and the frame after that may be
    // the one that ends the bait.
    EXPECT_LE(frames, 13);
    auto now = still();
    now->decayNow();
    now->decay();
    EXPECT_TRUE(now->isFinished());
}

TEST_F(BaitTest, BitesShowTheStagesAndKickFromTheSecondOn) {
    auto bait = still();
    ASSERT_NE(bait, nullptr);
    std::vector<int> changed;
    std::vector<float> kicks;
    const char* expected[] = {"brains_on_ground_big_2.png", "brains_on_ground_bitten_big_1.png",
                              "brains_on_ground_bitten_big_1.png", "brains_on_ground_bitten_big_2.png",
                              "brains_on_ground_bitten_big_3.png"};
    int call = 0;
    while (!bait->isFinished() && call < 400) {
        ++call;
        // Kicks would otherwise pile up from bite to bite. With the speed cleared and no world
        // step in the loop, the length read below is the kick of this bite alone.
        bait->_body->SetLinearVelocity(b2Vec2(0, 0));
        const size_t crumbs = effects->countOf("brainsEating");
        // The return value tells whether a new stage was shown, not whether the bite was accepted.
        // Most bites only add to the eaten amount and give false.
        const bool shown = bait->eat(5, 1);
        if (shown) {
            changed.push_back(call);
            kicks.push_back(bait->_body->GetLinearVelocity().Length());
            EXPECT_EQ(effects->countOf("brainsEating"), crumbs + 1);
            EXPECT_TRUE(showsFrame(bait->_groundPicture, expected[bait->_biteStage]));
            EXPECT_EQ(visibleStages(*bait), 1);
        } else {
            EXPECT_FLOAT_EQ(bait->_body->GetLinearVelocity().Length(), 0) << call;
        }
    }
    // Each bite eats 2 of the 300 units. The first bite shows stage 1, and the others come at the
    // quarters 75, 150 and 225: bite 38 reaches 76, bite 75 reaches 150 and bite 113 reaches 226.
    // Bite 150 reaches 300 and finishes the bait without a new stage.
    EXPECT_EQ(changed, (std::vector<int>{1, 38, 75, 113}));
    EXPECT_EQ(call, 150);
    ASSERT_EQ(kicks.size(), 4u);
    EXPECT_FLOAT_EQ(kicks[0], 0) << "the first bite does not kick";
    // A strong eater kicks with 8 to 13, or 12 to 15 m/s.
    for (size_t i = 1; i < kicks.size(); ++i) {
        // The small margin allows for rounding when the length is computed from the two
        // components.
        EXPECT_GE(kicks[i], 8 - 1e-4f);
        EXPECT_LE(kicks[i], 15 + 1e-4f);
    }
    EXPECT_TRUE(bait->_beingEaten);
    // Eaten up: nothing more.
    EXPECT_FALSE(bait->eat(5, 1));
    EXPECT_FLOAT_EQ(bait->_eaten, 300);
}

TEST_F(BaitTest, SmallEatersKickSoftly) {
    struct Case {
        int eaterClass, bodyType;
        float low, high;
    };
    // The class alone does not decide the strength: class 5 kicks softly with body type 4 here,
    // but hard with body type 1 in the test before.
    const Case cases[] = {{1, 1, 2, 4}, {2, 7, 2, 4}, {5, 4, 2, 4}, {3, 1, 8, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eaterClass * 10 + c.bodyType);
        // The strength varies within its range, so a single bite could pass by luck. Each run uses
        // a fresh bait.
        for (int run = 0; run < 20; ++run) {
            auto bait = still();
            // One unit short of the first quarter with stage 1 already shown, so the next bite
            // moves on to stage 2, the first stage that kicks.
            bait->_eaten = 74;
            bait->_biteStage = 1;
            ASSERT_TRUE(bait->eat(c.eaterClass, c.bodyType));
            const float v = bait->_body->GetLinearVelocity().Length();
            EXPECT_GE(v, c.low - 1e-4f);
            EXPECT_LE(v, c.high + 1e-4f);
            EXPECT_TRUE(bait->_body->IsAwake());
        }
    }
}

TEST_F(BaitTest, OtherKindsShowOnePictureAndBitesWithoutFeedbackOnlyCount) {
    auto super = make<BaitSuper>(17, Vec2(0, 3000));
    ASSERT_NE(super, nullptr);
    // Enough bites to cross stage marks. The stage may advance, but this kind has the same picture
    // for each one.
    for (int i = 0; i < 120; ++i) super->eat(1, 1);
    EXPECT_TRUE(showsFrame(super->_groundPicture, "brains_super_on_ground_big_2.png"));
    EXPECT_EQ(visibleStages(*super), 1);

    // Without feedback a bite still counts, so the bait is gone after the same 150 calls, but no
    // stage, picture or crumbs change. TearDown turns the switch on again.
    DebugVariables::getInstance()->baitBiteFeedback = false;
    effects->effects.clear();
    auto quiet = still();
    int shown = 0, calls = 0;
    while (!quiet->isFinished() && calls < 400) {
        ++calls;
        if (quiet->eat(5, 1)) ++shown;
    }
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(calls, 150);
    EXPECT_EQ(quiet->_groundPicture, quiet->_stagePictures[0]);
    EXPECT_EQ(effects->countOf("brainsEating"), 0u);
}

TEST_F(BaitTest, ATakenBaitPassesThroughAndGetsItsMaskBackExactly) {
    auto bait = make(15, Vec2(0, 100));
    ASSERT_NE(bait, nullptr);
    // A mask of its own, to see that exactly this one comes back.
    setBodyFixturesMaskBits(bait->_body, 0x0E3C);
    // Taking a bait clears the mask of each fixture, so it collides with nothing, and remembers
    // the old mask for releaseTaken.
    bait->markTaken();
    EXPECT_TRUE(bait->isTaken());
    EXPECT_FALSE(bait->isAvailable());
    for (b2Fixture* f = bait->_body->GetFixtureList(); f; f = f->GetNext()) EXPECT_EQ(f->GetFilterData().maskBits, 0);
    EXPECT_FALSE(bait->eat(5, 1));
    EXPECT_FALSE(bait->_beingEaten);
    // Sixty updates would add 60 to the decay of a bait lying free. A taken one stays at 0 while
    // its body keeps falling.
    for (int i = 0; i < 60; ++i) {
        step();
        bait->update(1 / 60.0f);
    }
    EXPECT_FLOAT_EQ(bait->_decay, 0);
    EXPECT_LT(bait->_body->GetPosition().y, -1.0f) << "fell through the ground";
    bait->releaseTaken();
    EXPECT_FALSE(bait->isTaken());
    EXPECT_TRUE(bait->isAvailable());
    for (b2Fixture* f = bait->_body->GetFixtureList(); f; f = f->GetNext())
        EXPECT_EQ(f->GetFilterData().maskBits, 0x0E3C);
    // Being free of a taker is not enough: a bait already marked for removal is not available
    // either.
    bait->_readyForRemoval = true;
    EXPECT_FALSE(bait->isAvailable());
}

// A thief may carry only a bait that nobody has taken, that is not used
// up, that nothing holds for removal and whose body is still there.
TEST_F(BaitTest, OnlyAFreeBaitWithABodyCanBeCarried) {
    const struct {
        const char* name;
        // A std::function rather than a plain pointer, because the last row captures the fixture
        // to reach the world.
        std::function<void(Bait&)> change;
        bool carried;
    } rows[] = {
        {"fresh", [](Bait&) {}, true},
        {"taken", [](Bait& b) { b.markTaken(); }, false},
        {"taken and released",
         [](Bait& b) {
             b.markTaken();
             b.releaseTaken();
         },
         true},
        {"used up", [](Bait& b) { b.markUsedUp(); }, false},
        {"picked up", [](Bait& b) { b.pickUp(); }, false},
        {"body gone",
         [this](Bait& b) {
             // DestroyBody frees the body, so the pointer is cleared at once. The check for a
             // missing body relies on null and could not recognise a dangling pointer.
             world->DestroyBody(b._body);
             b._body = nullptr;
         },
         false},
    };
    for (const auto& r : rows) {
        auto bait = make(15, Vec2(0, 100));
        ASSERT_NE(bait, nullptr) << r.name;
        r.change(*bait);
        EXPECT_EQ(bait->canBeCarried(), r.carried) << r.name;
    }
}

// A used-up bait is offered to nobody again: it takes no bites and decays
// no further, whether or not a zombie was eating it.
TEST_F(BaitTest, AUsedUpBaitTakesNoBitesAndDecaysNoFurther) {
    for (bool bitten : {false, true}) {
        SCOPED_TRACE(bitten ? "being eaten" : "untouched");
        auto bait = still();
        ASSERT_NE(bait, nullptr);
        bait->_active = true;
        if (bitten) {
            (void)bait->eat(5, 1);
            // Makes sure the second run really starts from a bait that is being eaten, since
            // otherwise both runs would test the same state.
            ASSERT_TRUE(bait->_beingEaten);
        }
        bait->markUsedUp();
        EXPECT_TRUE(bait->isFinished());
        EXPECT_FALSE(bait->isAvailable());
        EXPECT_FALSE(bait->_beingEaten);
        // Taken after markUsedUp, so the comparison covers only what the later bite and updates
        // do. Thirty updates would add 30 to an untouched bait and 90 to one being eaten.
        const float eaten = bait->_eaten, decay = bait->_decay;
        EXPECT_FALSE(bait->eat(5, 1));
        for (int i = 0; i < 30; ++i) bait->update(1 / 60.0f);
        EXPECT_FLOAT_EQ(bait->_eaten, eaten);
        EXPECT_FLOAT_EQ(bait->_decay, decay);
    }
}

TEST_F(BaitTest, AHardLandingBouncesWithOneSoundPerSquash) {
    auto bait = make(15, Vec2(0, 200));
    ASSERT_NE(bait, nullptr);
    // Replaces the upward throw by a fast fall, so that the first contact is hard enough for a
    // sound. The random spin is removed as well.
    bait->_body->SetLinearVelocity(b2Vec2(0, -12));
    bait->_body->SetAngularVelocity(0);
    int frames = 0;
    // The lock is set when the contact leads to a bounce, so the loop stops at the first landing.
    // The cap covers a bait that never bounces.
    while (!bait->_bounceLocked && frames < 120) {
        step();
        ++frames;
    }
    ASSERT_TRUE(bait->_bounceLocked) << "no bounce on the ground";
    // One of three sounds is played, so only their sum is predictable.
    const size_t sounds = count("brain_bounce_01.aifc") + count("brain_bounce_02.aifc") + count("brain_bounce_03.aifc");
    EXPECT_EQ(sounds, 1u);
    // Another hit during the squash changes nothing.
    bait->bounce(1);
    EXPECT_EQ(count("brain_bounce_01.aifc") + count("brain_bounce_02.aifc") + count("brain_bounce_03.aifc"), sounds);
    // The squash reaches -0.05 and comes back to 0, then the lock is gone.
    float lowest = 0;
    for (int i = 0; i < 20; ++i) {
        tick(1 / 60.0f);
        lowest = std::min(lowest, bait->_bounceScale);
    }
    // The scale is sampled once per tick and can miss the exact lowest point, hence the wide
    // tolerance.
    EXPECT_NEAR(lowest, -0.05f, 0.01f);
    EXPECT_FLOAT_EQ(bait->_bounceScale, 0);
    EXPECT_FALSE(bait->_bounceLocked);
    // A slow hit squashes without a sound.
    played.clear();
    // 2 m/s is too slow for the sound but still starts a squash, unlike the landing at 12 m/s. The
    // bounce is called directly, so no contact is needed.
    bait->_body->SetLinearVelocity(b2Vec2(2, 0));
    bait->bounce(2);
    EXPECT_TRUE(bait->_bounceLocked);
    EXPECT_TRUE(played.empty());
}

TEST_F(BaitTest, ThePulseSwellsAndRests) {
    auto bait = still();
    ASSERT_NE(bait, nullptr);
    float smallest = 10, largest = 0;
    int restFrames = 0;
    // The phase moves 0.075 per frame and wraps at 4, so 54 frames make 4.05 and cover one whole
    // cycle from any starting phase.
    for (int i = 0; i < 54; ++i) {
        bait->decay();
        const float s = bait->_image->getScaleX();
        smallest = std::min(smallest, s);
        largest = std::max(largest, s);
        if (std::fabs(s - 0.82f) < 1e-5f) ++restFrames;
    }
    // In the first half of the cycle the scale is 0.82 + 0.05 * (1 - cos(pi * phase)). It peaks at
    // phase 1 with 0.82 + 0.10 = 0.92.
    EXPECT_NEAR(smallest, 0.82f, 1e-4f);
    EXPECT_NEAR(largest, 0.92f, 1e-3f);
    // The second half of the cycle (phase 2 to 4) rests at the small size.
    EXPECT_GE(restFrames, 25);
    // A running squash adds to the pulse.
    bait->_bounceScale = -0.05f;
    // From phase 0 a single frame leads to 0.075, a known point of the curve. The squash lowers
    // the base from 0.82 to 0.77 and the pulse adds about 0.0014, so the scale is about 0.7714.
    bait->_pulsePhase = 0;
    bait->decay();
    EXPECT_NEAR(bait->_image->getScaleX(), 0.77f + 0.05f * (1 - std::cos(3.14159265f * 0.075f)), 1e-5f);
}

TEST_F(BaitTest, EatenUpDuringABrainsChallengeCountsOnce) {
    auto data = GameData::getInstance();
    auto challenge = data->getCurrentChallenge();
    ASSERT_NE(challenge, nullptr);
    challenge->type = 14;
    challenge->subType = 0;
    // A target above 1 leaves the challenge unfinished after this one bait, so a second count
    // would show in the progress.
    challenge->target = 5;
    data->startChallenge(challenge);
    ASSERT_TRUE(data->isBrainsChallengeRunning());
    // Made only after the challenge is running, because the bait is expected to carry its
    // indicator from creation on.
    auto bait = still();
    ASSERT_NE(bait, nullptr);
    EXPECT_NE(bait->_challengeIndicator, nullptr);
    EXPECT_EQ(bait->_challengeIndicatorOffset, Vec2(0, 50));
    for (int i = 0; i < 150; ++i) bait->eat(1, 1);
    EXPECT_TRUE(bait->isFinished());
    EXPECT_EQ(bait->_challengeIndicator, nullptr);
    EXPECT_EQ(challenge->progress, 1);
    // A finished bait refuses the bite, so the challenge cannot be credited twice for it.
    EXPECT_FALSE(bait->eat(1, 1));
    EXPECT_EQ(challenge->progress, 1);
}

TEST_F(BaitTest, CrossingTheWaterSurfaceIsReportedAsABait) {
    // Created directly because make always passes false and 0 for the last two arguments. The bait
    // starts at 400, above the surface at 300, and so has to fall through it.
    auto bait = Bait::create(world.get(), Vec2(0, 400), true, 15, 1, true, 300);
    ASSERT_NE(bait, nullptr);
    level->addChild(bait.get());
    keep.push_back(bait);
    bait->_body->SetLinearVelocity(b2Vec2(0, -10));
    for (int i = 0; i < 30; ++i) {
        step();
        GraphicItem::runScenePass(world.get(), level.get());
        bait->update(1 / 60.0f);
    }
    // One entry after 30 frames shows that the crossing is reported once, not on each frame spent
    // below the surface.
    ASSERT_EQ(level->waterCrossings().size(), 1u);
    // This is the level's own number for what crossed the water, not the bait kind, which is 15
    // here.
    EXPECT_EQ(level->waterCrossings()[0].kind, 1);
    EXPECT_LT(level->waterCrossings()[0].velocity.y, 0);
}

} // namespace
} // namespace gx::test
