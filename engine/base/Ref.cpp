#include "engine/base/Ref.h"

#include "engine/base/Assert.h"

#include "engine/base/AutoreleasePool.h"

#include <atomic>

namespace gx {

namespace {
std::uint32_t s_lastObjectId = 0;
// Objects alive now; atomic because a few (HTTP responses, decoded images)
// are made on worker threads.
std::atomic<std::size_t> s_liveObjects{0};
Ref::ScriptHook s_scriptHook = nullptr;
} // namespace

Ref::Ref() : _referenceCount(1), _ID(++s_lastObjectId), _scriptID(0), _scriptObject(nullptr) {
    s_liveObjects.fetch_add(1, std::memory_order_relaxed);
}

Ref::Ref(const Ref&) : Ref() {}

Ref::~Ref() {
    s_liveObjects.fetch_sub(1, std::memory_order_relaxed);
    if (s_scriptHook) s_scriptHook(this);
}

void Ref::retain() {
    ++_referenceCount;
}

void Ref::release() {
    GX_ASSERT(_referenceCount > 0, "release of an object that has no reference left");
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

} // namespace gx
