// The ground of a level reads as the place it is, looked at as a player sees
// a level opened straight (as --level opens it) a few seconds after its
// start, drawn without the HUD: the swamp's floor has one band of grass along
// its top, not two parallel strips with earth between them; the lagoon's sea
// floor under its ground pieces is sand with a texture (ripples, pebbles),
// not one even area; the beach's flat ground and its raised blocks are one sand with ripples, damp
// patches and shells, not one even tan; the city's building fronts show their brickwork, not
// large flat areas of their colour.

#include <gtest/gtest.h>

#include "ScreenContrast.h"

#include "engine/platform/Screenshot.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Scale9Sprite.h"
#include "game/level/hud/Controls.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/level/themes/Catch_beach.h"
#include "game/level/themes/Catch_city.h"
#include "game/level/themes/Catch_lagoon.h"
#include "game/level/themes/Catch_snow.h"
#include "game/level/themes/Catch_swamp.h"
#include "game/ui/widgets/DataNode.h"
#include "game/world/actors/Player.h"
#include "game/world/objects/BottomFish.h"
#include "game/world/objects/Crosshair.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/objects/WaterArea.h"
#include "game/world/zombies/Zombie.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/level/RayCastCallbackForGroundOnly.h"
#include "ProgramTestSupport.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gx::test {
namespace {

// The beach's dry sand: bright tan (red 200 or more, green 170 or more, blue
// 190 or less and 40 or more under the red); not the darker wet sand the wash
// leaves, the white foam or the sea's blue.
bool drySand(const unsigned char* px) {
    return px[0] >= 200 && px[1] >= 170 && px[2] <= 190 && px[0] >= px[2] + 40;
}

// A pixel of the thin foam lace the wash leaves along the sand where the
// sea meets it: pale (every channel 200 or more), white or a little blue
// with the water under it (blue at least the red, by 40 at most), not the
// dry sand's warm tan. Its lines are narrow, so few of their pixels are
// the surf's pure white.
bool laceFoam(const unsigned char* px) {
    return std::min({px[0], px[1], px[2]}) >= 200 && px[2] >= px[0] && px[2] <= px[0] + 40;
}

// The line (in level points over the ground's line) of a beach level's
// lowest sand: the sea meets the sand there, and strips raised over it are
// dunes with no surf. Every beach level looked at here has sand at the
// ground's line itself (45 opens on a dune over it, 55 and 61 on sand 200
// points over it).
float mainSandLine(int) {
    return 0;
}

class LevelGroundLooks : public ProgramTest {
protected:
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // Opens the level straight in a window of the size and lets five seconds
    // of play pass; null when it never opened. One seed for every launch
    // unless told otherwise: the colours a city's buildings draw are the
    // same at each run.
    CatchLevel* openLevel(int number, int width, int height, bool first, const char* seedText = "20261218") {
        const ScopedLaunchSeed seed(seedText);
        setLaunchSize(width, height);
        setLaunchLevel(number);
        if (!(first ? launch() : restartProgram())) return nullptr;
        if (!runUntil([this] { return scene() != nullptr && scene()->getLevel() != nullptr; }, 60)) return nullptr;
        runSeconds(5);
        return scene() ? scene()->getLevel().get() : nullptr;
    }

    // The frame as drawn now without the HUD (RGBA, top row first), and
    // without the level's zombies when asked, for checks of the ground they
    // stand in front of.
    std::vector<unsigned char> levelPicture(int* width, int* height, bool withoutZombies = false) {
        const Size frameSize = view()->getFrameSize();
        *width = static_cast<int>(frameSize.width);
        *height = static_cast<int>(frameSize.height);
        std::vector<Node*> hidden;
        if (scene()->getControls()) hidden.push_back(scene()->getControls().get());
        if (withoutZombies && scene()->getLevel())
            for (const auto& zombie : scene()->getLevel()->_zombies)
                if (zombie) hidden.push_back(zombie.get());
        return frameWithout(view(), hidden);
    }

    // The pixel at column x, row y of an RGBA picture `width` pixels wide.
    static const unsigned char* pixelIn(const std::vector<unsigned char>& rgba, int width, int x, int y) {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }

    // How bright a pixel looks (its luma, 0 to 255).
    static double brightnessOf(const unsigned char* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

    // The row of the water's line in column x of a beach gap: the last pale
    // row (brightness 200 or more, blue at least the red) under `from` with
    // darker water (brightness under 150) within `under` pixels under it; -1
    // when none.
    static int gapWaterLine(const std::vector<unsigned char>& rgba, int width, int height, int x, int from, int under) {
        int line = -1;
        for (int y = std::max(0, from); y + under < height; ++y) {
            const unsigned char* px = pixelIn(rgba, width, x, y);
            if (brightnessOf(px) < 200 || px[2] < px[0]) continue;
            for (int k = 1; k <= under; ++k)
                if (brightnessOf(pixelIn(rgba, width, x, y + k)) < 150) line = y;
        }
        return line;
    }

    // Where a gap between two of the beach's cliffs lies on the screen: its
    // lips' corners, its middle column and the columns of the dry sand 30
    // points inside either cliff's foot.
    struct GapColumns {
        Vec2 left, right;
        int middle = 0, dryLeft = 0, dryRight = 0;
    };
    // A gap of level 61 as the picture shows it: the picture (RGBA, top row
    // first), its size, pixels per point, the cliffs' tops, the gap's middle
    // column, the dry sand's columns beside it, the lips' row and the
    // water's line.
    struct GapView {
        const std::vector<unsigned char>& rgba;
        int width, height;
        float perPoint;
        Vec2 left, right;
        int middle, dryLeft, dryRight, lips, line;
        const unsigned char* at(int x, int y) const { return pixelIn(rgba, width, x, y); }
        double bright(int x, int y) const { return brightnessOf(at(x, y)); }
        int points(float n) const { return std::max(1, static_cast<int>(std::lround(n * perPoint))); }
    };

    // Level 61 opens on its first gap, at 1136x640 and at 1024x768 (seed
    // 7, the controls left out of the picture): `check` sees each gap in
    // sight whose lips and water line are found, and each picture is kept
    // for a look under `look` and its width.
    void eachGapOf61(const std::string& look, const std::function<void(const GapView&)>& check) {
        bool first = true;
        for (const Shot& c : {Shot{61, 1136, 640}, Shot{61, 1024, 768}}) {
            SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
            auto* beach = dynamic_cast<Catch_beach*>(openLevel(c.level, c.width, c.height, first, "7"));
            first = false;
            ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
            int width = 0, height = 0;
            const std::vector<unsigned char> rgba = levelPicture(&width, &height);
            ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
            Node* ground = beach->_groundLayer.get();
            const float perPoint = std::fabs(pixelOf(ground, Vec2(0, 0)).x - pixelOf(ground, Vec2(1, 0)).x);
            for (const Catch_beach::Chasm& chasm : beach->_chasms) {
                const GapColumns columns = gapColumns(ground, chasm, perPoint);
                if (columns.dryLeft < 0 || columns.dryRight >= width) continue;
                const int lips = static_cast<int>(std::lround(columns.left.y));
                const int line = gapWaterLine(rgba, width, height, columns.middle, lips,
                                              std::max(1, static_cast<int>(std::lround(10 * perPoint))));
                if (lips < 0 || line < 0) continue;
                SCOPED_TRACE("the gap from x " + std::to_string(chasm.left));
                check(GapView{rgba, width, height, perPoint, columns.left, columns.right, columns.middle,
                              columns.dryLeft, columns.dryRight, lips, line});
            }
            keepForALook(look + std::to_string(c.width), rgba, width, height);
        }
    }

    // The beach's rising blocks (its slopes' pictures).
    static constexpr const char* kBeachBlocks[] = {
        "beach_ground_1x1_1.png", "beach_ground_2x1_1.png", "beach_ground_2x1_2.png", "beach_ground_2x2_1.png",
        "beach_ground_3x1_4.png", "beach_ground_3x1_5.png", "beach_ground_3x2_1.png", "beach_ground_3x2_2.png",
        "beach_ground_4x1_1.png", "beach_ground_4x1_2.png", "beach_ground_4x2_1.png", "beach_ground_4x2_2.png",
        "beach_ground_4x2_3.png"};

    // Whether column x of the screen lies over one of the beach's rising
    // blocks in sight: a slope carries a shore of its own along its top,
    // which is not the surf along the lowest sand.
    bool overABlock(Node* ground, float x) const {
        for (const char* frame : kBeachBlocks)
            for (const Sprite* block : spritesShowing(ground, frame)) {
                if (!block->isVisible()) continue;
                const Size size = block->getContentSize();
                const float a = pixelOf(block, Vec2(0, 0)).x, b = pixelOf(block, Vec2(size.width, 0)).x;
                if (x >= std::min(a, b) && x <= std::max(a, b)) return true;
            }
        return false;
    }

    // The screen columns from the left to the right of each stretch of the
    // beach's bank that carries a shore behind its crest (the nodes named
    // "bank shore" under `root`, spanning their pieces): like a slope's, that
    // shore is not the surf along the lowest sand.
    std::vector<std::pair<float, float>> bankShoreColumns(const Node* root) const {
        std::vector<std::pair<float, float>> found;
        std::vector<const Node*> open{root};
        while (!open.empty()) {
            const Node* n = open.back();
            open.pop_back();
            for (const Node* child : n->getChildren()) open.push_back(child);
            if (n->getName() != "bank shore" || !n->isVisible()) continue;
            float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
            std::vector<const Node*> pieces{n};
            while (!pieces.empty()) {
                const Node* piece = pieces.back();
                pieces.pop_back();
                for (const Node* child : piece->getChildren()) pieces.push_back(child);
                const auto* sprite = dynamic_cast<const Sprite*>(piece);
                if (!sprite || piece == n) continue;
                const float a = pixelOf(sprite, Vec2(0, 0)).x;
                const float b = pixelOf(sprite, Vec2(sprite->getContentSize().width, 0)).x;
                lo = std::min({lo, a, b});
                hi = std::max({hi, a, b});
            }
            if (lo < hi) found.emplace_back(lo, hi);
        }
        return found;
    }

    GapColumns gapColumns(Node* ground, const Catch_beach::Chasm& chasm, float perPoint) const {
        GapColumns c;
        c.left = pixelOf(ground, Vec2(chasm.left, chasm.lips));
        c.right = pixelOf(ground, Vec2(chasm.right, chasm.lips));
        c.middle = static_cast<int>(std::lround((c.left.x + c.right.x) / 2));
        const int dry = static_cast<int>(std::lround(30 * perPoint));
        c.dryLeft = static_cast<int>(std::lround(c.left.x)) - dry;
        c.dryRight = static_cast<int>(std::lround(c.right.x)) + dry;
        return c;
    }

    // Saves the picture for a look when the test has failed and
    // GX_GALLERY_DIR names a folder.
    void keepForALook(const std::string& name, const std::vector<unsigned char>& rgba, int width, int height) {
        if (const char* dir = std::getenv("GX_GALLERY_DIR"); dir && HasFailure()) {
            EXPECT_TRUE(writeScreenshotPNG(std::string(dir) + "/ground_" + name + ".png", width, height, rgba));
        }
    }

    // The columns of pixels a visible node's picture and its children's
    // cover, widened by `margin` pixels each side, added to `spans`.
    void addColumnsCovered(const Node* node, float margin, std::vector<std::pair<float, float>>* spans) const {
        if (!node->isVisible()) return;
        const Size size = node->getContentSize();
        if (size.width > 0 && size.height > 0) {
            const Vec2 a = pixelOf(node, Vec2(0, 0)), b = pixelOf(node, Vec2(size.width, size.height));
            spans->emplace_back(std::min(a.x, b.x) - margin, std::max(a.x, b.x) + margin);
        }
        for (const Node* child : node->getChildren()) addColumnsCovered(child, margin, spans);
    }

    // A point of a node on the screen, in pixels from the top left.
    Vec2 pixelOf(const Node* node, const Vec2& point) const {
        const Vec2 ui = director->convertToUI(node->convertToWorldSpace(point));
        const GLView* glView = director->getOpenGLView();
        return Vec2(ui.x * glView->getScaleX() + glView->getViewPortRect().origin.x,
                    ui.y * glView->getScaleY() + glView->getViewPortRect().origin.y);
    }

    // Down an upright cut, on the rows from `fromDepth` to `toDepth` points
    // under `line` (in `space`'s points), the colour 3 points on the ground's
    // side (`out` points away from it: +1 or -1) and 3 points past the cut:
    // how many rows are on the screen, on how many the two differ by more
    // than 45 (the sum of the red, green and blue differences), and by how
    // much at worst. A row `skip` names (its two points) is left out.
    struct AcrossACut {
        int rows = 0, apart = 0, worst = 0;
    };
    AcrossACut compareAcrossACut(const std::vector<unsigned char>& rgba, int width, int height, const Node* space,
                                 float cut, float out, float line, float fromDepth, float toDepth,
                                 const std::function<bool(const Vec2&, const Vec2&)>& skip = nullptr) const {
        AcrossACut result;
        for (float depth = fromDepth; depth <= toDepth; depth += 1) {
            const Vec2 inside(cut - out * 3, line - depth), outside(cut + out * 3, line - depth);
            if (skip && skip(inside, outside)) continue;
            const Vec2 in = pixelOf(space, inside);
            const Vec2 on = pixelOf(space, outside);
            const int xi = static_cast<int>(std::lround(in.x)), xo = static_cast<int>(std::lround(on.x));
            const int y = static_cast<int>(std::lround(in.y));
            if (std::min(xi, xo) < 0 || std::max(xi, xo) >= width || y < 0 || y >= height) continue;
            const unsigned char* a = pixelIn(rgba, width, xi, y);
            const unsigned char* b = pixelIn(rgba, width, xo, y);
            const int distance = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
            ++result.rows;
            result.worst = std::max(result.worst, distance);
            if (distance > 45) ++result.apart;
        }
        return result;
    }

    // At a join between a city's flat roof ending at x (its line at `roof`)
    // and the slope beside it (`out` +1 when the slope lies to the right):
    // how many of the points 2 to 7 points out over the slope, from `from` to
    // `to` points over the roof's line, are on screen and how many show a
    // wall's face in `tint` a shade darker: its bricks five sixths as bright,
    // the joints between its courses seven tenths; and how many grey steel
    // pixels lie on the slope's line 10 to 16 points out, a flashing.
    struct RoofJoin {
        int points = 0, face = 0, steel = 0;
    };
    RoofJoin roofJoin(Catch_city* city, const std::vector<unsigned char>& rgba, int width, int height, float x,
                      float roof, float out, const Color3B& tint, float from, float to = 20) const {
        RoofJoin j;
        auto inPicture = [&](const Vec2& at) { return at.x >= 0 && at.x < width && at.y >= 0 && at.y < height; };
        auto shaded = [&tint](const unsigned char* p, float shade) {
            return std::abs(p[0] - tint.r * shade) <= 6 && std::abs(p[1] - tint.g * shade) <= 6 &&
                   std::abs(p[2] - tint.b * shade) <= 6;
        };
        for (float along = 2; along <= 7; along += 0.5f)
            for (float over = from; over <= to; over += 1) {
                const Vec2 at = pixelOf(city, Vec2(x + out * along, roof + over));
                if (!inPicture(at)) continue;
                ++j.points;
                const unsigned char* p = pixelIn(rgba, width, static_cast<int>(at.x), static_cast<int>(at.y));
                j.face += shaded(p, 5.0f / 6.0f) || shaded(p, 0.7f);
            }
        for (float along = 10; along <= 16; along += 0.5f) {
            const float across = x + out * along;
            for (float over = -1; over <= 1; over += 0.5f) {
                const Vec2 at = pixelOf(city, Vec2(across, city->groundPointAtX(Vec2(across, 0)).y + over));
                if (!inPicture(at)) continue;
                const unsigned char* p = pixelIn(rgba, width, static_cast<int>(at.x), static_cast<int>(at.y));
                const int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
                j.steel += hi - lo <= 30 && brightnessOf(p) >= 70 && brightnessOf(p) <= 190;
            }
        }
        return j;
    }

    // The joins where a slope runs up to a taller flat roof at the roof's end
    // (170's rising to the left of it, 140's falling to its right), each
    // opened at 1136x640 and handed to `look` with the picture drawn without
    // the HUD and `out` (+1 when the slope lies to the right), once the flat
    // roof and the slope falling from it are found there.
    struct TallerRoofJoin {
        int level;
        float x, roof;
        bool slopeRight;
    };
    using TallerRoofLook =
        std::function<void(const TallerRoofJoin&, Catch_city*, const std::vector<unsigned char>&, int, int, float)>;
    void lookAtTallerRoofJoins(const TallerRoofLook& look) {
        const TallerRoofJoin joins[] = {{170, -2080, 320, false}, {140, -2320, 320, true}};
        bool first = true;
        for (const auto& join : joins) {
            SCOPED_TRACE("level " + std::to_string(join.level) + ", the roof's end at " + std::to_string(join.x));
            auto* city = dynamic_cast<Catch_city*>(openLevel(join.level, 1136, 640, first));
            first = false;
            ASSERT_NE(city, nullptr) << "the level did not open as the city";
            int width = 0, height = 0;
            const std::vector<unsigned char> rgba = levelPicture(&width, &height);
            ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
            const float out = join.slopeRight ? 1.0f : -1.0f;
            ASSERT_NEAR(city->groundPointAtX(Vec2(join.x - out * 5, 0)).y, join.roof, 0.5f) << "no flat roof there";
            ASSERT_LT(city->groundPointAtX(Vec2(join.x + out * 20, 0)).y, join.roof - 5) << "no slope falls from it";
            look(join, city, rgba, width, height, out);
        }
    }

    // The brightness of the ground's face beside a den (the median of the
    // pixels 45 to 60 points out from its middle, over the rows `from` to `to`
    // points under its frame's top), on the side clear of a neighbouring den
    // (the brighter side); -1 when neither side is in sight.
    double faceBesideDen(const std::vector<unsigned char>& rgba, int width, int height, const Sprite* hollow,
                         float from, float to) const {
        const Node* space = hollow->getParent();
        const Rect den = hollow->getBoundingBox();
        double best = -1;
        for (const float side : {-1.0f, 1.0f}) {
            std::vector<double> values;
            for (float out = 45; out <= 60; out += 1)
                for (float down = from; down <= to; down += 1) {
                    const Vec2 at = pixelOf(space, Vec2(den.getMidX() + side * out, den.getMaxY() - down));
                    const int x = static_cast<int>(std::lround(at.x)), y = static_cast<int>(std::lround(at.y));
                    if (x < 0 || y < 0 || x >= width || y >= height) continue;
                    values.push_back(brightnessOf(pixelIn(rgba, width, x, y)));
                }
            if (values.size() < 100) continue;
            std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
            best = std::max(best, values[values.size() / 2]);
        }
        return best;
    }

    // The node's x under a pixel column of the screen.
    float levelXOfColumn(const Node* node, int column) const {
        const GLView* glView = director->getOpenGLView();
        const float ui = (static_cast<float>(column) - glView->getViewPortRect().origin.x) / glView->getScaleX();
        return node->convertToNodeSpace(director->convertToGL(Vec2(ui, 0))).x;
    }

    // Whether the w x h pixels from (x, y) show a mark: somewhere in them the
    // brightness steps by `step` or more (of 255) between two pixels 2 apart
    // across or down.
    static bool marked(const std::vector<unsigned char>& rgba, int width, int x, int y, int w, int h, double step) {
        for (int j = y; j + 2 < y + h; ++j)
            for (int i = x; i + 2 < x + w; ++i) {
                const double v = brightnessOf(pixelIn(rgba, width, i, j));
                if (std::fabs(brightnessOf(pixelIn(rgba, width, i + 2, j)) - v) >= step ||
                    std::fabs(brightnessOf(pixelIn(rgba, width, i, j + 2)) - v) >= step)
                    return true;
            }
        return false;
    }

    // The squares of 64 pixels wholly inside the parts of the screen a fill
    // of one colour is stretched over, from `skip` points under its top edge
    // down, that show no mark at all (see marked). One colour, even shaded
    // with depth or veiled by water, changes by a small fraction of `step`
    // over 2 pixels; the edge of a ripple, a pebble, a shell or a joint
    // between bricks steps by more. Each bare square's top left pixel;
    // `looked` gets how many squares lay in sight.
    std::vector<Vec2> bareSquares(const std::vector<const Sprite*>& fills, const std::vector<unsigned char>& rgba,
                                  int width, int height, float skip, double step, int* looked) const {
        constexpr int kSquare = 64;
        std::vector<Vec2> bare;
        *looked = 0;
        for (const Sprite* fill : fills) {
            if (!fill->isVisible()) continue;
            const Size size = fill->getContentSize();
            const Vec2 a = pixelOf(fill, Vec2(0, 0)), b = pixelOf(fill, Vec2(size.width, size.height));
            const float skipPixels = skip * std::fabs(pixelOf(fill, Vec2(0, 0)).y - pixelOf(fill, Vec2(0, 1)).y) /
                                     std::max(1e-3f, std::fabs(fill->getScaleY()));
            const int left = std::max(0, static_cast<int>(std::ceil(std::min(a.x, b.x))));
            const int right = std::min(width, static_cast<int>(std::floor(std::max(a.x, b.x))));
            const int top = std::max(0, static_cast<int>(std::ceil(std::min(a.y, b.y) + skipPixels)));
            const int bottom = std::min(height, static_cast<int>(std::floor(std::max(a.y, b.y))));
            for (int y = top; y + kSquare <= bottom; y += kSquare)
                for (int x = left; x + kSquare <= right; x += kSquare) {
                    ++*looked;
                    if (!marked(rgba, width, x, y, kSquare, kSquare, step))
                        bare.emplace_back(static_cast<float>(x), static_cast<float>(y));
                }
        }
        return bare;
    }

    struct Shot {
        int level, width, height;
    };

    // Whether the level's x lies over a spawn pit's opening or the stretch
    // beside it where the surf runs out (70 points to either side): a pit is
    // dug above the waterline, and the surf breaks there (see
    // TheBeachsSurfDoesNotRunAcrossAPitsMouth).
    static bool atAPit(const CatchLevel* level, float x) {
        for (const auto& node : level->_zombieSpawnPits) {
            const auto* pit = dynamic_cast<const DataNode*>(node.get());
            if (pit && pit->rect.size.width > 0 && x >= pit->rect.getMinX() - 70 && x <= pit->rect.getMaxX() + 70)
                return true;
        }
        return false;
    }

    // What stands on the beach's flat sand stands on dry beach, with the surf
    // further back behind it: beside the foot of each palm's trunk, house
    // and border forest that reaches down to a strip's top line, in the
    // columns 3 to 14 points to either side of it (over the strip, not over
    // a pit, a raised block or another palm's trunk), the pixels 3 to 10 points over the line that show the ground or
    // the sea (not a hunter, a zombie or a neighbour's leaves in front) are dry sand, nine in ten or more of them; not
    // the surf: the dark wet sand the wash leaves (red 120 to 199, green at least four fifths of the red, blue at most
    // three quarters of it), the white foam (every channel 225 or more, within 30 of the others) or the sea's blue
    // (blue over red by 40 or more, green 130 or more). Gives back how many feet were looked at (one with 20 or more
    // pixels of the ground beside it). The surf's wet sand lay right on the line and its foam 10 points over it, so
    // every palm and house wall rose out of the wash (levels 29, 45, 55 and 61).
    int expectPropsStandOnDrySand(Catch_beach* beach, const std::vector<unsigned char>& rgba, int width, int height,
                                  float seaLine) {
        const auto surf = [](const unsigned char* px) {
            const int lo = std::min({px[0], px[1], px[2]}), hi = std::max({px[0], px[1], px[2]});
            const bool foam = lo >= 225 && hi - lo <= 30, water = px[2] >= px[0] + 40 && px[1] >= 130;
            const bool wet = px[0] >= 120 && px[0] < 200 && px[1] * 5 >= px[0] * 4 && px[2] * 4 <= px[0] * 3;
            return foam || water || wet;
        };
        std::vector<std::pair<const Sprite*, std::string>> props;
        for (const Sprite* palm : spritesShowing(beach->_palmRoot.get(), "beach_palm_bottom.png"))
            props.emplace_back(palm, "a palm");
        for (const char* frame : {"beach_game_house_1.png", "beach_game_house_2.png", "beach_game_house_3.png",
                                  "beach_game_house_4.png", "beach_game_house_5.png", "beach_border_forest.png"})
            for (const Sprite* prop : spritesShowing(beach->_levelObjectsNode.get(), frame))
                props.emplace_back(prop, frame);
        const std::vector<const Sprite*> strips = spritesShowing(beach->_groundLayer.get(), "beach_ground_1x0_1.png");
        // the columns of the pits, whose rims of sand heaped in front are
        // shaded in the wet sand's tones, of the border forest, whose bank of
        // sand is outlined in them, and of the raised blocks, whose sand
        // rises over the strip's line
        std::vector<std::pair<float, float>> covered;
        const auto cover = [&](const Node* layer, const std::string& frame) {
            for (const Sprite* piece : spritesShowing(layer, frame)) {
                const Vec2 a = pixelOf(piece, Vec2(0, 0)), b = pixelOf(piece, Vec2(piece->getContentSize().width, 0));
                covered.emplace_back(std::min(a.x, b.x), std::max(a.x, b.x));
            }
        };
        for (const char* frame : {"beach_game_swamp_1.png", "beach_game_swamp_2.png", "beach_game_swamp_3.png",
                                  "beach_game_swamp_4.png", "beach_game_hiding_hollow.png", "beach_border_forest.png"})
            cover(beach->_levelObjectsNode.get(), frame);
        for (const char* size : {"1x1_1", "2x1_1", "2x1_2", "2x2_1", "3x1_4", "3x1_5", "3x2_1", "3x2_2", "4x1_1",
                                 "4x1_2", "4x2_1", "4x2_2", "4x2_3"})
            cover(beach->_groundLayer.get(), std::string("beach_ground_") + size + ".png");
        const auto isCovered = [&covered](int x) {
            return std::any_of(covered.begin(), covered.end(), [x](const std::pair<float, float>& piece) {
                return piece.first <= static_cast<float>(x) && static_cast<float>(x) <= piece.second;
            });
        };
        // the columns of the palms' trunks: a trunk beside another's foot
        // stands in front of the sand there, its brown in the wet sand's tones
        std::vector<std::pair<float, float>> trunks;
        for (const auto& [prop, what] : props) {
            if (!prop->isVisible() || what != "a palm") continue;
            const Vec2 a = pixelOf(prop, Vec2(0, 0)), b = pixelOf(prop, Vec2(prop->getContentSize().width, 0));
            trunks.emplace_back(std::min(a.x, b.x), std::max(a.x, b.x));
        }
        const auto besideATrunk = [&trunks](int x, float left, float right) {
            return std::any_of(trunks.begin(), trunks.end(), [&](const std::pair<float, float>& t) {
                return (t.first != left || t.second != right) && t.first <= static_cast<float>(x) &&
                       static_cast<float>(x) <= t.second;
            });
        };
        int feet = 0;
        for (const auto& [prop, what] : props) {
            if (!prop->isVisible()) continue;
            const Size size = prop->getContentSize();
            const Vec2 a = pixelOf(prop, Vec2(0, 0)), b = pixelOf(prop, Vec2(size.width, size.height));
            const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
            const float top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
            for (const Sprite* strip : strips) {
                // a dune raised over the lowest sand has no wash along it
                if (!strip->isVisible() || std::fabs(strip->getPositionY() - seaLine) > 1) continue;
                const float line = strip->getContentSize().height / 2;
                const Vec2 p = pixelOf(strip, Vec2(0, line)),
                           q = pixelOf(strip, Vec2(strip->getContentSize().width, line));
                const float perPoint = std::fabs(pixelOf(strip, Vec2(0, 1)).y - pixelOf(strip, Vec2(0, 0)).y);
                const float from = std::min(p.x, q.x), to = std::max(p.x, q.x), row = p.y;
                // the prop reaches down to the line inside the strip's span
                if (to < left || from > right || bottom < row - 3 * perPoint || top > row - 20 * perPoint) continue;
                const int low = static_cast<int>(std::lround(row - 3 * perPoint));
                const int high = static_cast<int>(std::lround(row - 10 * perPoint));
                if (high < 0 || low >= height) continue;
                int pixels = 0, sandy = 0;
                for (const float side : {-1.0f, 1.0f}) {
                    const float edge = side < 0 ? left : right;
                    for (float d = 3; d <= 14; d += 1 / perPoint) {
                        const int x = static_cast<int>(std::lround(edge + side * d * perPoint));
                        if (x < 0 || x >= width || x < from || x > to || isCovered(x) || besideATrunk(x, left, right))
                            continue;
                        for (int y = high; y <= low; ++y) {
                            const unsigned char* px = pixelIn(rgba, width, x, y);
                            const bool dry = drySand(px);
                            pixels += dry || surf(px);
                            sandy += dry;
                        }
                    }
                }
                if (pixels < 20) continue;
                ++feet;
                EXPECT_GE(sandy * 10, pixels * 9)
                    << "the foot of " << what << " at column " << std::lround(left) << " to " << std::lround(right)
                    << " stands in the surf: " << sandy << " of " << pixels << " pixels beside it are dry sand";
            }
        }
        return feet;
    }

    // The beach's sand seen in its front lies in beds (see
    // TheBeachsSandFrontLiesInBedsDownItsDepth): down the screen from 50
    // points under the top of the widest fill of the sand's colour in sight,
    // the rows' brightness (each the median over the fill's columns) falls
    // into three or more bands of their own, each a run of 6 points or more
    // lighter (or darker) than the mean of the rows by 3 of 255 or more, a
    // step the eye sees. False when less than a third of the screen's width
    // or 120 points of the sand's depth are in sight (a failure when
    // `needed`).
    bool expectSandInBeds(Catch_beach* beach, const std::vector<unsigned char>& rgba, int width, int height,
                          bool needed) {
        // the widest fill in sight, and its columns and rows from 50 points
        // under its top down to its foot or the screen's bottom
        int left = 0, right = 0, top = 0, bottom = 0;
        float perPoint = 0;
        for (const Sprite* fill : spritesShowing(beach->_backLayer.get(), "beach_ground_color.png")) {
            if (!fill->isVisible()) continue;
            const Size size = fill->getContentSize();
            const Vec2 a = pixelOf(fill, Vec2(0, 0)), b = pixelOf(fill, Vec2(size.width, size.height));
            const int l = std::max(0, static_cast<int>(std::ceil(std::min(a.x, b.x))));
            const int r = std::min(width, static_cast<int>(std::floor(std::max(a.x, b.x))));
            if (r - l <= right - left) continue;
            left = l;
            right = r;
            perPoint = std::fabs(pixelOf(fill, Vec2(0, 0)).y - pixelOf(fill, Vec2(0, 1)).y) /
                       std::max(1e-3f, std::fabs(fill->getScaleY()));
            top = std::max(0, static_cast<int>(std::ceil(std::min(a.y, b.y) + 50 * perPoint)));
            bottom = std::min(height, static_cast<int>(std::floor(std::max(a.y, b.y))));
        }
        if ((right - left) * 3 < width || static_cast<float>(bottom - top) < 120 * perPoint) {
            EXPECT_FALSE(needed) << "too little of the sand's front in sight";
            return false;
        }
        std::vector<double> rows;
        for (int y = top; y < bottom; ++y) {
            std::vector<double> row;
            for (int x = left; x < right; x += 2) row.push_back(brightnessOf(pixelIn(rgba, width, x, y)));
            std::nth_element(row.begin(), row.begin() + row.size() / 2, row.end());
            rows.push_back(row[row.size() / 2]);
        }
        double mean = 0;
        for (const double v : rows) mean += v;
        mean /= static_cast<double>(rows.size());
        // the bands: runs of rows on one side of the mean by 3 or more, a
        // row nearer the mean not ending a run
        int bands = 0, side = 0, run = 0;
        const int least = static_cast<int>(std::lround(6 * perPoint));
        for (const double v : rows) {
            const int now = v >= mean + 3 ? 1 : v <= mean - 3 ? -1 : 0;
            if (now == 0) continue;
            if (now != side) {
                side = now;
                run = 0;
            }
            if (++run == least) ++bands;
        }
        EXPECT_GE(bands, 3) << "the sand's front shows " << bands << " bands down its depth";
        return true;
    }

    // Opens each of the levels as a `Level` in a window of the size, and
    // expects no bare square (see bareSquares) in the parts of the screen
    // the fills of `fillFrame` that `layerOf` holds are stretched over, from
    // `skip` points under their top (the pieces over them draw their own
    // surface there): the ground is marked all over, never a patch of one
    // plain colour. Levels with no such square in sight are passed over, so
    // long as `inSight` of them showed some.
    // `alsoCheck`, when given, looks at each level's picture too: the checks
    // of the whole theme share the one launch per level.
    template <class Level, class LayerOf>
    void
    expectNoBareGround(const std::vector<int>& levels, int windowWidth, int windowHeight, LayerOf layerOf,
                       const char* fillFrame, float skip, double step, size_t inSight, const std::string& look,
                       const std::function<void(Level*, const std::vector<unsigned char>&, int, int)>& alsoCheck = {}) {
        bool first = true;
        size_t seen = 0;
        for (const int number : levels) {
            SCOPED_TRACE("level " + std::to_string(number));
            auto* level = dynamic_cast<Level*>(openLevel(number, windowWidth, windowHeight, first));
            first = false;
            ASSERT_NE(level, nullptr) << "the level did not open in its area";
            int width = 0, height = 0;
            // (without the zombies: their eyes and teeth are no part of the ground)
            const std::vector<unsigned char> rgba = levelPicture(&width, &height, true);
            ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
            if (alsoCheck) alsoCheck(level, rgba, width, height);
            int looked = 0;
            const std::vector<Vec2> bare =
                bareSquares(spritesShowing(layerOf(level), fillFrame), rgba, width, height, skip, step, &looked);
            if (looked == 0) continue;
            ++seen;
            std::string where;
            for (const Vec2& at : bare)
                where +=
                    " (" + std::to_string(static_cast<int>(at.x)) + ", " + std::to_string(static_cast<int>(at.y)) + ")";
            EXPECT_TRUE(bare.empty()) << bare.size() << " of " << looked << " squares of 64 pixels are bare, at"
                                      << where;
            keepForALook(look + "_" + std::to_string(number), rgba, width, height);
        }
        EXPECT_GE(seen, inSight) << "too few levels show their ground's fill";
    }
};

// The swamp's grass green, and its earth brown, as its ground's pictures
// draw them.
bool swampGrass(const unsigned char* p) {
    return p[1] > p[0] + 25 && p[1] > p[2] + 25;
}
bool swampEarth(const unsigned char* p) {
    return p[0] > p[2] + 20 && p[0] > p[1] + 8;
}

// Along each column of the screen over the swamp's flat floor, the rows from
// just under the grass's top edge (12 points over the walking line) to 70
// points under it hold one run of grass-green pixels: the floor's grass band
// with its tufts. Its front strip drew a thin grass line of its own over a
// strip of earth, above the band of the ground's pattern, so that nearly
// every column crossed two bands. (Runs closer than 3 pixels count as one: a
// stalk's dark line does not split the band; a run shorter than 3 is not a
// band. Columns within 60 points of a raised block are left out.)
TEST_F(LevelGroundLooks, TheSwampsFloorShowsOneBandOfGrassAlongItsTop) {
    const struct { int level, width, height; } cases[] = {{2, 1136, 640}, {33, 1136, 640}, {2, 800, 600}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* swamp = dynamic_cast<Catch_swamp*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(swamp, nullptr) << "the level did not open as the swamp";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto grass = [&](int x, int y) { return swampGrass(pixelIn(rgba, width, x, y)); };
        // the raised blocks' stretches of the level, 60 points wider
        std::vector<std::pair<float, float>> raised;
        for (const char* frame : {"swamp_ground_2x0_1.png", "swamp_ground_2x3_1.png"})
            for (const Sprite* block : spritesShowing(swamp->_backLayer.get(), frame)) {
                const float a = swamp->convertToNodeSpace(block->convertToWorldSpace(Vec2(0, 0))).x;
                const float b =
                    swamp->convertToNodeSpace(block->convertToWorldSpace(Vec2(block->getContentSize().width, 0))).x;
                raised.emplace_back(std::min(a, b) - 60, std::max(a, b) + 60);
            }
        int columns = 0, withGrass = 0, twoBands = 0;
        for (int x = 1; x < width; x += 3) {
            const float levelX = levelXOfColumn(swamp, x);
            if (std::any_of(raised.begin(), raised.end(), [levelX](const std::pair<float, float>& r) {
                    return r.first <= levelX && levelX <= r.second;
                }))
                continue;
            const int top = static_cast<int>(std::lround(pixelOf(swamp, Vec2(levelX, 12)).y));
            const int bottom = static_cast<int>(std::lround(pixelOf(swamp, Vec2(levelX, -70)).y));
            if (top < 0 || bottom >= height || bottom <= top) continue;
            ++columns;
            // runs of grass as [first, last] rows, those closer than 3 joined
            std::vector<std::pair<int, int>> runs;
            for (int y = top; y <= bottom; ++y) {
                if (!grass(x, y)) continue;
                if (!runs.empty() && y - runs.back().second <= 3)
                    runs.back().second = y;
                else
                    runs.emplace_back(y, y);
            }
            const auto bands = std::count_if(runs.begin(), runs.end(),
                                             [](const std::pair<int, int>& r) { return r.second - r.first >= 2; });
            withGrass += bands > 0 ? 1 : 0;
            twoBands += bands > 1 ? 1 : 0;
        }
        ASSERT_GE(columns * 3, width / 4) << "too little flat floor in sight";
        EXPECT_GE(withGrass * 10, columns * 9) << withGrass << " of " << columns << " columns cross the grass";
        EXPECT_LE(twoBands * 10, columns) << twoBands << " of " << columns << " columns cross two bands of grass";
        keepForALook("swamp_" + std::to_string(c.level), rgba, width, height);
    }
}

// A 4:3 window frames the hunter lower and shows more of what lies under the
// ground: the swamp's earth still fills the picture to its foot. Its solid
// strip ended 290 points under the ground line, and the view's bottom bound
// lies at 300: ten rows of the black behind the level showed along the
// bottom at 1024x768.
TEST_F(LevelGroundLooks, TheSwampsEarthReachesTheFootOfATallWindow) {
    const Shot shots[] = {{2, 1024, 768}, {10, 1024, 768}, {2, 800, 600}};
    bool first = true;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_NE(dynamic_cast<Catch_swamp*>(openLevel(c.level, c.width, c.height, first)), nullptr);
        first = false;
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        int black = 0;
        for (int y = height - 4; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = pixelIn(rgba, width, x, y);
                black += p[0] < 8 && p[1] < 8 && p[2] < 8;
            }
        EXPECT_EQ(black, 0) << black << " black pixels in the picture's bottom four rows";
        keepForALook("swamp_foot_" + std::to_string(c.level), rgba, width, height);
    }
}

// The swamp's raised blocks in sight, each as its stretch of the level: a
// flat block's body (its picture has 20 points of room at each side of it)
// or a slope block's whole picture.
struct SwampBlock {
    float from, to;
    bool flat;
};
std::vector<SwampBlock> swampBlocksOf(Catch_swamp* swamp) {
    std::vector<SwampBlock> blocks;
    for (const char* frame : {"swamp_ground_2x0_1.png", "swamp_ground_2x3_1.png"})
        for (const Sprite* block : spritesShowing(swamp->_backLayer.get(), frame)) {
            const float a = swamp->convertToNodeSpace(block->convertToWorldSpace(Vec2(0, 0))).x;
            const float b =
                swamp->convertToNodeSpace(block->convertToWorldSpace(Vec2(block->getContentSize().width, 0))).x;
            const bool flat = std::string(frame) == "swamp_ground_2x0_1.png";
            blocks.push_back({std::min(a, b) + (flat ? 20 : 0), std::max(a, b) - (flat ? 20 : 0), flat});
        }
    return blocks;
}

// The ends of the runs of raised swamp ground that no other block closes:
// each a flat block's end and the way out of it (-1 to the left, 1 to the
// right).
std::vector<std::pair<float, int>> openSwampEndsOf(const std::vector<SwampBlock>& blocks) {
    std::vector<std::pair<float, int>> ends;
    for (const SwampBlock& block : blocks) {
        if (!block.flat) continue;
        for (const int out : {-1, 1}) {
            const float end = out > 0 ? block.to : block.from;
            if (std::none_of(blocks.begin(), blocks.end(), [&](const SwampBlock& other) {
                    return other.from < end + 10 * out && end + 10 * out < other.to;
                }))
                ends.emplace_back(end, out);
        }
    }
    return ends;
}

// Where a run of the swamp's raised flat blocks ends with no block beside
// it, its earth ends as a bank would: no more than its top 40 points drop
// sheer, and under that the earth reaches out from the block's end at least
// one point for every two further down (a heap of fallen earth sloping to
// the floor), down to 105 points under the grass's walking line, just over
// the floor's grass. The block's side was one sheer earth wall under its
// grass like a table's edge. The earth is read along each row from outside
// the end inward: the first brown pixel is the bank's outline.
TEST_F(LevelGroundLooks, TheSwampsRaisedGroundEndsInABankNotASheerWall) {
    const Shot shots[] = {{10, 1136, 640}, {10, 1024, 768}};
    bool first = true;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* swamp = dynamic_cast<Catch_swamp*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(swamp, nullptr) << "the level did not open as the swamp";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto earth = [&](int x, int y) { return swampEarth(pixelIn(rgba, width, x, y)); };
        int ends = 0;
        for (const auto& [end, out] : openSwampEndsOf(swampBlocksOf(swamp))) {
            const Vec2 near = pixelOf(swamp, Vec2(end - 15 * out, 125)),
                       far = pixelOf(swamp, Vec2(end + 110 * out, 20));
            if (std::min(near.x, far.x) < 0 || std::max(near.x, far.x) >= width || near.y < 0 || far.y >= height)
                continue;
            ++ends;
            SCOPED_TRACE("the end at x " + std::to_string(end));
            for (int depth = 40; depth <= 105; depth += 5) {
                const int row = static_cast<int>(std::lround(pixelOf(swamp, Vec2(end, 125 - depth)).y));
                const int from = static_cast<int>(std::lround(pixelOf(swamp, Vec2(end + 110 * out, 0)).x));
                const int to = static_cast<int>(std::lround(pixelOf(swamp, Vec2(end - 15 * out, 0)).x));
                int column = from;
                while (column != to && !earth(column, row)) column -= out;
                const float reach = (levelXOfColumn(swamp, column) - end) * out;
                EXPECT_GE(reach, (depth - 40) / 2.0f)
                    << depth << " points under the top the earth reaches " << reach << " points out";
            }
        }
        EXPECT_GE(ends, 1) << "no open end of raised ground in sight";
        keepForALook("swamp_bank_" + std::to_string(c.level), rgba, width, height);
    }
}

// Where a run of the swamp's raised flat blocks ends in a bank, the floor's
// grass band ends against the foot of the bank's slope of fallen earth, not
// in an upright edge: read along rows of the band from the block's end
// outward, its grass begins 20 points or more further out 10 points over the
// floor's walking line than 20 points under it. The band began at the same
// column in every row, a straight edge against the block's foot.
TEST_F(LevelGroundLooks, TheSwampsFloorGrassMeetsABanksFootOnASlope) {
    auto* swamp = dynamic_cast<Catch_swamp*>(openLevel(10, 1136, 640, true));
    ASSERT_NE(swamp, nullptr) << "the level did not open as the swamp";
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = levelPicture(&width, &height);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
    const auto grass = [&](int x, int y) { return swampGrass(pixelIn(rgba, width, x, y)); };
    int ends = 0;
    for (const auto& [end, out] : openSwampEndsOf(swampBlocksOf(swamp))) {
        // the first grass column out from the block's end along the row
        // `over` points over the floor's walking line, in points out
        const auto grassFrom = [&](float over) {
            const int row = static_cast<int>(std::lround(pixelOf(swamp, Vec2(end, over)).y));
            const int first = static_cast<int>(std::lround(pixelOf(swamp, Vec2(end, 0)).x));
            const int last = static_cast<int>(std::lround(pixelOf(swamp, Vec2(end + 160 * out, 0)).x));
            if (row < 0 || row >= height || std::min(first, last) < 0 || std::max(first, last) >= width) return -1.0f;
            int column = first;
            while (column != last && !grass(column, row)) column += out;
            return (levelXOfColumn(swamp, column) - end) * out;
        };
        const float high = grassFrom(10), low = grassFrom(-20);
        if (high < 0 || low < 0) continue;
        ++ends;
        EXPECT_GE(high, low + 20) << "the band's grass begins " << high << " points out over the line and " << low
                                  << " under it, at the end at x " << end;
    }
    EXPECT_GE(ends, 1) << "no open end of raised ground in sight";
    keepForALook("swamp_bank_foot_10", rgba, width, height);
}

// The swamp's raised mound is one piece of ground under one turf: its ramps
// (the slope leading up onto a run of flat blocks, and the bank where such a
// run ends with no block beside it) carry the same grass down their faces.
// Down each column across a ramp's face, from 150 points over the floor's
// walking line, the first earth met lies under a run of grass-green 6 pixels
// long or more (three rows of the turf's darker rim just over the earth do
// not break it) in 8 of 10 columns: the slope's rising middle (its frame's
// middle two fifths) and the bank's face from 25 to 85 points out from the
// block's end. The bank's face was bare earth under a pale line, with grass
// over its shoulder only.
TEST_F(LevelGroundLooks, TheSwampsMoundCarriesItsTurfDownBothRamps) {
    auto* swamp = dynamic_cast<Catch_swamp*>(openLevel(10, 1136, 640, true));
    ASSERT_NE(swamp, nullptr) << "the level did not open as the swamp";
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = levelPicture(&width, &height);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
    const auto grass = [&](int x, int y) { return swampGrass(pixelIn(rgba, width, x, y)); };
    const auto earth = [&](int x, int y) { return swampEarth(pixelIn(rgba, width, x, y)); };
    struct Face {
        bool bank;
        float from, to; // its columns' stretch of the level
    };
    std::vector<Face> faces;
    const std::vector<SwampBlock> blocks = swampBlocksOf(swamp);
    for (const SwampBlock& block : blocks)
        if (!block.flat)
            faces.push_back(
                {false, block.from + 0.3f * (block.to - block.from), block.from + 0.7f * (block.to - block.from)});
    for (const auto& [end, out] : openSwampEndsOf(blocks))
        faces.push_back(
            {true, std::min(end + 25.0f * out, end + 85.0f * out), std::max(end + 25.0f * out, end + 85.0f * out)});
    int seen[2] = {0, 0};
    for (const Face& face : faces) {
        const int first = static_cast<int>(std::ceil(pixelOf(swamp, Vec2(face.from, 0)).x));
        const int last = static_cast<int>(std::floor(pixelOf(swamp, Vec2(face.to, 0)).x));
        const int top = static_cast<int>(std::lround(pixelOf(swamp, Vec2(face.from, 150)).y));
        const int bottom = static_cast<int>(std::lround(pixelOf(swamp, Vec2(face.from, 0)).y));
        if (first < 0 || last >= width || top < 0 || bottom >= height || last - first < 20) continue;
        ++seen[face.bank];
        SCOPED_TRACE(std::string(face.bank ? "the bank" : "the slope") + " from x " + std::to_string(face.from));
        int columns = 0, turfed = 0;
        for (int x = first; x <= last; ++x) {
            int y = top;
            while (y < bottom && !earth(x, y)) ++y;
            if (y >= bottom) continue;
            ++columns;
            int above = y - 1;
            while (above > y - 4 && !grass(x, above)) --above;
            int run = 0;
            while (above - run >= top && grass(x, above - run)) ++run;
            turfed += run >= 6;
        }
        ASSERT_GE(columns, 20) << "too little of the ramp in sight";
        EXPECT_GE(turfed * 10, columns * 8) << turfed << " of " << columns << " columns show turf over the earth";
    }
    EXPECT_GE(seen[0], 1) << "no slope in sight";
    EXPECT_GE(seen[1], 1) << "no bank in sight";
    keepForALook("swamp_ramps_10", rgba, width, height);
}

// At the foot of the bank where a run of the swamp's raised flat blocks ends,
// the bank's turf and the floor's grass band are one piece of ground: from
// 60 to 120 points out from the block's end and from 20 points under the
// floor's walking line to 10 over it, no more than one pixel in 25 is
// earth. The bank's toe of bare earth reached out over the floor's band
// there, so that the band looked pasted on against it.
TEST_F(LevelGroundLooks, TheSwampsBankMeetsTheFloorInOneGrass) {
    auto* swamp = dynamic_cast<Catch_swamp*>(openLevel(10, 1136, 640, true));
    ASSERT_NE(swamp, nullptr) << "the level did not open as the swamp";
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = levelPicture(&width, &height);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
    const auto earth = [&](int x, int y) { return swampEarth(pixelIn(rgba, width, x, y)); };
    int feet = 0;
    for (const auto& [end, out] : openSwampEndsOf(swampBlocksOf(swamp))) {
        const Vec2 a = pixelOf(swamp, Vec2(end + 60.0f * out, 10)), b = pixelOf(swamp, Vec2(end + 120.0f * out, -20));
        const int left = static_cast<int>(std::lround(std::min(a.x, b.x)));
        const int right = static_cast<int>(std::lround(std::max(a.x, b.x)));
        const int top = static_cast<int>(std::lround(a.y)), bottom = static_cast<int>(std::lround(b.y));
        if (left < 0 || right >= width || top < 0 || bottom >= height) continue;
        ++feet;
        int pixels = 0, bare = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                ++pixels;
                bare += earth(x, y);
            }
        EXPECT_LE(bare * 25, pixels) << bare << " of " << pixels << " pixels are earth at the bank's foot at x " << end;
    }
    EXPECT_GE(feet, 1) << "no bank's foot in sight";
    keepForALook("swamp_bank_meets_floor_10", rgba, width, height);
}

// Under the swamp's grass a player sees a bank of soil in section, not bare
// flat dirt: over the raised flat blocks' bodies (from 30 points in from
// their ends, 30 to 90 points over the floor's walking line) and over the
// open floor (60 to 190 points under its line, away from the blocks and the
// pits), stones and roots show lighter than the soil around them (and not
// green, as the grass's tufts hanging over its top are) in many columns; the floor's earth darkens and turns cooler
// (bluer for its red) with depth; and all of it stays clearly darker than its grass top (5 points under the raised
// grass's crest, 140 points over the line, or the floor's, 15 over it). The earth was one colour along each row, with a
// few darker spots.
TEST_F(LevelGroundLooks, TheSwampsEarthShowsStonesRootsAndDepth) {
    const struct {
        Shot shot;
        const char* name;
        float grass, high, low; // heights over the floor's line
        bool onBlocks;
    } areas[] = {{{10, 1136, 640}, "the raised bank", 135, 90, 30, true},
                 {{2, 1024, 768}, "the floor", 10, -60, -190, false}};
    bool first = true;
    for (const auto& area : areas) {
        SCOPED_TRACE(area.name);
        auto* swamp = dynamic_cast<Catch_swamp*>(openLevel(area.shot.level, area.shot.width, area.shot.height, first));
        first = false;
        ASSERT_NE(swamp, nullptr) << "the level did not open as the swamp";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        std::vector<std::pair<float, float>> bodies, kept;
        for (const char* frame : {"swamp_ground_2x0_1.png", "swamp_ground_2x3_1.png"})
            for (const Sprite* block : spritesShowing(swamp->_backLayer.get(), frame)) {
                const float a = swamp->convertToNodeSpace(block->convertToWorldSpace(Vec2(0, 0))).x;
                const float b =
                    swamp->convertToNodeSpace(block->convertToWorldSpace(Vec2(block->getContentSize().width, 0))).x;
                if (std::string(frame) == "swamp_ground_2x0_1.png")
                    bodies.emplace_back(std::min(a, b) + 50, std::max(a, b) - 50);
                kept.emplace_back(std::min(a, b) - 60, std::max(a, b) + 60);
            }
        for (int n = 1; n <= 4; ++n)
            for (const Sprite* pit : spritesShowing(swamp, "swamp_game_swamp_" + std::to_string(n) + ".png")) {
                const float a = swamp->convertToNodeSpace(pit->convertToWorldSpace(Vec2(0, 0))).x;
                const float b =
                    swamp->convertToNodeSpace(pit->convertToWorldSpace(Vec2(pit->getContentSize().width, 0))).x;
                kept.emplace_back(std::min(a, b) - 60, std::max(a, b) + 60);
            }
        const auto inside = [](const std::vector<std::pair<float, float>>& stretches, float x) {
            return std::any_of(stretches.begin(), stretches.end(),
                               [x](const std::pair<float, float>& s) { return s.first <= x && x <= s.second; });
        };
        std::vector<int> columns;
        for (int x = 0; x < width; ++x) {
            const float levelX = levelXOfColumn(swamp, x);
            if (area.onBlocks ? inside(bodies, levelX) : !inside(kept, levelX)) columns.push_back(x);
        }
        ASSERT_GE(columns.size(), 60u) << "too little of it in sight";
        const auto rowAt = [&](float h) { return static_cast<int>(std::lround(pixelOf(swamp, Vec2(0, h)).y)); };
        const int fromRow = std::max(0, rowAt(area.high)), toRow = std::min(height - 1, rowAt(area.low));
        ASSERT_GE(toRow - fromRow, 40) << "too few of its rows in sight";
        ASSERT_GE(rowAt(area.grass), 0);
        std::vector<double> grass;
        for (const int x : columns) grass.push_back(brightnessOf(pixelIn(rgba, width, x, rowAt(area.grass))));
        std::nth_element(grass.begin(), grass.begin() + grass.size() / 2, grass.end());
        const double grassTop = grass[grass.size() / 2];
        std::vector<double> middle, cool;
        std::vector<bool> lit(columns.size(), false);
        for (int y = fromRow; y <= toRow; ++y) {
            std::vector<double> light, blue;
            for (const int x : columns) {
                const unsigned char* p = pixelIn(rgba, width, x, y);
                light.push_back(brightnessOf(p));
                blue.push_back(p[2] / std::max(1.0, 1.0 * p[0]));
            }
            std::vector<double> sorted = light;
            std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
            std::nth_element(blue.begin(), blue.begin() + blue.size() / 2, blue.end());
            middle.push_back(sorted[sorted.size() / 2]);
            cool.push_back(blue[blue.size() / 2]);
            // (grass tufts hanging over the earth's top are no stones)
            for (size_t i = 0; i < columns.size(); ++i) {
                const unsigned char* p = pixelIn(rgba, width, columns[i], y);
                lit[i] = lit[i] || (light[i] >= middle.back() + 15 && p[1] <= p[0] + 4);
            }
        }
        const auto litColumns = std::count(lit.begin(), lit.end(), true);
        EXPECT_GE(litColumns * 10, static_cast<long>(columns.size()))
            << litColumns << " of " << columns.size() << " columns show a stone or a root";
        EXPECT_LE(*std::max_element(middle.begin(), middle.end()), grassTop - 25)
            << "the earth is not clearly darker than the grass top (" << grassTop << ")";
        if (!area.onBlocks) {
            const size_t n = middle.size() / 5;
            double top = 0, bottom = 0, topCool = 0, bottomCool = 0;
            for (size_t i = 0; i < n; ++i) {
                top += middle[i] / n;
                bottom += middle[middle.size() - 1 - i] / n;
                topCool += cool[i] / n;
                bottomCool += cool[cool.size() - 1 - i] / n;
            }
            EXPECT_GE(top - bottom, 8) << "the earth hardly darkens with depth";
            EXPECT_GE(bottomCool, topCool + 0.08) << "the deep earth is no cooler than the soil under the grass";
        }
        keepForALook("swamp_earth_" + std::to_string(area.shot.level), rgba, width, height);
    }
}

// Every level of the lagoon (66 to 90 and 151 to 163) and of the beach (29
// to 63 and its later ones), opened at 1136x640: the sand under the
// ground's surface (from 50 points under the top of each fill of the sand's
// colour) is marked all over, with ripples, patches, pebbles and shells: no
// square of 64 pixels in it (about the hunter's height) is bare (see
// bareSquares: nowhere in it does the brightness step by 6 or more of 255
// between pixels 2 apart). One sand colour stretched over the floor, or one
// tan over the beach with a few pale dots, left wide plain patches of
// ground under the hunter.
const std::vector<int> kLagoonLevels = {66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77, 78,
                                        79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90, 151,
                                        152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163};
const std::vector<int> kBeachLevels = {29, 30, 31, 34, 35, 36, 37, 38,  39,  40,  41,  42,  43,
                                       44, 45, 46, 47, 48, 49, 50, 51,  52,  53,  54,  55,  56,
                                       57, 58, 59, 60, 61, 62, 63, 199, 200, 213, 214, 216, 218};

// What lies under the lagoon's water line is seen through the water: on
// every lagoon level, in each column where the water lies wholly in front of
// the floor's drawn top (it lies deep enough under the line; clear of the
// hunter and the bottom fish), no row from the floor's top
// down shows the dry sand's warm tan (red over green by 8 of 255 or more and
// over blue by 30 or more) in a run wider than a starfish lying there, 48
// points or more.
// A flat strip's top band was left out of the floor's shade and the water
// over it: a tan strip with straight ends and a ruled lower edge lay along
// the walking line in the shallow water (level 84), in front of the
// sea-green floor beside and under it.
TEST_F(LevelGroundLooks, TheLagoonsSeaFloorIsMarkedSandWithNoBarePatch) {
    const auto underTheWatersTint = [this](Catch_lagoon* lagoon, const std::vector<unsigned char>& rgba, int width,
                                           int height) {
        const Node* ground = lagoon->_groundNode.get();
        ASSERT_NE(ground, nullptr);
        const float perPoint = std::fabs(pixelOf(ground, Vec2(0, 0)).y - pixelOf(ground, Vec2(0, 1)).y);
        ASSERT_GT(perPoint, 0.1f);
        std::vector<std::pair<float, float>> hidden;
        const auto spanOf = [&](const Node* node, float margin) { addColumnsCovered(node, margin, &hidden); };
        if (const auto player = lagoon->getPlayer()) spanOf(player.get(), 4);
        for (const auto& fish : lagoon->_bottomFishes)
            if (fish && fish->getBackgroundSprite()) spanOf(fish->getBackgroundSprite(), 4);
        // the first row of the floor in each column looked at, -1 elsewhere
        std::vector<int> floorTop(static_cast<size_t>(width), -1);
        for (int x = 0; x < width; ++x) {
            if (std::any_of(hidden.begin(), hidden.end(),
                            [x](const std::pair<float, float>& h) { return x >= h.first && x <= h.second; }))
                continue;
            const float levelX = levelXOfColumn(ground, x);
            const float top = lagoon->groundTopDrawnAt(levelX);
            if (std::isnan(top) || lagoon->waterInFrontAt(top) < 0.999f) continue;
            floorTop[static_cast<size_t>(x)] =
                std::max(0, static_cast<int>(std::lround(pixelOf(ground, Vec2(levelX, top)).y)));
        }
        const auto warm = [](const unsigned char* p) { return p[0] >= p[1] + 8 && p[0] >= p[2] + 30; };
        const int starfish = static_cast<int>(std::lround(48 * perPoint));
        std::string where;
        int strips = 0;
        for (int y = 0; y < height; ++y) {
            int run = 0;
            for (int x = 0; x <= width; ++x) {
                const bool in =
                    x < width && floorTop[static_cast<size_t>(x)] >= 0 && y >= floorTop[static_cast<size_t>(x)];
                if (in && warm(pixelIn(rgba, width, x, y))) {
                    ++run;
                    continue;
                }
                if (run >= starfish && strips++ < 6)
                    where += " row " + std::to_string(y) + " columns " + std::to_string(x - run) + " to " +
                             std::to_string(x - 1) + ";";
                run = 0;
            }
        }
        EXPECT_EQ(strips, 0) << strips << " runs of dry tan sand of 48 points or more lie under the water, at" << where;
    };
    expectNoBareGround<Catch_lagoon>(
        kLagoonLevels, 1136, 640, [](Catch_lagoon* l) { return l->_backgroundNode.get(); }, "lagoon_ground_color.png",
        50, 6, kLagoonLevels.size() * 2 / 3, "lagoon", underTheWatersTint);
}

// On every beach level too the sand's front lies in beds (see
// expectSandInBeds) wherever enough of its depth is in sight, and the pale
// bits of shell in it (red 180 of 255 or more, blue at least 72 hundredths
// of the red: the sand's tans and lit ripples are far warmer) lie scattered
// through its depth, not along a line: of the ones from 50 points under the
// top of the fills of the sand's colour down (each counted once in each row
// it crosses, so a large shell weighs little more than a grain; clear of
// the pits and hollows), when 60 or more are in sight, no band of rows 12
// points tall holds half of them or more.
// The shells and grit lay in one bed of the sand's tile, with its sticks of
// driftwood beside them, and the tiles laid side by side set the same
// pebbles, shells and sticks in a ruled row straight through a dune
// whatever its shape (level 37).
TEST_F(LevelGroundLooks, TheBeachsSandIsMarkedWithNoBarePatch) {
    int bedded = 0, scattered = 0;
    const auto bedsAndShells = [&](Catch_beach* beach, const std::vector<unsigned char>& rgba, int width, int height) {
        bedded += expectSandInBeds(beach, rgba, width, height, false);
        // (the columns of the pits and hollows, whose rims of grey stones
        // lie in front of the sand, are left out)
        std::vector<bool> pit(static_cast<size_t>(width), false);
        for (const char* frame : {"beach_game_swamp_1.png", "beach_game_swamp_2.png", "beach_game_swamp_3.png",
                                  "beach_game_swamp_4.png", "beach_game_hiding_hollow.png"})
            for (const Sprite* piece : spritesShowing(beach->_levelObjectsNode.get(), frame)) {
                const Vec2 a = pixelOf(piece, Vec2(0, 0)), b = pixelOf(piece, Vec2(piece->getContentSize().width, 0));
                for (int x = std::max(0, static_cast<int>(std::min(a.x, b.x)));
                     x <= std::min(width - 1, static_cast<int>(std::max(a.x, b.x))); ++x)
                    pit[static_cast<size_t>(x)] = true;
            }
        std::vector<int> shellsInRow(static_cast<size_t>(height), 0);
        float perPoint = 0;
        for (const Sprite* fill : spritesShowing(beach->_backLayer.get(), "beach_ground_color.png")) {
            if (!fill->isVisible()) continue;
            const Size size = fill->getContentSize();
            const Vec2 a = pixelOf(fill, Vec2(0, 0)), b = pixelOf(fill, Vec2(size.width, size.height));
            perPoint = std::fabs(pixelOf(fill, Vec2(0, 0)).y - pixelOf(fill, Vec2(0, 1)).y) /
                       std::max(1e-3f, std::fabs(fill->getScaleY()));
            const int left = std::max(0, static_cast<int>(std::ceil(std::min(a.x, b.x))));
            const int right = std::min(width, static_cast<int>(std::floor(std::max(a.x, b.x))));
            const int top = std::max(0, static_cast<int>(std::ceil(std::min(a.y, b.y) + 50 * perPoint)));
            const int bottom = std::min(height, static_cast<int>(std::floor(std::max(a.y, b.y))));
            for (int y = top; y < bottom; ++y) {
                bool before = false;
                for (int x = left; x < right; ++x) {
                    const unsigned char* p = pixelIn(rgba, width, x, y);
                    const bool shell = !pit[static_cast<size_t>(x)] && p[0] >= 180 && p[2] * 100 >= p[0] * 72;
                    shellsInRow[static_cast<size_t>(y)] += shell && !before;
                    before = shell;
                }
            }
        }
        int all = 0;
        for (const int n : shellsInRow) all += n;
        if (all < 60 || !(perPoint > 0)) return;
        ++scattered;
        const int band = std::max(1, static_cast<int>(std::lround(12 * perPoint)));
        int most = 0, at = 0, inBand = 0;
        for (int y = 0; y < height; ++y) {
            inBand += shellsInRow[static_cast<size_t>(y)];
            if (y >= band) inBand -= shellsInRow[static_cast<size_t>(y - band)];
            if (inBand > most) most = inBand, at = y - band + 1;
        }
        EXPECT_LT(most * 2, all) << "the rows from " << at << " down, 12 points of them, hold " << most << " of the "
                                 << all << " bits of shell in the sand's front (counted row by row): they lie along "
                                 << "a line";
    };
    expectNoBareGround<Catch_beach>(
        kBeachLevels, 1136, 640, [](Catch_beach* b) { return b->_backLayer.get(); }, "beach_ground_color.png", 50, 6,
        kBeachLevels.size() * 2 / 3, "beach", bedsAndShells);
    EXPECT_GE(bedded, 3) << "too few beach levels show the depth of their sand";
    EXPECT_GE(scattered, 3) << "too few beach levels show shells in their sand";
}

// The beach's raised sand blocks are the same marked sand as the flat ground
// they rise from, on every level of the beach (opened at 1136x640, and two
// at 800x600): inside a block's body, from 40 points under its surface
// (below its sand band and most stones just under it) down to 28 points
// over its picture's foot (where it fades into the fill under it), every
// piece of 64 pixels square (or less where the body is smaller, 24 at the
// least) shows a mark (see marked: a step of 6 or more of 255 between
// pixels 2 apart). The blocks drew a plain soil of their own, which ended
// in an edge beside the textured sand around them (clear at the left of
// level 61 and at the slopes of 29 and 45).
TEST_F(LevelGroundLooks, TheBeachsRaisedBlocksAreTheSameSandAsTheFlatGround) {
    std::vector<Shot> shots;
    for (const int number : kBeachLevels) shots.push_back({number, 1136, 640});
    shots.push_back({61, 800, 600});
    shots.push_back({29, 800, 600});
    const char* blockFrames[] = {"beach_ground_1x1_1.png", "beach_ground_2x1_1.png", "beach_ground_2x1_2.png",
                                 "beach_ground_2x2_1.png", "beach_ground_3x1_4.png", "beach_ground_3x1_5.png",
                                 "beach_ground_3x2_1.png", "beach_ground_3x2_2.png", "beach_ground_4x1_1.png",
                                 "beach_ground_4x1_2.png", "beach_ground_4x2_1.png", "beach_ground_4x2_2.png",
                                 "beach_ground_4x2_3.png"};
    constexpr int kLeast = 24, kPiece = 64;
    bool first = true;
    int feet = 0;
    size_t inSight = 0;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* beach = dynamic_cast<Catch_beach*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto at = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
        int pieces = 0;
        std::string bare;
        for (const char* frame : blockFrames)
            for (const Sprite* block : spritesShowing(beach->_groundLayer.get(), frame)) {
                if (!block->isVisible()) continue;
                const Size size = block->getContentSize();
                const Vec2 a = pixelOf(block, Vec2(0, size.height)), b = pixelOf(block, Vec2(size.width, 0));
                const float perPoint = std::fabs(pixelOf(block, Vec2(0, 1)).y - pixelOf(block, Vec2(0, 0)).y);
                const int left = std::max(0, static_cast<int>(std::ceil(std::min(a.x, b.x)))) + 2;
                const int right = std::min(width, static_cast<int>(std::floor(std::max(a.x, b.x)))) - 2;
                const int top = std::max(0, static_cast<int>(std::ceil(std::min(a.y, b.y))));
                const int foot = std::min(height, static_cast<int>(std::max(a.y, b.y) - 28 * perPoint));
                if (right - left < kLeast || foot - top < kLeast) continue;
                // the ground's top in each column: the first row under the
                // picture's top that is not the sky or the sea behind it
                std::vector<int> surface(static_cast<size_t>(right - left), foot);
                for (int x = left; x < right; ++x)
                    for (int y = top; y < foot; ++y)
                        if (at(x, y)[2] <= at(x, y)[0]) {
                            surface[static_cast<size_t>(x - left)] = y;
                            break;
                        }
                for (int x = left; x + kLeast <= right; x += kPiece) {
                    const int w = std::min(kPiece, right - x);
                    const int under =
                        *std::max_element(surface.begin() + (x - left), surface.begin() + (x - left + w)) +
                        static_cast<int>(std::ceil(40 * perPoint));
                    for (int y = under; y + kLeast <= foot; y += kPiece) {
                        const int h = std::min(kPiece, foot - y);
                        ++pieces;
                        if (!marked(rgba, width, x, y, w, h, 6))
                            bare += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                    }
                }
            }
        if (pieces > 0) ++inSight;
        EXPECT_TRUE(bare.empty()) << "pieces of a raised block's body show no mark, at" << bare;
        // the palms and houses among the raised blocks of 29, 45 and 61 stand
        // on dry sand too
        if (c.level == 29 || c.level == 45 || c.level == 61)
            feet += expectPropsStandOnDrySand(beach, rgba, width, height, mainSandLine(c.level));
        keepForALook("beach_blocks_" + std::to_string(c.level) + "_" + std::to_string(c.width), rgba, width, height);
    }
    EXPECT_GE(feet, 4) << "too few palms and houses standing on the flat sand in sight";
    EXPECT_GE(inSight * 3, shots.size()) << "too few levels show a raised block's body";
}

// Where the beach's flat sand meets a raised block, at the block's foot and
// at its top, the two read as one ground: 3 to 8 points to either side of
// the joint (on the strip, on the block), the surface band has the same
// colour over its rows from 2 to 12 points under the line (the mean of each
// side within 12 of the other's in every channel), and the sand just under
// the band, from 16 to 19 points under the line, is the same sand on both
// sides (within 12 too). The strip drew plain soil down to 20 points under
// its line while the block's body showed the textured sand from 16, so that
// a darker stripe ended in an upright cut at every slope's foot and top
// (levels 29, 45 and 55: 14 to 24 apart). Either side is looked at only
// where it shows sand (red 170 or more, over blue by 60 or more, green at
// least seven tenths of the red: no hunter, zombie or the sky in front),
// and not at a pit, whose heaped lips lie over the ground (see atAPit).
TEST_F(LevelGroundLooks, TheBeachsFlatSandRunsOnIntoItsSlopesInOneBand) {
    const Shot shots[] = {{29, 1136, 640}, {45, 1136, 640}, {45, 1024, 768},
                          {29, 1024, 768}, {55, 1136, 640}, {40, 1136, 640}};
    // each block's picture and how far its top stands over its foot
    const std::pair<const char*, float> blocks[] = {
        {"beach_ground_1x1_1.png", 100}, {"beach_ground_2x1_1.png", 100}, {"beach_ground_2x1_2.png", 100},
        {"beach_ground_2x2_1.png", 200}, {"beach_ground_3x1_4.png", 100}, {"beach_ground_3x1_5.png", 100},
        {"beach_ground_3x2_1.png", 200}, {"beach_ground_3x2_2.png", 200}, {"beach_ground_4x1_1.png", 100},
        {"beach_ground_4x1_2.png", 100}, {"beach_ground_4x2_1.png", 200}, {"beach_ground_4x2_2.png", 200},
        {"beach_ground_4x2_3.png", 200}};
    int joints = 0;
    bool first = true;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* beach = dynamic_cast<Catch_beach*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const Node* layer = beach->_groundLayer.get();
        const std::vector<const Sprite*> strips = spritesShowing(layer, "beach_ground_1x0_1.png");
        // The mean colour of the ground over the columns 3 to 8 points out
        // from x (toward `side`) and the rows `high` to `low` points under
        // the line; {-1, -1, -1} when some of it is not sand.
        const auto meanOf = [&](float x, float side, float line, float high, float low) {
            std::array<double, 3> sum{0, 0, 0};
            int n = 0;
            for (float out = 3; out <= 8; out += 1)
                for (float down = high; down <= low; down += 1) {
                    const Vec2 at = pixelOf(layer, Vec2(x + side * out, line - down));
                    const int px = static_cast<int>(std::lround(at.x)), py = static_cast<int>(std::lround(at.y));
                    if (px < 0 || py < 0 || px >= width || py >= height) return std::array<double, 3>{-1, -1, -1};
                    const unsigned char* p = pixelIn(rgba, width, px, py);
                    if (p[0] < 170 || p[0] < p[2] + 60 || p[1] * 10 < p[0] * 7)
                        return std::array<double, 3>{-1, -1, -1};
                    for (int k = 0; k < 3; ++k) sum[k] += p[k];
                    ++n;
                }
            for (double& s : sum) s /= std::max(1, n);
            return sum;
        };
        const auto apart = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
            return std::max({std::fabs(a[0] - b[0]), std::fabs(a[1] - b[1]), std::fabs(a[2] - b[2])});
        };
        for (const auto& [frame, rise] : blocks)
            for (const Sprite* block : spritesShowing(layer, frame)) {
                if (!block->isVisible()) continue;
                const Rect box = block->getBoundingBox();
                // a block rising to the right has its foot at its left and
                // its top at its right; a falling one is its mirror image
                const bool rising = block->getScaleX() > 0;
                const struct {
                    float x, line, toStrip;
                    const char* where;
                } ends[] = {
                    {rising ? box.getMinX() : box.getMaxX(), block->getPositionY(), rising ? -1.0f : 1.0f, "foot"},
                    {rising ? box.getMaxX() : box.getMinX(), block->getPositionY() + rise, rising ? 1.0f : -1.0f,
                     "top"}};
                for (const auto& end : ends) {
                    const bool meetsStrip = std::any_of(strips.begin(), strips.end(), [&](const Sprite* strip) {
                        const Rect s = strip->getBoundingBox();
                        const float beside = end.x + end.toStrip * 20;
                        return strip->isVisible() && std::fabs(strip->getPositionY() - end.line) < 1 &&
                               s.getMinX() <= beside && beside <= s.getMaxX();
                    });
                    if (!meetsStrip || atAPit(beach, end.x)) continue;
                    const auto flatBand = meanOf(end.x, end.toStrip, end.line, 2, 12);
                    const auto slopeBand = meanOf(end.x, -end.toStrip, end.line, 2, 12);
                    const auto flatSand = meanOf(end.x, end.toStrip, end.line, 16, 19);
                    const auto slopeSand = meanOf(end.x, -end.toStrip, end.line, 16, 19);
                    if (flatBand[0] < 0 || slopeBand[0] < 0 || flatSand[0] < 0 || slopeSand[0] < 0) continue;
                    ++joints;
                    EXPECT_LE(apart(flatBand, slopeBand), 12)
                        << frame << "'s " << end.where << " at x " << end.x << ": the band changes colour at the joint";
                    EXPECT_LE(apart(flatSand, slopeSand), 12)
                        << frame << "'s " << end.where << " at x " << end.x << ": the sand under the band is "
                        << flatSand[0] << "," << flatSand[1] << "," << flatSand[2] << " on the flat and "
                        << slopeSand[0] << "," << slopeSand[1] << "," << slopeSand[2] << " on the slope";
                }
            }
        keepForALook("beach_joints_" + std::to_string(c.level) + "_" + std::to_string(c.width), rgba, width, height);
    }
    EXPECT_GE(joints, 4) << "too few joints between the flat and a slope in sight";
}

// The beach's flat sand ends in a shore, not in a cut against the sea behind
// it, and runs back as dry beach before the wash: along the top of each flat
// strip in sight (48 points in from its ends, where the surf may run out), a
// column of the screen shows dry sand 8 points over the sand's top, wet sand 17 points over it (tan, red over blue by
// 30 or more, but darker than the dry sand: red under 200) and a line of white foam somewhere from 20 to 30 points over
// it (a pixel whose every channel is 225 or more and within 30 of the others). Of the columns where the sea shows 40
// points over the sand's top (blue over red by 40 or more: no hunter, palm or
// house stands in front there), four in five or more do so (a pit's rim
// stones, a zombie or a low prop may hide the rest). The sand's crest met the
// sea's blue straight above it (levels 40, 45 and 55 read as sand cut off in
// front of deep water); then the wet sand lay on the line itself and the foam
// 10 points over it, where whatever stands on the sand stood in the wash.
// What stands on the sand stands on the dry beach (see
// expectPropsStandOnDrySand). Only the strips at the lowest sand's line meet
// the sea (see mainSandLine); level 55 opens on a dune over it, so level 50
// stands in for it here. The sand at a pit dug in the beach has no surf (see
// atAPit): it counts as sand in sight, not among the columns looked at; nor
// are the columns over a rising block, whose sand stands in front of the
// surf from its foot up.
TEST_F(LevelGroundLooks, TheBeachsSandMeetsTheSeaInWetSandAndSurf) {
    const Shot shots[] = {{40, 1136, 640}, {29, 1136, 640}, {50, 1136, 640}, {29, 1024, 768}};
    bool first = true;
    int feet = 0;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* beach = dynamic_cast<Catch_beach*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto at = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
        const auto wetSand = [](const unsigned char* px) { return px[0] >= px[2] + 30 && px[0] < 200; };
        const auto foam = [](const unsigned char* px) {
            const int lo = std::min({px[0], px[1], px[2]}), hi = std::max({px[0], px[1], px[2]});
            return lo >= 225 && hi - lo <= 30;
        };
        int columns = 0, shore = 0, pitColumns = 0;
        for (const Sprite* strip : spritesShowing(beach->_groundLayer.get(), "beach_ground_1x0_1.png")) {
            // the sea meets the lowest sand; a dune over it shows its dry crest
            if (!strip->isVisible() || std::fabs(strip->getPositionY() - mainSandLine(c.level)) > 1) continue;
            const Size size = strip->getContentSize();
            const float line = size.height / 2;
            const Vec2 a = pixelOf(strip, Vec2(0, line)), b = pixelOf(strip, Vec2(size.width, line));
            // 48 points in from the strip's ends, where the surf may run out
            // (see TheBeachsSurfRunsOutWhereItsSandEnds)
            const float perPoint = std::fabs(pixelOf(strip, Vec2(0, 1)).y - pixelOf(strip, Vec2(0, 0)).y);
            const int runOut = static_cast<int>(std::lround(48 * perPoint));
            const int left = std::max(0, static_cast<int>(std::ceil(std::min(a.x, b.x))) + runOut);
            const int right = std::min(width, static_cast<int>(std::floor(std::max(a.x, b.x))) - runOut);
            const int top = static_cast<int>(std::lround(a.y));
            const int dryRow = top - static_cast<int>(std::lround(8 * perPoint));
            const int wetRow = top - static_cast<int>(std::lround(17 * perPoint));
            const int foamLow = top - static_cast<int>(std::lround(20 * perPoint));
            const int foamHigh = top - static_cast<int>(std::lround(30 * perPoint));
            const int seaRow = top - static_cast<int>(std::lround(40 * perPoint));
            if (seaRow < 0 || top >= height) continue;
            for (int x = left; x < right; x += 2) {
                if (at(x, seaRow)[2] < at(x, seaRow)[0] + 40) continue;
                if (atAPit(beach, levelXOfColumn(beach, x))) {
                    ++pitColumns;
                    continue;
                }
                if (overABlock(beach->_groundLayer.get(), static_cast<float>(x))) continue;
                ++columns;
                bool foamed = false;
                for (int y = foamHigh; y <= foamLow && !foamed; ++y) foamed = foam(at(x, y));
                shore += foamed && wetSand(at(x, wetRow)) && drySand(at(x, dryRow));
            }
        }
        // (the sand at a pit is in sight, with no surf)
        ASSERT_GE((columns + pitColumns) * 2, width / 4) << "too little open flat sand in sight";
        EXPECT_GE(shore * 5, columns * 4) << shore << " of " << columns << " columns show dry sand, wet sand and surf";
        feet += expectPropsStandOnDrySand(beach, rgba, width, height, mainSandLine(c.level));
        keepForALook("beach_shore_" + std::to_string(c.level) + "_" + std::to_string(c.width), rgba, width, height);
    }
    EXPECT_GE(feet, 4) << "too few palms and houses standing on the flat sand in sight";
}

// Where a strip of the beach's sand ends without another strip at its line
// going on (against a slope going down, a rising block or a cliff), its surf
// runs out instead of stopping at full height in one column: counting a
// column's foam pixels (as above) from the sand's top up to 34 points over
// it, the columns 1 to 5 points in from the end show at most a quarter of the
// count the strip's surf shows 60 to 140 points in, and those 16 to 24 points
// in show a fifth to nine tenths of it (the foam sinks over the run-out and
// is not cut off a little further in). Only columns where the sea shows 40
// points over the sand's top are counted, and none over a rising block,
// whose slope carries a shore of its own. Two strips laid edge to edge at one
// height (here over the sea in sight of level 45) keep their surf across the
// joint: the columns 1 to 5 points to either side show half the count or
// more. The surf broken at a pit on the lowest sand runs out
// the same way on either side of it. The surf stopped in a cut at each strip's end (level 45's slope at
// the left, its rising block at the right).
TEST_F(LevelGroundLooks, TheBeachsSurfRunsOutWhereItsSandEnds) {
    // (level 40 opens with its surf broken at a pit; level 45's pit has no
    // surf beside it, too short a stretch there to carry any)
    const Shot shots[] = {{45, 1136, 640}, {31, 1136, 640}, {45, 1024, 768}, {50, 1136, 640}, {40, 1136, 640}};
    bool first = true;
    int openEnds = 0;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* beach = dynamic_cast<Catch_beach*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
        Node* ground = beach->_groundLayer.get();
        const bool joint = c.level == 45 && c.width == 1136;
        // The joined pair: 300 points each side of the screen's middle, at
        // the lowest sand's line (where the sea meets the sand), in front of
        // the sea.
        float jointX = 0;
        if (joint) {
            jointX = std::round(levelXOfColumn(ground, c.width / 2));
            // clear of a pit, where the surf breaks
            for (int tries = 0;
                 tries < 8 && (atAPit(beach, jointX - 300) || atAPit(beach, jointX) || atAPit(beach, jointX + 300) ||
                               atAPit(beach, jointX - 150) || atAPit(beach, jointX + 150));
                 ++tries)
                jointX += 50;
            beach->addGroundFill(Vec2(jointX - 300, mainSandLine(c.level)), 300);
            beach->addGroundFill(Vec2(jointX, mainSandLine(c.level)), 300);
            runSeconds(0.1);
        }
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto at = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
        const auto foam = [](const unsigned char* px) {
            const int lo = std::min({px[0], px[1], px[2]}), hi = std::max({px[0], px[1], px[2]});
            return lo >= 225 && hi - lo <= 30;
        };
        const float perPoint = std::fabs(pixelOf(ground, Vec2(1, 0)).x - pixelOf(ground, Vec2(0, 0)).x);
        // The mean foam count of the columns `from` to `to` points from the
        // end at column `end` inwards (`step` +1 from a left end), over the
        // line at row `top`; -1 when the sea shows over none of them.
        const auto foamCount = [&](float end, int step, int top, float from, float to) {
            const int seaRow = top - static_cast<int>(std::lround(40 * perPoint));
            const int high = top - static_cast<int>(std::lround(34 * perPoint));
            if (seaRow < 0 || top >= height) return -1.0;
            int columns = 0, pixels = 0;
            for (float d = from; d <= to; d += 1 / perPoint) {
                const int x = static_cast<int>(std::lround(end + static_cast<float>(step) * d * perPoint));
                if (x < 0 || x >= width || at(x, seaRow)[2] < at(x, seaRow)[0] + 40) continue;
                if (overABlock(ground, static_cast<float>(x))) continue;
                ++columns;
                for (int y = high; y <= top; ++y) pixels += foam(at(x, y));
            }
            return columns ? static_cast<double>(pixels) / columns : -1.0;
        };
        struct End {
            float x;
            int step;
            int top;
            bool joined;
        };
        std::vector<End> ends;
        const std::vector<const Sprite*> strips = spritesShowing(ground, "beach_ground_1x0_1.png");
        for (const Sprite* strip : strips) {
            if (!strip->isVisible()) continue;
            const float line = strip->getContentSize().height / 2;
            const Vec2 a = pixelOf(strip, Vec2(0, line)), b = pixelOf(strip, Vec2(strip->getContentSize().width, line));
            if (std::fabs(b.x - a.x) < 150 * perPoint) continue;
            const int top = static_cast<int>(std::lround(a.y));
            for (const auto& [x, step] :
                 {std::pair<float, int>(std::min(a.x, b.x), 1), std::pair<float, int>(std::max(a.x, b.x), -1)}) {
                bool joined = false;
                for (const Sprite* other : strips) {
                    if (other == strip) continue;
                    const Vec2 p = pixelOf(other, Vec2(0, line)),
                               q = pixelOf(other, Vec2(other->getContentSize().width, line));
                    joined = joined || (std::fabs(p.y - a.y) < 1 && std::min(p.x, q.x) < x + 1 &&
                                        std::max(p.x, q.x) > x - 1 && (step > 0 ? p.x < x - 1 : q.x > x + 1));
                }
                ends.push_back({x, step, top, joined});
            }
        }
        // where the surf breaks at a pit on the lowest sand, 16 points out
        // from its opening, it runs out the same way
        for (const auto& node : beach->_zombieSpawnPits) {
            const auto* pit = dynamic_cast<const DataNode*>(node.get());
            if (!pit || pit->rect.size.width <= 0) continue;
            for (const auto& [x, step] : {std::pair<float, int>(pit->rect.getMinX() - 16, -1),
                                          std::pair<float, int>(pit->rect.getMaxX() + 16, 1)}) {
                const Vec2 p = pixelOf(ground, Vec2(x, mainSandLine(c.level)));
                ends.push_back({p.x, step, static_cast<int>(std::lround(p.y)), false});
            }
        }
        bool jointSeen = false;
        for (const End& e : ends) {
            if (e.joined) {
                // Seen from both strips; the left one's right end checks it.
                if (e.step > 0) continue;
                const double left = foamCount(e.x, -1, e.top, 1, 5), right = foamCount(e.x, 1, e.top, 1, 5);
                const double full = foamCount(e.x, -1, e.top, 60, 140);
                if (left < 0 || right < 0 || full <= 0) continue;
                jointSeen = true;
                SCOPED_TRACE("the joint at column " + std::to_string(e.x));
                EXPECT_GE(left * 2, full) << "the surf dips before the joint";
                EXPECT_GE(right * 2, full) << "the surf dips after the joint";
                continue;
            }
            const double full = foamCount(e.x, e.step, e.top, 60, 140);
            const double end = foamCount(e.x, e.step, e.top, 1, 5);
            const double middle = foamCount(e.x, e.step, e.top, 16, 24);
            if (full < 2 || end < 0 || middle < 0) continue;
            ++openEnds;
            SCOPED_TRACE(std::string("the strip's ") + (e.step > 0 ? "left" : "right") + " end at column " +
                         std::to_string(e.x) + ", full foam " + std::to_string(full));
            EXPECT_LE(end * 4, full) << "the surf stops at full height at the strip's end (" << end << ")";
            EXPECT_GE(middle * 5, full) << "the surf is cut off before its run-out (" << middle << ")";
            EXPECT_LE(middle * 10, full * 9) << "the surf keeps its full height into the run-out (" << middle << ")";
        }
        if (joint) {
            EXPECT_TRUE(jointSeen) << "the two strips laid at column " << width / 2 << " show no joint";
        }
        keepForALook("beach_surf_ends_" + std::to_string(c.level) + "_" + std::to_string(c.width), rgba, width, height);
    }
    EXPECT_GE(openEnds, 4) << "too few strip ends in sight";
}

// The sea behind the beach is one water at one height: every piece of surf
// in sight (each tile and run-out end of every shore laid along the sand)
// has its foot on one row of the screen, within 2 pixels, however the sand
// in front rises and falls; a dune raised over the lowest sand shows its dry
// crest against the sea instead. Each strip drew surf along its own top, so
// the shoreline stepped up by the height of each raised dune (level 45's
// left dune about 100 pixels over its flat sand to the right, level 61's
// long raised flat over its low strip at the left).
TEST_F(LevelGroundLooks, TheBeachsSurfLiesAtOneHeightAcrossTheLevel) {
    const Shot shots[] = {{45, 1024, 768}, {61, 1136, 640}, {45, 1136, 640}};
    bool first = true;
    size_t pieces = 0;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* beach = dynamic_cast<Catch_beach*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
        ASSERT_NE(beach->_shoreRoot, nullptr);
        const float screenWidth = view()->getFrameSize().width;
        std::vector<std::pair<float, float>> feet; // (row, column of its middle)
        for (const Node* shore : beach->_shoreRoot->getChildren()) {
            if (shore->getName() != "shore" || !shore->isVisible()) continue;
            // the drawn pieces: the tiles of its middle and its end pieces
            std::vector<const Node*> open{shore};
            while (!open.empty()) {
                const Node* node = open.back();
                open.pop_back();
                if (!node->isVisible()) continue;
                if (!node->getChildren().empty()) {
                    for (const Node* child : node->getChildren()) open.push_back(child);
                    continue;
                }
                const Rect box = node->getBoundingBox();
                const Vec2 a = pixelOf(node->getParent(), Vec2(box.getMinX(), box.getMinY())),
                           b = pixelOf(node->getParent(), Vec2(box.getMaxX(), box.getMinY()));
                if (std::max(a.x, b.x) < 0 || std::min(a.x, b.x) > screenWidth) continue;
                feet.emplace_back(a.y, (a.x + b.x) / 2);
            }
        }
        pieces += feet.size();
        if (feet.empty()) continue;
        const auto [low, high] = std::minmax_element(feet.begin(), feet.end());
        EXPECT_LE(high->first - low->first, 2.0f)
            << "the surf's foot lies at row " << low->first << " at column " << low->second << " but at row "
            << high->first << " at column " << high->second;
    }
    EXPECT_GE(pieces, 4u) << "too little surf in sight";
}

// The sea behind the beach meets its lowest sand, the beach at the water's
// edge, and the dunes stand over it: level 45 opens on a dune (its sand 100
// points over the ground's line) that slopes down to a low beach (at the
// line itself) and rises again to the right. Along the low beach (48 points
// in from its ends, not at a pit dug in it), of the columns where the sea shows 40 points over the
// sand's top, four in five or more show a line of white foam 20 to 30
// points over it with wet sand under the foam (tan, red over blue by 30 or
// more, red under 200, 17 points over the top); along each dune's crest no
// more than one column in ten shows such foam, the sea standing further out
// behind it, and four in five or more show the sand of the dune's back 4
// points over its top (red over blue by 40 or more), not the sea cut
// straight above the strip. The surf lay along the dune, the widest sand,
// and the low beach met open water with no wash at all. A column of the low
// beach where the surf is not laid (too short a stretch between a pit and
// the rising sand to read as the sea's edge, see
// TheBeachsSurfDoesNotRunAcrossAPitsMouth) shows the dune's back rising
// behind its top instead, as the dune's crest does: the sea further out.
TEST_F(LevelGroundLooks, TheBeachsSeaMeetsItsLowestSandNotTheDune) {
    const Shot shots[] = {{45, 1024, 768}, {45, 1136, 640}};
    constexpr float kBeach = 0, kDune = 100;
    bool first = true;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* beach = dynamic_cast<Catch_beach*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto at = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
        const auto foam = [](const unsigned char* px) {
            const int lo = std::min({px[0], px[1], px[2]}), hi = std::max({px[0], px[1], px[2]});
            return lo >= 225 && hi - lo <= 30;
        };
        const auto wetSand = [](const unsigned char* px) { return px[0] >= px[2] + 30 && px[0] < 200; };
        // per sand line: columns with the sea in sight over the sand, and
        // of them those with foam (and, for the shore, wet sand under it)
        int beachColumns = 0, shore = 0, duneColumns = 0, duneFoam = 0, duneBack = 0, pitColumns = 0;
        for (const Sprite* strip : spritesShowing(beach->_groundLayer.get(), "beach_ground_1x0_1.png")) {
            if (!strip->isVisible()) continue;
            const float y = strip->getPositionY();
            const bool low = std::fabs(y - kBeach) <= 1, dune = std::fabs(y - kDune) <= 1;
            if (!low && !dune) continue;
            const Size size = strip->getContentSize();
            const float line = size.height / 2;
            const Vec2 a = pixelOf(strip, Vec2(0, line)), b = pixelOf(strip, Vec2(size.width, line));
            const float perPoint = std::fabs(pixelOf(strip, Vec2(0, 1)).y - pixelOf(strip, Vec2(0, 0)).y);
            const auto rowOver = [&](float points) {
                return static_cast<int>(std::lround(a.y)) - static_cast<int>(std::lround(points * perPoint));
            };
            const int runOut = static_cast<int>(std::lround(48 * perPoint));
            const int left = std::max(0, static_cast<int>(std::ceil(std::min(a.x, b.x))) + runOut);
            const int right = std::min(width, static_cast<int>(std::floor(std::max(a.x, b.x))) - runOut);
            if (rowOver(40) < 0 || rowOver(0) >= height) continue;
            for (int x = left; x < right; x += 2) {
                if (at(x, rowOver(40))[2] < at(x, rowOver(40))[0] + 40) continue;
                if (low && atAPit(beach, levelXOfColumn(beach, x))) {
                    ++pitColumns;
                    continue;
                }
                bool foamed = false;
                for (int row = rowOver(30); row <= rowOver(20) && !foamed; ++row) foamed = foam(at(x, row));
                if (low) {
                    ++beachColumns;
                    shore +=
                        (foamed && wetSand(at(x, rowOver(17)))) || at(x, rowOver(4))[0] >= at(x, rowOver(4))[2] + 40;
                } else {
                    ++duneColumns;
                    duneFoam += foamed;
                    duneBack += at(x, rowOver(4))[0] >= at(x, rowOver(4))[2] + 40;
                }
            }
        }
        // (every second column is looked at: a tenth of the screen or more)
        ASSERT_GE((beachColumns + pitColumns) * 20, width) << "too little of the low beach in sight";
        ASSERT_GE(duneColumns * 20, width) << "too little of the dune in sight";
        EXPECT_GE(shore * 5, beachColumns * 4)
            << shore << " of " << beachColumns << " columns over the low beach show its surf";
        EXPECT_LE(duneFoam * 10, duneColumns)
            << duneFoam << " of " << duneColumns << " columns over the dune show surf";
        EXPECT_GE(duneBack * 5, duneColumns * 4)
            << duneBack << " of " << duneColumns << " columns over the dune show its sand rising behind its top";
        keepForALook("beach_lowest_shore_" + std::to_string(c.width), rgba, width, height);
    }
}

// The sea has one height, so its edge shows only where the sand comes down
// to it: along the beach's lowest sand (the lowest strip's line) and a
// little way up a slope's foot. Sand whose top stands well over that line
// (a dune's crest, a slope up to it, a raised block, a cliff's rim) stands
// against the open sea further out, dry. Levels 45 (at both sizes), 55, 61
// and 29: over the middle half of each rising block, cliff and strip in
// sight, of the columns where the sea shows 30 points over the piece's top,
// walking down from there to the first pixel that is not the sea's (blue
// over red by 40 or more), those where that pixel is light (brightness 150
// or more: not the hunter or a palm standing in front) and lies 40 points or
// more over the lowest sand's line (over the surf along it, which reaches
// some 34 points up) show no foam pixel (every channel 225 or more, within
// 30 of one another) from 12 points over it to 2 points under it, nineteen
// in twenty of them (60 columns or more looked at over the five pictures).
// A white jagged lace ran along every slope, dune crest and rim high over
// the sea, where it read as snow.
TEST_F(LevelGroundLooks, TheBeachsRaisedSandStandsDryAgainstTheSea) {
    const Shot shots[] = {{45, 1024, 768}, {45, 1136, 640}, {55, 1136, 640}, {61, 1136, 640}, {29, 1136, 640}};
    // the slopes' pictures, the cliffs' (the middle half of a cliff's picture
    // is its rim) and the strips'
    std::vector<const char*> frames(std::begin(kBeachBlocks), std::end(kBeachBlocks));
    frames.push_back("beach_ground_cliff_1.png");
    frames.push_back("beach_ground_1x0_1.png");
    bool first = true;
    int columns = 0, foamed = 0;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* beach = dynamic_cast<Catch_beach*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto at = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
        const auto sea = [](const unsigned char* px) { return px[2] >= px[0] + 40; };
        const auto foam = [](const unsigned char* px) {
            const int lo = std::min({px[0], px[1], px[2]}), hi = std::max({px[0], px[1], px[2]});
            return lo >= 225 && hi - lo <= 30;
        };
        // the lowest sand's line on the screen, and the points per pixel
        const Sprite* lowest = nullptr;
        for (const Sprite* strip : spritesShowing(beach->_groundLayer.get(), "beach_ground_1x0_1.png"))
            if (!lowest || strip->getPositionY() < lowest->getPositionY()) lowest = strip;
        ASSERT_NE(lowest, nullptr) << "no sand strip in the level";
        const float seaRow = pixelOf(lowest, Vec2(0, lowest->getContentSize().height / 2)).y;
        const float perPoint = std::fabs(pixelOf(lowest, Vec2(0, 1)).y - pixelOf(lowest, Vec2(0, 0)).y);
        const auto points = [&](float p) { return static_cast<int>(std::lround(p * perPoint)); };
        int here = 0;
        for (const char* frame : frames)
            for (const Sprite* piece : spritesShowing(beach->_groundLayer.get(), frame)) {
                if (!piece->isVisible()) continue;
                const Size size = piece->getContentSize();
                const Vec2 a = pixelOf(piece, Vec2(0, size.height)), b = pixelOf(piece, Vec2(size.width, size.height));
                const int x0 =
                    std::max(0, static_cast<int>(std::lround(std::min(a.x, b.x) + std::fabs(b.x - a.x) / 4)));
                const int x1 =
                    std::min(width, static_cast<int>(std::lround(std::max(a.x, b.x) - std::fabs(b.x - a.x) / 4)));
                const int start = static_cast<int>(std::lround(std::min(a.y, b.y))) - points(30);
                if (start < 0) continue;
                for (int x = x0; x < x1; x += 2) {
                    if (!sea(at(x, start))) continue;
                    int y = start;
                    while (y < height && sea(at(x, y))) ++y;
                    if (y >= height || brightnessOf(at(x, y)) < 150 || y > seaRow - points(40)) continue;
                    ++here;
                    bool white = false;
                    for (int k = std::max(0, y - points(12)); k <= std::min(height - 1, y + points(2)) && !white; ++k)
                        white = foam(at(x, k));
                    foamed += white;
                }
            }
        columns += here;
        keepForALook("beach_raised_sand_" + std::to_string(c.level) + "_" + std::to_string(c.width), rgba, width,
                     height);
    }
    // (every second column is looked at)
    ASSERT_GE(columns, 60) << "too little raised sand in sight";
    EXPECT_LE(foamed * 20, columns) << foamed << " of " << columns
                                    << " columns of sand raised over the sea show foam along their top";
}

// Where the sea does meet the sand along the bank behind level 45's pits,
// its foam lies on the wet sand as the lace the wash leaves: a few narrow
// lines, broken, not one white band. At both sizes (the zombies and the
// thoughts over their heads left out of the picture), over the stretches of
// the bank that carry a shore (see bankShoreColumns) and not over a rising
// block, of the columns where the sea shows 60 points over the lowest sand's
// line, looking from there down to the line for foam pixels (see laceFoam):
// a third or more show foam (the
// lace is there), no more than nine in ten (it has gaps), and of those that
// show it, nine in ten or more have no run of foam pixels taller than 3
// points (its lines are narrow; 40 columns or more looked at over the two
// sizes). The lace lay as a solid white band over 4 points tall along the
// whole bank.
TEST_F(LevelGroundLooks, TheBeachsLaceAtTheSeaIsNarrowAndBroken) {
    const Shot shots[] = {{45, 1024, 768}, {45, 1136, 640}};
    bool first = true;
    int columns = 0, withFoam = 0, narrow = 0;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* beach = dynamic_cast<Catch_beach*>(openLevel(c.level, c.width, c.height, first, "7"));
        first = false;
        ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height, true);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto at = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
        const auto foam = [](const unsigned char* px) { return laceFoam(px); };
        const Sprite* lowest = nullptr;
        for (const Sprite* strip : spritesShowing(beach->_groundLayer.get(), "beach_ground_1x0_1.png"))
            if (!lowest || strip->getPositionY() < lowest->getPositionY()) lowest = strip;
        ASSERT_NE(lowest, nullptr) << "no sand strip in the level";
        const int line = static_cast<int>(std::lround(pixelOf(lowest, Vec2(0, lowest->getContentSize().height / 2)).y));
        const float perPoint = std::fabs(pixelOf(lowest, Vec2(0, 1)).y - pixelOf(lowest, Vec2(0, 0)).y);
        const int top = line - static_cast<int>(std::lround(60 * perPoint));
        if (top < 0 || line >= height) continue;
        for (const auto& [from, to] : bankShoreColumns(beach)) {
            for (int x = std::max(0, static_cast<int>(std::ceil(from))); x < std::min(width, static_cast<int>(to));
                 ++x) {
                if (overABlock(beach->_groundLayer.get(), static_cast<float>(x))) continue;
                if (at(x, top)[2] < at(x, top)[0] + 40) continue;
                ++columns;
                int run = 0, tallest = 0;
                for (int y = top; y <= line; ++y) {
                    run = foam(at(x, y)) ? run + 1 : 0;
                    tallest = std::max(tallest, run);
                }
                if (tallest == 0) continue;
                ++withFoam;
                narrow += tallest <= 3 * perPoint;
            }
        }
        keepForALook("beach_sea_lace_" + std::to_string(c.width), rgba, width, height);
    }
    ASSERT_GE(columns, 40) << "too little of the bank's shore in sight";
    EXPECT_GE(withFoam * 3, columns) << withFoam << " of " << columns << " columns of the bank's shore show foam";
    EXPECT_LE(withFoam * 10, columns * 9)
        << withFoam << " of " << columns << " columns of the bank's shore show foam: the lace has no gaps";
    EXPECT_GE(narrow * 10, withFoam * 9) << narrow << " of " << withFoam
                                         << " columns with foam along the bank's shore show it narrow";
}

// A gap between two of the beach's cliffs is a cleft down to the sea: the
// sea fills its bottom, and its far side stands up to its lips. Level 61
// opens on its first gap (the cliffs 300 points apart, their lips 200
// points over the ground's line). Over the gap's middle third the open sea
// shows 30 points over the lips (blue over red by 40 or more), and 30
// points under them each column shows the cleft's far side, sand (red over
// blue by 20 or more), not that sea. The pixels from 60 points under the
// level's lowest sand (the ground's line) down to the screen's foot are
// water deeper than that open sea: nineteen in twenty of them darker than it
// by 25 or more (of 255) and away from its colour by 60 or more (over the
// three channels); and in four in five of those columns a water surface
// shows between the lips and that depth, a pale row (brightness 200 or more,
// blue at least the red) with darker water (brightness under 150) within 10
// points under it. The open sea of the backdrop showed from the horizon to
// the screen's foot through the gap, with no surface, so it read as a hole
// cut in the picture; and then, over a far side standing 38 points under the
// lips, the sky showed inside the gap as over a panel set in it.
TEST_F(LevelGroundLooks, TheBeachsGapBetweenCliffsShowsTheSeaInItsBottom) {
    const Shot shots[] = {{61, 1136, 640}, {61, 1024, 768}};
    bool first = true;
    int gaps = 0;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* beach = dynamic_cast<Catch_beach*>(openLevel(c.level, c.width, c.height, first, "7"));
        first = false;
        ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto at = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
        Node* ground = beach->_groundLayer.get();
        // the gap's left lip: the cliff whose drop lies to its right (its
        // face drawn unmirrored); the gap runs 300 points on from it
        for (const Sprite* face : spritesShowing(ground, "beach_ground_cliff_1.png")) {
            if (!face->isVisible() || face->getScaleX() < 0) continue;
            const float left = face->getPositionX(), lips = face->getPositionY();
            const Vec2 a = pixelOf(ground, Vec2(left + 100, lips)), b = pixelOf(ground, Vec2(left + 200, lips));
            const int from = std::max(0, static_cast<int>(std::ceil(a.x))),
                      to = std::min(width - 1, static_cast<int>(std::floor(b.x)));
            const int lipRow = static_cast<int>(std::lround(a.y));
            const int farRow = static_cast<int>(std::lround(pixelOf(ground, Vec2(left + 150, lips + 30)).y));
            const int sideRow = static_cast<int>(std::lround(pixelOf(ground, Vec2(left + 150, lips - 30)).y));
            const int deepRow = static_cast<int>(std::lround(pixelOf(ground, Vec2(left + 150, -60)).y));
            const float perPoint = std::fabs(pixelOf(ground, Vec2(0, 0)).y - pixelOf(ground, Vec2(0, 1)).y);
            if (to - from < 20 || farRow < 0 || deepRow >= height - 10) continue;
            ++gaps;
            SCOPED_TRACE("the gap from x " + std::to_string(left));
            const unsigned char* far = at((from + to) / 2, farRow);
            const double farBright = brightnessOf(far);
            ASSERT_GE(far[2], far[0] + 40) << "the open sea does not show over the gap";
            int deep = 0, deepAll = 0, columns = 0, surfaced = 0, farSide = 0;
            for (int x = from; x <= to; ++x) {
                ++columns;
                farSide += at(x, sideRow)[0] >= at(x, sideRow)[2] + 20;
                for (int y = deepRow; y < height; ++y) {
                    const unsigned char* px = at(x, y);
                    const int away = std::abs(px[0] - far[0]) + std::abs(px[1] - far[1]) + std::abs(px[2] - far[2]);
                    ++deepAll;
                    deep += brightnessOf(px) <= farBright - 25 && away >= 60;
                }
                bool surface = false;
                const int under = static_cast<int>(std::lround(10 * perPoint));
                for (int y = std::max(0, lipRow); y < deepRow && !surface; ++y) {
                    const unsigned char* px = at(x, y);
                    if (brightnessOf(px) < 200 || px[2] < px[0]) continue;
                    for (int k = 1; k <= under && y + k < height && !surface; ++k)
                        surface = brightnessOf(at(x, y + k)) < 150;
                }
                surfaced += surface;
            }
            EXPECT_EQ(farSide, columns) << farSide << " of " << columns
                                        << " columns show the cleft's far side 30 points under the lips";
            EXPECT_GE(deep * 20, deepAll * 19)
                << deep << " of " << deepAll << " pixels in the gap's lower part are deeper water than the open sea";
            EXPECT_GE(surfaced * 5, columns * 4)
                << surfaced << " of " << columns << " columns over the gap show the water's surface";
        }
        keepForALook("beach_gap_" + std::to_string(c.width), rgba, width, height);
    }
    EXPECT_GE(gaps, 2) << "too few gaps between cliffs in sight";
}

// A gap between two of the beach's cliffs is a cleft cut down into the
// sand: its near faces stand upright or lean back a little, so it is as wide
// at its water as at its lips or narrower, never wider. Level 61 opens on
// its first gap, and at 1024x768 too. On each row the gap's open width runs
// between the near faces' lit sand met first walking out from its middle
// (a run of 3 points of pixels red over blue by 20 or more, no darker than
// 10 under the dry sand 30 points inside the left cliff; the far side
// stands in the cleft's shade, the faces' edges in their own). Its median
// over the rows 20 to 40 points under the lips, over the same rows midway
// down and over those 20 to 40 points over the water's line grows by no
// more than 10 points from one band to the next (the faces' fronts crumble,
// wandering some 5 points in and out each, so one band's median may catch
// a lump of sand standing in where the next catches none). The faces
// overhung the gap at their rims and fell back to their feet: about 160
// points open under the lips and 240 over the water.
TEST_F(LevelGroundLooks, TheBeachsGapDoesNotWidenDownToItsWater) {
    const Shot shots[] = {{61, 1136, 640}, {61, 1024, 768}};
    bool first = true;
    int gaps = 0;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* beach = dynamic_cast<Catch_beach*>(openLevel(c.level, c.width, c.height, first, "7"));
        first = false;
        ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto at = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
        Node* ground = beach->_groundLayer.get();
        const float perPoint = std::fabs(pixelOf(ground, Vec2(0, 0)).x - pixelOf(ground, Vec2(1, 0)).x);
        const auto points = [&](float n) { return static_cast<int>(std::lround(n * perPoint)); };
        for (const Catch_beach::Chasm& chasm : beach->_chasms) {
            const auto [left, right, middle, dryLeft, dryRight] = gapColumns(ground, chasm, perPoint);
            if (dryLeft < 0 || dryRight >= width) continue;
            const int lips = static_cast<int>(std::lround(left.y));
            const int line = gapWaterLine(rgba, width, height, middle, lips, points(10));
            if (lips < 0 || line < 0 || line - lips < points(120)) continue;
            ++gaps;
            SCOPED_TRACE("the gap from x " + std::to_string(chasm.left));
            std::vector<double> drySand;
            for (int y = lips + points(20); y <= line - points(20); ++y)
                drySand.push_back(brightnessOf(at(dryLeft, y)));
            std::nth_element(drySand.begin(), drySand.begin() + drySand.size() / 2, drySand.end());
            const double sand = drySand[drySand.size() / 2];
            const auto lit = [&](int x, int y) {
                const unsigned char* px = at(x, y);
                return px[0] >= px[2] + 20 && brightnessOf(px) >= sand - 10;
            };
            // where the lit sand starts walking out from the middle on row y
            const auto faceAt = [&](int y, int step) {
                const int end = step < 0 ? dryLeft : dryRight;
                for (int x = middle; x != end; x += step) {
                    int run = 0;
                    while (run < points(3) && x + step * run != end && lit(x + step * run, y)) ++run;
                    if (run >= points(3)) return x;
                }
                return end;
            };
            const auto openWidth = [&](int from, int to) {
                std::vector<int> widths;
                for (int y = from; y <= to; ++y) widths.push_back(faceAt(y, 1) - faceAt(y, -1));
                std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
                return widths[widths.size() / 2];
            };
            const int midway = (lips + line) / 2;
            const int underLips = openWidth(lips + points(20), lips + points(40));
            const int halfway = openWidth(midway - points(10), midway + points(10));
            const int overWater = openWidth(line - points(40), line - points(20));
            const std::string widths = " (" + std::to_string(underLips) + ", " + std::to_string(halfway) + " and " +
                                       std::to_string(overWater) + " pixels open)";
            EXPECT_LE(halfway, underLips + points(10)) << "the gap widens down from its lips" << widths;
            EXPECT_LE(overWater, halfway + points(10)) << "the gap widens down to its water" << widths;
        }
        keepForALook("beach_gap_open_width_" + std::to_string(c.width), rgba, width, height);
    }
    EXPECT_GE(gaps, 2) << "too few gaps between cliffs in sight";
}

// A gap between two of the beach's cliffs is a chasm cut into the sand and
// drawn as the rest of the art is: firm. Its walls meet the cleft in an edge
// that steps out in ledges and back, not in a ruler's upright line smeared
// into shade. Level 61 opens on its first gap, and at 1024x768 too (the
// spear and jump buttons left out of the picture). On each row from 20
// points under the lips to 60 points over the water's line where the dry
// sand 30 points outside either cliff is brighter by 40 or more than the
// gap's middle (the far wall), walking from 95 to 50 points in from the
// cliff towards it (where the wall's edge and its ledges stand), the
// steepest rise of brightness within 2 points is the wall's edge: on half
// the rows of each face or more it rises by two thirds of that contrast or
// more. And it moves with height: the median of its columns over each 24
// points of rows differs by 10 points or more between the bands of a face.
// The faces turned into the cleft in a soft ramp of shade 40 points wide
// (the steepest rise near two fifths of the contrast) and fell in one
// upright line (the bands' edges within some 6 points).
TEST_F(LevelGroundLooks, TheBeachsGapWallsHaveFirmEdgesThatStepInLedges) {
    int faces = 0;
    eachGapOf61("beach_gap_walls_", [&](const GapView& g) {
        const auto& [rgba, width, height, perPoint, left, right, middle, dryLeft, dryRight, lips, line] = g;
        const auto at = [&](int x, int y) { return g.at(x, y); };
        const auto points = [&](float n) { return g.points(n); };
        if (line - lips < points(120)) return;
        for (const int step : {-1, 1}) {
            SCOPED_TRACE(step < 0 ? "the left face" : "the right face");
            ++faces;
            const int dry = step < 0 ? dryLeft : dryRight;
            int rows = 0, firm = 0;
            const int cliff = static_cast<int>(std::lround(step < 0 ? left.x : right.x));
            const int from = lips + points(20), to = line - points(60);
            std::vector<std::vector<int>> bands(static_cast<size_t>((to - from) / points(24) + 1));
            for (int y = from; y <= to; ++y) {
                const double far = brightnessOf(at(middle, y)), sand = brightnessOf(at(dry, y));
                if (sand - far < 40) continue;
                ++rows;
                double steepest = -1e9;
                int edge = cliff;
                for (int x = cliff - step * points(95); x != cliff - step * points(50); x += step) {
                    const double rise = brightnessOf(at(x + step * points(2), y)) - brightnessOf(at(x, y));
                    if (rise > steepest) {
                        steepest = rise;
                        edge = x;
                    }
                }
                firm += steepest * 3 >= (sand - far) * 2;
                bands[static_cast<size_t>((y - from) / points(24))].push_back(edge);
            }
            ASSERT_GE(rows, points(60)) << "too little of the face in sight";
            EXPECT_GE(firm * 2, rows) << firm << " of " << rows << " rows meet the wall in a firm edge";
            std::vector<int> medians;
            for (std::vector<int>& band : bands) {
                if (band.size() < static_cast<size_t>(points(12))) continue;
                std::nth_element(band.begin(), band.begin() + band.size() / 2, band.end());
                medians.push_back(band[band.size() / 2]);
            }
            ASSERT_GE(medians.size(), 3u) << "too few bands of the face in sight";
            const auto [lo, hi] = std::minmax_element(medians.begin(), medians.end());
            EXPECT_GE(*hi - *lo, points(10))
                << "the wall's edge stands from column " << *lo << " to " << *hi << " down the face";
        }
    });
    EXPECT_GE(faces, 4) << "too few gaps between cliffs in sight";
}

// The near faces of a gap between two of the beach's cliffs are the beach's
// own sand breaking away into the cleft: their outer part is that sand,
// its colour and its stripes running on from the ground beside it, and
// only close to the cut edge does it turn dark, in a shade of its own that
// the sand's stripes do not show through. Level 61 opens on its first gap,
// and at 1024x768 too (the controls left out of the picture). On each row
// from 20 points under the lips to 30 points over the water's line, the
// cut edge is the steepest rise of brightness within 2 points walking from
// 95 to 50 points in from the cliff (from the far wall onto the face); the
// sand is the row's median colour 14 to 30 points in (the flat sand), and
// the outer part runs from 34 points in to 17 points inside the cut edge.
// Rows where something lies on the flat sand (a pit's rim, a stick: a
// pixel there darker than 140 in brightness or its blue over 0.65 of its
// red) are left out.
// - Four in five or more of the outer part's pixels lie within 40 of the
//   sand's colour on their row, as a distance of red, green and blue.
// - A row is an edge of one of the sand's stripes where, of the columns 14
//   to 30 points in, four in five or more change in brightness to the row
//   under it by 6 or more, the same way. Of such rows on all the faces in
//   sight (12 or more), half or more run on into the outer part
//   (its median change goes the same way by 3 or more), and no more than
//   one in five into the turn 3 to 7 points inside the cut edge.
// The faces were a band some 30 points wide from their front to the cut, in
// four strips each duller and darker than the sand, with a ragged outer
// edge of their own: a frame round the gap (some two in five of the outer
// part's pixels near the sand, one stripe in seventeen running on).
TEST_F(LevelGroundLooks, TheBeachsGapFacesAreTheBeachsSandUpToTheirTurn) {
    int faces = 0, stripes = 0, carried = 0, intoTurn = 0;
    std::string turnRows, lostRows;
    eachGapOf61("beach_gap_face_sand_", [&](const GapView& g) {
        const auto& [rgba, width, height, perPoint, left, right, middle, dryLeft, dryRight, lips, line] = g;
        const auto bright = [&](int x, int y) { return g.bright(x, y); };
        const auto points = [&](float n) { return g.points(n); };
        if (line - lips < points(120)) return;
        for (const int in : {1, -1}) {
            SCOPED_TRACE(in > 0 ? "the left face" : "the right face");
            ++faces;
            const int cliff = static_cast<int>(std::lround(in > 0 ? left.x : right.x));
            // how many pixels in from the cliff the cut edge lies on row y
            const auto cutEdge = [&](int y) {
                double most = -1e9;
                int edge = points(50);
                for (int n = points(95); n > points(50); --n) {
                    const double rise = bright(cliff + in * (n - points(2)), y) - bright(cliff + in * n, y);
                    if (rise > most) {
                        most = rise;
                        edge = n;
                    }
                }
                return edge;
            };
            // the median change of brightness to the row under y over the
            // columns n0 to n1 pixels in
            const auto change = [&](int n0, int n1, int y) {
                std::vector<double> d;
                for (int n = n0; n <= n1; ++n) d.push_back(bright(cliff + in * n, y + 1) - bright(cliff + in * n, y));
                return d;
            };
            const auto median = [](std::vector<double> v) {
                std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
                return v[v.size() / 2];
            };
            long outer = 0, near = 0;
            int worstRow = -1;
            double worstShare = 1;
            for (int y = lips + points(20); y <= line - points(30); ++y) {
                const int edge = cutEdge(y);
                std::array<std::vector<double>, 3> sandOf;
                bool bare = true;
                for (int n = points(14); n <= points(30); ++n) {
                    const unsigned char* p = g.at(cliff + in * n, y);
                    bare = bare && brightnessOf(p) >= 140 && p[2] <= 0.65 * p[0];
                    for (size_t k = 0; k < 3; ++k) sandOf[k].push_back(p[k]);
                }
                if (!bare) continue;
                const double sand[] = {median(sandOf[0]), median(sandOf[1]), median(sandOf[2])};
                long rowOuter = 0, rowNear = 0;
                for (int n = points(34); n <= edge - points(17); ++n) {
                    const unsigned char* p = g.at(cliff + in * n, y);
                    double d = 0;
                    for (size_t k = 0; k < 3; ++k) d += (p[k] - sand[k]) * (p[k] - sand[k]);
                    ++rowOuter;
                    rowNear += std::sqrt(d) <= 40;
                }
                outer += rowOuter;
                near += rowNear;
                if (rowOuter > 0 && double(rowNear) / rowOuter < worstShare) {
                    worstShare = double(rowNear) / rowOuter;
                    worstRow = y;
                }
                const std::vector<double> flat = change(points(14), points(30), y);
                const auto up = std::count_if(flat.begin(), flat.end(), [](double v) { return v >= 6; });
                const auto down = std::count_if(flat.begin(), flat.end(), [](double v) { return v <= -6; });
                if (std::max(up, down) * 5 < static_cast<long>(flat.size()) * 4) continue;
                ++stripes;
                const double way = up > down ? 1 : -1;
                if (edge - points(17) > points(34) && median(change(points(34), edge - points(17), y)) * way >= 3)
                    ++carried;
                else
                    lostRows += " " + std::to_string(y) + " (" + std::to_string(edge) + ")";
                if (median(change(edge - points(7), edge - points(3), y)) * way >= 3) {
                    ++intoTurn;
                    turnRows += " " + std::to_string(y);
                }
            }
            ASSERT_GE(outer, points(60) * points(10)) << "too little of the face's outer part in sight";
            EXPECT_GE(near * 5, outer * 4)
                << near << " of " << outer << " pixels of the face's outer part are near "
                << "the sand beside it; on row " << worstRow << " only a share of " << worstShare;
        }
    });
    EXPECT_GE(faces, 3) << "too few faces of gaps in sight";
    ASSERT_GE(stripes, 12) << "too few of the sand's stripes beside the faces to judge them by";
    EXPECT_GE(carried * 2, stripes) << "only " << carried << " of " << stripes
                                    << " of the sand's stripes run on into the faces; not on rows (the cut "
                                    << "edge's pixels in)" << lostRows;
    EXPECT_LE(intoTurn * 5, stripes) << intoTurn << " of " << stripes
                                     << " of the sand's stripes run on into the faces' turns, on rows" << turnRows;
}

// Under the water's line of a gap between two of the beach's cliffs, the
// sand beside the water is the beach's own, dry: it is the ground's
// section, and only the faces' turn into the cleft is wet. Level 61 opens
// on its first gap, and at 1024x768 too (the controls left out of the
// picture). On each row from 8 to 60 points under the water's line (or to
// the screen's foot, 20 points of rows at least), four in five of the
// pixels from each cliff's position to 60 points in from it are within 40
// (as a distance of red, green and blue) of the sand's colour on that row
// 10 to 30 points outside the cliff (its median). Wet bands lay along the
// faces' fronts there, darker and in jags, so that the water looked spread
// wider than the gap and pushed into the sand beside it.
TEST_F(LevelGroundLooks, TheBeachsGapWaterLeavesTheSandBesideItDry) {
    int faces = 0;
    eachGapOf61("beach_gap_dry_beside_", [&](const GapView& g) {
        const auto points = [&](float n) { return g.points(n); };
        const int from = g.line + points(8), to = std::min(g.height - 1, g.line + points(60));
        if (to - from < points(20)) return;
        for (const int in : {1, -1}) {
            SCOPED_TRACE(in > 0 ? "the left face" : "the right face");
            const int cliff = static_cast<int>(std::lround(in > 0 ? g.left.x : g.right.x));
            if (cliff - in * points(30) < 0 || cliff - in * points(30) >= g.width) continue;
            ++faces;
            long all = 0, dry = 0;
            for (int y = from; y <= to; ++y) {
                std::array<std::vector<int>, 3> sandOf;
                for (int n = points(10); n <= points(30); ++n)
                    for (size_t k = 0; k < 3; ++k) sandOf[k].push_back(g.at(cliff - in * n, y)[k]);
                double sand[3];
                for (size_t k = 0; k < 3; ++k) {
                    std::nth_element(sandOf[k].begin(), sandOf[k].begin() + sandOf[k].size() / 2, sandOf[k].end());
                    sand[k] = sandOf[k][sandOf[k].size() / 2];
                }
                for (int n = 0; n <= points(60); ++n) {
                    const unsigned char* p = g.at(cliff + in * n, y);
                    double d = 0;
                    for (size_t k = 0; k < 3; ++k) d += (p[k] - sand[k]) * (p[k] - sand[k]);
                    ++all;
                    dry += std::sqrt(d) <= 40;
                }
            }
            EXPECT_GE(dry * 5, all * 4) << dry << " of " << all << " pixels beside the gap's water, from its cliff "
                                        << "60 points in, are the sand's colour";
        }
    });
    EXPECT_GE(faces, 3) << "too few faces of gaps in sight";
}

// The cut edge of a gap's near face is crumbled sand, not a ruler's line:
// it never runs straight down for long. Level 61 opens on its first gap,
// and at 1024x768 too (the controls left out of the picture). On each row
// from 10 points under the lips to 10 points over the water's line, the
// face's edge is the steepest rise of brightness within 2 points walking
// from 95 to 50 points in from the cliff (from the far wall onto the face);
// over no 30 points of rows running does it keep within a point of one
// column. The face picture's edge stood upright from under its rim over
// some 41 points or more at a time, the far wall's sides straight beside
// it: a dark rectangle set in the sand.
TEST_F(LevelGroundLooks, TheBeachsGapFaceEdgesNeverRunStraightDownForLong) {
    int faces = 0;
    eachGapOf61("beach_gap_edges_", [&](const GapView& g) {
        const auto& [rgba, width, height, perPoint, left, right, middle, dryLeft, dryRight, lips, line] = g;
        const auto bright = [&](int x, int y) { return g.bright(x, y); };
        const auto points = [&](float n) { return g.points(n); };
        if (line - lips < points(120)) return;
        for (const int step : {-1, 1}) {
            SCOPED_TRACE(step < 0 ? "the left face" : "the right face");
            ++faces;
            const int cliff = static_cast<int>(std::lround(step < 0 ? left.x : right.x));
            int longest = 0, run = 0, column = -1, at = -1, straight = -1;
            for (int y = lips + points(10); y <= line - points(10); ++y) {
                double steepest = -1e9;
                int edge = cliff;
                for (int x = cliff - step * points(95); x != cliff - step * points(50); x += step) {
                    const double rise = bright(x + step * points(2), y) - bright(x, y);
                    if (rise > steepest) {
                        steepest = rise;
                        edge = x;
                    }
                }
                if (column >= 0 && std::abs(edge - column) <= points(1)) {
                    ++run;
                } else {
                    column = edge;
                    run = 1;
                }
                if (run > longest) {
                    longest = run;
                    at = y;
                    straight = column;
                }
            }
            EXPECT_LT(longest, points(30)) << "the face's edge runs straight down column " << straight << " over "
                                           << longest << " rows, to row " << at;
        }
    });
    EXPECT_GE(faces, 3) << "too few faces of gaps in sight";
}

// A gap's near face is where the beach's sand breaks away into the cleft,
// not a post of some other stuff set in it. Level 61 opens on its first
// gap, and at 1024x768 too (the controls left out of the picture). On each
// row from 20 points under the lips to 30 points over the water's line, the
// cut edge is the steepest rise of brightness within 2 points walking from
// 95 to 50 points in from the cliff (from the far wall onto the face). The
// face's outer part (18 to 26 points outside the cut edge) is within 40 of
// the flat sand's colour (14 to 30 points in) in the mean, as a distance of
// red, green and blue; toward the cut (4 to 8 points inside the cut edge)
// it is darker by 20 or more and cooler, its blue a share of its red higher
// by 0.05 or more. The face had stood as one brown some 85 away from the
// sand, as dark toward its cut but no cooler: a post. (How the cut edge
// wanders is the concern of the checks on the faces' shapes.)
TEST_F(LevelGroundLooks, TheBeachsGapFacesBreakAwayFromTheSandInItsOwnColour) {
    int faces = 0;
    eachGapOf61("beach_gap_face_break_", [&](const GapView& g) {
        const auto& [rgba, width, height, perPoint, left, right, middle, dryLeft, dryRight, lips, line] = g;
        const auto bright = [&](int x, int y) { return g.bright(x, y); };
        const auto points = [&](float n) { return g.points(n); };
        if (line - lips < points(120)) return;
        for (const int in : {1, -1}) {
            SCOPED_TRACE(in > 0 ? "the left face" : "the right face");
            ++faces;
            const int cliff = static_cast<int>(std::lround(in > 0 ? left.x : right.x));
            // the steepest change of brightness `way` (+1 a rise, -1 a
            // fall) walking from `from` to `to` points in on row y
            const auto steepest = [&](int from, int to, int way, int y) {
                const int step = from < to ? 1 : -1;
                double most = -1e9;
                int column = cliff + in * points(from);
                for (int n = points(from); n != points(to); n += step) {
                    const int x = cliff + in * n, ahead = cliff + in * (n + step * points(2));
                    const double change = way * (bright(ahead, y) - bright(x, y));
                    if (change > most) {
                        most = change;
                        column = x;
                    }
                }
                return column;
            };
            std::array<double, 3> sand{}, lit{}, cut{};
            int rows = 0;
            for (int y = lips + points(20); y <= line - points(30); ++y) {
                const int edge = steepest(95, 50, 1, y);
                const auto add = [&](std::array<double, 3>& sum, int x0, int x1) {
                    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
                        for (int k = 0; k < 3; ++k)
                            sum[static_cast<size_t>(k)] +=
                                pixelIn(rgba, width, x, y)[k] / double(std::abs(x1 - x0) + 1);
                };
                add(sand, cliff + in * points(14), cliff + in * points(30));
                add(lit, edge - in * points(26), edge - in * points(18));
                add(cut, edge - in * points(8), edge - in * points(4));
                ++rows;
            }
            ASSERT_GE(rows, points(60)) << "too little of the face in sight";
            for (auto* sum : {&sand, &lit, &cut})
                for (double& v : *sum) v /= rows;
            const double apart =
                std::sqrt((lit[0] - sand[0]) * (lit[0] - sand[0]) + (lit[1] - sand[1]) * (lit[1] - sand[1]) +
                          (lit[2] - sand[2]) * (lit[2] - sand[2]));
            const auto colour = [](const std::array<double, 3>& v) {
                return std::to_string(std::lround(v[0])) + ", " + std::to_string(std::lround(v[1])) + ", " +
                       std::to_string(std::lround(v[2]));
            };
            EXPECT_LE(apart, 40) << "the face's outer part (" << colour(lit) << ") is " << apart
                                 << " from the sand beside it (" << colour(sand) << ")";
            const auto luma = [](const std::array<double, 3>& v) { return 0.299 * v[0] + 0.587 * v[1] + 0.114 * v[2]; };
            EXPECT_GE(luma(lit) - luma(cut), 20) << "the face toward its cut (" << colour(cut)
                                                 << ") is hardly darker than its lit part (" << colour(lit) << ")";
            EXPECT_GE(cut[2] / cut[0] - lit[2] / lit[0], 0.05)
                << "the face toward its cut (" << colour(cut) << ") is no cooler than its lit part (" << colour(lit)
                << ")";
        }
    });
    EXPECT_GE(faces, 3) << "too few faces of gaps in sight";
}

// Under the water's line the sea fills the foot of a gap between two of the
// beach's cliffs from one face to the other: the faces go down into it wet,
// and nothing but water lies between them. Level 61 opens on its first
// gap, and at 1024x768 too (the controls left out of the picture). On the
// rows from 16 points under the water's line (under its rim and the foam
// heaped at the faces) to 100 points under it or the screen's foot, the
// pixels from 106 points in from either cliff (past the faces' cut edges
// and the sand slumped at their feet) to the gap's middle are water, blue
// over red by 40 or more: nineteen in twenty of them or more on each side.
// The faces' shaded sides ran on down to the screen's foot beside the water
// as dark columns of wet sand, with sand heaped out from them into it.
TEST_F(LevelGroundLooks, TheBeachsGapWaterFillsTheCleftBetweenTheFaces) {
    int faces = 0;
    eachGapOf61("beach_gap_water_between_", [&](const GapView& g) {
        const auto& [rgba, width, height, perPoint, left, right, middle, dryLeft, dryRight, lips, line] = g;
        const auto points = [&](float n) { return g.points(n); };
        if (line + points(40) >= height) return;
        for (const int in : {1, -1}) {
            SCOPED_TRACE(in > 0 ? "the left face" : "the right face");
            ++faces;
            const int cliff = static_cast<int>(std::lround(in > 0 ? left.x : right.x));
            int all = 0, water = 0;
            std::string firstDry;
            for (int y = line + points(16); y <= std::min(height - 1, line + points(100)); ++y) {
                for (int x = cliff + in * points(106); x != middle; x += in) {
                    const unsigned char* px = pixelIn(rgba, width, x, y);
                    ++all;
                    if (px[2] >= px[0] + 40)
                        ++water;
                    else if (firstDry.empty())
                        firstDry = "x " + std::to_string(x) + ", row " + std::to_string(y);
                }
            }
            ASSERT_GT(all, 0);
            EXPECT_GE(water * 20, all * 19)
                << water << " of " << all << " pixels between the faces under the water are water, the first "
                << "that is not at " << firstDry;
        }
    });
    EXPECT_GE(faces, 3) << "too few faces of gaps in sight";
}

// The sea in a gap between two of the beach's cliffs fills the cleft up to
// its sand walls, and the walls go down into it wet. Level 61 opens on its
// first gap (its cliffs 300 points apart). The water's line is found in the
// gap's middle column (the last pale row of its rim, with darker water
// within 10 points under it); on each row from 8 to 45 points under it
// (under the rim's waves and their shadow), walking from the gap's middle
// out to the dry sand 30 points inside either cliff's foot, no pixel is
// darker by 12 or more than both the water in the gap's middle and that dry
// sand on the same row: the water's edge is the wall's and nothing dark
// stands between them. And the wall's sand by the water (the pixels 3 to 5
// points inside the first sand-coloured pixel, red over blue by 20 or more,
// met on that walk) is wet: darker by 25 or more than the dry sand on the
// same row, in four of five of the rows. A strip of deep water stood laid
// over the foot of each wall, darker than the water beside it, and the dry
// sand ran down straight into the water: a tank of water dropped in a
// rectangle cut in the sand.
TEST_F(LevelGroundLooks, TheBeachsGapWaterFillsTheCleftToItsWetWalls) {
    auto* beach = dynamic_cast<Catch_beach*>(openLevel(61, 1136, 640, true, "7"));
    ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = levelPicture(&width, &height);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
    const auto at = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
    Node* ground = beach->_groundLayer.get();
    const float perPoint = std::fabs(pixelOf(ground, Vec2(0, 0)).x - pixelOf(ground, Vec2(1, 0)).x);
    const auto points = [&](float n) { return static_cast<int>(std::lround(n * perPoint)); };
    int gaps = 0;
    for (const Catch_beach::Chasm& chasm : beach->_chasms) {
        const auto [left, right, middle, dryLeft, dryRight] = gapColumns(ground, chasm, perPoint);
        if (dryLeft < 0 || dryRight >= width) continue;
        SCOPED_TRACE("the gap from x " + std::to_string(chasm.left));
        const int line = gapWaterLine(rgba, width, height, middle, static_cast<int>(std::lround(left.y)), points(10));
        ASSERT_GE(line, 0) << "no water surface in the gap's middle";
        ASSERT_LT(line + points(45), height) << "the gap's water lies too low to look at";
        ++gaps;
        for (const bool leftWall : {true, false}) {
            SCOPED_TRACE(leftWall ? "the left wall" : "the right wall");
            const int dry = leftWall ? dryLeft : dryRight, step = leftWall ? -1 : 1;
            int rows = 0, wetRows = 0, darkRows = 0;
            std::string firstDark;
            for (int y = line + points(8); y <= line + points(45); ++y) {
                ++rows;
                const double water = brightnessOf(at(middle, y)), sand = brightnessOf(at(dry, y));
                int darkAt = -1, sandAt = -1;
                for (int x = middle; x != dry; x += step) {
                    const unsigned char* px = at(x, y);
                    if (darkAt < 0 && brightnessOf(px) < std::min(water, sand) - 12) darkAt = x;
                    if (sandAt < 0 && px[0] >= px[2] + 20) sandAt = x;
                }
                if (darkAt >= 0 && darkRows++ == 0)
                    firstDark = "row " + std::to_string(y) + " at x " + std::to_string(darkAt) + " (water " +
                                std::to_string(water) + ", sand " + std::to_string(sand) + ")";
                if (sandAt < 0) continue;
                double wet = 0;
                for (int k = points(3); k <= points(5); ++k)
                    wet = std::max(wet, brightnessOf(at(sandAt + step * k, y)));
                wetRows += wet <= sand - 25;
            }
            EXPECT_EQ(darkRows, 0) << darkRows << " of " << rows
                                   << " rows show a pixel darker than both the water and the sand beside it, first "
                                   << firstDark;
            EXPECT_GE(wetRows * 5, rows * 4)
                << wetRows << " of " << rows << " rows under the water's line show the wall's sand wet by it";
        }
    }
    keepForALook("beach_gap_walls", rgba, width, height);
    EXPECT_GE(gaps, 1) << "no gap between cliffs in sight";
}

// A gap between two of the beach's cliffs is a cleft in the land: its far
// side stands behind it, so neither the sky nor the far sea shows through
// the middle of the ground. Level 61 opens on its first gap, and at 1024x768
// too. Over the gap's middle third (100 to 200 points from its left cliff),
// each column meets sand (red over blue by 20 or more) from 12 points over
// the lips down to their row, the far wall's top: no sky shows inside the
// gap under the lips' line. From 4 points under that top down to 10 points
// over the water's line, nine in ten of the pixels are that sand and in the
// cleft's shade, darker by 15 or more than the dry sand 30 points inside
// the left cliff over those rows (its median, the sand's texture having
// darker lines of its own). The top is broken, not a ruler's line: its rows
// span 3 points or more over those columns, and it steps up or down between
// columns a point apart in one in five of them or more. The backdrop's sea
// showed from the lips down to the water there; then, over a far wall whose
// top stood 38 points under the lips, from the lips down to that top.
TEST_F(LevelGroundLooks, TheBeachsGapShowsTheCleftsFarSideBehindIt) {
    const Shot shots[] = {{61, 1136, 640}, {61, 1024, 768}};
    bool first = true;
    int gaps = 0;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* beach = dynamic_cast<Catch_beach*>(openLevel(c.level, c.width, c.height, first, "7"));
        first = false;
        ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto at = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
        Node* ground = beach->_groundLayer.get();
        const float perPoint = std::fabs(pixelOf(ground, Vec2(0, 0)).x - pixelOf(ground, Vec2(1, 0)).x);
        const auto points = [&](float n) { return static_cast<int>(std::lround(n * perPoint)); };
        for (const Catch_beach::Chasm& chasm : beach->_chasms) {
            const Vec2 a = pixelOf(ground, Vec2(chasm.left + 100, chasm.lips));
            const Vec2 b = pixelOf(ground, Vec2(chasm.left + 200, chasm.lips));
            const int dry = static_cast<int>(std::lround(pixelOf(ground, Vec2(chasm.left - 30, 0)).x));
            const int from = static_cast<int>(std::ceil(a.x)), to = static_cast<int>(std::floor(b.x));
            const int lips = static_cast<int>(std::lround(a.y));
            if (from < 0 || dry < 0 || to >= width || lips - points(12) < 0) continue;
            const int line = gapWaterLine(rgba, width, height, (from + to) / 2, lips, points(10));
            if (line < 0 || line - points(10) <= lips + points(60)) continue;
            ++gaps;
            SCOPED_TRACE("the gap from x " + std::to_string(chasm.left));
            std::vector<double> drySand;
            for (int y = lips + points(4); y <= line - points(10); ++y) drySand.push_back(brightnessOf(at(dry, y)));
            std::nth_element(drySand.begin(), drySand.begin() + drySand.size() / 2, drySand.end());
            const double sand = drySand[drySand.size() / 2];
            int wall = 0, all = 0, highest = height, lowest = -1, steps = 0, previous = -1;
            std::string firstOpen;
            for (int x = from; x <= to; ++x) {
                int top = -1;
                for (int y = lips - points(12); y <= lips && top < 0; ++y)
                    if (at(x, y)[0] >= at(x, y)[2] + 20) top = y;
                if (top < 0) {
                    if (firstOpen.empty()) firstOpen = "column " + std::to_string(x);
                    previous = -1;
                    continue;
                }
                highest = std::min(highest, top);
                lowest = std::max(lowest, top);
                steps += previous >= 0 && top != previous;
                previous = top;
                for (int y = top + points(4); y <= line - points(10); ++y) {
                    const unsigned char* px = at(x, y);
                    ++all;
                    wall += px[0] >= px[2] + 20 && brightnessOf(px) <= sand - 15;
                }
            }
            EXPECT_TRUE(firstOpen.empty()) << "the sky shows under the lips' line in " << firstOpen;
            EXPECT_GE(wall * 10, all * 9)
                << wall << " of " << all << " pixels between the far wall's top and the water are shaded sand";
            EXPECT_GE(lowest - highest, points(3))
                << "the far wall's top runs level, rows " << highest << " to " << lowest;
            EXPECT_GE(steps * 5, to - from)
                << "the far wall's top steps in " << steps << " of " << to - from << " columns";
        }
        keepForALook("beach_gap_far_side_" + std::to_string(c.width), rgba, width, height);
    }
    EXPECT_GE(gaps, 2) << "too few gaps between cliffs in sight";
}

// The far side of a gap between two of the beach's cliffs is an upright face
// of the cleft, not ground running away into the distance: runnels washed
// down it show it standing. Level 61 opens on its first gap, and at
// 1024x768 too. Over the gap's middle third (100 to 200 points from its left
// cliff), the far wall's top in each column found as the first sand (red
// over blue by 20 or more) from 12 points over the lips (where it stands)
// to 60 points under them, a column is a
// runnel where, on three in four or more of the rows from 12 to 40 points
// under that top, the darkest of it and the pixels on either side is darker
// by 6 or more than both pixels 3 points to its left and right. Neighbouring
// runnel columns are one runnel; three runnels or more show. The far wall
// stood in flat layers of sand, their streaks across the gap at a smaller
// scale, between sides converging upwards: a road running into the
// distance.
TEST_F(LevelGroundLooks, TheBeachsGapFarWallStandsUprightWithRunnelsDownIt) {
    const Shot shots[] = {{61, 1136, 640}, {61, 1024, 768}};
    bool first = true;
    int gaps = 0;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* beach = dynamic_cast<Catch_beach*>(openLevel(c.level, c.width, c.height, first, "7"));
        first = false;
        ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto at = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
        const auto bright = [&](int x, int y) { return brightnessOf(at(x, y)); };
        Node* ground = beach->_groundLayer.get();
        const float perPoint = std::fabs(pixelOf(ground, Vec2(0, 0)).x - pixelOf(ground, Vec2(1, 0)).x);
        const auto points = [&](float n) { return static_cast<int>(std::lround(n * perPoint)); };
        for (const Catch_beach::Chasm& chasm : beach->_chasms) {
            const Vec2 a = pixelOf(ground, Vec2(chasm.left + 100, chasm.lips));
            const Vec2 b = pixelOf(ground, Vec2(chasm.left + 200, chasm.lips));
            const int from = static_cast<int>(std::ceil(a.x)), to = static_cast<int>(std::floor(b.x));
            const int lips = static_cast<int>(std::lround(a.y)), aside = points(3);
            if (from - aside < 0 || to + aside >= width || lips - points(12) < 0 || lips + points(100) >= height)
                continue;
            ++gaps;
            SCOPED_TRACE("the gap from x " + std::to_string(chasm.left));
            int runnels = 0;
            bool inRunnel = false;
            std::string found;
            for (int x = from; x <= to; ++x) {
                int top = -1;
                for (int y = lips - points(12); y <= lips + points(60) && top < 0; ++y)
                    if (at(x, y)[0] >= at(x, y)[2] + 20) top = y;
                int rows = 0, darker = 0;
                for (int y = top + points(12); top >= 0 && y <= top + points(40); ++y) {
                    ++rows;
                    const double here = std::min({bright(x - 1, y), bright(x, y), bright(x + 1, y)});
                    darker += here <= std::min(bright(x - aside, y), bright(x + aside, y)) - 6;
                }
                const bool runnel = rows > 0 && darker * 4 >= rows * 3;
                if (runnel && !inRunnel) {
                    ++runnels;
                    found += " " + std::to_string(x);
                }
                inRunnel = runnel;
            }
            EXPECT_GE(runnels, 3) << "runnels down the far wall at columns" << found;
        }
        keepForALook("beach_gap_far_face_" + std::to_string(c.width), rgba, width, height);
    }
    EXPECT_GE(gaps, 2) << "too few gaps between cliffs in sight";
}

// The far side of a gap between two of the beach's cliffs lies back inside
// the cleft, in its shade, deeper the further down: no band of light or
// shadow lies across it on a slant, and the near faces turn dark towards
// the gap where they go into it. Level 61 opens on its first gap, and at
// 1024x768 too. On the rows 30, 70, 110 and 150 points under the lips, the
// far side's median brightness over 110 to 140 points from the left cliff
// and over 160 to 190 (the same stretch in from the right cliff, both clear
// of the corners' shade) lie within 12 of one another, and over 110 to 190
// it is 25 or more darker 150 points under the lips than 30 under them.
// 100 points under the lips each near face, 3 to 8 points inside its cut
// edge (the steepest rise of brightness within 2 points walking from 95 to
// 50 points in from its cliff, from the far wall onto the face), is darker
// by 20 or more than its sand 20 to 30 points in from the cliff (medians):
// the sand turns dark only close to the cut, so the band measured keeps
// clear of the outer part, which is the beach's own sand. The left
// face's shadow lay across the far side on a slant, a flat band of light
// beside it; the near faces were the flat sand to their edges, the gap a
// rectangle laid over the ground.
TEST_F(LevelGroundLooks, TheBeachsGapsFarSideRecedesIntoShadowAndItsFacesTurnIntoIt) {
    const Shot shots[] = {{61, 1136, 640}, {61, 1024, 768}};
    bool first = true;
    int gaps = 0;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* beach = dynamic_cast<Catch_beach*>(openLevel(c.level, c.width, c.height, first, "7"));
        first = false;
        ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        Node* ground = beach->_groundLayer.get();
        const auto medianOver = [&](float x0, float x1, float y) {
            const Vec2 a = pixelOf(ground, Vec2(x0, y)), b = pixelOf(ground, Vec2(x1, y));
            std::vector<double> values;
            for (int x = static_cast<int>(std::ceil(a.x)); x <= static_cast<int>(std::floor(b.x)); ++x)
                values.push_back(brightnessOf(pixelIn(rgba, width, x, static_cast<int>(std::lround(a.y)))));
            std::sort(values.begin(), values.end());
            return values.empty() ? -1.0 : values[values.size() / 2];
        };
        for (const Catch_beach::Chasm& chasm : beach->_chasms) {
            const Vec2 l = pixelOf(ground, Vec2(chasm.left, chasm.lips - 150));
            const Vec2 r = pixelOf(ground, Vec2(chasm.right, chasm.lips));
            if (l.x < 0 || r.x >= width || l.y >= height || r.y < 0) continue;
            ++gaps;
            SCOPED_TRACE("the gap from x " + std::to_string(chasm.left));
            for (const float under : {30.0f, 70.0f, 110.0f, 150.0f}) {
                SCOPED_TRACE(std::to_string(under) + " points under the lips");
                const float y = chasm.lips - under;
                const double byLeft = medianOver(chasm.left + 110, chasm.left + 140, y);
                const double byRight = medianOver(chasm.right - 140, chasm.right - 110, y);
                ASSERT_GE(byLeft, 0);
                ASSERT_GE(byRight, 0);
                EXPECT_LE(std::fabs(byLeft - byRight), 12)
                    << "a band across the far side: " << byLeft << " by the left "
                    << "face, " << byRight << " by the right one";
            }
            const double high = medianOver(chasm.left + 110, chasm.left + 190, chasm.lips - 30);
            const double deep = medianOver(chasm.left + 110, chasm.left + 190, chasm.lips - 150);
            EXPECT_LE(deep, high - 25) << "the far side as light deep down (" << deep << ") as high up (" << high
                                       << ")";
            for (const bool leftFace : {true, false}) {
                SCOPED_TRACE(leftFace ? "the left face" : "the right face");
                const float cliff = leftFace ? chasm.left : chasm.right, in = leftFace ? 1.0f : -1.0f;
                const float y = chasm.lips - 100;
                const int row = static_cast<int>(std::lround(pixelOf(ground, Vec2(cliff, y)).y));
                const auto brightAt = [&](float inset) {
                    const int x = static_cast<int>(std::lround(pixelOf(ground, Vec2(cliff + in * inset, y)).x));
                    return brightnessOf(pixelIn(rgba, width, x, row));
                };
                float edge = 70;
                double most = -1e9;
                for (float inset = 95; inset > 50; inset -= 0.25f) {
                    const double rise = brightAt(inset - 2) - brightAt(inset);
                    if (rise > most) {
                        most = rise;
                        edge = inset;
                    }
                }
                const auto over = [&](float from, float to) {
                    return medianOver(std::min(cliff + in * from, cliff + in * to),
                                      std::max(cliff + in * from, cliff + in * to), y);
                };
                const double turning = over(edge - 8, edge - 3), flat = over(20, 30);
                EXPECT_LE(turning, flat - 20)
                    << "the face as light by the gap (" << turning << ") as in its sand (" << flat << ")";
            }
        }
        keepForALook("beach_gap_far_shade_" + std::to_string(c.width), rgba, width, height);
    }
    EXPECT_GE(gaps, 2) << "too few gaps between cliffs in sight";
}

// Under the water of a gap between two of the beach's cliffs the walls, the
// wet sand on them and the sand heaped at their feet are one wet mass
// darkening with depth: no upright seam stands where they meet. Level 61
// opens on its first gap, its water's line on the screen. On the rows from
// 25 points under the line to the screen's foot (at least 40 points of
// them), walking from the dry sand 30 points inside either cliff's foot to
// the gap's middle, no column stands apart from the pixel a point to either
// side of it (brightness 20 or more apart from one of them) in half of
// those rows or more. The faces' straight lower edges stood there as a
// dark line against the heaps, and the wet band along them darkened in
// upright steps.
TEST_F(LevelGroundLooks, TheBeachsGapWallsHaveNoUprightSeamUnderTheWater) {
    auto* beach = dynamic_cast<Catch_beach*>(openLevel(61, 1136, 640, true, "7"));
    ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = levelPicture(&width, &height);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
    const auto at = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
    Node* ground = beach->_groundLayer.get();
    const float perPoint = std::fabs(pixelOf(ground, Vec2(0, 0)).x - pixelOf(ground, Vec2(1, 0)).x);
    const auto points = [&](float n) { return static_cast<int>(std::lround(n * perPoint)); };
    int gaps = 0;
    for (const Catch_beach::Chasm& chasm : beach->_chasms) {
        const auto [left, right, middle, dryLeft, dryRight] = gapColumns(ground, chasm, perPoint);
        if (dryLeft - points(1) < 0 || dryRight + points(1) >= width) continue;
        const int line = gapWaterLine(rgba, width, height, middle, static_cast<int>(std::lround(left.y)), points(10));
        const int from = line + points(25), to = height - 1;
        if (line < 0 || to - from < points(40)) continue;
        ++gaps;
        SCOPED_TRACE("the gap from x " + std::to_string(chasm.left));
        for (const bool leftWall : {true, false}) {
            SCOPED_TRACE(leftWall ? "the left wall" : "the right wall");
            const int dry = leftWall ? dryLeft : dryRight, step = leftWall ? 1 : -1;
            int worst = 0, worstAt = -1;
            for (int x = dry; x != middle; x += step) {
                int sharp = 0;
                for (int y = from; y <= to; ++y) {
                    const double here = brightnessOf(at(x, y));
                    sharp += std::fabs(here - brightnessOf(at(x - points(1), y))) >= 20 ||
                             std::fabs(here - brightnessOf(at(x + points(1), y))) >= 20;
                }
                if (sharp > worst) {
                    worst = sharp;
                    worstAt = x;
                }
            }
            EXPECT_LT(worst * 2, to - from + 1) << "an upright seam at column " << worstAt << ": a sharp step in "
                                                << worst << " of " << to - from + 1 << " rows";
        }
    }
    keepForALook("beach_gap_under_water", rgba, width, height);
    EXPECT_GE(gaps, 1) << "no gap between cliffs in sight";
}

// The rims of a gap between two of the beach's cliffs are the beach's sand
// edge breaking off into the cleft: nothing stands on their corners. Level
// 61 opens on its first gap, and at 1024x768 too (the controls left out of
// the picture). On the rows from 2 points over the lips to 16 points under
// them, walking out from the gap's middle to 40 points inside either cliff,
// the first dark outline met (brightness under 45, red over blue by 20 or
// more: the line the art draws round its sand and stones) is the face's cut
// edge, which a row crosses once: no second outline follows it within 14
// points after lighter pixels between, as it does round a stone. Round
// lumps, outlined dark, lay on both rims' corners and read as rocks stuck
// there.
TEST_F(LevelGroundLooks, TheBeachsGapRimsBreakOffBareOfLumps) {
    int faces = 0;
    eachGapOf61("beach_gap_rims_", [&](const GapView& g) {
        const auto points = [&](float n) { return g.points(n); };
        for (const int in : {1, -1}) {
            SCOPED_TRACE(in > 0 ? "the left rim" : "the right rim");
            ++faces;
            const int cliff = static_cast<int>(std::lround(in > 0 ? g.left.x : g.right.x));
            const auto outline = [&](int x, int y) {
                const unsigned char* px = g.at(x, y);
                return brightnessOf(px) < 45 && px[0] >= px[2] + 20;
            };
            int rows = 0;
            std::string found;
            for (int y = std::max(0, g.lips - points(2)); y <= g.lips + points(16); ++y) {
                int first = -1, ring = -1;
                bool lighter = false;
                for (int x = g.middle; x != cliff + in * points(40) && ring < 0; x -= in) {
                    if (first < 0) {
                        if (outline(x, y)) first = x;
                        continue;
                    }
                    if (std::abs(x - first) > points(14)) break;
                    if (!outline(x, y))
                        lighter = true;
                    else if (lighter)
                        ring = x;
                }
                if (ring < 0) continue;
                ++rows;
                if (found.size() < 80)
                    found +=
                        " row " + std::to_string(y) + " at x " + std::to_string(first) + " and " + std::to_string(ring);
            }
            EXPECT_EQ(rows, 0) << rows << " rows at the rim's corner cross an outline round something:" << found;
        }
    });
    EXPECT_GE(faces, 4) << "too few gaps between cliffs in sight";
}

// The water at the foot of a gap between two of the beach's cliffs lies
// between the faces, no wider than the gap it fills: its surface meets each
// face where the face comes down to it. Level 61 opens on its first gap,
// and at 1024x768 too (the controls left out of the picture). The water's
// width is the run of water pixels (blue over red by 40 or more) through
// the gap's middle on a row, its median over the rows 16 to 30 points under
// the water's line (under the foam); the gap's width over the water is the
// run through the middle of the far wall's shade, up to the faces' sand on
// either side (a run of 2 points of pixels red over blue by 20 or more and
// brighter by 30 or more than the middle of that row), its median over the
// rows 6 to 12 points over the line. The water is no wider than that gap
// and 6 points more. Under the line the sea ran on over the faces' sides
// to their fronts, some 80 points wider than the gap above it.
TEST_F(LevelGroundLooks, TheBeachsGapWaterIsNoWiderThanTheGapItFills) {
    int gaps = 0;
    eachGapOf61("beach_gap_water_width_", [&](const GapView& g) {
        const auto points = [&](float n) { return g.points(n); };
        if (g.line + points(30) >= g.height || g.line - points(12) <= g.lips) return;
        ++gaps;
        const auto median = [](std::vector<int> values) {
            std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
            return values[values.size() / 2];
        };
        std::vector<int> water, open;
        for (int y = g.line + points(16); y <= g.line + points(30); ++y) {
            const auto wet = [&](int x) {
                const unsigned char* px = g.at(x, y);
                return px[2] >= px[0] + 40;
            };
            int a = g.middle, b = g.middle;
            while (a > g.dryLeft && wet(a - 1)) --a;
            while (b < g.dryRight && wet(b + 1)) ++b;
            water.push_back(wet(g.middle) ? b - a + 1 : 0);
        }
        for (int y = g.line - points(12); y <= g.line - points(6); ++y) {
            const double far = g.bright(g.middle, y);
            const auto sand = [&](int x) {
                const unsigned char* px = g.at(x, y);
                return px[0] >= px[2] + 20 && brightnessOf(px) >= far + 30;
            };
            const auto faceAt = [&](int step) {
                const int end = step < 0 ? g.dryLeft : g.dryRight;
                for (int x = g.middle; x != end; x += step) {
                    int run = 0;
                    while (run < points(2) && x + step * run != end && sand(x + step * run)) ++run;
                    if (run >= points(2)) return x;
                }
                return end;
            };
            open.push_back(faceAt(1) - faceAt(-1) - 1);
        }
        const int wide = median(water), gap = median(open);
        EXPECT_GT(wide, 0) << "no water under the gap's middle";
        EXPECT_LE(wide, gap + points(6)) << "the water is " << wide << " pixels wide under a gap " << gap
                                         << " pixels wide over it";
    });
    EXPECT_GE(gaps, 2) << "too few gaps between cliffs in sight";
}

// The near faces of a gap between two of the beach's cliffs break back and
// step out unevenly, each in a shape of its own, so the gap's outline is no
// rectangle. Level 61 opens on its first gap, and at 1024x768 too (the
// controls left out of the picture). On each row from 10 points under the
// lips to 30 points over the water's line, a face's cut edge is the
// steepest rise of brightness within 2 points walking from 105 to 50 points
// in from its cliff (from the far wall onto the face); its inset is the
// median of those columns over each 16 points of rows, in points in from
// the cliff. Each face's insets stray from the straight line joining its
// first and its last by 5 points or more somewhere; and the two faces are
// unlike: the left's inset less the right's, band by band, spans 8 points
// or more. The faces leaned alike in nearly straight lines, their insets
// within some 4 points of one another: a box.
TEST_F(LevelGroundLooks, TheBeachsGapFacesBreakUnevenlyEachInItsOwnShape) {
    int gaps = 0;
    eachGapOf61("beach_gap_face_shapes_", [&](const GapView& g) {
        const auto points = [&](float n) { return g.points(n); };
        const int from = g.lips + points(10), to = g.line - points(30);
        if (to - from < points(100)) return;
        ++gaps;
        std::vector<double> insets[2];
        for (const int in : {1, -1}) {
            const int cliff = static_cast<int>(std::lround(in > 0 ? g.left.x : g.right.x));
            std::vector<int> band;
            for (int y = from; y <= to; ++y) {
                double steepest = -1e9;
                int edge = cliff;
                for (int n = points(105); n != points(50); --n) {
                    const int x = cliff + in * n;
                    const double rise = g.bright(x - in * points(2), y) - g.bright(x, y);
                    if (rise > steepest) {
                        steepest = rise;
                        edge = n;
                    }
                }
                band.push_back(edge);
                if (static_cast<int>(band.size()) == points(16) || y == to) {
                    std::nth_element(band.begin(), band.begin() + band.size() / 2, band.end());
                    insets[in > 0 ? 0 : 1].push_back(band[band.size() / 2] / g.perPoint);
                    band.clear();
                }
            }
        }
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(side == 0 ? "the left face" : "the right face");
            const std::vector<double>& v = insets[side];
            ASSERT_GE(v.size(), 5u) << "too little of the face in sight";
            double stray = 0;
            std::string shape;
            for (size_t i = 0; i < v.size(); ++i) {
                const double chord = v.front() + (v.back() - v.front()) * i / (v.size() - 1);
                stray = std::max(stray, std::fabs(v[i] - chord));
                shape += " " + std::to_string(std::lround(v[i]));
            }
            EXPECT_GE(stray, 5) << "the face's edge keeps within " << stray << " points of a straight line, its insets"
                                << shape;
        }
        ASSERT_EQ(insets[0].size(), insets[1].size());
        double lo = 1e9, hi = -1e9;
        for (size_t i = 0; i < insets[0].size(); ++i) {
            lo = std::min(lo, insets[0][i] - insets[1][i]);
            hi = std::max(hi, insets[0][i] - insets[1][i]);
        }
        EXPECT_GE(hi - lo, 8) << "the faces' insets differ by " << lo << " to " << hi << " points: alike";
    });
    EXPECT_GE(gaps, 2) << "too few gaps between cliffs in sight";
}

// A spawn pit dug into the beach's lowest sand lies above the waterline: the
// surf along the sand does not run across its mouth. Over each pit's opening
// on that sand (level 45 opens beside one), the columns of the opening show
// the surf's white foam (every channel 225 or more, within 30 of one
// another) in no more than one in twenty of the pixels 18 to 32 points over
// the sand's line, the zombies (and the thoughts over their heads) left out
// of the picture. Where the lowest sand runs on far beside the pit (level
// 40), the surf there, 70 to 150 points out from its lips, still shows its
// foam. The wash ran on straight across the pit's mouth, so the pit sat in
// the shoreline with surf but no water.
//
// What is left of the surf reads as the sea lapping the beach, not as a
// block of foam pasted on the sand: columns showing two or more foam pixels
// in that band, joined over gaps of up to 50 points (a palm's trunk in
// front), make stretches of 240 points or more unless they run off the
// screen; and no palm in sight stands with its trunk in the wash, foam in
// the band 25 to 60 points to either side of it. Level 45 laid some 220
// points of surf between its pit and the rising sand, and the palm there
// ended flat in it. (In level 40 the hunter, a hut's legs and a palm in front
// of the long wash cut its foam into pieces: only level 45's open shore is
// looked at so.)
TEST_F(LevelGroundLooks, TheBeachsSurfDoesNotRunAcrossAPitsMouth) {
    const struct {
        int level, width, height;
        bool surfBeside, openShore;
    } shots[] = {{45, 1024, 768, false, true}, {45, 1136, 640, false, true}, {40, 1136, 640, true, false}};
    bool first = true;
    int pits = 0, palms = 0;
    for (const auto& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* beach = dynamic_cast<Catch_beach*>(openLevel(c.level, c.width, c.height, first, "7"));
        first = false;
        ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height, true);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto foam = [](const unsigned char* px) {
            const int lo = std::min({px[0], px[1], px[2]}), hi = std::max({px[0], px[1], px[2]});
            return lo >= 225 && hi - lo <= 30;
        };
        Node* level = beach;
        const float line = mainSandLine(c.level);
        // the foam pixels and all pixels in the band over the line, columns
        // from x0 to x1 in level points
        const auto foamIn = [&](float x0, float x1) {
            const Vec2 a = pixelOf(level, Vec2(x0, line + 32)), b = pixelOf(level, Vec2(x1, line + 18));
            int all = 0, white = 0;
            for (int x = std::max(0, static_cast<int>(std::ceil(a.x))); x <= std::min(width - 1, static_cast<int>(b.x));
                 ++x)
                for (int y = std::max(0, static_cast<int>(std::lround(a.y)));
                     y <= std::min(height - 1, static_cast<int>(std::lround(b.y))); ++y) {
                    ++all;
                    white += foam(pixelIn(rgba, width, x, y));
                }
            return std::pair<int, int>(white, all);
        };
        for (const auto& node : beach->_zombieSpawnPits) {
            const auto* pit = dynamic_cast<const DataNode*>(node.get());
            if (!pit || pit->rect.size.width <= 0 || std::fabs(pit->rect.getMaxY() - line) > 40) continue;
            const auto [white, all] = foamIn(pit->rect.getMinX(), pit->rect.getMaxX());
            if (all < 200) continue;
            ++pits;
            SCOPED_TRACE("the pit from x " + std::to_string(pit->rect.getMinX()) + " to " +
                         std::to_string(pit->rect.getMaxX()));
            EXPECT_LE(white * 20, all) << white << " of " << all << " pixels over the pit's mouth show the surf's foam";
            if (!c.surfBeside) continue;
            const auto [leftWhite, leftAll] = foamIn(pit->rect.getMinX() - 150, pit->rect.getMinX() - 70);
            const auto [rightWhite, rightAll] = foamIn(pit->rect.getMaxX() + 70, pit->rect.getMaxX() + 150);
            EXPECT_GT(leftWhite * 20 + rightWhite * 20, leftAll + rightAll) << "no surf beside the pit";
        }
        keepForALook("beach_pit_surf_" + std::to_string(c.level) + "_" + std::to_string(c.width), rgba, width, height);
        if (!c.openShore) continue;
        // the columns showing the surf's foam in the band over the line
        // (none over a rising block, or over the bank behind a pit where it
        // carries a shore: a slope's and that bank's own shore cross the
        // band behind their crests)
        const float perPoint = std::fabs(pixelOf(level, Vec2(1, 0)).x - pixelOf(level, Vec2(0, 0)).x);
        const std::vector<std::pair<float, float>> banks = bankShoreColumns(beach);
        const int high = std::max(0, static_cast<int>(std::lround(pixelOf(level, Vec2(0, line + 32)).y)));
        const int low = std::min(height - 1, static_cast<int>(std::lround(pixelOf(level, Vec2(0, line + 18)).y)));
        std::vector<bool> foamed(static_cast<size_t>(width), false);
        for (int x = 0; x < width; ++x) {
            if (overABlock(beach->_groundLayer.get(), static_cast<float>(x))) continue;
            if (std::any_of(banks.begin(), banks.end(), [x](const std::pair<float, float>& bank) {
                    return bank.first <= static_cast<float>(x) && static_cast<float>(x) <= bank.second;
                }))
                continue;
            int pixels = 0;
            for (int y = high; y <= low; ++y) pixels += foam(pixelIn(rgba, width, x, y));
            foamed[static_cast<size_t>(x)] = pixels >= 2;
        }
        for (int x = 0, start = -1, last = -1; x <= width; ++x) {
            const bool shows = x < width && foamed[static_cast<size_t>(x)];
            if (shows && start < 0) start = x;
            if (shows) last = x;
            if (start < 0 || (x < width && (shows || x - last <= 50 * perPoint))) continue;
            if (start > 0 && last < width - 1) {
                EXPECT_GE(static_cast<float>(last - start), 240 * perPoint)
                    << "a stretch of surf from column " << start << " to " << last << " closed in sight";
            }
            start = -1;
        }
        ASSERT_TRUE(beach->_palmRoot);
        for (const Node* palm : beach->_palmRoot->getChildren()) {
            if (!palm->isVisible()) continue;
            for (const Node* trunk : palm->getChildren()) {
                if (trunk->getAnchorPoint().y == 0) continue; // the crown
                const Size size = trunk->getContentSize();
                const Vec2 foot = pixelOf(trunk, Vec2(size.width / 2, 0));
                const Vec2 top = pixelOf(trunk, Vec2(size.width / 2, size.height));
                // a trunk in sight that reaches down through the band
                if (foot.x < 0 || foot.x >= static_cast<float>(width) || std::min(foot.y, top.y) > low ||
                    std::max(foot.y, top.y) < high)
                    continue;
                ++palms;
                int wash = 0;
                for (const int side : {-1, 1})
                    for (float d = 25 * perPoint; d <= 60 * perPoint; d += 1) {
                        const int x = static_cast<int>(std::lround(foot.x + static_cast<float>(side) * d));
                        if (x >= 0 && x < width) wash += foamed[static_cast<size_t>(x)];
                    }
                EXPECT_EQ(wash, 0) << "a palm's trunk at column " << foot.x << " stands in the surf";
            }
        }
    }
    EXPECT_GE(pits, 3) << "too few pits on the lowest sand in sight";
    EXPECT_GE(palms, 2) << "too few palms in sight";
}

// Behind the pits dug in level 45's lowest sand the beach rises in a bank,
// and where the bank runs on beside them the sea meets it as it meets a
// dune: wet sand and a line of foam lace along its crest; over a pit's mouth
// it stays plain. At both sizes (the zombies and the thoughts over their
// heads left out of the picture), over the lowest sand's strips in sight
// (48 points in from their ends, not over a rising block), of the columns
// where the sea shows 60 points over the sand's line, walking down from
// there to the line:
// - beside the pits (80 points or more out from every pit's opening on that
//   sand), one in two or more (the bank's grass and a palm's trunk stand
//   in front of some of the rest, and the lace has its gaps) show the
//   shore: a pixel of its foam lace (see
//   laceFoam), wet sand (red over blue by 25 or
//   more, brightness 60 to 175) within 10 points under the lowest foam
//   pixel, and dry sand within 14 points under that (20 columns or more
//   looked at over the two sizes);
// - over a pit's opening, none shows the shore, and no more than one in
//   twenty shows two foam pixels or more (the small puffs of a zombie's
//   thought over the pit).
// The bank's plain dry crest met the flat sea all along the low beach.
TEST_F(LevelGroundLooks, TheBeachsBankBesideItsPitsMeetsTheSeaInAShore) {
    const Shot shots[] = {{45, 1024, 768}, {45, 1136, 640}};
    bool first = true;
    int beside = 0, besideShore = 0;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* beach = dynamic_cast<Catch_beach*>(openLevel(c.level, c.width, c.height, first, "7"));
        first = false;
        ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height, true);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto at = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
        const auto foam = [](const unsigned char* px) { return laceFoam(px); };
        const auto wetSand = [](const unsigned char* px) {
            const double b = brightnessOf(px);
            return px[0] >= px[2] + 25 && b >= 60 && b <= 175;
        };
        const float line = mainSandLine(c.level);
        std::vector<std::pair<float, float>> mouths;
        for (const auto& node : beach->_zombieSpawnPits) {
            const auto* pit = dynamic_cast<const DataNode*>(node.get());
            if (pit && pit->rect.size.width > 0 && std::fabs(pit->rect.getMaxY() - line) <= 40)
                mouths.emplace_back(pit->rect.getMinX(), pit->rect.getMaxX());
        }
        ASSERT_FALSE(mouths.empty()) << "no pit on the lowest sand";
        int mouthColumns = 0, mouthFoam = 0, besideHere = 0, shoreHere = 0;
        for (const Sprite* strip : spritesShowing(beach->_groundLayer.get(), "beach_ground_1x0_1.png")) {
            if (!strip->isVisible() || std::fabs(strip->getPositionY() - line) > 1) continue;
            const Size size = strip->getContentSize();
            const Vec2 a = pixelOf(strip, Vec2(0, size.height / 2)),
                       b = pixelOf(strip, Vec2(size.width, size.height / 2));
            const float perPoint = std::fabs(pixelOf(strip, Vec2(0, 1)).y - pixelOf(strip, Vec2(0, 0)).y);
            const auto points = [&](float p) { return static_cast<int>(std::lround(p * perPoint)); };
            const auto rowOver = [&](float p) { return static_cast<int>(std::lround(a.y)) - points(p); };
            const int left = std::max(0, static_cast<int>(std::ceil(std::min(a.x, b.x))) + points(48));
            const int right = std::min(width, static_cast<int>(std::floor(std::max(a.x, b.x))) - points(48));
            if (rowOver(60) < 0 || rowOver(0) >= height) continue;
            for (int x = left; x < right; ++x) {
                if (overABlock(beach->_groundLayer.get(), static_cast<float>(x))) continue;
                if (at(x, rowOver(60))[2] < at(x, rowOver(60))[0] + 40) continue;
                const float lx = levelXOfColumn(beach, x);
                const bool overMouth = std::any_of(mouths.begin(), mouths.end(),
                                                   [lx](const auto& m) { return lx >= m.first && lx <= m.second; });
                const bool clear = std::all_of(mouths.begin(), mouths.end(), [lx](const auto& m) {
                    return lx <= m.first - 80 || lx >= m.second + 80;
                });
                if (!overMouth && !clear) continue;
                int foamed = 0, lowestFoam = -1;
                for (int y = rowOver(60); y <= rowOver(0); ++y)
                    if (foam(at(x, y))) {
                        ++foamed;
                        lowestFoam = y;
                    }
                bool shore = false;
                if (lowestFoam >= 0) {
                    int wet = -1;
                    for (int y = lowestFoam + 1; y <= lowestFoam + points(10) && y < height && wet < 0; ++y)
                        if (wetSand(at(x, y))) wet = y;
                    for (int y = wet + 1; wet >= 0 && y <= wet + points(14) && y < height && !shore; ++y)
                        shore = drySand(at(x, y));
                }
                if (overMouth) {
                    ++mouthColumns;
                    mouthFoam += foamed >= 2;
                    EXPECT_FALSE(shore) << "column " << x << " over a pit's mouth shows foam over wet sand";
                    continue;
                }
                ++besideHere;
                shoreHere += shore;
            }
        }
        EXPECT_GE(mouthColumns, 40) << "too little of the pits' mouths in sight";
        EXPECT_LE(mouthFoam * 20, mouthColumns)
            << mouthFoam << " of " << mouthColumns << " columns over the pits' mouths show foam";
        beside += besideHere;
        besideShore += shoreHere;
        keepForALook("beach_bank_shore_" + std::to_string(c.width), rgba, width, height);
    }
    ASSERT_GE(beside, 20) << "too little of the bank beside the pits in sight";
    EXPECT_GE(besideShore * 2, beside) << besideShore << " of " << beside
                                       << " columns of the bank beside the pits show foam over wet sand over dry sand";
}

// The beach's sand seen in its front, under the surface band, lies in beds
// as a cut through a beach does (paler wind-blown sand, damp grey-brown
// sand, shell hash, coarse tawny sand), not one tan over half the screen
// with a grain that is the same at every depth: down the screen from 50
// points under the top of each fill of the sand's colour, each row's
// brightness taken over the row's sand (the median over the fill's columns
// in sight, so a zombie or a prop in front does not count) changes with
// depth: the rows fall into three or more bands of their own, each a run of
// 6 points or more lighter (or darker) than the mean by 3 or more, a step
// the eye sees. Level 55's sand, a dune 200 points over the beach, filled
// the lower half of the screen in one tan whose rows all looked alike. The
// same rule holds on every beach level with the sand's depth in sight (see
// TheBeachsSandIsMarkedWithNoBarePatch).
TEST_F(LevelGroundLooks, TheBeachsSandFrontLiesInBedsDownItsDepth) {
    const Shot shots[] = {{55, 1136, 640}, {55, 1024, 768}, {40, 1136, 640}};
    bool first = true;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* beach = dynamic_cast<Catch_beach*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        expectSandInBeds(beach, rgba, width, height, true);
        keepForALook("beach_sand_beds_" + std::to_string(c.level) + "_" + std::to_string(c.width), rgba, width, height);
    }
}

// The snow's soil turns into frozen rock 70 points under the ground's line,
// and where a slope block's high side meets the ground beside it the rock
// runs on across the edge as one mass: a column of the screen 3 pixels to
// either side of the edge shows the same colours from 75 to 130 points under
// the high line, row by row (at most one row in five differs by more than 40
// in red, green and blue together from the other column's rows within two of
// it, as the strata bend where the slope begins). The block's picture drew its own soil
// down to its foot in front of the rock, so the rock under the ground beside
// it stopped in a straight cut at the edge. Edges with the sky beyond them
// (a cliff) are left out.
TEST_F(LevelGroundLooks, TheSnowsRockRunsOnAcrossASlopeBlocksEdge) {
    const Shot shots[] = {{93, 1136, 640}, {93, 1024, 768}, {104, 1136, 640}, {106, 1136, 640}, {107, 1136, 640}};
    const char* blockFrames[] = {"snow_ground_1x1_1.png", "snow_ground_2x1_1.png", "snow_ground_2x1_2.png",
                                 "snow_ground_2x2_1.png", "snow_ground_3x1_3.png", "snow_ground_3x1_4.png",
                                 "snow_ground_3x1_5.png", "snow_ground_3x2_1.png", "snow_ground_3x2_2.png",
                                 "snow_ground_4x1_1.png", "snow_ground_4x1_2.png", "snow_ground_4x2_1.png",
                                 "snow_ground_4x2_2.png", "snow_ground_4x2_3.png", "snow_ground_4x2_4.png"};
    int edges = 0;
    bool first = true;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* snow = dynamic_cast<Catch_snow*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(snow, nullptr) << "the level did not open as the snow";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto at = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
        const Node* layer = snow->_groundLayer.get();
        for (const char* frame : blockFrames)
            for (const Sprite* block : spritesShowing(layer, frame)) {
                if (!block->isVisible()) continue;
                const Rect box = block->getBoundingBox();
                // a block falling to the right is the mirror image of one rising
                const float edge = block->getScaleX() < 0 ? box.getMinX() : box.getMaxX();
                const float line = box.getMaxY();
                const float outside = block->getScaleX() < 0 ? -1.0f : 1.0f;
                const int beyond = static_cast<int>(std::lround(pixelOf(layer, Vec2(edge, line)).x + 3 * outside));
                const int within = static_cast<int>(std::lround(pixelOf(layer, Vec2(edge, line)).x - 3 * outside));
                if (std::min(beyond, within) < 0 || std::max(beyond, within) >= width) continue;
                const int skyRow = static_cast<int>(std::lround(pixelOf(layer, Vec2(edge, line - 30)).y));
                if (skyRow < 0 || skyRow >= height) continue;
                if (const unsigned char* p = at(beyond, skyRow); p[2] > p[0] + 20) continue;
                const int from = static_cast<int>(std::lround(pixelOf(layer, Vec2(edge, line - 75)).y));
                const int to = static_cast<int>(std::lround(pixelOf(layer, Vec2(edge, line - 130)).y));
                int rows = 0, differing = 0;
                const auto apart = [&](int y, int other) {
                    const unsigned char* a = at(beyond, y);
                    const unsigned char* b = at(within, other);
                    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
                };
                for (int y = std::max(2, from); y <= std::min(to, height - 3); ++y) {
                    // the strata bend where the ground's slope changes: a
                    // row may meet its match two rows higher or lower
                    int closest = apart(y, y);
                    for (int shift = -2; shift <= 2; ++shift) closest = std::min(closest, apart(y, y + shift));
                    ++rows;
                    if (closest > 40) ++differing;
                }
                if (rows < 20) continue;
                ++edges;
                EXPECT_LE(differing * 5, rows) << frame << " at x " << edge << ": " << differing << " of " << rows
                                               << " rows differ across the edge";
            }
        keepForALook("snow_block_edges_" + std::to_string(c.level) + "_" + std::to_string(c.width), rgba, width,
                     height);
    }
    EXPECT_GE(edges, 5) << "too few block edges in sight";
}

// The snow's ground edge runs on into the lips of a pit dug into it: the
// band of snow with the blue shade and hoarfrost under it ends at the same
// depth over a pit's lips (the outer 7% of its picture on each side, outside
// its hole) as over the ground just beside the pit, within 2 pixels. The
// pit drew its band as white snow fading into the earth, shallower than the
// ground's, so its edge showed a notch at each lip. The band's foot in a
// column is the first row from 8 points under the ground's line down that
// is the earth's brown (red over blue by 8 or more).
TEST_F(LevelGroundLooks, TheSnowsGroundEdgeRunsOnIntoAPitsLips) {
    const Shot shots[] = {{118, 1136, 640}, {118, 1024, 768}, {93, 1136, 640}};
    const char* pitFrames[] = {"snow_game_swamp_1.png", "snow_game_swamp_2.png", "snow_game_swamp_3.png",
                               "snow_game_swamp_4.png"};
    int lips = 0;
    bool first = true;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* snow = dynamic_cast<Catch_snow*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(snow, nullptr) << "the level did not open as the snow";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto brown = [&](int x, int y) {
            const unsigned char* p = pixelIn(rgba, width, x, y);
            return p[0] >= p[2] + 8;
        };
        for (const char* frame : pitFrames)
            for (const Sprite* pit : spritesShowing(snow, frame)) {
                if (!pit->isVisible()) continue;
                const Node* space = pit->getParent();
                const Rect box = pit->getBoundingBox();
                const float line = pit->getPositionY();
                // the band's foot in the column over the level's x; -1 where
                // it is off the screen or no earth shows under it
                const auto footAt = [&](float x) {
                    const Vec2 from = pixelOf(space, Vec2(x, line - 8));
                    const int column = static_cast<int>(std::lround(from.x));
                    const int to = static_cast<int>(std::lround(pixelOf(space, Vec2(x, line - 60)).y));
                    if (column < 0 || column >= width) return -1;
                    for (int y = std::max(0, static_cast<int>(std::lround(from.y))); y <= std::min(to, height - 1); ++y)
                        if (brown(column, y)) return y;
                    return -1;
                };
                for (float side : {-1.0f, 1.0f}) {
                    const float edge = side < 0 ? box.getMinX() : box.getMaxX();
                    std::vector<int> beside;
                    for (float d = 4; d <= 20; d += 2)
                        if (const int foot = footAt(edge + side * d); foot >= 0) beside.push_back(foot);
                    if (beside.size() < 5) continue;
                    std::nth_element(beside.begin(), beside.begin() + beside.size() / 2, beside.end());
                    const int reference = beside[beside.size() / 2];
                    const float lip = box.size.width * 0.07f;
                    for (float d = 1; d < lip; d += 1) {
                        const int foot = footAt(edge - side * d);
                        if (foot < 0) continue;
                        ++lips;
                        EXPECT_NEAR(foot, reference, 2)
                            << frame << " at x " << box.getMinX() << ": the ground's band ends at another depth " << d
                            << " points inside its " << (side < 0 ? "left" : "right") << " edge";
                    }
                }
            }
        keepForALook("snow_pit_lips_" + std::to_string(c.level) + "_" + std::to_string(c.width), rgba, width, height);
    }
    EXPECT_GE(lips, 20) << "too few pit lips in sight";
}

// The lagoon's sea floor reads as a floor seen through water, not as one
// flat plain: under each flat stretch of ground, the band from 30 to 70
// points under its top is lighter than the band from 230 to 270 points
// under it (by 12 or more of 255 in brightness), and the deeper band is
// bluer (its blue exceeds its red by 8 or more than in the upper band). On a
// level under the water, weed and stones lie on the floor in sight, and a
// deeper one is drawn no larger than one nearer the surface. The sand laid
// as one texture from the top down drew both bands alike.
TEST_F(LevelGroundLooks, TheLagoonsSeaFloorDarkensAndTurnsBlueWithDepth) {
    const struct {
        int level, width, height;
        bool underwater;
    } cases[] = {{70, 1136, 640, true}, {88, 1136, 640, true}, {88, 800, 600, true}, {75, 800, 600, false}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        // mean brightness and blue over red of the rows `from` to `to` points
        // under a flat stretch's top, over its columns in sight
        struct Band {
            double brightness = 0, blueOverRed = 0, count = 0;
        };
        const auto band = [&](const Sprite* fill, float from, float to) {
            Band b;
            const Size size = fill->getContentSize();
            const Vec2 a = pixelOf(fill, Vec2(0, size.height)), e = pixelOf(fill, Vec2(size.width, size.height));
            const float perPoint = std::fabs(pixelOf(fill, Vec2(0, 0)).y - pixelOf(fill, Vec2(0, 1)).y) /
                                   std::max(1e-3f, std::fabs(fill->getScaleY()));
            const int left = std::max(0, static_cast<int>(std::ceil(std::min(a.x, e.x)))) + 4;
            const int right = std::min(width, static_cast<int>(std::floor(std::max(a.x, e.x)))) - 4;
            const int top = static_cast<int>(a.y + from * perPoint), bottom = static_cast<int>(a.y + to * perPoint);
            if (top < 0 || bottom > height) return b;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x) {
                    const unsigned char* p = pixelIn(rgba, width, x, y);
                    b.brightness += brightnessOf(p);
                    b.blueOverRed += p[2] - p[0];
                    b.count += 1;
                }
            if (b.count > 0) b.brightness /= b.count, b.blueOverRed /= b.count;
            return b;
        };
        int stretches = 0;
        for (const Sprite* fill : spritesShowing(lagoon->_backgroundNode.get(), "lagoon_ground_color.png")) {
            if (!fill->isVisible() || fill->getContentSize().width * std::fabs(fill->getScaleX()) < 400) continue;
            const Band upper = band(fill, 30, 70), lower = band(fill, 230, 270);
            if (upper.count < 2000 || lower.count < 2000) continue;
            ++stretches;
            EXPECT_GE(upper.brightness - lower.brightness, 12) << "a stretch's floor as bright deep as near its top";
            EXPECT_GE(lower.blueOverRed - upper.blueOverRed, 8) << "a stretch's floor no bluer deep than near its top";
        }
        EXPECT_GE(stretches, 1) << "no flat stretch of floor in sight";
        if (c.underwater) {
            std::vector<const Sprite*> scatter;
            for (const char* frame : {"lagoon_decoration_1.png", "lagoon_decoration_2.png", "lagoon_decoration_3.png"})
                for (const Sprite* s : spritesShowing(lagoon->_groundNode.get(), frame)) {
                    const Vec2 at = pixelOf(s, Vec2(s->getContentSize().width / 2, 0));
                    if (s->isVisible() && at.x >= 0 && at.x < width && at.y >= 0 && at.y < height) scatter.push_back(s);
                }
            EXPECT_GE(scatter.size(), 2u) << "the sea floor in sight holds no weed or stones";
            for (const Sprite* deeper : scatter)
                for (const Sprite* nearer : scatter)
                    if (deeper->getPositionY() < nearer->getPositionY() - 60) {
                        EXPECT_LE(std::fabs(deeper->getScaleY()), std::fabs(nearer->getScaleY()) + 0.05f)
                            << "a stone or weed deep down drawn larger than one near the surface";
                    }
        }
        keepForALook("lagoon_depth_" + std::to_string(c.level), rgba, width, height);
    }
}

// Where the lagoon's water lies against a shore (level 80's pool between two
// grass slopes), the water's top, which stands a few points over the water
// line, meets the bank (its grass, or the wet sand where the grass has
// thinned out over the water): along the row 4 points over the line, none
// of the 12 pixels after the bank's last pixel shows what lies behind the water
// (each channel within 20 of what shows 20 points over the line, 40 points
// further in: the pool's far bank, or the sky and far sea); a post standing
// there may hide the water.
// The surface came down to the line over 16 points from its end, so a wedge
// of sky stood between the grass and the water, which read as a rectangle
// set into the dip.
TEST_F(LevelGroundLooks, TheLagoonsWaterMeetsTheShoresGrass) {
    const struct { int level, width, height; } cases[] = {{80, 1136, 640}, {80, 800, 600}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto at = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
        const auto isBank = [](const unsigned char* p) {
            const bool grass = p[1] > p[0] + 25 && p[1] > p[2] + 25, sand = p[0] > p[2] + 30 && p[0] >= p[1];
            return grass || sand;
        };
        int shores = 0;
        for (const auto& area : lagoon->_waterAreas) {
            ASSERT_NE(area, nullptr);
            const float line = lagoon->_waterLevelY;
            // a shore's end: one the light line starts at inside the area
            for (const bool leftEnd : {true, false}) {
                const float end = leftEnd ? area->getCrestLeft() : area->getCrestRight();
                const float own = leftEnd ? area->getColumns().front().x : area->getColumns().back().x;
                if (std::fabs(end - own) < 0.5f) continue;
                const Vec2 p = pixelOf(area.get(), Vec2(end, line + 4));
                const float perPoint =
                    pixelOf(area.get(), Vec2(end + 1, line)).x - pixelOf(area.get(), Vec2(end, line)).x;
                const int row = static_cast<int>(std::lround(p.y)), inward = leftEnd ? 1 : -1;
                if (row < 0 || row >= height || p.x < 80 || p.x > width - 80) continue;
                SCOPED_TRACE(std::string("the shore at the ") + (leftEnd ? "left" : "right") + " end at " +
                             std::to_string(static_cast<int>(end)));
                // the bank's last pixel, from 30 points on the land's side
                int grass = -1;
                for (int i = -static_cast<int>(30 * perPoint); i <= static_cast<int>(10 * perPoint); ++i) {
                    const int x = static_cast<int>(p.x) + inward * i;
                    if (x >= 0 && x < width && isBank(at(x, row))) grass = x;
                }
                ASSERT_GE(grass, 0) << "no bank 4 points over the water line at the shore";
                ++shores;
                // what shows behind the water: 20 points over the line
                const int skyRow = static_cast<int>(std::lround(pixelOf(area.get(), Vec2(end, line + 20)).y));
                ASSERT_GE(skyRow, 0);
                const unsigned char* behind = at(grass + inward * static_cast<int>(40 * perPoint), skyRow);
                int sky = 0;
                for (int i = 1; i <= 12; ++i) {
                    const unsigned char* q = at(grass + inward * i, row);
                    bool near = true;
                    for (int k = 0; k < 3; ++k) near = near && std::abs(int(q[k]) - int(behind[k])) <= 20;
                    sky += near ? 1 : 0;
                }
                EXPECT_EQ(sky, 0) << sky << " of the 12 pixels after the grass show the sky, not the water";
            }
        }
        EXPECT_GE(shores, 1) << "no shore of the water in sight";
        keepForALook("lagoon_shore_" + std::to_string(c.level) + "_" + std::to_string(c.width), rgba, width, height);
    }
}

// Where a shore's bank comes out of the lagoon's open water (levels 66 and
// 74; a pool's far bank shows its own grass behind the water), its grass
// ends as grass does at a shore: it thins to its end up the bank, over the water's
// line, and the sand between it and the water is wet, darker than the dry
// sand inland. Cut square a little under the line, the grass read as a lawn
// ending mid-slope, with a pale wedge of dry sand standing after the cut.
TEST_F(LevelGroundLooks, TheLagoonsShoreGrassThinsOutOverTheWetSand) {
    const int levels[] = {66, 74};
    bool first = true;
    for (const int level : levels) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(level, 1136, 640, first));
        first = false;
        ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto at = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
        const auto isGrass = [](const unsigned char* p) { return p[1] > p[0] + 25 && p[1] > p[2] + 25; };
        const auto isSand = [](const unsigned char* p) { return p[0] > p[2] + 30 && p[0] >= p[1]; };
        const auto light = [](const unsigned char* p) { return int(p[0]) + int(p[1]) + int(p[2]); };
        const float line = lagoon->_waterLevelY;
        int shores = 0;
        for (const auto& area : lagoon->_waterAreas) {
            ASSERT_NE(area, nullptr);
            for (const bool leftEnd : {true, false}) {
                const float end = leftEnd ? area->getCrestLeft() : area->getCrestRight();
                const float own = leftEnd ? area->getColumns().front().x : area->getColumns().back().x;
                if (std::fabs(end - own) < 0.5f) continue;
                const Vec2 p = pixelOf(area.get(), Vec2(end, line));
                const float perPoint =
                    pixelOf(area.get(), Vec2(end + 1, line)).x - pixelOf(area.get(), Vec2(end, line)).x;
                // rows grow downward in the picture: up the bank is a smaller row
                const float rowsPerPoint = p.y - pixelOf(area.get(), Vec2(end, line + 1)).y;
                ASSERT_GT(rowsPerPoint, 0.0f);
                const int lineRow = static_cast<int>(std::lround(p.y)), inward = leftEnd ? 1 : -1;
                const int top = static_cast<int>(p.y - 60 * rowsPerPoint),
                          bottom = static_cast<int>(p.y + 30 * rowsPerPoint);
                if (top < 0 || bottom >= height || p.x < 80 || p.x > width - 80) continue;
                SCOPED_TRACE(std::string("the shore at the ") + (leftEnd ? "left" : "right") + " end at " +
                             std::to_string(static_cast<int>(end)));
                // per column on the land's side of the water's end: how much
                // grass it shows, and its lowest grass pixel
                const int span = static_cast<int>(60 * perPoint);
                std::vector<int> thickness(span + 1, 0), lowest(span + 1, -1);
                int last = -1;
                for (int i = 0; i <= span; ++i) {
                    const int x = static_cast<int>(p.x) + inward * (static_cast<int>(10 * perPoint) - i);
                    for (int y = top; y <= bottom; ++y)
                        if (isGrass(at(x, y))) ++thickness[i], lowest[i] = y;
                    if (thickness[i] > 0 && last < 0) last = i;
                }
                ASSERT_GE(last, 0) << "no grass near the shore";
                ++shores;
                const auto columnOf = [&](int i) {
                    return static_cast<int>(p.x) + inward * (static_cast<int>(10 * perPoint) - i);
                };
                // the grass ends over the water's line
                int sunk = 0;
                for (int i = last; i <= span; ++i) sunk += lowest[i] >= lineRow ? 1 : 0;
                EXPECT_EQ(sunk, 0) << sunk << " columns show grass under the water's line, the first at "
                                   << columnOf(last);
                // and thins to its end: its last 3 points of columns show
                // at most half the grass the whole band shows 45 points in
                const int whole = thickness[std::min(span, last + static_cast<int>(45 * perPoint))];
                int tip = 0;
                for (int i = last; i <= last + static_cast<int>(3 * perPoint); ++i) tip = std::max(tip, thickness[i]);
                EXPECT_LE(2 * tip, whole) << "the grass ends " << tip << " pixels thick, the band is " << whole;
                // the sand where the water laps the bank is darker than
                // the dry sand under the band inland
                const int dryX = columnOf(last + static_cast<int>(45 * perPoint));
                const int dryY =
                    lowest[std::min(span, last + static_cast<int>(45 * perPoint))] + static_cast<int>(6 * rowsPerPoint);
                ASSERT_TRUE(isSand(at(dryX, dryY))) << "no dry sand under the band at " << dryX << "," << dryY;
                const int dry = light(at(dryX, dryY));
                int lapped = 0, brighter = 0;
                for (int i = last - 1; i >= 0; --i) {
                    const int x = columnOf(i);
                    int sandTop = -1;
                    for (int y = top; y <= bottom && sandTop < 0; ++y)
                        if (isSand(at(x, y))) sandTop = y;
                    // the bank's top from a point over the line to 2 under it
                    if (sandTop < 0 || sandTop < lineRow - rowsPerPoint || sandTop > lineRow + 2 * rowsPerPoint)
                        continue;
                    ++lapped;
                    const int y = sandTop + static_cast<int>(3 * rowsPerPoint);
                    if (light(at(x, y)) > dry - 30) ++brighter;
                }
                EXPECT_GT(lapped, 0) << "the bank's top does not meet the water's line near the shore";
                EXPECT_EQ(brighter, 0) << brighter << " of " << lapped
                                       << " columns where the water laps the bank show sand as light as the dry sand ("
                                       << dry << ")";
            }
        }
        EXPECT_GE(shores, 1) << "no shore of the water in sight";
        keepForALook("lagoon_shore_grass_" + std::to_string(level), rgba, width, height);
    }
}

// Where a shore's bank rises into the lagoon's water, the water's band (the
// sheen just under the line) ends along the sand's own outline: at every
// point along every water area of level 80 the band's lower end lies at or
// over the sand's drawn top (up to the line, where no band is left). The
// band was a box 20 points deep from shore to shore, and over both slopes of
// the pool its straight-sided ends lay as darker see-through patches on the
// sand.
TEST_F(LevelGroundLooks, TheLagoonsShoreWaterEndsAlongTheSandsOutline) {
    auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(80, 1136, 640, true));
    ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
    const float line = lagoon->_waterLevelY;
    ASSERT_FALSE(lagoon->_waterAreas.empty());
    int shoreSide = 0;
    for (const auto& area : lagoon->_waterAreas) {
        ASSERT_NE(area, nullptr);
        ASSERT_GE(area->getColumns().size(), 2u);
        const float from = area->getColumns().front().x, to = area->getColumns().back().x;
        int under = 0, first = 0;
        for (float x = from; x <= to; x += 2) {
            const float sand = lagoon->sandTopAt(x);
            if (std::isnan(sand) || sand <= line - 20) continue;
            ++shoreSide;
            if (area->bandFloorAt(x) < std::min(line, sand) - 0.5f && under++ == 0) first = static_cast<int>(x);
        }
        EXPECT_EQ(under, 0) << "the band lies over the sand at " << under << " points, the first at x " << first;
    }
    EXPECT_GE(shoreSide, 10) << "no shore rises into the band";
}

// A lagoon pit stands where the ground lies level under its whole picture,
// its heaps at the lips too: on level 80 the pit beside the pool stood on a
// shore's rounded top, and its lip stuck out over the falling slope as a
// ledge. The ground's line at each end of every pit's picture lies within 4
// points of its line under the pit's middle.
TEST_F(LevelGroundLooks, TheLagoonsPitsLieOnLevelGroundUnderTheirLips) {
    auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(80, 1136, 640, true));
    ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
    ASSERT_FALSE(lagoon->_pitSpans.empty()) << "the level dug no pit";
    for (const auto& [from, to] : lagoon->_pitSpans) {
        const float left = from + Catch_lagoon::kPitDuneRoom, right = to - Catch_lagoon::kPitDuneRoom;
        SCOPED_TRACE("the pit from x " + std::to_string(static_cast<int>(left)));
        const float middle = lagoon->groundHeightUnder((left + right) / 2);
        ASSERT_FALSE(std::isnan(middle)) << "no ground under the pit";
        for (const float end : {left, right}) {
            const float under = lagoon->groundHeightUnder(end);
            ASSERT_FALSE(std::isnan(under)) << "no ground under the pit's end at x " << end;
            EXPECT_NEAR(under, middle, 4) << "the ground under the pit's end at x " << end;
        }
    }
}

// The lagoon's water reads as water on both sides of its line. Over the
// line, from 12 to 60 points up (over the crest), lies the far water toward
// the town's shore: at most a twentieth of the columns may be a whitish
// haze there (four in five of its pixels with each channel 140 or more,
// within 90 of each other, no redder than blue); a pale band there read as
// a strip of land between the water and the town. Under the line the ground
// pieces' grass band is sand: no row of the screen from 6 points under the
// line down holds a run of 40 or more grass-green pixels (a cap or a
// zombie's head is narrower) outside the level's border plants, 200 points
// from its ends; the band ran on under the water along the sea floor and
// down the shores' slopes.
TEST_F(LevelGroundLooks, TheLagoonsWaterIsNoPaleBandAndHidesNoGrass) {
    const struct {
        int level, width, height;
        bool lineInSight;
    } cases[] = {{66, 1136, 640, true}, {75, 1024, 768, true}, {80, 1136, 640, true}, {70, 1136, 640, false}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto at = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
        const auto rowOf = [&](float overLine) {
            return static_cast<int>(std::lround(pixelOf(lagoon, Vec2(0, lagoon->_waterLevelY + overLine)).y));
        };
        const int from = std::max(0, rowOf(60)), to = std::min(height - 1, rowOf(12));
        int columns = 0, hazy = 0;
        for (int x = 0; x < width && to > from; x += 3) {
            int rows = 0, pale = 0;
            for (int y = from; y <= to; ++y) {
                const unsigned char* p = at(x, y);
                const int low = std::min({p[0], p[1], p[2]}), high = std::max({p[0], p[1], p[2]});
                ++rows;
                pale += low >= 140 && high - low < 90 && p[2] >= p[0];
            }
            ++columns;
            hazy += pale * 5 >= rows * 4;
        }
        if (c.lineInSight) {
            ASSERT_GT(columns, 0) << "the water line is out of sight";
            EXPECT_LE(hazy * 20, columns) << hazy << " of " << columns << " columns over the line are a pale haze";
        }
        int grassRows = 0, widest = 0;
        for (int y = std::max(0, rowOf(-6)); y < height; ++y) {
            int run = 0, longest = 0;
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = at(x, y);
                const float levelX = levelXOfColumn(lagoon, x);
                const bool inside = levelX > lagoon->_levelMin.x + 200 && levelX < lagoon->_levelMax.x - 200;
                run = inside && p[1] > p[0] + 25 && p[1] > p[2] + 25 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            grassRows += longest >= 40;
            widest = std::max(widest, longest);
        }
        EXPECT_EQ(grassRows, 0) << grassRows << " rows under the water line show grass, one run " << widest
                                << " pixels wide";
        keepForALook("lagoon_water_" + std::to_string(c.level), rgba, width, height);
    }
}

// The far water over the lagoon's line and the near water under it read as
// one sea with a lit, moving surface line between them: over the open water,
// the far water 12 points over the line is within 26 (in each channel) of
// the near water 12 points under it in four columns of five, and a light
// line (25 or more brighter than both) crosses the column within 14 points
// over the line. The light far water met the deeper near water in a hard
// row, 40 apart, and the near water stood up like a wall before the sea.
// (The water in level 80's dip is a pool with the hollow's far bank behind
// it, no far water: see APoolInADipLiesInAHollowOfTheBeach.)
TEST_F(LevelGroundLooks, TheLagoonsFarAndNearWaterMeetAsOneSea) {
    const struct { int level, width, height; } cases[] = {{66, 1136, 640}, {75, 1024, 768}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto at = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
        const auto rowOf = [&](float overLine) {
            return static_cast<int>(std::lround(pixelOf(lagoon, Vec2(0, lagoon->_waterLevelY + overLine)).y));
        };
        const auto brightness = brightnessOf;
        const int farRow = rowOf(12), nearRow = rowOf(-12), litFrom = rowOf(14), litTo = rowOf(-2);
        ASSERT_GE(farRow, 0);
        ASSERT_LT(nearRow, height);
        int columns = 0, apart = 0, lit = 0;
        for (int x = 0; x < width; x += 3) {
            const unsigned char* far = at(x, farRow);
            const unsigned char* near = at(x, nearRow);
            // open water on both sides: the near water's teal under the
            // line, a clear blue-green over it (no palm, hull or house)
            const bool nearWater = std::abs(near[0] - 72) + std::abs(near[1] - 170) + std::abs(near[2] - 186) < 40;
            const bool farWater = far[2] > far[0] + 50 && far[1] > far[0] + 50;
            if (!nearWater || !farWater) continue;
            ++columns;
            int most = 0;
            for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(int(far[k]) - int(near[k])));
            apart += most > 26;
            const double least = std::max(brightness(far), brightness(near)) + 25;
            bool line = false;
            for (int y = std::max(0, litFrom); y <= std::min(height - 1, litTo) && !line; ++y)
                line = brightness(at(x, y)) >= least;
            lit += line;
        }
        ASSERT_GE(columns, 40) << "too little open water on both sides of the line";
        EXPECT_LE(apart * 5, columns) << apart << " of " << columns
                                      << " columns show the far and the near water in two shades";
        EXPECT_GE(lit * 5, columns * 4) << "a light surface line crosses only " << lit << " of " << columns
                                        << " columns";
        keepForALook("lagoon_one_sea_" + std::to_string(c.level), rgba, width, height);
    }
}

// Level 80's pool in the dip between two grassy banks, as the player sees it
// with its moving surface: over 81 points of its middle (x -1375 to -1295,
// clear of the post of a dock's stairs standing in the water at x -1387)
// the hollow's far bank stands behind the water, warm sand (red over
// blue by 30 or more) from 20 to 26 points over the line and the beach's
// grass (green over red and blue by 25 or more) in each column between 28
// and 50 points over it; over that no sand (red 150 or more, over blue by
// 30) nor grass from 56 to 100 points over the line, the far sea and sky;
// under the line, from 25 to 35 points down, the water is a shallow pool's
// over sand (green no less than blue, red at least half the green, green
// over red by 30 or more), nine in ten pixels in each band. The light blue
// of the far sea and sky showed straight down to the pool's surface, and
// the water in the dip read as the background seen through a hole.
TEST_F(LevelGroundLooks, TheLagoonsPoolInItsDipHasTheHollowsFarBankBehindIt) {
    // (a wider screen, and another seed: its docks are kept at random)
    const struct {
        int width, height;
        const char* seed;
    } cases[] = {{1136, 640, "7"}, {1280, 640, "3"}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", seed " + c.seed);
        auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(80, c.width, c.height, first, c.seed));
        first = false;
        ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const float line = lagoon->_waterLevelY;
        const auto sand = [](const unsigned char* p) { return p[0] >= p[2] + 30; };
        const auto grass = [](const unsigned char* p) { return p[1] >= p[0] + 25 && p[1] >= p[2] + 25; };
        // the pixel `over` points over the line (under it when negative) at
        // the level's x
        const auto at = [&](float x, float over) -> const unsigned char* {
            const Vec2 p = pixelOf(lagoon, Vec2(x, line + over));
            const int px = static_cast<int>(std::lround(p.x)), py = static_cast<int>(std::lround(p.y));
            return px >= 0 && py >= 0 && px < width && py < height ? pixelIn(rgba, width, px, py) : nullptr;
        };
        int pixels = 0, warm = 0, columns = 0, lined = 0, above = 0, poolPixels = 0, pool = 0;
        for (float x = -1375; x <= -1295; x += 1) {
            for (float over = 20; over <= 26; over += 1)
                if (const unsigned char* p = at(x, over)) ++pixels, warm += sand(p);
            bool inSight = false, line = false;
            for (float over = 28; over <= 50; over += 0.5f)
                if (const unsigned char* p = at(x, over)) inSight = true, line = line || grass(p);
            columns += inSight, lined += line;
            for (float over = 56; over <= 100; over += 1)
                if (const unsigned char* p = at(x, over)) above += grass(p) || (p[0] >= 150 && sand(p));
            for (float under = 25; under <= 35; under += 1)
                if (const unsigned char* p = at(x, -under))
                    ++poolPixels, pool += p[1] >= p[2] && 2 * p[0] >= p[1] && p[1] >= p[0] + 30;
        }
        ASSERT_GE(columns, 40) << "the pool is out of sight";
        EXPECT_GE(warm * 10, pixels * 9) << "behind the pool only " << warm << " of " << pixels
                                         << " pixels 20 to 26 points over the line show the far bank's sand";
        EXPECT_GE(lined * 10, columns * 9)
            << "grass runs along the far bank's top in only " << lined << " of " << columns << " columns";
        EXPECT_EQ(above, 0) << above << " pixels of sand or grass 56 to 100 points over the line";
        EXPECT_GE(pool * 10, poolPixels * 9)
            << "only " << pool << " of " << poolPixels << " pixels under the line show a pool's water over sand";
        keepForALook("lagoon_pool_80_" + std::to_string(c.width), rgba, width, height);
    }
}

// The lagoon's water surface reads as water and not as a ruler's edge: along
// the light crest over the line (its top row in each column, the first
// pixel from 20 points over the line down that is the crest's near-white,
// each channel 180 or more and blue and green over 225), the crest turns
// from rising to falling (by 2 or more pixels) at least once in every 80
// columns of it, wavelets riding the long swell. Over the open sea of 66
// the crest rose and fell by a few pixels across the whole screen, and the
// pool in 80's dip, its strip narrower than the view, lay dead flat.
// Under the line, the water deepens in one piece: no row of open water (a
// blue-green pixel in it and in the row over it) brightens by 15 or more
// over the row above along 30 columns or more. The sun's shafts began 30
// points under the line cut off square, and in 80's dip their lit top
// stood as the floor of a box of water.
TEST_F(LevelGroundLooks, TheLagoonsWaterHasAWavySurfaceAndNoLitFloorUnderIt) {
    const struct { int level, width, height; } cases[] = {{66, 1136, 640}, {80, 1136, 640}, {75, 1024, 768}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(c.level, c.width, c.height, first, "7"));
        first = false;
        ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto at = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
        const auto rowOf = [&](float overLine) {
            return static_cast<int>(std::lround(pixelOf(lagoon, Vec2(0, lagoon->_waterLevelY + overLine)).y));
        };
        const auto isCrest = [](const unsigned char* p) { return p[0] >= 180 && p[1] > 225 && p[2] > 225; };
        const int from = std::max(0, rowOf(20)), to = std::min(height - 1, rowOf(-4));
        ASSERT_LT(from, to) << "the water line is out of sight";
        // the crest's runs of columns, each a list of top rows
        std::vector<std::vector<int>> runs(1);
        for (int x = 0; x < width; ++x) {
            int top = -1;
            for (int y = from; y <= to && top < 0; ++y)
                if (isCrest(at(x, y))) top = y;
            if (top >= 0)
                runs.back().push_back(top);
            else if (!runs.back().empty())
                runs.emplace_back();
        }
        int columns = 0, turns = 0;
        for (const auto& run : runs) {
            if (run.size() < 60) continue;
            columns += static_cast<int>(run.size());
            // a turn: the row goes back 2 or more from its furthest point
            // in the way it went
            int extreme = run.front(), way = 0;
            for (const int row : run) {
                if (way >= 0 && row > extreme) extreme = row, way = 1;
                if (way <= 0 && row < extreme) extreme = row, way = -1;
                if (way == 1 && row <= extreme - 2) ++turns, extreme = row, way = -1;
                if (way == -1 && row >= extreme + 2) ++turns, extreme = row, way = 1;
            }
        }
        ASSERT_GE(columns, 150) << "too little of the crest in sight";
        EXPECT_GE(turns * 80, columns) << "the crest turns " << turns << " times along " << columns << " columns";
        const auto isWater = [](const unsigned char* p) { return p[2] > p[0] + 60 && p[1] > p[0] + 50; };
        int litRows = 0, widest = 0;
        for (int y = std::max(1, rowOf(-3)); y < height; ++y) {
            int run = 0, longest = 0;
            for (int x = 0; x < width; ++x) {
                const unsigned char *p = at(x, y), *q = at(x, y - 1);
                run = isWater(p) && isWater(q) && brightnessOf(p) >= brightnessOf(q) + 15 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            litRows += longest >= 30;
            widest = std::max(widest, longest);
        }
        EXPECT_EQ(litRows, 0) << litRows << " rows of the water under the line light up along a straight edge, one "
                              << widest << " pixels wide";
        keepForALook("lagoon_surface_" + std::to_string(c.level), rgba, width, height);
    }
}

// A bottom fish lies in a hollow of the sand, not in a dark smear: over the
// rows of the hollow's back, beside the fish (between the fish's own
// pictures' sides and the hollow's), no column holds 3 or more pixels that
// are dark (under half the brightness of the sea floor's sand beside the
// hollow, the middle of its pixels there). The hollow's near-black inside
// reached out past the fish on both sides, softened at its ends, and read
// as a shadow blurred round the fish. Columns the hunter stands in front of
// are left out.
TEST_F(LevelGroundLooks, ABottomFishLiesInAHollowNotADarkSmear) {
    const int levels[] = {70, 88};
    bool first = true;
    for (const int number : levels) {
        SCOPED_TRACE("level " + std::to_string(number));
        auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(number, 1136, 640, first, "7"));
        first = false;
        ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto brightness = [&](int x, int y) { return brightnessOf(pixelIn(rgba, width, x, y)); };
        // a node's picture's left and right, top and bottom on the screen
        const auto box = [&](const Node* node) {
            const Size size = node->getContentSize();
            const Vec2 a = pixelOf(node, Vec2(0, 0)), b = pixelOf(node, Vec2(size.width, size.height));
            return std::array<int, 4>{static_cast<int>(std::min(a.x, b.x)), static_cast<int>(std::max(a.x, b.x)),
                                      static_cast<int>(std::min(a.y, b.y)), static_cast<int>(std::max(a.y, b.y))};
        };
        int fishes = 0;
        for (const auto& fish : lagoon->_bottomFishes) {
            ASSERT_NE(fish, nullptr);
            const Node* back = fish->getBackgroundSprite();
            ASSERT_NE(back, nullptr);
            const auto hollow = box(back);
            if (hollow[0] < 100 || hollow[1] > width - 100 || hollow[2] < 0 || hollow[3] >= height) continue;
            SCOPED_TRACE("the fish at " + std::to_string(hollow[0]) + " across");
            ++fishes;
            int fishLeft = width, fishRight = 0;
            for (const Node* part : {static_cast<const Node*>(fish->getMouthSprite()),
                                     static_cast<const Node*>(fish->getMouthFrontSprite())}) {
                ASSERT_NE(part, nullptr);
                const auto b = box(part);
                fishLeft = std::min(fishLeft, b[0]), fishRight = std::max(fishRight, b[1]);
            }
            std::vector<double> sand;
            for (int y = hollow[2]; y <= hollow[3]; ++y)
                for (const int side : {-1, 1})
                    for (int d = 30; d <= 60; d += 2) {
                        const int x = side < 0 ? hollow[0] - d : hollow[1] + d;
                        sand.push_back(brightness(x, y));
                    }
            std::sort(sand.begin(), sand.end());
            const double floor = sand[sand.size() / 2];
            // the hunter (with the spear he holds out) may stand in front of
            // the hollow's end: his columns show him, not the hollow
            int hunterLeft = width, hunterRight = -1;
            const std::function<void(const Node*)> spanOf = [&](const Node* node) {
                if (!node->isVisible()) return;
                const Size size = node->getContentSize();
                if (size.width > 0 && size.height > 0) {
                    const auto b = box(node);
                    hunterLeft = std::min(hunterLeft, b[0]), hunterRight = std::max(hunterRight, b[1]);
                }
                for (const Node* child : node->getChildren()) spanOf(child);
            };
            if (const auto player = lagoon->getPlayer()) spanOf(player.get());
            int smeared = 0;
            for (int x = hollow[0]; x <= hollow[1]; ++x) {
                if (x >= fishLeft && x <= fishRight) continue;
                if (x >= hunterLeft && x <= hunterRight) continue;
                int dark = 0;
                for (int y = hollow[2]; y <= hollow[3]; ++y) dark += brightness(x, y) < floor / 2;
                smeared += dark >= 3;
            }
            EXPECT_EQ(smeared, 0) << smeared << " columns beside the fish (" << fishLeft << " to " << fishRight
                                  << ") are dark in its hollow (" << hollow[0] << " to " << hollow[1]
                                  << "), the sand beside it " << floor << " bright";
        }
        EXPECT_GE(fishes, 1) << "no bottom fish in sight";
        keepForALook("lagoon_fish_" + std::to_string(number), rgba, width, height);
    }
}

// A bottom fish rests on the sea floor with its whole body over the floor's
// top and its belly on it, as the player sees it from the start of 70 and
// 88 (the hunter standing by): the fish's own pixels (those that change when
// its head and body are hidden), over its columns from 10 points behind its
// middle to 30 ahead (its belly's deepest part), stand 46 points tall or
// more from its back fin's tips to its belly (the fish is 52 tall, pressed
// down 2 from the hunter), and the floor's top where it lies (in the picture
// without it, the first of three rows of sand, red within 40 of blue, under
// the fish's top; the median over the columns) lies 0 to 3 points under the
// fish's lowest row. Held on the walking line, 6 points under the floor's
// drawn top, with its belly drawn 4 under that line and ducked 12 from the
// hunter, the fish showed some 32 points of itself, half sunk in the sand.
TEST_F(LevelGroundLooks, ABottomFishRestsOnTheFloorsTopWithItsWholeBody) {
    bool first = true;
    int fishes = 0;
    for (const int number : {70, 88}) {
        SCOPED_TRACE("level " + std::to_string(number));
        auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(number, 1136, 640, first, "7"));
        first = false;
        ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        for (const auto& fish : lagoon->_bottomFishes) {
            ASSERT_NE(fish, nullptr);
            const Vec2 a = pixelOf(fish.get(), Vec2(-10, 0)), b = pixelOf(fish.get(), Vec2(30, 0));
            const float perPoint = std::fabs(pixelOf(fish.get(), Vec2(0, 1)).y - pixelOf(fish.get(), Vec2(0, 0)).y);
            const int left = static_cast<int>(std::lround(std::min(a.x, b.x)));
            const int right = static_cast<int>(std::lround(std::max(a.x, b.x)));
            if (left < 0 || right >= width || a.y < 60 || a.y >= height) continue;
            fish->getHeadNode()->setVisible(false);
            fish->getBodyNode()->setVisible(false);
            const std::vector<unsigned char> bare = levelPicture(&width, &height);
            fish->getHeadNode()->setVisible(true);
            fish->getBodyNode()->setVisible(true);
            ASSERT_EQ(bare.size(), rgba.size());
            ++fishes;
            int crown = height, belly = -1;
            std::vector<int> floors;
            for (int x = left; x <= right; ++x) {
                int top = -1, low = -1;
                for (int y = 0; y < height; ++y) {
                    const unsigned char *p = pixelIn(rgba, width, x, y), *q = pixelIn(bare, width, x, y);
                    if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) < 30) continue;
                    if (top < 0) top = y;
                    low = y;
                }
                if (top < 0) continue;
                crown = std::min(crown, top), belly = std::max(belly, low);
                const auto sand = [&](int y) {
                    const unsigned char* p = pixelIn(bare, width, x, y);
                    return p[0] + 40 >= p[2] && p[0] > 60;
                };
                for (int y = top; y + 2 < height; ++y)
                    if (sand(y) && sand(y + 1) && sand(y + 2)) {
                        floors.push_back(y);
                        break;
                    }
            }
            SCOPED_TRACE("the fish at column " + std::to_string(left));
            ASSERT_GE(belly, 0) << "the fish shows nothing";
            ASSERT_FALSE(floors.empty()) << "no floor under the fish";
            std::nth_element(floors.begin(), floors.begin() + floors.size() / 2, floors.end());
            const int floor = floors[floors.size() / 2];
            EXPECT_GE(belly - crown + 1, 46 * perPoint)
                << "the fish shows " << (belly - crown + 1) / perPoint << " points of itself";
            EXPECT_GE(floor - belly, 0) << "the fish's belly (row " << belly << ") lies under the floor's top ("
                                        << floor << ")";
            EXPECT_LE(floor - belly, 3 * perPoint)
                << "the fish's belly (row " << belly << ") floats over the floor's top (" << floor << ")";
        }
        keepForALook("lagoon_fish_rests_" + std::to_string(number), rgba, width, height);
    }
    EXPECT_GE(fishes, 2) << "too few bottom fish in sight";
}

// A skeleton on the lagoon's far sea floor never shows standing over a
// bottom fish's hole. The skeletons lie far behind the floor and drift
// across the screen more slowly than it, so one comes to stand behind a
// hole now and then: level 70's skeleton is set behind the first fish's
// hole, and a second later it is faded out (not drawn, or wholly clear);
// set well clear of every hole it is drawn again a second after. It stood
// right over the fish, which looked as if the skeleton grew out of it.
TEST_F(LevelGroundLooks, ASkeletonDoesNotStandOverABottomFish) {
    auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(70, 1136, 640, true, "7"));
    ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
    ASSERT_NE(lagoon->_backgroundNode, nullptr);
    ASSERT_FALSE(lagoon->_bottomFishes.empty()) << "the level holds no bottom fish";
    const std::vector<const Sprite*> skeletons = spritesShowing(lagoon->_backgroundNode.get(), "lagoon_skeleton.png");
    ASSERT_FALSE(skeletons.empty()) << "the level holds no skeleton";
    auto* skeleton = const_cast<Sprite*>(skeletons.front());
    const BottomFish* fish = lagoon->_bottomFishes.front().get();
    ASSERT_NE(fish, nullptr);
    ASSERT_NE(fish->getBackgroundSprite(), nullptr);
    // a node's picture on the screen, in pixels
    const auto screenBox = [&](const Node* node) {
        const Size size = node->getContentSize();
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (const Vec2& corner :
             {Vec2(0, 0), Vec2(size.width, 0), Vec2(0, size.height), Vec2(size.width, size.height)}) {
            const Vec2 p = pixelOf(node, corner);
            left = std::min(left, p.x), right = std::max(right, p.x);
            top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        }
        return Rect(left, top, right - left, bottom - top);
    };
    const auto overAHole = [&] {
        const Rect box = screenBox(skeleton);
        for (const auto& f : lagoon->_bottomFishes)
            for (const Node* part :
                 {static_cast<const Node*>(f->getBackgroundSprite()), static_cast<const Node*>(f->getFrontSprite())})
                if (part && box.intersectsRect(screenBox(part))) return true;
        return false;
    };
    const auto shown = [&] { return skeleton->isVisible() && skeleton->getDisplayedOpacity() > 0; };
    // the skeleton's middle put on the hole's middle, and then 600 points
    // to its side
    const Node* hole = fish->getBackgroundSprite();
    const Size holeSize = hole->getContentSize();
    const Vec2 middle = hole->convertToWorldSpace(Vec2(holeSize.width / 2, holeSize.height / 2));
    ASSERT_NE(skeleton->getParent(), nullptr);
    for (const float aside : {0.0f, 600.0f}) {
        SCOPED_TRACE(aside == 0 ? "behind the hole" : "clear of the holes");
        const Vec2 at = skeleton->getParent()->convertToNodeSpace(middle + Vec2(aside, 0));
        skeleton->setPositionX(at.x);
        runSeconds(1);
        if (aside == 0) {
            ASSERT_TRUE(overAHole()) << "the skeleton did not stay behind the hole";
            EXPECT_FALSE(shown()) << "a skeleton over a bottom fish's hole, its opacity "
                                  << int(skeleton->getDisplayedOpacity());
        } else {
            ASSERT_FALSE(overAHole()) << "the skeleton still meets a hole";
            EXPECT_TRUE(shown()) << "a skeleton clear of every hole is not drawn";
            EXPECT_GE(int(skeleton->getDisplayedOpacity()), 200) << "a skeleton clear of every hole stays faded";
        }
    }
}

// Seen from the lagoon's floor, the open water over it reads as deep water
// and not as one flat blue wall: in level 70, where the floor's line crosses
// the screen and the surface lies out of sight above, the water 20 to 50
// pixels under the screen's top is at least 32 brighter (in the mean over
// the columns) than the water 10 to 40 pixels over the floor's line, and
// rows of the open water are not one colour across: in three of four rows
// between, the brightness of the columns spreads over 10 or more (light
// shafts, specks, the far floor's shapes). The open water was one blue
// that barely changed from the floor to the screen's top, and every row
// was a single colour.
TEST_F(LevelGroundLooks, TheLagoonsOpenWaterOverTheFloorHasDepth) {
    auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(70, 1136, 640, true, "7"));
    ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = levelPicture(&width, &height);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
    const auto brightness = [&](int x, int y) { return brightnessOf(pixelIn(rgba, width, x, y)); };
    // the floor's line: in a column clear of the diver and the aim, the
    // first row from the top whose pixel is the sand's (its red within 20
    // of its blue; the water's is 100 or more under it), not white
    int floor = -1;
    for (int y = 0; y < height && floor < 0; ++y) {
        const unsigned char* p = pixelIn(rgba, width, width / 4, y);
        if (p[0] >= p[2] - 20 && p[0] > 80 && p[0] < 200) floor = y;
    }
    ASSERT_GT(floor, 120) << "the floor's line lies too high to leave open water over it";
    const auto meanOfRows = [&](int from, int to) {
        double sum = 0;
        int n = 0;
        for (int y = from; y <= to; ++y)
            for (int x = 0; x < width; x += 4) sum += brightness(x, y), ++n;
        return sum / n;
    };
    const double top = meanOfRows(20, 50), low = meanOfRows(floor - 40, floor - 10);
    EXPECT_GE(top - low, 32) << "the water under the top is " << top << " bright, over the floor " << low;
    int rows = 0, varied = 0;
    for (int y = 60; y < floor - 20; y += 5) {
        std::vector<double> row;
        // the middle of the screen, clear of the HUD's corners
        for (int x = 120; x < width - 120; x += 2) row.push_back(brightness(x, y));
        std::sort(row.begin(), row.end());
        const double spread = row[row.size() * 19 / 20] - row[row.size() / 20];
        ++rows;
        varied += spread >= 10;
    }
    ASSERT_GT(rows, 5);
    EXPECT_GE(varied * 4, rows * 3) << "only " << varied << " of " << rows << " rows of the open water vary across";
    keepForALook("lagoon_deep_70", rgba, width, height);
}

// A dock's posts on dry land stand on the ground: a post's foot lies
// within 4 points of the grass's top edge 12 points to each side of it (the
// lower of the two, on a slope): the sunlit grass of the ground it stands
// on (green 160 or more), not the shaded grass along the top of a pool's far
// bank behind it. Posts whose foot lies under the water line
// stand in the water and are left out. Docks are kept at random, so level
// 80 is opened with a few seeds. The posts reached 16 points under the
// line the ground's physics follow, which its picture draws 5 points
// higher: in front of the ground, the post under level 80's first deck ran
// through the slope's grass into the soil.
TEST_F(LevelGroundLooks, TheLagoonsDockPostsStandOnTheGround) {
    const struct {
        int width, height;
        const char* seed;
    } cases[] = {{1136, 640, "1"}, {1136, 640, "2"}, {800, 600, "3"}, {800, 600, "4"}};
    bool first = true;
    int posts = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", seed " + c.seed);
        auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(80, c.width, c.height, first, c.seed));
        first = false;
        ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
        ASSERT_NE(lagoon->_dockNode, nullptr);
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto isGrass = [&](int x, int y) {
            const unsigned char* p = pixelIn(rgba, width, x, y);
            return p[1] > p[0] + 25 && p[1] > p[2] + 25 && p[1] >= 160;
        };
        for (const Sprite* post : spritesShowing(lagoon->_dockNode.get(), "lagoon_dock_post.png")) {
            if (!post->isVisible()) continue;
            const Vec2 foot =
                lagoon->convertToNodeSpace(post->convertToWorldSpace(Vec2(post->getContentSize().width / 2, 0)));
            if (foot.y < lagoon->_waterLevelY) continue;
            const Vec2 footPixel = pixelOf(lagoon, foot);
            const float perPoint = std::fabs(pixelOf(lagoon, foot + Vec2(0, 1)).y - footPixel.y);
            if (footPixel.x < 20 || footPixel.x > width - 20 || footPixel.y < 0 || footPixel.y >= height) continue;
            SCOPED_TRACE("the post at x " + std::to_string(static_cast<int>(foot.x)));
            // the grass's top edge beside the post: the first grass row going
            // down from 40 points over the foot
            int grassTop = -1;
            for (const float side : {-12.0f, 12.0f}) {
                const int x = static_cast<int>(std::lround(pixelOf(lagoon, foot + Vec2(side, 0)).x));
                const int from = std::max(0, static_cast<int>(pixelOf(lagoon, foot + Vec2(side, 40)).y));
                const int to = std::min(height - 1, static_cast<int>(pixelOf(lagoon, foot + Vec2(side, -60)).y));
                for (int y = from; y <= to; ++y)
                    if (isGrass(x, y)) {
                        grassTop = std::max(grassTop, y);
                        break;
                    }
            }
            ASSERT_GE(grassTop, 0) << "no grass beside a post's foot on dry land";
            ++posts;
            EXPECT_LE(footPixel.y, grassTop + 4 * perPoint)
                << "a post's foot lies " << (footPixel.y - grassTop) / perPoint << " points under the grass's top";
            EXPECT_GE(footPixel.y, grassTop - 4 * perPoint)
                << "a post's foot stands " << (grassTop - footPixel.y) / perPoint << " points over the grass";
        }
        keepForALook("lagoon_dock_" + std::to_string(c.width) + "_" + c.seed, rgba, width, height);
    }
    EXPECT_GE(posts, 2) << "too few posts on dry land in sight";
}

// Every level of the city (125 to 149 and 164 to 176), opened at 1136x640:
// under the buildings' roofs (from 100 points down, past the roof's edge
// and the windows' first row) each front is brickwork all over: no square
// of 64 pixels of it is bare (see bareSquares: its joints and the bricks'
// edges are its marks). The building's colour
// stretched over the front with a few bricks and windows on it left most
// of the wall one flat colour.
TEST_F(LevelGroundLooks, TheCitysBuildingFrontsAreBrickworkWithNoBarePatch) {
    const std::vector<int> levels = {125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136,
                                     137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148,
                                     149, 164, 166, 167, 168, 170, 171, 172, 173, 174, 175, 176};
    expectNoBareGround<Catch_city>(
        levels, 1136, 640, [](Catch_city* c) { return c->_backgroundNode.get(); }, "city_ground_color.png", 100, 6,
        levels.size() * 2 / 3, "city");
}

// A zombie hiding under a pit came down from it: in the column over each
// burrow in sight, from 20 points under its hole (inside the pit, under the
// glow of a hiding zombie's awareness) down to 34 points under it (the top
// of the burrow's chamber), every row is the tunnel's earth in shade (the
// median brightness of the five pixels round the column 0.8 of the ground's
// face beside the den, level with the head in it, or less, and 0.3 of it or more: a tunnel cut open, not
// a black hole). The pit's floor and the ground under it lay as a lit strip
// between the trench and the burrows, which hung in the earth on their own.
// (One launch seed shows burrows in sight in each level.)
TEST_F(LevelGroundLooks, EachBurrowUnderAPitIsJoinedToItByDarkEarth) {
    const struct {
        int level;
        const char* hollow;
    } shots[] = {{118, "snow_game_hiding_hollow.png"},
                 {45, "beach_game_hiding_hollow.png"},
                 {70, "lagoon_game_hiding_hollow.png"}};
    int burrows = 0;
    bool first = true;
    for (const auto& c : shots) {
        SCOPED_TRACE(c.level);
        CatchLevel* level = openLevel(c.level, 1136, 640, first, "7");
        first = false;
        ASSERT_NE(level, nullptr) << "the level did not open";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto brightness = [&](int x, int y) { return brightnessOf(pixelIn(rgba, width, x, y)); };
        for (const Sprite* hollow : spritesShowing(level, c.hollow)) {
            if (!hollow->isVisible()) continue;
            const Node* space = hollow->getParent();
            const Rect box = hollow->getBoundingBox();
            // the burrow's top lies 4 points under its hole
            const float x = box.getMidX(), hole = box.getMaxY() + 4;
            const Vec2 top = pixelOf(space, Vec2(x, hole - 20)), foot = pixelOf(space, Vec2(x, hole - 34));
            const int column = static_cast<int>(std::lround(top.x));
            if (column < 2 || column >= width - 2 || top.y < 0 || foot.y >= height) continue;
            const double face = faceBesideDen(rgba, width, height, hollow, 52, 60);
            if (face < 0) continue;
            ++burrows;
            for (int y = static_cast<int>(std::lround(top.y)); y <= static_cast<int>(std::lround(foot.y)); ++y) {
                double row[5];
                for (int i = 0; i < 5; ++i) row[i] = brightness(column - 2 + i, y);
                std::nth_element(row, row + 2, row + 5);
                EXPECT_LE(row[2], face * 0.8) << "lit ground between the pit and the burrow at x " << x << ", "
                                              << y - static_cast<int>(std::lround(top.y))
                                              << " pixels under the pit's inside, the face beside " << face;
                EXPECT_GE(row[2], face * 0.3) << "a black hole between the pit and the burrow at x " << x << ", "
                                              << y - static_cast<int>(std::lround(top.y))
                                              << " pixels under the pit's inside, the face beside " << face;
            }
        }
        keepForALook("burrow_shafts_" + std::to_string(c.level), rgba, width, height);
    }
    EXPECT_GE(burrows, 4) << "too few burrows in sight";
}

// The swamp's pit is dug into the grass bank and filled again with its wet
// mud, not a dark bar lying on it nor a hole. Over the middle half of each
// pit's picture in sight (the ground line 20 points under its top): right
// under the line (4 to 7 points under it) the dug mud shows, brown (red over
// green) in 7 of 10 columns or more; deeper in (16 to 24 points under) it is
// still that mud, no darker than 20 of 255 under it (it does not darken down
// into a hole the hunter would stand over), and darker than the grass band
// beside the pit at the same depth by a fifth or more, so the patch reads
// as dug ground in the grass. The pit laid the grass on across the top of
// its mouth, a band of green over a slit of dark, and later opened it as a
// dark hole under a lit band.
TEST_F(LevelGroundLooks, TheSwampsPitIsMudDugIntoItsGrassBank) {
    const int levels[] = {18, 24};
    int pits = 0;
    bool first = true;
    for (const int number : levels) {
        SCOPED_TRACE(number);
        auto* swamp = dynamic_cast<Catch_swamp*>(openLevel(number, 1136, 640, first));
        first = false;
        ASSERT_NE(swamp, nullptr) << "the level did not open as the swamp";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto pixel = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
        const auto brightness = brightnessOf;
        for (int n = 1; n <= 4; ++n)
            for (const Sprite* pit : spritesShowing(swamp, "swamp_game_swamp_" + std::to_string(n) + ".png")) {
                if (!pit->isVisible()) continue;
                const Node* space = pit->getParent();
                const Rect box = pit->getBoundingBox();
                const float line = box.getMaxY() - 20;
                // the mean brightness of the rows `from` to `to` points under
                // the ground line over the columns of level x `x0` to `x1` in
                // sight, and the share of those pixels that are brown; -1
                // when none is in sight
                const auto band = [&](float x0, float x1, float from, float to, double* brown) {
                    const int c0 = std::max(0, static_cast<int>(std::lround(pixelOf(space, Vec2(x0, line)).x)));
                    const int c1 = std::min(width - 1, static_cast<int>(std::lround(pixelOf(space, Vec2(x1, line)).x)));
                    const int r0 = std::max(0, static_cast<int>(std::lround(pixelOf(space, Vec2(x0, line - from)).y)));
                    const int r1 =
                        std::min(height - 1, static_cast<int>(std::lround(pixelOf(space, Vec2(x0, line - to)).y)));
                    double sum = 0, browns = 0, count = 0;
                    for (int y = r0; y <= r1; ++y)
                        for (int x = c0; x <= c1; ++x) {
                            const unsigned char* p = pixel(x, y);
                            sum += brightness(p);
                            browns += p[0] > p[1] ? 1 : 0;
                            ++count;
                        }
                    if (brown) *brown = count > 0 ? browns / count : 0;
                    return count > 0 ? sum / count : -1.0;
                };
                const float w = box.size.width;
                const float x0 = box.getMinX() + w * 0.25f, x1 = box.getMaxX() - w * 0.25f;
                // (a pit mostly off the screen is left out)
                const float c0 = std::max(0.0f, pixelOf(space, Vec2(x0, line)).x);
                const float c1 = std::min(static_cast<float>(width), pixelOf(space, Vec2(x1, line)).x);
                if (c1 - c0 < 40) continue;
                double lipBrown = 0;
                const double lip = band(x0, x1, 4, 7, &lipBrown);
                const double inside = band(x0, x1, 16, 24, nullptr);
                const double grassLeft = band(box.getMinX() - 40, box.getMinX() - 10, 16, 24, nullptr);
                const double grassRight = band(box.getMaxX() + 10, box.getMaxX() + 40, 16, 24, nullptr);
                const double grass = std::max(grassLeft, grassRight);
                if (lip < 0 || inside < 0 || grass < 0) continue;
                ++pits;
                EXPECT_GE(lipBrown, 0.7) << "grass across the mouth of the pit at x " << box.getMinX();
                EXPECT_LE(inside, 0.8 * grass) << "the pit at x " << box.getMinX() << " is no darker than the grass";
                EXPECT_GE(inside, lip - 20) << "the pit at x " << box.getMinX()
                                            << " darkens down into a hole: " << inside << " under its top's " << lip;
            }
        keepForALook("swamp_pit_" + std::to_string(number), rgba, width, height);
    }
    EXPECT_GE(pits, 2) << "too few pits in sight";
}

// Round a snow pit's rims the ground shows as it is: in each row from 8 to
// 24 points under the ground's line, the lip of the pit's picture (4 to 12
// points in from its side, outside its hole) is as bright as the ground
// just beside the picture (2 to 8 points out), within 6 of 255 (the medians
// of the row's pixels on each side). The pit drew a band of snow and
// hoarfrost of its own there, a pixel off the ground's, so a lighter band
// lay behind its rims.
TEST_F(LevelGroundLooks, TheSnowPitsRimsShowTheGroundsOwnColours) {
    const int levels[] = {118, 93};
    const char* pitFrames[] = {"snow_game_swamp_1.png", "snow_game_swamp_2.png", "snow_game_swamp_3.png",
                               "snow_game_swamp_4.png"};
    int rims = 0;
    bool first = true;
    for (const int number : levels) {
        SCOPED_TRACE(number);
        auto* snow = dynamic_cast<Catch_snow*>(openLevel(number, 1136, 640, first, "7"));
        first = false;
        ASSERT_NE(snow, nullptr) << "the level did not open as the snow";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        for (const char* frame : pitFrames)
            for (const Sprite* pit : spritesShowing(snow, frame)) {
                if (!pit->isVisible()) continue;
                const Node* space = pit->getParent();
                const Rect box = pit->getBoundingBox();
                const float line = pit->getPositionY();
                // the median brightness of the row `depth` points under the
                // line over the level's x from `x0` to `x1`; -1 off the screen
                const auto rowAt = [&](float x0, float x1, float depth) {
                    const Vec2 a = pixelOf(space, Vec2(std::min(x0, x1), line - depth));
                    const Vec2 b = pixelOf(space, Vec2(std::max(x0, x1), line - depth));
                    const int y = static_cast<int>(std::lround(a.y));
                    std::vector<double> values;
                    for (int x = static_cast<int>(std::lround(a.x)); x <= static_cast<int>(std::lround(b.x)); ++x) {
                        if (x < 0 || x >= width || y < 0 || y >= height) continue;
                        const unsigned char* p = pixelIn(rgba, width, x, y);
                        values.push_back(brightnessOf(p));
                    }
                    if (values.size() < 3) return -1.0;
                    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
                    return values[values.size() / 2];
                };
                for (float side : {-1.0f, 1.0f}) {
                    const float edge = side < 0 ? box.getMinX() : box.getMaxX();
                    bool inSight = false;
                    for (float depth = 8; depth <= 24; depth += 1) {
                        const double lip = rowAt(edge - side * 4, edge - side * 12, depth);
                        const double beside = rowAt(edge + side * 2, edge + side * 8, depth);
                        if (lip < 0 || beside < 0) continue;
                        inSight = true;
                        EXPECT_NEAR(lip, beside, 6)
                            << frame << " at x " << box.getMinX() << ": its " << (side < 0 ? "left" : "right")
                            << " rim, " << depth << " points under the line, is another colour than the ground";
                    }
                    rims += inSight ? 1 : 0;
                }
            }
        keepForALook("snow_pit_rims_" + std::to_string(number), rgba, width, height);
    }
    EXPECT_GE(rims, 3) << "too few pit rims in sight";
}

} // namespace
} // namespace gx::test

namespace gx::test {
namespace {

// A roof's end as the player meets it is a building's corner: past the
// roof's end the building's side wall shows its face, the building's colour
// a shade darker (five sixths as bright), from under the cornice down to
// the screen's bottom. Level 170's first roof has no edge piece and stopped
// in a bare cut of tiles and facade with the night sky beside it; level
// 140's first roof ends in a wide cornice that jutted 26 points out over the
// sky past the wall, where the wall now steps out to the rim. Columns 2 to
// 7.5 points in from the face's outer side (9.6 points past the roof's end,
// or the wide cornice's rim); rows from 30 points under the roof line (under
// the cornice) to 200 under it or the screen's bottom.
TEST_F(LevelGroundLooks, ACityRoofsEndShowsItsSideWallsFaceDownToTheScreensBottom) {
    const struct {
        int level;
        float x, roof, reach;
    } ends[] = {{170, -2640, 240, 9.6f}, {140, -3040, 320, 26}};
    bool first = true;
    for (const auto& end : ends) {
        SCOPED_TRACE("level " + std::to_string(end.level) + ", the roof's end at " + std::to_string(end.x));
        auto* city = dynamic_cast<Catch_city*>(openLevel(end.level, 1136, 640, first));
        first = false;
        ASSERT_NE(city, nullptr) << "the level did not open as the city";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const Color3B tint = city->getBuildingColorAtX(end.x + 20);
        const float shade = 5.0f / 6.0f;
        const float perPoint = std::fabs(pixelOf(city, Vec2(0, 0)).x - pixelOf(city, Vec2(1, 0)).x);
        int points = 0, face = 0;
        for (float out = end.reach - 7.5f; out <= end.reach - 2; out += 1)
            for (float depth = 30; depth <= 200; depth += 2) {
                const Vec2 at = pixelOf(city, Vec2(end.x - out, end.roof - depth));
                const int col = static_cast<int>(at.x), row = static_cast<int>(at.y);
                if (col < 0 || col >= width || row < 0 || row >= height) continue;
                ++points;
                const unsigned char* p = pixelIn(rgba, width, col, row);
                face += std::abs(p[0] - tint.r * shade) <= 6 && std::abs(p[1] - tint.g * shade) <= 6 &&
                        std::abs(p[2] - tint.b * shade) <= 6;
            }
        ASSERT_GE(points, 200) << "the roof's end is not in view (" << perPoint << " pixels a point)";
        EXPECT_GE(face * 10, points * 9) << face << " of " << points
                                         << " points past the roof's end show the wall's face";
        int w = 0, h = 0;
        keepForALook("city_end_" + std::to_string(end.level), levelPicture(&w, &h), w, h);
    }
}

// The things in the swamp's middle distance (reeds, a snag, a boulder, a
// shrub) stand on a footing of their own, not on the pale haze that lies over
// the flat marsh behind them: in the rows 5 to 15 points over each picture's
// bottom edge (its foot and what it stands on), across the middle three
// fifths of its width, eight columns in ten or more are mostly dark earth or
// water (brightness under 110 of 255, and green at most 15 over red as mud
// is, or blue over red by 12 or more as the water and the things'
// reflections in it are), where the haze is a paler green (about 117, 158,
// 99) and a plant is green too. Each
// thing faded out at its foot into the haze over a greenish smudge, so it hung
// in the mist with nothing under it (levels 2, 18 and 24). Things behind the
// level's border forest and bushes are left out: nearer scenery hides them.
TEST_F(LevelGroundLooks, TheSwampsFarThingsStandOnABankNotOnTheHaze) {
    const Shot shots[] = {{2, 1136, 640}, {24, 1136, 640}};
    bool first = true;
    int things = 0;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* swamp = dynamic_cast<Catch_swamp*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(swamp, nullptr) << "the level did not open as the swamp";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto bank = [&](int x, int y) {
            const unsigned char* p = pixelIn(rgba, width, x, y);
            return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] < 110 && (p[1] <= p[0] + 15 || p[2] >= p[0] + 12);
        };
        // the columns of the level's border forest and bushes, nearer
        // scenery that hides whatever stands behind it
        std::vector<std::pair<float, float>> hidden;
        for (const char* border : {"swamp_border_forest.png", "swamp_border_bush_1.png", "swamp_border_bush_2.png"})
            for (const Sprite* piece : spritesShowing(runningScene(), border)) {
                const Vec2 a = pixelOf(piece, Vec2(0, 0)), b = pixelOf(piece, Vec2(piece->getContentSize().width, 0));
                hidden.emplace_back(std::min(a.x, b.x), std::max(a.x, b.x));
            }
        for (int k = 1; k <= 5; ++k) {
            const std::string frame = "swamp_bg_detail_object_" + std::to_string(k) + ".png";
            for (const Sprite* thing : spritesShowing(swamp->_detailLayer.get(), frame)) {
                if (!thing->isVisible()) continue;
                const Size size = thing->getContentSize();
                const Vec2 a = pixelOf(thing, Vec2(size.width * 0.2f, 15)),
                           b = pixelOf(thing, Vec2(size.width * 0.8f, 5));
                const int left = static_cast<int>(std::lround(std::min(a.x, b.x)));
                const int right = static_cast<int>(std::lround(std::max(a.x, b.x)));
                const int top = static_cast<int>(std::lround(std::min(a.y, b.y)));
                const int bottom = static_cast<int>(std::lround(std::max(a.y, b.y)));
                if (left < 0 || right >= width || top < 0 || bottom >= height || bottom <= top) continue;
                if (std::any_of(hidden.begin(), hidden.end(),
                                [&](const std::pair<float, float>& h) { return h.first <= right && left <= h.second; }))
                    continue;
                ++things;
                int columns = 0, footed = 0;
                for (int x = left; x <= right; ++x) {
                    int rows = 0, darkRows = 0;
                    for (int y = top; y <= bottom; ++y) {
                        ++rows;
                        darkRows += bank(x, y);
                    }
                    ++columns;
                    footed += darkRows * 2 >= rows;
                }
                EXPECT_GE(footed * 10, columns * 8)
                    << frame << " at column " << left << " to " << right << ": only " << footed << " of " << columns
                    << " columns under its foot are earth or water";
            }
        }
        keepForALook("swamp_far_things_" + std::to_string(c.level), rgba, width, height);
    }
    EXPECT_GE(things, 3) << "too few of the swamp's far things in sight";
}

// The swamp's far things stand in the marsh's open water seen from its near
// shore, not on tussocks hung over the pale mist: just under each thing's
// foot (the rows 3 to 8 points under its picture's bottom edge, across the
// middle three fifths of its width) seven pixels in ten or more are water,
// darker than the mist (brightness under 135; the mist is about 117, 158, 99,
// brightness 143) and blue-green, with more blue than red by 12 or more,
// which neither the mist nor the banks' brown mud nor their green turf has.
// Along the row 5 points under each foot that water runs across the screen:
// two columns in three or more of those in sight (not behind the border
// forest and bushes; the hunter and the floor's bushes stand in front of the
// rest) are water. And each bank's dark reflection lies in the water under
// it: in two columns in three or more the rows 5 to 8 points over the
// picture's foot are darker on average than the open water under it, and
// in the water's own colours, blue on average at least as strong as red: a
// reflection seen in the water, not a brown-black disc the bank sits on. The
// band was one pale flat colour under the banks (levels 2, 18 and 24); then
// each bank sat on a flat dark lens of mud colour (18 and 24).
TEST_F(LevelGroundLooks, TheSwampsFarThingsStandInTheMarshsOpenWater) {
    const Shot shots[] = {{2, 1136, 640}, {18, 1024, 768}, {24, 1136, 640}};
    bool first = true;
    int things = 0;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* swamp = dynamic_cast<Catch_swamp*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(swamp, nullptr) << "the level did not open as the swamp";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto water = [&](int x, int y) {
            const unsigned char* p = pixelIn(rgba, width, x, y);
            return brightnessOf(p) < 135 && p[2] >= p[0] + 12;
        };
        std::vector<std::pair<float, float>> hidden;
        for (const char* border : {"swamp_border_forest.png", "swamp_border_bush_1.png", "swamp_border_bush_2.png"})
            for (const Sprite* piece : spritesShowing(runningScene(), border)) {
                const Vec2 a = pixelOf(piece, Vec2(0, 0)), b = pixelOf(piece, Vec2(piece->getContentSize().width, 0));
                hidden.emplace_back(std::min(a.x, b.x), std::max(a.x, b.x));
            }
        const auto behindBorder = [&](float left, float right) {
            return std::any_of(hidden.begin(), hidden.end(),
                               [&](const std::pair<float, float>& h) { return h.first <= right && left <= h.second; });
        };
        for (int k = 1; k <= 5; ++k) {
            const std::string frame = "swamp_bg_detail_object_" + std::to_string(k) + ".png";
            for (const Sprite* thing : spritesShowing(swamp->_detailLayer.get(), frame)) {
                if (!thing->isVisible()) continue;
                const float w = thing->getContentSize().width;
                const Vec2 a = pixelOf(thing, Vec2(w * 0.2f, -3)), b = pixelOf(thing, Vec2(w * 0.8f, -8));
                const int left = static_cast<int>(std::lround(std::min(a.x, b.x)));
                const int right = static_cast<int>(std::lround(std::max(a.x, b.x)));
                const int top = static_cast<int>(std::lround(std::min(a.y, b.y)));
                const int bottom = static_cast<int>(std::lround(std::max(a.y, b.y)));
                if (left < 0 || right >= width || top < 0 || bottom >= height || bottom <= top) continue;
                if (behindBorder(left, right)) continue;
                ++things;
                const int high = std::max(0, static_cast<int>(std::lround(pixelOf(thing, Vec2(w * 0.5f, 8)).y)));
                const int low = static_cast<int>(std::lround(pixelOf(thing, Vec2(w * 0.5f, 5)).y));
                ASSERT_LE(high, low);
                int pixels = 0, wet = 0, columns = 0, reflected = 0, watery = 0;
                for (int x = left; x <= right; ++x) {
                    double under = 0, over = 0, red = 0, blue = 0;
                    for (int y = top; y <= bottom; ++y) {
                        ++pixels;
                        wet += water(x, y);
                        under += brightnessOf(pixelIn(rgba, width, x, y));
                    }
                    for (int y = high; y <= low; ++y) {
                        const unsigned char* p = pixelIn(rgba, width, x, y);
                        over += brightnessOf(p);
                        red += p[0];
                        blue += p[2];
                    }
                    ++columns;
                    reflected += over / (low - high + 1) < under / (bottom - top + 1);
                    watery += blue >= red;
                }
                EXPECT_GE(wet * 10, pixels * 7) << frame << " at column " << left << " to " << right << ": only " << wet
                                                << " of " << pixels << " pixels under its foot are water";
                EXPECT_GE(reflected * 3, columns * 2)
                    << frame << " at column " << left << " to " << right << ": in only " << reflected << " of "
                    << columns << " columns is its bank's reflection darker than the water under it";
                EXPECT_GE(watery * 3, columns * 2)
                    << frame << " at column " << left << " to " << right << ": in only " << watery << " of " << columns
                    << " columns is its bank's reflection in the water's colours";
                const int row = static_cast<int>(std::lround(pixelOf(thing, Vec2(w * 0.5f, -5)).y));
                int inSight = 0, across = 0;
                for (int x = 0; x < width; ++x) {
                    if (behindBorder(x, x)) continue;
                    ++inSight;
                    across += water(x, row);
                }
                EXPECT_GE(across * 3, inSight * 2) << "along row " << row << " under " << frame << " only " << across
                                                   << " of " << inSight << " columns are water";
            }
        }
        keepForALook("swamp_open_water_" + std::to_string(c.level), rgba, width, height);
    }
    EXPECT_GE(things, 3) << "too few of the swamp's far things in sight";
}

// The swamp's open water lies between banks, not in a band drawn with a
// ruler across the screen. In each column where nothing stands in front of
// the water (no far thing, game element, raised ground, bush, hunter or
// zombie), its far edge is the first row, down from 25 points over the far
// line its tiles hang from, that starts three rows of water (brightness
// under 135 and blue over red by 12 or more, as the open water is; the mist,
// the banks' mud and turf and the grass are not), and its near edge the
// first such row up from 8 points over the floor's walking line. Each edge
// wanders as a bank does: its rows across the columns spread over 5 points
// or more between the tenth and the ninetieth of them, and no more than half
// the columns have it within a pixel of its middle row (a fifth of the
// screen or more shows the water). The far edge was the
// far line itself and the near edge the floor strip's top, 15 points over
// the walking line, each straight from one side of the screen to the other
// (levels 2, 18 and 24).
TEST_F(LevelGroundLooks, TheSwampsWaterLiesBetweenBanksThatWander) {
    const Shot shots[] = {{2, 1136, 640}, {18, 1136, 640}, {24, 1136, 640}, {2, 1024, 768}};
    bool first = true;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* swamp = dynamic_cast<Catch_swamp*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(swamp, nullptr) << "the level did not open as the swamp";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto water = [&](int x, int y) {
            const unsigned char* p = pixelIn(rgba, width, x, y);
            return brightnessOf(p) < 135 && p[2] >= p[0] + 12;
        };
        const std::vector<const Sprite*> tiles = spritesShowing(swamp->_hillsLayer.get(), "swamp_bg_marsh_water.png");
        ASSERT_FALSE(tiles.empty());
        const float farLine = pixelOf(tiles.front(), Vec2(0, tiles.front()->getContentSize().height)).y;
        const float perPoint = std::fabs(pixelOf(swamp, Vec2(0, 0)).y - pixelOf(swamp, Vec2(0, 1)).y);
        const int from = std::max(0, static_cast<int>(std::lround(farLine - 25 * perPoint)));
        // the columns of whatever stands in front of the water: every picture
        // over its rows but the layers of the sky, the trees, the hills with
        // the water and its far bank, the floor's strips and grass and the fog
        const std::vector<const Node*> behind = {swamp->_skyRoot.get(),     swamp->_palmRoot.get(),
                                                 swamp->_hillsLayer.get(),  swamp->_groundPatternLayer.get(),
                                                 swamp->_groundLayer.get(), swamp->_grassLayer.get(),
                                                 swamp->_fogLayer.get(),    scene()->getControls().get()};
        std::vector<bool> hidden(width, false);
        std::vector<const Node*> open{runningScene()};
        while (!open.empty()) {
            const Node* node = open.back();
            open.pop_back();
            if (!node->isVisible() || std::find(behind.begin(), behind.end(), node) != behind.end()) continue;
            for (const Node* child : node->getChildren()) open.push_back(child);
            const auto* sprite = dynamic_cast<const Sprite*>(node);
            const Size size = node->getContentSize();
            if (!sprite || size.width < 4 || size.height < 4) continue;
            float left = width, right = -1, top = height, bottom = -1;
            for (const Vec2& corner :
                 {Vec2(0, 0), Vec2(size.width, 0), Vec2(0, size.height), Vec2(size.width, size.height)}) {
                const Vec2 at = pixelOf(node, corner);
                left = std::min(left, at.x);
                right = std::max(right, at.x);
                top = std::min(top, at.y);
                bottom = std::max(bottom, at.y);
            }
            if (bottom < from || top > pixelOf(swamp, Vec2(0, 8)).y) continue;
            for (int x = std::max(0, static_cast<int>(left)); x <= std::min(width - 1, static_cast<int>(right)); ++x)
                hidden[x] = true;
        }
        std::vector<int> farRows, nearRows;
        int columns = 0;
        for (int x = 0; x < width; x += 2) {
            if (hidden[x]) continue;
            ++columns;
            const int to = std::min(height - 1,
                                    static_cast<int>(std::lround(pixelOf(swamp, Vec2(levelXOfColumn(swamp, x), 8)).y)));
            int far = -1, near = -1;
            for (int y = from; y + 2 <= to && far < 0; ++y)
                if (water(x, y) && water(x, y + 1) && water(x, y + 2)) far = y;
            for (int y = to; y - 2 >= from && near < 0; --y)
                if (water(x, y) && water(x, y - 1) && water(x, y - 2)) near = y;
            if (far < 0 || near < 0) continue;
            farRows.push_back(far);
            nearRows.push_back(near);
        }
        ASSERT_GE(columns * 2 * 5, width) << "too little of the water is in sight";
        ASSERT_GE(farRows.size() * 10, static_cast<size_t>(columns) * 9) << "the water is missing in many columns";
        for (auto* edge : {&farRows, &nearRows}) {
            const char* which = edge == &farRows ? "far" : "near";
            std::vector<int> rows = *edge;
            std::sort(rows.begin(), rows.end());
            const int low = rows[rows.size() / 10], high = rows[rows.size() * 9 / 10], middle = rows[rows.size() / 2];
            EXPECT_GE(high - low, 5 * perPoint) << "the water's " << which << " edge lies from row " << low << " to "
                                                << high << " in eight columns in ten";
            const auto straight =
                std::count_if(rows.begin(), rows.end(), [middle](int r) { return std::abs(r - middle) <= 1; });
            EXPECT_LE(straight * 2, static_cast<long>(rows.size()))
                << straight << " of " << rows.size() << " columns have the water's " << which << " edge at row "
                << middle;
        }
        keepForALook("swamp_banks_" + std::to_string(c.level) + "_" + std::to_string(c.width), rgba, width, height);
    }
}

// A swamp sapling stands up to its height over the ground and leans: one
// by the hero's start stood in front of him when the level opened, read as
// a stick poking out of him or across his spear. No sapling's foot lies
// within 150 points of the hero's start, in launches whose first draws of a
// sapling's place fall 4 and 37 points from it (level 24).
TEST_F(LevelGroundLooks, NoSwampSaplingStandsByTheHerosStart) {
    const struct {
        int level, width, height;
        const char* seed;
    } shots[] = {{18, 1136, 640, "4"}, {24, 1024, 768, "2"}, {24, 1136, 640, "4"}};
    bool first = true;
    int saplings = 0;
    for (const auto& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                     ", seed " + c.seed);
        auto* swamp = dynamic_cast<Catch_swamp*>(openLevel(c.level, c.width, c.height, first, c.seed));
        first = false;
        ASSERT_NE(swamp, nullptr) << "the level did not open as the swamp";
        ASSERT_NE(scene()->getPlayer(), nullptr);
        const float startX = scene()->getPlayer()->_startPosition.x;
        for (const char* frame : {"swamp_game_ground_branch_1.png", "swamp_game_ground_branch_2.png"})
            for (const Sprite* sapling : spritesShowing(swamp->_levelObjectsNode.get(), frame)) {
                const Vec2 foot =
                    swamp->convertToNodeSpace(sapling->convertToWorldSpace(sapling->getAnchorPointInPoints()));
                ++saplings;
                EXPECT_GE(std::fabs(foot.x - startX), 150.0f)
                    << frame << " stands at x " << foot.x << ", the hero starts at x " << startX;
            }
    }
    EXPECT_GT(saplings, 0) << "the levels stood no sapling at all";
}

// Each snow border bush stands on the ground under it: its picture's bottom
// edge (where the drift at its foot ends, across the middle seven tenths of
// its width) lies from 2 points over to 8 points under the lowest top of the
// ground under that span, as a body falling there meets it; over a slope no
// part of the drift floats. The bushes stood 28 points under the bound's
// height wherever they were: over a slope falling away from the bound the
// bush hung in the air (level 110), and on a flat top over a drop its drift
// hung down over the ground's face (level 93).
TEST_F(LevelGroundLooks, TheSnowsBorderBushesStandOnTheGroundUnderThem) {
    const Shot shots[] = {{93, 1136, 640}, {110, 1136, 640}};
    bool first = true;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* snow = dynamic_cast<Catch_snow*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(snow, nullptr) << "the level did not open as the snow";
        int bushes = 0;
        for (const char* frame : {"snow_border_bush_1.png", "snow_border_bush_2.png"})
            for (const Sprite* bush : spritesShowing(runningScene(), frame)) {
                const Vec2 foot =
                    snow->convertToNodeSpace(bush->convertToWorldSpace(Vec2(bush->getContentSize().width / 2, 0)));
                const float span = 0.35f * bush->getContentSize().width;
                float ground = 1e30f;
                for (float dx = -span; dx <= span; dx += 5) {
                    RayCastCallbackForGroundOnly ray;
                    snow->getWorld()->RayCast(&ray, pixelsToMeters(Vec2(foot.x + dx, foot.y + 300)),
                                              pixelsToMeters(Vec2(foot.x + dx, snow->getLevelMin().y - 500)));
                    if (ray.fixture) ground = std::min(ground, metersToPixels(ray.point.x, ray.point.y).y);
                }
                ASSERT_LT(ground, 1e29f) << "no ground under the bush at x " << foot.x;
                ++bushes;
                EXPECT_LE(foot.y, ground + 2)
                    << frame << " at x " << foot.x << " stands " << foot.y - ground << " points over the ground";
                EXPECT_GE(foot.y, ground - 8)
                    << frame << " at x " << foot.x << " hangs " << ground - foot.y << " points down into the ground";
            }
        EXPECT_EQ(bushes, 4) << "two bushes at each end of the level";
    }
}

// Where a snow slope's foot meets the flat strip beside it, the ground's
// bands run on across the join: 4 points to either side of it, the snow
// cap's lower edge lies at the same row (within 2 pixels), and every row of
// the strip's deep frost line (the light line 40 to 48 points under the
// ground's line, 25 or more brighter than the soil between the bands) has a
// row as light within 2 pixels on the slope's side. The slope's picture
// faded out over its bottom, so at its foot that line and the rime above it
// dimmed into the soil and stopped at the strip's edge.
// And the left border forest's drift lies on the ground: in every column of
// its drift's span in sight, the lowest white row within 14 points of the
// forest's ground line is no higher than 8 points over the ground's line
// there (the ground's snow cap reaches 5 over it). The forest stood at the
// bound's height, where a slope or a drop lay under it, and its drift stuck
// out over the lower ground as a thin white shelf with the sky under it.
TEST_F(LevelGroundLooks, TheSnowsSlopesRunIntoTheFlatAndItsBorderForestStandsOnTheGround) {
    const Shot shots[] = {{105, 1024, 768}, {93, 1136, 640}, {110, 1136, 640}};
    const char* blockFrames[] = {"snow_ground_1x1_1.png", "snow_ground_2x1_1.png", "snow_ground_2x1_2.png",
                                 "snow_ground_2x2_1.png", "snow_ground_3x1_3.png", "snow_ground_3x1_4.png",
                                 "snow_ground_3x1_5.png", "snow_ground_3x2_1.png", "snow_ground_3x2_2.png",
                                 "snow_ground_4x1_1.png", "snow_ground_4x1_2.png", "snow_ground_4x2_1.png",
                                 "snow_ground_4x2_2.png", "snow_ground_4x2_3.png", "snow_ground_4x2_4.png"};
    int joins = 0, forestColumns = 0;
    bool first = true;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* snow = dynamic_cast<Catch_snow*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(snow, nullptr) << "the level did not open as the snow";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto at = [&](int x, int y) { return pixelIn(rgba, width, x, y); };
        const auto white = [&](int x, int y) {
            const unsigned char* p = at(x, y);
            return p[0] >= 225 && p[1] >= 225 && p[2] >= 225;
        };
        const Node* layer = snow->_groundLayer.get();
        const float perPoint = std::fabs(pixelOf(layer, Vec2(0, 1)).y - pixelOf(layer, Vec2(0, 0)).y);
        const auto rowOf = [&](float x, float y) {
            return static_cast<int>(std::lround(pixelOf(layer, Vec2(x, y)).y));
        };
        const auto columnOf = [&](float x) { return static_cast<int>(std::lround(pixelOf(layer, Vec2(x, 0)).x)); };
        const std::vector<const Sprite*> strips = spritesShowing(layer, "snow_ground_1x0_1.png");
        for (const char* frame : blockFrames)
            for (const Sprite* block : spritesShowing(layer, frame)) {
                if (!block->isVisible()) continue;
                const Rect box = block->getBoundingBox();
                // a block rising to the right has its foot at its left
                const float inward = block->getScaleX() < 0 ? -1.0f : 1.0f;
                const float foot = inward > 0 ? box.getMinX() : box.getMaxX();
                const float line = block->getPositionY();
                const bool meetsStrip = std::any_of(strips.begin(), strips.end(), [&](const Sprite* strip) {
                    const Rect s = strip->getBoundingBox();
                    return strip->isVisible() && std::fabs(strip->getPositionY() - line) < 1 &&
                           s.getMinX() <= foot - inward * 20 && foot - inward * 20 <= s.getMaxX();
                });
                if (!meetsStrip) continue;
                const int slopeColumn = columnOf(foot + inward * 4), flatColumn = columnOf(foot - inward * 4);
                const int top = rowOf(foot, line + 5), bottom = rowOf(foot, line - 55);
                if (std::min(slopeColumn, flatColumn) < 0 || std::max(slopeColumn, flatColumn) >= width || top < 0 ||
                    bottom + 2 >= height)
                    continue;
                // the cap's lower edge: the last white row of the first white run under the line's top
                const auto capFoot = [&](int x) {
                    int y = top;
                    while (y < bottom && !white(x, y)) ++y;
                    while (y < bottom && white(x, y)) ++y;
                    return y;
                };
                // the snow shows in both columns (no hunter or zombie in front of it)
                const int capRow = rowOf(foot, line - 2);
                if (!white(flatColumn, capRow) || !white(slopeColumn, capRow)) continue;
                const int flatCap = capFoot(flatColumn), slopeCap = capFoot(slopeColumn);
                ++joins;
                EXPECT_NEAR(slopeCap, flatCap, 2) << frame << " at x " << foot << ": the snow cap steps at the join";
                const double soil = brightnessOf(at(flatColumn, rowOf(foot, line - 36)));
                int lightRows = 0;
                for (int y = rowOf(foot, line - 40); y <= rowOf(foot, line - 48); ++y) {
                    if (brightnessOf(at(flatColumn, y)) < soil + 25) continue;
                    ++lightRows;
                    bool matched = false;
                    for (int dy = -2; dy <= 2; ++dy)
                        matched = matched || brightnessOf(at(slopeColumn, y + dy)) >= soil + 25;
                    EXPECT_TRUE(matched) << frame << " at x " << foot << ": the frost line at row " << y
                                         << " stops at the join (the slope's side is "
                                         << brightnessOf(at(slopeColumn, y)) << ", the soil " << soil << ")";
                }
                EXPECT_GE(lightRows, 2) << frame << " at x " << foot << ": no frost line under the flat";
            }

        // the left border forest's drift over the ground
        for (const Sprite* forest : spritesShowing(snow->_levelObjectsNode.get(), "snow_border_forest.png")) {
            if (forest->getScaleX() < 0) continue;
            const Node* space = forest->getParent();
            const float line = forest->getPositionY() + 42;
            const float span = forest->getContentSize().width * forest->getScaleX();
            for (float x = forest->getPositionX() + 0.1f * span; x <= forest->getPositionX() + 0.9f * span; x += 3) {
                const Vec2 high = pixelOf(space, Vec2(x, line + 14)), low = pixelOf(space, Vec2(x, line - 14));
                const int column = static_cast<int>(std::lround(high.x));
                if (column < 0 || column >= width) continue;
                int lowestWhite = -1;
                for (int y = std::max(0, static_cast<int>(std::lround(high.y)));
                     y <= std::min(height - 1, static_cast<int>(std::lround(low.y))); ++y)
                    if (white(column, y)) lowestWhite = y;
                if (lowestWhite < 0) continue;
                RayCastCallbackForGroundOnly ray;
                snow->getWorld()->RayCast(&ray, pixelsToMeters(Vec2(x, line + 400)),
                                          pixelsToMeters(Vec2(x, snow->getLevelMin().y - 500)));
                ASSERT_NE(ray.fixture, nullptr) << "no ground under the forest at x " << x;
                const float ground = metersToPixels(ray.point.x, ray.point.y).y;
                // the white row's height over the ground's line, in points
                const float over = (pixelOf(space, Vec2(x, ground)).y - static_cast<float>(lowestWhite)) / perPoint;
                ++forestColumns;
                EXPECT_LE(over, 8) << "the forest's drift at x " << x << " lies " << over
                                   << " points over the ground, over the sky";
            }
        }
        keepForALook("snow_joins_" + std::to_string(c.level) + "_" + std::to_string(c.width), rgba, width, height);
    }
    EXPECT_GE(joins, 3) << "too few slope feet beside a strip in sight";
    EXPECT_GE(forestColumns, 10) << "too little of the left border forest in sight";
}

// Through a snow slope the ground is cut as a hill is: its surface rises,
// and the layers deep under it lie level; only the band under the snow
// follows the slope. For each rising block in sight whose ramp climbs 50
// points or more between a column 10 points in from its foot and one 10
// points short of its level top or of the screen's side (the ground's
// height there found by a ray),
// the layers 72 to 132 points under the foot's line show in both columns:
// the row-by-row brightness of the two (each row the mean of 15 columns)
// matches best with the top column's moved by 6 points or less, and the
// foot's has the contrast of layers (its rows differ by 15 or more). Every
// layer was sheared up the slope, the top column's matching the foot's
// moved by the whole climb, and the ground's side bent like a rug over it.
TEST_F(LevelGroundLooks, TheSnowsDeepLayersLieLevelUnderASlope) {
    // (seed 7 opens 110 with its hill at the screen's right)
    const struct {
        int level, width, height;
        const char* seed;
    } shots[] = {{110, 1136, 640, "7"}, {110, 1024, 768, "7"}, {93, 1024, 768, "7"}, {105, 1024, 768, "7"}};
    const char* blockFrames[] = {"snow_ground_2x1_2.png", "snow_ground_2x2_1.png", "snow_ground_3x1_3.png",
                                 "snow_ground_3x1_4.png", "snow_ground_3x1_5.png", "snow_ground_3x2_1.png",
                                 "snow_ground_3x2_2.png", "snow_ground_4x1_1.png", "snow_ground_4x1_2.png",
                                 "snow_ground_4x2_1.png", "snow_ground_4x2_2.png", "snow_ground_4x2_3.png",
                                 "snow_ground_4x2_4.png"};
    int slopes = 0;
    bool first = true;
    for (const auto& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* snow = dynamic_cast<Catch_snow*>(openLevel(c.level, c.width, c.height, first, c.seed));
        first = false;
        ASSERT_NE(snow, nullptr) << "the level did not open as the snow";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const Node* layer = snow->_groundLayer.get();
        const float perPoint = std::fabs(pixelOf(layer, Vec2(0, 1)).y - pixelOf(layer, Vec2(0, 0)).y);
        const auto groundAt = [&](float x) {
            RayCastCallbackForGroundOnly ray;
            snow->getWorld()->RayCast(&ray, pixelsToMeters(Vec2(x, snow->getLevelMax().y + 400)),
                                      pixelsToMeters(Vec2(x, snow->getLevelMin().y - 500)));
            return ray.fixture ? metersToPixels(ray.point.x, ray.point.y).y : std::numeric_limits<float>::quiet_NaN();
        };
        const auto levelXOfColumn = [&](int column) {
            const float x0 = pixelOf(layer, Vec2(0, 0)).x, x1 = pixelOf(layer, Vec2(100, 0)).x;
            return (static_cast<float>(column) - x0) * 100 / (x1 - x0);
        };
        // the mean brightness of 15 columns round the level's x in each row
        // from `from` to `to` points under `line`; empty when off the screen
        const auto profile = [&](float x, float line, float from, float to) {
            std::vector<double> rows;
            const int column = static_cast<int>(std::lround(pixelOf(layer, Vec2(x, line)).x));
            const int top = static_cast<int>(std::lround(pixelOf(layer, Vec2(x, line - from)).y));
            const int bottom = static_cast<int>(std::lround(pixelOf(layer, Vec2(x, line - to)).y));
            if (column < 7 || column + 7 >= width || top < 0 || bottom >= height) return rows;
            for (int y = top; y <= bottom; ++y) {
                double sum = 0;
                for (int dx = -7; dx <= 7; ++dx) sum += brightnessOf(pixelIn(rgba, width, column + dx, y));
                rows.push_back(sum / 15);
            }
            return rows;
        };
        for (const char* frame : blockFrames)
            for (const Sprite* block : spritesShowing(layer, frame)) {
                if (!block->isVisible()) continue;
                const Rect box = block->getBoundingBox();
                const float inward = block->getScaleX() < 0 ? -1.0f : 1.0f;
                const float foot = inward > 0 ? box.getMinX() : box.getMaxX();
                const float flat = std::min(50.0f, 0.2f * box.size.width);
                // the top column as far up the ramp as the screen shows
                const float screenEnd = inward > 0 ? levelXOfColumn(width - 12) : levelXOfColumn(12);
                const float low = foot + inward * 10;
                const float rampTop = foot + inward * (box.size.width - flat - 10);
                const float high = inward > 0 ? std::min(rampTop, screenEnd) : std::max(rampTop, screenEnd);
                const float lowLine = groundAt(low), highLine = groundAt(high);
                if (std::isnan(lowLine) || std::isnan(highLine) || highLine - lowLine < 50) continue;
                const std::vector<double> base = profile(low, lowLine, 72, 132);
                // the top column over the same rows and as far again over them
                const float climb = highLine - lowLine;
                const std::vector<double> top = profile(high, lowLine, 72 - climb - 20, 132);
                if (base.empty() || top.empty()) continue;
                const auto [lightest, darkest] = std::minmax_element(base.begin(), base.end());
                EXPECT_GE(*darkest - *lightest, 15) << frame << " at x " << foot << ": no layers under the foot";
                // `top` begins (climb + 20) points over `base`: moved by `shift`
                // rows, its row y + lead matches the foot's row y
                const int lead = static_cast<int>(top.size() - base.size());
                int bestShift = 0;
                double best = std::numeric_limits<double>::max();
                for (int shift = -lead; shift <= 0; ++shift) {
                    double sum = 0;
                    int n = 0;
                    for (size_t y = 0; y < base.size(); ++y) {
                        const int other = static_cast<int>(y) + lead + shift;
                        if (other < 0 || other >= static_cast<int>(top.size())) continue;
                        sum += std::fabs(base[y] - top[other]);
                        ++n;
                    }
                    if (n * 2 < static_cast<int>(base.size())) continue;
                    if (sum / n < best) best = sum / n, bestShift = shift;
                }
                // rows over the foot's are higher up: a negative shift
                const float moved = -static_cast<float>(bestShift) / perPoint;
                ++slopes;
                EXPECT_LE(std::fabs(moved), 6) << frame << " at x " << foot << ": the layers climb " << moved
                                               << " points while the surface climbs " << climb;
            }
        keepForALook("snow_slope_layers_" + std::to_string(c.level) + "_" + std::to_string(c.width), rgba, width,
                     height);
    }
    EXPECT_GE(slopes, 2) << "too few slopes in sight";
}

} // namespace
} // namespace gx::test

namespace gx::test {
namespace {

// Under a wide cornice the stepped-out wall meets the rim flush: from just
// under the rim (20 points under the roof line) down through the next 24
// points, across the 26 points the rim reaches past the roof's end, every
// pixel is the building's brickwork, its colour at one shade or another
// (face, brick or joint). Courses of other bricks corbelled out over the
// stepped-out wall, shorter row by row, read as a row of loose teeth hanging
// under level 140's first roof.
TEST_F(LevelGroundLooks, AWideCornicesUndersideIsTheWallsOwnBrickwork) {
    const float endX = -3040, roof = 320, reach = 26;
    auto* city = dynamic_cast<Catch_city*>(openLevel(140, 1136, 640, true));
    ASSERT_NE(city, nullptr) << "the level did not open as the city";
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = levelPicture(&width, &height);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
    const Color3B tint = city->getBuildingColorAtX(endX + 20);
    const float tintSum = static_cast<float>(tint.r + tint.g + tint.b);
    int points = 0, wall = 0;
    std::string strays;
    for (float out = 1; out <= reach - 1; out += 1)
        for (float depth = 21; depth <= 44; depth += 1) {
            const Vec2 at = pixelOf(city, Vec2(endX - out, roof - depth));
            const int col = static_cast<int>(at.x), row = static_cast<int>(at.y);
            if (col < 0 || col >= width || row < 0 || row >= height) continue;
            ++points;
            const unsigned char* p = pixelIn(rgba, width, col, row);
            const float k = static_cast<float>(p[0] + p[1] + p[2]) / tintSum;
            const bool same = std::fabs(p[0] - tint.r * k) <= 10 && std::fabs(p[1] - tint.g * k) <= 10 &&
                              std::fabs(p[2] - tint.b * k) <= 10;
            wall += same;
            if (!same && strays.size() < 200)
                strays +=
                    " (" + std::to_string(static_cast<int>(out)) + "," + std::to_string(static_cast<int>(depth)) + ")";
        }
    ASSERT_GE(points, 400) << "the cornice is not in view";
    EXPECT_GE(wall * 100, points * 98) << wall << " of " << points
                                       << " points under the cornice are the wall's brick; others (out, depth):"
                                       << strays;
}

// A roof hatch lies along the roof it opens in, and the lit window of the
// zombie hiding under it stands in the wall a storey below, under the roof:
// the roof line under the hatch's ends and middle (50 points to either side
// of its centre, along its turn) runs within 3 points of the hatch's foot
// (6 under its centre), and over the whole width of each hiding window the
// roof stands 20 points or more above the window's top. Levels that
// register no buildings (170, 171) left every hatch where its search began:
// one lay across a ramp's crest, half of it tilted into the air, and its
// window poked up through the slope into the sky.
TEST_F(LevelGroundLooks, ACityHatchLiesOnItsRoofWithItsWindowUnderIt) {
    bool first = true;
    for (const int number : {170, 171}) {
        SCOPED_TRACE("level " + std::to_string(number));
        auto* city = dynamic_cast<Catch_city*>(openLevel(number, 1136, 640, first));
        first = false;
        ASSERT_NE(city, nullptr) << "the level did not open as the city";
        const std::vector<const Sprite*> hatches =
            spritesShowing(city->_levelObjectsNode.get(), "city_game_swamp_hatch_1.png");
        ASSERT_FALSE(hatches.empty()) << "the level shows no hatch";
        for (const Sprite* hatch : hatches) {
            const Vec2 centre = hatch->getPosition();
            const float turn = -hatch->getRotation() * static_cast<float>(M_PI) / 180.0f;
            for (const float along : {-50.0f, 0.0f, 50.0f}) {
                const float x = centre.x + along * std::cos(turn);
                const float foot = centre.y - 6 + along * std::sin(turn);
                EXPECT_NEAR(city->groundPointAtX(Vec2(x, foot)).y, foot, 3.0f)
                    << "the hatch at (" << centre.x << ", " << centre.y << ") turned " << hatch->getRotation()
                    << " is off its roof " << along << " points along it";
            }
        }
        int windows = 0;
        SpriteFrame* hiding = SpriteFrameCache::getInstance()->getSpriteFrameByName("city_building_window_hiding.png");
        ASSERT_NE(hiding, nullptr);
        for (const Node* child : city->_backgroundNode->getChildren()) {
            // the frame, or the frame widened in slices
            const auto* sprite = dynamic_cast<const Sprite*>(child);
            const bool window =
                (sprite && sprite->isFrameDisplayed(hiding)) || dynamic_cast<const ui::Scale9Sprite*>(child);
            if (!window || !child->isVisible()) continue;
            ++windows;
            const Rect box = child->getBoundingBox();
            for (float x = box.getMinX(); x <= box.getMaxX(); x += 4) {
                const float roof = city->groundPointAtX(Vec2(x, box.getMaxY())).y;
                if (roof - box.getMaxY() < 20) {
                    ADD_FAILURE() << "the hiding window " << box.getMinX() << " to " << box.getMaxX() << " (top "
                                  << box.getMaxY() << ") has the roof at " << roof << " over x " << x;
                    break;
                }
            }
        }
        EXPECT_GE(windows, 1) << "the level shows no hiding window";
    }
}

// A city slope reads as a pitched roof, not a ramp: along each slope in
// view (levels 125 and 170 open on one), the band 4 to 8 points under the
// walking line is roof tiles, three pixels in four or more: clay (red well
// over green and blue) on a brick building, dark blue-grey slates on a
// metal one (not its pale steel plate), with the dark joints between tiles
// recurring along the slope about every 16 points of its own length (one
// tile's run, at every pitch: tiles that ran 16 points across the picture
// stretched along a steep slope, level 170's); and under the slope near
// its high end the gable wall shows a small attic window: a ring of pale
// stone round dark glass, 25 to 60 points under the slope within 50 points
// of the high end. The slope drew the flat roofs' grey coping and a brick
// band straight along it, over bare brick: a ramp.
TEST_F(LevelGroundLooks, ACitySlopeIsATiledRoofWithAGableWindowUnderIt) {
    const auto clay = [](const unsigned char* px) {
        return px[0] >= 120 && px[0] >= px[1] + 50 && px[0] >= px[2] + 60;
    };
    const auto slate = [](const unsigned char* px) { return brightnessOf(px) < 125 && px[2] >= px[0] + 20; };
    const auto stone = [](const unsigned char* px) {
        return std::min({px[0], px[1], px[2]}) >= 165 &&
               std::max({px[0], px[1], px[2]}) - std::min({px[0], px[1], px[2]}) <= 45;
    };
    const auto glass = [](const unsigned char* px) { return brightnessOf(px) < 70 && px[2] >= px[0] + 10; };
    bool first = true;
    for (const int number : {125, 170}) {
        SCOPED_TRACE("level " + std::to_string(number));
        auto* city = dynamic_cast<Catch_city*>(openLevel(number, 1136, 640, first));
        first = false;
        ASSERT_NE(city, nullptr) << "the level did not open as the city";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const float perPoint = std::fabs(pixelOf(city, Vec2(0, 0)).x - pixelOf(city, Vec2(1, 0)).x);
        const auto inView = [&](const Vec2& at) { return at.x >= 0 && at.x < width && at.y >= 0 && at.y < height; };
        const auto at = [&](const Vec2& point) {
            const Vec2 pixel = pixelOf(city, point);
            return pixelIn(rgba, width, static_cast<int>(pixel.x), static_cast<int>(pixel.y));
        };
        int slopes = 0;
        for (const auto& segment : city->_groundSegments) {
            if (!segment || std::fabs(segment->start.y - segment->end.y) < 1) continue;
            const bool metal = city->getSurfaceKindAtX(segment->start.x + 20) == Catch_city::kMetal;
            const bool rising = segment->end.y > segment->start.y;
            const Vec2 high = rising ? segment->end : segment->start;
            if (!inView(pixelOf(city, segment->start)) || !inView(pixelOf(city, segment->end))) continue;
            ++slopes;
            SCOPED_TRACE("the slope from " + std::to_string(segment->start.x) + " to " +
                         std::to_string(segment->end.x));
            const auto lineAt = [&](float x) { return segment->getPointAtX(x).y; };
            int pixels = 0, tiles = 0, joints = 0;
            bool inJoint = false;
            const float step = 0.5f / perPoint;
            for (float x = segment->start.x + 6; x <= segment->end.x - 6; x += step) {
                for (float depth = 4; depth <= 8; depth += 1) {
                    ++pixels;
                    const unsigned char* px = at(Vec2(x, lineAt(x) - depth));
                    tiles += metal ? slate(px) : clay(px);
                }
                const bool dark = brightnessOf(at(Vec2(x, lineAt(x) - 6))) < 75;
                joints += dark && !inJoint;
                inJoint = dark;
            }
            EXPECT_GE(tiles * 4, pixels * 3) << tiles << " of " << pixels << " points under the slope are tiles";
            const float pitch = (segment->end.y - segment->start.y) / (segment->end.x - segment->start.x);
            const float run = (segment->end.x - segment->start.x - 12) * std::sqrt(1 + pitch * pitch);
            EXPECT_GE(joints, static_cast<int>(run / 16) - 2) << "joints between tiles along " << run << " points";
            EXPECT_LE(joints, static_cast<int>(run / 16) + 2) << "joints between tiles along " << run << " points";
            int pale = 0, dim = 0;
            const float inward = rising ? -1.0f : 1.0f;
            for (float along = 0; along <= 50; along += step)
                for (float depth = 25; depth <= 60; depth += step) {
                    const float x = high.x + inward * along;
                    const Vec2 pixel = pixelOf(city, Vec2(x, lineAt(x) - depth));
                    if (!inView(pixel)) continue;
                    const unsigned char* px =
                        pixelIn(rgba, width, static_cast<int>(pixel.x), static_cast<int>(pixel.y));
                    pale += stone(px);
                    dim += glass(px);
                }
            EXPECT_GE(pale, 15) << "no stone ring of an attic window under the slope's high end";
            EXPECT_GE(dim, 15) << "no dark glass of an attic window under the slope's high end";
        }
        EXPECT_GE(slopes, 1) << "no slope in view";
        keepForALook("city_slope_" + std::to_string(number), rgba, width, height);
    }
}

// A hiding zombie's thought rises out of its window and passes through no
// roof: the thought (what the frame loses when the holes' bubbles are left
// out) beside each hiding window in view (levels 125, 136 and 140) shows
// 100 or more pixels in the bubble's place beside the window, under the
// cornice (from 36 to 76 points under the roof line, within 42 points of
// the window's side), and 2 or more of its trail within 4 points of the
// window's side at the height of the zombie's head (22 points to either
// side of its middle, and the trail's last little bubble); and none at all
// over the roof above the window and a bubble's width beside it, from the
// cornice's foot (33.5 points under the roof line) to the deck's back (22
// over it). The bubble floated 50 points over the hole and its trail
// climbed from the window's top across the cornice, the rim and the deck.
TEST_F(LevelGroundLooks, AHidingZombiesThoughtBubbleIsJoinedToItsWindow) {
    const auto differ = [](const unsigned char* a, const unsigned char* b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
    };
    bool first = true;
    for (const int number : {125, 136, 140}) {
        SCOPED_TRACE("level " + std::to_string(number));
        auto* city = dynamic_cast<Catch_city*>(openLevel(number, 1136, 640, first));
        first = false;
        ASSERT_NE(city, nullptr) << "the level did not open as the city";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        std::vector<Node*> left;
        if (scene()->getControls()) left.push_back(scene()->getControls().get());
        for (const auto& hole : city->_spawnPoints)
            if (hole->baitIndicatorHolder) left.push_back(hole->baitIndicatorHolder.get());
        const std::vector<unsigned char> bare = frameWithout(view(), left);
        ASSERT_EQ(bare.size(), rgba.size());
        const float perPoint = std::fabs(pixelOf(city, Vec2(0, 0)).x - pixelOf(city, Vec2(1, 0)).x);
        const float step = 0.5f / perPoint;
        // The thought's pixels in a stretch of the level (points).
        const auto thoughtIn = [&](float left, float right, float bottom, float top) {
            int n = 0;
            for (float x = left; x <= right; x += step)
                for (float y = bottom; y <= top; y += step) {
                    const Vec2 p = pixelOf(city, Vec2(x, y));
                    const int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
                    if (px < 0 || py < 0 || px >= width || py >= height) continue;
                    n += differ(pixelIn(rgba, width, px, py), pixelIn(bare, width, px, py));
                }
            return n;
        };
        int windows = 0;
        for (const auto& window : city->_hidingWindows) {
            if (!window.node || !window.node->isVisible()) continue;
            const Rect box = window.node->getBoundingBox();
            const float roof = window.y + 60;
            const Vec2 a = pixelOf(city, Vec2(box.getMinX() - 46, box.getMinY())),
                       b = pixelOf(city, Vec2(box.getMaxX() + 46, roof + 30));
            if (a.x < 0 || b.x >= width || b.y < 0 || a.y >= height) continue;
            ++windows;
            SCOPED_TRACE("the window from " + std::to_string(box.getMinX()) + " to " + std::to_string(box.getMaxX()));
            const int bubble = thoughtIn(box.getMinX() - 42, box.getMinX(), roof - 76, roof - 36) +
                               thoughtIn(box.getMaxX(), box.getMaxX() + 42, roof - 76, roof - 36);
            const int trail = thoughtIn(box.getMinX() - 4, box.getMinX() + 4, window.y - 25, window.y + 25) +
                              thoughtIn(box.getMaxX() - 4, box.getMaxX() + 4, window.y - 25, window.y + 25);
            const int overRoof = thoughtIn(box.getMinX() - 46, box.getMaxX() + 46, roof - 33.5f, roof + 22);
            EXPECT_GE(bubble, 100) << "no thought bubble beside the window under the cornice";
            EXPECT_GE(trail, 2) << "no trail of little bubbles from the window's side";
            EXPECT_EQ(overRoof, 0) << "pixels of the thought over the roof";
        }
        EXPECT_GE(windows, 1) << "no hiding window in view";
        keepForALook("city_thought_" + std::to_string(number), rgba, width, height);
    }
}

// The far skyline seen over a roof high on the screen reads as the tops of
// tall buildings beyond it, not as a few short blocks ending just above the
// roof's edge: along level 140's long flat roof (at 320), in each column
// where the roof's edge shows against the night (the first dark blue pixel
// up from the walking line, within 30 points: nothing stands on it there),
// the run of pixels straight over the edge that are not the bare night sky
// (28, 33, 66) is the skyline there. Six columns in ten or more show 20
// pixels or more of it, and every tower (8 or more columns side by side
// that show any; a narrower piece is an antenna or a sliver between things
// on the roof) rises 24 pixels or more at its highest. Only three stubs, 28 to 37
// pixels tall, showed over that roof, the rest of the city hidden under it
// (on both screen shapes).
TEST_F(LevelGroundLooks, TheCitysFarSkylineShowsTallTowerTopsOverAHighRoof) {
    const float roof = 320;
    const Shot shots[] = {{140, 1136, 640}, {140, 1024, 768}};
    bool first = true;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* city = dynamic_cast<Catch_city*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(city, nullptr) << "the level did not open as the city";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto night = [](const unsigned char* p) {
            return brightnessOf(p) < 70 && p[2] >= p[0] + 20 && p[2] >= p[1] + 12;
        };
        const auto sky = [](const unsigned char* p) {
            return std::abs(p[0] - 28) <= 3 && std::abs(p[1] - 33) <= 3 && std::abs(p[2] - 66) <= 3;
        };
        const float perPoint = std::fabs(pixelOf(city, Vec2(0, 0)).y - pixelOf(city, Vec2(0, 1)).y);
        int columns = 0, tall = 0, towerTop = 0, towerFrom = -1;
        std::string stubs;
        const auto endTower = [&](int column) {
            if (towerFrom >= 0 && column - towerFrom >= 8 && towerTop < 24)
                stubs += " " + std::to_string(towerFrom) + "-" + std::to_string(column) + " (" +
                         std::to_string(towerTop) + ")";
            towerFrom = -1;
            towerTop = 0;
        };
        for (int col = 0; col < width; ++col) {
            const float x = levelXOfColumn(city, col);
            if (std::fabs(city->groundPointAtX(Vec2(x, roof)).y - roof) > 0.5f) {
                endTower(col);
                continue;
            }
            // up from the walking line to the first pixel of the night: the
            // roof's edge, unless something stands on the roof there
            const int line = static_cast<int>(pixelOf(city, Vec2(x, roof)).y);
            int edge = std::min(line, height - 1);
            while (edge > 0 && !night(pixelIn(rgba, width, col, edge))) --edge;
            if (line - edge > 30 * perPoint || edge <= 0) {
                endTower(col);
                continue;
            }
            int run = 0;
            while (edge - run > 0 && !sky(pixelIn(rgba, width, col, edge - run))) ++run;
            ++columns;
            tall += run >= 20;
            if (run == 0) {
                endTower(col);
                continue;
            }
            if (towerFrom < 0) towerFrom = col;
            towerTop = std::max(towerTop, run);
        }
        endTower(width);
        ASSERT_GE(columns, 300) << "too little of the roof's edge in view";
        EXPECT_GE(tall * 10, columns * 6)
            << tall << " of " << columns << " columns over the roof show 20 pixels or more of the skyline";
        EXPECT_TRUE(stubs.empty()) << "towers ending just over the roof (columns, pixels shown):" << stubs;
        keepForALook("city_skyline_140_" + std::to_string(c.width), rgba, width, height);
    }
}

// The lagoon's near water reads apart from the far sea over its line: over
// the columns of open water in sight, the mean of the far sea's pixels 40
// to 90 points over the line (a clear blue-green or blue: blue over red by
// 40 or more, green over red by 20 or more, so no palm, house or umbrella)
// is a bluer hue than the mean of the near water 8 to 24 points under it
// (blue over red by 40 or more: no sand or bank), by 12 degrees or more,
// and 12 or more brighter. Level 80's pool between its grass slopes read
// as a strip of the far sea seen through a hole in the ground, and level
// 75's band over the water was the water's own turquoise, so air and water
// looked one.
TEST_F(LevelGroundLooks, TheLagoonsNearWaterReadsApartFromTheFarSea) {
    const struct { int level, width, height; } cases[] = {{80, 1136, 640}, {75, 1024, 768}, {80, 800, 600}};
    // the hue of a colour in degrees (0 red, 120 green, 240 blue)
    const auto hueOf = [](double r, double g, double b) {
        const double high = std::max({r, g, b}), low = std::min({r, g, b});
        if (high - low < 1e-6) return 0.0;
        double h = high == r   ? (g - b) / (high - low)
                   : high == g ? 2 + (b - r) / (high - low)
                               : 4 + (r - g) / (high - low);
        h *= 60;
        return h < 0 ? h + 360 : h;
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto rowOf = [&](float overLine) {
            return static_cast<int>(std::lround(pixelOf(lagoon, Vec2(0, lagoon->_waterLevelY + overLine)).y));
        };
        struct Mean {
            double r = 0, g = 0, b = 0, n = 0;
            void add(const unsigned char* p) { r += p[0], g += p[1], b += p[2], n += 1; }
            double brightness() const { return (0.299 * r + 0.587 * g + 0.114 * b) / n; }
        };
        Mean far, near;
        const int farFrom = std::max(0, rowOf(90)), farTo = rowOf(40);
        const int nearFrom = rowOf(-8), nearTo = std::min(height - 1, rowOf(-24));
        ASSERT_LT(farFrom, farTo) << "the far sea is out of sight";
        ASSERT_LT(nearFrom, nearTo) << "the near water is out of sight";
        for (int x = 0; x < width; x += 2) {
            for (int y = farFrom; y <= farTo; ++y) {
                const unsigned char* p = pixelIn(rgba, width, x, y);
                if (p[2] >= p[0] + 40 && p[1] >= p[0] + 20) far.add(p);
            }
            for (int y = nearFrom; y <= nearTo; ++y) {
                const unsigned char* p = pixelIn(rgba, width, x, y);
                if (p[2] >= p[0] + 40) near.add(p);
            }
        }
        ASSERT_GE(far.n, 2000) << "too little of the far sea in sight";
        ASSERT_GE(near.n, 400) << "too little of the near water in sight";
        const double farHue = hueOf(far.r / far.n, far.g / far.n, far.b / far.n);
        const double nearHue = hueOf(near.r / near.n, near.g / near.n, near.b / near.n);
        EXPECT_GE(farHue - nearHue, 12) << "the far sea's hue " << farHue << ", the near water's " << nearHue;
        EXPECT_GE(far.brightness() - near.brightness(), 12)
            << "the far sea " << far.brightness() << " bright, the near water " << near.brightness();
        keepForALook("lagoon_near_far_" + std::to_string(c.level) + "_" + std::to_string(c.width), rgba, width, height);
    }
}

// The lagoon's sea floor has a shape along its top and a zombie hiding
// under a pit could have come down its burrow. Over each flat stretch of
// floor under the water in sight (its columns 60 points in from its ends
// and 60 points clear of a pit, which opens in the floor's line, and clear
// of a bottom fish's hollow, where the fish lies over that line), the
// floor's top (the first row from 100 pixels under the screen's top
// that starts four rows of no water: blue less than 90 over red; the open
// water is 100 or more over, the far dunes hazed by the water in front of
// them about 70 and the near sand less) rises and
// falls: of the columns whose top lies within 30 pixels of the stretch's
// median (no diver or crab far over it), at most two in five lie within 2
// pixels of the commonest row, and their rows spread over 8 pixels or more
// between the tenth and the ninetieth. The top was one straight row across
// the screen, a ruler's edge. And at each burrow in sight, 27 points under
// its pit's hole (its shaft, between the pit's floor and its chamber), the
// run of shaded pixels (brightness 0.85 of the sea floor's face beside the
// den or less) through the shaft's middle is at least as wide as the head
// hiding in the chamber under it:
// the shaft was a slot narrower than the head.
TEST_F(LevelGroundLooks, TheLagoonsFloorRisesAndFallsAndItsBurrowsFitTheirHeads) {
    const struct {
        int level, width, height;
        bool burrows;
    } shots[] = {{70, 1136, 640, true}, {70, 1024, 768, false}};
    bool first = true;
    int stretches = 0, burrows = 0;
    for (const auto& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(c.level, c.width, c.height, first, "7"));
        first = false;
        ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto ground = [&](int x, int y) {
            const unsigned char* p = pixelIn(rgba, width, x, y);
            return p[2] < p[0] + 90;
        };
        // the floor is looked for under the water's surface: the pale crest
        // of the surface's waves reads as ground too, and where the view
        // stands low enough to show it, it is no floor's top
        const int underSurface =
            std::max(100, static_cast<int>(std::lround(pixelOf(lagoon, Vec2(0, lagoon->_waterLevelY - 20)).y)));
        // a pit opens in the floor's own line: its columns and 60 points to
        // each side are left out
        std::vector<std::pair<float, float>> pits;
        for (const char* frame : {"lagoon_game_swamp_1.png", "lagoon_game_swamp_2.png", "lagoon_game_swamp_3.png",
                                  "lagoon_game_swamp_4.png"})
            for (const Sprite* pit : spritesShowing(lagoon->_levelObjectsNode.get(), frame)) {
                const Vec2 a = pixelOf(pit, Vec2(0, 0)), b = pixelOf(pit, Vec2(pit->getContentSize().width, 0));
                const float room = 60 * std::fabs(pixelOf(pit, Vec2(1, 0)).x - a.x);
                pits.emplace_back(std::min(a.x, b.x) - room, std::max(a.x, b.x) + room);
            }
        // so does a bottom fish's hollow, with the fish lying in it over the
        // floor's line: the hole's back piece's width
        for (const auto& fish : lagoon->_bottomFishes) {
            const Sprite* hole = fish ? fish->getBackgroundSprite() : nullptr;
            if (!hole) continue;
            const Vec2 a = pixelOf(hole, Vec2(0, 0)), b = pixelOf(hole, Vec2(hole->getContentSize().width, 0));
            pits.emplace_back(std::min(a.x, b.x), std::max(a.x, b.x));
        }
        for (const Sprite* strip : spritesShowing(lagoon->_groundNode.get(), "lagoon_ground_1x0_1.png")) {
            if (!strip->isVisible()) continue;
            const Size size = strip->getContentSize();
            const Vec2 a = pixelOf(strip, Vec2(0, size.height / 2)),
                       b = pixelOf(strip, Vec2(size.width, size.height / 2));
            const float perPoint = std::fabs(pixelOf(strip, Vec2(0, 0)).y - pixelOf(strip, Vec2(0, 1)).y);
            const int left = std::max(100, static_cast<int>(std::min(a.x, b.x) + 60 * perPoint));
            const int right = std::min(width - 100, static_cast<int>(std::max(a.x, b.x) - 60 * perPoint));
            if (right - left < 200) continue;
            std::vector<int> tops;
            for (int x = left; x < right; x += 3) {
                if (std::any_of(pits.begin(), pits.end(),
                                [x](const std::pair<float, float>& pit) { return x >= pit.first && x <= pit.second; }))
                    continue;
                for (int y = underSurface; y + 4 < height; ++y)
                    if (ground(x, y) && ground(x, y + 1) && ground(x, y + 2) && ground(x, y + 3)) {
                        tops.push_back(y);
                        break;
                    }
            }
            if (tops.size() < 40) continue;
            std::sort(tops.begin(), tops.end());
            const int median = tops[tops.size() / 2];
            tops.erase(std::remove_if(tops.begin(), tops.end(), [median](int y) { return std::abs(y - median) > 30; }),
                       tops.end());
            ++stretches;
            std::map<int, int> rows;
            for (const int y : tops) ++rows[y];
            int commonest = median, most = 0;
            for (const auto& [y, n] : rows)
                if (n > most) commonest = y, most = n;
            const auto onIt =
                std::count_if(tops.begin(), tops.end(), [commonest](int y) { return std::abs(y - commonest) <= 2; });
            const int spread = tops[tops.size() * 9 / 10] - tops[tops.size() / 10];
            SCOPED_TRACE("the floor's top over columns " + std::to_string(left) + " to " + std::to_string(right) +
                         ", under row " + std::to_string(underSurface));
            EXPECT_LE(onIt * 5, static_cast<long>(tops.size()) * 2)
                << onIt << " of " << tops.size() << " columns' tops lie on one row, " << commonest;
            EXPECT_GE(spread, 8) << "its rows spread over " << spread;
        }
        if (c.burrows) {
            std::vector<Rect> heads;
            for (const Sprite* icon : spritesShowing(runningScene(), "zombie_swamp_icon.png")) {
                if (!icon->isVisible() || std::fabs(icon->getScaleX()) < 0.9f || icon->getDisplayedOpacity() < 200)
                    continue;
                const Vec2 p = pixelOf(icon, Vec2(0, 0)),
                           q = pixelOf(icon, Vec2(icon->getContentSize().width, icon->getContentSize().height));
                heads.emplace_back(std::min(p.x, q.x), std::min(p.y, q.y), std::fabs(q.x - p.x), std::fabs(q.y - p.y));
            }
            for (const Sprite* hollow : spritesShowing(lagoon, "lagoon_game_hiding_hollow.png")) {
                if (!hollow->isVisible()) continue;
                const Node* space = hollow->getParent();
                const Rect box = hollow->getBoundingBox();
                const float hole = box.getMaxY() + 4;
                const Vec2 at = pixelOf(space, Vec2(box.getMidX(), hole - 27));
                const Vec2 chamber = pixelOf(space, Vec2(box.getMidX(), box.getMidY()));
                const int column = static_cast<int>(std::lround(at.x)), row = static_cast<int>(std::lround(at.y));
                if (column < 60 || column >= width - 60 || row < 0 || row >= height) continue;
                const Rect* head = nullptr;
                for (const Rect& h : heads)
                    if (std::fabs(h.getMidX() - chamber.x) < 20 && std::fabs(h.getMidY() - chamber.y) < 40) head = &h;
                if (!head) continue;
                const double face = faceBesideDen(rgba, width, height, hollow, 52, 60);
                if (face < 0) continue;
                ++burrows;
                const auto dark = [&](int x) { return brightnessOf(pixelIn(rgba, width, x, row)) <= face * 0.85; };
                int from = column, to = column;
                while (from > 0 && dark(from - 1)) --from;
                while (to + 1 < width && dark(to + 1)) ++to;
                EXPECT_GE(dark(column) ? to - from + 1 : 0, head->size.width)
                    << "the burrow at column " << column << " is narrower than the head in it, the face beside "
                    << face;
            }
        }
        keepForALook("lagoon_floor_" + std::to_string(c.level) + "_" + std::to_string(c.width), rgba, width, height);
    }
    EXPECT_GE(stretches, 2) << "too few flat stretches of floor in sight";
    EXPECT_GE(burrows, 1) << "no burrow with its head in sight";
}

} // namespace
} // namespace gx::test

namespace gx::test {
namespace {

// A pit in the snow or the sand is dug down into the ground and filled again
// with it, seen from the side, and not a dark dish lying on it. Over the middle half of
// each pit's picture in sight (the ground line 16 points under its top):
// right under the line (1 to 8 points down) the ground's top colour (the
// snow's white, the dry sand's tan) shows in at most one pixel of twenty, so no
// surface line runs on across the opening; the rows 2 to 14 points down are
// the ground's earth dug up (red over blue, and not black: 30 of 255 or
// brighter), and the rows 28 to 35 points down over the middle fifth
// (leaving out the tunnels going down to the dens, 16 points round each
// den's middle, which are the ground's earth in shade) are that loose earth
// still, at least three quarters as bright as them, with no dark pooled at
// the bottom of a hole. The pit laid a band of snow or sand across its
// mouth with the black under it, and in the snow a bank of white along its
// foot; later it was an open hole darkening to its floor.
TEST_F(LevelGroundLooks, ASnowOrBeachPitIsDugIntoTheGroundAndFilledWithIt) {
    const struct {
        int level;
        const char* frames;
        bool (*surface)(const unsigned char*);
    } shots[] = {
        {118, "snow_game_swamp_", [](const unsigned char* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }},
        {45, "beach_game_swamp_", drySand},
        {55, "beach_game_swamp_", drySand},
        {40, "beach_game_swamp_", drySand},
    };
    int pits = 0;
    bool first = true;
    for (const auto& c : shots) {
        SCOPED_TRACE(c.level);
        CatchLevel* level = openLevel(c.level, 1136, 640, first, "7");
        first = false;
        ASSERT_NE(level, nullptr) << "the level did not open";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        for (int n = 1; n <= 4; ++n)
            for (const Sprite* pit : spritesShowing(level, c.frames + std::to_string(n) + ".png")) {
                if (!pit->isVisible()) continue;
                const Node* space = pit->getParent();
                const Rect box = pit->getBoundingBox();
                const float line = box.getMaxY() - 16;
                // the pixels of the rows `from` to `to` points under the
                // line over the middle `share` of the picture in sight
                std::vector<float> tunnels;
                const std::string theme = std::string(c.frames).substr(0, std::string(c.frames).find('_'));
                for (const Sprite* hollow : spritesShowing(level, theme + "_game_hiding_hollow.png"))
                    if (hollow->getParent() == space) tunnels.push_back(hollow->getBoundingBox().getMidX());
                const auto rows = [&](float from, float to, float share = 0.5f, bool clearOfTunnels = false) {
                    const float x0 = box.getMidX() - box.size.width * share / 2,
                                x1 = box.getMidX() + box.size.width * share / 2;
                    std::vector<const unsigned char*> pixels;
                    const int c0 = std::max(0, static_cast<int>(std::lround(pixelOf(space, Vec2(x0, line)).x)));
                    const int c1 = std::min(width - 1, static_cast<int>(std::lround(pixelOf(space, Vec2(x1, line)).x)));
                    const int r0 = std::max(0, static_cast<int>(std::lround(pixelOf(space, Vec2(x0, line - from)).y)));
                    const int r1 =
                        std::min(height - 1, static_cast<int>(std::lround(pixelOf(space, Vec2(x0, line - to)).y)));
                    for (int y = r0; y <= r1; ++y)
                        for (int x = c0; x <= c1; ++x) {
                            const float at = levelXOfColumn(space, x);
                            if (clearOfTunnels && std::any_of(tunnels.begin(), tunnels.end(),
                                                              [at](float t) { return std::fabs(at - t) < 16; }))
                                continue;
                            pixels.push_back(pixelIn(rgba, width, x, y));
                        }
                    return pixels;
                };
                const auto mean = [](const std::vector<const unsigned char*>& pixels, int channel) {
                    double sum = 0;
                    for (const unsigned char* p : pixels) sum += channel < 0 ? brightnessOf(p) : p[channel];
                    return sum / static_cast<double>(pixels.size());
                };
                const auto top = rows(1, 8), floor = rows(28, 35, 0.2f, true);
                const auto upper = rows(2, 14);
                // (a pit mostly off the screen is left out)
                if (top.size() < 400 || floor.size() < 100) continue;
                ++pits;
                const auto surface = std::count_if(top.begin(), top.end(), c.surface);
                EXPECT_LE(surface * 20, static_cast<long>(top.size()))
                    << "the ground's top runs across the mouth of the pit at x " << box.getMinX() << ": " << surface
                    << " of " << top.size() << " pixels under the line are its colour";
                EXPECT_GE(mean(upper, 0), mean(upper, 2) + 4)
                    << "the upper part of the pit at x " << box.getMinX() << " is not the ground's earth";
                EXPECT_GE(mean(upper, -1), 30) << "the pit at x " << box.getMinX() << " is black from its top";
                EXPECT_GE(mean(floor, -1), mean(upper, -1) * 0.75)
                    << "the pit at x " << box.getMinX() << " darkens down to a floor: " << mean(floor, -1)
                    << " against " << mean(upper, -1) << " under its lips";
            }
        keepForALook("pit_notch_" + std::to_string(c.level), rgba, width, height);
    }
    EXPECT_GE(pits, 3) << "too few pits in sight";
}

} // namespace
} // namespace gx::test

namespace gx::test {
namespace {

// The beach's things stand where a real beach has them, in the openings of
// levels with a bar's deck (40), with palms by the pits (45, 61) and with a
// house in sight (49; the ship waits beside the house at 61's start):
// - no palm rises from a pit's edge: each palm trunk in sight that reaches
//   down to a pit's height stands 40 points or more to the side of the
//   pit's opening (the trunks stood right at the lip of the pits in 45 and
//   61);
// - the beach bar's deck is a floor one stands on, reached by its steps: in
//   9 of 10 columns over the deck's far half, the rows 3 to 35 points over
//   the deck's floor show the wood of a railing, and over the middle of the
//   flight the rows 3 to 35 points over the treads' nosings the wood of a
//   handrail (the deck stood bare, a roof line with steps up to it);
// - a beach house stands in sand of its own: over the middle half of its
//   picture, half or more of the pixels 3 to 7 points over its foot are dry
//   sand heaped against its wall (the wall ran straight down to the beach,
//   a picture pasted on the sand).
TEST_F(LevelGroundLooks, TheBeachsPalmsKeepClearOfItsPitsAndItsBarsDeckHasARailing) {
    const struct {
        int level, width, height;
    } shots[] = {{40, 1136, 640}, {45, 1024, 768}, {61, 1136, 640}, {49, 1136, 640}};
    // a railing's wood: brown, redder than green and greener than blue, and
    // darker than the dry sand
    const auto wood = [](const unsigned char* px) {
        return px[0] >= 60 && px[0] < 200 && px[0] >= px[1] + 30 && px[1] >= px[2] + 20;
    };
    int trunksByPits = 0, decks = 0, houses = 0;
    bool first = true;
    for (const auto& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* beach = dynamic_cast<Catch_beach*>(openLevel(c.level, c.width, c.height, first, "7"));
        first = false;
        ASSERT_NE(beach, nullptr) << "the level did not open on the beach";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const float perPoint = std::fabs(pixelOf(beach, Vec2(1, 0)).x - pixelOf(beach, Vec2(0, 0)).x);
        ASSERT_GT(perPoint, 0);
        for (const auto& node : beach->_zombieSpawnPits) {
            const auto* pit = dynamic_cast<const DataNode*>(node.get());
            if (!pit) continue;
            const Vec2 a = pixelOf(beach, Vec2(pit->rect.getMinX(), pit->rect.getMinY())),
                       b = pixelOf(beach, Vec2(pit->rect.getMaxX(), pit->rect.getMinY()));
            const float pitLeft = std::min(a.x, b.x), pitRight = std::max(a.x, b.x), pitRow = a.y;
            if (pitRight < 0 || pitLeft > width) continue;
            for (const Sprite* trunk : spritesShowing(beach->_palmRoot.get(), "beach_palm_bottom.png")) {
                if (!trunk->isVisible() || !trunk->getParent()->isVisible()) continue;
                const Size size = trunk->getContentSize();
                const Vec2 p = pixelOf(trunk, Vec2(0, 0)), q = pixelOf(trunk, Vec2(size.width, size.height));
                const float left = std::min(p.x, q.x), right = std::max(p.x, q.x);
                // a trunk in sight that reaches down to the pit's height
                if (right < 0 || left > width || std::max(p.y, q.y) < pitRow || std::min(p.y, q.y) > pitRow) continue;
                ++trunksByPits;
                const float gap = std::max(left - pitRight, pitLeft - right) / perPoint;
                EXPECT_GE(gap, 40) << "a palm at column " << std::lround(left) << " to " << std::lround(right)
                                   << " grows from the edge of the pit at column " << std::lround(pitLeft) << " to "
                                   << std::lround(pitRight);
            }
        }
        for (const Sprite* dock : spritesShowing(beach->_levelObjectsNode.get(), "beach_game_dock.png")) {
            // the deck's floor 12 points under the frame's top, over its far
            // half; the steps' nosings from 10 points over the sand at its
            // near end up to the floor at 92 points in
            const Size size = dock->getContentSize();
            const float floor = size.height - 12;
            const auto nosing = [&](float x) { return 10 + (floor - 10) * (x - 5) / (92 - 5); };
            const auto woodShare = [&](float from, float to, const std::function<float(float)>& line) {
                int columns = 0, wooden = 0;
                for (float x = from; x <= to; x += 1 / perPoint) {
                    const Vec2 low = pixelOf(dock, Vec2(x, line(x) + 3)), high = pixelOf(dock, Vec2(x, line(x) + 35));
                    const int column = static_cast<int>(std::lround(low.x));
                    if (column < 0 || column >= width || high.y < 0 || low.y >= height) continue;
                    ++columns;
                    bool any = false;
                    for (int y = std::max(0, static_cast<int>(high.y));
                         y <= std::min(height - 1, static_cast<int>(low.y)); ++y)
                        any = any || wood(pixelIn(rgba, width, column, y));
                    wooden += any;
                }
                return std::make_pair(wooden, columns);
            };
            const auto [deckWood, deckColumns] =
                woodShare(size.width / 2, size.width - 10, [&](float) { return floor; });
            if (deckColumns < 80) continue;
            ++decks;
            EXPECT_GE(deckWood * 10, deckColumns * 9)
                << "no railing along the deck: " << deckWood << " of " << deckColumns << " columns show wood";
            const auto [stairWood, stairColumns] = woodShare(25, 75, nosing);
            EXPECT_GE(stairWood * 10, stairColumns * 9)
                << "no handrail beside the steps: " << stairWood << " of " << stairColumns << " columns show wood";
        }
        for (int n = 1; n <= 5; ++n)
            for (const Sprite* house :
                 spritesShowing(beach->_levelObjectsNode.get(), "beach_game_house_" + std::to_string(n) + ".png")) {
                // the rows 3 to 7 points over the house's foot, over the
                // middle half of its picture
                const Size size = house->getContentSize();
                int pixels = 0, sandy = 0;
                for (float x = size.width / 4; x <= size.width * 3 / 4; x += 1 / perPoint)
                    for (float y = 3; y <= 7; y += 1 / perPoint) {
                        const Vec2 at = pixelOf(house, Vec2(x, y));
                        const int column = static_cast<int>(std::lround(at.x)),
                                  row = static_cast<int>(std::lround(at.y));
                        if (column < 0 || column >= width || row < 0 || row >= height) continue;
                        ++pixels;
                        sandy += drySand(pixelIn(rgba, width, column, row));
                    }
                if (pixels < 200) continue;
                ++houses;
                EXPECT_GE(sandy * 2, pixels) << "the house at column " << std::lround(pixelOf(house, Vec2(0, 0)).x)
                                             << " stands flat on the beach: " << sandy << " of " << pixels
                                             << " pixels at its foot are sand heaped against it";
            }
        keepForALook("beach_props_" + std::to_string(c.level), rgba, width, height);
    }
    EXPECT_GE(trunksByPits, 1) << "no palm by a pit in sight";
    EXPECT_GE(decks, 1) << "no bar's deck in sight";
    EXPECT_GE(houses, 1) << "no beach house in sight";
}

// A zombie's den under a pit reads as dug in the ground, not as a round
// porthole round its head. Walking in along rays from outside each den in
// sight towards the middle of the head in it, the den's edge is the first
// shade (3 by 3 median brightness 0.75 of the ground's face beside the den
// or less, three steps running; the den is earth in shade, not black):
// - its floor is level where the head sits: 40 degrees either side of
//   straight down the edge lies 3 points or more farther out than straight
//   down (a ring keeps one distance all round, and its floor drops away
//   under the head);
// - it is wider than the head: level with the head's middle the edge lies
//   26 points or more out on each side (the head is 40 points wide);
// - between the pit's floor and the head's top (31 to 37 points under the
//   hole) the tunnel is in shade for 12 points either side of its middle
//   (0.8 of the face or less, and 0.3 of it or more), so no lighter collar
//   or ring of earth parts the tunnel from the den, and it is no black hole;
// - just outside the edge lies the ground's own earth: damp sand on the
//   beach (red over green over blue, by 40 or more from red to blue, not as
//   bright as the dry sand: 185 or less), frozen earth under the snow (not
//   blue: red over blue), its rim one clean edge of packed earth with no
//   glitter along it (no pixel as light as 140 or more with blue over red:
//   the rim was strewn with specks of frost that sparkled round the dark).
TEST_F(LevelGroundLooks, AZombiesDenIsDugInTheGroundNotARingRoundItsHead) {
    enum class Ground { sand, frozen, seabed };
    const struct {
        int level;
        const char* hollow;
        Ground ground;
    } shots[] = {{118, "snow_game_hiding_hollow.png", Ground::frozen},
                 {40, "beach_game_hiding_hollow.png", Ground::sand},
                 {70, "lagoon_game_hiding_hollow.png", Ground::seabed}};
    int dens = 0;
    bool first = true;
    for (const auto& c : shots) {
        SCOPED_TRACE(c.level);
        CatchLevel* level = openLevel(c.level, 1136, 640, first, "7");
        first = false;
        ASSERT_NE(level, nullptr) << "the level did not open";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto inside = [&](double x, double y) { return x >= 2 && y >= 2 && x < width - 2 && y < height - 2; };
        const auto brightness = [&](double fx, double fy) {
            const int x = static_cast<int>(std::lround(fx)), y = static_cast<int>(std::lround(fy));
            double b[9];
            for (int i = 0; i < 9; ++i) b[i] = brightnessOf(pixelIn(rgba, width, x - 1 + i % 3, y - 1 + i / 3));
            std::nth_element(b, b + 4, b + 9);
            return b[4];
        };
        for (const Sprite* hollow : spritesShowing(level, c.hollow)) {
            if (!hollow->isVisible()) continue;
            const Node* space = hollow->getParent();
            const Rect box = hollow->getBoundingBox();
            // the head's middle stands 36 points over the den's frame's foot
            const Vec2 mid = pixelOf(space, Vec2(box.getMidX(), box.getMinY() + 36));
            const double scale = std::fabs(pixelOf(space, Vec2(box.getMidX() + 10, box.getMinY())).x -
                                           pixelOf(space, Vec2(box.getMidX(), box.getMinY())).x) /
                                 10;
            if (!inside(mid.x - 45 * scale, mid.y - 60 * scale) || !inside(mid.x + 45 * scale, mid.y + 45 * scale))
                continue;
            const double face = faceBesideDen(rgba, width, height, hollow, 52, 60);
            if (face < 0) continue;
            ++dens;
            SCOPED_TRACE("the den at x " + std::to_string(box.getMidX()) + ", the face beside it " +
                         std::to_string(face));
            // the edge's distance in points from the head's middle along a
            // ray (degrees, 90 straight down the screen); -1 when no dark
            const auto edgeAt = [&](double degrees) {
                const double a = degrees * M_PI / 180, dx = std::cos(a) * scale, dy = std::sin(a) * scale;
                int run = 0;
                for (double r = 36; r >= 16; r -= 0.5) {
                    run = brightness(mid.x + dx * r, mid.y + dy * r) <= face * 0.75 ? run + 1 : 0;
                    if (run == 3) return r + 1;
                }
                return -1.0;
            };
            const double down = edgeAt(90), left = edgeAt(130), right = edgeAt(50);
            const double leftSide = edgeAt(180), rightSide = edgeAt(0);
            ASSERT_GT(down, 0) << "no dark under the head";
            EXPECT_GE(left, down + 3) << "the floor drops away left of the head: " << left << " against " << down;
            EXPECT_GE(right, down + 3) << "the floor drops away right of the head: " << right << " against " << down;
            EXPECT_GE(leftSide, 26) << "the den ends close left of the head";
            EXPECT_GE(rightSide, 26) << "the den ends close right of the head";
            // the tunnel from the pit's floor into the den
            const float hole = box.getMaxY() + 4;
            for (float depth = 31; depth <= 37; depth += 1)
                for (float across = -12; across <= 12; across += 1) {
                    const Vec2 at = pixelOf(space, Vec2(box.getMidX() + across, hole - depth));
                    EXPECT_LE(brightness(at.x, at.y), face * 0.8)
                        << "lighter earth in the tunnel " << depth << " points under the hole, " << across
                        << " points across";
                    EXPECT_GE(brightness(at.x, at.y), face * 0.3)
                        << "a black hole in the tunnel " << depth << " points under the hole, " << across
                        << " points across";
                }
            if (c.ground == Ground::seabed) continue;
            // the rim just outside the edge
            int frost = 0, samples = 0;
            for (double degrees = -20; degrees <= 200; degrees += 5) {
                const double r = edgeAt(degrees);
                if (r < 0) continue;
                const double a = degrees * M_PI / 180;
                for (double out = 1.5; out <= 5; out += 0.5) {
                    const int x = static_cast<int>(std::lround(mid.x + std::cos(a) * scale * (r + out)));
                    const int y = static_cast<int>(std::lround(mid.y + std::sin(a) * scale * (r + out)));
                    const unsigned char* px = pixelIn(rgba, width, x, y);
                    if (brightnessOf(px) >= 140 && px[2] > px[0]) ++frost;
                    if (out != 2.5 || degrees < 40 || degrees > 140 || std::fmod(degrees, 10) != 0) continue;
                    ++samples;
                    if (c.ground == Ground::sand) {
                        EXPECT_TRUE(px[0] > px[1] && px[1] > px[2] && px[0] >= px[2] + 40 && brightnessOf(px) <= 185)
                            << "not damp sand at " << degrees << " degrees: " << int(px[0]) << "," << int(px[1]) << ","
                            << int(px[2]);
                    } else if (brightnessOf(px) < 150) {
                        EXPECT_GE(px[0], px[2]) << "not earth at " << degrees << " degrees: " << int(px[0]) << ","
                                                << int(px[1]) << "," << int(px[2]);
                    }
                }
            }
            EXPECT_GE(samples, 8) << "the den's edge was lost";
            EXPECT_EQ(frost, 0) << "specks of frost glitter along the den's rim";
        }
        keepForALook("den_" + std::to_string(c.level), rgba, width, height);
    }
    EXPECT_GE(dens, 4) << "too few dens in sight";
}

// Where a slope runs up to a flat roof at its own height, that roof is the
// taller part of the building and its corner stands over the slope: in the
// columns 2 to 7 points out from the flat roof's end, over the slope, the
// rows 4 to 20 points over the roof's line (beside the roof's deck) show
// the corner's side face in the building's colour a shade darker (five
// sixths as bright), nine points in ten or more; and where the slope's top
// course meets the face a steel flashing lies along it (grey, not the
// tiles' clay): 4 or more such pixels 10 to 16 points out, on the slope's
// line. The roof's deck and cornice stopped in a bare cut with the night
// sky over the slope's top, the slope wedged under them (level 170 rising
// to the right, level 140 falling from its first roof).
TEST_F(LevelGroundLooks, ACitySlopeRunsUpAgainstTheTallerRoofsCorner) {
    lookAtTallerRoofJoins([this](const TallerRoofJoin& join, Catch_city* city, const std::vector<unsigned char>& rgba,
                                 int width, int height, float out) {
        const RoofJoin j = roofJoin(city, rgba, width, height, join.x, join.roof, out,
                                    city->getBuildingColorAtX(join.x - out * 20), 4);
        ASSERT_GE(j.points, 150) << "the join is not in view";
        EXPECT_GE(j.face * 10, j.points * 9)
            << j.face << " of " << j.points << " points over the slope's top show a wall";
        EXPECT_GE(j.steel, 4) << "no flashing where the slope meets the wall";
        keepForALook("city_join_" + std::to_string(join.level), rgba, width, height);
    });
}

// Where a slope's foot meets a flat roof at the roof's own height, the
// sloped building's side wall rises from that roof: in the columns 2 to 7
// points out from the flat roof's end, over the slope's first course, the
// rows from 120 points under the roof's line (down the fronts, where the two
// buildings meet, past the roof's rim) to 3 over it (beside its deck's edge)
// show the wall's face in the sloped building's colour a shade darker (five
// sixths as bright), nine points in ten or more, and a steel flashing lies
// along the slope 10 to 16 points out (4 or more grey pixels on the slope's
// line). The wall ends level with the eaves: in those columns, from 5
// points over the slope's line where it crosses the face's outer side (9.6
// points out; over a gentle slope, 5 over the wall's least height of 4
// points over the roof's line, past its rim) up to 20 over the roof's line,
// no point is the wall's face,
// and up to 30 over it none is the coping's light warm grey stone
// (brightness 150 or more, its channels within 40 of each other, its red at
// least its blue, unlike the flashing's bluish steel). The roof's deck and rim stopped in a
// bare cut with the night sky over the eaves beside them, and the lower
// building's front ran on under the slope (levels 130 and 135, a gable's
// foot on the left; level 170, a ramp climbing to the right); then the wall
// rose 24 points over the roof, its coping a post standing over the ramp's
// foot.
TEST_F(LevelGroundLooks, ACityRoofEndsAgainstTheWallOfTheSlopeRisingFromIt) {
    const struct {
        int level, width, height;
        float x, roof;
        bool slopeRight;
    } joins[] = {
        {130, 1136, 640, -2560, 0, false}, {135, 1024, 768, -1760, 160, false}, {170, 1136, 640, -2160, 240, true}};
    bool first = true;
    for (const auto& join : joins) {
        SCOPED_TRACE("level " + std::to_string(join.level) + ", the slope's foot at " + std::to_string(join.x));
        auto* city = dynamic_cast<Catch_city*>(openLevel(join.level, join.width, join.height, first));
        first = false;
        ASSERT_NE(city, nullptr) << "the level did not open as the city";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const float out = join.slopeRight ? 1.0f : -1.0f;
        ASSERT_NEAR(city->groundPointAtX(Vec2(join.x - out * 5, 0)).y, join.roof, 0.5f) << "no flat roof there";
        ASSERT_GT(city->groundPointAtX(Vec2(join.x + out * 20, 0)).y, join.roof + 1) << "no slope rises from it";
        const Color3B tint = city->getBuildingColorAtX(join.x + out * 20);
        const RoofJoin j = roofJoin(city, rgba, width, height, join.x, join.roof, out, tint, -120, 3);
        ASSERT_GE(j.points, 500) << "the join is not in view";
        EXPECT_GE(j.face * 10, j.points * 9)
            << j.face << " of " << j.points << " points at the slope's foot show a wall";
        EXPECT_GE(j.steel, 4) << "no flashing where the slope meets the wall";
        const float eaves = std::max(city->groundPointAtX(Vec2(join.x + out * 9.6f, 0)).y - join.roof, 4.0f);
        const RoofJoin over = roofJoin(city, rgba, width, height, join.x, join.roof, out, tint, eaves + 5, 20);
        ASSERT_GE(over.points, 20) << "the sky over the wall is not in view";
        EXPECT_EQ(over.face, 0) << "the wall rises over the eaves";
        int stone = 0;
        for (float along = 2; along <= 7; along += 0.5f)
            for (float up = eaves + 5; up <= 30; up += 1) {
                const Vec2 at = pixelOf(city, Vec2(join.x + out * along, join.roof + up));
                if (at.x < 0 || at.y < 0 || at.x >= width || at.y >= height) continue;
                const unsigned char* p = pixelIn(rgba, width, static_cast<int>(at.x), static_cast<int>(at.y));
                const int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
                stone += hi - lo <= 40 && brightnessOf(p) >= 150 && p[0] >= p[2];
            }
        EXPECT_EQ(stone, 0) << "the wall's coping stands over the ramp's foot";
        keepForALook("city_foot_" + std::to_string(join.level), rgba, width, height);
    }
}

// Under a slope that runs up to a taller roof's corner, that corner goes on
// down the fronts: in the columns 2 to 7 points out from the flat roof's
// end, from 40 points under the roof's line (under the slope's tiles and
// their shade) down to 200 under it or the screen's bottom, the corner's
// side face shows in the taller building's colour a shade darker (bricks
// five sixths as bright, joints seven tenths), nine points in ten or more.
// The slope's gable wall ran on from the taller building's front with
// nothing between them, so the tiles hung off the parapet's edge (level 140
// falling from its first roof, level 170 rising to its roof).
TEST_F(LevelGroundLooks, ATallerRoofsCornerRunsDownTheFrontsUnderTheSlope) {
    lookAtTallerRoofJoins([this](const TallerRoofJoin& join, Catch_city* city, const std::vector<unsigned char>& rgba,
                                 int width, int height, float out) {
        const RoofJoin j = roofJoin(city, rgba, width, height, join.x, join.roof, out,
                                    city->getBuildingColorAtX(join.x - out * 20), -200, -40);
        ASSERT_GE(j.points, 500) << "the fronts under the join are not in view";
        EXPECT_GE(j.face * 10, j.points * 9)
            << j.face << " of " << j.points << " points under the slope's top show the taller building's corner";
        keepForALook("city_corner_" + std::to_string(join.level), rgba, width, height);
    });
}

// The rows of a city wall's face, seen in the picture: for the columns of
// level x `x0` to `x1` (points) and the rows `top` down to `bottom` (level
// y, points), the median brightness of each pixel row across the columns in
// sight, top row first; empty when none is in sight.
std::vector<double> rowMedians(const Node* space, const std::vector<unsigned char>& rgba, int width, int height,
                               const std::function<Vec2(const Node*, const Vec2&)>& pixelOf, float x0, float x1,
                               float top, float bottom) {
    const Vec2 a = pixelOf(space, Vec2(std::min(x0, x1), top)), b = pixelOf(space, Vec2(std::max(x0, x1), bottom));
    const int c0 = std::max(0, static_cast<int>(std::lround(a.x))), c1 = std::min(width - 1, static_cast<int>(b.x));
    const int r0 = std::max(0, static_cast<int>(std::lround(a.y))), r1 = std::min(height - 1, static_cast<int>(b.y));
    std::vector<double> rows;
    for (int y = r0; y <= r1 && c0 <= c1; ++y) {
        std::vector<double> row;
        for (int x = c0; x <= c1; ++x) {
            const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            row.push_back(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
        }
        std::nth_element(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(row.size() / 2), row.end());
        rows.push_back(row[row.size() / 2]);
    }
    return rows;
}

// The joints between courses down a run of row medians: the rows darkest
// within `reach` rows on either side and at least `depth` darker than the
// brightest row within that reach.
int courseJoints(const std::vector<double>& rows, int reach, double depth) {
    int joints = 0;
    for (int i = reach; i + reach < static_cast<int>(rows.size()); ++i) {
        const auto from = rows.begin() + (i - reach), to = rows.begin() + (i + reach + 1);
        if (rows[i] == *std::min_element(from, to) && *std::max_element(from, to) - rows[i] >= depth) {
            ++joints;
            i += reach;
        }
    }
    return joints;
}

// A city house's wall under its pitched roof is brickwork a newcomer sees
// at a glance: across the gable wall of level 135's big roof (from x -2400
// to -1840, the rows 40 to 190 points under its eaves' line at 160, at the
// launch seed that paints it dark brown), the median of each row shows the
// joints between the courses, one every 9 points: as many as the band's
// rows of courses, give or take two, each 9 of 255 or more darker than the
// bricks within 4 points of it. Its joints were 6 or 7 darker, and the wall
// read as half a screen of flat brown.
TEST_F(LevelGroundLooks, ACityGableWallShowsItsBrickCourses) {
    auto* city = dynamic_cast<Catch_city*>(openLevel(135, 1024, 768, true, "7"));
    ASSERT_NE(city, nullptr) << "the level did not open as the city";
    int width = 0, height = 0;
    std::vector<Node*> hidden;
    if (scene()->getControls()) hidden.push_back(scene()->getControls().get());
    if (const auto player = city->getPlayer()) {
        hidden.push_back(player.get());
        if (player->_crosshair) hidden.push_back(player->_crosshair.get());
    }
    const std::vector<unsigned char> rgba = frameWithout(view(), hidden);
    width = static_cast<int>(view()->getFrameSize().width);
    height = static_cast<int>(view()->getFrameSize().height);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
    const float perPoint = std::fabs(pixelOf(city, Vec2(0, 0)).x - pixelOf(city, Vec2(1, 0)).x);
    const auto toPixel = [this](const Node* node, const Vec2& point) { return pixelOf(node, point); };
    const std::vector<double> rows = rowMedians(city, rgba, width, height, toPixel, -2400, -1840, 120, -30);
    ASSERT_GE(rows.size() * 1.0, 100 * perPoint) << "the gable wall is not in view";
    const int reach = std::max(1, static_cast<int>(std::lround(4 * perPoint)));
    const double courses = rows.size() / (9 * perPoint);
    const int joints = courseJoints(rows, reach, 9);
    EXPECT_GE(joints, courses - 2) << "joints between the courses over " << rows.size() << " rows";
    EXPECT_LE(joints, courses + 2) << "joints between the courses over " << rows.size() << " rows";
    keepForALook("city_gable_wall", rgba, width, height);
}

// The rows of the joints between courses down a run of row medians, as
// courseJoints counts them.
std::vector<int> courseJointRows(const std::vector<double>& rows, int reach, double depth) {
    std::vector<int> joints;
    for (int i = reach; i + reach < static_cast<int>(rows.size()); ++i) {
        const auto from = rows.begin() + (i - reach), to = rows.begin() + (i + reach + 1);
        if (rows[i] == *std::min_element(from, to) && *std::max_element(from, to) - rows[i] >= depth) {
            joints.push_back(i);
            i += reach;
        }
    }
    return joints;
}

// A building's corner face, where a slope meets a flat roof or a slope's
// top stands over a lower roof, carries the courses of its front round the
// corner: on every city level, for each face in sight 120 points or more
// tall, the joints down its middle columns (row medians, see rowMedians)
// against those down the fronts 3 to 8 points beside it, on each side where
// the front is brick (rows 24 points or more under that side's roof line or
// slope) over the rows both show: of the face's joints with a front joint
// within half a course (4.5 points), the median distance to it is a pixel
// and a half or less on one side, its own building's front. The face's
// pictures were squeezed to fit its drop and their rows slid away from the
// front's, 2 to 4 pixels off, a seam down the roof's peak (level 144).
TEST_F(LevelGroundLooks, ACityCornerFaceCarriesTheFrontsCoursesRoundItsCorner) {
    const std::vector<int> levels = {125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136,
                                     137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148,
                                     149, 164, 166, 167, 168, 170, 171, 172, 173, 174, 175, 176};
    const std::vector<std::string> faceNames = {"wall over a slope", "corner under a slope's top",
                                                "wall at a slope's foot", "gable end over a lower roof"};
    int faces = 0;
    bool first = true;
    for (const int level : levels) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto* city = dynamic_cast<Catch_city*>(openLevel(level, 1136, 640, first));
        first = false;
        ASSERT_NE(city, nullptr) << "the level did not open as the city";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const float perPoint = std::fabs(pixelOf(city, Vec2(0, 0)).x - pixelOf(city, Vec2(1, 0)).x);
        const auto toPixel = [this](const Node* node, const Vec2& point) { return pixelOf(node, point); };
        // The faces, one box per corner (its pieces stacked down it).
        std::vector<Rect> boxes;
        for (const auto& child : city->_groundNode->getChildren()) {
            if (std::find(faceNames.begin(), faceNames.end(), child->getName()) == faceNames.end()) continue;
            const Rect box = child->getBoundingBox();
            auto same = std::find_if(boxes.begin(), boxes.end(), [&box](const Rect& b) {
                return std::fabs(b.getMidX() - box.getMidX()) < 1 && box.getMinY() <= b.getMaxY() + 1 &&
                       box.getMaxY() >= b.getMinY() - 1;
            });
            if (same == boxes.end())
                boxes.push_back(box);
            else
                *same = same->unionWithRect(box);
        }
        const int reach = std::max(1, static_cast<int>(std::lround(4 * perPoint)));
        for (const Rect& face : boxes) {
            if (face.size.height < 120) continue;
            const std::vector<double> inFace = rowMedians(city, rgba, width, height, toPixel, face.getMinX() + 2,
                                                          face.getMaxX() - 2, face.getMaxY(), face.getMinY());
            const int faceTopRow =
                static_cast<int>(std::lround(std::max(0.0f, pixelOf(city, Vec2(0, face.getMaxY())).y)));
            if (inFace.size() < 40 * perPoint) continue;
            const std::vector<int> faceJoints = courseJointRows(inFace, reach, 5);
            // The median distance to the joints of the front on each side
            // that shows brick; the face is its own building's corner.
            float nearest = -1;
            for (const float side : {-1.0f, 1.0f}) {
                const float x0 = side < 0 ? face.getMinX() - 8 : face.getMaxX() + 3;
                const float x1 = side < 0 ? face.getMinX() - 3 : face.getMaxX() + 8;
                const float roof = std::max(city->groundPointAtX(Vec2(x0, 0)).y, city->groundPointAtX(Vec2(x1, 0)).y);
                const float top = std::min(face.getMaxY(), roof - 24);
                if (top - face.getMinY() < 40) continue;
                const std::vector<double> beside =
                    rowMedians(city, rgba, width, height, toPixel, x0, x1, top, face.getMinY());
                if (beside.size() < 40 * perPoint) continue;
                const int besideTopRow = static_cast<int>(std::lround(std::max(0.0f, pixelOf(city, Vec2(0, top)).y)));
                std::vector<int> frontJoints = courseJointRows(beside, reach, 5);
                if (frontJoints.size() * 9 * perPoint < beside.size() / 2) continue; // not brickwork: the sky
                for (int& row : frontJoints) row += besideTopRow;
                std::vector<float> apart;
                for (const int joint : faceJoints) {
                    const int row = joint + faceTopRow;
                    if (row < besideTopRow + reach || row > besideTopRow + static_cast<int>(beside.size()) - reach)
                        continue;
                    int best = -1;
                    for (const int front : frontJoints)
                        if (best < 0 || std::abs(front - row) < std::abs(best - row)) best = front;
                    if (best >= 0 && std::abs(best - row) <= 4.5f * perPoint)
                        apart.push_back(static_cast<float>(std::abs(best - row)));
                }
                if (apart.size() < 3) continue;
                std::nth_element(apart.begin(), apart.begin() + static_cast<std::ptrdiff_t>(apart.size() / 2),
                                 apart.end());
                const float median = apart[apart.size() / 2];
                if (nearest < 0 || median < nearest) nearest = median;
            }
            if (nearest < 0) continue;
            ++faces;
            EXPECT_LE(nearest, 1.5f) << "the face at x " << face.getMidX() << " (" << face.getMinY() << " to "
                                     << face.getMaxY() << ") has its joints " << nearest
                                     << " pixels from the joints of the fronts beside it";
            if (HasFailure()) keepForALook("city_face_" + std::to_string(level), rgba, width, height);
        }
    }
    EXPECT_GE(faces, 4) << "too few corner faces beside brick fronts in sight";
}

// The wall's face where a slope's foot meets a flat roof is brickwork too:
// down the columns 2 to 7 points out from the roof's end, from 4 to 120
// points under its line, the row medians show the face's courses, a joint
// every 9 points or so (half the rows' count of courses or more, each 5 of
// 255 or more darker than its bricks; the face is in shade, so its joints
// show less); and no point of the eaves' gutter shows past the face: in
// the columns 10 to 12 points out, 18 to 23 points under the roof's line,
// no pixel is the gutter's light steel (grey, 110 or brighter). The face
// was one flat shade, and the gutter's end stuck out past it (levels 130
// and 135, a gable's foot on the left; level 170, a ramp climbing right).
TEST_F(LevelGroundLooks, AWallAtASlopesFootShowsItsCoursesAndHidesTheGutter) {
    const struct {
        int level, width, height;
        float x, roof;
        bool slopeRight;
    } joins[] = {
        {130, 1136, 640, -2560, 0, false}, {135, 1024, 768, -1760, 160, false}, {170, 1136, 640, -2160, 240, true}};
    bool first = true;
    for (const auto& join : joins) {
        SCOPED_TRACE("level " + std::to_string(join.level) + ", the slope's foot at " + std::to_string(join.x));
        auto* city = dynamic_cast<Catch_city*>(openLevel(join.level, join.width, join.height, first));
        first = false;
        ASSERT_NE(city, nullptr) << "the level did not open as the city";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const float out = join.slopeRight ? 1.0f : -1.0f;
        ASSERT_GT(city->groundPointAtX(Vec2(join.x + out * 20, 0)).y, join.roof + 1) << "no slope rises from it";
        const float perPoint = std::fabs(pixelOf(city, Vec2(0, 0)).x - pixelOf(city, Vec2(1, 0)).x);
        const auto toPixel = [this](const Node* node, const Vec2& point) { return pixelOf(node, point); };
        const std::vector<double> rows = rowMedians(city, rgba, width, height, toPixel, join.x + out * 2,
                                                    join.x + out * 7, join.roof - 4, join.roof - 120);
        ASSERT_GE(rows.size() * 1.0, 60 * perPoint) << "the wall's face is not in view";
        const int reach = std::max(1, static_cast<int>(std::lround(3 * perPoint)));
        const double courses = rows.size() / (9 * perPoint);
        EXPECT_GE(courseJoints(rows, reach, 5) * 2.0, courses) << "the face's courses over " << rows.size() << " rows";
        int steel = 0, points = 0;
        for (float along = 10; along <= 12; along += 0.5f)
            for (float under = 18; under <= 23; under += 0.5f) {
                const Vec2 at = pixelOf(city, Vec2(join.x + out * along, join.roof - under));
                if (at.x < 0 || at.y < 0 || at.x >= width || at.y >= height) continue;
                ++points;
                const unsigned char* p = pixelIn(rgba, width, static_cast<int>(at.x), static_cast<int>(at.y));
                const int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
                steel += hi - lo <= 30 && brightnessOf(p) >= 110;
            }
        ASSERT_GE(points, 20) << "the eaves beside the face are not in view";
        EXPECT_EQ(steel, 0) << "the gutter shows past the wall's face";
        keepForALook("city_foot_courses_" + std::to_string(join.level), rgba, width, height);
    }
}

// A slope made of two pieces is one roof with one ridge: where one piece's
// top meets the next piece of the same slope (level 167's two falls of two
// pieces and its long rise of two; level 135's steep fall from its high
// roof), nothing stands over the slope's line just below the joint (no clay
// pixel of its tiles' clay or slate from 1.5 to 2.5 points over it, 4 to 8
// points along the lower piece), and no gutter hangs under the upper piece's foot there (no light
// steel 18 to 23 points under the joint, 2 to 10 points along the upper
// piece). At a true top, the peak of a gable (level 135's two gables), the
// ridge roll shows on both sides: half those points or more are its clay or
// slate. Each
// piece drew its own ridge and gutter, a roll and a gutter halfway down.
TEST_F(LevelGroundLooks, ACitySlopesRidgeAndGutterLieOnlyAtItsTopAndFoot) {
    // a ridge's clay on a brick building, its slate (blue-grey, lighter
    // than the night and the far towers) on a metal one
    const auto clay = [](const unsigned char* px) {
        return px[0] >= 120 && px[0] >= px[1] + 50 && px[0] >= px[2] + 60;
    };
    const auto slate = [](const unsigned char* px) {
        return brightnessOf(px) >= 80 && brightnessOf(px) <= 150 && px[2] >= px[0] + 15;
    };
    const auto steel = [](const unsigned char* px) {
        const int lo = std::min({px[0], px[1], px[2]}), hi = std::max({px[0], px[1], px[2]});
        return hi - lo <= 30 && brightnessOf(px) >= 110;
    };
    const struct {
        int level, width, height;
        float x, y;
        // rising to the right at the joint; a peak has a slope falling away
        // on each side
        bool risesRight, peak;
    } joints[] = {{167, 1136, 640, -2560, 160, false, false}, {167, 1136, 640, -1440, 80, false, false},
                  {167, 1136, 640, -640, 80, true, false},    {135, 1024, 768, -400, 160, false, false},
                  {135, 1024, 768, -2160, 240, false, true},  {135, 1024, 768, 2240, 160, false, true}};
    int level = 0, inView = 0, peaks = 0;
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
    Catch_city* city = nullptr;
    for (const auto& joint : joints) {
        SCOPED_TRACE("level " + std::to_string(joint.level) + ", the joint at " + std::to_string(joint.x));
        if (joint.level != level) {
            city = dynamic_cast<Catch_city*>(openLevel(joint.level, joint.width, joint.height, level == 0, "7"));
            level = joint.level;
            ASSERT_NE(city, nullptr) << "the level did not open as the city";
            std::vector<Node*> hidden;
            if (scene()->getControls()) hidden.push_back(scene()->getControls().get());
            if (const auto player = city->getPlayer()) {
                hidden.push_back(player.get());
                if (player->_crosshair) hidden.push_back(player->_crosshair.get());
            }
            rgba = frameWithout(view(), hidden);
            width = static_cast<int>(view()->getFrameSize().width);
            height = static_cast<int>(view()->getFrameSize().height);
            ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
            keepForALook("city_ridges_" + std::to_string(level), rgba, width, height);
        }
        ASSERT_NEAR(city->groundPointAtX(Vec2(joint.x, 0)).y, joint.y, 0.5f) << "no slope's joint there";
        const float up = joint.risesRight ? 1.0f : -1.0f;
        const auto count = [&](const auto& is, float side, float from, float to, float over0, float over1,
                               bool fromJoint) {
            int n = 0, points = 0;
            for (float along = from; along <= to; along += 0.5f)
                for (float over = over0; over <= over1; over += 0.5f) {
                    const float x = joint.x + side * along;
                    const float line = fromJoint ? joint.y : city->groundPointAtX(Vec2(x, 0)).y;
                    const Vec2 at = pixelOf(city, Vec2(x, line + over));
                    if (at.x < 0 || at.y < 0 || at.x >= width || at.y >= height) continue;
                    ++points;
                    n += is(pixelIn(rgba, width, static_cast<int>(at.x), static_cast<int>(at.y)));
                }
            return std::make_pair(n, points);
        };
        // the tiles of the building on that side of the joint
        const auto tile = [&](float side) {
            const bool metal = city->getSurfaceKindAtX(joint.x + side * 20) == Catch_city::kMetal;
            return [metal, clay, slate](const unsigned char* px) { return metal ? slate(px) : clay(px); };
        };
        if (joint.peak) {
            for (const float side : {-1.0f, 1.0f}) {
                const auto [ridge, points] = count(tile(side), side, 4, 8, 1.5f, 2.5f, false);
                if (points < 20) continue;
                ++peaks;
                EXPECT_GE(ridge * 2, points) << "no ridge roll on the peak's side " << side;
            }
            continue;
        }
        const auto [ridge, over] = count(tile(-up), -up, 4, 8, 1.5f, 2.5f, false);
        const auto [gutter, under] = count(steel, up, 2, 10, -23, -18, true);
        if (over < 20 || under < 20) continue;
        ++inView;
        EXPECT_EQ(ridge, 0) << "a ridge roll halfway down the slope";
        EXPECT_EQ(gutter, 0) << "a gutter halfway down the slope";
    }
    EXPECT_GE(inView, 1) << "no joint of two slope pieces in view";
    EXPECT_GE(peaks, 1) << "no gable's peak in view";
}

// A crane stands in the city behind a hanging container as a crane, not a
// stray mast: where its lattice mast is in sight, its jib runs out from it
// in the picture, a band of the crane's ochre steel (red 100 to 175, green
// three quarters of the red or more, blue two thirds of it or less) across
// six rows over which, on one side of the mast, three in five or more of
// the columns 40 to 200 points out from the mast's axis hold that steel.
// The mast rose 1,400 points past the top of every screen and only its
// lattice showed (level 140 at launch seed 11, which draws the container).
TEST_F(LevelGroundLooks, TheCitysCraneShowsItsJibBesideItsMast) {
    auto* city = dynamic_cast<Catch_city*>(openLevel(140, 1136, 640, true, "11"));
    ASSERT_NE(city, nullptr) << "the level did not open as the city";
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = levelPicture(&width, &height);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
    const std::vector<const Sprite*> pieces = spritesShowing(city->_middleLayer.get(), "city_crane_piece.png");
    ASSERT_FALSE(pieces.empty()) << "no crane in the level";
    const Sprite* piece = pieces.front();
    const Size size = piece->getContentSize();
    const Vec2 axis = pixelOf(piece, Vec2(size.width / 2, size.height / 2));
    ASSERT_GE(axis.x, 0);
    ASSERT_LT(axis.x, width) << "the crane's mast is not in sight";
    const float perPoint = std::fabs(pixelOf(city, Vec2(0, 0)).x - pixelOf(city, Vec2(1, 0)).x);
    const auto ochre = [](const unsigned char* p) {
        return p[0] >= 100 && p[0] <= 175 && p[1] * 4 >= p[0] * 3 && p[2] * 3 <= p[0] * 2;
    };
    int best = 0, span = 0;
    for (int row = 0; row + 6 <= height; ++row)
        for (const float side : {-1.0f, 1.0f}) {
            int columns = 0, steel = 0;
            for (float d = 40; d <= 200; d += 1 / perPoint) {
                const int col = static_cast<int>(std::lround(axis.x + side * d * perPoint));
                if (col < 0 || col >= width) continue;
                ++columns;
                bool any = false;
                for (int y = row; y < row + 6 && !any; ++y) any = ochre(pixelIn(rgba, width, col, y));
                steel += any;
            }
            if (columns > 0 && steel * 1000 / columns > best) {
                best = static_cast<int>(steel * 1000 / columns);
                span = columns;
            }
        }
    EXPECT_GE(span, 100) << "too little room beside the mast in sight";
    EXPECT_GE(best, 600) << "no jib beside the mast: at most " << best / 10 << "% of the columns beside it are steel";
    keepForALook("city_crane_140", rgba, width, height);
}

} // namespace
} // namespace gx::test

namespace gx::test {
namespace {

// A pit is filled with the mud the dead rise out of, and the dens under it
// are hollows dug in the ground's earth, in the snow, on the beach and in the
// swamp. The walking line over a pit is the line its holes open on (4 points
// over the top of each den's frame):
// - across the middle half of each pit in sight (leaving out 20 points
//   round each hole, where zombies rise and the pit's glow lies) the pit is
//   filled to that line with loose ground the hunter stands on: no lit band
//   runs along its top (the brightest row 0 to 3 points under the line is
//   brighter by no more than 10 of 255 than the rows 3 to 6 points under
//   it: a lit line there read as the edge of a plank); and the rows 3 to
//   12 points under it are darker than the ground's earth beside the pit
//   (0.95 of it or less) yet 0.55 as bright as it or more: dug-up earth,
//   not the dark of a hole. The hunter walked across on a line over the
//   open dark, or on a mud with a lit wet line along its top;
// - each den's upper inside, beside the top of the head (19 to 23.5 points
//   out from its middle, 42 to 50 points under the frame's top), is the
//   ground's earth in the light: its mean brightness is 0.55 of the ground's
//   face beside the den (45 to 60 points out, the same rows, clear of the
//   hollow of a neighbouring den 32 points round its middle) or more, and red
//   over blue as the earth is. The dens were near black all through;
// - each den in sight is earth in shade, not black, where the head leaves it
//   in sight: level with the head (52 to 60 points under the frame's top,
//   22.5 to 25.5 points out from its middle, on both sides) and in its shaft
//   over the chamber (16 to 26 points under the frame's top, 8 points round
//   its middle) the median brightness is 0.45 of the ground's face beside it
//   on the same rows or more, and their darkest tenth 0.3 of it or more (in
//   the swamp those rows beside the shaft are the grass bank and the pit dug
//   into it, not the earth's face: there the face level with the head
//   stands for it). The
//   den was black from the head's top down and its shaft a black column
//   (also at 1024 x 768, where level 105 shows its dens larger).
TEST_F(LevelGroundLooks, APitIsFilledWithMudAndItsDensAreDugInTheEarth) {
    const struct {
        int level, width, height;
        const char* pits;
        const char* hollow;
        bool grassBesideShaft = false;
    } shots[] = {{118, 1136, 640, "snow_game_swamp_", "snow_game_hiding_hollow.png"},
                 {45, 1136, 640, "beach_game_swamp_", "beach_game_hiding_hollow.png"},
                 {24, 1136, 640, "swamp_game_swamp_", "swamp_game_hiding_hollow.png", true},
                 {105, 1024, 768, "snow_game_swamp_", "snow_game_hiding_hollow.png"}};
    int pits = 0, dens = 0, shaded = 0;
    bool first = true;
    for (const auto& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        CatchLevel* level = openLevel(c.level, c.width, c.height, first, "7");
        first = false;
        ASSERT_NE(level, nullptr) << "the level did not open";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const std::vector<const Sprite*> hollows = spritesShowing(level, c.hollow);
        // the mean colour (and brightness, channel -1) over the level's box
        // from x0 to x1 and y0 down to y1 in `space`; count 0 off the screen
        struct Mean {
            double r = 0, g = 0, b = 0, brightness = 0;
            int count = 0;
        };
        const auto meanOver = [&](const Node* space, float x0, float x1, float y0, float y1,
                                  const std::function<bool(int)>& column = nullptr) {
            Mean m;
            const Vec2 a = pixelOf(space, Vec2(std::min(x0, x1), std::max(y0, y1)));
            const Vec2 b = pixelOf(space, Vec2(std::max(x0, x1), std::min(y0, y1)));
            for (int y = std::max(0, static_cast<int>(std::lround(a.y)));
                 y <= std::min(height - 1, static_cast<int>(std::lround(b.y))); ++y)
                for (int x = std::max(0, static_cast<int>(std::lround(a.x)));
                     x <= std::min(width - 1, static_cast<int>(std::lround(b.x))); ++x) {
                    if (column && !column(x)) continue;
                    const unsigned char* p = pixelIn(rgba, width, x, y);
                    m.r += p[0];
                    m.g += p[1];
                    m.b += p[2];
                    m.brightness += brightnessOf(p);
                    ++m.count;
                }
            if (m.count > 0) {
                m.r /= m.count;
                m.g /= m.count;
                m.b /= m.count;
                m.brightness /= m.count;
            }
            return m;
        };
        // the brightness of the pixels of a den from x0 to x1 points out from
        // its middle (both sides) and y0 to y1 points under its top, sorted
        const auto denPixels = [&](const Sprite* hollow, float x0, float x1, float y0, float y1) {
            const Node* space = hollow->getParent();
            const Rect den = hollow->getBoundingBox();
            const float mid = den.getMidX(), top = den.getMaxY();
            std::vector<double> values;
            for (const float side : {-1.0f, 1.0f}) {
                const Vec2 a = pixelOf(space, Vec2(mid + side * x0, top - y0));
                const Vec2 b = pixelOf(space, Vec2(mid + side * x1, top - y1));
                for (int y = static_cast<int>(std::lround(std::min(a.y, b.y)));
                     y <= static_cast<int>(std::lround(std::max(a.y, b.y))); ++y)
                    for (int x = static_cast<int>(std::lround(std::min(a.x, b.x)));
                         x <= static_cast<int>(std::lround(std::max(a.x, b.x))); ++x)
                        if (x >= 0 && y >= 0 && x < width && y < height)
                            values.push_back(brightnessOf(pixelIn(rgba, width, x, y)));
            }
            std::sort(values.begin(), values.end());
            return values;
        };
        for (int n = 1; n <= 4; ++n)
            for (const Sprite* pit : spritesShowing(level, c.pits + std::to_string(n) + ".png")) {
                if (!pit->isVisible()) continue;
                const Node* space = pit->getParent();
                const Rect box = pit->getBoundingBox();
                std::vector<float> holes;
                float line = 0;
                for (const Sprite* hollow : hollows) {
                    const Rect den = hollow->getBoundingBox();
                    if (hollow->getParent() != space || den.getMidX() < box.getMinX() || den.getMidX() > box.getMaxX())
                        continue;
                    holes.push_back(den.getMidX());
                    line = den.getMaxY() + 4;
                }
                if (holes.empty()) continue;
                const auto awayFromHoles = [&](int x) {
                    const float at = levelXOfColumn(space, x);
                    return std::none_of(holes.begin(), holes.end(), [at](float h) { return std::fabs(at - h) < 20; });
                };
                const float x0 = box.getMidX() - box.size.width / 4, x1 = box.getMidX() + box.size.width / 4;
                const float perPoint = std::fabs(pixelOf(space, Vec2(0, 0)).y - pixelOf(space, Vec2(0, 1)).y);
                double sheen = 0;
                for (float d = 0; d <= 3; d += 1 / perPoint)
                    sheen = std::max(sheen, meanOver(space, x0, x1, line - d, line - d, awayFromHoles).brightness);
                const Mean under = meanOver(space, x0, x1, line - 3, line - 6, awayFromHoles);
                const Mean body = meanOver(space, x0, x1, line - 3, line - 12, awayFromHoles);
                const Mean earthLeft = meanOver(space, box.getMinX() - 40, box.getMinX() - 10, line - 30, line - 40);
                const Mean earthRight = meanOver(space, box.getMaxX() + 10, box.getMaxX() + 40, line - 30, line - 40);
                const Mean& earth = earthLeft.count >= earthRight.count ? earthLeft : earthRight;
                if (under.count < 60 || earth.count < 100) continue;
                ++pits;
                SCOPED_TRACE("the pit at x " + std::to_string(box.getMinX()));
                EXPECT_LE(sheen, under.brightness + 10)
                    << "a lit band along the walking line: " << sheen << " against " << under.brightness << " under it";
                EXPECT_TRUE(body.brightness <= earth.brightness * 0.95 && body.brightness >= earth.brightness * 0.55)
                    << "under its walking line it is no dug earth: " << body.brightness << " against the earth's "
                    << earth.brightness << " beside it";
            }
        for (const Sprite* hollow : hollows) {
            if (!hollow->isVisible()) continue;
            const Node* space = hollow->getParent();
            const Rect den = hollow->getBoundingBox();
            const float mid = den.getMidX(), top = den.getMaxY();
            for (float side : {-1.0f, 1.0f}) {
                // (the face beside it, clear of a neighbouring den)
                const float f0 = mid + side * 45, f1 = mid + side * 60;
                const bool clear = std::none_of(hollows.begin(), hollows.end(), [&](const Sprite* other) {
                    const float o = other->getBoundingBox().getMidX();
                    return other != hollow && std::max(f0, f1) >= o - 32 && std::min(f0, f1) <= o + 32;
                });
                if (!clear) continue;
                const Mean inside = meanOver(space, mid + side * 19, mid + side * 23.5f, top - 42, top - 50);
                const Mean face = meanOver(space, f0, f1, top - 42, top - 50);
                if (inside.count < 20 || face.count < 60) continue;
                ++dens;
                EXPECT_GE(inside.brightness, face.brightness * 0.55)
                    << "the den at x " << mid << " is dark inside: " << inside.brightness << " against the face's "
                    << face.brightness;
                EXPECT_GE(inside.r, inside.b) << "the den at x " << mid << " is not earth inside";
            }
        }
        for (const Sprite* hollow : hollows) {
            if (!hollow->isVisible()) continue;
            const float mid = hollow->getBoundingBox().getMidX();
            const std::vector<double> beside = denPixels(hollow, 22.5f, 25.5f, 52, 60),
                                      shaft = denPixels(hollow, 0, 8, 16, 26);
            const double besideFace = faceBesideDen(rgba, width, height, hollow, 52, 60);
            const double shaftFace =
                c.grassBesideShaft ? besideFace : faceBesideDen(rgba, width, height, hollow, 16, 26);
            if (beside.size() < 40 || shaft.size() < 100 || besideFace < 0 || shaftFace < 0) continue;
            ++shaded;
            SCOPED_TRACE("the den at x " + std::to_string(mid));
            EXPECT_GE(beside[beside.size() / 2], besideFace * 0.45)
                << "black beside the head: " << beside[beside.size() / 2] << " against the face's " << besideFace;
            EXPECT_GE(beside[beside.size() / 10], besideFace * 0.3)
                << "near black beside the head: " << beside[beside.size() / 10] << " against the face's " << besideFace;
            EXPECT_GE(shaft[shaft.size() / 2], shaftFace * 0.45)
                << "a black shaft: " << shaft[shaft.size() / 2] << " against the face's " << shaftFace;
            EXPECT_GE(shaft[shaft.size() / 10], shaftFace * 0.3)
                << "a near black shaft: " << shaft[shaft.size() / 10] << " against the face's " << shaftFace;
        }
        keepForALook("pit_mud_" + std::to_string(c.level), rgba, width, height);
    }
    EXPECT_GE(pits, 3) << "too few pits in sight";
    EXPECT_GE(dens, 4) << "too few dens in sight";
    EXPECT_GE(shaded, 6) << "too few dens in sight beside their heads";
}

// Under the lagoon's water a sunlit floor stands out of the water, and the
// far rocks behind it lie softened in the water's haze. Along the floor's
// top edge (in each column of the middle of the screen away from a pit, the
// first row that is sand, its red within 40 of its blue, under 36 rows of
// water), the sand
// 4 to 12 pixels under the edge is at least 28 brighter than the water 12 to
// 36 pixels over it (medians over the columns). Where the far floor's rocks
// show (the pixels that change when they are hidden, 400 or more), they are
// darker than the water round them by 3 or more, but by no more than a third
// of what parts them from the floor's lit edge, which is at least 40
// brighter than they are. A dark blue veil at half strength drew the floor,
// the rocks and the water alike in grey-green mid tones: the floor's edge 13
// brighter than the water in level 70 and no brighter in 88, and the rocks
// dark shapes nearer the floor's tone than the water's.
TEST_F(LevelGroundLooks, TheLagoonsSunlitFloorStandsOutOfTheWaterAndTheHazedRocks) {
    bool first = true;
    int withRocks = 0;
    for (const int number : {70, 88}) {
        SCOPED_TRACE("level " + std::to_string(number));
        auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(number, 1136, 640, first, "7"));
        first = false;
        ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
        ASSERT_NE(lagoon->_underwaterRow, nullptr);
        Node* rocks = lagoon->_underwaterRow->getChildByName("far floor");
        ASSERT_NE(rocks, nullptr) << "no far floor behind the sea floor";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        rocks->setVisible(false);
        const std::vector<unsigned char> bare = levelPicture(&width, &height);
        rocks->setVisible(true);
        ASSERT_EQ(bare.size(), rgba.size());
        const auto brightness = [&](int x, int y) { return brightnessOf(pixelIn(rgba, width, x, y)); };
        const auto median = [](std::vector<double> v) {
            std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
            return v[v.size() / 2];
        };
        const auto isWater = [](const unsigned char* p) { return p[2] > p[0] + 60; };
        const auto isSand = [](const unsigned char* p) { return p[0] + 40 >= p[2] && p[0] > 60; };
        std::vector<double> edges, waters;
        for (int x = 120; x < width - 120; x += 3) {
            // a pit's lip and dens are not the floor's lit edge
            if (atAPit(lagoon, levelXOfColumn(lagoon, x))) continue;
            for (int y = 40; y + 12 < height; ++y) {
                if (!isSand(pixelIn(rgba, width, x, y))) continue;
                bool underWater = true;
                for (int k = 1; k <= 36 && underWater; ++k) underWater = isWater(pixelIn(rgba, width, x, y - k));
                if (!underWater) break;
                double edge = 0, water = 0;
                for (int k = 4; k <= 12; ++k) edge += brightness(x, y + k) / 9;
                for (int k = 12; k <= 36; ++k) water += brightness(x, y - k) / 25;
                edges.push_back(edge), waters.push_back(water);
                break;
            }
        }
        ASSERT_GE(edges.size(), 60u) << "too little of the floor's edge in sight under open water";
        const double edge = median(edges), water = median(waters);
        EXPECT_GE(edge - water, 28) << "the floor's edge is " << edge << " bright, the water over it " << water;
        double rock = 0, behind = 0;
        int seen = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned char *p = pixelIn(rgba, width, x, y), *q = pixelIn(bare, width, x, y);
                if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) < 12) continue;
                rock += brightnessOf(p), behind += brightnessOf(q), ++seen;
            }
        if (seen >= 400) {
            ++withRocks;
            rock /= seen, behind /= seen;
            EXPECT_GE(behind - rock, 3) << "the far rocks (" << rock << ") do not show against the water (" << behind
                                        << ")";
            EXPECT_LE(3 * (behind - rock), edge - rock)
                << "the far rocks (" << rock << ") stand out of the water (" << behind
                << ") as dark shapes, nearly as far as the floor's edge (" << edge << ")";
            EXPECT_GE(edge - rock, 40) << "the floor's edge (" << edge << ") is barely brighter than the far rocks ("
                                       << rock << ")";
        }
        keepForALook("lagoon_sunlit_" + std::to_string(number), rgba, width, height);
    }
    EXPECT_GE(withRocks, 1) << "the far rocks are out of sight in every level";
}

// Seen from low down, the lagoon's far shore over the water is not cut by
// the screen's top into a strip of house feet: the lowest edge of the town's
// shore (16 points under its middle row's place) lies either over the
// screen's top (or on it, within half a pixel) or 80 points or more under
// it. Level 75 opens with its hunter
// on a hill under the water line, and at 1024 x 768 the top showed 15 pixels
// of the shore's sand with the houses' feet on it.
TEST_F(LevelGroundLooks, TheLagoonsFarShoreIsNotCutIntoAStripAtTheTop) {
    const struct { int level, width, height; } cases[] = {{75, 1024, 768}, {75, 1136, 640}, {80, 1136, 640}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(c.level, c.width, c.height, first, "7"));
        first = false;
        ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
        ASSERT_NE(lagoon->_middleHorizonRow, nullptr);
        const Node* row = lagoon->_middleHorizonRow.get();
        const float foot = pixelOf(row, Vec2(0, -16)).y;
        const float perPoint = std::fabs(pixelOf(row, Vec2(0, 0)).y - pixelOf(row, Vec2(0, 1)).y);
        EXPECT_TRUE(foot <= 0.5f || foot >= 80 * perPoint)
            << "the far shore's foot lies " << foot << " pixels under the screen's top";
    }
}

} // namespace
} // namespace gx::test

namespace gx::test {
namespace {

// The lagoon's sea floor seen from the side under the water reads as a real
// sandy floor, not as half the screen of one texture under a ruled line.
// Over each flat stretch of floor under the water in sight (its columns 60
// points in from its ends and clear of a pit or a bottom fish's hollow, from
// its walking line down to the screen's foot):
// - no line runs straight across it: no pair of rows from 30 points over the
//   walking line down has, in half of the columns or more, a thin line (a
//   pixel 12 or more of 255 brighter or darker than both pixels two rows
//   over and under it) or an edge (the pixels a row over and under it 14 or
//   more apart). A one-pixel dark seam ran along the walking line under the
//   dunes, the ruler's edge a player saw as the floor's top;
// - it darkens and turns bluer with depth: the mean brightness of each band
//   of 30 pixels from 20 pixels under the line down is no more than 2 over
//   the band above it, the lowest is darker than the highest by 40 or more,
//   and its blue over red is 25 or more over the highest's;
// - it is no texture repeated: of its squares of 48 pixels, compared with
//   the square one texture tile (256 points) to its right, at least two in
//   three differ (one pixel in twenty or more apart in brightness by 6 or
//   more). The sand's one texture, shaded alike all along, repeated square
//   for square with a few weed clumps on it.
TEST_F(LevelGroundLooks, TheLagoonsSeaFloorHasNoRuledLineDarkensDownAndDoesNotRepeat) {
    bool first = true;
    int stretches = 0, squares = 0, copies = 0;
    for (const int number : {70, 88}) {
        SCOPED_TRACE("level " + std::to_string(number));
        auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(number, 1136, 640, first, "7"));
        first = false;
        ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto bright = [&](int x, int y) { return brightnessOf(pixelIn(rgba, width, x, y)); };
        std::vector<std::pair<float, float>> holes;
        for (const char* frame : {"lagoon_game_swamp_1.png", "lagoon_game_swamp_2.png", "lagoon_game_swamp_3.png",
                                  "lagoon_game_swamp_4.png"})
            for (const Sprite* pit : spritesShowing(lagoon->_levelObjectsNode.get(), frame)) {
                const Vec2 a = pixelOf(pit, Vec2(0, 0)), b = pixelOf(pit, Vec2(pit->getContentSize().width, 0));
                holes.emplace_back(std::min(a.x, b.x) - 20, std::max(a.x, b.x) + 20);
            }
        for (const auto& fish : lagoon->_bottomFishes) {
            const Sprite* hole = fish ? fish->getBackgroundSprite() : nullptr;
            if (!hole) continue;
            const Vec2 a = pixelOf(hole, Vec2(0, 0)), b = pixelOf(hole, Vec2(hole->getContentSize().width, 0));
            holes.emplace_back(std::min(a.x, b.x) - 10, std::max(a.x, b.x) + 10);
        }
        const auto clear = [&holes](int x) {
            return std::none_of(holes.begin(), holes.end(),
                                [x](const std::pair<float, float>& h) { return x >= h.first && x <= h.second; });
        };
        // strips side by side at one height are one stretch of floor, laid
        // with one texture on one grid: their columns by the row of their
        // walking line
        std::map<int, std::vector<bool>> floors;
        float perPoint = 1;
        for (const Sprite* strip : spritesShowing(lagoon->_groundNode.get(), "lagoon_ground_1x0_1.png")) {
            if (!strip->isVisible()) continue;
            const Size size = strip->getContentSize();
            const Vec2 a = pixelOf(strip, Vec2(0, size.height / 2)),
                       b = pixelOf(strip, Vec2(size.width, size.height / 2));
            perPoint = std::fabs(pixelOf(strip, Vec2(0, 0)).y - pixelOf(strip, Vec2(0, 1)).y);
            const int line = static_cast<int>(std::lround(a.y / 2)) * 2;
            if (line < 40 || line > height - 200) continue;
            std::vector<bool>& cover = floors[line];
            cover.resize(static_cast<size_t>(width), false);
            for (int x = std::max(2, static_cast<int>(std::min(a.x, b.x)));
                 x < std::min(width - 2, static_cast<int>(std::max(a.x, b.x))); ++x)
                cover[static_cast<size_t>(x)] = clear(x);
        }
        for (auto& [line, cover] : floors) {
            // 30 points in from the stretch's ends, where a block or a slope
            // meets it
            const int inset = static_cast<int>(30 * perPoint);
            std::vector<bool> inside(cover.size(), false);
            for (int x = 0; x < width; ++x) {
                // (a hole's columns are left out, but do not end the stretch)
                bool all = cover[static_cast<size_t>(x)];
                for (int at = std::max(0, x - inset); at <= std::min(width - 1, x + inset) && all; ++at)
                    all = cover[static_cast<size_t>(at)] || !clear(at);
                inside[static_cast<size_t>(x)] = all;
            }
            std::vector<int> columns;
            for (int x = 0; x < width; ++x)
                if (inside[static_cast<size_t>(x)]) columns.push_back(x);
            if (columns.size() < 300) continue;
            const int left = columns.front(), right = columns.back();
            const auto clearFloor = [&inside, width](int x) {
                return x >= 0 && x < width && inside[static_cast<size_t>(x)];
            };
            ++stretches;
            SCOPED_TRACE("the floor over columns " + std::to_string(left) + " to " + std::to_string(right) +
                         ", its line at row " + std::to_string(line));
            // a line one or two pixels thin, 12 or more brighter or darker
            // than the pixels right over and under it (the sand's own
            // ripples are thicker strokes, each a short way across)
            const auto apart = [](double stroke, double over, double under) {
                return (stroke - over >= 12 && stroke - under >= 12) || (over - stroke >= 12 && under - stroke >= 12);
            };
            const auto marked = [&](int x, int y) {
                const double here = bright(x, y);
                return apart(here, bright(x, y - 1), bright(x, y + 1)) ||
                       (std::fabs(here - bright(x, y + 1)) < 6 && apart(here, bright(x, y - 1), bright(x, y + 2)));
            };
            int worstRow = -1;
            size_t worst = 0;
            for (int y = std::max(2, line - static_cast<int>(30 * perPoint)); y + 3 < height; ++y) {
                size_t across = 0;
                for (const int x : columns) across += marked(x, y) || marked(x, y + 1);
                if (across > worst) worst = across, worstRow = y;
            }
            EXPECT_LT(worst * 2, columns.size()) << "a line runs straight across the floor at row " << worstRow << " ("
                                                 << worst << " of " << columns.size() << " columns)";
            std::vector<std::pair<double, double>> bands;
            for (int top = line + 20; top + 30 <= height; top += 30) {
                double sum = 0, blue = 0, count = 0;
                for (int y = top; y < top + 30; ++y)
                    for (size_t i = 0; i < columns.size(); i += 2) {
                        const unsigned char* p = pixelIn(rgba, width, columns[i], y);
                        sum += brightnessOf(p), blue += p[2] - p[0], count += 1;
                    }
                bands.emplace_back(sum / count, blue / count);
            }
            ASSERT_GE(bands.size(), 5u) << "too little of the floor in sight";
            for (size_t i = 1; i < bands.size(); ++i)
                EXPECT_LE(bands[i].first, bands[i - 1].first + 2)
                    << "the band " << i << " down is brighter than the one over it";
            EXPECT_GE(bands.front().first - bands.back().first, 40) << "the floor as bright deep down as at its top";
            EXPECT_GE(bands.back().second - bands.front().second, 25) << "the floor no bluer deep down than at its top";
            const int tile = static_cast<int>(std::lround(256 * perPoint)), side = 48;
            for (int y = line + 24; y + side <= height - 4; y += side)
                for (int x = left; x + tile + side <= right; x += side) {
                    bool inSight = true;
                    for (int dx = 0; dx < side && inSight; dx += 4)
                        inSight = clearFloor(x + dx) && clearFloor(x + tile + dx);
                    if (!inSight) continue;
                    int apart = 0;
                    for (int dy = 0; dy < side; ++dy)
                        for (int dx = 0; dx < side; ++dx)
                            apart += std::fabs(bright(x + dx, y + dy) - bright(x + tile + dx, y + dy)) >= 6;
                    ++squares;
                    copies += apart * 20 < side * side;
                }
        }
        keepForALook("lagoon_seabed_" + std::to_string(number), rgba, width, height);
    }
    EXPECT_GE(stretches, 2) << "too few flat stretches of floor in sight";
    ASSERT_GE(squares, 20) << "too few squares of floor compared";
    EXPECT_LE(copies * 3, squares) << copies << " of " << squares
                                   << " squares of the floor are copies of the one a texture tile over";
}

} // namespace
} // namespace gx::test

namespace gx::test {
namespace {} // namespace
} // namespace gx::test

namespace gx::test {
namespace {

// Under the lagoon's water the near floor's top edge is the ground the
// hunter and the bottom fish stand on, a lit lip of sand along the walking
// line, and the dunes behind it lie back in the water's haze. Over each
// strip carrying dunes in sight (its columns 40 points in from its ends and
// in the middle of the screen, 120 pixels in from its sides, where a shore's
// grass may reach in, clear of a pit's or a bottom fish's hollow and of the
// hunter), in three
// columns of four or more the sand 0 to 6 points under the walking line is
// at least 10 brighter (its mean) than the floor's face 10 to 20 points
// under it and than whatever shows 3 to 9 points over the line (the dunes,
// or the water where they dip low). The dunes and the floor's top were lit
// alike, with no edge at the walking line, and a player took the dunes'
// crest for the floor's top: the hunter and the fish looked sunk into the
// sand.
TEST_F(LevelGroundLooks, TheLagoonsNearFloorHasALitLipAlongTheWalkingLine) {
    bool first = true;
    int strips = 0;
    for (const int number : {70, 88}) {
        SCOPED_TRACE("level " + std::to_string(number));
        auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(number, 1136, 640, first, "7"));
        first = false;
        ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const Node* ground = lagoon->_groundNode.get();
        ASSERT_NE(ground, nullptr);
        // the columns a node's picture (and its children's) covers
        std::vector<std::pair<float, float>> hidden;
        const auto spanOf = [&](const Node* node, float margin) { addColumnsCovered(node, margin, &hidden); };
        if (const auto player = lagoon->getPlayer()) spanOf(player.get(), 4);
        for (const auto& fish : lagoon->_bottomFishes)
            if (fish && fish->getBackgroundSprite()) spanOf(fish->getBackgroundSprite(), 10);
        for (const auto& [from, to] : lagoon->_pitSpans) {
            const Vec2 a = pixelOf(ground, Vec2(from, 0)), b = pixelOf(ground, Vec2(to, 0));
            hidden.emplace_back(std::min(a.x, b.x) - 10, std::max(a.x, b.x) + 10);
        }
        const auto clear = [&hidden](int x) {
            return std::none_of(hidden.begin(), hidden.end(),
                                [x](const std::pair<float, float>& h) { return x >= h.first && x <= h.second; });
        };
        const float perPoint = std::fabs(pixelOf(ground, Vec2(0, 0)).y - pixelOf(ground, Vec2(0, 1)).y);
        ASSERT_GT(perPoint, 0.1f);
        for (const auto& [left, stripWidth, surface] : lagoon->_duneStrips) {
            const Vec2 a = pixelOf(ground, Vec2(left + 40, surface)),
                       b = pixelOf(ground, Vec2(left + stripWidth - 40, surface));
            const int line = static_cast<int>(std::lround(a.y));
            const auto row = [&](float under) { return static_cast<int>(std::lround(line + under * perPoint)); };
            if (row(-9) < 0 || row(20) >= height) continue;
            const auto mean = [&](int x, float from, float to) {
                double sum = 0;
                int count = 0;
                for (int y = row(from); y <= row(to); ++y, ++count) sum += brightnessOf(pixelIn(rgba, width, x, y));
                return sum / std::max(1, count);
            };
            int columns = 0, lipped = 0;
            for (int x = std::max(120, static_cast<int>(a.x)); x < std::min(width - 120, static_cast<int>(b.x)); ++x) {
                if (!clear(x)) continue;
                ++columns;
                const double lip = mean(x, 0, 6);
                lipped += lip >= mean(x, 10, 20) + 10 && lip >= mean(x, -9, -3) + 10;
            }
            if (columns < 100) continue;
            ++strips;
            EXPECT_GE(lipped * 4, columns * 3) << "the floor's top edge along the walking line at row " << line
                                               << " is no lit lip: " << lipped << " of " << columns << " columns";
        }
        keepForALook("lagoon_lip_" + std::to_string(number), rgba, width, height);
    }
    EXPECT_GE(strips, 2) << "too few strips of floor with dunes in sight";
}

// The swamp's pit is dug into the grass, not a slab of earth lying on it: in
// each column of each pit in sight from an eighth of its width in from its
// ends (clear of 26 points round the middle of each den under it, where its
// shaft opens; whole in level 5, cut by the screen's right edge in 18), the
// bank's grass stands over the patch's front edge: from where the grass
// (green over red by 20 of 255 or more) first shows under the mud, 4 to 38
// points under the ground line (20 points under the picture's top), the
// pixels 6 points on down are that grass in three of four. The pit's lit
// peat ended along its front in a pale brown roll, the lit edge of a raised
// slab. No dark line runs down the far wall: in no column are 4 or
// more of the rows from 3 to 14 points under the line darker by 12 of 255
// than both columns 2 points to either side (roots hanging down the wall
// evenly read as the joints of boards or the cracks in a log's bark).
TEST_F(LevelGroundLooks, TheSwampsPitGoesDownIntoTheGroundUnderTheBanksGrass) {
    const int levels[] = {5, 18};
    int pits = 0;
    bool first = true;
    for (const int number : levels) {
        SCOPED_TRACE(number);
        auto* swamp = dynamic_cast<Catch_swamp*>(openLevel(number, 1136, 640, first, "7"));
        first = false;
        ASSERT_NE(swamp, nullptr) << "the level did not open as the swamp";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const std::vector<const Sprite*> hollows = spritesShowing(swamp, "swamp_game_hiding_hollow.png");
        for (int n = 1; n <= 4; ++n)
            for (const Sprite* pit : spritesShowing(swamp, "swamp_game_swamp_" + std::to_string(n) + ".png")) {
                if (!pit->isVisible()) continue;
                const Node* space = pit->getParent();
                const Rect box = pit->getBoundingBox();
                const float line = box.getMaxY() - 20;
                const auto rowAt = [&](float depth) {
                    return static_cast<int>(std::lround(pixelOf(space, Vec2(box.getMidX(), line - depth)).y));
                };
                const int perPoint = std::max(1, rowAt(1) - rowAt(0));
                const int c0 = std::max(
                    0, static_cast<int>(std::lround(pixelOf(space, Vec2(box.getMinX() + box.size.width / 8, line)).x)));
                const int c1 = std::min(
                    width - 1,
                    static_cast<int>(std::lround(pixelOf(space, Vec2(box.getMaxX() - box.size.width / 8, line)).x)));
                // the grass band beside the pit, 16 to 24 points under the line
                double grass = 0;
                for (const float side : {-1.0f, 1.0f}) {
                    const float x0 = side < 0 ? box.getMinX() - 40 : box.getMaxX() + 10;
                    double sum = 0;
                    int count = 0;
                    for (int y = rowAt(16); y <= rowAt(24); ++y)
                        for (int x = static_cast<int>(std::lround(pixelOf(space, Vec2(x0, line)).x));
                             x <= static_cast<int>(std::lround(pixelOf(space, Vec2(x0 + 30, line)).x)); ++x)
                            if (x >= 0 && x < width && y >= 0 && y < height) {
                                sum += brightnessOf(pixelIn(rgba, width, x, y));
                                ++count;
                            }
                    if (count > 100) grass = std::max(grass, sum / count);
                }
                if (grass <= 0) continue;
                int columns = 0, fronted = 0, under = 0, lined = 0;
                const int apart = std::max(2, 2 * perPoint);
                for (int x = c0; x <= c1; ++x) {
                    const float at = levelXOfColumn(space, x);
                    if (std::any_of(hollows.begin(), hollows.end(), [&](const Sprite* hollow) {
                            return hollow->getParent() == space &&
                                   std::fabs(at - hollow->getBoundingBox().getMidX()) < 26;
                        }))
                        continue;
                    // (where the grass first stands under the mud)
                    int front = rowAt(4);
                    while (front < std::min(height - 1, rowAt(38)) &&
                           pixelIn(rgba, width, x, front)[1] < pixelIn(rgba, width, x, front)[0] + 20)
                        ++front;
                    ++columns;
                    if (x - apart >= 0 && x + apart < width) {
                        int rows = 0;
                        for (int y = rowAt(3); y <= std::min(height - 1, rowAt(14)); ++y) {
                            const double here = brightnessOf(pixelIn(rgba, width, x, y));
                            rows += here + 12 <= std::min(brightnessOf(pixelIn(rgba, width, x - apart, y)),
                                                          brightnessOf(pixelIn(rgba, width, x + apart, y)));
                        }
                        lined += rows >= 4 * perPoint;
                    }
                    for (int y = front; y <= front + 6 * perPoint && y < height; ++y) {
                        const unsigned char* p = pixelIn(rgba, width, x, y);
                        ++under;
                        fronted += p[1] >= p[0] + 20;
                    }
                }
                if (columns < 25) continue;
                ++pits;
                EXPECT_GE(fronted * 4, under * 3) << "no grass over the front edge of the pit at x " << box.getMinX()
                                                  << ": " << fronted << " of " << under << " pixels";
                EXPECT_EQ(lined, 0) << "dark lines run down the far wall of the pit at x " << box.getMinX() << " in "
                                    << lined << " columns";
            }
        keepForALook("swamp_pit_down_" + std::to_string(number), rgba, width, height);
    }
    EXPECT_GE(pits, 2) << "too few pits in sight";
}

} // namespace
} // namespace gx::test

namespace gx::test {
namespace {

// Where a run of the swamp's raised flat blocks ends in a bank, the bank is
// one piece of earth with the block, its front's edge following the slope
// down from under the grass's shoulder:
// - from 20 to 50 points under the walking line the earth's outline (the
//   first brown pixel read along the row from outside inward) reaches out
//   at least 1 point further for every 3 points down, so no upright face
//   stands under the shoulder;
// - from 50 to 100 points under the line the earth just outside the block's
//   end (2 to 30 points out, clear of the slope's lit face: 10 points short
//   of the outline) is the block's own earth: its median brightness is
//   within 6 of 255 of the median just inside the end (2 to 14 points in).
// A lighter heap of earth leant on an upright face: a slope piece glued to a
// flat cliff.
TEST_F(LevelGroundLooks, TheSwampsBankIsOnePieceOfEarthDownItsSlope) {
    const Shot shots[] = {{10, 1136, 640}, {10, 1024, 768}};
    int ends = 0;
    bool first = true;
    for (const Shot& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* swamp = dynamic_cast<Catch_swamp*>(openLevel(c.level, c.width, c.height, first));
        first = false;
        ASSERT_NE(swamp, nullptr) << "the level did not open as the swamp";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const auto earth = [&](int x, int y) { return swampEarth(pixelIn(rgba, width, x, y)); };
        for (const auto& [end, out] : openSwampEndsOf(swampBlocksOf(swamp))) {
            const Vec2 inner = pixelOf(swamp, Vec2(end - 15 * out, 125)),
                       outer = pixelOf(swamp, Vec2(end + 110 * out, 20));
            if (std::min(inner.x, outer.x) < 0 || std::max(inner.x, outer.x) >= width || inner.y < 0 ||
                outer.y >= height)
                continue;
            ++ends;
            SCOPED_TRACE("the end at x " + std::to_string(end));
            const auto rowOf = [&](float depth) {
                return static_cast<int>(std::lround(pixelOf(swamp, Vec2(end, 125 - depth)).y));
            };
            const auto columnOf = [&](float reach) {
                return static_cast<int>(std::lround(pixelOf(swamp, Vec2(end + reach * out, 0)).x));
            };
            // how far out of the end the earth reaches on the row
            const auto reachAt = [&](float depth) {
                const int row = rowOf(depth), last = columnOf(-15);
                int column = columnOf(110);
                while (column != last && !earth(column, row)) column -= out;
                return (levelXOfColumn(swamp, column) - end) * out;
            };
            for (float depth = 20; depth < 50; depth += 10) {
                const float here = reachAt(depth), lower = reachAt(depth + 10);
                EXPECT_GE(lower, here + 10 / 3.0f)
                    << "the earth drops sheer from " << depth << " points under the line: " << here << " then " << lower
                    << " points out";
            }
            const auto median = [&](int row, float a, float b) {
                std::vector<double> values;
                for (int x = std::min(columnOf(a), columnOf(b)); x <= std::max(columnOf(a), columnOf(b)); ++x)
                    values.push_back(brightnessOf(pixelIn(rgba, width, x, row)));
                std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
                return values[values.size() / 2];
            };
            for (float depth = 50; depth <= 100; depth += 10) {
                const float reach = std::min(30.0f, reachAt(depth) - 10);
                if (reach < 4) continue;
                const double inside = median(rowOf(depth), -14, -2), outside = median(rowOf(depth), 2, reach);
                EXPECT_NEAR(outside, inside, 6)
                    << depth << " points under the line the bank's earth is not the block's: " << outside << " against "
                    << inside;
            }
        }
        keepForALook("swamp_bank_piece_" + std::to_string(c.width), rgba, width, height);
    }
    EXPECT_GE(ends, 2) << "too few open ends of raised ground in sight";
}

// Under flat snow the frozen soil's side is cut earth, not a ruled pattern:
// its tiles (200 points wide) laid side by side must not show one picture
// over and over. For windows 40 points wide across the side of flat ground
// (the ground's height the same, within a point, every 10 points over 250
// points from the window's left), from 30 points under the surface to the
// screen's foot, the brightness of the window against the same rows
// moved 185 to 215 points on (its best match over those moves, as a mean
// of the rows' and columns' differences) differs by 4 or more in at least
// three of four of them. When one layer tile repeated, most windows matched
// their copy a tile on within 1 and the side read as evenly ruled stripes.
TEST_F(LevelGroundLooks, TheSnowsSideUnderFlatGroundDoesNotRepeatTileByTile) {
    const struct {
        int level, width, height;
        const char* seed;
    } shots[] = {{100, 1136, 640, "7"}, {96, 1136, 640, "7"}, {118, 1136, 640, "7"}};
    int windows = 0, repeating = 0;
    std::string repeats;
    bool first = true;
    for (const auto& c : shots) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* snow = dynamic_cast<Catch_snow*>(openLevel(c.level, c.width, c.height, first, c.seed));
        first = false;
        ASSERT_NE(snow, nullptr) << "the level did not open as the snow";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const Node* layer = snow->_groundLayer.get();
        const float perPoint = std::fabs(pixelOf(layer, Vec2(0, 1)).y - pixelOf(layer, Vec2(0, 0)).y);
        const auto groundAt = [&](float x) {
            RayCastCallbackForGroundOnly ray;
            snow->getWorld()->RayCast(&ray, pixelsToMeters(Vec2(x, snow->getLevelMax().y + 400)),
                                      pixelsToMeters(Vec2(x, snow->getLevelMin().y - 500)));
            return ray.fixture ? metersToPixels(ray.point.x, ray.point.y).y : std::numeric_limits<float>::quiet_NaN();
        };
        const float x0 = pixelOf(layer, Vec2(0, 0)).x, x100 = pixelOf(layer, Vec2(100, 0)).x;
        const auto levelXOfColumn = [&](int column) { return (static_cast<float>(column) - x0) * 100 / (x100 - x0); };
        const auto brightness = [&](int x, int y) { return brightnessOf(pixelIn(rgba, width, x, y)); };
        for (float left = levelXOfColumn(4); left + 250 < levelXOfColumn(width - 4); left += 40) {
            const float line = groundAt(left);
            if (std::isnan(line)) continue;
            bool flat = true;
            for (float x = left; x <= left + 250 && flat; x += 10) flat = std::fabs(groundAt(x) - line) <= 1;
            if (!flat) continue;
            const int column = static_cast<int>(std::lround(pixelOf(layer, Vec2(left, line)).x));
            const int top = static_cast<int>(std::lround(pixelOf(layer, Vec2(left, line - 30)).y));
            const int across = static_cast<int>(std::lround(40 * perPoint));
            if (top >= height - 40) continue;
            double best = std::numeric_limits<double>::max();
            for (int move = static_cast<int>(185 * perPoint); move <= static_cast<int>(215 * perPoint); ++move) {
                if (column + move + across >= width) break;
                double sum = 0;
                int n = 0;
                for (int y = top; y < height - 2; y += 2)
                    for (int dx = 0; dx < across; dx += 2, ++n)
                        sum += std::fabs(brightness(column + dx, y) - brightness(column + move + dx, y));
                if (n > 0) best = std::min(best, sum / n);
            }
            if (best == std::numeric_limits<double>::max()) continue;
            ++windows;
            if (best < 4) {
                ++repeating;
                repeats += " " + std::to_string(c.level) + " at x " + std::to_string(std::lround(left)) + " (" +
                           std::to_string(best) + ")";
            }
        }
        keepForALook("snow_side_" + std::to_string(c.level), rgba, width, height);
    }
    EXPECT_GE(windows, 6) << "too little flat snow ground in sight";
    EXPECT_LE(repeating * 4, windows) << repeating << " of " << windows
                                      << " windows of the side repeat a tile on:" << repeats;
}

// The snow's layered ground runs on into a cliff's face: where the ground
// drops into a chasm its frozen layers carry across the cut and end at the
// face's own edge, not at a straight line down the cut with a narrow strip
// of plain soil glued on beside it. On every snow level that lays a cliff
// (each opened at 1024x768; the cliffs in sight checked), on the rows from
// 90 to 200 points under the ground's line, the colour 3 points inside the
// ground and 3 points out into the face differ by 45 or less (as the sum of
// the red, green and blue differences) on nine rows in ten. The face drew
// one plain brown beside the ground's grey and white bands, so most rows
// differed there by far more.
TEST_F(LevelGroundLooks, TheSnowsLayeredGroundRunsOnIntoItsCliffsFaces) {
    // every snow level of the catalogue whose layout drops into a chasm
    const int levels[] = {93,  94,  95,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107,
                          108, 109, 110, 111, 112, 113, 114, 115, 117, 187, 190, 191, 192, 193};
    int faces = 0;
    bool first = true;
    for (const int number : levels) {
        SCOPED_TRACE("level " + std::to_string(number));
        auto* snow = dynamic_cast<Catch_snow*>(openLevel(number, 1024, 768, first));
        first = false;
        ASSERT_NE(snow, nullptr) << "the level did not open as the snow";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height, true);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        for (const Sprite* face : spritesShowing(snow, "snow_ground_cliff_1.png")) {
            if (!face->isVisible()) continue;
            const Node* space = face->getParent();
            const float cut = face->getPositionX();
            const float line = face->getPositionY() + Catch_snow::kGroundLift;
            // (the face reaches out to the right of its cut; a mirrored one
            // to the left)
            const float out = face->getScaleX() > 0 ? 1.0f : -1.0f;
            const auto [rows, apart, worst] = compareAcrossACut(rgba, width, height, space, cut, out, line, 90, 200);
            if (rows < 60) continue;
            ++faces;
            EXPECT_LE(apart * 10, rows) << "the cliff at x " << cut
                                        << ": the ground and its face differ across the cut on " << apart << " of "
                                        << rows << " rows (by up to " << worst << ")";
        }
        keepForALook("snow_cliff_faces_" + std::to_string(number), rgba, width, height);
    }
    EXPECT_GE(faces, 8) << "too few cliffs in sight";
}

// Raised ground that stands on lower ground ends as a cliff does: its
// layers run on into a face, not down a ruler-straight line to the ground
// beside it with the sky showing past it. Level 189 lays one such ledge,
// its fill from x 0 over 500 points at height 100 on the floor, and opens
// with it in sight (at 1136x640 and at 1024x768, seed 3; the ends in sight
// checked). On the rows from 20 to 90 points under the ledge's line (its
// foot lies 100 under it), the colour 3 points inside the ledge's end and 3
// points out past it differ by 45 or less (as the sum of the red, green and
// blue differences) on nine rows in ten. Cut straight, the rock stood
// against the pale sky on every row. A pebble the strip scatters over its
// ground may lie across the end, on the face as on the ledge; the rows it
// covers at either point are no layer's and are left out.
TEST_F(LevelGroundLooks, ARaisedLedgeEndsInAFaceNotAStraightCut) {
    struct End {
        float x, out;
    };
    const End ends[] = {{0, -1}, {500, 1}};
    int seen = 0;
    bool first = true;
    for (const Shot& c : {Shot{189, 1136, 640}, Shot{189, 1024, 768}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* snow = dynamic_cast<Catch_snow*>(openLevel(c.level, c.width, c.height, first, "3"));
        first = false;
        ASSERT_NE(snow, nullptr) << "the level did not open as the snow";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height, true);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const Node* space = snow->_groundLayer.get();
        const float line = 100 + Catch_snow::kGroundLift;
        std::vector<Rect> pebbles;
        for (int n = 1; n <= 5; ++n)
            for (const Sprite* ball : spritesShowing(space, "snow_ground_detail_ball_" + std::to_string(n) + ".png"))
                if (ball->getParent() == space) pebbles.push_back(ball->getBoundingBox());
        const auto onAPebble = [&](const Vec2& at) {
            return std::any_of(pebbles.begin(), pebbles.end(), [&](const Rect& r) {
                return at.x >= r.getMinX() - 1 && at.x <= r.getMaxX() + 1 && at.y >= r.getMinY() - 1 &&
                       at.y <= r.getMaxY() + 1;
            });
        };
        for (const End& end : ends) {
            const auto [rows, apart, worst] = compareAcrossACut(
                rgba, width, height, space, end.x, end.out, line, 20, 90,
                [&](const Vec2& inside, const Vec2& outside) { return onAPebble(inside) || onAPebble(outside); });
            if (rows < 50) continue;
            ++seen;
            EXPECT_LE(apart * 10, rows) << "the ledge's end at x " << end.x << ": the ground and what lies past it"
                                        << " differ on " << apart << " of " << rows << " rows (by up to " << worst
                                        << ")";
        }
        keepForALook("ledge_faces_" + std::to_string(c.width), rgba, width, height);
    }
    EXPECT_GE(seen, 2) << "too few of the ledge's ends in sight";
}

TEST_F(LevelGroundLooks, TheSnowsDropBetweenTwoCliffsGoesDownIntoTheDarkNotTheSky) {
    // every snow level of the catalogue whose layout drops into a chasm
    const int levels[] = {93,  94,  95,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107,
                          108, 109, 110, 111, 112, 113, 114, 115, 117, 187, 190, 191, 192, 193};
    int drops = 0, walls = 0, sides = 0;
    bool first = true;
    for (const int number : levels) {
        SCOPED_TRACE("level " + std::to_string(number));
        auto* snow = dynamic_cast<Catch_snow*>(openLevel(number, 1024, 768, first, "51"));
        first = false;
        ASSERT_NE(snow, nullptr) << "the level did not open as the snow";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = levelPicture(&width, &height, true);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        // the faces from left to right: one reaching right (the ground on
        // its left ends there), then the next reaching left, with the drop
        // between their cuts
        std::vector<const Sprite*> faces;
        for (const Sprite* face : spritesShowing(snow, "snow_ground_cliff_1.png"))
            if (face->isVisible()) faces.push_back(face);
        std::sort(faces.begin(), faces.end(),
                  [](const Sprite* a, const Sprite* b) { return a->getPositionX() < b->getPositionX(); });
        for (size_t i = 1; i < faces.size(); ++i) {
            const Sprite* from = faces[i - 1];
            const Sprite* to = faces[i];
            if (from->getScaleX() < 0 || to->getScaleX() > 0) continue;
            const Node* space = from->getParent();
            const float left = from->getPositionX(), right = to->getPositionX();
            const float lips = std::min(from->getPositionY(), to->getPositionY()) + Catch_snow::kGroundLift;
            // (the solid cliffs reach 71 points out from their cuts; the
            // open drop lies between)
            const float l = left + 71 + 0.25f * (right - left - 142), r = right - 71 - 0.25f * (right - left - 142);
            int rows = 0, lit = 0;
            double brightest = 0;
            for (float depth = 60; depth <= 200; depth += 2) {
                const Vec2 a = pixelOf(space, Vec2(l, lips - depth)), b = pixelOf(space, Vec2(r, lips - depth));
                const int y = static_cast<int>(std::lround(a.y));
                const int x0 = std::max(0, static_cast<int>(std::lround(a.x)));
                const int x1 = std::min(width - 1, static_cast<int>(std::lround(b.x)));
                if (y < 0 || y >= height || x1 - x0 < 8) continue;
                // (the row's middle brightness: a falling flake does not
                // light it)
                std::vector<double> row;
                for (int x = x0; x <= x1; ++x) row.push_back(brightnessOf(pixelIn(rgba, width, x, y)));
                std::nth_element(row.begin(), row.begin() + row.size() / 2, row.end());
                const double middle = row[row.size() / 2];
                ++rows;
                brightest = std::max(brightest, middle);
                if (middle >= 100) ++lit;
            }
            if (rows < 20) continue;
            ++drops;
            EXPECT_EQ(lit, 0) << "the drop from x " << left << " to " << right << ": " << lit << " of " << rows
                              << " rows from 60 to 200 points under its lips are lit (brightness up to " << brightest
                              << "), the sky showing under the ground";
            // The far wall's rock shows no straight band across the drop:
            // its beds wave, so from one row to the next the colour steps
            // (by more than 24, as the sum of the red, green and blue
            // differences) on a part of the columns only, never on nine in
            // ten of them across the open drop (between the cliffs' rims,
            // 100 pixels or more of it in sight; the beds' waves are long),
            // from 20 points under its lips down to the
            // window's foot (above the bushes that stand in front at the
            // level's foot). Rows of rock tiles stood on one another met in
            // a ruler-straight line there.
            float bushTop = 1e9f;
            for (const Sprite* bush : spritesShowing(director->getRunningScene(), "snow_cliff_bushes.png")) {
                const Rect box = bush->getBoundingBox();
                bushTop = std::min(bushTop, pixelOf(bush->getParent(), Vec2(box.getMidX(), box.getMaxY())).y);
            }
            int bands = 0, bandAt = 0, judgedRows = 0;
            for (float depth = 20; depth <= 600; depth += 1) {
                const Vec2 a = pixelOf(space, Vec2(left + 71, lips - depth));
                const Vec2 b = pixelOf(space, Vec2(right - 71, lips - depth));
                const int y = static_cast<int>(std::lround(a.y));
                if (y >= bushTop) break;
                const int x0 = std::max(0, static_cast<int>(std::lround(a.x)));
                const int x1 = std::min(width - 1, static_cast<int>(std::lround(b.x)));
                if (y < 1 || y >= height || x1 - x0 < 100) continue;
                ++judgedRows;
                int columns = 0, steps = 0;
                for (int x = x0; x <= x1; ++x) {
                    const unsigned char* p = pixelIn(rgba, width, x, y);
                    const unsigned char* q = pixelIn(rgba, width, x, y - 1);
                    ++columns;
                    steps += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
                }
                if (steps * 10 >= columns * 9) {
                    ++bands;
                    bandAt = static_cast<int>(depth);
                }
            }
            EXPECT_EQ(bands, 0) << "the drop from x " << left << " to " << right << ": its wall's colour changes along"
                                << " a straight line across it on " << bands << " rows (the last " << bandAt
                                << " points under its lips)";
            if (judgedRows >= 150) ++walls;
            // Each side of the drop is the broken rock of a cliff's face, not
            // a ruler's line: on the rows from 10 to 280 points under its
            // lips (above the bushes, in the window), the face's edge is the
            // steepest rise of brightness within 2 points walking from 85 to
            // 6 points out from its cut (from the far wall onto the face);
            // over no 30 points of rows running does it keep within a point
            // of one column. The face stood upright from under its rim over
            // some 45 points, then fell in one smooth line.
            const float perPoint =
                (pixelOf(space, Vec2(left + 100, lips)).x - pixelOf(space, Vec2(left, lips)).x) / 100;
            const auto bright = [&](int x, int y) {
                return brightnessOf(pixelIn(rgba, width, std::clamp(x, 0, width - 1), y));
            };
            for (const auto& [cut, out] : {std::pair<float, int>(left, 1), std::pair<float, int>(right, -1)}) {
                const int c = static_cast<int>(std::lround(pixelOf(space, Vec2(cut, lips)).x));
                const int near = c + out * static_cast<int>(std::lround(6 * perPoint));
                const int far = c + out * static_cast<int>(std::lround(85 * perPoint));
                if (std::min(near, far) < 0 || std::max(near, far) >= width) continue;
                const int two = std::max(1, static_cast<int>(std::lround(2 * perPoint)));
                int rows = 0, longest = 0, run = 0, column = -1, at = -1;
                for (float depth = 10; depth <= 280; depth += 1 / perPoint) {
                    const int y = static_cast<int>(std::lround(pixelOf(space, Vec2(cut, lips - depth)).y));
                    if (y < 0 || y >= height || y >= bushTop) break;
                    ++rows;
                    double steepest = -1e9;
                    int edge = far;
                    for (int x = far; x != near; x -= out) {
                        const double rise = bright(x - out * two, y) - bright(x, y);
                        if (rise > steepest) {
                            steepest = rise;
                            edge = x;
                        }
                    }
                    if (column >= 0 && std::abs(edge - column) <= perPoint) {
                        ++run;
                    } else {
                        column = edge;
                        run = 1;
                    }
                    if (run > longest) {
                        longest = run;
                        at = static_cast<int>(depth);
                    }
                }
                if (rows < 30 * perPoint) continue;
                ++sides;
                EXPECT_LT(longest, 30 * perPoint) << "the drop's side at x " << cut << " runs straight down over "
                                                  << longest << " rows, to " << at << " points under its lips";
            }
        }
        keepForALook("snow_drop_" + std::to_string(number), rgba, width, height);
    }
    EXPECT_GE(drops, 5) << "too few drops in sight";
    EXPECT_GE(walls, 5) << "too few walls seen 150 rows down";
    EXPECT_GE(sides, 8) << "too few sides of drops in sight";
}

} // namespace
} // namespace gx::test
