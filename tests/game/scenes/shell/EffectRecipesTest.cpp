// The front layer's recipes for footsteps, impacts, explosions and guns on
// the effects tests' world: how many particles of which types each makes,
// the sounds of steps by surface, area and foot, mud areas, and what a
// projectile's strike does to the projectile.

#include "game/scenes/shell/EffectsFixture.h"

#include "game/world/stage/Box2dParticle.h"
#include "game/catalogues/levels/LevelMaterialInfo.h"
#include "game/world/objects/Bullet.h"
#include "support/LogCapture.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// Particles the holder was asked for since its log was last cleared, by type.
std::map<int, int> particleTypes(const FrontGraphicsHolder& h) {
    // Counts the log, not the nodes on the layer: each "particle" entry carries its type as its
    // value. A type that was not asked for has no key, so comparing whole maps also catches
    // particles that should not be there.
    std::map<int, int> types;
    for (const auto& e : h.effects)
        if (e.kind == "particle") ++types[e.value];
    return types;
}

// "move_<family>_<side>_0<n>.aifc" split into family and side.
struct Step {
    std::string family, side;
    int number = 0;
};
Step parseStep(const std::string& file) {
    Step s;
    const std::string prefix = "move_";
    // Another kind of sound comes back with empty texts and number 0, so it fails a comparison of
    // the family or side.
    if (file.compare(0, prefix.size(), prefix) != 0) return s;
    // In "move_grass_left_03.aifc" the underscore at `a` ends "grass" and the one at `b` ends
    // "left".
    const size_t a = file.find('_', prefix.size());
    const size_t b = file.find('_', a + 1);
    s.family = file.substr(prefix.size(), a - prefix.size());
    s.side = file.substr(a + 1, b - a - 1);
    // Skips the underscore and the leading zero: for "_03" this reads '3' and gives 3. It holds
    // for one-digit numbers only.
    s.number = file[b + 2] - '0';
    return s;
}

using EffectRecipesTest = EffectsTest;

// ---- footsteps ----------------------------------------------------------

TEST_F(EffectRecipesTest, StepFamilyByMaterialAndArea) {
    auto wet = waterHolder(100);
    // Material 1 depends on the area, and in area 4 also on the height: at 99 it sounds as mud, at
    // the 100 given to waterHolder as grass. Material 3 is ceramic in area 3 alone, while 2 and 4
    // keep their family in the areas tried.
    const struct {
        int material, area;
        float y;
        const char* family;
        float volume;
    } rows[] = {
        {1, 0, 0, "grass", 0.4f}, {1, 1, 0, "gravel", 0.2f},  {1, 3, 0, "gravel", 0.2f}, {1, 2, 0, "snow", 0.3f},
        {1, 7, 0, "snow", 0.3f},  {1, 4, 100, "grass", 0.4f}, {1, 4, 99, "mud", 0.4f},   {2, 0, 0, "wood", 0.4f},
        {2, 3, 0, "wood", 0.4f},  {3, 3, 0, "ceramic", 1.0f}, {3, 0, 0, "rock", 0.4f},   {3, 4, 0, "rock", 0.4f},
        {4, 2, 0, "metal", 0.4f}, {4, 4, 0, "metal", 0.4f},
    };
    for (const auto& r : rows) {
        // The recipe reads the area from the shared GameState, so each row sets it before the
        // step.
        GameState::getInstance()->currentArea = r.area;
        sounds.clear();
        volumes.clear();
        wet->addFootstep(Vec2(300, r.y), 9, r.material);
        // This must stop the test when it fails, since sounds[0] and volumes[0] are read next.
        ASSERT_EQ(sounds.size(), 1u) << r.material << " in area " << r.area;
        EXPECT_EQ(parseStep(sounds[0]).family, r.family) << r.material << " in area " << r.area << " at " << r.y;
        EXPECT_FLOAT_EQ(volumes[0], r.volume) << sounds[0];
    }
    // The player's other kind sounds as well; zombies never do outside mud.
    sounds.clear();
    wet->addFootstep(Vec2(300, 0), 10, 2);
    wet->addFootstep(Vec2(300, 0), 5, 2);
    wet->addLandingFootsteps(Vec2(300, 0), 3, 2);
    // Of the three calls above only the first, for kind 10, may sound; kinds 5 and 3 stay silent,
    // on landing too.
    EXPECT_EQ(sounds.size(), 1u);
    // This holder's log has not been cleared since it was made, so the check covers the steps of
    // the table as well.
    EXPECT_TRUE(particleTypes(*wet).empty()) << "no particles outside mud";
}

TEST_F(EffectRecipesTest, FeetAlternateFromTheLeftAndUnknownSurfacesAreSilent) {
    // The capture has to exist before the first step, or the one message about material 9 would be
    // missed.
    LogCapture log;
    std::vector<std::string> sides;
    std::set<int> numbers;
    for (int i = 0; i < 40; ++i) {
        const size_t before = sounds.size();
        // Every fifth step lands on a surface the level does not know.
        holder->addFootstep(Vec2(300, 0), 9, i % 5 == 4 ? 9 : 2);
        // Sound or silence is told by whether the list grew. A silent step still gets an entry in
        // `sides`, so its index stays the number of the step.
        if (sounds.size() > before) {
            const Step s = parseStep(sounds.back());
            sides.push_back(s.side);
            numbers.insert(s.number);
        } else {
            sides.push_back("silent");
        }
    }
    ASSERT_GE(sides.size(), 5u);
    EXPECT_EQ(sides[0], "left") << "the first step of a level";
    EXPECT_EQ(sides[1], "right");
    EXPECT_EQ(sides[2], "left");
    EXPECT_EQ(sides[3], "right");
    EXPECT_EQ(sides[4], "silent");
    // Without the change of feet on the silent step this would be left: left, right, left, right,
    // (left, unheard), right.
    EXPECT_EQ(sides[5], "right") << "the silent step still changed feet";
    // The 32 steps on material 2 have to bring up each of the four recordings and no other number.
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4}));
    // Eight of the 40 steps land on material 9, yet the log holds a single line.
    EXPECT_EQ(log.count("unknown ground material 9"), 1u) << "said once";

    // No material (a fixture without one, feet not yet on the level's
    // ground): silent too, and no fault to tell a maintainer of.
    const size_t before = sounds.size();
    holder->addFootstep(Vec2(300, 0), 9, 0);
    EXPECT_EQ(sounds.size(), before);
    // The shorter text matches a message about any ground material, so a count of 1 shows that
    // material 0 has added none.
    EXPECT_EQ(log.count("ground material"), 1u) << "only material 9 is told";
}

TEST_F(EffectRecipesTest, MudAreasHaveOpenSidesAndNoFloor) {
    holder->addMudArea(Rect(100, 0, 50, 40));
    ASSERT_EQ(holder->getMudAreas().size(), 1u);
    EXPECT_EQ(holder->getMudAreas()[0]->_area.size.width, 50);
    // The area runs from x 100 to 150 with neither side counted in, and its top at y 40 is out as
    // well. There is no lower limit: y -5000 is still in the mud although the rectangle starts at
    // 0.
    const struct {
        Vec2 p;
        bool inMud;
    } rows[] = {
        {Vec2(100, 10), false}, {Vec2(150, 10), false},   {Vec2(100.5f, 10), true}, {Vec2(149.5f, 39.9f), true},
        {Vec2(125, 40), false}, {Vec2(125, -5000), true}, {Vec2(99, -10), false},
    };
    for (const auto& r : rows) EXPECT_EQ(holder->isInMud(r.p), r.inMud) << r.p.x << "," << r.p.y;
    // This one takes only x, so height plays no part. The right side is outside here too.
    EXPECT_TRUE(holder->isOverMud(125));
    EXPECT_FALSE(holder->isOverMud(150));
}

TEST_F(EffectRecipesTest, MudSplashesEveryoneAndSoundsOnlyForThePlayer) {
    holder->addMudArea(Rect(100, 0, 50, 40));
    // A zombie: 1 to 3 swamp crumbs a step, silent; nothing outside.
    std::set<int> counts;
    for (int i = 0; i < 60; ++i) {
        holder->effects.clear();
        holder->addFootstep(Vec2(125, 20), 5, 1);
        const auto types = particleTypes(*holder);
        // Checked before the first entry is read. It also rules out particles of a second type
        // beside the swamp crumbs of type 12.
        ASSERT_EQ(types.size(), 1u);
        EXPECT_EQ(types.begin()->first, 12);
        counts.insert(types.begin()->second);
    }
    EXPECT_EQ(counts, (std::set<int>{1, 2, 3}));
    EXPECT_TRUE(sounds.empty());
    holder->effects.clear();
    holder->addFootstep(Vec2(200, 20), 5, 1);
    EXPECT_TRUE(particleTypes(*holder).empty());

    // The player landing in mud on wood: four mud steps on alternate feet
    // and 4 to 12 crumbs that start downwards.
    holder->effects.clear();
    const size_t before = holder->getEffectsLayer()->getChildrenCount();
    // The surface is wood (2), but being in the mud takes precedence: the steps below sound as mud
    // and not as wood.
    holder->addLandingFootsteps(Vec2(125, 20), 9, 2);
    ASSERT_EQ(sounds.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const Step s = parseStep(sounds[i]);
        EXPECT_EQ(s.family, "mud");
        // The landing starts on the left foot although 61 zombie steps came before it. Had those
        // changed feet, the odd number would have left the right foot first, so only the player's
        // steps alternate.
        EXPECT_EQ(s.side, i % 2 == 0 ? "left" : "right");
        EXPECT_FLOAT_EQ(volumes[i], 0.4f);
    }
    // Four steps of 1 to 3 crumbs each give the limits 4 and 12. A missing type reads as 0 through
    // operator[] and fails the lower one.
    const int crumbs = particleTypes(*holder)[12];
    EXPECT_GE(crumbs, 4);
    EXPECT_LE(crumbs, 12);
    // The log counts requests and the layer counts nodes, so this checks that each crumb asked for
    // became a child.
    EXPECT_EQ(holder->getEffectsLayer()->getChildrenCount(), before + size_t(crumbs));
    // New children go to the end, so back() is a crumb of this landing.
    auto* crumb = dynamic_cast<Box2dParticle*>(holder->getEffectsLayer()->getChildren().back());
    ASSERT_NE(crumb, nullptr);
    EXPECT_LT(crumb->getVelocity().y, 0) << "thrown down into the mud";
}

// ---- impacts, explosions, guns --------------------------------------------

TEST_F(EffectRecipesTest, RecipesMakeTheirCountsOfEachType) {
    // The mud lies under x 900 to 1000 only. The rows at x 300 stay clear of it, while the harpoon
    // at (950, 900) is far above its top and still counts as a swamp hit, so the ground hit goes
    // by x alone.
    holder->addMudArea(Rect(900, 0, 100, 40));
    using Types = std::map<int, int>;
    // `types` maps a particle type to how many are asked for. `rings` counts nodes that are added
    // without a "particle" entry in the log; the jetpack rings are particles themselves and have 0
    // here.
    const struct {
        const char* name;
        // Stored as a function so that the call runs inside the loop, after the log and the sounds
        // have been cleared for its row.
        std::function<void()> add;
        Types types;
        size_t rings;
        const char* sound;
    } rows[] = {
        {"explosion",
         [&] { holder->addExplosionGraphicsWithPosition(Vec2(300, 100)); },
         {{21, 26}, {4, 12}, {22, 12}},
         2,
         nullptr},
        {"plutonium explosion",
         [&] { holder->addPlutoniumExplosionGraphicsWithPosition(Vec2(300, 100)); },
         {{23, 18}, {24, 6}},
         2,
         nullptr},
        {"ground dust", [&] { holder->addGroundDust(Vec2(300, 100)); }, {{11, 8}}, 0, nullptr},
        {"metal sparks", [&] { holder->addMetalSparks(Vec2(300, 100), 1); }, {{2, 4}, {3, 5}}, 0, nullptr},
        {"wood splinters", [&] { holder->addWoodSplinters(Vec2(300, 100), 1); }, {{10, 4}}, 0, nullptr},
        {"harpoon ground hit",
         [&] { holder->addHarpoonGroundHit(Vec2(300, 100), false, 1); },
         {{11, 8}},
         0,
         "wpn_harpoon_hit_ground_01.aifc"},
        {"strong harpoon ground hit",
         [&] { holder->addHarpoonGroundHit(Vec2(300, 100), true, 1); },
         {{11, 12}, {2, 4}},
         0,
         "wpn_harpoon_hit_ground_01.aifc"},
        {"harpoon hit high over a mud pit",
         [&] { holder->addHarpoonGroundHit(Vec2(950, 900), false, 1); },
         {{12, 8}},
         0,
         "wpn_harpoon_hit_swamp_01.aifc"},
        {"gun sparks", [&] { holder->addGunFlameSparks(0, Vec2(300, 100), 1); }, {{13, 6}, {14, 4}}, 0, nullptr},
        {"third harpoon sparks",
         [&] { holder->addGunFlameSparks(2, Vec2(300, 100), 1); },
         {{17, 6}, {18, 4}},
         0,
         nullptr},
        {"tesla sparks", [&] { holder->addGunFlameSparks(7, Vec2(300, 100), 1); }, {{15, 6}, {16, 4}}, 0, nullptr},
        {"headshot", [&] { holder->addHeadshotParticles(Vec2(300, 100)); }, {{25, 5}}, 0, nullptr},
        {"jetpack ring", [&] { holder->addJetpackRing(Vec2(300, 100), Vec2(), false, 90); }, {{6, 1}}, 0, nullptr},
        {"small jetpack ring", [&] { holder->addJetpackRing(Vec2(300, 100), Vec2(), true, 90); }, {{7, 1}}, 0, nullptr},
        {"plutonium trail",
         [&] { holder->addPlutoniumTrailParticle(Vec2(300, 100), Vec2(), 90); },
         {{31, 1}},
         0,
         nullptr},
    };
    for (const auto& r : rows) {
        holder->effects.clear();
        sounds.clear();
        // Nodes from earlier rows are still on the layer, since no frame runs between them. Each
        // row is therefore measured as growth from this count.
        const size_t before = holder->getEffectsLayer()->getChildrenCount();
        r.add();
        EXPECT_EQ(particleTypes(*holder), r.types) << r.name;
        size_t total = 0;
        for (const auto& t : r.types) total += size_t(t.second);
        // For the explosion that is 26 + 12 + 12 = 50 particles and two rings, so 52 new children.
        EXPECT_EQ(holder->getEffectsLayer()->getChildrenCount(), before + total + r.rings) << r.name;
        if (r.sound) {
            ASSERT_EQ(sounds.size(), 1u) << r.name;
            EXPECT_EQ(sounds[0], r.sound);
        } else {
            EXPECT_TRUE(sounds.empty()) << r.name;
        }
    }
}

TEST_F(EffectRecipesTest, SameSeedSameExplosion) {
    // Where every node of the effects layer is, how it looks, frame by frame.
    Node* dots = holder->getTrajectoryContainer();
    // Plays one explosion and returns 20 frames, each a flat list with six numbers per node in
    // child order. Two films are equal only if the nodes also come in the same order.
    auto film = [&](unsigned seed) {
        frames(120); // the last explosion is over
        EXPECT_EQ(holder->getEffectsLayer()->getChildrenCount(), 1u) << "only the throw dots stay";
        // Seeding comes right before the explosion, after the waiting frames, so that random
        // numbers drawn while the last one faded cannot shift the sequence.
        std::srand(seed);
        holder->addExplosionGraphicsWithPosition(Vec2(300, 150));
        std::vector<std::vector<float>> frameStates;
        for (int f = 0; f < 20; ++f) {
            std::vector<float> state;
            for (Node* n : holder->getEffectsLayer()->getChildren())
                if (n != dots)
                    state.insert(state.end(), {n->getPositionX(), n->getPositionY(), n->getRotation(), n->getScaleX(),
                                               n->getScaleY(), float(n->getOpacity())});
            // The state is stored before the frame advances, so entry 0 shows the explosion as it
            // was made, before anything has moved.
            frameStates.push_back(state);
            frames(1);
        }
        return frameStates;
    };
    const auto first = film(7);
    const auto second = film(7);
    ASSERT_EQ(first.size(), second.size());
    for (size_t f = 0; f < first.size(); ++f) EXPECT_EQ(first[f], second[f]) << "frame " << f;
    EXPECT_EQ(first[0].size(), size_t(52 * 6)) << "50 particles and two rings";
    // The first frame is enough here, as the random numbers already go into how the nodes are
    // made.
    EXPECT_NE(film(8)[0], first[0]) << "another seed, another explosion";
    // The rings grow, fade and go by themselves.
    frames(120);
    // The one child left is the container of the throw dots.
    EXPECT_EQ(holder->getEffectsLayer()->getChildrenCount(), 1u);
}

TEST_F(EffectRecipesTest, SparkSquaresFourTimesInTenAlongTheirDirection) {
    int made = 0;
    for (int i = 0; i < 1000; ++i) {
        // Clearing in each round makes the lookup below the result of this call alone; a round
        // without a spark reads as 0.
        holder->effects.clear();
        holder->addSparkSquareParticles(Vec2(300, 100), Vec2(1, 2), 180);
        made += particleTypes(*holder)[5];
    }
    // A chance of 0.4 gives 400 in 1000 on average with a standard deviation of about 15.5, so the
    // limits lie a little over three deviations away on either side.
    EXPECT_GT(made, 350);
    EXPECT_LT(made, 450);
    // At 180 degrees the direction is 0 ± 0.4 rad: it flies and accelerates
    // along +x, carried by the emitter.
    auto* spark = dynamic_cast<Box2dParticle*>(holder->getEffectsLayer()->getChildren().back());
    ASSERT_NE(spark, nullptr);
    // cos(0.4) is about 0.92, the smallest share of the speed along x within the spread. With at
    // least 0.5 of its own speed and 1 from the emitter, the spark must exceed about 1.46.
    EXPECT_GT(spark->getVelocity().x, 1 + 0.5f * std::cos(0.4f));
    // The acceleration follows the same direction, but the emitter's velocity has no part in it.
    // The small allowance covers rounding at the edge of the spread.
    EXPECT_GT(spark->getGravity().x, 0.5f * std::cos(0.4f) - 1e-4f);
    // A jetpack ring goes straight along its angle at 2.5 plus part of the
    // emitter's velocity.
    holder->addJetpackRing(Vec2(300, 100), Vec2(10, 10), false, 180);
    auto* ring = dynamic_cast<Box2dParticle*>(holder->getEffectsLayer()->getChildren().back());
    ASSERT_NE(ring, nullptr);
    // At 180 degrees the ring's own 2.5 lies wholly along x. The emitter's (10, 10) adds 8 there
    // and 3 along y, which is a share of 0.8 across and 0.3 upwards.
    EXPECT_NEAR(ring->getVelocity().x, 2.5f + 8, 1e-4f);
    EXPECT_NEAR(ring->getVelocity().y, 3, 1e-4f);
}

TEST_F(EffectRecipesTest, MuzzleSparksStartBrightAndSmall) {
    holder->addGunFlameSparks(0, Vec2(300, 100), 0);
    for (Node* n : holder->getEffectsLayer()->getChildren()) {
        auto* spark = dynamic_cast<Box2dParticle*>(n);
        // The layer also holds nodes that are not particles, so those are skipped.
        if (!spark) continue;
        // The opacity is read before a frame runs, so it is the starting one: 200 up to, but not
        // including, 250.
        EXPECT_GE(spark->getOpacity(), 200);
        EXPECT_LT(spark->getOpacity(), 250);
        // Up to 9 (first six) or 5 (last four) along the angle, lifted by 2.
        EXPECT_LE(spark->getVelocity().length(), 9 + 2 + 1e-3f);
    }
}

TEST_F(EffectRecipesTest, ProjectileStrikes) {
    // The mud's top is at y -60, well below the strikes at y 10. The swamp row at x 950 still
    // expects mud, so a strike goes by x and not by being inside the area.
    holder->addMudArea(Rect(900, -100, 100, 40));
    // `hitKind` is 0 for the level, 1 for a zombie, 2 for the player and 3 for armour; the
    // material matters only for the level. `stuckBefore` tells a flag the strike sets or clears
    // from one it leaves alone: the empty net goes from stuck to free, the dart in a zombie stays
    // stuck.
    const struct {
        const char* name;
        int kind;
        int hitKind;
        int material;
        int netCapacity;
        bool stuckBefore;
        bool stuck, deactivated;
        std::map<int, int> types;
        const char* sound;
        float x;
    } rows[] = {
        {"harpoon into wood", 0, 0, 2, 3, false, true, true, {{10, 4}}, nullptr, 300},
        {"harpoon into ground", 1, 0, 1, 3, false, true, true, {{11, 8}}, "wpn_harpoon_hit_ground_01.aifc", 300},
        {"harpoon into a mud pit", 2, 0, 1, 3, false, true, true, {{12, 8}}, "wpn_harpoon_hit_swamp_01.aifc", 950},
        {"harpoon into stone", 0, 0, 3, 3, false, true, true, {{2, 4}, {3, 5}}, nullptr, 300},
        {"harpoon into an unknown material", 0, 0, 9, 3, false, true, true, {}, nullptr, 300},
        {"tesla ball on metal", 7, 0, 4, 3, false, false, false, {{2, 4}, {3, 5}}, nullptr, 300},
        {"tesla ball into armour", 7, 3, 0, 3, false, false, false, {{2, 4}, {3, 5}}, nullptr, 300},
        {"dart into a zombie", 5, 1, 0, 3, true, true, true, {}, nullptr, 300},
        {"dart into the player", 5, 2, 0, 3, false, false, true, {}, nullptr, 300},
        {"empty net", 4, 0, 1, 3, true, false, true, {{11, 8}}, "wpn_harpoon_hit_ground_01.aifc", 300},
        {"net that took one", 4, 0, 0, 2, true, true, true, {}, nullptr, 300},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        holder->effects.clear();
        sounds.clear();
        auto bullet = Bullet::create(world.get(), r.kind, Vec2(r.x, 300), nullptr, false, 0, 0, 0);
        ASSERT_NE(bullet, nullptr);
        // The fixture's list keeps the projectile alive past this round of the loop.
        keep.push_back(bullet);
        // No collision takes place here, so the fields that one would leave behind are filled in
        // by hand before the strike reads them.
        bullet->hitMaterial = r.material;
        bullet->_catchesMax = 3;
        // Equal to the maximum of 3 means that the net is still empty; 2 means that it has caught
        // one. The two net rows differ in this way: only the empty net raises dust, thuds and
        // comes free.
        bullet->_catchesLeft = r.netCapacity;
        bullet->_stuckInGround = r.stuckBefore;
        holder->addBulletHitEffect(r.hitKind, bullet, Vec2(r.x, 10), 90);
        // The projectile was made at y 300 and strikes at y 10, so a match shows that the point of
        // the strike was stored and not the starting place.
        EXPECT_EQ(bullet->_groundPoint, Vec2(r.x, 10));
        EXPECT_EQ(bullet->_stuckInGround, r.stuck);
        EXPECT_EQ(bullet->_deactivated, r.deactivated);
        EXPECT_EQ(particleTypes(*holder), r.types);
        // The projectile itself may sound as it stops (a dart); the strike
        // adds only the harpoon's thud.
        std::vector<std::string> thuds;
        // Keeps the files that begin with the harpoon's prefix: rfind from position 0 can match
        // only at the very start.
        for (const auto& file : sounds)
            if (file.rfind("wpn_harpoon_hit_", 0) == 0) thuds.push_back(file);
        // Comparing lists covers both cases at once: exactly one thud of the right name, or none.
        EXPECT_EQ(thuds, r.sound ? std::vector<std::string>{r.sound} : std::vector<std::string>{});
        // One request is recorded once, not again for its parts.
        EXPECT_EQ(holder->effects.front().kind, "bulletHit");
        // The strike uses the same sparks, splinters and ground hit as the direct calls, and the
        // particles counted above prove that they ran. They must not leave entries of their own,
        // or one strike would be counted twice.
        EXPECT_EQ(holder->countOf("sparks") + holder->countOf("woodChips") + holder->countOf("harpoonGroundHit"), 0u);
    }
    // A ground strike's crumbs start 8 points further along the angle: 90
    // degrees turn to -π/2, straight down.
    holder->effects.clear();
    auto harpoon = Bullet::create(world.get(), 0, Vec2(300, 300), nullptr, false, 0, 0, 0);
    keep.push_back(harpoon);
    harpoon->hitMaterial = 1;
    holder->addBulletHitEffect(0, harpoon, Vec2(300, 50), 90);
    // Entry 0 is the strike itself, so entry 1 is its first crumb and has to exist before it is
    // read.
    ASSERT_GE(holder->effects.size(), 2u);
    EXPECT_NEAR(holder->effects[1].point.x, 300, 1e-3f);
    // The strike is at y 50, and 8 points straight down from there is 42, while x keeps its 300.
    EXPECT_NEAR(holder->effects[1].point.y, 42, 1e-3f);
}

} // namespace
} // namespace gx::test
