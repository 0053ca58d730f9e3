#pragma once

// A block of marked-up text laid out in a fixed box: runs of text with their
// own font, size, colour, outline, shadow and underline, inline sprite frames
// and explicit line breaks. The markup comes from the game server (the notice
// popup), so the parser treats it as untrusted input: it never reads past the
// text, an unterminated tag ends it, invalid UTF-8 shows as replacement
// characters and a font name can only name a plain file.
//
// Markup: "<size=20>", "<fontname=\"a.ttf\">", "<outline=2=RRGGBBAA>",
// "<shadow>", "<link=\"...\">", "<img=\"frame.png\">", "<color=RRGGBBAA>",
// "<u>" or "<u=RRGGBBAA>"; a closing tag ("</color>") returns that property
// to its default, not to the value before the matching opening tag.

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gx {
class Label;
class Node;

namespace ui {

class RichElementKX : public Ref {
public:
    enum { kText = 0, kNode = 2 };
    ~RichElementKX() override = default;

    virtual const std::string& getLinkData() const { return linkData; }
    // not called in play: the widget's link data, which no text of this edition uses
    virtual void setLinkData(const std::string& data) { linkData = data; }

    int type = kText;
    std::string linkData;
    Color3B color = Color3B::WHITE;
    uint8_t opacity = 255;
};

class RichElementKXText : public RichElementKX {
public:
    using LinkCallback = std::function<void(const std::string&)>;

    static RichElementKXText* create(const std::string& text, const std::string& fontName, float fontSize);

    virtual const Color3B& getColor() const { return color; }
    virtual void setColor(const Color3B& value) { color = value; }
    virtual uint8_t getOpacity() const { return opacity; }
    virtual void setOpacity(uint8_t value) { opacity = value; }
    virtual const std::string& getText() const { return text; }
    virtual void setText(const std::string& value) { text = value; }
    virtual const std::string& getFontName() const { return fontName; }
    // not called in play: the widget's font setter, which no text of this edition uses
    virtual void setFontName(const std::string& value) { fontName = value; }
    virtual float getFontSize() const { return fontSize; }
    // not called in play: the widget's font setter, which no text of this edition uses
    virtual void setFontSize(float value) { fontSize = value; }
    virtual const Color4B& getTextColor() const { return textColor; }
    virtual void setTextColor(const Color4B& value) { textColor = value; }
    virtual int getOutlineSize() const { return outlineSize; }
    virtual void setOutlineSize(int value) { outlineSize = value; }
    virtual const Color4B& getOutlineColor() const { return outlineColor; }
    virtual void setOutlineColor(const Color4B& value) { outlineColor = value; }
    virtual bool getShadow() const { return shadow; }
    virtual void setShadow(bool value) { shadow = value; }
    virtual const std::string& getLink() const { return link; }
    virtual const Color4B& getUnderlineColor() const { return underlineColor; }
    virtual void setUnderlineColor(const Color4B& value) { underlineColor = value; }
    virtual int getUnderlineThickness() const { return underlineThickness; }
    virtual void setUnderlineThickness(int value) { underlineThickness = value; }
    virtual LinkCallback getLinkCallback() const { return linkCallback; }

    // Sets the link and the link data, and the run's own (inert) handler.
    void setLink(const std::string& value);
    void onLinkClicked(const std::string& value);

    std::string text;
    std::string fontName;
    float fontSize = 0;
    Color4B textColor = Color4B::WHITE;
    int outlineSize = -1;
    Color4B outlineColor = Color4B::BLACK;
    bool shadow = false;
    std::string link;
    Color4B underlineColor{0, 0, 0, 0};
    int underlineThickness = -1;
    LinkCallback linkCallback;
};

class RichElementKXCustomNode : public RichElementKX {
public:
    static RichElementKXCustomNode* create(Node* node);
    ~RichElementKXCustomNode() override;

    virtual const Color3B& getColor() const { return color; }
    virtual void setColor(const Color3B& value) { color = value; }
    virtual uint8_t getOpacity() const { return opacity; }
    virtual void setOpacity(uint8_t value) { opacity = value; }

    Node* getNode() const { return node; }

    Node* node = nullptr;
};

// The style in force at one place of the markup. Every parse starts from the
// creation arguments, so nothing left open by one text reaches the next.
struct RichTextStyle {
    float fontSize = 0;
    std::string fontName;
    Color4B textColor = Color4B::WHITE;
    int outlineSize = -1;
    Color4B outlineColor{0, 0, 0, 0};
    bool shadow = false;
    bool underline = false;
    Color4B underlineColor{0, 0, 0, 0};
    std::string link;
};

class RichTextKX : public Widget {
public:
    using LinkCallback = std::function<void(const std::string&)>;

    // Null only when the widget cannot be initialised.
    static RichTextKX* create(const std::string& markup, const std::string& fontName, const Size& box, float fontSize);
    ~RichTextKX() override;

    std::string getDescription() const override;
    void setAnchorPoint(const Vec2& anchor) override;
    void onEnter() override;
    void onExit() override;
    using Widget::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    bool init() override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override;
    void initRenderer() override;

    virtual int getExtraValue() const { return extraValue; }
    // not called in play: the widget's extra value, which no text of this edition uses
    virtual void setExtraValue(int value) { extraValue = value; }

    bool parseMarkup(const std::string& markup, const std::string& fontName, const Size& box, float fontSize);
    // Builds the labels and rows now (otherwise the first draw does it).
    void layoutElements();

    // What a parse produced and a layout placed (read by tests and owners).
    const std::vector<RichElementKX*>& getElements() const { return elements; }
    Node* getRenderersContainer() const { return renderersContainer; }
    const std::map<Label*, LinkCallback>& getLinkCallbacks() const { return linkCallbacks; }
    bool isFormatDirty() const { return formatDirty; }

    // Whether a "fontname" value may be used: a plain file name, no folders.
    static bool isPlainFontFileName(const std::string& name);
    // The text with every invalid UTF-8 sequence replaced by U+FFFD.
    static std::string sanitizeUtf8(const std::string& text);
    // Characters as the layout counts them (ASCII and lead bytes): the
    // styled-text budget measures each piece of text by it.
    static int countUtf8Characters(const std::string& text);
    // The characters [first, first + count) of valid UTF-8 text; empty when
    // the range starts inside a character or at a byte that is no lead byte.
    // test-only: read by tests to check the text helpers
    static std::string utf8Substring(const std::string& text, int first, int count);

    float textHeight = 0;

    // The range of "<size=...>" and the widest "<outline=...>" markup may ask for.
    static constexpr int kMinFontSize = 1;
    static constexpr int kMaxFontSize = 128;
    static constexpr int kMaxOutline = 16;
    // Glyph area (characters times the square of size plus both outlines)
    // one text may draw beyond its plain base size: past it, the rest is
    // drawn at the base size without outline, so that large sizes and wide
    // outlines together cannot take hundreds of megabytes.
    static constexpr double kMaxStyledArea = 4.0e6;

protected:
    RichTextKX() = default;

private:
    void parse(const std::string& markup);
    void addTextSegment(const std::string& segment);
    void makeTextElement(const std::string& piece);
    void pushElement(RichElementKX* element);
    void applyTag(const std::string& name, bool closing, const std::string& value);
    void addNewRow();
    void placeNode(Node* node);
    void layoutTextElement(RichElementKXText* element);
    Label* makeLabel(const RichElementKXText& element, const std::string& text) const;
    void finishLabel(Label* label, RichElementKXText* element);
    void placeRows();
    void clearLinks();

    int extraValue = -1;
    bool formatDirty = true;
    std::vector<RichElementKX*> elements;
    std::vector<std::vector<Node*>> rows;
    std::map<Label*, LinkCallback> linkCallbacks;
    // The link texts the linked labels carry as user data.
    std::map<Label*, std::unique_ptr<std::string>> linkTexts;
    float leftSpaceWidth = 0;
    Node* renderersContainer = nullptr;

    RichTextStyle _style;
    std::string _baseFontName;
    float _baseFontSize = 0;
    double _styledArea = 0; // glyph area drawn in sizes or outlines above the base so far
};

} // namespace ui
} // namespace gx
