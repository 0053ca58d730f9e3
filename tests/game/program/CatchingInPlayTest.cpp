// Catching as a player meets it in a hunt's level, entered as the world map
// enters it with one zombie handed over as a hunt hands it: the player takes
// the freezer or the net gun up with the HUD's weapon button and the
// scripted player shoots the zombie; the zombie is caught, and the running
// challenge of the day counts the catch: the weapon's own challenge, or the
// small or big zombies' one for a zombie of that size. A netted zombie is
// caught for good: no hit points left, and its board, balloon or umbrella
// gone. The city's flying zombies take off over its obstacles.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Screenshot.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/level/hud/Controls.h"
#include "game/core/shell/FPSManager.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/level/play/GameSceneBot.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/Pickables.h"
#include "game/world/objects/Surfboard.h"
#include "game/world/zombies/Zombie.h"
#include "game/world/zombies/ZombieHead.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "support/game/ProgramFixture.h"
#include "ProgramTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class CatchingInPlay : public ProgramTest {
protected:
    static constexpr int kMaxFrames = 60 * 120;
    // The freezer's and the net gun's equipment numbers and their
    // challenges' sub-types.
    static constexpr int kFreezer = 8;
    static constexpr int kFreezerChallenge = 9;
    static constexpr int kNetGun = 4;
    static constexpr int kNetGunChallenge = 4;
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // The program started for a returning player with the weapon bought
    // (thirty shots) and the day's challenge of the type running.
    void launchWithChallenge(int type, int subType, int weapon = kFreezer) {
        ASSERT_TRUE(launch());
        const std::shared_ptr<GameData> data = GameData::getInstance();
        data->addDoneFlag("jjdibdsf2");
        ASSERT_TRUE(runUntil([this] { return serverCalls("/account/new") > 0; }));
        const auto gun = data->getEquipmentData(weapon);
        ASSERT_NE(gun, nullptr);
        gun->bought = true;
        gun->stock = 30;
        ASSERT_NE(data->getMiscData(), nullptr);
        data->getMiscData()->secondaryItem1 = weapon;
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

    // The level (the swamp's first, level 2, by default) with one zombie of
    // the kind (with the special skill); null when the scene never ran.
    GameScene* enterSwampWithZombie(int kind, int level = 2, int skill = 0) {
        return enterLevelWithZombies({ZombieInfoForGameplay::createWithTraits(kind, skill, 0, 0)}, level);
    }

    // The level with just these zombies; null when the scene never ran.
    GameScene* enterLevelWithZombies(const std::vector<std::shared_ptr<ZombieInfoForGameplay>>& zombies,
                                     int level = 2) {
        const std::shared_ptr<GameState> state = GameState::getInstance();
        state->presetZombies = zombies;
        state->levelZombieCap = static_cast<int>(zombies.size());
        state->caughtZombies.clear();
        state->setCurrentLevel(level);
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        std::srand(5);
        SceneChanger::getInstance()->changeScene(SceneIds::Gameplay);
        EXPECT_TRUE(runUntil([this] { return scene() != nullptr; }, 60)) << "level " << level << " never ran";
        return scene();
    }

    static std::shared_ptr<Zombie> firstZombie(GameScene* level) {
        for (const auto& zombie : level->getLevel()->_zombies)
            if (zombie) return zombie;
        return nullptr;
    }

    // The weapon taken up with the HUD's weapon button.
    bool takeUp(GameScene* level, int weapon) {
        const auto controls = level->getControls();
        EXPECT_NE(controls, nullptr);
        if (!controls) return false;
        EXPECT_TRUE(controls->hasWeapon(weapon)) << "weapon " << weapon << " was not brought";
        return runUntil(
            [&] {
                if (controls->getCurrentWeaponId() == weapon) return true;
                const Rect change = controls->getTouchArea(Controls::kAreaWeaponChange);
                if (change.size.width > 0) tap(Vec2(change.getMidX(), change.getMidY()));
                return controls->getCurrentWeaponId() == weapon;
            },
            10);
    }

    // The scripted player shoots the level's zombie with the weapon until it
    // is held (frozen by the freezer, in a net of the net gun); a few frames
    // more for the catch. The held zombie, or null. `seen` is called with
    // the zombie on each frame before it is held.
    std::shared_ptr<Zombie> holdTheZombie(GameScene* level, int weapon,
                                          const std::function<void(Zombie&)>& seen = nullptr) {
        GameSceneBot bot(level);
        bot.attach();
        EXPECT_TRUE(takeUp(level, weapon)) << "the weapon button never took weapon " << weapon << " up";
        std::shared_ptr<Zombie> held;
        for (int frames = 0; frames < kMaxFrames && scene() == level && !held; ++frames) {
            runFrames(1);
            const auto zombie = firstZombie(level);
            if (!zombie) continue;
            const bool isHeld =
                weapon == kFreezer ? zombie->_frozen : zombie->_immobilized && zombie->_disablingEquipment == weapon;
            if (isHeld)
                held = zombie;
            else if (seen)
                seen(*zombie);
        }
        if (scene() == level) bot.detach();
        runFrames(3);
        return held;
    }

    // The running challenge's progress after the scripted player froze the
    // zombie of the kind; -1 when it was never frozen.
    int progressAfterFreezing(int type, int subType, int kind) {
        launchWithChallenge(type, subType, kFreezer);
        GameScene* level = enterSwampWithZombie(kind);
        EXPECT_NE(level, nullptr);
        if (!level) return -1;
        const auto frozen = holdTheZombie(level, kFreezer);
        EXPECT_NE(frozen, nullptr) << "the zombie was never frozen";
        if (!frozen) return -1;
        // Caught: down for good, its catch made with the freezer.
        EXPECT_EQ(frozen->_hitPoints, 0);
        EXPECT_TRUE(frozen->_immobilized);
        EXPECT_EQ(frozen->_disablingEquipment, kFreezer);
        const auto running = GameData::getInstance()->getRunningChallenge();
        EXPECT_NE(running, nullptr) << "the challenge stopped running";
        return running ? running->progress : -1;
    }

    void netTheBoardRider(int kind);

    void TearDown() override {
        GameState::getInstance()->presetZombies.clear();
        FPSManager::getInstance()->releaseFrameMultiplier();
        ProgramTest::TearDown();
    }
};

// The net gun's challenge of the day: a zombie caught in a net is caught for
// good (no hit points left, held where it lies) and one step of it.
// A helmet knocked off by the harpoon, as the scripted player shoots it in
// a hunt's level: the hair the helmet hid springs back up on the zombie's
// head (kind 24 wears its helmet over its hair).
TEST_F(CatchingInPlay, AHarpoonedOffHelmetLetsTheHairSpringUp) {
    ASSERT_TRUE(launch());
    GameData::getInstance()->addDoneFlag("jjdibdsf2");
    ASSERT_TRUE(runUntil([this] { return serverCalls("/account/new") > 0; }));
    GameScene* level = enterLevelWithZombies({ZombieInfoForGameplay::createWithTraits(24, 0, 0, 1)});
    ASSERT_NE(level, nullptr);
    GameSceneBot bot(level);
    bot.attach();
    // The zombie comes out of its hole as the scripted player goes hunting.
    ASSERT_TRUE(runGameUntil([level] { return level->getLevel() && firstZombie(level); }, 60));
    const std::shared_ptr<Zombie> zombie = firstZombie(level);
    ASSERT_TRUE(zombie->_armoured) << "the zombie came without its helmet: kind "
                                   << (zombie->getGameplayInfo() ? zombie->getGameplayInfo()->kind : -1) << " armour "
                                   << (zombie->getGameplayInfo() ? zombie->getGameplayInfo()->armorType : -1);
    ASSERT_TRUE(zombie->_head && zombie->_head->hairSprite);
    const std::shared_ptr<Sprite> hair = zombie->_head->hairSprite;
    EXPECT_FALSE(hair->isVisible()) << "the hair shows under the helmet";

    for (int frames = 0; frames < kMaxFrames && scene() == level && zombie->_armoured; ++frames) runFrames(1);
    if (scene() == level) bot.detach();
    ASSERT_FALSE(zombie->_armoured) << "the scripted player never knocked the helmet off";
    runSeconds(1);
    EXPECT_TRUE(hair->isVisible()) << "no hair where the helmet was";
    EXPECT_NEAR(hair->getScaleY(), 1.0f, 0.05f) << "the hair did not spring up to its height";
}

// A zombie wearing its own hat in a hunt's level, as the map hands the level
// its zombies: the snow's top hat (kind 27) in a snow level. The hat as it
// is drawn rests on the top of its head: its box's bottom
// lies in the upper half of the head's box, clear of the eyes and mouth
// below, and its top reaches over the head's top, so it neither sits over
// the face nor floats above the head.
TEST_F(CatchingInPlay, AZombiesOwnHatSitsOnTopOfItsHead) {
    ASSERT_TRUE(launch());
    GameData::getInstance()->addDoneFlag("jjdibdsf2");
    ASSERT_TRUE(runUntil([this] { return serverCalls("/account/new") > 0; }));
    const struct {
        int kind, level;
        const char* hat;
    } cases[] = {{27, 93, "zombie_11_hat.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        GameScene* level = enterLevelWithZombies({ZombieInfoForGameplay::createWithTraits(c.kind, 0, 0, 0)}, c.level);
        ASSERT_NE(level, nullptr);
        // The zombie comes out of its hole as the scripted player goes hunting.
        GameSceneBot bot(level);
        bot.attach();
        ASSERT_TRUE(runGameUntil([level] { return level->getLevel() && firstZombie(level); }, 60));
        bot.detach();
        const std::shared_ptr<Zombie> zombie = firstZombie(level);
        ASSERT_TRUE(zombie->_head && zombie->_head->headSprite);
        ZombieHead& head = *zombie->_head;
        const Sprite* hat = nullptr;
        SpriteFrame* hatFrame = SpriteFrameCache::getInstance()->getSpriteFrameByName(c.hat);
        ASSERT_NE(hatFrame, nullptr) << "the level did not load the hat's picture";
        for (Node* child : head.getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getSpriteFrame() == hatFrame)
                hat = sprite;
        ASSERT_NE(hat, nullptr) << "the zombie wears no hat";
        // Both boxes in the head's own space (they share it as parent).
        const Rect headBox = head.headSprite->getBoundingBox(), hatBox = hat->getBoundingBox();
        EXPECT_GT(hatBox.getMinY(), headBox.getMidY()) << "the hat hangs over the face";
        EXPECT_GE(hatBox.getMaxY(), headBox.getMaxY()) << "the hat sits inside the head";
        EXPECT_LT(hatBox.getMinY(), headBox.getMaxY()) << "the hat floats over the head";
    }
}

// A coin the zombie dropped comes to rest away from the hunter: he walks to
// it with the arrow keys and takes it up (the coin counter shows over him).
// Where the coins of a catch fall depends on how the hunt went; the player
// makes sure one lies away from him: seeing coins fly up, he leaves the
// hunt and walks off the other way until one lies still out of his reach.
TEST_F(CatchingInPlay, ACoinAtRestAwayFromTheHunterIsTakenByWalkingToIt) {
    ASSERT_TRUE(launch());
    GameData::getInstance()->addDoneFlag("jjdibdsf2");
    ASSERT_TRUE(runUntil([this] { return serverCalls("/account/new") > 0; }));
    // Three zombies: the level goes on after the first catch.
    std::vector<std::shared_ptr<ZombieInfoForGameplay>> zombies;
    for (int i = 0; i < 3; ++i) zombies.push_back(ZombieInfoForGameplay::createWithTraits(12, 0, 0, 0));
    GameScene* level = enterLevelWithZombies(zombies);
    ASSERT_NE(level, nullptr);
    GameSceneBot bot(level);
    bot.attach();
    const auto coins = [&] {
        std::vector<std::shared_ptr<PickableCoin>> found;
        if (!level->getLevel()) return found;
        for (const auto& item : level->getLevel()->_pickableItems)
            if (auto coin = std::dynamic_pointer_cast<PickableCoin>(item); coin && coin->_body) found.push_back(coin);
        return found;
    };
    // A dropped coin lying still, farther from the hunter than he reaches.
    std::shared_ptr<PickableCoin> coin;
    const auto restingAway = [&]() -> std::shared_ptr<PickableCoin> {
        const auto player = level->getPlayer();
        if (!player) return nullptr;
        for (const auto& found : coins()) {
            if (found->_lifetime < 30) continue;
            // Still, as a person sees it (under half a metre a second).
            if (found->_body->GetLinearVelocity().Length() > 0.5f) continue;
            // Beyond the reach of the hunter's pick-up (150 points).
            if (std::fabs(found->getPositionX() - player->getPositionX()) > 170) return found;
        }
        return nullptr;
    };
    // The scripted player hunts; when coins fly up he walks off away from
    // them for up to four seconds, and hunts on when none came to rest out
    // of his reach (the next catch's coins may).
    int away = 0, walked = 0, walks = 0;
    for (int frames = 0; frames < kMaxFrames && scene() == level && !coin; ++frames) {
        runFrames(1);
        coin = restingAway();
        const auto player = level->getPlayer();
        if (coin || !player) break;
        if (away == 0) {
            // Coins just dropped (their first frames).
            std::shared_ptr<PickableCoin> fresh;
            for (const auto& found : coins())
                if (found->_lifetime < 10) fresh = found;
            if (!fresh) continue;
            bot.detach();
            away = fresh->getPositionX() > player->getPositionX() ? SDLK_LEFT : SDLK_RIGHT;
            keyDown(away);
            walked = 0;
            ++walks;
        } else if (++walked > 60 * 4) {
            keyUp(away);
            away = 0;
            // The coins left are taken as the hunt goes on.
            bot.attach();
        }
    }
    if (away != 0) keyUp(away);
    if (scene() == level) bot.detach();
    EXPECT_GT(walks, 0) << "no coin ever flew up";
    ASSERT_NE(coin, nullptr) << "no coin came to rest away from the hunter";
    const auto player = level->getPlayer();
    ASSERT_NE(player, nullptr);
    const int key = coin->getPositionX() > player->getPositionX() ? SDLK_RIGHT : SDLK_LEFT;
    const auto listed = [&] {
        const auto& items = level->getLevel()->_pickableItems;
        return std::find(items.begin(), items.end(), coin) != items.end();
    };
    bool shown = false;
    float apart = 0;
    keyDown(key);
    for (int frames = 0; frames < 60 * 8 && listed(); ++frames) {
        apart = std::fabs(coin->getPositionX() - player->getPositionX());
        runFrames(1);
        shown = player->_coinCollectIndicator != nullptr;
    }
    keyUp(key);
    runFrames(2);
    EXPECT_FALSE(listed()) << "the hunter walked by and the coin stayed";
    EXPECT_TRUE(shown) << "the coin went without being taken";
    EXPECT_LE(apart, 160) << "the coin went while the hunter was still " << apart << " points away";
}

TEST_F(CatchingInPlay, ANetCatchAdvancesTheNetGunsChallenge) {
    launchWithChallenge(5, kNetGunChallenge, kNetGun);
    GameScene* level = enterSwampWithZombie(12);
    ASSERT_NE(level, nullptr);
    const auto netted = holdTheZombie(level, kNetGun);
    ASSERT_NE(netted, nullptr) << "no net ever caught the zombie";
    EXPECT_EQ(netted->_hitPoints, 0);
    EXPECT_TRUE(netted->_immobilized);
    EXPECT_EQ(netted->_disablingEquipment, kNetGun);
    const auto running = GameData::getInstance()->getRunningChallenge();
    ASSERT_NE(running, nullptr) << "the challenge stopped running";
    EXPECT_EQ(running->progress, 1) << "the net's catch did not count";
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// A netted zombie is fetched by the cage ship: lifted by its hook into the
// cage, it is seen behind the cage's bars (the hull drawn over it) from the
// moment it is in the cage, and stays there when the ship takes it. When
// the ship then goes back into the scenery, tinted in the swamp's colour
// (75, 108, 125), the zombie in its cage is tinted with it, every part of
// it: left in its own colours it stood out of the darkened ship like a face
// painted over the cage.
TEST_F(CatchingInPlay, ACaughtZombieRidesBehindTheCagesBars) {
    launchWithChallenge(5, kNetGunChallenge, kNetGun);
    GameScene* level = enterSwampWithZombie(12);
    ASSERT_NE(level, nullptr);
    const auto ship = level->getLevel()->_cageShip;
    ASSERT_TRUE(ship && ship->_base);
    // The player walks off under the ship, which goes behind the level
    // until there is a catch to fetch; it comes back for it.
    keyDown(SDLK_RIGHT);
    const bool shipBack = runGameUntil([&] { return !ship->_inForeground && !ship->_isChangingLayer; }, 15);
    keyUp(SDLK_RIGHT);
    ASSERT_TRUE(shipBack) << "the ship never went behind the level";
    const auto netted = holdTheZombie(level, kNetGun);
    ASSERT_NE(netted, nullptr) << "no net ever caught the zombie";
    int inCage = 0, overTheBars = 0;
    bool picture = false;
    for (int frame = 0; frame < 60 * 30 && netted->getParent() != ship.get(); ++frame) {
        runFrames(1);
        if (!netted->_liftedToCage || netted->getParent() != ship->getParent() || !ship->isNodeInCage(netted.get()))
            continue;
        ++inCage;
        if (!isDrawnOver(ship->_base.get(), netted.get())) ++overTheBars;
        if (!picture && inCage == 20) {
            picture = true;
            int width = 0, height = 0;
            const std::vector<unsigned char> rgba = readFrame(&width, &height);
            EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("cage") + "zombie-lifted-in.png", width, height, rgba));
        }
    }
    EXPECT_GT(inCage, 0) << "the zombie was never lifted into the cage";
    EXPECT_EQ(overTheBars, 0) << "frames the zombie in the cage was drawn over its bars";
    ASSERT_EQ(netted->getParent(), ship.get()) << "the ship never took the zombie";
    EXPECT_TRUE(isDrawnOver(ship->_base.get(), netted.get())) << "the zombie the ship holds is behind its bars";

    ASSERT_TRUE(runGameUntil([&] { return !ship->_inForeground && !ship->_isChangingLayer; }, 15))
        << "the ship never went back behind the level";
    const Color3B swamp(75, 108, 125);
    EXPECT_EQ(ship->_base->getDisplayedColor(), swamp) << "the hull's tint in the scenery";
    int parts = 0, untinted = 0;
    std::function<void(Node*)> look = [&](Node* node) {
        const Color3B own = node->getColor();
        const Color3B shown = node->getDisplayedColor();
        const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
        ++parts;
        if (!near(shown.r, own.r * swamp.r / 255) || !near(shown.g, own.g * swamp.g / 255) ||
            !near(shown.b, own.b * swamp.b / 255))
            ++untinted;
        for (Node* child : node->getChildren()) look(child);
    };
    look(netted.get());
    EXPECT_GT(parts, 5) << "the zombie's parts";
    EXPECT_EQ(untinted, 0) << "parts of the zombie in the cage not tinted as the ship (of " << parts << ")";
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = readFrame(&width, &height);
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("cage") + "zombie-in-the-ship-behind.png", width, height, rgba));
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// A zombie that carries an umbrella, one that floats on a balloon (the
// city's, handed over to the swamp as a hunt hands them): netted, it lets go
// of it.
TEST_F(CatchingInPlay, ANettedZombieLetsGoOfItsUmbrella) {
    launchWithChallenge(5, kNetGunChallenge, kNetGun);
    GameScene* level = enterSwampWithZombie(32);
    ASSERT_NE(level, nullptr);
    bool umbrellaShown = false;
    const auto netted = holdTheZombie(level, kNetGun, [&](Zombie& zombie) {
        if (zombie._umbrella && zombie._umbrella->isVisible()) umbrellaShown = true;
    });
    ASSERT_NE(netted, nullptr) << "no net ever caught the zombie";
    EXPECT_TRUE(umbrellaShown) << "the zombie never carried its umbrella";
    // Out of its hand: the umbrella falls away on its own.
    EXPECT_EQ(netted->_umbrella, nullptr) << "the netted zombie still holds its umbrella";
    EXPECT_EQ(logCount("missing resource:"), 0);
}

TEST_F(CatchingInPlay, ANettedZombieLetsGoOfItsBalloon) {
    launchWithChallenge(5, kNetGunChallenge, kNetGun);
    GameScene* level = enterSwampWithZombie(34);
    ASSERT_NE(level, nullptr);
    bool balloonHeld = false;
    const auto netted = holdTheZombie(level, kNetGun, [&](Zombie& zombie) {
        if (zombie._balloon) balloonHeld = true;
    });
    ASSERT_NE(netted, nullptr) << "no net ever caught the zombie";
    EXPECT_TRUE(balloonHeld) << "the zombie never carried its balloon";
    EXPECT_EQ(netted->_balloon, nullptr) << "the netted zombie still holds its balloon";
    EXPECT_FALSE(netted->_isFlying);
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// A zombie that rides a board (the board skill a hunt gives it; handed over
// to the swamp as a hunt hands it): netted, it lets go of it, and the board
// tumbles away on its own.
void CatchingInPlay::netTheBoardRider(int kind) {
    launchWithChallenge(5, kNetGunChallenge, kNetGun);
    GameScene* level = enterSwampWithZombie(kind, 2, 8);
    ASSERT_NE(level, nullptr);
    std::shared_ptr<Surfboard> board;
    // As seen on the screen: carried, the board stands upright at the
    // zombie's side; raised, it lies flat. The first carried frame is kept
    // as a picture.
    int carried = 0;
    const auto netted = holdTheZombie(level, kNetGun, [&](Zombie& zombie) {
        if (zombie._surfboard) board = zombie._surfboard;
        if (!board || !board->_image) return;
        const Rect box = drawnBox(board->_image.get());
        const Rect body = drawnBox(&zombie);
        if (zombie._boardState == 1) {
            if (carried++ == 0) {
                runFrames(1);
                int width = 0, height = 0;
                const std::vector<unsigned char> rgba = readFrame(&width, &height);
                EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("boards") + "kind-" + std::to_string(kind) + ".png",
                                               width, height, rgba));
            }
            EXPECT_GT(box.size.height, 3 * box.size.width) << "a carried board stands upright";
            EXPECT_TRUE(box.getMaxX() > body.getMinX() && box.getMinX() < body.getMaxX())
                << "a carried board is at the zombie's side, not away from it";
        } else if (zombie._boardRaise >= 0.99f) {
            EXPECT_GT(box.size.width, 3 * box.size.height) << "a raised board lies flat";
        }
    });
    EXPECT_GT(carried, 0) << "the board was never seen carried";
    ASSERT_NE(netted, nullptr) << "no net ever caught the zombie";
    ASSERT_NE(board, nullptr) << "the zombie never carried its board";
    EXPECT_EQ(netted->_surfboard, nullptr) << "the netted zombie still holds its board";
    EXPECT_TRUE(board->_isTumbling) << "the board it let go of does not fall away";
    board.reset();
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// Zombie 12 of the snow (kind 28) rides skis.
TEST_F(CatchingInPlay, ANettedZombieLetsGoOfItsBoard) {
    netTheBoardRider(28);
}

// Zombie 7 (kind 23) rides a surfboard: its kind keeps the skill out of the
// debug description only.
TEST_F(CatchingInPlay, ANettedZombieLetsGoOfItsSurfboard) {
    netTheBoardRider(23);
}

// Zombie 19 wears a jetpack, zombie 20 a propeller hat. In a city level (the
// area that sends them; the hunt hands the level its one zombie) the bot
// shoots the zombie's hiding place open; the zombie, scared, runs for an
// escape far across the roofs while the player stands and watches. On its
// way it comes to one of the city's jump places with its way leading on
// over it, jumps, and flies: over the obstacle to a landing place of the
// level, its gear's loop (the jetpack's engine, the propeller) playing while
// it flies and stopped once the flight is over.
struct FlyerRow {
    const char* name;
    int kind;
    bool jetpack;
};

std::ostream& operator<<(std::ostream& out, const FlyerRow& row) {
    return out << row.name << " (kind " << row.kind << ")";
}

class FlyingInPlay : public CatchingInPlay, public ::testing::WithParamInterface<FlyerRow> {
protected:
    static const std::shared_ptr<qm::SoundSource>& loopOf(const Zombie& zombie, const FlyerRow& row) {
        return row.jetpack ? zombie._engineSound : zombie._propellerSound;
    }
};

TEST_P(FlyingInPlay, AFlyingZombieTakesOffOverAnObstacleOfTheCity) {
    const FlyerRow row = GetParam();
    ASSERT_TRUE(launch());
    const std::shared_ptr<GameData> data = GameData::getInstance();
    data->addDoneFlag("jjdibdsf2");
    ASSERT_TRUE(runUntil([this] { return serverCalls("/account/new") > 0; }));
    // The jetpack a player owns by the time he reaches the city: the bot
    // flies it over the city's gaps.
    const auto jetpack = data->getEquipmentData(20);
    ASSERT_NE(jetpack, nullptr);
    jetpack->bought = true;
    GameScene* level = enterSwampWithZombie(row.kind, 125);
    ASSERT_NE(level, nullptr);
    const auto catchLevel = std::dynamic_pointer_cast<CatchLevel>(level->getLevel());
    ASSERT_NE(catchLevel, nullptr);
    ASSERT_FALSE(catchLevel->_landingAreas.empty()) << "the city level has no landing place";

    // The bot hunts until the zombie is out of its hiding place and scared.
    auto bot = std::make_unique<GameSceneBot>(level);
    bot->attach();
    std::shared_ptr<Zombie> zombie;
    for (int frames = 0; frames < kMaxFrames && scene() == level; ++frames) {
        runFrames(1);
        zombie = firstZombie(level);
        if (zombie && zombie->_awareness == 2) break;
    }
    ASSERT_EQ(scene(), level);
    bot->detach();
    bot.reset();
    ASSERT_NE(zombie, nullptr) << "the zombie never came out";
    ASSERT_EQ(zombie->_awareness, 2) << "the zombie was never scared";
    EXPECT_EQ(zombie->_hasJetpack, row.jetpack);

    // It flees and flies.
    bool flew = false, fromAJumpPlace = false, gearRunning = false, loopStarted = false, loopPlaying = true;
    int loopId = -1;
    gx::Vec2 target;
    for (int frames = 0; frames < kMaxFrames && scene() == level && !flew; ++frames) {
        runFrames(1);
        if (!zombie->_isFlying || zombie->_isGliding) continue;
        flew = true;
        fromAJumpPlace = zombie->_inJumpArea;
        gearRunning = zombie->_flightGearActive;
        if (const auto& loop = loopOf(*zombie, row)) {
            loopStarted = true;
            // Frames stepped faster than the sounds play out can leave the
            // audio engine without a free instance (the id is then -1); a
            // loop it took plays.
            loopId = loop->getAudioId();
            loopPlaying = loopId < 0 || experimental::AudioEngine::isLoop(loopId);
        }
        target = zombie->_flightTarget;
    }
    ASSERT_TRUE(flew) << row.name << ": the zombie never took off";
    EXPECT_TRUE(fromAJumpPlace) << "the flight did not start at a jump place";
    EXPECT_TRUE(gearRunning);
    EXPECT_TRUE(loopStarted) << "no flight loop while it flies";
    EXPECT_TRUE(loopPlaying) << "the audio engine does not play the flight's loop";
    // It flies to a point of one of the level's landing places.
    bool onALandingPlace = false;
    for (const auto& area : catchLevel->_landingAreas) {
        const gx::Vec2 o = area->getAreaOrigin();
        if (target.y == o.y && target.x >= o.x - 1 && target.x <= o.x + area->rect.size.width + 1)
            onALandingPlace = true;
    }
    EXPECT_TRUE(onALandingPlace) << "flight target " << target.x << ", " << target.y;

    // The flight ends (at the landing place, or earlier): the loop stops
    // with it.
    for (int frames = 0; frames < kMaxFrames && scene() == level && zombie->_isFlying; ++frames) runFrames(1);
    EXPECT_FALSE(zombie->_isFlying) << "the flight never ended";
    EXPECT_EQ(loopOf(*zombie, row), nullptr);
    if (loopId >= 0) {
        EXPECT_FALSE(experimental::AudioEngine::isLoop(loopId)) << "the flight's loop plays on";
    }
    zombie.reset();
    EXPECT_EQ(logCount("missing resource:"), 0);
}

INSTANTIATE_TEST_SUITE_P(Flyers, FlyingInPlay,
                         ::testing::Values(FlyerRow{"jetpack", 35, true}, FlyerRow{"propeller", 36, false}),
                         [](const ::testing::TestParamInfo<FlyerRow>& info) { return std::string(info.param.name); });

// The freezer's challenge of the day: the frozen zombie is one step of it.
TEST_F(CatchingInPlay, AFreezerCatchAdvancesTheFreezersChallenge) {
    EXPECT_EQ(progressAfterFreezing(5, kFreezerChallenge, 12), 1) << "the freezer's catch did not count";
}

// A small zombie (kind 20) frozen is one step of the small zombies'
// challenge, a big one (kind 21) of the big zombies' challenge.
TEST_F(CatchingInPlay, AFrozenSmallZombieAdvancesTheSmallZombiesChallenge) {
    EXPECT_EQ(progressAfterFreezing(7, 0, 20), 1) << "the small zombie's catch did not count";
}

TEST_F(CatchingInPlay, AFrozenBigZombieAdvancesTheBigZombiesChallenge) {
    EXPECT_EQ(progressAfterFreezing(8, 0, 21), 1) << "the big zombie's catch did not count";
}

} // namespace
} // namespace gx::test
