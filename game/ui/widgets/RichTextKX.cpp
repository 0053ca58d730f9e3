/*
 * Shows text with simple angle-bracket tags as rows of labels and images inside a fixed box.
 * parseMarkup resets the running style and walks the markup once; tags change _style, and each
 * stretch of text between them becomes an element carrying a copy of that style. Adding an element
 * only marks the format dirty; the next visit lays out the elements, breaks them into rows and
 * hands the resulting nodes to renderersContainer. Elements are retained until the widget dies,
 * while labels are made anew at each layout. Link entries point at those labels and must be
 * cleared before the labels go.
 */
#include "game/ui/widgets/RichTextKX.h"

#include "engine/base/ResourceReport.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <new>
#include <unordered_map>

namespace gx::ui {

namespace {

// Tag names are matched by their beginning, in this order. No name here is the start of another,
// so the order does not affect which one is found.
constexpr const char* kTagNames[] = {"size", "fontname", "outline", "shadow", "link", "img", "color", "u"};

// Reads hexadecimal digits as one number and splits it into RRGGBBAA bytes
// from the highest; a short colour therefore lacks its red.
Color4B parseColor(const std::string& text) {
    // Reading stops at the first character that is no hex digit, and no digits at all give 0, a
    // fully transparent black. FF8000FF gives red 255, green 128, blue 0, alpha 255; FF8000 is
    // read as 00FF8000 and has alpha 0.
    std::string digits;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0) break;
        digits += c;
    }
    const unsigned long value = digits.empty() ? 0UL : std::strtoul(digits.c_str(), nullptr, 16);
    const auto v = static_cast<uint32_t>(value);
    return Color4B(static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                   static_cast<uint8_t>(v));
}

// Text without a leading number gives 0, and a number too large for an int is held at the int
// limits instead of wrapping round.
int parseInt(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The text between the first two double quotes, else the whole value.
std::string quotedValue(const std::string& value) {
    const auto first = value.find('"');
    if (first == std::string::npos) return value;
    const auto second = value.find('"', first + 1);
    if (second == std::string::npos) return value;
    return value.substr(first + 1, second - first - 1);
}

// Length of the UTF-8 sequence starting at `i`, 0 when it is invalid or cut
// short by the end of the text.
std::size_t validSequenceLength(const std::string& text, std::size_t i) {
    // Each range of lead bytes fixes the length and the smallest code point that needs it. C0 and
    // C1 are left out because they could only encode values below 0x80.
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    uint32_t minimum = 0;
    uint32_t cp = 0;
    if (b0 < 0x80) return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
        minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        // Each following byte adds six bits: E2 82 AC gives 2, then 130, then 8364, which is
        // U+20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, values beyond Unicode and surrogates. E0 80 80, for one, decodes to
    // 0, below the minimum of 0x800 for three bytes.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

// Length of the character whose lead byte is `b`, 0 for a byte that leads none.
std::size_t leadLength(unsigned char b) {
    if (b < 0x80) return 1;
    if (b >= 0xC0 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF7) return 4;
    return 0;
}

} // namespace

// ---- elements ---------------------------------------------------------------

RichElementKXText* RichElementKXText::create(const std::string& text, const std::string& fontName, float fontSize) {
    auto* element = new (std::nothrow) RichElementKXText();
    if (!element) return nullptr;
    element->text = text;
    element->fontName = fontName;
    element->fontSize = fontSize;
    element->autorelease();
    return element;
}

void RichElementKXText::setLink(const std::string& value) {
    link = value;
    linkData = value;
    // The callback captures this element by plain pointer, and finishLabel copies it into
    // linkCallbacks, so those entries must go before the element is released.
    linkCallback = [this](const std::string& data) { onLinkClicked(data); };
}

void RichElementKXText::onLinkClicked(const std::string&) {}

RichElementKXCustomNode* RichElementKXCustomNode::create(Node* node) {
    auto* element = new (std::nothrow) RichElementKXCustomNode();
    if (!element) return nullptr;
    element->type = kNode;
    element->node = node;
    // The element holds its own reference to the node, released in the destructor. This keeps an
    // image alive when a new layout empties the container and then places the same node again.
    if (node) node->retain();
    element->autorelease();
    return element;
}

RichElementKXCustomNode::~RichElementKXCustomNode() {
    if (node) node->release();
}

// ---- widget -----------------------------------------------------------------

RichTextKX* RichTextKX::create(const std::string& markup, const std::string& fontName, const Size& box,
                               float fontSize) {
    auto* widget = new (std::nothrow) RichTextKX();
    return autoreleasedOrNull(widget, widget && widget->parseMarkup(markup, fontName, box, fontSize));
}

// Links go first, while the labels they point at and the elements their callbacks capture still
// exist. Each release matches the retain in pushElement.
RichTextKX::~RichTextKX() {
    clearLinks();
    for (auto* element : elements) element->release();
    elements.clear();
    rows.clear();
}

std::string RichTextKX::getDescription() const {
    return "RichTextKX";
}

void RichTextKX::setAnchorPoint(const Vec2& anchor) {
    Widget::setAnchorPoint(anchor);
    // The container may not exist yet when an anchor is set, hence the test.
    if (renderersContainer) renderersContainer->setAnchorPoint(anchor);
}

void RichTextKX::onEnter() {
    Widget::onEnter();
}

void RichTextKX::onExit() {
    Widget::onExit();
}

// Layout is put off until the widget is drawn, so many changes cost one layout. A disabled widget
// draws nothing and leaves a pending layout for later.
void RichTextKX::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_enabled) return;
    layoutElements();
    Widget::visit(renderer, parentTransform, parentFlags);
}

bool RichTextKX::init() {
    return Widget::init();
}

void RichTextKX::ignoreContentAdaptWithSize(bool ignore) {
    // The flag decides whether text is wrapped at the box width, so a change calls for a new
    // layout.
    if (_ignoreSize != ignore) formatDirty = true;
    Widget::ignoreContentAdaptWithSize(ignore);
}

Size RichTextKX::getVirtualRendererSize() const {
    return renderersContainer ? renderersContainer->getContentSize() : Size::ZERO;
}

void RichTextKX::initRenderer() {
    renderersContainer = Node::create();
    renderersContainer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(renderersContainer, 0, -1);
}

bool RichTextKX::parseMarkup(const std::string& markup, const std::string& fontName, const Size& box, float fontSize) {
    if (!init()) return false;
    ignoreContentAdaptWithSize(false);
    // The size must be set before parsing, since line breaks take their width from it.
    setContentSize(box);
    _baseFontName = fontName;
    _baseFontSize = fontSize;
    // Each text starts from the creation arguments: nothing a previous text
    // left open carries over.
    _style = RichTextStyle();
    _style.fontName = fontName;
    _style.fontSize = fontSize;
    _styledArea = 0;
    parse(markup);
    return true;
}

// ---- parsing ----------------------------------------------------------------

void RichTextKX::parse(const std::string& markup) {
    std::size_t cursor = 0;
    while (cursor < markup.size()) {
        const std::size_t open = markup.find('<', cursor);
        const std::size_t segmentEnd = open == std::string::npos ? markup.size() : open;
        if (segmentEnd > cursor) addTextSegment(markup.substr(cursor, segmentEnd - cursor));
        if (open == std::string::npos) return;

        std::size_t nameStart = open + 1;
        const bool closing = nameStart < markup.size() && markup[nameStart] == '/';
        if (closing) ++nameStart;
        const char* matched = nullptr;
        for (const char* name : kTagNames) {
            if (markup.compare(nameStart, std::char_traits<char>::length(name), name) == 0) {
                matched = name;
                break;
            }
        }
        if (!matched) {
            // Not a tag: only the '<' is dropped.
            cursor = open + 1;
            continue;
        }
        const std::size_t nameEnd = nameStart + std::char_traits<char>::length(matched);
        const std::size_t close = markup.find('>', nameEnd);
        // A tag that never closes ends the text here.
        if (close == std::string::npos) return;
        // The value runs from the first '=' inside the brackets to the '>'.
        std::string value;
        const std::size_t eq = markup.find('=', nameEnd);
        if (eq != std::string::npos && eq < close) value = markup.substr(eq + 1, close - eq - 1);
        applyTag(matched, closing, value);
        cursor = close + 1;
    }
}

// Tags do not nest: a closing tag returns to the base or default value, not to the one before.
// After <size=20>a<size=30>b</size> the following text has the base size again.
void RichTextKX::applyTag(const std::string& name, bool closing, const std::string& value) {
    if (name == "size") {
        // Server text: a size of thousands would make labels of gigabytes.
        _style.fontSize =
            closing ? _baseFontSize : static_cast<float>(std::clamp(parseInt(value), kMinFontSize, kMaxFontSize));
    } else if (name == "fontname") {
        if (closing) {
            _style.fontName = _baseFontName;
        } else {
            const std::string font = quotedValue(value);
            // Server text chooses fonts by file name only; a path is ignored.
            if (isPlainFontFileName(font)) _style.fontName = font;
        }
    } else if (name == "outline") {
        if (closing) {
            _style.outlineSize = -1;
            _style.outlineColor = Color4B(0, 0, 0, 0);
        } else {
            // At most kMaxOutline: a wide outline costs its square per glyph.
            _style.outlineSize = std::min(parseInt(value), kMaxOutline);
            const auto eq = value.find('=');
            if (eq != std::string::npos) _style.outlineColor = parseColor(value.substr(eq + 1));
        }
    } else if (name == "shadow") {
        _style.shadow = !closing;
    } else if (name == "link") {
        _style.link = closing ? std::string() : quotedValue(value);
    } else if (name == "img") {
        // A closing img tag normally has no value, so its frame name is empty and it adds nothing.
        const std::string frameName = quotedValue(value);
        SpriteFrame* frame = nullptr;
        {
            // Server text may name a frame this build lacks: that adds nothing.
            ResourceReport::QuietScope quiet;
            frame = frameName.empty() ? nullptr : SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
        }
        if (frame) {
            if (Sprite* sprite = Sprite::createWithSpriteFrame(frame)) {
                if (auto* element = RichElementKXCustomNode::create(sprite)) pushElement(element);
            }
        }
    } else if (name == "color") {
        _style.textColor = closing ? Color4B::WHITE : parseColor(value);
    } else if (name == "u") {
        if (closing) {
            _style.underline = false;
            _style.underlineColor = Color4B(0, 0, 0, 0);
        } else {
            _style.underline = true;
            // Without a value the colour keeps its alpha of 0, which makeTextElement takes as a
            // sign to use the text colour.
            if (!value.empty()) _style.underlineColor = parseColor(value);
        }
    }
}

// Splits at newlines, with an empty piece standing for each break: a, newline, b becomes a, break,
// b. Empty stretches between newlines add no text of their own.
void RichTextKX::addTextSegment(const std::string& segment) {
    std::size_t start = 0;
    while (true) {
        const std::size_t newline = segment.find('\n', start);
        if (newline == std::string::npos) {
            if (start < segment.size()) makeTextElement(segment.substr(start));
            return;
        }
        if (newline > start) makeTextElement(segment.substr(start, newline - start));
        makeTextElement(std::string());
        start = newline + 1;
    }
}

void RichTextKX::makeTextElement(const std::string& piece) {
    if (piece.empty()) {
        // A break is an empty node as wide as the box. In a box of 200 with 60 used it does not
        // fit the 140 left, so it takes a new row and fills it, and the text after it has to start
        // another.
        Node* lineBreak = Node::create();
        lineBreak->setContentSize(Size(getContentSize().width, 1));
        if (auto* element = RichElementKXCustomNode::create(lineBreak)) pushElement(element);
        return;
    }
    // Sizes above the base and outlines draw within one budget for the text.
    float size = _style.fontSize;
    int outline = std::max(_style.outlineSize, 0);
    if (size > _baseFontSize || outline > 0) {
        const double box = static_cast<double>(size) + 2.0 * outline;
        // The cost is the number of characters times the square of size plus outline on both
        // sides: 10 characters at size 40 with outline 2 cost 10 * 44 * 44 = 19360. Text at or
        // below the base size without an outline is free.
        const double area = static_cast<double>(countUtf8Characters(piece)) * box * box;
        if (_styledArea + area > kMaxStyledArea) {
            // A piece over the budget is still shown, at no more than the base size and without
            // outline. It is not charged, so a smaller piece later may still fit.
            size = std::min(size, _baseFontSize);
            outline = 0;
        } else {
            _styledArea += area;
        }
    }
    // The text is made valid UTF-8 here because the layout steps through it by lead bytes alone.
    auto* element = RichElementKXText::create(sanitizeUtf8(piece), _style.fontName, size);
    if (!element) return;
    if (outline > 0) {
        element->setOutlineSize(_style.outlineSize);
        element->setOutlineColor(_style.outlineColor);
    }
    element->setShadow(_style.shadow);
    if (!_style.link.empty()) element->setLink(_style.link);
    element->setTextColor(_style.textColor);
    if (_style.underline) {
        element->setUnderlineThickness(2);
        element->setUnderlineColor(_style.underlineColor.a != 0 ? _style.underlineColor : _style.textColor);
    }
    pushElement(element);
}

void RichTextKX::pushElement(RichElementKX* element) {
    // create returns an autoreleased element, so the list needs its own reference.
    element->retain();
    elements.push_back(element);
    formatDirty = true;
}

// ---- layout -----------------------------------------------------------------

void RichTextKX::clearLinks() {
    // The labels hold plain pointers to the strings in linkTexts, so these are reset before the
    // strings are freed.
    for (auto& entry : linkCallbacks) entry.first->setUserData(nullptr);
    linkCallbacks.clear();
    linkTexts.clear();
}

// Each new row starts with the full box width free. Row filling relies on rows and leftSpaceWidth
// being reset together.
void RichTextKX::addNewRow() {
    rows.emplace_back();
    leftSpaceWidth = getContentSize().width;
}

void RichTextKX::placeNode(Node* node) {
    const float width = node->getContentSize().width;
    leftSpaceWidth -= width;
    if (leftSpaceWidth < 0 && !_ignoreSize) {
        addNewRow();
        rows.back().push_back(node);
        // addNewRow has restored the full width, so the node is subtracted again. A node wider
        // than the box is placed all the same; the space left then is negative and pushes whatever
        // follows to another row.
        leftSpaceWidth -= width;
    } else {
        rows.back().push_back(node);
    }
}

void RichTextKX::layoutElements() {
    if (!formatDirty) return;
    // The labels of an earlier layout go now: forget their link entries first.
    clearLinks();
    renderersContainer->removeAllChildren();
    rows.clear();
    addNewRow();
    for (auto* element : elements) {
        // Text may be split over several rows, while any other element is one node that is placed
        // whole.
        if (element->type == RichElementKX::kText) {
            layoutTextElement(static_cast<RichElementKXText*>(element));
        } else {
            auto* custom = static_cast<RichElementKXCustomNode*>(element);
            if (!custom->node) continue;
            custom->node->setColor(custom->color);
            custom->node->setOpacity(custom->opacity);
            placeNode(custom->node);
        }
    }
    placeRows();
    formatDirty = false;
}

Label* RichTextKX::makeLabel(const RichElementKXText& element, const std::string& text) const {
    bool isFile = false;
    if (!element.fontName.empty()) {
        // The font may be the name of a system font and no file at all, so a failed lookup is
        // expected here and kept quiet.
        ResourceReport::QuietScope quiet;
        isFile = FileUtils::getInstance()->isFileExist(element.fontName);
    }
    Label* label = isFile ? Label::createWithTTF(text, element.fontName, element.fontSize, Size::ZERO,
                                                 TextHAlignment::LEFT, TextVAlignment::TOP)
                          : Label::createWithSystemFont(text, element.fontName, element.fontSize, Size::ZERO,
                                                        TextHAlignment::LEFT, TextVAlignment::TOP);
    if (!label) return nullptr;
    // Outline and shadow are set here as well as in finishLabel, so that labels made only for
    // measuring have them when their width is read.
    if (element.outlineSize > 0) label->enableOutline(element.outlineColor, element.outlineSize);
    if (element.shadow) label->enableShadow(Color4B::BLACK, Size(2, -2), 0);
    return label;
}

void RichTextKX::finishLabel(Label* label, RichElementKXText* element) {
    label->setColor(element->color);
    label->setOpacity(element->opacity);
    if (element->outlineSize > 0) label->enableOutline(element->outlineColor, element->outlineSize);
    if (element->shadow) label->enableShadow(Color4B::BLACK, Size(2, -2), 0);
    label->setTextColor(element->textColor);
    if (element->underlineThickness > 0) {
        const Color4B color = element->underlineColor.a != 0 ? element->underlineColor : element->textColor;
        auto* bar =
            LayerColor::create(color, label->getContentSize().width, static_cast<float>(element->underlineThickness));
        // The underline bar cannot be placed yet, as the label has no position. It travels as the
        // label's user object until placeRows picks it up.
        label->setUserObject(bar);
    }
    if (element->linkCallback) {
        // The string is held through a pointer so that its address, given to the label, stays the
        // same when it moves into the map. Text wrapped over several rows gets one such entry for
        // each label.
        auto text = std::make_unique<std::string>(element->linkData);
        label->setUserData(text.get());
        linkTexts[label] = std::move(text);
        linkCallbacks[label] = element->linkCallback;
    }
}

void RichTextKX::layoutTextElement(RichElementKXText* element) {
    const std::string& text = element->text;
    if (text.empty()) return;
    // Without a fixed box nothing wraps: the whole text becomes one label on the current row.
    if (_ignoreSize) {
        if (Label* label = makeLabel(*element, text)) {
            finishLabel(label, element);
            leftSpaceWidth -= label->getContentSize().width;
            rows.back().push_back(label);
        }
        return;
    }
    // The characters' byte offsets (the text is valid UTF-8) and each one's
    // width, measured once per distinct character: the rows are then filled
    // in one pass and each row's label is made once, so the work grows with
    // the length of the text, not with its square.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size();) {
        starts.push_back(i);
        const std::size_t length = leadLength(static_cast<unsigned char>(text[i]));
        i += length == 0 ? 1 : length;
    }
    const std::size_t count = starts.size();
    // The extra entry at the end lets starts[k + 1] give the end of the last character as well.
    starts.push_back(text.size());
    std::unordered_map<std::string, float> widthOf;
    std::vector<float> widths(count, 0.0f);
    for (std::size_t k = 0; k < count; ++k) {
        std::string character = text.substr(starts[k], starts[k + 1] - starts[k]);
        auto found = widthOf.find(character);
        if (found == widthOf.end()) {
            Label* probe = makeLabel(*element, character);
            // A character for which no label can be made counts as 0 wide, so it does not stop the
            // row from being filled.
            found = widthOf.emplace(std::move(character), probe ? probe->getContentSize().width : 0.0f).first;
        }
        widths[k] = found->second;
    }
    std::size_t first = 0;
    // With 100 left and characters 30 wide, the first pass takes three (90), since a fourth would
    // need 120. If their label turns out 104 wide, the third goes back and starts the next row.
    while (first < count) {
        std::size_t end = first;
        float used = 0;
        while (end < count && used + widths[end] <= leftSpaceWidth) used += widths[end++];
        if (end == first) {
            // Not even one character fits: on an empty row it goes there
            // anyway, else the text moves to a fresh row.
            if (!rows.back().empty()) {
                addNewRow();
                continue;
            }
            // Taking one character even if it is too wide makes sure that first advances;
            // otherwise a box narrower than a character would loop forever.
            end = first + 1;
        }
        Label* label = makeLabel(*element, text.substr(starts[first], starts[end] - starts[first]));
        if (!label) return;
        // The row's label may come out wider than its characters' sum
        // (kerning, an outline): it gives back characters until it fits.
        while (end > first + 1 && label->getContentSize().width > leftSpaceWidth) {
            --end;
            Label* shorter = makeLabel(*element, text.substr(starts[first], starts[end] - starts[first]));
            if (!shorter) return;
            label = shorter;
        }
        finishLabel(label, element);
        rows.back().push_back(label);
        leftSpaceWidth -= label->getContentSize().width;
        first = end;
        // Only text still to come opens a new row. After the last label the row stays open, so the
        // next element continues beside it.
        if (first < count) addNewRow();
    }
}

void RichTextKX::placeRows() {
    std::vector<float> heights;
    heights.reserve(rows.size());
    textHeight = 0;
    for (const auto& row : rows) {
        float height = 0;
        // The tallest node sets the height of its row. An empty row has height 0 and takes no
        // space.
        for (Node* node : row) height = std::max(height, node->getContentSize().height);
        heights.push_back(height);
        textHeight += height;
    }
    const Size box = getContentSize();
    // Rows run downwards from the top edge, and y is lowered first because nodes are placed by
    // their bottom left corner. In a box 100 high, rows of 20 and 30 stand at 80 and 50. Rows
    // beyond the box height go below 0.
    float y = _ignoreSize ? textHeight : box.height;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        y -= heights[r];
        float x = 0;
        for (Node* node : rows[r]) {
            node->setAnchorPoint(Vec2::ZERO);
            node->setPosition(Vec2(x, y));
            renderersContainer->addChild(node, 1);
            if (auto* bar = dynamic_cast<LayerColor*>(node->getUserObject())) {
                bar->setPosition(Vec2(x, y - 1));
                // The bar goes one unit lower and behind the label. It is given to the container
                // before the label lets go of it, so it has a holder throughout.
                renderersContainer->addChild(bar, 0);
                node->setUserObject(nullptr);
            }
            x += node->getContentSize().width;
        }
    }
    renderersContainer->setContentSize(box);
    // The rows held plain pointers just for this pass; the container now has the nodes.
    rows.clear();
    setContentSize(box);
    renderersContainer->setPosition(Vec2(box.width * 0.5f, box.height * 0.5f));
}

// ---- names and UTF-8 --------------------------------------------------------

bool RichTextKX::isPlainFontFileName(const std::string& name) {
    if (name.empty() || name.size() > 255) return false;
    if (name == "." || name == "..") return false;
    for (char c : name) {
        // Compared as an unsigned byte, so that bytes from 0x80 up are not taken for control
        // characters and names in UTF-8 pass.
        const auto b = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || b < 0x20 || b == 0x7F) return false;
    }
    return true;
}

std::string RichTextKX::sanitizeUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = validSequenceLength(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Moves on by one byte, not by the length the lead byte promised, so valid text right
            // after a broken sequence is kept. A cut-off E2 82 at the end gives two replacement
            // characters.
            ++i;
            continue;
        }
        out.append(text, i, length);
        i += length;
    }
    return out;
}

int RichTextKX::countUtf8Characters(const std::string& text) {
    int count = 0;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Counts lead bytes and skips the continuation bytes 128 to 191, so a three-byte character
        // counts once.
        if (b < 128 || (b >= 192 && b <= 253)) ++count;
    }
    return count;
}

// Both first and count are in characters, not bytes: in the bytes 61 C3 A9 62, first 1 and count 1
// return C3 A9. A negative first, a count of 0 or less, or a broken character met on the way gives
// an empty string.
std::string RichTextKX::utf8Substring(const std::string& text, int first, int count) {
    if (first < 0 || count <= 0) return std::string();
    std::size_t i = 0;
    std::size_t begin = std::string::npos;
    int index = 0;
    while (i < text.size()) {
        const std::size_t length = leadLength(static_cast<unsigned char>(text[i]));
        if (length == 0 || i + length > text.size()) return std::string();
        if (index == first) begin = i;
        ++index;
        i += length;
        if (begin != std::string::npos && index == first + count) return text.substr(begin, i - begin);
    }
    // The text ended before count characters were found: what there is from first on is returned,
    // or nothing if first lies beyond the end.
    return begin == std::string::npos ? std::string() : text.substr(begin);
}

} // namespace gx::ui
