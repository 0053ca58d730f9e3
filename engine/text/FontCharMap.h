#pragma once

#include <string>

#include "engine/text/Font.h"

namespace gx {

class Texture2D;

// A font over one image cut into equal cells holding consecutive characters
// from a first character, read row by row from the top left.
class FontCharMap : public Font {
public:
    // From a property list ("textureFilename", "itemWidth", "itemHeight", "firstChar").
    [[nodiscard]] static FontCharMap* create(const std::string& plistFile);
    [[nodiscard]] static FontCharMap* create(const std::string& charMapFile, int itemWidth, int itemHeight,
                                             int startCharMap);
    [[nodiscard]] static FontCharMap* create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    [[nodiscard]] FontAtlas* createFontAtlas() override;
    int* getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const override;

protected:
    FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    Texture2D* _texture;
    int _mapStartChar;
    int _itemWidth;
    int _itemHeight;
};

} // namespace gx
