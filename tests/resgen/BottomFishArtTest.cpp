// The lagoon's bottom fish as a player sees it resting in its hole and
// snapping: a fish seen from its side, not a face seen from the front.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

// The head pieces are 100 points wide; the game shows the rows over the
// hole's line, the floor's top, 52 points under their top.
constexpr double kHeadWidth = 100, kHoleLine = 52;

class BottomFishArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(builtResourceRoot().empty()) << "GX_RESOURCES is not set"; }
};

// The two head pieces of frame k laid one over the other as the game stacks
// them (the fins behind, the fish in front), cut at the hole's line.
struct Picture {
    int w = 0, h = 0;
    double scale = 1; // pixels a point
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[(size_t(y) * w + x) * 4]; }
    bool opaque(int x, int y) const { return at(x, y)[3] > 128; }
};

Picture restingFish(int k) {
    char back[64], front[64];
    std::snprintf(back, sizeof back, "bottom_fish_mouth_%d.png", k);
    std::snprintf(front, sizeof front, "bottom_fish_mouth_front_%d.png", k);
    const SheetFrame b = sheetFrame("level_assets_lagoon", back), f = sheetFrame("level_assets_lagoon", front);
    Picture pic;
    if (!b.ok || !f.ok || b.w != f.w || b.h != f.h) return pic;
    pic.scale = f.w / kHeadWidth;
    pic.w = f.w;
    pic.h = int(kHoleLine * pic.scale);
    pic.rgba.resize(size_t(pic.w) * pic.h * 4);
    for (int y = 0; y < pic.h; ++y)
        for (int x = 0; x < pic.w; ++x) {
            const unsigned char *lo = b.at(x, y), *hi = f.at(x, y);
            unsigned char* out = &pic.rgba[(size_t(y) * pic.w + x) * 4];
            const double a = hi[3] / 255.0;
            for (int c = 0; c < 3; ++c) out[c] = static_cast<unsigned char>(hi[c] * a + lo[c] * (1 - a));
            out[3] = std::max(hi[3], lo[3]);
        }
    return pic;
}

// The blobs of pixels `pick` holds, each as its size and middle column.
struct Blob {
    int size = 0;
    double x = 0;
};
template <typename Pick>
std::vector<Blob> blobs(const Picture& pic, Pick pick) {
    std::vector<char> seen(size_t(pic.w) * pic.h, 0);
    std::vector<Blob> found;
    for (int y0 = 0; y0 < pic.h; ++y0)
        for (int x0 = 0; x0 < pic.w; ++x0) {
            if (seen[size_t(y0) * pic.w + x0] || !pick(pic.at(x0, y0))) continue;
            Blob blob;
            std::vector<std::pair<int, int>> todo{{x0, y0}};
            seen[size_t(y0) * pic.w + x0] = 1;
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                ++blob.size;
                blob.x += x;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= pic.w || ny >= pic.h) continue;
                    if (seen[size_t(ny) * pic.w + nx] || !pick(pic.at(nx, ny))) continue;
                    seen[size_t(ny) * pic.w + nx] = 1;
                    todo.push_back({nx, ny});
                }
            }
            blob.x /= blob.size;
            found.push_back(blob);
        }
    return found;
}

bool eyeWhite(const unsigned char* c) {
    return c[3] > 200 && c[0] >= 235 && c[1] >= 235 && c[2] >= 235;
}

// The dark, wine red of an open mouth's inside: not the black of the
// outlines nor the browns of the skin's blotches.
bool mouthRed(const unsigned char* c) {
    return c[3] > 200 && c[0] < 90 && c[0] >= c[1] + 25 && c[2] >= c[1];
}

// Lying in its hole the fish shows its side: one eye at its head's end, a
// tail fin at the other end on a narrow root, so that the picture is not
// the same mirrored (a face seen from the front, an eye at each side, read
// as a caterpillar or a sofa). It holds whether the mouth is shut or open.
TEST_F(BottomFishArt, TheRestingFishShowsItsSideOneEyeAtTheHeadATailAtTheOtherEnd) {
    for (const int k : {5, 3, 1}) {
        SCOPED_TRACE("mouth frame " + std::to_string(k));
        const Picture pic = restingFish(k);
        ASSERT_GT(pic.w, 0) << "the head pieces are missing or differ in size";
        const double pt2 = pic.scale * pic.scale;

        int both = 0, either = 0;
        for (int y = 0; y < pic.h; ++y)
            for (int x = 0; x < pic.w; ++x) {
                const bool a = pic.opaque(x, y), b = pic.opaque(pic.w - 1 - x, y);
                both += a && b;
                either += a || b;
            }
        ASSERT_GT(either, 0);
        EXPECT_LT(double(both) / either, 0.8) << "the fish looks the same mirrored";

        std::vector<Blob> eyes;
        for (const Blob& b : blobs(pic, eyeWhite))
            if (b.size >= 12 * pt2) eyes.push_back(b);
        ASSERT_EQ(eyes.size(), 1u) << "a fish seen from its side shows one eye";
        const double eyeAt = eyes.front().x / pic.w;
        EXPECT_TRUE(eyeAt > 0.65 || eyeAt < 0.35) << "the eye sits at " << eyeAt << " of the width, not at an end";
        const bool headRight = eyeAt > 0.5;

        // how high the fish stands in each column, from its tail's end in
        std::vector<int> height(pic.w, 0);
        for (int x = 0; x < pic.w; ++x) {
            int top = -1, bottom = -1;
            for (int y = 0; y < pic.h; ++y)
                if (pic.opaque(x, y)) {
                    if (top < 0) top = y;
                    bottom = y;
                }
            height[headRight ? x : pic.w - 1 - x] = top < 0 ? 0 : bottom - top + 1;
        }
        const int tallest = *std::max_element(height.begin(), height.end());
        // the tail's root: the narrowest column in the tail's third, with the
        // tail fin spread wider beyond it
        const int third = pic.w / 3;
        const auto waist = std::min_element(height.begin() + int(4 * pic.scale), height.begin() + third);
        const int fin = *std::max_element(height.begin(), waist);
        EXPECT_LT(*waist, 0.5 * tallest) << "no narrow root of the tail";
        EXPECT_GE(fin, 1.6 * *waist) << "no tail fin spread beyond the tail's root";
        // and the head's end is no tail: it stands high to near its tip
        const int headTip = height[pic.w - 1 - int(8 * pic.scale)];
        EXPECT_GT(headTip, 0.3 * tallest) << "the head's end tapers like a tail";
    }
}

// The fish snaps with its jaws at its head's end: the gaping frame shows the
// mouth's dark inside there, the shut one none. The body piece the resting
// fish shows (frame 2; the others swell its throat mid-leap), stacked
// between the fins and the fish, leaves the fish clear where it lies over
// the hole's line (its top 31 points), so it cannot cover the fish.
TEST_F(BottomFishArt, TheJawsGapeAtTheHeadAndTheBodyPieceLeavesTheRestingFishClear) {
    const Picture shut = restingFish(5), gaping = restingFish(1);
    ASSERT_GT(shut.w, 0);
    ASSERT_GT(gaping.w, 0);
    const double pt2 = shut.scale * shut.scale;
    int shutRed = 0;
    for (const Blob& b : blobs(shut, mouthRed)) shutRed += b.size;
    EXPECT_LT(shutRed, 3 * pt2) << "the shut mouth shows its inside";
    int gapingRed = 0;
    double middle = 0;
    for (const Blob& b : blobs(gaping, mouthRed)) gapingRed += b.size, middle += b.x * b.size;
    ASSERT_GT(gapingRed, 25 * pt2) << "the gaping mouth shows no dark inside";
    middle /= gapingRed;
    std::vector<Blob> eyes;
    for (const Blob& b : blobs(gaping, eyeWhite))
        if (b.size >= 12 * pt2) eyes.push_back(b);
    ASSERT_EQ(eyes.size(), 1u);
    const double eyeAt = eyes.front().x / gaping.w, mouthAt = middle / gaping.w;
    EXPECT_EQ(eyeAt > 0.5, mouthAt > 0.5)
        << "the mouth (at " << mouthAt << ") is not at the eye's end (" << eyeAt << ")";
    EXPECT_TRUE(mouthAt > 0.7 || mouthAt < 0.3) << "the mouth gapes at " << mouthAt << " of the width, not at an end";

    const SheetFrame body = sheetFrame("level_assets_lagoon", "bottom_fish_2.png");
    ASSERT_TRUE(body.ok);
    const double scale = body.w / 120.0;
    int covered = 0, all = 0;
    for (int y = 0; y < int(31 * scale) && y < body.h; ++y)
        for (int x = 0; x < body.w; ++x, ++all) covered += body.at(x, y)[3] > 128;
    EXPECT_LT(double(covered) / all, 0.02) << "the body piece draws over the resting fish";
}

} // namespace
} // namespace gx::test
