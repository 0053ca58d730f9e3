/*
 * Carries out the actions that finish in a single update: showing, hiding or removing a node, and
 * calling back into user code. A step becomes update(1), and each class does its work in update
 * whatever time it is given. The callback classes share one path, from update to the virtual
 * execute, and differ only in what they store and call there. Clones are built from the stored
 * settings and not from the running state, so a clone must be started with its own target.
 */
#include "engine/actions/ActionInstant.h"

#include <new>

#include "engine/scene/Node.h"

namespace gx {

void ActionInstant::step(float) {
    // The elapsed time is ignored: even a step of 0 performs the whole action.
    update(1);
}

void ActionInstant::update(float) {}

// ---------------------------------------------------------------------------

Show* Show::create() {
    auto* ret = new (std::nothrow) Show();
    return autoreleasedOrNull(ret, ret != nullptr);
}

void Show::update(float) {
    // Without a target the update does nothing, so running an action that was not started has no
    // effect.
    if (_target) {
        _target->setVisible(true);
    }
}

ActionInstant* Show::reverse() const {
    // Show and Hide reverse into each other. Neither records the earlier visibility, so reversing
    // a Show hides the node even if it was visible before.
    return Hide::create();
}

Show* Show::clone() const {
    return create();
}

Hide* Hide::create() {
    auto* ret = new (std::nothrow) Hide();
    return autoreleasedOrNull(ret, ret != nullptr);
}

void Hide::update(float) {
    if (_target) {
        _target->setVisible(false);
    }
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

Hide* Hide::clone() const {
    return create();
}

// ---------------------------------------------------------------------------

RemoveSelf* RemoveSelf::create(bool isNeedCleanUp) {
    auto* ret = new (std::nothrow) RemoveSelf();
    return autoreleasedOrNull(ret, ret && ret->init(isNeedCleanUp));
}

bool RemoveSelf::init(bool isNeedCleanUp) {
    _isNeedCleanUp = isNeedCleanUp;
    return true;
}

void RemoveSelf::update(float) {
    if (_target) {
        _target->removeFromParentAndCleanup(_isNeedCleanUp);
    }
}

RemoveSelf* RemoveSelf::clone() const {
    return create(_isNeedCleanUp);
}

RemoveSelf* RemoveSelf::reverse() const {
    // A removal can't be undone from here, so the reverse removes the node again with the same
    // cleanup setting.
    return create(_isNeedCleanUp);
}

// ---------------------------------------------------------------------------

CallFunc* CallFunc::create(const std::function<void()>& func) {
    auto* ret = new (std::nothrow) CallFunc();
    return autoreleasedOrNull(ret, ret && ret->initWithFunction(func));
}

CallFunc* CallFunc::create(Ref* selectorTarget, SelectorType selector) {
    auto* ret = new (std::nothrow) CallFunc();
    if (!autoreleasedOrNull(ret, ret && ret->initWithTarget(selectorTarget))) return nullptr;
    // initWithTarget stores only the target, so the selector is set separately once the object is
    // known to exist.
    ret->_callFunc = selector;
    return ret;
}

bool CallFunc::initWithFunction(const std::function<void()>& func) {
    _function = func;
    return true;
}

bool CallFunc::initWithTarget(Ref* target) {
    setTargetCallback(target);
    return true;
}

CallFunc::~CallFunc() = default;

void CallFunc::setTargetCallback(Ref* sel) {
    _selectorTarget = sel;
}

void CallFunc::execute() {
    // A selector takes precedence over a function. If it is set but the target is null, nothing is
    // called and _function is not tried instead.
    if (_callFunc) {
        if (_selectorTarget) {
            Ref* target = _selectorTarget;
            const SelectorType selector = _callFunc;
            (target->*selector)();
        }
    } else if (_function) {
        _function();
    }
}

void CallFunc::update(float) {
    execute();
}

CallFunc* CallFunc::reverse() const {
    // clone is virtual, so CallFuncN and __GXCallFuncO get a reverse of their own type without
    // overriding this.
    return clone();
}

CallFunc* CallFunc::clone() const {
    auto* ret = new (std::nothrow) CallFunc();
    bool ok = ret != nullptr;
    // The target form is checked first, matching the precedence in execute. With neither a target
    // nor a function the clone is empty but still succeeds.
    if (ok && _selectorTarget) {
        ok = ret->initWithTarget(_selectorTarget);
        ret->_callFunc = _callFunc;
    } else if (ok && _function) {
        ok = ret->initWithFunction(_function);
    }
    return autoreleasedOrNull(ret, ok);
}

// ---------------------------------------------------------------------------

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
    auto* ret = new (std::nothrow) CallFuncN();
    return autoreleasedOrNull(ret, ret && ret->initWithFunction(func));
}

bool CallFuncN::initWithFunction(const std::function<void(Node*)>& func) {
    // Stored apart from the base's _function, which takes no argument and is not used by this
    // class's execute.
    _functionN = func;
    return true;
}

void CallFuncN::execute() {
    if (_functionN) {
        // The target is handed over as it is, so the function receives null if the action has
        // none.
        _functionN(_target);
    }
}

CallFuncN* CallFuncN::clone() const {
    auto* ret = new (std::nothrow) CallFuncN();
    bool ok = ret != nullptr;
    if (ok && _selectorTarget) {
        ok = ret->initWithTarget(_selectorTarget);
        ret->_callFunc = _callFunc;
    } else if (ok && _functionN) {
        ok = ret->initWithFunction(_functionN);
    }
    return autoreleasedOrNull(ret, ok);
}

// ---------------------------------------------------------------------------

__GXCallFuncO* __GXCallFuncO::create(Ref* selectorTarget, SelectorTypeO selector, Ref* object) {
    auto* ret = new (std::nothrow) __GXCallFuncO();
    return autoreleasedOrNull(ret, ret && ret->initWithTarget(selectorTarget, selector, object));
}

bool __GXCallFuncO::initWithTarget(Ref* selectorTarget, SelectorTypeO selector, Ref* object) {
    if (!CallFunc::initWithTarget(selectorTarget)) return false;
    setObject(object);
    // Kept in its own field because its signature takes an object; the base's _callFunc stays
    // null.
    _callFuncO = selector;
    return true;
}

__GXCallFuncO::~__GXCallFuncO() = default;

void __GXCallFuncO::setObject(Ref* obj) {
    _object = obj;
}

void __GXCallFuncO::execute() {
    // Both the selector and the target are needed, but the object may be null and is passed on as
    // such.
    if (_callFuncO && _selectorTarget) {
        Ref* target = _selectorTarget;
        const SelectorTypeO selector = _callFuncO;
        (target->*selector)(_object);
    }
}

__GXCallFuncO* __GXCallFuncO::clone() const {
    auto* ret = new (std::nothrow) __GXCallFuncO();
    // Without a target the init is skipped and the empty copy counts as success; execute does
    // nothing for it either.
    const bool ok = ret && (!_selectorTarget || ret->initWithTarget(_selectorTarget, _callFuncO, _object));
    return autoreleasedOrNull(ret, ok);
}

} // namespace gx
