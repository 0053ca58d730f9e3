#include "platform/KeyboardControls.h"

#include <SDL2/SDL.h>

#include "engine/base/Scheduler.h"
#include "engine/platform/linux/InputLinux.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "game/level/hud/Controls.h"
#include "game/level/play/GameScene.h"
#include "game/ui/popups/AlertPopup.h"

namespace {

// The HUD control a key stands for, or -1.
int areaForKey(int key) {
    switch (key) {
    case SDLK_LEFT:
    case SDLK_a:
        return Controls::kAreaMoveLeft;
    case SDLK_RIGHT:
    case SDLK_d:
        return Controls::kAreaMoveRight;
    case SDLK_UP:
    case SDLK_w:
    case SDLK_SPACE:
        return Controls::kAreaJump;
    case SDLK_f:
    case SDLK_j:
        return Controls::kAreaShoot;
    case SDLK_b:
    case SDLK_k:
        return Controls::kAreaBaitSlot;
    case SDLK_e:
    case SDLK_l:
        return Controls::kAreaSecondSlot;
    case SDLK_q:
    case SDLK_TAB:
        return Controls::kAreaWeaponChange;
    case SDLK_p:
    case SDLK_ESCAPE:
        return Controls::kAreaPause;
    default:
        return -1;
    }
}

// The keys that answer an open question.
bool isAlertKey(int key) {
    return key == SDLK_ESCAPE || key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

// One identity per key, stable while it is held.
intptr_t touchIdForKey(int key) {
    return KeyboardControls::kFirstKeyTouchId - static_cast<intptr_t>(key & 0xffff);
}

// Design points (y up) to the drawable's pixels (y down), as the touch entry
// reads them.
void toPixels(const gx::GLView* view, const gx::Vec2& point, float& x, float& y) {
    const gx::Vec2 ui = gx::Director::getInstance()->convertToUI(point);
    x = ui.x * view->getScaleX() + view->getViewPortRect().origin.x;
    y = ui.y * view->getScaleY() + view->getViewPortRect().origin.y;
}

} // namespace

KeyboardControls* KeyboardControls::getInstance() {
    static KeyboardControls instance;
    return &instance;
}

bool KeyboardControls::controlPointForKey(int sdlKey, gx::Vec2& point) {
    if (!gx::Director::hasInstance()) return false;
    // An open question takes the keys (AlertPopup says which button each
    // presses); the level's controls are under it.
    if (AlertPopup::topmost()) {
        if (isAlertKey(sdlKey)) return AlertPopup::keyButtonPoint(sdlKey == SDLK_ESCAPE, point);
        return false;
    }
    const int area = areaForKey(sdlKey);
    if (area < 0) return false;
    auto* scene = dynamic_cast<GameScene*>(gx::Director::getInstance()->getRunningScene());
    const std::shared_ptr<Controls> controls = scene ? scene->getControls() : nullptr;
    return controls && controls->pressPoint(static_cast<Controls::Area>(area), point);
}

bool KeyboardControls::handleEvent(const SDL_Event& event, gx::GLView* view) {
    if (!view || (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)) return false;
    const int key = event.key.keysym.sym;
    // Left and Right pick a question's answer; they touch nothing.
    if ((key == SDLK_LEFT || key == SDLK_RIGHT) && AlertPopup::topmost() && !_held.count(key)) {
        if (event.type == SDL_KEYDOWN && !event.key.repeat) AlertPopup::moveKeyFocus(key == SDLK_LEFT ? -1 : 1);
        return true;
    }
    if (areaForKey(key) < 0 && !isAlertKey(key)) return false;
    if (event.type == SDL_KEYDOWN) {
        // A held key repeats: the finger is already down. While text is being
        // typed the keys are letters.
        if (event.key.repeat || _held.count(key) || gx::InputLinux::getInstance()->isKeyboardVisible())
            return _held.count(key) > 0;
        // Pressed again before its quick release was lifted: the finger
        // simply stays down.
        if (const auto waiting = _waitingReleases.find(key); waiting != _waitingReleases.end()) {
            _held[key] = waiting->second;
            _waitingReleases.erase(waiting);
            return true;
        }
        gx::Vec2 point;
        if (!controlPointForKey(key, point)) return false;
        HeldKey held{touchIdForKey(key), 0, 0, gx::Director::getInstance()->getTotalFrames()};
        toPixels(view, point, held.x, held.y);
        _held[key] = held;
        view->handleTouchesBegin(1, &held.touchId, &held.x, &held.y);
        return true;
    }
    const auto found = _held.find(key);
    if (found == _held.end()) return false;
    HeldKey held = found->second;
    _held.erase(found);
    gx::Director* director = gx::Director::getInstance();
    if (director->getTotalFrames() == held.pressFrame) {
        // Down and up between the same two frames (a tap of the key): no
        // frame would see the control pressed. The finger stays down for
        // this frame and is lifted on the next one.
        _waitingReleases[key] = held;
        _waitingView = view;
        director->getScheduler()->schedulePerFrame([this](float) { liftWaitingReleases(false); }, this, 0, false);
        return true;
    }
    view->handleTouchesEnd(1, &held.touchId, &held.x, &held.y);
    return true;
}

void KeyboardControls::liftWaitingReleases(bool all) {
    const unsigned int frame = gx::Director::getInstance()->getTotalFrames();
    for (auto it = _waitingReleases.begin(); it != _waitingReleases.end();) {
        if (!all && it->second.pressFrame == frame) {
            ++it;
            continue;
        }
        HeldKey held = it->second;
        it = _waitingReleases.erase(it);
        if (_waitingView) _waitingView->handleTouchesEnd(1, &held.touchId, &held.x, &held.y);
    }
    if (_waitingReleases.empty()) {
        _waitingView = nullptr;
        gx::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    }
}

void KeyboardControls::releaseAll(gx::GLView* view) {
    std::map<int, HeldKey> held;
    held.swap(_held);
    for (auto& entry : _waitingReleases) held[entry.first] = entry.second;
    _waitingReleases.clear();
    _waitingView = nullptr;
    if (gx::Director::hasInstance()) gx::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    if (!view) return;
    for (auto& entry : held) view->handleTouchesCancel(1, &entry.second.touchId, &entry.second.x, &entry.second.y);
}
