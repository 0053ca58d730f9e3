/*
 * Counts references and deletes an object when its last one goes, while tracking how many objects
 * live. Constructor and destructor also keep the LiveObjects record when recording is on; the flag
 * is read without the lock, and the set is touched only under it. autorelease hands the object to
 * the current pool instead of changing the count here.
 */
#include "engine/base/Ref.h"

#include "engine/base/Assert.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/LiveObjects.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <unordered_set>
#include <vector>

namespace gx {

namespace {
std::uint32_t s_lastObjectId = 0;
// Objects alive now; atomic because a few (HTTP responses, decoded images)
// are made on worker threads.
std::atomic<std::size_t> s_liveObjects{0};
Ref::ScriptHook s_scriptHook = nullptr;

// The leak check's record (LiveObjects): objects may be made and deleted on
// worker threads, hence the lock.
std::atomic<bool> s_recording{false};
std::mutex& recordMutex() {
    // Never deleted, so objects destroyed during static destruction can still lock it; the set
    // below is kept alive for the same reason.
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}
std::unordered_set<const Ref*>& recordedObjects() {
    static auto* objects = new std::unordered_set<const Ref*>();
    return *objects;
}

} // namespace

Ref::Ref() : _referenceCount(1), _ID(++s_lastObjectId), _scriptID(0), _scriptObject(nullptr) {
    s_liveObjects.fetch_add(1, std::memory_order_relaxed);
    if (s_recording.load(std::memory_order_relaxed)) {
        std::lock_guard<std::mutex> lock(recordMutex());
        recordedObjects().insert(this);
    }
}

// Delegating means a copy is also counted and recorded, and starts with no script id or script
// object.
Ref::Ref(const Ref&) : Ref() {}

Ref::~Ref() {
    s_liveObjects.fetch_sub(1, std::memory_order_relaxed);
    if (s_recording.load(std::memory_order_relaxed)) {
        std::lock_guard<std::mutex> lock(recordMutex());
        // Erasing an object made before the record started does nothing.
        recordedObjects().erase(this);
    }
    // The derived parts are already destroyed here, so the hook can use the object only as a plain
    // Ref.
    if (s_scriptHook) s_scriptHook(this);
}

void Ref::retain() {
    ++_referenceCount;
}

void Ref::release() {
    GX_ASSERT(_referenceCount > 0, "release of an object that has no reference left");
    // Keeps the unsigned count from wrapping below zero if execution continues past the assertion.
    if (_referenceCount == 0) return;
    --_referenceCount;
    if (_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

void Ref::setScriptHook(ScriptHook hook) {
    s_scriptHook = hook;
}

std::uint32_t Ref::getLastObjectId() {
    return s_lastObjectId;
}

std::size_t Ref::getLiveObjectCount() {
    return s_liveObjects.load(std::memory_order_relaxed);
}

void LiveObjects::setRecording(bool on) {
    std::lock_guard<std::mutex> lock(recordMutex());
    // Cleared when switching off too: destructors then stop erasing, and pointers left in the set
    // would dangle.
    recordedObjects().clear();
    s_recording.store(on, std::memory_order_relaxed);
}

bool LiveObjects::isRecording() {
    return s_recording.load(std::memory_order_relaxed);
}

std::vector<Ref*> LiveObjects::recorded() {
    std::vector<Ref*> objects;
    {
        std::lock_guard<std::mutex> lock(recordMutex());
        objects.reserve(recordedObjects().size());
        for (const Ref* object : recordedObjects()) objects.push_back(const_cast<Ref*>(object));
    }
    // The set has no order of its own; ids grow with each construction, so they give the age.
    std::sort(objects.begin(), objects.end(), [](const Ref* a, const Ref* b) { return a->_ID < b->_ID; });
    return objects;
}

std::string LiveObjects::typeName(const Ref* object) {
    const char* raw = typeid(*object).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter. If it fails, the
    // raw name is returned.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(raw);
}

} // namespace gx
