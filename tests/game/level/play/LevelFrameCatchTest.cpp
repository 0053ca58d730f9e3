// The level frame's body pass in a real level world: actors leaving play,
// caught zombies turning into ragdolls and reported to the level once, the
// bomb shell's burst, and a harpoon's life from the shot to its return.

#include "game/core/shell/Analytics.h"
#include "game/level/play/LevelWorldFixture.h"

#include "game/world/actors/RopeDrawData.h"
#include "game/world/actors/Weapon.h"
#include "game/data/save/GameState.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/world/actors/ActorBodyPart.h"
#include "game/level/play/LevelFrameDriver.h"
#include "game/world/objects/Bullet.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/LevelObjects.h"
#include "game/catalogues/equipment/PickableItemsInfo.h"
#include "game/world/objects/Pickables.h"
#include "game/world/zombies/ZombieHead.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gx::test {
// Named, not anonymous: the test programs compile several files to a unit.
namespace level_frame_catch_test {

// A level that records the catches it hears of.
class RecordingLevel : public Level {
public:
    struct Catch {
        std::vector<std::shared_ptr<Actor>> zombies;
        int mode = 0;
        int equipment = 0;
    };
    void zombiesCaught(const std::vector<std::shared_ptr<Actor>>& zombies, int mode, int equipment) override {
        catches.push_back({zombies, mode, equipment});
        Level::zombiesCaught(zombies, mode, equipment);
    }
    // Plain areas (type 0) reach the theme's hooks.
    void customActionAreaHit(const std::shared_ptr<LevelActionArea>& area,
                             const std::shared_ptr<Actor>& actor) override {
        areaHits.push_back({area, actor});
    }
    void customActionAreaLeft(const std::shared_ptr<LevelActionArea>& area,
                              const std::shared_ptr<Actor>& actor) override {
        areaLeaves.push_back({area, actor});
    }
    std::vector<Catch> catches;
    using AreaEvent = std::pair<std::shared_ptr<LevelActionArea>, std::shared_ptr<Actor>>;
    std::vector<AreaEvent> areaHits;
    std::vector<AreaEvent> areaLeaves;
};

class LevelFrameCatchTest : public LevelWorldFixture {
protected:
    void SetUp() override {
        LevelWorldFixture::SetUp();
        recording = makeLevel<RecordingLevel>();
        ASSERT_NE(recording, nullptr);
        driver = std::make_unique<LevelFrameDriver>(world.get());
        driver->level = recording;
    }
    void TearDown() override {
        driver.reset();
        recording.reset();
        LevelWorldFixture::TearDown();
    }
    std::shared_ptr<Zombie> zombieInLevel(Vec2 at) {
        auto z = makeZombie(at);
        if (z) recording->addZombie(z);
        return z;
    }
    // The frame as the scene runs it: the level's actors, the driver's
    // frame, then the engine's updates.
    void play(int n = 1) {
        for (int i = 0; i < n; ++i) {
            driver->actors = recording->_actors;
            driver->players.clear();
            if (player) driver->players.push_back(player);
            driver->frame();
            tick(1 / 60.f);
        }
    }
    bool inLevel(const std::shared_ptr<Actor>& a) const {
        return std::find(recording->_actors.begin(), recording->_actors.end(), a) != recording->_actors.end();
    }

    std::shared_ptr<RecordingLevel> recording;
    std::unique_ptr<LevelFrameDriver> driver;
};

// An actor that asked to leave play leaves the level's lists, its parent and
// the world (no body of it remains); the player's leaving asks the scene to
// play the level again; an escaped zombie counts as escaped.
TEST_F(LevelFrameCatchTest, ActorsThatAskToLeaveLeavePlayOnce) {
    makePlayer(Vec2(-300, 65));
    auto stays = zombieInLevel(Vec2(200, 60));
    auto leaves = zombieInLevel(Vec2(400, 60));
    auto escapes = zombieInLevel(Vec2(600, 60));
    play(10);
    ASSERT_TRUE(inLevel(leaves));
    const int bodies = world->GetBodyCount();
    const int offset = recording->_progressOffset;
    leaves->_readyForRemoval = true;
    escapes->_hasEscaped = true;
    escapes->_readyForRemoval = true;
    play();
    for (const auto& gone : {leaves, escapes}) {
        EXPECT_FALSE(inLevel(gone));
        EXPECT_EQ(gone->getParent(), nullptr);
        EXPECT_EQ(gone->_mainBody, nullptr);
        EXPECT_TRUE(gone->_bodyParts.empty());
    }
    EXPECT_LT(world->GetBodyCount(), bodies);
    EXPECT_EQ(recording->_progressOffset, offset + 1) << "one escape counted";
    EXPECT_TRUE(inLevel(stays));
    EXPECT_FALSE(driver->restartRequested());

    player->_readyForRemoval = true;
    play();
    EXPECT_TRUE(driver->restartRequested());
    EXPECT_EQ(recording->getPlayer(), nullptr);
    EXPECT_TRUE(driver->players.empty());
    EXPECT_FALSE(inLevel(player));
}

// A body asleep lies still on something: however long no new ground contact
// comes, the zombie stands and never counts as falling; woken in the air, it
// falls after 0.7 s as any other.
TEST_F(LevelFrameCatchTest, ACharacterWhoseBodySleepsIsNotFalling) {
    auto z = zombieInLevel(Vec2(200, 600));
    ASSERT_NE(z, nullptr);
    // Its own behaviour off: nothing of it moves the body.
    z->unscheduleUpdate();
    // All its bodies asleep (a joint to an awake one would wake them).
    const auto sleep = [this] {
        for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) body->SetAwake(false);
    };
    for (int i = 0; i < 90; ++i) {
        sleep();
        play();
        ASSERT_FALSE(z->isFalling) << "frame " << i;
    }
    EXPECT_TRUE(z->_groundedRecently);
    EXPECT_FLOAT_EQ(z->_airTime, 0);

    z->_mainBody->SetAwake(true);
    bool fell = false;
    for (int i = 0; i < 60 && !fell; ++i) {
        play();
        fell = z->isFalling;
    }
    EXPECT_TRUE(fell) << "awake in the air, it falls";
}

// The explosions asked for during a frame are drawn in the next one, right
// after its world step; a set-off plutonium zombie blasts where it leaves.
TEST_F(LevelFrameCatchTest, ExplosionsAreDrawnAfterTheNextStepAndPlutoniumBlastsWhereItLeaves) {
    makePlayer(Vec2(-600, 65));
    recording->explodeAt(Vec2(300, 200), true);
    EXPECT_EQ(effects->countOf("explosion"), 0u);
    play();
    EXPECT_EQ(effects->countOf("explosion"), 1u);
    EXPECT_TRUE(recording->_pendingExplosions.empty());

    auto plutonium = zombieInLevel(Vec2(200, 60));
    play(5);
    // A plain zombie leaving play reports nothing; the set-off plutonium
    // zombie sends its catch with the tesla gun that set it off, in the
    // level's area (level 1: the swamp).
    std::vector<std::string> sent;
    setAnalyticsSink([&sent](const AnalyticsEvent& event) {
        // Only catches: a save record read on the way reports itself too.
        if (event.name.find(":CatchWith") != std::string::npos) sent.push_back(event.name);
    });
    auto plain = zombieInLevel(Vec2(400, 60));
    play(5);
    plain->_readyForRemoval = true;
    play();
    EXPECT_FALSE(inLevel(plain));
    EXPECT_TRUE(sent.empty()) << sent.front();
    plutonium->_isPlutonium = true;
    plutonium->_detonated = true;
    plutonium->_disablingEquipment = 7;
    plutonium->_readyForRemoval = true;
    const Vec2 at = plutonium->getPosition();
    play();
    setAnalyticsSink(nullptr);
    EXPECT_FALSE(inLevel(plutonium));
    EXPECT_EQ(sent, std::vector<std::string>{"Gameplay:PlutoniumZombie:CatchWithTeslaGun:Swamp"})
        << "the plutonium zombie's catch was not sent";
    EXPECT_TRUE(playedSound("plutonium_explosion.aifc"));
    EXPECT_EQ(effects->countOf("plutoniumExplosion"), 0u) << "drawn in the next frame";
    play();
    ASSERT_EQ(effects->countOf("plutoniumExplosion"), 1u);
    for (const auto& e : effects->effects)
        if (e.kind == "plutoniumExplosion") {
            EXPECT_LT(e.point.distance(at), 20.0f);
        }
}

// A set-off plutonium zombie showers machine parts of one kind: the kind
// (0 power, 1 water, 2 smelting, 3 laboratory) and the number of pieces (3
// to 8) are the next two draws of the game's seeded generator, each spread
// evenly over its range; every piece carries the base worth (player level L
// and the level F of the kind's home plant: L x L x F / 10, shared out over
// the pieces) times 0.8 to 1.2.
TEST_F(LevelFrameCatchTest, APlutoniumShowerTakesItsKindAndCountFromTheSeededGenerator) {
    const auto data = GameData::getInstance();
    data->setPlayerLevel(10);
    // Plants 0 power, 1 smelting, 2 laboratory, 3 water; each its own level.
    const int plantLevels[4] = {3, 5, 7, 9};
    for (const auto& plant : data->getHomeData()->factories)
        if (plant && plant->ftype >= 0 && plant->ftype < 4) plant->level = plantLevels[plant->ftype];
    // The plant level that goes with each part kind.
    const int plantOfKind[4] = {3, 9, 5, 7};
    int kindsSeen[4] = {};
    int countsSeen[9] = {};
    const unsigned seeds[] = {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987, 1597};
    for (unsigned seed : seeds) {
        auto plutonium = zombieInLevel(Vec2(200, 60));
        ASSERT_NE(plutonium, nullptr);
        play(5);
        std::srand(seed);
        const double first = std::rand() / 2147483648.0;
        const double second = std::rand() / 2147483648.0;
        const int kind = int(std::floor(first * 4));
        const int pieces = 3 + int(std::floor(second * 6));
        plutonium->_isPlutonium = true;
        plutonium->_detonated = true;
        plutonium->_readyForRemoval = true;
        const size_t before = recording->_pickableItems.size();
        std::srand(seed);
        play();
        ASSERT_FALSE(inLevel(plutonium));
        std::vector<PickableMachinePart*> shower;
        for (size_t i = before; i < recording->_pickableItems.size(); ++i)
            if (auto* part = dynamic_cast<PickableMachinePart*>(recording->_pickableItems[i].get()))
                shower.push_back(part);
        ASSERT_EQ(int(shower.size()), pieces) << "seed " << seed;
        const int base = (10 * 10 * plantOfKind[kind] / 10) / pieces;
        for (auto* part : shower) {
            EXPECT_EQ(part->_itemInfo->itemId, kind) << "seed " << seed;
            EXPECT_GE(part->_itemInfo->displayAmount, int(base * 0.8f)) << "seed " << seed;
            EXPECT_LE(part->_itemInfo->displayAmount, int(base * 1.2f)) << "seed " << seed;
        }
        ++kindsSeen[kind];
        ++countsSeen[pieces];
        play(2);
    }
    // The seeds reach every kind and both ends of the count.
    for (int kind = 0; kind < 4; ++kind) EXPECT_GT(kindsSeen[kind], 0) << kind;
    EXPECT_GT(countsSeen[3] + countsSeen[8], 0);
}

// Each frame the actors' boxes meet the level's action areas: an area for
// the others is hit by a zombie standing in it every frame, never by the
// player; the frame after the zombie leaves it hears of the leaving once; a
// one-time area fires for each actor in it in one frame and is gone from
// the next.
TEST_F(LevelFrameCatchTest, ActorsMeetTheActionAreasEveryFrameAndOneTimeAreasGoAfterTheirFrame) {
    makePlayer(Vec2(-300, 65));
    auto zombie = zombieInLevel(Vec2(300, 60));
    play(10);
    const Vec2 z = zombie->getPosition();
    auto zone = recording->addActionAreaWithRect(7, Rect(z.x - 30, z.y - 20, 60, 80), true, false, false);
    zone->forPlayer = false;
    auto playerZone = recording->addActionAreaWithRect(
        8, Rect(player->getPositionX() - 30, player->getPositionY() - 20, 60, 80), false, false, false);
    auto once = recording->addActionAreaWithRect(9, Rect(-1000, -100, 2000, 400), true, false, true);
    play();
    auto hitsOf = [&](const std::shared_ptr<LevelActionArea>& area, const std::shared_ptr<Actor>& actor) {
        return std::count(recording->areaHits.begin(), recording->areaHits.end(),
                          RecordingLevel::AreaEvent{area, actor});
    };
    EXPECT_EQ(hitsOf(zone, zombie), 1);
    EXPECT_EQ(hitsOf(zone, player), 0) << "not meant for the player";
    EXPECT_EQ(hitsOf(playerZone, player), 1);
    EXPECT_EQ(hitsOf(playerZone, zombie), 0) << "meant for the player only";
    EXPECT_EQ(hitsOf(once, zombie), 1);
    EXPECT_EQ(hitsOf(once, player), 1);
    EXPECT_EQ(std::count(recording->_actionAreas.begin(), recording->_actionAreas.end(), once), 0)
        << "the one-time area is purged at the end of its frame";
    play(3);
    EXPECT_EQ(hitsOf(zone, zombie), 4) << "hit every frame while inside";
    EXPECT_EQ(hitsOf(once, zombie), 1);
    EXPECT_TRUE(recording->areaLeaves.empty());
    zombie->setPositionWithBodies(Vec2(z.x + 400, z.y));
    play();
    ASSERT_EQ(recording->areaLeaves.size(), 1u);
    EXPECT_EQ(recording->areaLeaves.front(), (RecordingLevel::AreaEvent{zone, zombie}));
    play(2);
    EXPECT_EQ(recording->areaLeaves.size(), 1u) << "left once";
}

// A tesla chain grows by one new zombie at a time while its timer is out, up
// to the gun's second upgrade level + 2 links (2 at level 0) and never to a
// zombie it holds already; when it can grow no more it marks its catch,
// shocks once (one shock sound, 60 frames) and then reports the chain caught
// with the tesla gun, mode 2, and ends.
TEST_F(LevelFrameCatchTest, ATeslaChainReachesItsLengthShocksOnceAndCatchesItsZombies) {
    makePlayer(Vec2(-600, 65));
    auto first = zombieInLevel(Vec2(0, 60));
    auto second = zombieInLevel(Vec2(150, 60));
    auto third = zombieInLevel(Vec2(-150, 60));
    play(5);
    auto ball = Bullet::create(world.get(), 7, first->getPosition(), player, false, 1, 0, 0);
    ASSERT_NE(ball, nullptr);
    holder->addChild(ball.get(), 6);
    ball->attachActor(first);
    first->electrocuted();
    ball->_chainTimer = 0;
    played.clear();
    int transfers = 0, shocks = 0;
    for (int i = 0; i < 120 && !recording->catches.size(); ++i) {
        play();
        transfers = int(std::count(played.begin(), played.end(), "wpn_tesla_transfer_1.aifc"));
        shocks = int(std::count(played.begin(), played.end(), "wpn_tesla_shock_1.mp3") +
                     std::count(played.begin(), played.end(), "wpn_tesla_shock_2.mp3"));
        ASSERT_LE(ball->_chain.size(), 2u) << "frame " << i;
    }
    EXPECT_EQ(transfers, 1) << "one link added";
    EXPECT_EQ(shocks, 1);
    ASSERT_EQ(recording->catches.size(), 1u);
    const auto& caught = recording->catches.front();
    EXPECT_EQ(caught.mode, 2);
    EXPECT_EQ(caught.equipment, 7);
    ASSERT_EQ(caught.zombies.size(), 2u);
    EXPECT_EQ(caught.zombies[0], first);
    EXPECT_NE(caught.zombies[1], third) << "the nearer one was taken";
    EXPECT_EQ(caught.zombies[1], second);
    EXPECT_EQ(effects->countOf("caughtMark"), 2u);
    EXPECT_FALSE(ball->_chainActive);
    EXPECT_TRUE(ball->_chain.empty());
}

// A freezer dart without a target looks for one in each of its frames once
// its homing delay is over, and bleeps when it finds one.
TEST_F(LevelFrameCatchTest, AFreezerDartFindsItsTargetAfterItsDelay) {
    makePlayer(Vec2(-600, 65));
    auto zombie = zombieInLevel(Vec2(200, 60));
    play(5);
    auto dart = Bullet::create(world.get(), 8, Vec2(-100, 120), player, false, 1, 0, 0);
    ASSERT_NE(dart, nullptr);
    holder->addChild(dart.get(), 6);
    dart->_homingDelay = 0.05f;
    played.clear();
    play();
    EXPECT_EQ(dart->_target, nullptr) << "still within its delay";
    play(4);
    EXPECT_EQ(dart->_target, zombie);
    EXPECT_EQ(std::count(played.begin(), played.end(), "tesla_mine_bleep_03.aifc"), 1);
}

// The player held still (by a net or a trap, as they leave it, or frozen)
// is no catch: it keeps its body, is not reported and is not readied for
// the hook, while a zombie held the same way is caught.
TEST_F(LevelFrameCatchTest, AHeldPlayerIsNoCatch) {
    makePlayer(Vec2(-200, 65));
    auto z = zombieInLevel(Vec2(200, 60));
    play(20);
    recording->catches.clear();
    for (Actor* held : {static_cast<Actor*>(player.get()), static_cast<Actor*>(z.get())}) {
        held->_disablingEquipment = 4;
        held->_immobilized = true;
    }
    play(30);
    EXPECT_FALSE(player->_readyForHook);
    EXPECT_FALSE(player->_ragdollBuilt);
    ASSERT_EQ(recording->catches.size(), 1u);
    ASSERT_EQ(recording->catches[0].zombies.size(), 1u);
    EXPECT_EQ(recording->catches[0].zombies[0], z) << "only the zombie";
    EXPECT_NE(std::find(driver->actors.begin(), driver->actors.end(), player), driver->actors.end())
        << "the player stays in play";
}

// A zombie caught alone (knocked out by a trap, say) falls unconscious into a
// ragdoll, drops out of play and is reported once, mode 2, with what caught
// it; a zombie with toughness left is never turned, reported or lifted.
TEST_F(LevelFrameCatchTest, AKnockedOutZombieIsReportedOnceUnlessItIsStillTough) {
    const struct {
        int toughness;
        bool reported;
    } rows[] = {{0, true}, {2, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.toughness);
        recording->catches.clear();
        auto z = zombieInLevel(Vec2(100, 60));
        play(20);
        z->_toughness = row.toughness;
        z->_disablingEquipment = 18;
        z->_immobilized = true;
        play(30);
        EXPECT_EQ(z->_ragdollBuilt, row.reported);
        EXPECT_EQ(z->_readyForHook, row.reported);
        ASSERT_EQ(recording->catches.size(), row.reported ? 1u : 0u);
        if (!row.reported) continue;
        EXPECT_EQ(recording->catches[0].mode, 2);
        EXPECT_EQ(recording->catches[0].equipment, 18);
        ASSERT_EQ(recording->catches[0].zombies.size(), 1u);
        EXPECT_EQ(recording->catches[0].zombies[0], z);
        // The ragdoll's pieces hang on its torso: every part keeps a body.
        for (const auto& part : z->_bodyParts) EXPECT_NE(part->_body, nullptr);
    }
}

// A bomb shell bursts after 240 frames: the two zombies next to it are
// knocked out by the bomb, the first carries the pair and is the one ready
// for the hook; the player beside them stays on its feet. The pair is
// reported once, together.
TEST_F(LevelFrameCatchTest, ABombShellKnocksOutTheZombiesAroundItAndTheyGoTogether) {
    makePlayer(Vec2(-40, 65));
    auto first = zombieInLevel(Vec2(0, 60));
    auto second = zombieInLevel(Vec2(40, 60));
    auto far = zombieInLevel(Vec2(600, 60));
    play(20);
    auto shell = Bullet::create(world.get(), 6, Vec2(20, 80), player, false, 0, 0, 0);
    ASSERT_NE(shell, nullptr);
    holder->addChild(shell.get(), 6);
    shell->_body->SetType(b2_staticBody);
    // The frame before its 240th the shell still flies.
    shell->_age = 239;
    driver->frame();
    ASSERT_NE(shell->_body, nullptr);
    shell->_age = 240;
    play();
    EXPECT_EQ(shell->_body, nullptr) << "the shell is gone";
    EXPECT_FALSE(player->_immobilized);
    EXPECT_FALSE(far->_immobilized);
    std::vector<std::shared_ptr<Zombie>> hit;
    for (const auto& z : {first, second})
        if (z->_immobilized) hit.push_back(z);
    ASSERT_EQ(hit.size(), 2u);
    for (const auto& z : hit) EXPECT_EQ(z->_disablingEquipment, 6);
    const int ready = int(first->_readyForHook) + int(second->_readyForHook);
    EXPECT_EQ(ready, 1) << "only the group's first actor";
    const auto& leader = first->_readyForHook ? first : second;
    EXPECT_EQ(leader->_group.size(), 2u);
    play(30);
    ASSERT_EQ(recording->catches.size(), 1u);
    EXPECT_EQ(recording->catches[0].mode, 2);
    EXPECT_EQ(recording->catches[0].equipment, 6);
    EXPECT_EQ(recording->catches[0].zombies.size(), 2u);
    EXPECT_TRUE(leader->_groupCaught);
}

// Starts the day's challenge of the type as the challenge panel starts it.
void startChallenge(int type, int subType) {
    const auto data = GameData::getInstance();
    const auto challenge = data->getCurrentChallenge();
    ASSERT_NE(challenge, nullptr);
    challenge->type = type;
    challenge->subType = subType;
    challenge->target = 5;
    challenge->progress = 0;
    challenge->duration = 100000;
    data->startChallenge(challenge);
    ASSERT_NE(data->getRunningChallenge(), nullptr);
}

int challengeProgress() {
    const auto running = GameData::getInstance()->getRunningChallenge();
    return running ? running->progress : -1;
}

// The scene's side of a hold, once per hold: a zombie a net holds is
// captured (its hit points gone; the net gun's challenge of the day counts
// it once); a boss that still has hit points is stunned instead, for its five
// seconds of recovery, and stays down until they are over.
TEST_F(LevelFrameCatchTest, ANettedZombieIsCapturedOnceAndANettedBossLiesStunnedItsTime) {
    startChallenge(5, 4);
    auto z = zombieInLevel(Vec2(200, 60));
    ASSERT_NE(z, nullptr);
    ASSERT_GT(z->_hitPoints, 0);
    z->_disablingEquipment = 4;
    z->_immobilized = true;
    play();
    EXPECT_EQ(z->_hitPoints, 0);
    EXPECT_EQ(challengeProgress(), 1);
    play(5);
    EXPECT_EQ(challengeProgress(), 1) << "one hold, one capture";

    // Boss 1.
    auto boss = makeZombie(Vec2(-300, 60), 42);
    ASSERT_NE(boss, nullptr);
    recording->addZombie(boss);
    ASSERT_TRUE(boss->isBoss());
    const int hitPoints = boss->_hitPoints;
    ASSERT_GT(hitPoints, 0);
    boss->_disablingEquipment = 4;
    boss->_immobilized = true;
    int frames = 0;
    while (boss->_immobilized && frames < 400) {
        play();
        ++frames;
    }
    EXPECT_NEAR(frames, 300, 2) << "five seconds down";
    EXPECT_EQ(boss->_hitPoints, hitPoints) << "the net takes no hit points off a boss";
}

// Armour that fell off is forgotten by the zombie's record (a catch keeps it
// as unarmoured) and is one step of the armour challenge, once.
TEST_F(LevelFrameCatchTest, ArmourThatFellOffCountsOnceAndIsForgotten) {
    startChallenge(4, 0);
    auto z = zombieInLevel(Vec2(200, 60));
    ASSERT_NE(z, nullptr);
    z->getGameplayInfo()->armorType = 2;
    z->_armourLost = true;
    play();
    EXPECT_FALSE(z->_armourLost);
    EXPECT_EQ(z->getGameplayInfo()->armorType, 0);
    EXPECT_EQ(challengeProgress(), 1);
    play(3);
    EXPECT_EQ(challengeProgress(), 1);
}

// The player's harpoon, stopped 60 points ahead (or as far as asked) with
// its rope, as a shot leaves it.
class LevelFrameHarpoonTest : public LevelFrameCatchTest {
protected:
    std::shared_ptr<Bullet> stoppedHarpoon(Vec2 ahead = Vec2(60, 10)) {
        auto harpoon = holder->addBullet(world.get(), 0, player->getPosition() + ahead, player, false, 0, 0, 0);
        EXPECT_NE(harpoon, nullptr);
        if (!harpoon) return nullptr;
        player->ropeJoint = holder->createRopeForBullet(harpoon, player->_mainBody, true);
        EXPECT_NE(player->ropeJoint, nullptr);
        harpoon->_body->SetGravityScale(0);
        harpoon->_body->SetLinearVelocity(b2Vec2(0, 0));
        harpoon->deactivate();
        return harpoon;
    }
    // The harpoon of a shot the gun waits for: stopped ahead as above, the gun
    // on the harpoon with its shot pending. Null when either fails.
    std::shared_ptr<Bullet> harpoonOutOfTheGun() {
        auto harpoon = stoppedHarpoon();
        if (!harpoon) return nullptr;
        const bool onTheHarpoon = player->weapon->setWeapon(0);
        EXPECT_TRUE(onTheHarpoon);
        if (!onTheHarpoon) return nullptr;
        player->weapon->currentKind = 0;
        player->weapon->shotPending = true;
        return harpoon;
    }
};

// A harpoon that stopped holding nothing anchors once, is reeled in, and
// close to the player flies back to the gun, shrinking in the second half of
// its return, and leaves play; nothing is reported. The gun refuses the next
// harpoon while this one is out and takes it once it is back.
TEST_F(LevelFrameHarpoonTest, AnEmptyHarpoonReturnsToTheGunAndLeaves) {
    makePlayer(Vec2(0, 65));
    play(10);
    auto harpoon = harpoonOutOfTheGun();
    ASSERT_NE(harpoon, nullptr);
    const int links = harpoon->_ropeLinkTotal;
    ASSERT_GE(links, 5);
    play();
    EXPECT_TRUE(harpoon->_anchorDone);
    EXPECT_TRUE(harpoon->_emptyReturn);
    int frames = 0;
    while (!harpoon->_retracting && frames < 200) {
        play();
        ++frames;
    }
    ASSERT_TRUE(harpoon->_retracting) << "it finished within 140 points of the player";
    EXPECT_GT(harpoon->_returnTime, 4.0f);
    float smallest = 1;
    int back = 0;
    while (harpoon->getParent() && back < 30) {
        EXPECT_TRUE(player->weapon->shotPending) << "on its way back at frame " << back;
        play();
        ++back;
        smallest = std::min(smallest, harpoon->getScale());
    }
    EXPECT_EQ(harpoon->getParent(), nullptr) << "removed";
    EXPECT_FALSE(player->weapon->shotPending) << "back at the gun";
    EXPECT_TRUE(harpoon->_removed);
    EXPECT_NEAR(back, 9, 1) << "1 / 0.11666667 frames";
    EXPECT_LT(smallest, 0.2f);
    EXPECT_TRUE(recording->catches.empty());
}

// A harpoon that went into a zombie is nailed to it after the step, and the
// harpoon knows what it is nailed into: in a boss fight a humanoid with
// toughness left tears the nail out (after 120 frames at the latest, then
// ten more); the harpoon lets go of it.
TEST_F(LevelFrameHarpoonTest, InABossFightAToughZombieTearsOutTheNailThatPinnedIt) {
    makePlayer(Vec2(0, 65));
    auto z = zombieInLevel(Vec2(200, 60));
    ASSERT_NE(z, nullptr);
    play(10);
    auto harpoon = holder->addBullet(world.get(), 0, z->getPosition(), player, false, 0, 0, 0);
    ASSERT_NE(harpoon, nullptr);
    harpoon->_body->SetGravityScale(0);
    harpoon->_body->SetLinearVelocity(b2Vec2(0, 0));
    harpoon->deactivate();
    harpoon->_hitActors.push_back(z);
    harpoon->_holdCapacity = 1;
    const std::shared_ptr<GameState> state = GameState::getInstance();
    const bool bossRun = state->bossRun;
    state->bossRun = true;
    z->_toughness = 3;
    z->_harpoon = harpoon;
    z->_harpoonPinned = true;
    play();
    EXPECT_TRUE(harpoon->_nailed);
    EXPECT_NE(harpoon->_nailJoint, nullptr);
    EXPECT_EQ(harpoon->_stuckIn.lock(), z);
    int frames = 0;
    while (harpoon->_nailed && frames < 200) {
        play();
        ++frames;
    }
    state->bossRun = bossRun;
    EXPECT_FALSE(harpoon->_nailed) << "the nail still holds the tough zombie after " << frames << " frames";
    EXPECT_EQ(harpoon->_nailJoint, nullptr);
    EXPECT_TRUE(harpoon->_stuckIn.expired());
    z->_harpoon.reset();
}

// A harpoon that struck a zombie in the very frame the zombie left play (it
// dived back into its hole) has anchored with a catch that is gone: its hold
// has dropped to nothing. It comes back as an empty one does, and the gun
// takes the next harpoon; nothing is reported.
TEST_F(LevelFrameHarpoonTest, AHarpoonWhoseCatchLeftPlayComesBackToTheGun) {
    makePlayer(Vec2(0, 65));
    play(10);
    auto harpoon = harpoonOutOfTheGun();
    ASSERT_NE(harpoon, nullptr);
    {
        auto zombie = makeZombie(Vec2(60, 60));
        ASSERT_NE(zombie, nullptr);
        harpoon->_hitActors.push_back(zombie);
        holder->removeChild(zombie.get());
        keep.erase(std::find(keep.begin(), keep.end(), zombie));
    }
    ASSERT_TRUE(harpoon->_hitActors.back().expired()) << "the zombie is gone";
    // Anchored while it still held the zombie, as the frame of the hit left it.
    harpoon->_anchorDone = true;
    harpoon->_chainFinished = true;
    int frames = 0;
    while (harpoon->getParent() && frames < 400) {
        play();
        ++frames;
    }
    EXPECT_TRUE(harpoon->_emptyReturn);
    EXPECT_EQ(harpoon->getParent(), nullptr) << "back at the gun and removed";
    EXPECT_FALSE(player->weapon->shotPending) << "the next harpoon may go";
    EXPECT_TRUE(recording->catches.empty());
}

// A scene whose water line limits the reel's pull below it.
class WaterLineScene : public LevelFrameDriver::SceneServices {
public:
    explicit WaterLineScene(float line) : lineY(line) {}
    void removeBullet(Bullet*, bool) override {}
    void dropCatchRewards(const std::shared_ptr<Zombie>&) override {}
    std::shared_ptr<Zombie> addZombieWithCoords(const Vec2&, std::shared_ptr<ZombieInfoForGameplay>) override {
        return nullptr;
    }
    void switchZombieContainer(const std::shared_ptr<Zombie>&) override {}
    bool limitsHarpoonPull() const override { return true; }
    float getHarpoonPullLimitY() const override { return lineY; }
    float lineY;
};

// Water holds an empty harpoon's rope back: below the scene's water line the
// reel pulls with half its strength, so the same shot takes longer to come
// back than one above the line.
TEST_F(LevelFrameHarpoonTest, BelowTheWaterLineTheReelPullsWithHalfItsStrength) {
    makePlayer(Vec2(0, 65));
    play(10);
    ASSERT_TRUE(player->weapon->setWeapon(0));
    // Frames from the stop until the harpoon starts back to the gun.
    auto reelFrames = [&](float waterLine) {
        WaterLineScene water(waterLine);
        driver->scene = &water;
        player->weapon->currentKind = 0;
        player->weapon->shotPending = true;
        // Far out: the reel, not the return near the gun, takes the time.
        auto harpoon = stoppedHarpoon(Vec2(600, 10));
        EXPECT_NE(harpoon, nullptr);
        if (!harpoon) return -1;
        int frames = 0;
        while (!harpoon->_retracting && frames < 600) {
            play();
            ++frames;
        }
        // The rest of the way back without the scene: the driver removes it.
        driver->scene = nullptr;
        for (int back = 0; harpoon->getParent() && back < 60; ++back) play();
        EXPECT_EQ(harpoon->getParent(), nullptr);
        return frames;
    };
    const int dry = reelFrames(-1000);
    const int wet = reelFrames(1000);
    ASSERT_GT(dry, 0);
    ASSERT_LT(wet, 600) << "the harpoon never came back under water";
    EXPECT_GT(wet, dry) << "above the line " << dry << " frames, below it " << wet;
}

// A harpoon holding a zombie is reported once with mode 0 when it anchors;
// reeled in until three links are left, its balloon rises and the catch is
// reported once more, mode 1; the harpoon's kind goes with each report.
TEST_F(LevelFrameHarpoonTest, AHarpoonedZombieIsReportedAtAnchoringAndWhenTheBalloonRises) {
    makePlayer(Vec2(0, 65));
    auto z = zombieInLevel(Vec2(80, 60));
    play(10);
    auto harpoon = harpoonOutOfTheGun();
    ASSERT_NE(harpoon, nullptr);
    harpoon->_hitActors.push_back(z);
    harpoon->_holdCapacity = 1;
    z->_harpoon = harpoon;
    z->harpooned();
    play();
    ASSERT_EQ(recording->catches.size(), 1u);
    EXPECT_EQ(recording->catches[0].mode, 0);
    EXPECT_EQ(recording->catches[0].equipment, 0);
    ASSERT_EQ(recording->catches[0].zombies.size(), 1u);
    EXPECT_EQ(recording->catches[0].zombies[0], z);
    EXPECT_TRUE(z->_ragdollBuilt) << "hooked: a ragdoll";
    EXPECT_TRUE(z->_readyForHook);
    int frames = 0;
    while (!harpoon->_balloonDone && frames < 300) {
        play();
        ++frames;
    }
    ASSERT_TRUE(harpoon->_balloonDone);
    EXPECT_FALSE(player->weapon->shotPending) << "the balloon took the catch: the gun is free";
    EXPECT_LT(harpoon->_ropeLinkTotal - harpoon->_reeledLinks, 4);
    ASSERT_EQ(recording->catches.size(), 2u);
    EXPECT_EQ(recording->catches[1].mode, 1);
    EXPECT_EQ(recording->catches[1].zombies[0], z);
    EXPECT_FALSE(driver->bossOnHook());
    play(20);
    EXPECT_EQ(recording->catches.size(), 2u) << "each report once";
}

// Taken by a harpoon, an awake zombie looks scared and yelps once; a
// tranquilized one sleeps through it, silent, with its sleeping face.
struct HookReactionRow {
    bool asleep;
    int face;
    int yelps;
};

class LevelFrameHookReactionTest : public LevelFrameHarpoonTest,
                                   public ::testing::WithParamInterface<HookReactionRow> {};

TEST_P(LevelFrameHookReactionTest, AHookedZombieLooksScaredAndYelpsOnceUnlessItSleeps) {
    const HookReactionRow row = GetParam();
    makePlayer(Vec2(0, 65));
    auto z = zombieInLevel(Vec2(80, 60));
    play(10);
    if (row.asleep) {
        z->_isAsleep = true;
        z->makeFace(FaceTypes(13));
    }
    auto harpoon = stoppedHarpoon();
    ASSERT_NE(harpoon, nullptr);
    harpoon->_hitActors.push_back(z);
    harpoon->_holdCapacity = 1;
    z->_harpoon = harpoon;
    z->harpooned();
    played.clear();
    play();
    ASSERT_TRUE(z->_readyForHook) << "not hooked";
    ASSERT_NE(z->_head, nullptr);
    EXPECT_EQ(z->_head->face, row.face);
    play(30);
    int yelps = 0;
    for (const std::string& sound : played)
        if (sound.rfind("vo_zombie_scared_", 0) == 0) ++yelps;
    EXPECT_EQ(yelps, row.yelps);
}

INSTANTIATE_TEST_SUITE_P(AwakeOrAsleep, LevelFrameHookReactionTest,
                         ::testing::Values(HookReactionRow{false, 5, 1}, HookReactionRow{true, 13, 0}),
                         [](const ::testing::TestParamInfo<HookReactionRow>& info) {
                             return std::string(info.param.asleep ? "Asleep" : "Awake");
                         });

} // namespace level_frame_catch_test
} // namespace gx::test
