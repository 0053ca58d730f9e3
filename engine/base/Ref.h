#pragma once

#include <cstddef>
#include <cstdint>

namespace gx {

// Base of every engine object: an intrusive reference count plus a
// process-wide object id. Objects made by the `create` factories are handed
// out autoreleased and die at the next pool clear unless somebody retained
// them. Counting is not atomic: reference-counted objects belong to the main
// thread.
class Ref {
public:
    // Hook run by every destructor; installed only when a script engine is
    // present (it decides itself whether the object has a script twin).
    using ScriptHook = void (*)(Ref*);

    void retain();
    // Drops one reference; deletes the object when none remain.
    void release();
    // Queues one pending release in the current autorelease pool.
    Ref* autorelease();

    std::uint32_t getReferenceCount() const { return _referenceCount; }
    std::uint32_t getObjectId() const { return _ID; }
    std::int32_t getScriptId() const { return _scriptID; }

    static void setScriptHook(ScriptHook hook);
    // The last id handed out (0 before the first object of the process).
    static std::uint32_t getLastObjectId();
    // How many reference-counted objects are alive: the tests' leak check.
    static std::size_t getLiveObjectCount();

    virtual ~Ref();

protected:
    Ref();
    // A copy is a new object: fresh id, its own count of 1.
    Ref(const Ref&);
    // Assignment copies state in subclasses, never the count or the id.
    Ref& operator=(const Ref&) { return *this; }

    std::uint32_t _referenceCount;

public:
    std::uint32_t _ID;
    std::int32_t _scriptID;
    void* _scriptObject;
};

// A member function of a Ref-derived object taking the frame's delta time,
// as the scheduler and nodes call it.
using gxScheduleSelector = void (Ref::*)(float);
#define GX_SCHEDULE_SELECTOR(_SELECTOR) static_cast<gx::gxScheduleSelector>(&_SELECTOR)

// Helpers for optional members holding a reference.
template <class T>
inline void safeRetain(T* p) {
    if (p) p->retain();
}
template <class T>
inline void safeRelease(T* p) {
    if (p) p->release();
}
template <class T>
inline void safeReleaseNull(T*& p) {
    if (p) {
        p->release();
        p = nullptr;
    }
}
// Stores `value` into `slot`, retaining the new and releasing the old object.
template <class T>
inline void safeAssign(T*& slot, T* value) {
    if (slot == value) return;
    if (value) value->retain();
    T* old = slot;
    slot = value;
    if (old) old->release();
}

// The tail of a two-phase `create`: hands the new object out autoreleased when
// it exists and its initialiser succeeded (`ok`); otherwise deletes it and
// answers null.
template <class T>
inline T* autoreleasedOrNull(T* object, bool ok) {
    if (!object) return nullptr;
    if (!ok) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace gx
