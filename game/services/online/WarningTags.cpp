#include "game/services/online/WarningTags.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/core/shell/PauseManager.h"

#include <map>
#include <memory>

namespace online {

namespace {

// Whether a warning set the external-view pause reason that is still set.
bool& warningPaused() {
    static bool paused = false;
    return paused;
}

// The owner of each warning on the stage, by tag. The popup base hands out
// weak references to itself, which need this owner to stay alive.
std::map<int, std::shared_ptr<gx::Node>>& shownWarnings() {
    static std::map<int, std::shared_ptr<gx::Node>> shown;
    return shown;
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
    if (!scene || scene->getChildByTag(tag)) return;
    std::shared_ptr<gx::Node> popup = createWarningPopup(kind, text);
    if (!popup) return;
    const gx::Size size = gx::Director::getInstance()->getWinSize();
    popup->setPosition(gx::Vec2(size.width / 2, size.height / 2));
    scene->addChild(popup.get(), tag, tag);
    // Owned while it is on the stage: leaving it (removed, or its scene
    // replaced) lets go of the owner.
    shownWarnings()[tag] = popup;
    gx::Node* shown = popup.get();
    popup->setOnExitCallback([tag, shown] {
        auto& owners = shownWarnings();
        const auto it = owners.find(tag);
        if (it != owners.end() && it->second.get() == shown) owners.erase(it);
    });
    if (pause) {
        PauseManager::getInstance()->pauseForExternalView();
        warningPaused() = true;
    }
    openWarningPopup(shown);
}

void removeWarning(int tag) {
    gx::Scene* scene = runningScene();
    if (!scene) return;
    if (scene->getChildByTag(tag)) scene->removeChildByTag(tag, true);
    if (warningPaused() && !scene->getChildByTag(kClockWarningTag) && !scene->getChildByTag(kBlockedWarningTag)) {
        warningPaused() = false;
        PauseManager::getInstance()->resumeFromExternalView();
    }
}

} // namespace online
