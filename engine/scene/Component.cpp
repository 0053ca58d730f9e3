/*
 * Gives a component its default lifecycle behaviour. The enter, exit, add, remove and update hooks
 * send one event code each through sendComponentEventToScript, which passes it on only if the
 * script type read at construction is JavaScript and an engine exists. A subclass that overrides a
 * hook without calling the base version sends no such event.
 */
#include "engine/scene/Component.h"

#include <new>

#include "engine/scene/ScriptSupport.h"

namespace gx {

Component::Component() : _scriptType(ScriptEngineManager::currentScriptType()) {}

Component::~Component() = default;

Component* Component::create() {
    Component* component = new (std::nothrow) Component();
    return autoreleasedOrNull(component, component && component->init());
}

bool Component::init() {
    return true;
}

bool Component::sendComponentEventToScript(int action) {
    if (_scriptType != kScriptTypeJavascript) return false;
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine) return false;
    // The flag works once: the hook that finds it set clears it and reports true without sending,
    // and the next hook sends again.
    if (engine->isCalledFromScript()) {
        engine->setCalledFromScript(false);
        return true;
    }
    BasicScriptData data(this, &action);
    ScriptEvent event(kComponentEvent, &data);
    engine->sendEvent(&event);
    return true;
}

void Component::onEnter() {
    sendComponentEventToScript(kComponentOnEnter);
}
void Component::onExit() {
    sendComponentEventToScript(kComponentOnExit);
}
void Component::onAdd() {
    sendComponentEventToScript(kComponentOnAdd);
}
void Component::onRemove() {
    sendComponentEventToScript(kComponentOnRemove);
}
void Component::update(float delta) {
    (void)delta;
    sendComponentEventToScript(kComponentOnUpdate);
}

bool Component::serialize(void* r) {
    (void)r;
    return true;
}

bool Component::isEnabled() const {
    return _enabled;
}
void Component::setEnabled(bool enabled) {
    _enabled = enabled;
}

} // namespace gx
