// The world map's backgrounds, read from the resource tree the build made:
// each area's island reads as that place seen from above, a land with woods,
// hills and water toward its coast round open ground in its middle, with landmarks of
// its own kind that no other area's island has (not only the same picture in
// another tint), and its dotted route runs from one landmark to another, its
// ends vanishing under something drawn rather than stopping on open ground,
// each marked by a flag.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/renderer/Image.h"

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

struct Picture {
    bool ok = false;
    int w = 0, h = 0;
    std::vector<unsigned char> rgb; // 3 bytes a pixel, top row first
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};

Picture readBackground(const std::string& area) {
    Picture pic;
    auto* image = new Image();
    if (image->initWithImageFile(builtResourceRoot() + "/resources-hd/worldmap/world_map_" + area + ".jpg") &&
        image->getRenderFormat() == Texture2D::PixelFormat::RGB888) {
        pic.w = image->getWidth();
        pic.h = image->getHeight();
        pic.rgb.assign(image->getData(), image->getData() + image->getDataLen());
        pic.ok = pic.rgb.size() == static_cast<size_t>(pic.w) * pic.h * 3;
    }
    image->release();
    return pic;
}

// The sea and its shallows are blue; sand, grass, snow and streets not.
bool isSea(const unsigned char* p) {
    return p[2] - p[0] > 60 && p[2] >= p[1];
}

// The route's dots: a trail brown.
bool isTrail(const unsigned char* p) {
    return std::abs(p[0] - 138) < 35 && std::abs(p[1] - 90) < 35 && std::abs(p[2] - 42) < 35 && p[0] - p[2] > 60;
}

// What a reader looks for on each area's island, each told by its colour.
struct Landmark {
    const char* area;
    const char* what;
    std::function<bool(const Picture&, int, int)> is;
};

// Blue water with land all round it: along its row and its column there is
// land on both sides before the picture's edge (the sea round the island
// reaches an edge on one side).
bool isInlandWater(const Picture& pic, int x, int y) {
    if (!isSea(pic.at(x, y))) return false;
    const auto landToward = [&](int dx, int dy) {
        for (int cx = x + dx, cy = y + dy; cx >= 0 && cy >= 0 && cx < pic.w && cy < pic.h; cx += dx, cy += dy)
            if (!isSea(pic.at(cx, cy))) return true;
        return false;
    };
    return landToward(1, 0) && landToward(-1, 0) && landToward(0, 1) && landToward(0, -1);
}

const std::vector<Landmark>& landmarks() {
    static const std::vector<Landmark> table = {
        {"swamp", "dark still pools",
         [](const Picture& pic, int x, int y) {
             const unsigned char* p = pic.at(x, y);
             return std::max({p[0], p[1], p[2]}) < 80 && p[1] >= p[0] && p[2] + 4 >= p[0] && p[1] - p[2] < 20;
         }},
        {"beach", "straw thatch and canvas shades",
         [](const Picture& pic, int x, int y) {
             const unsigned char* p = pic.at(x, y);
             return p[0] >= 170 && p[0] - p[1] >= 35 && p[1] - p[2] >= 40;
         }},
        {"lagoon", "a lagoon inside the island", isInlandWater},
        {"snow", "the grey-blue rock of a peak",
         [](const Picture& pic, int x, int y) {
             const unsigned char* p = pic.at(x, y);
             const int top = std::max({p[0], p[1], p[2]});
             return p[2] - p[0] >= 20 && p[2] - p[0] <= 60 && p[1] >= p[0] && p[2] >= p[1] && top >= 100 && top <= 190;
         }},
        {"city", "asphalt streets",
         [](const Picture& pic, int x, int y) {
             const unsigned char* p = pic.at(x, y);
             const int top = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
             return top - low < 16 && top >= 70 && top <= 120;
         }},
    };
    return table;
}

// The share of the island's middle (a fifth in from each side) that holds
// the landmark.
double shareOf(const Picture& pic, const Landmark& mark) {
    int found = 0, all = 0;
    for (int y = pic.h / 5; y < pic.h * 4 / 5; ++y)
        for (int x = pic.w / 5; x < pic.w * 4 / 5; ++x) {
            ++all;
            found += mark.is(pic, x, y);
        }
    return static_cast<double>(found) / all;
}

class WorldMapArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(builtResourceRoot().empty()) << "GX_RESOURCES is not set"; }
};

// Each area's island holds a landmark of its own kind over at least a
// hundredth of its middle, and each other area's island hardly any of it
// (a tint of the same picture would carry its landmarks over).
TEST_F(WorldMapArt, EachAreasIslandHasLandmarksOfItsOwnKind) {
    std::vector<Picture> pics;
    for (const Landmark& mark : landmarks()) {
        pics.push_back(readBackground(mark.area));
        ASSERT_TRUE(pics.back().ok) << mark.area;
    }
    for (size_t i = 0; i < landmarks().size(); ++i) {
        const Landmark& mark = landmarks()[i];
        const double own = shareOf(pics[i], mark);
        EXPECT_GE(own, 0.01) << "the " << mark.area << " shows too little of " << mark.what;
        for (size_t j = 0; j < pics.size(); ++j) {
            if (j == i) continue;
            const double other = shareOf(pics[j], mark);
            EXPECT_LT(other * 5, own) << "the " << landmarks()[j].area << " shows " << mark.what << " too (" << other
                                      << " of its middle, against " << own << " on the " << mark.area << ")";
        }
    }
}

// How the land reads at a glance, cell by cell: a cell of the picture holds
// something drawn (a crown and its shadow, a hill's shaded side, a stream,
// a rock) where its pixels' brightness spreads widely, the brightest tenth
// far over the darkest tenth; a plain green, or a gradient across it, does
// not. The route's dots are left out, as they cross open ground too.
struct CellCount {
    int cells = 0, drawn = 0;
    double share() const { return cells ? static_cast<double>(drawn) / cells : 0; }
};

// Counts the land cells (16 pixels a side, none holding the sea) whose
// middle lies in the rectangle `in` (left, top, right, bottom: fractions of
// the picture).
CellCount drawnCells(const Picture& pic, const std::array<double, 4>& in) {
    CellCount count;
    const int cell = 16;
    for (int y0 = 0; y0 + cell <= pic.h; y0 += cell)
        for (int x0 = 0; x0 + cell <= pic.w; x0 += cell) {
            const double fx = (x0 + cell / 2.0) / pic.w, fy = (y0 + cell / 2.0) / pic.h;
            if (fx < in[0] || fx > in[2] || fy < in[1] || fy > in[3]) continue;
            std::vector<int> light;
            bool sea = false;
            for (int y = y0; y < y0 + cell; ++y)
                for (int x = x0; x < x0 + cell; ++x) {
                    const unsigned char* p = pic.at(x, y);
                    sea = sea || isSea(p);
                    if (!isTrail(p)) light.push_back(p[0] * 3 + p[1] * 6 + p[2]);
                }
            if (sea || light.size() < cell * cell / 2) continue;
            std::sort(light.begin(), light.end());
            ++count.cells;
            count.drawn += light[light.size() * 9 / 10] - light[light.size() / 10] >= 28 * 10;
        }
    return count;
}

// Each island reads as a land and not a plate of one colour: toward its
// coast on its left and on its right (the top holds the places' water,
// peaks and streets), its land holds what a map shows of a place (woods of
// crowns with their shadows, hills shaded on one side, water, rocks) over a
// good share of each side; while the middle, where the droids search and
// the markers stand, stays open ground, with far less drawn on it than
// toward the coast.
TEST_F(WorldMapArt, EachIslandsLandHoldsWoodsHillsAndWaterTowardItsCoast) {
    const std::array<double, 4> middle = {0.3, 0.4, 0.7, 0.66};
    struct Side {
        const char* name;
        std::array<double, 4> box;
    };
    const Side sides[] = {
        {"left", {0.13, 0.22, 0.27, 0.78}},
        {"right", {0.73, 0.22, 0.87, 0.78}},
    };
    for (const char* area : {"swamp", "beach", "lagoon", "snow", "city"}) {
        SCOPED_TRACE(area);
        const Picture pic = readBackground(area);
        ASSERT_TRUE(pic.ok);
        CellCount coast;
        for (const Side& side : sides) {
            const CellCount c = drawnCells(pic, side.box);
            ASSERT_GT(c.cells, 20) << side.name;
            EXPECT_GE(c.share(), 0.22) << "the land's " << side.name << " side is open ground: something drawn in "
                                       << c.drawn << " of its " << c.cells << " cells";
            coast.cells += c.cells;
            coast.drawn += c.drawn;
        }
        const CellCount calm = drawnCells(pic, middle);
        ASSERT_GT(calm.cells, 50);
        EXPECT_LT(calm.share() * 2, coast.share())
            << "the middle holds as much as the land toward the coast: " << calm.drawn << " of " << calm.cells
            << " cells there, " << coast.drawn << " of " << coast.cells << " toward the coast";
    }
}

// The island's open middle, where the droids search (from a quarter in
// from each side, and from a third down to under three quarters), reads as
// the lie of a land and not one flat colour: cut into blocks of 32 pixels,
// the blocks of plain ground (no crown, stone, hut or trail in any of their
// cells, and no water) make up most of it, so it stays calm; and among them
// a tenth or more stand lighter than the blocks round them, and a tenth or
// more darker, by a quarter of a step of ten on the lightness scale or
// more: meadows, glades, swells of the ground. A plate of one green, or one
// shaded smoothly from its middle out, has neither.
TEST_F(WorldMapArt, EachIslandsOpenMiddleVariesSoftlyInLightness) {
    const int block = 32, cell = 16;
    for (const char* area : {"swamp", "beach", "lagoon", "snow", "city", "home_left"}) {
        SCOPED_TRACE(area);
        const Picture pic = readBackground(area);
        ASSERT_TRUE(pic.ok);
        const int x0 = pic.w * 26 / 100, x1 = pic.w * 74 / 100, y0 = pic.h * 34 / 100, y1 = pic.h * 72 / 100;
        const int across = (x1 - x0) / block, down = (y1 - y0) / block;
        // each plain block's mean lightness (-1 where it is not plain)
        std::vector<double> mean(static_cast<size_t>(across) * down, -1);
        int plain = 0;
        for (int by = 0; by < down; ++by)
            for (int bx = 0; bx < across; ++bx) {
                bool drawn = false;
                long sum = 0;
                for (int cy = 0; cy < block && !drawn; cy += cell)
                    for (int cx = 0; cx < block && !drawn; cx += cell) {
                        std::vector<int> light;
                        for (int y = 0; y < cell; ++y)
                            for (int x = 0; x < cell; ++x) {
                                const unsigned char* p = pic.at(x0 + bx * block + cx + x, y0 + by * block + cy + y);
                                drawn = drawn || isSea(p) || isTrail(p);
                                light.push_back(p[0] * 3 + p[1] * 6 + p[2]);
                                sum += light.back();
                            }
                        std::sort(light.begin(), light.end());
                        drawn = drawn || light[light.size() * 9 / 10] - light[light.size() / 10] >= 28 * 10;
                    }
                if (drawn) continue;
                ++plain;
                mean[static_cast<size_t>(by) * across + bx] = static_cast<double>(sum) / (block * block);
            }
        EXPECT_GE(plain * 5, across * down * 3)
            << "only " << plain << " of the middle's " << across * down << " blocks are plain ground";
        int lighter = 0, darker = 0, judged = 0;
        for (int by = 0; by < down; ++by)
            for (int bx = 0; bx < across; ++bx) {
                const double own = mean[static_cast<size_t>(by) * across + bx];
                if (own < 0) continue;
                double round = 0;
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = bx + dx, ny = by + dy;
                        if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= across || ny >= down) continue;
                        const double m = mean[static_cast<size_t>(ny) * across + nx];
                        if (m < 0) continue;
                        round += m;
                        ++n;
                    }
                if (n < 5) continue;
                ++judged;
                const double by10 = own - round / n;
                lighter += by10 > 25;
                darker += by10 < -25;
            }
        ASSERT_GT(judged, 30);
        EXPECT_GE(lighter * 10, judged) << "only " << lighter << " of " << judged
                                        << " plain blocks stand lighter than the ground round them";
        EXPECT_GE(darker * 10, judged) << "only " << darker << " of " << judged
                                       << " plain blocks stand darker than the ground round them";
    }
}

// The route's trail on a background: its dots joined across their gaps
// into trails (`label` numbers each trail pixel's trail), the pixels of the
// route's trails, and how far across the picture they run.
struct RouteTrail {
    std::vector<int> label;
    std::vector<int> route; // pixel indices, y * width + x
    int left = 0, right = 0;
};

RouteTrail findRoute(const Picture& pic) {
    RouteTrail found;
    const int w = pic.w, h = pic.h;
    std::vector<char> trail(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) trail[static_cast<size_t>(y) * w + x] = isTrail(pic.at(x, y));
    // the dots joined across their gaps into trails; the route is the longest
    const int gap = 10;
    std::vector<int>& label = found.label;
    label.assign(trail.size(), -1);
    std::vector<std::vector<int>> trails;
    for (size_t start = 0; start < trail.size(); ++start) {
        if (!trail[start] || label[start] >= 0) continue;
        const int id = static_cast<int>(trails.size());
        trails.emplace_back();
        std::vector<int> todo{static_cast<int>(start)};
        label[start] = id;
        while (!todo.empty()) {
            const int q = todo.back();
            todo.pop_back();
            trails[id].push_back(q);
            const int qx = q % w, qy = q / w;
            for (int dy = -gap; dy <= gap; ++dy)
                for (int dx = -gap; dx <= gap; ++dx) {
                    const int nx = qx + dx, ny = qy + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const int n = ny * w + nx;
                    if (!trail[n] || label[n] >= 0) continue;
                    label[n] = id;
                    todo.push_back(n);
                }
        }
    }
    // The route's trails: those running a tenth of the picture across
    // or more (a landmark laid over the route parts it). Together they
    // run across a quarter of it at least.
    const auto spanOf = [w](const std::vector<int>& t) {
        int lo = w, hi = 0;
        for (int q : t) lo = std::min(lo, q % w), hi = std::max(hi, q % w);
        return std::make_pair(lo, hi);
    };
    std::vector<int>& route = found.route;
    int& left = found.left;
    int& right = found.right;
    left = w, right = 0;
    for (const auto& t : trails) {
        const auto [lo, hi] = spanOf(t);
        if (hi - lo < w / 10) continue;
        route.insert(route.end(), t.begin(), t.end());
        left = std::min(left, lo), right = std::max(right, hi);
    }
    return found;
}

// A dot is an end where the trail within a reach lies to one side of it:
// the mean offset of the trail's pixels round it is long.
std::vector<std::pair<int, int>> routeEnds(const Picture& pic, const RouteTrail& found) {
    const int w = pic.w, h = pic.h;
    const std::vector<int>& label = found.label;
    const int reach = 24;
    std::vector<std::pair<int, int>> ends;
    for (int q : found.route) {
        const int qx = q % w, qy = q / w;
        double sx = 0, sy = 0;
        int n = 0;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const int nx = qx + dx, ny = qy + dy;
                if (dx * dx + dy * dy > reach * reach || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                if (label[static_cast<size_t>(ny) * w + nx] != label[q]) continue;
                sx += dx, sy += dy, ++n;
            }
        if (std::hypot(sx / n, sy / n) > 0.42 * reach) ends.emplace_back(qx, qy);
    }
    return ends;
}

// The route is one trail of dots across a good part of the island, and
// wherever it ends (a dot with its trail on one side only) something is
// drawn there: a landmark, unlike the open ground a little way round it.
TEST_F(WorldMapArt, TheRouteRunsFromLandmarkToLandmark) {
    for (const char* area : {"swamp", "beach", "lagoon", "snow", "city"}) {
        SCOPED_TRACE(area);
        const Picture pic = readBackground(area);
        ASSERT_TRUE(pic.ok);
        const int w = pic.w, h = pic.h;
        const RouteTrail found = findRoute(pic);
        const int left = found.left, right = found.right;
        ASSERT_GE(right - left, w / 4) << "the route runs only " << right - left << " pixels across";

        const std::vector<std::pair<int, int>> ends = routeEnds(pic, found);
        EXPECT_GE(ends.size(), 2u) << "the route has no ends";
        int looked = 0;
        std::vector<std::pair<int, int>> seen;
        for (const auto& [ex, ey] : ends) {
            if (std::any_of(seen.begin(), seen.end(),
                            [&](const auto& s) { return std::hypot(s.first - ex, s.second - ey) < 30; }))
                continue;
            seen.emplace_back(ex, ey);
            ++looked;
            // the open ground a little way round the end: its middle colour
            std::vector<int> ring[3];
            for (int dy = -48; dy <= 48; ++dy)
                for (int dx = -48; dx <= 48; ++dx) {
                    const double d = std::hypot(dx, dy);
                    const int nx = ex + dx, ny = ey + dy;
                    if (d < 36 || d > 48 || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    if (isTrail(pic.at(nx, ny))) continue;
                    for (int c = 0; c < 3; ++c) ring[c].push_back(pic.at(nx, ny)[c]);
                }
            ASSERT_FALSE(ring[0].empty());
            int ground[3];
            for (int c = 0; c < 3; ++c) {
                std::nth_element(ring[c].begin(), ring[c].begin() + ring[c].size() / 2, ring[c].end());
                ground[c] = ring[c][ring[c].size() / 2];
            }
            // and what is drawn by the end, unlike that ground
            int drawn = 0;
            for (int dy = -14; dy <= 14; ++dy)
                for (int dx = -14; dx <= 14; ++dx) {
                    const int nx = ex + dx, ny = ey + dy;
                    if (dx * dx + dy * dy > 14 * 14 || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const unsigned char* p = pic.at(nx, ny);
                    if (isTrail(p)) continue;
                    drawn += std::abs(p[0] - ground[0]) + std::abs(p[1] - ground[1]) + std::abs(p[2] - ground[2]) > 75;
                }
            EXPECT_GE(drawn, 12) << "the route ends at " << ex << ", " << ey << " on open ground";
        }
        EXPECT_GE(looked, 2);
    }
}

// A trail's end flag: the bright yellow of its pennant, which no landmark
// near an end of a route has.
bool isPennant(const unsigned char* p) {
    return p[0] >= 220 && p[1] >= 170 && p[2] <= 90 && p[0] - p[2] >= 150;
}

// Each area's route leads from one place to another, and both are marked:
// a flag (a yellow pennant) stands at each of the trail's two ends, the two
// flags far apart across the island, each by a dot where the trail stops. A
// trail that fades out on the grass, under a roof or among trees reads as
// running off to nowhere.
TEST_F(WorldMapArt, EachEndOfTheRouteStopsAtAFlag) {
    for (const char* area : {"swamp", "beach", "lagoon", "snow", "city"}) {
        SCOPED_TRACE(area);
        const Picture pic = readBackground(area);
        ASSERT_TRUE(pic.ok);
        const int w = pic.w, h = pic.h;
        // the pennants: yellow pixels joined into patches of a dozen or more
        std::vector<int> patch(static_cast<size_t>(w) * h, -1);
        std::vector<std::pair<double, double>> flags;
        for (int start = 0; start < w * h; ++start) {
            if (patch[start] >= 0 || !isPennant(pic.at(start % w, start / w))) continue;
            std::vector<int> todo{start};
            patch[start] = static_cast<int>(flags.size());
            double sx = 0, sy = 0;
            int n = 0;
            while (!todo.empty()) {
                const int q = todo.back();
                todo.pop_back();
                sx += q % w, sy += q / w, ++n;
                for (const int d : {-1, 1, -w, w}) {
                    const int m = q + d;
                    if (m < 0 || m >= w * h || std::abs(m % w - q % w) > 1 || patch[m] >= 0) continue;
                    if (!isPennant(pic.at(m % w, m / w))) continue;
                    patch[m] = patch[start];
                    todo.push_back(m);
                }
            }
            flags.emplace_back(n >= 12 ? sx / n : -1, sy / n);
        }
        flags.erase(std::remove_if(flags.begin(), flags.end(), [](const auto& f) { return f.first < 0; }), flags.end());
        ASSERT_GE(flags.size(), 2u) << "the route's ends have no flags";
        const auto [west, east] = std::minmax_element(flags.begin(), flags.end());
        EXPECT_GE(east->first - west->first, w / 4) << "the flags stand together, not at the route's two ends";
        const std::vector<std::pair<int, int>> ends = routeEnds(pic, findRoute(pic));
        for (const auto& flag : {*west, *east}) {
            const bool atAnEnd = std::any_of(ends.begin(), ends.end(), [&](const auto& e) {
                return std::hypot(e.first - flag.first, e.second - flag.second) < 48;
            });
            EXPECT_TRUE(atAnEnd) << "the flag at " << flag.first << ", " << flag.second
                                 << " is not where the trail stops";
        }
    }
}

// A stream, as a newcomer follows it with the eye: it comes from somewhere
// and goes somewhere, one unbroken band of water. The homeland's rises at a
// spring among stones at a hill's foot and runs down into the sea; the lagoon's leaves
// the lagoon at its east end and runs under the hill to the sea on the
// east coast. Seen from a point on it, its water (blue joined to blue, side
// by side) reaches the open sea out at the picture's edge, and the lagoon's
// also reaches back into the lagoon's far end; a stream that stops short on
// the grass (in a pool of its own in the middle of the meadow), or that a
// tree crown or a stone lying across it cuts, reaches neither. On its way
// it stays a brook's width: a crown lying half over it narrows the band.
TEST_F(WorldMapArt, EachStreamRunsFromItsSourceIntoTheSea) {
    struct Stream {
        const char* background;
        double fromX, fromY; // a point on it (the spring, or its middle), fractions of the picture
        bool outOfTheLagoon; // else from a spring
    };
    const Stream streams[] = {
        {"lagoon", 0.74, 0.343, true},
        {"lagoon_right", 0.74, 0.343, true},
        {"home_left", 0.235, 0.338, false},
    };
    for (const Stream& stream : streams) {
        SCOPED_TRACE(stream.background);
        const Picture pic = readBackground(stream.background);
        ASSERT_TRUE(pic.ok);
        const int w = pic.w, h = pic.h;
        // the stream's water: the blue pixel nearest the point on it
        int seed = -1;
        const int sx = static_cast<int>(stream.fromX * w), sy = static_cast<int>(stream.fromY * h);
        for (int r = 0; r <= 12 && seed < 0; ++r)
            for (int dy = -r; dy <= r && seed < 0; ++dy)
                for (int dx = -r; dx <= r && seed < 0; ++dx)
                    if (isSea(pic.at(sx + dx, sy + dy))) seed = (sy + dy) * w + sx + dx;
        ASSERT_GE(seed, 0) << "no water on the stream's course";
        if (!stream.outOfTheLagoon) {
            // the spring wells up among stones: grey-brown pixels (red over
            // green over blue, the red over the blue by 15 to 80, neither
            // sand's pale nor an outline's dark) round the pool
            int stones = 0;
            for (int dy = -24; dy <= 24; ++dy)
                for (int dx = -24; dx <= 24; ++dx) {
                    const unsigned char* q = pic.at(sx + dx, sy + dy);
                    if (q[0] >= q[1] && q[1] >= q[2] && q[0] - q[2] >= 15 && q[0] - q[2] <= 80 && q[0] > 80 &&
                        q[0] < 200)
                        ++stones;
                }
            EXPECT_GE(stones, 40) << "the spring is a pool on the open grass, with no stones round it";
        }
        // the water joined to it, each pixel's steps from there
        std::vector<int> steps(static_cast<size_t>(w) * h, -1);
        std::vector<int> queue{seed};
        steps[seed] = 0;
        for (size_t i = 0; i < queue.size(); ++i) {
            const int q = queue[i], qx = q % w, qy = q / w;
            const int next[][2] = {{qx + 1, qy}, {qx - 1, qy}, {qx, qy + 1}, {qx, qy - 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
                const int m = n[1] * w + n[0];
                if (steps[m] >= 0 || !isSea(pic.at(n[0], n[1]))) continue;
                steps[m] = steps[q] + 1;
                queue.push_back(m);
            }
        }
        bool edge = false, lagoon = false;
        for (const int q : queue) {
            const int qx = q % w, qy = q / w;
            edge = edge || qx == 0 || qy == 0 || qx == w - 1 || qy == h - 1;
            // the lagoon's west half, well inside the island's land (the
            // sea lies nowhere there)
            lagoon = lagoon || (qx > w * 0.3 && qx < w * 0.4 && qy > h * 0.2 && qy < h * 0.3);
        }
        EXPECT_TRUE(edge) << "the stream does not reach the sea (its water joins " << queue.size() << " pixels)";
        if (stream.outOfTheLagoon) EXPECT_TRUE(lagoon) << "the stream does not come out of the lagoon";
        // its width down its course: the pixels four steps apart, band by
        // band, from past the spring's pool (or from the point on it, both
        // ways at once) until the band opens into the water it joins
        std::vector<int> band;
        for (const int q : queue) {
            const size_t b = static_cast<size_t>(steps[q] / 4);
            if (band.size() <= b) band.resize(b + 1, 0);
            ++band[b];
        }
        size_t b = 4;
        for (; b < band.size() && band[b] <= 60; ++b)
            EXPECT_GE(band[b], 10) << "the stream narrows to " << band[b] / 4.0 << " pixels " << b * 4 << " steps from "
                                   << (stream.outOfTheLagoon ? "its middle" : "its spring");
        EXPECT_GT(b, 20u) << "the stream is hardly longer than its source";
    }
}

} // namespace
} // namespace gx::test
