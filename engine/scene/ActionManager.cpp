/*
 * Keeps one list entry per target, holding a reference on the target and on its actions, with a
 * hash map for direct lookup. update walks the entries in insertion order and steps their actions,
 * and a step may itself add or remove actions. Removal during the walk is therefore deferred: the
 * action being stepped gets an extra reference that update drops afterwards, and the entry being
 * walked is only marked, then erased when its loop ends. _currentTarget, the two salvaged flags,
 * actionIndex and _nextElement carry this state between update and the removal methods.
 */
#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace gx {

namespace {
const size_t kInitialActions = 4;
}

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

// The returned pointer survives changes to other entries, because std::list does not move its
// nodes. A null target finds nothing, since addAction refuses to store one.
ActionManager::Element* ActionManager::findElement(const Node* target) const {
    auto it = _index.find(target);
    return it == _index.end() ? nullptr : &*it->second;
}

// Frees the element, so callers must not touch it afterwards.
void ActionManager::deleteElement(Element* element) {
    std::vector<Action*> actions;
    actions.swap(element->actions);
    Node* target = element->target;
    auto it = _index.find(target);
    if (it != _index.end()) {
        // The walk continues from _nextElement. If that is the entry being erased, move on first,
        // or update would resume from an invalid iterator.
        if (_updating && _nextElement == it->second) {
            ++_nextElement;
        }
        _elements.erase(it->second);
        _index.erase(it);
    }
    // Released after the entry is gone: a dying target or action may call
    // back into the manager.
    for (auto rit = actions.rbegin(); rit != actions.rend(); ++rit) {
        (*rit)->release();
    }
    target->release();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        return;
    }
    Element* element = findElement(target);
    if (!element) {
        _elements.emplace_back();
        auto it = std::prev(_elements.end());
        it->target = target;
        it->paused = paused;
        it->actions.reserve(kInitialActions);
        target->retain();
        _index[target] = it;
        element = &*it;
    }
    // Capacity grows from 4 to 8, 16 and so on. An entry emptied by removeAllActionsFromTarget can
    // have capacity 0; this then reserves nothing and push_back allocates by itself.
    if (element->actions.size() == element->actions.capacity()) {
        element->actions.reserve(element->actions.capacity() * 2);
    }
    action->retain();
    element->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    // Collected first, because each removal can erase an entry from the list. The pointers serve
    // as lookup keys, so a target whose entry has gone in the meantime is skipped.
    std::vector<Node*> targets;
    targets.reserve(_elements.size());
    for (const Element& element : _elements) {
        targets.push_back(element.target);
    }
    for (Node* target : targets) {
        removeAllActionsFromTarget(target);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) {
        return;
    }
    Element* element = findElement(target);
    if (!element) {
        return;
    }
    // The releases below could destroy the action whose step is still on the call stack, so it
    // gets one more reference, which update drops after the step. The flag keeps a second removal
    // from taking another.
    if (element->currentAction && !element->currentActionSalvaged &&
        std::find(element->actions.begin(), element->actions.end(), element->currentAction) != element->actions.end()) {
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    std::vector<Action*> actions;
    // Emptied before anything is released, so a destructor that calls back into the manager finds
    // no actions here.
    actions.swap(element->actions);
    if (_currentTarget == element) {
        _currentTargetSalvaged = true;
    } else {
        deleteElement(element);
    }
    for (auto rit = actions.rbegin(); rit != actions.rend(); ++rit) {
        (*rit)->release();
    }
}

void ActionManager::removeActionAtIndex(int index, Element* element) {
    Action* action = element->actions[index];
    if (action == element->currentAction && !element->currentActionSalvaged) {
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    element->actions.erase(element->actions.begin() + index);
    // Keeps the walk in place when the list closes up. With A, B, C and B at index 1 finishing,
    // the index drops to 0 and the loop's increment brings it back to 1, where C now sits.
    if (element->actionIndex >= index) {
        element->actionIndex--;
    }
    const bool empty = element->actions.empty();
    if (empty) {
        if (_currentTarget == element) {
            _currentTargetSalvaged = true;
        } else {
            deleteElement(element);
        }
    }
    action->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) {
        return;
    }
    // Looked up by the original target because stop clears the current one, and update calls stop
    // before this method. An action whose original target is null matches no entry.
    Element* element = findElement(action->getOriginalTarget());
    if (!element) {
        return;
    }
    auto it = std::find(element->actions.begin(), element->actions.end(), action);
    if (it != element->actions.end()) {
        removeActionAtIndex(static_cast<int>(it - element->actions.begin()), element);
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = findElement(target);
    if (!element) {
        return;
    }
    for (size_t i = 0; i < element->actions.size(); ++i) {
        Action* action = element->actions[i];
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            removeActionAtIndex(static_cast<int>(i), element);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* element = findElement(target);
    if (!element) {
        return;
    }
    size_t i = 0;
    while (element && i < element->actions.size()) {
        Action* action = element->actions[i];
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            // Read before the removal, which may free the element. Otherwise i stays put after a
            // removal, because the next action has moved into that slot.
            const bool last = element->actions.size() == 1;
            removeActionAtIndex(static_cast<int>(i), element);
            if (last) {
                break; // the entry may be gone
            }
        } else {
            ++i;
        }
    }
}

// Returns the first match in insertion order. The caller gets no reference of its own, so the
// pointer may dangle once the action is removed.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* element = findElement(target);
    if (!element) {
        return nullptr;
    }
    for (Action* action : element->actions) {
        if (action->getTag() == tag) {
            return action;
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* element = findElement(target);
    return element ? element->actions.size() : 0;
}

// Without an entry nothing is remembered: a later addAction sets the pause state from its own
// argument.
void ActionManager::pauseTarget(Node* target) {
    if (Element* element = findElement(target)) {
        element->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = findElement(target)) {
        element->paused = false;
    }
}

bool ActionManager::isTargetPaused(Node* target) const {
    Element* element = findElement(target);
    return element && element->paused;
}

void ActionManager::update(float dt) {
    _updating = true;
    auto it = _elements.begin();
    while (it != _elements.end()) {
        Element* element = &*it;
        _nextElement = it;
        _currentTarget = element;
        _currentTargetSalvaged = false;

        if (!element->paused) {
            // The size is read again on each pass, so an action added to this target during a step
            // is reached in the same frame. The pause flag is read once before the loop, so
            // pausing during a step lets the target's remaining actions run this frame.
            for (element->actionIndex = 0; element->actionIndex < static_cast<int>(element->actions.size());
                 element->actionIndex++) {
                element->currentAction = element->actions[element->actionIndex];
                if (!element->currentAction) {
                    continue;
                }
                element->currentActionSalvaged = false;

                element->currentAction->step(dt);

                if (element->currentActionSalvaged) {
                    // Removed during its own step: drop the reference taken then.
                    element->currentAction->release();
                } else if (element->currentAction->isDone()) {
                    element->currentAction->stop();
                    Action* action = element->currentAction;
                    // Cleared before the removal, otherwise removeActionAtIndex would take the
                    // action for one still being stepped and add a reference that is not dropped
                    // on this branch.
                    element->currentAction = nullptr;
                    removeAction(action);
                }
                element->currentAction = nullptr;
            }
        }

        // Taken before the deletion below; deleteElement moves it on if the
        // entry it names goes away meanwhile.
        _nextElement = std::next(it);
        // A marked entry that received new actions later in the walk is kept.
        if (_currentTargetSalvaged && element->actions.empty()) {
            // Cleared first, so that callbacks from the releases do not compare entries with a
            // freed one.
            _currentTarget = nullptr;
            deleteElement(element);
        }
        it = _nextElement;
    }
    _currentTarget = nullptr;
    _updating = false;
}

} // namespace gx
