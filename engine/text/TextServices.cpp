/*
 * Fills the director's table of text hooks and draws the font image for the statistics labels.
 * install stores small functions in the shared DirectorTextHooks object, which hand labels over as
 * plain Node pointers. makeStatsImage renders glyphs with FreeType into a grid of cells, and the
 * label hook cuts its text by the same cell size and first character, so both sides must keep
 * using the same constants.
 */
#include "engine/text/TextServices.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <new>
#include <vector>

#include "engine/renderer/Image.h"
#include "engine/scene/DirectorTextHooks.h"
#include "engine/system/Device.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/text/FontFNT.h"
#include "engine/text/FontFreeType.h"
#include "engine/text/LabelAtlas.h"

namespace gx {

namespace {
constexpr int kStatsCellWidth = 12;
constexpr int kStatsCellHeight = 32;
// The characters from '.' (46) to '~' (126) need 81 cells, 81 * 12 = 972 pixels, which fits in
// 999. A wider cell or a longer range must still fit, as the drawing loop checks x against the
// cell only.
constexpr int kStatsImageWidth = 999;
constexpr int kStatsImageHeight = 54;
constexpr char kStatsFirstChar = '.';
constexpr char kStatsLastChar = '~';
} // namespace

Image* TextServices::makeStatsImage() {
    const std::string file = Device::resolveSystemFontFile("DejaVu Sans Mono");
    FT_Library library = nullptr;
    if (file.empty() || FT_Init_FreeType(&library) != 0) return nullptr;
    FT_Face face = nullptr;
    Image* image = nullptr;
    if (FT_New_Face(library, file.c_str(), 0, &face) == 0 && FT_Set_Pixel_Sizes(face, 0, 20) == 0) {
        std::vector<unsigned char> pixels(static_cast<size_t>(kStatsImageWidth) * kStatsImageHeight * 4, 0);
        const int baseline = 24;
        for (char ch = kStatsFirstChar; ch <= kStatsLastChar; ++ch) {
            if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot slot = face->glyph;
            const int cellX = (ch - kStatsFirstChar) * kStatsCellWidth;
            // FreeType gives advances in 1/64 pixel. An advance of 10 pixels puts the pen (12 -
            // 10) / 2 = 1 pixel into the cell.
            const int advance = static_cast<int>(slot->advance.x >> 6);
            const int penX = cellX + (kStatsCellWidth - advance) / 2;
            for (unsigned row = 0; row < slot->bitmap.rows; ++row) {
                // bitmap_top counts up from the baseline while image rows count down: with a top
                // of 15 the first glyph row lands on 24 - 15 = 9.
                const int y = baseline - slot->bitmap_top + static_cast<int>(row);
                if (y < 0 || y >= kStatsCellHeight) continue;
                for (unsigned col = 0; col < slot->bitmap.width; ++col) {
                    const int x = penX + slot->bitmap_left + static_cast<int>(col);
                    // Each character stays inside its own cell.
                    if (x < cellX || x >= cellX + kStatsCellWidth) continue;
                    const unsigned char coverage = slot->bitmap.buffer[row * slot->bitmap.pitch + col];
                    unsigned char* p = &pixels[(static_cast<size_t>(y) * kStatsImageWidth + x) * 4];
                    p[0] = p[1] = p[2] = p[3] = std::max(p[3], coverage);
                }
            }
        }
        image = new (std::nothrow) Image();
        if (image && !image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), kStatsImageWidth,
                                             kStatsImageHeight, 8, true)) {
            image->release();
            image = nullptr;
        }
    }
    // The face goes before the library that made it; after a failed open it is still null.
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return image;
}

void TextServices::install() {
    DirectorTextHooks& hooks = DirectorTextHooks::get();
    // This hook doubles as the mark of an earlier install, so later calls change nothing.
    if (hooks.createStatsLabel) return;
    hooks.purgeFontCaches = [] {
        FontFNT::purgeCachedData();
        FontAtlasCache::purgeCachedData();
    };
    hooks.resetFontCaches = [] {
        FontFNT::purgeCachedData();
        // A reset also shuts FreeType down, which the purge hook does not do.
        FontFreeType::shutdownFreeType();
    };
    hooks.makeStatsImage = [] { return makeStatsImage(); };
    hooks.createStatsLabel = [](const std::string& text, Texture2D* texture) -> Node* {
        LabelAtlas* label = LabelAtlas::create();
        if (!label) return nullptr;
        label->setIgnoreContentScaleFactor(true);
        if (!label->initWithString(text, texture, kStatsCellWidth, kStatsCellHeight, kStatsFirstChar)) return nullptr;
        return label;
    };
    hooks.setStatsLabelText = [](Node* label, const std::string& text) {
        // A node of some other class is left as it is.
        if (auto* atlas = dynamic_cast<LabelAtlas*>(label)) atlas->setString(text);
    };
    hooks.getStatsLabelText = [](Node* label) -> std::string {
        auto* atlas = dynamic_cast<LabelAtlas*>(label);
        return atlas ? atlas->getString() : std::string();
    };
}

} // namespace gx
