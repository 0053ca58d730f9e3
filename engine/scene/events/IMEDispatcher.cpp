/*
 * Tracks the living IME delegates and routes keyboard input to them. Delegates join the list in
 * their constructor and leave it in their destructor; at most one of them is attached at a time.
 * Typed text and deletions go to the attached delegate only, while show and hide notifications go
 * to the whole list.
 */
#include "engine/scene/events/IMEDispatcher.h"

#include <algorithm>
#include <vector>

#include "engine/scene/events/IMEDelegate.h"

namespace gx {

// ---------------------------------------------------------------------------
// IMEDelegate

IMEDelegate::IMEDelegate() {
    IMEDispatcher::getInstance()->addDelegate(this);
}

IMEDelegate::~IMEDelegate() {
    IMEDispatcher::getInstance()->removeDelegate(this);
}

bool IMEDelegate::attachToKeyboard() {
    return IMEDispatcher::getInstance()->attachDelegateToKeyboard(this);
}

bool IMEDelegate::detachFromKeyboard() {
    return IMEDispatcher::getInstance()->detachDelegateFromKeyboard(this);
}

const std::string& IMEDelegate::getContentText() {
    static const std::string empty;
    return empty;
}

// ---------------------------------------------------------------------------
// IMEDispatcher

IMEDispatcher* IMEDispatcher::getInstance() {
    // Created on first use, inside the first delegate's constructor at the latest, so it also
    // outlives delegates with static storage.
    static IMEDispatcher instance;
    return &instance;
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate) {
    if (!delegate || std::find(_delegates.begin(), _delegates.end(), delegate) != _delegates.end()) {
        return;
    }
    // Added at the front, so the newest delegate is notified first.
    _delegates.push_front(delegate);
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate) {
    if (!delegate) {
        return;
    }
    auto it = std::find(_delegates.begin(), _delegates.end(), delegate);
    if (it == _delegates.end()) {
        return;
    }
    // Drops the attachment without calling didDetachFromKeyboard(): during destruction the derived
    // part of the delegate is already gone.
    if (_attached == delegate) {
        _attached = nullptr;
    }
    _delegates.erase(it);
}

bool IMEDispatcher::attachDelegateToKeyboard(IMEDelegate* delegate) {
    if (!delegate || std::find(_delegates.begin(), _delegates.end(), delegate) == _delegates.end()) {
        return false;
    }
    // A switch needs both consents before anything changes. With A attached and B asking, the
    // order is A.canDetach, B.canAttach, A.didDetach, B.didAttach; a refusal by either leaves A
    // attached.
    if (_attached) {
        if (!_attached->canDetachFromKeyboard() || !delegate->canAttachToKeyboard()) {
            return false;
        }
        IMEDelegate* old = _attached;
        // Cleared before the callback, so that the old delegate no longer counts as attached while
        // it runs.
        _attached = nullptr;
        old->didDetachFromKeyboard();
    } else if (!delegate->canAttachToKeyboard()) {
        return false;
    }
    _attached = delegate;
    delegate->didAttachToKeyboard();
    return true;
}

bool IMEDispatcher::detachDelegateFromKeyboard(IMEDelegate* delegate) {
    // Only the attached delegate can detach, and it may refuse; the base class refuses by default.
    if (!delegate || delegate != _attached || !delegate->canDetachFromKeyboard()) {
        return false;
    }
    _attached = nullptr;
    delegate->didDetachFromKeyboard();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, size_t len) {
    // Text arriving while nobody is attached is dropped, not queued.
    if (!text || len == 0 || !_attached) {
        return;
    }
    _attached->insertText(text, len);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (_attached) {
        _attached->deleteBackward();
    }
}

namespace {

// Walks a snapshot so that delegates created or destroyed by a callback do
// not disturb the walk; a delegate removed meanwhile is skipped.
template <typename Fn>
void forEachDelegate(const std::list<IMEDelegate*>& delegates, Fn fn) {
    const std::vector<IMEDelegate*> snapshot(delegates.begin(), delegates.end());
    for (IMEDelegate* delegate : snapshot) {
        // Looks in the live list, not the snapshot, so a delegate destroyed by an earlier callback
        // is never dereferenced. Those added during the walk wait for the next notification.
        if (delegate && std::find(delegates.begin(), delegates.end(), delegate) != delegates.end()) {
            fn(delegate);
        }
    }
}

} // namespace

void IMEDispatcher::dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info) {
    // The same info object is passed by reference to each delegate in turn, so a change made by
    // one is seen by the next.
    forEachDelegate(_delegates, [&](IMEDelegate* d) { d->keyboardWillShow(info); });
}

void IMEDispatcher::dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info) {
    forEachDelegate(_delegates, [&](IMEDelegate* d) { d->keyboardDidShow(info); });
}

void IMEDispatcher::dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info) {
    forEachDelegate(_delegates, [&](IMEDelegate* d) { d->keyboardWillHide(info); });
}

void IMEDispatcher::dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info) {
    forEachDelegate(_delegates, [&](IMEDelegate* d) { d->keyboardDidHide(info); });
}

} // namespace gx
