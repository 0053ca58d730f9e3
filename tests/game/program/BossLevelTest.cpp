// A boss level as a player reaches it: a boss droid that found its boss on
// the world map leads into the boss's own level; the HUD's boss countdown
// starts once the player is free in the level and runs on game time, stops
// while the pause popup is up, and at zero the time-out popup ends the fight.

#include "ProgramTestSupport.h"

#include "game/world/actors/Player.h"
#include "game/core/shell/Clock.h"
#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameDataRecords.h"
#include "game/level/hud/Controls.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/level/hud/PopupPowerUp.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/level/play/GameSceneBot.h"
#include "game/level/play/LevelFrameDriver.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/Poisons.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/scenes/shop/ShopButtons.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/scenes/worldmap/Droid.h"
#include "game/scenes/worldmap/PopupDroid.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include "engine/actions/TransitionScene.h"
#include "engine/platform/Screenshot.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class BossLevel : public PlayerTest {
protected:
    WorldMap* worldMap() const { return dynamic_cast<WorldMap*>(runningScene()); }
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // A returning player with a boss droid that has found its boss in the
    // swamp; through the menu to the map, a tap on the droid and its go
    // button into the level. The boss level's scene, or null.
    GameScene* enterBossLevelFromTheMap() { return enterLevelFromTheMap(1000); }

    // The same with a droid of the kind (100 a zombie droid, 1000 a boss
    // droid) that has found its zombies.
    GameScene* enterLevelFromTheMap(int droidKind) {
        launchWithSession();
        const auto data = GameData::getInstance();
        data->setPlayerLevel(10);
        if (_withTranquilizer) {
            // The tranquilizer gun bought in the shop with a box of darts,
            // picked as the item the player brings.
            const auto gun = data->getEquipmentData(5);
            EXPECT_NE(gun, nullptr);
            if (gun) {
                gun->bought = true;
                gun->stock = 60;
            }
            EXPECT_NE(data->getMiscData(), nullptr);
            if (data->getMiscData()) data->getMiscData()->secondaryItem1 = 5;
            // Worn armour of the best kind (eight more health points): the
            // player outlasts a few of the boss's blows while it sleeps.
            data->setAccessoryOwned(26, true);
            data->setSelectedAccessory(26);
        }
        if (_holdingWeapon > 0) {
            // The freezer or the net gun bought with thirty shots and brought
            // along, and the best armour worn.
            const auto gun = data->getEquipmentData(_holdingWeapon);
            EXPECT_NE(gun, nullptr);
            if (gun) {
                gun->bought = true;
                gun->stock = 30;
            }
            EXPECT_NE(data->getMiscData(), nullptr);
            if (data->getMiscData()) data->getMiscData()->secondaryItem1 = _holdingWeapon;
            data->setAccessoryOwned(26, true);
            data->setSelectedAccessory(26);
        }
        if (_withSecondHarpoon) {
            // The second harpoon bought and carried, not upgraded yet.
            const auto harpoon = data->getEquipmentData(1);
            EXPECT_NE(harpoon, nullptr);
            if (harpoon) harpoon->bought = true;
            if (data->getMiscData()) data->getMiscData()->primaryWeapon = 1;
        }
        for (int i = 0; i <= 5; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
        EXPECT_TRUE(data->saveDoneFlags());
        data->addDroid(droidKind, true);
        WorldMap::resetLastArea();
        waitForMenu();
        tapMenuButton(MainMenu::kPlayButton);
        EXPECT_TRUE(runUntil([this] { return worldMap() != nullptr; }, 60)) << "the map never opened";
        WorldMap* map = worldMap();
        if (!map) return nullptr;
        runSeconds(1);
        std::shared_ptr<Droid> boss;
        for (const auto& droid : map->getDroids())
            if (droid->getDroidData() && droid->getDroidData()->kind == droidKind) boss = droid;
        std::string kinds;
        for (const auto& droid : map->getDroids())
            kinds += " " + std::to_string(droid->getDroidData() ? droid->getDroidData()->kind : -1);
        EXPECT_NE(boss, nullptr) << "no droid of kind " << droidKind << " on the map; droids:" << kinds;
        if (!boss) return nullptr;
        EXPECT_TRUE(boss->isLanded());
        tapNode(boss->getBody());
        runSeconds(0.6);
        PopupDroid* popup = map->getDroidPopup();
        EXPECT_NE(popup, nullptr) << "the droid's tap opened nothing";
        if (!popup) return nullptr;
        std::srand(_seed);
        tapButton(popup->getButtonDataWithId(PopupDroid::kStartButtonId).get());
        // The loading frames draw from the generator too: seeded again after
        // each, the level starts from the same seed in every run.
        EXPECT_TRUE(runUntil(
            [this] {
                if (scene()) return true;
                std::srand(_seed);
                return false;
            },
            60))
            << "no level after the droid's go";
        return scene();
    }

    // A thumb on the HUD's weapon button takes the tranquilizer (or another
    // weapon brought along) up.
    bool takeUpTranquilizer(GameScene* level, int weapon = 5) {
        const auto controls = level->getControls();
        EXPECT_NE(controls, nullptr);
        if (!controls) return false;
        EXPECT_TRUE(controls->hasWeapon(weapon)) << "weapon " << weapon << " was not brought";
        const bool taken = runUntil(
            [&] {
                if (controls->getCurrentWeaponId() == weapon) return true;
                const Rect change = controls->getTouchArea(Controls::kAreaWeaponChange);
                if (change.size.width > 0) tap(Vec2(change.getMidX(), change.getMidY()));
                return controls->getCurrentWeaponId() == weapon;
            },
            10);
        EXPECT_TRUE(taken) << "the weapon button never took weapon " << weapon << " up";
        return taken;
    }

    void expectStunnedForTheRecoveryTime(int weapon);

    // A returning player's boss droid that found the boss of the gameplay
    // kind: the level is entered as the droid's go button enters it (the
    // boss handed over as the only zombie of its own level). The level's
    // scene, or null.
    GameScene* enterBossLevelWith(int bossKind, int playerLevel) {
        launchWithSession();
        const auto data = GameData::getInstance();
        data->setPlayerLevel(playerLevel);
        for (int i = 0; i <= 5; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
        EXPECT_TRUE(data->saveDoneFlags());
        waitForMenu();
        const auto state = GameState::getInstance();
        const auto boss = ZombieInfoForGameplay::create(bossKind);
        const int levelNumber = LevelInfo::levelForBossId(boss->zombieId);
        EXPECT_GT(levelNumber, 0) << "boss kind " << bossKind << " has no level";
        if (levelNumber <= 0) return nullptr;
        state->bossRun = true;
        state->presetZombies = {boss};
        state->levelZombieCap = 1;
        state->setCurrentLevel(levelNumber);
        std::srand(_seed);
        SceneChanger::getInstance()->changeScene(SceneIds::Gameplay);
        EXPECT_TRUE(runUntil(
            [this] {
                if (scene()) return true;
                std::srand(_seed);
                return false;
            },
            60))
            << "level " << levelNumber << " never ran";
        return scene();
    }

    unsigned _seed = 11;
    bool _withTranquilizer = false;
    bool _withSecondHarpoon = false;
    // The weapon that holds the boss (8 the freezer, 4 the net gun) brought
    // along; 0 none.
    int _holdingWeapon = 0;

    // An end screen's big icon and its title as the player sees them: the
    // icon's box meets none of the title's letters and lies on the screen.
    void expectIconClearOfTitle(GameplayPopup* popup, const std::string& picture) {
        Node* icon = popup->getIconNode();
        Node* title = popup->getTitleNode();
        ASSERT_TRUE(icon && title);
        ASSERT_TRUE(isShown(icon) && isShown(title));
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("screens") + picture + ".png", width, height, rgba));
        const Rect letters = inkBox(title);
        ASSERT_GT(letters.size.width, 0) << "the title shows no letters";
        // The ink box is in the frame's pixels (y down); the icon's box in
        // design points (y up).
        const Rect iconBox = viewRect(drawnBox(icon));
        EXPECT_FALSE(letters.intersectsRect(iconBox))
            << "the icon " << iconBox.origin.x << "," << iconBox.origin.y << " " << iconBox.size.width << "x"
            << iconBox.size.height << " on the title's letters " << letters.origin.x << "," << letters.origin.y << " "
            << letters.size.width << "x" << letters.size.height << " (frame pixels)";
        EXPECT_GE(iconBox.getMinX(), 0);
        EXPECT_LE(iconBox.getMaxX(), width);
        EXPECT_GE(iconBox.getMinY(), 0);
    }

    static GameplayProgressBar* bossBar(GameScene* scene) {
        const auto controls = scene && scene->getPlayer() ? Controls::of(scene->getPlayer()->getControls()) : nullptr;
        return controls ? controls->getObjectivesBar() : nullptr;
    }

    // The boss of the id once it has come out among the level's zombies, or
    // null while it still hides.
    static std::shared_ptr<Zombie> bossInLevel(GameScene* scene, int bossId) {
        std::shared_ptr<Zombie> boss;
        for (const auto& zombie : scene->getLevel()->_zombies)
            if (zombie && zombie->_isBossZombie && zombie->getGameplayInfo() &&
                zombie->getGameplayInfo()->zombieId == bossId)
                boss = zombie;
        return boss;
    }

    static std::string countdown(GameplayProgressBar* bar) {
        return bar && bar->getCountdownText() ? bar->getCountdownText()->getText() : "";
    }
};

TEST_F(BossLevel, CountdownRunsFromTheFightsStartAndEndsTheLevelAtZero) {
    GameScene* level = enterBossLevelFromTheMap();
    ASSERT_NE(level, nullptr);
    const auto state = GameState::getInstance();
    ASSERT_TRUE(state->bossRun);
    ASSERT_EQ(state->presetZombies.size(), 1u);
    const int bossId = state->presetZombies.front()->zombieId;
    EXPECT_EQ(state->currentLevel, LevelInfo::levelForBossId(bossId)) << "boss " << bossId;
    EXPECT_EQ(state->levelZombieCap, 1);

    // The boss stands in the level; the HUD carries the boss countdown.
    ASSERT_TRUE(runUntil([level] { return level->getPlayer() && bossBar(level); }, 20));
    GameplayProgressBar* bar = bossBar(level);
    ASSERT_TRUE(bar->isBossTimerBar());
    ASSERT_TRUE(runUntil([bar] { return bar->isBossTimerRunning(); }, 10)) << "the countdown never started";
    const float startLeft = bar->getBossTimeLeft();
    EXPECT_GT(startLeft, 179.0f);
    EXPECT_LE(startLeft, 180.0f);
    ASSERT_NE(bar->getCountdownText(), nullptr);
    EXPECT_TRUE(bar->getCountdownText()->isVisible());
    EXPECT_EQ(countdown(bar), formatTimeWithStyle(180, 0));
    // The boss waits hidden in one of the level's holes until a bait shows.
    bool bossHidden = false;
    for (const auto& hole : level->getLevel()->_spawnPoints)
        if (hole && hole->hiddenZombieInfo && hole->hiddenZombieInfo->zombieId == bossId) bossHidden = true;
    EXPECT_TRUE(bossHidden) << "boss " << bossId << " is not in its level";

    // Ten seconds of play take ten seconds off, shown in whole seconds.
    runSeconds(10);
    EXPECT_NEAR(bar->getBossTimeLeft(), startLeft - 10.0f, 0.05f);
    EXPECT_EQ(countdown(bar), formatTimeWithStyle(int(std::ceil(bar->getBossTimeLeft())), 0));
    EXPECT_EQ(countdown(bar), formatTimeWithStyle(170, 0));

    // Paused through the HUD's pause button, the countdown stands; resumed,
    // it runs on from there.
    const Rect pause = level->getControls()->getTouchArea(Controls::kAreaPause);
    tap(Vec2(pause.getMidX(), pause.getMidY()));
    ASSERT_TRUE(runUntil([level] { return level->getGameplayPopup() != nullptr; }, 5))
        << "the pause button did nothing";
    const float paused = bar->getBossTimeLeft();
    runSeconds(5);
    EXPECT_FLOAT_EQ(bar->getBossTimeLeft(), paused);
    EXPECT_FALSE(bar->isBossTimerRunning());
    ASSERT_TRUE(runUntil([level] { return level->getGameplayPopup()->areButtonsShown(); }, 5));
    tapButton(level->getGameplayPopup()->findButton(GameplayPopup::kResumeButton).get());
    ASSERT_TRUE(runUntil([level] { return level->getGameplayPopup() == nullptr; }, 5)) << "resume closed nothing";
    runSeconds(1);
    EXPECT_TRUE(bar->isBossTimerRunning());
    EXPECT_LT(bar->getBossTimeLeft(), paused);

    // The rest of the three minutes, in frames of a second (a stalled
    // device's frames): the countdown follows the game clock, not the count
    // of frames, and the level's own frame scales its steps to at most two.
    ASSERT_EQ(level->getGameplayPopup(), nullptr);
    const float before = bar->getBossTimeLeft();
    int frames = 0;
    while (bar->getBossTimeLeft() > 0 && !level->getGameplayPopup() && frames < 200) {
        runFrames(1, 1.0);
        ++frames;
    }
    EXPECT_LE(bar->getBossTimeLeft(), 0.0f);
    EXPECT_NEAR(frames, std::ceil(before), 1.0);
    runFrames(2);
    ASSERT_NE(level->getGameplayPopup(), nullptr) << "no popup at zero";
    EXPECT_EQ(level->getGameplayPopup()->getType(), GameplayPopupTypes::kBossTimeOut);
    EXPECT_TRUE(state->powerUpOfferPending);
    EXPECT_FALSE(bar->isBossTimerRunning());
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// The screen of a fight lost on time, once its pieces have come in: its
// big icon stands beside the title, clear of the title's letters, and
// wholly on the screen.
TEST_F(BossLevel, TheOutOfTimeScreensIconStandsClearOfItsTitle) {
    GameScene* level = enterBossLevelFromTheMap();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(runUntil([level] { return level->getPlayer() && bossBar(level); }, 20));
    GameplayProgressBar* bar = bossBar(level);
    ASSERT_TRUE(runUntil([bar] { return bar->isBossTimerRunning(); }, 10)) << "the countdown never started";
    for (int frames = 0; !level->getGameplayPopup() && frames < 200; ++frames) runFrames(1, 1.0);
    ASSERT_NE(level->getGameplayPopup(), nullptr) << "no popup at zero";
    GameplayPopup* popup = level->getGameplayPopup().get();
    ASSERT_EQ(popup->getType(), GameplayPopupTypes::kBossTimeOut);
    ASSERT_TRUE(runUntil([popup] { return popup->areButtonsShown(); }, 10));
    runSeconds(1.5);
    expectIconClearOfTitle(popup, "time_out_screen");
}

// A fight lost on time: back on the map the power-ups are offered, and the
// equipment tile opens the shop at the weapon the player carries, which can
// still be upgraded.
TEST_F(BossLevel, ALostFightOffersThePowerUpsWhoseEquipmentTileOpensTheShopAtTheCarriedWeapon) {
    _withSecondHarpoon = true;
    GameScene* level = enterBossLevelFromTheMap();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(runUntil([level] { return level->getPlayer() && bossBar(level); }, 20));
    GameplayProgressBar* bar = bossBar(level);
    ASSERT_TRUE(runUntil([bar] { return bar->isBossTimerRunning(); }, 10)) << "the countdown never started";
    int frames = 0;
    while (!level->getGameplayPopup() && frames < 200) {
        runFrames(1, 1.0);
        ++frames;
    }
    ASSERT_NE(level->getGameplayPopup(), nullptr) << "no popup at zero";
    ASSERT_EQ(level->getGameplayPopup()->getType(), GameplayPopupTypes::kBossTimeOut);
    ASSERT_TRUE(runUntil([level] { return level->getGameplayPopup()->areButtonsShown(); }, 10));
    // Its one button (the left one is made and hidden) leads to the map.
    const ButtonGraphics* leave = level->getGameplayPopup()->getSecondButton();
    ASSERT_NE(leave, nullptr);
    // The popup slides in from below the screen: a person taps the button
    // once it has arrived.
    const auto leavePoint = [leave] {
        return leave->convertToWorldSpace(Vec2(leave->touchRect.getMidX(), leave->touchRect.getMidY()));
    };
    ASSERT_TRUE(runGameUntil([&] { return whyUntouchable(leave, leavePoint()).empty(); }, 10))
        << whyUntouchable(leave, leavePoint());
    ASSERT_TRUE(tapNodeAt(leave, leavePoint()));
    ASSERT_TRUE(runUntil([this] { return worldMap() != nullptr; }, 60)) << "the popup's button led nowhere";

    PopupPowerUp* offer = nullptr;
    ASSERT_TRUE(runUntil(
        [this, &offer] {
            offer = dynamic_cast<PopupPowerUp*>(findNode([](Node* node) { return dynamic_cast<PopupPowerUp*>(node); }));
            return offer != nullptr;
        },
        20))
        << "the map offered no power-ups after the lost fight";
    runSeconds(1);
    tap(buttonPoint(offer->getButtonDataWithId(1).get()));
    ShopScreen* shop = nullptr;
    ASSERT_TRUE(runUntil(
        [this, &shop] {
            shop = worldMap() ? dynamic_cast<ShopScreen*>(worldMap()->getShopPopup()) : nullptr;
            return shop != nullptr;
        },
        10))
        << "the equipment tile opened no shop";
    const auto tab = shop->findTabByTabId(shop->getCurrentTab());
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->getEquipmentId(), 1) << "the shop opened at tab " << shop->getCurrentTab();
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// The boss fight as the scripted player plays it: a bait brings the boss out
// of its hole, and the boss that notices the player turns on him, chases
// him, and uses its skill on a timer.
TEST_F(BossLevel, TheBossComesOutChasesThePlayerAndUsesItsSkill) {
    GameScene* level = enterBossLevelFromTheMap();
    ASSERT_NE(level, nullptr);
    const int bossId = GameState::getInstance()->presetZombies.front()->zombieId;
    ASSERT_TRUE(runUntil([level] { return level->getPlayer() && level->getFrameDriver(); }, 20));
    GameSceneBot bot(level);
    level->getFrameDriver()->controlStep = [&bot] { bot.step(); };
    std::shared_ptr<Zombie> boss;
    bool chased = false, skill = false;
    int frames = 0;
    for (; frames < 60 * 60 && scene() == level && !level->getGameplayPopup(); ++frames) {
        runFrames(1);
        if (!boss) boss = bossInLevel(level, bossId);
        if (!boss) continue;
        if (boss->_awareness == 3 && boss->_moveMode == 6) chased = true;
        if (boss->_skillActive || boss->_reaction == 4) skill = true;
        if (chased && skill) break;
    }
    level->getFrameDriver()->controlStep = nullptr;
    ASSERT_NE(boss, nullptr) << "the boss never came out";
    EXPECT_TRUE(chased) << "the boss never turned on the player";
    EXPECT_TRUE(skill) << "the boss never used its skill";
    // A fight the player lost ends in the lose screen, never in the ending.
    if (level->getGameplayPopup()) {
        EXPECT_EQ(level->getGameplayPopup()->getType(), GameplayPopupTypes::kLose);
    }
    EXPECT_EQ(level->getEndingPopup(), nullptr);
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// The boss fight with the tranquilizer: the player switches to it on the
// HUD and the scripted player shoots darts at the boss; the drowsy boss
// lies down asleep for its sleep time (three seconds, boss 9 two), wakes
// war-like with no darts left in it, and turns on the player again.
TEST_F(BossLevel, ATranquilizedBossSleepsItsTimeAndWakesWarLike) {
    _withTranquilizer = true;
    GameScene* level = enterBossLevelFromTheMap();
    ASSERT_NE(level, nullptr);
    const int bossId = GameState::getInstance()->presetZombies.front()->zombieId;
    ASSERT_TRUE(runUntil([level] { return level->getPlayer() && level->getFrameDriver(); }, 20));
    ASSERT_TRUE(takeUpTranquilizer(level));

    GameSceneBot bot(level);
    level->getFrameDriver()->controlStep = [&bot] { bot.step(); };
    std::shared_ptr<Zombie> boss;
    int asleepAt = -1, wokeAt = -1, frames = 0;
    bool darted = false;
    for (; frames < 90 * 60 && scene() == level && !level->getGameplayPopup(); ++frames) {
        runFrames(1);
        if (!boss) boss = bossInLevel(level, bossId);
        if (!boss) continue;
        if (boss->_dartCount > 0) darted = true;
        if (asleepAt < 0 && boss->_isAsleep) {
            asleepAt = frames;
            EXPECT_TRUE(boss->_immobilized) << "asleep, the boss lies down";
            EXPECT_LE(boss->_wakefulness, 0.0f);
        }
        if (asleepAt >= 0 && !boss->_isAsleep) {
            wokeAt = frames;
            break;
        }
    }
    level->getFrameDriver()->controlStep = nullptr;
    ASSERT_NE(boss, nullptr) << "the boss never came out";
    ASSERT_TRUE(darted) << "no dart ever reached the boss";
    ASSERT_GE(asleepAt, 0) << "the darts never put the boss to sleep";
    ASSERT_GE(wokeAt, 0) << "the boss never woke; hit points " << boss->_hitPoints << ", stun frames left "
                         << boss->_stunFrames << ", level ended " << (level->getGameplayPopup() != nullptr);
    const int sleepFrames = bossId == 660 ? 120 : 180;
    EXPECT_NEAR(wokeAt - asleepAt, sleepFrames, 2) << "boss " << bossId;
    EXPECT_FALSE(boss->_immobilized);
    EXPECT_FLOAT_EQ(boss->_wakefulness, 1.0f);
    EXPECT_EQ(boss->_dartCount, 0) << "the darts wore off";
    EXPECT_EQ(boss->_awareness, 3) << "it wakes war-like";
    if (boss->isSkillCapable()) {
        EXPECT_EQ(boss->_moveMode, 6) << "and goes for the player";
    }
    EXPECT_GT(boss->_hitPoints, 0);
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// Armour in a played level: the zombies a droid found wear the armour the
// game data gave them, and the player's darts wear a breastplate down in its
// stages, intact, broken, gone, never the other way round.
TEST_F(BossLevel, DartsWearAFoundZombiesArmourDownInItsStages) {
    // The droid's find and the zombies' moves are drawn from the launch's
    // seed. With some seeds the one armoured zombie comes out alarmed and
    // outruns the player out of the level before a second dart reaches it;
    // this launch's find is one the player can wear down.
    const ScopedLaunchSeed seed("1");
    _withTranquilizer = true;
    GameScene* level = enterLevelFromTheMap(100);
    ASSERT_NE(level, nullptr);
    const auto& found = GameState::getInstance()->presetZombies;
    int armoured = 0;
    for (const auto& record : found)
        if (record && record->armorType >= 1 && record->armorType <= 10) ++armoured;
    ASSERT_GT(armoured, 0) << "the droid found no armoured zombie from this seed";
    ASSERT_TRUE(runUntil([level] { return level->getPlayer() && level->getFrameDriver(); }, 20));
    ASSERT_TRUE(takeUpTranquilizer(level));

    // The stage each armoured zombie shows: 0 intact, 1 broken, 2 gone.
    auto stage = [](const Zombie& z) {
        if (!z._armoured || z._armour <= 0) return 2;
        if (z._armourPiece3 && z._armourPiece3->isVisible()) return 0;
        return 1;
    };
    std::map<Zombie*, std::vector<int>> stages;
    std::vector<std::shared_ptr<Zombie>> watched;
    GameSceneBot bot(level);
    level->getFrameDriver()->controlStep = [&bot] { bot.step(); };
    bool wornDown = false;
    for (int frames = 0; frames < 60 * 60 && scene() == level && !level->getGameplayPopup() && !wornDown; ++frames) {
        runFrames(1);
        for (const auto& zombie : level->getLevel()->_zombies) {
            if (!zombie || !zombie->getGameplayInfo()) continue;
            auto seen = stages.find(zombie.get());
            if (seen == stages.end()) {
                if (zombie->_armourType < 1 || zombie->_armourType > 10) continue;
                watched.push_back(zombie);
                seen = stages.emplace(zombie.get(), std::vector<int>{}).first;
            }
            const int now = stage(*zombie);
            if (seen->second.empty() || seen->second.back() != now) seen->second.push_back(now);
            if (seen->second == std::vector<int>{0, 1, 2}) wornDown = true;
        }
    }
    level->getFrameDriver()->controlStep = nullptr;
    ASSERT_FALSE(watched.empty()) << "no armoured zombie came out";
    for (const auto& [zombie, seen] : stages) {
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), 0) << "a zombie came out with its armour worn";
        for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]) << "the armour grew back";
    }
    std::string seenText;
    for (const auto& z : watched) {
        seenText += " [type " + std::to_string(z->_armourType) + " points " + std::to_string(z->_armour) + " hp " +
                    std::to_string(z->_hitPoints) + " harpooned " + std::to_string(z->_harpooned) + " stages";
        for (int st : stages[z.get()]) seenText += " " + std::to_string(st);
        seenText += "]";
    }
    EXPECT_TRUE(wornDown) << "no breastplate went through all its stages:" << seenText;
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// The boss fight with a weapon that holds the boss, the freezer or the net
// gun: the player takes it up on the HUD and the scripted player shoots the
// boss. A boss with hit points left is not caught by the cold or the net but
// stunned: it lies still, unaware, for its five seconds of recovery, never
// limp for the cage ship's hook (which would lift it away and end its tick),
// and only then gets up again.
void BossLevel::expectStunnedForTheRecoveryTime(int weapon) {
    _holdingWeapon = weapon;
    GameScene* level = enterBossLevelFromTheMap();
    ASSERT_NE(level, nullptr);
    const int bossId = GameState::getInstance()->presetZombies.front()->zombieId;
    ASSERT_TRUE(runUntil([level] { return level->getPlayer() && level->getFrameDriver(); }, 20));
    ASSERT_TRUE(takeUpTranquilizer(level, weapon));

    // Held by the weapon: frozen by the freezer, in a net of the net gun.
    auto held = [weapon](const Zombie& boss) {
        if (!boss._immobilized || boss._isAsleep) return false;
        return weapon == 8 ? boss._frozen : boss._disablingEquipment == 4;
    };
    GameSceneBot bot(level);
    level->getFrameDriver()->controlStep = [&bot] { bot.step(); };
    std::shared_ptr<Zombie> boss;
    int downAt = -1, upAt = -1, frames = 0;
    int hitPointsWhenDown = 0;
    bool awareWhileDown = false, caughtWhileDown = false;
    for (; frames < 90 * 60 && scene() == level && !level->getGameplayPopup(); ++frames) {
        runFrames(1);
        if (!boss) boss = bossInLevel(level, bossId);
        if (!boss) continue;
        if (downAt < 0 && held(*boss)) {
            downAt = frames;
            hitPointsWhenDown = boss->_hitPoints;
        }
        if (downAt < 0) continue;
        if (!boss->_immobilized) {
            upAt = frames;
            break;
        }
        if (frames > downAt + 1 && boss->_awareness != 0) awareWhileDown = true;
        if (boss->_ragdollBuilt || boss->_readyForHook || boss->_liftStarted) caughtWhileDown = true;
    }
    level->getFrameDriver()->controlStep = nullptr;
    ASSERT_NE(boss, nullptr) << "the boss never came out";
    ASSERT_GE(downAt, 0) << "no shot of weapon " << weapon << " ever held the boss";
    ASSERT_GT(hitPointsWhenDown, 0);
    ASSERT_GE(upAt, 0) << "the boss never got up; stun frames left " << boss->_stunFrames << ", down at frame "
                       << downAt << ", ticks " << boss->_ticks << ", lifted " << boss->_liftStarted;
    EXPECT_NEAR(upAt - downAt, 300, 3) << "boss " << bossId << ", weapon " << weapon;
    EXPECT_FALSE(awareWhileDown) << "the stunned boss kept watching the player";
    EXPECT_FALSE(caughtWhileDown) << "the stunned boss went limp for the cage ship's hook";
    EXPECT_GT(boss->_hitPoints, 0) << "the hold took the boss's hit points";
    EXPECT_EQ(logCount("missing resource:"), 0);
}

TEST_F(BossLevel, AFrozenBossStaysStunnedForItsRecoveryTime) {
    expectStunnedForTheRecoveryTime(8);
}

TEST_F(BossLevel, ANettedBossStaysStunnedForItsRecoveryTime) {
    expectStunnedForTheRecoveryTime(4);
}

// Boss 5 answers every hit with poison mud thrown down on it, as a boss
// droid's find brings it into its level (the swamp's fifth boss, met from
// player level 16): the pools land, settle and turn harmful, held in place,
// while the fight goes on.
TEST_F(BossLevel, ThePoisonBossesMudSettlesAndTurnsHarmful) {
    GameScene* level = enterBossLevelWith(46, 16);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(runUntil([level] { return level->getPlayer() && level->getFrameDriver(); }, 20));
    GameSceneBot bot(level);
    level->getFrameDriver()->controlStep = [&bot] { bot.step(); };
    Poisons* harmful = nullptr;
    bool thrown = false;
    for (int frames = 0; frames < 120 * 60 && scene() == level && !level->getGameplayPopup() && !harmful; ++frames) {
        runFrames(1);
        findNode([&](Node* node) {
            auto* pool = dynamic_cast<Poisons*>(node);
            if (!pool) return false;
            thrown = true;
            if (pool->_isActive) harmful = pool;
            return harmful != nullptr;
        });
    }
    level->getFrameDriver()->controlStep = nullptr;
    ASSERT_TRUE(thrown) << "no hit on the boss ever threw poison mud";
    ASSERT_NE(harmful, nullptr) << "no pool of poison mud settled";
    EXPECT_TRUE(harmful->isVisible());
    ASSERT_NE(harmful->_body, nullptr);
    EXPECT_EQ(harmful->_body->GetType(), b2_staticBody) << "a harmful pool is held where it settled";
    runSeconds(1);
    EXPECT_EQ(scene(), level);
    EXPECT_EQ(logCount("missing resource:"), 0);
}

} // namespace
} // namespace gx::test
