#pragma once

#include "engine/base/RefPtr.h"

#include <functional>

#include "engine/scene/Action.h"

namespace gx {

// An action that does all its work in one update: done at once, and a step
// is update(1).
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override { return nullptr; }
    ActionInstant* reverse() const override { return nullptr; }
    bool isDone() const override { return true; }
    void step(float dt) override;
    void update(float time) override;
};

class Show : public ActionInstant {
public:
    [[nodiscard]] static Show* create();

    void update(float time) override;
    ActionInstant* reverse() const override;
    Show* clone() const override;
};

class Hide : public ActionInstant {
public:
    [[nodiscard]] static Hide* create();

    void update(float time) override;
    ActionInstant* reverse() const override;
    Hide* clone() const override;
};

// Removes its target from the parent.
class RemoveSelf : public ActionInstant {
public:
    [[nodiscard]] static RemoveSelf* create(bool isNeedCleanUp = true);

    void update(float time) override;
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;

    [[nodiscard]] bool init(bool isNeedCleanUp);

protected:
    bool _isNeedCleanUp = true;
};

// Calls a function, or a member operation of a retained target.
class CallFunc : public ActionInstant {
public:
    using SelectorType = void (Ref::*)();

    [[nodiscard]] static CallFunc* create(const std::function<void()>& func);
    [[nodiscard]] static CallFunc* create(Ref* selectorTarget, SelectorType selector);

    virtual ~CallFunc();

    virtual void execute();

    void update(float time) override;
    CallFunc* reverse() const override;
    CallFunc* clone() const override;

    Ref* getTargetCallback() const { return _selectorTarget; }
    void setTargetCallback(Ref* sel);

    [[nodiscard]] bool initWithFunction(const std::function<void()>& func);
    [[nodiscard]] bool initWithTarget(Ref* target);

protected:
    RefPtr<Ref> _selectorTarget;
    SelectorType _callFunc = nullptr;
    std::function<void()> _function;
};

// Calls a function with the node that runs the action.
class CallFuncN : public CallFunc {
public:
    [[nodiscard]] static CallFuncN* create(const std::function<void(Node*)>& func);

    void execute() override;
    CallFuncN* clone() const override;

    [[nodiscard]] bool initWithFunction(const std::function<void(Node*)>& func);

protected:
    std::function<void(Node*)> _functionN;
};

// Calls a member operation of a retained target with a retained object.
class __GXCallFuncO : public CallFunc {
public:
    using SelectorTypeO = void (Ref::*)(Ref*);

    [[nodiscard]] static __GXCallFuncO* create(Ref* selectorTarget, SelectorTypeO selector, Ref* object);

    virtual ~__GXCallFuncO();

    void execute() override;
    __GXCallFuncO* clone() const override;

    Ref* getObject() const { return _object; }
    void setObject(Ref* obj);

    [[nodiscard]] bool initWithTarget(Ref* selectorTarget, SelectorTypeO selector, Ref* object);

protected:
    RefPtr<Ref> _object;
    SelectorTypeO _callFuncO = nullptr;
};

} // namespace gx
