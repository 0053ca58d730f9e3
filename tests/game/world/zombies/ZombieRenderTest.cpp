// Zombies drawn by the headless renderer: every kind draws a figure of its
// own frames (no placeholder, no miss), the near thigh covers the far one,
// and a few figures match their stored pictures.

#include "game/world/zombies/ZombieFigureFixture.h"
#include "support/DirectorTest.h"

#include "game/core/shell/SpritePlaceholder.h"
#include "game/world/zombies/IKSystem.h"
#include "support/ImageCompare.h"

#include <GLES2/gl2.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class ZombieRenderTest : public ZombieFigureFixture {
protected:
    RGBAImage screen() {
        frame(1 / 60.f);
        freshPicture();
        std::vector<unsigned char> rows(static_cast<size_t>(kWinWidth) * static_cast<size_t>(kWinHeight) * 4);
        glReadPixels(0, 0, int(kWinWidth), int(kWinHeight), GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        return fromBottomUpRows(int(kWinWidth), int(kWinHeight), rows.data());
    }
    // Pixels whose colour differs from the picture without the zombie.
    static int changedPixels(const RGBAImage& a, const RGBAImage& b) {
        int changed = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const unsigned char *p = a.at(x, y), *q = b.at(x, y);
                if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) ++changed;
            }
        return changed;
    }
    static void walk(Node* node, const std::function<void(Node*)>& visit) {
        visit(node);
        for (Node* child : node->getChildren()) walk(child, visit);
    }
};

TEST_F(ZombieRenderTest, EveryKindDrawsItsOwnFigure) {
    const RGBAImage empty = screen();
    for (int kind = 0; kind <= 72; ++kind) {
        SCOPED_TRACE(kind);
        auto z = make(kind, 2, 1, 0, Vec2(240, 120));
        ASSERT_NE(z, nullptr);
        int placeholders = 0;
        walk(z.get(), [&placeholders](Node* node) {
            if (auto* s = dynamic_cast<Sprite*>(node))
                if (isSpritePlaceholder(s)) ++placeholders;
        });
        EXPECT_EQ(placeholders, 0);
        const RGBAImage drawn = screen();
        // At least a torso's worth of the figure shows.
        EXPECT_GT(changedPixels(drawn, empty), 400);
        z->removeFromParent();
    }
}

TEST_F(ZombieRenderTest, TheNearThighCoversTheFarOne) {
    for (int kind : {12, 24, 33, 45}) {
        SCOPED_TRACE(kind);
        auto z = make(kind, 0, 1, 0, Vec2(240, 120));
        // Only the thighs, both at one place: the picture is the near thigh's.
        walk(z.get(), [&z](Node* node) {
            if (node != z.get() && node != z->_thighSprite1.get() && node != z->_thighSprite2.get())
                node->setVisible(false);
        });
        z->_legIK1->_frozen = z->_legIK2->_frozen = true;
        z->_thighSprite2->setPosition(z->_thighSprite1->getPosition());
        z->_thighSprite2->setRotation(z->_thighSprite1->getRotation());
        const RGBAImage both = screen();
        z->_thighSprite2->setVisible(false);
        const RGBAImage nearOnly = screen();
        z->_thighSprite2->setVisible(true);
        z->_thighSprite1->setVisible(false);
        const RGBAImage farOnly = screen();
        // Where the two differ (the far one is grey), the picture of both
        // shows the near thigh; only the soft edges blend the two.
        int nearShows = 0, farShows = 0, differ = 0;
        for (int y = 0; y < both.height; ++y)
            for (int x = 0; x < both.width; ++x) {
                auto same = [x, y](const RGBAImage& a, const RGBAImage& b) {
                    const unsigned char *p = a.at(x, y), *q = b.at(x, y);
                    return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
                };
                if (same(nearOnly, farOnly)) continue;
                ++differ;
                if (same(both, nearOnly)) ++nearShows;
                if (same(both, farOnly)) ++farShows;
            }
        EXPECT_GT(differ, 20) << "the far thigh is grey";
        EXPECT_EQ(farShows, 0);
        EXPECT_GT(nearShows, differ / 2);
        z->removeFromParent();
    }
}

TEST_F(ZombieRenderTest, ThePlutoniumShineGlowsOverTheBody) {
    auto z = make(68, 0, 0, 0, Vec2(240, 120));
    ASSERT_NE(z->_plutoniumShineHolder, nullptr);
    const RGBAImage glowing = screen();
    z->_plutoniumShineHolder->setVisible(false);
    const RGBAImage plain = screen();
    EXPECT_GT(changedPixels(glowing, plain), 500);
}

TEST_F(ZombieRenderTest, AFewFiguresMatchTheirPictures) {
    const char* data = std::getenv("GX_TEST_DATA");
    ASSERT_NE(data, nullptr);
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const std::string outDir = std::string(cacheHome ? cacheHome : "/tmp") + "/golden-failures";
    struct Case {
        const char* name;
        int kind, skill, armour;
    };
    const Case cases[] = {
        {"zombie_1_armour_weapon", 12, 2, 1},
        {"zombie_17_wings", 33, 0, 0},
        {"boss_1", 42, 2, 0},
        {"plutonium_2", 67, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::srand(5);
        auto z = make(c.kind, c.skill, c.armour, 0, Vec2(240, 100));
        // A second of frames: the arms have swung to their rest targets.
        for (int i = 0; i < 59; ++i) frame(1 / 60.f);
        const RGBAImage picture = screen();
        const CompareResult result =
            compareWithGolden(picture, std::string(data) + "/zombies/golden/" + c.name + ".png", 3, outDir, c.name);
        // A few edge pixels may change when a sheet is packed anew (another
        // frame added beside a part); a misplaced part changes hundreds.
        EXPECT_TRUE(result.sizeMatches) << result.message;
        EXPECT_LE(result.pixelsOverTolerance, 12) << result.message;
        z->removeFromParent();
    }
}

} // namespace
} // namespace gx::test
