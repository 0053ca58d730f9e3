#pragma once

// The player dressed and drawn headless: a player standing in the actors'
// gameplay-like world, rendered into the shared 480×320 view (one point a
// pixel), and a look at one of its pieces: the pixels that change when the
// piece is hidden must be the piece's own picture drawn alone where the body's
// geometry puts it.

#include "game/world/actors/ActorWorldFixture.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Sprite.h"
#include "game/world/actors/Player.h"
#include "game/data/save/GameDataRecords.h"
#include "support/DirectorTest.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gx::test {

// What the pixels say about one piece.
struct PieceView {
    int visible = 0;    // pixels that change when the piece hides
    int matching = 0;   // of those, inside the lone picture and equal to it
    int mismatched = 0; // inside the lone picture but of another colour
    int stray = 0;      // changed where the lone picture has nothing
};

class PlayerLooksFixture : public ActorWorldFixture {
protected:
    // Where the player stands on the screen.
    static constexpr float kX = 240, kY = 150;

    void SetUp() override {
        ActorWorldFixture::SetUp();
        // Two accessory pictures are shared with the accessory catalogue's
        // icons in the HUD group.
        const char* resources = std::getenv("GX_RESOURCES");
        for (const char* group : {"general_hud_assets", "hud_assets"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(resources) +
                                                                     "/resources-hd/batchnodes/" + group + ".plist");
        director->getRenderer()->setClearColor(Color4F(0, 0, 0, 1));
    }

    // A player of the body type wearing the selected accessory, standing at
    // (kX, kY) in the level.
    std::shared_ptr<Player> dress(int bodyType, int accessory, float x = kX, float y = kY) {
        GameData::getInstance()->getMiscData()->accessory = accessory;
        auto p = Player::create(world.get(), Vec2(x, y), 1, bodyType, 0);
        EXPECT_NE(p, nullptr);
        if (!p) return nullptr;
        level->addChild(p.get(), 10);
        // The scene's sprite placement puts the node on its body.
        p->setPosition(x, y);
        keep.push_back(p);
        return p;
    }

    // The screen as GL rows (bottom row first), RGB only.
    std::vector<unsigned char> render() {
        frame(0);
        freshPicture();
        std::vector<unsigned char> rgba(static_cast<size_t>(kWinWidth) * static_cast<size_t>(kWinHeight) * 4);
        glReadPixels(0, 0, int(kWinWidth), int(kWinHeight), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    // Renders the player with the piece and with it clear, then the piece's
    // picture alone with the anchor `anchor` at `at` (a world point) turned
    // by `rotation`, and compares.
    PieceView look(Player& p, gx::Sprite* piece, Vec2 anchor, Vec2 at, float rotation = 0) {
        PieceView view;
        if (!piece) return view;
        const std::vector<unsigned char> full = render();
        // Clear, not hidden: the pieces hanging on it stay.
        const GLubyte opacity = piece->getOpacity();
        const bool cascade = piece->isCascadeOpacityEnabled();
        piece->setCascadeOpacityEnabled(false);
        piece->setOpacity(0);
        const std::vector<unsigned char> without = render();
        piece->setOpacity(opacity);
        piece->setCascadeOpacityEnabled(cascade);

        p.setVisible(false);
        Sprite* alone = Sprite::createWithSpriteFrame(piece->getSpriteFrame());
        alone->setAnchorPoint(anchor);
        alone->setPosition(at);
        alone->setRotation(rotation);
        alone->setColor(piece->getDisplayedColor());
        scene->addChild(alone, 100);
        const std::vector<unsigned char> lone = render();
        alone->removeFromParent();
        p.setVisible(true);

        const int w = int(kWinWidth), h = int(kWinHeight);
        auto px = [w](const std::vector<unsigned char>& img, int x, int y) { return &img[(size_t(y) * w + x) * 4]; };
        auto blank = [&](int x, int y) {
            const unsigned char* c = px(lone, x, y);
            return c[0] == 0 && c[1] == 0 && c[2] == 0;
        };
        for (int y = 2; y < h - 2; ++y)
            for (int x = 2; x < w - 2; ++x) {
                const unsigned char *a = px(full, x, y), *b = px(without, x, y);
                // A piece almost covered (under the soft edge of another)
                // hardly changes the pixel: that is not seeing it.
                int change = 0;
                for (int i = 0; i < 3; ++i) change = std::max(change, std::abs(int(a[i]) - int(b[i])));
                if (change <= 8) continue;
                ++view.visible;
                if (blank(x, y)) {
                    ++view.stray;
                    continue;
                }
                // Only the inside of the picture: its edge pixels blend with
                // whatever lies under it. (Drawn one texel to a pixel, the
                // edge is one pixel wide: a thin stalk keeps an inside.)
                bool inside = true;
                for (int dy = -1; dy <= 1 && inside; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (blank(x + dx, y + dy)) inside = false;
                if (!inside) continue;
                const unsigned char* c = px(lone, x, y);
                bool same = true;
                for (int i = 0; i < 3; ++i)
                    if (std::abs(int(a[i]) - int(c[i])) > 3) same = false;
                ++(same ? view.matching : view.mismatched);
            }
        return view;
    }

    // The world point of a point in the upper body's space.
    static Vec2 onUpperBody(const Player& p, Vec2 local) { return Vec2(kX, kY) + Vec2(0, p._bodyBaseY) + local; }
};

// A piece seen where it belongs: some of it shows, and what shows is it.
// Pixels along the soft edges of pieces drawn over it mix both colours, so
// some may differ; a piece out of place shows where its picture is not.
inline ::testing::AssertionResult seenInPlace(const PieceView& v) {
    if (v.matching > 0 && v.mismatched * 2 <= v.matching && v.stray * 50 <= v.visible)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "visible " << v.visible << ", matching " << v.matching << ", mismatched "
                                         << v.mismatched << ", stray " << v.stray;
}

// The frames the sprite factory could not find, from a capture's lines.
inline std::vector<std::string> missingFrames(const std::vector<std::string>& lines) {
    std::vector<std::string> frames;
    for (const std::string& line : lines)
        if (line.rfind("frame ", 0) == 0) frames.push_back(line);
    return frames;
}

} // namespace gx::test
