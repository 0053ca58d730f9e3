#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"

namespace gx {

namespace {
std::uint32_t s_lastObjectId = 0;
Ref::ScriptHook s_scriptHook = nullptr;
} // namespace

Ref::Ref() : _referenceCount(1), _ID(++s_lastObjectId), _scriptID(0), _scriptObject(nullptr) {}

Ref::Ref(const Ref&) : Ref() {}

Ref::~Ref() {
    if (s_scriptHook) s_scriptHook(this);
}

void Ref::retain() {
    ++_referenceCount;
}

void Ref::release() {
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

} // namespace gx
