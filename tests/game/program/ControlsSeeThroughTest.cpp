// The level's on-screen controls over a played level: the walk and jump
// buttons, the shoot button and the bait slot are thin coloured rings round
// an all but clear glass, their arrow, weapon or bait an outline, so what
// lies under a thumb's button (a zombie in its hole, a lit window, the edge
// of the ground) is still seen through it, in the wide window as in the 4:3
// one where the controls fill the lower part of the screen.

#include <gtest/gtest.h>

#include "engine/platform/Screenshot.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/level/hud/Controls.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "ProgramTestSupport.h"
#include "WindowSizes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class ControlsSeeThrough : public ProgramTest, public testing::WithParamInterface<WindowSize> {
protected:
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // Opens the level straight (as --level does) and waits until the hunter
    // is let go on the ground and the controls are in.
    bool openLevel(int number, bool first) {
        setLaunchLevel(number);
        if (!(first ? launch() : restartProgram())) return false;
        if (!runUntil([this] { return scene() && scene()->getLevel() && scene()->getControls(); }, 60)) return false;
        CatchLevel* level = scene()->getLevel().get();
        if (!runGameUntil([level] { return !level->_waitingToReleasePlayer; }, 30)) return false;
        runSeconds(1.5);
        return scene() != nullptr;
    }

    // The shown sprite under `root` that displays one of the frames, or null.
    Sprite* shownSprite(Node* root, const std::vector<std::string>& frames) const {
        std::vector<Node*> open{root};
        while (!open.empty()) {
            Node* n = open.back();
            open.pop_back();
            for (Node* child : n->getChildren()) {
                open.push_back(child);
                auto* sprite = dynamic_cast<Sprite*>(child);
                if (!sprite || !isShown(sprite) || sprite->getDisplayedOpacity() == 0) continue;
                for (const std::string& frame : frames) {
                    SpriteFrame* wanted = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
                    if (wanted && sprite->isFrameDisplayed(wanted)) return sprite;
                }
            }
        }
        return nullptr;
    }

    // The frame as the screen shows it now, or with `hide` hidden, or with
    // only `keep` of the scene's layers shown (none: the cleared screen);
    // drawn again as it was afterwards.
    std::vector<unsigned char> frameWithout(Node* hide) {
        hide->setVisible(false);
        director->redrawScene();
        std::vector<unsigned char> rgba;
        EXPECT_TRUE(view()->readPixels(rgba));
        hide->setVisible(true);
        director->redrawScene();
        return rgba;
    }
    std::vector<unsigned char> frameWithOnly(Node* keep) {
        // everything beside the way from the scene down to `keep` is hidden,
        // but for the cameras the scene is drawn through
        std::vector<Node*> hidden;
        auto hideBeside = [&](Node* parent, const Node* stay) {
            for (Node* child : parent->getChildren())
                if (child != stay && child->isVisible() && !dynamic_cast<Camera*>(child)) {
                    child->setVisible(false);
                    hidden.push_back(child);
                }
        };
        if (!keep) hideBeside(runningScene(), nullptr);
        for (Node* n = keep; n && n != runningScene() && n->getParent(); n = n->getParent())
            hideBeside(n->getParent(), n);
        director->redrawScene();
        std::vector<unsigned char> rgba;
        EXPECT_TRUE(view()->readPixels(rgba));
        for (Node* node : hidden) node->setVisible(true);
        director->redrawScene();
        return rgba;
    }

    // How much of the level under a control comes through it, in a band of
    // its disc (the glass between its icon and its rim, or the middle where
    // its icon lies). The control is drawn over the level and over the
    // cleared screen: where the level differs from the cleared screen, the
    // share of that difference that reaches the drawn picture is how much of
    // the level shows (1 with no glass at all, 0 under an opaque disc),
    // whatever the glass's own colour.
    struct Through {
        int samples = 0;   // colour values where the level stands out from the cleared screen
        double share = 0;  // the mean share of the level that shows
        double offset = 0; // the mean difference of the drawn pixels from the level's (0..255)
    };
    // The screen with the control, without it, the controls alone over the
    // cleared screen and the cleared screen.
    struct Layers {
        int width = 0, height = 0;
        std::vector<unsigned char> drawn, level, overClear, clear;
    };
    Layers layersOf(Node* control, const std::string& picture) {
        Layers l;
        runFrames(1);
        l.drawn = readFrame(&l.width, &l.height);
        l.level = frameWithout(control);
        l.overClear = frameWithOnly(scene()->getControls().get());
        l.clear = frameWithOnly(nullptr);
        for (const auto* f : {&l.level, &l.overClear, &l.clear})
            if (l.drawn.empty() || f->size() != l.drawn.size()) return Layers{};
        const std::string folder = buildPictureFolder("controls_see_through");
        EXPECT_TRUE(writeScreenshotPNG(folder + picture + ".png", l.width, l.height, l.drawn));
        return l;
    }
    // Samples five circles of the disc, from `inner` to `outer` of its radius.
    Through measure(const Layers& l, Sprite* disc, double inner, double outer) {
        Through result;
        if (l.drawn.empty()) return result;
        const Rect box = viewRect(screenBox(disc, Rect(Vec2::ZERO, disc->getContentSize())));
        const double cx = box.getMidX(), cy = box.getMidY();
        const double r = std::min(box.size.width, box.size.height) / 2;
        double share = 0, offset = 0;
        int points = 0;
        for (int ring = 0; ring < 5; ++ring) {
            const double f = inner + (outer - inner) * ring / 4;
            for (int i = 0; i < 72; ++i) {
                const double a = i * 2 * M_PI / 72;
                const int x = static_cast<int>(std::lround(cx + std::cos(a) * f * r));
                const int y = static_cast<int>(std::lround(cy + std::sin(a) * f * r));
                if (x < 0 || y < 0 || x >= l.width || y >= l.height) continue;
                ++points;
                const size_t at = (static_cast<size_t>(y) * l.width + x) * 4;
                for (int c = 0; c < 3; ++c) {
                    offset += std::abs(l.drawn[at + c] - l.level[at + c]) / 3.0;
                    const int standsOut = l.level[at + c] - l.clear[at + c];
                    if (std::abs(standsOut) < 48) continue;
                    ++result.samples;
                    share += static_cast<double>(l.drawn[at + c] - l.overClear[at + c]) / standsOut;
                }
            }
        }
        if (result.samples > 0) result.share = share / result.samples;
        if (points > 0) result.offset = offset / points;
        return result;
    }
};

// Under each control the level comes through: through the glass between
// its icon and its ring nearly all of it, and through the middle where its
// arrow, the weapon or the bait lies, drawn as an outline, a good part of
// it too (under a solid arrow or brain hardly a fifth shows); the glass
// tints what it covers only lightly. In the night city (lit
// windows in dark walls), on the first meadow (holes in the ground) and on
// the lagoon's slope into the water, in the wide and the 4:3 window.
TEST_P(ControlsSeeThrough, TheLevelUnderEachControlShowsThroughItsGlassAndItsIcon) {
    setLaunchSize(GetParam().width, GetParam().height);
    bool first = true;
    for (const int number : {125, 2, 75}) {
        SCOPED_TRACE("level " + std::to_string(number));
        ASSERT_TRUE(openLevel(number, first)) << "the level never opened with the hunter on the ground";
        first = false;
        Controls* hud = scene()->getControls().get();
        ASSERT_NE(hud, nullptr);
        const struct {
            const char* name;
            std::vector<std::string> frames;
            // the band of the glass looked at, in shares of the disc's
            // radius: clear of the icon in its middle and of its rim
            double inner, outer;
            // the middle, where the icon lies
            double iconOuter;
            // the slot shows only while the player has a bait to throw
            bool always;
        } controls[] = {
            {"the walk-left button", {"move_button_left.png"}, 0.6, 0.8, 0.45, true},
            {"the walk-right button", {"move_button_right.png"}, 0.6, 0.8, 0.45, true},
            {"the jump button", {"move_button_jump.png"}, 0.6, 0.8, 0.45, true},
            {"the bait slot", {"hud_item_bg.png"}, 0.6, 0.8, 0.45, false},
            {"the shoot button",
             {"shoot_button_harpoon.png", "shoot_button_net.png", "shoot_button_tranquilizer.png",
              "shoot_button_freezer.png", "shoot_button_tesla.png"},
             0.74,
             0.82,
             0.6,
             true},
        };
        for (const auto& control : controls) {
            SCOPED_TRACE(control.name);
            Sprite* disc = shownSprite(hud, control.frames);
            if (!disc && !control.always) continue;
            ASSERT_NE(disc, nullptr) << "not shown";
            const std::string picture = std::to_string(number) + "_" + std::to_string(GetParam().width) + "x" +
                                        std::to_string(GetParam().height);
            // the control's holder: its disc with its icon and all it carries
            const Layers layers = layersOf(disc->getParent(), picture);
            ASSERT_FALSE(layers.drawn.empty()) << "the screen could not be read";
            const Through glass = measure(layers, disc, control.inner, control.outer);
            const Through icon = measure(layers, disc, 0.08, control.iconOuter);
            printf("level %d, %s: glass %d samples, %.2f shows, tinted by %.1f; icon %d samples, %.2f shows\n", number,
                   control.name, glass.samples, glass.share, glass.offset, icon.samples, icon.share);
            ASSERT_GE(glass.samples, 40) << "the level under the glass is as dark as the cleared screen";
            EXPECT_GE(glass.share, 0.85) << "the level under the glass does not come through";
            EXPECT_LT(glass.offset, 15) << "the glass hides the level's colours";
            ASSERT_GE(icon.samples, 40) << "the level under the icon is as dark as the cleared screen";
            EXPECT_GE(icon.share, 0.4) << "the icon covers the level like a solid disc";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ControlsSeeThrough, testing::ValuesIn(kSizes), sizeName);

} // namespace
} // namespace gx::test
