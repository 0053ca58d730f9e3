#pragma once

#include "engine/scene/Node.h"

namespace gx {

// A node with a second, private list of children for its own inner parts.
// Protected children enter, exit, draw and take colour, opacity and camera
// masks like ordinary ones, but the ordinary child operations never see them.
class ProtectedNode : public Node {
public:
    [[nodiscard]] static ProtectedNode* create();

    ~ProtectedNode() override;

    virtual void addProtectedChild(Node* child);
    virtual void addProtectedChild(Node* child, int localZOrder);
    virtual void addProtectedChild(Node* child, int localZOrder, int tag);
    virtual Node* getProtectedChildByTag(int tag);
    virtual void removeProtectedChild(Node* child, bool cleanup = true);
    virtual void removeProtectedChildByTag(int tag, bool cleanup = true);
    virtual void removeAllProtectedChildren();
    virtual void removeAllProtectedChildrenWithCleanup(bool cleanup);
    virtual void reorderProtectedChild(Node* child, int localZOrder);
    virtual void sortAllProtectedChildren();

    const Vector<Node*>& getProtectedChildren() const { return _protectedChildren; }

    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void cleanup() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void disableCascadeColor() override;
    void disableCascadeOpacity() override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;

protected:
    ProtectedNode();

    Vector<Node*> _protectedChildren;
    bool _reorderProtectedChildDirty = false;
};

} // namespace gx
