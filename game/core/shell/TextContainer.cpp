/*
 * Builds styled text labels and shows short rising tips made from them. The create functions all
 * end in createWithMode, whose configure stores the settings, builds one label with the colour,
 * slant and effects of its font kind, and then fits it; a new text or scale is fitted again. A tip
 * is such a container with a dark plate, added to the running scene and moved, faded and removed
 * by actions. A shared pointer to the newest tip turns away others during its first second.
 */
#include "game/core/shell/TextContainer.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameSettings.h"

#include <cmath>

namespace {

const gx::Color4B kBlack(0, 0, 0, 255);

// The look of one font kind: colour, slant and the effects applied after the
// label is built.
struct FontLook {
    gx::Color3B color{255, 255, 255};
    float slant = 0;
};

// Asked when a label is built, so a later change of language leaves existing labels as they are.
// Only font kinds 13 and 14 use the answer.
bool languageUsesGoldTitles() {
    const std::string language = GameSettings::getInstance()->getLanguage();
    return language == "tr" || language == "ko" || language == "ja" || language == "zh";
}

// Kinds without a case stay white and upright, and kinds 5 and 6 lean only on a single line. Kinds
// 13 and 14 depend on the language: with "ja" they are gold with a slant of 8, with a language
// outside the list white with a slant of 5.
FontLook lookFor(int fontKind, bool singleLine, bool goldTitles) {
    FontLook look;
    switch (fontKind) {
    case 2:
        look.color = gx::Color3B(90, 235, 90);
        break;
    case 3:
        look.color = gx::Color3B(210, 210, 210);
        break;
    case 5:
        look.color = gx::Color3B(255, 214, 20);
        look.slant = singleLine ? 8.f : 0.f;
        break;
    case 6:
        look.color = gx::Color3B(210, 190, 86);
        look.slant = singleLine ? 8.f : 0.f;
        break;
    case 7:
        look.color = gx::Color3B(255, 200, 0);
        look.slant = 8;
        break;
    case 10:
        look.color = gx::Color3B(30, 30, 30);
        break;
    case 13:
    case 14:
        look.color = goldTitles ? gx::Color3B(255, 200, 0) : gx::Color3B(255, 255, 255);
        look.slant = goldTitles ? 8.f : 5.f;
        break;
    default:
        break;
    }
    return look;
}

// Shadow offsets grow with the text scale: kind 7 at scale 0.5 gets (1.5, -1.5). They are set
// once, when the label is built; setTextScale does not renew them.
void applyEffects(gx::Label* label, int fontKind, float s) {
    switch (fontKind) {
    case 4:
        label->enableShadow(kBlack, gx::Size(2.5f * s, -2.5f * s), 0);
        break;
    case 5:
    case 6:
        label->enableGlow(kBlack);
        label->enableShadow(kBlack, gx::Size(2 * s, -2 * s), 0);
        break;
    case 7:
        label->enableShadow(kBlack, gx::Size(3 * s, -3 * s), 0);
        break;
    case 8:
        label->enableGlow(kBlack);
        break;
    case 9:
        label->enableGlow(gx::Color4B(70, 70, 70, 255));
        break;
    case 13:
    case 14:
        label->enableShadow(kBlack, gx::Size(3 * s, -3 * s), 0);
        label->enableGlow(kBlack);
        break;
    default:
        break;
    }
}

gx::TextHAlignment labelAlignment(int horizontalAlignment) {
    switch (horizontalAlignment) {
    case 0:
        return gx::TextHAlignment::LEFT;
    case 2:
        return gx::TextHAlignment::RIGHT;
    default:
        return gx::TextHAlignment::CENTER;
    }
}

float horizontalAnchorFor(int horizontalAlignment) {
    if (horizontalAlignment == 0) return 0;
    if (horizontalAlignment == 2) return 1;
    return 0.5f;
}

} // namespace

std::shared_ptr<TextContainer> TextContainer::createWithMode(bool singleLine, const std::string& text, int fontKind,
                                                             bool /*upperCase*/, int horizontalAlignment,
                                                             int verticalAlignment, const std::string& /*language*/,
                                                             float scale, float width) {
    std::shared_ptr<TextContainer> container = qm_node_allocator<TextContainer>::create();
    if (!container) return nullptr;
    container->configure(singleLine, text, fontKind, horizontalAlignment, verticalAlignment, scale, width);
    return container;
}

std::shared_ptr<TextContainer> TextContainer::create(const std::string& text, int fontKind, bool upperCase,
                                                     int horizontalAlignment, int verticalAlignment, float scale,
                                                     float maxWidth) {
    return createWithMode(true, text, fontKind, upperCase, horizontalAlignment, verticalAlignment, "", scale, maxWidth);
}

std::shared_ptr<TextContainer> TextContainer::createWithScale(const std::string& text, int fontKind, bool upperCase,
                                                              float scale) {
    return createWithMode(true, text, fontKind, upperCase, 1, 1, "", scale, 0);
}

std::shared_ptr<TextContainer> TextContainer::createWithMaxWidth(const std::string& text, int fontKind, bool upperCase,
                                                                 float scale, float maxWidth) {
    return createWithMode(true, text, fontKind, upperCase, 1, 1, "", scale, maxWidth);
}

std::shared_ptr<TextContainer> TextContainer::createMultiline(const std::string& text, int fontKind, bool upperCase,
                                                              int horizontalAlignment, int verticalAlignment,
                                                              float scale, float lineWidth) {
    return createWithMode(false, text, fontKind, upperCase, horizontalAlignment, verticalAlignment, "", scale,
                          lineWidth);
}

// Rounded to a whole size: scale 0.5 gives 29, and 0.33 gives 19 (from 19.14).
float TextContainer::fontSizeForScale(float scale) {
    return static_cast<float>(std::round(scale * 58.0f));
}

// 0 hangs the text below its anchor point, 1 centres it on the point, and other values stand it on
// top. The 0.52 of kinds 11 and 12 sets their text lower than true centre by 2% of its height.
float TextContainer::verticalAnchorFor(int verticalAlignment, int fontKind) {
    if (verticalAlignment == 0) return 1.0f;
    if (verticalAlignment == 1) return (fontKind == 11 || fontKind == 12) ? 0.52f : 0.5f;
    return 0.0f;
}

TextContainer::~TextContainer() {
    if (_label) {
        removeChild(_label.get(), true);
        _label.reset();
    }
}

void TextContainer::configure(bool singleLine, const std::string& text, int fontKind, int horizontalAlignment,
                              int verticalAlignment, float scale, float width) {
    _singleLine = singleLine;
    _text = text;
    _fontKind = fontKind;
    _horizontalAlignment = horizontalAlignment;
    _verticalAlignment = verticalAlignment;
    _scale = scale;
    // The one width argument means the widest a single line may be, or the width at which a
    // multi-line text wraps; each mode fills its own field.
    if (singleLine) {
        _maxWidth = width;
    } else {
        _lineWidth = width;
        _boxHeight = 0;
    }
    buildLabel();
    fitText();
}

void TextContainer::buildLabel() {
    const bool goldTitles = languageUsesGoldTitles();
    const FontLook look = lookFor(_fontKind, _singleLine, goldTitles);
    _verticalAnchor = verticalAnchorFor(_verticalAlignment, _fontKind);
    _fontSize = fontSizeForScale(_scale);

    const gx::Size box = _singleLine ? gx::Size(0, 0) : gx::Size(_lineWidth, _boxHeight);
    gx::Label* label =
        gx::Label::createWithTTF(_text, kFontFile, _fontSize, box, gx::TextHAlignment::LEFT, gx::TextVAlignment::TOP);
    // The container lives on without a label: _label stays null, which is why the setters and the
    // size getters test it before use.
    if (!label) {
        gx::logAt(gx::LogLevel::Warning, "text: the font %s could not be loaded", kFontFile);
        return;
    }
    _label = qm_node_allocator<gx::Label>::hold(label);
    label->setAlignment(labelAlignment(_horizontalAlignment), gx::TextVAlignment::TOP);
    addChild(label);
    label->setAnchorPoint(gx::Vec2(horizontalAnchorFor(_horizontalAlignment), _verticalAnchor));
    label->setColor(look.color);
    label->setOpacity(255);
    label->setString(_text);
    if (_singleLine) {
        label->enableOutline(kBlack, 1);
        label->enableShadow(kBlack, gx::Size(_scale, -_scale), 0);
    }
    label->setSkewX(look.slant);
    applyEffects(label, _fontKind, _scale);
}

void TextContainer::setText(const std::string& text) {
    _text = text;
    if (_label) _label->setString(_text);
    fitText();
}

void TextContainer::setTextColor(const gx::Color3B& color) {
    if (!_label) return;
    _label->setColor(color);
    _label->setString(_text);
}

// Expects 0 to 1 and cuts off the fraction, so 0.5 gives 127. Nothing clamps the value: 1.5 gives
// 382, which wraps to 126 in eight bits.
void TextContainer::setOpacityRatio(float ratio) {
    if (!_label) return;
    _label->setOpacity(static_cast<uint8_t>(static_cast<int>(ratio * 255.0f)));
}

// A multi-line text gets a new font size and is laid out again within the same line width. A
// single line keeps its font size; only the stored scale changes before fitText runs.
void TextContainer::setTextScale(float scale) {
    _scale = scale;
    if (!_singleLine && _label) {
        _fontSize = fontSizeForScale(scale);
        _label->setSystemFontSize(_fontSize);
        _label->setString(_text);
    }
    fitText();
}

// An empty text counts as 1 wide even without a label; 0 comes back only for a missing label or a
// label of no width.
float TextContainer::getTextWidth() const {
    if (_text.empty()) return 1;
    return _label ? _label->getContentSize().width : 0;
}

float TextContainer::getTextHeight() const {
    if (_text.empty()) return 1;
    return _label ? _label->getContentSize().height : 0;
}

namespace {

// The tip within its first second; null when none is. Cleared by the tip's
// one-second step or when the tip leaves the scene graph, whichever comes
// first: a tip removed early (its scene replaced) must not block later ones.
gx::Node* s_currentTip = nullptr;

constexpr int kTipZOrder = 1000;
// Room around a tip's words inside its plate.
constexpr float kTipPadding = 14;

} // namespace

// Turns false after one second, while the tip is still on screen and fading, so a new tip can
// overlap the old one.
bool isTipShowing() {
    return s_currentTip != nullptr;
}

void showTipMessage(const std::string& text) {
    const gx::Size screen = getScreenSize();
    showTipMessageAt(text, gx::Vec2(screen.width / 2, screen.height / 2));
}

void showTipMessageAt(const std::string& text, const gx::Vec2& start) {
    // A tip asked for during another's first second is dropped, neither queued nor logged.
    if (s_currentTip) return;
    gx::Director* director = gx::Director::getInstance();
    gx::Scene* running = director->getRunningScene();
    if (!running) {
        gx::log("tip: %s", text.c_str());
        return;
    }
    std::shared_ptr<TextContainer> tip = TextContainer::create(text, 0, true, 1, 1, 0.5f, 600);
    if (!tip) return;
    gx::Node* node = tip.get();
    // The fade below runs on the container; without the cascade the words and the plate would not
    // fade with it.
    node->setCascadeOpacityEnabled(true);
    // A dark plate behind the words: a tip rises over whatever the scene
    // shows there (a sign, the sky, another text) and must read on all.
    const float width = tip->getTextWidth() + 2 * kTipPadding;
    // The width gets the padding on both sides, the height only half of it above and below: words
    // of 200 by 30 give a plate of 228 by 44, placed at (-114, -22) to centre it on them.
    const float height = tip->getTextHeight() + kTipPadding;
    if (gx::LayerColor* plate = gx::LayerColor::create(gx::Color4B(0, 0, 0, 190), width, height)) {
        plate->setPosition(-width / 2, -height / 2);
        plate->setName(kTipPlateName);
        node->addChild(plate, -1);
    }
    running->addChild(node, kTipZOrder);
    node->setPosition(start);
    // The rise is timed for 5 seconds but the tip is removed after 2, so it goes before covering
    // the whole of kTipRise.
    node->runAction(gx::EaseOut::create(gx::MoveBy::create(5.0f, gx::Vec2(0, kTipRise)), 3.0f));
    // Runs after the first second and again when the tip leaves the scene. By then a newer tip may
    // be the current one, and the comparison keeps the old tip from clearing it. The captured
    // pointer is only compared, not followed.
    auto release = [node]() {
        if (s_currentTip == node) s_currentTip = nullptr;
    };
    node->setOnExitCallback(release);
    // One second in full view, then the way is opened for the next tip, then one second of fading
    // before the node removes itself.
    node->runAction(gx::Sequence::create(gx::DelayTime::create(1.0f), gx::CallFunc::create(release),
                                         gx::FadeOut::create(1.0f), gx::RemoveSelf::create(true), nullptr));
    s_currentTip = node;
}
