#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace gx {

class Animation;

// Process-wide registry of animations by name (read by sprites that show a
// named animation's frame).
class AnimationCache : public Ref {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    ~AnimationCache() override;

    // Stores (retains) the animation under the name, replacing any other.
    void addAnimation(Animation* animation, const std::string& name);
    void removeAnimation(const std::string& name);
    // The animation under the name, or null.
    Animation* getAnimation(const std::string& name) const;

protected:
    AnimationCache() = default;

    std::unordered_map<std::string, Animation*> _animations;

    static AnimationCache* s_sharedAnimationCache;
};

} // namespace gx
