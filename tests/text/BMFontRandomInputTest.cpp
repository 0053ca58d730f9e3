// Random input for the bitmap-font control file parser: valid text and binary
// files mutated (bytes flipped, spans cut, inserted and repeated, sizes
// overwritten) and pure noise must never crash it or read outside the data,
// and whatever it accepts must be self-consistent.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/text/FontFNT.h"

namespace gx::test {
namespace {

std::vector<unsigned char> mutate(std::vector<unsigned char> data, std::mt19937& rng) {
    std::uniform_int_distribution<int> kind(0, 5);
    const int steps = 1 + static_cast<int>(rng() % 6);
    for (int s = 0; s < steps; ++s) {
        if (data.empty()) data.push_back(static_cast<unsigned char>(rng()));
        const size_t at = rng() % data.size();
        switch (kind(rng)) {
        case 0: // flip a byte
            data[at] = static_cast<unsigned char>(rng());
            break;
        case 1: // cut the tail
            data.resize(at);
            break;
        case 2: { // drop a span
            const size_t length = std::min<size_t>(data.size() - at, 1 + rng() % 32);
            data.erase(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + length));
            break;
        }
        case 3: { // repeat a span
            const size_t length = std::min<size_t>(data.size() - at, 1 + rng() % 64);
            std::vector<unsigned char> span(data.begin() + static_cast<long>(at),
                                            data.begin() + static_cast<long>(at + length));
            data.insert(data.begin() + static_cast<long>(at), span.begin(), span.end());
            break;
        }
        case 4: // a 32-bit value in place (block sizes, ids)
            for (size_t i = at; i < data.size() && i < at + 4; ++i) data[i] = static_cast<unsigned char>(rng());
            break;
        default: { // a long run without line feeds
            data.insert(data.begin() + static_cast<long>(at), 400 + rng() % 400, static_cast<unsigned char>('x'));
            break;
        }
        }
    }
    return data;
}

void checkConsistent(const BMFontConfiguration* config) {
    ASSERT_NE(config->getCharacterSet(), nullptr);
    EXPECT_LE(config->getCharacterSet()->size(), config->getFontDefs().size());
    for (const BMFontDef& def : config->getFontDefs()) EXPECT_EQ(config->getCharacterSet()->count(def.charID), 1u);
}

TEST(BMFontRandomInputTest, MutatedTextAndBinaryFilesNeverCrashTheParser) {
    const std::string dir = makeTempDir("bmfont_fuzz");
    ASSERT_FALSE(dir.empty());
    BMFontRecipe recipe;
    recipe.fontFile = dejaVuSansFile();
    recipe.chars = U"ABCabc 012";
    recipe.kernings = {{{U'A', U'b'}, -1}, {{U'a', U'B'}, 2}};
    const BMFontFiles font = writeBMFont(dir, "seed", recipe);
    ASSERT_FALSE(font.binaryContent.empty());
    const std::vector<unsigned char> text(font.textContent.begin(), font.textContent.end());

    std::mt19937 rng(20261213);
    int accepted[2] = {0, 0};
    for (int round = 0; round < 3000; ++round) {
        const bool binary = round % 2 == 1;
        std::vector<unsigned char> input = mutate(binary ? font.binaryContent : text, rng);
        if (round % 50 == 0) { // now and then pure noise, with or without the binary signature
            input.assign(rng() % 200, 0);
            for (auto& b : input) b = static_cast<unsigned char>(rng());
            if (round % 100 == 0 && input.size() >= 3) input[0] = 'B', input[1] = 'M', input[2] = 'F';
        }
        // An exactly sized heap copy, so that a read past its end is a read past the data.
        std::vector<unsigned char> exact(input);
        exact.shrink_to_fit();
        BMFontConfiguration* config = BMFontConfiguration::createWithData(exact.data(), exact.size(), dir + "f.fnt");
        if (config) {
            ++accepted[binary ? 1 : 0];
            checkConsistent(config);
        }
        if (round % 100 == 99) PoolManager::getInstance()->getCurrentPool()->clear();
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
    // Most text mutations still parse (lines are skipped, not the file).
    EXPECT_GT(accepted[0], 500);
    EXPECT_GT(accepted[1], 0);
    removeTree(dir);
}

} // namespace
} // namespace gx::test
