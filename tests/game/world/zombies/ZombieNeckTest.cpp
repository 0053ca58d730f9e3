// Every zombie kind and boss as its body is assembled: the head sits on the
// torso's neck. A torso picture that runs on far over the neck shows as a
// great slab behind a small head (a coat or a shell standing up past the
// figure's crown), the figure no longer reads as a body with a head on it.

#include "game/world/zombies/ZombieFigureFixture.h"

#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/SpriteFrame.h"
#include "game/world/zombies/ZombieHead.h"

#include <map>
#include <memory>
#include <string>

namespace gx::test {
namespace {

class ZombieNeckTest : public ZombieFigureFixture {
protected:
    void TearDown() override {
        _sheets.clear();
        ZombieFigureFixture::TearDown();
    }
    // The topmost row of a sprite's picture with a solid pixel, as a share
    // of the picture's height down from its top; -1 when it cannot be read.
    float topShare(Sprite* sprite) {
        SpriteFrame* frame = sprite->getSpriteFrame();
        if (!frame || frame->isRotated()) return -1;
        const std::string path = Director::getInstance()->getTextureCache()->getTextureFilePath(frame->getTexture());
        if (path.empty()) return -1;
        auto& sheet = _sheets[path];
        if (!sheet) {
            sheet = std::make_unique<Image>();
            if (!sheet->initWithImageFile(path)) return -1;
        }
        const Rect r = frame->getRectInPixels();
        const int x0 = static_cast<int>(r.origin.x), y0 = static_cast<int>(r.origin.y);
        const int w = static_cast<int>(r.size.width), h = static_cast<int>(r.size.height);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (sheet->getData()[(static_cast<size_t>(y0 + y) * sheet->getWidth() + x0 + x) * 4 + 3] > 128)
                    return static_cast<float>(y) / static_cast<float>(h);
        return -1;
    }

    // The name of the frame a sprite shows, from the zombie sheets' lists.
    std::string frameName(Sprite* sprite) {
        if (_names.empty()) {
            const std::string root = std::getenv("GX_RESOURCES");
            for (const char* group :
                 {"zombie_assets_swamp", "zombie_assets_beach", "zombie_assets_snow", "zombie_assets_city",
                  "zombie_assets_lagoon", "zombie_assets_plutonium", "boss_zombie_assets_swamp",
                  "boss_zombie_assets_beach", "boss_zombie_assets_snow", "boss_zombie_assets_city"}) {
                const ValueMap sheet = FileUtils::getInstance()->getValueMapFromFile(
                    root + "/resources-hd/batchnodes/" + group + ".plist");
                const auto frames = sheet.find("frames");
                if (frames == sheet.end()) continue;
                for (const auto& [name, value] : frames->second.asValueMap())
                    _names[SpriteFrameCache::getInstance()->getSpriteFrameByName(name)] = name;
            }
        }
        const auto it = _names.find(sprite->getSpriteFrame());
        return it == _names.end() ? std::string("?") : it->second;
    }

private:
    std::map<std::string, std::unique_ptr<Image>> _sheets;
    std::map<SpriteFrame*, std::string> _names;
};

// The torso's picture rises over the neck (where the head node stands) by
// no more than half the head's own height: shoulders, a collar or a hood
// may stand up behind the head, not a slab past its crown.
TEST_F(ZombieNeckTest, EveryKindsTorsoEndsAtItsNeck) {
    int checked = 0;
    for (int kind = 0; kind <= 72; ++kind) {
        auto z = make(kind, 0, 0, 0, Vec2(240, 120));
        if (!z || !z->_torsoSprite || !z->_head || !z->_head->getHeadSprite()) continue;
        SCOPED_TRACE("kind " + std::to_string(kind) + ", " + frameName(z->_torsoSprite.get()));
        Sprite* torso = z->_torsoSprite.get();
        const float share = topShare(torso);
        ASSERT_GE(share, 0) << "the torso's picture cannot be read";
        const Size ts = torso->getContentSize();
        const float torsoTop = torso->convertToWorldSpace(Vec2(0, ts.height * (1 - share))).y;
        const float neck = z->_head->convertToWorldSpace(Vec2(0, 0)).y;
        Sprite* head = z->_head->getHeadSprite().get();
        const Size hs = head->getContentSize();
        const float headHeight =
            head->convertToWorldSpace(Vec2(0, hs.height)).y - head->convertToWorldSpace(Vec2(0, 0)).y;
        EXPECT_LE(torsoTop - neck, headHeight * 0.5f)
            << "the torso rises " << torsoTop - neck << " over the neck, the head is " << headHeight << " high";
        ++checked;
        z->removeFromParent();
    }
    EXPECT_GT(checked, 60);
}

} // namespace
} // namespace gx::test
