/*
 * Keeps a second child list beside the ordinary one and carries the node's life cycle through to
 * it. Children are appended through one add method that marks the list unsorted; visit() sorts
 * both lists when needed and draws them around the node itself. The enter, exit, cleanup, colour,
 * opacity and camera overrides run the Node version first and then pass the call to the protected
 * list. That order matters for colour and opacity, because the children are handed values the Node
 * version has just worked out.
 */
#include "engine/scene/ProtectedNode.h"

#include <new>

#include "engine/scene/Director.h"

namespace gx {

ProtectedNode::ProtectedNode() = default;

ProtectedNode::~ProtectedNode() {
    // No exit or cleanup, as for ordinary children; but a protected child
    // that outlives this node must not keep pointing at it.
    for (Node* child : _protectedChildren) child->setParent(nullptr);
    // The list releases each child when it goes.
}

ProtectedNode* ProtectedNode::create() {
    ProtectedNode* node = new (std::nothrow) ProtectedNode();
    return autoreleasedOrNull(node, node && node->init());
}

void ProtectedNode::addProtectedChild(Node* child) {
    // The check comes first because the next line already reads the child; the three-argument
    // overload checks again, since it can be called directly.
    if (!canAdopt(child)) return;
    addProtectedChild(child, child->getLocalZOrder(), child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder) {
    if (!canAdopt(child)) return;
    addProtectedChild(child, localZOrder, child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder, int tag) {
    if (!canAdopt(child)) return;
    if (_protectedChildren.empty()) _protectedChildren.reserve(4);

    // The child is appended whatever its z order, so the list stays out of order until the next
    // sort.
    _reorderProtectedChildDirty = true;
    _protectedChildren.pushBack(child);
    child->setLocalZOrder(localZOrder);
    child->setTag(tag);
    adoptChild(child);
}

Node* ProtectedNode::getProtectedChildByTag(int tag) {
    // Takes the first match in list order, so with duplicate tags the result can change after a
    // sort.
    for (Node* child : _protectedChildren) {
        if (child && child->getTag() == tag) return child;
    }
    return nullptr;
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup) {
    if (_protectedChildren.empty()) return;
    const std::ptrdiff_t index = _protectedChildren.getIndex(child);
    if (index == -1) return;

    // Released while still in the list: the list's reference keeps the child alive through its
    // exit and cleanup callbacks.
    releaseChild(child, cleanup);
    // The exit callbacks may have moved it; erase it where it is now.
    _protectedChildren.eraseObject(child);
}

void ProtectedNode::removeProtectedChildByTag(int tag, bool cleanup) {
    if (Node* child = getProtectedChildByTag(tag)) removeProtectedChild(child, cleanup);
}

void ProtectedNode::removeAllProtectedChildren() {
    removeAllProtectedChildrenWithCleanup(true);
}

void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup) {
    releaseAllChildren(_protectedChildren, cleanup);
}

// The child must not be null and should already be in the protected list. It takes a new arrival
// number along with its z order, and moves at the next sort, not here.
void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder) {
    _reorderProtectedChildDirty = true;
    child->setOrderOfArrival(static_cast<int>(s_globalOrderOfArrival++));
    child->setLocalZOrder(localZOrder);
}

void ProtectedNode::sortAllProtectedChildren() {
    if (!_reorderProtectedChildDirty) return;
    sortNodes(_protectedChildren);
    _reorderProtectedChildDirty = false;
}

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    sortAllChildren();
    sortAllProtectedChildren();

    // The indices i and j outlive their loops, so the later loops resume where these stopped. With
    // ordinary children at z -1 and 2 and protected ones at -3 and 0, the order is -1, -3, this
    // node, 0, 2. Stopping at the first z of 0 or more works because the lists have just been
    // sorted.
    size_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        if (child && child->getLocalZOrder() < 0)
            child->visit(renderer, _modelViewTransform, flags);
        else
            break;
    }

    size_t j = 0;
    for (; j < _protectedChildren.size(); ++j) {
        Node* child = _protectedChildren.at(j);
        if (child && child->getLocalZOrder() < 0)
            child->visit(renderer, _modelViewTransform, flags);
        else
            break;
    }

    if (isVisitableByVisitingCamera()) draw(renderer, _modelViewTransform, flags);

    for (; j < _protectedChildren.size(); ++j) _protectedChildren.at(j)->visit(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i) _children.at(i)->visit(renderer, _modelViewTransform, flags);

    _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void ProtectedNode::onEnter() {
    Node::onEnter();
    for (size_t i = 0; i < _protectedChildren.size(); ++i) _protectedChildren.at(i)->onEnter();
}

void ProtectedNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    for (size_t i = 0; i < _protectedChildren.size(); ++i) _protectedChildren.at(i)->onEnterTransitionDidFinish();
}

void ProtectedNode::onExit() {
    Node::onExit();
    for (size_t i = 0; i < _protectedChildren.size(); ++i) _protectedChildren.at(i)->onExit();
}

void ProtectedNode::onExitTransitionDidStart() {
    Node::onExitTransitionDidStart();
    for (size_t i = 0; i < _protectedChildren.size(); ++i) _protectedChildren.at(i)->onExitTransitionDidStart();
}

void ProtectedNode::cleanup() {
    Node::cleanup();
    for (size_t i = 0; i < _protectedChildren.size(); ++i) _protectedChildren.at(i)->cleanup();
}

// Node does its own part and its children; the protected children always
// follow, cascading or not.
void ProtectedNode::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Must run first: it sets _displayedOpacity, which the loop hands down in place of
    // parentOpacity.
    Node::updateDisplayedOpacity(parentOpacity);
    for (size_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren.at(i)->updateDisplayedOpacity(_displayedOpacity);
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    for (size_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren.at(i)->updateDisplayedColor(_displayedColor);
}

void ProtectedNode::disableCascadeColor() {
    Node::disableCascadeColor();
    // White stands in as the parent colour, so this node's own tint is no longer handed down.
    for (size_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren.at(i)->updateDisplayedColor(Color3B::WHITE);
}

void ProtectedNode::disableCascadeOpacity() {
    Node::disableCascadeOpacity();
    for (size_t i = 0; i < _protectedChildren.size(); ++i) _protectedChildren.at(i)->updateDisplayedOpacity(255);
}

void ProtectedNode::setCameraMask(unsigned short mask, bool applyChildren) {
    Node::setCameraMask(mask, applyChildren);
    if (applyChildren) {
        for (size_t i = 0; i < _protectedChildren.size(); ++i) _protectedChildren.at(i)->setCameraMask(mask, true);
    }
}

} // namespace gx
