/*
 * Shows warning popups as tagged children of the running scene and keeps the game paused while a
 * blocking one stands. showWarning records in a shared flag that it paused the game, and
 * removeWarning uses that flag to decide whether to resume.
 */
#include "game/online/WarningTags.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/hud/PauseManager.h"

namespace online {

namespace {

// Whether a warning set the external-view pause reason that is still set.
bool& warningPaused() {
    static bool paused = false;
    return paused;
}

gx::Scene* runningScene() {
    return gx::Director::hasInstance() ? gx::Director::getInstance()->getRunningScene() : nullptr;
}

} // namespace

bool hasWarning(int tag) {
    gx::Scene* scene = runningScene();
    return scene && scene->getChildByTag(tag);
}

void showWarning(int tag, WarningKind kind, const std::string& text, bool pause) {
    gx::Scene* scene = runningScene();
    // The tag identifies a warning, so a second one with the same tag is not stacked on the first.
    if (!scene || scene->getChildByTag(tag)) return;
    gx::Node* popup = createWarningPopup(kind, text);
    if (!popup) return;
    const gx::Size size = gx::Director::getInstance()->getWinSize();
    popup->setPosition(gx::Vec2(size.width / 2, size.height / 2));
    // The tag is passed as the z order too.
    scene->addChild(popup, tag, tag);
    if (pause) {
        PauseManager::getInstance()->pauseForExternalView();
        warningPaused() = true;
    }
}

void removeWarning(int tag) {
    gx::Scene* scene = runningScene();
    if (!scene) return;
    if (scene->getChildByTag(tag)) scene->removeChildByTag(tag, true);
    // With both the clock and the blocked warning showing, removing one keeps the pause; removing
    // the second lifts it.
    if (warningPaused() && !scene->getChildByTag(kClockWarningTag) && !scene->getChildByTag(kBlockedWarningTag)) {
        warningPaused() = false;
        PauseManager::getInstance()->resumeFromExternalView();
    }
}

} // namespace online
