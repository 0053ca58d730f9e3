#pragma once

// How well light letters read against what is drawn behind them, measured
// on the frame as drawn and as drawn again without the letters: the ink is
// what differs between the two, the letters are its brightest quarter and
// what lies behind is the frame without them under the ink.

#include "engine/math/Geometry.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace gx::test {

// The relative luminance of an sRGB pixel (0 black to 1 white).
inline double luminance(const unsigned char* p) {
    auto linear = [](unsigned char c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
}

// The contrast ratio of two luminances (1 alike to 21 black on white).
inline double contrastRatio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The frame drawn again with the nodes hidden (RGBA, top row first), then
// drawn as it was; empty when the screen cannot be read.
inline std::vector<unsigned char> frameWithout(gx::GLViewImpl* view, const std::vector<gx::Node*>& hidden) {
    for (gx::Node* node : hidden) node->setVisible(false);
    gx::Director::getInstance()->redrawScene();
    std::vector<unsigned char> pixels;
    if (!view->readPixels(pixels)) pixels.clear();
    for (gx::Node* node : hidden) node->setVisible(true);
    gx::Director::getInstance()->redrawScene();
    return pixels;
}

// The light the scene under an overlay keeps, block by block over a screen
// of 8 x 4 blocks: `with` the frame as drawn, `lit` the same frame without
// the overlay and its dim, `overlay` the overlay drawn alone (RGBA, `width`
// pixels wide). Only pixels the overlay leaves black count. A block is
// measured when enough of it shows the scene and the scene there is not too
// dark to tell.
struct LightKept {
    static constexpr int kColumns = 8, kRows = 4;
    struct Block {
        double lit = 0, dim = 0;
        long pixels = 0;
        bool measured = false;
    };
    Block blocks[kRows][kColumns];
    double lit = 0, dim = 0; // over every counted pixel
};

inline LightKept lightKeptBehind(const std::vector<unsigned char>& with, const std::vector<unsigned char>& lit,
                                 const std::vector<unsigned char>& overlay, int width, int height) {
    LightKept kept;
    const auto light = [](const std::vector<unsigned char>& rgba, size_t at) {
        return static_cast<double>(rgba[at] + rgba[at + 1] + rgba[at + 2]);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            if (light(overlay, at) > 6) continue;
            LightKept::Block& block = kept.blocks[y * LightKept::kRows / height][x * LightKept::kColumns / width];
            block.lit += light(lit, at);
            block.dim += light(with, at);
            ++block.pixels;
        }
    for (auto& row : kept.blocks)
        for (LightKept::Block& block : row) {
            kept.lit += block.lit;
            kept.dim += block.dim;
            block.measured = block.pixels >= width * height / (LightKept::kRows * LightKept::kColumns * 4) &&
                             block.lit / block.pixels >= 60;
        }
    return kept;
}

// Checks that each measured block keeps at most `share` of its light, naming
// `what` it shows; gives the number of blocks measured.
inline int expectEachBlockKeepsAtMost(const LightKept& kept, double share, const char* what) {
    int measured = 0;
    for (int row = 0; row < LightKept::kRows; ++row)
        for (int column = 0; column < LightKept::kColumns; ++column) {
            const LightKept::Block& block = kept.blocks[row][column];
            if (!block.measured) continue;
            ++measured;
            EXPECT_LE(block.dim, share * block.lit) << what << " in block " << column << "," << row << " keeps "
                                                    << block.dim / block.lit * 100 << " % of its light";
        }
    return measured;
}

struct InkContrast {
    int ink = 0;        // pixels the letters change
    double letters = 0; // luminance of their brightest quarter
    double behind = 0;  // median luminance of the frame without them there
    double ratio = 1;   // contrast of the two
};

// Over `box` (frame pixels, y down) of frames `width` pixels wide.
inline InkContrast inkContrast(const std::vector<unsigned char>& with, const std::vector<unsigned char>& without,
                               int width, const gx::Rect& box) {
    InkContrast result;
    if (with.empty() || with.size() != without.size() || width <= 0) return result;
    const int height = static_cast<int>(with.size() / 4 / static_cast<size_t>(width));
    std::vector<double> letters, behind;
    for (int y = std::max(0, static_cast<int>(box.getMinY())); y < std::min(height, static_cast<int>(box.getMaxY()));
         ++y)
        for (int x = std::max(0, static_cast<int>(box.getMinX())); x < std::min(width, static_cast<int>(box.getMaxX()));
             ++x) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            bool differs = false;
            for (int c = 0; c < 3; ++c) differs = differs || std::abs(with[at + c] - without[at + c]) > 8;
            if (!differs) continue;
            letters.push_back(luminance(&with[at]));
            behind.push_back(luminance(&without[at]));
        }
    result.ink = static_cast<int>(letters.size());
    if (letters.empty()) return result;
    std::sort(letters.begin(), letters.end());
    std::sort(behind.begin(), behind.end());
    result.letters = letters[letters.size() * 3 / 4];
    result.behind = behind[behind.size() / 2];
    result.ratio = contrastRatio(result.letters, result.behind);
    return result;
}

} // namespace gx::test
