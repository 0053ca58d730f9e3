/*
 * Packs the glyph bitmaps of a TrueType font into square pages, row by row, and records where each
 * letter lies. A prepare call collects the units without a definition, maps them to character
 * codes, renders them into the CPU page at a running pen position and uploads the touched rows to
 * that page's texture. Pen, row height and page number persist between calls, so later text
 * continues where earlier text stopped. For other fonts the constructor stops early, and
 * definitions and textures come in through the add methods.
 */
#include "engine/text/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/text/Font.h"
#include "engine/text/FontFreeType.h"

namespace gx {

const char* const FontAtlas::CMD_PURGE_FONTATLAS = "__gx_PURGE_FONTATLAS";
const char* const FontAtlas::CMD_RESET_FONTATLAS = "__gx_RESET_FONTATLAS";

namespace {
const int kAlphaFormat = static_cast<int>(Texture2D::PixelFormat::A8);
const int kAlphaLuminanceFormat = static_cast<int>(Texture2D::PixelFormat::AI88);
} // namespace

FontAtlas::FontAtlas(Font& font) : _font(&font) {
    // Stays null for bitmap and character-map fonts, which then get no CPU page;
    // prepareLetterDefinitions tests both pointers before it draws.
    _fontFreeType = dynamic_cast<FontFreeType*>(_font.get());
    if (!_fontFreeType) return;

    _lineHeight = static_cast<float>(_font->getFontMaxHeight());
    _fontAscender = _fontFreeType->getFontAscender();
    _letterEdgeExtend = 2;
    if (_fontFreeType->isDistanceFieldEnabled()) _letterPadding += 2 * FontFreeType::DistanceMapSpread;
    _currentPageDataSize = kPageSize * kPageSize;
    _bytesPerPixel = 1;
    _pixelFormat = kAlphaFormat;
    const float outline = _fontFreeType->getOutlineSize();
    if (outline > 0) {
        // The outline adds its thickness above and below the line and needs a second byte per
        // pixel: a page grows from 512 * 512 = 262144 bytes to 524288.
        _lineHeight += 2 * outline;
        _currentPageDataSize *= 2;
        _bytesPerPixel = 2;
        _pixelFormat = kAlphaLuminanceFormat;
    }
    _currentPageData = new (std::nothrow) unsigned char[static_cast<size_t>(_currentPageDataSize)];
    if (!_currentPageData) return;
    // Must be cleared before addPage, which hands the whole buffer to the texture as its first
    // image.
    std::memset(_currentPageData, 0, static_cast<size_t>(_currentPageDataSize));
    addPage();
}

FontAtlas::~FontAtlas() {
    _font.reset(); // before the page textures, as it always has
    releaseTextures();
    delete[] _currentPageData;
    if (_iconv) iconv_close(static_cast<iconv_t>(_iconv));
}

bool FontAtlas::addPage() {
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return false;
    if (_antialiasEnabled)
        texture->setAntiAliasTexParameters();
    else
        texture->setAliasTexParameters();
    const bool ok =
        texture->initWithData(_currentPageData, _currentPageDataSize, static_cast<Texture2D::PixelFormat>(_pixelFormat),
                              kPageSize, kPageSize, Size(kPageSize, kPageSize));
    // addTexture takes its own reference, so the release below gives back only the one from new;
    // after a failed init no slot refers to the texture.
    if (ok) addTexture(texture, _currentPage);
    texture->release();
    return ok;
}

void FontAtlas::releaseTextures() {
    for (auto& entry : _atlasTextures) entry.second->release();
    _atlasTextures.clear();
}

void FontAtlas::addLetterDefinition(char16_t unit, const FontLetterDefinition& definition) {
    _letterDefinitions[unit] = definition;
}

bool FontAtlas::getLetterDefinitionForChar(char16_t unit, FontLetterDefinition& definition) const {
    auto it = _letterDefinitions.find(unit);
    if (it == _letterDefinitions.end()) return false;
    definition = it->second;
    return definition.validDefinition;
}

void FontAtlas::addTexture(Texture2D* texture, int slot) {
    // Retained before the old entry is released, so putting a texture into the slot it already
    // holds cannot free it in between.
    texture->retain();
    auto it = _atlasTextures.find(slot);
    if (it != _atlasTextures.end()) {
        it->second->release();
        it->second = texture;
    } else {
        _atlasTextures[slot] = texture;
    }
}

Texture2D* FontAtlas::getTexture(int slot) const {
    auto it = _atlasTextures.find(slot);
    return it == _atlasTextures.end() ? nullptr : it->second;
}

void FontAtlas::purgeTexturesAtlas() {
    if (_fontFreeType && _atlasTextures.size() > 1 && Director::hasInstance()) {
        EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
        if (!dispatcher) return;
        // Its labels let go of the atlas on the first event (it may be deleted
        // then): from there on it is only an identity for the second one.
        void* identity = this;
        dispatcher->dispatchCustomEvent(CMD_PURGE_FONTATLAS, identity);
        dispatcher->dispatchCustomEvent(CMD_RESET_FONTATLAS, identity);
    }
}

void FontAtlas::findNewCharacters(const std::u16string& text, std::unordered_map<char16_t, unsigned>& charCodeMap,
                                  std::u16string& ordered) {
    std::u16string newChars;
    if (_letterDefinitions.empty()) {
        newChars = text;
    } else {
        newChars.reserve(text.length());
        for (char16_t unit : text)
            if (_letterDefinitions.find(unit) == _letterDefinitions.end()) newChars.push_back(unit);
    }
    if (newChars.empty()) return;

    const unsigned encoding = _fontFreeType->getEncoding();
    if (encoding == FT_ENCODING_UNICODE) {
        for (char16_t unit : newChars)
            if (charCodeMap.emplace(unit, unit).second) ordered.push_back(unit);
    } else if (encoding == FT_ENCODING_GB2312) {
        convertUTF16ToGB2312(newChars, charCodeMap);
        for (char16_t unit : newChars)
            if (std::find(ordered.begin(), ordered.end(), unit) == ordered.end()) ordered.push_back(unit);
    }
}

void FontAtlas::convertUTF16ToGB2312(const std::u16string& newChars,
                                     std::unordered_map<char16_t, unsigned>& charCodeMap) {
    const size_t length = newChars.length();
    // Two bytes per unit are room enough for GB2312. The zero fill matters when no converter can
    // be opened: units from 256 up then get code 0.
    std::vector<char> gb(length * 2 + 2, 0);
    if (!_iconv) {
        iconv_t cd = iconv_open("gb2312", "utf-16le");
        // iconv_open reports failure as -1, kept here as null so that one test serves everywhere.
        // A good handle is reused until the destructor closes it; a failed open is tried again on
        // the next call.
        _iconv = cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd;
    }
    if (_iconv) {
        std::vector<char> in(length * 2);
        for (size_t i = 0; i < length; ++i) {
            // Low byte first whatever the machine's own order, as utf-16le requires: U+4E2D
            // becomes 2D 4E.
            in[i * 2] = static_cast<char>(newChars[i] & 0xFF);
            in[i * 2 + 1] = static_cast<char>(newChars[i] >> 8);
        }
        char* inPtr = in.data();
        size_t inLeft = in.size();
        char* outPtr = gb.data();
        size_t outLeft = length * 2;
        iconv(static_cast<iconv_t>(_iconv), &inPtr, &inLeft, &outPtr, &outLeft);
    }
    size_t index = 0;
    for (char16_t unit : newChars) {
        if (unit < 256) {
            charCodeMap.emplace(unit, unit);
            index += 1;
        } else {
            const unsigned high = index < gb.size() ? static_cast<unsigned char>(gb[index]) : 0;
            const unsigned low = index + 1 < gb.size() ? static_cast<unsigned char>(gb[index + 1]) : 0;
            // The lead byte goes into the upper half: U+4E2D converts to the bytes D6 D0 and gets
            // code 0xD6D0.
            charCodeMap.emplace(unit, (high << 8) | low);
            index += 2;
        }
    }
}

void FontAtlas::uploadRows(int startRow, int rows) {
    startRow = std::clamp(startRow, 0, kPageSize);
    // Callers may ask for rows past the bottom: 40 rows from row 500 are cut to 12. Rows go up at
    // full width, so the source is one unbroken stretch of the page buffer.
    rows = std::min(rows, kPageSize - startRow);
    Texture2D* texture = getTexture(_currentPage);
    if (!texture || rows <= 0) return;
    texture->updateWithData(_currentPageData + static_cast<size_t>(startRow) * kPageSize * _bytesPerPixel, 0, startRow,
                            kPageSize, rows);
    ++_uploadCount;
}

bool FontAtlas::prepareLetterDefinitions(const std::u16string& text) {
    if (!_fontFreeType || !_currentPageData) return false;
    std::unordered_map<char16_t, unsigned> codes;
    std::u16string ordered;
    findNewCharacters(text, codes, ordered);
    if (codes.empty()) return false;

    const int padding = _letterPadding / 2;
    const int edge = _letterEdgeExtend / 2;
    const float scale = RenderContext::getContentScaleFactor();
    // Rows above the pen's row went up in earlier calls; the pen's own row can still gain letters,
    // so the upload starts there.
    int startY = static_cast<int>(_currentPageOrigY);

    for (char16_t unit : ordered) {
        auto codeIt = codes.find(unit);
        if (codeIt == codes.end()) continue;
        long bitmapWidth = 0, bitmapHeight = 0;
        Rect rect;
        int xAdvance = 0;
        unsigned char* bitmap =
            _fontFreeType->getGlyphBitmap(codeIt->second, bitmapWidth, bitmapHeight, rect, xAdvance);
        FontLetterDefinition def;
        def.xAdvance = xAdvance;
        if (bitmap && bitmapWidth > 0 && bitmapHeight > 0) {
            def.validDefinition = true;
            // The cell is larger than the glyph by the margins on both sides: without distance
            // field padding, a glyph 10 pixels wide gets a cell of 12, and the bitmap is drawn one
            // pixel in.
            def.width = rect.size.width + static_cast<float>(_letterPadding + _letterEdgeExtend);
            def.height = rect.size.height + static_cast<float>(_letterPadding + _letterEdgeExtend);
            def.offsetX = rect.origin.x + static_cast<float>(padding + edge);
            def.offsetY = static_cast<float>(_fontAscender) + rect.origin.y - static_cast<float>(padding + edge);

            if (bitmapHeight > _currLineHeight)
                _currLineHeight = static_cast<int>(bitmapHeight) + _letterPadding + _letterEdgeExtend + 1;
            // At x 505 a cell 12 wide would end at 517, past 512, so the pen moves down by the
            // row's height and back to the left edge.
            if (_currentPageOrigX + def.width > kPageSize) {
                _currentPageOrigY += static_cast<float>(_currLineHeight);
                _currLineHeight = 0;
                _currentPageOrigX = 0;
            }
            // A row that does not leave room for a line starts a new page; so
            // does a letter taller than what is left of the page, unless it is
            // alone at the top of a fresh page (then it is clipped).
            const bool tooTall = _currentPageOrigY > 0 && _currentPageOrigY + def.height > kPageSize;
            if (_currentPageOrigY + _lineHeight >= kPageSize || tooTall) {
                // The order matters: uploadRows sends the shared buffer to the texture of
                // _currentPage, so the full page must go up before the buffer is cleared and the
                // page number moves on.
                uploadRows(startY, kPageSize - startY);
                startY = 0;
                _currentPageOrigY = 0;
                _currentPageOrigX = 0;
                _currLineHeight = static_cast<int>(bitmapHeight) + _letterPadding + _letterEdgeExtend + 1;
                std::memset(_currentPageData, 0, static_cast<size_t>(_currentPageDataSize));
                ++_currentPage;
                addPage();
            }
            _fontFreeType->renderCharAt(_currentPageData, static_cast<int>(_currentPageOrigX) + edge,
                                        static_cast<int>(_currentPageOrigY) + edge, bitmap, bitmapWidth, bitmapHeight,
                                        kPageSize, kPageSize);
            def.U = _currentPageOrigX;
            def.V = _currentPageOrigY;
            def.textureID = _currentPage;
            // A letter wider or taller than the page shows only what the page holds.
            def.width = std::min(def.width, static_cast<float>(kPageSize) - def.U);
            def.height = std::min(def.height, static_cast<float>(kPageSize) - def.V);
            _currentPageOrigX += def.width + 1;
            // Converted to points only after the pen has moved by the pixel width: at scale 2, a
            // 12-pixel cell moves the pen by 13 and is stored as 6.
            def.U /= scale;
            def.V /= scale;
            def.width /= scale;
            def.height /= scale;
        } else {
            // A letter without an image but with an advance, such as a space, is valid: it draws
            // nothing yet still moves the text on.
            def.validDefinition = xAdvance != 0;
            _currentPageOrigX += 1;
        }
        if (bitmap && _fontFreeType->ownsGlyphBitmaps()) delete[] bitmap;
        // Stored even when invalid, so findNewCharacters passes over the unit next time instead of
        // asking the font again.
        _letterDefinitions[unit] = def;
    }
    // Covers the first touched row down to one line height below the pen's row: startY 30, pen at
    // 90 and line height 30 send 90 rows.
    uploadRows(startY, static_cast<int>(_currentPageOrigY) - startY + static_cast<int>(_lineHeight));
    return true;
}

} // namespace gx
