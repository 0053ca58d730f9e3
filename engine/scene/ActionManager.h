#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace gx {

class Action;
class Node;

// Owns the running actions of every node, grouped by target, and advances
// them once per frame (scheduled by the director ahead of every other update).
// Removal during a step is safe: the action being stepped and its target are
// kept alive until the step returns.
class ActionManager : public Ref {
public:
    ActionManager();
    virtual ~ActionManager();

    // Runs the action on the target. A new target entry takes the paused flag;
    // an existing entry keeps its own.
    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    // Removes the first action (in insertion order) of the target with the tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    // The per-frame advance.
    void update(float dt);

private:
    struct Element {
        std::vector<Action*> actions;
        Node* target = nullptr;
        int actionIndex = 0;
        Action* currentAction = nullptr;
        bool currentActionSalvaged = false;
        bool paused = false;
    };
    using ElementList = std::list<Element>;

    Element* findElement(const Node* target) const;
    void removeActionAtIndex(int index, Element* element);
    void deleteElement(Element* element);

    ElementList _elements;
    std::unordered_map<const Node*, ElementList::iterator> _index;
    Element* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
    bool _updating = false;
    ElementList::iterator _nextElement;
};

} // namespace gx
