/*
 * Registers event listeners by id and offers events to them in priority order. An id has two
 * vectors, one for fixed priorities and one for listeners tied to nodes, which are ordered by z
 * order in the running scene. Changes set dirty flags, and dispatchEvent sorts just before
 * delivery. While the shared depth counter is above zero, additions wait in a pending vector and
 * removed listeners are only unmarked in their lists; the clean-up of the outermost delivery
 * completes both. The dispatcher holds one reference per listener from registration until its
 * removal is complete.
 */
#include "engine/scene/events/EventDispatcher.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/scene/events/EventTouch.h"
#include "engine/scene/events/Touch.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace gx {

namespace {

// Keeps the dispatch depth right however a delivery ends, exceptions included.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : _depth(depth) { ++_depth; }
    ~DepthGuard() { --_depth; }

private:
    int& _depth;
};

bool isEligible(const EventListener* listener) {
    // A listener removed during a delivery stays in its vector with the registered flag off, and
    // the last test is what skips it.
    return listener->isEnabled() && !listener->isPaused() && listener->isRegistered();
}

// Offers the event to the eligible listeners of `listeners` from `next` up to
// (not including) `end`, moving `next` along; true once one of them took it.
// The size is re-read at every step.
bool offerRange(const std::vector<EventListener*>& listeners, size_t& next, size_t end,
                const std::function<bool(EventListener*)>& action) {
    // Because next is the caller's own index, a second call with a larger end goes on after the
    // entries already offered.
    for (; next < end && next < listeners.size(); ++next) {
        EventListener* listener = listeners[next];
        if (isEligible(listener) && action(listener)) {
            return true;
        }
    }
    return false;
}

const size_t kListenerReserve = 100;
const size_t kPendingReserve = 50;

} // namespace

// ---------------------------------------------------------------------------
// ListenerList

EventDispatcher::ListenerList::~ListenerList() {
    clear();
}

size_t EventDispatcher::ListenerList::size() const {
    size_t n = 0;
    if (_fixedListeners) {
        n += _fixedListeners->size();
    }
    if (_sceneGraphListeners) {
        n += _sceneGraphListeners->size();
    }
    return n;
}

bool EventDispatcher::ListenerList::empty() const {
    // Entries awaiting the sweep still count, so removals made during a delivery cannot make a
    // list empty before the clean-up.
    return (!_fixedListeners || _fixedListeners->empty()) && (!_sceneGraphListeners || _sceneGraphListeners->empty());
}

void EventDispatcher::ListenerList::push_back(EventListener* listener) {
    // Priority 0 marks a node-bound listener throughout the dispatcher. Binding to the member
    // pointer itself lets the lazy creation below store the new vector in the list.
    std::vector<EventListener*>*& target = listener->getFixedPriority() == 0 ? _sceneGraphListeners : _fixedListeners;
    if (!target) {
        target = new std::vector<EventListener*>();
        target->reserve(kListenerReserve);
    }
    target->push_back(listener);
}

void EventDispatcher::ListenerList::clearSceneGraphListeners() {
    // Frees only the vector; the caller must already have released the listeners' references or
    // moved them elsewhere.
    delete _sceneGraphListeners;
    _sceneGraphListeners = nullptr;
}

void EventDispatcher::ListenerList::clearFixedListeners() {
    delete _fixedListeners;
    _fixedListeners = nullptr;
}

void EventDispatcher::ListenerList::clear() {
    clearSceneGraphListeners();
    clearFixedListeners();
}

// ---------------------------------------------------------------------------
// Construction

EventDispatcher::EventDispatcher() {
    _pendingListeners.reserve(kPendingReserve);
    // Lists under these three names are passed over by removeAllEventListeners, but can still be
    // removed by id or listener by listener.
    _reservedIds.insert("event_come_to_foreground");
    _reservedIds.insert("event_come_to_background");
    _reservedIds.insert("event_renderer_recreated");
}

EventDispatcher::~EventDispatcher() {
    // Emptied first so that removeAllEventListeners takes the reserved lists as well.
    _reservedIds.clear();
    removeAllEventListeners();
    for (auto& entry : _listenerMap) {
        delete entry.second;
    }
    _listenerMap.clear();
    for (auto& entry : _nodeListenersMap) {
        delete entry.second;
    }
    _nodeListenersMap.clear();
    // Pending listeners whose id has no list yet were not reached above and still carry the
    // reference taken in addEventListener. After the swap, code run by a release finds the member
    // empty instead of a vector being walked.
    std::vector<EventListener*> pending;
    pending.swap(_pendingListeners);
    for (auto* listener : pending) {
        listener->release();
    }
}

const std::string& EventDispatcher::listenerIdForEvent(Event* event) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    switch (event->getType()) {
    case Event::Type::KEYBOARD:
        return EventListener::keyboardId();
    case Event::Type::ACCELERATION:
        return EventListener::accelerationId();
    case Event::Type::MOUSE:
        return EventListener::mouseId();
    case Event::Type::FOCUS:
        return EventListener::focusId();
    case Event::Type::GAME_CONTROLLER:
        return EventListener::controllerId();
    case Event::Type::CUSTOM:
        return static_cast<EventCustom*>(event)->getEventName();
    // Touches use two listener ids, one-by-one and all-at-once, so dispatchEvent sends them to
    // dispatchTouchEvent before asking here.
    case Event::Type::TOUCH:
        break;
    }
    return none;
}

EventDispatcher::ListenerList* EventDispatcher::getListeners(const std::string& listenerId) const {
    auto it = _listenerMap.find(listenerId);
    return it == _listenerMap.end() ? nullptr : it->second;
}

bool EventDispatcher::hasActiveTouchListener(const Node* node) const {
    const auto takesTouches = [node](const EventListener* listener) {
        const EventListener::Type type = listener->getType();
        return listener->getAssociatedNode() == node &&
               (type == EventListener::Type::TOUCH_ONE_BY_ONE || type == EventListener::Type::TOUCH_ALL_AT_ONCE) &&
               listener->isEnabled() && !listener->isPaused();
    };
    const auto found = _nodeListenersMap.find(const_cast<Node*>(node));
    if (found != _nodeListenersMap.end() && found->second)
        for (const EventListener* listener : *found->second)
            if (listener->isRegistered() && takesTouches(listener)) return true;
    // A listener added during a delivery counts at once, although it receives nothing until it is
    // registered in a list.
    for (const EventListener* listener : _pendingListeners)
        if (takesTouches(listener)) return true;
    return false;
}

bool EventDispatcher::hasEventListener(const std::string& listenerId) const {
    // Looks only for a list: a pending listener is not seen, and a list whose listeners were all
    // removed during a delivery is still found until the clean-up.
    return getListeners(listenerId) != nullptr;
}

// ---------------------------------------------------------------------------
// Registration

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // With a null argument or an unavailable listener, nothing is stored and no reference is
    // taken.
    if (!listener || !node || !listener->checkAvailable()) {
        return;
    }
    listener->setAssociatedNode(node);
    // Sends the listener to the scene-graph vector in push_back. Its paused flag is left alone
    // here; registerListenerNow lifts it if the node is running.
    listener->setFixedPriority(0);
    listener->setRegistered(true);
    addEventListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener || !listener->checkAvailable()) {
        return;
    }
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setRegistered(true);
    // A fixed listener has no node whose resuming could lift the pause, so the flag is cleared
    // here.
    listener->setPaused(false);
    addEventListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    if (listener && listener->checkAvailable()) {
        listener->setAssociatedNode(nullptr);
        // With priority 1, these listeners are offered the event after those with negative
        // priorities and after the scene-graph ones.
        listener->setFixedPriority(1);
        listener->setRegistered(true);
        listener->setPaused(false);
        addEventListener(listener);
    }
    return listener;
}

void EventDispatcher::addEventListener(EventListener* listener) {
    if (_dispatchDepth == 0) {
        registerListenerNow(listener);
    } else {
        // Adding now could reallocate a vector that a delivery is walking. The listener waits
        // until cleanUpAfterDispatch registers it and does not receive the event in progress.
        _pendingListeners.push_back(listener);
    }
    // This is the dispatcher's single reference. It covers both the pending vector and the final
    // list, so moving from one to the other takes no second retain.
    listener->retain();
}

void EventDispatcher::registerListenerNow(EventListener* listener) {
    // Runs only at depth zero or from the outermost clean-up, when no vector is being walked. It
    // takes no reference itself.
    const std::string listenerId = listener->getListenerID();
    ListenerList*& list = _listenerMap[listenerId];
    if (!list) {
        list = new ListenerList();
    }
    list->push_back(listener);

    if (listener->getFixedPriority() == 0) {
        markListenerIdDirty(listenerId, SCENE_GRAPH_PRIORITY);
        Node* node = listener->getAssociatedNode();
        std::vector<EventListener*>*& nodeListeners = _nodeListenersMap[node];
        if (!nodeListeners) {
            nodeListeners = new std::vector<EventListener*>();
        }
        nodeListeners->push_back(listener);
        // Resuming clears the paused flag of every listener on this node, not just the new one,
        // and marks the node dirty so that the order is rebuilt. If the node is not running, the
        // flag stays as it was.
        if (node->isRunning()) {
            resumeEventListenersForTarget(node, false);
        }
    } else {
        markListenerIdDirty(listenerId, FIXED_PRIORITY);
    }
}

void EventDispatcher::markListenerIdDirty(const std::string& listenerId, DirtyFlag flag) {
    // Earlier marks are kept, so a fixed and a scene-graph change before the same delivery cause
    // both sorts.
    _dirtyFlagMap[listenerId] |= flag;
}

void EventDispatcher::detachListenerFromNode(Node* node, EventListener* listener) {
    auto it = _nodeListenersMap.find(node);
    if (it == _nodeListenersMap.end()) {
        return;
    }
    std::vector<EventListener*>* listeners = it->second;
    auto found = std::find(listeners->begin(), listeners->end(), listener);
    if (found != listeners->end()) {
        listeners->erase(found);
    }
    // An empty vector is dropped at once because markNodeDirty and computeNodeOrder take a map
    // entry to mean that the node has listeners.
    if (listeners->empty()) {
        _nodeListenersMap.erase(it);
        delete listeners;
    }
}

// ---------------------------------------------------------------------------
// Removal

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) {
        return;
    }

    // The listener's id is not used to find it: the lists are searched one after another, so the
    // cost grows with the number of registered listeners.
    for (auto it = _listenerMap.begin(); it != _listenerMap.end(); ++it) {
        ListenerList* list = it->second;
        auto tryRemove = [&](std::vector<EventListener*>* listeners) -> bool {
            if (!listeners) {
                return false;
            }
            auto found = std::find(listeners->begin(), listeners->end(), listener);
            if (found == listeners->end()) {
                return false;
            }
            // Taken before any change because the release below may drop the last other reference,
            // while the listener is in use until the matching release at the end.
            listener->retain();
            listener->setRegistered(false);
            if (Node* node = listener->getAssociatedNode()) {
                detachListenerFromNode(node, listener);
                listener->setAssociatedNode(nullptr);
            }
            // At depth zero the entry goes, and the list's reference with it. During a delivery
            // both stay, so the pointer remains valid for the walk, and the id is noted for the
            // sweep.
            if (_dispatchDepth == 0) {
                listeners->erase(found);
                listener->release();
            } else {
                _idsWithRemovedListeners.insert(it->first);
            }
            return true;
        };

        DirtyFlag flag = NONE;
        if (tryRemove(list->getSceneGraphListeners())) {
            flag = SCENE_GRAPH_PRIORITY;
        } else if (tryRemove(list->getFixedListeners())) {
            flag = FIXED_PRIORITY;
        }
        if (flag == NONE) {
            continue;
        }
        // Copied because erasing the map entry destroys the key that it->first refers to.
        const std::string listenerId = it->first;
        markListenerIdDirty(listenerId, flag);
        // True only outside a delivery, since otherwise the entry is still in its vector. The mark
        // just set goes too, so no flags remain for an id without a list.
        if (list->empty()) {
            _dirtyFlagMap.erase(listenerId);
            _listenerMap.erase(it);
            delete list;
        }
        listener->release();
        return;
    }

    // Only a listener found in no list gets here. Erasing at once is possible at any depth because
    // the delivery walks do not use the pending vector.
    auto pending = std::find(_pendingListeners.begin(), _pendingListeners.end(), listener);
    if (pending != _pendingListeners.end()) {
        listener->setRegistered(false);
        _pendingListeners.erase(pending);
        listener->release();
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) {
        return;
    }
    // Both containers are keyed by raw node pointers, so the target's entries go now in case the
    // node is about to be destroyed.
    _nodeOrderMap.erase(target);
    _dirtyNodes.erase(target);

    auto it = _nodeListenersMap.find(target);
    if (it != _nodeListenersMap.end()) {
        // A copy is needed because each removal calls detachListenerFromNode, which erases from
        // the original vector and deletes it with the last entry.
        const std::vector<EventListener*> copy = *it->second;
        for (auto* listener : copy) {
            removeEventListener(listener);
        }
    }

    // Releases wait until the loop has ended, since a release may run code that changes the
    // pending vector and would invalidate iter.
    std::vector<EventListener*> released;
    for (auto iter = _pendingListeners.begin(); iter != _pendingListeners.end();) {
        EventListener* listener = *iter;
        if (listener->getAssociatedNode() == target) {
            listener->setAssociatedNode(nullptr);
            listener->setRegistered(false);
            released.push_back(listener);
            iter = _pendingListeners.erase(iter);
        } else {
            ++iter;
        }
    }
    for (auto* listener : released) {
        listener->release();
    }

    if (recursive) {
        const auto& children = target->getChildren();
        for (auto* child : children) {
            removeEventListenersForTarget(child, true);
        }
    }
}

void EventDispatcher::removeEventListenersForListenerId(const std::string& listenerId) {
    std::vector<EventListener*> released;
    auto it = _listenerMap.find(listenerId);
    if (it != _listenerMap.end()) {
        ListenerList* list = it->second;
        auto removeAll = [&](std::vector<EventListener*>* listeners) {
            if (!listeners) {
                return;
            }
            // Outside a delivery the listeners move to released together with their reference.
            // During one they stay in place, only unmarked, so a walk over this vector keeps its
            // length and its pointers.
            for (auto iter = listeners->begin(); iter != listeners->end();) {
                EventListener* listener = *iter;
                listener->setRegistered(false);
                if (Node* node = listener->getAssociatedNode()) {
                    detachListenerFromNode(node, listener);
                    listener->setAssociatedNode(nullptr);
                }
                if (_dispatchDepth == 0) {
                    iter = listeners->erase(iter);
                    released.push_back(listener);
                } else {
                    _idsWithRemovedListeners.insert(listenerId);
                    ++iter;
                }
            }
        };
        removeAll(list->getSceneGraphListeners());
        removeAll(list->getFixedListeners());
        _dirtyFlagMap.erase(listenerId);
        // During a delivery the list has to survive, because a caller up the stack may hold a
        // pointer to it; cleanUpAfterDispatch deletes it once it is empty.
        if (_dispatchDepth == 0) {
            _listenerMap.erase(it);
            delete list;
        }
    }

    // Listeners added under this id during the current delivery are cancelled here before they
    // reach a list.
    for (auto iter = _pendingListeners.begin(); iter != _pendingListeners.end();) {
        EventListener* listener = *iter;
        if (listener->getListenerID() == listenerId) {
            listener->setRegistered(false);
            released.push_back(listener);
            iter = _pendingListeners.erase(iter);
        } else {
            ++iter;
        }
    }
    // Released last: a listener's destruction may call back into the dispatcher.
    for (auto* listener : released) {
        listener->release();
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& customEventName) {
    removeEventListenersForListenerId(customEventName);
}

void EventDispatcher::removeAllEventListeners() {
    // The ids are copied first because a removal can erase its entry from _listenerMap and would
    // invalidate the iteration.
    std::vector<std::string> ids;
    bool reservedListExists = false;
    for (const auto& entry : _listenerMap) {
        if (_reservedIds.count(entry.first)) {
            reservedListExists = true;
        } else {
            ids.push_back(entry.first);
        }
    }
    for (const auto& id : ids) {
        removeEventListenersForListenerId(id);
    }
    // The loop deletes whatever is left, so it must not run while lists are being walked or while
    // a reserved list exists.
    if (_dispatchDepth == 0 && !reservedListExists) {
        for (auto& entry : _listenerMap) {
            delete entry.second;
        }
        _listenerMap.clear();
    }
}

// ---------------------------------------------------------------------------
// Pausing by node

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    if (!target) {
        return;
    }
    setPausedForTarget(target, true, recursive);
}

// Resumed listeners must be ordered again before they take part; marking the
// target marks its whole subtree.
void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) {
        return;
    }
    setPausedForTarget(target, false, recursive);
    markNodeDirty(target);
}

void EventDispatcher::setPausedForTarget(Node* target, bool paused, bool recursive) {
    auto it = _nodeListenersMap.find(target);
    if (it != _nodeListenersMap.end()) {
        for (auto* listener : *it->second) {
            listener->setPaused(paused);
        }
    }
    // Pending listeners carry the flag too, so a pause made during a delivery still holds after
    // registration, unless the node is then running and registerListenerNow resumes it.
    for (auto* listener : _pendingListeners) {
        if (listener->getAssociatedNode() == target) {
            listener->setPaused(paused);
        }
    }
    if (recursive) {
        for (auto* child : target->getChildren()) {
            setPausedForTarget(child, paused, true);
        }
    }
}

void EventDispatcher::markNodeDirty(Node* node) {
    if (!node) {
        return;
    }
    // Only nodes with listeners are noted, but the walk goes on through the children either way,
    // since listeners may sit deeper in the tree.
    if (_nodeListenersMap.count(node)) {
        _dirtyNodes.insert(node);
    }
    for (auto* child : node->getChildren()) {
        markNodeDirty(child);
    }
}

void EventDispatcher::refreshDirtyNodes() {
    if (_dirtyNodes.empty()) {
        return;
    }
    // Turns marks on nodes into marks on ids: a node with a touch and a keyboard listener makes
    // both ids sort again, each at its own next delivery.
    for (Node* node : _dirtyNodes) {
        auto it = _nodeListenersMap.find(node);
        // A node may have lost its last listener after it was marked.
        if (it == _nodeListenersMap.end()) {
            continue;
        }
        for (auto* listener : *it->second) {
            markListenerIdDirty(listener->getListenerID(), SCENE_GRAPH_PRIORITY);
        }
    }
    _dirtyNodes.clear();
}

// ---------------------------------------------------------------------------
// Sorting

void EventDispatcher::sortListenersIfDirty(const std::string& listenerId) {
    auto it = _dirtyFlagMap.find(listenerId);
    if (it == _dirtyFlagMap.end() || it->second == NONE) {
        return;
    }
    // Taken and cleared before sorting, so that the scene-graph mark can be put back below when
    // there is no running scene.
    const int flags = it->second;
    it->second = NONE;

    if (flags & FIXED_PRIORITY) {
        sortFixedListeners(listenerId);
    }
    if (flags & SCENE_GRAPH_PRIORITY) {
        Scene* scene = Director::getInstance()->getRunningScene();
        if (scene) {
            sortSceneGraphListeners(listenerId, scene);
        } else {
            // Retried at the next delivery, when a scene may be running.
            _dirtyFlagMap[listenerId] = SCENE_GRAPH_PRIORITY;
        }
    }
}

void EventDispatcher::sortFixedListeners(const std::string& listenerId) {
    ListenerList* list = getListeners(listenerId);
    if (!list || !list->getFixedListeners()) {
        return;
    }
    std::vector<EventListener*>& fixed = *list->getFixedListeners();
    // The sort is stable, so listeners of equal priority keep their order of registration.
    std::stable_sort(fixed.begin(), fixed.end(), [](const EventListener* a, const EventListener* b) {
        return a->getFixedPriority() < b->getFixedPriority();
    });
    // Length of the part offered before the scene graph, which the sort has moved to the front:
    // priorities -5, -1 and 2 give 2.
    long negative = 0;
    while (negative < static_cast<long>(fixed.size()) && fixed[negative]->getFixedPriority() < 0) {
        ++negative;
    }
    list->setNegativeCount(negative);
}

void EventDispatcher::sortSceneGraphListeners(const std::string& listenerId, Node* rootNode) {
    ListenerList* list = getListeners(listenerId);
    if (!list || !list->getSceneGraphListeners() || list->getSceneGraphListeners()->empty()) {
        return;
    }
    // Numbering starts again for each sort and covers only nodes that have listeners and can be
    // reached from rootNode.
    _orderCounter = 0;
    _nodeOrderMap.clear();
    computeNodeOrder(rootNode, true);

    auto orderOf = [this](const EventListener* listener) {
        auto it = _nodeOrderMap.find(listener->getAssociatedNode());
        // Assigned numbers start at 1, so a node outside the running scene gets 0 and sorts last.
        return it == _nodeOrderMap.end() ? 0 : it->second;
    };
    std::vector<EventListener*>& listeners = *list->getSceneGraphListeners();
    // Descending, so the node drawn last, which lies on top, is offered the event first. Listeners
    // of one node compare equal and keep their relative order.
    std::stable_sort(listeners.begin(), listeners.end(),
                     [&](const EventListener* a, const EventListener* b) { return orderOf(a) > orderOf(b); });
}

void EventDispatcher::computeNodeOrder(Node* node, bool isRootNode) {
    // The first loop below stops at the first child whose local z is not negative, which works
    // only if the children are in order.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    const size_t count = children.size();
    size_t i = 0;
    for (; i < count; ++i) {
        Node* child = children.at(i);
        if (child && child->getLocalZOrder() < 0) {
            computeNodeOrder(child, false);
        } else {
            break;
        }
    }

    // Placed between the two loops to follow drawing order: children with negative local z, then
    // the node itself, then the other children.
    if (_nodeListenersMap.count(node)) {
        _globalZOrderNodeMap[node->getGlobalZOrder()].push_back(node);
    }

    for (; i < count; ++i) {
        Node* child = children.at(i);
        if (child) {
            computeNodeOrder(child, false);
        }
    }

    // Only the outermost call assigns numbers, once the whole tree is collected, because global z
    // outranks the position in the tree. If A at global z 0, B at 1 and C at 0 are visited in that
    // order, A gets 1, C gets 2 and B gets 3, so the descending sort puts B first.
    if (isRootNode) {
        std::vector<float> globalZOrders;
        globalZOrders.reserve(_globalZOrderNodeMap.size());
        for (const auto& entry : _globalZOrderNodeMap) {
            globalZOrders.push_back(entry.first);
        }
        std::sort(globalZOrders.begin(), globalZOrders.end());
        for (float z : globalZOrders) {
            for (Node* n : _globalZOrderNodeMap[z]) {
                _nodeOrderMap[n] = ++_orderCounter;
            }
        }
        _globalZOrderNodeMap.clear();
    }
}

// ---------------------------------------------------------------------------
// Delivery

void EventDispatcher::dispatchEvent(Event* event) {
    if (!_isEnabled || !event) {
        return;
    }
    // Comes before sorting, so that nodes resumed since the last delivery have their ids marked in
    // time for this one.
    refreshDirtyNodes();
    // From here on, changes to the lists are deferred. The count falls when the function returns,
    // after the clean-up has run.
    DepthGuard depth(_dispatchDepth);

    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
        return;
    }

    const std::string& listenerId = listenerIdForEvent(event);
    sortListenersIfDirty(listenerId);
    if (ListenerList* list = getListeners(listenerId)) {
        auto action = [event](EventListener* listener) {
            // This is null for fixed listeners, which have no node.
            event->setCurrentTarget(listener->getAssociatedNode());
            if (listener->getOnEvent()) {
                listener->getOnEvent()(event);
            }
            return event->isStopped();
        };
        // Mouse events take the per-camera walk used for touches, so a scene-graph listener may
        // get one mouse event once for each visible camera.
        if (event->getType() == Event::Type::MOUSE) {
            offerTouchToListeners(list, action);
        } else {
            offerToListeners(list, action);
        }
    }
    cleanUpAfterDispatch(event);
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData) {
    // The event lives on the stack and ends with this call, so listeners must not keep a pointer
    // to it. The user data is passed on and not freed here.
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

// The vectors walked here never change length during a delivery (additions
// are pending, removals deferred), but indices are re-checked anyway.
void EventDispatcher::offerToListeners(ListenerList* list, const ListenerAction& action) {
    std::vector<EventListener*>* fixed = list->getFixedListeners();
    std::vector<EventListener*>* sceneGraph = list->getSceneGraphListeners();

    // Fixed listeners below zero first, then the scene graph, then the rest.
    size_t i = 0;
    if (fixed && list->getNegativeCount() > 0 &&
        offerRange(*fixed, i, static_cast<size_t>(list->getNegativeCount()), action)) {
        return;
    }
    size_t j = 0;
    if (sceneGraph && offerRange(*sceneGraph, j, sceneGraph->size(), action)) {
        return;
    }
    // The index i still stands where the negative pass ended. With priorities -5, -1 and 2, the
    // first pass offers indexes 0 and 1 and this one starts at 2; without negative priorities it
    // starts at 0.
    if (fixed) {
        offerRange(*fixed, i, fixed->size(), action);
    }
}

void EventDispatcher::offerTouchToListeners(ListenerList* list, const ListenerAction& action) {
    std::vector<EventListener*>* fixed = list->getFixedListeners();
    std::vector<EventListener*>* sceneGraph = list->getSceneGraphListeners();

    // Fixed listeners below zero first, then the scene graph, then the rest.
    size_t i = 0;
    if (fixed && list->getNegativeCount() > 0 &&
        offerRange(*fixed, i, static_cast<size_t>(list->getNegativeCount()), action)) {
        return;
    }

    Scene* scene = Director::getInstance()->getRunningScene();
    // Without a running scene the node-bound listeners are passed over, and only the fixed ones
    // are offered the event.
    if (sceneGraph && scene) {
        // Eligibility is tested once here, not again for each camera. A listener removed by an
        // earlier callback is still in the snapshot, which is why the touch actions check
        // isRegistered themselves. Its pointer stays valid because its list keeps the reference
        // until the clean-up.
        std::vector<EventListener*> snapshot;
        snapshot.reserve(sceneGraph->size());
        for (auto* listener : *sceneGraph) {
            if (isEligible(listener)) {
                snapshot.push_back(listener);
            }
        }
        // A copy, so that a callback changing the scene's cameras does not disturb the iterators.
        const std::vector<Camera*> cameras = scene->getCameras();
        bool stopped = false;
        // Cameras are taken from last to first, and each visible one gets a pass over the whole
        // snapshot until an action takes the event.
        for (auto it = cameras.rbegin(); it != cameras.rend() && !stopped; ++it) {
            Camera* camera = *it;
            if (!camera || !camera->isVisible()) {
                continue;
            }
            Camera::setVisitingCamera(camera);
            for (auto* listener : snapshot) {
                if (action(listener)) {
                    stopped = true;
                    break;
                }
            }
        }
        Camera::setVisitingCamera(nullptr);
        if (stopped) {
            return;
        }
    }

    if (fixed) {
        offerRange(*fixed, i, fixed->size(), action);
    }
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    sortListenersIfDirty(EventListener::touchOneByOneId());
    sortListenersIfDirty(EventListener::touchAllAtOnceId());

    ListenerList* oneByOne = getListeners(EventListener::touchOneByOneId());
    ListenerList* allAtOnce = getListeners(EventListener::touchAllAtOnceId());
    if (!oneByOne && !allAtOnce) {
        return;
    }

    // Touches need to be taken out of the remaining set only if all-at-once listeners exist to
    // receive it afterwards.
    const bool mutableSet = oneByOne && allAtOnce;
    const std::vector<Touch*> originalTouches = event->getTouches();
    std::vector<Touch*> remaining = originalTouches;
    // Index in remaining of the touch being handled. With touches A and B, swallowing A erases
    // index 0 and leaves the cursor at 0, where B now stands. If B is not swallowed, the cursor
    // moves to 1 and the all-at-once listeners get B alone.
    size_t cursor = 0;

    if (oneByOne) {
        for (Touch* touch : originalTouches) {
            bool swallowed = false;
            auto action = [&](EventListener* l) -> bool {
                auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
                if (!listener->isRegistered()) {
                    return false;
                }
                event->setCurrentTarget(listener->getAssociatedNode());

                bool claimed = false;
                auto& claimedTouches = listener->_claimedTouches;
                const EventTouch::EventCode code = event->getEventCode();
                // The begin phase decides who follows a touch: only a listener that claimed it
                // here gets its moves and its end.
                if (code == EventTouch::EventCode::BEGAN) {
                    if (listener->onTouchBegan) {
                        claimed = listener->onTouchBegan(touch, event);
                        // A listener offered the touch once per camera claims it once.
                        if (claimed && listener->isRegistered() &&
                            std::find(claimedTouches.begin(), claimedTouches.end(), touch) == claimedTouches.end()) {
                            claimedTouches.push_back(touch);
                        }
                    }
                } else if (std::find(claimedTouches.begin(), claimedTouches.end(), touch) != claimedTouches.end()) {
                    // An earlier claim counts in this phase too, so a swallowing listener goes on
                    // keeping the touch from the listeners behind it.
                    claimed = true;
                    switch (code) {
                    case EventTouch::EventCode::MOVED:
                        if (listener->onTouchMoved) {
                            listener->onTouchMoved(touch, event);
                        }
                        break;
                    case EventTouch::EventCode::ENDED:
                    case EventTouch::EventCode::CANCELLED: {
                        const auto& callback =
                            code == EventTouch::EventCode::ENDED ? listener->onTouchEnded : listener->onTouchCancelled;
                        if (callback) {
                            callback(touch, event);
                        }
                        // Checked and searched again because the callback may have removed the
                        // listener or changed its claims. With the claim gone, a later camera's
                        // pass does not report the end a second time.
                        if (listener->isRegistered()) {
                            auto found = std::find(claimedTouches.begin(), claimedTouches.end(), touch);
                            if (found != claimedTouches.end()) {
                                claimedTouches.erase(found);
                            }
                        }
                        break;
                    }
                    default:
                        break;
                    }
                }

                // The clean-up may delete the list being walked, so true must follow at once to
                // end the walk without another look at it.
                if (event->isStopped()) {
                    cleanUpAfterDispatch(event);
                    return true;
                }
                // Swallowing ends the walk for this touch only; the next touch starts again with
                // the first listener.
                if (claimed && listener->isRegistered() && listener->isSwallowTouches()) {
                    if (mutableSet && cursor < remaining.size()) {
                        remaining.erase(remaining.begin() + static_cast<long>(cursor));
                        swallowed = true;
                    }
                    return true;
                }
                return false;
            };

            offerTouchToListeners(oneByOne, action);
            // The action has already cleaned up, and oneByOne and allAtOnce may no longer point to
            // existing lists.
            if (event->isStopped()) {
                return;
            }
            if (!swallowed) {
                ++cursor;
            }
        }
    }

    // Nothing is delivered here when one-by-one listeners have swallowed all the touches.
    if (allAtOnce && !remaining.empty()) {
        auto action = [&](EventListener* l) -> bool {
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l);
            if (!listener->isRegistered()) {
                return false;
            }
            event->setCurrentTarget(listener->getAssociatedNode());
            const EventListenerTouchAllAtOnce::TouchesCallback* callback = nullptr;
            switch (event->getEventCode()) {
            case EventTouch::EventCode::BEGAN:
                callback = &listener->onTouchesBegan;
                break;
            case EventTouch::EventCode::MOVED:
                callback = &listener->onTouchesMoved;
                break;
            case EventTouch::EventCode::ENDED:
                callback = &listener->onTouchesEnded;
                break;
            case EventTouch::EventCode::CANCELLED:
                callback = &listener->onTouchesCancelled;
                break;
            }
            if (callback && *callback) {
                (*callback)(remaining, event);
            }
            if (event->isStopped()) {
                cleanUpAfterDispatch(event);
                return true;
            }
            return false;
        };
        offerTouchToListeners(allAtOnce, action);
        if (event->isStopped()) {
            return;
        }
    }

    cleanUpAfterDispatch(event);
}

// ---------------------------------------------------------------------------
// Clean-up after a delivery

void EventDispatcher::cleanUpListenersOfId(const std::string& listenerId) {
    ListenerList* list = getListeners(listenerId);
    if (!list) {
        return;
    }
    // Releases are held back until both vectors are swept, because a listener's destruction may
    // call back into the dispatcher.
    std::vector<EventListener*> released;
    auto sweep = [&](std::vector<EventListener*>* listeners) -> bool {
        if (!listeners) {
            return false;
        }
        for (auto iter = listeners->begin(); iter != listeners->end();) {
            if (!(*iter)->isRegistered()) {
                released.push_back(*iter);
                iter = listeners->erase(iter);
            } else {
                ++iter;
            }
        }
        return listeners->empty();
    };
    if (sweep(list->getSceneGraphListeners())) {
        list->clearSceneGraphListeners();
    }
    if (sweep(list->getFixedListeners())) {
        list->clearFixedListeners();
    }
    for (auto* listener : released) {
        listener->release();
    }
}

void EventDispatcher::cleanUpAfterDispatch(Event* event) {
    // An inner delivery leaves the work to the outermost one, whose walks may still be using the
    // vectors. There the depth is still 1, so changes made by code run from this clean-up are
    // deferred as well.
    if (_dispatchDepth > 1) {
        return;
    }
    // Every list a listener was removed from during the delivery, not only
    // the delivered event's: a label destroyed by a touch handler takes its
    // font-atlas listeners with it, and one left in a list whose event never
    // comes again would be kept for good. The ids are taken out first: a
    // released listener may call back into the dispatcher.
    (void)event;
    std::set<std::string> withRemoved;
    withRemoved.swap(_idsWithRemovedListeners);
    for (const auto& id : withRemoved) {
        cleanUpListenersOfId(id);
    }

    // Follows the sweep, which can leave lists without entries, and comes before the pending
    // listeners are registered, which may create lists again.
    for (auto it = _listenerMap.begin(); it != _listenerMap.end();) {
        if (it->second->empty()) {
            _dirtyFlagMap.erase(it->first);
            delete it->second;
            it = _listenerMap.erase(it);
        } else {
            ++it;
        }
    }

    if (!_pendingListeners.empty()) {
        // Coming after the sweep, this includes listeners added by code that the releases ran.
        // They keep the reference taken in addEventListener, so nothing is retained or released
        // here.
        std::vector<EventListener*> pending;
        pending.swap(_pendingListeners);
        _pendingListeners.reserve(kPendingReserve);
        for (auto* listener : pending) {
            registerListenerNow(listener);
        }
    }
}

} // namespace gx
