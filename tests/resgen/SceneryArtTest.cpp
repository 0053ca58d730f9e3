// The scenery the levels and the kiosk stand about (trees, forests, bushes,
// clouds, rocks, the grill, the billboards), read from the resource tree the
// build made: each is drawn art, never a bare shape of the pen. A bare shape
// shows in two ways: a fill of one flat colour, and an outline that is a
// perfect ellipse, triangle or box, smooth all round. Drawn foliage and
// clouds are built of many small clumps, needles and puffs, so their outline
// is notched all along it.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// The groups whose frames stand in a level's or the kiosk's scene.
bool sceneGroup(const std::string& group) {
    return startsWith(group, "level_assets_") || startsWith(group, "bg_assets_") || group == "kiosk_assets";
}

// The scenery's subjects: the things a scene stands about. (Ground, water,
// buildings and the far ranges are the level's own land; the props a player
// meets have their own rules.)
bool scenerySubject(const std::string& subject) {
    static const char* const kSubjects[] = {"tree", "bush", "cloud", "rock", "mushrooms", "grill", "billboard"};
    for (const char* s : kSubjects)
        if (subject == s) return true;
    return false;
}

// The things that stand about a level as its furniture: the lagoon floor's
// corals, clams, vents and sunken junk (a car, a boat, a submarine, a deck
// chair, a parasol, a bin), the beach's ice-cream van. Drawn of parts, they
// are lit as one thing; their outlines are their makers' and may be smooth.
bool furnitureSubject(const std::string& subject) {
    static const char* const kSubjects[] = {"coral",     "clam",      "vent",    "car", "wreck",
                                            "submarine", "deckchair", "parasol", "bin"};
    for (const char* s : kSubjects)
        if (subject == s) return true;
    return false;
}

std::vector<GameFrame> sceneryFrames(bool withFurniture = false) {
    std::vector<GameFrame> out;
    for (const GameFrame& g : gameFrames())
        if (sceneGroup(g.group) && (scenerySubject(g.subject) || (withFurniture && furnitureSubject(g.subject))))
            out.push_back(g);
    return out;
}

// A shape filled flat is mostly one colour: a lit, shaded and textured
// drawing changes colour from pixel to pixel. No one exact colour may cover
// a third of a scenery or furniture frame's solid pixels (its dark ink aside).
TEST(SceneryArt, NoSceneryIsFilledWithOneFlatColour) {
    const std::vector<GameFrame> frames = sceneryFrames(true);
    ASSERT_FALSE(frames.empty());
    for (const GameFrame& g : frames) {
        SCOPED_TRACE(g.group + ": " + g.name);
        const SheetFrame f = sheetFrame(g.group, g.name);
        ASSERT_TRUE(f.ok);
        const ColourSpread spread = colourSpread(f, 128, 50);
        const int solid = spread.solid;
        if (solid == 0) continue; // all ink or clear: the other rules speak of it
        const int commonest = spread.commonest;
        EXPECT_LT(commonest * 3, solid) << "one flat colour covers " << commonest << " of " << solid << " solid pixels";
    }
}

// The outer outlines of a frame's solid parts (cover over half), each a
// closed walk round the part's edge pixel by pixel, clockwise; parts of
// fewer than `minArea` pixels are left out.
std::vector<std::vector<std::pair<int, int>>> outlines(const SheetFrame& f, int minArea) {
    const int w = f.w + 2, h = f.h + 2;
    std::vector<unsigned char> on(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) on[static_cast<size_t>(y + 1) * w + x + 1] = f.at(x, y)[3] >= 128;
    const auto solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && on[static_cast<size_t>(y) * w + x] != 0;
    };
    std::vector<int> label(on.size(), 0);
    std::vector<std::vector<std::pair<int, int>>> out;
    int next = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!solid(x, y) || label[static_cast<size_t>(y) * w + x]) continue;
            // the part, 8-connected; its first pixel in reading order is on
            // its outer edge with clear ground to its left
            ++next;
            int area = 0;
            std::vector<std::pair<int, int>> stack{{x, y}};
            label[static_cast<size_t>(y) * w + x] = next;
            while (!stack.empty()) {
                const auto [cx, cy] = stack.back();
                stack.pop_back();
                ++area;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        if (!solid(nx, ny) || label[static_cast<size_t>(ny) * w + nx]) continue;
                        label[static_cast<size_t>(ny) * w + nx] = next;
                        stack.emplace_back(nx, ny);
                    }
            }
            if (area < minArea) continue;
            // Moore-neighbour tracing, clockwise (the y axis points down):
            // from each edge pixel, look round it from the clear neighbour
            // the walk came by to the next solid one
            static const int kDx[8] = {-1, -1, 0, 1, 1, 1, 0, -1}, kDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
            const auto dirTo = [](int dx, int dy) {
                for (int d = 0; d < 8; ++d)
                    if (kDx[d] == dx && kDy[d] == dy) return d;
                return 0;
            };
            std::vector<std::pair<int, int>> walk{{x, y}};
            int cx = x, cy = y, back = 0; // its left neighbour is clear
            for (size_t guard = 0; guard < on.size() * 4; ++guard) {
                int k = 1;
                for (; k <= 8; ++k) {
                    const int d = (back + k) % 8;
                    if (solid(cx + kDx[d], cy + kDy[d])) break;
                }
                if (k > 8) break; // a lone pixel
                const int d = (back + k) % 8, clear = (back + k - 1) % 8;
                const int bx = cx + kDx[clear], by = cy + kDy[clear];
                cx += kDx[d];
                cy += kDy[d];
                back = dirTo(bx - cx, by - cy);
                if (cx == x && cy == y) break;
                walk.emplace_back(cx, cy);
            }
            out.push_back(walk);
        }
    return out;
}

// The dents along an outline: runs of it that turn the other way than the
// outline goes round (concave), by more than a small angle over `reach`
// pixels each side, so that a pixel staircase along a straight or round
// edge counts as none.
int dentsIn(const std::vector<std::pair<int, int>>& walk, int reach) {
    const int n = static_cast<int>(walk.size());
    if (n < 4 * reach) return 0;
    std::vector<double> turn(n);
    double total = 0;
    for (int i = 0; i < n; ++i) {
        const auto& a = walk[(i - reach + n) % n];
        const auto& b = walk[i];
        const auto& c = walk[(i + reach) % n];
        const double ux = b.first - a.first, uy = b.second - a.second, vx = c.first - b.first, vy = c.second - b.second;
        turn[i] = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        total += turn[i];
    }
    const double way = total >= 0 ? 1 : -1, bend = 0.5;
    int dents = 0;
    bool inDent = way * turn[n - 1] < -bend;
    for (int i = 0; i < n; ++i) {
        const bool dent = way * turn[i] < -bend;
        if (dent && !inDent) ++dents;
        inDent = dent;
    }
    return dents;
}

// Foliage and clouds: the scenery whose outline nature makes irregular
// (the wood of stumps, logs and trunks, the pots, the rocks and the things
// made by hand are left to the rule above).
bool ragged(const GameFrame& g) {
    if (g.subject != "tree" && g.subject != "bush" && g.subject != "cloud") return false;
    static const char* const kWood[] = {"stump", "log", "trunk", "branch", "sapling", "bottom", "pot"};
    for (const char* w : kWood)
        if (g.detail.find(w) != std::string::npos) return false;
    return true;
}

// A bare ellipse, triangle or box turns one way all round its outline; so
// does a heap of a few of them, but for a dent where two meet. A crown of
// leaf clumps, a pine's ragged tiers, a palm's feathered fronds and a cloud's
// puffs dent their outline every few points. Each foliage or cloud frame
// shows a dent at least every 60 points of its outline (its parts of a
// hundred pixels and more; the hd tree is a pixel a point).
TEST(SceneryArt, FoliageAndCloudsHaveRaggedOutlines) {
    constexpr int kPointsPerDent = 60, kReach = 3;
    int checked = 0;
    for (const GameFrame& g : sceneryFrames()) {
        if (!ragged(g)) continue;
        SCOPED_TRACE(g.group + ": " + g.name);
        const SheetFrame f = sheetFrame(g.group, g.name);
        ASSERT_TRUE(f.ok);
        int length = 0, dents = 0;
        for (const auto& walk : outlines(f, 100)) {
            length += static_cast<int>(walk.size());
            dents += dentsIn(walk, kReach);
        }
        if (length < kPointsPerDent) continue; // a sprig too small to show an outline
        ++checked;
        EXPECT_LE(length, dents * kPointsPerDent) << dents << " dents along " << length << " points of outline";
    }
    EXPECT_GT(checked, 0);
}

} // namespace
} // namespace gx::test
