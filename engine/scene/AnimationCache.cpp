/*
 * Maps names to animations in one instance created on first use, with the map holding one
 * reference per entry until it is replaced, removed or the cache is destroyed.
 */
#include "engine/scene/AnimationCache.h"

#include <new>

#include "engine/scene/Animation.h"

namespace gx {

AnimationCache* AnimationCache::s_sharedAnimationCache = nullptr;

AnimationCache* AnimationCache::getInstance() {
    if (!s_sharedAnimationCache) s_sharedAnimationCache = new (std::nothrow) AnimationCache();
    return s_sharedAnimationCache;
}

void AnimationCache::destroyInstance() {
    safeReleaseNull(s_sharedAnimationCache);
}

AnimationCache::~AnimationCache() {
    for (auto& entry : _animations) entry.second->release();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Retained before the old entry is released: adding the same animation again under its name
    // could otherwise destroy it.
    animation->retain();
    auto it = _animations.find(name);
    if (it != _animations.end()) {
        it->second->release();
        it->second = animation;
    } else {
        _animations.emplace(name, animation);
    }
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto it = _animations.find(name);
    if (it == _animations.end()) return;
    // The entry is erased before the release, so a destructor that looks up the name no longer
    // finds it.
    Animation* animation = it->second;
    _animations.erase(it);
    animation->release();
}

// The caller gets no reference of its own and must retain the animation to keep it past its
// removal.
Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second;
}

} // namespace gx
