#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace gx {

class Node;

// A named piece of behaviour attached to a node; the node forwards its enter,
// exit and per-frame update to its components.
class Component : public Ref {
public:
    [[nodiscard]] static Component* create();

    ~Component() override;

    [[nodiscard]] virtual bool init();
    virtual void onEnter();
    virtual void onExit();
    virtual void onAdd();
    virtual void onRemove();
    virtual void update(float delta);
    virtual bool serialize(void* r);
    virtual bool isEnabled() const;
    virtual void setEnabled(bool enabled);

    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    Node* getOwner() const { return _owner; }
    void setOwner(Node* owner) { _owner = owner; }
    int getScriptType() const { return _scriptType; }

protected:
    Component();

    // Hands a component event to a script engine of type 2; answers whether
    // it was sent.
    bool sendComponentEventToScript(int action);

    Node* _owner = nullptr;
    std::string _name;
    bool _enabled = true;
    int _scriptType = 0;
};

} // namespace gx
