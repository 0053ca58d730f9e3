/*
 * Reads bitmap-font control files, in text or binary form, and turns them into font atlases.
 * FNTConfigLoadFile keeps parsed configurations by file name; parseData picks the parser from the
 * leading bytes, and both parsers fill the same glyph list, kerning table and page names. The set
 * of character ids they return doubles as the success flag: null means the data was rejected.
 * FontFNT::create loads the configuration and its page images, createFontAtlas then maps pages to
 * texture slots and glyph rectangles to letters, and kerning is looked up for each adjacent pair
 * of letters.
 */
#include "engine/text/FontFNT.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>

#include "engine/base/StringUtils.h"
#include "engine/files/Data.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/text/FontAtlas.h"

namespace gx {

namespace {

// Null until the first load and again after FNTConfigRemoveCache. Keys are the names exactly as
// passed in, so two spellings of one path are parsed and kept separately.
std::map<std::string, BMFontConfiguration*>* s_configurations = nullptr;

// Lines are copied into a buffer of this size, ending with a zero byte.
constexpr size_t kLineBufferSize = 512;

bool startsWith(const char* line, const char* prefix) {
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

// The text after `key`, searched from `from`; null when the key is missing.
const char* valueAfter(const char* from, const char* key) {
    if (!from) return nullptr;
    // A plain substring search: the key also matches inside a longer word, so callers that read
    // several values search onward from the previous one.
    const char* found = std::strstr(from, key);
    return found ? found + std::strlen(key) : nullptr;
}

// Low byte first, put together byte by byte, so neither the alignment of p nor the byte order of
// the machine matters: bytes 34 12 (hex) give 0x1234.
uint16_t read16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t read32(const unsigned char* p) {
    // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more never lands
    // in the sign bit of an int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

BMFontConfiguration* FNTConfigLoadFile(const std::string& fntFile) {
    if (!s_configurations) s_configurations = new std::map<std::string, BMFontConfiguration*>();
    auto it = s_configurations->find(fntFile);
    if (it != s_configurations->end()) return it->second;
    BMFontConfiguration* configuration = BMFontConfiguration::create(fntFile);
    // A failed parse is not stored, so the next request for the same name tries the file again.
    if (!configuration) return nullptr;
    // create returns an autoreleased object; this extra reference belongs to the cache and is the
    // one FNTConfigRemoveCache gives back.
    configuration->retain();
    (*s_configurations)[fntFile] = configuration;
    return configuration;
}

void FNTConfigRemoveCache() {
    if (!s_configurations) return;
    for (auto& entry : *s_configurations) entry.second->release();
    delete s_configurations;
    // Resetting to null lets the next load build a new map and makes a second call to this
    // function return at once.
    s_configurations = nullptr;
}

// ---------------------------------------------------------------------------

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile) {
    auto* configuration = new (std::nothrow) BMFontConfiguration();
    if (configuration) configuration->_characterSet = configuration->parseConfigFile(fntFile);
    return autoreleasedOrNull(configuration, configuration && configuration->_characterSet);
}

BMFontConfiguration* BMFontConfiguration::createWithData(const unsigned char* data, size_t size,
                                                         const std::string& fntFile) {
    auto* configuration = new (std::nothrow) BMFontConfiguration();
    if (configuration) configuration->_characterSet = configuration->parseData(data, size, fntFile);
    return autoreleasedOrNull(configuration, configuration && configuration->_characterSet);
}

BMFontConfiguration::~BMFontConfiguration() {
    // The parsers allocate the set and hand it over through _characterSet; after a failed parse it
    // is null, and deleting null does nothing.
    delete _characterSet;
}

std::string BMFontConfiguration::getDescription() const {
    return StringUtils::format("<BMFontConfiguration = %p | Glyphs:%d Kernings:%d | Image = %s>",
                               static_cast<const void*>(this), static_cast<int>(_fontDefDictionary.size()),
                               static_cast<int>(_kerningDictionary.size()), _atlasName.c_str());
}

std::set<unsigned>* BMFontConfiguration::parseConfigFile(const std::string& controlFile) {
    const Data data = FileUtils::getInstance()->getDataFromFile(controlFile);
    if (data.isNull()) return nullptr;
    return parseData(data.getBytes(), static_cast<size_t>(data.getSize()), controlFile);
}

std::set<unsigned>* BMFontConfiguration::parseData(const unsigned char* data, size_t size,
                                                   const std::string& controlFile) {
    if (!data || size == 0) return nullptr;
    // The size test comes first so that memcmp stays inside data shorter than the three tag bytes.
    if (size >= 3 && std::memcmp(data, "BMF", 3) == 0) return parseBinaryConfigFile(data, size, controlFile);
    if (data[0] == 0) return nullptr;
    return parseTextConfigFile(data, size, controlFile);
}

void BMFontConfiguration::addDefinition(const BMFontDef& def, std::set<unsigned>* set) {
    // The list keeps repeated ids while the set holds each id once. createFontAtlas builds letters
    // from the list and tests the set just for being present and not empty.
    _fontDefDictionary.push_back(def);
    set->insert(def.charID);
}

std::set<unsigned>* BMFontConfiguration::parseTextConfigFile(const unsigned char* data, size_t size,
                                                             const std::string& controlFile) {
    // Once allocated, this set is returned whatever the lines hold, so text without a single known
    // line still counts as parsed, with an empty set. FontFNT::create then turns such a
    // configuration away for having no pages.
    auto* set = new (std::nothrow) std::set<unsigned>();
    if (!set) return nullptr;
    const char* text = reinterpret_cast<const char*>(data);
    char line[kLineBufferSize];
    size_t offset = 0;
    while (offset < size) {
        const void* feed = std::memchr(text + offset, '\n', size - offset);
        if (!feed) break; // text after the last line feed is not a line
        const size_t length = static_cast<size_t>(static_cast<const char*>(feed) - (text + offset));
        const size_t start = offset;
        // The offset moves past the line feed before the length test, so a skipped line cannot
        // stall the loop.
        offset += length + 1;
        if (length >= kLineBufferSize) continue; // longer than a line may be: skipped
        std::memcpy(line, text + start, length);
        // The file's bytes carry no terminator per line; strstr and sscanf need this one to stop
        // at the end of the line.
        line[length] = '\0';

        if (startsWith(line, "info face")) {
            parseInfoArguments(line);
        } else if (startsWith(line, "common lineHeight")) {
            parseCommonArguments(line);
        } else if (startsWith(line, "page id")) {
            parseImageFileName(line, controlFile);
        } else if (startsWith(line, "chars c")) {
            // the character count: nothing to keep
        } else if (startsWith(line, "char")) {
            BMFontDef def;
            // def is filled and stored only when the whole line could be read, so an incomplete
            // glyph leaves no entry in the list or the set.
            if (parseCharacterDefinition(line, def)) addDefinition(def, set);
        } else if (startsWith(line, "kerning first")) {
            parseKerningEntry(line);
        }
    }
    return set;
}

void BMFontConfiguration::parseInfoArguments(const char* line) {
    // The four numbers run top, right, bottom, left: "padding=1,2,3,4" gives a right padding of 2
    // and a left padding of 4. With fewer than four numbers the padding set so far is kept.
    const char* value = valueAfter(line, "padding=");
    if (!value) return;
    int top = 0, right = 0, bottom = 0, left = 0;
    if (std::sscanf(value, "%d,%d,%d,%d", &top, &right, &bottom, &left) != 4) return;
    _padding.top = top;
    _padding.right = right;
    _padding.bottom = bottom;
    _padding.left = left;
}

void BMFontConfiguration::parseCommonArguments(const char* line) {
    const char* value = valueAfter(line, "lineHeight=");
    int height = 0;
    // Without a readable number the height keeps its earlier value, 0 at the start, and a height
    // of 0 makes createFontAtlas return null.
    if (!value || std::sscanf(value, "%d", &height) != 1) return;
    _commonHeight = height;
    // scaleW, scaleH and pages are read past and compared with nothing.
}

void BMFontConfiguration::parseImageFileName(const char* line, const std::string& fntFile) {
    int pageId = 0;
    if (std::sscanf(line, "page id=%d", &pageId) != 1) return;
    // The name is whatever stands between the first two quotation marks, so it may contain spaces;
    // a line lacking either mark names no page.
    const char* open = std::strchr(line, '"');
    if (!open) return;
    const char* close = std::strchr(open + 1, '"');
    if (!close) return;
    // The name is read into a fixed field: a longer one keeps its first 254 characters.
    const size_t length = std::min<size_t>(static_cast<size_t>(close - open - 1), 254);
    if (length == 0) return;
    setPageName(pageId, std::string(open + 1, length), fntFile);
}

void BMFontConfiguration::setPageName(int pageId, const std::string& name, const std::string& fntFile) {
    if (pageId < 0) return;
    // The page name is resolved against the control file's own location. A page id named twice
    // keeps the later path, and page 0 also becomes the atlas name.
    const std::string path = FileUtils::getInstance()->fullPathFromRelativeFile(name, fntFile);
    _pageNames[pageId] = path;
    if (pageId == 0) _atlasName = path;
}

bool BMFontConfiguration::parseCharacterDefinition(const char* line, BMFontDef& def) {
    // Each search starts at the value found before it, so the keys must stand in this order: id,
    // x, y, width, height, xoffset, yoffset, xadvance. Starting onward also keeps the short key
    // "x=" from being looked for in earlier text. A key that is missing or out of order makes the
    // line fail.
    const char* p = valueAfter(line, "id=");
    unsigned id = 0;
    float x = 0, y = 0, w = 0, h = 0;
    short xo = 0, yo = 0, xa = 0;
    if (!p || std::sscanf(p, "%u", &id) != 1) return false;
    if (!(p = valueAfter(p, "x=")) || std::sscanf(p, "%f", &x) != 1) return false;
    if (!(p = valueAfter(p, "y=")) || std::sscanf(p, "%f", &y) != 1) return false;
    if (!(p = valueAfter(p, "width=")) || std::sscanf(p, "%f", &w) != 1) return false;
    if (!(p = valueAfter(p, "height=")) || std::sscanf(p, "%f", &h) != 1) return false;
    if (!(p = valueAfter(p, "xoffset=")) || std::sscanf(p, "%hd", &xo) != 1) return false;
    if (!(p = valueAfter(p, "yoffset=")) || std::sscanf(p, "%hd", &yo) != 1) return false;
    if (!(p = valueAfter(p, "xadvance=")) || std::sscanf(p, "%hd", &xa) != 1) return false;
    int page = 0;
    const char* pageValue = valueAfter(p, "page=");
    // A line without a page key belongs to page 0, but a page value that is unreadable or negative
    // rejects the glyph.
    if (pageValue && (std::sscanf(pageValue, "%d", &page) != 1 || page < 0)) return false;
    // def is written after the last check, so a false return leaves it untouched.
    def.page = page;
    def.charID = id;
    def.rect = Rect(x, y, w, h);
    def.xOffset = xo;
    def.yOffset = yo;
    def.xAdvance = xa;
    return true;
}

void BMFontConfiguration::parseKerningEntry(const char* line) {
    int first = 0, second = 0, amount = 0;
    const char* p = valueAfter(line, "first=");
    if (!p || std::sscanf(p, "%d", &first) != 1) return;
    if (!(p = valueAfter(p, "second=")) || std::sscanf(p, "%d", &second) != 1) return;
    if (!(p = valueAfter(p, "amount=")) || std::sscanf(p, "%d", &amount) != 1) return;
    // A pair listed twice keeps its first amount.
    _kerningDictionary.emplace(kerningKey(static_cast<unsigned>(first), static_cast<unsigned>(second)), amount);
}

std::set<unsigned>* BMFontConfiguration::parseBinaryConfigFile(const unsigned char* data, size_t size,
                                                               const std::string& controlFile) {
    if (size < 4) return nullptr;
    auto* set = new (std::nothrow) std::set<unsigned>();
    if (!set) return nullptr;
    // Blocks start after the three tag bytes and one further byte, which is stepped over without a
    // check.
    size_t offset = 4;
    while (offset < size) {
        // Every block needs its type byte and size, and its content must lie inside the data.
        if (size - offset < 5) {
            delete set;
            return nullptr;
        }
        const unsigned char type = data[offset];
        const uint32_t blockSize = read32(data + offset + 1);
        offset += 5;
        // Comparing with the bytes left, instead of adding blockSize to offset, cannot overflow.
        // With 100 bytes and a block header at 40, offset becomes 45 and blockSize may be at most
        // 55.
        if (blockSize > size - offset) {
            // Nothing else owns the set yet, so each rejecting path has to delete it.
            delete set;
            return nullptr;
        }
        const unsigned char* block = data + offset;
        if (type == 1) {
            // Byte 10 is the last one read, so a shorter block leaves the padding at zero.
            if (blockSize >= 11) {
                _padding.top = block[7];
                _padding.right = block[8];
                _padding.bottom = block[9];
                _padding.left = block[10];
            }
        } else if (type == 2) {
            if (blockSize >= 2) _commonHeight = read16(block);
        } else if (type == 3) {
            // Zero-terminated names one after another, page 0 first.
            size_t at = 0;
            int pageId = 0;
            while (at < blockSize) {
                size_t length = 0;
                while (at + length < blockSize && block[at + length] != 0) ++length;
                // An empty name ends the list. A last name without its zero byte is still taken,
                // because the scan also stops at the end of the block.
                if (length == 0) break;
                setPageName(pageId++, std::string(reinterpret_cast<const char*>(block + at), length), controlFile);
                at += length + 1;
            }
        } else if (type == 4) {
            // Glyph records are 20 bytes each, and the division drops a partial one: a block of 45
            // bytes yields two glyphs.
            const uint32_t count = blockSize / 20;
            for (uint32_t i = 0; i < count; ++i) {
                const unsigned char* r = block + i * 20;
                BMFontDef def;
                def.charID = read32(r);
                def.rect = Rect(read16(r + 4), read16(r + 6), read16(r + 8), read16(r + 10));
                // Offsets and advance are signed: the cast turns 0xFFFE into -2, while the
                // rectangle values above stay unsigned.
                def.xOffset = static_cast<int16_t>(read16(r + 12));
                def.yOffset = static_cast<int16_t>(read16(r + 14));
                def.xAdvance = static_cast<int16_t>(read16(r + 16));
                def.page = r[18];
                addDefinition(def, set);
            }
        } else if (type == 5) {
            const uint32_t count = blockSize / 10;
            for (uint32_t i = 0; i < count; ++i) {
                const unsigned char* r = block + i * 10;
                const int amount = static_cast<int16_t>(read16(r + 8));
                // As in the text form, emplace keeps the first amount of a pair that is listed
                // twice.
                _kerningDictionary.emplace(kerningKey(read32(r), read32(r + 4)), amount);
            }
        }
        // This step also passes over block types not handled above and any bytes left after the
        // last full record.
        offset += blockSize;
    }
    return set;
}

// ---------------------------------------------------------------------------

FontFNT* FontFNT::create(const std::string& fntFilePath, const Vec2& imageOffset) {
    BMFontConfiguration* configuration = FNTConfigLoadFile(fntFilePath);
    if (!configuration) return nullptr;
    TextureCache* cache = RenderContext::getTextureCache();
    if (!cache || configuration->getPageNames().empty()) return nullptr;
    for (const auto& page : configuration->getPageNames())
        if (!cache->addImage(page.second)) return nullptr;
    auto* font = new (std::nothrow) FontFNT(configuration, imageOffset);
    if (font) font->autorelease();
    return font;
}

void FontFNT::purgeCachedData() {
    FNTConfigRemoveCache();
}

FontFNT::FontFNT(BMFontConfiguration* configuration, const Vec2& imageOffset) : _configuration(configuration) {
    const float scale = RenderContext::getContentScaleFactor();
    // The offset is scaled once here, into the units of U and V: an offset of 10 at scale 2 is
    // stored as 5, and a glyph at pixel 64 then gets U = 32 + 5 = 37.
    _imageOffset = Vec2(imageOffset.x / scale, imageOffset.y / scale);
}

FontFNT::~FontFNT() = default;

int FontFNT::getHorizontalKerningForChars(char16_t first, char16_t second) const {
    const auto& kerning = _configuration->getKerningDictionary();
    if (kerning.empty()) return 0;
    // Both characters are 16 bits wide, so each fills its own half of the key: 'A' (65) and 'V'
    // (86) give 0x00410056, and the reversed pair has a different key.
    auto it = kerning.find(BMFontConfiguration::kerningKey(first, second));
    return it == kerning.end() ? 0 : it->second;
}

int* FontFNT::getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const {
    outNumLetters = static_cast<int>(text.length());
    if (outNumLetters == 0) return nullptr;
    // The caller takes over this array and has to free it with delete[]. Null is returned for
    // empty text and when the allocation fails.
    int* sizes = new (std::nothrow) int[outNumLetters];
    if (!sizes) return nullptr;
    // Element i is the kerning before letter i (between letters i - 1 and i),
    // as for TrueType fonts: the layout adds it when it places letter i.
    sizes[0] = 0;
    for (int c = 1; c < outNumLetters; ++c) sizes[c] = getHorizontalKerningForChars(text[c - 1], text[c]);
    return sizes;
}

FontAtlas* FontFNT::createFontAtlas() {
    auto* atlas = new (std::nothrow) FontAtlas(*this);
    if (!atlas) return nullptr;
    const BMFontConfiguration* configuration = _configuration.get();
    // The atlas cannot lay out text without glyphs or a line height. Here and below, release gives
    // back the atlas just created before null is returned.
    if (configuration->getFontDefs().empty() || !configuration->getCharacterSet() ||
        configuration->getCharacterSet()->empty() || configuration->getCommonHeight() == 0) {
        atlas->release();
        return nullptr;
    }
    atlas->setLineHeight(static_cast<float>(configuration->getCommonHeight()));
    // Pages become textures 0, 1, ... in the order of their ids.
    std::map<int, int> slots;
    TextureCache* cache = RenderContext::getTextureCache();
    for (const auto& page : configuration->getPageNames()) {
        Texture2D* texture = cache ? cache->addImage(page.second) : nullptr;
        if (!texture) {
            atlas->release();
            return nullptr;
        }
        // Slots are packed: pages with ids 0 and 5 become textures 0 and 1. The glyph loop
        // therefore has to translate def.page through this map instead of using it directly.
        const int slot = static_cast<int>(slots.size());
        slots[page.first] = slot;
        atlas->addTexture(texture, slot);
    }
    if (slots.empty()) {
        atlas->release();
        return nullptr;
    }
    const float scale = RenderContext::getContentScaleFactor();
    for (const BMFontDef& def : configuration->getFontDefs()) {
        auto slot = slots.find(def.page);
        if (slot == slots.end()) continue; // a glyph on a page the file never named
        FontLetterDefinition letter;
        letter.U = def.rect.origin.x / scale + _imageOffset.x;
        letter.V = def.rect.origin.y / scale + _imageOffset.y;
        // The rectangle is divided by the scale, whereas the offsets and the advance below are
        // passed on as the file gives them.
        letter.width = def.rect.size.width / scale;
        letter.height = def.rect.size.height / scale;
        letter.offsetX = def.xOffset;
        letter.offsetY = def.yOffset;
        letter.textureID = slot->second;
        letter.validDefinition = true;
        letter.xAdvance = def.xAdvance;
        atlas->addLetterDefinition(static_cast<char16_t>(def.charID & 0xFFFF), letter);
    }
    return atlas;
}

} // namespace gx
