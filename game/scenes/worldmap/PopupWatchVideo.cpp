/*
 * Offers a video for one area and reports when it has been watched. A tap on the watch button
 * starts the video and leaves a callback, which leads to videoFinished; that posts the area and
 * closes the popup. Meanwhile update follows the area's flag in GameState and closes the popup
 * once the flag drops.
 */
#include "game/scenes/worldmap/PopupWatchVideo.h"

#include "engine/scene/Sprite.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextManager.h"
#include "game/core/shell/PauseManager.h"
#include "game/services/online/FyberHelper.h"
#include "game/ui/widgets/ButtonGraphics.h"

namespace {
// The area of the last popup whose buttons were touched; the event carries
// its address, which stays valid after the dispatch.
int s_watchedVideoArea = 0;
} // namespace

int PopupWatchVideo::watchedVideoArea() {
    return s_watchedVideoArea;
}

std::shared_ptr<PopupWatchVideo> PopupWatchVideo::create(int area) {
    auto* object = new (std::nothrow) qm_node_allocator<PopupWatchVideo>();
    if (!object) return nullptr;
    std::shared_ptr<PopupWatchVideo> popup = qm_node_allocator<PopupWatchVideo>::wrap(object);
    object->retain();
    object->autorelease();
    popup->_area = area;
    if (!popup->init()) return nullptr;
    return popup;
}

bool PopupWatchVideo::init() {
    _popupType = kPopupType;
    _titleText = TextManager::getInstance()->getText("TEXT_UI_WATCH_VIDEO_TITLE");
    _popupSize = gx::Size(540, 400);
    if (!PopupController::init()) return false;
    _watchButton = addButton(98, kWatchButtonId);
    if (_watchButton) {
        startPulsingButton(_watchButton);
        _watchButton->setPosition(gx::Vec2(110, -30));
    }
    for (const char* frame : {"big_icon_glow.png", "found_zombies_icon.png"}) {
        if (auto sprite = QMUtils::createSpriteFromFrame(frame)) {
            sprite->setPosition(gx::Vec2(-120, -30));
            _frame->addChild(sprite.get());
        }
    }
    return true;
}

void PopupWatchVideo::buttonClicked(int buttonId) {
    // Stored before the id check, so a tap on another button of this popup sets it too.
    s_watchedVideoArea = _area;
    if (buttonId != kWatchButtonId) return;
    const auto videos = FyberHelper::getInstance();
    if (!videos->canShowVideo(1)) return;
    // The video may outlast the popup: the weak pointer doesn't keep the popup alive, and the
    // callback does nothing once it is gone.
    std::weak_ptr<PopupController> weak = shared_from_this();
    videos->showVideo(1, [weak](bool watched) {
        if (auto popup = std::dynamic_pointer_cast<PopupWatchVideo>(weak.lock())) popup->videoFinished(watched);
    });
    PauseManager::getInstance()->pauseForVideoAd();
}

void PopupWatchVideo::videoFinished(bool watched) {
    // An unwatched video leaves the popup open for another try. A popup that is already closing
    // posts nothing.
    if (!watched || isClosing()) return;
    s_watchedVideoArea = _area;
    QMUtils::dispatchCustomEvent(eventName("DROID_WATCHED_VIDEO"), &s_watchedVideoArea);
    animateOut();
}

void PopupWatchVideo::update(float dt) {
    PopupController::update(dt);
    // An area outside 0 to 4 is never used as an index, so such a popup doesn't close by itself.
    // The other checks keep animateOut from starting during the opening or a second time.
    if (!hasAnimatedIn() || isClosing() || _area < 0 || _area > 4) return;
    if (!GameState::getInstance()->searchRunningByArea[_area]) animateOut();
}
