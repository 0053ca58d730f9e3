// The front layer's water and weather: bubbles by recipe, bubbles over spawn
// pits wet and dry, the pops at the surface, splash drops and snowflakes.

#include "game/scenes/shell/EffectsFixture.h"

#include "game/world/stage/Box2dParticle.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace gx::test {
namespace {

// Checks effects mainly through the log that a holder keeps of its requests: entries of kind
// "particle" are counted by type number, and a case empties the log before its call so that the
// counts belong to that call alone. Where the log is not enough, the tests look at the nodes in
// the effects or foreground layer and let frames pass. Three settings are used: waterHolder(100)
// with its surface at y 100, the fixture's holder without water, and a holder with no world at
// all.
std::map<int, int> particleTypes(const FrontGraphicsHolder& h) {
    std::map<int, int> types;
    for (const auto& e : h.effects)
        if (e.kind == "particle") ++types[e.value];
    return types;
}

// Adds up the counts over all types, so a burp of ten of type 29 and six of type 28 gives 16.
int particleCount(const FrontGraphicsHolder& h) {
    int n = 0;
    for (const auto& t : particleTypes(h)) n += t.second;
    return n;
}

using WaterEffectsTest = EffectsTest;

TEST_F(WaterEffectsTest, BubbleRecipes) {
    using Types = std::map<int, int>;
    const struct {
        const char* name;
        std::function<void()> add;
        Types types;
    } rows[] = {
        {"one air bubble", [&] { holder->addAirBubbleParticle(Vec2(300, 50)); }, {{28, 1}}},
        {"a burst of five", [&] { holder->addAirBubbleBurst(Vec2(300, 50), 5, Vec2(1, 1), 90); }, {{28, 5}}},
        {"a burst of none", [&] { holder->addAirBubbleBurst(Vec2(300, 50), 0, Vec2(1, 1), 90); }, {}},
        {"a burst of less", [&] { holder->addAirBubbleBurst(Vec2(300, 50), -2, Vec2(1, 1), 90); }, {}},
        {"the fish's burp", [&] { holder->addBubbleCluster(Vec2(300, 50)); }, {{29, 10}, {28, 6}}},
        {"a gun under water", [&] { holder->addGunBubbles(Vec2(300, 50), 0); }, {{28, 6}}},
    };
    // The whole map is compared, so an extra particle of another type fails a row as well.
    // Clearing empties only the log; the particles stay in the layer, which the check after the
    // loop relies on.
    for (const auto& r : rows) {
        holder->effects.clear();
        r.add();
        EXPECT_EQ(particleTypes(*holder), r.types) << r.name;
    }
    // Gun bubbles (the last six) leave the muzzle along the angle at 4 to 6.
    const auto& children = holder->getEffectsLayer()->getChildren();
    // This also guards the subtraction below, since an unsigned size under 6 would wrap round. The
    // gun row must stay last in the table for the last six children to be its bubbles.
    ASSERT_GE(children.size(), 6u);
    for (size_t i = children.size() - 6; i < children.size(); ++i) {
        auto* b = dynamic_cast<Box2dParticle*>(children.at(static_cast<ssize_t>(i)));
        ASSERT_NE(b, nullptr);
        EXPECT_GE(b->getVelocity().length(), 4 - 1e-4f);
        EXPECT_LE(b->getVelocity().length(), 6 + 1e-4f);
        // The angle was 0, which points right, so x must be positive.
        EXPECT_GT(b->getVelocity().x, 0);
    }
}

TEST_F(WaterEffectsTest, SpawnPitBubblesWetAndDry) {
    auto wet = waterHolder(100);
    // Under water: nothing about half the time, else 1 to 3 air bubbles.
    std::map<int, int> seen;
    // The two kinds take turns, as under water both must keep to the same range. With even odds
    // 200 of the 400 calls would make nothing, give or take about 10, so the bounds of 150 and 250
    // leave five times that spread.
    for (int i = 0; i < 400; ++i) {
        wet->effects.clear();
        wet->addSpawnPointBubbles(Vec2(300, 60), i % 2 + 1);
        const auto types = particleTypes(*wet);
        EXPECT_TRUE(types.empty() || types.begin()->first == 28);
        ++seen[particleCount(*wet)];
    }
    // Checked before seen[0] is read, because the index operator would add a missing key and
    // change the size.
    EXPECT_EQ(seen.size(), 4u) << "0, 1, 2 or 3";
    EXPECT_GT(seen[0], 150);
    EXPECT_LT(seen[0], 250);
    // In the dry (above the surface, or a level without water): swamp
    // bubbles, 4 to 7 in the small burst, 8 to 15 in the other.
    for (FrontGraphicsHolder* h : {wet.get(), holder.get()}) {
        // At y 150 the point is above the wet holder's surface at 100, so both holders must take
        // the dry path.
        for (int kind : {1, 2}) {
            std::set<int> counts;
            for (int i = 0; i < 200; ++i) {
                h->effects.clear();
                h->addSpawnPointBubbles(Vec2(300, 150), kind);
                const auto types = particleTypes(*h);
                // at() throws when a type is missing, so each burst has to contain both types.
                EXPECT_GT(types.at(8), 0);
                EXPECT_GT(types.at(9), 0);
                counts.insert(particleCount(*h));
            }
            // The set is sorted, so its first and last entries are the smallest and largest burst.
            // The test counts on 200 bursts reaching both ends of the range.
            EXPECT_EQ(*counts.begin(), kind == 1 ? 4 : 8) << kind;
            EXPECT_EQ(*counts.rbegin(), kind == 1 ? 7 : 15) << kind;
        }
    }
}

// The rows agree with six times the amount, rounded up: 0.34 gives 2.04 and so 3 drops, 0.01 gives
// 0.06 and so 1, and 0 gives none.
TEST_F(WaterEffectsTest, DropsBySplashAmount) {
    const struct {
        float amount;
        int drops;
    } rows[] = {{0.5f, 3}, {0.01f, 1}, {1, 6}, {0, 0}, {0.34f, 3}};
    for (const auto& r : rows) {
        holder->effects.clear();
        holder->addWaterDrops(Vec2(300, 100), r.amount);
        // A type that was not logged reads as 0 here, which is what the row without drops needs.
        EXPECT_EQ(particleTypes(*holder)[30], r.drops) << r.amount;
    }
}

TEST_F(WaterEffectsTest, PopsShowOnTheForegroundNearTheSurface) {
    auto wet = waterHolder(100);
    // A point 10 below the surface is near enough for a pop, so only the absent layer can be the
    // reason for the refusal.
    EXPECT_FALSE(wet->addPoppingBubbleAnimationToPosition(Vec2(0, 90), 1)) << "no foreground layer yet: nothing";
    wet->addPoppingBigBubbleAnimationToPosition(Vec2(0, 40));
    wet->addLevelForegroundLayer();
    Node* front = wet->getLevelForegroundLayer();
    ASSERT_NE(front, nullptr);
    // Neither of the two earlier calls was saved up to be shown once the layer existed.
    EXPECT_EQ(front->getChildrenCount(), 0u);

    EXPECT_TRUE(wet->addPoppingBubbleAnimationToPosition(Vec2(0, 80), 0.5f)) << "20 below the surface";
    EXPECT_FALSE(wet->addPoppingBubbleAnimationToPosition(Vec2(0, 79), 0.5f)) << "21 below";
    ASSERT_EQ(front->getChildrenCount(), 1u);
    auto* pop = dynamic_cast<Sprite*>(front->getChildren().front());
    ASSERT_NE(pop, nullptr);
    EXPECT_FLOAT_EQ(pop->getScale(), 0.5f);
    EXPECT_EQ(pop->getLocalZOrder(), 3);
    EXPECT_NEAR(pop->getPositionY(), 80, 7.0f);
    frames(3);
    bool popFrame = false;
    // Any of the five pictures will do, so the check does not depend on which one is showing after
    // three frames.
    for (int i = 1; i <= 5; ++i)
        popFrame = popFrame || pop->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName(
                                   "air_bubble_pop_" + std::to_string(i) + ".png"));
    EXPECT_TRUE(popFrame) << "it plays the pop frames";
    // From here on pop may no longer be used: it is a plain pointer to a node that has left the
    // layer.
    frames(5);
    EXPECT_EQ(front->getChildrenCount(), 0u) << "gone after its five frames";

    // The big bubble: its picture goes after about 0.05 s, its pop after
    // 0.08 s, and 10 to 14 bubbles rise from it.
    wet->effects.clear();
    // Deep enough that none of its bubbles reaches the surface meanwhile.
    wet->addPoppingBigBubbleAnimationToPosition(Vec2(0, 40));
    EXPECT_EQ(front->getChildrenCount(), 2u);
    const int bubbles = particleTypes(*wet)[29];
    EXPECT_GE(bubbles, 10);
    EXPECT_LE(bubbles, 14);
    frames(5); // the first frame starts the clock: 0.067 s
    EXPECT_EQ(front->getChildrenCount(), 1u);
    // Six frames now count on the clock, 0.1 s, which is past the pop's 0.08 s.
    frames(2);
    EXPECT_EQ(front->getChildrenCount(), 0u);
}

TEST_F(WaterEffectsTest, AWorldlessSnowflakeLandsAndWaitsForItsOwner) {
    auto dry = FrontGraphicsHolder::create();
    scene->addChild(dry.get(), 10);
    keep.push_back(dry);
    auto flake = dry->addSnowflake(Vec2(200, 30));
    ASSERT_NE(flake, nullptr);
    // A level's snowfall does not grow the request log without end: it keeps
    // the most recent requests only.
    for (int i = 0; i < 5000; ++i) dry->addSnowflake(Vec2(static_cast<float>(i), 30))->removeFromParent();
    EXPECT_LE(dry->effects.size(), 1000u);
    // The search runs from the back and by kind, since the last entry of the log need not be a
    // snowflake request.
    const auto last = std::find_if(dry->effects.rbegin(), dry->effects.rend(),
                                   [](const FrontGraphicsHolder::Effect& e) { return e.kind == "snowflake"; });
    ASSERT_NE(last, dry->effects.rend());
    EXPECT_EQ(last->point, Vec2(4999, 30)) << "the newest are kept";
    EXPECT_EQ(flake->getParent(), dry->getEffectsLayer());
    EXPECT_EQ(flake->getType(), 26);
    EXPECT_FALSE(flake->hasWorld());
    // A flake of speed 1 at the full 0.4 rad still falls at cos 0.4, about 0.92; a faster or
    // steeper one falls quicker.
    EXPECT_LT(flake->getVelocity().y, -std::cos(0.4f) + 1e-4f) << "falling within 0.4 rad of straight down";
    EXPECT_LE(flake->getGravity().y, -0.1f) << "the flake's own fall";
    EXPECT_GE(flake->getGravity().y, -0.25f);
    int n = 0;
    // The limit of 600 frames makes a flake that does not land fail the check below instead of
    // looping for ever.
    while (!flake->isDead() && n < 600) {
        frames(1);
        ++n;
    }
    ASSERT_TRUE(flake->isDead());
    EXPECT_LE(flake->getPositionY(), 0.5f) << "it landed on the ground level";
    EXPECT_EQ(flake->getParent(), dry->getEffectsLayer()) << "kept until its owner asks";
    flake->_removeRequested = true;
    frames(1);
    EXPECT_EQ(flake->getParent(), nullptr);
}

} // namespace
} // namespace gx::test
