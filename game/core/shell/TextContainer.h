#pragma once

// The node through which the game shows nearly every text: one TrueType label
// in "FZY4JW.TTF" whose colour, slant and effects come from a font kind (0 to
// 14), whose alignments set its anchor and whose size comes from a scale
// (58 points at scale 1). Texts are shown as given: never upper-cased and
// never shrunk to a maximum width. The container itself keeps a zero content
// size; the label hangs from its origin by its anchor point.

#include "engine/base/Types.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>

namespace gx {
class Label;
}

class TextContainer : public QMBase<gx::Node> {
public:
    static constexpr const char* kFontFile = "FZY4JW.TTF";

    // Single line; `upperCase` is accepted and changes nothing.
    static std::shared_ptr<TextContainer> create(const std::string& text, int fontKind, bool upperCase,
                                                 int horizontalAlignment, int verticalAlignment, float scale,
                                                 float maxWidth);
    static std::shared_ptr<TextContainer> createWithScale(const std::string& text, int fontKind, bool upperCase,
                                                          float scale);
    static std::shared_ptr<TextContainer> createWithMaxWidth(const std::string& text, int fontKind, bool upperCase,
                                                             float scale, float maxWidth);
    // Wrapped at `lineWidth` points; grows with its lines.
    static std::shared_ptr<TextContainer> createMultiline(const std::string& text, int fontKind, bool upperCase,
                                                          int horizontalAlignment, int verticalAlignment, float scale,
                                                          float lineWidth);
    // The common creator: `width` is the maximum width of a single line or the
    // line width of wrapped text. The language code changes nothing.
    static std::shared_ptr<TextContainer> createWithMode(bool singleLine, const std::string& text, int fontKind,
                                                         bool upperCase, int horizontalAlignment, int verticalAlignment,
                                                         const std::string& language, float scale, float width);

    // Font size for a scale: scale × 58, halves away from zero.
    static float fontSizeForScale(float scale);
    // The label's anchor y for a vertical alignment and font kind.
    static float verticalAnchorFor(int verticalAlignment, int fontKind);

    void setText(const std::string& text);
    void setTextColor(const gx::Color3B& color);
    // Opacity = ratio × 255, truncated.
    void setOpacityRatio(float ratio);
    // Stores the scale; only wrapped text takes the new size.
    void setTextScale(float scale);
    // The label's content size in its own units; 1 for an empty text, 0
    // without a label (the font file could not be loaded).
    float getTextWidth() const;
    float getTextHeight() const;

    const std::string& getText() const { return _text; }
    float getTextScale() const { return _scale; }
    float getFontSize() const { return _fontSize; }
    int getFontKind() const { return _fontKind; }
    bool isSingleLine() const { return _singleLine; }
    float getMaxWidth() const { return _maxWidth; }
    // Null when the font file could not be loaded.
    gx::Label* getLabel() const { return _label.get(); }

    ~TextContainer() override;

protected:
    TextContainer() = default;
    void configure(bool singleLine, const std::string& text, int fontKind, int horizontalAlignment,
                   int verticalAlignment, float scale, float width);
    void buildLabel();
    // A TrueType label is never refitted: single lines keep their full size.
    void fitText() {}

private:
    bool _singleLine = true;
    int _fontKind = 0;
    int _horizontalAlignment = 1;
    int _verticalAlignment = 1;
    float _maxWidth = 0;
    float _lineWidth = 0;
    float _boxHeight = 0;
    std::string _text;
    float _scale = 1;
    std::shared_ptr<gx::Label> _label;
    float _fontSize = 58;
    float _verticalAnchor = 0.5f;
};

// The transient tip message: rises from the screen's centre and fades. One at
// a time: a tip asked for within a second of the last one is dropped; the
// next may start while the last one fades. Its words stand on a dark plate. Needs a running scene (else the
// text is logged). Reached through displayTipsMsg (game/core/shell/ShellServices.h).
void showTipMessage(const std::string& text);
// The same tip rising from `start` (the scene's points) instead of the
// screen's centre, for a screen whose centre holds something the tip would
// read as part of.
void showTipMessageAt(const std::string& text, const gx::Vec2& start);
// How far a tip rises above its start while it shows, in points.
constexpr float kTipRise = 50;
// The name of the dark plate a tip's words stand on (a child of the tip).
constexpr const char* kTipPlateName = "tipPlate";
// Whether a tip is within its first second (later tips are dropped).
bool isTipShowing();
