#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace gx {

namespace {
PoolManager* s_poolManager = nullptr;
} // namespace

AutoreleasePool::AutoreleasePool() : AutoreleasePool(std::string()) {}

AutoreleasePool::AutoreleasePool(const std::string& name) : _name(name) {
    _managedObjects.reserve(150);
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool() {
    // Releasing may run destructors that autorelease into this very pool
    // (it is still current): keep clearing so nothing is leaked.
    while (!_managedObjects.empty()) clear();
    if (s_poolManager) s_poolManager->pop(this);
}

void AutoreleasePool::addObject(Ref* object) {
    _managedObjects.push_back(object);
}

void AutoreleasePool::clear() {
    std::vector<Ref*> releasing;
    releasing.swap(_managedObjects);
    _isClearing = true;
    for (Ref* object : releasing) object->release();
    _isClearing = false;
}

bool AutoreleasePool::contains(Ref* object) const {
    return std::find(_managedObjects.begin(), _managedObjects.end(), object) != _managedObjects.end();
}

PoolManager* PoolManager::getInstance() {
    if (!s_poolManager) {
        s_poolManager = new PoolManager();
        // The pool pushes itself on the stack of the manager just made.
        s_poolManager->getCurrentPool();
    }
    return s_poolManager;
}

void PoolManager::destroyInstance() {
    delete s_poolManager;
    s_poolManager = nullptr;
}

PoolManager::PoolManager() {
    _releasePoolStack.reserve(10);
}

PoolManager::~PoolManager() {
    // The instance stays reachable while its pools go: their destructors pop
    // themselves and their releases may still autorelease.
    while (!_releasePoolStack.empty()) delete _releasePoolStack.back();
}

AutoreleasePool* PoolManager::getCurrentPool() {
    if (_releasePoolStack.empty()) new AutoreleasePool("gx autorelease pool");
    return _releasePoolStack.back();
}

bool PoolManager::isObjectInPools(Ref* object) const {
    for (const AutoreleasePool* pool : _releasePoolStack) {
        if (pool->contains(object)) return true;
    }
    return false;
}

void PoolManager::push(AutoreleasePool* pool) {
    _releasePoolStack.push_back(pool);
}

void PoolManager::pop(AutoreleasePool* pool) {
    // Normally the top pool; a pool deleted out of order is taken out
    // wherever it sits so the stack never keeps a dangling pointer.
    auto it = std::find(_releasePoolStack.rbegin(), _releasePoolStack.rend(), pool);
    if (it != _releasePoolStack.rend()) _releasePoolStack.erase(std::next(it).base());
}

} // namespace gx
