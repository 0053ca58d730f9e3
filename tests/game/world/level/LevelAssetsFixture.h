#pragma once

// The character world with the level pictures of every theme in the sprite
// frame cache, for the things a level places in its ground (hiding places,
// springy scenery), and a check of which frame a sprite shows.

#include "game/world/actors/ActorWorldFixture.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace gx::test {

inline constexpr float kPi = 3.14159265358979f;

class LevelAssetsFixture : public ActorWorldFixture {
protected:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        if (HasFatalFailure()) return;
        const std::string resources = std::getenv("GX_RESOURCES");
        for (const char* group : {"level_assets_swamp", "level_assets_beach", "level_assets_snow", "level_assets_city",
                                  "level_assets_lagoon"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(resources + "/resources-hd/batchnodes/" + group +
                                                                     ".plist");
    }

    // Whether the sprite shows the named frame of the cache.
    static bool shows(const std::shared_ptr<gx::Sprite>& sprite, const std::string& frame) {
        auto* wanted = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
        return sprite && wanted && sprite->isFrameDisplayed(wanted);
    }
};

} // namespace gx::test
