#include "game/core/shell/SpritePlaceholder.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/ResourceReport.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <new>
#include <vector>

namespace {

// The key of the placeholder texture in the texture cache; no file has this
// name, so no load can collide with it.
const char* const kPlaceholderKey = "/<missing resource placeholder>";

gx::TextureCache* textureCache() {
    return gx::Director::hasInstance() ? gx::Director::getInstance()->getTextureCache() : nullptr;
}

// The cache's placeholder texture, made on first use (and again after the
// cache let it go).
gx::Texture2D* placeholderTexture() {
    gx::TextureCache* cache = textureCache();
    if (!cache) return nullptr;
    if (gx::Texture2D* texture = cache->getTextureForKey(kPlaceholderKey)) return texture;

    constexpr int size = kSpritePlaceholderPixels;
    constexpr int border = 2;
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool edge = x < border || y < border || x >= size - border || y >= size - border;
            unsigned char* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = edge ? kSpritePlaceholderRed / 2 : kSpritePlaceholderRed;
            p[1] = edge ? kSpritePlaceholderGreen / 2 : kSpritePlaceholderGreen;
            p[2] = edge ? kSpritePlaceholderBlue / 2 : kSpritePlaceholderBlue;
            p[3] = 255;
        }
    }
    gx::Image* image = new (std::nothrow) gx::Image();
    if (!image) return nullptr;
    gx::Texture2D* texture = nullptr;
    if (image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), size, size, 8))
        texture = cache->addImage(image, kPlaceholderKey);
    image->release();
    return texture;
}

} // namespace

gx::Sprite* createSpriteOrPlaceholder(const std::string& name, bool fromFile) {
    if (fromFile) {
        if (gx::Sprite* sprite = gx::Sprite::create(name)) return sprite;
    } else {
        // One line per miss: the report's own line when it is strict (it says
        // each name once), else a warning here; the cache's lookup stays quiet.
        gx::SpriteFrame* frame = nullptr;
        {
            gx::ResourceReport::QuietScope quiet;
            frame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        }
        // Checked here, so the sprite is never made from a null frame.
        if (frame) {
            if (gx::Sprite* sprite = gx::Sprite::createWithSpriteFrame(frame)) return sprite;
        } else if (gx::ResourceReport::isStrict()) {
            gx::ResourceReport::reportMissing(gx::ResourceKind::Frame, name);
        } else {
            gx::logAt(gx::LogLevel::Warning, "sprite frame \"%s\" not found", name.c_str());
        }
    }
    gx::Texture2D* texture = placeholderTexture();
    return texture ? gx::Sprite::createWithTexture(texture) : nullptr;
}

bool isSpritePlaceholder(const gx::Sprite* sprite) {
    if (!sprite || !sprite->getTexture()) return false;
    gx::TextureCache* cache = textureCache();
    return cache && sprite->getTexture() == cache->getTextureForKey(kPlaceholderKey);
}
