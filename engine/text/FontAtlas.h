#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace gx {

class Font;
class FontFreeType;
class Texture2D;

// One letter of an atlas: where its image lies in which page, how it sits on
// the pen and how far the pen moves after it. U, V, width and height are in
// points; the offsets and the advance in pixels.
struct FontLetterDefinition {
    float U = 0.0f;
    float V = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int textureID = 0;
    bool validDefinition = false;
    int xAdvance = 0;
};

// What labels draw from: for one font, the letter definitions by UTF-16 unit,
// the page textures and the line height. Bitmap-font and character-map fonts
// fill it once from their files; for a TrueType font it keeps a CPU copy of
// the current 512 x 512 page and draws letters into it as labels first show
// them, starting a new page when the current one is full.
class FontAtlas : public Ref {
public:
    static constexpr int kPageSize = 512;
    static const char* const CMD_PURGE_FONTATLAS; // "__gx_PURGE_FONTATLAS"
    static const char* const CMD_RESET_FONTATLAS; // "__gx_RESET_FONTATLAS"

    explicit FontAtlas(Font& font);
    ~FontAtlas() override;

    void addLetterDefinition(char16_t unit, const FontLetterDefinition& definition);
    // False when the unit has no definition; otherwise copies it and answers its valid flag.
    bool getLetterDefinitionForChar(char16_t unit, FontLetterDefinition& definition) const;
    // Makes sure every unit of the text has a definition (TrueType only): true
    // when at least one new unit was processed.
    bool prepareLetterDefinitions(const std::u16string& text);

    void addTexture(Texture2D* texture, int slot);
    Texture2D* getTexture(int slot) const;
    const std::unordered_map<int, Texture2D*>& getTextures() const { return _atlasTextures; }
    // The number of pages (textures 0 to count - 1).
    int getPageCount() const { return static_cast<int>(_atlasTextures.size()); }

    void setLineHeight(float lineHeight) { _lineHeight = lineHeight; }
    float getLineHeight() const { return _lineHeight; }
    Font* getFont() const { return _font; }

    // The definitions by unit; labels read it directly.
    std::unordered_map<char16_t, FontLetterDefinition>& letterDefinitions() { return _letterDefinitions; }

    // For a TrueType atlas with more than one page: announces through the
    // director's dispatcher that labels must let it go and then take a new one.
    void purgeTexturesAtlas();
    void releaseTextures();

    // Uploads made since creation (one per page touched per prepare call).
    int getUploadCount() const { return _uploadCount; }
    // The CPU image of the current page (TrueType only).
    const unsigned char* getCurrentPageData() const { return _currentPageData; }
    int getCurrentPageDataSize() const { return _currentPageDataSize; }
    int getCurrentPage() const { return _currentPage; }

private:
    void findNewCharacters(const std::u16string& text, std::unordered_map<char16_t, unsigned>& charCodeMap,
                           std::u16string& ordered);
    void convertUTF16ToGB2312(const std::u16string& newChars, std::unordered_map<char16_t, unsigned>& charCodeMap);
    bool addPage();
    void uploadRows(int startRow, int rows);

    std::unordered_map<int, Texture2D*> _atlasTextures;
    std::unordered_map<char16_t, FontLetterDefinition> _letterDefinitions;
    float _lineHeight = 0.0f;
    RefPtr<Font> _font;
    FontFreeType* _fontFreeType = nullptr;
    void* _iconv = nullptr;

    int _currentPage = 0;
    unsigned char* _currentPageData = nullptr;
    int _currentPageDataSize = 0;
    int _bytesPerPixel = 1;
    int _pixelFormat = 0;
    float _currentPageOrigX = 0.0f;
    float _currentPageOrigY = 0.0f;
    int _currLineHeight = 0;
    int _letterPadding = 0;
    int _letterEdgeExtend = 0;
    int _fontAscender = 0;
    bool _antialiasEnabled = true;
    int _uploadCount = 0;
};

} // namespace gx
