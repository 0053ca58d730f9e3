/*
 * Holds the one installed script engine and forwards node events to it. The static senders go
 * through getInstance, which creates the holder on first use, and answer false when no engine is
 * installed. The holder owns its engine, so replacing the engine or destroying the holder deletes
 * it.
 */
#include "engine/scene/ScriptSupport.h"

namespace gx {

ScriptEngineManager* ScriptEngineManager::s_instance = nullptr;

ScriptEngineManager::~ScriptEngineManager() {
    removeScriptEngine();
}

ScriptEngineManager* ScriptEngineManager::getInstance() {
    if (!s_instance) s_instance = new ScriptEngineManager();
    return s_instance;
}

void ScriptEngineManager::destroyInstance() {
    if (!s_instance) return;
    delete s_instance;
    s_instance = nullptr;
}

bool ScriptEngineManager::hasInstance() {
    return s_instance != nullptr;
}

void ScriptEngineManager::setScriptEngine(ScriptEngineProtocol* engine) {
    // Without this check, setting the installed engine again would delete it and then store the
    // dangling pointer.
    if (engine == _scriptEngine) return;
    removeScriptEngine();
    _scriptEngine = engine;
}

void ScriptEngineManager::removeScriptEngine() {
    delete _scriptEngine;
    _scriptEngine = nullptr;
}

int ScriptEngineManager::currentScriptType() {
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    return engine ? engine->getScriptType() : kScriptTypeNone;
}

static bool sendNodeEvent(ScriptEngineProtocol* engine, Node* node, int action) {
    // The event carries the address of the local action code, so the data is valid just for the
    // duration of sendEvent.
    BasicScriptData data(node, &action);
    ScriptEvent event(kNodeEvent, &data);
    return engine->sendEvent(&event);
}

bool ScriptEngineManager::sendNodeEventToScript(Node* node, int action) {
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    if (!engine) return false;
    if (engine->isCalledFromScript()) {
        // The mark works once: this event is swallowed, and the next one goes through unless the
        // mark is set again.
        engine->setCalledFromScript(false);
        return false;
    }
    return sendNodeEvent(engine, node, action);
}

bool ScriptEngineManager::sendNodeEventToScriptExtended(Node* node, int action) {
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    if (!engine) return false;
    if (engine->isCalledFromScript()) return false;
    return sendNodeEvent(engine, node, action);
}

bool ScriptEngineManager::sendNodeEventToScriptAlways(Node* node, int action) {
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    if (!engine) return false;
    return sendNodeEvent(engine, node, action);
}

} // namespace gx
