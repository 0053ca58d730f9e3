#pragma once

#include "engine/base/RefPtr.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/scene/Node.h"

namespace gx {

// Shows its children only where a stencil node draws (or, inverted, only
// where it does not). The stencil is drawn into one bit of the GL stencil
// buffer, invisibly, and the children are drawn with a stencil test on that
// bit and the bits of every enclosing clipping node, so nested nodes clip to
// the intersection. The stencil node is owned (not a child) and follows the
// node's enter and exit.
//
// Without a stencil node the children are drawn unclipped. A node nested
// deeper than the stencil buffer has bits (or drawn into a frame buffer
// without a stencil) gets no bit of its own: its stencil stays invisible and
// its children are clipped only by the enclosing nodes.
class ClippingNode : public Node {
public:
    [[nodiscard]] static ClippingNode* create();
    [[nodiscard]] static ClippingNode* create(Node* stencil);

    ~ClippingNode() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;
    [[nodiscard]] bool init() override;

    // Whether there is anything to clip (at least one child).
    virtual bool hasContent() const;
    [[nodiscard]] virtual bool init(Node* stencil);

    Node* getStencil() const { return _stencil.get(); }
    // Replaces the stencil node; the new one is not entered or exited here.
    void setStencil(Node* stencil);

    // Below 1 the stencil and all its descendants are switched (for good) to
    // an alpha-test program: only texels with alpha above the threshold mark
    // the stencil. 1 after init.
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float alphaThreshold) { _alphaThreshold = alphaThreshold; }
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    // The stencil layer of the clipping node whose commands are executing;
    // -1 when none is (back there after every complete frame).
    static int getStencilLayer();

    // Render-time steps, queued by visit.
    void onBeforeVisit();
    void onAfterDrawStencil();
    void onAfterVisit();

protected:
    ClippingNode();

    // Fills the whole viewport, which (through the stencil operation set
    // before) resets this node's bit.
    void drawFullScreenQuadClearStencil();

    RefPtr<Node> _stencil;
    float _alphaThreshold = 0.0f;
    bool _inverted = false;

    // GL state saved before the stencil is drawn, restored after the children.
    bool _currentStencilEnabled = false;
    unsigned _currentStencilWriteMask = ~0u;
    unsigned _currentStencilFunc = 0x0207; // GL_ALWAYS
    int _currentStencilRef = 0;
    unsigned _currentStencilValueMask = ~0u;
    unsigned _currentStencilFail = 0x1E00; // GL_KEEP
    unsigned _currentStencilPassDepthFail = 0x1E00;
    unsigned _currentStencilPassDepthPass = 0x1E00;
    bool _currentDepthWriteMask = true;
    // Colour writes saved while a node without a bit of its own draws its stencil.
    bool _currentColorWriteMask[4] = {true, true, true, true};

    unsigned _mask_layer_le = 0;
    // Whether the current draw got a stencil bit of its own.
    bool _hasStencilBit = false;

    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCmd;
    CustomCommand _afterDrawStencilCmd;
    CustomCommand _afterVisitCmd;
};

} // namespace gx
