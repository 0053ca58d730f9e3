/*
 * Wraps a Label in a node of its own and keeps that node's size equal to the label's. Setters that
 * affect the layout pass the value to the child and then call copyLabelSize. Size queries copy
 * once more before answering. Colour, blending and letters go straight to the child and leave the
 * size alone.
 */
#include "engine/text/LabelBMFont.h"

#include <new>

#include "engine/base/StringUtils.h"
#include "engine/text/Label.h"

namespace gx {

LabelBMFont* LabelBMFont::create() {
    auto* label = new (std::nothrow) LabelBMFont();
    return autoreleasedOrNull(label, label != nullptr);
}

LabelBMFont* LabelBMFont::create(const std::string& str, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    auto* label = new (std::nothrow) LabelBMFont();
    // The null test comes first, so a failed allocation does not reach initWithString.
    return autoreleasedOrNull(label, label && label->initWithString(str, fntFile, width, alignment, imageOffset));
}

LabelBMFont::LabelBMFont() {
    _label = Label::create();
    // With the label's anchor at its lower left corner and no position set, its box coincides with
    // this node's.
    _label->setAnchorPoint(Vec2::ZERO);
    Node::addChild(_label);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
}

LabelBMFont::~LabelBMFont() = default;

void LabelBMFont::copyLabelSize() {
    Node::setContentSize(_label->getContentSize());
}

bool LabelBMFont::initWithString(const std::string& str, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    // A font that cannot be set ends the setup here, with _fntFile and the text unchanged.
    if (!_label->setBMFontFilePath(fntFile, imageOffset)) return false;
    _fntFile = fntFile;
    _label->setMaxLineWidth(width);
    _label->setAlignment(alignment, _label->getVerticalAlignment());
    _label->setString(str);
    copyLabelSize();
    return true;
}

void LabelBMFont::setString(const std::string& newString) {
    _label->setString(newString);
    copyLabelSize();
}

const std::string& LabelBMFont::getString() const {
    return _label->getString();
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    _label->setAlignment(alignment, _label->getVerticalAlignment());
    copyLabelSize();
}

void LabelBMFont::setWidth(float width) {
    _label->setMaxLineWidth(width);
    copyLabelSize();
}

void LabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    _label->setLineBreakWithoutSpace(breakWithoutSpace);
    copyLabelSize();
}

void LabelBMFont::setBlendFunc(const BlendFunc& blendFunc) {
    _label->setBlendFunc(blendFunc);
}

const BlendFunc& LabelBMFont::getBlendFunc() const {
    return _label->getBlendFunc();
}

Sprite* LabelBMFont::getLetter(int index) {
    return _label->getLetter(index);
}

Node* LabelBMFont::getChildByTag(int tag) const {
    return _label->getLetter(tag);
}

// Copies on each query, so a change made directly on getLabel() is seen too. The const_cast is
// needed because the refresh writes to this node.
const Size& LabelBMFont::getContentSize() const {
    const_cast<LabelBMFont*>(this)->copyLabelSize();
    return Node::getContentSize();
}

Rect LabelBMFont::getBoundingBox() const {
    // Called for its refresh alone, so that the box is computed from the current size.
    getContentSize();
    return Node::getBoundingBox();
}

void LabelBMFont::setColor(const Color3B& color) {
    _label->setColor(color);
}

void LabelBMFont::setOpacityModifyRGB(bool isOpacityModifyRGB) {
    _label->setOpacityModifyRGB(isOpacityModifyRGB);
    // _label is among these children and gets the value twice; Label's setter ignores a repeat.
    for (Node* child : _children) child->setOpacityModifyRGB(isOpacityModifyRGB);
}

bool LabelBMFont::isOpacityModifyRGB() const {
    return _label->isOpacityModifyRGB();
}

std::string LabelBMFont::getDescription() const {
    return StringUtils::format("<LabelBMFont | Tag = %d, Label = '%s'>", _tag, _label->getString().c_str());
}

} // namespace gx
