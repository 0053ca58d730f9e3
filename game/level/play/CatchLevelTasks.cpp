// The catch level's task list, its tutorial arrow and the base versions of
// the theme hooks.

#include "game/level/play/CatchLevel.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/world/actors/Player.h"
#include "game/level/hud/CameraHelper.h"
#include "game/core/shell/QMUtils.h"
#include "game/level/hud/Controls.h"
#include "game/catalogues/levels/LevelInfo.h"

// Does nothing for a level without an info or with a taskListId of 0, so 0 means the level has no
// list to open.
void CatchLevel::showTaskList() {
    if (_levelInfo && _levelInfo->taskListId != 0) showCurrentTaskListWithDelay(1.5f);
}

void CatchLevel::showCurrentTaskListWithDelay(float delay) {
    // One pending opening at a time: the key is not scheduled twice.
    scheduleOnce(
        [this](float) {
            // The player and controls are looked up when the timer fires, not when it is set, so a
            // level that has no player or controls by then just opens nothing.
            auto player = getPlayer();
            auto controls = player ? Controls::of(player->getControls()) : nullptr;
            if (controls && _levelInfo) controls->showTutorialTaskList(_levelInfo->taskListId);
        },
        delay, "show_current_task_list_delayed");
}

// Returns the arrow so that the caller can hand it to removeTutorialArrow later, or null when the
// sprite could not be made. It hangs under the middle graphics holder if there is one, otherwise
// under the level itself.
std::shared_ptr<gx::Sprite> CatchLevel::showTutorialArrow(const gx::Vec2& position) {
    auto arrow = QMUtils::createSpriteFromFrame("tutorial_arrow.png");
    if (!arrow) return nullptr;
    arrow->setPosition(position);
    arrow->setAnchorPoint(gx::Vec2(0.5f, 0.1f));
    arrow->setScale(0.1f);
    if (auto holder = getMiddleGraphicsHolder())
        holder->addGraphics(arrow.get(), 100);
    else
        addChild(arrow.get(), 100);
    // The growth changes the scale and the loop below changes the position, so both can run on the
    // arrow at once.
    arrow->runAction(gx::EaseSineOut::create(gx::ScaleTo::create(0.25f, 1.0f)));
    // Up 30 and down 30 cancel out, so each one-second round starts from the same place and the
    // arrow does not drift.
    arrow->runAction(gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseSineOut::create(gx::MoveBy::create(0.5f, gx::Vec2(0, 30))),
                             gx::EaseSineIn::create(gx::MoveBy::create(0.5f, gx::Vec2(0, -30))), nullptr)));
    return arrow;
}

void CatchLevel::removeTutorialArrow(const std::shared_ptr<gx::Sprite>& arrow) {
    if (!arrow) return;
    // Stops the endless bobbing and any unfinished growth, which would otherwise work against the
    // shrinking below.
    arrow->stopAllActions();
    // The callback holds the arrow until it has left its parent.
    auto* shrink = gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.05f, 1.2f)),
                                        gx::EaseSineIn::create(gx::ScaleTo::create(0.1f, 0.3f)), nullptr);
    // The wait of 0.05 s matches the short swelling in shrink. Both branches last 0.15 s, and the
    // arrow is removed after that.
    auto* fade = gx::Sequence::create(gx::DelayTime::create(0.05f), gx::FadeTo::create(0.1f, 0), nullptr);
    arrow->runAction(gx::Sequence::create(gx::Spawn::create(shrink, fade, nullptr),
                                          gx::CallFunc::create([arrow]() { arrow->removeFromParent(); }), nullptr));
}

void CatchLevel::customActionAreaLeft(const std::shared_ptr<LevelActionArea>&, const std::shared_ptr<Actor>&) {}
void CatchLevel::autoPlayLevelFinished() {}

void CatchLevel::addDecorations() {}
void CatchLevel::addRandomGameElements() {}
void CatchLevel::addBottomFishHoles() {}
void CatchLevel::addLayoutForLevel(int) {}
void CatchLevel::setCameraHelper(const std::shared_ptr<CameraHelper>& helper) {
    _cameraHelper = helper;
}
void CatchLevel::createLevelBackground() {}
void CatchLevel::addLevelBorders(const gx::Vec2&, bool) {}
void CatchLevel::addGroundBlockWithId(int, const gx::Vec2&, bool) {}
void CatchLevel::addObstacleWithSize(int, const gx::Vec2&, float) {}
// The base ground leaves the point as it is, so addBreakableSpawnObject keeps the defined position
// unless a theme overrides this.
gx::Vec2 CatchLevel::groundPointAtX(const gx::Vec2& point) {
    return point;
}
// Zero makes addBreakableSpawnObject skip its second ground lookup and build the object unrotated.
float CatchLevel::groundKindAtX(const gx::Vec2&) {
    return 0.0f;
}
