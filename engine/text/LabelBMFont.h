/*
 * Declares a text node whose state lives almost wholly in its child: the node adds just a pointer
 * to it and the font file path. The pointer is set in the constructor, while the font comes later,
 * through initWithString.
 */
#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/system/FontDefinition.h"
#include "engine/text/LabelProtocol.h"

namespace gx {

class Label;
class Sprite;

// The older bitmap-font label node: it owns one Label child and forwards
// nearly everything to it.
class LabelBMFont : public Node, public LabelProtocol, public BlendProtocol {
public:
    [[nodiscard]] static LabelBMFont* create();
    [[nodiscard]] static LabelBMFont* create(const std::string& str, const std::string& fntFile, float width = 0,
                                             TextHAlignment alignment = TextHAlignment::LEFT,
                                             const Vec2& imageOffset = Vec2::ZERO);

    LabelBMFont();
    ~LabelBMFont() override;

    // Returns false when the font file cannot be set, before the other arguments are applied;
    // create then gives null.
    [[nodiscard]] bool initWithString(const std::string& str, const std::string& fntFile, float width = 0,
                                      TextHAlignment alignment = TextHAlignment::LEFT,
                                      const Vec2& imageOffset = Vec2::ZERO);

    void setString(const std::string& newString) override;
    const std::string& getString() const override;
    virtual void setAlignment(TextHAlignment alignment);
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;
    virtual Sprite* getLetter(int index);

    // The path from the last initWithString that could set its font; empty until then.
    const std::string& getFntFile() const { return _fntFile; }
    Label* getLabel() const { return _label; }

    std::string getDescription() const override;
    const Size& getContentSize() const override;
    using Node::getChildByTag;
    // The tag is used as a letter index: getChildByTag(2) gives the same as getLetter(2), whatever
    // tags the children carry.
    Node* getChildByTag(int tag) const override;
    Rect getBoundingBox() const override;
    void setColor(const Color3B& color) override;
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    bool isOpacityModifyRGB() const override;

private:
    void copyLabelSize();

    // Kept alive by the node's child list, so it must stay a child as long as this node is used.
    Label* _label = nullptr;
    std::string _fntFile;
};

} // namespace gx
