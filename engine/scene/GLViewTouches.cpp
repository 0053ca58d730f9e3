// Touch entry of the GL view: platform touch identities become small touch
// ids (slots 0..14) and every batch becomes one EventTouch.

#include <map>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventTouch.h"
#include "engine/scene/events/Touch.h"
#include "engine/scene/GLView.h"
#include "engine/scene/GLViewTouches.h"

namespace gx {

namespace {

const int kMaxTouches = EventTouch::MAX_TOUCHES;

std::map<intptr_t, int> g_touchIdMap;
Touch* g_touches[kMaxTouches] = {};
unsigned int g_indexBitsUsed = 0;

int takeUnusedIndex() {
    for (int i = 0; i < kMaxTouches; ++i) {
        const unsigned int bit = 1u << i;
        if (!(g_indexBitsUsed & bit)) {
            g_indexBitsUsed |= bit;
            return i;
        }
    }
    return -1;
}

void freeIndex(int index) {
    if (index >= 0 && index < kMaxTouches) {
        g_indexBitsUsed &= ~(1u << index);
    }
}

// One event carries the whole batch; an empty batch sends nothing.
void dispatchTouches(const std::vector<Touch*>& touches, EventTouch::EventCode code) {
    if (touches.empty()) {
        return;
    }
    EventTouch event;
    event.setTouches(touches);
    event.setEventCode(code);
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (dispatcher) {
        dispatcher->dispatchEvent(&event);
    }
}

} // namespace

void GLView::handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]) {
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        const intptr_t id = ids[i];
        if (g_touchIdMap.count(id)) {
            continue; // already down
        }
        const int unusedIndex = takeUnusedIndex();
        if (unusedIndex < 0) {
            continue; // every slot is taken: the touch is dropped
        }
        Touch* touch = new Touch();
        touch->setTouchInfo(unusedIndex, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                            (ys[i] - _viewPortRect.origin.y) / _scaleY);
        g_touches[unusedIndex] = touch;
        g_touchIdMap[id] = unusedIndex;
        touches.push_back(touch);
    }
    dispatchTouches(touches, EventTouch::EventCode::BEGAN);
}

void GLView::handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]) {
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        auto it = g_touchIdMap.find(ids[i]);
        if (it == g_touchIdMap.end()) {
            continue;
        }
        Touch* touch = g_touches[it->second];
        if (!touch) {
            return; // inconsistent table: nothing of this batch is dispatched
        }
        touch->setTouchInfo(it->second, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                            (ys[i] - _viewPortRect.origin.y) / _scaleY);
        touches.push_back(touch);
    }
    dispatchTouches(touches, EventTouch::EventCode::MOVED);
}

void GLView::handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]) {
    handleTouchesOfEndOrCancel(static_cast<int>(EventTouch::EventCode::ENDED), num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]) {
    handleTouchesOfEndOrCancel(static_cast<int>(EventTouch::EventCode::CANCELLED), num, ids, xs, ys);
}

void GLView::handleTouchesOfEndOrCancel(int eventCode, int num, intptr_t ids[], float xs[], float ys[]) {
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        auto it = g_touchIdMap.find(ids[i]);
        if (it == g_touchIdMap.end()) {
            continue;
        }
        const int index = it->second;
        Touch* touch = g_touches[index];
        if (!touch) {
            // A broken entry: drop it, but go on. The touches of this batch
            // that were already taken out of the table must still get their
            // end, or their listeners would wait for it forever.
            g_touchIdMap.erase(it);
            freeIndex(index);
            continue;
        }
        touch->setTouchInfo(index, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                            (ys[i] - _viewPortRect.origin.y) / _scaleY);
        touches.push_back(touch);
        g_touches[index] = nullptr;
        freeIndex(index);
        g_touchIdMap.erase(it);
    }
    dispatchTouches(touches, static_cast<EventTouch::EventCode>(eventCode));
    // The slots' references; a listener that keeps a touch retains it.
    for (Touch* touch : touches) {
        touch->release();
    }
}

namespace touches {

int activeCount() {
    return static_cast<int>(g_touchIdMap.size());
}

void cancelAll(GLView* view) {
    if (!view || g_touchIdMap.empty()) {
        return;
    }
    std::vector<intptr_t> ids;
    std::vector<float> xs;
    std::vector<float> ys;
    const Rect& viewport = view->getViewPortRect();
    for (const auto& entry : g_touchIdMap) {
        ids.push_back(entry.first);
        float x = 0;
        float y = 0;
        if (Touch* touch = g_touches[entry.second]) {
            // Back to drawable pixels, so the cancel leaves the point where it was.
            const Vec2 point = touch->getLocationInView();
            x = point.x * view->getScaleX() + viewport.origin.x;
            y = point.y * view->getScaleY() + viewport.origin.y;
        }
        xs.push_back(x);
        ys.push_back(y);
    }
    view->handleTouchesCancel(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
}

void breakSlotForTesting(int touchId) {
    if (touchId < 0 || touchId >= kMaxTouches || !g_touches[touchId]) {
        return;
    }
    g_touches[touchId]->release();
    g_touches[touchId] = nullptr;
}

} // namespace touches
} // namespace gx
