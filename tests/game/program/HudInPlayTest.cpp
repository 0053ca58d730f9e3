// The level HUD in a played level, through the program's own start-up: the
// markers at the screen edges that point at zombies out of sight, the tip
// that asks for a longer harpoon charge after weak shots, and a multi-catch
// challenge counting zombies caught together.

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/math/Geometry.h"
#include "engine/text/Label.h"
#include <SDL2/SDL.h>
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/world/actors/Player.h"
#include "game/world/objects/LevelHazard.h"
#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/level/hud/Controls.h"
#include "game/core/shell/FPSManager.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/level/hud/HudZombieIcon.h"
#include "game/ui/widgets/ProgressBarController.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/level/play/GameSceneBot.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "support/game/ProgramFixture.h"
#include "support/game/ProgramSight.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <memory>
#include <vector>

namespace gx::test {
namespace {

class HudInPlay : public ProgramTest {
protected:
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // A returning player at the given player level, the first exchange with
    // the server done, with a bag of baits in the first item slot.
    void launchAsPlayer(int playerLevel) {
        ASSERT_TRUE(launch());
        const std::shared_ptr<GameData> data = GameData::getInstance();
        data->addDoneFlag("jjdibdsf2");
        ASSERT_TRUE(runUntil([this] { return serverCalls("/account/new") > 0; }));
        data->setPlayerLevel(playerLevel);
        const auto baits = data->getEquipmentData(EquipmentIds::NormalBait);
        ASSERT_NE(baits, nullptr);
        baits->bought = true;
        baits->stock = 20;
        ASSERT_NE(data->getMiscData(), nullptr);
        data->getMiscData()->secondaryItem1 = EquipmentIds::NormalBait;
    }

    // What the world map does to start a level, with the zombies a hunt
    // hands over.
    GameScene* enterLevel(int level, const std::vector<int>& zombieKinds) {
        const std::shared_ptr<GameState> state = GameState::getInstance();
        state->presetZombies.clear();
        for (int kind : zombieKinds)
            state->presetZombies.push_back(ZombieInfoForGameplay::createWithTraits(kind, 0, 0, 0));
        state->levelZombieCap = int(zombieKinds.size());
        state->caughtZombies.clear();
        state->setCurrentLevel(level);
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        std::srand(5);
        SceneChanger::getInstance()->changeScene(SceneIds::Gameplay);
        EXPECT_TRUE(runUntil([this] { return scene() != nullptr; }, 60)) << "scene 2 never ran";
        return scene();
    }

    // A challenge the player started on the map, running for a day.
    static std::shared_ptr<GameDataForChallengeItem> startChallenge(int type, int subType, int target) {
        const std::shared_ptr<GameData> data = GameData::getInstance();
        std::shared_ptr<GameDataForChallengeItem> challenge = data->getCurrentChallenge();
        if (!challenge) {
            challenge = std::make_shared<GameDataForChallengeItem>();
            data->getCompetitionInfo()->currentChallenge = challenge;
        }
        challenge->type = type;
        challenge->subType = subType;
        challenge->target = target;
        challenge->progress = 0;
        challenge->duration = 24 * 3600;
        data->startChallenge(challenge);
        return data->getRunningChallenge();
    }

    // The scripted player plays until the level's ending popup shows (or
    // `frames` frames pass); `each` runs after every frame.
    int playWithBot(GameScene* level, int frames, const std::function<void()>& each = nullptr) {
        GameSceneBot bot(level);
        bot.attach();
        int played = 0;
        for (; played < frames && scene() == level && !level->getEndingPopup(); ++played) {
            runFrames(1);
            if (each) each();
        }
        bot.detach();
        return played;
    }

    void leaveLevel() {
        GameState::getInstance()->presetZombies.clear();
        FPSManager::getInstance()->releaseFrameMultiplier();
    }
};

// Zombies out of sight have a marker at the screen edge that points at
// them; a zombie that leaves play takes its marker along.
TEST_F(HudInPlay, MarkersPointAtZombiesOutOfSightAndLeaveWithThem) {
    launchAsPlayer(3);
    GameScene* level = enterLevel(2, {12, 12, 12});
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(runUntil([level] { return level->getControls() && level->getLevel(); }, 20));
    const std::shared_ptr<Controls> controls = level->getControls();
    const float width = Director::getInstance()->getVisibleSize().width;

    struct Followed {
        std::weak_ptr<Zombie> zombie;
        std::shared_ptr<HudZombieIcon> marker;
    };
    std::map<const Zombie*, Followed> inPlay;
    std::vector<std::shared_ptr<HudZombieIcon>> leftWithZombie;
    int shownOutOfSight = 0, hiddenOutOfSight = 0, framesOutOfSight = 0;
    const auto follow = [&] {
        std::map<const Zombie*, Followed> now;
        for (const auto& zombie : level->getLevel()->_zombies) {
            if (!zombie || zombie->_isDummy) continue;
            auto marker = controls->getZombieMarker(zombie.get());
            now[zombie.get()] = {zombie, marker};
            if (!marker || marker->isCaught()) continue;
            const float x = zombie->convertToWorldSpace(Vec2::ZERO).x;
            if (x < -20 || x > width + 20) {
                ++framesOutOfSight;
                if (!marker->isHidden() && marker->isVisible() && marker->getParent())
                    ++shownOutOfSight;
                else
                    ++hiddenOutOfSight;
            }
        }
        // A zombie gone from the level without being caught (it hid, fled
        // or burst): its marker must go with it.
        for (const auto& [raw, followed] : inPlay)
            if (!now.count(raw) && followed.marker && !followed.marker->isCaught())
                leftWithZombie.push_back(followed.marker);
        inPlay = std::move(now);
    };
    // The bot baits the holes until zombies are out; then the player walks
    // away from them, a finger held on the walk button, until one is out of
    // sight; then the bot catches them.
    int frames = 0;
    {
        GameSceneBot bot(level);
        bot.attach();
        for (; frames < 60 * 60 && scene() == level && level->getLevel()->_zombies.empty(); ++frames) {
            runFrames(1);
            follow();
        }
        bot.detach();
    }
    ASSERT_FALSE(level->getLevel()->_zombies.empty()) << "no zombie came out in " << frames << " frames";
    const float zombieX = level->getLevel()->_zombies.front()->getPositionX();
    const bool zombieToTheRight = zombieX > level->getPlayer()->getPositionX();
    Vec2 walk;
    ASSERT_TRUE(controls->pressPoint(zombieToTheRight ? Controls::kAreaMoveLeft : Controls::kAreaMoveRight, walk));
    touchDown(walk);
    for (int i = 0; i < 60 * 10 && framesOutOfSight == 0 && scene() == level; ++i, ++frames) {
        runFrames(1);
        follow();
    }
    touchUp(walk);
    frames += playWithBot(level, 60 * 120, follow);
    EXPECT_GT(framesOutOfSight, 0) << "no zombie was ever out of sight in " << frames << " frames";
    EXPECT_GT(shownOutOfSight, 0) << "no marker showed for a zombie out of sight";
    printf("out of sight %d frames, marker shown %d, hidden %d; %zu zombies left play uncaught\n", framesOutOfSight,
           shownOutOfSight, hiddenOutOfSight, leftWithZombie.size());
    runSeconds(0.5);
    for (const auto& marker : leftWithZombie) EXPECT_EQ(marker->getParent(), nullptr) << "a marker outlived its zombie";
    leaveLevel();
}

// A player who never opened the challenge panel: in a level with a running
// challenge the bar's pointer pulses and an arrow bobs below it until the
// panel is first opened, which is remembered.
TEST_F(HudInPlay, TheChallengeBarsHintWaitsForThePanelsFirstOpening) {
    launchAsPlayer(12);
    const std::shared_ptr<GameData> data = GameData::getInstance();
    ASSERT_NE(startChallenge(1, 0, 3), nullptr);
    ASSERT_FALSE(data->hasDoneFlag("jjdibdsf33"));
    GameScene* level = enterLevel(2, {12});
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(runUntil([level] { return level->getControls() && level->getPlayer(); }, 20));
    const std::shared_ptr<Controls> controls = level->getControls();
    ASSERT_NE(controls->getChallengeArrow(), nullptr) << "no hint at the challenge bar";
    EXPECT_NE(controls->getChallengeArrow()->getParent(), nullptr);
    runSeconds(3);
    const Rect panel = controls->getTouchArea(Controls::kAreaChallengePanel);
    ASSERT_GT(panel.size.width, 0);
    tap(Vec2(panel.getMidX(), panel.getMidY()));
    runSeconds(0.5);
    EXPECT_EQ(controls->getChallengeArrow(), nullptr) << "the hint stayed after the panel opened";
    EXPECT_TRUE(data->hasDoneFlag("jjdibdsf33"));
    leaveLevel();
}

// A player of level 4 to 9 who never charged a shot: quick taps on the
// shoot button fire weak harpoons, and the tip over the button asks for a
// longer hold; a shot held to full charge puts it away for good.
TEST_F(HudInPlay, WeakShotsBringThePowerTipAndAFullChargePutsItAway) {
    launchAsPlayer(4);
    const std::shared_ptr<GameData> data = GameData::getInstance();
    ASSERT_FALSE(data->hasDoneFlag("jjdibdsf10"));
    GameScene* level = enterLevel(3, {12});
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(runUntil([level] { return level->getPlayer() && level->getControls(); }, 20));
    const std::shared_ptr<Controls> controls = level->getControls();
    ASSERT_NE(controls->getPowerTipHolder(), nullptr);
    EXPECT_FALSE(controls->getPowerTipHolder()->isVisible());

    // Quick taps on the shoot button, once the level's opening lets the
    // player shoot, until the first weak shot has flown.
    const Rect area = controls->getTouchArea(Controls::kAreaShoot);
    const Vec2 shoot(area.getMidX(), area.getMidY());
    int taps = 0;
    for (; taps < 20 && controls->getWeakShots() == 0; ++taps) {
        tap(shoot);
        runSeconds(1.5);
    }
    ASSERT_GE(controls->getWeakShots(), 1) << "no tap fired a weak shot in " << taps << " taps";
    ASSERT_TRUE(controls->getPowerTipHolder()->isVisible()) << "no tip after the first weak shot";
    EXPECT_TRUE(controls->isPowerTipShown());
    runSeconds(0.5);
    EXPECT_GT(controls->getPowerTipHolder()->getChildren().front()->getScale(), 0.9f) << "the tip did not grow in";

    // Held to full charge: a strong shot, and the tip shrinks away.
    touchDown(shoot);
    runSeconds(2.5);
    touchUp(shoot);
    runSeconds(1);
    EXPECT_GE(controls->getStrongShots(), 1) << "the long hold fired no strong shot";
    EXPECT_FALSE(controls->isPowerTipShown());
    EXPECT_FALSE(controls->getPowerTipHolder()->isVisible());
    EXPECT_TRUE(data->hasDoneFlag("jjdibdsf10"));
    EXPECT_EQ(logCount("missing resource:"), 0);
    leaveLevel();
}

// The level's one zombie is scared off and gets away while the player stands
// and watches. The escape is told by a tip on the screen, and from the
// moment it shows, the objectives bar agrees with it: nothing left to catch
// and none caught ("0/0"), and the bar stands empty, never full as of a
// hunt done, to the end screen that says no zombie was caught.
TEST_F(HudInPlay, WhenEveryZombieEscapesTheObjectivesBarStaysEmpty) {
    launchAsPlayer(3);
    GameScene* level = enterLevel(2, {12});
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(runUntil([level] { return level->getControls() && level->getControls()->getObjectivesBar(); }, 20));
    GameplayProgressBar* objectives = level->getControls()->getObjectivesBar();
    // The bot hunts until the zombie is seen out of its hiding place with
    // the "!" of one that noticed the hunter; then the player stands still.
    ASSERT_TRUE(scriptedPlayerPlays(level, [level] { return zombieSeenNoticing(seenOnScreen(level)); }))
        << "the zombie was never seen noticing the hunter";
    ASSERT_TRUE(GameState::getInstance()->caughtZombies.empty());

    const std::string told = "一只僵尸逃出了关卡！还能抓的僵尸：0只。";
    bool escaped = false;
    for (int frames = 0; frames < 60 * 120 && scene() == level && !level->getEndingPopup(); ++frames) {
        runFrames(1);
        std::string tip, counter;
        for (const SeenThing& thing : seenOnScreen(level)) {
            if (thing.kind == SeenThing::Kind::Tip) tip = thing.text;
            if (thing.kind == SeenThing::Kind::CounterText) counter = thing.text;
        }
        if (!escaped && tip == told) {
            escaped = true;
            EXPECT_EQ(counter, "0/0") << "the counter against the tip";
            runFrames(30); // the bar's fill has tweened to its new width
        }
        if (escaped && scene() == level && !level->getEndingPopup()) {
            EXPECT_FLOAT_EQ(objectives->getFillController()->getCurrentWidthRatio(), 0) << "a full bar over no catch";
            EXPECT_FALSE(objectives->getCheckMark()->isVisible());
        }
        if (escaped && HasFailure()) break;
    }
    ASSERT_TRUE(escaped) << "no tip told the zombie's escape";
    ASSERT_NE(level->getEndingPopup(), nullptr) << "the level did not end";
    EXPECT_TRUE(GameState::getInstance()->caughtZombies.empty());
    leaveLevel();
}

// A perfect-hunt challenge runs: the pointer at the head of the objectives
// bar flies over to the challenge bar once the level's last zombie is caught
// with none escaped, and the challenge bar counts the hunt when it lands.
TEST_F(HudInPlay, APerfectHuntSendsTheObjectivesPointerToTheChallengeBar) {
    launchAsPlayer(3);
    const auto challenge = startChallenge(6, 0, 3);
    ASSERT_NE(challenge, nullptr);
    GameScene* level = enterLevel(2, {12});
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(runUntil([level] { return level->getControls() && level->getControls()->getObjectivesBar(); }, 20));
    GameplayProgressBar* objectives = level->getControls()->getObjectivesBar();
    ASSERT_NE(objectives->getChallengeIndicator(), nullptr) << "no pointer at the head while the challenge runs";
    ASSERT_NE(level->getControls()->getChallengeProgressBar(), nullptr);

    bool released = false;
    const int frames = playWithBot(level, 60 * 120, [&] {
        if (!released && level->getControls()->isPerfectHuntMarked())
            released = objectives->getChallengeIndicator() == nullptr;
    });
    ASSERT_TRUE(level->getControls()->isPerfectHuntMarked()) << "no perfect hunt in " << frames << " frames";
    EXPECT_TRUE(released) << "the pointer stayed at the objectives bar's head";
    EXPECT_EQ(challenge->progress, 1);
    EXPECT_TRUE(runGameUntil([&challenge] { return challenge->pendingProgress == 0; }, 3))
        << "the pointer never reached the challenge bar";
    leaveLevel();
}

// An animal the hunter downs is no zombie caught. In a hunt of two zombies
// an animal comes by in front of the hunter and he shoots it by the keys;
// then the scripted player hunts until the counter shows a catch: it reads
// one caught of two, as the hunt's record has it, and the hunt goes on for
// the other zombie rather than ending as if both were caught.
TEST_F(HudInPlay, AnAnimalDownedIsNoZombieCaught) {
    launchAsPlayer(3);
    GameScene* level = enterLevel(2, {12, 12});
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(runUntil([level] { return level->getControls() && level->getControls()->controlsShown; }, 20));
    runSeconds(1);
    const auto counterSeen = [level] {
        for (const SeenThing& thing : seenOnScreen(level))
            if (thing.kind == SeenThing::Kind::CounterText) return thing.text;
        return std::string();
    };
    ASSERT_EQ(counterSeen(), "0/2");

    // The animal comes by some 250 points ahead of him (a level's animals
    // pass at random; this one is put there).
    auto* hunt = dynamic_cast<CatchLevel*>(level->getLevel().get());
    ASSERT_NE(hunt, nullptr);
    Player* hunter = level->getPlayer().get();
    const float ahead = hunter->_facingRight ? 1.0f : -1.0f;
    std::shared_ptr<LevelHazard> animal = hunt->addGroundHazard(hunter->getPosition() + Vec2(ahead * 250, 20));
    ASSERT_NE(animal, nullptr);
    // He shoots at it while he sees it: turned toward it, a charged shot.
    // Which side it is on: the -1 or 1 of where it stands from him, 0 when
    // it is not seen.
    const auto animalSide = [level] {
        const std::vector<SeenThing> seen = seenOnScreen(level);
        float hunterAt = 0, animalAt = 0;
        bool hunterSeen = false, animalSeen = false;
        for (const SeenThing& thing : seen) {
            if (thing.kind == SeenThing::Kind::Hunter) hunterAt = thing.place.x, hunterSeen = true;
            if (thing.kind == SeenThing::Kind::Animal) animalAt = thing.place.x, animalSeen = true;
        }
        return hunterSeen && animalSeen ? (animalAt > hunterAt ? 1 : -1) : 0;
    };
    for (int shot = 0; shot < 12 && animalSide() != 0; ++shot) {
        const int key = animalSide() > 0 ? SDLK_RIGHT : SDLK_LEFT;
        keyDown(key);
        runFrames(1);
        keyUp(key);
        keyDown(SDLK_f);
        runFrames(40);
        keyUp(SDLK_f);
        runSeconds(2);
    }
    ASSERT_TRUE(animal->_hitByPlayer) << "the animal was never hit";
    animal.reset();
    runSeconds(1);
    EXPECT_EQ(counterSeen(), "0/2") << "the animal downed showed as a catch";

    ASSERT_TRUE(scriptedPlayerPlays(level, [&] {
        const std::string counter = counterSeen();
        return !counter.empty() && counter[0] != '0';
    })) << "no catch was shown";
    runSeconds(3); // the catch is recorded as the harpoon comes to rest
    const std::string counter = counterSeen();
    const size_t caught = GameState::getInstance()->caughtZombies.size();
    EXPECT_EQ(counter, std::to_string(caught) + "/" + std::to_string(2 - level->getLevel()->_progressOffset))
        << "the counter against the hunt's record";
    EXPECT_EQ(counter.substr(0, 1), "1");
    const bool ended = runGameUntil([level] { return level->getEndingPopup() != nullptr; }, 8);
    EXPECT_FALSE(ended && level->getLevel()->_progressOffset == 0 && caught < 2)
        << "the hunt ended with a zombie still to catch";
    leaveLevel();
}

} // namespace
} // namespace gx::test
