/*
 * Builds and lays out text: a label takes glyphs from a shared font atlas, or falls back to a
 * sprite for system fonts when it holds no atlas. Setters mostly store values and raise dirty
 * flags; updateContent does the work later, when a size, line count or letter is asked for. With
 * an atlas the path is kerning, line wrapping into per-letter records, alignment offsets, then one
 * quad per visible glyph in the batch node of its atlas page. Letters handed out as nodes write to
 * those same quads, so they are refreshed after each such layout. The label owns one reference to
 * its atlas and one to each batch node.
 */
#include "engine/text/Label.h"

#include <algorithm>
#include <new>

#include "engine/base/StringUtils.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/TextServices.h"

namespace gx {

// ---------------------------------------------------------------------------
// LabelLetter

LabelLetter* LabelLetter::create() {
    // The nothrow form of new gives null when memory runs out, so the init call is guarded by the
    // pointer test before it.
    auto* letter = new (std::nothrow) LabelLetter();
    return autoreleasedOrNull(letter, letter && letter->Sprite::init());
}

LabelLetter* LabelLetter::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    auto* letter = new (std::nothrow) LabelLetter();
    if (!autoreleasedOrNull(letter, letter && letter->initWithTexture(texture, rect, rotated))) return nullptr;
    // The qualified call runs Node's setVisible and no override of it. The letter's glyph is a
    // quad in the page's atlas, which updateTransform and updateColor rewrite in place.
    letter->Node::setVisible(false);
    return letter;
}

// Rewrites the letter's quad in the shared atlas from its own transform, which is how moving,
// turning or scaling one letter changes the drawn text. The quad is recomputed only when the
// letter is dirty, while Node's part runs either way.
void LabelLetter::updateTransform() {
    if (isDirty()) {
        const float* m = getNodeToParentTransform().m;
        float x1 = _offsetPosition.x, y1 = _offsetPosition.y;
        float x2 = x1 + _rect.size.width, y2 = y1 + _rect.size.height;
        // Swapping the edges mirrors the image: with x from 0 to 10, a flipped letter puts its
        // bottom left corner at 10 and its bottom right at 0, while the texture coordinates stay
        // as they are.
        if (_flippedX) std::swap(x1, x2);
        if (_flippedY) std::swap(y1, y2);
        const float z = _positionZ;
        // Applies the two-dimensional part of the column-major matrix, where m[12] and m[13] hold
        // the translation. The depth is the letter's own value and is not transformed.
        auto corner = [&](float x, float y) {
            return Vec3(x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13], z);
        };
        _quad.bl.position = corner(x1, y1);
        _quad.br.position = corner(x2, y1);
        _quad.tl.position = corner(x1, y2);
        _quad.tr.position = corner(x2, y2);
        // The index may lie past the quads now in the atlas, because every layout empties the
        // atlas and fills it again, so it is checked against the current total before writing.
        if (_textureAtlas && _atlasIndex >= 0 && _atlasIndex < _textureAtlas->getTotalQuads())
            _textureAtlas->updateQuad(&_quad, _atlasIndex);
        _recursiveDirty = false;
        setDirty(false);
    }
    Node::updateTransform();
}

void LabelLetter::updateColor() {
    if (!_textureAtlas) return;
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    // With premultiplied colour each channel is scaled by the opacity: red 200 at opacity 128
    // becomes 200 * 128 / 255, cut to 100.
    if (_opacityModifyRGB) {
        color.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255.0f);
        color.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255.0f);
        color.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255.0f);
    }
    _quad.bl.color = _quad.br.color = _quad.tl.color = _quad.tr.color = color;
    if (_atlasIndex >= 0 && _atlasIndex < _textureAtlas->getTotalQuads())
        _textureAtlas->updateQuad(&_quad, _atlasIndex);
}

// ---------------------------------------------------------------------------
// Creation

Label* Label::create() {
    auto* label = new (std::nothrow) Label();
    return autoreleasedOrNull(label, label != nullptr);
}

// The setters only record values, and no text is drawn here. Helvetica at size 12 equals the
// defaults from reset and leaves the font flag down; a non-empty string still raises the content
// flag, which is enough for getContentSize to build the label.
Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new (std::nothrow) Label(hAlignment, vAlignment);
    if (!autoreleasedOrNull(label, label != nullptr)) return nullptr;
    label->setSystemFontName(font);
    label->setSystemFontSize(fontSize);
    label->setDimensions(dimensions.width, dimensions.height);
    label->setString(text);
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new (std::nothrow) Label(hAlignment, vAlignment);
    // The size is cut to a whole number, so 18.7 asks for an 18 font. The dynamic collection names
    // no fixed set of characters up front; alignText asks the atlas for the letters of each text.
    const TTFConfig config(fontFilePath, static_cast<int>(fontSize), GlyphCollection::DYNAMIC);
    // The tests run left to right, so a missing file ends the creation before an atlas is asked
    // for.
    if (!autoreleasedOrNull(label, label && FileUtils::getInstance()->isFileExist(fontFilePath) &&
                                       label->setTTFConfig(config)))
        return nullptr;
    label->setDimensions(dimensions.width, dimensions.height);
    label->setString(text);
    return label;
}

Label* Label::createWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth) {
    auto* label = new (std::nothrow) Label(hAlignment);
    if (!autoreleasedOrNull(label, label && FileUtils::getInstance()->isFileExist(ttfConfig.fontFilePath) &&
                                       label->setTTFConfig(ttfConfig)))
        return nullptr;
    label->setMaxLineWidth(static_cast<float>(maxLineWidth));
    label->setString(text);
    return label;
}

Label* Label::createWithBMFont(const std::string& bmfontPath, const std::string& text, TextHAlignment hAlignment,
                               int maxLineWidth, const Vec2& imageOffset) {
    auto* label = new (std::nothrow) Label(hAlignment);
    if (!autoreleasedOrNull(label, label && label->setBMFontFilePath(bmfontPath, imageOffset))) return nullptr;
    // Follows the same rule as setMaxLineWidth: the limit counts only while no fixed label width
    // is set. A limit of 0 matches the default and changes nothing, so lines then break only at
    // newlines.
    if (label->_labelWidth == 0 && label->_maxLineWidth != static_cast<float>(maxLineWidth)) {
        label->_maxLineWidth = static_cast<float>(maxLineWidth);
        label->_contentDirty = true;
    }
    label->setString(text);
    return label;
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    auto* label = new (std::nothrow) Label();
    return autoreleasedOrNull(label, label && label->setCharMap(charMapFile, itemWidth, itemHeight, startCharMap));
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    auto* label = new (std::nothrow) Label();
    return autoreleasedOrNull(label, label && label->setCharMap(texture, itemWidth, itemHeight, startCharMap));
}

Label* Label::createWithCharMap(const std::string& plistFile) {
    auto* label = new (std::nothrow) Label();
    return autoreleasedOrNull(label, label && label->setCharMap(plistFile));
}

Label::Label(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    TextServices::install();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Must come before the alignments are stored, since reset puts them back to left and top.
    reset();
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;

    EventDispatcher* dispatcher = getEventDispatcher();
    if (dispatcher) {
        // The callback captures this label, so the destructor has to remove the listener;
        // otherwise a later event would call into a destroyed object.
        _purgeTextureListener = EventListenerCustom::create(
            FontAtlas::CMD_PURGE_FONTATLAS, [this](EventCustom* event) { onPurgeAtlas(event->getUserData()); });
        dispatcher->addEventListenerWithFixedPriority(_purgeTextureListener, 1);
        _resetTextureListener = EventListenerCustom::create(
            FontAtlas::CMD_RESET_FONTATLAS, [this](EventCustom* event) { onResetAtlas(event->getUserData()); });
        dispatcher->addEventListenerWithFixedPriority(_resetTextureListener, 2);
    }
}

Label::~Label() {
    delete[] _horizontalKernings;
    _horizontalKernings = nullptr;
    // Teardown goes from users to owners: letters and the reused sprite first, then the batch
    // nodes, and the atlas reference last, because the batch nodes draw from the atlas pages.
    if (_fontAtlas) {
        Node::removeAllChildrenWithCleanup(true);
        _letters.clear();
        _reusedLetter.reset(); // before the batch nodes it drew into
        releaseBatchNodes();
        FontAtlasCache::releaseFontAtlas(_fontAtlas);
        _fontAtlas = nullptr;
    }
    EventDispatcher* dispatcher = getEventDispatcher();
    if (dispatcher) {
        if (_purgeTextureListener) dispatcher->removeEventListener(_purgeTextureListener);
        if (_resetTextureListener) dispatcher->removeEventListener(_resetTextureListener);
    }
}

// Gives back the reference alignText took with retain. The list is cleared too, so the next layout
// makes a batch node for each page again.
void Label::releaseBatchNodes() {
    for (SpriteBatchNode* node : _batchNodes) node->release();
    _batchNodes.clear();
}

// Returns the label to its just-built state, including text, alignment, dimensions and effects.
// The font setters call it when no atlas can be had, so after such a failure a caller must set
// those properties again, not just the font.
void Label::reset() {
    _textSprite.reset();
    _shadowSprite.reset();
    Node::removeAllChildrenWithCleanup(true);
    _reusedLetter.reset();
    _letters.clear();
    releaseBatchNodes();
    _lettersInfo.clear();
    if (_fontAtlas) {
        FontAtlasCache::releaseFontAtlas(_fontAtlas);
        _fontAtlas = nullptr;
    }
    _purgedAtlas = nullptr;
    _currentLabelType = LabelType::STRING_TEXTURE;
    _currLabelEffect = LabelEffect::NORMAL;
    _contentDirty = false;
    _numberOfLines = 0;
    _lengthOfString = 0;
    _utf16Text.clear();
    // Clearing the stored text also lets a later setString with the same words take effect, since
    // setString ignores text equal to this copy.
    _utf8Text.clear();
    _fontConfig = TTFConfig();
    _outlineSize = 0.0f;
    _bmFontPath.clear();
    _systemFontDirty = false;
    _systemFont = "Helvetica";
    _systemFontSize = 12.0f;
    delete[] _horizontalKernings;
    _horizontalKernings = nullptr;
    _lineHeight = 0.0f;
    _lineBreakWithoutSpaces = false;
    _maxLineWidth = 0.0f;
    _labelWidth = 0.0f;
    _labelHeight = 0.0f;
    _hAlignment = TextHAlignment::LEFT;
    _vAlignment = TextVAlignment::TOP;
    _effectColor = Color4F(0, 0, 0, 1);
    _textColor = Color4B::WHITE;
    _textColorF = Color4F(1, 1, 1, 1);
    setColor(Color3B::WHITE);
    _shadowDirty = false;
    _shadowEnabled = false;
    _useDistanceField = false;
    _useA8Shader = false;
    _blendFuncDirty = false;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _isOpacityModifyRGB = false;
    _insideBounds = true;
}

// ---------------------------------------------------------------------------
// Fonts

bool Label::setTTFConfig(const TTFConfig& ttfConfig) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(ttfConfig);
    if (!atlas) {
        reset();
        return false;
    }
    _systemFontDirty = false;
    // The type has to be set before setFontAtlas, which reads it to decide whether to choose the
    // shader itself.
    _currentLabelType = LabelType::TTF;
    setFontAtlas(atlas, ttfConfig.distanceFieldEnabled, true);
    _fontConfig = ttfConfig;
    // An outline rules out the distance field and the single-channel shader that setFontAtlas has
    // just switched on, so both flags are lowered again before the shader is picked.
    if (_fontConfig.outlineSize > 0) {
        _fontConfig.distanceFieldEnabled = false;
        _useDistanceField = false;
        _useA8Shader = false;
        _currLabelEffect = LabelEffect::OUTLINE;
    } else {
        _currLabelEffect = LabelEffect::NORMAL;
    }
    updateShaderProgram();
    return true;
}

bool Label::setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(bmfontFilePath, imageOffset);
    if (!atlas) {
        reset();
        return false;
    }
    _bmFontPath = bmfontFilePath;
    _currentLabelType = LabelType::BMFONT;
    setFontAtlas(atlas);
    return true;
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(charMapFile, itemWidth, itemHeight, startCharMap);
    if (!atlas) {
        reset();
        return false;
    }
    _currentLabelType = LabelType::CHARMAP;
    setFontAtlas(atlas);
    return true;
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(texture, itemWidth, itemHeight, startCharMap);
    if (!atlas) {
        reset();
        return false;
    }
    _currentLabelType = LabelType::CHARMAP;
    setFontAtlas(atlas);
    return true;
}

bool Label::setCharMap(const std::string& plistFile) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(plistFile);
    if (!atlas) {
        reset();
        return false;
    }
    _currentLabelType = LabelType::CHARMAP;
    setFontAtlas(atlas);
    return true;
}

// Takes over the caller's reference to the atlas. Old batch nodes are dropped along with the old
// atlas because they are bound to its pages, and the next layout builds new ones. The content flag
// is raised since every glyph position depends on the font.
void Label::setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled, bool useA8Shader) {
    // The label already holds one reference to this atlas, so the second one is returned. Nothing
    // is marked dirty, as the glyphs have not changed.
    if (atlas == _fontAtlas) {
        FontAtlasCache::releaseFontAtlas(atlas);
        return;
    }
    if (_fontAtlas) {
        releaseBatchNodes();
        FontAtlasCache::releaseFontAtlas(_fontAtlas);
    }
    _fontAtlas = atlas;
    _purgedAtlas = nullptr;
    // One sprite serves as the stencil for every quad in updateQuads and survives a change of
    // atlas. Its top left anchor matches the letter records, which store the top left corner of
    // each glyph.
    if (!_reusedLetter) {
        _reusedLetter = Sprite::create();
        _reusedLetter->setOpacityModifyRGB(_isOpacityModifyRGB);
        _reusedLetter->setAnchorPoint(Vec2(0.0f, 1.0f));
    }
    _lineHeight = _fontAtlas->getLineHeight();
    _contentDirty = true;
    _useDistanceField = distanceFieldEnabled;
    _useA8Shader = useA8Shader;
    // A TrueType label skips this because setTTFConfig picks the shader itself, once it knows
    // whether there is an outline.
    if (_currentLabelType != LabelType::TTF) {
        _currLabelEffect = LabelEffect::NORMAL;
        updateShaderProgram();
    }
}

void Label::setSystemFontName(const std::string& systemFont) {
    if (systemFont != _systemFont) {
        _systemFont = systemFont;
        _systemFontDirty = true;
    }
}

void Label::setSystemFontSize(float fontSize) {
    if (_systemFontSize != fontSize) {
        _systemFontSize = fontSize;
        _systemFontDirty = true;
    }
}

// The event reaches every label, so only one that holds this very atlas reacts. It lets go of
// textures, batch nodes and its reference, but keeps its letters as children for onResetAtlas to
// fill again.
void Label::onPurgeAtlas(void* atlas) {
    if (!_fontAtlas || _currentLabelType != LabelType::TTF || atlas != _fontAtlas) return;
    for (auto& entry : _letters) entry.second->setTexture(nullptr);
    releaseBatchNodes();
    FontAtlasCache::releaseFontAtlas(_fontAtlas);
    _fontAtlas = nullptr;
    // Kept only as an address to compare, so that onResetAtlas can tell that the reset concerns
    // the atlas this label gave up.
    _purgedAtlas = atlas;
}

void Label::onResetAtlas(void* atlas) {
    if (_currentLabelType != LabelType::TTF || !_purgedAtlas || atlas != _purgedAtlas) return;
    _purgedAtlas = nullptr;
    // A copy is needed because setTTFConfig writes to _fontConfig, and clears it through reset
    // when it fails, while its parameter is a reference.
    const TTFConfig config = _fontConfig;
    setTTFConfig(config);
    // The keys are gathered first because getLetter may run a layout, and that layout can erase
    // entries from _letters, which would break a loop over the map. The first call rebuilds the
    // content and gives the surviving letters their new textures. If loading failed, the map is
    // empty and nothing runs.
    std::vector<int> indices;
    for (auto& entry : _letters) indices.push_back(entry.first);
    for (int index : indices) getLetter(index);
}

// ---------------------------------------------------------------------------
// Text and properties

void Label::setString(const std::string& text) {
    if (text == _utf8Text) return;
    _utf8Text = text;
    _contentDirty = true;
    std::u16string utf16;
    // If the conversion fails, the earlier UTF-16 text stays in place and remains the one that is
    // laid out.
    if (StringUtils::UTF8ToUTF16(_utf8Text, utf16)) _utf16Text = utf16;
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment != _hAlignment || vAlignment != _vAlignment) {
        _hAlignment = hAlignment;
        _vAlignment = vAlignment;
        _contentDirty = true;
    }
}

void Label::setMaxLineWidth(float maxLineWidth) {
    // A fixed label width takes precedence: after setDimensions(200, 0) this call has no effect
    // until the width is 0 again.
    if (_labelWidth == 0 && _maxLineWidth != maxLineWidth) {
        _maxLineWidth = maxLineWidth;
        _contentDirty = true;
    }
}

void Label::setDimensions(float width, float height) {
    if (height != _labelHeight || width != _labelWidth) {
        _labelWidth = width;
        _labelHeight = height;
        // The width doubles as the wrapping limit, so a width of 0 also removes any limit set
        // before.
        _maxLineWidth = width;
        _contentDirty = true;
    }
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    if (breakWithoutSpace != _lineBreakWithoutSpaces) {
        _lineBreakWithoutSpaces = breakWithoutSpace;
        _contentDirty = true;
    }
}

void Label::setFontDefinition(const FontDefinition& textDefinition) {
    _systemFont = textDefinition._fontName;
    _systemFontSize = static_cast<float>(textDefinition._fontSize);
    _hAlignment = textDefinition._alignment;
    _vAlignment = textDefinition._vertAlignment;
    setDimensions(textDefinition._dimensions.width, textDefinition._dimensions.height);
    const Color3B& fill = textDefinition._fontFillColor;
    setTextColor(Color4B(fill.r, fill.g, fill.b, textDefinition._fontAlpha));
    if (textDefinition._stroke._strokeEnabled && textDefinition._stroke._strokeSize > 0) {
        const Color3B& stroke = textDefinition._stroke._strokeColor;
        enableOutline(Color4B(stroke.r, stroke.g, stroke.b, textDefinition._stroke._strokeAlpha),
                      static_cast<int>(textDefinition._stroke._strokeSize));
    }
    if (textDefinition._shadow._shadowEnabled) {
        // The shadow is always black here; only its opacity comes from the definition. An opacity
        // of 0.5 gives 127.5, cut to an alpha of 127.
        enableShadow(Color4B(0, 0, 0, static_cast<uint8_t>(255 * textDefinition._shadow._shadowOpacity)),
                     textDefinition._shadow._shadowOffset, static_cast<int>(textDefinition._shadow._shadowBlur));
    }
}

int Label::getStringLength() {
    _lengthOfString = static_cast<int>(_utf16Text.length());
    return _lengthOfString;
}

int Label::getStringNumLines() {
    if (_contentDirty) updateContent();
    return _numberOfLines;
}

const Size& Label::getContentSize() const {
    // Layout is put off until the size is needed, so this const getter may rebuild the whole
    // content. The flag falls only at the end of updateContent, so calling this getter from inside
    // the layout would start the layout again.
    if (_systemFontDirty || _contentDirty) const_cast<Label*>(this)->updateContent();
    return _contentSize;
}

Rect Label::getBoundingBox() const {
    if (_systemFontDirty || _contentDirty) const_cast<Label*>(this)->updateContent();
    return Node::getBoundingBox();
}

std::string Label::getDescription() const {
    return StringUtils::format("<Label | Tag = %d, Label = >", _tag) + _utf8Text;
}

void Label::removeChild(Node* child, bool cleanup) {
    // The map must forget the child as well, or getLetter would go on returning a letter that is
    // no longer in the tree.
    for (auto it = _letters.begin(); it != _letters.end(); ++it) {
        if (it->second == child) {
            _letters.erase(it);
            break;
        }
    }
    Node::removeChild(child, cleanup);
}

void Label::removeAllChildrenWithCleanup(bool cleanup) {
    Node::removeAllChildrenWithCleanup(cleanup);
    _letters.clear();
}

// ---------------------------------------------------------------------------
// Content

void Label::computeHorizontalKernings(const std::u16string& text) {
    delete[] _horizontalKernings;
    _horizontalKernings = nullptr;
    int letterCount = 0;
    _horizontalKernings = _fontAtlas->getFont()->getHorizontalKerningForTextUTF16(text, letterCount);
}

// Rebuilds everything the dirty flags stand for. Whether an atlas is held decides the path: glyph
// layout with one, a system font sprite without one.
void Label::updateContent() {
    // A changed system font means the label leaves its atlas, so the atlas is released here and
    // the branch below then takes the sprite path.
    if (_systemFontDirty) {
        if (_fontAtlas) {
            releaseBatchNodes();
            FontAtlasCache::releaseFontAtlas(_fontAtlas);
            _fontAtlas = nullptr;
        }
        _systemFontDirty = false;
    }
    _textSprite.reset();
    _shadowSprite.reset();

    if (_fontAtlas) {
        std::u16string utf16;
        if (StringUtils::UTF8ToUTF16(_utf8Text, utf16)) _utf16Text = utf16;
        computeHorizontalKernings(_utf16Text);
        alignText();
    } else {
        const FontDefinition fontDef = getFontDefinition();
        createSpriteForSystemFont(fontDef);
        if (_shadowEnabled) createShadowSpriteForSystemFont(fontDef);
    }
    _contentDirty = false;
}

// ---------------------------------------------------------------------------
// Layout

Texture2D* Label::pageTexture(int page) const {
    return _fontAtlas ? _fontAtlas->getTexture(page) : nullptr;
}

// Runs one full layout. The order matters: wrapping sets the line widths and content size, the
// alignment offsets are derived from those, the quads need the offsets, and the letter nodes need
// the quad indices that updateQuads hands out.
void Label::alignText() {
    if (!_fontAtlas || _utf16Text.empty()) {
        setContentSize(Size::ZERO);
        return;
    }
    // Comes before the page count is read, so that pages added for new characters are included.
    _fontAtlas->prepareLetterDefinitions(_utf16Text);
    const int pages = _fontAtlas->getPageCount();
    // Starts at the number of nodes already held, so only new pages get one: with two nodes and
    // three pages, just page 2 is added. The position in _batchNodes is used later as the page
    // number.
    for (int i = static_cast<int>(_batchNodes.size()); i < pages; ++i) {
        SpriteBatchNode* batchNode = SpriteBatchNode::createWithTexture(pageTexture(i), 29);
        if (!batchNode) continue;
        _isOpacityModifyRGB = batchNode->getTexture()->hasPremultipliedAlpha();
        _blendFunc = batchNode->getBlendFunc();
        batchNode->setAnchorPoint(Vec2(0.0f, 1.0f));
        batchNode->setPosition(Vec2::ZERO);
        // The batch node is not added as a child, so this reference is what keeps it alive until
        // releaseBatchNodes.
        batchNode->retain();
        _batchNodes.push_back(batchNode);
    }
    if (_batchNodes.empty()) return;
    _reusedLetter->setBatchNode(_batchNodes[0]);

    _lengthOfString = 0;
    _textDesiredHeight = 0.0f;
    _linesWidth.clear();
    // Word wrapping is used only with a width limit. The other method also covers text without a
    // limit, where it breaks at newlines alone.
    if (_maxLineWidth > 0 && !_lineBreakWithoutSpaces)
        multilineTextWrapByWord();
    else
        multilineTextWrapByChar();
    computeAlignmentOffset();
    updateQuads();
    updateLabelLetters();
    updateColor();
}

void Label::recordLetterInfo(const Vec2& point, char16_t unit, int letterIndex, int lineIndex) {
    // The list grows but does not shrink here, so after a shorter text it still has old records at
    // its end. Readers must therefore also check against _lengthOfString.
    if (static_cast<size_t>(letterIndex) >= _lettersInfo.size()) _lettersInfo.resize(letterIndex + 1);
    LetterInfo& info = _lettersInfo[letterIndex];
    info.lineIndex = lineIndex;
    info.utf16Char = unit;
    auto it = _fontAtlas->letterDefinitions().find(unit);
    info.valid = it != _fontAtlas->letterDefinitions().end() && it->second.validDefinition;
    info.positionX = point.x;
    info.positionY = point.y;
}

// Marks a character that draws nothing, such as a newline or one the atlas lacks. Line and
// position keep whatever values they had, which is why updateQuads and getLetter test valid before
// using them.
void Label::recordPlaceholderInfo(int letterIndex, char16_t unit) {
    if (static_cast<size_t>(letterIndex) >= _lettersInfo.size()) _lettersInfo.resize(letterIndex + 1);
    _lettersInfo[letterIndex].utf16Char = unit;
    _lettersInfo[letterIndex].valid = false;
}

void Label::finishWrap(int lineIndex, float longestLine, float highestY, float lowestY, float letterRight) {
    // The wrapping loops store a width only when a line ends by a break, so the last line is added
    // here. That keeps one width per line.
    _linesWidth.push_back(letterRight);
    _numberOfLines = lineIndex + 1;
    // Line height is in pixels and the result in label units: 3 lines of 20 at a scale factor of 2
    // give 30.
    _textDesiredHeight = static_cast<float>(_numberOfLines) * _lineHeight / RenderContext::getContentScaleFactor();
    Size contentSize(_labelWidth, _labelHeight);
    if (_labelWidth <= 0.0f) contentSize.width = longestLine;
    if (_labelHeight <= 0.0f) contentSize.height = _textDesiredHeight;
    Node::setContentSize(contentSize);

    // These are the limits updateQuads clips to. They widen when glyphs reach past their lines:
    // with a text height of 30 and a lowest glyph edge at -34, the bottom limit becomes -4, so the
    // overhang is not cut off.
    _tailoredTopY = contentSize.height;
    _tailoredBottomY = 0.0f;
    if (highestY > 0) _tailoredTopY = contentSize.height + highestY;
    if (lowestY < -_textDesiredHeight) _tailoredBottomY = _textDesiredHeight + lowestY;
}

namespace {
bool isNewline(char16_t ch) {
    return ch == u'\n';
}
} // namespace

// Places one token at a time, a token being a run without spaces, newlines or CJK characters; a
// space or CJK character is a token by itself. The pen runs in pixels and is divided by the scale
// factor for the stored positions, while y falls from 0 as lines are added.
bool Label::multilineTextWrapByWord() {
    const int textLen = getStringLength();
    const float scale = RenderContext::getContentScaleFactor();
    int lineIndex = 0;
    float nextTokenX = 0.0f, nextTokenY = 0.0f;
    float longestLine = 0.0f, letterRight = 0.0f, highestY = 0.0f, lowestY = 0.0f;
    FontLetterDefinition def;
    Vec2 letterPosition;

    for (int index = 0; index < textLen;) {
        const char16_t character = _utf16Text[index];
        if (isNewline(character)) {
            _linesWidth.push_back(letterRight);
            letterRight = 0.0f;
            lineIndex++;
            nextTokenX = 0.0f;
            nextTokenY -= _lineHeight;
            recordPlaceholderInfo(index, character);
            index++;
            continue;
        }
        int tokenLen = 1;
        if (!StringUtils::isCJKUnicode(character) && !StringUtils::isUnicodeSpace(character)) {
            for (int i = index + 1; i < textLen; ++i) {
                const char16_t c = _utf16Text[i];
                if (isNewline(c) || StringUtils::isUnicodeSpace(c) || StringUtils::isCJKUnicode(c)) break;
                ++tokenLen;
            }
        }
        // Working copies for this token. If it turns out not to fit, they are thrown away and the
        // extents of the finished line stay correct.
        float tokenHighestY = highestY, tokenLowestY = lowestY, tokenRight = letterRight;
        float nextLetterX = nextTokenX;
        bool newLine = false;
        for (int tmp = 0; tmp < tokenLen; ++tmp) {
            const int letterIndex = index + tmp;
            const char16_t unit = _utf16Text[letterIndex];
            if (unit == u'\r') {
                recordPlaceholderInfo(letterIndex, unit);
                continue;
            }
            if (!_fontAtlas->getLetterDefinitionForChar(unit, def)) {
                recordPlaceholderInfo(letterIndex, unit);
                continue;
            }
            const float letterX = (nextLetterX + def.offsetX) / scale;
            // With a limit of 100, a scale of 1 and letters 10 wide, a word starting at 80 fits
            // two letters; the third would end at 110, so the whole word moves down. Requiring a
            // pen past 0 means a word wider than the limit is placed at the line start and runs
            // over, instead of being retried forever.
            if (_maxLineWidth > 0.0f && nextTokenX > 0.0f && letterX + def.width > _maxLineWidth) {
                _linesWidth.push_back(letterRight);
                letterRight = 0.0f;
                lineIndex++;
                nextTokenX = 0.0f;
                nextTokenY -= _lineHeight;
                newLine = true;
                break;
            }
            letterPosition.x = letterX;
            letterPosition.y = (nextTokenY - def.offsetY) / scale;
            recordLetterInfo(letterPosition, unit, letterIndex, lineIndex);
            // The kerning entry of the next letter is added before that letter is placed. The test
            // keeps the index inside the text.
            if (_horizontalKernings && letterIndex < textLen - 1) nextLetterX += _horizontalKernings[letterIndex + 1];
            nextLetterX += def.xAdvance;
            tokenRight = letterPosition.x + def.width;
            tokenHighestY = std::max(tokenHighestY, letterPosition.y);
            tokenLowestY = std::min(tokenLowestY, letterPosition.y - def.height);
        }
        // The index has not moved, so the same token is laid out again on the new line and its
        // earlier records are overwritten.
        if (newLine) continue;
        nextTokenX = nextLetterX;
        letterRight = tokenRight;
        highestY = std::max(highestY, tokenHighestY);
        lowestY = std::min(lowestY, tokenLowestY);
        longestLine = std::max(longestLine, letterRight);
        index += tokenLen;
    }
    finishWrap(lineIndex, longestLine, highestY, lowestY, letterRight);
    return true;
}

// Works letter by letter with the same units and records as the word version, but a line may break
// between any two letters.
bool Label::multilineTextWrapByChar() {
    const int textLen = getStringLength();
    const float scale = RenderContext::getContentScaleFactor();
    int lineIndex = 0;
    float nextLetterX = 0.0f, nextLetterY = 0.0f;
    float longestLine = 0.0f, letterRight = 0.0f, highestY = 0.0f, lowestY = 0.0f;
    FontLetterDefinition def;
    Vec2 letterPosition;

    for (int index = 0; index < textLen; ++index) {
        const char16_t character = _utf16Text[index];
        if (character == u'\r') {
            recordPlaceholderInfo(index, character);
            continue;
        }
        if (isNewline(character)) {
            _linesWidth.push_back(letterRight);
            letterRight = 0.0f;
            lineIndex++;
            nextLetterX = 0.0f;
            nextLetterY -= _lineHeight;
            recordPlaceholderInfo(index, character);
            continue;
        }
        if (!_fontAtlas->getLetterDefinitionForChar(character, def)) {
            recordPlaceholderInfo(index, character);
            continue;
        }
        float letterX = (nextLetterX + def.offsetX) / scale;
        // The pen test stops a glyph wider than the limit from leaving an empty line before it.
        // After a break the glyph is placed at once on the new line, so its x is worked out again
        // from its offset alone.
        if (_maxLineWidth > 0.0f && nextLetterX > 0.0f && letterX + def.width > _maxLineWidth) {
            _linesWidth.push_back(letterRight);
            letterRight = 0.0f;
            lineIndex++;
            nextLetterX = 0.0f;
            nextLetterY -= _lineHeight;
            letterX = def.offsetX / scale;
        }
        letterPosition.x = letterX;
        letterPosition.y = (nextLetterY - def.offsetY) / scale;
        recordLetterInfo(letterPosition, character, index, lineIndex);
        if (_horizontalKernings && index < textLen - 1) nextLetterX += _horizontalKernings[index + 1];
        nextLetterX += def.xAdvance;
        letterRight = letterPosition.x + def.width;
        highestY = std::max(highestY, letterPosition.y);
        lowestY = std::min(lowestY, letterPosition.y - def.height);
        longestLine = std::max(longestLine, letterRight);
    }
    finishWrap(lineIndex, longestLine, highestY, lowestY, letterRight);
    return true;
}

void Label::computeAlignmentOffset() {
    _linesOffsetX.clear();
    // Reads the member directly, because getContentSize would see the content flag still raised
    // and start another layout.
    const float width = _contentSize.width, height = _contentSize.height;
    switch (_hAlignment) {
    case TextHAlignment::LEFT:
        _linesOffsetX.assign(static_cast<size_t>(_numberOfLines), 0.0f);
        break;
    case TextHAlignment::CENTER:
        // A line of 120 in a width of 200 is shifted by 40 when centred and by 80 when aligned
        // right.
        for (float lineWidth : _linesWidth) _linesOffsetX.push_back((width - lineWidth) / 2.0f);
        break;
    case TextHAlignment::RIGHT:
        for (float lineWidth : _linesWidth) _linesOffsetX.push_back(width - lineWidth);
        break;
    }
    // Letter positions go down from 0, and this offset lifts them into the label. With a height of
    // 100 and text 60 high it is 100 for top, 80 for centre and 60 for bottom.
    switch (_vAlignment) {
    case TextVAlignment::TOP:
        _letterOffsetY = height;
        break;
    case TextVAlignment::CENTER:
        _letterOffsetY = (height + _textDesiredHeight) / 2.0f;
        break;
    case TextVAlignment::BOTTOM:
        _letterOffsetY = _textDesiredHeight;
        break;
    }
}

// Refills the atlas of every page from the letter records. All pages are emptied first, so each
// quad is appended at the end and its index is simply the count before it.
void Label::updateQuads() {
    for (SpriteBatchNode* batchNode : _batchNodes) batchNode->getTextureAtlas()->removeAllQuads();
    auto& definitions = _fontAtlas->letterDefinitions();
    for (int ctr = 0; ctr < _lengthOfString && ctr < static_cast<int>(_lettersInfo.size()); ++ctr) {
        LetterInfo& info = _lettersInfo[ctr];
        if (!info.valid) continue;
        const FontLetterDefinition& def = definitions[info.utf16Char];
        if (def.textureID < 0 || def.textureID >= static_cast<int>(_batchNodes.size())) continue;
        _reusedRect = Rect(def.U, def.V, def.width, def.height);
        float py = info.positionY + _letterOffsetY;
        if (_labelHeight > 0.0f) {
            // The cut comes off the top of both the texture rectangle and the position: with a
            // limit of 50 and a glyph top at 56, the rectangle starts 6 lower, loses 6 in height,
            // and the glyph is drawn from 50.
            if (py > _tailoredTopY) {
                const float clipTop = py - _tailoredTopY;
                _reusedRect.origin.y += clipTop;
                _reusedRect.size.height -= clipTop;
                py -= clipTop;
            }
            if (py - def.height < _tailoredBottomY)
                _reusedRect.size.height = py < _tailoredBottomY ? 0.0f : py - _tailoredBottomY;
        }
        // Glyphs without area, such as blanks or letters wholly below the bottom limit, get no
        // quad.
        if (_reusedRect.size.height > 0.0f && _reusedRect.size.width > 0.0f) {
            SpriteBatchNode* batchNode = _batchNodes[static_cast<size_t>(def.textureID)];
            _reusedLetter->setBatchNode(batchNode);
            _reusedLetter->setTextureRect(_reusedRect, false, _reusedRect.size);
            const size_t line = static_cast<size_t>(info.lineIndex);
            const float offsetX = line < _linesOffsetX.size() ? _linesOffsetX[line] : 0.0f;
            _reusedLetter->setPosition(Vec2(info.positionX + offsetX, py));
            const ssize_t index = batchNode->getTextureAtlas()->getTotalQuads();
            // Remembered so that a letter node can find and rewrite its own quad later.
            info.atlasIndex = static_cast<int>(index);
            batchNode->insertQuadFromSprite(_reusedLetter, index);
        }
    }
}

// Brings the letter nodes already handed out in line with the new layout, and removes those whose
// index lies past the end of the text.
void Label::updateLabelLetters() {
    if (_letters.empty()) return;
    auto& definitions = _fontAtlas->letterDefinitions();
    for (auto it = _letters.begin(); it != _letters.end();) {
        const int index = it->first;
        LabelLetter* letter = it->second;
        if (index >= _lengthOfString || static_cast<size_t>(index) >= _lettersInfo.size()) {
            // The entry is erased first and Node's own removeChild is called, so the override does
            // not search and change the map in the middle of this loop.
            it = _letters.erase(it);
            Node::removeChild(letter, true);
            continue;
        }
        const LetterInfo& info = _lettersInfo[static_cast<size_t>(index)];
        const FontLetterDefinition& def = definitions[info.utf16Char];
        // Keeps the page in range: with three pages, -1 becomes 0 and 5 becomes 2. The inner
        // maximum stops the upper bound from falling below the lower one when there are no batch
        // nodes.
        const int page = std::clamp(def.textureID, 0, std::max(0, static_cast<int>(_batchNodes.size()) - 1));
        letter->setTexture(pageTexture(page));
        if (def.width <= 0.0f || def.height <= 0.0f || _batchNodes.empty()) {
            letter->setTextureAtlas(nullptr);
        } else {
            letter->setTextureRect(Rect(def.U, def.V, def.width, def.height), false, Size(def.width, def.height));
            letter->setTextureAtlas(_batchNodes[static_cast<size_t>(page)]->getTextureAtlas());
            letter->setAtlasIndex(info.atlasIndex);
        }
        // A stale record may name a line that no longer exists: no offset then.
        const size_t line = static_cast<size_t>(std::max(0, info.lineIndex));
        const float offsetX = line < _linesOffsetX.size() ? _linesOffsetX[line] : 0.0f;
        // This is the centre of the glyph, while the record holds its top left corner: x 10 and
        // width 8 give 14. getLetter uses the same formula, so the two must change together.
        letter->setPosition(
            Vec2(info.positionX + def.width / 2 + offsetX, info.positionY - def.height / 2 + _letterOffsetY));
        ++it;
    }
}

// Returns the node for one letter, made on first request and reused afterwards. It gives nullptr
// for system font labels, indices outside the text and characters without a glyph.
LabelLetter* Label::getLetter(int letterIndex) {
    if (_systemFontDirty || _currentLabelType == LabelType::STRING_TEXTURE) return nullptr;
    // A pending layout has to run first, since the length, the records and the quad indices read
    // below all come from it.
    if (_contentDirty) updateContent();
    if (_textSprite || letterIndex < 0 || letterIndex >= _lengthOfString ||
        static_cast<size_t>(letterIndex) >= _lettersInfo.size() || !_fontAtlas)
        return nullptr;
    const LetterInfo& info = _lettersInfo[static_cast<size_t>(letterIndex)];
    if (!info.valid) return nullptr;
    auto found = _letters.find(letterIndex);
    if (found != _letters.end()) return found->second;

    const FontLetterDefinition& def = _fontAtlas->letterDefinitions()[info.utf16Char];
    const Rect rect(def.U, def.V, def.width, def.height);
    LabelLetter* letter = nullptr;
    // A glyph without area or without a batch node has no quad to control, so a plain letter
    // stands in and the caller still gets a node.
    if (def.width <= 0.0f || def.height <= 0.0f || def.textureID >= static_cast<int>(_batchNodes.size())) {
        letter = LabelLetter::create();
    } else {
        letter = LabelLetter::createWithTexture(pageTexture(def.textureID), rect);
        if (letter) {
            letter->setTextureAtlas(_batchNodes[static_cast<size_t>(def.textureID)]->getTextureAtlas());
            letter->setAtlasIndex(info.atlasIndex);
            const size_t line = static_cast<size_t>(info.lineIndex);
            const float offsetX = line < _linesOffsetX.size() ? _linesOffsetX[line] : 0.0f;
            letter->setPosition(
                Vec2(info.positionX + def.width / 2 + offsetX, info.positionY - def.height / 2 + _letterOffsetY));
            letter->setOpacity(_realOpacity);
        }
    }
    if (!letter) return nullptr;
    // Calls Node's version directly, then records the letter in the map, so later layouts move it
    // and later calls return the same node.
    Node::addChild(letter);
    _letters[letterIndex] = letter;
    return letter;
}

} // namespace gx
