#pragma once

namespace gx {

class Ref;
class Node;

// Kinds of events handed to a script engine.
enum ScriptEventType {
    kNodeEvent = 0,
    kMenuClickedEvent = 1,
    kCallFuncEvent = 2,
    kScheduleEvent = 3,
    kTouchEvent = 4,
    kTouchesEvent = 5,
    kKeypadEvent = 6,
    kAccelerometerEvent = 7,
    kControlEvent = 8,
    kCommonEvent = 9,
    kComponentEvent = 10,
};

// Script types: which kind of binding an engine provides.
enum ScriptType {
    kScriptTypeNone = 0,
    kScriptTypeLua = 1,
    kScriptTypeJavascript = 2,
};

// Codes of node life-cycle events.
enum NodeScriptEvent {
    kNodeOnEnter = 0,
    kNodeOnExit = 1,
    kNodeOnEnterTransitionDidFinish = 2,
    kNodeOnExitTransitionDidStart = 3,
    kNodeOnCleanup = 4,
};

// Codes of component events.
enum ComponentScriptEvent {
    kComponentOnEnter = 0,
    kComponentOnExit = 1,
    kComponentOnAdd = 2,
    kComponentOnRemove = 3,
    kComponentOnUpdate = 4,
};

// Touch phases as scripts see them.
enum ScriptTouchPhase {
    kScriptTouchBegan = 0,
    kScriptTouchMoved = 1,
    kScriptTouchEnded = 2,
    kScriptTouchCancelled = 3,
};

struct ScriptEvent {
    int type;
    void* data;
    ScriptEvent(int t, void* d) : type(t), data(d) {}
};

// A native object and a pointer to the value that goes with it (for node and
// component events: the action code).
struct BasicScriptData {
    void* nativeObject;
    void* value;
    BasicScriptData(void* object, void* v = nullptr) : nativeObject(object), value(v) {}
};

struct SchedulerScriptData {
    int handler;
    float elapse;
    void* node;
    SchedulerScriptData(int h, float e, void* n = nullptr) : handler(h), elapse(e), node(n) {}
};

struct TouchScriptData {
    int actionType;
    void* nativeObject;
    void* touch;
    void* event;
    TouchScriptData(int a, void* o, void* t, void* e) : actionType(a), nativeObject(o), touch(t), event(e) {}
};

struct TouchesScriptData {
    int actionType;
    void* nativeObject;
    const void* touches; // const std::vector<Touch*>*
    void* event;
    TouchesScriptData(int a, void* o, const void* t, void* e) : actionType(a), nativeObject(o), touches(t), event(e) {}
};

struct KeypadScriptData {
    int actionType;
    void* nativeObject;
    KeypadScriptData(int a, void* o) : actionType(a), nativeObject(o) {}
};

// What a script binding implements. Nothing in the engine installs one; the
// hooks exist so that guarded call sites have a target.
class ScriptEngineProtocol {
public:
    virtual ~ScriptEngineProtocol() {}
    virtual int getScriptType() { return kScriptTypeNone; }
    virtual void removeScriptObjectByObject(Ref* object) { (void)object; }
    // Forgets a script function registered as a handler (for example a
    // node's per-frame update handler).
    virtual void removeScriptHandler(int handler) { (void)handler; }
    // Answers whether the script handled the event.
    virtual bool sendEvent(ScriptEvent* event) = 0;
    virtual void setCalledFromScript(bool called) { (void)called; }
    virtual bool isCalledFromScript() { return false; }
};

// Process-wide holder of the installed script engine (normally none).
class ScriptEngineManager {
public:
    ~ScriptEngineManager();

    static ScriptEngineManager* getInstance();
    static void destroyInstance();
    // Whether the holder exists (does not create it).
    static bool hasInstance();

    ScriptEngineProtocol* getScriptEngine() const { return _scriptEngine; }
    // Takes ownership; the previous engine is deleted.
    void setScriptEngine(ScriptEngineProtocol* engine);
    void removeScriptEngine();

    // The script type of the installed engine, 0 without one. Asked once per
    // node and per component at construction.
    static int currentScriptType();

    // For nodes of script type 2. A call that came from a script is not sent
    // back to it: the mark is cleared and false answered.
    static bool sendNodeEventToScript(Node* node, int action);
    // The same, leaving the from-script mark set.
    static bool sendNodeEventToScriptExtended(Node* node, int action);
    // For nodes of script type 1: sends the event, answers the engine's answer.
    static bool sendNodeEventToScriptAlways(Node* node, int action);

private:
    ScriptEngineManager() = default;

    ScriptEngineProtocol* _scriptEngine = nullptr;
    static ScriptEngineManager* s_instance;
};

} // namespace gx
