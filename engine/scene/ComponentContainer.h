#pragma once

#include <string>
#include <unordered_map>

namespace gx {

class Component;
class Node;

// The components of one node, keyed by name. Holds one reference on each.
class ComponentContainer {
public:
    explicit ComponentContainer(Node* owner);
    virtual ~ComponentContainer();

    virtual Component* get(const std::string& name) const;
    // False when a component of the same name is already attached.
    virtual bool add(Component* component);
    virtual bool remove(const std::string& name);
    // True whether or not the component was attached; false only without a map.
    virtual bool remove(Component* component);
    // Detaches every component and stops the owner's per-frame update.
    virtual void removeAll();
    // Runs every component's update; the owner is kept alive meanwhile.
    virtual void visit(float delta);
    virtual void onEnter();
    virtual void onExit();

    bool isEmpty() const;
    Node* getOwner() const { return _owner; }

private:
    ComponentContainer(const ComponentContainer&) = delete;
    ComponentContainer& operator=(const ComponentContainer&) = delete;

    void detach(Component* component);

    std::unordered_map<std::string, Component*>* _componentMap = nullptr;
    Node* _owner;
};

} // namespace gx
