/*
 * Keeps a node's components in a map that is created by the first add and deleted by removeAll or
 * the destructor, so a null map means there is nothing to do. Adding sets the owner, stores and
 * retains the component, then calls onAdd; removal goes through detach, which calls onRemove while
 * the owner is still set and then clears it. The visit pass relies on that cleared owner to
 * recognise components removed under it.
 */
#include "engine/scene/ComponentContainer.h"

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace gx {

ComponentContainer::ComponentContainer(Node* owner) : _owner(owner) {}

// Drops the references only: onRemove is not called and the components' owner pointers are left
// unchanged.
ComponentContainer::~ComponentContainer() {
    if (_componentMap) {
        for (auto& entry : *_componentMap) entry.second->release();
        delete _componentMap;
        _componentMap = nullptr;
    }
}

Component* ComponentContainer::get(const std::string& name) const {
    if (!_componentMap) return nullptr;
    auto it = _componentMap->find(name);
    return it == _componentMap->end() ? nullptr : it->second;
}

bool ComponentContainer::add(Component* component) {
    if (!_componentMap) {
        _componentMap = new std::unordered_map<std::string, Component*>();
        _componentMap->max_load_factor(1.0f);
    }
    // The key is the name at this moment. A later setName does not move the entry, so get and
    // remove still find it under the old name.
    if (_componentMap->count(component->getName())) return false;
    component->setOwner(_owner);
    _componentMap->emplace(component->getName(), component);
    component->retain();
    component->onAdd();
    return true;
}

void ComponentContainer::detach(Component* component) {
    component->onRemove();
    component->setOwner(nullptr);
}

bool ComponentContainer::remove(const std::string& name) {
    if (!_componentMap) return false;
    auto it = _componentMap->find(name);
    if (it == _componentMap->end()) return false;
    Component* component = it->second;
    detach(component);
    _componentMap->erase(it);
    // Released last, as this may be the final reference and detach still needs the component.
    component->release();
    return true;
}

bool ComponentContainer::remove(Component* component) {
    if (!_componentMap) return false;
    for (auto it = _componentMap->begin(); it != _componentMap->end(); ++it) {
        if (it->second == component) {
            detach(component);
            _componentMap->erase(it);
            component->release();
            break;
        }
    }
    return true;
}

void ComponentContainer::removeAll() {
    if (!_componentMap) return;
    for (auto& entry : *_componentMap) detach(entry.second);
    for (auto& entry : *_componentMap) entry.second->release();
    _componentMap->clear();
    delete _componentMap;
    _componentMap = nullptr;
    _owner->unscheduleUpdate();
}

void ComponentContainer::visit(float delta) {
    if (!_componentMap) return;
    _owner->retain();
    // A component may remove others (or itself) while updating; walk a
    // retained snapshot so the pass never touches freed entries.
    std::vector<Component*> snapshot;
    snapshot.reserve(_componentMap->size());
    // Components added by an update are not in the snapshot and get their first update in the next
    // pass.
    for (auto& entry : *_componentMap) {
        entry.second->retain();
        snapshot.push_back(entry.second);
    }
    // A component detached earlier in this pass (its owner cleared) is skipped.
    for (Component* component : snapshot) {
        if (component->getOwner() == _owner) component->update(delta);
    }
    for (Component* component : snapshot) component->release();
    _owner->release();
}

void ComponentContainer::onEnter() {
    if (!_componentMap) return;
    for (auto& entry : *_componentMap) entry.second->onEnter();
}

void ComponentContainer::onExit() {
    if (!_componentMap) return;
    for (auto& entry : *_componentMap) entry.second->onExit();
}

bool ComponentContainer::isEmpty() const {
    return !_componentMap || _componentMap->empty();
}

} // namespace gx
