#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "engine/text/Font.h"

namespace gx {

// One glyph as a bitmap-font control file gives it.
struct BMFontDef {
    unsigned charID = 0;
    Rect rect; // in the page image, pixels, origin top left
    int16_t xOffset = 0;
    int16_t yOffset = 0;
    int16_t xAdvance = 0;
    int page = 0; // which page image holds the glyph
};

struct BMFontPadding {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A bitmap-font control file (".fnt", text or binary form) read into glyph
// rectangles, kerning pairs, the line height, the padding and the page image.
// Malformed input never reads outside the data: text lines longer than 511
// characters and lines that lack one of their keys are skipped; a binary
// block that runs past the end of the data rejects the file.
class BMFontConfiguration : public Ref {
public:
    // Parses the file (name as given, found through the file utilities);
    // autoreleased, nullptr when it cannot be parsed.
    [[nodiscard]] static BMFontConfiguration* create(const std::string& fntFile);
    // Parses control-file bytes directly; `fntFile` locates the page image.
    // Autoreleased, nullptr on failure.
    [[nodiscard]] static BMFontConfiguration* createWithData(const unsigned char* data, size_t size,
                                                             const std::string& fntFile);

    ~BMFontConfiguration() override;

    // The image of page 0 (the one page most fonts have).
    const std::string& getAtlasName() const { return _atlasName; }
    // Every page image by page id.
    const std::map<int, std::string>& getPageNames() const { return _pageNames; }
    void setAtlasName(const std::string& name) { _atlasName = name; }
    int getCommonHeight() const { return _commonHeight; }
    const BMFontPadding& getPadding() const { return _padding; }
    const std::vector<BMFontDef>& getFontDefs() const { return _fontDefDictionary; }
    const std::unordered_map<uint32_t, int>& getKerningDictionary() const { return _kerningDictionary; }
    const std::set<unsigned>* getCharacterSet() const { return _characterSet; }
    std::string getDescription() const;

    static uint32_t kerningKey(unsigned first, unsigned second) {
        return (static_cast<uint32_t>(first) << 16) | (second & 0xFFFFu);
    }

private:
    BMFontConfiguration() = default;
    std::set<unsigned>* parseConfigFile(const std::string& controlFile);
    std::set<unsigned>* parseData(const unsigned char* data, size_t size, const std::string& controlFile);
    std::set<unsigned>* parseBinaryConfigFile(const unsigned char* data, size_t size, const std::string& controlFile);
    std::set<unsigned>* parseTextConfigFile(const unsigned char* data, size_t size, const std::string& controlFile);
    void parseImageFileName(const char* line, const std::string& fntFile);
    void setPageName(int pageId, const std::string& name, const std::string& fntFile);
    void parseInfoArguments(const char* line);
    void parseCommonArguments(const char* line);
    bool parseCharacterDefinition(const char* line, BMFontDef& def);
    void parseKerningEntry(const char* line);
    void addDefinition(const BMFontDef& def, std::set<unsigned>* set);

    std::vector<BMFontDef> _fontDefDictionary; // in file order; a repeated id stays twice
    std::unordered_map<uint32_t, int> _kerningDictionary;
    int _commonHeight = 0;
    BMFontPadding _padding;
    std::string _atlasName;
    std::map<int, std::string> _pageNames;
    std::set<unsigned>* _characterSet = nullptr;
};

// The cached configuration of a control file (parsed on first request);
// nullptr when it cannot be parsed. The cache keeps it alive.
BMFontConfiguration* FNTConfigLoadFile(const std::string& fntFile);
// Releases every cached configuration; the next load parses again.
void FNTConfigRemoveCache();

// The font over one bitmap-font configuration: its atlas takes the letters
// straight from the file and the page image as its one texture.
class FontFNT : public Font {
public:
    // Autoreleased; nullptr when the control file or its page image cannot be loaded.
    [[nodiscard]] static FontFNT* create(const std::string& fntFilePath, const Vec2& imageOffset = Vec2::ZERO);
    // Forgets every cached configuration (the director's purge and reset).
    static void purgeCachedData();

    [[nodiscard]] FontAtlas* createFontAtlas() override;
    int* getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const override;
    int getHorizontalKerningForChars(char16_t first, char16_t second) const;
    BMFontConfiguration* getConfiguration() const { return _configuration.get(); }

protected:
    FontFNT(BMFontConfiguration* configuration, const Vec2& imageOffset);
    ~FontFNT() override;

    RefPtr<BMFontConfiguration> _configuration;
    Vec2 _imageOffset;
};

} // namespace gx
