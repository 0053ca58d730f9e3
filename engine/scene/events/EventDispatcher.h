#pragma once

#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/events/EventListener.h"
#include "engine/base/Ref.h"

namespace gx {

class Event;
class EventCustom;
class EventListenerCustom;
class EventTouch;
class Node;

// Keeps every registered listener, orders them (fixed negative priorities,
// then scene-graph order with the front-most node first, then fixed positive
// priorities) and delivers events synchronously. Registration and removal
// during a delivery are deferred until the outermost delivery ends.
class EventDispatcher : public Ref {
public:
    EventDispatcher();
    virtual ~EventDispatcher();

    // Registration.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    // Removal.
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& customEventName);
    // Unregisters every listener filed under the id (pending ones included).
    void removeEventListenersForListenerId(const std::string& listenerId);
    void removeAllEventListeners();

    // Pausing by node.
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    // Schedules a scene-graph re-sort for the node's subtree.
    void markNodeDirty(Node* node);

    void setEnabled(bool isEnabled) { _isEnabled = isEnabled; }
    bool isEnabled() const { return _isEnabled; }

    // Delivery.
    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);

    // Introspection for callers and tests.
    bool hasEventListener(const std::string& listenerId) const;
    // Whether a touch listener tied to the node would be offered a touch now
    // (registered or about to be, enabled and not paused).
    bool hasActiveTouchListener(const Node* node) const;
    int getDispatchDepth() const { return _dispatchDepth; }

    // Listeners of one id, split by ordering kind. A vector that is emptied
    // by clearing is deleted and becomes absent.
    class ListenerList {
    public:
        ListenerList() = default;
        ~ListenerList();
        ListenerList(const ListenerList&) = delete;
        ListenerList& operator=(const ListenerList&) = delete;

        size_t size() const;
        bool empty() const;
        void push_back(EventListener* listener);
        void clearSceneGraphListeners();
        void clearFixedListeners();
        void clear();

        std::vector<EventListener*>* getFixedListeners() const { return _fixedListeners; }
        std::vector<EventListener*>* getSceneGraphListeners() const { return _sceneGraphListeners; }
        long getNegativeCount() const { return _negativeCount; }
        void setNegativeCount(long count) { _negativeCount = count; }

    private:
        std::vector<EventListener*>* _fixedListeners = nullptr;
        std::vector<EventListener*>* _sceneGraphListeners = nullptr;
        long _negativeCount = 0;
    };

    // The listener id an event of this kind is delivered to (a reference to a
    // fixed id or to the custom event's name: no string is built per event).
    static const std::string& listenerIdForEvent(Event* event);

protected:
    enum DirtyFlag : int {
        NONE = 0,
        FIXED_PRIORITY = 1,
        SCENE_GRAPH_PRIORITY = 2,
    };

    using ListenerAction = std::function<bool(EventListener*)>;

    void addEventListener(EventListener* listener);
    void registerListenerNow(EventListener* listener);
    void detachListenerFromNode(Node* node, EventListener* listener);
    // Pauses or resumes the listeners tied to `target` (registered or still
    // pending), and to its descendants when `recursive`.
    void setPausedForTarget(Node* target, bool paused, bool recursive);
    ListenerList* getListeners(const std::string& listenerId) const;

    void dispatchTouchEvent(EventTouch* event);
    void offerToListeners(ListenerList* listeners, const ListenerAction& action);
    void offerTouchToListeners(ListenerList* listeners, const ListenerAction& action);

    void markListenerIdDirty(const std::string& listenerId, DirtyFlag flag);
    void refreshDirtyNodes();
    void sortListenersIfDirty(const std::string& listenerId);
    void sortSceneGraphListeners(const std::string& listenerId, Node* rootNode);
    void sortFixedListeners(const std::string& listenerId);
    void computeNodeOrder(Node* node, bool isRootNode);
    void cleanUpAfterDispatch(Event* event);
    void cleanUpListenersOfId(const std::string& listenerId);

    std::unordered_map<std::string, ListenerList*> _listenerMap;
    std::unordered_map<std::string, int> _dirtyFlagMap;
    std::unordered_map<Node*, std::vector<EventListener*>*> _nodeListenersMap;
    std::unordered_map<Node*, int> _nodeOrderMap;
    std::unordered_map<float, std::vector<Node*>> _globalZOrderNodeMap;
    std::vector<EventListener*> _pendingListeners;
    std::set<Node*> _dirtyNodes;
    int _dispatchDepth = 0;
    bool _isEnabled = false;
    int _orderCounter = 0;
    std::set<std::string> _reservedIds;
    // Lists that still hold listeners removed during the running delivery.
    std::set<std::string> _idsWithRemovedListeners;
};

} // namespace gx
