#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace gx {

class FontAtlas;

// Which glyphs a new TrueType atlas draws at once.
enum class GlyphCollection { DYNAMIC = 0, PRINTABLE_ASCII = 1, LATIN1 = 2, CUSTOM = 3 };

// A source of letters: it builds the font atlas that labels draw from and
// answers kerning questions.
class Font : public Ref {
public:
    // A new atlas whose one reference belongs to the caller, or nullptr.
    [[nodiscard]] virtual FontAtlas* createFontAtlas() = 0;
    // One kerning amount per UTF-16 unit, element i placed before letter i
    // (array new; the caller deletes it with
    // delete[]), its length in outNumLetters; nullptr when the font has none.
    virtual int* getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const = 0;
    // The line height in pixels the font gives its atlas (0 when the file sets it).
    virtual int getFontMaxHeight() const { return 0; }
};

} // namespace gx
