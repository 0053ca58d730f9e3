// The two tutorial levels' steps (197: moving and jumping; 198: catching
// and throwing baits) and the landing area of level 27: trigger areas
// complete the HUD's tutorial tasks, bobbing arrows show the way, and the
// throwing strips switch item throwing on and off.
//
// Level 198's list reads, task by task: 4 walk right, 5 jump over the
// obstacle, 6 pick the bait, 7 throw it by the hole, 8 wait for the zombie
// to come out, 9 harpoon it, 10 lure out two more, 11 catch them all. Each
// line ticks on the action it names: the throwing spot lies past the
// obstacle (4 and 5), the bait button pressed (6, with the HUD's arrow over
// it until then) and the first bait thrown by the hole (7), the
// step back to a waiting place (8), the first catch (9, and the earlier
// lines should the player have skipped them), the step back by the far
// hole (10), the last catch (10 and 11). One who waits on a baited hole
// instead of where the arrows point is told to step away.

#include "game/level/themes/Catch_swamp.h"

#include "engine/scene/Sprite.h"
#include "game/world/actors/Actor.h"
#include "game/world/actors/Player.h"
#include "game/level/hud/Controls.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/TextManager.h"

namespace {

// The baits whose throw advances the lesson.
bool isLessonBait(int item) {
    return item == 15 || item == 16 || item == 17;
}

} // namespace

void Catch_swamp::removeArrow(const std::shared_ptr<gx::Sprite>& arrow) {
    // An arrow already popped has left its parent: nothing more to do.
    if (arrow && arrow->getParent()) removeTutorialArrow(arrow);
}

void Catch_swamp::completeTask(int task) {
    auto player = getPlayer();
    if (auto controls = player ? Controls::of(player->getControls()) : nullptr) controls->completeTutorialTask(task);
}

void Catch_swamp::showTaskList() {
    CatchLevel::showTaskList();
    if (levelNumber() != kFirstTutorialLevel) return;
    _arrow1 = showTutorialArrow(gx::Vec2(-560, 120));
    addActionAreaWithRect(kFirstLineArea, gx::Rect(-610, 0, 0, 500), false, false, true);
}

void Catch_swamp::customActionAreaHit(const std::shared_ptr<LevelActionArea>& area,
                                      const std::shared_ptr<Actor>& actor) {
    CatchLevel::customActionAreaHit(area, actor);
    if (!area) return;
    auto player = getPlayer();
    auto controls = player ? Controls::of(player->getControls()) : nullptr;
    switch (area->id) {
    case kFirstLineArea:
        completeTask(1);
        removeArrow(_arrow1);
        _arrow2 = showTutorialArrow(gx::Vec2(250, 120));
        break;
    case kJumpLineArea:
        if (controls) controls->pulseJumpButton();
        break;
    case kThrowStripArea:
    case kFarThrowStripArea:
        if (controls) controls->enableItemThrowing();
        break;
    case kFirstTargetLeft:
    case kFirstTargetRight:
    case kSecondTargetFar:
    case kSecondTargetNear:
        reachThrowTarget();
        break;
    case kThrowSpotArea:
        completeTask(4);
        completeTask(5);
        // The next line asks for the bait: the HUD's arrow points at its
        // button, and a press there (or B) answers it wherever the hunter
        // stands (a press before this spot does not count). Then the arrow
        // over the throwing spot by the hole shows where it goes.
        if (levelNumber() == kSecondTutorialLevel && !_throwLessonStarted && controls) {
            controls->takeBaitSlotPress();
            controls->pointAtBaitSlot();
            _waitingForBaitPick = true;
        } else {
            _arrow3 = showTutorialArrow(gx::Vec2(100, 120));
        }
        break;
    case kFarThrowSpotArea:
        _arrow3 = showTutorialArrow(gx::Vec2(1350, 120));
        break;
    case kLandingArea:
        if (actor) {
            // Whoever enters lands: on the ground, no longer falling.
            actor->touchedGround();
            actor->isFalling = false;
            actor->landed(0);
        }
        break;
    default:
        break;
    }
}

void Catch_swamp::takeBaitPick(bool thrown) {
    auto player = getPlayer();
    auto controls = player ? Controls::of(player->getControls()) : nullptr;
    if (!controls) return;
    // A throw answers the question too (its press may not be taken yet).
    if (!controls->takeBaitSlotPress() && !thrown) return;
    _waitingForBaitPick = false;
    controls->stopPointingAtBaitSlot();
    completeTask(6);
    _arrow3 = showTutorialArrow(gx::Vec2(100, 120));
}

void Catch_swamp::reachThrowTarget() {
    if (_arrow4) {
        removeArrow(_arrow4);
        _arrow4.reset();
    } else if (!_arrow5) {
        return;
    }
    if (_arrow5) {
        removeArrow(_arrow5);
        _arrow5.reset();
    }
    if (_targetReachedOnce) {
        completeTask(10);
    } else {
        _targetReachedOnce = true;
        completeTask(8);
    }
}

void Catch_swamp::tellToStepAwayFromHole(float dt) {
    // "Wait for the zombie to come out" reads as "wait here", but a head
    // never peeks out of a hole that sees the hunter: one who waits on the
    // hole waits for ever. While the arrows after a throw show where to wait,
    // a while in a baited hole's sight brings a tip that sends him off to
    // them, and again every few seconds while he stays.
    constexpr float kStandsThere = 2.5f, kTipEvery = 8.0f;
    if (levelNumber() != kSecondTutorialLevel || (!_arrow4 && !_arrow5)) {
        _seenByBaitedHole = 0;
        return;
    }
    bool seen = false;
    for (const auto& hole : _spawnPoints) seen = seen || (hole && hole->active && hole->baitTarget && hole->playerNear);
    if (!seen) {
        _seenByBaitedHole = 0;
        return;
    }
    _seenByBaitedHole += dt;
    if (_seenByBaitedHole < kStandsThere) return;
    displayTipsMsg(TextManager::getInstance()->getText("TEXT_TUTORIAL_BAITS_STEP_AWAY"));
    _seenByBaitedHole = kStandsThere - kTipEvery;
}

void Catch_swamp::customActionAreaLeft(const std::shared_ptr<LevelActionArea>& area,
                                       const std::shared_ptr<Actor>& actor) {
    CatchLevel::customActionAreaLeft(area, actor);
    if (!area || (area->id != kThrowStripArea && area->id != kFarThrowStripArea)) return;
    auto player = getPlayer();
    if (auto controls = player ? Controls::of(player->getControls()) : nullptr) controls->disableItemThrowing();
}

void Catch_swamp::throwItem(const std::shared_ptr<Actor>& actor, int item) {
    CatchLevel::throwItem(actor, item);
    if (levelNumber() != kSecondTutorialLevel || !isLessonBait(item)) return;
    if (_waitingForBaitPick) takeBaitPick(true);
    if (!_arrow3) return;
    removeArrow(_arrow3);
    _arrow3.reset();
    if (_throwLessonStarted) {
        _arrow4 = showTutorialArrow(gx::Vec2(850, 120));
        _arrow5 = showTutorialArrow(gx::Vec2(1750, 120));
        addActionAreaWithRect(kSecondTargetNear, gx::Rect(800, 0, 50, 200), false, false, true);
        addActionAreaWithRect(kSecondTargetFar, gx::Rect(1750, 0, 300, 50), false, false, true);
    } else {
        _throwLessonStarted = true;
        completeTask(6);
        completeTask(7);
        _arrow4 = showTutorialArrow(gx::Vec2(-310, 120));
        _arrow5 = showTutorialArrow(gx::Vec2(470, 120));
        addActionAreaWithRect(kFirstTargetLeft, gx::Rect(-500, 0, 300, 50), false, false, true);
        addActionAreaWithRect(kFirstTargetRight, gx::Rect(380, 0, 300, 50), false, false, true);
    }
}

void Catch_swamp::actorLeftPlay(const std::shared_ptr<Actor>& actor) {
    CatchLevel::actorLeftPlay(actor);
    const int level = levelNumber();
    if (level == kSecondTutorialLevel) {
        const int n = _progressCount;
        if (n <= 1) {
            for (int task = 4; task <= 9; ++task) completeTask(task);
            addActionAreaWithRect(kFarThrowSpotArea, gx::Rect(900, 0, 200, 1000), false, false, true);
            addActionAreaWithRect(kFarThrowStripArea, gx::Rect(1100, 0, 450, 10), false, false, false);
        } else if (n == _progressTotal) {
            completeTask(10);
            completeTask(11);
        }
    } else if (level == kFirstTutorialLevel) {
        completeTask(3);
        if (_arrow2) removeArrow(_arrow2);
    }
}
