/*
 * Declares a scene node that turns a string into drawable text, plus the sprite type that exposes
 * one of its letters. Data runs from the stored text and font settings, through line wrapping and
 * alignment, into per-letter records and line widths, and from there into quads on batch nodes.
 * System fonts take another path and end in a single text sprite with an optional shadow sprite.
 * The inline getters read these cached results directly, so what they return depends on when the
 * content was last rebuilt. Two dirty flags, one for content and one for the system font, carry
 * pending work between calls.
 */
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/system/FontDefinition.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/text/LabelProtocol.h"

namespace gx {

// Forward declarations are enough here because the header uses these types through pointers.
// Sprite needs its full header, since LabelLetter derives from it and a base class must be
// complete.
class EventListenerCustom;
class FontAtlas;
class SpriteBatchNode;
class Texture2D;

// The values are consecutive numbers, not bit flags: OUTLINE | SHADOW would give 3, which is GLOW.
// A variable of this type therefore names one effect at a time, and the shadow has its own
// _shadowEnabled flag so that it can be on beside another effect.
enum class LabelEffect { NORMAL = 0, OUTLINE = 1, SHADOW = 2, GLOW = 3, ALL = 4 };

// A letter sprite handed out by Label::getLetter: a child of its label that is
// never drawn by itself but edits its own quad in the label's page atlas.
class LabelLetter : public Sprite {
public:
    [[nodiscard]] static LabelLetter* create();
    [[nodiscard]] static LabelLetter* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);

    void updateTransform() override;
    void updateColor() override;
    // An override hides the base overloads of the same name, so the using-declaration after it is
    // what keeps the other Sprite::draw overloads callable on a letter.
    void draw(Renderer*, const Mat4&, uint32_t) override {}
    using Sprite::draw;
};

// The engine's text node: a text in a TrueType, bitmap, character-map or
// system font, laid out in lines with wrapping and alignment inside an
// optional box, drawn with optional shadow, outline and glow. Content is
// rebuilt lazily, at the next visit or size query after a change.
class Label : public Node, public LabelProtocol, public BlendProtocol {
public:
    enum class LabelType { TTF = 0, BMFONT = 1, CHARMAP = 2, STRING_TEXTURE = 3 };

    // One record per UTF-16 unit of the laid-out text.
    struct LetterInfo {
        // A unit is not always a whole character: one outside the Basic Multilingual Plane is a
        // surrogate pair and takes two units, so letter indices can run ahead of the number of
        // characters a reader sees.
        char16_t utf16Char = 0;
        // Tells a placed letter from an empty record. The zero position and zero atlasIndex of a
        // default record could equally belong to a real letter, so they can't serve as that test.
        bool valid = false;
        float positionX = 0.0f;
        float positionY = 0.0f;
        int atlasIndex = 0;
        int lineIndex = 0;
    };

    [[nodiscard]] static Label* create();
    [[nodiscard]] static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                                     const Size& dimensions = Size::ZERO,
                                                     TextHAlignment hAlignment = TextHAlignment::LEFT,
                                                     TextVAlignment vAlignment = TextVAlignment::TOP);
    [[nodiscard]] static Label* createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                                              const Size& dimensions = Size::ZERO,
                                              TextHAlignment hAlignment = TextHAlignment::LEFT,
                                              TextVAlignment vAlignment = TextVAlignment::TOP);
    // The argument order differs from the overload above: here the font comes first and the text
    // second. This form takes a line width limit in place of a box, and that limit is an int
    // although setMaxLineWidth accepts a float.
    [[nodiscard]] static Label* createWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                                              TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    [[nodiscard]] static Label* createWithBMFont(const std::string& bmfontPath, const std::string& text,
                                                 TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                                 const Vec2& imageOffset = Vec2::ZERO);
    [[nodiscard]] static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                                  int startCharMap);
    [[nodiscard]] static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    [[nodiscard]] static Label* createWithCharMap(const std::string& plistFile);

    virtual bool setTTFConfig(const TTFConfig& ttfConfig);
    virtual const TTFConfig& getTTFConfig() const { return _fontConfig; }
    virtual bool setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(const std::string& plistFile);
    virtual void setSystemFontName(const std::string& systemFont);
    virtual const std::string& getSystemFontName() const { return _systemFont; }
    virtual void setSystemFontSize(float fontSize);
    virtual float getSystemFontSize() const { return _systemFontSize; }
    // Raises the flag and does no work itself, so repeated requests before the next rebuild add no
    // cost.
    virtual void requestSystemFontRefresh() { _systemFontDirty = true; }

    void setString(const std::string& text) override;
    const std::string& getString() const override { return _utf8Text; }

    virtual void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    virtual void enableShadow(const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2),
                              int blurRadius = 0);
    virtual void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    virtual void enableGlow(const Color4B& glowColor);
    virtual void disableEffect();
    virtual void disableEffect(LabelEffect effect);

    // Rebuilds letters (atlas fonts) or the text sprite (system fonts) now.
    virtual void updateContent();
    virtual LabelLetter* getLetter(int letterIndex);

    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) override;
    virtual void setFontDefinition(const FontDefinition& textDefinition);
    virtual void setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled = false, bool useA8Shader = false);
    virtual void alignText();
    virtual void updateShaderProgram();

    // Passes the current vertical alignment along, so the two-argument overload is the one place
    // where an alignment change is handled.
    void setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    TextHAlignment getTextAlignment() const { return _hAlignment; }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return _maxLineWidth; }
    // Width and height both go through setDimensions with the other side unchanged. To change
    // both, call setDimensions once: setWidth followed by setHeight would first apply the new
    // width with the old height.
    void setWidth(float width) { setDimensions(width, _labelHeight); }
    void setHeight(float height) { setDimensions(_labelWidth, height); }
    void setDimensions(float width, float height);
    Size getDimensions() const { return Size(_labelWidth, _labelHeight); }

    LabelType getLabelType() const { return _currentLabelType; }
    LabelEffect getLabelEffectType() const { return _currLabelEffect; }
    FontAtlas* getFontAtlas() const { return _fontAtlas; }
    float getLineHeight() const { return _lineHeight; }
    // Neither this nor getStringLength is const, unlike the plain getters around them, so they
    // can't be called through a const Label.
    int getStringNumLines();
    int getStringLength();
    bool isContentDirty() const { return _contentDirty; }
    bool isSystemFontDirty() const { return _systemFontDirty; }
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    const Color4F& getEffectColor() const { return _effectColor; }
    float getOutlineSize() const { return _outlineSize; }
    // This and the next two getters return references to the label's own vectors without testing
    // the dirty flag. While isContentDirty() is true they may still describe the previous layout,
    // and a rebuild can change the vectors under a caller that keeps the reference or an iterator.
    const std::vector<float>& getLineWidths() const { return _linesWidth; }
    const std::vector<LetterInfo>& getLettersInfo() const { return _lettersInfo; }
    const std::vector<SpriteBatchNode*>& getBatchNodes() const { return _batchNodes; }
    // The label holds its sprites through RefPtr and hands out a bare pointer, so a caller that
    // stores it must not count on it after the label replaces or drops the sprite.
    Sprite* getTextSprite() const { return _textSprite; }
    Sprite* getShadowSprite() const { return _shadowSprite; }
    float getTextDesiredHeight() const { return _textDesiredHeight; }

    std::string getDescription() const override;
    void setGlobalZOrder(float globalZOrder) override;
    const Size& getContentSize() const override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    Rect getBoundingBox() const override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;
    void updateColor() override;

    Label(TextHAlignment hAlignment = TextHAlignment::LEFT, TextVAlignment vAlignment = TextVAlignment::TOP);
    ~Label() override;

protected:
    void reset();
    void releaseBatchNodes();
    void computeHorizontalKernings(const std::u16string& text);
    bool multilineTextWrapByWord();
    bool multilineTextWrapByChar();
    void finishWrap(int lineIndex, float longestLine, float highestY, float lowestY, float letterRight);
    void recordLetterInfo(const Vec2& point, char16_t unit, int letterIndex, int lineIndex);
    // Takes no position or line, unlike recordLetterInfo, because it fills the slot of a unit that
    // isn't placed. The slot must exist all the same, as records are matched to text units by
    // index: in "a\nb" the letter b is index 2, and skipping the newline would shift it to 1.
    void recordPlaceholderInfo(int letterIndex, char16_t unit);
    void computeAlignmentOffset();
    void updateQuads();
    void updateLabelLetters();
    void drawSelf(bool visibleByCamera, Renderer* renderer, uint32_t flags);
    void onDraw(const Mat4& transform, bool transformUpdated);
    void drawShadowWithoutBlur();
    void drawAllPages();
    FontDefinition getFontDefinition() const;
    void createSpriteForSystemFont(const FontDefinition& fontDef);
    void createShadowSpriteForSystemFont(const FontDefinition& fontDef);
    Texture2D* pageTexture(int page) const;
    void onPurgeAtlas(void* atlas);
    void onResetAtlas(void* atlas);

    // A new label counts as a system-font label, which fits the font name and size preset below:
    // it has a complete font description before any setter is called.
    LabelType _currentLabelType = LabelType::STRING_TEXTURE;
    bool _contentDirty = false;
    // The text is held in two encodings, and both must describe the same string. Layout works on
    // UTF-16 units while getString() returns the UTF-8 form without converting. Their indices are
    // not interchangeable: "é" as a single code point is one unit here but two bytes in _utf8Text,
    // so every later letter sits at a different offset.
    std::u16string _utf16Text;
    std::string _utf8Text;
    int _numberOfLines = 0;
    std::string _bmFontPath;
    TTFConfig _fontConfig;
    float _outlineSize = 0.0f;
    bool _systemFontDirty = false;
    std::string _systemFont = "Helvetica";
    float _systemFontSize = 12.0f;
    RefPtr<Sprite> _textSprite;
    RefPtr<Sprite> _shadowSprite;
    FontAtlas* _fontAtlas = nullptr;
    // Kept between the purge and reset events only to recognise the atlas.
    void* _purgedAtlas = nullptr;
    // Plain pointers, so unlike the RefPtr sprites above they are not released by the vector's own
    // destructor or by clear(). Use releaseBatchNodes() for that.
    std::vector<SpriteBatchNode*> _batchNodes;
    std::vector<LetterInfo> _lettersInfo;
    RefPtr<Sprite> _reusedLetter;
    Rect _reusedRect;
    int _lengthOfString = 0;
    float _lineHeight = 0.0f;
    // Null until kernings exist. The pointer carries no length, so a reader has to take the bound
    // from the text the kernings were computed for.
    int* _horizontalKernings = nullptr;
    bool _lineBreakWithoutSpaces = false;
    float _maxLineWidth = 0.0f;
    float _labelWidth = 0.0f;
    float _labelHeight = 0.0f;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    float _textDesiredHeight = 0.0f;
    std::vector<float> _linesWidth;
    std::vector<float> _linesOffsetX;
    float _letterOffsetY = 0.0f;
    float _tailoredTopY = 0.0f;
    float _tailoredBottomY = 0.0f;
    // Holds a single effect, and _effectColor is likewise a single colour, so outline and glow
    // can't each keep a colour of their own. The shadow stores its colour separately.
    LabelEffect _currLabelEffect = LabelEffect::NORMAL;
    Color4F _effectColor = Color4F(0, 0, 0, 1);
    // The same colour as bytes and as floats, where 255 corresponds to 1.0. Both start as opaque
    // white, and a change to one must reach the other, or getTextColor() would report a colour
    // different from the float copy.
    Color4B _textColor = Color4B::WHITE;
    Color4F _textColorF = Color4F(1, 1, 1, 1);
    // One quad command per page (bitmap-font and character-map labels).
    std::vector<std::unique_ptr<QuadCommand>> _quadCommands;
    CustomCommand _customCommand;
    Mat4 _shadowTransform;
    // Both locations start at -1 because 0 is a valid uniform location in OpenGL and could not
    // mean "not found".
    int _uniformEffectColor = -1;
    int _uniformTextColor = -1;
    bool _useDistanceField = false;
    bool _useA8Shader = false;
    bool _shadowDirty = false;
    bool _shadowEnabled = false;
    Size _shadowOffset;
    // The shadow colour is kept in two shapes: floats with alpha included, and bytes with the
    // opacity split off into _shadowOpacity. They have to be updated together.
    Color4F _shadowColor4F;
    Color3B _shadowColor3B;
    uint8_t _shadowOpacity = 0;
    bool _blendFuncDirty = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _insideBounds = true;
    bool _isOpacityModifyRGB = false;
    // Maps a letter index to its sprite. The pointers hold no reference, so an entry is usable
    // just as long as the letter lives. Code that removes a letter from the label must drop its
    // entry too, or a later lookup would return a dangling pointer.
    std::unordered_map<int, LabelLetter*> _letters;
    EventListenerCustom* _purgeTextureListener = nullptr;
    EventListenerCustom* _resetTextureListener = nullptr;
};

} // namespace gx
